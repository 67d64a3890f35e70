#include "shell/SysEn.h"

#include "core/AsyncFileMan.h"
#include "core/ErrorReport.h"
#include "core/Mem.h"
#include "core/Misc.h"
#include "game/Game.h"
#include "mesh/ModelDir.h"
#include "platform/BmpWriter.h"
#include "platform/HostSystem.h"
#include "platform/PathResolve.h"
#include "platform/PlatformWindow.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/gfx/GfxSurface.h"
#include "render/HdrEffect.h"
#include "render/Sys3D.h"
#include "render/TextureControlRes.h"
#include "render/TextureDir.h"
#include "render/TextureEffectRes.h"
#include "render/TextureManager.h"
#include "render/TextureTransformRes.h"
#include "render/VgaBuf.h"
#include "render/VgaDisplay.h"
#include "render/VideoConfig.h"
#include "scene/LightSys.h"
#include "scene/Scene.h"
#include "scene/View3D.h"
#include "scene/WaterArray.h"
#include "scene/particle/ParticleEmitterManager.h"
#include "shell/DisplayMode.h"
#include "shell/ProgramEntry.h"
#include "shell/InputDevice.h"
#include "shell/MouseCursor.h"
#include "shell/Sys.h"
#include "ui/View2D.h"
#include "view/CityView.h"
#include "view/PlaceView.h"
#include "ui/PopUpWin.h"

#include <SDL.h>

#include <cstdio>
#include <string>
#include <vector>

// Construction takes nothing from `mem`: the program reaches its entry holding no block.
SysEn::SysEn() = default;

SysEn::~SysEn() {
    mem_del(shared_buffer);
    SysEn::deinit();
}

