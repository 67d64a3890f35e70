// The timed meal and toast of a seated guest: the dish and the drink on its place setting go
// through their stages as the minutes pass, and the check ends once the time is over.
#include "firm/Firm.h"
#include "game/GameTime.h"
#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "interior/OccupierArray.h"
#include "item/ItemArray.h"
#include "item/ItemDiningChair.h"
#include "item/ItemRes.h"
#include "shell/Sys.h"
#include "tables/TablewareRes.h"
#include "unit/Unit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace {
// Seats one unit at a single chair and fills the item and tableware tables with three stages each
// of a dish and a drink. A test lays one stage on the chair, sets the length and start of the
// order, then moves the clock and checks which stage is shown.
class MealStages : public ::testing::Test {
protected:
    Firm firm;
    Floor* floor = nullptr;
    Unit u;
    ItemDiningChair* chair = nullptr;
    // Record numbers by stage, from full at index 0 to empty at index 2.
    int32_t stew[3] = {}, juice[3] = {};

    int32_t record(const char* name, int16_t item_class, int16_t item_type) {
        ItemInfo& info = item_res.items.emplace_back();
        // The number is the size after the append, so records count from 1 and 0 stays free to
        // mean none.
        info.recno = int16_t(item_res.items.size());
        std::snprintf(info.name, sizeof info.name, "%s", name);
        info.item_class = item_class, info.item_type = item_type;
        info.width = info.height = 1;
        item_res.item_count = int32_t(item_res.items.size());
        return info.recno;
    }
    void SetUp() override {
        item_res.types.assign(140, ItemType{});
        item_res.type_count = 140;
        const int32_t chair_id = record("CHAIR", 3, 9);
        for (int i = 0; i < 3; ++i) {
            char name[20];
            std::snprintf(name, sizeof name, "STEW-%d", i + 1);
            stew[i] = record(name, 8, 65);
            // Drinks find their other stages through these names, which differ only in the last
            // digit; the layout row below lists the dish alone.
            std::snprintf(name, sizeof name, "JUICE-L%d", i + 1);
            juice[i] = record(name, 20, 4);
        }
        // The meal's row: full, half eaten, empty.
        item_res.layout_values = {stew[0], stew[1], stew[2]};
        tableware_res.groups.push_back(std::make_unique<TablewareGroup>());
        tableware_res.groups.back()->cuisine_class = 2;
        for (int16_t type : {65, 4}) {
            auto e = std::make_unique<TablewareItem>();
            std::memset(e.get(), 0, sizeof(TablewareItem));
            e->item_type = type, e->cuisine_class = 2, e->y_offset = -1, e->overlap_allowed = 1;
            // The group keeps a plain pointer while items owns the entry, so the pointer has to be
            // taken before the move empties e.
            tableware_res.groups.back()->items.push_back(e.get());
            tableware_res.items.push_back(std::move(e));
        }
        // Matches the class of the tableware group above, so the settings belong to this firm's
        // cuisine.
        firm.cuisine_class = 2;
        occupier_array.slots.push_back(&firm);
        floor = new Floor;
        floor_array.add(floor);
        ASSERT_TRUE(floor->init_place_floor(20, 20, nullptr, 0, nullptr, "T"));
        // The firm was appended last, so the array's size is its number. TearDown counts on the
        // same order when it pops the last slot.
        floor->occupier_recno = int16_t(occupier_array.size());
        chair = item_array.get(floor->add_item(chair_id, 0, 5, 5, 0, 0))->as_dining_chair();
        ASSERT_NE(chair, nullptr);
        // The unit is never placed on the floor; this link to the chair is how the checks reach
        // the tableware.
        u.use_item = chair->recno;
        sys.game_speed = 1;
    }
    void TearDown() override {
        floor_array.free_all();
        item_array.free_all();
        occupier_array.slots.pop_back();
        // The groups point at entries owned by items, so they are emptied first.
        tableware_res.groups.clear();
        tableware_res.items.clear();
        item_res.items.clear();
        item_res.item_count = 0;
        item_res.types.clear();
        item_res.type_count = 0;
        item_res.layout_values.clear();
        sys.game_speed = 0;
    }
    int32_t setting(int32_t type) const {
        const Item* it = chair->get_tableware(type);
        return it ? it->item_id : 0;
    }
};
} // namespace

