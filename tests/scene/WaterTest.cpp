// Water surfaces on the device in the sample game folder: the grid mesh, the name defaults,
// the material by detail, switch and device capabilities, shared reflections and the fade.
#include "scene/Water.h"

#include "mesh/Plane.h"
#include "render/GameFolderDevice.h"
#include "render/Texture.h"
#include "render/TextureEffectRes.h"
#include "render/VertexFormat.h"
#include "scene/Sector.h"
#include "scene/View3D.h"
#include "scene/WaterArray.h"
#include "scene/particle/ParticleEmitterRes.h"
#include "shell/GameOption.h"
#include "shell/Sys.h"
#include "view/CityView.h"

#include <gtest/gtest.h>

#include <string>
#include <strings.h>

namespace {
class WaterTest : public GameFolderDevice {
protected:
    Sector sector;
    uint8_t quality = 0, effects = 0;
    int32_t bump_env = 0, cube = 0;

    void SetUp() override {
        GameFolderDevice::SetUp();
        texture_effect_res.deinit();
        texture_effect_res.init();
        quality = game_option.water_quality;
        effects = game_option.water_effects;
        bump_env = sys3d.has_bump_env;
        cube = sys3d.has_cube_maps;
    }
    void TearDown() override {
        water_array.delete_all();
        sector.set_plane(nullptr, BoundSphere{});
        game_option.water_quality = quality;
        game_option.water_effects = effects;
        sys3d.has_bump_env = bump_env;
        sys3d.has_cube_maps = cube;
        sys.view_mode = 0;
        city_view.view3d = nullptr;
        GameFolderDevice::TearDown();
    }
    Water* add(float sx, float sy, const char* env = "", const char* effect = "x", int32_t tile = 333,
               float z = 0) {
        const int32_t slot =
            water_array.add({0, 0, z}, {sx, sy, z}, 0, &sector, 0, 0, 1, 0, 0, env, effect, tile, tile, 7);
        return water_array.get(slot);
    }
    static VertexFiveSet* vertices(Water* w) {
        int32_t stride = 0;
        return static_cast<VertexFiveSet*>(w->plane()->get_vertices(&stride));
    }
    static std::string texture_name(const Material& m, int slot) {
        return m.textures[slot] ? m.textures[slot]->name : "";
    }
};
} // namespace

TEST_F(WaterTest, GridMeshAndNameDefaults) {
    Water* w = add(1000, 600, "env", "anything", 333, 50);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->id, 1);
    EXPECT_STREQ(w->env_texture, "spheremap");
    EXPECT_STREQ(w->bump_name, "WaterBump");
    EXPECT_EQ(w->tile_u, 1024);
    EXPECT_EQ(w->columns(), 3);
    EXPECT_EQ(w->rows(), 3);
    Plane* p = w->plane();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->owner, w);
    EXPECT_EQ(p->vertex_format, 2);
    EXPECT_EQ(p->vertex_count, 9);
    EXPECT_EQ(p->face_count, 8);
    const VertexFiveSet* v = vertices(w);
    EXPECT_FLOAT_EQ(v[8].x, 1000);
    EXPECT_FLOAT_EQ(v[8].y, 600);
    EXPECT_FLOAT_EQ(v[8].z, 50);
    EXPECT_FLOAT_EQ(v[8].uv[0][0], 0.9765625f);
    EXPECT_FLOAT_EQ(v[8].uv[0][1], 0.5859375f);
    EXPECT_EQ(p->faces[1].v[0], 1);
    EXPECT_EQ(p->faces[1].v[1], 4);
    EXPECT_EQ(p->faces[1].v[2], 3);

    // 512 wide: one column per full 512 units plus the two edges. Effect sets and "none"
    // keep the names and tile sizes of the map line.
    Sector second;
    const int32_t slot =
        water_array.add({0, 0, 0}, {512, 100, 0}, 0, &second, 0, 0, 0, 0, 0, "env", "NONE", 300, 200, 0);
    Water* n = water_array.get(slot);
    EXPECT_EQ(n->columns(), 3);
    EXPECT_STREQ(n->env_texture, "env");
    EXPECT_STREQ(n->bump_name, "NONE");
    EXPECT_EQ(n->tile_v, 200);

    // A surface far wider than any city still fits 16-bit face indices: its cells grow.
    Sector huge;
    const int32_t big = water_array.add({0, 0, 0}, {1e9f, 3e38f, 0}, 0, &huge, 0, 0, 0, 0, 0, "env",
                                        "NONE", 300, 200, 0);
    Water* b = water_array.get(big);
    EXPECT_EQ(b->columns(), Water::MAX_SIDE);
    EXPECT_EQ(b->rows(), Water::MAX_SIDE);
    EXPECT_LE(b->plane()->vertex_count, 0xFFFF);
    water_array.remove(slot);
    EXPECT_EQ(water_array.get(slot), nullptr);
    EXPECT_EQ(second.geometry->owner, nullptr); // the sector keeps the mesh, not the water
    second.set_plane(nullptr, BoundSphere{});
}

