#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "autoplay/options.h"

class PuzzleScreen;

namespace autoplay {

class FrameDriver;

// Plays the door lock: listens to the notes the lock plays and enters them with the arrows
// after a person's pause, giving some answers wrong on purpose when asked to.
class DoorBot {
public:
    explicit DoorBot(const Options& options) : options(options) {}

    // Forgets the lock of the screen before.
    void reset();
    // A sample the game played while `puzzle` was the screen.
    void hear(const PuzzleScreen& puzzle, const std::string& sample);
    void play(const PuzzleScreen& puzzle, FrameDriver& keys, std::mt19937& rng);

private:
    const Options& options;
    std::vector<int> heard;
    bool answering = false;
    std::size_t answered = 0;
    int mistakes_made = 0;
    std::uint64_t next_answer_frame = 0;
    int previous_mode = 0;
};

}  // namespace autoplay
