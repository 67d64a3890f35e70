// How a whole plane looks: fading, materials restored from another plane, the environment
// texture and the texture-coordinate animation handed to the device layer.
#include "mesh/PlaneBuild.h"

#include "render/GameFolder.h"
#include "render/Sys3D.h"
#include "render/Texture.h"
#include "render/TextureManager.h"
#include "render/TextureTransformRes.h"

#include <gtest/gtest.h>

namespace {
// The common lighting word 0x2F32 is a known start value, so the fading tests can tell a rewritten
// word (0x2132) from one left alone.
void modes(Material& m, int32_t blend, int32_t stage, uint8_t flags = 0) {
    m.blend_mode = blend;
    m.stage_mode = stage;
    m.flags = flags;
    m.lighting_word = 0x2F32;
}
} // namespace

TEST(PlaneAppearance, FadeMakesMaterialsTranslucentDownToTheLevels) {
    Plane p;
    build_quad(p, 5);
    modes(p.materials[0], 21, 1, 0x08);
    // This is the fullest case: flags 0x18 lose 0x08 but keep 0x10, blend mode 3 becomes 10, and
    // stage mode 12 drops to 1.
    modes(p.materials[1], 3, 12, 0x18);
    modes(p.materials[2], 20, 56);
    modes(p.materials[3], 0x10023, 1);
    modes(p.materials[4], 0, 18);
    Plane* level = p.set_lod(2, nullptr);
    level->create(0, 0, 1, 0);
    modes(level->materials[0], 3, 1);
    p.update_pass2_state();
    EXPECT_EQ(p.pass2_state, 1);

    // The fade level lands in the top byte of the plane colour. The call also turns pass2_state
    // from 1 to 0, which is why the state is computed and checked just before it.
    p.set_fade(128);
    EXPECT_EQ(p.color >> 24, 128u);
    EXPECT_TRUE(p.flags_a & Plane::A_TINT);
    EXPECT_EQ(p.pass2_state, 0);
    struct Want {
        int32_t blend, stage, pass_kind;
        uint8_t flags;
        uint32_t lighting;
    };
    // One row per material, in the order set above. In the rows that turn translucent, pass_kind
    // is 2 and the lighting word changes; the two untouched rows keep 0x2F32 and pass_kind 1.
    const Want want[] = {
        {21, 1, 2, 0x00, 0x2132},      // 21 stays
        {10, 1, 2, 0x10, 0x2132},      // 3 becomes 10, the glow stage mode plain
        {20, 56, 1, 0x00, 0x2F32},     // stage mode 56 untouched
        {0x10023, 1, 1, 0x00, 0x2F32}, // custom blends untouched
        {10, 1, 2, 0x00, 0x2132},
    };
    for (int m = 0; m < 5; ++m) {
        EXPECT_EQ(p.materials[m].blend_mode, want[m].blend) << m;
        EXPECT_EQ(p.materials[m].stage_mode, want[m].stage) << m;
        EXPECT_EQ(p.materials[m].pass_kind, want[m].pass_kind) << m;
        EXPECT_EQ(p.materials[m].flags, want[m].flags) << m;
        EXPECT_EQ(p.materials[m].lighting_word, want[m].lighting) << m;
    }
    // The level's material had blend mode 3 like material 1, so the same change to 10 shows that
    // the fade reaches the levels too.
    EXPECT_EQ(level->materials[0].blend_mode, 10);
    EXPECT_EQ(level->color >> 24, 128u);
    EXPECT_EQ(level->pass2_state, 0);
}

