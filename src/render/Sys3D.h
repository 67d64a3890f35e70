#pragma once
// The program's one 3D device layer. It owns the device object and the device, the back
// buffer and depth surface, the capabilities and the capability flags the engine consults,
// the dynamic vertex and index buffers of the draw path and the eight device light slots.
// Every render, texture-stage and sampler state the engine changes often goes through its
// cache, which forwards a value to the device only when it changes and sends the known
// values again after a device reset. Draws describe their material by a few words
// (blend mode, stage mode, filter mode, flags, texture factor, lighting word, texture
// control, vertex format, render pass) through the setters here; the commit before a draw
// turns what changed into device states.
#include "platform/gfx/GfxTypes.h"
#include "render/FrameStatistics.h"
#include "render/LostDeviceList.h"

#include <cstdint>

class GfxSystem;
class GfxDevice;
class GfxSurface;
class GfxTexture;
class GfxBuffer;
class GfxMatrixStack;
class DynArray;
class VertexShaderManager;
class PixelShaderManager;
class Light;
class TexStageAnim;
struct PlacementRect;
struct VertexLit;

// Slots of the render-state cache, in the cache's order.
enum RenderCacheSlot : int {
    RC_CULLMODE,
    RC_DEPTHBIAS,
    RC_ALPHAREF,
    RC_ALPHABLENDENABLE,
    RC_ALPHATESTENABLE,
    RC_ALPHAFUNC,
    RC_LIGHTING,
    RC_ZENABLE,
    RC_ZWRITEENABLE,
    RC_STENCILENABLE,
    RC_LOCALVIEWER,
    RC_SPECULARENABLE,
    RC_SRCBLEND,
    RC_DESTBLEND,
    RC_AMBIENTMATERIALSOURCE,
    RC_FOGENABLE,
    RC_FOGCOLOR,
    RC_FOGVERTEXMODE,
    RC_FOGTABLEMODE,
    RC_RANGEFOGENABLE,
    RC_FOGSTART,
    RC_FOGEND,
    RC_CLIPPLANEENABLE,
    RC_SEPARATEALPHABLENDENABLE,
    RC_SRCBLENDALPHA,
    RC_DESTBLENDALPHA,
    RC_TEXTUREFACTOR,
    RC_COLORWRITEENABLE,
    RC_BLENDOP,
    RC_BLENDOPALPHA,
    RC_NORMALIZENORMALS,
    RC_COUNT
};

// Slots of one texture stage's cache record, in the record's order; the address and
// filter slots are sampler states of the stage's sampler.
enum StageCacheSlot : int {
    SC_TEXCOORDINDEX,
    SC_TEXTURETRANSFORMFLAGS,
    SC_COLOROP,
    SC_COLORARG1,
    SC_COLORARG2,
    SC_COLORARG0,
    SC_ALPHAOP,
    SC_ALPHAARG1,
    SC_ALPHAARG2,
    SC_ALPHAARG0,
    SC_ADDRESSU,
    SC_ADDRESSV,
    SC_ADDRESSW,
    SC_RESULTARG,
    SC_BUMPENVMAT00,
    SC_BUMPENVMAT01,
    SC_BUMPENVMAT10,
    SC_BUMPENVMAT11,
    SC_BUMPENVLSCALE,
    SC_BUMPENVLOFFSET,
    SC_MAGFILTER,
    SC_MINFILTER,
    SC_MIPFILTER,
    SC_MAXANISOTROPY,
    SC_COUNT
};

// A cached value that is not known.
constexpr uint32_t STATE_UNKNOWN = 0xFFFFFFFF;

constexpr int SYS3D_STAGES = 8;
constexpr int FILTER_MODES = 7;
constexpr int DYNAMIC_FORMATS = 10;
constexpr uint32_t DYNAMIC_VERTICES = 12288;
constexpr uint32_t DYNAMIC_INDICES = 16384;

// One material record: what the device is set up for (current) or what the next draw
// needs (requested).
struct MaterialRecord {
    uint8_t vertex_format;   // 0-9, 255 none
    int32_t blend_mode;      // see Sys3D::apply_blend_mode
    int32_t stage_mode;      // see Sys3D::apply_stage_mode
    int32_t filter_mode;     // row 0-6 of the filter table
    uint32_t material_flags; // bit 0x2 fogged, 0x80 texture factor in use, 0x800 never fogged, ...
    uint32_t texture_factor; // colour word 0xAARRGGBB
    int32_t lighting_mode;   // cull mode, depth-bias step, alpha-reference choice, ambient source
    int32_t texture_control; // 1-based texture-control entry, 0 none
    int32_t detail_layer;    // 1 when the detail layer is drawn
};

