// The recipe book's input: the close button (and Esc), the category tabs, the recipe arrows,
// the drop-down list with its rows, the add-to-menu button, the ingredient rows and the dish
// preview's zoom; the book swallows double clicks so that they do not reach the 3D world.
#include "screens/menu/RecipeIn.h"

#include "firm/Firm.h"
#include "food/FoodMenu.h"
#include "food/FoodMenuPage.h"
#include "food/Recipe.h"
#include "food/RecipeArray.h"
#include "food/Ingredient.h"
#include "food/RecipeRes.h"
#include "scene/View3D.h"
#include "scene/ViewCamera.h"
#include "screens/TutorialGate.h"
#include "screens/hud/SuppList.h"
#include "screens/menu/FdMenuIn.h"
#include "shell/InputDevice.h"
#include "shell/MouseCursor.h"
#include "shell/Sys.h"
#include "tables/T_RECIPE.h"

#include <algorithm>

namespace {
constexpr int32_t KEY_ESC = 27;
constexpr int32_t CURSOR_NORMAL = 1, CURSOR_TURN = 7;

// Both edges count as inside here, unlike dragging_in, whose comparisons are strict.
bool mouse_in(int32_t ax, int32_t ay, int32_t bx, int32_t by) {
    return input_device.mouse_x >= ax && input_device.mouse_x <= bx && input_device.mouse_y >= ay &&
           input_device.mouse_y <= by;
}


// Bounds one call of turn_camera, not the total turn: at 400 pixels per radian it is reached after
// about 1187 pixels of movement in a single pass.
constexpr float DRAG_TURN_LIMIT = 2.9670597f;  // 170 degrees in one pass
constexpr float DRAG_PITCH_MIN = 0.34906584f;  // 20 degrees
constexpr float DRAG_PITCH_MAX = 1.5707964f;   // 90 degrees
// A drag of 100 pixels turns the camera by 0.25 radian, about 14 degrees.
constexpr float DRAG_PIXELS_PER_RADIAN = 400.0f;

// Whether the left button is held with the mouse strictly inside the view's viewport.
bool dragging_in(const View3D* view) {
    const InputDevice& in = input_device;
    return view && in.is_button_down(BUTTON_LEFT) && in.mouse_x > view->x1 && in.mouse_x < view->x2 &&
           in.mouse_y > view->y1 && in.mouse_y < view->y2;
}
} // namespace

// Works on a copy of the view's camera, so nothing changes until set_camera writes it back.
// `reversed` flips the heading only; the tilt follows dy the same way in both cases.
void RecipeIn::turn_camera(View3D* view, int32_t dx, int32_t dy, bool reversed) {
    if (!view) return;
    ViewCamera camera;
    view->get_camera(&camera);
    const float yaw = std::clamp(float(dx) / DRAG_PIXELS_PER_RADIAN, -DRAG_TURN_LIMIT, DRAG_TURN_LIMIT);
    camera.heading += reversed ? -yaw : yaw;
    camera.tilt += std::clamp(float(dy) / DRAG_PIXELS_PER_RADIAN, -DRAG_TURN_LIMIT, DRAG_TURN_LIMIT);
    // Clamped after the addition, so the accumulated tilt stays between 20 and 90 degrees however
    // many passes the drag lasts. The heading has no such limit.
    camera.tilt = std::clamp(camera.tilt, DRAG_PITCH_MIN, DRAG_PITCH_MAX);
    view->set_camera(&camera);
}

void RecipeIn::refresh_recipe() {
    (void)get_list_recipe(list_pos); // the recipe's own update hook does nothing
}

// Input of the open drop-down list. The scroll bar is asked before the rows, so a press it takes
// cannot also pick a row.
bool RecipeIn::detect_list() {
    if (tutorial_gate_closed()) return false;
    if (list_scroll_bar.detect()) return true;
    CategorySlot* slot = current_slot();
    if (slot) {
        // Only the rows scrolled into view are tested. Rows count from 1, so an unset position of
        // 0 is read as 1, and the last row is cut to the list's length: with 12 rows and position
        // 10 the loop ends at 12 at the latest.
        const int32_t p = list_scroll_bar.position < 1 ? 1 : list_scroll_bar.position;
        const int32_t last = p + LIST_ROWS - 1 < slot->count() ? p + LIST_ROWS - 1 : slot->count();
        for (int32_t n = p; n <= last; ++n) {
            Button* row = slot->row(n);
            if (!row->detect()) continue;
            for (int32_t k = 1; k <= slot->count(); ++k)
                slot->row(k)->pressed = k == n ? 1 : 0;
            list_pos = int16_t(n);
            // The recipe is fetched before current_recipe takes the picked row's value on the next
            // line; load_recipe_view then works from the new one.
            if (Recipe* r = get_recipe()) r->flag = 1;
            current_recipe = int32_t(row->user_word_1);
            load_recipe_view();
            list_open = 0;
            // The list lies over the dish picture, so input_zoom_open compares this time with the
            // current one and ignores clicks that come too soon after the list closes.
            list_close_time = sys.frame_time_ms;
            return true;
        }
    }
    return input_double_click();
}

