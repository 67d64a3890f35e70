// The staff screen's side panel frame, the chef status view (the dish being cooked, the
// chef's skill for it, its star ratings and cooking time) and the restaurant's cooking queue.
#include "screens/staff/ChefIn.h"

#include "core/Misc.h"
#include "firm/Firm.h"
#include "food/FoodOrder.h"
#include "food/Recipe.h"
#include "food/RecipeArray.h"
#include "food/RecipeRes.h"
#include "game/Game.h"
#include "game/Help.h"
#include "people/UnitChef.h"
#include "screens/menu/RecipeIn.h"
#include "shell/InputDevice.h"
#include "tables/GamePlayRes.h"
#include "tables/T_CHEFIN.h"
#include "ui/BmpRes.h"
#include "ui/Font2D.h"
#include "ui/View2D.h"
#include "unit/Unit.h"
#include "unit/UnitArray.h"
#include "view/CityView.h"

#include <cstdlib>

namespace chefin_status {
constexpr uint32_t STATUS_WHITE = 0xFFFFFFFF, STATUS_BLACK = 0xFF000000;
constexpr const char* QUEUE_TYPE_ICONS[15] = {"bre",  "app",   "soup",  "main",  "des",  "cHot", "cIced", "cTea",
                                              "cOth", "cFood", "dCake", "dPast", "dSorb", "dOth", "dBev"};
constexpr const char* QUEUE_CLASS_ICONS[6] = {"usa", "french", "italian", "german", "coffee", "dessert"};

void bitmap(int32_t x, int32_t y, const char* name, BmpRes* set = &chef_panel_res) {
    view_2d.draw_bitmap(x, y, name, set, STATUS_WHITE, 0, 0, 0, -1, -1, -1, -1, 0, -1, -1, 0.0f);
}
// A part of a bitmap: source rectangle (sx1, sy1) - (sx2, sy2), stretched to (x2, y2) when
// they are not -1.
void slice(int32_t x, int32_t y, const char* name, int32_t sx1, int32_t sy1, int32_t sx2, int32_t sy2,
           int32_t x2 = -1, int32_t y2 = -1) {
    view_2d.draw_bitmap(x, y, name, &chef_panel_res, STATUS_WHITE, 0, 0, 0, sx1, sy1, sx2, sy2, 0, x2, y2, 0.0f);
}

// The time step of the cooking-time scale, read once.
int32_t minutes_per_clock() {
    // Text that is not a number gives 0 here, which clock_count answers with no clocks.
    static const int32_t value = std::atoi(tuning_value("RECIPEIN", "NUMMIN"));
    return value;
}

// An order waits while it is in use, is no beverage and has not reached the cooking state. The
// counter, the drawn queue and its names all use this one test, which keeps them in step.
bool is_waiting(const FoodOrder* o) {
    return o && o->in_use && !o->is_beverage() && o->state < FoodOrder::STATE_COOKING;
}

// Five places of stars from x 63, 12 apart: whole stars, then a half star when asked.
void star_row(int32_t y, int32_t whole, bool half) {
    // whole drops by one at each place, so it reaches 0 just after the last full star: 3 with a
    // half gives three full stars, a half on the fourth place and nothing on the fifth.
    for (int32_t i = 1; i <= 5; ++i, --whole) {
        const int32_t x = 63 + 12 * (i - 1);
        if (whole > 0)
            bitmap(x, y, "star_fu");
        else if (whole == 0 && half)
            bitmap(x, y, "star_ha");
    }
}

// What the chef is cooking, looked up afresh by each pass. Any pointer may be null, and a chef
// without an order is simply not cooking, so callers test the ones they use.
struct CurrentDish {
    UnitChef* chef = nullptr;
    FoodOrder* order = nullptr;
    Recipe* recipe = nullptr;
    const RecipeInfo* info = nullptr;
};
CurrentDish current_dish(int32_t selected_chef) {
    CurrentDish d;
    Unit* u = unit_array.get_unit(selected_chef);
    d.chef = u ? u->as_chef() : nullptr;
    d.order = d.chef ? d.chef->get_station(false) : nullptr;
    if (d.order) {
        d.recipe = recipe_array.get(d.order->recipe);
        d.info = recipe_res.get_recipe(recipe_array.get_recipe_id(d.order->recipe));
    }
    return d;
}
} // namespace chefin_status
namespace cst = chefin_status;

// Rounds the time up to whole steps and stops at 5. With a step of 10, 25 minutes give 3 clocks
// and 90 give 5; a time or step of 0 or less gives none.
int32_t ChefIn::clock_count(int32_t total_minutes) {
    const int32_t n = cst::minutes_per_clock();
    if (total_minutes <= 0 || n <= 0) return 0;
    for (int32_t k = 1; k <= 4; ++k)
        if (total_minutes <= k * n) return k;
    return 5;
}

