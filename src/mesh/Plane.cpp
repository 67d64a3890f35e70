/*
 * Manages the storage and lifetime of a mesh and turns its arrays into device buffers. Data enters
 * through create, the add_ methods and set_face, set_changed records what differs, and
 * rebuild_buffers uploads it and clears the record. A sharing instance has its own materials and
 * bones but reads geometry through source, so the geometry writers call unshare first and the
 * source has to outlive its instances. Levels of detail and part planes may borrow the bones of
 * the plane that owns them, which is why teardown order matters in clear. Buffers are tied to
 * device loss through device_entry, whose events release and rebuild them.
 */
#include "mesh/Plane.h"

#include "core/ErrorReport.h"
#include "core/Mem.h"
#include "mesh/Actor.h"
#include "mesh/LodLink.h"
#include "platform/gfx/GfxBuffer.h"
#include "platform/gfx/GfxDevice.h"
#include "render/Sys3D.h"
#include "render/TextureControlRes.h"
#include "render/TransformNode.h"
#include "render/VertexFormat.h"
#include "scene/Sector.h"
#include "scene/View3D.h"
#include "shell/GameOption.h"

#include <cstring>
#include <new>

namespace {
// Empty change callback: create_bones gives it to the nodes together with the plane, so a change
// to a node has no effect on the plane through this route.
void node_changed(void*) {}

// Resizes by raw bytes and constructs nothing, so the caller has to initialise the new entries, as
// add_materials does. Old pointers into the array are stale afterwards, because the block may
// move.
template <class T> T* grow(T* p, int32_t n) {
    return static_cast<T*>(mem_resize(p, sizeof(T) * size_t(n)));
}
// Bytewise copy that the caller owns. Null or an empty count gives null, so an absent table stays
// absent in the copy.
template <class T> T* duplicate(const T* p, int32_t n) {
    if (!p || n <= 0) return nullptr;
    T* copy = static_cast<T*>(mem_alloc(sizeof(T) * size_t(n)));
    std::memcpy(static_cast<void*>(copy), p, sizeof(T) * size_t(n));
    return copy;
}

// Gives up one reference and nulls the caller's pointer, so a second call does nothing. Another
// plane that shares the buffer keeps its own reference.
void release(GfxBuffer*& b) {
    if (b) {
        b->release();
        b = nullptr;
    }
}

// The node of `from`'s three arrays that `node` is, as the same node of `to`; else node itself.
TransformNode* map_node(TransformNode* node, const Plane& from, const Plane& to) {
    if (!node) return nullptr;
    // The smaller bone count bounds the search, so an index found in one plane exists in the other
    // too. For example, the node at from.scale_nodes + 2 becomes to.scale_nodes + 2 when both
    // planes have at least 3 bones.
    const int32_t n = from.bone_count < to.bone_count ? from.bone_count : to.bone_count;
    TransformNode* const* src[3] = {&from.bones, &from.scale_nodes, &from.unscale_nodes};
    TransformNode* const* dst[3] = {&to.bones, &to.scale_nodes, &to.unscale_nodes};
    for (int k = 0; k < 3; ++k)
        if (*src[k] && *dst[k] && node >= *src[k] && node < *src[k] + n) return *dst[k] + (node - *src[k]);
    return node;
}

// A plane without bones of its own hangs under nothing it could lose.
void destroy_nodes(TransformNode* nodes, int32_t n) {
    if (!nodes) return;
    for (int32_t i = 0; i < n; ++i) {
        // The loop ends only because detach takes the child out of first_child. Children may
        // belong to other planes or objects and are cut loose, not destroyed.
        while (nodes[i].first_child)
            nodes[i].first_child->detach();
        nodes[i].detach();
    }
    // Destructors run in a second pass, once no node of the array is linked to another. They are
    // called by hand because create_bones built the nodes with placement new in a raw block.
    for (int32_t i = 0; i < n; ++i)
        nodes[i].~TransformNode();
    mem.del(nodes, MEM_SOURCE_FILE, __LINE__);
}
} // namespace

Plane::Plane(int8_t format, int8_t mode) {
    construct(format, mode);
}

void Plane::construct(int8_t format, int8_t mode) {
    // Overwrites every pointer without freeing anything, so a plane that already holds arrays must
    // go through clear and delete_lods first, as init_instance does. device_entry is assigned
    // afresh below because the zero fill also wipes its default member values.
    std::memset(static_cast<void*>(this), 0, sizeof *this);
    vertex_format = format;
    buffer_mode = mode;
    pass2_state = 255;
    device_entry = LostDeviceNode{};
}

Plane::~Plane() {
    // A sub-plane destroyed on its own leaves no dangling slot in its parent.
    if (lod_parent)
        for (Plane*& slot : lod_parent->lods)
            if (slot == this) slot = nullptr;
    // clear empties the levels of detail but keeps their objects, so delete_lods still has to free
    // them. The parent's slot is handled before this, because delete_lods also nulls lod_parent.
    clear();
    delete_lods();
}