// ---- the input steps the entries share

bool RecipeIn::input_double_click() {
    // The area runs from 0 to 32767 both ways to cover the whole screen. A true result makes the
    // caller report the input as handled.
    return input_device.is_double_pressed_in_area(0, 0, 32767, 32767, BUTTON_LEFT) != 0;
}

bool RecipeIn::input_zoom_popup() {
    // While the popup is open this returns true whatever the mouse does, so detect goes no further
    // and the page behind gets no input. Drags turn the popup's own view, not the page's.
    if (!(zoom_popup.state & PopUpWin::OPEN)) return false;
    zoom_popup.detect();
    if (dragging_in(zoom_view3d)) turn_camera(zoom_view3d, input_device.delta_x, input_device.delta_y, false);
    return true;
}

// A left click outside the list's rectangle closes it. The header reaches higher than that
// rectangle: with the book at 0,0, a click at 100,60 with the list open is taken here, and since
// detect then returns, input_list_header cannot open the list again in the same pass.
bool RecipeIn::input_list_close() {
    if (!list_open || !input_device.is_clicked(BUTTON_LEFT) || mouse_in(x1 + 12, y1 + 80, x1 + 268, y1 + 393))
        return false;
    list_open = 0;
    list_close_time = sys.frame_time_ms;
    return true;
}

// Toggles the drop-down list from the recipe name's header. `set_range` tells whether the scroll
// bar is fitted to the category's rows on opening.
bool RecipeIn::input_list_header(bool set_range) {
    if (!input_device.is_clicked_in_area(x1 + 34, y1 + 42, x1 + 248, y1 + 88, BUTTON_LEFT)) return false;
    CategorySlot* slot = current_slot();
    if (list_open && slot)
        for (int32_t k = 1; k <= slot->count(); ++k)
            slot->row(k)->pressed = 0;
    // A list of one row or none offers no choice, so the click leaves list_open as it is but still
    // counts as handled.
    if (slot && slot->count() > 1) list_open = list_open ? 0 : 1;
    if (list_open) {
        // list_pos is 0 when no row is selected; the scroll bar's range starts at 1.
        if (set_range && slot) list_scroll_bar.set_range(1, slot->count(), list_pos ? list_pos : 1);
    } else {
        list_close_time = sys.frame_time_ms;
    }
    return true;
}

void RecipeIn::input_cursor() {
    const bool over_dish = mouse_in(x1 + 15, y1 + 205, x1 + 265, y1 + 345);
    // The turning cursor shows over the same rectangle that input_zoom_open accepts clicks in, and
    // only with a dish present and the list closed.
    mouse_cursor.set_cursor(dish_actor && !list_open && over_dish ? CURSOR_TURN : CURSOR_NORMAL);
}

bool RecipeIn::input_zoom_open() {
    // The time since the list closed must exceed ZOOM_BLOCK_MS, so the click that picked a row or
    // closed the list does not open the zoom as well.
    if (!dish_actor || list_open || sys.frame_time_ms - list_close_time <= ZOOM_BLOCK_MS ||
        !input_device.is_clicked_in_area(x1 + 15, y1 + 205, x1 + 265, y1 + 345, BUTTON_LEFT))
        return false;
    zoom_popup.open();
    state = 2;
    mouse_cursor.set_cursor(CURSOR_NORMAL);
    return true;
}

// Does not look at list_open itself: detect returns earlier while the list is open, so a drag over
// the list never gets here from there.
bool RecipeIn::input_drag(bool reversed) {
    if (!dish_actor || !dragging_in(view3d)) return false;
    turn_camera(view3d, input_device.delta_x, input_device.delta_y, reversed);
    return true;
}

// Callers set list_pos first and pass the recipe that was shown until now, because current_recipe
// is replaced here from the new position.
void RecipeIn::show_list_pos(Recipe* left) {
    if (left) left->flag = 1;
    current_recipe = get_list_recipe(list_pos);
    load_recipe_view();
}

