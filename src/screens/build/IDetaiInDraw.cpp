// The item detail panel's drawing: the frame, the mode's boxes, bars and lists, the texts and
// the pop-up.
#include "core/Misc.h"
#include "firm/Firm.h"
#include "food/FoodLift.h"
#include "food/FoodLiftArray.h"
#include "food/FoodOrder.h"
#include "game/Help.h"
#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "item/Item.h"
#include "item/ItemArray.h"
#include "item/ItemFoodLift.h"
#include "item/ItemRes.h"
#include "item/PlacedItemSet.h"
#include "render/Texture.h"
#include "render/TextureManager.h"
#include "screens/TutorialGate.h"
#include "screens/build/IDetaiIn.h"
#include "shell/InputDevice.h"
#include "tables/ItemSetRes.h"
#include "tables/T_IDETAIL.h"
#include "ui/BmpRes.h"
#include "ui/Font2D.h"
#include "ui/HScrollBar.h"
#include "ui/ScrollBarPainter.h"
#include "ui/View2D.h"

#include <string>

namespace {
// The colours are packed alpha, blue, green, red from the highest byte down, so the 48 in the
// orange is blue and the F7 is red.
constexpr uint32_t IDP_WHITE = 0xFFFFFFFF;
constexpr uint32_t IDP_BLACK = 0xFF000000;
constexpr uint32_t IDP_ORANGE = 0xFF48ACF7; // red 247, green 172, blue 72
constexpr int16_t IDP_TEXT_STAGES = 4;      // glyphs take the text colour: texture times colour
constexpr int16_t IDP_OUTLINE_STAGES = 2;   // an outlined font's fill takes the text colour

void idp_bitmap(BmpRes* set, int32_t x, int32_t y, const char* name, int32_t x2 = -1, int32_t y2 = -1) {
    view_2d.draw_bitmap(x, y, name, set, IDP_WHITE, 0, 0, 0, -1, -1, -1, -1, 0, x2, y2, 0.0f);
}

// A bitmap cut to `width` pixels from its left edge.
void idp_bar(BmpRes* set, int32_t x, int32_t y, const char* name, int32_t width) {
    // The source corner is inclusive, hence the - 1 on both sides, and the width is capped so that
    // the cut stays within the bitmap. Width 0 has to leave early: width - 1 would be -1, the
    // value idp_bitmap() passes when it cuts nothing.
    const BmpEntry* e = set ? set->find(name) : nullptr;
    if (!e || width <= 0) return;
    view_2d.draw_bitmap(x, y, name, set, IDP_WHITE, 0, 0, 0, 0, 0, std::min<int32_t>(width, e->width) - 1,
                        e->height - 1, 0, -1, -1, 0.0f);
}

void idp_text(Font2D& font, int32_t x, int32_t y, const char* text, uint32_t colour) {
    font.put(int16_t(x), int16_t(y), text ? text : "", colour, -1, 0, IDP_TEXT_STAGES, IDP_TEXT_STAGES, 0, 1.0f,
             1.0f);
}

void idp_centre(Font2D& font, int32_t bx1, int32_t by1, int32_t bx2, int32_t by2, const char* text,
                uint32_t colour) {
    font.put_centre(int16_t(bx1), int16_t(by1), int16_t(bx2), int16_t(by2), text ? text : "", colour, 0,
                    IDP_TEXT_STAGES, IDP_TEXT_STAGES, 0, 1.0f, 1.0f);
}

std::string idp_money(float value) {
    return misc.format_float(value, 2);
}

// The item's value as money, right-aligned at x 212.
void idp_value(int32_t y, float value) {
    font_verdana12_bold_outline.put_right(212, int16_t(y), idp_money(value).c_str(), IDP_ORANGE, 0,
                                          IDP_OUTLINE_STAGES, IDP_OUTLINE_STAGES, 0, 1.0f, 1.0f);
}

// Null for anything outside 1 to item_count. The drawing code leans on this for the none entry,
// whose record is -1, and for the 0 that stands for no chosen ornament.
const ItemInfo* idp_record(int32_t n) {
    return n >= 1 && n <= item_res.item_count ? item_res.get_item(n) : nullptr;
}

// The ornament's icon: its own texture named "_" and its code, drawn when the data has one.
void idp_icon(const ItemInfo& info, int32_t ix1, int32_t iy1, int32_t ix2, int32_t iy2) {
    const std::string name = std::string("_") + info.name;
    // The texture is asked for on each draw and given back right after it. The two calls must stay
    // paired; when get() finds nothing there is nothing to release.
    Texture* t = texture_manager.get(name.c_str());
    if (!t) return;
    view_2d.draw_texture(ix1, iy1, t, IDP_WHITE, 0, 0, 0, -1, -1, -1, -1, 0, ix2, iy2, 0.0f);
    texture_manager.release(t);
}

// The panel being drawn. The scroll bars' draw functions are static and receive only the bar, so
// they reach the bitmap set through this. disp() sets it before drawing, and until then they draw
// nothing.
IDetaiIn* idp_drawing = nullptr;
} // namespace

