// The step checks of tutorials 1 to 4: what each step lets through, what it points at, and
// when it advances, over the screens' state set by the test. Next is the panel's own button
// (or Enter), so the panel is made and drawn as in the game.
#include "food/KnownRecipeSupport.h"
#include "item/ItemFill.h"
#include "../screens/front/FrontFixture.h"
#include "firm/FirmTestSupport.h"
#include "TutorialScreensFixture.h"
#include "core/CallLog.h"
#include "food/RecipeArray.h"
#include "food/RecipeRes.h"
#include "interior/RoomArray.h"
#include "interior/HeldItems.h"
#include "item/ItemArray.h"
#include "unit/Unit.h"
#include "unit/UnitArray.h"

#include "support/FloorRoomsSupport.h"
#include <cstring>
#include <functional>
#include <string>

using namespace tutorial_test;

namespace {

// Holds the firms and the storey that the step checks look at, and drives the checks in two ways:
// through tick(), which draws the panel and runs process(), or by calling gate() directly after an
// input. The global arrays only point at the fixture's and the tests' own objects, so those are
// taken out of the arrays before anything is freed.
class Steps : public FrontFixture {
public:
    void SetUp() override {
        FrontFixture::SetUp();
        tutorial_panel_res.load("TUTORIN");
        ASSERT_EQ(tutorial_panel.create(-1, -1, 0, 0, 0, 1, 0), 1);
        close_screens();
        // sale_mode 1 makes a restaurant one that the first tutorial accepts for a double click;
        // the test for its step 8 uses 2 for one it does not.
        firm.recno = 1, firm.sale_mode = 1;
        other.recno = 2, other.sale_mode = 1;
        show_storey();
    }
    void TearDown() override {
        close_screens();
        tutorial_panel.reset();
        tutorial_panel.minimized = 0;
        tutorial_panel.destroy();
        tutorial_panel_res.free();
        tutorial_state.clear();
        // Has to come before free_all(), which would otherwise try to free the storey that is a
        // member of this fixture.
        hide_storey();
        floor_array.free_all();
        item_fill::clear();
        item_array.items.clear(); // a test's own items are not the array's to delete
        item_array.free_all();    // its freed numbers
        // Only the pointers are dropped: the units were locals of the test and are already gone by
        // now.
        unit_array.units.clear();
        recipe_res.recipes.clear();
        clear_test_known_recipes();
        sys.running = 0;
        FrontFixture::TearDown();
    }
    // The city view shows the fixture's storey, which the floor array lists but does not own.
    void show_storey() {
        // Takes the storey out first, so it is never listed twice. Floor numbers count from 1,
        // which makes the new size the number of the entry just added: in an empty array it
        // becomes 1, and after a second call, with the old entry set to null, 2.
        hide_storey();
        floor_array.floors.push_back(&floor);
        city_view.open_floor = int16_t(floor_array.size());
    }
    void hide_storey() {
        // The entry is set to null and not erased, so the numbers of the other floors stay as they
        // are.
        for (Floor*& f : floor_array.floors)
            if (f == &floor) f = nullptr;
        city_view.open_floor = 0;
    }
    // Tutorial n at that step, the panel open on it and the restaurant selected and entered
    // when `inside`.
    void start(int8_t tutorial, int step, bool inside = false) {
        // The state is set before the panel opens, as the panel shows the step that the state
        // names.
        run_at(tutorial, step);
        tutorial_panel.open();
        // This makes the corners (20, 40) and (319, 239), which the drawing test expects when a
        // step points at the panel itself.
        tutorial_panel.set_rect(20, 40, 300, 200);
        if (inside) enter();
    }
    void enter() {
        // Entered means a selected firm and a city view mode such as 2; mode 0 counts as outside.
        // Tests overwrite the mode afterwards to try others.
        city_view.selected_firm = &firm;
        city_view.selected_occupier = 0;
        city_view.mode = 2;
    }
    // One tick: the panel drawn (its buttons and the step's draw hooks), then the step's rule;
    // with `next` Enter is pressed first.
    static int tick(bool next = false) {
        view_2d.clear();
        // Drawn before Enter is pressed, because the step's draw hook decides whether the next
        // button shows, and Enter counts as Next only while it does.
        tutorial_panel.disp_if_visible(7);
        if (next)
            key(13);
        else
            input_device.flush();
        // Runs the step's rule once, so a tick moves on by one step at most. The input is dropped
        // afterwards, or the same Enter could finish the following step in the next tick.
        TutorialSteps::process();
        input_device.flush();
        input_device.event_char = 0;
        return tutorial_state.get_cur_step();
    }
    // Writes each pointed rectangle as "x1,y1,x2,y2 " with a space at the end, in the order they
    // were pointed at. An empty string means the step points at nothing.
    static std::string pointed() {
        std::string out;
        for (int32_t i = 0; i < tutorial_panel.pointed_count; ++i) {
            const TutorialPanel::PointedRect& r = tutorial_panel.pointed[i];
            out += std::to_string(r.x1) + "," + std::to_string(r.y1) + "," + std::to_string(r.x2) + "," +
                   std::to_string(r.y2) + " ";
        }
        return out;
    }

