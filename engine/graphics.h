#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/util.h"

// The window and its 2-D renderer at a fixed logical resolution, with a cache of images.
class Graphics final {
public:
    struct Config {
        bool fullscreen = true;
        bool vsync = true;
        bool integer_scale = true;
        int scale = 1;
        std::string title;
        int width = 0;
        int height = 0;
        // A picture in the content folder for the window's icon; empty for none.
        std::string icon;
    };

    // Laid out like the renderer's own point and rectangle, so they are handed on unchanged.
    using Point = SDL_Point;
    using Rect = SDL_Rect;

    explicit Graphics(const Config& config);
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    void clear();
    void clear(unsigned int color);
    void flip();

    // How the picture grows to the window: by whole multiples only, with black around it
    // (Sharp, as the config's integer_scale sets it up), or as large as the window takes at its
    // own shape (Fill). Fill draws each frame into a picture-sized texture, grows that by the
    // smallest whole multiple that covers its place on the output and shrinks the result
    // smoothly into that place, so that every picture pixel comes out equally wide.
    enum class Scaling { Sharp, Fill };
    void set_scaling(Scaling scaling);
    Scaling scaling() const { return scaling_mode; }
    // Where Fill puts a picture of width x height on an output of out_w x out_h pixels: as large
    // as fits at the picture's shape, centred, the rest left black.
    static Rect fill_rect(int out_w, int out_h, int width, int height);
    // The smallest whole multiple of width x height that covers place (at least 1).
    static int cover_factor(Rect place, int width, int height);
    void toggle_fullscreen();
    void set_window_size();
    // Shows a picture of the content folder as the window's icon. It is not one of the images
    // that are drawn: one that cannot be loaded is skipped without a message and leaves the
    // library's error text as it was. True when the icon was set.
    bool set_icon(const std::string& file);
    int width() const { return config.width; }
    int height() const { return config.height; }

    // Rectangle from corner a to the exclusive corner b.
    void draw_rect(Point a, Point b, unsigned int color, bool fill);

    // Colour primitives rasterised by the engine itself.
    void set_color(unsigned int color);
    void draw_pixel(Point p, unsigned int color);
    void draw_line(Point a, Point b, unsigned int color);
    void draw_line_prim(Point a, Point b);
    void draw_circle(Point center, int radius, unsigned int color, bool fill);
    void draw_triangle(Point p1, Point p2, Point p3, unsigned int color, bool fill);
    void draw_triangle_top(Point p1, Point p2, Point p3);
    void draw_triangle_bottom(Point p1, Point p2, Point p3);

    // The cached texture of a content file, loaded on first use; null if it cannot be loaded.
    SDL_Texture* load_image(const std::string& file);
    // Whether every pixel of an image is either opaque or clear (loading it on first use): such
    // a picture drawn into a layer, and the layer over the frame, gives the very bytes that
    // drawing it over the frame gives. False for an image that cannot be loaded.
    bool opaque_or_clear(const std::string& file);
    void blit(const std::string& file);
    void blit(const std::string& file, Rect source, Rect dest);
    void blit_flip(const std::string& file, Rect source, Rect dest, bool flip_horizontal,
                   bool flip_vertical);
    void blit_rot(const std::string& file, Rect source, Rect dest, float angle, Point center);

    // A picture kept from frame to frame in a texture that the renderer draws into, so that what
    // changes little between frames is not drawn again from many pieces every time.
    struct Layer {
        SdlPtr<SDL_Texture> texture;
        int width = 0;
        int height = 0;
        bool alpha = false;
        // The generation of the picture the layer holds: the number (from new_generation) of
        // the one who drew it; 0 while it holds none: new, or wiped when the renderer lost it.
        std::uint64_t generation = 0;
    };
    // The layer kept under a name for the life of the Graphics, made on first use (and made
    // again at another size). With `alpha` its pixels can be clear or half-transparent, to be
    // blended over the frame; without, it is opaque and has the frame's own layout, so that
    // copying it into the frame is a plain copy. Null when the renderer cannot draw into
    // textures: the caller then draws straight into the frame.
    Layer* layer(const std::string& name, int width, int height, bool alpha = false);
    // Drawing goes into the layer until end_layer sends it to the frame again.
    void begin_layer(Layer& layer);
    void end_layer();
    // Copies part of a layer into the frame: as it is, or blended by its alpha.
    void blit_layer(const Layer& layer, Rect source, Rect dest, bool blend = false);
    // The renderer lost what its target textures held, or with `device` every texture: every
    // layer counts as empty, and after a device reset its texture is made anew and every image
    // is loaded again on its next use.
    void lose_layers(bool device);
    // A generation number for one who draws into layers: never 0, never given twice in a run.
    static std::uint64_t new_generation();
    // The browser took the WebGL context away and has given it back: whatever the renderer
    // made in it before went with the old one. Forgets those objects, so that destroying this
    // Graphics then frees what it holds without asking the new context to delete objects it
    // never had (the browser warns of each). Call it only when this Graphics is to be
    // destroyed before any other is made. Outside a browser it does nothing: SDL's renderers
    // keep their own objects over a reset.
    void forget_lost_context();

    SDL_Window* sdl_window() const { return window.get(); }
    SDL_Renderer* sdl_renderer() const { return renderer.get(); }

    Config config;

    // Members are destroyed in the reverse order of their declaration: the textures go first,
    // while the renderer that made them still exists, then the renderer, then its window.
private:
    SdlPtr<SDL_Window> window;
    SdlPtr<SDL_Renderer> renderer;
    Scaling scaling_mode = Scaling::Sharp;
    // With Fill: the frame as drawn, at the logical size; and grown by a whole multiple, the
    // picture that is shrunk onto the output.
    SdlPtr<SDL_Texture> frame;
    SdlPtr<SDL_Texture> grown;
    int grown_factor = 0;
    // Where drawing goes outside layers: the window, or with Fill the frame texture (made on
    // first use, and again after a device reset).
    SDL_Texture* home();
    // Grows the frame and shrinks it onto the output.
    void fill_output();

public:
    // Keyed by "content/" and the file name; a null texture marks a file that failed to load.
    std::unordered_map<std::string, SdlPtr<SDL_Texture>> textures;
    std::unordered_map<std::string, Layer> layers;
    // The keys of the loaded images whose pixels are all opaque or clear.
    std::unordered_set<std::string> opaque_or_clear_images;

private:
    // The last file looked up: consecutive blits of one sheet skip building and hashing a key.
    std::string last_file;
    SDL_Texture* last_texture = nullptr;
};
