// The unit array's churn of adding and deleting units, picking a new customer's look, which
// the visitor generator does for every passer-by, and units walking on a storey: a tick of
// 300 walkers, and an order whose place lies behind a door.
#include "BenchClock.h"
#include "BenchRatio.h"
#include "core/Misc.h"
#include "firm/Firm.h"
#include "game/GameTime.h"
#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "interior/OccupierArray.h"
#include "interior/Room.h"
#include "interior/RoomArray.h"
#include "item/Item.h"
#include "item/ItemArray.h"
#include "item/ItemRes.h"
#include "item/ModelRes.h"
#include "mesh/Actor.h"
#include "mesh/MorphData.h"
#include "people/UnitCustomer.h"
#include "people/UnitServer.h"
#include "shell/Sys.h"
#include "tables/CustAnimRes.h"
#include "tables/FirmRes.h"
#include "tables/UnitConstants.h"
#include "unit/UnitArray.h"
#include "unit/UnitMorph.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>

namespace {
constexpr int32_t CHURN_UNITS = 30000;

// The floor under the churn: the same blocks taken and given back in the same order, each
// kept for the next block of its size as the unit array keeps them, with only what making
// and deleting a unit must do to memory: every byte of a new unit written, and a deleted
// unit's first and last words read (its type and whether the array owns it).
struct ChurnBlocks {
    std::vector<void*> spare_server, spare_customer, slots;
    std::vector<int32_t> free_slots;
    ~ChurnBlocks() {
        for (auto* list : {&spare_server, &spare_customer, &slots})
            for (void* p : *list)
                ::operator delete(p);
    }
    void* take(std::vector<void*>& spare, size_t size) {
        void* p;
        if (spare.empty()) {
            p = ::operator new(size);
        } else {
            p = spare.back();
            spare.pop_back();
        }
        return std::memset(p, 0, size);
    }
    void add(bool server) {
        void* p = server ? take(spare_server, sizeof(UnitServer)) : take(spare_customer, sizeof(UnitCustomer));
        std::memcpy(p, &server, 1);
        if (!free_slots.empty()) {
            slots[size_t(free_slots.back() - 1)] = p;
            free_slots.pop_back();
        } else {
            slots.push_back(p);
        }
    }
    void del(int32_t recno) {
        auto* p = static_cast<uint8_t*>(slots[size_t(recno - 1)]);
        slots[size_t(recno - 1)] = nullptr;
        free_slots.push_back(recno);
        const bool server = p[0] != 0;
        const size_t size = server ? sizeof(UnitServer) : sizeof(UnitCustomer);
        benchmark::DoNotOptimize(p[size - 1]);
        (server ? spare_server : spare_customer).push_back(p);
    }
};

// 30,000 units added, then every other one deleted and added again, then all deleted: the
// game's churn, and the same done to the floor's blocks. The churn is short beside the spells in
// which this machine's shared processors run slower, so each iteration makes both in turn, in
// an order that rotates: both meet the same spells. The iteration's time is the game's churn;
// the floor's is its side.
double game_churn() {
    const double start = thread_seconds();
    for (int32_t i = 0; i < CHURN_UNITS; ++i)
        unit_array.add_unit(7);
    for (int32_t r = 1; r <= CHURN_UNITS; r += 2)
        unit_array.del_unit(r);
    for (int32_t r = 1; r <= CHURN_UNITS; r += 2)
        unit_array.add_unit(1);
    for (int32_t r = CHURN_UNITS; r >= 1; --r)
        unit_array.del_unit(r);
    unit_array.free_all();
    return thread_seconds() - start;
}

double floor_churn(ChurnBlocks& blocks) {
    const double start = thread_seconds();
    for (int32_t i = 0; i < CHURN_UNITS; ++i)
        blocks.add(true);
    for (int32_t r = 1; r <= CHURN_UNITS; r += 2)
        blocks.del(r);
    for (int32_t r = 1; r <= CHURN_UNITS; r += 2)
        blocks.add(false);
    for (int32_t r = CHURN_UNITS; r >= 1; --r)
        blocks.del(r);
    blocks.slots.clear();
    blocks.free_slots.clear();
    benchmark::ClobberMemory();
    return thread_seconds() - start;
}

void UnitChurn(benchmark::State& state) {
    unit_array.free_all();
    ChurnBlocks blocks;
    bench_time_in_turn(state, {"ours", "bytes"},
                       [&](int side, std::string&) { return side == 0 ? game_churn() : floor_churn(blocks); });
}
BENCHMARK(UnitChurn)->Unit(benchmark::kMillisecond)->UseManualTime();

// A customer of class 2 among 40 heads and 40 bodies of several classes, 20 textures.
void PickCustomerLook(benchmark::State& state) {
    model_res.bodies.clear();
    model_res.heads.clear();
    model_res.textures.clear();
    for (int32_t n = 1; n <= 20; ++n) {
        ModelTexture& t = model_res.textures.emplace_back();
        std::memset(&t, 0, sizeof t);
        std::snprintf(t.name, sizeof t.name, "TEX%d", n % 5);
    }
    for (int32_t n = 1; n <= 40; ++n) {
        UnitBody& b = model_res.bodies.emplace_back();
        b.model_class = int16_t(1 + n % 4);
        b.unit_type = 1;
        b.has_textures = 1;
        std::strcpy(b.texture_1, "TEX1");
        std::strcpy(b.texture_2, "TEX2");
        UnitHead& h = model_res.heads.emplace_back();
        h.model_class = int16_t(1 + n % 4);
        h.unit_type = 1;
        h.has_texture = 1;
        std::strcpy(h.texture, "TEX3");
    }
    UnitCustomer guest;
    guest.unit_type = 1;
    misc.set_random_seed(7);
    for (auto _ : state) {
        guest.appearance.clear();
        guest.pick_appearance();
        const int16_t body = guest.appearance.body; // a copy: the record is packed
        benchmark::DoNotOptimize(body);
    }
    model_res.bodies.clear();
    model_res.heads.clear();
    model_res.textures.clear();
}
BENCHMARK(PickCustomerLook)->Unit(benchmark::kMicrosecond);

// A 64 x 64 storey, walls round the edge, at 50 frames a second.
struct WalkFloor {
    Floor floor;
    WalkFloor() {
        floor.init_place_floor(64, 64, nullptr, 0, nullptr, "bench");
        floor.recno = 1;
        floor_array.floors = {&floor};
        unit_constants.walk_speed_inside = 800;
        sys.elapsed_ms = 20, sys.game_step_ms = 20, sys.game_speed = 1, sys.game_time_ms = 1000, sys.fps = 50;
        unit_array.free_all();
    }
    ~WalkFloor() {
        unit_array.free_all();
        floor_array.floors.clear();
        sys.elapsed_ms = sys.game_step_ms = 0, sys.game_speed = 0, sys.game_time_ms = 0, sys.fps = 0;
    }
    Unit* add(int32_t x, int32_t y) {
        const int32_t recno = unit_array.add_unit(Unit::TYPE_CUSTOMER);
        Unit* u = unit_array.get_unit(recno);
        u->set_location(1, x, y);
        u->update_floor_cell();
        u->init_state = 255;
        floor.units.push_back(int16_t(recno));
        return u;
    }
};

// 300 customers in rows, each sent back and forth along its row; one tick steps them all.
void WalkTick300(benchmark::State& state) {
    WalkFloor w;
    std::vector<Unit*> units;
    for (int32_t row = 0; row < 30; ++row)
        for (int32_t col = 0; col < 10; ++col)
            units.push_back(w.add(2 + col * 6, 2 + row * 2));
    misc.set_random_seed(3);
    for (auto _ : state) {
        for (Unit* u : units) {
            if (!u->order.is_real()) {
                const int32_t to_x = u->cell_x() < 32 ? u->cell_x() + 20 : u->cell_x() - 20;
                u->set_order(UnitOrder(UnitOrder::MOVE, 0, to_x, u->cell_y(), 0));
            }
            u->process_order();
        }
        sys.game_time_ms += 20;
    }
}
BENCHMARK(WalkTick300)->Unit(benchmark::kMicrosecond);

// A move into the next room: the door is found and ORDER_PASS_DOOR starts with the move queued.
void SetOrderThroughADoor(benchmark::State& state) {
    WalkFloor w;
    w.floor.rooms = {1, 2}; // the room array's `left` and `right` below
    item_res.types.assign(10, ItemType{});
    item_res.types[4].flags = ItemType::HAS_USE_SPOTS;
    item_res.types[4].type_letter = ';';
    item_res.type_count = 10;
    ItemInfo& info = item_res.items.emplace_back();
    info.recno = 1, info.item_class = 6, info.item_type = 5, info.width = info.height = 4,
    info.use_spot_count = 4;
    const uint8_t xs[4] = {0, 3, 0, 3}, ys[4] = {0, 0, 3, 3};
    for (int i = 0; i < 4; ++i)
        info.use_spot_x[i] = xs[i], info.use_spot_y[i] = ys[i];
    item_res.item_count = 1;
    Item door;
    door.recno = 1, door.floor = 1, door.item_class = 6, door.item_type = 5, door.item_id = 1;
    door.x1 = 30, door.y1 = 30, door.x2 = 33, door.y2 = 33;
    item_array.items = {&door};
    ItemRef ref;
    ref.item = &door, ref.recno = 1, ref.item_class = 6, ref.item_type = 5, ref.item_id = 1;
    ref.x1 = 30, ref.y1 = 30, ref.x2 = 33, ref.y2 = 33;
    w.floor.items = {ref};
    Room left, right;
    for (Room* r : {&left, &right}) {
        r->floor_recno = 1, r->y1 = 0, r->y2 = 63;
        r->items.add(&door.recno);
    }
    left.x1 = 0, left.x2 = 32, right.x1 = 32, right.x2 = 63;
    room_array.rooms = {&left, &right};
    Unit* u = w.add(5, 5);
    for (auto _ : state) {
        u->order.clear();
        u->pending_order.clear();
        u->action.clear();
        u->clear_waypoints();
        u->clear_path();
        benchmark::DoNotOptimize(u->set_order(UnitOrder(UnitOrder::MOVE, 0, 50, 40, 0)));
    }
    room_array.rooms.clear();
    left.items.clear();
    right.items.clear();
    item_array.items.clear();
    item_res.items.clear();
    item_res.item_count = 0;
    item_res.types.clear();
    item_res.type_count = 0;
}
BENCHMARK(SetOrderThroughADoor)->Unit(benchmark::kMicrosecond);

// A full restaurant's tick through the per-frame step: 40 seated customers eating, 20
// walking back and forth and 10 servers at rest in their default task.
void RestaurantTick(benchmark::State& state) {
    WalkFloor w;
    game_time.minutes = 600;
    std::vector<Unit*> eating, walking, staff;
    for (int32_t i = 0; i < 40; ++i) {
        Unit* u = w.add(2 + (i % 10) * 6, 2 + (i / 10) * 3);
        u->flags |= Unit::FLAG_SEATED;
        u->task.task_id = 1, u->task.task_step = 11;
        u->order = UnitOrder(UnitOrder::SIT_AWHILE, 0, 0, 0, 30);
        u->order_timer = 600;
        u->set_action(UnitAction(73, 0, 0, 0), 0);
        eating.push_back(u);
    }
    for (int32_t i = 0; i < 20; ++i)
        walking.push_back(w.add(2 + (i % 10) * 6, 20 + (i / 10) * 3));
    for (int32_t i = 0; i < 10; ++i) {
        const int32_t recno = unit_array.add_unit(7);
        Unit* u = unit_array.get_unit(recno);
        u->set_location(1, 2 + i * 6, 40);
        u->init_state = 255;
        staff.push_back(u);
    }
    misc.set_random_seed(3);
    for (auto _ : state) {
        for (Unit* u : walking)
            if (!u->order.is_real()) {
                const int32_t to_x = u->cell_x() < 32 ? u->cell_x() + 20 : u->cell_x() - 20;
                u->set_order(UnitOrder(UnitOrder::MOVE, 0, to_x, u->cell_y(), 0));
            }
        for (auto* group : {&eating, &walking, &staff})
            for (Unit* u : *group)
                u->process();
        sys.game_time_ms += 20;
    }
    game_time.minutes = 0;
}
BENCHMARK(RestaurantTick)->Unit(benchmark::kMicrosecond);

// A tick of the table life: 60 seated customers of a restaurant whose activity row makes
// every one of them choose each frame (organisers and telephones, the other activities'
// checks failing without a table), then run their orders; and 10 units playing a custom
// animation group that loops through its jumps, one step each a frame.
void TableLifeTick(benchmark::State& state) {
    WalkFloor w;
    Firm firm;
    firm.firm_kind = 0;
    occupier_array.slots.push_back(&firm);
    w.floor.occupier_recno = int16_t(occupier_array.size());
    FirmInfo kind{};
    FirmAction row{};
    const int16_t values[FirmAction::VALUE_COUNT] = {1500, 1500, 1500, 0, 1000, 1, 2, 2000, 1, 2, 2000, 1, 2, 500};
    std::memcpy(row.values, values, sizeof values);
    kind.actions = &row;
    firm_res.rec_array = &kind;
    firm_res.rec_count = 1;
    const char canim[] = "Group Loop { Label L Sequence { A } Goto 3 { L 3 M 1 } Label M Sequence { B } "
                         "Goto -1 { L 1 } }.";
    cust_anim_res.parse_member(canim, int32_t(sizeof canim - 1));
    game_time.minutes = 600;
    std::vector<UnitCustomer*> guests;
    for (int32_t i = 0; i < 60; ++i) {
        UnitCustomer* c = w.add(2 + (i % 10) * 6, 2 + (i / 10) * 3)->as_customer();
        c->appearance.model_class = 4;
        c->flags |= Unit::FLAG_SEATED;
        c->task.task_id = UnitCustomer::TASK_HAVE_MEAL, c->task.task_step = UnitCustomer::STEP_WAIT_BILL;
        c->order = UnitOrder(UnitOrder::SEATED, 0, 0, 0, 0);
        c->set_action(UnitAction(UnitAction::SEATED, 0, 0, 0), 0);
        guests.push_back(c);
    }
    std::vector<Unit*> players;
    for (int32_t i = 0; i < 10; ++i) {
        Unit* u = w.add(2 + i * 6, 40);
        u->start_custom_animation(1);
        players.push_back(u);
    }
    misc.set_random_seed(3);
    for (auto _ : state) {
        for (UnitCustomer* c : guests) {
            if (c->is_order_idle()) c->choose_table_activity(7);
            c->process_order();
        }
        for (Unit* u : players)
            u->continue_custom_animation();
        sys.game_time_ms += 20;
        game_time.minutes += 0.05f;
    }
    game_time.minutes = 0;
    cust_anim_res.deinit();
    firm_res.rec_array = nullptr;
    firm_res.rec_count = 0;
    occupier_array.slots.pop_back();
}
BENCHMARK(TableLifeTick)->Unit(benchmark::kMicrosecond);

// A frame of faces: 100 units each running a looping morph script of 10 keys, stepped and
// their weights applied to an actor's morph set of 8 targets.
void MorphFrame100(benchmark::State& state) {
    std::vector<std::unique_ptr<Unit>> units;
    MorphData::Target targets[8] = {};
    for (int32_t t = 0; t < 8; ++t)
        std::snprintf(targets[t].name, sizeof targets[t].name, "T%d", t);
    MorphData head;
    head.targets = targets, head.target_count = 8;
    MorphData* list[1] = {&head};
    Actor actor;
    actor.morphs = list, actor.morph_count = 1;
    sys.game_time_ms = 1000;
    for (int32_t i = 0; i < 100; ++i) {
        auto u = std::make_unique<Unit>();
        for (int32_t k = 0; k < 10; ++k) {
            char line[64];
            std::snprintf(line, sizeof line, "%d.%ds,T%d[%d]|T%d|EXT%d", k / 2, (k % 2) * 5, k % 8, 10 * k + 5,
                          (k + 3) % 8, k);
            MorphKey key;
            key.parse_line(line);
            u->add_morph_key("FACE", key);
        }
        u->start_morphs(1);
        units.push_back(std::move(u));
    }
    for (auto _ : state) {
        for (auto& u : units) {
            u->process_morphs();
            u->apply_morphs(&actor);
        }
        sys.game_time_ms += 20;
    }
    for (auto& u : units)
        u->free_morphs();
    actor.morphs = nullptr, actor.morph_count = 0;
    head.targets = nullptr, head.target_count = 0;
    sys.game_time_ms = 0;
}
BENCHMARK(MorphFrame100)->Unit(benchmark::kMicrosecond);

const int budget_rows = [] {
    // The churn's budget is 10 ms, which can lie under what its memory alone costs: 45,000
    // units of 1.1-1.8 KB written and 45,000 read back, mostly from outside the cache, take
    // 9-15 ms of processor time done plainly on a loaded machine, measured beside it. Where
    // that floor is over the budget, the churn is held within 1.5 x the floor instead.
    bench_budget_floor_row("adding and deleting 30,000 units (10 ms)", "UnitChurn/manual_time", 0.010,
                           "UnitChurn/manual_time#bytes", 1.5);
    bench_budget_row("a new customer's look", "PickCustomerLook", 5e-06);
    bench_budget_row("a tick of 300 units walking", "WalkTick300", 0.002);
    bench_budget_row("an order through a door", "SetOrderThroughADoor", 2e-05);
    // A quarter of the 2 ms world tick.
    bench_budget_row("a restaurant's tick of 70 units (of 2 ms: 25%)", "RestaurantTick", 0.0005);
    bench_budget_row("a tick of 60 guests' table life and 10 custom animations", "TableLifeTick", 0.0003);
    // A share of the 4 ms frame.
    bench_budget_row("a frame of 100 units' morph scripts", "MorphFrame100", 0.0002);
    return 0;
}();
} // namespace
