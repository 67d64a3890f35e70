#pragma once
// The item table, global `item_res`. Only its per-tick housekeeping step and the model file
// of each kind stand here.
#include "core/CallLog.h"

#include <cstdint>
#include <string>
#include <vector>

class ItemRes {
public:
    std::vector<std::string> model_files; // of kind n at n - 1

    void process() { call_log.add("ItemRes::process()"); }
    // The item of the given name; 0 when there is none.
    int32_t find_item(const char* name) const {
        call_log.add("ItemRes::find_item(%s)", name);
        return 0;
    }
    // The model file name of an item kind, empty when there is no such kind.
    const char* get_model_file(int32_t kind) const {
        return kind >= 1 && kind <= int32_t(model_files.size()) ? model_files[kind - 1].c_str() : "";
    }
};

extern ItemRes item_res;
