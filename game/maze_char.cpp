/*
 * Holds the walking, collision and drawing shared by the characters. move() and stop() just record
 * the intent; update() turns it into a displacement using the derived class's speed() and asks the
 * warehouse whether the collision box fits there. The animation timer that update() advances then
 * selects the frame in sprite_number().
 */
#include "game/maze_char.h"

#include <algorithm>
#include <climits>

#include "engine/graphics.h"
#include "engine/util.h"
#include "game/warehouse.h"

MazeChar::MazeChar(double x, double y) : x(x), y(y), sprites("maze_chars.png", 16, 16, 24) {}

MazeChar::MazeChar(std::pair<int, int> tile)
    : MazeChar(Warehouse::tile_centre(tile.first), Warehouse::tile_centre(tile.second)) {}

void MazeChar::move(Direction d) {
    facing = d;
    moving = kWalking;
}

void MazeChar::stop() {
    moving = kStanding;
}

void MazeChar::set_position(double new_x, double new_y) {
    x = new_x;
    y = new_y;
    moving = kStanding;
}

void MazeChar::set_tile_position(std::pair<int, int> tile) {
    set_position(Warehouse::tile_centre(tile.first), Warehouse::tile_centre(tile.second));
}

Rect MazeChar::draw_box() const {
    return Rect(x - 8, y - 8, x + 8, y + 8);
}

Rect MazeChar::collision_box() const {
    return Rect(x - 6, y - 4, x + 6, y + 6);
}

bool MazeChar::collision(const Warehouse& map, double dx, double dy) const {
    return !map.box_walkable(collision_box(), dx, dy);
}

int MazeChar::sprite_number() const {
    // A timer of 300 gives frame 300 / 125 = 2. Standing shows frame 0 wherever the timer stopped.
    const int frame = moving != kStanding ? anim_timer / kAnimFrame : 0;
    return sprite_base() + 4 * static_cast<int>(facing) + frame;
}

void MazeChar::wander(std::mt19937& rng, int& timer, unsigned elapsed, int shortest, int longest) {
    if (timer <= 0) {
        move(static_cast<Direction>(Util::uniform_int(rng, 0, 3)));
        timer = Util::uniform_int(rng, shortest, longest);
    } else {
        // Computed in long long because mixing int and unsigned would wrap instead of going
        // negative. A timer of 10 less 16 ms becomes -6, and the next call picks a new direction.
        timer = static_cast<int>(std::max<long long>(
            INT_MIN, static_cast<long long>(timer) - static_cast<long long>(elapsed)));
    }
}

void MazeChar::update(const Warehouse& map, unsigned elapsed) {
    if (moving == kStanding) {
        return;
    }
    const double d = static_cast<double>(elapsed) * speed();
    const DirectionStep step = direction_step(facing);
    const double dx = step.dx * d;
    const double dy = step.dy * d;
    // No partial step and no sliding: a blocked character keeps walking on the spot with its
    // animation frozen.
    if (map.box_walkable(collision_box(), dx, dy)) {
        x += dx;
        y += dy;
        // Wraps within the cycle and keeps the remainder: 490 + 16 gives 6.
        anim_timer = static_cast<int>((static_cast<unsigned>(anim_timer) + elapsed) %
                                      static_cast<unsigned>(kAnimCycle));
    }
}

void MazeChar::draw(Graphics& g, int cam_x, int cam_y) const {
    sprites.draw(g, sprite_number(), static_cast<int>(x - cam_x - 8),
                 static_cast<int>(y - cam_y - 16));
}
