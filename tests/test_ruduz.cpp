// The boss's face and the negotiation gauge.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/graphics.h"
#include "game/bar.h"
#include "game/ruduz.h"
#include "tests/support.h"

using namespace testing_support;

namespace {

// Fixture colours, 0xRRGGBBAA; every part of the face has its own.
constexpr std::uint32_t kFace = 0x4080C0FF;
constexpr std::uint32_t kShine = 0xF0F0A0FF;
constexpr std::uint32_t kEyes = 0x20E020FF;
constexpr std::uint32_t kBrows[2] = {0x802000FF, 0xE04000FF};
constexpr std::uint32_t kMouths[3] = {0x600060FF, 0xA000A0FF, 0xF000F0FF};
constexpr std::uint32_t kBlack = 0x000000FF;

// Nine cells of 2 x 8, each its own colour.
constexpr std::uint32_t kBarCells[9] = {0x100000FF, 0x200000FF, 0x300000FF, 0x001000FF, 0x002000FF,
                                        0x003000FF, 0x000010FF, 0x000020FF, 0x000030FF};

// A face with a see-through hole over both eyes, except over the right part of the second eye.
bool face_hole(int x, int y) {
    return x >= 24 && x < 100 && y >= 92 && y < 104;
}

void write_face_fixtures(const TempContent& content) {
    write_png(content.path("ruduz-face.png"), 160, 192,
              [](int x, int y) { return face_hole(x, y) ? 0u : kFace; });
    write_png(content.path("ruduz-shine.png"), 51, 29, [](int, int) { return kShine; });
    write_png(content.path("ruduz-eyes.png"), 32, 16, [](int, int) { return kEyes; });
    write_png(content.path("ruduz-eyebrows.png"), 96, 38,
              [](int, int y) { return kBrows[y / 19]; });
    write_png(content.path("ruduz-mouth.png"), 67, 90, [](int, int y) { return kMouths[y / 30]; });
}

void write_bar_fixture(const TempContent& content) {
    write_png(content.path("bars.png"), 18, 8, [](int x, int) { return kBarCells[x / 2]; });
}

std::vector<std::uint32_t> draw_boss(Graphics& graphics, const Ruduz& boss) {
    graphics.clear();
    boss.draw(graphics);
    return read_pixels(graphics);
}

}  // namespace

TEST(Ruduz, StartsAtTheTopLeftWithTheFirstAttack3500MsAway) {
    const Ruduz boss;
    EXPECT_EQ(boss.x, 0);
    EXPECT_EQ(boss.y, 0);
    EXPECT_EQ(boss.time, 0);
    EXPECT_EQ(boss.wave_timer, 3500);
    EXPECT_EQ(boss.hurt_timer, 0);
    EXPECT_FALSE(boss.laughing);
}

TEST(Ruduz, FollowsTheFigureEight) {
    // Points of the lemniscate of half-width 128 about (176, 50), worked out by hand for the
    // parameter t in seconds.
    struct Case {
        unsigned int ms;
        double x, y;
    };
    const Case cases[] = {
        {0, 304.0, 50.0},
        {1000, 216.4892988856555, 84.0705702074938},
        {1571, 175.98696491469315, 49.98696491496351},  // about pi / 2: the crossing
        {2500, 100.49659078394482, 4.813312799309024},  // near the top of the left loop
        {3142, 48.000031858764174, 50.05214032608695},  // about pi: the far left end
        {5000, 194.9153859021885, 31.86157729377055},
        {6283, 303.99999340696013, 49.976280682370465},  // about 2 pi: back at the start
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ms);
        Ruduz boss;
        boss.update(c.ms);
        EXPECT_NEAR(boss.x, c.x, 1e-9);
        EXPECT_NEAR(boss.y, c.y, 1e-9);
    }
}

TEST(Ruduz, EveryPositionLiesOnTheLemniscateWithinItsBounds) {
    // (X^2 + Y^2)^2 = a^2 (X^2 - Y^2) relative to the centre, for many frames in a row.
    Ruduz boss;
    const double a = 128;
    for (int frame = 0; frame < 800; ++frame) {
        boss.update(17);
        const double X = boss.x - 176;
        const double Y = boss.y - 50;
        const double left = (X * X + Y * Y) * (X * X + Y * Y);
        const double right = a * a * (X * X - Y * Y);
        ASSERT_NEAR(left, right, 1e-4) << "frame " << frame;
        ASSERT_GE(boss.x, 48 - 1e-9);
        ASSERT_LE(boss.x, 304 + 1e-9);
        ASSERT_GE(boss.y, 50 - 128 / (2 * std::sqrt(2.0)) - 1e-9);
        ASSERT_LE(boss.y, 50 + 128 / (2 * std::sqrt(2.0)) + 1e-9);
    }
    EXPECT_EQ(boss.time, 800 * 17);
}

