// Animation playback of an actor: starting animations by name, the actor's clock, and the
// per-draw choice of level of detail, pose and sprite frame.
#include "core/Misc.h"
#include "mesh/Actor.h"
#include "mesh/ActorDef.h"
#include "mesh/AnimDef.h"
#include "mesh/AnimKey.h"
#include "mesh/Model.h"
#include "mesh/MorphData.h"
#include "mesh/Plane.h"
#include "mesh/SkinData.h"
#include "mesh/SpriteDef.h"
#include "render/Math3D.h"
#include "render/Sys3D.h"
#include "render/TexTranEntry.h"
#include "render/TexTranModel.h"
#include "render/TextureTransformRes.h"
#include "render/TransformNode.h"
#include "scene/View3D.h"
#include "scene/WorldObject.h"
#include "shell/Sys.h"

#include <cmath>
#include <cstring>

namespace {
SpriteDef* sprite_of(const ActorDef* d) {
    return d && d->model ? d->model->sprite : nullptr;
}

// The skin data of level l: the model's, or its variant of that level when the level exists.
SkinData* skin_of(const ActorDef* d, int32_t level, const Plane* lod) {
    // A missing variant falls back to the model's own skin, so null means that the model has no
    // skin at all.
    SkinData* s = d && d->model ? d->model->skin : nullptr;
    if (s && level > 0 && lod) {
        SkinData* v = s->get_lod(level);
        if (v) return v;
    }
    return s;
}

// The pose time of a skinned single model laid in its rest pose: no clock reads it, so the
// first clip posed after it poses anew.
constexpr uint32_t ACTOR_REST_POSED = 0xFFFFFFFFu;
} // namespace

uint32_t Actor::clock() const {
    // An owner of type -1 runs on Misc::get_time; other owners, and actors without one, follow the
    // game time. Start times given to the actor must come from the same clock.
    return owner && owner->type == -1 ? Misc::get_time() : sys.game_time_ms;
}

void Actor::update_clock() {
    // Only the time since the last call is added, scaled by speed: 100 elapsed, 40 more on the
    // clock and a speed of 0.5 give 120. A second call at the same time adds nothing, and a start
    // still ahead holds the animation at 0.
    const uint32_t now = clock();
    if (now < anim_start)
        anim_elapsed = 0;
    else
        anim_elapsed = uint32_t(float(anim_elapsed) + float(now - anim_last) * speed);
    anim_last = now;
}

int32_t Actor::sprite_direction(float heading, float actor_yaw, int32_t n) {
    // Without directions there is only the one.
    if (n <= 0) return 0;
    constexpr double TWO_PI = 6.283185307179586;
    // Adding 0.5 before the floor picks the nearest sector: with 8 directions, 20 degrees gives 0
    // and 23 degrees gives 1. The remainder can be negative, so minus 90 degrees gives -2, which
    // the next line turns into 6.
    const auto d = int32_t(std::floor(double(heading - actor_yaw) / TWO_PI * n + 0.5)) % n;
    return d < 0 ? d + n : d;
}

