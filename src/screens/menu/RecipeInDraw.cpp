// The recipe book's drawing: the panel with its buttons and tabs, the labels, the page of the
// shown recipe, the status icons and cuisine marks, the drop-down recipe list with its rows,
// the pop-ups and the zoom frame; and the two tests on ingredients the rows share.
#include "screens/menu/RecipeIn.h"

#include "contest/CookCont.h"
#include "core/Misc.h"
#include "firm/Firm.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "food/FoodMenu.h"
#include "food/FoodMenuDish.h"
#include "food/IngreRes.h"
#include "food/Ingredient.h"
#include "food/IngredientArray.h"
#include "food/Recipe.h"
#include "food/RecipeArray.h"
#include "food/RecipeRes.h"
#include "game/Help.h"
#include "interior/Place.h"
#include "item/InventoryArray.h"
#include "item/InventoryEntry.h"
#include "item/ItemRes.h"
#include "screens/TutorialGate.h"
#include "screens/menu/OfferFd.h"
#include "screens/hud/SuppList.h"
#include "shell/DisplayMode.h"
#include "shell/InputDevice.h"
#include "tables/GamePlayRes.h"
#include "tables/SupplierRes.h"
#include "tables/T_HELP3.h"
#include "tables/T_NEW2.h"
#include "tables/T_RECIPE.h"
#include "ui/BmpRes.h"
#include "ui/Font2D.h"
#include "ui/View2D.h"
#include "view/CityView.h"
#include "view/PlaceView.h"

#include <cstdlib>
#include <string>

namespace {
constexpr uint32_t WHITE = 0xFFFFFFFF;
constexpr uint32_t BLACK = 0xFF000000;
// The book's texts are tinted by their colour (stage index 2): untinted, a text shows the font
// sheet's own white, which does not read on the book's cream pages.
constexpr int16_t TINTED = 2;
// Indexed by cuisine class, and classes count from 1, so entry 0 is a filler. Both users test that
// the class lies in 1 to 6 before indexing; a seventh class would need its own entry here and a
// wider test in both.
constexpr const char* CLASS_MARKS[7] = {"", "american", "french", "italian", "german", "coffee", "dessert"};

// Draws untinted with the defaults the book needs. The far corner stays at -1 except for the
// middle strip of the drop-down list, which passes a lower edge.
void put_bitmap(int32_t x, int32_t y, const char* name, BmpRes* set, int32_t x2 = -1, int32_t y2 = -1) {
    view_2d.draw_bitmap(x, y, name, set, WHITE, 0, 0, 0, -1, -1, -1, -1, 0, x2, y2, 0.0f);
}

// This and the three text helpers below narrow the coordinates to 16 bits, so callers pass screen
// positions that fit an int16_t.
void paragraph(Font2D& font, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const char* text, uint32_t colour) {
    font.put_paragraph(int16_t(x1), int16_t(y1), int16_t(x2), int16_t(y2), text, colour, 0, 0, 1, TINTED, 0,
                       0, 1.0f, 1.0f, 0, -1);
}

void in_box(Font2D& font, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const char* text, uint32_t colour,
            uint8_t alignment) {
    font.put_in_box(int16_t(x1), int16_t(y1), int16_t(x2), int16_t(y2), text, colour, 0, 0, TINTED, 0, 0,
                    1.0f, 1.0f, alignment);
}

void centred(Font2D& font, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const char* text, uint32_t colour) {
    font.put_centre(int16_t(x1), int16_t(y1), int16_t(x2), int16_t(y2), text, colour, 0, TINTED, 0, 0, 1.0f,
                    1.0f);
}

void right(Font2D& font, int32_t x, int32_t y, const char* text, uint32_t colour) {
    font.put_right(int16_t(x), int16_t(y), text, colour, 0, TINTED, 0, 0, 1.0f, 1.0f);
}

// An inventory lot of an ingredient (kind 0 holds goods).
constexpr int16_t INVENTORY_INGREDIENT_KIND = 1;

// The appliance's icon suffix by item type; empty for the others.
const char* appliance_suffix(int32_t item_type) {
    // The result is appended to "ry" or "rn" to name the bitmap: type 14 in an owned state gives
    // "ry_proc". A type without a case yields the bare prefix.
    switch (item_type) {
    case 12:
        return "_coun";
    case 14:
        return "_proc";
    case 15:
        return "_frid";
    case 16:
        return "_gril";
    case 17:
        return "_micr";
    case 20:
        return "_stov";
    case 143:
        return "_icm";
    case 149:
        return "_blen";
    case 151:
        return "_cbrew";
    case 155:
        return "_tbrew";
    case 180:
        return "_whip";
    default:
        return "";
    }
}

// Rounds the total up to whole clocks and stops at five. With 10 per clock, 25 gives 3, 40 gives
// 4, and 41 or 400 give 5. A total or a unit below 1 gives no clocks at all, which also covers a
// tuning value that does not parse.
int32_t clock_count(int32_t total, int32_t per_clock) {
    if (total < 1 || per_clock < 1) return 0;
    for (int32_t c = 1; c <= 4; ++c)
        if (total <= c * per_clock) return c;
    return 5;
}

int32_t minutes_per_clock() {
    // Read once, on the first call, and kept for the rest of the run; a later change of the tuning
    // value has no effect. Text that is not a number becomes 0 through atoi.
    static const int32_t value = std::atoi(tuning_value("RECIPEIN", "NUMMIN"));
    return value;
}

// The selected restaurant's menu dish of that recipe, null when none.
const FoodMenuDish* menu_dish_of(int32_t recipe_pos) {
    // A missing firm or a firm without a menu also ends in null, so callers treat both like a
    // recipe that is not on the menu.
    const Firm* firm = RecipeIn::selected_firm();
    const FoodMenu* menu = firm ? firm->get_food_menu() : nullptr;
    return menu ? menu->get_dish(menu->find_dish(recipe_pos)) : nullptr;
}

// The contest of the place the interior view shows, null when it shows none.
const CookCont* shown_contest() {
    const Place* place = place_view.get_place();
    return place ? place->cook_contest : nullptr;
}

} // namespace