    // firm is the restaurant the tests select and enter; other is a second one to click on.
    Firm firm, other;
    Floor floor;
};

} // namespace

TEST_F(Steps, Tutorial1Step8LetsADoubleClickOnAnotherRestaurantThrough) {
    start(1, 8);
    city_view.selected_firm = &firm;
    city_view.selected_occupier = 0;
    struct Case {
        const char* what;
        Firm* under_mouse;
        int clicks;
        int32_t mode;
        // What gate() must answer after the last click: 1 keeps the input from the screens, 0 lets
        // it through.
        int32_t swallowed;
    };
    // Differs from the other two firms in its sale mode only, so that alone must make the gate
    // refuse the double click.
    Firm closed;
    closed.recno = 3, closed.sale_mode = 2;
    const Case cases[] = {
        {"single click on another restaurant", &other, 1, 0, 1},
        {"double click on another restaurant", &other, 2, 0, 0},
        {"single click on the selected restaurant", &firm, 1, 0, 1},
        {"double click on the selected restaurant", &firm, 2, 0, 1},
        {"double click on a restaurant the tutorial does not offer", &closed, 2, 0, 1},
        {"double click on nothing", nullptr, 2, 0, 1},
        {"double click from inside a restaurant", &other, 2, 3, 1},
    };
    // Steps 8 and 10 treat clicks on restaurants alike, so one table serves both.
    for (int step : {8, 10})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " at step " + std::to_string(step));
            tutorial_state.step = int8_t(step);
            city_view.under_mouse.firm = c.under_mouse;
            city_view.mode = c.mode;
            // The presses are made at one place with one time, so without this the first click of
            // a row would join the last of the row before into a double click.
            input_device.left_button = {};
            int32_t result = 0;
            for (int i = 0; i < c.clicks; ++i) {
                press(300, 300);
                // Asked after each press as in the game, where the first click of a double click
                // is judged by itself. Only the answer to the last one is kept.
                result = TutorialSteps::gate();
            }
            EXPECT_EQ(result, c.swallowed);
        }
    // The top bar's restaurant arrows are step 8's, not step 10's.
    city_view.mode = 0;
    // With no restaurant under the mouse, only the button can let the input through now. The mouse
    // at (610, 15) lies inside its rectangle, and no press is needed.
    city_view.under_mouse.firm = nullptr;
    input_device.flush();
    top_menu_bar.buttons.set("NextRest", 600, 5, 620, 25);
    mouse_at(610, 15);
    tutorial_state.step = 8;
    EXPECT_EQ(TutorialSteps::gate(), 0);
    tutorial_state.step = 10;
    EXPECT_EQ(TutorialSteps::gate(), 1);
}

// The third box teaches Space, which selects the player's next restaurant: the key passes the
// first tutorial's gate at every step, while other keys at a telling step do not.
TEST_F(Steps, Tutorial1LetsSpaceThroughAtEveryStep) {
    start(1, 0);
    for (int step : {0, 2, 5, 9, 12, 20}) {
        SCOPED_TRACE(step);
        tutorial_state.step = int8_t(step);
        input_device.flush();
        // The character is set without a key press in the queue, which is enough for the gate to
        // see it.
        input_device.event_char = ' ';
        EXPECT_EQ(TutorialSteps::gate(), 0);
    }
    // The counterpart: at a step that lets Space through, another character must still be kept
    // back, or the loop above would also pass with a gate that let any key through.
    tutorial_state.step = 2;
    input_device.event_char = 'x';
    EXPECT_EQ(TutorialSteps::gate(), 1);
    input_device.event_char = 0;
}

// The step compares the number of wall items with the one recorded when it began, so items already
// hanging there do not finish it. Type 2 is the wall item here and type 1 the other; the last
// argument of hold_items is the total, not an addition.
TEST_F(Steps, Tutorial1Step16AdvancesOnAWallItemOrOnNext) {
    item_fill::types({"ON", "WALL"}, "OW");
    hold_items(firm, 3, 2, 1); // one wall item already there
    hold_items(firm, 3, 1, 4);
    start(1, 15, true);
    show_catalogue(2);
    // Step 15 ends on tab 2 inside the restaurant, and on the way out it records the one wall item
    // in scratch_count[0].
    ASSERT_EQ(tick(), 16);
    EXPECT_EQ(tutorial_panel.scratch_count[0], 1);
    EXPECT_EQ(tick(), 16);
    hold_items(firm, 3, 1, 5);
    EXPECT_EQ(tick(), 16) << "not a wall item";
    // The count is now 2 against the recorded 1, but mode 0 is outside, so the step waits. With
    // mode 7 the same count finishes it in the next tick.
    city_view.mode = 0;
    hold_items(firm, 3, 2, 2);
    EXPECT_EQ(tick(), 16) << "only with a restaurant entered";
    city_view.mode = 7;
    EXPECT_EQ(tick(), 17) << "a wall item placed, without Next";

    // Back to the recorded count of 1, so the items cannot finish the step and only Next is
    // tested.
    hold_items(firm, 3, 2, 1);
    tutorial_state.step = 16;
    EXPECT_EQ(tick(true), 17) << "Next";
}

