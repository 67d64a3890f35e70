// Campaign scenarios: the sample members parse end to end, goal lines by their separators, a
// start year that keeps the calendar, and damaged members refused with the archive and the
// member named, never read past their end.
#include "../game/SampleSetTest.h"
#include "core/FileTestDir.h"
#include "tables/EndCondRes.h"
#include "tables/RestaurantNameRes.h"
#include "tables/ScenaRes.h"
#include "script/ScriptRes.h"

#include "../../tools/mvdata/Archive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {
// The goal checks compare parsed kinds and restaurants with what end_cond_res and
// restaurant_name_res find, so both tables are loaded for each test. They are set up after the
// base fixture and released before it.
class Scenarios : public SampleSetTest {
protected:
    void SetUp() override {
        SampleSetTest::SetUp();
        end_cond_res.init();
        restaurant_name_res.init();
    }
    void TearDown() override {
        end_cond_res.deinit();
        restaurant_name_res.deinit();
        SampleSetTest::TearDown();
    }
    // Copies the characters only, so no terminating zero follows the last byte.
    static std::vector<uint8_t> bytes(const std::string& text) { return {text.begin(), text.end()}; }
};

// Smallest opening a test member needs: five "name: value" lines, two lines that leave no trace in
// the result, then the description up to its end mark. The mark is in capitals here, and the
// uneven blanks in "One  two   three" test that runs of blanks shrink to one.
const char* const HEADER =
    "Name: Test\r\nDate: 2004, 5, 6, 7, 8\r\nLength: 9\r\nScript: S.TXT\r\nVisitors: 5\r\n"
    "-\r\n-\r\nOne  two   three\r\n<END>\r\n";
} // namespace

TEST_F(Scenarios, SampleCampaignParsesEndToEnd) {
    ScenaRes campaign;
    campaign.init("RESOURCE\\CAMPAIGN1.RES");
    // The count is asserted first because the next line dereferences what get_scenario returns.
    ASSERT_EQ(campaign.scenario_count, 2);
    const ScenarioInfo& s = *campaign.get_scenario(1);
    EXPECT_EQ(s.number, 1);
    EXPECT_EQ(s.name, "A Table by the Harbour");
    EXPECT_EQ((std::vector<int32_t>{s.start_year, s.start_month, s.start_day, s.start_hour, s.start_minute}),
              (std::vector<int32_t>{2002, 3, 1, 8, 30}));
    EXPECT_EQ(s.months, 12);
    EXPECT_EQ(s.script_file, "GAME.TXT");
    EXPECT_EQ(s.visitor_chance, 25);
    // Each description line keeps one line feed, the last one included.
    EXPECT_EQ(s.description, "Open the Corner Bistro in Baytown and make it\nthe talk of the harbour.\n");
    EXPECT_EQ(s.cities, (std::vector<std::string>{"BAYTOWN.MAP"}));
    ASSERT_EQ(s.places.size(), 2u);
    EXPECT_EQ(s.places[0].key, "Harbour Hall");
    EXPECT_EQ(s.places[0].value, "HALL.TXT") << "its contest comes with the second month";
    EXPECT_EQ(s.restaurants[0].key, "CORNERB");
    EXPECT_EQ(s.recipes[0].value, "TOMATO, 2, RICE, 20");
    EXPECT_EQ(s.views[0].key, "City");
    ASSERT_EQ(s.goals[0].size(), 3u);
    // A goal stores the table's number for its kind, not the name, so the expected value is looked
    // up the same way.
    EXPECT_EQ(s.goals[0][1].kind, end_cond_res.find("Average Satisfaction"));
    EXPECT_EQ(s.goals[0][1].restaurant, restaurant_name_res.find("CORNERB"));
    ASSERT_EQ(s.goals[1].size(), 2u);
    EXPECT_EQ(s.goals[1][0].kind, end_cond_res.find("Number of Complaints"));
    EXPECT_FLOAT_EQ(s.goals[1][0].target, 10);

    // A start year of -1 keeps the calendar; an empty section is just its "<end>".
    const ScenarioInfo& keep = *campaign.get_scenario(2);
    EXPECT_EQ(keep.start_year, ScenarioInfo::KEEP_DATE);
    EXPECT_TRUE(keep.cities.empty());
    EXPECT_TRUE(keep.goals[1].empty());
    EXPECT_FLOAT_EQ(keep.goals[0][0].growth, 1.5f);
    // Scenario numbers start at 1, so with two scenarios number 3 is the first one past the end
    // and gives null.
    EXPECT_EQ(campaign.get_scenario(3), nullptr);
}