// The render target of a size the draw side keeps beside the swap chain.
struct SurfaceRecord {
    GfxSurface* surface;
    int32_t width;
    int32_t height;
};
struct TextureRecord {
    GfxTexture* texture;
    int32_t width;
    int32_t height;
};

class Sys3D {
public:
    // ---- device and surfaces ----
    int32_t state; // 0 nothing, 1 device object being made, 2 engine ready, 3 device created
    GfxSystem* d3d;
    GfxDevice* device;
    GfxSurface* back_buffer;
    GfxSurface* depth_surface;
    int32_t device_type;       // always 1 (hardware)
    int32_t vertex_processing; // 0 software, 1 mixed, 2 hardware
    GfxPresentParams present_params;
    GfxCaps caps;
    GfxMatrixStack* matrix_stack;
    uint32_t frame_in_chain;
    GfxDisplayMode desktop_mode;
    uint32_t back_buffer_count_tried;
    int32_t initialised;

    // ---- capability flags ----
    int32_t vs_major, vs_minor, ps_major, ps_minor;
    int32_t vs_usable;
    int32_t vs_dot3_usable;
    int32_t hw_skinning;
    int32_t has_addsigned_2;
    int32_t has_bump_env;
    int32_t has_cube_maps;
    int32_t has_addsigned_4;
    uint8_t has_vs11_ps14;
    uint8_t has_g16r16_target;
    uint8_t has_d24x8_target;
    uint8_t has_ps20;
    uint8_t has_ps20_4tex;
    uint8_t hdr_supported;
    int32_t depth_format;
    int32_t stencil_bits;
    int32_t clip_planes;
    uint32_t vb_usage, ib_usage;

    // ---- multisampling ----
    int32_t ms_type;
    int32_t ms_type_applied;
    uint32_t ms_levels;
    int32_t ms_quality;
    int32_t ms_quality_applied;

    // ---- draw-side resources ----
    GfxBuffer* dynamic_vb[DYNAMIC_FORMATS];
    GfxBuffer* dynamic_ib;
    int32_t vb_fill[DYNAMIC_FORMATS]; // vertices written since the buffer's last discard
    int32_t ib_fill;
    // The stream of the last dynamic vertex write and the range of the last index write.
    GfxBuffer* stream_buffer;
    int32_t stream_format; // 127 none
    uint32_t stream_first, stream_stride, stream_count;
    uint32_t index_first, index_count;
    VertexShaderManager* vs_manager;
    uint32_t shader_bone_limit; // bone matrices the skinning shaders take
    PixelShaderManager* ps_manager;
    int32_t current_vs_id, current_ps_id;
    int32_t requested_vs_id, requested_ps_id;
    FrameStatistics frame_stats; // the frame counters and the debug record of binds and draws
    SurfaceRecord extra_depth;
    TextureRecord target_texture;
    SurfaceRecord shadow_depth;
    uint32_t vertex_decl_word; // the draw side's current vertex declaration; 0 none

    // ---- lights ----
    Light* light_used[SYS3D_STAGES]; // the light that holds each device light index, null when free
    uint32_t light_count;            // indices handed out so far, at most 8

    // ---- state cache ----
    uint32_t render_cache[RC_COUNT];
    uint32_t stage_cache[SYS3D_STAGES][SC_COUNT];
    GfxTexture* bound_texture[SYS3D_STAGES];

    // ---- material state ----
    MaterialRecord current;
    MaterialRecord requested;
    int32_t current_render_pass, requested_render_pass;
    int32_t current_overlay_stage, requested_overlay_stage; // -1 none
    int32_t current_tint_stage, requested_tint_stage;       // -1 none
    int32_t dirty;
    uint8_t detail_layer_enabled;                         // set by the video options
    uint8_t material_detail;                              // bit 0x10 of the drawn material's flag byte
    uint32_t filter_table[SYS3D_STAGES][FILTER_MODES][4]; // magnification, minification, mip, anisotropy

