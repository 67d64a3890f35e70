// The sample city's kiosk, a building mesh (.BDM) of a base, a middle and a top wall, loaded
// through the decor models and drawn by the city view's decor actor: in front of the camera
// its facade shows the atlas's base, middle and top bands at their heights.
#include "city/City.h"
#include "city/Decor.h"
#include "city/DecorRes.h"
#include "city/BldgMesh.h"
#include "city/SampleWorld.h"
#include "mesh/ActorDef.h"
#include "mesh/Plane.h"
#include "render/Sys3D.h"
#include "render/Texture.h"
#include "scene/View3D.h"
#include "scene/ViewCamera.h"
#include "screens/front/FrontFixture.h"
#include "traffic/CarRes.h"
#include "view/CityView.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

namespace {

class SampleKiosk : public FrontFixture {
protected:
    std::unique_ptr<SampleWorld> world;
    City* city = nullptr;

    void SetUp() override {
        FrontFixture::SetUp();
        world = std::make_unique<SampleWorld>();
        car_res.init();
        base_view_init();
        city_view.init();
        ASSERT_GT(city_array.create_city_by_res(city_res.find("BAYTOWN")), 0);
        city_view.set_city_by_name("BAYTOWN");
        city_view.activate();
        city = city_view.get_city();
        ASSERT_NE(city, nullptr);
    }
    void TearDown() override {
        city_view.deactivate(1, 1);
        city_view.set_city(0);
        city_view.deinit();
        car_res.deinit();
        world.reset();
        std::filesystem::remove(std::filesystem::path(MV_GAME_DIR) / "MAP" / "BAYTOWN" / "11.ctr");
        base_view_deinit();
        FrontFixture::TearDown();
    }
    Decor* kiosk() const {
        for (int32_t i = 1; i <= city->decor_ids.count; ++i)
            if (Decor* d = city->get_decor(i); d && d->model && !std::strcmp(d->model->name, "KIOSK02"))
                return d;
        return nullptr;
    }
};

// Distance per channel, the largest.
int bdm_colour_gap(uint32_t a, uint32_t b) {
    int gap = 0;
    for (int shift : {0, 8, 16})
        gap = std::max(gap, std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)));
    return gap;
}

} // namespace

TEST_F(SampleKiosk, TheFacadeShowsItsBandsAtTheirHeights) {
    Decor* decor = kiosk();
    ASSERT_NE(decor, nullptr);
    Plane* mesh = decor->model->get_mesh()->get_mesh();
    ASSERT_NE(mesh, nullptr);
    // Four faces of two columns: the front's base, middle and top merge into one quad a column;
    // on the other faces the base (another variant) stays a quad of its own.
    EXPECT_EQ(mesh->vertex_count, 4 * (2 + 3 * 4));
    ASSERT_EQ(mesh->material_count, 1);
    ASSERT_NE(mesh->materials[0].textures[0], nullptr);
    EXPECT_STREQ(mesh->materials[0].textures[0]->name, "BDM01");
    EXPECT_EQ(mesh->materials[0].stage_mode, BldgMesh::STAGE_MODE);

    // The camera in front of the face towards -y, level with the kiosk's middle.
    const float x = decor->placed_position[0], y = decor->placed_position[1], z = decor->placed_position[2];
    ViewCamera camera = *city_view.default_camera;
    camera.target = {x, y, z + 100};
    camera.heading = 1.5708f;
    camera.tilt = 0.1f;
    camera.distance = 450;
    city_view.view3d->set_camera(&camera);
    sys3d.device->clear(0, nullptr, GFX_CLEAR_TARGET, 0xFFFF00FF, 1.0f, 0);
    city_view.render_ordered();
    auto at = [&](float h) {
        int32_t sx = 0, sy = 0;
        float depth = 0;
        EXPECT_TRUE(city_view.view3d->project({x + 40, y - 80, z + h}, &sx, &sy, &depth));
        return rgb(sx, sy);
    };
    // The base band (the door row's blue) low, the middle band (sand) in the middle, the top band
    // (the roof's red) high: each the atlas's colour under the same light.
    struct Band {
        const char* name;
        float height;
        uint32_t atlas;
    } bands[] = {{"base", 20, 0x2060A0}, {"middle", 100, 0xE0C070}, {"top", 188, 0xA03020}};
    double light[3][3] = {};
    for (int b = 0; b < 3; ++b) {
        const uint32_t seen = at(bands[b].height);
        for (int c = 0; c < 3; ++c) {
            const int shift = 16 - 8 * c;
            light[b][c] = double(seen >> shift & 0xFF) / double(bands[b].atlas >> shift & 0xFF);
        }
        EXPECT_GT(light[b][0], 0.2) << bands[b].name << " " << std::hex << seen;
    }
    for (int b : {0, 2})
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(light[b][c], light[1][c], 0.08) << bands[b].name << " channel " << c;
    // Nothing of the kiosk above its top.
    EXPECT_GT(bdm_colour_gap(at(240), at(188)), 40);
}
