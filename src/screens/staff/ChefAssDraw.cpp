// The chef assignment window's drawing: the frame, the shown chef's gauges and figures, the
// lot rows with their names, amounts and quality bars, and the tick box.
#include "screens/staff/ChefAss.h"

#include "core/DateInfo.h"
#include "core/Misc.h"
#include "food/IngreRes.h"
#include "game/GameTime.h"
#include "game/Help.h"
#include "item/InventoryArray.h"
#include "item/InventoryEntry.h"
#include "people/UnitChef.h"
#include "screens/TutorialGate.h"
#include "tables/SupplierRes.h"
#include "tables/T_CHEFAS.h"
#include "ui/BmpRes.h"
#include "ui/Font2D.h"
#include "ui/View2D.h"

#include <algorithm>
#include <cstdio>

namespace {
constexpr uint32_t CHEFASS_WHITE = 0xFFFFFFFF, CHEFASS_BLACK = 0xFF000000;
// Gauge widths at a value of 100. chefass_partial() draws one column more than it is given, so a
// full gauge covers 80 columns and a full quality bar 41.
constexpr int32_t GAUGE_COLUMNS = 79, QUALITY_COLUMNS = 40;
// The glyphs take the text's colour (the font textures are white).
constexpr int16_t CHEFASS_TINT = 2;

void chefass_bitmap(int32_t x, int32_t y, const char* name, int32_t x2 = -1, int32_t y2 = -1) {
    view_2d.draw_bitmap(x, y, name, &chef_assignment_res, CHEFASS_WHITE, 0, 0, 0, -1, -1, -1, -1, 0, x2, y2,
                        0.0f);
}

// The bitmap's first `columns` + 1 pixel columns.
void chefass_partial(int32_t x, int32_t y, const char* name, int32_t columns) {
    view_2d.draw_bitmap(x, y, name, &chef_assignment_res, CHEFASS_WHITE, 0, 0, 0, -1, -1, columns, -1, 0, -1,
                        -1, 0.0f);
}

// Scales 0 to 100 onto the width and cuts off the fraction: 50 on a gauge gives 39.5, so 39.
// Values below 0 or above 100 are held at the ends.
int32_t chefass_columns(float value, int32_t width) {
    return std::clamp(int32_t(value / 100.0f * float(width)), 0, width);
}
} // namespace

int32_t ChefAss::disp(uint8_t layer) {
    // The same test as in detect(), so a window that is not drawn does not take input either.
    if (!visible || tutorial_gate_closed()) return 0;
    const int32_t X = x1, Y = y1;
    help.set_help_area(x1, y1, x2, y2, "");
    texture.take(0, "ChefAss");
    // `layer` is a set of bits, and one call may carry several: 1 draws bitmaps, 2 the dividing
    // lines and 4 the texts.
    if (layer & 1) {
        chefass_bitmap(X, Y, "asstop");
        // Only the lower edge is given, so this piece covers the height between the top part,
        // which ends above Y + 40, and the bottom part, which starts at Y + 228.
        chefass_bitmap(X, Y + 40, "ass1px", -1, Y + 227);
        chefass_bitmap(X, Y + 228, "assbot");
        chefass_bitmap(X + 16, Y + 45, "assnamed");
        chefass_bitmap(X + 88, Y + 67, "RMSdata");
        chefass_bitmap(X + 16, Y + 165, "YSAdata");
        chefass_bitmap(X + 184, Y + 45, "chefinvt");
    }
    if (layer & 2) {
        view_2d.draw_quad(X + 16, Y + 151, X + 166, Y + 151, CHEFASS_WHITE, nullptr, 0, 0, 0, -1, -1, -1, -1,
                          0, 3, 0.0f);
        view_2d.draw_quad(X + 176, Y + 30, X + 176, Y + 255, CHEFASS_WHITE, nullptr, 0, 0, 0, -1, -1, -1, -1,
                          0, 3, 0.0f);
    }
    UnitChef* chef = shown_chef();
    if (chef && (layer & 1)) {
        chefass_bitmap(X + 16, Y + 69, "chefdisp", X + 72, Y + 149);
        chefass_partial(X + 89, Y + 79, "guage", chefass_columns(float(chef->popularity), GAUGE_COLUMNS));
        chefass_partial(X + 89, Y + 105, "guage", chefass_columns(chef->get_morale(true), GAUGE_COLUMNS));
        const int32_t skill = chef->get_skill_for_recipe(shown_recipe(), 0);
        // Skipped at 0 because a partial bitmap of zero columns would still show its first column.
        if (skill > 0)
            chefass_partial(X + 89, Y + 130, "guage", chefass_columns(float(skill), GAUGE_COLUMNS));
    }
    if (chef && (layer & 4)) disp_texts(chef);
    if (layer & 1)
        for (int32_t k = 1; k <= PAGE_ROWS; ++k)
            chefass_bitmap(X + 184, Y + 46 + 32 * (k - 1),
                           (k + slot_bar.position) % 2 ? "invslot2" : "invslot1");
    // Repeated here because the bar may have moved since the last input pass.
    place_slots();
    const int32_t first = std::max(1, slot_bar.position);
    for (int32_t n = first; n <= std::min(slot_count(), first + PAGE_ROWS - 1); ++n)
        slot(n)->disp(layer);
    ok_button.disp(layer);
    cancel_button.disp(layer);
    close_button.disp(layer);
    // Stepping makes sense only with two or more chefs. With fewer, the arrows are hidden and also
    // marked as not drawn.
    const bool arrows = chefs.size() > 1;
    for (Button* b : {&prev_button, &next_button}) {
        b->head.visible = arrows ? 1 : 0;
        if (arrows)
            b->disp(layer);
        else
            b->drawn = 0;
    }
    if (assign_box.head.visible) assign_box.disp(layer);
    reset_button.disp(layer);
    slot_bar.disp(layer);
    // The help text follows the box's state, so the key is set again on every draw.
    assign_box.set_help_key(assign_box.pressed ? "ChefAsCE" : "ChefAsCR");
    remember_areas();
    assign_pressed = assign_box.pressed;
    drawn = 1;
    return 1;
}

