// Speed of the placement rules: the check of a 4 x 2 item on a 256 x 200 storey holding 500
// items and 10 rooms runs on every frame of a drag, so it keeps within a fifth of a screen's
// share of the frame (0.1 ms).
#include "BenchRatio.h"

#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "interior/Room.h"
#include "interior/RoomArray.h"
#include "item/ItemArray.h"
#include "item/ItemRes.h"

#include <cstdint>

namespace {
constexpr int32_t W = 256, H = 200;
enum : int32_t { CHAIR = 1, CANDIDATE = 2 };

void fill_items() {
    item_res.types.clear();
    for (int16_t t = 1; t <= 2; ++t) {
        ItemType type{};
        type.id = t;
        type.type_letter = 'G';
        type.flags = ItemType::PLAYER_OWNED | ItemType::MARKS_FLOOR | ItemType::HAS_USE_SPOTS;
        type.rooms[0] = ItemType::ROOM_ANY;
        item_res.types.push_back(type);
    }
    item_res.type_count = 2;
    item_res.items.clear();
    item_res.items.resize(2);
    const int16_t sizes[2][2] = {{2, 2}, {4, 2}};
    for (int32_t i = 0; i < 2; ++i) {
        ItemInfo& info = item_res.items[size_t(i)];
        info.recno = int16_t(i + 1);
        info.item_type = int16_t(i + 1);
        info.width = sizes[i][0];
        info.height = sizes[i][1];
        info.use_spot_y[0] = 2; // in front
        info.layout_loaded = 1;
        info.bounds_done = 1;
    }
    item_res.item_count = 2;
}

// The storey: ten rooms along the top with 20 items each, 300 items on the open floor below.
Floor* furnished_storey() {
    Floor* floor = new Floor;
    floor->init_place_floor(W, H, nullptr, 0, nullptr, "BENCH");
    floor_array.add(floor);
    for (int32_t r = 0; r < 10; ++r) {
        const int32_t room = floor->add_room(2, 1 + r * 25, 1, 25 + r * 25, 40);
        Room* rm = floor->get_room(room);
        for (int32_t i = 0; i < 20; ++i) {
            const int32_t n = rm->add_item(CHAIR, 0, 3 + r * 25 + (i % 5) * 4, 4 + (i / 5) * 8);
            ItemRef ref;
            item_array.get(n)->get_ref(ref);
            floor->items.push_back(ref);
        }
    }
    for (int32_t i = 0; i < 300; ++i)
        floor->add_item(CHAIR, 0, 4 + (i % 50) * 5, 50 + (i / 50) * 10, 0, 1);
    return floor;
}
} // namespace

static void CheckItemPlacement(benchmark::State& state) {
    fill_items();
    Floor* floor = furnished_storey();
    if (floor->items.size() != 500 || floor->room_count() != 10) {
        state.SkipWithError("the storey was not furnished");
        return;
    }
    // An open stretch below the furnished rows: the check runs every rule to the end.
    if (!floor->check_item_placement(CANDIDATE, 0, 10, 120)) {
        state.SkipWithError("the candidate was refused");
        return;
    }
    int32_t x = 10;
    for (auto _ : state) {
        benchmark::DoNotOptimize(floor->check_item_placement(CANDIDATE, 0, x, 120));
        x = x < 200 ? x + 1 : 10;
    }
    room_array.free_all();
    item_array.free_all();
    floor_array.free_all();
    item_res.deinit();
}
BENCHMARK(CheckItemPlacement)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    bench_budget_row("check_item_placement of a 4 x 2 item among 500 items", "CheckItemPlacement", 0.1e-3);
    return bench_ratio_main(argc, argv);
}
