// The spot a unit uses an item from, chosen by the unit's order (seats, stoves, counters,
// stairs, food lifts) or by its side of a door.
#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "item/Item.h"
#include "item/ItemRef.h"
#include "item/ItemRes.h"
#include "unit/Unit.h"
#include "unit/UnitOrder.h"

#include "support/FloorRoomsSupport.h"
#include <gtest/gtest.h>

namespace {
// A 4 x 4 item at (10, 10) facing 0 with a spot at each corner, so each spot gives its own cell.
class UseSpots : public ::testing::Test {
protected:
    ItemRef ref;
    Item item;
    void SetUp() override {
        item_res.types.assign(185, ItemType{});
        for (ItemType& t : item_res.types)
            t.flags = ItemType::HAS_USE_SPOTS;
        item_res.type_count = 185;
        ItemInfo& info = item_res.items.emplace_back();
        info.recno = 1;
        info.width = info.height = 4;
        const uint8_t xs[4] = {0, 3, 0, 3}, ys[4] = {0, 0, 3, 3};
        for (int i = 0; i < 4; ++i)
            info.use_spot_x[i] = xs[i], info.use_spot_y[i] = ys[i];
        item_res.item_count = 1;
        ref.item = &item;
        ref.item_id = 1;
        ref.x1 = ref.y1 = 10;
        ref.x2 = ref.y2 = 13;
    }
    void TearDown() override {
        item_res.items.clear();
        item_res.item_count = 0;
        item_res.types.clear();
        item_res.type_count = 0;
        floor_array.free_all();
    }
    // The cell of spot s with variant 1, as the plain computation gives it.
    std::pair<int32_t, int32_t> spot_cell(int32_t s) const {
        int32_t x = 0, y = 0, dir = 0;
        EXPECT_TRUE(ref.get_use_location_default(1, 2, 2, x, y, dir, s));
        return {x, y};
    }
    // The spot the order chooses, -1 when no location.
    int32_t chosen(int32_t order, const Unit* unit = nullptr, int32_t spot = 0) const {
        int32_t x = 0, y = 0, dir = 0;
        if (!ref.get_use_location(1, x, y, dir, order, unit, spot)) return -1;
        for (int32_t s = 0; s < 4; ++s)
            if (spot_cell(s) == std::make_pair(x, y)) return s;
        return -2;
    }
    static int32_t order(const char* name) { return unit_order_id_by_name(name); }
    // The item of that class and type on a 20 x 20 walled floor.
    Floor* on_open_floor(int16_t item_class, int16_t item_type) {
        ref.item_class = item_res.items[0].item_class = item_class;
        ref.item_type = item_res.items[0].item_type = item_type;
        Floor* f = new Floor;
        item.floor = int16_t(floor_array.add(f));
        EXPECT_TRUE(f->init_place_floor(20, 20, nullptr, 0, nullptr, "T"));
        return f;
    }
};
} // namespace

TEST_F(UseSpots, TheOrderChoosesTheSpot) {
    struct Case {
        int16_t item_class, item_type;
        const char* order; // nullptr: order 38, outside the table's names
        int32_t spot;
    } cases[] = {
        {3, 9, "ORDER_SIT_FRONT", 0},
        {3, 9, "ORDER_STAND_UP_FRONT", 0},
        {3, 9, "ORDER_SIT_BOOTH", 1},
        {3, 9, "ORDER_STAND_UP_BACK", 1},
        {3, 9, "ORDER_TAKE_BILL", 3}, // no floor to stand on at spot 2
        {3, 9, "ORDER_MOVE", -1},
        {4, 20, "ORDER_COOK_CHOP", 0},
        {4, 20, "ORDER_COOK_BOIL", 1},
        {4, 20, nullptr, 2},
        {4, 20, "ORDER_COOK_BLEND_NEW", 0},
        {4, 20, "ORDER_TAKE_FOOD", -1},
        {4, 12, "ORDER_TAKE_FOOD", 1},
        {4, 12, "ORDER_MOVE", 0},
        {9, 66, "ORDER_MOVE", 0},
        {17, 121, "ORDER_USE_STAIR_UP_SPECIAL", 2},
        {17, 122, "ORDER_USE_STAIR_DOWN", 0},
        {17, 122, "ORDER_MOVE", -1},
        {7, 30, "ORDER_MOVE", 3}, // any other item: the caller's spot
    };
    for (const Case& c : cases) {
        ref.item_class = c.item_class, ref.item_type = c.item_type;
        item_res.items[0].item_class = c.item_class, item_res.items[0].item_type = c.item_type;
        EXPECT_EQ(chosen(c.order ? order(c.order) : 38, nullptr, 3), c.spot)
            << c.item_class << "/" << c.item_type << " " << (c.order ? c.order : "38");
    }
}

TEST_F(UseSpots, ASeatServedFromABlockedSideFallsToSpotThree) {
    Floor* f = on_open_floor(3, 9);
    EXPECT_EQ(chosen(order("ORDER_TAKE_ORDER")), 2);
    const auto [x2, y2] = spot_cell(2);
    f->cell(x2 + 1, y2).type = BLOCKED_UNIT;
    EXPECT_EQ(chosen(order("ORDER_TAKE_ORDER")), 2) << "a unit standing there does not block";
    f->cell(x2 + 1, y2).type = BLOCKED_ITEM;
    EXPECT_EQ(chosen(order("ORDER_TAKE_ORDER")), 3);
    const auto [x3, y3] = spot_cell(3);
    f->cell(x3, y3).type = BLOCKED_ITEM;
    EXPECT_EQ(chosen(order("ORDER_SERVE_FOOD")), 3) << "spot 3 even when it is blocked too";
}

TEST_F(UseSpots, ADoorIsUsedFromTheUnitsSide) {
    Floor* f = on_open_floor(6, 58);
    // Room 1's interior holds the cells of spots 0 and 2, not those of 1 and 3.
    const auto [x0, y0] = spot_cell(0);
    const auto [x2, y2] = spot_cell(2);
    list_test_room(*f, 2, std::min(x0, x2) - 1, std::min(y0, y2) - 1, std::max(x0, x2) + 1,
                   std::max(y0, y2) + 1);
    ASSERT_EQ(f->get_room_at(x0, y0), 1);
    ASSERT_EQ(f->get_room_at(spot_cell(1).first, spot_cell(1).second), 0);
    Unit outside, inside;
    inside.room_recno = 1;
    EXPECT_EQ(chosen(0, &outside), 1) << "outside any room: spots 0 and 1, the one outside";
    EXPECT_EQ(chosen(0, &inside), 2) << "in the room: spots 2 and 3, the one in the room";
    inside.room_recno = 2;
    EXPECT_EQ(chosen(0, &inside), -1) << "neither spot lies in the unit's room";
}
