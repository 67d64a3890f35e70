// The task machine: names, setting, pushing, finishing, ending and cancelling tasks, the
// role dispatch and default tasks, and the event scripts' interrupts.
#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "people/UnitCaptain.h"
#include "people/UnitChef.h"
#include "people/UnitCustomer.h"
#include "people/UnitPerformer.h"
#include "people/UnitPlayer.h"
#include "people/UnitPorter.h"
#include "people/UnitReceptionist.h"
#include "people/UnitServer.h"
#include "shell/Sys.h"
#include "support/FloorRoomsSupport.h"
#include "unit/Unit.h"
#include "unit/UnitTask.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {
// Shared by every logging handler, since lambdas without captures have no way to reach the
// fixture. SetUp empties it, and a test that needs a lengthy preparation clears it again, so that
// the expected lists hold just the calls under test.
std::vector<std::string> task_log;

// Writes the handler's name, the id of the task current at that moment and, unless negative, one
// more number. "begin 9 0" is task 9 beginning while the unit is under order 0. The id comes from
// the unit and not from the table row, so a line also shows which task was current when the
// handler ran.
void log_of(const char* what, const Unit& u, int32_t extra = -1) {
    std::string line = std::string(what) + " " + std::to_string(u.task.task_id);
    if (extra >= 0) line += " " + std::to_string(extra);
    task_log.push_back(line);
}

// Tasks 9 to 11 whose handlers write what they are called with: begin notes the order the
// unit is under, event its ok flag.
constexpr UnitTaskHandlers LOGGING{
    [](Unit& u) { log_of("begin", u, u.order.order_id); },
    [](Unit& u) { log_of("process", u); },
    [](Unit& u, int16_t ok) { log_of("event", u, ok); },
    [](Unit& u) { log_of("end", u); },
};
// The three rows are alike; the id in each log line tells the tasks apart.
constexpr UnitTaskHandlers ROWS[3] = {LOGGING, LOGGING, LOGGING};
// The first task is 9 and the count is 3, so ids 9, 10 and 11 use rows 0, 1 and 2.
constexpr UnitTaskTable TABLE{9, 3, ROWS, 0};

// The task machine finds a unit's handlers through this virtual call, so overriding it is enough
// to run the base class's machine on the logging rows.
class Worker : public Unit {
public:
    const UnitTaskTable* task_table() const override { return &TABLE; }
};

// Puts one unit at cell (3, 3) of a storey with a single room, so that move orders have a real
// place to work in. The storey array and the clock are global: they are set before each test and
// put back after it.
class Tasks : public ::testing::Test {
protected:
    Floor floor;
    Worker u;
    void SetUp() override {
        ASSERT_TRUE(floor.init_place_floor(20, 20, nullptr, 0, nullptr, "test"));
        floor.recno = 1;
        list_test_room(floor, 1, 0, 0, 19, 19);
        floor_array.floors = {&floor};
        sys.game_time_ms = 5000, sys.game_step_ms = 20, sys.game_speed = 1;
        u.recno = 1;
        u.set_location(1, 3, 3);
        u.init_state = 255;
        task_log.clear();
    }
    void TearDown() override {
        // The cells are released first, while the storey is still in the array and its room still
        // exists. The array must be emptied because it points at a member of this fixture.
        u.release_cells_if_held();
        u.init_state = 0;
        clear_test_rooms(floor);
        floor_array.floors.clear();
        sys.game_time_ms = 0, sys.game_step_ms = 0, sys.game_speed = 0;
    }
};
} // namespace

TEST(UnitTaskNames, ByNameInAnyCase) {
    const std::pair<const char*, int32_t> cases[] = {
        {"unit_chef_task_cook", 9}, {"UNIT_CHEF_TASK_COOK", 9},    {"UNIT_TASK_UNSET", 0},
        {"Unit_Server_Task_Serve", 13}, {"UNIT_PERFORM_TASK_GO_FLOOR", 26}, {"DEBUG_CUSTOMER_TASK_HAVE_MEAL", 8},
        {"SERVE", -1},              {"", -1},                      {"UNIT_CHEF_TASK_COOK ", -1},
    };
    // The whole name has to match, whatever its case: a mere part such as "SERVE", or a trailing
    // space, gives -1, as an empty or null name does.
    for (const auto& [name, id] : cases)
        EXPECT_EQ(unit_task_id_by_name(name), id) << name;
    EXPECT_EQ(unit_task_id_by_name(nullptr), -1);
    // Each id must survive the trip to its name and back, which also proves that no two ids share
    // a name. The length must stay below the size, not equal it, to leave room for the terminating
    // zero.
    for (int32_t id = 0; id < UNIT_TASK_COUNT; ++id) {
        ASSERT_NE(unit_task_name(id), nullptr);
        EXPECT_LT(std::strlen(unit_task_name(id)), size_t(UNIT_TASK_NAME_SIZE));
        EXPECT_EQ(unit_task_id_by_name(unit_task_name(id)), id);
    }
    EXPECT_EQ(unit_task_name(27), nullptr);
    EXPECT_EQ(unit_task_name(-1), nullptr);
}

