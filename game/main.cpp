#include <SDL.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#else
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#ifndef _WIN32
#include <unistd.h>
#endif
#endif

#include "engine/game.h"
#include "engine/util.h"
#include "game/config.h"
#include "game/title_screen.h"

#ifdef _WIN32
// After the game's own headers, so that none of Windows' macros meets a name of the game.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

#ifdef __EMSCRIPTEN__
#include "synth/sound.h"
#endif

#ifdef __EMSCRIPTEN__

// In a browser the frame loop cannot block: the page calls one frame per animation frame.
namespace {

struct WebRun {
    WebRun() : game(kConfig) {}
    Game game;
    // With a fixed frame time (tests) frames run only when the page asks, each this long.
    std::uint32_t frame_ms = 0;
    std::uint32_t clock = 0;
    // Frames run so far, for the page's tests.
    std::uint32_t frames = 0;
    // The browser took the WebGL context away: no frame runs until it gives it back.
    bool context_lost = false;
    // What the page was last told about the sound: -1 nothing yet, 0 on, 1 muted.
    int reported_muted = -1;
    // And whether a run is being played, not paused: -1 nothing yet, 0 no, 1 yes.
    int reported_playing = -1;
    // And the keys of the actions, as last reported (report_keys).
    std::string reported_keys;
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

// What each of the page's touch controls presses: the one table of it. The page learns it from
// the game at start (report_controls) and sends these codes through tarvick_button: the game's
// buttons, and its commands from kCommandCode on, never keys, so that no change of keys breaks
// the controls. The picture itself is the select button.
constexpr int kCommandCode = 256;
struct PageControl {
    const char* name;
    int code;
};
constexpr PageControl kPageControls[] = {
    {"up", static_cast<int>(Input::Button::Up)},
    {"down", static_cast<int>(Input::Button::Down)},
    {"left", static_cast<int>(Input::Button::Left)},
    {"right", static_cast<int>(Input::Button::Right)},
    {"action", static_cast<int>(Input::Button::A)},
    {"select", static_cast<int>(Input::Button::Select)},
    {"pause", kCommandCode + static_cast<int>(Input::Command::Pause)},
    {"mute", kCommandCode + static_cast<int>(Input::Command::Mute)},
};

// clang-format off
EM_JS(void, report_controls_json, (const char* json), {
    if (typeof Module.onControls === 'function') {
        Module.onControls(JSON.parse(UTF8ToString(json)));
    }
});
// clang-format on

// Hands the page the table as a JSON object: {"up": 1, ...}.
void report_controls() {
    std::string json = "{";
    for (const PageControl& control : kPageControls) {
        if (json.size() > 1) {
            json += ",";
        }
        json += "\"" + std::string(control.name) + "\":" + std::to_string(control.code);
    }
    json += "}";
    report_controls_json(json.c_str());
}

// The page keeps the screen awake while a run is being played and not paused.
// clang-format off
EM_JS(void, report_playing, (int playing), {
    if (typeof Module.onPlaying === 'function') {
        Module.onPlaying(playing !== 0);
    }
});
// clang-format on

// The page's legend names the keys in effect: {"walk_up": "Up arrow, W", ...}, again whenever
// the player changes them.
// clang-format off
EM_JS(void, report_keys_json, (const char* json), {
    if (typeof Module.onKeys === 'function') {
        Module.onKeys(JSON.parse(UTF8ToString(json)));
    }
});
// clang-format on

// The text between quotes of a JSON string: the key names hold no control characters.
std::string json_string(const std::string& text) {
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
        }
        quoted += c;
    }
    return quoted + "\"";
}

void report_keys() {
    std::string json = "{";
    for (int action = 0; action < Input::kActionCount; ++action) {
        json += (action == 0 ? "" : ",") + json_string(Input::kActions[action].id) + ":" +
                json_string(run->game.input.key_labels(action));
    }
    json += "}";
    if (json != run->reported_keys) {
        run->reported_keys = json;
        report_keys_json(json.c_str());
    }
}

