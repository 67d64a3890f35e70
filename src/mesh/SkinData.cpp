/*
 * Stores which bones pull on each mesh vertex and moves the mesh by the current bone matrices.
 * Entries are first added in bulk, then given bones by index and normalised; the vertex, tangent
 * and binormal arrays all go through the same grow, empty and valid helpers. deform combines them
 * with the plane's bone matrices and writes the result into the plane's own vertices. Detail skins
 * are linked from both ends, so the code that frees a skin also has to clear the slot in its
 * parent. clear drops the arrays and the shadow skin but leaves the detail levels alone.
 */
#include "mesh/SkinData.h"

#include "core/Mem.h"
#include "mesh/LodLink.h"
#include "mesh/Plane.h"
#include "platform/math/MathLib.h"
#include "render/TransformNode.h"
#include "render/VertexFormat.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace {
// Returns the index of the first new entry, or the current count when n is not positive. Growing
// adds 32 spare entries: count 10, capacity 12 and n 5 give capacity 47, so the next small
// additions need no resize. The array may move, so keep indices rather than pointers.
int32_t grow(SkinVertex*& array, int32_t& count, int32_t& capacity, int32_t n) {
    const int32_t first = count;
    if (n <= 0) return first;
    if (capacity < count + n) {
        capacity = count + n + SkinData::SPARE;
        array = static_cast<SkinVertex*>(mem_resize(array, sizeof(SkinVertex) * size_t(capacity)));
    }
    for (int32_t i = 0; i < n; ++i)
        array[count++].init();
    return first;
}

// Entries are shut down one by one before their block is freed, because the block itself knows
// nothing of what they hold.
void empty(SkinVertex*& array, int32_t& count, int32_t& capacity) {
    for (int32_t i = count - 1; i >= 0; --i)
        array[i].deinit();
    count = 0;
    if (array) {
        mem_del(array);
        capacity = 0;
    }
}

bool valid(int32_t i, int32_t count) {
    return i >= 0 && i < count;
}

// Brings every bone of the plane up to date with its parents.
void update_bones(Plane* plane) {
    if (!plane->bones) return;
    for (int32_t b = 0; b < plane->bone_count; ++b)
        plane->bones[b].update(1);
}
} // namespace

// No field has an initialiser, so the zero fill is what makes the arrays empty and the links null.
SkinData::SkinData() {
    std::memset(static_cast<void*>(this), 0, sizeof *this);
}

SkinData::~SkinData() {
    SkinData* parent = lod_parent; // delete_lods forgets it
    clear();
    delete_lods();
    // The slot is cleared only if it still points here; otherwise the parent would later free this
    // skin a second time. Level 1 lives in slot 0.
    if (parent && lod_level >= 1 && lod_level <= LOD_LEVELS && parent->lods[lod_level - 1] == this)
        parent->lods[lod_level - 1] = nullptr;
}

SkinData* SkinData::make_new() {
    // Pairs with free_skin: the memory comes from mem_alloc, so the destructor has to be called by
    // hand and the block given back with mem_del, not delete.
    return new (mem_alloc(sizeof(SkinData))) SkinData();
}

void SkinData::free_skin(SkinData*& skin) {
    if (!skin) return;
    skin->~SkinData();
    mem_del(skin);
}

void SkinData::clear() {
    empty(vertices, vertex_count, vertex_capacity);
    empty(tangents, tangent_count, tangent_capacity);
    empty(binormals, binormal_count, binormal_capacity);
    if (shadow_skin) {
        shadow_skin->attached_to = nullptr;
        free_skin(shadow_skin);
    }
    attached_to = nullptr;
    bounds_given = 0;
}

int32_t SkinData::add_vertices(int32_t n) {
    return grow(vertices, vertex_count, vertex_capacity, n);
}

int32_t SkinData::add_tangents(int32_t n) {
    return grow(tangents, tangent_count, tangent_capacity, n);
}

int32_t SkinData::add_binormals(int32_t n) {
    return grow(binormals, binormal_count, binormal_capacity, n);
}

// An index outside the array returns 0 and changes nothing; the tangent and binormal versions
// check against their own counts.
int SkinData::add_bone(int32_t i, int32_t bone, const D3DVECTOR& position, const D3DVECTOR& direction,
                       float weight) {
    return valid(i, vertex_count) ? vertices[i].add_bone(bone, position, direction, weight) : 0;
}

int SkinData::add_tangent_bone(int32_t i, int32_t bone, const D3DVECTOR& position, const D3DVECTOR& direction,
                               float weight) {
    return valid(i, tangent_count) ? tangents[i].add_bone(bone, position, direction, weight) : 0;
}

int SkinData::add_binormal_bone(int32_t i, int32_t bone, const D3DVECTOR& position,
                                const D3DVECTOR& direction, float weight) {
    return valid(i, binormal_count) ? binormals[i].add_bone(bone, position, direction, weight) : 0;
}

void SkinData::normalize(int32_t i) {
    if (valid(i, vertex_count)) vertices[i].normalize();
}

void SkinData::normalize_tangent(int32_t i) {
    if (valid(i, tangent_count)) tangents[i].normalize();
}

void SkinData::normalize_binormal(int32_t i) {
    if (valid(i, binormal_count)) binormals[i].normalize();
}

