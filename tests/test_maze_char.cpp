/*
 * Checks how characters walk the warehouse: the step, animation and sprite choice they share, then
 * what players, workers and busters add, and last the pixels drawn. A direction set by move(),
 * chase() or a random draw is followed by update(), which advances the position by speed times
 * milliseconds unless the collision box would hit something. Most walks take place in a hall of
 * plain floor, so that the result depends on the speed alone. Wandering is compared with a
 * reference std::mt19937 started from the same seed or copied from the character, which pins the
 * order and number of draws.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/rect.h"
#include "game/buster.h"
#include "game/maze_char.h"
#include "game/maze_player.h"
#include "game/warehouse.h"
#include "game/worker.h"
#include "tests/support.h"

namespace {

using Tile = Warehouse::Tile;

// A random integer in [lo, hi] by multiply-and-reject, written out here from the rule.
std::uint32_t reference_draw(std::mt19937& engine, std::uint32_t lo, std::uint32_t hi) {
    // The ranges asked for in these tests are small: 4001 values for a worker's timer and 9501 for
    // a buster's.
    const std::uint64_t count = static_cast<std::uint64_t>(hi) - lo + 1;
    std::uint64_t product = static_cast<std::uint64_t>(engine() & 0xFFFFFFFFu) * count;
    if ((product & 0xFFFFFFFFu) < count) {
        // Rejecting low halves below 2^32 mod count gives each result the same number of engine
        // outputs. For 4001 values the threshold is 1823.
        const std::uint64_t threshold = ((std::uint64_t{1} << 32) - count) % count;
        while ((product & 0xFFFFFFFFu) < threshold) {
            product = static_cast<std::uint64_t>(engine() & 0xFFFFFFFFu) * count;
        }
    }
    // The upper half of the product is below count, so the result never exceeds hi.
    return lo + static_cast<std::uint32_t>(product >> 32);
}

// A warehouse whose every tile is floor, so that only what a test places stops anyone.
Warehouse open_hall() {
    // The seed does not matter for the tiles, as the loops overwrite each of them.
    Warehouse w(1);
    for (int r = 0; r < Warehouse::kRows; ++r) {
        for (int c = 0; c < Warehouse::kColumns; ++c) {
            w.set_tile(c, r, Tile::Floor);
        }
    }
    return w;
}

// The walking step of the base class alone, with a fixed speed.
class Walker final : public MazeChar {
public:
    Walker(double x, double y) : MazeChar(x, y) {}
    // In pixels per millisecond: a 16 ms frame moves 1.2 pixels, the step the tests below expect.
    double speed() const override { return 0.075; }
    // With a base of 0, sprite_number() is just facing * 4 plus the animation frame.
    int sprite_base() const override { return 0; }
};

}  // namespace

// ---- Common walking -----------------------------------------------------------------------

TEST(MazeChar, ConstructorsPlaceTheCharacterStanding) {
    // Fractions such as 0.5 and 0.25 are exact in binary, so the doubles can be compared with
    // EXPECT_EQ.
    const Walker a(12.5, 40.25);
    EXPECT_EQ(a.x, 12.5);
    EXPECT_EQ(a.y, 40.25);
    EXPECT_EQ(a.facing, Direction::North);
    EXPECT_EQ(a.moving, 0);
    EXPECT_EQ(a.anim_timer, 0);
    EXPECT_EQ(a.sprites.file, "maze_chars.png");
    EXPECT_EQ(a.sprites.columns, 16);
    EXPECT_EQ(a.sprites.width, 16);
    EXPECT_EQ(a.sprites.height, 24);

    // A tile position means the tile's centre: 3 * 16 + 8 = 56 and 4 * 16 + 8 = 72.
    const Worker worker(5, {3, 4});
    EXPECT_EQ(worker.x, 56);
    EXPECT_EQ(worker.y, 72);
    EXPECT_EQ(worker.facing, Direction::North);
    EXPECT_EQ(worker.moving, 0);
    // Tiles outside the map are not clamped: column -1 gives -16 + 8 = -8.
    const Buster buster(5, {-1, 60});
    EXPECT_EQ(buster.x, -8);
    EXPECT_EQ(buster.y, 968);

    const MazePlayer player;
    // 368 is 23 * 16, so the player starts on the line between columns 22 and 23 and not at a tile
    // centre.
    EXPECT_EQ(player.x, 368);
    EXPECT_EQ(player.y, 968);
    EXPECT_EQ(player.moving, 0);
}

TEST(MazeChar, MoveStopAndPositions) {
    Walker w(100, 100);
    w.move(Direction::West);
    EXPECT_EQ(w.facing, Direction::West);
    EXPECT_EQ(w.moving, 1);
    w.stop();
    EXPECT_EQ(w.facing, Direction::West);
    EXPECT_EQ(w.moving, 0);
    w.move(Direction::South);
    // Placing a character also makes it stand, but keeps its facing. Code that wants it to go on
    // walking has to call move() after the placement.
    w.set_position(3.5, 7.25);
    EXPECT_EQ(w.x, 3.5);
    EXPECT_EQ(w.y, 7.25);
    EXPECT_EQ(w.moving, 0);
    EXPECT_EQ(w.facing, Direction::South);
    w.move(Direction::East);
    w.set_tile_position({22, 60});
    EXPECT_EQ(w.x, 360);
    EXPECT_EQ(w.y, 968);
    EXPECT_EQ(w.moving, 0);
}

TEST(MazeChar, Boxes) {
    const Walker w(100.5, 200.25);
    // 16 by 16 pixels centred on the position.
    const Rect d = w.draw_box();
    EXPECT_EQ(d.left, 92.5);
    EXPECT_EQ(d.top, 192.25);
    EXPECT_EQ(d.right, 108.5);
    EXPECT_EQ(d.bottom, 208.25);
    // Smaller than the draw box and not centred in height: 6 pixels to the left, right and below,
    // but 4 above.
    const Rect c = w.collision_box();
    EXPECT_EQ(c.left, 94.5);
    EXPECT_EQ(c.top, 196.25);
    EXPECT_EQ(c.right, 106.5);
    EXPECT_EQ(c.bottom, 206.25);
}

TEST(MazeChar, StepFollowsTheFacing) {
    const Warehouse map = open_hall();
    // North lowers y because y grows downwards. Facing values past West are accepted and lead
    // nowhere.
    const struct {
        Direction facing;
        double dx;
        double dy;
    } cases[] = {{Direction::North, 0, -1.2},       {Direction::East, 1.2, 0},
                 {Direction::South, 0, 1.2},        {Direction::West, -1.2, 0},
                 {static_cast<Direction>(4), 0, 0}, {static_cast<Direction>(255), 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.facing));
        Walker w(200, 200);
        w.move(c.facing);
        w.update(map, 16);
        // Compared with a tolerance, since 0.075 * 16 is not exact in binary.
        EXPECT_NEAR(w.x, 200 + c.dx, 1e-12);
        EXPECT_NEAR(w.y, 200 + c.dy, 1e-12);
    }
}

TEST(MazeChar, StandingCharacterDoesNothing) {
    const Warehouse map = open_hall();
    Walker w(200, 200);
    // A walking character would reach 146 in this frame.
    w.anim_timer = 130;
    w.update(map, 16);
    EXPECT_EQ(w.x, 200);
    EXPECT_EQ(w.y, 200);
    EXPECT_EQ(w.anim_timer, 130);
}

TEST(MazeChar, BlockedStepIsRefusedWholeAndFreezesTheAnimation) {
    Warehouse map = open_hall();
    // A full column of wall, so that the row the walker stands in does not matter.
    for (int r = 0; r < Warehouse::kRows; ++r) {
        map.set_tile(11, r, Tile::Wall);  // pixels 176 to 191
    }
    // The collision box's right edge sits one pixel before the wall; a 1.2 pixel step would
    // put it inside.
    Walker w(169, 200);
    w.move(Direction::East);
    w.anim_timer = 130;
    w.update(map, 16);
    EXPECT_EQ(w.x, 169);
    EXPECT_EQ(w.y, 200);
    EXPECT_EQ(w.moving, 1);
    EXPECT_EQ(w.facing, Direction::East);
    EXPECT_EQ(w.anim_timer, 130);
    // East is facing 1, so its sprites start at 4, and 130 / 125 gives frame 1.
    EXPECT_EQ(w.sprite_number(), 4 + 1);
    // From a right edge of 175, 1.2 pixels reach 176.2, inside the wall, while 0.9 pixels reach
    // 175.9 and still fit.
    EXPECT_TRUE(w.collision(map, 1.2, 0));
    EXPECT_FALSE(w.collision(map, 0.9, 0));
    // A shorter step still fits, and reaching the wall's first pixel exactly does not.
    w.update(map, 12);
    // 12 ms at 0.075 make 0.9 pixels, and the animation runs again: 130 + 12 = 142.
    EXPECT_NEAR(w.x, 169.9, 1e-12);
    EXPECT_EQ(w.anim_timer, 142);
    Walker edge(166, 200);
    edge.move(Direction::East);
    edge.update(map, 53);  // 3.975 pixels: right edge at 175.975
    EXPECT_NEAR(edge.x, 169.975, 1e-12);
    Walker touching(164, 200);  // right edge at 170
    touching.move(Direction::East);
    touching.update(map, 80);  // 6 pixels: right edge exactly at 176, the wall's first pixel
    // The step is not shortened to fit: the walker stays at 164 although nearly 6 pixels were
    // free.
    EXPECT_EQ(touching.x, 164);
}

TEST(MazeChar, AnimTimerWrapsAt500) {
    const Warehouse map = open_hall();
    Walker w(200, 200);
    w.move(Direction::South);
    w.anim_timer = 480;
    w.update(map, 30);
    EXPECT_EQ(w.anim_timer, 10);
    w.anim_timer = 0;
    // A long frame passes 500 more than once, so a single subtraction would leave 999. The walk of
    // about 112 pixels must fit in the hall, because a refused step would not advance the timer at
    // all.
    w.update(map, 1499);
    EXPECT_EQ(w.anim_timer, 499);
}

TEST(MazeChar, FrameFollowsTheAnimTimerWhileWalking) {
    // Four frames of 125 ms fill the 500 ms cycle; the pairs sit on both sides of each change.
    const struct {
        int timer;
        int frame;
    } cases[] = {{0, 0}, {124, 0}, {125, 1}, {249, 1}, {250, 2}, {374, 2}, {375, 3}, {499, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.timer);
        Walker w(0, 0);
        w.move(Direction::South);
        w.anim_timer = c.timer;
        EXPECT_EQ(w.sprite_number(), 8 + c.frame);
        w.stop();
        // Standing shows frame 0, whichever frame the walk had reached.
        EXPECT_EQ(w.sprite_number(), 8);
    }
}

TEST(MazeChar, SpriteNumberPerLookAndFacing) {
    Worker w0(0, {1, 1});
    // The constructor picks the variant from the seed, so it is overwritten here to cover both
    // looks.
    w0.variant = 0;
    Worker w1(0, {1, 1});
    w1.variant = 1;
    Buster b(0, {1, 1});
    MazePlayer p;
    const std::vector<std::pair<const MazeChar*, int>> bases = {
        {&p, 0}, {&w0, 16}, {&w1, 32}, {&b, 64}};
    for (const auto& [who, base] : bases) {
        SCOPED_TRACE(base);
        EXPECT_EQ(who->sprite_base(), base);
        EXPECT_EQ(who->sprite_number(), base);  // standing, facing north
    }
    p.move(Direction::West);
    p.anim_timer = 300;
    // West is facing 3, so 3 * 4 = 12, and 300 / 125 gives frame 2.
    EXPECT_EQ(p.sprite_number(), 12 + 2);
    // Chasing swaps the buster's whole set of sprites, from base 64 to base 48.
    b.chasing = true;
    EXPECT_EQ(b.sprite_base(), 48);
}

TEST(MazeChar, SpeedsInA16msFrame) {
    const Warehouse map = open_hall();
    MazePlayer player;
    player.set_position(200, 200);
    player.move(Direction::East);
    player.update(map, 16);
    EXPECT_NEAR(player.x - 200, 1.2, 1e-12);

    Worker worker(3, {12, 12});
    // Kept above zero so that update() counts down and does not draw a new direction in place of
    // east.
    worker.wander_timer = 100;
    worker.move(Direction::East);
    const double wx = worker.x;
    worker.update(map, 16);
    EXPECT_NEAR(worker.x - wx, 0.4, 1e-12);

    Buster wandering(3, {12, 12});
    wandering.wander_timer = 100;
    wandering.move(Direction::East);
    const double bx = wandering.x;
    wandering.update(map, 16);
    EXPECT_NEAR(wandering.x - bx, 0.72, 1e-12);

    Buster chasing(3, {12, 12});
    // On the same height as the buster and to its right, so the chase turns east.
    player.set_position(400, chasing.y);
    chasing.chase(player);
    chasing.update(map, 16);
    // bx also serves for this buster, as both started on tile (12, 12). At 1.36 pixels against the
    // player's 1.2, a chasing buster gains on a player who runs straight ahead.
    EXPECT_NEAR(chasing.x - bx, 1.36, 1e-12);
}

// ---- Player -------------------------------------------------------------------------------

TEST(MazePlayer, ResetPositionKeepsFacingAndWalking) {
    MazePlayer p;
    p.set_position(50, 60);
    p.move(Direction::East);
    // Unlike set_position(), this does not stop the walk.
    p.reset_position();
    EXPECT_EQ(p.x, 368);
    EXPECT_EQ(p.y, 968);
    EXPECT_EQ(p.facing, Direction::East);
    EXPECT_EQ(p.moving, 1);
}

TEST(MazePlayer, InteractReadsTheCellInFront) {
    Warehouse map(1);
    // The four neighbours and the tile itself all differ, so the result tells which cell was read.
    map.set_tile(10, 9, Tile::Shelf);
    map.set_tile(11, 10, Tile::Elevator);
    map.set_tile(10, 11, Tile::Wall);
    map.set_tile(9, 10, Tile::BackWall);
    map.set_tile(10, 10, Tile::Entrance);
    // Cells lie row by row, 46 to a row. The sprite is set to show that interact() returns the
    // whole cell and not just its tile.
    map.cells[static_cast<std::size_t>(11 + 46 * 10)].sprite = 2;
    const struct {
        Direction facing;
        Tile tile;
    } cases[] = {{Direction::North, Tile::Shelf},
                 {Direction::East, Tile::Elevator},
                 {Direction::South, Tile::Wall},
                 {Direction::West, Tile::BackWall},
                 {static_cast<Direction>(9), Tile::Entrance}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.facing));
        MazePlayer p;
        // Anywhere inside tile (10, 10), edges included.
        for (const auto& [x, y] : {std::pair<double, double>{160, 160}, {175.99, 175.99}}) {
            // Tile 10 spans pixels 160 up to but not including 176, so these are its two extremes.
            p.set_position(x, y);
            p.facing = c.facing;
            EXPECT_EQ(p.interact(map).tile, c.tile);
        }
    }
    MazePlayer p;
    p.set_position(170, 170);
    p.facing = Direction::East;
    EXPECT_EQ(p.interact(map).sprite, 2);
}

TEST(MazePlayer, InteractOnTheEntranceFacingSouthIsOutOfBounds) {
    const Warehouse map(77);
    MazePlayer p;
    // The start height 968 lies in row 60, so facing south asks for row 61, which is past the map.
    p.move(Direction::South);
    const Warehouse::Cell cell = p.interact(map);
    EXPECT_EQ(cell.tile, Tile::OutOfBounds);
    EXPECT_FALSE(cell.visible);
    EXPECT_FALSE(cell.seen);
    EXPECT_EQ(cell.sprite, 0);
    // Rounding down, not towards zero: just left of the map is column -1.
    p.set_position(-0.5, 100);
    // -0.5 / 16 rounds down to column -1, whose eastern neighbour is column 0; truncation would
    // start from column 0 and read column 1. Height 100 lies in row 6.
    p.facing = Direction::East;
    EXPECT_EQ(p.interact(map).tile, map.get_tile(0, 6));
    p.facing = Direction::North;
    EXPECT_EQ(p.interact(map).tile, Tile::OutOfBounds);
    // Neither value fits in an int, and converting such a double is undefined in C++, so the
    // lookup has to answer without that conversion.
    p.set_position(1e300, -1e300);
    EXPECT_EQ(p.interact(map).tile, Tile::OutOfBounds);
}

TEST(MazePlayer, TargetIsTheDrawBoxOneTileAhead) {
    const struct {
        Direction facing;
        double dx;
        double dy;
    } cases[] = {{Direction::North, 0, -16},
                 {Direction::East, 16, 0},
                 {Direction::South, 0, 16},
                 {Direction::West, -16, 0},
                 {static_cast<Direction>(6), 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.facing));
        MazePlayer p;
        p.set_position(100.5, 50.25);
        p.facing = c.facing;
        // The box moves with the exact position and is not snapped to the tile grid: facing east
        // from x = 100.5 it spans 108.5 to 124.5.
        const Rect t = p.target();
        EXPECT_EQ(t.left, 92.5 + c.dx);
        EXPECT_EQ(t.right, 108.5 + c.dx);
        EXPECT_EQ(t.top, 42.25 + c.dy);
        EXPECT_EQ(t.bottom, 58.25 + c.dy);
    }
}

// ---- Workers ------------------------------------------------------------------------------

TEST(Worker, VariantIsTheTopBitOfTheFirstOutput) {
    for (unsigned long seed : {0ul, 1ul, 2ul, 3ul, 42ul, 5489ul, 0xFFFFFFFFul, 987654321ul}) {
        SCOPED_TRACE(seed);
        std::mt19937 reference(static_cast<std::uint32_t>(seed));
        // Choosing between two values by multiply and shift, (output * 2) >> 32, is the same as
        // taking the top bit, and 2^32 mod 2 = 0 means that no output is rejected.
        const int top_bit = static_cast<int>((reference() & 0xFFFFFFFFu) >> 31);
        const Worker w(seed, {2, 2});
        EXPECT_EQ(w.variant, top_bit);
        EXPECT_EQ(w.sprite_base(), 16 * (top_bit + 1));
        EXPECT_TRUE(w.rng == reference);
        // Zero makes the first update() draw a direction at once.
        EXPECT_EQ(w.wander_timer, 0);
        EXPECT_FALSE(w.joined);
    }
}

TEST(Worker, TimerAtZeroPicksADirectionAndAWalkingTime) {
    const Warehouse map = open_hall();
    for (unsigned long seed : {0ul, 1ul, 2ul, 3ul, 4ul, 5ul, 6ul, 7ul}) {
        SCOPED_TRACE(seed);
        // The centre of tile (20, 30) is (328, 488), the point the distance below is measured
        // from. One axis changes per step, so the sum of both differences is the step in whichever
        // direction.
        Worker w(seed, {20, 30});
        std::mt19937 reference(static_cast<std::uint32_t>(seed));
        // Skips the output the constructor spent on the variant.
        reference.discard(1);
        // Four directions take the top two bits, again without rejection.
        const auto direction = static_cast<int>((reference() & 0xFFFFFFFFu) >> 30);
        const int timer = static_cast<int>(reference_draw(reference, 1000, 5000));
        w.update(map, 16);
        EXPECT_EQ(static_cast<int>(w.facing), direction);
        EXPECT_EQ(w.moving, 1);
        EXPECT_EQ(w.wander_timer, timer);  // this frame's time is not taken off
        EXPECT_TRUE(w.rng == reference);
        // It walked this very frame.
        EXPECT_NEAR(std::abs(w.x - 328) + std::abs(w.y - 488), 0.4, 1e-12);
    }
}

TEST(Worker, TimerAboveZeroCountsDownFirst) {
    const Warehouse map = open_hall();
    Worker w(9, {20, 30});
    // Any value above zero is counted down without a draw, even when the frame is longer than the
    // time left: 1 - 16 = -15.
    w.wander_timer = 1;
    w.move(Direction::West);
    const std::mt19937 before = w.rng;
    w.update(map, 16);
    EXPECT_EQ(w.wander_timer, -15);
    EXPECT_EQ(w.facing, Direction::West);
    EXPECT_TRUE(w.rng == before);
    // Now at or below zero: the next update draws.
    w.update(map, 16);
    // The draws are not replayed here, so just the allowed range is checked.
    EXPECT_GE(w.wander_timer, 1000);
    EXPECT_LE(w.wander_timer, 5000);
    EXPECT_FALSE(w.rng == before);
}

TEST(Worker, KeepsWalkingAgainstAWall) {
    Warehouse map = open_hall();
    // One tile is enough: the box spans x 322 to 334, inside column 20, which covers 320 to 335.
    map.set_tile(20, 29, Tile::Wall);
    Worker w(9, {20, 30});
    w.wander_timer = 3000;
    w.move(Direction::North);
    w.y = 480 + 4 + 0.1;  // collision box top 0.1 pixel below the wall
    // The 0.4 pixel step would lift the box top from 480.1 to 479.7, into the wall's last pixel
    // row.
    w.update(map, 16);
    EXPECT_EQ(w.y, 484.1);
    EXPECT_EQ(w.moving, 1);
    // The time runs on while the worker is blocked, so it turns away from the wall once a later
    // draw sends it elsewhere.
    EXPECT_EQ(w.wander_timer, 2984);
}

// ---- Busters ------------------------------------------------------------------------------

TEST(Buster, ChaseTurnsAlongTheLongerAxis) {
    // Horizontal wins just when its distance is strictly greater. Ties go vertical, and a player
    // on the very same spot gives north.
    const struct {
        double dx;
        double dy;
        Direction facing;
    } cases[] = {
        {10, 0, Direction::East},      {-10, 0, Direction::West},    {0, 10, Direction::South},
        {0, -10, Direction::North},    {5, 5, Direction::South},     {-5, -5, Direction::North},
        {5, -5, Direction::North},     {-5, 5, Direction::South},    {0, 0, Direction::North},
        {10, 9.99, Direction::East},   {9.99, 10, Direction::South}, {-10, -9.99, Direction::West},
        {-0.5, 0.25, Direction::West},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        Buster b(1, {10, 10});
        MazePlayer p;
        p.set_position(b.x + c.dx, b.y + c.dy);
        b.chase(p);
        EXPECT_TRUE(b.chasing);
        EXPECT_EQ(b.moving, 1);
        EXPECT_EQ(b.facing, c.facing);
        // chase() leaves the wander timer as it was.
        EXPECT_EQ(b.wander_timer, 0);
    }
}

TEST(Buster, StopChasingOnlyActsOnAChasingBuster) {
    Buster b(1, {10, 10});
    b.wander_timer = 777;
    // On a buster that is not chasing this must do nothing; clearing the timer here would cut its
    // current walk short.
    b.stop_chasing();
    EXPECT_EQ(b.wander_timer, 777);
    EXPECT_FALSE(b.chasing);

    MazePlayer p;
    b.chase(p);
    b.stop_chasing();
    EXPECT_FALSE(b.chasing);
    // The 777 was still there during the chase, so it is stop_chasing() that clears it.
    EXPECT_EQ(b.wander_timer, 0);
}

TEST(Buster, ChasingUpdateKeepsTheChaseDirectionAndTimer) {
    const Warehouse map = open_hall();
    Buster b(4, {10, 10});
    MazePlayer p;
    p.set_position(b.x, b.y + 100);
    // A wandering buster would draw at this value; a chasing one ignores the timer and keeps its
    // random sequence untouched.
    b.wander_timer = -5;
    b.chase(p);
    const std::mt19937 before = b.rng;
    b.update(map, 16);
    EXPECT_EQ(b.facing, Direction::South);
    EXPECT_EQ(b.wander_timer, -5);
    EXPECT_TRUE(b.rng == before);
    EXPECT_NEAR(b.y - 168, 1.36, 1e-12);
}

TEST(Buster, WanderingDrawsDirectionThenTimer) {
    const Warehouse map = open_hall();
    for (unsigned long seed : {0ul, 1ul, 2ul, 3ul, 11ul, 12ul}) {
        SCOPED_TRACE(seed);
        Buster b(seed, {20, 30});
        // Nothing is skipped, unlike for a worker: the buster's constructor takes no output, so
        // the first one is the direction.
        std::mt19937 reference(static_cast<std::uint32_t>(seed));
        const auto direction = static_cast<int>((reference() & 0xFFFFFFFFu) >> 30);
        const int timer = static_cast<int>(reference_draw(reference, 500, 10000));
        b.update(map, 16);
        EXPECT_EQ(static_cast<int>(b.facing), direction);
        EXPECT_EQ(b.wander_timer, timer);
        EXPECT_TRUE(b.rng == reference);
        EXPECT_NEAR(std::abs(b.x - 328) + std::abs(b.y - 488), 0.72, 1e-12);
        // Counting down afterwards, without drawing.
        b.update(map, 16);
        EXPECT_EQ(b.wander_timer, timer - 16);
        EXPECT_TRUE(b.rng == reference);
    }
}

TEST(Buster, StopChasingLetsTheNextUpdateDrawAtOnce) {
    const Warehouse map = open_hall();
    Buster b(21, {20, 30});
    // Left in place, this would hold back the next draw for four seconds of play.
    b.wander_timer = 4000;
    MazePlayer p;
    b.chase(p);
    b.stop_chasing();
    // Copied after the chase, so the reference starts from the buster's present state whatever
    // happened before.
    std::mt19937 reference = b.rng;
    const auto direction = static_cast<int>((reference() & 0xFFFFFFFFu) >> 30);
    const int timer = static_cast<int>(reference_draw(reference, 500, 10000));
    b.update(map, 16);
    EXPECT_EQ(static_cast<int>(b.facing), direction);
    EXPECT_EQ(b.wander_timer, timer);
}

// ---- Drawing ------------------------------------------------------------------------------

namespace {

// Gives each sprite of the sheet its own colour with a full lowest byte. The 80 sprites keep the
// other bytes in range: number 79 gives 188, 62 and 139, so none spills into its neighbour.
std::uint32_t sprite_colour(int n) {
    const auto v = static_cast<std::uint32_t>(n);
    return ((30 + v * 2) << 24) | ((220 - v * 2) << 16) | ((60 + v) << 8) | 0xFFu;
}

}  // namespace

TEST(MazeCharDraw, SpriteTopLeftIsTruncatedTowardsZero) {
    // Declared first so that it is destroyed last, after the graphics that depend on SDL.
    testing_support::SdlSession session;
    testing_support::TempContent content;
    testing_support::write_png(content.path("maze_chars.png"), 256, 120,
                               [](int x, int y) { return sprite_colour(x / 16 + 16 * (y / 24)); });
    auto graphics = testing_support::make_graphics(64, 64);
    const std::uint32_t background = 0x000000FF;
    // The corner is x - 8 - cam_x and y - 16 - cam_y before truncation: 108.9 - 8 - 80 = 20.9
    // becomes 20. The 24 pixel sprite thus rises 8 pixels above the draw box and shares its lower
    // edge.
    const struct {
        double x;
        double y;
        int cam_x;
        int cam_y;
        int left;
        int top;
    } cases[] = {
        {20.7, 30.2, 0, 0, 12, 14},     // plain truncation
        {14.3, 20.9, 10, 0, -3, 4},     // -3.7 becomes -3, not -4
        {108.9, 75.5, 80, 40, 20, 19},  // camera offset
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        MazePlayer p;
        p.set_position(c.x, c.y);
        // Must follow set_position(), which would stop the walk and with it the animation frame.
        p.move(Direction::East);
        p.anim_timer = 260;  // frame 2: sprite 6
        // Without this the sprite of the case before would remain in the picture.
        graphics->clear(background);
        p.draw(*graphics, c.cam_x, c.cam_y);
        const auto pixels = testing_support::read_pixels(*graphics);
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                // In the second case left is -3, so the sprite covers columns 0 to 12 and its
                // first three columns are cut off.
                const bool inside = x >= c.left && x < c.left + 16 && y >= c.top && y < c.top + 24;
                // Fatal, so that a misplaced sprite reports one pixel and not thousands.
                ASSERT_EQ(testing_support::pixel(pixels, 64, x, y),
                          inside ? sprite_colour(6) : background)
                    << x << "," << y;
            }
        }
    }
}
