// The player's restaurant of the sample world, "Corner Bistro" in BAYTOWN, selected in the city
// view: the frame builds its shown storey's planes, and the storey is seen from above.
#include "city/City.h"
#include "city/SampleWorld.h"
#include "firm/Firm.h"
#include "firm/FirmArray.h"
#include "interior/Floor.h"
#include "mesh/Plane.h"
#include "platform/math/MathLib.h"
#include "render/Sys3D.h"
#include "scene/Sector.h"
#include "scene/View3D.h"
#include "scene/ViewCamera.h"
#include "screens/front/FrontFixture.h"
#include "tables/RestaurantNameRes.h"
#include "tables/TextureRes.h"
#include "view/CityView.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {
class SampleStorey : public FrontFixture {
protected:
    std::unique_ptr<SampleWorld> world;

    void SetUp() override {
        FrontFixture::SetUp();
        world = std::make_unique<SampleWorld>();
        floor_texture_res.init("FLOOR_T", "FLOORTHM", "USERDATA\\FLOOR_T\\");
        wall_texture_res.init("WALL_T", "WALLTHM", "USERDATA\\WALL_T\\");
        base_view_init();
        city_view.init();
        ASSERT_GT(city_array.create_city_by_res(city_res.find("BAYTOWN")), 0);
        city_view.set_city_by_name("BAYTOWN");
        city_view.activate();
    }
    void TearDown() override {
        city_view.select_occupier(0, 0);
        city_view.free_floor_sectors();
        city_view.deactivate(1, 1);
        city_view.set_city(0);
        city_view.deinit();
        world.reset();
        std::filesystem::remove(std::filesystem::path(MV_GAME_DIR) / "MAP" / "BAYTOWN" / "11.ctr");
        floor_texture_res.deinit();
        wall_texture_res.deinit();
        base_view_deinit();
        FrontFixture::TearDown();
    }
};
} // namespace

TEST_F(SampleStorey, CornerBistroShowsItsStoreyOpenedFromAbove) {
    Firm* bistro = nullptr;
    for (int32_t i = 1; i <= firm_array.size(); ++i)
        if (Firm* f = firm_array.get_firm(i); f && f->name_id == restaurant_name_res.find("CORNERB")) bistro = f;
    ASSERT_NE(bistro, nullptr);
    Floor* storey = bistro->get_floor(1);
    ASSERT_NE(storey, nullptr);
    ASSERT_GT(storey->width, 0);

    city_view.select_occupier(bistro->recno, 1);
    ASSERT_EQ(city_view.get_open_floor(), storey);
    city_view.focus_on_occupier(bistro->recno, true, false);
    ViewCamera camera;
    city_view.view3d->get_camera(&camera);
    camera.tilt = 1.3f;
    city_view.view3d->set_camera(&camera);
    sys3d.device->clear(0, nullptr, GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, 0xFF0000FF, 1.0f, 0);
    city_view.render_ordered();

    ASSERT_NE(storey->sector, nullptr);
    Plane* plane = storey->sector->geometry;
    ASSERT_NE(plane, nullptr) << "the frame built the storey";
    EXPECT_GT(plane->face_count, 2 * storey->width) << "floor cells, wall strips and tops";
    EXPECT_EQ(plane->materials[plane->material_count - 1].stage_mode, 0x20011) << "the wall tops";

    // The storey's middle, seen from above, is its floor's picture, not the sky.
    int32_t sx = 0, sy = 0;
    float depth = 0;
    D3DVECTOR centre = {storey->width * 8.0f, storey->height * 8.0f, 0};
    D3DVECTOR world_centre;
    point_transform(world_centre, centre, storey->matrix);
    ASSERT_TRUE(city_view.view3d->project(world_centre, &sx, &sy, &depth));
    EXPECT_NE(pixel(sx, sy), 0xFF0000FFu);
}
