/*
 * Drives a PuzzleScreen frame by frame on made-up artwork and checks its memory game: which notes
 * it plays, how it judges answers, when time runs out and what it draws. The fixture writes the
 * content files; tests then build a screen from a seed and pass elapsed milliseconds and button
 * taps through frame(). Expected notes are drawn from the same seed by a separate engine, which
 * pins down how a seed becomes a sequence. Results come from the screen's fields, the sample names
 * gathered in played, and single pixels. The intro must be closed before watch_playback, which
 * must start just as a playback begins.
 */
#include "game/puzzle_screen.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/graphics.h"
#include "engine/input.h"
#include "game/boss_screen.h"
#include "tests/support.h"

using namespace testing_support;
using B = Input::Button;

namespace {

// The width is also the row length that at() uses to find a pixel in the flat array, so it has to
// match the size given to make_graphics.
constexpr int kWidth = 512;
constexpr int kHeight = 480;

// Fixture colours: every cell of every sheet has its own colour.
constexpr std::uint32_t kBackground = 0x102030FF;
constexpr std::uint32_t kBoxColour = 0xC8C8C8FF;
std::uint32_t light_colour(int cell) {
    // The factor starts at 1, so the red byte runs from 40 for cell 0 to 200 for cell 4. The fixed
    // lower bytes differ from those of the other sheets, so a colour names both its sheet and its
    // cell.
    return (static_cast<std::uint32_t>(cell + 1) * 40u << 24) | 0x002000FFu;
}
std::uint32_t digit_colour(int cell) {
    // Green varies here. The eleventh cell gives 11 * 20 = 220; a product above 255 would carry
    // into the red byte and spoil the lookup.
    return (static_cast<std::uint32_t>(cell + 1) * 20u << 16) | 0x0000A0FFu;
}
std::uint32_t strike_colour(int cell) {
    return (static_cast<std::uint32_t>(cell + 1) * 30u << 8) | 0x604000FFu;
}
// Each glyph cell of the font is filled with its character code in the red byte.
std::uint32_t glyph_colour(int code) {
    // For 'A', code 65, this gives 0x41A050FF. The lower three bytes mark the pixel as text and
    // the top byte gives the character back.
    return (static_cast<std::uint32_t>(code) << 24) | 0x00A050FFu;
}

// The notes a seed gives, drawn by an engine of our own: the top two bits of each output.
std::vector<int> notes_from(std::mt19937& rng) {
    // The caller's engine is left 12 outputs further on, so a second call yields the sequence that
    // follows the first. The third-strike test relies on this.
    std::vector<int> notes;
    for (int i = 0; i < 12; ++i) {
        // The shift leaves 0 to 3 and the added one makes it 1 to 4: an output of 0x80000000
        // becomes 2, hence note 3.
        notes.push_back(1 + static_cast<int>(rng() >> 30));
    }
    return notes;
}

std::vector<int> notes_for(std::uint32_t seed) {
    std::mt19937 rng(seed);
    return notes_from(rng);
}

B button_for(int note) {
    // Notes run clockwise from Up as 1 to 4. Slot 0 is a filler that lets a note index the array
    // directly; the index is not checked, so callers must stay within 0 to 4.
    static const B buttons[] = {B::None, B::Up, B::Right, B::Down, B::Left};
    return buttons[note];
}

std::string tone(int note) {
    return "simon" + std::to_string(note) + ".wav";
}

// The first seed whose first note is the one asked for.
std::uint32_t seed_starting_with(int note) {
    // The search has no upper bound and ends at the first match, so the note asked for must be 1
    // to 4; any other value would never be found.
    for (std::uint32_t seed = 1;; ++seed) {
        if (notes_for(seed)[0] == note) {
            return seed;
        }
    }
}

// GoogleTest builds a new fixture object for each test, so the content folder, the recorded sounds
// and the elapsed total start afresh. Within one test they are shared by all the screens it makes,
// which is why loops over cases clear played.
class PuzzleScreenTest : public ::testing::Test {
protected:
    PuzzleScreenTest() {
        write_png(content.path("puzzle-background.png"), 8, 8,
                  [](int, int) { return kBackground; });
        write_png(content.path("puzzle-lights.png"), 5 * 144, 144,
                  [](int x, int) { return light_colour(x / 144); });
        write_png(content.path("puzzle-digits.png"), 11 * 20, 37,
                  [](int x, int) { return digit_colour(x / 20); });
        write_png(content.path("puzzle-strikes.png"), 4 * 13, 41,
                  [](int x, int) { return strike_colour(x / 13); });
        // The sheet has 16 glyphs of 8 by 16 pixels in a row, starting at code 32. 'A' is 65, 33
        // places on, so it fills column 1 of row 2: 32 + 2 * 16 + 1 = 65.
        write_png(content.path("text.png"), 16 * 8, 6 * 16,
                  [](int x, int y) { return glyph_colour(32 + (y / 16) * 16 + x / 8); });
        write_png(content.path("box.png"), 24, 24, [](int, int) { return kBoxColour; });
        for (const char* name : {"simon1.wav", "simon2.wav", "simon3.wav", "simon4.wav",
                                 "buzzer.wav", "simon-loss.wav", "simon-winner.wav"}) {
            write_wav(content.path(name));
        }
        // Names are appended in the order the samples are started, so comparing the whole vector
        // checks order and count as well as the sounds themselves.
        audio.on_sample = [this](const std::string& name) { played.push_back(name); };
    }

