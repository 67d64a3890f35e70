// The device layer's start-up, capabilities, buffers, lights and shutdown. The draw side
// (commit, dynamic buffers, presentation, reset, display modes, utilities) is in the
// Sys3D*.cpp files beside this one.
#include "render/Sys3D.h"

#include "core/ErrorReport.h"
#include "core/FixedStr.h"
#include "core/Mem.h"
#include "core/Misc.h"
#include "platform/MessageBox.h"
#include "platform/gfx/GfxBuffer.h"
#include "platform/gfx/GfxCapabilities.h"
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
#include "render/WindowPlacement.h"
#include "shell/DisplayMode.h"
#include "shell/Sys.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <new>

namespace {
// Objects the layer owns live in the memory manager's blocks, like every game structure.
template <class T, class... Args> T* make(const char* file, int line, Args... args) {
    // Pairs with destroy: the block comes from mem, so it must go back through mem_del and never
    // through a plain delete.
    return new (mem.alloc(sizeof(T), file, line)) T(args...);
}
template <class T> void destroy(T*& p) {
    if (!p) return;
    p->~T();
    mem_del(p);
}

// Contains every one of the words, compared without regard to case.
bool contains_all(const char* text, std::initializer_list<const char*> words) {
    // Null text counts as empty. Only the text is lowered, so the words must be given in lower
    // case.
    std::string low = text ? text : "";
    for (char& c : low)
        c = (char)std::tolower((unsigned char)c);
    for (const char* w : words)
        if (low.find(w) == std::string::npos) return false;
    return true;
}
} // namespace

Sys3D::Sys3D() {
    // This runs after the members' own constructors and overwrites what they set, so every member
    // must be valid with all its bytes zero.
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
    init_filter_table();
    initialised = 1;
    // The managers can be made only now, because the shader versions are filled in by
    // create_device. A device without a shader version leaves its manager null, which later code
    // has to test.
    if (vs_major > 0) vs_manager = make<VertexShaderManager>(MEM_SOURCE_FILE, __LINE__);
    if (ps_major > 0) ps_manager = make<PixelShaderManager>(MEM_SOURCE_FILE, __LINE__);
    current_vs_id = current_ps_id = -1;
    requested_vs_id = requested_ps_id = -1;
    frame_in_chain = 0;
    light_count = 0;
    set_unknown_material();
    // The cache forwards a value only when it differs from the remembered one. Forgetting first
    // makes sure that each default set next really reaches the device.
    forget_states();
    set_default_states();
    if (vs_manager) vs_manager->constants_dirty = VertexShaderManager::CHANGED_ALL;
    vertex_decl_word = 0;
    GfxDisplayMode mode = {};
    device->get_display_mode(0, &mode);
    hdr_supported = hdr_effect.check_support(d3d, caps, mode.format) ? 1 : 0;
    model_load_cap = 1000.0f;
    has_ps20_4tex = ps_major >= 2 && caps.max_simultaneous_textures > 3;
    // This must follow the HDR check, whose result it copies.
    note_capabilities();
    return 1;
}

void Sys3D::note_capabilities() {
    GfxCapabilities& c = device_capabilities;
    c.max_anisotropy = caps.max_anisotropy;
    c.texture_filter_caps = caps.texture_filter_caps;
    c.max_simultaneous_textures = caps.max_simultaneous_textures;
    c.multisample_levels = ms_levels;
    // The version is packed as two decimal digits: 1.4 becomes 14 and 3.0 becomes 30.
    c.pixel_shader = ps_major * 10 + ps_minor;
    c.vertex_shader = vs_major * 10 + vs_minor;
    c.hdr = hdr_supported;
    c.adapter.clear();
    GfxCreationParams creation = {};
    if (device) device->get_creation_parameters(&creation);
    GfxAdapterIdentifier id = {};
    if (d3d && d3d->get_adapter_identifier(creation.adapter_ordinal, 0, &id) == GFX_OK) {
        // The last byte of each fixed array is forced to zero, so that building the strings cannot
        // run past the array.
        id.description[sizeof id.description - 1] = 0;
        id.driver[sizeof id.driver - 1] = 0;
        c.adapter = std::string(id.description) + " " + id.driver;
    }
    c.memory = gfx_query_memory();
}

