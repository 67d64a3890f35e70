// The staff base: binding to the staff record, the periodic step, the morale rules, the
// look variant's poses, the mysterious items it may use and its saved block.
#include "firm/FirmTestSupport.h"
#include "core/DateInfo.h"
#include "core/File.h"
#include "core/Misc.h"
#include "firm/Firm.h"
#include "food/PopRank.h"
#include "game/GameTime.h"
#include "item/MysItRes.h"
#include "people/UnitCaptain.h"
#include "people/UnitChef.h"
#include "people/UnitServer.h"
#include "platform/MessageBox.h"
#include "tables/AnimationRes.h"
#include "tables/GamePlayRes.h"
#include "tables/StaffConstants.h"
#include "tables/StaffRes.h"
#include "unit/UnitAction.h"
#include "unit/UnitArray.h"

#include "../core/FileTestDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace {
// Checks the staff base through servers, chefs and a captain, with tuning values small and round
// enough that expected results can be worked out by hand. SetUp overwrites the global staff
// constants, staff records and clock, then puts one server in an open restaurant; the tests set
// fields directly and call one rule at a time. Two helpers carry a unit's saved block through real
// files in a temporary directory. The rules read global state, so TearDown must put back the
// constants and empty the shared tables, or one test's values would leak into the next.
class StaffBase : public ::testing::Test {
protected:
    Firm firm;
    UnitServer server;
    // Copied while the fixture is being constructed, which is before SetUp overwrites the global,
    // so TearDown has the untouched values to put back.
    StaffConstants saved = staff_constants;
    FileTestDir tmp;

    void SetUp() override {
        StaffConstants& k = staff_constants;
        // Morale is drawn from 50 - 10 to 50 + 10, so the binding test expects values from 40 to
        // 60.
        k.base_morale = 50, k.base_morale_spread = 10;
        k.sensitivity_low = 0.5f, k.sensitivity_high = 1.5f;
        k.update_minutes = 60;
        k.morale_fall_limit = 0.1f, k.morale_rise_limit = 0.2f;
        k.skill_morale_floor = 40, k.skill_divisor = 600;
        k.salary_raise_step = 0.01f, k.salary_cut_step = 0.02f;
        k.long_day_hours = 10, k.long_day_step = 2;
        k.performance_offset = 0, k.performance_divisor = 100;
        k.promotion_base = 5, k.promotion_spread = 1;
        k.event_step = 3, k.resign_chance = 0.5f, k.chef_step_divisor = 10;
        staff_res.records.clear();
        // The order fixes the ids the tests rely on: the first record becomes staff id 1, a woman,
        // and the second becomes id 2, a man. Id n lives at index n - 1.
        add_record("Ada Marsh", 'F', 30, 2200);
        add_record("Bo Fenwick", 'M', 98, 900);
        server.recno = 1;
        server.unit_type = UnitStaff::TYPE_SERVER;
        // Wages, and some mysterious items, depend on the unit being in a restaurant, so without
        // this step the wage tests would see nothing accrue.
        stand_on_test_storey(server, firm);
        // State 0 is the one in which wages, morale and skill are all expected to move; tests of
        // other states set their own.
        firm.opening_state = 0;
        game_time.minutes = 0;
        game_time.day_no = date_info.date_to_day(2024, 3, 1);
        platform_message_box_reset_log();
    }
    void TearDown() override {
        // Runs while the fixture's firm still exists, since members are destroyed only after
        // TearDown returns.
        forget_test_firms();
        staff_constants = saved;
        staff_res.records.clear();
        pop_rank.deinit();
        // Tests may leave pointers to their own local units here, and those units are already gone
        // when TearDown runs; clearing the list keeps later code from following them.
        unit_array.units.clear();
        mysterious_item_res.deinit();
    }
    static void add_record(const char* name, char sex, int8_t age, int32_t salary) {
        StaffInfo& r = staff_res.records.emplace_back();
        // The size is read after the new record has been added, so ids start at 1 and 0 stays free
        // to mean no record.
        r.staff_id = int16_t(staff_res.records.size());
        std::strncpy(r.full_name, name, sizeof r.full_name - 1);
        r.sex = sex, r.age = age, r.salary = salary;
        // 0x150 does not fit in one byte, which lets the binding test show that only the low byte,
        // 0x50, reaches the unit.
        r.skill = 40, r.reputation = 0x150, r.instinct = 321;
    }
    // The minutes of one day, one a frame, ending at midnight.
    static void run_day(UnitStaff& u) {
        // Starts at 1 and wraps the last step to 0, so the final interval of the day is paid on a
        // frame whose clock reads less than the one before. An interval check that only subtracted
        // times would miss it.
        for (int m = 1; m <= GameTime::DAY_MINUTES; ++m) {
            game_time.minutes = float(m % GameTime::DAY_MINUTES);
            u.process_wages();
        }
    }
    // The file is closed before it is read back, so the bytes returned are what really reached the
    // disk.
    std::vector<uint8_t> saved_block(UnitStaff& u) {
        File out;
        out.file_create(tmp.path("S.SAV").c_str(), 0);
        EXPECT_TRUE(u.write_role(&out));
        out.file_close();
        return tmp.read("S.SAV");
    }
    // Passes on the unit's own verdict on the block instead of asserting it, because some tests
    // expect a refusal. The fixed name IN.SAV is what those tests look for in the warning text.
    bool read_block(UnitStaff& u, const std::vector<uint8_t>& bytes) {
        tmp.write("IN.SAV", bytes);
        File in;
        in.file_open(tmp.path("IN.SAV").c_str(), 0);
        const bool ok = u.read_role(&in) != 0;
        in.file_close();
        return ok;
    }
};
} // namespace

