// The areas every tutorial step lets through, and the pointers into the interior catalogue.
#include "item/ItemFill.h"
#include "TutorialScreensFixture.h"
#include "interior/FloorArray.h"
#include "item/ItemArray.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

using namespace tutorial_test;

namespace {

// The screens, menus and tutorial state are globals that the tests write directly, so anything
// left open would decide the answers of the next test. Both SetUp() and TearDown() close the
// screens, and TearDown() also puts back the option menu's created flag, the game option menu's
// window and the tutorial state.
class Areas : public ::testing::Test {
protected:
    void SetUp() override { close_screens(); }
    void TearDown() override {
        close_screens();
        option_menu.created = 0;
        // An empty rectangle: its right and bottom edges of -1 lie before the left and top edges
        // of 0, so no point falls inside it.
        game_option_menu.window = {0, 0, -1, -1};
        tutorial_state.clear();
    }
};

// The catalogue open in a restaurant: tabs of kinds 1, 2 and 4, sub-tabs of kinds 4, 5 and 9,
// one item button, its close button, and a turn button outside its window.
void open_catalogue() {
    city_view.mode = 2;
    InterIn& cat = interior_panel;
    cat.visible = 1;
    cat.window = {500, 300, 900, 600};
    // Main tabs and sub-tabs share the left edges 510, 540 and 570 and differ in y, 310 to 330
    // against 340 to 360. The points in the table below and the x1 values in the pointer test rest
    // on these numbers.
    add_catalogue_button(cat.main_tabs, 1, {510, 310, 530, 330});
    add_catalogue_button(cat.main_tabs, 2, {540, 310, 560, 330});
    add_catalogue_button(cat.main_tabs, 4, {570, 310, 590, 330});
    add_catalogue_button(cat.sub_tabs, 4, {510, 340, 530, 360});
    add_catalogue_button(cat.sub_tabs, 5, {540, 340, 560, 360});
    add_catalogue_button(cat.sub_tabs, 9, {570, 340, 590, 360});
    add_catalogue_button(cat.cells, 7, {510, 400, 560, 450});
    cat.areas.set("CloseInt", 880, 300, 900, 320);
    // Its right edge of 420 lies left of the window's edge at 500, so a hit on the window cannot
    // account for a hit here.
    cat.areas.set("IRotL", 400, 400, 420, 420);
}

} // namespace

// Goes through 12 tutorials of 35 steps, 420 pairs, with the same points each time, so an answer
// that depended on the step would show up in the trace with its pair.
TEST_F(Areas, TheOpenOptionMenuWorksAtEveryStepOfEveryTutorial) {
    option_menu.created = 1;
    // The menu covers (500, 300) and ends at y 456; the skip window spans y 460 to 560 and covers
    // (500, 500). Each of the two mouse points therefore hits one of them and not the other.
    option_menu.x1 = 400, option_menu.y1 = 200, option_menu.x2 = 616, option_menu.y2 = 456;
    option_menu.skip_window.x1 = 380, option_menu.skip_window.y1 = 460;
    option_menu.skip_window.x2 = 640, option_menu.skip_window.y2 = 560;
    for (int8_t tutorial = 1; tutorial <= 12; ++tutorial)
        for (int step = 0; step < 35; ++step) {
            SCOPED_TRACE(std::to_string(tutorial) + " step " + std::to_string(step));
            run_at(tutorial, step);
            option_menu.visible = 1;
            mouse_at(500, 300);
            EXPECT_EQ(tutorial_panel.pass_through(), 1);
            EXPECT_EQ(TutorialSteps::gate(), 0);
            // Its confirmation windows work while they are open.
            mouse_at(500, 500);
            EXPECT_EQ(tutorial_panel.pass_through(), 0);
            option_menu.skip_window.state = PopUpWin::OPEN;
            EXPECT_EQ(TutorialSteps::gate(), 0);
            option_menu.skip_window.state = 0;
            // Closed, it takes nothing: the step decides again.
            option_menu.visible = 0;
            mouse_at(500, 300);
            EXPECT_EQ(tutorial_panel.pass_through(), 0);
            // The game option menu in its place.
            game_option_menu.visible = 1;
            // This window also covers (500, 300), so the mouse stays where it was and the changed
            // answer comes from the game option menu alone.
            game_option_menu.window = {300, 100, 700, 500};
            EXPECT_EQ(tutorial_panel.pass_through(), 1);
            game_option_menu.visible = 0;
        }
}

