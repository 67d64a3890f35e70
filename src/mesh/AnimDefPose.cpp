// Sampling an animation into the bone nodes and material colours of a mesh, with the
// cross-fade from a stored pose at the start of an animation. Nothing is allocated here:
// it runs every frame for every animated actor.
#include "mesh/AnimDef.h"
#include "mesh/Material.h"
#include "mesh/MeshRecordIn.h"
#include "mesh/Plane.h"
#include "render/TransformNode.h"

#include <algorithm>
#include <cmath>

namespace {

// Turns an animation and a time into bone matrices and material colours. compute_pose passes a
// sub-set's animation on to that set, maps the time into the animation, then finds the keys around
// it for each track, swaps in the stored pose while a blend runs, and hands the result to
// write_bone, which marks the node dirty before its callback runs. Materials follow at the same
// time value. The caller's key cache carries search hints from one call to the next and is tied to
// the set that filled it.
void write_bone(TransformNode& node, const AnimKey& key) {
    node.local = key.to_matrix();
    node.dirty = 1;
    if (node.callback) node.callback(node.user_data);
}

} // namespace

void AnimDef::compute_pose(Plane* mesh, int32_t animation, int16_t subset, float time, int32_t loop,
                           const int32_t* bone_map, AnimKey* blend_keys, float blend_time,
                           AnimDef** cache_owner, int32_t* key_cache) {
    if (subset) {
        if (AnimDef* sub = get_subset(subset))
            sub->compute_pose(mesh, animation, 0, time, loop, bone_map, blend_keys, blend_time, cache_owner,
                              key_cache);
        return;
    }
    if (!mesh || animation < 1 || animation > animation_count) return;
    const AnimRecord& anim = animations[animation - 1];
    const float start = anim.start, end = anim.end, length = end - start;
    float t;
    bool first_cycle = true;
    if (loop) {
        // A looping animation of no length samples at its start.
        t = length > 0 ? std::fmod(time, length) + start : start;
        first_cycle = time < length;
    } else {
        t = std::clamp(start + time, start, end);
    }
    // Only NaN differs from itself; such a time samples the start.
    if (t != t) t = start;
    // Hints are key indexes of one set's tracks, so those left by another set are ignored and the
    // search starts with -1.
    const bool cache_valid = cache_owner && key_cache && *cache_owner == this;
    const int32_t bones = mesh->bones ? mesh->bone_count : 0;
    for (int32_t i = 0; i < track_count; ++i) {
        const int32_t r = bone_map ? bone_map[i] : i;
        // Tracks mapped to no bone of this mesh are skipped. The key cache and the blend keys are
        // indexed by mesh bone, not by track.
        if (r < 0 || r >= bones) continue;
        const AnimTrack& track = tracks[i];
        KeyFind found = track.find_keys(t, cache_valid ? key_cache[r] : -1);
        if (cache_owner && key_cache) key_cache[r] = found.hint;
        if (found.k0 < 0) continue;
        const AnimKey* k0 = &track.keys[found.k0];
        const AnimKey* k1 = found.k1 >= 0 ? &track.keys[found.k1] : nullptr;
        float f = found.f;
        if (blend_keys && first_cycle) {
            const AnimKey* target;
            if (length > blend_time) {
                const KeyFind at = track.find_keys(start + blend_time, found.hint);
                // The blend aims at the first key at or after the blend time: with keys at 100 and
                // 200 and a blend time of 150 from start 0, that is 200. At t = 50 the factor is
                // then 50 / 200 = 0.25.
                target = &track.keys[at.f > 0 && at.k1 >= 0 ? at.k1 : at.k0];
            } else {
                const KeyFind at = track.find_keys(end, found.hint);
                // An animation no longer than the blend aims at a key by its end, the later one
                // only from a quarter of the way on.
                target = &track.keys[at.f >= 0.25f && at.k1 >= 0 ? at.k1 : at.k0];
            }
            // Past the target key normal sampling takes over.
            if (t < target->time) {
                blend_keys[r].time = start;
                k0 = &blend_keys[r];
                k1 = target;
                f = (t - start) / (target->time - start);
            }
        }
        write_bone(mesh->bones[r], k1 ? AnimKey::interpolate(*k0, *k1, f) : *k0);
    }
    if (cache_owner) *cache_owner = this;
    if (colour_tracks || alpha_tracks) sample_materials(mesh, t);
}

void AnimDef::sample_materials(Plane* mesh, float t) {
    // Only materials the mesh has are animated.
    const int32_t n = std::min(material_track_count, mesh->material_count);
    for (int32_t h = 0; h < n; ++h) {
        Material& m = mesh->materials[h];
        // A channel without keys stays at full value, so a material with only alpha keys gets
        // white as its colour.
        uint32_t red = 255, green = 255, blue = 255, alpha = 255;
        if (colour_tracks && colour_tracks[h].key_count) {
            const ColourTrack& track = colour_tracks[h];
            const KeyFind found = track.find_keys(t);
            ColourKey c = track.keys[found.k0];
            if (found.k1 >= 0) {
                const ColourKey& d = track.keys[found.k1];
                const float f = found.f, g = 1 - f;
                c = {g * c.time + f * d.time, g * c.red + f * d.red, g * c.green + f * d.green,
                     g * c.blue + f * d.blue};
            }
            red = MeshRecordIn::color_byte(c.red);
            green = MeshRecordIn::color_byte(c.green);
            blue = MeshRecordIn::color_byte(c.blue);
        }
        if (alpha_tracks && alpha_tracks[h].key_count) {
            const AlphaTrack& track = alpha_tracks[h];
            const KeyFind found = track.find_keys(t);
            float a = track.keys[found.k0].alpha;
            if (found.k1 >= 0) a = (1 - found.f) * a + found.f * track.keys[found.k1].alpha;
            alpha = MeshRecordIn::color_byte(a);
            m.pass_kind = 2;
            m.lighting_word = (m.lighting_word & ~0xF00u) | 0x100u;
            // The new modes match none of these tests, so repeating this every frame changes
            // nothing further.
            if (m.blend_mode == 0)
                m.blend_mode = 10;
            else if (m.blend_mode == 14)
                m.blend_mode = 15;
            else if (m.blend_mode == 20)
                m.blend_mode = 21;
        }
        // Alpha 128 with full red and no green or blue packs to 0x80FF0000.
        m.color_factor = alpha << 24 | red << 16 | green << 8 | blue;
    }
    mesh->flags_a |= Plane::A_TINT;
    mesh->set_changed(Plane::CHANGED_MATERIALS);
}
