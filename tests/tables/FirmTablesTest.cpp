// Firm kinds (0-based, two phases, FIRMUACT rows), building kinds, countries, firm names,
// adventure units, building names and room kinds over small tables of their own.
#include "item/ItemFill.h"
#include "DomainFixture.h"

#include "../city/CityKit.h"
#include "city/CityRes.h"
#include "item/UnitNameRes.h"
#include "tables/AdventUnitRes.h"
#include "tables/BuildingNameRes.h"
#include "tables/BuildingRes.h"
#include "tables/CountryRes.h"
#include "tables/FirmNameRes.h"
#include "tables/FirmRes.h"
#include "tables/RoomRes.h"
#include "tables/TextureRes.h"

using namespace domain;

namespace {
// The tables are globals, so whatever a test loads would stay for the next one. TearDown releases
// them all, including tables the test never loaded, which relies on deinit being harmless on an
// empty table.
class FirmTables : public DomainTables {
protected:
    void TearDown() override {
        firm_res.deinit();
        building_res.deinit();
        country_res.deinit();
        firm_name_res.deinit();
        advent_unit_res.deinit();
        building_name_res.deinit();
        room_res.deinit();
        floor_texture_res.deinit();
        wall_texture_res.deinit();
        DomainTables::TearDown();
    }
    // Sixteen kinds K00 to K15; the first two with classes.
    std::string sixteen_kinds() {
        // Only the first two kinds get class lists: K00 has a repeated code and an unknown one,
        // K01 has a class beyond those in play followed by a valid one. The %02d keeps the number
        // in the code equal to the 0-based kind.
        std::string csv = FIRM;
        for (int i = 0; i < 16; ++i) {
            char code[8];
            std::snprintf(code, sizeof code, "K%02d", i);
            csv += i == 0   ? firm_row(code, "AA,BB,AA,ZZ")
                   : i == 1 ? firm_row(code, "GG,CC,,")
                            : firm_row(code);
        }
        return csv;
    }
};
} // namespace

