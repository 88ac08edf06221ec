#pragma once

#include <cstdint>
#include <functional>
#include <random>
#include <string>

#include "autoplay/door.h"
#include "autoplay/frame_driver.h"
#include "autoplay/negotiation.h"
#include "autoplay/options.h"
#include "autoplay/recorder.h"
#include "autoplay/warehouse.h"

class Screen;

// A test driver that plays whole runs of the game without a person: the frame driver (a real
// Game, its own clock, pushed key events), one bot for each screen that needs play, and a
// recorder that writes the run's report.
namespace autoplay {

class Autoplayer final : public FrameDriver {
public:
    explicit Autoplayer(const Options& options = Options{});
    ~Autoplayer();

    // Installs the first screen (a title screen when null) and opens window and mixer.
    void start(Screen* first = nullptr);
    // Plays one run from a title screen whose run and warehouse take these seeds back to the
    // title screen.
    RunReport play(std::uint32_t run_seed, std::uint32_t level_seed);
    // One frame: decides, pushes the key events, lets the frame last frame_ms (or
    // elapsed_override when it is set) and runs it. False when the game loop ended.
    bool frame();

    // When set, the next frame lasts this long instead of frame_ms; cleared after use.
    bool has_override = false;
    std::uint32_t elapsed_override = 0;
    // Asked before every frame for its length when set (the override above goes first).
    std::function<std::uint32_t(const Autoplayer&)> frame_time;
    // Length of the last frame played, and frames played on the current screen.
    std::uint32_t last_elapsed = 0;
    std::uint64_t screen_frames = 0;
    // The seeds of every title screen the driver puts up (the game's own title screens are
    // replaced by such a one when a run ends there).
    std::uint32_t run_seed = 0;
    std::uint32_t level_seed = 0;

    Options options;
    // Called after every frame (also outside play()).
    std::function<void(Autoplayer&)> after_frame;

    WarehouseBot warehouse{options};
    DoorBot door{options};
    NegotiationBot negotiation{options};
    RunRecorder recorder;
    // The report of the run under way.
    RunReport& report = recorder.report;

private:
    void decide();
    void play_title_or_dialog();
    void play_monkey();
    void put_up_title();

    // Hand-overs seen so far; a screen's memory is cleared when this changes.
    std::uint64_t handover_count = 0;
    std::uint64_t screen_serial = static_cast<std::uint64_t>(-1);
    std::mt19937 rng;
    std::mt19937 monkey_rng;
};

}  // namespace autoplay
