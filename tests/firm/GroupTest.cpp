// Companies: the array, their set-up, what they know, their restaurants, loans and periodic
// steps, and their saved record.
#include "food/KnownRecipeSupport.h"
#include "support/TestPaths.h"
#include "city/City.h"
#include "core/CallLog.h"
#include "core/File.h"
#include "core/FileTestDir.h"
#include "firm/Firm.h"
#include "firm/FirmTestSupport.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "food/Ingredient.h"
#include "food/RecipeArray.h"
#include "food/RecipeRes.h"
#include "game/EconomyIndex.h"
#include "game/Game.h"
#include "game/GameTime.h"
#include "tables/GamePlayRes.h"
#include "tables/StaffRes.h"
#include "tables/T_BASIC.h"
#include "tables/TuningValue.h"
#include "view/CityView.h"

#include "food/RecipeResearch.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {
// Runs each test in the game directory with the tuning resource and basic texts loaded, outside
// any scenario, at interest rate 0 and on the first day of the game. Tests that need a scenario, a
// rate or a later day set it themselves, and the next SetUp puts these values back.
class Companies : public ::testing::Test {
protected:
    // Taken when the fixture is constructed, before SetUp changes the directory. The working
    // directory belongs to the whole process, so TearDown has to return to this one or later tests
    // would start elsewhere.
    std::filesystem::path here = std::filesystem::current_path();
    void SetUp() override {
        std::filesystem::current_path(MV_GAME_DIR);
        game_play_res.load((std::string(MV_GAME_DIR) + "/RESOURCE/GAMEPLAY.RES").c_str(), false);
        t_basic.load_text();
        cur_game.scenario_id = 0;
        economy_index.rate = 0;
        game_time.set_date(2002, 1, 1);
        // Makes today the first day of the game. Sales figures depend on the days passed since
        // then, so a test that needs an older game moves day_no away from this value.
        game_time.start_day_no = game_time.day_no;
    }
    void TearDown() override {
        group_array.free_all();
        forget_test_firms();
        clear_test_known_recipes();
        recipe_res.recipes.clear();
        call_log.stop();
        t_basic.free();
        game_play_res.free();
        std::filesystem::current_path(here);
    }
    static Color colour(uint8_t r, uint8_t g, uint8_t b) {
        Color c{};
        c.set_rgba_bytes(r, g, b, 255);
        return c;
    }
};
} // namespace

TEST_F(Companies, TheArrayMakesPlayerAndComputerRunCompaniesOnly) {
    EXPECT_EQ(GroupArray::create(2), nullptr);
    // Type 2 is refused with recno 0 and uses up no slot: the next company still gets recno 1.
    EXPECT_EQ(group_array.add(2, "None", "N", colour(1, 2, 3)), 0);
    EXPECT_EQ(group_array.add(1, "Mine", "M", colour(255, 128, 0)), 1);
    EXPECT_EQ(group_array.add(3, "Theirs", "T", colour(0, 0, 255)), 2);
    Group* mine = group_array.get(1);
    Group* theirs = group_array.get(2);
    ASSERT_TRUE(mine && theirs);
    EXPECT_EQ(mine->as_player_group(), mine);
    EXPECT_EQ(mine->as_ai_group(), nullptr);
    EXPECT_EQ(theirs->as_ai_group(), theirs);
    EXPECT_EQ(theirs->group_type, 3);
    EXPECT_EQ(mine->founded, game_time.day_no);
    // The colour is stored blue first: red 255 ends up in b2, and the other company's blue 255 in
    // b0.
    EXPECT_EQ(mine->colour.b2, 255);
    EXPECT_EQ(theirs->colour.b0, 255);
    EXPECT_FLOAT_EQ(mine->cash, tuning_real("GROUP", "CASHSAND"));
    EXPECT_FLOAT_EQ(theirs->cash, tuning_real("GROUP", "CASHAI"));
    EXPECT_FLOAT_EQ(theirs->get_credit_line(), tuning_real("GROUP", "DEFTC"));
    EXPECT_STREQ(mine->display_name, (std::string("Mine ") + t_basic.default_1()).c_str());
    group_array.set_cash(1, float(tuning_whole("GROUP", "CASHRPG")));
    EXPECT_FLOAT_EQ(mine->cash, 250000);
    EXPECT_FLOAT_EQ(mine->account.assets[ASSET_CASH], 250000) << "a chapter's capital is an asset";
    group_array.del(2);
    // Deleting leaves a null slot instead of closing the gap, so the recnos of other companies do
    // not shift.
    EXPECT_EQ(group_array.get(2), nullptr);
    EXPECT_EQ(group_array.size(), 2) << "the slot stays, empty";
}

