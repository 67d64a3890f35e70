// The item resource read from its tables: numbering, the fields of a row, use spots, shadows,
// themes, dish items, the lookups and the fatal table faults.
#include "ItemFixture.h"

#include "core/Misc.h"

using item_fixture::Row;

namespace {
// Sample numbers: class 3 is SEAT, type 9 CHAIR, type 123 DINTABLE, types 4/5 level decor.
const Row CHAIR{"SEAT", "CHAIR", "CHAIR1", 1, 1, "N,ne,Xx,"};
// Stops after the size, so the use spots and later columns come from the defaults of Row.
const Row TABLE{"TABLE", "DINTABLE", "TABLE1", 2, 2};
} // namespace

TEST_F(ItemTables, RowsBecomeRecordsNumberedByRow) {
    write({CHAIR, TABLE, {"DECOR", "LEVELBAS", "Statue", 1, 1, ",,,", 3, "", "N"}});
    item_res.init();
    // The records are dereferenced below, so a wrong count has to stop the test here.
    ASSERT_EQ(item_res.item_count, 3);
    EXPECT_EQ(item_res.class_count, 25);
    EXPECT_EQ(item_res.type_count, 188);
    // Class, type and item lookups ignore case: the table holds SEAT, CHAIR and TABLE1.
    EXPECT_EQ(item_res.find_class("seat"), 3);
    EXPECT_EQ(item_res.get_class(3)->id, 3);
    EXPECT_EQ(item_res.find_item_type("chair"), 9);
    EXPECT_EQ(int16_t(item_res.get_item_type(9)->item_class), 3);
    EXPECT_EQ(item_res.get_item_type(9)->flags & ItemType::HAS_USE_SPOTS, ItemType::HAS_USE_SPOTS);
    EXPECT_EQ(item_res.find_item("table1"), 2);
    // Records are numbered from 1, which leaves 0 free to mean not found.
    EXPECT_EQ(item_res.find_item("NOPE"), 0);

    const ItemInfo& c = *item_res.get_item(1);
    EXPECT_EQ(c.recno, 1);
    EXPECT_EQ(c.item_class, 3);
    EXPECT_EQ(c.item_type, 9);
    EXPECT_STREQ(c.description, "Desc of CHAIR1");
    // CHAIR names none of these values; they are what the fixture writes into the remaining
    // columns of a row.
    EXPECT_EQ(c.comfort, 1);
    EXPECT_EQ(c.entertainment, 3);
    EXPECT_EQ(c.value4, 4);
    EXPECT_FLOAT_EQ(c.price, 12.5f);
    EXPECT_EQ(c.surface_height, 5);
    EXPECT_EQ(c.mount_height, 6);
    EXPECT_EQ(c.user_slot_count, 2);
    EXPECT_EQ(c.mirror_x, 1);
    EXPECT_EQ(c.mirror_y, 0);
    EXPECT_EQ(c.maintenance_percent, 7);
    EXPECT_EQ(c.shadow_margin_x, 1);
    EXPECT_EQ(c.shadow_margin_y, 2);
    EXPECT_EQ(item_res.get_price(2), 12.5f);
    // Three records exist, so number 4 is out of range and costs nothing instead of reading past
    // the table.
    EXPECT_EQ(item_res.get_price(4), 0.0f);

    // Use spots: N, NE, an unknown code and a blank; the last two keep their coordinates.
    EXPECT_EQ(c.use_spot_count, 2);
    // North is 0 as well, so a direction of 0 does not show that a spot exists; use_spot_count
    // does.
    const uint8_t dirs[4] = {0, 1, 0, 0};
    for (int s = 0; s < 4; ++s) {
        EXPECT_EQ(c.use_spot_dir[s], dirs[s]) << s;
        // The coordinates run on through all four spots, so spot 3 is at (7, 8) although its code
        // is blank.
        EXPECT_EQ(c.use_spot_x[s], 1 + 2 * s) << s;
        EXPECT_EQ(c.use_spot_y[s], 2 + 2 * s) << s;
    }
    EXPECT_EQ(item_res.get_item(3)->use_spot_count, 0);
    EXPECT_EQ(item_res.get_item(2)->get_width(2), 2);
}