// The material table row by row: detail, effects switch, bump-environment and cube-map
// support, effect name -> textures, stage mode, blend mode, reflection and bump mode.
TEST_F(WaterTest, MaterialByDetailSwitchAndCapabilities) {
    const int32_t normal = texture_effect_res.find("WaterNormal") | 0x1000000;
    const int32_t bump = texture_effect_res.find("WaterBump") | 0x1000000;
    const int32_t bump_rh = texture_effect_res.find("WaterBumpRH") | 0x1000000;
    const int32_t bump_r = texture_effect_res.find("WaterBumpR") | 0x1000000;
    const int32_t fountain = texture_effect_res.find("s_Fountain") | 0x1000000;
    const int32_t fountain_r = texture_effect_res.find("s_FountainR") | 0x1000000;
    ASSERT_GT(texture_effect_res.find("WaterBumpRH"), 0);
    ASSERT_GT(texture_effect_res.find("s_FountainR"), 0);
    struct Row {
        uint8_t detail, effects;
        int32_t bump_env, cube;
        const char* env;
        const char* effect;
        const char* slots[3]; // "R" = the reflection texture
        int32_t stage, blend;
        const char* bump_mode; // null: not touched
    } rows[] = {
        {0, 0, 1, 1, "", "x", {"waterpool", "", ""}, normal, 10, "Plane::set_bump_mode(0)"},
        {1, 0, 1, 1, "", "x", {"waterpool", "", ""}, normal, 10, "Plane::set_bump_mode(0)"},
        {2, 0, 1, 1, "", "x", {"R", "", ""}, 0x20010, 15, "Plane::set_bump_mode(0)"},
        {1, 1, 1, 1, "", "x", {"", "spheremap", ""}, bump, 10, "Plane::set_bump_mode(2)"},
        {1, 1, 0, 1, "", "x", {"", "spheremap", ""}, bump, 10, "Plane::set_bump_mode(0)"},
        {1, 1, 1, 0, "", "x", {"waterpool", "spheremap", ""}, normal, 10, "Plane::set_bump_mode(0)"},
        {1, 1, 1, 1, "", "none", {"waterpool", "", ""}, normal, 10, "Plane::set_bump_mode(0)"},
        {3, 1, 1, 1, "", "x", {"waterpool", "R", "spheremap"}, bump_rh, 15, "Plane::set_bump_mode(2)"},
        {2, 1, 0, 0, "", "x", {"R", "waterpool", ""}, bump_r, 15, "Plane::set_bump_mode(0)"},
        {2, 1, 1, 1, "", "s_Fountain", {"R", "waterpool", ""}, fountain_r, 10, nullptr},
        {1, 1, 1, 1, "", "S_Fountain", {"", "", ""}, fountain, 10, nullptr},
        {0, 0, 1, 1, "", "s_Missing", {"", "", ""}, 1, 10, nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.effect) + " detail " + std::to_string(r.detail) + " effects " +
                     std::to_string(r.effects) + " bump " + std::to_string(r.bump_env) + " cube " +
                     std::to_string(r.cube));
        game_option.water_quality = r.detail;
        game_option.water_effects = r.effects;
        sys3d.has_bump_env = r.bump_env;
        sys3d.has_cube_maps = r.cube;
        Water* w = add(1000, 1000, r.env, r.effect);
        const Material& m = w->plane()->materials[w->material];
        for (int s = 0; s < 3; ++s) {
            if (std::string(r.slots[s]) == "R") {
                EXPECT_NE(w->reflection, nullptr);
                EXPECT_EQ(m.textures[s], w->reflection) << "slot " << s;
            } else {
                EXPECT_EQ(texture_name(m, s), r.slots[s]) << "slot " << s;
            }
        }
        const bool reflects = std::string(r.slots[0]) == "R" || std::string(r.slots[1]) == "R";
        EXPECT_EQ(w->reflection != nullptr, reflects);
        EXPECT_EQ(sector.get_attached_plane_count(), reflects ? 1 : 0);
        EXPECT_EQ(m.stage_mode, r.stage);
        EXPECT_EQ(m.blend_mode, r.blend);
        EXPECT_EQ(m.pass_kind, 2);
        EXPECT_TRUE(m.lighting_word & 0x100);
        // The bump mode reaches the plane as its draw mode (2 bump environment).
        const bool bump_on = r.bump_mode && std::string(r.bump_mode).find("(2)") != std::string::npos;
        EXPECT_EQ(w->plane()->draw_mode, bump_on ? 2 : 0);
        // Vertex colours follow the detail.
        EXPECT_EQ(vertices(w)[0].diffuse, r.detail >= 2 ? Water::FULL_COLOUR : Water::PLAIN_COLOUR);
        water_array.remove(w->id);
        EXPECT_EQ(water_array.reflections[0], nullptr);
    }
}

