/*
 * Checks how a controller's objects become logical controls, how a state answers for those
 * controls, and how the input device turns changes on a pad into events. The first two tests feed
 * a Controller hand-made axis, hat and button objects, then read its control_map or a
 * ControllerState that points at it. The device tests attach SDL virtual joysticks, start the
 * device and change a pad's values, after which fetch_event hands out the resulting events one at
 * a time. Pads have to be attached before start(), since the tests expect them in their slots
 * right after it.
 */
#include "shell/Controller.h"

#include "InputTestSupport.h"
#include "platform/JoystickDevice.h"
#include "shell/ControllerState.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
JoystickObject axis(JoystickObject::Axis a, uint32_t instance) {
    return {JoystickObject::AXIS, a, instance};
}
JoystickObject hat(uint32_t instance) {
    return {JoystickObject::HAT, JoystickObject::NONE, instance};
}
JoystickObject button(uint32_t instance) {
    return {JoystickObject::BUTTON, JoystickObject::NONE, instance};
}
} // namespace

TEST(Controller, ObjectsMapOntoTheLogicalControls) {
    Controller c;
    c.add_object(axis(JoystickObject::Y_ROTATION, 4)); // before the X axis: an entry without a control
    c.add_object(axis(JoystickObject::X, 0));
    c.add_object(axis(JoystickObject::Y, 1));
    c.add_object(axis(JoystickObject::Z, 2));
    c.add_object(axis(JoystickObject::Z_ROTATION, 5));
    c.add_object(hat(0));
    c.add_object(hat(1)); // only the first hat gets controls
    for (uint32_t b = 0; b < 16; ++b)
        c.add_object(button(b));

    EXPECT_EQ(c.axis_count, 7);
    EXPECT_EQ(c.button_count, 12); // buttons 13-16 are ignored
    // The offset follows the object's instance, not the order of adding: four per instance, so the
    // first entry with instance 4 gives 4 * 4 = 16.
    EXPECT_EQ(c.axis_offset[0], 16);
    // A positive map value is the axis entry plus one. Y rotation took entry 0, so X sits in entry
    // 1 and maps to 2; zero stays free to mean "no control".
    EXPECT_EQ(c.control_map[CONTROL_X], 2);
    EXPECT_EQ(c.control_map[CONTROL_Y], 3);
    EXPECT_EQ(c.control_map[CONTROL_Z], 4);
    EXPECT_EQ(c.control_map[CONTROL_Z_ROTATION], 5);
    EXPECT_EQ(c.control_map[CONTROL_HAT_ACROSS], 6);
    EXPECT_EQ(c.control_map[CONTROL_HAT_UP_DOWN], 6);
    // Hats start at 32, behind eight axis places of four each, and also step by four. The second
    // hat still takes entry 6 although no control maps to it.
    EXPECT_EQ(c.axis_offset[5], 32);
    EXPECT_EQ(c.axis_offset[6], 36);
    EXPECT_EQ(c.axis_min[1], -1); // no device to ask: the range is -1 to 1
    EXPECT_EQ(c.axis_max[1], 1);
    EXPECT_EQ(c.axis_max[5], 36000);

    // Button entries 0-9 become logical buttons 0-5, 8, 9, 7, 6; entries 10 and 11 none.
    const int logical_of_entry[10] = {0, 1, 2, 3, 4, 5, 8, 9, 7, 6};
    // Buttons are stored as -(entry + 1), so the sign tells them from axes: entry 6 gives logical
    // button 8 the value -7.
    for (int entry = 0; entry < 10; ++entry)
        EXPECT_EQ(c.control_map[CONTROL_FIRST_BUTTON + logical_of_entry[entry]], -(entry + 1)) << entry;
    for (int b = 10; b < LOGICAL_BUTTON_COUNT; ++b)
        EXPECT_EQ(c.control_map[CONTROL_FIRST_BUTTON + b], 0) << b;
    EXPECT_EQ(c.button_offset[11], 48 + 11);

    // Ten axis entries at most.
    for (uint32_t i = 0; i < 5; ++i)
        c.add_object(axis(JoystickObject::SLIDER, 6));
    // Seven entries were in use, so three of the five sliders fit and the last two are dropped.
    EXPECT_EQ(c.axis_count, Controller::MAX_AXES);
}

