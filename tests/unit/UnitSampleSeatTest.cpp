// The sample table for four as the seat orders use it: its chairs are dining chairs that its
// table gathers, a guest at the table sits down from behind (the table blocks each chair's
// front), the place behind is free to stand in, and the seat orders put the seated person's
// drawn point where the views draw the chair's seat, whichever way the chair faces.
#include "../item/SampleItemSet.h"

#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "item/Item.h"
#include "item/ItemArray.h"
#include "item/ItemDiningChair.h"
#include "item/ItemDiningTable.h"
#include "item/ItemRef.h"
#include "item/PlacedItemSet.h"
#include "people/UnitCustomer.h"
#include "unit/Unit.h"
#include "unit/UnitOrder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
class SampleSeat : public ::testing::Test {
protected:
    std::filesystem::path here = std::filesystem::current_path();
    Floor floor;
    UnitCustomer u;

    void SetUp() override {
        open_sample_items();
        ASSERT_TRUE(floor.init_place_floor(30, 30, nullptr, 0, nullptr, "test"));
        floor.recno = 1;
        floor_array.floors = {&floor};
        u.recno = 1;
        u.floor_recno = 1;
    }
    void TearDown() override {
        floor.deinit();
        item_array.free_all();
        floor_array.floors.clear();
        close_sample_items();
        std::filesystem::current_path(here);
    }
    // The items of a placed set, table first.
    std::vector<Item*> place_table(int32_t x, int32_t y) {
        const int32_t n = floor.add_item_set(item_set_res.find_set("TABLE4WOOD"), 0, x, y, 0, 1);
        const PlacedItemSet* placed = placed_item_set_array.get(n);
        std::vector<Item*> items;
        if (!placed) return items;
        for (int32_t i = 0; i < placed->item_count; ++i)
            items.push_back(item_array.get(placed->items[i]));
        return items;
    }
};

// Where the views draw a seat's model: the middle of its cells, half a cell toward its facing.
std::pair<float, float> drawn_seat(const Item& chair) {
    const ItemInfo& info = *item_res.get_item(chair.item_id);
    float x = float(chair.x1 * 16 + info.get_width(chair.direction) * 8);
    float y = float(chair.y1 * 16 + info.get_height(chair.direction) * 8);
    static constexpr float TOWARD[4][2] = {{0, -8}, {8, 0}, {0, 8}, {-8, 0}};
    x += TOWARD[chair.direction / 2][0];
    y += TOWARD[chair.direction / 2][1];
    return {x, y};
}
} // namespace

TEST_F(SampleSeat, GuestsSitOnTheChairsOfTheTableForFour) {
    const std::vector<Item*> set = place_table(10, 10);
    ASSERT_EQ(set.size(), 5u);
    ItemDiningTable* table = set[0]->as_dining_table();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->count_chairs(), 4) << "the table gathers its dining chairs";
    std::vector<int32_t> facings;
    for (size_t k = 1; k < set.size(); ++k) {
        Item& chair = *set[k];
        SCOPED_TRACE(chair.direction);
        ASSERT_NE(chair.as_dining_chair(), nullptr);
        facings.push_back(chair.direction);
        ItemRef seat;
        chair.get_ref(seat);

        // The table blocks the chair's front: the guest comes from behind, where there is room.
        u.x = u.y = 0;
        EXPECT_TRUE(u.must_sit_from_back(seat));
        int32_t bx = 0, by = 0, bdir = 0;
        ASSERT_TRUE(seat.get_use_location(1, bx, by, bdir, UnitOrder::SIT_BACK, &u, 0));
        EXPECT_TRUE(floor.is_rect_open(bx, by, bx + 1, by + 1, true)) << bx << " " << by;
        EXPECT_EQ(bdir, chair.direction) << "the guest faces the table as the chair does";

        // Seated: the figure is drawn at the middle of its 2 x 2 block, on the chair's seat.
        u.place_on_seat(seat);
        const auto [sx, sy] = drawn_seat(chair);
        EXPECT_FLOAT_EQ(u.x + 16, sx);
        EXPECT_FLOAT_EQ(u.y + 16, sy);
    }
    EXPECT_EQ(facings, (std::vector<int32_t>{4, 0, 2, 6}));
}

TEST_F(SampleSeat, ALoneChairIsSatOnFromTheFront) {
    const int32_t recno = floor.add_item(item_res.find_item("CHAIR"), 0, 10, 10, 0, 1);
    Item* chair = item_array.get(recno);
    ASSERT_NE(chair, nullptr);
    ItemRef seat;
    chair->get_ref(seat);
    EXPECT_FALSE(u.must_sit_from_back(seat)) << "the chair's front row is free to stand in";
    int32_t fx = 0, fy = 0, fdir = 0;
    ASSERT_TRUE(seat.get_use_location(1, fx, fy, fdir, UnitOrder::SIT_FRONT, &u, 0));
    EXPECT_EQ(fx, 11);
    EXPECT_EQ(fy, 9);
    EXPECT_EQ(fdir, 0);
}
