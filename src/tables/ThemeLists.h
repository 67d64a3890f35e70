#pragma once
// The two lists a furnishing set and a floor or wall texture keep: the firm kinds (themes) it
// suits and the furniture suppliers that sell it. Plain data, freed by its owner.
#include "tables/ShortList.h"

#include <cstdint>

struct ThemeLists {
    ShortList themes;    // firm kinds; empty suits every kind
    ShortList suppliers; // furniture supplier numbers

    // True when the list is empty, the firm kind is -1 or the list holds it.
    bool has_listed_theme(int32_t firm_kind) const {
        return themes.count == 0 || firm_kind == -1 || themes.has(firm_kind);
    }
    int32_t get_theme(int32_t n) const { return themes.get(n); }
    void add_theme(int32_t firm_kind) { themes.append(firm_kind); }
    // Appends a supplier; returns the new count.
    int32_t add_supplier(int32_t supplier) { return suppliers.append(supplier); }
    bool has_supplier(int32_t supplier) const { return suppliers.has(supplier); }
    void free_theme_lists() {
        themes.free();
        suppliers.free();
    }
};
