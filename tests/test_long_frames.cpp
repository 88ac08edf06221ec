// Long frames through the real frame loop on every play screen: a frame of any length plays as
// at most the longest frame, so nobody walks through a wall, waves and the gauge keep their
// rate, timers do not run out at once, and the clock moves by at most that much.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "autoplay/frame_driver.h"
#include "engine/game.h"
#include "game/boss_screen.h"
#include "game/config.h"
#include "game/maze_screen.h"
#include "game/puzzle_screen.h"
#include "game/warehouse.h"

using autoplay::FrameDriver;
using Drawing = FrameDriver::Drawing;
using Tile = Warehouse::Tile;

namespace {

// Frame lengths in ms: ordinary, the longest frame, ten minutes away. Every length past the
// longest frame plays as that one, so a length between adds nothing.
const std::uint32_t kFrameLengths[] = {16, Game::kLongestFrame, 600000};

std::int32_t played(std::uint32_t frame) {
    return static_cast<std::int32_t>(std::min(frame, Game::kLongestFrame));
}

struct Walk {
    SDL_Scancode key;
    int dc;
    int dr;
};
const Walk kWalks[] = {
    {SDL_SCANCODE_RIGHT, 1, 0},
    {SDL_SCANCODE_LEFT, -1, 0},
    {SDL_SCANCODE_UP, 0, -1},
    {SDL_SCANCODE_DOWN, 0, 1},
};

bool walkable(const Warehouse& map, int c, int r) {
    const Tile t = map.get_tile(c, r);
    return t == Tile::Floor || t == Tile::Entrance;
}

}  // namespace

// The player is put on every tile of several warehouses that has a wall on one side and walks
// into that wall for one frame: the player ends on that tile, never in or past the wall.
TEST(LongFrames, ThePlayerNeverWalksThroughAWall) {
    for (std::uint32_t frame : kFrameLengths) {
        SCOPED_TRACE(std::to_string(frame) + " ms");
        FrameDriver h;
        int walks = 0;
        int through = 0;
        int clock_wrong = 0;
        for (std::uint32_t seed : {7u, 20261216u, 0xC0FFEEu}) {
            Screen* level = new MazeScreen(GameState{}, seed);
            if (h.game.screen) {
                h.game.set_screen(level);
            } else {
                h.start(level);
            }
            auto* maze = static_cast<MazeScreen*>(h.game.screen.get());
            maze->intro_index = MazeScreen::kIntroText.size();
            maze->buster_list.clear();
            const Warehouse& map = maze->warehouse;
            for (const Walk& walk : kWalks) {
                h.hold_only(walk.key);
                for (int r = 0; r < Warehouse::kRows; ++r) {
                    for (int c = 0; c < Warehouse::kColumns; ++c) {
                        if (map.get_tile(c, r) != Tile::Floor ||
                            walkable(map, c + walk.dc, r + walk.dr)) {
                            continue;
                        }
                        maze->player.set_tile_position({c, r});
                        const std::int32_t clock = maze->state.clock;
                        ASSERT_TRUE(h.frame(frame, Drawing::None));
                        ASSERT_EQ(h.game.screen.get(), maze);
                        ++walks;
                        const bool stayed = Warehouse::tile_index(maze->player.x) == c &&
                                            Warehouse::tile_index(maze->player.y) == r &&
                                            map.box_walkable(maze->player.collision_box(), 0, 0);
                        through += stayed ? 0 : 1;
                        clock_wrong += maze->state.clock - clock != played(frame) ? 1 : 0;
                    }
                }
            }
            h.hold_only(SDL_SCANCODE_UNKNOWN);
        }
        EXPECT_GT(walks, 1000);
        EXPECT_EQ(through, 0) << "of " << walks << " walks into a wall";
        EXPECT_EQ(clock_wrong, 0) << "frames whose clock did not move by the time played";
    }
}

// Everyone in the warehouse, managers chasing included, walks for many frames: after every
// frame each stands on walkable ground, having moved no further than its speed allows in the
// longest frame (a capture, which sends everyone elsewhere, aside).
TEST(LongFrames, NobodyInTheWarehouseStepsFurtherThanTheLongestFrameAllows) {
    for (std::uint32_t frame : kFrameLengths) {
        SCOPED_TRACE(std::to_string(frame) + " ms");
        FrameDriver h;
        h.start(new MazeScreen(GameState{}, 4242));
        auto* maze = static_cast<MazeScreen*>(h.game.screen.get());
        maze->intro_index = MazeScreen::kIntroText.size();
        std::vector<MazeChar*> everyone = {&maze->player};
        for (Buster& buster : maze->buster_list) {
            everyone.push_back(&buster);
        }
        for (Worker& worker : maze->worker_list) {
            everyone.push_back(&worker);
        }
        // The managers start next to the player, so that they chase.
        for (std::size_t i = 0; i < maze->buster_list.size(); ++i) {
            maze->buster_list[i].set_position(MazePlayer::kStartX - 40 + 40 * static_cast<int>(i),
                                              MazePlayer::kStartY - 48);
        }
        int steps = 0;
        for (int i = 0; i < 300; ++i) {
            // The player walks a square, a second on each side.
            const SDL_Scancode keys[] = {SDL_SCANCODE_UP, SDL_SCANCODE_RIGHT, SDL_SCANCODE_DOWN,
                                         SDL_SCANCODE_LEFT};
            h.hold_only(keys[(i / 60) % 4]);
            std::vector<std::pair<double, double>> before;
            for (const MazeChar* c : everyone) {
                before.emplace_back(c->x, c->y);
            }
            const std::int32_t clock = maze->state.clock;
            maze->dialog.message.clear();  // a capture's message would stop the warehouse
            ASSERT_TRUE(h.frame(frame, Drawing::None));
            const std::int32_t moved = maze->state.clock - clock;
            if (moved != played(frame)) {
                ASSERT_EQ(moved, played(frame) + kClockHour) << "frame " << i;
                continue;
            }
            for (std::size_t k = 0; k < everyone.size(); ++k) {
                const MazeChar& c = *everyone[k];
                const double step =
                    std::abs(c.x - before[k].first) + std::abs(c.y - before[k].second);
                EXPECT_LE(step, c.speed() * played(frame) + 1e-9) << "character " << k;
                EXPECT_TRUE(maze->warehouse.box_walkable(c.collision_box(), 0, 0))
                    << "character " << k << " at " << c.x << ", " << c.y;
                steps += step > 0 ? 1 : 0;
            }
        }
        EXPECT_GT(steps, 300);
    }
}

