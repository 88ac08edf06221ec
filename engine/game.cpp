#include "engine/game.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "engine/util.h"

namespace {

Game::Config make_config(const std::string& title, int width, int height) {
    Game::Config config;
    config.title = title;
    config.width = width;
    config.height = height;
    return config;
}

}  // namespace

Game::Game(const Config& config) : config(config) {
    if (!config.controls.actions.empty() || !config.controls.start_keys.empty()) {
        input.set_controls(config.controls);
    }
    menu.words = config.menu_words;
    init();
}

Game::Game(const std::string& title, int width, int height)
    : Game(make_config(title, width, height)) {}

Game::~Game() {
    last_track.clear();
    audio.reset();
    graphics.reset();
    screen.reset();
    SDL_Quit();
}

void Game::init() {
    SDL_Init(SDL_INIT_EVERYTHING);
    // Controllers keep reporting while the window is not focused.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    input.init();
}

void Game::bind_key(SDL_Scancode key, Input::Button button) {
    input.bind_key(key, button);
}

void Game::bind_pad(SDL_GameControllerButton pad_button, Input::Button button) {
    input.bind_pad(pad_button, button);
}

void Game::bind_axis(int axis, Input::Button negative, Input::Button positive) {
    input.bind_axis(axis, negative, positive);
}

void Game::loop(Screen* first) {
    start(first);
    while (step()) {
        // A minimised or hidden window may present without waiting for the display, and a paused
        // game draws the same picture: either would otherwise spin a core for nothing.
        SDL_Window* window = graphics ? graphics->sdl_window() : nullptr;
        const bool unseen =
            window && (SDL_GetWindowFlags(window) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN));
        if (unseen || paused) {
            SDL_Delay(kIdleFrameMs);
        }
    }
}

void Game::start(Screen* first) {
    start(first, SDL_GetTicks());
}

void Game::start(Screen* first, std::uint32_t now) {
    graphics.reset();
    graphics = std::make_unique<Graphics>(config);
    audio.reset();
    audio = std::make_unique<Audio>(config);
    audio->set_sound_level(settings.sound_level);
    audio->set_muted(settings.muted);
    last_ticks = now;
    set_screen(first);
}

bool Game::step() {
    return step(SDL_GetTicks());
}

bool Game::step(std::uint32_t now) {
    const Frame frame = advance(now);
    if (frame == Frame::Draw) {
        render();
    }
    return frame != Frame::Quit;
}

Game::Frame Game::advance(std::uint32_t now) {
    if (!input.process()) {
        return Frame::Quit;
    }
    if (input.targets_lost && graphics) {
        graphics->lose_layers(input.device_lost);
    }
    // Unsigned difference: a wrap of the tick counter still gives the right frame time.
    const std::uint32_t real_elapsed = now - last_ticks;
    // Taken also while paused, so that the time spent paused never reaches a screen.
    last_ticks = now;
    // A key being chosen in the pause menu does nothing else.
    const bool choosing_key = paused && menu.capturing;
    if (input.is_pressed(Input::Button::FullScreen) && !choosing_key) {
        graphics->toggle_fullscreen();
    }
    // A command, not a button: no screen sees it, so on the title it starts no run; it works
    // while the screen is paused too, and leaves the pause as it is.
    if (input.has_command(Input::Command::Mute) && !choosing_key) {
        toggle_mute();
    }
    if (frame_held()) {
        if (!leaving) {
            return Frame::Draw;
        }
        // Nothing of the run is kept: its sounds stop with it.
        leaving = false;
        audio->stop_samples();
        set_screen(screen->leave_run());
        return screen ? Frame::Changed : Frame::Quit;
    }
    // The record of frame times keeps the real length; play sees at most the longest frame.
    screen->count_frame(real_elapsed);
    const std::uint32_t elapsed = std::min(real_elapsed, kLongestFrame);
    play_time += elapsed;
    if (screen->update(input, *audio, elapsed)) {
        return Frame::Draw;
    }
    set_screen(screen->next_screen());
    return screen ? Frame::Changed : Frame::Quit;
}

