// Layout grids: mirrored rows, turned directions, contact codes, the rectangle queries, and
// the grids read from the layout archive with their fatal size faults.
#include "ItemFixture.h"

namespace {
// An item of that size with the grid given as its layout text.
ItemInfo grid_item(int16_t w, int16_t h, const char* text) {
    ItemInfo item;
    std::snprintf(item.name, sizeof item.name, "G");
    item.width = w;
    item.height = h;
    item.layout_loaded = 1;
    if (text) item.parse_layout(text, int32_t(std::strlen(text)));
    return item;
}
} // namespace

TEST(ItemLayout, RowsAreMirroredAndTurnWithTheDirection) {
    ItemInfo xo = grid_item(2, 1, "XO");
    EXPECT_FALSE(xo.get_layout_cell(0, 0, 0));
    EXPECT_TRUE(xo.get_layout_cell(0, 1, 0));
    EXPECT_TRUE(xo.get_layout_cell(4, 0, 0));
    EXPECT_FALSE(xo.get_layout_cell(4, 1, 0));
    // Turned a quarter the item is 1 wide and 2 deep.
    EXPECT_TRUE(xo.get_layout_cell(2, 0, 1));
    EXPECT_FALSE(xo.get_layout_cell(2, 0, 0));
    EXPECT_TRUE(xo.get_layout_cell(6, 0, 0));
    EXPECT_FALSE(xo.get_layout_cell(6, 0, 1));
    EXPECT_FALSE(xo.get_layout_cell(0, 2, 0)); // outside
    ItemInfo full = grid_item(2, 2, nullptr);  // no grid: the whole rectangle
    EXPECT_TRUE(full.get_layout_cell(2, 1, 1));
    EXPECT_FALSE(full.get_layout_cell(0, -1, 0));
    EXPECT_EQ(full.get_contact_code(0, 1, 1, 2), 1);
}

TEST(ItemLayout, ContactCodesFollowTheTopItemsFacing) {
    struct Case {
        const char* code;
        int32_t want[4]; // top item facing 0, 2, 4, 6 on a host facing 0
    } cases[] = {{"+", {1, 1, 1, 1}}, {"A", {1, 2, 2, 2}}, {"V", {2, 2, 1, 2}}, {">", {2, 2, 2, 1}},
                 {"<", {2, 1, 2, 2}}, {"O", {0, 0, 0, 0}}, {"X", {0, 0, 0, 0}}};
    for (const Case& c : cases) {
        ItemInfo host = grid_item(1, 1, c.code);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(host.get_contact_code(0, 0, 0, 2 * k), c.want[k]) << c.code << " " << 2 * k;
        EXPECT_EQ(host.get_contact_code(0, 1, 0, 0), 0) << c.code; // outside the grid
    }
    ItemInfo turned = grid_item(1, 1, "A");
    EXPECT_EQ(turned.get_contact_code(2, 0, 0, 2), 1);
    EXPECT_EQ(turned.get_contact_code(2, 0, 0, 0), 2);
}

TEST(ItemLayout, RectangleQueries) {
    ItemInfo l = grid_item(2, 2, "XO XX"); // row 0: x=1 occupied only; row 1 both
    const ItemRect at{10, 10, 11, 11};
    EXPECT_FALSE(l.hit_test(0, at, {10, 10, 10, 10}));
    EXPECT_TRUE(l.hit_test(0, at, {11, 10, 11, 10}));
    EXPECT_FALSE(l.hit_test(0, at, {11, 11, 10, 11})); // empty test rectangle
    EXPECT_TRUE(l.is_inside(0, at, {10, 10, 11, 11}));
    EXPECT_TRUE(l.is_inside(0, at, {10, 10, 12, 12}));
    EXPECT_FALSE(l.is_inside(0, at, {11, 10, 11, 11}));
    EXPECT_TRUE(l.is_inside(0, at, {10, 11, 11, 11}) == false);
    ItemInfo one = grid_item(1, 1, nullptr);
    EXPECT_FALSE(l.overlaps(0, at, one, 0, {10, 10, 10, 10}));
    EXPECT_TRUE(l.overlaps(0, at, one, 0, {10, 11, 10, 11}));
    EXPECT_FALSE(l.overlaps(0, at, one, 0, {12, 12, 12, 12}));
}

TEST(ItemLayout, StandingOnAHost) {
    ItemInfo table = grid_item(2, 2, "+A ++");
    ItemInfo plate = grid_item(1, 1, nullptr);
    ItemInfo tray = grid_item(2, 1, nullptr);
    const ItemRect host{0, 0, 1, 1};
    EXPECT_EQ(plate.check_overlap(0, {1, 1, 1, 1}, table, 0, host), 1);
    EXPECT_EQ(plate.check_overlap(2, {1, 1, 1, 1}, table, 0, host), 1);
    EXPECT_EQ(plate.check_overlap(0, {0, 0, 0, 0}, table, 0, host), 1); // 'A' mirrored to x=0
    EXPECT_EQ(plate.check_overlap(2, {0, 0, 0, 0}, table, 0, host), 2);
    // Sticking out of the host gives 0 even over '+' cells.
    EXPECT_EQ(tray.check_overlap(0, {1, 1, 2, 1}, table, 0, host), 0);
    ItemInfo bench = grid_item(1, 1, "X");
    EXPECT_EQ(plate.check_overlap(0, {0, 0, 0, 0}, bench, 0, {0, 0, 0, 0}), 0);
}

TEST_F(ItemTables, GridsComeFromTheArchiveOnFirstQuery) {
    write({{"TABLE", "DINTABLE", "T1", 2, 1},
           {"TABLE", "DINTABLE", "T2", 2, 1},
           {"TABLE", "DINTABLE", "T3", 2, 1}},
          "", {{"T1", "XO\r\n"}, {"T3", "X\x01"}});
    item_res.init();
    ItemInfo& t1 = *item_res.get_item(1);
    EXPECT_FALSE(t1.layout_loaded);
    EXPECT_FALSE(t1.get_layout_cell(0, 0, 0));
    EXPECT_TRUE(t1.get_layout_cell(0, 1, 0));
    EXPECT_TRUE(item_res.get_item(2)->get_layout_cell(0, 0, 0)); // no member: all occupied
    // A byte that is no cell code leaves its cell free, with a warning.
    ItemInfo& t3 = *item_res.get_item(3);
    EXPECT_FALSE(t3.get_layout_cell(0, 0, 0));
    EXPECT_TRUE(t3.get_layout_cell(0, 1, 0));
}

TEST(ItemLayout, GridsOfTheWrongSizeAreFatal) {
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"XX,XX,XX", "Item Layout height not matching with Item height : G"}, // one row too many
        {"XX", "Item Layout height not matching with Item height : G"},
        {"XXX XX", "Item Layout width not matching with Item width : G"},
    };
    for (const Case& c : cases)
        EXPECT_EXIT(grid_item(2, 2, c.text), testing::ExitedWithCode(uint8_t(ErrorReport::FATAL_EXIT_CODE)),
                    c.message)
            << c.text;
}