TEST_F(StaffBase, BindingTakesTheRecordAndDrawsMoraleSensitivityAndLookWithinTheirBounds) {
    std::set<int> male_looks, female_looks, morale_seen;
    for (int seed = 1; seed <= 200; ++seed) {
        // Seeded once per pair of units, so the second unit draws from further along the same
        // sequence. Two hundred seeds are enough for the sets below to collect each look and both
        // ends of the morale range, and the run is repeatable.
        misc.set_random_seed(seed);
        for (int id : {1, 2}) {
            UnitServer u;
            u.init_staff(id);
            EXPECT_EQ(u.staff_id, id);
            EXPECT_GE(float(u.morale), 40.0f);
            EXPECT_LE(float(u.morale), 60.0f);
            // A new unit starts with its target equal to its morale, so it does not drift until
            // something changes the target.
            EXPECT_EQ(float(u.morale), float(u.target_morale));
            EXPECT_GE(float(u.morale_factor), 0.5f);
            EXPECT_LE(float(u.morale_factor), 1.5f);
            (id == 2 ? male_looks : female_looks).insert(u.look_variant);
            morale_seen.insert(int(u.morale));
        }
    }
    // The range of looks depends on the record's sex: three for the man, two for the woman.
    EXPECT_EQ(male_looks, (std::set<int>{1, 2, 3}));
    EXPECT_EQ(female_looks, (std::set<int>{1, 2}));
    EXPECT_TRUE(morale_seen.count(40) && morale_seen.count(60)) << "both ends of the spread are drawn";

    server.init_staff(1);
    EXPECT_EQ(server.age, 30);
    EXPECT_EQ(int(server.salary), 2200);
    EXPECT_EQ(float(server.skill), 40.0f);
    EXPECT_EQ(server.training_level(), 40.0f);
    EXPECT_EQ(server.popularity, 0x50) << "the low byte of the record's popularity";
    EXPECT_EQ(int16_t(server.grade), 321);
    EXPECT_EQ(int(server.hire_date), int(game_time.day_no));
    EXPECT_STREQ(server.get_full_name(), "Ada Marsh");
    EXPECT_EQ(server.get_sex_code(), 'F');
}

TEST_F(StaffBase, NoRecordBindsNothingAndAnswersAnEmptyName) {
    // With two records, these are the id below the first, the one just past the last, a negative
    // one, and one too large for the signed 16-bit number that records hold an id in.
    for (int id : {0, 3, -1, 40000}) {
        UnitServer u;
        u.init_staff(id);
        EXPECT_EQ(u.staff_id, 0) << id;
        EXPECT_EQ(int(u.salary), 0) << id;
        u.staff_id = id; // a number that came from elsewhere
        EXPECT_STREQ(u.get_full_name(), "") << id;
        EXPECT_EQ(u.get_sex_code(), 0) << id;
        EXPECT_EQ(u.get_staff_info(), nullptr) << id;
    }
}

