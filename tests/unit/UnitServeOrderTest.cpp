// The orders of food on its way to the chair and of the dishes back, played action by action:
// the washing loops and their props, the food-lift animations by storey, pouring water and
// clearing a place; and the server's helpers that lay food at a chair, show it on the tray and
// choose a chair to work at.
#include "people/UnitServer.h"
#include "tables/GamePlayRes.h"
#include "unit/OrderStage.h"

#include "../item/SampleItemSet.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace order_stage;

namespace {
using Seq = std::vector<int32_t>;
// Item type numbers that SetUp registers and the tests later look for in the server's hands or on
// the chair.
constexpr int16_t TRAY = 82, JUG = 101, HAND_DISH = 137, DIRTY_PLATE = 138, PLATE = 131;

// Runs on a Stage that builds the storeys, records and units. The chair and server are pointers
// obtained from it and are used only between set_up and tear_down.
class ServeOrders : public ::testing::Test {
protected:
    Stage stage;
    ItemDiningChair* chair = nullptr;
    UnitServer* server = nullptr;
    int32_t tray_rec = 0, plate_rec = 0, dish_rec = 0;

    void SetUp() override {
        stage.set_up();
        for (int16_t type : {TRAY, JUG, HAND_DISH, DIRTY_PLATE}) {
            stage.holdable(type);
            tray_rec = stage.record(type == TRAY ? "TRAY01" : "PROP", 14, type);
        }
        // The loop leaves tray_rec at the last prop's record, so the tray's own record is looked
        // up again by its type.
        tray_rec = item_res.pick_random_item(TRAY, nullptr, nullptr);
        stage.holdable(125);
        // The name matters here, since the washing splash is found by it and not by its type. The
        // type must be holdable as well, because the splash is attached to a hand.
        stage.record("washup_emitter", 14, 125);
        plate_rec = stage.record("PLATE01", 14, PLATE);
        dish_rec = stage.record("DISH01", 8, UnitServer::SET_DISH);
        stage.tableware(PLATE, plate_rec);
        stage.holdable(UnitServer::SET_DRINK); // the beverages' table items go on the tray
        // The chair and the server are on the same storey a few cells apart. The chair starts
        // without tableware, which the pouring and clearing searches depend on.
        chair = stage.place(1, stage.chair_rec, 0, 10, 10)->as_dining_chair();
        server = stage.add_unit<UnitServer>(1, 14, 12, UnitStaff::TYPE_SERVER);
    }
    void TearDown() override { stage.tear_down(); }

    // Gives the held item's number, or 0 when nothing of that type is held, so the result also
    // serves as a yes or no. Read hand only after a result other than 0.
    static int32_t held_of_type(Unit& u, int32_t type, char& hand) {
        int32_t n = 0;
        return u.find_held_item(type, n, hand) ? n : 0;
    }
    // The order names its chair by item number, which is how the static helpers that lay food find
    // the place. A test for a dish passes beverage 0 and sets the recipe itself.
    FoodOrder beverage_order(int16_t beverage) const {
        FoodOrder o;
        o.in_use = 1;
        o.beverage_id = beverage;
        o.chair = chair->recno;
        return o;
    }
};
} // namespace

