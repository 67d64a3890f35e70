// The special random customers: their texts parsed line by line, the events shared out between
// the scenarios of a campaign, the monthly picks of a sandbox game, handing an event to a
// visitor and taking it back, the sample texts of every campaign, and the saved section.
#include "../save/SectionKit.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "food/RandCust.h"
#include "game/Game.h"
#include "platform/MessageBox.h"
#include "script/ScriptRes.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {
// Drives the global rand_cust with short texts written in the tests and, in one test, with the
// game's own files. Parsing fills the events, numbered from 1 in text order, the scenario shares
// and the script totals. start_scenario or refresh_sandbox then turns the events into current and
// older picks, from which take_event hands them out. The event's state, free, handed out or used,
// links these steps and decides what can be picked again. cur_game.scenario_id chooses between
// sandbox, 0, and campaign, so tests set it before parsing where it matters, and TearDown puts the
// shared globals back.
class RandCustTest : public ::testing::Test {
protected:
    GroupPlayer player;

    void TearDown() override {
        rand_cust.deinit();
        group_array.groups.clear();
        cur_game.scenario_id = 0;
        cur_game.campaign_id = 0;
        platform_message_box_reset_log();
    }
    // Feeds the parser directly, without a file. The name passed here is the one that messages
    // about bad lines have to contain.
    static void parse(const std::string& text) {
        rand_cust.parse_text(text.c_str(), int32_t(text.size()), "Test.txt");
    }
    // `count` events of one section, behind a distribution of the given shares.
    static std::string campaign_text(int32_t count, const char* section, std::initializer_list<const char*> shares) {
        std::string text = "[DISTRIBUTION]\n";
        for (const char* s : shares)
            text += std::string("<Scenario>") + s + "\n";
        // The value written starts at 0 while events are numbered from 1, so event 7 has
        // significance 6.
        for (int32_t n = 0; n < count; ++n)
            text += std::string("[") + section + "]\n<SignificanceValue>" + std::to_string(n) + "\n";
        return text;
    }
    // Both ends are included: range(6, 10) gives five numbers.
    static std::vector<int16_t> range(int16_t from, int16_t to) {
        std::vector<int16_t> v;
        for (int16_t n = from; n <= to; ++n)
            v.push_back(n);
        return v;
    }
};
} // namespace

TEST_F(RandCustTest, LinesSectionsAndKeysReadAsTheTextsWriteThem) {
    // A scenario number other than 0 makes this a campaign. With 0 the distribution would be
    // dropped, as the second half of the test shows.
    cur_game.scenario_id = 1;
    parse("  [distribution]   // sections and keys ignore case\n"
          "<Scenario>12.5\n"
          "[TOTAL_DIALOG_SCRIPT]\n"
          "<tell_recipe>3\n"
          "[TELL_INGREDIENT]\n" // the full name starts with the section's name
          "<Script>2\n"
          "<SignificanceValueX>7\n"
          "<Salary>1,500\n" // does not parse: skipped with a warning
          "<IngredRecord>NOSUCH,90,2,1.5\n"
          "[PARTY]\n" // unknown: its keys go nowhere
          "<Skill>9\n"
          "[CHEF_JOIN]\n"
          "<Skill>40\n"
          "<Salary>900"); // the last line has no line end: it is not read
    EXPECT_EQ(rand_cust.distribution, (std::vector<float>{12.5f}));
    // Totals are stored at the kind less one, so entry 0 belongs to TELL_RECIPE, whose key is in
    // lower case in the text.
    EXPECT_EQ(rand_cust.script_totals[0], 3);
    // TELL_INGREDIENT and CHEF_JOIN each start an event and PARTY starts none, so CHEF_JOIN
    // becomes number 2, not 3.
    ASSERT_EQ(rand_cust.events.size(), 2);
    const RandCustEvent* tell = rand_cust.get_event(1);
    EXPECT_EQ(tell->id, 1);
    EXPECT_EQ(tell->kind, RandCust::TELL_INGREDIENT);
    EXPECT_EQ(tell->script, 2);
    // The key in the text has an X too many and still matches, as its beginning is what is
    // recognised.
    EXPECT_EQ(tell->significance, 7);
    EXPECT_EQ(tell->salary, 0);
    // The record is kept although its ingredient name is NOSUCH. Its third value, 2, is the
    // quantity.
    ASSERT_EQ(tell->batches.size(), 1u);
    EXPECT_EQ(tell->batches[0].quantity, 2);
    const RandCustEvent* chef = rand_cust.get_event(2);
    EXPECT_EQ(chef->kind, RandCust::CHEF_JOIN);
    EXPECT_EQ(chef->skill, 40) << "the unknown section's key went nowhere";
    EXPECT_EQ(chef->salary, 0);

    // In a sandbox game the shares are ignored and a total keeps the larger value.
    rand_cust.deinit();
    cur_game.scenario_id = 0;
    parse("[DISTRIBUTION]\n<Scenario>50\n[TOTAL_DIALOG_SCRIPT]\n<BUY_RECIPE>4\n<BUY_RECIPE>2\n");
    EXPECT_TRUE(rand_cust.distribution.empty());
    EXPECT_EQ(rand_cust.script_totals[RandCust::BUY_RECIPE - 1], 4);
    EXPECT_STREQ(rand_cust_kind_name(RandCust::SELL_MYSTERIOUS_ITEM), "SELL_MYSTERIOUS_ITEM");
}

