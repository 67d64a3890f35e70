#pragma once
// The texture-coordinate animations of one model: its curves (owned) and its entries (numbers
// into the resource's entry list, sorted by sub-name once the model's text is read).
// Records are kept by value in the resource's model array, zero-filled and filled in place.
#include <cstdint>

class UvCurve;
struct TexTranEntry;

struct TexTranModel {
    static constexpr int NAME_LEN = 32;

    float version;
    char name[NAME_LEN + 1];
    int16_t kind;   // 0 for a model kind word starting with S, else 1
    int32_t number; // 1-based position among the models
    int32_t* entry_list;
    int32_t entry_count;
    int32_t entry_capacity;
    UvCurve** curves;
    int32_t curve_count;
    int32_t curve_capacity;

    // A model with a single entry answers it for kinds 0 and 1 whatever the sub-name (null for
    // other kinds); otherwise the entry with the sub-name (any letter case; null means the
    // empty sub-name), null when absent.
    TexTranEntry* find_entry(int kind, const char* sub_name) const;

    void add_curve(UvCurve* curve);
    void add_entry(int32_t entry_number);
    void sort_entries();
    // Frees the curves and lists.
    void clear();
};
