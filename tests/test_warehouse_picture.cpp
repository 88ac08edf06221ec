#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/game.h"
#include "engine/input.h"
#include "game/config.h"
#include "game/maze_screen.h"
#include "tests/support.h"

using namespace testing_support;
using B = Input::Button;

namespace {

constexpr std::uint32_t kLevelSeed = 0x51C7E0A3u;
constexpr int kWidth = 512;
constexpr int kHeight = 480;

using Pixels = std::vector<std::uint32_t>;

// These tests draw with the game's own pictures, which are built beside the tests.
bool have_content() {
    return std::ifstream("content/maze_tiles.png").good() &&
           std::ifstream("content/maze_chars.png").good();
}

Pixels drawn(Graphics& g, const MazeScreen& screen) {
    g.clear();
    screen.draw(g);
    return read_pixels(g);
}

// The same frame with the map drawn tile by tile, as the warehouse draws itself.
Pixels drawn_tile_by_tile(Graphics& g, MazeScreen& screen) {
    screen.draw_every_tile = true;
    Pixels p = drawn(g, screen);
    screen.draw_every_tile = false;
    return p;
}

// Empty when the two pictures are the same, else how many pixels differ and the first one.
std::string difference(const Pixels& got, const Pixels& want) {
    std::size_t count = 0;
    std::size_t first = 0;
    for (std::size_t i = 0; i < got.size() && i < want.size(); ++i) {
        if (got[i] != want[i]) {
            first = count == 0 ? i : first;
            ++count;
        }
    }
    if (count == 0 && got.size() == want.size()) {
        return "";
    }
    std::ostringstream out;
    out << count << " pixels differ, the first at (" << first % kWidth << ", " << first / kWidth
        << "): " << std::hex << got[first] << " instead of " << want[first];
    return out.str();
}

Input holding(B direction, bool press_a) {
    Input input;
    if (direction != B::None) {
        input.press(direction);
    }
    input.pressed.clear();
    if (press_a) {
        input.press(B::A);
    }
    return input;
}

}  // namespace

// Walking, talking, being caught, the camera sweeping over parts never seen, the whole map seen
// at once and the camera looking past the map's corner: every frame drawn from the kept picture
// equals the frame drawn tile by tile.
TEST(WarehousePicture, APlayedLevelLooksTheSameAsTheMapDrawnTileByTile) {
    if (!have_content()) {
        GTEST_FAIL() << "content/ not found beside the tests";
    }
    SdlSession sdl;
    auto g = make_graphics(kWidth, kHeight);
    Audio audio{Audio::Config{}};
    MazeScreen screen(GameState{}, kLevelSeed);
    std::mt19937 keys(7);
    const B directions[] = {B::Up, B::Up, B::Left, B::Right, B::Down, B::None};
    B direction = B::None;
    int tiles_walked = 0;
    int caught = 0;
    for (int frame = 0; frame < 700; ++frame) {
        SCOPED_TRACE(frame);
        if (frame % 25 == 0) {
            direction = directions[keys() % 6];
        }
        // The intro's texts, and later whatever the action button brings up, are read and
        // closed; now and then the action button talks to a worker or looks at a shelf.
        const bool press_a = screen.dialog.showing() ? frame % 3 == 0 : keys() % 40 == 0;
        if (frame == 330) {
            // A manager right on the player: caught, everyone moves, the camera jumps back.
            screen.buster_list[0].set_position(screen.player.x, screen.player.y);
        }
        if (frame == 480) {
            // Everything seen at once: from the next frame on most of the map lies under fog.
            for (int r = 0; r < Warehouse::kRows; ++r) {
                for (int c = 0; c < Warehouse::kColumns; ++c) {
                    screen.warehouse.set_visible(c, r, true);
                }
            }
        }
        const int clock = screen.state.clock;
        const int tile_before = Warehouse::tile_index(screen.player.x);
        const int row_before = Warehouse::tile_index(screen.player.y);
        screen.update(holding(direction, press_a), audio, 16);
        caught += screen.state.clock - clock > 16 ? 1 : 0;
        tiles_walked += tile_before != Warehouse::tile_index(screen.player.x) ||
                                row_before != Warehouse::tile_index(screen.player.y)
                            ? 1
                            : 0;
        if (frame >= 200 && frame < 240) {
            // The camera pulled up the map over parts never seen, a row of tiles a frame,
            // then back at the player.
            screen.camera.y -= 16 * (frame - 199);
        }
        if (frame >= 600 && frame < 640) {
            // The camera past the map's top-left corner, then back where it was.
            screen.camera.x = -300 + 5 * (frame - 600);
            screen.camera.y = -200 + 7 * (frame - 600);
        }
        const Pixels picture = drawn(*g, screen);
        const Pixels reference = drawn_tile_by_tile(*g, screen);
        ASSERT_EQ(difference(picture, reference), "");
    }
    // The run did what it is meant to try.
    EXPECT_GE(tiles_walked, 20);
    EXPECT_GE(caught, 1);
}

