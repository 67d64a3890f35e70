#pragma once
// The recipe book, global `recipe_menu_interface`. Only its per-tick update stands here.
#include "core/CallLog.h"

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
};

extern RecipeIn recipe_menu_interface;