TEST_F(Companies, TheDisplayNameIsCutAt64Characters) {
    const std::string name(30, 'N'), code(20, 'C');
    group_array.add(1, name.c_str(), code.c_str(), colour(0, 0, 0));
    const Group* g = group_array.get(1);
    // The 20 characters given are cut to 16, the same room the saved record has for the code.
    EXPECT_EQ(std::strlen(g->code), 16u);
    const std::string full = name + " " + t_basic.default_1();
    // The expected text is cut by substr as well, so this holds whatever the length of the default
    // text in the loaded language.
    EXPECT_EQ(std::string(g->display_name), full.substr(0, 64));
    GroupPlayer long_suffix;
    std::memset(long_suffix.name, 'X', 30);
    std::snprintf(long_suffix.display_name, sizeof long_suffix.display_name, "%s %s", long_suffix.name,
                  std::string(50, 'S').c_str());
    // 30 + 1 + 50 = 81 characters are wanted. snprintf keeps one byte less than the buffer for the
    // terminator, so the buffer must be 65 bytes long.
    EXPECT_EQ(std::strlen(long_suffix.display_name), 64u);
}

TEST_F(Companies, WhatACompanyKnowsIsKeptOnce) {
    GroupPlayer g;
    g.add_known_supplier(4);
    g.add_known_supplier(4);
    g.add_known_furni_supplier(2);
    g.add_known_perform_group(3);
    EXPECT_EQ(g.known_suppliers.size(), 1u);
    EXPECT_TRUE(g.knows_supplier(4));
    EXPECT_EQ(g.get_known_supplier(1), 4);
    // Positions count from 1, and one past the end gives 0 instead of reading outside the list.
    EXPECT_EQ(g.get_known_supplier(2), 0);
    EXPECT_TRUE(g.knows_furni_supplier(2));
    EXPECT_TRUE(g.knows_perform_group(3));
    g.add_supplier_contract(1, 7, 1);
    g.add_supplier_contract(1, 7, 5);
    g.add_supplier_contract(1, 8, 1);
    ASSERT_EQ(g.supplier_contracts.size(), 2u);
    // A contract is identified by its first two numbers. Adding 1, 7 again with state 5 neither
    // makes a second entry nor changes the state first stored.
    EXPECT_EQ(g.get_supplier_contract(1)->state, 1);
    EXPECT_EQ(g.find_supplier_contract(1, 8), 2);
    g.del_supplier_contract(1);
    // Unlike the slots of the company array, contracts close up after a deletion: 1, 8 moves from
    // position 2 to 1, so a position must not be kept across del_supplier_contract.
    EXPECT_EQ(g.find_supplier_contract(1, 8), 1);
    EXPECT_EQ(g.get_supplier_contract(2), nullptr);
}

