#pragma once

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/game.h"
#include "engine/util.h"
#include "game/config.h"

class BossScreen;
class MazeScreen;
class PuzzleScreen;
class Screen;

// A test driver that plays whole runs of the game without a person: a real Game from the
// game's configuration, a fake millisecond clock advanced by the frame time, and keyboard
// input as pushed SDL key events that Game::step hands to the real screens.
namespace autoplay {

// Hands out scripted 32-bit values, little-endian, in call order; after the last value it
// starts again from the first, so a run never falls back to the operating system's source.
class ScriptedSource final : public Util::RandomSource {
public:
    explicit ScriptedSource(std::vector<std::uint32_t> values);
    bool acquire() override { return true; }
    bool generate(void* buffer, std::size_t length) override;
    bool release() override { return true; }

    std::vector<std::uint32_t> values;
    std::size_t next = 0;
};

// Installs a source for its lifetime and restores the operating system's source after.
class SourceGuard {
public:
    explicit SourceGuard(Util::RandomSource* source) { Util::set_random_source(source); }
    ~SourceGuard() { Util::set_random_source(nullptr); }
    SourceGuard(const SourceGuard&) = delete;
    SourceGuard& operator=(const SourceGuard&) = delete;
};

struct Options {
    // 1: every frame through Game::step, drawn. 0: frames without drawing (the same steps as
    // Game::step minus clear, draw and present). N > 1: without drawing, but every Nth frame
    // is drawn and presented.
    int draw_every = 1;
    unsigned frame_ms = 16;
    // Negotiation: move away from coins (false: stand still and only throw).
    bool dodge = true;
    bool throw_bottles = true;
    // Warehouse: leave for the elevator once this many have joined, or after this much play.
    int max_recruits = 10;
    int warehouse_play_ms = 240000;
    // False: never take the elevator; roam the warehouse for ever (soak tests).
    bool leave_warehouse = true;
    // Negotiation: no bottle before this much fight time, so that the boss attacks.
    int first_throw_ms = 0;
    // Door puzzle: this many answers are given wrong on purpose, one in each playback.
    int puzzle_mistakes = 0;
    // Gives up a run after this many frames (a fault, never reached by a healthy game).
    std::uint64_t max_frames = 1000000;
    // Instead of playing, push random key events (of random keys, down or up, some marked as
    // repeats) drawn from an engine seeded with this, in every frame.
    bool monkey = false;
    std::uint32_t monkey_seed = 1;
};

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

std::string screen_name(const Screen* screen);

class Autoplayer {
public:
    explicit Autoplayer(const Options& options = Options{});
    ~Autoplayer();
    Autoplayer(const Autoplayer&) = delete;
    Autoplayer& operator=(const Autoplayer&) = delete;

    // Installs the first screen (a new TitleScreen when null) and opens window and mixer.
    void start(Screen* first = nullptr);
    // Plays one run from the title screen back to it; the run seed and the level seed are
    // what the random source gives the title and the warehouse.
    RunReport play(std::uint32_t run_seed, std::uint32_t level_seed);
    // One frame: decides, pushes the key events, advances the clock by frame_ms (or by
    // elapsed_override when it is set) and steps the game. False when the game loop ended.
    bool frame();

    // The fake tick counter that Game::ticks reads.
    static std::uint32_t now;
    // When set, the next frame lasts this long instead of frame_ms; cleared after use.
    bool has_override = false;
    std::uint32_t elapsed_override = 0;
    // Asked before every frame for its length when set (the override above goes first).
    std::function<std::uint32_t(const Autoplayer&)> frame_time;
    // Puts the fake tick counter and the game's last tick at `ticks` without a frame between,
    // so that the next frame still lasts its usual time.
    void shift_clock(std::uint32_t ticks);
    // Length of the last frame played, and frames played on the current screen.
    std::uint32_t last_elapsed = 0;
    std::uint64_t screen_frames = 0;

    Options options;
    Game game;
    std::uint64_t frames = 0;
    // Called after every frame with the report of the run under way (also outside play()).
    std::function<void(Autoplayer&)> after_frame;

    // Keys held down by the driver, and keys to let go of at the start of the next frame.
    std::set<SDL_Scancode> held;
    std::set<SDL_Scancode> release_next;
    // Frame of the last key-down of each key, so that taps of one key are two frames apart.
    std::vector<std::uint64_t> last_down;

    RunReport report;
    // What the driver is doing on the current screen, for traces.
    std::string activity;

private:
    struct Tile {
        int c = 0;
        int r = 0;
        bool operator==(const Tile& o) const { return c == o.c && r == o.r; }
        bool operator!=(const Tile& o) const { return !(*this == o); }
    };

    void key(SDL_Scancode scancode, bool down);
    void hold_only(SDL_Scancode scancode);  // SDL_SCANCODE_UNKNOWN: none
    bool tap(SDL_Scancode scancode);
    void reset_screen_memory();
    void decide();
    void observe(const Screen* before_screen, std::uint32_t elapsed);

    void play_title();
    void play_dialog();
    void play_maze(MazeScreen& maze);
    void play_puzzle(PuzzleScreen& puzzle);
    void play_boss(BossScreen& boss);
    void play_monkey();
    void on_sample(const std::string& name);

    // Warehouse helpers.
    bool walkable(const MazeScreen& maze, int c, int r) const;
    SDL_Scancode steer(const MazeScreen& maze, Tile from, Tile to) const;
    SDL_Scancode centre_on(const MazeScreen& maze, Tile tile) const;
    // Steps from every tile to the nearest manager in sight (or out of sight).
    std::vector<int> buster_distances(const MazeScreen& maze, bool in_sight) const;

    // Memory of the current screen, cleared when the screen changes.
    std::uint64_t handover_count = 0;
    std::uint64_t screen_serial = static_cast<std::uint64_t>(-1);
    std::mt19937 rng;
    // Warehouse.
    Tile roam_goal{-1, -1};
    double last_x = 0;
    double last_y = 0;
    int stuck_frames = 0;
    int unstick_frames = 0;
    SDL_Scancode unstick_key = SDL_SCANCODE_UNKNOWN;
    int waiting = 0;
    int flee_frames = 0;
    int bold_frames = 0;
    double progress_x = 0;
    double progress_y = 0;
    std::vector<int> buster_still;
    std::vector<std::pair<double, double>> buster_last;
    // Puzzle.
    std::vector<int> heard;
    bool answering = false;
    std::size_t answered = 0;
    int mistakes_made = 0;
    std::mt19937 monkey_rng;
    std::uint64_t next_answer_frame = 0;
    int previous_mode = 0;
    // Snapshot before a step, for the report.
    std::string before_name;
    GameState before_state;
    bool before_has_state = false;
    int before_union = 0;
    std::size_t before_strikes = 0;
    int before_hurt = 0;
    double before_progress = 0;
};

}  // namespace autoplay