// Rebuilt from scratch on each draw, so an area vanishes together with its control. The list area
// covers all five lines (46 + 5 * 32 = 206) however few lots there are, and is left out when there
// are none.
void ChefAss::remember_areas() {
    buttons.clear();
    if (assign_box.head.visible)
        buttons.set("ChAssign", assign_box.x1, assign_box.y1, assign_box.x2, assign_box.y2);
    if (slot_count() > 0) buttons.set("ChAsList", x1 + 184, y1 + 46, x1 + 312, y1 + 206);
}

// Needs a chef that is not null; disp() checks this before the call.
void ChefAss::disp_texts(UnitChef* chef) {
    const int16_t X = x1, Y = y1;
    // The title on one line cut at the box's right edge: the box is shorter than the font's
    // line, where a wrapped paragraph would draw nothing.
    font_verdana10_bold_outline.put(X + 10, Y + 5, t_chefas.chefass_12(), CHEFASS_WHITE, X + 265, 0, 0, 0, 0,
                                    1.0f, 1.0f);
    font_verdana_12_bold.put(X + 16, Y + 30, t_chefas.chefass_1(), CHEFASS_BLACK, X + 166, 0, CHEFASS_TINT, 0,
                             0, 1.0f, 1.0f);
    font_verdana_12_bold.put(X + 184, Y + 30, t_chefas.chefass_9(), CHEFASS_BLACK, X + 324, 0, CHEFASS_TINT,
                             0, 0, 1.0f, 1.0f);
    // One at a time: a text stays valid only until the next is asked for.
    const int16_t label_y[3] = {66, 92, 117};
    for (int32_t i = 0; i < 3; ++i) {
        const char* label = i == 0   ? t_chefas.chefass_2()
                            : i == 1 ? t_chefas.chefass_3()
                                     : t_chefas.chefass_4();
        font_verdana_10_bold.put_paragraph(X + 89, Y + label_y[i], X + 169, int16_t(Y + label_y[i] + 13),
                                           label, CHEFASS_WHITE, 0, 0, 1, 0, 0, 0, 1.0f, 1.0f, 0, -1);
    }
    font_verdana_10.put(X + 26, Y + 172, t_chefas.chefass_5(), CHEFASS_WHITE, -1, 0, 0, 0, 0, 1.0f, 1.0f);
    font_verdana_10.put(X + 26, Y + 187, t_chefas.chefass_6(), CHEFASS_WHITE, -1, 0, 0, 0, 0, 1.0f, 1.0f);
    font_verdana_10.put(X + 26, Y + 203, t_chefas.chefass_7(), CHEFASS_WHITE, -1, 0, 0, 0, 0, 1.0f, 1.0f);
    font_verdana_10.put_centre(X + 36, Y + 45, X + 149, Y + 60, chef->get_full_name(), CHEFASS_BLACK, 0,
                               CHEFASS_TINT, 0, 0, 1.0f, 1.0f);
    char years[16];
    // Subtracts calendar years, not full years of service: a chef hired in December shows 1 the
    // following January.
    std::snprintf(years, sizeof years, "%d",
                  date_info.day_to_part(game_time.day_no, 'Y') - date_info.day_to_part(chef->hire_date, 'Y'));
    font_verdana_10.put_right(X + 158, Y + 170, years, CHEFASS_WHITE, 0, 0, 0, 0, 1.0f, 1.0f);
    // A salary of -1 is a marker, shown as a text instead of a number.
    const char* salary = chef->salary == -1 ? t_chefas.chefass_11() : misc.format_number(chef->salary, 2);
    font_verdana_10.put_right(X + 158, Y + 185, salary, CHEFASS_WHITE, 0, 0, 0, 0, 1.0f, 1.0f);
    font_verdana_10.put_right(X + 158, Y + 201, misc.format_number(int32_t(chef->skill), 1), CHEFASS_WHITE, 0,
                              0, 0, 0, 1.0f, 1.0f);
    // This label belongs to the tick box, which is hidden in the contest and offer modes.
    if (!contest_mode && !offer_mode)
        font_verdana_12.put_in_box(X + 15, Y + 225, X + 140, Y + 255, t_chefas.chefass_8(), CHEFASS_BLACK, 0,
                                   0, CHEFASS_TINT, 0, 0, 1.0f, 1.0f, 3);
    font_verdana_12.put_in_box(X + 184, Y + 210, X + 294, Y + 240, t_chefas.chefass_10(), CHEFASS_BLACK, 0, 0,
                               CHEFASS_TINT, 0, 0, 1.0f, 1.0f, 3);
}

