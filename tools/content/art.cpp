/*
 * Builds the list of finished pictures by calling the painting functions of art.h one after
 * another and pairing each image with its file name; the text sheet alone comes from the font
 * code. Nothing is written to disk here, so all the images sit in memory together until the caller
 * is done with the list.
 */
#include "tools/content/art.h"

#include "tools/content/font.h"

namespace art {

std::vector<std::pair<std::string, Image>> make_all() {
    std::vector<std::pair<std::string, Image>> all;
    all.emplace_back("title.png", title());
    all.emplace_back("text.png", font::make_sheet());
    all.emplace_back("box.png", box());
    all.emplace_back("maze_tiles.png", maze_tiles());
    all.emplace_back("maze_chars.png", maze_chars());
    all.emplace_back("puzzle-background.png", puzzle_background());
    all.emplace_back("puzzle-lights.png", puzzle_lights());
    all.emplace_back("puzzle-digits.png", puzzle_digits());
    all.emplace_back("puzzle-strikes.png", puzzle_strikes());
    all.emplace_back("bars.png", bars());
    all.emplace_back("coins.png", coins());
    all.emplace_back("bottle.png", bottle());
    all.emplace_back("unionman.png", unionman());
    all.emplace_back("ruduz-face.png", ruduz_face());
    all.emplace_back("ruduz-shine.png", ruduz_shine());
    all.emplace_back("ruduz-eyes.png", ruduz_eyes());
    all.emplace_back("ruduz-eyebrows.png", ruduz_eyebrows());
    all.emplace_back("ruduz-mouth.png", ruduz_mouth());
    all.emplace_back("rocket.png", rocket());
    all.emplace_back("fire.png", fire());
    // The number in the file name and the size passed to icon() are separate values, so they have
    // to be changed together.
    all.emplace_back("icon-64.png", icon(64));
    all.emplace_back("icon-256.png", icon(256));
    // The browser build's icons for a phone's home screen.
    all.emplace_back("icon-192.png", icon(192));
    all.emplace_back("icon-512.png", icon(512));
    all.emplace_back("icon-maskable-512.png", icon_maskable());
    return all;
}

}  // namespace art
