// The people of a restaurant: the staff count kept with the unit list, the staff limits by
// building size, where a new unit starts, the four uniform entries and the daily training.
#include "firm/FirmWorld.h"

#include "food/FoodMenu.h"
#include "game/Game.h"
#include "interior/Room.h"
#include "interior/RoomArray.h"
#include "people/UnitChef.h"
#include "people/UnitStaff.h"
#include "tables/BuildingRes.h"
#include "unit/UnitRes.h"

#include "support/FloorRoomsSupport.h"

namespace {
// Runs the staff rules of one firm against small tables made here: five building sizes and eleven
// unit kinds, lent to the global tables on top of what FirmWorld sets up. The tests pick a
// building through firm.kind and staff it with enlist.
class Staff : public FirmWorld {
protected:
    BuildingKind kinds[5] = {};
    UnitInfo unit_kinds[11] = {};
    void SetUp() override {
        FirmWorld::SetUp();
        // Width and height by building kind: kind 1 is 3 x 3, kind 2 is 3 x 4, kind 3 is 4 x 3,
        // kind 4 is 4 x 4 and kind 5 is 5 x 5.
        const uint8_t sizes[5][2] = {{3, 3}, {3, 4}, {4, 3}, {4, 4}, {5, 5}};
        for (int i = 0; i < 5; ++i) {
            kinds[i].width = sizes[i][0];
            kinds[i].height = sizes[i][1];
            // Record numbers start at 1, one above the array index, so firm.kind = 1 means
            // kinds[0].
            kinds[i].recno = int16_t(i + 1);
        }
        building_res.rec_array = kinds;
        building_res.rec_count = 5;
        for (int i = 0; i < 11; ++i)
            unit_kinds[i].recno = int16_t(i + 1);
        // Index 6 is unit kind 7, the server. The whole record is replaced after the numbering
        // loop, so its number has to be given again.
        unit_kinds[6] = {7, "SERVER", "Server", 1, 2, 3};
        unit_res.rec_array = unit_kinds;
        unit_res.rec_count = 11;
    }
    // The arrays belong to the fixture while the tables are global, so the pointers are cleared
    // before the arrays go; otherwise a later test would read freed memory.
    void TearDown() override {
        building_res.rec_array = nullptr;
        building_res.rec_count = 0;
        unit_res.rec_array = nullptr;
        unit_res.rec_count = 0;
        FirmWorld::TearDown();
    }
};
} // namespace

TEST_F(Staff, TheListCountsStaffUpAndDownWithTheChain) {
    Firm other;
    enter_test_firm(other, 2);
    const int32_t chain = franchise_array.add();
    firm.set_franchise(chain);
    other.set_franchise(chain);
    // Written straight into the field after joining, with nobody enlisted. The chain's 6 below is
    // therefore a sum over its members, 2 here and 4 there, not a tally of hirings.
    other.staff_count_history[Firm::THIS_MONTH] = 4;
    // The player owns the first firm alone, so its count is 2 where the chain's is 6.
    player.firms = {1};
    UnitStaff waiter;
    UnitChef cook;
    Unit guest;
    enlist(waiter, 7);
    enlist(cook, 2);
    enlist(guest, 1);
    EXPECT_EQ(firm.get_unit_count(), 3);
    EXPECT_EQ(firm.staff_count_history[Firm::THIS_MONTH], 2) << "a guest is no staff";
    EXPECT_EQ(franchise_array.get(chain)->staff_count_history[Franchise::NOW], 6);
    EXPECT_EQ(player.staff_count_history[Group::NOW], 2);

    // A chef that leaves takes its dishes' assignment with it.
    firm.create_food_menu();
    FoodMenu* menu = firm.get_food_menu();
    menu->dishes.push_back(std::make_unique<FoodMenuDish>());
    // Assigned by hand so that the cook's leaving has something to clear; otherwise the dish would
    // go on naming a unit that is no longer in the restaurant.
    menu->dishes.back()->chef = int16_t(cook.recno);
    firm.remove_unit_from_list(cook.recno);
    EXPECT_EQ(menu->dishes.back()->chef, 0);
    // A guest's leaving lowers the unit count but not the staff count: the waiter is left, 1 unit
    // and 1 staff, and the chain falls to 1 + 4 = 5.
    firm.remove_unit_from_list(guest.recno);
    EXPECT_EQ(firm.get_unit_count(), 1);
    EXPECT_EQ(firm.staff_count_history[Firm::THIS_MONTH], 1);
    EXPECT_EQ(franchise_array.get(chain)->staff_count_history[Franchise::NOW], 5);
    firm.free_food_menu();
}

TEST_F(Staff, LimitsFollowTheBuildingSize) {
    UnitStaff waiters[3];
    // A building kind, the servers hired by then, and whether one more is still allowed. The loop
    // hires but never dismisses, so the hired column must not fall from one row to the next.
    struct Case {
        int16_t kind;
        int hired;
        bool below;
    } cases[] = {{1, 0, true},  {1, 1, false}, {2, 1, true},  {2, 2, false}, {3, 2, false},
                 {4, 2, true},  {4, 3, false}, {5, 3, true}};
    int hired = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        while (hired < c.hired)
            enlist(waiters[hired++], 7);
        // The same staff is judged again in another building. Two servers fill both 3 x 4 and 4 x
        // 3, 4 x 4 takes a third, and with three hired 5 x 5 still has room.
        firm.kind = c.kind;
        EXPECT_EQ(firm.is_staff_below_limit(7), c.below);
    }
    EXPECT_TRUE(firm.is_staff_below_limit(5)) << "a kind without a limit on this size";
}

