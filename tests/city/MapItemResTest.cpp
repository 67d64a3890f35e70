// The map-object catalogue over a small generated game folder: record numbers by the folder
// walk, the capacity rule, the common and extra property lines, and each kind's reader.
#include "city/MapItemRes.h"
#include "core/FileTxt.h"
#include "food/RecipeRes.h"
#include "platform/MessageBox.h"
#include "tables/BuildingRes.h"
#include "tables/RestaurantNameRes.h"
#include "traffic/RoadNameRes.h"
#include "traffic/RoadRes2.h"
#include "traffic/StreetLightRes.h"

#include "../render/GameFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Builds one object's property text: the header lines, then a block in braces. extra goes inside
// the braces as it stands, so it must bring its own line ends.
std::string props(const char* name, const char* kind, const char* path, const char* file,
                  const std::string& extra = "") {
    return GameFolder::lines({"Version : 1", (std::string("Name : ") + name).c_str(),
                              (std::string("Kind : ") + kind).c_str(),
                              (std::string("Path : ") + path).c_str(),
                              (std::string("File : ") + file).c_str(), "Info : test object", "{"}) +
           extra + "}\r\n";
}

// The tables the kind readers look names up in, filled by hand.
class MapItemCatalogue : public ::testing::Test {
protected:
    // The tables are pointed at these arrays instead of being loaded. A number found by name is
    // the position counted from 1, so SHOP1 is building 1 and CORNER2 building 2.
    BuildingKind kinds[2] = {};
    RestaurantNameInfo names[2] = {{1, "GREENFRK", "Green Fork"}, {2, "CORNERB", "Corner Bistro"}};
    RoadNameInfo roads[2] = {{1, "HARBST", "Harbour Street"}, {2, "MARKETST", "Market Street"}};

    void SetUp() override {
        std::strcpy(kinds[0].name, "SHOP1");
        // Only the low byte, 5, reaches a firm's firm_kind; the 1 above it is there to show that
        // it is cut off.
        kinds[0].firm_kind = 0x105;
        std::strcpy(kinds[1].name, "CORNER2");
        kinds[1].firm_kind = 2;
        building_res.rec_array = kinds;
        building_res.rec_count = 2;
        restaurant_name_res.rec_array = names;
        restaurant_name_res.rec_count = 2;
        road_name_res.rec_array = roads;
        road_name_res.rec_count = 2;
        recipe_res.classes = {{1, "AM", "American"}, {2, "FR", "French"}};
        platform_message_box_reset_log();
    }
    void TearDown() override {
        // The catalogue goes first, then the pointers to the fixture's arrays are cleared, because
        // these arrays end with the fixture while the global tables live on.
        map_item_res.deinit();
        building_res.rec_array = nullptr;
        building_res.rec_count = 0;
        restaurant_name_res.rec_array = nullptr;
        restaurant_name_res.rec_count = 0;
        road_name_res.rec_array = nullptr;
        road_name_res.rec_count = 0;
        recipe_res.classes.clear();
    }
    // The four per-kind archives, empty unless given.
    static void write_kind_archives(GameFolder& game,
                                    const std::vector<std::pair<std::string, std::string>>& firms = {}) {
        game.write_archive("RESOURCE/MAP_FIRM.RES", firms);
        game.write_archive("RESOURCE/MAP_BUILD.RES", {});
        game.write_archive("RESOURCE/MAP_SPACE.RES", {});
        game.write_archive("RESOURCE/MAP_PLACE.RES", {});
    }
    // Reads one text through the base record alone, without an archive or a kind's own reader. The
    // calls follow the text: read_common takes the header lines, and read_extra goes on from there
    // in the same file with the block in braces.
    static MapItemRecord read_text(const std::string& text) {
        FileTxt f;
        f.file_open_mem(text.data(), int32_t(text.size()));
        MapItemRecord r;
        r.read_common(f);
        r.read_extra(f);
        return r;
    }
};

} // namespace

