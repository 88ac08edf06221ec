#include "engine/graphics.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace {

#ifdef __EMSCRIPTEN__
// Emscripten's GL keeps every object the program made under a number, in one table per kind,
// and its delete calls skip a number whose entry is empty, as GL does for a name it does not
// know. Emptying the tables forgets every object made so far. (A shader or program deleted
// then leaves GL_INVALID_VALUE for glGetError, which SDL's renderer reads only when debugging.)
// clang-format off
EM_JS(void, forget_gl_objects, (), {
    if (typeof GL !== 'object') {
        return;
    }
    ['buffers', 'framebuffers', 'programs', 'renderbuffers', 'shaders', 'textures', 'vaos',
     'queries', 'samplers', 'transformFeedbacks', 'syncs'].forEach(function(kind) {
        var table = GL[kind];
        if (table) {
            for (var i = 0; i < table.length; ++i) {
                table[i] = null;
            }
        }
    });
});
// clang-format on
#endif

#ifdef __EMSCRIPTEN__
// In a browser full screen is the page's: the whole page goes full screen, touch controls and
// all, where SDL would take the canvas alone. The page tells the game when it enters or leaves
// full screen, also by itself (Escape, the back gesture), through tarvick_fullscreen. Browsers
// allow it for a few seconds after a key or a tap, so a call from the frame after one works.
// clang-format off
EM_JS(void, ask_page_fullscreen, (), {
    if (typeof Module.onToggleFullscreen === 'function') {
        Module.onToggleFullscreen();
    }
});
// clang-format on
#endif

#ifdef __EMSCRIPTEN__
// In a browser the page sizes the canvas on the screen, and the browser scales the drawing with
// hard pixel edges. A resizable window would make the page's size (fractional on many phones)
// its drawing buffer, and the picture would be scaled twice, the second time unevenly.
constexpr Uint32 kWindowFlags = SDL_WINDOW_OPENGL;
#else
constexpr Uint32 kWindowFlags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE;
#endif

// Whether every pixel has alpha 0 or 255. Pictures without an alpha channel (the large ones)
// are answered without looking at their pixels.
bool all_opaque_or_clear(SDL_Surface* surface) {
    const SDL_PixelFormat* format = surface->format;
    // A colour key makes pixels clear or leaves them opaque: it never blends.
    if (format->palette) {
        for (int i = 0; i < format->palette->ncolors; ++i) {
            const Uint8 alpha = format->palette->colors[i].a;
            if (alpha != 0 && alpha != 255) {
                return false;
            }
        }
        return true;
    }
    if (format->Amask == 0) {
        return true;
    }
    // The decoder's pictures with alpha have 4 bytes a pixel; anything else is converted first.
    SdlPtr<SDL_Surface> converted;
    if (format->BytesPerPixel != 4 || SDL_MUSTLOCK(surface)) {
        converted.reset(SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0));
        if (!converted) {
            return false;
        }
        surface = converted.get();
        format = surface->format;
    }
    for (int y = 0; y < surface->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(
            static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < surface->w; ++x) {
            const Uint32 alpha = row[x] & format->Amask;
            if (alpha != 0 && alpha != format->Amask) {
                return false;
            }
        }
    }
    return true;
}

// Rounds to the nearest integer with halves away from zero.
int rnd(float value) {
    return static_cast<int>(std::lround(value));
}

}  // namespace

Graphics::Graphics(const Config& config) : config(config) {
    Uint32 flags = kWindowFlags;
#ifndef __EMSCRIPTEN__
    if (config.fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
#endif
    const auto create_window = [&config](Uint32 window_flags) {
        return SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                SDL_WINDOWPOS_CENTERED, config.width * config.scale,
                                config.height * config.scale, window_flags);
    };
    window.reset(create_window(flags));
    if (!window) {
        // Where OpenGL is missing (SDL's dummy video driver, a machine without GL drivers) a
        // window can still be made without the flag, and the renderer then draws without GL.
        window.reset(create_window(flags & ~static_cast<Uint32>(SDL_WINDOW_OPENGL)));
    }
    if (!config.icon.empty()) {
        set_icon(config.icon);
    }
    Uint32 renderer_flags = SDL_RENDERER_ACCELERATED;
    if (config.vsync) {
        renderer_flags |= SDL_RENDERER_PRESENTVSYNC;
    }
    renderer.reset(SDL_CreateRenderer(window.get(), -1, renderer_flags));
#ifdef __EMSCRIPTEN__
    set_window_size();
#else
    if (!config.fullscreen) {
        set_window_size();
    }
#endif
    // Set after the renderer exists and before any texture, so every texture scales crisply.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_RenderSetLogicalSize(renderer.get(), config.width, config.height);
    SDL_RenderSetIntegerScale(renderer.get(), config.integer_scale ? SDL_TRUE : SDL_FALSE);
    SDL_SetRenderDrawBlendMode(renderer.get(), SDL_BLENDMODE_BLEND);
}

