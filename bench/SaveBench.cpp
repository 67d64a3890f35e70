// Speed of saved games: a game with 120 firms' worth of records (a body of about 5 MB in
// 200-byte chunks) saved and loaded, each under 300 ms; the load at most 2 x a plain
// buffered fread of the same chunks and the save at most 3 x the fwrite (both peers end
// with the same flush to the disk as the save); the list of 500 saves scanned under 100 ms;
// the street's people (2,000 visitors, 600 walkers on routes of 20 nodes, 300 cars) saved and
// loaded together under 40 ms; the world's furnishings (5,000 items on 40 floors, 1,000 decor,
// 500 street lights, 100 traffic lights, 300 occupiers) saved and loaded under 150 ms; the
// restaurants' people (2,000 units of all roles with paths and inventories), 400 rooms and
// 600 placed item sets saved and loaded under 100 ms. A game in the state play leaves it (the
// sample sandbox, its restaurant with staff and a menu open for two game months at the fourth
// speed, guests inside) saved and loaded through the game's own file path, against a plain
// write (to a temporary file, flushed to the disk and renamed, as the save does) and a plain
// read of the same bytes: the load at most 2 x the read, the save at most 3 x the write.
#include "BenchFiles.h"
#include "BenchRatio.h"

#include "core/DynArrayB.h"
#include "core/File.h"
#include "save/GameFile.h"
#include "save/GameFileArray.h"
#include "save/SaveArray.h"
#include "save/SaveFileIo.h"
#include "shell/ProgramEntry.h"
#include "city/City.h"
#include "city/Decor.h"
#include "city/DecorArray.h"
#include "city/DecorRes.h"
#include "interior/EmptySpace.h"
#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "interior/Room.h"
#include "interior/RoomArray.h"
#include "interior/RoomArraySave.h"
#include "interior/OccupierArray.h"
#include "item/ItemArray.h"
#include "item/ItemRes.h"
#include "item/PlacedItemSet.h"
#include "unit/Unit.h"
#include "unit/UnitArray.h"
#include "unit/UnitArraySave.h"
#include "traffic/StreetLight.h"
#include "traffic/StreetLightArray.h"
#include "traffic/TrafficLightArray.h"
#include "traffic/Car.h"
#include "traffic/CarArray.h"
#include "traffic/NodePath.h"
#include "traffic/NodePathGraph.h"
#include "traffic/Road.h"
#include "traffic/RoadArray.h"
#include "traffic/Visitor.h"
#include "traffic/VisitorArray.h"
#include "traffic/Walker.h"
#include "traffic/WalkerArray.h"

#include "firm/Firm.h"
#include "firm/FirmArray.h"
#include "food/FoodMenu.h"
#include "food/Recipe.h"
#include "food/RecipeArray.h"
#include "game/Game.h"
#include "game/GameTime.h"
#include "platform/HostSystem.h"
#include "render/VideoConfig.h"
#include "screens/front/LoadingProgress.h"
#include "screens/front/MainMenu.h"
#include "screens/front/SandBoxP.h"
#include "screens/hud/BotBar.h"
#include "screens/hud/EndMonth.h"
#include "script/ScriptStaffBuiltins.h"
#include "shell/GameOption.h"
#include "shell/Sys.h"
#include "tables/BeverageRes.h"
#include "tables/GamePlayRes.h"
#include "tables/StaffRes.h"

#include "../tests/traffic/RoadKit.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {
constexpr int FIRMS = 120, FIELDS = 200, FIELD_BYTES = 200, SAVES = 500;

// A firm's stand-in record: its id, then its fields.
struct FirmRecord {
    int32_t recno;
    uint8_t fields[FIELDS][FIELD_BYTES];
};

const SaveRecordForm FIRM_FORM = {
    [](File* f, const void* r) {
        const auto* firm = static_cast<const FirmRecord*>(r);
        if (!f->file_write(&firm->recno, 4)) return 0;
        for (const auto& field : firm->fields)
            if (!f->file_write(field, FIELD_BYTES)) return 0;
        return 1;
    },
    [](File* f) -> void* {
        auto* firm = new FirmRecord;
        bool ok = f->file_read(&firm->recno, 4);
        for (auto& field : firm->fields)
            ok = ok && f->file_read(field, FIELD_BYTES);
        if (ok) return firm;
        delete firm;
        return nullptr;
    },
    [](const void* r) { return static_cast<const FirmRecord*>(r)->recno; },
    [](void* r) { delete static_cast<FirmRecord*>(r); },
    false,
};

