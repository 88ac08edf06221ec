/*
 * Formats the game clock as 12-hour text and puts it on one line with the worker count.
 */
#include "game/status_line.h"

#include "engine/graphics.h"
#include "engine/text.h"
#include "game/config.h"

std::string clock_text(int clock) {
    const int hours = clock / kClockHour;
    // Both the hour and the suffix switch at 13:00, not at noon.
    const bool afternoon = clock >= kClockAfternoon;
    const int shown_hour = afternoon ? hours - 12 : hours;
    // Whole minutes of the day less those in the full hours, which leaves 0 to 59 as long as
    // kClockHour is 60 times kClockMinute.
    const int minutes = clock / kClockMinute - 60 * hours;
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
