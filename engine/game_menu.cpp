// The pause menu of the frame loop: what the frame's buttons do to it, and what it shows.
#include <string>

#include "engine/game.h"
#include "engine/key_names.h"

namespace {

using Item = PauseMenu::Item;
using Page = PauseMenu::Page;

constexpr int kControlsRows = Input::kActionCount + 2;
// Characters across the controls page: its note is never longer.
constexpr std::size_t kControlsColumns = 56;

int rows_of(const PauseMenu& menu) {
    switch (menu.page) {
        case Page::Main:
            // "Back to the title" is the last row.
            return static_cast<int>(Item::Count) - (menu.can_leave ? 0 : 1);
        case Page::Controls:
            return kControlsRows;
        case Page::Leave:
            return static_cast<int>(PauseMenu::Answer::Count);
    }
    return 0;
}

// The controller's buttons that give a button, by SDL's controller button number.
const char* const kPadNames[] = {
    "Pad A",     "Pad B",    "Pad X",      "Pad Y",       "Pad Back",
    "Pad Guide", "Start",    "Left stick", "Right stick", "Pad L",
    "Pad R",     "D-pad up", "D-pad down", "D-pad left",  "D-pad right",
};

std::string pad_names(const Input& input, const Input::Action& action) {
    if (action.command == Input::Command::Pause) {
        return "Start";
    }
    std::string names;
    for (int pad = 0; pad < static_cast<int>(sizeof kPadNames / sizeof kPadNames[0]); ++pad) {
        const auto found = input.pad_binds.find(pad);
        if (action.button != Input::Button::None && found != input.pad_binds.end() &&
            found->second == action.button) {
            names += (names.empty() ? "" : ", ") + std::string(kPadNames[pad]);
        }
    }
    return names;
}

// What the player reads after key became the action's first key: where it came from, what it
// no longer does, and the action's keys it let go (bind_action keeps two). `loser` is the action
// that had it, `other` the button it gave when no action had it, `before` the action's keys
// until now.
std::string binding_note(const Input& input, int action, int key, int loser, Input::Button other,
                         const std::vector<int>& before) {
    const Input::Action& what = Input::kActions[action];
    std::string note = key_names::label(key);
    if (loser >= 0) {
        note += std::string(" moved here from ") + Input::kActions[loser].label;
    } else {
        note += std::string(" now ") + what.label;
        // A key of kOtherKeys: any button starts a run on the title, a command does not, and
        // Start also pauses.
        if (other == Input::Button::Start && what.command != Input::Command::Pause) {
            note += " and no longer pauses";
        } else if (other != Input::Button::None && what.button == Input::Button::None) {
            note += " and no longer starts a run";
        }
    }
    std::vector<std::string> freed;
    for (int old : before) {
        if (old != key && input.action_of(old) != action) {
            freed.push_back(key_names::label(old));
        }
    }
    std::string lost;
    for (std::size_t i = 0; i < freed.size(); ++i) {
        lost += (i == 0 ? "; " : i + 1 == freed.size() ? " and " : ", ") + freed[i];
    }
    // The list shows the keys the action keeps; the ones let go are named where the line has
    // room.
    if (!freed.empty() && note.size() + lost.size() + 6 <= kControlsColumns) {
        note += lost + " freed";
    }
    return note;
}

std::string first_key(const Input& input, int action, const char* otherwise) {
    const std::vector<int>& keys = input.action_keys[action];
    return keys.empty() ? otherwise : key_names::label(keys.front());
}

}  // namespace

