// Writes every picture and sound of the game into a content folder:
//   content_gen <folder>                   the game's content (made by the normal build)
//   content_gen --contact-sheet <file>     all pictures side by side, enlarged, for a look
//   content_gen --mockups <folder>         screens put together by the game's own drawing code
//   content_gen --loudness                 every sample's RMS, peak and DC offset, as a table
#include <SDL.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/backdrop.h"
#include "engine/graphics.h"
#include "engine/input.h"
#include "engine/sprite.h"
#include "engine/spritemap.h"
#include "engine/text.h"
#include "game/bar.h"
#include "game/config.h"
#include "game/dialog.h"
#include "game/ruduz.h"
#include "game/status_line.h"
#include "game/title_screen.h"
#include "game/warehouse.h"
#include "synth/sound.h"
#include "tools/content/art.h"
#include "tools/content/canvas.h"
#include "tools/content/font.h"

namespace {

bool write_content(const std::string& folder) {
    mkdir(folder.c_str(), 0755);
    bool ok = true;
    for (const auto& [name, image] : art::make_all()) {
        ok = save_png(image, folder + "/" + name) && ok;
        if (name == "icon-64.png") {
            // The window's icon again, uncompressed: the program reads it while it starts,
            // before its first picture, where inflating a PNG would cost more than the file.
            ok = save_bmp(image, folder + "/icon-64.bmp") && ok;
        }
    }
    return sound::write_all(folder) && ok;
}

// Every picture enlarged three times, in rows on a checkerboard that shows transparency.
bool write_contact_sheet(const std::string& path) {
    constexpr int kScale = 3;
    constexpr int kWidth = 2400;
    const auto all = art::make_all();
    int x = 8;
    int y = 8;
    int row_height = 0;
    struct Placed {
        const Image* image;
        std::string name;
        int x;
        int y;
    };
    std::vector<Placed> placed;
    for (const auto& [name, image] : all) {
        // The large icons are the small one enlarged.
        if (name == "icon-256.png" || name == "icon-192.png" || name == "icon-512.png") {
            continue;
        }
        const int w = image.width() * kScale;
        const int h = image.height() * kScale + 20;
        if (x + w > kWidth) {
            x = 8;
            y += row_height + 12;
            row_height = 0;
        }
        placed.push_back({&image, name, x, y});
        x += w + 12;
        row_height = std::max(row_height, h);
    }
    Image sheet(kWidth, y + row_height + 8, pal::night);
    for (const auto& p : placed) {
        const Image big = p.image->scaled(kScale);
        for (int j = 0; j < big.height(); ++j) {
            for (int i = 0; i < big.width(); ++i) {
                const bool dark = ((i / 6) + (j / 6)) % 2;
                sheet.set(p.x + i, p.y + 20 + j, dark ? 0x505050ffu : 0x686868ffu);
            }
        }
        sheet.paste(big, p.x, p.y + 20);
        font::draw_text(sheet, p.name, p.x, p.y, pal::white, 1, pal::ink);
    }
    return save_png(sheet, path);
}

// A region of what the renderer has drawn so far, as a picture.
Image grab(Graphics& graphics, int width, int height) {
    std::vector<Uint32> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    const SDL_Rect area{0, 0, width, height};
    SDL_RenderReadPixels(graphics.sdl_renderer(), &area, SDL_PIXELFORMAT_RGBA8888, pixels.data(),
                         width * 4);
    Image image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.set(x, y,
                      pixels[static_cast<size_t>(y) * static_cast<size_t>(width) +
                             static_cast<size_t>(x)]);
        }
    }
    return image;
}

// A patch of warehouse drawn by the game's own map: tile kinds by letter, the sprites picked by
// the map's neighbour rule, fog over the part out of sight.
void draw_warehouse_patch(Graphics& graphics) {
    // clang-format off
    const char* const map[] = {
        "##############",
        "#==EE=P=P=====",
        "#.........#..#",
        "#.#####...#..#",
        "#.SSSSS...#..#",
        "#.....#...S..#",
        "#.....#......#",
        "###.#######..#",
        "#...SSSSSSS..#",
        "#............#",
        "######NN######",
    };
    // clang-format on
    constexpr int kRows = 11;
    constexpr int kCols = 14;
    using Tile = Warehouse::Tile;
    auto tile_of = [](char letter) {
        switch (letter) {
            case '#':
                return Tile::Wall;
            case '=':
            case 'P':
                return Tile::BackWall;
            case 'S':
                return Tile::Shelf;
            case 'E':
                return Tile::Elevator;
            case 'N':
                return Tile::Entrance;
            default:
                return Tile::Floor;
        }
    };
    Warehouse warehouse(1);
    // The patch sits in the map's top-left corner; its last row and column are repeated over
    // the rest of the map, so that its edges join on as the map's own edges do.
    for (int r = 0; r < Warehouse::kRows; ++r) {
        for (int c = 0; c < Warehouse::kColumns; ++c) {
            warehouse.set_tile(c, r, tile_of(map[std::min(r, kRows - 1)][std::min(c, kCols - 1)]));
        }
    }
    warehouse.pick_all_sprites();
    int poster = 0;
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kCols; ++c) {
            Warehouse::Cell& cell =
                warehouse.cells[static_cast<size_t>(c + Warehouse::kColumns * r)];
            if (map[r][c] == '=') {
                cell.sprite = 8;
            } else if (map[r][c] == 'P') {
                cell.sprite = 9 + poster++ % 3;
            }
            // In sight, but the far half of the top out of sight.
            warehouse.set_visible(c, r, true);
            warehouse.set_visible(c, r, !(c >= 9 && r < 5));
        }
    }
    warehouse.draw(graphics, 0, 0, false);
    const SpriteMap chars("maze_chars.png", 16, 16, 24);
    chars.draw(graphics, 8, 6 * 16, 9 * 16 - 8);
    chars.draw(graphics, 16 + 5, 3 * 16, 2 * 16 - 8);
    chars.draw(graphics, 32 + 14, 8 * 16, 5 * 16 - 8);
    chars.draw(graphics, 48 + 9, 11 * 16, 6 * 16 - 8);
    chars.draw(graphics, 64 + 2, 2 * 16, 5 * 16 - 8);
}

