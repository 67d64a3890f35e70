// The upgrade screen's face: its widget operations, the layout of its two lists at the fixed
// 640 x 480 positions, the detail box, the foot with the totals and ratings, and the clicks.
#include "city/City.h"
#include "city/CityArray.h"
#include "city/CityRes.h"
#include "core/Misc.h"
#include "firm/Firm.h"
#include "game/Game.h"
#include "game/Help.h"
#include "interior/OccupierArray.h"
#include "item/FUpgrRes.h"
#include "screens/hud/UgExtIn.h"
#include "shell/DisplayMode.h"
#include "shell/InputDevice.h"
#include "shell/Sys.h"
#include "tables/T_BASIC.h"
#include "tables/T_HELP3.h"
#include "ui/BmpRes.h"
#include "ui/Font2D.h"
#include "ui/ScrollBarPainter.h"
#include "ui/View2D.h"
#include "view/CityView.h"

#include <algorithm>
#include <string>

namespace {
constexpr uint32_t UG_WHITE = 0xFFFFFFFF;
constexpr uint32_t UG_BLACK = 0xFF000000;
constexpr int16_t UG_TEXT_STAGES = 4;
constexpr int32_t UG_STAR_STEP = 10;
constexpr const char* UG_TYPE_ICONS[16] = {"_STEA", "_HCRT", "_MUS", "_SEA", "_ITAL", "_RGM", "_RRF", "_RAQ",
                                           "_RF1",  "_RCS",  "_RCS2", "_RCT", "_RDH",  "_RDM", "_RDF", "_RDC"};

// The bitmaps come from the global panel, so UgExtIn::init must have set `bitmaps` before this
// runs.
void ug_draw(int32_t x, int32_t y, const char* name) {
    view_2d.draw_bitmap(x, y, name, upgrade_exterior_panel.bitmaps, UG_WHITE, 0, 0, 0, -1, -1, -1, -1, 0, -1, -1,
                        0.0f);
}

// A null text is drawn as an empty string, so table lookups can be passed straight in. The default
// max_x of -1 stands for no limit given; the restaurant name passes 403 to stay left of the list
// button at x 594.
void ug_text(Font2D& font, int32_t x, int32_t y, const char* text, uint32_t colour, int32_t max_x = -1) {
    font.put(int16_t(x), int16_t(y), text ? text : "", colour, int16_t(max_x), 0, UG_TEXT_STAGES, UG_TEXT_STAGES, 0,
             1.0f, 1.0f);
}

void ug_centre(Font2D& font, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const char* text, uint32_t colour) {
    font.put_centre(int16_t(x1), int16_t(y1), int16_t(x2), int16_t(y2), text ? text : "", colour, 0, UG_TEXT_STAGES,
                    UG_TEXT_STAGES, 0, 1.0f, 1.0f);
}

// A null help_key leaves the button without a key; every caller in init passes one. The chain
// toggle is set up by hand in init because its trailing init arguments differ from those used
// here.
void ug_button(Button& b, int32_t x, int32_t y, const char* up, const char* down, const char* over,
               const char* disabled, const char* help_key) {
    b.init(int16_t(x), int16_t(y), upgrade_exterior_panel.bitmaps, up, down, over, disabled, 1, 0, 0, 1, 1, 0, -1, -1);
    if (help_key) b.set_help_key(help_key);
}

// Whole stars from x, then a half star after them.
void ug_stars(float stars, int32_t x, int32_t y) {
    // The cast drops the fraction: 3.5 at x 128 draws stars at 128, 138 and 148, then the half
    // star at 158, while 3.4 draws just the three. The initial listed rating of -1 draws nothing,
    // since the loop does not run and the remainder is 0.
    const int32_t whole = int32_t(stars);
    for (int32_t i = 0; i < whole; ++i)
        ug_draw(x + UG_STAR_STEP * i, y, "starall");
    if (stars - float(whole) >= 0.5f) ug_draw(x + UG_STAR_STEP * whole, y, "starhalf");
}

bool ug_mouse_in(const Button& b) {
    return input_device.is_mouse_in_area(b.x1, b.y1, b.x2, b.y2) != 0;
}
} // namespace

// The bar's position can lie past the end after its list has shrunk, so it is capped at
// last_position(): position 9 with a last position of 4 gives 4. The lower bound is applied last,
// so the result is at least 1 even when last_position() is 0.
int32_t UgExtIn::first_visible(const VScrollBar& bar) {
    return std::max(1, std::min(bar.position, bar.last_position()));
}