void free_firms(DynArrayB& firms) {
    for (int32_t i = 1; i <= firms.count; ++i) {
        FirmRecord* firm = nullptr;
        std::memcpy(&firm, firms.get(i), sizeof firm);
        delete firm;
    }
    firms.clear(1);
}

struct Game {
    std::vector<FirmRecord> firms = std::vector<FirmRecord>(FIRMS);
    DynArrayB array{sizeof(FirmRecord*), 10, 0, 0};
    std::string path;
    Game() {
        std::snprintf(save_folder, sizeof save_folder, "%s/", bench_folder().c_str());
        std::filesystem::create_directories(bench_folder() + "/SAVE");
        path = bench_folder() + "/SAVE/BIG.SAV";
        for (int i = 0; i < FIRMS; ++i) {
            firms[size_t(i)].recno = i + 1;
            std::memset(firms[size_t(i)].fields, i, sizeof firms[size_t(i)].fields);
            FirmRecord* p = &firms[size_t(i)];
            array.add(&p);
        }
    }
};

Game& game() {
    static Game g;
    return g;
}

bool save_game(const std::string& path) {
    GameFile entry;
    File file;
    return save_io::open(file, path, true, "SAVE\\BIG.SAV") && entry.write_header(&file) &&
           GameFile::write_body(&file) && write_array_section(&file, game().array, FIRM_FORM) &&
           save_io::finish(file);
}

// The peer: the same chunks through the C library's buffered stream.
void write_chunks(std::FILE* out) {
    const uint16_t four = 4, one = 1, field = FIELD_BYTES;
    const int32_t count = FIRMS;
    std::fwrite(&four, 2, 1, out);
    std::fwrite(&count, 4, 1, out);
    for (const FirmRecord& firm : game().firms) {
        const uint8_t empty = 0;
        std::fwrite(&one, 2, 1, out);
        std::fwrite(&empty, 1, 1, out);
        std::fwrite(&four, 2, 1, out);
        std::fwrite(&firm.recno, 4, 1, out);
        for (const auto& f : firm.fields) {
            std::fwrite(&field, 2, 1, out);
            std::fwrite(f, FIELD_BYTES, 1, out);
        }
    }
}

void read_chunks(std::FILE* in, FirmRecord& into) {
    uint16_t size = 0;
    int32_t count = 0;
    std::fread(&size, 2, 1, in);
    std::fread(&count, 4, 1, in);
    for (int i = 0; i < count; ++i) {
        uint8_t empty = 0;
        std::fread(&size, 2, 1, in);
        std::fread(&empty, 1, 1, in);
        std::fread(&size, 2, 1, in);
        std::fread(&into.recno, 4, 1, in);
        for (auto& f : into.fields) {
            std::fread(&size, 2, 1, in);
            std::fread(f, FIELD_BYTES, 1, in);
        }
    }
}
} // namespace

static void SaveGameFile(benchmark::State& state) {
    const std::string path = game().path;
    for (auto _ : state)
        if (!save_game(path)) state.SkipWithError("the save failed");
}
BENCHMARK(SaveGameFile)->Unit(benchmark::kMillisecond);

static void SaveGameFwrite(benchmark::State& state) {
    const std::string path = game().path + ".PEER";
    for (auto _ : state) {
        std::FILE* out = std::fopen(path.c_str(), "wb");
        write_chunks(out);
        std::fflush(out);
        fdatasync(fileno(out));
        std::fclose(out);
    }
}
BENCHMARK(SaveGameFwrite)->Unit(benchmark::kMillisecond);