bool RecipeIn::contest_round_running() {
    const CookCont* c = shown_contest();
    // The mode alone is not enough: a contest must exist and be in its cooking or scored phase.
    // can_change_ingredient relies on this to lock the ingredients during a round.
    return place_view.mode == PV_MODE_CONTEST && c &&
           (c->phase == CookCont::PHASE_COOKING || c->phase == CookCont::PHASE_SCORED);
}

// Wider than contest_round_running: true for the whole contest mode, whatever the phase and even
// if the place has no contest.
bool RecipeIn::in_contest_round() const { return place_view.mode == PV_MODE_CONTEST; }

// ---- the main layer

void RecipeIn::disp(uint8_t layer) {
    // Leaving here skips remember_areas too, so the window, the state and the tutorial areas keep
    // the values of the last full draw. While the supplier panel is up, disp_overlay still runs
    // and draws that panel.
    if (!is_open || supplier_panel.visible || tutorial_gate_closed()) return;
    Texture* general = textures.get(0);
    Texture* previews = textures.get(1);
    // The two pointers serve just this test; the bitmaps themselves are drawn through panel_set
    // and preview_set. Without both textures nothing of the page is drawn or remembered.
    if (!general || !previews) return;
    state = zoom_popup.state & PopUpWin::OPEN ? 2 : 1;
    window = {x1, y1, x2, y2};
    // The layer is a set of bits: in this drawing code bit 1 guards bitmaps and bit 4 guards
    // texts. Buttons and pop-ups receive the whole value and sort it out themselves.
    if (layer & 1) put_bitmap(x1, y1, "panel", panel_set);

    for (Button* b : {&duplicate_button, &close_button, &add_to_menu_button, &open_menu_button, &all_recipes_tab})
        b->disp(layer);
    const Firm* firm = selected_firm();
    const FoodMenu* menu = firm ? firm->get_food_menu() : nullptr;
    // Worked out again at each draw, before the tab is drawn, so the tab follows a menu that gains
    // its first dish or loses its last while the book is open.
    menu_recipes_tab.head.enabled = menu && menu->get_dish_count() > 0 ? 1 : 0;
    menu_recipes_tab.disp(layer);

    if (place_view.get_place() && place_view.mode == PV_MODE_CONTEST) {
        const CookCont* c = shown_contest();
        if (c && (c->phase == CookCont::PHASE_COOKING || c->phase == CookCont::PHASE_SCORED)) {
            contest_button.set_help_key("ccView");
        } else {
            // Reached in contest mode outside the two round phases, or when the place has no
            // contest. Here the two contest arrows get their help keys as well; the other branches
            // leave theirs untouched.
            contest_button.set_help_key("ccD");
            contest_prev_button.set_help_key("ccScLeft");
            contest_next_button.set_help_key("ccScRigh");
        }
    } else {
        contest_button.set_help_key("ccView");
    }
    // Comes after the contest choice so that an offer overrides whichever key was set above.
    if (offer_mode) contest_button.set_help_key("ccOffer");
    for (Button* b : {&contest_button, &contest_prev_button, &contest_next_button, &prev_division_button,
                      &next_division_button})
        b->disp(layer);

    const CategorySlot* slot = current_slot();
    // Stepping between recipes needs at least two in the category; with no current category there
    // is no slot and the arrows hide.
    const bool arrows = slot && slot->count() > 1;
    for (Button* b : {&prev_recipe_button, &next_recipe_button}) {
        // The pressed state is cleared only when the visibility changes. Clearing it at each draw
        // would wipe out a press in progress, and not clearing it could bring a hidden arrow back
        // still pressed.
        if (b->head.visible != (arrows ? 1 : 0)) {
            b->head.visible = arrows ? 1 : 0;
            b->pressed = 0;
        }
        b->disp(layer);
    }
    // The second bound protects category_slots, which has CATEGORIES entries, should the recipe
    // table hold more types than that.
    for (int32_t i = 0; i < recipe_res.get_type_count() && i < CATEGORIES; ++i) {
        Button& tab = category_slots[i].button;
        // An empty category cannot be chosen, and the down state is derived from current_category
        // rather than from the click, so exactly the current tab looks pressed.
        tab.head.enabled = category_slots[i].count() > 0 ? 1 : 0;
        tab.pressed = i == current_category ? 1 : 0;
        tab.disp(layer);
    }

    if (layer & 4) {
        in_box(font_verdana10_bold_outline, x1 + 10, y1 + 5, x1 + 70, y1 + 17, t_recipe.recipein_22(), WHITE, 1);
        struct Label {
            const char* text;
            int16_t ax, ay, bx, by;
            uint32_t colour;
        };
        // Corners are offsets from the panel's top left corner; x1 and y1 are added when the text
        // is drawn.
        const Label labels[] = {
            {t_recipe.recipein_3(), 16, 108, 66, 122, BLACK},    {t_recipe.recipein_4(), 16, 134, 116, 147, BLACK},
            {t_recipe.recipein_20(), 152, 108, 247, 121, BLACK}, {t_recipe.recipein_21(), 152, 142, 252, 155, BLACK},
            {t_recipe.recipein_6(), 16, 167, 116, 180, BLACK},   {t_recipe.recipein_7(), 8, 353, 108, 366, BLACK},
            // The optional ingredients' heading stands on the light page, not on the header's
            // dark band: black, so it reads.
            {t_recipe.recipein_23(), 290, 9, 440, 21, WHITE},    {t_recipe.recipein_24(), 290, 201, 440, 213, BLACK},
        };
        for (const Label& l : labels) {
            const std::string text = l.text; // the table's text buffer is shared
            paragraph(font_verdana_10_bold, x1 + l.ax, y1 + l.ay, x1 + l.bx, y1 + l.by, text.c_str(), l.colour);
        }
        centred(font_verdana_10_bold, x1 + 448, y1 + 16, x1 + 511, y1 + 28, t_recipe.recipein_25(), WHITE);
        centred(font_verdana_10_bold, x1 + 512, y1 + 16, x1 + 550, y1 + 28, t_recipe.recipein_26(), WHITE);
        centred(font_verdana_10_bold, x1 + 551, y1 + 16, x1 + 611, y1 + 28, t_recipe.recipein_27(), WHITE);
    }

    Recipe* r = get_recipe();
    if (r) {
        const RecipeInfo* info = info_of(r);
        // The picture is looked up by the recipe's code, so its bitmap in the preview set must
        // carry that same code as its name.
        if ((layer & 1) && info) put_bitmap(x1 + 39, y1 + 44, info->code, preview_set);
        if (layer & 4) paragraph(font_verdana_10_bold, x1 + 104, y1 + 44, x1 + 244, y1 + 84, r->name, BLACK);
        disp_recipe_page(layer);
        disp_ingredient_rows(layer);
        set_help_areas();
    }
    // Runs last and also without a shown recipe, because it reads the visibility that the arrows
    // were given above.
    remember_areas();
}

