#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "synth/noise.h"

// Pixel colours are 0xRRGGBBAA, as everywhere else in the game.
using Colour = std::uint32_t;

// The one palette every picture is painted from.
namespace pal {
constexpr Colour clear = 0x00000000;
constexpr Colour ink = 0x14101cff;  // outlines
constexpr Colour night = 0x1c1a2eff;
constexpr Colour navy = 0x26264aff;
constexpr Colour slate = 0x3a3c5eff;
constexpr Colour steel = 0x5a6080ff;
constexpr Colour grey = 0x8a8fa6ff;
constexpr Colour silver = 0xc2c6d6ff;
constexpr Colour white = 0xf4f0e6ff;
constexpr Colour brown_d = 0x3e2720ff;
constexpr Colour brown = 0x6e4430ff;
constexpr Colour wood = 0xa06a42ff;
constexpr Colour tan = 0xcf9a62ff;
constexpr Colour sand = 0xe8c890ff;
constexpr Colour skin = 0xf0b890ff;
constexpr Colour skin_s = 0xc88466ff;
constexpr Colour skin_d = 0x8c5038ff;
constexpr Colour skin_dd = 0x5e3426ff;
constexpr Colour red_d = 0x6e1a2aff;
constexpr Colour red = 0xc03040ff;
constexpr Colour orange = 0xe8742cff;
constexpr Colour yellow = 0xf6c83cff;
constexpr Colour yellow_d = 0xb88a1eff;
constexpr Colour cream = 0xfff0a0ff;
constexpr Colour green_d = 0x1e4a3aff;
constexpr Colour green = 0x3a9a4aff;
constexpr Colour lime = 0x9cd648ff;
constexpr Colour teal = 0x2aa89aff;
constexpr Colour teal_d = 0x1a6a6aff;
constexpr Colour blue_d = 0x233a78ff;
constexpr Colour blue = 0x3c6ed0ff;
constexpr Colour sky = 0x7ab4e8ff;
constexpr Colour purple = 0x6a3a8aff;
constexpr Colour pink = 0xe07a9aff;
}  // namespace pal

Colour rgba(int r, int g, int b, int a = 255);
Colour with_alpha(Colour c, int a);
// Linear mix of two colours, t = 0 gives a, t = 1 gives b (alpha mixed too).
Colour mix(Colour a, Colour b, double t);

// Maps the characters of hand-drawn sprite rows to colours; unmapped characters are skipped.
class Palette {
public:
    Palette() : colours(128, 0), used(128, false) {}
    Palette(std::initializer_list<std::pair<char, Colour>> entries);
    Palette& set(char key, Colour c);
    bool has(char key) const;
    Colour get(char key) const;

private:
    std::vector<Colour> colours;
    std::vector<bool> used;
};

// An RGBA picture in memory, painted with straight (non-premultiplied) alpha.
class Image {
public:
    Image() = default;
    Image(int width, int height, Colour fill = pal::clear);

    int width() const { return w; }
    int height() const { return h; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }
    Colour get(int x, int y) const;
    void set(int x, int y, Colour c);
    // Paints c over the pixel with alpha blending.
    void blend(int x, int y, Colour c);
    const std::vector<Colour>& pixels() const { return data; }

    void fill(Colour c);
    void fill_rect(int x, int y, int width, int height, Colour c);
    void blend_rect(int x, int y, int width, int height, Colour c);
    void frame_rect(int x, int y, int width, int height, Colour c);
    void hline(int x0, int x1, int y, Colour c);
    void vline(int x, int y0, int y1, Colour c);
    void line(int x0, int y0, int x1, int y1, Colour c);
    // Filled ellipse of the pixels whose centres lie inside it (centre and radii in pixels).
    void fill_ellipse(double cx, double cy, double rx, double ry, Colour c);
    void fill_circle(double cx, double cy, double r, Colour c) { fill_ellipse(cx, cy, r, r, c); }
    void fill_polygon(const std::vector<std::pair<double, double>>& points, Colour c);
    // Paints hand-drawn rows; characters missing from the palette leave the pixel alone.
    void draw_rows(int x, int y, const std::vector<std::string>& rows, const Palette& palette,
                   bool mirror = false);
    // Copies another image over this one (alpha blended), optionally mirrored.
    void paste(const Image& other, int x, int y, bool mirror = false);
    // Copies raw pixels including alpha.
    void copy(const Image& other, int x, int y);
    Image crop(int x, int y, int width, int height) const;
    Image scaled(int factor) const;
    // Every opaque pixel that touches transparency in one of four directions gets c around it.
    void outline(Colour c);

private:
    int w = 0;
    int h = 0;
    std::vector<Colour> data;
};

// Writes the image as a PNG, without an alpha channel when every pixel is opaque; the same
// picture always gives the same bytes. Returns false and prints why on failure.
bool save_png(const Image& image, const std::string& path);
// Writes the image as an uncompressed 32-bit BMP with alpha, rows top to bottom: read with no
// decompression at all.
bool save_bmp(const Image& image, const std::string& path);
