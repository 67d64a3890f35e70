// The recipe book's other callers: the event script shows a recipe (view-only), the dish-offer
// dialog lets the player pick the variant to offer, the ingredient buying window browses the
// restaurant's recipes and the contest cooking screen has the player choose the contest dish.
#include "screens/menu/RecipeIn.h"

#include "contest/CCcksIn.h"
#include "contest/CookCont.h"
#include "food/Recipe.h"
#include "food/RecipeArray.h"
#include "food/RecipeRes.h"
#include "screens/hud/SuppList.h"
#include "screens/menu/OfferFd.h"
#include "shell/InputDevice.h"

namespace {
constexpr int32_t ENTRY_KEY_ESC = 27;
} // namespace

// ---- opening

void RecipeIn::show_entry_buttons() {
    for (Button* b : {&duplicate_button, &add_to_menu_button, &open_menu_button, &all_recipes_tab, &menu_recipes_tab,
                      &contest_prev_button, &contest_next_button})
        show_button(*b, false);
    show_button(contest_button, true);
}

void RecipeIn::open_entry(int16_t recipe_id) {
    show_entry_buttons();
    reset_view();
    open(0, 0, recipe_id, 0, 0, 0, nullptr);
    // Only the recipe's own category can be chosen.
    const RecipeInfo* info = recipe_res.get_recipe(recipe_id);
    const int32_t type = info ? info->get_type_for_firm(selected_firm()) : 0;
    for (int32_t i = 0; i < recipe_res.get_type_count() && i < CATEGORIES; ++i)
        category_slots[i].button.head.enabled = i == type - 1 ? 1 : 0;
    is_open = 1;
}

void RecipeIn::open_view_only(int16_t recipe_id) {
    view_only = 1;
    offer_mode = browse_mode = 0;
    contest_button.set_help_key("ccView");
    open_entry(recipe_id);
}

void RecipeIn::open_for_offer(int16_t recipe_id) {
    offer_mode = 1;
    view_only = browse_mode = 0;
    open_entry(recipe_id);
}

void RecipeIn::open_browse() {
    browse_mode = 1;
    view_only = offer_mode = 0;
    show_entry_buttons();
    reset_view();
    open_for_current_firm();
    // The ingredient window stays under the book: closing the city's panels leaves it open.
    opened_from_purchase = 1;
    is_open = 1;
}

// ---- their input

int32_t RecipeIn::detect_view_only() {
    if (input_zoom_popup()) return 1;
    if (close_button.detect(ENTRY_KEY_ESC) || contest_button.detect()) {
        close();
        free_lists();
        return 1;
    }
    input_cursor();
    input_zoom_open();
    if (input_drag(false)) return 1;
    return input_double_click() ? 1 : 0;
}

int32_t RecipeIn::detect_offer() {
    if (supplier_panel.visible) return supplier_panel.detect_if_active(0);
    if (input_zoom_popup()) return 1;
    if (close_button.detect(ENTRY_KEY_ESC)) {
        close();
        free_lists();
        return 1;
    }
    if (input_device.event_char == ENTRY_KEY_ESC) return 1;
    for (int32_t i = 0; i < recipe_res.get_type_count() && i < CATEGORIES; ++i)
        if (category_slots[i].button.detect()) {
            change_category(i);
            return 1;
        }
    if (input_list_close()) return 1;
    if (!get_recipe()) return 0;
    if (input_list_header(false)) return 1;
    if (list_open) return detect_list() ? 1 : 0;
    if (detect_recipe_arrows()) return 1;
    if (contest_button.detect()) {
        offer_favor_food_panel.offer_recipe = int16_t(current_recipe);
        close();
        free_lists();
        return 1;
    }
    if (detect_ingredient_rows()) return 1;
    input_cursor();
    input_zoom_open();
    // The offered dish turns the other way from every other entry's.
    if (input_drag(true)) return 1;
    return input_double_click() ? 1 : 0;
}

int32_t RecipeIn::detect_contest(CookCont* contest, int32_t handled) {
    if (!is_open) return handled;
    if (input_zoom_popup()) return 1;
    if (any_popup_open()) return handled;
    if (input_list_close()) return 1;
    if (!get_recipe()) return 0;
    if (input_list_header(true)) return 1;
    if (list_open) return detect_list() ? 1 : 0;

    input_cursor();
    if (!handled && input_zoom_open()) handled = 1;
    if (!handled && input_drag(false)) handled = 1;

    const bool choosing = contest && contest->phase == CookCont::PHASE_ROUND;
    if (!handled && contest_button.detect()) {
        const Recipe* chosen = choosing ? get_recipe() : nullptr;
        if (chosen) {
            // The ingredients picked for another recipe do not fit this one.
            if (contest->recipe != current_recipe) contest->ingredients.clear(1);
            contest->recipe = int16_t(current_recipe);
        }
        const int32_t recipe_id = chosen ? chosen->recipe : 0;
        close();
        free_lists();
        if (recipe_id) cook_cont_cs_panel.show_dish(recipe_id);
        return 1;
    }
    if (!handled && choosing) {
        const int32_t step = contest_prev_button.detect() ? -1 : contest_next_button.detect() ? 1 : 0;
        if (step) {
            step_contest_recipe(step);
            return 1;
        }
    }
    if (!handled && contest && (contest->phase == CookCont::PHASE_COOKING || contest->phase == CookCont::PHASE_SCORED) &&
        close_button.detect()) {
        close();
        free_lists();
        return 1;
    }
    return handled;
}
