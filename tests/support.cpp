/*
 * Builds the surroundings a test runs in: SDL itself, small windows whose pixels can be read back,
 * a scratch folder with generated pictures and sounds, and made-up input. Several classes change
 * state of the whole process, such as the working folder, descriptor 2 or an environment variable,
 * and put it back in their destructors, so nested objects of one kind must end in reverse order.
 * Pushed input only waits in SDL's queue or in the virtual pad until the code under test handles
 * events.
 */
#include "tests/support.h"

#include "game/config.h"

#include <SDL_image.h>
#include <sys/stat.h>
#include <unistd.h>
#ifndef _WIN32
#include <dlfcn.h>
#include <glob.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#ifdef _WIN32
// The name must end in six characters that may be overwritten. _mkdir fails on a folder that
// exists, so success means the folder is new; after 100 failures of whatever kind the result is
// null.
char* mkdtemp(char* name) {
    std::random_device random;
    char* const x = name + std::strlen(name) - 6;
    for (int attempt = 0; attempt < 100; ++attempt) {
        for (int i = 0; i < 6; ++i) {
            x[i] = "abcdefghijklmnopqrstuvwxyz0123456789"[random() % 36];
        }
        if (_mkdir(name) == 0) {
            return name;
        }
    }
    return nullptr;
}
#endif

namespace testing_support {

namespace {

// A name in the system's folder for temporary files: XXXXXX is to be replaced.
std::string temporary_name(const char* stem) {
    return (std::filesystem::temp_directory_path() / (std::string(stem) + "-XXXXXX")).string();
}

#ifndef _WIN32
// Mesa's EGL and its software driver keep a few allocations for the life of the process; when
// SDL unloads them after each window, the leak checker finds them orphaned. Keeping the
// libraries loaded keeps those allocations reachable, so the checker reports only our own.
const bool kGraphicsDriverPinned = [] {
    // RTLD_NODELETE keeps a library mapped after its last handle is closed, so the handles need
    // not be stored. A library that is not there only makes the result false.
    bool pinned = dlopen("libEGL_mesa.so.0", RTLD_NOW | RTLD_NODELETE) != nullptr;
    glob_t found;
    if (glob("/usr/lib/*/dri/swrast_dri.so", 0, nullptr, &found) == 0) {
        for (std::size_t i = 0; i < found.gl_pathc; ++i) {
            // dlopen stands left of the && so that every match is loaded even after an earlier one
            // failed.
            pinned = dlopen(found.gl_pathv[i], RTLD_NOW | RTLD_NODELETE) != nullptr && pinned;
        }
        globfree(&found);
    }
    return pinned;
}();
#endif

}  // namespace

SdlSession::SdlSession(Uint32 flags) {
    // Without this hint SDL drops joystick presses while the program's windows lack keyboard
    // focus, and a test window may never get it.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_Init(flags) != 0) {
        throw std::runtime_error(std::string("SDL_Init failed: ") + SDL_GetError());
    }
}

// SDL_Quit shuts every subsystem down, so windows, mixers and pads made during the session must be
// gone before this runs.
SdlSession::~SdlSession() {
    SDL_Quit();
}

Graphics::Config windowed_config(int width, int height) {
    Graphics::Config config;
    config.fullscreen = false;
    config.vsync = false;
    config.title = "test";
    config.width = width;
    config.height = height;
    return config;
}

Game::Config windowed_game_config(int width, int height) {
    Game::Config config;
    // Assigns only the Graphics::Config base part; the rest of the Game::Config keeps its
    // defaults.
    static_cast<Graphics::Config&>(config) = windowed_config(width, height);
    config.controls = kConfig.controls;
    config.menu_words = kConfig.menu_words;
    return config;
}

std::unique_ptr<Graphics> make_graphics(int width, int height) {
    return std::make_unique<Graphics>(windowed_config(width, height));
}

std::vector<std::uint32_t> read_pixels(Graphics& graphics) {
    const int w = graphics.width();
    const int h = graphics.height();
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w * h));
    // The row length is w * 4 bytes with no padding, which is what lets pixel() find a value at y
    // * width + x.
    if (SDL_RenderReadPixels(graphics.sdl_renderer(), nullptr, SDL_PIXELFORMAT_RGBA8888,
                             pixels.data(), w * 4) != 0) {
        throw std::runtime_error(std::string("SDL_RenderReadPixels: ") + SDL_GetError());
    }
    return pixels;
}