void RecipeIn::disp_recipe_page(uint8_t layer) {
    Recipe* r = get_recipe();
    const RecipeInfo* info = info_of(r);
    if (!r || !info) return;
    if (layer & 4) {
        centred(font_verdana12_bold_outline, x1 + 16, y1 + 372, x1 + 106, y1 + 388, misc.format_float(shown_price, 2),
                WHITE);
        in_box(font_verdana10_bold_outline, x1 + 67, y1 + 110, x1 + 127, y1 + 110,
               misc.format_float(r->get_ingredient_cost(), 2), WHITE, 3);
    }
    // The shown quality is the mean of the recipe's base rating and its ingredients' quality: 60
    // and 80 give 70. Dividing by 2.0 keeps a half until misc.round decides on it.
    const int32_t q = misc.round((info->base_rating + r->get_ingredient_quality(nullptr)) / 2.0);
    const std::string quality = misc.format_number(-q, 3);
    // The number is set flush right at 127, so its width tells how far left the stars must start
    // to stay clear of it.
    const int32_t w = font_verdana_10.text_width(quality.c_str(), -1, 0, 0, 1.0f);
    if (layer & 4) right(font_verdana_10, x1 + 127, y1 + 149, quality.c_str(), BLACK);

    if (layer & 1) {
        const float rating = r->get_food_rating(nullptr, false, false);
        int32_t whole = int32_t(rating);
        // A half star needs a remainder of at least 0.5: 3.5 shows one, 3.4 does not.
        const bool half = rating - float(whole) >= 0.5f;
        // Whole stars run leftwards in steps of 12 and the half star stands to their right, which
        // is why a half shifts the start. For 3.5 the whole stars fall at 106, 94 and 82 less the
        // text width, and the half at 118 less that width.
        int32_t x = half ? 106 - w : 110 - w;
        // The whole count goes on falling below zero, so the half star is drawn on one pass at
        // most and later passes draw nothing. Five passes cap the row at five stars.
        for (int32_t k = 0; k < 5; ++k, x -= 12, --whole) {
            if (whole > 0)
                put_bitmap(x1 + x, y1 + 147, "starall", panel_set);
            else if (half && whole == 0)
                put_bitmap(x1 + 118 - w, y1 + 147, "starhalf", panel_set);
        }

        const CookingStepList steps = info->get_steps();
        int32_t place = 0;
        for (int32_t k = 0; k < steps.count; ++k) {
            const int32_t type = steps.steps[k].appliance;
            if (type <= 0) continue;
            bool repeated = false;
            for (int32_t j = 0; j < k; ++j)
                if (steps.steps[j].appliance == type) repeated = true;
            // The place advances before the repeat test, so a repeated appliance draws no second
            // icon but keeps its 28 pixel gap. Steps with types 14, 14 and 20 put icons at 238 and
            // 182, leaving 210 empty.
            const int32_t x = 238 - 28 * place++;
            if (repeated) continue;
            const Firm* firm = selected_firm();
            // In contest mode each appliance counts as owned, whatever the firm has.
            const bool owned =
                (firm && firm->count_items(4, type) > 0) || place_view.mode == PV_MODE_CONTEST;
            const std::string name = std::string("r") + (owned ? "y" : "n") + appliance_suffix(type);
            put_bitmap(x1 + x, y1 + 157, name.c_str(), panel_set);
            set_appliance_help(x1 + x, y1 + 157, type);
        }

        // Clocks run leftwards from 249, 12 pixels apart: three of them stand at 249, 237 and 225.
        const int32_t clocks = clock_count(info->get_total_step_time(), minutes_per_clock());
        for (int32_t c = 0; c < clocks; ++c)
            put_bitmap(x1 + 249 - 12 * c, y1 + 122, "time", panel_set);
    }
    if (layer & 4) {
        const FoodMenuDish* dish = menu_dish_of(current_recipe);
        // Three cases: not on the selected restaurant's menu, on it with a score and so shown by
        // its rank, or on it without a score yet. draw_list_row shows the same three.
        const std::string status = !dish              ? t_recipe.recipein_8()
                                   : dish->score != 0 ? misc.format_number(dish->rank, 1)
                                                      : t_recipe.recipein_9();
        right(font_verdana_10_bold, x1 + 127, y1 + 167, status.c_str(), BLACK);
    }
}

