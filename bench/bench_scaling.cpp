// What growing the picture to fill the screen costs a frame: the heaviest warehouse frame
// (every tile on screen) in a 1280 x 800 window, presented with whole-multiple scaling ("sharp",
// 1 x there, the picture in the middle) and with "fill" (853 x 800: drawn at the logical size,
// grown 2 x, shrunk smoothly onto the window). Each iteration runs one frame of each, in turns,
// so both see the same load of a shared machine; the counter "ratio" is fill / sharp.
//
// Run from the build folder, so that content/ resolves:
//   bench/bench_scaling                                   # the software renderer, offscreen
//   SDL_RENDER_DRIVER= SDL_VIDEODRIVER=x11 xvfb-run -s "-screen 0 1280x800x24" bench/bench_scaling
//                                                         # the renderer SDL picks (OpenGL)
// SDL_VIDEODRIVER, SDL_RENDER_DRIVER and SDL_AUDIODRIVER default to offscreen, software and
// dummy when unset; set to empty, the choice is SDL's own.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "bench/warehouse_scene.h"
#include "engine/game.h"
#include "game/config.h"
#include "game/maze_screen.h"
#include "game/title_screen.h"

namespace {

constexpr std::uint32_t kFrameMs = 16;
std::unique_ptr<Game> game;
std::uint32_t now = 0;

void step() {
    now += kFrameMs;
    game->step(now);
}

void frames(benchmark::State& state) {
    GameState run;
    run.seed = 1;
    auto* maze = new MazeScreen(run, 0x8D7C6B5Au);  // the level bench_frames measures
    game->set_screen(maze);
    bench::stage_heaviest_warehouse(*maze, true, step);
    Graphics& graphics = *game->graphics;
    using Clock = std::chrono::steady_clock;
    std::chrono::duration<double> sharp{0};
    std::chrono::duration<double> fill{0};
    for (int i = 0; i < 3; ++i) {  // warm-up: textures made on first use
        graphics.set_scaling(Graphics::Scaling::Fill);
        step();
        graphics.set_scaling(Graphics::Scaling::Sharp);
        step();
    }
    for (auto _ : state) {
        graphics.set_scaling(Graphics::Scaling::Sharp);
        const auto t0 = Clock::now();
        step();
        const auto t1 = Clock::now();
        graphics.set_scaling(Graphics::Scaling::Fill);
        const auto t2 = Clock::now();
        step();
        const auto t3 = Clock::now();
        sharp += t1 - t0;
        fill += t3 - t2;
        state.SetIterationTime(std::chrono::duration<double>(t3 - t2).count());
    }
    graphics.set_scaling(Graphics::Scaling::Sharp);
    const auto n = static_cast<double>(state.iterations());
    if (n > 0) {
        state.counters["sharp_ms"] = 1000 * sharp.count() / n;
        state.counters["fill_ms"] = 1000 * fill.count() / n;
        state.counters["ratio"] = fill.count() / sharp.count();
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(graphics.sdl_renderer(), &info);
    state.SetLabel(info.name ? info.name : "?");
}

}  // namespace

int main(int argc, char** argv) {
    SDL_setenv("SDL_VIDEODRIVER", "offscreen", 0);
    SDL_setenv("SDL_RENDER_DRIVER", "software", 0);
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 0);

    Game::Config config = kConfig;
    config.vsync = false;
    game = std::make_unique<Game>(config);
    game->start(new TitleScreen(), now);
    if (!game->graphics->load_image("title.png")) {
        std::fprintf(stderr, "Run from the build folder: content/ was not found.\n");
        return 1;
    }
    SDL_SetWindowSize(game->graphics->sdl_window(), 1280, 800);
    SDL_PumpEvents();  // the renderer takes the new size from the window event

    benchmark::RegisterBenchmark("frame/warehouse_middle_1280x800", frames)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    game.reset();
    return 0;
}
