// Ground shadows: the shape each code ending gives, the best-fitting proportion (an exact one
// first, the higher number among equally near ones), and the picture region as texture
// coordinates, and a shadow laid as a quad into the scene's shadow plane.
#include "SampleSetTest.h"
#include "mesh/Plane.h"
#include "platform/math/MathTypes.h"
#include "render/VertexFormat.h"
#include "scene/Scene.h"
#include "tables/GamePlayRes.h"
#include "tables/ShadowRes.h"

namespace {
// Loads the shadow table from the sample set for each test, and drops it before the set is closed.
class Shadows : public SampleSetTest {
protected:
    void SetUp() override {
        SampleSetTest::SetUp();
        shadow_res.init();
    }
    void TearDown() override {
        shadow_res.deinit();
        SampleSetTest::TearDown();
    }
};
} // namespace

TEST_F(Shadows, ShapeOfEachCodeEnding) {
    // Only the last letter decides, in either case: "c" gives 2, "r" gives 1, and anything else,
    // the empty code included, gives 3.
    for (const auto& [code, shape] : std::initializer_list<std::pair<const char*, int>>{
             {"128x128c", 2}, {"A1C", 2}, {"64x128r", 1}, {"128x64R", 1}, {"plain", 3}, {"", 3}})
        EXPECT_EQ(ShadowRes::shape_of(code), shape) << code;
    ASSERT_EQ(shadow_res.rec_count, 6);
    EXPECT_EQ(shadow_res.find("128X128C"), 1);
    EXPECT_EQ(shadow_res[1]->shape, ShadowInfo::CIRCULAR);
    EXPECT_EQ(shadow_res[3]->shape, ShadowInfo::RECTANGULAR);
    EXPECT_EQ(shadow_res[6]->shape, ShadowInfo::OTHER);
}

TEST_F(Shadows, BestFitPrefersExactThenTheHigherNumber) {
    struct Case {
        float first, second;
        int32_t shape, want;
    };
    // The proportion is the first size divided by the second: 3/1 has no exact match and goes to
    // the nearest, 2. With 1.5/1 the proportions 1 and 2 are each 0.5 away, and the later entry
    // wins.
    const Case cases[] = {
        {1, 2, ShadowInfo::RECTANGULAR, 2}, // exact 0.5
        {2, 1, ShadowInfo::RECTANGULAR, 3}, // exact 2
        {1, 1, ShadowInfo::RECTANGULAR, 4}, // exact 1
        {3, 1, ShadowInfo::RECTANGULAR, 3}, // nearest 2
        {1, 1, ShadowInfo::CIRCULAR, 1},    // exact
        {1.5f, 1, ShadowInfo::CIRCULAR, 5}, // 1 and 2 equally near: the higher number
        {1, 1, 4, 0},                       // no shadow has the shape
    };
    for (const Case& c : cases)
        EXPECT_EQ(shadow_res.find_best_fit(c.first, c.second, c.shape), c.want)
            << c.first << "/" << c.second << " shape " << c.shape;
}

TEST_F(Shadows, RegionAsTextureCoordinates) {
    float uv[4];
    // The order is left, top, right, bottom. On a texture 128 wide, 0.25 to 0.75 is the span from
    // 32 to 96, half the width at full height.
    shadow_res[2]->get_uv(128, 128, uv);
    EXPECT_FLOAT_EQ(uv[0], 0.25f);
    EXPECT_FLOAT_EQ(uv[1], 0.0f);
    EXPECT_FLOAT_EQ(uv[2], 0.75f);
    EXPECT_FLOAT_EQ(uv[3], 1.0f);
    // A size of 0 cannot be divided by; the answer is then the whole texture.
    shadow_res[3]->get_uv(0, 0, uv);
    EXPECT_FLOAT_EQ(uv[0], 0.0f);
    EXPECT_FLOAT_EQ(uv[1], 0.0f);
    EXPECT_FLOAT_EQ(uv[2], 1.0f);
    EXPECT_FLOAT_EQ(uv[3], 1.0f);
}

TEST_F(Shadows, FaintColourLaysNothingAndAQuadHasOrderedCorners) {
    game_play_res.load("RESOURCE\\GAMEPLAY.RES", false);
    Scene scene;
    // Corners given crosswise: a has the smaller x but the larger y. The quad takes its height
    // from a's z of 3, and b's 9 plays no part.
    const D3DVECTOR a = {1, 8, 3}, b = {5, 2, 9};
    shadow_res.add_fake_shadow(&scene, 0, 1, a, b, 0x0F102030, 0x20002); // alpha 15 < 16
    EXPECT_EQ(scene.shadow_plane, nullptr);

    shadow_res.add_fake_shadow(&scene, 0, 1, a, b, 0x80102030, 0x20002);
    Plane* plane = scene.shadow_plane;
    ASSERT_NE(plane, nullptr);
    ASSERT_EQ(plane->vertex_count, 4);
    ASSERT_EQ(plane->face_count, 2);
    ASSERT_EQ(plane->material_count, 1);
    EXPECT_EQ(plane->materials[0].stage_mode, 0x20002);
    EXPECT_EQ(plane->materials[0].blend_mode, 0x1D);
    EXPECT_EQ(plane->materials[0].pass_kind, 2);
    EXPECT_EQ(plane->materials[0].flags & 0xF0, 0x20);
    const auto* v = static_cast<const VertexUnlit*>(plane->vertices[3]);
    // Both coordinates run from the larger value to the smaller. The picture lies turned: u grows
    // as y falls from 8 to 2, and v grows as x falls from 5 to 1.
    const float want[4][4] = {{5, 8, 0, 0}, {1, 8, 0, 1}, {5, 2, 1, 0}, {1, 2, 1, 1}}; // x, y, u, v
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(v[i].x, want[i][0]);
        EXPECT_FLOAT_EQ(v[i].y, want[i][1]);
        EXPECT_FLOAT_EQ(v[i].z, 3.0f);
        EXPECT_FLOAT_EQ(v[i].u, want[i][2]);
        EXPECT_FLOAT_EQ(v[i].v, want[i][3]);
        EXPECT_EQ(v[i].diffuse, 0x80102030u);
    }
    // The two triangles share the four vertices, one starting at vertex 0 and the other at 2.
    EXPECT_EQ(plane->faces[0].v[0], 0);
    EXPECT_EQ(plane->faces[1].v[0], 2);
    EXPECT_EQ(plane->faces[1].v[2], 3);

    // Every call adds a quad to the same plane.
    shadow_res.add_fake_shadow(&scene, 0, 2, a, b, 0xFF000000, 0x20002);
    // Four vertices and two faces more, but still one material, although the third argument
    // changed from 1 to 2.
    EXPECT_EQ(plane->vertex_count, 8);
    EXPECT_EQ(plane->face_count, 4);
    EXPECT_EQ(plane->material_count, 1);
    game_play_res.free();
}
