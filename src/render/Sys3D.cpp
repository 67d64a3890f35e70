// The device layer's start-up, capabilities, buffers, lights and shutdown, and the device
// services around them (mode choice, present parameters, presentation, device loss).
#include "render/Sys3D.h"

#include "core/DynArray.h"
#include "core/ErrorReport.h"
#include "core/FixedStr.h"
#include "core/Mem.h"
#include "core/Misc.h"
#include "platform/MessageBox.h"
#include "platform/gfx/GfxBuffer.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/gfx/GfxMatrixStack.h"
#include "platform/gfx/GfxSurface.h"
#include "platform/gfx/GfxSystem.h"
#include "platform/gfx/GfxTexture.h"
#include "render/HdrEffect.h"
#include "render/PixelShaderManager.h"
#include "render/VertexFormat.h"
#include "render/VertexShaderManager.h"
#include "render/VideoConfig.h"
#include "shell/DisplayMode.h"
#include "shell/Sys.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <new>

namespace {
int format_bytes(uint32_t f) {
    switch (f) {
    case GFX_FMT_R5G6B5:
    case GFX_FMT_X1R5G5B5:
    case GFX_FMT_A1R5G5B5:
    case GFX_FMT_A4R4G4B4:
    case GFX_FMT_X4R4G4B4:
        return 2;
    case GFX_FMT_R8G8B8:
        return 3;
    case GFX_FMT_A8R8G8B8:
    case GFX_FMT_X8R8G8B8:
    case GFX_FMT_A2R10G10B10:
        return 4;
    default:
        return 0;
    }
}

bool is_32bit(uint32_t f) {
    return f == GFX_FMT_A8R8G8B8 || f == GFX_FMT_X8R8G8B8 || f == GFX_FMT_A2R10G10B10;
}
bool is_16bit(uint32_t f) {
    return f == GFX_FMT_R5G6B5 || f == GFX_FMT_X1R5G5B5 || f == GFX_FMT_A1R5G5B5;
}

// Objects the layer owns live in the memory manager's blocks, like every game structure.
template <class T, class... Args> T* make(const char* file, int line, Args... args) {
    return new (mem.alloc(sizeof(T), file, line)) T(args...);
}
template <class T> void destroy(T*& p) {
    if (!p) return;
    p->~T();
    mem_del(p);
}

// Contains every one of the words, compared without regard to case.
bool contains_all(const char* text, std::initializer_list<const char*> words) {
    std::string low = text ? text : "";
    for (char& c : low)
        c = (char)std::tolower((unsigned char)c);
    for (const char* w : words)
        if (low.find(w) == std::string::npos) return false;
    return true;
}
} // namespace

Sys3D::Sys3D() {
    std::memset(static_cast<void*>(this), 0, sizeof *this);
}

Sys3D::~Sys3D() {
    shutdown();
}

// ---- start-up ----------------------------------------------------------------------------

int32_t Sys3D::init() {
    if (!init_engine()) {
        error_report.show("sys3d init engine error");
        return 0;
    }
    if (!create_device()) {
        error_report.show("sys3de init driver error");
        return 0;
    }
    fill_filter_table();
    initialised = 1;
    if (vs_major > 0) vs_manager = make<VertexShaderManager>(MEM_SOURCE_FILE, __LINE__);
    if (ps_major > 0) ps_manager = make<PixelShaderManager>(MEM_SOURCE_FILE, __LINE__);
    current_vs_id = current_ps_id = -1;
    requested_vs_id = requested_ps_id = -1;
    frame_in_chain = 0;
    light_count = 0;
    set_unknown_material();
    forget_states();
    set_default_states();
    if (vs_manager) vs_manager->constants_dirty = VertexShaderManager::CHANGED_ALL;
    vertex_decl_word = 0;
    GfxDisplayMode mode = {};
    device->get_display_mode(0, &mode);
    hdr_supported = hdr_effect.check_support(d3d, caps, mode.format) ? 1 : 0;
    model_load_cap = 1000.0f;
    has_ps20_4tex = ps_major >= 2 && caps.max_simultaneous_textures > 3;
    return 1;
}

