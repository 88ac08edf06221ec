/*
 * Keeps a view over the map near a moving target. snap places it outright, while update pans each
 * axis on its own, and only when the target's corner is outside the box that focus derives from
 * the current x and y.
 */
#include "game/camera.h"

#include <algorithm>

#include "game/config.h"

namespace {

double screen_width() {
    return static_cast<double>(kConfig.width);
}
double screen_height() {
    return static_cast<double>(kConfig.height);
}

}  // namespace

void Camera::snap(const Rect& target) {
    x = target.left - static_cast<double>(kConfig.width / 2);
    y = target.top - static_cast<double>(kConfig.height / 2);
}

Rect Camera::focus() const {
    return Rect(x + 0.333 * screen_width(), y + 0.25 * screen_height(), x + 0.667 * screen_width(),
                y + 0.75 * screen_height());
}

void Camera::update(const Rect& target, unsigned elapsed) {
    const Rect f = focus();
    const double reach = static_cast<double>(elapsed) * kPanSpeed;

    // Moves by the reach or the distance outside, whichever is smaller, so panning never
    // overshoots the edge: 16 ms reach 6.4 pixels, but a corner 3 pixels outside moves the view 3.
    if (target.left < f.left) {
        x -= std::min(reach, f.left - target.left);
    } else if (target.left > f.right) {
        x += std::min(reach, target.left - f.right);
    }
    if (target.top < f.top) {
        y -= std::min(reach, f.top - target.top);
    } else if (target.top > f.bottom) {
        y += std::min(reach, target.top - f.bottom);
    }

    // However fast the target moved, its top-left corner stays on screen.
    x = x < target.left - screen_width() ? target.left - screen_width() : std::min(target.left, x);
    y = y < target.top - screen_height() ? target.top - screen_height() : std::min(target.top, y);
}
