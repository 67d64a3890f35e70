#pragma once
// The bitmap sets the staff screen draws from, loaded fresh from the sample data for a test and
// freed after it.
#include "ui/BmpRes.h"

#include <array>

// An array by value: a returned initializer list's elements die with the function.
inline std::array<BmpRes*, 6> staff_bitmap_sets() {
    return {&chef_panel_res, &chef_hire_list_res, &chef_face_res, &performance_panel_res, &popup_win_res,
            &recipe_preview_res};
}
inline void free_staff_bitmaps() {
    for (BmpRes* set : staff_bitmap_sets())
        set->free();
}
inline void load_staff_bitmaps() {
    free_staff_bitmaps();
    chef_panel_res.load("CHEF");
    chef_hire_list_res.load("CHEFHLST");
    chef_face_res.load("CFACE");
    performance_panel_res.load("PERFIN");
    popup_win_res.load("POPUPWIN");
    recipe_preview_res.load("RECIPREV");
}
