// Speed of a contest's staging: `CookCont::process`, which the interior view runs every frame
// while the hall's contest is active, for one frame of each step with four teams of three and
// the player's three chefs on the floor, under 5 microseconds. And the registration window: its
// opening over 40 candidate chefs under 20 ms, and a frame of its team choice (input, pages,
// skill tables and preview) for 6 chefs under 0.5 ms, a screen's share of the 4 ms frame; a
// frame of the cooking screen (input and drawing) while the round cooks under 0.3 ms; and a frame
// of each mini-game (tick, input, drawing and panel) under 0.5 ms.
#include "BenchRatio.h"

#include "contest/CCMGame1.h"
#include "contest/CCMGame2.h"
#include "contest/CCMGame3.h"
#include "contest/CCMGame4.h"
#include "contest/CCMGame5.h"
#include "contest/CCRegIn.h"
#include "contest/CCcksIn.h"
#include "contest/CookCont.h"
#include "contest/CookContDesc.h"
#include "core/Misc.h"
#include "firm/Firm.h"
#include "firm/FirmArray.h"
#include "interior/FloorArray.h"
#include "interior/OccupierArray.h"
#include "interior/Place.h"
#include "people/UnitChef.h"
#include "people/UnitPlayer.h"
#include "shell/DisplayMode.h"
#include "shell/GameOption.h"
#include "shell/Sys.h"
#include "tables/GamePlayRes.h"
#include "tables/StaffRes.h"
#include "ui/BmpRes.h"
#include "ui/View2D.h"
#include "unit/UnitArray.h"
#include "view/PlaceView.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {
constexpr int TEAMS = 4, TEAM_SIZE = 3;
constexpr int STEPS[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 20, 21, 22, 23, 24, 99};

struct Hall {
    Place* place = new Place;
    CookCont* c = nullptr;

    Hall() {
        floor_array.add(place);
        place->init(0, 200, 200, nullptr);
        place->set_contest_name("BENCH.TXT");
        c = place->cook_contest;
        c->desc = new CookContDesc;
        CookContDesc& d = *c->desc;
        d.rounds.resize(2);
        d.max_team_size = TEAM_SIZE;
        d.player_slots.resize(TEAM_SIZE);
        d.teams.resize(TEAMS);
        for (int t = 0; t < TEAMS; ++t) {
            d.teams[size_t(t)].competitors.resize(TEAM_SIZE);
            for (int j = 0; j < TEAM_SIZE; ++j) {
                ContestCompetitor& k = d.teams[size_t(t)].competitors[size_t(j)];
                k.entry = {int16_t(100 + t), int16_t(100 + j), 0};
                k.cook = {int16_t(110 + t), int16_t(110 + j), 2};
                k.round_admits = {{1, 1}};
            }
        }
        place_view.set_place(int16_t(place->recno));
        for (int k = 1; k <= TEAM_SIZE; ++k) {
            UnitChef* chef = unit_array.get_unit(unit_array.add_unit(Unit::TYPE_CHEF))->as_chef();
            int16_t n = int16_t(chef->recno);
            c->team.add(&n);
        }
        for (int t = -1; t < TEAMS; ++t)
            for (int j = 0; j < TEAM_SIZE; ++j) {
                UnitPlayer* u = unit_array.get_unit(unit_array.add_unit(Unit::TYPE_PLAYER))->as_player();
                u->is_contest_unit = 1;
                u->cont_team = int8_t(t);
                u->cont_member = int8_t(t < 0 ? j + 1 : j);
                u->task.task_state = 93;
                u->x = u->y = 16.0f * 50;
                place->units.push_back(int16_t(u->recno));
            }
        // One chef still walks, so the end-of-cooking step looks at every unit and waits.
        unit_array.get_unit(place->units.back())->task.task_state = 94;
        c->presented_unit = place->units.back();
        place_view.camera_manager.current.init();
        place_view.camera_manager.progress = 1.0f;
        sys.elapsed_ms = 33;
    }
    ~Hall() {
        place_view.set_place(0);
        floor_array.free_all();
        unit_array.free_all();
    }
};
} // namespace

