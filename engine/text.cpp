/*
 * Draws text as equal glyph cells, moving a pen one cell per byte from a start that the alignment
 * sets.
 */
#include "engine/text.h"

#include "engine/graphics.h"

Text::Text(const std::string& file, int width, int height)
    : file(file), width(width), height(height) {}

void Text::draw(Graphics& graphics, const std::string& text, int x, int y,
                Alignment alignment) const {
    const int length = static_cast<int>(text.size());
    int pen = x;
    if (alignment == Alignment::Center) {
        pen = x - (width / 2) * length;
    } else if (alignment == Alignment::Right) {
        pen = x - width * length;
    }
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        int column = 0;
        int row = 0;
        // 'A' is 65, which gives column 1, row 2. Bytes outside 32 to 126, newlines included, draw
        // the space cell at column 0, row 0.
        if (c >= 32 && c <= 126) {
            column = c % 16;
            row = (c - 32) / 16;
        }
        graphics.blit(file, {column * width, row * height, width, height}, {pen, y, width, height});
        if (c == '\n' && alignment == Alignment::Left) {
            pen = x;
            y += height;
        } else {
            pen += width;
        }
    }
}
