// The tutorial manager: reading a tutorial file (section words, number rules, text kept while
// a box is open, its two size bounds, a file cut short or missing), placing the panel on a
// box, stepping, and the start and end actions of the tutorials with what they reach: the
// option menu's saving, the restaurant selection, a chef's inventory, campaign variables.
#include "support/TestPaths.h"
#include "contest/CCRegIn.h"
#include "contest/CookCont.h"
#include "contest/CookContDesc.h"
#include "interior/FloorArray.h"
#include "interior/Place.h"
#include "core/CallLog.h"
#include "core/ErrorReport.h"
#include "core/FileTestDir.h"
#include "core/FileTxt.h"
#include "firm/Firm.h"
#include "firm/FirmTestSupport.h"
#include "firm/FirmArray.h"
#include "food/FoodRecords.h"
#include "food/IngreRes.h"
#include "game/CampaignVarArray.h"
#include "game/Game.h"
#include "script/DialogEntry.h"
#include "script/DialogSystem.h"
#include "script/ScriptRes.h"
#include "game/Tutorial.h"
#include "screens/hud/BotBar.h"
#include "game/TutorialPanel.h"
#include "item/UnitNameRes.h"
#include "people/UnitChef.h"
#include "render/DeviceFixture.h"
#include "screens/front/OpMenu.h"
#include "shell/DisplayMode.h"
#include "shell/GameOption.h"
#include "shell/InputDevice.h"
#include "shell/Sys.h"
#include "tables/RestaurantNameRes.h"
#include "tables/StaffRes.h"
#include "ui/Font2D.h"
#include "unit/Unit.h"
#include "unit/UnitArray.h"
#include "view/CityView.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Reads a file's text as the reader gets it: with the end mark after the bytes.
void read(const std::string& text) {
    // The end mark is what stops the reader, so every text gets one. The joined string is gone
    // after this statement, so the boxes keep text of their own.
    tutorial_state.read_boxes((text + FileTxt::END_MARK).c_str());
}

std::string box_text(int i) {
    return tutorial_state.boxes[size_t(i)].text;
}

class TutorialReader : public ::testing::Test {
protected:
    void TearDown() override { tutorial_state.clear(); }
};

} // namespace

// One file walks through the rules together. Text before the first box is dropped. A "[MESSAGE]"
// line has its runs of blanks squeezed, while the lines after it keep theirs. Hint and size leave
// the box open; "[POSITION]" closes it, so later lines are dropped until the next "[MESSAGE]".
// Section words work in upper and lower case, and an unknown word opens nothing.
TEST_F(TutorialReader, SectionWordsNumbersAndTheTextOfOpenBoxes) {
    read("A title line before any box\r\n"
         "[MESSAGE]First   box,  squeezed\r\n"
         "second paragraph   kept as it stands\r\n"
         "[hint]1,2 3,4\r\n"
         "[Dimensions]200,150\r\n"
         "after the size, still open\r\n"
         "[POSITION] 30,40\r\n"
         "dropped: the box is closed\r\n"
         "[NOTASECTION]dropped as well\r\n"
         "[message]Second\r\n"
         "[POSITION]30,40\r\n"
         "[MESSAGE]Third\n"
         "[POSITION]x7,8\r\n"
         "[HINT]5,-6,7a,8\r\n");
    ASSERT_EQ(tutorial_state.box_count, 3);
    // Lines of one box are joined by two line breaks, which gives the blank line between
    // paragraphs.
    EXPECT_EQ(box_text(0), "First box, squeezed\n\nsecond paragraph   kept as it stands\n\n"
                           "after the size, still open");
    // A blank after "]" reads 0 for both numbers; directly after it both are read.
    EXPECT_EQ(tutorial_state.boxes[0].x, 0);
    EXPECT_EQ(tutorial_state.boxes[0].y, 0);
    EXPECT_EQ(tutorial_state.boxes[1].x, 30);
    EXPECT_EQ(tutorial_state.boxes[1].y, 40);
    EXPECT_EQ(tutorial_state.boxes[0].width, 200);
    const int32_t hint[4] = {1, 2, 3, 4};
    EXPECT_EQ(std::memcmp(tutorial_state.boxes[0].hint, hint, sizeof hint), 0);
    EXPECT_EQ(box_text(1), "Second");
    // A token that does not start and end with a digit reads 0 and the reading stays on it.
    EXPECT_EQ(tutorial_state.boxes[2].x, 0);
    EXPECT_EQ(tutorial_state.boxes[2].y, 0);
    // The 5 is read. "-6" starts with a sign and not a digit, so the second number is 0 and the
    // reading stays there, which leaves the last two at 0 although an 8 follows.
    const int32_t odd_hint[4] = {5, 0, 0, 0};
    EXPECT_EQ(std::memcmp(tutorial_state.boxes[2].hint, odd_hint, sizeof odd_hint), 0);
}

