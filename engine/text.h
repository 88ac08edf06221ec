#pragma once

#include <string>

class Graphics;

// A bitmap font on a 16-column glyph sheet that starts with the space character.
class Text {
public:
    enum class Alignment { Left = 0, Center = 1, Right = 2 };

    Text(const std::string& file, int width, int height);

    // Newlines break lines only with Left alignment; there is no automatic wrapping.
    void draw(Graphics& graphics, const std::string& text, int x, int y,
              Alignment alignment = Alignment::Left) const;

    std::string file;
    int width;
    int height;
};
