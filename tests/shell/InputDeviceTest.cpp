/*
 * Exercises the input device from raw input to the answers a screen gets. Simulated SDL keys,
 * motion and buttons wait until poll() turns them into device state and queued events; tests that
 * need exact times or places put ready-made events in with push_event() instead. fetch_event()
 * then makes one queued event current, and the press, release, click and area queries are asked
 * about that event, while pointer and wheel fields already show what the last poll saw. So a test
 * must poll, then fetch, then ask. The last test leaves those calls to the system's own frame
 * loop.
 */
#include "shell/InputDevice.h"

#include "InputTestSupport.h"
#include "SysTestReset.h"
#include "core/FileTestDir.h"
#include "core/Misc.h"
#include "platform/PlatformWindow.h"
#include "shell/GameOption.h"
#include "shell/KeyChar.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {
using InputDeviceTest = InputDeviceFixture;

// The caller picks the time, so click and hold limits can be tested to the millisecond without
// waiting. The position is taken as display mode coordinates: push_event() bypasses the window
// scaling that polled motion goes through.
InputEvent mouse_event(int32_t kind, uint32_t time, int32_t x, int32_t y) {
    InputEvent e = {};
    e.kind = kind;
    e.time = time;
    e.x = x;
    e.y = y;
    return e;
}

// The keyboard counterpart: position stays zero, and no modifier is held unless one is passed.
InputEvent key_event(int32_t kind, int32_t scan, uint32_t time, uint16_t mods = 0) {
    InputEvent e = {};
    e.kind = kind;
    e.key = scan;
    e.time = time;
    e.mods = mods;
    return e;
}
} // namespace

// ---------------------------------------------------------------- the queue and the frame's event

TEST_F(InputDeviceTest, TheQueueHoldsNineteenEventsAndDropsTheRest) {
    // Twenty different letters, A to T, one more than fits. Using distinct keys lets the loop
    // below show which one is lost.
    for (int i = 0; i < 20; ++i)
        push_key(SDL_Scancode(SDL_SCANCODE_A + i), true);
    EXPECT_EQ(dev.poll(), 1);
    int fetched = 0;
    while (dev.fetch_event()) {
        // The nth fetch must give the nth letter, so order is kept and the key dropped is the
        // newest, T, rather than the oldest.
        EXPECT_EQ(dev.event_key, scan_code_from_sdl(SDL_SCANCODE_A + fetched));
        ++fetched;
    }
    EXPECT_EQ(fetched, 19);
}

TEST_F(InputDeviceTest, EachFetchMakesOneEventCurrent) {
    push_motion(100, 50, 5, 5); // in the window: mode position (200, 100)
    push_button(SDL_BUTTON_LEFT, true);
    push_motion(110, 50, 10, 0);
    push_button(SDL_BUTTON_LEFT, false);
    push_key(SDL_SCANCODE_B, true);
    EXPECT_EQ(dev.poll(), 1);
    // One poll takes in both motions, so the pointer is already at 110 * 2 = 220 before the first
    // press has been fetched.
    EXPECT_EQ(dev.mouse_x, 220);

    ASSERT_EQ(dev.fetch_event(), 1);
    EXPECT_EQ(dev.event_kind, EVENT_LEFT_PRESS);
    // The press is judged at (200, 100), where the pointer was when the button went down, not at
    // the present 220.
    EXPECT_EQ(dev.is_pressed_in_area(190, 90, 210, 110, BUTTON_LEFT), 1);
    EXPECT_EQ(dev.is_released(BUTTON_EITHER), 0);
    // The release has been polled too, yet the button counts as down until that release is
    // fetched.
    EXPECT_EQ(dev.is_button_down(BUTTON_LEFT), 1);

    ASSERT_EQ(dev.fetch_event(), 1);
    EXPECT_EQ(dev.event_kind, EVENT_LEFT_RELEASE);
    EXPECT_EQ(dev.is_pressed_in_area(190, 90, 210, 110, BUTTON_LEFT), 0);
    // The release carries its own position, (220, 100), after the second motion.
    EXPECT_EQ(dev.is_released_in_area(215, 95, 225, 105, BUTTON_EITHER), 1);
    EXPECT_EQ(dev.is_button_down(BUTTON_LEFT), 0);

    ASSERT_EQ(dev.fetch_event(), 1);
    EXPECT_EQ(dev.event_kind, EVENT_KEY_PRESS);
    EXPECT_EQ(dev.event_key, 0x30);
    EXPECT_EQ(dev.event_char, 'b');
    EXPECT_EQ(dev.event_is_mouse, 0);
    EXPECT_EQ(dev.is_released(BUTTON_EITHER), 0); // not a mouse event

    // Fetching from an empty queue also clears the current key and character, so the last key is
    // not acted on twice.
    EXPECT_EQ(dev.fetch_event(), 0);
    EXPECT_EQ(dev.event_key, 0);
    EXPECT_EQ(dev.event_char, 0);
}