// ---- life cycle

int32_t UgExtIn::init() {
    x1 = 8, y1 = 32, x2 = 638, y2 = 438;
    // Set before the buttons below, because ug_button and the toggle's init hand this pointer on
    // to each button.
    bitmaps = &upgrade_exterior_panel_res;
    panel_texture.release_all();
    close_tick = 0;
    ug_button(close_button, 617, 33, "closU", "closD", "closO", nullptr, "UgClose");
    ug_button(confirm_button, 578, 402, "yayU", "yayD", "yayO", nullptr, "UgConfir");
    ug_button(cancel_button, 603, 402, "nayU", "nayD", "nayO", nullptr, "UgCancel");
    ug_button(list_button, 594, 50, "goListU", "goListD", "goListO", "goListDi", "UgList");
    chain_toggle.init(100, 404, bitmaps, "OUT", "DOWN", "OVER", "PRESS", 0, 0, 0, 1, 1, 0, -1, -1);
    chain_toggle.set_help_key("UgFc");
    upgrade_scroll_bar.init(606, 279, 615, 381, UPGRADE_PAGE, &UgExtIn::disp_scroll_bar, 0, 1, 1);
    upgrade_scroll_bar.set_range(1, 0, 1);
    // The area spans the five 20-pixel rows, y 280 to 379, and reaches right over the bar itself.
    upgrade_scroll_bar.set_wheel_area(24, 280, 617, 379);
    firm_scroll_bar.init(606, 115, 615, 337, FIRM_PAGE, &UgExtIn::disp_scroll_bar, 0, 1, 1);
    firm_scroll_bar.set_range(1, 0, 1);
    // Centred on the real display size, unlike the rest of the screen, which keeps its 640 x 480
    // positions. At 1024 x 768 the corner is (336, 334), the odd half pixel being dropped.
    message_popup.init(int16_t((cur_display_mode.width - 351) / 2), int16_t((cur_display_mode.height - 100) / 2), 351,
                       100, 0, &font_verdana_12_bold, 1, 200);
    // Clearing the whole state also clears the OPEN bit, so detect() does not start out blocked by
    // the pop-up.
    message_popup.state = 0;
    upgrade_rows.clear();
    firm_rows.clear();
    firm_row_count = 0;
    // 0 means that no restaurant's rows are listed, the same mark that refresh() leaves to have
    // them listed again.
    listed_firm_recno = 0;
    ignore_rating_requirement = 0;
    visible = 0;
    init_previews();
    return 1;
}

int32_t UgExtIn::deinit() {
    for (Button* b : {&close_button, &confirm_button, &cancel_button, &list_button, &chain_toggle})
        b->deinit();
    upgrade_scroll_bar.deinit();
    firm_scroll_bar.deinit();
    message_popup.deinit();
    upgrade_rows.clear();
    firm_rows.clear();
    firm_row_count = 0;
    listed_firm_recno = 0;
    // The bitmap resource is a global that the panel just points to, so the pointer is dropped and
    // nothing is deleted here.
    bitmaps = nullptr;
    panel_texture.release_all();
    deinit_previews();
    return 1;
}

// ---- drawing

int32_t UgExtIn::disp_scroll_bar(ScrollBar* bar, uint8_t layer) {
    // The bar calls this as a plain function without a panel, hence the bitmaps from the global
    // one. The cast to VScrollBar holds because init registers this callback on vertical bars
    // alone.
    if (!(layer & 1)) return 1;
    const VScrollBar* v = static_cast<const VScrollBar*>(bar);
    const bool over = input_device.is_mouse_in_area(v->x1, v->y1, v->x2, v->y2) != 0;
    paint_vscroll_bar(upgrade_exterior_panel.bitmaps, v->x1, v->y1, v->y2, v->thumb_top(), v->thumb_bottom(),
                      v->dragging != 0, over);
    return 1;
}