int32_t Sys3D::init_engine() {
    if (state >= 3) return 1;
    if (state <= 0) {
        d3d = GfxSystem::create();
        if (!d3d) return 0;
        matrix_stack = new GfxMatrixStack();
        state = 1;
    }
    if (state < 2) state = 2;
    return 1;
}

int32_t Sys3D::create_device() {
    if (state < 2) return 0;
    frame_in_chain = 0;
    device_type = 1;
    vertex_processing = vertex_processing_from_markers();

    uint32_t adapter = 0, format = 0;
    int32_t mode_index = 0;
    GfxDisplayMode mode = {};
    if (!choose_adapter_mode(&adapter, &mode_index, &format, &mode)) {
        error_report.show("sys3d select display mode error");
        return 0;
    }
    if (d3d->get_adapter_display_mode(adapter, &desktop_mode) != GFX_OK) {
        error_report.show("sys3d get display mode error");
        return 0;
    }
    if (d3d->get_device_caps(adapter, device_type, &caps) != GFX_OK) return 0;
    if (!(caps.dev_caps & GFX_DEVCAPS_HWTRANSFORMANDLIGHT)) vertex_processing = 0;

    ms_type = video_config.multisample_type;
    ms_quality = std::max(video_config.antialias_level, 0);
    ms_levels = (uint32_t)ms_quality + 1;

    fill_present_params(adapter, mode, desktop_mode, video_config.windowed != 0);
    const uint32_t levels = query_ms_levels(GFX_MULTISAMPLE_NONMASKABLE);
    if (levels >= 1 && (uint32_t)ms_quality >= levels) {
        error_report.show("sys3d multisample init error");
        video_config.multisample_type = 0;
        video_config.antialias_level = 0;
        return 0;
    }
    place_window((int32_t)mode.width, (int32_t)mode.height, (int32_t)desktop_mode.width,
                 (int32_t)desktop_mode.height, present_params.windowed);

    const uint32_t flags = vertex_processing == 0   ? GFX_CREATE_SOFTWARE_VP
                           : vertex_processing == 1 ? GFX_CREATE_MIXED_VP
                                                    : GFX_CREATE_HARDWARE_VP;
    back_buffer_count_tried = present_params.back_buffer_count;
    GfxResult r =
        d3d->create_device(adapter, device_type, platform_main_window(), flags, &present_params, &device);
    if (r != GFX_OK && present_params.back_buffer_count != back_buffer_count_tried) {
        // The device suggested another back-buffer count: one more try with it.
        r = d3d->create_device(adapter, device_type, platform_main_window(), flags, &present_params, &device);
    }
    if (r != GFX_OK) {
        error_report.show("Create Device fails (%s)", error_text(r));
        return 0;
    }

    ms_type_applied = ms_type;
    ms_quality_applied = ms_quality;
    select_display_mode(find_display_mode((int32_t)mode.width, (int32_t)mode.height));
    state = 3;

    if (device->get_device_caps(&caps) != GFX_OK) {
        error_report.show("Cannot retrieve device caps");
        return 0;
    }
    GfxCreationParams cp = {};
    device->get_creation_parameters(&cp);
    GfxAdapterIdentifier id = {};
    d3d->get_adapter_identifier(cp.adapter_ordinal, 0, &id);
    FixedStr description(id.description);
    set_capability_flags(description);

    if (device->get_back_buffer(0, 0, &back_buffer) != GFX_OK) {
        error_report.show("Cannot create surface");
        return 0;
    }
    if (device->get_depth_stencil_surface(&depth_surface) != GFX_OK) {
        error_report.show("Cannot create z buffer");
        return 0;
    }
    if (present_params.enable_auto_depth_stencil) {
        depth_format = (int32_t)present_params.auto_depth_stencil_format;
    } else {
        GfxSurfaceDesc d = {};
        depth_format = depth_surface->get_desc(&d) == GFX_OK ? (int32_t)d.format : 0;
    }
    stencil_bits = depth_format == GFX_FMT_D15S1     ? 1
                   : depth_format == GFX_FMT_D24S8   ? 8
                   : depth_format == GFX_FMT_D24X4S4 ? 4
                                                     : 0;

    clip_planes = (int32_t)caps.max_user_clip_planes;
    if (clip_planes == 0) {
        // Probe: planes that the device takes one after the other, at most six.
        const float zero[4] = {0, 0, 0, 0};
        for (int p = 0; p < 6; p++) {
            if (device->set_clip_plane(p, zero) != GFX_OK) break;
            render_cache[RC_CLIPPLANEENABLE] = 1u << p;
            if (device->set_render_state(GFX_RS_CLIPPLANEENABLE, 1u << p) != GFX_OK) break;
            clip_planes = p + 1;
        }
        if (render_cache[RC_CLIPPLANEENABLE] != 0) set_clip_plane_enable(0);
    }

    clear_swap_chain();

    vb_usage = ib_usage = vertex_processing == 0
                              ? (GFX_USAGE_WRITEONLY | GFX_USAGE_DYNAMIC | GFX_USAGE_SOFTWAREPROCESSING)
                              : (GFX_USAGE_WRITEONLY | GFX_USAGE_DYNAMIC);

    set_default_states();
    current.blend_mode = 242;
    set_blend_mode(0);
    current.stage_mode = 0x3000002;
    set_stage_mode(1);
    set_texture_control(0);
    current.filter_mode = 8;
    set_filter_mode(0);
    set_material_flags(0);

    create_buffers();
    reset_draw_lists();

    uint32_t tf = 0;
    device->get_render_state(GFX_RS_TEXTUREFACTOR, &tf);
    render_cache[RC_TEXTUREFACTOR] = tf;
    current.texture_factor = tf;
    return 1;
}