// The eight ranges join without a gap from 1 to 26, so each task belongs to exactly one role. The
// player's default is 0: it stays without a task until it is given one.
TEST(UnitTaskRoles, EachRoleRunsItsOwnTasksAndTakesItsDefault) {
    struct Case {
        std::unique_ptr<Unit> unit;
        int32_t first, count, default_task;
    };
    Case cases[] = {
        {std::make_unique<UnitCustomer>(), 1, 8, 4},     {std::make_unique<UnitChef>(), 9, 2, 9},
        {std::make_unique<UnitCaptain>(), 11, 2, 11},    {std::make_unique<UnitServer>(), 13, 2, 13},
        {std::make_unique<UnitPorter>(), 15, 4, 15},     {std::make_unique<UnitReceptionist>(), 19, 2, 19},
        {std::make_unique<UnitPlayer>(), 21, 4, 0},      {std::make_unique<UnitPerformer>(), 25, 2, 25},
    };
    sys.game_time_ms = 700;
    for (Case& c : cases) {
        const UnitTaskTable* t = c.unit->task_table();
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->first_task, c.first);
        EXPECT_EQ(t->count, c.count);
        // The last row of the range must exist and the one after it must not. For the chef, with
        // first 9 and count 2, task 10 has a row and task 11 gives null, being the captain's.
        EXPECT_NE(t->row(c.first + c.count - 1), nullptr);
        EXPECT_EQ(t->row(c.first + c.count), nullptr) << "another role's task";
        c.unit->ensure_default_task();
        EXPECT_EQ(c.unit->task.task_id, c.default_task) << "role of task " << c.first;
        if (c.default_task) {
            EXPECT_EQ(c.unit->task.task_start_time, 700);
        }
    }
    sys.game_time_ms = 0;
    // A unit of no role has no table, and asking for its default task must cope with that and
    // leave it at 0.
    Unit plain;
    EXPECT_EQ(plain.task_table(), nullptr);
    plain.ensure_default_task();
    EXPECT_EQ(plain.task.task_id, 0);
}

TEST_F(Tasks, SettingATaskEndsTheOldAndRestsTheUnitBeforeTheNewBegins) {
    EXPECT_EQ(u.set_task(9, 4), 1);
    EXPECT_EQ(u.task.task_state, 4);
    EXPECT_EQ(u.task.task_start_time, 5000);
    // Gives the unit an order to be interrupted: the begin handler logs the order it finds, so the
    // 0 in "begin 10 0" shows that the move was already replaced by then.
    ASSERT_EQ(u.set_order(UnitOrder(UnitOrder::MOVE, 0, 9, 3, 0)), 2);
    u.task.task_step = 6;
    u.set_task(10, 0);
    EXPECT_EQ(task_log, (std::vector<std::string>{"begin 9 0", "end 9", "begin 10 0"}))
        << "the move gave way to the rest order before the new task began";
    EXPECT_EQ(u.task.task_step, 0) << "a fresh record";
}

// A push puts the current record on the stack and leaves the unit without a task. Finishing the
// task above stores it in last_task, brings the held record back with its step, and calls the
// resumed task's event handler with the ok flag. The resumed task does not begin again, and the
// finished one gets no end call.
TEST_F(Tasks, APushedTaskResumesWithTheEventOfTheOneAboveIt) {
    u.set_task(9, 0);
    u.task.task_step = 5;
    u.push_task(7);
    EXPECT_EQ(u.task_stack_depth, 1);
    EXPECT_EQ(u.task.task_id, 0);
    EXPECT_EQ(u.task_push_arg, 7);
    u.set_task(10, 2); // nothing to cancel: the stack stays
    EXPECT_EQ(u.task_stack_depth, 1);
    task_log.clear();
    u.finish_task(1);
    EXPECT_EQ(u.last_task.task_id, 10);
    EXPECT_EQ(u.task.task_id, 9);
    EXPECT_EQ(u.task.task_prev_step, 5);
    EXPECT_EQ(u.task.task_step, 5);
    EXPECT_EQ(task_log, (std::vector<std::string>{"event 9 1"}));
    // With nothing below, finishing leaves no task.
    u.finish_task(0);
    EXPECT_EQ(u.task.task_id, 0);
    EXPECT_EQ(u.last_task.task_id, 9);
}