TEST_F(ServeOrders, WashingByHandLoopsByItsCountAndPassesThePropsAlong) {
    // The count is looked at only after a pass: 0 or less still washes once.
    const struct {
        // The parameter is the number of passes wanted. Because it is compared only at the end of
        // a pass, 0 and -2 give the same single pass as 1.
        int16_t param;
        int passes;
    } cases[] = {{1, 1}, {3, 3}, {0, 1}, {-2, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.param);
        Stage::give(*server, UnitOrder::WASH_DISH, nullptr, c.param);
        EXPECT_EQ(server->action.action_id, UnitAction::TURN) << "always turns first";
        // The turn and 200 come once at the start and 205 once at the end, with only 201 to 204
        // repeated. Three passes therefore give 2 + 12 + 2 = 16 actions.
        Seq want{UnitAction::TURN, 200};
        for (int i = 0; i < c.passes; ++i)
            want.insert(want.end(), {201, 202, 203, 204});
        want.insert(want.end(), {205, UnitAction::IDLE});
        EXPECT_EQ(Stage::play(*server), want);
        // Both hands are emptied between cases, so that props from one case are not carried into
        // the next.
        server->release_all_held_items(-10, true);
    }
    // The props at each step.
    Stage::give(*server, UnitOrder::WASH_DISH, nullptr, 1);
    for (int i = 0; i < 3; ++i)
        Stage::finish(*server); // to 202, past 201's end
    char hand = 0;
    // The plate is taken in the left hand by the end of 201, together with the splash. The end of
    // 202 swaps it for the washed dish in the right hand, and the end of 203 leaves both hands
    // empty.
    EXPECT_TRUE(held_of_type(*server, DIRTY_PLATE, hand));
    EXPECT_EQ(hand, 'l');
    int32_t emitter = 0;
    EXPECT_TRUE(server->find_held_item(125, emitter, hand)) << "the washing splash";
    Stage::finish(*server); // end of 202
    EXPECT_FALSE(held_of_type(*server, DIRTY_PLATE, hand));
    EXPECT_TRUE(held_of_type(*server, HAND_DISH, hand));
    EXPECT_EQ(hand, 'r');
    Stage::finish(*server); // end of 203
    EXPECT_EQ(server->count_left_hand_items() + server->count_right_hand_items(), 0);
}

TEST_F(ServeOrders, TheDishwasherTurnsBackBetweenPassesAndRunsItsAnimation) {
    Item* washer = stage.place(1, stage.sink_rec, 0, 20, 20);
    // The dishwasher is also written into use_item_3 before the order is given, as the chair is in
    // the pouring and clearing tests.
    server->use_item_3 = washer->recno;
    Stage::give(*server, UnitOrder::LOAD_DISHWASHER, washer, 2);
    // Unlike washing by hand, a second pass goes back to the turn, action 20, so two passes repeat
    // all four actions before the final 0.
    EXPECT_EQ(Stage::play(*server), (Seq{20, 206, 207, 208, 20, 206, 207, 208, 0}));
    Stage::give(*server, UnitOrder::LOAD_DISHWASHER, washer, 1);
    // Ending the turn starts 206, and with it the animation on the dishwasher and the dirty plate
    // in the hand. Two more steps reach 208 with the plate gone, and the end of 208 clears the
    // animation.
    Stage::finish(*server);
    ASSERT_EQ(server->item_anim_count, 1);
    EXPECT_EQ(server->item_anims[0].item, washer->recno);
    EXPECT_EQ(server->item_anims[0].anim_id, 26);
    char hand = 0;
    EXPECT_TRUE(held_of_type(*server, DIRTY_PLATE, hand));
    Stage::finish(*server);
    Stage::finish(*server);
    EXPECT_FALSE(held_of_type(*server, DIRTY_PLATE, hand));
    Stage::finish(*server);
    EXPECT_EQ(server->item_anim_count, 0);
}