void report_settings() {
    report_keys();
    const int muted = run->game.settings.muted ? 1 : 0;
    if (muted != run->reported_muted) {
        run->reported_muted = muted;
        report_muted(muted);
    }
    const Game& game = run->game;
    const int playing =
        !run->context_lost && game.screen && game.screen->pausable() && !game.paused ? 1 : 0;
    if (playing != run->reported_playing) {
        run->reported_playing = playing;
        report_playing(playing);
    }
}

void finish() {
    emscripten_cancel_main_loop();
    delete run;
    run = nullptr;
}

bool step(std::uint32_t now) {
    ++run->frames;
    if (!run->game.step(now)) {
        return false;
    }
    report_settings();
    return true;
}

void browser_frame() {
    if (run && run->frame_ms == 0 && !run->context_lost && !step(SDL_GetTicks())) {
        finish();
    }
}

// The page calls no frames while its tab is hidden, so the window events that say the player
// left would wait for the first frame back, with the sound playing on meanwhile: a play screen
// pauses as the event arrives. The frame that reads the event then finds it paused already.
int on_event(void*, SDL_Event* event) {
    if (run && Input::means_left(*event)) {
        run->game.player_left();
    }
    return 0;
}

// Holds or resumes the whole sound output of the page, whatever the mixer does.
void suspend_sound(bool suspend) {
    emscripten_run_script(suspend ? "var c = Module.SDL2 && Module.SDL2.audioContext;"
                                    "if (c) { c.suspend(); }"
                                  : "var c = Module.SDL2 && Module.SDL2.audioContext;"
                                    "if (c) { c.resume(); }");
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
        if (!run || run->frame_ms == 0 || run->context_lost) {
            return i;
        }
        run->clock += run->frame_ms;
        if (!step(run->clock)) {
            finish();
            return i + 1;
        }
    }
    return count;
}

// For tests only: frames run so far, milliseconds of play handed to the screens, and whether
// the game is paused.
extern "C" EMSCRIPTEN_KEEPALIVE double tarvick_frame_count() {
    return run ? run->frames : 0;
}

extern "C" EMSCRIPTEN_KEEPALIVE double tarvick_play_ms() {
    return run ? static_cast<double>(run->game.play_time) : 0;
}

extern "C" EMSCRIPTEN_KEEPALIVE int tarvick_paused() {
    return run && run->game.paused ? 1 : 0;
}

// The page's touch controls press and release the game's buttons through here (Input::Button's
// values), and give its commands (from kCommandCode on): the same event queue as the keyboard,
// and no key, so that no change of keys breaks them.
extern "C" EMSCRIPTEN_KEEPALIVE void tarvick_button(int button, int down) {
    if (button >= kCommandCode) {
        if (down) {
            Input::push_command(static_cast<Input::Command>(button - kCommandCode));
        }
        return;
    }
    Input::push_button(static_cast<Input::Button>(button), down != 0);
}

// The page says whether it is full screen, whenever that changes (the game's full screen key
// or menu row asked it, its own button, or the browser left by itself): the pause menu shows it.
extern "C" EMSCRIPTEN_KEEPALIVE void tarvick_fullscreen(int on) {
    if (!run) {
        return;
    }
    run->game.config.fullscreen = on != 0;
    if (run->game.graphics) {
        run->game.graphics->config.fullscreen = on != 0;
    }
}

extern "C" EMSCRIPTEN_KEEPALIVE void tarvick_context_lost() {
    if (!run || run->context_lost) {
        return;
    }
    run->context_lost = true;
    report_settings();
    emscripten_pause_main_loop();
    run->game.lose_renderer();
    suspend_sound(true);
}

// The browser gave the context back: the window and its renderer are made anew, every picture
// loads again on first use, and the frames go on, a play screen still paused. Returns 1 when a
// renderer could be made; otherwise the game stays stopped.
extern "C" EMSCRIPTEN_KEEPALIVE int tarvick_context_restored() {
    if (!run || !run->context_lost) {
        return 0;
    }
    if (!run->game.regain_renderer()) {
        return 0;
    }
    suspend_sound(false);
    run->context_lost = false;
    emscripten_resume_main_loop();
    return 1;
}

