#pragma once

#include <random>
#include <utility>

#include "game/maze_char.h"

class MazePlayer;

// A manager: wanders slowly, and heads straight for the player when the maze screen says so.
class Buster final : public MazeChar {
public:
    Buster(unsigned long seed, std::pair<int, int> tile);

    // Turns towards the player along the longer axis (vertically on a tie).
    void chase(const MazePlayer& player);
    // Back to wandering, with a new direction on the next update.
    void stop_chasing();

    void update(const Warehouse& map, unsigned elapsed) override;
    double speed() const override;
    int sprite_base() const override;

    std::mt19937 rng;
    bool chasing = false;
    int wander_timer = 0;
};
