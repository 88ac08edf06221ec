#include "game/status_line.h"

#include "engine/graphics.h"
#include "engine/text.h"

std::string clock_text(int clock) {
    const int hours = clock / 60000;
    // Both the hour and the suffix switch at 13:00, not at noon.
    const bool afternoon = clock >= 780000;
    const int shown_hour = afternoon ? hours - 12 : hours;
    const int minutes = clock / 1000 - 60 * hours;
    std::string text = std::to_string(shown_hour) + ":";
    if (minutes < 10) {
        text += "0";
    }
    text += std::to_string(minutes);
    text += afternoon ? " pm" : " am";
    return text;
}

void draw_status_line(Graphics& graphics, const Text& text, int workers, int clock) {
    text.draw(graphics, "Workers: " + std::to_string(workers), 0, 0, Text::Alignment::Left);
    text.draw(graphics, clock_text(clock), graphics.width(), 0, Text::Alignment::Right);
}