TEST_F(FirmTables, KindsCountFromZeroAndLoadInTwoPhases) {
    // The order of the RECIPCLS rows gives the class numbers, AA being 1 and GG 7. FIRMUACT names
    // kind 3 twice, in different case, to show that both rows reach the same record.
    write_with_food({{"FIRM", sixteen_kinds()},
                     {"FIRMUACT", std::string(FIRMUACT) + "k03,1.9,2,3,4,5,6,7,8,9,10,11,12,13,14\n"
                                                          "K03,10,20,30,40,50,1,2,300,4,5,600,7,8,900\n"
                                                          "NOPE,1,1,1,1,1,1,1,1,1,1,1,1,1,1\n"}},
                    {{"RECIPCLS", "AA,a\nBB,b\nCC,c\nDD,d\nEE,e\nFF,f\nGG,g\n"}});
    // After the first phase codes can be found, but classes and actions are not there until
    // init_info.
    firm_res.init_code();
    ASSERT_EQ(firm_res.rec_count, 16);
    EXPECT_EQ(firm_res.loaded, 1);
    EXPECT_EQ(firm_res.info_loaded, 0);

    struct Case {
        const char* code;
        int32_t kind;
    };
    // Kinds count from 0, so a failed look-up has to be -1; 0 would mean K00. K16 is one past the
    // last kind.
    for (const Case& c : {Case{"K00", 0}, Case{"k00", 0}, Case{"K15", 15}, Case{"K16", -1}, Case{"", -1}})
        EXPECT_EQ(firm_res.find_code(c.code), c.kind) << c.code;
    EXPECT_EQ(firm_res.get_firm_info(0)->index, 0);
    EXPECT_STREQ(firm_res.get_firm_info(15)->code, "K15");

    firm_res.init_info();
    EXPECT_EQ(firm_res.info_loaded, 1);
    // A listed class code twice is held twice; "GG" is class 7, beyond the six in play, and
    // "ZZ" no class at all.
    const FirmInfo* k0 = firm_res.get_firm_info(0);
    ASSERT_EQ(k0->classes.count, 3);
    EXPECT_EQ(k0->get_class(1), 1);
    EXPECT_EQ(k0->get_class(2), 2);
    EXPECT_EQ(k0->get_class(3), 1);
    // Class 1 is held at positions 1 and 3, and the answer is the later one. Positions count from
    // 1, which leaves 0 free for a class that is not held.
    EXPECT_EQ(k0->find_item(1), 3);
    EXPECT_EQ(k0->find_item(5), 0);
    // A dropped class leaves no gap: K01 lists GG, then CC, and CC (class 3) moves up to position
    // 1.
    ASSERT_EQ(firm_res.get_firm_info(1)->classes.count, 1);
    EXPECT_EQ(firm_res.get_firm_info(1)->get_class(1), 3);
    EXPECT_FLOAT_EQ(k0->price_factor, 1.0f);

    // A later FIRMUACT row replaces an earlier one; values keep their integer part; a row of
    // no firm kind is skipped with a warning that names it.
    const FirmAction* a = firm_res.get_firm_info(3)->actions;
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->firm_kind, 3);
    const int16_t expected[14] = {10, 20, 30, 40, 50, 1, 2, 300, 4, 5, 600, 7, 8, 900};
    for (int k = 0; k < 14; ++k)
        EXPECT_EQ(a->values[k], expected[k]) << k;
    // A kind without a FIRMUACT row has no actions at all, so its pointer must be tested before
    // use.
    EXPECT_EQ(firm_res.get_firm_info(2)->actions, nullptr);
    // Only NOPE warns; the repeated K03 replaces the earlier row silently. The row number in the
    // warning counts data rows from 1.
    EXPECT_EQ(warnings(), 1);
    EXPECT_NE(last_warning().find("FIRMUACT, row 3"), std::string::npos) << last_warning();
    EXPECT_NE(last_warning().find("NOPE"), std::string::npos);

    // In campaign 1 only five kinds are offered, and only three classes are in play.
    struct Offer {
        int16_t campaign;
        int32_t count;
    };
    // With 0-based kinds the last one offered is count - 1: in campaign 1 that is kind 4, and kind
    // 5 is refused. Campaign 1 stands last so that it is still set for the reload below.
    for (const Offer& o : {Offer{0, 16}, Offer{2, 16}, Offer{1, 5}}) {
        cur_game.campaign_id = o.campaign;
        EXPECT_EQ(firm_res.get_kind_count(), o.count) << o.campaign;
        EXPECT_TRUE(firm_res.is_kind_offered(o.count - 1));
        EXPECT_FALSE(firm_res.is_kind_offered(o.count));
    }
    // Running the second phase again rebuilds the lists instead of adding to them: K00 stays at 3
    // classes and does not grow to 6. CC is class 3, the last one in play in this campaign.
    firm_res.init_info();
    EXPECT_EQ(firm_res.get_firm_info(0)->classes.count, 3); // AA, BB, AA: classes 1 and 2
    EXPECT_EQ(firm_res.get_firm_info(1)->classes.count, 1); // CC is class 3
    // The game state is global too, so the campaign is put back for whatever runs next.
    cur_game.campaign_id = 0;

    // The second release finds the table already empty and must do nothing; TearDown then releases
    // it a third time.
    firm_res.deinit();
    firm_res.deinit();
    EXPECT_EQ(firm_res.rec_count, 0);
    EXPECT_EQ(firm_res.info_loaded, 0);
}

