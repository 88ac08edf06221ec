/*
 * Learns the lock's notes by ear and enters them with the arrow keys. hear() collects notes while
 * the lock plays them; play(), called once a frame, answers from that list once the lock takes
 * input, with at most one key per call.
 */
#include "autoplay/door.h"

#include "autoplay/frame_driver.h"
#include "engine/util.h"
#include "game/puzzle_screen.h"

namespace autoplay {

void DoorBot::reset() {
    heard.clear();
    answering = false;
    answered = 0;
    mistakes_made = 0;
    next_answer_frame = 0;
    previous_mode = 0;
}

void DoorBot::hear(const PuzzleScreen& puzzle, const std::string& name) {
    if (puzzle.mode != PuzzleScreen::Mode::Playback) {
        return;
    }
    // Accepts names such as simon3.wav, which gives note 3; the length test makes the fixed
    // positions valid.
    if (name.size() != 10 || name.compare(0, 5, "simon") != 0 || name.compare(6, 4, ".wav") != 0) {
        return;
    }
    const int note = name[5] - '0';
    if (note < 1 || note > 4) {
        return;
    }
    // The lock plays the sequence from its first note: what was heard before is over.
    if (puzzle.index == 0) {
        heard.clear();
    }
    heard.push_back(note);
}

void DoorBot::play(const PuzzleScreen& puzzle, FrameDriver& keys, std::mt19937& rng) {
    keys.hold_only(SDL_SCANCODE_UNKNOWN);
    const std::uint64_t frames = keys.frames;
    const int mode = static_cast<int>(puzzle.mode);
    // Only the change into Input starts an answer, so after a wrong note the bot waits until the
    // lock has left Input and come back.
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
            // Moves on to the next note, 1 to 2 and 4 to 1, so it is never the right one.
            note = note % 4 + 1;
        }
        // A refused tap changes nothing here, so the same note is tried again in the next frame.
        if (keys.tap(arrow_key(PuzzleScreen::kNoteButtons[note - 1]))) {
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

}  // namespace autoplay