// Moves within the current category and wraps at both ends. With 5 rows, a step of +1 from row 5
// gives 6 and becomes 1; a step of -1 from row 1 gives 0 and becomes 5.
void RecipeIn::step_recipe(int32_t step) {
    CategorySlot* slot = current_slot();
    if (!slot || slot->count() == 0) return;
    // Position 0 means no row is selected. There is nothing to step from, so only the row marks
    // and the scroll bar are brought up to date.
    if (list_pos != 0) {
        int32_t n = list_pos + step;
        if (n < 1) n = slot->count();
        if (n > slot->count()) n = 1;
        list_pos = int16_t(n);
        show_list_pos(get_recipe());
    }
    follow_current_row();
}

// The previous arrow is asked first, and the next arrow only if that one did not react, so one
// pass moves by one recipe at most.
bool RecipeIn::detect_recipe_arrows() {
    // Both arrows repeat while held.
    const int32_t step = prev_recipe_button.detect(0, 0, -1, 0, 0, 1)   ? -1
                         : next_recipe_button.detect(0, 0, -1, 0, 0, 1) ? 1
                                                                        : 0;
    if (step) step_recipe(step);
    return step != 0;
}

// Finds the row by the recipe stored in it, not by list_pos. The loop runs down without stopping,
// so the lowest matching row sets the scroll bar last; without a match the bar stays where it is.
void RecipeIn::follow_current_row() {
    CategorySlot* slot = current_slot();
    if (!slot) return;
    mark_rows(current_category, current_recipe);
    for (int32_t k = slot->count(); k >= 1; --k)
        if (int32_t(slot->row(k)->user_word_1) == current_recipe) list_scroll_bar.set_position(k);
}

// Unlike step_recipe, running off either end of a category goes on into the next one that has
// rows.
void RecipeIn::step_contest_recipe(int32_t step) {
    // Recipe types beyond the number of category slots have no list, so the walk must not index
    // them.
    const int32_t types = std::min(recipe_res.get_type_count(), CATEGORIES);
    CategorySlot* slot = current_slot();
    if (slot && list_pos != 0) {
        // Fetched before the position, category and current_recipe change; show_list_pos needs the
        // recipe being left.
        Recipe* left = get_recipe();
        if (list_pos + step >= 1 && list_pos + step <= slot->count()) {
            list_pos = int16_t(list_pos + step);
        } else {
            // The nearest category with rows that way round, at worst this one again.
            int32_t c = current_category;
            for (int32_t k = 0; k < types; ++k) {
                // Adding `types` keeps the remainder from going negative: with 4 types, a step of
                // -1 from category 0 gives (0 - 1 + 4) % 4 = 3.
                c = (c + step + types) % types;
                if (category_slots[c].count() > 0) break;
            }
            for (int32_t i = 0; i < CATEGORIES; ++i)
                category_slots[i].button.pressed = i == c ? 1 : 0;
            // Has to run while current_category still names the category being left.
            mark_rows(current_category, 0);
            current_category = c;
            // Going back enters the new category at its last row, going forward at its first, so
            // the order of recipes reads on without a jump.
            list_pos = int16_t(step < 0 ? category_slots[c].count() : 1);
            list_scroll_bar.set_range(1, category_slots[c].count(), list_pos);
        }
        show_list_pos(left);
    }
    follow_current_row();
}

// Each category remembers the recipe last shown in it, and returning to the category selects that
// recipe again if it still exists and is listed.
void RecipeIn::change_category(int32_t category) {
    CategorySlot* old = current_slot();
    // Saved before current_category is overwritten, since both the key and get_list_recipe depend
    // on it.
    if (old && list_pos != 0 && recipe_array.get(get_list_recipe(list_pos)))
        category_recipe[current_category] = get_list_recipe(list_pos);
    if (old)
        for (int32_t k = 1; k <= old->count(); ++k)
            old->row(k)->pressed = 0;
    current_category = category;
    for (int32_t i = 0; i < CATEGORIES; ++i)
        category_slots[i].button.pressed = i == category ? 1 : 0;
    // Done before the empty check, so a category without rows ends with no dish and no current
    // recipe rather than those of the previous one.
    remove_preview_actors();
    current_recipe = 0;
    CategorySlot& slot = category_slots[category];
    if (slot.count() == 0) return;
    const int32_t remembered = category_recipe[category];
    // The remembered recipe may have been removed, or filtered out of the list since; in either
    // case the loop finds nothing and the first row is selected instead.
    for (int32_t k = slot.count(); k >= 1 && recipe_array.get(remembered); --k) {
        if (int32_t(slot.row(k)->user_word_1) != remembered) continue;
        slot.row(k)->pressed = 1;
        list_pos = int16_t(k);
        current_recipe = remembered;
        list_scroll_bar.set_range(1, slot.count(), k);
        load_recipe_view();
        return;
    }
    select_first_row(category);
}