static void LoadGameFile(benchmark::State& state) {
    const std::string path = game().path;
    save_game(path);
    DynArrayB loaded(sizeof(FirmRecord*), 10, 0, 0);
    for (auto _ : state) {
        GameFile entry;
        File file;
        const bool ok = save_io::open(file, path, false, "SAVE\\BIG.SAV") && entry.read_header(&file) &&
                        GameFile::read_body(&file) && read_array_section(&file, loaded, FIRM_FORM);
        if (!ok) state.SkipWithError("the load failed");
        state.PauseTiming();
        free_firms(loaded);
        state.ResumeTiming();
    }
}
BENCHMARK(LoadGameFile)->Unit(benchmark::kMillisecond);

static void LoadGameFread(benchmark::State& state) {
    const std::string path = game().path + ".PEER";
    if (std::FILE* out = std::fopen(path.c_str(), "wb")) {
        write_chunks(out);
        std::fclose(out);
    }
    FirmRecord* into = new FirmRecord;
    for (auto _ : state) {
        std::FILE* in = std::fopen(path.c_str(), "rb");
        read_chunks(in, *into);
        std::fclose(in);
        benchmark::DoNotOptimize(into);
    }
    delete into;
}
BENCHMARK(LoadGameFread)->Unit(benchmark::kMillisecond);

static void ScanSaves(benchmark::State& state) {
    game();
    std::vector<uint8_t> small;
    {
        GameFile entry;
        File file;
        const std::string one = bench_folder() + "/ONE.SAV";
        if (!save_io::open(file, one, true, "ONE") || !entry.write_header(&file) ||
            !GameFile::write_body(&file) || !save_io::finish(file))
            state.SkipWithError("the save failed");
        save_io::read_whole(one, small);
    }
    for (int i = 0; i < SAVES; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "/SAVE/MV%04d.SAV", i);
        bench_write_file(bench_folder() + name, small);
    }
    std::strcpy(game_file_array.folder, "SAVE\\");
    for (auto _ : state) {
        game_file_array.scan(".\\", 1);
        if (game_file_array.size() < SAVES) state.SkipWithError("saves missing from the list");
    }
    game_file_array.free_all();
}
BENCHMARK(ScanSaves)->Unit(benchmark::kMillisecond);

namespace {
constexpr int STREET_SIDE = 6, VISITORS = 2000, WALKERS = 600, ROUTE_NODES = 20, CARS = 300;

// A town of 6 x 6 road nodes linked both ways along rows and columns, with its people.
struct Street {
    City* city = nullptr;
    NodePathGraph* graph = nullptr;
    std::string path;

    Street() {
        std::filesystem::current_path(MV_GAME_DIR);
        path = bench_folder() + "/PEOPLE.SEC";
        city = road_kit::make_town(graph);
        city->road_array->path_graph = graph;
        car_array.load_tuning();
        RoadArray& roads = *city->road_array;
        for (int i = 0; i < STREET_SIDE; ++i)
            roads.add(city->city_id);
        for (int j = 0; j < STREET_SIDE; ++j)
            for (int i = 0; i < STREET_SIDE; ++i) {
                PathNode* n = graph->get_node(graph->create_node());
                n->position = {float(i) * 256 - 700, float(j) * 256 - 700, 0};
                n->owners[0] = int16_t(1 + j);
                n->spawn_type = 1;
            }
        auto at = [this](int i, int j) { return graph->get_node(1 + j * STREET_SIDE + i); };
        for (int j = 0; j < STREET_SIDE; ++j)
            for (int i = 0; i + 1 < STREET_SIDE; ++i) {
                graph->create_link(at(i, j), at(i + 1, j));
                graph->create_link(at(i + 1, j), at(i, j));
            }
        for (int k = 0; k < VISITORS; ++k) {
            auto* v = new Visitor;
            visitor_array.entries.push_back(v);
            v->id = uint32_t(visitor_array.size());
            v->city_id = city->city_id;
        }
        for (int k = 0; k < WALKERS; ++k) {
            auto* w = new Walker;
            walker_array.entries.push_back(w);
            w->id = walker_array.size();
            w->city_id = city->city_id;
            w->visitor_id = k + 1;
            w->set_position(0, 0, 0);
            auto* route = new NodePath;
            route->start = graph->get_node(1);
            for (int n = 0; n < ROUTE_NODES; ++n)
                route->add(graph->get_node(1 + (k + n) % (STREET_SIDE * STREET_SIDE)));
            w->route = route;
            w->route_slot = 1;
        }
        for (int k = 0; k < CARS; ++k) {
            PathNode* n = graph->get_node(1 + k % (STREET_SIDE * STREET_SIDE));
            RoadPiece* p = roads.get(n->owners[0]);
            car_array.place_car(car_array.add(n->position.x, n->position.y, 0, 1, p), p, n);
        }
    }
};

Street& street() {
    static Street s;
    return s;
}
} // namespace

