#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "engine/util.h"

// The sound mixer: samples on free channels, one music track with fades, caches by path.
class Audio final {
public:
    struct Config {
        int frequency = 22050;
        int channels = 2;
        int chunk_size = 1024;
        std::uint16_t format = 0x8010;  // signed 16-bit little-endian
        int fade_ms = 500;
    };

    // The levels of sound, from 0 (silent) to this (full).
    static constexpr int kMaxSoundLevel = 10;

    explicit Audio(const Config& config);
    // Halts every channel and the music before anything is freed (freeing music that is
    // fading out would wait for the fade), frees the caches in key order, then closes the
    // mixer: calls into the mixer, so they are written out rather than left to the members.
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    void play_sample(const std::string& name);
    // Plays one of count numbered variants: step.wav with 3 gives step0.wav, step1.wav or
    // step2.wav.
    void play_random_sample(std::string name, int count);
    void play_music(const std::string& name, bool loop);
    void stop_music();
    void stop_samples();
    // Holds every sample channel and the music where they are; resume plays them on from there.
    void pause();
    void resume();
    // level from 0 to kMaxSoundLevel. While the sound is muted the level is kept for the unmute.
    void music_volume(int level);
    bool music_playing() const;
    // All sound off (every sample channel and the music at volume 0) or on again, at the sound
    // level, the music at the level music_volume last set (full at first) times the sound
    // level. Samples and music go on playing unheard.
    void set_muted(bool muted);
    // The level of all sound, 0 (silent) to kMaxSoundLevel (full), heard at once
    // unless muted; kept while muted.
    void set_sound_level(int level);
    bool muted() const { return is_muted; }

    Mix_Chunk* load_chunk(const std::string& name);
    _Mix_Music* load_music(const std::string& name);

    Config config;
    // Keyed by "content/" and the file name; null marks a file that failed to load.
    std::map<std::string, SdlPtr<Mix_Chunk>> samples;
    std::map<std::string, SdlPtr<_Mix_Music>> music;
    std::string current_track;
    bool is_muted = false;
    // The music volume music_volume last asked for, 0 to 128.
    int music_level = 128;
    int sound_level = kMaxSoundLevel;
    // Told the name of every sample played; lets tests and tools listen in.
    std::function<void(const std::string&)> on_sample;
};
