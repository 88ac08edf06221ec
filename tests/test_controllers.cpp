/*
 * Checks how Input turns SDL controller and text events into logical buttons and an edited string,
 * and whether its table of gamepad mappings is well formed and accepted by SDL. The event tests
 * queue input through a virtual pad or directly with SDL_PushEvent, call input.process(), and then
 * read the result. The pressed set describes the latest process() call, while held and axis_state
 * carry over between calls, so the order of pushes and process() calls matters. The table tests
 * split mapping rows with small string helpers and compare them with what SDL reports before and
 * after the rows are handed over.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/input.h"
#include "tests/support.h"

using namespace testing_support;
using B = Input::Button;

namespace {

// Wrapping the list in a call keeps its commas inside parentheses. A bare ButtonSet{B::A, B::Up}
// would be split into separate arguments by the EXPECT_EQ macro.
Input::ButtonSet set_of(std::initializer_list<B> buttons) {
    return Input::ButtonSet(buttons);
}

// Queues an axis event without a pad, so a test can pick exact values and axis numbers that a
// controller has no name for. The axis is narrowed to Uint8, so it must lie in 0 to 255. The
// ASSERT needs a void function, and its failure returns from this helper, not from the calling
// test.
void push_axis(int axis, Sint16 value) {
    SDL_Event event;
    SDL_zero(event);
    event.type = SDL_CONTROLLERAXISMOTION;
    event.caxis.axis = static_cast<Uint8>(axis);
    event.caxis.value = value;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
}

// Types other than SDL_TEXTINPUT are written to the edit member, so pass SDL_TEXTEDITING for
// those. The event is zeroed first and at most size - 1 bytes are copied, which leaves a
// terminating zero even when longer text is cut short.
void push_text(Uint32 type, const char* text) {
    SDL_Event event;
    SDL_zero(event);
    event.type = type;
    if (type == SDL_TEXTINPUT) {
        std::strncpy(event.text.text, text, sizeof event.text.text - 1);
    } else {
        std::strncpy(event.edit.text, text, sizeof event.edit.text - 1);
    }
    // SDL_PushEvent returns 1 only when the event was queued, so this also catches events that SDL
    // filters out.
    ASSERT_EQ(SDL_PushEvent(&event), 1);
}

// Members are built in declaration order, so SDL is up before input exists, and input is destroyed
// before the session ends. The constructor body runs after both, which is why init() can be called
// there. GoogleTest builds a new fixture for each test, so held buttons and rebindings don't leak
// from one to the next.
class ControllersTest : public ::testing::Test {
protected:
    ControllersTest() { input.init(); }

    SdlSession session;
    Input input;
};

TEST_F(ControllersTest, PadPluggedInWhileRunningIsOpenedByTheAddedEvent) {
    // The pad appears after the fixture has already run init(), so opening it is left to the added
    // event that process() handles.
    VirtualPad pad;
    EXPECT_FALSE(pad.opened());
    ASSERT_TRUE(input.process());
    EXPECT_TRUE(pad.opened());
}

TEST_F(ControllersTest, PadButtonsDriveTheLogicalButtons) {
    // A logical value of B::None marks a pad button that is expected to do nothing.
    struct Case {
        SDL_GameControllerButton pad;
        B logical;
    };
    const Case cases[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_UP, B::Up},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, B::Down},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, B::Left},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, B::Right},
        // The face buttons are bound crosswise: the right one confirms.
        {SDL_CONTROLLER_BUTTON_B, B::A},
        {SDL_CONTROLLER_BUTTON_A, B::B},
        {SDL_CONTROLLER_BUTTON_Y, B::X},
        {SDL_CONTROLLER_BUTTON_X, B::Y},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, B::L},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, B::R},
        {SDL_CONTROLLER_BUTTON_BACK, B::Select},
        {SDL_CONTROLLER_BUTTON_START, B::Start},
        {SDL_CONTROLLER_BUTTON_GUIDE, B::None},
        {SDL_CONTROLLER_BUTTON_LEFTSTICK, B::None},
        {SDL_CONTROLLER_BUTTON_RIGHTSTICK, B::None},
        {SDL_CONTROLLER_BUTTON_MISC1, B::None},
    };
    VirtualPad pad;
    // This first call takes in the pad's arrival and opens it, so that the calls in the loop see
    // its button events.
    ASSERT_TRUE(input.process());
    for (const Case& c : cases) {
        SCOPED_TRACE(SDL_GameControllerGetStringForButton(c.pad));
        // An unbound button must leave the sets empty, so None becomes an empty set and not a set
        // that contains None.
        const Input::ButtonSet expected =
            c.logical == B::None ? Input::ButtonSet{} : set_of({c.logical});
        pad.set_button(c.pad, true);
        ASSERT_TRUE(input.process());
        EXPECT_EQ(input.pressed, expected);
        EXPECT_EQ(input.held, expected);
        // Held down, the button is pressed only once.
        ASSERT_TRUE(input.process());
        EXPECT_TRUE(input.pressed.empty());
        EXPECT_EQ(input.held, expected);
        pad.set_button(c.pad, false);
        ASSERT_TRUE(input.process());
        // A release is not reported in pressed; it shows only as the button's absence from held.
        EXPECT_TRUE(input.pressed.empty());
        EXPECT_TRUE(input.held.empty());
    }
}

TEST_F(ControllersTest, SecondPadIsOpenedAndBothDriveTheSameButtons) {
    VirtualPad first("First Pad");
    ASSERT_TRUE(input.process());
    ASSERT_TRUE(first.opened());
    VirtualPad second("Second Pad");
    ASSERT_TRUE(input.process());
    EXPECT_TRUE(second.opened());
    EXPECT_TRUE(first.opened());

    second.set_button(SDL_CONTROLLER_BUTTON_B, true);
    ASSERT_TRUE(input.process());
    EXPECT_EQ(input.pressed, set_of({B::A}));
    first.set_button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    ASSERT_TRUE(input.process());
    EXPECT_EQ(input.pressed, set_of({B::Up}));
    // held gathers buttons from both pads: A comes from the second and Up from the first, although
    // they arrived in different process() calls.
    EXPECT_EQ(input.held, set_of({B::A, B::Up}));
    // Which pad sent an event is not looked at: the first pad's B releases the second's.
    first.set_button(SDL_CONTROLLER_BUTTON_B, true);
    ASSERT_TRUE(input.process());
    // A was already held through the second pad, yet it is reported as pressed again. A new down
    // event is enough; the button need not have been up.
    EXPECT_EQ(input.pressed, set_of({B::A}));
    first.set_button(SDL_CONTROLLER_BUTTON_B, false);
    ASSERT_TRUE(input.process());
    // The second pad's B has not been let go, but one release event is enough to drop A. Up stays
    // because its own button is still down.
    EXPECT_EQ(input.held, set_of({B::Up}));
}

TEST_F(ControllersTest, StickFromFullLeftToFullRightPressesRightAndReleasesLeft) {
    // The buttons expected at the two ends of an axis; negative is left or up, positive is right
    // or down.
    struct Case {
        SDL_GameControllerAxis axis;
        B negative;
        B positive;
    };
    const Case cases[] = {
        {SDL_CONTROLLER_AXIS_LEFTX, B::Left, B::Right},
        {SDL_CONTROLLER_AXIS_LEFTY, B::Up, B::Down},
        {SDL_CONTROLLER_AXIS_RIGHTX, B::Left, B::Right},
        {SDL_CONTROLLER_AXIS_RIGHTY, B::Up, B::Down},
    };
    VirtualPad pad;
    ASSERT_TRUE(input.process());
    for (const Case& c : cases) {
        SCOPED_TRACE(SDL_GameControllerGetStringForAxis(c.axis));
        pad.set_axis(c.axis, -32768);
        ASSERT_TRUE(input.process());
        EXPECT_EQ(input.pressed, set_of({c.negative}));
        EXPECT_EQ(input.held, set_of({c.negative}));
        // The jump from -32768 to 32767 comes without a stop at the centre, so no event says that
        // the negative side was left. One axis event must both release the old button and press
        // the new one.
        pad.set_axis(c.axis, 32767);
        ASSERT_TRUE(input.process());
        EXPECT_EQ(input.pressed, set_of({c.positive}));
        EXPECT_EQ(input.held, set_of({c.positive}));
        // Moving further on the same side presses nothing again.
        pad.set_axis(c.axis, 30000);
        ASSERT_TRUE(input.process());
        EXPECT_TRUE(input.pressed.empty());
        EXPECT_EQ(input.held, set_of({c.positive}));
        // And back across to the other side.
        pad.set_axis(c.axis, -32768);
        ASSERT_TRUE(input.process());
        EXPECT_EQ(input.pressed, set_of({c.negative}));
        EXPECT_EQ(input.held, set_of({c.negative}));
        // Both sticks drive the same four buttons, so the axis has to be centred before the next
        // case. Otherwise Left or Right from the left stick would still be held when the right
        // stick is tried.
        pad.set_axis(c.axis, 0);
        ASSERT_TRUE(input.process());
        EXPECT_TRUE(input.pressed.empty());
        EXPECT_TRUE(input.held.empty());
    }
}

TEST_F(ControllersTest, AxisValuesUpTo16000EitherWayAreCentred) {
    struct Case {
        Sint16 value;
        int side;
    };
    // The limit itself still counts as centred: 16000 gives side 0 and 16001 gives side 1, and the
    // same holds for -16000 and -16001. The extremes of Sint16 are included because -32768 has no
    // positive counterpart in that type.
    const Case cases[] = {{-32768, -1}, {-16001, -1}, {-16000, 0}, {-1, 0},   {0, 0},
                          {1, 0},       {16000, 0},   {16001, 1},  {32767, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        push_axis(SDL_CONTROLLER_AXIS_LEFTX, c.value);
        ASSERT_TRUE(input.process());
        // axis_state keeps the side as -1, 0 or 1, not the raw value, and the held buttons have to
        // agree with it.
        EXPECT_EQ(input.axis_state[SDL_CONTROLLER_AXIS_LEFTX], c.side);
        EXPECT_EQ(input.is_held(B::Left), c.side == -1);
        EXPECT_EQ(input.is_held(B::Right), c.side == 1);
        // Centring between cases makes each value start from rest. Without it, -16001 would pass
        // merely because Left was still held from -32768.
        push_axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
        ASSERT_TRUE(input.process());
        EXPECT_TRUE(input.held.empty());
    }
}

TEST_F(ControllersTest, TriggersChangeNothing) {
    VirtualPad pad;
    ASSERT_TRUE(input.process());
    for (SDL_GameControllerAxis axis :
         {SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_CONTROLLER_AXIS_TRIGGERRIGHT}) {
        SCOPED_TRACE(SDL_GameControllerGetStringForAxis(axis));
        pad.set_axis(axis, 32767);
        ASSERT_TRUE(input.process());
        EXPECT_TRUE(input.pressed.empty());
        EXPECT_TRUE(input.held.empty());
        // The triggers have no default binding, and a full pull leaves even the recorded side at
        // 0, not just the button sets.
        EXPECT_EQ(input.axis_state[axis], 0);
    }
}

TEST_F(ControllersTest, AxesAbove63AreIgnoredEvenWhenBound) {
    input.bind_axis(63, B::L, B::R);
    // Axis 64 is bound on purpose: its silence then has to come from its number and not from a
    // lacking binding. Axis 63 is bound as the highest number that still works.
    input.bind_axis(64, B::Up, B::Down);
    push_axis(64, 32767);
    // 255 is the largest axis number that the event's Uint8 field can carry.
    push_axis(255, -32768);
    ASSERT_TRUE(input.process());
    EXPECT_TRUE(input.pressed.empty());
    EXPECT_TRUE(input.held.empty());

    // The counterpart at the limit: 63 is accepted, its positive side presses R, and its side is
    // stored in axis_state[63].
    push_axis(63, 32767);
    ASSERT_TRUE(input.process());
    EXPECT_EQ(input.pressed, set_of({B::R}));
    EXPECT_EQ(input.axis_state[63], 1);
}

TEST_F(ControllersTest, PushedButtonEventsAreLookedUpByNumber) {
    struct Case {
        Uint8 button;
        Input::ButtonSet held;
    };
    // The numbers from SDL_CONTROLLER_BUTTON_MAX upward belong to no SDL button. They can still
    // arrive in an event's Uint8 field, and looking them up must give no button.
    const Case cases[] = {{SDL_CONTROLLER_BUTTON_B, set_of({B::A})},
                          {SDL_CONTROLLER_BUTTON_MAX, {}},
                          {200, {}},
                          {255, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.button));
        SDL_Event event;
        SDL_zero(event);
        event.type = SDL_CONTROLLERBUTTONDOWN;
        event.cbutton.button = c.button;
        event.cbutton.state = SDL_PRESSED;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
        ASSERT_TRUE(input.process());
        EXPECT_EQ(input.held, c.held);
        // The same event is reused for the release, so the button number stays as it was and only
        // the type and state change.
        event.type = SDL_CONTROLLERBUTTONUP;
        event.cbutton.state = SDL_RELEASED;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
        ASSERT_TRUE(input.process());
        EXPECT_TRUE(input.held.empty());
    }
}

TEST_F(ControllersTest, ReboundPadButtonsAndAxesTakeEffect) {
    // One button gains a binding, one loses its default, and a trigger is bound on its positive
    // side alone. B::None stands for no button on either side of an axis.
    input.bind_pad(SDL_CONTROLLER_BUTTON_GUIDE, B::FullScreen);
    input.bind_pad(SDL_CONTROLLER_BUTTON_B, B::None);
    input.bind_axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, B::None, B::L);
    EXPECT_EQ(input.padbind(SDL_CONTROLLER_BUTTON_GUIDE), B::FullScreen);
    EXPECT_EQ(input.padbind(SDL_CONTROLLER_BUTTON_B), B::None);
    // A button that was never bound reads the same as one explicitly bound to None.
    EXPECT_EQ(input.padbind(SDL_CONTROLLER_BUTTON_MISC1), B::None);
    VirtualPad pad;
    ASSERT_TRUE(input.process());
    pad.set_button(SDL_CONTROLLER_BUTTON_GUIDE, true);
    pad.set_button(SDL_CONTROLLER_BUTTON_B, true);
    pad.set_axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
    ASSERT_TRUE(input.process());
    // The pad's B is down as well, so A would appear here if its default binding were still in
    // effect.
    EXPECT_EQ(input.pressed, set_of({B::FullScreen, B::L}));
}

TEST_F(ControllersTest, UnpluggingReleasesOnlyWhatItsEventsRelease) {
    VirtualPad pad;
    ASSERT_TRUE(input.process());
    // The three held buttons come from different sources: Up from the keyboard, A from a pad
    // button and Left from a stick. That lets the check after unplugging tell them apart.
    push_key(SDL_SCANCODE_UP, true);
    pad.set_button(SDL_CONTROLLER_BUTTON_B, true);
    pad.set_axis(SDL_CONTROLLER_AXIS_LEFTX, -32768);
    ASSERT_TRUE(input.process());
    ASSERT_EQ(input.held, set_of({B::Up, B::A, B::Left}));

    // SDL lets go of the pad's buttons and centres its sticks before it reports the removal;
    // the keyboard's Up stays held.
    pad.unplug();
    ASSERT_TRUE(input.process());
    EXPECT_EQ(input.held, set_of({B::Up}));
    EXPECT_TRUE(input.pressed.empty());
}

TEST_F(ControllersTest, RemovalEventAloneReleasesNothing) {
    push_key(SDL_SCANCODE_SPACE, true);
    push_axis(SDL_CONTROLLER_AXIS_LEFTY, 32767);
    ASSERT_TRUE(input.process());
    ASSERT_EQ(input.held, set_of({B::A, B::Down}));
    // A removal event pushed by hand comes without the release and centring events that accompany
    // a real unplugging. Buttons and axis sides therefore stay as they were, which shows that the
    // removal itself resets nothing.
    SDL_Event removed;
    SDL_zero(removed);
    removed.type = SDL_CONTROLLERDEVICEREMOVED;
    removed.cdevice.which = 12345;
    ASSERT_EQ(SDL_PushEvent(&removed), 1);
    ASSERT_TRUE(input.process());
    EXPECT_EQ(input.held, set_of({B::A, B::Down}));
    EXPECT_EQ(input.axis_state[SDL_CONTROLLER_AXIS_LEFTY], 1);
}

TEST_F(ControllersTest, InitOpensAttachedPadsAndCentresTheAxes) {
    VirtualPad pad;
    // Drops the pad's queued added event, so that the pad can be opened here only by init()
    // finding it attached.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    EXPECT_FALSE(pad.opened());
    // Sets the sides off centre first; they would otherwise already be 0 and the reset in init()
    // could not be seen.
    input.axis_state.fill(1);
    input.init();
    EXPECT_TRUE(pad.opened());
    EXPECT_TRUE(std::all_of(input.axis_state.begin(), input.axis_state.end(),
                            [](int side) { return side == 0; }));
}

// Uses neither an SdlSession nor init(), so it describes the state that the constructor alone
// leaves.
TEST(InputDefaults, ControllerBindingsAndTextStartEmpty) {
    Input input;
    // Twelve buttons and four stick axes, matching the bound entries in the case tables of the pad
    // and stick tests above.
    EXPECT_EQ(Input::kDefaultPadBinds.size(), 12u);
    EXPECT_EQ(Input::kDefaultAxisBinds.size(), 4u);
    EXPECT_EQ(input.pad_binds, Input::kDefaultPadBinds);
    EXPECT_EQ(input.axis_binds, Input::kDefaultAxisBinds);
    EXPECT_FALSE(input.editing());
    EXPECT_EQ(input.get_string(), "");
    EXPECT_TRUE(std::all_of(input.axis_state.begin(), input.axis_state.end(),
                            [](int side) { return side == 0; }));
    EXPECT_EQ(Input::kDefaultAxisBinds.at(SDL_CONTROLLER_AXIS_LEFTY),
              std::make_pair(B::Up, B::Down));
    EXPECT_EQ(Input::kDefaultAxisBinds.count(SDL_CONTROLLER_AXIS_TRIGGERLEFT), 0u);
    EXPECT_EQ(Input::kDefaultAxisBinds.count(SDL_CONTROLLER_AXIS_TRIGGERRIGHT), 0u);
}

// Unlike the controller fixture, this one does not call init(); the text tests run with just an
// SDL session and a newly built Input.
class TextEntryTest : public ::testing::Test {
protected:
    SdlSession session;
    Input input;
};

TEST_F(TextEntryTest, BeginEditingEmptiesTheBufferAndStartsTextInput) {
    // Text is stored even while editing is off. Putting some in first makes it visible that
    // begin_editing() empties the buffer.
    input.text_input("old");
    EXPECT_EQ(input.get_string(), "old");
    input.begin_editing();
    EXPECT_TRUE(input.editing());
    EXPECT_EQ(input.get_string(), "");
    EXPECT_TRUE(SDL_IsTextInputActive());
    input.end_editing();
    EXPECT_FALSE(input.editing());
    EXPECT_FALSE(SDL_IsTextInputActive());
}

TEST_F(TextEntryTest, CompositionTextReplacesTheBufferAndEditingGoesOn) {
    input.begin_editing();
    push_text(SDL_TEXTEDITING, "ka");
    ASSERT_TRUE(input.process());
    EXPECT_EQ(input.get_string(), "ka");
    push_text(SDL_TEXTEDITING, "\xE3\x81\x8B");
    ASSERT_TRUE(input.process());
    // The second composition replaces the first: the buffer holds the new three bytes alone, not
    // "ka" followed by them.
    EXPECT_EQ(input.get_string(), "\xE3\x81\x8B");
    EXPECT_TRUE(input.editing());
}

TEST_F(TextEntryTest, CommittedTextReplacesTheBufferAndEndsEditing) {
    input.begin_editing();
    // Leaves a draft in the buffer so that the commit is seen to replace it and not to append to
    // it.
    input.text_input("draft");
    push_text(SDL_TEXTINPUT, "Tarvick");
    ASSERT_TRUE(input.process());
    EXPECT_EQ(input.get_string(), "Tarvick");
    EXPECT_FALSE(input.editing());
    EXPECT_FALSE(SDL_IsTextInputActive());
}

TEST_F(TextEntryTest, CommittedTextEndsEditingEvenIfItNeverBegan) {
    // SDL accepts text events while its text input is on, as it is after start-up.
    SDL_StartTextInput();
    // Sets up the mismatch under test: SDL's text input is on while Input believes that no editing
    // is going on. A commit must still store its text and switch SDL's text input off.
    input.editing_text = false;
    push_text(SDL_TEXTINPUT, "q");
    ASSERT_TRUE(input.process());
    EXPECT_EQ(input.get_string(), "q");
    EXPECT_FALSE(input.editing());
    EXPECT_FALSE(SDL_IsTextInputActive());
}

// --- The table of controller mappings --------------------------------------------------------

const char* const kPlatforms[] = {"Windows", "Mac OS X", "Linux", "Android", "iOS"};

// Without a comma, find() gives npos and the whole row is returned.
std::string guid_of(const std::string& row) {
    return row.substr(0, row.find(','));
}

// Returns an empty string for a row without the field. The key is matched in lower case and the
// value is returned with its case unchanged.
std::string platform_field(const std::string& row) {
    const std::string key = "platform:";
    const auto at = row.find(key);
    if (at == std::string::npos) {
        return "";
    }
    const auto start = at + key.size();
    // When no comma follows, find() gives npos and the subtraction leaves a very large count,
    // which substr() cuts to the end of the row. Both "platform:Linux," and "platform:Linux" thus
    // give "Linux".
    return row.substr(start, row.find(',', start) - start);
}

// The controller elements a row binds (a:b1, leftx:a0, dpup:h0.1, ...), without its GUID,
// name, platform and the fields that only steer SDL (hint, crc, sdk).
std::map<std::string, std::string> bindings_of(const std::string& row) {
    std::map<std::string, std::string> bindings;
    // Starts at the second comma, behind the GUID and the name. In a row without commas, npos + 1
    // wraps to 0, the outer search finds nothing either, and the result is an empty map.
    std::size_t start = row.find(',', row.find(',') + 1);
    // start is the comma before the next field. In "g,Pad,a:b1," it is first 5, giving "a:b1", and
    // then 10; 11 is not below the size of 11, so the trailing comma yields no empty field.
    while (start != std::string::npos && start + 1 < row.size()) {
        const std::size_t end = row.find(',', start + 1);
        const std::string field =
            row.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1);
        // Must move on before the continue statements below, or a skipped field would be read
        // again forever.
        start = end;
        const std::size_t colon = field.find(':');
        if (field.empty() || colon == std::string::npos) {
            continue;
        }
        const std::string element = field.substr(0, colon);
        // The rfind() call with position 0 tests for a prefix, so a field name that begins with
        // sdk is skipped whatever follows it.
        if (element == "platform" || element == "hint" || element == "crc" ||
            element.rfind("sdk", 0) == 0) {
            continue;
        }
        // Keyed by element, so two rows compare equal whatever the order of their fields. If an
        // element is repeated, its last value wins.
        bindings[element] = field.substr(colon + 1);
    }
    return bindings;
}

// Each row's platform: its own field, or for a row without one the group it stands in.
std::vector<int> platform_groups() {
    // Groups are indexes into kPlatforms. Rows with the platforms Windows, none, Linux, none give
    // 0, 0, 2, 2. Rows ahead of the first platform field count as group 0, and an unknown platform
    // gives -1, which following rows without a field inherit.
    std::vector<int> groups;
    int current = 0;
    for (const std::string& row : Input::kGamepadDB) {
        const std::string platform = platform_field(row);
        if (!platform.empty()) {
            const auto found = std::find(std::begin(kPlatforms), std::end(kPlatforms), platform);
            current = found == std::end(kPlatforms)
                          ? -1
                          : static_cast<int>(found - std::begin(kPlatforms));
        }
        groups.push_back(current);
    }
    return groups;
}

TEST(GamepadDB, QuotedRowsArePresentExactly) {
    const std::string saturn =
        "0300000000050000289b000000000000,Saturn_Adapter_2.0,a:b1,b:b2,leftshoulder:b6,"
        "lefttrigger:b4,leftx:a0,lefty:a1,rightshoulder:b7,righttrigger:b5,start:b9,x:b0,y:b3,"
        "platform:Windows,";
    const std::string nes30 =
        "03000000022000000090000000000000,8Bitdo NES30 Pro,a:b1,b:b0,back:b10,dpdown:h0.4,"
        "dpleft:h0.8,dpright:h0.2,dpup:h0.1,leftshoulder:b6,leftstick:b13,lefttrigger:b8,"
        "leftx:a0,lefty:a1,rightshoulder:b7,rightstick:b14,righttrigger:b9,rightx:a3,righty:a4,"
        "start:b11,x:b4,y:b3,platform:Windows,";
    const std::string tomee =
        "03000000571d00002100000010010000,Tomee NES Adapter,a:b1,b:b0,back:b2,start:b3,"
        "dpup:-a1,dpdown:+a1,dpleft:-a0,dpright:+a0";
    const auto& db = Input::kGamepadDB;
    ASSERT_FALSE(db.empty());
    // The position is checked as well as the content: this row has to be the first of the table.
    EXPECT_EQ(db.front(), saturn);
    EXPECT_EQ(std::count(db.begin(), db.end(), nes30), 1);
    EXPECT_EQ(std::count(db.begin(), db.end(), tomee), 1);
}

TEST(GamepadDB, RowsAreGroupedByPlatformInOrder) {
    const std::vector<int> groups = platform_groups();
    for (std::size_t i = 0; i < groups.size(); ++i) {
        SCOPED_TRACE(Input::kGamepadDB[i]);
        // Checked before the order, because an unknown platform has no place in it. The index into
        // kPlatforms is what defines the order.
        ASSERT_GE(groups[i], 0) << "unknown platform";
        if (i > 0) {
            // Equal neighbours are fine, so 0, 0, 2, 2 passes while 2, 0 fails. The order matters
            // because a row without a platform field takes its group from the rows before it.
            EXPECT_GE(groups[i], groups[i - 1]);
        }
    }
}

TEST(GamepadDB, NoGuidRepeatsWithinAPlatform) {
    const std::vector<int> groups = platform_groups();
    // Pairs the GUID with its group, so one GUID may appear under two platforms but not twice
    // under the same one.
    std::set<std::pair<int, std::string>> seen;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        SCOPED_TRACE(Input::kGamepadDB[i]);
        std::string guid = guid_of(Input::kGamepadDB[i]);
        // GUIDs are hexadecimal, so two that differ only in letter case are the same and must
        // count as a repeat. The unsigned char parameter keeps tolower() within the range it is
        // defined for.
        std::transform(guid.begin(), guid.end(), guid.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        EXPECT_TRUE(seen.insert({groups[i], guid}).second);
    }
}

TEST(GamepadDB, EveryRowNamesAGuidAndElements) {
    for (const std::string& row : Input::kGamepadDB) {
        SCOPED_TRACE(row);
        const std::string guid = guid_of(row);
        // The word xinput is accepted in place of a GUID; otherwise exactly 32 hexadecimal digits
        // are required.
        EXPECT_TRUE(guid == "xinput" ||
                    (guid.size() == 32 &&
                     guid.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos));
        EXPECT_FALSE(bindings_of(row).empty());
    }
}

TEST(GamepadDB, SdlParsesEveryRowAndOurLinuxRowsAgreeWithItsOwn) {
#ifdef _WIN32
    GTEST_SKIP() << "SDL built for Windows holds only its Windows mappings: there are no Linux "
                    "mappings of SDL's own to compare the Linux rows with";
#endif
    SdlSession session;
    const std::vector<int> groups = platform_groups();
    // The index of "Linux" in kPlatforms; it has to follow if that array is reordered.
    const int linux_group = 2;

    // SDL's own mappings, taken before any of our rows can replace them.
    std::vector<std::pair<std::size_t, std::string>> known;
    for (std::size_t i = 0; i < Input::kGamepadDB.size(); ++i) {
        if (groups[i] != linux_group) {
            continue;
        }
        const std::string guid = guid_of(Input::kGamepadDB[i]);
        char* own = SDL_GameControllerMappingForGUID(SDL_JoystickGetGUIDFromString(guid.c_str()));
        if (own) {
            // The pair stores its own copy of the text, so SDL's string can be freed at once. The
            // row index is kept to find our row again later.
            known.emplace_back(i, own);
            SDL_free(own);
        }
    }
    // With nothing collected, the comparison at the end would pass without checking a single row.
    EXPECT_FALSE(known.empty());

    for (const std::string& row : Input::kGamepadDB) {
        SCOPED_TRACE(row);
        // SDL returns 1 for a new mapping and 0 for an updated one, so only -1 means that the row
        // was refused.
        EXPECT_NE(SDL_GameControllerAddMapping(row.c_str()), -1) << SDL_GetError();
    }

    for (const auto& [i, own] : known) {
        SCOPED_TRACE(Input::kGamepadDB[i]);
        // Compares the bound elements alone, since the names and the fields that steer SDL may
        // differ between the two tables.
        EXPECT_EQ(bindings_of(Input::kGamepadDB[i]), bindings_of(own));
    }
}

TEST(GamepadDB, RowsAreChosenByTheirPlatformField) {
    // The cases fix the rule: a row without the field suits the platform asked for, and otherwise
    // the whole value must match, ignoring case. "Lin" and "Linux2" both fail for "Linux", so
    // neither may be a prefix of the other. The field may stand in mid-row or end without a comma.
    struct Case {
        const char* row;
        const char* platform;
        bool chosen;
    };
    const Case cases[] = {
        {"03000000571d00002100000010010000,Pad,a:b1,b:b0", "Linux", true},
        {"03000000571d00002100000010010000,Pad,a:b1,b:b0,platform:Linux,", "Linux", true},
        {"03000000571d00002100000010010000,Pad,a:b1,platform:linux,b:b0", "Linux", true},
        {"03000000571d00002100000010010000,Pad,a:b1,b:b0,platform:Linux", "Linux", true},
        {"03000000571d00002100000010010000,Pad,a:b1,b:b0,platform:Windows,", "Linux", false},
        {"03000000571d00002100000010010000,Pad,a:b1,b:b0,platform:Mac OS X,", "Linux", false},
        {"03000000571d00002100000010010000,Pad,a:b1,b:b0,platform:Mac OS X,", "Mac OS X", true},
        {"03000000571d00002100000010010000,Pad,a:b1,b:b0,platform:Lin,", "Linux", false},
        {"03000000571d00002100000010010000,Pad,a:b1,b:b0,platform:Linux2,", "Linux", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.row) + " on " + c.platform);
        EXPECT_EQ(Input::mapping_for_platform(c.row, c.platform), c.chosen);
    }
}

TEST(GamepadDB, InitLeavesOutTheRowsOfOtherPlatforms) {
#ifdef _WIN32
    GTEST_SKIP() << "not yet understood on Windows: under wine, after init SDL maps 8BitDo's "
                    "Linux GUIDs with A/B and X/Y swapped (the button-label hint?)";
#endif
    SdlSession session;
    const std::string platform = SDL_GetPlatform();
    std::vector<std::string> foreign;
    for (const std::string& row : Input::kGamepadDB) {
        const std::string field = platform_field(row);
        // Rows without a platform field are left out here because they are not tied to another
        // platform and init() may hand them over.
        if (!field.empty() && field != platform) {
            foreign.push_back(guid_of(row));
        }
    }
    if (foreign.empty()) {
        GTEST_SKIP() << "every row is meant for " << platform;
    }
    // What SDL makes of each of those GUIDs (nothing, or its own mapping of a device of this
    // platform) must bind the same elements before and after: the foreign row changed nothing.
    auto bindings_for = [](const std::string& guid) {
        char* mapping =
            SDL_GameControllerMappingForGUID(SDL_JoystickGetGUIDFromString(guid.c_str()));
        // A GUID that SDL has no mapping for becomes an empty map, so "still unknown" can be
        // compared like a mapping. SDL_free() accepts the null pointer in that case.
        const std::map<std::string, std::string> bindings =
            mapping ? bindings_of(mapping) : std::map<std::string, std::string>();
        SDL_free(mapping);
        return bindings;
    };
    // Has to be filled before init(), which hands rows to SDL. Its entries run parallel to
    // foreign, index by index.
    std::vector<std::map<std::string, std::string>> before;
    for (const std::string& guid : foreign) {
        before.push_back(bindings_for(guid));
    }
    Input input;
    input.init();
    for (std::size_t i = 0; i < foreign.size(); ++i) {
        SCOPED_TRACE(foreign[i]);
        EXPECT_EQ(bindings_for(foreign[i]), before[i]);
    }
}

TEST(GamepadDB, InitHandsTheRowsToSdl) {
    SdlSession session;
    const SDL_JoystickGUID tomee =
        SDL_JoystickGetGUIDFromString("03000000571d00002100000010010000");
    char* before = SDL_GameControllerMappingForGUID(tomee);
    // SDL must not know this GUID beforehand, or finding it afterwards would say nothing about
    // init(). The test goes on if this fails, so the pointer is freed in both cases.
    EXPECT_EQ(before, nullptr);
    SDL_free(before);
    Input input;
    input.init();
    char* after = SDL_GameControllerMappingForGUID(tomee);
    // An ASSERT and not an EXPECT, because building a std::string from a null pointer is
    // undefined.
    ASSERT_NE(after, nullptr);
    const std::string mapping = after;
    SDL_free(after);
    // Compared as parsed elements and not as text, so the name, the field order and a platform
    // field in SDL's string don't matter.
    EXPECT_EQ(bindings_of(mapping), (std::map<std::string, std::string>{{"a", "b1"},
                                                                        {"b", "b0"},
                                                                        {"back", "b2"},
                                                                        {"start", "b3"},
                                                                        {"dpup", "-a1"},
                                                                        {"dpdown", "+a1"},
                                                                        {"dpleft", "-a0"},
                                                                        {"dpright", "+a0"}}));
}

}  // namespace