TEST_F(TutorialReader, TheTwentyFirstBoxGrowsTheRoomByTenAndKeepsEveryBox) {
    std::string file;
    for (int i = 1; i <= 21; ++i)
        file += "[MESSAGE]Box " + std::to_string(i) + "\r\n[POSITION]" + std::to_string(i) + ",5\r\n";
    read(file);
    ASSERT_EQ(tutorial_state.box_count, 21);
    // The room and the count are separate: boxes.size() is the room, 20 at first plus 10 for the
    // 21st box, while box_count is the 21 boxes read.
    EXPECT_EQ(tutorial_state.boxes.size(), 30u);
    for (int i = 0; i < 21; ++i) {
        EXPECT_EQ(box_text(i), "Box " + std::to_string(i + 1));
        EXPECT_EQ(tutorial_state.boxes[size_t(i)].x, i + 1);
    }
    read("[MESSAGE]One\r\n");
    EXPECT_EQ(tutorial_state.boxes.size(), 20u) << "a new file starts with room for 20";
}

TEST_F(TutorialReader, TextStopsUnderFifteenHundredCharactersAndBoxesAt127) {
    // "[MESSAGE]" takes 9 of the 999 characters read from the first line, which leaves 990 of the
    // 1000 a's. Two line breaks bring the text to 992, so 507 of the 900 b's fit before it stops
    // at 1499.
    std::string file = "[MESSAGE]" + std::string(1000, 'a') + "\r\n" + std::string(900, 'b') + "\r\n";
    read(file);
    ASSERT_EQ(tutorial_state.box_count, 1);
    EXPECT_EQ(box_text(0).size(), 1499u);
    EXPECT_EQ(box_text(0).substr(990, 3), "\n\nb") << "the line was read up to 999 characters";
    // A line is read up to 999 characters.
    read("[MESSAGE]" + std::string(1200, 'c') + "\r\n");
    EXPECT_EQ(box_text(0).size(), 999u - 9u);

    file.clear();
    for (int i = 1; i <= 130; ++i)
        file += "[MESSAGE]" + std::to_string(i) + "\r\n[POSITION]" + std::to_string(i) + ",1\r\n";
    read(file);
    EXPECT_EQ(tutorial_state.box_count, 127);
    EXPECT_EQ(box_text(126), "127");
    EXPECT_EQ(tutorial_state.boxes[126].x, 127) << "nothing after the 127th box reached it";
}

TEST_F(TutorialReader, AFileCutShortEndsItsLastBoxWhereItStops) {
    // Neither a line end nor a "[POSITION]" closes the second box here, so the end mark has to.
    read("[MESSAGE]Whole\r\n[POSITION]1,2\r\n[MESSAGE]Cut in the mid");
    ASSERT_EQ(tutorial_state.box_count, 2);
    EXPECT_EQ(box_text(1), "Cut in the mid");
    read("[MESSAGE]Cut\r\nin its sec");
    EXPECT_EQ(box_text(0), "Cut\n\nin its sec");
    // Nothing past the end mark is read.
    tutorial_state.read_boxes("[MESSAGE]A\r\n\x1A[MESSAGE]B\r\n");
    // The escape \x1A ends before "[", which is no hexadecimal digit, so the mark stands in the
    // middle of the text and the second box lies behind it.
    EXPECT_EQ(tutorial_state.box_count, 1);
}

