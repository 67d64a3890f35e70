// The sample cities' map objects: what each kind of map item becomes, the road cache, leaving
// and entering a city again, and the sandbox sites a scenario removes.
#include "SampleWorld.h"

#include "city/City.h"
#include "city/CityMap.h"
#include "city/Decor.h"
#include "city/PlaceBuilding.h"
#include "interior/Place.h"
#include "scene/Sector.h"
#include "core/Misc.h"
#include "firm/Firm.h"
#include "interior/EmptySpace.h"
#include "item/MapItem.h"
#include "traffic/NodePathGraph.h"
#include "traffic/Road.h"
#include "traffic/RoadArray.h"
#include "traffic/RoadIntersectArray.h"
#include "traffic/StreetLight.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <fstream>
#include <map>
#include <string>

namespace {

// What a city holds of its map objects.
struct Counts {
    int pieces, road_tiles, road_cells, decor, firms, buildings, spaces, places, lamps, traffic_lights, items;
    bool operator==(const Counts&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Counts& c) {
    return o << c.pieces << " pieces, " << c.road_tiles << " tiles, " << c.road_cells << " road cells, "
             << c.decor << " decor, " << c.firms << " firms, " << c.buildings << " buildings, " << c.spaces
             << " spaces, " << c.places << " places, " << c.lamps << " lamps, " << c.traffic_lights
             << " traffic lights, " << c.items << " items";
}

int live(const OccupierArray& a, int16_t city) {
    int n = 0;
    for (int32_t i = 1; i <= a.size(); ++i)
        if (a.get(i) && a.get(i)->city_recno == city) ++n;
    return n;
}

Counts counts(const City& c) {
    Counts k{};
    k.pieces = c.road_array->piece_count;
    k.road_tiles = live(road_occupier_array, c.city_id);
    for (int32_t i = 0; i < c.width * c.height; ++i)
        k.road_cells += c.road_cells[i] != 0;
    k.decor = c.decor_ids.count;
    k.firms = c.firm_ids.count;
    k.buildings = c.building_ids.count - c.firm_ids.count;
    k.spaces = c.empty_space_ids.count;
    k.places = c.place_building_ids.count;
    k.lamps = c.street_light_ids.count;
    k.traffic_lights = c.traffic_light_ids.count;
    for (int32_t i = 1; i <= map_item_array.size(); ++i)
        if (MapItem* item = map_item_array.get(i); item && item->owner == c.city_map) ++k.items;
    return k;
}

// The firm placed for the map item of that model name in the city, null when none.
Firm* firm_of(const City& c, const char* model) {
    for (int32_t i = 1; i <= map_item_array.size(); ++i) {
        const MapItem* item = map_item_array.get(i);
        if (!item || item->owner != c.city_map || item->kind != MAP_ITEM_FIRM) continue;
        if (std::strcmp(map_item_res.get(item->map_item_id)->model_name, model)) continue;
        Occupier* o = occupier_array.get(item->object_id & 0xFFFF);
        return o ? o->as_firm() : nullptr;
    }
    return nullptr;
}

template <class T> T* object_of_kind(const City& c, int kind) {
    for (int32_t i = 1; i <= map_item_array.size(); ++i) {
        const MapItem* item = map_item_array.get(i);
        if (item && item->owner == c.city_map && item->kind == kind)
            if (Occupier* o = occupier_array.get(item->object_id & 0xFFFF)) return dynamic_cast<T*>(o);
    }
    return nullptr;
}

const std::string BAY_CACHE = "MAP/BAYTOWN/11.ctr";
const std::string BAY_ARCHIVE = "MAP/BAYTOWN/BAYTOWN_11.res";

void set_time(const std::string& path, time_t seconds) {
    const timespec t[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), t, 0), 0) << path;
}
time_t modified(const std::string& path) {
    struct stat s {};
    return stat(path.c_str(), &s) == 0 ? s.st_mtim.tv_sec : 0;
}

const Counts BAYTOWN{28, 28, 0, 8, 5, 2, 2, 2, 8, 8, 55};

} // namespace