// Hardware, unless a marker file asks for mixed or (winning over both) software processing.
int32_t Sys3D::vertex_processing_from_markers() {
    int32_t vp = 2;
    if (misc.is_file_exist("MIXEDVP.SYS")) vp = 1;
    if (misc.is_file_exist("SOFTVP.SYS")) vp = 0;
    return vp;
}

void Sys3D::set_capability_flags(const char* description) {
    vs_major = (int32_t)((caps.vertex_shader_version >> 8) & 0xFF);
    vs_minor = (int32_t)(caps.vertex_shader_version & 0xFF);
    ps_major = (int32_t)((caps.pixel_shader_version >> 8) & 0xFF);
    ps_minor = (int32_t)(caps.pixel_shader_version & 0xFF);
    const bool hardware_vp = vertex_processing == 1 || vertex_processing == 2;

    // One graphics card family runs vertex shaders too slowly to use them.
    vs_usable = 0;
    if (vs_major >= 1 && hardware_vp)
        vs_usable = contains_all(description, {"mx", "440", "geforce4"}) ? 0 : 1;
    vs_dot3_usable = vs_usable;
    if (caps.max_simultaneous_textures < 4 || !(caps.texture_op_caps & GFX_TEXOPCAPS_DOTPRODUCT3))
        vs_dot3_usable = 0;

    hw_skinning = vs_major >= 1 && hardware_vp;
    if (misc.is_file_exist("SOFTBONE.SYS")) hw_skinning = 0;

    has_vs11_ps14 = (vs_major > 1 || (vs_major == 1 && vs_minor >= 1)) &&
                    (ps_major > 1 || (ps_major == 1 && ps_minor >= 4));
    has_ps20 = ps_major > 1;

    // Render-target textures of 256 x 256: G16R16 colour, and D24X8 depth (a depth texture
    // is what the shadow maps render into).
    has_g16r16_target =
        d3d && d3d->check_device_format(caps.adapter_ordinal, 1, GFX_FMT_X8R8G8B8, GFX_USAGE_RENDERTARGET,
                                        GFX_RTYPE_TEXTURE, GFX_FMT_G16R16) == GFX_OK;
    has_d24x8_target =
        d3d && d3d->check_device_format(caps.adapter_ordinal, 1, GFX_FMT_X8R8G8B8, GFX_USAGE_DEPTHSTENCIL,
                                        GFX_RTYPE_TEXTURE, GFX_FMT_D24X8) == GFX_OK;

    has_addsigned_2 = (caps.texture_op_caps & GFX_TEXOPCAPS_ADDSIGNED) && caps.max_texture_blend_stages > 1;
    has_bump_env = test_bump_env();
    has_cube_maps = (caps.texture_caps & GFX_PTEXTURECAPS_CUBEMAP) != 0;
    has_addsigned_4 = (caps.texture_op_caps & GFX_TEXOPCAPS_ADDSIGNED) && caps.max_texture_blend_stages > 3;
}