TEST_F(ServeOrders, TheFoodLiftAnimationsDependOnTheStorey) {
    // The lift is on the first storey in all four cases, while the unit's storey varies. The
    // animation number therefore follows the storey of the unit and not that of the item.
    Item* lift = stage.place(1, stage.sink_rec, 0, 20, 20);
    const struct {
        int storey;
        int32_t order;
        int16_t anim;
        Seq actions;
    } cases[] = {
        {1, UnitOrder::TAKE_FROM_LIFT, 13, {20, 225, 226, 227, 0}},
        {2, UnitOrder::TAKE_FROM_LIFT, 15, {20, 225, 226, 227, 0}},
        {1, UnitOrder::PUT_INTO_LIFT, 14, {20, 228, 229, 230, 0}},
        {2, UnitOrder::PUT_INTO_LIFT, 16, {20, 228, 229, 230, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.order * 10 + c.storey);
        // A new unit is made for each case, because its storey is fixed when it is added.
        Unit* u = stage.add_unit(c.storey, 5, 5 + c.storey * 4, 9);
        Stage::give(*u, c.order, lift);
        Stage::finish(*u);
        ASSERT_EQ(u->item_anim_count, 1);
        EXPECT_EQ(u->item_anims[0].item, lift->recno);
        EXPECT_EQ(u->item_anims[0].anim_id, c.anim);
        // The first run was stopped after the turn to look at the animation. The order is given
        // again so that the recorded sequence starts from the turn.
        Stage::give(*u, c.order, lift);
        EXPECT_EQ(Stage::play(*u), c.actions);
        EXPECT_EQ(u->item_anim_count, 0) << "cleared at the end";
    }
}

TEST_F(ServeOrders, AnUnexpectedActionLeavesTakingFoodOpenButEndsTheOthers) {
    for (int32_t order : {UnitOrder::TAKE_FOOD, UnitOrder::SERVE_FOOD, UnitOrder::COLLECT_EMPTY_DISH,
                          UnitOrder::POUR_WATER, UnitOrder::WASH_DISH, UnitOrder::TAKE_FROM_LIFT}) {
        SCOPED_TRACE(order);
        Stage::give(*server, order, chair);
        // Action 300 belongs to none of these orders. The handlers treat it as the end of the work
        // and return 1, except taking food, which returns 0 and stays open.
        server->action = UnitAction(300, 0, 0, 0);
        EXPECT_EQ(Stage::finish(*server), order == UnitOrder::TAKE_FOOD ? 0 : 1);
        server->release_all_held_items(-10, true);
    }
    // Taking food faces the counter first and puts down what the right hand held.
    server->order_facing = ByteAngle(64);
    // The jug is put in the right hand beforehand, so that the empty hand after the turn shows
    // that it was put down before 180 began.
    server->hold_item(JUG, 'r', 10);
    Stage::give(*server, UnitOrder::TAKE_FOOD, chair);
    EXPECT_EQ(server->action.action_id, UnitAction::TURN);
    Stage::finish(*server);
    EXPECT_EQ(server->action.action_id, 180);
    EXPECT_EQ(server->count_right_hand_items(), 0);
}

TEST_F(ServeOrders, PouringWaterLaysAGlassOnlyAtAReservedChairWithoutOne) {
    stage.tableware(UnitServer::SET_WATER,
                    item_res.pick_random_item(UnitServer::SET_WATER, nullptr, nullptr));
    Unit* guest = stage.add_unit<UnitCustomer>(1, 10, 10);
    // The guest must be both flagged as seated and entered at the chair; the search for a chair to
    // pour at uses the same two settings.
    guest->flags |= Unit::FLAG_SEATED;
    chair->seated_unit() = int16_t(guest->recno);
    server->use_item_3 = chair->recno;
    // Only the first case meets both conditions, reserved by this server and no glass yet. The
    // last has the right reservation but keeps its old glass, and its drink word stays 0.
    const struct {
        int16_t reserved_by; // 0 nobody, 1 this server, 2 another unit
        bool has_glass;
        bool pours;
    } cases[] = {{1, false, true}, {0, false, false}, {2, false, false}, {1, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reserved_by * 10 + c.has_glass);
        // The chair is cleared for each case, and the guest is entered again afterwards so that
        // the reset cannot leave the place without one.
        chair->reset();
        chair->seated_unit() = int16_t(guest->recno);
        chair->beverage = 0;
        chair->reserving_server() = int16_t(c.reserved_by == 1   ? server->recno
                                            : c.reserved_by == 2 ? guest->recno
                                                                 : 0);
        if (c.has_glass) chair->create_tableware(UnitServer::SET_WATER, 0, 0);
        // Whether a glass was there is noted before pouring, so the later check can tell a glass
        // just laid from one that was already on the table.
        const bool had_glass = chair->get_tableware(UnitServer::SET_WATER) != nullptr;
        Stage::give(*server, UnitOrder::POUR_WATER, chair);
        EXPECT_EQ(server->action.action_id, UnitAction::TURN) << "always turns";
        Stage::finish(*server);
        EXPECT_EQ(server->action.action_id, 186);
        char hand = 0;
        EXPECT_TRUE(held_of_type(*server, JUG, hand)) << "the jug in every case";
        // A drink word of -1 records that water was poured, as distinct from 0 for nothing and a
        // positive beverage number. It is set when 186 starts, not when it ends.
        EXPECT_EQ(chair->beverage, c.pours ? -1 : 0);
        EXPECT_EQ(chair->get_tableware(UnitServer::SET_WATER) != nullptr, c.pours || had_glass);
        EXPECT_EQ(Stage::finish(*server), 1);
        server->release_all_held_items(-10, true);
    }
}

TEST_F(ServeOrders, ClearingCountsTheRemovedPiecesAsDirtyDishes) {
    stage.tableware(UnitServer::SET_WATER,
                    item_res.pick_random_item(UnitServer::SET_WATER, nullptr, nullptr));
    chair->create_tableware(UnitServer::SET_WATER, 0, 0);
    chair->put_tableware(plate_rec, 0, 0);
    server->use_item_3 = chair->recno;
    // Starting from 2 instead of 0 shows that clearing adds to the count: two removed pieces make
    // it 4.
    stage.firm.tableware_count = 2;
    // Reserved by another server: the animation plays, the setting stays.
    chair->reserving_server() = 99;
    Stage::give(*server, UnitOrder::COLLECT_EMPTY_DISH, chair);
    EXPECT_EQ(Stage::play(*server), (Seq{184, 185, 0}));
    EXPECT_NE(chair->get_tableware(UnitServer::SET_WATER), nullptr);
    chair->reserving_server() = int16_t(server->recno);
    Stage::give(*server, UnitOrder::COLLECT_EMPTY_DISH, chair);
    Stage::play(*server);
    EXPECT_EQ(chair->get_tableware(UnitServer::SET_WATER), nullptr);
    EXPECT_EQ(chair->get_tableware(PLATE), nullptr);
    EXPECT_EQ(stage.firm.tableware_count, 4) << "the glass and the plate";
}

TEST_F(ServeOrders, ADishReplacesThePlateAndTheDishAndRaisesTheDirtyCount) {
    // Both a plate on the table and a dish still waiting in pending_dish are set up, because each
    // is removed in its own way and each adds one to the count, from 0 to 2.
    chair->put_tableware(plate_rec, 0, 0);
    chair->pending_dish = int16_t(dish_rec);
    stage.firm.tableware_count = 0;
    FoodOrder o = beverage_order(0);
    o.recipe = 1; // a dish whose tableware the tables do not name
    UnitServer::put_dish_on_chair(o);
    EXPECT_EQ(chair->get_tableware(PLATE), nullptr);
    EXPECT_EQ(chair->pending_dish, 0);
    EXPECT_EQ(stage.firm.tableware_count, 2) << "the plate and the waiting dish";
}

TEST_F(ServeOrders, ABeverageSetsTheDrinkWordAndABottleComesWithItsGlass) {
    // Beverage 1 is served as a bottle (kind 2), 3 plain (kind 1).
    const int32_t glass = stage.record("BEER_GL", 14, 139);
    stage.tableware(139, 0);
    for (int16_t b : {1, 3}) {
        SCOPED_TRACE(b);
        chair->reset();
        chair->beverage = 0;
        FoodOrder o = beverage_order(b);
        UnitServer::put_beverage_on_chair(o);
        EXPECT_EQ(chair->beverage, b);
        const Item* g = chair->get_tableware(139);
        // The glass is expected only with the bottle, beverage 1. For beverage 3 there is no
        // glass, and the next check then compares the glass record with itself so that it holds in
        // both passes.
        EXPECT_EQ(g != nullptr, b == 1);
        EXPECT_EQ(g ? g->item_id : glass, glass);
        const Item* drink = chair->get_tableware(UnitServer::SET_DRINK);
        ASSERT_NE(drink, nullptr);
        EXPECT_EQ(drink->item_id, beverage_res[b]->get_item(0));
    }
}

TEST_F(ServeOrders, TheTrayIsHeldAboveTheHandFadingInOnlyWhenTheHandWasEmpty) {
    FoodOrder beer = beverage_order(1), cola = beverage_order(3);
    // The first call puts two things in the right hand, the tray and the bottle, and both must
    // carry the same fade and offset.
    server->hold_dish(&beer);
    char hand = 0;
    const int32_t tray = held_of_type(*server, TRAY, hand);
    ASSERT_TRUE(tray);
    EXPECT_EQ(hand, 'r');
    const int32_t bottle = held_of_type(*server, UnitServer::SET_DRINK, hand);
    ASSERT_TRUE(bottle);
    // The right hand's slots begin at HELD_LIST_SIZE, so the scan starts there and skips the empty
    // ones.
    for (int32_t i = Unit::HELD_LIST_SIZE; i < Unit::HAND_SLOTS; ++i) {
        if (!server->hand_items[i]) continue;
        EXPECT_EQ(server->hand_attach[i].fade, 8) << "the hand was empty";
        EXPECT_EQ(server->hand_attach[i].offset[0], 0);
        EXPECT_EQ(server->hand_attach[i].offset[1], 0);
        EXPECT_EQ(server->hand_attach[i].offset[2], 3.0f);
    }
    server->hold_dish(&beer);
    // The same item number comes back, so a repeated call with the same order keeps the tray
    // instead of holding a new one. It can be called again without restarting the fade.
    EXPECT_EQ(held_of_type(*server, TRAY, hand), tray) << "already shown: nothing changes";
    server->hold_dish(&cola);
    // This has to stop the test when it fails, because the loop below reads exactly two slots. The
    // value 10 there, against 8 before, shows that the swap to the cola did not fade in from an
    // empty hand.
    ASSERT_EQ(server->count_right_hand_items(), 2);
    for (int32_t i = Unit::HELD_LIST_SIZE; i < Unit::HELD_LIST_SIZE + 2; ++i)
        EXPECT_EQ(server->hand_attach[i].fade, 10) << "the hand held the beer";
    // Passing null is the way to put the tray down; the tray and the drink both leave the hand.
    server->hold_dish(nullptr);
    EXPECT_EQ(server->count_right_hand_items(), 0);
}

TEST_F(ServeOrders, TheCarryingPoseReplacesStandAndWalkWhileTheTrayIsHeld) {
    const struct {
        // Several actions can share one carrying pose: 11 and 44 both show 17. A value of -1 marks
        // an action without a carrying pose, which is shown unchanged.
        int32_t action, shown;
    } cases[] = {{0, 10}, {11, 17}, {18, 19}, {20, 21}, {43, 70}, {50, 71}, {44, 17}, {200, -1}};
    FoodOrder beer = beverage_order(1);
    server->hold_dish(&beer);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        server->action = UnitAction(c.action, 0, 0, 0);
        server->anim_id = int16_t(c.action);
        server->update_pose();
        if (c.shown < 0) {
            // The case before this one left 44 in pending_anim_id, so -1 also shows that an old
            // value is cleared when the pose is not replaced.
            EXPECT_EQ(server->pending_anim_id, -1);
            EXPECT_EQ(server->anim_id, c.action);
        } else {
            EXPECT_EQ(server->anim_id, c.shown);
            // The replaced animation is kept here, so the one that belongs to the action is not
            // lost while the tray is carried.
            EXPECT_EQ(server->pending_anim_id, c.action);
        }
    }
}

