#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/graphics.h"
#include "tests/support.h"

using namespace testing_support;

namespace {

constexpr int kSize = 48;
constexpr unsigned int kBlack = 0x000000FF;
constexpr unsigned int kWhite = 0xFFFFFFFF;

using Pixel = std::pair<int, int>;  // x, y
using Pixels = std::set<Pixel>;

std::string describe(const Pixels& pixels) {
    std::string text;
    for (const Pixel& p : pixels) {
        text += "(" + std::to_string(p.first) + "," + std::to_string(p.second) + ") ";
    }
    return text;
}

Pixels shifted(const Pixels& pixels, int dx, int dy) {
    Pixels result;
    for (const Pixel& p : pixels) {
        result.insert({p.first + dx, p.second + dy});
    }
    return result;
}

// The pixels that fall on the screen.
Pixels visible(const Pixels& pixels) {
    Pixels result;
    for (const Pixel& p : pixels) {
        if (p.first >= 0 && p.first < kSize && p.second >= 0 && p.second < kSize) {
            result.insert(p);
        }
    }
    return result;
}

// The eight mirror images of each first-octant point (b, a) around the centre.
Pixels circle_outline(Graphics::Point c, const std::vector<Pixel>& octant) {
    Pixels result;
    for (const auto& [b, a] : octant) {
        for (const Pixel& p : {Pixel{b, a}, Pixel{a, b}, Pixel{-a, b}, Pixel{-b, a}, Pixel{-b, -a},
                               Pixel{-a, -b}, Pixel{a, -b}, Pixel{b, -a}}) {
            result.insert({c.x + p.first, c.y + p.second});
        }
    }
    return result;
}

// Rows given as {y, first x, last x}.
struct Row {
    int y;
    int from;
    int to;
};

Pixels rows(const std::vector<Row>& spans) {
    Pixels result;
    for (const Row& r : spans) {
        for (int x = r.from; x <= r.to; ++x) {
            result.insert({x, r.y});
        }
    }
    return result;
}

class PrimitivesTest : public ::testing::Test {
protected:
    // Every pixel that is not the black background.
    Pixels lit() {
        const auto pixels = read_pixels(*graphics);
        Pixels result;
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                if (pixel(pixels, kSize, x, y) != kBlack) {
                    result.insert({x, y});
                }
            }
        }
        return result;
    }

    void expect_lit(const Pixels& expected) {
        const Pixels drawn = lit();
        EXPECT_EQ(drawn, expected)
            << "drawn:    " << describe(drawn) << "\nexpected: " << describe(expected);
    }

    SdlSession session;
    std::unique_ptr<Graphics> graphics = make_graphics(kSize, kSize);
};

TEST_F(PrimitivesTest, LinesPlotTheirRoundedPointsBothWays) {
    struct Case {
        Graphics::Point a;
        Graphics::Point b;
        Pixels expected;
    };
    const Case cases[] = {
        // Stepped along x; the half at i = 2 rounds up.
        {{0, 0}, {4, 1}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}}},
        // An exact diagonal is stepped along y.
        {{0, 0}, {3, 3}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        {{0, 0}, {1, 3}, {{0, 0}, {0, 1}, {1, 2}, {1, 3}}},
        {{0, 0}, {0, 4}, {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}}},
        {{0, 0}, {-5, 0}, {{-5, 0}, {-4, 0}, {-3, 0}, {-2, 0}, {-1, 0}, {0, 0}}},
        // A line to itself is its one point.
        {{2, 2}, {2, 2}, {{2, 2}}},
    };
    // All these points are positive or exact, so a shift by (10, 10) moves the pixels with it.
    for (const Case& c : cases) {
        for (bool reversed : {false, true}) {
            SCOPED_TRACE(describe({{c.a.x, c.a.y}}) + "to " + describe({{c.b.x, c.b.y}}) +
                         (reversed ? "reversed" : ""));
            const Graphics::Point a{c.a.x + 10, c.a.y + 10};
            const Graphics::Point b{c.b.x + 10, c.b.y + 10};
            graphics->clear();
            graphics->draw_line(reversed ? b : a, reversed ? a : b, kWhite);
            expect_lit(shifted(c.expected, 10, 10));
        }
    }
}

TEST_F(PrimitivesTest, NegativeHalvesRoundAwayFromZero) {
    // From (0, 0) to (-4, -1) the points are (-4, -1), (-3, -1), (-2, -1), (-1, 0), (0, 0).
    // Only a shift along the stepped axis keeps the rounding, so the line is shifted right and
    // its row 0 is read back: the half at (-2, -0.5) must have gone up to row -1, off screen,
    // as -0.75 did; truncation or rounding halves up would put them on row 0.
    const Pixels example{{-4, -1}, {-3, -1}, {-2, -1}, {-1, 0}, {0, 0}};
    for (bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "reversed" : "forward");
        const Graphics::Point a{10, 0};
        const Graphics::Point b{6, -1};
        graphics->clear();
        graphics->draw_line(reversed ? b : a, reversed ? a : b, kWhite);
        expect_lit(visible(shifted(example, 10, 0)));
    }
    // The same along y: x = -0.5 rounds to -1, off the left edge.
    graphics->clear();
    graphics->draw_line({0, 10}, {-1, 6}, kWhite);
    expect_lit({{0, 10}, {0, 9}});
}