// Draw function of both light sliders. The cast is valid only for an HScrollBar, so it must not be
// given to one of the vertical bars.
int32_t IDetaiIn::draw_slider(ScrollBar* bar, uint8_t layer) {
    if (!(layer & 1) || !idp_drawing) return 0;
    auto* s = static_cast<HScrollBar*>(bar);
    BmpRes* set = idp_drawing->bitmap_set;
    const BmpEntry* bg = set ? set->find("sliderbg") : nullptr;
    // The track is cut to the slider's rectangle, whose corners are inclusive: from 81 to 162 it
    // is 82 pixels wide, so the last source column is 81, or less if the bitmap is narrower.
    if (bg)
        view_2d.draw_bitmap(s->x1, s->y1, "sliderbg", set, IDP_WHITE, 0, 0, 0, 0, 0,
                            std::min<int32_t>(bg->width, s->x2 - s->x1 + 1) - 1,
                            std::min<int32_t>(bg->height, s->y2 - s->y1 + 1) - 1, 0, -1, -1, 0.0f);
    // Dragging comes first, so the thumb keeps its pressed look when the mouse slips off the track
    // during a drag.
    const char* thumb = s->dragging                                                   ? "sliderpD"
                        : input_device.is_mouse_in_area(s->x1, s->y1, s->x2, s->y2) ? "sliderpH"
                                                                                      : "sliderpU";
    // The thumb starts one pixel left of its computed edge and four above the track.
    idp_bitmap(set, s->thumb_left() - 1, s->y1 - 4, thumb);
    return 1;
}

// The vertical counterpart of draw_slider(): it works out the thumb's edges and the hover and drag
// states, and leaves the painting to the shared painter.
int32_t IDetaiIn::draw_scroll_bar(ScrollBar* bar, uint8_t layer) {
    if (!(layer & 1) || !idp_drawing) return 0;
    auto* v = static_cast<VScrollBar*>(bar);
    paint_vscroll_bar(idp_drawing->bitmap_set, v->x1, v->y1, v->y2, v->thumb_top(), v->thumb_bottom(),
                      v->dragging != 0, input_device.is_mouse_in_area(v->x1, v->y1, v->x2, v->y2) != 0);
    return 1;
}