TEST_F(ServeOrders, TheChairSearchesPreferTheSameStoreyBy256AStorey) {
    for (int storey = 1; storey <= 2; ++storey)
        stage.storeys[storey - 1]->stairs_item = stage.place(storey, stage.stair_rec, 0, 30, 30)->recno;
    stage.tableware(UnitServer::SET_WATER,
                    item_res.pick_random_item(UnitServer::SET_WATER, nullptr, nullptr));
    // A far chair on the server's storey and a near one (by its stairs) upstairs.
    ItemDiningChair* far = stage.place(1, stage.chair_rec, 0, 2, 2)->as_dining_chair();
    ItemDiningChair* up = stage.place(2, stage.chair_rec, 0, 30, 28)->as_dining_chair();
    for (ItemDiningChair* c : {far, up})
        c->create_tableware(UnitServer::SET_WATER, 0, 0);
    EXPECT_EQ(server->find_chair_to_clear(), far);
    // Further than 256 cells is not possible here; an equal score keeps the later floor.
    far->reserving_server() = int16_t(server->recno);
    EXPECT_EQ(server->find_chair_to_clear(), up) << "a reserved chair is skipped";
    far->reserving_server() = 0;
    far->state_flags |= 0x02;
    EXPECT_EQ(server->find_chair_to_clear(), up) << "a disabled chair is skipped";
    // The chair on storey 1 is still disabled at this point and the other is upstairs, so limiting
    // the server to storey 1 leaves nothing to clear. Setting 0 again lifts the limit.
    server->assigned_storey = 1;
    EXPECT_EQ(server->find_chair_to_clear(), nullptr) << "the assigned storey only";
    server->assigned_storey = 0;
    far->state_flags = 0;
    // Pouring: a seated guest at a chair with no glass and no drink word.
    Unit* guest = stage.add_unit<UnitCustomer>(1, 10, 10);
    guest->flags |= Unit::FLAG_SEATED;
    chair->seated_unit() = int16_t(guest->recno);
    // The other two chairs have a glass and no guest, so only this one qualifies for pouring.
    EXPECT_EQ(server->find_chair_to_pour(), chair);
    chair->beverage = -1;
    EXPECT_EQ(server->find_chair_to_pour(), nullptr) << "water was poured";
    EXPECT_EQ(server->find_chair_to_clear(), far) << "an occupied chair is not cleared";
}

