// Display modes: the search that fits the video configuration to a mode the adapter offers,
// the present parameters, the placement of the game window, multisampling and the switch
// of the mode at run time.
#include "render/Sys3D.h"

#include "core/ErrorReport.h"
#include "core/Misc.h"
#include "platform/MessageBox.h"
#include "platform/gfx/GfxCapabilities.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/gfx/GfxSystem.h"
#include "render/AdapterModeSource.h"
#include "render/FormatTables.h"
#include "render/HdrEffect.h"
#include "render/VideoConfig.h"
#include "render/ViewGlow.h"
#include "render/WindowPlacement.h"
#include "shell/DisplayMode.h"
#include "shell/Sys.h"

#include <SDL.h>

#include <cstring>

namespace {
// The adapter's modes as the device reports them. A window can take any size, so while the
// configuration asks for a window every size of the display-mode table is offered as well
// (any refresh rate), after the adapter's own modes.
class DeviceModeSource : public AdapterModeSource {
public:
    explicit DeviceModeSource(Sys3D& s) : sys(s) {}

    uint32_t adapter_count() override { return sys.d3d->get_adapter_count(); }

    // Indices below the adapter's own count are its own modes; the ones above it are rows of the
    // display-mode table. With 10 own modes, index 12 is table row 2. get_mode splits the index
    // the same way, so the two must change together.
    uint32_t mode_count(uint32_t adapter, uint32_t format) override {
        return sys.d3d->get_adapter_mode_count(adapter, format) + extra_count(format);
    }

    bool get_mode(uint32_t adapter, uint32_t format, uint32_t index, AdapterMode& out) override {
        const uint32_t own = sys.d3d->get_adapter_mode_count(adapter, format);
        if (index >= own) {
            const DisplayMode* row = get_display_mode(int32_t(index - own));
            // A missing row, or a format that gets no extra sizes, ends the lookup without
            // touching out. The refresh rate of 0 below fits a window, which is presented with no
            // rate of its own.
            if (!row || !extra_count(format)) return false;
            out = {uint32_t(row->width), uint32_t(row->height), 0, format};
            return true;
        }
        GfxDisplayMode m{};
        if (gfx_failed(sys.d3d->enum_adapter_modes(adapter, format, index, &m))) return false;
        out = {m.width, m.height, m.refresh_rate, m.format};
        return true;
    }

    // A mode counts only if its exact size has a row in the table and a back buffer format can be
    // found for it. The refresh rate plays no part.
    bool is_candidate(uint32_t adapter, const AdapterMode& m, bool windowed) override {
        return sys.find_display_mode_row(int32_t(m.width), int32_t(m.height)) >= 0 &&
               sys.is_mode_format_usable(adapter, m.format, windowed ? 1 : 0);
    }

private:
    // The extra sizes come with the first display format alone, so they are not offered again for
    // each further format. The answer follows video_config.windowed at the moment of the call, so
    // the configuration must be written before a search and stay unchanged while its indices are
    // in use.
    uint32_t extra_count(uint32_t format) const {
        return video_config.windowed && format == display_formats[0] ? uint32_t(DISPLAY_MODE_COUNT) : 0;
    }
    Sys3D& sys;
};
} // namespace

AdapterModeSource& device_mode_source() {
    // Built at the first call and bound to the global display object. It keeps a reference and
    // reads d3d at each call without a null check, so d3d must exist before its counts or modes
    // are asked for.
    static DeviceModeSource source(sys3d);
    return source;
}

int32_t Sys3D::find_adapter_mode(uint32_t* adapter, int32_t* mode_index, uint32_t* format) {
    DeviceModeSource source(*this);
    AdapterModeChoice choice{};
    // The null test has to come first, because the source dereferences d3d. On failure the three
    // outputs are left unwritten.
    if (!d3d || !search_adapter_mode(source, video_config, choice)) return 0;
    *adapter = choice.adapter;
    *mode_index = int32_t(choice.mode_index);
    *format = choice.format;
    return 1;
}

int32_t Sys3D::choose_adapter_mode(uint32_t* adapter, uint32_t* format, int32_t* mode_index,
                                   GfxDisplayMode* mode) {
    if (!find_adapter_mode(adapter, mode_index, format)) return 0;
    // The index means something only to a source of the same kind under the same configuration, so
    // the mode is read back through one here. If that read fails, adapter, format and mode_index
    // have already been written although the result is 0.
    DeviceModeSource source(*this);
    AdapterMode m{};
    if (!source.get_mode(*adapter, *format, uint32_t(*mode_index), m)) return 0;
    *mode = {m.width, m.height, m.refresh_rate, m.format};
    return 1;
}

