// The customer panel's customer page: the frame shared by its tabs, the profile (restaurant,
// meal, current order, time since arrival, party, bill, budget, expected food, average rating,
// satisfaction, favourite), the order tab and the complaints tab.
#include "screens/staff/CustomIn.h"

#include "core/Misc.h"
#include "firm/Firm.h"
#include "food/FoodMenu.h"
#include "food/FoodOrder.h"
#include "food/FoodOrderArray.h"
#include "food/OpinionArray.h"
#include "food/Recipe.h"
#include "food/RecipeArray.h"
#include "food/RecipeRes.h"
#include "game/Game.h"
#include "game/GameTime.h"
#include "game/Help.h"
#include "people/UnitChef.h"
#include "people/UnitCustomer.h"
#include "traffic/Visitor.h"
#include "tables/BeverageRes.h"
#include "tables/T_BASIC.h"
#include "tables/T_CUSTIN.h"
#include "tables/T_HELP2.h"
#include "tables/UnitConstants.h"
#include "shell/DisplayMode.h"
#include "ui/BmpRes.h"
#include "ui/Font2D.h"
#include "ui/View2D.h"
#include "unit/UnitArray.h"
#include "view/CityView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {
constexpr uint32_t PAGE_WHITE = 0xFFFFFFFF, PAGE_BLACK = 0xFF000000;
// Texts that stand on the panel's own dark face (dish names, prices, the favourite line, the
// tab headers): white, so they read; black is kept for the tab label's light plate.
constexpr uint32_t PAGE_ON_FACE = PAGE_WHITE;
constexpr int16_t PAGE_TINT = 2; // the glyphs take the text's colour
// The order tab's double-press test in detect_order_page uses 47 as a plain number, so a change of
// ORDER_LINE has to be made there as well.
constexpr int32_t ORDER_LINE = 47, COMPLAINT_BOX = 68;

// The last two -1 values stand where page_picture passes its right and bottom edges, so here no
// target rectangle is given.
void page_bitmap(BmpRes* set, int32_t x, int32_t y, const char* name) {
    view_2d.draw_bitmap(x, y, name, set, PAGE_WHITE, 0, 0, 0, -1, -1, -1, -1, 0, -1, -1, 0.0f);
}
// A picture stretched into the rectangle.
void page_picture(BmpRes* set, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const char* name) {
    view_2d.draw_bitmap(x1, y1, name, set, PAGE_WHITE, 0, 0, 0, -1, -1, -1, -1, 0, x2, y2, 0.0f);
}
// The tint goes with black text and is left at 0 for other colours; page_paragraph keeps the same
// rule.
void page_text(Font2D& font, int32_t x, int32_t y, const char* text, uint32_t colour, int32_t max_x = -1) {
    font.put(int16_t(x), int16_t(y), text, colour, int16_t(max_x), 0, colour == PAGE_BLACK ? PAGE_TINT : 0, 0,
             0, 1.0f, 1.0f);
}
void page_paragraph(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const char* text, uint32_t colour) {
    font_verdana_10.put_paragraph(int16_t(x1), int16_t(y1), int16_t(x2), int16_t(y2), text, colour, 0, 0, 1,
                                  colour == PAGE_BLACK ? PAGE_TINT : 0, 0, 0, 1.0f, 1.0f, 0, -1);
}

// A live food order of the entry (still the customer's), null when none.
FoodOrder* entry_order(const UnitCustomer& c, const UnitCustomerOrderItem& item) {
    // The stored id is not enough: the record may have been released or belong to another customer
    // by now, so both are checked before it is trusted as this customer's order.
    FoodOrder* o = food_order_array.get(item.food_order_id);
    return o && o->in_use && o->customer == c.recno ? o : nullptr;
}
// Takes two steps: the position leads to the restaurant's recipe, and that recipe's number leads
// to the shared description. A favourite is already such a number and is looked up in recipe_res
// directly.
const RecipeInfo* info_of_pos(int32_t recipe_pos) {
    const Recipe* r = recipe_array.get(recipe_pos);
    return r ? recipe_res.get_recipe(r->recipe) : nullptr;
}
// Beverages are numbered from 1, so 0 and numbers past the table give null, which callers take as
// nothing to draw.
const BeverageInfo* beverage_of(int32_t n) {
    return n >= 1 && n <= beverage_res.rec_count ? beverage_res[n] : nullptr;
}
// The stars of a dish: its own rating, or the recipe's rating with that chef while unrated.
void dish_stars(CustomIn& p, int32_t x, int32_t y, int32_t recipe_pos, int32_t rating, const Unit* chef) {
    float value = 0;
    bool half = false;
    // A rating of -1 marks an unrated dish. Its value then comes from the recipe, and any fraction
    // adds a half star: 3.2 shows three and a half.
    if (rating == -1) {
        const Recipe* r = recipe_array.get(recipe_pos);
        if (!r) return;
        value = r->get_food_rating(chef, chef != nullptr, false);
        half = std::trunc(value) < value;
    } else {
        value = Game::get_star_rating(float(rating), half);
    }
    p.draw_icon_row(x, y, 6, value, half, 0);
}
} // namespace