// Built by placement new in a memory manager block, so it has to end in free_plane, which runs the
// destructor and returns the block; a plain delete would not match.
Plane* Plane::make_new(int8_t format, int8_t mode) {
    return new (mem_alloc(sizeof(Plane))) Plane(format, mode);
}

void Plane::free_plane(Plane*& plane) {
    if (!plane) return;
    plane->~Plane();
    mem_del(plane);
}

// ---- life ----------------------------------------------------------------------------------

void Plane::init_like(const Plane& other) {
    // Takes over the kind of plane, not its content: no vertices, materials or bones. The two
    // tangent bits and A_SCATTERING_FOG are left out by the mask below. The plane must own nothing
    // yet, since construct would lose it.
    construct(other.vertex_format, other.buffer_mode);
    texture_transform = other.texture_transform;
    flags_a = other.flags_a & (A_DOT3 | A_SCATTERING | A_TINT | A_CEL | A_SPARE);
    flags_b = other.flags_b & (B_GLOW | B_GLOW_MATERIALS);
}

// Makes three parallel arrays in which index i means the same bone. The count is stored in a byte,
// so n has to stay within 255.
void Plane::create_bones(int32_t n) {
    owns_bones = 1;
    bone_count = uint8_t(n);
    TransformNode** arrays[3] = {&bones, &scale_nodes, &unscale_nodes};
    for (TransformNode** a : arrays) {
        *a = static_cast<TransformNode*>(mem_alloc(sizeof(TransformNode) * size_t(n)));
        for (int32_t i = 0; i < n; ++i)
            new (*a + i) TransformNode(this, node_changed);
    }
    for (int32_t i = 0; i < n; ++i) {
        scale_nodes[i].mode = 1;
        unscale_nodes[i].mode = 2;
    }
}

// Empties the plane, then sizes it; the new vertices and faces are left for the caller to fill. A
// bone count of 0 means borrowing from lod_parent, which clear leaves in place for this purpose.
void Plane::create(int32_t new_vertex_count, int32_t new_face_count, int32_t new_material_count,
                   int32_t new_bone_count) {
    clear();
    if (new_bone_count > 0) {
        create_bones(new_bone_count);
    } else {
        // A plane without bones of its own is a level of detail: it uses its parent's.
        owns_bones = 0;
        if (lod_parent) {
            bone_count = lod_parent->bone_count;
            bones = lod_parent->bones;
            scale_nodes = lod_parent->scale_nodes;
            unscale_nodes = lod_parent->unscale_nodes;
        }
    }
    // Only prepares the callback, with this plane as its user data. The entry joins the list of
    // sys3d once the plane holds a device buffer.
    device_entry.set(device_event, this, 0);
    add_vertices(new_vertex_count, VERTEX_SPARE);
    add_faces(new_face_count, FACE_SPARE);
    add_materials(new_material_count);
    draw_mode = 0;
    color = 0xFFFFFFFF;
    shadow_cast_level = shadow_receive_level = 0;
    levels[0] = reflection_limits[0] = 1;
    levels[1] = reflection_limits[1] = 0;
}