bool Game::frame_held() {
    if (!screen->pausable()) {
        return false;
    }
    if (input.window_left) {
        player_left();
        return true;
    }
    if (paused) {
        run_menu();
        // A failure while the menu is closed waits for it to open.
        if (paused) {
            note_failed_save();
        }
        return true;
    }
    if (input.has_command(Input::Command::Pause) || input.is_pressed(Input::Button::Start)) {
        set_paused(true);
        return true;
    }
    return false;
}

void Game::player_left() {
    if (screen && screen->pausable()) {
        set_paused(true);
    }
}

void Game::lose_renderer() {
    if (renderer_lost) {
        return;
    }
    renderer_lost = true;
    player_left();
    if (!paused && audio) {
        audio->pause();
    }
}

bool Game::regain_renderer() {
    if (!renderer_lost) {
        return true;
    }
    // What the old renderer made went with the lost context: forget it rather than have the new
    // context asked to delete it.
    if (graphics) {
        graphics->forget_lost_context();
    }
    graphics.reset();
    graphics = std::make_unique<Graphics>(config);
    if (!graphics->sdl_renderer()) {
        return false;
    }
    renderer_lost = false;
    if (audio && !paused) {
        audio->resume();
    }
    // Presses made while the game could not be seen do nothing (the page's touch controls'
    // too); releases still count.
    Input::drop_queued_presses();
    return true;
}

void Game::set_paused(bool pause) {
    if (pause == paused) {
        return;
    }
    paused = pause;
    if (paused) {
        menu.open(screen && screen->can_leave_run());
        audio->pause();
    } else {
        audio->resume();
    }
}

void Game::render() {
    if (compose()) {
        graphics->flip();
    }
}

bool Game::compose() {
    if (!screen || !graphics) {
        return false;
    }
    graphics->clear();
    if (paused) {
        screen->draw_paused(*graphics, menu_view());
    } else {
        screen->draw(*graphics);
    }
    return true;
}

void Game::set_screen(Screen* next) {
    set_paused(false);
    screen.reset(next);
    if (!next) {
        return;
    }
    const std::string track = screen->get_music_track();
    if (track.empty()) {
        // Forgotten on a stop, so that a later screen naming the same track starts it again.
        last_track.clear();
        audio->stop_music();
    } else if (track != last_track) {
        last_track = track;
        audio->play_music(track, true);
    }
    screen->loader(*graphics);
}

void Game::keep_settings(const std::string& place, const std::string& header) {
    settings_place = place;
    settings_header = header;
    settings = Settings::load(place, &input);
    apply_settings();
}

void Game::apply_settings() {
    // Level 0 is the sound off, whatever the file says.
    settings.muted = settings.muted || settings.sound_level == 0;
    if (audio) {
        audio->set_sound_level(settings.sound_level);
        audio->set_muted(settings.muted);
    }
    input.use_keys(settings.keys, settings.freed_keys);
}

void Game::toggle_mute() {
    settings.muted = !settings.muted;
    // Level 0 is reached from level 1 in the menu: the sound comes back there.
    if (!settings.muted && settings.sound_level == 0) {
        settings.sound_level = 1;
    }
    if (audio) {
        audio->set_sound_level(settings.sound_level);
        audio->set_muted(settings.muted);
    }
    save_settings();
}

void Game::set_sound_level(int level) {
    settings.sound_level = std::clamp(level, 0, Settings::kMaxSoundLevel);
    settings.muted = settings.sound_level == 0;
    if (audio) {
        audio->set_sound_level(settings.sound_level);
        audio->set_muted(settings.muted);
    }
    save_settings();
}

void Game::save_settings() {
    settings.keys = input.changed_keys();
    settings.freed_keys = input.freed_keys();
    if (!settings_place.empty()) {
        settings_writer->save(settings_place, settings.text(settings_header));
    }
}

void Game::note_failed_save() {
    // As wide as the menu's narrowest page.
    constexpr std::size_t kNoteColumns = 40;
    const std::string prefix = "not saved: ";
    const std::string failure = settings_writer->new_failure();
    if (!failure.empty()) {
        menu.note = prefix + Util::printable(failure, kNoteColumns - prefix.size());
    }
}