// With width 64, pixel (3, 2) is index 131. at() checks only the final index, so x must be below
// width: x = 64 in row 0 would read the first pixel of row 1.
std::uint32_t pixel(const std::vector<std::uint32_t>& pixels, int width, int x, int y) {
    return pixels.at(static_cast<std::size_t>(y * width + x));
}

TempContent::TempContent() {
    std::string tmpl = temporary_name("tarvick-test");
    // mkdtemp replaces the X's inside the string's own buffer, so tmpl holds the real folder name
    // afterwards.
    if (!mkdtemp(&tmpl[0])) {
        throw std::runtime_error("mkdtemp failed");
    }
    dir = tmpl;
    std::string content = dir + "/content";
    if (mkdir(content.c_str(), 0755) != 0) {
        throw std::runtime_error("mkdir failed");
    }
    char cwd[4096];
    // If the working folder can't be read, previous stays empty and the destructor doesn't try to
    // go back.
    if (getcwd(cwd, sizeof cwd)) {
        previous = cwd;
    }
    if (chdir(dir.c_str()) != 0) {
        throw std::runtime_error("chdir failed");
    }
}

// Leaves the folder before deleting it, since some systems refuse to remove a working folder.
// Failures are printed, because a destructor must not throw.
TempContent::~TempContent() {
    if (!previous.empty() && chdir(previous.c_str()) != 0) {
        std::perror("chdir");
    }
    std::error_code error;
    std::filesystem::remove_all(dir, error);
    if (error) {
        std::fprintf(stderr, "cannot remove %s: %s\n", dir.c_str(), error.message().c_str());
    }
}

std::string TempContent::path(const std::string& file) const {
    return dir + "/content/" + file;
}

void write_png(const std::string& path, int width, int height,
               const std::function<std::uint32_t(int, int)>& colour) {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA8888);
    if (!surface) {
        throw std::runtime_error(SDL_GetError());
    }
    for (int y = 0; y < height; ++y) {
        // The pitch is in bytes and may be larger than width * 4, so the row start is computed on
        // a byte pointer before the cast.
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<unsigned char*>(surface->pixels) +
                                                     y * surface->pitch);
        for (int x = 0; x < width; ++x) {
            row[x] = colour(x, y);
        }
    }
    const int result = IMG_SavePNG(surface, path.c_str());
    // Freed before the result is checked, so a failed save releases the surface too.
    SDL_FreeSurface(surface);
    if (result != 0) {
        throw std::runtime_error(SDL_GetError());
    }
}

void write_wav(const std::string& path, int frames) {
    std::ofstream out(path, std::ios::binary);
    // Writes the lowest byte first whatever the host's byte order, as WAV requires.
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.put(static_cast<char>(v >> (8 * i)));
    };
    auto u16 = [&](std::uint16_t v) {
        out.put(static_cast<char>(v));
        out.put(static_cast<char>(v >> 8));
    };
    // One mono 16-bit frame takes 2 bytes: the default 2205 frames give 4410 bytes, a tenth of a
    // second at 22050 Hz.
    const std::uint32_t data = static_cast<std::uint32_t>(frames) * 2;
    out.write("RIFF", 4);
    // The RIFF size leaves out its own 8-byte header: 4 for "WAVE", 24 for the format chunk and 8
    // for the data header make 36.
    u32(36 + data);
    out.write("WAVEfmt ", 8);
    // A 16-byte format chunk: PCM, one channel, 22050 frames a second, 44100 bytes a second, 2
    // bytes a frame, 16 bits a sample. These must agree with one another if the rate or width
    // changes.
    u32(16);
    u16(1);
    u16(1);
    u32(22050);
    u32(44100);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(data);
    for (int i = 0; i < frames; ++i) {
        // A square wave that flips every 25 frames, so a period is 50 frames, or 441 Hz. The cast
        // keeps the two's complement bits of -3000.
        u16(static_cast<std::uint16_t>((i / 25) % 2 ? 3000 : -3000));
    }
}

