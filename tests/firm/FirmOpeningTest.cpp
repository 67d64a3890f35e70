// A restaurant's hours: open across midnight, no new guests after the last order, the
// player's switch, closing with guests inside and putting them out, what closing clears, the
// opening messages and the one-off alcohol licence.
#include "firm/FirmWorld.h"

#include "food/FoodOrder.h"
#include "item/Item.h"
#include "item/ItemDoor.h"
#include "item/PerformGroup.h"
#include "item/PerformGroupArray.h"
#include "people/UnitCustomer.h"
#include "people/UnitStaff.h"
#include "tables/GamePlayRes.h"
#include "tables/TuningValue.h"

namespace {
// Fixture with one restaurant open from 18:00 to 02:00, last order at 01:00, and an entrance door.
// The tests set the clock and the player's switch, run the hours step or call opening and closing
// directly, then read opening_state: 0 is open, 2 closed and 3 closing with guests still inside.
class Hours : public FirmWorld {
protected:
    ItemDoor door;
    void SetUp() override {
        FirmWorld::SetUp();
        firm_tuning.earliest_open_minute = 6 * 60;
        // Times are minutes after midnight. A closing time below the opening time means that the
        // hours run into the next day.
        firm.opening_time = 18 * 60;
        firm.closing_time = 2 * 60;
        firm.last_order_time = 1 * 60;
        // Record numbers start at 1, so the door in slot 0 of the item array is number 1, the one
        // the firm names as its entrance.
        door.recno = 1;
        item_array.items = {&door};
        firm.entrance_door_recno = 1;
    }
    void TearDown() override {
        item_array.items[0] = nullptr; // the door is the test's
        FirmWorld::TearDown();
    }
    // Takes hours with fractions: 17.99 gives 1079.4 minutes, just short of the opening at 1080.
    void at(float hour) { game_time.minutes = hour * 60; }
    // Returns the order's number, by which food_order_array finds it again.
    int32_t add_order(int32_t state) {
        FoodOrder o;
        o.state = state;
        return firm.add_food_order(o);
    }
};
} // namespace

TEST_F(Hours, HoursRunPastMidnightAndTheLastOrderClosesTheDoor) {
    // The cases sit on the limits: the opening minute is already open, the last order minute
    // already turns guests away, and the closing minute is already closed. After closing,
    // is_after_last_order is false again, so it does not mean closed.
    struct Case {
        float hour;
        bool open, after_last_order, accepting;
    } cases[] = {{17.99f, false, false, false}, {18, true, false, true},   {23.5f, true, false, true},
                 {0.5f, true, false, true},     {1, true, true, false},    {1.5f, true, true, false},
                 {2, false, false, false},      {5.99f, false, false, false}, {6, false, false, false}};
    firm.opening_state = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hour);
        at(c.hour);
        EXPECT_EQ(firm.is_open_time(), c.open);
        EXPECT_EQ(firm.is_after_last_order(), c.after_last_order);
        EXPECT_EQ(firm.is_accepting_customers(), c.accepting);
    }
    // Six hours up to midnight and two after it; a plain closing minus opening would give -16.
    EXPECT_FLOAT_EQ(firm.get_open_hours(), 8);

    // An hour at which guests were accepted above, so each refusal below comes from the state or
    // the door alone.
    at(20);
    firm.opening_state = 3;
    EXPECT_FALSE(firm.is_accepting_customers()) << "closing";
    firm.opening_state = 0;
    firm.entrance_door_recno = 0;
    EXPECT_FALSE(firm.is_accepting_customers()) << "no entrance door";
}

TEST_F(Hours, TheSwitchOpensInHoursAndClosesAtOnce) {
    at(20);
    firm.opening_state = 2;
    firm.open_for_business = -1; // a new restaurant
    firm.process_operation_hours();
    EXPECT_EQ(firm.opening_state, 2) << "stays closed until the player opens it";
    firm.open_for_business = 1;
    firm.process_operation_hours();
    EXPECT_EQ(firm.opening_state, 0);
    at(1.5f);
    firm.process_operation_hours();
    EXPECT_EQ(firm.opening_state, 0) << "between last order and closing it stays open";
    at(20);
    firm.open_for_business = 0;
    firm.process_operation_hours();
    EXPECT_EQ(firm.opening_state, 2) << "switched off in its hours: closed at once";
    EXPECT_FLOAT_EQ(firm.closed_at_time, 20 * 60);
}

