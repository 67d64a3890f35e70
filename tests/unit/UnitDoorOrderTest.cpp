// Door, restroom and waiting orders: through a room door by the way the unit faces, the far
// side over the door's four spots, a blocked far side tried again each frame, a vanished door,
// the door's count of people passing through after a normal pass, a broken-off one and a unit
// going mid-pass; the toilet and sink sequences; the seated guest's complaint of waiting.
#include "item/ItemDoorLeaf.h"
#include "unit/OrderStage.h"

#include <gtest/gtest.h>

using namespace order_stage;

namespace {
// The cells on both sides are asked from the door itself, so the tests do not depend on which ones
// it picks. A pass is started by passer() or by hand and then driven by Stage::finish, which gives
// 0 while the order goes on, 1 when it is done and 2 when it has failed.
class DoorOrders : public ::testing::Test {
protected:
    Stage stage;
    Floor* f = nullptr;
    ItemDoorLeaf* door = nullptr;
    int32_t north_x = 0, north_y = 0, south_x = 0, south_y = 0;
    void SetUp() override {
        stage.set_up();
        f = stage.storeys[0];
        // Two rooms, north and south of a wall on row 20, the door in it.
        list_test_room(*f, 1, 0, 0, 39, 20);
        list_test_room(*f, 1, 0, 20, 39, 39);
        door = stage.place_loose(1, stage.door_rec, 0, 10, 20)->as_door_leaf();
        ASSERT_NE(door, nullptr);
        ItemRef ref;
        door->get_ref(ref);
        int32_t d = 0;
        // The last argument picks the side of the door: 0 gives the south spot and 2 the north
        // one.
        ASSERT_TRUE(ref.get_use_location_default(1, 2, 2, south_x, south_y, d, 0));
        ASSERT_TRUE(ref.get_use_location_default(1, 2, 2, north_x, north_y, d, 2));
        // With both spots in one room, the later check that a pass changes the unit's room would
        // prove nothing.
        ASSERT_NE(f->get_room_at(north_x, north_y), f->get_room_at(south_x, south_y));
    }
    void TearDown() override {
        // The rooms are taken off the floor while it still exists; f points into the stage.
        clear_test_rooms(*f);
        room_array.free_all(); // no freed numbers left for the next fixture's rooms
        stage.tear_down();
    }
    // A unit at the door's north side, facing `dir8`, given the pass with that facing asked.
    Unit* passer(int32_t dir8) {
        Unit* u = stage.add_unit(1, north_x, north_y);
        u->update_floor_cell();
        // The facing and the asked facing are made equal, so the order skips the turn and the pass
        // is already running when passer() returns.
        u->dir.set_dir8(dir8);
        u->order_facing.set_dir8(dir8);
        u->use_item_2 = door->recno;
        Stage::give(*u, UnitOrder::PASS_DOOR, door);
        return u;
    }
};
} // namespace

TEST_F(DoorOrders, TheWayTheUnitFacesChoosesPushOrPull) {
    // Both units start on the north side and differ only in the way they face, so the choice
    // between 187 and 188 cannot come from where they stand.
    for (auto [dir8, action, anim] : {std::tuple{4, 187, 6}, {0, 188, 7}}) {
        Unit* u = passer(dir8);
        EXPECT_EQ(u->action.action_id, action) << dir8;
        ASSERT_EQ(u->item_anim_count, 1);
        EXPECT_EQ(u->item_anims[0].item, door->recno);
        EXPECT_EQ(u->item_anims[0].anim_id, anim);
        EXPECT_EQ(door->passer_count, 1) << "raised as the pass begins";
        EXPECT_TRUE(u->flags & Unit::FLAG_SHADOW) << "reached facing it: the shadow stays";
        // A task called off by force puts the unit at rest in the middle of the pass.
        u->task.task_id = 1;
        EXPECT_EQ(u->cancel_task(true), 2);
        EXPECT_EQ(int(u->order.order_id), UnitOrder::STOP);
        // The second round uses the same door and expects a count of 1, which holds only if this
        // pass has given its own back.
        EXPECT_EQ(door->passer_count, 0) << "the broken-off pass lets go of the door";
    }
}