    std::unique_ptr<PuzzleScreen> make_screen(std::uint32_t seed, int workers = 3,
                                              int clock = 540000) {
        // A thousand clock units are one minute on the status line, so the default of 540000 is
        // 9:00 am.
        GameState state;
        state.seed = seed;
        state.workers = workers;
        state.clock = clock;
        return std::make_unique<PuzzleScreen>(state);
    }

    // One frame: this frame's presses, then the screen's update. Returns what update returned.
    bool frame(PuzzleScreen& screen, unsigned int elapsed, std::initializer_list<B> buttons = {}) {
        // Input is processed before the taps are added, so they are still fresh when update looks
        // at them. Key events queued with push_key before the call are picked up here.
        input.process();
        for (B button : buttons) {
            input.press(button);
            // The release comes in the same frame, so update has to notice a tap that is already
            // over. It also leaves the button up, ready for a new press in the next frame.
            input.release(button);
        }
        // The sum covers every frame sent through this helper, message frames included, so tests
        // can compare it with how far the screen's clock has moved.
        total_elapsed += elapsed;
        return screen.update(input, audio, elapsed);
    }

    // Shows the intro and dismisses it: one press shows the rest, the next closes it.
    void dismiss_intro(PuzzleScreen& screen) {
        // The message appears during the first update, not on construction, so one frame without a
        // press has to come first. A failed ASSERT leaves this helper but not the calling test.
        ASSERT_TRUE(frame(screen, 16));
        ASSERT_TRUE(screen.dialog.showing());
        // Two presses are enough; the limit of 10 keeps a message that never closes from hanging
        // the test.
        for (int i = 0; i < 10 && screen.dialog.showing(); ++i) {
            ASSERT_TRUE(frame(screen, 16, {B::A}));
        }
        ASSERT_FALSE(screen.dialog.showing());
    }

    // Lets the lock play the current stage, checking every note's timing and tone.
    void watch_playback(PuzzleScreen& screen, const std::vector<int>& notes) {
        // The mode alone does not show that the playback is at its start. The timer must also
        // still stand at its full 1500, or the waits below will not line up.
        ASSERT_EQ(screen.mode, PuzzleScreen::Mode::Playback);
        for (std::size_t k = 0; k < screen.length; ++k) {
            SCOPED_TRACE("note " + std::to_string(k));
            played.clear();
            // The timer must fall below zero: reaching zero exactly plays nothing.
            ASSERT_TRUE(frame(screen, k == 0 ? 1500 : 1000));
            EXPECT_TRUE(played.empty());
            ASSERT_TRUE(frame(screen, 1));
            // The whole vector is compared, so a second sound in this frame fails too. ASSERT
            // stops here because later notes would be out of step.
            ASSERT_EQ(played, std::vector<std::string>{tone(notes[k])});
        }
        EXPECT_EQ(screen.mode, PuzzleScreen::Mode::Input);
    }

    std::vector<std::uint32_t> draw(PuzzleScreen& screen) {
        // Clearing first keeps pixels of an earlier draw from being taken for this one. Drawing
        // passes no time, so a test may look at the screen between frames without moving its
        // timers.
        graphics->clear();
        screen.draw(*graphics);
        return read_pixels(*graphics);
    }

    static std::uint32_t at(const std::vector<std::uint32_t>& pixels, int x, int y) {
        return pixel(pixels, kWidth, x, y);
    }

