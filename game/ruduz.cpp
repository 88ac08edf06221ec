#include "game/ruduz.h"

#include <cmath>

#include "engine/graphics.h"

Ruduz::Ruduz()
    : face("ruduz-face.png", 0, 0, 160, 192),
      shine("ruduz-shine.png", 0, 0, 51, 29),
      eyes("ruduz-eyes.png", 0, 0, 32, 16),
      eyebrows("ruduz-eyebrows.png", 1, 96, 19),
      mouth("ruduz-mouth.png", 1, 67, 30) {}

Ruduz::Point Ruduz::path_at(int time) {
    // A lemniscate of Bernoulli of half-width 128 around the path's centre: one figure eight
    // every 2 pi seconds.
    const double t = time / 1000.0;
    const double s = std::sin(t);
    const double c = std::cos(t);
    return Point{kPathCentre.x + 128 * c / (1 + s * s), kPathCentre.y + 128 * s * c / (1 + s * s)};
}

Rect Ruduz::bottle_target(Point at) {
    return Rect(at.x + 32, at.y + 16, at.x + 112, at.y + 80);
}

void Ruduz::update(unsigned int elapsed) {
    time += static_cast<int>(elapsed);
    // The attack countdown stands still while the boss is hurt.
    if (hurt_timer > 0) {
        hurt_timer -= static_cast<int>(elapsed);
    } else {
        wave_timer -= static_cast<int>(elapsed);
    }
    const Point at = path_at(time);
    x = at.x;
    y = at.y;
}

void Ruduz::draw(Graphics& graphics) const {
    // The eyes go first so that the face, with holes for them, is painted over.
    eyes.draw(graphics, static_cast<int>(x + kLeftEye.x), static_cast<int>(y + kLeftEye.y));
    eyes.draw(graphics, static_cast<int>(x + kRightEye.x), static_cast<int>(y + kRightEye.y));
    face.draw(graphics, static_cast<int>(x), static_cast<int>(y));
    shine.draw(graphics, static_cast<int>(x + kShine.x), static_cast<int>(y + kShine.y));
    eyebrows.draw(graphics, hurt_timer > 0 ? 1 : 0, static_cast<int>(x + kEyebrows.x),
                  static_cast<int>(y + kEyebrows.y));
    int mouth_cell = 1;
    if (laughing) {
        mouth_cell = 2;
    } else if (wave_timer <= 499) {
        mouth_cell = 0;  // the last 500 ms before an attack
    }
    mouth.draw(graphics, mouth_cell, static_cast<int>(x + kMouth.x),
               static_cast<int>(y + kMouth.y));
}
