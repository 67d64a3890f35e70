// Whole visits served by the staff in the fixture restaurant: a receptionist greets the party
// at the desk, a captain takes its orders at the table and later brings the bill; the dishes
// are marked served by the test, or cooked by a chef and carried by a server. The staff run
// their own tasks and orders frame by frame (the chef's cooking orders end at once), and the
// restaurant's day step books the wages they earned meanwhile.
#include "ServiceStage.h"

#include "firm/FinanceAccount.h"

#include <gtest/gtest.h>

using namespace service_stage;

TEST_F(Service, AReceptionistAndACaptainServeAPartyFromTheDoorToTheBillAndTheWagesAreBooked) {
    UnitCustomer& mate = add_customer(2);
    make_party({1, 2});
    for (UnitCustomer* c : {&guest, &mate})
        storeys[0]->units.push_back(int16_t(c->recno)); // the storey's list the captain looks through
    const float start = game_time.minutes;
    const int frames = run({&guest, &mate});
    ASSERT_LT(frames, 20000) << "guest at step " << guest.task.task_step << ", mate at " << mate.task.task_step;

    // The desk's greeting, the order at the table and the bill came from the staff.
    EXPECT_EQ(greeted.size(), 1u) << "the member that took the desk is greeted";
    EXPECT_FALSE(ordered_with_captain.empty()) << "the captain took the party's order";
    EXPECT_FALSE(paid_with_captain.empty()) << "the captain brought the bill";
    EXPECT_GE(orders_placed.size(), 2u) << "both members placed food orders";
    for (UnitCustomer* c : {&guest, &mate}) {
        EXPECT_TRUE(c->flags & Unit::FLAG_DELETE) << "unit " << c->recno << " left";
        EXPECT_GT(float(c->paid_amount), 0) << "unit " << c->recno;
        EXPECT_EQ(c->use_item, 0);
        EXPECT_EQ(c->use_item_3, 0);
    }
    EXPECT_GT(bistro().get_this_month_amount(0), 0) << "income booked";
    EXPECT_EQ(bistro().customer_count_history[Firm::THIS_MONTH], 2);
    // Nobody is left holding the desk's slots or a chair's captain mark.
    EXPECT_EQ(desk->find_user_slot(guest.recno), -1);
    EXPECT_EQ(desk->find_user_slot(mate.recno), -1);
    for (ItemDiningTable* t : tables)
        for (int k = 1; k <= ItemDiningTable::MAX_CHAIRS; ++k)
            if (ItemDiningChair* chair = t->get_chair(k)) {
                EXPECT_EQ(chair->attending_captain(), 0);
                EXPECT_EQ(chair->seated_unit(), 0);
            }

    // The wages earned over the visit, booked on the wages line at the day step.
    const float minutes = game_time.minutes - start;
    const float owed = receptionist->wages_due + captain->wages_due;
    EXPECT_NEAR(owed, 2 * 2200.0f * minutes / 60 / 11, 2 * 2200.0f / 60 / 11 * 2);
    const float wages_before = bistro().account.this_month[LINE_WAGES];
    bistro().new_day(1);
    EXPECT_NEAR(bistro().account.this_month[LINE_WAGES] - wages_before, owed, 0.01f);
    EXPECT_EQ(float(receptionist->wages_due), 0);
    EXPECT_EQ(float(captain->wages_due), 0);
}

TEST_F(FullService, WithAChefAndAServerThePartysDishesAreCookedCarriedEatenAndPaidFor) {
    UnitCustomer& mate = add_customer(2);
    make_party({1, 2});
    for (UnitCustomer* c : {&guest, &mate})
        storeys[0]->units.push_back(int16_t(c->recno));
    const int frames = run({&guest, &mate});
    ASSERT_LT(frames, 20000) << "guest at step " << guest.task.task_step << ", mate at " << mate.task.task_step;
    EXPECT_EQ(greeted.size(), 1u);
    EXPECT_FALSE(ordered_with_captain.empty());
    EXPECT_FALSE(paid_with_captain.empty());
    EXPECT_GE(orders_placed.size(), 2u);
    int cooked = 0;
    for (int32_t id : orders_placed)
        if (const FoodOrder* o = food_order_array.get(id)) {
            EXPECT_EQ(int(o->state), FoodOrder::STATE_SERVED) << "order " << id << " carried, eaten and paid";
            if (o->is_beverage()) continue;
            EXPECT_EQ(o->chef, chef->recno);
            ++cooked;
        }
    EXPECT_GE(cooked, 1) << "the chef cooked the dishes";
    for (UnitCustomer* c : {&guest, &mate}) {
        EXPECT_TRUE(c->flags & Unit::FLAG_DELETE) << "unit " << c->recno << " left";
        EXPECT_GT(float(c->paid_amount), 0) << "unit " << c->recno;
        EXPECT_GE(orders_of[c->recno].size(), 2u) << "unit " << c->recno << " ordered two courses";
    }
    EXPECT_GT(bistro().get_this_month_amount(0), 0) << "income booked";
    EXPECT_GE(bistro().dish_order_history[Firm::THIS_MONTH] + bistro().beverage_order_history[Firm::THIS_MONTH],
              int32_t(orders_placed.size()))
        << "every served order counted";
    EXPECT_GT(bistro().satisfaction, 0);
    // No unit is left holding a use spot, a seat claim or a chair reservation.
    EXPECT_EQ(server->carry_count, 0);
    EXPECT_EQ(counter->find_user_slot(server->recno), -1);
    for (ItemDiningTable* t : tables)
        for (int k = 1; k <= ItemDiningTable::MAX_CHAIRS; ++k)
            if (ItemDiningChair* chair = t->get_chair(k)) {
                EXPECT_EQ(chair->reserving_server(), 0);
                EXPECT_EQ(chair->attending_captain(), 0);
                EXPECT_EQ(chair->seated_unit(), 0);
            }
}
