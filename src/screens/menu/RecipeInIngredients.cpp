// The recipe book's ingredient rows: one row per ingredient slot of the shown recipe, the base
// ingredients above, the optional and secret ones below; each row sets the quality of an
// ingredient the restaurant provides itself, switches an optional one on or off, or opens
// the supplier dialog for it.
#include "screens/menu/RecipeIn.h"

#include "core/Misc.h"
#include "food/IngreRes.h"
#include "food/Ingredient.h"
#include "food/IngredientArray.h"
#include "food/Recipe.h"
#include "food/RecipeArray.h"
#include "food/RecipeRes.h"
#include "game/Game.h"
#include "screens/hud/SuppList.h"
#include "shell/InputDevice.h"
#include "tables/SupplierRes.h"
#include "ui/BmpRes.h"
#include "ui/Font2D.h"
#include "ui/View2D.h"
#include "view/PlaceView.h"

#include <cmath>
#include <string>

namespace {
constexpr uint32_t WHITE = 0xFFFFFFFF;
constexpr uint32_t BLACK = 0xFF000000;
// The rows' texts are tinted by their colour (stage index 2), as the book's page texts are.
constexpr int16_t ROW_TINTED = 2;
// The book's colours are written 0xAARRGGBB: a dark red while hovered, else a light blue.
constexpr uint32_t HOVER_COLOUR = screen_colour_from_argb(0xFF663333),
                   ROW_COLOUR = screen_colour_from_argb(0xFF00CCFF);
// Row n of a list starts at y1 + top + 16 * (n - 1). From 28 to 220 there is room for 12 base
// rows; a 13th would land on the first extra row.
constexpr int32_t ROW_STEP = 16, BASE_TOP = 28, EXTRA_TOP = 220;
// The arrows move quality in steps of 10 and clamp to 10..60, the same range a click on the
// quality bar gives with its levels 1 to 6.
constexpr int32_t QUALITY_STEP = 10, QUALITY_MIN = 10, QUALITY_MAX = 60;

// The list's elements are pointers to rows, so the element's address is dereferenced once to reach
// the row. Positions count from 1.
IngredientRow* row_at(const DynArray* list, int32_t n) { return *static_cast<IngredientRow**>(list->get(n)); }

bool mouse_over(const Button& b) {
    return input_device.mouse_x >= b.x1 && input_device.mouse_x <= b.x2 && input_device.mouse_y >= b.y1 &&
           input_device.mouse_y <= b.y2;
}

// The quality arrows start at x1 + 608, just past the row's right edge at x1 + 607, so the row's
// rectangle alone would lose the hover as the mouse moves onto them. Hidden buttons don't count,
// which makes the result depend on the visibility set by the last display.
bool is_hovered(const IngredientRow& r) {
    if (mouse_over(r.row_button)) return true;
    for (const Button* b : {&r.quality_up_button, &r.quality_down_button, &r.enable_button, &r.disable_button,
                            &r.supplier_button})
        if (b->head.visible && mouse_over(*b)) return true;
    return false;
}

// Ingredient ids count from 1. The result is null for a missing record or an id outside the table,
// so callers must check it before use.
const IngredientInfo* table_of(const Ingredient* ing) {
    return ing && ing->ingredient_id >= 1 && ing->ingredient_id <= ingred_res.get_count()
               ? ingred_res.get_ingredient(ing->ingredient_id)
               : nullptr;
}

// The row that owns the painted button.
const IngredientRow* owner_of(const Button* button) {
    // Matching by address works because each row is allocated on its own and the lists hold
    // pointers, so a row's button stays put while the row lives.
    const RecipeIn& book = recipe_menu_interface;
    for (const DynArray* list : {book.base_rows, book.extra_rows})
        for (int32_t n = 1; list && n <= list->count; ++n)
            if (&row_at(list, n)->row_button == button) return row_at(list, n);
    return nullptr;
}

// While one of these is open, rows lose their hover highlight and their quality arrows are hidden.
bool book_busy(const RecipeIn& book) { return book.any_popup_open() || book.list_open || supplier_panel.visible; }

// A whole sum takes the integer formatter and any other the float one: 12.0 is formatted as the
// integer 12, 12.5 as a float.
std::string money(float value) {
    const float whole = std::floor(value);
    return whole == value ? misc.format_number(int32_t(value), 2) : misc.format_float(value, 2);
}
} // namespace

