#pragma once

#include <cstdint>
#include <random>
#include <utility>

#include "engine/rect.h"
#include "engine/spritemap.h"
#include "game/maze.h"

class Graphics;
class Warehouse;

// Anyone who walks the warehouse: a position in map pixels, a facing, a speed of its own and
// a four-frame walking animation from "maze_chars.png".
class MazeChar {
public:
    // Values of `moving`.
    static constexpr std::int32_t kStanding = 0;
    static constexpr std::int32_t kWalking = 1;
    // Milliseconds of one walking cycle and of each of its four frames.
    static constexpr int kAnimCycle = 500;
    static constexpr int kAnimFrame = 125;

    MazeChar(double x, double y);
    // At the centre of the tile (column, row).
    explicit MazeChar(std::pair<int, int> tile);
    virtual ~MazeChar() = default;

    // One walking step: refused whole when it would end on an unwalkable tile.
    virtual void update(const Warehouse& map, unsigned elapsed);
    // The 16 x 24 sprite covers the draw box and reaches 8 pixels above it.
    virtual void draw(Graphics& g, int cam_x, int cam_y) const;
    // Pixels per millisecond.
    virtual double speed() const = 0;
    // First sprite of the character's row in the sheet.
    virtual int sprite_base() const = 0;

    void move(Direction d);
    // Keeps the facing.
    void stop();
    // Both also make the character stand.
    void set_position(double x, double y);
    void set_tile_position(std::pair<int, int> tile);

    // One tile around the centre: camera, talking, targets.
    Rect draw_box() const;
    // Smaller and towards the feet: walking, catching, visibility.
    Rect collision_box() const;
    // True when the collision box moved by (dx, dy) is not walkable.
    bool collision(const Warehouse& map, double dx, double dy) const;
    int sprite_number() const;

    double x;
    double y;
    Direction facing = Direction::North;
    std::int32_t moving = kStanding;
    SpriteMap sprites;
    // 0 to 499; advances only while a step succeeds.
    int anim_timer = 0;

protected:
    // Wandering, for those who walk at random: once timer has run out, a random direction and
    // a new timer drawn from shortest to longest ms; until then the timer counts down (held at
    // int's lowest value).
    void wander(std::mt19937& rng, int& timer, unsigned elapsed, int shortest, int longest);
};