TEST_F(WaterTest, ReflectionsAreSharedWithinTenUnits) {
    Texture* a = water_array.get_reflection(100.0f);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(water_array.get_reflection(105.0f), a);
    Texture* c = water_array.get_reflection(120.0f);
    ASSERT_NE(c, nullptr);
    EXPECT_NE(c, a);
    EXPECT_EQ(water_array.reflections[0]->users, 2);
    water_array.release_reflection(95.0f);
    EXPECT_EQ(water_array.reflections[0]->users, 1);
    water_array.release_reflection(100.0f);
    EXPECT_EQ(water_array.reflections[0], nullptr);
    // A new height finds the freed slot first.
    Texture* d = water_array.get_reflection(300.0f);
    EXPECT_EQ(water_array.reflections[0]->texture, d);
    water_array.release_reflection(300.0f);
    water_array.release_reflection(120.0f);

    // All 64 slots held by other heights: no texture, and no slot is disturbed.
    WaterReflection held[WaterArray::REFLECTIONS];
    for (int i = 0; i < WaterArray::REFLECTIONS; ++i) {
        held[i].height = float(i) * 100.0f;
        held[i].users = 1;
        water_array.reflections[i] = &held[i];
    }
    EXPECT_EQ(water_array.get_reflection(50.0f), nullptr);
    for (int i = 0; i < WaterArray::REFLECTIONS; ++i)
        EXPECT_EQ(water_array.reflections[i], &held[i]);
    water_array.clear_reflections();
}

TEST_F(WaterTest, FadeAroundTheCityCamera) {
    game_option.water_quality = 2;
    game_option.water_effects = 1;
    Water* w = add(10000, 10000);
    ASSERT_EQ(w->columns(), 21); // 500 units apart
    View3D view;
    city_view.view3d = &view;
    sys.view_mode = VIEW_MODE_CITY;
    auto alpha = [&](int c, int r) { return vertices(w)[r * 21 + c].diffuse >> 24; };
    struct Case {
        float dz;
        uint32_t at_2000; // column 14 of row 10: 2000 units away
    } cases[] = {
        {300, uint32_t(112 + 1000.0f * 143 / 2500)}, {500, uint32_t(112 + 1000.0f * 143 / 3000)}, {-5, 255u}};
    for (const Case& c : cases) {
        view.eye[0] = 5000;
        view.eye[1] = 5000;
        view.eye[2] = c.dz;
        water_array.process();
        EXPECT_EQ(w->faded, 1);
        EXPECT_EQ(alpha(10, 10), 112u); // under the camera
        EXPECT_EQ(alpha(11, 10), 112u); // 500 away
        EXPECT_EQ(alpha(14, 10), c.at_2000) << c.dz;
        EXPECT_EQ(alpha(19, 10), 255u); // 4500 away
    }
    // Detail 1 with effects on gives 176 near the camera.
    game_option.water_quality = 1;
    water_array.process();
    EXPECT_EQ(alpha(10, 10), 176u);
    // The camera leaves the grown box: the last window is opaque again, no new fade.
    view.eye[0] = 20000;
    water_array.process();
    EXPECT_EQ(w->faded, 0);
    EXPECT_EQ(alpha(10, 10), 255u);
    EXPECT_EQ(alpha(14, 10), 255u);
    // Outside the city view the camera is taken as the origin.
    sys.view_mode = 0;
    water_array.process();
    EXPECT_EQ(w->faded, 1);
    EXPECT_EQ(alpha(0, 0), 176u);
}

// Effect names are particle scripts looked up as NAME.TXT and compiled; a water holds two.
TEST_F(WaterTest, EffectsAreParticleScripts) {
    particle_emitter_res.free();
    particle_emitter_res.init();
    Water* w = add(1000, 1000);
    w->add_effect("SPLASH");
    w->add_effect("smoke");
    w->add_effect("CANDLE");
    EXPECT_EQ(w->effect_count, 2);
    EXPECT_EQ(w->effects[0], particle_emitter_res.find("SPLASH.TXT", 0));
    EXPECT_GT(w->effects[0], 0);
    EXPECT_EQ(w->effects[1], particle_emitter_res.find("SMOKE.TXT", 0));
    // The water under a point, its box grown by the margin.
    EXPECT_EQ(water_array.find_at({1050, 500, 0}, 100), w);
    EXPECT_EQ(water_array.find_at({1150, 500, 0}, 100), nullptr);
    particle_emitter_res.free(); // the compiled scripts hold textures of this device
}
