// Actors drawn on the offscreen device: the sample chair and the posed sample person, the
// pose computed once per clock tick and level, the grouped draw of part-built actors, the
// glow pass, the near-person count, light selection, and frames that take no memory.
#include "unit/FacingViewer.h"
#include "ActorBuild.h"
#include "SampleModelDrawFixture.h"

#include "core/Mem.h"
#include "mesh/AnimDef.h"
#include "mesh/BoneNameRes.h"
#include "mesh/Model.h"
#include "mesh/ModelDir.h"
#include "mesh/SpriteDef.h"
#include "render/Light.h"
#include "render/TextureDir.h"
#include "render/TextureTransformRes.h"
#include "render/TransformNode.h"
#include "scene/Sector.h"
#include "scene/WorldObject.h"
#include "shell/Sys.h"
#include "shell/SysEn.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace {

class ActorDraw : public SampleModelDrawFixture {
protected:
    // Scales and moves the actor so that its model's sphere fills the middle of the picture,
    // the model (standing on z) turned to stand up it.
    static void frame(Actor& a) {
        const Model* m = a.def->model;
        const float s = 0.8f / m->bound_radius;
        a.set_scale(s);
        a.set_rotation(facing_viewer());
        const D3DVECTOR c = {m->bound_centre.x, m->bound_centre.z, -m->bound_centre.y};
        a.set_position_xyz(-c.x * s, -c.y * s, 0.5f - c.z * s);
    }

    // On a blue background; the view's identity matrices make the visibility tests moot here.
    void draw(Actor& a, int32_t pass = 1) {
        sys3d.device->clear(0, nullptr, GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, BLUE, 1.0f, 0);
        begin();
        a.draw(&view, pass);
        end();
    }

    void draw_all_passes(Actor& a) {
        sys3d.device->clear(0, nullptr, GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, BLUE, 1.0f, 0);
        begin();
        for (int32_t pass = 1; pass <= 3; ++pass)
            a.draw(&view, pass);
        end();
    }

    static constexpr uint32_t BLUE = 0xFF0000FF;

    // The number of pixels of the picture's middle that are not the background.
    static int lit_pixels() {
        int n = 0;
        for (int y = 100; y < 668; y += 4)
            for (int x = 200; x < 824; x += 4)
                n += pixel(x, y) != BLUE;
        return n;
    }

    // Of those, the pixels in the warm hues of wood and the glowing back (red well above blue).
    static int warm_pixels() {
        int n = 0;
        for (int y = 100; y < 668; y += 4)
            for (int x = 200; x < 824; x += 4) {
                const uint32_t c = pixel(x, y);
                n += c != BLUE && int((c >> 16) & 0xFF) > int(c & 0xFF) + 40;
            }
        return n;
    }

    // The pixels of the picture's middle, every fourth.
    static std::vector<uint32_t> picture() {
        std::vector<uint32_t> p;
        for (int y = 100; y < 668; y += 4)
            for (int x = 200; x < 824; x += 4)
                p.push_back(pixel(x, y));
        return p;
    }
};

} // namespace

TEST_F(ActorDraw, SampleChairDrawnAsAnActor) {
    ActorDef chair;
    chair.load("MODEL\\INTERIOR\\ITEM\\", "CHAIR", 0, nullptr, nullptr, 0);
    Actor a;
    a.def = &chair;
    a.init();
    frame(a);
    draw_all_passes(a);
    const int lit = lit_pixels();
    EXPECT_GT(lit, 2000) << "the chair's glowing back";

    // Its coarser level, drawn from afar, keeps the chair's looks: the glow pass draws its
    // glowing inlay as it draws the full chair's (a level drawn with the plain default
    // material has no glowing part), and the other passes draw the rest of it.
    draw(a, 3);
    const int glowing = warm_pixels();
    EXPECT_GT(glowing, 100);
    view.lod_mode = 1;
    view.forced_lod = 1;
    draw(a, 3);
    EXPECT_GT(warm_pixels(), glowing / 2) << "the coarser chair's inlay";
    draw_all_passes(a);
    EXPECT_GT(lit_pixels(), lit / 2) << "the coarser chair";
    view.lod_mode = 0;
    view.forced_lod = 0;

    // At half the scale it covers about a quarter of that.
    a.set_scale(a.scale / 2);
    draw_all_passes(a);
    EXPECT_GT(lit_pixels(), lit / 8);
    EXPECT_LT(lit_pixels(), lit / 2);

    // In the glow pass of the post effect only its glowing part counts.
    a.visible_now = 1;
    sys3d.render_stage = 2;
    EXPECT_TRUE(a.has_glow_part());
    EXPECT_EQ(a.is_visible(&view, 3), 1);
    sys3d.render_stage = 0;
}