int32_t Sys3D::init_engine() {
    // state lets this be called again: with a device present nothing is done, and a failed create
    // leaves state at 0, so that a later call tries again.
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
    if (!choose_adapter_mode(&adapter, &format, &mode_index, &mode)) {
        error_report.show("sys3d select display mode error");
        return 0;
    }
    if (d3d->get_adapter_display_mode(adapter, &desktop_mode) != GFX_OK) {
        error_report.show("sys3d get display mode error");
        return 0;
    }
    if (d3d->get_device_caps(adapter, device_type, &caps) != GFX_OK) return 0;
    // Without hardware transform and lighting the device has to process vertices in software,
    // whatever the marker files asked for.
    if (!(caps.dev_caps & GFX_DEVCAPS_HWTRANSFORMANDLIGHT)) vertex_processing = 0;

    ms_type = video_config.multisample_type;
    ms_quality = std::max(video_config.antialias_level, 0);
    ms_levels = (uint32_t)ms_quality + 1;

    fill_present_parameters(adapter, mode, desktop_mode, video_config.windowed != 0);
    const uint32_t levels = query_multisample_levels(GFX_MULTISAMPLE_NONMASKABLE);
    // Valid qualities run from 0 to levels - 1: with 3 levels, quality 2 passes and 3 is refused.
    // A result of 0 levels skips the test. On refusal this start still fails, but the options are
    // reset, so that a later attempt asks for no multisampling.
    if (levels >= 1 && (uint32_t)ms_quality >= levels) {
        error_report.show("sys3d multisample init error");
        video_config.multisample_type = 0;
        video_config.antialias_level = 0;
        return 0;
    }
    place_window(PlacementRect{0, 0, int(mode.width), int(mode.height)},
                 PlacementRect{0, 0, int(desktop_mode.width), int(desktop_mode.height)},
                 present_params.windowed);

    const uint32_t flags = vertex_processing == 0   ? GFX_CREATE_SOFTWARE_VP
                           : vertex_processing == 1 ? GFX_CREATE_MIXED_VP
                                                    : GFX_CREATE_HARDWARE_VP;
    // A failed creation can write a corrected back-buffer count into present_params. The count
    // asked for is kept here, so that a change can be noticed below.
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

    // The applied pair records what the device was really created with, while ms_type and
    // ms_quality may later hold a request that waits for the next reset.
    ms_type_applied = ms_type;
    ms_quality_applied = ms_quality;
    select_display_mode(find_display_mode_row((int32_t)mode.width, (int32_t)mode.height));
    state = 3;

    // The device's own capabilities replace the adapter's answer from above. The capability flags
    // and the clip-plane count below are derived from these, so this has to come first.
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
    // Depth formats outside these three, such as D16 or D24X8, carry no stencil and give 0.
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
            // The cache slot is written by hand because the device is called directly below. If
            // planes 0 and 1 are taken and plane 2 is refused, clip_planes ends as 2 and the slot
            // holds 0x2; the closing set_clip_plane_enable(0) then sees a difference and switches
            // the plane off.
            render_cache[RC_CLIPPLANEENABLE] = 1u << p;
            if (device->set_render_state(GFX_RS_CLIPPLANEENABLE, 1u << p) != GFX_OK) break;
            clip_planes = p + 1;
        }
        if (render_cache[RC_CLIPPLANEENABLE] != 0) set_clip_plane_enable(0);
    }

    clear_swap_chain();

    // create_buffers reads this usage, so it must be set before that call. Software vertex
    // processing needs buffers created with its own flag.
    vb_usage = ib_usage = vertex_processing == 0
                              ? (GFX_USAGE_WRITEONLY | GFX_USAGE_DYNAMIC | GFX_USAGE_SOFTWAREPROCESSING)
                              : (GFX_USAGE_WRITEONLY | GFX_USAGE_DYNAMIC);

    set_default_states();
    // Each current word is first given a value other than the one requested next (242 against 0,
    // 0x3000002 against 1, 8 against 0), so that comparing the two finds a change.
    current.blend_mode = 242;
    set_blend_mode(0);
    current.stage_mode = 0x3000002;
    set_stage_mode(1);
    set_texture_control(0);
    current.filter_mode = 8;
    set_filter_mode(0);
    set_material_flags(0);

    create_buffers();
    reset_frame_statistics();

    uint32_t tf = 0;
    // The texture factor is read back, so that the cache and the current material start from what
    // the device really holds.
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
    // A version word holds the major number in bits 8 to 15 and the minor in bits 0 to 7; the
    // upper half is a shader-type tag and is masked off. 0xFFFE0101 gives 1 and 1.
    vs_major = (int32_t)((caps.vertex_shader_version >> 8) & 0xFF);
    vs_minor = (int32_t)(caps.vertex_shader_version & 0xFF);
    ps_major = (int32_t)((caps.pixel_shader_version >> 8) & 0xFF);
    ps_minor = (int32_t)(caps.pixel_shader_version & 0xFF);
    const bool hardware_vp = vertex_processing == 1 || vertex_processing == 2;

    // One graphics card family runs vertex shaders too slowly to use them.
    vs_usable = 0;
    // All three words must occur, in any order, to rule the card out; a description with only two
    // of them, or a null one, leaves vertex shaders usable.
    if (vs_major >= 1 && hardware_vp)
        vs_usable = contains_all(description, {"mx", "440", "geforce4"}) ? 0 : 1;
    vs_dot3_usable = vs_usable;
    if (caps.max_simultaneous_textures < 4 || !(caps.texture_op_caps & GFX_TEXOPCAPS_DOTPRODUCT3))
        vs_dot3_usable = 0;

    // This looks at the shader version and the processing mode, not at vs_usable, so a card ruled
    // out above can still skin in hardware.
    hw_skinning = vs_major >= 1 && hardware_vp;
    if (misc.is_file_exist("SOFTBONE.SYS")) hw_skinning = 0;

    // A higher major version passes whatever its minor is: pixel shader 2.0 satisfies the test for
    // 1.4 although its minor is 0.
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

    has_addsigned_2 = test_add_signed_2();
    has_bump_env = test_bump_env_map();
    has_cube_maps = test_cube_maps();
    has_addsigned_4 = test_add_signed_4();
}