// Each row sets up one situation at one step and runs a single tick. An expected value equal to
// the step says that the situation must not finish it, so many rules appear twice, once met and
// once just missed.
TEST_F(Steps, AdvanceRulesOfTutorials1To4) {
    struct Case {
        const char* what;
        int8_t tutorial;
        int step;
        std::function<void(Steps&)> setup;
        bool next;
        int expected;
    };
    recipe_res.recipes.resize(3);
    std::strcpy(recipe_res.recipes[2].code, "CREPESMA");
    // Known recipes are counted from 1 and name a recipe that is also counted from 1. The second
    // one names 3, which is recipes[2], the crepes; so current_recipe = 2 means the crepes in this
    // table and 1 means another recipe.
    set_test_known_recipes({{0, {}}, {3, {}}});
    Unit porter;
    // selected_chef = 1 in the row about the porter refers to this unit, whose number matches its
    // place in the array.
    porter.recno = 1, porter.unit_type = 9;
    unit_array.units = {&porter};
    const auto nothing = [](Steps&) {};
    const Case cases[] = {
        // Tutorial 1.
        {"next", 1, 0, nothing, true, 1},
        {"no next", 1, 0, nothing, false, 0},
        {"restaurant entered", 1, 8, [](Steps& t) { t.enter(); }, false, 9},
        {"enter does nothing where an action finishes the step", 1, 8, nothing, true, 8},
        {"still inside", 1, 9, [](Steps& t) { t.enter(); }, false, 9},
        {"left the restaurant", 1, 9, nothing, false, 10},
        {"entered again", 1, 10, [](Steps& t) { t.enter(); }, false, 11},
        {"catalogue open", 1, 12, [](Steps&) { interior_panel.visible = 1; }, false, 13},
        {"catalogue on another tab", 1, 13,
         [](Steps&) {
             show_catalogue(1);
         },
         false, 13},
        {"catalogue on tab 2", 1, 13,
         [](Steps&) {
             show_catalogue(2);
         },
         false, 14},
        {"tab 2 in mode 3 is not enough", 1, 15,
         [](Steps& t) {
             t.enter();
             // Replaces the mode 2 that enter() set. The same tab in mode 2 does finish step 15,
             // as the test before this one shows.
             city_view.mode = 3;
             show_catalogue(2);
         },
         false, 15},
        {"sub-tab 5", 1, 18,
         [](Steps&) {
             show_catalogue(2, 5);
         },
         false, 18},
        {"sub-tab 4", 1, 18,
         [](Steps&) {
             show_catalogue(2, 4);
         },
         false, 19},
        // Tutorial 2.
        {"food menu open", 2, 0, [](Steps&) { food_menu_interface.is_open = 1; }, false, 1},
        {"recipe book open, add button never hovered", 2, 1, [](Steps&) { recipe_menu_interface.is_open = 1; },
         false, 1},
        {"recipe book open after hovering the add button", 2, 1,
         [](Steps&) {
             food_menu_interface.is_open = 1;
             food_menu_interface.buttons.set("FdAddRec", 150, 150, 200, 200);
             mouse_at(160, 160);
             // The gate is what notices the hover: the mouse at (160, 160) lies on the add button
             // at 150 to 200. The book opens only after that; open without the hover, as in the
             // row before, it does not finish the step.
             TutorialSteps::gate();
             recipe_menu_interface.is_open = 1;
         },
         false, 2},
        {"recipe book back in its first state after its second", 2, 5,
         [](Steps&) {
             recipe_menu_interface.state = 2;
             // Lets the step see state 2 while it lasts. The tick sees only the state that
             // follows, and state 1 alone is no proof that the second state was reached.
             TutorialSteps::gate();
             recipe_menu_interface.state = 1;
         },
         false, 6},
        {"recipe book never in its second state", 2, 5, nothing, false, 5},
        {"a dish added", 2, 6,
         [](Steps& t) {
             t.enter();
             // close_screens() cleared the recorded count to 0, so one dish on the menu is already
             // one more than before.
             set_test_menu(t.firm, {3});
         },
         false, 7},
        {"a dish added while still choosing", 2, 6,
         [](Steps& t) {
             t.enter();
             set_test_menu(t.firm, {3});
             // The dish is there as in the row before, but the step waits until the choosing is
             // over.
             recipe_menu_interface.set_menu_target = 1;
         },
         false, 6},
        {"beverage panel open inside", 2, 10,
         [](Steps& t) {
             t.enter();
             beverage_panel.visible = 1;
         },
         false, 11},
        {"beverage panel open outside", 2, 10, [](Steps&) { beverage_panel.visible = 1; }, false, 10},
        {"a beverage added", 2, 11,
         [](Steps& t) {
             t.enter();
             set_test_menu(t.firm, {}, {}, 1);
         },
         false, 12},
        {"title arrows shown, then hidden", 2, 13,
         [](Steps&) {
             food_menu_interface.buttons.set("FdMuTiLe", 10, 10, 20, 20);
             // The arrows must have been seen before their absence counts, or the step would be
             // over before they ever showed.
             TutorialSteps::gate();
             food_menu_interface.buttons.remove("FdMuTiLe");
         },
         false, 14},
        {"title arrows still shown", 2, 13,
         [](Steps&) {
             food_menu_interface.buttons.set("FdMuTiLe", 10, 10, 20, 20);
             TutorialSteps::gate();
         },
         false, 13},
        {"a dish removed", 2, 18,
         [](Steps& t) {
             t.enter();
             set_test_menu(t.firm, {3});
             // Two dishes were recorded and one is on the menu, so one was removed. The next row
             // has two against two and stays.
             tutorial_panel.scratch_count[0] = 2;
         },
         false, 19},
        {"no dish removed", 2, 18,
         [](Steps& t) {
             t.enter();
             set_test_menu(t.firm, {3, 3});
             tutorial_panel.scratch_count[0] = 2;
         },
         false, 18},
        // Tutorial 3.
        {"chef screen open", 3, 0, [](Steps&) { chef_panel.is_open = 1; }, false, 1},
        {"hiring", 3, 1, [](Steps&) { chef_panel.action = 1; }, false, 2},
        {"staff page", 3, 2,
         [](Steps&) {
             chef_panel.is_open = 1;
             chef_panel.page = 2;
         },
         false, 3},
        {"next before every role is hired", 3, 3, [](Steps& t) { t.enter(); }, true, 3},
        {"a porter chosen", 3, 9, [](Steps&) { chef_panel.selected_chef = 1; }, false, 10},
        {"nobody chosen", 3, 9, nothing, false, 9},
        {"restaurant opened", 3, 11,
         [](Steps& t) {
             t.enter();
             t.firm.open_for_business = 1;
         },
         false, 12},
        {"reports on their report page", 3, 16,
         [](Steps&) {
             report_panel.visible = 1;
             report_panel.current_tab = ReportIn::TAB_REPORT;
         },
         false, 17},
        {"reports on their goal page", 3, 20,
         [](Steps&) {
             report_panel.visible = 1;
             report_panel.current_tab = ReportIn::TAB_GOAL;
         },
         false, 21},
        {"goal view 1", 3, 21,
         [](Steps&) {
             // The goal tab opened as the report centre opens it, then on its goal page.
             report_goal_panel.create(-1, -1, 0, 0, 0, 1, 0);
             report_goal_panel.open();
             report_goal_panel.show();
             report_goal_panel.show_goal_page();
         },
         false, 22},
        // Tutorial 4.
        {"no restaurant selected", 4, 2, nothing, true, 2},
        {"next", 4, 2, [](Steps& t) { t.enter(); }, true, 3},
        {"not the top storey", 4, 4,
         [](Steps& t) {
             t.enter();
             t.firm.top_storey = 2, t.firm.first_storey = 1;
             // The storey shown is compared with the firm's top storey: 1 against 2 stays, 2
             // against 2 in the next row goes on.
             t.floor.storey = 1;
         },
         false, 4},
        {"the top storey", 4, 4,
         [](Steps& t) {
             t.enter();
             t.firm.top_storey = 2, t.firm.first_storey = 1;
             t.floor.storey = 2;
         },
         false, 5},
        {"catalogue open", 4, 5,
         [](Steps& t) {
             t.enter();
             interior_panel.visible = 1;
         },
         false, 6},
        {"sub-tab 1 pressed", 4, 6,
         [](Steps& t) {
             t.enter();
             show_catalogue(2, 1);
         },
         false, 7},
        {"recipe book open", 4, 9,
         [](Steps& t) {
             t.enter();
             recipe_menu_interface.is_open = 1;
         },
         false, 10},
        {"another recipe chosen", 4, 11,
         [](Steps& t) {
             t.enter();
             t.firm.top_storey = 2, t.firm.first_storey = 1;
             t.floor.storey = 1;
             recipe_menu_interface.is_open = 1;
             // The storey is right here, one below the top, and only the recipe is wrong. The next
             // row turns this round: the crepes, but on the top storey. Both right together take
             // step 11 to 12, as the test of the step actions shows.
             recipe_menu_interface.current_recipe = 1;
         },
         false, 11},
        {"the crepes chosen on the top storey", 4, 11,
         [](Steps& t) {
             t.enter();
             t.firm.top_storey = 2, t.firm.first_storey = 1;
             t.floor.storey = 2;
             recipe_menu_interface.is_open = 1;
             recipe_menu_interface.current_recipe = 2;
         },
         false, 11},
        {"tables there and the recipe book open", 4, 12,
         [](Steps& t) {
             t.enter();
             // One table is enough, as long as the recipe book is open too.
             hold_items(t.firm, 2, 14, 1);
             recipe_menu_interface.is_open = 1;
         },
         false, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.tutorial) + " step " + std::to_string(c.step) + ": " + c.what);
        // Clears what earlier rows left, including the scratch values in which steps remember
        // counts and things seen. It also closes the storey, so show_storey() has to come after
        // it.
        close_screens();
        reset_test_firm(firm);
        // Resetting the firm loses these two, and they are set again for each row.
        firm.recno = 1, firm.sale_mode = 1;
        show_storey();
        floor.storey = 0;
        // The step is set before the row's setup, because some setups call gate() and that must
        // act on this step, and because they enter the restaurant only after the screens were
        // closed.
        start(c.tutorial, c.step);
        c.setup(*this);
        EXPECT_EQ(tick(c.next), c.expected);
    }
}

