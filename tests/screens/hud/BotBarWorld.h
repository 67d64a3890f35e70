#pragma once
// The bottom bar over the offscreen device at 1024 x 768 with the sample data's BOTBAR and pop-up
// sets: a city (BAYTOWN, city 1) and a second one (NORTHBAY, city 2), the player's three-storey
// restaurant and a one-storey one of a competitor in the first, and the game state every test
// sets up from a clean start (city view, campaign, tutorial, time, events, tips, panels).
#include "../ScreenFixture.h"
#include "city/City.h"
#include "firm/FirmTestSupport.h"
#include "game/Game.h"
#include "game/GameEventSys.h"
#include "game/GameTime.h"
#include "game/TipsArray.h"
#include "game/Tutorial.h"
#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "screens/build/BuilBdIn.h"
#include "screens/build/BuilFcIn.h"
#include "screens/build/BuilIpIn.h"
#include "screens/build/BuilRrIn.h"
#include "screens/build/CloseIn.h"
#include "screens/build/InterIn.h"
#include "screens/front/GameOpti.h"
#include "screens/front/OpMenu.h"
#include "screens/hud/AdventIn.h"
#include "screens/hud/BotBar.h"
#include "screens/hud/MessagIn.h"
#include "screens/hud/MiniMap.h"
#include "screens/hud/TipsIn.h"
#include "screens/hud/UgExtIn.h"
#include "screens/menu/FdMenuIn.h"
#include "screens/menu/RecipeIn.h"
#include "screens/report/ReportIn.h"
#include "screens/report/RestPane.h"
#include "screens/staff/ChefIn.h"
#include "screens/staff/CustomIn.h"
#include "shell/PushInput.h"
#include "shell/Sys.h"
#include "ui/BmpRes.h"
#include "unit/UnitArray.h"
#include "view/CityView.h"

#include <cstring>

class BotBarWorld : public ScreenFixture {
protected:
    static constexpr int32_t W = 1024, H = 768, Y0 = H - 39;
    City cities[2];
    Firm own, rival;
    Floor* storeys[3] = {};
    Floor* rival_floor = nullptr;

    void SetUp() override {
        ScreenFixture::SetUp();
        bottom_bar_res.load("BOTBAR");
        popup_win_res.load("POPUPWIN");
        for (int32_t c = 0; c < 2; ++c)
            cities[c].city_id = int16_t(c + 1);
        enter(own, "Corner Bistro", 1, 3);
        enter(rival, "Green Fork", 2, 1);
        for (int32_t s = 1; s <= 3; ++s)
            storeys[s - 1] = own.get_floor(s);
        rival_floor = rival.get_floor(1);
        reset_state();
        // The inbox counts as shown only once created, as the game's load creates it.
        message_panel.created = 1;
        bot_menu_bar.init();
    }
    void TearDown() override {
        bot_menu_bar.deinit();
        reset_state();
        // The cities go with the fixture: the view keeps no pointer to them for the next test.
        city_view.shown_city = nullptr;
        message_panel.created = 0;
        forget_test_firms();
        floor_array.free_all();
        unit_array.units.clear();
        popup_win_res.free();
        bottom_bar_res.free();
        ScreenFixture::TearDown();
    }

    // The firm with `storey_count` storeys from storey 1, in city 1.
    static void enter(Firm& f, const char* name, int16_t group, int32_t storey_count) {
        std::strncpy(f.name, name, sizeof f.name - 1);
        f.city_recno = 1;
        f.group_recno = group;
        f.first_storey = 1;
        f.top_storey = int16_t(storey_count);
        f.open_for_business = 1;
        enter_test_firm(f);
        for (int32_t s = 1; s <= storey_count; ++s) {
            auto* floor = new Floor;
            floor->storey = int16_t(s);
            floor->occupier_recno = f.recno;
            id_list_add(f.floors, floor_array.add(floor));
        }
    }

    void reset_state() {
        city_view.mode = 0;
        city_view.wall_display = 2;
        city_view.selected_firm = nullptr;
        city_view.selected_occupier = 0;
        city_view.open_floor = 0;
        city_view.selected_room = 0;
        city_view.city_index = 0;
        city_view.shown_city = &cities[0];
        city_view.view = nullptr;
        city_view.camera_manager.progress = 1.0f;
        cur_game.campaign_id = cur_game.scenario_id = cur_game.tutorial_id = 0;
        tutorial_state.tutorial_number = 0;
        tutorial_state.step = 0;
        sys.running = 1;
        sys.game_speed = 1;
        sys.paused_speed = sys.prev_speed = 0;
        sys.skip_anchor = sys.saved_anchor = 0;
        sys.frame_time_ms = 1000;
        game_event_sys.enabled = 1;
        game_event_sys.clear();
        tips_array.clear();
        option_menu.visible = 0;
        game_option_menu.visible = 0;
        recipe_menu_interface.is_open = 0;
        chef_panel.is_open = 0;
        food_menu_interface.is_open = 0;
        tips_panel.visible = 0;
        customer_panel.is_open = 0;
        close_firm_panel.visible = 0;
        interior_panel.visible = 0;
        restaurant_panel.visible = restaurant_panel.list_shown = 0;
        adventure_panel.visible = 0;
        report_panel.visible = 0;
        upgrade_exterior_panel.visible = 0;
        upgrade_exterior_panel.mode = UgExtIn::MODE_UPGRADES;
        message_panel.visible = 0;
        mini_map.visible = 0;
        for (uint8_t* v : {&building_resturant_building_detail_panel.visible,
                           &building_resturant_independent_panel.visible, &building_resturant_franchise_panel.visible,
                           &building_resturant_rename_panel.visible})
            *v = 0;
        own.open_for_business = 1;
        own.has_new_message = 0;
        own.messages.clear();
        BotBar::message_blink = BotBar::Blink{};
        BotBar::event_blink = BotBar::Blink{};
        scripted::reset();
    }

    // The restaurant view of the player's restaurant on storey s.
    void show_storey(int32_t s) {
        city_view.mode = CV_MODE_INTERIOR;
        city_view.selected_firm = &own;
        city_view.open_floor = storeys[s - 1]->recno;
    }

    // One layer-1 pass (states and drawing); the buttons then take input.
    static void pass() {
        view_2d.clear();
        bot_menu_bar.disp(1);
        view_2d.clear();
    }
    static Button& button(int32_t id) { return bot_menu_bar.bar_buttons[id]; }
    // A press on the button's middle and its release, the bar asked after each; whether it
    // handled either.
    static bool click(int32_t id) {
        pass();
        const Button& b = button(id);
        const int32_t x = (b.x1 + b.x2) / 2, y = (b.y1 + b.y2) / 2;
        push_left_press(x, y, 100000);
        bool handled = bot_menu_bar.detect() != 0;
        InputEvent e = {};
        e.kind = EVENT_LEFT_RELEASE;
        e.time = 100100;
        e.x = x, e.y = y;
        input_device.push_event(e);
        input_device.fetch_event();
        handled = bot_menu_bar.detect() != 0 || handled;
        scripted::idle();
        return handled;
    }
};
