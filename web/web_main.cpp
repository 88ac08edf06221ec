// The browser's entry. A browser's frame loop cannot block: the page calls one frame per
// animation frame, and talks to the game through the functions exported here, and the game to
// the page through the reports (Module.onMuted, onControls, onPlaying, onKeys). The desktop's
// entry is game/main.cpp.
#include <SDL.h>
#include <emscripten.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/game.h"
#include "game/app.h"
#include "game/config.h"
#include "game/title_screen.h"
#include "synth/sound.h"
#include "web/controls.h"

namespace {

struct WebRun {
    WebRun() : game(kConfig) {}
    Game game;
    // With a fixed frame time (tests) frames run only when the page asks, each this long.
    std::uint32_t frame_ms = 0;
    std::uint32_t clock = 0;
    // Frames run so far, for the page's tests.
    std::uint32_t frames = 0;
    // What the page was last told about the sound: -1 nothing yet, 0 on, 1 muted.
    int reported_muted = -1;
    // And whether a run is being played, not paused: -1 nothing yet, 0 no, 1 yes.
    int reported_playing = -1;
    // And the keys of the actions: whether they were, and their revision then
    // (Input::bindings_revision).
    bool reported_keys = false;
    std::uint32_t reported_keys_revision = 0;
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

// The page learns what each of its touch controls presses (web/controls.h).
// clang-format off
EM_JS(void, report_controls_json, (const char* json), {
    if (typeof Module.onControls === 'function') {
        Module.onControls(JSON.parse(UTF8ToString(json)));
    }
});
// clang-format on

void report_controls() {
    report_controls_json(page_controls::controls_json().c_str());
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

// Only when the keys changed since the last report.
void report_keys() {
    const std::uint32_t revision = run->game.input.bindings_revision();
    if (run->reported_keys && revision == run->reported_keys_revision) {
        return;
    }
    run->reported_keys = true;
    run->reported_keys_revision = revision;
    std::string json = "{";
    const Input& input = run->game.input;
    for (int action = 0; action < input.action_count(); ++action) {
        json += (action == 0 ? "" : ",") + json_string(input.actions()[action].id) + ":" +
                json_string(run->game.input.key_labels(action));
    }
    json += "}";
    report_keys_json(json.c_str());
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
        !game.renderer_lost && game.screen && game.screen->pausable() && !game.paused ? 1 : 0;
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
    if (run && run->frame_ms == 0 && !run->game.renderer_lost && !step(SDL_GetTicks())) {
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
        if (!run || run->frame_ms == 0 || run->game.renderer_lost) {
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

// The page's touch controls press and release the game's buttons through here, and give its
// commands, by the codes of web/controls.h: the same event queue as the keyboard, and no key, so
// that no change of keys breaks them. Any other code does nothing.
extern "C" EMSCRIPTEN_KEEPALIVE void tarvick_button(int code, int down) {
    page_controls::press_control(code, down != 0);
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
    if (!run || run->game.renderer_lost) {
        return;
    }
    run->game.lose_renderer();
    report_settings();
    emscripten_pause_main_loop();
    suspend_sound(true);
}

// The browser gave the context back: the window and its renderer are made anew, every picture
// loads again on first use, and the frames go on, a play screen still paused. Returns 1 when a
// renderer could be made; otherwise the game stays stopped.
extern "C" EMSCRIPTEN_KEEPALIVE int tarvick_context_restored() {
    if (!run || !run->game.renderer_lost) {
        return 0;
    }
    if (!run->game.regain_renderer()) {
        return 0;
    }
    suspend_sound(false);
    emscripten_resume_main_loop();
    return 1;
}

// The page passes "--seed=N" and "--frame-ms=N" only for tests, from its address.
int main(int argc, char* argv[]) {
    // The sounds are made here, by the synthesis the content generator uses, rather than
    // downloaded: they are most of the content's weight and little of its making.
    sound::write_all("content");
    // A fixed seed is both the run's and the warehouse's.
    std::uint32_t seed = 0;
    const bool seeded = number_argument(argc, argv, "--seed", &seed);
    run = new WebRun();
    number_argument(argc, argv, "--frame-ms", &run->frame_ms);
    app::keep_settings(run->game);
    // With a fixed frame time the first frame lasts frame_ms too, not that plus the loading.
    run->clock = SDL_GetTicks();
    run->game.start(seeded ? new TitleScreen(seed, seed) : new TitleScreen(), run->clock);
    SDL_AddEventWatch(on_event, nullptr);
    report_controls();
    report_settings();
    emscripten_set_main_loop(browser_frame, 0, 1);
    return 0;
}