// ---- shared helpers

int32_t CustomIn::get_offer_status() const {
    // Gives 1 when an offer can be made, otherwise the first obstacle met: -1 a dish is already
    // offered, -2 the favourite is not among the recipes, -3 no chef. 0 covers a missing customer
    // or firm and a favourite outside the firm's cuisine.
    const UnitCustomer* c = get_shown_customer();
    if (!c) return 0;
    if (recipe_array.get(c->offered_recipe)) return -1;
    const Firm* firm = city_view.get_selected_firm();
    const int32_t fav = c->get_favourite_recipe();
    const RecipeInfo* info = recipe_res.get_recipe(fav);
    if (!firm || !info || !info->find_class(firm->cuisine_class)) return 0;
    if (!recipe_array.find_recipe(fav)) return -2;
    // One chef of any kind is enough, so the direction of the search does not affect the result.
    for (int32_t k = firm->get_unit_count(); k >= 1; --k)
        if (Unit* u = firm->get_unit(k); u && u->as_chef()) return 1;
    return -3;
}

// With a set menu the bill is the amount paid; otherwise it is the sum of the prices of all
// ordered items, whatever their state.
float CustomIn::get_bill() const {
    const UnitCustomer* c = get_shown_customer();
    if (!c) return 0;
    if (c->get_set_menu_kind()) return c->paid_amount;
    float sum = 0;
    for (int32_t n = 0; n < c->order_count; ++n)
        sum += c->order_items[n].price;
    return sum;
}

// Maps 0 to 120 minutes onto 0 to 5 in half steps by rounding the doubled value: 36 minutes give 3
// halves, so 1.5. Values above 120 are not limited here; draw_waiting_icons handles them before
// calling.
float CustomIn::get_wait_level(float minutes) {
    return float(misc.round(double(minutes) / 120.0 * 5.0 * 2.0)) / 2.0f;
}

// The fraction of value is dropped and the half icon depends on the flag alone, so the caller has
// to supply both: 3.5 with half set draws three icons and a half one in the fourth place.
void CustomIn::draw_icon_row(int32_t x, int32_t y, int32_t spacing, float value, bool half, int32_t kind) {
    const int32_t whole = int32_t(value);
    for (int32_t k = 0; k < whole; ++k)
        page_bitmap(panel_set, x + k * spacing, y, kind == 0 ? "STARW" : "SATISW");
    if (half) page_bitmap(panel_set, x + whole * spacing, y, kind == 0 ? "STARH" : "SATISH");
}

void CustomIn::draw_waiting_icons(int32_t x, int32_t y, float ordered_at) {
    const float m = game_time.get_elapsed_minutes(ordered_at);
    const float level = m < 120.0f ? get_wait_level(m) : 5.0f;
    int32_t count = int32_t(level);
    // A started level counts as a full icon: 36 minutes have level 1.5 and show two, a fresh order
    // shows one, and 120 minutes or more stay at five.
    if (count < 5) ++count;
    for (int32_t k = 0; k < count; ++k)
        page_bitmap(panel_set, x + 10 * k, y, "waiting");
}

// The course depends on the selected firm as well as on the recipe. A type outside 1 to 5 draws
// nothing, which also keeps the null entry at index 0 from being used.
void CustomIn::draw_course(int32_t x, int32_t y, int32_t recipe_pos) {
    const RecipeInfo* info = info_of_pos(recipe_pos);
    if (!info) return;
    static const char* const names[6] = {nullptr, "break", "app", "soup", "main", "dessert"};
    const int32_t type = info->get_type_for_firm(city_view.get_selected_firm());
    if (type >= 1 && type <= 5) page_bitmap(panel_set, x, y, names[type]);
}

