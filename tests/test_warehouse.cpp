/*
 * Tests the warehouse map from its generation to its drawing. A seed drives one random engine that
 * first seeds a 15 by 15 maze, then places the elevator, then decorates the back wall; the tests
 * replay those draws with their own engine and compare tiles, sprites and the final engine state.
 * The sight and collision tests mostly flatten the map with make_open() and place single tiles by
 * hand. calculate_visibility() sets the visible and seen flags of the cells, and the drawing tests
 * check how draw() turns those flags and the sprite numbers into pixels.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <queue>
#include <random>
#include <vector>

#include "engine/rect.h"
#include "game/maze.h"
#include "game/warehouse.h"
#include "tests/support.h"

namespace {

using Tile = Warehouse::Tile;
using testing_support::pixel;

// Each maze cell takes 3 columns and 4 rows, and one more column and row close the right and
// bottom side: 3 * 15 + 1 = 46 and 4 * 15 + 1 = 61.
constexpr int kColumns = 46;
constexpr int kRows = 61;
// Includes both ends of the 32-bit range, because the map's engine is seeded with 32 bits.
const unsigned long kSeeds[] = {0ul, 1ul, 7ul, 42ul, 5489ul, 99999ul, 123456789ul, 0xFFFFFFFFul};

// Index of a tile in cells, which are stored row by row: (7, 9) is 7 + 46 * 9 = 421. There is no
// bounds check, so the position must be inside the map.
std::size_t at(int c, int r) {
    return static_cast<std::size_t>(c + kColumns * r);
}

// A random integer in [lo, hi] by multiply-and-reject, written out here from the rule.
std::uint32_t reference_draw(std::mt19937& engine, std::uint32_t lo, std::uint32_t hi) {
    // Counted in 64 bits, since the full range 0 to 0xFFFFFFFF has 2^32 values and would wrap to 0
    // in 32 bits.
    const std::uint64_t count = static_cast<std::uint64_t>(hi) - lo + 1;
    std::uint64_t product = static_cast<std::uint64_t>(engine() & 0xFFFFFFFFu) * count;
    // The threshold is always below count, so this cheap comparison avoids the division for nearly
    // all draws from a small range.
    if ((product & 0xFFFFFFFFu) < count) {
        // This is 2^32 modulo count, the number of low halves that must be rejected to make all
        // results equally likely. For the 15 elevator cells it is 1, so only a low half of 0 is
        // drawn again; for the 4 decorations it is 0 and nothing is ever rejected.
        const std::uint64_t threshold = ((std::uint64_t{1} << 32) - count) % count;
        while ((product & 0xFFFFFFFFu) < threshold) {
            product = static_cast<std::uint64_t>(engine() & 0xFFFFFFFFu) * count;
        }
    }
    return lo + static_cast<std::uint32_t>(product >> 32);
}

// The finished maze a warehouse of this seed is built from.
Maze maze_of(unsigned long seed) {
    // The maze does not get the map's seed itself but the first output of an engine seeded with
    // it. Passing the seed straight on would give a different maze.
    std::mt19937 engine(static_cast<std::uint32_t>(seed));
    Maze maze(static_cast<std::uint32_t>(engine()), 15, 15);
    // An empty stack alone does not finish the maze: the extra openings are still to be made, and
    // each of them changes walls the tests look at.
    while (!maze.stack.empty() || maze.extra_openings > 0) {
        maze.step();
    }
    return maze;
}

// Every tile floor: an open hall in which only what a test places blocks sight.
void make_open(Warehouse& w) {
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            // The border becomes floor as well, so in an open hall sight is stopped at the edge by
            // the outside and not by a wall.
            w.set_tile(c, r, Tile::Floor);
        }
    }
}

std::vector<bool> visible_flags(const Warehouse& w) {
    std::vector<bool> flags;
    for (const auto& cell : w.cells) {
        flags.push_back(cell.visible);
    }
    return flags;
}

// The expected view from (c0, r0) with nothing in the way, in the same order as visible_flags().
// The limit is a squared distance of 120: an offset of (10, 4) gives 116 and is in, (10, 5) gives
// 125 and is out, and straight along an axis 10 tiles are in and 11 are not.
std::vector<bool> disc_around(int c0, int r0) {
    std::vector<bool> flags(static_cast<std::size_t>(kColumns * kRows), false);
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            const int dx = c - c0;
            const int dy = r - r0;
            flags[at(c, r)] = dx * dx + dy * dy <= 120;
        }
    }
    return flags;
}

}  // namespace

// ---- Generation ---------------------------------------------------------------------------

TEST(WarehouseGeneration, SameSeedSameMapDifferentSeedDifferentMap) {
    std::vector<std::vector<std::pair<Tile, int>>> maps;
    for (unsigned long seed : kSeeds) {
        const Warehouse a(seed);
        const Warehouse b(seed);
        ASSERT_EQ(a.cells.size(), static_cast<std::size_t>(kColumns * kRows));
        std::vector<std::pair<Tile, int>> tiles;
        for (std::size_t i = 0; i < a.cells.size(); ++i) {
            EXPECT_EQ(a.cells[i].tile, b.cells[i].tile) << seed << " at " << i;
            EXPECT_EQ(a.cells[i].sprite, b.cells[i].sprite) << seed << " at " << i;
            tiles.emplace_back(a.cells[i].tile, a.cells[i].sprite);
        }
        maps.push_back(tiles);
    }
    // Compares each pair of seeds once. Tiles and sprites count together, so maps that differ only
    // in a decoration would also pass as different.
    for (std::size_t i = 0; i < maps.size(); ++i) {
        for (std::size_t j = i + 1; j < maps.size(); ++j) {
            EXPECT_NE(maps[i], maps[j]) << kSeeds[i] << " vs " << kSeeds[j];
        }
    }
}

TEST(WarehouseGeneration, GenerateAgainGivesTheSameMapAsTheConstructor) {
    // Starts from another seed on purpose: neither tiles nor engine state of map 3 may carry over
    // into map 42.
    Warehouse w(3);
    w.generate(42);
    const Warehouse fresh(42);
    for (std::size_t i = 0; i < w.cells.size(); ++i) {
        EXPECT_EQ(w.cells[i].tile, fresh.cells[i].tile) << i;
        EXPECT_EQ(w.cells[i].sprite, fresh.cells[i].sprite) << i;
    }
}

TEST(WarehouseGeneration, NewMapIsUnexplored) {
    Warehouse w(5);
    for (const auto& cell : w.cells) {
        EXPECT_FALSE(cell.visible);
        EXPECT_FALSE(cell.seen);
    }
    // A regenerated map is as unexplored as a new one.
    w.calculate_visibility(22, 59);
    w.generate(6);
    for (const auto& cell : w.cells) {
        EXPECT_FALSE(cell.visible);
        EXPECT_FALSE(cell.seen);
    }
}

TEST(WarehouseGeneration, OuterBorderIsWallExceptTheEntrance) {
    for (unsigned long seed : kSeeds) {
        SCOPED_TRACE(seed);
        const Warehouse w(seed);
        for (int c = 0; c < kColumns; ++c) {
            EXPECT_EQ(w.get_tile(c, 0), Tile::Wall) << c;
            // Columns 22 and 23 are the two inner columns of maze cell 7, as 3 * 7 + 1 = 22, so
            // the entrance opens into the middle cell of the bottom row.
            const Tile bottom = (c == 22 || c == 23) ? Tile::Entrance : Tile::Wall;
            EXPECT_EQ(w.get_tile(c, 60), bottom) << c;
        }
        for (int r = 0; r < kRows; ++r) {
            if (r < 60) {
                EXPECT_EQ(w.get_tile(0, r), Tile::Wall) << r;
            }
            EXPECT_EQ(w.get_tile(45, r), Tile::Wall) << r;
        }
        EXPECT_EQ(w.get_cell(22, 60).sprite, 6);
        EXPECT_EQ(w.get_cell(23, 60).sprite, 5);
    }
}

TEST(WarehouseGeneration, ElevatorIsTwoTilesUnderTheTopWall) {
    for (unsigned long seed : kSeeds) {
        SCOPED_TRACE(seed);
        const Warehouse w(seed);
        // Filled row by row from left to right, so the first entry is the left half of the
        // elevator.
        std::vector<std::pair<int, int>> elevator;
        for (int r = 0; r < kRows; ++r) {
            for (int c = 0; c < kColumns; ++c) {
                if (w.get_tile(c, r) == Tile::Elevator) {
                    elevator.emplace_back(c, r);
                }
            }
        }
        ASSERT_EQ(elevator.size(), 2u);
        EXPECT_EQ(elevator[0].second, 1);
        EXPECT_EQ(elevator[1].second, 1);
        // Column 1 modulo 3 is the first inner column of a maze cell, so both halves lie inside
        // one cell and never on a cell wall.
        EXPECT_EQ(elevator[0].first % 3, 1);
        EXPECT_EQ(elevator[1].first, elevator[0].first + 1);
        EXPECT_EQ(w.get_cell(elevator[0].first, 1).sprite, 2);
        EXPECT_EQ(w.get_cell(elevator[1].first, 1).sprite, 1);
    }
}

TEST(WarehouseGeneration, DrawsFollowTheMazeSeedThenElevatorThenBackWall) {
    for (unsigned long seed : kSeeds) {
        SCOPED_TRACE(seed);
        const Warehouse w(seed);
        std::mt19937 reference(static_cast<std::uint32_t>(seed));
        // The order of draws is part of the map format: an added, dropped or swapped draw changes
        // every map after that point, even for the same seed.
        reference.discard(1);  // the maze's seed
        // Picks a maze cell from 0 to 14 and takes its first inner column; a draw of 4 gives
        // column 13.
        const int column = 3 * static_cast<int>(reference_draw(reference, 0, 14)) + 1;
        EXPECT_EQ(w.get_tile(column, 1), Tile::Elevator);
        EXPECT_EQ(w.get_tile(column + 1, 1), Tile::Elevator);
        int back_wall_tiles = 0;
        for (int c = 0; c < kColumns; ++c) {
            if (w.get_tile(c, 1) == Tile::BackWall) {
                ++back_wall_tiles;
                // One draw for each back wall tile, from left to right. The elevator tiles in the
                // same row take none.
                EXPECT_EQ(w.get_cell(c, 1).sprite,
                          8 + static_cast<int>(reference_draw(reference, 0, 3)))
                    << "column " << c;
            }
        }
        EXPECT_GT(back_wall_tiles, 0);
        // Equal engines will give equal outputs from here on, so generation made no draws beyond
        // those replayed above.
        EXPECT_TRUE(w.rng == reference);
    }
}

TEST(WarehouseGeneration, WallsFollowTheMaze) {
    for (unsigned long seed : kSeeds) {
        SCOPED_TRACE(seed);
        const Warehouse w(seed);
        const Maze maze = maze_of(seed);
        for (int y = 0; y < 15; ++y) {
            for (int x = 0; x < 15; ++x) {
                SCOPED_TRACE(testing::Message() << "cell " << x << "," << y);
                if (maze.wall({x, y}, Direction::North)) {
                    // A horizontal wall covers four tiles, both corner posts included, and a
                    // vertical one below covers five. Neighbouring cells share these posts, so a
                    // post is wall as soon as one wall touching it stands.
                    for (int c = 3 * x; c <= 3 * x + 3; ++c) {
                        EXPECT_EQ(w.get_tile(c, 4 * y), Tile::Wall) << c;
                    }
                }
                if (maze.wall({x, y}, Direction::West)) {
                    for (int r = 4 * y; r <= 4 * y + 4; ++r) {
                        EXPECT_EQ(w.get_tile(3 * x, r), Tile::Wall) << r;
                    }
                }
                // The open interior of a cell below its first row.
                for (int r = 4 * y + 2; r <= 4 * y + 3; ++r) {
                    for (int c = 3 * x + 1; c <= 3 * x + 2; ++c) {
                        EXPECT_EQ(w.get_tile(c, r), Tile::Floor) << c << "," << r;
                    }
                }
                const bool east_open = x < 14 && !maze.wall({x, y}, Direction::East);
                if (east_open) {
                    // The column between two cells that are joined sideways. Its two lower rows
                    // are open, but the row below the post depends on the post: under a wall it
                    // holds back wall in the top row of cells and a shelf elsewhere, otherwise it
                    // is floor.
                    const int c = 3 * x + 3;
                    EXPECT_EQ(w.get_tile(c, 4 * y + 2), Tile::Floor);
                    EXPECT_EQ(w.get_tile(c, 4 * y + 3), Tile::Floor);
                    const bool corner_wall = w.get_tile(c, 4 * y) == Tile::Wall;
                    const Tile under = !corner_wall ? Tile::Floor
                                       : y == 0     ? Tile::BackWall
                                                    : Tile::Shelf;
                    EXPECT_EQ(w.get_tile(c, 4 * y + 1), under);
                }
                // The bottom row of cells is left out because the map's lower border is not plain
                // wall: it holds the entrance.
                const bool south_open = y < 14 && !maze.wall({x, y}, Direction::South);
                if (south_open) {
                    EXPECT_EQ(w.get_tile(3 * x + 1, 4 * y + 4), Tile::Floor);
                    EXPECT_EQ(w.get_tile(3 * x + 2, 4 * y + 4), Tile::Floor);
                } else if (y < 14) {
                    EXPECT_EQ(w.get_tile(3 * x + 1, 4 * y + 4), Tile::Wall);
                    EXPECT_EQ(w.get_tile(3 * x + 2, 4 * y + 4), Tile::Wall);
                }
            }
        }
    }
}

TEST(WarehouseGeneration, ShelvesAndBackWallSitUnderWalls) {
    for (unsigned long seed : kSeeds) {
        SCOPED_TRACE(seed);
        const Warehouse w(seed);
        for (int r = 0; r < kRows; ++r) {
            for (int c = 0; c < kColumns; ++c) {
                SCOPED_TRACE(testing::Message() << c << "," << r);
                const Tile t = w.get_tile(c, r);
                if (t == Tile::BackWall) {
                    EXPECT_EQ(r, 1);
                }
                if (t == Tile::Shelf) {
                    EXPECT_NE(r, 1);
                    // Row 1 modulo 4 is the first row of a maze cell, directly below where a
                    // horizontal wall can be. Row 1 itself belongs to the back wall, so shelves
                    // start at row 5.
                    EXPECT_EQ(r % 4, 1);
                }
                if (t == Tile::BackWall || t == Tile::Shelf) {
                    EXPECT_EQ(w.get_tile(c, r - 1), Tile::Wall);
                }
                // A floor tile in a cell's first row never has a wall above it.
                if (t == Tile::Floor && r % 4 == 1) {
                    EXPECT_NE(w.get_tile(c, r - 1), Tile::Wall);
                }
            }
        }
    }
}

TEST(WarehouseGeneration, EveryFloorTileCanBeReachedFromTheEntrance) {
    for (unsigned long seed : kSeeds) {
        SCOPED_TRACE(seed);
        const Warehouse w(seed);
        std::vector<bool> reached(w.cells.size(), false);
        std::queue<std::pair<int, int>> queue;
        // Flood fill over floor and entrance tiles from the left half of the entrance. Shelves,
        // back wall and elevator are not walked on, so a shelf that closed a passage would leave
        // floor behind it unreached.
        queue.emplace(22, 60);
        reached[at(22, 60)] = true;
        while (!queue.empty()) {
            const auto [c, r] = queue.front();
            queue.pop();
            const std::pair<int, int> next[] = {{c - 1, r}, {c + 1, r}, {c, r - 1}, {c, r + 1}};
            for (const auto& [nc, nr] : next) {
                const Tile t = w.get_tile(nc, nr);
                // The tile is tested first: outside the map it reads as OutOfBounds, which keeps
                // at() from being used with a position such as (22, 61).
                if ((t == Tile::Floor || t == Tile::Entrance) && !reached[at(nc, nr)]) {
                    reached[at(nc, nr)] = true;
                    queue.emplace(nc, nr);
                }
            }
        }
        for (int r = 0; r < kRows; ++r) {
            for (int c = 0; c < kColumns; ++c) {
                if (w.get_tile(c, r) == Tile::Floor) {
                    EXPECT_TRUE(reached[at(c, r)]) << c << "," << r;
                }
            }
        }
        EXPECT_TRUE(reached[at(23, 60)]);
    }
}

TEST(WarehouseGeneration, SpritesFollowTheNeighbourRule) {
    for (unsigned long seed : kSeeds) {
        SCOPED_TRACE(seed);
        const Warehouse w(seed);
        for (int r = 0; r < kRows; ++r) {
            for (int c = 0; c < kColumns; ++c) {
                SCOPED_TRACE(testing::Message() << c << "," << r);
                const Tile t = w.get_tile(c, r);
                // Positions outside the map count as the same tile, so walls at the border join up
                // with the outside instead of showing an end there.
                auto same = [&](int nc, int nr) {
                    const bool outside = nc < 0 || nr < 0 || nc >= kColumns || nr >= kRows;
                    return outside || w.get_tile(nc, nr) == t;
                };
                // One bit for each matching neighbour: 1 left, 2 right, 4 above, 8 below. A wall
                // with walls only to the left and above has mask 5 and sprite 16 + 5 = 21.
                const int mask = (same(c - 1, r) ? 1 : 0) + (same(c + 1, r) ? 2 : 0) +
                                 (same(c, r - 1) ? 4 : 0) + (same(c, r + 1) ? 8 : 0);
                const int sprite = w.get_cell(c, r).sprite;
                switch (t) {
                    case Tile::Floor:
                        EXPECT_EQ(sprite, 4);
                        break;
                    case Tile::Wall:
                        EXPECT_EQ(sprite, 16 + mask);
                        break;
                    case Tile::BackWall:
                        EXPECT_GE(sprite, 8);
                        EXPECT_LE(sprite, 11);
                        break;
                    case Tile::Shelf:
                        // Shelves use only the left and right bits, because they join sideways and
                        // not up or down.
                        EXPECT_EQ(sprite, 12 + (mask & 3));
                        break;
                    // Elevator and entrance sprites are checked by the tests that locate those
                    // tiles.
                    default:
                        break;
                }
            }
        }
        // Corners and edges count the missing outside neighbours as matching.
        EXPECT_EQ(w.get_cell(0, 0).sprite, 16 + 1 + 2 + 4 + 8);
        EXPECT_EQ(w.get_cell(0, 60).sprite, 16 + 1 + 2 + 4 + 8);
        EXPECT_EQ(w.get_cell(45, 60).sprite, 16 + 1 + 2 + 4 + 8);
        for (int c = 1; c < 22; ++c) {
            // Row 61 is outside, so the bit for the tile below is set all along the bottom wall.
            EXPECT_EQ((w.get_cell(c, 60).sprite - 16) & 8, 8) << c;
        }
    }
}

TEST(WarehouseGeneration, SpriteIdTable) {
    // The table calls sprite_id() directly, so it can use masks a generated map need not contain.
    // Elevator and entrance look only at bit 2: with a match to the right the tile is the left
    // half, without it the right half. The back wall gives its first sprite, 8, for any mask, and
    // values outside the known kinds give 0.
    const Warehouse w(1);
    const struct {
        Tile tile;
        int mask;
        int sprite;
    } cases[] = {
        {Tile::Floor, 0, 4},
        {Tile::Floor, 15, 4},
        {Tile::Wall, 0, 16},
        {Tile::Wall, 5, 21},
        {Tile::Wall, 15, 31},
        {Tile::BackWall, 0, 8},
        {Tile::BackWall, 15, 8},
        {Tile::Shelf, 0, 12},
        {Tile::Shelf, 7, 15},
        {Tile::Shelf, 12, 12},
        {Tile::Elevator, 2, 2},
        {Tile::Elevator, 13, 1},
        {Tile::Entrance, 14, 6},
        {Tile::Entrance, 9, 5},
        {Tile::OutOfBounds, 3, 0},
        {static_cast<Tile>(7), 3, 0},
        {static_cast<Tile>(200), 15, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.tile) << " mask " << c.mask);
        EXPECT_EQ(w.sprite_id(c.tile, c.mask), c.sprite);
    }
}

TEST(WarehouseGeneration, PickSpriteJoinsShelvesOnlySideways) {
    Warehouse w(1);
    make_open(w);
    // A row of three shelves under a row of walls.
    for (int c = 10; c <= 12; ++c) {
        w.set_tile(c, 10, Tile::Wall);
        w.set_tile(c, 11, Tile::Shelf);
    }
    // The first shelf has a shelf only to its right, the middle one on both sides and the last
    // only to its left. The wall above them does not count.
    EXPECT_EQ(w.pick_sprite(10, 11), 12 + 2);
    EXPECT_EQ(w.pick_sprite(11, 11), 12 + 3);
    EXPECT_EQ(w.pick_sprite(12, 11), 12 + 1);
    // pick_sprite() also stores its result in the cell, which is what is read here.
    EXPECT_EQ(w.get_cell(11, 11).sprite, 15);
    // The middle wall has floor above and a shelf below, so only its left and right bits are set.
    EXPECT_EQ(w.pick_sprite(11, 10), 16 + 1 + 2);
    EXPECT_EQ(w.pick_sprite(20, 20), 4);
    // Outside the map nothing is stored and sprite 0 is returned.
    EXPECT_EQ(w.pick_sprite(-1, 0), 0);
    EXPECT_EQ(w.pick_sprite(46, 61), 0);
}

TEST(WarehouseGeneration, PickSpriteGivesTheBackWallARandomDecoration) {
    Warehouse w(1);
    w.set_tile(5, 30, Tile::BackWall);
    // A copy of the engine at this point, so it yields the same draws that pick_sprite() is about
    // to take.
    std::mt19937 reference = w.rng;
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(w.pick_sprite(5, 30), 8 + static_cast<int>(reference_draw(reference, 0, 3)));
    }
    EXPECT_TRUE(w.rng == reference);
}

// ---- Queries and bounds -------------------------------------------------------------------

TEST(WarehouseBounds, EveryPositionOutsideReadsAsOutOfBounds) {
    Warehouse w(8);
    // The bounds must be tested on column and row before an index is formed. (100, 5) would give
    // index 330, which is the valid tile (8, 7), and a row of INT_MAX would overflow the
    // multiplication.
    const std::pair<int, int> outside[] = {{-1, 0},      {0, -1},      {46, 0},
                                           {0, 61},      {46, 61},     {-1, -1},
                                           {INT_MIN, 0}, {0, INT_MAX}, {INT_MAX, INT_MAX},
                                           {100, 5}};
    const auto before = w.cells;
    for (const auto& [c, r] : outside) {
        SCOPED_TRACE(testing::Message() << c << "," << r);
        EXPECT_EQ(w.get_tile(c, r), Tile::OutOfBounds);
        const Warehouse::Cell cell = w.get_cell(c, r);
        EXPECT_EQ(cell.tile, Tile::OutOfBounds);
        EXPECT_FALSE(cell.visible);
        EXPECT_FALSE(cell.seen);
        EXPECT_EQ(cell.sprite, 0);
        // Any kind matches outside the map; the sprite rule for border tiles rests on this.
        EXPECT_TRUE(w.match_or_oob(c, r, Tile::Floor));
        w.set_tile(c, r, Tile::Floor);
        w.set_visible(c, r, true);
        EXPECT_EQ(w.get_tile(c, r), Tile::OutOfBounds);
    }
    for (std::size_t i = 0; i < w.cells.size(); ++i) {
        EXPECT_EQ(w.cells[i].tile, before[i].tile) << i;
        EXPECT_FALSE(w.cells[i].visible) << i;
        EXPECT_FALSE(w.cells[i].seen) << i;
    }
    // The last row and column are inside.
    EXPECT_NE(w.get_tile(45, 60), Tile::OutOfBounds);
    EXPECT_NE(w.get_tile(0, 0), Tile::OutOfBounds);
}

TEST(WarehouseBounds, SetTileAndCellAddressing) {
    Warehouse w(8);
    w.set_tile(7, 9, Tile::Shelf);
    EXPECT_EQ(w.cells[at(7, 9)].tile, Tile::Shelf);
    EXPECT_EQ(w.get_tile(7, 9), Tile::Shelf);
    w.set_tile(7, 9, Tile::OutOfBounds);
    // A tile inside the map that holds OutOfBounds matches every kind too: the answer depends on
    // the tile read, not on the position.
    EXPECT_TRUE(w.match_or_oob(7, 9, Tile::Wall));
    w.set_tile(7, 9, Tile::Wall);
    EXPECT_TRUE(w.match_or_oob(7, 9, Tile::Wall));
    EXPECT_FALSE(w.match_or_oob(7, 9, Tile::Floor));
}

TEST(WarehouseBounds, SetVisibleMarksSeenAndNeverClearsIt) {
    Warehouse w(8);
    w.set_visible(3, 4, true);
    EXPECT_TRUE(w.get_cell(3, 4).visible);
    EXPECT_TRUE(w.get_cell(3, 4).seen);
    w.set_visible(3, 4, false);
    EXPECT_FALSE(w.get_cell(3, 4).visible);
    EXPECT_TRUE(w.get_cell(3, 4).seen);
    // Hiding a tile that was never in sight must not mark it as seen.
    w.set_visible(5, 6, false);
    EXPECT_FALSE(w.get_cell(5, 6).seen);
}

TEST(WarehouseBounds, WalkableByPixel) {
    Warehouse w(8);
    make_open(w);
    // Tiles are 16 pixels wide and high, so this row covers y from 32 to just below 48, and the
    // cases at y = 40 step through it: x = 40 is the wall, 48 the shelf, 96 the entrance. Only
    // floor and entrance can be walked on.
    w.set_tile(2, 2, Tile::Wall);
    w.set_tile(3, 2, Tile::Shelf);
    w.set_tile(4, 2, Tile::BackWall);
    w.set_tile(5, 2, Tile::Elevator);
    w.set_tile(6, 2, Tile::Entrance);
    w.set_tile(7, 2, Tile::OutOfBounds);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double x;
        double y;
        bool walkable;
    } cases[] = {
        {0, 0, true},       {-0.001, 5, false},  {-0.5, 40, false},   {5, -0.001, false},
        {735.999, 5, true}, {736, 5, false},     {5, 975.999, true},  {5, 976, false},
        {40, 40, false},    {47.999, 40, false}, {48, 40, false},     {64, 40, false},
        {80, 40, false},    {96, 40, true},      {111.5, 47.9, true}, {112, 40, false},
        {31.999, 40, true}, {1e12, 5, false},    {-1e12, 5, false},   {nan, 5, false},
        {5, nan, false},    {inf, 5, false},     {5, -inf, false},
    };
    // The map is 736 by 976 pixels. A position of -0.001 must count as outside, though cutting off
    // the fraction would put it in tile 0. NaN, infinity and 1e12 have to be refused before any
    // conversion to int, which is undefined for them.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(w.walkable(c.x, c.y), c.walkable);
    }
}

TEST(WarehouseBounds, EntranceIsWalkableInAGeneratedMap) {
    const Warehouse w(8);
    // The entrance covers x from 352 to below 384 and y from 960 to below 976; 368 is the seam
    // between its halves.
    EXPECT_TRUE(w.walkable(368, 968));
    EXPECT_TRUE(w.walkable(352, 975.9));
    EXPECT_TRUE(w.walkable(383.9, 960));
    EXPECT_FALSE(w.walkable(368, 976));
    EXPECT_FALSE(w.walkable(351.9, 968));
}

TEST(WarehouseBounds, BoxWalkableTestsAllFourMovedCorners) {
    Warehouse w(8);
    make_open(w);
    w.set_tile(10, 10, Tile::Wall);  // pixels 160..175 both ways
    // The right and bottom edges at 150 reach the wall after a move of 10, the left and top edges
    // at 130 leave it after 46. With (25, 10) the lower right corner lands on (175, 160) inside
    // the wall; one pixel further it is at 176 and clear.
    const Rect box(130, 130, 150, 150);
    const struct {
        double dx;
        double dy;
        bool walkable;
    } cases[] = {
        {0, 0, true},    {9.9, 9.9, true},  {10, 10, false},     {10, 0, true},
        {25, 10, false}, {26, 10, true},    {10, 26, true},      {-200, 0, false},
        {0, 826, false}, {0, 825.9, true},  {30, 30, false},     {45.9, 45.9, false},
        {46, 46, true},  {10, 25.9, false}, {25.9, 25.9, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        EXPECT_EQ(w.box_walkable(box, c.dx, c.dy), c.walkable);
    }
    // One blocked corner is enough, whichever it is; only the corners are looked at.
    const struct {
        Rect box;
        bool walkable;
    } corners[] = {
        {Rect(170, 170, 180, 180), false},  // top-left in the wall
        {Rect(150, 170, 165, 180), false},  // top-right
        {Rect(170, 150, 180, 165), false},  // bottom-left
        {Rect(150, 150, 165, 165), false},  // bottom-right
        {Rect(150, 150, 180, 180), true},   // spans the wall, no corner in it
    };
    for (const auto& c : corners) {
        SCOPED_TRACE(testing::Message() << c.box.left << "," << c.box.top);
        EXPECT_EQ(w.box_walkable(c.box, 0, 0), c.walkable);
    }
}

TEST(WarehouseBounds, BoxVisibleLooksAtEachCorner) {
    Warehouse w(8);
    const Rect box(20, 20, 40, 40);  // corners in tiles (1, 1), (2, 1), (1, 2), (2, 2)
    EXPECT_FALSE(w.box_visible(box));
    const std::pair<int, int> corners[] = {{1, 1}, {2, 1}, {1, 2}, {2, 2}};
    // Only one corner is in sight at a time, and it is hidden again before the next, so each
    // corner is shown to be enough alone.
    for (const auto& [c, r] : corners) {
        SCOPED_TRACE(testing::Message() << c << "," << r);
        w.set_visible(c, r, true);
        EXPECT_TRUE(w.box_visible(box));
        w.set_visible(c, r, false);
        EXPECT_FALSE(w.box_visible(box));
    }
    // A tile the box spans but no corner lies in does not count.
    w.set_visible(2, 2, true);
    // The corners of this box lie in tiles (0, 0), (3, 0), (0, 3) and (3, 3), while only (2, 2) is
    // in sight.
    EXPECT_FALSE(w.box_visible(Rect(10, 10, 50, 50)));
    // Corners outside the map are never visible.
    w.set_visible(0, 0, true);
    EXPECT_TRUE(w.box_visible(Rect(-5, -5, 5, 5)));
    // Tile (0, 0) is still visible here, so a corner at -1 that was rounded to tile 0 instead of
    // -1 would wrongly give true.
    EXPECT_FALSE(w.box_visible(Rect(-20, -20, -1, -1)));
    EXPECT_FALSE(w.box_visible(Rect(736, 976, 740, 980)));
}

// ---- Shadow lines -------------------------------------------------------------------------

TEST(WarehouseShadow, ContainsIsInclusiveOnBothEnds) {
    const Warehouse::Shadow s{0.25, 0.75};
    const struct {
        double start;
        double end;
        bool contained;
    } cases[] = {{0.25, 0.75, true}, {0.3, 0.7, true},  {0.25, 0.5, true}, {0.5, 0.75, true},
                 {0.2, 0.5, false},  {0.5, 0.8, false}, {0.0, 1.0, false}, {0.8, 0.9, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << ".." << c.end);
        EXPECT_EQ(s.contains({c.start, c.end}), c.contained);
    }
}

TEST(WarehouseShadow, IsShadowedNeedsOneShadowCoveringTheWholeProjection) {
    // An empty line hides nothing, not even a projection of zero width.
    Warehouse::ShadowLine line;
    EXPECT_FALSE(line.is_shadowed({0, 0}));
    EXPECT_FALSE(line.is_shadowed({0.2, 0.3}));
    line.shadows = {{0.0, 0.5}, {0.5, 1.0}};
    EXPECT_TRUE(line.is_shadowed({0.1, 0.5}));
    EXPECT_TRUE(line.is_shadowed({0.5, 0.9}));
    // Covered only by the two touching shadows together: not hidden.
    EXPECT_FALSE(line.is_shadowed({0.4, 0.6}));
}

TEST(WarehouseShadow, AddInsertsAndMerges) {
    using S = Warehouse::Shadow;
    const struct {
        const char* name;
        std::vector<S> before;
        S added;
        std::vector<S> after;
    } cases[] = {
        {"into an empty line", {}, {0.0, 1.0}, {{0.0, 1.0}}},
        {"touching the previous end stays apart",
         {{0.0, 0.5}},
         {0.5, 1.0},
         {{0.0, 0.5}, {0.5, 1.0}}},
        {"touching the next start stays apart", {{0.5, 1.0}}, {0.0, 0.5}, {{0.0, 0.5}, {0.5, 1.0}}},
        {"between two without touching",
         {{0.0, 0.2}, {0.8, 1.0}},
         {0.4, 0.6},
         {{0.0, 0.2}, {0.4, 0.6}, {0.8, 1.0}}},
        {"overlapping both joins them", {{0.0, 0.4}, {0.6, 1.0}}, {0.3, 0.7}, {{0.0, 1.0}}},
        {"overlapping both keeps the next end", {{0.0, 0.4}, {0.6, 0.9}}, {0.3, 2.0}, {{0.0, 0.9}}},
        {"overlapping the next moves its start", {{0.5, 1.0}}, {0.2, 0.6}, {{0.2, 1.0}}},
        {"overlapping the next keeps its end", {{0.5, 0.7}}, {0.2, 0.9}, {{0.2, 0.7}}},
        {"equal starts count as the next", {{0.5, 0.7}}, {0.5, 0.9}, {{0.5, 0.7}}},
        {"overlapping the previous extends its end", {{0.0, 0.5}}, {0.4, 0.8}, {{0.0, 0.8}}},
        {"overlapping the previous takes the new end even if shorter",
         {{0.0, 0.9}},
         {0.4, 0.6},
         {{0.0, 0.6}}},
        {"only neighbours are merged",
         {{0.0, 0.1}, {0.2, 0.4}, {0.9, 1.0}},
         {0.3, 0.5},
         {{0.0, 0.1}, {0.2, 0.5}, {0.9, 1.0}}},
        {"inserted at the front", {{0.5, 0.6}}, {0.1, 0.2}, {{0.1, 0.2}, {0.5, 0.6}}},
    };
    // The expected lists show the rule of add(): shadows stay sorted by start, and the new one is
    // compared only with its direct neighbours. If it overlaps both, they become one shadow from
    // the previous start to the next end. If it overlaps only the next, that one takes the new
    // start; if only the previous, that one takes the new end. Touching ends do not count as
    // overlap.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Warehouse::ShadowLine line;
        line.shadows = c.before;
        line.add(c.added);
        ASSERT_EQ(line.shadows.size(), c.after.size());
        // Every expected bound is one of the input values and not a computed one, so doubles can
        // be compared exactly.
        for (std::size_t i = 0; i < c.after.size(); ++i) {
            EXPECT_EQ(line.shadows[i].start, c.after[i].start) << i;
            EXPECT_EQ(line.shadows[i].end, c.after[i].end) << i;
        }
    }
}

// ---- Line of sight ------------------------------------------------------------------------

TEST(WarehouseSight, OpenAreaShowsExactlyTheDisc) {
    Warehouse w(3);
    make_open(w);
    // Each viewer stands at least ten tiles from every edge, so the whole disc fits on the map.
    // All three use the same warehouse, so tiles left visible from the viewer before would fail
    // the comparison.
    const std::pair<int, int> viewers[] = {{23, 30}, {12, 14}, {35, 45}};
    for (const auto& [c0, r0] : viewers) {
        SCOPED_TRACE(testing::Message() << c0 << "," << r0);
        w.calculate_visibility(c0, r0);
        EXPECT_EQ(visible_flags(w), disc_around(c0, r0));
        EXPECT_TRUE(w.get_cell(c0 + 10, r0 + 4).visible);
        EXPECT_FALSE(w.get_cell(c0 + 10, r0 + 5).visible);
        EXPECT_FALSE(w.get_cell(c0 - 5, r0 + 10).visible);
        EXPECT_FALSE(w.get_cell(c0, r0 - 11).visible);
        EXPECT_TRUE(w.get_cell(c0, r0 - 10).visible);
        EXPECT_TRUE(w.get_cell(c0 - 7, r0 - 7).visible);   // 98
        EXPECT_FALSE(w.get_cell(c0 - 8, r0 - 8).visible);  // 128
    }
}

TEST(WarehouseSight, WallBesideTheViewerHidesWhatLiesBehindIt) {
    const struct {
        int dx;
        int dy;
    } sides[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const auto& side : sides) {
        SCOPED_TRACE(testing::Message() << side.dx << "," << side.dy);
        Warehouse w(3);
        make_open(w);
        const int c0 = 23;
        const int r0 = 30;
        w.set_tile(c0 + side.dx, r0 + side.dy, Tile::Wall);
        w.calculate_visibility(c0, r0);
        // A blocking tile is itself in sight; it hides only what comes after it.
        EXPECT_TRUE(w.get_cell(c0 + side.dx, r0 + side.dy).visible);
        for (int k = 2; k <= 10; ++k) {
            EXPECT_FALSE(w.get_cell(c0 + k * side.dx, r0 + k * side.dy).visible) << k;
            // The cone behind the wall also covers the tiles one step off the axis.
            EXPECT_FALSE(w.get_cell(c0 + k * side.dx + side.dy, r0 + k * side.dy + side.dx).visible)
                << k;
        }
        // The diagonals on either side of the wall stay in sight.
        const int px = side.dx == 0 ? 1 : side.dx;
        const int py = side.dy == 0 ? 1 : side.dy;
        EXPECT_TRUE(w.get_cell(c0 + 2 * px, r0 + 2 * py).visible);
        // A tile on the far side of the viewer, where the wall must have no effect.
        EXPECT_TRUE(w.get_cell(c0 - 2 * side.dx + side.dy, r0 - 2 * side.dy + side.dx).visible);
    }
}

TEST(WarehouseSight, WallFurtherAwayThrowsANarrowerShadow) {
    Warehouse w(3);
    make_open(w);
    w.set_tile(23, 27, Tile::Wall);  // three tiles north of the viewer
    w.calculate_visibility(23, 30);
    EXPECT_TRUE(w.get_cell(23, 27).visible);
    for (int r = 20; r <= 26; ++r) {
        EXPECT_FALSE(w.get_cell(23, r).visible) << r;
    }
    // Off the axis by one tile, close behind the wall, sight passes its edge.
    EXPECT_TRUE(w.get_cell(24, 26).visible);
    EXPECT_TRUE(w.get_cell(22, 26).visible);
    // The shadow widens with distance: one row behind the wall it covers only the axis, but eight
    // tiles from the viewer it also covers the next column, though not the one after.
    EXPECT_FALSE(w.get_cell(24, 22).visible);
    EXPECT_TRUE(w.get_cell(25, 22).visible);
}

TEST(WarehouseSight, OnlyWallsAndOutOfBoundsTilesBlockSight) {
    const struct {
        Tile tile;
        bool blocks;
    } cases[] = {{Tile::Floor, false},     {Tile::Wall, true},      {Tile::BackWall, false},
                 {Tile::Shelf, false},     {Tile::Elevator, false}, {Tile::Entrance, false},
                 {Tile::OutOfBounds, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.tile));
        Warehouse w(3);
        make_open(w);
        // A ring of the tile kind all around the viewer, two tiles away.
        for (int d = -2; d <= 2; ++d) {
            w.set_tile(23 + d, 28, c.tile);
            w.set_tile(23 + d, 32, c.tile);
            w.set_tile(21, 30 + d, c.tile);
            w.set_tile(25, 30 + d, c.tile);
        }
        w.calculate_visibility(23, 30);
        // A kind that lets sight through must leave the view exactly as in the empty hall, shown
        // by comparing all tiles and not only those behind the ring.
        if (!c.blocks) {
            EXPECT_EQ(visible_flags(w), disc_around(23, 30));
        } else {
            EXPECT_TRUE(w.get_cell(25, 28).visible);  // the ring itself is seen
            EXPECT_TRUE(w.get_cell(23, 32).visible);
            for (int r = 0; r < kRows; ++r) {
                for (int col = 0; col < kColumns; ++col) {
                    // The ring is a closed square at distance 2, so nothing beyond it may be
                    // visible, not even past its corners.
                    if (std::abs(col - 23) > 2 || std::abs(r - 30) > 2) {
                        EXPECT_FALSE(w.get_cell(col, r).visible) << col << "," << r;
                    }
                }
            }
        }
    }
}

TEST(WarehouseSight, ViewerOutsideTheMapStillLooksIn) {
    Warehouse w(3);
    make_open(w);
    // One column left of the map: the outside blocks, but the map's edge is in sight.
    w.calculate_visibility(-1, 30);
    // Column 9 is ten tiles from the viewer at -1, the furthest the disc reaches along an axis.
    for (int c = 0; c <= 9; ++c) {
        EXPECT_TRUE(w.get_cell(c, 30).visible) << c;
    }
    // North of the axis the outside column shadows all but the diagonal.
    EXPECT_TRUE(w.get_cell(0, 29).visible);
    // Tile (1, 28) is two steps up the diagonal, and (5, 24) below is six, with a squared distance
    // of 72. Tile (0, 28) is only one column over and two rows up, off the diagonal, and therefore
    // hidden.
    EXPECT_TRUE(w.get_cell(1, 28).visible);
    EXPECT_TRUE(w.get_cell(5, 24).visible);
    EXPECT_FALSE(w.get_cell(0, 28).visible);
    EXPECT_FALSE(w.get_cell(0, 26).visible);
    // The viewer's own tile is outside and not marked: nothing changed outside the map.
    EXPECT_EQ(w.get_cell(-1, 30).tile, Tile::OutOfBounds);

    // Three columns out, the first outside tiles of every octant close it completely.
    w.calculate_visibility(-3, 30);
    // The call before left tiles in sight, so this also shows that old visible flags are cleared
    // when the new view is empty.
    for (const auto& cell : w.cells) {
        EXPECT_FALSE(cell.visible);
    }
    // Far away from the map nothing is touched and nothing breaks.
    w.calculate_visibility(INT_MIN, INT_MAX);
    w.calculate_visibility(INT_MAX, INT_MIN);
    for (const auto& cell : w.cells) {
        EXPECT_FALSE(cell.visible);
    }
}

TEST(WarehouseSight, SightAtTheMapEdgeStopsAtTheOutside) {
    Warehouse w(3);
    make_open(w);
    // Standing in the top-left corner of an all-floor map: the rows and columns outside
    // block, so only the quarter disc inside is visible.
    w.calculate_visibility(0, 0);
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            // The border walls were turned to floor above, so every tile of the quarter disc is
            // open and must be visible.
            EXPECT_EQ(w.get_cell(c, r).visible, c * c + r * r <= 120) << c << "," << r;
        }
    }
}

TEST(WarehouseSight, SeenSurvivesVisibleDoesNot) {
    Warehouse w(3);
    make_open(w);
    w.calculate_visibility(10, 10);
    EXPECT_TRUE(w.get_cell(10, 10).visible);
    EXPECT_TRUE(w.get_cell(15, 12).visible);
    w.calculate_visibility(30, 45);
    // Tile (15, 12) was 29 in squared distance from the first viewer and is far outside the disc
    // of the second, so only its seen flag may remain.
    const Warehouse::Cell old_spot = w.get_cell(15, 12);
    EXPECT_FALSE(old_spot.visible);
    EXPECT_TRUE(old_spot.seen);
    EXPECT_FALSE(w.get_cell(10, 10).visible);
    EXPECT_TRUE(w.get_cell(10, 10).seen);
    EXPECT_TRUE(w.get_cell(30, 45).visible);
    EXPECT_TRUE(w.get_cell(30, 45).seen);
    // Never in sight, never seen.
    EXPECT_FALSE(w.get_cell(45, 0).seen);
    for (const auto& cell : w.cells) {
        if (cell.visible) {
            EXPECT_TRUE(cell.seen);
        }
    }
}

TEST(WarehouseSight, GeneratedMapSightIsBoundedAndSymmetricInOpenRooms) {
    for (unsigned long seed : kSeeds) {
        SCOPED_TRACE(seed);
        Warehouse w(seed);
        // The viewer stands on the tile just inside the entrance, where the maze always leaves
        // open floor.
        w.calculate_visibility(22, 59);
        EXPECT_TRUE(w.get_cell(22, 59).visible);
        EXPECT_TRUE(w.get_cell(22, 60).visible);  // the entrance in the wall below
        EXPECT_TRUE(w.get_cell(22, 61).tile == Tile::OutOfBounds);
        for (int r = 0; r < kRows; ++r) {
            for (int c = 0; c < kColumns; ++c) {
                const int dx = c - 22;
                const int dy = r - 59;
                if (dx * dx + dy * dy > 120) {
                    EXPECT_FALSE(w.get_cell(c, r).visible) << c << "," << r;
                }
            }
        }
    }
}

// ---- Drawing ------------------------------------------------------------------------------

namespace {

// Sprite n of the fixture sheet is one flat colour, different for every n.
std::uint32_t sprite_colour(int n) {
    // The highest sprite number is 31, which gives red 226, green 33 and blue 113, so no channel
    // spills into its neighbour. Sprite 5 has red 70, green 215 and blue 35.
    const auto v = static_cast<std::uint32_t>(n);
    return ((40 + v * 6) << 24) | ((250 - v * 7) << 16) | ((20 + v * 3) << 8) | 0xFFu;
}

std::uint32_t darkened(std::uint32_t colour) {
    // Black at alpha 128 over the colour: each channel keeps 127/255 of its value.
    std::uint32_t result = 0xFF;
    for (int shift = 8; shift <= 24; shift += 8) {
        const std::uint32_t channel = (colour >> shift) & 0xFF;
        // Adding 127 before the division rounds to the nearest value: a red of 142 becomes 18161 /
        // 255 = 71. Alpha stays full because the loop starts above it.
        result |= ((channel * 127 + 127) / 255) << shift;
    }
    return result;
}

bool close_colour(std::uint32_t a, std::uint32_t b) {
    for (int shift = 0; shift <= 24; shift += 8) {
        const int ca = static_cast<int>((a >> shift) & 0xFF);
        const int cb = static_cast<int>((b >> shift) & 0xFF);
        // One step of difference is allowed in each channel, alpha included, as blending may round
        // differently.
        if (std::abs(ca - cb) > 1) {
            return false;
        }
    }
    return true;
}

// Gives each drawing test a sheet of 32 flat sprites, 8 in a row, and a 64 by 64 target, so the
// screen shows 4 by 4 tiles. With one colour for each sprite, a block's colour tells which sprite
// was drawn there and whether it was darkened.
class WarehouseDrawTest : public testing::Test {
protected:
    void SetUp() override {
        testing_support::write_png(content.path("maze_tiles.png"), 128, 64, [](int x, int y) {
            // Pixel (20, 35) of the sheet lies in column 1 of sprite row 2 and belongs to sprite 1
            // + 8 * 2 = 17.
            return sprite_colour(x / 16 + 8 * (y / 16));
        });
        graphics = testing_support::make_graphics(64, 64);
        graphics->clear(kBackground);
    }

    // Block (bx, by) of the 64 x 64 target is a single colour, and which.
    void expect_block(int bx, int by, std::uint32_t colour, bool exact) {
        const auto pixels = testing_support::read_pixels(*graphics);
        for (int y = by * 16; y < by * 16 + 16; ++y) {
            for (int x = bx * 16; x < bx * 16 + 16; ++x) {
                const std::uint32_t got = pixel(pixels, 64, x, y);
                // A failed ASSERT leaves only this helper, so a wrong block reports one pixel and
                // the test goes on to its next block.
                if (exact) {
                    ASSERT_EQ(got, colour) << "pixel " << x << "," << y;
                } else {
                    ASSERT_TRUE(close_colour(got, colour))
                        << "pixel " << x << "," << y << " got " << std::hex << got
                        << " expected about " << colour;
                }
            }
        }
    }

    // Its red, 18, is below the lowest sprite red of 40, so an untouched block cannot pass for a
    // sprite drawn at full brightness.
    static constexpr std::uint32_t kBackground = 0x123456FF;
    // Members are destroyed in reverse order, so the graphics go first and the SDL session last.
    // Keep the session at the top.
    testing_support::SdlSession session;
    testing_support::TempContent content;
    std::unique_ptr<Graphics> graphics;
};

}  // namespace

TEST_F(WarehouseDrawTest, FogOfWarByPixels) {
    Warehouse w(3);
    // Tile (1, 2) in sight, (2, 2) seen before, (3, 2) never seen; camera at map pixel (16, 32).
    w.cells[at(1, 2)].sprite = 5;
    // The flags and sprites are set by hand, so the result does not depend on what seed 3
    // generated.
    w.set_visible(1, 2, true);
    w.cells[at(2, 2)].sprite = 17;
    w.set_visible(2, 2, true);
    w.set_visible(2, 2, false);
    w.cells[at(3, 2)].sprite = 30;
    // With the camera at (16, 32), tile (1, 2) lands in the top left block and the other two
    // follow to its right. Block (3, 3) is tile (4, 5), which was never seen.
    w.draw(*graphics, 16, 32, false);
    expect_block(0, 0, sprite_colour(5), true);
    expect_block(1, 0, darkened(sprite_colour(17)), false);
    expect_block(2, 0, kBackground, true);
    expect_block(3, 3, kBackground, true);
}

TEST_F(WarehouseDrawTest, RevealAllDrawsEveryTileAndDarkensWhatIsOutOfSight) {
    Warehouse w(3);
    w.cells[at(0, 0)].sprite = 9;
    w.set_visible(0, 0, true);
    w.cells[at(1, 0)].sprite = 26;  // never seen
    w.cells[at(0, 1)].sprite = 0;   // never seen
    w.draw(*graphics, 0, 0, true);
    expect_block(0, 0, sprite_colour(9), true);
    expect_block(1, 0, darkened(sprite_colour(26)), false);
    expect_block(0, 1, darkened(sprite_colour(0)), false);
    // A tile the test never touched, drawn with the sprite it got at generation, shows that
    // revealing covers the whole view.
    expect_block(2, 3, darkened(sprite_colour(w.cells[at(2, 3)].sprite)), false);
}

TEST_F(WarehouseDrawTest, NegativeCameraShowsTheEmptyOutsideAndTheMapEdge) {
    Warehouse w(3);
    // With all tiles in sight, a block that keeps the background can only be one outside the map.
    for (auto& cell : w.cells) {
        cell.seen = true;
        cell.visible = true;
    }
    // The map's top-left tile lands at screen (32, 16).
    w.draw(*graphics, -32, -16, false);
    expect_block(0, 0, kBackground, true);
    expect_block(1, 2, kBackground, true);
    // Tile (0, 0) starts at pixel (32, 16), which is block (2, 1); tile (1, 1) is one block
    // further right and down.
    expect_block(2, 1, sprite_colour(w.get_cell(0, 0).sprite), true);
    expect_block(3, 2, sprite_colour(w.get_cell(1, 1).sprite), true);
}

TEST_F(WarehouseDrawTest, UnexploredMapDrawsNothing) {
    const Warehouse w(3);
    w.draw(*graphics, 0, 0, false);
    // Checks all 16 blocks, since a new map has no seen tile and draw() must leave the cleared
    // target as it was.
    for (int by = 0; by < 4; ++by) {
        for (int bx = 0; bx < 4; ++bx) {
            expect_block(bx, by, kBackground, true);
        }
    }
}