TEST(SampleMapObjects, EachCityHasItsObjectsWithNoMessage) {
    SampleWorld world;
    std::remove(BAY_CACHE.c_str());
    City* bay = city_array.get_city(city_array.create_city("BAYTOWN.MAP"));
    ASSERT_NE(bay, nullptr);
    Counts bay_counts = counts(*bay);
    EXPECT_GT(bay_counts.road_cells, 0);
    bay_counts.road_cells = 0;
    EXPECT_EQ(bay_counts, BAYTOWN);
    EXPECT_EQ(bay->intersections->size(), 1); // the crossing

    // The restaurants with their names, groups and streets.
    struct FirmRow {
        const char* model;
        const char* name;
        int building_kind, storeys;
        const char* street;
    };
    for (const FirmRow& r : {FirmRow{"GREENFRK", "Green Fork", 2, 1, "Harbour Street"},
                             FirmRow{"HARBOURG", "Harbour Grill", 3, 1, "Harbour Street"},
                             FirmRow{"CORNERB", "Corner Bistro", 1, 1, "Market Street"},
                             FirmRow{"FIRST", "The First Table", 1, 1, "Market Street"},
                             FirmRow{"SANDBOX1", "", 1, 1, "Harbour Street"}}) {
        const Firm* f = firm_of(*bay, r.model);
        ASSERT_NE(f, nullptr) << r.model;
        EXPECT_STREQ(f->get_name(), r.name);
        EXPECT_EQ(f->kind, r.building_kind) << r.model;
        EXPECT_EQ(f->top_storey, r.storeys) << r.model;
        EXPECT_STREQ(f->get_street_name(), r.street);
    }
    const EmptySpace* space = object_of_kind<EmptySpace>(*bay, MAP_ITEM_EMPTY_SPACE);
    ASSERT_NE(space, nullptr);
    EXPECT_EQ(space->sale_type, EmptySpace::FOR_SALE);
    EXPECT_EQ(space->road_name_id, road_name_res.find("PARKAVE"));
    EXPECT_EQ(space->get_width(), 3) << "wide enough for the smallest restaurant";
    int sale_modes = 0;
    for (int32_t i = 1; i <= occupier_array.size(); ++i) {
        Occupier* o = occupier_array.get(i);
        if (o && o->city_recno == bay->city_id && o->as_building() && !o->as_firm())
            sale_modes += o->as_building()->sale_mode;
    }
    EXPECT_EQ(sale_modes, 3 + 2); // one for sale, one for lease
    const Decor* decor = bay->get_decor(1);
    ASSERT_NE(decor, nullptr);
    EXPECT_GT(decor->map_item_id, 0);
    EXPECT_FLOAT_EQ(decor->scale, 1.0f);
    const StreetLight* lamp = nullptr;
    for (int32_t i = street_light_array.size(); i >= 1; --i)
        if (street_light_array.get(i) && street_light_array.get(i)->city_id == bay->city_id)
            lamp = street_light_array.get(i);
    ASSERT_NE(lamp, nullptr);
    EXPECT_FLOAT_EQ(lamp->position[0], 800.0f);
    EXPECT_EQ(lamp->kind, 1);

    City* north = city_array.get_city(city_array.create_city("NORTHBAY.MAP"));
    ASSERT_NE(north, nullptr);
    Counts n = counts(*north);
    n.road_cells = 0;
    // North Road crossing Bay Road, the player's Bayview Kitchen, the Bay Pantry, two lamps, two
    // trees, a bench.
    EXPECT_EQ(n, (Counts{18, 18, 0, 3, 1, 1, 1, 1, 2, 8, 27}));
    for (const char* menu : {"MainMenu1.MAP", "MainMenu2.MAP", "MainMenu3.MAP"}) {
        City* m = city_array.get_city(city_array.create_city(menu));
        ASSERT_NE(m, nullptr) << menu;
        // Roads without road sites, and the intro's place that the campaign book enters.
        EXPECT_EQ(counts(*m), (Counts{23, 0, 0, 4, 2, 0, 0, 1, 0, 8, 30})) << menu;
    }
    EXPECT_EQ(platform_message_box_shown_count(), 0);
}

