/*
 * Drives a MazeScreen frame by frame and checks its state, dialog text, played samples and, in the
 * last test, its drawn pixels. The fixture owns a screen built from a fixed seed, so every test
 * starts from the same level, and its audio callback collects sample names in a shared list. Most
 * tests first dismiss the intro, then park all workers and busters off the map, and only then put
 * the few characters they need on known tiles. That order matters, because parking moves everyone,
 * including characters already placed. Each update() takes the input, the audio and the elapsed
 * milliseconds, which also feed the game clock.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/audio.h"
#include "engine/input.h"
#include "game/maze_screen.h"
#include "game/puzzle_screen.h"
#include "tests/support.h"

using namespace testing_support;
using B = Input::Button;
using Tile = Warehouse::Tile;

namespace {

std::unique_ptr<MazeScreen> level(std::uint32_t seed, GameState state = GameState{}) {
    return std::make_unique<MazeScreen>(state, seed);
}

// Builds one frame of input. The held buttons go in first and the pressed set is then cleared, so
// they count as down but not as newly pressed; buttons in the first list count as newly pressed in
// this frame. Adding them in the other order would let clear() wipe out the real presses.
Input pressing(std::initializer_list<B> pressed, std::initializer_list<B> held = {}) {
    Input input;
    for (B b : held) {
        input.press(b);
    }
    input.pressed.clear();
    for (B b : pressed) {
        input.press(b);
    }
    return input;
}

class MazeScreenTest : public ::testing::Test {
protected:
    // Members are built in declaration order and destroyed in reverse, so SDL audio is up before
    // Audio is constructed and stays up until Audio is gone.
    SdlSession sdl{SDL_INIT_AUDIO};
    Audio audio{Audio::Config{}};
    std::vector<std::string> played;
    std::unique_ptr<MazeScreen> screen = level(1234);

    void SetUp() override {
        // Records the name of each sample instead of requiring anyone to hear it; tests compare
        // this list or count entries in it.
        audio.on_sample = [this](const std::string& name) { played.push_back(name); };
    }

    // Dismisses the four intro texts; afterwards play has started.
    void skip_intro() {
        // Each text takes three updates of 16 ms, so the whole intro adds 4 * 3 * 16 = 192 ms to
        // the clock. Tests that check the clock afterwards therefore compare with a value read
        // after this call.
        for (int i = 0; i < 4; ++i) {
            screen->update(Input(), audio, 16);           // sets the text
            screen->update(pressing({B::A}), audio, 16);  // reveals all
            screen->update(pressing({B::A}), audio, 16);  // dismisses
        }
        ASSERT_EQ(screen->intro_index, 4u);
        ASSERT_FALSE(screen->dialog.showing());
    }

    // Moves every character out of the way so that nobody meets the player by chance.
    void clear_the_floor() {
        // Call this before placing characters by hand, since it moves all of them. The player
        // stays where it is.
        for (Worker& w : screen->worker_list) {
            w.set_position(-1000, -1000);
        }
        for (Buster& b : screen->buster_list) {
            b.set_position(-1000, -1000);
        }
    }

    // The first floor tile, scanning rows from the bottom, whose east neighbour is floor too.
    std::pair<int, int> open_spot() const {
        for (int r = 58; r > 2; --r) {
            // Column 43 is the last one tried, so the east neighbour is at most column 44.
            for (int c = 1; c < 44; ++c) {
                if (screen->warehouse.get_tile(c, r) == Tile::Floor &&
                    screen->warehouse.get_tile(c + 1, r) == Tile::Floor) {
                    return {c, r};
                }
            }
        }
        // Reached only when no pair of floor tiles exists; callers use the result without checking
        // for it.
        return {0, 0};
    }
};

}  // namespace

TEST_F(MazeScreenTest, IntroTextsOnePerDismissalWithNothingMoving) {
    // The first worker's position is kept to show that the messages freeze the other characters as
    // well as the player.
    const double wx = screen->worker_list[0].x;
    const double wy = screen->worker_list[0].y;
    for (std::size_t i = 0; i < MazeScreen::kIntroText.size(); ++i) {
        SCOPED_TRACE(i);
        // Left is held during the intro, so the unchanged player position at the end proves that
        // movement input is ignored. A return value of true means the screen goes on.
        EXPECT_TRUE(screen->update(pressing({}, {B::Left}), audio, 16));
        EXPECT_EQ(screen->dialog.message, MazeScreen::kIntroText[i]);
        for (int f = 0; f < 3; ++f) {
            screen->update(pressing({}, {B::Left}), audio, 100);
        }
        // The first press reveals the rest of the text and the second one dismisses it, as in
        // skip_intro().
        screen->update(pressing({B::A}), audio, 16);
        screen->update(pressing({B::A}), audio, 16);
        EXPECT_FALSE(screen->dialog.showing());
    }
    EXPECT_EQ(screen->player.x, 368);
    EXPECT_EQ(screen->player.y, 968);
    EXPECT_EQ(screen->worker_list[0].x, wx);
    EXPECT_EQ(screen->worker_list[0].y, wy);
    // Every frame advanced the clock, messages included.
    EXPECT_EQ(screen->state.clock, 540000 + 4 * (16 + 300 + 32));
    EXPECT_EQ(MazeScreen::kIntroText[0].substr(0, 37), "Just another day at work in the RERE\n");
}

TEST_F(MazeScreenTest, ConstructionPlacesTenWorkersAndThreeBustersOnFloor) {
    ASSERT_EQ(screen->worker_list.size(), 10u);
    ASSERT_EQ(screen->buster_list.size(), 3u);
    // Accepts a character only at the exact centre of a floor tile inside the playable area. For
    // example, x = 24 gives column 1 and a remainder of 8, which passes, while x = 32 gives column
    // 2 and remainder 0, which fails. Multiples of 8 are exact in a double, so comparing with ==
    // works here.
    auto on_floor = [this](const MazeChar& c) {
        const int col = static_cast<int>(c.x) / 16;
        const int row = static_cast<int>(c.y) / 16;
        return screen->warehouse.get_tile(col, row) == Tile::Floor && col >= 1 && col <= 44 &&
               row >= 2 && row <= 59 && std::fmod(c.x, 16.0) == 8 && std::fmod(c.y, 16.0) == 8;
    };
    for (const Worker& w : screen->worker_list)
        EXPECT_TRUE(on_floor(w));
    for (const Buster& b : screen->buster_list)
        EXPECT_TRUE(on_floor(b));
    EXPECT_EQ(screen->camera.x, 104);
    EXPECT_EQ(screen->camera.y, 720);
}

TEST_F(MazeScreenTest, SameSeedSameLevelOtherSeedOtherLevel) {
    auto again = level(1234);
    auto other = level(1235);
    int differences = 0;
    for (int r = 0; r < 61; ++r) {
        for (int c = 0; c < 46; ++c) {
            ASSERT_EQ(screen->warehouse.get_cell(c, r).sprite,
                      again->warehouse.get_cell(c, r).sprite);
            // The comparison yields 0 or 1, so this counts differing tiles. One is enough, since
            // two seeds may well agree on most of the map.
            differences += screen->warehouse.get_tile(c, r) != other->warehouse.get_tile(c, r);
        }
    }
    EXPECT_GT(differences, 0);
    for (std::size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(screen->worker_list[i].x, again->worker_list[i].x);
        EXPECT_EQ(screen->worker_list[i].variant, again->worker_list[i].variant);
    }
}

TEST_F(MazeScreenTest, MovementTakesTheFirstHeldDirection) {
    skip_intro();
    clear_the_floor();
    struct Case {
        std::initializer_list<B> held;
        Direction facing;
    };
    // Left and Right win over Up, and Up wins over Down, whatever the order in which the buttons
    // are listed: Up is named before Right in the second case, yet the player faces East. The
    // arrays behind the initializer lists live as long as this array does.
    const Case cases[] = {
        {{B::Left, B::Up}, Direction::West},
        {{B::Up, B::Right}, Direction::East},
        {{B::Down, B::Up}, Direction::North},
        {{B::Down}, Direction::South},
    };
    for (const Case& c : cases) {
        screen->update(pressing({}, c.held), audio, 16);
        EXPECT_EQ(screen->player.facing, c.facing);
        EXPECT_TRUE(screen->player.moving);
    }
    screen->update(Input(), audio, 16);
    EXPECT_FALSE(screen->player.moving);
    // Releasing everything stops the player but keeps the last facing, here South from the final
    // case.
    EXPECT_EQ(screen->player.facing, Direction::South);
}

TEST_F(MazeScreenTest, TheFacingSetThisFrameFindsTheWorker) {
    skip_intro();
    clear_the_floor();
    const auto [c, r] = open_spot();
    screen->player.set_tile_position({c, r});
    // The player starts out facing away from the worker, who stands to the east. The worker can
    // only be found if the held Right turns the player before the A press is handled in the same
    // update.
    screen->player.facing = Direction::North;
    screen->worker_list[3].set_tile_position({c + 1, r});
    screen->update(pressing({B::A}, {B::Right}), audio, 16);
    EXPECT_TRUE(screen->worker_list[3].joined);
    EXPECT_EQ(screen->dialog.message, "Yes, I'd love to join the union.");
    // The list has not been cleared since SetUp, so this also shows that dismissing the intro
    // plays no sample.
    EXPECT_EQ(played, std::vector<std::string>{"join.wav"});
    EXPECT_EQ(screen->union_workers(), 1);
}

TEST_F(MazeScreenTest, EveryWorkerInReachAnswersAndTheLastOneIsShown) {
    skip_intro();
    clear_the_floor();
    const auto [c, r] = open_spot();
    screen->player.set_tile_position({c, r});
    screen->player.facing = Direction::East;
    screen->worker_list[2].set_tile_position({c + 1, r});
    screen->worker_list[5].set_tile_position({c + 1, r});
    // Worker 5 shares the tile with worker 2 but has joined already. Both answer the same press,
    // and the later index overwrites the dialog, so worker 2 joins and plays the sound while the
    // text shown is worker 5's.
    screen->worker_list[5].joined = true;
    screen->update(pressing({B::A}), audio, 16);
    EXPECT_TRUE(screen->worker_list[2].joined);
    EXPECT_TRUE(screen->worker_list[5].joined);
    EXPECT_EQ(screen->dialog.message, "I'm already in the union.");
    EXPECT_EQ(std::count(played.begin(), played.end(), "join.wav"), 1);
    // While the message is shown nothing moves, but the clock runs.
    const double x = screen->worker_list[2].x;
    const int clock = screen->state.clock;
    screen->update(Input(), audio, 500);
    EXPECT_EQ(screen->worker_list[2].x, x);
    EXPECT_EQ(screen->state.clock, clock + 500);
}

TEST_F(MazeScreenTest, ElevatorHandsOnTheJoinedWorkers) {
    skip_intro();
    clear_the_floor();
    // -1 marks that no elevator was found, because column 0 is a valid result of this search.
    int column = -1;
    for (int c = 0; c < 46; ++c) {
        if (screen->warehouse.get_tile(c, 1) == Tile::Elevator) {
            column = c;
            break;
        }
    }
    ASSERT_GE(column, 0);
    for (int i : {0, 1, 4, 9}) {
        screen->worker_list[static_cast<std::size_t>(i)].joined = true;
    }
    // Row 2 is directly below the elevator's row 1, so facing North points the player at it.
    screen->player.set_tile_position({column, 2});
    screen->player.facing = Direction::North;
    EXPECT_FALSE(screen->update(pressing({B::A}), audio, 16));
    // Four workers have joined, and the state handed on counts one more than that: 4 + 1 = 5. The
    // false returned by update() just before ends this screen.
    EXPECT_EQ(screen->state.workers, 5);
    // The caller owns the screen that next_screen() returns, hence the unique_ptr. The cast below
    // gives null if it is any other kind of screen.
    std::unique_ptr<Screen> next(screen->next_screen());
    auto* puzzle = dynamic_cast<PuzzleScreen*>(next.get());
    ASSERT_NE(puzzle, nullptr);
    EXPECT_EQ(puzzle->state.workers, 5);
    EXPECT_EQ(puzzle->state.seed, screen->state.seed);
    EXPECT_EQ(puzzle->state.clock, screen->state.clock);
}

TEST_F(MazeScreenTest, ShelvesAndPostersAreExamined) {
    skip_intro();
    clear_the_floor();
    // Find a shelf with floor below it, and a poster in the back wall.
    for (int r = 5; r < 60; r += 4) {
        for (int c = 1; c < 45; ++c) {
            if (screen->warehouse.get_tile(c, r) == Tile::Shelf &&
                screen->warehouse.get_tile(c, r + 1) == Tile::Floor) {
                // The player stands on the floor tile under the shelf and looks up at it. The
                // first match settles the test, so the FAIL below is reached only if no such shelf
                // exists.
                screen->player.set_tile_position({c, r + 1});
                screen->player.facing = Direction::North;
                screen->update(pressing({B::A}), audio, 16);
                EXPECT_EQ(screen->dialog.message, "Look at all this junk.");
                return;
            }
        }
    }
    FAIL() << "no shelf found";
}

TEST_F(MazeScreenTest, ABackWallWithoutPosterSaysNothing) {
    skip_intro();
    clear_the_floor();
    int column = 0;
    // Column 0 is never searched, so it can serve as the "not found" value that also keeps the
    // loop running.
    for (int c = 1; c < 45 && column == 0; ++c) {
        if (screen->warehouse.get_tile(c, 1) == Tile::BackWall &&
            screen->warehouse.get_tile(c, 2) == Tile::Floor) {
            column = c;
        }
    }
    ASSERT_NE(column, 0) << "no back wall with floor in front of it";
    // The plain back wall and each of the three posters on the same tile.
    for (int sprite = 8; sprite <= 11; ++sprite) {
        SCOPED_TRACE(sprite);
        // Cells are stored row by row, so adding one row's width to the column addresses row 1,
        // the wall in front of the player. Sprite 8 is the plain wall and 9 to 11 are the posters.
        screen->warehouse.cells[static_cast<std::size_t>(column + Warehouse::kColumns)].sprite =
            sprite;
        screen->player.set_tile_position({column, 2});
        screen->player.facing = Direction::North;
        screen->update(pressing({B::A}), audio, 16);
        if (sprite == 8) {
            EXPECT_FALSE(screen->dialog.showing());
        } else {
            EXPECT_EQ(screen->dialog.message, "More anti-union propaganda.");
        }
        // Without this, the next round's A press would go to the message still showing instead of
        // examining the wall.
        screen->dialog.message.clear();
    }
}

TEST_F(MazeScreenTest, ACatchCostsAnHourAndReplacesEveryone) {
    skip_intro();
    clear_the_floor();
    const auto [c, r] = open_spot();
    screen->player.set_tile_position({c, r});
    for (Worker& w : screen->worker_list) {
        w.joined = true;
    }
    // Placing a buster on the player's own tile makes the catch happen in the very next update.
    screen->buster_list[1].set_tile_position({c, r});
    const int clock = screen->state.clock;
    played.clear();
    screen->update(Input(), audio, 16);
    EXPECT_EQ(screen->dialog.message, "Hey kid, time for workplace training!");
    // The frame's own 16 ms are counted on top of the 60000 ms penalty.
    EXPECT_EQ(screen->state.clock, clock + 16 + 60000);
    EXPECT_EQ(screen->player.x, 368);
    EXPECT_EQ(screen->player.y, 968);
    EXPECT_EQ(played, std::vector<std::string>{"alert.wav"});
    EXPECT_LT(screen->union_workers(), 10);  // about half leave; all staying is 1 in 1024
    // The workers were all parked at -1000, so finding floor under each of them shows that the
    // catch placed them again.
    for (const Worker& w : screen->worker_list) {
        EXPECT_EQ(
            screen->warehouse.get_tile(static_cast<int>(w.x) / 16, static_cast<int>(w.y) / 16),
            Tile::Floor);
    }
    for (const Buster& b : screen->buster_list) {
        EXPECT_EQ(
            screen->warehouse.get_tile(static_cast<int>(b.x) / 16, static_cast<int>(b.y) / 16),
            Tile::Floor);
    }
    EXPECT_EQ(screen->camera.x, 104);
    EXPECT_EQ(screen->camera.y, 720);
}

TEST_F(MazeScreenTest, ABusterInSightAlertsEveryFrame) {
    skip_intro();
    clear_the_floor();
    const auto [c, r] = open_spot();
    screen->player.set_tile_position({c, r});
    screen->buster_list[0].set_tile_position({c + 1, r});
    // The buster ends up 16 + 6 = 22 pixels east and 3 pixels down from the player, wider apart
    // than the 12-pixel boxes can bridge, so it sees the player without catching him.
    screen->buster_list[0].y += 3;  // not yet touching: collision boxes are 12 wide
    screen->buster_list[0].x += 6;
    played.clear();
    // With zero elapsed time the buster gets no closer between the two updates, and the sound is
    // expected once for each of them.
    screen->update(Input(), audio, 0);
    screen->update(Input(), audio, 0);
    EXPECT_TRUE(screen->buster_list[0].chasing);
    EXPECT_EQ(std::count(played.begin(), played.end(), "alert.wav"), 2);
}

TEST_F(MazeScreenTest, SameSeedAndInputGiveTheSameFrames) {
    auto twin = level(1234);
    // The buttons come from a generator of their own, so choosing them draws no random numbers
    // from either screen. Both screens get the same input object in each frame, and over 3000
    // frames any difference in their behaviour has time to build up.
    std::mt19937 keys(5);
    const B buttons[] = {B::Up, B::Down, B::Left, B::Right, B::A};
    for (int frame = 0; frame < 3000; ++frame) {
        Input input;
        input.press(buttons[keys() % 5]);
        screen->update(input, audio, 16);
        twin->update(input, audio, 16);
    }
    EXPECT_EQ(screen->player.x, twin->player.x);
    EXPECT_EQ(screen->player.y, twin->player.y);
    EXPECT_EQ(screen->state.clock, twin->state.clock);
    for (std::size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(screen->worker_list[i].x, twin->worker_list[i].x);
        EXPECT_EQ(screen->worker_list[i].joined, twin->worker_list[i].joined);
    }
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(screen->buster_list[i].y, twin->buster_list[i].y);
    }
}

TEST_F(MazeScreenTest, HiddenWorkersAreNotDrawnButBustersAlwaysAre) {
    TempContent content;
    // Font and box are fully transparent, so they cannot cover the character pixels sampled later.
    write_png(content.path("text.png"), 128, 96, [](int, int) { return 0u; });
    write_png(content.path("box.png"), 24, 24, [](int, int) { return 0u; });
    write_png(content.path("maze_tiles.png"), 128, 64, [](int, int) { return 0x303030FFu; });
    // One colour per sheet row: player, worker looks, chasing and wandering managers.
    const std::uint32_t rows[5] = {0xFF0000FF, 0x00FF00FF, 0x00FF00FF, 0xFFFF00FF, 0xFFFF00FF};
    // The sheet has five rows of 24 pixels, so y / 24 runs from 0 to 4 and picks the row's colour.
    // A single sampled pixel then tells which kind of character was drawn: red for the player,
    // green for a worker, yellow for a manager.
    write_png(content.path("maze_chars.png"), 256, 120, [&](int, int y) { return rows[y / 24]; });
    auto g = make_graphics(512, 480);
    skip_intro();
    clear_the_floor();
    const auto [c, r] = open_spot();
    screen->player.set_tile_position({c, r});
    screen->worker_list[0].set_tile_position({c + 1, r});
    screen->buster_list[0].set_tile_position({c - 4, r});
    // The camera still looks at the player's start position, so it is moved to the new one to
    // bring these characters into view.
    screen->camera.snap(screen->player.draw_box());
    screen->update(Input(), audio, 0);
    // Take the worker out of sight by hand: only its visibility decides.
    const auto hide = [&](const MazeChar& ch) {
        const Rect box = ch.collision_box();
        for (double x : {box.left, box.right}) {
            for (double y : {box.top, box.bottom}) {
                screen->warehouse.set_visible(static_cast<int>(x) / 16, static_cast<int>(y) / 16,
                                              false);
            }
        }
    };
    hide(screen->worker_list[0]);
    hide(screen->buster_list[0]);
    g->clear();
    screen->draw(*g);
    const auto p = read_pixels(*g);
    const int cam_x = static_cast<int>(std::floor(screen->camera.x));
    const int cam_y = static_cast<int>(std::floor(screen->camera.y));
    auto at_char = [&](const MazeChar& ch) {
        // Turns a map position into a screen pixel by subtracting the camera position, rounded
        // down to whole pixels.
        return pixel(p, 512, static_cast<int>(ch.x) - cam_x, static_cast<int>(ch.y) - cam_y);
    };
    EXPECT_EQ(at_char(screen->player), 0xFF0000FFu);
    // Only the worker's colour is ruled out, as whatever is drawn in its place does not matter
    // here. The buster was hidden in the same way and must still show.
    EXPECT_NE(at_char(screen->worker_list[0]), 0x00FF00FFu);
    EXPECT_EQ(at_char(screen->buster_list[0]), 0xFFFF00FFu);
}
