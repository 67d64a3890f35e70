// A restaurant's own operations: leaving a chain, its names, its release, and the firm tuning
// values read from the sample tuning resource (every key there, the sample cap in range).
#include "support/TestPaths.h"
#include "core/CallLog.h"
#include "core/ErrorReport.h"
#include "core/FileTestDir.h"
#include "core/ResX.h"
#include "firm/Firm.h"
#include "firm/FirmTestSupport.h"
#include "firm/FirmTuning.h"
#include "firm/FranchiseArray.h"
#include "food/FoodLiftArray.h"
#include "food/FoodMenuArray.h"
#include "food/FoodOrder.h"
#include "tables/GamePlayRes.h"
#include "tables/GamePlaySection.h"
#include "tables/RestaurantNameRes.h"
#include "traffic/RoadNameRes.h"

#include "../../tools/mvdata/Archive.h"

#include "tables/AiFirmScript.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {
// Both tuning tests start from this resource: one reads it as it is, the other rewrites a copy.
std::string sample_tuning() { return std::string(MV_GAME_DIR) + "/RESOURCE/GAMEPLAY.RES"; }

// Three firms entered in order, which gives them the numbers 1, 2 and 3 that the chain's member
// lists are compared with. The chain array is global and is emptied after the test, so no chain
// outlives the firms it lists.
class Chain : public ::testing::Test {
protected:
    Firm a, b, c;
    void SetUp() override {
        enter_test_firm(a);
        enter_test_firm(b);
        enter_test_firm(c);
    }
    void TearDown() override {
        call_log.stop();
        forget_test_firms();
        franchise_array.clear();
    }
};
} // namespace

TEST_F(Chain, AChainNeverKeepsASingleRestaurant) {
    const int32_t two = franchise_array.add();
    a.set_franchise(two);
    b.set_franchise(two);
    EXPECT_EQ(franchise_array.get(two)->firm_ids, (std::vector<int16_t>{1, 2}));
    EXPECT_EQ(a.get_franchise(), franchise_array.get(two));
    a.firm_rating = b.firm_rating = 77; // stale: both are rated again on their own
    // One leaver from a chain of two frees both: b would be alone, so it is released as well and
    // the chain goes.
    a.leave_franchise();
    EXPECT_EQ(a.franchise_recno, 0);
    EXPECT_EQ(b.franchise_recno, 0);
    EXPECT_EQ(franchise_array.get(two), nullptr) << "the emptied chain is deleted";
    EXPECT_EQ(a.firm_rating, 0);
    EXPECT_EQ(b.firm_rating, 0);

    const int32_t three = franchise_array.add();
    for (Firm* f : {&a, &b, &c})
        f->set_franchise(three);
    // With three members the chain survives, because a and c still make two.
    b.leave_franchise();
    EXPECT_EQ(franchise_array.get(three)->firm_ids, (std::vector<int16_t>{1, 3}));
    EXPECT_EQ(a.franchise_recno, three);

    // The chain's budgets stand for its members'; out of a chain, the firm's own.
    franchise_array.get(three)->daily_advert_budget = 90;
    // The 10 set through a member does not show while it is in the chain: the read still gives the
    // chain's 90. For b, which has left, the same call takes effect.
    a.set_daily_advert_budget(10);
    EXPECT_FLOAT_EQ(a.get_daily_advert_budget(), 90);
    b.set_daily_advert_budget(10);
    EXPECT_FLOAT_EQ(b.get_daily_advert_budget(), 10);
    // A stale chain number has to give null instead of some other chain. The real number is put
    // back afterwards, so that firm and chain agree again.
    a.franchise_recno = 77; // a chain the array does not hold
    EXPECT_EQ(a.get_franchise(), nullptr);
    a.franchise_recno = three;
}

