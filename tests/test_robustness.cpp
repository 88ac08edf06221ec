// Nothing breaks the game: broken content, no sound device, no renderer, odd frame times,
// random input, long play.
#include <SDL_mixer.h>
#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "autoplay/autoplay.h"
#include "engine/audio.h"
#include "engine/game.h"
#include "engine/graphics.h"
#include "game/boss_screen.h"
#include "game/maze_screen.h"
#include "game/puzzle_screen.h"
#include "game/title_screen.h"
#include "game/win_screen.h"
#include "tests/support.h"

using autoplay::Autoplayer;
using autoplay::Options;
using autoplay::RunReport;
using testing_support::CaptureStderr;
using testing_support::EnvOverride;
using testing_support::TempContent;

namespace {

// Every image and sample the game reads.
const std::vector<std::string> kImages = {"title.png",
                                          "text.png",
                                          "box.png",
                                          "maze_tiles.png",
                                          "maze_chars.png",
                                          "puzzle-background.png",
                                          "puzzle-lights.png",
                                          "puzzle-digits.png",
                                          "puzzle-strikes.png",
                                          "bars.png",
                                          "coins.png",
                                          "bottle.png",
                                          "unionman.png",
                                          "ruduz-face.png",
                                          "ruduz-shine.png",
                                          "ruduz-eyes.png",
                                          "ruduz-eyebrows.png",
                                          "ruduz-mouth.png",
                                          "rocket.png",
                                          "fire.png"};
const std::vector<std::string> kSamples = {
    "join.wav",   "alert.wav",  "simon1.wav",     "simon2.wav",       "simon3.wav",
    "simon4.wav", "buzzer.wav", "simon-loss.wav", "simon-winner.wav", "oof.wav",
    "nose.wav",   "coin.wav",   "laugh.wav",      "lasers.wav",       "rocket.wav"};

std::string content_dir() {
    const char* dir = std::getenv("TARVICK_BINARY_DIR");
    return std::string(dir ? dir : ".") + "/content";
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

// How many lines of text start with prefix.
int count_lines(const std::string& text, const std::string& prefix) {
    int count = 0;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.compare(0, prefix.size(), prefix) == 0) {
            ++count;
        }
    }
    return count;
}

// A short run: straight to the elevator, three wrong answers at the door, no dodging.
Options losing_options() {
    Options options;
    options.max_recruits = 0;
    options.puzzle_mistakes = 3;
    options.dodge = false;
    return options;
}

// A run that passes every screen and plays most samples: three recruits, a lost sequence at
// the door, twenty seconds of attacks before the bottles fly, the closing story.
Options full_tour_options() {
    Options options;
    options.max_recruits = 3;
    options.puzzle_mistakes = 3;
    options.first_throw_ms = 20000;
    return options;
}

// Checks, after every frame, that a play screen's clock advanced by exactly the time the frame
// played: its length, or the longest frame for a longer one (plus one hour for each capture in
// the warehouse).
struct ClockAccount {
    std::size_t handovers = 0;
    bool has_state = false;
    GameState state;
    int frames_checked = 0;

    void check(const Autoplayer& p) {
        GameState now;
        const Screen* s = p.game.screen.get();
        bool has = true;
        if (auto* m = dynamic_cast<const MazeScreen*>(s)) {
            now = m->state;
        } else if (auto* z = dynamic_cast<const PuzzleScreen*>(s)) {
            now = z->state;
        } else if (auto* b = dynamic_cast<const BossScreen*>(s)) {
            now = b->state;
        } else {
            has = false;
        }
        if (has && has_state && p.report.handovers.size() == handovers) {
            const std::int32_t delta = now.clock - state.clock;
            const auto elapsed =
                static_cast<std::int32_t>(std::min(p.last_elapsed, Game::kLongestFrame));
            const bool caught = dynamic_cast<const MazeScreen*>(s) && delta == elapsed + 60000;
            EXPECT_TRUE(delta == elapsed || caught)
                << autoplay::screen_name(s) << " frame " << p.frames << ": clock moved by " << delta
                << " in a frame of " << elapsed << " ms";
            ++frames_checked;
        }
        has_state = has;
        state = now;
        handovers = p.report.handovers.size();
    }
};

}  // namespace

