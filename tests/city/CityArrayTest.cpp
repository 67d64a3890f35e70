// The city table, the list of city files, the city array and the city boxes.
#include "support/TestPaths.h"
#include "CityFixture.h"
#include "SampleWorld.h"

#include "../tables/TableFixture.h"
#include "city/City.h"
#include "city/CityArray.h"
#include "city/CityBoxArray.h"
#include "city/CityFileArray.h"
#include "city/CityMap.h"
#include "city/CityRes.h"
#include "interior/EmptySpace.h"
#include "interior/OccupierArray.h"
#include "tables/CountryRes.h"
#include "tables/GamePlaySection.h"
#include "tables/TuningValue.h"
#include "scene/Sector.h"
#include "scene/WaterArray.h"
#include "traffic/RoadArray.h"

#include <cstdlib>
#include <filesystem>

namespace {
// The CITY table's columns, each at the position the table object reads it from.
std::string city_columns() {
    std::string h = "NAME:C:24,DISPNAME:C:24,UNUSED:C:48,COUNTRY:C:8";
    for (int i = 1; i <= 13; ++i)
        h += ",P" + std::to_string(i) + ":N:3";
    h += ",POP:N:8,VALA:N:5,VALB:N:3,LAND:N:6:2,GENERAL:N:3,KIND:N:3";
    const std::pair<const char*, int> groups[] = {{"T", 12},  {"S1_", 7}, {"S2_", 7}, {"S3_", 7},
                                                  {"F1_", 4}, {"F2_", 4}, {"F3_", 4}};
    for (const auto& [prefix, n] : groups)
        for (int i = 1; i <= n; ++i)
            h += "," + std::string(prefix) + std::to_string(i) + ":N:3";
    return h + ",MAP:C:8\n";
}
// A row whose every small number is distinct: the percentages 1..13, then the groups from 21.
std::string city_row(const std::string& name, const std::string& display, const std::string& map) {
    std::string r = name + "," + display + ",,ISLES";
    for (int i = 1; i <= 13; ++i)
        r += "," + std::to_string(i);
    r += ",12345678,54321,-12,1.25,30,50";
    for (int i = 0; i < 12 + 21 + 12; ++i)
        r += "," + std::to_string(21 + i);
    return r + "," + map + "\n";
}

class CityTables : public TableFolder {
protected:
    void TearDown() override {
        city_res.deinit();
        country_res.deinit();
        TableFolder::TearDown();
    }
    void load(const std::string& rows) {
        write_set({{"COUNTRY", table_of("CODE:C:8,NAME:C:20\nBAYLAND,Bayland\nISLES,The Isles\n")},
                   {"CITY", table_of(city_columns() + rows)}});
        open_set();
        country_res.init();
        city_res.init();
    }
};

class CityFiles : public CityTest {
protected:
    std::filesystem::path here = std::filesystem::current_path();
    void SetUp() override {
        CityTest::SetUp();
        std::filesystem::current_path(tmp.dir);
    }
    void TearDown() override {
        city_file_array.deinit();
        std::filesystem::current_path(here);
        CityTest::TearDown();
    }
    void write_map(const std::string& name, std::vector<int16_t> words) {
        std::vector<uint8_t> bytes(words.size() * 2);
        std::memcpy(bytes.data(), words.data(), bytes.size());
        tmp.write("CITY/" + name, bytes);
    }
};
} // namespace

TEST_F(CityTables, EveryColumnLandsInItsField) {
    load(city_row("HARBOUR", "Harbour \xc3\xa9t\xc3\xa9", "HARB"));
    ASSERT_EQ(city_res.rec_count, 1);
    const CityInfo* c = city_res.get(1);
    EXPECT_EQ(c->recno, 1);
    EXPECT_STREQ(c->name, "HARBOUR");
    EXPECT_STREQ(c->display_name, "Harbour \xe9t\xe9"); // from the DOS code page
    EXPECT_EQ(c->country, 2);
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ(c->percentages[i], i + 1) << i;
    EXPECT_EQ(c->population, 12345678);
    EXPECT_EQ(c->value_a, 54321);
    EXPECT_EQ(c->value_b, -12);
    EXPECT_FLOAT_EQ(c->land_price_factor, 1.25f);
    EXPECT_EQ(c->general_share, 30);
    EXPECT_EQ(c->kind_share, 50);
    int expected = 21;
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(c->group12[i], expected++) << i;
    for (int g = 0; g < 3; ++g)
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(c->group7[g][i], expected++) << g << " " << i;
    for (int g = 0; g < 3; ++g)
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(c->group4[g][i], expected++) << g << " " << i;
    EXPECT_STREQ(c->map_name, "HARB");
    EXPECT_EQ(c->map_name[8], 0);
}

