// Furnishing sets with their classes, types, members and themes; floor and wall textures with
// their themes, the player's own pictures, the finds by size and by use.
#include "item/ItemFill.h"
#include "DomainFixture.h"

#include "platform/TextureFiles.h"
#include "render/TextureDeviceScope.h"
#include "tables/FirmRes.h"
#include "tables/ItemSetRes.h"
#include "tables/RoomRes.h"
#include "tables/TextureRes.h"

using namespace domain;

namespace {
// Codes are not padded, so the number in a code is its 0-based kind: K0 is kind 0 and K17 is kind
// 17.
std::string kinds(int count) {
    std::string csv = FIRM;
    for (int i = 0; i < count; ++i)
        csv += firm_row("K" + std::to_string(i));
    return csv;
}

// Releases the global tables its tests load. Wall textures are missing from the list because the
// one test that needs them uses a table object of its own.
class Furnishings : public DomainTables {
protected:
    void TearDown() override {
        item_set_res.deinit();
        floor_texture_res.deinit();
        firm_res.deinit();
        room_res.deinit();
        DomainTables::TearDown();
    }
    void load_sets() {
        // The rows carry the odd cases on purpose: codes in another case, a blank member followed
        // by a filled one, a direction letter that does not exist, a set of no class or type, and
        // themes naming an unknown firm or set.
        write({{"FIRM", kinds(18)},
               {"ROOM", std::string(ROOM) + "KITCHEN,Kitchen,,1,0,0,0\nDINING,Dining,,1,0,0,0\n"},
               {"SETCLASS", std::string(SETCLASS) + "TABLES,Tables\nCOUNTERS,Counters\n"},
               {"SETTYPE", std::string(SETTYPE) + "tables,TABLE4,Table for four,,M,DINING,,,,,\n"
                                                  "COUNTERS,BAR,Bar,,W,KITCHEN,ANY,,,,\n"
                                                  "COUNTERS,LEDGE,Ledge,,,FLOOR,GROUND,,,,\n"},
               {"SET", set_columns() +
                           set_row("TABLES,TABLE4,TABLE4WOOD,Wooden table,,3,1",
                                   {"TABLE,1,0,0,N", "CHAIR,0,0,0,E", "CHAIR,2,0,0,W", "", "CHAIR,1,1,0,S"}) +
                           set_row("COUNTERS,bar,BARSET,Bar set,,2,1", {"BAR,0,0,1,X", "STOOL,1,0,0,S"}) +
                           set_row("NONE,NONE,ODDSET,Odd set,,1,1", {})},
               {"SETTHM", std::string(SETTHM) + "table4wood,K1\nTABLE4WOOD,NOKIND\nMISSING,K1\n"}});
        // Items are numbered by their place here: TABLE 1, CHAIR 2, BAR 3. STOOL is left out so
        // that one set member cannot be found.
        item_fill::items({{"TABLE", 0, 0, 100.0f}, {"CHAIR", 0, 0, 25.5f}, {"BAR", 0, 0, 300.0f}});
        // Sets refer to firm kinds through their themes, to rooms through their types and to items
        // through their members, so all three must be ready before init.
        firm_res.init_code();
        room_res.init();
        item_set_res.init();
    }
};
} // namespace

