#pragma once
// A small two-storey restaurant for the order handlers: a dining table's chairs with their
// place settings from the restaurant's tableware group, a staircase on each storey, a room
// door between two rooms, a toilet and a sink, the props staff and guests take into their
// hands, and two beverages with their table, hand and plate items.
#include "firm/Firm.h"
#include "game/GameTime.h"
#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "interior/OccupierArray.h"
#include "item/ItemArray.h"
#include "item/ItemDiningChair.h"
#include "item/ItemRes.h"
#include "people/UnitCustomer.h"
#include "shell/Sys.h"
#include "support/FloorRoomsSupport.h"
#include "tables/BeverageRes.h"
#include "tables/TablewareRes.h"
#include "unit/Unit.h"
#include "unit/UnitArray.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace order_stage {

constexpr int16_t CUISINE = 2;
// Place-setting kinds and the tableware held in the hands.
constexpr int16_t SET_FORK = 132, SET_KNIFE = 134, SET_SPOON = 136, SET_WATER = 133, SET_DRINK = 1,
                  SERVED_DRINK = 65;
constexpr int16_t HAND_FORK = 83, HAND_KNIFE = 91, HAND_SPOON = 111, HAND_GLASS = 84;

class Stage {
public:
    Firm firm;
    Floor* storeys[2] = {};
    std::vector<Unit*> units;
    BeverageInfo beverages[3] = {};
    // Item records by what they are.
    int32_t chair_rec = 0, stair_rec = 0, door_rec = 0, toilet_rec = 0, sink_rec = 0;

    int32_t record(const char* name, int16_t item_class, int16_t item_type, int16_t w = 1, int16_t h = 1) {
        ItemInfo& info = item_res.items.emplace_back();
        info.recno = int16_t(item_res.items.size());
        std::snprintf(info.name, sizeof info.name, "%s", name);
        info.item_class = item_class, info.item_type = item_type;
        info.width = w, info.height = h;
        item_res.item_count = int32_t(item_res.items.size());
        return info.recno;
    }
    void spots(int32_t rec, std::initializer_list<std::array<int16_t, 3>> list) {
        ItemInfo& info = *item_res.get_item(rec);
        item_res.types[size_t(info.item_type - 1)].flags |= ItemType::HAS_USE_SPOTS;
        for (const auto& s : list) {
            const int16_t n = info.use_spot_count++;
            info.use_spot_x[n] = s[0], info.use_spot_y[n] = s[1], info.use_spot_dir[n] = uint8_t(s[2]);
        }
    }
    void holdable(int16_t type) {
        if (item_res.types.size() < size_t(type)) item_res.types.resize(size_t(type));
        item_res.types[size_t(type - 1)].flags |= 2;
    }
    void tableware(int16_t type, int32_t item) {
        auto e = std::make_unique<TablewareItem>();
        std::memset(e.get(), 0, sizeof(TablewareItem));
        e->item_type = type, e->item = int16_t(item), e->cuisine_class = CUISINE, e->overlap_allowed = 1;
        tableware_res.groups.back()->items.push_back(e.get());
        tableware_res.items.push_back(std::move(e));
    }
    void beverage(int n, const char* code, int16_t type, int16_t serve_kind) {
        BeverageInfo& b = beverages[n - 1];
        b.number = int16_t(n), b.recipe_type = type, b.serve_kind = serve_kind;
        std::snprintf(b.code, sizeof b.code, "%s", code);
        char name[20];
        std::snprintf(name, sizeof name, "%s", code);
        record(name, 1, SET_DRINK);
        std::snprintf(name, sizeof name, "%s_HA", code);
        record(name, 14, int16_t(140 + n));
        holdable(int16_t(140 + n));
        std::snprintf(name, sizeof name, "%s_PL", code);
        record(name, 14, 2);
    }