// The full name is the restaurant's name, a blank and the street's name. The blank stays when
// there is no street, so code that compares or measures full names has to expect it.
TEST(FirmNames, TheFullNameEndsInOneBlankWithoutAStreet) {
    RestaurantNameInfo names[2] = {{1, "GREENFRK", "Green Fork"}, {2, "HARBOURG", "Harbour Grill"}};
    restaurant_name_res.rec_array = names;
    restaurant_name_res.rec_count = 2;
    RoadNameInfo roads[1] = {{1, "QUAYST", "Quay Street"}};
    road_name_res.rec_array = roads;
    road_name_res.rec_count = 1;
    Firm f;
    f.set_name_from_list(2);
    EXPECT_STREQ(f.get_name(), "Harbour Grill");
    EXPECT_EQ(f.name_id, 2);
    // The table holds two records, so 3 is past its end. The firm keeps both its name and name_id
    // 2, as the full name below shows.
    f.set_name_from_list(3); // no such record: nothing changes
    EXPECT_EQ(f.name_id, 2);
    EXPECT_STREQ(f.get_full_name(), "Harbour Grill ");
    f.road_name_id = 1;
    EXPECT_STREQ(f.get_full_name(), "Harbour Grill Quay Street");
    // One road is in the table, so number 2 finds nothing and the street's name is an empty
    // string, not null.
    f.road_name_id = 2;
    EXPECT_STREQ(f.get_street_name(), "");
    // Both arrays are locals of this test, so the global tables must let go of them before it
    // returns, or the next lookup would read a dead stack frame.
    restaurant_name_res.rec_array = nullptr; // ours, not the table's
    restaurant_name_res.rec_count = 0;
    road_name_res.rec_array = nullptr;
    road_name_res.rec_count = 0;
}

TEST(FirmRelease, ReleasingEmptiesEveryListAndRemovesItsLifts) {
    Firm f;
    // Entered as number 3, the number passed to the lift array below; that is how the two lifts
    // come to stand in this firm's own list.
    enter_test_firm(f, 3);
    f.live = 1;
    FoodOrder order;
    f.add_food_order(order);
    f.add_completed_food_order(order);
    const int16_t lifts[] = {food_lift_array.add(3), food_lift_array.add(3)};
    ASSERT_EQ(f.food_lifts.count, 2);
    f.add_opinion(2);
    f.attach_script("AI1", 1);
    f.create_food_menu();
    // The number is kept in a local because the release sets the firm's field to 0, and the array
    // could not be asked about the old menu afterwards.
    const int16_t menu = f.food_menu_recno;
    ASSERT_NE(food_menu_array.get(menu), nullptr);
    f.demand_a = 5;
    f.demand_b = 7;
    f.deinit();
    EXPECT_EQ(food_menu_array.get(menu), nullptr) << "its menu goes with it";
    EXPECT_EQ(f.food_menu_recno, 0);
    EXPECT_EQ(f.demand_a + f.demand_b, 0) << "its customers went back to the city";
    EXPECT_EQ(food_lift_array.get(lifts[0]), nullptr) << "its lifts leave the array";
    EXPECT_EQ(food_lift_array.get(lifts[1]), nullptr);
    EXPECT_EQ(f.script, nullptr);
    EXPECT_EQ(f.food_orders.count + f.completed_orders.count + f.opinions.count + f.food_lifts.count, 0);
    // By now the lists, the menu and the script are gone, so a repeated release must cope with an
    // empty firm.
    f.deinit(); // a second release does nothing
    EXPECT_EQ(f.live, 0);
    forget_test_firms();
}

