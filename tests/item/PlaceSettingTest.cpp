// A dining chair's place setting: pieces replacing each other, a dish waiting under its cover,
// the hot drink that comes with some dishes, shared pieces between neighbours, and resets.
#include "firm/Firm.h"
#include "food/RecipeRes.h"
#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "interior/OccupierArray.h"
#include "item/ItemArray.h"
#include "item/ItemDiningChair.h"
#include "item/ItemDiningTable.h"
#include "item/ItemRes.h"
#include "item/ItemTableware.h"
#include "tables/TablewareRes.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {
// The tests run against the program's global tables, which SetUp fills with just enough rows for
// one cuisine, numbered 2 in the firm, the group and its entries alike. The global lists hold
// pointers to objects of this fixture, so TearDown has to empty them before the fixture itself
// goes.
class PlaceSetting : public ::testing::Test {
protected:
    Firm firm;
    // Created in SetUp and handed to floor_array; the fixture keeps a plain pointer and does not
    // delete it.
    Floor* floor = nullptr;
    int32_t chair_id = 0, table_id = 0, plate = 0, glass = 0, main_piece = 0, cover = 0, hot_drink = 0,
            tea_dish = 0, plain_dish = 0;

    // Appends an item row and returns its number. The number is the list's size after the append,
    // so rows count from 1 and 0 is left to mean "no item", which type_on relies on.
    int32_t record(const char* name, int16_t item_class, int16_t item_type) {
        ItemInfo& info = item_res.items.emplace_back();
        info.recno = int16_t(item_res.items.size());
        std::snprintf(info.name, sizeof info.name, "%s", name);
        info.item_class = item_class, info.item_type = item_type;
        info.width = info.height = 1;
        item_res.item_count = int32_t(item_res.items.size());
        return info.recno;
    }
    // Adds one tableware entry to the last group, so a group must exist first. The group keeps a
    // plain pointer while tableware_res.items owns the entry; the pointer is therefore stored
    // before the unique_ptr is moved away. The default offset (0, -1) is one cell ahead of a chair
    // facing 0.
    void entry(int16_t type, bool standing, bool per_seat, int16_t dx = 0, int16_t dy = -1) {
        auto e = std::make_unique<TablewareItem>();
        std::memset(e.get(), 0, sizeof(TablewareItem));
        e->item_type = type, e->cuisine_class = 2, e->x_offset = dx, e->y_offset = dy;
        e->permanent = standing, e->overlap_allowed = per_seat;
        tableware_res.groups.back()->items.push_back(e.get());
        tableware_res.items.push_back(std::move(e));
    }
    void SetUp() override {
        // 185 types reach up to the highest type used below, the hot drink's 185.
        item_res.types.assign(185, ItemType{});
        item_res.type_count = 185;
        chair_id = record("CHAIR", 3, 9);
        table_id = record("TABLE", 18, 123);
        plate = record("PLATE", 21, 131);
        glass = record("GLASS", 21, 133);
        main_piece = record("MAIN", 1, 3);
        cover = record("COVER", 21, 64);
        hot_drink = record("DRINK_HOT_PL_2", 20, 185);
        tea_dish = record("TEA DISH", 8, 65);
        plain_dish = record("PLAIN DISH", 8, 65);
        item_res.dish_count = 2;
        // The two dishes share item type 65 but lead to different recipes: the tea dish to the
        // first, with eating action 116, the plain dish to the second, with action 14.
        item_res.dish_items = {{1, 1, tea_dish}, {2, 1, plain_dish}};
        recipe_res.recipes.resize(2);
        recipe_res.recipes[0].eating_action = 116;
        recipe_res.recipes[1].eating_action = 14;

        tableware_res.groups.push_back(std::make_unique<TablewareGroup>());
        tableware_res.groups.back()->cuisine_class = 2;
        // Types 131 and 133 are the standing pieces that a reset lays. Every type but 133 belongs
        // to its own seat; 133 alone is shared, so neighbours matter for it.
        for (int16_t type : {131, 133, 3, 64, 65, 185})
            entry(type, type == 131 || type == 133, type != 133);

        firm.cuisine_class = 2;
        occupier_array.slots.push_back(&firm);
        floor = new Floor;
        floor_array.add(floor);
        ASSERT_TRUE(floor->init_place_floor(20, 20, nullptr, 0, nullptr, "T"));
        // The firm was pushed last, so its one-based number is the size of the array. The floor
        // needs it to lead from a chair to the firm and its cuisine class.
        floor->occupier_recno = int16_t(occupier_array.size());
    }
    // Floors and items go first, while the tables they were made from still stand. The groups are
    // emptied before the entries they point to, and each count is set back with its list so that
    // later tests start from empty tables.
    void TearDown() override {
        floor_array.free_all();
        item_array.free_all();
        occupier_array.slots.pop_back();
        tableware_res.groups.clear();
        tableware_res.items.clear();
        recipe_res.recipes.clear();
        item_res.dish_items.clear();
        item_res.dish_count = 0;
        item_res.items.clear();
        item_res.item_count = 0;
        item_res.types.clear();
        item_res.type_count = 0;
    }
    // add_item gives an item number, not a pointer, so the chair is looked up in item_array and
    // then narrowed to its own kind.
    ItemDiningChair* chair_at(int32_t dir, int32_t x, int32_t y) {
        return item_array.get(floor->add_item(chair_id, dir, x, y, 0, 0))->as_dining_chair();
    }
    // Gives the item row laid on the chair for a type, or 0 when the chair has no such piece, so a
    // test can compare it with the numbers from record.
    int32_t type_on(const ItemDiningChair& c, int32_t type) {
        const Item* item = c.get_tableware(type);
        return item ? item->item_id : 0;
    }
};
} // namespace

