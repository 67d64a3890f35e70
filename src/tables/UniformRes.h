#pragma once
// The uniforms a restaurant can choose for each kind of staff (table UNIFORM), with the cuisine
// classes each suits (UNIFTCLS) and the body models it comes as (UNIFTMDL).
#include "tables/NameIndex.h"
#include "tables/ShortList.h"
#include "tables/TableRes.h"

#include <cstdint>
#include <vector>

struct UniformInfo {
    static constexpr int NAME_LEN = 20;

    char name[NAME_LEN + 1];
    int16_t uniform_id; // row number, from 1
    int16_t unit_kind;  // `unit_res` number of the staff kind that wears it
    ShortList classes;  // cuisine classes, in the reverse of their row order
    ShortList models;   // body models of `model_res`, likewise

    int32_t get_class(int32_t n) const { return classes.get(n); }
    int32_t get_model(int32_t n) const { return models.get(n); }
    // Its position, searching from the end; 0 when absent.
    int32_t has_class(int32_t cuisine_class) const { return classes.find_last(cuisine_class); }
    // The first body model from the last of the list whose kind has that sex (1 male,
    // 2 female); 0 when none.
    int32_t get_model_by_sex(int32_t sex) const;
};

class UniformRes : public TableRes<UniformInfo> {
public:
    UniformRes() = default;
    ~UniformRes() { deinit(); }

    void clear() { deinit(); }
    void init();
    void deinit();
    // Null for a number outside 1..count: a firm's uniform slot may name one the table lacks.
    UniformInfo* get(int32_t n) const { return n >= 1 && n <= int32_t(rec_count) ? get_unchecked(n) : nullptr; }
    // The last uniform of that name, case ignored; 0 when none.
    int32_t find(const char* name) const;
    // Appends, from the last uniform to the first, every one of that unit kind (0 any) whose
    // classes hold that class (0 any).
    void collect(std::vector<int16_t>& out, int32_t unit_kind, int32_t cuisine_class) const;

private:
    NameIndex name_index;

    // Appends each row's value to the list of the uniform it names, rows from the last.
    template <class Value>
    void load_list(const char* table, int32_t value_width, ShortList UniformInfo::*list, Value value);
};

extern UniformRes uniform_res;
