#pragma once
// The recipe book, global `recipe_menu_interface`. Only its per-tick update and what the tutorial steps read
// stand here.
#include "core/CallLog.h"
#include "ui/HelpKeyRects.h"

#include <cstdint>

class RecipeIn : public StandIn {
public:
    RecipeIn() : StandIn("RecipeIn") {}
    // The book's window, its state (1 the book, 2 a recipe's details), whether a recipe is being
    // chosen for the food menu, and the recipe shown (position in `recipe_array`, 0 none), as
    // the tutorial steps read them; its list area, first entry, add and select areas are the
    // buttons "RcList", "RcFirst", "RcAdd" and "RcSelect".
    ScreenRect window = {0, 0, -1, -1};
    uint8_t state = 1;
    uint8_t selection_flag = 0;
    int32_t selected = 0;

    void update() { call_log.add("RecipeIn::update()"); }

    uint8_t opened = 0;
    // Opened from the ingredient purchase, which keeps it open until the purchase closes.
    uint8_t opened_from_purchase = 0;
    // Opens the book at the recipe of that recipe id.
    void open_recipe(int32_t recipe_id) {
        call_log.add("RecipeIn::open_recipe(%d)", recipe_id);
        opened = 1;
    }
    // Opens the book on the recipes of the selected restaurant.
    void open_for_current_firm() {
        call_log.add("RecipeIn::open_for_current_firm()");
        opened = 1;
    }
    // Opens the book on every recipe, or on those a filter picks (0: no filter).
    void open(int32_t filter_a, int32_t filter_b, int32_t filter_c) {
        call_log.add("RecipeIn::open(%d, %d, %d)", filter_a, filter_b, filter_c);
        opened = 1;
    }
    // Closes the book and the supplier dialog it holds.
    void close();
    uint32_t close_time = 0; // frame time of its last close by a bar
    // Gives back the room of its recipe and ingredient lists.
    void free_lists() { call_log.add("RecipeIn::free_lists()"); }
    bool is_open() const { return opened != 0; }
    bool is_visible() const { return opened != 0; }
    int32_t detect_if_active(uint8_t already_handled) const { return detect_while_shown(opened, already_handled); }

    // What the tutorial steps read: its buttons by help key ("PrevReci", "NextReci",
    // "ReciInPr") and the entries of its recipe list by recipe code.
    HelpKeyRects buttons;
    HelpKeyRects list_entries;

    // The recipe category the book shows (0-based), the recipe asked for (-1 none) and the
    // set menu its additions go to (0 the dishes, 1 or 2 a set menu).
    int32_t current_category = 0;
    int32_t current_recipe = -1;
    int32_t menu_target = 0;
    // Shows the recipe of that position in `recipe_array`.
    void show_recipe(int32_t recipe) {
        call_log.add("RecipeIn::show_recipe(%d)", recipe);
        current_recipe = recipe;
        selected = recipe;
    }
    void set_menu_target(int32_t target) { menu_target = target; }
};

extern RecipeIn recipe_menu_interface;
