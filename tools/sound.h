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

// Writes a RIFF WAVE file (PCM, 16-bit, mono, kRate); false and a message on failure.
bool write_wav(const std::string& path, const Samples& samples);

}  // namespace sound
