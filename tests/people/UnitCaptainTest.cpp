// The captain on the two-storey restaurant: the guest it chooses, the chair it claims, the
// order and bill scenes with a seated guest, the stroll when nobody waits, the opinion the
// guest forms and the assigned storey.
#include "core/CallLog.h"
#include "food/OpinionArray.h"
#include "food/OpinionFixture.h"
#include "item/ItemDiningChair.h"
#include "people/UnitCaptain.h"
#include "traffic/Visitor.h"
#include "traffic/VisitorArray.h"

#include "StaffStage.h"

#include <gtest/gtest.h>

using namespace staff_stage;

namespace {
// Every test starts on a fresh two-storey StaffStage. The helper guest() writes a seated guest's
// state directly, so a test can set up exactly what find_customer sees without playing the guest's
// own tasks. The order scene test instead lets the stage's customer sit down by its meal task.
class Captain : public ::testing::Test {
protected:
    StaffStage stage;
    void SetUp() override {
        stage.set_up();
        call_log.start();
        // The list has 33 entries, and 33 is also the opinion number the order scene test asks
        // for.
        opinion_fixture_rules(std::vector<int32_t>(33, 1));
    }
    void TearDown() override {
        opinion_fixture_clear();
        visitor_array.free_all();
        stage.tear_down();
    }
    UnitCaptain* captain(int32_t storey, int32_t cx, int32_t cy) {
        return stage.add_unit<UnitCaptain>(storey, cx, cy, UnitStaff::TYPE_CAPTAIN);
    }
    // A guest seated on a chair of its own, at that meal step, waiting for a captain.
    UnitCustomer* guest(int32_t storey, int32_t cx, int32_t cy, int32_t meal_step = 8) {
        // The chair stands two cells to the right and the guest is not moved onto it; the
        // distances in the tests count from the guest's own cell.
        ItemDiningChair* chair = stage.place(storey, stage.chair_rec, 0, cx + 2, cy)->as_dining_chair();
        UnitCustomer* c = stage.add_unit<UnitCustomer>(storey, cx, cy, Unit::TYPE_CUSTOMER);
        c->flags |= Unit::FLAG_SEATED;
        c->seat_method = 1;
        c->use_item = chair->recno;
        // The link runs both ways: the guest names the chair in use_item and the chair names the
        // guest here.
        chair->seated_unit() = int16_t(c->recno);
        c->task.task_id = UnitCustomer::TASK_HAVE_MEAL;
        c->task.task_step = meal_step;
        // Step 12 is the bill, so the guest has eaten; the script state has to fit the step, since
        // find_customer passes over a guest that is EATING.
        c->script_state = meal_step == 12 ? UnitCustomer::EATEN : UnitCustomer::STARTING;
        return c;
    }
    // Null when use_item names no item or one that is not a dining chair.
    static ItemDiningChair* chair_of(const Unit& u) {
        Item* item = item_array.get(u.use_item);
        return item ? item->as_dining_chair() : nullptr;
    }
};
} // namespace

// The higher score wins, so -5 beats -257 even though the guest above is nearer to its stairs.
// Each later block spoils one condition on the near guest, expects the choice to jump upstairs,
// and undoes the change before the next block.
TEST_F(Captain, TheNearestGuestWinsAStoreyWeighing256CellsFromItsStairs) {
    UnitCaptain* c = captain(1, 3, 3);
    UnitCustomer* near = guest(1, 8, 3);    // 5 cells: -5
    UnitCustomer* above = guest(2, 11, 10); // 1 cell from the stairs up there: -257
    EXPECT_EQ(c->find_customer(), near);
    c->assigned_floor = 2;
    EXPECT_EQ(c->find_customer(), above) << "only its assigned storey";
    c->assigned_floor = 0;
    // A claimed chair, a guest not seated, a guest between order and bill, an attended party.
    chair_of(*near)->attending_captain() = 77;
    // No captain 77 is added here; a foreign number on the chair is enough to keep the guest from
    // c.
    EXPECT_EQ(c->find_customer(), above);
    chair_of(*near)->attending_captain() = 0;
    near->flags &= uint8_t(~Unit::FLAG_SEATED);
    EXPECT_EQ(c->find_customer(), above);
    near->flags |= Unit::FLAG_SEATED;
    near->script_state = UnitCustomer::EATING;
    EXPECT_EQ(c->find_customer(), above);
    near->script_state = UnitCustomer::STARTING;
    // The party is reached through the guest's visitor_id, which matches the id of the entry made
    // here, and then through that visitor's group.
    Visitor* v = new Visitor;
    v->id = 1;
    v->group = new VisitorGroup;
    visitor_array.entries = {v};
    near->visitor_id = 1;
    ASSERT_NE(UnitCaptain::party_of(*near), nullptr);
    UnitCaptain::party_of(*near)->seat_state = int16_t(UnitCaptain::PARTY_CAPTAIN_ATTENDING);
    EXPECT_EQ(c->find_customer(), above);
    UnitCaptain::party_of(*near)->seat_state = 0;
    EXPECT_EQ(c->find_customer(), near);
}

