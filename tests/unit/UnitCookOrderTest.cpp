// The cooking-method orders at an appliance: the actions each plays in turn, the props in the
// hands, the appliance's animations, the containers placed by the facing and the superheat
// set-up on the unit's own cell.
#include "item/Item.h"
#include "item/ItemArray.h"
#include "unit/OrderStage.h"
#include "unit/UnitCookOrders.h"

#include <gtest/gtest.h>

using namespace order_stage;

namespace {
using Seq = std::vector<int32_t>;

// Every test gets a fresh stage with one stove at cell (10, 4) and one cook at (10, 10). An order
// leaves its traces on the cook in three places: the held props, the two carried items and the
// list of item animations. A test that gives the same cook several orders has to clear these
// between them, or a check would see what an earlier order left.
class CookOrders : public ::testing::Test {
protected:
    Stage stage;
    Unit* cook = nullptr;
    Item* stove = nullptr;
    int32_t container_rec = 0;

    void SetUp() override {
        stage.set_up();
        for (int16_t type : {80, 75, 96, 189, 101, 112, 110, 104, 102, 105, 103, 86, 85, 108, 109}) {
            stage.holdable(type);
            stage.record("PROP", 14, type);
        }
        // The record number is kept because the container test recognises the bowl by its item_id.
        container_rec = stage.record("BOWL", 14, 65);
        stage.record("SPARK", 14, 93);
        stage.record("STEAM", 14, 94);
        const int32_t stove_rec = stage.record("STOVE", 4, 20, 2, 1);
        stage.spots(stove_rec, {{{0, 2, 0}}, {{1, 2, 0}}, {{0, 2, 0}}});
        stove = stage.place(1, stove_rec, 0, 10, 4);
        cook = stage.add_unit(1, 10, 10, 2);
    }
    void TearDown() override {
        // The release goes through the cook, so it has to come before the stage that supplied it
        // is torn down.
        cook->release_item(&cook->carried_item_1, true);
        cook->release_item(&cook->carried_item_2, true);
        stage.tear_down();
    }
    // The type and the hand must both match, so the right prop in the wrong hand counts as not
    // held. The number written to n is not needed.
    static bool holds(Unit& u, int32_t type, char hand) {
        int32_t n = 0;
        char h = 0;
        return u.find_held_item(type, n, h) && h == hand;
    }
    bool stove_anim(int16_t id) {
        // get_item_anim counts from 1 up to and including item_anim_count. The record number is
        // compared too, as an animation with the same id on another item must not pass for the
        // stove's.
        for (int32_t n = 1; n <= cook->item_anim_count; ++n)
            if (cook->get_item_anim(n)->item == stove->recno && cook->get_item_anim(n)->anim_id == id) return true;
        return false;
    }
};
} // namespace

TEST_F(CookOrders, EachOrderPlaysItsActionsInTurn) {
    struct Case {
        int32_t order;
        Seq actions;
    } cases[] = {
        {25, {20, 127, 128, 129, 0}}, {26, {130, 131, 132, 133, 0}}, {27, {134, 135, 136, 137, 0}},
        {28, {138, 139, 140, 0}},     {29, {20, 141, 142, 143, 0}},  {30, {20, 144, 145, 146, 0}},
        {31, {147, 148, 149, 0}},     {32, {20, 150, 151, 152, 0}},  {33, {20, 153, 154, 155, 0}},
        {34, {20, 156, 157, 158, 0}}, {35, {20, 159, 160, 161, 0}},  {36, {20, 162, 163, 0}},
        {37, {20, 164, 165, 0}},      {38, {166, 167, 168, 169, 170, 171, 0}},
        {39, {172, 173, 174, 175, 176, 0}}, {40, {20, 177, 0}},
    };
    // The cook already faces the appliance, so the table also shows which orders turn regardless:
    // 26, 27, 28, 31, 38 and 39 start at once with their own first action, the others still play
    // the turn, action 20.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.order);
        cook->dir = cook->order_facing = ByteAngle(0); // already facing the appliance
        Stage::give(*cook, k.order, stove, 3);
        EXPECT_EQ(Stage::play(*cook), k.actions);
        // The mixer runs on until the stop order.
        EXPECT_EQ(cook->item_anim_count, k.order == 36 ? 1 : 0) << "the appliance's animations end with the order";
        // Order 36 leaves one animation behind. Without this clear the next case could end with a
        // count of 1 where 0 is expected.
        cook->clear_item_anims();
        cook->release_all_held_items(-10, true);
        cook->release_item(&cook->carried_item_1, true);
        cook->release_item(&cook->carried_item_2, true);
    }
}

TEST_F(CookOrders, FacingOrdersTurnFirstOnlyWhenNotFacing) {
    // The cook stands 64 steps, a quarter circle, off the asked facing. Order 26, which starts
    // with 130 when the cook is aligned, must now play the turn first.
    cook->dir = ByteAngle(64);
    cook->order_facing = ByteAngle(0);
    Stage::give(*cook, 26, stove);
    EXPECT_EQ(cook->action.action_id, 20);
    EXPECT_EQ(cook->action.param, 0);
    // A result of 0 means that the order goes on; the same call has already started the next
    // action, 130.
    EXPECT_EQ(Stage::finish(*cook), 0);
    EXPECT_EQ(cook->action.action_id, 130);
}

