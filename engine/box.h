#pragma once

#include <string>

class Graphics;

// A stretchable frame drawn from a 3 x 3 grid of cells: corners, edges and fill.
class Box {
public:
    Box(const std::string& file, int width, int height);

    // Draws a frame whose outer rectangle is (x, y, w, h); corners keep their size.
    void draw(Graphics& graphics, int x, int y, int w, int h) const;

    std::string file;
    int width;
    int height;
};