// Broken content, one kind at a time: every image and sample of the game missing, empty,
// cut in half or replaced by garbage. A whole run still plays from the title through the
// closing story, and each file that fails to load is reported exactly once.

enum class Damage { Missing, Empty, Truncated, Garbage };

class BrokenContentTest : public ::testing::TestWithParam<Damage> {};

TEST_P(BrokenContentTest, WholeRunCompletesAndEachBrokenFileIsReportedOnce) {
    const std::string source = content_dir();
    TempContent temp;
    std::mt19937 rng(99);
    for (const std::vector<std::string>* list : {&kImages, &kSamples}) {
        for (const std::string& name : *list) {
            const std::string bytes = read_file(source + "/" + name);
            ASSERT_FALSE(bytes.empty()) << name << " is missing from " << source;
            switch (GetParam()) {
                case Damage::Missing:
                    break;
                case Damage::Empty:
                    testing_support::write_bytes(temp.path(name), "");
                    break;
                case Damage::Truncated:
                    testing_support::write_bytes(temp.path(name),
                                                 bytes.substr(0, bytes.size() / 2));
                    break;
                case Damage::Garbage: {
                    std::string garbage(bytes.size(), '\0');
                    for (char& c : garbage) {
                        c = static_cast<char>(rng() & 0xFF);
                    }
                    testing_support::write_bytes(temp.path(name), garbage);
                    break;
                }
            }
        }
    }

    Options options = full_tour_options();
    options.draw_every = 4;  // every screen is drawn, which loads its images
    RunReport run;
    std::map<std::string, bool> images;   // file -> loaded
    std::map<std::string, bool> samples;  // file -> loaded
    CaptureStderr capture;
    {
        Autoplayer player(options);
        player.start();
        run = player.play(3, 0x2468ACE0u);
        for (const auto& entry : player.game.graphics->textures) {
            images[entry.first.substr(8)] = entry.second != nullptr;
        }
        for (const auto& entry : player.game.audio->samples) {
            samples[entry.first.substr(8)] = entry.second != nullptr;
        }
    }
    const std::string errors = capture.text();
    SCOPED_TRACE(errors);

    ASSERT_TRUE(run.finished) << run.summary();
    EXPECT_TRUE(run.won) << run.summary();
    EXPECT_EQ(run.sequence(), "warehouse -> puzzle -> negotiation -> story -> title");
    EXPECT_EQ(images.size(), kImages.size()) << "every image is drawn in a whole run";
    EXPECT_GE(samples.size(), 10u);

    int reported = 0;
    for (const std::string& name : kImages) {
        SCOPED_TRACE(name);
        ASSERT_EQ(images.count(name), 1u);
        // Images cut in half fail in the PNG decoder like the others.
        EXPECT_FALSE(images[name]);
        EXPECT_EQ(count_lines(errors, "Unable to load " + name + ": "), 1);
        ++reported;
    }
    for (const auto& sample : samples) {
        SCOPED_TRACE(sample.first);
        const int lines =
            count_lines(errors, "Couldn't load sample content/" + sample.first + ": ");
        // A WAV cut in its data still loads the part that is there; the rest fail.
        if (GetParam() == Damage::Truncated) {
            EXPECT_EQ(lines, sample.second ? 0 : 1);
        } else {
            EXPECT_FALSE(sample.second);
            EXPECT_EQ(lines, 1);
        }
        reported += lines;
    }
    // Nothing else is written, except the PNG decoder's own line for a cut file.
    const int other = count_lines(errors, "") - count_lines(errors, "Unable to load ") -
                      count_lines(errors, "Couldn't load sample ") - count_lines(errors, "libpng");
    EXPECT_EQ(other, 0);
    EXPECT_EQ(count_lines(errors, "Unable to load ") + count_lines(errors, "Couldn't load sample "),
              reported);
}