// The page passes "--seed=N" and "--frame-ms=N" only for tests, from its address.
int main(int argc, char* argv[]) {
    // The sounds are made here, by the content generator's own code, rather than downloaded:
    // they are most of the content's weight and little of its making.
    sound::write_all("content");
    // A fixed seed is both the run's and the warehouse's.
    std::uint32_t seed = 0;
    const bool seeded = number_argument(argc, argv, "--seed", &seed);
    run = new WebRun();
    number_argument(argc, argv, "--frame-ms", &run->frame_ms);
    run->game.keep_settings(Settings::place_for(kSettingsOrg, kSettingsApp), kSettingsHeader);
    // With a fixed frame time the first frame lasts frame_ms too, not that plus the loading.
    run->clock = SDL_GetTicks();
    run->game.start(seeded ? new TitleScreen(seed, seed) : new TitleScreen(), run->clock);
    SDL_AddEventWatch(on_event, nullptr);
    report_controls();
    report_settings();
    emscripten_set_main_loop(browser_frame, 0, 1);
    return 0;
}

#else

namespace {

// What each action of Input::kActions does, for --help.
constexpr const char* kActionHelp[Input::kActionCount] = {
    "walk up; the lock's top pad",           "walk down; the lock's bottom pad",
    "walk left; the lock's left pad",        "walk right; the lock's right pad",
    "talk, read on, throw; take a menu row", "the pause menu: sound, keys, full screen",
    "sound off and on (remembered)",         "full screen on and off",
};

// The usage, with the keys in effect: the player's own, kept in the settings, or the defaults.
std::string usage(const Input& input) {
    std::string text =
        "usage: tarvick [--version | --help]\n"
        "Organise the warehouse workers into a union.\n"
        "\n";
    for (int action = 0; action < Input::kActionCount; ++action) {
        std::string keys = input.key_labels(action);
        keys.resize(std::max<std::size_t>(keys.size() + 2, 22), ' ');
        text += "  " + keys + kActionHelp[action] + "\n";
    }
    text +=
        "The pause menu changes the keys. A game controller works too. Close the window to "
        "quit.\n";
    return text;
}

#ifdef _WIN32
// SDL's paths are UTF-8: the wide functions reach a folder whose name is outside the local code
// page (the program installed under a user's own folder, say).
bool is_folder(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(Util::wide_path(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool enter_folder(const std::string& path) {
    return SetCurrentDirectoryW(Util::wide_path(path).c_str()) != 0;
}
#else
bool is_folder(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && (info.st_mode & S_IFMT) == S_IFDIR;
}

bool enter_folder(const std::string& path) {
    return chdir(path.c_str()) == 0;
}
#endif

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
        if (is_folder(folder + "content") && enter_folder(folder)) {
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

// On Windows the program has no console of its own (started from Explorer, it opens no console
// window): what it prints goes to the console it was typed in, unless its output is sent
// elsewhere already (a pipe, a file).
void reach_console() {
#ifdef _WIN32
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (out && out != INVALID_HANDLE_VALUE && GetFileType(out) != FILE_TYPE_UNKNOWN) {
        return;
    }
    if (AttachConsole(ATTACH_PARENT_PROCESS)) {
        std::FILE* ignored = std::freopen("CONOUT$", "w", stdout);
        ignored = std::freopen("CONOUT$", "w", stderr);
        static_cast<void>(ignored);
    }
#endif
}

}  // namespace

int main(int argc, char* argv[]) {
    // The arguments read: packagers and bug reports ask for the version, a new player for the
    // keys. Neither needs a display; any other argument is ignored.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0 || std::strcmp(argv[i], "--help") == 0) {
            reach_console();
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("tarvick %s\n", TARVICK_VERSION);
            return 0;
        }
        if (std::strcmp(argv[i], "--help") == 0) {
            Input input;
            // Read where the game keeps them, but no folder is made for them.
            input.use_keys(Settings::load(Settings::find_place(kSettingsOrg, kSettingsApp)).keys);
            std::fputs(usage(input).c_str(), stdout);
            return 0;
        }
    }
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
        game.keep_settings(Settings::place_for(kSettingsOrg, kSettingsApp), kSettingsHeader);
        game.loop(new TitleScreen());
    }
    return 0;
}

#endif
