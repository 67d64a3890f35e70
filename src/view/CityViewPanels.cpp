// The screens of the city view in their fixed orders: the input chain, the four draw passes
// and the closing of every in-game panel. Each screen's own entries decide what it does; a
// screen that has no input or draw entry yet takes no input and draws nothing.
#include "view/CityView.h"

#include "contest/CCRegIn.h"
#include "game/Help.h"
#include "game/TutorialPanel.h"
#include "screens/build/BIngreIn.h"
#include "screens/build/BeverIn.h"
#include "screens/build/BuilBdIn.h"
#include "screens/build/BuilFcIn.h"
#include "screens/build/BuilIpIn.h"
#include "screens/build/BuilRrIn.h"
#include "screens/build/CloseIn.h"
#include "screens/build/IDetaiIn.h"
#include "screens/build/InterIn.h"
#include "screens/build/PDetaiIn.h"
#include "screens/build/PerfIn.h"
#include "screens/front/Credits.h"
#include "screens/front/GameOpEx.h"
#include "screens/front/GameOpti.h"
#include "screens/front/MainMenu.h"
#include "screens/front/OpMenu.h"
#include "screens/front/SandBoxP.h"
#include "screens/front/SelCmp.h"
#include "screens/front/WinLosIn.h"
#include "screens/hud/AdventIn.h"
#include "screens/hud/BotBar.h"
#include "screens/hud/EndMonth.h"
#include "screens/hud/MessagIn.h"
#include "screens/hud/MiniMap.h"
#include "screens/hud/TipsIn.h"
#include "screens/hud/TopBar.h"
#include "screens/hud/UgExtIn.h"
#include "screens/menu/FdMenuIn.h"
#include "screens/menu/OfferFd.h"
#include "screens/menu/RecipRep.h"
#include "screens/menu/RecipeIn.h"
#include "screens/report/RepoGoal.h"
#include "screens/report/RepoList.h"
#include "screens/report/RepoMana.h"
#include "screens/report/RepoRepo.h"
#include "screens/report/ReportIn.h"
#include "screens/report/RestPane.h"
#include "screens/staff/ChefAss.h"
#include "screens/staff/ChefIn.h"
#include "city/EditMenu.h"
#include "screens/staff/Cust4Dlg.h"
#include "screens/staff/Cust4Sel.h"
#include "screens/staff/CustomIn.h"
#include "script/DialogSystem.h"
#include "shell/DemoScreen.h"
#include "ui/PopUpWin.h"
#include "shell/Sys.h"
#include "view/CinematicsPanel.h"

