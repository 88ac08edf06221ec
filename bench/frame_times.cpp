// The longest single frame of whole runs played with drawing, beside the ordinary frames.
//   cd <build> && bench/bench_frame_times [runs] [first seed]      (default 1 run, seed 1)
// Every frame of the tests' autoplayer (its decision, the key events and Game::step with clear,
// draw and present) is timed by the main thread's processor time, which the mixer's thread and
// the rest of a busy machine hardly change, and by wall time. Mesa's llvmpipe is asked to draw
// on the calling thread (LP_NUM_THREADS=0) so that the present is counted in its frame.
// Prints, per screen, the frame count, the median, the 99th percentile and the longest frame,
// and which frame was the longest of all.
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "autoplay/autoplay.h"

namespace {

double thread_ms() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double wall_ms() {
    return std::chrono::duration<double, std::milli>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

struct Frame {
    double cpu = 0;
    double wall = 0;
    std::uint64_t number = 0;
    std::uint32_t seed = 0;
};

double percentile(std::vector<double> values, double p) {
    if (values.empty()) {
        return 0;
    }
    const auto k = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(k), values.end());
    return values[k];
}

// The warehouse seed of a run seed, as the autoplay report derives it.
std::uint32_t level_seed_for(std::uint32_t run_seed) {
    std::uint32_t v = run_seed * 2654435761u + 0x9E3779B9u;
    v ^= v >> 16;
    v *= 0x85EBCA6Bu;
    v ^= v >> 13;
    return v;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 1;
    const auto first =
        static_cast<std::uint32_t>(argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 1);
    if (argc > 3 || runs < 1) {
        std::fprintf(stderr, "usage: %s [runs] [first seed]\n", argv[0]);
        return 2;
    }
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_RENDER_DRIVER", "software", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("LP_NUM_THREADS", "0", 0);

    autoplay::Options options;
    options.draw_every = 1;
    autoplay::Autoplayer player(options);
    player.start();

    // Frames by the screen they were played on, in order of first appearance.
    std::vector<std::string> order;
    std::map<std::string, std::vector<Frame>> frames;
    double cpu_mark = 0;
    double wall_mark = 0;
    std::uint32_t seed = first;
    player.after_frame = [&](autoplay::Autoplayer& p) {
        const double cpu = thread_ms();
        const double wall = wall_ms();
        const std::string screen = autoplay::screen_name(p.game.screen.get());
        if (!frames.count(screen)) {
            order.push_back(screen);
        }
        frames[screen].push_back({cpu - cpu_mark, wall - wall_mark, p.frames, seed});
        cpu_mark = thread_ms();
        wall_mark = wall_ms();
    };
    for (int i = 0; i < runs; ++i, ++seed) {
        cpu_mark = thread_ms();
        wall_mark = wall_ms();
        const autoplay::RunReport report = player.play(seed, level_seed_for(seed));
        std::printf("%s\n", report.summary().c_str());
    }

    // A frame counts for the screen that is installed at its end: the frame that enters a
    // screen (and loads its pictures) counts for the new screen.
    std::printf(
        "\n| screen at the frame's end | frames | median ms | 99th percentile ms | longest ms "
        "(wall ms) | longest: run seed, frame |\n|---|---:|---:|---:|---:|---|\n");
    Frame longest;
    std::string longest_screen;
    for (const std::string& screen : order) {
        const std::vector<Frame>& list = frames[screen];
        std::vector<double> cpu;
        for (const Frame& f : list) {
            cpu.push_back(f.cpu);
        }
        const Frame& worst = *std::max_element(
            list.begin(), list.end(), [](const Frame& a, const Frame& b) { return a.cpu < b.cpu; });
        std::printf("| %s | %zu | %.2f | %.2f | %.2f (%.2f) | %u, %llu |\n", screen.c_str(),
                    list.size(), percentile(cpu, 0.5), percentile(cpu, 0.99), worst.cpu, worst.wall,
                    worst.seed, static_cast<unsigned long long>(worst.number));
        if (worst.cpu > longest.cpu) {
            longest = worst;
            longest_screen = screen;
        }
    }
    std::printf(
        "\nlongest frame: %.2f ms of processor time (%.2f ms wall), frame %llu of run seed "
        "%u, ending on the %s screen\n",
        longest.cpu, longest.wall, static_cast<unsigned long long>(longest.number), longest.seed,
        longest_screen.c_str());
    return 0;
}
