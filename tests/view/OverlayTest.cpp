// The views' guide geometry as the player sees it: textured quads read back texel by texel,
// lines and curve outlines, and the floor's cell grid merged into as few quads as its cells
// allow.
#include "mesh/PlaneDrawFixture.h"

#include "interior/Floor.h"
#include "render/VertexFormat.h"
#include "render/TextureDir.h"
#include "render/VgaBuf.h"
#include "shell/Sys.h"
#include "view/BaseView.h"
#include "view/CityView.h"
#include "view/CurveSegment.h"
#include "view/PlaceView.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {
constexpr uint8_t WHITE[4] = {255, 255, 255, 255};

class Overlay : public PlaneDrawFixture {
protected:
    BaseView base{"test"};
    Plane* plane = nullptr;

    void SetUp() override {
        PlaneDrawFixture::SetUp();
        plane = Plane::make_new(4, 1);
        plane->create(0, 0, 0, 0);
    }
    void TearDown() override {
        Plane::free_plane(plane);
        PlaneDrawFixture::TearDown();
    }
    uint32_t draw_and_read(float x, float y) {
        clear();
        begin();
        plane->draw(&view, 2);
        end();
        return at(x, y);
    }
    // A 640 x 480 view looking at the origin from 200 units away.
    VgaBuf target;
    void look_at_origin() {
        base.view = &view;
        view.init();
        target.width = 640;
        target.height = 480;
        view.set_viewport(&target, &target, 0, 0, 639, 479);
        ViewCamera cam;
        cam.init();
        cam.distance = 200;
        view.set_camera(&cam);
    }
    const VertexUnlit* vertices() const {
        return static_cast<const VertexUnlit*>(plane->get_vertices(nullptr));
    }
};

// A 2 x 2 texture of four colours: red, green on the first row, blue, yellow on the second.
constexpr uint32_t TEXELS[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00};
} // namespace

TEST_F(Overlay, AQuadOfTheWholeTextureShowsEveryTexel) {
    texture("QUADTEX", {TEXELS[0], TEXELS[1], TEXELS[2], TEXELS[3]}, 2, 2);
    base.add_overlay_quad(-0.8f, -0.8f, 0.8f, 0.8f, WHITE, 0.5f, "QUADTEX", -1, -1, -1, -1, plane);
    ASSERT_EQ(plane->face_count, 2);
    ASSERT_EQ(plane->material_count, 1);
    const Material& m = plane->materials[0];
    EXPECT_EQ(m.stage_mode, 1);
    EXPECT_EQ(m.blend_mode, 16);
    EXPECT_EQ(m.filter_mode, 2);
    EXPECT_EQ(m.pass_kind, 2);
    // Texel centres: the first and last texel of each axis.
    EXPECT_FLOAT_EQ(vertices()[0].u, 0.25f);
    EXPECT_FLOAT_EQ(vertices()[3].v, 0.75f);

    // The first texture axis runs along y, the second along x.
    expect_rgb(draw_and_read(-0.7f, -0.7f), 255, 0, 0);
    expect_rgb(draw_and_read(0.7f, -0.7f), 0, 0, 255);
    expect_rgb(draw_and_read(-0.7f, 0.7f), 0, 255, 0);
    expect_rgb(draw_and_read(0.7f, 0.7f), 255, 255, 0);
    expect_rgb(draw_and_read(0.9f, 0.9f), 0, 0, 0); // outside the quad
}

TEST_F(Overlay, ASubRectangleShowsExactlyItsTexel) {
    texture("QUADTEX", {TEXELS[0], TEXELS[1], TEXELS[2], TEXELS[3]}, 2, 2);
    const uint8_t grey[4] = {128, 128, 128, 255};
    base.add_overlay_quad(-0.8f, -0.8f, 0.8f, 0.8f, grey, 0.5f, "QUADTEX", 1, 0, 1, 0, plane);
    for (float x : {-0.7f, 0.0f, 0.7f})
        for (float y : {-0.7f, 0.7f})
            expect_rgb(draw_and_read(x, y), 0, 128, 0, 6); // green, times the grey vertex colour

    // The same material again is shared; another colour of texture is not.
    base.add_overlay_quad(0, 0, 0.1f, 0.1f, grey, 0.5f, "QUADTEX", 0, 0, 0, 0, plane);
    EXPECT_EQ(plane->material_count, 1);
    base.add_overlay_quad(0, 0, 0.1f, 0.1f, grey, 0.5f, nullptr, 0, 0, 0, 0, plane);
    EXPECT_EQ(plane->material_count, 2);
    EXPECT_EQ(plane->face_count, 6);
}