// Works the figures out afresh on each call and leaves them at zero when the item is gone. The bar
// widths go into members that the draw functions read next, so it has to run before they draw; the
// value goes back through the argument.
void IDetaiIn::calc_figures(float& value) {
    value = 0;
    comfort_bar = decoration_bar = 0;
    const Item* item = get_item();
    if (!item) return;
    if (mode != MODE_TABLE) {
        if (const ItemInfo* info = idp_record(item->item_id)) {
            // Ratings are taken as a share of 100 and scaled to the bar's 93 pixels, with the
            // fraction dropped: a comfort of 40 gives 37.2 and so 37.
            comfort_bar = int16_t(float(info->comfort) / 100.0f * BAR_PIXELS);
            decoration_bar = int16_t(float(info->decoration) / 100.0f * BAR_PIXELS);
            // value4 acts as a percentage of the price: 80 on an item priced 250 shows 200.
            value = float(info->value4) / 100.0f * info->price;
        }
        return;
    }
    const PlacedItemSet* placed = placed_item_set_array.get(item->item_set);
    // Capped at MAX_ITEMS so that the loop stays within the set's array. An item outside a placed
    // set has no members, which leaves both bars and the value at zero.
    const int32_t members = placed ? std::min<int32_t>(placed->item_count, PlacedItemSet::MAX_ITEMS) : 0;
    int32_t comfort = 0, decoration = 0;
    for (int32_t k = 0; k < members; ++k) {
        const Item* m = item_array.get(placed->items[k]);
        const ItemInfo* info = m ? idp_record(m->item_id) : nullptr;
        if (!info) continue;
        // Each member's share is cut to whole pixels before it is added, so the sum can fall a
        // little short of one scaled in a single step.
        comfort += int32_t(float(info->comfort) / 100.0f * BAR_PIXELS);
        decoration += int32_t(float(info->decoration) / 100.0f * BAR_PIXELS);
        // The value is the total over the members, while the bars end up divided by their number.
        value += float(info->value4) / 100.0f * info->price;
    }
    if (const ItemInfo* o = idp_record(chosen_ornament_record())) {
        comfort += o->comfort;
        decoration += o->decoration;
    }
    // The divisor is the set's item count, so a member that could not be looked up still counts.
    // The test for zero avoids a division by zero when there is no set.
    comfort_bar = int16_t(members ? comfort / members : 0);
    decoration_bar = int16_t(members ? decoration / members : 0);
}

// Draws the parts whose bits are set in `layer`: 1 for bitmaps, 2 for lines, 4 for text. Later
// calls lie over earlier ones, so the panel and the mode's boxes come first, and the scope list
// and the pop-up last.
int32_t IDetaiIn::disp(uint8_t layer) {
    if (tutorial_gate_closed()) return 0;
    idp_drawing = this;
    // The texture may have been let go by init() or update(), so it is taken again when the slot
    // is empty.
    if (!panel_texture.get(0)) panel_texture.take(0, "IDetaiIn");
    BmpRes* set = bitmap_set;
    if (layer & 1) view_2d.draw_panel(8, 32, 248, 440, "id_pane", set, IDP_WHITE, 0, 0, 0, 0.0f);
    if (mode == MODE_TABLE)
        disp_table(layer);
    else if (mode == MODE_LIGHT)
        disp_light(layer);
    else
        disp_info(layer);
    if (layer & 4) {
        idp_text(font_verdana10_bold_outline, 24, 36, t_idetail.idetaiin_1(), IDP_WHITE);
        if (const Item* item = get_item()) {
            const char* name = "";
            const PlacedItemSet* placed = placed_item_set_array.get(item->item_set);
            // A table is named after its set when the set number is a valid record. Otherwise, and
            // in the other modes, the item's own description is used, or its name if the
            // description is empty.
            if (mode == MODE_TABLE && placed && placed->set_id >= 1 && placed->set_id <= item_set_res.rec_count)
                name = item_set_res[placed->set_id]->name;
            else if (const ItemInfo* info = idp_record(item->item_id))
                name = info->description[0] ? info->description : info->name;
            font_verdana10_bold_outline.put_paragraph(28, 76, 218, 119, name, IDP_ORANGE, 0, 1, 1, IDP_OUTLINE_STAGES,
                                                      IDP_OUTLINE_STAGES, 0, 1.0f, 1.0f, 0, -1);
        }
    }
    close_button.disp(layer);
    disp_scope(layer);
    help.set_help_area(45, 372, 205, 387, "BdAppBar");
    // Drawn after the rest of the panel so that the message is not covered by the scope list or
    // the confirm button.
    if (popup.state & PopUpWin::OPEN) popup.disp(layer);
    drawn = 1;
    return 1;
}

