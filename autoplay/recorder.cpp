/*
 * Builds a run's report by comparing the game at the start and end of each frame. before() copies
 * the state and counters of the current screen, because that screen may be gone when after() is
 * called. after() then either records a hand-over or looks for changes within the same screen. A
 * change in the number of workers gets a cause only when the copied values fit a known one, and
 * otherwise stays "unexplained".
 */
#include "autoplay/recorder.h"

#include <cstdio>
#include <sstream>

#include "game/boss_screen.h"
#include "game/maze_screen.h"
#include "game/puzzle_screen.h"
#include "game/title_screen.h"
#include "game/win_screen.h"

namespace autoplay {

namespace {

// Returns false and leaves `out` as it was for a null screen or one without a game state, such as
// the title.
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

}  // namespace

// These names are also compared as text, in after() and in the autoplayer's test for the end of a
// run, so a changed name has to change there too.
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
    // Clock minutes of the day.
    const int minutes = clock / kClockHour * 60 + clock % kClockHour / kClockMinute;
    // 9 hours and 5 minutes make 545 minutes, which prints as 9:05.
    std::snprintf(clock_text, sizeof clock_text, "%d:%02d", minutes / 60, minutes % 60);
    std::ostringstream out;
    out << "seed " << run_seed << "/" << level_seed << ": "
        << (finished ? (won ? "won" : "lost") : "unfinished") << ", clock " << clock_text << " ("
        << clock << " ms), recruited " << recruited << ", lost " << lost << ", caught " << caught
        << ", strikes " << strikes << ", hits " << hits << ", bottles " << bottle_hits
        << ", frames " << frames;
    return out.str();
}

void RunRecorder::before(const Screen* screen) {
    before_name = screen_name(screen);
    // On a screen without state before_state keeps its old value; before_has_state tells whether
    // it belongs to this screen.
    before_has_state = state_of(screen, before_state);
    before_union = 0;
    before_strikes = 0;
    before_hurt = 0;
    before_progress = 0;
    if (auto* m = dynamic_cast<const MazeScreen*>(screen)) {
        before_union = m->union_workers();
    } else if (auto* p = dynamic_cast<const PuzzleScreen*>(screen)) {
        before_strikes = p->strikes;
    } else if (auto* b = dynamic_cast<const BossScreen*>(screen)) {
        before_hurt = b->player.hurt_timer;
        before_progress = b->progress;
    }
}

bool RunRecorder::after(const Screen* before_screen, const Screen* after, std::uint64_t frame,
                        std::uint32_t elapsed) {
    // The successor is created while the finished screen still exists, so a hand-over always
    // changes the pointer; the finished screen is gone now and is known by its name only.
    if (after != before_screen) {
        Handover h;
        h.screen = screen_name(after);
        h.frame = frame;
        h.previous = before_state;
        h.union_before = before_union;
        state_of(after, h.state);
        report.handovers.push_back(h);
        const bool after_has_state = h.screen != "title";
        // Clock and outcome are taken only when the negotiation ends. A title screen carries no
        // clock, so there the last one is carried forward: 5000 ms and a frame of 16 ms give 5016.
        if (before_name == "negotiation") {
            // The frame's elapsed time was added before the fight ended.
            report.clock = after_has_state
                               ? h.state.clock
                               : before_state.clock + static_cast<std::int32_t>(elapsed);
            report.won = h.screen == "story";
        }
        // Coming from the title there is no number of workers to compare with, but it is still a
        // hand-over.
        if (!before_has_state) {
            return true;
        }
        if (after_has_state && h.state.workers != before_state.workers) {
            WorkerChange change{before_name, frame, before_state.workers, h.state.workers,
                                "unexplained"};
            // The elevator adds those who joined the union: 5 workers and 3 joined must arrive as
            // 8. Any other number stays unexplained.
            if (before_name == "warehouse" &&
                h.state.workers == before_state.workers + before_union) {
                change.cause = "elevator";
                report.recruited = before_union;
            } else if (before_name == "negotiation" &&
                       h.state.workers == before_state.workers - 1 && before_hurt <= 0) {
                // A hit in the very frame that ended the fight. The finished screen's hurt timer
                // can no longer be read, so it is enough that the timer had run out before the
                // frame.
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
                before_name, frame, before_state.workers, before_state.workers - 1,
                before_state.workers <= 1 && before_hurt <= 0 ? "hit" : "unexplained"};
            ++report.hits;
            ++report.lost;
            report.worker_changes.push_back(change);
        } else if (!after_has_state && before_name != "story") {
            // Going from the story to the title is the usual end and leaves no entry; from the
            // warehouse or the puzzle it is noted as a drop to no workers.
            report.worker_changes.push_back(
                WorkerChange{before_name, frame, before_state.workers, 0, "unexplained"});
        }
        return true;
    }
    GameState state;
    if (!before_has_state || !state_of(after, state)) {
        return false;
    }
    // Being caught costs the clock an hour of training.
    if (before_name == "warehouse" && state.clock - before_state.clock >= kClockHour) {
        ++report.caught;
    }
    if (auto* p = dynamic_cast<const PuzzleScreen*>(after)) {
        // Strikes go 0, 1, 2 and back to 0 with the third, so a fall from 2 to 0 counts as a
        // strike as well as a rise.
        if (p->strikes > before_strikes || (before_strikes == 2 && p->strikes == 0)) {
            ++report.strikes;
        }
    }
    if (auto* b = dynamic_cast<const BossScreen*>(after)) {
        // Smaller gains in progress are not bottles. A frame counts one hit at most, however far
        // the progress rose.
        if (b->progress - before_progress >= BossScreen::kBottleGain) {
            ++report.bottle_hits;
        }
    }
    if (state.workers == before_state.workers) {
        return false;
    }
    WorkerChange change{before_name, frame, before_state.workers, state.workers, "unexplained"};
    if (auto* p = dynamic_cast<const PuzzleScreen*>(after)) {
        // The third strike shows in a single frame: one worker fewer, strikes from 2 to 0 and the
        // length back at 1.
        if (state.workers == before_state.workers - 1 && before_strikes == 2 && p->strikes == 0 &&
            p->length == 1) {
            change.cause = "third strike";
        }
    } else if (auto* b = dynamic_cast<const BossScreen*>(after)) {
        // A hit starts the hurt timer, so it must have run out before the frame and be running
        // after it.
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
    // The result tells only of hand-overs; a change of workers on the same screen is in the report
    // alone.
    return false;
}

}  // namespace autoplay