// An unknown name, an empty one and None give kind 0, not an error. create_record makes a record
// for 0 too, one that answers null to the six as_ calls, as a normal terrain object does; for the
// other kinds exactly one call returns a pointer.
TEST(MapItemKinds, FindKindIsCaseBlindAndNoneIsNoKind) {
    struct Case {
        const char* name;
        int32_t kind;
    };
    for (const Case& c : {Case{"Firm", 2}, Case{"street light", 7}, Case{"NORMAL TERRAIN OBJECT", 1},
                          Case{"Road", 6}, Case{"None", 0}, Case{"Tower", 0}, Case{"", 0}})
        EXPECT_EQ(MapItemRes::find_kind(c.name), c.kind) << c.name;
    for (int32_t k = 0; k < MAP_ITEM_KIND_COUNT; ++k) {
        std::unique_ptr<MapItemRecord> r(MapItemRes::create_record(k));
        EXPECT_EQ(r->as_firm() != nullptr, k == MAP_ITEM_FIRM);
        EXPECT_EQ(r->as_building() != nullptr, k == MAP_ITEM_BUILDING);
        EXPECT_EQ(r->as_empty_space() != nullptr, k == MAP_ITEM_EMPTY_SPACE);
        EXPECT_EQ(r->as_place_building() != nullptr, k == MAP_ITEM_PLACE_BUILDING);
        EXPECT_EQ(r->as_road() != nullptr, k == MAP_ITEM_ROAD);
        EXPECT_EQ(r->as_street_light() != nullptr, k == MAP_ITEM_STREET_LIGHT);
    }
    EXPECT_STREQ(MAP_ITEM_KINDS[5].archive, "MAP_PLACE.RES");
}

// The path and the name treat their source differently: model_path is the Path line in capitals,
// while model_name is the File line without folder and extension, in its own letters.
TEST_F(MapItemCatalogue, CommonLinesAndExtraKeys) {
    MapItemRecord r = read_text(props(
        "TREE", "Normal Terrain Object", "object\\city\\Tree01.smo", "C:\\models\\Tree01.Smo",
        GameFolder::lines({"EnlargeSceneSector : 1", "ShadowMapCastingLevel : 3",
                           "ShadowMapReceivingLevel : 2", "HasEmitter : 1", "EmitterName : SPLASH", "X : 1.5",
                           "Y : 2", "Z : 3", "S : 4", "Rate : 10", "End", "LoadLod : 23S"})));
    EXPECT_EQ(r.kind, 1);
    EXPECT_STREQ(r.model_path, "OBJECT\\CITY\\TREE01.SMO");
    EXPECT_STREQ(r.model_name, "Tree01");
    EXPECT_EQ(r.not_smo, 0);
    EXPECT_EQ(r.enlarge_scene_sector, 1);
    EXPECT_EQ(r.shadow_casting_level, 3);
    EXPECT_EQ(r.shadow_receiving_level, 2);
    EXPECT_STREQ(r.emitter_name, "SPLASH");
    // X lands in place 0 of the box and S in place 3, and Rate goes to emitter_value. End closes
    // the emitter's lines, after which LoadLod is read as a normal key.
    EXPECT_FLOAT_EQ(r.emitter_box[0], 1.5f);
    EXPECT_FLOAT_EQ(r.emitter_box[3], 4.0f);
    EXPECT_EQ(r.emitter_value, 10);
    // The value is built from characters: 2 sets bit 0, 3 sets bit 1 and S adds 0x100, which makes
    // 0x103. By the same count 5 sets bit 3 and v adds 0x200, so 5v below is 0x208.
    EXPECT_EQ(r.lod_flags, 0x103);

    struct Lod {
        const char* value;
        int32_t flags;
    };
    // all sets the twelve low bits; none, default and the unknown letter x come out as 0, so the
    // flags cannot tell these three apart.
    for (const Lod& l :
         {Lod{"all", 0xFFF}, Lod{"none", 0}, Lod{"default", 0}, Lod{"5v", 0x208}, Lod{"x", 0}}) {
        const MapItemRecord m =
            read_text(props("A", "Road", "A.BDM", "A.BDM", "LoadLod : " + std::string(l.value) + "\r\n"));
        EXPECT_EQ(m.lod_flags, l.flags) << l.value;
        EXPECT_EQ(m.not_smo, 1);
    }
    // No emitter: the emitter fields stay empty and the keys after it still count.
    const MapItemRecord plain =
        read_text(props("B", "Bogus kind", "B.SMO", "B.SMO",
                        GameFolder::lines({"HasEmitter : 0", "EnlargeSceneSector : 1"})));
    // An unknown kind does not refuse the record: it is read as kind 0 and its other keys still
    // count.
    EXPECT_EQ(plain.kind, 0);
    EXPECT_STREQ(plain.emitter_name, "");
    EXPECT_EQ(plain.emitter_value, 0);
    EXPECT_EQ(plain.enlarge_scene_sector, 1);
}

