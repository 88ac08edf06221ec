/*
 * Keeps the player's place in the pause menu and turns it, with the input's bindings and the
 * settings, into a MenuView of plain texts to draw. open and show set the page and the chosen row,
 * move shifts that row within the count that rows gives, and view only reads. rows and view work
 * out the list of rows separately, so a row added to one must be added to the other, or the chosen
 * row no longer fits what is drawn.
 */
#include "engine/pause_menu.h"

#include "engine/input.h"
#include "engine/key_names.h"
#include "engine/settings.h"

namespace {

// The controller's buttons that give a button, by SDL's controller button number.
const char* const kPadNames[] = {
    "Pad A",     "Pad B",    "Pad X",      "Pad Y",       "Pad Back",
    "Pad Guide", "Start",    "Left stick", "Right stick", "Pad L",
    "Pad R",     "D-pad up", "D-pad down", "D-pad left",  "D-pad right",
};

// Pause is named "Start" without a look at the bindings; another action gets the names of the pad
// buttons bound to its button, in SDL's order.
std::string pad_names(const Input& input, const Input::Action& action) {
    if (action.command == Input::Command::Pause) {
        return "Start";
    }
    std::string names;
    for (int pad = 0; pad < static_cast<int>(sizeof kPadNames / sizeof kPadNames[0]); ++pad) {
        const auto found = input.pad_binds.find(pad);
        // An action that presses no button gets no pad names, even where a pad button is bound to
        // None.
        if (action.button != Input::Button::None && found != input.pad_binds.end() &&
            found->second == action.button) {
            names += (names.empty() ? "" : ", ") + std::string(kPadNames[pad]);
        }
    }
    return names;
}

std::string first_key(const Input& input, int action, const std::string& otherwise) {
    const std::vector<int> keys = input.keys_of(action);
    return keys.empty() ? otherwise : key_names::label(keys.front());
}

}  // namespace

std::string PauseMenu::fill(const std::string& pattern, const std::string& first,
                            const std::string& second) {
    std::string text;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // Inserted text is not scanned again, so a %1 inside first stays as it is. A % without 1
        // or 2 after it is copied: "%1 50%" with first "E" gives "E 50%".
        if (pattern[i] == '%' && i + 1 < pattern.size() &&
            (pattern[i + 1] == '1' || pattern[i + 1] == '2')) {
            text += pattern[i + 1] == '1' ? first : second;
            ++i;
        } else {
            text += pattern[i];
        }
    }
    return text;
}

void PauseMenu::open(bool leave) {
    can_leave = leave;
    show(Page::Main, 0);
}

// Also ends a key capture and wipes the note, so a note for the new page must be set after this
// call.
void PauseMenu::show(Page next, int row) {
    page = next;
    chosen = row;
    capturing = false;
    note.clear();
}

void PauseMenu::move(int steps, int rows) {
    if (rows > 0) {
        // The remainder of a negative number is negative in C++, hence the second step: from row 0
        // of 5, one step back gives -1, then 4.
        chosen = ((chosen + steps) % rows + rows) % rows;
    }
}

int PauseMenu::rows(const Input& input) const {
    switch (page) {
        case Page::Main:
            // Leaving the run is the last row.
            return static_cast<int>(Item::Count) - (can_leave ? 0 : 1);
        case Page::Controls:
            // The two extra rows are reset and back, at kResetRow and kBackRow past the last
            // action.
            return input.action_count() + 2;
        case Page::Leave:
            return static_cast<int>(Answer::Count);
    }
    return 0;
}

MenuView PauseMenu::view(const Input& input, const Settings& settings, bool full) const {
    MenuView view;
    view.chosen = chosen;
    const std::string take =
        first_key(input, input.action_with(Input::Button::A), words.no_take_key);
    switch (page) {
        case Page::Main: {
            view.title = words.title;
            view.value_column = 14;
            view.columns = 40;
            const int level = settings.sound_level;
            // The '=' signs and spaces add up to kMaxSoundLevel, so the bar keeps its width. The
            // level must lie from 0 to that maximum: a negative count would become a huge
            // std::size_t.
            const std::string bar =
                "[" + std::string(static_cast<std::size_t>(level), '=') +
                std::string(static_cast<std::size_t>(Settings::kMaxSoundLevel - level), ' ') + "] ";
            const int sound = input.action_with(Input::Command::Mute);
            const std::string sound_key =
                first_key(input, sound, words.rows[static_cast<std::size_t>(Item::Sound)]);
            for (int item = 0; item < static_cast<int>(Item::Count); ++item) {
                std::string value;
                switch (static_cast<Item>(item)) {
                    case Item::Sound:
                        value = settings.muted ? fill(words.muted, sound_key)
                                               : bar + std::to_string(level);
                        break;
                    case Item::FullScreen:
                        value = full ? words.on : words.off;
                        break;
                    default:
                        break;
                }
                // Leave is the last item, so dropping it shifts no other row and a row's number
                // still equals its Item value.
                if (static_cast<Item>(item) != Item::Leave || can_leave) {
                    view.rows.push_back({words.rows[static_cast<std::size_t>(item)], value, ""});
                }
            }
            view.note = note.empty() ? fill(words.main_note, take) : note;
            break;
        }
        case Page::Controls:
            view.title = words.controls_title;
            view.value_column = 13;
            view.columns = static_cast<int>(kControlsColumns);
            for (int action = 0; action < input.action_count(); ++action) {
                const Input::Action& what = input.actions()[action];
                const bool asking = capturing && action == chosen;
                view.rows.push_back({what.label, asking ? words.asking : input.key_labels(action),
                                     pad_names(input, what)});
            }
            view.rows.push_back({words.reset, "", ""});
            view.rows.push_back({words.back, "", ""});
            // During a capture the prompt takes the place of any note from an earlier change.
            if (capturing) {
                view.note = words.capturing_note;
            } else {
                view.note = note.empty() ? fill(words.controls_note, take) : note;
            }
            break;
        case Page::Leave:
            view.title = words.leave_title;
            view.columns = 40;
            for (const std::string& answer : words.answers) {
                view.rows.push_back({answer, "", ""});
            }
            view.note = words.leave_note;
            break;
    }
    return view;
}
