#pragma once

#include <string>

#include "engine/input.h"

// What each of the page's touch controls presses: the one table of it. The page learns it from
// the game at start (controls_json) and sends these codes through tarvick_button: the game's
// buttons, and its commands from kCommandCode on, never keys, so that no change of keys breaks
// the controls. The picture itself is the select button.
namespace page_controls {

constexpr int kCommandCode = 256;

struct PageControl {
    const char* name;
    int code;
};

constexpr PageControl kPageControls[] = {
    {"up", static_cast<int>(Input::Button::Up)},
    {"down", static_cast<int>(Input::Button::Down)},
    {"left", static_cast<int>(Input::Button::Left)},
    {"right", static_cast<int>(Input::Button::Right)},
    {"action", static_cast<int>(Input::Button::A)},
    {"select", static_cast<int>(Input::Button::Select)},
    {"pause", kCommandCode + static_cast<int>(Input::Command::Pause)},
    {"mute", kCommandCode + static_cast<int>(Input::Command::Mute)},
};

// The table as a JSON object: {"up": 1, ...}.
std::string controls_json();

// Presses (down) or releases the control of that code through the event queue, as a key of the
// keyboard would (a command is given on the press only). The code comes from the page, which
// may send anything: a code that is none of kPageControls' does nothing and gives false.
bool press_control(int code, bool down);

}  // namespace page_controls