// Records follow the folder walk: a folder's archives in name order, then its sub-folders;
// the capacity grows by 16 for a small archive and by its size for a large one.
TEST_F(MapItemCatalogue, RecordsFollowTheFolderWalkAndTheCapacityRule) {
    GameFolder game;
    write_kind_archives(game);
    auto archive = [](const char* prefix, int n) {
        std::vector<std::pair<std::string, std::string>> members;
        for (int i = 1; i <= n; ++i) {
            const std::string name = std::string(prefix) + std::to_string(i);
            members.push_back(
                {name + ".TXT", props(name.c_str(), "Normal Terrain Object",
                                      ("OBJECT\\" + name + ".SMO").c_str(), (name + ".SMO").c_str())});
        }
        return members;
    };
    // The archives are written out of order and with mixed case. The walk takes the four whose
    // names end in _pro.res, in either case, which gives 2 + 3 + 20 + 1 = 26 records; notes.res
    // does not match, so N1 gets none.
    game.write_archive("ITEM/OBJECT/b_pro.res", archive("B", 3));
    game.write_archive("ITEM/OBJECT/A_PRO.RES", archive("A", 2));
    game.write_archive("ITEM/OBJECT/notes.res", archive("N", 1)); // no property archive
    game.write_archive("ITEM/OBJECT/SUB/c_pro.res", archive("C", 20));
    game.write_archive("ITEM/OBJECT/SUB/DEEP/d_pro.res", archive("D", 1));
    map_item_res.init();
    ASSERT_EQ(map_item_res.count, 26);
    std::vector<std::string> order;
    for (int32_t i = 1; i <= map_item_res.count; ++i) {
        EXPECT_EQ(map_item_res.get(i)->recno, i);
        order.push_back(map_item_res.get(i)->model_name);
    }
    EXPECT_EQ(std::vector<std::string>(order.begin(), order.begin() + 6),
              (std::vector<std::string>{"A1", "A2", "B1", "B2", "B3", "C1"}));
    EXPECT_EQ(order[25], "D1");
    // 2 members: +16; 3 more fit; 20 members: +20; 1 more fits.
    EXPECT_EQ(map_item_res.capacity, 16 + 20);
    // A1, A2 and B1 come before, so B2 is record 4; the path is matched without regard to case.
    // After the second init below the later B2 stands 26 further on, at 30.
    EXPECT_EQ(map_item_res.find("object\\b2.smo"), 4);
    EXPECT_EQ(map_item_res.find("OBJECT\\N1.SMO"), 0);
    EXPECT_EQ(map_item_res.get(27), nullptr);

    // A second init without a release appends the same records again; find takes the last.
    map_item_res.init();
    EXPECT_EQ(map_item_res.count, 52);
    EXPECT_EQ(map_item_res.find("OBJECT\\B2.SMO"), 30);
    map_item_res.deinit();
    EXPECT_EQ(map_item_res.count, 0);
    EXPECT_EQ(map_item_res.capacity, 0);
    EXPECT_EQ(map_item_res.loaded, 0);
}

