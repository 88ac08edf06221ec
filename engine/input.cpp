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

std::uint32_t pushed_event_type() {
    static const std::uint32_t type = SDL_RegisterEvents(1);
    return type;
}

void push_pressed(int code, bool down) {
    SDL_Event event{};
    event.type = pushed_event_type();
    event.user.code = code * 2 + (down ? 1 : 0);
    SDL_PushEvent(&event);
}

}  // namespace

const std::unordered_map<int, Input::Button> Input::kDefaultKeyBinds = {
    {SDL_SCANCODE_UP, Button::Up},        {SDL_SCANCODE_W, Button::Up},
    {SDL_SCANCODE_DOWN, Button::Down},    {SDL_SCANCODE_S, Button::Down},
    {SDL_SCANCODE_LEFT, Button::Left},    {SDL_SCANCODE_A, Button::Left},
    {SDL_SCANCODE_RIGHT, Button::Right},  {SDL_SCANCODE_D, Button::Right},
    {SDL_SCANCODE_SPACE, Button::A},      {SDL_SCANCODE_Z, Button::A},
    {SDL_SCANCODE_KP_2, Button::A},       {SDL_SCANCODE_X, Button::B},
    {SDL_SCANCODE_J, Button::B},          {SDL_SCANCODE_KP_1, Button::B},
    {SDL_SCANCODE_C, Button::X},          {SDL_SCANCODE_K, Button::X},
    {SDL_SCANCODE_KP_5, Button::X},       {SDL_SCANCODE_V, Button::Y},
    {SDL_SCANCODE_L, Button::Y},          {SDL_SCANCODE_KP_4, Button::Y},
    {SDL_SCANCODE_LSHIFT, Button::L},     {SDL_SCANCODE_RSHIFT, Button::R},
    {SDL_SCANCODE_TAB, Button::Select},   {SDL_SCANCODE_RETURN, Button::Start},
    {SDL_SCANCODE_F, Button::FullScreen},
};

const std::vector<std::string> Input::kGamepadDB = {
#include "engine/gamepad_db.inc"
};

Input::Input()
    : key_binds(kDefaultKeyBinds), pad_binds(kDefaultPadBinds), axis_binds(kDefaultAxisBinds) {}

bool Input::mapping_for_platform(const std::string& row, const char* platform) {
    static const std::string kField = "platform:";
    const std::size_t at = row.find(kField);
    if (at == std::string::npos) {
        return true;
    }
    const std::size_t start = at + kField.size();
    const std::size_t end = std::min(row.find(',', start), row.size());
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
    process_controllers();
    axis_state.fill(0);
}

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
                if (event.key.repeat == 0) {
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
                if (event.type == pushed_event_type()) {
                    pushed(event);
                }
                break;
        }
    }
    return true;
}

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

void Input::push_command(Command command) {
    push_pressed(kPushedCommandBase + static_cast<int>(command), true);
}

void Input::drop_queued_presses() {
    SDL_FlushEvent(SDL_KEYDOWN);
    SDL_FlushEvent(SDL_CONTROLLERBUTTONDOWN);
    SDL_FilterEvents(
        [](void*, SDL_Event* event) {
            const bool pushed_press =
                event->type == pushed_event_type() && event->user.code % 2 != 0;
            return pushed_press ? 0 : 1;
        },
        nullptr);
}