int32_t CustomIn::budget_level(const UnitCustomer& c) {
    // The budget is the spending times the home city's multiplier; the largest budget of the
    // city is the largest spending (100) times the same multiplier, so the share is the spending.
    return std::clamp(int32_t(c.get_spending()), 0, 100);
}

int32_t CustomIn::budget_icons(int32_t level) {
    int32_t icons = 0;
    // The thresholds are 1, 21, 41, 61 and 81: level 0 gives no icon, 20 gives one, 21 gives two
    // and 100 gives five.
    for (int32_t k = 0; k < 5; ++k)
        icons += level >= 1 + 20 * k ? 1 : 0;
    return icons;
}

int32_t CustomIn::expected_food_level(UnitCustomer& c) {
    const Visitor* v = c.get_visitor();
    int32_t level = v ? std::clamp(int32_t(v->food_expectation), 0, 100) : 0;
    // A special customer with no expectation of their own, or without a visitor record, gets a
    // fixed level by character. Others stay at 0.
    if (level == 0 && c.is_special()) {
        const int32_t character = c.get_character_id();
        level = character == 4 ? 100 : character == 1 ? 80 : 60;
    }
    return level;
}

// The latest meal is tested first, since an evening time is also past the earlier beginnings. The
// result is the number of the text to show, 9 to 12, or 0 before breakfast begins, when the line
// is left out.
int32_t CustomIn::meal_text_number(float t) {
    const MealWindow* w = GameTime::meal_windows;
    if (t >= w[GameTime::DINNER].begin) return 12;
    if (t >= w[GameTime::AFTERNOON].begin) return 11;
    if (t >= w[GameTime::LUNCH].begin) return 10;
    if (t >= w[GameTime::BREAKFAST].begin) return 9;
    return 0;
}

// Outside the scenarios the button is shown; campaign 1 shows it from a set scenario on, campaign
// 2 in all of its scenarios, and other campaigns hide it.
bool CustomIn::offer_button_shown() const {
    if (cur_game.scenario_id == 0) return true;
    if (cur_game.campaign_id == 1) return cur_game.scenario_id >= unit_constants.satisfaction_from_scenario;
    return cur_game.campaign_id == 2;
}

// An offer is pending while nothing has been ordered, the script state is 0 and the dish is still
// on the selected firm's menu. Both tabs then show it where the order would be, so bitmaps and
// texts have to ask the same question.
bool CustomIn::pending_offer(const UnitCustomer& c) const {
    if (!c.offered_recipe || c.order_count || c.script_state != 0) return false;
    const Firm* firm = city_view.get_selected_firm();
    const FoodMenu* menu = firm ? firm->get_food_menu() : nullptr;
    return menu && menu->find_dish(c.offered_recipe);
}

// Drawing, texts and the double-press test all take the number of visible rows from here, which
// keeps them in step.
int32_t CustomIn::order_rows() const {
    // The 640 x 480 layout (display mode 0) has room for 5 and its own bar.
    return panel_y2 <= 479 ? 5 : 7;
}

// ---- the page