TEST_F(PrimitivesTest, LineArithmeticIsSinglePrecision) {
    // From (0, 0) to (22, 13) the point at x = 11 lies at y = 6.5 exactly, but in single
    // precision 11 * (13 / 22) comes out just below the half and rounds to 6 (double precision
    // would give 7). Shifting along y would move the half, so the line is shifted along x only.
    const int ys[] = {0, 1, 1, 2, 2, 3, 4, 4, 5, 5, 6, 6, 7, 8, 8, 9, 9, 10, 11, 11, 12, 12, 13};
    Pixels expected;
    for (int i = 0; i <= 22; ++i) {
        expected.insert({10 + i, ys[i]});
    }
    for (bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "reversed" : "forward");
        graphics->clear();
        graphics->draw_line(reversed ? Graphics::Point{32, 13} : Graphics::Point{10, 0},
                            reversed ? Graphics::Point{10, 0} : Graphics::Point{32, 13}, kWhite);
        expect_lit(expected);
    }
}

TEST_F(PrimitivesTest, LinePrimUsesTheCurrentColourAndSetColorDrawsNothing) {
    graphics->clear();
    graphics->set_color(0x123456FF);
    EXPECT_TRUE(lit().empty());
    graphics->draw_line_prim({1, 1}, {3, 1});
    const auto pixels = read_pixels(*graphics);
    for (int x = 1; x <= 3; ++x) {
        EXPECT_EQ(pixel(pixels, kSize, x, 1), 0x123456FFu);
    }
    EXPECT_EQ(pixel(pixels, kSize, 4, 1), kBlack);
}

TEST_F(PrimitivesTest, PixelTakesTheColourBytesAsRedGreenBlueAlpha) {
    graphics->clear();
    graphics->draw_pixel({5, 7}, 0xFF8000FF);
    graphics->draw_pixel({6, 7}, 0x00000000);  // fully transparent: leaves black
    const auto pixels = read_pixels(*graphics);
    EXPECT_EQ(pixel(pixels, kSize, 5, 7), 0xFF8000FFu);
    EXPECT_EQ(lit(), (Pixels{{5, 7}}));
}

TEST_F(PrimitivesTest, CircleOutlinesVisitTheListedFirstOctantPoints) {
    struct Case {
        int radius;
        std::vector<Pixel> octant;  // (b, a)
    };
    const Case cases[] = {
        {0, {{0, 0}}},
        {1, {{1, 0}}},
        {2, {{2, 0}, {1, 1}}},
        {3, {{3, 0}, {2, 1}}},
        {4, {{4, 0}, {4, 1}, {3, 2}}},
        {5, {{5, 0}, {5, 1}, {4, 2}, {3, 3}}},
        {10, {{10, 0}, {10, 1}, {10, 2}, {9, 3}, {9, 4}, {8, 5}, {7, 6}}},
    };
    const Graphics::Point centre{20, 21};
    for (const Case& c : cases) {
        SCOPED_TRACE("radius " + std::to_string(c.radius));
        graphics->clear();
        graphics->draw_circle(centre, c.radius, kWhite, false);
        expect_lit(circle_outline(centre, c.octant));
    }
}

TEST_F(PrimitivesTest, SmallCirclesAreTheCentreOrItsFourNeighbours) {
    graphics->clear();
    graphics->draw_circle({10, 10}, 0, kWhite, false);
    expect_lit({{10, 10}});
    graphics->clear();
    graphics->draw_circle({10, 10}, 1, kWhite, false);
    expect_lit({{11, 10}, {9, 10}, {10, 11}, {10, 9}});
    for (bool fill : {false, true}) {
        SCOPED_TRACE(fill ? "filled" : "outline");
        graphics->clear();
        graphics->draw_circle({10, 10}, -1, kWhite, fill);
        EXPECT_TRUE(lit().empty());
    }
}

TEST_F(PrimitivesTest, FilledCirclesSpanTheOctantPoints) {
    struct Case {
        int radius;
        std::vector<Pixel> octant;
    };
    const Case cases[] = {
        {0, {{0, 0}}},
        {1, {{1, 0}}},
        {4, {{4, 0}, {4, 1}, {3, 2}}},
        {10, {{10, 0}, {10, 1}, {10, 2}, {9, 3}, {9, 4}, {8, 5}, {7, 6}}},
    };
    const Graphics::Point c{20, 20};
    for (const Case& k : cases) {
        SCOPED_TRACE("radius " + std::to_string(k.radius));
        std::vector<Row> spans;
        for (const auto& [b, a] : k.octant) {
            spans.push_back({c.y + a, c.x - b, c.x + b});
            spans.push_back({c.y - a, c.x - b, c.x + b});
            spans.push_back({c.y + b, c.x - a, c.x + a});
            spans.push_back({c.y - b, c.x - a, c.x + a});
        }
        graphics->clear();
        graphics->draw_circle(c, k.radius, kWhite, true);
        expect_lit(rows(spans));
    }
}