TEST(Ruduz, ThePathDependsOnlyOnTheTotalTime) {
    Ruduz stepped;
    for (int i = 0; i < 100; ++i) {
        stepped.update(13);
    }
    Ruduz jumped;
    jumped.update(1300);
    EXPECT_DOUBLE_EQ(stepped.x, jumped.x);
    EXPECT_DOUBLE_EQ(stepped.y, jumped.y);
}

// What is asked of the path at a time is where the face goes, and a bottle hurts the face
// between its offsets (32, 16) and (112, 80).
TEST(Ruduz, PathAtIsWhereUpdatePutsTheFaceAndTheBottleTargetFollows) {
    Ruduz boss;
    for (int i = 0; i < 500; ++i) {
        boss.update(16);
        const Ruduz::Point at = Ruduz::path_at(boss.time);
        ASSERT_EQ(at.x, boss.x) << "time " << boss.time;
        ASSERT_EQ(at.y, boss.y) << "time " << boss.time;
    }
    const Rect target = Ruduz::bottle_target(Ruduz::Point{100.5, 20});
    EXPECT_EQ(target.left, 132.5);
    EXPECT_EQ(target.top, 36);
    EXPECT_EQ(target.right, 212.5);
    EXPECT_EQ(target.bottom, 100);
}

TEST(Ruduz, AttackCountdownStandsStillWhileHurt) {
    Ruduz boss;
    boss.update(100);
    EXPECT_EQ(boss.wave_timer, 3400);

    boss.hurt_timer = 2500;
    boss.update(1000);
    EXPECT_EQ(boss.wave_timer, 3400);
    EXPECT_EQ(boss.hurt_timer, 1500);
    const double x_while_hurt = boss.x;
    EXPECT_NE(x_while_hurt, Ruduz().x);  // the face keeps moving

    boss.update(1500);  // the hurt time runs out exactly
    EXPECT_EQ(boss.wave_timer, 3400);
    EXPECT_EQ(boss.hurt_timer, 0);

    boss.update(100);
    EXPECT_EQ(boss.wave_timer, 3300);
    EXPECT_EQ(boss.hurt_timer, 0);
    EXPECT_EQ(boss.time, 2700);
}

TEST(Ruduz, ALongFrameEndsTheHurtTimeWithoutTouchingTheCountdown) {
    Ruduz boss;
    boss.hurt_timer = 10;
    boss.update(50);
    EXPECT_EQ(boss.hurt_timer, -40);
    EXPECT_EQ(boss.wave_timer, 3500);
    boss.update(50);
    EXPECT_EQ(boss.wave_timer, 3450);
    EXPECT_EQ(boss.hurt_timer, -40);
}

TEST(RuduzDraw, FaceIsAssembledFromItsParts) {
    SdlSession session;
    TempContent content;
    write_face_fixtures(content);
    auto graphics = make_graphics(320, 256);
    const Ruduz boss;  // at (0, 0) before the first update
    const auto pixels = draw_boss(*graphics, boss);
    auto at = [&](int x, int y) { return pixel(pixels, 320, x, y); };

    EXPECT_EQ(at(0, 0), kFace);
    EXPECT_EQ(at(159, 191), kFace);
    EXPECT_EQ(at(160, 100), kBlack);  // the face is 160 wide
    EXPECT_EQ(at(28, 12), kShine);
    EXPECT_EQ(at(78, 40), kShine);
    EXPECT_EQ(at(79, 12), kFace);
    // The eyes show through the hole in the face...
    EXPECT_EQ(at(30, 100), kEyes);  // first eye at (24, 88)
    EXPECT_EQ(at(24, 103), kEyes);
    EXPECT_EQ(at(90, 95), kEyes);  // second eye at (79, 84)
    EXPECT_EQ(at(24, 92 + 12), kFace);
    // ...and the face is painted over them where it has no hole.
    EXPECT_EQ(at(105, 95), kFace);
    // Eyebrows at (23, 73), 96 x 19; mouth at (43, 139), 67 x 30.
    EXPECT_EQ(at(23, 73), kBrows[0]);
    EXPECT_EQ(at(118, 91), kBrows[0]);
    EXPECT_EQ(at(119, 91), kFace);
    EXPECT_EQ(at(43, 139), kMouths[1]);
    EXPECT_EQ(at(109, 168), kMouths[1]);
    EXPECT_EQ(at(43, 169), kFace);
}

