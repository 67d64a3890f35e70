#pragma once
// The sample world of the staff, customer, menu and report screens over the offscreen device:
// the city BAYTOWN with the player's company and its restaurant "Corner Bistro" (CORNERB), the
// restaurant's staff (a chef, the story chef, a server, a captain, a kitchen porter and a
// receptionist, each with a staff record) and two customers, the calendar, the frame clock under
// the test's control and the screen's layout height of 480, 600 or 768. A test that needs a
// special case (a hidden member, a performer) adds it to its own copy of the world.
#include "ScreenFixture.h"
#include "city/City.h"
#include "city/CityArray.h"
#include "firm/FirmTestSupport.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "game/Game.h"
#include "game/Tutorial.h"
#include "people/UnitCaptain.h"
#include "people/UnitChef.h"
#include "people/UnitCustomer.h"
#include "people/UnitPorter.h"
#include "people/UnitReceptionist.h"
#include "people/UnitServer.h"
#include "screens/front/OpMenu.h"
#include "shell/Sys.h"
#include "support/CityViewReset.h"
#include "tables/StaffRes.h"
#include "unit/UnitArray.h"
#include "view/CityView.h"

#include <cstring>
#include <memory>
#include <vector>

class SampleWorld : public ScreenFixture {
protected:
    enum : uint8_t { CHEF = 2, CAPTAIN = 5, SERVER = 7, PORTER = 9, RECEPTIONIST = 11 };
    // The restaurant's members in the order of its unit list: name, unit type, gauge, morale.
    struct Member {
        const char* name;
        uint8_t type;
        float gauge, morale;
    };
    static constexpr Member STAFF[6] = {
        {"Sam Porter", CHEF, 0, 70},   {"Norah Castlemoor", CHEF, 0, 90},
        {"Mae Brook", SERVER, 60, 40}, {"Hugo Hale", CAPTAIN, 80, 100},
        {"Ned Fenn", PORTER, 30, 50},  {"Iris Lane", RECEPTIONIST, 100, 20},
    };

    City baytown;
    Firm corner_bistro;
    std::vector<std::unique_ptr<Unit>> units; // unit id n at n - 1
    size_t staff_records_before = 0;

    void SetUp() override {
        ScreenFixture::SetUp();
        load_sample_tuning();
        reset_city_view();
        City* listed = &baytown;
        baytown.city_id = 1;
        city_array.cities.add(&listed);
        ASSERT_EQ(group_array.add(1, "Corner", "CB", Color{}), 1);
        std::strcpy(corner_bistro.name, "Corner Bistro");
        corner_bistro.city_recno = 1;
        corner_bistro.group_recno = 1;
        group_array.get(1)->add_firm(enter_test_firm(corner_bistro));
        staff_records_before = staff_res.records.size();
        for (const Member& m : STAFF)
            add_member(m);
        add_customer();
        add_customer();
        cur_game.campaign_id = cur_game.scenario_id = 0;
        tutorial_state.tutorial_number = 0;
        option_menu.visible = 0;
        select(&corner_bistro);
        set_clock(1000);
    }
    void TearDown() override {
        reset_city_view();
        unit_array.units.clear();
        units.clear();
        staff_res.records.resize(staff_records_before);
        group_array.free_all();
        forget_test_firms();
        city_array.cities.clear(1);
        game_play_res.free();
        tutorial_state.tutorial_number = 0;
        set_clock(0);
        ScreenFixture::TearDown();
    }

    // A new unit of that kind with the next unit id, listed in the restaurant.
    template <class U> U* add_unit(uint8_t type) {
        auto u = std::make_unique<U>();
        U* raw = u.get();
        raw->unit_type = type;
        raw->recno = int32_t(units.size() + 1);
        stand_on_test_storey(*raw, corner_bistro);
        units.push_back(std::move(u));
        unit_array.units.push_back(raw);
        list_test_unit(corner_bistro, *raw);
        return raw;
    }
    UnitStaff* add_member(const Member& m) {
        UnitStaff* u = nullptr;
        switch (m.type) {
        case CHEF:
            u = add_unit<UnitChef>(m.type);
            break;
        case CAPTAIN:
            u = add_unit<UnitCaptain>(m.type);
            break;
        case SERVER:
            u = add_unit<UnitServer>(m.type);
            break;
        case PORTER:
            u = add_unit<UnitPorter>(m.type);
            break;
        default:
            u = add_unit<UnitReceptionist>(m.type);
            break;
        }
        StaffInfo rec;
        rec.staff_id = int16_t(staff_res.records.size() + 1);
        rec.unit_id = m.type;
        rec.hired_unit = int16_t(u->recno);
        rec.skill = int16_t(m.gauge);
        std::strncpy(rec.full_name, m.name, sizeof rec.full_name - 1);
        staff_res.records.push_back(rec);
        u->staff_id = rec.staff_id;
        u->morale = m.morale;
        return u;
    }
    UnitCustomer* add_customer() { return add_unit<UnitCustomer>(1); }

    static void select(Firm* firm) {
        city_view.selected_firm = firm;
        city_view.selected_occupier = firm ? firm->recno : 0;
    }
    // The frame clock in ms.
    static void set_clock(uint32_t ms) { sys.frame_time_ms = ms; }
    // The layout of a screen of that height (the device stays at 1024 x 768; the screens are
    // anchored at the top-left corner and not scaled).
    static void use_screen_height(int32_t height) {
        cur_display_mode.width = height == 480 ? 640 : height == 600 ? 800 : 1024;
        cur_display_mode.height = height;
    }
    static void restore_screen() {
        cur_display_mode.width = 1024;
        cur_display_mode.height = 768;
    }
};