static void SaveLoadStreetPeople(benchmark::State& state) {
    const std::string path = street().path;
    for (auto _ : state) {
        File out;
        bool ok = save_io::open(out, path, true, "PEOPLE.SEC") && visitor_array.write_save(&out) &&
                  walker_array.write_save(&out) && car_array.write_save(&out) && save_io::finish(out);
        // The road array keeps the link counts: reading the cars back must not count them twice.
        for (int32_t i = car_array.size(); i >= 1; --i)
            if (Car* c = car_array.get(i)) c->initialised = 0;
        File in;
        ok = ok && save_io::open(in, path, false, "PEOPLE.SEC") && visitor_array.read_save(&in) &&
             walker_array.read_save(&in) && car_array.read_save(&in);
        if (!ok || walker_array.size() != WALKERS || car_array.size() != CARS)
            state.SkipWithError("the street's people did not come back");
    }
}
BENCHMARK(SaveLoadStreetPeople)->Unit(benchmark::kMillisecond);

namespace {
constexpr int ITEMS = 5000, FLOORS = 40, DECOR = 1000, LAMPS = 500, TRAFFIC_LIGHTS = 100, OCCUPIERS = 300;

// A town (the street's) furnished with items on floors, decor, lamps, traffic lights and sites.
struct Furnished {
    std::string path;
    Furnished() {
        City* city = street().city;
        path = bench_folder() + "/WORLD.SEC";
        item_res.items.clear();
        item_res.items.resize(1);
        item_res.items[0].width = item_res.items[0].height = 1;
        item_res.item_count = 1;
        for (int f = 0; f < FLOORS; ++f) {
            auto* floor = new Floor;
            floor->init_place_floor(20, 20, nullptr, 0, nullptr, "BENCH");
            floor_array.add(floor);
        }
        for (int k = 0; k < ITEMS; ++k) {
            Item templ;
            templ.item_id = 1;
            templ.floor = int16_t(1 + k % FLOORS);
            item_array.add_item(templ);
        }
        DecorInfo* model = decor_info_array.add("TREE01", "MODEL\\EXTERIOR\\DECOR\\");
        for (int k = 0; k < DECOR; ++k)
            decor_array.add(city->city_id, 0, model);
        for (int k = 0; k < LAMPS; ++k)
            street_light_array.add(city->city_id);
        for (int k = 0; k < TRAFFIC_LIGHTS; ++k)
            traffic_light_array.add(city->city_id, 1, 1, 1);
        for (int k = 0; k < OCCUPIERS; ++k) {
            auto* space = new EmptySpace;
            space->occupier_type = OCCUPIER_EMPTY_SPACE;
            space->space_width = space->space_height = 2;
            occupier_array.append(space);
        }
    }
};

Furnished& furnished() {
    static Furnished f;
    return f;
}
} // namespace

// The map reload of the city section belongs to the city's own benchmark: the traffic lights
// stay (the roads would make them) and are updated in place.
static void SaveLoadFurnishings(benchmark::State& state) {
    const std::string path = furnished().path;
    for (auto _ : state) {
        File out;
        bool ok = save_io::open(out, path, true, "WORLD.SEC") && item_array.write_save(&out) &&
                  floor_array.write_save(&out) && occupier_array.write_save(&out) &&
                  street_light_array.write_save(&out) && traffic_light_array.write_save(&out) &&
                  decor_array.write_save(&out) && save_io::finish(out);
        item_array.free_all();
        floor_array.free_all();
        occupier_array.free_all();
        road_occupier_array.free_all();
        for (StreetLight* l : street_light_array.entries)
            delete l;
        street_light_array.entries.clear();
        decor_array.deinit();
        File in;
        ok = ok && save_io::open(in, path, false, "WORLD.SEC") && item_array.read_save(&in) &&
             floor_array.read_save(&in) && occupier_array.read_save(&in) && street_light_array.read_save(&in) &&
             traffic_light_array.read_save(&in) && decor_array.read_save(&in);
        if (!ok || item_array.size() != ITEMS || floor_array.size() != FLOORS || decor_array.size() != DECOR)
            state.SkipWithError("the world's furnishings did not come back");
    }
}
BENCHMARK(SaveLoadFurnishings)->Unit(benchmark::kMillisecond);