// Only the middle band is stretched; the top and bottom keep their size so their artwork is not
// distorted. With a stretch of 100 the band covers y 282 to 411 and the bottom starts at 412.
void ChefIn::draw_panel_frame(int16_t stretch) {
    cst::slice(8, 32, "panelTp", 0, 0, 206, 250, 214, 281);
    cst::slice(8, 282, "panelTp", 0, 250, 206, 280, 214, 311 + stretch);
    cst::slice(8, 312 + stretch, "panelTp", 0, 280, 206, 312, 214, 343 + stretch);
    // These edges describe the plain side panel, and draw_mystery_window later moves the right one
    // outward.
    panel_x1 = 8, panel_y1 = 32, panel_x2 = 214, panel_y2 = list_bottom_panel - 1;
}

int32_t ChefIn::count_waiting_orders() const {
    const Firm* firm = city_view.get_selected_firm();
    int32_t c = 0;
    for (int32_t i = 1; firm && i <= firm->food_orders.count; ++i)
        if (cst::is_waiting(firm->get_food_order(i))) ++c;
    return c;
}

void ChefIn::update_queue_range() {
    if (!city_view.get_selected_firm()) return;
    const int32_t c = count_waiting_orders();
    // With 12 waiting orders and 8 rows the maximum is 5; when all of them fit it is 0.
    queue_scroll.set_max(c > queue_rows ? c - queue_rows + 1 : 0);
}

void ChefIn::draw_status() {
    help.set_help_area(63, 311, 163, 329, "ChStSk");
    help.set_help_area(63, 335, 163, 353, "ChStRr");
    help.set_help_area(63, 359, 163, 377, "ChStOrr");
    help.set_help_area(63, 387, 163, 405, "ChStCt");
    // The empty gauge is drawn first, because the filled part is laid over it.
    cst::slice(63, 311, "stGuaBg", 0, 0, 135 - 63, -1);
    cst::bitmap(16, list_bottom - 23, "queueBot");

    const cst::CurrentDish d = cst::current_dish(selected_chef);
    if (d.order && d.recipe && d.info) {
        cst::bitmap(24, 264, "stPreBg");
        view_2d.draw_bitmap(21, 269, d.info->code, &recipe_preview_res, cst::STATUS_WHITE, 0, 0, 0, -1, -1, -1, -1, 0,
                            67, 301, 0.0f);
        const int32_t s = d.chef->get_skill_for_recipe(d.order->recipe, 0);
        // The full gauge is 72 pixels wide: a skill of 50 fills 36, and anything above 100 is held
        // to 72.
        const int32_t w = s > 100 ? 72 : s * 72 / 100;
        if (w > 0) cst::slice(64, 312, "stGuage", 0, 0, w, 327 - 312);
        const float r = d.recipe->get_food_rating(nullptr, false, false);
        const int32_t n = int32_t(r);
        // Any fraction adds a half star: 3.2 shows three and a half, while 4.0 shows exactly four.
        cst::star_row(335, n, float(n) < r);
        bool half = false;
        const int16_t v = d.recipe->calc_food_rating(d.chef, 0, 1);
        // This call returns the stars and also sets half, so it has to come before the row is
        // drawn.
        const float stars = Game::get_star_rating(float(v), half);
        cst::star_row(359, int32_t(stars), half);
        // The clocks use the same 12 pixel spacing as the stars, and the limit of 5 keeps them
        // within five places.
        const int32_t clocks = clock_count(d.info->get_total_step_time());
        for (int32_t i = 1; i <= clocks; ++i)
            cst::bitmap(63 + 12 * (i - 1), 387, "time");
    }
    cst::bitmap(24, 308, "stSkill");
    cst::bitmap(24, 332, "stIngred");
    cst::bitmap(24, 352, "stRate");
    cst::bitmap(24, 378, "stClock");

    // Orders come and go between draws, so the range is refreshed before the bar is shown.
    update_queue_range();
    queue_scroll.disp(7);
    const Firm* firm = city_view.get_selected_firm();
    if (!firm) return;
    const int32_t p = queue_scroll.position;
    // Counts waiting orders only, so orders that are cooking leave no gaps in the queue.
    int32_t n = 0;
    for (int32_t i = 1; i <= firm->food_orders.count; ++i) {
        const FoodOrder* o = firm->get_food_order(i);
        if (!cst::is_waiting(o)) continue;
        // With p at 2 the third waiting order (n is 2) takes the first place, at y offset 0.
        // Orders outside the window are still counted below.
        if (n + 1 - p >= 1 && n + 1 - p <= queue_rows) {
            const int32_t y = 20 * (n - p);
            // The stripe follows the order's place in the queue, not on the screen, so an order
            // keeps its shade while scrolling.
            cst::bitmap(20, 410 + y, n % 2 == 0 ? "queueDa" : "queueLi");
            const RecipeInfo* info = recipe_res.get_recipe(recipe_array.get_recipe_id(o->recipe));
            if (info) {
                const int32_t type = info->get_main_type(), cls = info->get_first_class();
                // Types run from 1 to 15 and classes from 1 to 6 to match the icon arrays; other
                // values get no icon.
                if (type >= 1 && type <= 15) cst::bitmap(32, 412 + y, cst::QUEUE_TYPE_ICONS[type - 1]);
                if (cls >= 1 && cls <= 6) cst::bitmap(19, 408 + y, cst::QUEUE_CLASS_ICONS[cls - 1]);
            }
        }
        ++n;
    }
}

