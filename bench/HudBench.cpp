// Speed of the bottom bar: one frame of it at 1024 x 768 with every button drawn (the player's
// three-storey restaurant shown, messages blinking, events waiting), its states recomputed and
// its three layer passes built and batched by the 2D view without the device, since the
// software driver's draw cost is not ours (under 0.2 ms of processor time, within a screen's
// 0.5 ms share of a frame). One frame of both bars, with the top bar's restaurant list open
// over nine of the player's restaurants, is held under 0.3 ms. The open panels of the HUD are measured the same way, each within
// a screen's 0.5 ms: the month summary, the supplier dialog, the inbox, the tips window, the result board and
// the ingredient buying window over a trader's six ingredients with its preview pop-up open (the turning
// ingredient's tick included; its 3D draw is the device's), and the exterior upgrade screen with
// both previews (a building of twelve pieces, one chosen and pulsing, the chosen piece spinning:
// the tick that recolours and turns them included; their 3D draw is the device's), the item
// detail panel over a table set of five with its turning picture, and the performer detail over
// the sample stage with the duo and its props turning (their ticks included, their 3D draw the
// device's).
#include "BenchFiles.h"
#include "BenchGame.h"
#include "game/Game.h"
#include "BenchRatio.h"
#include "city/City.h"
#include "firm/Firm.h"
#include "firm/FirmArray.h"
#include "game/GameEventSys.h"
#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "interior/OccupierArray.h"
#include "mesh/Plane.h"
#include "render/Sys3D.h"
#include "render/VideoConfig.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "food/IngreRes.h"
#include "food/IngredientArray.h"
#include "game/MessageArray.h"
#include "game/TipsArray.h"
#include "game/TipsRes.h"
#include "item/Item.h"
#include "item/ItemArray.h"
#include "item/ItemDiningChair.h"
#include "item/ItemDiningTable.h"
#include "item/ItemRes.h"
#include "item/ItemStage.h"
#include "item/PerfGRes.h"
#include "item/PerformGroup.h"
#include "item/PerformGroupArray.h"
#include "item/PlacedItemSet.h"
#include "mesh/ModelDir.h"
#include "screens/build/BIngreIn.h"
#include "screens/build/IDetaiIn.h"
#include "screens/build/PDetaiIn.h"
#include "screens/build/PerfIn.h"
#include "tables/ItemSetRes.h"
#include "screens/hud/BotBar.h"
#include "unit/Unit.h"
#include "unit/UnitArray.h"
#include "screens/front/WinLosIn.h"
#include "shell/DisplayMode.h"
#include "screens/hud/EndMonth.h"
#include "screens/hud/MessagIn.h"
#include "screens/hud/SuppList.h"
#include "screens/hud/TopBar.h"
#include "city/CityArray.h"
#include "screens/hud/TipsIn.h"
#include "screens/hud/UgExtIn.h"
#include "firm/FirmTuning.h"
#include "item/FUpgrRes.h"
#include "item/FirmUpgradeArray.h"
#include "tables/SupplierRes.h"
#include "shell/Sys.h"
#include "tables/GamePlayRes.h"
#include "ui/BmpRes.h"
#include "ui/PopUpWin.h"
#include "ui/View2D.h"
#include "view/CityView.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

namespace {
namespace fs = std::filesystem;

bool open_bar() {
    static int opened = 0;
    if (opened) return opened > 0;
    opened = open_bench_game() ? 1 : -1;
    if (opened < 0) return false;
    bottom_bar_res.load("BOTBAR");
    popup_win_res.load("POPUPWIN");
    // The restaurant and its storeys belong to their arrays for the rest of the program.
    Firm& firm = *new Firm;
    firm.occupier_type = OCCUPIER_FIRM;
    firm.city_recno = 1;
    firm.group_recno = 1;
    firm.first_storey = 1;
    firm.top_storey = 3;
    firm.open_for_business = 1;
    firm.has_new_message = 1;
    occupier_array.append(&firm);
    firm_array.add(firm.recno);
    for (int16_t s = 1; s <= 3; ++s) {
        auto* floor = new Floor;
        floor->storey = s;
        int16_t recno = int16_t(floor_array.add(floor));
        firm.floors.add(&recno);
    }
    int16_t message = 1;
    firm.messages.add(&message);
    city_view.mode = CV_MODE_INTERIOR;
    city_view.selected_firm = &firm;
    city_view.open_floor = firm.get_floor(2)->recno;
    game_event_sys.add_event(1, GameEventSys::KIND_MESSAGE);
    sys.running = 1;
    sys.game_speed = 4;
    bot_menu_bar.init();
    return true;
}
} // namespace