TEST_F(RandCustTest, BadLinesAreReportedNamingTheText) {
    platform_message_box_reset_log();
    parse("[NOSUCH]\n\n");
    EXPECT_NE(platform_message_box_last_text().find("Test.txt"), std::string::npos);
    // Without this reset the message about the unknown section would satisfy the next check too.
    platform_message_box_reset_log();
    parse("[BUY_RECIPE]\n<Price>cheap\n\n");
    EXPECT_NE(platform_message_box_last_text().find("Test.txt"), std::string::npos);
    // The refused price leaves the event in place with a price of 0. It is number 1, since the
    // unknown section before it started no event.
    EXPECT_FLOAT_EQ(rand_cust.get_event(1)->price, 0);
}

TEST_F(RandCustTest, ScenariosShareTheEventsInFileOrderAndCarryTheUnusedOnes) {
    cur_game.scenario_id = 2; // no reload past the first scenario
    parse(campaign_text(20, "SELL_INGRED", {"25", "25", "50"}));
    ASSERT_EQ(rand_cust.events.size(), 20);
    rand_cust.get_event(2)->state = RandCustEvent::USED;
    rand_cust.start_scenario();
    // Shares of 25, 25 and 50 per cent of 20 events are 5, 5 and 10, so scenario 2 owns events 6
    // to 10.
    EXPECT_EQ(rand_cust.current_picks, range(6, 10));
    // These are scenario 1's events 1 to 5 without the used 2.
    EXPECT_EQ(rand_cust.older_picks, (std::vector<int16_t>{1, 3, 4, 5}));

    rand_cust.get_event(7)->state = RandCustEvent::USED;
    cur_game.scenario_id = 3;
    rand_cust.start_scenario();
    EXPECT_EQ(rand_cust.current_picks, range(11, 20));
    EXPECT_EQ(rand_cust.older_picks, (std::vector<int16_t>{1, 3, 4, 5, 6, 8, 9, 10}));

    // A scenario past the distribution has no share of its own: it offers only what is left.
    cur_game.scenario_id = 4;
    rand_cust.start_scenario();
    EXPECT_TRUE(rand_cust.current_picks.empty());
    // All 20 events are now older ones; without the used 2 and 7 there are 18.
    EXPECT_EQ(rand_cust.older_picks.size(), 18u);
}

