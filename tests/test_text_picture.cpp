#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/graphics.h"
#include "engine/text.h"
#include "engine/text_picture.h"
#include "tests/support.h"

using namespace testing_support;

namespace {

constexpr int kW = 96;
constexpr int kH = 64;

// Glyph cells with a pattern of their own and holes in it; `soft` makes the pattern's other
// pixels half-transparent instead of clear.
std::uint32_t glyph_pixel(int x, int y, bool soft) {
    const int cell = x / 8 + 16 * (y / 16);
    if ((x + y + cell) % 3 == 0) {
        return soft ? 0xE0E0E080u : 0x00000000u;
    }
    return (static_cast<std::uint32_t>(40 + cell * 2) << 24) | (0x80u << 16) |
           (static_cast<std::uint32_t>(200 - cell) << 8) | 0xFFu;
}

class TextPictureTest : public ::testing::Test {
protected:
    SdlSession sdl;
    TempContent content;
    std::unique_ptr<Graphics> g = make_graphics(kW, kH);

    void SetUp() override {
        write_png(content.path("font.png"), 128, 96,
                  [](int x, int y) { return glyph_pixel(x, y, false); });
        write_png(content.path("soft.png"), 128, 96,
                  [](int x, int y) { return glyph_pixel(x, y, true); });
        // Something under the text for its clear and half-transparent pixels to show.
        write_png(content.path("ground.png"), 4, 4, [](int x, int y) {
            return 0x204060FFu + (static_cast<std::uint32_t>(x * 40 + y * 9) << 24);
        });
    }

    std::vector<std::uint32_t> frame(const Text& text, TextPicture* picture, const std::string& s,
                                     int x, int y) {
        g->clear();
        g->blit("ground.png");
        if (picture) {
            picture->draw(*g, text, s, x, y);
        } else {
            text.draw(*g, s, x, y, Text::Alignment::Left);
        }
        return read_pixels(*g);
    }
};

}  // namespace

// A text typed out byte by byte, replaced, moved, too large for the screen, and drawn again
// unchanged after its layer was wiped and filled with other pixels: the picture always shows
// what Text draws.
TEST_F(TextPictureTest, DrawsWhatTextDrawsWhileTheTextGrowsAndChanges) {
    struct Case {
        const char* font;
        bool through_layer;  // half-transparent glyphs would not come out of it unchanged
    };
    for (const Case& c : {Case{"font.png", true}, Case{"soft.png", false}}) {
        SCOPED_TRACE(c.font);
        const Text text(c.font, 8, 16);
        const std::string layer = std::string("text ") + c.font;
        TextPicture picture(layer);
        struct Step {
            std::string s;
            int x;
            int y;
        };
        std::vector<Step> steps;
        const std::string typed = "Ab c\nde~\n\nf\tg";
        for (std::size_t n = 0; n <= typed.size(); ++n) {
            steps.push_back({typed.substr(0, n), 4, 2});
        }
        steps.push_back({typed, 4, 2});                          // unchanged
        steps.push_back({"Other", 4, 2});                        // replaced
        steps.push_back({"Other", -3, 50});                      // moved, partly off screen
        steps.push_back({"Oth", -3, 50});                        // shorter
        steps.push_back({"A long line, wider than all", 0, 0});  // larger than the screen
        steps.push_back({"A\nB\nC\nD\nE", 0, 0});                // taller than the screen
        steps.push_back({"Back", 10, 10});
        steps.push_back({"Back", 10, 10});  // the same again, after the layer was wiped
        for (std::size_t i = 0; i < steps.size(); ++i) {
            SCOPED_TRACE(i);
            const Step& step = steps[i];
            if (i == steps.size() - 1) {
                // What a lost target holds is anyone's guess: here, stripes of another colour.
                const auto kept = g->layers.find(layer);
                if (kept != g->layers.end() && kept->second.texture) {
                    g->begin_layer(kept->second);
                    g->clear(0xFF00FFFF);
                    for (int x = 0; x < kept->second.width; x += 3) {
                        g->draw_line({x, 0}, {x, kept->second.height - 1}, 0x00FF00FF);
                    }
                    g->end_layer();
                }
                g->lose_layers(false);
            }
            const auto want = frame(text, nullptr, step.s, step.x, step.y);
            ASSERT_EQ(frame(text, &picture, step.s, step.x, step.y), want);
        }
        EXPECT_EQ(g->layers.count(layer), c.through_layer ? 1u : 0u);
    }
}

// The layer is shared by name: two pictures drawn in turn each redraw their own text.
TEST_F(TextPictureTest, TwoPicturesInOneLayerEachShowTheirOwnText) {
    const Text text("font.png", 8, 16);
    TextPicture first("text");
    TextPicture second("text");
    TextPicture copy = first;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(frame(text, &first, "one", 0, 0), frame(text, nullptr, "one", 0, 0));
        EXPECT_EQ(frame(text, &second, "two", 0, 0), frame(text, nullptr, "two", 0, 0));
        EXPECT_EQ(frame(text, &copy, "three", 0, 0), frame(text, nullptr, "three", 0, 0));
    }
}
