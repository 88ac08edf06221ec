#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "game/config.h"

class Screen;

namespace autoplay {

// The screen a hand-over installed and the state it received.
struct Handover {
    std::string screen;
    GameState state;  // default for the title screen, which takes none
    std::uint64_t frame = 0;
    // The state the finished screen held at the start of its last frame.
    GameState previous;
    // Workers in the union on the warehouse level at the start of its last frame.
    int union_before = 0;
};

// A change of the worker count in the middle of a screen, or at a hand-over, with its cause
// as far as the driver can tell: "elevator", "third strike", "hit" or "unexplained".
struct WorkerChange {
    std::string screen;
    std::uint64_t frame = 0;
    int from = 0;
    int to = 0;
    std::string cause;
};

struct RunReport {
    std::uint32_t run_seed = 0;
    std::uint32_t level_seed = 0;
    bool finished = false;  // back on the title screen
    bool won = false;
    std::int32_t clock = 0;  // at the end of the negotiation
    int recruited = 0;       // joined at the elevator
    int lost = 0;            // taken by the puzzle and the negotiation
    int caught = 0;
    int strikes = 0;
    int hits = 0;
    int bottle_hits = 0;
    std::uint64_t frames = 0;
    std::vector<Handover> handovers;
    std::vector<WorkerChange> worker_changes;

    // "warehouse -> puzzle -> ..." from the hand-overs.
    std::string sequence() const;
    // One line: seed, outcome, clock, recruited, lost, frames.
    std::string summary() const;
};

// "title", "warehouse", "puzzle", "negotiation", "story"; "none" for no screen.
std::string screen_name(const Screen* screen);

// Writes a run's report from what the screens hold before and after each frame: hand-overs,
// worker changes with their causes, catches, strikes, hits and the clock.
class RunRecorder {
public:
    // Remembers what the screen holds at the start of a frame.
    void before(const Screen* screen);
    // Compares with the screen after the frame (a successor when it changed), which lasted
    // `elapsed` ms and was the `frame`th. True when the frame handed over to another screen.
    bool after(const Screen* before_screen, const Screen* screen, std::uint64_t frame,
               std::uint32_t elapsed);

    RunReport report;

private:
    std::string before_name;
    GameState before_state;
    bool before_has_state = false;
    int before_union = 0;
    std::size_t before_strikes = 0;
    int before_hurt = 0;
    double before_progress = 0;
};

}  // namespace autoplay
