#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tools/content/art.h"

namespace art {
namespace {

using Rows = std::vector<std::string>;

// Warehouse colours, all from the shared palette.
const Colour kFloor = mix(pal::slate, pal::steel, 0.45);
const Colour kFloorSeam = mix(pal::slate, pal::navy, 0.3);
const Colour kFloorSpeck = mix(pal::steel, pal::grey, 0.25);
const Colour kWallTop = pal::navy;
const Colour kWallTopDot = mix(pal::navy, pal::slate, 0.6);
const Colour kBrick = pal::brown;
const Colour kBrickLight = pal::wood;
const Colour kMortar = pal::brown_d;

void floor_tile(Image& t) {
    t.fill(kFloor);
    t.hline(0, 15, 15, kFloorSeam);
    t.vline(15, 0, 15, kFloorSeam);
    // A few fixed flecks of aggregate in the concrete.
    const int flecks[][2] = {{3, 4}, {11, 2}, {7, 9}, {13, 12}, {2, 12}, {9, 14}};
    for (const auto& f : flecks) {
        t.set(f[0], f[1], kFloorSpeck);
    }
    t.set(5, 7, kFloorSeam);
    t.set(12, 7, kFloorSeam);
}

// Rows y0..y1 of the brick face every wall shows towards the south; courses are 3 rows high
// and the joints line up from tile to tile.
void brick_face(Image& t, int y0, int y1) {
    for (int y = y0; y <= y1; ++y) {
        const int course = (y + 1) / 3;
        const bool joint_row = (y + 1) % 3 == 0;
        for (int x = 0; x < 16; ++x) {
            const bool joint_col = ((x + (course % 2) * 4) % 8) == 0;
            Colour c = kBrick;
            if (joint_row || joint_col) {
                c = kMortar;
            } else if ((y + 1) % 3 == 1) {
                c = kBrickLight;
            }
            t.set(x, y, c);
        }
    }
}

void wall_tile(Image& t, int mask) {
    const bool west = mask & 1;
    const bool east = mask & 2;
    const bool north = mask & 4;
    const bool south = mask & 8;
    const int top_end = south ? 15 : 9;
    t.fill_rect(0, 0, 16, top_end + 1, kWallTop);
    for (int y = 1; y <= top_end; y += 4) {
        for (int x = (y / 4) % 2 * 2 + 1; x < 16; x += 4) {
            t.set(x, y, kWallTopDot);
        }
    }
    if (!south) {
        t.hline(0, 15, 9, pal::grey);
        t.hline(0, 15, 10, pal::sand);
        brick_face(t, 11, 14);
        t.hline(0, 15, 15, pal::ink);
    }
    if (!north) {
        t.hline(0, 15, 0, pal::ink);
        t.hline(0, 15, 1, pal::grey);
    }
    if (!west) {
        t.vline(0, 0, 15, pal::ink);
        t.vline(1, north ? 0 : 1, top_end, pal::steel);
    }
    if (!east) {
        t.vline(15, 0, 15, pal::ink);
        t.vline(14, north ? 0 : 1, top_end, pal::steel);
    }
}

// The back wall: the brick face of the top wall running down to the floor.
void back_wall_tile(Image& t) {
    brick_face(t, 0, 12);
    t.hline(0, 15, 13, pal::ink);
    t.hline(0, 15, 14, mix(kFloor, pal::ink, 0.45));
    t.hline(0, 15, 15, mix(kFloor, pal::ink, 0.2));
}

void poster(Image& t, int kind) {
    const Palette p{{'o', pal::ink},    {'r', pal::red},      {'R', pal::red_d}, {'w', pal::white},
                    {'y', pal::yellow}, {'Y', pal::yellow_d}, {'k', pal::skin},  {'K', pal::skin_s},
                    {'b', pal::blue},   {'B', pal::blue_d},   {'g', pal::grey},  {'n', pal::navy}};
    // clang-format off
    static const Rows kPosters[3] = {
        // A raised fist struck through: no unions here.
        {
            "oooooooooooo",
            "owwwwwwwwwwo",
            "owwrrrrrrwwo",
            "owrrwoowrrwo",
            "orrwoooorrro",
            "orwwoooorwro",
            "orwwoooRrwro",
            "orwwwoRrwwro",
            "orrwwrroorro",
            "owrrrrrrrrwo",
            "owwrrrrrrwwo",
            "oooooooooooo",
        },
        // The chief executive beaming down at his staff.
        {
            "oooooooooooo",
            "oyyyyyyyyyyo",
            "oyyykkkkyyyo",
            "oyykwkkkkyyo",
            "oyykkkkkkyyo",
            "oyKkokkokKyo",
            "oyykkkkkkyyo",
            "oyykorrokyyo",
            "oyyykkkkyyyo",
            "oyBBBwwBBByo",
            "oyYYYYYYYYyo",
            "oooooooooooo",
        },
        // "NO" in big letters over the small print.
        {
            "oooooooooooo",
            "obbbbbbbbbbo",
            "obwbbwbwwwbo",
            "obwwbwbwbwbo",
            "obwbwwbwbwbo",
            "obwbbwbwbwbo",
            "obwbbwbwwwbo",
            "obbbbbbbbbbo",
            "obggggggggbo",
            "obgggbggggbo",
            "obBBBBBBBBbo",
            "oooooooooooo",
        },
    };
    // clang-format on
    // A shadow behind the sheet, then the sheet itself.
    t.blend_rect(3, 2, 12, 12, with_alpha(pal::ink, 110));
    t.draw_rows(2, 1, kPosters[kind], p);
}

void shelf_tile(Image& t, int mask, int variant) {
    const bool west = mask & 1;
    const bool east = mask & 2;
    floor_tile(t);
    // The back of the rack in shadow.
    t.fill_rect(0, 0, 16, 14, mix(pal::night, pal::navy, 0.5));
    const Palette boxes{{'t', pal::tan},   {'T', pal::wood}, {'s', pal::sand}, {'o', pal::brown_d},
                        {'w', pal::white}, {'r', pal::red},  {'b', pal::sky}};
    // clang-format off
    static const Rows kUpper[3] = {
        {"..otttto.otttto",
         "..otsstT.otsstT",
         "..ottttT.ottttT",
         "..oTTTTT.oTTTTT"},
        {"otttttto..ottto",
         "otwwwttT..otttT",
         "otttttrT..osssT",
         "oTTTTTTT..oTTTT"},
        {"....otttttttto.",
         "....otsstbbttT.",
         "....ottttttttT.",
         "....oTTTTTTTTT."},
    };
    static const Rows kLower[3] = {
        {"otttttttto.ottt",
         "otttwwtttT.ottT",
         "oTTTTTTTTT.oTTT"},
        {"..otttto.otttto",
         "..otbbtT.otsstT",
         "..oTTTTT.oTTTTT"},
        {"ottto..otttttto",
         "otssT..otttrrtT",
         "oTTTT..oTTTTTTT"},
    };
    // clang-format on
    t.draw_rows(0, 1, kUpper[variant], boxes);
    t.draw_rows(0, 7, kLower[variant], boxes);
    // Orange beams under each level, blue uprights at the open ends.
    t.hline(0, 15, 5, pal::orange);
    t.hline(0, 15, 6, mix(pal::orange, pal::brown_d, 0.5));
    t.hline(0, 15, 10, pal::orange);
    t.hline(0, 15, 11, mix(pal::orange, pal::brown_d, 0.5));
    t.hline(0, 15, 12, mix(pal::night, pal::navy, 0.5));
    t.hline(0, 15, 13, pal::ink);
    t.hline(0, 15, 14, mix(kFloor, pal::ink, 0.4));
    if (!west) {
        t.vline(0, 0, 13, pal::ink);
        t.vline(1, 0, 13, pal::blue);
        t.vline(2, 0, 13, pal::blue_d);
    }
    if (!east) {
        t.vline(13, 0, 13, pal::blue);
        t.vline(14, 0, 13, pal::blue_d);
        t.vline(15, 0, 13, pal::ink);
    }
}

// One leaf of the lift doors; the frame stands on the sides without a neighbouring lift tile.
void elevator_tile(Image& t, int mask) {
    const bool west = mask & 1;
    const bool east = mask & 2;
    back_wall_tile(t);
    // Door leaves: brushed steel, lit from the top.
    for (int y = 2; y <= 13; ++y) {
        for (int x = 0; x < 16; ++x) {
            t.set(x, y, mix(pal::silver, pal::steel, (y - 2) / 14.0 + ((x % 4) == 1 ? 0.08 : 0.0)));
        }
    }
    t.hline(0, 15, 1, pal::ink);
    t.hline(0, 15, 14, pal::ink);
    t.hline(0, 15, 15, pal::grey);
    if (!west) {
        t.fill_rect(0, 1, 3, 15, pal::slate);
        t.vline(0, 1, 15, pal::ink);
        t.vline(3, 1, 14, pal::ink);
    }
    if (!east) {
        t.fill_rect(13, 1, 3, 15, pal::slate);
        t.vline(15, 1, 15, pal::ink);
        t.vline(12, 1, 14, pal::ink);
    }
    // A dark lintel over the doors, the seam between the leaves and a lit "up" arrow above it.
    t.fill_rect(west ? 0 : 3, 0, 16 - (west ? 0 : 3) - (east ? 0 : 3), 4, pal::night);
    t.hline(0, 15, 4, pal::ink);
    auto arrow = [&](int centre) {
        // Centre is the pixel column right of the seam; the arrow is four pixels wide.
        t.set(centre - 1, 1, pal::lime);
        t.set(centre, 1, pal::lime);
        t.hline(centre - 2, centre + 1, 2, pal::lime);
    };
    if (west && east) {
        t.vline(7, 5, 13, mix(pal::steel, pal::ink, 0.3));
    } else if (west) {
        t.vline(0, 5, 13, pal::ink);
        arrow(0);
    } else if (east) {
        t.vline(15, 5, 13, pal::ink);
        arrow(16);
    } else {
        t.vline(8, 5, 13, pal::ink);
        arrow(8);
    }
}

void entrance_tile(Image& t, int mask) {
    const bool west = mask & 1;
    const bool east = mask & 2;
    floor_tile(t);
    // A ribbed door mat and the yellow-and-black line of the doorway.
    t.fill_rect(0, 3, 16, 9, mix(pal::night, pal::brown_d, 0.5));
    for (int y = 4; y <= 10; y += 2) {
        t.hline(0, 15, y, mix(pal::brown, pal::night, 0.4));
    }
    for (int y = 12; y <= 15; ++y) {
        for (int x = 0; x < 16; ++x) {
            t.set(x, y, ((x + y) / 3) % 2 ? pal::yellow : pal::ink);
        }
    }
    if (!west) {
        t.fill_rect(0, 0, 2, 16, pal::slate);
        t.vline(2, 0, 15, pal::ink);
        t.vline(0, 0, 15, pal::steel);
    }
    if (!east) {
        t.fill_rect(14, 0, 2, 16, pal::slate);
        t.vline(13, 0, 15, pal::ink);
        t.vline(15, 0, 15, pal::steel);
    }
}

// ---------------------------------------------------------------------------------------------
// Characters. Heads and bodies are drawn separately; every look paints the same rows in its own
// colours. Keys: o outline, h/H hair, c/C cap, k/K skin, e eye, w eye white, m mouth, t torso
// (vest or shirt front), s/S sleeves, x stripe, b belt, p/P trousers, f shoes.

struct Look {
    Palette colours;
    int head;      // head style, see kHeads
    bool alarmed;  // the chasing manager
};

// Heads are 9 rows drawn at sprite row 3, for north, east and south.
// clang-format off
const Rows kHeads[5][3] = {
    // 0: delivery cap
    {
        {".....oooooo.....",
         "....occcccco....",
         "...occcccccco...",
         "...oCcccccccCo..",
         "...ohhhhhhhho...",
         "...ohhhhhhhho...",
         "...oHhhhhhhHo...",
         "....oHhhhhHo....",
         ".....oKKKKo....."},
        {".....oooooo.....",
         "....occcccco....",
         "...occcccvccco..",
         "...occccCCCCCCo.",
         "...ohhhkkkkko...",
         "...ohhKkkkekko..",
         "...ohhkkkkkkko..",
         "....ohkkkkmko...",
         ".....oKKKKo....."},
        {".....oooooo.....",
         "....occcccco....",
         "...occcvvccco...",
         "..oCCCCCCCCCCo..",
         "...ohkkkkkkho...",
         "...okkekkekko...",
         "...oKkkkkkkKo...",
         "....oKkmmkKo....",
         ".....oKKKKo....."},
    },
    // 1: short hair
    {
        {".....oooooo.....",
         "....ohhhhhho....",
         "...ohhhhhhhho...",
         "...ohhhhhhhho...",
         "...ohhhhhhhho...",
         "...ohhhhhhhho...",
         "...oHhhhhhhHo...",
         "....oHhhhhHo....",
         ".....oKKKKo....."},
        {".....ooooo......",
         "....ohhhhhoo....",
         "...ohhhhhhhho...",
         "...ohhhhhhkko...",
         "...ohhhkkkkkko..",
         "...ohhKkkkekko..",
         "...ohhkkkkkkko..",
         "....ohkkkkmko...",
         ".....oKKKKo....."},
        {".....oooooo.....",
         "....ohhhhhho....",
         "...ohhhhhhhho...",
         "...ohhhhhhhho...",
         "...ohkkkkkkho...",
         "...okkekkekko...",
         "...oKkkkkkkKo...",
         "....oKkmmkKo....",
         ".....oKKKKo....."},
    },
    // 2: long hair tied back
    {
        {".....oooooo.....",
         "....ohhhhhho....",
         "...ohhhhhhhho...",
         "...ohhhHHhhho...",
         "...ohhhHHhhho...",
         "...ohhhhhhhho...",
         "...oHhhhhhhHo...",
         "....ohhhhhho....",
         ".....ohhhho....."},
        {".....ooooo......",
         "....ohhhhhoo....",
         "...ohhhhhhhho...",
         "..oHhhhhhhkko...",
         "..oHhhhkkkkkko..",
         "..oHhhKkkkekko..",
         "...ohhkkkkkkko..",
         "....ohkkkkmko...",
         ".....oKKKKo....."},
        {".....oooooo.....",
         "....ohhhhhho....",
         "...ohhhhhhhho...",
         "...ohhhhhhhho...",
         "...ohkkkkkkho...",
         "...ohkekkekho...",
         "...ohkkkkkkho...",
         "...ohKkmmkKho...",
         "...ohoKKKKoho..."},
    },
    // 3: manager, calm: slicked side parting and a moustache
    {
        {".....oooooo.....",
         "....ohhhhhho....",
         "...ohhhhhhhho...",
         "...ohhhhhhhho...",
         "...ohhhhhhhho...",
         "...okhhhhhhko...",
         "...oKkkkkkkKo...",
         "....oKkkkkKo....",
         ".....oKKKKo....."},
        {".....ooooo......",
         "....ohhhhhoo....",
         "...ohhhhhhhho...",
         "...ohhhhhkkko...",
         "...ohhkkkkkkko..",
         "...ohhKkkkekko..",
         "...ohkkkkkkkko..",
         "....okkkkhhko...",
         ".....oKKKKo....."},
        {".....oooooo.....",
         "....ohhhhhho....",
         "...ohhhhhhhho...",
         "...okhhhhhhho...",
         "...okkkkkkkko...",
         "...okkekkekko...",
         "...oKkkkkkkKo...",
         "....okhhhhko....",
         ".....oKKKKo....."},
    },
    // 4: manager, alarmed: eyes wide, brows up, mouth open
    {
        {".....oooooo.....",
         "....ohhhhhho....",
         "...ohhhhhhhho...",
         "...ohhhhhhhho...",
         "...ohhhhhhhho...",
         "...okhhhhhhko...",
         "...oKkkkkkkKo...",
         "....oKkkkkKo....",
         ".....oKKKKo....."},
        {".....ooooo......",
         "....ohhhhhoo....",
         "...ohhhhhhhho...",
         "...ohhhhheeko...",
         "...ohhkkkkwwko..",
         "...ohhKkkkwebo..",
         "...ohkkkkkkkko..",
         "....okkkkhmmo...",
         ".....oKKKKmo...."},
        {".....oooooo.....",
         "....ohhhhhho....",
         "...ohhhhhhhho...",
         "...oeehhhheeo...",
         "...owwkkkkwwo...",
         "...oweokkoewo...",
         "...oKkkkkkkKo...",
         "....okhmmhko....",
         ".....oKmmKo....."},
    },
};
// clang-format on

// Bodies: 12 rows drawn at sprite row 12. [facing: 0 south/north, 1 east][pose]
// Poses: 0 standing, 1 stepping (front and back views mirror it for the other leg), 2 the side
// view's other step. Stepping front views sink a pixel: the hips drop as the legs part.
// clang-format off
const Rows kBodies[2][3] = {
    {
        {"....ossttsso....",
         "...osstxxtsso...",
         "..osSttttttSso..",
         "..osSttttttSso..",
         "..osStxxxxtSso..",
         "..okoTttttToko..",
         "..okobbbbbboko..",
         "....oppppppo....",
         "....oppPoppo....",
         "....oppo.ppo....",
         "....offo.ffo....",
         "....offo.ffo...."},
        {"................",
         "....ossttsso....",
         "...osstxxtsso...",
         "..osSttttttSso..",
         "..osSttttttSso..",
         "..okStxxxxtSso..",
         "...ooTttttToso..",
         "....obbbbbboko..",
         "....oppPoppoo...",
         "....oppooffo....",
         "....offoooo.....",
         "....offo........"},
        {},
    },
    {
        {".....ossso......",
         "....ostttso.....",
         "....osttttto....",
         "....osSttxto....",
         "....osSttxto....",
         "....okStttto....",
         ".....obbbbbo....",
         ".....oppppo.....",
         ".....oppppo.....",
         ".....opPppo.....",
         ".....offfffo....",
         ".....offfffo...."},
        {".....ossso......",
         "....ostttso.....",
         "...ossttttto....",
         "...osStttxto....",
         "...oksttttkSo...",
         "....oStttkKo....",
         ".....obbbbbo....",
         "....opppppppo...",
         "...opppoopppo...",
         "..oPPpo..oppo...",
         "..offo....offfo.",
         "..ooo.....offfo."},
        {".....ossso......",
         "....ostttso.....",
         "....osttttto....",
         "....oSsttxto....",
         "...oSsttttkso...",
         "...oKkttttoko...",
         ".....obbbbbo....",
         "....opppppppo...",
         "...oppppoPPPo...",
         "..opppo..oPPo...",
         "..offfo...offo..",
         "..offfo...ooo..."},
    },
};
// clang-format on

Image character_frame(const Look& look, int facing, int frame) {
    Image img(16, 24);
    // A soft shadow on the floor under the feet.
    img.fill_ellipse(8, 22.5, 5.5, 1.6, with_alpha(pal::ink, 80));
    const bool side = facing == 1 || facing == 3;
    const bool mirror = facing == 3;
    Palette colours = look.colours;
    if (facing == 0) {
        // From behind there is no vest stripe or front detail.
        colours.set('x', colours.get('t'));
    }
    // Frames: 0 standing, 1 step, 2 passing (body a pixel up, legs straight), 3 the other step.
    int head_y = 3;
    const Rows& stand = kBodies[side ? 1 : 0][0];
    if (frame == 0) {
        img.draw_rows(0, 12, stand, colours, mirror);
    } else if (frame == 2) {
        img.draw_rows(0, 11, stand, colours, mirror);
        img.draw_rows(0, 21, Rows(stand.end() - 3, stand.end()), colours, mirror);
        head_y = 2;
    } else if (side) {
        img.draw_rows(0, 12, kBodies[1][frame == 1 ? 1 : 2], colours, mirror);
    } else {
        img.draw_rows(0, 12, kBodies[0][1], colours, frame == 3);
        head_y = 4;
    }
    const int head_style = look.alarmed ? 4 : look.head;
    const int head_dir = facing == 0 ? 0 : (side ? 1 : 2);
    img.draw_rows(0, head_y, kHeads[head_style][head_dir], colours, mirror);
    if (look.alarmed) {
        // A red exclamation mark over the shoulder and a bead of sweat.
        const int ex = mirror ? 1 : 13;
        img.fill_rect(ex - 1, 0, 3, 7, pal::ink);
        img.fill_rect(ex - 1, 7, 3, 3, pal::ink);
        img.vline(ex, 1, 5, pal::red);
        img.set(ex, 8, pal::red);
        if (!side) {
            img.set(facing == 0 ? 12 : 3, head_y + 4, pal::sky);
        }
    }
    return img;
}

Palette character_colours(Colour hair, Colour hair_shade, Colour skin, Colour skin_shade,
                          Colour torso, Colour torso_shade, Colour sleeve, Colour sleeve_shade,
                          Colour stripe, Colour trousers, Colour trousers_shade, Colour shoes) {
    return Palette{{'o', pal::ink},   {'h', hair},         {'H', hair_shade}, {'k', skin},
                   {'K', skin_shade}, {'e', pal::ink},     {'w', pal::white}, {'m', pal::red_d},
                   {'t', torso},      {'T', torso_shade},  {'s', sleeve},     {'S', sleeve_shade},
                   {'x', stripe},     {'b', pal::brown_d}, {'p', trousers},   {'P', trousers_shade},
                   {'f', shoes},      {'c', pal::red},     {'C', pal::red_d}, {'v', pal::white}};
}

}  // namespace

Image maze_tiles() {
    Image sheet(128, 64);
    for (int n = 0; n < 32; ++n) {
        Image t(16, 16);
        if (n <= 3) {
            elevator_tile(t, n);
        } else if (n == 4) {
            floor_tile(t);
        } else if (n <= 7) {
            entrance_tile(t, n - 4);
        } else if (n == 8) {
            back_wall_tile(t);
        } else if (n <= 11) {
            back_wall_tile(t);
            poster(t, n - 9);
        } else if (n <= 15) {
            shelf_tile(t, n - 12, (n - 12) % 3);
        } else {
            wall_tile(t, n - 16);
        }
        sheet.copy(t, (n % 8) * 16, (n / 8) * 16);
    }
    return sheet;
}

Image maze_chars() {
    const Look looks[5] = {
        // The organiser: a delivery driver in a red cap and teal polo.
        {character_colours(pal::brown, pal::brown_d, pal::skin, pal::skin_s, pal::teal, pal::teal_d,
                           pal::teal, pal::teal_d, pal::cream, pal::navy, pal::night, pal::brown_d),
         0, false},
        // A worker in an orange safety vest.
        {character_colours(pal::ink, pal::night, pal::skin_d, pal::skin_dd, pal::orange, 0xa84a1cff,
                           pal::blue, pal::blue_d, pal::silver, pal::steel, pal::slate, pal::ink),
         1, false},
        // A worker in a green safety vest.
        {character_colours(pal::orange, 0xa84a1cff, pal::skin, pal::skin_s, pal::lime, pal::green,
                           pal::purple, 0x4a2a62ff, pal::silver, pal::blue_d, pal::navy,
                           pal::brown),
         2, false},
        // Managers in yellow jumpsuits, chasing and wandering.
        {character_colours(pal::ink, pal::night, pal::skin, pal::skin_s, pal::yellow, pal::yellow_d,
                           pal::yellow, pal::yellow_d, pal::yellow_d, pal::yellow, pal::yellow_d,
                           pal::ink),
         3, true},
        {character_colours(pal::ink, pal::night, pal::skin, pal::skin_s, pal::yellow, pal::yellow_d,
                           pal::yellow, pal::yellow_d, pal::yellow_d, pal::yellow, pal::yellow_d,
                           pal::ink),
         3, false},
    };
    Image sheet(256, 120);
    for (int row = 0; row < 5; ++row) {
        for (int facing = 0; facing < 4; ++facing) {
            for (int frame = 0; frame < 4; ++frame) {
                const int n = facing * 4 + frame;
                sheet.copy(character_frame(looks[row], facing, frame), n * 16, row * 24);
            }
        }
    }
    return sheet;
}

}  // namespace art