void Sys3D::create_buffers() {
    for (int f = 0; f < DYNAMIC_FORMATS; f++) {
        const VertexFormatInfo* info = vertex_format_info(f);
        uint32_t usage = vb_usage;
        uint32_t fvf = info->fvf;
        if (f == 5) fvf = 0;
        if (f == 6) usage |= GFX_USAGE_POINTS;
        GfxResult r = device->create_vertex_buffer(info->stride * DYNAMIC_VERTICES, usage, fvf,
                                                   GFX_POOL_DEFAULT, &dynamic_vb[f]);
        if (r != GFX_OK) error_report.fatal("Cannot create vertex buffer (%s)", error_text(r));
        vb_fill[f] = 0;
    }
    GfxResult r = device->create_index_buffer(DYNAMIC_INDICES * 2, vb_usage, GFX_FMT_INDEX16,
                                              GFX_POOL_DEFAULT, &dynamic_ib);
    if (r != GFX_OK) error_report.fatal("Cannot create index buffer (%s)", error_text(r));
    ib_fill = 0;
    ib_base = 0;
    ib_flag = 127;
}

void Sys3D::release_buffers() {
    if (dynamic_ib) dynamic_ib->release();
    dynamic_ib = nullptr;
    for (GfxBuffer*& vb : dynamic_vb) {
        if (vb) vb->release();
        vb = nullptr;
    }
}

int32_t Sys3D::alloc_light_index() {
    for (uint32_t i = 0; i < light_count; i++)
        if (!light_used[i]) return (int32_t)i;
    if (light_count < SYS3D_STAGES) return (int32_t)light_count++;
    return -1;
}

void Sys3D::shutdown() {
    if (initialised) {
        for (DynArray*& list : batch_lists)
            destroy(list);
        release_buffers();
        if (extra_depth.surface) release_extra_depth();
        if (target_texture.texture) release_target_texture();
        if (shadow_depth.surface) release_shadow_depth();
        if (depth_surface) depth_surface->release();
        depth_surface = nullptr;
        if (back_buffer) back_buffer->release();
        back_buffer = nullptr;
        destroy(vs_manager);
        destroy(ps_manager);
        initialised = 0;
    }
    if (device) {
        // The cache names textures only by address; none of them outlive the device.
        std::memset(bound_texture, 0, sizeof bound_texture);
        device->release();
    }
    device = nullptr;
    if (matrix_stack) matrix_stack->release();
    matrix_stack = nullptr;
    if (d3d) d3d->release();
    d3d = nullptr;
    for (DynArray*& list : batch_lists)
        destroy(list);
    state = 0;
}

// ---- mode choice and present parameters ---------------------------------------------------

int32_t Sys3D::choose_adapter_mode(uint32_t* adapter, int32_t* mode_index, uint32_t* format,
                                   GfxDisplayMode* mode) {
    if (!search_modes(adapter, format, mode_index)) return 0;
    return d3d->enum_adapter_modes(*adapter, *format, (uint32_t)*mode_index, mode) == GFX_OK ? 1 : 0;
}

