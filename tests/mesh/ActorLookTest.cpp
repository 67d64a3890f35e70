// The actor's material overrides, drawn offscreen: an outlined part, a tinted part, cel
// shading, texture effects and control, environment textures, and the shadow part.
#include "ActorBuild.h"
#include "SampleModelDrawFixture.h"

#include "mesh/AnimDef.h"
#include "mesh/Model.h"
#include "render/Texture.h"
#include "render/TextureEffect.h"
#include "render/TextureEffectRes.h"
#include "render/TransformNode.h"
#include "shell/Sys.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class ActorLook : public SampleModelDrawFixture {
protected:
    // The actor is built from these two definitions, so they must outlive it. Members are
    // destroyed in reverse order of declaration, which ends the actor before its parts.
    QuadDef parts[2];
    Actor a;

    // Two parts side by side: a white quad on the left, a green one on the right.
    void SetUp() override {
        SampleModelDrawFixture::SetUp();
        for (int k = 0; k < 2; ++k) {
            Plane& p = *parts[k].def.get_mesh();
            start(p, 1);
            material(p.materials[0], 0, 1, texture(nullptr, {k ? 0xFF00FF00u : 0xFFFFFFFFu}));
            // The quads span x from -0.9 to -0.1 and from 0.1 to 0.9, both at depth 0.5. They
            // neither touch nor overlap, so a change to one part cannot reach the pixel read for
            // the other.
            add_quad(p, k ? 0.1f : -0.9f, -0.4f, k ? 0.9f : -0.1f, 0.4f, 0.5f, 0);
            p.update_pass2_state();
        }
        a.from_parts = 1;
        a.part_defs[0] = &parts[0].def;
        a.part_defs[1] = &parts[1].def;
        // The definitions have to be in their slots before init, which builds part_planes from
        // them; the tests then change those planes and not the definitions.
        a.init();
    }
    void TearDown() override {
        // Goes in the reverse order of SetUp: the actor, then the definitions it was built from,
        // and the base fixture last.
        a.deinit();
        for (QuadDef& q : parts)
            q.def.deinit();
        SampleModelDrawFixture::TearDown();
    }
    void draw() {
        clear();
        begin();
        for (int32_t pass = 1; pass <= 2; ++pass)
            a.draw(&view, pass);
        end();
    }
    // Reads the middle of the left quad, as -0.5 is halfway between -0.9 and -0.1; right() mirrors
    // it. The picture must have been finished by draw() first.
    uint32_t left() { return at(-0.5f, 0); }
    uint32_t right() { return at(0.5f, 0); }
};

} // namespace

TEST_F(ActorLook, TintedPartIsDrawnInItsColour) {
    draw();
    expect_rgb(left(), 255, 255, 255);
    expect_rgb(right(), 0, 255, 0);
    // A colour for a part that is not outlined clears the override.
    a.set_part_colour(255, 0, 0, 255, 0);
    EXPECT_EQ(a.colour_override, 0);
    a.set_part_outline(1, 0);
    EXPECT_EQ(a.part_overrides[0], 1);
    EXPECT_EQ(a.part_overrides[1], 0);
    EXPECT_EQ(a.part_planes[0]->materials[0].stage_mode, 38);
    EXPECT_EQ(a.part_planes[1]->materials[0].stage_mode, 1);
    a.set_part_colour(255, 0, 0, 255, 0);
    EXPECT_EQ(a.colour_override, 1);
    draw();
    const uint32_t tinted = left();
    // The part was plain white before, so red staying high proves little by itself; the drop of
    // green and blue from 255 to below 60 shows the tint.
    EXPECT_GT(channel(tinted, 16), 200) << std::hex << tinted;
    EXPECT_LT(channel(tinted, 8), 60) << std::hex << tinted;
    EXPECT_LT(channel(tinted, 0), 60) << std::hex << tinted;
    // Outline off and white again: the parts look as before.
    a.set_part_outline(0, 10);
    // The 10 is no ordinary part index: only slots 0 and 1 are filled here, yet part 0 gets its
    // stage mode 1 back.
    a.set_part_colour(255, 255, 255, 255, 10);
    EXPECT_EQ(a.colour_override, 0);
    EXPECT_EQ(a.part_planes[0]->materials[0].stage_mode, 1);
    draw();
    expect_rgb(left(), 255, 255, 255);
    expect_rgb(right(), 0, 255, 0);
}

