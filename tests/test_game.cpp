#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/game.h"
#include "tests/support.h"

using testing_support::pause_ways;
using testing_support::PauseWay;
using testing_support::push_key;
using testing_support::push_quit;
using testing_support::push_window_event;
using testing_support::TempContent;
using testing_support::VirtualPad;
using testing_support::windowed_game_config;

namespace {

// A screen that writes what happens to it into a shared log.
class LogScreen final : public Screen {
public:
    LogScreen(std::vector<std::string>& log, std::string name, int frames,
              std::function<Screen*()> successor = nullptr, std::string track = "")
        : log(log),
          name(std::move(name)),
          frames(frames),
          successor(std::move(successor)),
          track(std::move(track)) {}
    ~LogScreen() override { log.push_back(name + ":destroyed"); }

    bool update(const Input& input, Audio&, unsigned int elapsed) override {
        std::string entry = name + ":update:" + std::to_string(elapsed);
        if (input.is_pressed(Input::Button::FullScreen)) {
            entry += ":F";
        }
        if (input.is_pressed(Input::Button::Start)) {
            entry += ":Start";
        }
        log.push_back(entry);
        return --frames > 0;
    }
    void draw(Graphics&) const override { log.push_back(name + ":draw"); }
    Screen* next_screen() const override { return successor ? successor() : nullptr; }
    std::string get_music_track() const override { return track; }
    bool pausable() const override { return can_pause; }
    void draw_paused(Graphics&, const MenuView&) const override {
        log.push_back(name + ":draw_paused");
    }

    std::vector<std::string>& log;
    std::string name;
    int frames;
    std::function<Screen*()> successor;
    std::string track;
    bool can_pause = false;
};

LogScreen* pausable(LogScreen* screen) {
    screen->can_pause = true;
    return screen;
}

// P pressed and released, one frame: the game is paused after it.
void pause_with_p(Game& game, std::uint32_t& now) {
    push_key(SDL_SCANCODE_P, true);
    push_key(SDL_SCANCODE_P, false);
    ASSERT_TRUE(game.step(now += 16));
    ASSERT_TRUE(game.paused);
}

}  // namespace

TEST(GameConfig, DefaultsMatchTheEngineSettings) {
    Game::Config config;
    EXPECT_TRUE(config.fullscreen);
    EXPECT_TRUE(config.vsync);
    EXPECT_TRUE(config.integer_scale);
    EXPECT_EQ(config.scale, 1);
    EXPECT_EQ(config.title, "");
    EXPECT_EQ(config.width, 0);
    EXPECT_EQ(config.height, 0);
    EXPECT_EQ(config.frequency, 22050);
    EXPECT_EQ(config.channels, 2);
    EXPECT_EQ(config.chunk_size, 1024);
    EXPECT_EQ(config.format, 0x8010);
    EXPECT_EQ(config.fade_ms, 500);
}

TEST(GameLoop, QuitEndsTheLoopBeforeTheScreenUpdates) {
    std::vector<std::string> log;
    Game game(windowed_game_config(64, 48));
    game.start(new LogScreen(log, "a", 100));
    push_quit();
    push_key(SDL_SCANCODE_SPACE, true);
    EXPECT_FALSE(game.step());
    EXPECT_TRUE(log.empty());
    // The key behind the quit request stays queued for the next frame.
    EXPECT_TRUE(game.step());
    EXPECT_TRUE(game.input.is_pressed(Input::Button::A));
}

TEST(GameLoop, ScreenEndingOnItsFirstFrameIsNeverDrawn) {
    std::vector<std::string> log;
    Game game(windowed_game_config(64, 48));
    game.start(new LogScreen(log, "a", 1, [&log] { return new LogScreen(log, "b", 2); }), 1000);
    EXPECT_TRUE(game.step(1016));
    EXPECT_TRUE(game.step(1020));
    EXPECT_FALSE(game.step(1021));
    const std::vector<std::string> expected = {"a:update:16", "a:destroyed", "b:update:4",
                                               "b:draw",      "b:update:1",  "b:destroyed"};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(game.screen, nullptr);
}

