/*
 * Plays the real game without a person, on a fake clock, with scripted seeds and pushed SDL key
 * events. play() runs one game by calling frame() until the title screen comes back or the frame
 * limit is reached. frame() copies what it needs from the current screen, lets decide() choose
 * keys by the screen's type, advances the clock and steps the game. observe() then compares the
 * copy with the new state and writes hand-overs, losses and their causes into the report. The door
 * puzzle is answered by ear, from the samples that the audio hook passes to on_sample().
 */
#include "tests/autoplay.h"

#ifdef __linux__
#include <dlfcn.h>
#include <glob.h>
#endif

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <deque>
#include <sstream>

#include "engine/audio.h"
#include "engine/graphics.h"
#include "engine/input.h"
#include "engine/rect.h"
#include "game/boss_screen.h"
#include "game/maze_screen.h"
#include "game/puzzle_screen.h"
#include "game/title_screen.h"
#include "game/win_screen.h"

namespace autoplay {

// Shared by all instances, because fake_ticks() reads it without an object.
std::uint32_t Autoplayer::now = 0;

namespace {

std::uint32_t fake_ticks() {
    return Autoplayer::now;
}

// SDL loads the GL libraries for its windows and unloads them when it quits; the GL dispatch
// library and Mesa's EGL and software driver keep allocations for the life of the process,
// which then look leaked to the leak checker and valgrind. Keeping them loaded keeps those
// allocations reachable, so that only our own leaks are reported.
void keep_graphics_library_loaded() {
#ifdef __linux__
    // A static initialiser runs once per process, however many Autoplayers are built.
    static const bool pinned = [] {
        for (const char* name : {"libGLdispatch.so.0", "libEGL_mesa.so.0"}) {
            // The handle is dropped on purpose: RTLD_NODELETE keeps the library mapped without it.
            // A library that is not installed yields null, which does no harm here.
            dlopen(name, RTLD_NOW | RTLD_NODELETE);
        }
        glob_t found;
        if (glob("/usr/lib/*/dri/swrast_dri.so", 0, nullptr, &found) == 0) {
            for (std::size_t i = 0; i < found.gl_pathc; ++i) {
                dlopen(found.gl_pathv[i], RTLD_NOW | RTLD_NODELETE);
            }
            globfree(&found);
        }
        return true;
    }();
    (void)pinned;
#endif
}

// Marks a tile that no manager can reach. A quarter of INT_MAX leaves room to add or subtract a
// few steps without overflow.
constexpr int kFar = INT_MAX / 4;
constexpr int kColumns = Warehouse::kColumns;
constexpr int kRows = Warehouse::kRows;
constexpr double kTolerance = 0.6;  // half a step of the player at 16 ms

constexpr SDL_Scancode kNone = SDL_SCANCODE_UNKNOWN;
// The order is relied on: play_maze() indexes this with the row of its shift table, where row 0
// points up, 1 right, 2 down and 3 left.
constexpr SDL_Scancode kDirectionKeys[] = {SDL_SCANCODE_UP, SDL_SCANCODE_RIGHT, SDL_SCANCODE_DOWN,
                                           SDL_SCANCODE_LEFT};
// The arrow that enters each note of the door lock: Up 1, Right 2, Down 3, Left 4.
constexpr SDL_Scancode kNoteKeys[] = {SDL_SCANCODE_UP, SDL_SCANCODE_RIGHT, SDL_SCANCODE_DOWN,
                                      SDL_SCANCODE_LEFT};

// Row by row; first_step() in play_maze() undoes it with % and /, so the two must change together.
// The column must be in range, or the index lands in a neighbouring row.
int cell_index(int c, int r) {
    return c + kColumns * r;
}

// Rounds down, not towards zero: a pixel of -0.5 gives tile -1, which the callers' range checks
// reject, where a plain cast would give 0.
int tile_of(double pixel) {
    return static_cast<int>(std::floor(pixel / 16.0));
}

// Copies the run's state out of whichever screen holds one. For the title screen or a null pointer
// it returns false and leaves `out` as it was.
bool state_of(const Screen* screen, GameState& out) {
    if (auto* s = dynamic_cast<const MazeScreen*>(screen)) {
        out = s->state;
    } else if (auto* p = dynamic_cast<const PuzzleScreen*>(screen)) {
        out = p->state;
    } else if (auto* b = dynamic_cast<const BossScreen*>(screen)) {
        out = b->state;
    } else if (auto* w = dynamic_cast<const WinScreen*>(screen)) {
        out = w->state;
    } else {
        return false;
    }
    return true;
}

// The same steps as Game::step without clearing, drawing and presenting the frame.
bool step_without_drawing(Game& game) {
    if (!game.input.process()) {
        return false;
    }
    const std::uint32_t ticks = game.ticks();
    // Unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10 is 32
    // ms.
    const std::uint32_t elapsed = ticks - game.last_ticks;
    if (game.input.is_pressed(Input::Button::FullScreen)) {
        game.graphics->toggle_fullscreen();
    }
    game.screen->count_frame(elapsed);
    if (!game.screen->update(game.input, *game.audio, elapsed)) {
        game.set_screen(game.screen->next_screen());
    }
    game.last_ticks = ticks;
    // A finished screen without a successor leaves no screen, which ends the game.
    return game.screen != nullptr;
}

// The boss's face position after `time` ms on its figure eight.
void boss_position(int time, double& x, double& y) {
    // The path is centred on (176, 50) and repeats every 2 pi seconds; at time 0 it gives (304,
    // 50). play_boss() aims and dodges by this forecast, so it has to match the way the boss
    // really moves.
    const double t = time / 1000.0;
    const double s = std::sin(t);
    const double c = std::cos(t);
    x = 176 + 128 * c / (1 + s * s);
    y = 50 + 128 * s * c / (1 + s * s);
}

}  // namespace

ScriptedSource::ScriptedSource(std::vector<std::uint32_t> values) : values(std::move(values)) {}

bool ScriptedSource::generate(void* buffer, std::size_t length) {
    // Also keeps the modulo below from dividing by zero.
    if (values.empty()) {
        return false;
    }
    auto* out = static_cast<unsigned char*>(buffer);
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < length; ++i) {
        if (i % 4 == 0) {
            // Each call starts on a fresh value and the list repeats when used up. Bytes go out
            // lowest first, so a 4-byte request takes one value and a 6-byte request two, the
            // unused half of the second being lost.
            value = values[next % values.size()];
            ++next;
        }
        out[i] = static_cast<unsigned char>(value >> (8 * (i % 4)));
    }
    return true;
}

