/*
 * Builds, places, measures and takes apart a drawable actor. init makes the root node, then hangs
 * below it the bones of one plane, or of several part planes sharing one set of nodes; the
 * placement setters write to the root's local matrix and mark it changed. The bounds calls combine
 * that matrix with the sphere and box taken from the models, and recompute_part_sphere renews the
 * sphere when a part changes. Shared node arrays belong to the actor, so planes must let go of
 * them before they are freed. deinit undoes all this and also runs from the destructor.
 */
#include "mesh/Actor.h"

#include "core/Mem.h"
#include "mesh/ActorDef.h"
#include "mesh/AnimKey.h"
#include "mesh/Model.h"
#include "mesh/Plane.h"
#include "platform/math/MathLib.h"
#include "render/Math3D.h"
#include "render/TransformNode.h"
#include "scene/Billboard.h"
#include "scene/Scene.h"
#include "scene/Sector.h"
#include "scene/View3D.h"
#include "scene/WorldObject.h"
#include "shell/Sys.h"

#include <cmath>
#include <cstring>
#include <new>

namespace {
// Nothing below the actor's own nodes needs to hear of their changes.
void node_changed(void*) {}

TransformNode* new_node(void* user) {
    auto* n = new (mem_alloc(sizeof(TransformNode))) TransformNode(user, node_changed);
    n->local = identity_matrix();
    return n;
}

void delete_node(TransformNode*& n) {
    if (!n) return;
    n->detach();
    // The node was built in place in mem_alloc memory, so its destructor is called by hand before
    // the memory goes back.
    n->~TransformNode();
    mem_del(n);
    n = nullptr;
}

void touch(TransformNode* n) {
    n->dirty = 1;
    if (n->callback) n->callback(n->user_data);
}

// Moves every child of from to the end of to's children, in child order.
void move_children(TransformNode* from, TransformNode* to) {
    // Setting the new parent takes the child out of the old list, so first_child moves on each
    // time and the loop ends when from is empty.
    while (TransformNode* c = from->first_child)
        c->set_parent(to);
}

void set_diagonal(D3DMATRIX& m, float x, float y, float z) {
    m._11 = x;
    m._22 = y;
    m._33 = z;
}

// Frees an array of nodes that no longer hang anywhere.
void free_node_array(TransformNode*& a, int32_t n) {
    if (!a) return;
    for (int32_t i = 0; i < n; ++i)
        a[i].~TransformNode();
    mem_del(a);
    a = nullptr;
}

// Makes a part plane, its levels of detail and its attached parts use the actor's shared node
// arrays in place of the plane's own, which go.
void share_nodes(Plane* p, TransformNode* bones, TransformNode* scale_nodes, TransformNode* unscale_nodes,
                 int32_t n) {
    // The plane's own arrays go first; once the shared pointers are stored, the old ones could no
    // longer be reached.
    p->release_bones();
    p->bones = bones;
    p->scale_nodes = scale_nodes;
    p->unscale_nodes = unscale_nodes;
    p->bone_count = uint8_t(n);
    for (Plane* sub : p->lods)
        if (sub) sub->share_bones(*p);
    if (p->part_s) p->part_s->share_bones(*p);
    if (p->part_v) p->part_v->share_bones(*p);
}

uint8_t object_type_shown[128];
bool object_type_table_ready = false;

D3DVECTOR transform_point(const D3DVECTOR& p, const D3DMATRIX& m) {
    D3DVECTOR out;
    point_transform(out, p, m);
    return out;
}

float vec_length(const D3DVECTOR& v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}
} // namespace

// ---- life ----------------------------------------------------------------------------------

void Actor::make_root() {
    if (root) return;
    root = new_node(this);
    touch(root);
}

