// Writes every picture and sound of the game into a content folder:
//   content_gen <folder>                   the game's content (made by the normal build)
//   content_gen --contact-sheet <file>     all pictures side by side, enlarged, for a look
//   content_gen --mockups <folder>         pictures assembled as the game shows them
//   content_gen --loudness                 every sample's RMS, peak and DC offset, as a table
#include <SDL.h>

#include <cstdio>
#include <string>
#include <sys/stat.h>

#include "tools/art.h"
#include "tools/canvas.h"
#include "tools/font.h"
#include "tools/sound.h"

namespace {

// Makes the folder and writes all pictures and then all sounds into it under the names their lists
// give. The result of mkdir is not looked at, since the folder may already exist; a folder that
// can't be made shows up as failed saves. The folder above it must exist already, because mkdir
// makes only the last level.
bool write_content(const std::string& folder) {
    mkdir(folder.c_str(), 0755);
    bool ok = true;
    for (const auto& [name, image] : art::make_all()) {
        // The save stands on the left of && so it still runs after an earlier failure: one bad
        // file makes the result false but the rest are written.
        ok = save_png(image, folder + "/" + name) && ok;
    }
    for (const auto& [name, samples] : sound::make_all()) {
        ok = sound::write_wav(folder + "/" + name, samples) && ok;
    }
    return ok;
}

// Every picture enlarged three times, in rows on a checkerboard that shows transparency.
bool write_contact_sheet(const std::string& path) {
    constexpr int kScale = 3;
    constexpr int kWidth = 2400;
    // Has to live until the sheet is drawn, because the entries in placed point at the images
    // inside it.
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
        // This picture is left out of the sheet and takes no space in the layout.
        if (name == "icon-256.png") {
            continue;
        }
        const int w = image.width() * kScale;
        // The 20 extra rows hold the name: a line of text is 16 high, which leaves 4 rows between
        // it and the picture.
        const int h = image.height() * kScale + 20;
        // Starts a new row when the picture would cross the right edge. The row just finished is
        // as high as its tallest entry, plus a gap of 12.
        if (x + w > kWidth) {
            x = 8;
            y += row_height + 12;
            row_height = 0;
        }
        placed.push_back({&image, name, x, y});
        x += w + 12;
        row_height = std::max(row_height, h);
    }
    // The layout is worked out in full before anything is drawn, because the sheet's height is
    // known only once the last row is placed.
    Image sheet(kWidth, y + row_height + 8, pal::night);
    for (const auto& p : placed) {
        const Image big = p.image->scaled(kScale);
        for (int j = 0; j < big.height(); ++j) {
            for (int i = 0; i < big.width(); ++i) {
                // Squares of 6 sheet pixels, which is 2 pixels of the original picture at this
                // scale. Columns 0 to 5 give 0, columns 6 to 11 give 1, and adding the row's
                // number makes the colours alternate both ways.
                const bool dark = ((i / 6) + (j / 6)) % 2;
                sheet.set(p.x + i, p.y + 20 + j, dark ? 0x505050ffu : 0x686868ffu);
            }
        }
        sheet.paste(big, p.x, p.y + 20);
        font::draw_text(sheet, p.name, p.x, p.y, pal::white, 1, pal::ink);
    }
    return save_png(sheet, path);
}

// Cuts cell n out of a sheet whose cells are counted from 0, left to right and then down. With 16
// columns of 16 x 24 cells, n = 21 is column 5 of row 1, so the crop starts at (80, 24).
Image cell_of(const Image& sheet, int n, int columns, int w, int h) {
    return sheet.crop((n % columns) * w, (n / columns) * h, w, h);
}