TEST_F(Furnishings, SetsReadTheirClassesTypesMembersAndThemes) {
    load_sets();
    ASSERT_EQ(item_set_res.class_count, 2);
    ASSERT_EQ(item_set_res.type_count, 3);
    ASSERT_EQ(item_set_res.rec_count, 3);
    EXPECT_EQ(item_set_res.find_class("counters"), 2);
    EXPECT_EQ(item_set_res.find_type("Bar"), 2);
    EXPECT_EQ(item_set_res.find_set("barset"), 2);
    EXPECT_EQ(item_set_res.find_set("NOSET"), 0);

    const ItemSetType* bar = item_set_res.get_type(2);
    EXPECT_EQ(bar->set_class, 2);
    EXPECT_EQ(item_set_res.get_type(1)->set_class, 1); // the class code found ignoring case
    EXPECT_EQ(bar->placement, 'W');
    // KITCHEN is room 1 and ANY is -1; the four blank columns stay 0.
    const int16_t bar_rooms[6] = {1, -1, 0, 0, 0, 0};
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(bar->room_kinds[k], bar_rooms[k]) << k;

    // Members end at the first blank name; the direction letters turn into 0, 2, 4 and 6.
    const ItemSet* table = item_set_res[1];
    EXPECT_EQ(table->set_type, 1);
    EXPECT_EQ(table->set_class, 1);
    // The chair after the blank member is never taken, which makes 3 members and not 4.
    ASSERT_EQ(table->item_count, 3);
    EXPECT_EQ(table->items[0].item, 1);
    EXPECT_EQ(table->items[1].item, 2);
    EXPECT_EQ(table->items[1].direction, 2);
    EXPECT_EQ(table->items[2].x, 2);
    EXPECT_EQ(table->items[2].direction, 6);
    // One table and two chairs: 100 + 2 x 25.5 = 151.
    EXPECT_FLOAT_EQ(table->get_price(), 151.0f);
    const ItemSet* barset = item_set_res[2];
    ASSERT_EQ(barset->item_count, 2);
    EXPECT_EQ(barset->items[0].z, 1);
    // An unknown letter cannot be told from N afterwards, since both give 0.
    EXPECT_EQ(barset->items[0].direction, 0); // "X" is no direction
    // A member whose item is unknown keeps its place in the set with item 0, so the count stays 2
    // and code that walks the members must expect a 0.
    EXPECT_EQ(barset->items[1].item, 0);      // STOOL is no item
    EXPECT_EQ(barset->items[1].direction, 4);
    // This set names no class or type and has no members, yet it is kept as a record, so the
    // numbers of other sets do not shift.
    EXPECT_EQ(item_set_res[3]->item_count, 0);
    EXPECT_EQ(item_set_res[3]->set_type, 0);

    // 3 x 1 facing north.
    for (int32_t dir : {0, 4}) {
        EXPECT_EQ(table->get_width_for_dir(dir), 3);
        EXPECT_EQ(table->get_height_for_dir(dir), 1);
    }
    for (int32_t dir : {2, 6}) {
        // A quarter turn swaps the sides: 3 x 1 becomes 1 x 3.
        EXPECT_EQ(table->get_width_for_dir(dir), 1);
        EXPECT_EQ(table->get_height_for_dir(dir), 3);
    }

    // Themes: a firm code of no kind is kept as -1; a set code of no set is skipped with a
    // warning naming the table and row.
    ASSERT_EQ(table->themes.count, 2);
    // K1 is kind 1. Both theme rows reach this set although one writes its code in small letters.
    EXPECT_EQ(table->get_theme(1), 1);
    EXPECT_EQ(table->get_theme(2), -1);
    // Only the unknown set warns; the unknown firm code NOKIND passes silently.
    EXPECT_EQ(warnings(), 1);
    EXPECT_NE(last_warning().find("SETTHM, row 3"), std::string::npos) << last_warning();
    EXPECT_NE(last_warning().find("MISSING"), std::string::npos);

    struct Use {
        int32_t set, room, firm;
        bool usable;
    };
    // Room and firm must both fit. Set 1 is for DINING (2) and kind 1: room 1 or kind 0 rules it
    // out, while -1 for the room or the firm passes. Set 2 allows any room and has no themes, so
    // kind 5 is served. Set 3 has no type and therefore no allowed rooms, and fails even for room
    // -1.
    for (const Use& u : {Use{1, 2, 1, true}, Use{1, 2, 0, false}, Use{1, 2, -1, true}, Use{1, 1, 1, false},
                         Use{1, -1, 1, true}, Use{2, 2, 5, true}, Use{2, 1, 5, true}, Use{3, -1, 0, false}})
        EXPECT_EQ(item_set_res[u.set]->is_usable(u.room, u.firm), u.usable)
            << u.set << " " << u.room << " " << u.firm;
    // This type lists only FLOOR and GROUND (-2 and -3), so a numbered room is refused.
    EXPECT_FALSE(item_set_res.get_type(3)->is_room_allowed(1));
    EXPECT_TRUE(item_set_res.get_type(3)->is_room_allowed(-2));

    // The result goes up by one with each supplier added, 1 and then 2.
    EXPECT_EQ(item_set_res[2]->add_supplier(7), 1);
    EXPECT_EQ(item_set_res[2]->add_supplier(9), 2);
    EXPECT_TRUE(item_set_res[2]->has_supplier(9));
    EXPECT_FALSE(item_set_res[2]->has_supplier(8));
}