// Each kind's property text: the words of groups, prices, sale and scenario modes, and names
// turned into table numbers.
TEST_F(MapItemCatalogue, KindReadersFillTheirFields) {
    GameFolder game;
    auto firm = [](const char* group, const char* building, const char* name, const char* mode,
                   const char* price, const char* layout, const char* script) {
        return GameFolder::lines(
            {(std::string("Group : ") + group).c_str(), (std::string("BuildingKind : ") + building).c_str(),
             "CuisineClass : FR", (std::string("RestaurantName : ") + name).c_str(), "RoadName : MARKETST",
             (std::string("ScenarioMode : ") + mode).c_str(), "Storey : 2", "ViewRating : 55",
             (std::string("PriceLevel : ") + price).c_str(), (std::string("LayoutFile : ") + layout).c_str(),
             (std::string("AIScript : ") + script).c_str()});
    };
    // A kind's own text is found by the model file's name, F1.SMO, while the object archive names
    // its members F1.TXT. F4 gets an object below but no text here.
    game.write_archive("RESOURCE/MAP_FIRM.RES",
                       {{"F1.SMO", firm("GROUP_AI_RECNO", "CORNER2", "CORNERB", "SANDBOX", "LOW",
                                        "Sandbox BAYTOWN", "GREENFRK")},
                        {"F2.SMO", firm("GROUP_PLAYER_RECNO", "SHOP1", "NONE", "SCENARIO_SANDBOX", "MEDIUM",
                                        "NONE", "ABCDEFGHIJKLMNOPQRSTU")},
                        {"F3.SMO", firm("nobody", "TOWER", "Nobody", "SCENARIO", "HIGH", "NONE", "NONE")}});
    game.write_archive(
        "RESOURCE/MAP_BUILD.RES",
        {{"B1.SMO", GameFolder::lines({"BuildingKind : SHOP1", "Floors : 9", "RoadName : HARBST",
                                       "SaleMode : FOR_LEASE", "TopStorey : 1", "ViewRating : 40",
                                       "SiteValue : 1234.5"})}});
    game.write_archive("RESOURCE/MAP_SPACE.RES",
                       {{"S1.SMO", GameFolder::lines({"RoadName : harbst", "Width : 2", "Height : 3",
                                                      "SaleMode : FOR_SALES", "ViewRating : 45"})}});
    game.write_archive("RESOURCE/MAP_PLACE.RES",
                       {{"P1.SMO", GameFolder::lines({"Other : 1", "BuildType : SANDBOX",
                                                      "ScriptFileName : SCRIPT\\HALL.TXT"})}});
    // These seven go into one archive, so the records take its order: F1 to F4 are 1 to 4, then B1
    // is 5, S1 6 and P1 7.
    std::vector<std::pair<std::string, std::string>> objects;
    for (const char* f : {"F1", "F2", "F3", "F4"})
        objects.push_back(
            {std::string(f) + ".TXT",
             props(f, "Firm", (std::string("X\\") + f + ".SMO").c_str(), (std::string(f) + ".SMO").c_str())});
    objects.push_back({"B1.TXT", props("B1", "Building", "X\\B1.SMO", "B1.SMO")});
    objects.push_back({"S1.TXT", props("S1", "Empty Space", "X\\S1.SMO", "S1.SMO")});
    objects.push_back({"P1.TXT", props("P1", "Place Building", "X\\P1.SMO", "P1.SMO")});
    game.write_archive("ITEM/OBJECT/x_pro.res", objects);
    map_item_res.init();
    ASSERT_EQ(map_item_res.count, 7);

    const MapItemFirm* f1 = map_item_res.get(1)->as_firm();
    ASSERT_NE(f1, nullptr);
    // The second entry of each table gives 2 for building, cuisine, restaurant and road, and the
    // firm kind 2 comes from CORNER2's own record. GROUP_AI_RECNO is 2, SANDBOX 1 and LOW 2;
    // storey and rating are plain numbers.
    EXPECT_EQ(
        std::vector<int>({f1->group, f1->building_kind, f1->firm_kind, f1->cuisine_class, f1->restaurant_name,
                          f1->road_name, f1->scenario_mode, f1->storey, f1->view_rating, f1->price_level}),
        std::vector<int>({2, 2, 2, 2, 2, 2, 1, 2, 55, 2}));
    EXPECT_STREQ(f1->layout_name, "Sandbox BAYTOWN");
    EXPECT_STREQ(f1->ai_script, "GREENFRK");
    EXPECT_EQ(f1->has_props, 1);

    const MapItemFirm* f2 = map_item_res.get(2)->as_firm();
    // GROUP_PLAYER_RECNO is 1, SHOP1 is building 1, NONE leaves no restaurant, SCENARIO_SANDBOX is
    // 2 and MEDIUM 1. The price words thus count downwards: LOW 2, MEDIUM 1, HIGH 0.
    EXPECT_EQ(std::vector<int>({f2->group, f2->building_kind, f2->firm_kind, f2->restaurant_name,
                                f2->scenario_mode, f2->price_level}),
              std::vector<int>({1, 1, 5, 0, 2, 1})); // the firm kind's low byte
    EXPECT_STREQ(f2->layout_name, "");
    EXPECT_STREQ(f2->ai_script, "ABCDEFGHIJKLMNOP"); // cut at 16, and said so once
    const MapItemFirm* f3 = map_item_res.get(3)->as_firm();
    // Unknown words and names give 0, the same as SCENARIO and HIGH do, so a 0 does not show
    // whether the text was valid.
    EXPECT_EQ(std::vector<int>({f3->group, f3->building_kind, f3->firm_kind, f3->restaurant_name,
                                f3->scenario_mode, f3->price_level}),
              std::vector<int>({0, 0, 0, 0, 0, 0}));
    EXPECT_STREQ(f3->ai_script, "");
    // F4 has no property text: zeros, reported.
    const MapItemFirm* f4 = map_item_res.get(4)->as_firm();
    EXPECT_EQ(f4->has_props, 0);
    EXPECT_EQ(f4->building_kind, 0);
    // One box is for the script name that was cut, the other for F4's missing text; F3's unknown
    // names raise none.
    EXPECT_EQ(platform_message_box_shown_count(), 2);

    const MapItemBuilding* b = map_item_res.get(5)->as_building();
    ASSERT_NE(b, nullptr);
    // SHOP1 and HARBST are first in their tables, FOR_LEASE is 2, and building_name is 0 because
    // the text has no line for it.
    EXPECT_EQ(std::vector<int>({b->building_kind, b->building_name, b->road_name, b->sale_mode, b->top_storey,
                                b->view_rating}),
              std::vector<int>({1, 0, 1, 2, 1, 40}));
    EXPECT_FLOAT_EQ(b->site_value, 1234.5f);
    const MapItemEmptySpace* s = map_item_res.get(6)->as_empty_space();
    ASSERT_NE(s, nullptr);
    // harbst in small letters does not match HARBST, hence road 0. Width 2 and Height 3 become the
    // first and second numbers, FOR_SALES is 3, and ViewRating 45 is the third number.
    EXPECT_EQ(
        std::vector<int>({s->road_name, s->first_number, s->second_number, s->sale_mode, s->third_number}),
        std::vector<int>({0, 2, 3, 3, 45})); // road codes count case
    const MapItemPlaceBuilding* p = map_item_res.get(7)->as_place_building();
    ASSERT_NE(p, nullptr);
    // The line with the key Other comes first and does not stop the reader, and SANDBOX gives 1.
    // No line sets the place name, so its code below stays 0.
    EXPECT_EQ(p->build_type, 1);
    EXPECT_STREQ(p->script_file_name, "SCRIPT\\HALL.TXT");
    EXPECT_EQ(p->place_name_code, 0);
}

