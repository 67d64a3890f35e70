#pragma once
// The vertex-shader manager of the device layer. It keeps the library of vertex-shader
// fragments of "SHADER\vs20.res" and links one shader for each draw situation the first
// time it is drawn (vertex format, material flags, stage mode, lighting, fog stage and
// texture-coordinate routing make the key). Each shader is kept in a record with its
// vertex declaration and the register of every named constant it reads, so that the
// per-draw constants are written by table row.
#include "platform/FragmentLinker.h"

#include <cstdint>
#include <string>

class GfxShader;
class GfxVertexDecl;
class View3D;
struct GfxCaps;
struct VertexFormatInfo;

// Atmospheric-scattering parameters, in the order the lighting system hands them over.
struct ScatteringParams {
    float terrain_reflectance[3];
    float rayleigh[3];
    float mie[3];
    float extinction_extra[3];
    float sun_light_direction[3];
    float sun_color[3];
    float sun_intensity;
    float rayleigh_multiplier;
    float mie_multiplier;
    float term_multiplier;
    float phase_g;
    float time_param; // set by the drawers before each draw

    void set_defaults();
};
static_assert(sizeof(ScatteringParams) == 24 * 4, "24 floats");

constexpr int VS_CONSTANT_ROWS = 66;
constexpr int VS_STAGES = 8;

// One linked shader, also the key of a request.
struct VertexShaderRecord {
    const VertexFormatInfo* format;
    uint32_t material_flags;
    int32_t fog_stage;
    int32_t stage_mode;
    uint32_t lighting_mode;
    GfxShader* shader;
    GfxVertexDecl* declaration;
    int32_t registers[VS_CONSTANT_ROWS]; // first register of each table row, -1 unused
    uint8_t lighting, point_lights, directional_lights, spot_lights, specular;
    int32_t id;
    uint32_t texcoord_index[VS_STAGES];
    uint32_t texture_transform_flags[VS_STAGES];
};

// Rows of the constant table that the code writes by number.
enum VsConstantRow : int {
    VSC_CONSTANT_VALUES = 0,
    VSC_WORLDVIEWPROJ = 1,
    VSC_WORLDVIEWPROJ_LIGHT = 2,
    VSC_WORLD = 3,
    VSC_MODEL_TO_WORLD = 4,
    VSC_EYE = 5,
    VSC_MATERIAL_AMBIENT = 6,
    VSC_MATERIAL_DIFFUSE = 7,
    VSC_WORLDVIEW = 8,
    VSC_WORLDVIEWIT = 9,
    VSC_MATERIAL_SPECULAR = 10,
    VSC_MATERIAL_EMISSIVE = 11,
    VSC_MATERIAL_SPECULAR_POWER = 12,
    VSC_HARDWARE_BONE_MATRIX = 13,
    VSC_VERTEX_BLEND_MATRIX_0 = 14,
    VSC_VERTEX_BLEND_MATRIX_1 = 15,
    VSC_ACCOUNT_POINT_LIGHT = 16,
    VSC_ACCOUNT_DIRECTIONAL_LIGHT = 17,
    VSC_ACCOUNT_SPOT_LIGHT = 18,
    VSC_FOG_CONSTANT = 19,
    VSC_AMBIENT_LIGHT_COLOR = 20,
    VSC_POINT_LIGHT_POSITION = 21,
    VSC_POINT_LIGHT_ATTENUATION = 22,
    VSC_POINT_LIGHT_DIFFUSE = 24,
    VSC_POINT_LIGHT_SPECULAR = 25,
    VSC_DIRECTIONAL_LIGHT_DIRECTION = 26,
    VSC_DIRECTIONAL_LIGHT_DIFFUSE = 28,
    VSC_DIRECTIONAL_LIGHT_SPECULAR = 29,
    VSC_DOT3_LIGHT_DIRECTION = 37,
    VSC_DOT3_LIGHT_DIFFUSE = 38,
    VSC_SHADOW_MAP_LIGHT_DIFFUSE = 39,
    VSC_SHADOW_MAP_LIGHT_SPECULAR = 40,
    VSC_SHADOW_MAP_LIGHT_DIRECTION = 41,
    VSC_SUN_DIRECTION = 42,
    VSC_SUN_COLOR = 43,
    VSC_F_HG = 44,
    VSC_BETA1_PLUS_BETA2 = 45,
    VSC_ONE_OVER_BETA1_PLUS_BETA2 = 46,
    VSC_BETA_DASH_1 = 47,
    VSC_BETA_DASH_2 = 48,
    VSC_TERRAIN_REFLECTANCE = 49,
    VSC_TERM_MULTIPLIERS = 50,
    VSC_TEXTURE_TRANSFORM_0 = 53,
    VSC_CLIP_PLANE = 61,
    VSC_SCATTERING_FOG_CONSTANT = 62,
    VSC_CUBE_MAPPING = 63,
    VSC_CONSTANT_VALUES2 = 64,
    VSC_SHADOW_SLOPE_BIAS = 65,
};

