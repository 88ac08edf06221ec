/*
 * Checks, by switching a real game between stub screens, that its music follows the track each
 * screen names, even when one song is named again after a screen without music.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "engine/game.h"
#include "game/config.h"
#include "tests/support.h"

using testing_support::TempContent;

namespace {

// A screen that runs for ever and names a music track.
class TrackScreen final : public Screen {
public:
    // Inside the initializer `track` is the parameter, which hides the field of the same name.
    explicit TrackScreen(std::string track) : track(std::move(track)) {}
    ~TrackScreen() override = default;

    bool update(const Input&, Audio&, unsigned int) override { return true; }
    void draw(Graphics&) const override {}
    std::string get_music_track() const override { return track; }

    std::string track;
};

}  // namespace

TEST(GameMusic, ATrackStoppedByAScreenWithoutMusicStartsAgainWhenNamedAgain) {
    TempContent content;
    testing_support::write_wav(content.path("song.wav"), 22050);
    Game::Config config = kConfig;
    config.vsync = false;
    Game game(config);
    game.start(new TrackScreen("song.wav"));
    EXPECT_EQ(game.last_track, "song.wav");
    EXPECT_TRUE(game.audio->music_playing());

    game.set_screen(new TrackScreen(""));
    EXPECT_EQ(game.last_track, "");
    EXPECT_EQ(game.audio->current_track, "");

    // Had either record kept the old name, this request could pass for no change and leave the
    // song silent.
    game.set_screen(new TrackScreen("song.wav"));
    EXPECT_EQ(game.last_track, "song.wav");
    EXPECT_EQ(game.audio->current_track, "song.wav");
    EXPECT_TRUE(game.audio->music_playing());
}
