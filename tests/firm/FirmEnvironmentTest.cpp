// How pleasant a restaurant is: comfort, decoration, entertainment, view and performers
// combined into the environment rating; the seat use with and without shared tables; the
// noise around a customer and what a partition takes off it.
#include "firm/RatingWorld.h"
#include "interior/Room.h"
#include "item/FUpgrRes.h"
#include "item/FirmUpgradeArray.h"
#include "item/ItemDiningChair.h"
#include "item/ItemDiningTable.h"
#include "item/ItemSeat.h"
#include "item/PlacedItemSet.h"
#include "people/UnitCustomer.h"
#include "tables/ItemSetRes.h"
#include "tables/UnitConstants.h"

namespace {
constexpr int32_t CHAIR = 1, SOFA = 2, GENERAL_DECOR = 3, THEMED_DECOR = 4, OTHER_THEME_DECOR = 5, SPEAKER = 6,
                  LAMP = 7, TABLE = 8, PARTITION = 9;

class Environment : public RatingWorld {
protected:
    Room room;
    void SetUp() override {
        RatingWorld::SetUp();
        ItemInfo& chair = item_record(CHAIR);
        chair.item_class = 3;
        chair.comfort = 60;
        item_record(SOFA).comfort = 30;
        item_record(GENERAL_DECOR).decoration = 40;
        ItemInfo& themed = item_record(THEMED_DECOR);
        themed.decoration = 20;
        themed.add_theme(0); // the bistro's kind
        ItemInfo& other = item_record(OTHER_THEME_DECOR);
        other.decoration = 10;
        other.add_theme(2);
        ItemInfo& speaker = item_record(SPEAKER);
        speaker.item_class = 5;
        speaker.entertainment = 30;
        ItemInfo& lamp = item_record(LAMP);
        lamp.item_class = 1;
        lamp.entertainment = 90; // not an entertainment item
        item_record(TABLE).item_class = 18;
        ItemInfo& partition = item_record(PARTITION);
        partition.item_type = 41;
        partition.width = 1;
        partition.height = 4;
        // 100 open cells less a room of 4 x 5.
        floor.open_cell_count = 100;
        room.x1 = 0, room.x2 = 3, room.y1 = 0, room.y2 = 4;
        room_array.rooms = {&room};
        floor.rooms = {1};
    }
    void TearDown() override {
        upgrade_item_array.clear();
        firm_upgrade_item_res.upgrades.clear();
        firm_upgrade_item_res.kind_value_totals.clear();
        placed_item_set_array.sets.clear();
        item_set_res.rec_array = nullptr;
        item_set_res.rec_count = 0;
        RatingWorld::TearDown();
    }
};
} // namespace

TEST_F(Environment, PartRatingsOfAFixtureRestaurant) {
    FirmTuning& t = firm_tuning;
    t.comfort_items = 0.5f, t.comfort_spaces = 0.3f, t.comfort_best = 50, t.share_penalty = 10;
    // Comfort: no seat, no space score; only the items' average comfort counts.
    place(SOFA);
    EXPECT_EQ(bistro.calc_comfort_rating(), 15);
    // Two chairs: 80 free cells, 40 a seat against the best 50: space score 80.
    place<ItemDiningChair>(CHAIR);
    place<ItemDiningChair>(CHAIR);
    EXPECT_EQ(bistro.calc_comfort_rating(), int(80 * 0.3f + 0.5f * 50));
    bistro.tables_shared = 1;
    EXPECT_EQ(bistro.calc_comfort_rating(), int(80 * 0.3f + 0.5f * 50 - 10)) << "sharing costs comfort";
    t.comfort_best = 0;
    EXPECT_EQ(bistro.calc_comfort_rating(), int(100 * 0.3f + 0.5f * 50 - 10)) << "no best space: no shortfall";

    // Decoration: the average, the variety of general and themed decor, and the count.
    t.decoration[0] = 40, t.decoration[1] = 20, t.decoration[2] = 1, t.decoration[3] = 0.5f, t.decoration[4] = 3;
    for (int32_t id : {GENERAL_DECOR, GENERAL_DECOR, THEMED_DECOR, OTHER_THEME_DECOR})
        place(id);
    item_res.unthemed_decor_count = 4;
    item_res.theme_decor_count[0] = 2;
    // D = 110 / 4 x 0.5, A = 1 x 40 / 4, B = 1 x 20 / 2, C = min(4 x 1, 3).
    EXPECT_EQ(bistro.calc_decoration_rating(), int(27.5f * 0.5f + 10 + 10 + 3));
    item_res.unthemed_decor_count = 0;
    item_res.theme_decor_count[0] = 0;
    EXPECT_EQ(bistro.calc_decoration_rating(), int(27.5f * 0.5f + 3)) << "no decor in the table: no variety";

    // Entertainment: class-5 items standing on their own, averaged.
    EXPECT_EQ(bistro.calc_entertainment_rating(), 0);
    place(SPEAKER);
    place(SPEAKER);
    place(SPEAKER, 0, 0, false); // in a room: not counted
    place(LAMP);
    EXPECT_EQ(bistro.calc_entertainment_rating(), 30);

    // View: the site's view and the installed upgrades against a third of the kind's total.
    t.view_attraction = 0.2f, t.upgrade_view = 0.5f;
    bistro.view_rating = 50;
    EXPECT_EQ(bistro.calc_view_rating(), 10);
    UpgradeItem upgrade;
    upgrade.value = 15;
    firm_upgrade_item_res.upgrades.push_back(std::move(upgrade));
    firm_upgrade_item_res.kind_value_totals = {90};
    ASSERT_NE(upgrade_item_array.add_upgrade(1, bistro.recno), 0);
    EXPECT_EQ(bistro.calc_view_rating(), 10 + 25) << "15 of 30 is 50, halved";
    firm_upgrade_item_res.kind_value_totals = {0};
    EXPECT_EQ(bistro.calc_view_rating(), int(10 + 15 * 0.5f)) << "no kind total: the plain value";
}

