/*
 * Checks where text, boxes, sprites, backdrops and rectangles land on screen, pixel by pixel. The
 * fixture writes small sheets in which every cell has its own solid colour, so one pixel read back
 * tells which cell was drawn there, and black tells that nothing was. Tests draw first and then
 * take a copy of the frame; anything drawn after that copy is not in it. Cell regions and
 * rectangle overlap are plain arithmetic and are tested without the fixture.
 */
#include <gtest/gtest.h>

#include "engine/backdrop.h"
#include "engine/box.h"
#include "engine/rect.h"
#include "engine/sprite.h"
#include "engine/spritemap.h"
#include "engine/text.h"
#include "tests/support.h"

using namespace testing_support;

namespace {

// A distinct opaque colour for each cell number of a fixture sheet.
std::uint32_t cell_colour(int n) {
    return (static_cast<std::uint32_t>(20 + n * 2) << 24) |
           (static_cast<std::uint32_t>(250 - n * 2) << 16) | (0x40u << 8) | 0xFFu;
}

constexpr std::uint32_t kBlack = 0x000000FF;
constexpr int kW = 128;
constexpr int kH = 64;

class DrawingTest : public ::testing::Test {
protected:
    // Members are built in this order and destroyed in reverse, so the graphics are created after
    // the SDL session starts and are gone before it ends.
    SdlSession sdl;
    TempContent content;
    std::unique_ptr<Graphics> g = make_graphics(kW, kH);

    void SetUp() override {
        // A glyph sheet of 16 x 6 cells of 8 x 16, every cell one solid colour.
        write_png(content.path("font.png"), 128, 96,
                  [](int x, int y) { return cell_colour(x / 8 + 16 * (y / 16)); });
        // A 3 x 3 frame sheet of 2 x 2 cells.
        write_png(content.path("frame.png"), 6, 6,
                  [](int x, int y) { return cell_colour(x / 2 + 3 * (y / 2)); });
        g->clear();
    }
    std::vector<std::uint32_t> frame() { return read_pixels(*g); }
};

// Valid for codes 32 to 127 only: 'a' is 97, giving row 65 / 16 = 4 and column 97 % 16 = 1, so
// cell 65. Tests expect cell 0 directly for other bytes.
int glyph_cell(char c) {
    return (c - 32) / 16 * 16 + c % 16;
}

}  // namespace

TEST_F(DrawingTest, TextAlignmentPlacesTheFirstGlyph) {
    struct Case {
        Text::Alignment alignment;
        int first_x;
    };
    const Text text("font.png", 8, 16);
    // "AB" is 16 pixels wide, so centring moves the start back by 8 to 92 and right alignment by
    // 16 to 84.
    for (const Case& c : {Case{Text::Alignment::Left, 100}, Case{Text::Alignment::Center, 92},
                          Case{Text::Alignment::Right, 84}}) {
        SCOPED_TRACE(static_cast<int>(c.alignment));
        g->clear();
        text.draw(*g, "AB", 100, 10, c.alignment);
        const auto p = frame();
        EXPECT_EQ(pixel(p, kW, c.first_x, 10), cell_colour(glyph_cell('A')));
        EXPECT_EQ(pixel(p, kW, c.first_x + 7, 25), cell_colour(glyph_cell('A')));
        EXPECT_EQ(pixel(p, kW, c.first_x + 8, 10), cell_colour(glyph_cell('B')));
        EXPECT_EQ(pixel(p, kW, c.first_x - 1, 10), kBlack);
    }
    // The letter A lies in the cell at (8, 32) of the sheet.
    EXPECT_EQ(glyph_cell('A'), 33);
}

TEST_F(DrawingTest, CenterHalvesAnOddGlyphWidthFirst) {
    write_png(content.path("narrow.png"), 16 * 7, 6 * 4,
              [](int x, int y) { return cell_colour(x / 7 + 16 * (y / 4)); });
    const Text text("narrow.png", 7, 4);
    // Half of 7 is 3 in integers, and two glyphs shift the start by 6, to 44. Halving the whole
    // width of 14 would give 43, which must stay black.
    text.draw(*g, "AB", 50, 0, Text::Alignment::Center);
    const auto p = frame();
    EXPECT_EQ(pixel(p, kW, 44, 0), cell_colour(glyph_cell('A')));
    EXPECT_EQ(pixel(p, kW, 43, 0), kBlack);
}