namespace {
constexpr int UNITS = 2000, ROOMS = 400, ITEM_SETS = 600, PATH_POINTS = 12;
// Every role that makes a unit, taken in turn.
constexpr int ROLE_TYPES[] = {1, 2, 5, 7, 9, 11, 12, 14};

// The people of the restaurants, each walking a path and holding three inventory entries, with
// the rooms they stand in and the item sets placed there.
struct Interiors {
    std::string path;
    Interiors() {
        path = bench_folder() + "/UNITS.SEC";
        for (int k = 0; k < UNITS; ++k) {
            const int type = ROLE_TYPES[k % 8];
            Unit* u = UnitArray::create_unit(type);
            u->unit_type = uint8_t(type);
            u->x = float(k % 200), u->y = float(k / 200);
            u->path_points.assign(PATH_POINTS, 0x00050006 + k);
            u->path_capacity = PATH_POINTS;
            if (type != 1) // customers keep no inventory of their own
                for (int e = 0; e < 3; ++e)
                    u->add_inventory_item(int16_t(e), int16_t(1 + e), 2, 1, 10);
            unit_array.add_unit_at(u, k + 1);
        }
        for (int k = 0; k < ROOMS; ++k) {
            auto* room = new Room;
            room->recno = int16_t(k + 1), room->kind = 1, room->floor_texture = 1, room->wall_texture = 1;
            for (int32_t item = 1; item <= 6; ++item)
                room->items.add(&item);
            const int32_t set = 1 + k;
            room->item_sets.add(&set);
            room_array.rooms.push_back(room);
        }
        for (int k = 0; k < ITEM_SETS; ++k)
            placed_item_set_array.add(1, 0, k % 50, k / 50);
        // At the end, as a game's end does: the rooms list items no item array holds and the
        // units stand on no floor, so both go without giving anything back.
        std::atexit([] {
            for (Room* r : room_array.rooms)
                if (r) r->items.clear(), r->item_sets.clear();
            room_array.free_all();
            for (Unit* u : unit_array.units)
                if (u) u->init_state = 0;
            unit_array.free_all();
            placed_item_set_array.clear();
        });
    }
};

Interiors& interiors() {
    static Interiors i;
    return i;
}
} // namespace

static void SaveLoadUnitsRoomsSets(benchmark::State& state) {
    const std::string path = interiors().path;
    for (auto _ : state) {
        File out;
        bool ok = save_io::open(out, path, true, "UNITS.SEC") && write_unit_array_save(&out) &&
                  write_room_array_save(&out) && placed_item_set_array.write_save(&out) && save_io::finish(out);
        // The units come back into an empty game: none of them stands on a floor.
        for (Unit* u : unit_array.units)
            if (u) u->init_state = 0;
        File in;
        ok = ok && save_io::open(in, path, false, "UNITS.SEC") && read_unit_array_save(&in) &&
             read_room_array_save(&in) && placed_item_set_array.read_save(&in);
        if (!ok || unit_array.size() != UNITS || room_array.size() != ROOMS ||
            placed_item_set_array.size() != ITEM_SETS)
            state.SkipWithError("the units, rooms and item sets did not come back");
    }
}
BENCHMARK(SaveLoadUnitsRoomsSets)->Unit(benchmark::kMillisecond);