// The road cache is written with the roads built and used only while it is strictly newer.
TEST(SampleMapObjects, TheRoadCacheIsUsedOnlyWhenNewer) {
    SampleWorld world;
    std::remove(BAY_CACHE.c_str());
    City* first = city_array.get_city(city_array.create_city("BAYTOWN.MAP"));
    ASSERT_TRUE(misc.is_file_exist(BAY_CACHE.c_str()));
    const Counts built = counts(*first);
    const time_t archive_time = modified(BAY_ARCHIVE);

    // Newer: read back, with the road tiles, lanes and crossing it holds. One Baytown at a
    // time, as in the game: the road file names its city.
    SampleWorld::end_cities();
    set_time(BAY_CACHE, archive_time + 10);
    City* second = city_array.get_city(city_array.create_city("BAYTOWN.MAP"));
    EXPECT_EQ(modified(BAY_CACHE), archive_time + 10); // not written again
    Counts cached = counts(*second);
    EXPECT_EQ(cached.pieces, built.pieces);
    EXPECT_EQ(cached.road_tiles, built.road_tiles);
    EXPECT_EQ(second->intersections->size(), 1);
    EXPECT_GT(second->road_array->path_graph->node_count(), 0);

    // The same time: rebuilt and written again.
    SampleWorld::end_cities();
    set_time(BAY_CACHE, archive_time);
    City* third = city_array.get_city(city_array.create_city("BAYTOWN.MAP"));
    EXPECT_GT(modified(BAY_CACHE), archive_time);
    EXPECT_EQ(third->road_array->piece_count, built.pieces);

    // A damaged cache that looks newer: the roads are built from the map all the same.
    {
        FILE* f = std::fopen(BAY_CACHE.c_str(), "wb");
        std::fputs("damaged", f);
        std::fclose(f);
    }
    SampleWorld::end_cities();
    set_time(BAY_CACHE, archive_time + 20);
    platform_message_box_reset_log();
    City* fourth = city_array.get_city(city_array.create_city("BAYTOWN.MAP"));
    EXPECT_EQ(fourth->road_array->piece_count, built.pieces);
    EXPECT_EQ(fourth->intersections->size(), 1);
    EXPECT_EQ(platform_message_box_shown_count(), 1);  // the damaged file, named
    // And replaced (its time may still trail the one set, when the map was made moments ago).
    std::ifstream replaced(BAY_CACHE, std::ios::binary);
    std::string head(7, '\0');
    replaced.read(head.data(), 7);
    EXPECT_NE(head, "damaged");
}

// Leaving a city frees its map objects and entering places them again, with no road tile or
// traffic light left over from before.
TEST(SampleMapObjects, ReenteringKeepsTheCounts) {
    SampleWorld world;
    City* bay = city_array.get_city(city_array.create_city("BAYTOWN.MAP"));
    const Counts first = counts(*bay);
    const int tiles = road_occupier_array.size();
    for (int round = 0; round < 5; ++round) {
        bay->free_map_objects();
        const Counts freed = counts(*bay);
        EXPECT_EQ(freed, (Counts{}));
        bay->load_map(0);
        bay->init_map_objects(-1);
        EXPECT_EQ(counts(*bay), first) << round;
    }
    EXPECT_EQ(road_occupier_array.size(), tiles); // freed slots reused
    // Placing twice places once.
    bay->init_map_objects(-1);
    EXPECT_EQ(counts(*bay), first);
}

