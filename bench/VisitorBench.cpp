// The pedestrian population's step on the sample city: VisitorArray::process with Baytown at
// 120,000 people and 2,000 visitors at its emitters, on a pass that sends residents out and
// generates parties (budget 0.5 ms, a quarter of the tick), and on a tick between passes
// (budget 20 us, beside its floor: the street's walkers and their visitors read once), the
// streets filled to the hour's target first whatever ran before. The counters say how many
// visitors, walkers and player restaurants took part.
// A visitor leaving an emitter of 2,000 and coming back, beside the erase and insert of a hash
// set of as many ids: leaving takes no search, whatever the emitter holds.
#include "BenchRatio.h"

#include "city/City.h"
#include "city/CityRes.h"
#include "core/Misc.h"
#include "firm/Firm.h"
#include "game/Game.h"
#include "game/GameTime.h"
#include "scene/View3D.h"
#include "scene/ViewCamera.h"
#include "shell/Sys.h"
#include "traffic/Visitor.h"
#include "traffic/VisitorArray.h"
#include "traffic/VisitorTuning.h"
#include "traffic/Walker.h"
#include "traffic/WalkerEmitter.h"
#include "traffic/WalkerArray.h"
#include "view/CityView.h"

#include "../tests/city/SampleWorld.h"

#include <cstdio>
#include <cstdlib>
#include <unordered_set>
#include <vector>

namespace {
struct Streets {
    SampleWorld world;
    View3D view;
    City* city = nullptr;

