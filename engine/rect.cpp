/*
 * Tests overlap and containment on edges held as doubles, and draws the rectangle relative to a
 * camera.
 */
#include "engine/rect.h"

#include "engine/graphics.h"

Rect::Rect(double left, double top, double right, double bottom)
    : top(top), left(left), right(right), bottom(bottom) {}

bool Rect::intersect(const Rect& other) const {
    return other.right > left && right > other.left && other.bottom > top && bottom > other.top;
}

bool Rect::contains(double x, double y) const {
    return left <= x && x <= right && top <= y && y <= bottom;
}

void Rect::draw(Graphics& graphics, int x, int y, unsigned int color, bool fill) const {
    // The cast drops the fraction after the camera is subtracted: 10.7 seen from 3 becomes 7.
    graphics.draw_rect({static_cast<int>(left - x), static_cast<int>(top - y)},
                       {static_cast<int>(right - x), static_cast<int>(bottom - y)}, color, fill);
}