// The whole word has to match, so HIGHEST is not taken for HIGH. A blank or unknown word falls
// back to 1, the same as Medium.
TEST(FirmLevels, WordsIgnoreCase) {
    struct Case {
        const char* word;
        int32_t level;
    };
    for (const Case& c : {Case{"HIGH", 0}, Case{"high", 0}, Case{"Medium", 1}, Case{"LOW", 2}, Case{"low", 2},
                          Case{"", 1}, Case{"HIGHEST", 1}})
        EXPECT_EQ(FirmRes::parse_level(c.word), c.level) << c.word;
}

// The details name textures, items and cities: textures and cities through their tables,
// items through a table that answers nothing yet.
TEST_F(FirmTables, DetailsLookUpTheirTablesOnlyForNonBlankColumns) {
    // Names become record numbers by their place in their own table: WALLB is the second wall
    // texture, hence 2, and FLOORA the only floor texture, hence 1.
    write({{"FIRM", std::string(FIRM) + "CAFE,Cafe,,,,,,DOOR01,,WALLB,,,FLOORA,,,,1.25,BAYTOWN\n"},
           {"FIRMUACT", FIRMUACT},
           {"ROOM", ROOM},
           {"FLOOR_T", std::string(TEXTURE) + "FLOORA,,,2,2,ANY,,,,,,0\n"},
           {"WALL_T", std::string(TEXTURE) + "WALLA,,,2,2,ANY,,,,,,0\nWALLB,,,2,2,ANY,,,,,,0\n"},
           {"THEMES", TEXTURE_THEME}});
    // Textures look up room words and firm themes, so rooms and firm codes load before them. The
    // textures, cities and items must all be in place before init_info, which turns the names into
    // numbers once.
    firm_res.init_code();
    room_res.init();
    floor_texture_res.init("FLOOR_T", "THEMES", "USERDATA\\FLOOR_T\\");
    wall_texture_res.init("WALL_T", "THEMES", "USERDATA\\WALL_T\\");
    city_kit::set_records({"Baytown", "BAYTOWN"}); // the look-up counts case
    item_fill::items({{"WINDOW01"}, {"door01"}});
    firm_res.init_info();
    const FirmInfo* f = firm_res.get_firm_info(0);
    EXPECT_EQ(f->floor_wall_texture, 2);
    EXPECT_EQ(f->room_floor_texture_1, 1);
    // Its column is blank. Record numbers start at 1, so 0 stands for none.
    EXPECT_EQ(f->floor_texture, 0);
    EXPECT_EQ(f->lobby_door_item, 2); // case ignored
    EXPECT_FLOAT_EQ(f->price_factor, 1.25f);
    // The two city records differ only in case; a look-up ignoring case would have stopped at 1.
    EXPECT_EQ(f->city, 2);
    // The cities are not among the tables that this class's TearDown releases.
    city_res.deinit();
}

TEST_F(FirmTables, BuildingsFoundBackwardByNameAndByKindAndSize) {
    // Records 1 and 3 share a name apart from case, and also their kind and size, so the result
    // shows which end a search starts from. NONE is no firm code.
    write({{"FIRM", std::string(FIRM) + firm_row("CAFE") + firm_row("GRILL")},
           {"BUILDING", std::string(BUILDING) + "CAFE,SHOP1,1,24,20,1,1\n"
                                                "GRILL,HALL,2,40,32,2,2\n"
                                                "CAFE,shop1,3,10,10,1,1\n"
                                                "NONE,SHED,1,8,8,2,2\n"}});
    firm_res.init_code();
    building_res.init();
    ASSERT_EQ(building_res.rec_count, 4);
    const BuildingKind* b = building_res[2];
    EXPECT_STREQ(b->name, "HALL");
    EXPECT_EQ(b->recno, 2);
    EXPECT_EQ(b->digit_value, 2);
    EXPECT_EQ(b->floor_width, 40);
    EXPECT_EQ(b->floor_height, 32);
    EXPECT_EQ(b->width, 2);
    EXPECT_EQ(b->height, 2);
    EXPECT_EQ(b->firm_kind, 1);
    // An unknown firm code gives -1, because 0 is a real kind (CAFE here).
    EXPECT_EQ(building_res[4]->firm_kind, -1);

    struct Name {
        const char* name;
        int32_t found;
    };
    // Both SHOP1 rows match, and the later one, 3, is returned. Case is ignored, and 0 means not
    // found.
    for (const Name& c : {Name{"SHOP1", 3}, Name{"Shop1", 3}, Name{"hall", 2}, Name{"BARN", 0}})
        EXPECT_EQ(building_res.find(c.name), c.found) << c.name;
    struct Kind {
        int32_t firm_kind, width, height, found;
    };
    // Kind and both sizes must match exactly: CAFE has no 2x2 building, so the answer is 0. Asking
    // for kind -1 finds the buildings whose firm code was unknown, here record 4.
    for (const Kind& c :
         {Kind{0, 1, 1, 3}, Kind{1, 2, 2, 2}, Kind{1, 1, 1, 0}, Kind{-1, 2, 2, 4}, Kind{0, 2, 2, 0}})
        EXPECT_EQ(building_res.find_by_firm_kind(c.firm_kind, c.width, c.height), c.found)
            << c.firm_kind << " " << c.width << "x" << c.height;
}

