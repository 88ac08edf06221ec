#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "engine/game.h"
#include "tests/support.h"

using testing_support::TempContent;

namespace {

// A screen that runs for ever and names a music track.
class TrackScreen final : public Screen {
public:
    explicit TrackScreen(std::string track) : track(std::move(track)) {}
    ~TrackScreen() override = default;

    bool update(const Input&, Audio&, unsigned int) override { return true; }
    void draw(Graphics&) const override {}
    std::string get_music_track() const override { return track; }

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

TEST(GameMusic, ATrackStoppedByAScreenWithoutMusicStartsAgainWhenNamedAgain) {
    TempContent content;
    testing_support::write_wav(content.path("song.wav"), 22050);
    Game game(windowed());
    game.start(new TrackScreen("song.wav"));
    EXPECT_EQ(game.last_track, "song.wav");
    EXPECT_TRUE(game.audio->music_playing());

    game.set_screen(new TrackScreen(""));
    EXPECT_EQ(game.last_track, "");
    EXPECT_EQ(game.audio->current_track, "");

    game.set_screen(new TrackScreen("song.wav"));
    EXPECT_EQ(game.last_track, "song.wav");
    EXPECT_EQ(game.audio->current_track, "song.wav");
    EXPECT_TRUE(game.audio->music_playing());
}
