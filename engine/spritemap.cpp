/*
 * Draws numbered cells of one image at their own size; cell() turns the number into the source
 * region for each kind of draw.
 */
#include "engine/spritemap.h"

SpriteMap::SpriteMap(const std::string& file, int columns, int width, int height)
    : file(file), columns(columns), width(width), height(height) {}

Graphics::Rect SpriteMap::cell(int n) const {
    // With 4 columns of 16 x 16 cells, cell 6 is column 2, row 1, so its corner is (32, 16).
    // columns must not be 0.
    return {(n % columns) * width, (n / columns) * height, width, height};
}

void SpriteMap::draw(Graphics& graphics, int n, int x, int y) const {
    graphics.blit(file, cell(n), {x, y, width, height});
}

void SpriteMap::draw_flip(Graphics& graphics, int n, int x, int y, bool flip_horizontal,
                          bool flip_vertical) const {
    graphics.blit_flip(file, cell(n), {x, y, width, height}, flip_horizontal, flip_vertical);
}

void SpriteMap::draw_rot(Graphics& graphics, int n, int x, int y, float angle, int cx,
                         int cy) const {
    graphics.blit_rot(file, cell(n), {x, y, width, height}, angle, {cx, cy});
}