TEST_F(Companies, ALearnedIngredientJoinsTheKnownRecipesThatUseItAtQuality60) {
    GroupPlayer g;
    // The flags are indexed by the ingredient number itself, so ten of them cover the numbers 0 to
    // 9.
    g.known_ingredients.assign(10, 0);
    recipe_res.recipes.resize(1);
    // The catalogue's one recipe uses ingredient 5 in the amount 2.5, which is the amount the
    // learned batch must take over.
    recipe_res.recipes[0].ingredients.push_back({1, 1, 5, 2.5f, 0, -1, 0});
    set_test_known_recipes({{1, {}, ""}, {1, {5}, ""}, {2, {}, ""}}); // the second has a batch already
    call_log.start();
    g.learn_ingredient(5);
    EXPECT_TRUE(g.knows_ingredient(5));
    EXPECT_FALSE(g.knows_ingredient(6));
    EXPECT_FALSE(g.knows_ingredient(10)) << "outside the flags";
    const Recipe* learned = recipe_array.get(1);
    ASSERT_EQ(learned->get_batch_count(), 1);
    EXPECT_EQ(int32_t(learned->get_batch(1)->quality), 60);
    EXPECT_FLOAT_EQ(float(learned->get_batch(1)->amount), 2.5f);
    EXPECT_EQ(recipe_array.get(2)->get_batch_count(), 1) << "it had its batch already";
    EXPECT_EQ(recipe_array.get(3)->get_batch_count(), 0) << "its recipe is not in the catalogue";
    // A computer-run company ignores what it is taught: no flag is set and it still does not know
    // the ingredient.
    GroupAI ai;
    ai.learn_ingredient(5);
    EXPECT_FALSE(ai.knows_ingredient(5));
}

TEST_F(Companies, StaffIsKnownByTheFlagsOfCreationAndTheShownCity) {
    staff_res.records.resize(2);
    staff_res.records[0].active = 1;
    staff_res.records[1].city = 2;
    // The company takes its staff flags from the two records present now: the first is active and
    // becomes known, the second is not.
    group_array.add(1, "Mine", "M", colour(0, 0, 0));
    const Group* g = group_array.get(1);
    staff_res.records.resize(3); // added after the company was created: its own flag counts
    staff_res.records[2].active = 1;
    EXPECT_TRUE(g->knows_staff(1));
    EXPECT_FALSE(g->knows_staff(2));
    EXPECT_TRUE(g->knows_staff(3));
    // With three records, 4 lies past the end and 0 is no staff number; both must answer false
    // without touching a record.
    EXPECT_FALSE(g->knows_staff(4));
    EXPECT_FALSE(g->knows_staff(0));
    City town;
    town.city_res_id = 2;
    city_view.shown_city = &town;
    // Once a city is shown, being known is not enough: the staff record's city must also match the
    // shown city's city_res_id, here 2.
    EXPECT_FALSE(g->knows_staff(1)) << "found in another city";
    staff_res.records[0].city = 2;
    EXPECT_TRUE(g->knows_staff(1));
    // The global view points at a local City, so it is reset before that object goes out of scope.
    city_view.shown_city = nullptr;
    staff_res.records.clear();
    GroupAI ai;
    EXPECT_FALSE(ai.knows_staff(1));
}

TEST_F(Companies, TheDemandShareIsAveragedOverCities) {
    Firm a, b, c;
    GroupPlayer g;
    for (Firm* f : {&a, &b, &c})
        g.add_firm(enter_test_firm(*f));
    a.city_recno = b.city_recno = 1;
    c.city_recno = 2;
    a.demand_share_history[119] = 0.2f;
    b.demand_share_history[119] = 0.4f;
    c.demand_share_history[119] = 0.6f;
    a.customer_count_history[119] = 3;
    c.customer_count_history[119] = 4;
    // The three shares make 1.2 and the firms stand in two cities, so the average is 1.2 / 2 =
    // 0.6; over three firms it would be 0.4. The result is also stored as the current month's
    // figure.
    EXPECT_FLOAT_EQ(g.average_demand_share(), 0.6f);
    EXPECT_FLOAT_EQ(g.demand_share_history[119], 0.6f);
    g.sum_customer_counts();
    EXPECT_EQ(g.customer_count_history[119], 7);
    EXPECT_EQ(g.firm_count_history[119], 3);
    // The arrays were empty, so a, b and c were entered as 1, 2 and 3, and 2 takes out b. The firm
    // count of the month follows at once.
    g.del_firm(2);
    EXPECT_EQ(g.firms, (std::vector<int16_t>{a.recno, c.recno}));
    EXPECT_EQ(g.firm_count_history[119], 2);
    GroupAI ai;
    ai.add_firm(5);
    // The count stays 0 for a computer-run company although a firm was added: add_firm updates
    // this history for the player's company.
    EXPECT_EQ(ai.firm_count_history[119], 0);
    // A company without restaurants has no city to divide by and reports 0.
    EXPECT_FLOAT_EQ(GroupPlayer().average_demand_share(), 0);
}

