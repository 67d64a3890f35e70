#pragma once
// The new-restaurant wizard's world over the offscreen device at 1024 x 768: the sample data's
// BUILBDIN, BUILIPIN, BUILFCIN and BUILRRIN sets, texts and tuning; two blank cities (the city view shows the
// first); in the first, in this order, a building for sale on Harbour Street, a building of sale state 1, a
// restaurant that is for sale too, a second building for sale without a street, and three vacant plots of 3 x
// 3, 3 x 4 and 5 x 6 cells (so 3 x 2, 3 x 3 and 5 x 5 less their front row) with known land values and view
// ratings; five firm kinds whose cuisines give four cards to class 1, one to class 2 and none to class 6,
// each with a building of every footprint the wizard builds.
#include "../ScreenFixture.h"
#include "city/Building.h"
#include "city/City.h"
#include "city/CityArray.h"
#include "core/CallLog.h"
#include "core/Mem.h"
#include "firm/FirmArray.h"
#include "firm/GroupArray.h"
#include "game/Game.h"
#include "interior/EmptySpace.h"
#include "interior/OccupierArray.h"
#include "screens/build/BuilBdIn.h"
#include "screens/build/BuilFcIn.h"
#include "screens/build/BuilIpIn.h"
#include "screens/build/BuilRrIn.h"
#include "shell/Sys.h"
#include "tables/BuildingRes.h"
#include "tables/FirmRes.h"
#include "tables/GamePlayRes.h"
#include "traffic/RoadNameRes.h"
#include "ui/BmpRes.h"
#include "ui/PopUpWin.h"
#include "view/BaseView.h"
#include "view/CityView.h"

#include <cstring>
#include <utility>

class WizardWorld : public ScreenFixture {
public: // the flow table's cases reach the steps through the fixture
    int16_t city_a = 0, city_b = 0;
    // Kinds 1 and 2 are the sites' buildings; after them one building of each footprint the
    // wizard builds for each firm kind, so that every firm kind can be offered.
    static constexpr int32_t KIND_COUNT = 15;
    BuildingKind kinds[KIND_COUNT] = {};
    FirmInfo firm_kinds[5] = {};
    RoadNameInfo roads[2] = {};
    // Occupier recnos.
    int32_t sale_1 = 0, not_for_sale = 0, restaurant = 0, sale_2 = 0, lot_small = 0, lot_mid = 0, lot_big = 0;

    BuilBdIn& bd = building_resturant_building_detail_panel;
    BuilIpIn& ip = building_resturant_independent_panel;
    BuilFcIn& fc = building_resturant_franchise_panel;
    BuilRrIn& rr = building_resturant_rename_panel;

