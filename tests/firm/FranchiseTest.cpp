// Restaurant chains: how alike their members are, their market share over the cities they
// stand in, slots reused, budgets reaching every member, the month's carried and restarted
// figures, and the saved record read back (a damaged one refused).
#include "core/File.h"
#include "core/FileTestDir.h"
#include "firm/Firm.h"
#include "firm/FirmTestSupport.h"
#include "firm/FranchiseArray.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// Three restaurants at occupier recnos 1 to 3, all owned by the player's company, recno 1. A
// firm's recno is its index in `firms` plus one, and the tests use both numberings.
class Chains : public ::testing::Test {
protected:
    GroupPlayer player;
    Firm firms[3];
    void SetUp() override {
        player.recno = 1;
        group_array.groups = {&player};
        for (int i = 0; i < 3; ++i) {
            enter_test_firm(firms[i], i + 1);
            firms[i].group_recno = 1;
        }
    }
    // The arrays point at members of this fixture, so they are emptied before those members are
    // destroyed. The chains go first; the firms' links are then zeroed so that no firm names a
    // chain that is gone.
    void TearDown() override {
        franchise_array.clear();
        for (Firm& f : firms)
            f.franchise_recno = 0;
        forget_test_firms();
        group_array.groups.clear();
    }
    // Takes firm recnos, not indexes: chain_of({1, 3}) joins firms[0] and firms[2]. The chain is
    // added without a firm or company and gains its members through set_franchise.
    Franchise& chain_of(std::initializer_list<int> members) {
        const int32_t recno = franchise_array.add();
        for (int m : members)
            firms[m - 1].set_franchise(recno);
        return *franchise_array.get(recno);
    }
};
} // namespace

TEST_F(Chains, ConsistencyScoresHowAlikeTheMembersAre) {
    Franchise& chain = chain_of({1, 2});
    firms[0].food_rating = 60;
    firms[1].food_rating = 80;
    for (Firm& f : firms) {
        f.service_rating = 70;
        f.environment_rating = 50;
    }
    // The food score loses the difference of 20 and half of it again; the three scores then
    // average to (70 + 100 + 100) / 3 = 90.
    EXPECT_EQ(chain.get_consistency(), 90) << "food 100 - 20 - 10 = 70, the others 100";
    firms[1].food_rating = 100;
    firms[1].service_rating = 0;
    // Food 100 - 40 - 20 = 40, service 100 - 70 - 35 below 0: clamped.
    EXPECT_EQ(chain.get_consistency(), (40 + 0 + 100) / 3);
    EXPECT_EQ(franchise_array.get(franchise_array.add())->get_consistency(), 100) << "no members";
}

TEST_F(Chains, MarketShareIsSummedOverDistinctCitiesAndStoredTruncated) {
    Franchise& chain = chain_of({1, 2, 3});
    const float shares[] = {0.2f, 0.3f, 0.1f};
    const int16_t cities[] = {1, 2, 1};
    for (int i = 0; i < 3; ++i) {
        firms[i].demand_share_history[Firm::THIS_MONTH] = shares[i];
        firms[i].city_recno = cities[i];
    }
    // The shares add up to 0.6 and the three firms stand in two distinct cities, so the result is
    // 0.6 / 2 = 0.3; dividing by the number of firms would give 0.2.
    EXPECT_FLOAT_EQ(chain.update_market_share(), 0.3f);
    EXPECT_EQ(chain.demand_share_history[Franchise::NOW], 0) << "kept as a whole number";
}

TEST_F(Chains, SlotsAreReusedAndCountedForThePlayer) {
    const int32_t one = franchise_array.add(1, 1);
    const int32_t two = franchise_array.add(2, 1);
    const int32_t three = franchise_array.add(3, 1);
    EXPECT_EQ(player.chain_count_history[Group::NOW], 3);
    EXPECT_STREQ(franchise_array.get(two)->name, firms[1].get_name());
    EXPECT_EQ(firms[1].franchise_recno, two);
    firms[1].franchise_recno = 0;
    franchise_array.del(two);
    EXPECT_EQ(player.chain_count_history[Group::NOW], 2);
    // Deleting empties a slot without moving the later chains, so their recnos stay valid. A new
    // chain fills the gap and the size stays 3.
    EXPECT_EQ(franchise_array.add(), two) << "the emptied slot first";
    EXPECT_EQ(franchise_array.size(), 3);
    EXPECT_NE(one, three);
}