    // ---- the commit's other words ----
    uint8_t shader_path;    // the applied draw uses a vertex shader
    uint8_t glow_enabled;   // the game's glow option
    uint8_t glow_requested; // set per draw by the drawer
    int32_t requested_glow; // glow_enabled AND glow_requested, written by the drawer; -1 unknown
    int32_t current_glow;
    uint32_t vs_switches, ps_switches;
    TexStageAnim* pending_texture_animation[SYS3D_STAGES];
    TexStageAnim* bound_texture_animation[SYS3D_STAGES];
    uint32_t texture_animation_start; // game ms; handed to the animations by the next commit
    uint32_t pending_texture_transform_flags[SYS3D_STAGES]; // 0 = leave the stage as it is
    int32_t world_state; // 0 neither identity nor object, 1 identity, 2 object
    GfxMatrix world_matrix, object_matrix, view_matrix, projection_matrix;

    // ---- presentation, device loss, display modes ----
    LostDeviceList lost_devices;
    uint8_t post_effect_on; // the post effect owns the frame; it excludes multisampling
    int32_t render_stage;   // step of the post effect's frame: 0 none, 1-5; 2 draws the glow source
    float brightness, contrast, gamma;
    int32_t color_offsets[3];

    // ---- draw-side words read by the appliers ----
    uint8_t cull_reversed;  // mirror rendering swaps clockwise and counter-clockwise
    uint8_t own_depth_bias; // the draw supplies its own depth bias below
    float depth_bias;
    float slope_depth_bias;
    GfxVector bump_vector; // a bump-mapped plane's centre in camera space, for its texture effect

    // ---- shadow-volume scratch: shared by every plane, only grows ----
    VertexLit* shadow_vertices; // position and diffuse written
    int32_t shadow_vertex_capacity;
    uint16_t* shadow_indices;
    int32_t shadow_index_capacity;
    uint32_t* shadow_edges; // edge (a, b) as a << 16 | b, kept sorted
    int32_t shadow_edge_count;
    int32_t shadow_edge_capacity;
    // Grows the three to at least the given entries (kept when larger).
    void grow_shadow_scratch(int32_t vertices, int32_t indices, int32_t edges);
    void release_shadow_scratch();

    Sys3D();
    ~Sys3D();
    Sys3D(const Sys3D&) = delete;
    Sys3D& operator=(const Sys3D&) = delete;

    // ---- start-up and shutdown ----
    int32_t init();
    void shutdown();
    int32_t init_engine();
    int32_t create_device();
    void create_buffers();
    void release_buffers();
    void set_default_states();
    int32_t alloc_light_index();
    static int32_t vertex_processing_from_markers();
    // Steps 14 to 19 of the device creation: the shader versions and the flags derived from
    // them, the caps, the adapter description and the marker file "SOFTBONE.SYS".
    void set_capability_flags(const char* adapter_description);
    // Copies what the options read of the device into `device_capabilities`, the driver's
    // memory answers included.
    void note_capabilities();

    // ---- display modes, present parameters, the window ----
    int32_t find_adapter_mode(uint32_t* adapter, int32_t* mode_index, uint32_t* format);
    int32_t choose_adapter_mode(uint32_t* adapter, uint32_t* format, int32_t* mode_index,
                                GfxDisplayMode* mode);
    int32_t find_display_mode_row(int32_t width, int32_t height) const;
    bool is_mode_format_usable(uint32_t adapter, uint32_t format, int32_t windowed);
    void fill_present_parameters(uint32_t adapter, const GfxDisplayMode& mode, const GfxDisplayMode& desktop,
                                 int32_t windowed);
    void place_window(const PlacementRect& client, const PlacementRect& desktop, int32_t windowed);
    uint32_t query_multisample_levels(uint32_t type);
    // The new type and quality take effect at the next device creation or reset.
    bool set_multisample(uint32_t quality, int32_t type);
    void set_antialias_off() { set_multisample(0, GFX_MULTISAMPLE_NONE); }
    void set_antialias_1() { set_multisample(1, GFX_MULTISAMPLE_NONMASKABLE); }
    void set_antialias_2() { set_multisample(2, GFX_MULTISAMPLE_NONMASKABLE); }
    void set_antialias_3() { set_multisample(3, GFX_MULTISAMPLE_NONMASKABLE); }
    void set_antialias_4() { set_multisample(4, GFX_MULTISAMPLE_NONMASKABLE); }
    void enable_post_effect();
    void disable_post_effect() { post_effect_on = 0; }
    void set_render_stage(int32_t stage) { render_stage = stage; }
    void use_hal_device() { device_type = 1; }
    bool is_windowed_config() const;
    bool needs_display_mode_change(int32_t windowed, int32_t row, int32_t force) const;
    int32_t change_display_mode(int32_t windowed, int32_t row);

