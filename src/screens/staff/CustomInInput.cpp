// The customer panel's input: closing, picking a customer from the list, the tabs, stepping
// through the customers, the camera following the shown customer, a dish opening the recipe
// book and the offer button opening the dish-offer dialog.
#include "screens/staff/CustomIn.h"

#include "food/FoodOrder.h"
#include "game/Tutorial.h"
#include "interior/Floor.h"
#include "people/UnitCustomer.h"
#include "screens/menu/OfferFd.h"
#include "screens/menu/RecipeIn.h"
#include "shell/InputDevice.h"
#include "shell/Sys.h"
#include "unit/UnitArray.h"
#include "view/CityView.h"

namespace {
constexpr int32_t CUSTIN_ESCAPE = 27;
constexpr int32_t TUTORIAL_CUSTOMERS = 6, STEP_ORDER_TAB = 27;

// True when either the left or the right button was double-pressed inside the rectangle, so both
// buttons work the same way on the panel's hot areas.
bool custin_double_in(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    return input_device.is_double_pressed_in_area(x1, y1, x2, y2, BUTTON_LEFT) ||
           input_device.is_double_pressed_in_area(x1, y1, x2, y2, BUTTON_RIGHT);
}
} // namespace

// Takes a position in the recipe array, not a recipe number. The other panels are closed before
// is_open is set, because closing afterwards would run over the book just opened.
void CustomIn::open_recipe_book_on(int32_t recipe_pos) {
    city_view.close_all_panels(true, true, false);
    recipe_menu_interface.is_open = 1;
    recipe_menu_interface.open_for_current_firm();
    recipe_menu_interface.show_recipe(recipe_pos);
}

// Tabs are numbered from 1 while the array starts at 0, hence t + 1: new_tab 2 presses the order
// button and releases the other two.
void CustomIn::select_tab(int16_t new_tab) {
    Button* tabs[3] = {&profile_tab_button, &order_tab_button, &complaint_tab_button};
    for (int32_t t = 0; t < 3; ++t)
        tabs[t]->pressed = t + 1 == new_tab ? 1 : 0;
    tab = new_tab;
}

// The position is a row number counted from 1. Following stops here because the camera was
// following the customer shown before; the flag is cleared with it so that the next double press
// starts a new follow.
void CustomIn::pick_row(int32_t position) {
    list_position = int16_t(position);
    shown_customer = customer_rows[position].customer_id;
    show_customer();
    city_view.stop_camera_follow(false);
    follow_unit = 0;
}

// Returns 1 as soon as something takes the input, so the order of the tests is their priority:
// closing first, then the list page or the customer page.
int32_t CustomIn::detect() {
    if (!is_open || blocked()) return 0;
    InputDevice& in = input_device;
    if (close_button.detect(CUSTIN_ESCAPE) > 0) {
        close();
        close_tick = sys.frame_time_ms;
        return 1;
    }
    // Escape is consumed even when the close button did not react to it.
    if (in.event_char == CUSTIN_ESCAPE) return 1;
    if (page == LIST_PAGE) {
        if (list_scroll.detect()) return 1;
        for (int32_t i = 1; i <= list_count; ++i) {
            Button& b = customer_rows[i].row_button;
            if (!b.detect()) continue;
            // The row is released at once, so it does not look held down when the list comes back.
            b.pressed = 0;
            list_position = int16_t(i);
            shown_customer = customer_rows[i].customer_id;
            page = CUSTOMER_PAGE;
            list_button.head.enabled = 1;
            // The complaint range is computed from the shown customer, so shown_customer has to be
            // set before this call.
            update_complaint_range();
            set_up_preview_light();
            show_customer();
            if (tutorial_state.tutorial_number == TUTORIAL_CUSTOMERS &&
                tutorial_state.get_cur_step() == STEP_ORDER_TAB)
                select_tab(ORDER_TAB);
            return 1;
        }
        return custin_double_in(8, 32, 235, 439) ? 1 : 0;
    }
    // The dish boxes lie inside the panel rectangle tested further down, which would swallow their
    // double presses if it came first.
    if (detect_order_page()) return 1;
    UnitCustomer* c = get_shown_customer();
    if (tab == PROFILE_TAB && c)
        if (const FoodOrder* o = c->get_food_order(); o && o->state <= FoodOrder::STATE_AT_TABLE &&
                                                      !o->is_beverage() &&
                                                      custin_double_in(24, 238, 64, 278)) {
            open_recipe_book_on(o->recipe);
            return 1;
        }
    // The portrait toggles following: one double press starts it, the next one stops it.
    if (custin_double_in(24, 104, 96, 160)) {
        if (follow_unit) {
            city_view.stop_camera_follow(false);
            follow_unit = 0;
        } else if (Unit* u = unit_array.get_unit(shown_customer)) {
            const Floor* floor = u->get_floor();
            // A customer on another floor needs that storey selected before the camera can follow
            // there.
            if (floor && floor != city_view.get_place())
                city_view.select_occupier(city_view.selected_occupier, floor->storey);
            city_view.camera_follow_unit(shown_customer, 200.0f, 0.376f);
            follow_unit = 1;
        }
        return 1;
    }
    if (list_button.detect() > 0) {
        page = LIST_PAGE;
        list_button.head.enabled = 0;
        clear_preview();
        return 1;
    }
    Button* tabs[3] = {&profile_tab_button, &order_tab_button, &complaint_tab_button};
    for (int16_t t = 0; t < 3; ++t)
        if (tabs[t]->detect()) {
            select_tab(int16_t(t + 1));
            return 1;
        }
    if (last_customer_button.detect(0, 0, -1, 0, 0, 1)) {
        // Stepping wraps round: with 5 customers, going back from row 1 gives row 5, and going on
        // from row 5 gives row 1.
        pick_row(list_position < 2 ? list_count : list_position - 1);
        return 1;
    }
    if (next_customer_button.detect(0, 0, -1, 0, 0, 1)) {
        pick_row(list_position < list_count ? list_position + 1 : 1);
        return 1;
    }
    if (offer_button.detect()) {
        offer_favor_food_panel.open();
        offer_button.pressed = 1;
        return 1;
    }
    if (custin_double_in(8, 32, 235, 439)) return 1;
    if (detect_complaint_page()) return 1;
    // The bar is polled just in the five-row layout, the one where disp_order_page draws it.
    if (order_rows() == 5 && tab == ORDER_TAB && order_scroll.detect()) return 1;
    return 0;
}

int32_t CustomIn::detect_order_page() {
    const UnitCustomer* c = get_shown_customer();
    if (tab != ORDER_TAB || !c) return 0;
    const int32_t rows = order_rows(), first = order_scroll.position;
    // Tests the same boxes that disp_order_page draws: scrolled to 2, item 4 has k = 2 and is hit
    // between y 288 and 328. Beverages have no recipe to open.
    for (int32_t i = 0; i < c->order_count; ++i) {
        const int32_t k = i - first;
        if (k < 0 || k >= rows || c->order_items[i].is_beverage()) continue;
        if (custin_double_in(24, 194 + 47 * k, 64, 234 + 47 * k)) {
            open_recipe_book_on(c->order_items[i].item_id);
            return 1;
        }
    }
    return 0;
}

int32_t CustomIn::detect_complaint_page() {
    return tab == COMPLAINT_TAB && complaint_scroll.detect() ? 1 : 0;
}