// Discards the old rows before looking at the recipe, so with no recipe shown both lists end up
// empty rather than stale. Pointers to earlier rows or their buttons are dead after this call.
void RecipeIn::build_ingredient_rows() {
    free_ingredient_rows(base_rows);
    free_ingredient_rows(extra_rows);
    Recipe* r = get_recipe();
    RecipeInfo* info = info_of(r);
    if (!r || !info || !base_rows || !extra_rows) return;
    for (int32_t i = 1; i <= r->get_batch_count(); ++i) {
        const Ingredient* ing = r->get_batch(i);
        const IngredientInfo* table = table_of(ing);
        if (!ing || !table) continue; // a record that no longer exists is skipped
        // Zero means the recipe's table has no entry for this ingredient; it then counts as not
        // optional, and get_ingredient is not asked for entry 0.
        const int32_t entry = info->find_ingredient(ing->ingredient_id);
        const bool optional = entry && info->get_ingredient(entry)->optional != 0;
        auto* row = new IngredientRow;
        // get_batch counts from 1 but the batches array from 0, hence i - 1. The row keeps the
        // record number rather than the pointer, and display and input look the record up again
        // each time.
        row->ingredient = int16_t(r->batches[size_t(i - 1)]);
        // The zero position is provisional: disp_ingredient_rows moves the button into place
        // before drawing it. Drawing goes through the callback, which receives just the button, so
        // the record number travels in user_word_1.
        row->row_button.init_custom(0, 0, -1, -1, &RecipeIn::draw_ingredient_row, 1, 0, 0, 1, 1);
        row->row_button.user_word_1 = uint32_t(row->ingredient);
        if (table->special) row->row_button.set_help_key("SECRETIN");
        // Pointers to members let one loop set up the five buttons from a table. A null help key
        // leaves the supplier button without one.
        struct RowButton {
            Button IngredientRow::*button;
            const char *up, *down, *over, *help;
        };
        const RowButton row_buttons[] = {
            {&IngredientRow::quality_up_button, "right_u", "right_d", "right_o", "InIngrQu"},
            {&IngredientRow::quality_down_button, "left_u", "left_d", "left_o", "DeIngrQu"},
            {&IngredientRow::enable_button, "enableU", "enableD", "enableH", "IngrEnab"},
            {&IngredientRow::disable_button, "disableU", "disableD", "disableH", "IngrDisa"},
            {&IngredientRow::supplier_button, "ss_U", "ss_D", "ss_H", nullptr},
        };
        for (const RowButton& s : row_buttons) {
            Button& b = row->*s.button;
            b.init(0, 0, panel_set, s.up, s.down, s.over, nullptr, 1, 0, 0, 1, 1, 0, 0, 0);
            if (s.help) b.set_help_key(s.help);
        }
        // Both switches start hidden. The display code later shows the fitting one for extra rows;
        // base rows keep them hidden.
        RecipeIn::show_button(row->enable_button, false);
        RecipeIn::show_button(row->disable_button, false);
        // A special ingredient goes to the lower list even when the recipe doesn't mark it
        // optional.
        DynArray* list = !optional && !table->special ? base_rows : extra_rows;
        // The list stores the pointer itself, so the row belongs to the list until
        // free_ingredient_rows deletes it.
        list->add(&row);
    }
}

// Deinitialises a row's six buttons before deleting the row that contains them. The list object
// itself is kept, ready to be filled again.
void RecipeIn::free_ingredient_rows(DynArray* list) {
    if (!list) return;
    // Going from the end means a removal doesn't shift the positions still to be visited.
    for (int32_t n = list->count; n >= 1; --n) {
        IngredientRow* row = row_at(list, n);
        for (Button* b : {&row->row_button, &row->quality_down_button, &row->quality_up_button, &row->disable_button,
                          &row->enable_button, &row->supplier_button})
            b->deinit();
        delete row;
        list->remove_at(n);
    }
    list->clear(1);
}

