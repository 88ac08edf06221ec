/*
 * Exercises the audio engine against a real SDL_mixer, using sounds written into a scratch content
 * folder. Results are read from three sides: the mixer's own state, the engine's public cache and
 * track name, and the text sent to standard error. Sample names also arrive through the on_sample
 * callback, which lets variant choice be tested without sound files.
 */
#include <gtest/gtest.h>

#include <SDL_mixer.h>

#include <algorithm>
#include <set>

#include "engine/audio.h"
#include "tests/support.h"

using namespace testing_support;

namespace {

// Member order matters: audio is declared after sdl and content, so it is destroyed before the
// folder is removed and SDL quits.
class AudioTest : public ::testing::Test {
protected:
    SdlSession sdl{SDL_INIT_AUDIO};
    TempContent content;
    std::unique_ptr<Audio> audio;
    std::vector<std::string> played;

    void SetUp() override {
        audio = std::make_unique<Audio>(Audio::Config{});
        audio->on_sample = [this](const std::string& name) { played.push_back(name); };
    }
};

}  // namespace

TEST(AudioConfig, Defaults) {
    Audio::Config config;
    EXPECT_EQ(config.frequency, 22050);
    EXPECT_EQ(config.channels, 2);
    EXPECT_EQ(config.chunk_size, 1024);
    EXPECT_EQ(config.format, 0x8010);
    EXPECT_EQ(config.fade_ms, 500);
}

TEST_F(AudioTest, SamplesAreLoadedOnceAndCachedByPath) {
    write_wav(content.path("beep.wav"));
    Mix_Chunk* chunk = audio->load_chunk("beep.wav");
    ASSERT_NE(chunk, nullptr);
    // The same pointer shows that the second call did not load the file again.
    EXPECT_EQ(audio->load_chunk("beep.wav"), chunk);
    EXPECT_EQ(audio->samples.count("content/beep.wav"), 1u);
    audio->play_sample("beep.wav");
    EXPECT_EQ(Mix_Playing(-1), 1);
    audio->stop_samples();
    EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST_F(AudioTest, MissingSampleIsReportedOnceWithItsFullPath) {
    CaptureStderr err;
    // The failed load leaves an entry in the cache, which is why the second call prints nothing.
    audio->play_sample("gone.wav");
    audio->play_sample("gone.wav");
    EXPECT_EQ(err.text(),
              "Couldn't load sample content/gone.wav: Couldn't open content/gone.wav\n");
    EXPECT_EQ(audio->samples.count("content/gone.wav"), 1u);
}

TEST_F(AudioTest, BrokenSamplesAreReportedWithTheLibraryReason) {
    write_bytes(content.path("noise.wav"), "definitely not a sound file");
    write_bytes(content.path("empty.wav"), "");
    CaptureStderr err;
    EXPECT_EQ(audio->load_chunk("noise.wav"), nullptr);
    EXPECT_EQ(audio->load_chunk("empty.wav"), nullptr);
    // Reading the text ends the capture and deletes its file, so it is taken once, after both
    // loads, and kept for the checks below.
    const std::string text = err.text();
    EXPECT_NE(text.find("Couldn't load sample content/noise.wav: "), std::string::npos);
    EXPECT_NE(text.find("Couldn't load sample content/empty.wav: "), std::string::npos);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2);
}

TEST_F(AudioTest, PlayingTheSameTrackTwiceStartsItOnce) {
    // 44100 frames last two seconds, long enough for the track not to end by itself during the
    // test.
    write_wav(content.path("song.wav"), 44100);
    audio->play_music("song.wav", true);
    EXPECT_TRUE(audio->music_playing());
    // Halts the mixer behind the engine's back, so current_track still names the song. The next
    // play_music then counts as a repeat, and the silence proves that it started nothing.
    Mix_HaltMusic();
    audio->play_music("song.wav", true);
    EXPECT_FALSE(audio->music_playing());
    // Stopping through the engine clears the name, so the same track can start again.
    audio->stop_music();
    EXPECT_EQ(audio->current_track, "");
    audio->play_music("song.wav", false);
    EXPECT_TRUE(audio->music_playing());
    EXPECT_EQ(audio->current_track, "song.wav");
}