TEST_F(InputDeviceTest, PollAnswersForEventsAndTheMiddleButtonButNotForMotion) {
    push_motion(10, 10, 1, 1);
    push_wheel(1);
    // Motion and wheel change the device's state but queue nothing, and on their own they do not
    // make poll() answer 1.
    EXPECT_EQ(dev.poll(), 0);
    push_button(SDL_BUTTON_MIDDLE, true);
    EXPECT_EQ(dev.poll(), 1);
    EXPECT_EQ(dev.middle_down, 4);
    EXPECT_EQ(dev.fetch_event(), 0); // the middle button queues nothing
    push_button(SDL_BUTTON_RIGHT, true);
    EXPECT_EQ(dev.poll(), 1);
    EXPECT_EQ(dev.right_down, 2);
    // The right press has been polled but not fetched, and the button already counts as down. The
    // answer is the button's own value, 2 for the right one, so callers must test for non-zero
    // rather than for 1.
    EXPECT_EQ(dev.is_button_down_in_area(0, 0, 799, 599, BUTTON_EITHER), 2);
    EXPECT_EQ(dev.is_button_down_in_area(0, 0, 799, 599, BUTTON_LEFT), 0);
}

TEST_F(InputDeviceTest, AKeyReleaseNeverStaysCurrent) {
    push_key(SDL_SCANCODE_C, true);
    push_key(SDL_SCANCODE_C, false);
    ASSERT_EQ(frame(), 1);
    EXPECT_EQ(dev.event_key, 0x2E);
    // The key is remembered for repeating until its release is taken from the queue, which the
    // next fetch does even though it answers 0.
    EXPECT_EQ(dev.repeat_key, 0x2E);
    EXPECT_EQ(dev.fetch_event(), 0); // the release is consumed silently
    EXPECT_EQ(dev.repeat_key, 0);

    push_key(SDL_SCANCODE_C, false);
    push_button(SDL_BUTTON_RIGHT, true);
    // With a release at the head of the queue, a single fetch passes over it and makes the right
    // press behind it current.
    ASSERT_EQ(frame(), 1);
    EXPECT_EQ(dev.event_kind, EVENT_RIGHT_PRESS); // the event after the release
}

TEST_F(InputDeviceTest, FlushEmptiesTheQueueAndForgetsHeldButtons) {
    push_button(SDL_BUTTON_LEFT, true);
    ASSERT_EQ(frame(), 1);
    // A drag value belongs to a button that is held, so flush() has to drop it together with the
    // held state.
    dev.set_drag_value(BUTTON_LEFT, 7);
    EXPECT_EQ(dev.get_drag_value(BUTTON_LEFT), 7);
    // These two are still waiting when flush() runs, and must not turn up in a later fetch.
    push_key(SDL_SCANCODE_D, true);
    push_button(SDL_BUTTON_RIGHT, true);
    dev.flush();
    EXPECT_EQ(dev.left_held, 0);
    EXPECT_EQ(dev.get_drag_value(BUTTON_LEFT), 0);
    EXPECT_EQ(dev.fetch_event(), 0);
}

// ---------------------------------------------------------------- clicks and double clicks

