// The receptionist on the two-storey restaurant: the desk it chooses, the greeting length
// taken once from its greeting clip, and a waiting guest greeted at the desk.
#include "core/CallLog.h"
#include "food/OpinionArray.h"
#include "food/OpinionFixture.h"
#include "mesh/AnimDef.h"
#include "people/UnitReceptionist.h"
#include "tables/AnimationRes.h"

#include "StaffStage.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace staff_stage;

namespace {
constexpr int32_t GUEST = UnitReceptionist::GUEST_SLOT, POST = UnitReceptionist::POST_SLOT;

class Receptionist : public ::testing::Test {
protected:
    StaffStage stage;
    void SetUp() override {
        stage.set_up();
        call_log.start();
        UnitReceptionist::greeting_length = 0;
        opinion_fixture_rules(std::vector<int32_t>(33, 1));
    }
    void TearDown() override {
        opinion_fixture_clear();
        UnitReceptionist::greeting_length = 0;
        opinion_array.judged_staff = nullptr;
        stage.tear_down();
    }
    UnitReceptionist* receptionist(int32_t storey, int32_t cx, int32_t cy) {
        UnitReceptionist* r = stage.add_unit<UnitReceptionist>(storey, cx, cy, UnitStaff::TYPE_RECEPTIONIST);
        id_list_add(stage.firm.units, r->recno);
        return r;
    }
    // A guest waiting at the desk's guest place, at the meal step that waits for a greeting.
    UnitCustomer* waiting_guest(ItemBench* desk) {
        int32_t x = 0, y = 0, dir = 0;
        ItemRef ref;
        desk->get_ref(ref);
        EXPECT_TRUE(ref.get_use_location_default(1, 2, 2, x, y, dir, GUEST));
        UnitCustomer* g = stage.add_unit<UnitCustomer>(stage.storey_of(desk), x, y, Unit::TYPE_CUSTOMER);
        desk->user_slots[GUEST] = int16_t(g->recno);
        g->use_item_3 = desk->recno;
        g->task.task_id = UnitCustomer::TASK_HAVE_MEAL;
        g->task.task_step = UnitReceptionist::GUEST_WAITING_STEP;
        return g;
    }
    static void post_cell(ItemBench* desk, int32_t& x, int32_t& y) {
        int32_t dir = 0;
        ItemRef ref;
        desk->get_ref(ref);
        ASSERT_TRUE(ref.get_use_location_default(1, 2, 2, x, y, dir, POST));
    }
};
} // namespace

TEST_F(Receptionist, DesksAreChosenByWaitingGuestsDistanceAndFreePosts) {
    ItemBench* near = stage.desk(1, 6, 20);
    ItemBench* far = stage.desk(1, 30, 30);
    UnitReceptionist* r = receptionist(1, 6, 6);
    int32_t slot = 0;

    // Fewer receptionists than desks: only desks with a guest waiting.
    waiting_guest(far);
    EXPECT_EQ(r->find_desk(slot), far);
    EXPECT_EQ(slot, 1);

    // A desk on the storey above weighs 256 cells from its stairs.
    ItemBench* above = stage.desk(2, 11, 10);
    waiting_guest(above);
    EXPECT_EQ(r->find_desk(slot), far);

    // A post taken by another receptionist is not chosen.
    far->user_slots[POST] = 99;
    EXPECT_EQ(r->find_desk(slot), above);
    far->user_slots[POST] = 0;

    // A disabled desk is not there at all.
    far->state_flags |= 0x02;
    EXPECT_EQ(r->find_desk(slot), above);
    far->state_flags = 0;

    // As many receptionists as desks: the nearest free post, guest or not.
    receptionist(1, 38, 38);
    receptionist(2, 38, 38);
    EXPECT_EQ(r->find_desk(slot), near);
    EXPECT_EQ(slot, 1);

    // Standing at a free post: with nobody waiting it stays (-1), with a guest it serves.
    int32_t px = 0, py = 0;
    post_cell(near, px, py);
    r->set_location(stage.storeys[0]->recno, px, py);
    EXPECT_EQ(r->find_desk(slot), nullptr);
    EXPECT_EQ(slot, -1);
    waiting_guest(near);
    EXPECT_EQ(r->find_desk(slot), near);
    EXPECT_EQ(slot, 1);

    // No desk free at all: none, slot 0.
    for (ItemBench* d : {near, far, above})
        d->user_slots[POST] = 99;
    EXPECT_EQ(r->find_desk(slot), nullptr);
    EXPECT_EQ(slot, 0);
}

