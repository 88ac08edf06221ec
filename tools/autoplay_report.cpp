// Plays whole runs with the autoplayer of the tests and prints each outcome and the win rate.
//   autoplay_report [--runs N] [--first SEED] [--no-draw] [--no-throw] [--no-dodge]
//                   [--recruits N] [--mistakes N] [--first-throw MS] [--quiet] [--trace FRAMES]
//   autoplay_report --help
// Run seed i is SEED + i; its warehouse seed is derived from it. --no-draw runs the same frame
// steps without drawing them; --no-throw and --no-dodge switch the negotiation's throwing and
// dodging off; --recruits leaves the warehouse once that many have joined; --mistakes gives that
// many wrong answers at the door; --first-throw holds the bottles back for that long. Without a
// display set, it runs headless (offscreen video, software renderer, dummy audio). content/ is
// looked for in the working folder, then beside the build folder that holds this program.
#include <SDL.h>
#include <unistd.h>

#include <sys/stat.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "autoplay/autoplay.h"
#include "game/boss_screen.h"
#include "game/maze_screen.h"
#include "game/puzzle_screen.h"

namespace {

bool has_content(const std::string& folder) {
    struct stat info {};
    return stat((folder + "/content").c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The warehouse seed that belongs to a run seed (a fixed mix, so runs can be replayed).
std::uint32_t level_seed_for(std::uint32_t run_seed) {
    std::uint32_t v = run_seed * 2654435761u + 0x9E3779B9u;
    v ^= v >> 16;
    v *= 0x85EBCA6Bu;
    v ^= v >> 13;
    return v;
}

void usage(std::FILE* out, const char* program) {
    std::fprintf(out,
                 "usage: %s [--runs N] [--first SEED] [--no-draw] [--no-throw] [--no-dodge]\n"
                 "       [--recruits N] [--mistakes N] [--first-throw MS] [--quiet] "
                 "[--trace FRAMES]\n",
                 program);
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 200;
    std::uint32_t first = 1;
    bool draw = true;
    bool quiet = false;
    int trace = 0;
    autoplay::Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--runs" && i + 1 < argc) {
            runs = std::atoi(argv[++i]);
        } else if (arg == "--first" && i + 1 < argc) {
            first = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        } else if (arg == "--no-draw") {
            draw = false;
        } else if (arg == "--trace" && i + 1 < argc) {
            trace = std::atoi(argv[++i]);
        } else if (arg == "--no-throw") {
            options.throw_bottles = false;
        } else if (arg == "--no-dodge") {
            options.dodge = false;
        } else if (arg == "--recruits" && i + 1 < argc) {
            options.max_recruits = std::atoi(argv[++i]);
        } else if (arg == "--mistakes" && i + 1 < argc) {
            options.puzzle_mistakes = std::atoi(argv[++i]);
        } else if (arg == "--first-throw" && i + 1 < argc) {
            options.first_throw_ms = std::atoi(argv[++i]);
        } else if (arg == "--quiet") {
            quiet = true;
        } else if (arg == "--help" || arg == "-h") {
            usage(stdout, argv[0]);
            return 0;
        } else {
            std::fprintf(stderr, "%s: unknown option or missing value: %s\n", argv[0], arg.c_str());
            usage(stderr, argv[0]);
            return 2;
        }
    }
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_RENDER_DRIVER", "software", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (!has_content(".")) {
        char* base = SDL_GetBasePath();
        if (base) {
            const std::string parent = std::string(base) + "..";
            SDL_free(base);
            if (has_content(parent) && chdir(parent.c_str()) != 0) {
                std::perror("chdir");
            }
        }
    }

    options.draw_every = draw ? 1 : 0;
    autoplay::Autoplayer player(options);
    player.start();
    if (trace > 0) {
        // Every FRAMES frames: the screen and what the driver is working on.
        player.after_frame = [trace](const autoplay::Autoplayer& p) {
            if (p.frames % static_cast<unsigned>(trace) != 0) {
                return;
            }
            const Screen* s = p.game.screen.get();
            std::printf("  frame %llu %s", static_cast<unsigned long long>(p.frames),
                        autoplay::screen_name(s).c_str());
            if (auto* m = dynamic_cast<const MazeScreen*>(s)) {
                std::printf(" at (%.1f, %.1f) joined %d, %s", m->player.x, m->player.y,
                            m->union_workers(), p.warehouse.activity.c_str());
            } else if (auto* z = dynamic_cast<const PuzzleScreen*>(s)) {
                std::printf(" mode %d length %zu strikes %zu", static_cast<int>(z->mode), z->length,
                            z->strikes);
            } else if (auto* b = dynamic_cast<const BossScreen*>(s)) {
                std::printf(" at (%.0f, %.0f) workers %d progress %.0f coins %zu", b->player.x,
                            b->player.y, b->state.workers, b->progress, b->bullets.size());
            }
            std::printf("\n");
        };
    }

    int won = 0;
    int finished = 0;
    long long recruited = 0;
    long long lost = 0;
    std::uint64_t frames = 0;
    const auto started = std::chrono::steady_clock::now();
    const std::clock_t cpu_started = std::clock();
    for (int i = 0; i < runs; ++i) {
        const std::uint32_t seed = first + static_cast<std::uint32_t>(i);
        const autoplay::RunReport report = player.play(seed, level_seed_for(seed));
        frames += report.frames;
        recruited += report.recruited;
        lost += report.lost;
        finished += report.finished ? 1 : 0;
        won += report.won ? 1 : 0;
        if (!quiet) {
            std::printf("%s\n", report.summary().c_str());
            std::fflush(stdout);
        }
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const double cpu_seconds =
        static_cast<double>(std::clock() - cpu_started) / static_cast<double>(CLOCKS_PER_SEC);
    const double game_seconds = static_cast<double>(frames) * options.frame_ms / 1000.0;
    std::printf(
        "runs %d (seeds %u to %u), drawing %s: won %d, lost %d, unfinished %d; "
        "win rate %.1f%%\n",
        runs, first, first + static_cast<std::uint32_t>(runs) - 1, draw ? "on" : "off", won,
        finished - won, runs - finished, runs > 0 ? 100.0 * won / runs : 0.0);
    std::printf("mean recruited %.2f, mean lost %.2f; %llu frames (%.0f s of game time)\n",
                runs > 0 ? static_cast<double>(recruited) / runs : 0.0,
                runs > 0 ? static_cast<double>(lost) / runs : 0.0,
                static_cast<unsigned long long>(frames), game_seconds);
    // Wall time depends on what else the machine runs; processor time (all threads, the
    // mixer's included) much less.
    std::printf(
        "wall %.1f s: %.0f frames per second, %.1f times real time; processor %.1f s: "
        "%.0f frames per second, %.1f times real time\n",
        seconds, static_cast<double>(frames) / seconds, game_seconds / seconds, cpu_seconds,
        static_cast<double>(frames) / cpu_seconds, game_seconds / cpu_seconds);
    return 0;
}
