#include "autoplay/frame_driver.h"

#ifdef __linux__
#include <dlfcn.h>
#include <glob.h>
#endif

#include <algorithm>

#include "engine/input.h"
#include "engine/screen.h"
#include "game/config.h"

namespace autoplay {

namespace {

// The arrows, at the index of the direction each walks in.
constexpr SDL_Scancode kArrows[4] = {SDL_SCANCODE_UP, SDL_SCANCODE_RIGHT, SDL_SCANCODE_DOWN,
                                     SDL_SCANCODE_LEFT};

// SDL loads the GL libraries for its windows and unloads them when it quits; the GL dispatch
// library and Mesa's EGL and software driver keep allocations for the life of the process,
// which then look leaked to the leak checker and valgrind. Keeping them loaded keeps those
// allocations reachable, so that only our own leaks are reported.
void keep_graphics_library_loaded() {
#ifdef __linux__
    static const bool pinned = [] {
        for (const char* name : {"libGLdispatch.so.0", "libEGL_mesa.so.0"}) {
            dlopen(name, RTLD_NOW | RTLD_NODELETE);
        }
        glob_t found;
        if (glob("/usr/lib/*/dri/swrast_dri.so", 0, nullptr, &found) == 0) {
            for (std::size_t i = 0; i < found.gl_pathc; ++i) {
                dlopen(found.gl_pathv[i], RTLD_NOW | RTLD_NODELETE);
            }
            globfree(&found);
        }
        return true;
    }();
    (void)pinned;
#endif
}

Game::Config without_vsync() {
    Game::Config config = kConfig;
    config.vsync = false;
    return config;
}

}  // namespace

SDL_Scancode arrow_key(Direction direction) {
    return kArrows[static_cast<std::size_t>(direction) % 4];
}

SDL_Scancode arrow_key(Input::Button button) {
    for (SDL_Scancode key : kArrows) {
        if (Input::kDefaultKeyBinds.at(key) == button) {
            return key;
        }
    }
    return SDL_SCANCODE_UNKNOWN;
}

FrameDriver::FrameDriver()
    : game(without_vsync()), held(SDL_NUM_SCANCODES, false), last_down(SDL_NUM_SCANCODES, 0) {
    keep_graphics_library_loaded();
}

void FrameDriver::start(Screen* first) {
    game.start(first, now);
}

bool FrameDriver::frame(std::uint32_t elapsed, Drawing drawing) {
    now += elapsed;
    bool running = true;
    if (drawing == Drawing::Step) {
        running = game.step(now);
    } else {
        running = game.advance(now) != Game::Frame::Quit;
        if (running && drawing == Drawing::Snapshot) {
            game.render();
        }
    }
    ++frames;
    return running;
}

void FrameDriver::shift_clock(std::uint32_t ticks) {
    now = ticks;
    game.last_ticks = ticks;
}

void FrameDriver::release_taps() {
    for (SDL_Scancode k : release_next) {
        if (held[k]) {
            key(k, false);
        }
    }
    release_next.clear();
}

void FrameDriver::key(SDL_Scancode scancode, bool down) {
    SDL_Event event;
    SDL_zero(event);
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = 0;
    event.key.keysym.scancode = scancode;
    SDL_PushEvent(&event);
    held[scancode] = down;
    if (down) {
        last_down[static_cast<std::size_t>(scancode)] = frames;
    }
}

void FrameDriver::hold_only(SDL_Scancode scancode) {
    for (SDL_Scancode k : kArrows) {
        if (k != scancode && held[k] &&
            std::find(release_next.begin(), release_next.end(), k) == release_next.end()) {
            key(k, false);
        }
    }
    if (scancode != SDL_SCANCODE_UNKNOWN && !held[scancode]) {
        key(scancode, true);
    }
}

bool FrameDriver::tap(SDL_Scancode scancode) {
    if (held[scancode]) {
        return false;
    }
    const std::uint64_t last = last_down[static_cast<std::size_t>(scancode)];
    if (frames > 0 && last + 2 > frames && last != 0) {
        return false;
    }
    key(scancode, true);
    release_next.insert(std::upper_bound(release_next.begin(), release_next.end(), scancode),
                        scancode);
    return true;
}

}  // namespace autoplay
