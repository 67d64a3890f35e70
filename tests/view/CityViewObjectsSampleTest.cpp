// The sample city BAYTOWN at night through the city view: the frame's pass gives its road
// pieces, street lights with their glows, traffic lights, decor, a car and walkers their
// actors, each in a sector, and they are drawn where the camera projects them; a walker's head
// hangs on its body's head bone, its body is posed at the level of detail the view draws, and
// it stands upright whichever way it heads.
#include "city/City.h"
#include "city/Decor.h"
#include "city/PlaceBuilding.h"
#include "firm/Firm.h"
#include "firm/FirmArray.h"
#include "firm/GroupArray.h"
#include "tables/RoomRes.h"
#include "item/FUpgrRes.h"
#include "item/FirmUpgradeArray.h"
#include "item/ItemDoor.h"
#include "item/ItemRes.h"
#include "city/SampleWorld.h"
#include "game/GameTime.h"
#include "mesh/Actor.h"
#include "render/Sys3D.h"
#include "scene/ActorArray.h"
#include "scene/Billboard.h"
#include "scene/View3D.h"
#include "scene/ViewCamera.h"
#include "shell/Sys.h"
#include "screens/front/FrontFixture.h"
#include "traffic/Car.h"
#include "traffic/CarArray.h"
#include "traffic/CarRes.h"
#include "traffic/Road.h"
#include "traffic/RoadArray.h"
#include "traffic/StreetLight.h"
#include "traffic/Walker.h"
#include "traffic/WalkerArray.h"
#include "item/ModelRes.h"
#include "item/SampleItemSet.h"
#include "mesh/ActorDef.h"
#include "mesh/BoneTree.h"
#include "mesh/Model.h"
#include "mesh/Plane.h"
#include "render/TransformNode.h"
#include "tables/AnimationRes.h"
#include "unit/UnitRes.h"
#include "view/CityView.h"
#include "view/ObjectType.h"

#include <gtest/gtest.h>

#include <cmath>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {
class SampleObjects : public FrontFixture {
protected:
    std::unique_ptr<SampleWorld> world;
    City* city = nullptr;
    int32_t city_id = 0;
    // The sample world with its firm and place kinds.
    bool with_kinds = false;