TEST_F(Hours, GuestsInsideAreLetFinishThenPutOutAfterKickCusT) {
    const float kick = tuning_real("OPHOUR", "KickCusT");
    // With 1 minute or less, the check one minute before the limit below would not fall after
    // closing time.
    ASSERT_GT(kick, 1);
    UnitCustomer guest;
    enlist(guest, Unit::TYPE_CUSTOMER);
    firm.open_for_business = 1;
    firm.opening_state = 0;
    // One order on each side of the line: closing cancels what the kitchen has not begun and lets
    // the cooking one go on.
    const int32_t waiting = add_order(FoodOrder::STATE_WAITING);
    const int32_t cooking = add_order(FoodOrder::STATE_COOKING);
    at(2);
    firm.process_operation_hours();
    EXPECT_EQ(firm.opening_state, 3);
    EXPECT_EQ(int(food_order_array.get(waiting)->state), FoodOrder::STATE_CANCELLED) << "not started: cancelled";
    EXPECT_EQ(int(food_order_array.get(cooking)->state), FoodOrder::STATE_COOKING);
    EXPECT_EQ(guest.flags & Unit::FLAG_DELETE, 0);

    // The limit counts from closing time and is inclusive: one minute short of it the guest stays,
    // on the minute itself the guest is put out.
    game_time.minutes = 2 * 60 + kick - 1;
    firm.process_operation_hours();
    EXPECT_EQ(firm.opening_state, 3) << "still letting the guest finish";
    game_time.minutes = 2 * 60 + kick;
    firm.process_operation_hours();
    EXPECT_EQ(firm.opening_state, 2);
    EXPECT_NE(guest.flags & Unit::FLAG_DELETE, 0) << "put out";
    EXPECT_EQ(firm.food_orders.count, 0) << "every order goes";

    // Without guests the end of the hours closes at once.
    firm.opening_state = 0;
    // The guest was only flagged for deletion, so the list is emptied by hand to get a restaurant
    // with nobody inside.
    firm.units.clear();
    at(3);
    firm.process_operation_hours();
    EXPECT_EQ(firm.opening_state, 2);
}

TEST_F(Hours, ClosingSendsStaffOutAndClearsTheTables) {
    UnitStaff waiter;
    enlist(waiter, 7);
    waiter.set_location(ground->recno, 4, 4);
    city_view.follow_unit = waiter.recno;
    const int32_t group = firm.hire_perform_group(1);
    ASSERT_NE(group, 0);
    ASSERT_NE(ground->add_item(leftover, 0, 10, 10, 0, 1), 0);
    ASSERT_NE(ground->add_item(napkin, 0, 12, 10, 0, 1), 0);
    ASSERT_NE(ground->add_item(rug, 0, 14, 10, 0, 1), 0);
    firm.ambient_closed = 0.25f;
    firm.opening_state = 0;
    // Read after the items are placed, so that a refund made by close_down would be the only thing
    // to move it.
    const float cash = firm.account.assets[ASSET_CASH];
    firm.close_down();
    EXPECT_TRUE(perform_group_array.get(group)->units.empty()) << "its performers have left";
    EXPECT_EQ(city_view.follow_unit, 0) << "the camera stops following";
    EXPECT_EQ(waiter.floor_recno, outdoor->recno);
    EXPECT_EQ(ground->count_items(0, 128) + ground->count_items(0, 130), 0);
    EXPECT_EQ(ground->count_items(0, 25), 1) << "the rest stays";
    EXPECT_FLOAT_EQ(firm.account.assets[ASSET_CASH], cash) << "leftovers go without refund";
    EXPECT_FLOAT_EQ(firm.ambient_brightness, 0.25f);
    EXPECT_EQ(firm.opening_state, 2);
}

TEST_F(Hours, OpeningWarnsOfWhatIsMissing) {
    firm.open_for_business = 1;
    firm.opening_state = 2;
    at(19);
    firm.process_operation_hours();
    // The later steps tell these apart: the oven and the receptionist settle 12 and 14, and the
    // desk settles 13.
    EXPECT_EQ(message_types(), (std::vector<int16_t>{12, 13, 14}));

    firm.del_all_messages();
    ASSERT_NE(ground->add_item(oven, 0, 3, 3, 0, 1), 0);
    UnitStaff receptionist;
    enlist(receptionist, 11, outdoor);
    firm.opening_state = 2;
    firm.open_up();
    EXPECT_EQ(message_types(), (std::vector<int16_t>{13}));
    EXPECT_EQ(receptionist.floor_recno, ground->recno) << "staff come in from outdoors";

    firm.del_all_messages();
    ASSERT_NE(ground->add_item(desk, 0, 20, 20, 0, 1), 0);
    // Called again without closing in between; the checks for what is missing still run and now
    // find nothing.
    firm.open_up();
    EXPECT_TRUE(message_types().empty());
}

TEST_F(Hours, TheAlcoholLicenceIsPaidOnce) {
    const float fee = tuning_real("BEERWINE", "ALCLICEN");
    // A fee of 0 would make one payment and two look the same.
    ASSERT_GT(fee, 0);
    firm.pay_alcohol_licence();
    firm.pay_alcohol_licence();
    EXPECT_EQ(firm.alcohol_licence, 1);
    EXPECT_FLOAT_EQ(firm.account.this_month[LINE_INTEREST_AND_LICENCES], fee);
    EXPECT_FLOAT_EQ(player.account.this_month[LINE_INTEREST_AND_LICENCES], fee) << "the company books it too";
    EXPECT_FLOAT_EQ(firm.account.today[LINE_INTEREST_AND_LICENCES], 0) << "not one of today's";
}
