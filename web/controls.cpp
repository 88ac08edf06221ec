/*
 * Lists the control table for the page as JSON and turns the codes the page sends back into queued
 * input, both from kPageControls.
 */
#include "web/controls.h"

namespace page_controls {

std::string controls_json() {
    std::string json = "{";
    for (const PageControl& control : kPageControls) {
        if (json.size() > 1) {
            json += ",";
        }
        // Names go in unescaped, so none in the table may hold a quote or backslash.
        json += "\"" + std::string(control.name) + "\":" + std::to_string(control.code);
    }
    json += "}";
    return json;
}

bool press_control(int code, bool down) {
    // Only a code of the table is taken, before any arithmetic on it.
    for (const PageControl& control : kPageControls) {
        if (control.code != code) {
            continue;
        }
        // A command's release queues nothing but still returns true, since its code is known.
        if (code >= kCommandCode) {
            if (down) {
                Input::push_command(static_cast<Input::Command>(code - kCommandCode));
            }
        } else {
            Input::push_button(static_cast<Input::Button>(code), down);
        }
        return true;
    }
    return false;
}

}  // namespace page_controls