    // Reads count glyphs of the status line back from their colours, starting at x.
    static std::string read_text(const std::vector<std::uint32_t>& pixels, int x, int count) {
        std::string text;
        for (int i = 0; i < count; ++i) {
            // Samples the middle of each 8 by 16 glyph cell: the character at position 2 of a line
            // starting at 0 is read at x = 20, y = 8.
            const std::uint32_t colour = at(pixels, x + 8 * i + 4, 8);
            if ((colour & 0x00FFFFFFu) != 0x00A050FFu) {
                text += '?';
            } else {
                text += static_cast<char>(colour >> 24);
            }
        }
        return text;
    }

    // The counter, strikes and light as drawn; each sheet's cells are told apart by colour.
    struct Panel {
        // These are cell numbers in the sheets, not digits as such: tens is 10 for the blank cell,
        // and a light of 0 means that no pad is lit. A value of -1 means the pixel matched no
        // cell.
        int tens;
        int units;
        int strikes;
        int light;
    };

    static int cell_of(std::uint32_t colour, std::uint32_t (*colour_of)(int), int cells) {
        for (int cell = 0; cell < cells; ++cell) {
            if (colour_of(cell) == colour) {
                return cell;
            }
        }
        return -1;
    }

    static Panel panel(const std::vector<std::uint32_t>& pixels) {
        // Each point is about the middle of its cell, given as the cell's corner plus half its
        // size. The counter and strike points lie inside the area of the message box, so a panel
        // can be read only while no message is showing.
        return {cell_of(at(pixels, 390 + 10, 49 + 18), digit_colour, 11),
                cell_of(at(pixels, 422 + 10, 49 + 18), digit_colour, 11),
                cell_of(at(pixels, 370 + 6, 46 + 20), strike_colour, 4),
                cell_of(at(pixels, 176 + 72, 147 + 72), light_colour, 5)};
    }

    void expect_panel(PuzzleScreen& screen, Panel expected) {
        const Panel drawn = panel(draw(screen));
        EXPECT_EQ(drawn.tens, expected.tens);
        EXPECT_EQ(drawn.units, expected.units);
        EXPECT_EQ(drawn.strikes, expected.strikes);
        EXPECT_EQ(drawn.light, expected.light);
    }

