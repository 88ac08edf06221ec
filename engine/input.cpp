/*
 * Drains SDL's event queue once per process() call and turns what it finds into two sets of
 * logical buttons (held, and pressed in this frame), a set of commands and a few flags. Keys,
 * controller buttons and stick axes go through lookup tables to press() and release(), and presses
 * pushed from elsewhere travel through the same queue. A key's binding lives in key_binds or
 * command_keys, while action_keys keeps the per-action lists shown to the player; bind_action
 * changes them together. init() has to run before controllers already attached can be used.
 */
#include "engine/input.h"

#include <algorithm>

#include "engine/key_names.h"

// The face buttons are bound crosswise: the right one (SDL's B) is the confirm button.
const std::unordered_map<int, Input::Button> Input::kDefaultPadBinds = {
    {SDL_CONTROLLER_BUTTON_DPAD_UP, Button::Up},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, Button::Left},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, Button::Down},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Button::Right},
    {SDL_CONTROLLER_BUTTON_A, Button::B},
    {SDL_CONTROLLER_BUTTON_B, Button::A},
    {SDL_CONTROLLER_BUTTON_X, Button::Y},
    {SDL_CONTROLLER_BUTTON_Y, Button::X},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, Button::L},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, Button::R},
    {SDL_CONTROLLER_BUTTON_BACK, Button::Select},
    {SDL_CONTROLLER_BUTTON_START, Button::Start},
};

// Both sticks steer the same four directions. The first button of a pair belongs to the negative
// side, which on SDL's vertical axes is up.
const std::unordered_map<int, Input::AxisBinding> Input::kDefaultAxisBinds = {
    {SDL_CONTROLLER_AXIS_LEFTX, {Button::Left, Button::Right}},
    {SDL_CONTROLLER_AXIS_LEFTY, {Button::Up, Button::Down}},
    {SDL_CONTROLLER_AXIS_RIGHTX, {Button::Left, Button::Right}},
    {SDL_CONTROLLER_AXIS_RIGHTY, {Button::Up, Button::Down}},
};

namespace {

// Pushed presses carry twice the button's value as their code, or twice the sum of this and a
// command's value, and one more when the button goes down. (The page's own numbers for its controls
// are another matter: the browser entry turns them into push_button and push_command.)
constexpr int kPushedCommandBase = 512;

// The static local registers the type at the first call, whether that comes from a push or from
// process(), and later calls return the same number. Registering again would give a number that
// events already queued do not carry.
std::uint32_t pushed_event_type() {
    static const std::uint32_t type = SDL_RegisterEvents(1);
    return type;
}

// The lowest bit tells down from up, the rest is the code. Button::Up going down is 1 * 2 + 1 = 3
// and its release is 2; Command::Mute is (512 + 2) * 2 + 1 = 1029. pushed() undoes this, so the
// two must change together.
void push_pressed(int code, bool down) {
    SDL_Event event{};
    event.type = pushed_event_type();
    event.user.code = code * 2 + (down ? 1 : 0);
    SDL_PushEvent(&event);
}

}  // namespace

// The order is part of the interface: kActionWalkUp, kActionAct and the other index constants
// point into this table, and action_keys has the same indices. use_keys finds kept keys by the id,
// so a renamed id no longer matches what was kept under the old one.
const std::array<Input::Action, Input::kActionCount> Input::kActions = {{
    {"walk_up", "Walk up", Button::Up, Command::None, {SDL_SCANCODE_UP, SDL_SCANCODE_W}},
    {"walk_down", "Walk down", Button::Down, Command::None, {SDL_SCANCODE_DOWN, SDL_SCANCODE_S}},
    {"walk_left", "Walk left", Button::Left, Command::None, {SDL_SCANCODE_LEFT, SDL_SCANCODE_A}},
    {"walk_right",
     "Walk right",
     Button::Right,
     Command::None,
     {SDL_SCANCODE_RIGHT, SDL_SCANCODE_D}},
    {"action",
     "Action",
     Button::A,
     Command::None,
     {SDL_SCANCODE_SPACE, SDL_SCANCODE_Z, SDL_SCANCODE_KP_2}},
    {"pause", "Pause", Button::None, Command::Pause, {SDL_SCANCODE_P}},
    {"sound", "Sound off/on", Button::None, Command::Mute, {SDL_SCANCODE_M}},
    {"full_screen", "Full screen", Button::FullScreen, Command::None, {SDL_SCANCODE_F}},
}};