void IDetaiIn::disp_late(uint8_t layer) {
    // The ornament list lies over the bars and buttons below it.
    if (visible && !tutorial_gate_closed() && mode == MODE_TABLE && ornament_list_open) disp_ornament_list(layer);
}

// The scope list when open (its rows in place of the confirm button), else the confirm button.
void IDetaiIn::disp_scope(uint8_t layer) {
    // Info mode applies nothing to a scope, so it shows the confirm button whatever the list flag
    // says.
    if (!scope_list_open || mode == MODE_INFO) {
        confirm_button.disp(layer);
        return;
    }
    if (layer & 1) idp_bitmap(bitmap_set, 25, 378, "listbk", 225, 458);
    const int32_t first = std::max(scope_scroll.position, 1) - 1;
    for (int32_t r = 0; r < SCOPE_ROWS && first + r < scope_count; ++r) {
        ScopeEntry& e = *scopes[size_t(first + r)];
        const int32_t top = 385 + SCOPE_ROW_H * r;
        // Moving the button here also decides where detect() will find the row, as that function
        // does not move the scope buttons itself. The rows are 17 apart and 17 high with inclusive
        // corners, so they touch without overlapping.
        e.button.move(25, int16_t(top), 224, int16_t(top + 16), 0);
        e.button.disp(layer);
        if (layer & 4) idp_centre(font_verdana_10, 25, top, 224, top + 16, scope_name(e.scope), IDP_BLACK);
    }
}

void IDetaiIn::disp_table(uint8_t layer) {
    float value = 0;
    calc_figures(value);
    BmpRes* set = bitmap_set;
    // Null when the none entry is chosen; the icon and price are then left out and a table text
    // takes the place of the name.
    const ItemInfo* chosen = idp_record(chosen_ornament_record());
    if (layer & 1) {
        idp_bitmap(set, 24, 72, "tm_pane", 224, 184);
        idp_bitmap(set, 24, 192, "t_panel", 224, 360);
        idp_bitmap(set, 32, 258, "abarbk");
        idp_bitmap(set, 32, 279, "abarbk");
        // The fill starts one pixel in from the corner of its background, which leaves the
        // background's edge visible around it.
        idp_bar(set, 33, 259, "abar", comfort_bar);
        idp_bar(set, 33, 280, "abar", decoration_bar);
        idp_bitmap(set, 25, 370, "listhl", 225, 386);
        idp_bitmap(set, 32, 308, "preview");
        idp_bitmap(set, 69, 307, "itembk", 221, 323);
        if (chosen) idp_icon(*chosen, 32, 308, 63, 339);
    }
    if (layer & 2) view_2d.draw_line(32, 292, 212, 292, IDP_WHITE, IDP_WHITE);
    for (Button* b : {&ornament_prev_button, &ornament_next_button, &scope_prev_button, &scope_next_button})
        b->disp(layer);
    if (!(layer & 4)) return;
    idp_text(font_verdana_10_bold, 32, 196, t_idetail.idcommon_2(), IDP_WHITE);
    if (get_item()) idp_value(210, value);
    idp_text(font_verdana_10_bold, 32, 234, t_idetail.idcommon_3(), IDP_WHITE);
    idp_text(font_verdana_10, 32, 247, t_idetail.idcommon_4(), IDP_BLACK);
    idp_text(font_verdana_10, 32, 268, t_idetail.idcommon_5(), IDP_BLACK);
    idp_text(font_verdana_10_bold, 32, 294, t_idetail.idtable_5(), IDP_WHITE);
    // With the ornament list open these two texts would lie under it: its rows run from y 325 to
    // 483, the price is at 329 and the scope name at 368.
    if (!ornament_list_open) {
        std::string price = t_idetail.idtable_4();
        // This is the full price of one ornament. The cost of the whole scope, less what the old
        // ornaments bring in, is only worked out when the player confirms.
        if (chosen) price += " " + idp_money(chosen->price);
        idp_text(font_verdana_10, 72, 329, price.c_str(), IDP_BLACK);
        idp_centre(font_verdana_10, 43, 368, 207, 386, scope_name(scope), IDP_BLACK);
    }
    idp_centre(font_verdana_10, 86, 307, 204, 325,
               chosen ? (chosen->description[0] ? chosen->description : chosen->name) : t_idetail.idtable_6(),
               IDP_BLACK);
}