// play() and observe() compare these names as text, so a changed name must be changed there too.
std::string screen_name(const Screen* screen) {
    if (!screen) {
        return "none";
    }
    if (dynamic_cast<const TitleScreen*>(screen)) {
        return "title";
    }
    if (dynamic_cast<const MazeScreen*>(screen)) {
        return "warehouse";
    }
    if (dynamic_cast<const PuzzleScreen*>(screen)) {
        return "puzzle";
    }
    if (dynamic_cast<const BossScreen*>(screen)) {
        return "negotiation";
    }
    if (dynamic_cast<const WinScreen*>(screen)) {
        return "story";
    }
    return "other";
}

std::string RunReport::sequence() const {
    std::string out;
    for (const Handover& h : handovers) {
        if (!out.empty()) {
            out += " -> ";
        }
        out += h.screen;
    }
    return out;
}

std::string RunReport::summary() const {
    char clock_text[32];
    // A thousand milliseconds are one clock minute: 545000 ms gives 9 * 60 + 5 = 545 minutes,
    // printed as 9:05.
    const int minutes = clock / 60000 * 60 + clock % 60000 / 1000;  // clock minutes of the day
    std::snprintf(clock_text, sizeof clock_text, "%d:%02d", minutes / 60, minutes % 60);
    std::ostringstream out;
    // The two seeds come first because play() takes the same pair to set up the same run again.
    out << "seed " << run_seed << "/" << level_seed << ": "
        << (finished ? (won ? "won" : "lost") : "unfinished") << ", clock " << clock_text << " ("
        << clock << " ms), recruited " << recruited << ", lost " << lost << ", caught " << caught
        << ", strikes " << strikes << ", hits " << hits << ", bottles " << bottle_hits
        << ", frames " << frames;
    return out.str();
}

Autoplayer::Autoplayer(const Options& options)
    : options(options),
      game([] {
          Game::Config config = kConfig;
          config.vsync = false;
          return config;
      }()),
      last_down(SDL_NUM_SCANCODES, 0) {
    keep_graphics_library_loaded();
    // From here on the game's time moves only when `now` is changed, so the length of a frame does
    // not depend on the speed of the machine.
    game.ticks = &fake_ticks;
    monkey_rng.seed(options.monkey_seed);
}

Autoplayer::~Autoplayer() {
    // The hook holds `this` and has to go before the members it writes to are destroyed. There is
    // no audio yet if start() was never called.
    if (game.audio) {
        game.audio->on_sample = nullptr;
    }
}

void Autoplayer::start(Screen* first) {
    game.start(first ? first : new TitleScreen());
    // Set after game.start(), so samples played during that call do not reach on_sample().
    game.audio->on_sample = [this](const std::string& name) { on_sample(name); };
}

RunReport Autoplayer::play(std::uint32_t run_seed, std::uint32_t level_seed) {
    // Declared before the guard and therefore destroyed after it. Requests for seeds are answered
    // with run_seed, level_seed, run_seed and so on.
    ScriptedSource source({run_seed, level_seed});
    SourceGuard guard(&source);
    if (!game.screen) {
        start();
    } else if (!dynamic_cast<TitleScreen*>(game.screen.get())) {
        // A run given up before: the next one starts from a new title screen.
        game.set_screen(new TitleScreen());
        // This change of screen happens outside frame(), where observe() cannot count it. Without
        // the increment decide() would carry the old screen's memory into the new run.
        ++handover_count;
    }
    report = RunReport{};
    report.run_seed = run_seed;
    report.level_seed = level_seed;
    rng.seed(run_seed);
    // `frames` keeps counting across runs, so limits and totals use the difference.
    const std::uint64_t first = frames;
    while (frames - first < options.max_frames) {
        if (!frame()) {
            break;
        }
        // The title screen a run starts on is not a hand-over. Coming back to it takes at least
        // two: one away from it and one back. A run stopped by the frame limit or by the game
        // ending stays unfinished.
        if (report.handovers.size() >= 2 && report.handovers.back().screen == "title") {
            report.finished = true;
            break;
        }
    }
    report.frames = frames - first;
    return report;
}

void Autoplayer::key(SDL_Scancode scancode, bool down) {
    SDL_Event event;
    // Only the fields set below carry meaning; the key code stays zero, so the game has to go by
    // scancode. SDL copies the event into its queue, so a local one is enough.
    SDL_zero(event);
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = 0;
    event.key.keysym.scancode = scancode;
    SDL_PushEvent(&event);
    if (down) {
        held.insert(scancode);
        // Only presses are noted here, since tap() measures its pause from the last press.
        last_down[static_cast<std::size_t>(scancode)] = frames;
    } else {
        held.erase(scancode);
    }
}

// Leaves at most the given arrow down, releasing the others first; kNone lets go of all arrows.
// Other keys, such as Space, are not touched.
void Autoplayer::hold_only(SDL_Scancode scancode) {
    for (SDL_Scancode k : kDirectionKeys) {
        // Arrows that were tapped are skipped: frame() releases them itself, and letting go here
        // would cut the tap short.
        if (k != scancode && held.count(k) && !release_next.count(k)) {
            key(k, false);
        }
    }
    if (scancode != kNone && !held.count(scancode)) {
        key(scancode, true);
    }
}

// Presses a key that frame() releases at its next call. Returns false, with nothing sent, while
// the key is down or was pressed too recently, so callers simply try again in a later frame.
bool Autoplayer::tap(SDL_Scancode scancode) {
    if (held.count(scancode)) {
        return false;
    }
    const std::uint64_t last = last_down[static_cast<std::size_t>(scancode)];
    // Leaves one whole frame with the key up between two taps. A press in frame 10 is released in
    // frame 11, where 10 + 2 > 11 refuses a new one; frame 12 accepts it. A stored 0 means never
    // pressed.
    if (frames > 0 && last + 2 > frames && last != 0) {
        return false;
    }
    key(scancode, true);
    release_next.insert(scancode);
    return true;
}