const std::array<std::pair<int, Input::Button>, 13> Input::kOtherKeys = {{
    {SDL_SCANCODE_X, Button::B},
    {SDL_SCANCODE_J, Button::B},
    {SDL_SCANCODE_KP_1, Button::B},
    {SDL_SCANCODE_C, Button::X},
    {SDL_SCANCODE_K, Button::X},
    {SDL_SCANCODE_KP_5, Button::X},
    {SDL_SCANCODE_V, Button::Y},
    {SDL_SCANCODE_L, Button::Y},
    {SDL_SCANCODE_KP_4, Button::Y},
    {SDL_SCANCODE_LSHIFT, Button::L},
    {SDL_SCANCODE_RSHIFT, Button::R},
    {SDL_SCANCODE_TAB, Button::Select},
    {SDL_SCANCODE_RETURN, Button::Start},
}};

// Built from the two tables above, which are constant-initialised: ready before these.
const std::unordered_map<int, Input::Button> Input::kDefaultKeyBinds = [] {
    std::unordered_map<int, Button> binds(kOtherKeys.begin(), kOtherKeys.end());
    for (const Action& action : kActions) {
        for (int key : action.default_keys) {
            if (key != SDL_SCANCODE_UNKNOWN && action.button != Button::None) {
                // emplace leaves an existing entry alone, so a key listed in both tables would
                // keep its button from kOtherKeys.
                binds.emplace(key, action.button);
            }
        }
    }
    return binds;
}();

const std::unordered_map<int, Input::Command> Input::kDefaultCommandKeys = [] {
    // Escape belongs to no action, so it is put in by hand; the loop then adds P for the pause and
    // M for the sound.
    std::unordered_map<int, Command> commands = {{kMenuKey, Command::Pause}};
    for (const Action& action : kActions) {
        for (int key : action.default_keys) {
            if (key != SDL_SCANCODE_UNKNOWN && action.command != Command::None) {
                commands.emplace(key, action.command);
            }
        }
    }
    return commands;
}();

const std::vector<std::string> Input::kGamepadDB = {
#include "engine/gamepad_db.inc"
};

// action_keys gets its defaults from its own initialiser in the class, taken from the same
// kActions table, so the lists and the bindings agree from the start.
Input::Input()
    : key_binds(kDefaultKeyBinds),
      pad_binds(kDefaultPadBinds),
      axis_binds(kDefaultAxisBinds),
      command_keys(kDefaultCommandKeys) {}

bool Input::mapping_for_platform(const std::string& row, const char* platform) {
    static const std::string kField = "platform:";
    const std::size_t at = row.find(kField);
    if (at == std::string::npos) {
        return true;
    }
    const std::size_t start = at + kField.size();
    // The field ends at the next comma or, when it is the last one in the row, at the end of the
    // row: find then gives npos, which min cuts down to the row's size.
    const std::size_t end = std::min(row.find(',', start), row.size());
    // The lengths are compared first because strncasecmp looks at no more than the field's length:
    // a field that is merely the beginning of the platform's name would otherwise match.
    return end - start == SDL_strlen(platform) &&
           SDL_strncasecmp(row.c_str() + start, platform, end - start) == 0;
}

// SDL itself does not look at a row's platform field, and it falls back to a mapping whose GUID
// differs only in the version fields: a row of another platform could become the mapping of a
// local device with different button numbers. Like SDL's own mapping-file loader, only the rows
// meant for the running platform are added.
void Input::init() {
    const char* platform = SDL_GetPlatform();
    for (const std::string& row : kGamepadDB) {
        if (mapping_for_platform(row, platform)) {
            SDL_GameControllerAddMapping(row.c_str());
        }
    }
    // The mappings have to be in place by now: SDL_IsGameController accepts a joystick only when
    // SDL has a mapping for it.
    process_controllers();
    axis_state.fill(0);
}

