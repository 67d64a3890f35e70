#pragma once
// The candidate draw behind picking a head or a body: shared by the two tables, and usable on
// any list of records that carry a model class, a unit type and (when the table has them) a
// style class and a special mark.
#include "core/Misc.h"
#include "tables/UnitConstants.h"

#include <cstdint>
#include <vector>

namespace appearance_pick {

template <class Rec> int32_t style_class_of(const Rec& r) {
    if constexpr (requires { r.style_class; })
        return r.style_class;
    else
        return 0;
}

template <class Rec> bool is_special(const Rec& r) {
    if constexpr (requires { r.special; })
        return r.special == 2;
    else
        return false;
}

// The chance in percent of a style class (1-based) in a style column (1-based); 0 outside
// the table of the tuning values.
inline int32_t style_chance(int32_t style_class, int32_t column) {
    if (style_class < 1 || column < 1 || style_class > unit_constants.model_style_count ||
        column > unit_constants.model_slot_count || style_class > UnitConstants::MODEL_STYLE_COUNT ||
        column > UnitConstants::MODEL_SLOT_COUNT)
        return 0;
    return unit_constants.model_group_chance[style_class - 1][column - 1];
}

// Draws one record (1-based) of `records` for the unit type and model class, 0 when none
// fits. Two passes from the last record to the first; the second, in which the style chances
// no longer count, runs only when the first found none. `candidates` is the caller's scratch
// list and is left empty.
template <class Rec>
int32_t pick(const std::vector<Rec>& records, int32_t unit_type, int32_t model_class,
             const int16_t* exclusion, int32_t exclusion_count, int32_t style_column, bool allow_special,
             std::vector<int16_t>& candidates) {
    for (int32_t pass = 1; pass <= 2; ++pass) {
        candidates.clear();
        for (int32_t n = int32_t(records.size()); n >= 1; --n) {
            const Rec& r = records[size_t(n - 1)];
            if (r.unit_type != unit_type || r.model_class != model_class) continue;
            if (!allow_special && is_special(r)) continue;
            bool excluded = false;
            for (int32_t k = 0; k < exclusion_count && !excluded; ++k)
                excluded = exclusion[k] == n;
            if (excluded) continue;
            const int32_t style = style_class_of(r);
            if (pass == 1 && style && style_column && misc.random(100) >= style_chance(style, style_column))
                continue;
            candidates.push_back(int16_t(n));
        }
        if (!candidates.empty()) break;
    }
    if (candidates.empty()) return 0;
    const int32_t picked = candidates[size_t(misc.random(int32_t(candidates.size())))];
    candidates.clear();
    return picked;
}

} // namespace appearance_pick
