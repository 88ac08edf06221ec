/*
 * Paints small interface pictures in code: a rounded panel, bar pieces, a sheet of spinning coins,
 * a bottle and the application icons. Each painter fills a fresh Image and returns it by value, so
 * the painters share no changing state and can run in any order. The panel and the icon take their
 * outline from one distance function, and the maskable icon is built on top of the plain one. In
 * the bar and coin sheets a picture is found by its cell position, so the order of the cells is
 * part of the result.
 */
#include <algorithm>
#include <cmath>

#include "tools/content/art.h"
#include "tools/content/font.h"

namespace art {
namespace {

// Signed distance from the pixel centre (x, y) to a rounded rectangle of the given size.
double rounded_box_distance(int x, int y, double width, double height, double radius) {
    // How far the pixel centre lies beyond the straight part of each side, measured from the
    // middle so that one formula covers all four corners. The result is negative inside the shape.
    // For a 24 x 24 box with radius 4.5, pixel (0, 12) gives px = 4 and py = -7, hence 4 - 4.5 =
    // -0.5, while corner pixel (0, 0) gives hypot(4, 4) - 4.5, about 1.16, and lies outside.
    const double px = std::abs(x + 0.5 - width / 2.0) - (width / 2.0 - radius);
    const double py = std::abs(y + 0.5 - height / 2.0) - (height / 2.0 - radius);
    const double outside = std::hypot(std::max(px, 0.0), std::max(py, 0.0));
    // Near a corner the first term counts; deep inside it is 0 and the nearer side decides through
    // the larger of px and py.
    return outside + std::min(std::max(px, py), 0.0) - radius;
}

// The four tones of one coin: dark for the rim and the stamp, base for the face, light for the
// ring on it, and shine for the glint and the emerald's filling.
struct Metal {
    Colour dark;
    Colour base;
    Colour light;
    Colour shine;
};

}  // namespace

Image box() {
    Image img(24, 24);
    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 24; ++x) {
            // Turned round so that it grows inwards: each whole step is a ring one pixel wide. The
            // tests below run from the inside out, so the first one that holds picks the ring, and
            // a negative inset keeps the pixel clear.
            const double inset = -rounded_box_distance(x, y, 24, 24, 4.5);
            Colour c = pal::clear;
            if (inset >= 4.0) {
                c = with_alpha(pal::night, 236);
            } else if (inset >= 3.0) {
                c = pal::ink;
            } else if (inset >= 2.0) {
                c = pal::steel;
            } else if (inset >= 1.0) {
                c = pal::silver;
            } else if (inset >= 0.0) {
                c = pal::ink;
            }
            img.set(x, y, c);
        }
    }
    // A faint light along the inside of the top edge.
    img.hline(4, 19, 4, with_alpha(pal::slate, 200));
    return img;
}

// Nine cells of 2 x 8 pixels side by side, each made of two independent columns.
Image bars() {
    Image img(18, 8);
    const Colour fill[6] = {pal::cream, pal::lime, pal::lime, pal::green, pal::green, pal::green_d};
    const Colour empty[6] = {pal::slate, pal::night, pal::night, pal::night, pal::night, pal::navy};
    auto column = [&](int x, int kind) {
        // kind: 0 trough, 1 filled, 2 leading edge, 3 end cap
        img.set(x, 0, pal::ink);
        img.set(x, 7, pal::ink);
        // Rows 0 and 7 are the ink border, so the six inner rows map to entries 0 to 5 of the
        // colour tables.
        for (int y = 1; y <= 6; ++y) {
            Colour c = empty[y - 1];
            if (kind == 1) {
                c = fill[y - 1];
            } else if (kind == 2) {
                c = y == 6 ? pal::lime : pal::white;
            } else if (kind == 3) {
                c = pal::ink;
            }
            img.set(x, y, c);
        }
    };
    // Left and right column of each cell. Cells 0 to 2 are the left end (empty, leading edge,
    // filled), 3 to 5 the middle (filled, leading edge, empty) and 6 to 8 the right end (empty,
    // leading edge, filled).
    const int kinds[9][2] = {{3, 0}, {3, 2}, {3, 1}, {1, 1}, {2, 0},
                             {0, 0}, {0, 3}, {2, 3}, {1, 3}};
    for (int cell = 0; cell < 9; ++cell) {
        column(cell * 2, kinds[cell][0]);
        column(cell * 2 + 1, kinds[cell][1]);
    }
    // Round the two ends.
    for (int cell : {0, 1, 2}) {
        // This has to follow the column pass, which inks these corner pixels; set replaces them,
        // whereas blending a clear colour would change nothing.
        img.set(cell * 2, 0, pal::clear);
        img.set(cell * 2, 7, pal::clear);
    }
    for (int cell : {6, 7, 8}) {
        img.set(cell * 2 + 1, 0, pal::clear);
        img.set(cell * 2 + 1, 7, pal::clear);
    }
    return img;
}

