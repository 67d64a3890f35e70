// The tools' one-frame shapes of the city view: what each primitive appends to the scene's
// overlay plane (vertices, faces, shared materials), and nothing without a city.
#include "city/City.h"
#include "city/CityArray.h"
#include "interior/Floor.h"
#include "mesh/Material.h"
#include "mesh/Plane.h"
#include "render/Math3D.h"
#include "render/VertexFormat.h"
#include "scene/Scene.h"
#include "screens/front/FrontFixture.h"
#include "shell/SysTestReset.h"
#include "view/CityView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {
// Bytes run red, green, blue, alpha, so GREEN packs into a vertex colour as 0x8000FF00: alpha 128
// on top, then the three colours.
constexpr uint8_t GREEN[4] = {0, 255, 0, 128};
constexpr uint8_t RED[4] = {255, 0, 0, 128};

// Gives each test a blank 8 x 8 city shown by city_view. The floor's matrix is the identity, so
// cell positions come out unmoved and can be compared as plain numbers.
class OverlayPrimitives : public FrontFixture {
protected:
    int16_t city = 0;
    Floor floor;

    void SetUp() override {
        FrontFixture::SetUp();
        load_sample_tuning();
        base_view_init();
        city_view.init();
        city = int16_t(city_array.create_blank_city(8, 8));
        city_view.set_city(city);
        floor.matrix = matrix_identity;
    }
    void TearDown() override {
        // Most tests draw no frame, so their plane is still on the scene and is deleted here,
        // while the city is still set. The check covers a test that has already set the city to 0.
        if (Scene* s = city_view.get_scene()) s->delete_overlay_plane();
        city_view.set_city(0);
        city_view.deinit();
        city_array.deinit();
        base_view_deinit();
        game_play_res.free();
        FrontFixture::TearDown();
    }
    // Null until a primitive has drawn something. The scene itself is not checked, so a city must
    // be set.
    static Plane* plane() { return city_view.get_scene()->overlay_plane; }
    static const VertexUnlit* vertices() {
        return static_cast<const VertexUnlit*>(plane()->get_vertices(nullptr));
    }
};
} // namespace

TEST_F(OverlayPrimitives, NoCityNoPlane) {
    Scene* scene = city_view.get_scene();
    // Fetched before the city goes, because plane() would look the scene up again through
    // city_view.
    ASSERT_NE(scene, nullptr);
    city_view.set_city(0);
    const uint8_t six[6][4] = {};
    city_view.draw_cell_rect(0, 0, 1, 1, GREEN, &floor, 0);
    city_view.add_overlay_rect(0, 0, 5, 5, GREEN, 0);
    city_view.add_overlay_box(0, 0, 0, 1, 1, 1, six);
    city_view.add_overlay_sphere(0, 0, 0, 5, GREEN);
    city_view.add_overlay_beam(0, 0, 5);
    city_view.draw_wire_box(0, 0, 0, 1, 1, 1, GREEN);
    EXPECT_EQ(scene->overlay_plane, nullptr);
}

TEST_F(OverlayPrimitives, CellRectIsTwoTrianglesOverTheCell) {
    // The cell range includes both ends, so 3..3 by 4..4 is one cell. At 16 units a cell it spans
    // x 48..64 and y 64..80.
    city_view.draw_cell_rect(3, 4, 3, 4, GREEN, &floor, 0);
    ASSERT_NE(plane(), nullptr);
    EXPECT_EQ(plane()->vertex_format, 4);
    // The triangles share no vertices: both corners of the diagonal are stored twice. The count is
    // asserted because the loop below reads all six.
    ASSERT_EQ(plane()->vertex_count, 6);
    ASSERT_EQ(plane()->face_count, 2);
    const float want[6][2] = {{48, 64}, {64, 64}, {48, 80}, {48, 80}, {64, 64}, {64, 80}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_FLOAT_EQ(vertices()[i].x, want[i][0]) << i;
        EXPECT_FLOAT_EQ(vertices()[i].y, want[i][1]) << i;
        EXPECT_FLOAT_EQ(vertices()[i].z, 0) << i;
    }
    // Stored blue, green, red, alpha: 0xAARRGGBB.
    EXPECT_EQ(vertices()[0].diffuse, 0x8000FF00u);
    const Material& m = plane()->materials[0];
    EXPECT_EQ(m.pass_kind, 2);
    EXPECT_EQ(m.blend_mode, 16);
    EXPECT_EQ(m.stage_mode, 0x20011) << "colour and alpha from the vertices";
    EXPECT_NE(m.lighting_word & 0x20, 0u);

    // A second quad of another colour shares the material: colour is per vertex.
    city_view.draw_cell_rect(0, 0, 0, 0, RED, &floor, 0);
    EXPECT_EQ(plane()->face_count, 4);
    EXPECT_EQ(plane()->material_count, 1);
}

