// Screens and buttons taking input from a scripted input device, with a controlled clock.
#include "core/Misc.h"
#include "platform/ScanCodes.h"
#include "shell/DisplayMode.h"
#include "shell/InputDevice.h"
#include "ui/Button.h"
#include "ui/Widget.h"

#include <gtest/gtest.h>

namespace {
// Stands in for the time that buttons read: tests set it to jump hundreds of milliseconds without
// waiting, and test_clock hands it to Button::clock.
uint32_t now_ms = 0;
uint32_t test_clock() {
    return now_ms;
}

// Queues one event and fetches it at once, making it the current event. It stays current until the
// next fetch, so several detect calls in a row see the same press. The point goes into both the
// event and the device's mouse position, so the two agree.
void event(int32_t kind, int32_t x, int32_t y) {
    InputEvent e = {};
    e.kind = kind;
    e.time = 100000 + now_ms;
    e.x = x, e.y = y;
    input_device.mouse_x = x, input_device.mouse_y = y;
    input_device.push_event(e);
    input_device.fetch_event();
}
// A frame without an event, the mouse at (x, y).
void idle(int32_t x, int32_t y) {
    input_device.mouse_x = x, input_device.mouse_y = y;
    input_device.fetch_event();
}

// A widget whose disp and detect answer whatever the test sets, with detect calls counted, so that
// a result differing from handled must come from Widget itself.
class Screen : public Widget {
public:
    int32_t drew = 0, handled = 0, detect_calls = 0;
    int32_t disp(uint8_t) override { return drew; }
    int32_t detect(uint8_t) override {
        ++detect_calls;
        return handled;
    }
};

// Reports a successful draw without drawing, which is enough for a custom button to start taking
// input.
int32_t draws(Button*, uint8_t) {
    return 1;
}

class Input : public ::testing::Test {
protected:
    void SetUp() override {
        select_display_mode(0); // 640 x 480: layouts are used as they are
        input_device.flush();
        idle(0, 0);
        now_ms = 1000;
        Button::clock = test_clock;
    }
    // Button::clock and input_device are shared by all tests, so the real clock and an empty queue
    // are put back here.
    void TearDown() override {
        Button::clock = Misc::get_time;
        input_device.flush();
        idle(0, 0);
    }
};
} // namespace

TEST_F(Input, AWidgetTakesInputOnlyAfterDrawingAndSwallowsLeftPresses) {
    Screen s;
    ASSERT_EQ(s.create(100, 100, 50, 40, 1, 1, 1), 1);
    event(EVENT_LEFT_PRESS, 120, 120);
    EXPECT_EQ(s.detect_if_active(0), 0); // not drawn yet
    EXPECT_EQ(s.disp_if_visible(1), 0);
    EXPECT_EQ(s.detect_if_active(0), 0); // its disp drew nothing
    s.drew = 1;
    EXPECT_EQ(s.disp_if_visible(1), 1);
    EXPECT_EQ(s.detect_if_active(0), 1); // swallowed, although detect said no
    EXPECT_EQ(s.detect_calls, 1);        // and detect was asked all the same
    // The release is swallowed too, with handled still 0, whereas a right press returns just what
    // detect says.
    event(EVENT_LEFT_RELEASE, 120, 120);
    EXPECT_EQ(s.detect_if_active(0), 1);
    event(EVENT_RIGHT_PRESS, 120, 120);
    EXPECT_EQ(s.detect_if_active(0), 0);
    s.handled = 1;
    EXPECT_EQ(s.detect_if_active(0), 1);
    event(EVENT_LEFT_PRESS, 200, 200); // outside
    s.handled = 0;
    EXPECT_EQ(s.detect_if_active(0), 0);

    s.visible = 0; // hidden: the next draw call clears drawn
    EXPECT_EQ(s.disp_if_visible(1), 0);
    s.visible = 1;
    event(EVENT_LEFT_PRESS, 120, 120);
    EXPECT_EQ(s.detect_if_active(0), 0);
    // Width becomes an inclusive right edge, x + width - 1: 10 + 0 - 1 gives 9, and create still
    // succeeds.
    Screen empty;
    ASSERT_EQ(empty.create(10, 10, 0, 5, 0, 1, 1), 1);
    EXPECT_EQ(empty.x2, 9);
}

