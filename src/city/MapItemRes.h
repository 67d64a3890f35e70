#pragma once
// The catalogue of map objects a city scene can place. For now it holds no record, so every
// lookup finds nothing; the road lane models link through `get`.
#include "core/CallLog.h"

#include <cstdint>

struct MapItemRecord {
    char model_path[65]; // relative to "ITEM\", folder part and file name
    char model_name[65]; // file name without folder and extension
};

class MapItemRes : public StandIn {
public:
    MapItemRes() : StandIn("MapItemRes") {}
    // Releases the map items a node placed (it keeps none yet).
    void release_node_items(const char* node) { call_log.add("MapItemRes::release_node_items(%s)", node); }
    MapItemRecord** records = nullptr;
    int32_t count = 0;
    uint8_t loaded = 0;

    MapItemRecord* get(int32_t n) const { return n >= 1 && n <= count ? records[n - 1] : nullptr; }
};

extern MapItemRes map_item_res;
