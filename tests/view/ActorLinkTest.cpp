// The views' actors of world objects: creation with the owner's type code and the views' blend
// modes, and deletion that clears the owner's field by its type code, unlinks the actor and
// frees its slot.
#include "audio/SoundMan.h"
#include "city/Building.h"
#include "city/Decor.h"
#include "city/PlaceBuilding.h"
#include "item/Item.h"
#include "item/ItemArray.h"
#include "mesh/Actor.h"
#include "mesh/ActorDef.h"
#include "mesh/Plane.h"
#include "scene/ActorArray.h"
#include "scene/Scene.h"
#include "scene/Sector.h"
#include "scene/View3D.h"
#include "scene/WorldObject.h"
#include "traffic/Car.h"
#include "traffic/RoadModel.h"
#include "traffic/Road.h"
#include "traffic/StreetLight.h"
#include "traffic/TrafficLight.h"
#include "traffic/Walker.h"
#include "traffic/WalkerArray.h"
#include "unit/Unit.h"
#include "unit/UnitArray.h"
#include "view/BaseView.h"
#include "view/ObjectType.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {
class ActorLinkTest : public ::testing::Test {
protected:
    View3D view3d;
    Scene scene;
    BaseView view{"TestView"};

    void SetUp() override {
        base_view_init();
        view3d.set_scene(&scene);
        view.view = &view3d;
    }
    // The scene lets go of its actors before the actor table frees them.
    void TearDown() override {
        scene.deinit();
        base_view_deinit();
    }
};
} // namespace

TEST_F(ActorLinkTest, AddStampsTheOwnerAndLinksTheScene) {
    WorldObject lamp;
    Actor* a = view.add_actor(nullptr, OBJ_STREET_LIGHT, &lamp);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(lamp.type, OBJ_STREET_LIGHT);
    EXPECT_EQ(a->owner, &lamp);
    EXPECT_EQ(a->scene, &scene);
    EXPECT_EQ(BaseView::get_actor(a->slot), a);

    // The editing tools' actors have no owner at all.
    Actor* tool = view.add_actor(nullptr, -1, nullptr);
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->owner, nullptr);
    const int32_t slot = tool->slot;
    view.delete_actor(tool);
    EXPECT_EQ(BaseView::get_actor(slot), nullptr);
    EXPECT_EQ(scene.actor_count, 1);
}

TEST_F(ActorLinkTest, DeleteUnlinksFromSectorOrSceneAndFreesTheSlot) {
    Sector* sector = scene.add_sector();
    Item item; // an item owner, since deleting its actor clears the item's fields
    Actor* in_sector = view.add_actor(nullptr, OBJ_ITEM, &item);
    sector->add_actor(in_sector);
    Actor* in_scene = view.add_actor(nullptr, OBJ_DECOR, nullptr);
    const int32_t sector_slot = in_sector->slot, scene_slot = in_scene->slot;

    view.delete_actor(sector_slot);
    EXPECT_EQ(sector->actor_head, nullptr);
    EXPECT_EQ(scene.actor_count, 1) << "out of the scene's list as well";
    EXPECT_EQ(BaseView::get_actor(sector_slot), nullptr);
    view.delete_actor(in_scene);
    EXPECT_EQ(scene.actor_count, 0);
    EXPECT_EQ(BaseView::get_actor(scene_slot), nullptr);

    view.delete_actor(sector_slot); // a freed slot: nothing happens
    // The freed slot is handed out again at once.
    Actor* again = view.add_actor(nullptr, OBJ_ITEM, &item);
    EXPECT_EQ(again->slot, scene_slot);

    // An actor of another array with a slot number of this one is left alone.
    Actor stranger;
    stranger.slot = again->slot;
    view.delete_actor(&stranger);
    EXPECT_EQ(BaseView::get_actor(again->slot), again);
}

TEST(BlendModes, ViewsRewriteItemModes) {
    Plane p;
    p.create(0, 0, 6, 1);
    const int32_t before[6] = {0, 1, 10, 13, 2, 14};
    const int32_t after[6] = {14, 14, 15, 19, 2, 14};
    for (int i = 0; i < 6; ++i)
        p.materials[i].blend_mode = before[i];
    p.change_flags = 0;
    BaseView::rewrite_blend_modes(&p);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(p.materials[i].blend_mode, after[i]) << "mode " << before[i];
    EXPECT_EQ(p.change_flags, Plane::CHANGED_ALL);
    BaseView::rewrite_blend_modes(nullptr); // an actor without a mesh
}

namespace {
// Every kind of owner with the actor field the deletion clears, in the arrays where the
// deletion finds them by id.
struct Owners {
    Item item, held_left, held_right;
    Unit unit;
    Car car;
    Walker walker;
    Decor decor;
    Building building;
    PlaceBuilding place_building;
    StreetLight street_light;
    TrafficLight traffic_light;
    RoadModel road_model;
    RoadPiece road_piece;

    Owners() {
        item.recno = 1;
        held_left.recno = 2;
        held_right.recno = 3;
        item_array.items = {&item, &held_left, &held_right};
        unit.recno = 1;
        unit_array.units = {&unit};
        walker.id = 1;
        walker_array.entries = {&walker};
        unit.hand_items[1] = 2; // left hand, a gap before it
        unit.hand_items[4] = 3; // right hand
        held_left.user_unit_id = held_right.user_unit_id = 1;
        road_model.actor_def = new ActorDef;
        road_model.actor_def_ref_count = 2;
        road_piece.road_model = &road_model;
    }
    ~Owners() {
        item_array.items.clear();
        unit_array.units.clear();
        walker_array.entries.clear();
        road_model.actor_def_ref_count = 1;
        road_model.release_actor_def();
    }
};
} // namespace