TEST(Controller, StateValuesOfAxesHatsAndButtons) {
    Controller c;
    c.add_object(axis(JoystickObject::X, 0));
    c.add_object(hat(0));
    c.add_object(button(0));
    c.add_object(button(1));
    c.axis_min[0] = -100;
    c.axis_max[0] = 100;
    ControllerState s;
    s.controller = &c;
    s.axis_value[0] = -42;
    s.button_value[1] = 1;

    struct Hat {
        int32_t angle, across, up_down;
    };
    // Angles are hundredths of a degree clockwise from up, and up is negative. 36000 reads like 0,
    // while -1 (centred) and 4501, which is none of the eight directions, give 0 on both controls.
    const Hat hats[] = {{0, 0, -127},     {4500, 127, -127},  {9000, 127, 0},   {13500, 127, 127},
                        {18000, 0, 127},  {22500, -127, 127}, {27000, -127, 0}, {31500, -127, -127},
                        {36000, 0, -127}, {-1, 0, 0},         {4501, 0, 0}};
    for (const Hat& h : hats) {
        SCOPED_TRACE(h.angle);
        s.axis_value[1] = h.angle;
        EXPECT_EQ(s.get_value(CONTROL_HAT_ACROSS), h.across);
        EXPECT_EQ(s.get_value(CONTROL_HAT_UP_DOWN), h.up_down);
    }
    EXPECT_EQ(s.get_value(CONTROL_X), -42);
    EXPECT_EQ(s.get_value(CONTROL_Y), 0);
    EXPECT_EQ(s.is_pressed(0), 0);
    EXPECT_EQ(s.is_pressed(1), 1);
    EXPECT_EQ(s.get_value(CONTROL_FIRST_BUTTON + 1), 1);
    EXPECT_EQ(s.is_pressed(13), 0);
    EXPECT_EQ(s.is_pressed(14), 0);

    int32_t lo = 5, hi = 5;
    // A control without an entry returns 0 and leaves both outputs untouched, hence the 5 put in
    // beforehand.
    EXPECT_EQ(s.get_range(CONTROL_Y, lo, hi), 0);
    EXPECT_EQ(lo, 5);
    EXPECT_EQ(s.get_range(CONTROL_X, lo, hi), 1);
    EXPECT_EQ(lo, -100);
    EXPECT_EQ(hi, 100);
    EXPECT_EQ(s.get_range(CONTROL_HAT_UP_DOWN, lo, hi), 1);
    EXPECT_EQ(hi, 127);
    EXPECT_EQ(s.get_range(CONTROL_FIRST_BUTTON, lo, hi), 1);
    EXPECT_EQ(hi, 1);

    // An axis used as a button counts as pressed past the middle of its range.
    c.control_map[CONTROL_FIRST_BUTTON + 12] = 1;
    // Map value 1 is axis entry 0, whose range -100 to 100 has its middle at 0: a value of 1 is
    // pressed, 0 itself is not.
    s.axis_value[0] = 1;
    EXPECT_EQ(s.is_pressed(12), 1);
    s.axis_value[0] = 0;
    EXPECT_EQ(s.is_pressed(12), 0);
}

// Controllers through SDL's virtual joysticks, read by the input device.
class ControllerDeviceTest : public InputDeviceFixture {
protected:
    // Only SDL's joystick part is started here. The base set-up is left to start(), so that a test
    // can attach its pads first.
    void SetUp() override { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError(); }
    // The device goes first, then the test's own handles, then the virtual pads. Detaching index 0
    // moves the others down, so the loop ends when none is left.
    void TearDown() override {
        InputDeviceFixture::TearDown();
        for (SDL_Joystick* j : opened)
            SDL_JoystickClose(j);
        while (SDL_NumJoysticks() > 0)
            SDL_JoystickDetachVirtual(0);
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    }
    // The checks are EXPECT because ASSERT cannot be used in a function that returns a value. The
    // returned handle is what the tests use to change the pad.
    SDL_Joystick* attach(int axes, int buttons, int hats) {
        const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, axes, buttons, hats);
        EXPECT_GE(index, 0) << SDL_GetError();
        SDL_Joystick* j = SDL_JoystickOpen(index);
        EXPECT_NE(j, nullptr) << SDL_GetError();
        opened.push_back(j);
        return j;
    }
    void start() { InputDeviceFixture::SetUp(); }

    std::vector<SDL_Joystick*> opened;
};