TEST_F(ItemTables, AWindowsRowCarriesItsOpening) {
    item_fixture::Row window{"WINDOW", "WINDOW", "W1", 2, 1};
    window.window_bottom = 40;
    window.window_height = 80;
    write({CHAIR, window});
    item_res.init();
    EXPECT_EQ(item_res.get_item(2)->window_bottom, 40);
    EXPECT_EQ(item_res.get_item(2)->window_height, 80);
    // The chair's row sets no opening, so its record must stay at 0 while its neighbour's is
    // filled.
    EXPECT_EQ(item_res.get_item(1)->window_bottom, 0);
    std::vector<uint8_t> image;
    item_res.get_item(2)->write_bin(image);
    // A fresh record, so the opening can come from nowhere but the written image. A result above 0
    // from read_bin means success.
    ItemInfo back;
    ASSERT_GT(back.read_bin(image.data(), int32_t(image.size())), 0);
    EXPECT_EQ(back.window_bottom, 40);
    EXPECT_EQ(back.window_height, 80);
}

TEST_F(ItemTables, UseSpotCodesMapClockwiseFromNorth) {
    // A record has four use spots, so the eight directions take two rows. They number 0 to 7 from
    // north, and the second row mixes cases to show that case does not count.
    write({{"SEAT", "CHAIR", "A", 1, 1, "N,NE,E,SE"}, {"SEAT", "CHAIR", "B", 1, 1, "s,sw,W,nw"}});
    item_res.init();
    for (int s = 0; s < 4; ++s) {
        EXPECT_EQ(item_res.get_item(1)->use_spot_dir[s], s) << s;
        EXPECT_EQ(item_res.get_item(2)->use_spot_dir[s], 4 + s) << s;
    }
    EXPECT_EQ(item_res.get_item(1)->use_spot_count, 4);
}

// The kind comes from its own column even when a name picks the shadow: the first case takes
// shadow 2, a rectangle, yet keeps kind 2 because its kind is blank. For an item of 1 x 2 the
// ratio 0.5 equals 64 / 128, which selects shadow 2.
TEST_F(ItemTables, ShadowsByNameKindAndNearestRatio) {
    // Sample shadows: 128x128c (round, kind 2) and 64x128r (long rectangle, kind 1).
    struct Case {
        const char* shadow;
        const char* kind;
        int w, h;
        int16_t want;
        uint8_t want_kind;
    } cases[] = {
        {"64x128r", "", 1, 1, 2, 2}, // named: taken as it is
        {"", "R", 1, 2, 2, 1},       // the rectangle kind's nearest
        {"", "", 1, 1, 1, 2},        // the round kind
        {"", "N", 1, 1, 0, 4},       // no shadow generated
        {"NOSUCH", "r", 1, 2, 2, 1}, // an unknown name falls back to the ratio
    };
    std::vector<Row> rows;
    for (const Case& c : cases)
        rows.push_back(
            {"SEAT", "CHAIR", "S" + std::to_string(rows.size()), c.w, c.h, ",,,", 0, c.shadow, c.kind});
    write(rows);
    item_res.init();
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Records follow the order of the rows from 1, so case i is record i + 1.
        EXPECT_EQ(item_res.get_item(int32_t(i + 1))->shadow, cases[i].want) << i;
        EXPECT_EQ(item_res.get_item(int32_t(i + 1))->shadow_kind, cases[i].want_kind) << i;
    }
}

TEST_F(ItemTables, ThemesAndDecorCountedOncePerTheme) {
    // The number after the use spots is the decoration value. NODECO has 0 and enters no count,
    // though a theme is listed for it, and the theme line for MISSING matches no item and is
    // passed over.
    write({{"DECOR", "LEVELBAS", "PLAIN", 1, 1, ",,,", 2},
           {"DECOR", "LEVELBAS", "TWO", 1, 1, ",,,", 2},
           {"DECOR", "LEVELBAS", "ODD", 1, 1, ",,,", 2},
           {"DECOR", "LEVELBAS", "NODECO", 1, 1, ",,,", 0}},
          "TWO,CAFE\nTWO,BISTRO\nODD,NOKIND\nNODECO,CAFE\nMISSING,CAFE\n");
    item_res.init();
    EXPECT_EQ(item_res.unthemed_decor_count, 2); // PLAIN and ODD's unknown theme
    EXPECT_EQ(item_res.theme_decor_count[0], 1); // CAFE: TWO only, NODECO has no decoration
    // TWO is listed under both themes and adds one to each of their counts.
    EXPECT_EQ(item_res.theme_decor_count[1], 1); // BISTRO
    const ItemInfo& two = *item_res.get_item(2);
    ASSERT_EQ(two.theme_count(), 2);
    // Positions in an item's theme list start at 1, while the themes themselves start at 0: the
    // second entry is theme 1, BISTRO.
    EXPECT_EQ(two.get_theme(2), 1);
    EXPECT_TRUE(two.has_theme(0));
    EXPECT_FALSE(two.has_theme(3));
    // A theme of -1 matches even an item that has themes of its own.
    EXPECT_TRUE(two.has_theme(-1));
    EXPECT_TRUE(item_res.get_item(1)->has_theme(7)); // no themes: every theme
    EXPECT_TRUE(two.is_usable(-1, 1));
}

