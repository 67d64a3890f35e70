#pragma once
// One object a city map placed (a tree, a restaurant site, a road tile ...): where it stands,
// which catalogue record it is, and what the city made of it. The map that loaded it keeps it
// in its node's list; `map_item_array` owns it.
#include "scene/WorldObject.h"

#include <cstdint>

class CityMap;
class CityMapNode;

class MapItem : public WorldObject {
public:
    int8_t kind = 0;                 // the record's kind, 1 to 7
    int32_t map_item_id = 0;         // record in `map_item_res`
    int32_t recno = 0;               // slot in `map_item_array`
    int32_t decor_id = 0;            // the decor made for it, 0 none
    int32_t object_id = 0;           // occupier (low 16 bits) or street light made for it, 0 none
    CityMap* owner = nullptr;        // the map it belongs to
    CityMapNode* node = nullptr;     // the node whose list holds it, null when unlinked
    MapItem* prev_in_node = nullptr; // toward older items
    MapItem* next_in_node = nullptr; // toward newer items

    MapItem() = default;
    MapItem(const MapItem&) = delete;
    MapItem& operator=(const MapItem&) = delete;
    virtual ~MapItem() { set_owner(nullptr); }

    // A new owner first takes the item out of the list it is in; the same owner changes nothing.
    void set_owner(CityMap* city_map);
    MapItem* get_next_in_node() const { return next_in_node; }
};