std::string damage_name(const ::testing::TestParamInfo<Damage>& info) {
    static const char* const kNames[] = {"Missing", "Empty", "Truncated", "Garbage"};
    return kNames[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(EveryKind, BrokenContentTest,
                         ::testing::Values(Damage::Missing, Damage::Empty, Damage::Truncated,
                                           Damage::Garbage),
                         damage_name);

// No sound device: the audio subsystem cannot start and the mixer does not open. The game
// plays a whole run all the same, silently, reporting each sample once.
TEST(Robustness, NoSoundDeviceTheGamePlaysSilently) {
    EnvOverride audio("SDL_AUDIODRIVER", "no-such-driver");
    Options options = losing_options();
    options.draw_every = 2;
    RunReport run;
    std::map<std::string, bool> samples;
    CaptureStderr capture;
    {
        Autoplayer player(options);
        player.start();
        EXPECT_EQ(Mix_QuerySpec(nullptr, nullptr, nullptr), 0) << "the mixer opened";
        run = player.play(11, 0x13579BDFu);
        for (const auto& entry : player.game.audio->samples) {
            samples[entry.first.substr(8)] = entry.second != nullptr;
        }
    }
    const std::string errors = capture.text();
    ASSERT_TRUE(run.finished) << run.summary();
    EXPECT_EQ(run.sequence(), "warehouse -> puzzle -> negotiation -> title");
    EXPECT_GE(samples.size(), 6u);
    for (const auto& sample : samples) {
        SCOPED_TRACE(sample.first);
        EXPECT_FALSE(sample.second);
        EXPECT_EQ(count_lines(errors, "Couldn't load sample content/" + sample.first + ": "), 1);
    }
    EXPECT_EQ(count_lines(errors, "Unable to load "), 0) << errors;
}

// A renderer that cannot be created (the dummy video driver has no OpenGL for the window):
// every frame still steps, images are decoded but make no texture and draw nothing.
TEST(Robustness, NoRendererTheGameStepsAndDrawsNothing) {
#ifdef _WIN32
    GTEST_SKIP() << "SDL for Windows gives the dummy driver's window a software renderer: no "
                    "failing renderer can be arranged this way";
#endif
    EnvOverride video("SDL_VIDEODRIVER", "dummy");
    EnvOverride render("SDL_RENDER_DRIVER", nullptr);
    Options options = losing_options();
    Autoplayer player(options);
    player.start();
    ASSERT_EQ(player.game.graphics->sdl_renderer(), nullptr);
    const RunReport run = player.play(11, 0x13579BDFu);
    ASSERT_TRUE(run.finished) << run.summary();
    EXPECT_EQ(run.sequence(), "warehouse -> puzzle -> negotiation -> title");
    EXPECT_GE(player.game.graphics->textures.size(), 15u);
    for (const auto& entry : player.game.graphics->textures) {
        EXPECT_EQ(entry.second, nullptr) << entry.first;
    }
}

// Frame times: many frames of 0 ms on every screen. The clock stands still in them, nothing
// divides by the frame time, and the run goes on when time flows again.
TEST(FrameTimes, ManyZeroMillisecondFrames) {
    Options options = losing_options();
    Autoplayer player(options);
    player.start();
    int zero_frames = 0;
    player.frame_time = [&](const Autoplayer& p) -> std::uint32_t {
        const bool zero = p.screen_frames >= 20 && p.screen_frames < 520;
        zero_frames += zero ? 1 : 0;
        return zero ? 0 : 16;
    };
    ClockAccount account;
    player.after_frame = [&](Autoplayer& p) { account.check(p); };
    const RunReport run = player.play(11, 0x13579BDFu);
    ASSERT_TRUE(run.finished) << run.summary();
    EXPECT_EQ(run.sequence(), "warehouse -> puzzle -> negotiation -> title");
    EXPECT_GE(zero_frames, 3 * 500);  // the title is left in its first frame
    EXPECT_GT(account.frames_checked, 5000);
}

// A single frame of 10 seconds on every screen, as its first frame and again later: it plays
// as the longest frame, and the run goes on.
TEST(FrameTimes, TenSecondFrameOnEveryScreen) {
    Options options = losing_options();
    Autoplayer player(options);
    player.start();
    std::set<std::string> screens;
    player.frame_time = [&](const Autoplayer& p) -> std::uint32_t {
        if (p.screen_frames == 1 || p.screen_frames == 400) {
            screens.insert(autoplay::screen_name(p.game.screen.get()));
            return 10000;
        }
        return 16;
    };
    ClockAccount account;
    player.after_frame = [&](Autoplayer& p) { account.check(p); };
    const RunReport run = player.play(11, 0x13579BDFu);
    ASSERT_TRUE(run.finished) << run.summary();
    EXPECT_EQ(screens, (std::set<std::string>{"title", "warehouse", "puzzle", "negotiation"}));
    EXPECT_GT(account.frames_checked, 5000);
}

// The millisecond tick counter wraps through 2^32 between two frames on every screen; the
// frame across the wrap still lasts 16 ms.
TEST(FrameTimes, TickCounterWrapsBetweenTwoFrames) {
    Options options = losing_options();
    Autoplayer player(options);
    player.start();
    std::set<std::string> wrapped;
    ClockAccount account;
    player.after_frame = [&](Autoplayer& p) {
        account.check(p);
        if (p.game.last_ticks < 16 && p.frames > 1) {
            wrapped.insert(autoplay::screen_name(p.game.screen.get()));
            EXPECT_EQ(p.last_elapsed, 16u);
        }
        if (p.screen_frames == 200) {
            p.shift_clock(0xFFFFFFF8u);  // the next frame ends at 8
        }
    };
    player.shift_clock(0xFFFFFFF8u);  // also on the title screen
    const RunReport run = player.play(11, 0x13579BDFu);
    ASSERT_TRUE(run.finished) << run.summary();
    EXPECT_EQ(run.sequence(), "warehouse -> puzzle -> negotiation -> title");
    EXPECT_EQ(wrapped, (std::set<std::string>{"warehouse", "puzzle", "negotiation"}));
    EXPECT_GT(account.frames_checked, 5000);
}

// Random key events (any key, down or up, some marked as repeats) on every screen. The frame
// count is TARVICK_MONKEY_FRAMES (20000 by default), shared out among the five screens; every
// DRAW-th frame is drawn (TARVICK_MONKEY_DRAW, 1 by default).
TEST(Monkey, RandomInputOnEveryScreen) {
    const char* frames_text = std::getenv("TARVICK_MONKEY_FRAMES");
    const char* draw_text = std::getenv("TARVICK_MONKEY_DRAW");
    const long long total = frames_text ? std::atoll(frames_text) : 20000;
    Options options;
    options.monkey = true;
    options.monkey_seed = 2024;
    options.draw_every = draw_text ? std::atoi(draw_text) : 1;
    Autoplayer player(options);
    // The pause menu's changes of keys and sound are written as they happen, into a folder of
    // the test's own (the content stays the build's).
    char folder[] = "/tmp/tarvick-monkey-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string place = std::string(folder) + "/settings.txt";
    player.game.keep_settings(place, "header");
    player.start();
    GameState state;
    state.seed = 4321;
    state.workers = 3;
    std::set<std::string> visited;
    const long long per_screen = total / 5;
    for (int kind = 0; kind < 5; ++kind) {
        // Every run started on a title screen, and the warehouse, take this seed.
        const std::uint32_t seed = static_cast<std::uint32_t>(kind) * 7919u + 1;
        player.run_seed = seed;
        player.level_seed = seed;
        Screen* first = nullptr;
        switch (kind) {
            case 0:
                first = new TitleScreen(seed, seed);
                break;
            case 1:
                first = new MazeScreen(state, seed);
                break;
            case 2:
                first = new PuzzleScreen(state);
                break;
            case 3:
                first = new BossScreen(state);
                break;
            default:
                first = new WinScreen(state);
                break;
        }
        player.game.set_screen(first);
        for (long long i = 0; i < per_screen; ++i) {
            visited.insert(autoplay::screen_name(player.game.screen.get()));
            ASSERT_TRUE(player.frame());
            ASSERT_NE(player.game.screen, nullptr);
        }
    }
    EXPECT_EQ(visited.count("title") + visited.count("warehouse") + visited.count("puzzle") +
                  visited.count("negotiation") + visited.count("story"),
              5u);
    std::remove(place.c_str());
    rmdir(folder);
}

namespace {

long long resident_bytes() {
#ifdef _WIN32
    return 0;
#else
    std::ifstream statm("/proc/self/statm");
    long long size = 0;
    long long resident = 0;
    statm >> size >> resident;
    return resident * sysconf(_SC_PAGESIZE);
#endif
}

// Plays the screen for an hour of 16 ms frames and returns the resident memory after the first
// minute and after the hour.
std::pair<long long, long long> resident_over_an_hour(Autoplayer& player) {
    constexpr int kMinute = 60000 / 16;
    constexpr int kHour = 60 * kMinute;
    const std::string screen = autoplay::screen_name(player.game.screen.get());
    long long after_minute = 0;
    for (int i = 1; i <= kHour; ++i) {
        player.frame();
        if (i == kMinute) {
            after_minute = resident_bytes();
        }
    }
    EXPECT_EQ(autoplay::screen_name(player.game.screen.get()), screen);
    return {after_minute, resident_bytes()};
}

}  // namespace

// An hour in the warehouse (the player roams for ever) and an hour of negotiation (the boss
// attacks all the time; the gauge is held at 0 and the workers do not run out): resident
// memory after the hour is within 1 MB of what it was after the first minute. A frame in 60 is
// drawn. The sanitizer build keeps freed memory in quarantine, so it does not measure this.
TEST(Memory, ResidentMemoryStaysFlatOverAnHourOfPlay) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "resident memory is not meaningful under AddressSanitizer";
#elif defined(_WIN32)
    GTEST_SKIP() << "resident memory is read from Linux's /proc/self/statm";
#endif
    constexpr long long kMegabyte = 1 << 20;
    Options options;
    options.leave_warehouse = false;
    options.draw_every = 60;
    Autoplayer player(options);
    GameState state;
    state.seed = 777;
    player.start(new MazeScreen(state, 778));
    const auto warehouse = resident_over_an_hour(player);
    std::printf("warehouse: %lld KiB after a minute, %lld KiB after an hour\n",
                warehouse.first / 1024, warehouse.second / 1024);
    EXPECT_LE(warehouse.second - warehouse.first, kMegabyte);

    state.workers = 1000000;
    player.options.throw_bottles = false;
    player.game.set_screen(new BossScreen(state));
    std::size_t most_coins = 0;
    player.after_frame = [&](Autoplayer& p) {
        if (auto* boss = dynamic_cast<BossScreen*>(p.game.screen.get())) {
            boss->progress = 0;
            most_coins = std::max(most_coins, boss->bullets.size());
        }
    };
    const auto negotiation = resident_over_an_hour(player);
    std::printf("negotiation: %lld KiB after a minute, %lld KiB after an hour, at most %zu coins\n",
                negotiation.first / 1024, negotiation.second / 1024, most_coins);
    EXPECT_LE(negotiation.second - negotiation.first, kMegabyte);
    EXPECT_GT(most_coins, 100u);
}
