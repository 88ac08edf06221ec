#pragma once

#include <string>

// Names of keyboard keys (SDL scancodes, so physical positions) that this program keeps in its
// settings and shows to players. The kept names are its own and never change: SDL's own key
// names are not promised to be the same on every platform.
namespace key_names {

// The kept name of a key ("space", "a", "keypad_2"); empty for a key without one.
std::string id(int scancode);
// The key of a kept name, or -1 when the name is not one.
int from_id(const std::string& id);
// What the player reads for a key ("Space", "A", "Keypad 2"); "Key N" for a key without a
// name of its own.
std::string label(int scancode);

}  // namespace key_names
