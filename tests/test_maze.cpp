/*
 * Checks the maze generator from two sides: by the shape of the grid it leaves, and by replaying
 * its random draws on a separate std::mt19937 and comparing engine states. Generation advances by
 * step(), which carves passages while the stack holds cells and then opens further walls until
 * extra_openings reaches zero. The helpers run one or both phases, and the tests read and
 * overwrite the public state of Maze (cells, stack, extra_openings, rng) directly. The order and
 * number of draws is part of what is pinned, so a change that yields an equally good maze from
 * other draws fails here.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <queue>
#include <random>
#include <stdexcept>
#include <vector>

#include "game/maze.h"

namespace {

using Point = Maze::Point;

// The literals 224, 112 and 111 further down belong to this size: 15 * 15 - 1 = 224 tree passages
// and 225 / 2 = 112 removals. They have to change together with it.
constexpr int kSize = 15;
// The seeds must differ in their low 32 bits, because the last test expects a different maze from
// each pair of them.
const unsigned long kSeeds[] = {0ul, 1ul, 42ul, 5489ul, 123456789ul, 0xFFFFFFFFul, 0xDEADBEEFul};

// A random integer in [lo, hi], written out here from the rule: multiply one 32-bit output
// by the range count, reject a product whose low half falls below (2^32 - count) mod count.
std::uint32_t reference_draw(std::mt19937& engine, std::uint32_t lo, std::uint32_t hi) {
    // Widened to 64 bits before adding 1, so that the full range gives 2^32 instead of wrapping to
    // 0.
    const std::uint64_t count = static_cast<std::uint64_t>(hi) - lo + 1;
    if (count == (std::uint64_t{1} << 32)) {
        return lo + static_cast<std::uint32_t>(engine());
    }
    // The engine's result type may be wider than 32 bits, hence the mask. The upper half of the
    // product lies in [0, count) and becomes the result, while the lower half decides whether the
    // draw is rejected.
    std::uint64_t product = static_cast<std::uint64_t>(engine() & 0xFFFFFFFFu) * count;
    // The threshold is a remainder modulo count and so is smaller than count. A low half of count
    // or more can never be rejected, and the division is skipped.
    if ((product & 0xFFFFFFFFu) < count) {
        // This equals 2^32 mod count. For 15 values it is 1, so just a low half of 0 is drawn
        // again.
        const std::uint64_t threshold = ((std::uint64_t{1} << 32) - count) % count;
        while ((product & 0xFFFFFFFFu) < threshold) {
            product = static_cast<std::uint64_t>(engine() & 0xFFFFFFFFu) * count;
        }
    }
    // With 15 values an output of 0x80000000 gives 7.5 * 2^32, whose upper half is 7, so the
    // result is lo + 7.
    return lo + static_cast<std::uint32_t>(product >> 32);
}

// Sides are numbered 0 north, 1 east, 2 south, 3 west, and cells lie row by row: in a grid 5 wide,
// (2, 1) is index 7. The point must be inside the grid, since nothing here checks it; Maze::wall
// is the call that also answers for points outside.
bool has_wall(const Maze& m, int x, int y, int side) {
    return m.cells[static_cast<std::size_t>(x + y * m.width)].test(static_cast<std::size_t>(side));
}

// The step that empties the stack also makes the first removal, so on return extra_openings is
// already one below its starting value.
void run_depth_first(Maze& m) {
    while (!m.stack.empty()) {
        m.step();
    }
}

// Both conditions are needed: testing the stack alone would stop after the first of the removals.
void run_to_end(Maze& m) {
    while (!m.stack.empty() || m.extra_openings > 0) {
        m.step();
    }
}

// Open passages between neighbours inside the grid; fails the test if the two sides of one
// wall disagree.
int count_openings(const Maze& m) {
    int openings = 0;
    for (int y = 0; y < m.height; ++y) {
        for (int x = 0; x < m.width; ++x) {
            // Looking just east and south visits each inner wall once and leaves the outer border
            // out of the count.
            if (x + 1 < m.width) {
                // EXPECT rather than ASSERT, because a gtest ASSERT returns without a value and
                // does not compile in a function that returns int.
                EXPECT_EQ(has_wall(m, x, y, 1), has_wall(m, x + 1, y, 3)) << x << "," << y;
                openings += has_wall(m, x, y, 1) ? 0 : 1;
            }
            if (y + 1 < m.height) {
                EXPECT_EQ(has_wall(m, x, y, 2), has_wall(m, x, y + 1, 0)) << x << "," << y;
                openings += has_wall(m, x, y, 2) ? 0 : 1;
            }
        }
    }
    return openings;
}

// Breadth-first flood through open walls. It relies on a closed border: an open outer side would
// lead to an index outside the grid or in another row.
int count_reachable(const Maze& m, Point from) {
    std::vector<bool> seen(m.cells.size(), false);
    std::queue<Point> queue;
    queue.push(from);
    seen[static_cast<std::size_t>(from.x + from.y * m.width)] = true;
    int reached = 0;
    // Indexed by the direction value, so the order must stay north, east, south, west; y grows
    // downwards.
    const int step_x[4] = {0, 1, 0, -1};
    const int step_y[4] = {-1, 0, 1, 0};
    while (!queue.empty()) {
        const Point p = queue.front();
        queue.pop();
        ++reached;
        for (int d = 0; d < 4; ++d) {
            if (m.wall(p, static_cast<Direction>(d))) {
                continue;
            }
            const Point n{p.x + step_x[d], p.y + step_y[d]};
            const auto i = static_cast<std::size_t>(n.x + n.y * m.width);
            if (!seen[i]) {
                // Marked when queued and not when taken out, so a cell that can be reached along
                // two ways is still counted once.
                seen[i] = true;
                queue.push(n);
            }
        }
    }
    return reached;
}

}  // namespace

TEST(Maze, ConstructorSetsUpAClosedGridAndOneStartCell) {
    // The expected number of removals is half the cell count rounded down: 3 x 3 gives 9 / 2 = 4
    // and 3 x 5 gives 15 / 2 = 7.
    const struct {
        int width;
        int height;
        int extra;
    } cases[] = {{15, 15, 112}, {3, 3, 4}, {3, 5, 7}, {4, 7, 14}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        const Maze m(7, c.width, c.height);
        EXPECT_EQ(m.width, c.width);
        EXPECT_EQ(m.height, c.height);
        EXPECT_EQ(m.extra_openings, c.extra);
        ASSERT_EQ(m.cells.size(), static_cast<std::size_t>(c.width * c.height));
        for (const auto& cell : m.cells) {
            EXPECT_EQ(cell.to_ulong(), 15ul);
        }
        // Has to be fatal, since back() on an empty vector is undefined.
        ASSERT_EQ(m.stack.size(), 1u);
        EXPECT_GE(m.stack.back().x, 0);
        EXPECT_LT(m.stack.back().x, c.width);
        EXPECT_GE(m.stack.back().y, 0);
        EXPECT_LT(m.stack.back().y, c.height);
    }
}

TEST(Maze, StartCellIsColumnDrawThenRowDraw) {
    for (unsigned long seed : kSeeds) {
        SCOPED_TRACE(seed);
        std::mt19937 reference(static_cast<std::uint32_t>(seed));
        // Two separate statements fix the order of the draws; inside one function call the order
        // of evaluation would be open.
        const int x = static_cast<int>(reference_draw(reference, 0, kSize - 1));
        const int y = static_cast<int>(reference_draw(reference, 0, kSize - 1));
        const Maze m(seed, kSize, kSize);
        ASSERT_EQ(m.stack.size(), 1u);
        EXPECT_EQ(m.stack.back().x, x);
        EXPECT_EQ(m.stack.back().y, y);
        // Comparing engines compares their whole state, so one draw too many or too few shows even
        // when the cell happens to be right.
        EXPECT_TRUE(m.rng == reference) << "the start cell takes exactly two outputs";
    }
}

TEST(Maze, SeedUsesOnlyItsLow32Bits) {
    if (sizeof(unsigned long) < 8) {
        GTEST_SKIP() << "unsigned long has only 32 bits here";
    }
    const unsigned long low = 0x12345678ul;
    // The shift is done in 64 bits because shifting a 32-bit value by 32 is undefined, and this
    // line must compile even where the test is skipped.
    const unsigned long wide = static_cast<unsigned long>((std::uint64_t{0xABCD} << 32) | low);
    Maze a(low, kSize, kSize);
    Maze b(wide, kSize, kSize);
    run_to_end(a);
    run_to_end(b);
    EXPECT_EQ(a.cells, b.cells);
}

TEST(Maze, RandomPosDrawsColumnThenRow) {
    Maze m(99, 7, 5);
    // Copied after construction, so the reference continues behind the two outputs the start cell
    // has used. The unequal sides 7 and 5 make swapped draws visible.
    std::mt19937 reference = m.rng;
    for (int i = 0; i < 50; ++i) {
        const int x = static_cast<int>(reference_draw(reference, 0, 6));
        const int y = static_cast<int>(reference_draw(reference, 0, 4));
        const Point p = m.random_pos();
        EXPECT_EQ(p.x, x);
        EXPECT_EQ(p.y, y);
    }
}

TEST(Maze, WallOutsideTheGridIsAlwaysPresent) {
    const Maze m(1, 5, 4);
    const Point outside[] = {{-1, 0}, {0, -1}, {5, 0}, {0, 4}, {-100, -100}, {5, 4}, {2, 4}};
    for (const Point& p : outside) {
        for (int d = 0; d < 4; ++d) {
            SCOPED_TRACE(testing::Message() << p.x << "," << p.y << " side " << d);
            EXPECT_TRUE(m.wall(p, static_cast<Direction>(d)));
        }
    }
}

TEST(Maze, WallRejectsDirectionsAboveThree) {
    const Maze m(1, 5, 4);
    for (unsigned value : {4u, 5u, 200u, 255u}) {
        SCOPED_TRACE(value);
        // The point is inside the grid, so the direction is the sole reason for the exception.
        EXPECT_THROW((void)m.wall({1, 1}, static_cast<Direction>(value)), std::out_of_range);
    }
    // West is 3, the highest accepted value, which pins the limit from its other side.
    EXPECT_NO_THROW((void)m.wall({1, 1}, Direction::West));
}

TEST(Maze, WallReadsTheBitOfEachSide) {
    Maze m(1, 5, 4);
    // The rightmost digit is bit 0, north, so the set bits 1 and 3 are east and west.
    m.cells[static_cast<std::size_t>(2 + 1 * 5)] = Maze::WallSet(0b1010);  // east and west
    EXPECT_FALSE(m.wall({2, 1}, Direction::North));
    EXPECT_TRUE(m.wall({2, 1}, Direction::East));
    EXPECT_FALSE(m.wall({2, 1}, Direction::South));
    EXPECT_TRUE(m.wall({2, 1}, Direction::West));
}

TEST(Maze, OpenWallClearsBothSidesOfNeighbours) {
    const struct {
        Point b;
        int side_a;
        int side_b;
    } cases[] = {{{1, 2}, 3, 1}, {{3, 2}, 1, 3}, {{2, 1}, 0, 2}, {{2, 3}, 2, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "to " << c.b.x << "," << c.b.y);
        Maze m(1, 5, 5);
        m.open_wall({2, 2}, c.b);
        for (int y = 0; y < 5; ++y) {
            for (int x = 0; x < 5; ++x) {
                unsigned long expected = 15;
                if (x == 2 && y == 2) {
                    expected &= ~(1ul << c.side_a);
                } else if (x == c.b.x && y == c.b.y) {
                    expected &= ~(1ul << c.side_b);
                }
                EXPECT_EQ(m.cells[static_cast<std::size_t>(x + 5 * y)].to_ulong(), expected)
                    << x << "," << y;
            }
        }
    }
}

TEST(Maze, OpenWallIgnoresCellsThatAreNotNeighbours) {
    // The cell itself, two diagonal cells, two cells that lie two steps away in a straight line,
    // and a far corner.
    const Point others[] = {{2, 2}, {3, 3}, {1, 1}, {4, 2}, {2, 0}, {0, 0}};
    for (const Point& b : others) {
        SCOPED_TRACE(testing::Message() << b.x << "," << b.y);
        Maze m(1, 5, 5);
        const auto before = m.cells;
        m.open_wall({2, 2}, b);
        EXPECT_EQ(m.cells, before);
    }
}

TEST(Maze, OpenWallTowardsTheOutsideChangesOnlyTheInsideCell) {
    Maze m(1, 3, 3);
    m.open_wall({0, 1}, {-1, 1});
    // Here the outside cell is the first argument, so the order of the two points must not matter.
    // Outside has to be told by coordinates: in this grid (-1, 1) would compute to index 2, which
    // is the real cell (2, 0).
    m.open_wall({-1, 0}, {0, 0});
    m.open_wall({2, 2}, {2, 3});
    EXPECT_EQ(m.cells[3].to_ulong(), 15ul & ~(1ul << 3));  // (0, 1) lost its west wall
    EXPECT_EQ(m.cells[0].to_ulong(), 15ul & ~(1ul << 3));  // (0, 0) lost its west wall
    EXPECT_EQ(m.cells[8].to_ulong(), 15ul & ~(1ul << 2));  // (2, 2) lost its south wall
    EXPECT_EQ(m.cells[1].to_ulong(), 15ul);
}

TEST(Maze, UnvisitedNeighborsComeWestEastNorthSouth) {
    Maze m(1, 5, 5);
    // The order is a contract: the random draw is an index into this list, so another order gives
    // another maze for the same seed.
    EXPECT_EQ(m.unvisited_neighbors({2, 2}), (std::vector<Point>{{1, 2}, {3, 2}, {2, 1}, {2, 3}}));
    EXPECT_EQ(m.unvisited_neighbors({0, 0}), (std::vector<Point>{{1, 0}, {0, 1}}));
    EXPECT_EQ(m.unvisited_neighbors({4, 4}), (std::vector<Point>{{3, 4}, {4, 3}}));
    // A cell with any wall opened counts as visited, whichever wall it is.
    m.cells[static_cast<std::size_t>(1 + 2 * 5)].reset(0);
    // The opened sides, north of (1, 2) and east of (2, 3), do not face (2, 2).
    m.cells[static_cast<std::size_t>(2 + 3 * 5)].reset(1);
    EXPECT_EQ(m.unvisited_neighbors({2, 2}), (std::vector<Point>{{3, 2}, {2, 1}}));
}

TEST(Maze, DepthFirstPassCarvesASpanningTree) {
    for (unsigned long seed : kSeeds) {
        SCOPED_TRACE(seed);
        Maze m(seed, kSize, kSize);
        int steps = 0;
        int openings = 0;
        while (!m.stack.empty()) {
            m.step();
            ++steps;
            // The last step is left out because its wall removal may add an opening that is not
            // part of the tree.
            if (!m.stack.empty()) {
                // Every step before the last carves exactly one new passage.
                const int now = count_openings(m);
                EXPECT_EQ(now, openings + 1) << "step " << steps;
                openings = now;
            }
        }
        EXPECT_EQ(m.extra_openings, 111) << "the step that empties the stack makes a removal";
        for (const auto& cell : m.cells) {
            EXPECT_NE(cell.to_ulong(), 15ul);
        }
        EXPECT_EQ(openings, kSize * kSize - 1);
        // The start cell counts as reached from the beginning, so 224 steps carve and one more
        // finds nothing left and empties the stack.
        EXPECT_EQ(steps, kSize * kSize);
    }
}

TEST(Maze, DepthFirstMazeConnectsEveryCell) {
    for (unsigned long seed : kSeeds) {
        SCOPED_TRACE(seed);
        Maze m(seed, kSize, kSize);
        // Stop right before the last step, which also starts removing walls.
        Maze probe = m;
        while (true) {
            // The end of the tree shows just after the step that passes it, so each step is tried
            // on a copy and m stays one step behind.
            probe = m;
            probe.step();
            if (probe.stack.empty()) {
                break;
            }
            m = probe;
        }
        // The stack still holds cells but every cell is visited: a tree of 224 passages.
        EXPECT_EQ(count_openings(m), 224);
        // 225 cells joined by exactly 224 passages form a tree, so this also proves that the
        // depth-first pass leaves no loops.
        EXPECT_EQ(count_reachable(m, {0, 0}), kSize * kSize);
        EXPECT_EQ(m.extra_openings, 112);
    }
}

TEST(Maze, LoopPhaseKeepsTheBorderClosed) {
    for (unsigned long seed : kSeeds) {
        SCOPED_TRACE(seed);
        Maze m(seed, kSize, kSize);
        Maze probe = m;
        while (true) {
            probe = m;
            probe.step();
            if (probe.stack.empty()) {
                break;
            }
            m = probe;
        }
        const Maze tree = m;
        run_to_end(m);
        EXPECT_EQ(m.extra_openings, 0);
        const int tree_openings = count_openings(tree);
        const int openings = count_openings(m);
        // A range and not an exact number, since a removal that hits an open wall uses up its turn
        // without adding an opening.
        EXPECT_GE(openings, tree_openings);
        EXPECT_LE(openings, tree_openings + 112);
        for (int i = 0; i < kSize; ++i) {
            // Outer sides of the border cells.
            EXPECT_TRUE(has_wall(m, i, 0, 0));
            EXPECT_TRUE(has_wall(m, i, kSize - 1, 2));
            EXPECT_TRUE(has_wall(m, 0, i, 3));
            EXPECT_TRUE(has_wall(m, kSize - 1, i, 1));
            EXPECT_TRUE(m.wall({i, -1}, Direction::South));
            EXPECT_TRUE(m.wall({-1, i}, Direction::East));
        }
        // Stops one cell early because sides 1 and 2 lead to the next cell along the edge.
        for (int i = 0; i + 1 < kSize; ++i) {
            // Walls between two border cells along each edge are as the tree left them.
            EXPECT_EQ(has_wall(m, i, 0, 1), has_wall(tree, i, 0, 1)) << i;
            EXPECT_EQ(has_wall(m, i, kSize - 1, 1), has_wall(tree, i, kSize - 1, 1)) << i;
            EXPECT_EQ(has_wall(m, 0, i, 2), has_wall(tree, 0, i, 2)) << i;
            EXPECT_EQ(has_wall(m, kSize - 1, i, 2), has_wall(tree, kSize - 1, i, 2)) << i;
        }
        // The loop phase only opens walls, never closes one.
        for (std::size_t i = 0; i < m.cells.size(); ++i) {
            // The mask leaves a bit where m has a wall that the tree lacks: 0b0111 against a tree
            // cell of 0b0101 would give 0b0010.
            EXPECT_EQ((m.cells[i] & ~tree.cells[i]).to_ulong(), 0ul) << i;
        }
    }
}

TEST(Maze, EachRemovalTakesColumnRowAndSideDraws) {
    Maze m(2024, kSize, kSize);
    run_depth_first(m);
    // 40 stays below the 111 removals left after the depth-first pass, so each step here really
    // makes one.
    for (int removal = 0; removal < 40; ++removal) {
        SCOPED_TRACE(removal);
        std::mt19937 reference = m.rng;
        // Drawing from 1 to 13 keeps the chosen cell off the border, so its neighbour on any side
        // is inside the grid and outer walls stay closed.
        const int x = static_cast<int>(reference_draw(reference, 1, kSize - 2));
        const int y = static_cast<int>(reference_draw(reference, 1, kSize - 2));
        const int d = static_cast<int>(reference_draw(reference, 0, 3));
        const int nx = x + (d == 1 ? 1 : d == 3 ? -1 : 0);
        const int ny = y + (d == 2 ? 1 : d == 0 ? -1 : 0);
        auto expected = m.cells;
        expected[static_cast<std::size_t>(x + kSize * y)].reset(static_cast<std::size_t>(d));
        // The same wall seen from the neighbour, on the opposite side: west, 3, becomes (3 + 2) %
        // 4 = 1, east. Resetting a bit that is already clear changes nothing, which covers walls
        // opened earlier.
        expected[static_cast<std::size_t>(nx + kSize * ny)].reset(
            static_cast<std::size_t>((d + 2) % 4));
        const int before = m.extra_openings;
        m.step();
        EXPECT_EQ(m.cells, expected);
        EXPECT_EQ(m.extra_openings, before - 1);
        EXPECT_TRUE(m.rng == reference);
    }
}

TEST(Maze, RemovingAnOpenWallStillCounts) {
    // In a 3 x 3 grid the draws from 1 to 1 can pick no cell but (1, 1). Three of the four
    // removals are left after the depth-first pass.
    Maze m(5, 3, 3);
    run_depth_first(m);
    // Open everything around the only interior cell: every removal then hits an open wall.
    for (const Point& n : {Point{0, 1}, Point{2, 1}, Point{1, 0}, Point{1, 2}}) {
        m.open_wall({1, 1}, n);
    }
    const auto before = m.cells;
    const int remaining = m.extra_openings;
    ASSERT_GT(remaining, 0);
    m.step();
    EXPECT_EQ(m.cells, before);
    EXPECT_EQ(m.extra_openings, remaining - 1);
}

TEST(Maze, WholeGenerationConsumesOneOutputPerChoice) {
    // 2 for the start, 224 for the passages and 3 for each of the 112 removals. With counts of
    // at most 15 a rejection needs a product whose low half lies below 15 (about one output in
    // 2^28), which none of these seeds meets.
    for (unsigned long seed : kSeeds) {
        SCOPED_TRACE(seed);
        Maze m(seed, kSize, kSize);
        run_to_end(m);
        std::mt19937 reference(static_cast<std::uint32_t>(seed));
        // 562 outputs in total. A passage with a single candidate still costs one, as the next
        // test shows.
        reference.discard(2 + 224 + 3 * 112);
        EXPECT_TRUE(m.rng == reference);
    }
}

TEST(Maze, SingleUnvisitedNeighbourIsTakenAfterPoppingAndStillDrawn) {
    Maze m(11, 3, 3);
    // Everything visited except (1, 0); the path holds only (0, 0).
    for (auto& cell : m.cells) {
        // A cell with one side open counts as visited, so clearing the west bit is enough.
        cell = Maze::WallSet(0b0111);
    }
    m.cells[1] = Maze::WallSet(15);
    m.stack = {Point{0, 0}};
    std::mt19937 reference = m.rng;
    reference.discard(1);
    m.step();
    // The path cell (0, 0) had no second unvisited neighbour, so it is not put back under the new
    // cell.
    EXPECT_EQ(m.stack, (std::vector<Point>{{1, 0}}));
    EXPECT_FALSE(m.wall({0, 0}, Direction::East));
    EXPECT_FALSE(m.wall({1, 0}, Direction::West));
    EXPECT_TRUE(m.rng == reference);
}

TEST(Maze, FirstPassageFollowsTheDrawAmongNeighbours) {
    for (unsigned long seed : kSeeds) {
        SCOPED_TRACE(seed);
        Maze m(seed, kSize, kSize);
        const Point start = m.stack.back();
        // Rebuilt in the order west, east, north, south, which must match unvisited_neighbors for
        // k to name the same cell.
        std::vector<Point> around;
        if (start.x > 0)
            around.push_back({start.x - 1, start.y});
        if (start.x < kSize - 1)
            around.push_back({start.x + 1, start.y});
        if (start.y > 0)
            around.push_back({start.x, start.y - 1});
        if (start.y < kSize - 1)
            around.push_back({start.x, start.y + 1});
        std::mt19937 reference = m.rng;
        // Even a corner has two neighbours, so size() - 1 cannot wrap below zero.
        const auto k = reference_draw(reference, 0, static_cast<std::uint32_t>(around.size() - 1));
        m.step();
        // The start had at least two unvisited neighbours, so it stays under the new cell.
        EXPECT_EQ(m.stack, (std::vector<Point>{start, around[k]}));
        EXPECT_EQ(count_openings(m), 1);
        EXPECT_TRUE(m.rng == reference);
    }
}

TEST(Maze, StepAfterTheEndChangesNothing) {
    Maze m(77, kSize, kSize);
    run_to_end(m);
    const auto cells = m.cells;
    const std::mt19937 rng = m.rng;
    // Further calls must neither open walls nor draw numbers, so a caller may go on stepping a
    // finished maze.
    for (int i = 0; i < 10; ++i) {
        m.step();
    }
    EXPECT_EQ(m.cells, cells);
    EXPECT_TRUE(m.rng == rng);
    EXPECT_TRUE(m.stack.empty());
    EXPECT_EQ(m.extra_openings, 0);
}

TEST(Maze, SameSeedSameMazeDifferentSeedDifferentMaze) {
    std::vector<std::vector<Maze::WallSet>> mazes;
    for (unsigned long seed : kSeeds) {
        Maze a(seed, kSize, kSize);
        Maze b(seed, kSize, kSize);
        run_to_end(a);
        run_to_end(b);
        EXPECT_EQ(a.cells, b.cells) << seed;
        mazes.push_back(a.cells);
    }
    for (std::size_t i = 0; i < mazes.size(); ++i) {
        for (std::size_t j = i + 1; j < mazes.size(); ++j) {
            EXPECT_NE(mazes[i], mazes[j]) << kSeeds[i] << " vs " << kSeeds[j];
        }
    }
}
