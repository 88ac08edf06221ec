/*
 * Checks the default settings and the title screen: what it draws, which input ends it and which
 * screen follows. The tests either fill an Input directly or push SDL key events through
 * Input::process(), then call update(), which returns true while the title stays and false once it
 * is done. The drawing test writes its own small PNG files and reads the rendered pixels back.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/audio.h"
#include "engine/input.h"
#include "game/config.h"
#include "game/maze_screen.h"
#include "game/title_screen.h"
#include "tests/support.h"

using namespace testing_support;

TEST(GameConfiguration, AWindowedTarvickOf512By480) {
    const Config config;
    EXPECT_FALSE(config.fullscreen);
    EXPECT_TRUE(config.vsync);
    EXPECT_TRUE(config.integer_scale);
    EXPECT_EQ(config.scale, 1);
    EXPECT_EQ(config.title, "Tarvick");
    EXPECT_EQ(config.width, 512);
    EXPECT_EQ(config.height, 480);
    EXPECT_EQ(config.frequency, 22050);
    EXPECT_EQ(config.channels, 2);
    EXPECT_EQ(config.chunk_size, 1024);
    EXPECT_EQ(config.format, 0x8010);
    EXPECT_EQ(config.fade_ms, 500);
    EXPECT_EQ(kConfig.width, 512);
    const GameState state;
    EXPECT_EQ(state.workers, 1);
    EXPECT_EQ(state.clock, 540000);
}

TEST(TitleScreen, EndsOnANewPressOnly) {
    SdlSession sdl{SDL_INIT_AUDIO};
    Audio audio{Audio::Config{}};
    TitleScreen title;
    Input input;
    EXPECT_TRUE(title.update(input, audio, 16));
    input.press(Input::Button::Select);
    input.pressed.clear();  // a button held down from the previous screen
    EXPECT_TRUE(title.update(input, audio, 16));
    for (Input::Button b :
         {Input::Button::Start, Input::Button::R, Input::Button::FullScreen, Input::Button::Left}) {
        // A new Input for each button, so a press left from the round before cannot be what ends
        // the screen.
        Input fresh;
        fresh.press(b);
        EXPECT_FALSE(title.update(fresh, audio, 16)) << static_cast<int>(b);
    }
}

TEST(TitleScreen, KeysWithoutABindingDoNothing) {
    SdlSession sdl;
    Audio audio{Audio::Config{}};
    TitleScreen title;
    Input input;
    push_key(SDL_SCANCODE_ESCAPE, true);
    push_key(SDL_SCANCODE_Q, true);
    ASSERT_TRUE(input.process());
    EXPECT_TRUE(title.update(input, audio, 16));
    push_key(SDL_SCANCODE_RETURN, true);
    ASSERT_TRUE(input.process());
    EXPECT_FALSE(title.update(input, audio, 16));
}

TEST(TitleScreen, EachRunStartsWithAFreshSeed) {
    TitleScreen title;
    // next_screen() hands out a raw pointer that the caller owns, hence the unique_ptr around it.
    std::unique_ptr<Screen> a(title.next_screen());
    std::unique_ptr<Screen> b(title.next_screen());
    auto* first = dynamic_cast<MazeScreen*>(a.get());
    auto* second = dynamic_cast<MazeScreen*>(b.get());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Two seeds from the system's source are equal once in 2^32 runs.
    EXPECT_NE(first->state.seed, second->state.seed);
    for (const MazeScreen* run : {first, second}) {
        EXPECT_EQ(run->state.workers, 1);
        EXPECT_EQ(run->state.clock, 540000);
    }
}

TEST(TitleScreen, DrawsThePictureAndCentresThePrompt) {
    SdlSession sdl;
    TempContent content;
    write_png(content.path("title.png"), 2, 2, [](int, int) { return 0x204060FFu; });
    // Glyph cells in solid colours: the space cell blue, every other cell white.
    write_png(content.path("text.png"), 128, 96,
              [](int x, int y) { return x < 8 && y < 16 ? 0x0000FFFFu : 0xFFFFFFFFu; });
    auto g = make_graphics(512, 480);
    TitleScreen title;
    g->clear();
    title.draw(*g);
    const auto p = read_pixels(*g);
    // The prompt has 13 glyphs of 8 pixels, 104 in all, so its left edge is (512 - 104) / 2 = 204
    // and its last column 307. "Press" takes 40 pixels, which puts the space at 244. Rows run from
    // 448 to 463. The points just outside, 203, 308 and row 447, must still show the picture.
    EXPECT_EQ(pixel(p, 512, 10, 10), 0x204060FFu);
    EXPECT_EQ(pixel(p, 512, 203, 448), 0x204060FFu);
    EXPECT_EQ(pixel(p, 512, 204, 448), 0xFFFFFFFFu);  // "P"
    EXPECT_EQ(pixel(p, 512, 244, 448), 0x0000FFFFu);  // the space after "Press"
    EXPECT_EQ(pixel(p, 512, 307, 463), 0xFFFFFFFFu);  // last column of "y"
    EXPECT_EQ(pixel(p, 512, 308, 448), 0x204060FFu);
    EXPECT_EQ(pixel(p, 512, 250, 447), 0x204060FFu);
}