TEST_F(TutorialReader, PlacementAnchorsToTheNearerEdgeOfTheReferenceScreen) {
    struct Case {
        int32_t at, size, reference, screen, expected;
    };
    // With (reference - size) / 2 as the border, a smaller position stays and the others become
    // screen + at - reference - 1. For 600 with size 150 the border is 325, so the result is 1280
    // + 600 - 801 = 1079. For size 801 the border is -1 / 2, which truncates to 0, so 10 moves to
    // 1024 + 10 - 801 = 233.
    const Case cases[] = {
        {600, 150, 800, 1280, 1280 - 201}, // right half: keeps its distance from the right edge
        {100, 150, 800, 1280, 100},        // left half: stays
        {324, 150, 800, 1280, 324},        // (800 - 150) / 2 = 325 is the first that moves
        {325, 150, 800, 1280, 1280 + 325 - 801},
        {400, 200, 600, 768, 768 + 400 - 601},
        {199, 200, 600, 768, 199},
        {10, 801, 800, 1024, 1024 + 10 - 801},
        {-2, 803, 800, 1024, -2}, // (800 - 803) / 2 truncates to -1, so -2 stays
    };
    for (const Case& c : cases)
        EXPECT_EQ(Tutorial::anchored(c.at, c.size, c.reference, c.screen), c.expected)
            << c.at << " " << c.size;
}

TEST_F(TutorialReader, AMissingFileStopsNamingIt) {
    FileTestDir dir;
    const std::string here = std::filesystem::current_path().string();
    // The file is looked up relative to the working directory, which is now a scratch folder with
    // no tutorial in it.
    std::filesystem::current_path(dir.dir);
    tutorial_state.tutorial_number = 42;
    // EXPECT_EXIT runs load() in a child process, so the exit ends that one and the test goes on.
    // The code is cut to 8 bits because an exit status carries no more on POSIX systems. The dots
    // in the pattern match any character, a folder separator included.
    EXPECT_EXIT(tutorial_state.load(), testing::ExitedWithCode(uint8_t(ErrorReport::FATAL_EXIT_CODE)),
                "Error opening file TUTORIAL.tut42.res");
    // The working directory belongs to the whole process, so it is put back before the next test.
    std::filesystem::current_path(here);
}

// ---- the measure of the text needs the font: a device ----

namespace {
class TutorialMeasure : public DeviceFixture {};
} // namespace

TEST_F(TutorialMeasure, TheHeightFollowsTheTextInThePanelFont) {
    ASSERT_TRUE(font_verdana_12.loaded);
    // One line of text takes the font's height plus 2. The 55 in the checks comes on top once,
    // however many lines there are.
    const int32_t line = font_verdana_12.height + 2;
    read("[MESSAGE]Short\r\n[DIMENSION]300,999\r\n"
         "[MESSAGE]One\r\nTwo\r\n[DIMENSION]300,1\r\n"
         "[MESSAGE]Many words that wrap around when the box is narrow enough\r\n[DIMENSION]80,0\r\n"
         "[MESSAGE]Many words that wrap around when the box is narrow enough\r\n[DIMENSION]600,0\r\n");
    ASSERT_EQ(tutorial_state.box_count, 4);
    EXPECT_EQ(tutorial_state.boxes[0].height, line + 55) << "the height read is replaced";
    EXPECT_EQ(tutorial_state.boxes[1].height, 3 * line + 55) << "two paragraphs and the blank line between";
    // At width 80 the sentence takes more than three lines, while the same text at width 600 fits
    // on one.
    EXPECT_GT(tutorial_state.boxes[2].height, 3 * line + 55);
    EXPECT_EQ(tutorial_state.boxes[3].height, line + 55);
    EXPECT_EQ(Tutorial::measured_height(box_text(2).c_str(), 80), tutorial_state.boxes[2].height);
    tutorial_state.clear();
}

