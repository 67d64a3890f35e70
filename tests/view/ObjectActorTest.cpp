// The actors the views make for items and units: shadows by the item's kind, a live actor
// reused, a lamp's lights, the rug flag, the unit's body, accessory and hand items, the
// effect stopped with its item's actor, and a unit's lights chosen again while it moves.
#include "city/Decor.h"
#include "item/FUpgrRes.h"
#include "item/Item.h"
#include "item/ItemStage.h"
#include "item/ItemArray.h"
#include "item/ItemPreview.h"
#include "item/ItemRes.h"
#include "item/ModelRes.h"
#include "city/DecorRes.h"
#include "city/PlaceBuilding.h"
#include "core/CallLog.h"
#include "food/RecipeRes.h"
#include "mesh/Actor.h"
#include "mesh/ActorBuild.h"
#include "mesh/ActorDef.h"
#include "mesh/Plane.h"
#include "platform/MessageBox.h"
#include "render/GameFolderDevice.h"
#include "render/Light.h"
#include "render/TransformNode.h"
#include "scene/ActorArray.h"
#include "scene/Scene.h"
#include "scene/Sector.h"
#include "scene/View3D.h"
#include "scene/particle/ParticleEmitterInstance.h"
#include "scene/particle/ParticleEmitterManager.h"
#include "scene/particle/ParticleEmitterRes.h"
#include "shell/Sys.h"
#include "traffic/Walker.h"
#include "traffic/WalkerArray.h"
#include "unit/Unit.h"
#include "unit/UnitArray.h"
#include "view/BaseView.h"
#include "view/ObjectType.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// A view whose every room is drawn in one sector.
class RoomView : public BaseView {
public:
    // Set by the fixture after the scene has made its sector. get_sector returns it for every room
    // number, so an item's or unit's own room does not matter.
    Sector* room = nullptr;
    // Counts the calls to lights_changed, so a test can see that adding and removing a lamp's
    // light each gave exactly one notice.
    int32_t lights_changes = 0;
    // Answers receives_unit_shadows, which decides whether a unit's body is created with a receive
    // level of 0 or 10.
    bool interior = false;
    RoomView() : BaseView("RoomView") {}
    Sector* get_sector(int16_t) override { return room; }
    void lights_changed() override { ++lights_changes; }
    bool receives_unit_shadows() const override { return interior; }
};

using Stage = ItemStage;

class Lift : public Item {
public:
    Plane* mesh = nullptr;
    // Kept apart from the mesh because an actor's plane may be null: a null mesh alone would not
    // show whether set_lift_mesh had been called.
    bool given = false;
    void set_lift_mesh(Plane* p) override {
        mesh = p;
        given = true;
    }
};

// Wires one view, one scene and one sector together and fills the global item records by hand,
// without loading game data. The tests then put their own local items and units into the global
// arrays, and TearDown empties those again.
class ObjectActors : public ::testing::Test {
protected:
    View3D view3d;
    Scene scene;
    RoomView view;

    void SetUp() override {
        // The shared actor array has to exist before any test adds an actor, and TearDown removes
        // it again.
        base_view_init();
        view3d.set_scene(&scene);
        view.view = &view3d;
        view.room = scene.add_sector();
        // Item records 1 a plain item, 2 a window ('W'), 3 a rug (item type 25).
        item_res.types.assign(25, ItemType{});
        item_res.types[0].type_letter = 'W';
        item_res.type_count = 25;
        // The order gives the records their numbers: record 1 has type 2, record 2 has type 1 and
        // record 3 has type 25.
        for (int16_t type : {2, 1, 25}) {
            ItemInfo info;
            info.item_type = type;
            item_res.items.push_back(std::move(info));
        }
        item_res.item_count = 3;
    }
    void TearDown() override {
        base_view_deinit();
        item_res.items.clear();
        item_res.types.clear();
        item_res.item_count = item_res.type_count = 0;
        // The item and unit arrays hold addresses of objects local to each test, so nothing may be
        // left in them for the next one.
        item_array.items.clear();
        unit_array.units.clear();
    }
};
} // namespace