TEST_F(CityTables, FindCountsCaseAndFindPrefixDoesNot) {
    load(city_row("PAR", "Par", "P") + city_row("PARIS", "Paris", "P") + city_row("ROME", "Rome", "R"));
    EXPECT_EQ(city_res.find("PARIS"), 2);
    EXPECT_EQ(city_res.find("paris"), 0);
    EXPECT_EQ(city_res.find("PARI"), 0);
    EXPECT_EQ(city_res.find_prefix("PARIS2.MAP"), 1); // PAR stands first
    EXPECT_EQ(city_res.find_prefix("rome01.map"), 3);
    EXPECT_EQ(city_res.find_prefix("RO"), 0);
    EXPECT_EQ(city_res.get(4), nullptr);
    EXPECT_EQ(city_res.name_of(nullptr), nullptr);
}

TEST_F(CityTables, TheWorldArchiveIsLookedForOnceAndAMissingOneStops) {
    load(city_row("TOWN", "Town", "TOWN") + city_row("LOST", "Lost", "LOST"));
    tmp.write("MAP/TOWN/TOWN_TOWN.res", std::vector<uint8_t>{0});
    City town;
    town.city_res_id = 1;
    EXPECT_TRUE(town.has_new_terrain());
    std::filesystem::remove(tmp.path("MAP/TOWN/TOWN_TOWN.res"));
    EXPECT_TRUE(town.has_new_terrain()); // probed once: the answer is kept
    EXPECT_EQ((std::vector<int>{town.terrain_probed, town.new_terrain}), (std::vector<int>{1, 1}));

    EXPECT_EXIT(
        {
            City lost;
            lost.city_res_id = 2;
            lost.has_new_terrain();
        },
        ::testing::ExitedWithCode(254), "New terrain not found in LOST");
    City blank; // no table record: no map to look for, the flat scene
    EXPECT_FALSE(blank.has_new_terrain());
}

TEST_F(CityTables, AMissingTableStopsNamingIt) {
    write_set({{"COUNTRY", table_of("CODE:C:8,NAME:C:20\nBAYLAND,Bayland\n")}});
    open_set();
    platform_message_box_reset_log();
    EXPECT_EXIT(city_res.init(), ::testing::ExitedWithCode(254), "CITY");
}

TEST_F(CityFiles, FilesAreListedInReverseWithTheirHeaderSizes) {
    write_map("A.MAP", {1, 33, 20, 16});
    write_map("B.MAP", {1, 33, 8, 6});
    write_map("C.MAP", {2, 33, 8, 6});   // not kind 1: no size
    write_map("D.MAP", {1, 33});         // cut off before the size
    tmp.write("CITY/E.MAP", {7});        // not even a word
    tmp.write("CITY/NOTES.TXT", {1, 0}); // not a city file
    city_file_array.init();
    ASSERT_EQ(city_file_array.size(), 5);
    const char* paths[] = {"CITY\\E.MAP", "CITY\\D.MAP", "CITY\\C.MAP", "CITY\\B.MAP", "CITY\\A.MAP"};
    const int16_t sizes[][4] = {{0, 0, 0, 0}, {0, 0, 0, 0}, {2, 33, 0, 0}, {1, 33, 8, 6}, {1, 33, 20, 16}};
    for (int i = 0; i < 5; ++i) {
        const CityFileInfo* f = city_file_array.get(i + 1);
        EXPECT_EQ(f->recno, i + 1);
        EXPECT_STREQ(f->path, paths[i]);
        EXPECT_EQ((std::vector<int16_t>{f->kind, f->version, f->width, f->height}),
                  (std::vector<int16_t>(sizes[i], sizes[i] + 4)))
            << paths[i];
    }
    city_file_array.deinit();
    EXPECT_EQ(city_file_array.size(), 0);
}

