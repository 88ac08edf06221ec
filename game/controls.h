#pragma once

#include <string>

#include "engine/input.h"
#include "engine/pause_menu.h"

// The game's controls: what a player can give keys to, the keys that only start a run, and the
// words of the pause menu.
namespace controls {

// One action of the controls list, and what it does for the usage text.
struct GameAction {
    Input::Action action;
    const char* help;
};

// The actions in the order the controls list shows them. Their kept names are the settings
// file's: a renamed one loses every player's keys for it.
const std::vector<GameAction>& actions();
// The actions and the start keys, for the input.
const Input::Controls& table();
// What the action with the kept name does, or "".
std::string help(const std::string& id);
const PauseMenu::Words& menu_words();

}  // namespace controls
