#pragma once
// The item table, global `item_res`. Only its per-tick housekeeping step, the model file of
// each kind, and the finds of items and item types with an item's price stand here, over
// lists a caller may fill.
#include "core/CallLog.h"

#include <cstdint>
#include <string>
#include <strings.h>
#include <vector>

class ItemRes : public StandIn {
public:
    ItemRes() : StandIn("ItemRes") {}
    std::vector<std::string> model_files; // of kind n at n - 1
    std::vector<std::string> item_names;  // item n at n - 1
    std::vector<float> item_prices;       // of item n at n - 1
    std::vector<std::string> type_names;  // item type n at n - 1
    std::vector<char> type_letters;       // "O", "W", "G", "M" ... of item type n at n - 1

    // The class and type of a kind (6 is the class of doors).
    struct KindInfo {
        int32_t item_class = 0;
        int32_t item_type = 0;
    };
    std::vector<KindInfo> kinds; // of kind n at n - 1
    const KindInfo* get_kind(int32_t n) const {
        return n >= 1 && n <= int32_t(kinds.size()) ? &kinds[size_t(n - 1)] : nullptr;
    }

    // The placement letter of item type n, 0 for none.
    char get_type_letter(int32_t type) const {
        return type >= 1 && type <= int32_t(type_letters.size()) ? type_letters[size_t(type - 1)] : 0;
    }

    void process() { call_log.add("ItemRes::process()"); }
    // The item of the given name, case ignored; 0 when there is none.
    int32_t find_item(const char* name) const {
        call_log.add("ItemRes::find_item(%s)", name);
        return find_in(item_names, name);
    }
    // The item type of the given name, case ignored; 0 when there is none.
    int32_t find_item_type(const char* name) const {
        call_log.add("ItemRes::find_item_type(%s)", name);
        return find_in(type_names, name);
    }
    // The price of item n; 0 for an item without one.
    float get_price(int32_t n) const {
        return n >= 1 && n <= int32_t(item_prices.size()) ? item_prices[size_t(n - 1)] : 0.0f;
    }
    // The model file name of an item kind, empty when there is no such kind.
    const char* get_model_file(int32_t kind) const {
        return kind >= 1 && kind <= int32_t(model_files.size()) ? model_files[kind - 1].c_str() : "";
    }

private:
    static int32_t find_in(const std::vector<std::string>& names, const char* name) {
        for (size_t i = 0; i < names.size(); ++i)
            if (!strcasecmp(names[i].c_str(), name)) return int32_t(i + 1);
        return 0;
    }
};

extern ItemRes item_res;