TEST_F(Environment, PerformersCombineAndCapTheirRating) {
    for (int i = 0; i < 3; ++i) {
        PerformGroupType info;
        info.appeal = 50;
        perform_group_res.types.push_back(info);
        bistro.hire_perform_group(i + 1);
    }
    bistro.performance_rating = 95;
    EXPECT_FLOAT_EQ(bistro.calc_performance_rating(), 87.5f) << "50, then 75, then 87.5";
    EXPECT_EQ(bistro.performance_rating, 87) << "lowered to the cap";
    bistro.performance_rating = 30;
    bistro.calc_performance_rating();
    EXPECT_EQ(bistro.performance_rating, 30) << "never raised";
    firm_tuning.performance_increase = 0.1f;
    EXPECT_EQ(bistro.add_performance(1), 35) << "a show adds PERFINC x the appeal";
    EXPECT_EQ(bistro.add_performance(0), 35);
}

TEST_F(Environment, EnvironmentWeighsThePartsAndThePerformersOnlyOnceOpened) {
    FirmTuning& t = firm_tuning;
    t = FirmTuning{};
    t.comfort_items = 1;
    t.env_comfort = 1;
    t.env_performance = 1;
    t.food_weight = 1;
    place(SOFA); // comfort 30
    bistro.performance_rating = 0;
    PerformGroupType info;
    info.appeal = 80;
    perform_group_res.types.push_back(info);
    bistro.hire_perform_group(1);
    bistro.performance_rating = 70;
    cur_game.campaign_id = 0; // a sandbox game has performers
    EXPECT_EQ(bistro.calc_environment_rating(), (30 + 70) / 2);
    EXPECT_EQ(bistro.environment_rating_history[NOW], 50);
    EXPECT_EQ(company.environment_rating_history[Group::NOW], 50 / 3);
    cur_game.campaign_id = 1; // the first campaign has not opened them
    EXPECT_EQ(bistro.calc_environment_rating(), 30);
    t.env_comfort = 0;
    EXPECT_EQ(bistro.calc_environment_rating(), 0) << "no weights: none";
}

TEST_F(Environment, SeatUseCountsChairsOrWholeTables) {
    EXPECT_FLOAT_EQ(bistro.calc_seat_use(), 0) << "no chair";
    // A table of four whose set defines four seats, one guest at it.
    ItemSet set{};
    set.item_count = 4;
    for (int k = 0; k < 4; ++k)
        set.items[k].item = CHAIR;
    item_set_res.rec_array = &set;
    item_set_res.rec_count = 1;
    PlacedItemSet placed{};
    placed.set_id = 1;
    placed_item_set_array.sets = {&placed};
    ItemDiningTable& table = place<ItemDiningTable>(TABLE);
    table.item_set = 1;
    for (int k = 0; k < 4; ++k)
        table.chairs[k] = place<ItemDiningChair>(CHAIR).recno;
    // Four more chairs at nobody's table.
    for (int k = 0; k < 4; ++k)
        place<ItemDiningChair>(CHAIR);
    table.get_chair(1)->user_unit_id = 5;
    bistro.tables_shared = 1;
    EXPECT_FLOAT_EQ(bistro.calc_seat_use(), 1.0f / 8) << "shared: the one seat";
    bistro.tables_shared = 0;
    EXPECT_FLOAT_EQ(bistro.calc_seat_use(), 4.0f / 8) << "not shared: the whole table";
    table.get_chair(1)->user_unit_id = 0;
    EXPECT_FLOAT_EQ(bistro.calc_seat_use(), 0);
}

TEST_F(Environment, NoiseCountsNearbyCustomersLessThosePartitionsShield) {
    UnitConstants& u = unit_constants;
    u.noise_customer_distance = 2;
    u.noise_per_customer = 10;
    u.noise_partition_distance = 1;
    u.noise_partition_damping = 4;
    u.noise_base = 5;
    EXPECT_FLOAT_EQ(bistro.calc_noise(nullptr), 0);
    // The customer at cell (10, 10), two near it (one behind a partition), one far away.
    auto at = [&](int cx, int cy) -> Unit& {
        UnitCustomer& c = hire<UnitCustomer>();
        c.x = float(cx * 16);
        c.y = float(cy * 16);
        return c;
    };
    Unit& me = at(10, 10);
    at(12, 10);
    at(8, 10);
    at(30, 30);
    EXPECT_FLOAT_EQ(bistro.calc_noise(&me), 5 + 3 * 10) << "itself and the two near it";
    place(PARTITION, 8, 8); // cells 8..8 x 8..11, widened by 1
    EXPECT_FLOAT_EQ(bistro.calc_noise(&me), 5 + 30 - 4) << "one shielded";
    u.noise_partition_damping = 100;
    EXPECT_FLOAT_EQ(bistro.calc_noise(&me), 5) << "never below the base";
    u.noise_base = 99;
    u.noise_partition_damping = 0;
    EXPECT_FLOAT_EQ(bistro.calc_noise(&me), 100) << "at most 100";
}
