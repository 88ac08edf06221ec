// Pausing the play screens through the real frame loop: the keys and the controller's Start,
// leaving the window, the notice over the frozen frame; the title and the closing story are
// never paused.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "autoplay/frame_driver.h"
#include "engine/graphics.h"
#include "engine/text.h"
#include "game/boss_screen.h"
#include "game/config.h"
#include "game/maze_screen.h"
#include "game/pause_overlay.h"
#include "game/puzzle_screen.h"
#include "game/title_screen.h"
#include "game/win_screen.h"
#include "tests/support.h"

using autoplay::FrameDriver;
using testing_support::pause_ways;
using testing_support::PauseWay;
using testing_support::pixel;
using testing_support::push_window_event;
using testing_support::read_pixels;
using testing_support::VirtualPad;
using Drawing = FrameDriver::Drawing;

namespace {

const GameState* state_of(const Screen* screen) {
    if (auto* m = dynamic_cast<const MazeScreen*>(screen)) {
        return &m->state;
    }
    if (auto* p = dynamic_cast<const PuzzleScreen*>(screen)) {
        return &p->state;
    }
    if (auto* b = dynamic_cast<const BossScreen*>(screen)) {
        return &b->state;
    }
    return nullptr;
}

std::int32_t clock_of(const FrameDriver& h) {
    const GameState* state = state_of(h.game.screen.get());
    return state ? state->clock : -1;
}

// A play screen in the middle of play, past its opening texts, and what moves on it with time
// apart from the clock.
struct PlayCase {
    const char* name;
    std::function<Screen*()> make;
    std::function<std::vector<double>(const Screen&)> timers;
};

std::vector<PlayCase> play_screens() {
    const GameState state{4321, 5, kClockStart};
    return {
        {"warehouse",
         [state] {
             auto* maze = new MazeScreen(state, 99);
             maze->intro_index = MazeScreen::kIntroText.size();
             return maze;
         },
         [](const Screen& s) {
             const auto& maze = static_cast<const MazeScreen&>(s);
             std::vector<double> t = {maze.camera.x, maze.camera.y, maze.player.x, maze.player.y};
             for (const Buster& buster : maze.buster_list) {
                 t.insert(t.end(), {buster.x, buster.y, static_cast<double>(buster.wander_timer)});
             }
             for (const Worker& worker : maze.worker_list) {
                 t.insert(t.end(), {worker.x, worker.y});
             }
             return t;
         }},
        {"door",
         [state] {
             auto* door = new PuzzleScreen(state);
             door->playback_mode();
             return door;
         },
         [](const Screen& s) {
             const auto& door = static_cast<const PuzzleScreen&>(s);
             return std::vector<double>{
                 static_cast<double>(door.timer), static_cast<double>(door.light_timer),
                 static_cast<double>(door.index), static_cast<double>(door.mode)};
         }},
        {"negotiation",
         [state] {
             auto* boss = new BossScreen(state);
             boss->intro_line = BossScreen::kIntroText.size();
             return boss;
         },
         [](const Screen& s) {
             const auto& boss = static_cast<const BossScreen&>(s);
             std::vector<double> t = {boss.boss.x,
                                      boss.boss.y,
                                      static_cast<double>(boss.boss.wave_timer),
                                      static_cast<double>(boss.tick),
                                      boss.progress,
                                      static_cast<double>(boss.bullets.size())};
             for (const BossScreen::Bullet& bullet : boss.bullets) {
                 t.insert(t.end(), {bullet.x, bullet.y});
             }
             return t;
         }},
    };
}

// The picture the frame loop presents now, read back.
std::vector<std::uint32_t> picture(FrameDriver& h) {
    h.game.compose();
    return read_pixels(*h.game.graphics);
}

// One way of pausing and resuming, pressed in one frame and let go in the next.
void tap(FrameDriver& h, VirtualPad& pad, const PauseWay& way) {
    way.press(pad, true);
    ASSERT_TRUE(h.frame(16, Drawing::Step));
    way.press(pad, false);
}

}  // namespace