// The hover help of an appliance icon: the appliance's name in the title and the body.
void RecipeIn::set_appliance_help(int32_t x, int32_t y, int32_t item_type) {
    // Item types count from 1. The test must precede the lookup, whose result is dereferenced
    // without a null check.
    if (item_type < 1 || item_type > item_res.type_count) return;
    const char* appliance = item_res.get_item_type(item_type)->name;
    // The texts share one buffer: each is copied before the next is asked for.
    const std::string title = t_new2.recipein_1(appliance);
    std::string body = t_help3.recipein_1(appliance);
    body += '\n';
    body += t_help3.recipein_2();
    help.set_help_text(x, y, x + 24, y + 24, title.c_str(), body.c_str());
}

// ---- the second layer

void RecipeIn::disp_overlay(uint8_t layer) {
    // Unlike disp, this does not stop for the supplier panel, because it is the one that draws it.
    if (!is_open || tutorial_gate_closed()) return;
    if (Recipe* r = get_recipe(); r && (layer & 1)) {
        if (r->origin == 1 || r->origin == 2) {
            // The same word names both the bitmap and its help entry, as with the icons below;
            // renaming one means renaming the other. Other origins get no mark.
            const char* mark = r->origin == 1 ? "exc_res" : "exc_grp";
            put_bitmap(x1 + 245, y1 + 205, mark, panel_set);
            help.set_help_area(x1 + 245, y1 + 205, x1 + 265, y1 + 225, mark);
        }
        // Moves on only past an icon that was drawn, so the row closes up: a contest win and a new
        // recipe without a menu dish stand at 10 and 35.
        int32_t x = 10;
        const char* icons[3] = {r->get_contest_win(1) ? "icWinCC" : nullptr,
                                menu_dish_of(current_recipe) ? "icInMenu" : nullptr, r->flag == 0 ? "icNew" : nullptr};
        for (const char* icon : icons) {
            if (!icon) continue;
            put_bitmap(x1 + x, y1 + 202, icon, panel_set);
            help.set_help_area(x1 + x + 4, y1 + 205, x1 + x + 20, y1 + 230, icon);
            x += 25;
        }
        int32_t left = 0, top = 0;
        disp_cuisine_marks(x1 + 265, y1 + 345, current_recipe, left, top);
    }
    // The open list takes the place of the supplier panel and of the pop-ups, and the supplier
    // panel in turn takes the place of the pop-ups, hence the early returns.
    if (list_open) {
        disp_list(layer);
        return;
    }
    if (supplier_panel.visible) {
        supplier_panel.disp(layer);
        return;
    }
    duplicate_popup.disp(layer);
    zoom_popup.disp(layer);
    if ((zoom_popup.state & PopUpWin::OPEN) && get_recipe()) {
        // Centres the zoom area vertically: a screen 600 high gives 130, so the name's box runs
        // from 380 to 420.
        const int32_t zy = (cur_display_mode.height - ZOOM_HEIGHT) / 2;
        int32_t left = 0, top = 0;
        // Must come before the name, whose box ends one pixel left of the edge returned here so
        // that a long name does not run under the marks.
        disp_cuisine_marks(zoom_popup.x2 - 25, zy + 284, current_recipe, left, top);
        if (layer & 4)
            in_box(font_verdana_12, zoom_popup.x1 + 15, zy + 250, left - 1, zy + 290, get_recipe()->name, BLACK, 2);
    }
    // Drawn after the other two pop-ups, so a message lies on top of them.
    message_popup.disp(layer);
}

