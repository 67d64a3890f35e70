// Batched drawing of the actors of one definition: up to 16 actors per level of detail are
// collected and drawn one after another through one instance of the level's mesh. A static
// batch sets each material's states once for all its actors and changes only the world matrix
// between them; a batch of device-skinned actors changes only the bone nodes.
#include "core/Mem.h"
#include "mesh/Actor.h"
#include "mesh/ActorDef.h"
#include "mesh/Model.h"
#include "mesh/Plane.h"
#include "render/Math3D.h"
#include "render/TransformNode.h"
#include "scene/View3D.h"
#include "scene/WorldObject.h"

namespace {
constexpr int32_t STATIC_BATCH = 0, SKINNED_BATCH = 1, NO_BATCH = -1;

// Static models batch, and animated ones whose main mesh is skinned on the device; models
// skinned on the processor and sprites never do.
int32_t batch_kind(const ActorDef& d) {
    const Plane* mesh = d.get_mesh();
    if (!mesh) return NO_BATCH;
    if (d.model->kind == Model::STATIC) return STATIC_BATCH;
    if (d.model->kind == Model::ANIMATED && mesh->vertex_format == 7) return SKINNED_BATCH;
    return NO_BATCH;
}

// The actor's own mesh of level l (its main mesh at level 0).
Plane* level_mesh(const Actor* a, int32_t l) {
    Plane* p = a->plane;
    return l > 0 && p && p->lods[l - 1] ? p->lods[l - 1] : p;
}
} // namespace

void ActorDef::release_batches() {
    for (int32_t l = 0; l < BATCH_LEVELS; ++l) {
        Plane::free_plane(batch_meshes[l]);
        batch_capacity[l] = batch_fill[l] = 0;
    }
    mem_del(batch_matrices);
    batches_built = 0;
}

void ActorDef::unlink_batch_list() {
    if (!batch_list) return;
    if (batch_prev)
        batch_prev->batch_next = batch_next;
    else
        batch_list->first = batch_next;
    if (batch_next)
        batch_next->batch_prev = batch_prev;
    else
        batch_list->last = batch_prev;
    batch_list = nullptr;
    batch_next = batch_prev = nullptr;
}

void ActorDef::build_batches() {
    release_batches();
    batches_built = 1;
    const int32_t kind = batch_kind(*this);
    if (kind == NO_BATCH) return;
    Plane* mesh = get_mesh();
    for (int32_t l = 0; l < BATCH_LEVELS; ++l) {
        int32_t level = l;
        Plane* m = l == 0 ? mesh : mesh->get_lod(&level, 0);
        // An instance needs the bone that places it; a static batch draws material by material
        // and a skinned one swaps device-skinned bones, so other levels are drawn alone.
        if (!m || !m->bones) continue;
        if (kind == STATIC_BATCH && (m->vertex_format == 7 || m->material_count == 0)) continue;
        if (kind == SKINNED_BATCH && m->vertex_format != 7) continue;
        Plane* b = Plane::make_new();
        b->init_instance(m, 1);
        // The batch draws exactly the level its actors were collected at.
        b->delete_lods();
        batch_meshes[l] = b;
        batch_capacity[l] = BATCH_SIZE;
    }
    if (kind == STATIC_BATCH)
        batch_matrices = static_cast<D3DMATRIX*>(mem_alloc(sizeof(D3DMATRIX) * BATCH_LEVELS * BATCH_SIZE));
}

