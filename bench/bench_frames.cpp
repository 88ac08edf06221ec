// Frame and logic costs of every screen, each frame measured against a bare baseline that makes
// exactly the same renderer calls with no game code in between.
//
// Run from the build folder, so that content/ resolves:
//   bench/bench_frames                                   # times, with game/bare ratios
//   bench/run_callgrind.sh                               # instruction counts under callgrind
//
// The headless set-up is chosen unless the environment says otherwise: offscreen video, the
// software renderer, dummy audio; vsync is off. Every frame advances the clock by 16 ms.
//
// frame/<screen>: each iteration runs one whole frame of the game (Game::step: events, update,
// clear, draw, present), then one bare frame: the event pump and a replay, straight to SDL, of
// the renderer calls that a game frame made when it was recorded just before the timed loop
// (same renderer, same textures, same calls in the same order with the same rectangles).
// Taking turns puts both under the same load of a shared machine. The iteration time is the
// game frame's; the counters give both and their ratio.
//
// logic/<screen>: the screen's update alone, as a share of a 60 Hz frame in "frame_%".
//
// walk/warehouse: 600 frames of walking about the level, with the drawing operations per frame
// (mean and largest); walk/warehouse_every_tile takes the same walk with the map drawn tile by
// tile, as the maze screen drew it before it kept a picture of the map.
//
// "ops" counts the calls that draw (copies, fills, outlines, points, lines) in a frame.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "bench/render_log.h"
#include "bench/warehouse_scene.h"
#include "engine/game.h"
#include "game/boss_screen.h"
#include "game/config.h"
#include "game/maze_screen.h"
#include "game/puzzle_screen.h"
#include "game/title_screen.h"
#include "game/win_screen.h"

namespace {

constexpr std::uint32_t kFrameMs = 16;
constexpr double kFrameSeconds = 1.0 / 60.0;

std::unique_ptr<Game> game;

// The frame clock: every frame takes exactly kFrameMs.
std::uint32_t next_frame_time() {
    static std::uint32_t now = 0;
    now += kFrameMs;
    return now;
}

// The warehouse measured: the same level on every run.
constexpr std::uint32_t kLevelSeed = 0x8D7C6B5Au;

template <typename T>
T& install(T* screen) {
    game->set_screen(screen);
    return *screen;
}

// Each set-up installs a new screen and brings it into the state to measure.

void title() {
    install(new TitleScreen());
    game->step(next_frame_time());
}

// The heaviest warehouse frame (bench/warehouse_scene.h).
MazeScreen& warehouse_setup(bool middle = false) {
    GameState state;
    state.seed = 1;
    MazeScreen& maze = install(new MazeScreen(state, kLevelSeed));
    bench::stage_heaviest_warehouse(maze, middle, [] { game->step(next_frame_time()); });
    return maze;
}

void warehouse() {
    warehouse_setup();
}

void warehouse_middle() {
    warehouse_setup(true);
}

// The same warehouse frame paused: the frozen frame dimmed under the pause notice.
void warehouse_paused() {
    warehouse_setup();
    game->set_paused(true);
    game->step(next_frame_time());
}

// Play with the dialog closed: the workers wander around the player, the managers wander at
// the far end of the map (near ones would catch the player every few frames).
MazeScreen& warehouse_play_setup() {
    MazeScreen& maze = warehouse_setup();
    maze.dialog.message.clear();
    maze.intro_index = MazeScreen::kIntroText.size();
    std::size_t placed = 0;
    for (int r = 2; r < Warehouse::kRows && placed < maze.buster_list.size(); ++r) {
        for (int c = 1; c < Warehouse::kColumns && placed < maze.buster_list.size(); c += 7) {
            if (maze.warehouse.get_tile(c, r) == Warehouse::Tile::Floor) {
                maze.buster_list[placed++].set_tile_position({c, r});
            }
        }
    }
    return maze;
}

// Pad 1 lit while the lock waits between two notes; the intro has been read.
void puzzle() {
    GameState state;
    state.seed = 1;
    PuzzleScreen& lock = install(new PuzzleScreen(state));
    game->step(next_frame_time());  // the intro message, and playback starts
    lock.dialog.message.clear();
    lock.timer = 1 << 30;
    lock.note = 1;
    lock.light_timer = 1 << 30;
    game->step(next_frame_time());
}

// The fight with 300 coins on the screen, none near the organiser. The coins keep their places
// (speed 0): moving costs the same arithmetic, and so they stay in play for any number of
// frames. No new attack starts during the measurement, and the gauge starts far below zero so
// the fight cannot be won during it; the bar draws the same number of cells at any value.
void boss() {
    GameState state;
    state.seed = 1;
    BossScreen& fight = install(new BossScreen(state));
    fight.intro_line = BossScreen::kIntroText.size();
    fight.boss.wave_timer = 1 << 30;
    fight.progress = -1e9;
    for (int i = 0; i < 300; ++i) {
        BossScreen::Bullet coin;
        coin.x = 16 + 24 * (i % 20);
        coin.y = 40 + 24 * (i / 20);
        coin.kind = i % 4;
        coin.age = (37 * i) % 400;
        fight.bullets.push_back(coin);
    }
    game->step(next_frame_time());
}

// The longest text of the closing story, fully typed, over the rocket and its flame.
void story() {
    GameState state;
    state.seed = 1;
    WinScreen& win = install(new WinScreen(state));
    game->step(next_frame_time());
    const std::size_t text = bench::longest(WinScreen::kStoryText);
    win.dialog.set_message(WinScreen::kStoryText[text]);
    win.dialog.shown = win.dialog.message.size();
    win.story_index = text + 1;
    game->step(next_frame_time());
}

// Kept out of line so that callgrind reports each one's inclusive cost.
__attribute__((noinline)) bool game_frame(Game& g) {
    return g.step(next_frame_time());
}

__attribute__((noinline)) void bare_frame(SDL_Renderer* renderer, const RenderLog::Log& log) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
    }
    RenderLog::replay(renderer, log);
}

