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

    // Every key bound to a button at first, before a game hands its actions (set_controls):
    // the arrows and W, A, S, D walk, Space, Z and keypad 2 are A, and so on.
    static const std::unordered_map<int, Button> kDefaultKeyBinds;
    static const std::unordered_map<int, Button> kDefaultPadBinds;
    static const std::unordered_map<int, AxisBinding> kDefaultAxisBinds;
    // Controller mappings in SDL's mapping-string form, grouped by platform.
    static const std::vector<std::string> kGamepadDB;
    // Whether a mapping row is meant for the named platform (SDL_GetPlatform's name): its
    // platform field names it, in any case, or the row has no platform field.
    static bool mapping_for_platform(const std::string& row, const char* platform);

    // What a player can give keys of their own choice to: each presses a logical button or
    // gives a command. A game names its actions; no two press the same button or give the same
    // command.
    struct Action {
        std::string id;     // its kept name in the settings
        std::string label;  // what the player reads
        Button button = Button::None;
        Command command = Command::None;
        // Its keys by default, first to last.
        std::vector<int> default_keys;
        // Needed to play or to work the pause menu: never left without a key.
        bool must_keep = false;
    };
    // What a game hands the input: its actions, in the order its controls list shows them, and
    // the keys bound at first to buttons that no action gives (not in the controls list).
    struct Controls {
        std::vector<Action> actions;
        std::vector<std::pair<int, Button>> start_keys;
    };
    // The most keys a player gives one action; the defaults may give more.
    static constexpr std::size_t kKeysPerAction = 2;
    // Escape always gives the pause command and can be given to nothing else, so that no
    // binding can lock a player out of the pause menu.
    static constexpr int kMenuKey = SDL_SCANCODE_ESCAPE;
    // assign's and bind_action's answers: done, or refused for a key that cannot be given (Escape,
    // a key outside SDL's range, a key given twice, too many keys). Any other answer is the
    // action that would be left without a key.
    static constexpr int kDone = -1;
    static constexpr int kRefused = -2;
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
    // The command the key gives: Escape always pauses; a key bound to a button gives none.
    Command commandbind(SDL_Scancode key) const;
    // Every change of a binding (a key, a controller button, an axis) counts one up: whoever
    // shows the bindings elsewhere reads them again only when this changed.
    std::uint32_t bindings_revision() const { return revision; }

    // The game's actions and start keys; every key binding becomes their defaults.
    void set_controls(const Controls& controls);
    const std::vector<Action>& actions() const { return table.actions; }
    int action_count() const { return static_cast<int>(table.actions.size()); }
    // The action with the kept name, the button or the command, or -1.
    int find_action(const std::string& id) const;
    int action_with(Button button) const;
    int action_with(Command command) const;
    // The action's keys now, first to last (Escape is not among them), and at first.
    std::vector<int> keys_of(int action) const;
    std::vector<int> default_keys_of(int action) const;
    // The action that has the key, or -1.
    int action_of(int key) const;
    // The one way the actions' keys change. Each action in `wanted` (by its index) gets exactly
    // those keys, first to last, each moved from wherever it was bound; the keys it had and is
    // not given are unbound. All or nothing: kRefused, or the action that must keep a key and
    // would lose its last, and nothing changes. kDone when done.
    int assign(const std::map<int, std::vector<int>>& wanted);
    // Makes key the first key of the action; its earlier first key becomes the second, and any
    // key beyond kKeysPerAction is unbound. A key bound elsewhere moves here. Answers as
    // assign.
    int bind_action(int action, int key);
    // Every binding of a key as at the start (the defaults of set_controls).
    void reset_keys();
    // Loads kept keys: every binding as at the start, then the actions named (by kept name) get
    // their keys and the freed keys, bound to no action, are unbound. A line that cannot be used
    // is left out and its action keeps its default keys: a name of no action; a key named under
    // two actions (both lines); a line that leaves an action that must keep a key without one
    // (its own, or the one whose default keys it takes). The answer: each line left out, by name,
    // with why. Nothing named and nothing freed changes nothing, so keys bound by other means
    // stay.
    std::vector<std::pair<std::string, std::string>> use_keys(
        const std::map<std::string, std::vector<int>>& keys, const std::vector<int>& freed = {});
    // What use_keys needs to give these bindings again: the actions whose keys differ from their
    // defaults, by kept name, and the start keys bound to nothing now.
    std::map<std::string, std::vector<int>> changed_keys() const;
    std::vector<int> freed_keys() const;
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
    // This frame's commands; emptied at the start of every process, like pressed.
    CommandSet commands;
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
    // The two writes of the bindings: the key gives the button or the command (not both), or
    // nothing at all. Each makes the key its action's first and counts a change.
    void put(int key, Button button, Command command);
    void unbind(int key);
    // A press made by push_button or push_command.
    void pushed(const SDL_Event& event);

    Controls table;
    // The commands of keys that give no button (Escape's pause is not kept here).
    std::unordered_map<int, Command> command_keys;
    // The defaults of set_controls.
    std::unordered_map<int, Button> default_binds = kDefaultKeyBinds;
    std::unordered_map<int, Command> default_commands;
    // When each key was last bound: an action's later key comes first.
    std::unordered_map<int, std::uint32_t> bound_at;
    std::uint32_t binds_made = 0;
    std::uint32_t revision = 0;
};
