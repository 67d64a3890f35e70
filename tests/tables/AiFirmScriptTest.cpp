// A computer-run restaurant's statistics script: its keys with their bounds, and what applying
// it writes into the restaurant, its chain and its company.
#include "firm/FirmTestSupport.h"
#include "support/TestPaths.h"

#include "firm/Firm.h"
#include "firm/FirmTuning.h"
#include "firm/Franchise.h"
#include "firm/FranchiseArray.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "core/Mem.h"
#include "item/FUpgrRes.h"
#include "item/FirmUpgradeArray.h"
#include "platform/MessageBox.h"
#include "script/ScriptRes.h"
#include "tables/AiFirmScript.h"
#include "tables/BuildingRes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {
// The last slot of a monthly history stands for the current month: the fixture seeds b's figures
// there, and applying a script to a writes its figures there.
constexpr int NOW = FirmData::HISTORY_MONTHS - 1;

// Both restaurants belong to one company and one chain, so a figure applied to a shows up in
// totals that also contain b. The arrays and tuning used here are globals that outlive the
// fixture, which is why TearDown empties the arrays for the next test.
class AiScript : public ::testing::Test {
protected:
    Firm a, b;
    int32_t group = 0;
    void SetUp() override {
        // In minutes of the day: 420 and 1440. The clamping of opening and closing times depends
        // on these two, so they are set before a test parses anything.
        firm_tuning.earliest_open_minute = 7 * 60;
        firm_tuning.latest_close_minute = 24 * 60;
        enter_test_firm(a);
        enter_test_firm(b);
        group_array.groups.push_back(new GroupAI);
        // Read after the push, so it is the number of the company just added; the firms'
        // group_recno and later calls of get() use it.
        group = group_array.size();
        // The link is kept on both sides: the firm names its company here, and the company lists
        // the firm through add_firm.
        a.group_recno = b.group_recno = int16_t(group);
        group_array.get(group)->add_firm(a.recno);
        group_array.get(group)->add_firm(b.recno);
        const int32_t chain = franchise_array.add();
        a.set_franchise(chain);
        b.set_franchise(chain);
        // The totals test counts on these figures: b has seats and customers, while a starts with
        // none.
        b.seat_count_history[NOW] = 60;
        b.customer_count_history[NOW] = 300;
        b.seat_use_history[NOW] = 80;
        b.satisfaction_history[NOW] = 40;
    }
    void TearDown() override {
        a.leave_franchise();
        franchise_array.clear();
        group_array.deinit();
        forget_test_firms();
        firm_upgrade_item_res.upgrades.clear();
    }
    static void parse(AiFirmScript& s, const std::string& text) {
        s.parse(text.c_str(), int32_t(text.size()));
    }
};
} // namespace

// One script mixes keys in any case, values beyond both ends, text where a number belongs and an
// unknown key. The unknown [Bogus] must not stop the lines after it: [SATIS]120.5 is still read
// and held to 100.
TEST_F(AiScript, ValuesAreBoundedAsTheirFieldsAllow) {
    AiFirmScript s;
    // Scripts give times in hours and the fields hold minutes: 5 becomes 300 and is raised to 420,
    // 25 becomes 1500 and is lowered to 1440.
    parse(s, "[firmrat]150\n[FOODRAT]-5\n[PRICERAT]250\n[SERVRAT]abc\n[Bogus]7\n[SEATCO]0\n[SATIS]120.5\n"
             "[OPENT]5\n[CLOSET]25\n[AVGSEATO]-3\n");
    EXPECT_EQ(s.firm_rating, 100);
    EXPECT_EQ(s.food_rating, 0);
    // The price rating alone may go up to 200; the other ratings stop at 100. The second script's
    // 150 is therefore kept as it is.
    EXPECT_EQ(s.price_rating, 200);
    EXPECT_EQ(s.service_rating, 0); // not a number
    EXPECT_EQ(s.seat_count, 0);
    EXPECT_FLOAT_EQ(s.satisfaction, 100);
    EXPECT_FLOAT_EQ(s.opening_time, 420);  // raised to the earliest opening
    EXPECT_FLOAT_EQ(s.closing_time, 1440); // lowered to the latest closing
    EXPECT_FLOAT_EQ(s.average_seat_occupancy, 0);
    AiFirmScript t;
    parse(t, "[PRICERAT]150\n[OPENT]9.5\n[CLOSET]10\n");
    EXPECT_EQ(t.price_rating, 150);
    // 9.5 hours is 570 minutes, inside the bounds, so only the unit changes.
    EXPECT_FLOAT_EQ(t.opening_time, 570);

    // The name field takes 16 characters. A longer name is left out whole, not cut to fit.
    s.set_name("SEVENTEEN_LETTERS");
    EXPECT_STREQ(s.name, "");
    s.set_name("SIXTEEN_LETTERS_");
    EXPECT_STREQ(s.name, "SIXTEEN_LETTERS_");
}

