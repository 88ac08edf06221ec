#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tools/content/canvas.h"

// The game's pictures, each painted in code to the size and layout the game draws it with.
namespace art {

Image box();
Image bars();
Image coins();
Image bottle();
Image icon(int size);
// The icon for home screens that cut icons to a shape of their own, 512 x 512.
Image icon_maskable();
Image title();
Image maze_tiles();
Image maze_chars();
Image puzzle_background();
Image puzzle_lights();
Image puzzle_digits();
Image puzzle_strikes();
Image unionman();
Image ruduz_face();
Image ruduz_shine();
Image ruduz_eyes();
Image ruduz_eyebrows();
Image ruduz_mouth();
Image rocket();
Image fire();

// Every picture of the content folder with its file name, in a fixed order.
std::vector<std::pair<std::string, Image>> make_all();

}  // namespace art