TEST_F(StaffBase, WagesAccrueOnceAnIntervalWhileOpenOrClosing) {
    server.salary = 2200;
    server.morale = 50, server.target_morale = 50;
    run_day(server);
    // One interval pays 2200 x 60 / 60 / 11 = 200, and a day of 24 intervals pays 4800.
    EXPECT_FLOAT_EQ(server.wages_due, 24 * 2200 * 60 / 60 / 11.0f);

    // Two frames within the interval pay once.
    server.wages_due = 0;
    // With the last update at 0, the frame at 60 completes an interval and pays 200. The frames at
    // 61 and 119 are only 1 and 59 minutes later, so they add nothing.
    server.last_update_time = 0;
    for (float m : {60.0f, 61.0f, 119.0f}) {
        game_time.minutes = m;
        server.process_wages();
    }
    EXPECT_FLOAT_EQ(server.wages_due, 200.0f);

    // State 0 moves everything, state 3 still accrues wages but freezes morale and skill, and
    // state 2 stops all of it.
    const struct {
        int32_t state;
        float wages;
        bool morale_moves;
    } cases[] = {{0, 200, true}, {3, 200, false}, {2, 0, false}};
    for (const auto& c : cases) {
        firm.opening_state = c.state;
        server.wages_due = 0, server.last_update_time = 0;
        // Chosen so that movement would show: the target is above the morale, and a morale of 50
        // is over the skill floor of 40.
        server.morale = 50, server.target_morale = 80, server.skill = 20;
        game_time.minutes = 60;
        server.process_wages();
        EXPECT_FLOAT_EQ(server.wages_due, c.wages) << c.state;
        EXPECT_EQ(server.morale != 50, c.morale_moves) << c.state;
        EXPECT_EQ(server.skill != 20, c.morale_moves) << c.state;
    }

    // Outside a restaurant nothing happens.
    server.floor_recno = 0;
    server.wages_due = 0, server.last_update_time = 0;
    server.process_wages();
    EXPECT_EQ(float(server.wages_due), 0);
}

TEST_F(StaffBase, AnExemptChefAccruesAndSkipsMoraleAndSkill) {
    UnitChef chef;
    stand_on_test_storey(chef, firm);
    // The only thing that holds morale and skill still here: the firm is in state 0, the target is
    // 40 above the morale, and the morale is above the skill floor. Wages still accrue, 1100 / 11
    // = 100.
    chef.is_master = 1;
    chef.salary = 1100, chef.morale = 50, chef.target_morale = 90, chef.skill = 30;
    game_time.minutes = 60;
    chef.process_wages();
    EXPECT_FLOAT_EQ(chef.wages_due, 100.0f);
    EXPECT_EQ(float(chef.morale), 50.0f);
    EXPECT_EQ(float(chef.skill), 30.0f);
}

TEST_F(StaffBase, MoraleDriftsByTheStepLimitsAndSkillGrowsAboveTheFloor) {
    // The largest step matches the limit times the 60 update minutes: 0.2 x 60 = 12 up, so 50
    // reaches 62, and 0.1 x 60 = 6 down, so 50 reaches 44. A target nearer than the step is met
    // exactly, never overshot.
    const struct {
        float morale, target, after;
    } drift[] = {{50, 80, 62}, {50, 55, 55}, {50, 20, 44}, {50, 47, 47}, {50, 50, 50}};
    for (const auto& d : drift) {
        server.morale = d.morale, server.target_morale = d.target;
        server.approach_morale();
        EXPECT_FLOAT_EQ(server.morale, d.after) << d.morale << " -> " << d.target;
    }
    // Growth matches (morale - 40) x 60 / 600, so morale 70 adds 3 and morale 40 adds nothing. The
    // result is held to 0..100: 99.5 + 6 stops at 100, and a skill of -5 comes back as 0.
    const struct {
        float morale, skill, after;
    } growth[] = {{70, 10, 13}, {40, 10, 10}, {30, -5, 0}, {100, 99.5f, 100}};
    for (const auto& g : growth) {
        server.morale = g.morale, server.skill = g.skill;
        server.grow_skill();
        EXPECT_FLOAT_EQ(server.skill, g.after) << g.morale << " " << g.skill;
    }
}

