#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/game.h"
#include "engine/graphics.h"
#include "game/config.h"
#include "game/title_screen.h"
#include "tests/support.h"

using namespace testing_support;

namespace {

constexpr std::uint32_t kBlack = 0x000000FF;

// A 4 x 2 image whose every pixel has its own colour.
std::uint32_t quad_colour(int x, int y) {
    static const std::uint32_t colours[2][4] = {{0xFF0000FF, 0x00FF00FF, 0x0000FFFF, 0xFFFF00FF},
                                                {0xFF00FFFF, 0x00FFFFFF, 0x808080FF, 0xFFFFFFFF}};
    return colours[y][x];
}

class GraphicsTest : public ::testing::Test {
protected:
    SdlSession sdl;
    TempContent content;
    std::unique_ptr<Graphics> g = make_graphics(16, 16);

    void SetUp() override { write_png(content.path("quad.png"), 4, 2, quad_colour); }
    std::uint32_t at(int x, int y) { return pixel(read_pixels(*g), 16, x, y); }
};

}  // namespace

TEST_F(GraphicsTest, DrawRectTreatsTheSecondCornerAsExclusive) {
    g->clear();
    g->draw_rect({2, 3}, {6, 8}, 0xFF0000FF, true);
    const auto p = read_pixels(*g);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const bool inside = x >= 2 && x <= 5 && y >= 3 && y <= 7;
            ASSERT_EQ(pixel(p, 16, x, y), inside ? 0xFF0000FFu : kBlack) << x << "," << y;
        }
    }
}

TEST_F(GraphicsTest, DrawRectOutlineIsOnePixelWide) {
    g->clear();
    g->draw_rect({2, 2}, {7, 7}, 0x00FF00FF, false);
    EXPECT_EQ(at(2, 2), 0x00FF00FFu);
    EXPECT_EQ(at(6, 6), 0x00FF00FFu);
    EXPECT_EQ(at(4, 2), 0x00FF00FFu);
    EXPECT_EQ(at(4, 4), kBlack);
    EXPECT_EQ(at(7, 7), kBlack);
}

TEST_F(GraphicsTest, HalfTransparentBlackDarkensByHalf) {
    g->clear(0xC8C8C8FF);
    g->draw_rect({0, 0}, {4, 4}, 0x00000080, true);
    const std::uint32_t darkened = at(1, 1);
    EXPECT_NEAR(static_cast<int>(darkened >> 24), 100, 1);
    EXPECT_EQ(at(5, 5), 0xC8C8C8FFu);
}

TEST_F(GraphicsTest, BlitCopiesTheSourceRegionIntoTheDestination) {
    g->clear();
    g->blit("quad.png", {1, 0, 2, 2}, {5, 6, 2, 2});
    EXPECT_EQ(at(5, 6), quad_colour(1, 0));
    EXPECT_EQ(at(6, 6), quad_colour(2, 0));
    EXPECT_EQ(at(5, 7), quad_colour(1, 1));
    EXPECT_EQ(at(6, 7), quad_colour(2, 1));
    EXPECT_EQ(at(4, 6), kBlack);
    EXPECT_EQ(at(7, 6), kBlack);
}

TEST_F(GraphicsTest, WholeImageBlitStretchesOverTheScreen) {
    g->clear();
    g->blit("quad.png");
    EXPECT_EQ(at(0, 0), quad_colour(0, 0));
    EXPECT_EQ(at(15, 15), quad_colour(3, 1));
    EXPECT_EQ(at(4, 8), quad_colour(1, 1));
}

TEST_F(GraphicsTest, BlitFlipMirrorsEachAxis) {
    struct Case {
        bool h;
        bool v;
        int src_x_of_top_left;
        int src_y_of_top_left;
    };
    for (const Case& c : {Case{false, false, 0, 0}, Case{true, false, 3, 0},
                          Case{false, true, 0, 1}, Case{true, true, 3, 1}}) {
        SCOPED_TRACE(std::to_string(c.h) + std::to_string(c.v));
        g->clear();
        g->blit_flip("quad.png", {0, 0, 4, 2}, {2, 2, 4, 2}, c.h, c.v);
        EXPECT_EQ(at(2, 2), quad_colour(c.src_x_of_top_left, c.src_y_of_top_left));
    }
}

