/*
 * Checks how a dialog types out its message, answers the action button and paints itself. The
 * typing tests pass hand-made Input values and elapsed milliseconds straight to Dialog::update, so
 * no window or real clock takes part. The drawing test renders generated sheets and compares
 * single pixels.
 */
#include <gtest/gtest.h>

#include "engine/input.h"
#include "game/dialog.h"
#include "tests/support.h"

using namespace testing_support;

namespace {

Input pressing_a() {
    Input input;
    input.press(Input::Button::A);
    return input;
}

}  // namespace

TEST(DialogTyping, FirstCharacterWaitsForFiftyMillisecondsOnly) {
    Dialog dialog;
    const Input idle;
    dialog.set_message("Hello");
    EXPECT_TRUE(dialog.showing());
    // Each step adds 16 ms: the timer reads 48 after the third update, still short of 50, and 64
    // after the fourth, which shows the first character.
    const std::size_t expected[] = {0, 0, 0, 1, 2, 3, 4, 5, 5};
    for (std::size_t shown : expected) {
        dialog.update(idle, 16);
        EXPECT_EQ(dialog.shown, shown) << "timer " << dialog.timer;
    }
    EXPECT_EQ(dialog.timer, 16 * 8);  // the timer stops once everything is revealed
    // The next message types from its first update on: the timer is never reset.
    dialog.set_message("Hi");
    dialog.update(idle, 0);
    EXPECT_EQ(dialog.shown, 1u);
}

TEST(DialogTyping, ActionButtonRevealsThenCloses) {
    Dialog dialog;
    dialog.set_message("Two\nlines");
    dialog.update(pressing_a(), 16);
    EXPECT_EQ(dialog.shown, dialog.message.size());
    EXPECT_TRUE(dialog.showing());
    dialog.update(Input(), 16);
    EXPECT_TRUE(dialog.showing());
    dialog.update(pressing_a(), 16);
    EXPECT_FALSE(dialog.showing());
    dialog.update(pressing_a(), 16);
    EXPECT_FALSE(dialog.showing());
}

TEST(DialogTyping, PressRevealingTheLastCharacterCloses) {
    Dialog dialog;
    // With the timer already past 50, the first update types the only character, and the press in
    // that same update finds nothing left to reveal, so it closes the dialog.
    dialog.timer = 100;
    dialog.set_message("A");
    dialog.update(pressing_a(), 16);
    EXPECT_FALSE(dialog.showing());
}

TEST(DialogTyping, HeldButtonDoesNotAdvance) {
    Dialog dialog;
    dialog.set_message("Hello");
    Input held = pressing_a();
    // Leaves the button without a fresh press. No character is due at 16 ms either, so a shown
    // above 0 could only come from the button.
    held.pressed.clear();
    dialog.update(held, 16);
    EXPECT_EQ(dialog.shown, 0u);
    dialog.set_message("");
    EXPECT_FALSE(dialog.showing());
}

TEST(DialogDrawing, FrameAtTheTopAndTextFromEightyFortyEight) {
    SdlSession sdl;
    TempContent content;
    write_png(content.path("text.png"), 128, 96,
              [](int x, int y) { return x < 8 && y < 16 ? 0x000080FFu : 0xFFFFFFFFu; });
    write_png(content.path("box.png"), 24, 24, [](int x, int y) {
        return x >= 8 && x < 16 && y >= 8 && y < 16 ? 0x404040FFu : 0xC00000FFu;
    });
    auto g = make_graphics(512, 480);
    Dialog dialog;
    dialog.set_message("ab\nc");
    g->clear();
    dialog.draw(*g, true);
    auto p = read_pixels(*g);
    EXPECT_EQ(pixel(p, 512, 64, 32), 0xC00000FFu);
    EXPECT_EQ(pixel(p, 512, 447, 127), 0xC00000FFu);
    EXPECT_EQ(pixel(p, 512, 448, 127), 0x000000FFu);
    EXPECT_EQ(pixel(p, 512, 80, 48), 0x404040FFu);  // no text yet
    // Skips the typing; the count of 4 includes the newline. In 8 by 16 cells, c then starts the
    // second row at y 64.
    dialog.shown = 4;
    g->clear();
    dialog.draw(*g, false);
    p = read_pixels(*g);
    EXPECT_EQ(pixel(p, 512, 64, 32), 0x000000FFu);
    EXPECT_EQ(pixel(p, 512, 80, 48), 0xFFFFFFFFu);
    EXPECT_EQ(pixel(p, 512, 96, 48), 0x000080FFu);  // the newline's blank cell
    EXPECT_EQ(pixel(p, 512, 80, 64), 0xFFFFFFFFu);
    EXPECT_EQ(pixel(p, 512, 88, 64), 0x000000FFu);
}