// Places, updates and draws the rows in one pass. Positions are recomputed from the book's corner
// on each call, so the rows follow the book. The visibility set here is also what is_hovered
// reads, so display affects which buttons can keep a row hovered.
void RecipeIn::disp_ingredient_rows(uint8_t layer) {
    const bool busy = book_busy(*this);
    for (DynArray* list : {base_rows, extra_rows}) {
        if (!list) continue;
        const int32_t top = list == base_rows ? BASE_TOP : EXTRA_TOP;
        for (int32_t n = 1; n <= list->count; ++n) {
            IngredientRow& row = *row_at(list, n);
            // For example, the second extra row has ry = y1 + 220 + 16 = y1 + 236.
            const int32_t rx = x1 + 280, ry = y1 + top + ROW_STEP * (n - 1);
            row.row_button.move(int16_t(rx), int16_t(ry), int16_t(x1 + 607), int16_t(ry + 15), 0);
            row.quality_up_button.move(int16_t(rx + 328), int16_t(ry - 7), -1, -1, 0);
            row.quality_down_button.move(int16_t(rx + 328), int16_t(ry + 7), -1, -1, 0);
            row.supplier_button.move(int16_t(x1 + 430), int16_t(ry), int16_t(x1 + 445), int16_t(ry + 15), 0);
            // The enable and disable buttons share one rectangle, so at most one of them may be
            // visible at a time.
            row.enable_button.move(int16_t(x1 + 414), int16_t(ry), int16_t(x1 + 429), int16_t(ry + 15), 0);
            row.disable_button.move(int16_t(x1 + 414), int16_t(ry), int16_t(x1 + 429), int16_t(ry + 15), 0);

            const bool changeable = can_change_ingredient(row.ingredient);
            if (is_hovered(row) && !busy) {
                if (layer & 1) {
                    view_2d.draw_bitmap(rx, ry, "PrevBar", panel_set, WHITE, 0, 0, 0, -1, -1, -1, -1, 0, -1, -1, 0.0f);
                    if (changeable)
                        view_2d.draw_bitmap(rx + 271, ry - 9, "ing_qual", panel_set, WHITE, 0, 0, 0, -1, -1, -1, -1,
                                            0, -1, -1, 0.0f);
                }
                // Arrows of neighbouring rows crowd each other: this row's lower one starts at ry
                // + 7, the next row's upper one at ry + 9. Hiding the whole list's arrows first
                // leaves one pair; if two rows count as hovered, the later one gets it.
                for (int32_t k = 1; k <= list->count; ++k) {
                    IngredientRow& other = *row_at(list, k);
                    RecipeIn::show_button(other.quality_up_button, false);
                    RecipeIn::show_button(other.quality_down_button, false);
                }
                RecipeIn::show_button(row.quality_up_button, true);
                RecipeIn::show_button(row.quality_down_button, true);
            }
            // Hiding the arrows also stops them from keeping the row hovered through is_hovered.
            if (busy) {
                RecipeIn::show_button(row.quality_up_button, false);
                RecipeIn::show_button(row.quality_down_button, false);
            }
            row.row_button.disp(layer);

            const Ingredient* ing = ingredient_array.get(row.ingredient);
            if (is_ingredient_supplied(row.ingredient)) {
                row.supplier_button.disp(layer);
                // An ingredient with a supplier chosen gets this mark, stretched to the button's
                // size and drawn after the button so that it lies on top.
                if ((layer & 1) && ing && ing->supplier_id)
                    view_2d.draw_bitmap(row.supplier_button.x1, row.supplier_button.y1, "ss_Luse", panel_set, WHITE, 0,
                                        0, 0, 0, 0, row.supplier_button.x2 - row.supplier_button.x1,
                                        row.supplier_button.y2 - row.supplier_button.y1, 0, -1, -1, 0.0f);
            }
            if (list == extra_rows) {
                // A missing record counts as unused, so the enable button is the one offered.
                const bool used = ing && ing->flag == 1;
                RecipeIn::show_button(row.disable_button, used);
                RecipeIn::show_button(row.enable_button, !used);
                // During a contest round neither switch is offered, whatever the flag chose just
                // above.
                if (contest_round_running()) {
                    RecipeIn::show_button(row.disable_button, false);
                    RecipeIn::show_button(row.enable_button, false);
                }
                row.enable_button.disp(layer);
                row.disable_button.disp(layer);
            }
            const bool over_quality = mouse_over(row.row_button) ||
                                      (row.quality_up_button.head.visible && mouse_over(row.quality_up_button)) ||
                                      (row.quality_down_button.head.visible && mouse_over(row.quality_down_button));
            // The arrows may be marked visible on a row whose quality can't be changed; this test
            // keeps them from being drawn there.
            if (over_quality && changeable) {
                row.quality_down_button.disp(layer);
                row.quality_up_button.disp(layer);
            }
        }
    }
}