TEST_F(GraphicsTest, BlitRotQuarterTurnIsClockwise) {
    write_png(content.path("square.png"), 2, 2,
              [](int x, int y) { return x == 0 && y == 0 ? 0xFF0000FFu : 0x0000FFFFu; });
    g->clear();
    // A 4 x 4 copy turned about its centre: the red top-left quarter moves to the top right.
    g->blit_rot("square.png", {0, 0, 2, 2}, {4, 4, 4, 4}, static_cast<float>(M_PI / 2), {2, 2});
    EXPECT_EQ(at(7, 4), 0xFF0000FFu);
    EXPECT_EQ(at(6, 5), 0xFF0000FFu);
    EXPECT_EQ(at(4, 4), 0x0000FFFFu);
    EXPECT_EQ(at(4, 7), 0x0000FFFFu);
}

TEST_F(GraphicsTest, MissingImageIsReportedOnceAndDrawsNothing) {
    CaptureStderr err;
    g->clear();
    g->blit("nothing.png", {0, 0, 4, 4}, {0, 0, 4, 4});
    g->blit("nothing.png", {0, 0, 4, 4}, {0, 0, 4, 4});
    EXPECT_EQ(g->load_image("nothing.png"), nullptr);
    const std::string text = err.text();
    EXPECT_EQ(text, "Unable to load nothing.png: Couldn't open content/nothing.png\n");
    EXPECT_EQ(at(0, 0), kBlack);
    EXPECT_EQ(g->textures.count("content/nothing.png"), 1u);
}

TEST_F(GraphicsTest, BrokenImagesAreReportedWithTheLibraryReason) {
    write_bytes(content.path("garbage.png"), "this is not a picture at all");
    CaptureStderr err;
    EXPECT_EQ(g->load_image("garbage.png"), nullptr);
    EXPECT_EQ(g->load_image("garbage.png"), nullptr);
    EXPECT_EQ(err.text(), "Unable to load garbage.png: Unsupported image format\n");
}

TEST_F(GraphicsTest, ImagesAreCachedByPath) {
    SDL_Texture* first = g->load_image("quad.png");
    ASSERT_NE(first, nullptr);
    g->load_image("other.png");
    EXPECT_EQ(g->load_image("quad.png"), first);
    EXPECT_EQ(g->textures.count("content/quad.png"), 1u);
}

// What is drawn into a layer, fog over a picture included, comes out of it unchanged: copied
// into the frame it gives the bytes that drawing straight into the frame gives, from an opaque
// layer as from one with alpha. A layer with alpha copied as it is puts its clear pixels into
// the frame; blended, they leave the frame alone.
TEST_F(GraphicsTest, ALayerGivesBackWhatWasDrawnIntoIt) {
    const auto scene = [this] {
        g->blit("quad.png", {0, 0, 4, 2}, {0, 0, 4, 2});
        g->blit("quad.png", {0, 0, 4, 2}, {1, 2, 8, 4});
        g->draw_rect({2, 0}, {6, 6}, 0x00000080, true);
    };
    g->clear();
    scene();
    const auto direct = read_pixels(*g);

    for (const bool alpha : {false, true}) {
        SCOPED_TRACE(alpha);
        Graphics::Layer* layer = g->layer(alpha ? "with alpha" : "opaque", 16, 16, alpha);
        ASSERT_NE(layer, nullptr);
        g->begin_layer(*layer);
        g->clear();
        scene();
        g->end_layer();
        g->clear(0xFFFFFFFF);
        g->blit_layer(*layer, {0, 0, 16, 16}, {0, 0, 16, 16});
        EXPECT_EQ(read_pixels(*g), direct);
    }

    // A clear layer, copied into part of a white frame as it is, then blended.
    Graphics::Layer* layer = g->layer("with alpha", 16, 16, true);
    g->begin_layer(*layer);
    g->clear(0x00000000);
    g->draw_rect({0, 0}, {1, 1}, 0xFF0000FF, true);
    g->end_layer();
    g->clear(0xFFFFFFFF);
    g->blit_layer(*layer, {0, 0, 2, 2}, {4, 4, 2, 2});
    EXPECT_EQ(at(4, 4), 0xFF0000FFu);
    EXPECT_EQ(at(5, 5), kBlack);
    EXPECT_EQ(at(6, 6), 0xFFFFFFFFu);
    g->clear(0xFFFFFFFF);
    g->blit_layer(*layer, {0, 0, 2, 2}, {4, 4, 2, 2}, true);
    EXPECT_EQ(at(4, 4), 0xFF0000FFu);
    EXPECT_EQ(at(5, 5), 0xFFFFFFFFu);
}