TEST(GameLoop, LoopRunsUntilANullSuccessor) {
    std::vector<std::string> log;
    Game game(windowed_game_config(64, 48));
    game.loop(new LogScreen(log, "a", 3));
    EXPECT_EQ(log.back(), "a:destroyed");
    EXPECT_EQ(std::count(log.begin(), log.end(), "a:draw"), 2);
}

TEST(GameLoop, FrameTimeIsCorrectAcrossTickCounterWrap) {
    std::vector<std::string> log;
    Game game(windowed_game_config(64, 48));
    game.start(new LogScreen(log, "a", 5), 0xFFFFFFF0u);
    game.step(0x10u);
    EXPECT_EQ(log.front(), "a:update:32");
    EXPECT_EQ(game.screen->frame_times[0], 32u);
}

TEST(GameLoop, FullScreenTogglesBeforeTheUpdateAndTheScreenStillSeesIt) {
    std::vector<std::string> log;
    Game game(windowed_game_config(64, 48));
    game.start(new LogScreen(log, "a", 10), 0);
    push_key(SDL_SCANCODE_F, true);
    game.step(0);
    EXPECT_TRUE(game.graphics->config.fullscreen);
    EXPECT_EQ(log.front(), "a:update:0:F");
    push_key(SDL_SCANCODE_F, false);
    push_key(SDL_SCANCODE_F, true);
    game.step(0);
    EXPECT_FALSE(game.graphics->config.fullscreen);
}

// The first half of a frame updates and changes screens without drawing; the second draws the
// screen the first half left.
TEST(GameLoop, AdvanceUpdatesWithoutDrawingAndRenderDraws) {
    std::vector<std::string> log;
    Game game(windowed_game_config(64, 48));
    game.start(new LogScreen(log, "a", 2, [&log] { return new LogScreen(log, "b", 1); }), 100);
    EXPECT_EQ(game.advance(110), Game::Frame::Draw);
    EXPECT_EQ(game.advance(130), Game::Frame::Changed);
    game.render();
    EXPECT_EQ(game.advance(131), Game::Frame::Quit);
    const std::vector<std::string> expected = {"a:update:10", "a:update:20", "a:destroyed",
                                               "b:draw",      "b:update:1",  "b:destroyed"};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(game.last_ticks, 131u);
}

// Drawing needs a window and a screen: before start and after the last screen has gone, render
// and compose draw nothing instead of following a null pointer.
TEST(GameLoop, RenderWithoutAScreenDrawsNothing) {
    std::vector<std::string> log;
    Game game(windowed_game_config(64, 48));
    game.render();
    EXPECT_FALSE(game.compose());
    game.start(new LogScreen(log, "a", 1), 0);
    EXPECT_TRUE(game.compose());
    EXPECT_EQ(game.advance(16), Game::Frame::Quit);
    game.render();
    EXPECT_FALSE(game.compose());
    const std::vector<std::string> expected = {"a:draw", "a:update:16", "a:destroyed"};
    EXPECT_EQ(log, expected);
}

TEST(GameLoop, EveryScreenChangeStopsMusicUnlessTheTrackIsNamedAgain) {
    TempContent content;
    testing_support::write_wav(content.path("song.wav"), 22050);
    std::vector<std::string> log;
    Game game(windowed_game_config(64, 48));
    game.start(new LogScreen(
        log, "a", 1,
        [&log] {
            return new LogScreen(
                log, "b", 1, [&log] { return new LogScreen(log, "c", 1, nullptr, ""); },
                "song.wav");
        },
        "song.wav"));
    EXPECT_EQ(game.last_track, "song.wav");
    EXPECT_EQ(game.audio->current_track, "song.wav");
    EXPECT_TRUE(game.audio->music_playing());
    game.step();  // a ends; b names the same track, which keeps playing
    EXPECT_EQ(game.audio->current_track, "song.wav");
    game.step();  // b ends; c has no track
    EXPECT_EQ(game.audio->current_track, "");
}

TEST(GameLoop, FirstScreenWithoutTrackStopsTheMusic) {
    std::vector<std::string> log;
    Game game(windowed_game_config(64, 48));
    game.start(new LogScreen(log, "a", 1));
    EXPECT_EQ(game.audio->current_track, "");
    EXPECT_EQ(game.last_track, "");
}