// What belongs to one frame is emptied first; held, axis_state and text_buffer carry over. A quit
// event returns at once, leaving later events in the queue and this frame's state partly filled.
bool Input::process() {
    pressed.clear();
    commands.clear();
    keys_down.clear();
    window_left = false;
    targets_lost = false;
    device_lost = false;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_QUIT:
                return false;
            case SDL_KEYDOWN:
                // The system repeats key-downs while a key stays down. Letting those through would
                // put the button into pressed again and again during one long hold.
                if (event.key.repeat == 0) {
                    // The scancode is noted whether or not the key is bound, so that a key without
                    // a binding can be chosen for an action.
                    keys_down.push_back(event.key.keysym.scancode);
                    key_down(event);
                }
                break;
            case SDL_KEYUP:
                key_up(event);
                break;
            case SDL_CONTROLLERBUTTONDOWN:
                pad_down(event);
                break;
            case SDL_CONTROLLERBUTTONUP:
                pad_up(event);
                break;
            case SDL_CONTROLLERAXISMOTION:
                pad_axis(event);
                break;
            case SDL_TEXTEDITING:
                // Text still being composed replaces the buffer as it changes; the finished text
                // below replaces it once more and ends the editing.
                text_buffer = event.edit.text;
                break;
            case SDL_TEXTINPUT:
                text_buffer = event.text.text;
                end_editing();
                break;
            case SDL_CONTROLLERDEVICEADDED:
            case SDL_CONTROLLERDEVICEREMOVED:
                process_controllers();
                break;
            case SDL_WINDOWEVENT:
                // Once set, the flag stays for the rest of the frame, even if the focus comes back
                // within the same batch of events.
                window_left = window_left || means_left(event);
                break;
            case SDL_RENDER_DEVICE_RESET:
                device_lost = true;
                targets_lost = true;
                break;
            case SDL_RENDER_TARGETS_RESET:
                targets_lost = true;
                break;
            default:
                // The type number is handed out at run time, so it cannot be a case label.
                if (event.type == pushed_event_type()) {
                    pushed(event);
                }
                break;
        }
    }
    return true;
}

// The type is checked before the window field is read, because SDL_Event is a union and that field
// has meaning only for window events.
bool Input::means_left(const SDL_Event& event) {
    if (event.type != SDL_WINDOWEVENT) {
        return false;
    }
    switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            return true;
        default:
            return false;
    }
}

void Input::push_button(Button button, bool down) {
    push_pressed(static_cast<int>(button), down);
}

// A command has no release, so it is sent as a press; the odd code also lets drop_queued_presses
// recognise it.
void Input::push_command(Command command) {
    push_pressed(kPushedCommandBase + static_cast<int>(command), true);
}

void Input::drop_queued_presses() {
    SDL_FlushEvent(SDL_KEYDOWN);
    SDL_FlushEvent(SDL_CONTROLLERBUTTONDOWN);
    // Pushed presses and releases share one event type, so flushing that type would lose the
    // releases too. The filter returns 0 to drop an event and 1 to keep it, and an odd code is a
    // press.
    SDL_FilterEvents(
        [](void*, SDL_Event* event) {
            const bool pushed_press =
                event->type == pushed_event_type() && event->user.code % 2 != 0;
            return pushed_press ? 0 : 1;
        },
        nullptr);
}

void Input::pushed(const SDL_Event& event) {
    // The division drops the down bit: 1029 gives 514, and 514 - 512 = 2 is Command::Mute.
    const int code = event.user.code / 2;
    const bool down = event.user.code % 2 != 0;
    if (code >= kPushedCommandBase) {
        const auto command = static_cast<Command>(code - kPushedCommandBase);
        if (command == Command::Pause || command == Command::Mute) {
            commands.insert(command);
        }
        return;
    }
    // Codes come from the queue as plain numbers, so they are checked before they become a Button.
    // The test relies on Up to R being numbered without gaps, 1 to 12; FullScreen stands apart at
    // 17.
    const bool known =
        (code >= static_cast<int>(Button::Up) && code <= static_cast<int>(Button::R)) ||
        code == static_cast<int>(Button::FullScreen);
    if (!known) {
        return;
    }
    if (down) {
        press(static_cast<Button>(code));
    } else {
        release(static_cast<Button>(code));
    }
}

std::array<std::vector<int>, Input::kActionCount> Input::default_action_keys() {
    std::array<std::vector<int>, kActionCount> keys;
    for (int action = 0; action < kActionCount; ++action) {
        for (int key : kActions[action].default_keys) {
            if (key != SDL_SCANCODE_UNKNOWN) {
                keys[action].push_back(key);
            }
        }
    }
    return keys;
}