void RecipeIn::disp_cuisine_marks(int32_t right_edge, int32_t bottom, int32_t recipe_pos, int32_t& left,
                                  int32_t& top) {
    const RecipeInfo* info = info_of(recipe_array.get(recipe_pos));
    // An unknown recipe still sets both results, to an empty area in the corner, so callers can
    // use them without a test.
    if (!info) {
        left = right_edge;
        top = bottom;
        return;
    }
    const int32_t m = info->class_count();
    int32_t x = right_edge - 24, y = bottom - 24, visible = m;
    std::string names;
    // Goes from the last class to the first while moving left, so the first class ends leftmost.
    // Neighbours are 12 pixels apart and alternate by 5 in height. With three classes, right edge
    // 265 and bottom 345, the marks stand at (241, 321), (229, 316) and (217, 321).
    for (int32_t j = m; j >= 1; --j) {
        const int32_t c = info->get_class(j);
        if (!recipe_res.is_class_in_play(c) || c < 1 || c > 6) {
            --visible;
            continue;
        }
        put_bitmap(x, y, CLASS_MARKS[c], panel_set);
        y = y == bottom - 24 ? bottom - 29 : bottom - 24;
        x -= 12;
    }
    // A second pass in forward order, so the names read in the same order as the marks from left
    // to right. Its upper bound is the class table rather than the six marks, so a class without a
    // mark can still be named.
    for (int32_t j = 1; j <= m; ++j) {
        const int32_t c = info->get_class(j);
        if (!recipe_res.is_class_in_play(c) || c < 1 || c > int32_t(recipe_res.classes.size())) continue;
        if (!names.empty()) names += ", ";
        names += recipe_res.get_class(c)->name;
    }
    // The loop has already stepped past the last mark drawn, so one step is taken back. In the
    // example above x ends at 205 and the left edge is 217.
    left = x + 12;
    // A single mark sits at the lower height; with more, the raised ones set the top.
    top = visible == 1 ? bottom - 24 : bottom - 29;
    const std::string title = t_recipe.recipein_17();
    help.set_help_text(left, top, right_edge, bottom, title.c_str(), names.c_str());
}

