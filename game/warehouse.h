#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "engine/spritemap.h"

class Graphics;
class Rect;

// The warehouse level's map: a 46 x 61 grid of 16-pixel tiles expanded from a 15 x 15 maze,
// with the fog-of-war flags of line of sight.
class Warehouse final {
public:
    enum class Tile : std::uint8_t {
        Floor = 0,
        Wall = 1,
        BackWall = 2,  // under the top outer wall, with random decoration
        Shelf = 3,     // under an interior wall
        Elevator = 4,  // the exit
        Entrance = 5,  // in the bottom wall
        OutOfBounds = 6,
    };

    struct Cell {
        Tile tile = Tile::OutOfBounds;
        bool visible = false;  // in the player's sight this frame
        bool seen = false;     // in sight at some time since the level began
        int sprite = 0;        // number in "maze_tiles.png"

        // A back-wall tile decorated with one of the posters.
        bool has_poster() const;
    };

    // An interval of slopes across an octant.
    struct Shadow {
        double start = 0;
        double end = 0;

        // Both bounds inclusive.
        bool contains(const Shadow& other) const;
    };

    // The shadows thrown so far in one octant, sorted by start.
    struct ShadowLine {
        std::vector<Shadow> shadows;

        bool is_shadowed(const Shadow& projection) const;
        // Intervals that merely touch stay separate entries.
        void add(const Shadow& shadow);
    };

    static constexpr int kColumns = 46;
    static constexpr int kRows = 61;
    static constexpr int kTileSize = 16;
    // The back wall's plain sprite; the three after it are posters.
    static constexpr int kBackWallSprite = 8;
    // Sight reaches tiles whose squared offset from the viewer is at most this.
    static constexpr int kSightRadiusSquared = 120;
    static constexpr int kSightRows = 10;
    // Black at half opacity over tiles seen before but out of sight now.
    static constexpr unsigned int kFogColor = 0x00000080;

    explicit Warehouse(unsigned long seed);

    // The column or row of the tile under a map pixel coordinate, rounded down; held far from
    // int's limits (also for NaN) so that a neighbour's index can always be formed.
    static int tile_index(double pixel);
    // The map pixel coordinate of the middle of a column or row.
    static double tile_centre(int index);

    void generate(unsigned long seed);

    // Outside the map every position reads as Tile::OutOfBounds and is never written.
    Tile get_tile(int c, int r) const;
    Cell get_cell(int c, int r) const;
    void set_tile(int c, int r, Tile t);
    // True also marks the tile seen; seen is never cleared.
    void set_visible(int c, int r, bool v);
    bool match_or_oob(int c, int r, Tile t) const;

    // The sprite of a tile kind for a neighbour mask (west 1, east 2, north 4, south 8),
    // without the back wall's random decoration.
    int sprite_id(Tile t, int mask) const;
    int pick_sprite(int c, int r);
    void pick_all_sprites();
    void make_elevator();
    void make_entrance();

    // Map pixels; true on floor and entrance tiles inside the map.
    bool walkable(double x, double y) const;
    bool box_walkable(const Rect& box, double dx, double dy) const;
    bool box_visible(const Rect& box) const;

    // (cam_x, cam_y) is the map pixel at the screen's top-left corner.
    void draw(Graphics& g, int cam_x, int cam_y, bool reveal_all) const;

    // Shadow casting from tile (c, r); the viewer may stand outside the map.
    void calculate_visibility(int c, int r);

    SpriteMap sprites;
    std::mt19937 rng;
    // Row-major: cell (c, r) is cells[c + 46 * r].
    std::vector<Cell> cells;

private:
    static bool inside(long long c, long long r);
    static std::size_t index(int c, int r);
    // The tile under a map pixel, or false when it lies outside the map.
    static bool tile_at(double x, double y, int& c, int& r);
};