    void set_up() {
        item_res.types.assign(150, ItemType{});
        item_res.type_count = 150;
        chair_rec = record("CHAIR", 3, 9);
        stair_rec = record("STAIRS", 17, 120, 8, 9);
        // Up: in at spot 2, out at spot 1 above; down: in at spot 0, out at spot 3 below.
        spots(stair_rec, {{{5, 10, 0}}, {{2, -1, 4}}, {{5, 10, 0}}, {{6, -1, 4}}});
        door_rec = record("DOOR", 6, 59, 2, 1);
        // The two sides of the door: spots 0 and 1 on its south side, 2 and 3 on its north.
        spots(door_rec, {{{0, 1, 0}}, {{1, 1, 0}}, {{0, -1, 4}}, {{1, -1, 4}}});
        toilet_rec = record("TOILET", 20, 127);
        sink_rec = record("SINK", 20, 126);
        for (int16_t kind : {SET_FORK, SET_KNIFE, SET_SPOON, SET_WATER})
            record(kind == SET_WATER ? "WATER" : "SET", 14, kind);
        record("DRINK-STAGE", 8, SERVED_DRINK);
        for (int16_t type : {HAND_FORK, HAND_KNIFE, HAND_SPOON, HAND_GLASS, int16_t(95), int16_t(100), int16_t(92),
                             int16_t(113), int16_t(81), int16_t(90)}) {
            holdable(type);
            record("PROP", 14, type);
        }
        std::snprintf(item_res.get_item(record("sink_emitter", 14, 90))->name, 21, "sink_emitter");
        tableware_res.groups.push_back(std::make_unique<TablewareGroup>());
        tableware_res.groups.back()->cuisine_class = CUISINE;
        for (int16_t kind : {SET_FORK, SET_KNIFE, SET_SPOON, SET_WATER, HAND_FORK, HAND_KNIFE, HAND_SPOON, HAND_GLASS})
            tableware(kind, item_res.pick_random_item(kind, nullptr, nullptr));
        tableware(SET_DRINK, 0);
        tableware(2, 0);
        tableware(SERVED_DRINK, 0);
        beverage(1, "BEER", 16, BeverageInfo::BOTTLE);
        beverage(2, "TEA", 17, BeverageInfo::CUP);
        beverage(3, "COLA", 16, BeverageInfo::NORMAL);
        beverage_res.rec_array = beverages;
        beverage_res.rec_count = 3;

        firm.cuisine_class = CUISINE;
        firm.detail_level = 1;
        occupier_array.slots.push_back(&firm);
        for (int16_t n = 1; n <= 2; ++n) {
            Floor* f = new Floor;
            floor_array.add(f);
            f->init_place_floor(40, 40, nullptr, 0, nullptr, "T");
            f->occupier_recno = int16_t(occupier_array.size());
            f->storey = n;
            id_list_add(firm.floors, f->recno);
            storeys[n - 1] = f;
        }
        sys.game_time_ms = 1000, sys.game_step_ms = 20, sys.game_speed = 1, sys.elapsed_ms = 20;
        game_time.minutes = 600;
    }

    void tear_down() {
        for (Unit* u : units) {
            u->release_all_held_items(-10, true);
            u->release_cells_if_held();
            u->init_state = 0;
            delete u;
        }
        units.clear();
        unit_array.units.clear();
        floor_array.free_all();
        item_array.free_all();
        firm.floors.clear();
        occupier_array.slots.pop_back();
        beverage_res.rec_array = nullptr;
        beverage_res.rec_count = 0;
        tableware_res.groups.clear();
        tableware_res.items.clear();
        item_res.items.clear();
        item_res.item_count = 0;
        item_res.types.clear();
        item_res.type_count = 0;
        item_res.layout_values.clear();
        sys.game_time_ms = 0, sys.game_step_ms = 0, sys.game_speed = 0, sys.elapsed_ms = 0;
    }

    // A unit of the kind standing on the storey's cell, listed in the unit array.
    template <class Kind = Unit> Kind* add_unit(int32_t storey, int32_t cx, int32_t cy, uint8_t unit_type = 1) {
        Kind* u = new Kind;
        units.push_back(u);
        unit_array.units.push_back(u);
        u->recno = int32_t(unit_array.units.size());
        u->unit_type = unit_type;
        u->set_location(storeys[storey - 1]->recno, cx, cy);
        storeys[storey - 1]->units.push_back(int16_t(u->recno));
        u->flags |= Unit::FLAG_SHADOW;
        u->init_state = 255;
        return u;
    }
    Item* place(int32_t storey, int32_t rec, int32_t dir, int32_t cx, int32_t cy) {
        const int32_t n = storeys[storey - 1]->add_item(rec, dir, cx, cy, 0, 0);
        return item_array.get(n);
    }
    // An item set on the storey's cells as it stands, without the placement rules (a door
    // without the walls it would need).
    Item* place_loose(int32_t storey, int32_t rec, int32_t dir, int32_t cx, int32_t cy) {
        const ItemInfo& info = *item_res.get_item(rec);
        Item* item = item_array.create_item(rec);
        item_array.items.push_back(item);
        item->recno = int32_t(item_array.items.size());
        item->floor = int16_t(storeys[storey - 1]->recno);
        item->item_class = info.item_class, item->item_type = info.item_type, item->item_id = int16_t(rec);
        item->direction = uint8_t(dir);
        item->x1 = int16_t(cx), item->y1 = int16_t(cy);
        item->x2 = int16_t(cx + info.width - 1), item->y2 = int16_t(cy + info.height - 1);
        ItemRef ref;
        item->get_ref(ref);
        storeys[storey - 1]->items.push_back(ref);
        return item;
    }
    // The order given straight to the unit at its place (as the order machine does once there).
    static void give(Unit& u, int32_t order_id, const Item* at, int32_t param = 0) {
        u.order = UnitOrder(order_id, at ? at->recno : 0, at ? at->x1 : 0, at ? at->y1 : 0, param);
        ItemRef ref;
        u.get_order_item_ref(ref);
        u.call_order_begin(order_id, ref);
    }
    // The order's handler after the current action finished.
    static int32_t finish(Unit& u) { return u.call_order_process(u.order.order_id); }
    // The actions an order plays when each finishes at once, from its first to the one it
    // ends in: at most `limit`.
    static std::vector<int32_t> play(Unit& u, int32_t limit = 40) {
        std::vector<int32_t> seen{u.action.action_id};
        for (int i = 0; i < limit; ++i) {
            const int32_t r = finish(u);
            seen.push_back(u.action.action_id);
            if (r == 1) break;
        }
        return seen;
    }
};

} // namespace order_stage