TEST_F(InputDeviceTest, DoublePressesNeedTimeAndPlace) {
    struct Case {
        uint32_t gap;
        int32_t x, y;
        int32_t clicks;
    };
    // The second press counts as double when it comes less than 300 ms after the first and less
    // than 5 pixels away on each axis. From (100, 100), 299 ms and (104, 96) pass; 300 ms, x = 105
    // or y = 95 each fail alone. A gap of 0 ms passes.
    const Case cases[] = {
        {299, 104, 96, 2}, {300, 104, 96, 1}, {299, 105, 100, 1},
        {299, 100, 95, 1}, {0, 100, 100, 2},  {299, 96, 104, 2},
    };
    uint32_t t = 10000;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.gap << " ms to " << c.x << "," << c.y);
        // Forgetting the last press keeps one row's chain from running on into the next.
        dev.left_button = {};
        t += 5000;
        dev.push_event(mouse_event(EVENT_LEFT_PRESS, t, 100, 100));
        dev.push_event(mouse_event(EVENT_LEFT_PRESS, t + c.gap, c.x, c.y));
        ASSERT_EQ(dev.fetch_event(), 1);
        EXPECT_EQ(dev.left_button.clicks, 1);
        ASSERT_EQ(dev.fetch_event(), 1);
        EXPECT_EQ(dev.left_button.clicks, c.clicks);
        // The two queries exclude each other: the second press of a pair answers as a double press
        // and no longer as a plain one. Code that handles just plain presses would miss it.
        EXPECT_EQ(dev.is_double_pressed_in_area(0, 0, 799, 599, BUTTON_LEFT), c.clicks == 2 ? 1 : 0);
        EXPECT_EQ(dev.is_pressed_in_area(0, 0, 799, 599, BUTTON_LEFT), c.clicks == 1 ? 1 : 0);
    }
}

TEST_F(InputDeviceTest, ChainsCountOnAndTheOtherButtonBreaksThem) {
    const uint32_t t = 50000;
    dev.push_event(mouse_event(EVENT_LEFT_PRESS, t, 50, 50));
    dev.push_event(mouse_event(EVENT_LEFT_PRESS, t + 250, 50, 50));
    dev.push_event(mouse_event(EVENT_LEFT_PRESS, t + 500, 50, 50)); // 500 from the first, 250 from the last
    // The time limit runs from the previous press, not from the first, so the third press still
    // counts 3 although 500 ms have passed since the chain began.
    for (int expected = 1; expected <= 3; ++expected) {
        ASSERT_EQ(dev.fetch_event(), 1);
        EXPECT_EQ(dev.get_press_count(BUTTON_EITHER), expected);
        EXPECT_EQ(dev.get_press_count(BUTTON_RIGHT), 0);
    }

    dev.push_event(mouse_event(EVENT_RIGHT_PRESS, t + 600, 50, 50));
    // This comes 200 ms after the last left press and on the same spot, so it would count 4
    // without the right press between them. That press sets the left count to 0, and the chain
    // starts again at 1.
    dev.push_event(mouse_event(EVENT_LEFT_PRESS, t + 700, 50, 50));
    ASSERT_EQ(dev.fetch_event(), 1);
    EXPECT_EQ(dev.left_button.clicks, 0);
    ASSERT_EQ(dev.fetch_event(), 1);
    EXPECT_EQ(dev.left_button.clicks, 1);

    // A right double press answers 1, like a left one.
    dev.push_event(mouse_event(EVENT_RIGHT_PRESS, t + 2000, 60, 60));
    dev.push_event(mouse_event(EVENT_RIGHT_PRESS, t + 2100, 60, 60));
    // The first press is fetched just to move on: the queries below need the second one current.
    dev.fetch_event();
    ASSERT_EQ(dev.fetch_event(), 1);
    // Double press queries answer 1 for either button, unlike is_pressed_in_area(), which answers
    // 2 for the right one.
    EXPECT_EQ(dev.is_double_pressed_in_area(55, 55, 65, 65, BUTTON_EITHER), 1);
    EXPECT_EQ(dev.is_double_pressed_in_area(55, 55, 65, 65, BUTTON_LEFT), 0);
    EXPECT_EQ(dev.get_press_count_in_area(55, 55, 65, 65, BUTTON_RIGHT), 2);
}

TEST_F(InputDeviceTest, AClickLastsAtMost200Milliseconds) {
    for (uint32_t held : {200u, 201u}) {
        SCOPED_TRACE(held);
        const uint32_t t = 90000 + held * 10;
        dev.push_event(mouse_event(EVENT_LEFT_PRESS, t, 30, 30));
        dev.push_event(mouse_event(EVENT_LEFT_RELEASE, t + held, 30, 30));
        dev.fetch_event();
        ASSERT_EQ(dev.fetch_event(), 1);
        // The limit is inclusive: 200 ms from press to release is a click, 201 ms is not. The
        // release itself is reported however long the button was held.
        EXPECT_EQ(dev.is_clicked(BUTTON_LEFT), held <= 200 ? 1 : 0);
        EXPECT_EQ(dev.is_clicked_in_area(25, 25, 35, 35, BUTTON_EITHER), held <= 200 ? 1 : 0);
        EXPECT_EQ(dev.is_released_in_area(25, 25, 35, 35, BUTTON_LEFT), 1);
    }
}

