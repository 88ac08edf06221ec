#include "game/dialog.h"

#include <algorithm>

#include "engine/graphics.h"
#include "engine/input.h"

Dialog::Dialog() : text("text.png", 8, 16), box("box.png", 8, 8) {}

void Dialog::set_message(const std::string& new_message) {
    message = new_message;
    shown = 0;
}

void Dialog::update(const Input& input, unsigned int elapsed) {
    if (shown < message.size()) {
        timer += static_cast<int>(elapsed);
        if (timer > 50) {
            ++shown;
        }
    }
    if (input.is_pressed(Input::Button::A)) {
        if (shown >= message.size()) {
            message.clear();
        } else {
            shown = message.size();
        }
    }
}

void Dialog::draw(Graphics& graphics, bool framed) const {
    if (framed) {
        box.draw(graphics, 64, 32, graphics.width() - 128, 96);
    }
    text.draw(graphics, message.substr(0, std::min(shown, message.size())), 80, 48,
              Text::Alignment::Left);
}