// A scenario naming a script the event-script pack lacks would ask for it again on every tick.
TEST_F(Scenarios, EverySampleScenarioNamesAPackedScript) {
    // Only this test needs the script pack, so it is loaded and released here and not in the
    // fixture.
    script_res.init();
    std::vector<std::string> packed;
    for (int32_t i = 1; i <= script_res.get_script_count(); ++i)
        packed.push_back(script_res.get_script_name(i)->name);
    for (const char* file : {"RESOURCE\\CAMPAIGN1.RES", "RESOURCE\\CAMPAIGN2.RES"}) {
        ScenaRes campaign;
        campaign.init(file);
        // An empty campaign would let the loop below pass without checking a single name.
        ASSERT_GT(campaign.scenario_count, 0) << file;
        for (int32_t n = 1; n <= campaign.scenario_count; ++n)
            EXPECT_NE(std::find(packed.begin(), packed.end(), campaign.get_scenario(n)->script_file),
                      packed.end())
                << file << " scenario " << n << " names " << campaign.get_scenario(n)->script_file;
    }
    script_res.deinit();
}

// A goal line is a kind, a separator, then target, points, restaurant and growth split by commas.
// "Monthly Revenue + 10, 5, HARBOURG, 0.5" fills all of them, while "- 7,, ," gives target 7, not
// -7, and leaves the empty fields at 0.
TEST_F(Scenarios, GoalLinesBySeparator) {
    const int32_t revenue = end_cond_res.find("Monthly Revenue");
    const int32_t grill = restaurant_name_res.find("HARBOURG");
    struct Case {
        const char* line;
        int32_t kind;
        float target, points;
        int32_t restaurant;
        float growth;
    };
    // In the "x+1" line the text before the plus, "Monthly Revenue = 3, 4, x", matches no kind and
    // gives 0, and the 1 after it becomes the target. An unknown kind also gives 0 but its numbers
    // are still read, and a line with no separator is all name.
    const Case cases[] = {
        {"Monthly Revenue = 10", revenue, 10, 0, 0, 0},
        {"Monthly Revenue + 10, 5, HARBOURG, 0.5", revenue, 10, 5, grill, 0.5f},
        {"Monthly Revenue - 7,, ,", revenue, 7, 0, 0, 0},
        // The first "+" separates even after an "=": the kind is then no kind's name.
        {"Monthly Revenue = 3, 4, x+1", 0, 1, 0, 0, 0},
        {"Unknown = 10, 2", 0, 10, 2, 0, 0},
        {"Monthly Revenue", revenue, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const ScenarioGoal g = ScenarioInfo::parse_goal(c.line);
        EXPECT_EQ(g.kind, c.kind);
        EXPECT_FLOAT_EQ(g.target, c.target);
        EXPECT_FLOAT_EQ(g.points, c.points);
        EXPECT_EQ(g.restaurant, c.restaurant);
        EXPECT_FLOAT_EQ(g.growth, c.growth);
    }
}

TEST_F(Scenarios, GoalNumbersThatAreNotFiniteAreReported) {
    for (const char* line : {"Monthly Revenue = nan", "Monthly Revenue + 10, inf", "Monthly Revenue + 1, 2, , -1e39"}) {
        // Starts as the opposite of the expected answer, here and in the second half, so the check
        // fails if parse_goal leaves the flag untouched.
        bool finite = true;
        const ScenarioGoal g = ScenarioInfo::parse_goal(line, &finite);
        EXPECT_FALSE(finite) << line;
        // Besides raising the flag, the parser must keep the bad number out of the goal; -1e39 is
        // beyond the float range.
        EXPECT_TRUE(std::isfinite(g.target) && std::isfinite(g.points) && std::isfinite(g.growth)) << line;
    }
    bool finite = false;
    ScenarioInfo::parse_goal("Monthly Revenue + 10, 5, HARBOURG, 0.5", &finite);
    EXPECT_TRUE(finite);
}

TEST_F(Scenarios, MemberEndsAtItsLastByte) {
    // No section ends with "<end>" and the last line has no line feed: everything read
    // stays inside the member's bytes (a copy with no terminator behind it).
    const std::string text = std::string(HEADER) + "c\r\n-\r\nBaytown = BAYTOWN\r\nNorthbay = NORTH";
    std::vector<uint8_t> member = bytes(text);
    ScenarioInfo info;
    std::string error;
    ASSERT_TRUE(info.parse(member.data(), int32_t(member.size()), error));
    EXPECT_EQ(info.description, "One two three\n");
    // Only the text after "=" is kept for a city, and the unfinished last line still counts as
    // one.
    EXPECT_EQ(info.cities, (std::vector<std::string>{"BAYTOWN", "NORTH"}));
    // The bytes run out inside the cities, so the sections after them stay empty and the parse
    // still succeeds.
    EXPECT_TRUE(info.places.empty());
    EXPECT_EQ(info.start_minute, 8);
    EXPECT_EQ(info.visitor_chance, 5);
}

// try_load returns false with a text that holds both the archive's path and the member's fault;
// init stops the program instead.
TEST_F(Scenarios, DamagedMembersAreRefusedNamingArchiveAndMember) {
    FileTestDir dir;
    struct Case {
        const char* what;
        std::vector<mvdata::Member> members;
        const char* error;
    };
    const std::string good = std::string(HEADER);
    const Case cases[] = {
        {"cut short", {{"SCENARIO1", bytes("Name: Cut\r\nDate: 2002")}}, "SCENARIO1 line 2"},
        {"no colon", {{"SCENARIO1", bytes("Name Cut\r\n")}}, "SCENARIO1 no colon on line 1"},
        {"too few commas",
         {{"SCENARIO1", bytes("Name: A\r\nDate: 2002, 1, 1, 8\r\nLength: 3\r\n")}},
         "SCENARIO1 line 2"},
        {"no length",
         {{"SCENARIO1", bytes("Name: A\r\nDate: 2002, 1, 1, 8, 0\r\n")}},
         "SCENARIO1 no colon on line 3"},
        {"missing member", {{"SCENARIO1", bytes(good)}, {"SCENARIO3", bytes(good)}}, "SCENARIO2 is missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dir.write("CAMP.RES", mvdata::archive_image(c.members, true, c.what));
        // A new object for each case, so a count of 0 can't be left over from an earlier load.
        ScenaRes campaign;
        std::string error;
        EXPECT_FALSE(campaign.try_load(dir.path("CAMP.RES").c_str(), error));
        EXPECT_NE(error.find(dir.path("CAMP.RES")), std::string::npos) << error;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        // One bad member refuses the whole campaign: in the last case SCENARIO1 is well formed,
        // yet no scenario is kept.
        EXPECT_EQ(campaign.scenario_count, 0);
    }
    dir.write("CAMP.RES", mvdata::archive_image({{"SCENARIO2", bytes(good)}}, true, "one"));
    const std::string path = dir.path("CAMP.RES");
    // init ends the process with code 254, so it runs as a death test in a child process.
    EXPECT_EXIT(ScenaRes().init(path.c_str()), ::testing::ExitedWithCode(254), "SCENARIO1 is missing");
}