// Road tiles and street lights are found by their model's name in the lane and lamp tables;
// the lane model learns its map item's number.
TEST_F(MapItemCatalogue, RoadAndStreetLightRecordsByName) {
    GameFolder game;
    write_kind_archives(game);
    game.write_archive("ITEM/OBJECT/city_pro.res",
                       {{"R.TXT", props("R", "Road", "OBJECT\\CITY\\RD_X4.SMO", "RD_X4.SMO")},
                        {"L.TXT", props("L", "Street Light", "OBJECT\\CITY\\LAMP01.SMO", "LAMP01.SMO")},
                        {"Q.TXT", props("Q", "Road", "OBJECT\\CITY\\NOROAD.SMO", "NOROAD.SMO")}});
    // The lane table is filled by hand with the wanted model second, so that a match gives 2 and
    // cannot be mistaken for the first entry.
    road_res_2.models.resize(2);
    road_res_2.model_count = 2;
    std::strcpy(road_res_2.models[0].name, "RD_STR");
    std::strcpy(road_res_2.models[1].name, "RD_X4");
    StreetLightKind lamp = {};
    lamp.number = 1;
    std::strcpy(lamp.name, "LAMP01");
    street_light_res.rec_array = &lamp;
    street_light_res.rec_count = 1;
    // init looks the names up, so both tables must be filled before it. The records store the
    // number found, so the lamp table can be emptied straight after, and it has to let go of lamp,
    // which is local to this test.
    map_item_res.init();
    street_light_res.rec_array = nullptr;
    street_light_res.rec_count = 0;
    ASSERT_EQ(map_item_res.count, 3);
    EXPECT_EQ(map_item_res.get(1)->as_road()->road_model, 2);
    // The link runs both ways: the record holds lane model 2, and that model holds record number
    // 1.
    EXPECT_EQ(road_res_2.models[1].map_item, 1);
    EXPECT_EQ(map_item_res.get(2)->as_street_light()->street_light_kind, 1);
    // NOROAD is not in the lane table: its record is kept, with model 0.
    EXPECT_EQ(map_item_res.get(3)->as_road()->road_model, 0);
    road_res_2.models.clear();
    road_res_2.model_count = 0;
}

// Unlike the kind names and model paths above, road codes must match in case too, and the display
// name is no key. Numbers outside 1 to 2, here 0 and 3, give an empty text and not null.
TEST(RoadNames, FindComparesCodesExactly) {
    RoadNameInfo roads[2] = {{1, "HARBST", "Harbour Street"}, {2, "PARKAVE", "Park Avenue"}};
    road_name_res.rec_array = roads;
    road_name_res.rec_count = 2;
    EXPECT_EQ(road_name_res.find("PARKAVE"), 2);
    EXPECT_EQ(road_name_res.find("parkave"), 0);
    EXPECT_EQ(road_name_res.find("Park Avenue"), 0);
    EXPECT_EQ(road_name_res.find(""), 0);
    EXPECT_STREQ(road_name_res.get_name(1), "Harbour Street");
    EXPECT_STREQ(road_name_res.get_name(0), "");
    EXPECT_STREQ(road_name_res.get_name(3), "");
    road_name_res.rec_array = nullptr;
    road_name_res.rec_count = 0;
}