TEST_F(DoorOrders, APassAfterATurnRaisesTheCountInTheProcessHandler) {
    Unit* u = stage.add_unit(1, north_x, north_y);
    u->update_floor_cell();
    // Only the asked facing is set, so the order has to begin with a turn. The door must not be
    // counted as in use during it.
    u->order_facing.set_dir8(4);
    u->use_item_2 = door->recno;
    Stage::give(*u, UnitOrder::PASS_DOOR, door);
    EXPECT_EQ(u->action.action_id, UnitAction::TURN);
    EXPECT_EQ(door->passer_count, 0);
    // The turn's result is set by hand; finish then finds the unit aligned and starts the pass.
    u->dir = u->order_facing;
    EXPECT_EQ(Stage::finish(*u), 0);
    EXPECT_EQ(u->action.action_id, 187);
    EXPECT_EQ(door->passer_count, 1);
    // After a turn the pass hides the shadow, unlike a pass that starts with the unit already
    // facing the door.
    EXPECT_FALSE(u->flags & Unit::FLAG_SHADOW);
}

TEST_F(DoorOrders, ThePassEndsInTheOtherRoomAndLowersTheCount) {
    Unit* u = passer(4);
    // The room is noted now because the end of the pass changes it.
    const int32_t from_room = u->room_recno;
    EXPECT_EQ(Stage::finish(*u), 1);
    EXPECT_NE(u->room_recno, from_room);
    EXPECT_EQ(u->room_recno, f->get_room_at(south_x, south_y));
    EXPECT_EQ(u->action.action_id, UnitAction::IDLE);
    EXPECT_EQ(u->item_anim_count, 0);
    EXPECT_TRUE(u->flags & Unit::FLAG_SHADOW);
    EXPECT_EQ(door->passer_count, 0);
    // The order is ended again after the pass has already lowered the count, which must not take
    // it from 0 to -1.
    u->end_order(1);
    EXPECT_EQ(door->passer_count, 0) << "lowered once only";
}

TEST_F(DoorOrders, ABlockedFarSideIsTriedAgainEachFrame) {
    // The value 2 blocks the cells from (1, 21) to (38, 38), the inside of the south room, so no
    // spot beyond the door is free. The value 1 opens them again below.
    Unit::mark_cells(f->recno, 1, 21, 38, 38, 2);
    Unit* u = passer(4);
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_EQ(Stage::finish(*u), 0);
        EXPECT_EQ(u->action.action_id, 187) << "stays in the finished pass";
        // A retry must not count the unit again: after three blocked frames the door still has one
        // passer.
        EXPECT_EQ(door->passer_count, 1);
    }
    Unit::mark_cells(f->recno, 1, 21, 38, 38, 1);
    EXPECT_EQ(Stage::finish(*u), 1);
    EXPECT_EQ(door->passer_count, 0);
}

TEST_F(DoorOrders, AVanishedDoorFailsTheOrderAndTheCountGoesBackOnEveryExit) {
    Unit* u = passer(4);
    // An order is queued behind the pass so that the test can see it dropped when the pass fails.
    u->pending_order = UnitOrder(UnitOrder::MOVE, 0, 5, 30, 0);
    // From here the door pointer must not be read until a new door is placed below; the unit's own
    // passing_door shows that the pass has let go.
    f->remove_item_by_id(door->recno, false, false);
    EXPECT_EQ(Stage::finish(*u), 2);
    EXPECT_EQ(u->action.action_id, UnitAction::IDLE);
    EXPECT_EQ(u->item_anim_count, 0);
    EXPECT_EQ(u->passing_door, 0);
    // The failed finish only reports 2. It is process_order that puts the unit to STOP and drops
    // the queued order.
    u->process_order();
    EXPECT_EQ(int(u->order.order_id), UnitOrder::STOP) << "failed";
    EXPECT_EQ(int(u->pending_order.order_id), UnitOrder::STOP) << "the order behind it dropped";

    // A pass broken off by another order, and a unit going mid-pass.
    door = stage.place_loose(1, stage.door_rec, 0, 10, 20)->as_door_leaf();
    Unit* v = passer(4);
    EXPECT_EQ(door->passer_count, 1);
    v->end_order(0);
    EXPECT_EQ(door->passer_count, 0);
    // A count of 1 for this third unit also shows that the one before it left nothing behind.
    Unit* w = passer(4);
    EXPECT_EQ(door->passer_count, 1);
    w->deinit();
    EXPECT_EQ(door->passer_count, 0);
}

