#pragma once
// The progress of a mesh record read a slice at a time (Plane::load_animated_step and
// Plane::load_static_step). The reader keeps everything it needs between calls here; the
// caller seeks the file to `resume_offset` before each further call.
//
// The texture table and the option tags are read in the one call that reaches them, so a
// state never holds texture references across calls.
#include <cstdint>

class MeshRecordIn;
class Plane;

// Phases of a version-500/501 record; versions 0 and 50 are read whole in the first call.
enum MeshLoadPhase : uint8_t {
    MESH_PHASE_START = 0,
    MESH_PHASE_BLOCK_HEAD = 1,
    MESH_PHASE_STRIP = 2,
    MESH_PHASE_VERTICES = 3,
    MESH_PHASE_TEXTURES = 4,
    MESH_PHASE_GROUP = 5,  // static records only
    MESH_PHASE_LEVELS = 6, // static records only
    MESH_PHASE_TAGS = 7,
};

// The per-material fields both readers keep while a record is read.
struct MeshLoadProgress {
    int32_t* texture_indices = nullptr; // per material, through Mem
    int32_t first_material = 0;         // mb
    int32_t current_material = 0;
    int32_t strip_length = 0; // S of the current material
    int32_t vertex_count = 0; // W of the current material
    int32_t first_vertex = 0; // vb
    int32_t first_face = 0;   // fb
    int32_t strip_position = 0;
    int32_t triangle_count = 0;
    uint8_t vertex_colors = 0; // the current block uses vertex colours

    // The record's `count` materials added to the plane, from the first on.
    void begin(Plane& plane, int32_t count);
    void free_indices();
};

struct PlaneLoadState {
    uint8_t allow_hw_skinning = 0;
    uint8_t background_textures = 0;
    uint8_t phase = MESH_PHASE_START;
    uint8_t result = 0;
    int32_t version = 0;
    int32_t resume_offset = 0;
    int32_t bone_count = 0;
    int32_t material_count = 0;
    int32_t texture_count = 0;
    int32_t unused_head = 0;
    float sphere[4] = {};
    MeshLoadProgress at;
    int32_t first_skin_vertex = 0; // sb

    PlaneLoadState() = default;
    PlaneLoadState(const PlaneLoadState&) = delete;
    PlaneLoadState& operator=(const PlaneLoadState&) = delete;
    ~PlaneLoadState() { free(); }

    // Frees the tables and starts over.
    void reset();
    // Frees the tables only.
    void free() { at.free_indices(); }
};

struct StaticLoadState {
    uint8_t background_textures = 0;
    uint8_t phase = MESH_PHASE_START;
    uint8_t result = 0;
    uint8_t spare = 0;
    int32_t version = 0;
    int32_t resume_offset = 0;
    int32_t material_count = 0;
    int32_t texture_count = 0;
    int32_t level_count = 0;
    float head[4] = {}; // three unused values, then the size (the level distance is twice it)
    MeshLoadProgress at;

    StaticLoadState() = default;
    StaticLoadState(const StaticLoadState&) = delete;
    StaticLoadState& operator=(const StaticLoadState&) = delete;
    ~StaticLoadState() { free(); }

    void reset();
    void free() { at.free_indices(); }
};

// The strip phase of the current material (none when its strip length is 0). False when damaged.
bool mesh_block_strip(MeshRecordIn& in, Plane& plane, const MeshLoadProgress& at);

// The time budget of one call of a time-sliced reader, in milliseconds.
constexpr uint32_t MESH_STEP_BUDGET_MS = 5;
