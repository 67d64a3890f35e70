#pragma once
// The city view over a blank city showing one storey of a test restaurant, as the item and room
// tools find it: the storey is open and its firm selected.
#include "city/CityArray.h"
#include "firm/Firm.h"
#include "firm/FirmTestSupport.h"
#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "interior/RoomArray.h"
#include "item/ItemArray.h"
#include "scene/Scene.h"
#include "screens/front/FrontFixture.h"
#include "view/CityView.h"

#include "../ui/ScriptedInput.h"

class ToolStorey : public FrontFixture {
protected:
    Firm firm;
    Floor* storey = nullptr;
    int16_t city = 0;

    // The firm takes `firm_recno` (0 the next free one) and a walled storey of w x h cells.
    void open_storey(int32_t w, int32_t h, int32_t firm_recno) {
        FrontFixture::SetUp();
        load_sample_tuning();
        base_view_init();
        city_view.init();
        city = int16_t(city_array.create_blank_city(8, 8));
        city_view.set_city(city);
        enter_test_firm(firm, firm_recno);
        firm.city_recno = city;
        storey = new Floor;
        const int32_t n = floor_array.add(storey);
        EXPECT_TRUE(storey->init_place_floor(w, h, nullptr, 0, nullptr, "T"));
        storey->occupier_recno = firm.recno;
        storey->storey = 1;
        id_list_add(firm.floors, n);
        city_view.selected_firm = &firm;
        city_view.open_floor = int16_t(n);
        scripted::reset();
    }
    void TearDown() override {
        if (Scene* s = city_view.get_scene()) s->delete_overlay_plane();
        city_view.handler_running = 0;
        city_view.set_mode(CV_MODE_CITY);
        city_view.open_floor = 0;
        city_view.selected_firm = nullptr;
        city_view.selected_room = 0;
        city_view.set_city(0);
        city_view.deinit();
        floor_array.free_all();
        room_array.free_all();
        item_array.free_all();
        forget_test_firms();
        city_array.deinit();
        base_view_deinit();
        game_play_res.free();
        scripted::reset();
        FrontFixture::TearDown();
    }
};
