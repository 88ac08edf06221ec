#include "game/app.h"

#include <algorithm>
#include <cstddef>

#include "engine/settings.h"
#include "game/config.h"

namespace app {
namespace {

// What each action of Input::kActions does, for the usage.
constexpr const char* kActionHelp[Input::kActionCount] = {
    "walk up; the lock's top pad",           "walk down; the lock's bottom pad",
    "walk left; the lock's left pad",        "walk right; the lock's right pad",
    "talk, read on, throw; take a menu row", "the pause menu: sound, keys, full screen",
    "sound off and on (remembered)",         "full screen on and off",
};

}  // namespace

void keep_settings(Game& game) {
    game.keep_settings(Settings::place_for(kSettingsOrg, kSettingsApp), kSettingsHeader);
}

std::string usage(const Input& input) {
    std::string text =
        "usage: tarvick [--version | --help]\n"
        "Organise the warehouse workers into a union.\n"
        "\n";
    for (int action = 0; action < Input::kActionCount; ++action) {
        std::string keys = input.key_labels(action);
        keys.resize(std::max<std::size_t>(keys.size() + 2, 22), ' ');
        text += "  " + keys + kActionHelp[action] + "\n";
    }
    text +=
        "The pause menu changes the keys. A game controller works too. Close the window to "
        "quit.\n";
    return text;
}

std::string usage() {
    Input input;
    input.use_keys(Settings::load(Settings::find_place(kSettingsOrg, kSettingsApp)).keys);
    return usage(input);
}

}  // namespace app