TEST_F(Captain, TwoCaptainsNeverClaimOneChair) {
    UnitCaptain* a = captain(1, 3, 3);
    UnitCaptain* b = captain(1, 30, 30);
    UnitCustomer* g = guest(1, 8, 3);
    // Both captains are brought to the choosing step before either claims, so the same free guest
    // lies open to both.
    for (UnitCaptain* c : {a, b}) {
        c->ensure_default_task();
        c->task_process(); // its storey: every storey
        EXPECT_EQ(c->task.task_step, UnitCaptain::STEP_CHOOSE);
    }
    a->task_process();
    EXPECT_EQ(a->task.task_step, UnitCaptain::STEP_WALK);
    // A claim is kept in two places, the captain's use_item_3 and the chair's attending_captain,
    // and cancelling has to clear both.
    EXPECT_EQ(a->use_item_3, g->use_item);
    EXPECT_EQ(chair_of(*g)->attending_captain(), a->recno);
    b->task_process();
    EXPECT_EQ(b->task.task_step, UnitCaptain::STEP_CHOOSE) << "the only guest is claimed";
    EXPECT_EQ(b->find_customer(), nullptr);
    // Ending the task gives the chair back.
    a->cancel_task(true);
    EXPECT_EQ(chair_of(*g)->attending_captain(), 0);
    EXPECT_EQ(a->use_item_3, 0);
    EXPECT_EQ(b->find_customer(), g);
}

TEST_F(Captain, TheOrderSceneLeavesTheGuestServedAndItsOpinionFormed) {
    for (int meal_step : {8, 12}) {
        SCOPED_TRACE(meal_step);
        // The first round's captain and guest stay on the stage, but run_all moves only the pair
        // of the current round.
        UnitCaptain* c = captain(1, 3, 3);
        // Integer division gives 8 / 12 = 0 and 12 / 12 = 1, so the tables stand at y 6 and y 14
        // and do not overlap.
        stage.dining_table(1, 12, 6 + 8 * (meal_step / 12));
        UnitCustomer* g = stage.customer(1, 30, 30);
        ASSERT_TRUE(StaffStage::seat(*g)) << "the guest's meal task seats it";
        ASSERT_TRUE(g->is_seated());
        ItemDiningChair* chair = chair_of(*g);
        ASSERT_NE(chair, nullptr);
        if (meal_step == 12) g->task.task_step = meal_step, g->script_state = UnitCustomer::EATEN;
        call_log.start();
        bool guest_ordered = false;
        int16_t param_during = -1;   // the guest's task param while it plays its part
        int32_t next_step = meal_step; // where its meal goes on from there
        const int frames = StaffStage::run_all({c, g}, [&] {
            const int32_t want = meal_step == 8 ? UnitOrder::PLACE_ORDER : UnitOrder::PAY_BILL;
            if (g->order.order_id == want) guest_ordered = true, param_during = g->task.task_state;
            // Only the first departure from meal_step is kept; without that guard a later step of
            // the meal would overwrite it.
            if (next_step == meal_step && g->task.task_step != meal_step) next_step = g->task.task_step;
            return c->task.task_step == UnitCaptain::STEP_RELEASE && next_step != meal_step;
        });
        EXPECT_LT(frames, 600);
        EXPECT_TRUE(guest_ordered);
        EXPECT_EQ(param_during, 2) << "the meal task's sign that the captain came";
        EXPECT_EQ(next_step, meal_step + 1) << "on to ordering (9) or paying (13)";
        EXPECT_EQ(c->partner_recno, g->recno);
        EXPECT_EQ(opinion_array.judged_staff, c);
        EXPECT_TRUE(opinion_array.customer_has_opinion(g->recno, 33));
        // The scene run stops as soon as the captain is at STEP_RELEASE, so the captain runs on
        // alone until that step is behind it; only then is the claim checked.
        StaffStage::run(*c, [&] { return c->task.task_id == 0 || c->task.task_step == UnitCaptain::STEP_GO_FLOOR; });
        EXPECT_EQ(chair->attending_captain(), 0) << "released";
    }
}

