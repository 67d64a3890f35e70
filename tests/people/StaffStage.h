#pragma once
// The two-storey restaurant of the order tests with what the staff tasks add: staircases on
// both storeys recorded by their floors, dining chairs with guests, reception desks with their
// two use spots, and a frame loop of the task and order levels.
#include "game/GameTime.h"
#include "item/ItemBench.h"
#include "people/UnitCustomer.h"
#include "tables/GamePlayRes.h"
#include "tables/UnitConstants.h"
#include "support/TestPaths.h"
#include "unit/OrderStage.h"

#include <string>

namespace staff_stage {
using order_stage::Stage;

class StaffStage : public Stage {
public:
    int32_t desk_rec = 0;
    float saved_speed = 0;
    Item* stairs[2] = {};

    void set_up() {
        Stage::set_up();
        game_play_res.load((std::string(MV_GAME_DIR) + "/RESOURCE/GAMEPLAY.RES").c_str(), false);
        saved_speed = unit_constants.walk_speed_inside;
        unit_constants.walk_speed_inside = 400;
        firm.detail_level = 2; // one frame a flight of stairs
        // The chair's front and back places, then the table side (spot 2, else spot 3).
        spots(chair_rec, {{{0, 2, 0}}, {{0, -2, 4}}, {{2, 0, 6}}, {{-2, 0, 2}}});
        desk_rec = record("DESK", 15, 121, 2, 1);
        // Slot 0 (the guest) south of the desk, slot 1 (the receptionist) north of it.
        spots(desk_rec, {{{0, 1, 0}}, {{0, -2, 4}}});
        for (int storey = 1; storey <= 2; ++storey) {
            stairs[storey - 1] = place(storey, stair_rec, 0, 10, 10);
            storeys[storey - 1]->stairs_item = stairs[storey - 1]->recno;
        }
        // An entrance door and all-day hours: the restaurant takes guests.
        const int32_t door_rec = record("DOOR", 11, 58, 2, 1);
        if (Item* entrance = place(1, door_rec, 0, 2, 0)) firm.entrance_door_recno = entrance->recno;
        firm.opening_time = 0;
        firm.closing_time = firm.last_order_time = 1439;
        game_time.minutes = 600;
    }
    void tear_down() {
        unit_constants.walk_speed_inside = saved_speed;
        game_play_res.free();
        Stage::tear_down();
    }
    ItemBench* desk(int32_t storey, int32_t cx, int32_t cy) {
        Item* item = place(storey, desk_rec, 0, cx, cy);
        item->user_slots.assign(2, 0);
        item->user_slot_count = 2;
        return item ? item->as_bench() : nullptr;
    }
    int32_t storey_of(const Item* item) const { return item->floor == storeys[0]->recno ? 1 : 2; }
    // Frames of the task and order levels until `done` holds (at most `limit`); the frames run.
    template <class Done> static int run(Unit& u, Done done, int limit = 600) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return i;
            u.ensure_default_task();
            u.task_process();
            u.process_order();
        }
        return limit;
    }
    template <class Done> static int run_all(std::initializer_list<Unit*> units, Done done, int limit = 600) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return i;
            for (Unit* u : units) {
                u->ensure_default_task();
                u->task_process();
                u->process_order();
            }
        }
        return limit;
    }
};
} // namespace staff_stage