// With share set, the plane borrows geometry and buffers and gets only its own materials and
// bones; without it, the geometry is copied as well. Old content is released before construct,
// which would otherwise wipe the pointers to it.
void Plane::init_instance(Plane* from, int32_t share) {
    clear();
    delete_lods();
    // An instance of an instance is tied to the real source, so geometry and buffers are reached
    // in one step. The materials still come from the plane that was passed in, further down,
    // because an instance may have changed its own.
    Plane* root = from->is_instance && from->source ? from->source : from;
    construct(root->vertex_format, root->buffer_mode);
    // 0xFC clears the two lowest bits, A_TANGENTS and A_TANGENTS_BOUND, and keeps the rest: 0x05
    // becomes 0x04.
    flags_a = root->flags_a & 0xFC;
    flags_b = root->flags_b & (B_GLOW | B_GLOW_MATERIALS);
    // A source without bones gives an empty plane of the same format, with source null and
    // is_instance 0.
    if (!root->bones) return;

    if (!share) {
        create(root->vertex_count, root->face_count, root->material_count, root->bone_count);
        int32_t stride = 0;
        const void* data = root->get_vertices(&stride);
        for (int f = 0; f < FORMATS && !data; ++f)
            data = root->vertices[f];
        if (data && own_vertices() && vertex_count > 0)
            std::memcpy(own_vertices(), data, size_t(vertex_count) * stride);
        if (face_count > 0) {
            std::memcpy(faces, root->faces, sizeof(PlaneFace) * size_t(face_count));
            std::memcpy(face_materials, root->face_materials, sizeof(uint16_t) * size_t(face_count));
        }
    } else {
        create(0, 0, root->material_count, root->bone_count);
    }

    shadow_cast_level = root->shadow_cast_level;
    shadow_receive_level = root->shadow_receive_level;
    world_space = root->world_space;
    texture_transform = root->texture_transform;
    has_non_triangles = root->has_non_triangles;
    use_strips = root->use_strips;
    has_strips = root->has_strips;
    if (!share && root->has_strips) {
        strip_triangles = root->strip_triangles;
        if (root->strip_lengths) {
            // Sized by this plane's material_capacity and not by the root's count, because
            // grow_materials and add_materials treat it as parallel to materials. The zero fill
            // covers the spare entries behind the copied ones.
            strip_lengths =
                static_cast<uint16_t*>(mem_alloc_zero(sizeof(uint16_t) * size_t(material_capacity)));
            std::memcpy(strip_lengths, root->strip_lengths, sizeof(uint16_t) * size_t(root->material_count));
        }
        strip_capacity = root->strip_capacity;
        strip_index_count = root->strip_index_count;
        strip_indices = duplicate(root->strip_indices, root->strip_capacity);
    }

    for (int32_t m = 0; m < material_count && m < from->material_count; ++m)
        materials[m].copy_from(from->materials[m]);

    if (owns_bones) {
        for (int32_t i = 0; i < bone_count; ++i) {
            // Only the local transforms are copied. The update waits until the parents are linked
            // below, since the result depends on them.
            bones[i].local = root->bones[i].local;
            bones[i].dirty = 1;
        }
        // A spliced scale chain comes along, so that the bone overrides find it in place.
        if (root->scale_chain_active) {
            scale_chain_active = 1;
            for (int32_t i = 0; i < bone_count; ++i) {
                scale_nodes[i].local = root->scale_nodes[i].local;
                unscale_nodes[i].local = root->unscale_nodes[i].local;
                unscale_nodes[i].mode = root->unscale_nodes[i].mode;
            }
        }
        TransformNode* mine[3] = {bones, scale_nodes, unscale_nodes};
        TransformNode* theirs[3] = {root->bones, root->scale_nodes, root->unscale_nodes};
        for (int k = 0; k < 3; ++k)
            for (int32_t i = 0; i < bone_count; ++i) {
                TransformNode* parent = theirs[k][i].parent;
                if (!parent) continue;
                // A parent inside the root's arrays is replaced by the matching node here, so the
                // copy has a skeleton of its own. A parent outside them is kept, and the copy then
                // hangs under the same outside node as the root.
                mine[k][i].set_parent(map_node(parent, *root, *this));
                mine[k][i].dirty = 1;
            }
        for (int32_t i = 0; i < bone_count; ++i)
            bones[i].update(1);
    }

    owner_kind = root->owner_kind;
    owner = root->owner;
    // Has to come before the two copies below: CHANGED_ALL includes CHANGED_FACES, which frees the
    // face tables, and it also sets modified to 1, which the root's value then replaces.
    set_changed(CHANGED_ALL);
    if (!share) copy_face_tables(*root);
    batch_keys_valid = 0;
    modified = root->modified;

    for (int32_t level = 1; level <= LOD_LEVELS; ++level) {
        Plane* sub = root->lods[level - 1];
        if (!sub) continue;
        Plane* p = make_new();
        p->init_instance(sub, share);
        set_lod(level, p);
        // The recursive init_instance may have built bones for this level; share_bones destroys
        // those and points the level at this plane's bones, so that one pose moves all levels. The
        // part plane below is treated the same way.
        p->share_bones(*this);
    }
    lod_distance = root->lod_distance;
    lod_count = root->lod_count;

    if (root->part_s) {
        Plane* p = make_new();
        p->init_instance(root->part_s, share);
        attach_part_s(p);
        p->share_bones(*this);
    }

    draw_mode = root->draw_mode;
    if (share) {
        vertex_buffer = root->vertex_buffer;
        index_buffer = root->index_buffer;
        // Each holder has its own reference, which release_buffers gives back. The instance also
        // joins the lost-device list, because its references have to go too when the device is
        // lost.
        if (vertex_buffer) vertex_buffer->add_ref();
        if (index_buffer) index_buffer->add_ref();
        if ((vertex_buffer || index_buffer) && !device_entry.list) sys3d.add_lost_device_node(&device_entry);
    }
    // Set last, so the steps above work on an ordinary plane and add_vertices does not try to
    // unshare it. A full copy remembers its source too, but without is_instance the readers use
    // its own arrays.
    source = root;
    is_instance = share ? 1 : 0;
}

void Plane::release_buffers() {
    release(index_buffer);
    release(vertex_buffer);
}

