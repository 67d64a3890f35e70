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

    // The class and type of a kind (6 is the class of doors).
    struct KindInfo {
        int32_t item_class = 0;
        int32_t item_type = 0;
    };
    std::vector<KindInfo> kinds; // of kind n at n - 1
    const KindInfo* get_kind(int32_t n) const {
        return n >= 1 && n <= int32_t(kinds.size()) ? &kinds[size_t(n - 1)] : nullptr;
    }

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