    Streets() {
        city = city_array.get_city(city_array.create_city("BAYTOWN.MAP"));
        reset_visitor_tuning();
        walker_array.load_tuning();
        visitor_array.load_hourly_tables();
        // 2,000 people live at the emitters (the residential quarter of a population of
        // 8,000); the street target is reckoned from 120,000.
        city->population = 8000;
        cur_game.create_emitter_visitors();
        city->population = 120000;
        city_view.shown_city = city;
        city_view.view3d = &view;
        ViewCamera camera{};
        camera.target = {256 * 8, 256 * 8, 0};
        camera.distance = 2000;
        view.set_camera(&camera);
        misc.set_random_seed(5);
        sys.game_speed = 1;
        sys.game_step_ms = 20;
        sys.game_time_ms = 1000;
        game_time.minutes = 12 * 60;
        // Fill the streets to the crowd the hour asks for, as a played noon has them: a pass
        // sends at most one party from each emitter and the restaurants' stream adds a few, and
        // some passes add none, so it takes thousands of passes.
        // (The first pass reads the tuning the target is reckoned from.)
        int32_t passes = 0;
        do {
            force_pass();
            visitor_array.process();
        } while (++passes < 100000 && walkers() < street_target());
        if (walkers() < street_target()) {
            std::fprintf(stderr, "bench_visitor: the streets hold %d walkers, short of the hour's %d\n",
                         walkers(), street_target());
            std::exit(1);
        }
    }
    ~Streets() {
        walker_array.free_all();
        visitor_array.free_all();
        city_view.shown_city = nullptr;
        city_view.view3d = nullptr;
    }
    // The next tick sends out and generates: both clocks last ran long enough ago.
    static void force_pass() {
        const int32_t now = int32_t(game_time.minutes);
        visitor_array.last_send_out_minute = (now + 1440 - 120) % 1440;
        visitor_array.last_generate_minute = (now + 1440 - 120) % 1440;
    }
    int32_t street_target() const {
        const CityInfo* info = city_res.get(city->city_res_id);
        return ::street_target(city->population, info ? info->percentages[0] : 0, visitor_array.pop_ratio,
                               visitor_array.generate[hour_of_minute(int32_t(game_time.minutes))]);
    }
    int32_t walkers() const {
        int32_t n = 0;
        for (int32_t i = 1; i <= walker_array.size(); ++i)
            n += walker_array.get(i) != nullptr;
        return n;
    }
    int32_t player_restaurants() const {
        int32_t n = 0;
        for (int32_t f = 1; f <= city->get_firm_count(); ++f)
            if (const Firm* firm = city->get_firm(f)) n += !firm->is_ai_firm();
        return n;
    }
    void count(benchmark::State& state) const {
        state.counters["visitors"] = double(visitor_array.size());
        state.counters["walkers"] = double(walkers());
        state.counters["player restaurants"] = double(player_restaurants());
        state.counters["street target"] = double(street_target());
    }
};
Streets& streets() {
    static Streets s;
    return s;
}

void BM_VisitorPass(benchmark::State& state) {
    Streets& s = streets();
    for (auto _ : state) {
        state.PauseTiming();
        Streets::force_pass();
        state.ResumeTiming();
        visitor_array.process();
    }
    s.count(state);
}
BENCHMARK(BM_VisitorPass)->Unit(benchmark::kMicrosecond);

void BM_VisitorBetweenPasses(benchmark::State& state) {
    Streets& s = streets();
    visitor_array.last_send_out_minute = int32_t(game_time.minutes);
    visitor_array.last_generate_minute = int32_t(game_time.minutes);
    for (auto _ : state)
        visitor_array.process();
    s.count(state);
}
BENCHMARK(BM_VisitorBetweenPasses)->Unit(benchmark::kMicrosecond);

// The least a tick between passes must do, done plainly over the same streets: the street's
// crowd is counted against the hour's target every tick, and a scripted or special person who
// may go is sent home at once, so every walker and its visitor are looked at. The records lie
// where the game made them, apart in memory, and a loaded machine's caches decide what that
// costs, whatever our code does.
void BM_StreetCountFloor(benchmark::State& state) {
    Streets& s = streets();
    int32_t flagged = 0;
    for (auto _ : state) {
        for (int32_t i = s.city->walker_ids.count; i >= 1; --i)
            if (const Walker* w = s.city->get_walker(i))
                if (const Visitor* v = visitor_array.get(w->visitor_id))
                    flagged += (v->scripted || v->special_customer_id) && w->interval > WalkerArray::RETIRE_INTERVAL;
        benchmark::DoNotOptimize(flagged);
    }
    state.counters["work"] = double(s.city->walker_ids.count);
}
BENCHMARK(BM_StreetCountFloor)->Unit(benchmark::kMicrosecond);
// An emitter of its own with 2,000 visitors, every one of them leaving in turn from the
// middle of the list as its place comes round, and entering again at its end.
constexpr int32_t EMITTER_VISITORS = 2000;

struct CrowdedEmitter {
    WalkerEmitter emitter;
    std::vector<int32_t> ids;
    CrowdedEmitter() {
        Streets& s = streets();
        for (int32_t i = 0; i < EMITTER_VISITORS; ++i) {
            const int32_t id = visitor_array.add(s.city->city_id);
            ids.push_back(id);
            emitter.add_visitor(id);
        }
    }
};

void BM_EmitterVisitorLeavesAndComesBack(benchmark::State& state) {
    static CrowdedEmitter crowd;
    size_t next = crowd.ids.size() / 2;
    for (auto _ : state) {
        const int32_t id = crowd.ids[next];
        crowd.emitter.remove_visitor(id);
        crowd.emitter.add_visitor(id);
        next = (next + 7) % crowd.ids.size();
    }
    state.counters["work"] = double(crowd.emitter.visitor_count());
}
BENCHMARK(BM_EmitterVisitorLeavesAndComesBack);

void BM_HashSetEraseAndInsert(benchmark::State& state) {
    std::unordered_set<int32_t> set;
    std::vector<int32_t> ids;
    for (int32_t i = 1; i <= EMITTER_VISITORS; ++i) {
        set.insert(i);
        ids.push_back(i);
    }
    size_t next = ids.size() / 2;
    for (auto _ : state) {
        const int32_t id = ids[next];
        set.erase(id);
        set.insert(id);
        next = (next + 7) % ids.size();
    }
    state.counters["work"] = double(set.size());
}
BENCHMARK(BM_HashSetEraseAndInsert);
} // namespace

int main(int argc, char** argv) {
    bench_ratio_row("a visitor leaving an emitter of 2,000 and back, against a hash set's erase and insert",
                    "BM_EmitterVisitorLeavesAndComesBack", "BM_HashSetEraseAndInsert", 1.5);
    bench_budget_row("a visitor pass that sends out and generates", "BM_VisitorPass", 0.5e-3);
    bench_budget_floor_row("a visitor tick between passes", "BM_VisitorBetweenPasses", 20e-6, "BM_StreetCountFloor",
                           2.0);
    return bench_ratio_main(argc, argv);
}
