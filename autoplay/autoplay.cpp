/*
 * Plays the game through its own frame loop by pushing input events. play() puts up a title screen
 * with the given seeds and calls frame() until the game is back at a title, the loop ends or the
 * frame limit is reached. frame() has the recorder copy the screen's state, lets decide() choose
 * the keys, runs the frame and has the recorder compare. A count of hand-overs links these steps:
 * when it changes, decide() clears what the bots remember of the last screen.
 */
#include "autoplay/autoplay.h"

#include "engine/audio.h"
#include "engine/util.h"
#include "game/boss_screen.h"
#include "game/maze_screen.h"
#include "game/puzzle_screen.h"
#include "game/title_screen.h"
#include "game/win_screen.h"

namespace autoplay {

// monkey_rng is seeded here and not in play(), so further random runs on one Autoplayer continue
// the stream of events instead of repeating it.
Autoplayer::Autoplayer(const Options& options) : options(options) {
    monkey_rng.seed(options.monkey_seed);
}

Autoplayer::~Autoplayer() {
    // The callback from start() holds `this` and uses door. game sits in the base class and is
    // destroyed after door, so the callback has to go first.
    if (game.audio) {
        game.audio->on_sample = nullptr;
    }
}

void Autoplayer::start(Screen* first) {
    FrameDriver::start(first ? first : new TitleScreen(run_seed, level_seed));
    game.audio->on_sample = [this](const std::string& name) {
        if (auto* puzzle = dynamic_cast<const PuzzleScreen*>(game.screen.get())) {
            door.hear(*puzzle, name);
        }
    };
}

void Autoplayer::put_up_title() {
    game.set_screen(new TitleScreen(run_seed, level_seed));
    // The recorder does not see this change of screen, so it is counted here; otherwise decide()
    // would keep the old screen's memory.
    ++handover_count;
}

RunReport Autoplayer::play(std::uint32_t run_seed, std::uint32_t level_seed) {
    this->run_seed = run_seed;
    this->level_seed = level_seed;
    if (!game.screen) {
        start();
    } else {
        put_up_title();
    }
    // report is a reference to the recorder's own report, so this also clears what the recorder
    // adds to.
    report = RunReport{};
    report.run_seed = run_seed;
    report.level_seed = level_seed;
    rng.seed(run_seed);
    const std::uint64_t first = frames;
    while (frames - first < options.max_frames) {
        if (!frame()) {
            break;
        }
        // The first hand-over leaves the title, so a run can end at the second at the earliest:
        // warehouse, title.
        if (report.handovers.size() >= 2 && report.handovers.back().screen == "title") {
            report.finished = true;
            break;
        }
    }
    report.frames = frames - first;
    return report;
}

bool Autoplayer::frame() {
    // Has to come before decide(): a key tapped in frame 10 goes up in frame 11, where tap() still
    // refuses it, and can be pressed again in frame 12.
    release_taps();
    const Screen* before = game.screen.get();
    recorder.before(before);
    decide();

    const std::uint32_t elapsed = has_override ? elapsed_override
                                  : frame_time ? frame_time(*this)
                                               : options.frame_ms;
    // Cleared before after_frame runs, so that the callback can set one for the next frame.
    has_override = false;
    last_elapsed = elapsed;
    Drawing drawing = options.draw_every == 1 ? Drawing::Step : Drawing::None;
    // frames does not count this frame yet: with draw_every 4, frames 0, 4 and 8 are drawn. The
    // first test also keeps 0 out of the remainder.
    if (options.draw_every > 1 && frames % static_cast<unsigned>(options.draw_every) == 0) {
        drawing = Drawing::Snapshot;
    }
    const bool running = FrameDriver::frame(elapsed, drawing);
    if (running && recorder.after(before, game.screen.get(), frames, elapsed)) {
        ++handover_count;
        const auto* title = dynamic_cast<const TitleScreen*>(game.screen.get());
        if (title && !title->seeds_chosen) {
            put_up_title();
        }
    }
    if (after_frame) {
        after_frame(*this);
    }
    return running;
}

void Autoplayer::decide() {
    Screen* screen = game.screen.get();
    // Counts are compared, not pointers, since a new screen may get an old one's address.
    // screen_serial starts at the highest value, so the first call resets too. negotiation carries
    // nothing over from a screen.
    if (handover_count != screen_serial) {
        screen_serial = handover_count;
        screen_frames = 0;
        warehouse.reset(screen_serial);
        door.reset();
    }
    ++screen_frames;
    if (options.monkey) {
        play_monkey();
    } else if (auto* m = dynamic_cast<MazeScreen*>(screen)) {
        if (m->dialog.showing()) {
            warehouse.activity = "dialog";
            play_title_or_dialog();
        } else if (m->intro_index < MazeScreen::kIntroText.size()) {
            hold_only(SDL_SCANCODE_UNKNOWN);
        } else {
            warehouse.play(*m, *this, rng, screen_frames);
        }
    } else if (auto* p = dynamic_cast<PuzzleScreen*>(screen)) {
        if (p->dialog.showing()) {
            play_title_or_dialog();
        } else {
            door.play(*p, *this, rng);
        }
    } else if (auto* b = dynamic_cast<BossScreen*>(screen)) {
        if (b->dialog.showing()) {
            play_title_or_dialog();
        } else if (b->intro_line < BossScreen::kIntroText.size()) {
            hold_only(SDL_SCANCODE_UNKNOWN);
        } else {
            negotiation.play(*b, *this);
        }
    } else if (dynamic_cast<WinScreen*>(screen) || dynamic_cast<TitleScreen*>(screen)) {
        play_title_or_dialog();
    }
}

void Autoplayer::play_title_or_dialog() {
    hold_only(SDL_SCANCODE_UNKNOWN);
    // Called in every frame, this presses Space every other frame, because tap() refuses in
    // between.
    tap(SDL_SCANCODE_SPACE);
}

// Random input
void Autoplayer::play_monkey() {
    // Mostly the game's own keys, those of the pause menu among them, sometimes any key at all.
    static const SDL_Scancode kKeys[] = {
        SDL_SCANCODE_UP,     SDL_SCANCODE_DOWN,  SDL_SCANCODE_LEFT,   SDL_SCANCODE_RIGHT,
        SDL_SCANCODE_SPACE,  SDL_SCANCODE_SPACE, SDL_SCANCODE_Z,      SDL_SCANCODE_W,
        SDL_SCANCODE_A,      SDL_SCANCODE_S,     SDL_SCANCODE_D,      SDL_SCANCODE_X,
        SDL_SCANCODE_RETURN, SDL_SCANCODE_TAB,   SDL_SCANCODE_LSHIFT, SDL_SCANCODE_ESCAPE,
        SDL_SCANCODE_F,      SDL_SCANCODE_P,     SDL_SCANCODE_M,      SDL_SCANCODE_ESCAPE,
    };
    // Now and then the player leaves the window and comes back.
    static const SDL_WindowEventID kWindowEvents[] = {
        SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED,
        SDL_WINDOWEVENT_FOCUS_GAINED};
    constexpr int kKeyCount = static_cast<int>(sizeof kKeys / sizeof kKeys[0]);
    if (Util::uniform_int(monkey_rng, 0, 199) == 0) {
        SDL_Event event;
        SDL_zero(event);
        event.type = SDL_WINDOWEVENT;
        event.window.event = static_cast<Uint8>(kWindowEvents[Util::uniform_int(monkey_rng, 0, 3)]);
        SDL_PushEvent(&event);
    }
    const int events = Util::uniform_int(monkey_rng, 0, 3);
    for (int i = 0; i < events; ++i) {
        SDL_Scancode scancode;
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
        SDL_Event event;
        SDL_zero(event);
        // Drawn without regard to what is down, so a release may come without a press. These
        // events bypass key(), so held and last_down do not change.
        const bool down = Util::uniform_int(monkey_rng, 0, 1) == 1;
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.repeat = static_cast<Uint8>(Util::uniform_int(monkey_rng, 0, 4) == 0 ? 1 : 0);
        event.key.keysym.scancode = scancode;
        SDL_PushEvent(&event);
    }
}

}  // namespace autoplay
