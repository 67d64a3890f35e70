#pragma once
// A restaurant for whole customer visits, built in memory on the customer world's first
// restaurant: storeys of 40 x 40 open cells with their stairs; on the ground storey the
// entrance door with the entrance piece (type 72) inside it, a reception desk, two tables of
// two and one of four with their chairs, a restroom with a toilet and a sink, and a kitchen.
// The staff, the captain's visits and the servers' deliveries are the tests' to play.
#include "CustomerWorld.h"

#include "firm/FirmTestSupport.h"
#include "food/FoodOrderArray.h"
#include "game/Message.h"
#include "game/MessageArray.h"
#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "item/Item.h"
#include "item/ItemArray.h"
#include "item/ItemDiningChair.h"
#include "item/ItemDiningTable.h"
#include "item/ItemRes.h"
#include "item/PlacedItemSet.h"
#include "people/UnitReceptionist.h"
#include "tables/ItemSetRes.h"
#include "unit/UnitAction.h"

#include <cstdio>
#include <memory>
#include <vector>

namespace restaurant_stage {
using namespace customer_world;

// Item records.
constexpr int32_t REC_CHAIR = 1, REC_TABLE = 2, REC_DESK = 3, REC_DOOR = 4, REC_PIECE = 5, REC_STAIRS = 6,
                  REC_TOILET = 7, REC_SINK = 8, REC_LAMP = 9, REC_STOVE = 10;
// Where the ground storey's pieces stand.
constexpr int32_t DOOR_X = 18, DOOR_Y = 30;

class RestaurantStage : public CustomerWorld {
public:
    Floor* storeys[2] = {};
    ItemSet sets[2] = {}; // a table of two, a table of four
    std::vector<std::unique_ptr<PlacedItemSet>> placed;
    std::vector<Unit*> units; // the stage's own, besides the guest
    ItemDiningTable* tables[3] = {};
    Item* desk = nullptr;
    Item* door = nullptr;
    Item* piece = nullptr;

    Firm& bistro() { return firms[0]; }

    void SetUp() override {
        CustomerWorld::SetUp();
        item_res.types.assign(150, ItemType{});
        item_res.type_count = 150;
        record("CHAIR", 3, 9);
        spot(REC_CHAIR, 0, 1, 0); // in front of the chair
        spot(REC_CHAIR, 0, -1, 4);
        record("TABLE", 18, 123);
        record("DESK", 15, 40, 2, 1);
        spot(REC_DESK, 0, 2, 0);
        spot(REC_DESK, 1, -2, 4);
        record("DOOR", 11, 58, 2, 1);
        record("ENTRANCE", 2, 72, 2, 1);
        record("STAIRS", 17, 120, 4, 4);
        spot(REC_STAIRS, 1, 4, 0);
        spot(REC_STAIRS, 1, -1, 4);
        spot(REC_STAIRS, 1, 4, 0);
        spot(REC_STAIRS, 2, -1, 4);
        record("TOILET", 20, 127);
        record("SINK", 20, 126);
        record("LAMP", 10, 70);
        record("STOVE", 13, 20, 2, 1);
        for (int k = 0; k < 2; ++k) {
            sets[k].item_count = int16_t(k == 0 ? 2 : 4);
            for (int i = 0; i < sets[k].item_count; ++i)
                sets[k].items[i].item = REC_CHAIR;
        }
        item_set_res.rec_array = sets;
        item_set_res.rec_count = 2;
        for (RecipeInfo& r : recipe_res.recipes)
            r.eating_action = UnitOrder::SIT_EAT_KNIFEFORK, r.eating_time = 5;
        for (int32_t n = 1; n <= beverage_res.rec_count; ++n)
            beverage_res[n]->eating_method[0] = UnitOrder::SIT_DRINK, beverage_res[n]->eating_method[1] = 2;
        bistro().cuisine_class = 1;
        bistro().detail_level = 1;
        add_storey();
        door = put(1, REC_DOOR, 0, DOOR_X, DOOR_Y);
        bistro().entrance_door_recno = door->recno;
        // Open all day, so that guests are taken whatever the test's time of day.
        bistro().opening_time = 0;
        bistro().closing_time = bistro().last_order_time = 1439;
        piece = put(1, REC_PIECE, 4, DOOR_X, DOOR_Y - 1); // walked in northwards
        desk = put(1, REC_DESK, 0, 20, 26);
        tables[0] = table(1, 6, 6, 2);
        tables[1] = table(1, 12, 6, 2);
        tables[2] = table(1, 20, 6, 4);
        put(1, REC_TOILET, 0, 34, 4);
        put(1, REC_SINK, 0, 34, 8);
        put(1, REC_STOVE, 0, 34, 20);
        guest.set_location(storeys[0]->recno, DOOR_X, DOOR_Y - 4);
        guest.init_state = 255;
        visitor().customer_unit_id = int16_t(guest.recno);
        patient(guest);
        game_time.minutes = 19 * 60;
    }

