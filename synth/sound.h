#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The game's synthesised samples: 16-bit mono PCM at 22050 Hz.
namespace sound {

constexpr int kRate = 22050;

using Samples = std::vector<std::int16_t>;

// Every sample of the game with its file name, in a fixed order.
std::vector<std::pair<std::string, Samples>> make_all();

// How loud a sample is: RMS and peak in dB relative to full scale, and its mean (DC offset) as a
// fraction of full scale.
struct Level {
    double rms_db = 0;
    double peak_db = 0;
    double dc = 0;
};
Level measure(const Samples& samples);

// One line per sample with its name and Level, under a heading, for a look at the mix.
std::string loudness_table();

// Writes a RIFF WAVE file (PCM, 16-bit, mono, kRate); false and a message on failure.
bool write_wav(const std::string& path, const Samples& samples);

// Writes every sample of the game into the folder as its file ("join.wav", ...). The content
// generator does this for the desktop; the browser build at start, into its in-memory files,
// instead of downloading them.
bool write_all(const std::string& folder);

}  // namespace sound