TEST_F(ItemTables, RoomsOfATypeAllowAnyFloorOrListedKinds) {
    write({CHAIR});
    item_res.init();
    const int32_t dining = room_res.find_room_kind("DINING"), kitchen = room_res.find_room_kind("KITCHEN");
    // A failed lookup would make the room checks below meaningless, so the test stops here.
    ASSERT_GT(dining, 0);
    const ItemType& chair = *item_res.get_item_type(9);    // DINING, PATIO
    const ItemType& stairs = *item_res.get_item_type(121); // FLOOR
    const ItemType& door = *item_res.get_item_type(58);    // ANY
    // The first entry of rooms can hold a marker in place of a room kind, so code that walks the
    // list must test for ROOM_FLOOR and ROOM_ANY.
    EXPECT_EQ(int(stairs.rooms[0]), int(ItemType::ROOM_FLOOR));
    EXPECT_EQ(int(door.rooms[0]), int(ItemType::ROOM_ANY));
    EXPECT_TRUE(chair.allows_room(-1));
    EXPECT_TRUE(chair.allows_room(dining));
    EXPECT_FALSE(chair.allows_room(kitchen));
    // The floor type accepts -2 and refuses a real room kind such as dining.
    EXPECT_TRUE(stairs.allows_room(-2));
    EXPECT_FALSE(stairs.allows_room(dining));
    EXPECT_TRUE(door.allows_room(kitchen));
}

TEST_F(ItemTables, DishItemsFollowTheTableItemsThreePerRecipe) {
    write({CHAIR, TABLE});
    // The recipes must be in place before init, which makes the dish items from them after the
    // table rows.
    recipe_res.recipes.resize(2);
    std::snprintf(recipe_res.recipes[0].code, sizeof recipe_res.recipes[0].code, "SOUP");
    std::snprintf(recipe_res.recipes[1].code, sizeof recipe_res.recipes[1].code, "PIE");
    item_res.init();
    // Two rows and three levels for each of two recipes give 2 + 2 * 3 = 8.
    ASSERT_EQ(item_res.item_count, 8);
    EXPECT_EQ(item_res.dish_count, 6);
    // A dish item's number is the row count, plus three for each earlier recipe, plus the level: 2
    // + 3 + 3 = 8.
    EXPECT_EQ(item_res.get_dish_item(2, 3), 8);
    EXPECT_EQ(item_res.get_dish_item(1, -1), item_res.get_dish_item(1, 1));
    EXPECT_EQ(item_res.get_dish_item(3, 1), 0);
    // Record 7 is 2 + 3 + 2, the second level of the second recipe.
    const ItemInfo& pie = *item_res.get_item(7);
    EXPECT_STREQ(pie.name, "PIE");
    EXPECT_EQ(pie.item_class, ItemRes::DISH_CLASS);
    EXPECT_EQ(pie.item_type, ItemRes::DISH_TYPE);
    EXPECT_EQ(pie.recno, 7);
    EXPECT_TRUE(item_res.is_dish_item(7));
    EXPECT_FALSE(item_res.is_dish_item(2));
    // Records 5 and 6 sit on either side of a recipe boundary: the last level of SOUP and the
    // first of PIE.
    EXPECT_EQ(item_res.get_dish_recipe(5), 1);
    EXPECT_EQ(item_res.get_dish_recipe(6), 2);
    EXPECT_EQ(item_res.find_dish_entry(7)->level, 2);
    // The layout rows are the recipes' dishes: a recipe's row gives its dish (column -1 as 1),
    // and a dish set at a table finds its row and the later levels it is eaten through.
    EXPECT_EQ(item_res.get_layout_value(2, -1), item_res.get_dish_item(2, 1));
    EXPECT_EQ(item_res.get_layout_row(item_res.get_dish_item(1, 1)), 1);
    EXPECT_EQ(item_res.get_layout_value(1, 3), item_res.get_dish_item(1, 3));
    EXPECT_EQ(item_res.get_layout_value(3, 1), 0);
    EXPECT_EQ(item_res.get_layout_row(1), 0) << "a table item names no row";

    // Dish items only come up at random for their own type.
    for (int k = 0; k < 30; ++k) {
        // Records 1 and 2 are the table rows, so a dish pick must be above 2. Type 9 has the chair
        // alone, hence the fixed answer 1.
        EXPECT_GT(item_res.pick_random_item(ItemRes::DISH_TYPE, nullptr, nullptr), 2);
        EXPECT_EQ(item_res.pick_random_item(9, nullptr, nullptr), 1);
    }
}

