#pragma once

#include <cstdint>

namespace autoplay {

// How the autoplayer plays.
struct Options {
    // 1: every frame advanced and drawn (as Game::step). 0: frames advanced without drawing.
    // N > 1: without drawing, but after every Nth frame the current screen is drawn and
    // presented, also one installed in that frame.
    int draw_every = 1;
    unsigned frame_ms = 16;
    // Negotiation: move away from coins (false: stand still and only throw).
    bool dodge = true;
    bool throw_bottles = true;
    // Warehouse: leave for the elevator once this many have joined, or after this much play.
    int max_recruits = 10;
    int warehouse_play_ms = 240000;
    // False: never take the elevator; roam the warehouse for ever (soak tests).
    bool leave_warehouse = true;
    // Negotiation: no bottle before this much fight time, so that the boss attacks.
    int first_throw_ms = 0;
    // Door puzzle: this many answers are given wrong on purpose, one in each playback.
    int puzzle_mistakes = 0;
    // Gives up a run after this many frames (a fault, never reached by a healthy game).
    std::uint64_t max_frames = 1000000;
    // Instead of playing, push random key events (of random keys, down or up, some marked as
    // repeats) drawn from an engine seeded with this, in every frame.
    bool monkey = false;
    std::uint32_t monkey_seed = 1;
};

}  // namespace autoplay
