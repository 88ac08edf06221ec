#pragma once

#include "engine/graphics.h"
#include "engine/rect.h"
#include "engine/sprite.h"
#include "engine/spritemap.h"

// The chief executive's face: drifts along a figure eight at the top of the boss screen and
// carries the countdowns to his next attack and to the end of his hurt time.
class Ruduz final {
public:
    // A position of the face's top-left corner.
    struct Point {
        double x = 0;
        double y = 0;
    };
    // Points on the face, in pixels from its top-left corner (x, y): where draw puts the
    // parts of the face and where the attack waves fire from.
    static constexpr Graphics::Point kLeftEye{24, 88};  // top-left corners of the eye images
    static constexpr Graphics::Point kRightEye{79, 84};
    static constexpr Graphics::Point kShine{28, 12};
    static constexpr Graphics::Point kEyebrows{23, 73};
    static constexpr Graphics::Point kMouth{43, 139};
    static constexpr Graphics::Point kNose{66, 113};
    static constexpr Graphics::Point kLeftCheek{14, 119};
    static constexpr Graphics::Point kRightCheek{138, 107};
    // The pupils, inside the eye images.
    static constexpr Graphics::Point kLeftPupil{kLeftEye.x + 15, kLeftEye.y + 8};
    static constexpr Graphics::Point kRightPupil{kRightEye.x + 19, kRightEye.y + 5};
    // The middle of the mouth image (67 x 30).
    static constexpr Graphics::Point kMouthCentre{kMouth.x + 33, kMouth.y + 15};

    // The middle of the figure eight that the face's top-left corner follows.
    static constexpr Graphics::Point kPathCentre{176, 50};

    Ruduz();

    // Where the face's top-left corner is after `time` ms of path time.
    static Point path_at(int time);
    // The part of a face with its top-left corner at `at` that a bottle hurts.
    static Rect bottle_target(Point at);

    // Advances the countdowns and the path by elapsed milliseconds.
    void update(unsigned int elapsed);
    // Draws the face with its top-left corner at (x, y), truncated to whole pixels.
    void draw(Graphics& graphics) const;

    Sprite face;
    Sprite shine;
    Sprite eyes;         // one image, drawn for both eyes
    SpriteMap eyebrows;  // cell 0 normal, cell 1 hurt
    SpriteMap mouth;     // cell 0 just before an attack, 1 otherwise, 2 laughing
    double x = 0;
    double y = 0;
    int time = 0;           // ms of path time
    int wave_timer = 3500;  // ms to the next attack; stands still while hurt
    int hurt_timer = 0;     // ms of hurt time left
    bool laughing = false;
};
