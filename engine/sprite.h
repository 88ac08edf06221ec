#pragma once

#include <string>

#include "engine/graphics.h"

// One fixed region of an image.
class Sprite {
public:
    Sprite(const std::string& file, int x, int y, int w, int h);

    virtual void draw(Graphics& graphics, int x, int y) const;
    virtual void draw_flip(Graphics& graphics, int x, int y, bool flip_horizontal,
                           bool flip_vertical) const;
    // angle in radians, clockwise; (cx, cy) is the centre relative to (x, y).
    virtual void draw_rot(Graphics& graphics, int x, int y, float angle, int cx, int cy) const;

    Graphics::Rect source;
    std::string file;
};
