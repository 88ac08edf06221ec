/*
 * Paints the boss fight's pictures in memory: the face with its separate shine, eyes, brows and
 * mouth, the organiser from behind, the rocket and its fire. Big shapes are found by testing pixel
 * centres against ellipses and bands, while the mouth and the organiser's body come from rows of
 * letters looked up in a palette. The painters work back to front, so later steps cover earlier
 * ones, and several read the colours already there to decide where to paint. Pictures with several
 * poses hold them as cells of equal size. Shared constants tie the parts together: the head's
 * tilt, the sockets and the nozzle.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tools/content/art.h"
#include "tools/content/font.h"

namespace art {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Colours are written as red, green, blue and opacity, one byte each, so the tests with & 0xff
// further down ask whether a pixel is visible at all.
const Colour kSkinLight = 0xffd6b4ff;
const Colour kHairGrey = 0xa8a4b4ff;

// Where the eyes show through the face: centres of the two sockets.
constexpr double kLeftEyeX = 40.0;
// The right socket lies 4 pixels higher over a distance of 55, a slope of about 0.073, which
// agrees with the tilt of 4.5 degrees (0.079). Moving one socket or changing the tilt means
// adjusting the other.
constexpr double kLeftEyeY = 96.0;
constexpr double kRightEyeX = 95.0;
constexpr double kRightEyeY = 92.0;
constexpr double kTilt = -4.5 * kPi / 180.0;  // the head leans: his left side is higher

// Is (x, y) inside an ellipse turned by the head's tilt?
double tilted_ellipse(double x, double y, double cx, double cy, double rx, double ry) {
    // The result is a graded number, not a yes or no: 0 at the centre, 1 on the outline and more
    // outside. It grows with the square of the distance, so halfway out gives 0.25. Callers
    // compare it with 1.0 for a plain shape and with smaller limits for shading.
    const double dx = x - cx;
    const double dy = y - cy;
    const double u = dx * std::cos(kTilt) + dy * std::sin(kTilt);
    const double v = -dx * std::sin(kTilt) + dy * std::cos(kTilt);
    return (u * u) / (rx * rx) + (v * v) / (ry * ry);
}

// Both the bags and the holes are cut with this one test, so they keep fitting together if the
// radii change. The opening is about 28 pixels wide and 13 high.
bool in_socket(double x, double y, double cx, double cy) {
    // An almond: the intersection of two circles, slightly tilted with the head.
    return tilted_ellipse(x, y, cx, cy, 14.0, 6.6) <= 1.0;
}

// Paints a shape given as a test on pixel centres, with a 2-pixel ink outline around it.
template <typename Inside>
void shape(Image& img, Colour fill, Colour line, Inside inside, int line_width = 2) {
    const Image before = img;
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            if (!inside(x + 0.5, y + 0.5)) {
                continue;
            }
            // A pixel belongs to the line if a step of up to line_width pixels left, right, up or
            // down leaves the shape. The line therefore takes its room from the inside of the
            // shape. The steps ask the shape's formula and not the image, so a shape that runs on
            // past the picture's border, like the suit at the bottom, gets no line there.
            bool edge = false;
            for (int k = 1; k <= line_width && !edge; ++k) {
                edge = !inside(x + 0.5 - k, y + 0.5) || !inside(x + 0.5 + k, y + 0.5) ||
                       !inside(x + 0.5, y + 0.5 - k) || !inside(x + 0.5, y + 0.5 + k);
            }
            img.set(x, y, edge ? line : fill);
        }
    }
}

}  // namespace

// The order of the steps matters throughout: clothes and ears go first because the head covers
// parts of them, and shading, hair, eyes and nose follow because they are laid over the finished
// head.
Image ruduz_face() {
    Image img(160, 192);
    // Suit, shirt collar and tie under the chin.
    shape(img, pal::navy, pal::ink,
          [](double x, double y) { return y > 160 && std::abs(x - 76) < 70 - (192 - y) * 0.9; });
    // The collar's top is flat at y 158 near the middle and slopes down to about y 171 at its
    // sides. The jowls, painted later, reach down to about y 172 and hide much of it.
    shape(img, pal::white, pal::ink, [](double x, double y) {
        return y > 158 && std::abs(x - 76) < 38 && y > 150 + std::abs(x - 76) * 0.55;
    });
    // Two parts joined in one test share one outline: a knot 14 pixels wide, then a blade whose
    // half-width grows from 4 at y 176 to about 10 at the bottom edge. The chin later covers the
    // upper part of the knot.
    shape(img, pal::red, pal::ink, [](double x, double y) {
        return (y > 166 && y < 176 && std::abs(x - 76) < 7) ||
               (y >= 176 && std::abs(x - 76) < 4 + (y - 176) * 0.4);
    });
    // Ears, then the head: a big dome of a skull over heavy jowls.
    auto ear_left = [](double x, double y) { return tilted_ellipse(x, y, 17, 118, 11, 17) <= 1.0; };
    auto ear_right = [](double x, double y) {
        return tilted_ellipse(x, y, 136, 107, 11, 17) <= 1.0;
    };
    // Skull and jowls are joined into one test so that shape() draws a single outline round both;
    // painted one after the other, they would leave an ink line across the cheeks.
    auto head = [](double x, double y) {
        return tilted_ellipse(x, y, 77, 86, 61, 80) <= 1.0 ||
               tilted_ellipse(x, y, 75, 136, 53, 36) <= 1.0;
    };
    shape(img, pal::skin, pal::ink, ear_left);
    shape(img, pal::skin, pal::ink, ear_right);
    for (int y = 0; y < 192; ++y) {
        for (int x = 0; x < 160; ++x) {
            // So far only the ears are filled with pal::skin, so this colour test finds their
            // insides and leaves their ink lines alone. It has to run before the head is painted
            // in the same colour.
            if ((img.get(x, y) == pal::skin) &&
                (tilted_ellipse(x + 0.5, y + 0.5, 19, 118, 5, 10) <= 1.0 ||
                 tilted_ellipse(x + 0.5, y + 0.5, 134, 107, 5, 10) <= 1.0)) {
                img.set(x, y, pal::skin_s);
            }
        }
    }
    shape(img, pal::skin, pal::ink, head);
    // Shading: light from the upper left, shadow to the lower right and under the jowls.
    for (int y = 0; y < 192; ++y) {
        for (int x = 0; x < 160; ++x) {
            // The colour test keeps the ink outline, and the head test keeps the visible parts of
            // the ears, which have the same skin colour, out of the head's shading.
            if (img.get(x, y) != pal::skin || !head(x + 0.5, y + 0.5)) {
                continue;
            }
            // Two ellipses off the head's centre serve as gradients. The limit 0.78 starts the
            // shadow at about 88% of the way out, and 0.35 ends the highlight at about 59%. Shadow
            // is tested first and wins where both would apply.
            const double light = tilted_ellipse(x + 0.5, y + 0.5, 62, 60, 58, 66);
            const double shade = tilted_ellipse(x + 0.5, y + 0.5, 64, 92, 64, 92);
            if (shade > 0.78 && (x > 80 || y > 140)) {
                img.set(x, y, pal::skin_s);
            } else if (light < 0.35) {
                img.set(x, y, kSkinLight);
            }
        }
    }
    // Grey fringe around the back of the head, above the ears.
    for (int y = 0; y < 192; ++y) {
        for (int x = 0; x < 160; ++x) {
            // Hair stays within the head and off its ink line, so the outline drawn by shape()
            // remains whole.
            if (!head(x + 0.5, y + 0.5) || img.get(x, y) == pal::ink) {
                continue;
            }
            // The ellipses reach a little further in than the limits at x 30 and x 124, which cut
            // the hair off in a straight edge towards the face.
            const bool left = tilted_ellipse(x + 0.5, y + 0.5, 20, 100, 12, 26) <= 1.0 && x < 30;
            const bool right = tilted_ellipse(x + 0.5, y + 0.5, 134, 88, 12, 26) <= 1.0 && x > 124;
            if (left || right) {
                // Combed strands running down and back, darker towards the skull's edge.
                const int strand = (x * 3 + y) % 7;
                // The value of strand stays the same three rows down and one pixel to the left,
                // which makes steep slanting streaks. Of its seven values 0 gives the darkest
                // line, 1 and 2 plain grey and 3 to 6 the base colour.
                img.set(x, y, strand == 0 ? pal::steel : (strand < 3 ? pal::grey : kHairGrey));
            }
        }
    }
    // Worry lines across the forehead.
    for (int k = 0; k < 3; ++k) {
        for (int x = 46; x < 104; ++x) {
            // The straight part climbs 0.07 pixel per column to follow the head's lean, and the
            // sine pushes the middle down by up to 2. The first line starts at y 54, is still near
            // 54 at x 75 and ends near 50. The next two repeat it 6 and 12 rows lower.
            const double y = 54 + k * 6 - (x - 46) * 0.07 + 2.0 * std::sin((x - 46) / 58.0 * kPi);
            img.set(x, static_cast<int>(y), pal::skin_s);
        }
    }
    // Heavy lids and bags round the sockets, then the sockets themselves.
    for (int y = 0; y < 192; ++y) {
        for (int x = 0; x < 160; ++x) {
            const double px = x + 0.5;
            const double py = y + 0.5;
            for (auto eye :
                 {std::pair<double, double>{kLeftEyeX, kLeftEyeY}, {kRightEyeX, kRightEyeY}}) {
                // The ring lies 1.5 pixels lower than the socket it surrounds, so it is thicker
                // below the eye, where it reads as a bag, than above it, where it is the lid.
                const double around =
                    tilted_ellipse(px, py, eye.first, eye.second + 1.5, 17.5, 10.5);
                if (around <= 1.0 && !in_socket(px, py, eye.first, eye.second)) {
                    img.set(x, y,
                            py > eye.second + 3 ? pal::skin_s : mix(pal::skin_s, pal::skin, 0.4));
                }
            }
        }
    }
    // The holes are cut in a pass of their own, after skin, shadow and bags are done, so that none
    // of those can fill them in again. The nose and folds painted afterwards stay clear of both
    // sockets.
    for (int y = 0; y < 192; ++y) {
        for (int x = 0; x < 160; ++x) {
            const double px = x + 0.5;
            const double py = y + 0.5;
            for (auto eye :
                 {std::pair<double, double>{kLeftEyeX, kLeftEyeY}, {kRightEyeX, kRightEyeY}}) {
                // Pixels just outside the hole are found by testing a shifted point. For the left
                // eye at x 40, row 88 has its centre at 88.5, and 1.5 further down is inside, so
                // it becomes ink. Row 103 is reached from below by the 1.2 shift and gets a softer
                // dark skin tone. Ink is tested first, so it wins at the corners.
                if (in_socket(px, py, eye.first, eye.second)) {
                    img.set(x, y, pal::clear);
                } else if (in_socket(px, py + 1.5, eye.first, eye.second) ||
                           in_socket(px - 1, py, eye.first, eye.second) ||
                           in_socket(px + 1, py, eye.first, eye.second)) {
                    img.set(x, y, pal::ink);
                } else if (in_socket(px, py - 1.2, eye.first, eye.second)) {
                    img.set(x, y, pal::skin_d);
                }
            }
        }
    }
    // A big fleshy nose ending at the nostrils the copper coins fly from.
    shape(img, pal::skin, pal::ink,
          [](double x, double y) { return tilted_ellipse(x, y, 67, 106, 12, 11) <= 1.0; });
    // The nose has the same skin colour as the face, so it is picked out by its ellipse and not by
    // colour. Skipping ink keeps its outline, and d above 0.45 leaves the shadow on the outer
    // third of the right side.
    for (int y = 0; y < 192; ++y) {
        for (int x = 0; x < 160; ++x) {
            const double d = tilted_ellipse(x + 0.5, y + 0.5, 67, 106, 12, 11);
            if (d < 1.0 && img.get(x, y) != pal::ink) {
                if (tilted_ellipse(x + 0.5, y + 0.5, 63, 102, 5, 4) <= 1.0) {
                    img.set(x, y, kSkinLight);
                } else if (x > 70 && d > 0.45) {
                    img.set(x, y, pal::skin_s);
                }
            }
        }
    }
    // The nostrils come after the nose's shading, which would otherwise repaint them, since it
    // spares ink alone.
    img.fill_ellipse(61, 113, 3, 2, pal::skin_dd);
    img.fill_ellipse(72, 112, 3, 2, pal::skin_dd);
    // The nose's bridge rising between the eyes.
    img.line(60, 94, 58, 100, pal::skin_s);
    img.line(76, 92, 77, 99, pal::skin_s);
    // Smile folds around where the mouth is drawn, and a double chin.
    for (int k = 0; k < 14; ++k) {
        // The whole-number division moves each fold one pixel outwards every four rows, from x 44
        // to 41 and from x 106 to 109. The right fold starts four rows higher because of the
        // head's lean.
        img.set(44 - k / 4, 124 + k, pal::skin_s);
        img.set(106 + k / 4, 120 + k, pal::skin_s);
    }
    for (int x = 52; x < 100; ++x) {
        // The curve starts at y 166, bows up to about 160 in the middle and ends near 162, since
        // the last term lifts the right end with the lean.
        const double y = 166 - 4.0 * std::sin((x - 52) / 48.0 * kPi) - (x - 52) * 0.08;
        img.set(x, static_cast<int>(y), pal::skin_s);
    }
    return img;
}

// This is a separate picture with partly transparent colours, so whatever it is drawn over shows
// through the glow.
Image ruduz_shine() {
    Image img(51, 29);
    // The highlight on the dome: a tilted oval glow with a brighter streak and a sparkle.
    const double angle = -0.38;
    for (int y = 0; y < 29; ++y) {
        for (int x = 0; x < 51; ++x) {
            // The same turned ellipse as in tilted_ellipse(), but with its own steeper angle of
            // about 22 degrees, rising to the right. The radii are 24 and 9.
            const double dx = x + 0.5 - 26.0;
            const double dy = y + 0.5 - 15.5;
            const double u = dx * std::cos(angle) + dy * std::sin(angle);
            const double v = -dx * std::sin(angle) + dy * std::cos(angle);
            const double d = (u * u) / (24.0 * 24.0) + (v * v) / (9.0 * 9.0);
            if (d < 1.0) {
                // Three flat steps of opacity take the place of a smooth fade: strongest within
                // about 42% of the radius, medium to about 71%, faint from there to the rim.
                const int a = d < 0.18 ? 210 : (d < 0.5 ? 130 : 60);
                img.set(x, y, with_alpha(pal::white, a));
            }
        }
    }
    const Colour sparkle = with_alpha(pal::white, 255);
    // The sparkle is a cross centred on (15, 11) with arms of five pixels, and the four single
    // pixels fill its middle to a 3 by 3 block. It is set after the glow, which would otherwise
    // overwrite it.
    img.vline(15, 6, 16, sparkle);
    img.hline(10, 20, 11, sparkle);
    img.set(14, 10, sparkle);
    img.set(16, 10, sparkle);
    img.set(14, 12, sparkle);
    img.set(16, 12, sparkle);
    return img;
}

// The image is opaque to its corners and has no eyelid shape of its own, because the socket holes
// in ruduz_face() do the framing. At 32 by 16 it is slightly larger than a hole of about 28 by 13,
// which leaves a small margin on each side.
Image ruduz_eyes() {
    Image img(32, 16, pal::white);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 32; ++x) {
            // The lids shade the top of the eyeball.
            Colour c = y < 5 ? mix(pal::silver, pal::white, y / 5.0) : pal::white;
            const double dx = x + 0.5 - 16.0;
            const double dy = y + 0.5 - 8.5;
            const double r = std::hypot(dx, dy);
            if (r < 6.0) {
                // Between 5 and 6 pixels from the centre lies the dark rim. Inside it dy runs from
                // -5 to 5, so (dy + 5) / 10 stays between 0 and 1; a larger iris needs both
                // numbers changed. The pupil is tested afterwards and so replaces the green.
                c = r > 5.0 ? pal::ink : mix(pal::green_d, pal::green, (dy + 5) / 10.0);
            }
            if (r < 2.8) {
                c = pal::ink;
            }
            img.set(x, y, c);
        }
    }
    // A dollar sign glints in each pupil.
    img.set(14, 6, pal::white);
    img.set(14, 7, pal::white);
    img.set(13, 6, mix(pal::ink, pal::white, 0.6));
    return img;
}

// Two poses lie one above the other, each 96 by 19, with both brows in every cell.
Image ruduz_eyebrows() {
    Image img(96, 38);
    // Each brow is a thick tapered stroke from (x0, y0) to (x1, y1) through a middle lift.
    auto brow = [&](int cell, double x0, double y0, double x1, double y1, double lift) {
        // The loop covers the 19 rows of a single cell, so a brow that rises too high is cut off
        // at the cell's top and cannot spill into the other pose. The hurt right brow, which
        // starts at y 1, relies on this.
        for (int y = 0; y < 19; ++y) {
            for (int x = 0; x < 96; ++x) {
                const double px = x + 0.5;
                if (px < std::min(x0, x1) || px > std::max(x0, x1)) {
                    continue;
                }
                // The check above keeps t between 0 and 1, and x0 must differ from x1 or this
                // divides by zero. The sine lifts the middle: the first brow runs from y 12 to 10
                // with a lift of 4, so at x 18 its centre is at 7.
                const double t = (px - x0) / (x1 - x0);
                const double centre = y0 + (y1 - y0) * t - lift * std::sin(t * kPi);
                // This is half the brow's height at t: 2.2 at the start, 4.8 just before the
                // middle and about 3.4 over the last fifth, where min() holds the sine still. The
                // end at x1 is therefore blunter than the one at x0.
                const double thickness = 2.2 + 2.6 * std::sin(std::min(1.0, t * 1.25) * kPi * 0.85);
                const double d = std::abs(y + 0.5 - centre);
                if (d < thickness) {
                    Colour c =
                        d > thickness - 1.0 ? pal::ink : ((x + y) % 2 ? pal::slate : pal::steel);
                    img.set(x, cell * 19 + y, c);
                }
            }
        }
    };
    // Normal: heavy, level and a little smug; the left brow arched higher.
    brow(0, 2, 12, 34, 10, 4.0);
    // The right brow sits higher in the cell than the left, in keeping with the lean of the head.
    brow(0, 56, 7, 89, 8, 3.0);
    // Hurt: the inner ends pulled up in pain.
    brow(1, 2, 13, 34, 4, 1.0);
    // The inner ends are x 34 for the left brow and x 56 for the right; at y 4 and y 1 they are
    // now the highest points.
    brow(1, 56, 1, 89, 10, 1.0);
    return img;
}

Image ruduz_mouth() {
    // Three mouths lie one above the other, 30 rows each, starting at rows 0, 30 and 60. A drawing
    // with more than 30 rows would run into the next cell.
    Image img(67, 90);
    // The small l is the upper lip and the capital L the darker lower one; d fills the open mouth
    // and t the tongue. The s strokes use the face's shadow colour, so creases and chin shadow
    // blend into the skin around them.
    const Palette p{{'o', pal::ink},   {'l', 0xb85a58ff},  {'L', 0x8a3a40ff},
                    {'w', pal::white}, {'W', pal::silver}, {'d', pal::red_d},
                    {'t', pal::pink},  {'g', pal::yellow}, {'s', pal::skin_s}};
    // Cell 0: lips pressed together, a sour clench.
    // clang-format off
    img.draw_rows(0, 0,
                  {
                      "...................................................................",
                      "...................................................................",
                      "...................................................................",
                      "...................................................................",
                      "...................................................................",
                      "........................................................ss.........",
                      "...........ss..........................................sso..........",
                      ".............sooo..............................ooooooo............",
                      "................ooooooooo.................ooooollllllo.............",
                      "...................olllllloooooooooooooooolllllllllllo.............",
                      "...................ollllllllllllllllllllllllllllllllo..............",
                      "....................oooooooooooooooooooooooooooooooo...............",
                      "....................oLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLo...............",
                      ".....................oLLLLLLLLLLLLLLLLLLLLLLLLLLLLo................",
                      "......................ooooLLLLLLLLLLLLLLLLLLLLoooo.................",
                      "..........................oooooooooooooooooooo.....................",
                      "...................................................................",
                      "...........................sssssssssssssss.........................",
                  },
                  p);
    // clang-format on
    // Cell 1: the open, toothy grin with a gold tooth.
    // clang-format off
    img.draw_rows(0, 30,
                  {
                      "...................................................................",
                      "...................................................................",
                      "...........ss.................................................ss...",
                      ".............so.............................................os.....",
                      "..............ooo.........................................ooo......",
                      "...............ollooo...............................ooooollo.......",
                      "................olllllooooooooooooooooooooooooooooollllllo.........",
                      ".................ooollllllllllllllllllllllllllllllllllooo..........",
                      "..................owooooooooooooooooooooooooooooooooowo............",
                      "..................owwwowwwwowwwwowwwwowgggowwwwowwwwwo.............",
                      "...................owwwowwwwowwwwowwwwogggowwwwowwwwo..............",
                      "...................oWwwoWwwwoWwwwoWwwwoggyoWwwwoWwwwo..............",
                      "....................oooooooooooooooooooooooooooooooo...............",
                      "....................odddddddddddddddddddddddddddddo................",
                      ".....................owwwowwwwowwwwowwwwowwwwowwwo.................",
                      ".....................oWwwoWwwwoWwwwoWwwwoWwwwoWwo..................",
                      "......................ooooooooooooooooooooooooo....................",
                      "......................oLLLLLLLLLLLLLLLLLLLLLLLo....................",
                      ".......................ooLLLLLLLLLLLLLLLLLLLoo.....................",
                      ".........................ooooooooooooooooooo.......................",
                      "...................................................................",
                      "............................sssssssssss............................",
                  },
                  p);
    // clang-format on
    // Cell 2: a wide-open laugh, tongue and all.
    // clang-format off
    img.draw_rows(0, 60,
                  {
                      "..........ss.................................................ss....",
                      "...........so..............................................os......",
                      "............oooo........................................oooo.......",
                      ".............ollloooooooooooooooooooooooooooooooooooooollllo........",
                      ".............olllllllllllllllllllllllllllllllllllllllllllllo........",
                      "..............oooooooooooooooooooooooooooooooooooooooooooo.........",
                      "..............owwwwowwwwwowwwwwowwwwwowggggowwwwwowwwwwwo..........",
                      "...............owwwwowwwwowwwwwowwwwwowgggowwwwwowwwwwo............",
                      "...............oWwwwoWwwwoWwwwwoWwwwwoWggyoWwwwwoWwwwwo............",
                      "...............oddddddddddddddddddddddddddddddddddddddo............",
                      "...............oddddddddddddddddddddddddddddddddddddddo............",
                      "...............oddddddddddddddddddddddddddddddddddddddo............",
                      "................oddddddddddddddddddddddddddddddddddddo.............",
                      "................oddddddddttttttttttttttttttddddddddddo.............",
                      ".................oddddtttttttttttttttttttttttttddddddo.............",
                      ".................oddtttttttttttttttttttttttttttttdddo..............",
                      "..................odtttttttttttttddtttttttttttttttdo...............",
                      "..................owwwwowwwwowwwwwowwwwowwwwwowwwwwo...............",
                      "...................owwwowwwwowwwwwowwwwowwwwwowwwwo................",
                      "....................ooooooooooooooooooooooooooooooo................",
                      "....................oLLLLLLLLLLLLLLLLLLLLLLLLLLLLLo................",
                      ".....................ooLLLLLLLLLLLLLLLLLLLLLLLLLoo.................",
                      ".......................ooooooooooooooooooooooooo...................",
                      "...................................................................",
                      "..........................sssssssssssssss..........................",
                  },
                  p);
    // clang-format on
    return img;
}

Image unionman() {
    Image img(96, 64);
    const Palette p{{'o', pal::ink},     {'c', pal::red},   {'C', pal::red_d},  {'h', pal::brown},
                    {'H', pal::brown_d}, {'k', pal::skin},  {'K', pal::skin_s}, {'s', pal::teal},
                    {'S', pal::teal_d},  {'p', pal::navy},  {'P', pal::night},  {'f', pal::brown_d},
                    {'F', pal::grey},    {'b', pal::brown}, {'w', pal::white}};
    // The organiser from behind: cap, collar, a fist on the back of the polo shirt.
    // clang-format off
    const std::vector<std::string> upper = {
        "................................",
        "................................",
        "............oooooooo............",
        "..........oocccccccCoo..........",
        ".........occcccccccccCo.........",
        "........occcccccccccccCo........",
        "........occcccwwcccccccCo.......",
        "........oCcccccccccccCCo........",
        "........ooCCCCCCCCCCCCoo........",
        "........ohhhhhhhhhhhhhHo........",
        ".......okhhhhhhhhhhhhhHko.......",
        ".......okhhhhhhhhhhhhHHko.......",
        "........ohhhhhhhhhhhhHHo........",
        "........oHhhhhhhhhhhHHHo........",
        ".........oHHhhhhhhhHHHo.........",
        "..........oKkkkkkkkKKo..........",
        "..........oKKkkkkkKKKo..........",
        ".......ooooSSSSSSSSSSSoooo......",
        ".....oosssssSSSSSSSSSsssssoo....",
        "....osssssssssssssssssssssSSo...",
        "...ossssssssssssssssssssssSSSo..",
        "...osssSssssssssssssssssSssSSo..",
        "...osssSssssssssssssssssSssSSo..",
        "...oswswswsswswwwswwwswsswSSSo..",
        "...oswswswwswsswsswswswwswSSSo..",
        "...oswswswswwsswsswswswswwSSSo..",
        "...oswswswsswsswsswswswsswSSSo..",
        "...oswwwswsswswwwswwwswsswSSSo..",
        "...osssSsssssssssssssssSssSSSo..",
        "...osssSsssssssssssssssSssSSSo..",
        "...osssSsssssssssssssssSssSSSo..",
        "...osssSsssssssssssssssSssSSSo..",
        "...oSSSoSssssssssssssssSoSSSSo..",
        "....oSSoSSsssssssssssSSSoSSSo...",
        "........obbbbbbbbbbbbbbbo.......",
        "........oHHHHHHHHHHHHHHHo.......",
    };
    // clang-format on
    for (int frame = 0; frame < 3; ++frame) {
        // Each pose is built in a cell of its own, so that the same coordinates serve all three
        // and nothing drawn past the side of one lands in its neighbour.
        Image cell(32, 64);
        // Shadow on the ground.
        cell.fill_ellipse(16, 61, 10, 2.5, with_alpha(pal::ink, 90));
        // Legs: the stepping leg is further away, so its foot sits higher and the near sole shows.
        const int left_lift = frame == 0 ? 3 : 0;
        // Frame 0 lifts the left foot, frame 2 the right, and frame 1 has both on the ground. The
        // sole shows on the foot that stays down.
        const int right_lift = frame == 2 ? 3 : 0;
        auto leg = [&](int x, int lift, bool near_sole) {
            cell.fill_rect(x, 36, 7, 20 - lift, pal::navy);
            cell.vline(x + 5, 36, 55 - lift, pal::night);
            cell.vline(x + 6, 36, 55 - lift, pal::night);
            cell.frame_rect(x - 1, 35, 9, 22 - lift, pal::ink);
            // The shoe goes over the lower end of the trouser outline and moves up with it: its
            // ink box covers rows 55 to 59 on the ground and 52 to 56 when lifted by 3.
            cell.fill_rect(x - 1, 55 - lift, 9, 5, pal::ink);
            cell.fill_rect(x, 56 - lift, 7, 3, pal::brown_d);
            if (near_sole) {
                cell.hline(x, x + 6, 58 - lift, pal::grey);
            }
        };
        leg(9, left_lift, frame == 2);
        leg(17, right_lift, frame == 0);
        // The body goes over the tops of the legs, and the middle frame raises it by one pixel so
        // that he bobs as he walks. The drawing ends at row 35 or 34, and the leg outlines start
        // at 35, so no gap opens.
        cell.draw_rows(0, frame == 1 ? -1 : 0, upper, p);
        // Arms swing opposite to the legs: the forward arm is further away and looks shorter.
        auto arm = [&](int x, int length) {
            // A short teal sleeve, then the bare forearm and the hand.
            const int top = frame == 1 ? 18 : 19;
            // The forearm comes first and the sleeve is painted over its top two rows. The value
            // of top follows the body's one-pixel rise in frame 1, which keeps the shoulders
            // attached.
            cell.fill_rect(x - 1, top + 6, 6, length - 2, pal::ink);
            cell.fill_rect(x, top + 6, 4, length - 3, pal::skin);
            cell.vline(x + 3, top + 6, top + length + 1, pal::skin_s);
            cell.fill_rect(x - 1, top - 1, 6, 9, pal::ink);
            cell.fill_rect(x, top, 4, 7, pal::teal);
            cell.vline(x + 3, top, top + 6, pal::teal_d);
        };
        // The arm on the side of the lifted foot is long (18) and the other short (13); in the
        // middle frame both are 16. The outline of this left arm starts at x -1, so the drawing
        // calls are counted on to cut off what lies outside the cell.
        arm(0, frame == 2 ? 13 : (frame == 0 ? 18 : 16));
        arm(28, frame == 0 ? 13 : (frame == 2 ? 18 : 16));
        img.copy(cell, frame * 32, 0);
    }
    return img;
}

// ---------------------------------------------------------------------------------------------
// The rocket, drawn in its own frame: s runs along the axis from the nozzle (0) to the tip,
// t across it. Its axis climbs at 30 degrees to the upper right.

namespace {

constexpr double kRocketAngle = 30.0 * kPi / 180.0;
// The same point anchors the hull in rocket() and the flame in fire(), so moving the nozzle moves
// both.
constexpr double kNozzleX = 28.0;  // in rocket.png
constexpr double kNozzleY = 90.0;
constexpr double kRocketLength = 168.0;

// Turns a picture point back into the rocket's own frame; the signs allow for y growing downwards.
// Positive t is the underside. The tip, s 168 and t 0, lies at about (173.5, 6), just inside the
// picture.
void to_rocket(double x, double y, double& s, double& t) {
    const double dx = x - kNozzleX;
    const double dy = y - kNozzleY;
    s = dx * std::cos(kRocketAngle) - dy * std::sin(kRocketAngle);
    t = dx * std::sin(kRocketAngle) + dy * std::cos(kRocketAngle);
}

// The hull's half-width at s: a nozzle bell, a fat bulb, then a long, lumpy neck to the tip.
double hull_radius(double s) {
    // The negative result marks places before the nozzle and past the tip, which the caller's r >
    // 0 test rejects before it divides by the radius.
    if (s < 0 || s > kRocketLength) {
        return -1;
    }
    if (s < 12) {
        return 11 + s * 0.45;
    }
    // Bulb and head are half-ellipses over s 8 to 108 and 108 to 168. Outside its span the term
    // under the root would be negative, so max() turns it into 0.
    const double bulb = 25.0 * std::sqrt(std::max(0.0, 1.0 - std::pow((s - 58) / 50.0, 2.0)));
    const double head = 17.0 * std::sqrt(std::max(0.0, 1.0 - std::pow((s - 138) / 30.0, 2.0)));
    // The widest part wins. The two fixed widths fill the pinches: 16 carries on from the bell,
    // which ends at 16.4, where the bulb is still thin, and 13 forms the neck around s 108, where
    // bulb and head both shrink to nothing.
    return std::max({bulb, head, s < 20 ? 16.0 : 0.0, (s > 100 && s < 125) ? 13.0 : 0.0});
}

}  // namespace

Image rocket() {
    Image img(192, 112);
    // The name is drawn upright on a small image of its own, which later serves as a stencil that
    // is looked up along the hull.
    Image text(40, 16);
    font::draw_text(text, "RERE", 4, -2, pal::white);
    for (int y = 0; y < 112; ++y) {
        for (int x = 0; x < 192; ++x) {
            double s = 0;
            double t = 0;
            to_rocket(x + 0.5, y + 0.5, s, t);
            const double r = hull_radius(s);
            // Fins: two swept blades at the back of the bulb.
            const bool fin = s > 4 && s < 48 && std::abs(t) < 40 - (s - 4) * 0.35 &&
                             std::abs(t) > 10 && std::abs(t) < 14 + (48 - s) * 0.6;
            // The colour is settled from back to front, and the last test that matches wins: fins,
            // hull, bands, outline, rivets, porthole, name. The fins begin 10 pixels from the
            // axis, so the hull hides their roots.
            Colour c = pal::clear;
            if (fin) {
                c = t < 0 ? pal::red : pal::red_d;
                if (std::abs(t) > 37 - (s - 4) * 0.35 || s < 6 || s > 46) {
                    c = pal::ink;
                }
            }
            if (r > 0 && std::abs(t) <= r) {
                // Dividing by the local radius makes the light follow the hull's bulges, as the
                // same limits apply where it is thick and where it is thin.
                const double shade = t / r;  // -1 at the lit top edge, +1 underneath
                if (s < 12) {
                    c = shade < -0.3 ? pal::grey : (shade < 0.4 ? pal::steel : pal::slate);
                } else {
                    c = shade < -0.55 ? pal::white : (shade < 0.35 ? pal::silver : pal::grey);
                    // Red bands round the bulb and the neck.
                    if ((s > 22 && s < 30) || (s > 118 && s < 123)) {
                        c = shade < -0.4 ? 0xe85a62ff : pal::red;
                    }
                    if (s > 154) {
                        c = shade < -0.3 ? 0xe85a62ff : pal::red;
                    }
                }
                // The outline comes after the red bands so that it runs across their ends
                // unbroken. The ink at s 11 to 13 is a ring that parts the bell from the hull.
                if (std::abs(t) > r - 1.6 || (s > 11 && s < 13)) {
                    c = pal::ink;
                }
                // Rivets along the bulb.
                if (s > 40 && s < 90 && std::fmod(s, 8.0) < 1.0 && std::abs(t + r * 0.6) < 0.8) {
                    c = pal::steel;
                }
                // The porthole, with the boss's bald head in it.
                const double wx = s - 138;
                const double wy = t + 1;
                const double w = std::hypot(wx, wy);
                if (w < 10) {
                    // From the outside in come an ink ring, a grey frame and the sky. The head's
                    // circle is centred 3.5 below the window's middle and cut at the frame, so it
                    // seems to look up over the lower rim.
                    c = w > 8.5 ? pal::ink : (w > 7 ? pal::grey : pal::sky);
                    if (w < 7 && std::hypot(wx + 1, wy - 3.5) < 5.5) {
                        c = std::hypot(wx + 2.5, wy - 1.5) < 1.6 ? pal::white : pal::skin;
                    }
                }
                // The company's name along the bulb, painted in ink.
                const int tx = static_cast<int>(std::floor(s - 40));
                // One unit along or across the hull is one text pixel, so the word leans with the
                // rocket and covers s 40 to 80. Rounding with floor matters at the edge: s 39.5
                // gives -1 and is rejected, where a plain cast would give 0. The range checks must
                // stay ahead of text.get().
                const int ty = static_cast<int>(std::floor(t + 6));
                if (tx >= 0 && ty >= 0 && tx < 40 && ty < 16 && (text.get(tx, ty) & 0xff)) {
                    c = pal::red_d;
                }
            }
            if (c & 0xff) {
                img.set(x, y, c);
            }
        }
    }
    return img;
}

// Three cells of 64 rows lie one above the other. Each pixel is turned into s along the flame and
// t across it, and the colour follows from how near it is to the axis and the nozzle.
Image fire() {
    Image img(96, 192);
    // The flame streams from the nozzle (at the top right of each cell, hidden under the rocket)
    // to the lower left, opposite the rocket's heading.
    const double nx = 128 + kNozzleX - 66;
    // With the present constants the flame starts at (90, 13) in each cell, close to the upper
    // right corner.
    const double ny = 128 + kNozzleY - 205;
    const double dirx = -std::cos(kRocketAngle);
    const double diry = std::sin(kRocketAngle);
    for (int frame = 0; frame < 3; ++frame) {
        // Every frame has its own generator, seeded from the frame number, so drawing more or
        // fewer numbers in one frame leaves the others unchanged. Within a frame the order of the
        // draws decides the picture: wobble, length, sparks.
        Noise noise(0x0f1a3u + static_cast<std::uint32_t>(frame) * 7919u);
        // A wobble along the flame, different in each frame.
        double wobble[16];
        for (double& w : wobble) {
            w = noise.signed_unit();
        }
        const double length = 92 + 8 * noise.signed_unit();
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 96; ++x) {
                const double dx = x + 0.5 - nx;
                const double dy = y + 0.5 - ny;
                const double s = dx * dirx + dy * diry;
                const double t = -dx * diry + dy * dirx;
                // Starting 6 pixels behind the nozzle point leaves the flame some overlap with the
                // rocket.
                if (s < -6 || s > length) {
                    continue;
                }
                const double u = std::max(0.0, s) / length;
                // The 16 wobble values are blended along the flame: u 0.55 gives 7.7, so three
                // tenths of value 7 and seven tenths of value 8. Holding k at 14 keeps k + 1
                // inside the array even at the tail.
                const int k = std::min(14, static_cast<int>(u * 14));
                const double f = u * 14 - k;
                const double w = wobble[k] * (1 - f) + wobble[k + 1] * f;
                // This is half the flame's width: 13 at the nozzle, about 17 halfway along and 0
                // at the tail, where 1 - u * u closes it.
                const double width =
                    (13.0 + 10.0 * std::sin(std::min(1.0, u * 1.6) * kPi * 0.7)) * (1.0 - u * u);
                // The sideways sway is multiplied by u, so the flame stays fixed at the nozzle and
                // swings more towards the tail. The lower limit of 0.1 prevents a division by zero
                // where the width vanishes.
                const double d = std::abs(t - w * 4.0 * u) / std::max(0.1, width);
                if (d > 1.0) {
                    continue;
                }
                // Heat is 1 on the axis at the nozzle and falls to 0 at the sides, and to 0.15 on
                // the axis at the tail. With d 0.2 and u 0.5 it is 0.8 times 0.575, or 0.46, which
                // is just enough for cream.
                const double heat = (1.0 - d) * (1.0 - u * 0.85);
                Colour c = pal::red_d;
                if (heat > 0.62) {
                    c = pal::white;
                } else if (heat > 0.45) {
                    c = pal::cream;
                } else if (heat > 0.3) {
                    c = pal::yellow;
                } else if (heat > 0.16) {
                    c = pal::orange;
                } else if (heat > 0.07) {
                    c = pal::red;
                }
                img.set(x, frame * 64 + y, c);
            }
        }
        // Sparks thrown off the tail of the flame.
        for (int n = 0; n < 10; ++n) {
            const double s = 30 + noise.unit() * 70;
            const double t = noise.signed_unit() * 22;
            // This is the reverse of the s and t sums above, taking a place in the flame's frame
            // back to the cell.
            const int x = static_cast<int>(nx + s * dirx - t * diry);
            const int y = static_cast<int>(ny + s * diry + t * dirx);
            // The limits are checked first, which also keeps a spark from landing in the next
            // cell. A spark is set on an empty pixel alone, so those that fall on the flame are
            // dropped and a frame can show fewer than ten.
            if (x >= 0 && x < 96 && y >= 0 && y < 64 && !(img.get(x, frame * 64 + y) & 0xff)) {
                img.set(x, frame * 64 + y, n % 2 ? pal::yellow : pal::orange);
            }
        }
    }
    return img;
}

}  // namespace art
