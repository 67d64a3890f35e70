// Placed map items: their slots in the array and their place in a map node's list.
#include "city/CityMap.h"
#include "item/MapItem.h"
#include "item/MapItemArray.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
std::vector<int32_t> listed(const CityMapNode& node) {
    std::vector<int32_t> out;
    for (MapItem* i = node.get_map_items(); i; i = i->get_next_in_node())
        out.push_back(i->recno);
    return out;
}
} // namespace

TEST(MapItems, SlotsAreReusedAndListsStayLinked) {
    CityMap map, other;
    CityMapNode node;
    std::vector<int32_t> ids;
    for (int k = 0; k < 4; ++k) {
        ids.push_back(map_item_array.add(0));
        MapItem* item = map_item_array.get(ids.back());
        item->set_owner(&map);
        node.attach_map_item(item);
    }
    EXPECT_EQ(ids, (std::vector<int32_t>{1, 2, 3, 4}));
    EXPECT_EQ(listed(node), (std::vector<int32_t>{1, 2, 3, 4}));

    // The same owner changes nothing; another owner takes the item out of its list.
    map_item_array.get(2)->set_owner(&map);
    EXPECT_EQ(listed(node), (std::vector<int32_t>{1, 2, 3, 4}));
    map_item_array.get(2)->set_owner(&other);
    EXPECT_EQ(listed(node), (std::vector<int32_t>{1, 3, 4}));
    EXPECT_EQ(map_item_array.get(2)->node, nullptr);

    // Deleting the first, a middle and the last item keeps the neighbours joined.
    map_item_array.del(3);
    EXPECT_EQ(listed(node), (std::vector<int32_t>{1, 4}));
    map_item_array.del(4);
    EXPECT_EQ(node.get_last_map_item(), map_item_array.get(1));
    map_item_array.del(1);
    EXPECT_EQ(node.get_map_items(), nullptr);
    EXPECT_EQ(node.get_last_map_item(), nullptr);
    EXPECT_TRUE(map_item_array.is_empty(1));
    EXPECT_EQ(map_item_array.add(0), 1); // the first free slot
    map_item_array.del(99);              // none: nothing happens
    map_item_array.clear();
    EXPECT_EQ(map_item_array.size(), 0);
}