int32_t Sys3D::find_display_mode_row(int32_t width, int32_t height) const {
    for (int32_t row = 0; row < DISPLAY_MODE_COUNT; ++row) {
        const DisplayMode* m = get_display_mode(row);
        if (m && m->width == width && m->height == height) return row;
    }
    return -1;
}

bool Sys3D::is_mode_format_usable(uint32_t adapter, uint32_t format, int32_t windowed) {
    const uint32_t back = choose_back_buffer_format(adapter, format, windowed);
    const int32_t bits = format_color_bits(back);
    // A format of 0 means that no back buffer fits; otherwise it must hold 16 or 32 colour bits.
    return back && (bits == 16 || bits == 32);
}

void Sys3D::fill_present_parameters(uint32_t adapter, const GfxDisplayMode& mode,
                                    const GfxDisplayMode& desktop, int32_t windowed) {
    std::memset(&present_params, 0, sizeof present_params);
    present_params.windowed = windowed ? 1 : 0;
    // A window larger than the desktop, such as 1920x1080 on a 1600x900 desktop, is reported, but
    // the parameters are still filled in.
    if (windowed && (mode.width > desktop.width || mode.height > desktop.height))
        error_report.show("Unsupported Display Mode");
    present_params.back_buffer_width = mode.width;
    present_params.back_buffer_height = mode.height;
    present_params.back_buffer_format = choose_back_buffer_format(adapter, mode.format, 0);
    // The chain keeps its two back buffers whatever the multisampling asks for: tying the
    // count to the multisample quality could make the device refuse to start.
    present_params.back_buffer_count = 2;
    // The values stored by set_multisample reach the device through here: they take effect at the
    // first reset after the parameters are filled.
    present_params.multisample_type = uint32_t(ms_type);
    present_params.multisample_quality = uint32_t(ms_quality);
    present_params.swap_effect = sys.immediate_present ? GFX_SWAPEFFECT_FLIP : GFX_SWAPEFFECT_DISCARD;
    // Must follow the line above, since multisampling overrules the flip effect chosen for
    // immediate presentation.
    if (ms_type != GFX_MULTISAMPLE_NONE) present_params.swap_effect = GFX_SWAPEFFECT_DISCARD;
    present_params.device_window = platform_main_window();
    const uint32_t depth =
        choose_depth_stencil_format(adapter, mode.format, present_params.back_buffer_format);
    // With no matching depth format (0) the device is asked for no depth surface of its own.
    present_params.enable_auto_depth_stencil = depth ? 1 : 0;
    present_params.auto_depth_stencil_format = depth;
    present_params.flags = 0;
    present_params.full_screen_refresh_rate = windowed ? 0 : mode.refresh_rate;
    present_params.presentation_interval =
        sys.immediate_present ? GFX_PRESENT_INTERVAL_IMMEDIATE : GFX_PRESENT_INTERVAL_ONE;
}

void Sys3D::place_window(const PlacementRect& client, const PlacementRect& desktop, int32_t windowed) {
    SDL_Window* w = platform_main_window();
    if (!w) return;
    const int cw = client.right - client.left, ch = client.bottom - client.top;
    const int dw = desktop.right - desktop.left, dh = desktop.bottom - desktop.top;
    FrameWidths frame{0, 0, 0, 0};
    if (windowed) {
        // The border is switched on before it is measured; otherwise the widths would be those of
        // a window without a frame.
        SDL_SetWindowBordered(w, SDL_TRUE);
        if (SDL_GetWindowBordersSize(w, &frame.top, &frame.left, &frame.bottom, &frame.right) != 0)
            frame = {0, 0, 0, 0};
    } else {
        SDL_SetWindowBordered(w, SDL_FALSE);
    }
    const PlacementRect outer = compute_window_rect(cw, ch, dw, dh, frame, windowed != 0);
    // SDL takes the size and position of the client area, while outer includes the frame. If outer
    // is 1296 wide with borders of 8 on the left and right, SDL is given 1280 and a position 8 to
    // the right of outer.left.
    SDL_SetWindowSize(w, outer.right - outer.left - frame.left - frame.right,
                      outer.bottom - outer.top - frame.top - frame.bottom);
    SDL_SetWindowPosition(w, outer.left + frame.left, outer.top + frame.top);
    SDL_ShowWindow(w);
}