int32_t Sys3D::search_modes(uint32_t* adapter, uint32_t* format, int32_t* mode_index) {
    const uint32_t count = std::min(d3d->get_adapter_count(), 16u);
    if (video_config.adapter < 0 || (uint32_t)video_config.adapter >= count) video_config.adapter = 0;
    const uint32_t a = (uint32_t)video_config.adapter;
    static const uint32_t FORMATS[] = {GFX_FMT_X8R8G8B8, GFX_FMT_A8R8G8B8, GFX_FMT_X1R5G5B5, GFX_FMT_A1R5G5B5,
                                       GFX_FMT_R5G6B5};
    const int32_t windowed = video_config.windowed != 0;
    struct Pick {
        bool found = false;
        uint32_t format = 0;
        int32_t index = 0;
        GfxDisplayMode mode = {};
    } standard, smallest;
    for (uint32_t f : FORMATS) {
        const uint32_t n = d3d->get_adapter_mode_count(a, f);
        for (uint32_t i = 0; i < n; i++) {
            GfxDisplayMode m = {};
            if (d3d->enum_adapter_modes(a, f, i, &m) != GFX_OK) continue;
            if (find_display_mode((int32_t)m.width, (int32_t)m.height) < 0) continue;
            const uint32_t bb = choose_back_buffer_format(a, f, windowed);
            if (!is_32bit(bb) && !is_16bit(bb)) continue;
            if ((int32_t)m.width == video_config.width && (int32_t)m.height == video_config.height &&
                ((int32_t)m.refresh_rate == video_config.refresh || m.refresh_rate == 0 ||
                 video_config.refresh == 0)) {
                *adapter = a;
                *format = f;
                *mode_index = (int32_t)i;
                return 1;
            }
            if (m.width == 1024 && m.height == 768 &&
                (!standard.found || m.refresh_rate < standard.mode.refresh_rate))
                standard = {true, f, (int32_t)i, m};
            if (!smallest.found || m.width < smallest.mode.width ||
                (m.width == smallest.mode.width &&
                 (m.height < smallest.mode.height ||
                  (m.height == smallest.mode.height && m.refresh_rate < smallest.mode.refresh_rate))))
                smallest = {true, f, (int32_t)i, m};
        }
    }
    const Pick& p = standard.found ? standard : smallest;
    if (!p.found) return 0;
    video_config.width = (int32_t)p.mode.width;
    video_config.height = (int32_t)p.mode.height;
    video_config.refresh = (int32_t)p.mode.refresh_rate;
    *adapter = a;
    *format = p.format;
    *mode_index = p.index;
    return 1;
}

uint32_t Sys3D::choose_back_buffer_format(uint32_t adapter, uint32_t mode_format, int32_t windowed) {
    uint32_t list[7] = {};
    int n = 0;
    auto add = [&](std::initializer_list<uint32_t> formats) {
        for (uint32_t f : formats)
            list[n++] = f;
    };
    if (windowed) {
        GfxDisplayMode desktop = {};
        d3d->get_adapter_display_mode(adapter, &desktop);
        list[n++] = desktop.format;
    } else {
        switch (format_bytes(mode_format)) {
        case 2:
            if (mode_format == GFX_FMT_X1R5G5B5 || mode_format == GFX_FMT_A1R5G5B5)
                add({GFX_FMT_X1R5G5B5, GFX_FMT_A1R5G5B5, GFX_FMT_R5G6B5, GFX_FMT_X4R4G4B4, GFX_FMT_A8R8G8B8,
                     GFX_FMT_X8R8G8B8, GFX_FMT_R8G8B8});
            else
                add({GFX_FMT_R5G6B5, GFX_FMT_X1R5G5B5, GFX_FMT_A1R5G5B5, GFX_FMT_X4R4G4B4, GFX_FMT_A8R8G8B8,
                     GFX_FMT_X8R8G8B8, GFX_FMT_R8G8B8});
            break;
        case 3:
            add({GFX_FMT_R8G8B8, GFX_FMT_R5G6B5, GFX_FMT_X1R5G5B5, GFX_FMT_A1R5G5B5, GFX_FMT_X4R4G4B4,
                 GFX_FMT_A8R8G8B8, GFX_FMT_X8R8G8B8});
            break;
        case 4:
            add({GFX_FMT_A8R8G8B8, GFX_FMT_X8R8G8B8, GFX_FMT_R8G8B8, GFX_FMT_R5G6B5, GFX_FMT_X1R5G5B5,
                 GFX_FMT_A1R5G5B5, GFX_FMT_X4R4G4B4});
            break;
        default:
            list[n++] = mode_format;
            break;
        }
    }
    for (int i = 0; i < n; i++) {
        const uint32_t c = list[i];
        if (d3d->check_device_format(adapter, 1, mode_format, GFX_USAGE_RENDERTARGET, GFX_RTYPE_SURFACE, c) !=
            GFX_OK)
            continue;
        if (d3d->check_device_type(adapter, 1, mode_format, c, windowed) != GFX_OK) continue;
        if (choose_depth_format(adapter, mode_format, c)) return c;
    }
    return 0;
}