TEST_F(CityFiles, CitiesAreMadeFromFilesRecordsOrBlank) {
    // A version 1 file: every corner at height 2, no roads.
    std::vector<int16_t> port_words = {1, 1, 8, 6};
    for (int i = 0; i < 9 * 7; ++i)
        port_words.insert(port_words.end(), {0, 0x4000});
    port_words.push_back(0);
    write_map("PORT01.MAP", port_words);
    write_map("HILL.MAP", {1, 33, 5, 4});
    city_file_array.init();
    city_kit::set_records({"HILL", "PORT"});
    call_log.start();

    // From a file: its size, the record its name begins with, the whole file read.
    const int32_t port = city_array.create_city("port01.map");
    ASSERT_EQ(port, 1);
    const City* p = city_array.get_city(port);
    EXPECT_EQ((std::vector<int>{p->city_id, p->city_res_id, p->width, p->height}),
              (std::vector<int>{1, 2, 8, 6}));
    EXPECT_EQ(float(p->get_corner(8, 6)->height), 2.0f);
    EXPECT_EQ(float(p->get_corner(0, 0)->height), 2.0f);
    EXPECT_EQ(p->road_array->city_id, 1);
    EXPECT_EQ(call_log.find("City::load_map(0)"), -1); // no map folder: the flat fallback

    // A file not listed still makes a city, of no size and without a file read.
    call_log.clear();
    const int32_t lost = city_array.create_city("LOST.MAP");
    EXPECT_EQ(city_array.get_city(lost)->width, 0);
    EXPECT_EQ(city_array.get_city(lost)->city_res_id, 0);

    // From a record: the file of its name, or nothing.
    const int32_t hill = city_array.create_city_by_res(1);
    EXPECT_EQ(city_array.get_city(hill)->height, 4);
    EXPECT_EQ(city_array.create_city_by_res(2), 0); // no PORT.MAP
    EXPECT_EQ(city_array.create_city_by_res(9), 0);
    const int32_t blank = city_array.create_blank_city(3, 2);
    EXPECT_EQ(city_array.get_city(blank)->city_res_id, 1);
    EXPECT_EQ(city_array.size(), 4);

    EXPECT_EQ(city_array.find_by_res_name("HILL"), blank); // from the last city
    EXPECT_EQ(city_array.find_by_res_name("PORT"), port);
    EXPECT_EQ(city_array.find_by_res_name("port"), 0);

    // Deleting a city takes its occupiers with it, from the last to the first.
    for (int i = 0; i < 3; ++i) {
        EmptySpace* site = new EmptySpace;
        site->occupier_type = OCCUPIER_EMPTY_SPACE;
        site->city_recno = int16_t(i == 1 ? port : hill);
        occupier_array.append(site);
    }
    city_array.del_city(hill);
    EXPECT_EQ(occupier_array.get(1), nullptr);
    EXPECT_NE(occupier_array.get(2), nullptr);
    EXPECT_EQ(occupier_array.get(3), nullptr);
    occupier_array.free_all();
    EXPECT_EQ(city_array.get_city(hill), nullptr);
    EXPECT_EQ(city_array.find_by_res_name("HILL"), blank);

    city_array.deinit();
    EXPECT_EQ(city_array.size(), 0);
    EXPECT_EQ(city_array.create_blank_city(1, 1), 1);
}

TEST_F(CityFiles, BoxesJoinAndLeaveTheirCitysList) {
    city_array.create_blank_city(2, 2);
    City* two = city_array.get_city(city_array.create_blank_city(2, 2));
    const int32_t kept = city_box_array.add(2, BoundBox{{0, 0, 0}, {1, 1, 1}});
    const int32_t before = two->city_box_ids.count;
    const int32_t box = city_box_array.add(2, BoundBox{{5, 5, 5}, {6, 6, 6}});
    EXPECT_EQ(box, 2);
    EXPECT_EQ(two->city_box_ids.count, before + 1);
    const CityBox* b = city_box_array.get(box);
    EXPECT_EQ((std::vector<int>{b->box_id, b->city_id, b->marked}), (std::vector<int>{2, 2, 0}));
    city_box_array.del(box);
    EXPECT_EQ(two->city_box_ids.count, before);
    EXPECT_EQ(int16_t(two->get_city_box(1)->box_id), kept);
    EXPECT_EQ(city_box_array.add(2, BoundBox{}), 2); // the freed slot is taken again

    // Ids naming no city or no box change nothing.
    EXPECT_EQ(city_box_array.add(7, BoundBox{}), 0);
    city_box_array.del(0);
    city_box_array.del(99);
    EXPECT_EQ(city_box_array.size(), 2);
    EXPECT_EQ(two->city_box_ids.count, 2);
}

