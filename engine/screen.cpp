/*
 * Gives screens their defaults, with no successor, music, pausing or way out, and averages the
 * frame rate over a ring of recent frame times.
 */
#include "engine/screen.h"

Screen::~Screen() = default;

void Screen::loader(Graphics&) const {}

Screen* Screen::next_screen() const {
    return nullptr;
}

std::string Screen::get_music_track() const {
    return std::string();
}

bool Screen::pausable() const {
    return false;
}

void Screen::draw_paused(Graphics& graphics, const MenuView&) const {
    draw(graphics);
}

bool Screen::can_leave_run() const {
    return false;
}

Screen* Screen::leave_run() const {
    return nullptr;
}

void Screen::count_frame(unsigned int elapsed) {
    frame_times[frame_index] = elapsed;
    frame_index = (frame_index + 1) % frame_times.size();
}

float Screen::fps() const {
    std::uint32_t sum = 0;
    for (std::uint32_t t : frame_times) {
        sum += t;
    }
    // 30 frames times 1000 ms: frames of 20 ms add up to 600, which gives 50.
    return 30000.0f / static_cast<float>(sum);
}