// Frees the content but keeps the vertex format, owner, sector, lod_parent and the level-of-detail
// objects, so the plane can be filled again. Calling it on an empty plane is allowed; create and
// the destructor both rely on that.
void Plane::clear() {
    is_instance = 0;
    // Levels go first: they may point at this plane's bones, and their own clear drops those
    // pointers before release_bones destroys the nodes.
    for (int32_t level = LOD_LEVELS; level >= 1; --level)
        if (lods[level - 1]) lods[level - 1]->clear();
    lod_count = 0;
    mem_del(batch_keys);
    batch_keys_valid = 0;
    free_face_tables();
    release_buffers();
    // The array is a raw block, so each material has to let go of what it holds before the block
    // is freed.
    for (int32_t m = material_count - 1; m >= 0; --m)
        materials[m].clear();
    mem_del(materials);
    mem_del(material_texture_matrices);
    mem_del(material_texture_stage);
    material_count = material_capacity = 0;
    for (void*& v : vertices)
        mem_del(v);
    vertex_count = vertex_capacity = 0;
    mem_del(faces);
    mem_del(face_materials);
    face_count = face_capacity = 0;
    clear_strips(1);
    // The entry carries a pointer to this plane; left in the list, it would be called after the
    // plane is gone.
    if (device_entry.list) sys3d.remove_lost_device_node(&device_entry);
    device_entry.clear_registration();
    // Runs while bone_count is still valid, because destroy_nodes needs it to walk the arrays.
    release_bones();
    bone_count = 0;
    mem_del(weld_map);
    // A part may still point at the bones destroyed just above. With owns_bones 0 its teardown
    // only drops the pointers and does not touch the nodes.
    free_plane(part_s);
    free_plane(part_v);
    attached_to = nullptr;
    if (in_sector_list && sector) {
        sector->remove_attached_plane(this);
        in_sector_list = 0;
    }
    texture_transform = 0;
}

// Prepares for refilling: counts go to 0 while the vertex, face and material arrays keep their
// capacity, and bones and levels of detail stay. Use clear to give the memory back.
void Plane::reset() {
    // The source still draws from the shared buffers: refilling must not write into them.
    if (is_instance) release_buffers();
    is_instance = 0;
    for (int32_t m = material_count - 1; m >= 0; --m)
        materials[m].clear();
    vertex_count = face_count = material_count = 0;
    has_non_triangles = 0;
    clear_strips(0);
    batch_keys_valid = 0;
    set_changed(CHANGED_ALL);
}

// Turns a sharing instance into a plane with its own geometry: 1 when the data was copied, 0 when
// there was nothing to share or nothing to copy from.
int32_t Plane::unshare() {
    if (!is_instance) return 0;
    release_buffers();
    // Must be cleared before the add_ calls below. They call unshare themselves and would
    // otherwise recurse without end.
    is_instance = 0;
    const Plane* from = source;
    if (!from || !from->bones) return 0;

    const int32_t first = add_vertices(from->vertex_count, VERTEX_SPARE);
    int32_t stride = 0;
    const void* data = from->get_vertices(&stride);
    for (int f = 0; f < FORMATS && !data; ++f)
        data = from->vertices[f];
    const VertexFormatInfo* info = vertex_format_info(vertex_format);
    if (data && own_vertices() && from->vertex_count > 0)
        std::memcpy(static_cast<uint8_t*>(own_vertices()) + size_t(first) * info->stride, data,
                    size_t(from->vertex_count) * info->stride);
    const int32_t first_face = add_faces(from->face_count, FACE_SPARE);
    if (from->face_count > 0) {
        std::memcpy(faces + first_face, from->faces, sizeof(PlaneFace) * size_t(from->face_count));
        std::memcpy(face_materials + first_face, from->face_materials,
                    sizeof(uint16_t) * size_t(from->face_count));
    }
    if (from->has_strips) {
        strip_triangles = from->strip_triangles;
        mem_del(strip_lengths);
        if (from->strip_lengths) {
            strip_lengths =
                static_cast<uint16_t*>(mem_alloc_zero(sizeof(uint16_t) * size_t(material_capacity)));
            // The two planes can differ in material count, so the copy stays within both arrays;
            // entries beyond it remain 0.
            const int32_t n =
                from->material_count < material_capacity ? from->material_count : material_capacity;
            std::memcpy(strip_lengths, from->strip_lengths, sizeof(uint16_t) * size_t(n));
        }
        strip_capacity = from->strip_capacity;
        strip_index_count = from->strip_index_count;
        mem_del(strip_indices);
        strip_indices = duplicate(from->strip_indices, from->strip_capacity);
    }
    // Comes before copy_face_tables and modified, since marking the faces changed would free the
    // tables and overwrite the flag.
    set_changed(CHANGED_ALL);
    copy_face_tables(*from);
    modified = from->modified;
    return 1;
}

// ---- filling -------------------------------------------------------------------------------

void Plane::grow_materials(int32_t capacity) {
    // material_capacity stands for all these arrays, so they grow together, and a new per-material
    // array has to be added here and in add_materials. strip_lengths and batch_keys may be absent
    // and then stay so.
    materials = grow(materials, capacity);
    material_texture_matrices = grow(material_texture_matrices, capacity);
    material_texture_stage = grow(material_texture_stage, capacity);
    if (strip_lengths) strip_lengths = grow(strip_lengths, capacity);
    if (batch_keys) batch_keys = grow(batch_keys, capacity);
    material_capacity = capacity;
}