TEST_F(Companies, BorrowingIsCutToTheCapacityAndRepayingToTheCash) {
    GroupPlayer g;
    g.add_asset(ASSET_CASH, 10000);
    // An assertion that ends the test, because all amounts below are worked out with this factor
    // from the tuning resource.
    ASSERT_FLOAT_EQ(Group::credit_multiplier(), 0.5f);
    EXPECT_FLOAT_EQ(g.get_borrowing_capacity(), 5000);
    // Adding the cash asset raised cash to 10000 as well. The capacity is half of the 10000 of
    // worth, so 8000 asked for becomes 5000 lent, and cash, the cash asset and the loans all rise
    // by that.
    EXPECT_FLOAT_EQ(g.borrow(8000), 5000);
    EXPECT_FLOAT_EQ(g.cash, 15000);
    EXPECT_FLOAT_EQ(g.account.assets[ASSET_CASH], 15000);
    EXPECT_FLOAT_EQ(g.get_loans(), 5000);
    EXPECT_FLOAT_EQ(g.loan_history[119], 5000);
    // A negative amount must not act as a hidden repayment, so it lends 0.
    EXPECT_FLOAT_EQ(g.borrow(-1), 0);

    g.cash = 1000;
    // Repaying is limited by the cash at hand: of 3000 asked, 1000 is paid, which leaves loans of
    // 4000 and no cash.
    EXPECT_FLOAT_EQ(g.repay(3000), 1000);
    EXPECT_FLOAT_EQ(g.get_loans(), 4000);
    EXPECT_FLOAT_EQ(g.cash, 0);
    EXPECT_FLOAT_EQ(g.repay(10), 0) << "no cash";

    // The credit fell below 0: nothing is lent, the loans stay as they are.
    GroupPlayer poor;
    poor.add_asset(ASSET_CASH, 10000);
    poor.add_asset(ASSET_LOANS, 6000);
    poor.cash = 500;
    // Loans lower the worth and are then taken off again: 0.5 * (10000 - 6000) - 6000 = -4000.
    EXPECT_FLOAT_EQ(poor.get_borrowing_capacity(), -4000);
    EXPECT_FLOAT_EQ(poor.borrow(3000), 0);
    EXPECT_FLOAT_EQ(poor.cash, 500);
    EXPECT_FLOAT_EQ(poor.get_loans(), 6000);

    // In a scenario the extra credit adds to the capacity and is used up.
    cur_game.scenario_id = 1;
    poor.scenario_credit = 5000;
    // The extra 5000 lifts the capacity from -4000 to 1000, so 1000 of the 3000 is lent. The extra
    // credit falls by the amount lent, to 4000.
    EXPECT_FLOAT_EQ(poor.borrow(3000), 1000);
    EXPECT_FLOAT_EQ(poor.scenario_credit, 4000);
}

// The cash a company starts with or is given is an asset like the cash it earns: a company
// whose spending took its cash below 0 still borrows against the restaurant it bought.
TEST_F(Companies, TheStartingCashAndGivenCashCountInTheCompanysWorth) {
    GroupPlayer g;
    g.init(Group::TYPE_PLAYER, "Mine", "M", colour(1, 2, 3));
    const float start = tuning_real("GROUP", "CASHSAND");
    ASSERT_GT(start, 0);
    EXPECT_FLOAT_EQ(g.account.assets[ASSET_CASH], start);
    EXPECT_FLOAT_EQ(g.get_total_assets(), start);

    // set_cash replaces the balance and add_cash raises it. Both carry the cash asset along, which
    // keeps the worth in step with cash, but neither books income.
    g.set_cash(60000);
    g.add_cash(6000);
    EXPECT_FLOAT_EQ(g.cash, 66000);
    EXPECT_FLOAT_EQ(g.account.assets[ASSET_CASH], 66000);
    EXPECT_FLOAT_EQ(g.account.this_month[LINE_OTHER_INCOME], 0) << "no statement line";

    // The target comes first and the source second: 66000 moves out of cash into fixed assets, so
    // cash drops to 0 while the total worth is unchanged.
    g.transfer_asset(ASSET_FIXED, ASSET_CASH, 66000); // a restaurant bought
    g.add_expense(LINE_WAGES, 11863);                 // and run on credit
    EXPECT_FLOAT_EQ(g.cash, -11863);
    // The negative cash counts against the fixed asset: half of 54137 is 27068.5. The 20000
    // borrowed next is below that and is lent in full.
    EXPECT_FLOAT_EQ(g.get_borrowing_capacity(), 0.5f * (66000 - 11863));
    EXPECT_FLOAT_EQ(g.borrow(20000), 20000);
    EXPECT_FLOAT_EQ(g.cash, 20000 - 11863);
}