TEST_F(Receptionist, TheGreetingLengthIsTakenOnceFromTheClip) {
    const char* clip = get_action_anim_name(UnitReceptionist::GREETING_ACTION, 10, nullptr);
    ASSERT_NE(clip, nullptr);
    EXPECT_STREQ(clip, "GreetingGuest");
    AnimRecord records[1] = {};
    std::strcpy(records[0].name, clip);
    records[0].start = 100, records[0].end = 2600.7f;
    int32_t index[1] = {0};
    AnimDef set;
    set.animation_count = 1, set.animations = records, set.name_index = index;
    UnitReceptionist* a = receptionist(1, 6, 6);
    a->anim_set = &set;
    a->fill_greeting_length();
    EXPECT_EQ(UnitReceptionist::greeting_length, 2500);
    records[0].end = 9000;
    a->fill_greeting_length();
    EXPECT_EQ(UnitReceptionist::greeting_length, 2500) << "once";
    a->anim_set = nullptr;
    set.animation_count = 0, set.animations = nullptr, set.name_index = nullptr;
}

TEST_F(Receptionist, AWaitingGuestIsGreetedAndTheDeskGivenBack) {
    ItemBench* desk = stage.desk(1, 20, 20);
    UnitReceptionist* r = receptionist(1, 4, 4);
    UnitCustomer* g = stage.customer(1, 20, 30);
    ASSERT_TRUE(StaffStage::queue_at_desk(*g)) << "the guest's meal task takes the desk's queue";
    EXPECT_EQ(g->use_item_3, desk->recno);
    EXPECT_EQ(desk->get_slot_unit(GUEST), g->recno);
    UnitReceptionist::greeting_length = 1500;
    bool greeted = false;
    int16_t greeted_for = 0;
    const int frames = StaffStage::run_all({r, g}, [&] {
        if (g->order.order_id == UnitOrder::GREETED) greeted = true, greeted_for = g->order.param;
        return r->task.task_step == UnitReceptionist::STEP_RELEASE;
    });
    EXPECT_LT(frames, 600);
    EXPECT_TRUE(greeted);
    EXPECT_EQ(greeted_for, 1500);
    int32_t px = 0, py = 0;
    post_cell(desk, px, py);
    EXPECT_EQ(r->cell_x(), px);
    EXPECT_EQ(r->cell_y(), py);
    EXPECT_EQ(opinion_array.judged_staff, r);
    EXPECT_TRUE(opinion_array.customer_has_opinion(g->recno, 33));
    EXPECT_EQ(r->partner_recno, 0);
    r->task_process();
    EXPECT_EQ(desk->get_slot_unit(POST), 0) << "the post is given back";
    EXPECT_EQ(r->use_item_3, 0);
    EXPECT_EQ(desk->get_slot_unit(GUEST), g->recno) << "the guest's own task leaves the desk";
    StaffStage::run(*g, [&] { return g->task.task_step != UnitCustomer::STEP_WAIT_AT_DESK; });
    EXPECT_EQ(g->task.task_step, UnitCustomer::STEP_GET_TABLE) << "sent on to a table";
    EXPECT_EQ(desk->get_slot_unit(GUEST), 0);
    EXPECT_EQ(g->use_item_3, 0);
}

TEST_F(Receptionist, WithNoPostItStepsAsideAndAGuestWhoLeftEndsThePass) {
    ItemBench* desk = stage.desk(1, 20, 20);
    desk->user_slots[POST] = 99;
    UnitReceptionist* r = receptionist(1, 4, 4);
    r->ensure_default_task();
    r->task_process();
    r->task_process();
    EXPECT_EQ(r->task.task_state, UnitReceptionist::PARAM_NO_POST);
    EXPECT_EQ(r->task.task_step, UnitReceptionist::STEP_STEP_ASIDE);
    desk->user_slots[POST] = 0;

    // The guest gone before the greeting: the pass ends at the release.
    UnitReceptionist* other = receptionist(1, 30, 4);
    StaffStage::run(*other, [&] { return other->task.task_step == UnitReceptionist::STEP_GREET; });
    ASSERT_EQ(other->task.task_step, UnitReceptionist::STEP_GREET);
    other->task_process();
    EXPECT_EQ(other->task.task_state, UnitReceptionist::PARAM_NO_GUEST);
    EXPECT_EQ(other->task.task_step, UnitReceptionist::STEP_RELEASE);
}