// Draws up to three rows from the scroll position on. It uses the same first row and the same
// rectangles as detect_table(), and the two must be changed together or clicks would land on a
// different entry from the one shown.
void IDetaiIn::disp_ornament_list(uint8_t layer) {
    BmpRes* set = bitmap_set;
    if (layer & 1) idp_bitmap(set, 69, 316, "itemlis", 221, 495);
    const int32_t first = std::max(ornament_scroll.position, 1) - 1;
    for (int32_t r = 0; r < ORNAMENT_ROWS && first + r < ornament_count; ++r) {
        OrnamentEntry& e = *ornaments[size_t(first + r)];
        const int32_t left = 69, top = 325 + ORNAMENT_ROW_H * r, right = 220, bottom = top + 52;
        e.button.move(int16_t(left), int16_t(top), int16_t(right), int16_t(bottom), 0);
        e.button.disp(layer);
        // The none entry finds no record here, so its row has the empty frame and a text but no
        // icon or price.
        const ItemInfo* info = idp_record(e.item_res);
        if (layer & 1) {
            idp_bitmap(set, left + 3, top + 3, "preview");
            idp_bitmap(set, left + 3, bottom, "bline");
            if (info) idp_icon(*info, left + 3, top + 3, left + 31, top + 31);
        }
        if (layer & 4) {
            const char* name = info ? (info->description[0] ? info->description : info->name) : t_idetail.idtable_6();
            font_verdana_10.put_paragraph(int16_t(left + 38), int16_t(top + 1), int16_t(right - 15),
                                          int16_t(top + 40), name, IDP_BLACK, 0, 1, 1, IDP_TEXT_STAGES,
                                          IDP_TEXT_STAGES, 0, 1.0f, 1.0f, 0, -1);
            if (info) {
                const std::string price = std::string(t_idetail.idtable_4()) + " " + idp_money(info->price);
                idp_text(font_verdana_10, left + 4, top + 37, price.c_str(), IDP_BLACK);
            }
        }
    }
    // The same test guards the bar's input in detect_table(): with three entries or fewer, the
    // none entry included, it is neither drawn nor usable.
    if (ornament_count > ORNAMENT_ROWS) ornament_scroll.disp(layer);
}

void IDetaiIn::disp_light(uint8_t layer) {
    float value = 0;
    calc_figures(value);
    BmpRes* set = bitmap_set;
    if (layer & 1) {
        idp_bitmap(set, 24, 72, "im_pane", 224, 224);
        idp_bitmap(set, 24, 232, "l_panel");
        idp_bitmap(set, 25, 370, "listhl", 225, 386);
    }
    // These rectangles repeat the ones given to the sliders in init(), so a slider that moves
    // needs its help area moved too.
    help.set_help_area(81, 287, 162, 295, "BdLgtInt");
    help.set_help_area(81, 327, 162, 335, "BdLgtRad");
    intensity_slider.disp(layer);
    radius_slider.disp(layer);
    scope_prev_button.disp(layer);
    scope_next_button.disp(layer);
    if (!(layer & 4)) return;
    idp_text(font_verdana_10_bold, 32, 236, t_idetail.idcommon_2(), IDP_WHITE);
    // The value is left out when the item is gone, which keeps a zero from being shown as if it
    // were a price.
    if (get_item()) idp_value(250, value);
    idp_text(font_verdana_10, 98, 301, t_idetail.idlight_4(), IDP_BLACK);
    idp_text(font_verdana_10, 106, 341, t_idetail.idlight_5(), IDP_BLACK);
    // The open list's background starts at y 378 and would cut into this text, which is centred
    // between 368 and 386.
    if (!scope_list_open) idp_centre(font_verdana_10, 43, 368, 207, 386, scope_name(scope), IDP_BLACK);
}