TEST_F(DrawingTest, LeftTextBreaksLinesAndDrawsTheNewlineAsABlank) {
    const Text text("font.png", 8, 16);
    // The newline takes a cell of its own at x 26 before the pen returns to x 10, one glyph height
    // lower at y 36.
    text.draw(*g, "ab\ncd", 10, 20, Text::Alignment::Left);
    const auto p = frame();
    EXPECT_EQ(pixel(p, kW, 10, 20), cell_colour(glyph_cell('a')));
    EXPECT_EQ(pixel(p, kW, 18, 20), cell_colour(glyph_cell('b')));
    EXPECT_EQ(pixel(p, kW, 26, 20), cell_colour(0));
    EXPECT_EQ(pixel(p, kW, 10, 36), cell_colour(glyph_cell('c')));
    EXPECT_EQ(pixel(p, kW, 18, 36), cell_colour(glyph_cell('d')));
    EXPECT_EQ(pixel(p, kW, 26, 36), kBlack);
}

TEST_F(DrawingTest, CenteredAndRightTextStayOnOneRow) {
    const Text text("font.png", 8, 16);
    // The newline counts as a third glyph in the width of 24: right alignment starts at 120 - 24 =
    // 96, centring at 60 - 12 = 48.
    text.draw(*g, "a\nb", 120, 0, Text::Alignment::Right);
    text.draw(*g, "a\nb", 60, 30, Text::Alignment::Center);
    const auto p = frame();
    EXPECT_EQ(pixel(p, kW, 96, 0), cell_colour(glyph_cell('a')));
    EXPECT_EQ(pixel(p, kW, 104, 0), cell_colour(0));
    EXPECT_EQ(pixel(p, kW, 112, 0), cell_colour(glyph_cell('b')));
    EXPECT_EQ(pixel(p, kW, 48, 30), cell_colour(glyph_cell('a')));
    EXPECT_EQ(pixel(p, kW, 64, 30), cell_colour(glyph_cell('b')));
    EXPECT_EQ(pixel(p, kW, 48, 46), kBlack);
}

TEST_F(DrawingTest, BytesOutsideThePrintableRangeAreBlankCells) {
    const Text text("font.png", 8, 16);
    // The b is a separate literal because a hex escape takes in every hex digit after it, and b is
    // one.
    text.draw(*g, std::string("a\t\xC3\x7F") + "b", 0, 0);
    const auto p = frame();
    for (int x : {8, 16, 24}) {
        EXPECT_EQ(pixel(p, kW, x, 0), cell_colour(0)) << x;
    }
    EXPECT_EQ(pixel(p, kW, 32, 0), cell_colour(glyph_cell('b')));
}

TEST_F(DrawingTest, EmptyTextDrawsNothing) {
    const Text text("font.png", 8, 16);
    text.draw(*g, "", 10, 10, Text::Alignment::Center);
    for (std::uint32_t value : frame()) {
        // ASSERT stops at the first wrong pixel instead of reporting up to 8192 of them.
        ASSERT_EQ(value, kBlack);
    }
}

