#pragma once

#include "engine/spritemap.h"

class Graphics;

// A horizontal gauge of two-pixel cells, filled in proportion to a value.
class Bar final {
public:
    Bar(double maximum, int width);

    // Draws the bar with its top-left corner at (x, y).
    void draw(Graphics& graphics, int x, int y, double value) const;

    // Nine 2 x 8 cells in three groups: the left end 0 empty, 1 half, 2 full; the middle
    // 3 full, 4 half, 5 empty; the right end 6 empty, 7 half, 8 full.
    SpriteMap sprites;
    double maximum;
    double width;
};
