#pragma once
// The recipe book, global `recipe_menu_interface`. Only its per-tick update stands here.
#include "core/CallLog.h"
#include "ui/KeyedRects.h"

#include <cstdint>

class RecipeIn {
public:
    void update() { call_log.add("RecipeIn::update()"); }

    uint8_t opened = 0;
    // Opens the book at the recipe of that recipe id.
    void open_recipe(int32_t recipe_id) {
        call_log.add("RecipeIn::open_recipe(%d)", recipe_id);
        opened = 1;
    }
    void close() {
        call_log.add("RecipeIn::close()");
        opened = 0;
    }
    bool is_open() const { return opened != 0; }

    // ---- what the tutorials read ----
    ScreenRect window;
    // "PrevReci", "NextReci", "ReciInPr"; "RcList" its list, "RcEntry1" its first list entry,
    // "RcAdd" and "RcSelect" its add and select areas.
    KeyedRects buttons;
    uint8_t state = 1;          // 1 the book, 2 its second state (the recipe's details)
    uint8_t selection_flag = 0; // a recipe is being chosen for the food menu
    int32_t selected = 0;       // position in `recipe_array` of the recipe shown, 0 none
};

extern RecipeIn recipe_menu_interface;