namespace {

// A screen's input entry, whichever form it has.
template <class P> bool detect_of(P& p) {
    // The form is picked at compile time, in this order, so a panel that has both a gated and a
    // plain entry is asked through the gated one. A panel whose entry has another name or
    // signature still compiles and simply reports that it used no input.
    if constexpr (requires { p.detect_if_active(uint8_t(0)); })
        return p.detect_if_active(0) != 0;
    else if constexpr (requires { p.detect(uint8_t(0)); })
        return p.detect(0) != 0;
    else if constexpr (requires { p.detect(); })
        return p.detect() != 0;
    else
        return false;
}

// As with input, the form that tests visibility itself wins over the plain one. When a panel has
// just disp(), no test is made here; where one is needed, the entry in the draw list makes it.
template <class P> void disp_of(P& p, uint8_t layer) {
    if constexpr (requires { p.disp_if_visible(layer); })
        p.disp_if_visible(layer);
    else if constexpr (requires { p.disp(layer); })
        p.disp(layer);
}

// A screen's later layer (its second, third, popup or topmost draw), when it has one.
template <class P> void disp_late_of(P& p, uint8_t layer) {
    if constexpr (requires { p.disp_late(layer); }) p.disp_late(layer);
}

// Separate from disp_late_of because some screens have both, and the draw lists place the two at
// different points. Neither name is tied to one pass: the recipe book's late layer is in pass B,
// the food menu's in pass C.
template <class P> void disp_popups_of(P& p, uint8_t layer) {
    if constexpr (requires { p.disp_popups(layer); }) p.disp_popups(layer);
}

// Asks the method before the raw flags, so a panel that works out its visibility is believed over
// a field. A type with none of the three counts as hidden, and close_if_shown and close_stamped
// then leave it alone.
template <class P> bool is_shown(const P& p) {
    if constexpr (requires { p.is_visible(); })
        return p.is_visible();
    else if constexpr (requires { p.visible; })
        return p.visible != 0;
    else if constexpr (requires { p.is_open; })
        return p.is_open != 0;
    else
        return false;
}

// A screen's close, or, for one that has no close of its own yet, its shown flag cleared.
template <class P> void close_of(P& p) {
    // Runs whether or not the panel is shown. The fallbacks do no more than clear the flag, so
    // anything else the panel holds stays as it was.
    if constexpr (requires { p.close(); })
        p.close();
    else if constexpr (requires { p.visible = 0; })
        p.visible = 0;
    else if constexpr (requires { p.is_open = 0; })
        p.is_open = 0;
}

// Closed with its close time noted, which the panel reads so that the click that closed it
// does not open it again.
template <class P> void close_stamped(P& p) {
    // Leaving early keeps the old stamp: closing a panel that is already shut must not make it
    // look as if it had just been closed.
    if (!is_shown(p)) return;
    close_of(p);
    // Panels name the stamp in one of two ways. A type with neither field fails to compile here,
    // so a panel without a stamp has to go through close_if_shown.
    if constexpr (requires { p.close_tick; })
        p.close_tick = sys.frame_time_ms;
    else
        p.close_time = sys.frame_time_ms;
}

// For panels that keep no close time. The test keeps close() from running on a panel that is
// already shut.
template <class P> void close_if_shown(P& p) {
    if (is_shown(p)) close_of(p);
}

// Calls the first of three names the panel has, and does nothing for a panel with none of them.
// Whether the panel is shown is not asked here.
template <class P> void preview_of(P& p) {
    if constexpr (requires { p.disp_preview(); })
        p.disp_preview();
    else if constexpr (requires { p.render_preview(); })
        p.render_preview();
    else if constexpr (requires { p.render_previews(); })
        p.render_previews();
}

// Makes one list entry: the panel's name as text and a function that asks it. The panels are
// globals, so the lambda captures nothing.
#define INPUT(panel)                                                                                         \
    {                                                                                                        \
#panel, [] { return detect_of(panel); }                                                              \
    }
#define DRAW(panel)                                                                                          \
    {                                                                                                        \
#panel, [](uint8_t l) { disp_of(panel, l); }                                                         \
    }
// Uses the same text as DRAW for the name, so a screen that has its own layer in one pass and its
// late layer in another appears under one name in both lists.
#define LATE(panel)                                                                                          \
    {                                                                                                        \
#panel, [](uint8_t l) { disp_late_of(panel, l); }                                                    \
    }

} // namespace

// The screens before the in-game panels: the settings, the tutorial, the full-screen reports
// and the front screens.
std::vector<CityViewPanelInput>& CityView::input_chain() {
    // Built on the first call and returned by reference, so a change a caller makes to the list
    // lasts for all later calls.
    static std::vector<CityViewPanelInput> chain = {
        INPUT(game_option_menu),    INPUT(game_option_ex),         INPUT(tutorial_panel),
        INPUT(adventure_panel),     INPUT(buy_ingredients_panel),  INPUT(win_lose_screen),
        INPUT(end_of_month_report), INPUT(recipe_research_report),
    };
    return chain;
}