static void ContestFrame(benchmark::State& state) {
    Hall hall;
    const int16_t step = int16_t(state.range(0));
    const size_t units = hall.place->units.size();
    // At step 8 the next team comes in (team 1, after a unit of team 0); it goes again below.
    const int16_t presented = step == 8 ? hall.place->units[TEAM_SIZE] : hall.c->presented_unit;
    hall.c->presented_unit = presented;
    for (auto _ : state) {
        hall.c->step = step;
        hall.c->process();
        if (hall.place->units.size() != units) {
            // The bring-in made a team: it goes again before the next frame.
            state.PauseTiming();
            while (hall.place->units.size() > units)
                hall.place->remove_unit(int32_t(hall.place->units.size()));
            hall.c->presented_unit = presented;
            state.ResumeTiming();
        }
    }
}
BENCHMARK(ContestFrame)->Unit(benchmark::kMicrosecond)->Apply([](benchmark::internal::Benchmark* b) {
    for (int s : STEPS)
        b->Arg(s);
});

static const int budget_rows = [] {
    for (int s : STEPS)
        bench_budget_row("a contest's staging frame at step " + std::to_string(s) + " with four teams of three",
                         "ContestFrame/" + std::to_string(s), 5e-06);
    return 0;
}();

namespace {
// The player's restaurant with `chefs` chefs of their own figures, and the hall's contest.
struct RegistrationDesk {
    Hall hall;
    Firm firm;

    explicit RegistrationDesk(int chefs) {
        cur_display_mode.width = 1024;
        cur_display_mode.height = 768;
        firm.occupier_type = OCCUPIER_FIRM;
        occupier_array.append(&firm);
        firm_array.add(firm.recno);
        firm.group_recno = 1;
        staff_res.records.resize(size_t(chefs + 100));
        for (int i = 0; i < chefs; ++i) {
            UnitChef* chef = unit_array.get_unit(unit_array.add_unit(Unit::TYPE_CHEF))->as_chef();
            chef->appearance.unique_model = 1;
            chef->is_master = 1; // offered whatever the city
            chef->staff_id = 1 + i;
            std::snprintf(staff_res.records[size_t(i)].full_name, StaffInfo::NAME_SIZE, "Chef %02d", (i * 7) % chefs);
            firm.add_unit_to_list(chef->recno);
        }
        hall.c->team.clear(0);
    }
    ~RegistrationDesk() {
        cook_cont_reg_panel.close();
        firm_array.firm_recnos.clear();
        occupier_array.slots.clear();
        staff_res.records.clear();
    }
};
} // namespace

static void RegistrationOpen(benchmark::State& state) {
    RegistrationDesk desk(40);
    int32_t listed = 0;
    for (auto _ : state) {
        cook_cont_reg_panel.open(desk.hall.place->recno);
        listed = cook_cont_reg_panel.candidate_count();
        state.PauseTiming();
        cook_cont_reg_panel.close();
        state.ResumeTiming();
    }
    // Counts as work only when all 40 were offered.
    state.counters["work"] = listed == 40 ? 40 : 0;
}
BENCHMARK(RegistrationOpen)->Unit(benchmark::kMillisecond);

static void RegistrationTeamFrame(benchmark::State& state) {
    RegistrationDesk desk(6);
    CCRegIn& w = cook_cont_reg_panel;
    w.open(desk.hall.place->recno);
    w.step = 2;
    w.zoomed = 1;
    w.join_shown = w.enter_shown = 1;
    w.layout_buttons();
    desk.hall.c->step = 4;
    for (auto _ : state) {
        benchmark::DoNotOptimize(w.detect());
        for (uint8_t layer : {uint8_t(1), uint8_t(2), uint8_t(4)}) {
            w.disp(layer);
            w.draw_skill_tables(layer);
        }
        w.render_preview();
    }
    state.counters["work"] = w.candidate_count();
}
BENCHMARK(RegistrationTeamFrame)->Unit(benchmark::kMicrosecond);

static const int registration_rows = [] {
    bench_budget_row("the registration window opening over 40 candidate chefs", "RegistrationOpen", 0.020);
    bench_budget_row("a frame of the registration's team choice with 6 chefs", "RegistrationTeamFrame", 0.0005);
    return 0;
}();

