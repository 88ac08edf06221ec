// The cost of one frame in the same screen states as bench_frames' heaviest (the warehouse with
// every tile seen, at the level's start and in the middle of the map; the negotiation with 300
// coins), built both for the desktop and for the browser so that the two builds can be compared
// on one machine. Not a test: it asserts nothing.
//   desktop, from the build folder:  bench/web_frames
//   browser:                         bench/web_bench.mjs (runs both and prints the ratio)
// Each frame is Game::step (events, update, clear, draw, present) followed by glFinish in the
// browser, so that the WebGL drawing the frame asked for is done inside the measured time. The
// clock advances 16 ms a frame. Prints "state frames median_ms mean_ms" per state, and in the
// browser the WebGL draw calls per frame after it, which the page counts (web_frames.html).
#include <SDL.h>

#ifdef __EMSCRIPTEN__
#include <GLES2/gl2.h>
#include <emscripten.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <utility>
#include <vector>

#include "bench/warehouse_scene.h"
#include "engine/game.h"
#include "game/boss_screen.h"
#include "game/config.h"
#include "game/maze_screen.h"
#include "game/title_screen.h"

#ifdef __EMSCRIPTEN__
#include "synth/sound.h"
#endif

namespace {

constexpr std::uint32_t kFrameMs = 16;
constexpr int kFrames = 300;

// The level seed of bench_frames, so the same warehouse.
constexpr std::uint32_t kLevelSeed = 0x8D7C6B5Au;

std::uint32_t clock_ms = 0;

void step(Game& game) {
    clock_ms += kFrameMs;
    game.step(clock_ms);
}

// The heaviest warehouse frame (bench/warehouse_scene.h).
void warehouse_state(Game& game, bool middle) {
    GameState state;
    state.seed = 1;
    auto* maze = new MazeScreen(state, kLevelSeed);
    game.set_screen(maze);
    bench::stage_heaviest_warehouse(*maze, middle, [&game] { step(game); });
}

void warehouse(Game& game) {
    warehouse_state(game, false);
}

void warehouse_middle(Game& game) {
    warehouse_state(game, true);
}

void negotiation(Game& game) {
    GameState state;
    state.seed = 1;
    auto* fight = new BossScreen(state);
    game.set_screen(fight);
    fight->intro_line = BossScreen::kIntroText.size();
    fight->boss.wave_timer = 1 << 30;
    fight->progress = -1e9;
    for (int i = 0; i < 300; ++i) {
        BossScreen::Bullet coin;
        coin.x = 16 + 24 * (i % 20);
        coin.y = 40 + 24 * (i / 20);
        coin.kind = i % 4;
        coin.age = (37 * i) % 400;
        fight->bullets.push_back(coin);
    }
    step(game);
}

// WebGL draw calls so far, as the benchmark page counts them; 0 on the desktop.
int draw_calls() {
#ifdef __EMSCRIPTEN__
    return emscripten_run_script_int("window.drawCalls || 0");
#else
    return 0;
#endif
}

void measure(Game& game, const char* name, void (*setup)(Game&)) {
    setup(game);
    const int draws_before = draw_calls();
    std::vector<double> times;
    const double tick_ms = 1000.0 / static_cast<double>(SDL_GetPerformanceFrequency());
    for (int i = 0; i < kFrames; ++i) {
        const Uint64 start = SDL_GetPerformanceCounter();
        step(game);
#ifdef __EMSCRIPTEN__
        glFinish();
#endif
        times.push_back(static_cast<double>(SDL_GetPerformanceCounter() - start) * tick_ms);
    }
    double sum = 0;
    for (double t : times) {
        sum += t;
    }
    const double draws = static_cast<double>(draw_calls() - draws_before) / kFrames;
    std::sort(times.begin(), times.end());
    std::printf("%s %d %.3f %.3f %.1f\n", name, kFrames, times[times.size() / 2],
                sum / static_cast<double>(times.size()), draws);
}

}  // namespace

int main(int, char*[]) {
#ifdef __EMSCRIPTEN__
    // As the game's page does: the sounds are made at start, not downloaded.
    sound::write_all("content");
#endif
    {
        Game::Config config = kConfig;
        config.vsync = false;
        Game game(config);
        clock_ms = SDL_GetTicks();
        game.start(new TitleScreen(), clock_ms);
        measure(game, "warehouse", warehouse);
        measure(game, "warehouse_middle", warehouse_middle);
        measure(game, "negotiation", negotiation);
    }
    std::printf("done\n");
    std::fflush(stdout);
    return 0;
}
