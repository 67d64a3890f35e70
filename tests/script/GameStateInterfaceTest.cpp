// FUNC built-ins of the game state and the interface: the clock with wildcards, the speed
// save and restore, the view switch, end conditions, tutorials and contests; the panels'
// time-outs, the cinematic overlay's texts and fades, and movies, with the clock under the
// test's control.
#include "support/StoryScene.h"
#include "food/KnownRecipeSupport.h"
#include "support/TestPaths.h"
#include "../game/SampleSetTest.h"
#include "view/CityView.h"
#include "city/CityRes.h"
#include "city/City.h"
#include "city/CityArray.h"
#include "ScriptSupport.h"

#include "contest/CookCont.h"
#include "core/CallLog.h"
#include "core/Misc.h"
#include "food/RecipeArray.h"
#include "game/Game.h"
#include "game/GameTime.h"
#include "game/Tutorial.h"
#include "game/TutorialPanel.h"
#include "interior/Place.h"
#include "people/UnitPlayer.h"
#include "platform/MessageBox.h"
#include "screens/front/Credits.h"
#include "screens/build/BIngreIn.h"
#include "screens/hud/BotBar.h"
#include "screens/hud/ScreenFader.h"
#include "screens/menu/RecipeIn.h"
#include "screens/staff/Cust4Dlg.h"
#include "screens/staff/Cust4Sel.h"
#include "script/DialogTextRes.h"
#include "script/ScriptCallArgs.h"
#include "script/ScriptGameStateFamily.h"
#include "tables/EndCondRes.h"
#include "shell/Sys.h"
#include "unit/Unit.h"
#include "unit/UnitArray.h"
#include "view/CinematicsPanel.h"
#include "view/PlaceView.h"
#include "shell/SysTestReset.h"
#include "tables/GamePlayRes.h"

#include <gtest/gtest.h>

#include <cstring>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {
// Milliseconds that pass only when a test adds to them, so a time-out can be checked one
// millisecond before and exactly at its end.
uint32_t now_ms = 100000;
uint32_t test_clock() {
    return now_ms;
}

// Puts the script clock under the test's control and afterwards clears the global panels, units
// and end conditions the tests write to. What a test changes beyond that list, such as the speed
// or the view, it has to put back itself.
class GameStateInterface : public ::testing::Test {
protected:
    void SetUp() override {
        ScriptCallArgs::clock = test_clock;
        now_ms = 100000;
        platform_message_box_reset_log();
    }
    void TearDown() override {
        // Without this the tests that follow in the same program would read a clock that stands
        // still.
        ScriptCallArgs::clock = Misc::get_time;
        // Tests store addresses of their own local places and units in these globals. The locals
        // are gone when this runs, so the pointers are dropped here without being followed.
        place_view.shown_place = nullptr;
        unit_array.units.clear();
        clear_test_known_recipes();
        buy_ingredients_panel.visible = 0;
        buy_ingredients_panel.seller = buy_ingredients_panel.buyer_unit = 0;
        recipe_menu_interface.is_open = 0;
        cinematics_panel.close();
        cinematics_panel.background_fade = cinematics_panel.text_fade = CinematicsPanel::Fade();
        cinematics_panel.caption.clear();
        tutorial_state.disabled = 0;
        cur_game.end_conds[0].clear();
        cur_game.end_conds[1].clear();
    }
    // Runs the script's statements once and answers the run's result.
    static int32_t run(Compiled& s) { return s.root->run(4, nullptr); }
    // Compiles and runs a script once and answers the calls logged. The log starts after the
    // compile, so its lines come from the run alone; an empty answer means the built-in went no
    // further than its own checks or made no logged call.
    static std::vector<std::string> calls(const char* script) {
        Compiled s = compile(script);
        EXPECT_TRUE(s.ok) << script;
        call_log.start();
        run(s);
        return call_log.lines();
    }
};
} // namespace