void Graphics::clear() {
    clear(0x000000FF);
}

void Graphics::clear(unsigned int color) {
    set_color(color);
    SDL_RenderClear(renderer.get());
}

void Graphics::flip() {
    if (scaling_mode == Scaling::Fill) {
        fill_output();
    }
    SDL_RenderPresent(renderer.get());
    if (scaling_mode == Scaling::Fill) {
        SDL_SetRenderTarget(renderer.get(), home());
    }
}

void Graphics::set_scaling(Scaling scaling) {
    if (scaling == scaling_mode) {
        return;
    }
    scaling_mode = scaling;
    // The logical size belongs to the window's own target: set while it is the target.
    SDL_SetRenderTarget(renderer.get(), nullptr);
    if (scaling == Scaling::Fill) {
        // The frame texture has the logical size itself, and the last pass places the picture
        // in output pixels.
        SDL_RenderSetLogicalSize(renderer.get(), 0, 0);
        SDL_RenderSetIntegerScale(renderer.get(), SDL_FALSE);
        SDL_SetRenderTarget(renderer.get(), home());
    } else {
        // The textures stay for a switch back.
        SDL_RenderSetLogicalSize(renderer.get(), config.width, config.height);
        SDL_RenderSetIntegerScale(renderer.get(), config.integer_scale ? SDL_TRUE : SDL_FALSE);
    }
}

Graphics::Rect Graphics::fill_rect(int out_w, int out_h, int width, int height) {
    if (out_w <= 0 || out_h <= 0 || width <= 0 || height <= 0) {
        return Rect{0, 0, 0, 0};
    }
    // Height-bound when the output is relatively wider than the picture; whole pixels, rounded.
    Rect place{0, 0, out_w, out_h};
    if (static_cast<long long>(out_w) * height >= static_cast<long long>(out_h) * width) {
        place.w =
            static_cast<int>((static_cast<long long>(out_h) * width * 2 + height) / (2LL * height));
    } else {
        place.h =
            static_cast<int>((static_cast<long long>(out_w) * height * 2 + width) / (2LL * width));
    }
    place.x = (out_w - place.w) / 2;
    place.y = (out_h - place.h) / 2;
    return place;
}

int Graphics::cover_factor(Rect place, int width, int height) {
    if (width <= 0 || height <= 0) {
        return 1;
    }
    const int across = (place.w + width - 1) / width;
    const int down = (place.h + height - 1) / height;
    return std::max({1, across, down});
}

SDL_Texture* Graphics::home() {
    if (scaling_mode != Scaling::Fill) {
        return nullptr;
    }
    if (!frame && SDL_RenderTargetSupported(renderer.get())) {
        frame.reset(SDL_CreateTexture(renderer.get(), SDL_PIXELFORMAT_RGB888,
                                      SDL_TEXTUREACCESS_TARGET, config.width, config.height));
        if (frame) {
            SDL_SetTextureScaleMode(frame.get(), SDL_ScaleModeNearest);
            SDL_SetTextureBlendMode(frame.get(), SDL_BLENDMODE_NONE);
        }
    }
    return frame.get();
}