TEST_F(StaffBase, ChangesStopAtTheEndsOfTheTargetRange) {
    // The function returns the part of the change that still fits in 0..100 and leaves adding it
    // to the caller: from 95, a change of 20 is cut to 5.
    const struct {
        float target, delta, limited;
    } cases[] = {{95, 20, 5}, {3, -20, -3}, {0, -5, 0}, {100, 5, 0}, {50, 10, 10}, {50, -10, -10}};
    for (const auto& c : cases) {
        server.target_morale = c.target;
        EXPECT_FLOAT_EQ(server.limit_morale_change(c.delta), c.limited) << c.target << " " << c.delta;
    }
    server.target_morale = 95;
    server.target_morale += server.limit_morale_change(20);
    EXPECT_EQ(float(server.target_morale), 100);
    server.target_morale = 3;
    server.target_morale += server.limit_morale_change(-20);
    EXPECT_EQ(float(server.target_morale), 0);
}

TEST_F(StaffBase, EffectiveMoraleAndAge) {
    // The effective value is the larger of the raw morale and salary / 100, held to 0..100. A
    // salary of 2500 lifts 10 to 25 but leaves 60 alone, and 20000 would give 200, so it stops at
    // 100.
    const struct {
        int32_t salary;
        float morale, effective;
    } morale[] = {{2500, 10, 25}, {20000, 10, 100}, {2500, 60, 60}, {0, -4, 0}};
    for (const auto& m : morale) {
        server.salary = m.salary, server.morale = m.morale;
        EXPECT_EQ(server.get_morale(false), float(m.morale));
        EXPECT_EQ(server.get_morale(true), m.effective) << m.salary << " " << m.morale;
    }
    game_time.day_no = date_info.date_to_day(2026, 2, 1);
    // Years are counted by calendar year: hired in November 2023 and seen in February 2026 adds 3,
    // although little more than two years have passed. Growth stops at 99, so 98 + 3 gives 99, but
    // a starting age of 100 is not pulled down.
    const struct {
        int8_t age;
        int32_t effective;
    } ages[] = {{98, 99}, {100, 100}, {30, 33}};
    for (const auto& a : ages) {
        server.age = a.age;
        server.hire_date = date_info.date_to_day(2023, 11, 30);
        EXPECT_EQ(server.get_age(false), a.age);
        EXPECT_EQ(server.get_age(true), a.effective) << int(a.age);
    }
}

TEST_F(StaffBase, SalaryChangesMoveMoraleAndTarget) {
    server.morale_factor = 1;
    const struct {
        // A raise of 500 adds 500 x 0.01 = 5 to both morale and target; a cut of 500 takes 500 x
        // 0.02 = 10 from both. A new salary of 0 is a case of its own: the target drops to 0 while
        // morale stays put.
        int32_t from, to;
        float morale, target;
    } cases[] = {{1000, 0, 50, 0}, {1000, 1500, 55, 65}, {1000, 500, 40, 50}, {1000, 1000, 50, 60}};
    for (const auto& c : cases) {
        server.salary = c.from, server.morale = 50, server.target_morale = 60;
        server.apply_salary_change(c.to);
        EXPECT_FLOAT_EQ(server.morale, c.morale) << c.to;
        EXPECT_FLOAT_EQ(server.target_morale, c.target) << c.to;
        // The old salary must still be in the unit when this is called, because the change is
        // measured against it.
        EXPECT_EQ(int(server.salary), int(c.from)) << "the caller stores the salary";
    }
}

TEST_F(StaffBase, MonthlyTermsLongHoursAreLimitedAndProfitIsBoundedOnly) {
    game_play_res.free();
    const std::string tuning = "{STAFFATT}\r\n[MMORAPRO]10\r\n[MORAPROR]0.001\r\n~\r\n";
    game_play_res.read_member(reinterpret_cast<const uint8_t*>(tuning.data()), int32_t(tuning.size()));
    // The profit is multiplied by 0.001 and the result is bounded to 10 either way: 50000 gives
    // 50, cut to 10. The target itself is not held to 0..100 by this term, hence 105 and -5.
    const struct {
        float target, profit, after;
    } cases[] = {{95, 50000, 105}, {5, -50000, -5}, {50, 3000, 53}, {50, -2000, 48}};
    for (const auto& c : cases) {
        server.target_morale = c.target;
        server.apply_profit_morale(c.profit);
        EXPECT_FLOAT_EQ(server.target_morale, c.after) << c.profit;
    }
    // Freed here because TearDown does not reset this global.
    game_play_res.free();

    server.morale_factor = 1;
    firm.opening_time = 8 * 60, firm.closing_time = 22 * 60;
    // Asks the firm for its hours instead of assuming 14, so the expected value follows the firm's
    // own way of counting. At 14 hours the term is (14 - 10) x 2 = 8.
    const float hours = firm.get_open_hours();
    ASSERT_GT(hours, 10.0f);
    server.target_morale = 50;
    server.apply_work_hours_morale();
    EXPECT_FLOAT_EQ(server.target_morale, 50 + (hours - 10) * 2);
    // Unlike the profit term, this one goes through the range limit, so it stops at 100.
    server.target_morale = 99;
    server.apply_work_hours_morale();
    EXPECT_FLOAT_EQ(server.target_morale, 100);
}