TEST_F(ActorLook, OutlineModeChangesThePictureAndComesBack) {
    // A grey part: the outline's doubled texture colour shows on it.
    a.part_planes[0]->materials[0].set_texture(0, texture(nullptr, {0xFF808080u}));
    draw();
    const uint32_t plain_left = left(), plain_right = right();
    // Puts the right part into the mode that set_part_outline gives. One call then has to map two
    // different starting modes, 1 to 21 and 38 to 39, and the way back must keep them apart too.
    a.part_planes[1]->materials[0].stage_mode = 38;
    a.set_outline_mode(1);
    EXPECT_EQ(a.stage_override, 1);
    EXPECT_EQ(a.part_planes[0]->materials[0].stage_mode, 21);
    EXPECT_EQ(a.part_planes[1]->materials[0].stage_mode, 39) << "an outlined material keeps its outline";
    draw();
    // The grey of 128 leaves room to grow, so doubling can pass 128 + 60 = 188. A white part is
    // already at 255 and would show no difference.
    EXPECT_GT(channel(left(), 16), channel(plain_left, 16) + 60) << "the outline stage doubles the texture";
    a.set_outline_mode(0);
    EXPECT_EQ(a.part_planes[0]->materials[0].stage_mode, 1);
    EXPECT_EQ(a.part_planes[1]->materials[0].stage_mode, 38);
    // Switching the mode off returns this part to 38, not to 1. It is reset by hand, or the right
    // pixel would be compared with the outline still on.
    a.part_planes[1]->materials[0].stage_mode = 1;
    draw();
    EXPECT_EQ(left(), plain_left);
    EXPECT_EQ(right(), plain_right);
}

TEST_F(ActorLook, CelShadingUsesTheRampAndOnlyPartBuiltActors) {
    draw();
    const uint32_t plain = left();
    a.set_cel_shading(1);
    for (Plane* p : {a.part_planes[0], a.part_planes[1]}) {
        EXPECT_TRUE(p->flags_a & Plane::A_CEL);
        EXPECT_EQ(p->materials[0].stage_mode, 30);
        ASSERT_NE(p->materials[0].textures[1], nullptr) << "the celshade ramp";
        EXPECT_STRCASEEQ(p->materials[0].textures[1]->name, "celshade");
    }
    draw();
    EXPECT_NE(left(), plain) << "shaded by the ramp";
    a.set_cel_shading(0);
    EXPECT_FALSE(a.part_planes[0]->flags_a & Plane::A_CEL);

    // A single-definition actor is never cel-shaded.
    QuadDef one;
    Actor single;
    one.make(single);
    single.set_cel_shading(1);
    EXPECT_FALSE(single.plane->flags_a & Plane::A_CEL);
    EXPECT_NE(single.plane->materials[0].stage_mode, 30);
}

TEST_F(ActorLook, TextureEffectAndControlReachTheMaterialsTheEffectNames) {
    texture_effect_res.init();
    texture_effect_res.load();
    // An effect whose layer 0 names material 1 with a texture of the sample data.
    const int32_t effect = texture_effect_res.count > 0 ? 1 : 0;
    ASSERT_GT(effect, 0);
    TextureEffect& rec = *texture_effect_res.get(effect);
    // The record is edited in place in the shared table, so a full copy is kept and written back
    // before the table is released.
    const TextureEffect saved = rec;
    rec.layer_count = 2;
    rec.layer_id[0] = 7; // no such material
    rec.layer_id[1] = 1;
    rec.stage_count[1] = 2;
    std::strcpy(rec.frame_texture[TextureEffect::slot(1, 0)], "SPHEREMAP");
    rec.frame_texture[TextureEffect::slot(1, 1)][0] = 0;
    QuadDef one;
    Actor single;
    one.make(single);
    single.set_texture_control(3);
    EXPECT_EQ(single.texture_control, 0) << "no control without an effect";
    single.set_texture_effect(effect, 0);
    EXPECT_EQ(single.texture_effect, effect);
    for (const Material* m : {&single.plane->materials[0], &one.def.get_mesh()->materials[0]}) {
        // With effect 1 this is 0x1010001: the effect number in the low bits and a 1 from bit 16
        // up. That 1 fits layer 1, which here is also the material number the layer names. The
        // loop covers the definition's mesh as well, because the effect is written to both.
        EXPECT_EQ(m->stage_mode, 0x1000000 + (1 << 16) + effect);
        EXPECT_TRUE(m->lighting_word & 0x100);
        ASSERT_NE(m->textures[0], nullptr);
        EXPECT_STRCASEEQ(m->textures[0]->name, "SPHEREMAP");
    }
    // The same call was refused above; it takes hold now only because an effect is set, so the
    // effect has to come first.
    single.set_texture_control(3);
    EXPECT_EQ(single.plane->texture_control, 3);
    EXPECT_EQ(single.plane->materials[0].texture_control, 3);
    EXPECT_EQ(one.def.get_mesh()->materials[0].texture_control, 3);
    rec = saved;
    single.deinit();
    texture_effect_res.deinit();
}