__attribute__((noinline)) bool logic_update(Screen& screen, const Input& input, Audio& audio) {
    return screen.update(input, audio, kFrameMs);
}

using Clock = std::chrono::steady_clock;

void frame(benchmark::State& state, void (*setup)()) {
    setup();
    const Screen* measured = game->screen.get();
    // The recording and the warm-up bypass game_frame and bare_frame, so that under callgrind
    // those two are entered exactly once per iteration.
    RenderLog::start();
    game->step(next_frame_time());
    const RenderLog::Log log = RenderLog::stop();
    SDL_Renderer* renderer = game->graphics->sdl_renderer();
    // Warm-up: lazily made renderer state and the software rasteriser's compiled shaders.
    for (int i = 0; i < 3; ++i) {
        game->step(next_frame_time());
        RenderLog::replay(renderer, log);
    }

    std::chrono::duration<double> game_time{0};
    std::chrono::duration<double> bare_time{0};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        game_frame(*game);
        const auto t1 = Clock::now();
        bare_frame(renderer, log);
        const auto t2 = Clock::now();
        game_time += t1 - t0;
        bare_time += t2 - t1;
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    if (game->screen.get() != measured) {
        state.SkipWithError("the screen finished during the measurement");
        return;
    }
    const auto n = static_cast<double>(state.iterations());
    if (n > 0) {
        state.counters["game_ms"] = 1000 * game_time.count() / n;
        state.counters["bare_ms"] = 1000 * bare_time.count() / n;
        state.counters["ratio"] = game_time.count() / bare_time.count();
        state.counters["frame_%"] = 100 * game_time.count() / n / kFrameSeconds;
    }
    state.counters["copies"] = static_cast<double>(log.count(RenderLog::Call::Kind::Copy));
    state.counters["fills"] = static_cast<double>(log.count(RenderLog::Call::Kind::FillRect));
    state.counters["ops"] = static_cast<double>(log.drawing_operations());
}