TEST_F(Input, ButtonResultCodes) {
    Button b;
    ASSERT_EQ(b.init_custom(100, 100, 149, 129, draws, 0, 0, 1, 1, 1), 1);
    event(EVENT_LEFT_PRESS, 110, 110);
    EXPECT_EQ(b.detect(), 0); // not drawn
    ASSERT_EQ(b.disp(1), 1);
    // Without hold mode the button acts on the press itself, and each detect call on the same
    // current event flips pressed.
    EXPECT_EQ(b.detect(), 1);
    EXPECT_EQ(b.pressed, 1);
    EXPECT_EQ(b.detect(), 1); // toggles back
    EXPECT_EQ(b.pressed, 0);
    // With the fifth argument set, a press only ever sets pressed, so the second call leaves it at
    // 1.
    EXPECT_EQ(b.detect(0, 0, -1, 0, 1), 1); // latched
    EXPECT_EQ(b.detect(0, 0, -1, 0, 1), 1);
    EXPECT_EQ(b.pressed, 1);

    event(EVENT_RIGHT_PRESS, 110, 110);
    EXPECT_EQ(b.detect(), 0);
    // The right button counts only when the fourth argument asks for it, and then gives 2 instead
    // of 1.
    EXPECT_EQ(b.detect(0, 0, -1, 1), 2);
    EXPECT_EQ(b.last_input, 1);

    input_device.push_key_down(KEY_A, 100000);
    input_device.fetch_event();
    EXPECT_EQ(b.detect('A', 0, int8_t(255)), 3); // upper-cased; controller 255 is none
    EXPECT_EQ(b.last_input, 'a');
    input_device.push_key_down(KEY_ENTER, 100000);
    input_device.fetch_event();
    EXPECT_EQ(b.detect(13, 27), 3);
    // The fetch without an event ends the Enter press, so the same key arguments now match
    // nothing.
    idle(110, 110);
    EXPECT_EQ(b.detect(13, 27, int8_t(255)), 0);

    b.head.enabled = 0;
    event(EVENT_LEFT_PRESS, 110, 110);
    EXPECT_EQ(b.detect(), 0);
}

TEST_F(Input, HoldModeFiresOnReleaseAndRepeatsAfter500ThenEvery100Ms) {
    Button b;
    ASSERT_EQ(b.init_custom(100, 100, 149, 129, draws, 1, 0, 1, 1, 1), 1);
    ASSERT_EQ(b.disp(7), 1);
    event(EVENT_LEFT_PRESS, 110, 110);
    EXPECT_EQ(b.detect(0, 0, -1, 0, 0, 1), 0); // armed
    EXPECT_EQ(b.pressed, 1);
    // Pairs of milliseconds since the press at 1000 and the expected result. A repeat returns
    // minus the repeat value, here -1, first at 500 and then at 600 and 700; the calls between
    // return 0.
    const int32_t want[][2] = {{10, 0}, {399, 0}, {499, 0}, {500, -1}, {599, 0}, {600, -1}, {650, 0}, {700, -1}};
    for (const auto& w : want) {
        now_ms = 1000 + uint32_t(w[0]);
        idle(110, 110);
        EXPECT_EQ(b.detect(0, 0, -1, 0, 0, 1), w[1]) << w[0];
    }
    // The release inside the button still fires 1, although repeats were already reported during
    // the hold.
    event(EVENT_LEFT_RELEASE, 112, 112);
    EXPECT_EQ(b.detect(0, 0, -1, 0, 0, 1), 1);
    EXPECT_EQ(b.pressed, 0);

    // Pressed, dragged out and released outside: cancelled.
    event(EVENT_LEFT_PRESS, 110, 110);
    EXPECT_EQ(b.detect(0, 0, -1, 0, 0, 1), 0);
    now_ms += 2000;
    idle(300, 300);
    EXPECT_EQ(b.detect(0, 0, -1, 0, 0, 1), 0); // outside: no repeat
    event(EVENT_LEFT_RELEASE, 300, 300);
    EXPECT_EQ(b.detect(0, 0, -1, 0, 0, 1), 0);
    EXPECT_EQ(b.pressed, 0);

    // A repeat value of 0 never repeats; the right button repeats by twice the value.
    event(EVENT_LEFT_PRESS, 110, 110);
    b.detect(0, 0, -1, 0, 0, 0);
    now_ms += 5000;
    idle(110, 110);
    EXPECT_EQ(b.detect(0, 0, -1, 0, 0, 0), 0);
    event(EVENT_LEFT_RELEASE, 110, 110);
    EXPECT_EQ(b.detect(0, 0, -1, 0, 0, 0), 1);
    event(EVENT_RIGHT_PRESS, 110, 110);
    EXPECT_EQ(b.detect(0, 0, -1, 1, 0, 3), 0);
    now_ms += 500;
    idle(110, 110);
    // Twice the repeat value of 3, negated.
    EXPECT_EQ(b.detect(0, 0, -1, 1, 0, 3), -6);
}