// One frame in a fixed order: release taps, copy the old state, choose keys, move the clock, step
// the game, compare. Returns false once the game has ended.
bool Autoplayer::frame() {
    // Taps of the previous frame are let go first; a key press spans two frames.
    for (SDL_Scancode k : release_next) {
        if (held.count(k)) {
            key(k, false);
        }
    }
    release_next.clear();

    const Screen* before = game.screen.get();
    // Everything observe() needs is copied now, because the step below may destroy this screen.
    // Afterwards the pointer serves only for comparison.
    before_name = screen_name(before);
    before_has_state = state_of(before, before_state);
    before_union = 0;
    before_strikes = 0;
    before_hurt = 0;
    before_progress = 0;
    if (auto* m = dynamic_cast<const MazeScreen*>(before)) {
        before_union = m->union_workers();
    } else if (auto* p = dynamic_cast<const PuzzleScreen*>(before)) {
        before_strikes = p->strikes;
    } else if (auto* b = dynamic_cast<const BossScreen*>(before)) {
        before_hurt = b->player.hurt_timer;
        before_progress = b->progress;
    }

    // The keys are queued before the step, so the game reads them in this same frame.
    decide();

    // A one-time override goes first, then the frame_time callback, then the fixed length. The
    // override is cleared right after use and so lasts a single frame.
    const std::uint32_t elapsed = has_override ? elapsed_override
                                  : frame_time ? frame_time(*this)
                                               : options.frame_ms;
    has_override = false;
    last_elapsed = elapsed;
    now += elapsed;
    bool running = true;
    // A value of 1 runs the game's own step with drawing, a larger n draws every nth frame, and 0
    // never draws.
    if (options.draw_every == 1) {
        running = game.step();
    } else {
        running = step_without_drawing(game);
        if (running && options.draw_every > 1 &&
            frames % static_cast<unsigned>(options.draw_every) == 0) {
            game.graphics->clear();
            game.screen->draw(*game.graphics);
            game.graphics->flip();
        }
    }
    ++frames;
    // After the end there may be no screen left to look at, so the comparison is skipped; the
    // after_frame callback still runs.
    if (running) {
        observe(before, elapsed);
    }
    if (after_frame) {
        after_frame(*this);
    }
    return running;
}

void Autoplayer::shift_clock(std::uint32_t ticks) {
    now = ticks;
    // Both values move together, so the jump itself never shows up as elapsed time in the next
    // frame.
    game.last_ticks = ticks;
}

// Puts back what the player remembers about a single screen. `held` and `last_down` are left alone
// because they mirror the keyboard, which carries over from one screen to the next.
void Autoplayer::reset_screen_memory() {
    screen_frames = 0;
    roam_goal = Tile{-1, -1};
    stuck_frames = 0;
    unstick_frames = 0;
    waiting = 0;
    flee_frames = 0;
    bold_frames = 0;
    progress_x = 0;
    progress_y = 0;
    buster_still.clear();
    buster_last.clear();
    heard.clear();
    answering = false;
    answered = 0;
    mistakes_made = 0;
    next_answer_frame = 0;
    previous_mode = 0;
}

void Autoplayer::decide() {
    Screen* screen = game.screen.get();
    // Compares a running count instead of the pointer, since a later screen may be allocated at an
    // address used before.
    if (handover_count != screen_serial) {
        screen_serial = handover_count;
        reset_screen_memory();
    }
    ++screen_frames;
    // Random play ignores which screen is showing, so it comes before the screen tests.
    if (options.monkey) {
        play_monkey();
    } else if (auto* m = dynamic_cast<MazeScreen*>(screen)) {
        play_maze(*m);
    } else if (auto* p = dynamic_cast<PuzzleScreen*>(screen)) {
        play_puzzle(*p);
    } else if (auto* b = dynamic_cast<BossScreen*>(screen)) {
        play_boss(*b);
    } else if (dynamic_cast<WinScreen*>(screen)) {
        play_dialog();
    } else if (dynamic_cast<TitleScreen*>(screen)) {
        play_title();
    }
}

// Records what the last frame changed. A change of screen is handled first and returns early;
// otherwise the same screen is compared with its copy. A change in the number of workers is kept
// as "unexplained" unless it fits a known rule, so a broken rule shows up in the report.
void Autoplayer::observe(const Screen* before_screen, std::uint32_t elapsed) {
    // The successor is created while the finished screen still exists, so a hand-over always
    // changes the pointer; the finished screen is gone now and is known by its name only.
    const Screen* after = game.screen.get();
    if (after != before_screen) {
        ++handover_count;
        Handover h;
        h.screen = screen_name(after);
        h.frame = frames;
        // After a title screen this is the last state seen before it, because state_of() writes
        // nothing there.
        h.previous = before_state;
        h.union_before = before_union;
        state_of(after, h.state);
        report.handovers.push_back(h);
        const bool after_has_state = h.screen != "title";
        if (before_name == "negotiation") {
            // The frame's elapsed time was added before the fight ended.
            report.clock = after_has_state
                               ? h.state.clock
                               : before_state.clock + static_cast<std::int32_t>(elapsed);
            // Only the story screen follows a victory; any other successor counts as a loss.
            report.won = h.screen == "story";
        }
        if (!before_has_state) {
            return;
        }
        if (after_has_state && h.state.workers != before_state.workers) {
            WorkerChange change{before_name, frames, before_state.workers, h.state.workers,
                                "unexplained"};
            if (before_name == "warehouse" &&
                h.state.workers == before_state.workers + before_union) {
                // The elevator adds the whole union to the crew: 3 workers and a union of 2 must
                // give exactly 5.
                change.cause = "elevator";
                report.recruited = before_union;
            } else if (before_name == "negotiation" &&
                       h.state.workers == before_state.workers - 1 && before_hurt <= 0) {
                // A hit takes exactly one worker, and only when the hurt timer had already run out
                // before the frame.
                change.cause = "hit";
                ++report.hits;
            }
            if (change.to < change.from) {
                report.lost += change.from - change.to;
            }
            report.worker_changes.push_back(change);
        } else if (!after_has_state && before_name == "negotiation") {
            // The screen that took the last worker is gone; it can only have ended on a hit
            // that left no worker, which needs one worker or fewer before the frame.
            WorkerChange change{
                before_name, frames, before_state.workers, before_state.workers - 1,
                before_state.workers <= 1 && before_hurt <= 0 ? "hit" : "unexplained"};
            ++report.hits;
            ++report.lost;
            report.worker_changes.push_back(change);
        } else if (!after_has_state && before_name != "story") {
            report.worker_changes.push_back(
                WorkerChange{before_name, frames, before_state.workers, 0, "unexplained"});
        }
        return;
    }
    GameState state;
    if (!before_has_state || !state_of(after, state)) {
        return;
    }
    // The clock leaping by 60000 ms or more within one frame, a full hour of game time, counts as
    // being caught.
    if (before_name == "warehouse" && state.clock - before_state.clock >= 60000) {
        ++report.caught;
    }
    if (auto* p = dynamic_cast<const PuzzleScreen*>(after)) {
        // The third strike resets the counter, so it appears as a fall from 2 to 0 and not as a
        // rise.
        if (p->strikes > before_strikes || (before_strikes == 2 && p->strikes == 0)) {
            ++report.strikes;
        }
    }
    if (auto* b = dynamic_cast<const BossScreen*>(after)) {
        // A rise of at least 10 in one frame counts as one bottle, so two that land in the same
        // frame are counted once.
        if (b->progress - before_progress >= 10) {
            ++report.bottle_hits;
        }
    }
    if (state.workers == before_state.workers) {
        return;
    }
    WorkerChange change{before_name, frames, before_state.workers, state.workers, "unexplained"};
    if (auto* p = dynamic_cast<const PuzzleScreen*>(after)) {
        // The third strike must show all its effects at once: one worker gone, strikes back from 2
        // to 0, and the sequence back to length 1.
        if (state.workers == before_state.workers - 1 && before_strikes == 2 && p->strikes == 0 &&
            p->length == 1) {
            change.cause = "third strike";
        }
    } else if (auto* b = dynamic_cast<const BossScreen*>(after)) {
        // The timer must go from run out to running in this frame, which tells a fresh hit from
        // the time of grace after an earlier one.
        if (state.workers == before_state.workers - 1 && before_hurt <= 0 &&
            b->player.hurt_timer > 0) {
            change.cause = "hit";
            ++report.hits;
        }
    }
    if (change.to < change.from) {
        report.lost += change.from - change.to;
    }
    report.worker_changes.push_back(change);
}