TEST_F(ObjectActors, ItemShadowsByKindAndALiveActorKept) {
    struct Case {
        int32_t record;
        bool stage;
        int8_t cast, receive;
    };
    // A plain item casts at level 10 and receives nothing, a window casts nothing, and a stage
    // made from the same record as the plain item also receives at level 10. The first and third
    // cases differ only in the object's class.
    const Case cases[] = {{1, false, 10, 0}, {2, false, 0, 0}, {1, true, 10, 10}};
    for (const Case& c : cases) {
        Stage stage;
        Item plain;
        // Bound by reference, so the stage keeps its own class; a copy into an Item would slice it
        // and the third case would test a plain item.
        Item& item = c.stage ? stage : plain;
        item.item_id = c.record;
        Actor* a = view.add_item_actor(nullptr, &item);
        EXPECT_EQ(item.type, OBJ_ITEM);
        EXPECT_EQ(item.actor_id, a->slot);
        EXPECT_EQ(a->owner, &item);
        EXPECT_EQ(a->sector, view.room) << "in the sector of its room";
        EXPECT_EQ(a->shadow_cast_level, c.cast) << c.record;
        EXPECT_EQ(a->get_shadow_cast_flag(), c.cast ? 1 : 0);
        EXPECT_EQ(a->shadow_receive_level, c.receive);
        EXPECT_EQ(a->on_event, &BaseView::on_actor_event);
        // The item's actor_id leads the second call to the actor that already exists, so repeated
        // calls do not pile up actors for one item.
        EXPECT_EQ(view.add_item_actor(nullptr, &item), a) << "a live actor is returned";
        view.delete_actor(a);
        // Deleting the actor also clears the link in its item, which would otherwise name a slot
        // that no longer belongs to it.
        EXPECT_EQ(item.actor_id, 0);
    }
}

// The stage and the plain item share one definition and one record, so any difference between
// their actors comes from the stage. The stage's actor is made first: if switching off its glow
// had changed the shared model, the plain item's actor would have lost its glow as well.
TEST_F(ObjectActors, AStageShowsNeitherTintNorGlow) {
    QuadDef lit;
    Plane* mesh = lit.def.get_mesh();
    mesh->flags_b = Plane::B_GLOW | Plane::B_GLOW_MATERIALS;
    mesh->materials[0].flags |= 0x18;
    Stage stage;
    Item plain;
    stage.item_id = plain.item_id = 1;
    Actor* on_stage = view.add_item_actor(&lit.def, &stage);
    Actor* other = view.add_item_actor(&lit.def, &plain);
    EXPECT_EQ(on_stage->glow_output_on, 0);
    EXPECT_EQ(on_stage->plane->flags_b & Plane::B_GLOW_MATERIALS, 0) << "tint materials off";
    EXPECT_EQ(on_stage->glow_on, 0);
    EXPECT_FALSE(on_stage->plane->is_glow());
    EXPECT_EQ(other->glow_output_on, 1) << "other items keep their model's";
    EXPECT_TRUE(other->plane->is_glow());
    view.delete_actor(on_stage);
    view.delete_actor(other);
}

// The holder carries the lamp's settings, and adding the actor turns them into a point light in
// the room's sector. The holder keeps a pointer to that light, so deleting the actor can take it
// out again and reset the pointer to null instead of leaving it dangling.
TEST_F(ObjectActors, LampLightsComeAndGoWithTheActor) {
    Item lamp;
    ItemLightHolder holder;
    holder.colour[0] = 200;
    holder.range = 300;
    lamp.light = &holder;
    Actor* a = view.add_item_actor(nullptr, &lamp);
    ASSERT_EQ(view.room->light_count, 1);
    Light* light = view.room->get_light(0);
    EXPECT_EQ(holder.sector_light, light);
    EXPECT_EQ(light->type, Light::POINT);
    EXPECT_EQ(light->colour[0], 200);
    EXPECT_EQ(light->range, 300.0f);
    EXPECT_EQ(view.lights_changes, 1);
    view.delete_actor(a);
    EXPECT_EQ(view.room->light_count, 0);
    EXPECT_EQ(holder.sector_light, nullptr);
    EXPECT_EQ(view.lights_changes, 2);
}