TEST_F(Input, DisplayModeScalingMapsTheHitArea) {
    select_display_mode(2); // 1024 x 768
    Button b;
    ASSERT_EQ(b.init_custom(100, 100, 149, 129, draws, 0, 0, 1, 1, 1), 1);
    ASSERT_EQ(b.disp(1), 1);
    // At 1.6 times the layout, the button covers 160 to 239 across and 160 to 207 down, so (120,
    // 120) misses and (200, 180) hits.
    event(EVENT_LEFT_PRESS, 120, 120); // inside the layout rectangle, outside the scaled one
    EXPECT_EQ(b.detect(), 0);
    event(EVENT_LEFT_PRESS, 200, 180);
    EXPECT_EQ(b.detect(), 1);
    // The move shifts by an offset, and the stored edges, hit_x2 included, stay in layout units:
    // 149 + 10 is 159, not a scaled value.
    b.move(10, 0, -1, -1, 1);
    EXPECT_EQ(b.x1, 110);
    EXPECT_EQ(b.x2, 159);
    EXPECT_EQ(b.hit_x2, 159);
}

TEST_F(Input, AHeldControllerButtonPressesAndReleasesTheButton) {
    // Logical button 2 on the first button entry of the pad in slot 0.
    Controller& pad = input_device.controller[0];
    ControllerState& state = input_device.controller_state[0];
    // The pad is shared device state, so the map entry and the controller pointer are kept here
    // and put back at the end of the test.
    const int8_t kept_map = pad.control_map[CONTROL_FIRST_BUTTON + 2];
    Controller* const kept_controller = state.controller;
    pad.control_map[CONTROL_FIRST_BUTTON + 2] = -1;
    state.controller = &pad;
    // Sets the pad button and starts a new frame with the mouse at (0, 0), outside the buttons, so
    // that only the pad can cause a result.
    const auto hold = [&](uint8_t down) {
        state.button_value[0] = down;
        idle(0, 0);
    };

    Button plain;
    ASSERT_EQ(plain.init_custom(100, 100, 149, 129, draws, 0, 0, 1, 1, 1), 1);
    ASSERT_EQ(plain.disp(1), 1);
    hold(1);
    // A button without hold mode answers 4 as soon as the pad button is down; in hold mode, below,
    // the same 4 comes only on release.
    EXPECT_EQ(plain.detect(0, 0, 2), 4);
    EXPECT_EQ(plain.last_input, 3);
    EXPECT_EQ(plain.detect(0, 0, 3), 0) << "another button";
    EXPECT_EQ(plain.detect(0, 0, int8_t(255)), 0) << "255 is no button";

    Button held;
    ASSERT_EQ(held.init_custom(100, 100, 149, 129, draws, 1, 0, 1, 1, 1), 1);
    ASSERT_EQ(held.disp(1), 1);
    EXPECT_EQ(held.detect(0, 0, 2, 0, 0, 1), 0) << "armed while held";
    EXPECT_EQ(held.pressed, 1);
    now_ms += 2000;
    hold(1);
    EXPECT_EQ(held.detect(0, 0, 2, 0, 0, 1), 0) << "a held pad button does not repeat";
    hold(0);
    EXPECT_EQ(held.detect(0, 0, 2, 0, 0, 1), 4) << "fires on release";
    EXPECT_EQ(held.pressed, 0);

    state.button_value[0] = 0;
    state.controller = kept_controller;
    pad.control_map[CONTROL_FIRST_BUTTON + 2] = kept_map;
}