TEST_F(GraphicsTest, LayersAreKeptByNameAndForgetTheirGenerationWhenLost) {
    const std::uint64_t me = Graphics::new_generation();
    const std::uint64_t other = Graphics::new_generation();
    EXPECT_NE(me, 0u);
    EXPECT_NE(me, other);
    Graphics::Layer* a = g->layer("a", 8, 4);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->generation, 0u);
    a->generation = me;
    SDL_Texture* texture = a->texture.get();
    EXPECT_EQ(g->layer("a", 8, 4), a);
    EXPECT_EQ(a->generation, me);
    EXPECT_NE(g->layer("b", 8, 4), a);

    // Targets reset: the same textures, but nobody's picture is in them any more.
    g->lose_layers(false);
    a = g->layer("a", 8, 4);
    EXPECT_EQ(a->texture.get(), texture);
    EXPECT_EQ(a->generation, 0u);

    // Device reset: every layer is made anew.
    a->generation = me;
    g->lose_layers(true);
    a = g->layer("a", 8, 4);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->generation, 0u);

    // Another size, or alpha, is another texture.
    a->generation = me;
    a = g->layer("a", 16, 4);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->width, 16);
    EXPECT_EQ(a->generation, 0u);
    a->generation = me;
    a = g->layer("a", 16, 4, true);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->alpha);
    EXPECT_EQ(a->generation, 0u);
}

// A layer keeps its picture over frames: presented, the frame drawn over and another layer
// drawn into meanwhile, it still gives back what was drawn into it once.
TEST_F(GraphicsTest, ALayerKeepsItsPictureFromFrameToFrame) {
    Graphics::Layer* kept = g->layer("kept", 16, 16);
    ASSERT_NE(kept, nullptr);
    g->begin_layer(*kept);
    g->clear();
    g->blit("quad.png", {0, 0, 4, 2}, {2, 3, 8, 4});
    g->end_layer();
    g->clear();
    g->blit_layer(*kept, {0, 0, 16, 16}, {0, 0, 16, 16});
    const auto first = read_pixels(*g);
    EXPECT_EQ(at(2, 3), 0xFF0000FFu);

    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        g->flip();
        g->clear(0xFFFFFFFF);
        g->draw_rect({0, 0}, {16, 16}, 0x00FF00FF, true);
        Graphics::Layer* other = g->layer("other", 16, 16);
        ASSERT_NE(other, nullptr);
        g->begin_layer(*other);
        g->clear(0x0000FFFF);
        g->end_layer();
        kept = g->layer("kept", 16, 16);
        ASSERT_NE(kept, nullptr);
        g->blit_layer(*kept, {0, 0, 16, 16}, {0, 0, 16, 16});
        EXPECT_EQ(read_pixels(*g), first);
    }

    // Part of it, elsewhere: the same pixels moved.
    g->clear(0xFFFFFFFF);
    g->blit_layer(*kept, {2, 3, 2, 2}, {10, 10, 2, 2});
    EXPECT_EQ(at(10, 10), 0xFF0000FFu);
    EXPECT_EQ(at(11, 11), 0xFF0000FFu);
    EXPECT_EQ(at(12, 12), 0xFFFFFFFFu);
}

