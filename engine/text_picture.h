#pragma once

#include <cstdint>
#include <string>

class Graphics;
class Text;

// A left-aligned Text kept in a layer between frames: a text that stays on screen, or grows
// at its end as a dialog types it out, is copied in one piece instead of glyph by glyph.
// Only fonts whose pixels are all opaque or clear go through the layer, since those come out
// of it exactly as they went in; other fonts, and texts larger than the screen, are drawn
// glyph by glyph as before. The layer is only as large as the texts need.
class TextPicture final {
public:
    // layer: the name of the Graphics layer this picture keeps its text in.
    explicit TextPicture(std::string layer);
    // A copy keeps no picture of its own yet: it draws one when it is first drawn.
    TextPicture(const TextPicture& other);
    TextPicture& operator=(const TextPicture& other);
    ~TextPicture() = default;

    // Draws exactly what text.draw(g, s, x, y, Text::Alignment::Left) draws.
    void draw(Graphics& g, const Text& text, const std::string& s, int x, int y);

private:
    // Draws s from byte `from` on into the layer, where its glyphs go with the text's first
    // glyph at the layer's top-left corner.
    static void draw_from(Graphics& g, const Text& text, const std::string& s, std::size_t from);

    std::string layer;
    // Marks the layer's picture as this one's: another number there means another drew it.
    std::uint64_t generation;
    // What the layer holds: the text and the font it was drawn with.
    std::string drawn;
    std::string font;
    int glyph_width = 0;
    int glyph_height = 0;
    // The size of layer asked for: the largest text drawn so far, rounded up.
    int layer_width = 0;
    int layer_height = 0;
};
