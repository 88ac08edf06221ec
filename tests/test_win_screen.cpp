// The closing story: five texts over the departing rocket.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/graphics.h"
#include "engine/input.h"
#include "game/title_screen.h"
#include "game/win_screen.h"
#include "tests/support.h"

using namespace testing_support;
using Button = Input::Button;

namespace {

// Splits with getline, which drops each newline and yields no empty last line for a text that ends
// in one. "a\nb" and "a\nb\n" both give two lines, so a trailing newline has to be checked on the
// text itself.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream stream(text);
    std::string line;
    while (std::getline(stream, line, '\n')) {
        lines.push_back(line);
    }
    return lines;
}

// The values only need to be recognisable: the play-through test reads all three back at the end
// to show that the story left the state alone.
GameState won_state() {
    GameState state;
    state.seed = 77;
    state.workers = 4;
    state.clock = 700000;
    return state;
}

// SDL, a content folder with the rocket's sample, and a mixer on the dummy driver that
// records what it plays.
class EpilogueTest : public ::testing::Test {
protected:
    // Members are built before this body runs, so the content folder already exists when the
    // sample is written into it.
    EpilogueTest() {
        write_wav(content.path("rocket.wav"), 64);
        audio.on_sample = [this](const std::string& name) { samples.push_back(name); };
    }

    // Runs one update with at most one press of A. The press comes after process(), so it belongs
    // to the frame that update is about to read, and two calls in a row with press_a count as two
    // separate presses. The result is update's own: false once the story is over.
    bool frame(WinScreen& screen, unsigned int elapsed, bool press_a = false) {
        input.process();
        if (press_a) {
            input.press(Button::A);
        }
        return screen.update(input, audio, elapsed);
    }

    // Declared first so that SDL is up before the mixer is built and goes down after it; members
    // are destroyed in reverse order.
    SdlSession session;
    TempContent content;
    Audio audio{Audio::Config{}};
    Input input;
    std::vector<std::string> samples;
};

}  // namespace

TEST(WinScreenText, FiveTextsExactlyAsWritten) {
    const std::vector<std::string> expected = {
        "After a long legal battle, the workers\n"
        "were able to negotiate with RERE on\n"
        "improved working conditions.",
        "However, VIZUZ IRUDA was very unhappy\n"
        "with this result.  He felt as if he\n"
        "were being robbed despite his piles\n"
        "of money.",
        "Bitter about his workers unionizing and\n"
        "cutting into his inflated wealth and ego,\n"
        "He decided to cut ties with the company\n"
        "and the entire planet.",
        "ZOROR and some friends got on his oddly\n"
        "shaped rocket and set off in search of\n"
        "new people to exploit.",
        "No one on earth ever saw him again.\n"
        "                                       \n"
        "                                       \n"
        "And no one cared...",
    };
    EXPECT_EQ(WinScreen::kStoryText, expected);
}

TEST(WinScreenText, LengthsAndLines) {
    struct Case {
        std::size_t length;
        std::vector<std::size_t> line_lengths;
    };
    // Each length is the sum of its lines plus one newline between neighbours. For the first text
    // that is 38 + 35 + 28 + 2 = 103.
    const Case cases[] = {
        {103, {38, 35, 28}}, {119, {37, 35, 35, 9}},  {144, {39, 41, 39, 22}},
        {101, {39, 38, 22}}, {135, {35, 39, 39, 19}},
    };
    ASSERT_EQ(WinScreen::kStoryText.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i + 1);
        const std::string& text = WinScreen::kStoryText[i];
        EXPECT_EQ(text.size(), cases[i].length);
        std::vector<std::size_t> lengths;
        for (const std::string& line : lines_of(text)) {
            lengths.push_back(line.size());
            EXPECT_LE(line.size(), 41u);  // fits the dialog's layout
        }
        EXPECT_EQ(lengths, cases[i].line_lengths);
        EXPECT_NE(text.back(), '\n');
    }
    // Two spaces follow the full stop here, and they belong to the text.
    EXPECT_NE(WinScreen::kStoryText[1].find("result.  He"), std::string::npos);
    // The pause before the last line: two lines of exactly 39 spaces, 81 blank bytes in all.
    const std::vector<std::string> last = lines_of(WinScreen::kStoryText[4]);
    EXPECT_EQ(last[1], std::string(39, ' '));
    EXPECT_EQ(last[2], std::string(39, ' '));
    const std::string& text = WinScreen::kStoryText[4];
    // The 6 is the length of "again.", so this is the position just past it. From there come a
    // newline, 39 spaces, a newline, 39 spaces and a newline: 81 bytes before "And".
    const std::size_t after = text.find("again.") + 6;
    EXPECT_EQ(text.find("And"), after + 81);
    EXPECT_EQ(text.find_first_not_of(" \n", after), after + 81);
}

