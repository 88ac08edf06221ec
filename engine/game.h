#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio.h"
#include "engine/graphics.h"
#include "engine/input.h"
#include "engine/screen.h"

// The engine's top object: settings, input, graphics, audio and the current screen.
class Game {
public:
    // The graphics settings followed by the audio settings.
    struct Config : Graphics::Config, Audio::Config {};

    explicit Game(const Config& config);
    Game(const std::string& title, int width, int height);
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    void init();
    void bind_key(SDL_Scancode key, Input::Button button);
    void bind_pad(SDL_GameControllerButton pad_button, Input::Button button);
    void bind_axis(int axis, Input::Button negative, Input::Button positive);

    // Takes ownership of first and runs frames until the loop ends.
    void loop(Screen* first);
    // Opens the window and the mixer and installs the first screen.
    void start(Screen* first);
    // One frame; false ends the loop.
    bool step();
    void set_screen(Screen* next);

    Config config;
    Input input;
    std::unique_ptr<Screen> screen;
    std::unique_ptr<Graphics> graphics;
    std::unique_ptr<Audio> audio;
    std::uint32_t last_ticks = 0;
    std::string last_track;
    // The millisecond tick counter; tests replace it to control frame times.
    std::uint32_t (*ticks)() = &SDL_GetTicks;
};