TEST_F(GameStateInterface, GameTimeMatchesWithWildcardsAndNeverOnTheThirtyFirst) {
    game_time.year = 2005;
    game_time.month = 3;
    game_time.day = 30;
    // 839.9 minutes is 13:59 and a fraction. The cases asking for minute 59 match, so the fraction
    // is dropped and not rounded up to 14:00.
    game_time.minutes = 13 * 60 + 59.9f;
    // A field of -1 matches anything. Each case expected to fail has a single field that differs
    // from the clock, so that one field must decide the result.
    struct Case {
        int32_t y, mo, d, h, mi;
        bool match;
    } cases[] = {
        {-1, -1, -1, -1, -1, true}, {2005, 3, 30, 13, 59, true}, {-1, -1, -1, 14, -1, false},
        {-1, -1, -1, 13, 59, true}, {-1, -1, 31, -1, -1, false}, {2004, -1, -1, -1, -1, false},
        {-1, 4, -1, -1, -1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(script_game_state::clock_matches(c.y, c.mo, c.d, c.h, c.mi), c.match)
            << c.y << " " << c.mo << " " << c.d << " " << c.h << ":" << c.mi;

    // The same comparison through the script, with only the day and the hour given.
    Compiled s = compile("\"S\" { INT r  r = FUNC(\"IS_GAME_TIME\", -1, -1, 30, 13, -1) }");
    ASSERT_TRUE(s.ok);
    run(s);
    EXPECT_EQ(variable(*s.root, "r"), "i:1");
}

TEST_F(GameStateInterface, TheSpeedIsSavedOnEveryCallAndRestoredUnlessPaused) {
    sys.game_time_ms = 5000; // present skipping counts from a game time
    sys.running = 1;
    // Buttons and speeds are numbered differently: buttons 1, 2, 3 and 4 stand for speeds 1, 2, 4
    // and 12. They agree here at 2, but below speed 4 is saved as button 3.
    sys.game_speed = 2;
    calls("\"S\" { FUNC(\"set_game_speed\", 0) }"); // the pause control pauses a running game
    EXPECT_EQ(bot_menu_bar.saved_speed_button, 2);
    EXPECT_EQ(sys.running, 0);
    EXPECT_EQ(sys.game_speed, 0);
    // The saved button 2 both sets the speed again and gets the paused game running.
    calls("\"S\" { FUNC(\"restore_game_speed\") }");
    EXPECT_EQ(sys.running, 1);
    EXPECT_EQ(sys.game_speed, 2);

    // Two calls in a row: the second saves the speed the first set (button 4 is x12).
    sys.game_speed = 4;
    calls("\"S\" { FUNC(\"set_game_speed\", 4) }");
    EXPECT_EQ(bot_menu_bar.saved_speed_button, 3);
    EXPECT_EQ(sys.game_speed, 12);
    EXPECT_NE(sys.skip_anchor, 0u) << "a fast speed skips presents";
    // Speed 12 is saved as button 4 before button 1 takes effect; the slow speed also ends the
    // skipping of presents.
    calls("\"S\" { FUNC(\"set_game_speed\", 1) }");
    EXPECT_EQ(bot_menu_bar.saved_speed_button, 4);
    EXPECT_EQ(sys.game_speed, 1);
    EXPECT_EQ(sys.skip_anchor, 0u);

    // A paused game saves 0, after which a restore does nothing.
    sys.pause_game();
    calls("\"S\" { FUNC(\"set_game_speed\", 2) }");
    EXPECT_EQ(bot_menu_bar.saved_speed_button, 0);
    EXPECT_EQ(sys.game_speed, 2);
    // Set by hand to a speed that the saved 0 could not have produced, so a restore that did
    // anything would be noticed.
    sys.game_speed = 4;
    calls("\"S\" { FUNC(\"restore_game_speed\") }");
    EXPECT_EQ(sys.game_speed, 4);
    // The fixture's tear-down leaves the speed bar and the running state alone, so the test puts
    // them back.
    bot_menu_bar.saved_speed_button = 1;
    sys.running = 0;
    sys.game_speed = 0;
    sys.skip_anchor = 0;
}

TEST_F(GameStateInterface, ViewModeNamesAnyCaseAndNothingForOtherTexts) {
    // "PLACE" is not one of the mode names; the whole name is needed, though its case does not
    // matter.
    EXPECT_TRUE(calls("\"S\" { FUNC(\"set_view_mode\", \"PLACE\", \"Hall\") }").empty());
    calls("\"S\" { FUNC(\"set_view_mode\", \"place_view\", \"Hall\") }");
    // The mode changes even though the place is not found, so the place view is then on with no
    // place in it.
    EXPECT_EQ(sys.view_mode, VIEW_MODE_PLACE);
    // No place is named so: the script is told, and nothing is shown.
    EXPECT_NE(message_box_log.last_text.find("names no place: \"Hall\""), std::string::npos)
        << message_box_log.last_text;
    EXPECT_EQ(place_view.get_place(), nullptr);
    // The city of the record "Port" is shown; without a name the city stays.
    load_sample_tuning(); // cities and the city view's activation read it
    CityInfo port = {};
    std::strcpy(port.name, "Port");
    // The table borrows a local record, so it has to be set back to null before the test returns.
    city_res.rec_array = &port;
    city_res.rec_count = 1;
    // A second city without a record. The view is put on it before each script, which tells a
    // switch to "Port" from a view that merely stayed.
    const int16_t other = int16_t(city_array.create_blank_city(4, 4));
    const int16_t id = int16_t(city_array.create_blank_city(4, 4));
    // Record numbers count from 1, so 1 is the first entry of the table, "Port". The script's name
    // finds the record, and the record leads to the city.
    city_array.get_city(id)->city_res_id = 1;
    city_view.set_city(other);
    calls("\"S\" { FUNC(\"set_view_mode\", \"City_View\", \"Port\") }");
    EXPECT_EQ(sys.view_mode, VIEW_MODE_CITY);
    EXPECT_EQ(city_view.city_index, id);
    city_view.set_city(other);
    calls("\"S\" { FUNC(\"set_view_mode\", \"CITY_VIEW\") }");
    EXPECT_EQ(city_view.city_index, other);
    // The view lets go of its city before the cities are removed.
    city_view.set_city(0);
    city_array.deinit();
    city_res.rec_array = nullptr;
    city_res.rec_count = 0;
    city_view.deactivate(1, 0);
    game_play_res.free();
}

// Loads the table of end condition kinds on top of the sample set. It is loaded after the base
// set-up and released before the base tear-down, so it exists only while the sample set is in
// place.
class EndConditions : public SampleSetTest {
protected:
    void SetUp() override {
        SampleSetTest::SetUp();
        end_cond_res.init();
    }
    void TearDown() override {
        cur_game.end_conds[0].clear();
        cur_game.end_conds[1].clear();
        end_cond_res.deinit();
        SampleSetTest::TearDown();
    }
};

TEST_F(EndConditions, TheParameterGoesToListZeroFirstThenListOneUnscaled) {
    const int32_t revenue = end_cond_res.find("Monthly Revenue");
    const int32_t complaints = end_cond_res.find("Number of Complaints");
    // The lookup answers 0 for a kind it does not know, and conditions built with 0 would make the
    // checks below meaningless.
    ASSERT_NE(revenue, 0);
    ASSERT_NE(complaints, 0);
    // Every condition starts with target 1, so an entry the script did not touch can be told from
    // one set to 9.5 or 7.
    auto cond = [](int32_t id) {
        EndCond e{};
        e.cond_id = uint8_t(id);
        e.target = 1;
        return e;
    };
    // The lists hold the same two kinds in opposite order. Revenue is entry 1 of list 0 and entry
    // 0 of list 1, so the entry must be found by its kind and not by its position.
    cur_game.end_conds[0] = {cond(complaints), cond(revenue)};
    cur_game.end_conds[1] = {cond(revenue), cond(complaints)};
    struct Case {
        const char* script;
        float targets[4]; // list 0 then list 1
    } cases[] = {
        {"\"S\" { FUNC(\"set_end_condition_para\", \"No Such Goal\", 9.5) }", {1, 1, 1, 1}},
        {"\"S\" { FUNC(\"set_end_condition_para\", \"Monthly Revenue\", 9.5) }", {1, 9.5f, 1, 1}},
    };
    // Both cases work on the same lists without a reset. That holds because the unknown goal comes
    // first and changes nothing, so the second case still starts from four targets of 1.
    for (const Case& c : cases) {
        Compiled s = compile(c.script);
        s.root->run(4, nullptr);
        EXPECT_EQ(float{cur_game.end_conds[0][0].target}, c.targets[0]) << c.script; // packed: by value
        EXPECT_EQ(float{cur_game.end_conds[0][1].target}, c.targets[1]) << c.script;
        EXPECT_EQ(float{cur_game.end_conds[1][0].target}, c.targets[2]) << c.script;
        EXPECT_EQ(float{cur_game.end_conds[1][1].target}, c.targets[3]) << c.script;
    }
    // Adding goes through the game with the kind's record and the list's low byte.
    cur_game.end_conds[0].clear();
    cur_game.end_conds[1].clear();
    // 257 is 256 + 1, so its low byte picks list 1.
    Compiled add =
        compile("\"S\" { FUNC(\"add_end_condition\", \"Monthly Revenue\", 257, 100.0, 0, 5.0, \"\") }");
    add.root->run(4, nullptr);
    ASSERT_EQ(cur_game.end_conds[1].size(), 1u);
    EXPECT_EQ(cur_game.end_conds[1][0].cond_id, revenue);
    EXPECT_EQ(int16_t{cur_game.end_conds[1][0].restaurant}, 0);
    // A kind the table lacks adds nothing.
    Compiled unknown =
        compile("\"S\" { FUNC(\"add_end_condition\", \"No Such Goal\", 1, 100.0, 0, 5.0, \"\") }");
    unknown.root->run(4, nullptr);
    EXPECT_EQ(cur_game.end_conds[1].size(), 1u);
    // The stored count must agree with the list after both the accepted and the refused call.
    EXPECT_EQ(cur_game.end_cond_count_1, 1);
    // A kind only list 1 holds.
    cur_game.end_conds[0] = {cond(complaints)};
    cur_game.end_conds[1] = {cond(revenue)};
    Compiled s = compile("\"S\" { FUNC(\"set_end_condition_para\", \"Monthly Revenue\", 7.0) }");
    s.root->run(4, nullptr);
    EXPECT_EQ(float{cur_game.end_conds[0][0].target}, 1.0f);
    EXPECT_EQ(float{cur_game.end_conds[1][0].target}, 7.0f);
}

TEST_F(GameStateInterface, RunTutorialWhileDisabledRecordsAndOpensButDoesNotStart) {
    // The sample game's tutorial files.
    const std::filesystem::path here = std::filesystem::current_path();
    // The tutorial's files are found from the current directory, which belongs to the whole
    // process and is therefore put back at the end.
    std::filesystem::current_path(MV_GAME_DIR);
    calls("\"S\" { FUNC(\"run_tutorial\", 3) }");
    EXPECT_EQ(tutorial_state.tutorial_number, 3);
    EXPECT_NE(tutorial_state.get_cur_box(), nullptr);
    EXPECT_EQ(tutorial_panel.visible, 1);
    EXPECT_EQ(int16_t(cur_game.tutorial_id), 3);
    // Clears the state and the panel of tutorial 3, so that what is seen after the next script was
    // done by that script.
    tutorial_state.reset();
    tutorial_panel.reset();
    tutorial_state.disabled = 1;
    calls("\"S\" { FUNC(\"run_tutorial\", 5) }");
    // Number 0 means that no tutorial runs. The panel still opens and the game still records 5, so
    // the recorded id is no proof that a tutorial started.
    EXPECT_EQ(tutorial_state.tutorial_number, 0);
    EXPECT_EQ(tutorial_panel.visible, 1);
    EXPECT_EQ(int16_t(cur_game.tutorial_id), 5);
    tutorial_panel.reset();
    sys.running = 0;
    std::filesystem::current_path(here);
}

TEST_F(GameStateInterface, AScriptWaitsForTheRunningTutorialsEnd) {
    Compiled s = compile("\"S\" { INT a  a = FUNC(\"is_tutorial_finished\")  WAIT { FUNC(\"is_tutorial_finished\") } EXIT }");
    ASSERT_TRUE(s.ok);
    // Any tutorial number but 0 counts as running, so setting the field is enough and no files are
    // needed.
    tutorial_state.tutorial_number = 1;
    // A run answers 0 while the script is held at a WAIT and -1 once it has reached EXIT. The
    // other tests here read the results the same way.
    EXPECT_EQ(run(s), 0) << "held while the tutorial runs";
    EXPECT_EQ(variable(*s.root, "a"), "i:0");
    EXPECT_EQ(run(s), 0);
    tutorial_state.tutorial_number = 0;
    EXPECT_EQ(run(s), -1) << "the tutorial's end lets the script on";
    Compiled after = compile("\"S\" { INT a  a = FUNC(\"is_tutorial_finished\") }");
    run(after);
    EXPECT_EQ(variable(*after.root, "a"), "i:1");
}

TEST_F(GameStateInterface, ContestsOfTheShownPlace) {
    // With no place shown there is no contest to name, and the call has no effect.
    EXPECT_TRUE(calls("\"S\" { FUNC(\"set_cook_cont_file_name\", \"FINAL\") }").empty());
    Place place;
    CookCont& contest = *place.cook_contest;
    place_view.shown_place = &place;
    calls("\"S\" { FUNC(\"set_cook_cont_file_name\", \"FINAL\") }");
    // The script gives the bare name; the extension is added on the way.
    EXPECT_STREQ(contest.contest_name, "FINAL.TXT");
    EXPECT_TRUE(place.is_contest_active());
    // With the phase at ended, "has started" answers 0. It asks about the present phase and not
    // whether the contest ever began, so a script has to test both.
    contest.phase = CookCont::PHASE_ENDED;
    Compiled s = compile(
        "\"S\" { INT a  INT b  a = FUNC(\"cook_cont_has_started\")  b = FUNC(\"cook_cont_has_ended\") }");
    run(s);
    EXPECT_EQ(variable(*s.root, "a"), "i:0");
    EXPECT_EQ(variable(*s.root, "b"), "i:1");
}

TEST_F(GameStateInterface, PanelsWaitUntilClosedOrTheirTimeOut) {
    // Two recipes are known and positions count from 1, so position 2 is the last one and 3 names
    // nothing.
    set_test_known_recipes({{0, {}}, {7, {}}});
    // A position naming nothing opens nothing.
    EXPECT_TRUE(calls("\"S\" { FUNC(\"open_recipe_menu\", 3) }").empty());

    Compiled open = compile("\"S\" { WAIT { FUNC(\"open_recipe_menu\", 2) } EXIT }");
    EXPECT_EQ(run(open), 0);
    EXPECT_EQ(recipe_menu_interface.is_open, 1);
    EXPECT_EQ(recipe_menu_interface.view_only, 1) << "only to look at";
    now_ms += 1000000;
    EXPECT_EQ(run(open), 0); // no start time: only the player closes it
    // Stands in for the player closing the book, which is what ends a wait without a start time.
    recipe_menu_interface.close();
    EXPECT_EQ(run(open), -1);

    // The start time t is read once, at 1100000, and later runs go on from the WAIT. The wait
    // therefore holds at 1109999 and ends at 1110000. Were t read again on each run, the time-out
    // would never come.
    Compiled timed = compile(
        "\"S\" { INT t  t = FUNC(\"get_time\")  WAIT { FUNC(\"open_recipe_menu\", 2, t, 10000) } EXIT }");
    EXPECT_EQ(run(timed), 0);
    now_ms += 9999;
    EXPECT_EQ(run(timed), 0);
    now_ms += 1;
    EXPECT_EQ(run(timed), -1);
    EXPECT_EQ(recipe_menu_interface.is_open, 0) << "the time-out closed the book";

    // The buyer's inventory goes when the window's wait ends.
    UnitPlayer buyer; // its player view holds the inventory
    // The script's unit number 1 refers to this unit, the only one in the list.
    buyer.recno = 1;
    buyer.add_inventory_item(1, 2, 3, 0, 1.5f);
    buyer.add_inventory_item(1, 4, 1, 0, 2.0f);
    unit_array.units = {&buyer};
    // No duration is passed, so DEFAULT_TIMEOUT applies, and the wait ends as soon as exactly that
    // much time has gone by.
    Compiled buy = compile(
        "\"S\" { INT t  t = FUNC(\"get_time\")  WAIT { FUNC(\"open_ingredients_panel\", 1, t) } EXIT }");
    EXPECT_EQ(run(buy), 0);
    EXPECT_TRUE(buy_ingredients_panel.is_open());
    EXPECT_EQ(buy_ingredients_panel.seller, 1) << "the unit passed sells";
    EXPECT_EQ(buy_ingredients_panel.buyer_unit, 0) << "the buyer is set apart";
    EXPECT_TRUE(calls("\"S\" { FUNC(\"set_ingredients_panel_buyer\", 1) }").empty());
    EXPECT_EQ(buy_ingredients_panel.buyer_unit, 1);
    // -1: the shown place's current figure (none here, so no buyer).
    EXPECT_TRUE(calls("\"S\" { FUNC(\"set_ingredients_panel_buyer\", -1) }").empty());
    EXPECT_EQ(buy_ingredients_panel.buyer_unit, 0);
    // The call with -1 has just removed the buyer. He is set again because the time-out empties
    // the inventory of the unit named here.
    buy_ingredients_panel.buyer_unit = 1;
    now_ms += ScriptCallArgs::DEFAULT_TIMEOUT;
    EXPECT_EQ(run(buy), -1);
    EXPECT_FALSE(buy_ingredients_panel.is_open()) << "the time-out closed the window";
    EXPECT_TRUE(buyer.inventory.empty());
    // A unit reference naming nothing does nothing.
    EXPECT_TRUE(calls("\"S\" { FUNC(\"open_ingredients_panel\", 9) }").empty());
}

TEST_F(GameStateInterface, FadesFinishAfterTheirDelayAndDurationFromTheFirstDraw) {
    // A mode of 0 asks for no fade, so there is nothing to wait for and the script passes in its
    // first run.
    Compiled none = compile("\"S\" { WAIT { FUNC(\"set_cinematics_background_fade\", 0, 2000, 500) } EXIT }");
    EXPECT_EQ(run(none), -1);

    // Both fades follow the same timing rule but live in separate objects, so each name is checked
    // against its own.
    for (const char* name : {"set_cinematics_background_fade", "set_cinematics_text_fade"}) {
        const std::string text = std::string("\"S\" { WAIT { FUNC(\"") + name + "\", -1, 2000, 500) } EXIT }";
        Compiled s = compile(text);
        EXPECT_EQ(run(s), 0);
        // Ten seconds go by without a frame and do not count, because the fade's time starts with
        // its first draw.
        now_ms += 10000;
        EXPECT_EQ(run(s), 0) << name; // not drawn yet
        CinematicsPanel::Fade& fade = std::string(name) == "set_cinematics_text_fade"
                                          ? cinematics_panel.text_fade
                                          : cinematics_panel.background_fade;
        EXPECT_EQ(fade.mode, CinematicsPanel::FADE_IN);
        // Does the panel's first frame by hand. From here the fade needs 2000 + 500 = 2500 ms: it
        // still holds at 2499 and is over one millisecond later.
        fade.start_drawing(now_ms);
        now_ms += 2499;
        EXPECT_EQ(run(s), 0) << name;
        now_ms += 1;
        EXPECT_EQ(run(s), -1) << name;
    }
}

TEST_F(GameStateInterface, ParagraphEscapesWidthAndTextureNames) {
    // The C++ literals double each backslash, so the first case is a, two backslashes, b, and
    // gives a single one. An unknown escape keeps its letter and loses the backslash, and a
    // backslash at the very end is dropped.
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"a\\\\b", "a\\b"}, {"one\\ntwo", "one\ntwo"}, {"end\\", "end"}, {"\\q", "q"}, {"plain", "plain"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CinematicsPanel::unescape(c.in), c.out) << c.in;

    // The newline reaches the script as a backslash and an n, and becomes a line break only in the
    // panel. Runs of spaces shrink to one, but the break has to survive that.
    Compiled s = compile("\"S\" { FUNC(\"set_cinematics_text_paragraph_text\", \"Hello   there\\n\", 0) "
                         "FUNC(\"set_cinematics_text_paragraph_text\", \"Hello   there\\nnow\", 300) }");
    ASSERT_TRUE(s.ok);
    run(s);
    EXPECT_EQ(cinematics_panel.paragraph, "Hello there\nnow"); // squeezed, and width 0 changed nothing
    EXPECT_EQ(cinematics_panel.paragraph_width, 300);

    // The name in the script has 33 characters and is not taken. The earlier name stays whole
    // instead of being replaced by a cut one.
    cinematics_panel.text_texture_name = "KEEP";
    Compiled t = compile(
        "\"S\" { FUNC(\"set_cinematics_text_texture_name\", \"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456\") }");
    run(t);
    EXPECT_EQ(cinematics_panel.text_texture_name, "KEEP");
    EXPECT_EQ(cinematics_panel.paragraph, "Hello there\nnow");
}

TEST_F(GameStateInterface, OpenAndCloseCinematicsAndAMovieThatDoesNotOpen) {
    Compiled s = compile("\"S\" { FUNC(\"open_cinematics\") FUNC(\"set_cinematics_dialog\", \"A   line\") }");
    run(s);
    EXPECT_EQ(cinematics_panel.state, 2);
    EXPECT_EQ(cinematics_panel.visible, 1);
    EXPECT_EQ(cinematics_panel.caption, "A line");
    // The credits follow only from the scene on show, so the ending scene is made the shown place
    // before the cinematics close.
    sys.view_mode = VIEW_MODE_PLACE;
    Place ending;
    ASSERT_TRUE(make_story_scene(ending, "Ending.txt"));
    place_view.shown_place = &ending;
    // Hidden first, so that it is the closing that brings the credits up.
    credits_screen.visible = 0;
    calls("\"S\" { FUNC(\"close_cinematics\") }");
    EXPECT_TRUE(credits_screen.is_visible()) << "the ending scene's cinematics end in the credits";
    credits_screen.close();
    place_view.shown_place = nullptr;
    EXPECT_EQ(cinematics_panel.state, 0);

    // Starts from an idle fader. The movie cannot be opened, yet the script must not leave the
    // screen dark, so a fade-in of 5 seconds begins at once.
    screen_fader.state = ScreenFader::IDLE;
    Compiled m = compile("\"S\" { FUNC(\"play_movie\", \"NOSUCH.OGG\") }");
    run(m);
    EXPECT_TRUE(screen_fader.is_fading_in());
    EXPECT_EQ(screen_fader.fade_in_seconds, 5u);
    screen_fader.state = ScreenFader::IDLE;
    // The movie's 5 seconds would otherwise stay in the shared fader for later fades.
    screen_fader.fade_in_seconds = 3;
}

namespace {
// Reads in binary mode, so the line ends reach the compiler as they are in the file. A file that
// cannot be opened gives an empty string.
std::string sample_script(const char* name) {
    std::ifstream in(std::string(MV_GAME_DIR) + "/SCRIPT/RPG/" + name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
} // namespace

TEST_F(GameStateInterface, TheSampleScenarioStepChecksTheDateSetsTheSpeedAndSwitchesTheView) {
    Compiled s = compile(sample_script("SCENSTEP.TXT"));
    ASSERT_TRUE(s.ok) << s.root->message.text;
    // The script acts only on a matching date and time, so the clock is set to 8:30 on the first
    // day of month 4.
    game_time.month = 4;
    game_time.day = 1;
    game_time.minutes = 8 * 60 + 30;
    // The script checks this number too and sets it to 1 when it acts, which is what keeps the
    // second run quiet.
    cur_game.game_event_id = 0;
    sys.game_speed = 4;
    call_log.start();
    run(s);
    EXPECT_EQ(int16_t(cur_game.game_event_id), 1);
    // Speed 4 is button 3, so the script saved the speed before it set its own.
    EXPECT_EQ(bot_menu_bar.saved_speed_button, 3);
    // Started again, so the empty log below speaks for the second run alone.
    call_log.start();
    run(s); // the story event has happened: nothing again
    EXPECT_TRUE(call_log.lines().empty());
    // No city of this test holds Harbour Hall: the script was told once.
    EXPECT_EQ(platform_message_box_shown_count(), 1);
    EXPECT_NE(message_box_log.last_text.find("Harbour Hall"), std::string::npos) << message_box_log.last_text;
    bot_menu_bar.saved_speed_button = 1;
    cur_game.game_event_id = 0;
}

TEST_F(GameStateInterface, TheSampleCinematicFadesShowsItsParagraphAndCloses) {
    Compiled s = compile(sample_script("CINEDEMO.TXT"));
    ASSERT_TRUE(s.ok) << s.root->message.text;
    const std::filesystem::path here = std::filesystem::current_path();
    // The resource path is relative to the game's directory. Only the load needs it, so the old
    // directory comes back right after.
    std::filesystem::current_path(MV_GAME_DIR);
    ASSERT_EQ(dialog_text_res.load("SCRIPT\\EXTRACTED\\extracted_script.res"), 1);
    std::filesystem::current_path(here);
    EXPECT_EQ(run(s), 0); // the background fade waits for its first frame
    EXPECT_EQ(cinematics_panel.black_bars, 1);
    // No frames are drawn in this test, so each fade is started by hand. Moving the clock past its
    // end lets the next run go on to the following wait: 2500 ms for the background, 1000 for the
    // text coming in and 2000 for it going out.
    cinematics_panel.background_fade.start_drawing(now_ms);
    now_ms += 2500;
    EXPECT_EQ(run(s), 0); // now the text fade
    EXPECT_EQ(cinematics_panel.caption, "The harbour wakes early, before the first boats go out.");
    EXPECT_EQ(cinematics_panel.paragraph, "Harbour Hall\nSpring, the first year");
    cinematics_panel.text_fade.start_drawing(now_ms);
    now_ms += 1000;
    EXPECT_EQ(run(s), 0); // faded in; the speech, then the fade-out
    EXPECT_EQ(cinematics_panel.text_fade.mode, CinematicsPanel::CAPTION_FADE_OUT);
    cinematics_panel.text_fade.start_drawing(now_ms);
    now_ms += 2000;
    EXPECT_EQ(run(s), -1);
    EXPECT_EQ(cinematics_panel.state, 0);
    // The whole scene must play without one complaint to the script's writer.
    EXPECT_EQ(platform_message_box_shown_count(), 0);
    cinematics_panel.black_bars = 0;
    dialog_text_res.deinit();
}

// The dialogue box's own built-ins on the real box: open and close, the chef it answers with,
// the chef button offered and withdrawn (offered again, it comes up), the selector closed.
TEST_F(GameStateInterface, TheDialogueBoxBuiltInsReachTheBox) {
    Cust4Dlg& box = customer_dialog_panel;
    // Pressed beforehand, so that the button coming up can be seen as the effect of offering it.
    box.chef_button.pressed = 1;
    Compiled s = compile("\"S\" { INT chef\n FUNC(\"open_customer_dialog_panel\")\n"
                         " FUNC(\"enable_customer_dialog_panel_chef_select\")\n"
                         " chef = FUNC(\"get_customer_dialog_panel_chef_recno\") }");
    ASSERT_TRUE(s.ok) << s.root->message.text;
    run(s);
    EXPECT_TRUE(box.visible);
    EXPECT_EQ(box.chef_button.head.visible, 1);
    EXPECT_EQ(box.chef_button.pressed, 0) << "offered, the button comes up";
    EXPECT_EQ(variable(*s.root, "chef"), "i:0") << "no restaurant selected: no chef";

    // The selector and the chef are set by hand, so the second script has a window to close and a
    // number other than 0 to answer.
    customer_dialog_select_chef_panel.visible = 1;
    box.chef_recno = 5;
    Compiled t = compile("\"T\" { INT chef\n chef = FUNC(\"get_customer_dialog_panel_chef_recno\")\n"
                         " FUNC(\"disable_customer_dialog_panel_chef_select\")\n"
                         " FUNC(\"close_customer_dialog_select_chef_panel\")\n"
                         " FUNC(\"close_customer_dialog_panel\") }");
    ASSERT_TRUE(t.ok) << t.root->message.text;
    run(t);
    EXPECT_EQ(variable(*t.root, "chef"), "i:5");
    EXPECT_EQ(box.chef_button.head.visible, 0);
    EXPECT_FALSE(customer_dialog_select_chef_panel.visible);
    EXPECT_FALSE(box.visible);
    // Closing also stamps the time, so a box that was closed can be told from one whose time is
    // still 0.
    EXPECT_NE(box.close_time, 0u);
    // The box is a global that the fixture does not reset, so the chef is taken out again here.
    box.chef_recno = 0;
}