void ChefIn::draw_status_texts() {
    font_verdana_10_bold.put(24, 238, t_chefin.chefin_58(), cst::STATUS_BLACK, -1, 0, 0, 0, 0, 1.0f, 1.0f);
    const cst::CurrentDish d = cst::current_dish(selected_chef);
    if (d.order && d.recipe && d.info) {
        const auto percent = [](int32_t x, int32_t y, int32_t value) {
            font_verdana_10_bold.put(int16_t(x), int16_t(y), misc.format_number(value, 3), cst::STATUS_WHITE, -1, 0, 0,
                                     0, 0, 1.0f, 1.0f);
        };
        percent(141, 312, d.chef->get_skill_for_recipe(d.order->recipe, 0));
        // The mean of the recipe's base rating and its ingredients' quality: 60 and 80 show as 70.
        percent(138, 336, int32_t((d.info->base_rating + d.recipe->get_ingredient_quality(nullptr)) / 2));
        percent(138, 360, d.recipe->calc_food_rating(d.chef, 0, 1));
        font_verdana_10_bold.put(24, 252, t_chefin.chefin_19(), cst::STATUS_BLACK, -1, 0, 0, 0, 0, 1.0f, 1.0f);
        font_verdana_10.put_paragraph(68, 268, 163, 308, d.recipe->name, cst::STATUS_BLACK, 0, 0, 1, 0, 0, 0, 1.0f,
                                      1.0f, 0, -1);
    } else if (d.chef) {
        // Without a full set of order, recipe and table entry, a line with the chef's name takes
        // the place of the dish.
        font_verdana_10.put_paragraph(24, 252, 163, 308, t_chefin.chefin_20(d.chef->get_full_name()),
                                      cst::STATUS_BLACK, 0, 0, 1, 0, 0, 0, 1.0f, 1.0f, 0, -1);
    }
    const Firm* firm = city_view.get_selected_firm();
    if (firm) {
        const int32_t p = queue_scroll.position;
        int32_t n = 0;
        for (int32_t i = 1; i <= firm->food_orders.count; ++i) {
            const FoodOrder* o = firm->get_food_order(i);
            if (!cst::is_waiting(o)) continue;
            // Repeats the window test of draw_status, so each name lands on its bar. The two loops
            // have to be changed together.
            if (n + 1 - p >= 1 && n + 1 - p <= queue_rows)
                if (const RecipeInfo* info = recipe_res.get_recipe(recipe_array.get_recipe_id(o->recipe)))
                    font_verdana_10.put(61, int16_t(413 + 20 * (n - p)), info->name, cst::STATUS_WHITE, 147, 0, 0, 0,
                                        0, 1.0f, 1.0f);
            ++n;
        }
    }
    font_verdana_10.put_paragraph(24, int16_t(list_bottom - 21 - 134), 164, int16_t(list_bottom + 7),
                                  t_chefin.chefin_70(), cst::STATUS_WHITE, 0, 0, 1, 0, 0, 0, 1.0f, 1.0f, 0, -1);
    // The total covers every waiting order, including those scrolled out of view.
    font_verdana12_bold_outline_shadow.put_right(164, int16_t(list_bottom - 19),
                                                 misc.format_number(count_waiting_orders(), 1), cst::STATUS_WHITE, 0,
                                                 0, 0, 0, 1.0f, 1.0f);
}

// The scroll bar comes first and ends the call when used. Otherwise a click on the dish's picture
// opens the recipe menu at that dish, and without an order the picture area does nothing.
bool ChefIn::detect_status() {
    if (queue_scroll.detect()) return true;
    const cst::CurrentDish d = cst::current_dish(selected_chef);
    if (d.order && input_device.is_pressed_in_area(24, 264, 64, 304, BUTTON_LEFT)) {
        // The panels are closed before the recipe menu is marked open, and the dish is picked
        // last, after the menu has been opened for the current firm.
        city_view.close_all_panels(true, true, false);
        recipe_menu_interface.is_open = 1;
        recipe_menu_interface.open_for_current_firm();
        recipe_menu_interface.show_recipe(d.order->recipe);
        return true;
    }
    return false;
}
