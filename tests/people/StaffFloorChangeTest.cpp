// The staff floor-change task for each of its five roles on the two-storey restaurant: the
// steps, the outcome handed to the work task below, three retries, then failure.
#include "people/StaffFloorChange.h"
#include "people/UnitCaptain.h"
#include "people/UnitPerformer.h"
#include "people/UnitPorter.h"
#include "people/UnitReceptionist.h"
#include "people/UnitServer.h"

#include "StaffStage.h"

#include <gtest/gtest.h>

using namespace staff_stage;

namespace {
// The outcome the floor change handed to the work task below it, -1 none yet.
int outcome = -1;
void record_outcome(Unit&, int16_t ok) {
    outcome = ok;
}

constexpr UnitTaskHandlers floor_row(int32_t go_floor) {
    return go_floor == 12   ? CAPTAIN_GO_FLOOR_TASK
           : go_floor == 14 ? SERVER_GO_FLOOR_TASK
           : go_floor == 18 ? PORTER_GO_FLOOR_TASK
           : go_floor == 20 ? RECEPTIONIST_GO_FLOOR_TASK
                            : PERFORMER_GO_FLOOR_TASK;
}

// A role whose task table holds a work task that records its events, then the role's
// floor-change row under the role's own task id.
template <class Role, int32_t GoFloor> class Probe : public Role {
public:
    static constexpr UnitTaskHandlers rows[2] = {{nullptr, nullptr, &record_outcome, nullptr, nullptr, nullptr},
                                                 floor_row(GoFloor)};
    static constexpr UnitTaskTable table{GoFloor - 1, 2, rows, 0};
    const UnitTaskTable* task_table() const override { return &table; }
    bool task_may_process() const override { return this->is_order_idle(); }
};

struct RoleCase {
    const char* name;
    int32_t go_floor, first, second;
    Unit* (*make)(StaffStage&, int32_t storey, int32_t cx, int32_t cy);
};

template <class Role, int32_t GoFloor> Unit* make(StaffStage& s, int32_t storey, int32_t cx, int32_t cy) {
    return s.add_unit<Probe<Role, GoFloor>>(storey, cx, cy, 5);
}

const RoleCase ROLES[] = {
    {"captain", 12, 47, 48, &make<UnitCaptain, 12>},
    {"server", 14, 60, 61, &make<UnitServer, 14>},
    {"porter", 18, 75, 76, &make<UnitPorter, 18>},
    {"receptionist", 20, 83, 84, &make<UnitReceptionist, 20>},
    {"performer", 26, 109, 110, &make<UnitPerformer, 26>},
};

class FloorChange : public ::testing::Test {
protected:
    StaffStage stage;
    void SetUp() override {
        stage.set_up();
        outcome = -1;
    }
    void TearDown() override { stage.tear_down(); }
    // The work task, pushed, then the floor change to the storey.
    static void go(Unit& u, const RoleCase& role, int32_t storey) {
        u.set_task(role.go_floor - 1, 0);
        u.push_task(0);
        u.set_task(role.go_floor, int16_t(storey));
    }
};
} // namespace

TEST_F(FloorChange, ReachesTheOtherStoreyByTheStairs) {
    for (const RoleCase& role : ROLES) {
        SCOPED_TRACE(role.name);
        outcome = -1;
        Unit* u = role.make(stage, 1, 3, 3);
        go(*u, role, 2);
        EXPECT_EQ(u->task.task_step, role.first);
        EXPECT_EQ(u->task.task_prev_step, role.first);
        u->task_process();
        EXPECT_EQ(u->task.task_step, role.second) << "standing: straight to the stairs";
        const int frames = StaffStage::run(*u, [] { return outcome != -1; });
        EXPECT_LT(frames, 600);
        EXPECT_EQ(outcome, 1);
        EXPECT_EQ(u->floor_recno, stage.storeys[1]->recno);
        EXPECT_EQ(u->task.task_id, role.go_floor - 1) << "the work task is back";
    }
}

TEST_F(FloorChange, OnTheWantedStoreyItFinishesWithoutAnOrder) {
    for (const RoleCase& role : ROLES) {
        SCOPED_TRACE(role.name);
        outcome = -1;
        Unit* u = role.make(stage, 2, 3, 3);
        go(*u, role, 2);
        u->task_process();
        u->task_process();
        EXPECT_EQ(outcome, 1);
        EXPECT_EQ(u->order.order_id, UnitOrder::STOP);
    }
}

TEST_F(FloorChange, ASeatedUnitStandsUpFirst) {
    const RoleCase& role = ROLES[0];
    Unit* u = role.make(stage, 1, 3, 3);
    Item* chair = stage.place(1, stage.chair_rec, 0, 20, 20);
    u->flags |= Unit::FLAG_SEATED;
    u->seat_method = 1;
    u->use_item = chair->recno;
    go(*u, role, 2);
    u->task_process();
    EXPECT_EQ(u->task.task_step, role.first);
    EXPECT_TRUE(u->order.order_id == UnitOrder::STAND_UP_FRONT ||
                u->pending_order.order_id == UnitOrder::STAND_UP_FRONT);
    // A seat it cannot stand up from fails the task at once.
    Unit* stuck = role.make(stage, 1, 30, 30);
    stuck->flags |= Unit::FLAG_SEATED;
    stuck->seat_method = 0;
    outcome = -1;
    go(*stuck, role, 2);
    stuck->task_process();
    EXPECT_EQ(outcome, 0);
}

TEST_F(FloorChange, AStoreyOutsideTheRestaurantOrNoFreeStairsFailsAfterThreeRetries) {
    for (const RoleCase& role : ROLES) {
        for (int32_t wanted : {0, 3, -1}) {
            SCOPED_TRACE(std::string(role.name) + " " + std::to_string(wanted));
            outcome = -1;
            Unit* u = role.make(stage, 1, 3, 3);
            go(*u, role, wanted);
            u->task_process(); // stand-up step
            int attempts = 0;
            while (outcome == -1 && attempts < 10) {
                EXPECT_EQ(u->task.task_flag, attempts);
                u->task_process();
                ++attempts;
            }
            EXPECT_EQ(attempts, 4);
            EXPECT_EQ(outcome, 0);
        }
    }
    // Stairs all in use: the same four attempts, one a frame.
    const RoleCase& role = ROLES[1];
    stage.stairs[0]->user_slots.assign(1, 99);
    outcome = -1;
    Unit* u = role.make(stage, 1, 3, 3);
    go(*u, role, 2);
    int frames = 0;
    while (outcome == -1 && frames < 10) {
        u->task_process();
        ++frames;
    }
    EXPECT_EQ(frames, 5) << "the stand-up step, then four attempts";
    EXPECT_EQ(outcome, 0);
    EXPECT_EQ(u->floor_recno, stage.storeys[0]->recno);
}
