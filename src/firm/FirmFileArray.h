#pragma once
// The restaurant-layout files, global `firm_file_array`. Only the lookup a scenario start
// makes stands here.
#include "core/CallLog.h"

#include <cstdint>
#include <string>
#include <vector>

struct FirmFileInfo {
    std::string path;              // "FIRM\" + the file name
    int16_t width = 0, height = 0; // floor size of the layout
};

class FirmFileArray : public StandIn {
public:
    FirmFileArray() : StandIn("FirmFileArray") {}
    std::vector<FirmFileInfo> files; // file i at i - 1

    int32_t size() const { return int32_t(files.size()); }
    const FirmFileInfo* get(int32_t i) const {
        return i >= 1 && i <= size() ? &files[size_t(i - 1)] : nullptr;
    }

    // The last file whose name after its last "\" is that name, case ignored; 0 when none.
    int32_t find_layout(const char* name) const {
        call_log.add("FirmFileArray::find_layout(%s)", name);
        return 0;
    }
};

extern FirmFileArray firm_file_array;