TEST(SampleMapObjects, AfterFreeingEveryIdIsZeroAndTheItemsAreGone) {
    SampleWorld world;
    City* bay = city_array.get_city(city_array.create_city("BAYTOWN.MAP"));
    std::vector<MapItem*> items;
    for (int32_t i = 1; i <= bay->city_map->node_count; ++i)
        for (MapItem* item = bay->city_map->get_node(i)->get_map_items(); item;
             item = item->get_next_in_node())
            items.push_back(item);
    ASSERT_EQ(items.size(), 55u);
    bay->remove_map_objects();
    EXPECT_EQ(map_item_array.size() -
                  int(std::count(map_item_array.items.begin(), map_item_array.items.end(), nullptr)),
              0);
    EXPECT_EQ(bay->city_map->get_node(1)->get_map_items(), nullptr);
    EXPECT_EQ(bay->decor_ids.count + bay->building_ids.count + bay->street_light_ids.count, 0);
    EXPECT_EQ(bay->road_array->piece_count, 0);
    EXPECT_EQ(bay->intersections->size(), 0);
}

// The two sets of load flags a city passes: all (a new game) and all but the map items (a
// saved game brings its own objects). The path graph and its crossings are set up both times.
TEST(SampleMapObjects, LoadFlagsOfANewAndARestoredCity) {
    struct Case {
        int32_t flags;
        int items, lamps_in_sector, ponds, crossings;
    } cases[] = {{-1, 55, 1, 1, 1}, {-9, 0, 1, 1, 0}}; // the roads' graph comes with the saved game
    SampleWorld world;
    City* bay = city_array.get_city(city_array.create_city("BAYTOWN.MAP"));
    for (const Case& c : cases) {
        bay->free_map_objects();
        bay->load_map(0);
        bay->intersections->add(); // left over: the crossings are built again from the graph
        bay->init_map_objects(c.flags);
        CityMapNode* node = bay->city_map->get_node(1);
        int items = 0;
        for (MapItem* item = node->get_map_items(); item; item = item->get_next_in_node())
            ++items;
        EXPECT_EQ(items, c.items) << c.flags;
        EXPECT_EQ(node->get_sector(1)->light_count, c.lamps_in_sector) << c.flags;
        int ponds = 0;
        for (int32_t w = 1; w <= water_array.size(); ++w)
            ponds += water_array.get(w) != nullptr;
        EXPECT_EQ(ponds, c.ponds) << c.flags;
        ASSERT_NE(node->path_graph, nullptr) << c.flags;
        EXPECT_EQ(bay->road_array->path_graph, node->path_graph) << c.flags;
        EXPECT_EQ(bay->intersections->size(), c.crossings) << c.flags;
    }
}

// Flags without the map items' bit: the path graph and crossings are set up, nothing placed.
TEST(SampleMapObjects, ARestoredCityPlacesNothing) {
    SampleWorld world;
    City* bay = city_array.get_city(city_array.create_city("BAYTOWN.MAP"));
    bay->free_map_objects();
    bay->load_map(0);
    bay->init_map_objects(-9);
    EXPECT_EQ(counts(*bay), (Counts{}));
    EXPECT_NE(bay->road_array->path_graph, nullptr);
    EXPECT_EQ(bay->road_array->path_graph, bay->city_map->get_node(1)->path_graph);
}

// A firm record's name number only counts within the name table; a place building without a
// place name makes no place.
TEST(SampleMapObjects, NamesAndPlacesOnlyFromValidRecords) {
    SampleWorld world;
    MapItemFirm* green = map_item_res.get(map_item_res.find("OBJECT\\CITY\\GREENFRK.SMO"))->as_firm();
    MapItemFirm* grill = map_item_res.get(map_item_res.find("OBJECT\\CITY\\HARBOURG.SMO"))->as_firm();
    MapItemPlaceBuilding* hall =
        map_item_res.get(map_item_res.find("OBJECT\\CITY\\HALL.SMO"))->as_place_building();
    ASSERT_TRUE(green && grill && hall);
    green->restaurant_name = 0;
    grill->restaurant_name = uint8_t(restaurant_name_res.rec_count + 1);
    hall->place_name_code = 0;
    map_item_res.get(map_item_res.find("OBJECT\\CITY\\INTRO.SMO"))->as_place_building()->place_name_code = 1;
    City* bay = city_array.get_city(city_array.create_city("BAYTOWN.MAP"));
    EXPECT_STREQ(firm_of(*bay, "GREENFRK")->get_name(), "");
    EXPECT_STREQ(firm_of(*bay, "HARBOURG")->get_name(), "");
    EXPECT_EQ(bay->place_building_ids.count, 2);
    // Only the other place building asks for its place.
    int with_place = 0;
    for (int32_t i = 1; i <= bay->get_place_building_count(); ++i)
        if (const Place* place = bay->get_place_building(i)->get_place()) {
            ++with_place;
            EXPECT_EQ(place->width, 50);
            EXPECT_EQ(place->name_id, 1);
            EXPECT_STREQ(place->script_name, "INTRO.TXT");
        }
    EXPECT_EQ(with_place, 1);
}