TEST_F(CookOrders, PropsAndApplianceAnimationsFollowTheTable) {
    Stage::give(*cook, 26, stove);
    // Each finish ends the running action and starts the next, so the number in these remarks is
    // the action just ended and the checks see what its end set up.
    Stage::finish(*cook); // after 130
    EXPECT_TRUE(holds(*cook, 75, 'r'));
    EXPECT_TRUE(holds(*cook, 96, 'l'));
    // The props of order 26 go first, so that holds() can find only what order 38 hands out.
    cook->release_all_held_items(-10, true);

    Stage::give(*cook, 38, stove);
    Stage::finish(*cook); // 166
    EXPECT_TRUE(holds(*cook, 86, 'r'));
    Stage::finish(*cook); // 167
    EXPECT_TRUE(holds(*cook, 108, 'l'));
    Stage::finish(*cook); // 168
    EXPECT_TRUE(stove_anim(17)) << "StoveBakeIn";
    Stage::finish(*cook); // 169
    EXPECT_FALSE(holds(*cook, 108, 'l'));
    Stage::finish(*cook); // 170
    // The stove's animation stops when 170 ends, although 171 is still to play.
    EXPECT_EQ(cook->item_anim_count, 0);
    cook->release_all_held_items(-10, true);

    Stage::give(*cook, 32, stove);
    Stage::finish(*cook); // the turn
    // Order 32 begins with the turn, so the appliance starts only when that is finished, together
    // with action 150.
    EXPECT_TRUE(stove_anim(24)) << "freezerIn";
    Stage::finish(*cook); // 150: no chef's order, the dish of type 104
    EXPECT_TRUE(holds(*cook, 104, 'l'));
    cook->release_all_held_items(-10, true);
    cook->clear_item_anims();

    Stage::give(*cook, 34, stove);
    Stage::finish(*cook);
    EXPECT_TRUE(stove_anim(20)) << "microIn";
    Stage::finish(*cook); // 156
    EXPECT_TRUE(holds(*cook, 105, 'r')) << "a unit without a food order";
    cook->release_all_held_items(-10, true);
    cook->clear_item_anims();

    // A target that names no item: the animations play without the appliance's.
    Stage::give(*cook, 36, nullptr);
    // The first finish ends the turn and the second ends 162. With the stove as target order 36
    // leaves one animation running, so the 0 below comes from the missing item.
    Stage::finish(*cook);
    Stage::finish(*cook); // 162
    EXPECT_EQ(cook->item_anim_count, 0);
}

TEST_F(CookOrders, ContainersStandByTheFacingAndGoWithTheOrder) {
    struct Case {
        int32_t d, x, y;
    } cases[] = {{0, 10, 8}, {2, 13, 10}, {4, 11, 13}, {6, 8, 11}, {1, 0, 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.d);
        // Starting from -1 shows that both results are written, even for the diagonal 1, which
        // gives (0, 0). The distances differ by side: from (10, 10), facing 2 goes three cells in
        // x, while facing 6 goes two back in x and one on in y.
        int32_t x = -1, y = -1;
        cook_orders::container_cell(k.d, 10, 10, x, y);
        EXPECT_EQ(x, k.x);
        EXPECT_EQ(y, k.y);
    }
    // A facing of 2 * 32 is direction 2 of eight, so the bowl must land on (13, 10), the second
    // row above.
    cook->dir = ByteAngle(2 * 32);
    Stage::give(*cook, 30, stove);
    Stage::finish(*cook); // the turn places the bowl (type 65: no food order)
    const Item* bowl = item_array.get(cook->carried_item_1);
    ASSERT_NE(bowl, nullptr);
    EXPECT_EQ(bowl->item_id, container_rec);
    EXPECT_EQ(bowl->x1, 13);
    EXPECT_EQ(bowl->y1, 10);
    Stage::play(*cook);
    EXPECT_EQ(cook->carried_item_1, 0) << "taken away at the end";
}

TEST_F(CookOrders, SuperheatPutsBothItemsOnTheUnitsOwnCell) {
    Stage::give(*cook, 40, stove);
    Stage::finish(*cook);
    const Item* spark = item_array.get(cook->carried_item_1);
    const Item* steam = item_array.get(cook->carried_item_2);
    ASSERT_NE(spark, nullptr);
    ASSERT_NE(steam, nullptr);
    EXPECT_EQ(spark->x1, cook->cell_x());
    EXPECT_EQ(spark->y1, cook->cell_y());
    EXPECT_EQ(steam->x1, cook->cell_x());
    EXPECT_TRUE(stove_anim(21));
    // The stove's animation 21 is one of the three; all of them must be gone once the order ends.
    EXPECT_EQ(cook->item_anim_count, 3);
    EXPECT_EQ(Stage::finish(*cook), 1);
    EXPECT_EQ(cook->carried_item_1, 0);
    EXPECT_EQ(cook->carried_item_2, 0);
    EXPECT_EQ(cook->item_anim_count, 0);
}

TEST_F(CookOrders, AnUnlistedActionEndsTheLaterOrdersOnly) {
    for (int32_t order : {25, 26, 27, 28, 29, 33, 40}) {
        SCOPED_TRACE(order);
        Stage::give(*cook, order, stove);
        // Action 5 is in none of the sequences above. Put in place of the first action, it makes
        // orders 25 to 28 carry on with 0, while 29, 33 and 40 finish with 1; the list has orders
        // on both sides of that border.
        cook->action = UnitAction(5, 0, 0, 0);
        EXPECT_EQ(Stage::finish(*cook), order <= 28 ? 0 : 1);
        cook->release_all_held_items(-10, true);
        cook->release_item(&cook->carried_item_1, true);
        cook->release_item(&cook->carried_item_2, true);
        cook->clear_item_anims();
    }
}
