#pragma once
// The restaurant-layout files, global `firm_file_array`. Only the lookup a scenario start
// makes stands here.
#include "core/CallLog.h"

#include <cstdint>

class FirmFileArray : public StandIn {
public:
    FirmFileArray() : StandIn("FirmFileArray") {}
    // The last file whose name after its last "\" is that name, case ignored; 0 when none.
    int32_t find_layout(const char* name) const {
        call_log.add("FirmFileArray::find_layout(%s)", name);
        return 0;
    }
};

extern FirmFileArray firm_file_array;