int Input::bind_action(int action, int key) {
    if (action < 0 || action >= kActionCount || key == kMenuKey || key <= SDL_SCANCODE_UNKNOWN ||
        key >= SDL_NUM_SCANCODES) {
        return kRefused;
    }
    int loser = -1;
    // The action itself is searched too, so a key it already has moves to the front instead of
    // appearing twice. That does not count as a loss, hence loser changes only for another action.
    for (int other = 0; other < kActionCount; ++other) {
        std::vector<int>& keys = action_keys[other];
        const auto found = std::find(keys.begin(), keys.end(), key);
        if (found != keys.end()) {
            keys.erase(found);
            loser = other == action ? loser : other;
        }
    }
    std::vector<int>& keys = action_keys[action];
    keys.insert(keys.begin(), key);
    // The defaults can hold three keys, so more than one may have to go: Space, Z, keypad 2 with E
    // added in front becomes E, Space, and both keypad 2 and Z are unbound.
    while (keys.size() > kKeysPerAction) {
        unbind(keys.back());
        keys.pop_back();
    }
    // The key may still give something outside the action lists, such as X, which presses B by
    // default. Without this, X given to the pause would press B and pause as well. Such a key has
    // no losing action, so the answer stays -1.
    unbind(key);
    ++bindings_revision;
    const Action& what = kActions[action];
    if (what.command != Command::None) {
        command_keys[key] = what.command;
    } else {
        key_binds[key] = what.button;
    }
    return loser;
}

void Input::set_action_keys(int action, const std::vector<int>& keys) {
    if (action < 0 || action >= kActionCount) {
        return;
    }
    for (int key : action_keys[action]) {
        unbind(key);
    }
    action_keys[action].clear();
    // Counted here as well, because an empty list reaches no bind_action and still changes the
    // bindings.
    ++bindings_revision;
    // bind_action puts its key first, so going backwards keeps the given order: for Up, W it binds
    // W, then Up. Of a list that is too long, the keys at the front stay. Keys that bind_action
    // refuses are skipped.
    for (auto key = keys.rbegin(); key != keys.rend(); ++key) {
        bind_action(action, *key);
    }
}

// The two lookup tables and the action lists go back together, so that the keys shown are the keys
// that work. Controller bindings are left as they are.
void Input::reset_keys() {
    key_binds = kDefaultKeyBinds;
    command_keys = kDefaultCommandKeys;
    action_keys = default_action_keys();
    ++bindings_revision;
}

// The first match is enough, since bind_action takes a key out of the other lists before adding
// it. Keys bound through bind_key or kOtherKeys are in no list and give -1.
int Input::action_of(int key) const {
    for (int action = 0; action < kActionCount; ++action) {
        const std::vector<int>& keys = action_keys[action];
        if (std::find(keys.begin(), keys.end(), key) != keys.end()) {
            return action;
        }
    }
    return -1;
}

void Input::use_keys(const std::map<std::string, std::vector<int>>& keys) {
    if (keys.empty()) {
        return;
    }
    reset_keys();
    // The actions are taken in kActions order, not in the map's. If two kept lists name the same
    // key, the later action gets it; ids that match no action are ignored.
    for (int action = 0; action < kActionCount; ++action) {
        const auto found = keys.find(kActions[action].id);
        if (found != keys.end()) {
            set_action_keys(action, found->second);
        }
    }
}

// The index is not checked here and must be one of kActions. Escape is added for the pause because
// it is missing from action_keys.
std::string Input::key_labels(int action) const {
    std::string text = kActions[action].command == Command::Pause ? key_names::label(kMenuKey) : "";
    for (int key : action_keys[action]) {
        text += (text.empty() ? "" : ", ") + key_names::label(key);
    }
    return text.empty() ? "none" : text;
}

// Leaves action_keys alone: the callers take the key out of its list themselves. Erasing a key
// that has no binding does nothing.
void Input::unbind(int key) {
    key_binds.erase(key);
    command_keys.erase(key);
}

std::vector<Input::Button> Input::all_pressed() const {
    return std::vector<Button>(pressed.begin(), pressed.end());
}

// Changes the button table alone: a command on the same key stays, and the action lists do not
// show the new key.
void Input::bind_key(SDL_Scancode key, Button button) {
    key_binds[key] = button;
    ++bindings_revision;
}