TEST_F(Captain, AGuestAtAnotherMealStepKeepsTheCaptainWaiting) {
    UnitCaptain* c = captain(1, 3, 3);
    UnitCustomer* g = guest(1, 12, 3);
    StaffStage::run(*c, [&] { return c->task.task_step == UnitCaptain::STEP_SERVE; });
    ASSERT_EQ(c->task.task_step, UnitCaptain::STEP_SERVE);
    // The step changes only after the captain has arrived, and the guest's task is not run, so it
    // stays at 9, neither the order (8) nor the bill (12).
    g->task.task_step = 9;
    StaffStage::run(*c, [] { return false; }, 20);
    EXPECT_EQ(c->task.task_step, UnitCaptain::STEP_SERVE);
    EXPECT_EQ(g->order.order_id, UnitOrder::STOP);
}

TEST_F(Captain, WithNobodyToServeItStrollsAfterTwoMinutes) {
    UnitCaptain* c = captain(1, 3, 3);
    c->ensure_default_task();
    c->task_process();
    ASSERT_EQ(c->task.task_step, UnitCaptain::STEP_CHOOSE);
    // The timer holds the game minute at which the wait began: 602 - 600 = 2 does not pass the
    // limit, 602.5 - 600 = 2.5 does.
    EXPECT_EQ(c->order_timer, 600.0f);
    game_time.minutes = 602;
    c->task_process();
    EXPECT_EQ(c->task.task_step, UnitCaptain::STEP_CHOOSE) << "two minutes are not more than two";
    game_time.minutes = 602.5f;
    c->task_process();
    EXPECT_EQ(c->task.task_step, UnitCaptain::STEP_STROLL);
    c->task_process();
    // The walk may already be running or still be waiting its turn, so either place counts.
    EXPECT_TRUE(c->order.order_id == UnitOrder::MOVE || c->pending_order.order_id == UnitOrder::MOVE);
    StaffStage::run(*c, [&] { return c->task.task_id != UnitCaptain::TASK_TAKE_ORDER || c->task.task_step ==
                                                                                         UnitCaptain::STEP_GO_FLOOR; });
    EXPECT_EQ(c->use_item_3, 0);
}

TEST_F(Captain, AnAssignedStoreyAboveTheRestaurantIsForgottenAndAnotherIsReachedByTheStairs) {
    UnitCaptain* c = captain(1, 3, 3);
    c->assigned_floor = 3;
    c->ensure_default_task();
    c->task_process();
    EXPECT_EQ(c->assigned_floor, 0);
    EXPECT_EQ(c->task.task_step, UnitCaptain::STEP_CHOOSE);

    UnitCaptain* up = captain(1, 20, 20);
    up->assigned_floor = 2;
    up->ensure_default_task();
    up->task_process();
    EXPECT_EQ(up->task.task_id, UnitCaptain::TASK_GO_FLOOR);
    // The sub-task carries the storey to reach in task_state; once there, the captain is back in
    // its own task at the choosing step.
    EXPECT_EQ(up->task.task_state, 2);
    StaffStage::run(*up, [&] { return up->task.task_id == UnitCaptain::TASK_TAKE_ORDER; });
    // The storeys array counts from 0, so storey 2 is entry 1.
    EXPECT_EQ(up->floor_recno, stage.storeys[1]->recno);
    EXPECT_EQ(up->task.task_step, UnitCaptain::STEP_CHOOSE);
}
