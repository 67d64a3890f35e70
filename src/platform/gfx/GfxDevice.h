#pragma once
// Our 3D device: an OpenGL 3.3 core context in an SDL window, driven through the calls
// and conventions the game was written against (see GfxTypes.h).
//
// Every frame is drawn into the device's own framebuffer (the back buffer, a colour
// renderbuffer, with the automatic depth-stencil surface) and copied to the window at
// present, so screenshots and tests read pixels from the back buffer.
//
// States are remembered here and sent to GL when a draw or a clear needs them; the fixed
// texture stages, lighting, fog and alpha test run in programs generated from the states
// (GfxProgramCache). The device counts the state calls it receives, so callers can check
// that their caches forward only changes.
//
// A GL context is never lost. The loss a real display can suffer is kept as a path the
// game must handle: `simulate_device_loss` makes `test_cooperative_level` answer
// "not reset" until `reset` runs, and `reset` behaves as on real hardware (every default-pool
// object must be released first; all states return to their defaults).
#include "platform/gfx/GfxProgramCache.h"
#include "platform/gfx/GfxTypes.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class GfxResource;
class GfxSurface;
class GfxTexture;
class GfxBuffer;
class GfxVertexDecl;
class GfxShader;
struct SDL_Cursor;

// What the device has received since the counters were last cleared.
struct GfxCounters {
    uint32_t render_state_calls;
    uint32_t stage_state_calls;
    uint32_t sampler_state_calls;
    uint32_t texture_calls;
    uint32_t transform_calls;
    uint32_t draw_calls;
    uint32_t primitives;
    uint32_t clears;
    uint32_t presents;
    uint32_t resets;
    uint32_t program_links;
    uint32_t lighting_uploads; // the lights and material sent to a program before a draw
    // Processor time of the drawing thread inside the GL driver's heavy calls (draws, clears,
    // uploads, copies, presents), counted only while `time_driver` is set: what a frame costs
    // apart from the driver, which on a software driver also rasterises, is the thread's time
    // less this.
    double driver_seconds;
};

class GfxDevice {
public:
    static GfxResult create(const GfxCreationParams& creation, GfxPresentParams* params, GfxDevice** out);

    uint32_t add_ref();
    uint32_t release();

    // ---- device status, frames -----------------------------------------------------------
    GfxResult test_cooperative_level() const;
    GfxResult reset(GfxPresentParams* params);
    GfxResult present(const GfxRect* source, const GfxRect* dest, SDL_Window* override_window,
                      const void* dirty);
    GfxResult get_device_caps(GfxCaps* out) const;
    GfxResult get_display_mode(uint32_t swap_chain, GfxDisplayMode* out) const;
    GfxResult get_creation_parameters(GfxCreationParams* out) const;
    GfxResult get_back_buffer(uint32_t swap_chain, uint32_t index, GfxSurface** out);
    GfxResult begin_scene();
    GfxResult end_scene();
    GfxResult clear(uint32_t count, const GfxRect* rects, uint32_t flags, uint32_t color, float z,
                    uint32_t stencil);

    // ---- states ---------------------------------------------------------------------------
    GfxResult set_render_state(uint32_t state, uint32_t value);
    GfxResult get_render_state(uint32_t state, uint32_t* value) const;
    GfxResult set_texture_stage_state(uint32_t stage, uint32_t state, uint32_t value);
    GfxResult get_texture_stage_state(uint32_t stage, uint32_t state, uint32_t* value) const;
    GfxResult set_sampler_state(uint32_t sampler, uint32_t state, uint32_t value);
    GfxResult get_sampler_state(uint32_t sampler, uint32_t state, uint32_t* value) const;
    GfxResult set_texture(uint32_t stage, GfxTexture* texture);
    GfxResult get_texture(uint32_t stage, GfxTexture** out);
    GfxResult set_transform(uint32_t state, const GfxMatrix* m);
    GfxResult get_transform(uint32_t state, GfxMatrix* out) const;
    GfxResult multiply_transform(uint32_t state, const GfxMatrix* m);
    GfxResult set_viewport(const GfxViewport* v);
    GfxResult get_viewport(GfxViewport* out) const;
    GfxResult set_scissor_rect(const GfxRect* r);
    GfxResult get_scissor_rect(GfxRect* out) const;
    GfxResult set_material(const GfxMaterial* m);
    GfxResult get_material(GfxMaterial* out) const;
    GfxResult set_light(uint32_t index, const GfxLight* light);
    GfxResult get_light(uint32_t index, GfxLight* out) const;
    GfxResult light_enable(uint32_t index, int32_t enable);
    GfxResult get_light_enable(uint32_t index, int32_t* out) const;
    GfxResult set_clip_plane(uint32_t index, const float* plane);
    GfxResult get_clip_plane(uint32_t index, float* out) const;
    GfxResult set_render_target(uint32_t index, GfxSurface* surface);
    GfxResult get_render_target(uint32_t index, GfxSurface** out);
    GfxResult set_depth_stencil_surface(GfxSurface* surface);
    GfxResult get_depth_stencil_surface(GfxSurface** out);

