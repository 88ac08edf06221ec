#pragma once

#include <string>

#include "engine/graphics.h"

class Text;

// What a paused play screen shows over its frozen frame: the whole picture dimmed, and a box in
// the middle saying it is paused and which keys play on.
namespace pause_overlay {

extern const char* const kTitle;
extern const char* const kPlayOn;
// The translucent black laid over the frozen frame (0xRRGGBBAA).
constexpr unsigned int kDim = 0x000000A0;
// The box, centred on a 512 x 480 picture; the two lines sit 16 pixels inside it.
constexpr int kBoxWidth = 320;
constexpr int kBoxHeight = 80;

// Where the box goes on a picture of the graphics' logical size.
Graphics::Rect box_rect(const Graphics& graphics);
// Draws the overlay over whatever the screen has drawn, in the screen's own font.
void draw(Graphics& graphics, const Text& text);

}  // namespace pause_overlay