TEST_F(StaffBase, PopularityIsClampedAndMarksTheChefRankingWhenRanked) {
    const struct {
        int8_t value, stored;
    } cases[] = {{120, 100}, {-5, 0}, {42, 42}};
    for (const auto& c : cases) {
        server.set_popularity(c.value);
        EXPECT_EQ(server.popularity, c.stored) << int(c.value);
    }
    EXPECT_EQ(pop_rank.chefs_unsorted, 0) << "an unranked unit leaves the ranking alone";
    // A chef hired from staff record 2, which the ranking holds.
    UnitChef chef;
    chef.recno = 1;
    chef.unit_type = Unit::TYPE_CHEF;
    // The list holds a plain pointer to a local chef and does not own it; recno 1 refers to this
    // first entry.
    unit_array.units = {&chef};
    staff_res.records[1].unit_id = StaffRes::CHEF;
    staff_res.records[1].hired_unit = 1;
    pop_rank.add_chef(1);
    pop_rank.add_chef(2);
    // Reading a position sorts the ranking if needed, which clears the mark. That makes the mark
    // after the next change attributable to set_popularity alone.
    EXPECT_EQ(pop_rank.get_chef_position(1), 2);
    EXPECT_EQ(pop_rank.chefs_unsorted, 0) << "sorted by the read";
    // The change only marks the ranking as unsorted; the sorting waits for the next read.
    chef.set_popularity(60);
    EXPECT_EQ(pop_rank.chefs_unsorted, 1);
}

TEST_F(StaffBase, PerformanceAndTheCircumstantialTerms) {
    // With a salary of 0 the effective morale equals the raw 50, so no salary floor disturbs the
    // sums.
    server.salary = 0, server.morale = 50;
    EXPECT_EQ(server.get_performance(80), 0) << "(50 / 100 + 0) x 80 / 100 truncates to 0";
    staff_constants.performance_divisor = 1, staff_constants.performance_offset = 50;
    EXPECT_EQ(server.get_performance(40), 40) << "(50 / 1 + 50) x 40 / 100";
    // The same formula gives 100 x 150 / 100 = 150, which is held at 100.
    EXPECT_EQ(server.get_performance(150), 100);

    // A factor of 2 makes it visible that each of the three terms below is scaled by the unit's
    // sensitivity.
    server.morale_factor = 2, server.target_morale = 50;
    misc.set_random_seed(9);
    server.apply_promotion_morale();
    EXPECT_FLOAT_EQ(server.target_morale, 60) << "(5 + random 0..0) x 2";
    // Adds the event step of 3 times the factor 2, so 60 becomes 66.
    server.apply_experience_morale();
    EXPECT_FLOAT_EQ(server.target_morale, 66);
    server.popularity = 50;
    // Adds the popularity over the divisor, times the factor: 50 / 10 x 2 = 10, so 66 becomes 76.
    server.apply_chef_fame_morale();
    EXPECT_FLOAT_EQ(server.target_morale, 76);
    EXPECT_FLOAT_EQ(server.get_resign_chance(), 0.75f);
}