TEST_F(ActorLook, EnvironmentTextureForSingleDefinitions) {
    QuadDef one;
    Plane& mesh = *one.def.get_mesh();
    mesh.materials[0].stage_mode = 14;
    Actor single;
    one.make(single);
    single.set_environment_texture("SPHEREMAP", 0);
    ASSERT_NE(single.plane->materials[0].textures[1], nullptr);
    EXPECT_EQ(mesh.materials[0].textures[1], nullptr) << "the definition keeps its own";
    // The last argument decides how far the texture goes: 0 changed the actor's plane alone, 1
    // reaches the definition's mesh too.
    single.set_environment_texture("SPHEREMAP", 1);
    EXPECT_NE(mesh.materials[0].textures[1], nullptr);
    // Part-built actors take none.
    a.part_planes[0]->materials[0].stage_mode = 14;
    // The stage mode and the argument are the ones that worked for the single definition, so the
    // missing texture comes from the actor being built from parts.
    a.set_environment_texture("SPHEREMAP", 1);
    EXPECT_EQ(a.part_planes[0]->materials[0].textures[1], nullptr);
    single.set_unused(5);
}

TEST_F(ActorLook, ShadowPartOfTheSampleTable) {
    ActorDef table;
    table.load("MODEL\\INTERIOR\\ITEM\\", "TABLE", 0, nullptr, nullptr, Model::PART_S);
    Actor t;
    t.def = &table;
    t.init();
    Plane* out = nullptr;
    void* extra = nullptr;
    t.select_shadow_part(&out, &extra);
    // Must stop the test here: out starts as null, so the comparison below would also hold if the
    // table had no shadow part.
    ASSERT_NE(t.plane->part_s, nullptr);
    EXPECT_EQ(out, t.plane->part_s);
    EXPECT_EQ(extra, t.root) << "without an animation set, the root node";
    EXPECT_EQ(t.last_plane, out);
    // Without a shadow part there is nothing to select.
    t.plane->part_s = nullptr;
    // Both variables still hold the first selection, so finding null in them shows that the call
    // writes them even when it selects nothing.
    t.select_shadow_part(&out, &extra);
    t.plane->part_s = t.last_plane;
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(extra, nullptr);
    t.deinit();
}

// The sample tray carries the specular-map tag: on a device with the dot3 path it is read
// into tangent-space vertices with the per-pixel stage mode, and drawn.
TEST_F(ActorLook, SampleTrayIsReadForDot3AndDrawn) {
    ASSERT_TRUE(sys3d.vs_dot3_usable) << "the offscreen device has the dot3 path";
    ActorDef tray;
    tray.load("MODEL\\INTERIOR\\ITEM\\", "TRAY", 0, nullptr, nullptr, 0);
    const Plane* mesh = tray.model->get_mesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->vertex_format, 5);
    EXPECT_TRUE(mesh->flags_a & Plane::A_DOT3);
    EXPECT_EQ(mesh->materials[0].stage_mode, 47);
    ASSERT_NE(mesh->materials[0].textures[1], nullptr);
    EXPECT_STRCASEEQ(mesh->materials[0].textures[1]->name, "TRAYBUMP");
    Actor t;
    t.def = &tray;
    t.init();
    t.set_roll(-1.5707964f); // its top towards the viewer
    t.set_position_xyz(0, 0, 0.5f);
    constexpr uint32_t BLUE = 0xFF0000FF;
    // The blue background marks what was not drawn, so a pixel of another colour counts as tray.
    // The grid below takes 71 rows of 78 samples, 5538 in all, and the tray must cover more than
    // 500.
    sys3d.device->clear(0, nullptr, GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, BLUE, 1.0f, 0);
    begin();
    for (int32_t pass = 1; pass <= 3; ++pass)
        t.draw(&view, pass);
    end();
    int drawn = 0;
    for (int y = 100; y < 668; y += 8)
        for (int x = 200; x < 824; x += 8)
            drawn += pixel(x, y) != BLUE;
    EXPECT_GT(drawn, 500);
    t.deinit();
}
