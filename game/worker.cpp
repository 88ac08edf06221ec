#include "game/worker.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "engine/util.h"

Worker::Worker(unsigned long seed, std::pair<int, int> tile)
    : MazeChar(tile),
      rng(static_cast<std::uint32_t>(seed)),
      variant(Util::uniform_int(rng, 0, 1)) {}

void Worker::update(const Warehouse& map, unsigned elapsed) {
    if (wander_timer <= 0) {
        move(static_cast<Direction>(Util::uniform_int(rng, 0, 3)));
        wander_timer = Util::uniform_int(rng, 1000, 5000);
    } else {
        wander_timer = static_cast<int>(std::max<long long>(
            INT_MIN, static_cast<long long>(wander_timer) - static_cast<long long>(elapsed)));
    }
    // Blocked or not, a worker walks until its timer runs out.
    MazeChar::update(map, elapsed);
}

double Worker::speed() const {
    return 0.025;
}

int Worker::sprite_base() const {
    return (variant + 1) * 16;
}