TEST_F(ObjectActors, BlendModesAndTheRugFlag) {
    // Record 1 is the plain item and record 3 the rug; both must get the same change of blend
    // modes, so the flag is all that tells them apart.
    for (int32_t record : {1, 3}) {
        Plane* source = Plane::make_new();
        source->create(0, 0, 2, 1);
        source->materials[0].blend_mode = 10;
        source->materials[1].blend_mode = 0;
        // Starting from zero lets the checks below compare the whole flags value: 0x80 on both of
        // the rug's materials and nothing at all on the plain item's.
        source->materials[0].flags = source->materials[1].flags = 0;
        ActorDef def;
        def.load_from_plane(source, nullptr);
        Item item;
        item.item_id = record;
        Actor* a = view.add_item_actor(&def, &item);
        ASSERT_NE(a->plane, nullptr);
        // Blend mode 10 becomes 15 and 0 becomes 14 on the actor's own plane, whatever the kind of
        // item.
        EXPECT_EQ(a->plane->materials[0].blend_mode, 15);
        EXPECT_EQ(a->plane->materials[1].blend_mode, 14);
        const uint8_t rug_flag = record == 3 ? 0x80 : 0;
        EXPECT_EQ(a->plane->materials[0].flags, rug_flag) << record;
        EXPECT_EQ(a->plane->materials[1].flags, rug_flag) << record;
        view.delete_actor(a);
    }
}

// The third argument of add_unit_actor picks the part: 0 the body, 1 the accessory, 2 the left
// hand and 3 the right. The fourth is the slot within the hand, counted from 1, and the body and
// accessory pass 0. Each part marks its owner with its own type, which on_actor_event and
// delete_actor later have to tell apart.
TEST_F(ObjectActors, UnitBodyAccessoryAndHandItems) {
    Unit unit;
    unit.recno = 1;
    unit_array.units = {&unit};
    Item cup, tray;
    cup.recno = 1;
    tray.recno = 2;
    item_array.items = {&cup, &tray};
    // Each hand has four places in this array, the left at 0 to 3 and the right at 4 to 7. Right
    // slot 2 is therefore index 4 + 2 - 1 = 5.
    unit.hand_items[0] = 1; // left hand, slot 1
    unit.hand_items[5] = 2; // right hand, slot 2

    Actor* body = view.add_unit_actor(nullptr, &unit, 0, 0);
    EXPECT_EQ(unit.type, OBJ_UNIT_BODY);
    EXPECT_EQ(unit.actor_recno, body->slot);
    EXPECT_EQ(body->shadow_cast_level, 10);
    EXPECT_EQ(body->shadow_receive_level, 0) << "not in the city view";
    Actor* first = view.add_unit_actor(nullptr, &unit, 1, 0);
    // The next call deletes this actor, so its slot number is kept now; reading it through the
    // pointer afterwards would touch a deleted object.
    const int32_t first_slot = first->slot;
    Actor* second = view.add_unit_actor(nullptr, &unit, 1, 0);
    EXPECT_EQ(BaseView::get_actor(first_slot), nullptr) << "the previous accessory actor is deleted";
    EXPECT_EQ(unit.actor_aux, second->slot);
    EXPECT_EQ(unit.accessory.actor_id, second->slot);
    EXPECT_EQ(unit.accessory.unit_id, 1);
    EXPECT_EQ(unit.accessory.type, OBJ_UNIT_ACCESSORY);

    Actor* left = view.add_unit_actor(nullptr, &unit, 2, 1);
    Actor* right = view.add_unit_actor(nullptr, &unit, 3, 2);
    // The item itself becomes the owner of the hand actor, and it records the unit that holds it.
    // The unit is reached from the item through user_unit_id.
    EXPECT_EQ(left->owner, &cup);
    EXPECT_EQ(cup.type, OBJ_LEFT_HAND_ITEM);
    EXPECT_EQ(cup.user_unit_id, 1);
    EXPECT_EQ(cup.actor_id, left->slot);
    EXPECT_EQ(tray.type, OBJ_RIGHT_HAND_ITEM);
    EXPECT_EQ(tray.actor_id, right->slot);
    // Left slot 3 is index 2, which holds 0 for no item. An actor is still made, but it has no
    // owner.
    Actor* empty = view.add_unit_actor(nullptr, &unit, 2, 3);
    EXPECT_EQ(empty->owner, nullptr) << "no item in that slot: no owner";

    view.delete_actor(right);
    EXPECT_EQ(tray.actor_id, 0);
    view.delete_actor(body);
    EXPECT_EQ(unit.actor_recno, 0);

    // The old body is gone, so the call below makes a new one, and the receive level is chosen at
    // that moment from the view.
    view.interior = true;
    EXPECT_EQ(view.add_unit_actor(nullptr, &unit, 0, 0)->shadow_receive_level, 10) << "indoors";
}