    // ---- device utilities ----
    uint32_t choose_back_buffer_format(uint32_t adapter, uint32_t display_format, int32_t windowed);
    uint32_t choose_depth_stencil_format(uint32_t adapter, uint32_t display_format,
                                         uint32_t back_buffer_format);
    // The result's name ("D3DERR_INVALIDCALL"), "Unknown" for others; one buffer for every call.
    static const char* error_text(GfxResult result);
    // Clamped to -1 to 1, 0.01 to 3 and 0.01 to 6; they reach the screen with the next
    // `apply_gamma_ramp`.
    void set_brightness(float value);
    void set_contrast(float value);
    void set_gamma(float value);
    void set_color_offsets(int32_t red, int32_t green, int32_t blue);
    void apply_gamma_ramp();
    void reset_gamma_ramp();
    // A create does not release what is there; callers release it first.
    void create_shared_depth_surface(int32_t width, int32_t height);
    void release_shared_depth_surface();
    void create_shared_render_target(int32_t width, int32_t height);
    void release_shared_render_target();
    void create_shadow_map_depth_surface(int32_t width, int32_t height);
    void release_shadow_map_depth_surface();
    int32_t test_bump_env_map();
    bool test_add_signed_2() const;
    bool test_cube_maps() const;
    bool test_add_signed_4() const;
    bool test_post_effects() const;

    // ---- frames and device loss ----
    uint32_t get_swap_chain_length() const;
    void present();
    void present_to_gdi();
    void present_from_gdi();
    int32_t check_device();
    void reset();
    void add_lost_device_node(LostDeviceNode* node) { lost_devices.add(node); }
    void remove_lost_device_node(LostDeviceNode* node) { lost_devices.remove(node); }

    // ---- frame statistics and debug records ----
    void reset_frame_statistics() { frame_stats.reset(); }
    void begin_frame_statistics() { frame_stats.begin_frame(); }
    void end_frame_statistics();
    void debug_record_texture(const char* name) { frame_stats.record_texture(name); }
    void debug_record_draw(int32_t count) { frame_stats.record_draw(count); }
    void debug_write_records(const char* file_name) { frame_stats.write_records(file_name); }

    // ---- dynamic buffers and draws ----
    static uint32_t get_index_format() { return GFX_FMT_INDEX16; }
    // Room for n vertices of the format, null when the block is refused (more than a buffer).
    void* lock_dynamic_vertices(int32_t format, uint32_t n);
    uint32_t unlock_dynamic_vertices();
    // The first vertex of the written block, -1 when the block is refused.
    int32_t write_dynamic_vertices(int32_t format, const void* source, uint32_t n);
    uint16_t* lock_dynamic_indices(uint32_t n);
    uint32_t unlock_dynamic_indices();
    // Each index is written plus base (16-bit, wrapping); -1 when the block is refused.
    int32_t write_dynamic_indices(const uint16_t* source, uint32_t n, uint32_t base);
    // Engine primitive types: 1 points, 2 lines, 3 line strip, 4 triangles, 5 strip, 6 fan.
    void draw_primitive(int32_t type, int32_t start, int32_t count);
    void draw_indexed_primitive(int32_t type, int32_t start, int32_t count);

    // ---- the state cache ----
    // Forgets every remembered value (filters become 1, bound textures null).
    void forget_states();
    // Sends every known value again after a reset.
    void replay_states();
    void set_render_cached(int slot, uint32_t value);
    void set_stage_cached(int stage, int slot, uint32_t value);
    void bind_texture(int stage, GfxTexture* texture);
    void set_stage_filters(int stage, const uint32_t* four);