void CustomIn::disp_customer_page(uint8_t layer) {
    // The customer may be null. The frame, tabs and buttons are still drawn then, and just the
    // contents are left out.
    UnitCustomer* c = get_shown_customer();
    if (layer & 1) {
        profile_tab_button.disp(7);
        order_tab_button.disp(7);
        complaint_tab_button.disp(7);
        list_button.head.enabled = 1;
        buttons.set("Profile", profile_tab_button.x1, profile_tab_button.y1, profile_tab_button.x2,
                    profile_tab_button.y2);
        buttons.set("Order", order_tab_button.x1, order_tab_button.y1, order_tab_button.x2,
                    order_tab_button.y2);
        buttons.set("Complain", complaint_tab_button.x1, complaint_tab_button.y1, complaint_tab_button.x2,
                    complaint_tab_button.y2);
        page_bitmap(panel_set, 24, 80, "NAMEBAR");
        page_bitmap(panel_set, 24, 104, "CUSTDISP");
        page_bitmap(panel_set, 24, 176, "WHITLINE");
        help.set_help_area(24, 104, 96, 160, follow_unit ? "CustFlwN" : "CustFlw");
        const int32_t status = get_offer_status();
        offer_button.head.enabled = status == 1 ? 1 : 0;
        // A disabled offer button explains itself: its help text is chosen by the status, with -1,
        // a dish already offered, as the remaining case.
        if (status != 1) {
            const std::string title = t_help2.offerfd_1();
            const char* text = status == 0    ? t_help2.offerfd_5()
                               : status == -3 ? t_help2.offerfd_4()
                               : status == -2 ? t_help2.offerfd_3()
                                              : t_help2.offerfd_2();
            offer_button.set_help_text(title.c_str(), text);
        }
        // Visibility is separate from enabling: where the game mode shows the button, it stays
        // visible even when no offer can be made.
        offer_button.head.visible = offer_button_shown() ? 1 : 0;
        offer_button.drawn = 0;
        offer_button.disp(7);
        for (Button* b : {&last_customer_button, &next_customer_button}) {
            // With fewer than two rows there is nobody to step to. Disabling the buttons also
            // keeps detect from calling pick_row on an empty list.
            b->head.enabled = list_count >= 2 ? 1 : 0;
            if (list_count >= 2)
                b->disp(7);
            else
                b->drawn = 0;
        }
        if (!c) return;
        if (tab == PROFILE_TAB)
            disp_profile_bitmaps();
        else if (tab == ORDER_TAB)
            disp_order_page();
        else
            disp_complaint_page();
        return;
    }
    if (!c) return;
    const std::string name = c->get_full_name();
    font_verdana_10_bold.put_centre(42, 80, 182, 96, name.c_str(), PAGE_WHITE, 0, 0, 0, 0, 1.0f, 1.0f);
    if (tab == PROFILE_TAB)
        disp_profile_texts();
    else if (tab == ORDER_TAB)
        disp_order_texts();
    else
        disp_complaint_texts();
}

