// The actor's material overrides that no game path starts yet: texture effects and texture
// control, the outline modes and part colours, cel shading and environment textures.
#include "mesh/Actor.h"
#include "mesh/ActorDef.h"
#include "mesh/Material.h"
#include "mesh/Model.h"
#include "mesh/AnimDef.h"
#include "mesh/Plane.h"
#include "mesh/SkinData.h"
#include "render/TextureEffect.h"
#include "render/TextureEffectRes.h"
#include "render/TextureManager.h"

namespace {

constexpr uint32_t WHITE = 0xFFFFFFFF;
constexpr int32_t OUTLINE_STAGE = 38;
// This mode marks materials that were already in OUTLINE_STAGE when set_outline_mode was turned
// on, so that turning it off can put them back.
constexpr int32_t OUTLINE_KEPT_STAGE = 39;
constexpr int32_t OUTLINE_OTHER_STAGE = 21;
constexpr int32_t CEL_STAGE = 30;

// The definition material that undoes a change to material m, null when it has none.
const Material* def_material(const Plane* mesh, int32_t m) {
    // The index comes from the actor's plane, whose material count may differ from the
    // definition's, hence the range check.
    return mesh && m < mesh->material_count ? &mesh->materials[m] : nullptr;
}

} // namespace

Plane* Actor::def_mesh(int32_t part) const {
    // A single-model actor ignores the part number. For one built from parts, a number out of
    // range gives null.
    const ActorDef* d = from_parts ? (part >= 0 && part < PARTS ? part_defs[part] : nullptr) : def;
    return d && d->model ? d->model->get_mesh() : nullptr;
}

// The callback gets the plane and its slot number, which def_mesh accepts to find the matching
// definition. A single model is reported once as slot 0 whatever part was asked for, and empty
// slots are skipped.
template <typename F> void Actor::each_part_plane(int32_t part, F f) {
    if (!from_parts) {
        if (plane) f(plane, 0);
        return;
    }
    for (int32_t i = 0; i < PARTS; ++i)
        if (part_planes[i] && (part == ALL_PARTS || part == i)) f(part_planes[i], i);
}

void Actor::set_texture_effect(int32_t effect, int32_t part) {
    // The number is stored before the lookup because draw hands it to the plane. Zero or an effect
    // without a record changes no material.
    texture_effect = effect;
    const TextureEffect* rec = effect ? texture_effect_res.get(effect) : nullptr;
    if (!rec) return;
    each_part_plane(from_parts ? part : 0, [&](Plane* p, int32_t k) {
        Plane* mesh = def_mesh(k);
        for (int32_t m = p->material_count - 1; m >= 0; --m) {
            // The first layer of the effect that names this material (from 1).
            int32_t layer = -1;
            // Layer ids count from 1, so material 2 looks for id 3. The loop ends at the first
            // match, and a later layer naming the same material is ignored.
            for (int32_t l = 0; l < rec->layer_count && l < TextureEffect::MAX_LAYER && layer < 0; ++l)
                if (rec->layer_id[l] == m + 1) layer = l;
            if (layer < 0) continue;
            // The definition's material is changed along with the live one. The outline functions
            // restore modes from the definition, so switching an outline off afterwards goes back
            // to the effect's mode.
            Material* both[2] = {&p->materials[m],
                                 mesh && m < mesh->material_count ? &mesh->materials[m] : nullptr};
            for (int32_t stage = 0; stage < rec->stage_count[layer] && stage < Material::TEXTURE_SLOTS;
                 ++stage) {
                const char* name = rec->frame_texture[TextureEffect::slot(layer, stage)];
                // A stage without a name keeps the texture it has.
                if (!name[0]) continue;
                Texture* t = texture_manager.get(name, 1, false, false);
                for (Material* mat : both)
                    if (mat) mat->set_texture(stage, t);
                // This gives back the reference taken by get, once both materials have been set.
                if (t) texture_manager.release(t);
            }
            for (Material* mat : both) {
                if (!mat) continue;
                mat->stage_mode = TextureEffect::stage_mode(effect, layer);
                mat->lighting_word |= TextureEffect::MATERIAL_FLAG;
            }
            p->modified = 1;
        }
    });
}

void Actor::set_texture_control(int32_t entry) {
    // A texture effect must be set first, otherwise the call does nothing. An actor built from
    // parts, or an entry of 0, only records the number.
    if (!texture_effect) return;
    texture_control = entry;
    if (from_parts || !entry || !plane) return;
    plane->texture_control = entry;
    for (int32_t m = 0; m < plane->material_count; ++m)
        plane->materials[m].texture_control = entry;
    if (Plane* mesh = def_mesh(0))
        for (int32_t m = 0; m < mesh->material_count; ++m)
            mesh->materials[m].texture_control = entry;
}