TEST_F(RandCustTest, ASandboxMonthPicksTwicePerRestaurantPlusThreeAndFreesRepeatableKinds) {
    // Two firms give 2 x 2 + 3 = 7 picks.
    player.firms = {1, 2};
    group_array.groups = {&player};
    parse("[TELL_RECIPE]\n[SELL_INGRED]\n[CHEF_JOIN]\n[INCREASE_SKILL]\n[TELL_SUPPLIER]\n");
    EXPECT_EQ(rand_cust.refresh_sandbox(false), 7);
    // Seven picks come from five events, so an event can stand in the list more than once.
    EXPECT_EQ(rand_cust.current_picks.size(), 7u);
    for (int16_t p : rand_cust.current_picks)
        EXPECT_TRUE(p >= 1 && p <= 5);

    // Every event used: the first pass finds nothing, the second frees the repeatable ones.
    for (int32_t n = 1; n <= 5; ++n)
        rand_cust.get_event(n)->state = RandCustEvent::USED;
    rand_cust.older_picks = {1};
    rand_cust.refresh_sandbox(false);
    // A copy is sorted, as the order of the picks is not what is tested.
    std::vector<int16_t> picks = rand_cust.current_picks;
    std::sort(picks.begin(), picks.end());
    // Events 2 and 4 are SELL_INGRED and INCREASE_SKILL, the repeatable kinds in this text. The
    // second pass lists each of them once, so there are two picks here and not seven.
    EXPECT_EQ(picks, (std::vector<int16_t>{2, 4}));
    for (int32_t n : {2, 4})
        EXPECT_EQ(rand_cust.get_event(n)->state, RandCustEvent::FREE);
    for (int32_t n : {1, 3, 5})
        EXPECT_EQ(rand_cust.get_event(n)->state, RandCustEvent::USED);
    EXPECT_EQ(rand_cust.older_picks, (std::vector<int16_t>{1})) << "kept";

    rand_cust.deinit();
    EXPECT_EQ(rand_cust.refresh_sandbox(false), 0) << "no events: no picks";
}

TEST_F(RandCustTest, VisitorsTakeFreeEventsUntilNoneIsLeft) {
    parse("[TELL_RECIPE]\n[SELL_INGRED]\n[BUY_RECIPE]\n");
    rand_cust.current_picks = {1, 2};
    rand_cust.older_picks = {3};
    std::vector<int32_t> taken;
    for (int32_t k = 0; k < 3; ++k)
        taken.push_back(rand_cust.take_event());
    // The last entry is left out of the sort: events 1 and 2 may come in either order, but the
    // older pick 3 has to come last.
    std::sort(taken.begin(), taken.end() - 1);
    EXPECT_EQ(taken, (std::vector<int32_t>{1, 2, 3})) << "the current picks first, then the older";
    EXPECT_EQ(rand_cust.take_event(), 0) << "all handed out";
    // The result is the state from before the release. Event 2 is free afterwards, and as 1 and 3
    // are still handed out it is what the next call must return.
    EXPECT_EQ(rand_cust.release_event(2), RandCustEvent::HANDED_OUT);
    EXPECT_EQ(rand_cust.take_event(), 2);
    rand_cust.get_event(1)->state = RandCustEvent::USED;
    EXPECT_EQ(rand_cust.release_event(1), RandCustEvent::USED);
    EXPECT_EQ(rand_cust.get_event(1)->state, RandCustEvent::USED) << "a used event stays used";
}

TEST_F(RandCustTest, EveryCampaignAndTheSandboxFindTheirText) {
    const std::filesystem::path here = std::filesystem::current_path();
    // The game's files are found relative to its folder, so the working directory has to change
    // before script_res.init and the loading below.
    std::filesystem::current_path(MV_GAME_DIR);
    script_res.init();
    player.firms = {1};
    group_array.groups = {&player};
    // A visitor given an offer plays the script KIND_n.TXT for n up to the count the text
    // gives its kind: every one of them is in the game folder's script pack.
    const auto scripts_are_packed = [](const char* game) {
        // A total of 2 for SELL_MYSTERIOUS_ITEM asks for SELL_MYSTERIOUS_ITEM_1.TXT and
        // SELL_MYSTERIOUS_ITEM_2.TXT; a total of 0 asks for nothing.
        for (int32_t kind = 1; kind <= RandCust::KIND_COUNT; ++kind)
            for (int32_t n = 1; n <= rand_cust.script_totals[kind - 1]; ++n) {
                const std::string name = std::string(rand_cust_kind_name(kind)) + "_" + std::to_string(n) + ".TXT";
                EXPECT_NE(script_res.get_script(name.c_str()), nullptr) << game << ": " << name;
            }
    };
    for (int16_t campaign : {1, 2}) {
        platform_message_box_reset_log();
        cur_game.campaign_id = campaign;
        // The first scenario is the one that loads the campaign's text; later ones go on with the
        // events already in memory.
        cur_game.scenario_id = 1;
        rand_cust.start_scenario();
        EXPECT_EQ(platform_message_box_last_text().find("Script file not found"), std::string::npos)
            << platform_message_box_last_text();
        EXPECT_GE(rand_cust.events.size(), 2) << campaign;
        EXPECT_FALSE(rand_cust.current_picks.empty()) << campaign;
        scripts_are_packed(campaign == 1 ? "campaign 1" : "campaign 2");
    }
    platform_message_box_reset_log();
    cur_game.scenario_id = 0;
    // With true the sandbox text is loaded first, while the tests above pass false to keep the
    // events they parsed. One firm gives 2 x 1 + 3 = 5 picks.
    EXPECT_EQ(rand_cust.refresh_sandbox(true), 5);
    EXPECT_EQ(platform_message_box_last_text().find("Script file not found"), std::string::npos);
    EXPECT_EQ(rand_cust.events.size(), 8);
    scripts_are_packed("sandbox");
    // This is stricter than the search for a missing file: since the reset no message of any kind
    // may have been logged.
    EXPECT_EQ(platform_message_box_last_text(), "");
    script_res.deinit();
    // The checks in this test are EXPECTs, which carry on after a failure, so the directory is put
    // back even then.
    std::filesystem::current_path(here);
}

