#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tools/content/art.h"
#include "tools/content/font.h"

namespace art {
namespace {

// The big title letters: the font's own glyphs blown up, with a thick outline and a drop shadow.
void title_text(Image& img, const std::string& text, int x, int y, int scale) {
    Image letters(img.width(), img.height());
    font::draw_text(letters, text, x, y, pal::white, scale);
    Image shadow(img.width(), img.height());
    for (int j = 0; j < img.height(); ++j) {
        for (int i = 0; i < img.width(); ++i) {
            if (letters.get(i, j) & 0xff) {
                // A fat outline: a filled disc of ink round every lit pixel.
                for (int dy = -3; dy <= 3; ++dy) {
                    for (int dx = -3; dx <= 3; ++dx) {
                        if (dx * dx + dy * dy <= 10) {
                            shadow.set(i + dx, j + dy, pal::ink);
                        }
                    }
                }
            }
        }
    }
    img.paste(shadow, 5, 6);
    for (int j = 0; j < img.height(); ++j) {
        for (int i = 0; i < img.width(); ++i) {
            if (shadow.get(i, j) & 0xff) {
                img.set(i, j, pal::ink);
            }
        }
    }
    for (int j = 0; j < img.height(); ++j) {
        for (int i = 0; i < img.width(); ++i) {
            if (!(letters.get(i, j) & 0xff)) {
                continue;
            }
            // Gold at the top, hot orange at the bottom, a bright rim along each pixel block's top.
            const int row = (j - y) / scale;
            const double t = (row - 3.0) / 9.0;
            Colour c = t < 0.4 ? mix(pal::cream, pal::yellow, t / 0.4)
                               : mix(pal::yellow, pal::orange, (t - 0.4) / 0.6);
            if ((j - y) % scale == 0 && !(letters.get(i, j - 1) & 0xff)) {
                c = pal::white;
            }
            if (!(letters.get(i, j + 1) & 0xff) || !(letters.get(i + 1, j) & 0xff)) {
                c = mix(c, pal::red, 0.45);
            }
            img.set(i, j, c);
        }
    }
}

// A sprite from the warehouse sheet, enlarged.
Image char_sprite(const Image& sheet, int row, int n, int scale) {
    return sheet.crop(n * 16, row * 24, 16, 24).scaled(scale);
}

}  // namespace

Image title() {
    Image img(512, 480);
    Noise noise(0x71713u);
    // Evening sky: deep blue above, a warm glow at the horizon.
    for (int y = 0; y < 372; ++y) {
        const double t = std::min(1.0, y / 330.0);
        Colour c = t < 0.55 ? mix(pal::night, pal::purple, t / 0.55)
                            : mix(pal::purple, pal::orange, (t - 0.55) / 0.45);
        // Bands instead of a smooth ramp, as a palette picture would have.
        const int band = static_cast<int>(t * 24);
        c = mix(c, t < 0.55 ? mix(pal::night, pal::purple, (band / 24.0) / 0.55) : c, 0.5);
        img.hline(0, 511, y, c);
    }
    for (int n = 0; n < 90; ++n) {
        const int x = noise.below(512);
        const int y = noise.below(170);
        img.set(x, y,
                n % 7 == 0 ? pal::cream : mix(pal::white, pal::night, 0.3 + noise.unit() * 0.4));
    }
    // A fat moon.
    for (int y = 96; y < 136; ++y) {
        for (int x = 440; x < 484; ++x) {
            const bool lit = std::hypot(x + 0.5 - 462, y + 0.5 - 116) < 16;
            const bool shadowed = std::hypot(x + 0.5 - 469, y + 0.5 - 111) < 14;
            if (lit && !shadowed) {
                img.set(x, y, mix(pal::cream, pal::white, 0.5));
            }
        }
    }
    // Distant city.
    for (int x = 0; x < 512;) {
        const int w = 14 + noise.below(26);
        const int h = 30 + noise.below(70);
        img.fill_rect(x, 300 - h, w, h + 30, mix(pal::navy, pal::purple, 0.35));
        for (int wy = 300 - h + 6; wy < 300; wy += 9) {
            for (int wx = x + 3; wx < x + w - 3; wx += 6) {
                if (noise.below(4) == 0) {
                    img.fill_rect(wx, wy, 2, 3, mix(pal::yellow, pal::orange, noise.unit()));
                }
            }
        }
        x += w + noise.below(6);
    }
    // The warehouse: corrugated walls under a shallow roof.
    const int wall_top = 196;
    const int ground = 372;
    img.fill_polygon(
        {{36, wall_top}, {256, 156}, {476, wall_top}, {476, wall_top + 10}, {36, wall_top + 10}},
        pal::slate);
    img.line(36, wall_top, 256, 156, pal::ink);
    img.line(256, 156, 476, wall_top, pal::ink);
    img.line(36, wall_top - 1, 256, 155, pal::ink);
    img.line(256, 155, 476, wall_top - 1, pal::ink);
    for (int y = wall_top; y < ground; ++y) {
        for (int x = 40; x < 472; ++x) {
            const int rib = x % 8;
            Colour c = rib < 2 ? pal::grey : (rib < 6 ? pal::steel : pal::slate);
            img.set(x, y, mix(c, pal::navy, 0.25 + (y - wall_top) / 400.0));
        }
    }
    img.frame_rect(39, wall_top, 434, ground - wall_top, pal::ink);
    // The company sign on the roof.
    img.fill_rect(176, 112, 160, 48, pal::ink);
    img.fill_rect(180, 116, 152, 40, pal::white);
    img.fill_rect(180, 150, 152, 6, pal::silver);
    font::draw_text(img, "RERE", 192, 104, pal::red, 4, pal::red_d);
    img.vline(200, 160, 168, pal::ink);
    img.vline(312, 160, 170, pal::ink);
    // Loading bays: two shut, one open and lit, with boxes inside.
    const int bays[3] = {66, 196, 326};
    for (int b = 0; b < 3; ++b) {
        const int x = bays[b];
        img.fill_rect(x - 4, 236, 128, ground - 236, pal::ink);
        img.fill_rect(x, 240, 120, ground - 240, pal::slate);
        if (b == 1) {
            for (int y = 240; y < ground; ++y) {
                img.hline(x, x + 119, y, mix(pal::yellow, pal::orange, (y - 240) / 160.0));
            }
            img.fill_rect(x, 240, 120, 20, pal::steel);
            for (int y = 242; y < 260; y += 3) {
                img.hline(x, x + 119, y, pal::slate);
            }
            // Stacked boxes in the light.
            const int boxes[][3] = {
                {10, 330, 34}, {46, 336, 28}, {14, 300, 28}, {84, 320, 30}, {88, 292, 26}};
            for (const auto& bx : boxes) {
                img.fill_rect(x + bx[0] - 1, bx[1] - 1, bx[2] + 2, ground - bx[1] + 1, pal::ink);
                img.fill_rect(x + bx[0], bx[1], bx[2], ground - bx[1], pal::tan);
                img.fill_rect(x + bx[0], bx[1], bx[2], 3, pal::sand);
                img.vline(x + bx[0] + bx[2] / 2, bx[1], bx[1] + 8, pal::wood);
                img.fill_rect(x + bx[0] + bx[2] - 4, bx[1], 4, ground - bx[1], pal::wood);
            }
        } else {
            for (int y = 240; y < ground; y += 4) {
                img.hline(x, x + 119, y, pal::steel);
                img.hline(x, x + 119, y + 1, pal::grey);
            }
            img.fill_rect(x + 50, ground - 14, 20, 4, pal::ink);
        }
        // A number over each door.
        const std::string number(1, static_cast<char>('1' + b));
        font::draw_text(img, number, x + 56, 214, pal::yellow, 1, pal::ink);
    }
    // Tarmac, with the lit doorway's glow spilling out.
    for (int y = ground; y < 480; ++y) {
        img.hline(0, 511, y, mix(pal::navy, pal::night, std::min(1.0, (y - ground) / 60.0)));
    }
    img.fill_rect(0, ground, 512, 2, pal::ink);
    for (int y = ground + 2; y < 434; ++y) {
        const double spread = (y - ground) * 0.6;
        for (int x = static_cast<int>(196 - spread); x < 316 + spread; ++x) {
            img.blend(x, y,
                      with_alpha(pal::yellow, static_cast<int>(70 * (1.0 - (y - ground) / 62.0))));
        }
    }
    // Parking lines on the tarmac, kept well above the prompt.
    for (int x = 20; x < 512; x += 90) {
        img.line(x, 404, x + 14, 430, with_alpha(pal::silver, 110));
    }
    // The cast: the organiser with two workers in front of the open bay; a manager watching.
    Image sheet = maze_chars();
    img.paste(char_sprite(sheet, 0, 8, 4), 232, 318);
    img.paste(char_sprite(sheet, 1, 12, 3), 178, 336);
    img.paste(char_sprite(sheet, 2, 4, 3), 298, 340);
    img.paste(char_sprite(sheet, 4, 12, 3), 420, 330);
    img.paste(char_sprite(sheet, 1, 9, 3), 96, 342);
    // The delivery van by the first bay.
    img.fill_rect(30, 300, 66, 60, pal::ink);
    img.fill_rect(33, 303, 60, 52, pal::white);
    img.fill_rect(33, 303, 60, 6, pal::silver);
    font::draw_text(img, "PARCELS", 35, 316, pal::teal, 1);
    img.fill_rect(93, 318, 30, 42, pal::ink);
    img.fill_rect(94, 321, 26, 36, pal::white);
    img.fill_rect(100, 324, 18, 14, pal::sky);
    img.fill_circle(52, 362, 9, pal::ink);
    img.fill_circle(52, 362, 4, pal::grey);
    img.fill_circle(106, 362, 9, pal::ink);
    img.fill_circle(106, 362, 4, pal::grey);
    // The name, large.
    title_text(img, "TARVICK", 88, 8, 6);
    // A tag line under it.
    font::draw_text(img, "ORGANISE THE WAREHOUSE", 168, 88, pal::cream, 1, pal::ink);
    // The prompt rows stay a calm dark band.
    img.fill_rect(0, 438, 512, 42, pal::night);
    img.hline(0, 511, 437, pal::ink);
    return img;
}

}  // namespace art
