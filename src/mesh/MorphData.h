#pragma once
// Morph targets: for a list of vertices of one mesh, a base shape and named target shapes,
// and the current shape that rests on a target, blends towards a target or a weighted mix
// of targets over game-clock time, or follows a morph animation. Read from ".MDA" files;
// written into a plane's vertex array by `apply`. A file that breaks the format (no target,
// an entry naming no vertex of its group, a vertex outside its group) ends the program with
// the same text as a missing one.
#include "platform/math/MathTypes.h"

#include <cstdint>

class FileMem;
class MorphAnim;
class Plane;
class SkinData;

class MorphData {
public:
    static constexpr int NAME_SIZE = 51;
    static constexpr int TARGET_NAME_SIZE = 50; // as stored in the file, zero-padded
    // The arrays of one morph beyond this size are taken for a damaged file.
    static constexpr int64_t MAX_BYTES = int64_t(64) << 20;

    struct Target {
        char name[TARGET_NAME_SIZE + 1]; // always terminated
        D3DVECTOR* positions;            // absolute
        D3DVECTOR* position_deltas;      // target position - base position
        D3DVECTOR* normals;              // absolute
        D3DVECTOR* normal_deltas;
    };

    uint8_t loaded = 0;
    char name[NAME_SIZE] = {};
    int32_t target_count = 0;
    Target* targets = nullptr;
    int32_t vertex_base = 0; // mesh vertices of every group read so far
    int32_t vertex_count = 0;
    int32_t* vertex_indices = nullptr; // per morph vertex, its index in the plane
    uint32_t blend_start = 0, blend_end = 0;
    int32_t blend_duration = 0; // 0: no blend running
    uint32_t last_update = 0;
    D3DVECTOR* current_positions = nullptr;
    D3DVECTOR* current_normals = nullptr;
    D3DVECTOR* position_steps = nullptr; // what the running blend adds in total
    D3DVECTOR* normal_steps = nullptr;
    D3DVECTOR* base_positions = nullptr;
    D3DVECTOR* base_normals = nullptr;
    int32_t current_target = 0; // 1-based; 0 while blending or after a weighted mix
    int32_t blend_target = 0;   // 1-based destination of the blend; 0 for a weighted mix
    int32_t anim_playing = 0;
    uint32_t anim_start = 0;
    MorphAnim* anim = nullptr; // owned

    MorphData() = default;
    ~MorphData() { clear(); }
    MorphData(const MorphData&) = delete;
    MorphData& operator=(const MorphData&) = delete;

    // A morph in a block of the memory manager, and its end.
    static MorphData* make_new();
    static void free_morph(MorphData*& morph);

    // Reads folder + file + ".MDA"; the matrix, when given, moves the shapes.
    void load(const char* new_name, const char* folder, const char* file, const D3DMATRIX* matrix);
    // Appends the vertices of a second ".MDA" file whose targets this morph has.
    void load_more(const char* folder, const char* file, const D3DMATRIX* matrix);
    void copy_from(const MorphData& source, const D3DMATRIX* matrix);
    void append(const MorphData& source, const D3DMATRIX* matrix);
    // Reads a ".MDA" image into this unloaded morph (not marked loaded); false when the content
    // is damaged, with the morph left empty.
    bool read(FileMem& file, const D3DMATRIX* matrix);

    int32_t find_target(const char* target_name) const;
    void set_target(const char* target_name);
    void blend_to(const char* target_name, int32_t duration);
    void blend_to_at(const char* target_name, uint32_t start, int32_t duration);
    // One weight per target.
    void set_weights(const float* weights);
    void blend_to_weights_at(const float* weights, uint32_t start, int32_t duration);

    void apply(Plane* plane, SkinData* skin);
    void add_vertex_base(int32_t n) { vertex_base += n; }
    void clear();

private:
    void resize_vertices(int32_t count);
    void grow_target(Target& t, int32_t old_count);
    void advance_to(uint32_t start);
    void write_vertices(Plane* plane, SkinData* skin) const;
    // After the morph grew from old_count vertices: the new part of the current shape is
    // the resting target's (or the base), with no step.
    void fill_current(int32_t old_count);
    // Appends the source's vertices and base shape; every target grows with the base shape.
    void append_vertices(const MorphData& source, const D3DMATRIX* matrix);
    // The same, and the source's targets fill the new range of this morph's targets of their name.
    void append_matched(const MorphData& source, const D3DMATRIX* matrix);
};
