// The sample city BAYTOWN at night through the city view: the frame's pass gives its road
// pieces, street lights with their glows, traffic lights, decor and a car their actors, each
// in a sector, and they are drawn where the camera projects them.
#include "city/City.h"
#include "city/SampleWorld.h"
#include "game/GameTime.h"
#include "mesh/Actor.h"
#include "render/Sys3D.h"
#include "scene/ActorArray.h"
#include "scene/Billboard.h"
#include "scene/View3D.h"
#include "scene/ViewCamera.h"
#include "screens/front/FrontFixture.h"
#include "traffic/Car.h"
#include "traffic/CarArray.h"
#include "traffic/CarRes.h"
#include "traffic/Road.h"
#include "traffic/RoadArray.h"
#include "traffic/StreetLight.h"
#include "view/CityView.h"
#include "view/ObjectType.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace {
class SampleObjects : public FrontFixture {
protected:
    std::unique_ptr<SampleWorld> world;
    City* city = nullptr;

    void SetUp() override {
        FrontFixture::SetUp();
        world = std::make_unique<SampleWorld>();
        car_res.init();
        base_view_init();
        city_view.init();
        const int32_t id = city_array.create_city_by_res(city_res.find("BAYTOWN"));
        ASSERT_GT(id, 0);
        city_view.set_city_by_name("BAYTOWN");
        city_view.activate();
        city = city_view.get_city();
        ASSERT_NE(city, nullptr);
    }
    void TearDown() override {
        game_time.minutes = 0;
        for (int32_t i = car_array.size(); i >= 1; --i)
            car_array.del(i);
        city_view.deactivate(1, 1);
        city_view.set_city(0);
        city_view.deinit();
        car_res.deinit();
        world.reset();
        std::filesystem::remove(std::filesystem::path(MV_GAME_DIR) / "MAP" / "BAYTOWN" / "11.ctr");
        base_view_deinit();
        FrontFixture::TearDown();
    }
    // One frame with the camera on the point, looking down at it from the side.
    void frame_at(const D3DVECTOR& target) {
        ViewCamera camera = *city_view.default_camera;
        camera.target = target;
        camera.tilt = 0.6f;
        camera.distance = 500;
        city_view.view3d->set_camera(&camera);
        sys3d.device->clear(0, nullptr, GFX_CLEAR_TARGET, 0xFFFF0000, 1.0f, 0);
        city_view.render_ordered();
    }
    // The pixels of a square around the point's place on the screen.
    std::vector<uint32_t> around(const D3DVECTOR& p, int32_t half) {
        int32_t sx = 0, sy = 0;
        float depth = 0;
        EXPECT_TRUE(city_view.view3d->project(p, &sx, &sy, &depth));
        std::vector<uint32_t> out;
        for (int32_t y = sy - half; y <= sy + half; ++y)
            for (int32_t x = sx - half; x <= sx + half; ++x)
                out.push_back(rgb(x, y));
        return out;
    }
    // Whether the actor shows in the picture: the square around it changes when it is hidden.
    bool drawn_at(Actor* actor, const D3DVECTOR& p, int32_t half) {
        frame_at(p);
        const std::vector<uint32_t> shown = around(p, half);
        actor->visible = 0;
        frame_at(p);
        const std::vector<uint32_t> hidden = around(p, half);
        actor->visible = 1;
        return shown != hidden;
    }
};
} // namespace

TEST_F(SampleObjects, AtNightTheCitysObjectsAreDrawnWhereTheCameraProjectsThem) {
    game_time.minutes = 22 * 60;
    RoadPiece* piece = city->road_array ? city->road_array->get(1) : nullptr;
    ASSERT_NE(piece, nullptr);
    Car* car = car_array.get(car_array.add(piece->x, piece->y, piece->z, 1, piece));
    ASSERT_NE(car, nullptr);
    frame_at({2048, 2048, 0});

    int32_t by_type[64] = {};
    for (int32_t i = 1; i <= base_view_actors->count; ++i)
        if (Actor* a = BaseView::get_actor(i); a && a->owner) {
            ++by_type[a->owner->type & 63];
            EXPECT_NE(a->sector, nullptr) << "type " << a->owner->type;
        }
    EXPECT_GT(by_type[OBJ_ROAD_PIECE], 0);
    EXPECT_GT(by_type[OBJ_STREET_LIGHT], 0) << "lamps and their glows";
    EXPECT_GT(by_type[OBJ_DECOR], 0);
    EXPECT_EQ(by_type[OBJ_CAR], 1);

    Actor* body = BaseView::get_actor(car->actor_id);
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(drawn_at(body, {car->x, car->y, car->z + 20}, 6)) << "the car";

    StreetLight* lamp = city->get_street_light(1);
    ASSERT_NE(lamp, nullptr);
    lamp->update_lit();
    ASSERT_EQ(lamp->lit, 1) << "lamps are on at night";
    Actor* glow = BaseView::get_actor(lamp->glow_actor);
    ASSERT_NE(glow, nullptr);
    Actor* pole = BaseView::get_actor(lamp->lamp_actor);
    ASSERT_NE(pole, nullptr);
    EXPECT_TRUE(drawn_at(pole, {lamp->position[0], lamp->position[1], lamp->position[2] + 20}, 4))
        << "the lamp's pole";
    const D3DVECTOR halo = static_cast<Billboard*>(glow->companion)->position;
    EXPECT_TRUE(drawn_at(glow, halo, 4)) << "the glow over the lamp";
}