Image coins() {
    Image img(64, 64);
    const Metal metals[4] = {
        {0x6a2c18ff, 0xc2683aff, 0xec9a62ff, 0xffd0a0ff},      // copper
        {pal::steel, pal::silver, 0xe6e8f0ff, pal::white},     // silver
        {pal::yellow_d, pal::yellow, 0xffe070ff, pal::cream},  // gold
        {pal::green_d, 0x2eb47aff, 0x74e0a0ff, 0xd0ffe0ff},    // emerald
    };
    // The stamps in a coin's middle when it faces the viewer.
    // clang-format off
    static const std::vector<std::string> kDiamond = {  // the emerald's
        "..x..",
        ".xyx.",
        "xyyyx",
        ".xyx.",
        "..x..",
    };
    static const std::vector<std::string> kBar = {  // the others'
        "..y..",
        ".yyyy",
        "y.y..",
        ".yyy.",
        "..y.y",
        "yyyy.",
        "..y..",
    };
    // clang-format on
    // Half-widths of the four spin phases: face on, turning, edge on, turning back.
    const double half_widths[4] = {6.5, 4.5, 1.5, 4.5};
    // One row per metal and one column per spin phase, in cells of 16 x 16 pixels.
    for (int row = 0; row < 4; ++row) {
        const Metal& m = metals[row];
        for (int frame = 0; frame < 4; ++frame) {
            Image cell(16, 16);
            const double rx = half_widths[frame];
            const bool back = frame == 3;
            // The ellipses are stacked from large to small, each covering the middle of the one
            // before, so what stays visible is a ring of ink, then dark, base and light, with base
            // again in the centre.
            cell.fill_ellipse(8, 8, rx + 1.0, 7.5, pal::ink);
            cell.fill_ellipse(8, 8, rx, 6.5, m.dark);
            // Edge on, the coin is too narrow for nested ellipses: its radius of 1.5 less 0.8
            // leaves 0.7, so two upright lines stand for the lit edge.
            if (frame == 2) {
                cell.vline(8, 2, 13, m.light);
                cell.vline(7, 3, 12, m.base);
            } else {
                // The face is shifted half a pixel left, or right when turning back, which leaves
                // more of the dark rim on the other side and tells the two equally wide phases
                // apart.
                cell.fill_ellipse(back ? 8.5 : 7.5, 7.5, rx - 0.8, 5.8, m.base);
                cell.fill_ellipse(back ? 8.5 : 7.5, 7.5, std::max(0.5, rx - 2.2), 4.2, m.light);
                cell.fill_ellipse(back ? 8.5 : 7.5, 7.5, std::max(0.5, rx - 3.0), 3.3, m.base);
                // The stamp in the middle: a diamond for the emerald, a bar for the others.
                if (frame == 0) {
                    if (row == 3) {
                        cell.draw_rows(6, 5, kDiamond, Palette{{'x', m.dark}, {'y', m.shine}});
                    } else {
                        cell.draw_rows(5, 4, kBar, Palette{{'y', m.dark}});
                    }
                } else {
                    cell.vline(back ? 9 : 7, 6, 9, m.dark);
                }
                cell.set(back ? 10 : 5, 4, m.shine);
                cell.set(back ? 10 : 5, 5, m.shine);
            }
            img.copy(cell, frame * 16, row * 16);
        }
    }
    return img;
}

Image bottle() {
    Image img(4, 16);
    // clang-format off
    const std::vector<std::string> rows = {
        ".rr.",
        ".rR.",
        ".lg.",
        ".lg.",
        ".lg.",
        "olgo",
        "lggG",
        "lggG",
        "wwwW",
        "wrrW",
        "wwwW",
        "lggG",
        "lggG",
        "lggG",
        "gGGG",
        ".oo.",
    };
    // clang-format on
    img.draw_rows(0, 0, rows,
                  Palette{{'r', pal::red},
                          {'R', pal::red_d},
                          {'l', 0x9ce6a8ff},
                          {'g', pal::green},
                          {'G', pal::green_d},
                          {'o', pal::ink},
                          {'w', pal::white},
                          {'W', pal::silver}});
    return img;
}

