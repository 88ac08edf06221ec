/*
 * Draws one fixed part of an image, flipped or rotated if asked; the destination takes its width
 * and height from the source rectangle, so the picture keeps its size.
 */
#include "engine/sprite.h"

Sprite::Sprite(const std::string& file, int x, int y, int w, int h)
    : source{x, y, w, h}, file(file) {}

void Sprite::draw(Graphics& graphics, int x, int y) const {
    graphics.blit(file, source, {x, y, source.w, source.h});
}

void Sprite::draw_flip(Graphics& graphics, int x, int y, bool flip_horizontal,
                       bool flip_vertical) const {
    graphics.blit_flip(file, source, {x, y, source.w, source.h}, flip_horizontal, flip_vertical);
}

void Sprite::draw_rot(Graphics& graphics, int x, int y, float angle, int cx, int cy) const {
    graphics.blit_rot(file, source, {x, y, source.w, source.h}, angle, {cx, cy});
}
