#include <gtest/gtest.h>

#include <climits>

#include "engine/input.h"
#include "tests/support.h"
#include "web/controls.h"

using page_controls::kCommandCode;
using page_controls::kPageControls;
using page_controls::press_control;
using testing_support::SdlSession;

namespace {

// The events waiting in the queue that no keyboard, controller or window made: the pushed ones.
int pushed_events() {
    return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_USEREVENT, SDL_LASTEVENT);
}

}  // namespace

// The page's touch controls press and release the game's buttons and give its commands by the
// codes of the table it was handed.
TEST(PageControls, EachControlPressesWhatItsCodeSays) {
    SdlSession sdl;
    Input input;
    for (const auto& control : kPageControls) {
        SCOPED_TRACE(control.name);
        ASSERT_TRUE(press_control(control.code, true));
        ASSERT_TRUE(input.process());
        if (control.code >= kCommandCode) {
            EXPECT_TRUE(
                input.has_command(static_cast<Input::Command>(control.code - kCommandCode)));
            EXPECT_TRUE(input.pressed.empty());
        } else {
            EXPECT_EQ(input.pressed, Input::ButtonSet{static_cast<Input::Button>(control.code)});
        }
        ASSERT_TRUE(press_control(control.code, false));
        ASSERT_TRUE(input.process());
        EXPECT_TRUE(input.held.empty());
        EXPECT_TRUE(input.commands.empty());
    }
}

// The page may send any number: one that is no control's is refused before anything is done
// with it (no event queued, no arithmetic that could overflow).
TEST(PageControls, AnyOtherCodeIsRefused) {
    SdlSession sdl;
    Input input;
    const int refused[] = {INT_MIN,
                           -1,
                           0,
                           static_cast<int>(Input::Button::Start),
                           13,
                           kCommandCode - 1,
                           kCommandCode,
                           kCommandCode + 3,
                           INT_MAX / 2 + 1,
                           INT_MAX};
    for (int code : refused) {
        SCOPED_TRACE(code);
        EXPECT_FALSE(press_control(code, true));
        EXPECT_FALSE(press_control(code, false));
        EXPECT_EQ(pushed_events(), 0);
    }
    ASSERT_TRUE(input.process());
    EXPECT_TRUE(input.pressed.empty());
    EXPECT_TRUE(input.commands.empty());
}