void Game::run_menu() {
    if (menu.capturing) {
        // The first key pressed is the action's; Escape, or a controller's Start, cancels.
        const int action = menu.chosen;
        if (!input.keys_down.empty()) {
            const int key = input.keys_down.front();
            menu.capturing = false;
            if (key == Input::kMenuKey) {
                menu.note = "Nothing changed";
                return;
            }
            if (key_names::id(key).empty()) {
                menu.note = key_names::label(key) + " cannot be kept: choose another";
                return;
            }
            // The menu is driven by walking up and down and the action: none of them loses its
            // last key, or the menu could not be worked from the keyboard any more.
            const int owner = input.action_of(key);
            const bool drives_menu = owner == Input::kActionWalkUp ||
                                     owner == Input::kActionWalkDown || owner == Input::kActionAct;
            if (drives_menu && owner != action && input.action_keys[owner].size() == 1) {
                menu.note = std::string(Input::kActions[owner].label) + " needs " +
                            key_names::label(key) + ": choose another";
                return;
            }
            const Input::Button other_button =
                owner < 0 ? input.keybind(static_cast<SDL_Scancode>(key)) : Input::Button::None;
            const std::vector<int> before = input.action_keys[action];
            const int loser = input.bind_action(action, key);
            // The key goes down while it changes hands: nothing holds on to it.
            input.held.clear();
            menu.note = binding_note(input, action, key, loser, other_button, before);
            save_settings();
        } else if (input.is_pressed(Input::Button::Start) ||
                   input.has_command(Input::Command::Pause)) {
            menu.capturing = false;
            menu.note = "Nothing changed";
        }
        return;
    }
    if (input.has_command(Input::Command::Pause) || input.is_pressed(Input::Button::Start)) {
        set_paused(false);
        return;
    }
    const int rows = rows_of(menu);
    if (input.is_pressed(Input::Button::Up)) {
        menu.move(-1, rows);
    }
    if (input.is_pressed(Input::Button::Down)) {
        menu.move(1, rows);
    }
    const int side = (input.is_pressed(Input::Button::Right) ? 1 : 0) -
                     (input.is_pressed(Input::Button::Left) ? 1 : 0);
    const bool take = input.is_pressed(Input::Button::A);
    switch (menu.page) {
        case Page::Main:
            switch (static_cast<Item>(menu.chosen)) {
                case Item::PlayOn:
                    if (take) {
                        set_paused(false);
                    }
                    break;
                case Item::Sound:
                    // From the level kept while the sound is off, too: off at 7, left gives 6.
                    if (side != 0) {
                        set_sound_level(settings.sound_level + side);
                        // Every other sound holds while paused; a fresh channel plays.
                        if (audio && !config.level_sample.empty()) {
                            audio->play_sample(config.level_sample);
                        }
                    }
                    break;
                case Item::Controls:
                    if (take) {
                        menu.show(Page::Controls, 0);
                    }
                    break;
                case Item::FullScreen:
                    if ((take || side != 0) && graphics) {
                        graphics->toggle_fullscreen();
                    }
                    break;
                case Item::Leave:
                    if (take && menu.can_leave) {
                        menu.show(Page::Leave, static_cast<int>(PauseMenu::Answer::Stay));
                    }
                    break;
                case Item::Count:
                    break;
            }
            break;
        case Page::Controls:
            if (!take) {
                break;
            }
            if (menu.chosen < Input::kActionCount) {
                menu.capturing = true;
                menu.note.clear();
            } else if (menu.chosen == Input::kActionCount + PauseMenu::kResetRow) {
                input.reset_keys();
                input.held.clear();
                save_settings();
                menu.note = "Every key as at first";
            } else {
                menu.show(Page::Main, static_cast<int>(Item::Controls));
            }
            break;
        case Page::Leave:
            if (take && menu.chosen == static_cast<int>(PauseMenu::Answer::Leave)) {
                leaving = true;
            } else if (take) {
                set_paused(false);
            }
            break;
    }
}

MenuView Game::menu_view() const {
    return menu.view(input, settings, graphics && graphics->config.fullscreen);
}

MenuView PauseMenu::view(const Input& input, const Settings& settings, bool full) const {
    const PauseMenu& menu = *this;
    MenuView view;
    view.chosen = menu.chosen;
    const std::string take = first_key(input, Input::kActionAct, "the action button");
    switch (menu.page) {
        case Page::Main: {
            view.title = "PAUSED";
            view.value_column = 14;
            view.columns = 40;
            const int level = settings.sound_level;
            const std::string bar =
                "[" + std::string(static_cast<std::size_t>(level), '=') +
                std::string(static_cast<std::size_t>(Settings::kMaxSoundLevel - level), ' ') + "] ";
            view.rows = {
                {"Play on", "", ""},
                {"Sound",
                 settings.muted ? "off (" + first_key(input, Input::kActionSound, "Sound") + ")"
                                : bar + std::to_string(level),
                 ""},
                {"Controls...", "", ""},
                {"Full screen", full ? "on" : "off", ""},
            };
            if (menu.can_leave) {
                view.rows.push_back({"Back to the title", "", ""});
            }
            view.note = menu.note.empty() ? "Escape plays on, " + take + " takes" : menu.note;
            break;
        }
        case Page::Controls:
            view.title = "CONTROLS";
            view.value_column = 13;
            view.columns = static_cast<int>(kControlsColumns);
            for (int action = 0; action < Input::kActionCount; ++action) {
                const Input::Action& what = Input::kActions[action];
                const bool asking = menu.capturing && action == menu.chosen;
                view.rows.push_back({what.label,
                                     asking ? "press a key..." : input.key_labels(action),
                                     pad_names(input, what)});
            }
            view.rows.push_back({"Reset to defaults", "", ""});
            view.rows.push_back({"Back", "", ""});
            if (menu.capturing) {
                view.note = "Press the new key; Escape keeps the old one";
            } else {
                view.note =
                    menu.note.empty() ? take + " changes a key, Escape plays on" : menu.note;
            }
            break;
        case Page::Leave:
            view.title = "Leave this run?";
            view.columns = 40;
            view.rows = {{"No, play on", "", ""}, {"Yes, back to the title", "", ""}};
            view.note = "Nothing of this run is kept";
            break;
    }
    return view;
}