void Actor::init() {
    // The root must exist before the planes are built, because their parentless nodes are hung
    // below it.
    make_root();
    if (from_parts)
        init_parts();
    else
        init_single();
    anim_cursor = nullptr;
    const int32_t bones_n = from_parts ? bone_count : (plane ? plane->bone_count : 0);
    mem_del(blend_pose);
    if (bones_n > 0) blend_pose = static_cast<AnimKey*>(mem_alloc_zero(sizeof(AnimKey) * size_t(bones_n)));
    blending = 0;
    mem_del(bone_values);
    if (model_kind == Model::ANIMATED && bones_n > 0)
        bone_values = static_cast<int32_t*>(mem_alloc_zero(sizeof(int32_t) * size_t(bones_n)));
    if (model_kind == Model::SPRITE) {
        anim_index = 0;
        if (from_parts) std::memset(part_sprite_anims, 0, sizeof part_sprite_anims);
    } else {
        anim_index = 1;
    }
    anim_start = sys.game_time_ms;
    scale = 1.0f;
    // The bones now hang straight below the root, which is the layout of an unscaled actor;
    // set_scale makes this node when it is first needed.
    scale_node = nullptr;
    fade_base_alpha = 255;
    shadow_cast_flag = 1;
    colour_override = 0;
    shadow_cast_level = shadow_receive_level = 0;
    fade_active = 0;
    alpha_distance = alpha_b = alpha_a = 255;
}

void Actor::init_parts() {
    centre = {0, 0, 0};
    radius = 0;
    int32_t count = 0;
    bool first = true;
    for (int32_t i = 0; i < PARTS; ++i) {
        const ActorDef* d = part_defs[i];
        const Model* m = d ? d->model : nullptr;
        Plane* mesh = m ? m->get_mesh() : nullptr;
        if (!mesh) continue;
        Plane* p = Plane::make_new();
        p->init_instance(mesh, 1);
        p->owner_kind = 4;
        p->set_owner(this);
        p->modified = 0;
        part_planes[i] = p;
        // The first part that has a mesh gives its node arrays to the actor and loses ownership of
        // them; the parts after it drop their own arrays for these. Its model also sets the kind
        // and starts the box that the others enlarge.
        if (first) {
            first = false;
            bones = p->bones;
            scale_nodes = p->scale_nodes;
            unscale_nodes = p->unscale_nodes;
            bone_count = int8_t(p->bone_count);
            p->owns_bones = 0;
            for (int32_t b = 0; b < bone_count; ++b) {
                if (scale_nodes && !scale_nodes[b].parent) scale_nodes[b].set_parent(root);
                if (bones && !bones[b].parent) bones[b].set_parent(root);
            }
            box = m->bound_box;
            model_kind = int8_t(m->kind);
        } else {
            share_nodes(p, bones, scale_nodes, unscale_nodes, bone_count);
            box.add_point(m->bound_box.min);
            box.add_point(m->bound_box.max);
            glow_output_level = glow_level = uint8_t(mesh->color >> 24);
            glow_output_on = (mesh->flags_b & Plane::B_GLOW_MATERIALS) ? 1 : 0;
            glow_on = (mesh->flags_b & Plane::B_GLOW) ? 1 : 0;
        }
        centre.x += m->bound_centre.x;
        centre.y += m->bound_centre.y;
        centre.z += m->bound_centre.z;
        ++count;
    }
    // Without any part the sphere stays empty at the origin.
    if (count == 0) return;
    vector_mul_assign(centre, 1.0f / float(count));
    for (const ActorDef* d : part_defs) {
        const Model* m = d ? d->model : nullptr;
        if (!m || !m->get_mesh()) continue;
        // The sphere must enclose the sphere of each part. With parts at x 0 and 4 and radii 1 and
        // 2, the centre is at x 2, the reaches are 2 + 1 = 3 and 2 + 2 = 4, and 4 is kept.
        const float r = vec_length(vector_subtract(centre, m->bound_centre)) + m->bound_radius;
        if (r > radius) radius = r;
    }
}

void Actor::init_single() {
    const Model* m = def ? def->model : nullptr;
    Plane* mesh = m ? m->get_mesh() : nullptr;
    // A definition that failed to load leaves the actor without a plane: never drawn.
    if (!mesh) return;
    model_kind = int8_t(m->kind);
    plane = Plane::make_new();
    plane->init_instance(mesh, model_kind == Model::SPRITE ? 0 : 1);
    plane->owner_kind = 4;
    plane->set_owner(this);
    plane->modified = 0;
    for (int32_t b = 0; b < plane->bone_count; ++b) {
        if (plane->scale_nodes && !plane->scale_nodes[b].parent) plane->scale_nodes[b].set_parent(root);
        if (plane->bones && !plane->bones[b].parent) plane->bones[b].set_parent(root);
    }
    box = m->bound_box;
    glow_output_on = (mesh->flags_b & Plane::B_GLOW_MATERIALS) ? 1 : 0;
    glow_on = (mesh->flags_b & Plane::B_GLOW) ? 1 : 0;
    glow_output_level = glow_level = uint8_t(mesh->color >> 24);
}