// ---- the normal book

int32_t RecipeIn::detect() {
    // Handlers run in order of priority and the first to take the input ends the pass with 1; 0
    // leaves it to others. The view-only and offer modes have input paths of their own.
    if (!is_open || tutorial_gate_closed()) return 0;
    if (view_only) return detect_view_only();
    if (offer_mode) return detect_offer();

    const Firm* firm = selected_firm();
    const FoodMenu* menu = firm ? firm->get_food_menu() : nullptr;
    // Refreshed on each pass, before any popup can return, so both buttons follow the selected
    // restaurant: they need a menu whose id is not 0.
    add_to_menu_button.head.enabled = open_menu_button.head.enabled = menu && menu->id != 0 ? 1 : 0;
    if (supplier_panel.visible) return supplier_panel.detect_if_active(0);

    // An open popup returns 1 even if none of its buttons was pressed, which keeps the page
    // beneath from reacting.
    if (duplicate_popup.state & PopUpWin::OPEN) {
        if (duplicate_popup.detect() == 1) {
            duplicate_recipe();
            // The copy is listed in its recipe's category; the recipe copied stays shown.
            const int32_t kept = current_recipe;
            if (menu_mode == 1)
                build_menu_lists();
            else
                open_for_current_firm();
            // Rebuilding the lists can select another recipe, so the kept one is put back and its
            // row looked up again: the new copy may have shifted the sorted rows.
            current_recipe = kept;
            if (CategorySlot* slot = current_slot()) {
                list_scroll_bar.set_range(1, slot->count(), 1);
                for (int32_t k = slot->count(); k >= 1; --k)
                    if (int32_t(slot->row(k)->user_word_1) == current_recipe) {
                        slot->row(k)->pressed = 1;
                        list_pos = int16_t(k);
                    }
            }
        }
        return 1;
    }
    if (message_popup.state & PopUpWin::OPEN) {
        if (message_popup.detect() == 1)
            if (Recipe* r = get_recipe()) r->flag = 1;
        return 1;
    }
    if (input_zoom_popup()) return 1;

    // The contest button closes the book as well where an entry shows it.
    if (close_button.detect(KEY_ESC) || (contest_button.head.visible && contest_button.detect())) {
        close();
        free_lists();
        return 1;
    }
    // Swallows an Esc that the close button did not take, so that it does not go on to other input
    // handlers.
    if (input_device.event_char == KEY_ESC) return 1;

    const int16_t divisions = int16_t(recipe_res.get_division_count());
    // Divisions count from 1 and wrap: back from 1 goes to the last, forward from the last to 1.
    // No return follows, so the other controls are still asked in this pass.
    if (prev_division_button.detect())
        set_division(division == 1 ? divisions : int16_t(division - 1));
    else if (next_division_button.detect())
        set_division(division == divisions ? 1 : int16_t(division + 1));

    for (int32_t i = 0; i < recipe_res.get_type_count() && i < CATEGORIES; ++i) {
        if (!category_slots[i].button.detect()) continue;
        list_open = 0;
        change_category(i);
        return 1;
    }
    if (input_list_close()) return 1;
    // Everything below acts on a shown recipe. The popups, closing, divisions and category tabs
    // stand above this line so that they still work in an empty category.
    if (!get_recipe()) return 0;
    if (input_list_header(true)) return 1;
    // While the list is open, the buttons, arrows, ingredient rows and dish below get no input.
    if (list_open) return detect_list() ? 1 : 0;

    for (auto [tab, mode] : {std::pair{&all_recipes_tab, 0}, std::pair{&menu_recipes_tab, 1}}) {
        if (!tab->detect()) continue;
        if (Recipe* r = get_recipe()) r->flag = 1;
        free_lists();
        menu_mode = uint8_t(mode);
        // Cleared so that the reopened book does not keep a recipe that the other tab's lists may
        // lack.
        current_recipe = 0;
        open_for_current_firm();
        return 1;
    }
    if (duplicate_button.detect()) {
        if (get_recipe()) {
            duplicate_popup.set_text(t_recipe.recipein_29());
            duplicate_popup.open();
        }
        return 1;
    }
    if (add_to_menu_button.detect()) {
        add_to_menu();
        return 1;
    }
    if (open_menu_button.detect()) {
        open_food_menu_book();
        return 1;
    }
    if (detect_recipe_arrows()) return 1;
    if (detect_ingredient_rows()) return 1;

    input_cursor();
    // Asked before the drag, so a click that opens the zoom does not also turn the dish in the
    // same pass.
    if (input_zoom_open()) return 1;
    if (input_drag(false)) return 1;
    return input_double_click() ? 1 : 0;
}