void RecipeIn::disp_list(uint8_t layer) {
    const CategorySlot* slot = current_slot();
    // List rows count from 1, so a scroll bar that has no position yet is read as the first row.
    const int32_t s = list_scroll_bar.position < 1 ? 1 : list_scroll_bar.position;
    if (layer & 1) {
        put_bitmap(x1 + 12, y1 + 80, "dropdtop", panel_set);
        put_bitmap(x1 + 12, y1 + 96, "dropd1px", panel_set, -1, y1 + 384);
        put_bitmap(x1 + 12, y1 + 385, "dropdbot", panel_set);
        // Adding the scroll position ties the two backgrounds to the recipes, not to the places on
        // screen: the second row at position 1 and the first row at position 2 both get
        // "dropdbo2". All six places are filled even when the list is shorter.
        for (int32_t k = 1; k <= LIST_ROWS; ++k)
            put_bitmap(x1 + 16, y1 + 96 + 48 * (k - 1), (k + s) % 2 == 0 ? "dropdbo1" : "dropdbo2", panel_set);
    }
    if (slot) {
        // The last row shown is cut at the list's end: ten recipes from position 7 show rows 7 to
        // 10, not 7 to 12.
        const int32_t last = s + LIST_ROWS - 1 < slot->count() ? s + LIST_ROWS - 1 : slot->count();
        for (int32_t n = s, y = 96; n <= last; ++n, y += 48) {
            Button* row = slot->row(n);
            // The rows keep no fixed place; each visible one is moved to its spot for the current
            // scroll position before it is drawn, and remember_areas later reads those rectangles.
            row->move(int16_t(x1 + 16), int16_t(y1 + y), int16_t(x1 + 250), int16_t(y1 + y + 47), 0);
            row->disp(layer);
        }
    }
    list_scroll_bar.disp(layer);
    help.set_help_area(x1 + 12, y1 + 80, x1 + 268, y1 + 393, "");
}

