#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tools/content/art.h"
#include "tools/content/font.h"

namespace art {
namespace {

// Where the game draws its sheets over the door.
constexpr int kPadX = 176;
constexpr int kPadY = 147;
constexpr int kStrikeX = 370;
constexpr int kStrikeY = 46;
constexpr int kCounterX = 390;
constexpr int kCounterY = 49;

const Colour kLed = 0xff5a3cff;
const Colour kLedCore = 0xffc8a0ff;
const Colour kLedGhost = 0x3a1420ff;

// The seven segments of a 20 x 37 digit cell as rectangles (x, y, w, h): a, b, c, d, e, f, g.
const int kSegments[7][4] = {
    {4, 2, 12, 3},    // a: top
    {16, 5, 3, 13},   // b: top right
    {16, 19, 3, 13},  // c: bottom right
    {4, 32, 12, 3},   // d: bottom
    {1, 19, 3, 13},   // e: bottom left
    {1, 5, 3, 13},    // f: top left
    {4, 17, 12, 3},   // g: middle
};

// Segments lit for each digit, bit 0 = a ... bit 6 = g.
const int kDigitSegments[10] = {0x3f, 0x06, 0x5b, 0x4f, 0x66, 0x6d, 0x7d, 0x07, 0x7f, 0x6f};

void segment(Image& img, int ox, int oy, int n, Colour body, Colour core) {
    const int* s = kSegments[n];
    const bool horizontal = s[2] > s[3];
    // Bevelled ends: the outermost pixels of each end are left off.
    for (int j = 0; j < s[3]; ++j) {
        for (int i = 0; i < s[2]; ++i) {
            const int along = horizontal ? i : j;
            const int across = horizontal ? j : i;
            const int length = horizontal ? s[2] : s[3];
            const bool corner = (along == 0 || along == length - 1) && across != 1;
            if (corner) {
                continue;
            }
            img.set(ox + s[0] + i, oy + s[1] + j, across == 1 ? core : body);
        }
    }
}

void digit(Image& img, int ox, int oy, int value, Colour body, Colour core) {
    for (int n = 0; n < 7; ++n) {
        if (value < 0 || (kDigitSegments[value] >> n) & 1) {
            segment(img, ox, oy, n, body, core);
        }
    }
}

// A pad of the lock: a rounded diamond pointing away from the centre, with an arrow on it.
void pad(Image& img, int ox, int oy, int which, bool lit) {
    static const Colour kColours[4] = {pal::green, pal::red, pal::yellow, pal::blue};
    static const Colour kLight[4] = {0xa8f0a0ff, 0xff9a9aff, pal::cream, 0xb8d8ffff};
    const Colour base = kColours[which];
    const Colour dim = mix(base, pal::night, 0.68);
    const double angle = which * 3.14159265358979 / 2.0;  // up, right, down, left
    const double dx = std::sin(angle);
    const double dy = -std::cos(angle);
    const double cx = ox + 72 + dx * 37;
    const double cy = oy + 72 + dy * 37;
    if (lit) {
        // A glow around the lit pad.
        for (int r = 36; r > 24; r -= 2) {
            img.fill_ellipse(cx, cy, r, r, with_alpha(base, 14));
        }
    }
    for (int y = 0; y < 144; ++y) {
        for (int x = 0; x < 144; ++x) {
            const double px = ox + x + 0.5 - cx;
            const double py = oy + y + 0.5 - cy;
            // Distance in the diamond's own frame (a square turned by 45 degrees).
            const double d = std::max(std::abs(px + py), std::abs(px - py)) / std::sqrt(2.0);
            const double rounded = std::hypot(px, py) * 0.25 + d * 0.75;
            if (rounded > 23.0) {
                continue;
            }
            Colour c = lit ? base : dim;
            const double towards_light = (-px - py) / 23.0;  // light from the top left
            if (rounded > 21.0) {
                c = pal::ink;
            } else if (rounded > 18.5) {
                c = mix(c, towards_light > 0 ? pal::white : pal::ink, lit ? 0.35 : 0.25);
            } else if (lit) {
                c = mix(base, kLight[which], std::max(0.0, 0.65 - rounded / 32.0));
            }
            img.set(ox + x, oy + y, c);
        }
    }
    // The arrow of the button that plays this pad.
    // clang-format off
    static const std::vector<std::string> kArrow = {
        "....#....",
        "...###...",
        "..#####..",
        ".#######.",
        "#########",
        "...###...",
        "...###...",
    };
    // clang-format on
    const Colour arrow = lit ? pal::white : mix(base, pal::night, 0.45);
    for (int j = 0; j < 7; ++j) {
        for (int i = 0; i < 9; ++i) {
            if (kArrow[static_cast<size_t>(j)][static_cast<size_t>(i)] != '#') {
                continue;
            }
            const double u = i - 4.0;
            const double v = j - 3.0;
            const int x =
                static_cast<int>(std::lround(cx + u * std::cos(angle) - v * std::sin(angle)));
            const int y =
                static_cast<int>(std::lround(cy + u * std::sin(angle) + v * std::cos(angle)));
            img.set(x, y, arrow);
        }
    }
}

void screw(Image& img, int x, int y) {
    img.fill_circle(x + 0.5, y + 0.5, 3.5, pal::ink);
    img.fill_circle(x + 0.5, y + 0.5, 2.5, pal::grey);
    img.line(x - 1, y + 1, x + 1, y - 1, pal::slate);
}

// A bevelled rectangle: light on the top and left, dark on the bottom and right.
void bevel(Image& img, int x, int y, int w, int h, Colour fill, bool raised, int depth = 2) {
    img.fill_rect(x, y, w, h, fill);
    const Colour light = mix(fill, pal::white, 0.35);
    const Colour dark = mix(fill, pal::ink, 0.55);
    for (int k = 0; k < depth; ++k) {
        img.hline(x + k, x + w - 1 - k, y + k, raised ? light : dark);
        img.vline(x + k, y + k, y + h - 1 - k, raised ? light : dark);
        img.hline(x + k, x + w - 1 - k, y + h - 1 - k, raised ? dark : light);
        img.vline(x + w - 1 - k, y + k, y + h - 1 - k, raised ? dark : light);
    }
}

}  // namespace

Image puzzle_background() {
    Image img(512, 480, pal::night);
    // The wall around the door: dark brick.
    for (int y = 16; y < 480; ++y) {
        for (int x = 0; x < 512; ++x) {
            const int course = y / 8;
            const bool joint = y % 8 == 0 || (x + (course % 2) * 12) % 24 == 0;
            img.set(x, y,
                    joint ? pal::brown_d
                          : mix(pal::brown, pal::brown_d, 0.35 + 0.1 * ((x / 24 + course) % 3)));
        }
    }
    // The steel door in its frame.
    bevel(img, 34, 16, 444, 464, pal::slate, true, 6);
    img.frame_rect(33, 16, 446, 464, pal::ink);
    for (int y = 22; y < 480; ++y) {
        for (int x = 42; x < 470; ++x) {
            // Brushed steel: a faint vertical grain.
            const double grain = ((x * 7 + (x / 3) * 5) % 11) / 60.0;
            img.set(x, y, mix(pal::steel, pal::slate, 0.35 + grain + (y - 22) / 1400.0));
        }
    }
    img.frame_rect(41, 22, 430, 458, pal::ink);
    for (int x = 52; x < 470; x += 52) {
        for (int y : {30, 470}) {
            img.fill_circle(x, y, 2.2, pal::slate);
            img.set(x - 1, y - 1, pal::silver);
        }
    }
    // The badge reader: a little box with a dead light, taped over.
    bevel(img, 58, 116, 72, 104, pal::slate, true, 3);
    img.fill_rect(72, 132, 44, 28, pal::ink);
    img.fill_rect(74, 134, 40, 24, mix(pal::night, pal::blue_d, 0.4));
    img.fill_rect(66, 190, 56, 4, pal::ink);
    img.fill_circle(94, 174, 4, pal::ink);
    img.fill_circle(94, 174, 3, pal::red_d);
    // Sparks from the broken reader.
    const int sparks[][2] = {{132, 122}, {136, 116}, {140, 124}, {134, 130}};
    for (const auto& s : sparks) {
        img.set(s[0], s[1], pal::cream);
        img.set(s[0] + 1, s[1], pal::yellow);
    }
    img.fill_polygon({{44, 150}, {146, 135}, {148, 153}, {46, 168}}, pal::yellow);
    img.fill_polygon({{44, 150}, {146, 135}, {146, 137}, {44, 152}}, pal::yellow_d);
    {
        Image tape(112, 16);
        font::draw_text(tape, "OUT OF ORDER", 4, -2, pal::ink);
        // Lay the words along the slanted tape.
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 112; ++x) {
                if (tape.get(x, y) & 0xff) {
                    img.set(44 + x, 149 + y - x * 15 / 102, pal::ink);
                }
            }
        }
    }
    // The lock panel.
    bevel(img, 150, 24, 314, 300, pal::slate, true, 4);
    img.frame_rect(149, 23, 316, 302, pal::ink);
    for (int sx : {158, 455}) {
        for (int sy : {32, 315}) {
            screw(img, sx, sy);
        }
    }
    font::draw_text(img, "RERE SECURE", 164, 34, pal::silver, 1, pal::ink);
    font::draw_text(img, "LOCK MODEL 9", 164, 50, pal::grey, 1, pal::ink);
    // The recessed window of the four pads.
    bevel(img, kPadX - 8, kPadY - 8, 160, 160, pal::slate, false, 4);
    img.fill_rect(kPadX - 4, kPadY - 4, 152, 152, pal::ink);
    img.fill_rect(kPadX, kPadY, 144, 144, mix(pal::night, pal::ink, 0.5));
    // The readout: strikes on the left, the two-digit counter on the right.
    bevel(img, kStrikeX - 8, kStrikeY - 8, 88, 57, pal::slate, false, 3);
    img.fill_rect(kStrikeX - 5, kStrikeY - 5, 82, 51, pal::ink);
    img.fill_rect(kStrikeX, kStrikeY, 13, 41, mix(pal::ink, pal::night, 0.5));
    img.fill_rect(kCounterX, kCounterY, 52, 37, mix(pal::ink, pal::red_d, 0.25));
    for (int k = 0; k < 2; ++k) {
        digit(img, kCounterX + k * 32, kCounterY, 8, kLedGhost, kLedGhost);
    }
    font::draw_text(img, "ERR", kStrikeX - 6, kStrikeY + 42, pal::silver, 1, pal::ink);
    font::draw_text(img, "STEP", kCounterX + 10, kCounterY + 39, pal::silver, 1, pal::ink);
    // Speaker grille under the pads.
    for (int y = 300; y < 314; y += 4) {
        img.hline(200, 296, y, pal::ink);
        img.hline(200, 296, y + 1, mix(pal::slate, pal::white, 0.2));
    }
    // The push bar and its brackets.
    bevel(img, 70, 372, 22, 40, pal::slate, true, 2);
    bevel(img, 420, 372, 22, 40, pal::slate, true, 2);
    bevel(img, 80, 382, 352, 20, pal::silver, true, 3);
    img.frame_rect(79, 381, 354, 22, pal::ink);
    // A kick plate with warning stripes along the bottom.
    for (int y = 440; y < 474; ++y) {
        for (int x = 44; x < 468; ++x) {
            img.set(x, y, ((x + y) / 12) % 2 ? pal::yellow : pal::ink);
        }
    }
    img.hline(44, 467, 439, pal::ink);
    // The status line stays dark.
    img.fill_rect(0, 0, 512, 16, pal::night);
    img.hline(0, 511, 16, pal::ink);
    return img;
}

