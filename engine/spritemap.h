#pragma once

#include <string>

#include "engine/graphics.h"

// An image cut into a grid of equal cells, numbered row by row from the top-left cell.
class SpriteMap {
public:
    SpriteMap(const std::string& file, int columns, int width, int height);

    void draw(Graphics& graphics, int n, int x, int y) const;
    void draw_flip(Graphics& graphics, int n, int x, int y, bool flip_horizontal,
                   bool flip_vertical) const;
    void draw_rot(Graphics& graphics, int n, int x, int y, float angle, int cx, int cy) const;

    // The region of cell n in the image.
    Graphics::Rect cell(int n) const;

    std::string file;
    int columns;
    int width;
    int height;
};