TEST_F(ActorDraw, SamplePersonPosedAtTwoTimesGivesTwoPictures) {
    AnimDef set;
    set.load("ANIM\\", "PERSON");
    ActorDef person;
    person.load("MODEL\\INTERIOR\\UNIT\\", "PERSON", 1, "PERSON", &set, 0);
    Actor a;
    a.def = &person;
    a.init();
    EXPECT_EQ(a.model_kind, Model::ANIMATED);
    ASSERT_NE(a.bone_values, nullptr);
    frame(a);

    a.set_animation(&set, "no such animation", 0, 1, 0, 0);
    EXPECT_EQ(a.anim_index, 0);
    a.set_animation(&set, "walk", 0, 1, 0, 0);
    EXPECT_EQ(a.anim_index, 1);
    EXPECT_EQ(a.anim_set, &set);
    EXPECT_STREQ(a.anim.name, "walk");

    sys.game_time_ms = 250;
    draw(a);
    const std::vector<uint32_t> first = picture();
    EXPECT_GT(lit_pixels(), 50);
    EXPECT_EQ(a.pose_time, 250u);
    EXPECT_EQ(a.anim_elapsed, 250u);

    // A second draw in the same tick at the same level leaves the pose alone...
    TransformNode& chest = a.plane->bones[1];
    const D3DMATRIX posed = chest.local;
    chest.local._41 += 5;
    draw(a);
    EXPECT_FLOAT_EQ(chest.local._41, posed._41 + 5);
    // ...a change of level alone poses again.
    view.lod_mode = 1;
    view.forced_lod = 1;
    draw(a);
    EXPECT_FLOAT_EQ(chest.local._41, posed._41);
    view.lod_mode = 0;
    view.forced_lod = 0;

    sys.game_time_ms = 500;
    draw(a);
    EXPECT_NE(picture(), first) << "the chest and head twist the other way";
    EXPECT_EQ(a.anim_elapsed, 500u);
}

TEST_F(ActorDraw, PartBuiltActorDrawsEveryMaterialAlsoBeyondTwentyRecords) {
    // Two parts of 13 quads each, one material per quad: 26 in pass 1.
    QuadDef parts[2];
    for (int k = 0; k < 2; ++k) {
        Plane& p = *parts[k].def.get_mesh();
        start(p, 13);
        for (int i = 0; i < 13; ++i) {
            material(p.materials[i], 0, 1);
            const float x = -0.95f + 0.14f * float(i), y = k ? -0.5f : 0.3f;
            add_quad(p, x, y, x + 0.1f, y + 0.1f, 0.5f, i);
        }
        // Materials that differ only in their textures are grouped, and drawn all the same.
        p.materials[5].set_texture(0, texture(nullptr, {0xFFFFFFFF}));
        p.update_pass2_state();
    }
    Actor a;
    a.from_parts = 1;
    a.part_defs[0] = &parts[0].def;
    a.part_defs[1] = &parts[1].def;
    a.init();
    clear();
    begin();
    a.draw(&view, 1);
    end();
    for (int k = 0; k < 2; ++k)
        for (int i = 0; i < 13; ++i) {
            const float x = -0.9f + 0.14f * float(i), y = k ? -0.45f : 0.35f;
            expect_rgb(at(x, y), 255, 255, 255);
        }
    expect_rgb(at(0.9f, 0.9f), 0, 0, 0);
}