TEST_F(EpilogueTest, TextsInOrderEachReadAndDismissedThenTheTitle) {
    WinScreen screen(won_state());
    EXPECT_EQ(screen.time, 0);
    EXPECT_EQ(screen.story_index, 0u);
    EXPECT_FALSE(screen.dialog.showing());

    std::vector<std::string> shown;
    std::vector<std::size_t> rocket_at;  // story_index when the rocket sounded
    int frames = 0;
    bool running = true;
    // The limit of 100 frames ends the loop even if the story never does; the check on running
    // below then fails instead of the test hanging.
    while (running && frames < 100) {
        // Taken before the update, because the update may change it. A frame that begins with no
        // dialog is one that sets a text, or the last one, which finds none left.
        const bool showing = screen.dialog.showing();
        const std::size_t sample_count = samples.size();
        // A press reveals a text, the next press dismisses it.
        running = frame(screen, 16, showing);
        ++frames;
        if (running && !showing) {
            shown.push_back(screen.dialog.message);
        }
        // The index is read after the update that played the sample. Setting a text has already
        // moved it on, so the fourth text, at index 3, is recorded as 4.
        if (samples.size() > sample_count) {
            rocket_at.push_back(screen.story_index);
        }
    }
    EXPECT_FALSE(running);
    EXPECT_EQ(shown, WinScreen::kStoryText);
    // Each text: one update to set it, one press to reveal it, one to dismiss it; then the
    // update that finds nothing left, which does not count its time.
    EXPECT_EQ(frames, 16);
    EXPECT_EQ(screen.time, 15 * 16);
    EXPECT_EQ(samples, std::vector<std::string>{"rocket.wav"});
    EXPECT_EQ(rocket_at, std::vector<std::size_t>{4});
    // The returned screen is owned here, so it is freed when the test ends. A null result would
    // fail the cast check too.
    std::unique_ptr<Screen> next(screen.next_screen());
    EXPECT_NE(dynamic_cast<TitleScreen*>(next.get()), nullptr);
    EXPECT_EQ(screen.state.seed, 77u);  // kept, unchanged
    EXPECT_EQ(screen.state.workers, 4);
    EXPECT_EQ(screen.state.clock, 700000);
}

TEST_F(EpilogueTest, TheRocketSoundsWhenTheFourthTextIsSetNotWhenItEnds) {
    WinScreen screen(won_state());
    // Nine frames take the first three texts through their whole cycle, which leaves the next
    // update to set the fourth.
    for (std::size_t text = 0; text < 3; ++text) {
        ASSERT_TRUE(frame(screen, 16));        // set
        ASSERT_TRUE(frame(screen, 16, true));  // revealed
        ASSERT_TRUE(frame(screen, 16, true));  // dismissed
    }
    EXPECT_TRUE(samples.empty());
    ASSERT_TRUE(frame(screen, 16));
    EXPECT_EQ(screen.dialog.message, WinScreen::kStoryText[3]);
    EXPECT_EQ(samples, std::vector<std::string>{"rocket.wav"});
    ASSERT_TRUE(frame(screen, 16, true));
    ASSERT_TRUE(frame(screen, 16, true));
    ASSERT_TRUE(frame(screen, 16));
    EXPECT_EQ(screen.dialog.message, WinScreen::kStoryText[4]);
    EXPECT_EQ(samples.size(), 1u);
}