// Random input

void Autoplayer::play_monkey() {
    // Mostly the game's own keys, sometimes any key at all.
    static const SDL_Scancode kKeys[] = {
        SDL_SCANCODE_UP,     SDL_SCANCODE_DOWN,  SDL_SCANCODE_LEFT,   SDL_SCANCODE_RIGHT,
        SDL_SCANCODE_SPACE,  SDL_SCANCODE_SPACE, SDL_SCANCODE_Z,      SDL_SCANCODE_W,
        SDL_SCANCODE_A,      SDL_SCANCODE_S,     SDL_SCANCODE_D,      SDL_SCANCODE_X,
        SDL_SCANCODE_RETURN, SDL_SCANCODE_TAB,   SDL_SCANCODE_LSHIFT, SDL_SCANCODE_ESCAPE,
        SDL_SCANCODE_F,
    };
    constexpr int kKeyCount = static_cast<int>(sizeof kKeys / sizeof kKeys[0]);
    const int events = Util::uniform_int(monkey_rng, 0, 3);
    for (int i = 0; i < events; ++i) {
        SDL_Scancode scancode;
        // One event in ten uses any scancode at all; the rest come from the table, where Space
        // stands twice and so is twice as likely as its neighbours.
        if (Util::uniform_int(monkey_rng, 0, 9) == 0) {
            scancode =
                static_cast<SDL_Scancode>(Util::uniform_int(monkey_rng, 0, SDL_NUM_SCANCODES - 1));
        } else {
            scancode = kKeys[Util::uniform_int(monkey_rng, 0, kKeyCount - 1)];
        }
        // Full screen on and off is a window manager's business: rarely.
        if (scancode == SDL_SCANCODE_F && Util::uniform_int(monkey_rng, 0, 49) != 0) {
            continue;
        }
        // Sent without key(), so `held` and `last_down` know nothing of it. Releases without a
        // press and repeats can occur, which a scripted run would not send.
        SDL_Event event;
        SDL_zero(event);
        const bool down = Util::uniform_int(monkey_rng, 0, 1) == 1;
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.repeat = static_cast<Uint8>(Util::uniform_int(monkey_rng, 0, 4) == 0 ? 1 : 0);
        event.key.keysym.scancode = scancode;
        SDL_PushEvent(&event);
    }
}

// Title and story

void Autoplayer::play_title() {
    hold_only(kNone);
    // Called in every frame, but tap() accepts only every second one, so Space goes down and up in
    // turn.
    tap(SDL_SCANCODE_SPACE);
}

void Autoplayer::play_dialog() {
    // An arrow still held from walking is let go while a text is up. The warehouse, the puzzle and
    // the negotiation use this for their dialogs as well.
    hold_only(kNone);
    tap(SDL_SCANCODE_SPACE);
}

// Warehouse

bool Autoplayer::walkable(const MazeScreen& maze, int c, int r) const {
    // The searches also ask about tiles one step beyond the edge and then use accepted ones as an
    // index. get_tile() must therefore answer with something other than floor or entrance there.
    const Warehouse::Tile t = maze.warehouse.get_tile(c, r);
    return t == Warehouse::Tile::Floor || t == Warehouse::Tile::Entrance;
}

// Steps from each tile to the nearest manager of one group, found by a breadth-first search that
// starts from all of them at once. Tiles out of reach keep kFar. A manager belongs to exactly one
// of the two groups, so calling it with true and with false covers everyone inside the map.
std::vector<int> Autoplayer::buster_distances(const MazeScreen& maze, bool in_sight) const {
    std::vector<int> distance(static_cast<std::size_t>(kColumns * kRows), kFar);
    std::deque<Tile> queue;
    for (const Buster& buster : maze.buster_list) {
        // A manager in sight who has stood still for a while is stuck behind a wall while
        // chasing: no faster than one who wanders.
        const std::size_t k = static_cast<std::size_t>(&buster - maze.buster_list.data());
        const bool stuck = k < buster_still.size() && buster_still[k] > 20;
        // Visible and not stuck makes the chasing group; everyone else is in the other one.
        if ((maze.warehouse.box_visible(buster.collision_box()) && !stuck) != in_sight) {
            continue;
        }
        const Tile t{tile_of(buster.x), tile_of(buster.y)};
        if (t.c < 0 || t.c >= kColumns || t.r < 0 || t.r >= kRows) {
            continue;
        }
        distance[static_cast<std::size_t>(cell_index(t.c, t.r))] = 0;
        queue.push_back(t);
    }
    const int dc[] = {0, 1, 0, -1};
    const int dr[] = {-1, 0, 1, 0};
    while (!queue.empty()) {
        const Tile t = queue.front();
        queue.pop_front();
        const int d = distance[static_cast<std::size_t>(cell_index(t.c, t.r))];
        for (int i = 0; i < 4; ++i) {
            const Tile n{t.c + dc[i], t.r + dr[i]};
            if (!walkable(maze, n.c, n.r)) {
                continue;
            }
            int& nd = distance[static_cast<std::size_t>(cell_index(n.c, n.r))];
            // With equal steps the first visit is already the shortest, so a tile enters the queue
            // again only if it really improves.
            if (nd > d + 1) {
                nd = d + 1;
                queue.push_back(n);
            }
        }
    }
    return distance;
}