TEST_F(ControllerDeviceTest, AHeldButtonQueuesOnePressAndOneRelease) {
    SDL_Joystick* pad = attach(6, 16, 1);
    start();
    ASSERT_NE(dev.controller[0].device, nullptr);
    EXPECT_EQ(dev.controller[1].device, nullptr);
    EXPECT_EQ(dev.controller[0].button_count, 12);
    EXPECT_EQ(dev.controller[0].axis_min[0], -32768);
    EXPECT_EQ(dev.fetch_event(), 0);

    SDL_JoystickSetVirtualButton(pad, 6, 1); // entry 6 is logical button 8
    SDL_JoystickSetVirtualHat(pad, 0, SDL_HAT_RIGHT);
    SDL_JoystickSetVirtualAxis(pad, 0, -20000);
    // Three values changed but only the button makes an event; the hat and axis positions travel
    // in the state that the event carries.
    ASSERT_EQ(dev.fetch_event(), 1);
    EXPECT_EQ(dev.event_kind, EVENT_CONTROL_PRESS);
    EXPECT_EQ(dev.event_is_controller, 1);
    EXPECT_EQ(dev.event_is_mouse, 0);
    EXPECT_EQ(dev.event_controller, 0);
    EXPECT_EQ(dev.event_button, 8);
    EXPECT_EQ(dev.event_controller_state.get_value(CONTROL_HAT_ACROSS), 127);
    EXPECT_EQ(dev.event_controller_state.get_value(CONTROL_HAT_UP_DOWN), 0);
    EXPECT_EQ(dev.event_controller_state.get_value(CONTROL_X), -20000);

    for (int frame = 0; frame < 3; ++frame)
        EXPECT_EQ(dev.fetch_event(), 0) << frame; // held: nothing more

    SDL_JoystickSetVirtualButton(pad, 6, 0);
    ASSERT_EQ(dev.fetch_event(), 1);
    EXPECT_EQ(dev.event_kind, EVENT_CONTROL_RELEASE);
    EXPECT_EQ(dev.event_button, 8);
    EXPECT_EQ(dev.fetch_event(), 0);

    // Mouse and key events carry the state of slot 0.
    SDL_JoystickSetVirtualButton(pad, 0, 1);
    push_key(SDL_SCANCODE_E, true);
    dev.poll();
    // The key event comes out first although the button was set before the key was pushed.
    ASSERT_EQ(dev.fetch_event(), 1);
    EXPECT_EQ(dev.event_kind, EVENT_KEY_PRESS);
    ASSERT_EQ(dev.fetch_event(), 1);
    EXPECT_EQ(dev.event_kind, EVENT_CONTROL_PRESS);
    EXPECT_EQ(dev.event_button, 0);
}

TEST_F(ControllerDeviceTest, FourSlotsTakeTheFirstFourControllers) {
    // The pads have 2 to 6 buttons, so button_count shows which pad landed in which slot; the
    // fifth finds no slot.
    for (int i = 0; i < 5; ++i)
        attach(2, 2 + i, 0);
    start();
    for (int slot = 0; slot < InputDevice::CONTROLLER_SLOTS; ++slot) {
        ASSERT_NE(dev.controller[slot].device, nullptr) << slot;
        EXPECT_EQ(dev.controller[slot].button_count, 2 + slot);
        EXPECT_EQ(dev.controller[slot].index, slot);
        EXPECT_EQ(dev.controller_state[slot].controller, &dev.controller[slot]);
    }

    // A controller of a later slot reports its own slot.
    SDL_JoystickSetVirtualButton(opened[2], 1, 1);
    ASSERT_EQ(dev.fetch_event(), 1);
    EXPECT_EQ(dev.event_controller, 2);
    EXPECT_EQ(dev.event_button, 1);

    // Suspended, the controllers are not read; they are again after the resume.
    dev.suspend();
    // The button is let go while the device is suspended. The release must still arrive after the
    // resume, or the button would seem held.
    SDL_JoystickSetVirtualButton(opened[2], 1, 0);
    dev.resume();
    ASSERT_EQ(dev.fetch_event(), 1);
    EXPECT_EQ(dev.event_kind, EVENT_CONTROL_RELEASE);

    dev.deinit();
    for (const Controller& c : dev.controller)
        EXPECT_EQ(c.device, nullptr);
}
