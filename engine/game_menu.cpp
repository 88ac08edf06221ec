// The pause menu of the frame loop: what the frame's buttons do to it.
#include <string>

#include "engine/game.h"
#include "engine/key_names.h"

namespace {

using Item = PauseMenu::Item;
using Page = PauseMenu::Page;

// What the player reads after key became the action's first key: where it came from, what it
// no longer does, and the action's keys it let go (bind_action keeps two). `loser` is the action
// that had it, `other` the button it gave when no action had it, `before` the action's keys
// until now.
std::string binding_note(const Input& input, const PauseMenu::Words& words, int action, int key,
                         int loser, Input::Button other, const std::vector<int>& before) {
    const Input::Action& what = input.actions()[action];
    const std::string name = key_names::label(key);
    std::string note;
    if (loser >= 0) {
        note = PauseMenu::fill(words.moved, name, input.actions()[loser].label);
    } else {
        note = PauseMenu::fill(words.now, name, what.label);
        // A start key: any button starts a run on the title, a command does not, and Start
        // also pauses.
        if (other == Input::Button::Start && what.command != Input::Command::Pause) {
            note += words.no_longer_pauses;
        } else if (other != Input::Button::None && what.button == Input::Button::None) {
            note += words.no_longer_starts;
        }
    }
    std::vector<std::string> freed;
    for (int old : before) {
        if (old != key && input.action_of(old) != action) {
            freed.push_back(key_names::label(old));
        }
    }
    std::string keys;
    for (std::size_t i = 0; i < freed.size(); ++i) {
        keys += (i == 0 ? "" : i + 1 == freed.size() ? words.and_word : ", ") + freed[i];
    }
    const std::string lost = PauseMenu::fill(words.freed, keys);
    // The list shows the keys the action keeps; the ones let go are named where the line has
    // room.
    if (!freed.empty() && note.size() + lost.size() <= PauseMenu::kControlsColumns) {
        note += lost;
    }
    return note;
}

}  // namespace

void Game::run_menu() {
    if (menu.capturing) {
        capture_key();
        return;
    }
    if (input.has_command(Input::Command::Pause) || input.is_pressed(Input::Button::Start)) {
        set_paused(false);
        return;
    }
    const int rows = menu.rows(input);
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
            run_main_page(take, side);
            break;
        case Page::Controls:
            run_controls_page(take);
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

// The first key pressed is the action's; Escape, or a controller's Start, cancels.
void Game::capture_key() {
    if (!input.keys_down.empty()) {
        menu.capturing = false;
        take_key(menu.chosen, input.keys_down.front());
    } else if (input.is_pressed(Input::Button::Start) || input.has_command(Input::Command::Pause)) {
        menu.capturing = false;
        menu.note = menu.words.unchanged;
    }
}

void Game::take_key(int action, int key) {
    const PauseMenu::Words& words = menu.words;
    if (key == Input::kMenuKey) {
        menu.note = words.unchanged;
        return;
    }
    if (key_names::id(key).empty()) {
        menu.note = PauseMenu::fill(words.cannot_keep, key_names::label(key));
        return;
    }
    const int owner = input.action_of(key);
    const Input::Button other_button =
        owner < 0 ? input.keybind(static_cast<SDL_Scancode>(key)) : Input::Button::None;
    const std::vector<int> before = input.keys_of(action);
    const int answer = input.bind_action(action, key);
    if (answer == Input::kRefused) {
        menu.note = words.unchanged;
        return;
    }
    // An action needed to play or to work the menu does not lose its last key.
    if (answer != Input::kDone) {
        menu.note =
            PauseMenu::fill(words.needs, input.actions()[answer].label, key_names::label(key));
        return;
    }
    // The key goes down while it changes hands: nothing holds on to it.
    input.held.clear();
    menu.note =
        binding_note(input, words, action, key, owner == action ? -1 : owner, other_button, before);
    save_settings();
}

void Game::run_main_page(bool take, int side) {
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
}

void Game::run_controls_page(bool take) {
    if (!take) {
        return;
    }
    if (menu.chosen < input.action_count()) {
        menu.capturing = true;
        menu.note.clear();
    } else if (menu.chosen == input.action_count() + PauseMenu::kResetRow) {
        input.reset_keys();
        input.held.clear();
        save_settings();
        menu.note = menu.words.reset_done;
    } else {
        menu.show(Page::Main, static_cast<int>(Item::Controls));
    }
}

MenuView Game::menu_view() const {
    return menu.view(input, settings, graphics && graphics->config.fullscreen);
}
