// The system object with its window, offscreen: start-up and shutdown, the frame loop
// until a close request, window messages and screenshots.
#include "SysWindowFixture.h"
#include "core/FileTestDir.h"
#include "core/Mem.h"
#include "platform/Clipboard.h"
#include "platform/MessageBox.h"
#include "platform/PlatformWindow.h"
#include "platform/gfx/GfxDevice.h"
#include "render/Sys3D.h"
#include "shell/DisplayMode.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

namespace {
// Runs the started system object through queued SDL events and directly sent window messages, then
// checks its public state, the SDL window and the files it writes. Fixture tests begin after a
// successful init in a scratch folder and work on the global system object, so what one call
// leaves behind is the starting point of the next. Queued events take effect only once the frame
// loop or a message loop handles them, while sent messages give their answer at once. The aspect
// test needs no window, because it passes plain rectangles to a static function.
class SysWindow : public SysWindowFixture {
protected:
    // Only queues the event. The window ID ties it to the game's window, so the system must still
    // be started when this is called.
    static void push_window_event(uint8_t event) {
        SDL_Event ev{};
        ev.type = SDL_WINDOWEVENT;
        ev.window.windowID = SDL_GetWindowID(sys.hwnd->sdl_window());
        ev.window.event = event;
        SDL_PushEvent(&ev);
    }
};
} // namespace

TEST_F(SysWindow, InitOpensTheGameWindowAndDeinitClosesIt) {
    ASSERT_NE(sys.hwnd, nullptr);
    SDL_Window* w = sys.hwnd->sdl_window();
    EXPECT_STREQ(SDL_GetWindowTitle(w), "Morvanta 2");
    int width = 0, height = 0;
    SDL_GetWindowSize(w, &width, &height);
    // 1024 x 768, scaled down to nine tenths of a desktop it would not fit.
    EXPECT_LE(width, 1024);
    EXPECT_LE(height, 768);
    // The 4:3 ratio is compared by cross-multiplying, which avoids division. One pixel of rounding
    // shifts a side by 3 or 4, hence the tolerance: 921 x 691 gives 2763 against 2764.
    EXPECT_NEAR(width * 3, height * 4, 4);
    // The display mode keeps its full width even when the window was scaled down to fit the
    // desktop.
    EXPECT_EQ(cur_display_mode.width, 1024);
    EXPECT_EQ(platform_main_window(), w);
    EXPECT_EQ(sys.initialised, 1);
    EXPECT_EQ(sys.active, 1);
    EXPECT_EQ(sys.immediate_present, 1);
    EXPECT_EQ(sys.game_speed, 1);
    EXPECT_EQ(sys.running, 1);
    EXPECT_STREQ(sys.music_folder, "MUSIC\\");
    ASSERT_NE(sys.shared_buffer, nullptr);
    EXPECT_EQ(mem.get_mem_size(sys.shared_buffer), 65536u);

    sys.deinit();
    EXPECT_EQ(sys.hwnd, nullptr);
    EXPECT_EQ(sys.initialised, 0);
    EXPECT_EQ(sys.quit, 1);
    EXPECT_EQ(platform_main_window(), nullptr);
    // The fixture's TearDown shuts down once more after this, so repeated calls must stay
    // harmless.
    sys.deinit(); // a second shutdown finds nothing to do
}

TEST_F(SysWindow, LoopRunsUntilTheWindowIsClosed) {
    // The close request has to be queued before the loop is entered, since nothing else here would
    // end it.
    push_window_event(SDL_WINDOWEVENT_CLOSE);
    sys.run(0);
    EXPECT_EQ(sys.quit, 1);
    EXPECT_EQ(sys.view_mode, VIEW_MODE_CITY);
    EXPECT_GE(sys.tick_count, 2); // entered at 1, the closing tick ran
    EXPECT_NE(sys.hwnd, nullptr); // the window stays until shutdown
}

TEST_F(SysWindow, SessionQuitClosesLikeTheCloseBox) {
    SDL_Event ev{};
    ev.type = SDL_QUIT;
    // A session quit belongs to no window, so it is pushed directly instead of through the helper.
    SDL_PushEvent(&ev);
    sys.run(0);
    EXPECT_EQ(sys.close_requested, 1);
    EXPECT_EQ(sys.quit, 1);
}

TEST_F(SysWindow, MinimisingSuspendsAndRestoringRepaints) {
    push_window_event(SDL_WINDOWEVENT_MINIMIZED);
    WindowMessage msg;
    // Runs until the queue is empty, so messages queued ahead of the minimise are handled as well.
    while (platform_peek_message() && platform_get_message(msg))
        platform_dispatch_message(msg);
    EXPECT_EQ(sys.active, 0);
    EXPECT_EQ(sys.suspended, 1);

    // Cleared first, so that the 1 checked below can only come from the restore.
    sys.repaint = 0;
    push_window_event(SDL_WINDOWEVENT_RESTORED);
    while (platform_peek_message() && platform_get_message(msg))
        platform_dispatch_message(msg);
    EXPECT_EQ(sys.active, 1);
    EXPECT_EQ(sys.suspended, 0);
    EXPECT_EQ(sys.repaint, 1);
}