    void TearDown() override {
        for (Unit* u : all_units())
            u->release_cells_if_held();
        for (Unit* u : units) {
            u->init_state = 0;
            // The storeys freed below still list it: its slot is emptied so they skip it.
            if (u->recno >= 1 && size_t(u->recno) <= unit_array.units.size() && unit_array.units[size_t(u->recno - 1)] == u)
                unit_array.units[size_t(u->recno - 1)] = nullptr;
            delete u;
        }
        units.clear();
        guest.init_state = 0;
        food_order_array.deinit();
        message_array.clear();
        item_array.free_all();
        floor_array.free_all();
        bistro().floors.clear();
        bistro().units.clear();
        bistro().messages.clear();
        placed_item_set_array.sets.clear();
        placed.clear();
        item_set_res.rec_array = nullptr;
        item_set_res.rec_count = 0;
        item_res.items.clear();
        item_res.item_count = 0;
        item_res.types.clear();
        item_res.type_count = 0;
        CustomerWorld::TearDown();
    }

    std::vector<Unit*> all_units() {
        std::vector<Unit*> out{&guest};
        out.insert(out.end(), units.begin(), units.end());
        return out;
    }

    static void record(const char* name, int16_t item_class, int16_t item_type, int16_t w = 1, int16_t h = 1) {
        ItemInfo& info = item_res.items.emplace_back();
        info.recno = int16_t(item_res.items.size());
        std::snprintf(info.name, sizeof info.name, "%s", name);
        info.item_class = item_class, info.item_type = item_type;
        info.width = w, info.height = h;
        item_res.item_count = int32_t(item_res.items.size());
    }
    static void spot(int32_t rec, int16_t x, int16_t y, uint8_t dir) {
        ItemInfo& info = *item_res.get_item(rec);
        item_res.types[size_t(info.item_type - 1)].flags |= ItemType::HAS_USE_SPOTS;
        const int16_t n = info.use_spot_count++;
        info.use_spot_x[n] = x, info.use_spot_y[n] = y, info.use_spot_dir[n] = dir;
    }

    // The next storey, with stairs at the same cells as the one below.
    Floor* add_storey() {
        const int32_t n = bistro().floors.count + 1;
        Floor* f = new Floor;
        floor_array.add(f);
        f->init_place_floor(40, 40, nullptr, 0, nullptr, "T");
        f->occupier_recno = bistro().recno;
        f->storey = int16_t(n);
        id_list_add(bistro().floors, f->recno);
        bistro().top_storey = int16_t(n);
        bistro().first_storey = 1;
        storeys[n - 1] = f;
        f->stairs_item = put(n, REC_STAIRS, 0, 2, 30)->recno;
        return f;
    }

    // An item as it stands on the storey's cells, listed as placed on its own.
    Item* put(int32_t storey, int32_t rec, int32_t dir, int32_t cx, int32_t cy) {
        Floor* f = storeys[storey - 1];
        const ItemInfo& info = *item_res.get_item(rec);
        Item* item = item_array.create_item(rec);
        item_array.items.push_back(item);
        item->recno = int32_t(item_array.items.size());
        item->floor = f->recno;
        item->item_class = info.item_class, item->item_type = info.item_type, item->item_id = int16_t(rec);
        item->direction = uint8_t(dir);
        item->x1 = int16_t(cx), item->y1 = int16_t(cy);
        item->x2 = int16_t(cx + info.width - 1), item->y2 = int16_t(cy + info.height - 1);
        ItemRef ref;
        item->get_ref(ref);
        f->items.push_back(ref);
        const int32_t number = item->recno;
        f->placed_items.add(&number);
        return item;
    }

    // A table of two (chairs north and south) or four (and west and east) in its placed set.
    ItemDiningTable* table(int32_t storey, int32_t cx, int32_t cy, int32_t seats) {
        ItemDiningTable* t = put(storey, REC_TABLE, 0, cx, cy)->as_dining_table();
        auto set = std::make_unique<PlacedItemSet>();
        set->set_id = int16_t(seats == 2 ? 1 : 2);
        placed_item_set_array.sets.push_back(set.get());
        placed.push_back(std::move(set));
        t->item_set = int32_t(placed_item_set_array.sets.size());
        const int32_t around[4][3] = {{0, -2, 4}, {0, 2, 0}, {-2, 0, 2}, {2, 0, 6}};
        for (int32_t k = 0; k < seats; ++k)
            t->add_chair(put(storey, REC_CHAIR, around[k][2], cx + around[k][0], cy + around[k][1])->recno);
        return t;
    }

