#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "engine/game.h"
#include "engine/input.h"
#include "game/direction.h"

class Screen;

namespace autoplay {

// The arrow key that the default key bindings bind to the button that walks in `direction`.
SDL_Scancode arrow_key(Direction direction);
// The arrow key bound to a direction button (Up, Right, Down or Left); SDL_SCANCODE_UNKNOWN for
// any other button.
SDL_Scancode arrow_key(Input::Button button);

// Drives the real frame loop for the tests, tools and benchmarks: a real Game with the game's
// configuration, a millisecond clock of its own that each frame advances by the frame's length,
// and a keyboard that pushes SDL key events for Input::process.
class FrameDriver {
public:
    FrameDriver();
    ~FrameDriver() = default;
    FrameDriver(const FrameDriver&) = delete;
    FrameDriver& operator=(const FrameDriver&) = delete;

    // Opens window and mixer and installs `first`, with the clock's time as the last frame's.
    void start(Screen* first);
    // How a frame is drawn.
    enum class Drawing {
        Step,      // as Game::step: rendered unless the screen changed
        None,      // advanced only
        Snapshot,  // advanced, then whatever screen is current is rendered, a new one too
    };
    // One frame that ends `elapsed` ms after the last: the clock moves on, the game advances
    // and is drawn as asked. False when the game loop ended.
    bool frame(std::uint32_t elapsed, Drawing drawing);
    // Puts the clock and the game's last frame time at `ticks` without a frame between, so
    // that the next frame still lasts its usual time.
    void shift_clock(std::uint32_t ticks);

    // Lets go of the keys tapped in the previous frame: a tap spans two frames.
    void release_taps();
    // Holds this direction key down and lets go of the other direction keys
    // (SDL_SCANCODE_UNKNOWN: none).
    void hold_only(SDL_Scancode scancode);
    // Presses a key for one frame; false (and nothing pushed) while it is held, or when it was
    // pressed in the frame before, so that two taps are two presses.
    bool tap(SDL_Scancode scancode);
    void key(SDL_Scancode scancode, bool down);

    Game game;
    std::uint32_t now = 0;  // ms
    std::uint64_t frames = 0;
    // Keys held down, and keys tapped in this frame (in the order of their scancodes).
    std::vector<bool> held;
    std::vector<SDL_Scancode> release_next;
    // Frame of the last key-down of each key.
    std::vector<std::uint64_t> last_down;
};

}  // namespace autoplay
