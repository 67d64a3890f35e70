// The second campaign's city as the player meets it, on the whole program over the sample
// data: the campaign book's second campaign opens Northbay's city view, and at night the frame
// loop draws its road pieces with the traffic lights of its crossing, its buildings, the
// player's restaurant door, decor, street lights with their glows and cars, and the emitters
// have sent walkers out.
#include "WholeGame.h"
#include "city/City.h"
#include "city/CityMap.h"
#include "firm/Firm.h"
#include "game/CampaignVarArray.h"
#include "game/GameTime.h"
#include "item/ItemDoor.h"
#include "mesh/Actor.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/gfx/GfxSurface.h"
#include "render/Sys3D.h"
#include "scene/ActorArray.h"
#include "scene/View3D.h"
#include "scene/ViewCamera.h"
#include "screens/front/MainMenu.h"
#include "screens/front/SelCmp.h"
#include "shell/InputDevice.h"
#include "game/Tutorial.h"
#include "traffic/StreetLight.h"
#include "view/BaseView.h"
#include "view/CityView.h"
#include "view/ObjectType.h"

#include <cstring>
#include <map>
#include <vector>

namespace {
class NorthbayPlay : public WholeGame {
protected:
    void TearDown() override {
        WholeGame::TearDown();
        // The road cache this run wrote would stand in for the roads of later tests.
        std::filesystem::remove(std::filesystem::path(MV_GAME_DIR) / "MAP" / "NORTHBAY" / "11.ctr");
    }
    // The city view's actors by their owner's kind.
    static std::map<int32_t, std::vector<Actor*>> actors_by_kind() {
        std::map<int32_t, std::vector<Actor*>> out;
        for (int32_t i = 1; base_view_actors && i <= base_view_actors->count; ++i)
            if (Actor* a = BaseView::get_actor(i); a && a->owner) out[a->owner->type].push_back(a);
        return out;
    }
    // A pixel of the picture as 0x00RRGGBB.
    static uint32_t rgb(int x, int y) {
        GfxLockedRect lr{};
        GfxRect r = {x, y, x + 1, y + 1};
        uint32_t v = 0xDEADBEEF;
        if (sys3d.back_buffer && sys3d.back_buffer->lock_rect(&lr, &r, GFX_LOCK_READONLY) == GFX_OK) {
            std::memcpy(&v, lr.bits, 4);
            sys3d.back_buffer->unlock_rect();
        }
        return v & 0xFFFFFF;
    }
    // Whether the actor shows in the city view's picture, the camera on the point: the pixels
    // around it change when the actor is hidden.
    static bool drawn(Actor* actor, const D3DVECTOR& p, float turn = 0) {
        ViewCamera camera = *city_view.default_camera;
        camera.heading += turn;
        camera.target = p;
        camera.tilt = 0.6f;
        camera.distance = 500;
        city_view.view3d->set_camera(&camera);
        auto square = [&] {
            sys3d.device->clear(0, nullptr, GFX_CLEAR_TARGET, 0xFFFF0000, 1.0f, 0);
            city_view.render_ordered();
            int32_t sx = 0, sy = 0;
            float depth = 0;
            std::vector<uint32_t> out;
            if (!city_view.view3d->project(p, &sx, &sy, &depth)) return out;
            for (int32_t y = sy - 3; y <= sy + 3; ++y)
                for (int32_t x = sx - 3; x <= sx + 3; ++x)
                    out.push_back(rgb(x, y));
            return out;
        };
        const std::vector<uint32_t> shown = square();
        actor->visible = 0;
        const std::vector<uint32_t> hidden = square();
        actor->visible = 1;
        return !shown.empty() && shown != hidden;
    }
    // Enter pressed and let go, each heard by a frame.
    static void press_enter() {
        static uint32_t at = 100000;
        for (int32_t kind : {EVENT_KEY_PRESS, EVENT_KEY_RELEASE}) {
            InputEvent e = {};
            e.kind = kind, e.time = at += 200, e.key = 0x1C;
            input_device.push_event(e);
            frame();
        }
    }
    static D3DVECTOR centre_of(Actor* actor) {
        D3DVECTOR c{};
        float radius = 0;
        actor->get_bound_sphere(&c, &radius, 1);
        return c;
    }
};
} // namespace