TEST_F(ItemTables, RandomPickTakesAtMostTenFromTheTop) {
    std::vector<Row> rows;
    for (int i = 1; i <= 14; ++i)
        rows.push_back({"SEAT", "CHAIR", "CH" + std::to_string(i)});
    // Last in the table, CHX would be among the ten highest if the exclusion did not remove it.
    rows.push_back({"SEAT", "CHAIR", "CHX"});
    write(rows);
    item_res.init();
    // The pick is random, so many draws are needed to make a result outside the range likely to
    // show.
    for (int k = 0; k < 200; ++k) {
        // The second argument must occur in the name and the third must not. That leaves records 1
        // to 14, and the ten highest of them are 5 to 14.
        const int32_t r = item_res.pick_random_item(9, "CH", "X");
        EXPECT_GE(r, 5); // the ten highest matching: 5..14
        EXPECT_LE(r, 14);
    }
    // X stands at the end of CHX, so the text is searched for within the name and not just at its
    // start.
    EXPECT_EQ(item_res.pick_random_item(9, "X", nullptr), 15);
    EXPECT_EQ(item_res.pick_random_item(9, "ch", nullptr), 0); // case counts
    EXPECT_EQ(item_res.pick_random_item(123, nullptr, nullptr), 0);
}

TEST_F(ItemTables, LevelAndNamedVariants) {
    write({{"DECOR", "LEVELBAS", "Vase"},
           {"DECOR", "LEVELDEC", "Vase-L1"},
           {"DECOR", "LEVELDEC", "Vase-L3"},
           {"DECOR", "LEVELDEC", "vase-L2"},
           CHAIR,
           {"SEAT", "CHAIR", "CHAIR1_RED"}});
    item_res.init();
    struct Case {
        int32_t recno, level, want;
    } cases[] = {{1, 1, 2}, {1, 255, 2}, {1, 3, 3}, {1, 2, 0}, {2, 3, 3}, {3, 1, 2}, {5, 1, 0}, {1, 4, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(item_res.find_level_variant(c.recno, c.level), c.want) << c.recno << " " << c.level;
    // The third argument is added to the name and the fourth taken off it, so the pair leads from
    // CHAIR1 to CHAIR1_RED and back. The type must match as well.
    EXPECT_EQ(item_res.find_item_variant(9, "CHAIR1", "_RED", nullptr), 6);
    EXPECT_EQ(item_res.find_item_variant(9, "CHAIR1_RED", "", "_RED"), 5);
    EXPECT_EQ(item_res.find_item_variant(123, "CHAIR1", nullptr, nullptr), 0);
}

TEST_F(ItemTables, TableFaultsAreFatal) {
    // TABLE and CHAIR both exist but do not belong together, which gives a message of its own.
    // With model false, GHOST's model file is deleted before init.
    struct Case {
        Row row;
        bool model;
        const char* text;
    } cases[] = {
        {{"SEAT", "NOSUCH", "A"}, true, "Cannot find class and type for item!!"},
        {{"NOSUCH", "CHAIR", "A"}, true, "Cannot find class and type for item!!"},
        {{"TABLE", "CHAIR", "A"}, true, "Unmatched class and type for item!!"},
        {{"SEAT", "CHAIR", "GHOST"}, false, "Cannot find Item : GHOST"},
    };
    for (const Case& c : cases) {
        // EXPECT_EXIT runs the block in a child process, so the fatal exit does not end the test
        // run. If init returns, the exit with 0 fails the check on the exit code.
        EXPECT_EXIT(
            {
                write({c.row});
                if (!c.model)
                    std::filesystem::remove(std::filesystem::path(tmp.dir) / "MODEL/INTERIOR/ITEM/GHOST.SMO");
                item_res.init();
                std::exit(0);
            },
            testing::ExitedWithCode(uint8_t(ErrorReport::FATAL_EXIT_CODE)), c.text);
    }
}
