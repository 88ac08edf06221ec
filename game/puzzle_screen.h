#pragma once

#include <array>
#include <cstddef>
#include <random>

#include "engine/backdrop.h"
#include "engine/input.h"
#include "engine/spritemap.h"
#include "engine/text.h"
#include "game/config.h"
#include "game/dialog.h"
#include "game/play_screen.h"

// The door's fallback lock: a sequence-memory game on four lit pads between the warehouse and
// the boss. Repeating all twelve notes opens the door; three wrong answers cost a worker.
class PuzzleScreen final : public PlayScreen {
public:
    enum class Mode {
        Intro = 0,     // the intro message has not been shown yet
        Playback = 1,  // the lock plays the sequence
        Input = 2,     // the player repeats it
    };

    static constexpr int kFirstNoteDelay = 1500;
    static constexpr int kNoteGap = 1000;
    static constexpr int kAnswerTime = 3000;
    static constexpr int kLightTime = 750;
    static constexpr std::size_t kStrikesToLose = 3;
    static constexpr std::size_t kSequenceLength = 12;
    static const char* const kIntroText;
    // The button that enters each note, in the order buttons are looked at: note n is entry
    // n - 1.
    static constexpr Input::Button kNoteButtons[4] = {
        Input::Button::Up,
        Input::Button::Right,
        Input::Button::Down,
        Input::Button::Left,
    };

    explicit PuzzleScreen(GameState state);
    ~PuzzleScreen() override = default;

    bool update(const ::Input& input, Audio& audio, unsigned int elapsed) override;
    void draw(Graphics& graphics) const override;
    Screen* next_screen() const override;

    // Fills the whole sequence from the screen's own generator, which is never reseeded, so a
    // later call gives a new sequence.
    void make_random_sequence();
    // Lights pad n and sounds its tone.
    void play_note(Audio& audio, int note);
    void input_mode();
    void playback_mode();
    // Judges one answer; note 0 is a missed answer (time-out).
    void check_note(Audio& audio, int note);

    GameState state;
    std::mt19937 rng;
    Text text;
    Backdrop backdrop;
    SpriteMap light_sheet;
    SpriteMap digit_sheet;
    SpriteMap strike_sheet;
    std::array<int, kSequenceLength> sequence{};
    Mode mode = Mode::Intro;
    Dialog dialog;
    std::size_t length = 1;
    // Wrong answers at the current sequence; a completed stage does not clear them.
    std::size_t strikes = 0;
    std::size_t index = 0;
    int timer = 0;
    int note = 0;
    int light_timer = 0;
};