// An item's effect can end in two ways: with the item's actor, or with the effect's own host
// actor, which finds the item through item_id. Both must stop the emitter and set emitter_id to 0,
// so that the item never names an emitter that is gone.
TEST_F(ObjectActors, TheItemsEffectStopsWithItsActor) {
    Item item;
    item.recno = 1;
    item_array.items = {&item};
    Actor* a = view.add_item_actor(nullptr, &item);
    item.emitter_id =
        particle_emitter_manager.create(nullptr, nullptr, {0, 0, 0}, {0, 0, 0}, 0, 0, 0, 0, &item.effect);
    ASSERT_NE(particle_emitter_manager.get(item.emitter_id), nullptr);
    // The number is copied first because delete_actor resets the item's own field to 0, and the
    // check needs the old one.
    const int32_t emitter = item.emitter_id;
    view.delete_actor(a);
    EXPECT_EQ(particle_emitter_manager.get(emitter), nullptr);
    EXPECT_EQ(item.emitter_id, 0);
    EXPECT_EQ(item.actor_id, 0);

    // The effect's own actor: the effect stops, the actor goes as well.
    Actor* host = view.add_actor(nullptr, OBJ_EFFECT_HOST, &item.effect);
    // Number 1 is the item's place in item_array; deleting the host follows it back to the item
    // whose emitter has to stop.
    item.effect.item_id = 1;
    item.emitter_id =
        particle_emitter_manager.create(nullptr, nullptr, {0, 0, 0}, {0, 0, 0}, 0, 0, 0, 0, &item.effect);
    const int32_t host_slot = host->slot, second = item.emitter_id;
    view.delete_actor(host);
    EXPECT_EQ(particle_emitter_manager.get(second), nullptr);
    EXPECT_EQ(item.emitter_id, 0);
    EXPECT_EQ(BaseView::get_actor(host_slot), nullptr);
    // An effect already gone: the general removal alone.
    Actor* stale = view.add_actor(nullptr, OBJ_EFFECT_HOST, &item.effect);
    const int32_t stale_slot = stale->slot;
    // The item's emitter_id is already 0 here, so there is nothing to stop, yet the host actor
    // itself must still go.
    view.delete_actor(stale);
    EXPECT_EQ(BaseView::get_actor(stale_slot), nullptr);
}