TEST_F(StaffBase, MysteriousItemsByUsageKindAndStaffRestriction) {
    // Kind 1 ignores the restriction, so even 9 passes. Kind 0 obeys it: 0 admits both, 1 the chef
    // only, 2 the server only, and 3 neither. Kind 2 is refused to both even without a
    // restriction.
    const struct {
        int8_t kind, restriction;
        bool chef, server;
    } cases[] = {{1, 9, true, true}, {0, 0, true, true}, {0, 1, true, false},
                 {0, 2, false, true}, {0, 3, false, false}, {2, 0, false, false}};
    UnitChef chef;
    stand_on_test_storey(chef, firm);
    for (const auto& c : cases) {
        mysterious_item_res.items.assign(1, MysteriousItem{});
        // The table is filled by hand, so it has to be marked as loaded by hand too. Item numbers
        // start at 1, which makes items[0] item 1.
        mysterious_item_res.loaded = 1;
        mysterious_item_res.items[0].all_staff = c.kind;
        mysterious_item_res.items[0].target_kind = c.restriction;
        EXPECT_EQ(chef.can_use_mysterious_item(1), c.chef) << int(c.kind) << "/" << int(c.restriction);
        EXPECT_EQ(server.can_use_mysterious_item(1), c.server) << int(c.kind) << "/" << int(c.restriction);
    }
    EXPECT_FALSE(server.can_use_mysterious_item(2)) << "no such record";
    server.floor_recno = 0;
    mysterious_item_res.items[0].all_staff = 1;
    EXPECT_FALSE(server.can_use_mysterious_item(1)) << "usage kind 1 outside a restaurant";
}

TEST_F(StaffBase, TheLookVariantShowsItsIdleAndTheWomensWalk) {
    staff_res.records[0].sex = 'F';
    staff_res.records[1].sex = 'M';
    // Id 2 is the man and id 1 the woman. Idling and waiting become poses 1 to 3 for him and 4 and
    // 5 for her, and walking and turning become 12 for her alone. A variant without a pose, 0 for
    // him or 3 for her, leaves the animation as it was.
    const struct {
        int id, variant, anim, shown;
        const char* name;
    } cases[] = {
        {2, 1, UnitAction::IDLE, 1, "Server_IdleA"}, {2, 2, UnitAction::WAIT, 2, "Server_IdleB"},
        {2, 3, UnitAction::IDLE, 3, "Server_IdleC"}, {2, 0, UnitAction::IDLE, UnitAction::IDLE, nullptr},
        {2, 1, UnitAction::WALK, UnitAction::WALK, nullptr}, {1, 1, UnitAction::IDLE, 4, "Server_IdleD"},
        {1, 2, UnitAction::WAIT, 5, "Server_IdleE"}, {1, 3, UnitAction::IDLE, UnitAction::IDLE, nullptr},
        {1, 1, UnitAction::WALK, 12, "Walk_female"}, {1, 2, UnitAction::TURN, 12, "Walk_female"},
    };
    for (const auto& c : cases) {
        server.staff_id = c.id;
        server.look_variant = uint8_t(c.variant);
        server.anim_id = int16_t(c.anim), server.anim_frame = 7, server.anim_flag = 1;
        server.update_pose();
        EXPECT_EQ(server.anim_id, c.shown) << c.id << "/" << c.variant << "/" << c.anim;
        // The original animation and frame are kept even when no pose replaces them, so restoring
        // afterwards needs no special case.
        EXPECT_EQ(server.pending_anim_id, c.anim) << "the action's own animation comes back";
        EXPECT_EQ(server.pending_anim_frame, 7);
        // A null name marks the cases where no pose was put in. For the others, both lookups must
        // agree on the name, or the pose shown would differ from the one chosen.
        if (c.name) {
            EXPECT_STREQ(UnitStaff::pose_anim_name(c.shown), c.name);
            EXPECT_STREQ(get_action_anim_name(c.shown, 10, nullptr), c.name);
        }
    }
}

TEST_F(StaffBase, AChefKeepsItsOwnPose) {
    UnitChef chef;
    // The same variant and action would give a server bound to a man's record another pose.
    chef.look_variant = 1;
    chef.anim_id = UnitAction::IDLE;
    chef.update_pose();
    EXPECT_EQ(chef.anim_id, UnitAction::IDLE);
}