// Each play screen pauses and resumes (each by another of the ways, which the engine's tests
// try all of): five seconds paused leave the clock, the screen's timers and movers and the
// picture as they were; play then goes on by frame time.
TEST(PlayScreenPause, EveryPlayScreenPausesAndResumes) {
    const std::vector<PlayCase> plays = play_screens();
    for (std::size_t i = 0; i < plays.size(); ++i) {
        const PlayCase& play = plays[i];
        SCOPED_TRACE(play.name);
        FrameDriver h;
        VirtualPad pad;
        h.start(play.make());
        for (int i = 0; i < 30; ++i) {
            ASSERT_TRUE(h.frame(16, Drawing::Step));
        }
        ASSERT_TRUE(pad.opened());
        {
            const PauseWay& way = pause_ways()[i % pause_ways().size()];
            SCOPED_TRACE(way.name);
            const std::int32_t clock = clock_of(h);
            tap(h, pad, way);
            ASSERT_TRUE(h.game.paused);
            // The pause frame is not played.
            EXPECT_EQ(clock_of(h), clock);
            const std::vector<double> timers = play.timers(*h.game.screen);
            const std::vector<std::uint32_t> frozen = picture(h);
            for (int second = 0; second < 5; ++second) {
                ASSERT_TRUE(h.frame(1000, Drawing::Step));
            }
            EXPECT_TRUE(h.game.paused);
            EXPECT_EQ(clock_of(h), clock);
            EXPECT_EQ(play.timers(*h.game.screen), timers);
            EXPECT_TRUE(picture(h) == frozen) << "the paused picture changed";
            tap(h, pad, way);
            ASSERT_FALSE(h.game.paused);
            // Neither is the frame that resumes, and the time paused never arrives.
            EXPECT_EQ(clock_of(h), clock);
            EXPECT_EQ(play.timers(*h.game.screen), timers);
            ASSERT_TRUE(h.frame(16, Drawing::Step));
            EXPECT_EQ(clock_of(h), clock + 16);
            for (int i = 0; i < 20; ++i) {
                ASSERT_TRUE(h.frame(16, Drawing::Step));
            }
            EXPECT_NE(play.timers(*h.game.screen), timers) << "play did not go on";
        }
    }
}

// Leaving the window pauses every play screen; coming back does not resume it, however long
// the absence, and the player's P does.
TEST(PlayScreenPause, LeavingTheWindowPausesEveryPlayScreenUntilThePlayerResumes) {
    for (const PlayCase& play : play_screens()) {
        for (SDL_WindowEventID kind :
             {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_HIDDEN}) {
            SCOPED_TRACE(std::string(play.name) + " " + std::to_string(kind));
            FrameDriver h;
            h.start(play.make());
            for (int i = 0; i < 10; ++i) {
                ASSERT_TRUE(h.frame(16, Drawing::None));
            }
            const std::int32_t clock = clock_of(h);
            push_window_event(kind);
            ASSERT_TRUE(h.frame(16, Drawing::None));
            ASSERT_TRUE(h.game.paused);
            const std::vector<double> timers = play.timers(*h.game.screen);
            push_window_event(SDL_WINDOWEVENT_RESTORED);
            push_window_event(SDL_WINDOWEVENT_SHOWN);
            push_window_event(SDL_WINDOWEVENT_FOCUS_GAINED);
            for (int i = 0; i < 10; ++i) {
                ASSERT_TRUE(h.frame(60000, Drawing::None));
            }
            EXPECT_TRUE(h.game.paused);
            EXPECT_EQ(clock_of(h), clock);
            EXPECT_EQ(play.timers(*h.game.screen), timers);
            h.tap(SDL_SCANCODE_P);
            ASSERT_TRUE(h.frame(16, Drawing::None));
            h.release_taps();
            EXPECT_FALSE(h.game.paused);
            ASSERT_TRUE(h.frame(16, Drawing::None));
            EXPECT_EQ(clock_of(h), clock + 16);
        }
    }
}