uint32_t Sys3D::choose_depth_format(uint32_t adapter, uint32_t mode_format, uint32_t back_buffer_format) {
    static const uint32_t CANDIDATES[] = {GFX_FMT_D24S8, GFX_FMT_D24X4S4, GFX_FMT_D32, GFX_FMT_D16};
    for (uint32_t f : CANDIDATES) {
        if (d3d->check_device_format(adapter, 1, mode_format, GFX_USAGE_DEPTHSTENCIL, GFX_RTYPE_SURFACE, f) !=
            GFX_OK)
            continue;
        if (d3d->check_depth_stencil_match(adapter, 1, mode_format, back_buffer_format, f) == GFX_OK)
            return f;
    }
    return 0;
}

uint32_t Sys3D::query_ms_levels(uint32_t type) {
    uint32_t levels = 0;
    const uint32_t adapter = device ? caps.adapter_ordinal : (uint32_t)std::max(video_config.adapter, 0);
    if (d3d->check_device_multisample_type(adapter, 1, present_params.back_buffer_format,
                                           present_params.windowed, type, &levels) != GFX_OK)
        levels = 0;
    if (type != 0) ms_levels = levels;
    return levels;
}

void Sys3D::fill_present_params(uint32_t adapter, const GfxDisplayMode& mode, const GfxDisplayMode& desktop,
                                int32_t windowed) {
    std::memset(&present_params, 0, sizeof present_params);
    present_params.windowed = windowed;
    if (windowed && (mode.width > desktop.width || mode.height > desktop.height))
        error_report.show("Unsupported Display Mode");
    present_params.back_buffer_width = mode.width;
    present_params.back_buffer_height = mode.height;
    present_params.back_buffer_format = choose_back_buffer_format(adapter, mode.format, windowed);
    // Two back buffers whatever the multisampling: the sample count is chosen on its own.
    present_params.back_buffer_count = 2;
    present_params.multisample_type = (uint32_t)ms_type;
    present_params.multisample_quality = (uint32_t)ms_quality;
    present_params.swap_effect = sys.immediate_present ? GFX_SWAPEFFECT_FLIP : GFX_SWAPEFFECT_DISCARD;
    if (ms_type != 0) present_params.swap_effect = GFX_SWAPEFFECT_DISCARD;
    present_params.device_window = platform_main_window();
    const uint32_t depth = choose_depth_format(adapter, mode.format, present_params.back_buffer_format);
    present_params.enable_auto_depth_stencil = depth != 0;
    present_params.auto_depth_stencil_format = depth;
    present_params.flags = 0;
    present_params.full_screen_refresh_rate = windowed ? 0 : mode.refresh_rate;
    present_params.presentation_interval =
        sys.immediate_present ? GFX_PRESENT_INTERVAL_IMMEDIATE : GFX_PRESENT_INTERVAL_ONE;
}

void Sys3D::place_window(int32_t width, int32_t height, int32_t desktop_width, int32_t desktop_height,
                         int32_t windowed) {
    SDL_Window* w = platform_main_window();
    if (!w) return;
    if (!windowed) {
        // Full screen: the device switches the window over at creation and reset.
        SDL_SetWindowBordered(w, SDL_FALSE);
        SDL_SetWindowSize(w, width, height);
        SDL_SetWindowPosition(w, 0, 0);
        return;
    }
    if (SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN) SDL_SetWindowFullscreen(w, 0);
    SDL_SetWindowBordered(w, SDL_TRUE);
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(w, &top, &left, &bottom, &right) != 0) top = left = bottom = right = 0;
    // A framed window larger than nine tenths of the desktop is scaled down to fit.
    const double fw = width + left + right, fh = height + top + bottom;
    const double limit_w = desktop_width * 0.9, limit_h = desktop_height * 0.9;
    if (fw > limit_w || fh > limit_h) {
        const double s = std::min(limit_w / fw, limit_h / fh);
        width = (int32_t)(width * s);
        height = (int32_t)(height * s);
    }
    const int32_t x = std::max(0, (desktop_width - (width + left + right)) / 2);
    const int32_t y = std::max(0, (desktop_height - (height + top + bottom)) / 2);
    SDL_SetWindowSize(w, width, height);
    SDL_SetWindowPosition(w, x + left, y + top);
    SDL_ShowWindow(w);
}