// ---- running tutorials ----

namespace {

// Tutorial files in a scratch folder, a firm carrying a restaurant name, and the tutorial chef.
class TutorialRun : public ::testing::Test {
protected:
    FileTestDir dir;
    std::string here;
    Firm bistro, first_table;
    UnitChef chef;
    Unit helper;
    RestaurantNameInfo restaurant_names[3];

    // Fills the globals that the start and end actions reach with a small world. Several fields
    // begin as the opposite of what the tests expect, such as saving allowed and the game running,
    // so that a change can be seen.
    void SetUp() override {
        here = std::filesystem::current_path().string();
        std::filesystem::current_path(dir.dir);
        cur_display_mode.width = 1024;
        cur_display_mode.height = 768;
        for (int n = 1; n <= 12; ++n)
            write_tutorial(n, 3);
        const char* const names[3] = {"FIRST", "HARBOURG", "CORNERB"};
        for (int i = 0; i < 3; ++i) {
            restaurant_names[i] = RestaurantNameInfo{};
            // Names are numbered from 1, so name_id 3 makes bistro "CORNERB" and name_id 1 makes
            // first_table "FIRST". "HARBOURG" stays without a firm.
            restaurant_names[i].number = int16_t(i + 1);
            std::strcpy(restaurant_names[i].name, names[i]);
        }
        restaurant_name_res.rec_array = restaurant_names;
        restaurant_name_res.rec_count = 3;
        bistro.name_id = 3, bistro.top_storey = 2, bistro.first_storey = 1;
        first_table.name_id = 1;
        enter_test_firm(bistro, 7);
        enter_test_firm(first_table, 9);
        unit_name_res.names = {"Tom", "Sam", "Porter"};
        // Both staff records share last name 3 and differ in the first name, so helper and chef
        // cannot be told apart by last name alone.
        staff_res.records = {StaffInfo{.first_name_id = 1, .last_name_id = 3},
                             StaffInfo{.first_name_id = 2, .last_name_id = 3}};
        helper.recno = 4, helper.staff_id = 1;
        chef.recno = 5, chef.staff_id = 2;
        // A unit stands at its record number less one: helper with 4 at index 3, chef with 5 at
        // index 4. The null entries in front keep these places right.
        unit_array.units = {nullptr, nullptr, nullptr, &helper, &chef};
        list_test_unit(first_table, helper);
        list_test_unit(first_table, chef);
        // BEEF goes in first, so CAPER becomes ingredient 2, the number the inventory check
        // expects.
        food::add_ingredient("BEEF", "Beef");
        food::add_ingredient("CAPER", "Capers");
        city_view.selected_firm = nullptr;
        city_view.selected_occupier = 0;
        city_view.wall_display = 0;
        option_menu.save_allowed = 1;
        game_option.warn_campaign_2 = 1;
        sys.running = 1;
        sys.game_speed = 1;
        tutorial_state.clear();
        tutorial_panel.reset();
        call_log.start();
    }
    // The shared tables point at members of the fixture, such as the units and the restaurant
    // names, which die with the test. They are emptied here so that the next test does not reach
    // freed memory.
    void TearDown() override {
        call_log.stop();
        tutorial_state.clear();
        tutorial_panel.reset();
        tutorial_panel.minimized = 0;
        campaign_var_array.clear();
        forget_test_firms();
        unit_array.units.clear();
        restaurant_name_res.rec_array = nullptr; // ours, not the table's memory
        restaurant_name_res.rec_count = 0;
        unit_name_res.names.clear();
        staff_res.records.clear();
        ingred_res.ingredients.clear();
        city_view.selected_firm = nullptr;
        city_view.selected_occupier = 0;
        sys.running = 0;
        sys.game_speed = 0;
        std::filesystem::current_path(here);
    }
    // Box 2 stands at x 600 and the others at 20, so stepping crosses from the left half of the
    // reference screen to the right and back.
    void write_tutorial(int n, int boxes) {
        std::string text;
        for (int i = 1; i <= boxes; ++i)
            text += "[MESSAGE]Tutorial " + std::to_string(n) + " box " + std::to_string(i) +
                    "\r\n[DIMENSION]150,120\r\n[POSITION]" + std::to_string(i == 2 ? 600 : 20) + ",30\r\n";
        char name[32];
        Tutorial::file_name(n, name);
        std::string path = name;
        // Index 8 is the place after the eight letters of TUTORIAL, where the folder name ends. A
        // "/" there works as a separator on Windows as well as on POSIX systems.
        path[8] = '/';
        dir.write_text(path, text);
    }
    static bool logged(const std::string& line) {
        for (const std::string& l : call_log.lines())
            if (l == line) return true;
        return false;
    }
};

} // namespace

