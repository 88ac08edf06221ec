/*
 * Reveals a message character by character and closes it on the action button. takes_frame puts
 * this ahead of a screen's play, feeding in the opening texts one at a time until none is left.
 */
#include "game/dialog.h"

#include <algorithm>

#include "engine/graphics.h"
#include "engine/input.h"
#include "game/config.h"

Dialog::Dialog() : text(game_font()), box("box.png", 8, 8), picture("dialog") {}

void Dialog::set_message(const std::string& new_message) {
    message = new_message;
    shown = 0;
}

void Dialog::update(const Input& input, unsigned int elapsed) {
    if (shown < message.size()) {
        timer += static_cast<int>(elapsed);
        if (timer > 50) {
            // One character an update, however long the frame was. At 16 ms a frame the very first
            // appears on the fourth update, at 64 ms.
            ++shown;
        }
    }
    if (input.is_pressed(Input::Button::A)) {
        // The first press completes the text, the next closes it.
        if (shown >= message.size()) {
            message.clear();
        } else {
            shown = message.size();
        }
    }
}

bool Dialog::takes_frame(const Input& input, unsigned int elapsed,
                         const std::vector<std::string>& opening, std::size_t& next_opening) {
    if (showing()) {
        update(input, elapsed);
        return true;
    }
    if (next_opening < opening.size()) {
        set_message(opening[next_opening]);
        ++next_opening;
        return true;
    }
    return false;
}

void Dialog::draw(Graphics& graphics, bool framed) const {
    if (framed) {
        box.draw(graphics, 64, 32, graphics.width() - 128, 96);
    }
    picture.draw(graphics, text, message.substr(0, std::min(shown, message.size())), 80, 48);
}