// Chooses the arrow that leads from one tile to its neighbour. The player is first lined up on the
// other axis, so that the box does not catch on a wall corner.
SDL_Scancode Autoplayer::steer(const MazeScreen& maze, Tile from, Tile to) const {
    const double cx = 16.0 * from.c + 8;
    const double cy = 16.0 * from.r + 8;
    const double x = maze.player.x;
    const double y = maze.player.y;
    if (to.c != from.c) {
        // From tile (3, 5) the centre is (56, 88). To go right with y at 86, Down is pressed
        // first, and Right once y is within 0.6 of 88.
        if (std::abs(y - cy) > kTolerance) {
            return y < cy ? SDL_SCANCODE_DOWN : SDL_SCANCODE_UP;
        }
        return to.c > from.c ? SDL_SCANCODE_RIGHT : SDL_SCANCODE_LEFT;
    }
    if (std::abs(x - cx) > kTolerance) {
        return x < cx ? SDL_SCANCODE_RIGHT : SDL_SCANCODE_LEFT;
    }
    return to.r > from.r ? SDL_SCANCODE_DOWN : SDL_SCANCODE_UP;
}

// Corrects x first, then y; kNone means that the player stands on the centre within the tolerance.
SDL_Scancode Autoplayer::centre_on(const MazeScreen& maze, Tile tile) const {
    const double cx = 16.0 * tile.c + 8;
    const double cy = 16.0 * tile.r + 8;
    if (std::abs(maze.player.x - cx) > kTolerance) {
        return maze.player.x < cx ? SDL_SCANCODE_RIGHT : SDL_SCANCODE_LEFT;
    }
    if (std::abs(maze.player.y - cy) > kTolerance) {
        return maze.player.y < cy ? SDL_SCANCODE_DOWN : SDL_SCANCODE_UP;
    }
    return kNone;
}

