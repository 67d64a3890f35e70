#pragma once
// The decor objects of the cities, global `decor_array`, numbered from 1. Only the look-up by
// id and the adding of a decor stand here.
#include "core/CallLog.h"
#include "core/IdTable.h"

#include <cstdint>

class Decor;

class DecorArray : public IdTable<Decor>, public StandIn {
public:
    DecorArray() : StandIn("DecorArray") {}
    // A new decor of the model for the city (`kind` 0: placed by the city file); null when none
    // could be made.
    Decor* add(int32_t city_id, int32_t kind, int32_t model_id) {
        call_log.add("DecorArray::add(%d, %d, %d)", city_id, kind, model_id);
        return nullptr;
    }
};

extern DecorArray decor_array;