void Actor::set_animation(AnimDef* set, const char* name, uint32_t start_time, int32_t new_loop,
                          int32_t blend, float new_blend_duration) {
    // One sprite part is enough to treat the whole actor as a sprite. Sprites choose animations by
    // number and leave anim_set as it was.
    bool sprite = false;
    if (from_parts) {
        for (const ActorDef* d : part_defs)
            sprite = sprite || sprite_of(d);
    } else {
        sprite = sprite_of(def) != nullptr;
    }
    has_anim_set = 0;
    if (!sprite) {
        anim_set = set;
        int16_t subset = 0;
        const int8_t type = owner ? int8_t(owner->type) : 0;
        const int32_t n = set && name ? set->find_animation(name, type, this, subset) : 0;
        // A name that is not found, or a null set or name, ends as animation 0 with subset 0 and
        // an empty record.
        anim_index = n > 0 ? n : 0;
        anim_subset = anim_index ? subset : 0;
        anim = {};
        if (anim_index) {
            // The sounds read the record of the running animation.
            const AnimRecord& r = set->get_animation(anim_index, subset);
            // One byte less than the field is copied, so the zero left by the reset above still
            // ends the name.
            std::memcpy(anim.name, r.name, sizeof anim.name - 1);
            anim.start = r.start;
            anim.end = r.end;
        }
        anim.loops = uint8_t(new_loop);
        has_anim_set = set != nullptr;
    } else if (from_parts) {
        for (int32_t i = 0; i < PARTS; ++i) {
            const SpriteDef* s = sprite_of(part_defs[i]);
            const int32_t n = s && name ? s->find_animation(name) : 0;
            part_sprite_anims[i] = n < 0 ? 0 : n;
        }
    } else {
        const int32_t n = name ? sprite_of(def)->find_animation(name) : -1;
        // The test looks at bit 15 of the low 16 bits, so -1 and numbers such as 0x8000 both
        // become animation 0.
        anim_index = (uint16_t(n) & 0x8000) ? 0 : n;
    }
    start_texture_animation(name);
    anim_start = start_time;
    anim_last = clock();
    // A start in the past begins part-way in: started at 1000 and now 1040 gives 40. For a start
    // still ahead this value is replaced by 0 when the pose functions call update_clock.
    anim_elapsed = anim_last - anim_start;
    loop = int8_t(new_loop);
    const int32_t bones_n = from_parts ? bone_count : (plane ? plane->bone_count : 0);
    const TransformNode* nodes = from_parts ? bones : (plane ? plane->bones : nullptr);
    // Blending starts from the bones as they stand now, so they are saved before the next draw
    // poses the new animation over them. Without a blend buffer or bones, the new animation cuts
    // in directly.
    if (!sprite && blend && blend_pose && nodes) {
        for (int32_t k = 0; k < bones_n; ++k)
            blend_pose[k].set_from_matrix(0, nodes[k].local);
        blending = int8_t(blend);
        blend_duration = new_blend_duration;
    } else {
        blending = 0;
    }
    if (on_animation) {
        if (!sprite)
            on_animation(this, set, int16_t(anim_index), int16_t(anim_subset));
        else if (!from_parts)
            on_animation(this, set, int16_t(anim_index), 0);
        else
            on_animation(this, set, 0, 0);
    }
}

void Actor::start_texture_animation(const char* name) {
    auto start = [&](Plane* p, const ActorDef* d) {
        // Parts whose definition names no texture transform keep their present state. Where there
        // is one but it has no entry for this animation, the number and start time go to 0, which
        // ends the previous one.
        if (!p || !d || !d->model || d->texture_transform <= 0) return;
        const TexTranModel* m = texture_transform_res.get_model(d->texture_transform);
        const TexTranEntry* e = m ? m->find_entry(d->model->kind, name) : nullptr;
        p->texture_transform = e ? e->number : 0;
        p->texture_transform_value = e ? sys.game_time_ms : 0;
        p->modified = 1;
    };
    if (from_parts) {
        for (int32_t i = 0; i < PARTS; ++i)
            start(part_planes[i], part_defs[i]);
    } else {
        start(plane, def);
    }
}

void Actor::set_animation_index(int32_t index, uint32_t start_time, int32_t new_loop) {
    // This skips the name lookup, so unlike set_animation it leaves the anim record and the
    // texture animation alone and does not call on_animation.
    anim_index = index;
    anim_subset = 0;
    anim_start = start_time;
    anim_last = clock();
    anim_elapsed = anim_last - anim_start;
    loop = int8_t(new_loop);
    blending = 0;
}

void Actor::set_part_animation_index(int32_t number, int32_t part, uint32_t start_time, int32_t new_loop) {
    if (part >= 0 && part < PARTS) part_sprite_anims[part] = number;
    // All parts share one clock, so changing one part restarts the others too. The restart happens
    // even when the part number is out of range.
    set_animation_index(anim_index, start_time, new_loop);
}

const Plane* Actor::def_plane(int32_t part) const {
    const ActorDef* d = from_parts ? (part >= 0 && part < PARTS ? part_defs[part] : nullptr) : def;
    return d && d->model ? d->model->get_mesh() : nullptr;
}

void Actor::set_texture_animation(int32_t record, int32_t part) {
    auto apply = [&](Plane* p, int32_t k) {
        if (!p) return;
        p->texture_transform = record;
        const Plane* m = def_plane(k);
        // The plane is marked as modified only when the record differs from its definition's.
        if (m && m->texture_transform != record) p->modified = 1;
    };
    if (!from_parts) {
        apply(plane, 0);
    } else if (part == ALL_PARTS) {
        for (int32_t i = 0; i < PARTS; ++i)
            apply(part_planes[i], i);
    } else if (part >= 0 && part < PARTS) {
        apply(part_planes[part], part);
    }
}

