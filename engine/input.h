#pragma once

#include <SDL.h>

#include <array>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/util.h"

// Turns keyboard and controller events into logical buttons that screens read.
class Input final {
public:
    enum class Button {
        None = 0,
        Up = 1,
        Down = 2,
        Left = 3,
        Right = 4,
        Start = 5,
        Select = 6,
        A = 7,
        B = 8,
        X = 9,
        Y = 10,
        L = 11,
        R = 12,
        FullScreen = 17,
    };
    using ButtonSet = std::unordered_set<Button, Util::CastHash<Button>>;
    // What the frame loop itself does on a key, apart from the logical buttons: screens never
    // see these keys, so a key bound to a command starts no run on the title.
    enum class Command {
        None = 0,
        Pause = 1,  // pause or resume a play screen
        Mute = 2,   // all sound off or on again
    };
    using CommandSet = std::unordered_set<Command, Util::CastHash<Command>>;
    using AxisBinding = std::pair<Button, Button>;  // negative side, positive side

    static const std::unordered_map<int, Button> kDefaultKeyBinds;
    static const std::unordered_map<int, Button> kDefaultPadBinds;
    static const std::unordered_map<int, AxisBinding> kDefaultAxisBinds;
    // Escape and P pause, M mutes.
    static const std::unordered_map<int, Command> kDefaultCommandKeys;
    // Controller mappings in SDL's mapping-string form, grouped by platform.
    static const std::vector<std::string> kGamepadDB;
    // Whether a mapping row is meant for the named platform (SDL_GetPlatform's name): its
    // platform field names it, in any case, or the row has no platform field.
    static bool mapping_for_platform(const std::string& row, const char* platform);

    Input();

    // Adds the controller mappings meant for this platform and opens every attached controller.
    void init();
    // Pumps this frame's events; false when the user asked to quit.
    bool process();

    std::vector<Button> all_pressed() const;
    bool is_held(Button button) const { return held.count(button) != 0; }
    bool is_pressed(Button button) const { return pressed.count(button) != 0; }
    // Whether a key bound to the command went down during this frame.
    bool has_command(Command command) const { return commands.count(command) != 0; }

    void bind_key(SDL_Scancode key, Button button);
    void bind_pad(SDL_GameControllerButton pad_button, Button button);
    void bind_axis(int axis, Button negative, Button positive);
    Button keybind(SDL_Scancode key) const;
    Button padbind(SDL_GameControllerButton pad_button) const;
    void bind_command(SDL_Scancode key, Command command);
    Command commandbind(SDL_Scancode key) const;

    void press(Button button);
    void release(Button button);

    void key_down(const SDL_Event& event);
    void key_up(const SDL_Event& event);
    void pad_down(const SDL_Event& event);
    void pad_up(const SDL_Event& event);
    void pad_axis(const SDL_Event& event);
    void process_controllers();

    void begin_editing();
    void end_editing();
    bool editing() const { return editing_text; }
    std::string get_string() const { return text_buffer; }
    void text_input(const std::string& text);

    ButtonSet held;
    ButtonSet pressed;
    bool editing_text = false;
    std::string text_buffer;
    std::array<int, 64> axis_state{};
    std::unordered_map<int, Button> key_binds;
    std::unordered_map<int, Button> pad_binds;
    std::unordered_map<int, AxisBinding> axis_binds;
    std::unordered_map<int, Command> command_keys;
    // This frame's commands; emptied at the start of every process, like pressed.
    CommandSet commands;
    // The player left the game during this frame: the window lost the keyboard focus, or was
    // minimised or hidden (in a browser: the page lost focus or its tab was hidden).
    bool left = false;
    // The renderer lost during this frame what its target textures held, or with
    // `device_lost` every texture (the graphics device was reset).
    bool targets_lost = false;
    bool device_lost = false;
};