Image icon(int size) {
    // Painted once at 64 x 64 and enlarged, so the large icon keeps the same pixels.
    Image img(64, 64);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            // Ink covers the outer two pixels and a lighter rim the next two; pixels with a
            // positive distance are skipped and keep the canvas's initial fill.
            const double d = rounded_box_distance(x, y, 64, 64, 12);
            if (d > 0) {
                continue;
            }
            Colour c = mix(pal::teal, pal::blue_d, y / 63.0);
            if (d > -2) {
                c = pal::ink;
            } else if (d > -4) {
                c = mix(pal::sky, pal::teal, y / 63.0);
            }
            img.set(x, y, c);
        }
    }
    // Rays behind the fist.
    for (int k = 0; k < 12; ++k) {
        const double a = k * 3.14159265358979 / 6.0;
        // A thin triangle from (32, 30), 0.12 radians to either side of its direction. Its length
        // of 40 passes the icon's sides, and the test below trims it.
        std::vector<std::pair<double, double>> ray = {
            {32, 30},
            {32 + 40 * std::cos(a - 0.12), 30 + 40 * std::sin(a - 0.12)},
            {32 + 40 * std::cos(a + 0.12), 30 + 40 * std::sin(a + 0.12)}};
        // The ray goes onto a layer of its own so that it can be blended through the distance
        // test, which keeps it off the ink and the rim.
        Image layer(64, 64);
        layer.fill_polygon(ray, with_alpha(pal::cream, 40));
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                if ((img.get(x, y) & 0xff) && rounded_box_distance(x, y, 64, 64, 12) < -4) {
                    img.blend(x, y, layer.get(x, y));
                }
            }
        }
    }
    const Palette fist{{'o', pal::ink}, {'k', pal::skin},  {'K', pal::skin_s}, {'h', 0xffe0c0ff},
                       {'r', pal::red}, {'R', pal::red_d}, {'w', pal::white}};
    // clang-format off
    img.draw_rows(18, 8,
                  {
                      "....oooo.oooo........",
                      "...okkkkokkkkoooo....",
                      "..okhhkkokhhkokkko...",
                      "..okkkkkokkkkokhkko..",
                      "..okkkkkokkkkokkkkoo.",
                      "..oKkkkKoKkkKoKkkkoko",
                      "..ooKKKooKKKKoKKKokko",
                      "..okoooKooooKooooKkko",
                      "..okkkkkkkkkkkkkkkkko",
                      "..okkkkkkkkkkkkkkkkKo",
                      "...okkkkkkkkkkkkkkKo.",
                      "...oKkkkkkkkkkkkkkKo.",
                      "....oKkkkkkkkkkkKKo..",
                      "....oKKkkkkkkkkKKo...",
                      ".....oKKKKKKKKKKo....",
                      ".....orrrrrrrrrro....",
                      ".....owwwwwwwwwwo....",
                      ".....orrrrrrrrrro....",
                      ".....oRRRRRRRRRRo....",
                      ".....okkkkkkkkKKo....",
                      ".....okkkkkkkkKKo....",
                      ".....okkkkkkkkKKo....",
                      ".....okkkkkkkkKKo....",
                  },
                  fist);
    // clang-format on
    font::draw_text(img, "UNION", 12, 40, pal::white, 1, pal::ink);
    // The factor is a whole number, so size should be a multiple of 64: 512 gives 8, and each
    // painted pixel becomes an 8 x 8 block.
    return size == 64 ? img : img.scaled(size / 64);
}

Image icon_maskable() {
    // A phone cuts this one to its own shape (a circle, a rounded square), keeping at least the
    // middle circle of 80% of the width: the icon sits small in the middle, on its own colours
    // drawn out to every edge. Painted at 128 x 128, enlarged to 512 x 512.
    Image img(128, 128);
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 128; ++x) {
            img.set(x, y, mix(pal::teal, pal::blue_d, y / 127.0));
        }
    }
    // At 64 pixels in the middle of 128, even the icon's square corners are about 45.3 from the
    // centre, within the circle's radius of 51.2. Since paste blends, the gradient shows through
    // where the icon is transparent.
    img.paste(icon(64), 32, 32);
    return img.scaled(4);
}

}  // namespace art
