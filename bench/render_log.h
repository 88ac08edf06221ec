#pragma once

#include <SDL.h>

#include <cstddef>
#include <vector>

// A recording of the renderer calls the program makes, for the benchmarks' bare baselines.
//
// The benchmark executables are linked with `--wrap` for every renderer call the engine makes,
// so the engine's calls (and the baselines' own) pass through the small forwarding functions in
// render_log.cpp. While a recording is on they append each call with its arguments here;
// otherwise they only forward. The game and the baselines pay the same forwarding step.
namespace RenderLog {

// One call, kept small so that replaying a frame reads little more memory than the arguments
// themselves; the arguments of the rare calls live in Log::extras.
struct Call {
    enum class Kind : Uint8 {
        Color,
        Clear,
        Copy,
        CopyEx,    // extra
        FillRect,  // dest
        DrawRect,  // dest
        Point,     // dest.x, dest.y
        Points,    // extra
        Line,      // dest holds x1, y1, x2, y2
        Present,
        Target,  // texture: where the following calls draw (null: the window)
    };

    Kind kind = Kind::Present;
    bool has_source = false;
    bool has_dest = false;
    Uint8 r = 0, g = 0, b = 0, a = 0;
    Uint32 extra = 0;  // index into Log::extras
    SDL_Texture* texture = nullptr;
    SDL_Rect source{};
    SDL_Rect dest{};
};

struct Extra {
    double angle = 0;
    bool has_center = false;
    SDL_Point center{};
    SDL_RendererFlip flip = SDL_FLIP_NONE;
    std::vector<SDL_Point> points;
};

struct Log {
    std::vector<Call> calls;
    std::vector<Extra> extras;

    std::size_t count(Call::Kind kind) const;
    // Calls that draw: copies, fills, outlines, points and lines (not colours, clears, target
    // switches or presents). In a browser each is one WebGL draw call.
    std::size_t drawing_operations() const;
};

// Starts recording the calls made from now on, dropping any earlier recording.
void start();
// Stops recording and hands the calls over.
Log stop();

// Issues the recorded calls again, in order, straight to SDL on renderer.
void replay(SDL_Renderer* renderer, const Log& log);

}  // namespace RenderLog