TEST_F(RandCustTest, TheSavedSectionRoundTripsInItsOrderAndDamageIsRefused) {
    cur_game.scenario_id = 1;
    parse("[DISTRIBUTION]\n<Scenario>40\n<Scenario>60\n[TOTAL_DIALOG_SCRIPT]\n<CHEF_JOIN>2\n"
          "[SELL_INGRED]\n<IngredRecord>X,90,2,1.5\n<IngredRecord>Y,80,5,2.5\n<Price>3.5\n"
          "[BUY_RECIPE]\n<IngredCode>A,B,C\n<Salary>700\n");
    rand_cust.current_picks = {2};
    rand_cust.older_picks = {1};
    rand_cust.get_event(1)->state = RandCustEvent::USED;
    section_kit::Stream stream;
    const std::vector<uint8_t> bytes = stream.write([](File* f) { return rand_cust.write_save(f); });
    ASSERT_FALSE(bytes.empty());

    std::vector<uint8_t> cut(bytes.begin(), bytes.end() - 2);
    platform_message_box_reset_log();
    EXPECT_EQ(stream.read(cut, [](File* f) { return rand_cust.read_save(f); }), 0);
    EXPECT_NE(platform_message_box_last_text().find("SECTION"), std::string::npos);
    // A refused section leaves the events in memory as they were, unlike the popularity ranking,
    // which comes out empty.
    EXPECT_EQ(rand_cust.events.size(), 2) << "nothing changed";

    // Emptied first, so that the values checked below can only have come from the bytes.
    rand_cust.deinit();
    ASSERT_EQ(stream.read(bytes, [](File* f) { return rand_cust.read_save(f); }), 1);
    EXPECT_EQ(rand_cust.distribution, (std::vector<float>{40, 60}));
    EXPECT_EQ(rand_cust.script_totals[RandCust::CHEF_JOIN - 1], 2);
    EXPECT_EQ(rand_cust.current_picks, (std::vector<int16_t>{2}));
    EXPECT_EQ(rand_cust.older_picks, (std::vector<int16_t>{1}));
    ASSERT_EQ(rand_cust.events.size(), 2);
    const RandCustEvent* sell = rand_cust.get_event(1);
    EXPECT_EQ(sell->state, RandCustEvent::USED);
    // This is the event's own price, separate from the 1.5 and 2.5 of its batches.
    EXPECT_FLOAT_EQ(sell->price, 3.5f);
    ASSERT_EQ(sell->batches.size(), 2u);
    EXPECT_EQ(sell->batches[1].quantity, 5);
    EXPECT_FLOAT_EQ(sell->batches[1].price, 2.5f);
    const RandCustEvent* buy = rand_cust.get_event(2);
    EXPECT_EQ(buy->kind, RandCust::BUY_RECIPE);
    // The list A,B,C is split at its commas into three entries.
    EXPECT_EQ(buy->ingredients.size(), 3u);
    EXPECT_EQ(buy->salary, 700);

    // The same bytes written again: one order for both ways.
    EXPECT_EQ(stream.write([](File* f) { return rand_cust.write_save(f); }), bytes);
}
