#include "game/maze_player.h"

#include <cmath>

namespace {

// The tile index under a pixel coordinate, rounded down; kept far from int's limits so that
// the neighbouring index can always be formed.
int tile_under(double v) {
    const double t = std::floor(v / 16);
    if (!(t > -1e9)) {
        return -1000000000;
    }
    if (t > 1e9) {
        return 1000000000;
    }
    return static_cast<int>(t);
}

}  // namespace

MazePlayer::MazePlayer() : MazeChar(kStartX, kStartY) {}

void MazePlayer::reset_position() {
    x = kStartX;
    y = kStartY;
}

Warehouse::Cell MazePlayer::interact(const Warehouse& map) const {
    int c = tile_under(x);
    int r = tile_under(y);
    switch (facing) {
        case Direction::North:
            --r;
            break;
        case Direction::East:
            ++c;
            break;
        case Direction::South:
            ++r;
            break;
        case Direction::West:
            --c;
            break;
        default:
            break;
    }
    return map.get_cell(c, r);
}

Rect MazePlayer::target() const {
    return target(facing);
}

Rect MazePlayer::target(Direction towards) const {
    Rect box = draw_box();
    double dx = 0;
    double dy = 0;
    switch (towards) {
        case Direction::North:
            dy = -16;
            break;
        case Direction::East:
            dx = 16;
            break;
        case Direction::South:
            dy = 16;
            break;
        case Direction::West:
            dx = -16;
            break;
        default:
            break;
    }
    return Rect(box.left + dx, box.top + dy, box.right + dx, box.bottom + dy);
}

double MazePlayer::speed() const {
    return 0.075;
}

int MazePlayer::sprite_base() const {
    return 0;
}