TEST_F(ActorDraw, NearPersonsAreCounted) {
    QuadDef def;
    material(def.def.get_mesh()->materials[0], 0, 1);
    WorldObject person;
    person.type = WORLD_TYPE_UNIT_BODY;
    Actor a;
    def.make(a);
    a.owner = &person;
    view.drawn_count = 0;
    a.near_frames = 10;
    begin();
    a.draw(&view, 1);
    a.draw(&view, 2);
    a.near_frames = 9;
    a.draw(&view, 1);
    end();
    EXPECT_EQ(view.drawn_count, 1u);
}

TEST_F(ActorDraw, LightSelectionInRichlyLitSectors) {
    Sector sector;
    sector.own_lights = 1;
    QuadDef def;
    Actor a;
    def.make(a);
    sector.add_actor(&a);
    for (int i = 0; i < 7; ++i) {
        Light* l = sector.add_light();
        l->init(Light::POINT);
        l->node->local._41 = float(100 - 10 * i); // later ones nearer
        l->node->dirty = 1;
    }
    a.select_lights();
    EXPECT_EQ(a.light_cache, nullptr) << "7 lights never run the selection";
    EXPECT_EQ(a.light_count_cache, 0);

    Light* ambient = sector.add_light();
    ambient->init(Light::AMBIENT);
    Light* off = sector.add_light();
    off->init(Light::POINT);
    off->override = 1; // inactive
    Light* directional = sector.add_light();
    directional->init(Light::DIRECTIONAL);
    a.select_lights();
    ASSERT_NE(a.light_cache, nullptr);
    EXPECT_EQ(a.light_count_cache, 10);
    EXPECT_EQ(a.light_cache[0].index, 7) << "ambient first";
    EXPECT_EQ(a.light_cache[1].index, 9) << "then directional";
    for (int k = 2; k < 8; ++k)
        EXPECT_EQ(a.light_cache[k].index, 8 - k) << "then the nearest";
    EXPECT_TRUE(sector.get_light(6)->on);
    EXPECT_FALSE(sector.get_light(0)->on) << "the farthest is left out";
    EXPECT_FALSE(off->on);

    // A second frame reuses the cache; moving forces a new one.
    a.light_cache[0].index = 0;
    a.select_lights();
    EXPECT_EQ(a.light_cache[0].index, 0);
    a.set_position_xyz(1, 0, 0);
    a.select_lights();
    EXPECT_EQ(a.light_cache[0].index, 7);
    a.deinit();
}

TEST_F(ActorDraw, FrameOfDrawnActorsTakesNoMemory) {
    AnimDef set;
    set.load("ANIM\\", "PERSON");
    ActorDef person;
    person.load("MODEL\\INTERIOR\\UNIT\\", "PERSON", 1, "PERSON", &set, 0);
    ActorDef chair;
    chair.load("MODEL\\INTERIOR\\ITEM\\", "CHAIR", 0, nullptr, nullptr, 0);
    Sector sector;
    sector.own_lights = 1;
    for (int i = 0; i < 9; ++i)
        sector.add_light()->init(Light::POINT);
    Actor actors[6];
    for (int i = 0; i < 6; ++i) {
        actors[i].def = i % 2 ? &chair : &person;
        actors[i].init();
        frame(actors[i]);
        sector.add_actor(&actors[i]);
        if (i % 2 == 0) actors[i].set_animation(&set, "walk", 0, 1, 0, 0);
    }
    auto frame_of = [&](uint32_t t) {
        sys.game_time_ms = t;
        begin();
        for (int pass = 1; pass <= 3; ++pass)
            for (Actor& a : actors)
                if (a.is_visible(&view, pass)) a.draw(&view, pass);
        end();
    };
    frame_of(100); // fills the caches
    const int32_t blocks = mem.count;
    frame_of(200);
    frame_of(300);
    EXPECT_EQ(mem.count, blocks);
    for (Actor& a : actors)
        a.deinit();
}