TEST_F(Steps, Tutorial1Step14NextPutsTheEnteredRestaurantInMode1) {
    start(1, 14);
    ASSERT_EQ(tick(true), 15);
    // Next moves the step on either way; only the change of mode depends on being inside.
    EXPECT_EQ(city_view.mode, 0) << "not entered: the mode stays";
    start(1, 14, true);
    // Mode 7 also counts as inside and is brought to 1, so the result does not depend on the mode
    // in which the restaurant was entered.
    city_view.mode = 7;
    ASSERT_EQ(tick(true), 15);
    EXPECT_EQ(city_view.mode, 1);
}

// Step 17 needs two things: the mouse was seen over the recipe list, which gate() remembers, and
// the food menu is open. Leaving it records the number of dishes, here 3, and step 18 ends when
// the menu holds fewer.
TEST_F(Steps, Tutorial2Step17RecordsTheDishesForStep18) {
    start(2, 17, true);
    set_test_menu(firm, {3, 3, 3});
    recipe_menu_interface.is_open = 1;
    recipe_menu_interface.buttons.set("RcList", 100, 100, 200, 200);
    mouse_at(150, 150);
    TutorialSteps::gate(); // the list seen
    EXPECT_EQ(tick(), 17) << "the food menu closed";
    food_menu_interface.is_open = 1;
    ASSERT_EQ(tick(), 18);
    EXPECT_EQ(tutorial_panel.scratch_count[0], 3);
    EXPECT_EQ(tick(), 18);
    // Two dishes remain against the recorded three.
    firm.get_food_menu()->dishes.pop_back();
    EXPECT_EQ(tick(), 19) << "a dish taken off the menu";
}