class VertexShaderManager {
public:
    enum : uint32_t {
        CHANGED_SCATTERING = 0x1,
        CHANGED_AMBIENT = 0x2,
        CHANGED_DIRECTIONAL = 0x4,
        CHANGED_POINT = 0x8,
        CHANGED_SPOT = 0x10,
        CHANGED_VIEW = 0x40,
        CHANGED_PROJECTION = 0x80,
        CHANGED_WORLD = 0x100,
        CHANGED_FOG = 0x200,
        CHANGED_ALL = 0xFFFFFFFF,
    };
    static constexpr const char* ARCHIVE_NAME = "SHADER\\vs20.res";
    static constexpr const char* ARCHIVE_NAME_11 = "SHADER\\vs11.res";
    static constexpr int MEMBER_COUNT = 11;
    static const char* const MEMBERS[MEMBER_COUNT];
    // A fog range below this is taken as this, so no infinite constant reaches the device.
    static constexpr float MIN_FOG_RANGE = 1e-4f;

    // Name, register type (1 bool, 2 integer, 3 float) and register count of each row; the
    // counts of rows 13 and 21 to 36 follow the device's profile.
    static FragmentConstant constant_table[VS_CONSTANT_ROWS];

    View3D* view = nullptr; // the view whose shadow-map pass is under way
    VertexShaderRecord** records = nullptr;
    int32_t record_capacity = 0;
    int32_t record_count = 0;
    uint32_t constants_dirty = 0;
    VertexShaderRecord* current = nullptr;
    int32_t dot3_light_slot = -1;
    float material_scale = 1.0f; // per material; the batch's flush resets it
    FragmentLinker* linker = nullptr;
    ScatteringParams scattering;
    uint8_t profile_major = 2;  // vertex-shader major version of the device
    int32_t members_loaded = 0; // members read by the last load of the fragments
    std::string archive_name;   // the archive the fragments come from

    // The profile comes from the device's capability record.
    VertexShaderManager();
    explicit VertexShaderManager(const GfxCaps& caps);
    ~VertexShaderManager();
    VertexShaderManager(const VertexShaderManager&) = delete;
    VertexShaderManager& operator=(const VertexShaderManager&) = delete;

    // Releases every record and the linker; the next request loads the fragments again.
    void release_all();

    // ---- selection ----
    // The shader for a draw, or null when the draw takes the fixed-function pipeline.
    // `stage_cache` is the per-stage cache of the device layer (SC_COUNT words a stage).
    VertexShaderRecord* get_shader(int32_t vertex_format, int32_t blend_mode, int32_t stage_mode,
                                   uint32_t lighting_mode, uint32_t material_flags,
                                   const uint32_t* stage_cache);
    static bool needs_shader(int32_t vertex_format, uint32_t material_flags);
    // i + 1 when record i serves the key, -(i + 1) when it is to be replaced, 0 none; it
    // completes the key's light bytes.
    int32_t find_shader(VertexShaderRecord& key);
    // The fragment handles in link order, followed by a 0; the count.
    int32_t select_fragments(int32_t* handles, const VertexShaderRecord& key);
    // 1-based index of the new record, 0 when no shader could be linked.
    int32_t create_shader(const VertexShaderRecord& key, int32_t replace);
    VertexShaderRecord* get_current() const { return current; }

    // ---- constants ----
    void set_shader_constants(VertexShaderRecord* record);
    // Writes count registers of a row from its register first; a null record means `current`.
    void set_constant(const VertexShaderRecord* record, int row, int first, int count, const void* data);
    void set_scattering_params(const ScatteringParams* params);
    void set_clip_plane_constant(VertexShaderRecord* record);
    void set_material_constants(VertexShaderRecord* record);
    void set_transform_constants(VertexShaderRecord* record);
    void set_scattering_constants(VertexShaderRecord* record);
    void set_light_constants(VertexShaderRecord* record);
    void set_dot3_constants(VertexShaderRecord* record);
    // The shadow light's matrices, colours and direction while `view` draws or receives
    // shadow maps.
    void set_shadow_constants(VertexShaderRecord* record);
    // Row 19 from the fog range, guarded against an empty range.
    void set_fog_constant(VertexShaderRecord* record, float start, float end);

    // Reads every member of the fragment archive into a new linker.
    void load_fragments();

private:
    void set_profile(const GfxCaps& caps);
    GfxVertexDecl* create_declaration(const VertexFormatInfo* format);
};
