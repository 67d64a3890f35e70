// Speed of a whole world step of a crowded city: the sample sandbox started from the title menu
// as a player starts it; every restaurant of its city, and one founded on each of its free sites,
// the player's and open, their ground storeys set with tables, a receptionist and a chef, a
// captain and a server for every score of seats; GUESTS guests inside them, kept topped up as
// guests leave, and WALKERS people on its pavements. The world is then stepped at the fourth
// speed, each step the world's part of a game tick (its clock, script, city and traffic, 20 ms of
// real time of it), without drawing: at most 2 ms of processor time a step. A program of its
// own: the world it fills is the sample's, not one other benchmarks fill.
#include "BenchClock.h"
#include "BenchCrowd.h"
#include "BenchGame.h"
#include "BenchOpenRestaurant.h"
#include "BenchRatio.h"

#include "city/City.h"
#include "core/DynArray.h"
#include "core/Misc.h"
#include "firm/Firm.h"
#include "firm/FirmFile.h"
#include "firm/FirmFileArray.h"
#include "game/Game.h"
#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "interior/OccupierArray.h"
#include "item/ItemRes.h"
#include "screens/hud/BotBar.h"
#include "shell/GameOption.h"
#include "screens/hud/EndMonth.h"
#include "shell/Sys.h"
#include "tables/BuildingRes.h"
#include "tables/ItemSetRes.h"
#include "traffic/Visitor.h"
#include "traffic/VisitorArray.h"
#include "traffic/Walker.h"
#include "traffic/WalkerArray.h"
#include "unit/Unit.h"
#include "view/CityView.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {
constexpr int32_t GUESTS = 300, WALKERS = 1000, SEATS_A_TABLE = 4, GUESTS_A_SERVER = 20;
constexpr int32_t STEPS = 100, FOUNDED_STOREYS = 1, WARM_UP_STEPS = 750;
constexpr double STEP_BUDGET_S = 0.002;
constexpr int32_t SPEED = 4;

// One world step of the running game at the fourth speed, as a frame of its length owes it: the
// world's part of the game tick alone, its seconds of this thread's processor time.
double world_step() {
    sys.game_speed = SPEED;
    sys.running = 1;
    sys.world_debt_ms = WORLD_STEP_MS;
    const double start = thread_seconds();
    sys.process_world_steps();
    const double seconds = thread_seconds() - start;
    // A month's summary is put away as the player's Proceed does.
    if (end_of_month_report.is_visible()) end_of_month_report.close();
    return seconds;
}

int32_t guests_inside(const std::vector<Firm*>& firms) {
    int32_t n = 0;
    for (const Firm* f : firms)
        n += f->count_customers_inside();
    return n;
}

// The walkers' summed positions: a step that moved none measured no walking.
double walker_positions() {
    double sum = 0;
    for (int32_t i = 1; i <= walker_array.size(); ++i)
        if (const Walker* w = walker_array.get(i)) sum += double(w->x) + double(w->y);
    return sum;
}

