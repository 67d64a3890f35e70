/*
 * Links placed items to city maps and keeps the numbered slots that own them. Deleting an item
 * runs its destructor, which clears the owner and so takes it out of its node's list.
 */
#include "item/MapItem.h"

#include "city/CityMap.h"
#include "city/MapItemRes.h"
#include "item/MapItemArray.h"

void MapItem::set_owner(CityMap* city_map) {
    if (city_map == owner) return;
    if (node) node->detach_map_item(this);
    owner = city_map;
}

int32_t MapItemArray::add(int32_t map_item_id) {
    MapItem* item = new MapItem;
    item->map_item_id = map_item_id;
    if (const MapItemRecord* record = map_item_res.get(map_item_id)) item->kind = int8_t(record->kind);
    size_t slot = 0;
    // The lowest empty slot wins: with 1 and 3 taken, the new recno is 2.
    while (slot < items.size() && items[slot])
        ++slot;
    if (slot == items.size()) items.push_back(nullptr);
    items[slot] = item;
    item->recno = int32_t(slot + 1);
    return item->recno;
}

void MapItemArray::del(int32_t recno) {
    MapItem* item = get(recno);
    if (!item) return;
    items[size_t(recno - 1)] = nullptr;
    delete item;
}

void MapItemArray::clear() {
    for (int32_t i = size(); i >= 1; --i)
        del(i);
    items.clear();
}
