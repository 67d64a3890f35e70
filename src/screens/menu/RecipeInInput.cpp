// The recipe book's input: the close button (and Esc), the category tabs, the recipe arrows,
// the drop-down list with its rows, the add-to-menu button, the ingredient rows and the dish
// preview's zoom; the book swallows double clicks so that they do not reach the 3D world.
#include "screens/menu/RecipeIn.h"

#include "firm/Firm.h"
#include "food/FoodMenu.h"
#include "food/FoodMenuPage.h"
#include "food/Recipe.h"
#include "food/RecipeArray.h"
#include "food/RecipeRes.h"
#include "scene/View3D.h"
#include "scene/ViewCamera.h"
#include "screens/TutorialGate.h"
#include "shell/InputDevice.h"
#include "shell/MouseCursor.h"
#include "shell/Sys.h"
#include "tables/T_RECIPE.h"

#include <algorithm>

namespace {
constexpr int32_t KEY_ESC = 27;
constexpr int32_t CURSOR_NORMAL = 1, CURSOR_TURN = 7;

bool mouse_in(int32_t ax, int32_t ay, int32_t bx, int32_t by) {
    return input_device.mouse_x >= ax && input_device.mouse_x <= bx && input_device.mouse_y >= ay &&
           input_device.mouse_y <= by;
}

bool any_double_click() {
    return input_device.is_double_pressed_in_area(0, 0, 32767, 32767, BUTTON_LEFT) != 0;
}

constexpr float DRAG_TURN_LIMIT = 2.9670597f;  // 170 degrees in one pass
constexpr float DRAG_PITCH_MIN = 0.34906584f;  // 20 degrees
constexpr float DRAG_PITCH_MAX = 1.5707964f;   // 90 degrees
constexpr float DRAG_PIXELS_PER_RADIAN = 400.0f;

// Whether the left button is held with the mouse strictly inside the view's viewport.
bool dragging_in(const View3D* view) {
    const InputDevice& in = input_device;
    return view && in.is_button_down(BUTTON_LEFT) && in.mouse_x > view->x1 && in.mouse_x < view->x2 &&
           in.mouse_y > view->y1 && in.mouse_y < view->y2;
}
} // namespace

void RecipeIn::turn_camera(View3D* view, int32_t dx, int32_t dy, bool reversed) {
    if (!view) return;
    ViewCamera camera;
    view->get_camera(&camera);
    const float yaw = std::clamp(float(dx) / DRAG_PIXELS_PER_RADIAN, -DRAG_TURN_LIMIT, DRAG_TURN_LIMIT);
    camera.heading += reversed ? -yaw : yaw;
    camera.tilt += std::clamp(float(dy) / DRAG_PIXELS_PER_RADIAN, -DRAG_TURN_LIMIT, DRAG_TURN_LIMIT);
    camera.tilt = std::clamp(camera.tilt, DRAG_PITCH_MIN, DRAG_PITCH_MAX);
    view->set_camera(&camera);
}

void RecipeIn::refresh_recipe() {
    (void)get_list_recipe(list_pos); // the recipe's own update hook does nothing
}

bool RecipeIn::detect_list() {
    if (tutorial_gate_closed()) return false;
    if (list_scroll_bar.detect()) return true;
    CategorySlot* slot = current_slot();
    if (slot) {
        const int32_t p = list_scroll_bar.position < 1 ? 1 : list_scroll_bar.position;
        const int32_t last = p + LIST_ROWS - 1 < slot->count() ? p + LIST_ROWS - 1 : slot->count();
        for (int32_t n = p; n <= last; ++n) {
            Button* row = slot->row(n);
            if (!row->detect()) continue;
            for (int32_t k = 1; k <= slot->count(); ++k)
                slot->row(k)->pressed = k == n ? 1 : 0;
            list_pos = int16_t(n);
            if (Recipe* r = get_recipe()) r->flag = 1;
            current_recipe = int32_t(row->user_word_1);
            load_recipe_view();
            list_open = 0;
            list_close_time = sys.frame_time_ms;
            return true;
        }
    }
    return any_double_click();
}

