// The areas every tutorial step lets through, and the pointers into the interior catalogue.
#include "firm/Firm.h"
#include "game/Tutorial.h"
#include "game/TutorialPanel.h"
#include "game/TutorialStepKit.h"
#include "interior/Floor.h"
#include "interior/Place.h"
#include "item/ItemArray.h"
#include "item/ItemRes.h"
#include "screens/build/BeverIn.h"
#include "screens/build/InterIn.h"
#include "screens/front/GameOpti.h"
#include "screens/front/OpMenu.h"
#include "screens/hud/BotBar.h"
#include "screens/hud/SuppList.h"
#include "screens/menu/FdMenuIn.h"
#include "screens/menu/RecipeIn.h"
#include "screens/report/ReportIn.h"
#include "screens/report/RestPane.h"
#include "screens/staff/ChefIn.h"
#include "screens/staff/CustomIn.h"
#include "shell/InputDevice.h"
#include "shell/Sys.h"
#include "view/CityView.h"

#include <strings.h>

namespace {

using Kit = TutorialStepKit;

// What one area says about the input: not its area, let it through, or leave it to the step.
enum Answer { GO_ON, USABLE, STEP_RULED };

// True when the mouse is over a button whose kind is in `kinds`, or, with `other_kinds`, over one
// whose kind is not. So {3} with `other_kinds` matches each cell but those of kind 3, and an empty
// list with it matches whatever button the mouse is on.
bool over_any(const std::vector<Button*>& buttons, std::initializer_list<int32_t> kinds,
              bool other_kinds = false) {
    for (const Button* b : buttons) {
        bool listed = false;
        for (int32_t k : kinds)
            listed |= InterIn::kind_of(b) == k;
        if (listed != other_kinds && Kit::mouse_in(InterIn::rect_of(b))) return true;
    }
    return false;
}

bool over_open_window(const PopUpWin& w) {
    return (w.state & PopUpWin::OPEN) && Kit::mouse_in(ScreenRect{w.x1, w.y1, w.x2, w.y2});
}

// The interior catalogue while a restaurant is entered.
Answer catalogue(int32_t tutorial, int32_t step) {
    const InterIn& cat = interior_panel;
    if (!cat.visible) return GO_ON;
    // Outside the window only the two rotate controls belong to the catalogue, and they stay with
    // the step. Elsewhere the answer is GO_ON, so that the areas asked later get their turn.
    if (!Kit::mouse_in(cat.window))
        return Kit::over(cat.areas, "IRotL") || Kit::over(cat.areas, "IRotR") ? STEP_RULED : GO_ON;
    // These exceptions must come before the general answers at the end, which open nearly the
    // whole window. In tutorial 1 the cells stay with the step through step 13, and sub-tabs 4 and
    // 5 from step 14 to 17; at step 18, which is finished by choosing sub-tab 4, they are usable.
    if (tutorial == 1) {
        if (step <= 13 && over_any(cat.cells, {}, true)) return STEP_RULED;
        if (step == 13 && over_any(cat.sub_tabs, {9, 10, 11})) return STEP_RULED;
        if (step >= 14 && step <= 17 && over_any(cat.sub_tabs, {4, 5})) return STEP_RULED;
    }
    if (tutorial == 2 && step == 5 && Kit::over(cat.areas, "CloseInt")) return USABLE;
    // Each control opens at its own step: at step 5 "IRoomBld" is usable while "IRoomDel" still
    // waits for step 8. Up to step 4 only cells of kind 3 can be used.
    if (tutorial == 6) {
        if (step <= 4 && over_any(cat.cells, {3}, true)) return STEP_RULED;
        if (step < 5 && Kit::over(cat.areas, "IRoomBld")) return STEP_RULED;
        if (step < 8 && Kit::over(cat.areas, "IRoomDel")) return STEP_RULED;
    }
    if (tutorial >= 3) return USABLE;
    // Reached by tutorials below 3 only: main tabs 1 and 4 are left to the step, the rest of the
    // window is free.
    return over_any(cat.main_tabs, {1, 4}) ? STEP_RULED : USABLE;
}

// Answers USABLE or GO_ON, never STEP_RULED. The in-game option menu is looked at only while the
// other one is not visible.
Answer option_menus() {
    if (option_menu.is_visible()) {
        const ScreenRect window{option_menu.x1, option_menu.y1, option_menu.x2, option_menu.y2};
        if (Kit::mouse_in(window)) return USABLE;
        // The pop-ups are tested on their own as well, since the menu's own rectangle need not
        // cover them.
        for (const PopUpWin* w :
             {&option_menu.quit_title_window, &option_menu.quit_windows_window, &option_menu.restart_window,
              &option_menu.lost_box, &option_menu.skip_window})
            if (over_open_window(*w)) return USABLE;
    } else if (game_option_menu.is_visible()) {
        if (Kit::mouse_in(game_option_menu.window) || Kit::mouse_in(game_option_menu.areas[0]) ||
            Kit::mouse_in(game_option_menu.areas[1]))
            return USABLE;
    }
    return GO_ON;
}

// The recipe and food-menu books, the beverage and supplier panels (tutorials 2 and later).
Answer menu_screens(int32_t tutorial, int32_t step, bool city) {
    if (city && (Kit::over(bot_menu_bar.buttons, "BRecipe") || Kit::over(bot_menu_bar.buttons, "BMenu")))
        return USABLE;
    const RecipeIn& book = recipe_menu_interface;
    if (book.is_open) {
        const HelpKeyRects& b = book.buttons;
        // The single buttons must be asked before the book's window, which would otherwise answer
        // USABLE for them too.
        if (tutorial == 2 && step == 2 && Kit::over(b, "RcList")) return STEP_RULED;
        if (tutorial == 2 && step == 6)
            for (const char* key : {"PrevReci", "NextReci", "RcAdd", "RcSelect"})
                if (Kit::over(b, key)) return STEP_RULED;
        if (tutorial == 5 && step == 6 && Kit::over(b, "RcList")) return STEP_RULED;
        if (Kit::mouse_in(book.window)) return USABLE;
    }
    const FdMenuIn& menu = food_menu_interface;
    if (menu.is_open) {
        const HelpKeyRects& b = menu.buttons;
        // On this step "FdAddRec" is the one control let through here; it is tested first because
        // the next line hands the whole window to the step.
        if (tutorial == 2 && step == 1) {
            if (Kit::over(b, "FdAddRec")) return USABLE;
            if (Kit::over(b, "CloseInt") || Kit::mouse_in(menu.window)) return STEP_RULED;
        }
        if (Kit::mouse_in(menu.window) || Kit::over(b, "FdDishes") || Kit::over(b, "FdNextPg") ||
            Kit::over(b, "FdPrevPg"))
            return USABLE;
    }
    if ((beverage_panel.is_open() && Kit::mouse_in(beverage_panel.window)) ||
        (supplier_panel.visible && Kit::mouse_in(supplier_panel.window)))
        return USABLE;
    return GO_ON;
}

// The staff, customer, restaurant and report screens (tutorials 3 and later).
Answer staff_screens(int32_t tutorial, int32_t step, bool city) {
    const HelpKeyRects& bar = bot_menu_bar.buttons;
    if (city) {
        for (const char* key : {"BRest", "BCust", "BChef", "BReport"})
            if (Kit::over(bar, key)) return USABLE;
        // On step 25 of tutorial 6 the play and stop buttons are not claimed here, so unless a
        // later area covers the mouse they end as STEP_RULED.
        if (!(tutorial == 6 && step == 25) && (Kit::over(bar, "BPlay") || Kit::over(bar, "BStop")))
            return USABLE;
    }
    if (restaurant_panel.list_shown && Kit::mouse_in(restaurant_panel.list_area)) return USABLE;
    // Only the bottom edge follows the panel's window; the left, top and right edges are fixed
    // numbers that must be kept in step with the panel's layout.
    if (customer_panel.is_open && Kit::mouse_in(ScreenRect{8, 32, 240, customer_panel.window.y2}))
        return USABLE;
    const ChefIn& chef = chef_panel;
    if (chef.is_open) {
        // The restaurant arrows and the transfer button stay with the step even where they lie
        // inside the window, hence the test before it.
        for (const char* key : {"NextRest", "BackRest", "TranBut"})
            if (Kit::over(chef.buttons, key)) return STEP_RULED;
        if (Kit::mouse_in(chef.window) || (chef.popup_open && Kit::mouse_in(chef.popup))) return USABLE;
    }
    if (report_panel.visible) {
        if (tutorial == 3 &&
            (Kit::over(report_panel.buttons, "RepoList") || Kit::over(report_panel.buttons, "RepoMana")))
            return STEP_RULED;
        if (Kit::mouse_in(report_panel.window)) return USABLE;
    }
    return GO_ON;
}

// Asks the areas in a fixed order and stops at the first that claims the mouse. GO_ON must stay
// zero, since `if (Answer a = ...)` takes any non-zero answer as final. Higher tutorial numbers
// add areas: menus from 2, staff screens from 3, storey and wall buttons from 4.
Answer always_usable() {
    const int32_t tutorial = tutorial_state.tutorial_number;
    const int32_t step = tutorial_state.get_cur_step();
    const bool city = sys.view_mode == VIEW_MODE_CITY;
    const HelpKeyRects& bar = bot_menu_bar.buttons;

    // Comes first so that no later area can free the bottom bar on these steps: everything from
    // its top edge down, except "BOption", is the step's. The empty test matters because an empty
    // rectangle with a top edge of 0 would claim the whole screen height.
    if (tutorial == 6 && step >= 11 && step <= 16 && !Kit::is_empty(bot_menu_bar.area) &&
        input_device.mouse_y >= bot_menu_bar.area.y1 && !Kit::over(bar, "BOption"))
        return STEP_RULED;
    if (city) {
        const int32_t mode = city_view.mode;
        if (mode < 1 && Kit::over(bar, "BOption")) return USABLE;
        // The catalogue is asked only in modes 1 to 9, when a restaurant is entered.
        if (mode >= 1 && mode <= 9) {
            if (Kit::over(bar, "BInter") || Kit::over(bar, "BOption")) return USABLE;
            if (Answer a = catalogue(tutorial, step)) return a;
        }
    }
    if (Answer a = option_menus()) return a;
    if (tutorial >= 2)
        if (Answer a = menu_screens(tutorial, step, city)) return a;
    if (tutorial >= 3)
        if (Answer a = staff_screens(tutorial, step, city)) return a;
    if (tutorial >= 4)
        for (const char* key : {"BFup", "BFdown", "WallOff", "WallTogg"})
            if (Kit::over(bar, key)) return USABLE;
    // No area claimed the mouse, so the step decides.
    return STEP_RULED;
}

// The catalogue entry's item-type name (or, for the decoration sub-tab, the item's own name).
bool item_matches(int32_t item, bool own_key, const char* key, const char* second_key) {
    // Stays null when the item has no record or its type lies outside 1 to `type_count`; such an
    // item matches nothing.
    const char* name = nullptr;
    if (const ItemInfo* info = item_res.find_record(item)) {
        if (own_key)
            name = info->name;
        else if (info->item_type >= 1 && info->item_type <= item_res.type_count)
            name = item_res.get_item_type(info->item_type)->code;
    }
    if (!name) return false;
    // Either key is enough, letter case is ignored and a null key is skipped.
    return (key && !strcasecmp(name, key)) || (second_key && !strcasecmp(name, second_key));
}

} // namespace

