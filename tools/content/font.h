#pragma once

#include <string>

#include "tools/content/canvas.h"

// The 8 x 16 bitmap font, drawn from hand-made glyph rows.
namespace font {

constexpr int kCellWidth = 8;
constexpr int kCellHeight = 16;

// Paints the lit pixels of one character with its top-left cell corner at (x, y), each pixel
// as a scale x scale square. Characters outside 32 to 126 paint nothing.
void draw_char(Image& image, char c, int x, int y, Colour colour, int scale = 1);
// A line of text, one cell per character; a shadow colour with alpha 0 draws no shadow.
void draw_text(Image& image, const std::string& text, int x, int y, Colour colour, int scale = 1,
               Colour shadow = pal::clear);
// The glyph sheet text.png: 16 x 6 cells, codes 32 to 126, light glyphs with a dark shadow.
Image make_sheet();

}  // namespace font