void Actor::deinit() {
    // An actor may be in its scene's own list and in one of its sectors: it leaves both. The
    // scene is taken first, since leaving the sector forgets it.
    Scene* listed_in = scene;
    if (sector) sector->remove_actor(this);
    if (listed_in) listed_in->remove_actor(this);
    mem_del(light_cache);
    anim_cursor = nullptr;
    mem_del(bone_values);
    blending = 0;
    mem_del(blend_pose);
    // The callback runs once the actor has left its scene and sector but while its planes and
    // nodes still exist, so it can still read them.
    if (on_release) on_release(this);
    if (from_parts) {
        for (Plane*& p : part_planes) {
            if (!p) continue;
            // The first part's node arrays are the actor's now; no plane frees them.
            p->bones = p->scale_nodes = p->unscale_nodes = nullptr;
            p->owns_bones = 0;
            Plane::free_plane(p);
        }
        // Every node leaves its parent while all of them still exist, then all go.
        for (TransformNode* array : {scale_nodes, unscale_nodes, bones})
            if (array)
                for (int32_t i = 0; i < bone_count; ++i)
                    array[i].detach();
        free_node_array(unscale_nodes, bone_count);
        free_node_array(bones, bone_count);
        free_node_array(scale_nodes, bone_count);
    } else {
        Plane::free_plane(plane);
    }
    last_plane = nullptr;
    delete_node(scale_node);
    delete_node(root);
    if (own_kind == 1) {
        delete def;
        def = nullptr;
        // For kind 1 the companion is a billboard owned by the actor; for kinds 2 and 3 only the
        // pointer is dropped and whatever it points to stays.
        if (auto* b = static_cast<Billboard*>(companion)) {
            b->deinit(1);
            delete b;
        }
        companion = nullptr;
    } else if (own_kind == 2 || own_kind == 3) {
        delete def;
        def = nullptr;
        companion = nullptr;
    }
    free_morphs();
    draw_hook = nullptr;
    for (int32_t i = 0; i < PARTS; ++i) {
        mem_del(layer_tints[i]);
        layer_tint_counts[i] = 0;
    }
}

// ---- placement -----------------------------------------------------------------------------

void Actor::root_changed() {
    touch(root);
    pose_time = 0;
}

void Actor::get_position(D3DVECTOR* out) const {
    *out = root ? D3DVECTOR{root->local._41, root->local._42, root->local._43} : D3DVECTOR{0, 0, 0};
}

D3DVECTOR Actor::get_position() const {
    D3DVECTOR v;
    get_position(&v);
    return v;
}

void Actor::set_position(const D3DVECTOR& v) {
    make_root();
    matrix_set_position(root->local, v);
    root_changed();
    // In a sector with its own lights the choice of lights depends on where the actor stands, so
    // the cached count is dropped.
    if (sector && sector->own_lights) light_count_cache = 0;
}

void Actor::set_position_xyz(float x, float y, float z) {
    set_position({x, y, z});
}

void Actor::get_rotation(D3DMATRIX* out) const {
    *out = root ? root->local : identity_matrix();
    out->_41 = out->_42 = out->_43 = 0;
}

void Actor::set_rotation(const D3DMATRIX& m) {
    make_root();
    matrix_copy_rotation(root->local, m);
    root_changed();
    if (!owner) return;
    matrix_to_angles(m, yaw, pitch, roll);
    owner->set_h_dir(yaw);
    owner->set_v_dir(pitch);
    owner->set_r_dir(roll);
}

void Actor::set_angles(float new_yaw, float new_pitch, float new_roll) {
    yaw = new_yaw;
    pitch = new_pitch;
    roll = new_roll;
    make_root();
    // The matrix is built apart and only its rotation is copied in, which leaves the root's
    // position alone. Unlike set_rotation, this does not pass the angles on to the owner.
    D3DMATRIX r;
    matrix_rotation_angles(r, yaw, pitch, roll);
    matrix_copy_rotation(root->local, r);
    root_changed();
}

void Actor::set_yaw(float a) {
    set_angles(a, pitch, roll);
}