// The title and the closing story are never paused: Escape and P do nothing there, leaving the
// window neither, and Return (Start) still starts a run from the title.
TEST(PlayScreenPause, TitleAndClosingStoryAreNeverPaused) {
    FrameDriver h;
    h.start(new TitleScreen(11, 11));
    for (SDL_Scancode key : {SDL_SCANCODE_ESCAPE, SDL_SCANCODE_P}) {
        h.tap(key);
        ASSERT_TRUE(h.frame(16, Drawing::Step));
        h.release_taps();
        EXPECT_FALSE(h.game.paused);
        EXPECT_NE(dynamic_cast<TitleScreen*>(h.game.screen.get()), nullptr);
    }
    push_window_event(SDL_WINDOWEVENT_FOCUS_LOST);
    ASSERT_TRUE(h.frame(16, Drawing::Step));
    EXPECT_FALSE(h.game.paused);
    h.tap(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(h.frame(16, Drawing::Step));
    h.release_taps();
    EXPECT_FALSE(h.game.paused);
    EXPECT_NE(dynamic_cast<MazeScreen*>(h.game.screen.get()), nullptr) << "no run started";

    h.game.set_screen(new WinScreen(GameState{}));
    ASSERT_TRUE(h.frame(16, Drawing::Step));
    const auto* story = dynamic_cast<const WinScreen*>(h.game.screen.get());
    ASSERT_NE(story, nullptr);
    for (SDL_Scancode key : {SDL_SCANCODE_ESCAPE, SDL_SCANCODE_P, SDL_SCANCODE_RETURN}) {
        const int time = story->time;
        h.tap(key);
        ASSERT_TRUE(h.frame(16, Drawing::Step));
        h.release_taps();
        EXPECT_FALSE(h.game.paused);
        EXPECT_EQ(story->time, time + 16) << "the story stood still";
    }
    const int time = story->time;
    push_window_event(SDL_WINDOWEVENT_HIDDEN);
    ASSERT_TRUE(h.frame(16, Drawing::Step));
    EXPECT_FALSE(h.game.paused);
    EXPECT_EQ(story->time, time + 16);
}

// The paused picture: the frozen frame dimmed everywhere outside a box in the middle, which
// holds the menu, its title centred, in the game's own font. The box looks the same whatever
// lies under it.
TEST(PlayScreenPause, ThePausedPictureIsTheFrozenFrameDimmedWithTheMenu) {
    std::vector<std::vector<std::uint32_t>> boxes;
    Graphics::Rect box{};
    for (const PlayCase& play : play_screens()) {
        SCOPED_TRACE(play.name);
        FrameDriver h;
        h.start(play.make());
        for (int i = 0; i < 60; ++i) {
            ASSERT_TRUE(h.frame(16, Drawing::Step));
        }
        Graphics& g = *h.game.graphics;
        const int w = g.width();
        const std::vector<std::uint32_t> frame = picture(h);
        h.tap(SDL_SCANCODE_P);
        ASSERT_TRUE(h.frame(16, Drawing::Step));
        h.release_taps();
        ASSERT_TRUE(h.game.paused);
        const std::vector<std::uint32_t> paused = picture(h);

        const Text font = game_font();
        const MenuView menu = h.game.menu_view();
        box = pause_overlay::box_rect(g, menu, font.width, font.height);
        const auto in_box = [&box](int x, int y) {
            return x >= box.x && x < box.x + box.w && y >= box.y && y < box.y + box.h;
        };
        // Outside the box: each channel of the frame times (255 - alpha) / 255, as blending
        // black of that alpha gives, rounded either way.
        int dimmed = 0;
        int lit = 0;
        for (int y = 0; y < g.height(); ++y) {
            for (int x = 0; x < w; ++x) {
                if (in_box(x, y)) {
                    continue;
                }
                const std::uint32_t before = pixel(frame, w, x, y);
                const std::uint32_t after = pixel(paused, w, x, y);
                bool near = true;
                for (int shift : {24, 16, 8}) {
                    const int c = static_cast<int>((before >> shift) & 0xFF);
                    const int expected = c * (255 - static_cast<int>(pause_overlay::kDim & 0xFF));
                    const int got = static_cast<int>((after >> shift) & 0xFF) * 255;
                    near = near && std::abs(got - expected) <= 255;
                }
                dimmed += near ? 1 : 0;
                lit += (before & 0xFFFFFF00u) != 0 ? 1 : 0;
            }
        }
        EXPECT_EQ(dimmed, w * g.height() - box.w * box.h);
        EXPECT_GT(lit, 500) << "nothing was drawn under the menu";

        // The title, as the font draws it on its own over magenta that no glyph has, is in the
        // box, centred, in the font's pixels.
        g.clear(0xFF00FFFF);
        font.draw(g, menu.title, w / 2, box.y + pause_overlay::kMargin, Text::Alignment::Center);
        const std::vector<std::uint32_t> lines = read_pixels(g);
        int glyph_pixels = 0;
        int matching = 0;
        int left = w;
        int right = 0;
        for (int y = 0; y < g.height(); ++y) {
            for (int x = 0; x < w; ++x) {
                if (pixel(lines, w, x, y) == 0xFF00FFFFu) {
                    continue;
                }
                ++glyph_pixels;
                matching += pixel(paused, w, x, y) == pixel(lines, w, x, y) ? 1 : 0;
                EXPECT_TRUE(in_box(x, y)) << x << ", " << y;
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
        EXPECT_GT(glyph_pixels, 50);
        EXPECT_EQ(matching, glyph_pixels);
        EXPECT_NEAR(left - box.x, box.x + box.w - 1 - right, 1);

        std::vector<std::uint32_t> inside;
        for (int y = box.y; y < box.y + box.h; ++y) {
            for (int x = box.x; x < box.x + box.w; ++x) {
                inside.push_back(pixel(paused, w, x, y));
            }
        }
        boxes.push_back(inside);
    }
    // The box's frame is opaque and its fill nearly so: over different screens its pixels
    // differ by little, and its straight edges not at all.
    ASSERT_EQ(boxes.size(), 3u);
    for (std::size_t i = 1; i < boxes.size(); ++i) {
        int worst = 0;
        int edge_differences = 0;
        for (std::size_t p = 0; p < boxes[0].size(); ++p) {
            const int x = static_cast<int>(p) % box.w;
            const int y = static_cast<int>(p) / box.w;
            // The frame's rounded corners let what lies under them through.
            const bool corner = (x < 8 || x >= box.w - 8) && (y < 8 || y >= box.h - 8);
            for (int shift : {24, 16, 8}) {
                const int a = static_cast<int>((boxes[0][p] >> shift) & 0xFF);
                const int b = static_cast<int>((boxes[i][p] >> shift) & 0xFF);
                worst = std::max(worst, corner ? 0 : std::abs(a - b));
            }
            const bool straight_edge = ((x < 4 || x >= box.w - 4) && y >= 8 && y < box.h - 8) ||
                                       ((y < 4 || y >= box.h - 4) && x >= 8 && x < box.w - 8);
            edge_differences += straight_edge && boxes[0][p] != boxes[i][p] ? 1 : 0;
        }
        EXPECT_LE(worst, 8);
        EXPECT_EQ(edge_differences, 0);
    }
}