void Graphics::fill_output() {
    SDL_Renderer* r = renderer.get();
    SDL_Texture* drawn = home();
    if (!drawn) {
        // No target textures: the frame went straight to the window, unscaled.
        return;
    }
    int out_w = 0;
    int out_h = 0;
    SDL_SetRenderTarget(r, nullptr);
    SDL_GetRendererOutputSize(r, &out_w, &out_h);
    const Rect place = fill_rect(out_w, out_h, config.width, config.height);
    const int factor = cover_factor(place, config.width, config.height);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    if (place.w == config.width * factor && place.h == config.height * factor) {
        // A whole multiple fills the place exactly: nothing to shrink.
        SDL_RenderCopy(r, drawn, nullptr, &place);
        return;
    }
    if (!grown || grown_factor != factor) {
        grown.reset(SDL_CreateTexture(r, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET,
                                      config.width * factor, config.height * factor));
        grown_factor = factor;
        if (grown) {
            SDL_SetTextureScaleMode(grown.get(), SDL_ScaleModeLinear);
            SDL_SetTextureBlendMode(grown.get(), SDL_BLENDMODE_NONE);
        }
    }
    if (!grown) {
        SDL_RenderCopy(r, drawn, nullptr, &place);
        return;
    }
    SDL_SetRenderTarget(r, grown.get());
    SDL_RenderCopy(r, drawn, nullptr, nullptr);
    SDL_SetRenderTarget(r, nullptr);
    SDL_RenderCopy(r, grown.get(), nullptr, &place);
}