void Actor::set_pitch(float a) {
    set_angles(yaw, a, roll);
}

void Actor::set_roll(float a) {
    set_angles(yaw, pitch, a);
}

void Actor::get_angles(float* y, float* p, float* r) const {
    *y = yaw;
    *p = pitch;
    *r = roll;
}

// A scale whose size is not about 1 is applied by a node put between the root and its children, so
// the root itself keeps a plain position and rotation. Otherwise the node is taken out of the tree
// but kept for later use.
void Actor::set_scale(float s) {
    scale = s;
    make_root();
    const bool unit = (s >= 0.9999f && s <= 1.0001f) || (s >= -1.0001f && s <= -0.9999f);
    if (unit) {
        if (!scale_node) return;
        set_diagonal(scale_node->local, s, s, s);
        if (TransformNode* parent = scale_node->parent) {
            // The children go up to the parent before the node leaves; detached first, it would
            // take them out of the tree with it.
            move_children(scale_node, parent);
            scale_node->detach();
        }
        touch(scale_node);
        touch(root);
        return;
    }
    if (!scale_node) scale_node = new_node(this);
    set_diagonal(scale_node->local, s, s, s);
    touch(scale_node);
    if (scale_node->parent && scale_node->parent != root) {
        move_children(scale_node, scale_node->parent);
        scale_node->detach();
    }
    if (scale_node->parent != root) {
        // The root's children move before the node is attached. Attached first, the node would be
        // one of those children and would be moved below itself. When it already hangs there, only
        // the new diagonal is needed.
        move_children(root, scale_node);
        scale_node->set_parent(root);
    }
    touch(scale_node);
}

void Actor::get_world_matrix(D3DMATRIX* out) const {
    if (!root) {
        *out = identity_matrix();
    } else if (root->parent) {
        // Only a root hung on another node has a world matrix that differs from its local one, so
        // a free actor skips the update.
        root->update(1);
        *out = root->world;
    } else {
        *out = root->local;
    }
}

// ---- bounds --------------------------------------------------------------------------------

void Actor::world_matrix_for_bounds(D3DMATRIX* out) const {
    if (!root) {
        *out = identity_matrix();
        return;
    }
    if (root->parent) {
        root->update(1);
        *out = root->world;
        return;
    }
    *out = root->local;
    // A part-built unit body keeps the root's rotation but takes its position from bone 1, so its
    // bounds follow the body when the animation carries it away from the root.
    if (owner && owner->type == WORLD_TYPE_UNIT_BODY && from_parts && bone_count >= 2 && bones) {
        bones[1].update(1);
        out->_41 = bones[1].world._41;
        out->_42 = bones[1].world._42;
        out->_43 = bones[1].world._43;
    }
}

void Actor::get_bound_sphere(D3DVECTOR* out_centre, float* out_radius, int32_t world) const {
    const Model* m = !from_parts && def ? def->model : nullptr;
    D3DVECTOR c = m ? m->bound_centre : centre;
    float r = m ? m->bound_radius : radius;
    if (world) {
        // The scale must be applied here, as the root's matrix does not hold it. A centre at 0, 0,
        // 2 with scale 1.5 becomes 0, 0, 3, and an unturned actor standing at x 10 then puts it at
        // 10, 0, 3; a radius of 1 becomes 1.5. Sprites keep their model's size.
        if (model_kind != Model::SPRITE) vector_mul_assign(c, scale);
        // The companion gives the place for kinds 1 and 2: a billboard's position or a bare
        // vector. The root is consulted only for kind 0.
        if (own_kind == 1 && companion) {
            vector_add_assign(c, static_cast<const Billboard*>(companion)->position);
        } else if (own_kind == 2 && companion) {
            vector_add_assign(c, *static_cast<const D3DVECTOR*>(companion));
        } else if (own_kind == 0) {
            D3DMATRIX w;
            world_matrix_for_bounds(&w);
            c = transform_point(c, w);
        }
        if (model_kind != Model::SPRITE) r *= scale;
    }
    *out_centre = c;
    *out_radius = r;
}

