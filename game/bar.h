#pragma once

#include "engine/spritemap.h"

class Graphics;

// A horizontal gauge of two-pixel cells, filled in proportion to a value.
class Bar final {
public:
    Bar(double maximum, int width);

    // Draws the bar with its top-left corner at (x, y).
    void draw(Graphics& graphics, int x, int y, double value) const;

    // Nine 2 x 8 cells: 0 to 2 the left end, 3 to 5 the middle, 6 to 8 the right end, each
    // group full, half and empty.
    SpriteMap sprites;
    double maximum;
    double width;
};
