// Speed of the sandbox game's start: the world built from the set-up's choices on the sample
// data with every city selected (under 3 s: the player waits for it behind the loading screen),
// and one frame of the set-up's second page, its three layer passes and both overlay groups
// built and batched by the 2D view without the device (under a screen's 0.5 ms share).
#include "BenchFiles.h"
#include "BenchGame.h"
#include "BenchRatio.h"
#include "city/CityArray.h"
#include "city/CityFileArray.h"
#include "city/CityRes.h"
#include "city/DecorArray.h"
#include "city/MapItemRes.h"
#include "core/GameSet.h"
#include "firm/GroupArray.h"
#include "food/IngreRes.h"
#include "food/RecipeRes.h"
#include "game/Game.h"
#include "interior/OccupierArray.h"
#include "item/MHBRes.h"
#include "item/MapItemArray.h"
#include "item/ModelRes.h"
#include "item/UnitNameRes.h"
#include "render/Sys3D.h"
#include "render/VideoConfig.h"
#include "screens/front/SandBoxP.h"
#include "shell/Sys.h"
#include "tables/BuildingRes.h"
#include "tables/CountryRes.h"
#include "tables/FirmNameRes.h"
#include "tables/FirmRes.h"
#include "tables/GamePlayRes.h"
#include "tables/RestaurantNameRes.h"
#include "tables/StaffRes.h"
#include "tables/T_RG.h"
#include "tables/T_SANDB.h"
#include "tables/UniformRes.h"
#include "traffic/RoadNameRes.h"
#include "traffic/RoadRes2.h"
#include "traffic/StreetLightArray.h"
#include "traffic/StreetLightRes.h"
#include "traffic/TrafficLightArray.h"
#include "ui/BmpRes.h"
#include "ui/View2D.h"
#include "unit/UnitRes.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace {
namespace fs = std::filesystem;

void load_world_tables() {
    cur_game.load_tuning();
    t_rg.load_text();
    country_res.init();
    city_res.init();
    city_file_array.init();
    building_res.init();
    firm_res.init_code();
    road_res_2.init();
    street_light_res.init();
    road_name_res.init();
    restaurant_name_res.init();
    map_item_res.init();
    firm_res.init_info();
    firm_name_res.init();
    ingred_res.init();
    recipe_res.init();
    unit_res.init();
    model_head_body_res.init();
    model_res.init();
    uniform_res.init();
    unit_name_res.init();
    staff_res.init();
}

void free_world() {
    cur_game.deinit_game();
    group_array.free_all();
    city_array.deinit();
    occupier_array.free_all();
    road_occupier_array.free_all();
    street_light_array.clear();
    traffic_light_array.clear();
    map_item_array.clear();
    decor_array.deinit();
}

// The set-up's choices: Pat Doe's Doe Dining, a bistro, every city selected.
void choose(SandBoxP& p) {
    p.build_city_list();
    p.build_chef_list();
    for (Button* row : p.city_list)
        row->pressed = 1;
    p.cuisine = 2;
    p.cuisine_buttons[1].pressed = 1;
    p.colour_buttons[SandBoxP::BLUE].pressed = 1;
    p.restaurant_type = uint8_t(firm_res.find_code("BISTRO"));
    std::snprintf(p.player_name, sizeof p.player_name, "%s", "Pat Doe");
    std::snprintf(p.company_name, sizeof p.company_name, "%s", "Doe Dining");
}

bool open_screen() {
    static int opened = 0;
    if (opened) return opened > 0;
    opened = open_bench_game() ? 1 : -1;
    if (opened < 0) return false;
    game_play_res.load("RESOURCE\\GAMEPLAY.RES", false);
    sand_box_panel_res.load("SANDBOXP");
    t_sandb.load_text();
    // The 2D part alone: the stage shows no model (the figures stay in the game folder).
    model_res.deinit();
    sand_box_panel.create(0, 0, 1024, 768, 0, 1, 0);
    sand_box_panel.open();
    sand_box_panel.set_player_name("Pat Doe");
    sand_box_panel.go_to_page_2();
    sand_box_panel.name_list_open = 1;
    // The first frame takes the screen's textures from the disk; the frames measured hold them.
    for (uint8_t layer : {uint8_t(1), uint8_t(2), uint8_t(4)})
        sand_box_panel.disp(layer);
    view_2d.clear();
    return true;
}
} // namespace

static void CreateSandboxWorld(benchmark::State& state) {
    const char* data = std::getenv("MORVANTA_DATA");
    if (::chdir(data && *data ? data : MV_GAME_DIR) != 0) {
        state.SkipWithError("no sample game folder (set MORVANTA_DATA)");
        return;
    }
    game_set.init();
    game_set.open_set(game_set.find_set("STD"));
    load_world_tables();
    SandBoxP& p = sand_box_panel;
    choose(p);
    for (auto _ : state) {
        cur_game.init_game_data();
        p.create_sandbox_world();
        state.PauseTiming();
        free_world();
        state.ResumeTiming();
    }
    state.counters["cities"] = double(p.city_list.size());
    p.free_list(p.city_list);
    game_set.deinit();
}
BENCHMARK(CreateSandboxWorld)->Unit(benchmark::kMillisecond);

static void SetUpPage2FrameBatchedOnly(benchmark::State& state) {
    if (!open_screen()) {
        state.SkipWithError("no offscreen device");
        return;
    }
    uint32_t now = 1000;
    for (auto _ : state) {
        sys.frame_time_ms = now += 33;
        for (uint8_t layer : {uint8_t(1), uint8_t(2), uint8_t(4)}) {
            sand_box_panel.disp(layer);
            sand_box_panel.disp_popups(layer);
            sand_box_panel.disp_late(layer);
        }
        view_2d.clear();
    }
    state.counters["cities"] = double(sand_box_panel.city_list.size());
}
BENCHMARK(SetUpPage2FrameBatchedOnly)->Unit(benchmark::kMicrosecond);

static const int budget_rows = [] {
    bench_budget_row("the sandbox world on the sample data, every city", "CreateSandboxWorld", 3.0);
    bench_budget_row("a frame of the sandbox set-up's page 2, batched only", "SetUpPage2FrameBatchedOnly",
                     0.5e-3);
    return 0;
}();
