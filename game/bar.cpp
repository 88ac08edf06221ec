#include "game/bar.h"

#include <algorithm>
#include <cmath>

#include "engine/graphics.h"

Bar::Bar(double maximum, int width)
    : sprites("bars.png", 9, 2, 8), maximum(maximum), width(width) {}

void Bar::draw(Graphics& graphics, int x, int y, double value) const {
    // Every value below 0 or above the width draws like -1 or width + 1; holding it there
    // keeps the conversion to int defined for huge values.
    double fill = std::floor(value * width / maximum);
    if (std::isnan(fill)) {
        fill = 0;
    }
    fill = std::clamp(fill, -1.0, width + 1);
    const int filled = static_cast<int>(fill);

    const int left = filled == 0 ? 0 : (filled == 1 ? 1 : 2);
    sprites.draw(graphics, left, x, y);
    for (int i = 2; i < width - 2; i += 2) {
        const int cell = filled < i ? 5 : (filled == i ? 4 : 3);
        sprites.draw(graphics, cell, x + i, y);
    }
    int right = 6;
    if (filled == width) {
        right = 8;
    } else if (filled == width - 1) {
        right = 7;
    }
    sprites.draw(graphics, right, static_cast<int>(x + width - 2), y);
}