// A walk about the level with every tile seen: the player turns every 45 frames (blocked by a
// wall, it stands until the next turn), the camera follows, and sight and fog change whenever
// the player crosses into another tile. One iteration is one frame, always 600 of them, so
// that both ways of drawing the map take the same walk: from the kept picture, and tile by tile
// as before (`every_tile`). A message that comes up (a catch) is closed at once.
void walk(benchmark::State& state, bool every_tile) {
    MazeScreen& maze = warehouse_play_setup();
    maze.draw_every_tile = every_tile;
    const Input::Button directions[] = {Input::Button::Up, Input::Button::Left, Input::Button::Down,
                                        Input::Button::Right};
    std::mt19937 turns(3);
    Input::Button held = Input::Button::None;
    std::size_t frame = 0;
    std::size_t ops_total = 0;
    std::size_t ops_max = 0;
    std::chrono::duration<double> time{0};
    for (auto _ : state) {
        if (frame++ % 45 == 0) {
            game->input.release(held);
            held = directions[turns() % 4];
            game->input.press(held);
        }
        RenderLog::start();
        const auto t0 = Clock::now();
        game_frame(*game);
        const auto t1 = Clock::now();
        const std::size_t ops = RenderLog::stop().drawing_operations();
        time += t1 - t0;
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        ops_total += ops;
        ops_max = std::max(ops_max, ops);
        if (maze.dialog.showing()) {
            maze.dialog.message.clear();
        }
    }
    game->input.release(held);
    const auto n = static_cast<double>(state.iterations());
    if (n > 0) {
        state.counters["game_ms"] = 1000 * time.count() / n;
        state.counters["ops"] = static_cast<double>(ops_total) / n;
        state.counters["ops_max"] = static_cast<double>(ops_max);
    }
}

void logic(benchmark::State& state, void (*setup)()) {
    setup();
    Screen& screen = *game->screen;
    const auto start = Clock::now();
    for (auto _ : state) {
        benchmark::DoNotOptimize(logic_update(screen, game->input, *game->audio));
    }
    const std::chrono::duration<double> elapsed = Clock::now() - start;
    if (state.iterations() > 0) {
        const double per_update = elapsed.count() / static_cast<double>(state.iterations());
        state.counters["frame_%"] = 100 * per_update / kFrameSeconds;
    }
}

// Play keeps going: a manager who catches the player opens a message, which is dismissed
// again at once so that the level never stands still.
void logic_warehouse_play(benchmark::State& state) {
    MazeScreen& maze = warehouse_play_setup();
    const auto start = Clock::now();
    for (auto _ : state) {
        benchmark::DoNotOptimize(logic_update(maze, game->input, *game->audio));
        if (maze.dialog.showing()) {
            maze.dialog.message.clear();
        }
    }
    const std::chrono::duration<double> elapsed = Clock::now() - start;
    if (state.iterations() > 0) {
        const double per_update = elapsed.count() / static_cast<double>(state.iterations());
        state.counters["frame_%"] = 100 * per_update / kFrameSeconds;
    }
}

struct Scene {
    const char* name;
    void (*setup)();
};

constexpr Scene kScenes[] = {
    {"title", title},
    {"warehouse", warehouse},
    {"warehouse_middle", warehouse_middle},
    {"warehouse_paused", warehouse_paused},
    {"puzzle", puzzle},
    {"boss", boss},
    {"story", story},
};

}  // namespace

int main(int argc, char** argv) {
    SDL_setenv("SDL_VIDEODRIVER", "offscreen", 0);
    SDL_setenv("SDL_RENDER_DRIVER", "software", 0);
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 0);

    Game::Config config = kConfig;
    config.vsync = false;
    game = std::make_unique<Game>(config);
    game->start(new TitleScreen(), next_frame_time());
    if (!game->graphics->load_image("title.png")) {
        std::fprintf(stderr, "Run from the build folder: content/ was not found.\n");
        return 1;
    }

    // A fixed iteration count, for instruction counts under callgrind.
    const char* fixed = std::getenv("TARVICK_BENCH_ITERATIONS");
    const benchmark::IterationCount iterations = fixed ? std::atoll(fixed) : 0;
    std::vector<benchmark::internal::Benchmark*> all;
    for (const Scene& scene : kScenes) {
        all.push_back(benchmark::RegisterBenchmark((std::string("frame/") + scene.name).c_str(),
                                                   frame, scene.setup)
                          ->UseManualTime()
                          ->Unit(benchmark::kMillisecond));
    }
    for (const Scene& scene : kScenes) {
        all.push_back(benchmark::RegisterBenchmark((std::string("logic/") + scene.name).c_str(),
                                                   logic, scene.setup)
                          ->Unit(benchmark::kMicrosecond));
    }
    all.push_back(benchmark::RegisterBenchmark("logic/warehouse_play", logic_warehouse_play)
                      ->Unit(benchmark::kMicrosecond));
    if (iterations > 0) {
        for (auto* b : all) {
            b->Iterations(iterations);
        }
    }
    for (const bool every_tile : {false, true}) {
        benchmark::RegisterBenchmark(every_tile ? "walk/warehouse_every_tile" : "walk/warehouse",
                                     walk, every_tile)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(600);
    }

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    game.reset();
    return 0;
}
