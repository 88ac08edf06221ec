// Whole runs played by the autoplayer through the real frame loop, input path and content.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "autoplay/autoplay.h"
#include "game/config.h"
#include "game/maze_screen.h"
#include "game/title_screen.h"
#include "game/warehouse.h"
#include "tests/support.h"

using autoplay::Autoplayer;
using autoplay::Handover;
using autoplay::Options;
using autoplay::RunReport;

namespace {

constexpr std::int32_t kStartClock = 540000;

// What every finished run must show, whatever its outcome: the seed handed on unchanged, the
// workers of the warehouse added at the elevator, workers lost only to third strikes and hits,
// and a clock that advances by the frame time at every hand-over.
void expect_consistent_run(const RunReport& run, unsigned frame_ms) {
    SCOPED_TRACE(run.summary());
    SCOPED_TRACE(run.sequence());
    ASSERT_TRUE(run.finished);
    const std::string expected = run.won ? "warehouse -> puzzle -> negotiation -> story -> title"
                                         : "warehouse -> puzzle -> negotiation -> title";
    ASSERT_EQ(run.sequence(), expected);

    const Handover& warehouse = run.handovers[0];
    EXPECT_EQ(warehouse.state.seed, run.run_seed);
    EXPECT_EQ(warehouse.state.workers, 1);
    EXPECT_EQ(warehouse.state.clock, kStartClock);

    for (std::size_t i = 1; i < run.handovers.size(); ++i) {
        const Handover& h = run.handovers[i];
        SCOPED_TRACE("hand-over to " + h.screen);
        EXPECT_EQ(h.previous.seed, run.run_seed);
        if (h.screen == "title") {
            continue;
        }
        EXPECT_EQ(h.state.seed, run.run_seed);
        // The finished screen's last frame added its elapsed time, and nothing else.
        EXPECT_EQ(h.state.clock, h.previous.clock + static_cast<std::int32_t>(frame_ms));
        EXPECT_GT(h.state.clock, run.handovers[i - 1].state.clock);
        if (h.screen == "puzzle") {
            EXPECT_EQ(h.previous.workers, 1);
            EXPECT_EQ(h.state.workers, 1 + h.union_before);
            EXPECT_EQ(h.state.workers, 1 + run.recruited);
        } else if (h.screen == "negotiation") {
            EXPECT_EQ(h.state.workers, h.previous.workers);
        }
    }

    int lost = 0;
    for (const autoplay::WorkerChange& change : run.worker_changes) {
        SCOPED_TRACE(change.screen + " at frame " + std::to_string(change.frame) + ": " +
                     std::to_string(change.from) + " -> " + std::to_string(change.to));
        if (change.to > change.from) {
            EXPECT_EQ(change.cause, "elevator");
            EXPECT_EQ(change.screen, "warehouse");
            continue;
        }
        lost += change.from - change.to;
        EXPECT_EQ(change.from - change.to, 1);
        if (change.screen == "puzzle") {
            EXPECT_EQ(change.cause, "third strike");
        } else {
            EXPECT_EQ(change.screen, "negotiation");
            EXPECT_EQ(change.cause, "hit");
        }
    }
    EXPECT_EQ(lost, run.lost);
    if (run.won) {
        const Handover& story = run.handovers[3];
        EXPECT_GE(story.state.workers, 1);
        EXPECT_EQ(story.state.workers, 1 + run.recruited - run.lost);
        EXPECT_EQ(run.clock, story.state.clock);
    } else {
        EXPECT_LE(1 + run.recruited - run.lost, 0);
        EXPECT_GT(run.clock, run.handovers[2].state.clock);
    }
}

// A short run: straight to the elevator, three wrong answers at the door, no dodging.
Options losing_options() {
    Options options;
    options.max_recruits = 0;
    options.puzzle_mistakes = 3;
    options.dodge = false;
    return options;
}

}  // namespace

// A whole won run through Game::step, drawn every frame: three recruits, a sequence lost at
// the door, coins dodged before the bottles fly, the closing story and back to the title.
TEST(Autoplay, WonRunEndsOnTheTitleWithTheStateHandedOn) {
    Options options;
    options.max_recruits = 3;
    options.puzzle_mistakes = 3;
    options.first_throw_ms = 20000;
    testing_support::CaptureStderr capture;
    Autoplayer player(options);
    player.start();
    const RunReport run = player.play(3, 0x2468ACE0u);
    EXPECT_EQ(capture.text(), "") << "every file of the real content loads";
    expect_consistent_run(run, options.frame_ms);
    EXPECT_TRUE(run.won);
    EXPECT_EQ(run.recruited, 3);
    EXPECT_EQ(run.strikes, 3);
    EXPECT_GE(run.lost, 1);  // the third strike, and any hit
    EXPECT_GT(run.bottle_hits, 0);
    EXPECT_NE(dynamic_cast<TitleScreen*>(player.game.screen.get()), nullptr);
}

