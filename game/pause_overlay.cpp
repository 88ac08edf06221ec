#include "game/pause_overlay.h"

#include "engine/box.h"
#include "engine/text.h"

namespace pause_overlay {

const char* const kTitle = "PAUSED";
// P and Escape are the pause keys; Start is the controller's button and Return.
const char* const kPlayOn = "Press P, Escape or Start to play on";

Graphics::Rect box_rect(const Graphics& graphics) {
    return {(graphics.width() - kBoxWidth) / 2, (graphics.height() - kBoxHeight) / 2, kBoxWidth,
            kBoxHeight};
}

void draw(Graphics& graphics, const Text& text) {
    graphics.draw_rect({0, 0}, {graphics.width(), graphics.height()}, kDim, true);
    const Graphics::Rect box = box_rect(graphics);
    // The dialog's frame, so that the notice looks like the game's other messages.
    Box("box.png", 8, 8).draw(graphics, box.x, box.y, box.w, box.h);
    const int centre = graphics.width() / 2;
    text.draw(graphics, kTitle, centre, box.y + 16, Text::Alignment::Center);
    text.draw(graphics, kPlayOn, centre, box.y + box.h - 16 - text.height, Text::Alignment::Center);
}

}  // namespace pause_overlay