TEST(ServeSampleData, TheServersPropsAndDeliveryDelayAreInTheSampleData) {
    // The working directory is kept and restored after the sample items are closed, so that later
    // tests still resolve relative paths from the same place.
    const std::filesystem::path here = std::filesystem::current_path();
    open_sample_items();
    // The tray, the jug and the washing props can be held; the splash is found by name.
    for (int16_t type : {TRAY, JUG, HAND_DISH, DIRTY_PLATE}) {
        SCOPED_TRACE(type);
        const int32_t item = item_res.pick_random_item(type, nullptr, nullptr);
        // A result of 0 means that no record of the type exists, and the test stops there before
        // its flags are looked at.
        ASSERT_GT(item, 0);
        EXPECT_TRUE(item_res.get_item_type(type)->flags & 2) << "holdable";
    }
    EXPECT_GT(item_res.find_item("washup_emitter"), 0);
    close_sample_items();
    std::filesystem::current_path(here);
    game_play_res.load((std::string(MV_GAME_DIR) + "/RESOURCE/GAMEPLAY.RES").c_str(), false);
    // The -1 makes delivery_delay take its value from the table just loaded. It is set again
    // afterwards, so the 2 minutes found here do not carry over into other tests.
    UnitServer::delivery_delay_minutes = -1;
    EXPECT_FLOAT_EQ(UnitServer::delivery_delay(), 2.0f);
    UnitServer::delivery_delay_minutes = -1;
    game_play_res.free();
}