// Lights are chosen again only when the unit has moved enough and more than 1000 ms have passed
// since the last choice. The steps test each limit: 0 and 15 moves are too few while 16 and 20 are
// enough, and 6000 is exactly 1000 after the choice at 5000 and still too soon, while 6001 is not.
TEST_F(ObjectActors, AMovingUnitChoosesItsLightsAtMostOncePerInterval) {
    Unit unit;
    Actor* body = view.add_unit_actor(nullptr, &unit, 0, 0);
    const uint32_t saved = sys.frame_time_ms;
    struct Step {
        uint32_t now;
        uint8_t moves;
        bool chosen;
    };
    const Step steps[] = {
        {5000, 0, false}, {5000, 16, true}, {6000, 16, false}, {6001, 20, true}, {9000, 15, false}};
    for (const Step& s : steps) {
        sys.frame_time_ms = s.now;
        unit.move_count[1] = s.moves;
        // A choice stamps relight_time with the current frame time, so a changed value is the sign
        // that lights were chosen in this step.
        const uint32_t before = unit.relight_time;
        BaseView::on_actor_event(body, &view3d, 1, nullptr, nullptr, nullptr);
        BaseView::on_actor_event(body, &view3d, 2, nullptr, nullptr, nullptr); // other events: nothing
        EXPECT_EQ(unit.relight_time != before, s.chosen) << s.now;
    }
    sys.frame_time_ms = saved;
}

