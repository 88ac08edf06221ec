/*
 * Checks how key, window, render and pushed events become the button, command and flag state that
 * a frame reads, and how key bindings are looked up and changed. The event tests queue SDL events,
 * call process() to drain them, then read the result: pressed, commands and the lost and left
 * flags last until the next process(), while held stays until a release. The binding tests need no
 * SDL session, because they call the Input object directly. They share small_table(), whose row
 * positions are the action numbers passed to keys_of(), bind_action() and assign().
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

#include "engine/input.h"
#include "tests/support.h"

using testing_support::push_key;
using testing_support::push_quit;
using testing_support::push_window_event;
using testing_support::SdlSession;
using B = Input::Button;
using C = Input::Command;

TEST(Input, DefaultKeyBindings) {
    struct Case {
        SDL_Scancode key;
        B button;
    };
    const Case cases[] = {
        {SDL_SCANCODE_UP, B::Up},        {SDL_SCANCODE_W, B::Up},
        {SDL_SCANCODE_DOWN, B::Down},    {SDL_SCANCODE_S, B::Down},
        {SDL_SCANCODE_LEFT, B::Left},    {SDL_SCANCODE_A, B::Left},
        {SDL_SCANCODE_RIGHT, B::Right},  {SDL_SCANCODE_D, B::Right},
        {SDL_SCANCODE_RETURN, B::Start}, {SDL_SCANCODE_TAB, B::Select},
        {SDL_SCANCODE_SPACE, B::A},      {SDL_SCANCODE_Z, B::A},
        {SDL_SCANCODE_KP_2, B::A},       {SDL_SCANCODE_X, B::B},
        {SDL_SCANCODE_J, B::B},          {SDL_SCANCODE_KP_1, B::B},
        {SDL_SCANCODE_C, B::X},          {SDL_SCANCODE_K, B::X},
        {SDL_SCANCODE_KP_5, B::X},       {SDL_SCANCODE_V, B::Y},
        {SDL_SCANCODE_L, B::Y},          {SDL_SCANCODE_KP_4, B::Y},
        {SDL_SCANCODE_LSHIFT, B::L},     {SDL_SCANCODE_RSHIFT, B::R},
        {SDL_SCANCODE_F, B::FullScreen}, {SDL_SCANCODE_ESCAPE, B::None},
        {SDL_SCANCODE_Q, B::None},
    };
    Input input;
    // The table below lists 25 bound keys and two unbound ones, so together with this count it
    // covers the whole default map: a default added without a row here fails.
    EXPECT_EQ(Input::kDefaultKeyBinds.size(), 25u);
    for (const Case& c : cases) {
        SCOPED_TRACE(SDL_GetScancodeName(c.key));
        EXPECT_EQ(input.keybind(c.key), c.button);
    }
    // Pins the numeric value, so renumbering the buttons ahead of FullScreen is noticed.
    EXPECT_EQ(static_cast<int>(B::FullScreen), 17);
}

class InputEventsTest : public ::testing::Test {
protected:
    // Declared before input, so the session is constructed first and destroyed last.
    SdlSession sdl{SDL_INIT_VIDEO | SDL_INIT_EVENTS};
    Input input;
};

TEST_F(InputEventsTest, KeyRepeatDoesNotPressAgain) {
    push_key(SDL_SCANCODE_SPACE, true);
    ASSERT_TRUE(input.process());
    EXPECT_TRUE(input.is_pressed(B::A));
    // The last argument marks the event as an auto-repeat. Two of them in one frame still leave
    // pressed empty, while the hold from the first event goes on.
    push_key(SDL_SCANCODE_SPACE, true, 1);
    push_key(SDL_SCANCODE_SPACE, true, 1);
    ASSERT_TRUE(input.process());
    EXPECT_FALSE(input.is_pressed(B::A));
    EXPECT_TRUE(input.is_held(B::A));
}

TEST_F(InputEventsTest, PressAndReleaseInOneFrameLeavesOnlyThePress) {
    push_key(SDL_SCANCODE_Z, true);
    push_key(SDL_SCANCODE_Z, false);
    // Both events are drained by one call. The release takes A out of held but not out of pressed,
    // so a tap shorter than a frame is still seen.
    ASSERT_TRUE(input.process());
    EXPECT_TRUE(input.is_pressed(B::A));
    EXPECT_FALSE(input.is_held(B::A));
    // With nothing queued, process() still starts a new frame and drops the old press.
    ASSERT_TRUE(input.process());
    EXPECT_TRUE(input.pressed.empty());
}

TEST_F(InputEventsTest, TwoKeysOnOneButtonShareItsState) {
    push_key(SDL_SCANCODE_W, true);
    // Processed on its own, so the press seen after the next call can come from the second key
    // alone.
    input.process();
    push_key(SDL_SCANCODE_UP, true);
    input.process();
    // The second key presses the button again although it is already held.
    EXPECT_TRUE(input.is_pressed(B::Up));
    push_key(SDL_SCANCODE_W, false);
    input.process();
    // Releasing either key releases the button, even with the other still down.
    EXPECT_FALSE(input.is_held(B::Up));
}

TEST_F(InputEventsTest, KeyBoundToNoneDoesNothing) {
    // Space and Z both give A by default. Unbinding Space leaves Z as the key that holds A, so a
    // stray release through Space would show up in held.
    input.bind_key(SDL_SCANCODE_SPACE, B::None);
    push_key(SDL_SCANCODE_Z, true);
    input.process();
    push_key(SDL_SCANCODE_SPACE, true);
    push_key(SDL_SCANCODE_SPACE, false);
    input.process();
    EXPECT_TRUE(input.pressed.empty());
    EXPECT_TRUE(input.is_held(B::A));
    EXPECT_EQ(input.held.count(B::None), 0u);
}

TEST_F(InputEventsTest, QuitStopsThePumpAndLeavesLaterEventsQueued) {
    push_key(SDL_SCANCODE_D, true);
    push_quit();
    push_key(SDL_SCANCODE_A, true);
    // The pump returns false at the quit event. D came before it and is applied; A came after it
    // and waits for the next call, which returns true again.
    EXPECT_FALSE(input.process());
    EXPECT_TRUE(input.is_pressed(B::Right));
    EXPECT_FALSE(input.is_held(B::Left));
    EXPECT_TRUE(input.process());
    EXPECT_TRUE(input.is_pressed(B::Left));
    EXPECT_FALSE(input.is_pressed(B::Right));
}

TEST_F(InputEventsTest, RebindingTakesEffectWithTheNextEvent) {
    // Q has no default binding, so the Start press can come from this call alone.
    input.bind_key(SDL_SCANCODE_Q, B::Start);
    push_key(SDL_SCANCODE_Q, true);
    input.process();
    EXPECT_EQ(input.all_pressed(), std::vector<B>{B::Start});
}

TEST(InputButtons, PressAndReleaseIgnoreNone) {
    Input input;
    // None is the value of an unbound key, so it must not enter either set; otherwise an unbound
    // key would count as a button.
    input.press(B::None);
    input.release(B::None);
    EXPECT_TRUE(input.held.empty());
    EXPECT_TRUE(input.pressed.empty());
    input.press(B::X);
    input.release(B::X);
    EXPECT_TRUE(input.is_pressed(B::X));
    EXPECT_FALSE(input.is_held(B::X));
}

namespace {

// A game's table of its own: walking up and down must keep a key, the rest need not.
Input::Controls small_table() {
    Input::Controls table;
    // Each row gives an id, a label, a button, a command, the starting keys and whether the action
    // must keep at least one key. The rows are numbered from 0: up 0, down 1, act 2, pause 3, mute
    // 4.
    table.actions = {
        {"up", "Up", B::Up, C::None, {SDL_SCANCODE_UP, SDL_SCANCODE_W}, true},
        {"down", "Down", B::Down, C::None, {SDL_SCANCODE_DOWN}, true},
        {"act",
         "Act",
         B::A,
         C::None,
         {SDL_SCANCODE_SPACE, SDL_SCANCODE_Z, SDL_SCANCODE_KP_2},
         false},
        {"pause", "Pause", B::None, C::Pause, {SDL_SCANCODE_P}, false},
        {"mute", "Mute", B::None, C::Mute, {SDL_SCANCODE_M}, false},
    };
    // Return presses Start without belonging to an action, so it is in no row's key list.
    table.start_keys = {{SDL_SCANCODE_RETURN, B::Start}};
    return table;
}

}  // namespace

TEST_F(InputEventsTest, CommandKeysReachTheLoopButNoScreen) {
    input.set_controls(small_table());
    struct Case {
        SDL_Scancode key;
        C command;
    };
    // Escape gives Pause although the pause row lists just P. Return and Space are the contrast:
    // they press buttons and give no command.
    const Case cases[] = {
        {SDL_SCANCODE_ESCAPE, C::Pause}, {SDL_SCANCODE_P, C::Pause},    {SDL_SCANCODE_M, C::Mute},
        {SDL_SCANCODE_RETURN, C::None},  {SDL_SCANCODE_SPACE, C::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(SDL_GetScancodeName(c.key));
        EXPECT_EQ(input.commandbind(c.key), c.command);
        push_key(c.key, true);
        input.process();
        EXPECT_EQ(input.commands.size(), c.command == C::None ? 0u : 1u);
        if (c.command != C::None) {
            EXPECT_TRUE(input.has_command(c.command));
            // No logical button: the title's any-button start never sees a command key.
            EXPECT_TRUE(input.pressed.empty());
        }
        // Auto-repeat gives nothing; a command lasts one frame.
        push_key(c.key, true, 1);
        input.process();
        EXPECT_TRUE(input.commands.empty());
        // The release empties held again, so the next case starts clean even after Return or
        // Space.
        push_key(c.key, false);
        input.process();
        EXPECT_TRUE(input.held.empty());
    }
}

TEST_F(InputEventsTest, ALostRenderTargetOrDeviceIsReportedForOneFrame) {
    struct Case {
        Uint32 type;
        bool targets_lost;
        bool device_lost;
    };
    // A device reset raises both flags, since the targets are lost with the device. The user event
    // is the control case and raises neither.
    const Case cases[] = {
        {SDL_RENDER_TARGETS_RESET, true, false},
        {SDL_RENDER_DEVICE_RESET, true, true},
        {SDL_USEREVENT, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        SDL_Event event;
        SDL_zero(event);
        event.type = c.type;
        SDL_PushEvent(&event);
        input.process();
        EXPECT_EQ(input.targets_lost, c.targets_lost);
        EXPECT_EQ(input.device_lost, c.device_lost);
        // No event is queued for this call, so it shows that process() itself clears the flags.
        input.process();
        EXPECT_FALSE(input.targets_lost);
        EXPECT_FALSE(input.device_lost);
    }
}

TEST_F(InputEventsTest, LeavingTheWindowIsReportedForOneFrame) {
    struct Case {
        SDL_WindowEventID kind;
        bool left;
    };
    // Losing focus, minimizing and hiding count as leaving; gaining focus, showing, restoring and
    // resizing do not.
    const Case cases[] = {
        {SDL_WINDOWEVENT_FOCUS_LOST, true}, {SDL_WINDOWEVENT_MINIMIZED, true},
        {SDL_WINDOWEVENT_HIDDEN, true},     {SDL_WINDOWEVENT_FOCUS_GAINED, false},
        {SDL_WINDOWEVENT_SHOWN, false},     {SDL_WINDOWEVENT_RESTORED, false},
        {SDL_WINDOWEVENT_RESIZED, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        push_window_event(c.kind);
        input.process();
        EXPECT_EQ(input.window_left, c.left);
        input.process();
        EXPECT_FALSE(input.window_left);
    }
}

// Buttons and commands pushed from elsewhere than a keyboard or controller (the page's touch
// controls) go through the queue like keys, whatever keys are bound; anything else is ignored.
TEST_F(InputEventsTest, PushedButtonsAndCommandsNeedNoKey) {
    // With no key bound, whatever is pressed below must come from the pushed events.
    input.key_binds.clear();
    Input::push_button(B::Up, true);
    Input::push_button(B::FullScreen, true);
    // A value that is ignored: the pressed set checked below holds just Up and FullScreen.
    Input::push_button(static_cast<B>(13), true);
    Input::push_command(C::Mute);
    ASSERT_TRUE(input.process());
    EXPECT_EQ(input.pressed, (Input::ButtonSet{B::Up, B::FullScreen}));
    EXPECT_TRUE(input.has_command(C::Mute));
    EXPECT_FALSE(input.has_command(C::Pause));
    // Pushed buttons are not recorded as keys that are down.
    EXPECT_TRUE(input.keys_down.empty());
    Input::push_button(B::Up, false);
    Input::push_command(C::Pause);
    ASSERT_TRUE(input.process());
    EXPECT_TRUE(input.pressed.empty());
    // Up was released, but FullScreen got no release and stays held over the frame.
    EXPECT_EQ(input.held, (Input::ButtonSet{B::FullScreen}));
    EXPECT_TRUE(input.has_command(C::Pause));
}

// The keys of the actions are made from the bindings, so nothing keeps them apart: a key bound
// by bind_key leaves its action, and a command key bound to a button gives no command. Every
// change counts one up.
TEST(InputBindings, TheActionsKeysFollowTheBindings) {
    Input input;
    // Without set_controls() there are no actions, although the default key bindings exist.
    EXPECT_EQ(input.action_count(), 0);
    input.set_controls(small_table());
    EXPECT_EQ(input.keys_of(2),
              (std::vector<int>{SDL_SCANCODE_SPACE, SDL_SCANCODE_Z, SDL_SCANCODE_KP_2}));
    std::uint32_t revision = input.bindings_revision();
    // Tells whether the revision moved since the last call and takes the new value as the base for
    // the next one.
    const auto changed = [&input, &revision] {
        const bool was = input.bindings_revision() != revision;
        revision = input.bindings_revision();
        return was;
    };
    // Z moves from act to up. In up's list it stands ahead of the table's own keys, which keep
    // their order; act is left with Space and KP_2.
    input.bind_key(SDL_SCANCODE_Z, B::Up);
    EXPECT_TRUE(changed());
    EXPECT_EQ(input.keys_of(0),
              (std::vector<int>{SDL_SCANCODE_Z, SDL_SCANCODE_UP, SDL_SCANCODE_W}));
    EXPECT_EQ(input.keys_of(2), (std::vector<int>{SDL_SCANCODE_SPACE, SDL_SCANCODE_KP_2}));
    // P now presses Down, so it loses its Pause command, pause has no key left, and action_of()
    // finds P under action 1.
    input.bind_key(SDL_SCANCODE_P, B::Down);
    EXPECT_EQ(input.commandbind(SDL_SCANCODE_P), C::None);
    EXPECT_TRUE(input.keys_of(3).empty());
    EXPECT_EQ(input.action_of(SDL_SCANCODE_P), 1);
    // The reverse move: Space had a button and gets a command, so its button binding becomes None.
    EXPECT_EQ(input.bind_action(4, SDL_SCANCODE_SPACE), Input::kDone);
    EXPECT_TRUE(changed());
    EXPECT_EQ(input.keybind(SDL_SCANCODE_SPACE), B::None);
    EXPECT_EQ(input.commandbind(SDL_SCANCODE_SPACE), C::Mute);
    // Controller bindings count in the same revision as keys.
    input.bind_pad(SDL_CONTROLLER_BUTTON_A, B::A);
    EXPECT_TRUE(changed());
    // Goes back to the keys given by set_controls(), not to the built-in defaults: P gives Pause
    // again and no key counts as changed.
    input.reset_keys();
    EXPECT_TRUE(changed());
    EXPECT_EQ(input.commandbind(SDL_SCANCODE_P), C::Pause);
    EXPECT_TRUE(input.changed_keys().empty());
}

// The one rule of every change: an action that must keep a key never loses its last one, and a
// refused change changes nothing. Escape, repeated keys and too many keys are refused too.
TEST(InputBindings, AnActionThatMustKeepAKeyKeepsOne) {
    Input input;
    input.set_controls(small_table());
    struct Case {
        std::map<int, std::vector<int>> wanted;
        // Either kDone, kRefused or the number of the action that would be left without a key it
        // must keep.
        int answer;
    };
    // The rule is judged on the outcome of the whole change. Giving Down's sole key to act answers
    // 1, but the same move succeeds when Down gets Q at once. Act may end up empty, as it need not
    // keep a key. Three keys for one action are refused here, although the table itself starts act
    // with three.
    const Case cases[] = {
        {{{1, {}}}, 1},
        {{{2, {SDL_SCANCODE_DOWN}}}, 1},
        {{{2, {SDL_SCANCODE_DOWN}}, {1, {SDL_SCANCODE_Q}}}, Input::kDone},
        {{{0, {}}}, 0},
        {{{3, {SDL_SCANCODE_UP, SDL_SCANCODE_W}}}, 0},
        {{{2, {}}}, Input::kDone},
        {{{2, {SDL_SCANCODE_ESCAPE}}}, Input::kRefused},
        {{{2, {SDL_SCANCODE_Q, SDL_SCANCODE_Q}}}, Input::kRefused},
        {{{2, {SDL_SCANCODE_Q}}, {3, {SDL_SCANCODE_Q}}}, Input::kRefused},
        {{{2, {SDL_SCANCODE_Q, SDL_SCANCODE_E, SDL_SCANCODE_R}}}, Input::kRefused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // Every case starts from the table's keys, so an accepted change does not carry over into
        // the next one.
        input.reset_keys();
        const auto binds = input.key_binds;
        EXPECT_EQ(input.assign(c.wanted), c.answer);
        if (c.answer != Input::kDone) {
            EXPECT_EQ(input.key_binds, binds);
        }
        // Holds after accepted and refused changes alike: up and down are the two rows that must
        // keep a key.
        EXPECT_FALSE(input.keys_of(0).empty());
        EXPECT_FALSE(input.keys_of(1).empty());
    }
    // bind_action answers the same: Down's only key stays.
    EXPECT_EQ(input.bind_action(2, SDL_SCANCODE_DOWN), 1);
    EXPECT_EQ(input.keybind(SDL_SCANCODE_DOWN), B::Down);
}