// Returns the index of the first new material, or the current count when n is 0 or less. Unlike
// add_vertices it does not unshare, because an instance has its own materials.
int32_t Plane::add_materials(int32_t n) {
    const int32_t first = material_count;
    if (n <= 0) return first;
    // One spare entry is added on growth: with 3 materials in room for 4, adding 2 gives a
    // capacity of 6 with 5 in use.
    if (material_count + n > material_capacity) grow_materials(material_count + n + 1);
    // The inline array holds 4 keys, so a fifth material moves them to an allocated one. This
    // follows the growth above because the array takes the new material_capacity, at least 5 here,
    // which leaves room for the 4 copied keys.
    if (batch_keys_valid && !batch_keys && material_count + n > 4) {
        batch_keys = static_cast<int32_t*>(mem_alloc_zero(sizeof(int32_t) * size_t(material_capacity)));
        std::memcpy(batch_keys, batch_keys_inline, sizeof batch_keys_inline);
    }
    for (int32_t m = first; m < first + n; ++m) {
        materials[m].init();
        material_texture_matrices[m] = identity_matrix();
        material_texture_stage[m] = -1;
        if (batch_keys_valid) (batch_keys ? batch_keys : batch_keys_inline)[m] = 0;
        if (strip_lengths) strip_lengths[m] = 0;
    }
    material_count += n;
    return first;
}

// Returns the index of the first new vertex; the caller writes the data and then calls
// set_changed. Fetch the array again afterwards, since growing may move it and unshare may have
// replaced it.
int32_t Plane::add_vertices(int32_t n, int32_t spare) {
    unshare();
    const int32_t first = vertex_count;
    if (n <= 0) return first;
    if (vertex_count + n > vertex_capacity) {
        const VertexFormatInfo* info = vertex_format_info(vertex_format);
        if (vertex_format >= 1 && vertex_format <= FORMATS) {
            // The spare part saves resizes: 100 vertices added to an empty plane with a spare of
            // 31 give room for 131, so the next 31 fit without a move.
            vertex_capacity = vertex_count + n + spare;
            vertices[vertex_format - 1] =
                mem_resize(vertices[vertex_format - 1], size_t(vertex_capacity) * info->stride);
        }
    }
    vertex_count += n;
    return first;
}

void* Plane::get_vertices(int32_t* stride) const {
    if (is_instance && source) return source->get_vertices(stride);
    if (vertex_format < 1 || vertex_format > FORMATS) {
        if (stride) *stride = 0;
        return nullptr;
    }
    if (stride) *stride = int32_t(vertex_format_info(vertex_format)->stride);
    return vertices[vertex_format - 1];
}

// Works like add_vertices, with faces and face_materials growing in step so that index i names the
// same face in both.
int32_t Plane::add_faces(int32_t n, int32_t spare) {
    unshare();
    const int32_t first = face_count;
    if (n <= 0) return first;
    if (face_count + n > face_capacity) {
        face_capacity = face_count + n + spare;
        faces = grow(faces, face_capacity);
        face_materials = grow(face_materials, face_capacity);
    }
    face_count += n;
    return first;
}

void Plane::set_face(int32_t i, int32_t material, int32_t a, int32_t b, int32_t c) {
    // Needed before the range check: a sharing instance has a face_count of 0 of its own, so valid
    // indices would be rejected. Indices are cut to 16 bits, and the caller reports the change
    // through set_changed.
    unshare();
    if (i < 0 || i >= face_count) return;
    faces[i] = {{uint16_t(a), uint16_t(b), uint16_t(c)}};
    face_materials[i] = uint16_t(material);
}

void Plane::set_line(int32_t i, int32_t material, int32_t a, int32_t b) {
    set_face(i, material, a, b, NO_INDEX);
    has_non_triangles = 1;
}

void Plane::set_point(int32_t i, int32_t material, int32_t a) {
    set_face(i, material, a, NO_INDEX, NO_INDEX);
    has_non_triangles = 1;
}

// ---- change and draw preparation ------------------------------------------------------------

void Plane::free_face_tables() {
    mem_del(material_vertex_range);
    mem_del(material_face_end);
}

void Plane::copy_face_tables(const Plane& from) {
    free_face_tables();
    material_face_end = duplicate(from.material_face_end, from.material_count);
    material_vertex_range = duplicate(from.material_vertex_range, from.material_count);
}

// The materials count as changed even when none had a texture to replace. A null texture returns
// before that and leaves the flags alone.
void Plane::put_first_texture(Texture* texture, bool levels) {
    if (!texture) return;
    for (int32_t m = 0; materials && m < material_count; ++m)
        if (materials[m].textures[0]) materials[m].set_texture(0, texture);
    set_changed(CHANGED_MATERIALS);
    if (levels)
        for (Plane* lod : lods)
            if (lod) lod->put_first_texture(texture, true);
}

// Bits add up until rebuild_buffers clears them. The face tables are derived from the faces, so
// they are dropped at once. CHANGED_MATERIALS alone sets modified but causes no upload, as
// rebuild_buffers looks at the vertex and face bits.
void Plane::set_changed(uint32_t bits) {
    change_flags |= bits;
    if (bits & CHANGED_FACES) free_face_tables();
    if (bits & (CHANGED_MATERIALS | CHANGED_VERTICES | CHANGED_FACES)) modified = 1;
}