// What each kind of drawn owner keeps in use: the unit's body, story and accessory models (the
// accessory only while the body was seen), the model previews, the decor and its ghost, the
// place building, the recipe preview's loaded dish models.
TEST_F(ObjectActors, DrawnOwnersKeepTheirModelsInUse) {
    // Some records are stamped with the frame clock and others with the game clock. The two get
    // different values, 7000 and 900, so each stamp shows which clock it came from.
    const uint32_t saved_frame = sys.frame_time_ms, saved_game = sys.game_time_ms;
    sys.frame_time_ms = 7000;
    sys.game_time_ms = 900;
    // New records start with a stamp of 0. Model numbers count from 1, so body 1 is bodies[0] and
    // body 2 is bodies[1].
    model_res.bodies.resize(2);
    model_res.uniques.resize(1);
    model_res.heads.resize(1);
    // Event 1 is the draw, sent directly to the shared handler, so no rendering is needed to see
    // what gets stamped.
    auto drawn = [&](Actor* a) { BaseView::on_actor_event(a, &view3d, 1, nullptr, nullptr, nullptr); };

    Unit unit;
    unit.recno = 1;
    unit_array.units = {&unit};
    unit.appearance.body = 1;
    unit.appearance.head = 1;
    Actor* body = view.add_unit_actor(nullptr, &unit, 0, 0);
    Actor* accessory = view.add_unit_actor(nullptr, &unit, 1, 0);
    drawn(body);
    EXPECT_EQ(model_res.bodies[0].last_use_time, 7000u) << "the generic body";
    drawn(accessory);
    EXPECT_EQ(model_res.heads[0].last_use_time, 0u) << "the body was not seen";
    // The accessory looks at the body's flag and not at its own, so the body has to be marked as
    // seen before the head counts as used.
    body->visible_now = 1;
    drawn(accessory);
    EXPECT_EQ(model_res.heads[0].last_use_time, 7000u) << "the head hung on the body";
    unit.appearance.unique_model = 1;
    // The time moves on so that the two body kinds can be told apart: the unique model gets 7100
    // while the generic body must stay at 7000.
    sys.frame_time_ms = 7100;
    drawn(body);
    EXPECT_EQ(model_res.uniques[0].last_use_time, 7100u) << "a story character's own model";
    EXPECT_EQ(model_res.bodies[0].last_use_time, 7000u);

    // For these three codes the owner is the model record itself, with no unit in between, and the
    // stamp is read straight from it.
    struct Preview {
        int32_t code;
        WorldObject* owner;
        const uint32_t* stamp;
    } previews[] = {{OBJ_UNIT_MODEL_PREVIEW_1, &model_res.uniques[0], &model_res.uniques[0].last_use_time},
                    {OBJ_UNIT_MODEL_PREVIEW_2, &model_res.bodies[1], &model_res.bodies[1].last_use_time},
                    {OBJ_UNIT_MODEL_PREVIEW_3, &model_res.heads[0], &model_res.heads[0].last_use_time}};
    sys.frame_time_ms = 7200;
    for (const Preview& p : previews) {
        drawn(view.add_actor(nullptr, p.code, p.owner));
        EXPECT_EQ(*p.stamp, 7200u) << p.code;
    }

    // A placed decor is stamped through its model pointer, while the ghost's owner is the model
    // record itself. Both take the game clock, hence 900.
    DecorInfo model;
    Decor decor;
    decor.model = &model;
    drawn(view.add_actor(nullptr, OBJ_DECOR, &decor));
    EXPECT_EQ(model.last_use_time, 900);
    DecorInfo ghost;
    drawn(view.add_actor(nullptr, OBJ_DECOR_GHOST, &ghost));
    EXPECT_EQ(ghost.last_use_time, 900);
    PlaceBuilding place_building;
    drawn(view.add_actor(nullptr, OBJ_PLACE_BUILDING, &place_building));
    EXPECT_EQ(place_building.place_last_use, 900u);
    decor.model = nullptr;

    RecipeInfo recipe;
    ActorDef dish;
    recipe.dish_models[2] = &dish;
    drawn(view.add_actor(nullptr, OBJ_RECIPE_PREVIEW, &recipe));
    EXPECT_EQ(recipe.dish_model_last_use[2], 7200u);
    EXPECT_EQ(recipe.dish_model_last_use[0], 0u) << "a level not loaded stays as it was";
    // The dish is declared after the recipe and so is destroyed first; without this the recipe
    // would hold a dangling pointer during its own destruction.
    recipe.dish_models[2] = nullptr;

    // A walker keeps its look's model in use; what it carries hangs from its hand bone.
    Walker walker;
    walker.id = 1;
    // Body 2 is the walker's own look and model 1 the thing it carries, so they stamp bodies[1]
    // and bodies[0] and cannot be confused.
    walker.appearance.body = 2;
    walker.hand_bone = 1;
    walker.attachment.walker_id = 1;
    walker.attachment.model = 1;
    walker_array.entries = {&walker};
    call_log.start();
    sys.frame_time_ms = 7300;
    Actor* walker_body = view.add_actor(nullptr, OBJ_WALKER, &walker);
    // The carried member knows its walker by id, and the walker knows its body by this slot; both
    // links are needed to reach the hand bone.
    walker.actor_id = walker_body->slot;
    drawn(walker_body);
    EXPECT_EQ(model_res.bodies[1].last_use_time, 7300u) << "the walker's body";
    Actor* member = view.add_actor(nullptr, OBJ_WALKER_MEMBER, &walker.attachment);
    TransformNode own_root, hand_bones[2];
    member->root = &own_root;
    drawn(member);
    EXPECT_EQ(model_res.bodies[0].last_use_time, 7300u) << "the member's model";
    EXPECT_EQ(own_root.parent, nullptr) << "a body without bones holds nothing";
    // Only now has the body bones to hang things on. Bone 1 is counted from 0, so the member hangs
    // from hand_bones[1], the second of the two.
    walker_body->from_parts = 1;
    walker_body->bones = hand_bones;
    walker_body->bone_count = 2;
    drawn(member);
    EXPECT_EQ(own_root.parent, &hand_bones[1]) << "hung from the hand bone";
    // The nodes are locals, while the actors live until TearDown. Every pointer to them is taken
    // out here, or removing the actors would reach nodes that no longer exist.
    own_root.detach();
    member->root = nullptr;
    walker_body->from_parts = 0;
    walker_body->bones = nullptr;
    walker_body->bone_count = 0;
    call_log.stop();
    call_log.clear();
    walker_array.entries.clear();

    UsedRecord record;
    drawn(view.add_actor(nullptr, OBJ_LAST_USE_STAMP, &record));
    EXPECT_EQ(record.last_use_time, 900u) << "code 27 takes the game clock";
    firm_upgrade_item_res.upgrades.resize(2);
    drawn(view.add_actor(nullptr, OBJ_UPGRADE_PREVIEW, &firm_upgrade_item_res.upgrades[1]));
    EXPECT_EQ(firm_upgrade_item_res.upgrades[1].last_use_time, 7300u);
    EXPECT_EQ(firm_upgrade_item_res.upgrades[0].last_use_time, 0u);
    firm_upgrade_item_res.upgrades.clear();

    unit_array.units.clear();
    model_res.bodies.clear();
    model_res.uniques.clear();
    model_res.heads.clear();
    sys.frame_time_ms = saved_frame;
    sys.game_time_ms = saved_game;
}