namespace {
// The played sandbox game's save, made once for the program; `error` says why there is none.
struct PlayedSave {
    std::string name = "SAVE\\PLAYED.SAV";
    std::vector<uint8_t> bytes;
    int32_t guests = 0;
    std::string error;
};

// The player's restaurant of the sandbox: one staff member of each kind it lacks from the staff
// records, every known recipe and drink on the menu, and its doors open.
bool ready_player_restaurant() {
    Firm* f = nullptr;
    for (int32_t n = 1; n <= firm_array.size() && !f; ++n)
        if (Firm* g = firm_array.get_firm(n); g && g->group_recno == BotBar::PLAYER_GROUP) f = g;
    if (!f || !f->get_food_menu()) return false;
    for (int32_t kind : {7, 9, 5}) {
        const int32_t staff_id = staff_res.find_unit_id(kind);
        const StaffInfo* info = staff_res.get_staff(staff_id);
        int16_t x = -1, y = -1, floor_recno = 0, room = 0;
        if (!info || !f->get_unit_start_location(info->unit_id, x, y, floor_recno, room)) continue;
        if (Floor* floor = floor_array.get_floor(floor_recno))
            floor->add_unit(info->unit_id, x, y, script_staff::staff_appearance(*info), staff_id, 0, 0);
    }
    FoodMenu* menu = f->get_food_menu();
    for (int32_t n = 1; n <= recipe_array.size(); ++n)
        if (const Recipe* r = recipe_array.get(n)) menu->add_dish(n, r->price, 1, "", 0);
    for (int32_t b = 1; b <= beverage_res.rec_count; ++b)
        menu->add_beverage(b, beverage_res[b]->cost * 3);
    f->open_for_business = 1;
    return true;
}

int32_t guests_inside() {
    int32_t n = 0;
    for (int32_t k = 1; k <= firm_array.size(); ++k)
        if (Firm* f = firm_array.get_firm(k))
            for (int32_t u = 1; u <= f->get_unit_count(); ++u)
                if (Unit* unit = f->get_unit(u); unit && unit->as_customer()) ++n;
    return n;
}

// The game ended as a load ends it: the front screen first, then the game's release.
void end_played_game() {
    sys.set_mode(VIEW_MODE_FRONT, 0);
    cur_game.in_game = 1;
    cur_game.deinit_game();
}

PlayedSave make_played_save() {
    PlayedSave p;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    setenv("MORVANTA_NO_DIALOGS", "1", 1);
    setenv("MORVANTA_DATA", MV_GAME_DIR, 0);
    if (!host_enter_game_folder()) return p.error = "cannot enter the sample game folder", p;
    std::filesystem::create_directories(bench_folder() + "/played/SAVE");
    std::snprintf(save_folder, sizeof save_folder, "%s/played/", bench_folder().c_str());
    game_play_res.load("RESOURCE\\GAMEPLAY.RES", false);
    video_config.windowed = 1;
    if (!sys.init(nullptr)) return p.error = "the program did not start (no offscreen window?)", p;
    cur_game.init();
    cur_game.load_resources();
    cur_game.new_game();
    sys.set_mode(VIEW_MODE_CITY, 1);
    loading_progress.end();
    sys.begin_loop(0);
    sys.active = 1;
    misc.set_random_seed(11);
    main_menu.close();
    sand_box_panel.open();
    sand_box_panel.cuisine = 1;
    sand_box_panel.set_player_name("Ana");
    sand_box_panel.set_company_name("Harbour Kitchens");
    sand_box_panel.go_to_page_2();
    sand_box_panel.start_game();
    if (!cur_game.in_game || !ready_player_restaurant()) return p.error = "the sandbox game has no restaurant", p;
    // Two months at the fourth speed, a day of play to the next 1st, the world ticked without
    // drawing; each month's summary is put away as the player's Proceed does.
    game_option.calendar_step = 0;
    int32_t months = 0, month = game_time.month;
    sys.elapsed_ms = 20;
    sys.game_step_ms = 1000;
    for (int32_t i = 0; i < 200000 && (months < 2 || guests_inside() == 0); ++i) {
        sys.game_speed = 4;
        sys.running = 1;
        sys.game_time_ms += 1000;
        sys.process();
        if (end_of_month_report.is_visible()) end_of_month_report.close();
        if (game_time.month != month) month = game_time.month, ++months;
    }
    if (months < 2) return p.error = "two game months did not pass", p;
    p.guests = guests_inside();
    GameFile file;
    std::snprintf(file.file_name, sizeof file.file_name, "%s", p.name.c_str());
    if (!file.write_file("played") || !save_io::read_whole(save_io::full_path(file.file_name), p.bytes))
        return p.error = "the played game was not saved", p;
    end_played_game();
    return p;
}

const PlayedSave& played_save() {
    static const PlayedSave p = make_played_save();
    return p;
}

// The played game read back through the game's own load (header and body), or false.
bool load_played(const PlayedSave& p) {
    GameFile entry;
    std::snprintf(entry.file_name, sizeof entry.file_name, "%s", p.name.c_str());
    game_file_array.clear_error();
    return entry.read_file() != 0;
}
} // namespace