TEST_F(Companies, TheDayBooksInterestAndCatchesUp) {
    GroupPlayer g;
    g.add_asset(ASSET_LOANS, 12000);
    economy_index.rate = 5;
    // The player's research runs: a funded line with nothing left to research finishes.
    recipe_research.init();
    recipe_research.get_line(1)->budget = 100;
    g.new_day(1);
    // 5 percent of 12000 is 600, and a twelfth of it, 50, is booked for the one day. Nothing was
    // in cash, so the balance goes to -50.
    EXPECT_FLOAT_EQ(g.get_this_month_amount(LINE_INTEREST_AND_LICENCES), 50);
    EXPECT_FLOAT_EQ(g.cash, -50);
    EXPECT_EQ(recipe_research.get_line(1)->level, RecipeResearch::LEVEL_FINISHED);
    EXPECT_FLOAT_EQ(recipe_research.get_line(1)->budget, 0);
    cur_game.scenario_id = 1;
    g.interest_rate = 10;
    // The company's rate of 10 replaces the economy's 5, which doubles the interest from 50 to
    // 100.
    EXPECT_FLOAT_EQ(g.get_daily_interest(), 100) << "the company's own rate in a scenario";

    GroupAI ai;
    // With the last argument true the amount goes into the day's figures. new_day(3) books them
    // once per day passed, 3 * 7 = 21, and then empties them.
    ai.add_income(LINE_SALES, 7, true);
    ai.add_asset(ASSET_FIXED, 1, true);
    // The player's step finished this line, so the research is set up afresh to show whether the
    // computer's step moves it.
    recipe_research.init();
    recipe_research.get_line(1)->budget = 100;
    ai.new_day(3);
    EXPECT_FLOAT_EQ(ai.get_this_month_amount(LINE_SALES), 21);
    EXPECT_FLOAT_EQ(ai.account.assets[ASSET_FIXED], 3);
    EXPECT_FLOAT_EQ(ai.account.today[LINE_SALES], 0);
    EXPECT_EQ(recipe_research.get_line(1)->level, 1) << "a computer-run company does no research";
    recipe_research.clear();
}

TEST_F(Companies, TheMonthRestartsThePlayersFlowsAndRepeatsTheComputersFigures) {
    GroupPlayer player;
    GroupAI ai;
    for (Group* g : {static_cast<Group*>(&player), static_cast<Group*>(&ai)}) {
        g->customer_count_history[119] = 40;
        g->satisfaction_history[119] = 0.5f;
        g->add_income(LINE_SALES, 9000);
    }
    // Well past the first 30 days, so that last month's sales enter the blended figure checked
    // below.
    game_time.day_no = game_time.start_day_no + 100;
    game_time.day = 10;
    player.new_month();
    ai.new_month();
    // Index 119 is the current month and 118 the one before. The customer count moves back a place
    // and restarts, while satisfaction is a level and keeps its 0.5.
    EXPECT_EQ(player.customer_count_history[119], 0);
    EXPECT_EQ(player.customer_count_history[118], 40);
    EXPECT_FLOAT_EQ(player.satisfaction_history[119], 0.5f);
    EXPECT_FLOAT_EQ(player.get_monthly_income(0), 0);
    EXPECT_FLOAT_EQ(player.get_monthly_cash_flow(-1), 9000);
    // Nothing restarts in a computer-run company's histories: the new month opens with the old
    // month's figures. Its account still turns over like the player's, as the loop below shows.
    EXPECT_EQ(ai.customer_count_history[119], 40);
    EXPECT_FLOAT_EQ(ai.get_monthly_income(0), 9000);
    for (const Group* g : {static_cast<Group*>(&player), static_cast<Group*>(&ai)}) {
        EXPECT_FLOAT_EQ(g->get_last_month_amount(LINE_SALES), 9000);
        EXPECT_FLOAT_EQ(g->get_this_month_amount(LINE_SALES), 0);
        // Day 10: a third of this month's sales (none) and two thirds of last month's.
        EXPECT_FLOAT_EQ(g->get_blended_month_sales(), 6000);
        // Half of the blended 6000 comes on top of the default credit line.
        EXPECT_FLOAT_EQ(g->get_credit_line(), 3000 + tuning_real("GROUP", "DEFTC"));
    }
    game_time.day_no = game_time.start_day_no + 5;
    EXPECT_FLOAT_EQ(player.get_blended_month_sales(), 0) << "this month's alone in the first 30 days";
}