// Unlike finishing, ending resumes nothing: it works down from the current task 11 through the
// held 10 and 9, calls each end handler once and sends no event.
TEST_F(Tasks, EndingCallsEveryEndHandlerCurrentFirst) {
    u.set_task(9, 0);
    u.push_task(0);
    u.set_task(10, 0);
    u.push_task(0);
    u.set_task(11, 0);
    task_log.clear();
    u.end_task();
    EXPECT_EQ(task_log, (std::vector<std::string>{"end 11", "end 10", "end 9"}));
    EXPECT_EQ(u.task_stack_depth, 0);
    EXPECT_EQ(u.task.task_id, 0);
}

// Three held tasks fill the stack. A fourth push must leave the current task, its state and the
// last push argument (11, not 99) untouched, or the running task would be lost. An interrupt needs
// a free place too, so it is refused with 0.
TEST_F(Tasks, APushOnAFullStackDoesNothing) {
    for (int32_t t : {9, 10, 11}) {
        u.set_task(t, 0);
        u.push_task(uint8_t(t));
    }
    u.set_task(9, 3);
    u.push_task(99);
    EXPECT_EQ(u.task_stack_depth, 3);
    EXPECT_EQ(u.task.task_id, 9);
    EXPECT_EQ(u.task.task_state, 3);
    EXPECT_EQ(u.task_push_arg, 11);
    EXPECT_EQ(u.can_interrupt(), 0) << "no room to hold it";
    EXPECT_EQ(u.interrupt_with_order(UnitOrder()), 0);
}

TEST_F(Tasks, WithoutATaskTheFrameStepBringsBackTheHeldOne) {
    u.set_task(10, 0);
    u.push_task(0);
    u.task_process();
    EXPECT_EQ(u.task.task_id, 10);
    EXPECT_EQ(u.task_stack_depth, 0);
    task_log.clear();
    u.task_process(); // at rest: its process handler
    EXPECT_EQ(task_log, (std::vector<std::string>{"process 10"}));
    // Only the action is changed, not the order, so it is the running action that holds the
    // process handler back.
    u.action.action_id = UnitAction::WALK;
    u.task_process();
    EXPECT_EQ(task_log.size(), 1u) << "not while an order works";
}

TEST_F(Tasks, CancellingAUnitHeldInTheTemporaryPose) {
    for (bool force : {false, true}) {
        // The first pass leaves the unit in the held pose 507, which refuses orders. Without this
        // reset the second pass could not give its temporary order.
        u.set_action(UnitAction(), 0);
        u.set_task(9, 0);
        ASSERT_EQ(u.set_order(UnitOrder(UnitOrder::TEMP, 0, 0, 0, 0)), 2);
        EXPECT_EQ(u.action.action_id, 506);
        u.process_temp(); // the opening has played
        ASSERT_EQ(u.action.action_id, 507);
        EXPECT_EQ(u.set_order(UnitOrder(UnitOrder::MOVE, 0, 9, 3, 0)), 0) << "held: refuses orders";
        // Cleared beforehand, so that a 1 afterwards must come from this cancel. Both kinds of
        // cancel drop the task; only the forced one also breaks the pose and puts the unit at
        // rest.
        u.skip_task_event = 0;
        const int32_t r = u.cancel_task(force);
        EXPECT_EQ(u.task.task_id, 0);
        if (force) {
            EXPECT_EQ(r, 2);
            EXPECT_EQ(u.action.action_id, 0);
            EXPECT_EQ(int(u.order.order_id), UnitOrder::STOP);
        } else {
            EXPECT_EQ(r, 0);
            EXPECT_EQ(u.action.action_id, 507) << "stays until a forced cancel";
            EXPECT_EQ(u.skip_task_event, 1);
        }
    }
}

TEST_F(Tasks, CancellingClearsTheHeadTarget) {
    u.head_target[1] = 0.5f;
    EXPECT_EQ(u.cancel_task(false), 2);
    EXPECT_FLOAT_EQ(u.head_target[1], 0);
}