int32_t Actor::get_texture_animation(int32_t part) const {
    if (!from_parts) return plane ? plane->texture_transform : 0;
    return part >= 0 && part < PARTS && part_planes[part] ? part_planes[part]->texture_transform : 0;
}

void Actor::reset_texture_animation() {
    if (!from_parts) {
        // The definition's number is put back, while the start time and the modified mark stay as
        // they are.
        if (plane && def_plane(0)) plane->texture_transform = def_plane(0)->texture_transform;
        return;
    }
    for (int32_t i = 0; i < PARTS; ++i)
        if (part_planes[i] && def_plane(i))
            part_planes[i]->texture_transform = def_plane(i)->texture_transform;
}

// ---- per-draw selection --------------------------------------------------------------------

int32_t Actor::level_of(const View3D* view, const Plane* p) const {
    // Mode 0 lets the plane choose, mode 1 uses the view's forced level, and other modes give the
    // base level.
    if (view->lod_mode == 0) return p->select_lod(view);
    if (view->lod_mode == 1) return view->forced_lod;
    return 0;
}

void Actor::pose_sprite(View3D* view, Plane* target, const ActorDef* d, int32_t animation, int32_t part) {
    SpriteDef* s = sprite_of(d);
    const int32_t direction = sprite_direction(view->camera.heading, yaw, s->sprite_dir);
    update_clock();
    int32_t mirrored = 0, count = 0;
    const int32_t frame = s->get_frame(animation, direction, anim_elapsed, &mirrored, &count);
    // A negative frame leaves the quads from the previous draw in the target.
    if (frame < 0) return;
    D3DMATRIX m;
    // For a rolled camera the matrix is rebuilt from heading and tilt alone. In both cases the
    // position is then replaced by the actor's.
    if (view->camera.roll == 0.0f)
        m = *view->get_camera_matrix();
    else
        matrix_camera(m, view->camera.heading, view->camera.tilt, 0, 0);
    matrix_set_position(m, get_position());
    // A single model passes part -1 and has no layer tints.
    const uint8_t* tints = part >= 0 ? layer_tints[part] : nullptr;
    const int32_t tint_count = part >= 0 ? layer_tint_counts[part] : 0;
    s->build_quads(target, frame, count, m, mirrored, scale, tints, tint_count);
}

void Actor::pose_single(View3D* view, Plane** out, SkinData** skin) {
    *skin = nullptr;
    if (model_kind == Model::SPRITE && sprite_of(def)) {
        pose_sprite(view, plane, def, anim_index, -1);
        *out = plane;
        return;
    }
    int32_t l = level_of(view, plane);
    // The plane may change asked to the level it really supplies, and the skin must be picked for
    // that level. Without a lower plane it returns to 0, the base skin.
    int32_t asked = l;
    Plane* lod = l > 0 ? plane->get_lod(&asked, 1) : nullptr;
    if (!lod) asked = 0;
    Plane* p = lod ? lod : plane;
    *skin = skin_of(def, asked, lod);
    if (anim_set) {
        const uint32_t now = clock();
        // Further passes and views at the same clock value and level reuse the pose. A changed
        // level needs a new one because it is another plane.
        if (now != pose_time || l != lod_level) {
            if (on_pose) on_pose(this, view);
            update_clock();
            anim_set->compute_pose(p, anim_index, int16_t(anim_subset), float(anim_elapsed), loop,
                                   def->bone_map, blending ? blend_pose : nullptr, blend_duration,
                                   &anim_cursor, bone_values);
            // The skin is deformed after compute_pose because it is laid on the bones that call
            // has just set.
            if (*skin) (*skin)->deform(p);
            pose_time = now;
            // The level wanted is stored, not the one supplied. If level 2 were answered with
            // level 1, storing 1 would differ from the next request and force a new pose on every
            // draw.
            lod_level = int8_t(l);
        }
    } else if (*skin && (pose_time != ACTOR_REST_POSED || l != lod_level)) {
        // A skinned model that plays no clip stands in its rest pose: the skin laid on the
        // bones as they stand, once, and again after a move or a bone override.
        (*skin)->deform(p);
        pose_time = ACTOR_REST_POSED;
        lod_level = int8_t(l);
    }
    *out = p;
}

