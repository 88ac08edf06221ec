/*
 * Tells the game where its settings live, and builds the usage text from the actions of an Input,
 * either the caller's or a temporary one given the keys in effect.
 */
#include "game/app.h"

#include <algorithm>
#include <cstddef>

#include "engine/settings.h"
#include "game/config.h"
#include "game/controls.h"

namespace app {

void keep_settings(Game& game) {
    game.keep_settings(Settings::place_for(kSettingsOrg, kSettingsApp), kSettingsHeader);
}

std::string usage(const Input& input) {
    std::string text =
        "usage: tarvick [--version | --help]\n"
        "Organise the warehouse workers into a union.\n"
        "\n";
    for (int action = 0; action < input.action_count(); ++action) {
        std::string keys = input.key_labels(action);
        // Pads to 22 columns but leaves at least two spaces before the help: a label of 5 becomes
        // 22 long, one of 25 becomes 27.
        keys.resize(std::max<std::size_t>(keys.size() + 2, 22), ' ');
        text += "  " + keys + controls::help(input.actions()[action].id) + "\n";
    }
    text +=
        "The pause menu changes the keys. A game controller works too. Close the window to "
        "quit.\n";
    return text;
}

std::string usage() {
    Input input;
    input.set_controls(kConfig.controls);
    const Settings kept = Settings::load(Settings::find_place(kSettingsOrg, kSettingsApp), &input);
    input.use_keys(kept.keys, kept.freed_keys);
    return usage(input);
}

}  // namespace app