TEST_F(SysWindow, MessagesTheGameAnswersItself) {
    PlatformWindow* w = sys.hwnd;
    EXPECT_EQ(w->send(WMC_SYS_COMMAND, SC_KEY_MENU), 1);
    EXPECT_EQ(w->send(WMC_INPUT_LANG_CHANGE_REQUEST), 0);

    // Gives the paste something to find, and the copy below something to remove.
    ASSERT_EQ(SDL_SetClipboardText("secret"), 0);
    EXPECT_EQ(w->send(WMC_PASTE), 0); // looked at, nothing inserted
    EXPECT_TRUE(clipboard_has_text());
    // The copy message is answered by emptying the clipboard.
    EXPECT_EQ(w->send(WMC_COPY), 1);
    EXPECT_FALSE(clipboard_has_text());

    sys.repaint = 0;
    w->send(WMC_PAINT);
    EXPECT_EQ(sys.repaint, 1);
}

TEST(SysEnAspect, DraggingKeepsTheClientAt4To3) {
    // A frame 16 pixels wider and 39 taller than its client area.
    struct Case {
        uintptr_t edge;
        WindowRect proposed, expected;
    };
    // Side edges and corners derive the height from the width; the top and bottom edges derive the
    // width from the height. First row: 1216 - 16 = 1200 wide, 1200 x 3 / 4 = 900, plus the 39 of
    // frame puts the bottom at 939. Third row: 807 + 200 - 39 = 968 high, 968 x 4 / 3 truncates to
    // 1290. The top corners move the top edge and leave the bottom where it was.
    const Case cases[] = {
        {WMS_RIGHT, {0, 0, 1216, 807}, {0, 0, 1216, 39 + 900}},
        {WMS_BOTTOM_LEFT, {-116, 0, 1040, 807}, {-116, 0, 1040, 39 + 855}},
        {WMS_TOP, {0, -200, 1040, 807}, {0, -200, 16 + 1290, 807}},
        {WMS_BOTTOM, {0, 0, 1040, 639}, {0, 0, 16 + 800, 639}},
        {WMS_TOP_LEFT, {-256, 0, 1040, 807}, {-256, 807 - 39 - 960, 1040, 807}},
        {WMS_TOP_RIGHT, {0, 0, 801, 807}, {0, 807 - 39 - 588, 801, 807}}, // 785 x 3 / 4, truncated
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edge);
        // The rectangle is adjusted in place, so each case works on a copy.
        WindowRect r = c.proposed;
        SysEn::keep_aspect(c.edge, r, 16, 39);
        EXPECT_EQ(r.left, c.expected.left);
        EXPECT_EQ(r.top, c.expected.top);
        EXPECT_EQ(r.right, c.expected.right);
        EXPECT_EQ(r.bottom, c.expected.bottom);
    }
}

TEST_F(SysWindow, ScreenshotTakesTheFirstFreeNumber) {
    // The gap at 05 tells the first free number apart from the count of files (6) and from one
    // past the highest (8).
    for (const char* taken : {"MV00", "MV01", "MV02", "MV03", "MV04", "MV07"})
        dir.write_text(std::string("Screenshot/") + taken + ".BMP", "x");

    sys3d.device->clear(0, nullptr, GFX_CLEAR_TARGET, 0xFF00FF00, 1.0f, 0);
    sys.capture_screen();

    std::vector<uint8_t> bmp = dir.read("Screenshot/MV05.BMP");
    // 54 bytes of headers, then three bytes a pixel. A row of 1024 x 3 = 3072 bytes is already a
    // multiple of four, so BMP row padding adds nothing.
    ASSERT_EQ(bmp.size(), 54u + 1024u * 768u * 3u);
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(bmp[54], 0);   // blue
    EXPECT_EQ(bmp[55], 255); // green
    EXPECT_EQ(bmp[56], 0);   // red
    EXPECT_EQ(platform_message_box_shown_count(), 1);
    EXPECT_EQ(platform_message_box_last_text(),
              "The current screen has been captured to file Screenshot\\MV05.BMP.");

    // MV05 now exists, so the search moves on to 06 and stops short of the taken 07.
    sys.capture_screen();
    EXPECT_FALSE(dir.read("Screenshot/MV06.BMP").empty());
    EXPECT_EQ(dir.read("Screenshot/MV07.BMP").size(), 1u); // kept
}

TEST_F(SysWindow, ScreenshotWithEveryNumberTakenDoesNothing) {
    char name[40];
    for (int i = 0; i < 100; ++i) {
        std::snprintf(name, sizeof name, "Screenshot/MV%02d.BMP", i);
        dir.write_text(name, "x");
    }
    sys.capture_screen();
    // With 00 to 99 all in use no file is written, so no message reports a capture either.
    EXPECT_EQ(platform_message_box_shown_count(), 0);
    EXPECT_EQ(dir.read("Screenshot/MV00.BMP").size(), 1u);
}

TEST_F(SysWindow, DisplayModeChangesOnlyWhenSomethingChanges) {
    EXPECT_EQ(sys.set_display_mode(1, 2, 0), 0); // already 1024 x 768 in a window
    // The force flag does not get an unknown row accepted.
    EXPECT_EQ(sys.set_display_mode(1, 9, 1), 0); // no such row
    EXPECT_EQ(sys.set_display_mode(1, 1, 0), 1);
    EXPECT_EQ(cur_display_mode.width, 800);
    int width = 0, height = 0;
    SDL_GetWindowSize(sys.hwnd->sdl_window(), &width, &height);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);
    // The same row again would be refused as unchanged, as in the first call, but the last
    // argument overrides that.
    EXPECT_EQ(sys.set_display_mode(1, 1, 1), 1); // forced
}