// The reader takes "nan" and "inf" as reals: such a line is left out with a message naming
// the script, so no clamp and no account ever sees one.
TEST_F(AiScript, FiguresThatAreNotFiniteAreLeftOutByName) {
    AiFirmScript s;
    s.base_name = "RIVALS";
    // The good [SATIS]50 comes first, so a nan that was stored or turned into zero would show as a
    // lost 50. 1e39 is a finite number in the text but beyond the range of a float, so it counts
    // as infinite too.
    parse(s, "[SATIS]50\n[SATIS]nan\n[LREVENUE]inf\n[LEXPENSE]-inf\n[AVGSEATO]NAN\n[PERCOUR]1e39\n"
             "[AVGSPEND]nan\n[AVGPROFI]inf\n[OPENT]nan\n[CLOSET]inf\n");
    EXPECT_FLOAT_EQ(s.satisfaction, 50);
    // None of these had a good line before, so each keeps its starting 0. That holds for the
    // opening time as well: a skipped line isn't raised to the earliest opening.
    for (const float v : {s.last_revenue, s.last_expense, s.average_seat_occupancy, s.percour, s.average_spending,
                          s.average_profit, s.opening_time, s.closing_time})
        EXPECT_EQ(v, 0.0f);
    // Only the last message can be read back, so the check names the last bad line of the script,
    // [CLOSET].
    const std::string said = platform_message_box_last_text();
    EXPECT_NE(said.find("FSCRIPT.RES : RIVALS.TXT: [CLOSET] is not a finite number (inf)"), std::string::npos)
        << said;
}

TEST_F(AiScript, ApplyingWritesTheFiguresBooksTheMoneyAndRecomputesTheTotals) {
    AiFirmScript s;
    // No seats but 50 customers, and a working day of only half an hour (570 to 600), lead the
    // derived figures into their edge cases.
    parse(s, "[FIRMRAT]60\n[MUSICRAT]33\n[CA]44\n[COMPEN]12\n[SEATCO]0\n[CUSTCO]50\n[LREVENUE]1000\n"
             "[LEXPENSE]400\n[OPENT]9.5\n[CLOSET]10\n");
    s.apply(&a);
    EXPECT_EQ(a.firm_rating, 60);
    EXPECT_EQ(a.entertainment_rating, 33);
    EXPECT_EQ(a.attraction, 44);
    EXPECT_FLOAT_EQ(a.complaint_level, 12);
    // 50 customers over 0 seats has to give 0 instead of a division by zero.
    EXPECT_FLOAT_EQ(a.customers_per_seat_history[NOW], 0); // no seats
    EXPECT_FLOAT_EQ(a.opening_time, 570);
    EXPECT_FLOAT_EQ(a.next_closing_time, 600);
    // 600 less 60 is 540, earlier than the opening at 570, so the last order is held at 570.
    EXPECT_FLOAT_EQ(a.last_order_time, 570); // closing less an hour is before opening
    EXPECT_FLOAT_EQ(a.next_last_order_time, 570);
    EXPECT_EQ(a.ai_stats_loaded, 1);

    Franchise* chain = a.get_franchise();
    Group* company = group_array.get(group);
    for (const FinanceAccount* account : {&a.account, &chain->account}) {
        EXPECT_FLOAT_EQ(account->get_this_month_amount(0), 1000);
        EXPECT_FLOAT_EQ(account->get_this_month_amount(10), 400);
    }
    EXPECT_FLOAT_EQ(company->account.get_this_month_amount(0), 1000);
    EXPECT_FLOAT_EQ(company->account.get_this_month_amount(10), 400);

    // Totals over both restaurants: sums, averages, occupancy by seats, customers per seat.
    EXPECT_EQ(chain->totals.seat_count, 60);
    // The 50 customers from the script plus the 300 seeded for b.
    EXPECT_EQ(chain->totals.customer_count, 350);
    // Weighted by seats, a with 0 seats adds nothing and b's 80 stands; a plain average of the two
    // would give 40.
    EXPECT_FLOAT_EQ(chain->totals.average_seat_occupancy, 80);
    // All customers over all seats, about 5.83, not an average of the two restaurants' own ratios.
    EXPECT_FLOAT_EQ(chain->totals.customers_per_seat, 350.0f / 60);
    // Averaged per restaurant, seats or not: the script gives a no satisfaction, so (0 + 40) / 2 =
    // 20.
    EXPECT_FLOAT_EQ(chain->totals.satisfaction, 20);
    EXPECT_EQ(company->customer_count_history[NOW], 350);
    EXPECT_FLOAT_EQ(company->customers_per_seat_history[NOW], 350.0f / 60);

    // Applied again: the figures are booked again.
    s.apply(&a);
    // Bookings add up, 1000 + 1000 here and 400 + 400 for the company, so a caller that applies a
    // script twice doubles the money of the month.
    EXPECT_FLOAT_EQ(a.account.get_this_month_amount(0), 2000);
    EXPECT_FLOAT_EQ(company->account.get_this_month_amount(10), 800);
}

