#include "game/win_screen.h"

#include "engine/audio.h"
#include "engine/graphics.h"
#include "engine/input.h"
#include "game/title_screen.h"

// Text 2 has two spaces after "result."; the two lines of 39 spaces in text 5 type out as a
// pause before its last line.
const std::vector<std::string> WinScreen::kStoryText = {
    "After a long legal battle, the workers\n"
    "were able to negotiate with RERE on\n"
    "improved working conditions.",
    "However, VIZUZ IRUDA was very unhappy\n"
    "with this result.  He felt as if he\n"
    "were being robbed despite his piles\n"
    "of money.",
    "Bitter about his workers unionizing and\n"
    "cutting into his inflated wealth and ego,\n"
    "He decided to cut ties with the company\n"
    "and the entire planet.",
    "ZOROR and some friends got on his oddly\n"
    "shaped rocket and set off in search of\n"
    "new people to exploit.",
    "No one on earth ever saw him again.\n"
    "                                       \n"
    "                                       \n"
    "And no one cared...",
};

WinScreen::WinScreen(GameState state)
    : state(state), rocket("rocket.png", 0, 0, 192, 112), flame("fire.png", 1, 96, 64) {}

bool WinScreen::update(const Input& input, Audio& audio, unsigned int elapsed) {
    if (dialog.showing()) {
        dialog.update(input, elapsed);
    } else {
        if (story_index >= kStoryText.size()) {
            return false;
        }
        dialog.set_message(kStoryText[story_index]);
        ++story_index;
        if (story_index == 4) {
            audio.play_sample("rocket.wav");  // the rocket leaves with the fourth text
        }
    }
    time += static_cast<int>(elapsed);
    return true;
}

void WinScreen::draw(Graphics& graphics) const {
    // The rocket covers the flame where they overlap.
    flame.draw(graphics, (time / 120) % 3, 66, 205);
    rocket.draw(graphics, 128, 128);
    if (dialog.showing()) {
        dialog.draw(graphics, false);
    }
}

Screen* WinScreen::next_screen() const {
    return new TitleScreen();
}
