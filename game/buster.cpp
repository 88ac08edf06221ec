/*
 * Steers a maze character that either wanders or runs at the player. One flag, set by chase and
 * cleared by stop_chasing, decides its movement, speed and sprites.
 */
#include "game/buster.h"

#include <cmath>
#include <cstdint>

#include "engine/util.h"
#include "game/maze_player.h"

Buster::Buster(unsigned long seed, std::pair<int, int> tile)
    : MazeChar(tile), rng(static_cast<std::uint32_t>(seed)) {}

void Buster::chase(const MazePlayer& player) {
    chasing = true;
    const double dx = player.x - x;
    const double dy = player.y - y;
    if (std::abs(dx) > std::abs(dy)) {
        move(dx > 0 ? Direction::East : Direction::West);
    } else {
        move(dy > 0 ? Direction::South : Direction::North);
    }
}

void Buster::stop_chasing() {
    // Calls made while it already wanders leave the timer alone, since zeroing it each time would
    // keep cutting the current walk short.
    if (chasing) {
        chasing = false;
        wander_timer = 0;
    }
}

void Buster::update(const Warehouse& map, unsigned elapsed) {
    // While chasing, the direction is the one the last chase() set.
    if (!chasing) {
        wander(rng, wander_timer, elapsed, 500, 10000);
    }
    MazeChar::update(map, elapsed);
}

double Buster::speed() const {
    return chasing ? 0.085 : 0.045;
}

int Buster::sprite_base() const {
    return chasing ? 48 : 64;
}