// The in-game panels, each only while no earlier one used the input.
std::vector<CityViewPanelInput>& CityView::panel_chain() {
    // The position in the list is the priority. Where two open panels overlap, the one listed
    // earlier gets the click, so moving an entry changes which panel answers; the bottom bar is
    // asked last.
    static std::vector<CityViewPanelInput> chain = {
        INPUT(building_resturant_rename_panel),
        INPUT(building_resturant_independent_panel),
        INPUT(building_resturant_building_detail_panel),
        INPUT(building_resturant_franchise_panel),
        INPUT(upgrade_exterior_panel),
        INPUT(message_panel),
        INPUT(item_detail_panel),
        INPUT(perf_detail_panel),
        // The dialog's own input: under the recipe book or the chef window it takes nothing, so
        // their clicks over its rectangle reach them.
        {"offer_favor_food_panel", [] { return offer_favor_food_panel.detect() != 0; }},
        INPUT(top_menu_bar),
        {"chef_panel", [] { return chef_panel.is_open && detect_of(chef_panel); }},
        INPUT(customer_panel),
        INPUT(performance_panel),
        INPUT(interior_panel),
        INPUT(mini_map),
        INPUT(restaurant_panel),
        INPUT(beverage_panel),
        INPUT(chef_assignment_panel),
        INPUT(cook_cont_reg_panel),
        INPUT(option_menu),
        INPUT(report_management_panel),
        INPUT(report_list_panel),
        INPUT(report_report_panel),
        INPUT(report_goal_panel),
        INPUT(report_panel),
        INPUT(close_firm_panel),
        INPUT(tips_panel),
        INPUT(bot_menu_bar),
    };
    return chain;
}

// Pass A is the panels' own layer, B their second layers, C the pop-ups over them, D the
// top bar's topmost layer and the tutorial over everything.
std::vector<CityViewPanelDraw>& CityView::draw_pass(char pass) {
    // All four lists are built on the first call, whichever pass is asked for. Within a pass the
    // entries run in list order, and the layer number is handed on to each of them unchanged.
    static std::vector<CityViewPanelDraw> a = {
        DRAW(main_menu),
        DRAW(select_campaign_panel),
        DRAW(cinematics_panel),
        {"city_edit_menu",
         [](uint8_t l) {
             // Calls disp() directly, so the visibility test has to be made here.
             if (city_edit_menu.is_visible()) city_edit_menu.disp(l);
         }},
        DRAW(sand_box_panel),
        DRAW(credits_screen),
        DRAW(mini_map),
        // Under a scripted scene the menu waits for pass B: the scene's letterbox bars, drawn in
        // this pass's middle layer, would cover the frame and rows the menu draws in its first.
        {"option_menu",
         [](uint8_t l) {
             if (!cinematics_panel.is_visible()) disp_of(option_menu, l);
         }},
        {"top_menu_bar",
         [](uint8_t l) {
             // Both bars stay off the screen while the main menu is up, and that condition is kept
             // here in the list, in this entry and the next.
             if (!main_menu.is_visible()) disp_of(top_menu_bar, l);
         }},
        {"bot_menu_bar",
         [](uint8_t l) {
             if (!main_menu.is_visible()) disp_of(bot_menu_bar, l);
         }},
        {"chef_panel",
         [](uint8_t l) {
             // The same condition as in the input chain, so the chef window takes input and is
             // drawn under one rule.
             if (chef_panel.is_open) disp_of(chef_panel, l);
         }},
        DRAW(customer_panel),
        DRAW(performance_panel),
        DRAW(interior_panel),
        DRAW(win_lose_screen),
        DRAW(recipe_menu_interface),
        DRAW(food_menu_interface),
        DRAW(restaurant_panel),
        DRAW(adventure_panel),
        DRAW(end_of_month_report),
        DRAW(recipe_research_report),
        DRAW(close_firm_panel),
        DRAW(tips_panel),
        DRAW(game_option_ex),
        DRAW(cook_cont_reg_panel),
        DRAW(report_panel),
        DRAW(report_management_panel),
        DRAW(report_list_panel),
        DRAW(report_report_panel),
        DRAW(report_goal_panel),
        DRAW(building_resturant_rename_panel),
        DRAW(building_resturant_building_detail_panel),
        DRAW(building_resturant_independent_panel),
        DRAW(building_resturant_franchise_panel),
        DRAW(upgrade_exterior_panel),
        DRAW(message_panel),
        DRAW(item_detail_panel),
        DRAW(perf_detail_panel),
        DRAW(buy_ingredients_panel),
        DRAW(offer_favor_food_panel),
        {"customer_dialog_panel",
         [](uint8_t l) {
             // The same test guards the chef selection in pass B and the dialog system in pass C,
             // so these three disappear and return together. A change to one of them should be
             // made to the others.
             if (!clock_boards_up()) disp_of(customer_dialog_panel, l);
         }},
    };
    // Not all of these are second layers. The beverage panel, the chef assignment, the chef
    // selection and the game options have their own layer here, which puts them after everything
    // in pass A, including the panels they may be opened over.
    static std::vector<CityViewPanelDraw> b = {
        LATE(recipe_menu_interface),
        {"food_menu_popup", [](uint8_t l) { disp_popups_of(food_menu_interface, l); }},
        DRAW(beverage_panel),
        DRAW(chef_assignment_panel),
        LATE(report_panel),
        {"report_management_popup", [](uint8_t l) { disp_popups_of(report_management_panel, l); }},
        LATE(report_report_panel),
        LATE(report_goal_panel),
        LATE(report_list_panel),
        LATE(upgrade_exterior_panel),
        LATE(item_detail_panel),
        LATE(cook_cont_reg_panel),
        LATE(sand_box_panel),
        {"dish_offer_popup", [](uint8_t l) { disp_popups_of(offer_favor_food_panel, l); }},
        {"customer_dialog_select_chef_panel",
         [](uint8_t l) {
             if (!clock_boards_up()) disp_of(customer_dialog_select_chef_panel, l);
         }},
        {"sand_box_panel_third", [](uint8_t l) { disp_popups_of(sand_box_panel, l); }},
        DRAW(game_option_menu),
        {"option_menu_over_scene",
         [](uint8_t l) {
             // The counterpart of the option menu's entry in pass A. The two conditions are
             // opposites, so as long as the scene's visibility does not change between the passes
             // the menu's own layer is drawn by exactly one of them.
             if (cinematics_panel.is_visible()) disp_of(option_menu, l);
         }},
        LATE(win_lose_screen),
        LATE(tips_panel),
        LATE(credits_screen),
        {"option_menu", [](uint8_t l) { disp_popups_of(option_menu, l); }},
    };
    static std::vector<CityViewPanelDraw> c = {
        {"beverage_popups", [](uint8_t l) { disp_popups_of(beverage_panel, l); }},
        {"rt_popup_window",
         [](uint8_t l) {
             // This window keeps its open mark as one bit of a state word, which is_shown does not
             // look at, so the bit is tested here.
             if (rt_popup_window.state & PopUpWin::OPEN) disp_of(rt_popup_window, l);
         }},
        {"food_menu_popup_2", [](uint8_t l) { disp_late_of(food_menu_interface, l); }},
        {"sand_box_panel_fourth", [](uint8_t l) { disp_late_of(sand_box_panel, l); }},
        {"dialog_system",
         [](uint8_t l) {
             if (!clock_boards_up()) disp_of(dialog_system, l);
         }},
        {"top_menu_bar_lists", [](uint8_t l) { top_menu_bar.disp_lists(l); }},
    };
    // The tutorial comes last in the last pass, so nothing from these lists is drawn after it.
    static std::vector<CityViewPanelDraw> d = {
        {"top_menu_bar_notice", [](uint8_t l) { top_menu_bar.disp_notice(l); }},
        DRAW(tutorial_panel),
    };
    // Any letter other than A, B or C gives pass D; a wrong letter is not reported.
    switch (pass) {
    case 'A':
        return a;
    case 'B':
        return b;
    case 'C':
        return c;
    default:
        return d;
    }
}