TEST(GameLoop, MuteKeyTogglesTheSoundOnEveryScreenBeforeItsUpdateAndNoScreenSeesIt) {
    std::vector<std::string> log;
    Game game(windowed_game_config(64, 48));
    game.start(new LogScreen(log, "a", 1, [&log] { return new LogScreen(log, "b", 100); }), 0);
    EXPECT_FALSE(game.audio->muted());
    // On each screen: M mutes, M again brings the sound back.
    for (bool muted : {true, false, true}) {
        SCOPED_TRACE(muted);
        push_key(SDL_SCANCODE_M, true);
        push_key(SDL_SCANCODE_M, false);
        game.step(0);
        EXPECT_EQ(game.settings.muted, muted);
        EXPECT_EQ(game.audio->muted(), muted);
        EXPECT_EQ(Mix_MasterVolume(-1), muted ? 0 : MIX_MAX_VOLUME);
        // No button: a screen waiting for any button goes on.
        EXPECT_TRUE(game.input.pressed.empty());
    }
    EXPECT_EQ(log, (std::vector<std::string>{"a:update:0", "a:destroyed", "b:update:0", "b:draw",
                                             "b:update:0", "b:draw"}));
}

TEST(GameLoop, MuteIsRememberedAcrossARestartWhereSettingsAreKept) {
    TempContent folder;
    const std::string place = folder.root() + "/settings.txt";
    std::vector<std::string> log;
    {
        Game game(windowed_game_config(64, 48));
        game.keep_settings(place, "header");
        game.start(new LogScreen(log, "a", 100), 0);
        EXPECT_FALSE(game.audio->muted());
        push_key(SDL_SCANCODE_M, true);
        game.step(0);
        EXPECT_TRUE(game.audio->muted());
    }
    {
        Game game(windowed_game_config(64, 48));
        game.keep_settings(place, "header");
        EXPECT_TRUE(game.settings.muted);
        game.start(new LogScreen(log, "b", 100), 0);
        EXPECT_TRUE(game.audio->muted());
        EXPECT_EQ(Mix_MasterVolume(-1), 0);
        EXPECT_EQ(Mix_VolumeMusic(-1), 0);
        push_key(SDL_SCANCODE_M, true);
        game.step(0);
        EXPECT_FALSE(game.audio->muted());
    }
    Game game(windowed_game_config(64, 48));
    game.keep_settings(place, "header");
    EXPECT_FALSE(game.settings.muted);
}

// A frame of any length plays as at most the longest frame; the record of frame times keeps
// the real length.
TEST(GameLoop, ALongFramePlaysAsTheLongestFrame) {
    struct Case {
        std::uint32_t real;
        unsigned int played;
    };
    const Case cases[] = {
        {0, 0},     {16, 16},    {99, 99},      {100, 100},         {101, 100},
        {500, 100}, {3000, 100}, {600000, 100}, {0xFFFFFFFFu, 100},
    };
    std::vector<std::string> log;
    Game game(windowed_game_config(64, 48));
    std::uint32_t now = 5000;
    game.start(new LogScreen(log, "a", 1000), now);
    std::uint64_t played = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.real);
        log.clear();
        const std::uint32_t slot = game.screen->frame_index;
        now += c.real;
        ASSERT_EQ(game.advance(now), Game::Frame::Draw);
        EXPECT_EQ(log, std::vector<std::string>{"a:update:" + std::to_string(c.played)});
        EXPECT_EQ(game.screen->frame_times[slot], c.real);
        played += c.played;
        EXPECT_EQ(game.play_time, played);
    }
}