// Works down a list of priorities and returns at the first that applies: texts, getting unstuck,
// talking, fleeing, leaving, recruiting, exploring and last roaming. The path search in the middle
// serves all the goals after it.
void Autoplayer::play_maze(MazeScreen& maze) {
    if (maze.dialog.showing()) {
        activity = "dialog";
        play_dialog();
        return;
    }
    // The opening texts are still coming, so nothing is pressed.
    if (maze.intro_index < MazeScreen::kIntroText.size()) {
        hold_only(kNone);
        return;
    }
    // An estimate from the frame count and the nominal frame length; longer frames from an
    // override or callback are not counted. The limit keeps the conversion to int from
    // overflowing.
    const int play_ms = static_cast<int>(std::min<std::uint64_t>(
        screen_frames * options.frame_ms, static_cast<std::uint64_t>(INT_MAX)));
    const MazePlayer& player = maze.player;
    const Tile here{tile_of(player.x), tile_of(player.y)};

    // Blocked for a while (a misjudged corner): walk somewhere else for a moment.
    const bool moved = player.x != last_x || player.y != last_y;
    last_x = player.x;
    last_y = player.y;
    if (unstick_frames > 0) {
        activity = "unstick";
        --unstick_frames;
        hold_only(unstick_key);
        return;
    }
    // Counts only frames in which the player tries to walk and stays on the same spot; standing
    // still on purpose resets it.
    stuck_frames = moved || player.moving == MazeChar::kStanding ? 0 : stuck_frames + 1;
    if (stuck_frames > 30) {
        stuck_frames = 0;
        // A random arrow for a few frames breaks the deadlock, even if it happens to be the
        // blocked one again: the counter then simply fills up once more.
        unstick_frames = Util::uniform_int(rng, 5, 20);
        unstick_key = kDirectionKeys[Util::uniform_int(rng, 0, 3)];
        hold_only(unstick_key);
        return;
    }

    // How long each manager has stood still.
    buster_still.resize(maze.buster_list.size(), 0);
    buster_last.resize(maze.buster_list.size(), std::make_pair(0.0, 0.0));
    for (std::size_t k = 0; k < maze.buster_list.size(); ++k) {
        const std::pair<double, double> at{maze.buster_list[k].x, maze.buster_list[k].y};
        // Exact comparison is right here, since a manager who does not move keeps the very same
        // coordinates. The index has to stay with the same manager, so this depends on the list
        // keeping its order.
        buster_still[k] = at == buster_last[k] ? buster_still[k] + 1 : 0;
        buster_last[k] = at;
    }

    const bool leaving = options.leave_warehouse && (maze.union_workers() >= options.max_recruits ||
                                                     play_ms >= options.warehouse_play_ms);

    // A worker who has not joined is in reach in some direction: face them and talk.
    if (maze.union_workers() < options.max_recruits) {
        for (const Worker& worker : maze.worker_list) {
            if (worker.joined || !maze.warehouse.box_visible(worker.collision_box())) {
                continue;
            }
            const Rect box = player.draw_box();
            const double shift[4][2] = {{0, -16}, {16, 0}, {0, 16}, {-16, 0}};
            for (int d = 0; d < 4; ++d) {
                // The player's box moved by one tile in direction d. If it touches the worker, the
                // matching arrow turns the player and Space talks, both sent in the same frame.
                const Rect reach(box.left + shift[d][0], box.top + shift[d][1],
                                 box.right + shift[d][0], box.bottom + shift[d][1]);
                if (worker.draw_box().intersect(reach)) {
                    activity = "talk";
                    hold_only(kDirectionKeys[d]);
                    tap(SDL_SCANCODE_SPACE);
                    return;
                }
            }
        }
    }

    // Managers in sight chase the player at a little more than the player's speed; the others
    // wander slowly. Tiles near them are kept out of every path.
    const std::vector<int> chasing = buster_distances(maze, true);
    const std::vector<int> wandering = buster_distances(maze, false);
    auto danger_at = [&](Tile t) {
        const std::size_t i = static_cast<std::size_t>(cell_index(t.c, t.r));
        // Managers who chase count as two tiles nearer than they are: a chaser 5 tiles away and a
        // wanderer 4 away give min(3, 4) = 3. kFar is kept whole, so it still compares as
        // unreachable.
        return std::min(chasing[i] >= kFar ? kFar : chasing[i] - 2, wandering[i]);
    };
    // Hardly moved for five seconds (cornered by a manager who stands in the way): go on
    // regardless for a while, even at the risk of being caught.
    if (screen_frames % 300 == 0) {
        const double moved_far = std::abs(player.x - progress_x) + std::abs(player.y - progress_y);
        // 24 pixels are a tile and a half, summed over both axes since the last check 300 frames
        // ago.
        if (moved_far < 24 && bold_frames == 0) {
            bold_frames = 300;
        }
        progress_x = player.x;
        progress_y = player.y;
    }
    if (bold_frames > 0) {
        --bold_frames;
    }
    // Normally a chaser has to be at least 5 tiles away (5 - 2 = 3) and a wanderer 3. While bold,
    // 3 tiles and 1 tile are enough.
    auto safe = [&](Tile t, int) { return danger_at(t) > (bold_frames > 0 ? 0 : 2); };

    // Breadth-first search from the player's tile over walkable, safe tiles.
    std::vector<int> steps(static_cast<std::size_t>(kColumns * kRows), -1);
    std::vector<int> parent(static_cast<std::size_t>(kColumns * kRows), -1);
    std::vector<Tile> order;
    const bool here_inside = here.c >= 0 && here.c < kColumns && here.r >= 0 && here.r < kRows;
    if (here_inside) {
        // The player's own tile is entered without the safety test; otherwise there would be no
        // path out of danger.
        steps[static_cast<std::size_t>(cell_index(here.c, here.r))] = 0;
        order.push_back(here);
    }
    const int dc[] = {0, 1, 0, -1};
    const int dr[] = {-1, 0, 1, 0};
    for (std::size_t i = 0; i < order.size(); ++i) {
        const Tile t = order[i];
        const int s = steps[static_cast<std::size_t>(cell_index(t.c, t.r))];
        // Unseen tiles are the edge of exploration: reached, but not walked through, except
        // on the way out (the elevator is known to be in the top wall).
        if (s > 0 && !leaving && !maze.warehouse.get_cell(t.c, t.r).seen) {
            continue;
        }
        for (int k = 0; k < 4; ++k) {
            const Tile n{t.c + dc[k], t.r + dr[k]};
            if (!walkable(maze, n.c, n.r)) {
                continue;
            }
            const std::size_t ni = static_cast<std::size_t>(cell_index(n.c, n.r));
            if (steps[ni] >= 0 || !safe(n, s + 1)) {
                continue;
            }
            steps[ni] = s + 1;
            parent[ni] = cell_index(t.c, t.r);
            order.push_back(n);
        }
    }
    // Follows the parents back from the goal to the tile right after the start. The goal must have
    // been reached by the search; for one that was not, the goal itself comes back, which steer()
    // could not use as a neighbour.
    auto first_step = [&](Tile goal) {
        int at = cell_index(goal.c, goal.r);
        const int start = cell_index(here.c, here.r);
        while (parent[static_cast<std::size_t>(at)] != start &&
               parent[static_cast<std::size_t>(at)] >= 0) {
            at = parent[static_cast<std::size_t>(at)];
        }
        return Tile{at % kColumns, at / kColumns};
    };
    auto go_to = [&](Tile goal) {
        // Having somewhere to go ends the waiting, so the count covers only unbroken waiting.
        waiting = 0;
        if (goal == here) {
            hold_only(centre_on(maze, here));
        } else {
            hold_only(steer(maze, here, first_step(goal)));
        }
    };

    // A manager close by, or no way on for a while: get away to the reachable tile farthest
    // from every manager, which also takes the player out of a chasing manager's sight.
    if (waiting > 60) {
        // After more than 60 frames without a way, 120 frames of fleeing move the player, which
        // may draw the manager off the path.
        waiting = 0;
        flee_frames = 120;
    }
    if (here_inside && bold_frames == 0 && (danger_at(here) <= 2 || flee_frames > 0)) {
        activity = "flee";
        if (flee_frames > 0) {
            --flee_frames;
        }
        Tile best = here;
        // Staying put is the score to beat. If no manager can reach this tile, nothing beats it
        // and the search for a goal goes on below.
        double best_score = danger_at(here);
        for (const Tile& t : order) {
            // Each step of the walk costs 0.3: danger 10 after 5 steps scores 8.5 and beats danger
            // 12 after 15 steps with 7.5. The cap of 40 makes very distant and unreachable tiles
            // compete by the walk alone.
            const double score = std::min(danger_at(t), 40) -
                                 0.3 * steps[static_cast<std::size_t>(cell_index(t.c, t.r))];
            if (score > best_score) {
                best_score = score;
                best = t;
            }
        }
        if (best != here) {
            go_to(best);
            return;
        }
        // Nowhere safe in reach: step to the neighbour farthest from the managers.
        Tile away = here;
        for (int k = 0; k < 4; ++k) {
            const Tile n{here.c + dc[k], here.r + dr[k]};
            // The safety limit is ignored here, because any tile farther from the managers is
            // better than this one. If none is, the normal goals below are tried.
            if (walkable(maze, n.c, n.r) && danger_at(n) > danger_at(away)) {
                away = n;
            }
        }
        if (away != here) {
            hold_only(steer(maze, here, away));
            return;
        }
    }

    // Outside the map the search found nothing and `order` is empty, so the code below, which
    // picks from it, must not run.
    if (!here_inside) {
        hold_only(SDL_SCANCODE_UP);
        return;
    }

    if (leaving) {
        activity = "leave";
        // Under the elevator, facing north: the action button takes the elevator.
        for (const Tile& t : order) {
            // The first tile in `order` with the elevator right above it is the nearest place to
            // take it from.
            if (maze.warehouse.get_tile(t.c, t.r - 1) != Warehouse::Tile::Elevator) {
                continue;
            }
            if (t == here) {
                // The player is centred before turning up, and Space is pressed only then.
                const SDL_Scancode align = centre_on(maze, here);
                if (align != kNone) {
                    hold_only(align);
                } else {
                    hold_only(SDL_SCANCODE_UP);
                    tap(SDL_SCANCODE_SPACE);
                }
            } else {
                go_to(t);
            }
            return;
        }
        activity = "wait";
        // Once this passes 60 the check further up starts a flight.
        ++waiting;
        hold_only(kNone);  // the way is blocked by a manager: wait
        return;
    }

    // The nearest visible worker who has not joined.
    std::vector<char> wanted(static_cast<std::size_t>(kColumns * kRows), 0);
    bool any_wanted = false;
    for (const Worker& worker : maze.worker_list) {
        if (worker.joined || !maze.warehouse.box_visible(worker.collision_box())) {
            continue;
        }
        const int c = tile_of(worker.x);
        const int r = tile_of(worker.y);
        if (c >= 0 && c < kColumns && r >= 0 && r < kRows) {
            wanted[static_cast<std::size_t>(cell_index(c, r))] = 1;
            any_wanted = true;
        }
    }
    if (any_wanted) {
        for (const Tile& t : order) {
            if (wanted[static_cast<std::size_t>(cell_index(t.c, t.r))]) {
                activity = "recruit";
                go_to(t);
                return;
            }
        }
    }
    // The nearest floor never seen.
    for (const Tile& t : order) {
        if (!maze.warehouse.get_cell(t.c, t.r).seen) {
            activity = "explore";
            go_to(t);
            return;
        }
    }
    activity = "roam";
    // Everything seen: roam to random places to meet the workers who wander out of sight.
    if (roam_goal.c < 0 || roam_goal == here || screen_frames % 1500 == 0 ||
        steps[static_cast<std::size_t>(cell_index(roam_goal.c, roam_goal.r))] < 0) {
        roam_goal = order[static_cast<std::size_t>(
            Util::uniform_int(rng, 0, static_cast<int>(order.size()) - 1))];
    }
    go_to(roam_goal);
}

