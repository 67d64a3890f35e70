#pragma once
// A city's road pieces. Only its construction, the city it belongs to and the look-up of a
// piece stand here; it holds no pieces until roads are built.
#include "core/CallLog.h"

#include <cstdint>

class NodePathGraph;
class RoadPiece;

class RoadArray {
public:
    int32_t city_id = 0;
    int32_t piece_count = 0;
    NodePathGraph* path_graph = nullptr; // the city's, owned by its first map node

    RoadArray() { call_log.add("RoadArray::RoadArray()"); }
    void set_city_id(int32_t id) {
        call_log.add("RoadArray::set_city_id(%d)", id);
        city_id = id;
    }
    // Piece i, or null.
    RoadPiece* get(int32_t) const { return nullptr; }
};