TEST_F(Chains, BudgetsReachEveryMember) {
    Franchise& chain = chain_of({1, 3});
    chain.set_advertising_budget(40);
    chain.set_training_budget(15);
    for (int m : {0, 2}) {
        EXPECT_FLOAT_EQ(firms[m].daily_advert_budget, 40);
        EXPECT_FLOAT_EQ(firms[m].daily_training_budget, 15);
        EXPECT_FLOAT_EQ(firms[m].get_daily_advert_budget(), 40);
    }
    EXPECT_FLOAT_EQ(firms[1].daily_advert_budget, 0) << "not a member";
}

TEST_F(Chains, TheMonthKeepsLevelsAndRestartsCountsUnlessComputerRun) {
    Franchise& chain = chain_of({1, 2});
    EXPECT_EQ(chain.firm_count_history[Franchise::NOW], 2);
    // Seats are a level and carry over into the new month. Customers are counted per month and
    // restart at 0, while the account's sales move to last_month.
    chain.seat_count_history[Franchise::NOW] = 80;
    chain.customer_count_history[Franchise::NOW] = 500;
    chain.add_income(LINE_SALES, 100);
    chain.new_month();
    EXPECT_EQ(chain.firm_count_history[Franchise::NOW], 2);
    EXPECT_EQ(chain.seat_count_history[Franchise::NOW], 80);
    EXPECT_EQ(chain.customer_count_history[Franchise::NOW], 0);
    EXPECT_FLOAT_EQ(chain.account.last_month[LINE_SALES], 100);

    GroupAI rival;
    rival.recno = 2;
    group_array.groups = {&player, &rival};
    // The chain itself is left alone: handing its members to company 2 is enough for new_month to
    // treat it as computer-run and keep the 400 customers.
    for (Firm& f : firms)
        f.group_recno = 2;
    chain.customer_count_history[Franchise::NOW] = 400;
    chain.new_month();
    EXPECT_EQ(chain.customer_count_history[Franchise::NOW], 400);
}

TEST_F(Chains, TheSavedRecordReadsBackAndDamageIsRefused) {
    FileTestDir dir;
    Franchise& chain = chain_of({1, 2});
    chain.daily_training_budget = 12;
    chain.add_income(LINE_SALES, 250);
    chain.customer_count_history[Franchise::NOW] = 77;
    const std::string path = dir.path("CHAIN.SAV");
    {
        File out;
        ASSERT_TRUE(out.file_create(path.c_str(), 0, 1));
        ASSERT_TRUE(franchise_array.write_save(&out));
    }
    // The slot count, the slot's flag, the block, the list's header and its two ids, the queue.
    EXPECT_EQ(dir.read("CHAIN.SAV").size(), 6u + 3u + (2u + 14660u) + (2u + 32u) + (2u + 4u) + 4u);
    // With the chains and the firms' links cleared, the figures checked below can come from the
    // file alone.
    franchise_array.clear();
    for (Firm& f : firms)
        f.franchise_recno = 0;
    {
        File in;
        ASSERT_TRUE(in.file_open(path.c_str(), 0, 1));
        ASSERT_TRUE(franchise_array.read_save(&in));
    }
    const Franchise* back = franchise_array.get(1);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->firm_ids, (std::vector<int16_t>{1, 2}));
    EXPECT_FLOAT_EQ(back->daily_training_budget, 12);
    EXPECT_FLOAT_EQ(back->account.this_month[LINE_SALES], 250);
    EXPECT_EQ(back->customer_count_history[Franchise::NOW], 77);
    EXPECT_TRUE(franchise_array.check_members("CHAIN.SAV"));

    // A record cut short inside its block leaves the chain as it was.
    std::vector<uint8_t> cut = dir.read("CHAIN.SAV");
    // On disk the count and the flag take 6 and 3 bytes, two more than their 4 and 1 bytes of
    // data, so the cut leaves 100 of the block's 14662 bytes.
    cut.resize(6 + 3 + 100);
    dir.write("CUT.SAV", cut);
    Franchise untouched;
    {
        File in;
        ASSERT_TRUE(in.file_open(dir.path("CUT.SAV").c_str(), 0, 1));
        int32_t count = 0;
        uint8_t empty = 1;
        ASSERT_TRUE(in.file_read(&count, 4) && in.file_read(&empty, 1));
        EXPECT_FALSE(untouched.read(&in));
    }
    EXPECT_EQ(untouched.firm_count(), 0) << "left as it was";
    // A member that is no restaurant.
    platform_message_box_reset_log();
    // Recnos 1 to 3 are the ones entered, so 9 names no restaurant. The refusal must also tell the
    // player which file it concerns.
    franchise_array.get(1)->firm_ids.push_back(9);
    EXPECT_FALSE(franchise_array.check_members("CHAIN.SAV"));
    EXPECT_NE(platform_message_box_last_text().find("CHAIN.SAV"), std::string::npos);
}