TEST_F(ObjectActors, AFoodLiftIsGivenItsActorsMesh) {
    ActorDef def;
    Lift lift;
    lift.item_id = 1;
    // The lift is handed the plane of its actor while the item actor is being made, so the two
    // pointers must match afterwards.
    Actor* a = view.add_item_actor(&def, &lift);
    EXPECT_TRUE(lift.given);
    EXPECT_EQ(lift.mesh, a->plane);
    view.delete_actor(a);
}

// A server's left-hand item put down at a table is hidden for the frame; otherwise it shows.
TEST_F(ObjectActors, AHeldItemHidesWhileItsServerHasPutItDown) {
    Unit unit;
    unit.recno = 1;
    unit_array.units = {&unit};
    Item left, right;
    left.recno = 1, right.recno = 2;
    left.item_id = right.item_id = 1;
    item_array.items = {&left, &right};
    unit.hand_items[0] = 1;
    unit.hand_items[4] = 2;
    view.add_unit_actor(nullptr, &unit, 0, 0)->visible_now = 1;
    Actor* l = view.add_unit_actor(nullptr, &unit, 2, 1);
    Actor* r = view.add_unit_actor(nullptr, &unit, 3, 1);
    // An item hides only when all three values fit: attach state 2, task 10 or 12, and a step such
    // as 5. Steps 0 and 11, task 3 and state 1 each break one of these conditions, and the item
    // shows.
    struct Case {
        uint8_t state;
        int16_t task, step;
        uint8_t left_shown;
    } cases[] = {{2, 10, 5, 0}, {2, 12, 5, 0}, {2, 10, 11, 1}, {2, 10, 0, 1}, {2, 3, 5, 1}, {1, 10, 5, 1}};
    for (const Case& c : cases) {
        // Both hands get the same state, so when the right item still shows, the hand is the only
        // reason.
        unit.hand_attach[0].state = unit.hand_attach[4].state = c.state;
        unit.task.task_id = c.task, unit.task.task_step = c.step;
        // The handler writes 0 or 1, so starting from 7 proves that it set the value on this pass
        // and did not keep the last one.
        l->visible = r->visible = 7;
        BaseView::on_actor_event(l, &view3d, 1, nullptr, nullptr, nullptr);
        BaseView::on_actor_event(r, &view3d, 1, nullptr, nullptr, nullptr);
        EXPECT_EQ(l->visible, c.left_shown) << int(c.task) << "/" << c.step;
        EXPECT_EQ(r->visible, 1) << "the right hand always shows";
    }
    unit_array.units.clear();
}

