/*
 * Draws a frame as nine blits from one image, where width and height are the size of a single
 * cell, not of the whole image.
 */
#include "engine/box.h"

#include "engine/graphics.h"

Box::Box(const std::string& file, int width, int height)
    : file(file), width(width), height(height) {}

void Box::draw(Graphics& graphics, int x, int y, int w, int h) const {
    const int cw = width;
    const int ch = height;
    // Corners, then edges, then the centre, which is drawn last.
    graphics.blit(file, {0, 0, cw, ch}, {x, y, cw, ch});
    graphics.blit(file, {2 * cw, 0, cw, ch}, {x + w - cw, y, cw, ch});
    graphics.blit(file, {0, 2 * ch, cw, ch}, {x, y + h - ch, cw, ch});
    graphics.blit(file, {2 * cw, 2 * ch, cw, ch}, {x + w - cw, y + h - ch, cw, ch});
    // Edges stretch between the corners: with 8-pixel cells and w = 40, the middle is 40 - 16 = 24
    // wide. That needs w and h of at least two cells.
    graphics.blit(file, {cw, 0, cw, ch}, {x + cw, y, w - 2 * cw, ch});
    graphics.blit(file, {cw, 2 * ch, cw, ch}, {x + cw, y + h - ch, w - 2 * cw, ch});
    graphics.blit(file, {0, ch, cw, ch}, {x, y + ch, cw, h - 2 * ch});
    graphics.blit(file, {2 * cw, ch, cw, ch}, {x + w - cw, y + ch, cw, h - 2 * ch});
    graphics.blit(file, {cw, ch, cw, ch}, {x + cw, y + ch, w - 2 * cw, h - 2 * ch});
}