    void set_texcoord_index(int s, uint32_t v) { set_stage_cached(s, SC_TEXCOORDINDEX, v); }
    void set_texture_transform_flags(int s, uint32_t v) { set_stage_cached(s, SC_TEXTURETRANSFORMFLAGS, v); }
    void set_color_op(int s, uint32_t v) { set_stage_cached(s, SC_COLOROP, v); }
    void set_color_arg1(int s, uint32_t v) { set_stage_cached(s, SC_COLORARG1, v); }
    void set_color_arg2(int s, uint32_t v) { set_stage_cached(s, SC_COLORARG2, v); }
    void set_color_arg0(int s, uint32_t v) { set_stage_cached(s, SC_COLORARG0, v); }
    void set_alpha_op(int s, uint32_t v) { set_stage_cached(s, SC_ALPHAOP, v); }
    void set_alpha_arg1(int s, uint32_t v) { set_stage_cached(s, SC_ALPHAARG1, v); }
    void set_alpha_arg2(int s, uint32_t v) { set_stage_cached(s, SC_ALPHAARG2, v); }
    void set_alpha_arg0(int s, uint32_t v) { set_stage_cached(s, SC_ALPHAARG0, v); }
    void set_result_arg(int s, uint32_t v) { set_stage_cached(s, SC_RESULTARG, v); }
    void set_bump_env_mat00(int s, uint32_t v) { set_stage_cached(s, SC_BUMPENVMAT00, v); }
    void set_bump_env_mat01(int s, uint32_t v) { set_stage_cached(s, SC_BUMPENVMAT01, v); }
    void set_bump_env_mat10(int s, uint32_t v) { set_stage_cached(s, SC_BUMPENVMAT10, v); }
    void set_bump_env_mat11(int s, uint32_t v) { set_stage_cached(s, SC_BUMPENVMAT11, v); }
    void set_bump_env_lscale(int s, uint32_t v) { set_stage_cached(s, SC_BUMPENVLSCALE, v); }
    void set_bump_env_loffset(int s, uint32_t v) { set_stage_cached(s, SC_BUMPENVLOFFSET, v); }
    void set_address_u(int s, uint32_t v) { set_stage_cached(s, SC_ADDRESSU, v); }
    void set_address_v(int s, uint32_t v) { set_stage_cached(s, SC_ADDRESSV, v); }
    void set_address_w(int s, uint32_t v) { set_stage_cached(s, SC_ADDRESSW, v); }
    void set_mip_filter(int s, uint32_t v) { set_stage_cached(s, SC_MIPFILTER, v); }
    void set_alpha_blend_enable(uint32_t v) { set_render_cached(RC_ALPHABLENDENABLE, v); }
    void set_alpha_test_enable(uint32_t v) { set_render_cached(RC_ALPHATESTENABLE, v); }
    void set_alpha_func(uint32_t v) { set_render_cached(RC_ALPHAFUNC, v); }
    void set_lighting(uint32_t v) { set_render_cached(RC_LIGHTING, v); }
    void set_local_viewer(uint32_t v) { set_render_cached(RC_LOCALVIEWER, v); }
    void set_specular_enable(uint32_t v) { set_render_cached(RC_SPECULARENABLE, v); }
    void set_normalize_normals(uint32_t v) { set_render_cached(RC_NORMALIZENORMALS, v); }
    void set_ambient_material_source(uint32_t v) { set_render_cached(RC_AMBIENTMATERIALSOURCE, v); }
    void set_z_enable(uint32_t v) { set_render_cached(RC_ZENABLE, v); }
    void set_z_write_enable(uint32_t v) { set_render_cached(RC_ZWRITEENABLE, v); }
    void set_stencil_enable(uint32_t v) { set_render_cached(RC_STENCILENABLE, v); }
    void set_src_blend(uint32_t v) { set_render_cached(RC_SRCBLEND, v); }
    void set_dest_blend(uint32_t v) { set_render_cached(RC_DESTBLEND, v); }
    void set_blend_op(uint32_t v) { set_render_cached(RC_BLENDOP, v); }
    void set_separate_alpha_blend_enable(uint32_t v) { set_render_cached(RC_SEPARATEALPHABLENDENABLE, v); }
    void set_src_blend_alpha(uint32_t v) { set_render_cached(RC_SRCBLENDALPHA, v); }
    void set_dest_blend_alpha(uint32_t v) { set_render_cached(RC_DESTBLENDALPHA, v); }
    void set_blend_op_alpha(uint32_t v) { set_render_cached(RC_BLENDOPALPHA, v); }
    void set_fog_enable(uint32_t v) { set_render_cached(RC_FOGENABLE, v); }
    void set_fog_color(uint32_t v) { set_render_cached(RC_FOGCOLOR, v); }
    void set_fog_vertex_mode(uint32_t v) { set_render_cached(RC_FOGVERTEXMODE, v); }
    void set_fog_table_mode(uint32_t v) { set_render_cached(RC_FOGTABLEMODE, v); }
    void set_range_fog_enable(uint32_t v) { set_render_cached(RC_RANGEFOGENABLE, v); }
    void set_fog_start(float v) { set_render_cached(RC_FOGSTART, gfx_float_bits(v)); }
    void set_fog_end(float v) { set_render_cached(RC_FOGEND, gfx_float_bits(v)); }
    void set_clip_plane_enable(uint32_t v) { set_render_cached(RC_CLIPPLANEENABLE, v); }
    void set_texture_factor_state(uint32_t v) { set_render_cached(RC_TEXTUREFACTOR, v); }
    void set_color_write_enable(uint32_t v) { set_render_cached(RC_COLORWRITEENABLE, v); }