// The firm and room tables are not loaded again after the second write, so the textures are
// matched against the 18 kinds and the rooms that load_sets read.
TEST_F(Furnishings, TexturesPassThemesAboveTheFifteenthKindButSetsDoNot) {
    load_sets();
    write({{"FIRM", kinds(18)},
           {"ROOM", std::string(ROOM) + "KITCHEN,Kitchen,,1,0,0,0\n"},
           {"FLOOR_T", std::string(TEXTURE) + "WOOD,Wood,,2,2,ANY,,,,,,10\nTILE,Tiles,,1,1,KITCHEN,,,,,,0\n"
                                              "STONE,Stone,,2,2,GROUND,,,,,,0\n"},
           {"FLOORTHM", std::string(TEXTURE_THEME) + "wood,K0\nTILE,K3\nNOTEX,K0\n"}});
    floor_texture_res.init("FLOOR_T", "FLOORTHM", "USERDATA\\FLOOR_T\\");
    ASSERT_EQ(floor_texture_res.rec_count, 3);
    const TextureInfo* wood = floor_texture_res.get(1);
    EXPECT_EQ(wood->reflection, 10);
    EXPECT_EQ(wood->tile_width, 2);
    ASSERT_EQ(wood->themes.count, 1);
    EXPECT_EQ(warnings(), 2); // SETTHM's, then FLOORTHM's
    EXPECT_NE(last_warning().find("FLOORTHM, row 3"), std::string::npos) << last_warning();

    // Firm kinds 16 and 17 exist: a texture serves them whatever its themes, a set does not.
    const ItemSet* table = item_set_res[1];
    struct Theme {
        int32_t kind;
        bool texture, set;
    };
    // The wood has theme 0 and the table set has 1 and -1. Kind 15 still goes by the themes and
    // fails for both; 16 is the first that a texture lets through. Kind 18 is refused because only
    // 0 to 17 exist. The wood accepts -1 without listing it, so -1 asks for no particular kind.
    for (const Theme& t :
         {Theme{0, true, false}, Theme{1, false, true}, Theme{-1, true, true}, Theme{15, false, false},
          Theme{16, true, false}, Theme{17, true, false}, Theme{18, false, false}}) {
        EXPECT_EQ(wood->has_theme(t.kind), t.texture) << t.kind;
        EXPECT_EQ(table->has_theme(t.kind), t.set) << t.kind;
    }
    EXPECT_TRUE(floor_texture_res.get(3)->has_theme(9)); // no themes: every kind

    struct Usable {
        int32_t room, firm, start, found;
    };
    // For room 1 and kind 3 the wood fails on its theme and the stone on its room, which leaves
    // the tiles, 2. They are found from start 1 and from start 3 alike, so the search goes round
    // the whole table. A start of 0 is accepted, and 0 comes back when nothing fits.
    for (const Usable& u : {Usable{1, 3, 1, 2}, Usable{1, 3, 3, 2}, Usable{1, 0, 3, 1}, Usable{-3, 5, 3, 3},
                            Usable{-3, 5, 0, 3}, Usable{1, 5, 1, 0}, Usable{-2, 5, 2, 0}})
        EXPECT_EQ(floor_texture_res.find_usable(u.room, u.firm, u.start), u.found)
            << u.room << " " << u.firm << " from " << u.start;
}

TEST_F(Furnishings, FindBySizeTakesTheNearestProportionAndTheFirstOfEqualOnes) {
    write({{"ROOM", ROOM},
           {"FIRM", kinds(1)},
           {"WALL_T", std::string(TEXTURE) + "STONE,,,4,2,ANY,,,,,,0\nSTONE,,,1,2,ANY,,,,,,0\n"
                                             "stone,,,3,2,ANY,,,,,,0\nBRICK,,,2,2,ANY,,,,,,0\n"},
           {"WALLTHM", TEXTURE_THEME}});
    room_res.init();
    firm_res.init_code();
    // A separate object shows that the texture table keeps its records per instance; it still
    // needs the global rooms and firm kinds loaded first.
    TextureRes walls;
    walls.init("WALL_T", "WALLTHM", "USERDATA\\WALL_T\\");
    struct Case {
        const char* name;
        int32_t width, height;
        bool exact;
        int32_t found;
    };
    // Only textures of the given name compete, compared by width over height. STONE has 2, 0.5 and
    // 1.5. For 2x2 the proportion is 1, so records 2 and 3 are both 0.5 away and the first wins.
    // 8x4 has proportion 2 and takes record 1. With exact set the size itself must match, so 2x2
    // finds none.
    for (const Case& c :
         {Case{"STONE", 4, 2, true, 1}, Case{"Stone", 3, 2, false, 3}, Case{"STONE", 2, 2, true, 0},
          Case{"STONE", 2, 2, false, 2}, Case{"STONE", 8, 4, false, 1}, Case{"SLATE", 2, 2, false, 0},
          Case{"BRICK", 1, 1, false, 4}})
        EXPECT_EQ(walls.find_by_size(c.name, c.width, c.height, c.exact), c.found)
            << c.name << " " << c.width << "x" << c.height << (c.exact ? " exact" : "");
    EXPECT_EQ(walls.find("brick"), 4);
    EXPECT_STREQ(TextureRes::small_name("BRICK"), "BRICK-s");
    // The result points into one buffer shared by all calls: the next call changes the text behind
    // the earlier pointer. Copy the name if it has to outlive another call.
    const char* shared = TextureRes::small_name("A");
    TextureRes::small_name("STONE");
    EXPECT_STREQ(shared, "STONE-s");
}

