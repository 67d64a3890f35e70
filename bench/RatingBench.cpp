// The restaurants' rating work inside a world tick: the hourly rating and attraction update of
// 50 restaurants with 100 seats each, and the demand exchange of 50 restaurants in one city,
// each against a quarter of the 2 ms tick budget or less.
#include "BenchRatio.h"
#include "city/City.h"
#include "city/CityArray.h"
#include "city/CityRes.h"
#include "firm/Firm.h"
#include "firm/FirmArray.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "game/GameTime.h"
#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "interior/OccupierArray.h"
#include "item/ItemArray.h"
#include "item/ItemDiningChair.h"
#include "item/ItemRef.h"
#include "item/ItemRes.h"
#include "tables/BuildingRes.h"
#include "tables/GamePlayRes.h"

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {
// The restaurants number 50 and the chairs 5,000 in all, since each restaurant gets one floor of
// 100 seats.
constexpr int32_t FIRMS = 50, SEATS = 100;

// Owns every object it puts into the global arrays, which hold plain pointers to them. Those
// arrays are shared by the whole program, so two worlds must not exist at once.
struct World {
    std::vector<std::unique_ptr<Firm>> firms;
    std::vector<std::unique_ptr<Floor>> floors;
    std::vector<std::unique_ptr<ItemDiningChair>> chairs;
    GroupPlayer company;
    City town;
    CityInfo town_info{};
    BuildingKind kind{};

    World() {
        game_play_res.load((std::string(MV_GAME_DIR) + "/RESOURCE/GAMEPLAY.RES").c_str(), false);
        Firm::load_tuning();
        // The company is the sole group, and each firm names it below as group_recno 1, the first
        // entry counted from one.
        group_array.groups = {&company};
        std::strcpy(town_info.name, "BAYTOWN");
        town_info.percentages[CityInfo::EATING_OUT] = 10;
        town_info.land_price_factor = 1;
        // The resource points straight at a member instead of a loaded table, so the pointer is
        // good only while this world lives; the destructor sets it back to null. The town's
        // city_res_id of 1 names this one record.
        city_res.rec_array = &town_info;
        city_res.rec_count = 1;
        town.city_res_id = 1;
        town.population = 1000000;
        City* city = &town;
        city_array.cities.add(&city);
        town.city_id = int16_t(city_array.cities.current);
        for (int32_t k = 0; k < City::POOL_COUNT; ++k)
            town.set_market_share(k, 20000);
        kind.width = 4;
        kind.height = 3;
        building_res.rec_array = &kind;
        building_res.rec_count = 1;
        item_res.items.emplace_back();
        item_res.items[0].recno = 1;
        item_res.items[0].item_class = 3;
        item_res.items[0].comfort = 50;
        item_res.item_count = 1;
        // Values are spread so the restaurants differ: ten of each firm_kind from 0 to 4,
        // firm_rating from 30 to 79, food and service from 20 to 69. The last one, f = 49, gets
        // kind 4, rating 79 and 69 for both others.
        for (int32_t f = 0; f < FIRMS; ++f) {
            firms.push_back(std::make_unique<Firm>());
            Firm& firm = *firms.back();
            firm.occupier_type = OCCUPIER_FIRM;
            // Nothing here assigns firm.recno, so the append must come before the lines that hand
            // the number to the firm array, the company and the town.
            occupier_array.append(&firm);
            firm_array.add(firm.recno);
            company.firms.push_back(firm.recno);
            id_list_add(town.firm_ids, firm.recno);
            firm.group_recno = 1;
            firm.city_recno = town.city_id;
            firm.kind = 1;
            firm.first_storey = 1;
            firm.top_storey = 2;
            firm.firm_kind = uint8_t(f % 5);
            firm.firm_rating = uint8_t(30 + f);
            firm.food_rating = firm.service_rating = float(20 + f);
            floors.push_back(std::make_unique<Floor>());
            Floor& floor = *floors.back();
            floor_array.floors.push_back(&floor);
            // Numbers count from one: the size is read after the push, so the first floor is 1 and
            // the fiftieth 50. Chairs are numbered the same way, up to 5,000.
            floor.recno = int16_t(floor_array.floors.size());
            floor.open_cell_count = 2000;
            id_list_add(firm.floors, floor.recno);
            for (int32_t s = 0; s < SEATS; ++s) {
                chairs.push_back(std::make_unique<ItemDiningChair>());
                ItemDiningChair& chair = *chairs.back();
                chair.item_id = 1;
                chair.item_class = 3;
                item_array.items.push_back(&chair);
                chair.recno = int32_t(item_array.items.size());
                // Seats 0, 3, 6 and so on to 99 are taken, 34 of the 100, so both taken and free
                // seats are present.
                chair.user_unit_id = s % 3 == 0 ? 1 : 0;
                ItemRef ref;
                ref.recno = chair.recno;
                floor.items.push_back(ref);
            }
        }
        firm_array.init();
    }
    // The body runs before the members are destroyed, so the arrays let go of their pointers while
    // the objects still exist. The clearing also lets the next world number from one again: with
    // 50 floors left over, its first floor would become 51.
    ~World() {
        occupier_array.slots.clear(); // the benchmark owns the firms
        firm_array.deinit();
        group_array.groups.clear();
        floor_array.floors.clear();
        item_array.items.clear();
        item_res.items.clear();
        item_res.item_count = 0;
        city_array.cities.clear();
        city_res.rec_array = nullptr;
        city_res.rec_count = 0;
        building_res.rec_array = nullptr;
        building_res.rec_count = 0;
        game_play_res.free();
    }
};

// Times a single call on a clock that never runs backwards and returns seconds, the unit
// SetIterationTime takes.
template <class Step> double seconds_of(const Step& step) {
    const auto start = std::chrono::steady_clock::now();
    step();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void HourlyRatingUpdate(benchmark::State& state) {
    World world;
    for (auto _ : state) {
        // Ninety minutes later for every restaurant: its ratings, attraction and seat sample are due.
        game_time.minutes = game_time.minutes >= 1350 ? 0 : game_time.minutes + 90;
        // One iteration is the whole pass over the 50 restaurants, not one of them, and the budget
        // below is for that pass.
        state.SetIterationTime(seconds_of([&] {
            for (const auto& f : world.firms) {
                f->calc_environment_rating();
                f->calc_service_rating();
                f->update_attraction();
                f->sample_seat_use();
                f->calc_profit_rate();
            }
        }));
    }
}

void DemandExchange(benchmark::State& state) {
    World world;
    for (auto _ : state) {
        // Moved outside the timed call. From 0 the clock goes 90, 180 and on to 1350, then back to
        // 0, so it never reaches 1440, the length of a day.
        game_time.minutes = game_time.minutes >= 1350 ? 0 : game_time.minutes + 90;
        state.SetIterationTime(seconds_of([&] {
            for (const auto& f : world.firms)
                f->exchange_demand();
        }));
    }
}
} // namespace

// With manual time the library reports what SetIterationTime was given and adds "/manual_time" to
// the benchmark's name, so the budget rows must carry that ending to match.
BENCHMARK(HourlyRatingUpdate)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(DemandExchange)->UseManualTime()->Unit(benchmark::kMicrosecond);

static const int rows = [] {
    bench_budget_row("hourly ratings and attraction, 50 restaurants of 100 seats (0.5 ms)",
                     "HourlyRatingUpdate/manual_time", 0.0005);
    bench_budget_row("demand exchange, 50 restaurants in one city (0.2 ms)", "DemandExchange/manual_time", 0.0002);
    return 0;
}();

BENCH_RATIO_MAIN()