void Graphics::toggle_fullscreen() {
#ifdef __EMSCRIPTEN__
    // The flag follows when the page reports the change.
    ask_page_fullscreen();
#else
    config.fullscreen = !config.fullscreen;
    SDL_SetWindowFullscreen(window.get(), config.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    if (!config.fullscreen) {
        set_window_size();
    }
#endif
}

void Graphics::set_window_size() {
    SDL_SetWindowSize(window.get(), config.width * config.scale, config.height * config.scale);
    SDL_SetWindowMinimumSize(window.get(), config.width, config.height);
}

bool Graphics::set_icon(const std::string& file) {
    const std::string error = SDL_GetError();
    // A BMP through SDL's own reader (which SDL_image uses for BMP too), so that no build of
    // SDL_image needs its BMP loader for it.
    const std::string path = "content/" + file;
    const bool bmp = file.size() > 4 && file.compare(file.size() - 4, 4, ".bmp") == 0;
    const SdlPtr<SDL_Surface> icon(bmp ? SDL_LoadBMP(path.c_str()) : IMG_Load(path.c_str()));
    if (!icon || !window) {
        if (error.empty()) {
            SDL_ClearError();
        } else {
            SDL_SetError("%s", error.c_str());
        }
        return false;
    }
    SDL_SetWindowIcon(window.get(), icon.get());
    return true;
}

void Graphics::draw_rect(Point a, Point b, unsigned int color, bool fill) {
    set_color(color);
    const Rect rect{a.x, a.y, b.x - a.x, b.y - a.y};
    if (fill) {
        SDL_RenderFillRect(renderer.get(), &rect);
    } else {
        SDL_RenderDrawRect(renderer.get(), &rect);
    }
}

void Graphics::set_color(unsigned int color) {
    SDL_SetRenderDrawColor(renderer.get(), static_cast<Uint8>(color >> 24),
                           static_cast<Uint8>(color >> 16), static_cast<Uint8>(color >> 8),
                           static_cast<Uint8>(color));
}

void Graphics::draw_pixel(Point p, unsigned int color) {
    set_color(color);
    SDL_RenderDrawPoint(renderer.get(), p.x, p.y);
}

void Graphics::draw_line(Point a, Point b, unsigned int color) {
    set_color(color);
    draw_line_prim(a, b);
}

void Graphics::draw_line_prim(Point a, Point b) {
    const int dx = a.x - b.x;
    const int dy = a.y - b.y;
    if (std::abs(dx) > std::abs(dy)) {
        const Point l = a.x <= b.x ? a : b;
        const Point r = a.x <= b.x ? b : a;
        const float slope = static_cast<float>(r.y - l.y) / static_cast<float>(r.x - l.x);
        for (int i = 0; i <= r.x - l.x; ++i) {
            // One multiplication per point: repeated addition would drift.
            const float y = static_cast<float>(i) * slope + static_cast<float>(l.y);
            SDL_RenderDrawPoint(renderer.get(), l.x + i, rnd(y));
        }
        return;
    }
    if (dy == 0) {
        SDL_RenderDrawPoint(renderer.get(), a.x, a.y);
        return;
    }
    const Point t = a.y <= b.y ? a : b;
    const Point e = a.y <= b.y ? b : a;
    const float slope = static_cast<float>(e.x - t.x) / static_cast<float>(e.y - t.y);
    for (int i = 0; i <= e.y - t.y; ++i) {
        const float x = static_cast<float>(i) * slope + static_cast<float>(t.x);
        SDL_RenderDrawPoint(renderer.get(), rnd(x), t.y + i);
    }
}

void Graphics::draw_circle(Point center, int radius, unsigned int color, bool fill) {
    set_color(color);
    if (radius < 0) {
        return;
    }
    const int cx = center.x;
    const int cy = center.y;
    int a = 0;
    int b = radius;
    int e = 0;
    while (a <= b) {
        if (fill) {
            SDL_RenderDrawLine(renderer.get(), cx - b, cy + a, cx + b, cy + a);
            SDL_RenderDrawLine(renderer.get(), cx - a, cy + b, cx + a, cy + b);
            SDL_RenderDrawLine(renderer.get(), cx - b, cy - a, cx + b, cy - a);
            SDL_RenderDrawLine(renderer.get(), cx - a, cy - b, cx + a, cy - b);
        } else {
            const SDL_Point points[8] = {{cx + b, cy + a}, {cx + a, cy + b}, {cx - a, cy + b},
                                         {cx - b, cy + a}, {cx - b, cy - a}, {cx - a, cy - b},
                                         {cx + a, cy - b}, {cx + b, cy - a}};
            SDL_RenderDrawPoints(renderer.get(), points, 8);
        }
        a = a + 1;
        e = e + 2 * a + 1;
        if (e >= b) {
            b = b - 1;
            e = e + 1 - 2 * b;
        }
    }
}

void Graphics::draw_triangle_top(Point p1, Point p2, Point p3) {
    if (p1.y > p2.y) {
        return;
    }
    const float slope1 = static_cast<float>(p2.x - p1.x) / static_cast<float>(p2.y - p1.y);
    const float slope2 = static_cast<float>(p3.x - p1.x) / static_cast<float>(p3.y - p1.y);
    float xa = static_cast<float>(p1.x);
    float xb = static_cast<float>(p1.x);
    for (int y = p1.y; y <= p2.y; ++y) {
        draw_line_prim({rnd(xa), y}, {rnd(xb), y});
        xa += slope1;
        xb += slope2;
    }
}

void Graphics::draw_triangle_bottom(Point p1, Point p2, Point p3) {
    if (p2.y >= p3.y) {
        return;
    }
    const float slope1 = static_cast<float>(p3.x - p2.x) / static_cast<float>(p3.y - p2.y);
    const float slope2 = static_cast<float>(p3.x - p1.x) / static_cast<float>(p3.y - p1.y);
    float xa = static_cast<float>(p3.x);
    float xb = static_cast<float>(p3.x);
    for (int y = p3.y; y > p2.y; --y) {
        draw_line_prim({rnd(xa), y}, {rnd(xb), y});
        xa -= slope1;
        xb -= slope2;
    }
}

void Graphics::draw_triangle(Point p1, Point p2, Point p3, unsigned int color, bool fill) {
    set_color(color);
    if (!fill) {
        draw_line_prim(p1, p2);
        draw_line_prim(p2, p3);
        draw_line_prim(p3, p1);
        return;
    }
    Point v[3] = {p1, p2, p3};
    std::stable_sort(v, v + 3, [](const Point& l, const Point& r) { return l.y < r.y; });
    const Point p = v[0];
    const Point q = v[1];
    const Point s = v[2];
    if (q.y == s.y) {
        draw_triangle_top(p, q, s);
    } else if (p.y == q.y) {
        draw_triangle_bottom(p, q, s);
    } else {
        const Point d{p.x + ((s.x - p.x) * (q.y - p.y)) / (s.y - p.y), q.y};
        draw_triangle_top(p, q, d);
        draw_triangle_bottom(q, d, s);
    }
}

SDL_Texture* Graphics::load_image(const std::string& file) {
    if (!last_file.empty() && file == last_file) {
        return last_texture;
    }
    const std::string key = "content/" + file;
    auto found = textures.find(key);
    SDL_Texture* texture = nullptr;
    if (found != textures.end()) {
        texture = found->second.get();
    } else {
        SdlPtr<SDL_Surface> surface(IMG_Load(key.c_str()));
        if (!surface) {
            std::fprintf(stderr, "Unable to load %s: %s\n", file.c_str(), SDL_GetError());
        } else if (all_opaque_or_clear(surface.get())) {
            opaque_or_clear_images.insert(key);
        }
        // Also for a failed load: the null texture remembers the file as missing.
        SdlPtr<SDL_Texture> created(
            surface ? SDL_CreateTextureFromSurface(renderer.get(), surface.get()) : nullptr);
        texture = created.get();
        textures.emplace(key, std::move(created));
    }
    last_file = file;
    last_texture = texture;
    return texture;
}

Graphics::Layer* Graphics::layer(const std::string& name, int width, int height, bool alpha) {
    Layer& kept = layers[name];
    if (kept.width != width || kept.height != height || kept.alpha != alpha) {
        kept.texture.reset();
        kept.width = width;
        kept.height = height;
        kept.alpha = alpha;
        kept.generation = 0;
        if (SDL_RenderTargetSupported(renderer.get())) {
            // Eight bits a channel, like the frame, so that what is drawn into the layer comes
            // out of it unchanged; every renderer takes both layouts.
            kept.texture.reset(SDL_CreateTexture(
                renderer.get(), alpha ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGB888,
                SDL_TEXTUREACCESS_TARGET, width, height));
        }
    }
    // A texture that could not be made is not tried again every frame: the entry stays
    // without one until a device reset.
    return kept.texture ? &kept : nullptr;
}

void Graphics::begin_layer(Layer& layer) {
    SDL_SetRenderTarget(renderer.get(), layer.texture.get());
}

void Graphics::end_layer() {
    SDL_SetRenderTarget(renderer.get(), home());
}

void Graphics::blit_layer(const Layer& layer, Rect source, Rect dest, bool blend) {
    SDL_SetTextureBlendMode(layer.texture.get(), blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_RenderCopy(renderer.get(), layer.texture.get(), &source, &dest);
}

void Graphics::lose_layers(bool device) {
    if (device) {
        // Every texture is dead, the images' too: each is loaded again on its next use.
        layers.clear();
        textures.clear();
        last_file.clear();
        last_texture = nullptr;
        frame.reset();
        grown.reset();
        grown_factor = 0;
        SDL_SetRenderTarget(renderer.get(), home());
        return;
    }
    for (auto& entry : layers) {
        entry.second.generation = 0;
    }
}

void Graphics::forget_lost_context() {
#ifdef __EMSCRIPTEN__
    forget_gl_objects();
#endif
}

std::uint64_t Graphics::new_generation() {
    static std::uint64_t last = 0;
    return ++last;
}

bool Graphics::opaque_or_clear(const std::string& file) {
    return load_image(file) && opaque_or_clear_images.count("content/" + file) != 0;
}

void Graphics::blit(const std::string& file) {
    SDL_RenderCopy(renderer.get(), load_image(file), nullptr, nullptr);
}

void Graphics::blit(const std::string& file, Rect source, Rect dest) {
    SDL_RenderCopy(renderer.get(), load_image(file), &source, &dest);
}

void Graphics::blit_flip(const std::string& file, Rect source, Rect dest, bool flip_horizontal,
                         bool flip_vertical) {
    int flip = SDL_FLIP_NONE;
    if (flip_horizontal) {
        flip |= SDL_FLIP_HORIZONTAL;
    }
    if (flip_vertical) {
        flip |= SDL_FLIP_VERTICAL;
    }
    SDL_RenderCopyEx(renderer.get(), load_image(file), &source, &dest, 0.0, nullptr,
                     static_cast<SDL_RendererFlip>(flip));
}

void Graphics::blit_rot(const std::string& file, Rect source, Rect dest, float angle,
                        Point center) {
    const double degrees = static_cast<double>(180.0f * angle) / 3.141592653589793;
    SDL_RenderCopyEx(renderer.get(), load_image(file), &source, &dest, degrees, &center,
                     SDL_FLIP_NONE);
}