void Input::pushed(const SDL_Event& event) {
    const int code = event.user.code / 2;
    const bool down = event.user.code % 2 != 0;
    if (code >= kPushedCommandBase) {
        const auto command = static_cast<Command>(code - kPushedCommandBase);
        if (command == Command::Pause || command == Command::Mute) {
            commands.insert(command);
        }
        return;
    }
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

void Input::set_controls(const Controls& controls) {
    table = controls;
    default_binds.clear();
    default_commands.clear();
    for (const auto& key : table.start_keys) {
        default_binds[key.first] = key.second;
    }
    for (const Action& action : table.actions) {
        for (int key : action.default_keys) {
            if (action.command != Command::None) {
                default_commands[key] = action.command;
            } else {
                default_binds[key] = action.button;
            }
        }
    }
    reset_keys();
}

int Input::find_action(const std::string& id) const {
    for (int action = 0; action < action_count(); ++action) {
        if (table.actions[action].id == id) {
            return action;
        }
    }
    return -1;
}

int Input::action_with(Button button) const {
    for (int action = 0; action < action_count(); ++action) {
        if (button != Button::None && table.actions[action].button == button) {
            return action;
        }
    }
    return -1;
}

int Input::action_with(Command command) const {
    for (int action = 0; action < action_count(); ++action) {
        if (command != Command::None && table.actions[action].command == command) {
            return action;
        }
    }
    return -1;
}

// Made from the bindings themselves: the keys that press the action's button or give its
// command, the one bound last first.
std::vector<int> Input::keys_of(int action) const {
    std::vector<int> keys;
    if (action < 0 || action >= action_count()) {
        return keys;
    }
    const Action& what = table.actions[action];
    for (int key = SDL_SCANCODE_UNKNOWN + 1; key < SDL_NUM_SCANCODES; ++key) {
        const auto scancode = static_cast<SDL_Scancode>(key);
        const bool gives = what.command != Command::None
                               ? key != kMenuKey && commandbind(scancode) == what.command
                               : what.button != Button::None && keybind(scancode) == what.button;
        if (gives) {
            keys.push_back(key);
        }
    }
    const auto when = [this](int key) {
        const auto found = bound_at.find(key);
        return found == bound_at.end() ? 0u : found->second;
    };
    std::stable_sort(keys.begin(), keys.end(), [&when](int a, int b) { return when(a) > when(b); });
    return keys;
}

std::vector<int> Input::default_keys_of(int action) const {
    if (action < 0 || action >= action_count()) {
        return {};
    }
    return table.actions[action].default_keys;
}

int Input::action_of(int key) const {
    if (key <= SDL_SCANCODE_UNKNOWN || key >= SDL_NUM_SCANCODES || key == kMenuKey) {
        return -1;
    }
    const auto scancode = static_cast<SDL_Scancode>(key);
    const int by_button = action_with(keybind(scancode));
    return by_button >= 0 ? by_button : action_with(commandbind(scancode));
}

int Input::assign(const std::map<int, std::vector<int>>& wanted) {
    std::unordered_set<int> given;
    for (const auto& entry : wanted) {
        if (entry.first < 0 || entry.first >= action_count() ||
            entry.second.size() > kKeysPerAction) {
            return kRefused;
        }
        for (int key : entry.second) {
            if (key == kMenuKey || key <= SDL_SCANCODE_UNKNOWN || key >= SDL_NUM_SCANCODES ||
                !given.insert(key).second) {
                return kRefused;
            }
        }
    }
    // The rule: an action that must keep a key never loses its last one.
    for (int action = 0; action < action_count(); ++action) {
        if (!table.actions[action].must_keep) {
            continue;
        }
        const auto found = wanted.find(action);
        const std::vector<int> before = keys_of(action);
        bool left = found != wanted.end() && !found->second.empty();
        if (found == wanted.end()) {
            left = before.empty() || std::any_of(before.begin(), before.end(),
                                                 [&given](int key) { return !given.count(key); });
        }
        if (!left) {
            return action;
        }
    }
    for (const auto& entry : wanted) {
        for (int old : keys_of(entry.first)) {
            if (!given.count(old)) {
                unbind(old);
            }
        }
    }
    for (const auto& entry : wanted) {
        const Action& what = table.actions[entry.first];
        // The first key is bound last.
        for (auto key = entry.second.rbegin(); key != entry.second.rend(); ++key) {
            put(*key, what.button, what.command);
        }
    }
    return kDone;
}

int Input::bind_action(int action, int key) {
    if (action < 0 || action >= action_count()) {
        return kRefused;
    }
    std::vector<int> keys = keys_of(action);
    keys.erase(std::remove(keys.begin(), keys.end(), key), keys.end());
    keys.insert(keys.begin(), key);
    if (keys.size() > kKeysPerAction) {
        keys.resize(kKeysPerAction);
    }
    return assign({{action, keys}});
}

void Input::reset_keys() {
    key_binds.clear();
    command_keys.clear();
    bound_at.clear();
    for (const auto& bind : default_binds) {
        key_binds[bind.first] = bind.second;
    }
    for (const auto& command : default_commands) {
        command_keys[command.first] = command.second;
    }
    // An action's first default key first.
    for (const Action& action : table.actions) {
        for (auto key = action.default_keys.rbegin(); key != action.default_keys.rend(); ++key) {
            bound_at[*key] = ++binds_made;
        }
    }
    ++revision;
}

std::vector<std::pair<std::string, std::string>> Input::use_keys(
    const std::map<std::string, std::vector<int>>& keys, const std::vector<int>& freed) {
    std::map<std::string, std::string> left_out;
    if (keys.empty() && freed.empty()) {
        return {};
    }
    std::map<int, std::string> named_by;
    for (const auto& line : keys) {
        if (find_action(line.first) < 0) {
            left_out[line.first] = "no action " + line.first;
            continue;
        }
        for (int key : line.second) {
            const auto earlier = named_by.find(key);
            if (earlier != named_by.end()) {
                const std::string why = "keys." + earlier->second + " and keys." + line.first +
                                        " both name " + key_names::id(key);
                left_out.emplace(earlier->second, why);
                left_out.emplace(line.first, why);
            }
            named_by[key] = line.first;
        }
    }
    // Each round leaves out at least one more line, until none leaves an action without a key.
    for (std::size_t rounds = 0; rounds <= keys.size(); ++rounds) {
        reset_keys();
        std::map<int, std::vector<int>> wanted;
        for (const auto& line : keys) {
            if (!left_out.count(line.first)) {
                wanted[find_action(line.first)] = line.second;
            }
        }
        const int needy = assign(wanted);
        if (needy == kDone) {
            break;
        }
        if (needy == kRefused) {
            for (const auto& line : wanted) {
                if (assign({line}) == kRefused) {
                    left_out.emplace(table.actions[line.first].id,
                                     "keys." + table.actions[line.first].id +
                                         " names keys that cannot be given");
                }
                reset_keys();
            }
            continue;
        }
        const Action& needs = table.actions[needy];
        if (wanted.count(needy)) {
            left_out.emplace(needs.id,
                             "keys." + needs.id + " leaves " + needs.label + " without a key");
            continue;
        }
        const std::vector<int> its_keys = keys_of(needy);
        for (const auto& line : wanted) {
            for (int key : line.second) {
                if (std::find(its_keys.begin(), its_keys.end(), key) != its_keys.end()) {
                    left_out.emplace(table.actions[line.first].id,
                                     "keys." + table.actions[line.first].id +
                                         " takes every key of " + needs.label);
                }
            }
        }
    }
    for (int key : freed) {
        if (action_of(key) < 0 && key != kMenuKey) {
            unbind(key);
        }
    }
    return {left_out.begin(), left_out.end()};
}

std::map<std::string, std::vector<int>> Input::changed_keys() const {
    std::map<std::string, std::vector<int>> changed;
    for (int action = 0; action < action_count(); ++action) {
        const std::vector<int> keys = keys_of(action);
        if (keys != default_keys_of(action)) {
            changed[table.actions[action].id] = keys;
        }
    }
    return changed;
}

std::vector<int> Input::freed_keys() const {
    std::vector<int> freed;
    for (const auto& key : table.start_keys) {
        const auto scancode = static_cast<SDL_Scancode>(key.first);
        if (keybind(scancode) == Button::None && commandbind(scancode) == Command::None) {
            freed.push_back(key.first);
        }
    }
    std::sort(freed.begin(), freed.end());
    freed.erase(std::unique(freed.begin(), freed.end()), freed.end());
    return freed;
}

std::string Input::key_labels(int action) const {
    if (action < 0 || action >= action_count()) {
        return "none";
    }
    std::string text =
        table.actions[action].command == Command::Pause ? key_names::label(kMenuKey) : "";
    for (int key : keys_of(action)) {
        text += (text.empty() ? "" : ", ") + key_names::label(key);
    }
    return text.empty() ? "none" : text;
}

void Input::put(int key, Button button, Command command) {
    if (command != Command::None) {
        key_binds.erase(key);
        command_keys[key] = command;
    } else {
        command_keys.erase(key);
        key_binds[key] = button;
    }
    bound_at[key] = ++binds_made;
    ++revision;
}

void Input::unbind(int key) {
    key_binds.erase(key);
    command_keys.erase(key);
    bound_at.erase(key);
    ++revision;
}

std::vector<Input::Button> Input::all_pressed() const {
    return std::vector<Button>(pressed.begin(), pressed.end());
}

void Input::bind_key(SDL_Scancode key, Button button) {
    put(key, button, Command::None);
}

void Input::bind_pad(SDL_GameControllerButton pad_button, Button button) {
    pad_binds[pad_button] = button;
    ++revision;
}

void Input::bind_axis(int axis, Button negative, Button positive) {
    axis_binds[axis] = {negative, positive};
    ++revision;
}

Input::Button Input::keybind(SDL_Scancode key) const {
    auto found = key_binds.find(key);
    return found == key_binds.end() ? Button::None : found->second;
}

// key_binds is the truth for buttons: a key bound to a button there gives no command.
Input::Command Input::commandbind(SDL_Scancode key) const {
    if (key == kMenuKey) {
        return Command::Pause;
    }
    if (keybind(key) != Button::None) {
        return Command::None;
    }
    auto found = command_keys.find(key);
    return found == command_keys.end() ? Command::None : found->second;
}

Input::Button Input::padbind(SDL_GameControllerButton pad_button) const {
    auto found = pad_binds.find(pad_button);
    return found == pad_binds.end() ? Button::None : found->second;
}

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
    if (axis > 63) {
        return;
    }
    const int value = event.caxis.value;
    const int side = value < -16000 ? -1 : value > 16000 ? 1 : 0;
    auto binding = axis_binds.find(axis);
    if (binding == axis_binds.end()) {
        return;
    }
    const int old = axis_state[static_cast<std::size_t>(axis)];
    if (side == old) {
        return;
    }
    const Button negative = binding->second.first;
    const Button positive = binding->second.second;
    if (side == -1) {
        press(negative);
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

void Input::end_editing() {
    editing_text = false;
    SDL_StopTextInput();
}

void Input::text_input(const std::string& text) {
    text_buffer = text;
}