void Actor::get_bound_box(BoundBox* out, int32_t world, View3D* view) const {
    *out = box;
    if (!world) return;
    D3DMATRIX w;
    // A sprite turns with the view, so its box is placed by the camera's heading and tilt and not
    // by the actor's own rotation.
    if (model_kind == Model::SPRITE && view) {
        matrix_camera(w, view->camera.heading, view->camera.tilt, 0, 0);
        w._11 *= scale;
        w._22 *= scale;
        w._33 *= scale;
        matrix_set_position(w, get_position());
    } else {
        world_matrix_for_bounds(&w);
    }
    out->min = transform_point(box.min, w);
    out->max = transform_point(box.max, w);
}

// ---- membership ----------------------------------------------------------------------------

void Actor::set_sector(Sector* s) {
    sector = s;
    scene = s ? s->scene : nullptr;
    if (!from_parts && plane) plane->set_sector(s);
}

// ---- parts ---------------------------------------------------------------------------------

void Actor::set_part(int32_t part, ActorDef* part_def) {
    if (part < 0 || part >= PARTS) return;
    if (part_planes[part]) {
        Plane*& p = part_planes[part];
        // These arrays are shared with the other parts. Cleared pointers keep free_plane from
        // freeing nodes that the remaining parts still use.
        p->bones = p->scale_nodes = p->unscale_nodes = nullptr;
        p->owns_bones = 0;
        Plane::free_plane(p);
    }
    part_defs[part] = part_def;
    const Model* m = part_def ? part_def->model : nullptr;
    // Without shared bones, as before init, only the definition is stored and init_parts makes the
    // plane from it later.
    if (bones && m && m->get_mesh()) {
        Plane* p = Plane::make_new();
        p->init_instance(m->get_mesh(), 1);
        p->owner_kind = 4;
        p->set_owner(this);
        p->modified = 0;
        share_nodes(p, bones, scale_nodes, unscale_nodes, bone_count);
        part_planes[part] = p;
    }
    recompute_part_sphere();
}

void Actor::remove_part(int32_t part) {
    if (part < 0 || part >= PARTS) return;
    part_defs[part] = nullptr;
    if (Plane*& p = part_planes[part]) {
        p->bones = p->scale_nodes = p->unscale_nodes = nullptr;
        p->owns_bones = 0;
        Plane::free_plane(p);
    }
    recompute_part_sphere();
}

void Actor::recompute_part_sphere() {
    centre = {0, 0, 0};
    radius = 0;
    D3DMATRIX inverse = identity_matrix();
    // The part centres come out of the bones in world space, so the inverse of the root's matrix
    // brings them back to the actor's own frame, which get_bound_sphere expects.
    if (root) {
        root->update(1);
        matrix_inverse(inverse, root->parent ? root->world : root->local);
    }
    D3DVECTOR centres[PARTS];
    int32_t count = 0;
    for (int32_t i = 0; i < PARTS; ++i) {
        const Model* m = part_defs[i] ? part_defs[i]->model : nullptr;
        if (!m) continue;
        D3DVECTOR c = m->bound_centre;
        const Plane* p = part_planes[i];
        // World-space planes keep the model's centre as it is. For the others bone 0 carries the
        // part to where the current pose puts it.
        if (p && p->bones && !p->world_space) {
            p->bones[0].update(1);
            c = transform_point(transform_point(c, p->bones[0].world), inverse);
        }
        centres[i] = c;
        vector_add_assign(centre, c);
        ++count;
    }
    if (count == 0) return;
    vector_mul_assign(centre, 1.0f / float(count));
    for (int32_t i = 0; i < PARTS; ++i) {
        const Model* m = part_defs[i] ? part_defs[i]->model : nullptr;
        // This test must match the one in the first loop, because centres holds a value only for
        // parts that passed it.
        if (!m) continue;
        const float r = vec_length(vector_subtract(centre, centres[i])) + m->bound_radius;
        if (r > radius) radius = r;
    }
}

// ---- object-type switches ------------------------------------------------------------------

void Actor::set_object_type_shown(int8_t type, uint8_t on) {
    // The first change fills the table with 1, so types that were not switched stay shown.
    if (!object_type_table_ready) {
        std::memset(object_type_shown, 1, sizeof object_type_shown);
        object_type_table_ready = true;
    }
    object_type_shown[type < 0 ? 0 : type] = on;
}

uint8_t Actor::is_object_type_shown(int8_t type) {
    return object_type_table_ready ? object_type_shown[type < 0 ? 0 : type] : 1;
}