namespace {
// Adds a round trip through a real file to the company set-up, so that tests can check, cut and
// alter the raw bytes between writing and reading.
class GroupRecord : public Companies {
protected:
    FileTestDir tmp;
    std::vector<uint8_t> write(Group& g) {
        File file;
        file.file_create(tmp.path("GROUP.SAV").c_str());
        EXPECT_EQ(g.write(&file), 1);
        // Closed before the bytes are read back, so that everything written has reached the file.
        file.file_close();
        return tmp.read("GROUP.SAV");
    }
    // Hands back the result of the read instead of asserting it, because the damage tests expect
    // 0.
    int32_t read(const std::vector<uint8_t>& bytes, Group& g) {
        tmp.write("IN.SAV", bytes);
        File file;
        file.file_open(tmp.path("IN.SAV").c_str());
        return g.read(&file);
    }
};
} // namespace

TEST_F(GroupRecord, ThePlayersRecordRoundTripsAtItsOffsets) {
    group_array.add(1, "Corner", "CB", colour(255, 128, 0));
    GroupPlayer& g = *group_array.get(1)->as_player_group();
    g.firms = {3, 4};
    g.add_known_supplier(2);
    g.add_supplier_contract(1, 9, 1);
    g.known_ingredients = {0, 1, 0, 1};
    g.known_staff = {1, 1};
    g.training_multiplier = 0.5f;
    g.enable_all_upgrade_items = 1;
    g.add_income(LINE_SALES, 123);
    g.borrow(10);
    const std::vector<uint8_t> bytes = write(g);
    // End of the four lists: each has a 32-byte header, and the ids take two bytes apiece, here
    // two firms and one supplier.
    const size_t lists = Group::BLOCK_SIZE + 4 * 32 + 2 * 2 + 2;
    // After the lists come the contract count (2), one contract (6), a fixed part of 13 bytes, and
    // the two sets of flags, each a 2-byte length and one byte per flag: 2 + 4 and 2 + 2.
    ASSERT_EQ(bytes.size(), lists + 2 + 6 + 13 + 2 + 4 + 2 + 2);
    EXPECT_EQ(bytes[2], 1);
    EXPECT_STREQ(reinterpret_cast<const char*>(&bytes[3]), "Corner");
    // The name starts at 3 and the code at 34, which leaves 30 characters and a terminator. The
    // code's field up to 51 holds 16 and a terminator.
    EXPECT_STREQ(reinterpret_cast<const char*>(&bytes[34]), "CB");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[51])).rfind("Corner ", 0), 0u);

    GroupPlayer loaded;
    ASSERT_EQ(read(bytes, loaded), 1);
    EXPECT_STREQ(loaded.name, "Corner");
    EXPECT_EQ(loaded.firms, g.firms);
    EXPECT_EQ(loaded.known_suppliers, g.known_suppliers);
    EXPECT_EQ(loaded.find_supplier_contract(1, 9), 1);
    EXPECT_EQ(loaded.known_ingredients, g.known_ingredients);
    EXPECT_EQ(loaded.known_staff, g.known_staff);
    EXPECT_FLOAT_EQ(loaded.training_multiplier, 1.0f) << "a factor below 1 loads as 1";
    EXPECT_EQ(loaded.enable_all_upgrade_items, 1);
    EXPECT_FLOAT_EQ(loaded.cash, g.cash);
    EXPECT_FLOAT_EQ(loaded.get_loans(), 10);
    EXPECT_FLOAT_EQ(loaded.get_this_month_amount(LINE_SALES), 123);
    // Set to another value first, so that the 1.5 checked below must come from the second read.
    loaded.training_multiplier = 0.5f;
    g.training_multiplier = 1.5f;
    EXPECT_EQ(read(write(g), loaded), 1);
    EXPECT_FLOAT_EQ(loaded.training_multiplier, 1.5f);

    // A computer-run company ends with an empty chunk; without flags the player's adds 13 bytes.
    GroupAI ai;
    EXPECT_EQ(write(ai).size(), size_t(Group::BLOCK_SIZE + 4 * 32 + 2));
    ai.firms = {8};
    GroupAI ai_loaded;
    ASSERT_EQ(read(write(ai), ai_loaded), 1);
    EXPECT_EQ(ai_loaded.firms, ai.firms);
    // The type stored in the record is compared with the object's own, so a record cannot be
    // loaded into the other kind of company.
    EXPECT_EQ(read(write(ai), loaded), 0) << "a computer-run record is not the player's";
    GroupPlayer bare;
    EXPECT_EQ(write(bare).size(), size_t(Group::BLOCK_SIZE + 4 * 32 + 2 + 13));
}

