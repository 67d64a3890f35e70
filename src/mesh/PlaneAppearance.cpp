// How a whole plane looks, without touching its geometry: the fade, materials restored from
// another plane, the environment texture and the texture-coordinate animation.
#include "mesh/Plane.h"

#include "render/Sys3D.h"
#include "render/TexTranEntry.h"
#include "render/TextureManager.h"
#include "render/TextureTransformRes.h"

namespace {
// In these modes flag 0x08 alone does not make a third-pass material; restore_materials asks for
// 0x10 beside it.
bool glow_stage_mode(int32_t mode) {
    return mode == 12 || mode == 13 || mode == 17 || mode == 18;
}

// Level n lives in lods[n - 1]. The callbacks call the same method on the level, so a change
// reaches nested levels too.
template <class F> void each_lod(Plane& p, F f) {
    for (int32_t level = Plane::LOD_LEVELS; level >= 1; --level)
        if (p.lods[level - 1]) f(*p.lods[level - 1]);
}
} // namespace

void Plane::set_fade(int32_t alpha) {
    // Only the low byte of alpha counts: 255 is opaque, 256 wraps to 0.
    color = (color & 0x00FFFFFF) | (uint32_t(alpha & 0xFF) << 24);
    // Without A_TINT the draw never multiplies color into the texture factor, and the new alpha
    // would not show.
    flags_a |= A_TINT;
    for (int32_t m = 0; m < material_count; ++m) {
        Material& mat = materials[m];
        if (mat.stage_mode == 56 || (mat.blend_mode >= 0x10000 && mat.blend_mode <= 0x1FFFF)) continue;
        // Modes 20 and 21 become 21, the rest 10. Both results map to themselves, so fading again
        // on each step changes nothing more here.
        mat.blend_mode = mat.blend_mode == 20 || mat.blend_mode == 21 ? 21 : 10;
        mat.pass_kind = 2;
        if (mat.stage_mode >= 12 && mat.stage_mode <= 18) mat.stage_mode = 1;
        mat.flags &= uint8_t(~0x08);
        // Replaces bits 8 to 11 with 1 and keeps the others: 0x0A34 becomes 0x0134.
        mat.lighting_word = (mat.lighting_word & ~0xF00u) | 0x100u;
    }
    // The draws skip pass 2 when pass2_state is 1, so it is refreshed once the materials have
    // changed.
    update_pass2_state();
    each_lod(*this, [alpha](Plane& sub) { sub.set_fade(alpha); });
}

void Plane::restore_materials(const Plane& source, int32_t fade) {
    flags_a = fade ? uint8_t(flags_a | A_TINT) : uint8_t(flags_a & ~A_TINT);
    color |= 0xFF000000;
    if (source.material_count > 0) {
        const bool same_count = source.material_count == material_count;
        for (int32_t m = 0; m < material_count; ++m) {
            // With unequal counts there is no pairing by index, so the source's first material
            // serves all of this plane's.
            const Material& from = source.materials[same_count ? m : 0];
            Material& to = materials[m];
            to.stage_mode = from.stage_mode;
            to.blend_mode = from.blend_mode;
            to.pass_kind = from.pass_kind;
            to.lighting_word = from.lighting_word;
            const bool pass3 =
                glow_stage_mode(from.stage_mode) ? (from.flags & 0x18) == 0x18 : (from.flags & 0x08);
            to.flags = pass3 ? uint8_t(to.flags | 0x08) : uint8_t(to.flags & ~0x08);
        }
        const bool glow = source.flags_b & B_GLOW;
        flags_a = glow ? uint8_t(flags_a | A_TINT) : uint8_t(flags_a & ~A_TINT);
        flags_b = glow ? uint8_t(flags_b | B_GLOW) : uint8_t(flags_b & ~B_GLOW);
    }
    update_pass2_state();
    // Levels copy from the same source plane, not from the source's own levels.
    each_lod(*this, [&source, fade](Plane& sub) { sub.restore_materials(source, fade); });
}

void Plane::set_environment_texture(const char* name) {
    Texture* texture = nullptr;
    bool taken = false;
    for (int32_t m = 0; m < material_count; ++m) {
        const int32_t mode = materials[m].stage_mode;
        const int slot = mode >= 14 && mode <= 18 ? 1 : mode == 49 || mode == 50 ? 2 : -1;
        if (slot < 0) continue;
        if (!taken) {
            texture = texture_manager.get(name, 2, false, false);
            // Kept apart from the pointer so that a failed lookup is not repeated for each
            // material.
            taken = true;
        }
        materials[m].set_texture(slot, texture);
    }
    // Gives back the lookup's own reference, after the last material has been set.
    if (texture) texture_manager.release(texture);
    each_lod(*this, [name](Plane& sub) { sub.set_environment_texture(name); });
}

void Plane::find_texture_transform(const char* model_name, int32_t kind) {
    if (texture_transform != 0 || material_count <= 0 || !model_name || !*model_name) return;
    const TexTranEntry* entry = texture_transform_res.find_entry(model_name, kind, nullptr);
    // 0 means not looked up yet; -1 records a failed search, so it is not made again.
    texture_transform = entry ? entry->number : -1;
}

void Plane::apply_texture_transform(int32_t material) {
    // Animations left by the previous material are cleared first, as the entry may name fewer
    // stages.
    for (int stage = 0; stage < SYS3D_STAGES; ++stage)
        sys3d.set_texture_animation(stage, nullptr);
    const TexTranEntry* entry =
        texture_transform > 0 && material >= 0 ? texture_transform_res.get_entry(texture_transform) : nullptr;
    if (!entry) {
        sys3d.texture_animation_start = 0;
        return;
    }
    for (int32_t k = 0; k < entry->count; ++k)
        if (entry->materials[k] == material)
            sys3d.set_texture_animation(entry->stage_numbers[k], entry->stages[k]);
    sys3d.texture_animation_start = texture_transform_value;
}