// The interrupt keeps two things: the task on the stack and the order in saved_order. Resuming
// gives both back, the task at step 3 and the move walking again. While the unit is held,
// finishing a task must not pop the stack, or the held task would return in the middle of the
// script.
TEST_F(Tasks, AnInterruptHoldsTheTaskAndResumeGivesItBack) {
    EXPECT_EQ(u.can_interrupt(), 2) << "standing idle";
    u.set_task(9, 0);
    u.task.task_step = 3;
    ASSERT_EQ(u.set_order(UnitOrder(UnitOrder::MOVE, 0, 12, 3, 0)), 2);
    task_log.clear();
    EXPECT_EQ(u.interrupt_with_order(UnitOrder(UnitOrder::STOP, 0, 0, 0, 0)), 2);
    EXPECT_TRUE(u.is_interrupted());
    EXPECT_EQ(u.task_stack_depth, 1);
    EXPECT_EQ(u.task.task_id, 0);
    EXPECT_EQ(int(u.saved_order.order_id), UnitOrder::MOVE);
    EXPECT_EQ(u.can_interrupt(), 0) << "already held";
    // A script's task while held finishes without popping the held one.
    u.set_task(10, 0);
    u.finish_task(1);
    EXPECT_EQ(u.task_stack_depth, 1);
    EXPECT_EQ(u.task.task_id, 0);

    EXPECT_EQ(u.resume_after_interrupt(), 2);
    EXPECT_FALSE(u.is_interrupted());
    EXPECT_EQ(u.task.task_id, 9);
    EXPECT_EQ(u.task.task_step, 3);
    EXPECT_EQ(int(u.order.order_id), UnitOrder::MOVE) << "the move goes on";
    EXPECT_EQ(u.action.action_id, UnitAction::WALK);
}

TEST_F(Tasks, PauseAndResumeLeaveASeatedUnitSeated) {
    // The seat is made by hand, with no chair on the storey: flag, method, action and order must
    // agree for the unit to count as seated throughout.
    u.flags |= Unit::FLAG_SEATED;
    u.seat_method = 1;
    u.set_action(UnitAction(UnitAction::SEATED, 0, 0, 0), 0);
    u.order = UnitOrder(UnitOrder::SEATED, 0, 0, 0, 0);
    // What the scripts' "pause" gives a seated unit: the seated rest order.
    EXPECT_EQ(u.interrupt_with_order(UnitOrder(UnitOrder::SEATED, 0, 0, 0, 0)), 2);
    EXPECT_EQ(u.action.action_id, UnitAction::SEATED);
    EXPECT_TRUE(u.is_seated());
    EXPECT_EQ(u.resume_after_interrupt(), 2);
    EXPECT_EQ(int(u.order.order_id), UnitOrder::SEATED);
    EXPECT_EQ(u.action.action_id, UnitAction::SEATED);
    EXPECT_TRUE(u.is_seated());
    EXPECT_EQ(u.seat_method, 1);
    EXPECT_FALSE(u.flags & Unit::FLAG_SHADOW);
}

namespace {
// Task 12 finishes itself from its end handler, as the avatar's walking tasks do.
constexpr UnitTaskHandlers FINISHING_END{nullptr, nullptr, [](Unit& u, int16_t ok) { log_of("event", u, ok); },
                                         [](Unit& u) { u.finish_task(1); }};
// Task 12 is row 3, counted from the first id 9.
constexpr UnitTaskHandlers SELF_ENDING_ROWS[4] = {LOGGING, LOGGING, LOGGING, FINISHING_END};
constexpr UnitTaskTable SELF_ENDING_TABLE{9, 4, SELF_ENDING_ROWS, 0};
class SelfEnding : public Unit {
public:
    const UnitTaskTable* task_table() const override { return &SELF_ENDING_TABLE; }
};
} // namespace

// The end handler of task 12 calls finish_task, which already brings task 9 back while task_end is
// still running. If task_end then cleared the current task, it would wipe out the resumed one. The
// single "event 9 1" shows that task 9 is resumed once and not ended.
TEST_F(Tasks, AnEndHandlerThatFinishesItsTaskLeavesTheTaskBelowInPlace) {
    SelfEnding w;
    w.set_task(9, 0);
    w.task.task_step = 4;
    w.push_task(0);
    w.set_task(12, 0);
    task_log.clear();
    w.task_end();
    EXPECT_EQ(w.task.task_id, 9) << "the resumed task is kept";
    EXPECT_EQ(w.task.task_step, 4);
    EXPECT_EQ(w.task_stack_depth, 0);
    EXPECT_EQ(task_log, (std::vector<std::string>{"event 9 1"}));
}