TEST_F(Staff, AChefIsShownOnlyWhileOneIsNotHiddenByAScript) {
    EXPECT_FALSE(firm.has_shown_chef()) << "nobody in the restaurant";
    UnitStaff waiter;
    UnitChef hidden_cook, cook;
    enlist(waiter, 7);
    EXPECT_FALSE(firm.has_shown_chef()) << "a server is no chef";
    // enlist hands back the unit it listed, so the flag lands on hidden_cook itself.
    enlist(hidden_cook, Unit::TYPE_CHEF).flags |= Unit::FLAG_HIDDEN;
    EXPECT_FALSE(firm.has_shown_chef()) << "its only chef is hidden";
    enlist(cook, Unit::TYPE_CHEF);
    EXPECT_TRUE(firm.has_shown_chef());
    // The flags change places: first the later chef was the visible one, now the earlier one is.
    // An answer taken from just the first or the last chef in the list would fail one of the two
    // checks.
    cook.flags |= Unit::FLAG_HIDDEN;
    hidden_cook.flags &= uint8_t(~Unit::FLAG_HIDDEN);
    EXPECT_TRUE(firm.has_shown_chef()) << "the other chef shows again";
}

TEST_F(Staff, NewUnitsStartOnTheKitchenStoreyOrTheGround) {
    int16_t x = 0, y = 0, floor = 0, room = 0;
    ASSERT_TRUE(firm.get_unit_start_location(7, x, y, floor, room));
    EXPECT_EQ(floor, ground->recno) << "one storey: the ground";

    upper = add_floor(2, true);
    firm.first_storey = 1;
    firm.top_storey = 2;
    // The room's number counts from 1, hence the - 1 when it is looked up in the storey's rooms
    // below.
    const int32_t kitchen = list_test_room(*upper, 1, 2, 2, 12, 12);
    firm.add_room(upper->rooms[size_t(kitchen - 1)]);
    ASSERT_TRUE(firm.get_unit_start_location(2, x, y, floor, room));
    EXPECT_EQ(floor, upper->recno) << "a chef starts in the kitchen upstairs";
    // The upstairs kitchen draws the chef alone; a server still starts on the ground storey.
    ASSERT_TRUE(firm.get_unit_start_location(7, x, y, floor, room));
    EXPECT_EQ(floor, ground->recno);
    clear_test_rooms(*upper);
}

TEST_F(Staff, FourUniformEntriesAndAFifthRefused) {
    EXPECT_TRUE(firm.set_uniform(11, 3));
    EXPECT_TRUE(firm.set_uniform(5, 4));
    EXPECT_TRUE(firm.set_uniform(7, 5));
    EXPECT_TRUE(firm.set_uniform(9, 6));
    // Kinds 11, 5, 7 and 9 have taken the four entries, so kind 2 is refused and its uniform reads
    // 0 below. Kind 5 can still change, since it reuses the entry it has.
    EXPECT_FALSE(firm.set_uniform(2, 7)) << "a fifth staff kind";
    EXPECT_TRUE(firm.set_uniform(5, 8)) << "a kind already dressed is changed";
    EXPECT_EQ(firm.get_uniform(5), 8);
    EXPECT_EQ(firm.get_uniform(2), 0);

    UnitStaff waiter;
    enlist(waiter, 7);
    firm.change_uniform(7, 9);
    EXPECT_EQ(firm.get_uniform(7), 9);
}

TEST_F(Staff, TrainingRaisesNonChefSkillsAndBooksLineFour) {
    firm_tuning.skill_increase = 2;
    firm_tuning.max_training_spend = 100;
    firm.spend_on_training(50);
    EXPECT_FLOAT_EQ(firm.account.this_month[LINE_TRAINING], 0) << "nobody to train: nothing spent";

    UnitStaff waiter, porter;
    UnitChef cook;
    enlist(waiter, 7);
    enlist(porter, 9);
    enlist(cook, 2);
    porter.skill = 99.5f;
    firm.spend_on_training(50);
    // The gain is shared between the two people who can be trained; the cook is not counted, or
    // the share would be a third.
    EXPECT_FLOAT_EQ(waiter.skill, 0.5f) << "50 x 2 / 100 / 2";
    EXPECT_FLOAT_EQ(porter.skill, 100) << "capped";
    EXPECT_FLOAT_EQ(cook.skill, 0) << "chefs train on their own";
    EXPECT_FLOAT_EQ(firm.account.this_month[LINE_TRAINING], 50);
    EXPECT_FLOAT_EQ(player.account.this_month[LINE_TRAINING], 50);

    // In a scenario the company's training factor multiplies the gain.
    cur_game.scenario_id = 1;
    // The second round gives 0.5 x 2 = 1 point, which takes the waiter from 0.5 to 1.5.
    player.training_multiplier = 2;
    firm.spend_on_training(50);
    // The game state is global, so the scenario is switched off before the check and cannot carry
    // over into later tests.
    cur_game.scenario_id = 0;
    EXPECT_FLOAT_EQ(waiter.skill, 1.5f);
}
