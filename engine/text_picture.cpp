#include "engine/text_picture.h"

#include <algorithm>
#include <utility>

#include "engine/graphics.h"
#include "engine/text.h"

TextPicture::TextPicture(std::string layer)
    : layer(std::move(layer)), generation(Graphics::new_generation()) {}

TextPicture::TextPicture(const TextPicture& other) : TextPicture(other.layer) {}

TextPicture& TextPicture::operator=(const TextPicture& other) {
    if (this != &other) {
        layer = other.layer;
        generation = Graphics::new_generation();
        drawn.clear();
    }
    return *this;
}

void TextPicture::draw(Graphics& g, const Text& text, const std::string& s, int x, int y) {
    if (s.empty()) {
        return;
    }
    // The text's size in glyph cells; a newline takes a cell at the end of its line.
    int lines = 1;
    int longest = 0;
    int line = 0;
    for (char c : s) {
        ++line;
        longest = std::max(longest, line);
        if (c == '\n') {
            ++lines;
            line = 0;
        }
    }
    const long long width = static_cast<long long>(longest) * text.width;
    const long long height = static_cast<long long>(lines) * text.height;
    Graphics::Layer* kept = nullptr;
    if (text.width > 0 && text.height > 0 && width <= g.width() && height <= g.height() &&
        g.opaque_or_clear(text.file)) {
        // Only as large as the texts drawn so far need, in steps of 64 pixels, so that the
        // layer is rarely made anew and takes little memory.
        const auto step_up = [](long long size) { return static_cast<int>((size + 63) / 64 * 64); };
        layer_width = std::max(layer_width, step_up(width));
        layer_height = std::max(layer_height, step_up(height));
        kept = g.layer(layer, layer_width, layer_height, true);
    }
    if (!kept) {
        text.draw(g, s, x, y, Text::Alignment::Left);
        return;
    }
    const bool same_font =
        font == text.file && glyph_width == text.width && glyph_height == text.height;
    const bool grown = kept->generation == generation && same_font && s.size() >= drawn.size() &&
                       s.compare(0, drawn.size(), drawn) == 0;
    if (!grown || s.size() != drawn.size()) {
        g.begin_layer(*kept);
        std::size_t from = drawn.size();
        if (!grown) {
            g.clear(0x00000000);
            from = 0;
        }
        draw_from(g, text, s, from);
        g.end_layer();
        kept->generation = generation;
        drawn = s;
        font = text.file;
        glyph_width = text.width;
        glyph_height = text.height;
    }
    g.blit_layer(*kept, {0, 0, static_cast<int>(width), static_cast<int>(height)},
                 {x, y, static_cast<int>(width), static_cast<int>(height)}, true);
}

void TextPicture::draw_from(Graphics& g, const Text& text, const std::string& s, std::size_t from) {
    // Where byte `from` goes: its line, and its place in the line.
    int row = 0;
    int column = 0;
    for (std::size_t i = 0; i < from; ++i) {
        if (s[i] == '\n') {
            ++row;
            column = 0;
        } else {
            ++column;
        }
    }
    // Line by line, each piece ending with its newline, so that Text puts every glyph where it
    // would put it in the whole text.
    while (from < s.size()) {
        const std::size_t newline = s.find('\n', from);
        const std::size_t end = newline == std::string::npos ? s.size() : newline + 1;
        text.draw(g, s.substr(from, end - from), column * text.width, row * text.height,
                  Text::Alignment::Left);
        from = end;
        ++row;
        column = 0;
    }
}
