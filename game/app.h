#pragma once

#include <string>

#include "engine/game.h"
#include "engine/input.h"

// What every entry of the game does alike, the desktop's (game/main.cpp) and the browser's
// (web/web_main.cpp): where the player's settings are kept, and what the game says of itself.
namespace app {

// From now on the game keeps the player's settings in the game's own place (kSettingsOrg,
// kSettingsApp, under kSettingsHeader), and loads them from there at once.
void keep_settings(Game& game);

// The usage, with what each action does and its keys in input.
std::string usage(const Input& input);
// The same with the keys in effect: the player's own, kept in the settings, or the defaults.
// They are read from the game's place, but no folder is made for them.
std::string usage();

}  // namespace app