    // ---- resources ------------------------------------------------------------------------
    GfxResult create_texture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                             uint32_t format, uint32_t pool, GfxTexture** out);
    GfxResult create_cube_texture(uint32_t edge, uint32_t levels, uint32_t usage, uint32_t format,
                                  uint32_t pool, GfxTexture** out);
    GfxResult create_vertex_buffer(uint32_t length, uint32_t usage, uint32_t fvf, uint32_t pool,
                                   GfxBuffer** out);
    GfxResult create_index_buffer(uint32_t length, uint32_t usage, uint32_t format, uint32_t pool,
                                  GfxBuffer** out);
    GfxResult create_render_target(uint32_t width, uint32_t height, uint32_t format, uint32_t multisample,
                                   uint32_t quality, int32_t lockable, GfxSurface** out);
    GfxResult create_depth_stencil_surface(uint32_t width, uint32_t height, uint32_t format,
                                           uint32_t multisample, uint32_t quality, int32_t discard,
                                           GfxSurface** out);
    GfxResult create_offscreen_plain_surface(uint32_t width, uint32_t height, uint32_t format, uint32_t pool,
                                             GfxSurface** out);
    GfxResult create_vertex_declaration(const GfxVertexElement* elements, GfxVertexDecl** out);
    // The GLSL program forms are described in GfxShader.h; a program that does not compile
    // is refused with GFX_ERR_INVALID_CALL and its log kept in `last_shader_log`.
    GfxResult create_vertex_shader(const char* source, GfxShader** out);
    GfxResult create_pixel_shader(const char* source, GfxShader** out);
    const char* last_shader_log() const { return shader_log.c_str(); }

    GfxResult set_vertex_declaration(GfxVertexDecl* decl);
    GfxResult get_vertex_declaration(GfxVertexDecl** out);
    GfxResult set_fvf(uint32_t fvf);
    GfxResult get_fvf(uint32_t* out) const;
    GfxResult set_vertex_shader(GfxShader* shader);
    GfxResult get_vertex_shader(GfxShader** out);
    GfxResult set_pixel_shader(GfxShader* shader);
    GfxResult get_pixel_shader(GfxShader** out);
    GfxResult set_vertex_shader_constant_f(uint32_t start, const float* data, uint32_t count);
    GfxResult get_vertex_shader_constant_f(uint32_t start, float* out, uint32_t count) const;
    // Integer registers (four ints each) and boolean registers (one each), 16 of each kind.
    GfxResult set_vertex_shader_constant_i(uint32_t start, const int32_t* data, uint32_t count);
    GfxResult get_vertex_shader_constant_i(uint32_t start, int32_t* out, uint32_t count) const;
    GfxResult set_vertex_shader_constant_b(uint32_t start, const int32_t* data, uint32_t count);
    GfxResult get_vertex_shader_constant_b(uint32_t start, int32_t* out, uint32_t count) const;
    GfxResult set_pixel_shader_constant_f(uint32_t start, const float* data, uint32_t count);
    GfxResult get_pixel_shader_constant_f(uint32_t start, float* out, uint32_t count) const;
    GfxResult set_stream_source(uint32_t stream, GfxBuffer* buffer, uint32_t offset, uint32_t stride);
    GfxResult get_stream_source(uint32_t stream, GfxBuffer** out, uint32_t* offset, uint32_t* stride);
    GfxResult set_indices(GfxBuffer* buffer);
    GfxResult get_indices(GfxBuffer** out);

    // ---- copies ---------------------------------------------------------------------------
    // filter: GFX_TEXF_NONE/POINT or LINEAR.
    GfxResult stretch_rect(GfxSurface* source, const GfxRect* source_rect, GfxSurface* dest,
                           const GfxRect* dest_rect, uint32_t filter);
    GfxResult get_render_target_data(GfxSurface* render_target, GfxSurface* dest);
    GfxResult update_surface(GfxSurface* source, const GfxRect* source_rect, GfxSurface* dest, int32_t dest_x,
                             int32_t dest_y);
    GfxResult update_texture(GfxTexture* source, GfxTexture* dest);
    GfxResult color_fill(GfxSurface* surface, const GfxRect* rect, uint32_t color);

    // ---- drawing --------------------------------------------------------------------------
    GfxResult draw_primitive(uint32_t type, uint32_t start_vertex, uint32_t count);
    GfxResult draw_indexed_primitive(uint32_t type, int32_t base_vertex, uint32_t min_index,
                                     uint32_t num_vertices, uint32_t start_index, uint32_t count);
    GfxResult draw_primitive_up(uint32_t type, uint32_t count, const void* vertices, uint32_t stride);
    GfxResult draw_indexed_primitive_up(uint32_t type, uint32_t min_index, uint32_t num_vertices,
                                        uint32_t count, const void* indices, uint32_t index_format,
                                        const void* vertices, uint32_t stride);

    // ---- cursor and gamma -----------------------------------------------------------------
    GfxResult set_cursor_properties(uint32_t hot_x, uint32_t hot_y, GfxSurface* image);
    void set_cursor_position(int32_t x, int32_t y, uint32_t flags);
    int32_t show_cursor(int32_t show);
    void set_gamma_ramp(uint32_t swap_chain, uint32_t flags, const GfxGammaRamp* ramp);
    void get_gamma_ramp(uint32_t swap_chain, GfxGammaRamp* out) const;
    // Whether a present draws the frame through the ramp (a ramp that changes a colour) rather
    // than copying it.
    bool presents_through_ramp() const { return !gamma_identity; }

    // ---- for tests and diagnostics --------------------------------------------------------
    const GfxCounters& counters() const { return count; }
    // Counts the driver's share of the drawing thread's time in the counters (benchmarks).
    bool time_driver = false;
    void reset_counters();
    void simulate_device_loss();
    // The next begin_scene fails, as a real device may refuse one.
    void simulate_begin_scene_failure() { fail_next_begin_scene = true; }
    // The capabilities answer these texture limits, as a smaller card would (0, 0: the real ones).
    void simulate_texture_limits(uint32_t textures, uint32_t coord_sets) {
        simulated_textures = textures;
        simulated_coord_sets = coord_sets;
    }
    const char* renderer() const { return renderer_name; }
    size_t program_count() const { return programs.size(); }
    SDL_Window* window() const { return params.device_window ? params.device_window : creation.focus_window; }
    const GfxPresentParams& present_parameters() const { return params; }

    // Whether the card keeps block-compressed textures compressed (the driver samples them);
    // without it their levels are decoded on the processor at upload. Set at creation from
    // the driver; tests may clear it before they make textures.
    bool block_compression = false;

    // ---- for the device's own objects -----------------------------------------------------
    void track(GfxResource* r);
    void untrack(GfxResource* r);
    void read_surface(GfxSurface* s, const GfxRect& r, void* dst, uint32_t pitch);
    void write_surface(GfxSurface* s, const GfxRect& r, const void* src, uint32_t pitch);
    void upload_level(GfxTexture* t, uint32_t face, uint32_t level, const GfxRect& r, const uint8_t* base,
                      uint32_t pitch);
    void bind_for_upload(uint32_t target, uint32_t texture);
    void create_white_textures();
    void forget_texture(GfxTexture* t);
    void forget_buffer(GfxBuffer* b);
    void forget_shader(GfxShader* s);