// The boss's face put together at the game's offsets, for each expression, and more scenes.
bool write_mockups(const std::string& folder) {
    mkdir(folder.c_str(), 0755);
    const Image face = art::ruduz_face();
    const Image shine = art::ruduz_shine();
    const Image eyes = art::ruduz_eyes();
    const Image brows = art::ruduz_eyebrows();
    const Image mouth = art::ruduz_mouth();
    // Three panels of 170 x 200 side by side, one for each mouth cell.
    Image boss(3 * 170, 200, pal::clear);
    for (int k = 0; k < 3; ++k) {
        const int ox = k * 170;
        boss.fill_rect(ox, 0, 170, 200, 0x000000ffu);
        // The eyes go in before the face, so the face's own pixels cover them where the two
        // overlap. Brows and mouth come after the face for the opposite reason.
        boss.paste(eyes, ox + 24, 88);
        boss.paste(eyes, ox + 79, 84);
        boss.paste(face, ox, 0);
        boss.paste(shine, ox + 28, 12);
        // The brow and mouth sheets have one column, so cell k starts k cell heights down. Only
        // the middle panel uses the second pair of brows.
        boss.paste(cell_of(brows, k == 1 ? 1 : 0, 1, 96, 19), ox + 23, 73);
        boss.paste(cell_of(mouth, k, 1, 67, 30), ox + 43, 139);
    }
    bool ok = save_png(boss.scaled(2), folder + "/boss.png");
    // A patch of warehouse built by the same rules as the game's map.
    const Image tiles = art::maze_tiles();
    const char* map[] = {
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
    // These two must match the map above: tile_at relies on them to stay inside the strings.
    const int rows = 11;
    const int cols = 14;
    auto tile_at = [&](int c, int r) -> char {
        if (c < 0 || r < 0 || c >= cols || r >= rows) {
            return '?';
        }
        return map[r][c];
    };
    // A neighbour outside the map counts as the same kind, so walls and rows run on past the edge
    // and don't end there.
    auto match = [&](int c, int r, char t) {
        const char m = tile_at(c, r);
        return m == '?' || m == t;
    };
    Image scene(cols * 16, rows * 16, 0x000000ffu);
    int poster = 0;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            const char t = map[r][c];
            // One bit for each neighbour of the same kind: left 1, right 2, above 4, below 8. The
            // top-left '#' has two neighbours outside the map and two walls, so its mask is 15 and
            // its sprite 31.
            const int mask = (match(c - 1, r, t) ? 1 : 0) | (match(c + 1, r, t) ? 2 : 0) |
                             (match(c, r - 1, t) ? 4 : 0) | (match(c, r + 1, t) ? 8 : 0);
            int sprite = 4;
            switch (t) {
                case '#': sprite = 16 + mask; break;
                case '=': sprite = 8; break;
                // Posters take sprites 9, 10 and 11 in turn, in reading order.
                case 'P': sprite = 9 + (poster++ % 3); break;
                // Only the left and right bits matter here. In a run of S the left end has mask 2
                // and gets sprite 14, the middle ones 15 and the right end 13, while a lone S gets
                // 12. E and N work the same way from their own first sprite.
                case 'S': sprite = 12 + (mask & 3); break;
                case 'E': sprite = mask & 3; break;
                case 'N': sprite = 4 + (mask & 3); break;
                default: sprite = 4; break;
            }
            scene.copy(cell_of(tiles, sprite, 8, 16, 16), c * 16, r * 16);
        }
    }
    const Image chars = art::maze_chars();
    // Characters are 24 high on tiles of 16, so each is raised by 8 to put its feet on the bottom
    // of its tile. This one stands on row 9: it starts at 136 and ends at 160, where the row ends.
    scene.paste(cell_of(chars, 8, 16, 16, 24), 6 * 16, 9 * 16 - 8);
    scene.paste(cell_of(chars, 16 + 5, 16, 16, 24), 3 * 16, 2 * 16 - 8);
    scene.paste(cell_of(chars, 32 + 14, 16, 16, 24), 8 * 16, 5 * 16 - 8);
    scene.paste(cell_of(chars, 48 + 9, 16, 16, 24), 11 * 16, 6 * 16 - 8);
    scene.paste(cell_of(chars, 64 + 2, 16, 16, 24), 2 * 16, 5 * 16 - 8);
    // Fog over the far half, as the game darkens tiles out of sight.
    for (int y = 0; y < scene.height(); ++y) {
        for (int x = 9 * 16; x < scene.width(); ++x) {
            if (y < 5 * 16) {
                scene.blend(x, y, 0x00000080u);
            }
        }
    }
    ok = save_png(scene.scaled(3), folder + "/warehouse.png") && ok;
    // The closing picture: flame under the rocket on black, with text over it.
    Image closing(512, 480, 0x000000ffu);
    // Drawn before the rocket, so the rocket lies on top where they overlap.
    closing.paste(cell_of(art::fire(), 0, 1, 96, 64), 66, 205);
    closing.paste(art::rocket(), 128, 128);
    const Image text_sheet = font::make_sheet();
    auto text = [&](Image& target, const std::string& s, int x, int y) {
        for (size_t i = 0; i < s.size(); ++i) {
            // The cast keeps bytes above 127 from turning into negative codes.
            const int c = static_cast<unsigned char>(s[i]);
            // The sheet begins at code 32, so that is taken off for the row; the column needs no
            // correction because 32 is a multiple of 16. 'A' is 65: column 1, row 2, cut from (8,
            // 32).
            target.paste(text_sheet.crop((c % 16) * 8, ((c - 32) / 16) * 16, 8, 16), x + static_cast<int>(i) * 8, y);
        }
    };
    text(closing, "ZOROR and some friends got on his oddly", 80, 48);
    ok = save_png(closing.scaled(2), folder + "/closing.png") && ok;
    // The puzzle screen with pad 2 lit, two strikes and stage 12.
    Image puzzle = art::puzzle_background();
    puzzle.paste(cell_of(art::puzzle_strikes(), 2, 4, 13, 41), 370, 46);
    puzzle.paste(cell_of(art::puzzle_digits(), 1, 11, 20, 37), 390, 49);
    puzzle.paste(cell_of(art::puzzle_digits(), 2, 11, 20, 37), 422, 49);
    puzzle.paste(cell_of(art::puzzle_lights(), 2, 5, 144, 144), 176, 147);
    text(puzzle, "Workers: 7", 0, 0);
    // Eight characters of 8 pixels are 64 wide, so the text ends exactly at the right edge.
    text(puzzle, "10:42 am", 512 - 64, 0);
    ok = save_png(puzzle.scaled(2), folder + "/puzzle.png") && ok;
    // The title with its prompt, and a dialog box over the boss fight.
    Image title = art::title();
    // Centred on 256 by stepping back half the width, 4 pixels for each of the 13 characters. A
    // changed text needs a changed count.
    text(title, "Press any key", 256 - 4 * 13, 448);
    ok = save_png(title.scaled(2), folder + "/title.png") && ok;
    Image fight(512, 480, 0x000000ffu);
    // The same offsets as in the boss panels, moved by (200, 40). The shine, brows and mouth below
    // have the sum already worked out, such as 28 + 200 = 228, so all of them must move together.
    fight.paste(eyes, 200 + 24, 40 + 88);
    fight.paste(eyes, 200 + 79, 40 + 84);
    fight.paste(face, 200, 40);
    fight.paste(shine, 228, 52);
    fight.paste(cell_of(brows, 0, 1, 96, 19), 223, 113);
    fight.paste(cell_of(mouth, 1, 1, 67, 30), 243, 179);
    fight.paste(cell_of(art::unionman(), 1, 3, 32, 64), 224, 384);
    const Image coins = art::coins();
    for (int k = 0; k < 16; ++k) {
        fight.paste(cell_of(coins, k, 4, 16, 16), 60 + k * 24, 300 + (k % 4) * 10);
    }
    fight.paste(art::bottle(), 240, 330);
    const Image box = art::box();
    const int bx = 64;
    const int by = 32;
    const int bw = 384;
    const int bh = 96;
    for (int y = 0; y < bh; ++y) {
        for (int x = 0; x < bw; ++x) {
            // Stretches a 24 x 24 frame in nine parts: the outer 8 pixels on each side are used
            // once and the middle 8 repeat. Across 384 pixels, x = 16 reads column 8 again, x =
            // 376 reads column 16 and x = 383 reads column 23.
            const int cx = x < 8 ? x : (x >= bw - 8 ? x - bw + 24 : 8 + (x % 8));
            const int cy = y < 8 ? y : (y >= bh - 8 ? y - bh + 24 : 8 + (y % 8));
            fight.blend(bx + x, by + y, box.get(cx, cy));
        }
    }
    text(fight, "HA! HA! HA! HA! I will crush your puny", 80, 48);
    text(fight, "UNION with my MASSIVE WEALTH.", 80, 64);
    text(fight, "Negotiations", 256 - 48, 448);
    const Image bars = art::bars();
    for (int x = 0; x < 512; x += 2) {
        const int filled = 300;
        // The bar is built from slices 2 pixels wide: a cell for each end, then full, edge or
        // empty by position. At 298 the cell is 3, at 300 it is 4 and at 302 it is 5. The edge is
        // found by equality, so filled must be even, as x is.
        int cell = x == 0 ? 2 : (x == 510 ? 6 : (filled < x ? 5 : (filled == x ? 4 : 3)));
        fight.paste(cell_of(bars, cell, 9, 2, 8), x, 468);
    }
    ok = save_png(fight.scaled(2), folder + "/fight.png") && ok;
    return ok;
}

}  // namespace

// Exits with 0 when everything was written, 1 when a file could not be, and 2 for a wrong number
// of arguments.
int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--contact-sheet") {
        return write_contact_sheet(argv[2]) ? 0 : 1;
    }
    if (argc == 3 && std::string(argv[1]) == "--mockups") {
        return write_mockups(argv[2]) ? 0 : 1;
    }
    if (argc == 2 && std::string(argv[1]) == "--loudness") {
        std::fputs(sound::loudness_table().c_str(), stdout);
        return 0;
    }
    if (argc != 2) {
        std::fprintf(stderr,
                     "usage: %s <content folder> | --contact-sheet <file.png> | --mockups <folder> "
                     "| --loudness\n",
                     argv[0]);
        return 2;
    }
    return write_content(argv[1]) ? 0 : 1;
}
