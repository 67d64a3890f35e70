// Speed of the captain's choice of the next guest: `UnitCaptain::find_customer` over 200
// seated guests on three storeys, under 20 microseconds, so that a restaurant's captains can
// look every frame.
#include "BenchRatio.h"

#include "firm/Firm.h"
#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "interior/OccupierArray.h"
#include "item/ItemArray.h"
#include "item/ItemDiningChair.h"
#include "people/UnitCaptain.h"
#include "people/UnitCustomer.h"
#include "unit/UnitArray.h"

#include <memory>
#include <vector>

namespace {
constexpr int STOREYS = 3;
constexpr int GUESTS = 200;

// Puts one restaurant into the global arrays and takes it out again on destruction. The firm,
// captain and guests belong to this struct, and the arrays hold plain pointers to them; the floors
// and chairs are allocated with new and left to their arrays.
struct World {
    Firm firm;
    UnitCaptain captain;
    std::vector<std::unique_ptr<UnitCustomer>> guests;

    World() {
        firm.occupier_type = OCCUPIER_FIRM;
        occupier_array.append(&firm);
        for (int s = 1; s <= STOREYS; ++s) {
            Floor* f = new Floor;
            floor_array.add(f);
            f->init_place_floor(64, 64, nullptr, 0, nullptr, "B");
            // The firm was appended last, so the array's size is its record number.
            f->occupier_recno = int16_t(occupier_array.size());
            f->storey = int16_t(s);
            id_list_add(firm.floors, f->recno);
        }
        captain.recno = 1;
        // Record numbers are slot index plus one: the captain holds 1, and the guests pushed below
        // get 2 to 201.
        unit_array.units = {&captain};
        captain.floor_recno = int16_t(firm.get_floor(1)->recno);
        captain.x = captain.y = 16 * 4;
        for (int n = 0; n < GUESTS; ++n) {
            // Guests are dealt out in turn, 67, 67 and 66 to storeys 1, 2 and 3.
            Floor* f = firm.get_floor(1 + n % STOREYS);
            auto* chair = new ItemDiningChair;
            item_array.items.push_back(chair);
            chair->recno = int32_t(item_array.items.size());
            chair->floor = int16_t(f->recno);
            auto guest = std::make_unique<UnitCustomer>();
            guest->unit_type = Unit::TYPE_CUSTOMER;
            unit_array.units.push_back(guest.get());
            guest->recno = int32_t(unit_array.units.size());
            guest->floor_recno = int16_t(f->recno);
            // Rows of 60 places, 112 apart: guest 199 gets x = 16 * 21 = 336 and y = 16 * 23 =
            // 368.
            guest->x = float(16 * (2 + n % 60)), guest->y = float(16 * (2 + n / 60 * 7));
            guest->flags |= Unit::FLAG_SEATED;
            guest->use_item = chair->recno;
            // Most are eating; one in ten waits for the captain.
            guest->script_state = n % 10 == 3 ? UnitCustomer::STARTING : UnitCustomer::EATING;
            // Guest and chair refer to each other by record number, so both sides must be set.
            chair->seated_unit() = int16_t(guest->recno);
            f->units.push_back(int16_t(guest->recno));
            guests.push_back(std::move(guest));
        }
    }
    ~World() {
        // Only drops the pointers, since the captain and guests are freed with this struct.
        unit_array.units.clear();
        item_array.free_all();
        floor_array.free_all();
        firm.floors.clear();
        occupier_array.slots.clear();
    }
};
} // namespace

static void FindCustomer(benchmark::State& state) {
    World w;
    // A search that finds nobody would time the wrong work; after the error the loop below runs no
    // iterations.
    if (!w.captain.find_customer()) state.SkipWithError("no guest found");
    for (auto _ : state)
        benchmark::DoNotOptimize(w.captain.find_customer());
}
BENCHMARK(FindCustomer)->Unit(benchmark::kMicrosecond);

// The initialiser registers the row before main starts; the name must match the benchmark's, and
// the budget is in seconds.
static const int budget_rows = [] {
    bench_budget_row("a captain's choice of the next guest among 200 on three storeys", "FindCustomer", 2e-05);
    return 0;
}();

BENCH_RATIO_MAIN()
