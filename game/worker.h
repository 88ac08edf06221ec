#pragma once

#include <random>
#include <utility>

#include "game/maze_char.h"

// A warehouse worker who wanders at random until the maze screen recruits them.
class Worker final : public MazeChar {
public:
    Worker(unsigned long seed, std::pair<int, int> tile);

    // Picks a new direction and walking time whenever the timer has run out.
    void update(const Warehouse& map, unsigned elapsed) override;
    double speed() const override;
    int sprite_base() const override;

    std::mt19937 rng;
    int wander_timer = 0;
    // Which of the two worker looks: the top bit of the engine's first output.
    int variant = 0;
    // Set and cleared by the maze screen.
    bool joined = false;
};