    template <class Kind> Kind& add_unit(int32_t storey, int32_t cx, int32_t cy, uint8_t unit_type) {
        Kind* u = new Kind;
        units.push_back(u);
        unit_array.units.push_back(u);
        u->recno = int32_t(unit_array.units.size());
        u->unit_type = unit_type;
        u->set_location(storeys[storey - 1]->recno, cx, cy);
        u->init_state = 255;
        return *u;
    }
    UnitReceptionist& hire_receptionist() {
        UnitReceptionist& r = add_unit<UnitReceptionist>(1, 22, 24, 11);
        list_test_unit(bistro(), r);
        return r;
    }
    // Customer of visitor n, standing inside the entrance.
    UnitCustomer& add_customer(int32_t n, int32_t cx = DOOR_X + 4, int32_t cy = DOOR_Y - 4) {
        if (!visitor_array.get(n)) add_visitor(n, Visitor::LOCAL, 4, Visitor::MALE);
        UnitCustomer& c = add_unit<UnitCustomer>(1, cx, cy, Unit::TYPE_CUSTOMER);
        c.visitor_id = n;
        visitor_array.get(n)->customer_unit_id = int16_t(c.recno);
        patient(c);
        return c;
    }
    static void patient(UnitCustomer& c) {
        // The record is packed: its floats are set by index, never bound by reference.
        for (size_t i = 0; i < sizeof c.patience / sizeof c.patience[0]; ++i)
            c.patience[i] = 100;
        c.appearance.model_class = 4;
    }
    // The visitors as one party, the first its leader.
    static void make_party(std::initializer_list<int32_t> visitor_ids) {
        auto* group = new VisitorGroup;
        for (int32_t id : visitor_ids) {
            Visitor* v = visitor_array.get(id);
            group->entries[group->count++] = {uint8_t(group->count == 0 ? 1 : 7), id};
            v->group = group;
            v->in_group = 1;
            v->is_member = group->count > 1;
        }
    }

    // The types of the messages the restaurant received, oldest first.
    std::vector<int32_t> message_types() {
        std::vector<int32_t> out;
        for (int32_t n = 1; n <= bistro().get_message_count(); ++n)
            if (const Message* m = message_array[bistro().get_message(n)]) out.push_back(m->type);
        return out;
    }

    // The end of the order the customer runs, as its handler ends it: a seat taken or left
    // shows in its flags first.
    static void end_order(UnitCustomer& c, bool ok) {
        const int32_t id = c.order.order_id;
        if (ok && id >= UnitOrder::SIT_FRONT && id <= UnitOrder::SIT_BOOTH) {
            c.flags |= Unit::FLAG_SEATED;
            c.seat_method = uint8_t(id - UnitOrder::SIT_FRONT + 1);
        }
        if (ok && id >= UnitOrder::STAND_UP_FRONT && id <= UnitOrder::STAND_UP_BOOTH) {
            c.flags &= uint8_t(~Unit::FLAG_SEATED);
            c.seat_method = 0;
        }
        c.action = UnitAction(c.is_seated() ? UnitAction::SEATED : UnitAction::IDLE, 0, 0, 0);
        c.pending_order = c.rest_order();
        c.end_order(ok ? 1 : 0);
    }

    // One frame of a customer's task level: a running order ends well, else its task runs.
    static void frame(UnitCustomer& c) {
        if (c.flags & Unit::FLAG_DELETE) return;
        if (c.order.is_real()) return end_order(c, true);
        if (!c.task.task_id) c.ensure_default_task();
        c.task_process();
    }
    // The staff's part: the receptionist greets at step 5, the captain takes the order at 8
    // and brings the bill at 12, a server brings each dish at 10.
    static bool play_staff(UnitCustomer& c) {
        if (c.order.is_real() || c.task.task_id != UnitCustomer::TASK_HAVE_MEAL) return false;
        switch (c.task.task_step) {
        case UnitCustomer::STEP_WAIT_AT_DESK:
            c.task_event(1);
            return true;
        case UnitCustomer::STEP_WAIT_ORDER:
        case UnitCustomer::STEP_WAIT_BILL:
            c.task.task_state = UnitCustomer::PARAM_STAFF;
            c.task_event(1);
            return true;
        case UnitCustomer::STEP_WAIT_DISH:
            if (FoodOrder* o = c.get_food_order(); o && o->state < FoodOrder::STATE_AT_TABLE) {
                o->state = FoodOrder::STATE_AT_TABLE;
                // A beverage stands at the seat for the guest to lift.
                if (Item* seat = item_array.get(c.use_item); seat && o->is_beverage())
                    seat->as_dining_chair()->beverage = o->beverage_id;
                return true;
            }
            return false;
        default:
            return false;
        }
    }
};
} // namespace restaurant_stage
