#include <gtest/gtest.h>

#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/game.h"
#include "tests/support.h"

using testing_support::push_key;
using testing_support::push_quit;
using testing_support::TempContent;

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
        log.push_back(entry);
        return --frames > 0;
    }
    void draw(Graphics&) const override { log.push_back(name + ":draw"); }
    Screen* next_screen() const override { return successor ? successor() : nullptr; }
    std::string get_music_track() const override { return track; }

    std::vector<std::string>& log;
    std::string name;
    int frames;
    std::function<Screen*()> successor;
    std::string track;
};

Game::Config windowed() {
    Game::Config config;
    config.fullscreen = false;
    config.vsync = false;
    config.title = "Tarvick";
    config.width = 64;
    config.height = 48;
    return config;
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
    Game game(windowed());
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
    Game game(windowed());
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
    Game game(windowed());
    game.loop(new LogScreen(log, "a", 3));
    EXPECT_EQ(log.back(), "a:destroyed");
    EXPECT_EQ(std::count(log.begin(), log.end(), "a:draw"), 2);
}

TEST(GameLoop, FrameTimeIsCorrectAcrossTickCounterWrap) {
    std::vector<std::string> log;
    Game game(windowed());
    game.start(new LogScreen(log, "a", 5), 0xFFFFFFF0u);
    game.step(0x10u);
    EXPECT_EQ(log.front(), "a:update:32");
    EXPECT_EQ(game.screen->frame_times[0], 32u);
}

TEST(GameLoop, FullScreenTogglesBeforeTheUpdateAndTheScreenStillSeesIt) {
    std::vector<std::string> log;
    Game game(windowed());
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
    Game game(windowed());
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

TEST(GameLoop, EveryScreenChangeStopsMusicUnlessTheTrackIsNamedAgain) {
    TempContent content;
    testing_support::write_wav(content.path("song.wav"), 22050);
    std::vector<std::string> log;
    Game game(windowed());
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
    Game game(windowed());
    game.start(new LogScreen(log, "a", 1));
    EXPECT_EQ(game.audio->current_track, "");
    EXPECT_EQ(game.last_track, "");
}

TEST(GameLoop, MuteKeyTogglesTheSoundOnEveryScreenBeforeItsUpdateAndNoScreenSeesIt) {
    std::vector<std::string> log;
    Game game(windowed());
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
        Game game(windowed());
        game.keep_settings(place);
        game.start(new LogScreen(log, "a", 100), 0);
        EXPECT_FALSE(game.audio->muted());
        push_key(SDL_SCANCODE_M, true);
        game.step(0);
        EXPECT_TRUE(game.audio->muted());
    }
    {
        Game game(windowed());
        game.keep_settings(place);
        EXPECT_TRUE(game.settings.muted);
        game.start(new LogScreen(log, "b", 100), 0);
        EXPECT_TRUE(game.audio->muted());
        EXPECT_EQ(Mix_MasterVolume(-1), 0);
        EXPECT_EQ(Mix_VolumeMusic(-1), 0);
        push_key(SDL_SCANCODE_M, true);
        game.step(0);
        EXPECT_FALSE(game.audio->muted());
    }
    Game game(windowed());
    game.keep_settings(place);
    EXPECT_FALSE(game.settings.muted);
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