TEST_F(TutorialRun, StartingForbidsSavingPausesAndPlacesThePanelOnTheFirstBox) {
    tutorial_panel.voice_played = 1;
    tutorial_state.start(1);
    EXPECT_EQ(tutorial_state.tutorial_number, 1);
    EXPECT_EQ(tutorial_state.box_count, 3);
    EXPECT_EQ(tutorial_state.get_cur_step(), 0);
    EXPECT_STREQ(tutorial_state.get_cur_box()->text, "Tutorial 1 box 1");
    EXPECT_EQ(option_menu.save_allowed, 0);
    EXPECT_EQ(sys.running, 0);
    EXPECT_EQ(tutorial_panel.voice_played, 0);
    EXPECT_EQ(tutorial_panel.x1, 20);
    EXPECT_EQ(tutorial_panel.y1, 30);
    EXPECT_EQ(tutorial_panel.w, 150);
    EXPECT_EQ(city_view.wall_display, 2) << "tutorial 1's start action";

    // The second box sits in the right half of the reference screen: W - 201.
    tutorial_panel.voice_played = 1;
    tutorial_state.next_step();
    EXPECT_EQ(tutorial_state.get_cur_step(), 1);
    // Box 2 asks for x 600, past the border of (800 - 150) / 2 = 325, so it moves to 1024 + 600 -
    // 801 = 823. Box 1 at x 20 stayed where it was.
    EXPECT_EQ(tutorial_panel.x1, 1024 - 201);
    EXPECT_EQ(tutorial_panel.minimized, 0);
    EXPECT_EQ(tutorial_panel.voice_played, 0);
    EXPECT_EQ(tutorial_state.finished, 0);
    tutorial_state.next_step();
    // The flag is set on arriving at the last box, not on leaving it.
    EXPECT_EQ(tutorial_state.finished, 1) << "the last box";
    tutorial_state.next_step();
    EXPECT_EQ(tutorial_state.get_cur_step(), 2) << "nothing past the last box";

    // Reset stops it and allows saving again; the finished flag stays.
    tutorial_state.reset();
    EXPECT_EQ(tutorial_state.tutorial_number, 0);
    EXPECT_EQ(tutorial_state.get_cur_box(), nullptr);
    EXPECT_TRUE(tutorial_state.boxes.empty());
    EXPECT_EQ(tutorial_state.finished, 1);
    EXPECT_EQ(option_menu.save_allowed, 1);
}

TEST_F(TutorialRun, ASingleBoxNeverFinishesAndANewStartResetsTheRunningOne) {
    write_tutorial(9, 1);
    tutorial_state.start(9);
    tutorial_state.next_step();
    // The flag is set by a step that arrives at the last box; with one box there is no such step.
    EXPECT_EQ(tutorial_state.finished, 0);
    tutorial_state.disabled = 1;
    tutorial_state.step = 0;
    // Tutorial 9 still runs here, so start() resets it first, and that reset is what clears the
    // disabled byte.
    tutorial_state.start(2);
    EXPECT_EQ(tutorial_state.tutorial_number, 2);
    EXPECT_EQ(tutorial_state.box_count, 3);
    EXPECT_EQ(tutorial_state.disabled, 0) << "reset clears the disabled byte";
    EXPECT_STREQ(tutorial_state.get_cur_box()->text, "Tutorial 2 box 1");
}