TEST(RuduzDraw, PartsArePlacedByTruncatingAfterTheOffset) {
    SdlSession session;
    TempContent content;
    write_face_fixtures(content);
    auto graphics = make_graphics(320, 256);
    Ruduz boss;
    boss.x = -0.5;
    boss.y = 20.75;
    const auto pixels = draw_boss(*graphics, boss);
    auto at = [&](int x, int y) { return pixel(pixels, 320, x, y); };
    // The face at (trunc(-0.5), trunc(20.75)) = (0, 20): towards zero, not down.
    EXPECT_EQ(at(0, 19), kBlack);
    EXPECT_EQ(at(0, 20), kFace);
    EXPECT_EQ(at(159, 20), kFace);
    // The shine at (trunc(27.5), trunc(32.75)) = (27, 32), not trunc(x) + 28 = 28.
    EXPECT_EQ(at(27, 32), kShine);
    EXPECT_EQ(at(26, 32), kFace);
    // The eyebrows at (trunc(22.5), trunc(93.75)) = (22, 93), 96 x 19.
    EXPECT_EQ(at(22, 100), kBrows[0]);
    EXPECT_EQ(at(21, 100), kFace);
    EXPECT_EQ(at(117, 111), kBrows[0]);
    EXPECT_EQ(at(118, 111), kFace);
    EXPECT_EQ(at(60, 92), kFace);
    // The mouth at (trunc(42.5), trunc(159.75)) = (42, 159).
    EXPECT_EQ(at(42, 159), kMouths[1]);
    EXPECT_EQ(at(41, 159), kFace);
    EXPECT_EQ(at(60, 158), kFace);
    // The first eye shows through the hole, below the eyebrows.
    EXPECT_EQ(at(30, 115), kEyes);
}

TEST(RuduzDraw, EyebrowsFollowTheHurtTimeAndTheMouthTheAttackState) {
    SdlSession session;
    TempContent content;
    write_face_fixtures(content);
    auto graphics = make_graphics(320, 256);
    struct Case {
        int hurt_timer;
        int wave_timer;
        bool laughing;
        int brow;
        int mouth;
    };
    const Case cases[] = {
        {0, 3500, false, 0, 1},  {1, 3500, false, 1, 1},  {2500, 500, false, 1, 1},
        {-20, 500, false, 0, 1}, {0, 499, false, 0, 0},   {0, 0, false, 0, 0},
        {0, -16, false, 0, 0},   {0, 3500, true, 0, 2},   {0, 100, true, 0, 2},
        {2500, 100, true, 1, 2}, {100, 100, false, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "hurt " << c.hurt_timer << " wave " << c.wave_timer
                                          << " laughing " << c.laughing);
        Ruduz boss;
        boss.hurt_timer = c.hurt_timer;
        boss.wave_timer = c.wave_timer;
        boss.laughing = c.laughing;
        const auto pixels = draw_boss(*graphics, boss);
        EXPECT_EQ(pixel(pixels, 320, 60, 80), kBrows[c.brow]);
        EXPECT_EQ(pixel(pixels, 320, 70, 150), kMouths[c.mouth]);
    }
}

TEST(RuduzDraw, AHitJustBeforeAnAttackHoldsTheClosedMouth) {
    SdlSession session;
    TempContent content;
    write_face_fixtures(content);
    auto graphics = make_graphics(512, 320);
    Ruduz boss;
    boss.update(3100);  // 400 ms before the attack
    boss.hurt_timer = 2500;
    for (int frame = 0; frame < 150; ++frame) {  // 2400 ms
        boss.update(16);
    }
    EXPECT_EQ(boss.wave_timer, 400);
    EXPECT_EQ(boss.hurt_timer, 100);
    const auto pixels = draw_boss(*graphics, boss);
    const int mx = static_cast<int>(boss.x + 43) + 30;
    const int my = static_cast<int>(boss.y + 139) + 15;
    EXPECT_EQ(pixel(pixels, 512, mx, my), kMouths[0]);
    const int bx = static_cast<int>(boss.x + 23) + 40;
    const int by = static_cast<int>(boss.y + 73) + 8;
    EXPECT_EQ(pixel(pixels, 512, bx, by), kBrows[1]);
}

