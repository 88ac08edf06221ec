#pragma once

#include "engine/graphics.h"
#include "engine/pause_menu.h"

class Text;

// What a paused play screen shows over its frozen frame: the whole picture dimmed, and the
// pause menu in the middle, in the dialog box's frame and font.
namespace pause_overlay {

// The translucent black laid over the frozen frame (0xRRGGBBAA).
constexpr unsigned int kDim = 0x000000A0;
// Pixels between the box's frame and its text.
constexpr int kMargin = 16;

// Where the box of the menu goes on a picture of the graphics' logical size, for a font of
// glyphs glyph_width by line pixels.
Graphics::Rect box_rect(const Graphics& graphics, const MenuView& menu, int glyph_width, int line);
// Draws the overlay over whatever the screen has drawn: the title centred, the rows with a
// marker before the chosen one, the note centred under them.
void draw(Graphics& graphics, const Text& text, const MenuView& menu);

}  // namespace pause_overlay