// Both a step-ruled area and one nobody claimed give 0 here; the gate then applies the step's own
// rules.
int32_t TutorialPanel::pass_through() {
    return always_usable() == USABLE;
}

// Leads the player one click at a time: with (2, 4) it points at main tab 2 until group 2 is
// shown, and from then on at sub-tab 4. A kind without a button draws nothing.
void TutorialPanel::point_at_catalogue_tab(int32_t tab_kind, int32_t sub_tab_kind) {
    const InterIn& cat = interior_panel;
    if (!cat.visible) return;
    const auto& buttons = cat.main_group() == tab_kind ? cat.sub_tabs : cat.main_tabs;
    const int32_t kind = cat.main_group() == tab_kind ? sub_tab_kind : tab_kind;
    for (const Button* b : buttons)
        if (InterIn::kind_of(b) == kind) {
            const ScreenRect r = InterIn::rect_of(b);
            point_at(r.x1, r.y1, r.x2, r.y2);
        }
}

void TutorialPanel::point_at_catalogue_item(int32_t tab_kind, int32_t sub_tab_kind, const char* item_key,
                                            const char* second_key) {
    const InterIn& cat = interior_panel;
    if (!cat.visible) return;
    // While the wrong page is open the tabs are pointed at instead of the item. The sub-tab is
    // compared only when there is more than one, as otherwise there is none to switch to.
    if (cat.main_group() != tab_kind || (cat.sub_type() != sub_tab_kind && cat.sub_tabs.size() > 1)) {
        point_at_catalogue_tab(tab_kind, sub_tab_kind);
        return;
    }
    const bool own_key = tab_kind == 4 && sub_tab_kind == 8;
    // Only the cells now shown are searched, so an item scrolled out of view gets no pointer. The
    // first match ends the search.
    for (int32_t i = cat.first_shown_cell(), end = cat.end_shown_cell(); i < end; ++i) {
        const Button* b = cat.cells[size_t(i)];
        if (item_matches(InterIn::kind_of(b), own_key, item_key, second_key)) {
            const ScreenRect r = InterIn::rect_of(b);
            point_at(r.x1, r.y1, r.x2, r.y2);
            return;
        }
    }
}

// True only when an item with this id covers the selected spot, not merely when one stands
// somewhere on the floor. The rectangle's edges count as covered, so with x1 = 3 and x2 = 5 the
// columns 3, 4 and 5 all match. Without a selected firm or a place the answer is false.
bool TutorialPanel::is_item_on_floor(int32_t kind) {
    const Firm* firm = city_view.get_selected_firm();
    const Floor* floor = city_view.get_place();
    if (!firm || !floor) return false;
    const int32_t x = city_view.selected_x, y = city_view.selected_y;
    for (const ItemRef& ref : floor->items) {
        const Item* item = item_array.get(ref.recno);
        if (item && item->item_id == kind && x >= ref.x1 && x <= ref.x2 && y >= ref.y1 && y <= ref.y2)
            return true;
    }
    return false;
}