// Draw callback of a row's button. Bit 1 of the layer draws the pictures and bit 4 the texts, in
// columns measured from the row's left edge: name from 18, unit ending at 228, cost at 269,
// quality from 274.
int32_t RecipeIn::draw_ingredient_row(Button* button, uint8_t layer) {
    RecipeIn& book = recipe_menu_interface;
    const Ingredient* ing = ingredient_array.get(int32_t(button->user_word_1));
    const IngredientInfo* table = table_of(ing);
    if (!ing || !table) return 1;
    const int32_t rx = button->x1, ry = button->y1, ry2 = button->y2;
    const bool secret = table->special != 0;
    // Quality is shown for an ingredient in use that is either weighted or bought from a supplier.
    // Otherwise the text layer puts dashes in that column, except for a secret one, which has its
    // question mark.
    const bool shows_quality = ing->flag == 1 && (table->weighted || ing->supplier_id);
    if (layer & 1) {
        if (secret) {
            view_2d.draw_bitmap(rx - 1, ry - 1, "secret", book.panel_set, WHITE, 0, 0, 0, -1, -1, -1, -1, 0, -1, -1, 0.0f);
            view_2d.draw_bitmap(rx + 274, ry, "qMark", book.panel_set, WHITE, 0, 0, 0, -1, -1, -1, -1, 0, -1, -1, 0.0f);
        } else if (shows_quality) {
            bool half = false;
            const float stars = Game::get_star_rating(float(ing->get_quality()), half);
            int32_t whole = int32_t(stars);
            // The countdown turns the rating into pictures. With whole = 3 and half set, full
            // stars go at rx + 274, 284 and 294, whole reaches 0 and the half star goes at 304,
            // and at -1 nothing is drawn.
            for (int32_t k = 0, x = rx + 274; k < 5 && x <= rx + 314; ++k, --whole) {
                if (whole > 0)
                    view_2d.draw_bitmap(x, ry, "starall", book.panel_set, WHITE, 0, 0, 0, -1, -1, -1, -1, 0, -1, -1,
                                        0.0f);
                else if (whole == 0 && half)
                    view_2d.draw_bitmap(x, ry, "starhalf", book.panel_set, WHITE, 0, 0, 0, -1, -1, -1, -1, 0, -1, -1,
                                        0.0f);
                x += stars > 5.0f ? 5 : 10;
            }
        }
    }
    if (layer & 4) {
        // The table's name is the fallback. With a valid supplier, its offer decides: a super
        // offer's name for that quality if there is one, else the offer's own name. Without one,
        // the ingredient's own quality is looked up for a super offer.
        std::string name = table->name;
        if (ing->supplier_id >= 1 && ing->supplier_id <= supplier_res.rec_count) {
            const SupplierInfo* s = supplier_res[ing->supplier_id];
            if (const SupplierOffer* offer = s->get_offer(s->find_ingredient(ing->ingredient_id))) {
                const char* super = supplier_res.find_super_offer(ing->ingredient_id, float(offer->quality));
                name = super ? super : offer->name;
            }
        } else if (const char* super = supplier_res.find_super_offer(ing->ingredient_id, float(ing->quality))) {
            name = super;
        }
        Font2D& name_font = secret ? font_verdana_10_bold : font_verdana_10;
        name_font.put_vcentre(int16_t(rx + 18), int16_t(ry), int16_t(ry + 16), name.c_str(), BLACK,
                              int16_t(rx + 170), 1, ROW_TINTED, 0, 0, 1.0f, 1.0f);

        // The colour follows the whole row's hover, arrows included, so the owning row has to be
        // found from the button. A button with no owner is drawn as not hovered.
        const IngredientRow* owner = owner_of(button);
        const bool hovered = owner && is_hovered(*owner) && !book_busy(book);
        const uint32_t row_colour = hovered ? HOVER_COLOUR : ROW_COLOUR;
        float amount = 0;
        int32_t unit = 0;
        // Fills in amount and unit for display. A unit outside the table, including the initial 0,
        // gives an empty symbol.
        ingred_res.get_recipe_display_quantity(ing->amount, ing->ingredient_id, amount, unit);
        const char* unit_name = unit >= 1 && unit <= ingred_res.get_unit_count() ? ingred_res.get_unit(unit)->symbol : "";
        font_verdana_10.put_right(int16_t(rx + 228), int16_t(ry + 2), unit_name, row_colour, 0, ROW_TINTED, 0,
                                  0, 1.0f, 1.0f);
        // The figure is right-aligned in front of the unit, so it shifts left by the measured
        // width: at 12 it ends at rx + 214.
        const int32_t unit_width = font_verdana_10_bold.text_width(unit_name, -1, 0, 0, 1.0f);
        const std::string figure = std::floor(amount) == amount ? std::string(misc.format_number(int32_t(amount), 1))
                                                                : std::string(misc.format_float(amount, 1));
        font_verdana_10_bold.put_right(int16_t(rx + 226 - unit_width), int16_t(ry + 2), figure.c_str(),
                                       row_colour, 0, ROW_TINTED, 0, 0, 1.0f, 1.0f);
        // An ingredient that is switched off shows dashes in place of its cost.
        if (ing->flag == 1)
            font_verdana_10_bold.put_right(int16_t(rx + 269), int16_t(ry + 2),
                                           money(ing->get_total_value(2)).c_str(), BLACK, 0, ROW_TINTED, 0, 0,
                                           1.0f, 1.0f);
        else
            font_verdana_10_bold.put_centre(int16_t(rx + 234), int16_t(ry + 2), int16_t(rx + 269),
                                            int16_t(ry2), "---", BLACK, 0, ROW_TINTED, 0, 0, 1.0f, 1.0f);
        if (!secret && !shows_quality)
            font_verdana_10_bold.put_centre(int16_t(rx + 274), int16_t(ry + 2), int16_t(rx + 324),
                                            int16_t(ry2), "---", BLACK, 0, ROW_TINTED, 0, 0, 1.0f, 1.0f);
    }
    return 1;
}