    // Members are built in this order and destroyed in reverse: the session exists before the
    // graphics and audio and outlives them, and the constructor body writes its files when all of
    // them are ready.
    TempContent content;
    SdlSession session;
    std::unique_ptr<Graphics> graphics = make_graphics(kWidth, kHeight);
    Audio audio{Audio::Config{}};
    Input input;
    std::vector<std::string> played;
    unsigned int total_elapsed = 0;
};

TEST_F(PuzzleScreenTest, WholeClimbOpensTheDoorAndHandsTheStateOn) {
    const std::uint32_t seed = 20240611;
    const std::vector<int> notes = notes_for(seed);
    auto screen = make_screen(seed, 3, 600000);
    dismiss_intro(*screen);

    for (std::size_t stage = 1; stage <= 12; ++stage) {
        SCOPED_TRACE("stage " + std::to_string(stage));
        ASSERT_EQ(screen->length, stage);
        // The counter shows the stage; the pad of the last answer is still lit.
        expect_panel(*screen, {stage < 10 ? 10 : 1, static_cast<int>(stage % 10), 0,
                               stage == 1 ? 0 : notes[stage - 2]});
        watch_playback(*screen, notes);
        // The last note played is still lit when the answers begin.
        EXPECT_EQ(panel(draw(*screen)).light, notes[stage - 1]);

        for (std::size_t k = 0; k < stage; ++k) {
            SCOPED_TRACE("answer " + std::to_string(k));
            played.clear();
            // The 40 ms frames are far shorter than the 3000 ms answer time and the 750 ms a pad
            // stays lit, so neither runs out between an answer and the draw that checks it.
            const bool running = frame(*screen, 40, {button_for(notes[k])});
            if (stage == 12 && k == 11) {
                // The last tone and the winner's tune start together and the screen ends.
                EXPECT_FALSE(running);
                EXPECT_EQ(played, (std::vector<std::string>{tone(notes[k]), "simon-winner.wav"}));
            } else {
                ASSERT_TRUE(running);
                ASSERT_EQ(played, std::vector<std::string>{tone(notes[k])});
                EXPECT_EQ(panel(draw(*screen)).light, notes[k]);
            }
        }
    }

    // The last correct answer still raises the length, so a finished climb leaves 13, one more
    // than the number of notes.
    EXPECT_EQ(screen->length, 13u);
    EXPECT_EQ(screen->strikes, 0u);
    EXPECT_EQ(screen->state.workers, 3);
    EXPECT_EQ(screen->state.clock, 600000 + static_cast<int>(total_elapsed));
    EXPECT_EQ(screen->state.seed, seed);

    // next_screen returns a raw pointer, and the unique_ptr takes over deleting it. The cast gives
    // null for any other kind of screen, so it is checked before the state is read.
    std::unique_ptr<Screen> next(screen->next_screen());
    auto* boss = dynamic_cast<BossScreen*>(next.get());
    ASSERT_NE(boss, nullptr);
    EXPECT_EQ(boss->state.seed, seed);
    EXPECT_EQ(boss->state.workers, 3);
    EXPECT_EQ(boss->state.clock, 600000 + static_cast<int>(total_elapsed));
}

TEST_F(PuzzleScreenTest, IntroMessageShowsFirstAndTheFirstNoteFollowsItsDismissal) {
    auto screen = make_screen(7);
    EXPECT_EQ(screen->mode, PuzzleScreen::Mode::Intro);
    ASSERT_TRUE(frame(*screen, 16));
    EXPECT_EQ(screen->dialog.message,
              "Looks like the badge reader is broken.  I'll\nhave to use the \"foolproof\" "
              "obedience\nbased security lock instead.");
    // The same update that shows the message already switches to Playback, so the mode cannot tell
    // whether the message is still open; dialog.showing() does.
    EXPECT_EQ(screen->mode, PuzzleScreen::Mode::Playback);
    EXPECT_EQ(screen->timer, 1500);

    // However long the message is shown, the playback's timer stands still; the clock runs.
    for (int i = 0; i < 20; ++i) {
        // Twenty frames of 500 ms make 10 seconds, many times the 1500 ms wait, so a timer that
        // ran behind the message would have played a note by now.
        ASSERT_TRUE(frame(*screen, 500));
    }
    EXPECT_TRUE(played.empty());
    EXPECT_EQ(screen->timer, 1500);
    EXPECT_EQ(screen->state.clock, 540000 + static_cast<int>(total_elapsed));

    // The framed dialog box is drawn over the puzzle while the message is shown.
    const auto pixels = draw(*screen);
    // The box covers x 64 to 447 and y 32 to 127. Its first and last pixels are tested, and the
    // column just left of it must still be background.
    EXPECT_EQ(at(pixels, 64, 32), kBoxColour);
    EXPECT_EQ(at(pixels, 447, 127), kBoxColour);
    EXPECT_EQ(at(pixels, 63, 32), kBackground);
}

TEST_F(PuzzleScreenTest, DrawsBackdropStatusLineAndEmptyTensCell) {
    auto screen = make_screen(7, 12, 545000);
    // No frame has been run yet, so this is the state straight after construction, before the
    // message exists.
    const auto pixels = draw(*screen);
    EXPECT_EQ(at(pixels, 0, 479), kBackground);
    EXPECT_EQ(at(pixels, 511, 200), kBackground);
    EXPECT_EQ(read_text(pixels, 0, 11), "Workers: 12");
    // The time is right-aligned: seven glyphs of 8 pixels start at x = 456. The clock of 545000 is
    // 545 minutes, or 9:05.
    EXPECT_EQ(read_text(pixels, 512 - 7 * 8, 7), "9:05 am");
    const Panel drawn = panel(pixels);
    EXPECT_EQ(drawn.tens, 10);
    EXPECT_EQ(drawn.units, 1);
    EXPECT_EQ(drawn.strikes, 0);
    EXPECT_EQ(drawn.light, 0);
    // Each sheet cell is drawn at its natural size at its place.
    EXPECT_EQ(at(pixels, 370, 46), strike_colour(0));
    // A 13 by 41 cell at (370, 46) ends at (382, 86). The pixel one column further must be
    // background, which would fail if the cell were stretched or its neighbour drawn too.
    EXPECT_EQ(at(pixels, 382, 86), strike_colour(0));
    EXPECT_EQ(at(pixels, 383, 86), kBackground);
    EXPECT_EQ(at(pixels, 390, 49), digit_colour(10));
    EXPECT_EQ(at(pixels, 409, 85), digit_colour(10));
    EXPECT_EQ(at(pixels, 410, 85), kBackground);
    EXPECT_EQ(at(pixels, 422, 49), digit_colour(1));
    EXPECT_EQ(at(pixels, 441, 85), digit_colour(1));
    EXPECT_EQ(at(pixels, 176, 147), light_colour(0));
    EXPECT_EQ(at(pixels, 319, 290), light_colour(0));
    EXPECT_EQ(at(pixels, 320, 290), kBackground);
    // Without a message no box is drawn.
    EXPECT_EQ(at(pixels, 64, 32), kBackground);
}

TEST_F(PuzzleScreenTest, CounterShowsTheTensDigitFromStageTen) {
    struct Case {
        std::size_t length;
        int tens;
        int units;
    };
    const Case cases[] = {{1, 10, 1}, {9, 10, 9}, {10, 1, 0}, {11, 1, 1}, {12, 1, 2}};
    auto screen = make_screen(7);
    for (const Case& c : cases) {
        SCOPED_TRACE("length " + std::to_string(c.length));
        // Setting the field directly spares the test from playing up to each stage, and shows that
        // the counter is worked out from length at each draw.
        screen->length = c.length;
        const Panel drawn = panel(draw(*screen));
        EXPECT_EQ(drawn.tens, c.tens);
        EXPECT_EQ(drawn.units, c.units);
    }
}

TEST_F(PuzzleScreenTest, PadStaysLitFor750Milliseconds) {
    const std::uint32_t seed = 99;
    const std::vector<int> notes = notes_for(seed);
    auto screen = make_screen(seed);
    dismiss_intro(*screen);
    ASSERT_TRUE(frame(*screen, 1500));
    ASSERT_TRUE(frame(*screen, 10));  // plays the first note; this frame's time already counts
    ASSERT_EQ(played, std::vector<std::string>{tone(notes[0])});
    EXPECT_EQ(panel(draw(*screen)).light, notes[0]);
    // 10 + 739 makes 749 ms, still lit; one more millisecond reaches 750 and the light goes out.
    // Unlike the note timer, this one ends on reaching its limit, not on passing it.
    ASSERT_TRUE(frame(*screen, 739));
    EXPECT_EQ(panel(draw(*screen)).light, notes[0]);
    ASSERT_TRUE(frame(*screen, 1));
    EXPECT_EQ(panel(draw(*screen)).light, 0);
}

TEST_F(PuzzleScreenTest, NoAnswerForThreeSecondsIsAStrike) {
    const std::uint32_t seed = 5;
    const std::vector<int> notes = notes_for(seed);
    auto screen = make_screen(seed);
    dismiss_intro(*screen);
    watch_playback(*screen, notes);

    played.clear();
    // Exactly 3000 ms brings the timer to zero, which is not yet too late; the next millisecond
    // takes it below zero and costs the strike.
    ASSERT_TRUE(frame(*screen, 3000));
    EXPECT_TRUE(played.empty());
    EXPECT_EQ(screen->strikes, 0u);
    ASSERT_TRUE(frame(*screen, 1));
    EXPECT_EQ(played, std::vector<std::string>{"buzzer.wav"});
    EXPECT_EQ(screen->strikes, 1u);
    EXPECT_EQ(screen->length, 1u);
    EXPECT_EQ(panel(draw(*screen)).strikes, 1);

    // The same sequence is played again from its first note.
    watch_playback(*screen, notes);
}

TEST_F(PuzzleScreenTest, EachCorrectNoteRestartsTheAnswerTime) {
    const std::uint32_t seed = 11;
    const std::vector<int> notes = notes_for(seed);
    auto screen = make_screen(seed);
    dismiss_intro(*screen);
    watch_playback(*screen, notes);
    ASSERT_TRUE(frame(*screen, 40, {button_for(notes[0])}));
    watch_playback(*screen, notes);  // stage 2

    // The answer comes with 1 ms to spare. Had it not restarted the timer, the 3000 ms frame below
    // would sound the buzzer.
    ASSERT_TRUE(frame(*screen, 2999, {button_for(notes[0])}));
    played.clear();
    ASSERT_TRUE(frame(*screen, 3000));
    EXPECT_TRUE(played.empty());
    ASSERT_TRUE(frame(*screen, 1));
    EXPECT_EQ(played, std::vector<std::string>{"buzzer.wav"});
}

TEST_F(PuzzleScreenTest, WrongNoteIsAStrikeThatACompletedStageDoesNotClear) {
    const std::uint32_t seed = 31337;
    const std::vector<int> notes = notes_for(seed);
    auto screen = make_screen(seed);
    dismiss_intro(*screen);
    watch_playback(*screen, notes);

    // Steps to the next note and wraps round: 1 becomes 2 and 4 becomes 1, so the result is a
    // valid note that never equals the right one.
    const int wrong = notes[0] % 4 + 1;
    played.clear();
    ASSERT_TRUE(frame(*screen, 40, {button_for(wrong)}));
    EXPECT_EQ(played, std::vector<std::string>{"buzzer.wav"});
    EXPECT_EQ(screen->strikes, 1u);
    EXPECT_EQ(screen->state.workers, 3);

    watch_playback(*screen, notes);
    ASSERT_TRUE(frame(*screen, 40, {button_for(notes[0])}));
    EXPECT_EQ(screen->length, 2u);
    EXPECT_EQ(screen->strikes, 1u);
    expect_panel(*screen, {10, 2, 1, notes[0]});
}

TEST_F(PuzzleScreenTest, ThirdStrikeCostsAWorkerBelowZeroAndStartsANewSequence) {
    const std::uint32_t seed = 424242;
    std::mt19937 reference(seed);
    const std::vector<int> first = notes_from(reference);
    const std::vector<int> second = notes_from(reference);
    // If both sequences were equal, the checks further down could not tell a new sequence from the
    // old one kept.
    ASSERT_NE(first, second);
    // Starting with no workers shows that the count is neither held at zero nor ends the screen
    // when it falls below.
    auto screen = make_screen(seed, 0, 540000);
    dismiss_intro(*screen);

    // Climb one stage first, so that the loss also resets the length.
    watch_playback(*screen, first);
    ASSERT_TRUE(frame(*screen, 40, {button_for(first[0])}));
    ASSERT_EQ(screen->length, 2u);

    for (int strike = 1; strike <= 3; ++strike) {
        SCOPED_TRACE("strike " + std::to_string(strike));
        watch_playback(*screen, first);
        played.clear();
        ASSERT_TRUE(frame(*screen, 40, {button_for(first[0] % 4 + 1)}));
        if (strike < 3) {
            EXPECT_EQ(played, std::vector<std::string>{"buzzer.wav"});
            EXPECT_EQ(screen->strikes, static_cast<std::size_t>(strike));
        }
    }
    // played holds the sounds of the third wrong answer: the loss tune takes the buzzer's place
    // and is not added to it.
    EXPECT_EQ(played, std::vector<std::string>{"simon-loss.wav"});
    EXPECT_EQ(screen->state.workers, -1);
    EXPECT_EQ(screen->strikes, 0u);
    EXPECT_EQ(screen->length, 1u);
    EXPECT_EQ(std::vector<int>(screen->sequence.begin(), screen->sequence.end()), second);

    const auto pixels = draw(*screen);
    EXPECT_EQ(read_text(pixels, 0, 11), "Workers: -1");
    EXPECT_EQ(panel(pixels).strikes, 0);
    EXPECT_EQ(panel(pixels).units, 1);

    // The new sequence is the one played next.
    watch_playback(*screen, second);
}

TEST_F(PuzzleScreenTest, ButtonsDuringTheMessageAndPlaybackAreIgnored) {
    const std::uint32_t seed = 8;
    const std::vector<int> notes = notes_for(seed);
    auto screen = make_screen(seed);
    const std::initializer_list<B> directions = {B::Up, B::Right, B::Down, B::Left};

    ASSERT_TRUE(frame(*screen, 16, directions));
    ASSERT_TRUE(screen->dialog.showing());
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(frame(*screen, 16, directions));
    }
    // The action button still works the message: it shows the rest, then closes it.
    ASSERT_TRUE(frame(*screen, 16, {B::A, B::Up}));
    EXPECT_EQ(screen->dialog.shown, screen->dialog.message.size());
    ASSERT_TRUE(frame(*screen, 16, {B::A, B::Left}));
    EXPECT_FALSE(screen->dialog.showing());
    EXPECT_TRUE(played.empty());
    EXPECT_EQ(screen->timer, 1500);