TEST_F(AudioTest, MissingTrackIsReportedOnceAndStillNamed) {
    CaptureStderr err;
    audio->play_music("nope.ogg", true);
    audio->play_music("nope.ogg", true);
    const std::string text = err.text();
    // rfind from position 0 matches only at the start; the library's own reason after the prefix
    // is left open.
    EXPECT_EQ(text.rfind("Couldn't load music content/nope.ogg: ", 0), 0u);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1);
    EXPECT_EQ(audio->current_track, "nope.ogg");
}

TEST_F(AudioTest, MusicVolumeMapsTenLevelsOnto128) {
    struct Case {
        int level;
        int expected;
    };
    // The volume is level * 128 / 10 rounded down: level 3 gives 38.4, so 38, and level 1 gives
    // 12.8, so 12.
    for (const Case& c : {Case{10, 128}, Case{5, 64}, Case{3, 38}, Case{1, 12}, Case{0, 0}}) {
        SCOPED_TRACE(c.level);
        audio->music_volume(c.level);
        EXPECT_EQ(Mix_VolumeMusic(-1), c.expected);
    }
    audio->music_volume(7);
    // A negative level changes nothing: the volume stays at 89, from level 7 (89.6 rounded down).
    audio->music_volume(-1);
    EXPECT_EQ(Mix_VolumeMusic(-1), 89);
}

TEST_F(AudioTest, MuteSilencesEveryChannelAndTheMusicAndKeepsTheMusicLevel) {
    write_wav(content.path("beep.wav"), 44100);
    write_wav(content.path("song.wav"), 44100);
    audio->music_volume(5);
    audio->play_music("song.wav", true);
    audio->set_muted(true);
    EXPECT_TRUE(audio->muted());
    // The master volume covers sample channels only, so the music volume is checked separately.
    EXPECT_EQ(Mix_MasterVolume(-1), 0);
    EXPECT_EQ(Mix_VolumeMusic(-1), 0);
    // Sounds still play, unheard, so that unmuting brings back what is going on.
    audio->play_sample("beep.wav");
    EXPECT_EQ(Mix_Playing(-1), 1);
    EXPECT_TRUE(audio->music_playing());
    // A level chosen while muted is kept for later and not heard now.
    audio->music_volume(3);
    EXPECT_EQ(Mix_VolumeMusic(-1), 0);
    // A negative level while muted must not replace the remembered level 3.
    audio->music_volume(-1);
    audio->set_muted(false);
    EXPECT_FALSE(audio->muted());
    EXPECT_EQ(Mix_MasterVolume(-1), MIX_MAX_VOLUME);
    // 38 belongs to level 3, chosen while muted; the older level 5 would give 64.
    EXPECT_EQ(Mix_VolumeMusic(-1), 38);
}

TEST_F(AudioTest, AMixerOpenedAfterAMutedOneHasTheSoundOn) {
    audio->set_muted(true);
    // Destroys the old mixer first; assignment alone would build the new one while the old still
    // existed.
    audio.reset();
    audio = std::make_unique<Audio>(Audio::Config{});
    EXPECT_FALSE(audio->muted());
    EXPECT_EQ(Mix_MasterVolume(-1), MIX_MAX_VOLUME);
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME);
}

TEST_F(AudioTest, RandomSampleInsertsTheVariantBeforeTheExtension) {
    // One variant leaves only number 0. No file is written here, so the callback must report names
    // even when nothing loads.
    audio->play_random_sample("step.wav", 1);
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0], "step0.wav");
    for (int i = 0; i < 200; ++i) {
        // The extra dot checks that the number goes before the last dot, not the first.
        audio->play_random_sample("big.step.wav", 12);
    }
    std::set<std::string> seen(played.begin() + 1, played.end());
    for (const std::string& name : seen) {
        // "big.step" has 8 characters, so the number starts at index 8, and stoi stops at the dot
        // of ".wav".
        const int k = std::stoi(name.substr(8));
        EXPECT_EQ(name, "big.step" + std::to_string(k) + ".wav");
        EXPECT_GE(k, 0);
        EXPECT_LE(k, 11);
    }
    EXPECT_GT(seen.size(), 6u);
    // Numbers 10 and 11 prove that two-digit variants occur; with even odds, 200 draws miss both
    // with a chance of about 1 in 10^16.
    EXPECT_EQ(seen.count("big.step11.wav") + seen.count("big.step10.wav") > 0, true);
}