// Handles input for the rows and returns true once something was done, upon which detect_offer
// stops processing. Rows are tried from the last to the first, so where two count as hovered the
// later one is asked first, the same one that display gives the arrows to.
bool RecipeIn::detect_ingredient_rows() {
    for (DynArray* list : {base_rows, extra_rows}) {
        if (!list) continue;
        for (int32_t n = list->count; n >= 1; --n) {
            IngredientRow& row = *row_at(list, n);
            if (!is_hovered(row)) continue;
            Ingredient* ing = ingredient_array.get(row.ingredient);
            if (!ing) continue;
            bool acted = false;
            if (row.quality_down_button.detect(0, 0, -1, 0, 0, 1)) {
                // Clamping covers values off the step: 15 would drop to 5 and becomes 10, and on
                // the way up 55 would reach 65 and becomes 60.
                ing->quality = ing->quality - QUALITY_STEP < QUALITY_MIN ? QUALITY_MIN : ing->quality - QUALITY_STEP;
                acted = true;
            } else if (row.quality_up_button.detect(0, 0, -1, 0, 0, 1)) {
                ing->quality = ing->quality + QUALITY_STEP > QUALITY_MAX ? QUALITY_MAX : ing->quality + QUALITY_STEP;
                acted = true;
            } else if (row.supplier_button.detect()) {
                // Nothing has changed yet, so the recipe isn't refreshed here. While the panel is
                // visible, detect_offer hands its input to it.
                supplier_panel.open(1, current_recipe, row.ingredient);
                return true;
            } else if (can_change_ingredient(row.ingredient) && input_device.is_pressed_in_area(
                                                                    row.row_button.x1 + 274, row.row_button.y1,
                                                                    row.row_button.x1 + 324, row.row_button.y2, BUTTON_LEFT)) {
                // Each 5 pixels of the bar are one level, rounded up: d = 12 gives 16 / 5 = 3, so
                // quality 30. At d = 0 the result 0 is raised to 1, and from d = 31 on it is cut
                // to 6.
                const int32_t d = input_device.mouse_x - row.row_button.x1 - 274;
                int32_t level = (d + 4) / 5;
                if (level < 1) level = 1;
                if (level > 6) level = 6;
                ing->quality = level * QUALITY_STEP;
                acted = true;
            } else if (list == extra_rows && row.enable_button.detect()) {
                // Switching applies to the lower list; base ingredients stay as they are. The two
                // buttons are swapped at once, without waiting for the next display to do it from
                // the flag.
                ing->flag = 1;
                RecipeIn::show_button(row.disable_button, true);
                RecipeIn::show_button(row.enable_button, false);
                acted = true;
            } else if (list == extra_rows && row.disable_button.detect()) {
                ing->flag = 0;
                RecipeIn::show_button(row.enable_button, true);
                RecipeIn::show_button(row.disable_button, false);
                acted = true;
            }
            if (acted) {
                // Returning straight after the refresh limits a call to one change and means the
                // row isn't touched again afterwards.
                refresh_recipe();
                return true;
            }
        }
    }
    // No row used the input, so detect_offer goes on to the cursor, zoom and drag handling.
    return false;
}