    // Stage 2, so that playback lasts over several notes.
    watch_playback(*screen, notes);
    ASSERT_TRUE(frame(*screen, 40, {button_for(notes[0])}));
    played.clear();
    // Frames of 100 ms pass zero on the 16th for the first note and on the 11th after it for the
    // second, 27 in all; 40 is a limit against hanging. Directions are also pressed in the frame
    // that plays the last note and opens the answers, and even that press must not be judged.
    for (int i = 0; i < 40 && screen->mode == PuzzleScreen::Mode::Playback; ++i) {
        ASSERT_TRUE(frame(*screen, 100, directions));
    }
    EXPECT_EQ(played, (std::vector<std::string>{tone(notes[0]), tone(notes[1])}));
    EXPECT_EQ(screen->mode, PuzzleScreen::Mode::Input);
    EXPECT_EQ(screen->strikes, 0u);
    EXPECT_EQ(screen->length, 2u);
}

TEST_F(PuzzleScreenTest, UpAndLeftInOneFrameJudgeOnlyUp) {
    struct Case {
        int first_note;
        std::vector<std::string> sounds;
        std::size_t strikes;
        std::size_t length;
    };
    const Case cases[] = {
        {1, {tone(1)}, 0, 2},       // Up is right: the stage is complete
        {4, {"buzzer.wav"}, 1, 1},  // Left would have been right, but only Up counts
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("first note " + std::to_string(c.first_note));
        const std::uint32_t seed = seed_starting_with(c.first_note);
        auto screen = make_screen(seed);
        dismiss_intro(*screen);
        watch_playback(*screen, notes_for(seed));
        played.clear();
        // Left is pressed before Up, so the result must come from the screen's fixed order of
        // looking, not from the order of the presses.
        ASSERT_TRUE(frame(*screen, 40, {B::Left, B::Up}));
        EXPECT_EQ(played, c.sounds);
        EXPECT_EQ(screen->strikes, c.strikes);
        EXPECT_EQ(screen->length, c.length);
    }
}