void RecipeIn::set_help_areas() {
    help.set_help_area(x1 + 104, y1 + 44, x1 + 244, y1 + 84, "RecipNam");
    // The price and the dish preview lie wholly under the open list, so their help is left out
    // while it covers them.
    if (list_open) return;
    help.set_help_area(x1 + 16, y1 + 372, x1 + 106, y1 + 388, "RECIPRIC");
    help.set_help_area(x1 + 15, y1 + 205, x1 + 265, y1 + 345, "RecipZoo");
}

// What the tutorials point at, where this frame drew it.
void RecipeIn::remember_areas() {
    // Emptied first, so a button that has since been hidden or a row that has scrolled away leaves
    // no stale rectangle for the tutorials.
    buttons.clear();
    list_entries.clear();
    auto note = [this](const char* key, const Button& b) {
        if (b.head.visible) buttons.set(key, b.x1, b.y1, b.x2, b.y2);
    };
    note("PrevReci", prev_recipe_button);
    note("NextReci", next_recipe_button);
    note("RcAdd", add_to_menu_button);
    buttons.set("ReciInPr", x1 + 15, y1 + 205, x1 + 265, y1 + 345);
    buttons.set("RcSelect", x1 + 34, y1 + 42, x1 + 248, y1 + 88);
    buttons.set("RcList", x1 + 12, y1 + 80, x1 + 268, y1 + 393);
    const CategorySlot* slot = current_slot();
    if (!list_open || !slot) return;
    // First and last row must be worked out as in disp_list, or the entries would name rows that
    // are not on screen.
    const int32_t s = list_scroll_bar.position < 1 ? 1 : list_scroll_bar.position;
    const int32_t last = s + LIST_ROWS - 1 < slot->count() ? s + LIST_ROWS - 1 : slot->count();
    for (int32_t n = s; n <= last; ++n) {
        const Button* row = slot->row(n);
        // The topmost visible row, not the first recipe: scrolled to position 4, this is the
        // fourth.
        if (n == s) buttons.set("RcFirst", row->x1, row->y1, row->x2, row->y2);
        if (const RecipeInfo* info = info_of(recipe_array.get(int32_t(row->user_word_1))))
            list_entries.set(info->code, row->x1, row->y1, row->x2, row->y2);
    }
}

// ---- a row of the drop-down list