TEST(FirmTuningValues, EveryKeyIsInTheSampleAndReadInOrder) {
    game_play_res.load(sample_tuning().c_str(), false);
    // The loop takes its keys from the table of tuning keys, so a key added there is checked here
    // without a change to this test.
    for (const FirmTuningKey& k : firm_tuning_keys()) {
        const GamePlaySection* section = game_play_res.get_section(k.section);
        // The section is tested before its key, so a missing section is reported as a failure with
        // its name instead of being a null access.
        EXPECT_TRUE(section && section->get_key(k.key)) << k.section << " " << k.key;
    }
    for (const char* key : {"AMBBRIGO", "AMBBRIGC"}) // read by each new restaurant
        EXPECT_NE(game_play_res.get_section("LIGHT")->get_key(key), nullptr) << key;
    for (const char* key : {"perUnit1", "perUnit2", "VIEWMULT"})
        EXPECT_NE(game_play_res.get_section("BUILCOST")->get_key(key), nullptr) << key;
    EXPECT_NE(game_play_res.get_section("LANDCOST")->get_key("perUnit"), nullptr);
    EXPECT_NE(game_play_res.get_section("MAINTAIN")->get_key("MAINCON1"), nullptr);

    // The values come from game_play_res, so the resource has to be loaded first and freed last.
    Firm::load_tuning();
    // Times are minutes since midnight: 600 is 10:00, 1260 is 21:00 and 360 is 6:00.
    EXPECT_FLOAT_EQ(firm_tuning.default_open_minute, 600);
    EXPECT_FLOAT_EQ(firm_tuning.last_order_minute, 1260);
    EXPECT_FLOAT_EQ(firm_tuning.earliest_open_minute, 360);
    EXPECT_FLOAT_EQ(firm_tuning.share_penalty, 10);
    EXPECT_FLOAT_EQ(firm_tuning.write_off_view, firm_tuning.write_off);
    EXPECT_EQ(firm_tuning.full_land_cost, 20000);
    EXPECT_EQ(firm_tuning.max_sample_count, 50);
    game_play_res.free();
}

// A refused value ends the process, so each cap is loaded in a child process and judged by its
// exit code: 0 when the cap was read back as written, 1 when another value was read, 254 when the
// load was refused.
TEST(FirmTuningValues, ASampleCapAbove127EndsTheLoadNamingTheKey) {
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    // The sample's tuning with another cap, in a scratch file.
    auto load_with_cap = [](const std::string& cap) {
        FileTestDir tmp;
        ResX sample;
        sample.init(sample_tuning().c_str(), true, false);
        std::vector<mvdata::Member> members;
        // The archive's entries are numbered from 1 to count, inclusive.
        for (int32_t i = 1; i <= sample.count; ++i) {
            const uint8_t* bytes = sample.read(i);
            // Built from the data's full length, so a zero byte inside it does not cut the text
            // short.
            std::string text(bytes, bytes + sample.get_data_size(i));
            const size_t at = text.find("[MCOUNTER]50");
            // The 12 characters replaced are "[MCOUNTER]" (10) and "50" (2). A cap of three digits
            // makes the text one byte longer, which is why the archive is built anew from the
            // members and not patched in place.
            if (at != std::string::npos) text.replace(at, 12, "[MCOUNTER]" + cap);
            members.push_back({sample.get_entry(i)->name, std::vector<uint8_t>(text.begin(), text.end())});
        }
        sample.deinit();
        // The scratch file keeps the name GAMEPLAY.RES because the expected message begins with
        // it.
        tmp.write("GAMEPLAY.RES", mvdata::archive_image(members, false, "test"));
        game_play_res.load(tmp.path("GAMEPLAY.RES").c_str(), false);
        Firm::load_tuning();
        std::exit(firm_tuning.max_sample_count == std::stoi(cap) ? 0 : 1);
    };
    // The two sides of the limit: 127 is the highest cap accepted and 128 the first refused.
    EXPECT_EXIT(load_with_cap("127"), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(load_with_cap("128"), ::testing::ExitedWithCode(254),
                "GAMEPLAY.RES: the tuning value MCOUNTER of section GAMEPLAY is 128, above 127");
}

TEST(FirmScript, TheStatisticsScriptLoadsFromItsTextAndRunsWhenAsked) {
    Firm f;
    f.recno = 2;
    // With 0 as the second argument the script is attached but not run, so ai_stats_loaded stays
    // 0. With 1, as in the next call, it runs at once and takes the place of the one before.
    f.attach_script("AIGRILL", 0);
    ASSERT_NE(f.script, nullptr);
    EXPECT_EQ(f.script->base_name, "AIGRILL");
    EXPECT_EQ(f.ai_stats_loaded, 0);
    f.attach_script("AIFORK", 1);
    EXPECT_EQ(f.script->base_name, "AIFORK");
    EXPECT_EQ(f.ai_stats_loaded, 1);
    // Cleared so that the 1 below can come from run_script alone and not from the earlier
    // attaching.
    f.ai_stats_loaded = 0;
    f.run_script();
    EXPECT_EQ(f.ai_stats_loaded, 1);
}