uint32_t Sys3D::chain_length() const {
    switch (present_params.swap_effect) {
    case GFX_SWAPEFFECT_DISCARD:
    case GFX_SWAPEFFECT_FLIP:
        return present_params.back_buffer_count + 1;
    case GFX_SWAPEFFECT_COPY:
        return present_params.back_buffer_count;
    default:
        return 1;
    }
}

const char* Sys3D::error_text(GfxResult result) {
    static char text[80];
    const char* name = gfx_result_name(result);
    if (name)
        std::snprintf(text, sizeof text, "%s", name);
    else
        std::snprintf(text, sizeof text, "0x%08X", (unsigned)result);
    return text;
}

int32_t Sys3D::test_bump_env() {
    const uint32_t ops = caps.texture_op_caps;
    if (!(ops & GFX_TEXOPCAPS_BUMPENVMAP)) return 0;
    if (!device) return 0;
    GfxTexture* t = nullptr;
    if (device->create_texture(256, 256, 1, 0, GFX_FMT_V8U8, GFX_POOL_MANAGED, &t) != GFX_OK) return 0;
    t->release();
    return caps.max_texture_blend_stages >= 2 && (caps.texture_caps & GFX_PTEXTURECAPS_CUBEMAP) ? 1 : 0;
}

int32_t Sys3D::find_display_mode(int32_t width, int32_t height) const {
    for (int32_t row = 0; row < DISPLAY_MODE_COUNT; row++) {
        const DisplayMode* m = get_display_mode(row);
        if (m && m->width == width && m->height == height) return row;
    }
    return -1;
}

void Sys3D::reset_draw_lists() {
    for (DynArray*& list : batch_lists) {
        if (list)
            list->clear();
        else
            list = make<DynArray>(MEM_SOURCE_FILE, __LINE__, 40, 30, 0);
    }
}

void Sys3D::release_extra_depth() {
    if (extra_depth.surface) extra_depth.surface->release();
    extra_depth = {};
}

void Sys3D::release_target_texture() {
    if (target_texture.texture) target_texture.texture->release();
    target_texture = {};
}

void Sys3D::release_shadow_depth() {
    if (shadow_depth.surface) shadow_depth.surface->release();
    shadow_depth = {};
}

// ---- frames and device loss ----------------------------------------------------------------

void Sys3D::present() {
    if (state <= 2 || !device) return;
    device->present(nullptr, nullptr, nullptr, nullptr);
    const uint32_t n = chain_length();
    frame_in_chain = n ? (frame_in_chain + 1) % n : 0;
}

void Sys3D::present_to_gdi() {
    if (state <= 2 || !device || frame_in_chain == 0) return;
    for (uint32_t i = frame_in_chain, n = chain_length(); i < n; i++)
        present();
}

void Sys3D::present_from_gdi() {
    if (state <= 2 || !device) return;
    for (uint32_t i = 0, n = frame_in_chain; i < n; i++)
        present();
}

int32_t Sys3D::check_device() {
    if (!device) return -1;
    const GfxResult r = device->test_cooperative_level();
    if (r == GFX_OK) return 0;
    return r == GFX_ERR_DEVICE_NOT_RESET ? 1 : -1;
}

void Sys3D::clear_swap_chain() {
    for (uint32_t i = 0, n = chain_length(); i < n; i++) {
        device->clear(0, nullptr, GFX_CLEAR_TARGET, 0xFF000000, 1.0f, 0);
        device->present(nullptr, nullptr, nullptr, nullptr);
    }
}