TEST_F(FirmTables, NameTablesFindByTheirOwnRules) {
    write({{"FIRM", std::string(FIRM) + firm_row("CAFE")},
           {"COUNTRY", std::string(COUNTRY) + "BAYLAND,Bayland\nISLES,The Isles\n"},
           {"FIRMNAME", std::string(FIRMNAME) + "CAFE,GREENFRK,Green Fork\nBAR,CORNERB,Corner Bistro\n"},
           {"ADVTUNIT", std::string(ADVTUNIT) + "Hall,HOST,Norah,Quill\nHall,GUIDE,Tom,Marsh\n"}});
    firm_res.init_code();
    country_res.init();
    firm_name_res.init();
    // Adventure units keep their names as 1-based places in this list, looked up during init:
    // Norah is 3, Quill 2. The list can be cleared straight afterwards. Marsh is not in it and
    // becomes 0.
    unit_name_res.names = {"Tom", "Quill", "Norah"};
    advent_unit_res.init();
    unit_name_res.names.clear();
    EXPECT_EQ(advent_unit_res[1]->first_name, 3);
    EXPECT_EQ(advent_unit_res[1]->last_name, 2);
    EXPECT_EQ(advent_unit_res[2]->first_name, 1);
    EXPECT_EQ(advent_unit_res[2]->last_name, 0);

    // Countries are found ignoring case, unlike the firm names and adventure units below.
    EXPECT_EQ(country_res.find("isles"), 2);
    EXPECT_STREQ(country_res[2]->name, "The Isles");
    EXPECT_EQ(country_res.find("NOWHERE"), 0);
    // Firm names: case counts; the firm kind of a code, -1 for none.
    EXPECT_EQ(firm_name_res.find("GREENFRK"), 1);
    EXPECT_EQ(firm_name_res.find("greenfrk"), 0);
    EXPECT_EQ(firm_name_res[1]->firm_kind, 0);
    EXPECT_EQ(firm_name_res[2]->firm_kind, -1);
    EXPECT_STREQ(firm_name_res[2]->name, "Corner Bistro");
    // Adventure units need both keys, exactly.
    EXPECT_EQ(advent_unit_res.find("Hall", "GUIDE"), 2);
    EXPECT_EQ(advent_unit_res.find("Hall", "HOST"), 1);
    EXPECT_EQ(advent_unit_res.find("hall", "HOST"), 0);
    EXPECT_EQ(advent_unit_res.find("Hall", "CHEF"), 0);
    // The keys are not interchangeable: the same two words in the other order find nothing.
    EXPECT_EQ(advent_unit_res.find("HOST", "Hall"), 0);
    // Building names: nothing read, nothing found.
    building_name_res.init();
    // No rows were written for this table, yet it counts as loaded, so the flag says nothing about
    // there being records.
    EXPECT_EQ(building_name_res.loaded, 1);
    EXPECT_EQ(building_name_res.rec_count, 0);
    EXPECT_EQ(building_name_res.find(""), 0);
    EXPECT_EQ(building_name_res.find("SHOP1"), 0);
}

