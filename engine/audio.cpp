/*
 * Plays samples and one music track through SDL_mixer, loading each file on first use and keeping
 * it in a map until the destructor runs. Volume has two parts, music_level and sound_level, and
 * set_muted combines them into what the mixer gets, so level and mute changes end there. The
 * constructor opens the mixer before anything can be loaded or played.
 */
#include "engine/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdio>
#include <random>

Audio::Audio(const Config& config) : config(config) {
    Mix_OpenAudio(config.frequency, config.format, config.channels, config.chunk_size);
}

Audio::~Audio() {
    // The mixer's volumes outlive it: a later mixer starts with the sound on.
    if (is_muted || sound_level != kMaxSoundLevel) {
        // Set before set_muted, which works out the mixer's volumes from it.
        sound_level = kMaxSoundLevel;
        set_muted(false);
    }
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& entry : samples) {
        entry.second.reset();
    }
    for (auto& entry : music) {
        entry.second.reset();
    }
    samples.clear();
    music.clear();
    Mix_CloseAudio();
}

void Audio::play_sample(const std::string& name) {
    // Told before the load, so a name whose file is missing is reported too.
    if (on_sample) {
        on_sample(name);
    }
    Mix_PlayChannelTimed(-1, load_chunk(name), 0, -1);
}

void Audio::play_random_sample(std::string name, int count) {
    if (count < 1) {
        return;
    }
    std::random_device device;
    std::mt19937 rng(device());
    const auto dot = name.rfind('.');
    const int k = Util::uniform_int(rng, 0, count - 1);
    // The number goes before the last dot, or at the end of a name without one.
    name.insert(dot == std::string::npos ? name.size() : dot, std::to_string(k));
    play_sample(name);
}

void Audio::play_music(const std::string& name, bool loop) {
    // Asking for the current track again leaves it playing; stop_music clears the name so that it
    // can start afresh.
    if (name == current_track) {
        return;
    }
    Mix_FadeInMusic(load_music(name), loop ? -1 : 0, config.fade_ms);
    current_track = name;
}

void Audio::stop_music() {
    Mix_FadeOutMusic(config.fade_ms);
    current_track.clear();
}

void Audio::stop_samples() {
    Mix_HaltChannel(-1);
}

void Audio::pause() {
    Mix_Pause(-1);
    Mix_PauseMusic();
}

void Audio::resume() {
    Mix_Resume(-1);
    Mix_ResumeMusic();
}

// Level 5 stores 5 * 128 / 10 = 64; at sound level 5 the mixer then gets 64 * 5 / 10 = 32.
void Audio::music_volume(int level) {
    const int volume = level * MIX_MAX_VOLUME / kMaxSoundLevel;
    // The mixer ignores a negative volume and limits one above full.
    if (volume >= 0) {
        music_level = std::min(volume, MIX_MAX_VOLUME);
    }
    if (!is_muted && volume >= 0) {
        Mix_VolumeMusic(volume * sound_level / kMaxSoundLevel);
    }
}

void Audio::set_muted(bool muted) {
    is_muted = muted;
    Mix_MasterVolume(muted ? 0 : sound_level * MIX_MAX_VOLUME / kMaxSoundLevel);
    // The master volume covers only sample channels, so the music is scaled separately.
    Mix_VolumeMusic(muted ? 0 : music_level * sound_level / kMaxSoundLevel);
}

void Audio::set_sound_level(int level) {
    sound_level = std::clamp(level, 0, kMaxSoundLevel);
    // Sends the new level to the mixer, or zeros again while muted.
    set_muted(is_muted);
}

bool Audio::music_playing() const {
    // Paused music still counts as playing here.
    return Mix_PlayingMusic() == 1;
}

Mix_Chunk* Audio::load_chunk(const std::string& name) {
    const std::string key = "content/" + name;
    auto found = samples.find(key);
    if (found != samples.end()) {
        return found->second.get();
    }
    // Open the stream first, so that a missing file reports why it failed to open.
    SDL_RWops* stream = SDL_RWFromFile(key.c_str(), "rb");
    // The 1 makes the mixer close the stream, even when loading fails.
    Mix_Chunk* chunk = stream ? Mix_LoadWAV_RW(stream, 1) : nullptr;
    if (!chunk) {
        std::fprintf(stderr, "Couldn't load sample %s: %s\n", key.c_str(), SDL_GetError());
    }
    // A null is stored too, so a failed file is reported once and not tried again.
    samples.emplace(key, SdlPtr<Mix_Chunk>(chunk));
    return chunk;
}

Mix_Music* Audio::load_music(const std::string& name) {
    const std::string key = "content/" + name;
    auto found = music.find(key);
    if (found != music.end()) {
        return found->second.get();
    }
    Mix_Music* track = Mix_LoadMUS(key.c_str());
    if (!track) {
        std::fprintf(stderr, "Couldn't load music %s: %s\n", key.c_str(), SDL_GetError());
    }
    music.emplace(key, SdlPtr<Mix_Music>(track));
    return track;
}
