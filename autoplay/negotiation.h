#pragma once

#include <cstddef>
#include <vector>

#include "autoplay/options.h"

class BossScreen;

namespace autoplay {

class FrameDriver;

// Plays the negotiation: throws when a bottle thrown now meets the boss on his path, and picks
// the way to walk by looking ahead at the coins in flight and the gold the eyes are about to
// fire.
class NegotiationBot {
public:
    explicit NegotiationBot(const Options& options) : options(options) {}

    void play(const BossScreen& boss, FrameDriver& keys);

private:
    // A coin of the look-ahead, moving from frame `from` on.
    struct Coin {
        double x, y, vx, vy;
        int from;
        bool near;  // its path comes near enough to matter
    };
    // One direction until frame switch_at, then another (indices into the moves table).
    struct Plan {
        int first;
        int switch_at;
        int second;
    };

    // A coin's centre at one frame of the look-ahead.
    struct Position {
        double x, y;
    };

    const Options& options;
    // Reused from frame to frame: the coins, and the positions of those near enough to matter
    // at frame k of the look-ahead, from first_near[k] to first_near[k + 1].
    std::vector<Coin> coins;
    std::vector<Position> near;
    std::vector<std::size_t> first_near;
    std::vector<Plan> plans;
    std::vector<double> costs;  // of each plan
};

}  // namespace autoplay