int32_t ActorDef::add_to_batch(Actor* actor, View3D* view, int32_t pass, BatchList* list) {
    if (!actor || !view) return 0;
    // A translucent or recoloured actor draws alone, unless it has faded out completely.
    if (actor->colour_override || actor->alpha_applied) return actor->alpha_distance == 0 ? 1 : 0;
    if (actor->stage_override) return 0;
    const int32_t kind = batch_kind(*this);
    if (kind == NO_BATCH) return 0;
    Plane* plane = actor->plane;
    if (actor->from_parts || !plane) return 0;
    if (plane->modified || actor->fade_rate != 0 || actor->morph_count > 0) return 0;
    if (!batches_built) build_batches();

    int32_t level = view->lod_mode == 0   ? plane->select_lod(view)
                    : view->lod_mode == 1 ? view->forced_lod
                                          : 0;
    if (level < 0) level = 0;
    Plane* h = plane;
    if (level > 0) {
        Plane* sub = plane->get_lod(&level, 1);
        if (sub) h = sub;
    }
    if (level >= BATCH_LEVELS || !batch_meshes[level] || batch_capacity[level] == 0) return 0;

    if (kind == STATIC_BATCH && !h->uses_pass(pass)) {
        if (h->uses_pass(3)) ++view->glow_draws;
        return 1;
    }
    if (batch_fill[level] >= batch_capacity[level]) flush_batches(view, pass, level);
    const int32_t slot = batch_fill[level];
    if (kind == SKINNED_BATCH) {
        // Posed as its own draw poses it (the hook comes with the pose), once per frame.
        if (pass == 1) {
            Plane** planes = nullptr;
            int32_t count = 0;
            void* extra = nullptr;
            actor->select_planes(view, pass, &planes, &count, &extra);
            // A pose that animates material colours changed the mesh: it draws alone.
            if (plane->modified || h->modified) return 0;
        }
        batch_bones[0][level][slot] = h->bones;
        batch_bones[1][level][slot] = h->scale_nodes;
        batch_bones[2][level][slot] = h->unscale_nodes;
    } else {
        D3DMATRIX& m = batch_matrices[level * BATCH_SIZE + slot];
        if (h->world_space || !h->bones) {
            m = identity_matrix();
        } else {
            h->bones[0].update(1);
            m = h->bones[0].world;
        }
        if (actor->draw_hook) {
            Plane* own[1] = {h};
            Plane** planes = own;
            int32_t count = 1;
            void* extra = nullptr;
            actor->draw_hook(actor, view, pass, &planes, &count, &extra);
        }
    }
    batch_actors[level][slot] = actor;
    ++batch_fill[level];
    if (batch_list != list) {
        unlink_batch_list();
        if (list) {
            batch_list = list;
            batch_prev = list->last;
            if (list->last)
                list->last->batch_next = this;
            else
                list->first = this;
            list->last = this;
        }
    }
    if (batch_fill[level] >= batch_capacity[level]) flush_batches(view, pass, level);
    actor->last_plane = batch_meshes[level];
    if (actor->owner) actor->owner->update_lights();
    return 1;
}

void ActorDef::flush_batches(View3D* view, int32_t pass, int32_t level) {
    const int32_t kind = batch_kind(*this);
    for (int32_t l = 0; l < BATCH_LEVELS; ++l) {
        Plane* b = batch_meshes[l];
        if (!b || (level != -1 && level != l)) continue;
        const int32_t n = batch_fill[l];
        batch_fill[l] = 0;
        if (n <= 0 || !view) continue;
        Actor* const* actors = batch_actors[l];
        b->owner_kind = 4;
        if (kind == SKINNED_BATCH) {
            TransformNode* saved[3] = {b->bones, b->scale_nodes, b->unscale_nodes};
            for (int32_t i = 0; i < n; ++i) {
                Actor* a = actors[i];
                a->select_lights();
                b->set_owner(a);
                b->bones = batch_bones[0][l][i];
                b->scale_nodes = batch_bones[1][l][i];
                b->unscale_nodes = batch_bones[2][l][i];
                a->apply_shadow_levels(view, b);
                if (i > 0 && b->material_count < 2) {
                    b->redraw(view, pass, 0);
                } else {
                    Plane* h = level_mesh(a, l);
                    Material* own = h && h->material_count == b->material_count ? h->materials : nullptr;
                    b->draw(view, pass, 0, own ? &own : nullptr);
                }
            }
            b->bones = saved[0];
            b->scale_nodes = saved[1];
            b->unscale_nodes = saved[2];
        } else {
            // Material by material over every actor: one material's states serve the batch.
            TransformNode* node = b->bones;
            const Plane* first = level_mesh(actors[0], l);
            for (int32_t j = 0; j < b->material_count; ++j) {
                // A material that is not drawn in this pass draws for none of the actors.
                const Material& used = j < first->material_count ? first->materials[j] : b->materials[j];
                if (used.pass_kind != pass && !(pass == 3 && (used.flags & 0x08))) continue;
                for (int32_t k = 0; k < n; ++k) {
                    Actor* a = actors[k];
                    a->select_lights();
                    b->set_owner(a);
                    if (node) {
                        node->local = batch_matrices[l * BATCH_SIZE + k];
                        node->dirty = 1;
                        if (node->callback) node->callback(node->user_data);
                    }
                    a->apply_shadow_levels(view, b);
                    if (k == 0) {
                        const Plane* h = level_mesh(a, l);
                        b->draw_material(view, pass, j, j < h->material_count ? &h->materials[j] : nullptr,
                                         1);
                    } else {
                        // The main mesh's settings also at higher levels.
                        const Plane* h = a->plane;
                        b->redraw_material(view, pass, j, j < h->material_count ? &h->materials[j] : nullptr,
                                           0);
                    }
                }
            }
        }
        b->owner_kind = 0;
        b->set_owner(nullptr);
        for (int32_t i = 0; i < n; ++i) {
            Actor* a = actors[i];
            a->last_drawn_pass = pass;
            if (pass == 1 && a->owner && a->owner->type == WORLD_TYPE_UNIT_BODY && a->near_frames == 10)
                ++view->drawn_count;
        }
    }
    if (level == -1) unlink_batch_list();
}