TEST_F(PuzzleScreenTest, NotesAreLookedAtUpRightDownLeft) {
    struct Case {
        std::initializer_list<B> buttons;
        int judged;
    };
    const Case cases[] = {
        {{B::Left, B::Down, B::Right}, 2},
        {{B::Left, B::Down}, 3},
        {{B::Left}, 4},
        {{B::Right, B::Up}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("judged " + std::to_string(c.judged));
        // The first note is made equal to the button expected to win, so a completed stage proves
        // which one was judged; any other choice would sound the buzzer.
        const std::uint32_t seed = seed_starting_with(c.judged);
        auto screen = make_screen(seed);
        dismiss_intro(*screen);
        watch_playback(*screen, notes_for(seed));
        played.clear();
        ASSERT_TRUE(frame(*screen, 40, c.buttons));
        EXPECT_EQ(played, std::vector<std::string>{tone(c.judged)});
        EXPECT_EQ(screen->length, 2u);
    }
}

TEST_F(PuzzleScreenTest, TimeOutIsJudgedBeforeAPressInTheSameFrame) {
    struct Case {
        bool right_note;
        std::vector<std::string> sounds_of_first_note;  // besides the time-out's buzzer
        std::size_t strikes;
        std::size_t index;
    };
    const std::uint32_t seed = 77;
    const std::vector<int> notes = notes_for(seed);
    const Case cases[] = {
        // The strike restarts the playback, so the press is judged against the first note
        // (not the second one that was due), and counts as its answer.
        {true, {tone(notes[0])}, 1, 1},
        {false, {"buzzer.wav"}, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.right_note ? "press matches the first note" : "press is wrong");
        auto screen = make_screen(seed);
        dismiss_intro(*screen);
        watch_playback(*screen, notes);
        ASSERT_TRUE(frame(*screen, 40, {button_for(notes[0])}));
        watch_playback(*screen, notes);
        // This answers the first of stage 2's two notes, so index stands at 1 when the time runs
        // out. That makes the step back to the first note visible.
        ASSERT_TRUE(frame(*screen, 40, {button_for(notes[0])}));

        played.clear();
        const int pressed = c.right_note ? notes[0] : notes[0] % 4 + 1;
        // One millisecond over the limit brings the time-out and the press into a single update. A
        // wrong press then costs a second strike, so two buzzers are expected.
        ASSERT_TRUE(frame(*screen, 3001, {button_for(pressed)}));
        std::vector<std::string> expected{"buzzer.wav"};
        expected.insert(expected.end(), c.sounds_of_first_note.begin(),
                        c.sounds_of_first_note.end());
        EXPECT_EQ(played, expected);
        EXPECT_EQ(screen->strikes, c.strikes);
        EXPECT_EQ(screen->length, 2u);
        EXPECT_EQ(screen->mode, PuzzleScreen::Mode::Playback);
        EXPECT_EQ(screen->index, c.index);
    }
}

TEST_F(PuzzleScreenTest, PlaybackDropsTimeBeyondZero) {
    const std::uint32_t seed = 3;
    const std::vector<int> notes = notes_for(seed);
    auto screen = make_screen(seed);
    dismiss_intro(*screen);
    watch_playback(*screen, notes);
    ASSERT_TRUE(frame(*screen, 40, {button_for(notes[0])}));

    // A long frame plays the first note; the gap to the next starts afresh at 1000 ms.
    played.clear();
    // The frame overshoots 1500 by 900 ms. If the excess were carried over, the timer would stand
    // at 100 instead of 1000.
    ASSERT_TRUE(frame(*screen, 2400));
    EXPECT_EQ(played, std::vector<std::string>{tone(notes[0])});
    EXPECT_EQ(screen->timer, 1000);
    ASSERT_TRUE(frame(*screen, 1000));
    EXPECT_EQ(played.size(), 1u);
    ASSERT_TRUE(frame(*screen, 1));
    EXPECT_EQ(played, (std::vector<std::string>{tone(notes[0]), tone(notes[1])}));
    EXPECT_EQ(screen->mode, PuzzleScreen::Mode::Input);
    EXPECT_EQ(screen->timer, 3000);
}

TEST_F(PuzzleScreenTest, PushedKeyEventsAnswerTheLock) {
    const std::uint32_t seed = 123;
    const std::vector<int> notes = notes_for(seed);
    // Indexed by note, with an unused entry for 0. The A key answers Left here and is not to be
    // confused with B::A, the action button.
    const SDL_Scancode keys[] = {SDL_SCANCODE_UNKNOWN, SDL_SCANCODE_W, SDL_SCANCODE_D,
                                 SDL_SCANCODE_S, SDL_SCANCODE_A};
    auto screen = make_screen(seed);
    dismiss_intro(*screen);
    watch_playback(*screen, notes);

    played.clear();
    push_key(keys[notes[0]], true);
    ASSERT_TRUE(frame(*screen, 40));
    EXPECT_EQ(played, std::vector<std::string>{tone(notes[0])});
    EXPECT_EQ(screen->length, 2u);

    // The key stays down through the next playback: holding it is no new answer.
    watch_playback(*screen, notes);
    played.clear();
    // A wait of 1000 ms stays well inside the 3000 ms limit, so silence means that the held key
    // was ignored and no time-out is mixed in.
    ASSERT_TRUE(frame(*screen, 1000));
    EXPECT_TRUE(played.empty());
    EXPECT_EQ(screen->index, 0u);

    // Both events reach the same frame, so a release followed at once by a press must count as a
    // new answer even though the key ends up down again.
    push_key(keys[notes[0]], false);
    push_key(keys[notes[0]], true);
    ASSERT_TRUE(frame(*screen, 40));
    EXPECT_EQ(played, std::vector<std::string>{tone(notes[0])});
    EXPECT_EQ(screen->index, 1u);
    EXPECT_EQ(screen->strikes, 0u);
}

TEST_F(PuzzleScreenTest, StartsWithTheSeedsSequenceAndNoMusic) {
    // Zero and 0xFFFFFFFF are the two ends of the 32-bit range, so a seed that was narrowed,
    // changed sign or treated as unset would give other notes.
    for (std::uint32_t seed : {0u, 1u, 5489u, 0xFFFFFFFFu}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        auto screen = make_screen(seed);
        EXPECT_EQ(std::vector<int>(screen->sequence.begin(), screen->sequence.end()),
                  notes_for(seed));
        EXPECT_EQ(screen->length, 1u);
        EXPECT_EQ(screen->strikes, 0u);
        EXPECT_EQ(screen->index, 0u);
        // The timer stays at zero until the first update sets it to 1500 along with the message,
        // so a new screen is not yet waiting to play.
        EXPECT_EQ(screen->timer, 0);
        EXPECT_EQ(screen->note, 0);
        EXPECT_EQ(screen->light_timer, 0);
        EXPECT_FALSE(screen->dialog.showing());
        EXPECT_EQ(screen->get_music_track(), "");
    }
}

}  // namespace