// Runs once per layer. In this file bit 1 draws panels and bitmaps, bit 2 lines and bit 4 text, so
// a new element has to be put under the bit of its kind. The row lists are brought up to date
// before anything is drawn, then the frame, the part belonging to the mode and the foot buttons
// follow. The 3D previews and the pop-up come later, through render_previews and disp_late.
int32_t UgExtIn::disp(uint8_t layer) {
    // Taken on demand, so the texture comes back at the next draw after release_all has dropped
    // it.
    if (!panel_texture.get(0)) panel_texture.take(0, "UGEXTIN");
    if (mode == MODE_UPGRADES)
        build_upgrade_rows();
    else
        build_firm_rows();
    Firm* firm = ug_listed_firm();
    // From here on `firm` is non-null whenever the mode is MODE_UPGRADES; the later dereferences
    // rely on it. In the restaurant list it is null by design.
    if (mode == MODE_UPGRADES && !firm) return 0;
    if (message_popup.state & PopUpWin::OPEN) {
        // The refusal over the panel, which still shows under it.
        message_shown = 1;
    }
    if (layer & 1) view_2d.draw_panel(8, 32, 639, 439, "ugpanel", bitmaps, UG_WHITE, 0, 0, 0, 0.0f);
    if (layer & 4) ug_text(font_verdana10_bold_outline, 21, 36, t_basic.extup_10(), UG_WHITE);
    if (mode == MODE_UPGRADES && (layer & 4)) {
        const std::string name = firm->get_name();
        ug_text(font_verdana_10_bold, 176, 56, name.c_str(), UG_BLACK, 403);
        help.set_help_text(176, 56, 403, 72, name.c_str(), "");
    }
    close_button.disp(layer);
    if (mode == MODE_UPGRADES)
        disp_upgrades(layer, *firm);
    else
        disp_restaurants(layer);
    // Set ahead of the three disp calls below, so a change of mode shows in the same pass.
    confirm_button.head.visible = cancel_button.head.visible = list_button.head.visible = mode == MODE_UPGRADES;
    cancel_button.set_help_key(mode == MODE_UPGRADES ? "UgCancel" : "UgBack");
    list_button.set_help_key(mode == MODE_UPGRADES ? "UgList" : "UgBack");
    // Hidden in the restaurant list, the three take no input at their old places there.
    confirm_button.disp(layer);
    list_button.disp(layer);
    cancel_button.disp(layer);
    // The pop-up is drawn in the late layer, over the previews.
    drawn = 1;
    return 1;
}

Firm* UgExtIn::ug_listed_firm() const {
    return mode == MODE_UPGRADES ? shown_firm() : nullptr;
}

