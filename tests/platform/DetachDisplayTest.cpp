// A copy of the program made with fork (the saved game's check reads a save in one) shares the
// window's X connection. On a real display (Xvfb): the copy, once detached, sets the cursor,
// pumps events and presents without a byte reaching the server, a raw use of the connection
// ends the copy with its own status, and the program's connection stays in step throughout.
#include "support/TestDisplay.h"

#include "platform/HardwareCursor.h"
#include "platform/PlatformWindow.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {
constexpr int COPY_LOST = 3, PROGRAM_LOST = 9, PROGRAM_BROKEN = 8;

intptr_t quiet(PlatformWindow*, uint32_t, uintptr_t, intptr_t) {
    return 0;
}

// A round trip to the server on the window's connection: true when it answered in step.
bool round_trip(PlatformWindow* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window->sdl_window(), &info) || info.subsystem != SDL_SYSWM_X11) return false;
    void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!x11) return false;
    using Sync = int (*)(void*, int);
    auto sync = reinterpret_cast<Sync>(dlsym(x11, "XSync"));
    const bool ok = sync && sync(info.info.x11.display, 0) != 0;
    dlclose(x11);
    return ok;
}

void set_some_cursor(uint32_t colour) {
    std::vector<uint32_t> pixels(HARDWARE_CURSOR_SIZE * HARDWARE_CURSOR_SIZE, colour);
    hardware_cursor_set_image(pixels.data(), 1, 1);
}

// The program: a window on the display, a copy that works after detaching (and, with `raw`,
// then reaches for the connection itself), and the program's own use of its connection after.
// Its exit status: 0 when all went well, else the step that failed.
[[noreturn]] void run_program(const std::string& display, bool raw) {
    SDL_Quit(); // whatever the test program's earlier tests opened offscreen
    setenv("DISPLAY", display.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    platform_set_display_lost_handler([] { _exit(PROGRAM_LOST); });
    // The server now and then refuses a client that comes just after another left (the first
    // pass's): asked again a tenth of a second later it takes it.
    PlatformWindow* window = nullptr;
    for (int tries = 0; tries < 20 && !window; ++tries) {
        window = PlatformWindow::create("copy", 0, 0, 160, 120, quiet);
        if (!window) usleep(100000);
    }
    if (!window) _exit(PROGRAM_BROKEN);
    set_some_cursor(0xFF00FF00);
    if (!round_trip(window)) _exit(PROGRAM_BROKEN);

    const pid_t copy = fork();
    if (copy == 0) {
        platform_detach_display(COPY_LOST);
        set_some_cursor(0xFFFF0000);
        hardware_cursor_show_system(true);
        platform_peek_message();
        if (raw) {
            SDL_SetCursor(SDL_GetDefaultCursor()); // below the platform layer: the cut shows
            round_trip(window);
        }
        _exit(0);
    }
    int status = 0;
    waitpid(copy, &status, 0);
    const int copy_status = WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
    if (copy_status != (raw ? COPY_LOST : 0)) _exit(20 + copy_status);

    for (int n = 0; n < 3; ++n) {
        set_some_cursor(0xFF0000FF + uint32_t(n));
        platform_peek_message();
        if (!round_trip(window)) _exit(PROGRAM_BROKEN);
    }
    _exit(0);
}
} // namespace

TEST(DetachDisplay, AForkedCopyNeverTouchesTheProgramsConnection) {
    TestDisplay x;
    if (!x.start()) GTEST_SKIP() << "no Xvfb";
    for (const bool raw : {false, true}) {
        SCOPED_TRACE(raw ? "the copy uses the connection itself" : "the copy works through the platform");
        const pid_t program = fork();
        if (program == 0) run_program(x.name, raw);
        int status = 0;
        waitpid(program, &status, 0);
        ASSERT_TRUE(WIFEXITED(status)) << "signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 0) << "0 all well; 8/9 the program's connection broke; 2N the copy ended N";
    }
}