// A player who does not dodge loses: the fight ends at the first hit after the door's third
// strike has taken the only worker, and the game goes back to the title screen.
TEST(Autoplay, LostRunWithoutDodgingEndsOnTheTitle) {
    const Options options = losing_options();
    Autoplayer player(options);
    player.start();
    const RunReport run = player.play(11, 0x13579BDFu);
    expect_consistent_run(run, options.frame_ms);
    EXPECT_FALSE(run.won);
    EXPECT_EQ(run.recruited, 0);
    EXPECT_EQ(run.handovers[2].state.workers, 0);  // after the third strike
    EXPECT_EQ(run.hits, 1);
    EXPECT_NE(dynamic_cast<TitleScreen*>(player.game.screen.get()), nullptr);
}

// A title screen given two seeds starts the run with the first and builds the warehouse from
// the second.
TEST(Autoplay, RunSeedAndLevelSeedComeFromTheTitleScreen) {
    Options options = losing_options();
    options.draw_every = 0;
    Autoplayer player(options);
    player.start();
    bool checked = false;
    const std::uint32_t level_seed = 0xC0FFEE11u;
    player.after_frame = [&](const Autoplayer& p) {
        auto* maze = dynamic_cast<const MazeScreen*>(p.game.screen.get());
        if (!maze || checked) {
            return;
        }
        checked = true;
        // The warehouse screen built directly from the level seed; its intro text holds play
        // still, so nobody has moved yet.
        const MazeScreen expected(GameState{}, level_seed);
        for (int r = 0; r < Warehouse::kRows; ++r) {
            for (int c = 0; c < Warehouse::kColumns; ++c) {
                ASSERT_EQ(maze->warehouse.get_tile(c, r), expected.warehouse.get_tile(c, r))
                    << "tile " << c << ", " << r;
            }
        }
        ASSERT_EQ(maze->worker_list.size(), expected.worker_list.size());
        for (std::size_t i = 0; i < expected.worker_list.size(); ++i) {
            EXPECT_EQ(maze->worker_list[i].x, expected.worker_list[i].x) << "worker " << i;
            EXPECT_EQ(maze->worker_list[i].y, expected.worker_list[i].y) << "worker " << i;
        }
        ASSERT_EQ(maze->buster_list.size(), expected.buster_list.size());
        for (std::size_t i = 0; i < expected.buster_list.size(); ++i) {
            EXPECT_EQ(maze->buster_list[i].x, expected.buster_list[i].x) << "manager " << i;
            EXPECT_EQ(maze->buster_list[i].y, expected.buster_list[i].y) << "manager " << i;
        }
    };
    const RunReport run = player.play(77, level_seed);
    EXPECT_TRUE(checked);
    ASSERT_FALSE(run.handovers.empty());
    EXPECT_EQ(run.handovers[0].state.seed, 77u);
}

// Runs follow one another in one game, and the same seeds replay the same run frame for frame.
TEST(Autoplay, SameSeedsReplayTheSameRun) {
    Options options = losing_options();
    options.draw_every = 0;
    Autoplayer player(options);
    player.start();
    const RunReport first = player.play(5, 55);
    const RunReport other = player.play(6, 66);
    const RunReport again = player.play(5, 55);
    ASSERT_TRUE(first.finished);
    ASSERT_TRUE(again.finished);
    EXPECT_EQ(again.frames, first.frames);
    EXPECT_EQ(again.clock, first.clock);
    ASSERT_EQ(again.handovers.size(), first.handovers.size());
    for (std::size_t i = 0; i < first.handovers.size(); ++i) {
        EXPECT_EQ(again.handovers[i].frame - again.handovers[0].frame,
                  first.handovers[i].frame - first.handovers[0].frame);
        EXPECT_EQ(again.handovers[i].state.clock, first.handovers[i].state.clock);
        EXPECT_EQ(again.handovers[i].state.workers, first.handovers[i].state.workers);
    }
    EXPECT_NE(other.clock, first.clock);
}

// A few whole runs with the default play (all ten recruits if time allows, bottles from the
// start), without drawing: each is consistent from the warehouse back to the title.
TEST(Autoplay, DefaultPlayRunsAreConsistent) {
    Options options;
    options.draw_every = 0;
    Autoplayer player(options);
    player.start();
    const std::uint32_t seeds[][2] = {{1, 101}, {2, 202}, {42, 4242}};
    for (const auto& seed : seeds) {
        const RunReport run = player.play(seed[0], seed[1]);
        expect_consistent_run(run, options.frame_ms);
        EXPECT_GT(run.recruited, 0);
    }
}