TEST_F(NorthbayPlay, AtNightTheCitysStreetLifeIsDrawn) {
    start_program();
    main_menu.close();
    select_campaign_panel.open();
    select_campaign_panel.choose(2);
    ASSERT_EQ(int(cur_game.campaign_id), 2);
    ASSERT_EQ(sys.view_mode, VIEW_MODE_CITY);
    City* city = city_view.get_city();
    ASSERT_NE(city, nullptr);
    ASSERT_STREQ(city->city_map ? city->city_map->name : "", "NORTHBAY");

    // The campaign's own first lesson opens and holds the clock. Enter is the box's Next: the
    // first box gives way to the second and the lesson runs on. On its last box Enter is Done:
    // the lesson ends and the clock goes again.
    frame();
    // The campaign's visit to the pantry after the lesson is played by its own test: here the
    // player stays in the city.
    campaign_var_array.add_int("pantry", 1);
    ASSERT_EQ(tutorial_state.tutorial_number, 12) << "the campaign's first lesson";
    ASSERT_EQ(tutorial_state.get_cur_step(), 0);
    press_enter();
    EXPECT_EQ(tutorial_state.tutorial_number, 12);
    EXPECT_EQ(tutorial_state.get_cur_step(), 1) << "Enter moves to the second box";
    while (tutorial_state.get_cur_step() < tutorial_state.box_count - 1)
        tutorial_state.next_step();
    frame();
    press_enter();
    ASSERT_EQ(tutorial_state.tutorial_number, 0) << "Enter on the last box ends the tutorial";
    ASSERT_NE(sys.game_speed, 0);
    // An afternoon for the cars to come and the emitters to send walkers out (a party every
    // five minutes of the clock), then the night.
    game_time.minutes = 12 * 60;
    for (int32_t i = 0; i < 40; ++i) {
        game_time.minutes += 6;
        for (int32_t f = 0; f < 4; ++f)
            frame();
    }
    game_time.minutes = 22 * 60;
    for (int32_t i = 0; i < 20; ++i)
        frame();
    std::map<int32_t, std::vector<Actor*>> kinds = actors_by_kind();
    EXPECT_GE(kinds[OBJ_ROAD_PIECE].size(), 18u) << "North Road and Bay Road";
    EXPECT_GE(kinds[OBJ_TRAFFIC_LIGHT].size(), 1u) << "at the crossing";
    EXPECT_GE(kinds[OBJ_BUILDING].size(), 1u) << "the buildings' exteriors";
    EXPECT_GE(kinds[OBJ_DECOR].size(), 3u) << "two trees and a bench";
    EXPECT_GE(kinds[OBJ_STREET_LIGHT].size(), 4u) << "two lamps with their glows";
    EXPECT_GE(kinds[OBJ_CAR].size(), 1u);
    EXPECT_GE(kinds[OBJ_WALKER].size(), 1u);

    // The player's restaurant and its door.
    Firm* own = nullptr;
    for (int32_t f = 1; f <= city->get_firm_count() && !own; ++f)
        if (Firm* firm = city->get_firm(f); firm && !firm->is_ai_firm()) own = firm;
    ASSERT_NE(own, nullptr) << "the player's Bayview Kitchen";
    ItemDoor* door = own->get_entrance_door();
    ASSERT_NE(door, nullptr);
    Actor* door_actor = BaseView::get_actor(door->actor_id);
    ASSERT_NE(door_actor, nullptr);
    // The door stands in its front wall: seen from the street it faces, from one of four sides.
    bool door_seen = false;
    for (int32_t side = 0; side < 4 && !door_seen; ++side)
        door_seen = drawn(door_actor, centre_of(door_actor), float(side) * 1.5707964f);
    EXPECT_TRUE(door_seen) << "the restaurant's door";

    StreetLight* lamp = city->get_street_light(1);
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(lamp->lit, 1) << "lamps glow at night";
    Actor* glow = BaseView::get_actor(lamp->glow_actor);
    ASSERT_NE(glow, nullptr);
    EXPECT_TRUE(drawn(glow, centre_of(glow))) << "the glow over the lamp";

    // One of each kind shows where the camera projects it (a car behind a building may not:
    // the first few are tried).
    for (int32_t kind : {OBJ_ROAD_PIECE, OBJ_TRAFFIC_LIGHT, OBJ_BUILDING, OBJ_DECOR, OBJ_CAR, OBJ_WALKER}) {
        bool seen = false;
        // The sample figures are drawn from the front only: every walker is tried.
        const size_t tries = kind == OBJ_WALKER ? kinds[kind].size() : 8;
        for (size_t n = 0; n < kinds[kind].size() && n < tries && !seen; ++n)
            seen = kinds[kind][n]->visible && drawn(kinds[kind][n], centre_of(kinds[kind][n]));
        EXPECT_TRUE(seen) << "kind " << kind;
    }

    EXPECT_EQ(platform_message_box_last_text(), "") << "no error shown on the way";

    // A screenshot without the interface runs the frame's pass before it draws the city again:
    // the door's actor, deleted here, is back once the picture is taken.
    city_view.delete_actor(door->actor_id);
    ASSERT_EQ(BaseView::get_actor(door->actor_id), nullptr);
    ASSERT_FALSE(std::filesystem::exists(std::filesystem::path(dir.dir) / "capture_interface.sys"));
    sys.capture_screen();
    EXPECT_NE(BaseView::get_actor(door->actor_id), nullptr) << "the pass made the door's actor again";
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(dir.dir) / "Screenshot" / "MV00.BMP"));
    EXPECT_EQ(platform_message_box_last_text(),
              "The current screen has been captured to file Screenshot\\MV00.BMP.");
}