TEST_F(EpilogueTest, TextsTypeAtTheDialogsPaceAndAHeldButtonSkipsNothing) {
    WinScreen screen(won_state());
    input.press(Button::A);  // still down from the boss screen
    // Clearing the list of new presses leaves the button down without a fresh press. The updates
    // below call the screen directly, because frame() would run process() first.
    input.pressed.clear();
    ASSERT_TRUE(screen.update(input, audio, 16));
    ASSERT_EQ(screen.story_index, 1u);
    // 300 updates of 16 ms make 4800 ms, time enough for all 103 characters of the first text to
    // type out.
    for (int n = 0; n < 300; ++n) {
        ASSERT_TRUE(screen.update(input, audio, 16));
    }
    // Held, never pressed again: the first text has typed out and waits.
    EXPECT_EQ(screen.story_index, 1u);
    EXPECT_EQ(screen.dialog.message, WinScreen::kStoryText[0]);
    EXPECT_EQ(screen.dialog.shown, WinScreen::kStoryText[0].size());
    EXPECT_EQ(screen.time, 301 * 16);
}

TEST_F(EpilogueTest, APressWhileTypingShowsTheWholeText) {
    WinScreen screen(won_state());
    ASSERT_TRUE(frame(screen, 16));
    // Five updates after the one that set the text add 80 ms, so typing has begun but is far from
    // done when the press comes.
    for (int n = 0; n < 5; ++n) {
        ASSERT_TRUE(frame(screen, 16));
    }
    EXPECT_EQ(screen.dialog.shown, 2u);  // the first character waits for 50 ms
    // While characters are still missing, a press completes the text and leaves the dialog open;
    // only the next press closes it.
    ASSERT_TRUE(frame(screen, 16, true));
    EXPECT_EQ(screen.dialog.shown, WinScreen::kStoryText[0].size());
    EXPECT_TRUE(screen.dialog.showing());
    ASSERT_TRUE(frame(screen, 16, true));
    EXPECT_FALSE(screen.dialog.showing());
    ASSERT_TRUE(frame(screen, 16));
    EXPECT_EQ(screen.dialog.message, WinScreen::kStoryText[1]);
}

namespace {

// Each picture has a flat colour of its own, so a single pixel tells which of them was drawn on
// top at that point.
constexpr std::uint32_t kBlack = 0x000000FF;
constexpr std::uint32_t kRocket = 0xB0B0B0FF;
constexpr std::uint32_t kFlames[3] = {0xFF4000FF, 0xFF8000FF, 0xFFC000FF};
constexpr std::uint32_t kText = 0xFFFFFFFF;
constexpr std::uint32_t kBox = 0x3030C0FF;

void write_fixtures(const TempContent& content) {
    write_png(content.path("rocket.png"), 192, 112, [](int, int) { return kRocket; });
    // Three flame cells of 64 rows stacked in one sheet: rows 0 to 63 have the first colour, 64 to
    // 127 the second, 128 to 191 the third.
    write_png(content.path("fire.png"), 96, 192, [](int, int y) { return kFlames[y / 64]; });
    // The whole sheet is one solid colour, so a typed character fills its cell and can be sampled
    // even at the cell's edge.
    write_png(content.path("text.png"), 128, 96, [](int, int) { return kText; });
    write_png(content.path("box.png"), 24, 24, [](int, int) { return kBox; });
}

}  // namespace