TEST_F(Steps, StepActionsOfTutorials3And4) {
    // Tutorial 3, step 0: the room deselected and the scratch values cleared.
    start(3, 0);
    // Opening the tutorial leaves the scratch values alone, so a 0 after the tick shows that
    // finishing step 0 cleared them.
    tutorial_panel.scratch[5] = 9;
    chef_panel.is_open = 1;
    city_view.selected_room = 4;
    call_log.start();
    ASSERT_EQ(tick(), 1);
    EXPECT_EQ(tutorial_panel.scratch[5], 0);
    EXPECT_EQ(city_view.selected_room, 0);
    EXPECT_TRUE(call_log.lines().empty());

    // Step 3: Next once every role is hired records the staff items.
    Unit staff[4];
    for (int i = 0; i < 4; ++i) {
        // Gives the four units types 5, 7, 9 and 11, one for each role the step asks for. With a
        // role missing Next does nothing, as the table of advance rules shows for an empty firm.
        staff[i].unit_type = uint8_t(5 + 2 * i);
        staff[i].recno = i + 1;
        unit_array.units.push_back(&staff[i]);
        list_test_unit(firm, staff[i]);
    }
    // Put in place before Next is pressed, because leaving step 3 records the total, 2, and step 4
    // waits for a larger one.
    hold_items(firm, 15, 117, 2);
    start(3, 3, true);
    city_view.selected_room = 4;
    call_log.start();
    ASSERT_EQ(tick(true), 4);
    EXPECT_EQ(tutorial_panel.scratch_count[0], 2);
    EXPECT_TRUE(call_log.lines().empty());
    EXPECT_EQ(chef_panel.staff_list_row_count(), 4) << "the staff screen read the staff again";
    EXPECT_EQ(city_view.selected_room, 0);
    // Two against the recorded two: the items there at the start do not finish the step.
    EXPECT_EQ(tick(), 4);
    hold_items(firm, 15, 117, 3);
    EXPECT_EQ(tick(), 5) << "one more staff item";

    // Steps 12 and 13: the game paused and run again (or the reverse) goes on, pausing it.
    start(3, 12);
    // Step 13 wants both states seen, running and paused, in either order. Here the game runs,
    // stops and runs again, and neither the unchanged state nor the first change alone is enough.
    sys.running = 1;
    ASSERT_EQ(tick(true), 13);
    EXPECT_EQ(tick(), 13);
    sys.running = 0;
    EXPECT_EQ(tick(), 13);
    sys.running = 1;
    // Finishing the step pauses the game and has to keep this speed: game_speed goes to 0 and the
    // 2 moves to paused_speed, from where it can be taken up again.
    sys.game_speed = 2;
    EXPECT_EQ(tick(), 14);
    EXPECT_EQ(sys.running, 0) << "the bottom bar's pause control paused the game";
    EXPECT_EQ(sys.game_speed, 0);
    EXPECT_EQ(sys.paused_speed, 2);

    // Tutorial 4, steps 0 and 1: the walls hidden while the stove goes in, shown again after.
    hide_storey();
    floor_array.free_all(); // the staff items go: the stove takes their place
    show_storey();
    // The firm's own list of storeys is emptied as well, so that it does not keep naming ones that
    // free_all() just removed.
    firm.floors.clear();
    Item stove;
    stove.recno = 1, stove.item_id = 1;
    item_array.items = {&stove};
    start(4, 0, true);
    // A value other than 0, so that both the hiding and the return to the earlier setting can be
    // seen.
    city_view.wall_display = 2;
    EXPECT_EQ(tick(), 0);
    // Puts item 1, the stove, on the storey where the selected cell (4, 4) meets it. Until then
    // step 0 waits, as the tick before shows.
    floor.items = {{nullptr, 1, 0, 0, 0, 0, 4, 4, 5, 5}};
    city_view.selected_x = city_view.selected_y = 4;
    ASSERT_EQ(tick(), 1);
    EXPECT_EQ(city_view.wall_display, 0);
    ASSERT_EQ(tick(true), 2);
    EXPECT_EQ(city_view.wall_display, 2);

    // Step 4: on the top storey the catalogue closes.
    start(4, 4, true);
    interior_panel.visible = 1;
    // The firm has a single storey and it is the one shown, so the top is reached at once.
    firm.top_storey = 1, firm.first_storey = 1, floor.storey = 1;
    ASSERT_EQ(tick(), 5);
    EXPECT_EQ(interior_panel.visible, 0);

    // Step 11: the crepes chosen one storey below the top: the book closes and the kitchen
    // room is selected with the catalogue shown for it.
    recipe_res.recipes.resize(3);
    std::strcpy(recipe_res.recipes[2].code, "CREPESMA");
    // Only the crepes are known now, so they are known recipe 1 here and not 2 as in the table of
    // advance rules.
    set_test_known_recipes({{3, {}}});
    list_test_room(floor, 2, 0, 0, 9, 9);
    // The kitchen, of kind 1, is listed second, so its room number 2 differs from its kind. The
    // checks below can then tell whether the number or the kind was used.
    list_test_room(floor, 1, 10, 0, 19, 9);
    start(4, 11, true);
    firm.top_storey = 2, firm.first_storey = 1, floor.storey = 1;
    recipe_menu_interface.is_open = 1;
    recipe_menu_interface.current_recipe = 1;
    call_log.start();
    ASSERT_EQ(tick(), 12);
    EXPECT_FALSE(recipe_menu_interface.is_open);
    EXPECT_EQ(interior_panel.visible, 1);
    EXPECT_EQ(recipe_array.get(1)->flag, 1) << "the book closed on its recipe, now seen";
    EXPECT_EQ(interior_panel.room_kind, 1) << "the catalogue of the kitchen";
    EXPECT_EQ(city_view.selected_room, 2);
    clear_test_rooms(floor);
}