TEST_F(Overlay, AMissingTextureDrawsTheQuadPlainInItsColour) {
    const uint8_t teal[4] = {0, 128, 128, 255};
    base.add_overlay_quad(-0.5f, -0.5f, 0.5f, 0.5f, teal, 0.5f, "NO_SUCH_TEXTURE", 0, 0, 3, 3, plane);
    EXPECT_EQ(plane->materials[0].textures[0], nullptr);
    EXPECT_FLOAT_EQ(vertices()[3].u, 1.0f);
    EXPECT_EQ(vertices()[0].diffuse, 0xFF008080u);
    expect_rgb(draw_and_read(0, 0), 0, 128, 128);
}

TEST_F(Overlay, LinesAndCurvesAddTheirSegments) {
    look_at_origin();
    Scene scene_of_view;
    scene_of_view.init();
    view.set_scene(&scene_of_view);
    const uint8_t red[4] = {255, 0, 0, 255};

    base.draw_line({-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, red, plane);
    ASSERT_EQ(plane->face_count, 1);
    EXPECT_EQ(plane->materials[0].blend_mode, 15);
    EXPECT_EQ(plane->faces[0].v[2], Plane::NO_INDEX) << "a line face";
    expect_rgb(draw_and_read(0.0f, 0.0f), 255, 0, 0, 8);

    // Curves go to the scene's overlay plane, made on first use.
    CurvePiece straight;
    straight.points[1] = {10, 0, 0};
    ASSERT_TRUE(base.draw_curve(straight, red, false));
    ASSERT_NE(scene_of_view.overlay_plane, nullptr);
    EXPECT_EQ(scene_of_view.overlay_plane->face_count, 1);

    CurvePiece cubic;
    cubic.kind = CurvePiece::CUBIC;
    cubic.points[1] = {10, 10, 0};
    cubic.points[2] = {20, 10, 0};
    cubic.points[3] = {30, 0, 0};
    ASSERT_TRUE(base.draw_curve(cubic, red, true));
    EXPECT_EQ(scene_of_view.overlay_plane->face_count, 1 + 3 + 10) << "control polygon and ten samples";
    EXPECT_EQ(scene_of_view.overlay_plane->material_count, 1) << "colours are the vertices'";

    CurvePiece behind = cubic; // far off to the side
    for (D3DVECTOR& p : behind.points)
        p.x += 1.0e6f;
    EXPECT_FALSE(base.draw_curve(behind, red, true));
    EXPECT_EQ(scene_of_view.overlay_plane->face_count, 14);
    view.set_scene(nullptr);
    view.deinit();
}

TEST_F(Overlay, PointMarkersAnswerTheirScreenPositionOrNone) {
    look_at_origin();
    D3DVECTOR out{};
    base.draw_point_marker(&out, {0, 0, 0}, 0xFFFFFFFF, BaseView::NO_LABEL, 3);
    EXPECT_EQ(out.z, 3.0f) << "the target is on screen";
    EXPECT_NEAR(out.x, 320, 2);
    EXPECT_NEAR(out.y, 240, 2);
    base.draw_point_marker(&out, {1.0e6f, 0, 0}, 0xFFFFFFFF, 12, 3);
    EXPECT_EQ(out.z, -1.0f) << "far off to the side";
    view.deinit();
}

namespace {
struct GridCase {
    const char* name;
    int16_t width, height;
    std::vector<uint8_t> types; // first cell byte, row by row
    int32_t quads;
};
} // namespace

TEST_F(Overlay, TheGridMergesUniformCellsIntoQuads) {
    const GridCase cases[] = {
        {"all zero", 4, 4, std::vector<uint8_t>(16, 0), 0},
        {"uniform", 4, 4, std::vector<uint8_t>(16, 4), 1},
        {"2 x 1 split", 2, 1, {4, 11}, 2},
        {"one odd corner", 4, 4, {4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 2}, 7},
        {"values beyond the table", 2, 1, {15, 200}, 0},
    };
    sys.view_mode = VIEW_MODE_PLACE;
    place_view.grid_overlay_mode = 1;
    for (const GridCase& c : cases) {
        Floor floor;
        floor.width = c.width;
        floor.height = c.height;
        for (uint8_t t : c.types)
            floor.cells.push_back({t, 0});
        Plane* grid = Plane::make_new(4, 1);
        grid->create(0, 0, 0, 0);
        base.build_grid_overlay(&floor, grid);
        EXPECT_EQ(grid->face_count, 2 * c.quads) << c.name;
        EXPECT_EQ(grid->material_count, 1) << c.name;
        Plane::free_plane(grid);
    }
    place_view.grid_overlay_mode = 0;
    sys.view_mode = 0;
}

TEST_F(Overlay, GridColoursAndTheGridMaterial) {
    Floor floor;
    floor.width = 2;
    floor.height = 1;
    floor.flag = 1;
    floor.cells = {{4, 3}, {11, 1}};            // cell types 4 and 11; second values 3 and 1
    std::filesystem::current_path(MV_GAME_DIR); // the sample data's GRID_EXT, found as the game finds it
    texture_manager.deinit();
    texture_dir.deinit();
    texture_dir.init();
    texture_manager.init();
    sys.view_mode = VIEW_MODE_CITY;
    city_view.grid_overlay_mode = 1;
    base.build_grid_overlay(&floor, plane);
    ASSERT_EQ(plane->face_count, 4);
    const Material& m = plane->materials[0];
    EXPECT_EQ(m.stage_mode, 0x20011);
    EXPECT_EQ(m.blend_mode, 14);
    EXPECT_EQ(m.pass_kind, 2);
    EXPECT_EQ(m.flags & 0x20, 0x20);
    EXPECT_NE(m.textures[0], nullptr) << "GRID_EXT";
    // Type 4 is colour 1 (B, G, R = 92, 236, 236), type 11 colour 7 (white), alpha 136.
    EXPECT_EQ(vertices()[0].diffuse, 0x88ECEC5Cu);
    EXPECT_EQ(vertices()[4].diffuse, 0x88FFFFFFu);
    // The second cell's quad: x 16..32, the texture once per cell.
    EXPECT_FLOAT_EQ(vertices()[4].x, 16.0f);
    EXPECT_FLOAT_EQ(vertices()[7].x, 32.0f);
    EXPECT_FLOAT_EQ(vertices()[7].y, 16.0f);
    EXPECT_FLOAT_EQ(vertices()[7].u, 1.0f);
    EXPECT_FLOAT_EQ(vertices()[7].v, 2.0f);

    // Mode 2 colours by the second byte: 3 -> colour 4, 1 -> colour 2.
    Plane* second = Plane::make_new(4, 1);
    second->create(0, 0, 0, 0);
    city_view.grid_overlay_mode = 2;
    base.build_grid_overlay(&floor, second);
    ASSERT_EQ(second->face_count, 4);
    const auto* v = static_cast<const VertexUnlit*>(second->get_vertices(nullptr));
    EXPECT_EQ(v[0].diffuse, 0x8800FFFFu);
    EXPECT_EQ(v[4].diffuse, 0x88EC0CDCu);
    Plane::free_plane(second);

    // A quad drawn by the city view while its grid shows blends by mode 17.
    city_view.add_overlay_quad(0, 0, 1, 1, WHITE, 0, nullptr, 0, 0, 0, 0, plane);
    EXPECT_EQ(plane->materials[plane->material_count - 1].blend_mode, 17);
    city_view.grid_overlay_mode = 0;
    sys.view_mode = 0;
    Plane::free_plane(plane); // its texture goes before the folder list
    texture_dir.deinit();
}