void CustomIn::disp_profile_bitmaps() {
    UnitCustomer* c = get_shown_customer();
    if (!c) return;
    const int32_t fav = c->get_favourite_recipe();
    // draw_course expects a position in the recipe array, so the favourite's recipe number is
    // converted first.
    if (c->has_ordered_favourite() || pending_offer(*c)) draw_course(24, 393, recipe_array.find_recipe(fav));
    if (const FoodOrder* o = c->get_food_order(); o && o->state < FoodOrder::STATE_SERVED) {
        page_bitmap(panel_set, 24, 238, "orBox");
        view_2d.draw_line(64, 278, 198, 278, PAGE_WHITE, PAGE_WHITE);
        page_bitmap(panel_set, 64, 267, "dSignS");
        if (!o->is_beverage()) {
            draw_course(22, 228, o->recipe);
            // This is the box that detect tests for a double press to open the recipe book, so the
            // two rectangles have to stay equal.
            help.set_help_area(24, 238, 64, 278, "CuFood");
            if (const RecipeInfo* info = info_of_pos(o->recipe))
                page_picture(recipe_set, 21, 243, 67, 275, info->code);
            // Until the dish reaches the table the icons show the wait; afterwards they show its
            // stars, worked out with the chef of this order while it is unrated.
            if (o->state < FoodOrder::STATE_AT_TABLE)
                draw_waiting_icons(144, 263, o->ordered_at);
            else
                dish_stars(*this, 114, 263, o->recipe, o->rating, unit_array.get_unit(o->chef));
        } else if (const BeverageInfo* b = beverage_of(o->beverage_id)) {
            page_bitmap(panel_set, 22, 228, b->recipe_type == 17 ? "hotbev" : "coldbev");
            page_picture(beverage_set, 21, 243, 67, 275, b->code);
            // A beverage shows its wait but no stars once it is at the table.
            if (o->state < FoodOrder::STATE_AT_TABLE) draw_waiting_icons(144, 263, o->ordered_at);
        }
    }
    for (int32_t k = 0; k < budget_icons(budget_level(*c)); ++k)
        page_bitmap(panel_set, 130 + 12 * k, 338, "BUDGETW");
    // The icons are coarse, so the help text over them carries the exact figure; the rows below do
    // the same.
    help.set_help_text(130, 338, 178, 348, misc.format_float(c->get_budget(), 2), "");
    const int32_t expected = expected_food_level(*c);
    bool half = false;
    // The call fills half as well as returning the stars, so it has to run before draw_icon_row
    // reads the flag.
    float stars = Game::get_star_rating(float(expected), half);
    draw_icon_row(130, 353, 12, stars, half, 0);
    help.set_help_text(130, 353, 178, 363, misc.format_number(expected, 3), "");
    // The average over the rated dishes.
    float s_sum = 0, q_sum = 0;
    int32_t counted = 0;
    for (int32_t n = 0; n < c->order_count; ++n) {
        const UnitCustomerOrderItem& item = c->order_items[n];
        if (item.is_beverage()) continue;
        const Recipe* r = recipe_array.get(item.item_id);
        const RecipeInfo* info = info_of_pos(item.item_id);
        const FoodOrder* o = entry_order(*c, item);
        bool h = false;
        // The live order takes precedence. The state and score kept in the item are used when that
        // order has gone.
        if (o && !o->is_beverage()) {
            // Dishes not yet far enough along and cancelled ones are left out of both the sums and
            // the count.
            if (o->state <= 3 || o->state == FoodOrder::STATE_CANCELLED) continue;
            const Unit* chef = unit_array.get_unit(o->chef);
            if (o->rating == -1 && r) {
                s_sum += r->get_food_rating(chef, chef != nullptr, false);
                // An unrated dish is estimated as the mean of ingredient quality and the recipe's
                // base rating: 70 and 50 give 60.
                q_sum += (r->get_ingredient_quality(chef) + (info ? info->base_rating : 0)) / 2.0f;
            } else {
                s_sum += Game::get_star_rating(float(o->rating), h);
                q_sum += float(o->rating);
            }
            ++counted;
        } else if (item.state > 3 && item.state != 6) {
            if (item.score == -1 && r) {
                // Without a live order the chef is unknown, so the recipe is rated without one.
                s_sum += r->get_food_rating(nullptr, false, false);
                q_sum += (r->get_ingredient_quality(nullptr) + (info ? info->base_rating : 0)) / 2.0f;
            } else {
                s_sum += Game::get_star_rating(float(item.score), h);
                q_sum += float(item.score);
            }
            ++counted;
        }
    }
    // With no rated dish the stars are left out and the help text shows 0, which avoids dividing
    // by zero.
    if (counted > 0) {
        const float avg = s_sum / float(counted);
        draw_icon_row(130, 368, 12, avg, std::trunc(avg) < avg, 0);
    }
    help.set_help_text(130, 368, 178, 378,
                       misc.format_number(counted ? int32_t(q_sum / float(counted)) : 0, 3), "");
    const float satisfaction = c->get_satisfaction();
    help.set_help_text(130, 383, 178, 393, misc.format_float(satisfaction, 1), "");
    stars = Game::get_star_rating(satisfaction, half);
    draw_icon_row(130, 383, 12, stars, half, 1);
    // The party: the others at the table, women first.
    c->collect_table_mates();
    int32_t females = 0, males = 0;
    for (int32_t k = 0; c->table_mates && k < UnitCustomer::TABLE_MATE_SLOTS; ++k) {
        const Unit* m = c->table_mates[k];
        // The list can contain empty slots and the shown customer, neither of whom belongs to the
        // others at the table.
        if (!m || m->recno == shown_customer) continue;
        const UnitCustomer* mc = const_cast<Unit*>(m)->as_customer();
        (mc && mc->is_male() ? males : females)++;
    }
    if (females + males > 0) {
        // Two women and one man give female icons at x 143 and 151 and a male one at 159.
        for (int32_t k = 0; k < females + males; ++k)
            page_bitmap(panel_set, 143 + 8 * k, 295, k < females ? "FEMALE" : "MALE");
    }
}