void UgExtIn::disp_upgrades(uint8_t layer, const Firm& firm) {
    const bool chain = firm.get_franchise() != nullptr;
    // The detail box of the selected chosen or installed row.
    const UpgradeRow* sel = selected_row >= 1 && selected_row <= int32_t(upgrade_rows.size())
                                ? &upgrade_rows[size_t(selected_row - 1)]
                                : nullptr;
    // An offered row has no detail box. Clicking a chosen row again turns it back to offered while
    // it stays selected, so `detail` becomes null at the next draw. It is also null if the upgrade
    // record can no longer be found.
    const UpgradeItem* detail = sel && sel->state != ROW_OFFERED ? firm_upgrade_item_res.get(sel->upgrade_id) : nullptr;
    // detect() builds the item preview on every row click, including the click that takes a choice
    // back; this removes the piece in that case.
    if (!detail && item_actor) clear_item_preview();
    if (detail) {
        if (layer & 1) {
            // This frame surrounds the viewport given to item_view in init_previews, (450,
            // 85)-(613, 248). Move the two together, along with the line ends in disp_late.
            view_2d.draw_panel(450, 85, 614, 249, "ipanel", bitmaps, 0x00FFFF00, 0, 0, 0, 0.0f);
            for (int32_t i = 0; i < detail->required_level; ++i)
                ug_draw(54 + UG_STAR_STEP * i, 235, "starall");
            ug_draw(24, 84, "iupgrade");
            ug_draw(24, 230, "irating");
            ug_draw(24, 206, "iprice");
            ug_draw(160, 234, "mainten");
        }
        if (layer & 2) view_2d.draw_line(24, 108, 259, 108, UG_WHITE, UG_WHITE);
        if (layer & 4) {
            ug_text(font_verdana_12_bold, 54, 85, detail->name, UG_WHITE);
            ug_text(font_verdana_10_bold, 54, 211, misc.format_float(detail->price, 2), UG_WHITE);
            ug_text(font_verdana_10_bold, 184, 235, misc.format_number(int32_t(detail->get_maintenance()), 2),
                    UG_WHITE);
        }
    }
    if (layer & 4) {
        // A restaurant in a chain needs room for the toggle at x 100, so its label is wrapped into
        // x 23 to 123 and the rating label moves right to 143. The stars drawn further down make
        // the same choice.
        if (!chain) {
            ug_text(font_verdana_10, 23, 391, t_basic.extup_2(), UG_BLACK);
        } else {
            font_verdana_10.put_paragraph(23, 391, 123, 417, t_basic.extup_1(), UG_BLACK, 0, 0, 1, UG_TEXT_STAGES,
                                          UG_TEXT_STAGES, 0, 1.0f, 1.0f, 0, -1);
            ug_text(font_verdana_10, 143, 391, t_basic.extup_2(), UG_BLACK);
        }
        ug_text(font_verdana_10, 498, 391, t_basic.extup_3(), UG_BLACK);
        // The foot shows stored figures and computes nothing: total_cost comes from
        // calc_total_cost and new_view_rating from build_building_preview. Code that changes a
        // row's state must call both, as detect() does, or the foot goes stale.
        ug_text(font_verdana_10, 498, 405, misc.format_number(total_cost, 2), UG_WHITE);
        const std::string now = std::string(t_basic.extup_7()) + " " + misc.format_number(view_rating, 3);
        font_verdana_10.put_right(478, 391, now.c_str(), UG_BLACK, 0, UG_TEXT_STAGES, UG_TEXT_STAGES, 0, 1.0f, 1.0f);
        const std::string next = std::string(t_basic.extup_8()) + " " + misc.format_number(new_view_rating, 3);
        font_verdana_10.put_right(478, 405, next.c_str(), UG_BLACK, 0, UG_TEXT_STAGES, UG_TEXT_STAGES, 0, 1.0f, 1.0f);
    }
    const int32_t p = first_visible(upgrade_scroll_bar);
    // With 8 rows and p at 4, last is min(4 + 5 - 1, 8) = 8, so rows 4 to 8 show. A list shorter
    // than a page ends at its own size.
    const int32_t last = std::min(p + UPGRADE_PAGE - 1, int32_t(upgrade_rows.size()));
    for (size_t k = 0; k < upgrade_rows.size(); ++k) {
        UpgradeRow& row = upgrade_rows[k];
        const int32_t i = int32_t(k) + 1;
        if (i < p || i > last) {
            row.button.drawn = 0; // out of sight: no click at its old place
            continue;
        }
        // With p at 4, row 6 gets top 280 + 20 * 2 = 320. Its button then ends at 339, one pixel
        // short of the next row, so no click falls on two rows.
        const int32_t top = UPGRADE_TOP + ROW_HEIGHT * (i - p);
        row.button.move(int16_t(ROW_X1), int16_t(top), int16_t(ROW_X2), int16_t(top + ROW_HEIGHT - 1), 0);
        // Copied before disp() so that the button is drawn and tested with the row's current
        // setting.
        row.button.head.enabled = row.enabled;
        row.button.disp(layer);
        const UpgradeItem* u = firm_upgrade_item_res.get(row.upgrade_id);
        // The button stays in place without label or icons when its record is gone.
        if (!u) continue;
        if (layer & 4) {
            ug_text(font_verdana_10, 48, top + 3, u->name, UG_BLACK);
            ug_text(font_verdana_10_bold, 364, top + 1, misc.format_number(int32_t(u->price), 2), UG_BLACK);
        }
        if (layer & 1) {
            // s starts at 1, so the first star is one step in: three stars stand at x 484, 494 and
            // 504.
            for (int32_t s = 1; s <= u->required_level; ++s)
                ug_draw(474 + UG_STAR_STEP * s, top, "starall");
            // Tested before the state, so a row whose rating is not reached shows as unavailable
            // whatever its state.
            if (!row.enabled) {
                ug_draw(28, top + 4, "boxdg");
                ug_draw(24, top, "unavil");
                row.button.set_disabled_help_text(u->name, t_help3.exhelp_14());
            } else if (row.state == ROW_INSTALLED) {
                // Pressed wins over hovered. The box is feedback alone: a click selects an
                // installed row, but detect() never changes its state.
                ug_draw(28, top + 4, row.button.pressed ? "boxy" : ug_mouse_in(row.button) ? "boxb" : "boxlg");
                ug_draw(24, top, "exist");
                row.button.set_help_text(u->name, t_help3.exhelp_13());
            } else {
                if (row.state == ROW_CHOSEN) ug_draw(24, top, "check");
                const std::string title = u->name;
                row.button.set_help_text(title.c_str(), t_help3.exhelp_12(u->name));
            }
        }
    }
    if (layer & 4) {
        ug_text(font_verdana_12_bold, 68, 262, t_basic.extup_4(), UG_WHITE);
        ug_text(font_verdana_12_bold, 379, 262, t_basic.extup_5(), UG_WHITE);
        ug_text(font_verdana_12_bold, 503, 262, t_basic.extup_6(), UG_WHITE);
    }
    if (layer & 1) {
        // The stars follow the rating label: right of it at y 391 for a single restaurant, and on
        // the line below it at x 153 for one in a chain.
        ug_stars(listed_star_rating, chain ? 153 : 128, chain ? 405 : 391);
        if (!upgrade_rows.empty()) {
            ug_draw(38, 258, "iupgrade");
            ug_draw(473, 258, "irating");
            ug_draw(349, 258, "iprice");
        }
    }
    if (layer & 2) view_2d.draw_line(22, 255, 615, 255, UG_WHITE, UG_WHITE);
    chain_toggle.head.visible = chain;
    chain_toggle.disp(layer);
    // Six is UPGRADE_PAGE + 1, the first size that does not fit on a page. Otherwise drawn is
    // cleared, which detect() checks before it asks the bar. The 12 in disp_restaurants stands to
    // FIRM_PAGE in the same way.
    if (upgrade_rows.size() >= 6)
        upgrade_scroll_bar.disp(layer);
    else
        upgrade_scroll_bar.drawn = 0;
    // The restaurant list's widgets share screen space with this mode, so their drawn marks are
    // cleared; disp_restaurants does the reverse.
    firm_scroll_bar.drawn = 0;
    for (FirmRow& row : firm_rows)
        row.button.drawn = 0;
}