// Escape, P, Return and a controller's Start each pause a screen that may be paused and resume
// it. The frames that pause and resume are not played, so no screen sees those presses; while
// paused nothing is played, timed or recorded, and the time spent paused never reaches it.
TEST(GamePause, PauseKeysAndStartPauseAndResumeAPausableScreen) {
    std::vector<std::string> log;
    Game game(windowed_game_config(64, 48));
    VirtualPad pad;
    std::uint32_t now = 0;
    game.start(pausable(new LogScreen(log, "a", 1000000)), now);
    ASSERT_TRUE(game.step(now += 16));  // the pad is opened
    ASSERT_TRUE(pad.opened());
    for (const PauseWay& way : pause_ways()) {
        SCOPED_TRACE(way.name);
        log.clear();
        way.press(pad, true);
        ASSERT_TRUE(game.step(now += 16));
        way.press(pad, false);
        EXPECT_TRUE(game.paused);
        const std::uint64_t played = game.play_time;
        const auto frame_times = game.screen->frame_times;
        const std::uint32_t frame_index = game.screen->frame_index;
        for (std::uint32_t t : {16u, 1000u, 5000u, 3984u}) {
            ASSERT_TRUE(game.step(now += t));
        }
        EXPECT_TRUE(game.paused);
        EXPECT_EQ(game.play_time, played);
        EXPECT_EQ(game.screen->frame_times, frame_times);
        EXPECT_EQ(game.screen->frame_index, frame_index);
        way.press(pad, true);
        ASSERT_TRUE(game.step(now += 16));
        way.press(pad, false);
        EXPECT_FALSE(game.paused);
        ASSERT_TRUE(game.step(now += 20));
        const std::vector<std::string> expected = {
            "a:draw_paused", "a:draw_paused", "a:draw_paused", "a:draw_paused",
            "a:draw_paused", "a:draw",        "a:update:20",   "a:draw"};
        EXPECT_EQ(log, expected);
        EXPECT_EQ(game.play_time, played + 20);
    }
}

// A screen that may not be paused (the title, the closing story) is played as before: the pause
// keys and leaving the window do nothing, and it sees Start.
TEST(GamePause, AScreenThatIsNotPausableIgnoresPauseKeysAndLeavingAndSeesStart) {
    std::vector<std::string> log;
    Game game(windowed_game_config(64, 48));
    std::uint32_t now = 0;
    game.start(new LogScreen(log, "a", 1000), now);
    for (SDL_Scancode key : {SDL_SCANCODE_ESCAPE, SDL_SCANCODE_P}) {
        push_key(key, true);
        push_key(key, false);
        ASSERT_TRUE(game.step(now += 16));
    }
    for (SDL_WindowEventID kind :
         {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_HIDDEN}) {
        push_window_event(kind);
        ASSERT_TRUE(game.step(now += 16));
    }
    push_key(SDL_SCANCODE_RETURN, true);
    push_key(SDL_SCANCODE_RETURN, false);
    ASSERT_TRUE(game.step(now += 600000));
    EXPECT_FALSE(game.paused);
    std::vector<std::string> expected;
    for (int i = 0; i < 5; ++i) {
        expected.insert(expected.end(), {"a:update:16", "a:draw"});
    }
    expected.insert(expected.end(), {"a:update:100:Start", "a:draw"});
    EXPECT_EQ(log, expected);
}

// The window losing the keyboard focus, being minimised or hidden pauses a pausable screen.
// Coming back resumes nothing, however long it takes; the player does. Leaving also wins over
// a pause key in the same frame, and leaving again while paused keeps the pause.
TEST(GamePause, LeavingTheWindowPausesAndOnlyThePlayerResumes) {
    for (SDL_WindowEventID kind :
         {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_HIDDEN}) {
        SCOPED_TRACE(static_cast<int>(kind));
        std::vector<std::string> log;
        Game game(windowed_game_config(64, 48));
        std::uint32_t now = 0;
        game.start(pausable(new LogScreen(log, "a", 1000)), now);
        push_window_event(kind);
        ASSERT_TRUE(game.step(now += 16));
        EXPECT_TRUE(game.paused);
        for (SDL_WindowEventID back : {SDL_WINDOWEVENT_SHOWN, SDL_WINDOWEVENT_RESTORED,
                                       SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_EXPOSED}) {
            push_window_event(back);
            ASSERT_TRUE(game.step(now += 60000));
        }
        EXPECT_TRUE(game.paused);
        // Paused and left again, with P in the same frame: still paused.
        push_key(SDL_SCANCODE_P, true);
        push_key(SDL_SCANCODE_P, false);
        push_window_event(kind);
        ASSERT_TRUE(game.step(now += 16));
        EXPECT_TRUE(game.paused);
        push_key(SDL_SCANCODE_P, true);
        push_key(SDL_SCANCODE_P, false);
        ASSERT_TRUE(game.step(now += 16));
        EXPECT_FALSE(game.paused);
        // Playing, then P and leaving in one frame: paused, not paused and resumed.
        push_key(SDL_SCANCODE_P, true);
        push_key(SDL_SCANCODE_P, false);
        push_window_event(kind);
        ASSERT_TRUE(game.step(now += 16));
        EXPECT_TRUE(game.paused);
        EXPECT_EQ(std::count(log.begin(), log.end(), "a:draw_paused"), 7);
        EXPECT_EQ(std::count(log.begin(), log.end(), "a:draw"), 1);
        EXPECT_EQ(game.play_time, 0u);
    }
}