// One chair takes a plate, a glass and a main piece in turn. The plate checks where a piece lands,
// the other two check that laying one type can clear another.
TEST_F(PlaceSetting, PiecesStandInFrontOfTheGuestAndReplaceEachOther) {
    ItemDiningChair* c = chair_at(2, 5, 5);
    ASSERT_NE(c, nullptr);
    const int32_t n = c->put_tableware(plate, 0, 0);
    ASSERT_NE(n, 0);
    Item* p = item_array.get(n);
    // Facing 2 turns the offset (0, -1) into (1, 0), so from the chair at (5, 5) the plate lands
    // on (6, 5).
    EXPECT_EQ(p->x1, 6) << "offset (0, -1) turned with the chair facing 2";
    EXPECT_EQ(p->y1, 5);
    EXPECT_EQ(p->direction, 2);
    // The piece keeps the chair's number, so the link runs both ways: chair to piece by type,
    // piece to chair by number.
    EXPECT_EQ(p->as_tableware()->chair, c->recno);

    c->put_tableware(glass, 0, 0);
    EXPECT_EQ(type_on(*c, 133), glass);
    c->put_tableware(main_piece, 0, 0);
    EXPECT_EQ(type_on(*c, 133), 0) << "a type-3 piece takes the glass away";
    EXPECT_EQ(type_on(*c, 3), main_piece);
    EXPECT_EQ(item_array.get(c->get_tableware(3)->recno)->floor, floor->recno);
}

// Follows a dish through its states: held back while a type-64 cover lies there, set down when the
// cover is removed, then replaced by another dish of the same type.
TEST_F(PlaceSetting, ADishWaitsUnderItsCoverAndBringsItsDrink) {
    ItemDiningChair* c = chair_at(0, 5, 5);
    ASSERT_NE(c->put_tableware(cover, 0, 0), 0);
    // A return of 0 here does not mean the dish is lost: its number is kept in pending_dish until
    // the cover goes.
    EXPECT_EQ(c->put_tableware(tea_dish, 0, 0), 0) << "set down later";
    EXPECT_EQ(c->pending_dish, tea_dish);
    EXPECT_EQ(type_on(*c, 65), 0);
    // Removing the cover does three things in one call: it takes the cover away, lays the waiting
    // dish and clears pending_dish. The drink follows from laying the dish.
    EXPECT_EQ(c->remove_tableware(64, 0), 1);
    EXPECT_EQ(c->pending_dish, 0);
    EXPECT_EQ(type_on(*c, 65), tea_dish) << "the cover went, the dish came";
    EXPECT_EQ(type_on(*c, 185), hot_drink) << "eating action 116 brings DRINK_HOT_PL_2";
    c->put_tableware(plain_dish, 0, 0);
    EXPECT_EQ(type_on(*c, 185), 0) << "a dish eaten without a drink takes it away";
    EXPECT_EQ(type_on(*c, 65), plain_dish);
}

// Chairs must be added to the table before they count as neighbours. The left chair joins after
// the glass is laid, and still finds it when asked.
TEST_F(PlaceSetting, SharedPiecesKeepClearOfCornerNeighbours) {
    const int32_t table = floor->add_item(table_id, 0, 10, 10, 0, 0);
    ItemDiningTable* t = item_array.get(table)->as_dining_table();
    ItemDiningChair* below = chair_at(0, 10, 13);
    ItemDiningChair* above = chair_at(4, 10, 8);
    t->add_chair(below->recno);
    t->add_chair(above->recno);
    EXPECT_TRUE(below->can_put_tableware(133));
    ASSERT_NE(below->put_tableware(glass, 0, 0), 0);
    EXPECT_FALSE(above->can_put_tableware(133)) << "the chair across holds one";
    // The plate is a per-seat type, so pieces at other chairs do not stand in its way.
    EXPECT_TRUE(above->can_put_tableware(131)) << "a piece of its own";
    ItemDiningChair* left = chair_at(2, 8, 10);
    t->add_chair(left->recno);
    EXPECT_FALSE(left->can_put_tableware(133)) << "a corner neighbour";
    EXPECT_FALSE(left->can_put_tableware(999)) << "no entry in the group";
}

// The dish and the main piece are laid first so that the reset has something to clear. Neither is
// marked standing, while the plate and glass are, and those appear without having been put down by
// the test.
TEST_F(PlaceSetting, ResetsLayTheStandingPiecesAndClearTheRest) {
    ItemDiningChair* c = chair_at(0, 5, 5);
    c->put_tableware(plain_dish, 0, 0);
    c->put_tableware(main_piece, 0, 0);
    c->reset();
    EXPECT_EQ(type_on(*c, 65), 0);
    EXPECT_EQ(type_on(*c, 3), 0);
    EXPECT_EQ(type_on(*c, 131), plate) << "standing pieces are laid";
    EXPECT_EQ(type_on(*c, 133), glass);
    // Counted after the reset, when just the plate and glass remain; clearing both must return 2
    // and also take them off the floor's own list.
    const size_t on_floor = floor->items.size();
    EXPECT_EQ(c->clear_place_setting(0), 2);
    EXPECT_EQ(floor->items.size(), on_floor - 2);
    EXPECT_EQ(type_on(*c, 131), 0);
}