void CustomIn::disp_profile_texts() {
    UnitCustomer* c = get_shown_customer();
    if (!c) return;
    page_text(font_verdana_10_bold, 24, 66, t_custin.custin_23(), PAGE_BLACK);
    // Each pair is a text number and its y position; the order runs down the page, not by number.
    const int32_t labels[7][2] = {{1, 280}, {4, 295}, {6, 315}, {2, 338}, {3, 353}, {22, 368}, {5, 383}};
    for (const auto& l : labels) {
        const char* text = l[0] == 1    ? t_custin.custin_1()
                           : l[0] == 4  ? t_custin.custin_4()
                           : l[0] == 6  ? t_custin.custin_6()
                           : l[0] == 2  ? t_custin.custin_2()
                           : l[0] == 3  ? t_custin.custin_3()
                           : l[0] == 22 ? t_custin.custin_22()
                                        : t_custin.custin_5();
        page_text(font_verdana_10, 24, l[1], text, PAGE_WHITE);
    }
    // The same condition as for the course icon in disp_profile_bitmaps, so icon and wording
    // appear together.
    if (c->has_ordered_favourite() || pending_offer(*c))
        page_text(font_verdana_10, 52, 400, t_custin.custin_26(), PAGE_ON_FACE);
    page_text(font_verdana_10_bold, 143, 280,
              t_basic.custin_1(int32_t(game_time.get_elapsed_minutes(c->arrival_time))), PAGE_WHITE);
    // A single diner shows 0 in place of the party's icons.
    c->collect_table_mates();
    int32_t others = 0;
    for (int32_t k = 0; c->table_mates && k < UnitCustomer::TABLE_MATE_SLOTS; ++k)
        others += c->table_mates[k] && c->table_mates[k]->recno != shown_customer ? 1 : 0;
    if (!others) page_text(font_verdana_10_bold, 143, 295, "0", PAGE_WHITE);
    if (const Firm* f = c->get_firm(); f && f->get_name()[0]) {
        const std::string label = t_custin.custin_8();
        page_text(font_verdana_10, 24, 195, label.c_str(), PAGE_WHITE);
        // The name starts 4 pixels after the label, whose measured width varies with the wording.
        const int32_t x = 28 + font_verdana_10.text_width(label.c_str(), -1, 0, 0, 1.0f);
        page_text(font_verdana_10_bold, x, 195, f->get_name(), PAGE_WHITE, x + 192);
    }
    // Before anything is ordered the bill's place stays empty instead of showing zero.
    if (c->order_count)
        page_text(font_verdana_10_bold, 143, 315, misc.format_float(get_bill(), 2), PAGE_WHITE);
    if (const int32_t meal = meal_text_number(c->arrival_time)) {
        const std::string label = t_custin.custin_13();
        page_text(font_verdana_10, 24, 209, label.c_str(), PAGE_WHITE);
        const char* text = meal == 9    ? t_custin.custin_9()
                           : meal == 10 ? t_custin.custin_10()
                           : meal == 11 ? t_custin.custin_11()
                                        : t_custin.custin_12();
        page_text(font_verdana_10_bold, 28 + font_verdana_10.text_width(label.c_str(), -1, 0, 0, 1.0f), 209,
                  text, PAGE_WHITE);
    }
    // The wording depends on the stage: still on its way, then a beverage or a dish at the table.
    if (const FoodOrder* o = c->get_food_order(); o && o->state <= FoodOrder::STATE_AT_TABLE) {
        const char* text = o->state < FoodOrder::STATE_AT_TABLE ? t_custin.custin_14()
                           : o->is_beverage()                   ? t_custin.custin_16()
                                                                : t_custin.custin_15();
        page_text(font_verdana_10, 24, 223, text, PAGE_WHITE);
        const Recipe* r = o->is_beverage() ? nullptr : recipe_array.get(o->recipe);
        const BeverageInfo* b = o->is_beverage() ? beverage_of(o->beverage_id) : nullptr;
        // At most one of r and b is set. If neither is found the name is left out, while the price
        // below is still printed.
        if (r || b) page_paragraph(68, 240, 198, 268, r ? r->name : b->name, PAGE_ON_FACE);
        page_text(font_verdana_10, 80, 266, misc.format_float(o->price, 1), PAGE_ON_FACE);
    }
}

// ---- order tab