// Door puzzle

void Autoplayer::on_sample(const std::string& name) {
    auto* puzzle = dynamic_cast<PuzzleScreen*>(game.screen.get());
    if (!puzzle || puzzle->mode != PuzzleScreen::Mode::Playback) {
        return;
    }
    // Ten characters fit "simon1.wav" to "simon4.wav"; longer names such as "simon-loss.wav" drop
    // out here.
    if (name.size() != 10 || name.compare(0, 5, "simon") != 0 || name.compare(6, 4, ".wav") != 0) {
        return;
    }
    const int note = name[5] - '0';
    if (note < 1 || note > 4) {
        return;
    }
    // The lock plays the sequence from its first note: what was heard before is over.
    if (puzzle->index == 0) {
        heard.clear();
    }
    heard.push_back(note);
}

void Autoplayer::play_puzzle(PuzzleScreen& puzzle) {
    if (puzzle.dialog.showing()) {
        play_dialog();
        return;
    }
    hold_only(kNone);
    const int mode = static_cast<int>(puzzle.mode);
    // Acts on the change into input mode only, so the answer starts once per playback and after a
    // pause of 15 to 40 frames.
    if (puzzle.mode == PuzzleScreen::Mode::Input && previous_mode != mode) {
        answering = true;
        answered = 0;
        next_answer_frame = frames + static_cast<std::uint64_t>(Util::uniform_int(rng, 15, 40));
    } else if (puzzle.mode != PuzzleScreen::Mode::Input) {
        answering = false;
    }
    previous_mode = mode;
    if (answering && answered < heard.size() && frames >= next_answer_frame) {
        int note = heard[answered];
        const bool wrong = mistakes_made < options.puzzle_mistakes;
        if (wrong) {
            // Always gives a different, valid note: 1 becomes 2, and 4 becomes 1.
            note = note % 4 + 1;
        }
        // Counted only if the tap was accepted; a refused one is tried again with the same note in
        // the next frame.
        if (tap(kNoteKeys[note - 1])) {
            ++answered;
            if (wrong) {
                ++mistakes_made;
                answering = false;  // the lock plays the sequence again
            }
            // A person's pause between two notes, well inside the time allowed.
            next_answer_frame = frames + static_cast<std::uint64_t>(Util::uniform_int(rng, 15, 40));
        }
    }
}

// Negotiation

