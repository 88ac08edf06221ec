#pragma once

#include <array>
#include <cstdint>
#include <string>

class Audio;
class Graphics;
class Input;
struct MenuView;

// One self-contained mode of the program; the frame loop runs exactly one at a time.
class Screen {
public:
    virtual ~Screen() = 0;
    virtual void loader(Graphics& graphics) const;
    // Advances by elapsed milliseconds; false when the screen has finished.
    virtual bool update(const Input& input, Audio& audio, unsigned int elapsed) = 0;
    // Draws the whole screen over a frame already cleared to black.
    virtual void draw(Graphics& graphics) const = 0;
    // The successor, newly created; the caller takes ownership. Null ends the loop.
    virtual Screen* next_screen() const;
    // The music track of this screen; empty for none.
    virtual std::string get_music_track() const;
    // Whether the frame loop may pause this screen and open the pause menu: on the player's
    // pause key, or when the player leaves the window. The base screen is never paused.
    virtual bool pausable() const;
    // Draws the screen as it stands while paused, with the pause menu; the base version draws
    // the screen unchanged.
    virtual void draw_paused(Graphics& graphics, const MenuView& menu) const;
    // Whether the pause menu offers to leave the run (leave_run). The base screen offers no way
    // out: its menu has no row to leave the run.
    virtual bool can_leave_run() const;
    // The successor when the player leaves the run from the pause menu, newly created; the
    // caller takes ownership. Asked only where can_leave_run; the base version returns null.
    virtual Screen* leave_run() const;

    void count_frame(unsigned int elapsed);
    // Frames per second over the last 30 frames; unfilled slots count as 0 ms.
    float fps() const;

    std::array<std::uint32_t, 30> frame_times{};
    std::uint32_t frame_index = 0;
};
