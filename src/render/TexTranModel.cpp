/*
 * Gathers a model's curves and entry numbers in growing arrays, then finds entries by sub-name.
 * Entries are added first and sort_entries orders them; the binary search in find_entry relies on
 * that order, so an entry added later calls for another sort. The list holds numbers only, and
 * each comparison fetches the sub-name from texture_transform_res.
 */
#include "render/TexTranModel.h"

#include "core/Misc.h"
#include "render/TexTranEntry.h"
#include "render/TexTranGrow.h"
#include "render/TextureTransformRes.h"
#include "render/UvCurve.h"

#include <algorithm>
#include <strings.h>

void TexTranModel::add_curve(UvCurve* curve) {
    if (curve_count == curve_capacity) {
        tex_tran_grow(curves, curve_capacity);
        curve_capacity += TEX_TRAN_GROW_STEP;
    }
    curves[curve_count++] = curve;
}

void TexTranModel::add_entry(int32_t entry_number) {
    if (entry_count == entry_capacity) {
        tex_tran_grow(entry_list, entry_capacity);
        entry_capacity += TEX_TRAN_GROW_STEP;
    }
    entry_list[entry_count++] = entry_number;
}

static const char* sub_name_of(int32_t entry_number) {
    return texture_transform_res.get_entry(entry_number)->sub_name;
}

// This must order names as sort_entries does, ignoring letter case, or the search could miss
// entries that are present.
static int compare_sub_name(const void* key, const void* element) {
    return strcasecmp(static_cast<const char*>(key), sub_name_of(*static_cast<const int32_t*>(element)));
}

void TexTranModel::sort_entries() {
    // The stable sort leaves entries with equal sub-names in the order they were added.
    std::stable_sort(entry_list, entry_list + entry_count,
                     [](int32_t a, int32_t b) { return strcasecmp(sub_name_of(a), sub_name_of(b)) < 0; });
}

TexTranEntry* TexTranModel::find_entry(int kind, const char* sub_name) const {
    if (entry_count == 1)
        return kind == 0 || kind == 1 ? texture_transform_res.get_entry(entry_list[0]) : nullptr;
    // The list is ordered by sub-name alone (an entry without stage blocks has no model name).
    const int32_t at = misc.binary_search(sub_name ? sub_name : "", entry_list, entry_count, sizeof(int32_t),
                                          compare_sub_name, nullptr);
    // The search answers a 1-based position with 0 for no match, hence the subtraction.
    return at ? texture_transform_res.get_entry(entry_list[at - 1]) : nullptr;
}

void TexTranModel::clear() {
    for (int32_t i = 0; i < curve_count; i++)
        delete curves[i];
    mem_del(curves);
    mem_del(entry_list);
    curve_count = curve_capacity = 0;
    entry_count = entry_capacity = 0;
}
