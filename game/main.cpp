#include <SDL.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#else
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#ifdef _WIN32
#include <direct.h>
#define chdir _chdir
#else
#include <unistd.h>
#endif
#endif

#include "engine/game.h"
#include "game/config.h"
#include "game/title_screen.h"

#ifdef __EMSCRIPTEN__

// In a browser the frame loop cannot block: the page calls one frame per animation frame.
namespace {

struct WebRun {
    WebRun() : game(kConfig) {}
    Game game;
    // With a fixed frame time (tests) frames run only when the page asks, each this long.
    std::uint32_t frame_ms = 0;
    std::uint32_t clock = 0;
    // What the page was last told about the sound: -1 nothing yet, 0 on, 1 muted.
    int reported_muted = -1;
};

WebRun* run = nullptr;

// The page shows whether the sound is muted on its mute button.
// clang-format off
EM_JS(void, report_muted, (int muted), {
    if (typeof Module.onMuted === 'function') {
        Module.onMuted(muted !== 0);
    }
});
// clang-format on

void report_settings() {
    const int muted = run->game.settings.muted ? 1 : 0;
    if (muted != run->reported_muted) {
        run->reported_muted = muted;
        report_muted(muted);
    }
}

void finish() {
    emscripten_cancel_main_loop();
    delete run;
    run = nullptr;
}

void browser_frame() {
    if (!run || run->frame_ms != 0) {
        return;
    }
    if (run->game.step(SDL_GetTicks())) {
        report_settings();
    } else {
        finish();
    }
}

// The value of "--name=N" among the arguments, if there.
bool number_argument(int argc, char* argv[], const char* name, std::uint32_t* value) {
    const std::size_t length = std::strlen(name);
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], name, length) == 0 && argv[i][length] == '=') {
            const char* digits = argv[i] + length + 1;
            char* end = nullptr;
            errno = 0;
            const unsigned long parsed = std::strtoul(digits, &end, 10);
            if (end != digits && *end == '\0' && errno == 0 && parsed <= 0xFFFFFFFFul) {
                *value = static_cast<std::uint32_t>(parsed);
                return true;
            }
        }
    }
    return false;
}

}  // namespace

// For tests only: runs count frames of the fixed frame time; returns how many ran.
extern "C" EMSCRIPTEN_KEEPALIVE int tarvick_frames(int count) {
    for (int i = 0; i < count; ++i) {
        if (!run || run->frame_ms == 0) {
            return i;
        }
        run->clock += run->frame_ms;
        if (!run->game.step(run->clock)) {
            finish();
            return i + 1;
        }
        report_settings();
    }
    return count;
}

// The page's touch controls press and release keys through here: the same event queue, key
// bindings and commands as the keyboard, so touch adds no rules of its own.
extern "C" EMSCRIPTEN_KEEPALIVE void tarvick_key(int scancode, int down) {
    if (scancode <= SDL_SCANCODE_UNKNOWN || scancode >= SDL_NUM_SCANCODES) {
        return;
    }
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = static_cast<SDL_Scancode>(scancode);
    event.key.keysym.sym = SDL_GetKeyFromScancode(event.key.keysym.scancode);
    SDL_PushEvent(&event);
}

// The page passes "--seed=N" and "--frame-ms=N" only for tests, from its address.
int main(int argc, char* argv[]) {
    // A fixed seed is both the run's and the warehouse's.
    std::uint32_t seed = 0;
    const bool seeded = number_argument(argc, argv, "--seed", &seed);
    run = new WebRun();
    number_argument(argc, argv, "--frame-ms", &run->frame_ms);
    run->game.keep_settings(Settings::place_for(kSettingsOrg, kSettingsApp));
    run->game.start(seeded ? new TitleScreen(seed, seed) : new TitleScreen());
    run->clock = SDL_GetTicks();
    report_settings();
    emscripten_set_main_loop(browser_frame, 0, 1);
    return 0;
}

#else

namespace {

bool is_folder(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && (info.st_mode & S_IFMT) == S_IFDIR;
}

// Content is loaded from "content/" in the working folder: go to the folder that holds it,
// beside the program (a build tree, a portable copy) or in ../share/tarvick/ (an installed
// copy), whatever folder the game was started from. When neither has it, the game stays where
// it is and loading reports what it cannot find.
void enter_content_folder() {
    char* base = SDL_GetBasePath();
    if (!base) {
        return;
    }
    const std::string program_folder = base;
    SDL_free(base);
    for (const std::string& folder : {program_folder, program_folder + "../share/tarvick/"}) {
        if (is_folder(folder + "content") && chdir(folder.c_str()) == 0) {
            return;
        }
    }
}

// On X11 and Wayland systems a window needs a display. Without one SDL falls back to a driver
// that draws nowhere, and the game would run unseen; say so and stop instead. A video driver
// chosen explicitly (the tests choose headless ones) is left to SDL.
bool display_missing() {
#if defined(__unix__) && !defined(__APPLE__) && !defined(__ANDROID__) && !defined(__EMSCRIPTEN__)
    const auto unset = [](const char* name) {
        const char* value = std::getenv(name);
        return !value || !*value;
    };
    return unset("DISPLAY") && unset("WAYLAND_DISPLAY") && unset("SDL_VIDEODRIVER");
#else
    return false;
#endif
}

}  // namespace

int main(int, char*[]) {
    if (display_missing()) {
        std::fputs(
            "no display found: start Tarvick from a graphical session "
            "(neither DISPLAY nor WAYLAND_DISPLAY is set)\n",
            stderr);
        return 1;
    }
    enter_content_folder();
    {
        Game game(kConfig);
        game.keep_settings(Settings::place_for(kSettingsOrg, kSettingsApp));
        game.loop(new TitleScreen());
    }
    return 0;
}

#endif