void UgExtIn::disp_restaurants(uint8_t layer) {
    if (layer & 1) view_2d.draw_panel(24, 96, 603, 115, "barover", bitmaps, UG_WHITE, 0, 0, 0, 0.0f);
    if (layer & 4) {
        ug_text(font_verdana_10_bold, 28, 99, t_basic.extup_11(), UG_WHITE);
        ug_centre(font_verdana_10_bold, 274, 96, 406, 114, t_basic.extup_12(), UG_WHITE);
        ug_centre(font_verdana_10_bold, 406, 96, 488, 114, t_basic.extup_13(), UG_WHITE);
        ug_centre(font_verdana_10_bold, 488, 96, 604, 114, t_basic.extup_14(), UG_WHITE);
    }
    const int32_t p = first_visible(firm_scroll_bar);
    const int32_t last = std::min(p + FIRM_PAGE - 1, int32_t(firm_rows.size()));
    for (size_t k = 0; k < firm_rows.size(); ++k) {
        FirmRow& row = firm_rows[k];
        const int32_t i = int32_t(k) + 1;
        if (i < p || i > last) {
            row.button.drawn = 0;
            continue;
        }
        const int32_t top = FIRM_TOP + ROW_HEIGHT * (i - p);
        row.button.move(int16_t(ROW_X1), int16_t(top), int16_t(ROW_X2), int16_t(top + ROW_HEIGHT - 1), 0);
        row.button.disp(layer);
        // Looked up by number on each draw, so a restaurant that has gone since the list was built
        // leaves an empty row instead of a stale pointer.
        const Firm* f = firm_of(occupier_array.get(row.firm_recno));
        if (!f) continue;
        if (layer & 4) {
            ug_text(font_verdana_10, 28, top + 3, f->get_name(), UG_BLACK);
            const City* city = city_array.get_city(f->city_recno);
            const CityInfo* info = city ? city_res.get(city->city_res_id) : nullptr;
            ug_centre(font_verdana_10, 274, top, 406, top + 19, info ? info->display_name : "", UG_BLACK);
        }
        if (layer & 1) {
            ug_stars(f->get_star_rating(0), 518, top + 2);
            // The range test keeps firm_kind inside the 16 names of UG_TYPE_ICONS.
            ug_draw(434, top, f->firm_kind >= 0 && f->firm_kind < 16 ? UG_TYPE_ICONS[f->firm_kind] : "");
        }
    }
    if (firm_rows.size() >= 12)
        firm_scroll_bar.disp(layer);
    else
        firm_scroll_bar.drawn = 0;
    upgrade_scroll_bar.drawn = 0;
    // detect() asks the chain toggle in both modes, so its mark has to be cleared here.
    chain_toggle.drawn = 0;
    for (UpgradeRow& row : upgrade_rows)
        row.button.drawn = 0;
}

