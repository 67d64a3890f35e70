// The window layer, offscreen: what the window procedure hears, which SDL events become
// messages and which stay for the input devices, the quit message, waiting, the clipboard.
#include "platform/Clipboard.h"
#include "platform/MessageBox.h"
#include "platform/PlatformWindow.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

namespace {
// One call of the window procedure. Whether the SDL window still exists is noted during the call,
// because it can't be found out afterwards.
struct Seen {
    uint32_t message;
    uintptr_t wparam;
    intptr_t lparam;
    bool sdl_window_alive;
};
std::vector<Seen> seen;

// Finds the SDL window again through its ID, since SDL_GetWindowFromID gives null for an ID that
// no longer belongs to a window.
intptr_t record(PlatformWindow* w, uint32_t message, uintptr_t wparam, intptr_t lparam) {
    seen.push_back(
        {message, wparam, lparam, SDL_GetWindowFromID(SDL_GetWindowID(w->sdl_window())) != nullptr});
    return 0;
}

class PlatformWindowTest : public ::testing::Test {
protected:
    PlatformWindow* window = nullptr;
    void SetUp() override {
        // Cleared before the window is made, because create already calls record; clearing
        // afterwards would lose the messages the first test counts.
        seen.clear();
        window = PlatformWindow::create("test", 0, 0, 320, 240, record);
        ASSERT_NE(window, nullptr) << SDL_GetError();
    }
    void TearDown() override {
        // A test that destroys the window itself sets the pointer to null, so it isn't destroyed
        // twice.
        if (window) window->destroy();
    }
    // Handles messages until none is waiting. The peek comes before each get, and a quit message
    // also ends the loop because get then returns false.
    void drain() {
        WindowMessage msg;
        while (platform_peek_message() && platform_get_message(msg))
            platform_dispatch_message(msg);
    }
};
} // namespace

TEST_F(PlatformWindowTest, CreationAndDestructionAreSentAtOnce) {
    // Nothing has been drained yet, so these three reached the procedure from within create
    // itself.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].message, WMC_CREATE);
    EXPECT_EQ(seen[1].message, WMC_ACTIVATE_APP);
    EXPECT_EQ(seen[1].wparam, 1u);
    EXPECT_EQ(seen[2].message, WMC_SIZE);
    EXPECT_EQ(seen[2].wparam, SIZE_RESTORED);
    // Width in the low 16 bits, height above them: 240 * 65536 + 320 = 15728960.
    EXPECT_EQ(seen[2].lparam, 320 | (240 << 16));
    EXPECT_EQ(platform_main_window(), window->sdl_window());

    window->destroy();
    window = nullptr;
    ASSERT_EQ(seen.back().message, WMC_DESTROY);
    EXPECT_TRUE(seen.back().sdl_window_alive); // told before it goes
    EXPECT_EQ(platform_main_window(), nullptr);
}

TEST_F(PlatformWindowTest, WindowEventsBecomeMessagesAndInputStaysForTheInputDevices) {
    seen.clear();
    drain(); // whatever the driver reported on showing the window
    seen.clear();
    const uint8_t events[] = {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED,
                              SDL_WINDOWEVENT_EXPOSED, SDL_WINDOWEVENT_CLOSE};
    for (uint8_t e : events) {
        SDL_Event ev{};
        ev.type = SDL_WINDOWEVENT;
        ev.window.windowID = SDL_GetWindowID(window->sdl_window());
        ev.window.event = e;
        SDL_PushEvent(&ev);
        // A key press in the middle of the window events, so that drain has to get past it without
        // taking it.
        if (e == SDL_WINDOWEVENT_MINIMIZED) {
            SDL_Event key{};
            key.type = SDL_KEYDOWN;
            key.key.keysym.scancode = SDL_SCANCODE_A;
            SDL_PushEvent(&key);
        }
    }
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    drain();

    // Six events give seven messages: the exposed event makes two, erase and then paint, while the
    // window's close event and SDL_QUIT make one WMC_CLOSE each.
    const uint32_t expected[] = {WMC_ACTIVATE_APP, WMC_SIZE,  WMC_SIZE, WMC_ERASE_BACKGROUND,
                                 WMC_PAINT,        WMC_CLOSE, WMC_CLOSE};
    // Must stop the test on a mismatch, since the loop below indexes `expected` by the size of
    // `seen`.
    ASSERT_EQ(seen.size(), std::size(expected));
    for (size_t i = 0; i < seen.size(); ++i)
        EXPECT_EQ(seen[i].message, expected[i]) << i;
    EXPECT_EQ(seen[0].wparam, 0u);
    EXPECT_EQ(seen[1].wparam, SIZE_MINIMIZED);
    EXPECT_EQ(seen[2].wparam, SIZE_RESTORED);

    SDL_Event left;
    // Takes the key out of SDL's queue; a count of 1 shows that drain left it there.
    EXPECT_EQ(SDL_PeepEvents(&left, 1, SDL_GETEVENT, SDL_KEYDOWN, SDL_KEYDOWN), 1);
    EXPECT_EQ(left.key.keysym.scancode, SDL_SCANCODE_A);
}

TEST_F(PlatformWindowTest, QuitEndsTheQueueAndWaitsTimeOut) {
    // Messages left from showing the window would end the 5 ms wait early.
    drain();
    const uint32_t start = SDL_GetTicks();
    EXPECT_FALSE(platform_wait_message(5));
    EXPECT_GE(SDL_GetTicks() - start, 5u);

    platform_post_quit_message(0);
    EXPECT_TRUE(platform_wait_message(1000));
    WindowMessage msg;
    // For the quit message get returns false but still fills msg. It also uses the message up, so
    // the peek below finds nothing.
    EXPECT_FALSE(platform_get_message(msg));
    EXPECT_EQ(msg.message, WMC_QUIT);
    EXPECT_FALSE(platform_peek_message());
}

TEST_F(PlatformWindowTest, ClipboardCanBeEmptiedAndLookedAt) {
    ASSERT_EQ(SDL_SetClipboardText("menu"), 0);
    EXPECT_TRUE(clipboard_has_text());
    EXPECT_TRUE(clipboard_look_at_text());
    EXPECT_TRUE(clipboard_empty());
    EXPECT_FALSE(clipboard_has_text());
    EXPECT_FALSE(clipboard_look_at_text());
}