TEST_F(GroupRecord, ADamagedRecordIsRefusedAndTakesNothing) {
    GroupPlayer g;
    g.firms = {3};
    g.add_supplier_contract(1, 9, 1);
    g.known_ingredients = {0, 1};
    std::strcpy(g.name, "Saved");
    const std::vector<uint8_t> good = write(g);
    // The one firm id is the sole entry in the four lists, hence the 2 after their headers.
    const size_t list1 = Group::BLOCK_SIZE, contracts = list1 + 4 * 32 + 2;
    // The cuts fall in turn at the start, in the block, in the first list's header, in the
    // second's, before the contract count, within the contract, within the 13 fixed bytes and one
    // byte before the end.
    std::vector<size_t> cuts = {0,         100,           list1 + 10,     list1 + 40,
                                contracts, contracts + 4, contracts + 10, good.size() - 1};
    for (size_t cut : cuts) {
        SCOPED_TRACE(cut);
        GroupPlayer loaded;
        std::strcpy(loaded.name, "Kept");
        EXPECT_EQ(read(std::vector<uint8_t>(good.begin(), good.begin() + std::ptrdiff_t(cut)), loaded), 0);
        // The name lies in the block, ahead of most cuts. It must stay "Kept" even when the block
        // was read whole, so nothing may be stored in the company until the entire record has been
        // accepted.
        EXPECT_STREQ(loaded.name, "Kept");
        EXPECT_TRUE(loaded.firms.empty());
    }
    // Bytes written over an intact record from offset `at`; `what` names the case in the failure
    // output.
    struct Patch {
        const char* what;
        size_t at;
        std::vector<uint8_t> bytes;
    };
    const Patch patches[] = {
        {"contract count past the bytes", contracts, {50, 0}},
        {"negative contract count", contracts, {0xFF, 0xFF}},
        {"list count past its bytes", list1 + 12, {90, 0, 0, 0}},
        {"wrong type", 2, {3}},
        {"flag slot neither 0 nor 1", contracts + 2 + 6, {7}},
        {"flag length 0", contracts + 2 + 6 + 13, {0, 0}},
    };
    for (const Patch& p : patches) {
        SCOPED_TRACE(p.what);
        std::vector<uint8_t> bad = good;
        // Overwrites in place, so the record keeps its full length and must be refused for its
        // content. Each case starts from a fresh copy, which keeps the changes from adding up.
        std::copy(p.bytes.begin(), p.bytes.end(), bad.begin() + std::ptrdiff_t(p.at));
        GroupPlayer loaded;
        EXPECT_EQ(read(bad, loaded), 0);
        EXPECT_TRUE(loaded.firms.empty());
    }
}