void Autoplayer::play_boss(BossScreen& boss) {
    if (boss.dialog.showing()) {
        play_dialog();
        return;
    }
    if (boss.intro_line < BossScreen::kIntroText.size()) {
        hold_only(kNone);
        return;
    }
    const double dt = options.frame_ms / 1000.0;
    const double px = boss.player.x;
    const double py = boss.player.y;
    const int boss_time = boss.boss.time;

    // Throw when a bottle thrown now meets the boss's target on its way up.
    if (options.throw_bottles && boss.throw_cooldown < 0 && boss_time >= options.first_throw_ms) {
        const double y0 = py - 20;
        // At 16 ms a bottle climbs 4 pixels a frame. Thrown from y0 = 236 it is followed for 63
        // frames, until it would be 20 pixels above the screen.
        for (int j = 1; y0 - 4.0 * j > -20; ++j) {
            const double by = y0 - 0.25 * options.frame_ms * j;
            double fx = 0;
            double fy = 0;
            boss_position(boss_time + static_cast<int>(options.frame_ms) * j, fx, fy);
            // Compares the bottle with where the boss will be in that same frame: his target spans
            // 80 by 64 pixels, offset by (32, 16) from his position.
            if (px >= fx + 32 && px <= fx + 112 && by >= fy + 16 && by <= fy + 80) {
                tap(SDL_SCANCODE_SPACE);
                break;
            }
        }
    }
    // Without dodging the player stands still, but the throw above has already been decided.
    if (!options.dodge) {
        hold_only(kNone);
        return;
    }

    // Where to stand: low on the screen, under the place the boss will be when a bottle
    // thrown from there reaches him.
    const double want_y = kConfig.height - 32.0;
    double fx = 0;
    double fy = 0;
    // Frames a bottle needs to reach y = 98, which is the path's centre height of 50 plus 48, the
    // middle of the target's span from 16 to 80.
    const int flight = static_cast<int>((want_y - 20 - 98) / (0.25 * options.frame_ms));
    boss_position(boss_time + static_cast<int>(options.frame_ms) * flight, fx, fy);
    // 72 is the middle of the target's span from 32 to 112. The limits are those used for the
    // simulated steps below.
    const double want_x = std::clamp(fx + 72, 16.0, kConfig.width - 16.0);

    // Coins that matter in the look-ahead, and the gold that the eyes are about to fire.
    constexpr int kHorizon = 50;
    struct Coin {
        double x, y, vx, vy;
        int from;  // frame in which it starts moving
    };
    std::vector<Coin> coins;
    // At 16 ms the player covers 1.6 pixels a frame, so 80 within the look-ahead, plus 30 to
    // spare. Coins whose whole path stays farther away cannot matter and are dropped to save time.
    const double reach = 1.6 * kHorizon + 30;
    for (const BossScreen::Bullet& b : boss.bullets) {
        const double ex = b.x + b.vx * dt * kHorizon;
        const double ey = b.y + b.vy * dt * kHorizon;
        if (std::min(b.x, ex) > px + reach || std::max(b.x, ex) < px - reach ||
            std::min(b.y, ey) > py + reach || std::max(b.y, ey) < py - reach) {
            continue;
        }
        coins.push_back(Coin{b.x, b.y, b.vx, b.vy, 1});
    }
    for (const auto& wave : boss.waves) {
        const auto* gold = dynamic_cast<const BossScreen::GoldWave*>(wave.get());
        if (!gold) {
            continue;
        }
        // Local copies are run ahead, so the real wave is not changed by the forecast.
        int timer = gold->timer;
        int count = gold->count;
        bool alternate = gold->alternate;
        for (int j = 1; j <= kHorizon && count > 0; ++j) {
            timer += static_cast<int>(options.frame_ms);
            double gx = 0;
            double gy = 0;
            boss_position(boss_time + static_cast<int>(options.frame_ms) * j, gx, gy);
            // More than one coin can fall due in a frame. With an interval of 100, a timer at 95
            // goes to 111, fires one coin and keeps 11 for the next.
            while (timer > gold->interval && count > 0) {
                timer -= gold->interval;
                --count;
                // Switched before use, so the first coin comes from the eye that the stored value
                // does not name.
                alternate = !alternate;
                const double x = alternate ? gx + 39 : gx + 98;
                const double y = alternate ? gy + 96 : gy + 89;
                if (std::abs(x - px) < reach) {
                    // The coin appears in frame j and first moves in the one after.
                    coins.push_back(Coin{x, y, 0, 250, j + 1});
                }
            }
        }
    }

    // Plans: one direction for a while, then another; the one that stays clear and ends
    // nearest the wanted place wins.
    const SDL_Scancode keys[5] = {kNone, SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT, SDL_SCANCODE_UP,
                                  SDL_SCANCODE_DOWN};
    const double moves[5][2] = {{0, 0}, {-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    struct Plan {
        int first;
        int switch_at;
        int second;
    };
    std::vector<Plan> plans;
    for (int a = 0; a < 5; ++a) {
        // One plan per direction that never switches, then switches after 6 or 16 frames to each
        // of the other four: 5 * (1 + 2 * 4) = 45 plans.
        plans.push_back(Plan{a, kHorizon, a});
        for (int k : {6, 16}) {
            for (int b = 0; b < 5; ++b) {
                if (b != a) {
                    plans.push_back(Plan{a, k, b});
                }
            }
        }
    }
    const double step = 0.1 * options.frame_ms;
    const double margin = 3;
    double best_cost = 0;
    int best = -1;
    for (std::size_t i = 0; i < plans.size(); ++i) {
        const Plan& plan = plans[i];
        double x = px;
        double y = py;
        double cost = 0;
        // Each plan runs its own copy of the timer down, so a coin that arrives after the time of
        // grace counts as a hit again.
        int hurt = boss.player.hurt_timer;
        for (int k = 1; k <= kHorizon; ++k) {
            // Coins move and are tested before the organiser's own step of the frame.
            const bool vulnerable = hurt <= 0;
            for (const Coin& c : coins) {
                if (k < c.from) {
                    continue;
                }
                // In its first frame a coin has already moved for one dt, hence the + 1.
                const double t = (k - c.from + 1) * dt;
                const double cx = c.x + c.vx * t;
                const double cy = c.y + c.vy * t;
                // The distance from the coin, taken as a point, to the player's box, and 0 inside
                // it. With x = 100 the box ends at 106, so a coin at 110 is 4 away.
                const double ox = std::max({x - 5 - cx, cx - (x + 6), 0.0});
                const double oy = std::max({y - 17 - cy, cy - (y - 3), 0.0});
                const double gap = std::max(ox, oy);
                if (vulnerable && gap <= margin) {
                    // An earlier hit costs more, 50 million in frame 1 against 1 million in frame
                    // 50. If no plan stays clear, the one that is hit last wins.
                    cost += 1e6 * (kHorizon + 1 - k);
                } else if (gap < 14) {
                    // A near miss costs more the closer and the sooner it is: a gap of 4 in frame
                    // 10 costs 10 * 10 * 4 / 10 = 40. While the player cannot be hurt it weighs an
                    // eighth of that.
                    cost += (14 - gap) * (14 - gap) * (vulnerable ? 4.0 : 0.5) / k;
                }
            }
            // A hit outweighs whatever could follow, so the rest of the plan need not be
            // simulated.
            if (cost >= 1e6) {
                break;
            }
            const int a = k <= plan.switch_at ? plan.first : plan.second;
            // These limits have to match the area the game lets the player walk in, or the
            // forecast drifts from the real position.
            x = std::clamp(x + moves[a][0] * step, 16.0, kConfig.width - 16.0);
            y = std::clamp(y + moves[a][1] * step, 240.0, kConfig.height - 32.0);
            hurt -= static_cast<int>(options.frame_ms);
        }
        // Being off to the side weighs four times as much as being too high, because a bottle goes
        // straight up and only x decides whether it meets the boss.
        cost += std::abs(x - want_x) * 2 + std::abs(y - want_y) * 0.5;
        // On equal cost the earlier plan stays, and the first in the list is standing still.
        if (best < 0 || cost < best_cost) {
            best_cost = cost;
            best = static_cast<int>(i);
        }
    }
    hold_only(keys[plans[static_cast<std::size_t>(best)].first]);
}

}  // namespace autoplay