    void SetUp() override {
        ScreenFixture::SetUp();
        load_sample_tuning();
        base_view_init();
        city_view.init();
        building_resturant_build_detail_res.load("BUILBDIN");
        building_resturant_independent_res.load("BUILIPIN");
        building_resturant_rename_rt_res.load("BUILRRIN");
        popup_win_res.load("POPUPWIN");
        building_resturant_franchise_res.load("BUILFCIN");
        kinds[0].width = 3, kinds[0].height = 4, kinds[0].firm_kind = 1;
        kinds[1].width = 4, kinds[1].height = 4, kinds[1].firm_kind = 0;
        int32_t made = 2;
        for (int16_t firm_kind = 0; firm_kind < 5; ++firm_kind)
            for (const auto& [w, h] : {std::pair{3, 3}, {3, 4}, {4, 4}}) {
                const bool site_kind = (firm_kind == 1 && w == 3 && h == 4) || (firm_kind == 0 && w == 4);
                if (site_kind) continue;
                BuildingKind& b = kinds[made++];
                b.firm_kind = firm_kind, b.width = uint8_t(w), b.height = uint8_t(h);
            }
        building_res.rec_array = kinds;
        building_res.rec_count = made;
        roads[0].id = 1, std::strcpy(roads[0].name, "Harbour Street");
        roads[1].id = 2, std::strcpy(roads[1].name, "Market Street");
        road_name_res.rec_array = roads;
        road_name_res.rec_count = 2;
        // Cuisine class 1 in kinds 0, 1, 3 and 4; class 2 in kind 2.
        const int16_t classes[5] = {1, 1, 2, 1, 1};
        const char* codes[5] = {"CAFE", "BISTRO", "GRILL", "PIZZERIA", "DINER"};
        for (int32_t k = 0; k < 5; ++k) {
            firm_kinds[k].index = int16_t(k);
            std::strcpy(firm_kinds[k].code, codes[k]);
            std::strcpy(firm_kinds[k].name, codes[k]);
            firm_kinds[k].price_factor = 1.0f;
            firm_kinds[k].classes.append(classes[k]);
        }
        firm_res.rec_array = firm_kinds;
        firm_res.rec_count = 5;
        cur_game.campaign_id = 1; // five firm kinds and three cuisine classes in play
        city_a = int16_t(city_array.create_blank_city(24, 24));
        city_b = int16_t(city_array.create_blank_city(24, 24));
        sale_1 = add_building(0, 2, 2, 3, 1, 40);
        not_for_sale = add_building(1, 8, 2, 1, 2, 20);
        restaurant = occupier_array.add_firm(city_a, 14 * 256, 2 * 256, 0, 0, 1, 1, 1, 2, 1, 0, 0,
                                             "Green Fork", 0, 0, 30);
        occupier_array.get(restaurant)->as_building()->sale_mode = 3;
        sale_2 = add_building(1, 2, 8, 3, 0, 80);
        lot_small = add_lot(8, 8, 3, 3, 2, 10, 0);
        lot_mid = add_lot(14, 8, 3, 4, 0, 20, 60);
        lot_big = add_lot(2, 14, 5, 6, 1, 30, 100);
        city_view.set_city(city_a);
        city_view.selected_firm = nullptr;
        city_view.selected_occupier = 0;
        sys.frame_time_ms = 1000;
        for (Widget* w : std::initializer_list<Widget*>{&bd, &ip, &fc, &rr})
            ASSERT_EQ(w->create(-1, -1, 0, 0, 0, 1, 0), 1);
        ip.reopen_firm = fc.reopen_firm = rr.reopen_firm = 0;
        bd.site_kind = BuilBdIn::SITE_NONE;
    }
    void TearDown() override {
        call_log.stop();
        for (Widget* w : std::initializer_list<Widget*>{&bd, &ip, &fc, &rr}) {
            w->visible = 0;
            w->destroy();
        }
        city_view.set_city(0);
        city_view.deinit();
        occupier_array.free_all();
        firm_array.deinit();
        firm_array.init();
        city_array.deinit();
        base_view_deinit();
        for (FirmInfo& f : firm_kinds)
            mem_del(f.classes.items);
        firm_res.rec_array = nullptr, firm_res.rec_count = 0;
        building_res.rec_array = nullptr, building_res.rec_count = 0;
        road_name_res.rec_array = nullptr, road_name_res.rec_count = 0;
        building_resturant_build_detail_res.free();
        building_resturant_independent_res.free();
        building_resturant_rename_rt_res.free();
        popup_win_res.free();
        building_resturant_franchise_res.free();
        cur_game.campaign_id = 0;
        game_play_res.free();
        sys.frame_time_ms = 0;
        ScreenFixture::TearDown();
    }

    int32_t add_building(int32_t kind, int32_t x, int32_t y, int32_t sale_mode, int32_t road, int32_t view) {
        const int32_t recno =
            occupier_array.add_building(city_a, float(x * 256), float(y * 256), 0, 0, kind + 1, 1, view);
        Building* b = occupier_array.get(recno)->as_building();
        b->sale_mode = int16_t(sale_mode);
        b->road_name_id = int16_t(road);
        return recno;
    }
    int32_t add_lot(int32_t x, int32_t y, int32_t w, int32_t h, int32_t road, int32_t view, float land) {
        const int32_t recno =
            occupier_array.add_empty_space(city_a, float(x * 256), float(y * 256), 0, 0.5f, w, h, view);
        EmptySpace* e = occupier_array.get(recno)->as_empty_space();
        e->road_name_id = uint8_t(road);
        e->land_value = land;
        return recno;
    }

    // One frame of the given screens in their three layers.
    void draw(std::initializer_list<Widget*> screens) {
        render([&](uint8_t layer) {
            for (Widget* w : screens)
                w->disp(layer);
        });
    }
    void draw_plot_step() { draw({&bd}); }
    static void press(int32_t x, int32_t y) { scripted::mouse(EVENT_LEFT_PRESS, x, y); }
    static void release(int32_t x, int32_t y) { scripted::mouse(EVENT_LEFT_RELEASE, x, y); }
    // A click on the middle of a button drawn last frame, offered to a screen's input.
    static int32_t click(Button& b, Widget& screen) {
        const int32_t x = (b.x1 + b.x2) / 2, y = (b.y1 + b.y2) / 2;
        press(x, y);
        const int32_t taken = screen.detect(0);
        release(x, y);
        screen.detect(0);
        scripted::move(0, 0);
        return taken;
    }
    static int32_t escape(Widget& screen) {
        input_device.event_char = 27;
        const int32_t taken = screen.detect(0);
        input_device.event_char = 0;
        return taken;
    }
    // The frame against the picture `name` in tests/fixtures/screens/, with a small tolerance;
    // MORVANTA_WRITE_REFERENCE=1 writes the picture anew.
    static void expect_frame_matches_reference(const Capture& frame, const char* name);
    // The bottom bar's build button, as it starts the wizard.
    void start_wizard() {
        city_view.close_all_panels(false, false, false);
        bd.clear_lot_selection();
        bd.clear_lists();
        bd.open();
        ip.reopen_firm = fc.reopen_firm = rr.reopen_firm = 0;
    }
};