// Each row opens what it needs, puts the mouse on one point and compares pass_through() with 1 or
// 0. Many rows come in pairs that mark where the answer turns: the item cell of tutorial 1 is
// refused at step 12 and let through at step 15.
TEST_F(Areas, UsableAreasByTutorialStepAndScreen) {
    struct Case {
        const char* what;
        int8_t tutorial;
        int step;
        std::function<void()> setup;
        int32_t x, y;
        int32_t usable;
    };
    const auto bar = [](const char* key) {
        // The pointer is copied into the closure and read when the row runs. That works because
        // the keys are string literals, which live as long as the program.
        return [key] { bot_menu_bar.buttons.set(key, 100, 700, 130, 730); };
    };
    const auto entered_bar = [](const char* key) {
        return [key] {
            // The restaurant counts as entered in this mode: with the same button and point,
            // "BInter" gives 0 through bar() and 1 through here.
            city_view.mode = 3;
            bot_menu_bar.buttons.set(key, 100, 700, 130, 730);
        };
    };
    // A screen open over (100, 100)-(400, 400), with the control of the key (if any) at
    // (150, 150)-(200, 200).
    const auto screen = [](auto& panel, auto open_flag) {
        // Built in three stages: the panel and its open flag, then the key, then the setup a row
        // runs. The flag is a pointer to member because the panels name it differently, is_open or
        // visible. The reference to the panel stays valid since the panels are globals.
        return [&panel, open_flag](const char* key) {
            return [&panel, open_flag, key] {
                panel.*open_flag = 1;
                panel.window = {100, 100, 400, 400};
                // A null key adds no control. Rows that pass null point at (300, 300), which tests
                // the bare window.
                if (key) panel.buttons.set(key, 150, 150, 200, 200);
            };
        };
    };
    const auto recipe_book = screen(recipe_menu_interface, &RecipeIn::is_open);
    const auto food_menu = screen(food_menu_interface, &FdMenuIn::is_open);
    const auto chef_screen = screen(chef_panel, &ChefIn::is_open);
    const auto report = screen(report_panel, &ReportIn::visible);
    // The room tool of the catalogue.
    const auto room_tool = [] {
        open_catalogue();
        interior_panel.areas.set("IRoomDel", 600, 500, 650, 550);
    };
    const auto customer_screen = [] {
        customer_panel.is_open = 1;
        // The two rows with this window point at x 100 and x 300. Both lie inside its width of
        // 600, so the window's edge does not explain their different answers.
        customer_panel.window = {0, 0, 600, 500};
    };
    // The whole bottom bar, with one button on it.
    const auto bar_area = [](const char* key) {
        return [key] {
            bot_menu_bar.area = {0, 690, 1023, 767};
            bot_menu_bar.buttons.set(key, 100, 700, 130, 730);
        };
    };
    const Case cases[] = {
        {"BOption in the city view", 1, 5, bar("BOption"), 110, 710, 1},
        {"BInter needs a restaurant entered", 1, 5, bar("BInter"), 110, 710, 0},
        {"BInter in a restaurant", 1, 5, entered_bar("BInter"), 110, 710, 1},
        {"BOption in a restaurant", 1, 5, entered_bar("BOption"), 110, 710, 1},
        {"nothing there", 1, 5, entered_bar("BInter"), 300, 300, 0},
        {"outside the city view", 1, 5,
         [] {
             bot_menu_bar.buttons.set("BOption", 100, 700, 130, 730);
             sys.view_mode = 4;
         },
         110, 710, 0},
        // The catalogue.
        {"tutorial 1 item before step 14", 1, 12, open_catalogue, 520, 410, 0},
        {"tutorial 1 item at step 15", 1, 15, open_catalogue, 520, 410, 1},
        {"tutorial 1 step 13 sub-tab 9", 1, 13, open_catalogue, 575, 345, 0},
        {"tutorial 1 step 12 sub-tab 9", 1, 12, open_catalogue, 575, 345, 1},
        {"tutorial 1 step 15 sub-tab 4", 1, 15, open_catalogue, 515, 345, 0},
        {"tutorial 1 step 18 sub-tab 4", 1, 18, open_catalogue, 515, 345, 1},
        {"tutorial 1 tab 1", 1, 13, open_catalogue, 515, 315, 0},
        {"tutorial 1 tab 2", 1, 13, open_catalogue, 545, 315, 1},
        {"tutorial 2 tab 4", 2, 3, open_catalogue, 575, 315, 0},
        {"tutorial 3 tab 4", 3, 3, open_catalogue, 575, 315, 1},
        {"tutorial 1 the rest of the window", 1, 3, open_catalogue, 700, 500, 1},
        {"tutorial 2 step 5 close button", 2, 5, open_catalogue, 890, 310, 1},
        {"a turn button outside the window", 4, 3, open_catalogue, 410, 410, 0},
        {"a turn button over a floor button is the step's", 4, 3,
         [] {
             open_catalogue();
             // The button gets the exact rectangle of "IRotL", so (410, 410) hits both.
             bot_menu_bar.buttons.set("BFup", 400, 400, 420, 420);
         },
         410, 410, 0},
        {"tutorial 6 step 4 item of kind 7", 6, 4, open_catalogue, 520, 410, 0},
        {"tutorial 6 step 5 item of kind 7", 6, 5, open_catalogue, 520, 410, 1},
        {"tutorial 6 step 6 room tool", 6, 6, room_tool, 610, 510, 0},
        {"tutorial 6 step 8 room tool", 6, 8, room_tool, 610, 510, 1},
        // Recipe and food-menu books.
        {"BRecipe in tutorial 1", 1, 3, bar("BRecipe"), 110, 710, 0},
        {"BRecipe in tutorial 2", 2, 3, bar("BRecipe"), 110, 710, 1},
        {"BMenu in tutorial 2", 2, 3, bar("BMenu"), 110, 710, 1},
        {"recipe list in tutorial 2 step 2", 2, 2, recipe_book("RcList"), 160, 160, 0},
        {"recipe list in tutorial 2 step 3", 2, 3, recipe_book("RcList"), 160, 160, 1},
        {"recipe add area in tutorial 2 step 6", 2, 6, recipe_book("RcAdd"), 160, 160, 0},
        {"recipe list in tutorial 5 step 6", 5, 6, recipe_book("RcList"), 160, 160, 0},
        {"recipe book in tutorial 1", 1, 3, recipe_book(nullptr), 300, 300, 0},
        {"FdAddRec in tutorial 2 step 1", 2, 1, food_menu("FdAddRec"), 160, 160, 1},
        {"food menu's close button in tutorial 2 step 1", 2, 1, food_menu("CloseInt"), 160, 160, 0},
        {"food menu window in tutorial 2 step 1", 2, 1, food_menu(nullptr), 300, 300, 0},
        {"food menu window in tutorial 2 step 2", 2, 2, food_menu(nullptr), 300, 300, 1},
        {"FdNextPg outside the window", 2, 2,
         [] {
             food_menu_interface.is_open = 1;
             // No window is set, so the button's own rectangle has to let the point through.
             food_menu_interface.buttons.set("FdNextPg", 500, 500, 520, 520);
         },
         510, 510, 1},
        {"beverage panel in tutorial 2", 2, 3,
         [] {
             beverage_panel.visible = 1;
             beverage_panel.window = {100, 100, 400, 400};
         },
         300, 300, 1},
        {"supplier panel in tutorial 1", 1, 3,
         [] {
             supplier_panel.visible = 1;
             supplier_panel.window = {100, 100, 400, 400};
         },
         300, 300, 0},
        // Staff, customers and reports.
        {"BChef in tutorial 2", 2, 3, bar("BChef"), 110, 710, 0},
        {"BChef in tutorial 3", 3, 3, bar("BChef"), 110, 710, 1},
        {"BPlay in tutorial 6 step 24", 6, 24, bar("BPlay"), 110, 710, 1},
        {"BPlay in tutorial 6 step 25", 6, 25, bar("BPlay"), 110, 710, 0},
        {"chef screen window", 3, 5, chef_screen(nullptr), 300, 300, 1},
        {"chef screen NextRest", 3, 5, chef_screen("NextRest"), 160, 160, 0},
        {"chef screen TranBut", 7, 5, chef_screen("TranBut"), 160, 160, 0},
        {"chef screen pop-up outside its window", 3, 5,
         [] {
             chef_panel.is_open = 1;
             chef_panel.popup_open = 1;
             chef_panel.popup = {500, 500, 600, 600};
         },
         550, 550, 1},
        {"report management button in tutorial 3", 3, 15, report("RepoMana"), 160, 160, 0},
        {"report management button in tutorial 4", 4, 15, report("RepoMana"), 160, 160, 1},
        {"customer panel's left column", 3, 5, customer_screen, 100, 400, 1},
        {"customer panel right of its left column", 3, 5, customer_screen, 300, 400, 0},
        {"restaurant list", 3, 5,
         [] {
             restaurant_panel.list_shown = 1;
             restaurant_panel.list_area = {10, 10, 50, 50};
         },
         20, 20, 1},
        {"BFdown in tutorial 3", 3, 5, bar("BFdown"), 110, 710, 0},
        {"BFdown in tutorial 4", 4, 5, bar("BFdown"), 110, 710, 1},
        {"WallTogg in tutorial 4", 4, 5, bar("WallTogg"), 110, 710, 1},
        // Tutorial 6 keeps the bottom bar to itself from step 11 to 16, except "BOption".
        {"tutorial 6 step 12 over BChef", 6, 12, bar_area("BChef"), 110, 710, 0},
        {"tutorial 6 step 17 over BChef", 6, 17, bar_area("BChef"), 110, 710, 1},
        {"tutorial 6 step 12 over BOption", 6, 12, bar_area("BOption"), 110, 710, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The setups add to shared lists and set shared flags, so the screens are closed before
        // each row.
        close_screens();
        run_at(c.tutorial, c.step);
        // The setup comes after run_at(), so the fields it sets, such as the view mode, are the
        // ones the check sees.
        c.setup();
        mouse_at(c.x, c.y);
        EXPECT_EQ(tutorial_panel.pass_through(), c.usable);
    }
}

TEST_F(Areas, CataloguePointersFollowTheTabsAndThePage) {
    // Two items share the type LAMP, so a search by type stops at LAMP1 while a search by an
    // item's own key can tell LAMP1 from LAMP2. Cells 1, 2 and 3 below stand for these items in
    // this order.
    item_fill::items({{"CHAIR1", 1, 1}, {"LAMP1", 3, 2}, {"LAMP2", 3, 2}});
    item_fill::types({"CHAIR", "LAMP"});
    run_at(1, 0);
    open_catalogue();
    InterIn& cat = interior_panel;
    // The list holds owning pointers, so the cell made by open_catalogue() is deleted before the
    // list is cleared.
    for (Button* b : cat.cells)
        delete b;
    cat.cells.clear();
    add_catalogue_button(cat.cells, 1, {510, 400, 540, 430});
    add_catalogue_button(cat.cells, 2, {550, 400, 580, 430});
    add_catalogue_button(cat.cells, 3, {590, 400, 620, 430});
    // One row of two columns makes a page of two cells: from first_visible 1 it shows cells 1 and
    // 2, from 3 it shows cell 3.
    cat.grid_rows = 1, cat.grid_columns = 2;
    cat.first_visible = 1;
    // Returns the left edge of each pointer, followed by a blank, and sets the count back to zero.
    // A check thus sees what was added since the one before, and "" means nothing was pointed at.
    const auto pointed = [] {
        std::string out;
        for (int32_t i = 0; i < tutorial_panel.pointed_count; ++i)
            out += std::to_string(tutorial_panel.pointed[i].x1) + " ";
        tutorial_panel.pointed_count = 0;
        return out;
    };
    tutorial_panel.pointed_count = 0;
    // Another tab shown: every tab button of the kind; the tab shown: its sub-tab.
    choose_catalogue_tabs(1, 0);
    tutorial_panel.point_at_catalogue_tab(2, 5);
    EXPECT_EQ(pointed(), "540 ");
    choose_catalogue_tabs(2, 0);
    // Tab 2 is shown now, so the pointer moves from the main row to the sub-tab row, where kind 5
    // starts at 540 too. The next call, for kind 9, answers 570 from that same row.
    tutorial_panel.point_at_catalogue_tab(2, 5);
    EXPECT_EQ(pointed(), "540 ");
    tutorial_panel.point_at_catalogue_tab(2, 9);
    EXPECT_EQ(pointed(), "570 ");
    // An item needs its sub-tab shown when the tab has several.
    tutorial_panel.point_at_catalogue_item(2, 5, "LAMP", nullptr);
    // Sub-tab kind 0 is chosen, so the pointer leads to sub-tab 5 first and not to the lamp at
    // 550.
    EXPECT_EQ(pointed(), "540 ");
    choose_catalogue_tabs(2, 5);
    tutorial_panel.point_at_catalogue_item(2, 5, "LAMP", nullptr);
    EXPECT_EQ(pointed(), "550 ") << "the first visible item of that type";
    cat.first_visible = 3;
    tutorial_panel.point_at_catalogue_item(2, 5, "LAMP", nullptr);
    EXPECT_EQ(pointed(), "590 ");
    tutorial_panel.point_at_catalogue_item(2, 5, "CHAIR", nullptr);
    EXPECT_EQ(pointed(), "") << "not on the visible page";
    cat.first_visible = 1;
    tutorial_panel.point_at_catalogue_item(2, 5, "SOFA", "CHAIR");
    EXPECT_EQ(pointed(), "510 ") << "the second key";
    // Decoration (tab 4, sub-tab 8) is searched by the item's own key.
    add_catalogue_button(cat.sub_tabs, 8);
    choose_catalogue_tabs(4, 8);
    // LAMP2 is cell 3 and the page shows cells 1 and 2, so nothing is found. A search by type
    // would have answered 550 with LAMP1.
    tutorial_panel.point_at_catalogue_item(4, 8, "LAMP2", nullptr);
    EXPECT_EQ(pointed(), "");
    tutorial_panel.point_at_catalogue_item(4, 8, "LAMP1", nullptr);
    EXPECT_EQ(pointed(), "550 ");
    // A tab with one sub-tab shows its items whatever sub-tab kind is asked.
    for (size_t i = 1; i < cat.sub_tabs.size(); ++i)
        delete cat.sub_tabs[i];
    // The buttons were deleted just above, as resize() drops the pointers without freeing them.
    // Sub-tab kind 4 at index 0 remains.
    cat.sub_tabs.resize(1);
    choose_catalogue_tabs(2, 4);
    tutorial_panel.point_at_catalogue_item(2, 5, "CHAIR", nullptr);
    EXPECT_EQ(pointed(), "510 ");
    cat.visible = 0;
    tutorial_panel.point_at_catalogue_item(2, 5, "CHAIR", nullptr);
    EXPECT_EQ(pointed(), "");
    item_fill::clear();
}

TEST_F(Areas, AnItemOnTheFloorCountsOnlyOnTheStoreyShownAtTheSelectedSpot) {
    Item stove;
    // The floor refers to the stove by record number 1, while is_item_on_floor() is asked for item
    // id 5.
    stove.recno = 1, stove.item_id = 5;
    item_array.items = {&stove};
    Floor floor, other; // the stove stands on the first storey only
    // The item covers x 10 to 12 and y 10 to 11. The spot (11, 11) counts although it lies on the
    // bottom edge, and x 13 does not.
    floor.items = {{nullptr, 1, 0, 0, 0, 0, 10, 10, 12, 11}};
    Firm firm;
    floor_array.floors = {&floor, &other}; // listed, not owned
    city_view.open_floor = 1;
    EXPECT_FALSE(tutorial_panel.is_item_on_floor(5)) << "no restaurant selected";
    city_view.selected_firm = &firm;
    city_view.selected_occupier = 0;
    city_view.selected_x = 11, city_view.selected_y = 11;
    EXPECT_TRUE(tutorial_panel.is_item_on_floor(5));
    EXPECT_FALSE(tutorial_panel.is_item_on_floor(6));
    city_view.selected_x = 13;
    EXPECT_FALSE(tutorial_panel.is_item_on_floor(5));
    city_view.selected_x = 11;
    city_view.open_floor = 2;
    EXPECT_FALSE(tutorial_panel.is_item_on_floor(5)) << "the restaurant shows another storey";
    city_view.open_floor = 0;
    // Both arrays hold addresses of locals, so they are emptied before the locals go.
    floor_array.floors.clear();
    item_array.items.clear();
}