TEST_F(EpilogueTest, FlameFlickersThroughThreeCellsOf120Ms) {
    write_fixtures(content);
    auto graphics = make_graphics(512, 480);
    WinScreen screen(won_state());
    struct Case {
        int time;
        int cell;
    };
    // The cell is time / 120, wrapped at three, with samples on both sides of each change. 360 /
    // 120 = 3 wraps to 0, and 1000 / 120 = 8 leaves 2.
    const Case cases[] = {{0, 0},   {119, 0}, {120, 1}, {239, 1}, {240, 2},
                          {359, 2}, {360, 0}, {480, 1}, {1000, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        // Set directly, so that draw is tested at exact times without any update.
        screen.time = c.time;
        graphics->clear();
        screen.draw(*graphics);
        const auto pixels = read_pixels(*graphics);
        // The flame from (66, 205) to (161, 268); the rocket from (128, 128) to (319, 239).
        EXPECT_EQ(pixel(pixels, 512, 66, 205), kFlames[c.cell]);
        // x = 127 is the last column left of the rocket, and 268 the flame's bottom row.
        EXPECT_EQ(pixel(pixels, 512, 127, 268), kFlames[c.cell]);
        EXPECT_EQ(pixel(pixels, 512, 65, 205), kBlack);
        EXPECT_EQ(pixel(pixels, 512, 66, 269), kBlack);
        // The rocket is drawn over the flame where they overlap.
        EXPECT_EQ(pixel(pixels, 512, 140, 220), kRocket);
        // One row below the rocket's last, at the flame's right edge: the flame shows again here.
        EXPECT_EQ(pixel(pixels, 512, 161, 240), kFlames[c.cell]);
        EXPECT_EQ(pixel(pixels, 512, 128, 128), kRocket);
        EXPECT_EQ(pixel(pixels, 512, 319, 239), kRocket);
        EXPECT_EQ(pixel(pixels, 512, 320, 239), kBlack);
    }
}

TEST_F(EpilogueTest, TheFlameFollowsTheTimeOfTheUpdates) {
    write_fixtures(content);
    auto graphics = make_graphics(512, 480);
    WinScreen screen(won_state());
    // Eight updates are needed: seven give 112 ms, still in the first cell, while 128 ms is past
    // 120 and so in the second. The update that sets the text counts as well.
    for (int n = 0; n < 8; ++n) {
        ASSERT_TRUE(frame(screen, 16));  // 128 ms
    }
    graphics->clear();
    screen.draw(*graphics);
    EXPECT_EQ(pixel(read_pixels(*graphics), 512, 70, 210), kFlames[1]);
}

TEST_F(EpilogueTest, TextIsTypedWithoutAFrame) {
    write_fixtures(content);
    auto graphics = make_graphics(512, 480);
    WinScreen screen(won_state());
    ASSERT_TRUE(frame(screen, 16));
    graphics->clear();
    screen.draw(*graphics);
    auto pixels = read_pixels(*graphics);
    EXPECT_EQ(pixel(pixels, 512, 80, 48), kBlack);  // set, nothing typed yet
    EXPECT_EQ(pixel(pixels, 512, 64, 32), kBlack);

    ASSERT_TRUE(frame(screen, 16, true));
    graphics->clear();
    screen.draw(*graphics);
    pixels = read_pixels(*graphics);
    EXPECT_EQ(pixel(pixels, 512, 80, 48), kText);
    // The first line has 38 characters, each 8 wide and 16 high, so its last pixel lies at x = 80
    // + 304 - 1 = 383 and y = 63.
    EXPECT_EQ(pixel(pixels, 512, 80 + 38 * 8 - 1, 48 + 15), kText);  // end of the first line
    EXPECT_EQ(pixel(pixels, 512, 80, 48 + 32), kText);               // the third line
    EXPECT_EQ(pixel(pixels, 512, 64, 32), kBlack);                   // no box
    // With (64, 32), the opposite corner of the area around the text. It is also just above the
    // rocket, whose top row is 128, so only a box could colour it.
    EXPECT_EQ(pixel(pixels, 512, 447, 127), kBlack);
}
