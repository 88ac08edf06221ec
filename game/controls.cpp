/*
 * Holds the key bindings and the pause menu's wording as tables built on first use. The actions
 * list is the source for the rest: table copies its input half and adds the keys that only start a
 * run, and help searches it for the usage text. All three tables are handed out by reference and
 * stay unchanged for the rest of the program.
 */
#include "game/controls.h"

#include <SDL.h>

namespace controls {

namespace {

using Button = Input::Button;
using Command = Input::Command;

// Fills one entry of the list. Each entry below sets either a button or a command and leaves the
// other at None, and only the five with must_keep true are held to having a key.
Input::Action act(const char* id, const char* label, Button button, Command command,
                  std::vector<int> keys, bool must_keep) {
    Input::Action action;
    action.id = id;
    action.label = label;
    action.button = button;
    action.command = command;
    action.default_keys = std::move(keys);
    action.must_keep = must_keep;
    return action;
}

}  // namespace

// Walking plays the warehouse and the lock's four pads and moves through the menu and sets its
// sound level, and the action button takes the menu's rows: none is ever left without a key.
const std::vector<GameAction>& actions() {
    // Static inside the function because kConfig, a global in every module that includes config.h,
    // reaches this list through table while globals are still being constructed. A global list
    // here might not exist yet at that moment; a local one is built by the first call, whichever
    // module makes it.
    static const std::vector<GameAction> kActions = {
        {act("walk_up", "Walk up", Button::Up, Command::None, {SDL_SCANCODE_UP, SDL_SCANCODE_W},
             true),
         "walk up; the lock's top pad"},
        {act("walk_down", "Walk down", Button::Down, Command::None,
             {SDL_SCANCODE_DOWN, SDL_SCANCODE_S}, true),
         "walk down; the lock's bottom pad"},
        {act("walk_left", "Walk left", Button::Left, Command::None,
             {SDL_SCANCODE_LEFT, SDL_SCANCODE_A}, true),
         "walk left; the lock's left pad"},
        {act("walk_right", "Walk right", Button::Right, Command::None,
             {SDL_SCANCODE_RIGHT, SDL_SCANCODE_D}, true),
         "walk right; the lock's right pad"},
        {act("action", "Action", Button::A, Command::None,
             {SDL_SCANCODE_SPACE, SDL_SCANCODE_Z, SDL_SCANCODE_KP_2}, true),
         "talk, read on, throw; take a menu row"},
        {act("pause", "Pause", Button::None, Command::Pause, {SDL_SCANCODE_P}, false),
         "the pause menu: sound, keys, full screen"},
        {act("sound", "Sound off/on", Button::None, Command::Mute, {SDL_SCANCODE_M}, false),
         "sound off and on (remembered)"},
        {act("full_screen", "Full screen", Button::FullScreen, Command::None, {SDL_SCANCODE_F},
             false),
         "full screen on and off"},
    };
    return kActions;
}

const Input::Controls& table() {
    // The entries are copied in list order, without their help texts. None of the start keys below
    // is also a default key of an action, so with the default keys no key has two meanings; check
    // both lists before adding one.
    static const Input::Controls kTable = [] {
        Input::Controls table;
        for (const GameAction& action : actions()) {
            table.actions.push_back(action.action);
        }
        // Any button starts a run on the title; Return's Start also opens the pause menu and
        // plays on.
        table.start_keys = {
            {SDL_SCANCODE_X, Button::B},          {SDL_SCANCODE_J, Button::B},
            {SDL_SCANCODE_KP_1, Button::B},       {SDL_SCANCODE_C, Button::X},
            {SDL_SCANCODE_K, Button::X},          {SDL_SCANCODE_KP_5, Button::X},
            {SDL_SCANCODE_V, Button::Y},          {SDL_SCANCODE_L, Button::Y},
            {SDL_SCANCODE_KP_4, Button::Y},       {SDL_SCANCODE_LSHIFT, Button::L},
            {SDL_SCANCODE_RSHIFT, Button::R},     {SDL_SCANCODE_TAB, Button::Select},
            {SDL_SCANCODE_RETURN, Button::Start},
        };
        return table;
    }();
    return kTable;
}

std::string help(const std::string& id) {
    for (const GameAction& action : actions()) {
        // Matches the kept name exactly, not the label: "pause" finds its text, while "Pause"
        // gives an empty string.
        if (action.action.id == id) {
            return action.help;
        }
    }
    return "";
}

const PauseMenu::Words& menu_words() {
    static const PauseMenu::Words kWords = [] {
        PauseMenu::Words words;
        words.title = "PAUSED";
        words.rows = {"Play on", "Sound", "Controls...", "Full screen", "Back to the title"};
        words.on = "on";
        words.off = "off";
        // The %1 and %2 marks stay unfilled here, so a reworded text has to keep them.
        words.muted = "off (%1)";
        words.main_note = "Escape plays on, %1 takes";
        words.no_take_key = "the action button";
        words.controls_title = "CONTROLS";
        words.asking = "press a key...";
        words.reset = "Reset to defaults";
        words.back = "Back";
        words.capturing_note = "Press the new key; Escape keeps the old one";
        words.controls_note = "%1 changes a key, Escape plays on";
        words.leave_title = "Leave this run?";
        words.answers = {"No, play on", "Yes, back to the title"};
        words.leave_note = "Nothing of this run is kept";
        words.unchanged = "Nothing changed";
        words.cannot_keep = "%1 cannot be kept: choose another";
        words.needs = "%1 needs %2: choose another";
        words.moved = "%1 moved here from %2";
        words.now = "%1 now %2";
        // This piece and the three after it carry their own leading space or semicolon, so that
        // they can follow other words directly.
        words.no_longer_pauses = " and no longer pauses";
        words.no_longer_starts = " and no longer starts a run";
        words.freed = "; %1 freed";
        words.and_word = " and ";
        words.reset_done = "Every key as at first";
        return words;
    }();
    return kWords;
}

}  // namespace controls