// Samples and music hold where they are while paused and play on after; a screen change ends
// the pause with its screen.
TEST(GamePause, SoundHoldsWhilePausedAndPlaysOn) {
    TempContent content;
    testing_support::write_wav(content.path("long.wav"), 22050 * 20);
    testing_support::write_wav(content.path("song.wav"), 22050 * 20);
    std::vector<std::string> log;
    Game game(windowed_game_config(64, 48));
    std::uint32_t now = 0;
    game.start(pausable(new LogScreen(
                   log, "a", 1000,
                   [&log] { return pausable(new LogScreen(log, "b", 1000, nullptr, "song.wav")); },
                   "song.wav")),
               now);
    game.audio->play_sample("long.wav");
    ASSERT_EQ(Mix_Playing(-1), 1);
    ASSERT_EQ(Mix_PlayingMusic(), 1);
    ASSERT_EQ(Mix_Paused(-1), 0);
    ASSERT_NO_FATAL_FAILURE(pause_with_p(game, now));
    EXPECT_EQ(Mix_Paused(-1), 1);
    EXPECT_EQ(Mix_PausedMusic(), 1);
    ASSERT_TRUE(game.step(now += 2000));
    EXPECT_EQ(Mix_Paused(-1), 1);
    EXPECT_EQ(Mix_PausedMusic(), 1);
    push_key(SDL_SCANCODE_ESCAPE, true);
    push_key(SDL_SCANCODE_ESCAPE, false);
    ASSERT_TRUE(game.step(now += 16));
    ASSERT_FALSE(game.paused);
    EXPECT_EQ(Mix_Paused(-1), 0);
    EXPECT_EQ(Mix_PausedMusic(), 0);
    // Played on, not started again: the same sample is still playing on its channel.
    EXPECT_EQ(Mix_Playing(-1), 1);
    EXPECT_EQ(Mix_PlayingMusic(), 1);

    ASSERT_NO_FATAL_FAILURE(pause_with_p(game, now));
    game.set_screen(game.screen->next_screen());
    EXPECT_FALSE(game.paused);
    EXPECT_EQ(Mix_Paused(-1), 0);
    EXPECT_EQ(Mix_PausedMusic(), 0);
}

TEST(GamePause, MuteWorksWhilePausedAndKeepsThePause) {
    std::vector<std::string> log;
    Game game(windowed_game_config(64, 48));
    std::uint32_t now = 0;
    game.start(pausable(new LogScreen(log, "a", 1000)), now);
    ASSERT_NO_FATAL_FAILURE(pause_with_p(game, now));
    for (bool muted : {true, false}) {
        SCOPED_TRACE(muted);
        push_key(SDL_SCANCODE_M, true);
        push_key(SDL_SCANCODE_M, false);
        ASSERT_TRUE(game.step(now += 16));
        EXPECT_EQ(game.audio->muted(), muted);
        EXPECT_TRUE(game.paused);
    }
    // The screen stood still throughout.
    EXPECT_TRUE(std::none_of(log.begin(), log.end(), [](const std::string& entry) {
        return entry.rfind("a:update", 0) == 0;
    }));
}

