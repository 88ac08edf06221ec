#include "engine/game.h"

#include <algorithm>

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
    if (settings.muted) {
        audio->set_muted(true);
    }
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
    if (input.is_pressed(Input::Button::FullScreen)) {
        graphics->toggle_fullscreen();
    }
    // A command, not a button: no screen sees it, so on the title it starts no run; it works
    // while the screen is paused too, and leaves the pause as it is.
    if (input.has_command(Input::Command::Mute)) {
        toggle_mute();
    }
    if (frame_held()) {
        return Frame::Draw;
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
    const bool was_paused = paused;
    if (input.left) {
        set_paused(true);
    } else if (input.has_command(Input::Command::Pause) || input.is_pressed(Input::Button::Start)) {
        set_paused(!paused);
    }
    return was_paused || paused;
}

void Game::set_paused(bool pause) {
    if (pause == paused) {
        return;
    }
    paused = pause;
    if (paused) {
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
        screen->draw_paused(*graphics);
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
    settings = Settings::load(place);
    if (audio) {
        audio->set_muted(settings.muted);
    }
}

void Game::toggle_mute() {
    settings.muted = !settings.muted;
    if (audio) {
        audio->set_muted(settings.muted);
    }
    if (!settings_place.empty()) {
        settings_writer->save(settings_place, settings.text(settings_header));
    }
}
