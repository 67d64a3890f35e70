#pragma once
// The fixed-function pipeline of the device as GLSL: for each combination of states that
// changes the code (vertex layout, lights, material sources, fog, texture coordinates,
// texture stages, alpha test) a program is generated once and kept under a key of those
// states. Values that do not change the code (matrices, colours, fog distances, the alpha
// reference) are uniforms. Vertex and pixel programs of the game (GfxShader) replace the
// vertex or the pixel half and are drawn with the generated other half.
//
// Where a game program takes part, each half is a separable GL program of its own, kept under
// its source text, and the draw's program is the pipeline of its two halves: a new pixel half
// drawn with a vertex half already in use compiles only itself, where one linked program would
// compile the vertex half again. Two generated halves are linked into one program, which lets
// the compiler drop the vertex work the pixel half does not read.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

struct GfxNamedConstant;

// States that shape the generated vertex half.
struct GfxVertexKey {
    uint8_t pretransformed;
    uint8_t has_normal;
    uint8_t has_psize;
    uint8_t has_diffuse;
    uint8_t has_specular;
    uint8_t blend; // one-weight vertex blending between world matrices 0 and 1
    uint8_t lighting;
    uint8_t specular;
    uint8_t local_viewer;
    uint8_t normalize;
    uint8_t diffuse_src; // 0 material, 1 colour 1, 2 colour 2 (resolved against the vertex)
    uint8_t ambient_src;
    uint8_t specular_src;
    uint8_t emissive_src;
    uint8_t fog; // 0 none, 1 from the specular alpha, else 1 + GfxFogMode of the vertex fog
    uint8_t range_fog;
    uint8_t point_scale;
    uint8_t light_type[8]; // 0 off, else GfxLightType
    uint8_t tex_size[8];   // components of the vertex's texture-coordinate set i, 0 when absent
    uint8_t tc_set[8];     // per stage: coordinate set
    uint8_t tc_gen[8];     // per stage: coordinate generation (TEXCOORDINDEX >> 16)
    uint8_t tt_count[8];   // per stage: texture-transform component count, 0 when off
};

// States that shape the generated pixel half.
struct GfxPixelStage {
    uint8_t color_op;
    uint8_t color_arg[3]; // arg 0, 1, 2
    uint8_t alpha_op;
    uint8_t alpha_arg[3];
    uint8_t result_temp;
    uint8_t tex;     // 0 no texture bound, 1 2D, 2 cube
    uint8_t project; // 0, or the component (1-4) the coordinates are divided by
    uint8_t pad;
};

struct GfxPixelKey {
    GfxPixelStage stage[8];
    uint8_t stage_count; // stages before the first disabled one
    uint8_t specular_add;
    uint8_t point_sprite;
    uint8_t pad;
};

// Whether a stage reads its texture (an argument or an operation that needs it).
bool gfx_stage_uses_texture(const GfxPixelStage& stage);

struct GfxProgramKey {
    uint32_t vs_serial; // 0: generated vertex half
    uint32_t ps_serial; // 0: generated pixel half
    uint8_t alpha_func; // 0 off, else GfxCmpFunc
    uint8_t fog; // pixel fog: 0 none, 1 the vertex factor, 2 + table mode - 1 (2 exp, 3 exp2, 4 linear)
    uint8_t clip_planes;
    uint8_t flat;
    GfxVertexKey vs; // zero when vs_serial is set
    GfxPixelKey ps;  // zero when ps_serial is set
};

// Uniform groups, each with a generation number so a program re-sends only what changed.
enum GfxUniformGroup {
    GFX_UG_TRANSFORM,
    GFX_UG_LIGHTING,
    GFX_UG_FOG,
    GFX_UG_STAGE,
    GFX_UG_ALPHA,
    GFX_UG_CLIP,
    GFX_UG_POINT,
    GFX_UG_VIEWPORT,
    GFX_UG_VS_CONST,
    GFX_UG_PS_CONST,
    GFX_UG_COUNT
};

struct GfxProgram {
    // A pipeline of two separable halves shared with other pipelines, where a game program
    // takes part; else one linked program, its own two halves.
    bool separable = false;
    uint32_t program = 0; // the pipeline, or the linked program
    uint32_t vertex_program = 0, pixel_program = 0;
    uint32_t seen[GFX_UG_COUNT] = {};
    bool fixed_vertex = false;
    bool fixed_pixel = false;
    // uniform locations (-1 when the program does not use them)
    int world_view = -1, normal_matrix = -1, world = -1, proj = -1, tex_matrix = -1;
    int material = -1, material_power = -1, global_ambient = -1;
    int light_diffuse = -1, light_specular = -1, light_ambient = -1, light_position = -1;
    int light_direction = -1, light_atten = -1, light_spot = -1;
    int fog_params = -1, fog_color = -1; // the vertex half's fog distances, the pixel half's colour
    int pixel_fog_params = -1;           // the pixel half's fog distances
    int clip_plane = -1, point = -1, point_scale = -1, viewport = -1, depth_range = -1;
    int tfactor = -1, stage_constant = -1, bump_matrix = -1, bump_lum = -1, alpha_ref = -1;
    int vs_c = -1, ps_c = -1;
    int vs_i = -1, vs_b = -1; // integer and boolean vertex registers
    // The game pixel program's named constants: locations found at the first upload, and the
    // program's value generation last sent.
    bool named_located = false;
    uint32_t named_seen = 0;
    std::vector<int> named_loc;
};

class GfxShader;

class GfxProgramCache {
public:
    ~GfxProgramCache();

    // The program of a key, generated and linked on first use; null when linking failed
    // (the GL log is then in `last_error`).
    GfxProgram* get(const GfxProgramKey& key, const GfxShader* vs, const GfxShader* ps, uint32_t* links);
    // The half of a game program as its usual draws take it (no clip planes, smooth shading,
    // no fog or alpha test), made now; 0 when it does not compile or link (the GL log is then
    // in `log`).
    uint32_t usual_half(const GfxShader* shader, std::string& log);
    // Drops every program that uses the given program of the game.
    void forget_shader(uint32_t serial);
    void clear();
    size_t size() const { return programs.size(); }
    const std::string& last_error() const { return error; }

    // The GLSL of each half, for a key (exposed for tests and diagnostics).
    static std::string vertex_source(const GfxProgramKey& key, const GfxShader* vs);
    static std::string pixel_source(const GfxProgramKey& key, const GfxShader* ps);
    // Compiles a game program alone with its wrapper.
    static bool check_compile(bool vertex, const std::string& body, std::string& log);
    // The uniforms a linked pixel half reads (the device's own and samplers left out), with
    // their initial values.
    static void list_constants(uint32_t program, std::vector<GfxNamedConstant>& out,
                               std::vector<uint32_t>& initial);

private:
    struct Half {
        uint32_t program;
        uint32_t serial; // the game program it is made of, 0 for a generated one
    };
    // The half of a source text, compiled and linked on first use; 0 when that fails.
    uint32_t half(bool vertex, const std::string& source, uint32_t serial, std::string& log);

    std::unordered_map<std::string, GfxProgram*> programs;
    std::unordered_map<std::string, Half> halves; // by kind, serial and source text
    std::string error;
};
