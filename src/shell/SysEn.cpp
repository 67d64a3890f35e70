#include "shell/SysEn.h"

#include "core/AsyncFileMan.h"
#include "core/ErrorReport.h"
#include "core/Mem.h"
#include "core/Misc.h"
#include "platform/BmpWriter.h"
#include "platform/HostSystem.h"
#include "platform/PathResolve.h"
#include "platform/PlatformWindow.h"
#include "shell/DisplayMode.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdio>
#include <string>
#include <vector>

SysEn::SysEn() {
    shared_buffer = static_cast<uint8_t*>(mem_alloc(SHARED_BUFFER_SIZE));
}

SysEn::~SysEn() {
    mem_del(shared_buffer);
    SysEn::deinit();
}

int32_t SysEn::init(void* inst) {
    immediate_present = 1;
    before_init();
    if (!AppWindow::init(inst)) return 0;
    return init_3d();
}

void SysEn::deinit() {
    if (!destroying) {
        close_window();
        return;
    }
    if (initialised) {
        quit = 1;
        deinit_3d();
        AppWindow::deinit();
    }
}

int32_t SysEn::init_3d() {
    select_display_mode(current_display_mode);
    if (!start_gl()) return 0;
    async_file_man.start();
    model_load_cap = 500.0f;
    return 1;
}

void SysEn::deinit_3d() {
    async_file_man.stop();
    stop_gl();
}

bool SysEn::is_windowed() const {
    return !hwnd || !hwnd->is_fullscreen();
}

intptr_t SysEn::handle_message(PlatformWindow* window, uint32_t message, uintptr_t wparam, intptr_t lparam) {
    switch (message) {
    case WMC_SYS_COMMAND:
        if (wparam == SC_MONITOR_POWER && window) window->minimize();
        break;
    case WMC_ERASE_BACKGROUND:
        if (is_windowed() && is_device_ready()) {
            SDL_GL_SwapWindow(hwnd->sdl_window());
            return 1;
        }
        break;
    case WMC_ACTIVATE_APP:
        // In a window, activation follows minimising and restoring, not the focus.
        if (is_windowed()) return platform_default_window_proc(window, message, wparam, lparam);
        break;
    case WMC_SIZE:
        if (is_windowed()) {
            active = wparam != SIZE_MINIMIZED;
            if (active) {
                on_activate();
                repaint = 1;
            } else {
                on_deactivate();
            }
            return platform_default_window_proc(window, message, wparam, lparam);
        }
        break;
    case WMC_SIZING:
        if (window && lparam) {
            int dx = 0, dy = 0;
            window->get_frame_extra(dx, dy);
            keep_aspect(wparam, *reinterpret_cast<WindowRect*>(lparam), dx, dy);
        }
        break;
    default:
        break;
    }
    return AppWindow::handle_message(window, message, wparam, lparam);
}

void SysEn::keep_aspect(uintptr_t edge, WindowRect& r, int dx, int dy) {
    const int w = r.right - r.left - dx;
    const int h = r.bottom - r.top - dy;
    switch (edge) {
    case WMS_LEFT:
    case WMS_RIGHT:
    case WMS_BOTTOM_LEFT:
    case WMS_BOTTOM_RIGHT:
        r.bottom = r.top + dy + w * 3 / 4;
        break;
    case WMS_TOP:
    case WMS_BOTTOM:
        r.right = r.left + dx + h * 4 / 3;
        break;
    case WMS_TOP_LEFT:
    case WMS_TOP_RIGHT:
        r.top = r.bottom - dy - w * 3 / 4;
        break;
    default:
        break;
    }
}

void SysEn::on_deactivate() {
    AppWindow::on_deactivate();
}

void SysEn::on_activate() {
    AppWindow::on_activate();
    restore_device();
}

// An OpenGL context is never lost, so there is nothing to restore.
void SysEn::restore_device() {}

int32_t SysEn::set_display_mode(uint8_t windowed, int32_t row, uint8_t force) {
    const DisplayMode* mode = get_display_mode(row);
    if (!mode || !hwnd) return 0;
    if (!force && (windowed != 0) == is_windowed() && mode->width == cur_display_mode.width &&
        mode->height == cur_display_mode.height)
        return 0;
    select_display_mode(row);
    hwnd->set_fullscreen(!windowed);
    hwnd->set_client_rect(SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, mode->width, mode->height);
    if (is_device_ready()) glViewport(0, 0, mode->width, mode->height);
    return 1;
}

void SysEn::present_frame() {
    if (!is_device_ready()) return;
    SDL_GL_SwapWindow(hwnd->sdl_window());
    clear_frame();
}

void SysEn::capture_screen() {
    if (!is_device_ready()) return;

    char name[32];
    int number = -1;
    for (int i = 0; i < 100; ++i) {
        if (!misc.is_dir_exist("Screenshot\\")) host_make_folders(resolve_game_path("Screenshot\\"));
        std::snprintf(name, sizeof name, "Screenshot\\MV%s%d.BMP", i < 10 ? "0" : "", i);
        if (!misc.is_file_exist(name)) {
            number = i;
            break;
        }
    }
    if (number < 0) return;

    // The back buffer holds the frame just drawn, interface included.
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(hwnd->sdl_window(), &width, &height);
    if (width <= 0 || height <= 0) return;
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    if (!bmp_write_rgba_bottom_up(resolve_game_path(name).c_str(), width, height, pixels.data())) return;

    std::string text = std::string("The current screen has been captured to file ") + name + ".";
    msg_box.show(text.c_str());
}

bool SysEn::start_gl() {
    if (!hwnd) return false;
    SDL_GLContext ctx = SDL_GL_CreateContext(hwnd->sdl_window());
    if (!ctx) {
        error_report.show("Cannot create the OpenGL 3.3 context (%s)", SDL_GetError());
        return false;
    }
    gl_context = ctx;
    SDL_GL_SetSwapInterval(immediate_present ? 0 : 1);
    glViewport(0, 0, cur_display_mode.width, cur_display_mode.height);
    clear_frame();
    return true;
}

void SysEn::stop_gl() {
    if (!gl_context) return;
    SDL_GL_MakeCurrent(hwnd ? hwnd->sdl_window() : nullptr, nullptr);
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(gl_context));
    gl_context = nullptr;
}

void SysEn::clear_frame() {
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}
