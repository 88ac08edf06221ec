#include "game/worker.h"

#include <cstdint>

#include "engine/util.h"

Worker::Worker(unsigned long seed, std::pair<int, int> tile)
    : MazeChar(tile),
      rng(static_cast<std::uint32_t>(seed)),
      variant(Util::uniform_int(rng, 0, 1)) {}

void Worker::update(const Warehouse& map, unsigned elapsed) {
    wander(rng, wander_timer, elapsed, 1000, 5000);
    // Blocked or not, a worker walks until its timer runs out.
    MazeChar::update(map, elapsed);
}

double Worker::speed() const {
    return 0.025;
}

int Worker::sprite_base() const {
    return (variant + 1) * 16;
}