// A scenario start removes the sites that exist only in free play.
TEST(SampleMapObjects, SandboxSitesGoAtAScenarioStart) {
    SampleWorld world;
    City* bay = city_array.get_city(city_array.create_city("BAYTOWN.MAP"));
    ASSERT_NE(firm_of(*bay, "SANDBOX1"), nullptr);
    bay->remove_sandbox_buildings();
    EXPECT_EQ(firm_of(*bay, "SANDBOX1"), nullptr);
    EXPECT_EQ(bay->firm_ids.count, 4);
    for (const char* kept : {"GREENFRK", "HARBOURG", "CORNERB", "FIRST"})
        EXPECT_NE(firm_of(*bay, kept), nullptr) << kept;
    // The layout a scenario loads finds its restaurant.
    EXPECT_NE(firm_of(*bay, "CORNERB"), nullptr);
}

// Every record of the sample catalogue names a model that the game folder holds and tables
// rows that exist; the maps name only records of the catalogue (no message above).
TEST(SampleMapObjects, TheCatalogueNamesOnlyWhatTheDataHolds) {
    SampleWorld world;
    ASSERT_EQ(map_item_res.count, 23);
    std::map<int, int> per_kind;
    for (int32_t i = 1; i <= map_item_res.count; ++i) {
        MapItemRecord* r = map_item_res.get(i);
        SCOPED_TRACE(r->model_path);
        ++per_kind[r->kind];
        EXPECT_TRUE(misc.is_file_exist((std::string("ITEM\\") + r->model_path).c_str()));
        // Every model is a static model but the kiosk's building mesh.
        EXPECT_EQ(r->not_smo, std::string(r->model_path).ends_with(".BDM") ? 1 : 0);
        if (r->kind >= MAP_ITEM_FIRM && r->kind <= MAP_ITEM_PLACE_BUILDING) EXPECT_EQ(r->has_props, 1);
        if (const MapItemFirm* f = r->as_firm()) {
            EXPECT_NE(f->building_kind, 0);
            EXPECT_NE(f->cuisine_class, 0);
            EXPECT_NE(f->road_name, 0);
            EXPECT_EQ(f->restaurant_name != 0, f->scenario_mode != MAP_ITEM_SANDBOX);
            EXPECT_EQ(f->ai_script[0] != 0, f->group == 2);
        }
        if (const MapItemBuilding* b = r->as_building()) {
            EXPECT_NE(b->building_kind, 0);
            EXPECT_NE(b->road_name, 0);
            EXPECT_NE(b->sale_mode, 0);
        }
        if (const MapItemEmptySpace* s = r->as_empty_space()) EXPECT_NE(s->road_name, 0);
        if (const MapItemRoad* road = r->as_road()) {
            EXPECT_NE(road->road_model, 0);
            EXPECT_EQ(road_res_2.get(road->road_model)->map_item, i);
        }
        if (const MapItemStreetLight* l = r->as_street_light()) EXPECT_NE(l->street_light_kind, 0);
    }
    EXPECT_EQ(per_kind, (std::map<int, int>{{1, 4}, {2, 6}, {3, 3}, {4, 3}, {5, 3}, {6, 3}, {7, 1}}));
    EXPECT_EQ(road_name_res.rec_count, 4);
    EXPECT_STREQ(road_name_res.get_name(road_name_res.find("NORTHRD")), "North Road");
}