void Input::bind_pad(SDL_GameControllerButton pad_button, Button button) {
    pad_binds[pad_button] = button;
}

void Input::bind_axis(int axis, Button negative, Button positive) {
    axis_binds[axis] = {negative, positive};
}

Input::Button Input::keybind(SDL_Scancode key) const {
    auto found = key_binds.find(key);
    return found == key_binds.end() ? Button::None : found->second;
}

void Input::bind_command(SDL_Scancode key, Command command) {
    command_keys[key] = command;
    ++bindings_revision;
}

Input::Command Input::commandbind(SDL_Scancode key) const {
    auto found = command_keys.find(key);
    return found == command_keys.end() ? Command::None : found->second;
}

Input::Button Input::padbind(SDL_GameControllerButton pad_button) const {
    auto found = pad_binds.find(pad_button);
    return found == pad_binds.end() ? Button::None : found->second;
}

// pressed lasts until the next process(), held until the release. A tap that starts and ends
// within one frame is therefore still seen as pressed, though no longer as held.
void Input::press(Button button) {
    if (button == Button::None) {
        return;
    }
    pressed.insert(button);
    held.insert(button);
}

void Input::release(Button button) {
    if (button == Button::None) {
        return;
    }
    held.erase(button);
}

// A key can be in both tables, and then does both. Escape by default has no button, so press()
// ignores it and only the pause command is noted.
void Input::key_down(const SDL_Event& event) {
    press(keybind(event.key.keysym.scancode));
    const Command command = commandbind(event.key.keysym.scancode);
    if (command != Command::None) {
        commands.insert(command);
    }
}

void Input::key_up(const SDL_Event& event) {
    release(keybind(event.key.keysym.scancode));
}

// The event's button number is looked up as it is: a number outside SDL's button enumeration
// must not be converted to it.
void Input::pad_down(const SDL_Event& event) {
    auto found = pad_binds.find(event.cbutton.button);
    if (found != pad_binds.end()) {
        press(found->second);
    }
}

void Input::pad_up(const SDL_Event& event) {
    auto found = pad_binds.find(event.cbutton.button);
    if (found != pad_binds.end()) {
        release(found->second);
    }
}

void Input::pad_axis(const SDL_Event& event) {
    const int axis = event.caxis.axis;
    // axis_state has 64 entries, and the event's axis number is unsigned, so this one test keeps
    // the index in range.
    if (axis > 63) {
        return;
    }
    const int value = event.caxis.value;
    // The stick counts as pushed beyond 16000 of about 32767, roughly half way; anything nearer
    // the centre is 0.
    const int side = value < -16000 ? -1 : value > 16000 ? 1 : 0;
    auto binding = axis_binds.find(axis);
    if (binding == axis_binds.end()) {
        return;
    }
    const int old = axis_state[static_cast<std::size_t>(axis)];
    // A moving stick sends many events. Acting only when the side changes makes one push one
    // press: 17000 followed by 25000 presses once, and a return to 9000 releases.
    if (side == old) {
        return;
    }
    const Button negative = binding->second.first;
    const Button positive = binding->second.second;
    if (side == -1) {
        press(negative);
        // A fast flick can go from one side to the other without an event near the centre, so the
        // opposite button is released here as well.
        if (old == 1) {
            release(positive);
        }
    } else if (side == 1) {
        if (old == -1) {
            release(negative);
        }
        press(positive);
    } else {
        if (old == -1) {
            release(negative);
        }
        if (old == 1) {
            release(positive);
        }
    }
    axis_state[static_cast<std::size_t>(axis)] = side;
}

void Input::process_controllers() {
    // Runs at init and again whenever a controller comes or goes, over the whole list, as device
    // indices shift. Opening one that is already open gives SDL's existing handle again.
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (SDL_IsGameController(i)) {
            // SDL keeps the controller open until SDL_Quit; the handle is not needed.
            SDL_GameControllerOpen(i);
        }
    }
}

void Input::begin_editing() {
    editing_text = true;
    text_buffer.clear();
    SDL_StartTextInput();
}

// The buffer is kept, so get_string still returns the entered text afterwards; begin_editing
// empties it.
void Input::end_editing() {
    editing_text = false;
    SDL_StopTextInput();
}

void Input::text_input(const std::string& text) {
    text_buffer = text;
}
