/*
 * Turns an SDL scancode into the text kept in settings or the text shown to the player, and a kept
 * text back into its scancode. From a scancode, both texts are looked up in the same order: the
 * listed table, then F1 to F12, then the letter and digit ranges. The way back has no table of its
 * own: it tries id on one scancode after another until the text matches, so the two cannot
 * disagree. The tables are constant and no state is kept between calls.
 */
#include "engine/key_names.h"

#include <SDL.h>

namespace key_names {

namespace {

struct Name {
    int scancode;
    // Settings separate several ids with commas, so an id must hold no comma, and two keys must
    // not share one, or from_id finds only the lower scancode. After a rename, from_id gives -1
    // for the id in settings already written.
    const char* id;
    const char* label;
};

// Letters and digits are made from their ranges below; everything else is listed.
const Name kNames[] = {
    {SDL_SCANCODE_RETURN, "return", "Return"},
    {SDL_SCANCODE_ESCAPE, "escape", "Escape"},
    {SDL_SCANCODE_BACKSPACE, "backspace", "Backspace"},
    {SDL_SCANCODE_TAB, "tab", "Tab"},
    {SDL_SCANCODE_SPACE, "space", "Space"},
    {SDL_SCANCODE_MINUS, "minus", "-"},
    {SDL_SCANCODE_EQUALS, "equals", "="},
    {SDL_SCANCODE_LEFTBRACKET, "left_bracket", "["},
    {SDL_SCANCODE_RIGHTBRACKET, "right_bracket", "]"},
    {SDL_SCANCODE_BACKSLASH, "backslash", "\\"},
    {SDL_SCANCODE_SEMICOLON, "semicolon", ";"},
    {SDL_SCANCODE_APOSTROPHE, "apostrophe", "'"},
    {SDL_SCANCODE_GRAVE, "grave", "`"},
    {SDL_SCANCODE_COMMA, "comma", ","},
    {SDL_SCANCODE_PERIOD, "period", "."},
    {SDL_SCANCODE_SLASH, "slash", "/"},
    {SDL_SCANCODE_NONUSBACKSLASH, "non_us_backslash", "Key <>"},
    {SDL_SCANCODE_CAPSLOCK, "caps_lock", "Caps Lock"},
    {SDL_SCANCODE_INSERT, "insert", "Insert"},
    {SDL_SCANCODE_HOME, "home", "Home"},
    {SDL_SCANCODE_PAGEUP, "page_up", "Page Up"},
    {SDL_SCANCODE_DELETE, "delete", "Delete"},
    {SDL_SCANCODE_END, "end", "End"},
    {SDL_SCANCODE_PAGEDOWN, "page_down", "Page Down"},
    {SDL_SCANCODE_RIGHT, "right", "Right arrow"},
    {SDL_SCANCODE_LEFT, "left", "Left arrow"},
    {SDL_SCANCODE_DOWN, "down", "Down arrow"},
    {SDL_SCANCODE_UP, "up", "Up arrow"},
    {SDL_SCANCODE_KP_DIVIDE, "keypad_divide", "Keypad /"},
    {SDL_SCANCODE_KP_MULTIPLY, "keypad_multiply", "Keypad *"},
    {SDL_SCANCODE_KP_MINUS, "keypad_minus", "Keypad -"},
    {SDL_SCANCODE_KP_PLUS, "keypad_plus", "Keypad +"},
    {SDL_SCANCODE_KP_ENTER, "keypad_enter", "Keypad Enter"},
    {SDL_SCANCODE_KP_PERIOD, "keypad_period", "Keypad ."},
    {SDL_SCANCODE_LCTRL, "left_ctrl", "Left Ctrl"},
    {SDL_SCANCODE_LSHIFT, "left_shift", "Left Shift"},
    {SDL_SCANCODE_LALT, "left_alt", "Left Alt"},
    {SDL_SCANCODE_RCTRL, "right_ctrl", "Right Ctrl"},
    {SDL_SCANCODE_RSHIFT, "right_shift", "Right Shift"},
    {SDL_SCANCODE_RALT, "right_alt", "Right Alt"},
};

// The rows of keys that are numbered or lettered in order.
struct Range {
    int first;
    int count;
    const char* id_prefix;
    const char* label_prefix;
    char first_char;
};

// 0 has its own entry because SDL numbers it after 9, not before 1.
const Range kRanges[] = {
    {SDL_SCANCODE_A, 26, "", "", 'a'},
    {SDL_SCANCODE_1, 9, "", "", '1'},
    {SDL_SCANCODE_0, 1, "", "", '0'},
    {SDL_SCANCODE_KP_1, 9, "keypad_", "Keypad ", '1'},
    {SDL_SCANCODE_KP_0, 1, "keypad_", "Keypad ", '0'},
};

// Indexed by the distance from SDL_SCANCODE_F1, so the order must follow the scancodes.
const char* const kFunctionIds[] = {"f1", "f2", "f3", "f4",  "f5",  "f6",
                                    "f7", "f8", "f9", "f10", "f11", "f12"};

// The kept name of a ranged key, or with `label` its label (letters in capitals); empty when the
// key is in no range.
std::string ranged(int scancode, bool label) {
    for (const Range& range : kRanges) {
        if (scancode >= range.first && scancode < range.first + range.count) {
            // The distance into the range picks the character: SDL_SCANCODE_C lies 2 past
            // SDL_SCANCODE_A, so 'a' + 2 gives "c" as the kept name and "C" as the label.
            char c = static_cast<char>(range.first_char + (scancode - range.first));
            if (label && c >= 'a' && c <= 'z') {
                c = static_cast<char>(c - 'a' + 'A');
            }
            return std::string(label ? range.label_prefix : range.id_prefix) + c;
        }
    }
    return "";
}

}  // namespace

std::string id(int scancode) {
    for (const Name& name : kNames) {
        if (name.scancode == scancode) {
            return name.id;
        }
    }
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) {
        return kFunctionIds[scancode - SDL_SCANCODE_F1];
    }
    return ranged(scancode, false);
}

int from_id(const std::string& wanted) {
    // id gives an empty text for a key without a name, so an empty text would otherwise match the
    // first such scancode.
    if (wanted.empty()) {
        return -1;
    }
    for (int scancode = SDL_SCANCODE_UNKNOWN + 1; scancode < SDL_NUM_SCANCODES; ++scancode) {
        if (id(scancode) == wanted) {
            return scancode;
        }
    }
    return -1;
}

std::string label(int scancode) {
    for (const Name& name : kNames) {
        if (name.scancode == scancode) {
            return name.label;
        }
    }
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) {
        return "F" + std::to_string(scancode - SDL_SCANCODE_F1 + 1);
    }
    const std::string ranged_label = ranged(scancode, true);
    // A key that none of the three steps knows still gets a readable text: F13, apart from the F1
    // to F12 run, becomes "Key 104".
    return ranged_label.empty() ? "Key " + std::to_string(scancode) : ranged_label;
}

}  // namespace key_names
