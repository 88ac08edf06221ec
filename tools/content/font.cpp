/*
 * Draws text into an Image from glyphs written as rows of characters, which are compiled in as one
 * string. The first character drawn parses that string into a table covering codes 32 to 126, and
 * later calls reuse it. Text drawing places one glyph per byte, and the sheet builder lays the
 * same glyphs out in a 16 by 6 grid. A bad or incomplete glyph text aborts the program at that
 * first use.
 */
#include "tools/content/font.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace font {
namespace {

struct Glyph {
    int first_row = 1;
    std::vector<std::string> rows;
};

const char* const kGlyphText =
#include "tools/content/font_glyphs.inc"
    ;

const std::array<Glyph, 95>& glyphs() {
    static const std::array<Glyph, 95> table = [] {
        std::array<Glyph, 95> out{};
        std::array<bool, 95> defined{};
        std::istringstream in(kGlyphText);
        std::string line;
        Glyph* current = nullptr;
        while (std::getline(in, line)) {
            // A header is '=', the character, then an optional first row: "=g3" starts 'g' at row
            // 3, "=g" at row 1. Blank lines are dropped, so an empty row inside a glyph needs some
            // character other than '#'.
            if (line.size() >= 2 && line[0] == '=') {
                const int code = static_cast<unsigned char>(line[1]);
                if (code < 32 || code > 126) {
                    std::fprintf(stderr, "Bad glyph header: %s\n", line.c_str());
                    std::abort();
                }
                current = &out[static_cast<size_t>(code - 32)];
                defined[static_cast<size_t>(code - 32)] = true;
                current->first_row = line.size() > 2 ? std::atoi(line.c_str() + 2) : 1;
            } else if (current != nullptr && !line.empty()) {
                current->rows.push_back(line);
            }
        }
        // Space needs a header too, even with no rows under it.
        for (size_t i = 0; i < defined.size(); ++i) {
            if (!defined[i]) {
                std::fprintf(stderr, "Glyph %zu is missing\n", i + 32);
                std::abort();
            }
        }
        return out;
    }();
    return table;
}

}  // namespace

void draw_char(Image& image, char c, int x, int y, Colour colour, int scale) {
    const int code = static_cast<unsigned char>(c);
    if (code < 32 || code > 126) {
        return;
    }
    const Glyph& glyph = glyphs()[static_cast<size_t>(code - 32)];
    size_t width = 0;
    for (const auto& row : glyph.rows) {
        width = std::max(width, row.size());
    }
    // Centres the widest row in 7 columns, the odd one going right: width 4 gives (7 - 4) / 2 = 1.
    const int left = (7 - static_cast<int>(width)) / 2;
    for (size_t j = 0; j < glyph.rows.size(); ++j) {
        const std::string& row = glyph.rows[j];
        for (size_t i = 0; i < row.size(); ++i) {
            if (row[i] != '#') {
                continue;
            }
            const int px = x + (left + static_cast<int>(i)) * scale;
            const int py = y + (2 + glyph.first_row + static_cast<int>(j)) * scale;
            image.blend_rect(px, py, scale, scale, colour);
        }
    }
}

void draw_text(Image& image, const std::string& text, int x, int y, Colour colour, int scale,
               Colour shadow) {
    for (size_t i = 0; i < text.size(); ++i) {
        // Skipped characters still take up a cell, and a newline does not start a new line.
        const int cx = x + static_cast<int>(i) * kCellWidth * scale;
        // The low byte is alpha, so a fully transparent shadow is not drawn.
        if ((shadow & 0xff) != 0) {
            draw_char(image, text[i], cx + scale, y + scale, shadow, scale);
        }
        draw_char(image, text[i], cx, y, colour, scale);
    }
}

Image make_sheet() {
    Image sheet(16 * kCellWidth, 6 * kCellHeight);
    for (int code = 33; code <= 126; ++code) {
        // 32 is a multiple of 16, so code % 16 is already the column: 'A' (65) lands in column 1,
        // row 2. Space is left out and its cell stays transparent.
        const int x = (code % 16) * kCellWidth;
        const int y = ((code - 32) / 16) * kCellHeight;
        Image cell(kCellWidth, kCellHeight);
        // The shadow first, one pixel right and down, so the glyph reads on light ground too.
        draw_char(cell, static_cast<char>(code), 1, 1, pal::ink, 1);
        draw_char(cell, static_cast<char>(code), 0, 0, pal::white, 1);
        sheet.copy(cell, x, y);
    }
    return sheet;
}

}  // namespace font