    // ---- material requests ----
    void set_blend_mode(int32_t mode);
    void set_stage_mode(int32_t mode);
    void set_filter_mode(int32_t mode);
    void set_render_pass(int32_t pass);
    void set_material_flags(uint32_t flags);
    void set_lighting_mode(int32_t word);
    void set_vertex_format(uint8_t format);
    void set_texture_factor(uint32_t colour);
    void set_texture_control(int32_t index);
    // The detail-layer inputs changed: recompute the request, dirty when it moved.
    void update_detail_layer();
    int32_t get_blend_mode() const { return current.blend_mode; }
    int32_t get_stage_mode() const { return current.stage_mode; }
    int32_t get_filter_mode() const { return current.filter_mode; }
    int32_t get_render_pass() const { return current_render_pass; }
    int32_t get_texture_control() const { return current.texture_control; }
    uint32_t get_texture_factor() const { return current.texture_factor; }

    // ---- the commit and its appliers ----
    // Resolves the pending words against each other and the device, picks the shaders and
    // applies what differs from what the device has. The effect number is not read.
    void commit_states(int32_t effect = 0);
    // The flags a drawer gives `set_material_flags`: scattering fog wins over the other
    // fogs, and 0x20 belongs to blend mode 26.
    uint32_t adjust_material_flags(uint32_t flags) const;
    uint32_t get_lighting_mode() const { return uint32_t(current.lighting_mode); }
    void set_cull_reversed(int32_t on);
    void set_texture_animation(int stage, TexStageAnim* animation);
    TexStageAnim* get_bound_texture_animation(int stage) const { return bound_texture_animation[stage]; }
    void unbind_texture_animations();
    void bind_texture_animations();
    void apply_texture_transform_flags();
    void clear_texture_transform_flags();
    void apply_shaders();
    // A manager that released its shaders hands their indices out again to new ones: the
    // device lets go of the released shader and the current id is forgotten, so that the
    // next draw sets its shader even where the new one has the old one's index.
    void forget_vertex_shader();
    void forget_pixel_shader();
    void apply_blend_mode();
    void apply_filter_mode();
    void apply_lighting_mode();
    void apply_stage_mode();
    void set_layer_stages(int n);
    void disable_texture_transforms();
    void init_filter_table();
    const uint32_t* get_filter_table_entry(int stage, int mode) const;
    void set_filter_table_entry(int stage, int mode, const uint32_t* four);
    // Sets the material records to their "never requested" values.
    void set_unknown_material();

private:
    void set_stage_colour(int stage, uint32_t op, uint32_t arg1, uint32_t arg2);
    void set_stage_alpha(int stage, uint32_t op, uint32_t arg1, uint32_t arg2);
    void stage_off(int stage);
    void stage_coords(int stage, uint32_t index);
    void stage_address(int stage, uint32_t mode);
    void set_env_map_transform(int stage);
    void set_texture_transform(int stage, const GfxMatrix& m);
    void undo_stage_mode(int32_t mode);
    void apply_plain_stage_mode(int32_t mode);
    void run_plain_steps(int32_t mode);
    void apply_effect_layer(int32_t mode);
    void apply_pass2_stage_mode(int32_t mode);
    void set_filter_row_unchecked(int stage, int mode, uint32_t mag, uint32_t min, uint32_t mip,
                                  uint32_t aniso);
    void clear_swap_chain();
};

extern Sys3D sys3d;