TEST_F(AiScript, UpgradesAreInstalledOnceAndOnlyWhenTheyFit) {
    // A building kind of 2 x 3 cells; the firm is of firm kind 0.
    building_res.rec_array = static_cast<BuildingKind*>(mem_alloc_zero(sizeof(BuildingKind)));
    building_res.rec_count = 1;
    building_res.rec_array[0].width = 2;
    building_res.rec_array[0].height = 3;
    // Kinds count from 1, so this is rec_array[0], the 2 x 3 building.
    a.kind = 1;
    // Apart from the old sign, only the awning matches both firm kind and building size. The neon
    // sign fails on the firm kind alone and the lamp on the size alone, so each check is tried by
    // itself.
    UpgradeItem old_sign, awning, neon, small;
    std::snprintf(old_sign.name, sizeof old_sign.name, "Old sign");
    old_sign.required_level = 1; // bought: a script with upgrades takes it off
    std::snprintf(awning.name, sizeof awning.name, "Awning");
    awning.firm_kind = 0, awning.building_class_a = 2, awning.building_class_b = 3;
    std::snprintf(neon.name, sizeof neon.name, "Neon sign");
    neon.building_class_a = 2, neon.building_class_b = 3, neon.firm_kind = 3; // another firm kind
    std::snprintf(small.name, sizeof small.name, "Small lamp");
    small.firm_kind = 0, small.building_class_a = 1, small.building_class_b = 1; // another building size
    firm_upgrade_item_res.upgrades = {old_sign, awning, neon, small};
    // An upgrade's number is its position counted from 1; the script's list and the installed
    // items refer to these numbers.
    for (int16_t n = 1; n <= 4; ++n)
        firm_upgrade_item_res.upgrades[size_t(n - 1)].recno = n;
    // The restaurant starts with the old sign installed, so that applying the script has something
    // to take off.
    const int32_t old_id = upgrade_item_array.add_upgrade(1, a.recno);
    ASSERT_NE(old_id, 0);

    AiFirmScript s;
    // Names are matched in any case and without the blanks around them.
    parse(s, "[FUPGRADE]awning\n[FUPGRADE] Neon sign \n[FUPGRADE]Small lamp\n[FUPGRADE]Nothing such\n");
    // Parsing only turns names into numbers. Whether an upgrade fits isn't decided until apply, so
    // 3 and 4 are still listed here.
    EXPECT_EQ(s.upgrades, (std::vector<int16_t>{2, 3, 4})); // an unknown name adds nothing
    s.apply(&a);
    ASSERT_EQ(a.upgrade_ids.count, 1);
    EXPECT_EQ(upgrade_item_array.get(a.get_upgrade_id(1))->upgrade_id, 2);
    s.apply(&a); // applied before: no upgrades again
    EXPECT_EQ(a.upgrade_ids.count, 1);

    AiFirmScript none; // no upgrade lines: the installed ones stay
    parse(none, "[FIRMRAT]1\n");
    b.kind = 1;
    // The same id must still be there after apply: the old sign was neither taken off nor
    // installed anew.
    const int32_t kept = upgrade_item_array.add_upgrade(1, b.recno);
    none.apply(&b);
    EXPECT_EQ(b.get_upgrade_id(1), kept);
    // TearDown doesn't clear the installed items or the building table, so this test does it
    // itself.
    upgrade_item_array.clear();
    building_res.deinit();
}

TEST_F(AiScript, TheSampleScriptsLoadAndApplyThroughTheFirm) {
    const std::filesystem::path here = std::filesystem::current_path();
    // script_res.init takes no path, so the working folder is moved to the program's copy of the
    // game folder first and put back at the end.
    std::filesystem::current_path(MV_GAME_DIR);
    script_res.init();
    // With 1 the script is loaded and applied at once; with 0 it is only loaded, and its figures
    // reach the restaurant when run_script is called.
    a.attach_script("GREENFRK", 1);
    b.attach_script("HARBOURG", 0);
    ASSERT_NE(a.script, nullptr);
    EXPECT_STREQ(a.script->name, "GREENFRK");
    EXPECT_EQ(a.firm_rating, 62);
    EXPECT_EQ(a.seat_count_history[NOW], 40);
    EXPECT_FLOAT_EQ(a.opening_time, 540);
    EXPECT_FLOAT_EQ(a.account.get_this_month_amount(0), 18500);
    EXPECT_EQ(b.script->seat_count, 56);
    EXPECT_EQ(b.firm_rating, 0); // loaded, not applied
    b.run_script();
    EXPECT_EQ(b.firm_rating, 74);
    EXPECT_FLOAT_EQ(b.closing_time, 23 * 60);
    script_res.deinit();
    std::filesystem::current_path(here);
}