void RecipeIn::open_food_menu_book() {
    Firm* firm = selected_firm();
    FoodMenu* menu = firm ? firm->get_food_menu() : nullptr;
    if (!menu) return;
    food_menu_interface.set_menu(menu->id);
    food_menu_interface.is_open = 1;
    food_menu_interface.open();
    const int16_t page = food_menu_interface.find_recipe_page(int16_t(current_recipe));
    // The left page of a spread has an odd number: a recipe found on page 6 opens the spread at 5,
    // one on page 7 at 7. A result of 0 or less leaves the page as it was.
    if (page > 0) food_menu_interface.left_page = page % 2 == 0 ? int16_t(page - 1) : page;
    // When the book serves a set menu, that set's section overrides the recipe's own page, with
    // the same rounding to an odd page.
    if (set_menu_target == 1 || set_menu_target == 2) {
        const int32_t first = food_menu_interface
                                  .sections[set_menu_target == 1 ? FdMenuIn::SET1_SECTION : FdMenuIn::SET2_SECTION]
                                  .first_page;
        if (first > 0) food_menu_interface.left_page = int16_t(first % 2 == 0 ? first - 1 : first);
    }
    close();
    free_lists();
}

void RecipeIn::duplicate_recipe() {
    const Recipe* original = get_recipe();
    if (!original) return;
    // Creates a new recipe from the same base recipe and origin; its ingredients are then carried
    // over one by one below.
    const int16_t n = recipe_array.add_recipe(original->recipe, false, original->origin);
    Recipe* copy = recipe_array.get(n);
    // Without a copy there is nothing to fill, and no message appears.
    if (!copy) return;
    for (int32_t k = original->get_batch_count(); k >= 1; --k)
        if (const Ingredient* b = original->get_batch(k))
            copy->set_ingredient(b->ingredient_id, b->quality, b->amount, b->flag, b->supplier_id);
    message_popup.set_text(t_recipe.recipein_2(copy->name));
    message_popup.open();
}

// Adds the shown recipe to one of the two set menus when set_menu_target is 1 or 2, otherwise to
// the ordinary menu, and reports the outcome in the message popup.
void RecipeIn::add_to_menu() {
    Firm* firm = selected_firm();
    FoodMenu* menu = firm ? firm->get_food_menu() : nullptr;
    const Recipe* recipe = get_recipe();
    const RecipeInfo* info = info_of(recipe);
    if (!menu || !info) return;
    const int32_t type = info->get_type_for_firm(firm);
    const char* text = "";
    if (set_menu_target == 1 || set_menu_target == 2) {
        const int32_t page = set_menu_target;
        // The order of the tests matters: add_to_page does the adding as part of its condition, so
        // it must run only after the recipe is known not to be on that page. The last two branches
        // explain a refusal.
        if (menu->get_page(page)->find_entry(current_recipe, type))
            text = t_recipe.recipein_15(int16_t(page));
        else if (menu->add_to_page(page, current_recipe, true))
            text = t_recipe.recipein_28(recipe->name, int16_t(page));
        else if (type == 1)
            text = t_recipe.recipein_16();
        else
            text = t_recipe.recipein_14(type >= 1 && type <= recipe_res.get_type_count() ? recipe_res.get_type(type)->name : "",
                                        int16_t(page));
    } else if (type >= 1 && type <= recipe_res.get_type_count() &&
               menu->count_dishes_of_type(type) < recipe_res.get_type(type)->max_on_menu) {
        // The limit is per recipe type: with at most 8 allowed, a type holding 7 dishes gets here
        // and one holding 8 gets the refusal below. Only the text depends on whether the dish is
        // already listed.
        text = menu->find_dish(current_recipe) ? t_recipe.recipein_19(recipe->name) : t_recipe.recipein_18(recipe->name);
        // The message is formatted before the menu changes: the add recomputes the restaurant's
        // ratings, which may format texts of their own into the shared buffer.
        message_popup.set_text(text);
        // Uses the price shown on the page, which in the menu tab comes from the menu's dish
        // rather than the recipe.
        menu->add_dish(current_recipe, shown_price, 1, recipe->text, 0);
        message_popup.open();
        return;
    } else {
        // The type can be 0 or out of range here, so its name is read only after a range check.
        text = t_recipe.recipein_11(type >= 1 && type <= recipe_res.get_type_count() ? recipe_res.get_type(type)->name : "");
    }
    message_popup.set_text(text);
    message_popup.open();
}
