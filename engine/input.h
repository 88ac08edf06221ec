#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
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

    // Every key bound to a button at first: the actions' default keys and kOtherKeys.
    static const std::unordered_map<int, Button> kDefaultKeyBinds;
    static const std::unordered_map<int, Button> kDefaultPadBinds;
    static const std::unordered_map<int, AxisBinding> kDefaultAxisBinds;
    // Escape and the default keys of the actions that give commands: P pauses, M mutes.
    static const std::unordered_map<int, Command> kDefaultCommandKeys;
    // Controller mappings in SDL's mapping-string form, grouped by platform.
    static const std::vector<std::string> kGamepadDB;
    // Whether a mapping row is meant for the named platform (SDL_GetPlatform's name): its
    // platform field names it, in any case, or the row has no platform field.
    static bool mapping_for_platform(const std::string& row, const char* platform);

    // The most keys an action has by default (the action button has three).
    static constexpr std::size_t kMostDefaultKeys = 3;
    // What a player can give keys of their own choice to, in the order the controls list shows
    // them: each presses a logical button or gives a command.
    struct Action {
        const char* id;     // its kept name in the settings
        const char* label;  // what the player reads
        Button button;
        Command command;
        // Its keys by default, first to last; SDL_SCANCODE_UNKNOWN (0) ends a shorter list.
        std::array<int, kMostDefaultKeys> default_keys;
    };
    static constexpr int kActionCount = 8;
    // The actions and their default keys: with kOtherKeys and Escape, every default key.
    static const std::array<Action, kActionCount> kActions;
    // The keys bound by default to buttons that no action gives: they start a run on the title,
    // and Return's Start also opens the pause menu and plays on. Not in the controls list.
    static const std::array<std::pair<int, Button>, 13> kOtherKeys;
    // Where walking up and down, the action button and the sound command are among them.
    static constexpr int kActionWalkUp = 0;
    static constexpr int kActionWalkDown = 1;
    static constexpr int kActionAct = 4;
    static constexpr int kActionSound = 6;
    // The most keys a player gives one action; the defaults may give one more.
    static constexpr std::size_t kKeysPerAction = 2;
    // Escape always gives the pause command and can be given to nothing else, so that no
    // binding can lock a player out of the pause menu.
    static constexpr int kMenuKey = SDL_SCANCODE_ESCAPE;
    // bind_action's answer when the key cannot be bound.
    static constexpr int kRefused = -2;
    // The keys of each action by default (kActions), first to last (Escape is not among them).
    static std::array<std::vector<int>, kActionCount> default_action_keys();
    // Whether a window event means that the player left the game: the window lost the
    // keyboard focus, or was minimised or hidden.
    static bool means_left(const SDL_Event& event);
    // Presses or releases a button, or gives a command, through the event queue, as a key or a
    // controller would: for input from elsewhere (a page's touch controls).
    static void push_button(Button button, bool down);
    static void push_command(Command command);
    // Drops the presses still queued: key-downs, controller button-downs and the presses of
    // push_button and push_command. Releases stay, so that nothing is left held.
    static void drop_queued_presses();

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
    // Makes key the first key of the action (an index of kActions); its earlier first key
    // becomes the second, and any key beyond kKeysPerAction is unbound. A key bound elsewhere
    // moves here. Returns the action that lost the key, -1 when none did, or kRefused for
    // Escape or a key outside SDL's range.
    int bind_action(int action, int key);
    // The action's keys become keys, in that order, each moved from where it was bound.
    void set_action_keys(int action, const std::vector<int>& keys);
    // Every key binding and command key as at the start.
    void reset_keys();
    // The action (an index of kActions) that has the key, or -1.
    int action_of(int key) const;
    // The keys kept for actions, by the action's id (Settings::keys), over the defaults; the
    // actions not named keep their default keys. Nothing named changes nothing, so keys bound by
    // other means stay.
    void use_keys(const std::map<std::string, std::vector<int>>& keys);
    // The names of the action's keys for the player, Escape first for the pause ("Escape, P"),
    // or "none".
    std::string key_labels(int action) const;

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
    // Counts the changes of the key bindings (bind_key, bind_command, the actions' keys), so
    // that whoever shows them can tell whether they changed without comparing them.
    std::uint32_t bindings_revision = 0;
    // This frame's commands; emptied at the start of every process, like pressed.
    CommandSet commands;
    // The keys of each action, first to last, as the controls list shows them.
    std::array<std::vector<int>, kActionCount> action_keys = default_action_keys();
    // The keys that went down during this frame, in order (not repeats): for choosing a key.
    std::vector<int> keys_down;
    // The player left the game during this frame (means_left; in a browser: the page lost focus
    // or its tab was hidden).
    bool window_left = false;
    // The renderer lost during this frame what its target textures held, or with
    // `device_lost` every texture (the graphics device was reset).
    bool targets_lost = false;
    bool device_lost = false;

private:
    // Takes the key away from whatever button or command it gives.
    void unbind(int key);
    // A press made by push_button or push_command.
    void pushed(const SDL_Event& event);
};