private:
    struct DriverTime;
    GfxDevice() = default;
    ~GfxDevice();
    GfxDevice(const GfxDevice&) = delete;
    GfxDevice& operator=(const GfxDevice&) = delete;

    GfxResult init(const GfxCreationParams& creation, GfxPresentParams* params);
    GfxResult create_swap_chain(GfxPresentParams* p);
    void release_swap_chain();
    void set_defaults();
    void apply_window_mode();
    void release_bindings();

    // Sending remembered states to GL.
    void bind_target_framebuffer();
    void apply_fixed_states();
    bool prepare_draw(uint32_t type);
    void build_key(uint32_t type, GfxProgramKey& key) const;
    void upload_uniforms(GfxProgram* p);
    void upload_named_constants(GfxProgram* p, const GfxShader* ps);
    void bind_vertex_input(GfxBuffer* buffer, uint32_t base_offset, uint32_t stride);
    void attach(uint32_t fbo, GfxSurface* s);
    void clear_new_surface(GfxSurface* s);
    bool resolve_to_texture(GfxSurface* s, uint32_t& texture, uint32_t& fbo);
    void mark(uint32_t bits) { dirty |= bits; }
    void touch(int group) { gen[group]++; }

    uint32_t refs = 1;
    GfxCreationParams creation = {};
    GfxPresentParams params = {};
    void* context = nullptr;
    char renderer_name[256] = "";
    bool lost = false;
    bool in_scene = false;
    bool fail_next_begin_scene = false;
    uint32_t simulated_textures = 0, simulated_coord_sets = 0;
    GfxCounters count = {};

    GfxResource* live = nullptr;
    GfxSurface* back_buffer = nullptr;
    GfxSurface* auto_depth = nullptr;

    // GL objects of the device itself.
    uint32_t vao = 0;
    uint32_t draw_fbo = 0;
    uint32_t read_fbo = 0;
    uint32_t aux_fbo = 0;
    uint32_t samplers[8] = {};
    uint32_t up_vertices = 0;
    uint32_t up_indices = 0;
    // The gamma pass at the frame's own size and scaled, and whether each has the ramp's steps.
    uint32_t present_programs[2] = {};
    bool present_ramp_sent[2] = {};
    // One opaque white texel as a 2D and as a cube texture: what a stage without a texture
    // reads, in the game's shaders as in the fixed stages.
    uint32_t white_2d = 0, white_cube = 0;
    uint32_t present_texture = 0;
    uint32_t present_fbo = 0;
    uint32_t present_w = 0, present_h = 0;

    // Remembered states.
    uint32_t rs[GFX_RS_COUNT] = {};
    uint32_t tss[8][GFX_TSS_COUNT] = {};
    uint32_t samp[8][GFX_SAMP_COUNT] = {};
    GfxTexture* textures[8] = {};
    GfxMatrix transforms[GFX_TS_COUNT] = {};
    GfxViewport viewport = {};
    GfxRect scissor = {};
    GfxMaterial material = {};
    GfxLight lights[8] = {};
    bool light_on[8] = {};
    float clip_planes[6][4] = {};
    float vs_const[256][4] = {};
    int32_t vs_const_i[16][4] = {};
    int32_t vs_const_b[16] = {};
    float ps_const[32][4] = {};
    GfxSurface* render_target = nullptr;
    GfxSurface* depth_stencil = nullptr;
    GfxVertexDecl* declaration = nullptr;
    uint32_t fvf = 0;
    GfxShader* vertex_shader = nullptr;
    GfxShader* pixel_shader = nullptr;
    GfxBuffer* stream = nullptr;
    uint32_t stream_offset = 0;
    uint32_t stream_stride = 0;
    GfxBuffer* indices = nullptr;
    std::unordered_map<uint32_t, GfxVertexDecl*> fvf_decls;
    GfxGammaRamp gamma = {};
    bool gamma_identity = true;
    float gamma_steps[256 * 4] = {}; // the ramp as the window shows it: red, green, blue, 1 a step
    SDL_Cursor* cursor = nullptr;

    // What still has to reach GL.
    enum : uint32_t {
        DIRTY_FBO = 1u << 0,
        DIRTY_VIEWPORT = 1u << 1,
        DIRTY_BLEND = 1u << 2,
        DIRTY_DEPTH = 1u << 3,
        DIRTY_STENCIL = 1u << 4,
        DIRTY_RASTER = 1u << 5,
        DIRTY_COLOR_MASK = 1u << 6,
        DIRTY_PROGRAM = 1u << 7,
        DIRTY_VERTEX_INPUT = 1u << 8,
        DIRTY_ALL = 0x1FF
    };
    uint32_t dirty = DIRTY_ALL;
    uint8_t dirty_samplers = 0xFF;
    uint8_t dirty_textures = 0xFF;
    uint32_t gen[GFX_UG_COUNT] = {};

    GfxProgramCache programs;
    GfxProgram* program = nullptr;
    uint32_t program_type_class = 0;           // primitive kind the current program was chosen for
    const GfxProgram* bound_program = nullptr; // the program or pipeline bound in GL
    uint32_t clip_enabled = 0;
    uint32_t attribs_enabled = 0;
    GfxBuffer* bound_vertex_buffer = nullptr;
    uint32_t bound_vertex_offset = 0xFFFFFFFF;
    uint32_t bound_vertex_stride = 0;
    GfxVertexDecl* bound_decl = nullptr;
    std::string shader_log;
};