void CustomIn::disp_order_page() {
    UnitCustomer* c = get_shown_customer();
    if (!c) return;
    const int32_t rows = order_rows();
    if (rows == 5) order_scroll.disp(7);
    // A set menu has one price for everything, so the dollar sign moves from the single dishes to
    // the header line.
    const bool prices = c->get_set_menu_kind() == 0;
    // A pending offer takes the first box, and the ordinary list is skipped because nothing has
    // been ordered yet.
    if (pending_offer(*c)) {
        page_bitmap(panel_set, 24, 194, "orBox");
        help.set_help_area(24, 194, 64, 234, "CuFood");
        view_2d.draw_line(64, 234, 198, 234, PAGE_WHITE, PAGE_WHITE);
        if (prices) page_bitmap(panel_set, 64, 223, "dSignS");
        draw_course(22, 184, c->offered_recipe);
        if (const RecipeInfo* info = info_of_pos(c->offered_recipe))
            page_picture(recipe_set, 21, 199, 67, 231, info->code);
        page_bitmap(panel_set, 124, 241, "satisW");
        return;
    }
    const int32_t count = c->order_count;
    // One slot more than the dishes is reserved for the favourite line: 7 dishes in 5 rows give 7
    // - 4 + 1 = 4, while 4 dishes fit and give 0. The maximum is set before the position is read
    // for drawing.
    order_scroll.set_max(rows < count + 1 ? count - (rows - 1) + 1 : 0);
    if (!prices) page_bitmap(panel_set, 84, 184, "dSignS");
    const int32_t first = order_scroll.position;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t k = i - first;
        if (k < 0 || k >= rows) continue;
        const int32_t dy = ORDER_LINE * k;
        const UnitCustomerOrderItem& item = c->order_items[i];
        page_bitmap(panel_set, 24, 194 + dy, "orBox");
        view_2d.draw_line(64, 234 + dy, 198, 234 + dy, PAGE_WHITE, PAGE_WHITE);
        if (prices) page_bitmap(panel_set, 64, 223 + dy, "dSignS");
        // Null here means that the order record has gone, and what is drawn then depends on the
        // item's own state.
        const FoodOrder* o = entry_order(*c, item);
        if (!item.is_beverage()) {
            help.set_help_area(24, 194 + dy, 64, 234 + dy, "CuFood");
            draw_course(22, 184 + dy, item.item_id);
            if (const RecipeInfo* info = info_of_pos(item.item_id))
                page_picture(recipe_set, 21, 199 + dy, 67, 231 + dy, info->code);
            if (!o) {
                // State 3 gets no stars even when the customer is leaving; state 2 gets them at
                // any time.
                if ((item.state == 2 || c->script_state == UnitCustomer::LEAVING) && item.state != 3)
                    dish_stars(*this, 114, 219 + dy, item.item_id, item.score, nullptr);
            } else if (o->state < FoodOrder::STATE_AT_TABLE) {
                draw_waiting_icons(144, 219 + dy, o->ordered_at);
            } else if (o->state != FoodOrder::STATE_CANCELLED) {
                // A dish at the table or beyond shows the item's own score; passing no chef means
                // an unrated one is valued by the recipe alone.
                dish_stars(*this, 114, 219 + dy, item.item_id, item.score, nullptr);
            }
        } else if (const BeverageInfo* b = beverage_of(item.item_id)) {
            page_bitmap(panel_set, 22, 184 + dy, item.kind == 17 ? "hotbev" : "coldbev");
            page_picture(beverage_set, 21, 199 + dy, 67, 231 + dy, b->code);
            if (o && o->state < FoodOrder::STATE_AT_TABLE) draw_waiting_icons(144, 219 + dy, o->ordered_at);
        }
    }
    // The favourite line follows the last dish as if it were one more entry: with 3 dishes and no
    // scrolling, k is 3 and the icon stands at y 335.
    const int32_t k = count - first;
    if (k >= 0 && k < rows && c->has_ordered_favourite())
        page_bitmap(panel_set, 124, 194 + ORDER_LINE * k, "satisW");
}

void CustomIn::disp_order_texts() {
    UnitCustomer* c = get_shown_customer();
    if (!c) return;
    const bool prices = c->get_set_menu_kind() == 0;
    // The favourite is looked up by recipe number, so its name is found even when the restaurant
    // does not have the recipe.
    const RecipeInfo* fav = recipe_res.get_recipe(c->get_favourite_recipe());
    if (pending_offer(*c)) {
        if (const Recipe* r = recipe_array.get(c->offered_recipe))
            page_paragraph(68, 196, 198, 224, r->name, PAGE_ON_FACE);
        if (prices) page_text(font_verdana_10, 80, 222, misc.format_float(c->offered_price, 1), PAGE_ON_FACE);
        page_text(font_verdana_10, 24, 241, t_custin.custin_7(), PAGE_WHITE);
        if (fav) page_paragraph(24, 256, 198, 286, fav->display_name, PAGE_ON_FACE);
        return;
    }
    if (prices) {
        page_text(font_verdana_10_bold, 24, 182, t_custin.custin_18(), PAGE_ON_FACE);
    } else {
        page_text(font_verdana_10_bold, 24, 182, t_custin.custin_17(), PAGE_ON_FACE);
        // The amount paid for the set menu stands beside the header, since the dishes below carry
        // no prices.
        page_text(font_verdana_10_bold, 99, 182, misc.format_float(c->paid_amount, 1), PAGE_ON_FACE);
    }
    // Rows and scroll position are read exactly as in disp_order_page, so each name falls beside
    // its own picture.
    const int32_t rows = order_rows(), first = order_scroll.position;
    for (int32_t i = 0; i < c->order_count; ++i) {
        const int32_t k = i - first;
        if (k < 0 || k >= rows) continue;
        const int32_t dy = ORDER_LINE * k;
        const UnitCustomerOrderItem& item = c->order_items[i];
        const Recipe* r = item.is_beverage() ? nullptr : recipe_array.get(item.item_id);
        const BeverageInfo* b = item.is_beverage() ? beverage_of(item.item_id) : nullptr;
        if (r || b) page_paragraph(68, 196 + dy, 198, 224 + dy, r ? r->name : b->name, PAGE_ON_FACE);
        if (prices) page_text(font_verdana_10, 80, 222 + dy, misc.format_float(item.price, 1), PAGE_ON_FACE);
    }
    // The same slot after the last dish that the bitmap pass uses for its icon, under the same
    // condition.
    const int32_t k = c->order_count - first;
    if (k >= 0 && k < rows && c->has_ordered_favourite()) {
        page_text(font_verdana_10, 24, 194 + ORDER_LINE * k, t_custin.custin_7(), PAGE_WHITE);
        if (fav)
            page_paragraph(24, 209 + ORDER_LINE * k, 198, 239 + ORDER_LINE * k, fav->display_name,
                           PAGE_ON_FACE);
    }
}

