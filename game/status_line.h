#pragma once

#include <string>

class Graphics;
class Text;

// The clock of the working day as the play screens show it: 9:00 am, 12:59 am, 1:00 pm.
std::string clock_text(int clock);

// The one-line status of the play screens: the worker count at the top left and the clock at
// the top right.
void draw_status_line(Graphics& graphics, const Text& text, int workers, int clock);
