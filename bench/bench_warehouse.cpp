// The warehouse's costs against a 60 Hz frame of 16.7 ms: generation happens once per level,
// line of sight and drawing once per frame.
//   SDL_VIDEODRIVER=offscreen SDL_RENDER_DRIVER=software ./bench_warehouse
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <chrono>
#include <vector>

#include "engine/graphics.h"
#include "game/warehouse.h"

namespace {

// Wall-clock time of the timed loop, reported as the mean iteration's percentage of a 60 Hz
// frame (16.7 ms) in the counter "frame_%".
class FrameShare {
public:
    explicit FrameShare(benchmark::State& state)
        : state(state), start(std::chrono::steady_clock::now()) {}
    ~FrameShare() {
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        if (state.iterations() > 0) {
            const double per_iteration = elapsed.count() / static_cast<double>(state.iterations());
            state.counters["frame_%"] = 100.0 * per_iteration * 60.0;
        }
    }
    FrameShare(const FrameShare&) = delete;
    FrameShare& operator=(const FrameShare&) = delete;

private:
    benchmark::State& state;
    std::chrono::steady_clock::time_point start;
};

void BM_WarehouseGenerate(benchmark::State& state) {
    Warehouse map(1);
    unsigned long seed = 1;
    const FrameShare share(state);
    for (auto _ : state) {
        map.generate(seed++);
        benchmark::DoNotOptimize(map.cells.data());
    }
}
BENCHMARK(BM_WarehouseGenerate);

void BM_WarehouseConstruct(benchmark::State& state) {
    unsigned long seed = 1;
    const FrameShare share(state);
    for (auto _ : state) {
        Warehouse map(seed++);
        benchmark::DoNotOptimize(map.cells.data());
    }
}
BENCHMARK(BM_WarehouseConstruct);

// The player in the middle of the map's largest open stretch: the most tiles to examine.
void BM_CalculateVisibility(benchmark::State& state) {
    Warehouse map(12345);
    const FrameShare share(state);
    for (auto _ : state) {
        map.calculate_visibility(22, 30);
        benchmark::DoNotOptimize(map.cells.data());
    }
}
BENCHMARK(BM_CalculateVisibility);

void BM_CalculateVisibilityOpenHall(benchmark::State& state) {
    Warehouse map(12345);
    for (int r = 0; r < Warehouse::kRows; ++r) {
        for (int c = 0; c < Warehouse::kColumns; ++c) {
            map.set_tile(c, r, Warehouse::Tile::Floor);
        }
    }
    const FrameShare share(state);
    for (auto _ : state) {
        map.calculate_visibility(22, 30);
        benchmark::DoNotOptimize(map.cells.data());
    }
}
BENCHMARK(BM_CalculateVisibilityOpenHall);

// Drawing through the software renderer of a hidden window, onto a flat 128 x 64 sheet put
// into the image cache under the name the map asks for. arg 0: every tile seen and out of
// sight (2806 blits and 2806 dark squares, most of them clipped); arg 1: everything in sight
// (blits only); arg 2: a fresh level (nothing drawn).
void BM_WarehouseDraw(benchmark::State& state) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    {
        Graphics::Config config;
        config.fullscreen = false;
        config.vsync = false;
        config.title = "bench";
        config.width = 512;
        config.height = 480;
        Graphics graphics(config);
        SDL_Texture* sheet =
            graphics.sdl_renderer()
                ? SDL_CreateTexture(graphics.sdl_renderer(), SDL_PIXELFORMAT_RGBA8888,
                                    SDL_TEXTUREACCESS_STATIC, 128, 64)
                : nullptr;
        if (!sheet) {
            state.SkipWithError("no renderer");
        } else {
            std::vector<Uint32> pixels(128 * 64, 0x808080FF);
            SDL_UpdateTexture(sheet, nullptr, pixels.data(), 128 * 4);
            graphics.textures["content/maze_tiles.png"].reset(sheet);
            Warehouse map(12345);
            for (auto& cell : map.cells) {
                cell.seen = state.range(0) != 2;
                cell.visible = state.range(0) == 1;
            }
            const FrameShare share(state);
            for (auto _ : state) {
                map.draw(graphics, 104, 720, false);
                // A batching renderer would otherwise only queue the work.
                SDL_RenderFlush(graphics.sdl_renderer());
            }
        }
    }
    SDL_Quit();
}
BENCHMARK(BM_WarehouseDraw)->Arg(0)->Arg(1)->Arg(2);

}  // namespace

BENCHMARK_MAIN();