// ---- complaints tab

void CustomIn::update_complaint_range() {
    const UnitCustomer* c = get_shown_customer();
    if (!c) return;
    const int32_t n = std::max(c->get_opinion_count(), complaint_scroll.minimum);
    complaint_scroll.set_max(complaint_rows < n ? n - (complaint_rows - 1) : 0);
}

void CustomIn::disp_complaint_page() {
    // The bar is drawn before the customer is checked, so it appears even when there is nobody to
    // show.
    complaint_scroll.disp(7);
    const UnitCustomer* c = get_shown_customer();
    if (!c) return;
    const int32_t first = complaint_scroll.position;
    for (int32_t i = 1; i <= c->get_opinion_count(); ++i) {
        // Opinions count from 1 and the scroll position from 0: scrolled to 2, opinion 3 is the
        // first one drawn and takes the top box.
        if (i - first < 1 || i - first > complaint_rows) continue;
        const int32_t k = i - 1 - first, dy = COMPLAINT_BOX * k;
        view_2d.draw_panel(24, 200 + dy, 192, 256 + dy, i % 2 == 0 ? "COMBOXL" : "COMBOXD", panel_set,
                           PAGE_WHITE, 0, 0, 0, 0.0f);
        const Opinion* o = opinion_array.get(c->get_opinion_recno(i));
        // A missing opinion, or one without its description, counts as 0: the box stays but gets
        // no icons.
        const int32_t s = o && o->get_info() ? o->get_seriousness() : 0;
        // Each started pair of points adds an icon, set from right to left: a seriousness of 5
        // gives three, at x 176, 164 and 152.
        for (int32_t j = 0; 2 * j < s; ++j)
            page_bitmap(panel_set, 176 - 12 * j, 240 + dy, "complain");
    }
}

// Taking the array by reference fixes its size in the type, so a smaller buffer does not compile.
// A null text gives an empty header.
void CustomIn::compose_header(char (&out)[HEADER_SIZE], const char* text) {
    std::snprintf(out, sizeof out, "%s", text ? text : "");
}

void CustomIn::disp_complaint_texts() {
    const UnitCustomer* c = get_shown_customer();
    const int32_t n = c ? c->get_opinion_count() : 0;
    // Composed in a bounded buffer: a longer wording is cut, never written past it.
    char header[HEADER_SIZE];
    // No complaints and no customer share the same wording; otherwise the number is worked into
    // the text.
    compose_header(header, n ? t_custin.custin_21(n) : t_custin.custin_20());
    page_text(font_verdana_10_bold, 24, 182, header, PAGE_ON_FACE);
    if (!c) return;
    const int32_t first = complaint_scroll.position;
    for (int32_t i = 1; i <= n; ++i) {
        if (i - first < 1 || i - first > complaint_rows) continue;
        const int32_t dy = COMPLAINT_BOX * (i - 1 - first);
        const Opinion* o = opinion_array.get(c->get_opinion_recno(i));
        // A missing opinion or a null text leaves its box empty, and the remaining boxes keep
        // their places.
        if (const char* text = o ? o->get_text() : nullptr)
            page_paragraph(29, 202 + dy, 189, 253 + dy, text, PAGE_WHITE);
    }
}