// The panels' own 3D pictures (a dish, a chef, an item), drawn after the first 2D flush.
void city_view_draw_previews(bool late) {
    // The late call draws two pictures and returns, so the two calls share no work. The recipe
    // book takes part in both, with its preview in the early call and its zoom in the late one.
    if (late) {
        recipe_menu_interface.render_zoom();
        preview_of(chef_assignment_panel);
        return;
    }
    preview_of(buy_ingredients_panel);
    preview_of(recipe_menu_interface);
    // Called by name because render_turn is not one of the names preview_of looks for.
    food_menu_interface.render_turn();
    preview_of(interior_panel);
    preview_of(customer_panel);
    preview_of(chef_panel);
    preview_of(report_management_panel);
    preview_of(upgrade_exterior_panel);
    preview_of(item_detail_panel);
    preview_of(perf_detail_panel);
    preview_of(sand_box_panel);
    preview_of(offer_favor_food_panel);
    preview_of(customer_dialog_panel);
    preview_of(credits_screen);
}

// Closes the panels one after another, noting the close time where a panel keeps one. The three
// flags widen the sweep: without them the restaurant list, the mini map, the dialogs and the
// ingredient purchase stay open.
void CityView::close_all_panels(bool close_restaurant_list, bool close_mini_map, bool close_dialogs) {
    close_if_shown(option_menu);
    bot_menu_bar.popup_open = 0;
    // The bars themselves stay; these flags belong to the lists and the notice that hang from
    // them.
    top_menu_bar.city_list_open = top_menu_bar.firm_list_open = top_menu_bar.notice_open = 0;
    close_stamped(chef_panel);
    close_if_shown(interior_panel);
    close_if_shown(performance_panel);
    close_if_shown(game_option_ex);
    close_stamped(customer_panel);
    // Written out instead of using close_stamped, because the pop-ups and sub-windows have to go
    // and the menu number has to be zero before close() runs. The close time is then noted by
    // hand.
    if (food_menu_interface.is_open) {
        // Closed here, the book hands nothing on to the chain.
        food_menu_interface.close_popups();
        food_menu_interface.close_sub_windows();
        food_menu_interface.menu_id = 0;
        food_menu_interface.close();
        food_menu_interface.close_time = sys.frame_time_ms;
    }
    // A recipe book opened from the purchase is left alone here, since the purchase panel stays
    // open too unless close_dialogs is set. The end of this method deals with that case.
    if (is_shown(recipe_menu_interface) && !recipe_menu_interface.opened_from_purchase)
        recipe_menu_interface.close();
    close_if_shown(beverage_panel);
    close_if_shown(chef_assignment_panel);
    close_if_shown(cook_cont_reg_panel);
    close_if_shown(game_option_menu);
    if (close_mini_map) close_if_shown(mini_map);
    // When the list is to go, after_close() follows close(), and both are skipped if the pane is
    // not visible.
    if (close_restaurant_list) {
        if (restaurant_panel.visible) {
            restaurant_panel.close();
            restaurant_panel.after_close();
        }
    } else if (restaurant_panel.visible) {
        // Left open, the pane falls back to its list of every restaurant.
        restaurant_panel.page = RestPane::PAGE_LIST;
        restaurant_panel.list_shown = 1;
    }
    // The selection is reset just when the panel was open; closed, it keeps what it had.
    if (is_shown(adventure_panel)) {
        close_of(adventure_panel);
        adventure_panel.reset_selection();
    }
    // The five report screens are closed as one group through report_panel. Testing all five
    // matters, because a sub-report can be showing while report_panel itself does not count as
    // shown.
    if (is_shown(report_panel) || is_shown(report_management_panel) || is_shown(report_list_panel) ||
        is_shown(report_report_panel) || is_shown(report_goal_panel))
        report_panel.close();
    close_stamped(building_resturant_rename_panel);
    close_stamped(building_resturant_building_detail_panel);
    close_stamped(building_resturant_independent_panel);
    close_stamped(building_resturant_franchise_panel);
    // Runs even when the detail panel was already closed, so no lot stays selected after this
    // method.
    building_resturant_building_detail_panel.clear_lot_selection();
    close_stamped(upgrade_exterior_panel);
    close_if_shown(message_panel);
    close_stamped(item_detail_panel);
    close_if_shown(perf_detail_panel);
    close_of(cook_cont_reg_panel);
    // These are closed without asking whether they are shown, so their close() has to accept a
    // panel that is already shut.
    close_of(close_firm_panel);
    close_of(tips_panel);
    close_of(offer_favor_food_panel);
    // Clears the open bit alone; the other bits of the state are kept.
    rt_popup_window.state &= ~PopUpWin::OPEN;
    if (close_dialogs) {
        dialog_system.del_all_dialog();
        close_of(customer_dialog_panel);
        close_of(customer_dialog_select_chef_panel);
        close_of(buy_ingredients_panel);
        // Reached once the purchase panel has been closed. The mark is cleared before close(), so
        // the book closes as an ordinary one, and a later call is not held back by the test
        // further up.
        if (recipe_menu_interface.opened_from_purchase) {
            recipe_menu_interface.opened_from_purchase = 0;
            recipe_menu_interface.close();
        }
    }
}
