/*
 * Runs the memory game as a small state machine. After the intro, playback sounds the first
 * `length` notes and hands over to input, where check_note() judges each answer and returns to
 * playback after a finished stage or a mistake. Both modes share timer and index, so a change of
 * mode must go through playback_mode() or input_mode(), which reset them. Once length passes
 * kSequenceLength, update() returns false and next_screen() passes the state on.
 */
#include "game/puzzle_screen.h"

#include <string>

#include "engine/audio.h"
#include "engine/graphics.h"
#include "engine/input.h"
#include "game/boss_screen.h"
#include "game/status_line.h"

const char* const PuzzleScreen::kIntroText =
    "Looks like the badge reader is broken.  I'll\n"
    "have to use the \"foolproof\" obedience\n"
    "based security lock instead.";

PuzzleScreen::PuzzleScreen(GameState state)
    : state(state),
      rng(state.seed),
      text(game_font()),
      backdrop("puzzle-background.png"),
      light_sheet("puzzle-lights.png", 5, 144, 144),
      digit_sheet("puzzle-digits.png", 11, 20, 37),
      strike_sheet("puzzle-strikes.png", 4, 13, 41) {
    make_random_sequence();
}

void PuzzleScreen::make_random_sequence() {
    for (int& entry : sequence) {
        // The top two bits of one output: a uniform note from 1 to 4.
        entry = 1 + static_cast<int>(rng() >> 30);
    }
}

void PuzzleScreen::play_note(Audio& audio, int n) {
    note = n;
    // Shorter than kNoteGap, so the pad goes dark between notes and two equal ones in a row can be
    // told apart.
    light_timer = kLightTime;
    audio.play_sample("simon" + std::to_string(n) + ".wav");
}

void PuzzleScreen::playback_mode() {
    mode = Mode::Playback;
    timer = kFirstNoteDelay;
    index = 0;
}

void PuzzleScreen::input_mode() {
    mode = Mode::Input;
    timer = kAnswerTime;
    index = 0;
}

void PuzzleScreen::check_note(Audio& audio, int n) {
    // Entries run from 1 to 4, so the time-out's 0 can never match.
    if (n == sequence[index]) {
        play_note(audio, n);
        ++index;
        if (index != length) {
            timer = kAnswerTime;
            return;
        }
        // Finishing the twelfth stage makes this 13, which update() tests later in the same frame.
        ++length;
        playback_mode();
        return;
    }
    ++strikes;
    if (strikes >= kStrikesToLose) {
        --state.workers;
        length = 1;
        strikes = 0;
        make_random_sequence();
        audio.play_sample("simon-loss.wav");
    } else {
        audio.play_sample("buzzer.wav");
    }
    // After a first or second strike, length and sequence are unchanged, so the same notes are
    // played again.
    playback_mode();
}

bool PuzzleScreen::update(const ::Input& input, Audio& audio, unsigned int elapsed) {
    state.clock += static_cast<int>(elapsed);
    // The clock has already advanced, but the game's timers stand still while a message is up.
    if (dialog.showing()) {
        dialog.update(input, elapsed);
        return true;
    }
    if (mode == Mode::Intro) {
        dialog.set_message(kIntroText);
        playback_mode();
    } else {
        timer -= static_cast<int>(elapsed);
        if (mode == Mode::Playback) {
            if (timer < 0) {
                play_note(audio, sequence[index]);
                ++index;
                if (index == length) {
                    // The answer time starts with the last note, so its tone and light fall within
                    // the 3000 ms.
                    input_mode();
                } else {
                    // Set, not added: time beyond zero is dropped.
                    timer = kNoteGap;
                }
            }
        } else {
            if (timer < 0) {
                check_note(audio, 0);
            }
            // Judged even after a time-out in the same frame, against the restarted playback's
            // first note; only the first button found counts.
            for (int n = 1; n <= 4; ++n) {
                if (input.is_pressed(kNoteButtons[n - 1])) {
                    check_note(audio, n);
                    break;
                }
            }
        }
    }
    if (light_timer > 0) {
        light_timer -= static_cast<int>(elapsed);
    }
    if (length > kSequenceLength) {
        audio.play_sample("simon-winner.wav");
        return false;
    }
    return true;
}

void PuzzleScreen::draw(Graphics& graphics) const {
    backdrop.draw(graphics);
    strike_sheet.draw(graphics, static_cast<int>(strikes), 370, 46);
    // Below 10 the tens place uses cell 10 of the sheet. Length never exceeds 13, so otherwise the
    // digit is 1.
    digit_sheet.draw(graphics, length < 10 ? 10 : 1, 390, 49);
    digit_sheet.draw(graphics, static_cast<int>(length % 10), 422, 49);
    light_sheet.draw(graphics, light_timer > 0 ? note : 0, 176, 147);
    draw_status_line(graphics, text, state.workers, state.clock);
    if (dialog.showing()) {
        dialog.draw(graphics, true);
    }
}

Screen* PuzzleScreen::next_screen() const {
    return new BossScreen(state);
}