void SkinData::compute_bounds() {
    int32_t a = 1;
    float r2 = 0;
    for (int32_t i = 0; i < vertex_count; ++i)
        for (int k = 0; k < vertices[i].count; ++k) {
            const SkinInfluence& inf = vertices[i].influences[k];
            // Written as a negated test so that a NaN weight is skipped along with zero and
            // negative ones.
            if (!(inf.weight > 0)) continue;
            // Highest weighted bone index plus one. With bones 0 to 7 and a longest offset of 2,
            // the radius becomes 2 * log2(8) = 6.
            a = std::max(a, inf.bone + 1);
            r2 = std::max(r2, length_sq(inf.position));
        }
    centre = {0, 0, 0};
    // The longest bone-relative offset, stretched by the depth of the bone chain; a skin on one
    // bone keeps its own reach (log2 1 would make it a point and cull it by its centre).
    radius = std::sqrt(r2) * std::max(1.0f, std::log2(float(a)));
}

void SkinData::deform(Plane* plane) {
    if (!plane) return;
    // For format 7 only the bones are brought up to date; the vertices stay as they are.
    if (plane->vertex_format == 7) {
        update_bones(plane);
        return;
    }
    // Saved before unshare and put back at the end, so deforming does not itself count as a
    // modification of the plane.
    const uint8_t was_modified = plane->modified;
    plane->unshare();
    int32_t stride = 0;
    uint8_t* positions = static_cast<uint8_t*>(plane->get_vertices(&stride));
    if (!positions || !plane->bones) return;
    const VertexFormatInfo* info = vertex_format_info(plane->vertex_format);
    D3DVECTOR scratch;
    // Without a normal in the format, each result lands on this one scratch vector, because its
    // stride is 0.
    void* normals = &scratch;
    int normal_stride = 0;
    if (!info->no_normal && info->normal_offset) {
        normals = positions + info->normal_offset;
        normal_stride = stride;
    }
    update_bones(plane);
    const D3DMATRIX* matrices = &plane->bones[0].world;
    // The matrices sit inside the bone nodes, so the step from one to the next is a whole node.
    const int matrix_stride = int(sizeof(TransformNode));
    // Never more influences than the mesh has vertices.
    const int32_t n = std::min(vertex_count, plane->vertex_count);
    skin_deform(n, positions, stride, normals, normal_stride, vertices, int(sizeof(SkinVertex)), matrices,
                matrix_stride);
    // The positions are already done, so these passes send theirs to scratch and keep only the
    // directions, at byte 36 for tangents and 60 for binormals.
    if (plane->vertex_format == 5) {
        if (tangents)
            skin_deform(std::min(tangent_count, plane->vertex_count), &scratch, 0, positions + 36, stride,
                        tangents, int(sizeof(SkinVertex)), matrices, matrix_stride);
        if (binormals)
            skin_deform(std::min(binormal_count, plane->vertex_count), &scratch, 0, positions + 60, stride,
                        binormals, int(sizeof(SkinVertex)), matrices, matrix_stride);
    }
    // The bones' world matrices were applied, so the vertices are now in world space.
    plane->world_space = 1;
    plane->set_changed(Plane::CHANGED_VERTICES);
    plane->modified = was_modified;
}

// One more than the highest bone index, whatever its weight, and 0 for an empty skin. A matrix
// array of this length covers each influence.
int32_t SkinData::bone_limit() const {
    int32_t limit = 0;
    for (int32_t i = 0; i < vertex_count; ++i)
        for (int k = 0; k < vertices[i].count; ++k)
            limit = std::max(limit, vertices[i].influences[k].bone + 1);
    return limit;
}

int32_t SkinData::max_influences() const {
    int32_t most = 0;
    for (int32_t i = 0; i < vertex_count; ++i)
        most = std::max(most, vertices[i].count);
    return most;
}

SkinData* SkinData::set_lod(int32_t level, SkinData* skin) {
    if (level < 1 || level > LOD_LEVELS) return nullptr;
    // Setting the skin that is already in the slot must not free it, hence the comparison. A null
    // skin asks for a new empty one.
    if (lods[level - 1] != skin) delete_lod(level);
    if (!skin) skin = make_new();
    skin->set_lod_parent(this, level);
    return skin;
}

void SkinData::delete_lod(int32_t level) {
    // Unlinked first, then freed; an empty slot is fine because free_skin accepts null.
    SkinData* skin = lod_take(*this, level);
    free_skin(skin);
}

void SkinData::delete_lods() {
    for (int32_t level = LOD_LEVELS; level >= 1; --level)
        delete_lod(level);
    lod_count = 0;
    lod_parent = nullptr;
}

void SkinData::set_lod_parent(SkinData* parent, int32_t level) {
    lod_link_parent(*this, parent, level);
    // The level is recorded only if the link really was made, since the destructor uses it to find
    // its slot in the parent.
    if (parent && lod_parent == parent) lod_level = int8_t(level);
}

void SkinData::attach_shadow_skin(SkinData* skin) {
    if (!skin) return;
    // A different shadow skin already in place is only unlinked here, not freed.
    if (shadow_skin && shadow_skin != skin) shadow_skin->attached_to = nullptr;
    shadow_skin = skin;
    skin->attached_to = this;
}