void write_bytes(const std::string& path, const std::string& bytes) {
    // Binary mode keeps Windows from turning newlines into two bytes.
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// Redirects the descriptor rather than a C++ stream, so output from C libraries is caught too. The
// flush first sends text already buffered to the old target.
CaptureStderr::CaptureStderr() {
    std::fflush(stderr);
    std::string tmpl = temporary_name("tarvick-stderr");
    const int fd = mkstemp(&tmpl[0]);
    if (fd < 0) {
        throw std::runtime_error("mkstemp failed");
    }
    file = tmpl;
    saved = dup(2);
    dup2(fd, 2);
    // Descriptor 2 now keeps the file open, so this one is no longer needed.
    close(fd);
}

// Restores standard error and deletes the file even when the test never asked for the text.
CaptureStderr::~CaptureStderr() {
    text();
}

// The first call ends the capture, reads the file and deletes it; a later call returns an empty
// string. The done flag keeps the closed descriptor from being restored twice.
std::string CaptureStderr::text() {
    if (!done) {
        std::fflush(stderr);
        dup2(saved, 2);
        close(saved);
        done = true;
    }
    std::ifstream in(file);
    std::stringstream buffer;
    buffer << in.rdbuf();
    std::remove(file.c_str());
    return buffer.str();
}

EnvOverride::EnvOverride(const char* name, const char* value) : name(name) {
    // Copied before the change, because setenv may invalidate getenv's pointer. An unset variable
    // leaves previous without a value, which differs from one set to an empty string.
    if (const char* before = std::getenv(name)) {
        previous = before;
    }
    if (value) {
        setenv(name, value, 1);
    } else {
        unsetenv(name);
    }
}

EnvOverride::~EnvOverride() {
    if (previous) {
        setenv(name.c_str(), previous->c_str(), 1);
    } else {
        unsetenv(name.c_str());
    }
}

namespace {

// Device indexes shift as devices come and go while the instance id stays, so the index is looked
// up when needed; -1 means the device is gone.
int device_index_of(SDL_JoystickID instance) {
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (SDL_JoystickGetDeviceInstanceID(i) == instance) {
            return i;
        }
    }
    return -1;
}

}  // namespace

VirtualPad::VirtualPad(const char* name) {
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.vendor_id = 0x1234;
    desc.product_id = 0x5678;
    desc.name = name;
    device = SDL_JoystickAttachVirtualEx(&desc);
    instance = SDL_JoystickGetDeviceInstanceID(device);
}

VirtualPad::~VirtualPad() {
    unplug();
}

// SDL finds a controller by instance id only while it is open, so null means that nobody has
// opened it.
bool VirtualPad::opened() const {
    return SDL_GameControllerFromInstanceID(instance) != nullptr;
}

// The pad must already be opened by the game, or joystick() is null. The new state shows up at
// SDL's next joystick update, for example while events are polled.
void VirtualPad::set_button(SDL_GameControllerButton button, bool down) {
    SDL_JoystickSetVirtualButton(joystick(), button, down ? SDL_PRESSED : SDL_RELEASED);
}

void VirtualPad::set_axis(SDL_GameControllerAxis axis, Sint16 value) {
    SDL_JoystickSetVirtualAxis(joystick(), axis, value);
}

// May be called early by a test; the flag turns the destructor's second call into a no-op.
void VirtualPad::unplug() {
    if (plugged) {
        plugged = false;
        SDL_JoystickDetachVirtual(device_index_of(instance));
    }
}

SDL_Joystick* VirtualPad::joystick() const {
    return SDL_JoystickFromInstanceID(instance);
}

const std::vector<PauseWay>& pause_ways() {
    static const std::vector<PauseWay> ways = {
        {"Escape", [](VirtualPad&, bool down) { push_key(SDL_SCANCODE_ESCAPE, down); }},
        {"P", [](VirtualPad&, bool down) { push_key(SDL_SCANCODE_P, down); }},
        {"Return", [](VirtualPad&, bool down) { push_key(SDL_SCANCODE_RETURN, down); }},
        {"controller Start",
         [](VirtualPad& pad, bool down) { pad.set_button(SDL_CONTROLLER_BUTTON_START, down); }},
    };
    return ways;
}

// Only the scancode names the key; the keycode stays zero. SDL_PushEvent copies the event but does
// not alter SDL_GetKeyboardState.
void push_key(SDL_Scancode key, bool down, int repeat) {
    SDL_Event event;
    SDL_zero(event);
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = static_cast<Uint8>(repeat);
    event.key.keysym.scancode = key;
    SDL_PushEvent(&event);
}

void push_quit() {
    SDL_Event event;
    SDL_zero(event);
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
}

// Window id and data fields stay zero, so only the kind can be relied on.
void push_window_event(SDL_WindowEventID kind) {
    SDL_Event event;
    SDL_zero(event);
    event.type = SDL_WINDOWEVENT;
    event.window.event = static_cast<Uint8>(kind);
    SDL_PushEvent(&event);
}

}  // namespace testing_support