// Screens put together as the game shows them, drawn by the game's own classes from a content
// folder written into <folder>/content first, so that they cannot drift from the game.
bool write_mockups(const std::string& folder) {
    mkdir(folder.c_str(), 0755);
    if (!write_content(folder + "/content")) {
        return false;
    }
    if (chdir(folder.c_str()) != 0) {
        std::fprintf(stderr, "Cannot enter %s: %s\n", folder.c_str(), std::strerror(errno));
        return false;
    }
    // Headless unless the caller chose drivers.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_RENDER_DRIVER", "software", 0);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "Cannot start SDL: %s\n", SDL_GetError());
        return false;
    }
    bool ok = true;
    {
        Graphics::Config config = kConfig;
        config.vsync = false;
        Graphics graphics(config);
        const Text text("text.png", 8, 16);

        // The boss's three expressions: before an attack, hurt, laughing.
        graphics.clear();
        for (int k = 0; k < 3; ++k) {
            Ruduz boss;
            boss.x = k * 170;
            boss.y = 0;
            boss.wave_timer = k == 0 ? 0 : 3500;
            boss.hurt_timer = k == 1 ? 1 : 0;
            boss.laughing = k == 2;
            boss.draw(graphics);
        }
        ok = save_png(grab(graphics, 3 * 170, 200).scaled(2), "boss.png") && ok;

        graphics.clear();
        draw_warehouse_patch(graphics);
        ok = save_png(grab(graphics, 14 * 16, 11 * 16).scaled(3), "warehouse.png") && ok;

        // The closing picture: flame under the rocket, with text over it.
        graphics.clear();
        SpriteMap("fire.png", 1, 96, 64).draw(graphics, 0, 66, 205);
        Sprite("rocket.png", 0, 0, 192, 112).draw(graphics, 128, 128);
        text.draw(graphics, "ZOROR and some friends got on his oddly", 80, 48);
        ok = save_png(grab(graphics, 512, 480).scaled(2), "closing.png") && ok;

        // The puzzle with pad 2 lit, two strikes and stage 12.
        graphics.clear();
        Backdrop("puzzle-background.png").draw(graphics);
        SpriteMap("puzzle-strikes.png", 4, 13, 41).draw(graphics, 2, 370, 46);
        const SpriteMap digits("puzzle-digits.png", 11, 20, 37);
        digits.draw(graphics, 1, 390, 49);
        digits.draw(graphics, 2, 422, 49);
        SpriteMap("puzzle-lights.png", 5, 144, 144).draw(graphics, 2, 176, 147);
        draw_status_line(graphics, text, 7, 10 * 60000 + 42 * 1000);
        ok = save_png(grab(graphics, 512, 480).scaled(2), "puzzle.png") && ok;

        graphics.clear();
        TitleScreen().draw(graphics);
        ok = save_png(grab(graphics, 512, 480).scaled(2), "title.png") && ok;

        // A message over the negotiation, with coins and a bottle in the air.
        graphics.clear();
        Ruduz boss;
        boss.x = 200;
        boss.y = 40;
        boss.draw(graphics);
        SpriteMap("unionman.png", 3, 32, 64).draw(graphics, 1, 224, 384);
        const SpriteMap coins("coins.png", 4, 16, 16);
        for (int k = 0; k < 16; ++k) {
            coins.draw(graphics, k, 60 + k * 24, 300 + (k % 4) * 10);
        }
        Sprite("bottle.png", 0, 0, 4, 16).draw(graphics, 240, 330);
        text.draw(graphics, "Negotiations", graphics.width() / 2, graphics.height() - 32,
                  Text::Alignment::Center);
        Bar(1000, graphics.width()).draw(graphics, 0, graphics.height() - 12, 586);
        Dialog dialog;
        dialog.set_message("HA! HA! HA! HA! I will crush your puny\nUNION with my MASSIVE WEALTH.");
        Input skip;
        skip.press(Input::Button::A);
        dialog.update(skip, 0);
        dialog.draw(graphics, true);
        ok = save_png(grab(graphics, 512, 480).scaled(2), "fight.png") && ok;
    }
    SDL_Quit();
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string usage =
        std::string("usage: ") + argv[0] +
        " <content folder> | --contact-sheet <file.png> | --mockups <folder> | --loudness\n";
    const std::string first = argc > 1 ? argv[1] : "";
    if (first == "--help" || first == "-h") {
        std::fputs(usage.c_str(), stdout);
        return 0;
    }
    if (argc == 3 && first == "--contact-sheet") {
        return write_contact_sheet(argv[2]) ? 0 : 1;
    }
    if (argc == 3 && first == "--mockups") {
        return write_mockups(argv[2]) ? 0 : 1;
    }
    if (argc == 2 && first == "--loudness") {
        std::fputs(sound::loudness_table().c_str(), stdout);
        return 0;
    }
    // A folder name starting with '-' is taken for a mistyped option, not written into.
    if (argc != 2 || first.empty() || first[0] == '-') {
        std::fputs(usage.c_str(), stderr);
        return 2;
    }
    return write_content(first) ? 0 : 1;
}
