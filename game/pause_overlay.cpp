#include "game/pause_overlay.h"

#include <string>

#include "engine/box.h"
#include "engine/text.h"

namespace pause_overlay {

Graphics::Rect box_rect(const Graphics& graphics, const MenuView& menu, int glyph_width, int line) {
    // Room for a marker and a space before the rows, and the margins.
    const int width = (menu.columns + 2) * glyph_width + 2 * kMargin;
    // The title, a blank line, the rows, a blank line, the note.
    const int lines = static_cast<int>(menu.rows.size()) + 4;
    const int height = lines * line + 2 * kMargin;
    return {(graphics.width() - width) / 2, (graphics.height() - height) / 2, width, height};
}

void draw(Graphics& graphics, const Text& text, const MenuView& menu) {
    graphics.draw_rect({0, 0}, {graphics.width(), graphics.height()}, kDim, true);
    const Graphics::Rect box = box_rect(graphics, menu, text.width, text.height);
    // The dialog's frame, so that the menu looks like the game's other messages.
    Box("box.png", 8, 8).draw(graphics, box.x, box.y, box.w, box.h);
    const int centre = box.x + box.w / 2;
    const int left = box.x + kMargin;
    const int right = box.x + box.w - kMargin;
    int y = box.y + kMargin;
    text.draw(graphics, menu.title, centre, y, Text::Alignment::Center);
    y += 2 * text.height;
    for (std::size_t i = 0; i < menu.rows.size(); ++i) {
        const MenuView::Row& row = menu.rows[i];
        if (static_cast<int>(i) == menu.chosen) {
            text.draw(graphics, ">", left, y, Text::Alignment::Left);
        }
        const int label_x = left + 2 * text.width;
        text.draw(graphics, row.label, label_x, y, Text::Alignment::Left);
        if (!row.value.empty()) {
            text.draw(graphics, row.value, label_x + menu.value_column * text.width, y,
                      Text::Alignment::Left);
        }
        if (!row.extra.empty()) {
            text.draw(graphics, row.extra, right, y, Text::Alignment::Right);
        }
        y += text.height;
    }
    text.draw(graphics, menu.note, centre, y + text.height, Text::Alignment::Center);
}

}  // namespace pause_overlay