TEST_F(GraphicsTest, ImagesOfOnlyOpaqueAndClearPixelsAreKnown) {
    struct Case {
        const char* file;
        std::uint32_t (*colour)(int, int);
        bool opaque_or_clear;
    };
    const Case cases[] = {
        {"solid.png", [](int, int) { return 0x102030FFu; }, true},
        {"holes.png", [](int x, int) { return x % 2 ? 0x102030FFu : 0x00000000u; }, true},
        {"soft.png", [](int x, int) { return x % 2 ? 0x102030FFu : 0x10203080u; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        write_png(content.path(c.file), 4, 4, c.colour);
        EXPECT_EQ(g->opaque_or_clear(c.file), c.opaque_or_clear);
    }
    CaptureStderr err;
    EXPECT_FALSE(g->opaque_or_clear("missing.png"));
}

TEST(GraphicsWindow, LeavingFullScreenRestoresTheConfiguredSize) {
    SdlSession sdl;
    Graphics::Config config;
    config.fullscreen = false;
    config.vsync = false;
    config.scale = 2;
    config.title = "Tarvick";
    config.width = 100;
    config.height = 80;
    Graphics g(config);
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(g.sdl_window(), &w, &h);
    EXPECT_EQ(w, 200);
    EXPECT_EQ(h, 160);
    EXPECT_STREQ(SDL_GetWindowTitle(g.sdl_window()), "Tarvick");
    SDL_SetWindowSize(g.sdl_window(), 300, 300);
    g.toggle_fullscreen();
    EXPECT_TRUE(g.config.fullscreen);
    g.toggle_fullscreen();
    EXPECT_FALSE(g.config.fullscreen);
    SDL_GetWindowSize(g.sdl_window(), &w, &h);
    EXPECT_EQ(w, 200);
    EXPECT_EQ(h, 160);
    SDL_GetWindowMinimumSize(g.sdl_window(), &w, &h);
    EXPECT_EQ(w, 100);
    EXPECT_EQ(h, 80);
    EXPECT_EQ(g.width(), 100);
    EXPECT_EQ(g.height(), 80);
}

TEST_F(GraphicsTest, TheWindowIconComesFromTheContentFolderAndAMissingOneIsSkippedQuietly) {
    write_png(content.path("icon.png"), 64, 64, [](int, int) { return 0x3060C0FFu; });
    CaptureStderr err;
    EXPECT_TRUE(g->set_icon("icon.png"));
    SDL_SetError("an earlier error");
    EXPECT_FALSE(g->set_icon("no-icon.png"));
    EXPECT_STREQ(SDL_GetError(), "an earlier error");
    SDL_ClearError();
    EXPECT_FALSE(g->set_icon("no-icon.png"));
    EXPECT_STREQ(SDL_GetError(), "");
    // The icon is not one of the drawn images: nothing is cached and nothing is reported.
    EXPECT_TRUE(g->textures.empty());
    EXPECT_EQ(err.text(), "");
}

TEST(GraphicsWindow, AMissingIconChangesNothingElse) {
    SdlSession sdl;
    TempContent content;
    Graphics::Config config = windowed_config(16, 16);
    config.icon = "icon-64.png";
    CaptureStderr err;
    Graphics g(config);
    ASSERT_NE(g.sdl_window(), nullptr);
    ASSERT_NE(g.sdl_renderer(), nullptr);
    EXPECT_STREQ(SDL_GetWindowTitle(g.sdl_window()), "test");
    g.clear();
    g.draw_rect({2, 2}, {4, 4}, 0xFF0000FF, true);
    const auto p = read_pixels(g);
    EXPECT_EQ(pixel(p, 16, 2, 2), 0xFF0000FFu);
    EXPECT_EQ(pixel(p, 16, 4, 4), kBlack);
    EXPECT_TRUE(g.textures.empty());
    EXPECT_EQ(err.text(), "");
}

// SDL's dummy video driver has no OpenGL, so the window is made without the OpenGL flag; the
// game still gets its window and renderer and draws.
TEST(GraphicsWindow, TheGameDrawsOnTheDummyVideoDriver) {
    const EnvOverride video("SDL_VIDEODRIVER", "dummy");
    const EnvOverride render("SDL_RENDER_DRIVER", "software");
    TempContent content;
    write_png(content.path("title.png"), 2, 2, [](int, int) { return 0x204060FFu; });
    Game game(kConfig);
    ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "dummy");
    game.start(new TitleScreen());
    ASSERT_NE(game.graphics->sdl_window(), nullptr);
    ASSERT_NE(game.graphics->sdl_renderer(), nullptr);
    EXPECT_EQ(SDL_GetWindowFlags(game.graphics->sdl_window()) & SDL_WINDOW_OPENGL, 0u);
    EXPECT_TRUE(game.step());
    game.graphics->clear();
    game.screen->draw(*game.graphics);
    const auto p = read_pixels(*game.graphics);
    EXPECT_EQ(pixel(p, 512, 10, 10), 0x204060FFu);
    EXPECT_EQ(pixel(p, 512, 500, 20), 0x204060FFu);
}

TEST(GraphicsFill, ThePictureTakesTheLargestPlaceOfItsShapeAndAWholeMultipleCoversIt) {
    struct Case {
        int out_w, out_h;
        Graphics::Rect place;
        int factor;
    };
    const Case cases[] = {
        {1280, 800, {213, 0, 853, 800}, 2},     // a handheld PC, many laptops
        {1366, 768, {273, 0, 819, 768}, 2},     // the commonest laptop screen
        {1920, 1080, {384, 0, 1152, 1080}, 3},  // a TV
        {1024, 960, {0, 0, 1024, 960}, 2},      // a whole multiple: nothing to shrink
        {512, 960, {0, 240, 512, 480}, 1},      // taller than the picture: bound by the width
        {640, 480, {64, 0, 512, 480}, 1},       // a handheld's 640 x 480
    };
    for (const Case& c : cases) {
        const Graphics::Rect place = Graphics::fill_rect(c.out_w, c.out_h, 512, 480);
        EXPECT_EQ(place.x, c.place.x) << c.out_w << "x" << c.out_h;
        EXPECT_EQ(place.y, c.place.y) << c.out_w << "x" << c.out_h;
        EXPECT_EQ(place.w, c.place.w) << c.out_w << "x" << c.out_h;
        EXPECT_EQ(place.h, c.place.h) << c.out_w << "x" << c.out_h;
        EXPECT_EQ(Graphics::cover_factor(place, 512, 480), c.factor) << c.out_w << "x" << c.out_h;
    }
}

namespace {

// The whole output of the window, as presented last.
std::vector<std::uint32_t> read_output(Graphics& g, int w, int h) {
    SDL_Texture* target = SDL_GetRenderTarget(g.sdl_renderer());
    SDL_SetRenderTarget(g.sdl_renderer(), nullptr);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w * h));
    SDL_RenderReadPixels(g.sdl_renderer(), nullptr, SDL_PIXELFORMAT_RGBA8888, pixels.data(), w * 4);
    SDL_SetRenderTarget(g.sdl_renderer(), target);
    return pixels;
}

