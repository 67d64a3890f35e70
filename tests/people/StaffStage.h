#pragma once
// The two-storey restaurant of the order tests with what the staff tasks add: staircases on
// both storeys recorded by their floors, dining chairs with guests, reception desks with their
// two use spots, tables of two that a customer's own meal task finds, and a frame loop of the
// task and order levels. Customers reach the desk's queue and their seats through their own
// meal task, as they do in a running restaurant.
#include "StaffFrames.h"
#include "game/GameTime.h"
#include "shell/Sys.h"
#include "item/ItemBench.h"
#include "item/ItemDiningTable.h"
#include "item/PlacedItemSet.h"
#include "people/UnitCustomer.h"
#include "tables/ItemSetRes.h"
#include "tables/GamePlayRes.h"
#include "tables/UnitConstants.h"
#include "support/TestPaths.h"
#include "unit/OrderStage.h"

#include <memory>
#include <string>
#include <vector>

namespace staff_stage {
using order_stage::Stage;

class StaffStage : public Stage {
public:
    int32_t desk_rec = 0, table_rec = 0;
    float saved_speed = 0;
    Item* stairs[2] = {};
    ItemSet table_set = {}; // a table with two chairs
    std::vector<std::unique_ptr<PlacedItemSet>> placed_sets;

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
        table_rec = record("TABLE", 18, 123);
        table_set.item_count = 3;
        table_set.items[0].item = int16_t(table_rec);
        table_set.items[1].item = table_set.items[2].item = int16_t(chair_rec);
        item_set_res.rec_array = &table_set;
        item_set_res.rec_count = 1;
    }
    void tear_down() {
        placed_item_set_array.sets.clear();
        placed_sets.clear();
        item_set_res.rec_array = nullptr;
        item_set_res.rec_count = 0;
        unit_constants.walk_speed_inside = saved_speed;
        game_play_res.free();
        Stage::tear_down();
    }
    ItemBench* desk(int32_t storey, int32_t cx, int32_t cy) {
        Item* item = place(storey, desk_rec, 0, cx, cy);
        item->user_slots.assign(2, 0);
        item->user_slot_count = 2;
        list_placed(storey, item);
        return item ? item->as_bench() : nullptr;
    }
    // An item the storey lists as placed by the player, as the desk and table searches read it.
    void list_placed(int32_t storey, const Item* item) {
        const int32_t number = item->recno;
        storeys[storey - 1]->placed_items.add(&number);
    }
    // A table at (cx, cy) in its placed set, with a chair north and south of it.
    ItemDiningTable* dining_table(int32_t storey, int32_t cx, int32_t cy) {
        Item* item = place(storey, table_rec, 0, cx, cy);
        ItemDiningTable* table = item ? item->as_dining_table() : nullptr;
        if (!table) return nullptr;
        list_placed(storey, table);
        auto set = std::make_unique<PlacedItemSet>();
        set->set_id = 1;
        placed_item_set_array.sets.push_back(set.get());
        placed_sets.push_back(std::move(set));
        table->item_set = int32_t(placed_item_set_array.sets.size());
        for (const auto& [dy, dir] : {std::pair{-2, 4}, std::pair{2, 0}})
            if (Item* chair = place(storey, chair_rec, dir, cx, cy + dy)) table->add_chair(chair->recno);
        return table;
    }
    // A customer of the restaurant with all the patience its meal's waits need.
    UnitCustomer* customer(int32_t storey, int32_t cx, int32_t cy) {
        UnitCustomer* c = add_unit<UnitCustomer>(storey, cx, cy, Unit::TYPE_CUSTOMER);
        for (size_t i = 0; i < sizeof c->patience / sizeof c->patience[0]; ++i) // packed: no references
            c->patience[i] = 1000;
        c->appearance.model_class = 4;
        return c;
    }
    // The reception queue: the customer's meal task takes a desk's guest place and walks
    // there, until it waits to be greeted. False when it does not get there.
    static bool queue_at_desk(UnitCustomer& c) {
        return walk_meal(c, UnitCustomer::STEP_FIND_DESK, UnitCustomer::STEP_WAIT_AT_DESK);
    }
    // The seating: the customer's meal task finds a table, walks to its chair and sits down,
    // until it waits for a captain to take its order.
    static bool seat(UnitCustomer& c) {
        return walk_meal(c, UnitCustomer::STEP_GET_TABLE, UnitCustomer::STEP_WAIT_ORDER);
    }
    // The game's minutes move on by a second a frame here, for the settling on the chair.
    static bool walk_meal(UnitCustomer& c, int32_t from, int32_t to) {
        if (c.task.task_id != UnitCustomer::TASK_HAVE_MEAL) c.set_task(UnitCustomer::TASK_HAVE_MEAL, 0);
        c.task.task_step = from;
        c.task.task_state = 0;
        const auto arrived = [&] {
            return c.task.task_id == UnitCustomer::TASK_HAVE_MEAL && c.task.task_step == to && !c.order.is_real();
        };
        run(c, [&] {
            game_time.minutes += 1.0f / 60;
            return arrived();
        });
        return arrived();
    }
    int32_t storey_of(const Item* item) const { return item->floor == storeys[0]->recno ? 1 : 2; }
    // Frames of the task and order levels until `done` holds (at most `limit`); the frames run,
    // and the game's millisecond clock moves on by a frame's step with each.
    template <class Done> static int run(Unit& u, Done done, int limit = 600) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return i;
            u.ensure_default_task();
            u.task_process();
            u.process_order();
            sys.game_time_ms += sys.game_step_ms;
        }
        return limit;
    }
    template <class Done> static int run_all(std::initializer_list<Unit*> units, Done done, int limit = 600) {
        return staff_frames::run(std::vector<Unit*>(units), done, limit);
    }
};
} // namespace staff_stage