// Returns 1 after a completed pass and 0 when nothing was due or a buffer failed. change_flags is
// cleared only at the end, so a failed upload is tried again on the next call.
int32_t Plane::rebuild_buffers() {
    // Updates the nodes before the early returns, so the pose is refreshed even when the buffers
    // are current. With a spliced scale chain the unscale nodes are updated in place of the bones.
    TransformNode* nodes = scale_chain_active ? unscale_nodes : bones;
    if (nodes)
        for (int32_t i = 0; i < bone_count; ++i)
            nodes[i].update(1);
    // An instance draws from its source's buffers: a source never drawn itself builds them now.
    if (is_instance) return source && !source->is_instance ? source->rebuild_buffers() : 0;
    // Lets a static plane rebuild without change bits. The restore after a device loss depends on
    // it, since the release event nulled both buffers.
    const bool missing = buffer_mode == 0 && (!vertex_buffer || !index_buffer);
    if (!(change_flags & (CHANGED_VERTICES | CHANGED_FACES)) && !missing) return 0;
    update_pass2_state();

    GfxDevice* device = sys3d.device;
    if (buffer_mode == 0 && device) {
        const VertexFormatInfo* info = vertex_format_info(vertex_format);
        const uint32_t vsize = uint32_t(vertex_count) * info->stride;
        // A buffer that is large enough is reused: going from 200 vertices to 100 keeps it and
        // rewrites the front part.
        if (vertex_buffer && (vertex_buffer->description().size < vsize ||
                              vertex_buffer->description().type != GFX_RTYPE_VERTEXBUFFER))
            release(vertex_buffer);
        // An empty plane has nothing to hold; the device refuses buffers of no bytes.
        if (vsize > 0 && own_vertices()) {
            if (!vertex_buffer) {
                uint32_t usage = sys3d.vb_usage & ~uint32_t(GFX_USAGE_DYNAMIC);
                if (vertex_format == 6) usage |= GFX_USAGE_POINTS;
                const uint32_t fvf = vertex_format == 5 ? 0 : info->fvf;
                const GfxResult r =
                    device->create_vertex_buffer(vsize, usage, fvf, GFX_POOL_DEFAULT, &vertex_buffer);
                if (gfx_failed(r)) {
                    error_report.fatal("Cannot create vertex buffer (%s)", Sys3D::error_text(r));
                    return 0;
                }
                // Default-pool buffers have to be released when the device is lost, so the plane
                // registers with its first one. The list test keeps it from being entered twice.
                if (!device_entry.list) sys3d.add_lost_device_node(&device_entry);
            }
            void* bits = nullptr;
            const GfxResult r = vertex_buffer->lock(0, vsize, &bits, GFX_LOCK_NOSYSLOCK);
            if (gfx_failed(r)) {
                error_report.fatal("Cannot lock vertex buffer (%s)", Sys3D::error_text(r));
                return 0;
            }
            std::memcpy(bits, own_vertices(), vsize);
            vertex_buffer->unlock();
        }

        // Faces are uploaded as they lie in memory, 6 bytes each, so 10 faces take 60 bytes and
        // face i starts at index 3 * i. Lines and points keep their 0xFFFF fillers, which
        // preserves that spacing.
        const uint32_t isize = uint32_t(face_count) * sizeof(PlaneFace);
        if (index_buffer && (index_buffer->description().size < isize ||
                             index_buffer->description().format != GFX_FMT_INDEX16))
            release(index_buffer);
        if (isize > 0) {
            if (!index_buffer) {
                const uint32_t usage = sys3d.ib_usage & ~uint32_t(GFX_USAGE_DYNAMIC);
                const GfxResult r = device->create_index_buffer(isize, usage, GFX_FMT_INDEX16,
                                                                GFX_POOL_DEFAULT, &index_buffer);
                if (gfx_failed(r)) {
                    error_report.fatal("Cannot create index buffer (%s)", Sys3D::error_text(r));
                    return 0;
                }
                if (!device_entry.list) sys3d.add_lost_device_node(&device_entry);
            }
            void* bits = nullptr;
            const GfxResult r = index_buffer->lock(0, isize, &bits, GFX_LOCK_NOSYSLOCK);
            if (gfx_failed(r)) {
                error_report.fatal("Cannot lock index buffer (%s)", Sys3D::error_text(r));
                return 0;
            }
            std::memcpy(bits, faces, isize);
            index_buffer->unlock();
        }
    }
    change_flags = 0;
    return 1;
}

// Static entry point for the device list; user_data is the plane that create registered.
void Plane::device_event(void* user_data, int32_t event, int32_t) {
    static_cast<Plane*>(user_data)->on_device_event(event);
}