TEST_F(TutorialRun, TheRestaurantTutorialsSelectAndFrameTheirRestaurant) {
    struct Case {
        int8_t tutorial;
        Firm* firm;
    };
    for (const Case& c : {Case{2, &bistro}, Case{3, &bistro}, Case{4, &bistro}, Case{7, &bistro},
                          Case{8, &first_table}, Case{5, nullptr}, Case{12, nullptr}}) {
        SCOPED_TRACE(int(c.tutorial));
        // Four rows in a row expect the same bistro, so a selection left from the row before would
        // pass for a new one.
        city_view.selected_firm = nullptr;
        city_view.selected_occupier = 0;
        call_log.start();
        tutorial_state.start(c.tutorial);
        EXPECT_EQ(city_view.selected_firm, c.firm);
        if (c.firm) {
            EXPECT_EQ(city_view.selected_occupier, c.firm->recno);
            EXPECT_EQ(city_view.mode, 1) << "browsing its interior";
        }
        tutorial_state.reset();
    }
    // A name no firm carries selects nothing.
    call_log.start();
    // HARBOURG is in the name table but on no firm, and NOSUCH is not even in the table. The log
    // was started afresh, so an empty one shows that neither call set anything going.
    tutorial_state.select_firm_by_name("HARBOURG");
    tutorial_state.select_firm_by_name("NOSUCH");
    EXPECT_TRUE(call_log.lines().empty());
}

TEST_F(TutorialRun, EndingRunsTheEndActionAndAllowsSavingAgain) {
    // Tutorial 6 gives the tutorial chef capers for its course and takes them back at the end.
    tutorial_state.start(6);
    EXPECT_EQ(city_view.selected_firm, &first_table);
    ASSERT_EQ(chef.inventory.size(), 1u);
    ASSERT_NE(chef.get_inventory_item(1), nullptr);
    EXPECT_EQ(chef.get_inventory_item(1)->kind, 1);
    EXPECT_EQ(chef.get_inventory_item(1)->ingredient, 2);
    EXPECT_FLOAT_EQ(chef.get_inventory_item(1)->quantity, 100.0f);
    EXPECT_EQ(chef.get_inventory_item(1)->grade, 100);
    EXPECT_TRUE(helper.inventory.empty());
    // A second item that the tutorial did not give: the end empties the whole inventory, not just
    // the capers.
    chef.add_inventory_item(0, 3, 1.0f, 50, 2.0f);
    EXPECT_EQ(option_menu.save_allowed, 0);

    // The four steps of an ending (the complete button and the option menu's skip run them).
    tutorial_panel.visible = 1;
    tutorial_panel.reset();
    tutorial_state.set_finished();
    // The end action is picked by the tutorial number, which reset() sets to 0, so on_end() has to
    // run first. The finished flag survives reset(), so it can be set before.
    tutorial_state.on_end();
    tutorial_state.reset();
    EXPECT_TRUE(chef.inventory.empty());
    EXPECT_EQ(game_option.warn_campaign_2, 0);
    EXPECT_EQ(option_menu.save_allowed, 1);
    EXPECT_EQ(tutorial_state.finished, 1);
    EXPECT_EQ(tutorial_panel.visible, 0);
}