// ---------------------------------------------------------------- areas

TEST_F(InputDeviceTest, AreasHaveInclusiveEdgesAndJudgeWhereTheButtonWent) {
    dev.push_event(mouse_event(EVENT_LEFT_PRESS, 1000, 10, 10));
    dev.fetch_event();
    dev.mouse_x = 500; // the pointer moving away changes nothing
    dev.mouse_y = 500;
    EXPECT_EQ(dev.is_pressed_in_area(10, 10, 20, 20, BUTTON_LEFT), 1);
    // One pixel further right and the press at x = 10 falls outside.
    EXPECT_EQ(dev.is_pressed_in_area(11, 10, 20, 20, BUTTON_LEFT), 0);
    EXPECT_EQ(dev.is_mouse_in_area(10, 10, 20, 20), 0);

    dev.push_event(mouse_event(EVENT_LEFT_RELEASE, 1100, 20, 20));
    dev.fetch_event();
    // Press (10, 10) and release (20, 20) lie on opposite corners, 100 ms apart, and both corners
    // belong to the area.
    EXPECT_EQ(dev.is_clicked_in_area(10, 10, 20, 20, BUTTON_LEFT), 1);
    EXPECT_EQ(dev.is_released_in_area(10, 10, 19, 20, BUTTON_LEFT), 0);

    dev.push_event(mouse_event(EVENT_RIGHT_PRESS, 5000, 21, 15));
    dev.fetch_event();
    EXPECT_EQ(dev.is_pressed_in_area(10, 10, 20, 20, BUTTON_EITHER), 0);
    // At x = 21 the press misses an area ending at 20 and hits one ending at 21. The answer 2
    // names the right button.
    EXPECT_EQ(dev.is_pressed_in_area(10, 10, 21, 20, BUTTON_EITHER), 2);

    dev.mouse_x = dev.mouse_y = 15;
    EXPECT_EQ(dev.is_mouse_in_area(10, 10, 20, 20), 1);
    EXPECT_EQ(dev.is_mouse_in_area(16, 10, 20, 20), 0);
}