// Instances release their references too, but only a plane with its own data rebuilds; an instance
// builds through its source when it is next prepared.
void Plane::on_device_event(int32_t event) {
    if (event == LOST_DEVICE_RELEASE) {
        release(vertex_buffer);
        release(index_buffer);
    } else if (event == LOST_DEVICE_RESTORE && !is_instance) {
        rebuild_buffers();
    }
}

bool Plane::can_render() const {
    // The source answers for an instance, with its own materials and counts, because the
    // instance's vertex and face counts are 0.
    if (is_instance && source) return source->can_render();
    if (vertex_count <= 0 || face_count <= 0) return false;
    if (texture_control == 0) return true;
    for (int32_t m = 0; m < material_count; ++m) {
        const Material& mat = materials[m];
        // Only a stage mode with 1 in its top byte is tested, and its low 16 bits go to the
        // control: 0x01000003 asks for is_active(3). One inactive control holds back the whole
        // plane.
        if ((uint32_t(mat.stage_mode) >> 24) != 0x01 || mat.texture_control == 0) continue;
        const TextureControl* control = texture_control_res.get(mat.texture_control);
        if (control && !control->is_active(mat.stage_mode & 0xFFFF)) return false;
    }
    return true;
}

bool Plane::uses_pass(int32_t pass) const {
    if (material_count == 0) {
        // A plane without materials counts as opaque, pass 1, if it has faces. An instance's own
        // face_count is 0, so the source's is used.
        const int32_t faces_in_use = is_instance && source ? source->face_count : face_count;
        return pass == 1 && faces_in_use > 0;
    }
    for (int32_t m = 0; m < material_count; ++m) {
        if (materials[m].pass_kind == pass) return true;
        if (pass == 3 && (materials[m].flags & 0x08)) return true;
    }
    return false;
}

uint32_t Plane::view_flags(const View3D* view) const {
    uint32_t f = 0;
    if (view && view->shadow_pass) {
        // The level is compared with the option's threshold: level 2 casts at a threshold of 2 or
        // more, and level 0 does not cast at all. The receive bit is considered only outside a
        // shadow pass.
        if (shadow_cast_level != 0 && game_option.shadow_threshold_a >= shadow_cast_level) f |= 0x2000;
    } else if (view && view->shadow_receive) {
        if (shadow_receive_level != 0 && game_option.shadow_threshold_b >= shadow_receive_level) f |= 0x4000;
    }
    if (flags_a & A_DOT3) f |= 0x0001;
    if (flags_a & A_SCATTERING) f |= 0x0040;
    // Tint is left out when the plane is being drawn as a shadow caster, so the shadow bit must be
    // decided first.
    if ((flags_a & A_TINT) && !(f & 0x2000)) f |= 0x0080;
    if (flags_a & A_CEL) f |= 0x0200;
    if (flags_a & A_SCATTERING_FOG) f |= 0x0800;
    if ((flags_b & B_GLOW) && sys3d.render_stage == 2) f |= 0x10000;
    return f;
}

void Plane::update_pass2_state() {
    pass2_state = 1;
    for (int32_t m = 0; m < material_count; ++m)
        if (materials[m].pass_kind == 2) pass2_state = 0;
}

bool Plane::passes_level_filter(const View3D* view) const {
    // A view level of 0 switches that slot off. With view levels 2 and 0, a plane at the default
    // levels 1 and 0 fails: 1 is below 2 and the second slot is skipped.
    for (int i = 0; i < 2; ++i)
        if (view->reflection_levels[i] > 0 && levels[i] >= view->reflection_levels[i]) return true;
    return false;
}

bool Plane::has_reflective_material() const {
    for (int32_t m = 0; m < material_count; ++m)
        if (materials[m].reflection_amount != 0) return true;
    return false;
}

void Plane::set_level(int32_t i, int32_t value, int32_t zero_both) {
    // Zeroing comes first, so the new value survives: set_level(1, 3, 1) leaves 0 and 3. With an
    // index other than 0 or 1 only the zeroing takes effect.
    if (zero_both) levels[0] = levels[1] = 0;
    if (i == 0 || i == 1) levels[i] = value;
}

void Plane::set_reflection_limit(int32_t i, int32_t value, int32_t zero_both) {
    if (zero_both) reflection_limits[0] = reflection_limits[1] = 0;
    if (i == 0 || i == 1) reflection_limits[i] = value;
}

// ---- levels of detail and bones --------------------------------------------------------------

Plane* Plane::set_lod(int32_t level, Plane* plane) {
    // Levels count from 1, so level 1 lies in lods[0]; level 0 is the plane itself and is refused
    // here. A null plane asks for a new empty level, and this plane owns whatever is linked.
    if (level < 1 || level > LOD_LEVELS) return nullptr;
    // The old level is destroyed unless the same plane is being set again, which would free the
    // very object about to be linked.
    if (lods[level - 1] != plane) delete_lod(level);
    if (!plane) {
        plane = make_new();
        plane->init_like(*this);
    }
    plane->set_lod_parent(this, level);
    return plane;
}