std::uint32_t red_of(std::uint32_t rgba) {
    return rgba >> 24;
}

}  // namespace

// Nearest-neighbour at 1.67 x would draw some picture pixels one screen pixel wide and others
// two: a single bright column then leaves twice the light of another.
TEST(GraphicsFill, EveryPicturePixelComesOutEquallyWideAndInItsPlace) {
    SdlSession sdl;
    std::unique_ptr<Graphics> g = make_graphics(512, 480);
    SDL_SetWindowSize(g->sdl_window(), 1280, 800);
    SDL_PumpEvents();  // the renderer takes the new size from the window event
    int w = 0;
    int h = 0;
    SDL_GetRendererOutputSize(g->sdl_renderer(), &w, &h);
    ASSERT_EQ(w, 1280);
    ASSERT_EQ(h, 800);
    g->set_scaling(Graphics::Scaling::Fill);
    EXPECT_EQ(g->scaling(), Graphics::Scaling::Fill);

    // The picture's place: red from column 213 to 1065, black around it.
    g->clear(0xFF0000FF);
    g->flip();
    auto out = read_output(*g, w, h);
    for (int y : {0, 400, 799}) {
        EXPECT_EQ(red_of(pixel(out, w, 212, y)), 0u) << y;
        EXPECT_EQ(red_of(pixel(out, w, 213, y)), 255u) << y;
        EXPECT_EQ(red_of(pixel(out, w, 1065, y)), 255u) << y;
        EXPECT_EQ(red_of(pixel(out, w, 1066, y)), 0u) << y;
    }

    // One lit column at a time: the light it leaves on a row is the same wherever it stands.
    std::vector<long> light;
    for (int column : {0, 1, 2, 3, 4, 5, 100, 255, 256, 510, 511}) {
        g->clear();
        g->draw_rect({column, 0}, {column + 1, 480}, 0xFFFFFFFF, true);
        g->flip();
        out = read_output(*g, w, h);
        long sum = 0;
        for (int x = 0; x < w; ++x) {
            sum += static_cast<long>(red_of(pixel(out, w, x, 400)));
        }
        light.push_back(sum);
    }
    const auto [least, most] = std::minmax_element(light.begin(), light.end());
    // 853 / 512 screen pixels of full light each; one screen pixel more or less (what
    // nearest-neighbour gives) would differ by 255, smoothing's rounding by a few.
    EXPECT_NEAR(static_cast<double>(*least), 255.0 * 853 / 512, 255.0 * 0.25);
    EXPECT_LE(static_cast<double>(*most - *least), 255.0 * 0.25);

    // Back to whole multiples: drawing goes to the window itself again, at the logical size.
    g->set_scaling(Graphics::Scaling::Sharp);
    g->clear(0x00FF00FF);
    const auto picture = read_pixels(*g);
    EXPECT_EQ(pixel(picture, 512, 0, 0), 0x00FF00FFu);
    EXPECT_EQ(pixel(picture, 512, 511, 479), 0x00FF00FFu);
}