void Sys3D::reset() {
    if (!device) return;
    release_buffers();
    const SurfaceRecord had_extra = extra_depth;
    const TextureRecord had_target = target_texture;
    const SurfaceRecord had_shadow = shadow_depth;
    if (extra_depth.surface) release_extra_depth();
    if (target_texture.texture) release_target_texture();
    if (shadow_depth.surface) release_shadow_depth();
    if (back_buffer) back_buffer->release();
    if (depth_surface) depth_surface->release();
    back_buffer = depth_surface = nullptr;
    std::memset(bound_texture, 0, sizeof bound_texture);
    if (vs_manager) vs_manager->release_all();
    if (ps_manager) ps_manager->release_all();
    if (device->reset(&present_params) != GFX_OK) {
        error_report.show("D3D RESET FAIL");
        return;
    }
    ms_type_applied = ms_type;
    ms_quality_applied = ms_quality;
    device->get_back_buffer(0, 0, &back_buffer);
    device->get_depth_stencil_surface(&depth_surface);
    create_buffers();
    if (had_extra.surface && depth_surface) {
        GfxSurfaceDesc d = depth_surface->description();
        if (device->create_depth_stencil_surface(had_extra.width, had_extra.height, d.format, 0, 0, 0,
                                                 &extra_depth.surface) == GFX_OK) {
            extra_depth.width = had_extra.width;
            extra_depth.height = had_extra.height;
        }
    }
    if (had_target.texture &&
        device->create_texture(had_target.width, had_target.height, 1, GFX_USAGE_RENDERTARGET,
                               present_params.back_buffer_format, GFX_POOL_DEFAULT,
                               &target_texture.texture) == GFX_OK) {
        target_texture.width = had_target.width;
        target_texture.height = had_target.height;
    }
    if (had_shadow.surface &&
        device->create_depth_stencil_surface(had_shadow.width, had_shadow.height, GFX_FMT_D24X8, 0, 0, 0,
                                             &shadow_depth.surface) == GFX_OK) {
        shadow_depth.width = had_shadow.width;
        shadow_depth.height = had_shadow.height;
    }
    frame_in_chain = 0;
    light_count = 0;
    set_default_states();

    // The material: back to "never requested", then the kept values are requested again.
    const MaterialRecord kept = current;
    // The texture control has no current value of its own: its last request is what is kept.
    const int32_t kept_control = requested.texture_control;
    set_unknown_material();
    current.texture_control = requested.texture_control = 0x3000002;
    set_blend_mode(kept.blend_mode);
    set_stage_mode(kept.stage_mode);
    set_texture_control(kept_control);
    set_filter_mode(kept.filter_mode);
    set_lighting_mode(kept.lighting_mode);
    set_vertex_format(kept.vertex_format);
    set_material_flags(kept.material_flags);
    replay_states();

    if (vs_manager) vs_manager->constants_dirty = VertexShaderManager::CHANGED_ALL;
    vertex_decl_word = 0;
    clear_swap_chain();
}

bool Sys3D::needs_mode_change(int32_t windowed, int32_t row, int32_t force) const {
    if (force) return true;
    const DisplayMode* m = get_display_mode(row);
    if (!m) return false;
    return (windowed != 0) != (present_params.windowed != 0) || m->width != cur_display_mode.width ||
           m->height != cur_display_mode.height;
}

int32_t Sys3D::change_display_mode(int32_t windowed, int32_t row, int32_t) {
    const DisplayMode* m = get_display_mode(row);
    if (state < 3 || !device || !m) return 0;
    vertex_processing = vertex_processing_from_markers();
    if (!(caps.dev_caps & GFX_DEVCAPS_HWTRANSFORMANDLIGHT)) vertex_processing = 0;
    video_config.width = m->width;
    video_config.height = m->height;
    video_config.refresh = 0;
    video_config.windowed = windowed ? 1 : 0;
    video_config.multisample_type = ms_type_applied;
    video_config.antialias_level = ms_quality_applied;
    select_display_mode(row);
    GfxDisplayMode mode = {(uint32_t)m->width, (uint32_t)m->height, 0, desktop_mode.format};
    fill_present_params(caps.adapter_ordinal, mode, desktop_mode, windowed ? 1 : 0);
    reset();
    if (!back_buffer) return 0;
    place_window(m->width, m->height, (int32_t)desktop_mode.width, (int32_t)desktop_mode.height,
                 windowed ? 1 : 0);
    return 1;
}