TEST_F(MealStages, ADishGoesThroughItsStagesAndTheMealEndsOnTime) {
    ASSERT_NE(chair->put_tableware(stew[0], 0, 0), 0);
    u.order.param = 20;
    // With param as the length and this as the starting minute, the meal runs from 1430 to 1450,
    // which is minute 10 of the next day.
    u.order_timer = 1430; // the meal runs over midnight
    // The half-eaten dish appears between 9 and 9.5 minutes and the empty one by 19.5. That last
    // change sets param to 0 and still returns 0; the following check then finds the time over and
    // returns 1.
    const struct {
        float minutes_in;
        int32_t result, shown;
        int16_t param_after;
    } steps[] = {
        {5, 0, 0, 20}, {9, 0, 0, 20}, {9.5f, 0, 1, 20}, {18.9f, 0, 1, 20}, {19.5f, 0, 2, 0}, {19.6f, 1, 2, 0},
    };
    for (const auto& s : steps) {
        // At 18.9 minutes the clock reads 1448.9 - 1440 = 8.9, less than the start, so the check
        // has to allow for the day's end.
        game_time.minutes = std::fmod(1430 + s.minutes_in, 1440.0f);
        EXPECT_EQ(u.check_eating_progress(), s.result) << s.minutes_in;
        EXPECT_EQ(setting(65), stew[s.shown]) << s.minutes_in;
        EXPECT_EQ(u.order.param, s.param_after) << s.minutes_in;
    }
    // Never back to an earlier stage.
    u.order.param = 20;
    // Two minutes in would call for the full dish, but the empty one already on the table stays.
    game_time.minutes = std::fmod(1430 + 2.0f, 1440.0f);
    EXPECT_EQ(u.check_eating_progress(), 0);
    EXPECT_EQ(setting(65), stew[2]);
}

TEST_F(MealStages, ADrinkTakesTheStageOfItsOwnName) {
    ASSERT_NE(chair->put_tableware(juice[0], 0, 0), 0);
    u.order.param = 10;
    u.order_timer = 100;
    // Of the ten minutes, 2 shows the first stage, 6 the second and 9.8 the last. Even then the
    // check returns 0, and the cleared param leaves the ending to a later call.
    for (auto [minutes, stage] : {std::pair{2.0f, 0}, {6.0f, 1}, {9.8f, 2}}) {
        game_time.minutes = 100 + minutes;
        EXPECT_EQ(u.check_drinking_progress(), 0);
        EXPECT_EQ(setting(4), juice[stage]) << minutes;
    }
    EXPECT_EQ(u.order.param, 0);
    EXPECT_EQ(item_res.find_stage_item(juice[1], 255), juice[0]);
    EXPECT_EQ(item_res.find_stage_item(stew[0], 1), 0) << "a dish has no named stages";
}

TEST_F(MealStages, WithoutAChairOrASettingNothingChanges) {
    u.order.param = 20;
    u.order_timer = 0;
    // Twelve of twenty minutes would call for the second stage, but there is no setting to change.
    game_time.minutes = 12;
    EXPECT_EQ(u.check_eating_progress(), 0) << "nothing on the table";
    u.use_item = 0;
    EXPECT_EQ(u.check_drinking_progress(), 0);
    // Now past the twenty minutes, and the unit has no chair either: the end depends on time
    // alone, so a guest cannot get stuck in the meal.
    game_time.minutes = 25;
    EXPECT_EQ(u.check_eating_progress(), 1) << "over: ends whatever the table holds";
}