int32_t SysEn::init(void* inst) {
    if (!shared_buffer) shared_buffer = static_cast<uint8_t*>(mem_alloc(SHARED_BUFFER_SIZE));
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

namespace {
// The 3D viewport of the current display mode.
void set_view_viewport(View3D* view) {
    view->set_viewport(&vga_buf, &vga_buf_back, cur_display_mode.view_x1, cur_display_mode.view_y1,
                       cur_display_mode.view_x2, cur_display_mode.view_y2);
}
} // namespace

int32_t SysEn::init_3d() {
    select_display_mode(current_display_mode);
    if (!sys3d.init()) return 0;
    // The 2D pixel code draws in the display's format, with the standard palette, on the
    // back buffer and the depth surface.
    vga_display.init(sys3d.device);
    vga_display.load_palette("RESOURCE\\PAL_STD.RES");
    vga_buf.attach(sys3d.back_buffer);
    if (!vga_buf.surface) return 0;
    vga_display.attach_buffer(&vga_buf);
    vga_buf_back.attach(sys3d.depth_surface);
    clear_frame();
    async_file_man.start();
    texture_dir.init();
    texture_manager.init();
    if (sys3d.hdr_supported) hdr_effect.init();
    main_scene.init();
    main_view.init();
    set_view_viewport(&main_view);
    main_view.set_scene(&main_scene);
    view_2d.init();
    input_device.init(instance, hwnd ? hwnd->sdl_window() : nullptr);
    mouse_cursor.init((int)sys3d.present_params.back_buffer_count);
    mouse_cursor.set_cursor(POINTER_CURSOR);
    mouse_cursor.draw_at(input_device.mouse_x, input_device.mouse_y);
    particle_emitter_manager.reset_recycling();
    texture_effect_res.init();
    texture_control_res.init();
    texture_transform_res.load();
    model_dir.init();
    for (const char* folder : {"item", "unit", "anim", "model"})
        model_dir.add_folder(folder, 1, nullptr);
    model_dir.rescan(1);
    water_array.clear_reflections();
    model_load_cap = 500.0f;
    return 1;
}

void SysEn::deinit_3d() {
    water_array.delete_all();
    texture_effect_res.deinit();
    texture_control_res.deinit();
    texture_transform_res.unload();
    model_dir.deinit();
    // No effect outlives the scene, the textures and the device it draws with.
    particle_emitter_manager.reset_recycling();
    particle_emitter_manager.delete_all();
    mouse_cursor.deinit();
    input_device.deinit();
    view_2d.deinit();
    main_view.deinit();
    main_scene.deinit();
    hdr_effect.release();
    texture_manager.deinit();
    texture_dir.deinit();
    async_file_man.stop();
    // A process that is going down after a crash or a fatal error keeps its hands off the
    // settings: what it holds may be the cause. The game options were written with the texts.
    if (exit_is_normal) video_config.save_default();
    if (vga_display.is_ready()) {
        vga_buf.unlock();
        vga_buf_back.release();
        vga_buf.release();
        vga_display.deinit();
    }
    sys3d.shutdown();
}

// The device layer's windowed flag; before there is a device, the window's own state.
bool SysEn::is_windowed() const {
    if (sys3d.initialised) return sys3d.present_params.windowed != 0;
    return !hwnd || !hwnd->is_fullscreen();
}

bool SysEn::is_device_ready() const {
    return sys3d.initialised != 0;
}

intptr_t SysEn::handle_message(PlatformWindow* window, uint32_t message, uintptr_t wparam, intptr_t lparam) {
    switch (message) {
    case WMC_SYS_COMMAND:
        if (wparam == SC_MONITOR_POWER && window) window->minimize();
        break;
    case WMC_ERASE_BACKGROUND:
        if (is_windowed() && is_device_ready()) {
            sys3d.present();
            return 1;
        }
        break;
    case WMC_ACTIVATE_APP:
        // In a window, activation follows minimising and restoring, not the focus; the
        // focus only takes the input devices away and gives them back.
        if (is_windowed()) {
            if (wparam) {
                input_device.resume();
                input_device.flush();
            } else {
                input_device.suspend();
            }
            return platform_default_window_proc(window, message, wparam, lparam);
        }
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

// The desktop gets its own gamma back while the game is away.
void SysEn::on_deactivate() {
    if (is_device_ready()) sys3d.reset_gamma_ramp();
    AppWindow::on_deactivate();
    input_device.suspend();
}

void SysEn::on_activate() {
    AppWindow::on_activate();
    restore_device();
    if (is_device_ready()) sys3d.apply_gamma_ramp();
    input_device.resume();
    if (mouse_cursor.current_shape) mouse_cursor.set_cursor(mouse_cursor.current_shape);
}

// A lost device is reset once it can be; the 2D surfaces let go of the old buffers first.
void SysEn::restore_device() {
    if (sys3d.check_device() != 1) return;
    vga_buf.release();
    vga_buf_back.release();
    sys3d.reset();
    wrap_device_surfaces();
}

void SysEn::wrap_device_surfaces() {
    if (sys3d.back_buffer) vga_buf.replace(sys3d.back_buffer);
    if (sys3d.depth_surface) vga_buf_back.replace(sys3d.depth_surface);
}

// 0 when nothing changed. Whatever the device made of the change, the surfaces, views,
// input and cursor are set up again for what it now has.
int32_t SysEn::set_display_mode(uint8_t windowed, int32_t row, uint8_t force) {
    if (!hwnd) return 0;
    if (!sys3d.needs_display_mode_change(windowed, row, force)) return 0;
    vga_buf.release();
    vga_buf_back.release();
    view_2d.deinit();
    const int32_t changed = sys3d.change_display_mode(windowed, row);
    wrap_device_surfaces();
    if (changed) clear_frame();
    if (place_view.view3d) set_view_viewport(place_view.view3d);
    if (city_view.view3d) set_view_viewport(city_view.view3d);
    view_2d.init();
    PopUpWin::reinit_globals();
    input_device.deinit();
    input_device.init(instance, hwnd->sdl_window());
    if (is_device_ready() && sys3d.present_params.back_buffer_count) {
        mouse_cursor.deinit();
        mouse_cursor.init((int)sys3d.present_params.back_buffer_count);
    }
    mouse_cursor.set_cursor(POINTER_CURSOR);
    mouse_cursor.draw_at(input_device.mouse_x, input_device.mouse_y);
    // Every screen is laid out for the screen size: a new size makes them again.
    cur_game.rebuild_interface_if_resized();
    return changed;
}

void SysEn::apply_video_config(uint8_t force) {
    const int32_t row = sys3d.find_display_mode_row(video_config.width, video_config.height);
    if (row < 0) return;
    set_display_mode(video_config.windowed > 0, row, force);
}

// A displayed frame ends with the device check: a lost device that can be reset now is
// restored at once, so the next frame draws again.
void SysEn::present_frame() {
    if (!is_device_ready()) return;
    mouse_cursor.draw_frame(0, 0, cur_display_mode.width - 1, cur_display_mode.height - 1,
                            input_device.mouse_x, input_device.mouse_y, -1);
    sys3d.present();
    restore_device();
}

// Draws the 3D picture of the current view again, without the interface over it.
void SysEn::redraw_without_interface() {
    if (sys.view_mode == VIEW_MODE_CITY) {
        View3D* view = city_view.view3d;
        if (!view) return;
        if (!city_view.draws_deferred) {
            city_view.pre_render();
            light_sys.update_sky(view);
        }
        if (view->can_render()) view->render(1);
    } else if (sys.view_mode == VIEW_MODE_PLACE) {
        place_view.render();
    }
}

void SysEn::capture_screen() {
    if (!is_device_ready() || sys3d.check_device() != 0) return;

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

    if (!misc.is_file_exist("capture_interface.sys")) redraw_without_interface();

    GfxSurface* back = sys3d.back_buffer;
    if (!back) return;
    const GfxSurfaceDesc& d = back->description();
    const int width = (int)d.width, height = (int)d.height;
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    GfxLockedRect lr;
    if (back->lock_rect(&lr, nullptr, GFX_LOCK_READONLY) != GFX_OK) return;
    // Rows top first in B, G, R, A order; the bitmap writer takes R, G, B, A rows bottom first.
    for (int y = 0; y < height; y++) {
        const uint8_t* src = static_cast<const uint8_t*>(lr.bits) + static_cast<size_t>(y) * lr.pitch;
        uint8_t* dst = pixels.data() + static_cast<size_t>(height - 1 - y) * width * 4;
        for (int x = 0; x < width; x++) {
            dst[x * 4 + 0] = src[x * 4 + 2];
            dst[x * 4 + 1] = src[x * 4 + 1];
            dst[x * 4 + 2] = src[x * 4 + 0];
            dst[x * 4 + 3] = 255;
        }
    }
    back->unlock_rect();
    if (!bmp_write_rgba_bottom_up(resolve_game_path(name).c_str(), width, height, pixels.data())) return;

    std::string text = std::string("The current screen has been captured to file ") + name + ".";
    msg_box.show(text.c_str());
}

void SysEn::clear_frame() {
    if (sys3d.device)
        sys3d.device->clear(0, nullptr, GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER | GFX_CLEAR_STENCIL, 0xFF000000,
                            1.0f, 0);
}