TEST_F(StaffBase, TheBlockAndSkillProgressRoundTripAfterTheThirtyNineBytes) {
    server.init_staff(2);
    // The fractions are exact in binary, so the checks after the round trip can compare for
    // equality.
    server.skill = 61.5f, server.skill_progress = 42.25f, server.wages_due = 12.5f, server.last_update_time = 600;
    const std::vector<uint8_t> bytes = saved_block(server);
    // 39 bytes, then 4 for the skill progress, make 43. This must stop the test on failure, since
    // the copies below read at fixed offsets.
    ASSERT_EQ(bytes.size(), 43u + sizeof(ServerSaved)) << "the server's own block follows";
    int16_t id = 0;
    float progress = 0, skill = 0;
    std::memcpy(&id, bytes.data(), 2);
    // Offset 15 is not aligned for a float, so the value is copied out byte by byte instead of
    // being read through a pointer.
    std::memcpy(&skill, bytes.data() + 15, 4);
    std::memcpy(&progress, bytes.data() + 39, 4);
    EXPECT_EQ(id, 2);
    EXPECT_EQ(skill, 61.5f);
    EXPECT_EQ(progress, 42.25f);

    UnitServer back;
    ASSERT_TRUE(read_block(back, bytes));
    EXPECT_EQ(back.staff_id, 2);
    EXPECT_EQ(back.training_level(), 61.5f);
    EXPECT_EQ(back.skill_progress, 42.25f);
    EXPECT_EQ(float(back.wages_due), 12.5f);
    EXPECT_EQ(float(back.morale), float(server.morale));
    EXPECT_EQ(int(back.salary), 900);
    EXPECT_EQ(platform_message_box_shown_count(), 0);

    // A staff id that names no record is kept while the file is read (its staff records come
    // later), and unbound once the whole file is in, with a warning naming the file.
    std::vector<uint8_t> stray = bytes;
    const int16_t gone = 9;
    // The id is the first two bytes of the block, so only the binding changes and the other fields
    // stay valid.
    std::memcpy(stray.data(), &gone, 2);
    UnitServer unbound;
    ASSERT_TRUE(read_block(unbound, stray));
    EXPECT_EQ(unbound.staff_id, 9);
    EXPECT_EQ(platform_message_box_shown_count(), 0);
    back.unbind_missing_record("IN.SAV");
    EXPECT_EQ(back.staff_id, 2) << "a record that is there stays bound";
    EXPECT_EQ(platform_message_box_shown_count(), 0);
    unbound.unbind_missing_record("IN.SAV");
    EXPECT_EQ(unbound.staff_id, 0);
    EXPECT_EQ(int(unbound.salary), 900) << "the rest of the block stays";
    EXPECT_NE(platform_message_box_last_text().find("IN.SAV"), std::string::npos);

    // A cut block is refused, naming the file, and the unit stays as it was.
    platform_message_box_reset_log();
    UnitServer cut;
    cut.salary = 77;
    // Forty bytes end one byte into the skill progress, so the first 39, salary included, are all
    // there. The salary staying at 77 shows that nothing is stored in the unit until the read has
    // succeeded.
    EXPECT_FALSE(read_block(cut, std::vector<uint8_t>(bytes.begin(), bytes.begin() + 40)));
    EXPECT_EQ(int(cut.salary), 77);
    EXPECT_NE(platform_message_box_last_text().find("IN.SAV"), std::string::npos);
}

TEST_F(StaffBase, TheCaptainsAssignedStoreyFollowsItsBareFlag) {
    UnitCaptain captain;
    captain.init_staff(1);
    captain.assigned_floor = 2;
    std::vector<uint8_t> bytes = saved_block(captain);
    // The 43 common bytes, then two for the flag and two for the storey.
    ASSERT_EQ(bytes.size(), 47u);
    EXPECT_EQ(bytes[43], 1) << "a bare 1, then the storey";
    EXPECT_EQ(bytes[45], 2);
    UnitCaptain back;
    ASSERT_TRUE(read_block(back, bytes));
    EXPECT_EQ(back.assigned_floor, 2);
    // A bare 0 leaves the captain's part as made and reads nothing more.
    bytes.resize(43);
    // The two nines stand where a storey would be. If the reader took them despite the flag of 0,
    // the storey would change and the position would be 47 instead of 45.
    bytes.insert(bytes.end(), {0, 0, 9, 9});
    UnitCaptain old;
    old.assigned_floor = 5;
    tmp.write("IN.SAV", bytes);
    // Opened here instead of through read_block, because the position has to be checked before the
    // file is closed.
    File in;
    in.file_open(tmp.path("IN.SAV").c_str(), 0);
    ASSERT_TRUE(old.read_role(&in));
    EXPECT_EQ(old.assigned_floor, 5);
    EXPECT_EQ(in.file_pos(), 45);
    in.file_close();
}