// Each row sets up a screen, presses at one point and checks the gate's last answer. Many rows
// come in pairs that differ only in the step, or in one condition, so that the one thing that
// opens the gate is pinned down.
TEST_F(Steps, GatesOfTutorials1To4) {
    struct Case {
        const char* what;
        int8_t tutorial;
        int step;
        std::function<void(Steps&)> setup;
        int32_t x, y;
        int clicks;
        int32_t swallowed;
    };
    const auto bar = [](const char* key) {
        // The rows that use a bar button press at (110, 710), inside this rectangle.
        return [key](Steps&) { bot_menu_bar.buttons.set(key, 100, 700, 130, 730); };
    };
    const auto top = [](const char* key) {
        return [key](Steps&) { top_menu_bar.buttons.set(key, 100, 5, 130, 25); };
    };
    // Outside the city view the bottom bar's buttons are no always-usable area.
    const auto bar_elsewhere = [](const char* key) {
        return [key](Steps&) {
            sys.view_mode = 4;
            bot_menu_bar.buttons.set(key, 100, 700, 130, 730);
        };
    };
    const auto room = [](Steps& t) {
        t.enter();
        // The room reaches from 0 to 10 and the mouse is over cell (5, 5). The end itself is not
        // part of the room: the row that moves the mouse to cell x = 10 counts as outside.
        list_test_room(t.floor, 1, 0, 0, 10, 10);
        city_view.under_mouse.on_floor = 1;
        city_view.under_mouse.cell_x = city_view.under_mouse.cell_y = 5;
    };
    const auto floor_buttons = [](Steps& t) {
        t.enter();
        sys.view_mode = 4;
        // The two buttons leave a gap from y = 716 to 719. The press at 717 lands in it, so a
        // let-through there shows that the gate takes the whole span from one button to the other.
        bot_menu_bar.buttons.set("BFup", 100, 700, 130, 715);
        bot_menu_bar.buttons.set("BFdown", 100, 720, 130, 735);
    };
    const auto nothing = [](Steps&) {};
    const Case cases[] = {
        {"tutorial 1 step 5", 1, 5, nothing, 300, 300, 1, 1},
        {"tutorial 1 step 9 Leave", 1, 9, top("Leave"), 110, 15, 1, 0},
        {"tutorial 1 step 9 elsewhere", 1, 9, top("Leave"), 300, 15, 1, 1},
        {"tutorial 1 step 8 Leave", 1, 8, top("Leave"), 110, 15, 1, 1},
        {"tutorial 1 step 20 BAdvent", 1, 20, bar("BAdvent"), 110, 710, 1, 0},
        {"tutorial 1 step 19 BAdvent", 1, 19, bar("BAdvent"), 110, 710, 1, 1},
        {"tutorial 1 step 20 adventure panel", 1, 20,
         [](Steps&) {
             adventure_panel.visible = 1;
             adventure_panel.area = {200, 200, 400, 400};
         },
         300, 300, 1, 0},
        {"tutorial 1 step 20 adventure panel closed", 1, 20,
         [](Steps&) {
             // The area is the same as in the row before, but the panel is not visible, so its
             // rectangle alone must not let the press through.
             adventure_panel.area = {200, 200, 400, 400};
         },
         300, 300, 1, 1},
        {"tutorial 2 any step", 2, 4, nothing, 300, 300, 1, 1},
        {"tutorial 3 step 0 BChef", 3, 0, bar_elsewhere("BChef"), 110, 710, 1, 0},
        {"tutorial 3 step 1 BChef", 3, 1, bar_elsewhere("BChef"), 110, 710, 1, 1},
        {"tutorial 3 step 11 BOpen", 3, 11, bar("BOpen"), 110, 710, 1, 0},
        {"tutorial 3 step 10 BOpen", 3, 10, bar("BOpen"), 110, 710, 1, 1},
        {"tutorial 3 step 12 BSp3", 3, 12, bar("BSp3"), 110, 710, 1, 0},
        {"tutorial 3 step 13 anything", 3, 13, nothing, 300, 300, 1, 0},
        {"tutorial 3 step 14 anything", 3, 14, nothing, 300, 300, 1, 1},
        {"tutorial 3 step 23 anything", 3, 23, nothing, 300, 300, 1, 0},
        {"tutorial 4 step 17 without a restaurant", 4, 17, nothing, 300, 300, 1, 1},
        {"tutorial 4 step 17", 4, 17, [](Steps& t) { t.enter(); }, 300, 300, 1, 0},
        {"tutorial 4 step 0 double click into a room", 4, 0, room, 300, 300, 2, 0},
        {"tutorial 4 step 0 single click into a room", 4, 0, room, 300, 300, 1, 1},
        {"tutorial 4 step 0 double click outside the rooms", 4, 0,
         [room](Steps& t) {
             room(t);
             // Set after room(t), which puts the mouse over cell 5.
             city_view.under_mouse.cell_x = 10;
         },
         300, 300, 2, 1},
        {"tutorial 4 step 1 double click into a room", 4, 1, room, 300, 300, 2, 1},
        {"tutorial 4 step 4 no kitchen: double click into a room", 4, 4, room, 300, 300, 2, 0},
        {"tutorial 4 step 4 kitchen: double click into a room", 4, 4,
         [room](Steps& t) {
             room(t);
             // This item gives the firm its kitchen, and step 4 changes sides: without one a
             // double click into a room passes and the floor buttons do not, with one it is the
             // other way round.
             hold_items(t.firm, 4, 19, 1);
         },
         300, 300, 2, 1},
        {"tutorial 4 step 4 kitchen: between the floor buttons", 4, 4,
         [floor_buttons](Steps& t) {
             floor_buttons(t);
             hold_items(t.firm, 4, 19, 1);
         },
         110, 717, 1, 0},
        {"tutorial 4 step 4 no kitchen: between the floor buttons", 4, 4, floor_buttons, 110, 717, 1, 1},
        {"tutorial 4 step 15 recipe list", 4, 15,
         [](Steps& t) {
             t.enter();
             // Outside the city view, so that the list passes only because step 15 allows it. The
             // row for step 14 has the same screen and is refused.
             sys.view_mode = 4;
             recipe_menu_interface.is_open = 1;
             recipe_menu_interface.buttons.set("RcList", 100, 100, 200, 200);
         },
         150, 150, 1, 0},
        {"tutorial 4 step 14 recipe list", 4, 14,
         [](Steps& t) {
             t.enter();
             sys.view_mode = 4;
             recipe_menu_interface.is_open = 1;
             recipe_menu_interface.buttons.set("RcList", 100, 100, 200, 200);
         },
         150, 150, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.tutorial) + " step " + std::to_string(c.step) + ": " + c.what);
        // Also resets the mouse button. The rows press with one and the same time, so a click left
        // from the row before could turn a single click into a double one.
        close_screens();
        reset_test_firm(firm);
        firm.recno = 1, firm.sale_mode = 1;
        show_storey();
        // Rooms listed by an earlier row would otherwise still be on the storey and make a click
        // outside land in one.
        clear_test_rooms(floor);
        // The state alone is enough here: gate() is called directly, without the panel being
        // opened or drawn.
        run_at(c.tutorial, c.step);
        c.setup(*this);
        int32_t result = 0;
        for (int i = 0; i < c.clicks; ++i) {
            press(c.x, c.y);
            // For a double click the first answer is overwritten; the row states the answer to the
            // second press.
            result = TutorialSteps::gate();
        }
        EXPECT_EQ(result, c.swallowed);
    }
}