namespace {

// The cell drawn at each 2-pixel column of a bar, read back from its colours.
std::vector<int> bar_cells(Graphics& graphics, const Bar& bar, int x, int y, double value) {
    graphics.clear();
    bar.draw(graphics, x, y, value);
    const auto pixels = read_pixels(graphics);
    std::vector<int> cells;
    for (int px = x; px < x + static_cast<int>(bar.width); px += 2) {
        const std::uint32_t left = pixel(pixels, graphics.width(), px, y + 4);
        const std::uint32_t right = pixel(pixels, graphics.width(), px + 1, y + 7);
        int found = -1;
        for (int n = 0; n < 9; ++n) {
            if (left == kBarCells[n] && right == kBarCells[n]) {
                found = n;
            }
        }
        cells.push_back(found);
    }
    return cells;
}

// The expected cells of a 512-pixel bar whose fill is filled pixels, written out by region.
std::vector<int> full_width_expectation(int filled) {
    std::vector<int> cells(256);
    cells[0] = filled == 0 ? 0 : filled == 1 ? 1 : 2;
    for (int n = 1; n < 255; ++n) {
        const int i = 2 * n;
        cells[n] = i < filled ? 3 : i == filled ? 4 : 5;
    }
    cells[255] = filled == 512 ? 8 : filled == 511 ? 7 : 6;
    return cells;
}

}  // namespace

TEST(BarDraw, BossGaugeCellsForEmptyHalfAndFull) {
    SdlSession session;
    TempContent content;
    write_bar_fixture(content);
    auto graphics = make_graphics(512, 16);
    const Bar bar(1000, 512);
    struct Case {
        double value;
        int filled;
    };
    const Case cases[] = {{0, 0},   {500, 256}, {1000, 512}, {999.9, 511},
                          {1.9, 0}, {2.0, 1},   {4.0, 2},    {1500, 513}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(bar_cells(*graphics, bar, 0, 4, c.value), full_width_expectation(c.filled));
    }
    // The three named pictures, spelled out.
    const auto empty = bar_cells(*graphics, bar, 0, 4, 0);
    EXPECT_EQ(empty.front(), 0);
    EXPECT_EQ(empty[1], 5);
    EXPECT_EQ(empty.back(), 6);
    const auto half = bar_cells(*graphics, bar, 0, 4, 500);
    EXPECT_EQ(half[127], 3);
    EXPECT_EQ(half[128], 4);  // the cell at x = 256
    EXPECT_EQ(half[129], 5);
    const auto full = bar_cells(*graphics, bar, 0, 4, 1000);
    EXPECT_EQ(full.front(), 2);
    EXPECT_EQ(full[254], 3);
    EXPECT_EQ(full.back(), 8);
}

TEST(BarDraw, SmallBarEndsAndRoundingDown) {
    SdlSession session;
    TempContent content;
    write_bar_fixture(content);
    auto graphics = make_graphics(32, 16);
    const Bar bar(20, 10);  // filled = floor(value / 2)
    struct Case {
        double value;
        std::vector<int> cells;
    };
    const std::vector<Case> cases = {
        {0, {0, 5, 5, 5, 6}},     {2, {1, 5, 5, 5, 6}},    {3.9, {1, 5, 5, 5, 6}},
        {4, {2, 4, 5, 5, 6}},     {8, {2, 3, 4, 5, 6}},    {12, {2, 3, 3, 4, 6}},
        {16, {2, 3, 3, 3, 6}},    {18, {2, 3, 3, 3, 7}},   {20, {2, 3, 3, 3, 8}},
        {22, {2, 3, 3, 3, 6}},    {-0.1, {2, 5, 5, 5, 6}}, {-40, {2, 5, 5, 5, 6}},
        {1e300, {2, 3, 3, 3, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(bar_cells(*graphics, bar, 6, 3, c.value), c.cells);
    }
}

TEST(BarDraw, DrawsNothingOutsideItsCells) {
    SdlSession session;
    TempContent content;
    write_bar_fixture(content);
    auto graphics = make_graphics(32, 16);
    const Bar bar(20, 10);
    graphics->clear();
    bar.draw(*graphics, 6, 3, 10);
    const auto pixels = read_pixels(*graphics);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 32; ++x) {
            const bool inside = x >= 6 && x < 16 && y >= 3 && y < 11;
            if (!inside) {
                ASSERT_EQ(pixel(pixels, 32, x, y), kBlack) << x << "," << y;
            }
        }
    }
}