int32_t ChefAss::draw_item_slot(Button* slot, uint8_t layer) {
    // A static callback has no window of its own, so it reads the global one. Without a shown chef
    // the row draws nothing.
    const ChefAss& w = chef_assignment_panel;
    if (!w.shown_chef()) return 0;
    const int32_t sx = slot->x1, sy = slot->y1;
    const InventoryEntry* e = inventory_array.get(int32_t(slot->user_word_1));
    // Ingredient numbers count from 1 and are checked before they are used for a lookup. A lot
    // that fails the check shows an empty row, though its help area is still set.
    if (e && e->ingredient >= 1 && e->ingredient <= ingred_res.get_count()) {
        if (layer & 4) {
            // Only a grade of exactly 100 is looked up among the suppliers' offers; if none is
            // found, the ingredient's ordinary name is used.
            const char* super =
                e->grade == 100 ? supplier_res.find_super_offer(e->ingredient, 100.0f) : nullptr;
            const char* name = super ? super : ingred_res.get_ingredient(e->ingredient)->name;
            font_verdana_10_bold.put(int16_t(sx + 7), int16_t(sy + 1), name, CHEFASS_WHITE, int16_t(sx + 115),
                                     0, 0, 0, 0, 1.0f, 1.0f);
            float value = 0;
            int32_t unit = 0;
            // Fills in both the amount and its unit. The fraction is cut off below, so 2.7 is
            // shown as 2, and a unit number out of range leaves the unit's name blank.
            ingred_res.get_display_quantity(e->quantity, e->ingredient, value, unit);
            const IngredientUnit* u =
                unit >= 1 && unit <= ingred_res.get_unit_count() ? ingred_res.get_unit(unit) : nullptr;
            char amount[64];
            std::snprintf(amount, sizeof amount, "%s %s", misc.format_number(int32_t(value), 1),
                          u ? u->name : "");
            font_verdana_10.put_centre(int16_t(sx + 5), int16_t(sy + 16), int16_t(sx + 80), int16_t(sy + 31),
                                       amount, CHEFASS_WHITE, 0, 0, 0, 0, 1.0f, 1.0f);
        }
        if (layer & 1) {
            // A grade of 75 gives 75 / 100 * 40 = 30, which draws 31 columns.
            chefass_partial(sx + 84, sy + 20, "insbar", chefass_columns(float(e->grade), QUALITY_COLUMNS));
            if (slot->pressed) chefass_bitmap(sx + 115, sy + 2, "check");
        }
    }
    // Set whatever the layer, and only over the tick mark's spot, with a different text for a
    // ticked and an unticked lot.
    help.set_help_area(sx + 116, sy + 5, sx + 123, sy + 12, slot->pressed ? "ChefAIDn" : "ChefAIUp");
    return 1;
}

int32_t ChefAss::draw_assign_box(Button* box, uint8_t layer) {
    if (layer & 1) {
        chefass_bitmap(box->x1, box->y1, "ChefCheB");
        // Drawn after the box and shifted 2 left and 5 up, so the tick lies over the frame and
        // sticks out of it.
        if (box->pressed) chefass_bitmap(box->x1 - 2, box->y1 - 5, "ChefChec");
    }
    return 1;
}