// Drawing the panel also runs the step's draw hook, which records the rectangles to point at and
// shows or hides the next button. No tick is run, so the step stays where the row put it.
TEST_F(Steps, DrawHooksPointAtTheControlAndHideNextUntilTheActionIsDone) {
    struct Case {
        const char* what;
        int8_t tutorial;
        int step;
        std::function<void(Steps&)> setup;
        const char* pointed;
        bool next_shown;
    };
    const auto bar = [](const char* key) {
        return [key](Steps&) { bot_menu_bar.buttons.set(key, 100, 700, 130, 730); };
    };
    const auto nothing = [](Steps&) {};
    const Case cases[] = {
        {"tutorial 1 step 1: the panel", 1, 1, nothing, "20,40,319,239 ", true},
        {"tutorial 1 step 2", 1, 2, nothing, "", true},
        {"tutorial 1 step 6: the top bar's first block", 1, 6,
         [](Steps&) {
             top_menu_bar.area = {0, 0, 1023, 27};
             // The block starts at element_x[0] and is 140 pixels wide, 200 to 339, with the
             // height of the bar's area.
             top_menu_bar.element_x[0] = 200;
         },
         "200,0,339,27 ", true},
        {"tutorial 1 step 8: from BackRest to Leave", 1, 8,
         [](Steps&) {
             top_menu_bar.buttons.set("BackRest", 500, 4, 520, 24);
             // The pointed rectangle encloses both buttons: x from 500 of the first to 600 of the
             // second, and y from 2 to 26, the taller of the two.
             top_menu_bar.buttons.set("Leave", 560, 2, 600, 26);
         },
         "500,2,600,26 ", false},
        {"tutorial 1 step 12: BInter", 1, 12, bar("BInter"), "100,700,130,730 ", false},
        {"tutorial 1 step 15: the catalogue's item area", 1, 15,
         [](Steps&) {
             interior_panel.visible = 1;
             // The item area is measured from the window's corner (400, 300): 17 right and 42 down
             // give (417, 342), and 327 and 166 give the far corner (727, 466).
             interior_panel.window = {400, 300, 800, 600};
         },
         "417,342,727,466 ", false},
        {"tutorial 1 step 18: not on tab 2", 1, 18,
         [](Steps&) {
             add_catalogue_button(interior_panel.main_tabs, 2, {10, 10, 20, 20});
             // Chooses tab 1 although a tab 2 with a rectangle exists. The step points at sub-tab
             // 4 only while tab 2 is chosen, so nothing is pointed at.
             show_catalogue(1);
         },
         "", false},
        {"tutorial 1 step 18: sub-tab 4", 1, 18,
         [](Steps&) {
             show_catalogue(2);
             add_catalogue_button(interior_panel.sub_tabs, 3, {10, 10, 20, 20});
             // Two sub-tabs stand side by side and neither is chosen, so the rectangle expected
             // shows that the step finds its sub-tab by kind and not by position.
             add_catalogue_button(interior_panel.sub_tabs, 4, {30, 10, 40, 20});
         },
         "30,10,40,20 ", false},
        {"tutorial 1 step 20: BAdvent", 1, 20, bar("BAdvent"), "100,700,130,730 ", true},
        {"tutorial 2 step 0: BMenu", 2, 0, bar("BMenu"), "100,700,130,730 ", false},
        {"tutorial 2 step 0: menu open", 2, 0,
         [](Steps&) {
             bot_menu_bar.buttons.set("BMenu", 100, 700, 130, 730);
             // With the menu open there is no button left to point at, yet Next stays hidden,
             // because opening the menu is what finishes the step.
             food_menu_interface.is_open = 1;
         },
         "", false},
        {"tutorial 3 step 3: roles missing", 3, 3, [](Steps& t) { t.enter(); }, "", false},
        {"tutorial 3 step 12: the speed buttons", 3, 12,
         [](Steps&) {
             // Only the first and the last speed button are set, and the rectangle expected runs
             // from the left of one to the right of the other.
             bot_menu_bar.buttons.set("BSp1", 100, 700, 110, 710);
             bot_menu_bar.buttons.set("BSp4", 130, 700, 140, 710);
         },
         "100,700,140,710 ", true},
        {"tutorial 4 step 5: BInter", 4, 5, bar("BInter"), "100,700,130,730 ", false},
        {"tutorial 4 step 5: catalogue open", 4, 5,
         [](Steps&) {
             bot_menu_bar.buttons.set("BInter", 100, 700, 130, 730);
             interior_panel.visible = 1;
         },
         "", false},
        {"tutorial 4 step 7", 4, 7, nothing, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.tutorial) + " step " + std::to_string(c.step) + ": " + c.what);
        close_screens();
        // Started after the screens are closed and before the setup, so that the controls the row
        // places are the only ones there when the panel is drawn.
        start(c.tutorial, c.step);
        c.setup(*this);
        view_2d.clear();
        tutorial_panel.disp_if_visible(7);
        EXPECT_EQ(pointed(), c.pointed);
        EXPECT_EQ(tutorial_panel.next_button_shown(), c.next_shown);
    }
    // Tutorial 1 step 0 points at the next button.
    close_screens();
    start(1, 0);
    view_2d.clear();
    tutorial_panel.disp_if_visible(7);
    // Read after the panel was drawn, and the expected text is built from the button's own
    // corners, since its place follows from the panel's rectangle.
    const Button& next = tutorial_panel.next_button;
    EXPECT_EQ(pointed(), std::to_string(next.x1) + "," + std::to_string(next.y1) + "," +
                             std::to_string(next.x2) + "," + std::to_string(next.y2) + " ");
}