// Turning the mode on sends 38 to 39 and the other modes to 21; a base material already at 39
// stays there, so a repeated call does not lose the mark. Turning it off sends 39 back to 38 and
// takes the remaining modes from the definition.
void Actor::set_outline_mode(int32_t on) {
    stage_override = int8_t(on);
    each_part_plane(ALL_PARTS, [&](Plane* p, int32_t k) {
        const Plane* mesh = def_mesh(k);
        for (int32_t m = 0; m < p->material_count; ++m) {
            Material& mat = p->materials[m];
            const Material* d = def_material(mesh, m);
            if (on) {
                mat.stage_mode = mat.stage_mode == OUTLINE_STAGE || mat.stage_mode == OUTLINE_KEPT_STAGE
                                     ? OUTLINE_KEPT_STAGE
                                     : OUTLINE_OTHER_STAGE;
            } else if (mat.stage_mode == OUTLINE_KEPT_STAGE) {
                mat.stage_mode = OUTLINE_STAGE;
            } else if (d) {
                // A definition mode of 38 becomes 1 here, because a material that was not marked
                // as kept must not come back outlined.
                mat.stage_mode = d->stage_mode == OUTLINE_STAGE ? 1 : d->stage_mode;
            }
        }
        // The lower levels are matched by material index against the definition's base mesh, and a
        // material beyond its count keeps its mode.
        for (Plane* lod : p->lods) {
            if (!lod) continue;
            for (int32_t m = 0; m < lod->material_count; ++m) {
                Material& mat = lod->materials[m];
                if (on)
                    mat.stage_mode =
                        mat.stage_mode == OUTLINE_STAGE ? OUTLINE_KEPT_STAGE : OUTLINE_OTHER_STAGE;
                else if (const Material* d = def_material(mesh, m))
                    mat.stage_mode = d->stage_mode;
            }
        }
    });
}

void Actor::set_part_outline(int32_t on, int32_t part) {
    if (!from_parts) {
        // A single model keeps its override in slot 0, where set_part_colour looks for it.
        part_overrides[0] = int8_t(on);
    } else {
        for (int32_t i = 0; i < PARTS; ++i)
            if (part == ALL_PARTS || part == i) part_overrides[i] = int8_t(on);
    }
    each_part_plane(from_parts ? part : 0, [&](Plane* p, int32_t k) {
        const Plane* mesh = def_mesh(k);
        for (int32_t m = 0; m < p->material_count; ++m) {
            if (on)
                p->materials[m].stage_mode = OUTLINE_STAGE;
            else if (const Material* d = def_material(mesh, m))
                p->materials[m].stage_mode = d->stage_mode;
        }
    });
}

void Actor::set_part_colour(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha, int32_t part) {
    // The bytes are packed as alpha, red, green, blue from the top: red 255, green 128, blue 0 and
    // alpha 255 give 0xFFFF8000. Widening before the shift keeps alpha out of a signed int's sign
    // bit.
    const uint32_t colour = uint32_t(alpha) << 24 | uint32_t(red) << 16 | uint32_t(green) << 8 | blue;
    // The colour takes effect only if a chosen part has an override from set_part_outline, so that
    // call comes first. Otherwise white is set and the given colour is dropped. The part number
    // serves only this test, as set_colour is not given it.
    bool overridden = false;
    if (!from_parts)
        overridden = part_overrides[0] != 0;
    else
        for (int32_t i = 0; i < PARTS; ++i)
            if ((part == ALL_PARTS || part == i) && part_overrides[i]) overridden = true;
    if (overridden)
        set_colour(1, colour);
    else
        set_colour(0, WHITE);
}

void Actor::set_cel_shading(int32_t on) {
    // A single-model actor is left untouched.
    if (!from_parts) return;
    for (Plane* p : part_planes) {
        if (!p) continue;
        if (on)
            p->flags_a |= Plane::A_CEL;
        else
            p->flags_a &= uint8_t(~Plane::A_CEL);
        for (int32_t m = 0; m < p->material_count; ++m) {
            Material& mat = p->materials[m];
            mat.stage_mode = CEL_STAGE;
            // Every material takes and gives back its own reference, so the calls stay balanced. A
            // failed lookup is still passed to set_texture but not released.
            Texture* shade = texture_manager.get("celshade", 1, false, false);
            mat.set_texture(1, shade);
            if (shade) texture_manager.release(shade);
        }
        p->modified = 1;
    }
}

void Actor::set_environment_texture(const char* name, int32_t also_definition) {
    // Actors built from parts are ignored, as is one without a plane.
    if (from_parts || !plane) return;
    plane->set_environment_texture(name);
    if (also_definition)
        if (Plane* mesh = def_mesh(0)) mesh->set_environment_texture(name);
}

void Actor::set_unused(int32_t) {}

void Actor::select_shadow_part(Plane** out, void** extra) {
    *out = nullptr;
    *extra = nullptr;
    Plane* owner_plane = nullptr;
    const ActorDef* d = def;
    if (!from_parts) {
        if (plane && plane->part_s) owner_plane = plane;
    } else {
        // The first part that has a part_s wins, and its definition is kept with it because the
        // bone map and the skin below must match that plane. With no such part both outputs stay
        // null.
        for (int32_t i = 0; i < PARTS && !owner_plane; ++i)
            if (part_planes[i] && part_planes[i]->part_s) {
                owner_plane = part_planes[i];
                d = part_defs[i];
            }
    }
    if (!owner_plane) return;
    Plane* part = owner_plane->part_s ? owner_plane->part_s : owner_plane;
    if (anim_set) {
        const uint32_t now = clock();
        // The shadow part has its own pose time because it is a different plane from the one
        // drawn, so a fresh pose_time says nothing about it.
        if (now != shadow_pose_time) {
            update_clock();
            // The last two arguments are null here, whereas the drawn pose passes anim_cursor and
            // bone_values, so posing the shadow does not disturb them.
            anim_set->compute_pose(part, anim_index, int16_t(anim_subset), float(anim_elapsed), loop,
                                   d ? d->bone_map : nullptr, blending ? blend_pose : nullptr, blend_duration,
                                   nullptr, nullptr);
            SkinData* skin = d && d->model && d->model->skin ? d->model->skin->get_shadow_skin() : nullptr;
            if (skin) skin->deform(part);
            shadow_pose_time = now;
        }
    } else {
        *extra = root;
    }
    *out = part;
    last_plane = part;
}