Image puzzle_lights() {
    Image img(720, 144);
    for (int cell = 0; cell < 5; ++cell) {
        const int ox = cell * 144;
        // The hub in the middle of the diamond.
        img.fill_circle(ox + 72, 72, 15, pal::ink);
        img.fill_circle(ox + 72, 72, 13, pal::slate);
        img.fill_circle(ox + 71, 71, 9, cell == 0 ? pal::navy : mix(pal::navy, pal::white, 0.15));
        for (int which = 0; which < 4; ++which) {
            pad(img, ox, 0, which, cell == which + 1);
        }
    }
    return img;
}

Image puzzle_digits() {
    Image img(220, 37);
    for (int value = 0; value < 10; ++value) {
        digit(img, value * 20, 0, value, kLed, kLedCore);
    }
    return img;
}

Image puzzle_strikes() {
    Image img(52, 41);
    for (int cell = 0; cell < 4; ++cell) {
        for (int lamp = 0; lamp < 3; ++lamp) {
            const bool lit = lamp < cell;
            const double cx = cell * 13 + 6.5;
            const double cy = lamp * 14 + 6.5;
            img.fill_circle(cx, cy, 6.5, pal::ink);
            img.fill_circle(cx, cy, 5.3, lit ? pal::red : mix(pal::red_d, pal::ink, 0.4));
            if (lit) {
                img.fill_circle(cx - 0.5, cy - 0.5, 3.2, 0xff6a5aff);
                img.fill_circle(cx - 1.5, cy - 1.5, 1.2, pal::white);
            } else {
                img.set(static_cast<int>(cx) - 2, static_cast<int>(cy) - 2,
                        mix(pal::red_d, pal::white, 0.2));
            }
        }
    }
    return img;
}

}  // namespace art
