#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/game.h"
#include "engine/graphics.h"

#ifdef _WIN32
#include <direct.h>

#include <cstdlib>

// The POSIX functions the tests use that Windows' C library lacks or names otherwise.
inline int setenv(const char* name, const char* value, int) {
    return _putenv_s(name, value);
}
inline int unsetenv(const char* name) {
    return _putenv_s(name, "");
}
inline int mkdir(const char* path, int) {
    return _mkdir(path);
}
char* mkdtemp(char* name);
#endif

namespace testing_support {

// Initialises SDL's video, audio, events and controllers for one test, and quits it after.
class SdlSession {
public:
    explicit SdlSession(Uint32 flags = SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_EVENTS |
                                       SDL_INIT_GAMECONTROLLER | SDL_INIT_TIMER);
    ~SdlSession();
};

// The settings of a window of the given logical size without vsync, titled "test".
Graphics::Config windowed_config(int width, int height);
// A Game's settings with those graphics settings, the default audio settings and the game's
// controls and menu words.
Game::Config windowed_game_config(int width, int height);
// A windowed Graphics of the given logical size without vsync, for reading pixels back.
std::unique_ptr<Graphics> make_graphics(int width = 64, int height = 64);

// The logical picture as 0xRRGGBBAA values, row-major. Read before presenting.
std::vector<std::uint32_t> read_pixels(Graphics& graphics);
std::uint32_t pixel(const std::vector<std::uint32_t>& pixels, int width, int x, int y);

// A fresh folder with an empty content/ in it, made the working folder for the test's life.
class TempContent {
public:
    TempContent();
    ~TempContent();
    std::string path(const std::string& file) const;  // path of content/file
    const std::string& root() const { return dir; }

private:
    std::string dir;
    std::string previous;
};

// Writes content/name as a PNG whose pixel (x, y) is colour(x, y) in 0xRRGGBBAA.
void write_png(const std::string& path, int width, int height,
               const std::function<std::uint32_t(int, int)>& colour);
// Writes a short 16-bit mono WAV tone.
void write_wav(const std::string& path, int frames = 2205);
void write_bytes(const std::string& path, const std::string& bytes);

// Collects what is written to standard error between construction and text().
class CaptureStderr {
public:
    CaptureStderr();
    ~CaptureStderr();
    std::string text();

private:
    int saved = -1;
    std::string file;
    bool done = false;
};

// Sets an environment variable (null: unsets it) for the life of the object, then puts back
// what was there.
class EnvOverride {
public:
    EnvOverride(const char* name, const char* value);
    ~EnvOverride();
    EnvOverride(const EnvOverride&) = delete;
    EnvOverride& operator=(const EnvOverride&) = delete;

private:
    std::string name;
    std::optional<std::string> previous;
};

// A virtual pad in the standard controller layout: its button and axis numbers are SDL's
// controller button and axis numbers. Plugged in on construction, unplugged on destruction.
class VirtualPad {
public:
    explicit VirtualPad(const char* name = "Test Pad");
    ~VirtualPad();
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    // Whether some game controller handle holds the pad open.
    bool opened() const;
    void set_button(SDL_GameControllerButton button, bool down);
    void set_axis(SDL_GameControllerAxis axis, Sint16 value);
    void unplug();

    int device = -1;
    SDL_JoystickID instance = -1;

private:
    // The game's controller handle keeps the joystick open; the test only borrows it.
    SDL_Joystick* joystick() const;

    bool plugged = true;
};

void push_key(SDL_Scancode key, bool down, int repeat = 0);

// One way of pausing and playing on: its key or the controller's Start, pressed (down) or let
// go, through the event queue.
struct PauseWay {
    const char* name;
    std::function<void(VirtualPad& pad, bool down)> press;
};
// Escape, P, Return and the controller's Start.
const std::vector<PauseWay>& pause_ways();
void push_quit();
// A window event of the given kind (SDL_WINDOWEVENT_FOCUS_LOST, …).
void push_window_event(SDL_WindowEventID kind);

}  // namespace testing_support