uint32_t Sys3D::query_multisample_levels(uint32_t type) {
    uint32_t levels = 0;
    if (!d3d || gfx_failed(d3d->check_device_multisample_type(caps.adapter_ordinal, uint32_t(device_type),
                                                              present_params.back_buffer_format,
                                                              present_params.windowed, type, &levels)))
        return 0;
    // A query for no multisampling leaves ms_levels at the count of the last real type. A failed
    // query returns 0 earlier and changes neither count.
    if (type != GFX_MULTISAMPLE_NONE) ms_levels = levels;
    device_capabilities.multisample_levels = ms_levels;
    return levels;
}

bool Sys3D::set_multisample(uint32_t quality, int32_t type) {
    if (type == ms_type && int32_t(quality) == ms_quality) return true;
    if (type != ms_type) {
        const uint32_t levels = query_multisample_levels(uint32_t(type));
        // Quality is an index below the level count: with 3 levels, 0 to 2 pass. A refusal keeps
        // the old type and quality. When the type stays the same, the count remembered in
        // ms_levels is used and the device is not asked again.
        if (quality >= levels) return false;
        ms_type = type;
        ms_quality = int32_t(quality);
    } else {
        if (quality >= ms_levels) return false;
        ms_quality = int32_t(quality);
    }
    // Multisampling and the post effect exclude each other. enable_post_effect comes back here
    // with the type for none, which skips this call and so leaves its flag set.
    if (type != GFX_MULTISAMPLE_NONE && post_effect_on) disable_post_effect();
    return true;
}

// The HDR effect makes its render targets again at its next frame.
void Sys3D::enable_post_effect() {
    post_effect_on = 1;
    if (hdr_supported) hdr_effect.init();
    set_multisample(0, GFX_MULTISAMPLE_NONE);
}

bool Sys3D::is_windowed_config() const {
    return video_config.windowed != 0;
}

bool Sys3D::needs_display_mode_change(int32_t windowed, int32_t row, int32_t force) const {
    // A forced change wins before the row is looked up, so it is answered with true even for a row
    // that does not exist.
    if (force) return true;
    const DisplayMode* m = get_display_mode(row);
    if (!m) return false;
    return !((windowed != 0) == (present_params.windowed != 0) &&
             uint32_t(m->width) == present_params.back_buffer_width &&
             uint32_t(m->height) == present_params.back_buffer_height);
}

int32_t Sys3D::change_display_mode(int32_t windowed, int32_t row) {
    const DisplayMode* m = get_display_mode(row);
    if (state < 2 || !d3d || !m) return 0;
    use_hal_device();
    vertex_processing = 2;
    // Both files are tested and the later test wins: with both present the value ends as 0.
    if (misc.is_file_exist("MIXEDVP.SYS")) vertex_processing = 1;
    if (misc.is_file_exist("SOFTVP.SYS")) vertex_processing = 0;
    // The search and the list of extra window sizes read this configuration, so it is written
    // before the mode is chosen. If a return of 0 follows, present_params and the device are still
    // as they were, but the configuration already holds the request.
    video_config.width = m->width;
    video_config.height = m->height;
    video_config.refresh = 0;
    video_config.windowed = windowed ? 1 : 0;
    video_config.multisample_type = ms_type;
    video_config.antialias_level = ms_quality;

    uint32_t adapter = 0, format = 0;
    int32_t mode_index = 0;
    GfxDisplayMode mode{}, desktop{};
    if (!choose_adapter_mode(&adapter, &format, &mode_index, &mode)) return 0;
    if (gfx_failed(d3d->get_adapter_display_mode(adapter, &desktop))) return 0;
    query_multisample_levels(uint32_t(ms_type));

    // Saved now because fill_present_parameters clears the structure.
    const int32_t was_windowed = present_params.windowed;
    fill_present_parameters(adapter, mode, desktop, windowed);
    reset();
    // Coming from a window, the adapter's present mode is the desktop. Coming from full screen it
    // is the game's own mode, so the desktop size remembered when full screen was entered is used
    // instead.
    const GfxDisplayMode& frame_desktop = was_windowed ? desktop : desktop_mode;
    place_window(PlacementRect{0, 0, int(mode.width), int(mode.height)},
                 PlacementRect{0, 0, int(frame_desktop.width), int(frame_desktop.height)},
                 present_params.windowed);
    if (was_windowed && !present_params.windowed) desktop_mode = desktop;
    // Looks up the size that was really chosen, which need not be that of the requested row.
    select_display_mode(find_display_mode_row(int32_t(mode.width), int32_t(mode.height)));
    // The post effects make their render targets again at the new size.
    hdr_effect.on_display_change();
    ViewGlow::request_rebuild(1);
    return 1;
}
