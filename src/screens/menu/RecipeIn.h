#pragma once
// The recipe book, global `recipe_menu_interface`. Only its per-tick update stands here.
#include "core/CallLog.h"

class RecipeIn {
public:
    void update() { call_log.add("RecipeIn::update()"); }
};

extern RecipeIn recipe_menu_interface;