// A restaurant of the player's founded on every empty site and every building of the city, as
// the founding wizard founds one there (a building of the restaurant's kind that fits the site,
// on the storeys the city's competitors take, with a layout of its size where one fits); the
// restaurants founded.
std::vector<Firm*> found_restaurants(City* city, const Firm& like) {
    std::vector<int32_t> sites;
    for (DynArray* ids : {&city->empty_space_ids, &city->building_ids})
        for (int32_t i = 1; i <= ids->count; ++i) {
            int16_t id;
            std::memcpy(&id, ids->get(i), sizeof id);
            sites.push_back(id);
        }
    std::vector<Firm*> founded;
    for (int32_t site_id : sites) {
        Occupier* site = occupier_array.get(site_id);
        if (!site || firm_of(site)) continue;
        const int32_t kind = building_res.find_by_firm_kind(like.firm_kind, site->get_width(), site->get_height());
        const BuildingKind* building = kind ? building_res[kind] : nullptr;
        if (!building) continue;
        int32_t layout = 0;
        for (int32_t f = 1; f <= firm_file_array.size() && !layout; ++f)
            if (const FirmFile* file = firm_file_array.get(f);
                file->width == building->width && file->height == building->height)
                layout = f;
        const float x = site->x, y = site->y, z = site->z, heading = site->h_dir;
        city->unoccupy(site_id);
        const int32_t recno =
            occupier_array.add_firm(city->city_id, x, y, z, heading, kind, FOUNDED_STOREYS, 1, BotBar::PLAYER_GROUP,
                                    like.cuisine_class, 0, like.firm_kind, "Harbour Kitchens", 0, layout, 50);
        Firm* firm = recno ? firm_of(occupier_array.get(recno)) : nullptr;
        if (!firm) {
            city->occupy(site_id);
            continue;
        }
        occupier_array.del_occupier(site_id);
        city->unoccupy(recno);
        city->occupy(recno);
        founded.push_back(firm);
    }
    return founded;
}

// Tables of four set on the open floor of the restaurant's ground storey, where its guests come in,
// wherever the player could set one, row by row, until it seats `seats`; the seats it has then.
int32_t add_tables(Firm* f, int32_t seats) {
    Floor* floor = f->get_floor(1);
    const int32_t set = item_set_res.find_set("TABLE4WOOD");
    int32_t have = f->count_items(0, item_res.find_item_type("CHAIR"));
    for (int32_t y = 0; floor && set && y < floor->height && have < seats; ++y)
        for (int32_t x = 0; x < floor->width && have < seats; ++x)
            if (!floor->get_room_at(x, y) && floor->check_item_set_placement(set, 0, x, y) &&
                floor->add_item_set(set, 0, x, y, 0, 1))
                have += SEATS_A_TABLE;
    return have;
}

// A guest come in through the restaurant's door, as a walker reaching it becomes one: a new
// visitor of the city and its customer on the ground storey, where the door lets guests in.
bool let_in_guest(Firm* f) {
    int16_t x = -1, y = -1, floor_recno = 0, room = 0;
    if (!f->get_unit_start_location(Unit::TYPE_CUSTOMER, x, y, floor_recno, room)) return false;
    Floor* floor = floor_array.get_floor(floor_recno);
    Visitor* v = floor ? visitor_array.get(visitor_array.add(f->city_recno)) : nullptr;
    if (!v) return false;
    int32_t fx = 0, fy = 0;
    if (!floor->get_best_passable_floor_location(x, y, fx, fy, -1, 16, 1)) return false;
    v->target_occupier_id = int16_t(f->recno);
    const int32_t unit = floor->add_unit(Unit::TYPE_CUSTOMER, fx, fy, UnitAppearance{}, 0, int32_t(v->id), 0);
    if (!unit) return false;
    v->customer_unit_id = int16_t(unit);
    return true;
}

// The crowded city, made once for the program; `error` says why there is none.
struct Crowd {
    std::vector<Firm*> restaurants;
    std::string error;
    int32_t seats = 0;

    // Guests let in, in turn, to the restaurants that have seats left, until GUESTS are inside.
    void top_up() const {
        int32_t inside = guests_inside(restaurants);
        for (bool any = true; any && inside < GUESTS;) {
            any = false;
            for (Firm* f : restaurants)
                if (inside < GUESTS && f->count_customers_inside() < f->count_items(0, item_res.find_item_type("CHAIR")) &&
                    let_in_guest(f))
                    ++inside, any = true;
        }
    }

    bool fail(const std::string& why) {
        error = why;
        return false;
    }