void Sys3D::create_buffers() {
    for (int f = 0; f < DYNAMIC_FORMATS; f++) {
        const VertexFormatInfo* info = vertex_format_info(f);
        uint32_t usage = vb_usage;
        uint32_t fvf = info->fvf;
        if (f == 5) fvf = 0;
        if (f == 6) usage |= GFX_USAGE_POINTS;
        // Each format gets its own buffer of 12288 vertices, so the byte size follows its stride.
        // Buffers in the default pool do not survive a device reset; they have to be released
        // before it and created again after it.
        GfxResult r = device->create_vertex_buffer(info->stride * DYNAMIC_VERTICES, usage, fvf,
                                                   GFX_POOL_DEFAULT, &dynamic_vb[f]);
        if (r != GFX_OK) error_report.fatal("Cannot create vertex buffer (%s)", error_text(r));
        vb_fill[f] = 0;
    }
    GfxResult r = device->create_index_buffer(DYNAMIC_INDICES * 2, vb_usage, GFX_FMT_INDEX16,
                                              GFX_POOL_DEFAULT, &dynamic_ib);
    if (r != GFX_OK) error_report.fatal("Cannot create index buffer (%s)", error_text(r));
    ib_fill = 0;
    stream_buffer = nullptr;
    // 127 lies outside the formats 0 to 9, so no format matches it until the next dynamic write
    // names a stream.
    stream_format = 127;
    index_first = index_count = 0;
}

void Sys3D::release_buffers() {
    if (dynamic_ib) dynamic_ib->release();
    dynamic_ib = nullptr;
    // The loop variable is a reference, so the array slots themselves become null and a second
    // call finds nothing to release.
    for (GfxBuffer*& vb : dynamic_vb) {
        if (vb) vb->release();
        vb = nullptr;
    }
}

int32_t Sys3D::alloc_light_index() {
    // A freed index is reused before a new one is handed out. With light_count 3 and slot 1 null
    // the result is 1; with all three held it is 3 and the count becomes 4; with all eight held it
    // is -1. light_used is not written here: the caller must enter its light, or the next call can
    // return the same index.
    for (uint32_t i = 0; i < light_count; i++)
        if (!light_used[i]) return (int32_t)i;
    if (light_count < SYS3D_STAGES) return (int32_t)light_count++;
    return -1;
}

void Sys3D::shutdown() {
    // What was made on the device is released before the device, and the device before the system
    // object that created it. The pointers are cleared on the way, so the destructor can run this
    // again after an explicit shutdown.
    if (initialised) {
        frame_stats.release();
        release_buffers();
        release_shared_depth_surface();
        release_shared_render_target();
        release_shadow_map_depth_surface();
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
    // This and the scratch release stand outside the initialised test, so they also run when
    // start-up stopped early.
    frame_stats.release();
    release_shadow_scratch();
    // Back at 0, a later init creates the system object and the matrix stack anew.
    state = 0;
}
