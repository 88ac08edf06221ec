/*
 * Checks the status line's clock wording, then its drawing. The drawing test makes a font whose
 * red channel holds each character's code, so text can be read back from single pixels of the
 * frame.
 */
#include <gtest/gtest.h>

#include "engine/text.h"
#include "game/status_line.h"
#include "tests/support.h"

using namespace testing_support;

TEST(StatusLine, ClockText) {
    struct Case {
        int clock;
        const char* text;
    };
    // A minute is 1000 units, rounded down: 599999 is still 9:59. From 780000 on, twelve hours
    // come off and pm follows, so 1500000 (25 hours) gives 13:00 pm.
    const Case cases[] = {
        {540000, "9:00 am"},   {545000, "9:05 am"},  {599999, "9:59 am"}, {601000, "10:01 am"},
        {720000, "12:00 am"},  {779999, "12:59 am"}, {780000, "1:00 pm"}, {1020000, "5:00 pm"},
        {1500000, "13:00 pm"}, {0, "0:00 am"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clock);
        EXPECT_EQ(clock_text(c.clock), c.text);
    }
}

TEST(StatusLine, CountAtTheLeftAndClockEndingAtTheRightEdge) {
    SdlSession sdl;
    TempContent content;
    // Every glyph cell a solid colour of its own code: cell for c has red channel c.
    write_png(content.path("text.png"), 128, 96, [](int x, int y) {
        // Sixteen cells a row from code 32: x 56, y 48 gives 32 + 7 + 48 = 87, 'W'.
        const int c = 32 + x / 8 + 16 * (y / 16);
        return (static_cast<std::uint32_t>(c) << 24) | 0x0000FFu | 0x00FF00u;
    });
    auto g = make_graphics(512, 480);
    const Text text("text.png", 8, 16);
    struct Case {
        int workers;
        const char* count;
    };
    for (const Case& c :
         {Case{0, "Workers: 0"}, Case{12, "Workers: 12"}, Case{-1, "Workers: -1"}}) {
        SCOPED_TRACE(c.count);
        g->clear();
        draw_status_line(*g, text, c.workers, 540000);
        const auto p = read_pixels(*g);
        const std::string expected = c.count;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(pixel(p, 512, static_cast<int>(i) * 8, 0) >> 24,
                      static_cast<std::uint32_t>(expected[i]));
        }
        // Opaque black is the cleared background; even a space glyph would show blue here.
        EXPECT_EQ(pixel(p, 512, static_cast<int>(expected.size()) * 8, 0), 0x000000FFu);
        const std::string clock = "9:00 am";
        for (std::size_t i = 0; i < clock.size(); ++i) {
            // Seven glyphs of 8 pixels start at 512 - 56 = 456.
            EXPECT_EQ(pixel(p, 512, 456 + static_cast<int>(i) * 8, 15) >> 24,
                      static_cast<std::uint32_t>(clock[i]));
        }
        EXPECT_EQ(pixel(p, 512, 455, 0), 0x000000FFu);
    }
}
