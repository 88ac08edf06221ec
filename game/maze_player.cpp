/*
 * Sets the player's start, speed and sprite row, and finds what lies one tile ahead, as a map cell
 * or as a pixel box.
 */
#include "game/maze_player.h"

MazePlayer::MazePlayer() : MazeChar(kStartX, kStartY) {}

void MazePlayer::reset_position() {
    x = kStartX;
    y = kStartY;
}

Warehouse::Cell MazePlayer::interact(const Warehouse& map) const {
    const DirectionStep step = direction_step(facing);
    // Counts from the tile under the player's centre, whereas target() shifts the box from the
    // exact pixel position.
    const int c = Warehouse::tile_index(x) + step.dx;
    const int r = Warehouse::tile_index(y) + step.dy;
    return map.get_cell(c, r);
}

Rect MazePlayer::target() const {
    return target(facing);
}

Rect MazePlayer::target(Direction towards) const {
    const Rect box = draw_box();
    const DirectionStep step = direction_step(towards);
    const double dx = step.dx * Warehouse::kTileSize;
    const double dy = step.dy * Warehouse::kTileSize;
    return Rect(box.left + dx, box.top + dy, box.right + dx, box.bottom + dy);
}

double MazePlayer::speed() const {
    return 0.075;
}

int MazePlayer::sprite_base() const {
    return 0;
}
