// The hand-over around a message box, driven with SDL events pushed as if the user had
// moved the pointer and clicked the box shut.
#include "scene/GdiGuard.h"

#include "platform/HardwareCursor.h"
#include "render/DeviceFixture.h"
#include "render/VgaBuf.h"
#include "shell/InputDevice.h"
#include "shell/MouseCursor.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

namespace {
// Every test starts with an empty SDL event queue and the mouse at (10, 20), so a changed position
// or a missing event can be traced to the guard.
class GdiGuardTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
        // Events left over from before the test would show up in queued(), which compares the
        // whole queue.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        input_device.mouse_x = 10;
        input_device.mouse_y = 20;
    }
    void TearDown() override {
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
        // The cursor state is global: the test that hides the cursor would otherwise pass that on
        // to the next one.
        mouse_cursor.hidden = 0;
    }
    static void push_button(uint32_t type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
    }
    static void push(uint32_t type) {
        SDL_Event e{};
        e.type = type;
        SDL_PushEvent(&e);
    }
    static std::vector<uint32_t> queued() {
        SDL_Event events[16];
        // Peeking leaves the events in place. At most 16 are reported, and an error (-1) gives an
        // empty list.
        const int n = SDL_PeepEvents(events, 16, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
        std::vector<uint32_t> types;
        for (int i = 0; i < n; ++i)
            types.push_back(events[i].type);
        return types;
    }
};
} // namespace

TEST_F(GdiGuardTest, ClosingClickIsDroppedAndItsPositionBecomesTheMouse) {
    mouse_cursor.hidden = 0;
    // The checks compare against the count found here, so they hold whatever value it starts from.
    const int32_t count = hardware_cursor_state().display_count;
    GdiGuard guard;
    guard.enter(true);
    EXPECT_EQ(mouse_cursor.hidden, 1);
    EXPECT_EQ(hardware_cursor_state().display_count, count + 1);
    EXPECT_EQ(hardware_cursor_state().x, 10);
    EXPECT_EQ(hardware_cursor_state().y, 20);
    push_button(SDL_MOUSEBUTTONDOWN, 300, 200);
    // The release lies a little away from the press, which shows that the last button event, at
    // (301, 202), decides the position.
    push_button(SDL_MOUSEBUTTONUP, 301, 202);
    push(SDL_KEYDOWN); // typed after the box: the game's
    guard.leave();
    EXPECT_EQ(input_device.mouse_x, 301);
    EXPECT_EQ(input_device.mouse_y, 202);
    EXPECT_EQ(mouse_cursor.hidden, 0);
    EXPECT_EQ(hardware_cursor_state().display_count, count);
    // Both button events are gone while the key remains, so leave() must pick out what it removes
    // and not empty the queue.
    EXPECT_EQ(queued(), std::vector<uint32_t>{SDL_KEYDOWN});
}

TEST_F(GdiGuardTest, HiddenCursorStaysHidden) {
    // enter() has to remember this value: a leave() that simply cleared the flag would show a
    // cursor the game had hidden.
    mouse_cursor.hidden = 1;
    GdiGuard guard;
    guard.enter(true);
    guard.leave();
    EXPECT_EQ(mouse_cursor.hidden, 1);
}

TEST_F(GdiGuardTest, WithoutADisplayNothingChanges) {
    mouse_cursor.hidden = 0;
    const int32_t count = hardware_cursor_state().display_count;
    GdiGuard guard;
    guard.enter(false);
    // After enter(false) the matching leave() must do nothing either: the click stays queued and
    // mouse_x stays 10.
    push_button(SDL_MOUSEBUTTONDOWN, 300, 200);
    guard.leave();
    EXPECT_EQ(mouse_cursor.hidden, 0);
    EXPECT_EQ(input_device.mouse_x, 10);
    EXPECT_EQ(hardware_cursor_state().display_count, count);
    EXPECT_EQ(queued(), std::vector<uint32_t>{SDL_MOUSEBUTTONDOWN});
}

namespace {
class GdiGuardDeviceTest : public DeviceFixture {};
} // namespace

// On a created device the drawing surface is unlocked for the box and locked again after,
// as it was; the swap chain is left as it is.
TEST_F(GdiGuardDeviceTest, DrawingSurfaceIsUnlockedDuringTheBox) {
    ASSERT_GE(sys3d.state, 3);
    ASSERT_NE(vga_buf.surface, nullptr);
    vga_buf.lock();
    ASSERT_EQ(vga_buf.locked, 1);
    GdiGuard guard;
    guard.enter(true);
    EXPECT_EQ(vga_buf.locked, 0);
    guard.leave();
    EXPECT_EQ(vga_buf.locked, 1);
    // The second round uses the same guard but starts unlocked, so enter() must record the lock
    // state afresh and leave() must not lock unconditionally.
    vga_buf.unlock();
    guard.enter(true);
    guard.leave();
    EXPECT_EQ(vga_buf.locked, 0);
}