TEST_F(ActorLinkTest, DeleteClearsWhatEachOwnerKeeps) {
    Owners o;
    struct Case {
        const char* what;
        int32_t code;
        WorldObject* owner;
        // Hold the actor's slot before, 0 after; the owners' records are packed, so the fields
        // are reached as bytes, not through misaligned int pointers.
        std::vector<void*> fields;
    };
    const std::vector<Case> cases = {
        {"an item", OBJ_ITEM, &o.item, {&o.item.actor_id}},
        {"an item's second model", OBJ_ITEM_SECOND_MODEL, &o.item, {&o.item.actor2_id}},
        {"a unit's body", OBJ_UNIT_BODY, &o.unit, {&o.unit.actor_recno}},
        {"a unit's accessory",
         OBJ_UNIT_ACCESSORY,
         &o.unit.accessory,
         {&o.unit.actor_aux, &o.unit.accessory.actor_id}},
        {"a left-hand item", OBJ_LEFT_HAND_ITEM, &o.held_left, {&o.held_left.actor_id}},
        {"a right-hand item", OBJ_RIGHT_HAND_ITEM, &o.held_right, {&o.held_right.actor_id}},
        {"a place building", OBJ_PLACE_BUILDING, &o.place_building, {&o.place_building.actor_id}},
        {"a car", OBJ_CAR, &o.car, {&o.car.actor_id}},
        {"a car's first flare", OBJ_CAR_FLARE_1, &o.car.lights[0], {&o.car.lights[0].actor_id}},
        {"a car's ninth flare", OBJ_CAR_FLARE_9, &o.car.lights[8], {&o.car.lights[8].actor_id}},
        {"a walker", OBJ_WALKER, &o.walker, {&o.walker.actor_id}},
        {"a walker's member", OBJ_WALKER_MEMBER, &o.walker.attachment, {&o.walker.attachment.actor_id}},
        {"a decor", OBJ_DECOR, &o.decor, {&o.decor.actor_id}},
        {"a street lamp", OBJ_STREET_LIGHT, &o.street_light, {&o.street_light.lamp_actor}},
        {"a street lamp's glow (told by its slot)", OBJ_STREET_LIGHT_GLOW, &o.street_light,
         {&o.street_light.glow_actor}},
        {"a traffic light", OBJ_TRAFFIC_LIGHT, &o.traffic_light, {&o.traffic_light.actor}},
        {"a road piece", OBJ_ROAD_PIECE, &o.road_piece, {&o.road_piece.actor_id}},
    };
    o.walker.attachment.walker_id = 1;
    o.unit.accessory.unit_id = 1;
    Sector* sector = scene.add_sector();
    for (const Case& c : cases) {
        Actor* a = view.add_actor(nullptr, c.code, c.owner);
        sector->add_actor(a);
        const int32_t slot = a->slot;
        for (void* f : c.fields)
            std::memcpy(f, &slot, sizeof slot);
        view.delete_actor(a);
        for (void* f : c.fields) {
            int32_t kept = -1;
            std::memcpy(&kept, f, sizeof kept);
            EXPECT_EQ(kept, 0) << c.what;
        }
        EXPECT_EQ(BaseView::get_actor(slot), nullptr) << c.what;
        EXPECT_EQ(sector->actor_head, nullptr) << c.what;
    }
    EXPECT_EQ(o.road_model.actor_def_ref_count, 1) << "one reference of the road model released";
    EXPECT_NE(o.road_model.actor_def, nullptr);
    EXPECT_EQ(o.unit.hand_items[0], 2) << "the left hand compacted";
}

TEST_F(ActorLinkTest, DeleteFindsOnlyTheOwnersOwnEntry) {
    Owners o;
    // A held item whose slot no hand item has: nothing of the unit changes, the actor goes.
    Actor* stray = view.add_actor(nullptr, OBJ_LEFT_HAND_ITEM, &o.held_left);
    o.held_left.actor_id = 99;
    const int32_t stray_slot = stray->slot;
    view.delete_actor(stray);
    EXPECT_EQ(o.held_left.actor_id, 99);
    EXPECT_EQ(BaseView::get_actor(stray_slot), nullptr);

    // A building's upgrade actors: the entry equal to the slot, searched from the end.
    Actor* upgrade = view.add_actor(nullptr, OBJ_BUILDING, &o.building);
    const int32_t upgrade_slot = upgrade->slot;
    o.building.upgrade_ids.add_blank(3);
    o.building.resize_upgrade_actor_ids();
    int32_t* ids = o.building.upgrade_actor_ids;
    ids[0] = upgrade_slot, ids[1] = 7, ids[2] = upgrade_slot;
    view.delete_actor(upgrade);
    EXPECT_EQ(std::vector<int32_t>(ids, ids + 3), (std::vector<int32_t>{upgrade_slot, 7, 0}));
    o.building.upgrade_ids.clear(); // the blank ids name no upgrade item to free

    // A preview of the editing tools has no owner; a code without a field only goes.
    Actor* ghost = view.add_actor(nullptr, OBJ_DECOR_GHOST, &o.decor);
    o.decor.actor_id = 5;
    view.delete_actor(ghost);
    EXPECT_EQ(o.decor.actor_id, 5);
}

TEST_F(ActorLinkTest, DeleteStopsTheActorsSound) {
    Car car;
    Actor* a = view.add_actor(nullptr, OBJ_CAR, &car);
    car.actor_id = a->slot;
    sound_man.channels[2].owner = a;
    view.delete_actor(a);
    EXPECT_EQ(sound_man.channels[2].owner, nullptr) << "its channel is stopped and forgets it";
    EXPECT_EQ(car.actor_id, 0);
}