TEST_F(DrawingTest, BoxDrawsCornersEdgesAndCentre) {
    const Box box("frame.png", 2, 2);
    // The box covers x 4 to 13 and y 4 to 11. Its corners keep their 2 by 2 size, leaving x 6 to
    // 11 and y 6 to 9 for the edges and centre to fill.
    box.draw(*g, 4, 4, 10, 8);
    const auto p = frame();
    struct Case {
        int x, y, cell;
    };
    const Case cases[] = {
        {4, 4, 0},  {5, 5, 0},  {12, 4, 2}, {13, 5, 2},  {4, 10, 6}, {12, 10, 8},
        {6, 4, 1},  {11, 5, 1}, {6, 10, 7}, {11, 11, 7}, {4, 6, 3},  {5, 9, 3},
        {12, 6, 5}, {13, 9, 5}, {6, 6, 4},  {11, 9, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        EXPECT_EQ(pixel(p, kW, c.x, c.y), cell_colour(c.cell));
    }
    EXPECT_EQ(pixel(p, kW, 14, 12), kBlack);
    EXPECT_EQ(pixel(p, kW, 3, 3), kBlack);
}

TEST_F(DrawingTest, BoxOfTwiceTheCellSizeIsOnlyCorners) {
    const Box box("frame.png", 2, 2);
    box.draw(*g, 0, 0, 4, 4);
    const auto p = frame();
    EXPECT_EQ(pixel(p, kW, 1, 1), cell_colour(0));
    EXPECT_EQ(pixel(p, kW, 2, 1), cell_colour(2));
    EXPECT_EQ(pixel(p, kW, 1, 2), cell_colour(6));
    EXPECT_EQ(pixel(p, kW, 2, 2), cell_colour(8));
}

TEST(SpriteMapCells, CellRegionsFollowTheGrid) {
    struct Case {
        int columns, width, height, n;
        Graphics::Rect expected;
    };
    // Cells count along each row first: with 8 columns, cell 31 is column 7 of row 3, so it starts
    // at 7 * 16 = 112 and 3 * 16 = 48.
    const Case cases[] = {
        {1, 16, 24, 3, {0, 72, 16, 24}},
        {3, 32, 64, 4, {32, 64, 32, 64}},
        {8, 16, 16, 31, {112, 48, 16, 16}},
        {16, 16, 24, 16, {0, 24, 16, 24}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        const SpriteMap map("x.png", c.columns, c.width, c.height);
        const Graphics::Rect r = map.cell(c.n);
        EXPECT_EQ(r.x, c.expected.x);
        EXPECT_EQ(r.y, c.expected.y);
        EXPECT_EQ(r.w, c.expected.w);
        EXPECT_EQ(r.h, c.expected.h);
    }
}

TEST_F(DrawingTest, SpriteMapAndSpriteDrawAtNaturalSize) {
    const SpriteMap map("frame.png", 3, 2, 2);
    map.draw(*g, 5, 10, 10);
    map.draw_flip(*g, 4, 20, 20, true, false);
    // The region starts at (2, 2) and is 4 by 2, so it spans cells 4 and 5 side by side.
    const Sprite sprite("frame.png", 2, 2, 4, 2);
    sprite.draw(*g, 30, 30);
    const auto p = frame();
    EXPECT_EQ(pixel(p, kW, 10, 10), cell_colour(5));
    EXPECT_EQ(pixel(p, kW, 11, 11), cell_colour(5));
    EXPECT_EQ(pixel(p, kW, 12, 10), kBlack);
    EXPECT_EQ(pixel(p, kW, 20, 20), cell_colour(4));
    EXPECT_EQ(pixel(p, kW, 30, 30), cell_colour(4));
    EXPECT_EQ(pixel(p, kW, 32, 31), cell_colour(5));
    EXPECT_EQ(pixel(p, kW, 34, 30), kBlack);
}

TEST_F(DrawingTest, BackdropCoversTheScreenAndItsUpdateChangesNothing) {
    Backdrop backdrop("frame.png");
    backdrop.update();
    backdrop.draw(*g);
    const auto p = frame();
    EXPECT_EQ(pixel(p, kW, 0, 0), cell_colour(0));
    // Shows that the sheet is stretched. Repeated from the top left at its own 6 by 6 size, it
    // would put cell 3 in this corner.
    EXPECT_EQ(pixel(p, kW, kW - 1, kH - 1), cell_colour(8));
}

TEST(Rect, OverlapIsStrictAndContainmentIncludesEdges) {
    struct Case {
        Rect a, b;
        bool intersect;
    };
    // Rectangles are given by their edges, not by width and height. Those that merely share an
    // edge or corner do not intersect, while one lying wholly inside the other does.
    const Case cases[] = {
        {{0, 0, 10, 10}, {10, 0, 20, 10}, false},  {{0, 0, 10, 10}, {0, 10, 10, 20}, false},
        {{0, 0, 10, 10}, {10, 10, 20, 20}, false}, {{0, 0, 10, 10}, {9.5, 9.5, 20, 20}, true},
        {{0, 0, 10, 10}, {2, 2, 3, 3}, true},      {{0, 0, 10, 10}, {-5, 4, -1, 6}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.b.left);
        EXPECT_EQ(c.a.intersect(c.b), c.intersect);
        EXPECT_EQ(c.b.intersect(c.a), c.intersect);
    }
    const Rect r(0, 0, 10, 10);
    EXPECT_TRUE(r.contains(10, 10));
    EXPECT_TRUE(r.contains(0, 0));
    EXPECT_FALSE(r.contains(10.001, 5));
    EXPECT_FALSE(r.contains(5, -0.001));
    const Rect ordered(1, 2, 3, 4);
    EXPECT_EQ(ordered.left, 1);
    EXPECT_EQ(ordered.top, 2);
    EXPECT_EQ(ordered.right, 3);
    EXPECT_EQ(ordered.bottom, 4);
}

TEST_F(DrawingTest, RectDrawTruncatesTowardsZeroAndShiftsByTheCamera) {
    // The edges become 0, 0, 10 and 10, so pixels 0 to 9 are painted. Rounding 10.9 up would
    // colour column 10 as well.
    Rect(-0.5, 0.5, 10.9, 10.2).draw(*g, 0, 0, 0xFF0000FF, true);
    Rect(130.5, 70, 136, 76).draw(*g, 100, 40, 0x00FF00FF, true);
    const auto p = frame();
    EXPECT_EQ(pixel(p, kW, 0, 0), 0xFF0000FFu);
    EXPECT_EQ(pixel(p, kW, 9, 9), 0xFF0000FFu);
    EXPECT_EQ(pixel(p, kW, 10, 9), kBlack);
    EXPECT_EQ(pixel(p, kW, 9, 10), kBlack);
    EXPECT_EQ(pixel(p, kW, 30, 30), 0x00FF00FFu);
    EXPECT_EQ(pixel(p, kW, 35, 35), 0x00FF00FFu);
    EXPECT_EQ(pixel(p, kW, 36, 36), kBlack);
}