// The player's pictures, from a folder of the game folder: listed ignoring case, taken from
// the last to the first, and kept only when the texture manager loads them.
TEST_F(Furnishings, ThePlayersPicturesLoadOrAreLeftOut) {
    TextureDeviceScope device;
    ASSERT_TRUE(device.open);
    texture_dir.init();
    texture_dir.add_extension(".BMP");
    texture_manager.deinit();

    const std::vector<uint8_t> picture = texfile::bmp(4, 4, {0x336699});
    // 33 letters is one too many for a name; the same name cut to 32 is kept.
    const std::string long_name(33, 'L');
    // All seven files hold the same valid picture, so the ones left out are refused for their
    // names alone: a leading underscore or dot, the length, or the .txt extension.
    for (const std::string& name : {std::string("_HIDDEN.bmp"), std::string(".DOT.bmp"), long_name + ".bmp",
                                    long_name.substr(1) + ".bmp", std::string("alpha.BMP"),
                                    std::string("Zed.bmp"), std::string("note.txt")})
        tmp.write("USERDATA/FLOOR_T/" + name, picture);
    // The name and the first two bytes are those of a bitmap, but the rest is cut short, so this
    // file is dropped only when loading is tried.
    tmp.write("USERDATA/FLOOR_T/BROKEN.bmp", {'B', 'M', 1, 2, 3});
    write({{"ROOM", ROOM},
           {"FIRM", kinds(1)},
           {"FLOOR_T", std::string(TEXTURE) + "WOOD,Wood,,2,2,DINING,,,,,,0\n"},
           {"FLOORTHM", TEXTURE_THEME}});
    room_res.init();
    firm_res.init_code();
    floor_texture_res.init("FLOOR_T", "FLOORTHM", "USERDATA\\FLOOR_T\\");
    // Pictures that are left out raise no warning, not even the broken one.
    EXPECT_EQ(warnings(), 0);

    // One row from the table and three pictures. The pictures are numbered after the table's own
    // rows.
    ASSERT_EQ(floor_texture_res.rec_count, 4);
    // Listed as alpha, LLL..., Zed (case ignored), taken from the last.
    const std::string expected[] = {"WOOD", "Zed", long_name.substr(1), "alpha"};
    for (int32_t n = 1; n <= 4; ++n) {
        const TextureInfo* t = floor_texture_res.get(n);
        EXPECT_EQ(t->name, expected[n - 1]) << n;
        // The first record comes from the table and has its own settings; the checks below are for
        // the defaults given to a picture.
        if (n == 1) continue;
        EXPECT_STREQ(t->display_name, t->name);
        EXPECT_EQ(t->tile_width, 2);
        EXPECT_EQ(t->tile_height, 2);
        EXPECT_EQ(t->reflection, 0);
        EXPECT_EQ(t->themes.count, 0);
        for (int16_t k : t->room_kinds)
            EXPECT_EQ(k, -1);
        // Every room slot holds -1 and there are no themes, so a picture fits anywhere, even room
        // 3, although no rooms are loaded.
        EXPECT_TRUE(t->is_usable(3, 0));
    }
    // Tested and given back: the pictures are found by name afterwards, and the folder was
    // not written to.
    Texture* zed = texture_manager.get("Zed");
    EXPECT_NE(zed, nullptr);
    texture_manager.release(zed);
    // Seven pictures plus the broken one: the refused files are still in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tmp.path("USERDATA/FLOOR_T")),
                            std::filesystem::directory_iterator{}),
              8);
    // The device scope ends with this body, before TearDown runs, so the textures are released
    // while it still exists.
    floor_texture_res.deinit();
}