static void SavePlayedGame(benchmark::State& state) {
    const PlayedSave& p = played_save();
    if (!p.error.empty() || !load_played(p)) {
        state.SkipWithError(p.error.empty() ? "the played game did not load" : p.error.c_str());
        return;
    }
    GameFile entry;
    std::snprintf(entry.file_name, sizeof entry.file_name, "%s", "SAVE\\PLAYED2.SAV");
    for (auto _ : state)
        if (!entry.write_file("played")) state.SkipWithError("the save failed");
    state.counters["bytes"] = double(p.bytes.size());
    state.counters["guests"] = double(p.guests);
    end_played_game();
}
BENCHMARK(SavePlayedGame)->Unit(benchmark::kMillisecond);

static void WritePlayedBytes(benchmark::State& state) {
    const PlayedSave& p = played_save();
    if (!p.error.empty()) {
        state.SkipWithError(p.error.c_str());
        return;
    }
    const std::string path = save_io::full_path("SAVE\\PLAYED.PEER");
    for (auto _ : state)
        if (!save_io::write_atomic(path, p.bytes)) state.SkipWithError("the write failed");
}
BENCHMARK(WritePlayedBytes)->Unit(benchmark::kMillisecond);

static void LoadPlayedGame(benchmark::State& state) {
    const PlayedSave& p = played_save();
    if (!p.error.empty()) {
        state.SkipWithError(p.error.c_str());
        return;
    }
    for (auto _ : state) {
        if (!load_played(p)) {
            state.SkipWithError(game_file_array.error_text);
            break;
        }
        state.PauseTiming();
        end_played_game();
        state.ResumeTiming();
    }
    state.counters["bytes"] = double(p.bytes.size());
}
BENCHMARK(LoadPlayedGame)->Unit(benchmark::kMillisecond);

static void ReadPlayedBytes(benchmark::State& state) {
    const PlayedSave& p = played_save();
    if (!p.error.empty()) {
        state.SkipWithError(p.error.c_str());
        return;
    }
    const std::string path = save_io::full_path(p.name.c_str());
    std::vector<uint8_t> bytes;
    for (auto _ : state) {
        if (!save_io::read_whole(path, bytes)) state.SkipWithError("the read failed");
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(ReadPlayedBytes)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    bench_budget_row("save of a game of 120 firms (5 MB)", "SaveGameFile", 0.3);
    bench_budget_row("load of a game of 120 firms (5 MB)", "LoadGameFile", 0.3);
    bench_ratio_row("save / buffered fwrite of the same chunks", "SaveGameFile", "SaveGameFwrite", 3.0);
    bench_ratio_row("load / buffered fread of the same chunks", "LoadGameFile", "LoadGameFread", 2.0);
    bench_budget_row("list of 500 saved games", "ScanSaves", 0.1);
    bench_budget_row("2,000 visitors, 600 walkers and 300 cars saved and loaded", "SaveLoadStreetPeople", 0.04);
    bench_budget_row("5,000 items, 40 floors, 1,000 decor, 600 lights and 300 sites saved and loaded",
                     "SaveLoadFurnishings", 0.15);
    bench_budget_row("2,000 units of all roles, 400 rooms and 600 item sets saved and loaded",
                     "SaveLoadUnitsRoomsSets", 0.1);
    bench_ratio_row("save of the played sandbox game / plain write of its bytes", "SavePlayedGame",
                    "WritePlayedBytes", 3.0);
    bench_ratio_row("load of the played sandbox game / plain read of its bytes", "LoadPlayedGame",
                    "ReadPlayedBytes", 2.0);
    return bench_ratio_main(argc, argv);
}