static void BottomBarFrameBatchedOnly(benchmark::State& state) {
    if (!open_bar()) {
        state.SkipWithError("no offscreen device");
        return;
    }
    uint32_t now = 1000;
    for (auto _ : state) {
        sys.frame_time_ms = now += 33;
        for (uint8_t layer : {uint8_t(1), uint8_t(2), uint8_t(4)})
            bot_menu_bar.disp(layer);
        view_2d.clear();
    }
    int32_t drawn = 0;
    for (bool d : bot_menu_bar.drawn_now)
        drawn += d ? 1 : 0;
    state.counters["buttons_drawn"] = drawn;
}
BENCHMARK(BottomBarFrameBatchedOnly)->Unit(benchmark::kMicrosecond);

namespace {
int32_t supplier_batch = 0; // the ingredient batch the supplier dialog shows

// The panels over the bar's world: the player's company owning the restaurant, which has
// closed for the day, a week of messages, released tips and a known supplier.
bool open_panels() {
    static int opened = 0;
    if (opened) return opened > 0;
    opened = -1;
    if (!open_bar()) return false;
    end_of_month_report_res.load("ENDMONTH");
    supplier_panel_res.load("SUPPLIST");
    message_panel_res.load("MESSAGIN");
    tips_panel_res.load("TIPSIN");
    win_lose_screen_res.load("WINLOSIN");
    Firm* firm = city_view.selected_firm;
    cur_game.load_tuning(); // a company starts with the tuned cash
    if (group_array.size() < 1) group_array.add(1, "Corner", "CB", Color{});
    Group* group = group_array.get(1);
    if (!group) return false;
    group->add_firm(firm->recno);
    firm->opening_state = 2;
    for (int i = 0; i < 6; ++i)
        message_array.add(1, "A message of the week", firm->recno);
    tips_res.init();
    for (int32_t t = 1; t <= tips_res.tip_count(); ++t)
        tips_array.add_tip(t);
    ingred_res.init();
    supplier_res.init();
    for (const char* code : {"MARKET", "FRESHCO", "ZZSUPER"})
        group->add_known_supplier(supplier_res.find(code));
    const int32_t batch = ingredient_array.add(ingred_res.find_code("TOMATO"), 60, 1.0f, 0, 0);
    end_of_month_report.create(-1, -1, 0, 0, 1, 1, 1);
    supplier_panel.create(-1, -1, 0, 0, 0, 1, 0);
    message_panel.create(-1, -1, 0, 0, 0, 1, 0);
    tips_panel.create(-1, -1, 0, 0, 0, 1, 0);
    const DisplayMode& d = cur_display_mode;
    win_lose_screen.create(int16_t(d.result_x1), int16_t(d.result_y1), int16_t(d.result_w),
                           int16_t(d.result_h), 0, 1, 0);
    supplier_batch = batch;
    opened = 1;
    return true;
}

// Each panel is opened by the benchmark that measures it: opening one closes the others (the
// inbox and the tips window each close their neighbours).
void open_month_summary() {
    end_of_month_report.show();
    end_of_month_report.update();
}
void open_supplier_dialog() {
    supplier_panel.open(1, 1, supplier_batch);
}
void open_inbox() {
    message_panel.open();
}
void open_tips_window() {
    tips_panel.open();
}
// The won chapter's board, over the empty goal lists' four row backgrounds each.
void open_result_board() {
    win_lose_screen.open(1, WinLosIn::MODE_END);
}

// The ingredient window over a trader holding six ingredients, the tomato zoomed (its model
// copied in; the bench's folder holds no item models, so without its plate).
Unit bench_trader, bench_buyer;
void open_ingredient_window() {
    static bool ready = false;
    if (!ready) {
        const fs::path models = fs::path("MODEL") / "INTERIOR" / "INGRED";
        fs::create_directories(models);
        fs::copy(fs::path(MV_GAME_DIR) / models, models, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        buy_ingredients_panel_res.load("BINGREIN");
        buy_ingredients_panel.create(-1, -1, 0, 0, 0, 1, 0);
        for (Unit* u : {&bench_trader, &bench_buyer}) {
            unit_array.units.push_back(u);
            u->recno = int32_t(unit_array.units.size());
        }
        const char* codes[6] = {"TOMATO", "CAPER", "MILK", "FLOUR", "COLASYR", "RICE"};
        for (int16_t i = 0; i < 6; ++i)
            bench_trader.add_inventory_item(1, int16_t(ingred_res.find_code(codes[i])), 500.0f, int16_t(50 + 10 * (i % 5)),
                                            0.5f + float(i));
        ready = true;
    }
    BIngreIn& w = buy_ingredients_panel;
    w.open(bench_trader.recno);
    w.buyer_unit = int16_t(bench_buyer.recno);
    for (uint8_t layer : {uint8_t(1), uint8_t(2), uint8_t(4)})
        w.disp(layer); // the list built
    view_2d.clear();
    w.rows[0].amount = 3;
    w.rows[2].amount = 1;
    w.build_preview();
    w.preview_popup.open();
}

// The upgrade screen over the bar's restaurant: twelve pieces of the sample models fitting its
// building, eleven installed and the twelfth chosen and selected.
void open_upgrade_screen() {
    static bool ready = false;
    UgExtIn& u = upgrade_exterior_panel;
    Firm* firm = city_view.selected_firm;
    if (!ready) {
        const fs::path models = fs::path("MODEL") / "EXTERIOR" / "BUILDING";
        fs::create_directories(models);
        fs::copy(fs::path(MV_GAME_DIR) / models, models, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        upgrade_exterior_panel_res.load("UGEXTIN");
        u.create(-1, -1, 0, 0, 0, 1, 0);
        const char* names[4] = {"SIGN01", "AWNING01", "ROOFGDN01", "CSIGN01"};
        const int16_t places[4] = {UpgradeItem::PLACE_GROUND, UpgradeItem::PLACE_FIRST, UpgradeItem::PLACE_ROOF,
                                   UpgradeItem::PLACE_GROUND};
        for (int16_t n = 1; n <= 12; ++n) {
            UpgradeItem rec;
            rec.recno = n;
            std::snprintf(rec.code, sizeof rec.code, "PIECE%d", n);
            std::snprintf(rec.name, sizeof rec.name, "Piece %d", n);
            std::snprintf(rec.model_name, sizeof rec.model_name, "%s", names[n % 4]);
            rec.placement = places[n % 4];
            rec.required_level = 1;
            rec.price = 100;
            rec.building_class_a = firm->get_width();
            rec.building_class_b = firm->get_height();
            rec.firm_kind = firm->firm_kind;
            rec.value = 10;
            firm_upgrade_item_res.upgrades.push_back(std::move(rec));
        }
        for (int16_t n = 1; n <= 11; ++n)
            upgrade_item_array.add_upgrade(n, firm->recno);
        firm_tuning.fixed_stars = 5;
        ready = true;
    }
    u.firm_recno = int16_t(firm->recno);
    u.mode = UgExtIn::MODE_UPGRADES;
    u.open();
    UgExtIn::UpgradeRow& last = u.upgrade_rows.back();
    last.state = UgExtIn::ROW_CHOSEN;
    u.selected_row = int16_t(u.upgrade_rows.size());
    u.calc_total_cost();
    u.show_item_preview();
    u.build_building_preview();
}

// The two detail windows over the bar's restaurant's second storey: a table set of the sample
// data (a table and four chairs) and the sample stage with the duo hired for it; the item
// models copied in for their pictures.
int32_t bench_table = 0, bench_stage = 0;
template <class T> int32_t bench_item(const char* code, Floor& storey, int16_t x, int16_t y, int32_t set) {
    const int32_t n = item_res.find_item(code);
    const ItemInfo* info = item_res.get_item(n);
    if (!info) return 0;
    auto* item = new T; // the item array's for the rest of the program
    item->item_id = int16_t(n);
    item->item_class = info->item_class, item->item_type = info->item_type;
    item->x1 = x, item->y1 = y;
    item->x2 = int16_t(x + info->get_width(0) - 1), item->y2 = int16_t(y + info->get_height(0) - 1);
    item->floor = int16_t(storey.recno);
    item->item_set = set;
    item_array.items.push_back(item);
    item->recno = int32_t(item_array.items.size());
    storey.items.push_back(ItemRef{item, item->recno});
    return item->recno;
}
bool open_detail_world() {
    static int opened = 0;
    if (opened) return opened > 0;
    opened = -1;
    if (!open_panels()) return false;
    const fs::path models = fs::path("MODEL") / "INTERIOR" / "ITEM";
    fs::create_directories(models);
    fs::copy(fs::path(MV_GAME_DIR) / models, models, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    model_dir.init();
    model_dir.add_folder("MODEL", 1, nullptr);
    model_dir.rescan(1);
    item_res.init();
    item_set_res.init();
    perform_group_res.init();
    item_detail_panel_res.load("IDETAIIN");
    performance_panel_res.load("PERFIN");
    Firm* firm = city_view.selected_firm;
    Floor* storey = firm->get_floor(2);
    storey->occupier_recno = firm->recno;
    const int32_t placed = placed_item_set_array.add(item_set_res.find_set("TABLE4WOOD"), 0, 4, 4);
    PlacedItemSet* set = placed_item_set_array.get(placed);
    if (!set) return false;
    bench_table = bench_item<ItemDiningTable>("TABLE", *storey, 6, 6, placed);
    set->items[0] = bench_table;
    for (int16_t k = 1; k < 5; ++k)
        set->items[k] = bench_item<ItemDiningChair>("CHAIR", *storey, int16_t(4 + 3 * (k % 2)), int16_t(4 + 3 * (k / 2)), placed);
    set->item_count = 5;
    bench_stage = bench_item<ItemStage>("STAGE01", *storey, 12, 12, 0);
    PerformGroup* duo = perform_group_array.get(firm->hire_perform_group(perform_group_res.find("DUO")));
    ItemStage* stage = item_array.get(bench_stage) ? item_array.get(bench_stage)->as_stage() : nullptr;
    if (!bench_table || !duo || !stage) return false;
    duo->stage_item = int16_t(bench_stage);
    stage->perform_group = duo->recno;
    item_detail_panel.create(-1, -1, 0, 0, 0, 1, 0);
    perf_detail_panel.create(-1, -1, 0, 0, 0, 1, 0);
    opened = 1;
    return true;
}
void open_item_detail() {
    if (open_detail_world()) item_detail_panel.open(IDetaiIn::MODE_TABLE, bench_table);
}
void open_perf_detail() {
    if (open_detail_world()) perf_detail_panel.open(bench_stage);
}

// The top bar over the bottom bar's world: a city holding the selected restaurant and eight more
// of the player's, the restaurant list open.
bool open_top_bar() {
    static int opened = 0;
    if (opened) return opened > 0;
    opened = -1;
    if (!open_bar()) return false;
    if (game_play_res.section_count == 0) game_play_res.load("RESOURCE\\GAMEPLAY.RES", false);
    top_bar_res.load("TOPBAR");
    if (group_array.size() < 1) group_array.add(1, "Corner", "CB", Color{});
    Firm* selected = city_view.selected_firm;
    City* city = new City;
    city->city_id = 1;
    city_array.cities.add(&city);
    int16_t recno = selected->recno;
    city->firm_ids.add(&recno);
    for (int i = 0; i < 8; ++i) {
        Firm& firm = *new Firm;
        firm.occupier_type = OCCUPIER_FIRM;
        firm.city_recno = 1;
        firm.group_recno = 1;
        firm.cuisine_class = uint8_t(1 + i % 6);
        firm.firm_rating = uint8_t(10 * i);
        std::snprintf(firm.name, sizeof firm.name, "Restaurant %d", i + 1);
        occupier_array.append(&firm);
        firm_array.add(firm.recno);
        recno = firm.recno;
        city->firm_ids.add(&recno);
    }
    city_view.city_index = 1;
    top_menu_bar.init();
    top_menu_bar.firm_list_open = 1;
    opened = 1;
    return true;
}

// Frames of one open panel; a panel that queues nothing is an error, not a figure.
template <class Panel> void panel_frames(benchmark::State& state, Panel& panel, void (*open)()) {
    panel_frames(state, panel, open, [] {});
}
template <class Panel, class Tick>
void panel_frames(benchmark::State& state, Panel& panel, void (*open)(), Tick tick) {
    if (!open_panels()) {
        state.SkipWithError("no offscreen device");
        return;
    }
    open();
    uint32_t now = 1000;
    int32_t faces = 0;
    for (auto _ : state) {
        sys.frame_time_ms = now += 33;
        tick();
        for (uint8_t layer : {uint8_t(1), uint8_t(2), uint8_t(4)})
            panel.disp(layer);
        faces = view_2d.batch() ? view_2d.batch()->face_count : 0;
        view_2d.clear();
    }
    if (faces == 0) state.SkipWithError("the panel drew nothing");
    state.counters["faces"] = faces;
}
} // namespace

static void BothBarsFrameBatchedOnly(benchmark::State& state) {
    if (!open_top_bar()) {
        state.SkipWithError("no offscreen device");
        return;
    }
    uint32_t now = 1000;
    for (auto _ : state) {
        sys.frame_time_ms = now += 33;
        for (uint8_t layer : {uint8_t(1), uint8_t(2), uint8_t(4)}) {
            top_menu_bar.disp(layer);
            bot_menu_bar.disp(layer);
            top_menu_bar.disp_lists(layer);
            top_menu_bar.disp_notice(layer);
        }
        view_2d.clear();
    }
    state.counters["rows_listed"] = top_menu_bar.listed_rows;
}
BENCHMARK(BothBarsFrameBatchedOnly)->Unit(benchmark::kMicrosecond);

static void MonthSummaryFrameBatchedOnly(benchmark::State& state) {
    panel_frames(state, end_of_month_report, open_month_summary);
    end_of_month_report.close(); // a report left up hides the result board, whichever runs next
}
BENCHMARK(MonthSummaryFrameBatchedOnly)->Unit(benchmark::kMicrosecond);

static void SupplierDialogFrameBatchedOnly(benchmark::State& state) {
    panel_frames(state, supplier_panel, open_supplier_dialog);
}
BENCHMARK(SupplierDialogFrameBatchedOnly)->Unit(benchmark::kMicrosecond);

static void InboxFrameBatchedOnly(benchmark::State& state) {
    panel_frames(state, message_panel, open_inbox);
}
BENCHMARK(InboxFrameBatchedOnly)->Unit(benchmark::kMicrosecond);

static void TipsWindowFrameBatchedOnly(benchmark::State& state) {
    panel_frames(state, tips_panel, open_tips_window);
}
BENCHMARK(TipsWindowFrameBatchedOnly)->Unit(benchmark::kMicrosecond);

static void ResultBoardFrameBatchedOnly(benchmark::State& state) {
    panel_frames(state, win_lose_screen, open_result_board);
    win_lose_screen.close(); // the bars it hid are shown again for the benchmarks after it
}
BENCHMARK(ResultBoardFrameBatchedOnly)->Unit(benchmark::kMicrosecond);

static void IngredientWindowFrameBatchedOnly(benchmark::State& state) {
    panel_frames(state, buy_ingredients_panel, open_ingredient_window, [] { buy_ingredients_panel.update(); });
    if (!buy_ingredients_panel.ingredient_actor) state.SkipWithError("the preview had no ingredient");
    buy_ingredients_panel.close();
}
BENCHMARK(IngredientWindowFrameBatchedOnly)->Unit(benchmark::kMicrosecond);

static void UpgradeScreenFrameBatchedOnly(benchmark::State& state) {
    UgExtIn& u = upgrade_exterior_panel;
    panel_frames(state, u, open_upgrade_screen, [] {
        upgrade_exterior_panel.update();
        for (uint8_t layer : {uint8_t(1), uint8_t(2), uint8_t(4)})
            upgrade_exterior_panel.disp_late(layer);
    });
    if (u.piece_count != 12 || !u.item_actor) state.SkipWithError("the previews were not built");
    state.counters["pieces"] = u.piece_count;
    u.close();
}
BENCHMARK(UpgradeScreenFrameBatchedOnly)->Unit(benchmark::kMicrosecond);

static void ItemDetailFrameBatchedOnly(benchmark::State& state) {
    panel_frames(state, item_detail_panel, open_item_detail, [] {
        sys.elapsed_ms = 33;
        item_detail_panel.update();
        for (uint8_t layer : {uint8_t(1), uint8_t(2), uint8_t(4)})
            item_detail_panel.disp_late(layer);
    });
    if (item_detail_panel.preview.actor_count != 5) state.SkipWithError("the table set's picture was not built");
    state.counters["pictured"] = item_detail_panel.preview.actor_count;
    item_detail_panel.close();
}
BENCHMARK(ItemDetailFrameBatchedOnly)->Unit(benchmark::kMicrosecond);

static void PerformerDetailFrameBatchedOnly(benchmark::State& state) {
    panel_frames(state, perf_detail_panel, open_perf_detail, [] {
        sys.elapsed_ms = 33;
        perf_detail_panel.update();
    });
    if (perf_detail_panel.preview.actor_count < 2) state.SkipWithError("the stage's picture was not built");
    state.counters["pictured"] = perf_detail_panel.preview.actor_count;
    perf_detail_panel.close();
}
BENCHMARK(PerformerDetailFrameBatchedOnly)->Unit(benchmark::kMicrosecond);

static const int budget_rows = [] {
    bench_budget_row("a frame of the bottom bar, batched only", "BottomBarFrameBatchedOnly", 0.2e-3);
    bench_budget_row("a frame of both bars, the restaurant list open, batched only", "BothBarsFrameBatchedOnly",
                     0.3e-3);
    bench_budget_row("a frame of the open month summary, batched only", "MonthSummaryFrameBatchedOnly", 0.5e-3);
    bench_budget_row("a frame of the open supplier dialog, batched only", "SupplierDialogFrameBatchedOnly", 0.5e-3);
    bench_budget_row("a frame of the open inbox, batched only", "InboxFrameBatchedOnly", 0.5e-3);
    bench_budget_row("a frame of the open tips window, batched only", "TipsWindowFrameBatchedOnly", 0.5e-3);
    bench_budget_row("a frame of the won chapter's result board, batched only", "ResultBoardFrameBatchedOnly",
                     0.5e-3);
    bench_budget_row("a frame of the ingredient window with its preview open, batched only",
                     "IngredientWindowFrameBatchedOnly", 0.5e-3);
    bench_budget_row("a frame of the upgrade screen with both previews turning, batched only",
                     "UpgradeScreenFrameBatchedOnly", 0.5e-3);
    bench_budget_row("a frame of the item detail panel with its table set turning, batched only",
                     "ItemDetailFrameBatchedOnly", 0.5e-3);
    bench_budget_row("a frame of the performer detail with the stage and its props turning, batched only",
                     "PerformerDetailFrameBatchedOnly", 0.5e-3);
    return 0;
}();

BENCH_RATIO_MAIN()