TEST_F(FirmTables, RoomKindsAndTheWordsOfAllowedLists) {
    write({{"ROOM", std::string(ROOM) + "KITCHEN,Kitchen,,500,1,2,3\nDINING,Caf\xC3\xA9 room,,400,0,0,0\n"}});
    room_res.init();
    ASSERT_EQ(room_res.rec_count, 2);
    EXPECT_EQ(room_res[1]->price, 500);
    EXPECT_EQ(room_res[1]->value_4, 3);
    // The file holds the accented letter as two UTF-8 bytes, C3 A9, and the table holds it as the
    // single byte E9. Names in memory can therefore be shorter than in the file.
    EXPECT_STREQ(room_res[2]->name, "Caf\xE9 room");
    struct Word {
        const char* word;
        int32_t kind;
    };
    // The three reserved words give negative numbers, so they cannot clash with room records,
    // which count from 1. Unlike most look-ups here, this one counts case: "kitchen" gives 0.
    for (const Word& c : {Word{"ANY", -1}, Word{"FLOOR", -2}, Word{"GROUND", -3}, Word{"KITCHEN", 1},
                          Word{"DINING", 2}, Word{"kitchen", 0}, Word{"any", 0}, Word{"", 0}})
        EXPECT_EQ(room_res.find_room_kind(c.word), c.kind) << c.word;

    const int16_t any[6] = {2, -1, 0, 0, 0, 0};
    const int16_t outside[6] = {-2, -3, 0, 0, 0, 0};
    const int16_t dining[6] = {2, 0, 0, 0, 0, 0};
    // A -1 in the list admits every room, so room 1 passes although only 2 is named. Asking for -1
    // also passes against a list without it. Otherwise the number itself must be listed. The zeros
    // are unused slots.
    EXPECT_TRUE(RoomRes::is_room_allowed(any, 1));
    EXPECT_TRUE(RoomRes::is_room_allowed(outside, -1));
    EXPECT_FALSE(RoomRes::is_room_allowed(outside, 1));
    EXPECT_TRUE(RoomRes::is_room_allowed(outside, -2));
    EXPECT_TRUE(RoomRes::is_room_allowed(dining, 2));
    EXPECT_FALSE(RoomRes::is_room_allowed(dining, 1));
}

// Each EXPECT_EXIT runs its statement in a child process, so the exit does not end the test and
// nothing loaded there reaches the parent. The threadsafe style starts the child afresh and runs
// the test again up to that statement.
TEST_F(FirmTables, MissingOrDamagedTablesStopNamingThem) {
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    write({{"FIRM", std::string(FIRM) + firm_row("CAFE")},
           {"FIRMUACT", "FIRM:C:8,V1:N:5\nCAFE,1\n"},
           {"BUILDING", "FIRM:C:8,NAME:C:32\nCAFE,SHOP1\n"}});
    // ROOM was never written, which is reported differently from a table that is there but lacks
    // columns, like BUILDING below.
    EXPECT_EXIT(room_res.init(), ::testing::ExitedWithCode(254), "Error Loading ROOM");
    EXPECT_EXIT(building_res.init(), ::testing::ExitedWithCode(254), "Damaged table BUILDING");
    // This runs in the parent, outside any death test, so that init_info finds the firm kinds
    // loaded and gets as far as FIRMUACT, whose header has one value column where fourteen are
    // expected.
    firm_res.init_code();
    EXPECT_EXIT(firm_res.init_info(), ::testing::ExitedWithCode(254), "Damaged table FIRMUACT");
}
