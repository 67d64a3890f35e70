#pragma once
// The bone influences of a skinned mesh, one entry per mesh vertex, and the deformation of
// the mesh's vertices on the processor by the current bone matrices. Meshes with bump
// vertices bound to their bones also keep influences on their tangents and binormals.
// Levels of detail hang under the main skin (owned); the shadow skin is attached (owned).
#include "platform/math/SkinVertex.h"

#include <cstdint>

class Plane;

class SkinData {
public:
    static constexpr int LOD_LEVELS = 4;
    static constexpr int32_t SPARE = 32;

    int32_t vertex_count;
    int32_t vertex_capacity;
    SkinVertex* vertices;
    int32_t tangent_count;
    int32_t tangent_capacity;
    SkinVertex* tangents;
    int32_t binormal_count;
    int32_t binormal_capacity;
    SkinVertex* binormals;
    int32_t bounds_given;
    D3DVECTOR centre;
    float radius;
    SkinData* lods[LOD_LEVELS];
    int8_t lod_count;
    int8_t lod_level; // the slot of the LOD parent that holds this one
    SkinData* lod_parent;
    SkinData* shadow_skin;
    SkinData* attached_to;

    SkinData();
    ~SkinData();
    SkinData(const SkinData&) = delete;
    SkinData& operator=(const SkinData&) = delete;

    static SkinData* make_new();
    static void free_skin(SkinData*& skin);

    void clear();
    int32_t add_vertices(int32_t n);
    int32_t add_tangents(int32_t n);
    int32_t add_binormals(int32_t n);
    int add_bone(int32_t i, int32_t bone, const D3DVECTOR& position, const D3DVECTOR& direction,
                 float weight);
    int add_tangent_bone(int32_t i, int32_t bone, const D3DVECTOR& position, const D3DVECTOR& direction,
                         float weight);
    int add_binormal_bone(int32_t i, int32_t bone, const D3DVECTOR& position, const D3DVECTOR& direction,
                          float weight);
    void normalize(int32_t i);
    void normalize_tangent(int32_t i);
    void normalize_binormal(int32_t i);
    void compute_bounds();

    void deform(Plane* plane);
    int32_t bone_limit() const;
    int32_t max_influences() const;

    SkinData* set_lod(int32_t level, SkinData* skin);
    void delete_lod(int32_t level);
    void delete_lods();
    SkinData* get_lod(int32_t level) const {
        return level >= 1 && level <= LOD_LEVELS ? lods[level - 1] : nullptr;
    }
    void set_lod_count(int32_t n) { lod_count = int8_t(n); }
    void set_lod_parent(SkinData* parent, int32_t level);
    void attach_shadow_skin(SkinData* skin);
    SkinData* get_shadow_skin() const { return shadow_skin; }
};