// A pausable screen that names no way out of its run: its menu has no "Back to the title", so
// nothing in it can end the loop.
TEST(GamePause, AScreenWithNoWayOutHasNoBackToTheTitle) {
    std::vector<std::string> log;
    Game game(windowed_game_config(64, 48));
    std::uint32_t now = 0;
    game.start(pausable(new LogScreen(log, "a", 1000)), now);
    ASSERT_NO_FATAL_FAILURE(pause_with_p(game, now));
    const MenuView view = game.menu_view();
    ASSERT_FALSE(view.rows.empty());
    for (const MenuView::Row& row : view.rows) {
        EXPECT_NE(row.label, "Back to the title");
    }
    // Up from the first row wraps to the last row shown, and taking it keeps the loop going.
    push_key(SDL_SCANCODE_UP, true);
    push_key(SDL_SCANCODE_UP, false);
    ASSERT_TRUE(game.step(now += 16));
    EXPECT_EQ(game.menu.chosen, static_cast<int>(view.rows.size()) - 1);
    game.menu.chosen = static_cast<int>(PauseMenu::Item::Leave);
    push_key(SDL_SCANCODE_SPACE, true);
    push_key(SDL_SCANCODE_SPACE, false);
    ASSERT_TRUE(game.step(now += 16));
    ASSERT_TRUE(game.step(now += 16));
    EXPECT_TRUE(game.paused);
    EXPECT_EQ(game.menu.page, PauseMenu::Page::Main);
}

TEST(Screen, FpsOverTheLastThirtyFrames) {
    std::vector<std::string> log;
    LogScreen screen(log, "a", 1);
    EXPECT_TRUE(std::isinf(screen.fps()));
    screen.count_frame(10);
    EXPECT_FLOAT_EQ(screen.fps(), 3000.0f);
    for (int i = 0; i < 30; ++i) {
        screen.count_frame(20);
    }
    EXPECT_EQ(screen.frame_index, 1u);
    EXPECT_FLOAT_EQ(screen.fps(), 50.0f);
}

// The one place for a player who left: a pausable screen pauses with its menu open, any other
// plays on. A lost renderer holds the sound and pauses a pausable screen; regaining it makes a
// new renderer, drops the presses made meanwhile (keys, and the page's touch controls, which
// push the game's own events) but keeps the releases, and sounds again only if not paused.
TEST(GamePause, PlayerLeftAndALostRendererPauseInOnePlace) {
    for (bool can_pause : {true, false}) {
        SCOPED_TRACE(can_pause);
        std::vector<std::string> log;
        Game game(windowed_game_config(64, 48));
        auto* screen = new LogScreen(log, "a", 1000);
        screen->can_pause = can_pause;
        std::uint32_t now = 0;
        game.start(screen, now);
        Input::push_button(Input::Button::Up, true);
        ASSERT_TRUE(game.step(now += 16));
        ASSERT_TRUE(game.input.is_held(Input::Button::Up));
        game.player_left();
        EXPECT_EQ(game.paused, can_pause);
        if (can_pause) {
            EXPECT_EQ(game.menu.page, PauseMenu::Page::Main);
            game.set_paused(false);
        }
        game.lose_renderer();
        EXPECT_TRUE(game.renderer_lost);
        EXPECT_EQ(game.paused, can_pause);
        EXPECT_EQ(Mix_PausedMusic(), 1);
        push_key(SDL_SCANCODE_P, true);
        Input::push_command(Input::Command::Pause);
        Input::push_button(Input::Button::Start, true);
        Input::push_button(Input::Button::Up, false);
        ASSERT_TRUE(game.regain_renderer());
        EXPECT_FALSE(game.renderer_lost);
        ASSERT_NE(game.graphics->sdl_renderer(), nullptr);
        EXPECT_EQ(Mix_PausedMusic(), can_pause ? 1 : 0);
        ASSERT_TRUE(game.step(now += 16));
        EXPECT_FALSE(game.input.has_command(Input::Command::Pause)) << "a press made meanwhile";
        EXPECT_FALSE(game.input.is_pressed(Input::Button::Start)) << "a press made meanwhile";
        EXPECT_FALSE(game.input.is_held(Input::Button::Up)) << "a release made meanwhile";
        EXPECT_EQ(game.paused, can_pause);
    }
}