int32_t RecipeIn::draw_list_row(Button* row, uint8_t layer) {
    // A static draw function has no book of its own, so it reaches the bitmap sets through the
    // global one.
    RecipeIn& book = recipe_menu_interface;
    const Recipe* r = recipe_array.get(int32_t(row->user_word_1));
    const RecipeInfo* info = info_of(r);
    if (!r || !info) return 1;
    const int32_t rx = row->x1, ry = row->y1;
    if (layer & 1) {
        // Hover is tested against the mouse at draw time, edges included. The shown recipe's down
        // state wins over it.
        const bool over = input_device.mouse_x >= rx && input_device.mouse_x <= row->x2 &&
                          input_device.mouse_y >= ry && input_device.mouse_y <= row->y2;
        if (row->pressed)
            put_bitmap(rx, ry, "dropdbod", book.panel_set);
        else if (over)
            put_bitmap(rx, ry, "dropdboh", book.panel_set);
        view_2d.draw_bitmap(rx + 4, ry + 4, info->code, book.preview_set, WHITE, 0, 0, 0, -1, -1, -1, -1, 0, -1, -1,
                            0.0f);
        const float rating = r->get_food_rating(nullptr, false, false);
        int32_t whole = int32_t(rating);
        // Any remainder counts as a half in the list: 3.2 shows three whole stars and a half.
        const bool half = rating > float(whole);
        // Here the stars run rightwards in steps of 9, so the half follows the whole ones: 3.5
        // puts them at 128, 137 and 146, with the half at 155.
        for (int32_t k = 0, x = rx + 128; k < 5; ++k, x += 9, --whole) {
            if (whole > 0)
                put_bitmap(x, ry + 33, "starall", book.panel_set);
            else if (whole == 0 && half)
                put_bitmap(x, ry + 33, "starhalf", book.panel_set);
        }
        int32_t x = rx + 57;
        // The limit of three counts the classes looked at, not the marks drawn. A class that is
        // out of play leaves no gap, but a fourth class does not take its place.
        for (int32_t j = 1; j <= 3 && j <= info->class_count(); ++j) {
            const int32_t c = info->get_class(j);
            if (c < 1 || c > 6 || !recipe_res.is_class_in_play(c)) continue;
            put_bitmap(x, ry + 28, CLASS_MARKS[c], book.panel_set);
            x += 20;
        }
    }
    if (layer & 4) {
        paragraph(font_verdana_10_bold, rx + 60, ry + 4, rx + 228, ry + 32, r->name, BLACK);
        const FoodMenuDish* dish = menu_dish_of(int32_t(row->user_word_1));
        const std::string status = !dish              ? t_recipe.recipein_8()
                                   : dish->score != 0 ? misc.format_number(dish->rank, 1)
                                                      : t_recipe.recipein_9();
        right(font_verdana_10_bold, rx + 230, ry + 33, status.c_str(), BLACK);
    }
    return 1;
}

// ---- the tests on ingredients

bool RecipeIn::can_change_ingredient(int32_t position) const {
    // Anything lying over the page blocks changes, so a click meant for the list, a pop-up or the
    // supplier panel cannot alter the recipe beneath.
    if (supplier_panel.visible || any_popup_open() || list_open) return false;
    const Ingredient* ing = ingredient_array.get(position);
    // A supplier id of 0 means the restaurant provides the ingredient itself; quality is set here
    // for those alone.
    if (!ing || !ing->flag || ing->supplier_id != 0) return false;
    // The id is checked before the table lookup because the entry is dereferenced straight away.
    if (ing->ingredient_id < 1 || ing->ingredient_id > ingred_res.get_count()) return false;
    const IngredientInfo* table = ingred_res.get_ingredient(ing->ingredient_id);
    if (table->special || !table->weighted) return false;
    if (view_only || browse_mode) return false;
    if (contest_round_running()) return false;
    // An offered dish keeps the lots its chef set aside from his inventory.
    if (offer_mode)
        for (const int16_t lot : offer_favor_food_panel.offer_items)
            if (const InventoryEntry* e = inventory_array.get(lot);
                e && e->kind == INVENTORY_INGREDIENT_KIND && e->ingredient == ing->ingredient_id)
                return false;
    return true;
}

bool RecipeIn::is_ingredient_supplied(int32_t position) const {
    const Ingredient* ing = ingredient_array.get(position);
    if (!ing || browse_mode) return false;
    // The player's group is taken from position 1. If it is missing or is not a player group,
    // nothing counts as supplied.
    Group* g = group_array.get(1);
    const Group* group = g ? g->as_player_group() : nullptr;
    if (!group) return false;
    // Known suppliers count from 1 and are searched from the last back; the first that carries the
    // ingredient settles the answer, so the order affects the speed but not the result. Ids
    // outside the supplier table are skipped before it is indexed.
    for (int32_t n = int32_t(group->known_suppliers.size()); n >= 1; --n) {
        const int32_t s = group->get_known_supplier(n);
        if (s < 1 || s > supplier_res.rec_count) continue;
        if (supplier_res[s]->find_ingredient(ing->ingredient_id)) return true;
    }
    return false;
}