// The renderer may lose what its target textures hold; the frame loop hears of it and the next
// frame draws the picture anew instead of showing what is left.
TEST(WarehousePicture, ALostLayerIsDrawnAgain) {
    if (!have_content()) {
        GTEST_FAIL() << "content/ not found beside the tests";
    }
    for (const Uint32 event_type : {SDL_RENDER_TARGETS_RESET, SDL_RENDER_DEVICE_RESET}) {
        SCOPED_TRACE(event_type);
        Game::Config config = kConfig;
        config.vsync = false;
        config.fullscreen = false;
        Game game(config);
        auto* screen = new MazeScreen(GameState{}, kLevelSeed);
        std::uint32_t now = 0;
        game.start(screen, now);
        Graphics& g = *game.graphics;
        game.advance(now += 16);
        ASSERT_EQ(difference(drawn(g, *screen), drawn_tile_by_tile(g, *screen)), "");

        // What a lost texture might hold: anything at all.
        for (auto& entry : g.layers) {
            g.begin_layer(entry.second);
            g.clear(0xFF00FFFF);
            g.end_layer();
        }
        game.advance(now += 16);
        ASSERT_NE(difference(drawn(g, *screen), drawn_tile_by_tile(g, *screen)), "")
            << "the picture is drawn anew every frame: nothing here is tested";

        SDL_Event event;
        SDL_zero(event);
        event.type = event_type;
        SDL_PushEvent(&event);
        game.advance(now += 16);
        EXPECT_EQ(difference(drawn(g, *screen), drawn_tile_by_tile(g, *screen)), "");
    }
}

// Direct3D loses every texture on a device reset, the images' as well as the layers': after the
// event every picture is loaded again, so nothing of what the lost textures hold is shown.
TEST(WarehousePicture, ADeviceResetLoadsEveryImageAgain) {
    if (!have_content()) {
        GTEST_FAIL() << "content/ not found beside the tests";
    }
    Game::Config config = kConfig;
    config.vsync = false;
    config.fullscreen = false;
    Game game(config);
    auto* screen = new MazeScreen(GameState{}, kLevelSeed);
    std::uint32_t now = 0;
    game.start(screen, now);
    Graphics& g = *game.graphics;
    game.advance(now += 16);
    const Pixels before = drawn(g, *screen);

    // What a lost texture might hold: anything at all.
    ASSERT_FALSE(g.textures.empty());
    for (auto& entry : g.textures) {
        int width = 0;
        int height = 0;
        if (!entry.second ||
            SDL_QueryTexture(entry.second.get(), nullptr, nullptr, &width, &height) != 0) {
            continue;
        }
        const std::vector<std::uint32_t> junk(static_cast<std::size_t>(width) * height,
                                              0x5A17C3E4u);
        ASSERT_EQ(SDL_UpdateTexture(entry.second.get(), nullptr, junk.data(), width * 4), 0);
    }
    for (auto& entry : g.layers) {
        g.begin_layer(entry.second);
        g.clear(0xFF00FFFF);
        g.end_layer();
    }
    ASSERT_NE(difference(drawn(g, *screen), before), "")
        << "the images were not drawn from the textures changed here: nothing is tested";

    SDL_Event event;
    SDL_zero(event);
    event.type = SDL_RENDER_DEVICE_RESET;
    SDL_PushEvent(&event);
    game.advance(now += 16);
    EXPECT_EQ(difference(drawn(g, *screen), before), "");
}