// The rectangles repeat icon positions from disp_upgrades: the rating icon drawn at (24, 230) has
// the area (24, 230)-(47, 250). An icon that moves needs its area moved too.
void UgExtIn::set_help_areas() {
    help.set_help_text(473, 258, 608, 278, t_help3.exhelp_1(), t_help3.exhelp_2());
    help.set_help_text(24, 230, 47, 250, t_help3.exhelp_3(), t_help3.exhelp_4());
    help.set_help_text(24, 206, 47, 226, t_help3.exhelp_5(), t_help3.exhelp_6());
    help.set_help_text(160, 234, 183, 254, t_help3.exhelp_7(), t_help3.exhelp_8());
    help.set_help_text(24, 84, 47, 104, t_help3.exhelp_9(), t_help3.exhelp_10());
}

// ---- input

int32_t UgExtIn::detect(uint8_t taken) {
    // Returns 1 when the input is used up and 0 when it is free for others. The order sets the
    // priority: the pop-up blocks everything, then come the fixed buttons, then the list of the
    // current mode, and last a drag on the building.
    if (taken || !visible) return 0;
    set_help_areas();
    if (message_popup.state & PopUpWin::OPEN) {
        if (message_popup.detect() != 0) {
            // Just the OPEN bit is cleared; the other state bits are kept.
            message_popup.state &= uint8_t(~PopUpWin::OPEN);
            message_shown = 0;
        }
        // Taken even when the pop-up did not react, so nothing under it can be clicked.
        return 1;
    }
    if (close_button.detect()) {
        close();
        return 1;
    }
    if (chain_toggle.detect()) {
        // The rules read chain_pressed and not the button, so it is copied before the total is
        // worked out again for one restaurant or the whole chain.
        chain_pressed = chain_toggle.pressed;
        calc_total_cost();
        return 1;
    }
    if (cancel_button.detect()) {
        if (mode == MODE_UPGRADES) close();
        return 1;
    }
    if (confirm_button.detect()) {
        confirm();
        return 1;
    }
    if (list_button.detect()) {
        if (mode == MODE_UPGRADES) mode = MODE_RESTAURANTS;
        return 1;
    }
    if (mode == MODE_RESTAURANTS) {
        if (firm_scroll_bar.drawn && firm_scroll_bar.detect()) return 1;
        for (FirmRow& row : firm_rows) {
            if (!row.button.detect()) continue;
            Firm* f = firm_of(occupier_array.get(row.firm_recno));
            // The restaurant has gone since it was listed; leaving before any change keeps the
            // list open.
            if (!f) return 0;
            mode = MODE_UPGRADES;
            firm_recno = row.firm_recno;
            city_view.stop_camera_follow();
            // Forces build_upgrade_rows below to list the new restaurant's upgrades.
            listed_firm_recno = 0;
            // The view has to be on the restaurant's city before it can focus on the building.
            if (City* city = city_array.get_city(f->city_recno); city && city_view.get_city() != city)
                city_view.set_city(int16_t(f->city_recno));
            city_view.focus_on_occupier(f->recno, false, false);
            selected_row = 0;
            // The button and its copy are cleared together, so a chain-wide choice does not carry
            // over to the next restaurant.
            chain_toggle.pressed = 0;
            chain_pressed = 0;
            // Comes before the preview, which is assembled from effective_set and so depends on
            // the rows.
            build_upgrade_rows();
            build_building_preview();
            clear_item_preview();
            return 1;
        }
        return 0;
    }
    if (upgrade_scroll_bar.drawn && upgrade_scroll_bar.detect()) return 1;
    for (size_t k = 0; k < upgrade_rows.size(); ++k) {
        UpgradeRow& row = upgrade_rows[k];
        // A disabled row is skipped before its button is asked, so it can be neither selected nor
        // chosen.
        if (!row.enabled || !row.button.detect()) continue;
        selected_row = int16_t(k + 1);
        // Clicking switches a row between offered and chosen. This must come first: the total, the
        // building and the new view rating are all worked out from the row states.
        if (row.state != ROW_INSTALLED) row.state = row.state == ROW_CHOSEN ? ROW_OFFERED : ROW_CHOSEN;
        calc_total_cost();
        clear_item_preview();
        show_item_preview();
        build_building_preview();
        return 1;
    }
    return drag_building_preview() ? 1 : 0;
}