TEST_F(ObjectActors, DrawnItemsAndPreviewsMarkTheirRecordUsed) {
    const uint32_t saved = sys.frame_time_ms;
    sys.frame_time_ms = 4321;
    Item item;
    item.item_id = 2;
    Actor* a = view.add_item_actor(nullptr, &item);
    BaseView::on_actor_event(a, &view3d, 1, nullptr, nullptr, nullptr);
    EXPECT_EQ(item_res.get_item(2)->model_use_time, 4321u);

    ItemPreview preview;
    preview.item_kind = 3;
    Actor* shown = view.add_actor(nullptr, OBJ_PREVIEW_ITEM, &preview);
    preview.actor_id = shown->slot;
    // The log is shared by all tests, so it is reset first; the counts of 0 and 1 below then
    // belong to these two draws.
    platform_message_box_reset_log();
    BaseView::on_actor_event(shown, &view3d, 1, nullptr, nullptr, nullptr);
    EXPECT_EQ(item_res.get_item(3)->model_use_time, 4321u);
    EXPECT_EQ(platform_message_box_shown_count(), 0);
    // Number 0 names no record. The draw must report that in a message box instead of stamping
    // anything.
    preview.item_kind = 0; // a preview that shows no record
    BaseView::on_actor_event(shown, &view3d, 1, nullptr, nullptr, nullptr);
    EXPECT_EQ(platform_message_box_shown_count(), 1);
    EXPECT_NE(platform_message_box_last_text().find("Preview item callback error"), std::string::npos);
    platform_message_box_reset_log();

    // Set back to 3 before the delete, so that the 0 checked afterwards can come only from
    // delete_actor.
    preview.item_kind = 3;
    view.delete_actor(shown);
    EXPECT_EQ(preview.item_kind, 0) << "the preview entry is free again";
    EXPECT_EQ(preview.actor_id, 0);
    sys.frame_time_ms = saved;
}

namespace {
// Runs on the game folder's device because the compiled particle scripts hold textures. The one
// item record names a script, so adding an actor for that item is enough to start its effect.
class ItemEffects : public GameFolderDevice {
protected:
    View3D view3d;
    Scene scene;
    RoomView view;
    void SetUp() override {
        GameFolderDevice::SetUp();
        base_view_init();
        view3d.set_scene(&scene);
        view.view = &view3d;
        view.room = scene.add_sector();
        particle_emitter_res.free();
        particle_emitter_res.init();
        ItemInfo info;
        info.particle_script = particle_emitter_res.find("SMOKE.TXT", 0);
        info.emitter_offset[2] = 40;
        item_res.items.push_back(std::move(info));
        item_res.item_count = 1;
    }
    void TearDown() override {
        // The order matters: emitters go first, while the actors they follow and the scripts they
        // run still exist, and the device goes last because the scripts' textures belong to it.
        particle_emitter_manager.delete_all();
        base_view_deinit();
        item_res.items.clear();
        item_res.item_count = 0;
        item_array.items.clear();
        particle_emitter_res.free(); // the compiled scripts hold textures of this device
        GameFolderDevice::TearDown();
    }
};
} // namespace

TEST_F(ItemEffects, TheRecordsEffectRunsOnceOnTheItem) {
    // If the script was not found, the item would start no effect and the later checks would fail
    // without showing why.
    ASSERT_GT(item_res.get_item(1)->particle_script, 0);
    Item item;
    item.recno = 1;
    item.item_id = 1;
    item_array.items = {&item};
    Actor* a = view.add_item_actor(nullptr, &item);
    ASSERT_GT(item.emitter_id, 0);
    ParticleEmitterInstance* effect = particle_emitter_manager.get(item.emitter_id);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->parent_actor, a) << "attached to the item's actor";
    EXPECT_EQ(effect->follow_actor, a) << "without a user it follows the item's actor";
    EXPECT_EQ(item.effect.type, OBJ_EFFECT_HOST);
    EXPECT_EQ(item.effect.item_id, 1);
    // The number is kept for two checks: a second request must leave it unchanged, and after the
    // delete no emitter may answer to it.
    const int32_t first = item.emitter_id;
    // The call returns the item's existing actor even though it starts nothing, and the manager's
    // count of 1 shows that no second emitter was made.
    EXPECT_EQ(view.add_item_effects(&item, nullptr), a);
    EXPECT_EQ(item.emitter_id, first) << "a running effect is not started again";
    EXPECT_EQ(particle_emitter_manager.count(), 1);

    view.delete_actor(a);
    EXPECT_EQ(particle_emitter_manager.get(first), nullptr);
    EXPECT_EQ(item.emitter_id, 0);
}