int32_t RecipeIn::detect() {
    if (!is_open || tutorial_gate_closed()) return 0;
    if (zoom_popup.state & PopUpWin::OPEN) {
        zoom_popup.detect();
        if (dragging_in(zoom_view3d)) turn_camera(zoom_view3d, input_device.delta_x, input_device.delta_y, false);
        return 1;
    }
    if (any_popup_open()) {
        duplicate_popup.detect();
        message_popup.detect();
        return 1;
    }
    if (close_button.detect(KEY_ESC) || (contest_button.head.visible && contest_button.detect())) {
        close();
        free_lists();
        return 1;
    }
    for (int32_t i = 0; i < recipe_res.get_type_count() && i < CATEGORIES; ++i) {
        if (!category_slots[i].button.detect() || category_slots[i].count() == 0) continue;
        if (Recipe* r = get_recipe()) r->flag = 1;
        list_open = 0;
        select_first_row(i);
        return 1;
    }
    if (list_open && input_device.is_clicked(BUTTON_LEFT) && !mouse_in(x1 + 12, y1 + 80, x1 + 268, y1 + 393)) {
        list_open = 0;
        list_close_time = sys.frame_time_ms;
        return 1;
    }
    if (!get_recipe()) return 0;
    CategorySlot* slot = current_slot();
    if (input_device.is_clicked_in_area(x1 + 34, y1 + 42, x1 + 248, y1 + 88, BUTTON_LEFT)) {
        if (slot && slot->count() > 1) {
            list_open = list_open ? 0 : 1;
            if (list_open)
                list_scroll_bar.set_range(1, slot->count(), list_pos ? list_pos : 1);
            else
                list_close_time = sys.frame_time_ms;
        }
        return 1;
    }
    if (list_open) return detect_list() ? 1 : 0;
    const int32_t step = prev_recipe_button.detect(0, 0, -1, 0, 0, 1) ? -1 : next_recipe_button.detect(0, 0, -1, 0, 0, 1) ? 1 : 0;
    if (step && slot && slot->count() > 0) {
        int32_t n = list_pos + step;
        if (n < 1) n = slot->count();
        if (n > slot->count()) n = 1;
        if (Recipe* r = get_recipe()) r->flag = 1;
        list_pos = int16_t(n);
        current_recipe = get_list_recipe(n);
        load_recipe_view();
        mark_rows(current_category, current_recipe);
        list_scroll_bar.set_position(n);
        return 1;
    }
    if (add_to_menu_button.detect()) {
        add_to_menu();
        return 1;
    }
    if (detect_ingredient_rows()) return 1;

    const bool over_dish = mouse_in(x1 + 15, y1 + 205, x1 + 265, y1 + 345);
    mouse_cursor.set_cursor(dish_actor && !list_open && over_dish ? CURSOR_TURN : CURSOR_NORMAL);
    if (dish_actor && sys.frame_time_ms - list_close_time > ZOOM_BLOCK_MS &&
        input_device.is_clicked_in_area(x1 + 15, y1 + 205, x1 + 265, y1 + 345, BUTTON_LEFT)) {
        zoom_popup.open();
        state = 2;
        mouse_cursor.set_cursor(CURSOR_NORMAL);
        return 1;
    }
    if (dish_actor && dragging_in(view3d)) {
        // The offered dish turns the other way from every other entry's.
        turn_camera(view3d, input_device.delta_x, input_device.delta_y, offer_mode != 0);
        return 1;
    }
    return any_double_click() ? 1 : 0;
}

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
        text = menu->find_dish(current_recipe) ? t_recipe.recipein_19(recipe->name) : t_recipe.recipein_18(recipe->name);
        // The message is formatted before the menu changes: the add recomputes the restaurant's
        // ratings, which may format texts of their own into the shared buffer.
        message_popup.set_text(text);
        menu->add_dish(current_recipe, shown_price, 1, recipe->text, 0);
        message_popup.open();
        return;
    } else {
        text = t_recipe.recipein_11(type >= 1 && type <= recipe_res.get_type_count() ? recipe_res.get_type(type)->name : "");
    }
    message_popup.set_text(text);
    message_popup.open();
}
