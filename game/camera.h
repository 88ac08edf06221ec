#pragma once

#include "engine/rect.h"

// The map pixel at the screen's top-left corner, following a target lazily: still while the
// target's top-left corner is inside the central focus area, panning at a limited speed when
// it leaves it.
class Camera final {
public:
    // Most the view moves along each axis, in pixels per millisecond.
    static constexpr double kPanSpeed = 0.4;

    Camera() = default;

    // Puts the target's top-left corner at the screen's centre.
    void snap(const Rect& target);
    // In map pixels: the middle third across (by the constants 0.333 and 0.667) and the
    // middle half down.
    Rect focus() const;
    void update(const Rect& target, unsigned elapsed);

    double x = 0;
    double y = 0;
};