TEST_F(DoorOrders, ToiletAndSinkSequences) {
    Item* toilet = stage.place(1, stage.toilet_rec, 0, 30, 5);
    Item* sink = stage.place(1, stage.sink_rec, 0, 30, 10);
    const struct {
        int16_t param;
        std::vector<int32_t> actions;
        int16_t enter, exit;
    } cases[] = {{1, {193, 194, 195, 196}, 11, 12}, {2, {189, 190, 191, 192}, 9, 10}, {0, {189, 190, 191, 192}, 9, 10}};
    // Parameter 1 has its own actions and toilet animations, while 2 and 0 share one set. The
    // toilet moves during the second action (enter) and the fourth (exit), and has no animation
    // during the third.
    for (const auto& c : cases) {
        Unit* u = stage.add_unit(1, 28, 5);
        // Already facing as asked, the unit starts with the first action of the sequence and not
        // with a turn.
        u->order_facing = u->dir;
        Stage::give(*u, UnitOrder::USE_TOILET, toilet, c.param);
        EXPECT_EQ(u->action.action_id, c.actions[0]) << c.param;
        EXPECT_EQ(Stage::finish(*u), 0);
        EXPECT_FALSE(u->flags & Unit::FLAG_SHADOW);
        ASSERT_EQ(u->item_anim_count, 1);
        EXPECT_EQ(u->item_anims[0].item, toilet->recno);
        EXPECT_EQ(u->item_anims[0].anim_id, c.enter);
        EXPECT_EQ(Stage::finish(*u), 0);
        EXPECT_EQ(u->item_anim_count, 0);
        EXPECT_EQ(Stage::finish(*u), 0);
        EXPECT_EQ(u->item_anims[0].anim_id, c.exit);
        EXPECT_EQ(u->action.action_id, c.actions[3]);
        // The direction is read before the last finish, since that one turns the unit about. The &
        // 7 keeps the sum within eight directions: 6 becomes 10 and wraps to 2.
        const int32_t before = u->dir.get_dir8();
        EXPECT_EQ(Stage::finish(*u), 1);
        EXPECT_EQ(u->dir.get_dir8(), (before + 4) & 7) << "turned about";
        EXPECT_TRUE(u->flags & Unit::FLAG_SHADOW);
        EXPECT_EQ(u->action.action_id, UnitAction::IDLE);
    }
    Unit* u = stage.add_unit(1, 28, 10);
    u->order_facing = u->dir;
    Stage::give(*u, UnitOrder::USE_SINK, sink);
    EXPECT_EQ(u->action.action_id, 197);
    EXPECT_EQ(Stage::finish(*u), 0);
    int32_t water = 0;
    char hand = 0;
    // The item of type 90 comes when 197 ends and must be gone again when 199 starts.
    ASSERT_TRUE(u->find_held_item(90, water, hand));
    EXPECT_EQ(u->hand_attach[0].kind, 2) << "carried in front";
    EXPECT_EQ(Stage::finish(*u), 0);
    EXPECT_EQ(u->count_left_hand_items(), 0);
    EXPECT_EQ(u->action.action_id, 199);
    EXPECT_EQ(Stage::finish(*u), 1);
}

TEST_F(DoorOrders, TheWaitingComplaintLooksForACaptainOnItsFloor) {
    Unit* guest = stage.add_unit(1, 5, 5);
    // The order ends by going back to SEATED, so the guest is put in the seat first.
    guest->action = UnitAction(UnitAction::SEATED, 0, 0, 0);
    Stage::give(*guest, UnitOrder::WAIT_ORDER_TOO_LONG, nullptr, 1);
    EXPECT_EQ(guest->action.action_id, 355) << "no captain: no head turn";
    EXPECT_EQ(guest->head_target[0], 0);
    EXPECT_EQ(Stage::finish(*guest), 1);
    EXPECT_EQ(guest->action.action_id, UnitAction::SEATED);

    Unit* captain = stage.add_unit(1, 5, 15, 5);
    stage.add_unit(2, 5, 15, 5); // on another floor
    // The captain is ten cells further on in y and direction 0 looks the other way, so the head
    // has to turn and its target cannot be 0.
    guest->dir.set_dir8(0);
    Stage::give(*guest, UnitOrder::WAIT_ORDER_TOO_LONG, nullptr, 1);
    EXPECT_EQ(guest->action.action_id, 355);
    EXPECT_NE(guest->head_target[0], 0) << "turned towards " << captain->recno;
    EXPECT_TRUE(unit_array.long_list_1.empty()) << "the scratch list is emptied";
    EXPECT_EQ(Stage::finish(*guest), 1);
    // The end of the complaint brings the head back to straight ahead.
    EXPECT_EQ(guest->head_target[0], 0);

    // Parameter 0 plays a sequence of three actions in place of the single 355. The list from play
    // ends with the action the guest rests in.
    Stage::give(*guest, UnitOrder::WAIT_ORDER_TOO_LONG, nullptr, 0);
    EXPECT_EQ(Stage::play(*guest), (std::vector<int32_t>{352, 353, 354, UnitAction::SEATED}));
}