TEST_F(ActorDraw, SpriteActorsStartAtAnimationZeroAndBuildTheirFrame) {
    ActorDef smoke;
    smoke.load("MODEL\\INTERIOR\\ITEM\\", "SMOKE", 0, ".SPR", nullptr, 0);
    Actor a;
    a.def = &smoke;
    a.init();
    EXPECT_EQ(a.model_kind, Model::SPRITE);
    EXPECT_EQ(a.anim_index, 0);
    EXPECT_EQ(a.bone_values, nullptr);
    a.set_animation(nullptr, "no such animation", 0, 1, 0, 0);
    EXPECT_EQ(a.anim_index, 0);
    a.set_animation(nullptr, "fade", 0, 1, 0, 0);
    EXPECT_EQ(a.anim_index, smoke.model->sprite->find_animation("fade"));
    EXPECT_GT(a.anim_index, 0);

    // The frame's quad is rebuilt in the actor's own plane, never in the definition's.
    view.init();
    Plane** list = nullptr;
    int32_t count = 0;
    void* extra = nullptr;
    a.select_planes(&view, 1, &list, &count, &extra);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(list[0], a.plane);
    EXPECT_EQ(a.plane->vertex_count, 4);
    EXPECT_NE(a.plane->vertices[0], smoke.get_mesh()->vertices[0]) << "the geometry is the actor's own copy";
    view.deinit();
}

TEST_F(ActorDraw, TextureAnimationFollowsTheAnimationName) {
    texture_transform_res.load();
    QuadDef fountain;
    std::strcpy(fountain.def.model->name, "FOUNTAIN");
    fountain.def.link_texture_transform();
    ASSERT_GT(fountain.def.texture_transform, 0);
    QuadDef plain;
    Actor a, b;
    fountain.make(a);
    plain.make(b);
    sys.game_time_ms = 777;
    a.set_animation(nullptr, "Water", 0, 1, 0, 0);
    b.set_animation(nullptr, "Water", 0, 1, 0, 0);
    EXPECT_GT(a.plane->texture_transform, 0);
    EXPECT_EQ(a.plane->texture_transform_value, 777u);
    EXPECT_EQ(a.plane->modified, 1);
    const int32_t water = a.plane->texture_transform;
    a.set_animation(nullptr, "Sway", 0, 1, 0, 0);
    EXPECT_GT(a.plane->texture_transform, 0);
    EXPECT_NE(a.plane->texture_transform, water);
    a.set_animation(nullptr, "Walk", 0, 1, 0, 0);
    EXPECT_EQ(a.plane->texture_transform, 0) << "an animation without texture animation stops it";
    EXPECT_EQ(a.plane->texture_transform_value, 0u);
    EXPECT_EQ(b.plane->texture_transform, fountain.def.get_mesh()->texture_transform)
        << "no table: untouched";
    a.reset_texture_animation();
    EXPECT_EQ(a.plane->texture_transform, fountain.def.get_mesh()->texture_transform);
    a.deinit();
    texture_transform_res.unload();
}

TEST_F(ActorDraw, PartsDrawMaterialsThatDifferOnlyInTexturesOneAfterAnother) {
    Texture* red = texture(nullptr, {0xFFFF0000});
    Texture* green = texture(nullptr, {0xFF00FF00});
    Texture* blue = texture(nullptr, {0xFF0000FF});
    const bool later_wins = later_draw_wins();

    // Part 0: material A (red) on the left, material B (green, another power) on the right;
    // part 1: material A again (blue) over B's quad. Grouped: A red, A blue, then B green.
    QuadDef parts[2];
    Plane& p0 = *parts[0].def.get_mesh();
    Plane& p1 = *parts[1].def.get_mesh();
    start(p0, 2);
    start(p1, 1);
    material(p0.materials[0], 0, 1, red);
    material(p0.materials[1], 0, 1, green);
    p0.materials[1].power = 16;
    material(p1.materials[0], 0, 1, blue);
    add_quad(p0, -0.8f, -0.2f, -0.4f, 0.2f, 0.5f, 0);
    add_quad(p0, 0.2f, -0.2f, 0.6f, 0.2f, 0.5f, 1);
    add_quad(p1, 0.2f, -0.2f, 0.6f, 0.2f, 0.5f, 0);
    Actor a;
    a.from_parts = 1;
    a.part_defs[0] = &parts[0].def;
    a.part_defs[1] = &parts[1].def;
    a.init();
    clear();
    begin();
    a.draw(&view, 1);
    end();
    expect_rgb(at(-0.6f, 0), 255, 0, 0);
    expect_rgb(at(0.4f, 0), 0, later_wins ? 255 : 0, later_wins ? 0 : 255);
}
