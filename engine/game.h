#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio.h"
#include "engine/graphics.h"
#include "engine/input.h"
#include "engine/pause_menu.h"
#include "engine/screen.h"
#include "engine/settings.h"
#include "engine/settings_writer.h"

// The engine's top object: settings, input, graphics, audio and the current screen.
class Game {
public:
    // The graphics settings followed by the audio settings.
    struct Config : Graphics::Config, Audio::Config {
        // A short sample played at each change of the sound level in the pause menu, where all
        // other sound holds, so that the new level is heard at once. Empty for none.
        std::string level_sample;
        // The game's actions and start keys, handed to the input (Input::set_controls), and
        // the words of its pause menu. None at all by default: the keys stay Input's defaults.
        Input::Controls controls;
        PauseMenu::Words menu_words;
    };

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
    // Opens the window and the mixer and installs the first screen; the first frame's time is
    // measured from the tick counter's time now.
    void start(Screen* first);
    // The same, with the first frame's time measured from `now` milliseconds.
    void start(Screen* first, std::uint32_t now);
    // One frame at the tick counter's time; false ends the loop.
    bool step();
    // One frame at `now` milliseconds: advance, then render if the screen goes on.
    bool step(std::uint32_t now);
    // What the first half of a frame leaves for the second.
    enum class Frame {
        Draw,     // the screen goes on and is drawn
        Changed,  // a successor was installed; nothing is drawn this frame
        Quit,     // the window was closed or no screen is left: the loop ends
    };
    // The longest time one frame plays, in milliseconds. A slower frame (a stall, a window
    // that was hidden, a machine waking up) plays as this long: nothing walks through a wall
    // in one step, and no timer catches up at once.
    static constexpr std::uint32_t kLongestFrame = 100;
    // How long the desktop loop rests after a frame while the game is paused or its window
    // cannot be seen, in milliseconds.
    static constexpr std::uint32_t kIdleFrameMs = 15;

    // The first half of a frame: input, full screen, pause, update, and the change of screen
    // when the update is over.
    Frame advance(std::uint32_t now);
    // The second half: clear, draw the current screen, present. Does nothing when no screen is
    // left (the loop has ended) or before start.
    void render();
    // render without the present: the frame stays in the renderer, to be read back. The
    // screen is drawn as it stands while paused if it is. False, and nothing drawn, when there
    // is no screen to draw.
    bool compose();
    void set_screen(Screen* next);
    // Pauses or resumes the current screen and the sound with it. Meant for a pausable screen,
    // which the player's pause keys resume; a new screen always starts unpaused.
    void set_paused(bool pause);
    // From now on the player's settings are kept at place (Settings::place_for), under the
    // comment line header, and survive the program; they are loaded from there at once. Without
    // a place they last as long as the game.
    void keep_settings(const std::string& place, const std::string& header);
    // All sound off, or on again at its level (at 1 from level 0); remembered in the settings,
    // which are written out without holding up the frame.
    void toggle_mute();
    // The level of all sound, 0 to Settings::kMaxSoundLevel, heard at once. Level 0 is the sound
    // off, as toggle_mute switches it (so that nothing says the sound is on while none can be
    // heard); any other level switches sound that was off on. Remembered.
    void set_sound_level(int level);
    // Keeps the settings at their place, with the keys of the actions as they are now.
    void save_settings();
    // A save that failed since the last call says so in the pause menu's note ("not saved: "
    // and the reason), in place of what the change said: once the writer has reported it,
    // without waiting for it.
    void note_failed_save();
    // The player left the game (the window or the page lost focus, was minimised or hidden): a
    // play screen pauses, with its menu open.
    void player_left();
    // The renderer was lost as a whole (a browser took the drawing context away): the player is
    // taken to have left, and the sound holds until regain_renderer.
    void lose_renderer();
    // The renderer is made anew; every picture loads again on first use. Presses made while it
    // was gone are dropped, and the sound goes on unless the game is paused. False, and the
    // renderer still lost, when none could be made.
    bool regain_renderer();
    // One frame of the pause menu: the frame's buttons move, change and take its rows.
    void run_menu();
    // What the pause menu shows now.
    MenuView menu_view() const;

    Config config;
    Input input;
    std::unique_ptr<Screen> screen;
    std::unique_ptr<Graphics> graphics;
    std::unique_ptr<Audio> audio;
    std::uint32_t last_ticks = 0;
    std::string last_track;
    // A pausable screen stands still: no update, no time, no sound, until the player resumes.
    bool paused = false;
    // Milliseconds of play handed to the screens' updates so far.
    std::uint64_t play_time = 0;
    Settings settings;
    std::string settings_place;
    std::string settings_header;
    // Writes the settings kept at settings_place; the game's end waits for its last write.
    std::unique_ptr<SettingsWriter> settings_writer = std::make_unique<SettingsWriter>();
    // Open while paused.
    PauseMenu menu;
    // The renderer is gone (lose_renderer) until regained.
    bool renderer_lost = false;

private:
    // The player chose to leave the run in the menu: the frame ends it.
    bool leaving = false;
    // The settings' volume and keys given to the audio and the input.
    void apply_settings();
    // The steps of run_menu: a key being chosen for the chosen action, that key checked and
    // bound, and a row of each page taken.
    void capture_key();
    void take_key(int action, int key);
    void run_main_page(bool take, int side);
    void run_controls_page(bool take);
    // Pauses a pausable screen by this frame's input, or runs its pause menu: the pause command
    // or the Start button opens the menu (where run_menu takes them to play on), and leaving the
    // window pauses. True when the frame is not played: the screen is paused, or its pause
    // changed in this frame, whose presses no screen then sees.
    bool frame_held();
};