TEST_F(TutorialRun, EndActionsDeleteTheirCampaignVariablesAndSetTheSpeed) {
    for (const char* name : {"Tut7StartTime", "Tut7EndTime", "Tut7Performer", "Tut10Supplier", "Other"})
        campaign_var_array.add_int(name, 5);
    struct Case {
        int8_t tutorial;
        std::vector<std::string> gone;
    };
    const Case cases[] = {{7, {"Tut7StartTime", "Tut7EndTime", "Tut7Performer"}}, {10, {"Tut10Supplier"}}};
    for (const Case& c : cases) {
        // The number is set directly, without start(), so the end action runs alone, with no file
        // read and no start action.
        tutorial_state.tutorial_number = c.tutorial;
        tutorial_state.on_end();
        for (const std::string& name : c.gone)
            EXPECT_EQ(campaign_var_array.find_var(name.c_str()), 0) << name;
    }
    EXPECT_NE(campaign_var_array.find_var("Other"), 0);
    // Tutorial 4 ends at speed x1 through the bottom bar, which forgets any faster speed.
    sys.running = 0;
    sys.game_speed = 0;
    // If this remembered speed came back, the check below would read 4 and not 1.
    sys.paused_speed = 4;
    sys.skip_anchor = 1;
    tutorial_state.tutorial_number = 4;
    tutorial_state.on_end();
    EXPECT_EQ(sys.running, 1);
    EXPECT_EQ(sys.game_speed, 1);
    EXPECT_EQ(sys.skip_anchor, 0u);
    EXPECT_TRUE(bot_menu_bar.speed_lit(1));
    EXPECT_FALSE(bot_menu_bar.speed_lit(2));
    sys.running = 0;
    sys.game_speed = 0;
}

// The contest registration starts the contest tutorial in the story campaign, once: while the
// game's recorded tutorial is below 5.
TEST_F(TutorialRun, TheFirstContestRegistrationOfTheStoryStartsTutorialFive) {
    struct Case {
        int16_t campaign, recorded;
        uint8_t disabled;
        int8_t running_after; // the tutorial then running
        int16_t recorded_after;
    };
    // 4 is the highest recorded number that still starts the tutorial; 5 and 7 leave everything as
    // it was, and so does campaign 2 even with 1 recorded.
    const Case cases[] = {
        {1, 4, 0, 5, 5}, {1, 0, 0, 5, 5}, {1, 5, 0, 0, 5}, {1, 7, 0, 0, 7},
        {2, 1, 0, 0, 1}, {1, 2, 1, 0, 5}, // disabled: recorded and the panel opened, not started
    };
    // Place 3 holds a contest (the window opens only on one).
    Place hall;
    hall.recno = 3;
    floor_array.floors = {nullptr, nullptr, &hall};
    hall.set_contest_name("T.TXT");
    hall.cook_contest->desc = new CookContDesc;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "campaign " << c.campaign << " recorded " << c.recorded);
        cook_cont_reg_panel.close();
        tutorial_state.clear();
        tutorial_panel.reset();
        // Set after clear() and with no tutorial running, so no reset wipes it before the window
        // opens.
        tutorial_state.disabled = c.disabled;
        cur_game.campaign_id = c.campaign;
        cur_game.tutorial_id = c.recorded;
        cook_cont_reg_panel.open(3);
        EXPECT_EQ(tutorial_state.tutorial_number, c.running_after);
        EXPECT_EQ(int16_t(cur_game.tutorial_id), c.recorded_after);
        // The panel opens exactly where the record changes, which takes in the disabled row: 2
        // becomes 5 and the panel shows, though no tutorial runs.
        EXPECT_EQ(tutorial_panel.visible, c.recorded_after != c.recorded ? 1 : 0);
    }
    cook_cont_reg_panel.close();
    floor_array.floors.clear();
    cur_game.campaign_id = 0;
    cur_game.tutorial_id = 0;
}

TEST_F(TutorialRun, TutorialElevenTakesItsChefFromTheCampaignVariable) {
    // The fixture's units make way for one trainee at index 0 with record number 1, the number the
    // campaign variable then names.
    unit_array.units.clear();
    Unit* trainee = new Unit;
    trainee->recno = 1;
    stand_on_test_storey(*trainee, bistro);
    unit_array.units.push_back(trainee);
    campaign_var_array.add_int("Tut11ChefRecno", 1);
    tutorial_state.start(11);
    EXPECT_EQ(tutorial_panel.tutorial11_chef_unit, 1);
    EXPECT_EQ(city_view.selected_firm, &bistro);
    tutorial_state.on_end();
    EXPECT_EQ(campaign_var_array.find_var("Tut11ChefRecno"), 0);
    // The array lets go of the trainee before it is deleted, so it does not hold a freed pointer.
    unit_array.units.clear();
    delete trainee;
}