// A frame of the contest cooking screen while the round cooks: its input and its three layer
// passes (panels, skill table and list, progress bar) with a team of three.
static void CookingScreenFrame(benchmark::State& state) {
    Hall hall;
    cur_display_mode.width = 1024;
    cur_display_mode.height = 768;
    game_play_res.load((std::string(MV_GAME_DIR) + "/RESOURCE/GAMEPLAY.RES").c_str(), false);
    CCcksIn& s = cook_cont_cs_panel;
    s.create(-1, -1, 0, 0, 0, 1, 0);
    s.open();
    hall.c->phase = CookCont::PHASE_COOKING;
    s.cook_time = 1000.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(s.detect(0));
        for (uint8_t layer : {uint8_t(1), uint8_t(2), uint8_t(4)})
            s.disp(layer);
        view_2d.clear();
    }
    state.counters["work"] = int32_t(s.member_buttons.size());
    s.close();
    s.destroy();
    game_play_res.free();
}
BENCHMARK(CookingScreenFrame)->Unit(benchmark::kMicrosecond);

static const int cooking_rows = [] {
    bench_budget_row("a frame of the contest cooking screen while the round cooks", "CookingScreenFrame", 0.0003);
    return 0;
}();

// A frame of each contest mini-game while it is shown: its tick, its input, its drawing and its
// panel pass, playing (panel 0) or with its result panel up (panel 1), at a clock held still so
// that the attempt runs on for the whole measurement.
static uint32_t mini_game_clock() {
    return 500000;
}

static void MiniGameFrame(benchmark::State& state) {
    Hall hall;
    const std::filesystem::path here = std::filesystem::current_path();
    std::filesystem::current_path(MV_GAME_DIR);
    cur_display_mode.width = 1024;
    cur_display_mode.height = 768;
    game_play_res.load((std::string(MV_GAME_DIR) + "/RESOURCE/GAMEPLAY.RES").c_str(), false);
    CCMGame* const games[5] = {&cc_mini_game1_panel, &cc_mini_game2_panel, &cc_mini_game3_panel,
                               &cc_mini_game4_panel, &cc_mini_game5_panel};
    BmpRes* const sets[5] = {&cook_cont_minigame1_res, &cook_cont_minigame2_res, &cook_cont_minigame3_res,
                             &cook_cont_minigame4_res, &cook_cont_minigame5_res};
    const int32_t n = int32_t(state.range(0));
    CCMGame& g = *games[n - 1];
    sets[n - 1]->load(games[n - 1]->look.set_name);
    Misc::time_source = mini_game_clock;
    game_option.mini_game_help = 0;
    game_option.mini_game5_help = 0;
    g.create(-1, -1, 0, 0, 0, 1, 0);
    g.open();
    if (state.range(1)) g.lose();
    for (auto _ : state) {
        g.update();
        benchmark::DoNotOptimize(g.detect_if_active(0));
        for (uint8_t layer : {uint8_t(1), uint8_t(2), uint8_t(4)})
            g.disp_if_visible(layer);
        for (uint8_t layer : {uint8_t(1), uint8_t(2), uint8_t(4)})
            g.disp_panel(layer);
        view_2d.clear();
    }
    state.counters["work"] = g.visible;
    g.visible = 0;
    g.destroy();
    sets[n - 1]->free();
    Misc::time_source = nullptr;
    game_play_res.free();
    std::filesystem::current_path(here);
}
BENCHMARK(MiniGameFrame)->Unit(benchmark::kMicrosecond)->ArgsProduct({{1, 2, 3, 4, 5}, {0, 1}});

static const int mini_game_rows = [] {
    for (int g = 1; g <= 5; ++g)
        for (int panel : {0, 1})
            bench_budget_row("a frame of contest mini-game " + std::to_string(g) +
                                 (panel ? " with its result panel" : " while it plays"),
                             "MiniGameFrame/" + std::to_string(g) + "/" + std::to_string(panel), 0.0005);
    return 0;
}();

BENCH_RATIO_MAIN()
