#pragma once

#include <cstdint>
#include <vector>

#include "engine/graphics.h"

class Warehouse;

// The map as the warehouse draws it, kept in a layer between frames: each frame redraws only
// the tiles whose look changed (or that came under the camera) and copies the part under the
// camera into the frame, instead of drawing every tile of the map and its fog again.
//
// The layer holds one screen of tiles plus one more column and row, wrapped around: the tile
// (c, r) lives at column c mod columns and row r mod rows of it, so the view, which never
// spans more tiles than that, is always in it, in at most four pieces.
class WarehousePicture final {
public:
    WarehousePicture();
    // A copy keeps no picture of its own yet: it draws one when it is first drawn.
    WarehousePicture(const WarehousePicture& other);
    WarehousePicture& operator=(const WarehousePicture& other);
    ~WarehousePicture() = default;

    // Draws exactly what warehouse.draw(g, cam_x, cam_y, false) draws, over a frame cleared to
    // black, or lets it draw where the renderer cannot keep a layer.
    void draw(Graphics& g, const Warehouse& warehouse, int cam_x, int cam_y);

    // What a tile looks like in the picture.
    enum class Look : std::uint8_t {
        Unseen,   // black, as the cleared frame
        Fogged,   // seen before, out of sight now: the sprite under the fog
        InSight,  // the sprite
    };

private:
    struct Slot {
        int tile = -1;  // the map tile the slot holds, c + 46 r; -1 for none
        Look look = Look::Unseen;
    };
    struct Sprite {
        int n;
        int x;
        int y;
    };

    // Brings the slots of the tiles c0..c1, r0..r1 up to date.
    void update(Graphics& g, Graphics::Layer& layer, const Warehouse& warehouse, int c0, int c1,
                int r0, int r1);
    // Fills the squares at the given places, joined into as few rectangles as they make up.
    void fill(Graphics& g, std::vector<Graphics::Point>& squares, unsigned int color);

    // Marks the layer's picture as this one's: another number there means another drew it.
    std::uint64_t generation;
    int columns = 0;
    int rows = 0;
    std::vector<Slot> slots;
    // Scratch lists of one update, kept to spare allocations.
    std::vector<Sprite> sprites;
    std::vector<Graphics::Point> fogged;
    std::vector<Graphics::Point> blank;
    std::vector<Graphics::Rect> open;
    std::vector<Graphics::Rect> runs;
};