void Plane::set_lod_parent(Plane* parent, int32_t level) {
    lod_link_parent(*this, parent, level);
}

Plane* Plane::get_lod(int32_t* level, int32_t fallback) const {
    // The level is both input and output: asking for 3 with fallback when only lods[0] is filled
    // steps down to 1 and returns that plane. Without fallback an empty slot gives null and leaves
    // the level as asked.
    if (*level > LOD_LEVELS) *level = LOD_LEVELS;
    while (*level >= 1) {
        if (lods[*level - 1]) return lods[*level - 1];
        if (!fallback) return nullptr;
        --*level;
    }
    *level = 0;
    return nullptr;
}

int32_t Plane::select_lod(const View3D* view) const {
    if (lod_count == 0) return 0;
    if (view->lod_mode == 1) return view->forced_lod;
    // For an owner of kind 4 the centre is replaced by that of the actor's bounding sphere; the
    // radius is required by the call but not used.
    D3DVECTOR from = centre;
    if (owner_kind == 4 && owner) {
        float radius = 0;
        static_cast<const Actor*>(owner)->get_bound_sphere(&from, &radius, 1);
    }
    const float dx = view->eye[0] - from.x, dy = view->eye[1] - from.y, dz = view->eye[2] - from.z;
    const float d2 = dx * dx + dy * dy + dz * dz;
    // Distances are compared squared, and dividing by 4 halves the distance per level. With
    // lod_distance 10, level 4 starts at 80 units, level 3 at 40, level 2 at 20 and level 1 at 10;
    // anything nearer gives 0.
    float t = 8.0f * lod_distance;
    t *= t;
    for (int32_t level = LOD_LEVELS; level >= 1; --level) {
        if (d2 >= t) return level;
        t /= 4.0f;
    }
    return 0;
}

void Plane::delete_lod(int32_t level) {
    Plane* p = lod_take(*this, level);
    free_plane(p);
}

void Plane::delete_lods() {
    for (int32_t level = LOD_LEVELS; level >= 1; --level)
        delete_lod(level);
    lod_count = 0;
    lod_parent = nullptr;
}

// The bones are borrowed: release_bones has set owns_bones to 0, so this plane will not free them.
// The lender must keep them alive or clear its borrowers first.
void Plane::share_bones(const Plane& other) {
    release_bones();
    bones = other.bones;
    scale_nodes = other.scale_nodes;
    unscale_nodes = other.unscale_nodes;
    bone_count = other.bone_count;
}

void Plane::release_bones() {
    // A borrowing plane skips this and merely forgets the pointers. bone_count is left to the
    // caller.
    if (owns_bones) {
        // Nodes outside the plane may hang under these; they must not keep freed parents.
        destroy_nodes(unscale_nodes, bone_count);
        destroy_nodes(scale_nodes, bone_count);
        destroy_nodes(bones, bone_count);
    }
    bones = scale_nodes = unscale_nodes = nullptr;
    owns_bones = 0;
    scale_chain_active = 0;
}

// ---- links -----------------------------------------------------------------------------------

void Plane::set_owner(void* new_owner) {
    // owner is untyped and owner_kind tells how to read it. Kind 4 makes select_lod and
    // get_stencil_mark cast it to an Actor, so the two fields have to agree.
    owner = new_owner;
    if (lod_count != 0)
        for (Plane* p : lods)
            if (p) p->owner = new_owner;
}

void Plane::add_to_sector() {
    // in_sector_list prevents double entry and tells clear that the sector still lists this plane.
    // Change sector only while the plane is not listed, since removal goes to the current one.
    if (!sector || in_sector_list) return;
    sector->add_attached_plane(this);
    in_sector_list = 1;
}

void Plane::remove_from_sector() {
    if (!sector || !in_sector_list) return;
    sector->remove_attached_plane(this);
    in_sector_list = 0;
}

void Plane::attach_part_s(Plane* plane) {
    // The replaced part is unlinked but not freed, so its holder has to dispose of it. The new one
    // belongs to this plane, and clear frees it.
    if (part_s && part_s != plane) part_s->attached_to = nullptr;
    part_s = plane;
    if (plane) plane->attached_to = this;
}

void Plane::attach_part_v(Plane* plane) {
    if (part_v && part_v != plane) part_v->attached_to = nullptr;
    part_v = plane;
    if (plane) plane->attached_to = this;
}

int32_t Plane::get_stencil_mark() const {
    // An actor's value takes precedence over the plane's own mark, so set_stencil_mark shows no
    // effect while an actor owns the plane.
    if (owner_kind == 4 && owner) return static_cast<const Actor*>(owner)->stencil_value;
    return stencil_mark;
}

void Plane::set_draw_mode(int32_t mode) {
    draw_mode = mode;
    if (mode == 1) {
        prepare_mode_one();
        prepare_mode_one_buffers();
    }
}

// Draw mode 1 needs nothing prepared on this device layer.
void Plane::prepare_mode_one() {}
void Plane::prepare_mode_one_buffers() {}