TEST_F(PrimitivesTest, FilledTriangleIsSplitAtTheMiddleVertex) {
    // (0, 0), (6, 2), (2, 6): the split point is (0, 2).
    const Pixels expected =
        rows({{0, 0, 0}, {1, 0, 3}, {2, 0, 6}, {3, 1, 5}, {4, 1, 4}, {5, 2, 3}, {6, 2, 2}});
    const Graphics::Point p[3] = {{0, 0}, {6, 2}, {2, 6}};
    // The vertices are sorted first, so their order in the call does not matter.
    const int orders[][3] = {{0, 1, 2}, {2, 1, 0}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {0, 2, 1}};
    for (const auto& order : orders) {
        SCOPED_TRACE(std::to_string(order[0]) + std::to_string(order[1]) +
                     std::to_string(order[2]));
        graphics->clear();
        graphics->draw_triangle({p[order[0]].x + 10, p[order[0]].y + 10},
                                {p[order[1]].x + 10, p[order[1]].y + 10},
                                {p[order[2]].x + 10, p[order[2]].y + 10}, kWhite, true);
        expect_lit(shifted(expected, 10, 10));
    }
}

TEST_F(PrimitivesTest, FilledTriangleWithAFlatBottomGrowsRowByRow) {
    // (0, 0), (4, 4), (-4, 4): rows 0 to 4 of 1, 3, 5, 7 and 9 pixels centred on x = 0.
    graphics->clear();
    graphics->draw_triangle({20, 10}, {24, 14}, {16, 14}, kWhite, true);
    expect_lit(shifted(rows({{0, 0, 0}, {1, -1, 1}, {2, -2, 2}, {3, -3, 3}, {4, -4, 4}}), 20, 10));
}

TEST_F(PrimitivesTest, FilledTriangleWithAFlatTopLeavesOutItsTopRow) {
    // Only the lower half-fill runs, and it stops short of the row of its two upper vertices.
    graphics->clear();
    graphics->draw_triangle({16, 10}, {24, 10}, {20, 14}, kWhite, true);
    expect_lit(shifted(rows({{1, -3, 3}, {2, -2, 2}, {3, -1, 1}, {4, 0, 0}}), 20, 10));
}

TEST_F(PrimitivesTest, FilledTriangleOnOneRowDrawsOnlyItsFirstVertex) {
    struct Case {
        Graphics::Point p1, p2, p3;
        Pixel expected;
    };
    const Case cases[] = {
        {{15, 12}, {11, 12}, {19, 12}, {15, 12}},
        {{19, 12}, {15, 12}, {11, 12}, {19, 12}},
        {{15, 12}, {15, 12}, {15, 12}, {15, 12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(describe({c.expected}));
        graphics->clear();
        graphics->draw_triangle(c.p1, c.p2, c.p3, kWhite, true);
        expect_lit({c.expected});
    }
}

TEST_F(PrimitivesTest, TriangleOutlineIsItsThreeLines) {
    graphics->clear();
    graphics->draw_triangle({10, 10}, {14, 10}, {10, 14}, kWhite, false);
    expect_lit({{10, 10},
                {11, 10},
                {12, 10},
                {13, 10},
                {14, 10},  // top edge
                {13, 11},
                {12, 12},
                {11, 13},
                {10, 14},  // diagonal
                {10, 11},
                {10, 12},
                {10, 13}});  // left edge
}

TEST_F(PrimitivesTest, HalfFillsDrawInTheCurrentColour) {
    graphics->clear();
    graphics->set_color(kWhite);
    // The upper half includes its flat bottom row.
    graphics->draw_triangle_top({20, 10}, {18, 12}, {22, 12});
    expect_lit(shifted(rows({{0, 0, 0}, {1, -1, 1}, {2, -2, 2}}), 20, 10));
    // The lower half leaves out its flat top row. (Clearing set the colour to black.)
    graphics->clear();
    graphics->set_color(kWhite);
    graphics->draw_triangle_bottom({18, 10}, {22, 10}, {20, 12});
    expect_lit(shifted(rows({{1, -1, 1}, {2, 0, 0}}), 20, 10));
    // A top vertex below the other two, or a bottom vertex not below them, draws nothing.
    graphics->clear();
    graphics->set_color(kWhite);
    graphics->draw_triangle_top({20, 13}, {18, 12}, {22, 12});
    graphics->draw_triangle_bottom({18, 10}, {22, 10}, {20, 10});
    EXPECT_TRUE(lit().empty());
}

}  // namespace