void Actor::pose_parts(View3D* view, int32_t pass, int32_t* count) {
    const bool sprite = model_kind == Model::SPRITE;
    // In this stage parts without glow are skipped before the first-part work below, so the first
    // glowing part takes over that role.
    const bool glow_source = pass == 3 && sys3d.render_stage == 2;
    int32_t n = 0;
    int32_t l = 0;
    bool changed = false;
    for (int32_t i = 0; i < PARTS; ++i) {
        Plane* part = part_planes[i];
        const ActorDef* d = part_defs[i];
        if (!part || !d) continue;
        if (sprite) {
            if (sprite_of(d)) pose_sprite(view, part, d, part_sprite_anims[i], i);
            draw_list[n++] = part;
            continue;
        }
        if (glow_source && !part->is_glow()) continue;
        // The first part listed chooses the level and decides for all of them whether the pose is
        // out of date, so every part is drawn at the same moment and requested level.
        if (n == 0) {
            l = level_of(view, part);
            const uint32_t now = clock();
            changed = now != pose_time || l != lod_level;
            pose_time = now;
            lod_level = int8_t(l);
        }
        int32_t asked = l;
        Plane* lod = l > 0 ? part->get_lod(&asked, 1) : nullptr;
        Plane* p = lod ? lod : part;
        if (changed && !anim_set) {
            // No clip: the skinned parts stand in their rest pose.
            SkinData* s = skin_of(d, asked, lod);
            if (s && (n == 0 || p->vertex_format != 7)) s->deform(p);
        } else if (changed) {
            // Only the first listed part computes the pose and advances the clock; the later ones
            // just deform their skins afterwards.
            if (n == 0) {
                if (on_pose) on_pose(this, view);
                update_clock();
                anim_set->compute_pose(p, anim_index, int16_t(anim_subset), float(anim_elapsed), loop,
                                       d->bone_map, blending ? blend_pose : nullptr, blend_duration,
                                       &anim_cursor, bone_values);
            }
            SkinData* s = skin_of(d, asked, lod);
            // Parts after the first are not deformed here when their vertex format is 7.
            if (s && (n == 0 || p->vertex_format != 7)) s->deform(p);
        }
        draw_list[n++] = p;
    }
    *count = n;
}

void Actor::select_planes_and_pose(View3D* view, int32_t pass, Plane*** list, int32_t* count, void** extra) {
    *list = draw_list;
    *extra = nullptr;
    *count = 0;
    if (from_parts) {
        pose_parts(view, pass, count);
        return;
    }
    if (!plane) return;
    SkinData* skin = nullptr;
    pose_single(view, &draw_list[0], &skin);
    *count = 1;
    // Morphs are applied after posing, since deforming the skin would otherwise overwrite them.
    // They run on each selection, even when the pose was reused, and only for single-model actors.
    for (int32_t i = 0; i < morph_count; ++i)
        morphs[i]->apply(draw_list[0], skin);
    last_plane = draw_list[0];
}

// ---- bone overrides ------------------------------------------------------------------------

Plane* Actor::bone_plane() const {
    if (!from_parts) return plane;
    // The actor's bones belong to one of its parts, and overrides must go to that plane to reach
    // the shared skeleton.
    for (Plane* p : part_planes)
        if (p && p->bones == bones) return p;
    return nullptr;
}

void Actor::bones_overridden() {
    // This also replaces ACTOR_REST_POSED, so an actor without a clip lays its skin again on the
    // changed bones at the next draw.
    pose_time = 0;
    const Plane* p = bone_plane();
    if (!from_parts || !p) return;
    // Every part draws through the same chain.
    scale_chain_active = int8_t(p->scale_chain_active);
    for (Plane* part : part_planes)
        if (part) part->scale_chain_active = p->scale_chain_active;
}

void Actor::set_bone_scale(int32_t bone, float x, float y, float z, int32_t keep_children) {
    if (Plane* p = bone_plane()) p->set_bone_scale(bone, x, y, z, keep_children);
    // This comes after the plane has been changed because it copies the plane's scale_chain_active
    // to the actor and its other parts.
    bones_overridden();
}

void Actor::set_bone_offset(int32_t bone, float x, float y, float z) {
    if (Plane* p = bone_plane()) p->set_bone_offset(bone, x, y, z);
    bones_overridden();
}

void Actor::set_bone_rotation(int32_t bone, float new_yaw, float new_pitch, float new_roll) {
    if (Plane* p = bone_plane()) p->set_bone_rotation(bone, new_yaw, new_pitch, new_roll);
    bones_overridden();
}
