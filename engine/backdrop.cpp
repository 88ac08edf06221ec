/*
 * Blits one picture by file name; update does nothing here.
 */
#include "engine/backdrop.h"

#include "engine/graphics.h"

Backdrop::Backdrop(const std::string& file) : file(file) {}

void Backdrop::draw(Graphics& graphics) const {
    graphics.blit(file);
}

void Backdrop::update() {}