TEST_F(TutorialRun, StartingAGameFreesTheBoxesOfAnAbandonedTutorial) {
    tutorial_state.start(1);
    ASSERT_FALSE(tutorial_state.boxes.empty());
    cur_game.in_game = 0;
    load_sample_tuning(); // the economy index reads its own
    // The test calls neither on_end() nor reset() on the tutorial, so this call has to free the
    // boxes and allow saving again.
    cur_game.init_game_data();
    game_play_res.free();
    EXPECT_TRUE(tutorial_state.boxes.empty());
    EXPECT_EQ(tutorial_state.get_cur_box(), nullptr);
    EXPECT_EQ(tutorial_state.tutorial_number, 0);
    EXPECT_EQ(option_menu.save_allowed, 1);
    cur_game.in_game = 0;
}

// Runs the game's own script and data without a fixture, so the test sets up and takes down the
// globals by hand.
TEST(TutorialSample, TheSampleGameScriptRunsTutorialOneAfterItsGreeting) {
    const std::filesystem::path here = std::filesystem::current_path();
    std::filesystem::current_path(MV_GAME_DIR);
    script_res.init();
    dialog_system.init();
    cur_game.set_script_file("GAME.TXT");
    sys.view_mode = VIEW_MODE_CITY;
    sys.running = 1;
    // The campaign's cinematic scene, between the greeting and the tutorial, has its own test.
    campaign_var_array.add_int("cinedemo", 1);
    bool greeted = false;
    // At most 20 ticks, so a script that does not start the tutorial fails the checks below and
    // does not hang the run.
    for (int tick = 0; tick < 20 && !tutorial_state.tutorial_number; ++tick) {
        cur_game.process_script();
        if (dialog_system.get_dialog_count()) {
            greeted = true;
            // The player reads the greeting to its end and clicks.
            for (int32_t i = 1; i <= dialog_system.get_dialog_count(); ++i)
                dialog_system.get_dialog(i)->finished = 1;
            dialog_system.clicked = 1;
        }
    }
    EXPECT_TRUE(greeted);
    EXPECT_EQ(tutorial_state.tutorial_number, 1);
    EXPECT_EQ(tutorial_state.box_count, 21);
    ASSERT_NE(tutorial_state.get_cur_box(), nullptr);
    // rfind() from position 0 can match only at the start, so this checks how the text begins.
    EXPECT_EQ(std::string(tutorial_state.get_cur_box()->text).rfind("Welcome to Morvanta 2.", 0), 0u);
    EXPECT_EQ(tutorial_panel.visible, 1);
    EXPECT_EQ(int16_t(cur_game.tutorial_id), 1);
    // The click closed the greeting, so the city view's input is no longer the box's: Escape
    // opens the option menu.
    EXPECT_EQ(dialog_system.get_dialog_count(), 0);
    // Waiting input is dropped first, so that 27, the code of Escape, is the key the city view
    // handles.
    input_device.flush();
    input_device.event_char = 27;
    city_view.process();
    EXPECT_EQ(option_menu.visible, 1);
    option_menu.close();
    input_device.event_char = 0;
    // Taken down in the reverse of the order it was set up: game script, dialogs, script resource.
    cur_game.free_script();
    dialog_system.deinit();
    script_res.deinit();
    tutorial_state.clear();
    tutorial_panel.reset();
    cur_game.tutorial_id = 0;
    campaign_var_array.remove("cinedemo");
    sys.view_mode = 0;
    sys.running = 0;
    std::filesystem::current_path(here);
}