    void SetUp() override {
        FrontFixture::SetUp();
        world = std::make_unique<SampleWorld>(with_kinds);
        before_city();
        car_res.init();
        base_view_init();
        city_view.init();
        const int32_t id = city_array.create_city_by_res(city_res.find("BAYTOWN"));
        ASSERT_GT(id, 0);
        city_id = id;
        city_view.set_city_by_name("BAYTOWN");
        city_view.activate();
        city = city_view.get_city();
        ASSERT_NE(city, nullptr);
    }
    void TearDown() override {
        game_time.minutes = 0;
        for (int32_t i = car_array.size(); i >= 1; --i)
            car_array.del(i);
        walker_array.free_all();
        city_view.deactivate(1, 1);
        city_view.set_city(0);
        city_view.deinit();
        car_res.deinit();
        world.reset();
        std::filesystem::remove(std::filesystem::path(MV_GAME_DIR) / "MAP" / "BAYTOWN" / "11.ctr");
        base_view_deinit();
        after_city();
        FrontFixture::TearDown();
    }
    // Loads what a fixture adds to the sample world before its city is made.
    virtual void before_city() {}
    // Releases what a fixture added to the sample world, before the device goes.
    virtual void after_city() {}
    // One frame with the camera on the point, looking down at it from the side.
    // A heading of the camera's own, for the tests that look at a building's front.
    bool turned = false;
    float heading = 0;
    void frame_at(const D3DVECTOR& target) {
        ViewCamera camera = *city_view.default_camera;
        camera.target = target;
        if (turned) camera.heading = heading;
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
    // The glow lightens the night around the lamp's head.
    const auto light_of = [](const std::vector<uint32_t>& pixels) {
        int64_t sum = 0;
        for (uint32_t p : pixels)
            sum += (p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF);
        return sum;
    };
    frame_at(halo);
    const int64_t glowing = light_of(around(halo, 2));
    glow->visible = 0;
    frame_at(halo);
    const int64_t dark = light_of(around(halo, 2));
    glow->visible = 1;
    EXPECT_GT(glowing, dark) << "the glow is brighter than the night behind it";

    // By day the lamp is off and its glow is not drawn.
    game_time.minutes = 12 * 60;
    lamp->update_lit();
    frame_at(halo);
    EXPECT_EQ(lamp->lit, 0);
    EXPECT_EQ(glow->visible, 0) << "no glow by day";
}

// Decor gets its actors when the city is shown; the frame's pass makes a missing one again
// only in the editor's modes, where decor is placed and removed.
TEST_F(SampleObjects, ThePassMakesMissingDecorActorsOnlyInTheEditorModes) {
    frame_at({2048, 2048, 0});
    ASSERT_GE(city->decor_ids.count, 3) << "TREE01, BENCH01, FOUNTAIN01";
    for (int32_t i = 1; i <= city->decor_ids.count; ++i) {
        Decor* decor = city->get_decor(i);
        ASSERT_NE(decor, nullptr);
        ASSERT_NE(BaseView::get_actor(decor->actor_id), nullptr) << "decor " << i;
        city_view.delete_actor(decor->actor_id);
    }
    const auto made = [&] {
        int32_t n = 0;
        for (int32_t i = 1; i <= city->decor_ids.count; ++i)
            if (BaseView::get_actor(city->get_decor(i)->actor_id)) ++n;
        return n;
    };
    const int8_t mode = city_view.mode;
    for (int8_t m : {int8_t(0), int8_t(CV_MODE_EDITOR - 1)}) {
        city_view.mode = m;
        city_view.pre_render();
        EXPECT_EQ(made(), 0) << "mode " << int(m);
    }
    city_view.mode = CV_MODE_EDITOR;
    city_view.pre_render();
    EXPECT_EQ(made(), city->decor_ids.count) << "the editor's first mode";
    for (int32_t i = 1; i <= city->decor_ids.count; ++i)
        EXPECT_NE(BaseView::get_actor(city->get_decor(i)->actor_id)->sector, nullptr) << "decor " << i;
    city_view.mode = mode;
}

namespace {
// Walkers in the sample city drawn from the unit looks: a body with a separate head.
class SampleWalkers : public SampleObjects {
protected:
    void SetUp() override {
        SampleObjects::SetUp();
        open_item_model_dir();
        animation_res.init();
        unit_res.init();
        model_res.init();
    }
    void TearDown() override {
        walker_array.free_all();
        SampleObjects::TearDown();
    }
    // The looks' models go while the device is still there.
    void after_city() override {
        model_res.deinit();
        unit_res.deinit();
        animation_res.deinit();
        model_dir.deinit();
    }
    Walker* add_walker(const char* cls_name, int32_t head, float x, float y) {
        Walker* w = walker_array.get(walker_array.add(city_id));
        const int32_t cls = model_res.find_class(cls_name);
        w->appearance.model_class = int16_t(cls);
        w->appearance.head = int16_t(head);
        w->appearance.body = int16_t(model_res.find_body("BODY_M", cls));
        w->x = x, w->y = y, w->z = 0;
        w->anim_kind = 1;
        return w;
    }
};
} // namespace

TEST_F(SampleWalkers, AWalkersHeadHangsOnTheBodysHeadBoneAndAUserHeadSitsOneUnitAlongIt) {
    const int32_t cls = model_res.find_class("MAN");
    const int32_t head = model_res.find_head("HEAD_M", cls);
    ASSERT_GT(head, 0);
    // The same head read from the player's own head-and-body files.
    UnitHead user = *model_res.get_head(head);
    user.model = nullptr;
    user.source = UnitBody::FROM_USER;
    user.recno = int16_t(model_res.head_count() + 1);
    model_res.heads.push_back(user);

    Walker* plain = add_walker("MAN", head, 2040, 2048);
    Walker* own = add_walker("MAN", user.recno, 2056, 2048);
    frame_at({2048, 2048, 0});

    for (Walker* w : {plain, own}) {
        Actor* body = BaseView::get_actor(w->actor_id);
        Actor* head_actor = BaseView::get_actor(w->attachment.actor_id);
        ASSERT_NE(body, nullptr);
        ASSERT_NE(head_actor, nullptr);
        const BoneTree* tree = body->def->model->bone_tree;
        ASSERT_NE(tree, nullptr);
        EXPECT_EQ(w->hand_bone, tree->find_bone(1)) << "the figure names its head bone";
        TransformNode* bones = body->from_parts ? body->bones : body->plane->bones;
        EXPECT_EQ(head_actor->get_root()->parent, &bones[w->hand_bone]);
        EXPECT_EQ(head_actor->sector, body->sector);
    }
    const D3DMATRIX& at = BaseView::get_actor(own->attachment.actor_id)->get_root()->local;
    EXPECT_FLOAT_EQ(at._41, 1.0f);
    EXPECT_FLOAT_EQ(at._42, 0.0f);
    EXPECT_FLOAT_EQ(at._43, 0.0f);
    const D3DMATRIX& table_head = BaseView::get_actor(plain->attachment.actor_id)->get_root()->local;
    EXPECT_FLOAT_EQ(table_head._41, 0.0f) << "a table head stays on the bone";
}

// The pass poses the body of a walker that wears a separate head (so that the head follows
// this frame's pose), on the game clock; a walker without one is left to the draw.
TEST_F(SampleWalkers, OnlyAWalkerWithAHeadIsPosedByThePass) {
    const int32_t head = model_res.find_head("HEAD_M", model_res.find_class("MAN"));
    Walker* with_head = add_walker("MAN", head, 2040, 2048);
    Walker* bare = add_walker("MAN", 0, 2056, 2048);
    sys.game_time_ms = 5000;
    frame_at({2048, 2048, 0});
    Actor* posed = BaseView::get_actor(with_head->actor_id);
    Actor* unposed = BaseView::get_actor(bare->actor_id);
    ASSERT_NE(posed, nullptr);
    ASSERT_NE(unposed, nullptr);
    ASSERT_TRUE(posed->has_anim_set && unposed->has_anim_set);
    EXPECT_EQ(BaseView::get_actor(bare->attachment.actor_id), nullptr) << "no head";
    // A pose ends with the body's event step, which places the walker and clears this value.
    with_head->render_value = bare->render_value = 9;
    sys.game_time_ms = 6000;
    city_view.update_walkers();
    EXPECT_EQ(with_head->render_value, 0u) << "posed before the draw";
    EXPECT_EQ(bare->render_value, 9u) << "not posed by the pass";
    sys.game_time_ms = 0;
}

TEST_F(SampleWalkers, TheBodyIsPosedAtTheLevelOfDetailTheViewDraws) {
    const int32_t head = model_res.find_head("HEAD_M", model_res.find_class("MAN"));
    Walker* w = add_walker("MAN", head, 2048, 2048);
    frame_at({2048, 2048, 0});
    Actor* body = BaseView::get_actor(w->actor_id);
    ASSERT_NE(body, nullptr);
    ASSERT_NE(body->plane, nullptr);
    Plane* far = body->plane->set_lod(2, nullptr);
    View3D& view = *city_view.view3d;
    const int16_t mode = view.lod_mode, level = view.forced_lod;
    struct Case {
        int16_t mode, level;
        Plane* posed;
    } cases[] = {
        {1, 2, far},          // a fixed level the figure has
        {1, 3, far},          // a finer level missing: the nearest coarser one it has
        {1, 1, body->plane},  // no level 1: the full figure
        {1, 0, body->plane},
        {2, 2, body->plane},  // no rule: the full figure
    };
    for (const Case& c : cases) {
        view.lod_mode = c.mode, view.forced_lod = c.level;
        EXPECT_EQ(city_view.walker_pose_plane(body), c.posed) << "mode " << c.mode << " level " << c.level;
    }
    // By distance: the full figure close by, the coarse one far away.
    body->plane->set_lod_params(2, 100);
    view.lod_mode = 0;
    D3DVECTOR centre{};
    float radius = 0;
    body->get_bound_sphere(&centre, &radius, 1);
    view.eye[0] = centre.x, view.eye[1] = centre.y, view.eye[2] = centre.z + 10;
    EXPECT_EQ(city_view.walker_pose_plane(body), body->plane) << "close by";
    view.eye[2] = centre.z + 5000;
    EXPECT_EQ(city_view.walker_pose_plane(body), far) << "far away";
    view.lod_mode = mode, view.forced_lod = level;
    body->plane->delete_lod(2);
}

// A walking figure stands on its place whichever way it heads: no part of its body is pulled
// away across the picture. The sample figures are flat and drawn from the front only: the body
// shows when it faces the camera (as at heading 0 here), never from behind.
TEST_F(SampleWalkers, AWalkerStaysOnItsPlaceWhicheverWayItHeads) {
    const int32_t head = model_res.find_head("HEAD_M", model_res.find_class("MAN"));
    Walker* w = add_walker("MAN", head, 2048, 2048);
    const D3DVECTOR middle{2048, 2048, 40};
    frame_at(middle);
    Actor* body = BaseView::get_actor(w->actor_id);
    ASSERT_NE(body, nullptr);
    // The pixels the body changes, as a box on the screen, and how many.
    struct Patch {
        int32_t count = 0, x1 = 1 << 20, y1 = 1 << 20, x2 = -1, y2 = -1;
    };
    auto patch = [&] {
        std::vector<uint32_t> shown, hidden;
        for (std::vector<uint32_t>* out : {&shown, &hidden}) {
            body->visible = out == &shown;
            frame_at(middle);
            for (int32_t y = 0; y < 768; y += 2)
                for (int32_t x = 0; x < 1024; x += 2)
                    out->push_back(rgb(x, y));
        }
        body->visible = 1;
        Patch p;
        for (size_t i = 0; i < shown.size(); ++i)
            if (shown[i] != hidden[i]) {
                const int32_t x = int32_t(i % 512) * 2, y = int32_t(i / 512) * 2;
                ++p.count;
                p.x1 = std::min(p.x1, x), p.y1 = std::min(p.y1, y);
                p.x2 = std::max(p.x2, x), p.y2 = std::max(p.y2, y);
            }
        return p;
    };
    int32_t sx = 0, sy = 0;
    float depth = 0;
    for (float heading : {0.0f, 0.8f, 1.5f, 3.1f, -2.0f}) {
        w->h_dir = heading;
        const Patch p = patch();
        ASSERT_TRUE(city_view.view3d->project(middle, &sx, &sy, &depth));
        if (heading == 0.0f) {
            EXPECT_GT(p.count, 100) << "facing the camera, the body is drawn";
        }
        if (p.count == 0) continue;
        EXPECT_LT(p.x2 - p.x1, 90) << "heading " << heading << ": no wider than a figure";
        // The figure's slab, 12 units deep, adds its top to what the camera sees from above.
        EXPECT_LT(p.y2 - p.y1, 160) << "heading " << heading << ": no taller than a figure";
        EXPECT_TRUE(p.x1 <= sx && sx <= p.x2 && p.y1 <= sy + 20 && sy - 20 <= p.y2)
            << "heading " << heading << ": where the camera projects it";
    }
}


namespace {
// The sample city with its restaurants' fittings and exterior upgrades and its place kinds:
// the player's "Corner Bistro" and the computer-run "Green Fork" have their entrance doors,
// and the CORNER2 building kind installs its shop sign on new buildings.
class SampleBuildings : public SampleObjects {
protected:
    SampleBuildings() { with_kinds = true; }
    void before_city() override {
        // The game's two groups: the player's restaurants and the computer-run ones.
        group_array.add(1, "Player", "P", Color{});
        group_array.add(3, "Computer", "C", Color{});
        room_res.init();
        // The door kinds' clip sets, loaded before the items as the game loads them.
        animation_res.init();
        item_res.init();
        firm_upgrade_item_res.init();
        upgrade_item_array.init();
    }
    void after_city() override {
        upgrade_item_array.deinit();
        firm_upgrade_item_res.deinit();
        item_res.deinit();
        animation_res.deinit();
        room_res.deinit();
        group_array.deinit();
    }
    static Firm* firm_named(const char* code) {
        for (int32_t i = 1; i <= firm_array.size(); ++i)
            if (Firm* f = firm_array.get_firm(i); f && f->name_id == restaurant_name_res.find(code)) return f;
        return nullptr;
    }
    // How many actors of the view are owned by the object.
    static int32_t actors_of(const WorldObject* owner) {
        int32_t n = 0;
        for (int32_t i = 1; i <= base_view_actors->count; ++i)
            if (Actor* a = BaseView::get_actor(i); a && a->owner == owner) ++n;
        return n;
    }
    // The camera looks at a point of the restaurant's front from the street: along the line from
    // the point to the building's middle (its walls stand between any other side and the door).
    void look_from_front(const Firm* firm, const D3DVECTOR& at) {
        turned = true;
        heading = std::atan2(float(firm->y) - at.y, float(firm->x) - at.x);
    }
    // The actor's centre in the world.
    static D3DVECTOR centre_of(Actor* actor) {
        D3DVECTOR c{};
        float radius = 0;
        actor->get_bound_sphere(&c, &radius, 1);
        return c;
    }
};
} // namespace

TEST_F(SampleBuildings, ThePlayersEntranceDoorIsDrawnAndAComputerRunOnesIsNot) {
    Firm* bistro = firm_named("CORNERB");
    Firm* green = firm_named("GREENFRK");
    ASSERT_NE(bistro, nullptr);
    ASSERT_NE(green, nullptr);
    ASSERT_FALSE(bistro->is_ai_firm());
    ASSERT_TRUE(green->is_ai_firm());
    ItemDoor* door = bistro->get_entrance_door();
    ItemDoor* green_door = green->get_entrance_door();
    ASSERT_NE(door, nullptr) << "the bistro's lobby door is fitted";
    ASSERT_NE(green_door, nullptr);

    frame_at({2048, 2048, 0});
    Actor* actor = BaseView::get_actor(door->actor_id);
    ASSERT_NE(actor, nullptr);
    EXPECT_EQ(actor->owner, door);
    EXPECT_NE(actor->sector, nullptr);
    EXPECT_EQ(actors_of(green_door), 0) << "a computer-run restaurant's door is not drawn";
    // The door's clips are the set its kind names; none plays yet, so it stands closed.
    ASSERT_NE(actor->anim_set, nullptr);
    EXPECT_EQ(actor->anim_set, animation_res.find_anim("DOOR", nullptr, nullptr, false));
    look_from_front(bistro, centre_of(actor));
    EXPECT_TRUE(drawn_at(actor, centre_of(actor), 3)) << "the bistro's entrance door";
}

// From the street the door shows the clip of its state, also when its actor is made while it
// stands open: the open leaf covers other pixels than the closed one. The game clock runs
// between the frames, as the pose follows it.
TEST_F(SampleBuildings, FromTheStreetTheDoorShowsTheClipOfItsState) {
    Firm* bistro = firm_named("CORNERB");
    ASSERT_NE(bistro, nullptr);
    ItemDoor* door = bistro->get_entrance_door();
    ASSERT_NE(door, nullptr);
    sys.game_time_ms = 10000;
    door->door_state = ItemDoor::OPEN;
    door->state_time = sys.game_time_ms;
    frame_at({2048, 2048, 0});
    Actor* actor = BaseView::get_actor(door->actor_id);
    ASSERT_NE(actor, nullptr);
    EXPECT_STREQ(actor->anim.name, "dopened");
    const D3DVECTOR at = centre_of(actor);
    look_from_front(bistro, at);
    sys.game_time_ms += 1000;
    frame_at(at);
    const std::vector<uint32_t> open = around(at, 12);

    door->door_state = ItemDoor::CLOSED;
    door->state_time = sys.game_time_ms;
    sys.game_time_ms += 1000;
    frame_at(at);
    EXPECT_STREQ(actor->anim.name, "idle");
    sys.game_time_ms += 1000;
    frame_at(at);
    EXPECT_NE(around(at, 12), open) << "the leaf swung shut";
    sys.game_time_ms = 0;
}

// The computer-run "Green Fork" keeps its entrance door to itself: the spot where an actor of
// its door would show stays as it is without one, frame after frame.
TEST_F(SampleBuildings, TheComputerRunDoorIsNotInThePicture) {
    Firm* green = firm_named("GREENFRK");
    ASSERT_NE(green, nullptr);
    ItemDoor* door = green->get_entrance_door();
    ASSERT_NE(door, nullptr);
    frame_at({2048, 2048, 0});
    ASSERT_EQ(actors_of(door), 0);
    // Where the door would stand: made by hand, as the pass makes the player's.
    ItemInfo* info = item_res.get_item(door->item_id);
    ASSERT_NE(info, nullptr);
    Actor* shown = city_view.create_item_actor(info->get_model(), 0, door, green);
    ASSERT_NE(shown, nullptr);
    const D3DVECTOR at = centre_of(shown);
    look_from_front(green, at);
    frame_at(at);
    const std::vector<uint32_t> with_door = around(at, 3);
    city_view.delete_actor(shown);
    frame_at(at);
    const std::vector<uint32_t> without = around(at, 3);
    EXPECT_NE(with_door, without) << "a door there would show";
    for (int32_t frame = 0; frame < 3; ++frame)
        frame_at(at);
    EXPECT_EQ(around(at, 3), without) << "the frame's pass draws no door there";
    EXPECT_EQ(actors_of(door), 0);
}

TEST_F(SampleBuildings, ThePlaceBuildingsAreDrawn) {
    ASSERT_EQ(city->get_place_building_count(), 2) << "Intro and Harbour Hall";
    frame_at({2048, 2048, 0});
    for (int32_t i = 1; i <= city->get_place_building_count(); ++i) {
        PlaceBuilding* building = city->get_place_building(i);
        ASSERT_NE(building, nullptr);
        Actor* actor = BaseView::get_actor(building->actor_id);
        ASSERT_NE(actor, nullptr) << "place building " << i;
        EXPECT_EQ(actor->owner->type, OBJ_PLACE_BUILDING);
        EXPECT_TRUE(drawn_at(actor, centre_of(actor), 3)) << "place building " << i;
    }
}

TEST_F(SampleBuildings, ABuildingsUpgradesAreDrawnAndMadeOnce) {
    Firm* bistro = firm_named("CORNERB");
    ASSERT_NE(bistro, nullptr);
    ASSERT_GE(bistro->upgrade_ids.count, 1) << "the shop sign is installed on a new building";
    frame_at({2048, 2048, 0});
    const int32_t made = actors_of(bistro);
    ASSERT_GE(made, bistro->upgrade_ids.count);
    std::vector<int32_t> slots(bistro->upgrade_actor_ids, bistro->upgrade_actor_ids + bistro->upgrade_ids.count);
    for (int32_t frame = 0; frame < 5; ++frame)
        city_view.pre_render();
    EXPECT_EQ(actors_of(bistro), made) << "the frame's pass makes a building's upgrade actors once";
    EXPECT_EQ(std::vector<int32_t>(bistro->upgrade_actor_ids, bistro->upgrade_actor_ids + bistro->upgrade_ids.count),
              slots);
    for (int32_t n = 1; n <= bistro->upgrade_ids.count; ++n) {
        Actor* sign = BaseView::get_actor(bistro->upgrade_actor_ids[n - 1]);
        ASSERT_NE(sign, nullptr) << "upgrade " << n;
        EXPECT_EQ(sign->owner->type, OBJ_BUILDING);
        // The pieces that stand out of the front walls show from the street; the storeys'
        // facades are seen in the founding play's pictures.
        const std::string model = firm_upgrade_item_res.get(bistro->get_upgrade_item(n)->upgrade_id)->model_name;
        if (model.rfind("B22", 0) == 0) continue;
        look_from_front(bistro, centre_of(sign));
        EXPECT_TRUE(drawn_at(sign, centre_of(sign), 3)) << "upgrade " << n << " " << model;
    }
}

// With the player's restaurant selected and the camera close to it, the decor around it (the
// sample's kiosk by the bistro) is still in the picture: every decor type is shown until the
// city editor hides one, and a hidden type leaves the picture.
TEST_F(SampleBuildings, CloseToTheSelectedRestaurantTheDecorStaysInThePicture) {
    Firm* bistro = firm_named("CORNERB");
    ASSERT_NE(bistro, nullptr);
    frame_at({bistro->x, bistro->y, 0});
    // The nearest decor that the camera sees from the street (the bistro hides the bench at its
    // door).
    Decor* near = nullptr;
    float best = 1e30f;
    for (int32_t i = 1; i <= city->decor_ids.count; ++i) {
        Decor* d = city->get_decor(i);
        Actor* a = d ? BaseView::get_actor(d->actor_id) : nullptr;
        const float dx = d ? d->x - bistro->x : 0, dy = d ? d->y - bistro->y : 0;
        if (a && dx * dx + dy * dy < best && drawn_at(a, centre_of(a), 3)) best = dx * dx + dy * dy, near = d;
    }
    ASSERT_NE(near, nullptr);
    ASSERT_LT(best, 600.0f * 600.0f) << "a decor stands by the bistro";
    Actor* actor = BaseView::get_actor(near->actor_id);
    const D3DVECTOR at = centre_of(actor);

    const float kept_limit = cam_dist_max[0];
    cam_dist_max[0] = 500; // the camera of frame_at is close: within 1.2 x the indoor limit
    city_view.selected_occupier = 0;
    city_view.selected_firm = bistro;
    frame_at(at);
    ASSERT_TRUE(city_view.is_close_to_selected_firm());
    EXPECT_TRUE(drawn_at(actor, at, 3)) << "the decor by the selected restaurant";

    frame_at(at);
    const std::vector<uint32_t> shown = around(at, 3);
    city_view.type_visible[uint8_t(near->type)] = 0; // as the city editor hides the type
    frame_at(at);
    EXPECT_NE(around(at, 3), shown) << "a hidden type leaves the picture";
    city_view.type_visible[uint8_t(near->type)] = 1;
    city_view.selected_firm = nullptr;
    cam_dist_max[0] = kept_limit;
}