// The sample data set: the city table's records and the tuning keys the city reads.
TEST(SampleCities, TheSampleTableHoldsEveryCityTheGameNames) {
    const std::filesystem::path here = std::filesystem::current_path();
    std::filesystem::current_path(MV_GAME_DIR);
    game_set.init();
    game_set.open_set(game_set.find_set("STD"));
    country_res.init();
    city_res.init();
    struct Row {
        const char* name;
        const char* display;
        const char* map;
    };
    for (const Row& r : {Row{"BAYTOWN", "Baytown", "BAYTOWN"}, Row{"NORTHBAY", "Northbay", "NORTHBAY"},
                         Row{"MainMenu1", "Main menu 1", "Menu1"}, Row{"MainMenu2", "Main menu 2", "Menu2"},
                         Row{"MainMenu3", "Main menu 3", "Menu3"}}) {
        const CityInfo* c = city_res.get(city_res.find(r.name));
        ASSERT_NE(c, nullptr) << r.name;
        EXPECT_STREQ(c->display_name, r.display);
        EXPECT_STREQ(c->map_name, r.map);
        EXPECT_EQ(c->country, country_res.find("BAYLAND")) << r.name;
        EXPECT_GT(c->population, 0);
    }
    const CityInfo* bay = city_res.get(city_res.find("BAYTOWN"));
    EXPECT_EQ(bay->population, 120000);
    EXPECT_EQ(
        (std::vector<int>{bay->general_share, bay->kind_share, bay->percentages[CityInfo::FIRST_SPLIT],
                          bay->percentages[CityInfo::SECOND_SPLIT], bay->percentages[CityInfo::THIRD_SPLIT],
                          bay->percentages[CityInfo::EATING_OUT], bay->percentages[0]}),
        (std::vector<int>{30, 50, 40, 30, 30, 20, 10}));
    EXPECT_FLOAT_EQ(bay->land_price_factor, 1.0f);
    int local = 0, tourist = 0;
    for (int8_t v : bay->group7[0])
        local += v;
    for (int8_t v : bay->group4[0])
        tourist += v;
    EXPECT_EQ(local, 100);
    EXPECT_EQ(tourist, 100);
    EXPECT_LT(city_res.get(city_res.find("NORTHBAY"))->population, bay->population);

    // Every tuning key of the city, present in the built resource.
    game_play_res.load("RESOURCE\\GAMEPLAY.RES", false);
    const char* keys[][2] = {{"CITY", "RENTINX"},    {"MOUSELIM", "scoffset"}, {"DEMAND", "AVEORAT"},
                             {"DEMAND", "MULTIEF"},  {"DEMAND", "MAXADDDE"},   {"DEMAND", "RESTCONS"},
                             {"DEMAND", "MARKCONS"}, {"GAMEPLAY", "MCOUNTER"}};
    for (const auto& k : keys) {
        const GamePlaySection* s = game_play_res.get_section(k[0]);
        EXPECT_TRUE(s && s->get_key(k[1])) << k[0] << " " << k[1];
    }
    EXPECT_GT(tuning_whole("DEMAND", "RESTCONS"), 0);
    EXPECT_GT(tuning_whole("DEMAND", "MARKCONS"), 0);
    game_play_res.free();
    city_res.deinit();
    country_res.deinit();
    game_set.deinit();
    std::filesystem::current_path(here);
}

// The sample cities stand on their maps: the size from the world box, the node's sectors,
// lights and pond in the scene, the city file's box and emitters taken.
TEST(SampleCities, AreCreatedFromTheirMaps) {
    SampleWorld world;

    City* bay = city_array.get_city(city_array.create_city("BAYTOWN.MAP"));
    ASSERT_NE(bay, nullptr);
    EXPECT_TRUE(bay->has_new_terrain());
    EXPECT_EQ((std::vector<int>{bay->width, bay->height}), (std::vector<int>{16, 16}));
    ASSERT_TRUE(bay->is_map_loaded());
    ASSERT_EQ(bay->city_map->node_count, 1);
    EXPECT_EQ(bay->get_scene(), bay->city_map->scene);
    EXPECT_EQ(bay->flat_scene, nullptr);
    const CityMapNode* node = bay->city_map->get_node(1);
    EXPECT_EQ(node->sector_count, 2); // the default sector and the pond's
    EXPECT_EQ(node->get_sector(1)->light_count, 1);
    EXPECT_EQ(water_array.size(), 1);
    EXPECT_EQ(bay->road_array->path_graph, node->path_graph);
    EXPECT_EQ(bay->city_box_ids.count, 1);
    EXPECT_EQ(bay->walker_emitter_ids.count, 2);

    for (const char* name : {"NORTHBAY.MAP", "MainMenu1.MAP"}) {
        City* c = city_array.get_city(city_array.create_city(name));
        ASSERT_NE(c, nullptr) << name;
        EXPECT_TRUE(c->is_map_loaded()) << name;
    }
    EXPECT_EQ(platform_message_box_shown_count(), 0);
}

// The game's city array goes after the water and the views at the program's end: a game that
// ends holding a city with its map (a fatal report's exit) touches neither.
TEST(CityArrayEnd, AProgramEndingWithACityHeldEndsCleanly) {
    EXPECT_EXIT(
        {
            auto* city = new City;
            city_array.cities.add(&city);
            city->city_id = int16_t(city_array.cities.current);
            city->city_map = new CityMap;
            city->city_map->add_nodes(1);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}