TEST(PlaneAppearance, RestoreFromOneMaterialGivesItToEvery) {
    Plane source, p;
    build_quad(source, 1);
    modes(source.materials[0], 14, 12, 0x08); // 0x08 without 0x10 does not count for mode 12
    source.flags_b = Plane::B_GLOW;
    build_quad(p, 3);
    // The fade and the 0x08 flags below put p in a state that restoring has to undo: the alpha
    // must return to 255 and the flag must go.
    p.set_fade(100);
    for (int m = 0; m < 3; ++m)
        p.materials[m].flags = 0x08;
    // The source has one material and p has three, so the same material serves for each of them.
    // The second argument is the fade switch, here off.
    p.restore_materials(source, 0);
    EXPECT_EQ(p.color >> 24, 255u);
    for (int m = 0; m < 3; ++m) {
        EXPECT_EQ(p.materials[m].blend_mode, 14);
        EXPECT_EQ(p.materials[m].stage_mode, 12);
        EXPECT_EQ(p.materials[m].pass_kind, 1);
        EXPECT_EQ(p.materials[m].lighting_word, 0x2F32u);
        EXPECT_EQ(p.materials[m].flags & 0x08, 0);
    }
    EXPECT_TRUE(p.flags_b & Plane::B_GLOW) << "the source's glow";
    EXPECT_TRUE(p.flags_a & Plane::A_TINT) << "follows the source's glow, not the fade argument";
    EXPECT_EQ(p.pass2_state, 1);
}

TEST(PlaneAppearance, EnvironmentTextureLeavesOneReferencePerMaterial) {
    Texture* cube = texture_manager.new_cube_texture();
    cube->set_name("ENVCUBE");
    Plane p;
    build_quad(p, 4);
    p.materials[0].stage_mode = 14;
    p.materials[1].stage_mode = 49;
    p.materials[2].stage_mode = 1;
    p.materials[3].stage_mode = 18;
    // The stage mode decides the slot: modes 14 and 18 take the texture in slot 1, mode 49 in slot
    // 2, and mode 1 takes none.
    p.set_environment_texture("ENVCUBE");
    EXPECT_EQ(p.materials[0].textures[1], cube);
    EXPECT_EQ(p.materials[1].textures[2], cube);
    EXPECT_EQ(p.materials[2].textures[1], nullptr);
    EXPECT_EQ(p.materials[3].textures[1], cube);
    // One reference belongs to the test and three to the materials that took the texture, 1 + 3 =
    // 4. Clearing the plane gives back the three.
    EXPECT_EQ(cube->refcount, 4);
    p.clear();
    EXPECT_EQ(cube->refcount, 1);
    texture_manager.release(cube);
}

TEST(PlaneAppearance, TextureTransformLookedUpOnceAndHandedToTheStages) {
    GameFolder game;
    game.write_text("RESOURCE/FOUNTAIN.TTI", GameFolder::sample("RESOURCE/FOUNTAIN.TTI"));
    texture_transform_res.load();
    const TexTranEntry* water = texture_transform_res.find_entry("FOUNTAIN", 0, "water");
    ASSERT_NE(water, nullptr);

    Plane p;
    build_quad(p, 2);
    // A failed search leaves -1, and that result is kept: the next call names a model that is
    // loaded, yet the number stays -1.
    p.find_texture_transform("NOSUCHMODEL", 0);
    EXPECT_EQ(p.texture_transform, -1);
    p.texture_transform_value = 777;
    p.find_texture_transform("FOUNTAIN", 0); // not searched again
    EXPECT_EQ(p.texture_transform, -1);

    p.texture_transform = water->number;
    // Emptying the stages first means that the pointer found after the call can only have been put
    // there by it.
    for (TexStageAnim*& a : sys3d.pending_texture_animation)
        a = nullptr;
    p.apply_texture_transform(water->materials[0]);
    EXPECT_EQ(sys3d.pending_texture_animation[water->stage_numbers[0]], water->stages[0]);
    EXPECT_EQ(sys3d.texture_animation_start, 777u);

    // A material number of -1 takes the animation off: the stages are emptied and the start time
    // falls from 777 to 0.
    p.apply_texture_transform(-1);
    for (TexStageAnim* a : sys3d.pending_texture_animation)
        EXPECT_EQ(a, nullptr);
    EXPECT_EQ(sys3d.texture_animation_start, 0u);
    // sys3d outlives this test, so its dirty word is zeroed rather than left for the next one.
    sys3d.dirty = 0;
    texture_transform_res.unload();
}