TEST_F(InputDeviceTest, TrianglesContainTheirEdgesWhenGivenClockwise) {
    struct Case {
        int32_t x, y, inside;
    };
    // The slanted edge is the line x + y = 10. (5, 5) lies on it and counts as inside; (6, 5) adds
    // up to 11 and is outside.
    const Case cases[] = {{0, 0, 1}, {10, 0, 1}, {0, 10, 1}, {5, 5, 1},
                          {2, 3, 1}, {6, 5, 0},  {-1, 0, 0}, {3, -1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(point_in_triangle(0, 0, 10, 0, 0, 10, c.x, c.y), c.inside);
        // Swapping two corners makes even the corner points fail, so callers must give the corners
        // clockwise as seen on the screen, where y grows downwards.
        EXPECT_EQ(point_in_triangle(0, 0, 0, 10, 10, 0, c.x, c.y), 0); // counter-clockwise: nothing inside
    }
    dev.push_event(mouse_event(EVENT_LEFT_PRESS, 1000, 2, 3));
    dev.push_event(mouse_event(EVENT_LEFT_RELEASE, 1050, 6, 5));
    dev.fetch_event();
    // Press, release and pointer are at three different places, so each query below shows which of
    // them it uses.
    dev.mouse_x = 1;
    dev.mouse_y = 1;
    EXPECT_EQ(dev.is_pressed_in_triangle(0, 0, 10, 0, 0, 10, BUTTON_LEFT), 1);
    EXPECT_EQ(dev.get_press_count_in_triangle(0, 0, 10, 0, 0, 10, BUTTON_LEFT), 1);
    EXPECT_EQ(dev.is_mouse_in_triangle(0, 0, 10, 0, 0, 10), 1);
    dev.fetch_event();
    // The release at (6, 5) is beyond x + y = 10. The larger triangle in the next check reaches x
    // + y = 12 and holds both press and release.
    EXPECT_EQ(dev.is_released_in_triangle(0, 0, 10, 0, 0, 10, BUTTON_LEFT), 0);
    EXPECT_EQ(dev.is_clicked_in_triangle(0, 0, 12, 0, 0, 12, BUTTON_LEFT), 1);
}

TEST_F(InputDeviceTest, HeldTestsNeedTheButtonHeldLongEnoughInTheArea) {
    const uint32_t now = Misc::get_time();
    // Dating the press 400 ms back makes the button held past the 300 ms asked for without the
    // test having to wait.
    dev.push_event(mouse_event(EVENT_LEFT_PRESS, now - 400, 40, 40));
    dev.fetch_event();
    dev.mouse_x = dev.mouse_y = 42;
    EXPECT_EQ(dev.is_held_in_area(30, 30, 50, 50, BUTTON_LEFT, 300), 1);
    EXPECT_EQ(dev.is_held_in_area(30, 30, 50, 50, BUTTON_LEFT, 5000), 0);
    EXPECT_EQ(dev.is_held_in_area(30, 30, 41, 41, BUTTON_LEFT, 300), 0); // the pointer left the area
    dev.push_event(mouse_event(EVENT_LEFT_RELEASE, now, 42, 42));
    dev.fetch_event();
    EXPECT_EQ(dev.is_held_in_area(30, 30, 50, 50, BUTTON_LEFT, 300), 0);
}

// ---------------------------------------------------------------- pointer motion

TEST_F(InputDeviceTest, InAWindowThePointerIsScaledToTheDisplayMode) {
    push_motion(200, 150, 7, 7);
    dev.poll();
    EXPECT_EQ(dev.mouse_x, 400);
    EXPECT_EQ(dev.mouse_y, 300);
    push_motion(399, 299, 3, 3);
    dev.poll();
    EXPECT_EQ(dev.mouse_x, 798);
    EXPECT_EQ(dev.mouse_y, 598);
    // The pointer went from 400 to 798, which is 398, while the event reported a motion of 3.
    EXPECT_EQ(dev.delta_x, 398);  // the change of the scaled position, not the raw motion
    push_motion(500, -20, 5, -5); // no bounds in a window
    dev.poll();
    EXPECT_EQ(dev.mouse_x, 1000);
    EXPECT_EQ(dev.mouse_y, -40);

    dev.end_frame();
    // Ending the frame moves its motion to last_delta_x and clears delta_x: 1000 - 798 = 202.
    EXPECT_EQ(dev.last_delta_x, 202);
    EXPECT_EQ(dev.delta_x, 0);
}

TEST_F(InputDeviceTest, InAWindowAPressWithNoMotionBeforeItCountsAsAClickAtItsPosition) {
    // The pointer rested over the window since it opened: the system sent no motion (or one
    // that moved nothing), so only the buttons say where it is.
    push_button(SDL_BUTTON_LEFT, true, 150, 100);
    push_button(SDL_BUTTON_LEFT, false, 150, 100);
    EXPECT_EQ(dev.poll(), 1);
    // The button event's window position (150, 100) is scaled as motion is, to (300, 200), and
    // sets the pointer before the press is recorded.
    EXPECT_EQ(dev.mouse_x, 300);
    EXPECT_EQ(dev.mouse_y, 200);
    ASSERT_EQ(dev.fetch_event(), 1);
    EXPECT_EQ(dev.is_pressed_in_area(290, 190, 310, 210, BUTTON_LEFT), 1);
    ASSERT_EQ(dev.fetch_event(), 1);
    EXPECT_EQ(dev.is_clicked_in_area(290, 190, 310, 210, BUTTON_LEFT), 1);

    // The right button the same.
    push_button(SDL_BUTTON_RIGHT, true, 20, 280);
    dev.poll();
    ASSERT_EQ(dev.fetch_event(), 1);
    EXPECT_EQ(dev.is_pressed_in_area(30, 550, 50, 570, BUTTON_RIGHT), 2);
}

TEST_F(InputDeviceTest, InFullScreenAButtonLeavesThePointerWhereTheGameHasIt) {
    full_screen();
    dev.mouse_x = 400;
    dev.mouse_y = 300;
    // Full screen moves the game's own pointer by motion; where the system's pointer lies is
    // not the game's.
    push_button(SDL_BUTTON_LEFT, true, 5, 5);
    dev.poll();
    ASSERT_EQ(dev.fetch_event(), 1);
    EXPECT_EQ(dev.mouse_x, 400);
    EXPECT_EQ(dev.is_pressed_in_area(390, 290, 410, 310, BUTTON_LEFT), 1);
}

TEST_F(InputDeviceTest, InFullScreenMotionIsScaledBySpeedAndKeptInBounds) {
    full_screen();
    dev.mouse_x = 400;
    dev.mouse_y = 300;
    // The speed is a global option shared with other tests, so it is put back at the end.
    const int8_t saved_speed = game_option.mouse_speed;

    game_option.mouse_speed = 0; // every motion still moves one pixel its way
    push_motion(0, 0, 5, -3);
    dev.poll();
    // The motion (5, -3) times speed 0 would be nothing; each axis moves one pixel in its
    // direction instead, to (401, 299).
    EXPECT_EQ(dev.mouse_x, 401);
    EXPECT_EQ(dev.mouse_y, 299);

    game_option.mouse_speed = 2;
    push_motion(0, 0, -4, 0);
    dev.poll();
    // At speed 2 the motion of -4 becomes -8, from 401 to 393. total_x adds up across polls: 1 - 8
    // = -7.
    EXPECT_EQ(dev.mouse_x, 393);
    EXPECT_EQ(dev.delta_x, -8);
    EXPECT_EQ(dev.total_x, -7);

    push_motion(0, 0, 1000, 1000);
    dev.poll();
    EXPECT_EQ(dev.mouse_x, 799);
    EXPECT_EQ(dev.mouse_y, 599);

    // A diamond: the further from the middle row, the narrower the room.
    dev.set_bounds(0, 0, 200, 200, 1);
    // The diamond's middle is (100, 100) and its half width there is 100. Row 150 is 50 below the
    // middle, which leaves a half width of 50, so the pointer stops at 150 instead of 500.
    dev.mouse_x = 100;
    dev.mouse_y = 150;
    push_motion(0, 0, 200, 0);
    dev.poll();
    EXPECT_EQ(dev.mouse_x, 150);
    game_option.mouse_speed = saved_speed;
}

TEST_F(InputDeviceTest, BoundsClampThePointerAndReleasingTheLeftButtonResetsThem) {
    full_screen();
    dev.mouse_x = 500;
    dev.mouse_y = 500;
    dev.mouse_z = 90;
    dev.set_bounds(100, -1, 300, 400, 0);
    EXPECT_EQ(dev.bound_x1, 100);
    EXPECT_EQ(dev.bound_y1, 0); // a negative argument keeps the old edge
    // Setting bounds moves the pointer inside them at once, without waiting for a motion.
    EXPECT_EQ(dev.mouse_x, 300);
    EXPECT_EQ(dev.mouse_y, 400);
    dev.set_bounds(0, 0, 5000, 5000, 0);
    EXPECT_EQ(dev.bound_x2, 799); // never beyond the screen

    // The diamond with corners at the side midpoints of (0, 0)-(200, 100).
    dev.mouse_x = 0;
    dev.mouse_y = 0;
    dev.set_bounds(0, 0, 200, 100, 1);
    // The corner (0, 0) lies outside the diamond. The pointer lands on the middle of the upper
    // left edge, which runs from (0, 50) to (100, 0).
    EXPECT_EQ(dev.mouse_x, 50);
    EXPECT_EQ(dev.mouse_y, 25);
    // No wheel was turned here: setting bounds is what brought the wheel position back from 90 to
    // 50.
    EXPECT_EQ(dev.mouse_z, 50);

    // A diamond without width is a line, and the pointer is put on it.
    dev.mouse_x = 300;
    dev.mouse_y = 500;
    dev.set_bounds(100, 100, 100, 300, 1);
    EXPECT_EQ(dev.mouse_x, 100);
    EXPECT_EQ(dev.mouse_y, 300);

    dev.set_bounds(10, 10, 20, 20, 0);
    push_button(SDL_BUTTON_LEFT, true);
    push_button(SDL_BUTTON_LEFT, false);
    // Polling the release is enough to restore the full screen bounds; nothing has to fetch it.
    // Limits set for a drag therefore end with the drag.
    dev.poll();
    EXPECT_EQ(dev.bound_x1, 0);
    EXPECT_EQ(dev.bound_x2, 799);
    EXPECT_EQ(dev.bound_y2, 599);
}

TEST_F(InputDeviceTest, TheWheelStaysInItsRange) {
    EXPECT_EQ(dev.get_wheel_step(), 120);
    EXPECT_EQ(dev.mouse_z, 50);
    push_wheel(1);
    dev.poll();
    // One notch is 120, so 50 + 120 is cut to 100. Three notches back, -360, stop at 0.
    EXPECT_EQ(dev.mouse_z, 100);
    EXPECT_EQ(dev.delta_z, 120);
    push_wheel(-3);
    dev.poll();
    EXPECT_EQ(dev.mouse_z, 0);
    // The totals add the uncut steps, 120 - 360 = -240, although the position itself moved far
    // less.
    EXPECT_EQ(dev.total_z, -240);
}

TEST_F(InputDeviceTest, TheOriginShiftsPositionsAndComesBack) {
    dev.push_event(mouse_event(EVENT_LEFT_PRESS, 100, 50, 60));
    dev.fetch_event();
    dev.mouse_x = 50;
    dev.mouse_y = 60;
    int32_t saved[2];
    // The pointer and the remembered press positions shift together, so area tests stay consistent
    // in the new coordinates: 50 - 10 = 40 across and 60 - 20 = 40 down. The saved pair is what
    // restore_origin() needs to undo this.
    dev.set_origin(10, 20, saved);
    EXPECT_EQ(dev.mouse_x, 40);
    EXPECT_EQ(dev.left_button.press_y, 40);
    dev.restore_origin(saved);
    EXPECT_EQ(dev.mouse_x, 50);
    EXPECT_EQ(dev.left_button.press_x, 50);
    EXPECT_EQ(dev.left_button.press_y, 60);
    EXPECT_EQ(dev.origin_x, 0);
}

// ---------------------------------------------------------------- keyboard

TEST_F(InputDeviceTest, ModifiersShapeTheTypedCharacter) {
    push_key(SDL_SCANCODE_LSHIFT, true);
    push_key(SDL_SCANCODE_A, true);
    push_key(SDL_SCANCODE_LSHIFT, false);
    push_key(SDL_SCANCODE_CAPSLOCK, true);
    push_key(SDL_SCANCODE_CAPSLOCK, false);
    push_key(SDL_SCANCODE_A, true);
    push_key(SDL_SCANCODE_RCTRL, true);
    push_key(SDL_SCANCODE_C, true);
    push_key(SDL_SCANCODE_KP_7, true);
    push_key(SDL_SCANCODE_UP, true);
    dev.poll();
    // Ten key events give five fetches: Shift, Caps Lock and Ctrl queue nothing themselves. The
    // first A is capital through Shift, the second through Caps Lock. With Ctrl held, C and keypad
    // 7 type nothing, and neither does the arrow. Each character follows the modifiers at its own
    // press, even though one poll read them all.
    const int32_t expected[] = {'A', 'A', 0, 0, 0};
    for (int32_t c : expected) {
        ASSERT_EQ(dev.fetch_event(), 1);
        EXPECT_EQ(dev.event_char, c) << "key 0x" << std::hex << dev.event_key;
    }
    EXPECT_EQ(dev.key_mods & KEY_MOD_CAPS_LOCK, KEY_MOD_CAPS_LOCK);
    EXPECT_EQ(dev.key_mods & KEY_MOD_RIGHT_CTRL, KEY_MOD_RIGHT_CTRL);
    EXPECT_EQ(dev.arrow_keys, ARROW_UP);
    EXPECT_EQ(dev.event_mods & KEY_MOD_RIGHT_CTRL, KEY_MOD_RIGHT_CTRL);

    push_key(SDL_SCANCODE_RCTRL, false);
    push_key(SDL_SCANCODE_KP_7, true);
    push_key(SDL_SCANCODE_UP, false);
    ASSERT_EQ(frame(), 1);
    // Without Ctrl the same keypad key types its digit.
    EXPECT_EQ(dev.event_char, '7');
    EXPECT_EQ(dev.arrow_keys, 0);
}

TEST_F(InputDeviceTest, InsertTogglesAndQueuesOnlyItsPress) {
    const uint16_t before = dev.key_mods;
    push_key(SDL_SCANCODE_INSERT, true);
    push_key(SDL_SCANCODE_INSERT, false);
    ASSERT_EQ(frame(), 1);
    EXPECT_EQ(dev.event_key, 0xD2);
    // Insert has no printable character; its code is the scan code 0xD2 moved up one byte.
    EXPECT_EQ(dev.event_char, 0xD200);
    // The event carries the mode after the toggle, so its Insert bit is the opposite of the one
    // read before the press.
    EXPECT_EQ(dev.event_mods & KEY_MOD_INSERT, (before ^ KEY_MOD_INSERT) & KEY_MOD_INSERT);
    EXPECT_EQ(dev.fetch_event(), 0);
    EXPECT_EQ(dev.repeat_key, 0xD2); // no release was queued to end the repeat
}

TEST_F(InputDeviceTest, AfterResumeInsertModeIsOnAndHeldModifiersAreForgotten) {
    EXPECT_EQ(dev.key_mods & KEY_MOD_INSERT, KEY_MOD_INSERT);
    push_key(SDL_SCANCODE_LSHIFT, true);
    push_key(SDL_SCANCODE_INSERT, true);
    dev.poll();
    // The Insert press switched the mode off, which leaves the left Shift as the one bit set under
    // this mask.
    EXPECT_EQ(dev.key_mods & (KEY_MOD_LEFT_SHIFT | KEY_MOD_INSERT), KEY_MOD_LEFT_SHIFT);

    dev.suspend();
    EXPECT_EQ(dev.poll(), 0);
    push_key(SDL_SCANCODE_B, true); // while away: not the game's
    dev.resume();
    dev.poll();
    // Shift was never released, yet it no longer counts, and Insert mode is on again whatever it
    // was before the suspension.
    EXPECT_EQ(dev.key_mods & (KEY_MOD_SHIFT | KEY_MOD_INSERT), KEY_MOD_INSERT);
    dev.fetch_event(); // the Insert press queued before the suspension
    EXPECT_EQ(dev.fetch_event(), 0);
}

TEST_F(InputDeviceTest, RepeatCountsGrowAfterTheDelay) {
    struct Case {
        uint32_t age;
        int32_t count;
    };
    // The count is 1 until 500 ms, then 2, and grows by one for each further 100 ms: at 1000 ms it
    // is 2 + 500 / 100 = 7.
    const Case cases[] = {{0, 1}, {499, 1}, {500, 2}, {599, 2}, {600, 3}, {1000, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.age);
        // The press is dated back by the age wanted, so the test does not wait for repeats.
        dev.push_event(key_event(EVENT_KEY_PRESS, 0x1E, Misc::get_time() - c.age));
        ASSERT_EQ(dev.fetch_event(), 1);
        EXPECT_EQ(dev.get_key_repeat_count(), c.count);
    }
    dev.push_event(key_event(EVENT_KEY_RELEASE, 0x1E, Misc::get_time()));
    dev.fetch_event();
    EXPECT_EQ(dev.get_key_repeat_count(), 0);
}

// ---------------------------------------------------------------- in the frame loop

TEST(InputDeviceInFrameLoop, EachDrawnFramePollsAndTakesOneEvent) {
    FileTestDir dir;
    const std::filesystem::path old_cwd = std::filesystem::current_path();
    // The working directory belongs to the whole process, so the old one is kept and put back at
    // the end.
    std::filesystem::current_path(dir.dir);
    copy_cursor_files(dir.dir);
    reset_sys_clocks();
    load_sample_tuning();
    ASSERT_EQ(sys.init(nullptr), 1);
    ASSERT_EQ(input_device.initialised, 1);
    EXPECT_EQ(input_device.window, sys.hwnd->sdl_window());

    // The device keeps its pointer over a restart of the system: the motion moves it from there.
    const int32_t x_before = input_device.mouse_x;
    // Both keys are waiting before the first frame. That frame makes F current, and G stays queued
    // for the second.
    push_key(SDL_SCANCODE_F, true);
    push_key(SDL_SCANCODE_G, true);
    push_motion(512, 384, 4, 0);
    sys.repaint = 1;
    sys.frame_step();
    EXPECT_EQ(input_device.event_key, 0x21);
    // The frame's motion moved to the last frame's, scaled from the window (which the device
    // layer may have shrunk to fit the desktop) to the display mode.
    int window_w = 0, window_h = 0;
    SDL_GetWindowSize(sys.hwnd->sdl_window(), &window_w, &window_h);
    // Multiplying before dividing keeps the integer scaling from losing the fraction early. The
    // pointer's earlier position is subtracted because the motion is the change in scaled
    // position, not the raw 4.
    EXPECT_EQ(input_device.last_delta_x, 512 * cur_display_mode.width / window_w - x_before);
    EXPECT_EQ(input_device.delta_x, 0);
    sys.repaint = 1;
    sys.frame_step();
    // Nothing new was pushed, so this key comes from the queue filled in the first frame.
    EXPECT_EQ(input_device.event_key, 0x22);

    sys.deinit();
    // Shutting the system down closes the input device as well.
    EXPECT_EQ(input_device.initialised, 0);
    game_play_res.free();
    reset_sys_clocks();
    std::filesystem::current_path(old_cwd);
}
