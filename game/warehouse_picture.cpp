#include "game/warehouse_picture.h"

#include <algorithm>
#include <string>

#include "game/warehouse.h"

namespace {

const std::string kLayerName = "warehouse";
constexpr int kSize = Warehouse::kTileSize;
constexpr unsigned int kBlack = 0x000000FF;

// Rounds the quotient towards minus infinity: the tile under a pixel left of or above the map.
long long floor_div(long long a, long long b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

}  // namespace

WarehousePicture::WarehousePicture() : generation(Graphics::new_generation()) {}

WarehousePicture::WarehousePicture(const WarehousePicture&) : WarehousePicture() {}

WarehousePicture& WarehousePicture::operator=(const WarehousePicture& other) {
    if (this != &other) {
        generation = Graphics::new_generation();
        slots.clear();
    }
    return *this;
}

void WarehousePicture::draw(Graphics& g, const Warehouse& warehouse, int cam_x, int cam_y) {
    // One tile more than the screen holds: a view that starts inside a tile ends inside another.
    const int want_columns = (g.width() + kSize - 1) / kSize + 1;
    const int want_rows = (g.height() + kSize - 1) / kSize + 1;
    Graphics::Layer* layer = g.layer(kLayerName, want_columns * kSize, want_rows * kSize);
    if (!layer) {
        warehouse.draw(g, cam_x, cam_y, false);
        return;
    }
    if (layer->generation != generation || columns != want_columns || rows != want_rows) {
        // New, lost by the renderer, or drawn over by another picture: nothing in it counts.
        columns = want_columns;
        rows = want_rows;
        slots.assign(static_cast<std::size_t>(columns * rows), Slot{});
        layer->generation = generation;
    }

    // The part of the map under the camera, in map pixels.
    const long long map_width = static_cast<long long>(Warehouse::kColumns) * kSize;
    const long long map_height = static_cast<long long>(Warehouse::kRows) * kSize;
    const long long x0 = std::max<long long>(cam_x, 0);
    const long long x1 = std::min<long long>(static_cast<long long>(cam_x) + g.width(), map_width);
    const long long y0 = std::max<long long>(cam_y, 0);
    const long long y1 =
        std::min<long long>(static_cast<long long>(cam_y) + g.height(), map_height);
    if (x0 >= x1 || y0 >= y1) {
        return;  // the camera looks only at the outside, which is never drawn
    }
    update(g, *layer, warehouse, static_cast<int>(floor_div(x0, kSize)),
           static_cast<int>(floor_div(x1 - 1, kSize)), static_cast<int>(floor_div(y0, kSize)),
           static_cast<int>(floor_div(y1 - 1, kSize)));

    // Copied in pieces split where the layer wraps around.
    const long long layer_width = static_cast<long long>(columns) * kSize;
    const long long layer_height = static_cast<long long>(rows) * kSize;
    for (long long y = y0; y < y1;) {
        const long long ly = y % layer_height;
        const long long h = std::min(y1 - y, layer_height - ly);
        for (long long x = x0; x < x1;) {
            const long long lx = x % layer_width;
            const long long w = std::min(x1 - x, layer_width - lx);
            g.blit_layer(*layer,
                         {static_cast<int>(lx), static_cast<int>(ly), static_cast<int>(w),
                          static_cast<int>(h)},
                         {static_cast<int>(x - cam_x), static_cast<int>(y - cam_y),
                          static_cast<int>(w), static_cast<int>(h)});
            x += w;
        }
        y += h;
    }
}

void WarehousePicture::update(Graphics& g, Graphics::Layer& layer, const Warehouse& warehouse,
                              int c0, int c1, int r0, int r1) {
    sprites.clear();
    fogged.clear();
    blank.clear();
    for (int r = r0; r <= r1; ++r) {
        const int y = (r % rows) * kSize;
        for (int c = c0; c <= c1; ++c) {
            const Warehouse::Cell cell = warehouse.get_cell(c, r);
            const Look look = !cell.seen     ? Look::Unseen
                              : cell.visible ? Look::InSight
                                             : Look::Fogged;
            const int tile = c + Warehouse::kColumns * r;
            Slot& slot = slots[static_cast<std::size_t>(c % columns + columns * (r % rows))];
            if (slot.tile == tile && slot.look == look) {
                continue;
            }
            const int x = (c % columns) * kSize;
            // Fog over a tile in the clear needs nothing under it redrawn. Any other slot is
            // first made black, as the frame is under the map, so that a sprite with clear or
            // half-transparent pixels blends in the layer exactly as it would on the frame.
            const bool only_fog =
                look == Look::Fogged && slot.tile == tile && slot.look == Look::InSight;
            if (!only_fog) {
                blank.push_back({x, y});
                if (look != Look::Unseen) {
                    sprites.push_back({cell.sprite, x, y});
                }
            }
            if (look == Look::Fogged) {
                fogged.push_back({x, y});
            }
            slot.tile = tile;
            slot.look = look;
        }
    }
    if (fogged.empty() && blank.empty()) {
        return;
    }
    g.begin_layer(layer);
    // Slots do not overlap, so only each slot's own order matters: black, sprite, fog.
    fill(g, blank, kBlack);
    for (const Sprite& sprite : sprites) {
        warehouse.sprites.draw(g, sprite.n, sprite.x, sprite.y);
    }
    fill(g, fogged, Warehouse::kFogColor);
    g.end_layer();
}

void WarehousePicture::fill(Graphics& g, std::vector<Graphics::Point>& squares,
                            unsigned int color) {
    if (squares.empty()) {
        return;
    }
    std::sort(squares.begin(), squares.end(),
              [](const Graphics::Point& a, const Graphics::Point& b) {
                  return a.y != b.y ? a.y < b.y : a.x < b.x;
              });
    // Squares side by side make runs; runs of the same columns in rows one under the other make
    // rectangles. Each pixel is still filled exactly once, so blending gives the same bytes.
    runs.clear();
    for (const Graphics::Point& p : squares) {
        if (!runs.empty() && runs.back().y == p.y && runs.back().x + runs.back().w == p.x) {
            runs.back().w += kSize;
        } else {
            runs.push_back({p.x, p.y, kSize, kSize});
        }
    }
    open.clear();
    for (const Graphics::Rect& run : runs) {
        auto above = std::find_if(open.rbegin(), open.rend(), [&run](const Graphics::Rect& r) {
            return r.x == run.x && r.w == run.w && r.y + r.h == run.y;
        });
        if (above != open.rend()) {
            above->h += run.h;
        } else {
            open.push_back(run);
        }
    }
    for (const Graphics::Rect& r : open) {
        g.draw_rect({r.x, r.y}, {r.x + r.w, r.y + r.h}, color, true);
    }
}
