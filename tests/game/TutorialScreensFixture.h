#pragma once
// A running tutorial over the screens' state that the step checks read: every screen closed and
// without controls at the start, the city view shown with no restaurant entered; the tests open
// screens, place controls and move the mouse.
#include "shell/PushInput.h"
#include "firm/Firm.h"
#include "game/Tutorial.h"
#include "game/TutorialPanel.h"
#include "game/TutorialSteps.h"
#include "interior/Floor.h"
#include "interior/Place.h"
#include "item/ItemRes.h"
#include "screens/build/BeverIn.h"
#include "screens/build/InterIn.h"
#include "screens/front/GameOpti.h"
#include "screens/front/OpMenu.h"
#include "screens/hud/AdventIn.h"
#include "screens/hud/BotBar.h"
#include "screens/hud/SuppList.h"
#include "screens/hud/TopBar.h"
#include "screens/menu/FdMenuIn.h"
#include "screens/menu/RecipeIn.h"
#include "screens/report/RepoGoal.h"
#include "screens/report/RepoRepo.h"
#include "screens/report/ReportIn.h"
#include "screens/report/RestPane.h"
#include "screens/staff/ChefIn.h"
#include "screens/staff/CustomIn.h"
#include "shell/InputDevice.h"
#include "shell/Sys.h"
#include "view/CityView.h"

#include <cstring>
#include <vector>

namespace tutorial_test {

// Tutorial n at that step, with enough boxes to advance from any step.
inline void run_at(int8_t tutorial, int step) {
    tutorial_state.clear();
    tutorial_state.tutorial_number = tutorial;
    tutorial_state.boxes.resize(40);
    tutorial_state.box_count = 40;
    for (TutorialBox& box : tutorial_state.boxes)
        std::strcpy(box.text, "Box text");
    tutorial_state.step = int8_t(step);
}

inline void close_screens() {
    bot_menu_bar.buttons.clear();
    bot_menu_bar.area = {0, 0, -1, -1};
    top_menu_bar.buttons.clear();
    top_menu_bar.area = {0, 0, -1, -1};
    top_menu_bar.element_x[0] = top_menu_bar.element_x[1] = 0;
    interior_panel.deinit();
    recipe_menu_interface.reset();
    food_menu_interface.is_open = 0;
    food_menu_interface.window = {0, 0, -1, -1};
    food_menu_interface.buttons.clear();
    food_menu_interface.takes_escape = 0;
    chef_panel.reset();
    report_panel.visible = 0;
    report_panel.current_tab = ReportIn::TAB_MANAGE;
    report_panel.window = {0, 0, -1, -1};
    report_panel.buttons.clear();
    report_goal_panel.close();
    if (report_goal_panel.created) report_goal_panel.destroy();
    report_goal_panel.page = RepoGoal::PAGE_SCORE;
    report_goal_panel.buttons.clear();
    report_report_panel.visible = 0;
    report_report_panel.page = report_report_panel.period = 0;
    report_report_panel.buttons.clear();
    beverage_panel.close();
    beverage_panel.mode = 0;
    beverage_panel.window = {0, 0, -1, -1};
    supplier_panel.visible = 0;
    supplier_panel.window = {0, 0, -1, -1};
    restaurant_panel.visible = restaurant_panel.list_shown = 0;
    restaurant_panel.page = RestPane::PAGE_LIST;
    restaurant_panel.list_area = {0, 0, -1, -1};
    customer_panel.close();
    customer_panel.page = CustomIn::LIST_PAGE;
    customer_panel.complaints_seen = 0;
    customer_panel.buttons.clear();
    customer_panel.window = {0, 0, -1, -1};
    adventure_panel.visible = 0;
    adventure_panel.area = {0, 0, -1, -1};
    option_menu.visible = 0;
    game_option_menu.visible = 0;
    city_view.mode = 0;
    city_view.selected_firm = nullptr;
    city_view.selected_occupier = 0;
    city_view.open_floor = 0;
    city_view.under_mouse = {};
    city_view.selected_x = city_view.selected_y = 0;
    sys.view_mode = VIEW_MODE_CITY;
    std::memset(tutorial_panel.scratch, 0, sizeof tutorial_panel.scratch);
    std::memset(tutorial_panel.scratch_count, 0, sizeof tutorial_panel.scratch_count);
    input_device.flush();
    input_device.event_char = 0;
    input_device.left_button = input_device.right_button = {};
    input_device.mouse_x = input_device.mouse_y = -100;
}

// A catalogue tab or cell of that kind (a main tab's group, a sub-tab's furniture type, a cell's
// source row) at that rectangle (an empty one: not created), as the bar builds them; the bar
// frees it.
inline Button* add_catalogue_button(std::vector<Button*>& list, int32_t kind, ScreenRect r = {0, 0, -1, -1}) {
    auto* b = new Button;
    b->user_word_1 = uint32_t(kind);
    if (r.x1 <= r.x2) {
        b->created = 1;
        b->x1 = int16_t(r.x1), b->y1 = int16_t(r.y1), b->x2 = int16_t(r.x2), b->y2 = int16_t(r.y2);
    }
    list.push_back(b);
    return b;
}

// The position from 1 of the catalogue button of that kind in the list, 0 when none.
inline int16_t catalogue_index(const std::vector<Button*>& list, int32_t kind) {
    for (size_t i = 0; i < list.size(); ++i)
        if (InterIn::kind_of(list[i]) == kind) return int16_t(i + 1);
    return 0;
}

// The catalogue bar's chosen main tab and sub-tab: those of that group and type (0 none).
inline void choose_catalogue_tabs(int32_t group, int32_t type) {
    InterIn& cat = interior_panel;
    cat.main_tab = catalogue_index(cat.main_tabs, group);
    cat.sub_tab = catalogue_index(cat.sub_tabs, type);
}

// The catalogue bar shown on a main tab of that group and, unless 0, a sub-tab of that type.
inline void show_catalogue(int32_t group, int32_t type = 0) {
    InterIn& cat = interior_panel;
    cat.visible = 1;
    if (!catalogue_index(cat.main_tabs, group)) add_catalogue_button(cat.main_tabs, group);
    if (type && !catalogue_index(cat.sub_tabs, type)) add_catalogue_button(cat.sub_tabs, type);
    choose_catalogue_tabs(group, type);
}

inline void mouse_at(int32_t x, int32_t y) {
    input_device.mouse_x = x, input_device.mouse_y = y;
}

// A left press at (x, y); a second one at once makes a double click.
inline void press(int32_t x, int32_t y, uint32_t time = 100000) {
    push_left_press(x, y, time);
}

} // namespace tutorial_test