void IDetaiIn::disp_info(uint8_t layer) {
    float value = 0;
    calc_figures(value);
    BmpRes* set = bitmap_set;
    const Item* item = get_item();
    if (layer & 1) {
        idp_bitmap(set, 24, 72, "im_pane", 224, 224);
        idp_bitmap(set, 24, 232, "i_panel", 224, 360);
        // Unlike table mode, a bar of zero is left out together with its background and label.
        if (comfort_bar > 0) {
            idp_bitmap(set, 32, 301, "abarbk");
            idp_bar(set, 33, 302, "abar", comfort_bar);
        }
        if (decoration_bar > 0) {
            // The decoration bar moves down 24 pixels only when the comfort bar is above it; alone
            // it takes the upper place at y 301. Its label below follows the same rule, with 309
            // against 285.
            const int32_t dy = comfort_bar > 0 ? 24 : 0;
            idp_bitmap(set, 32, 301 + dy, "abarbk");
            idp_bar(set, 33, 302 + dy, "abar", decoration_bar);
        }
    }
    if (!(layer & 4) || !item) return;
    idp_text(font_verdana_10_bold, 32, 236, t_idetail.idcommon_2(), IDP_WHITE);
    idp_value(250, value);
    // The heading goes with the bars, so it appears when at least one of them does.
    if (comfort_bar > 0 || decoration_bar > 0) idp_text(font_verdana_10_bold, 32, 273, t_idetail.idcommon_3(), IDP_WHITE);
    if (comfort_bar > 0) idp_text(font_verdana_10, 32, 285, t_idetail.idcommon_4(), IDP_BLACK);
    if (decoration_bar > 0)
        idp_text(font_verdana_10, 32, comfort_bar > 0 ? 309 : 285, t_idetail.idcommon_5(), IDP_BLACK);
    // Stays null for items with no status, and no line is drawn then. The table's texts share one
    // buffer, so no other text may be asked for between setting this and drawing it.
    const char* status = nullptr;
    // The cast is only there to call as_food_lift(); the item is not changed.
    Item* it = const_cast<Item*>(item);
    const Floor* floor = floor_array.get_floor(item->floor);
    const Firm* firm = floor ? floor->get_firm() : nullptr;
    if (const ItemFoodLift* lift = it->as_food_lift()) {
        const FoodLift* shaft = food_lift_array.get(lift->food_lift);
        // Shows the lift's open orders against the most it can take, or 0 if the lift's record is
        // not found.
        status = t_idetail.id_21(shaft ? shaft->count_open_orders() : 0, FoodLift::max_order);
    } else if (item->item_type == 19 || item->item_type == 12) {
        int32_t open = 0;
        // Counts the restaurant's orders that pass check() with 0 and are in state 2 or 3. Without
        // a restaurant the loop starts at 0 and does not run, so the line shows 0.
        for (int32_t n = firm ? firm->food_orders.count : 0; n >= 1; --n)
            if (const FoodOrder* o = firm->get_food_order(n); o && o->check() == 0 && (o->state == 2 || o->state == 3))
                ++open;
        status = t_idetail.id_22(open);
    } else if (item->item_type == 21 || item->item_type == 13) {
        status = t_idetail.id_23(firm ? firm->tableware_count : 0);
    }
    if (status) idp_centre(font_verdana12_bold_outline, 22, 363, 227, 388, status, IDP_WHITE);
}