// The lock's timers lose at most the longest frame in a frame: a long frame neither plays a
// note early nor runs out the time for an answer.
TEST(LongFrames, TheDoorLocksTimersRunAtMostTheLongestFrameAFrame) {
    for (std::uint32_t frame : kFrameLengths) {
        SCOPED_TRACE(std::to_string(frame) + " ms");
        FrameDriver h;
        h.start(new PuzzleScreen(GameState{5, 3, kClockStart}));
        auto* door = static_cast<PuzzleScreen*>(h.game.screen.get());
        door->playback_mode();
        std::int32_t clock = door->state.clock;
        ASSERT_TRUE(h.frame(frame, Drawing::None));
        EXPECT_EQ(door->state.clock - clock, played(frame));
        EXPECT_EQ(door->timer, PuzzleScreen::kFirstNoteDelay - played(frame));
        EXPECT_EQ(door->index, 0u) << "a note played early";

        door->input_mode();
        clock = door->state.clock;
        ASSERT_TRUE(h.frame(frame, Drawing::None));
        EXPECT_EQ(door->state.clock - clock, played(frame));
        EXPECT_EQ(door->strikes, 0u) << "the answer timed out at once";
        EXPECT_EQ(door->mode, PuzzleScreen::Mode::Input);
        EXPECT_EQ(door->timer, PuzzleScreen::kAnswerTime - played(frame));

        // Unanswered, the lock goes through its notes and time-outs at their usual pace.
        int frames = 0;
        while (door->strikes == 0 && frames < 100000) {
            clock = door->state.clock;
            ASSERT_TRUE(h.frame(frame, Drawing::None));
            EXPECT_EQ(door->state.clock - clock, played(frame));
            ++frames;
        }
        EXPECT_EQ(door->strikes, 1u);
        EXPECT_GE(frames * played(frame), PuzzleScreen::kAnswerTime - played(frame));
    }
}

// In the negotiation a frame fires no more shots of a wave than the longest frame holds at the
// wave's interval (one for the silver and emerald waves, whose interval is that long), the
// gauge keeps no backlog, and the clock moves by at most the longest frame.
TEST(LongFrames, WavesAndTheGaugeKeepTheirRate) {
    for (std::uint32_t frame : kFrameLengths) {
        SCOPED_TRACE(std::to_string(frame) + " ms");
        FrameDriver h;
        h.start(new BossScreen(GameState{77, 5, kClockStart}));
        auto* fight = static_cast<BossScreen*>(h.game.screen.get());
        fight->intro_line = BossScreen::kIntroText.size();
        fight->boss.wave_timer = 1 << 30;  // only the waves put up here
        fight->player.hurt_timer = 1 << 30;
        fight->waves.push_back(std::make_unique<BossScreen::CopperWave>(1));
        fight->waves.push_back(std::make_unique<BossScreen::SilverWave>(2));
        fight->waves.push_back(std::make_unique<BossScreen::GoldWave>());
        fight->waves.push_back(std::make_unique<BossScreen::EmeraldWave>(3));
        std::vector<const BossScreen::Wave*> waves;
        std::vector<int> left;
        std::vector<int> intervals;  // read now: a wave that has fired its last shot is gone
        for (const auto& wave : fight->waves) {
            waves.push_back(wave.get());
            left.push_back(wave->count);
            intervals.push_back(wave->interval);
        }
        int shots = 0;
        for (int i = 0; i < 40; ++i) {
            const std::int32_t clock = fight->state.clock;
            const double progress = fight->progress;
            ASSERT_TRUE(h.frame(frame, Drawing::None));
            EXPECT_EQ(fight->state.clock - clock, played(frame));
            for (std::size_t k = 0; k < waves.size(); ++k) {
                const auto found = std::find_if(fight->waves.begin(), fight->waves.end(),
                                                [&](const std::unique_ptr<BossScreen::Wave>& w) {
                                                    return w.get() == waves[k];
                                                });
                const int now = found == fight->waves.end() ? 0 : (*found)->count;
                const int fired = left[k] - now;
                const int interval = intervals[k];
                const int most = (static_cast<int>(Game::kLongestFrame) + interval - 1) / interval;
                EXPECT_LE(fired, most) << "wave " << k << ", frame " << i;
                shots += fired;
                left[k] = now;
            }
            EXPECT_LE(fight->tick, 100) << "the gauge keeps a backlog";
            EXPECT_LE(fight->progress - progress, fight->state.workers / 10.0 + 1e-9);
        }
        EXPECT_GT(shots, 40);
    }
}