TEST_F(OverlayPrimitives, OnlyTheLastMaterialIsShared) {
    const uint8_t six[6][4] = {{1, 2, 3, 4},     {5, 6, 7, 8},     {9, 10, 11, 12},
                               {13, 14, 15, 16}, {17, 18, 19, 20}, {21, 22, 23, 24}};
    city_view.add_overlay_box(0, 0, 0, 10, 20, 30, six);
    // Four vertices for each of the six faces, not eight shared corners, since every face has its
    // own colour. Face 4 therefore starts at vertex 16.
    ASSERT_EQ(plane()->vertex_count, 24);
    EXPECT_EQ(plane()->face_count, 12);
    EXPECT_EQ(plane()->materials[0].blend_mode, 15);
    EXPECT_EQ(plane()->materials[0].stage_mode, 0x20011);
    EXPECT_EQ(plane()->materials[0].lighting_word, 0x100u);
    // Face 4 is the top, in its own colour, corners (x1,y1), (x2,y1), (x1,y2), (x2,y2) at z2.
    const VertexUnlit& top = vertices()[16];
    EXPECT_FLOAT_EQ(top.z, 30);
    // six[4] is {17, 18, 19, 20}, in hex 11, 12, 13 with alpha 14.
    EXPECT_EQ(top.diffuse, 0x14111213u);
    EXPECT_FLOAT_EQ(vertices()[17].x, 10);
    EXPECT_FLOAT_EQ(vertices()[18].y, 20);
    const D3DVECTOR a{0, 0, 0}, b{1, 0, 0}, c{0, 1, 0};
    city_view.add_overlay_triangle(a, b, c, GREEN);
    EXPECT_EQ(plane()->material_count, 2) << "box, then triangle";
    // The box's earlier material is not looked up again: only the last one is compared, so this
    // box appends a third and the next triangle a fourth.
    city_view.add_overlay_box(0, 0, 0, 1, 1, 1, six);
    city_view.add_overlay_triangle(a, b, c, GREEN);
    EXPECT_EQ(plane()->material_count, 4) << "each change of kind appends one";
    city_view.add_overlay_triangle(a, b, c, RED);
    EXPECT_EQ(plane()->material_count, 4);
}

TEST_F(OverlayPrimitives, RectangleIsCentredOnTheIntegerHalves) {
    // The centre is 5 / 2 = 2 in whole numbers, but the half size stays 2.5, so the edges fall at
    // -0.5 and 4.5 rather than 0 and 5.
    city_view.add_overlay_rect(0, 0, 5, 5, GREEN, 7);
    ASSERT_EQ(plane()->vertex_count, 6);
    // Corners c0 .. c3 of a 5 x 5 square around (2, 2) at height 7.
    EXPECT_FLOAT_EQ(vertices()[0].x, -0.5f);
    EXPECT_FLOAT_EQ(vertices()[0].y, -0.5f);
    EXPECT_FLOAT_EQ(vertices()[1].x, 4.5f);
    EXPECT_FLOAT_EQ(vertices()[2].y, 4.5f);
    EXPECT_FLOAT_EQ(vertices()[5].x, 4.5f);
    EXPECT_FLOAT_EQ(vertices()[5].y, 4.5f);
    EXPECT_FLOAT_EQ(vertices()[0].z, 7);

    // A quarter turn swaps width and depth about the centre.
    city_view.add_overlay_rotated_rect(100, 50, 0, 20, 10, std::numbers::pi_v<float> / 2, GREEN);
    // The first rectangle took vertices 0..5. Here (100, 50) is the centre: corner (-10, -5)
    // turned a quarter becomes (5, -10), giving (105, 40).
    const VertexUnlit& c0 = vertices()[6];
    EXPECT_NEAR(c0.x, 105, 1e-3);
    EXPECT_NEAR(c0.y, 40, 1e-3);
}

TEST_F(OverlayPrimitives, SphereAndBeamSizes) {
    city_view.add_overlay_sphere(10, 20, 30, 5, GREEN);
    // A grid of 21 x 21 vertices, with 20 x 20 quads of two triangles between them.
    EXPECT_EQ(plane()->vertex_count, 441);
    EXPECT_EQ(plane()->face_count, 800);
    for (int i = 0; i < 441; ++i) {
        const VertexUnlit& v = vertices()[i];
        EXPECT_NEAR(std::hypot(v.x - 10, v.y - 20, v.z - 30), 5.0f, 1e-3) << i;
    }
    EXPECT_EQ(plane()->faces[799].v[0], 439);
    EXPECT_EQ(plane()->faces[799].v[2], 440);

    city_view.add_overlay_beam(-40, 60, 8);
    // Two rings of 21 vertices, joined by 20 quads, which add 40 faces to the sphere's 800.
    EXPECT_EQ(plane()->vertex_count, 441 + 42);
    EXPECT_EQ(plane()->face_count, 840);
    EXPECT_EQ(plane()->material_count, 1) << "the beam shares the sphere's material";
    const VertexUnlit* ring = vertices() + 441;
    // Each ring closes: its first and last vertex coincide.
    EXPECT_NEAR(ring[0].x, ring[20].x, 1e-3);
    EXPECT_NEAR(ring[0].y, ring[20].y, 1e-3);
    EXPECT_NEAR(ring[21].x, ring[41].x, 1e-3);
    EXPECT_FLOAT_EQ(ring[0].z, 3000);
    EXPECT_FLOAT_EQ(ring[21].z, -500);
    EXPECT_EQ(ring[0].diffuse, 0x8844FF00u);  // red 68, green 255, blue 0, alpha 136
    // Blue differs between the two ends of the ring although they coincide, so the closing vertex
    // can't be merged with the first.
    EXPECT_EQ(ring[20].diffuse, 0x8844FFFFu); // blue 255 at the end of the ring
}

TEST_F(OverlayPrimitives, WireBoxIsTwelveLines) {
    city_view.draw_wire_box(0, 0, 0, 10, 10, 10, GREEN);
    ASSERT_NE(plane(), nullptr);
    EXPECT_EQ(plane()->face_count, 12);
    // Each line keeps its own two end points, and each counts as one face.
    EXPECT_EQ(plane()->vertex_count, 24);
}

// The frame deletes the plane after drawing it: a shape lasts one frame.
TEST_F(OverlayPrimitives, TheFrameDeletesThePlane) {
    city_view.draw_cell_rect(0, 0, 1, 1, GREEN, &floor, 0);
    ASSERT_NE(plane(), nullptr);
    city_view.render_ordered();
    EXPECT_EQ(plane(), nullptr);
}