    bool make() {
        if (const char* why = start_sample_program("worldtick")) return fail(why);
        misc.set_random_seed(11);
        if (!start_bench_sandbox()) return fail("the sandbox game did not start");
        game_option.calendar_step = 0;
        City* city = city_view.get_city();
        if (!city) return fail("no city is shown");
        // Every restaurant of the city the player's, as buying one makes it: the guests it lets
        // in are served as the player's are.
        for (int32_t n = 1; n <= city->get_firm_count(); ++n)
            if (Firm* f = city->get_firm(n); f && f->get_floor(1) && open_restaurant_for_guests(f)) {
                f->group_recno = BotBar::PLAYER_GROUP;
                restaurants.push_back(f);
            }
        if (restaurants.empty()) return fail("the sandbox city has no restaurant");
        const Firm& player = *restaurants.back();
        for (Firm* f : found_restaurants(city, player))
            if (open_restaurant_for_guests(f)) restaurants.push_back(f);
        for (Firm* f : restaurants) {
            seats += add_tables(f, GUESTS);
            // A server, a porter and a captain are there; a receptionist, and a chef, a captain
            // and a server for every score of seats.
            hire_for_bench(f, BENCH_RECEPTIONIST);
            for (int32_t g = 0; g < f->count_items(0, item_res.find_item_type("CHAIR")); g += GUESTS_A_SERVER)
                for (int32_t kind : {BENCH_CHEF, BENCH_CAPTAIN, BENCH_SERVER})
                    hire_for_bench(f, kind);
        }
        // The clock run on to the restaurants' opening, when the guests come.
        for (int32_t i = 0; i < 20000 && !restaurants.front()->is_accepting_customers(); ++i)
            world_step();
        if (!restaurants.front()->is_accepting_customers()) return fail("the restaurants did not open");
        ask_for_crowd(city, -1, WALKERS);
        send_out_crowd(city, WALKERS);
        // A stream of guests topped up to GUESTS, as long as the restaurants seat them, over a
        // game hour: those who find no table or lose patience leave, as in play, and the rest
        // are at every stage of their meal.
        for (int32_t i = 0; i < WARM_UP_STEPS; ++i) {
            if (i % 10 == 0) top_up();
            world_step();
        }
        top_up();
        std::printf("the crowded city: %d restaurants, %d seats, %d guests inside, %d walkers, %d cars\n",
                    int(restaurants.size()), seats, guests_inside(restaurants), live_walkers(), live_cars());
        if (guests_inside(restaurants) < GUESTS * 9 / 10 || live_walkers() < WALKERS * 9 / 10)
            return fail("the city did not fill: " + std::to_string(guests_inside(restaurants)) + " guests, " +
                        std::to_string(live_walkers()) + " walkers");
        return true;
    }
};

const Crowd& crowd() {
    static Crowd c;
    static const bool made = c.make();
    (void)made;
    return c;
}
} // namespace

static void WorldStep(benchmark::State& state) {
    const Crowd& c = crowd();
    if (!c.error.empty()) {
        state.SkipWithError(c.error.c_str());
        return;
    }
    double moved = 0, guests = 0;
    for (auto _ : state) {
        const double before = walker_positions();
        double seconds = 0;
        for (int32_t i = 0; i < STEPS; ++i) {
            // The guests who left are replaced between the timed steps, as the warm-up did.
            if (i % 10 == 0) c.top_up();
            guests += guests_inside(c.restaurants);
            seconds += world_step();
        }
        state.SetIterationTime(seconds / STEPS);
        moved += walker_positions() != before;
    }
    guests /= double(STEPS) * double(state.iterations());
    state.counters["work"] = moved / double(state.iterations());
    state.counters["guests"] = guests; // inside, on average over the timed steps
    state.counters["walkers"] = live_walkers();
}
BENCHMARK(WorldStep)->Iterations(1)->Repetitions(5)->UseManualTime()->Unit(benchmark::kMicrosecond);

static const int registered = [] {
    bench_budget_row("world step, 300 guests in restaurants, 1,000 walkers",
                     "WorldStep/iterations:1/repeats:5/manual_time", STEP_BUDGET_S);
    return 0;
}();

BENCH_RATIO_MAIN()
