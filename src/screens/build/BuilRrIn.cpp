/*
 * Runs the wizard's naming step from the moment it opens until the restaurant is founded. open()
 * lists the names for the firm kind chosen in the step before and picks the first free one. From
 * then on the drop-down list, the arrows and the text box write to `name`. detect() hands a
 * confirm to confirm_checks(), which goes on to confirm_sequence() directly or, for a rebuild,
 * after a yes in `confirm_box`. init() must have run before open(), and `source_step` must be set
 * by then, because the name list, the price and the way back depend on it.
 */
#include "screens/build/BuilRrIn.h"

#include "city/City.h"
#include "core/CodePageText.h"
#include "core/Misc.h"
#include "firm/Firm.h"
#include "firm/FranchiseArray.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "interior/OccupierArray.h"
#include "screens/build/BuilBdIn.h"
#include "screens/build/BuilFcIn.h"
#include "screens/build/BuilIpIn.h"
#include "screens/build/WizardLook.h"
#include "screens/hud/MiniMap.h"
#include "shell/DisplayMode.h"
#include "shell/InputDevice.h"
#include "shell/Sys.h"
#include "tables/FirmNameRes.h"
#include "tables/T_BASIC.h"
#include "tables/T_BOTBAR.h"
#include "ui/BmpRes.h"
#include "ui/Font2D.h"
#include "ui/ScrollBarPainter.h"
#include "ui/View2D.h"
#include "view/CityView.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {
using wizard_look::bitmap;
constexpr uint32_t RR_BLACK = wizard_look::BLACK;
constexpr int32_t RR_KEY_ESCAPE = wizard_look::KEY_ESCAPE;
// The name field between the arrows, the box's line, and the open list's area.
constexpr int32_t FIELD_X1 = 42, FIELD_Y1 = 128, FIELD_X2 = 208, FIELD_Y2 = 146;
constexpr int32_t BOX_X1 = 36, BOX_Y1 = 90, BOX_X2 = 211, BOX_Y2 = 102;
// Larger than the rows themselves (y 152 to 328), so a press on the list's border does not count
// as a press outside it.
constexpr int32_t LIST_X1 = 24, LIST_Y1 = 144, LIST_X2 = 224, LIST_Y2 = 336;

// Null unless group 1 exists and is a player group; the callers read null as no cash and no
// restaurants.
Group* rr_player_group() {
    Group* g = group_array.get(BuilRrIn::PLAYER_GROUP);
    return g && g->as_player_group() ? g : nullptr;
}

// Whether a restaurant of the city shown has exactly that name, `skip` left out.
bool name_used_in_city(const char* text, int32_t skip) {
    // Without a city shown the count is 0, the loop does not run and the name passes as free.
    const City* city = city_view.get_city();
    for (int32_t i = city ? city->get_firm_count() : 0; i >= 1; --i) {
        const Firm* f = city->get_firm(i);
        if (f && f->recno != skip && std::strcmp(f->get_name(), text) == 0) return true;
    }
    return false;
}

// Both buttons are reset first, so a press left from an earlier showing cannot answer the box at
// once.
void show_box(PopUpWin& box, const char* text) {
    box.set_text(text);
    box.ok_button.pressed = box.cancel_button.pressed = 0;
    box.state |= PopUpWin::OPEN;
}
} // namespace

// ---- life cycle

int32_t BuilRrIn::init() {
    x1 = PANEL_X1, y1 = PANEL_Y1, x2 = PANEL_X2, y2 = PANEL_Y2;
    // Both edges belong to the panel, hence the + 1: 246 - 8 + 1 = 239 wide and 206 - 32 + 1 = 175
    // high.
    w = int16_t(x2 - x1 + 1), h = int16_t(y2 - y1 + 1);
    scale = 0;
    bitmap_set = &building_resturant_rename_rt_res;
    panel_texture.release_all();
    panel_texture.close_time = 0;
    close_time = 0;
    BmpRes* set = bitmap_set;
    close_button.init(223, 34, set, "rr-closU", "rr-closD", "rr-closO", nullptr, 0, 0, 0, 1, 1, 0, 0, 0);
    confirm_button.init(176, 176, set, "rr-okU", "rr-okD", "rr-okH", nullptr, 0, 0, 0, 1, 1, 0, 0, 0);
    back_button.init(208, 176, set, "rr-cancU", "rr-cancD", "rr-cancH", nullptr, 0, 0, 0, 1, 1, 0, 0, 0);
    previous_button.init(24, 128, set, "ArLeUn", "ArLeSe", "ArLeH", nullptr, 0, 0, 0, 1, 1, 0, 0, 0);
    next_button.init(208, 128, set, "ArRiUn", "ArRiSe", "ArRiH", nullptr, 0, 0, 0, 1, 1, 0, 0, 0);
    previous_button.set_help_key("RrLArrow");
    next_button.set_help_key("RrRArrow");
    set_help_keys();
    name_box.init(BOX_X1, BOX_Y1, BOX_X2, name, NAME_BOX_MAX, &font_verdana_10_bold, RR_BLACK, 1, 2, 0, 1, 0);
    name_scroll.init(209, 152, 218, 328, LIST_ROWS, &BuilRrIn::draw_name_scroll_bar, 0, 1, 1);
    // Never an empty range, even with no name records; build_name_list() narrows it to the rows it
    // makes.
    name_scroll.set_range(1, std::max<int32_t>(1, firm_name_res.rec_count), 1);
    for (NameRow& r : name_rows)
        r.button.deinit();
    name_rows.clear();
    name_count = 0;
    // Set only after the name box is initialised: open() and set_name_text() test it before they
    // touch the box.
    ready = 1;
    selected_name = firm_name_res.rec_count > 0 ? 1 : 0;
    const int32_t sw = cur_display_mode.width, sh = cur_display_mode.height;
    // Both boxes are centred for the display size at this moment: on a display 800 wide this one
    // starts at x (800 - 300) / 2 = 250.
    message_box.init(int16_t((sw - 300) / 2), int16_t((sh - 100) / 2), 300, 100, 0, &font_verdana_12_bold, 1,
                     200);
    confirm_box.init(int16_t((sw - 200) / 2), int16_t((sh - 200) / 2), 200, 200, 1, &font_verdana_12_bold, 1,
                     200);
    message_box.state = confirm_box.state = 0;
    list_dirty = 1;
    list_open = 0;
    return 1;
}

int32_t BuilRrIn::deinit() {
    for (Button* b : {&close_button, &confirm_button, &back_button, &previous_button, &next_button})
        b->deinit();
    name_scroll.deinit();
    // The keyboard is given up while the box still exists.
    if (name_box.focused) name_box.unfocus();
    name_box.deinit();
    message_box.deinit();
    confirm_box.deinit();
    if (ready) {
        for (NameRow& r : name_rows)
            r.button.deinit();
        name_rows.clear();
        name_count = 0;
    }
    ready = 0;
    bitmap_set = nullptr;
    panel_texture.release_all();
    return 1;
}

// The order matters: the list is marked dirty so that build_name_list() does not return early, and
// the default name is picked from the rows just built. The rebuild flag comes from the independent
// step whichever step opened this one.
void BuilRrIn::open() {
    reopening = building_resturant_independent_panel.reopening ? 1 : 0;
    visible = 1;
    drawn = 0;
    list_dirty = 1;
    build_name_list();
    pick_default_name();
    // The box takes the keyboard while the step shows: a hidden step must leave the keys to
    // the game.
    if (ready) name_box.focus();
}

// Hides the step but keeps its texture for now: `close_time` starts the delay after which update()
// lets it go, so a quick return can use it again.
void BuilRrIn::close() {
    close_time = sys.frame_time_ms;
    panel_texture.closed(close_time);
    list_open = 0;
    if (name_box.focused) name_box.unfocus();
    visible = 0;
    drawn = 0;
}

void BuilRrIn::update() {
    // Once the texture hold reports that it is done, `close_time` goes to 0 and the check stops
    // until the next close.
    if (!visible && close_time && panel_texture.update(false, sys.frame_time_ms, TEXTURE_DELAY))
        close_time = 0;
    if (city_view.get_selected_firm()) close();
}

// Closes before the other step opens, so the name box has already let go of the keyboard. The
// franchise step is opened with its selection reset, the independent step as it was left.
void BuilRrIn::back() {
    close();
    if (source_step == FROM_FRANCHISE) {
        building_resturant_franchise_panel.reset_selection();
        building_resturant_franchise_panel.open();
    } else {
        building_resturant_independent_panel.open();
    }
}

void BuilRrIn::set_name_text(const char* text) {
    if (ready) name_box.set_text(text);
}

void BuilRrIn::set_help_keys() {
    confirm_button.set_help_key("RrConfir");
    back_button.set_help_key("RrCancel");
    close_button.set_help_key("RrClose");
}

// ---- names

void BuilRrIn::copy_name(char* out, int32_t size, const char* text) {
    // With no room even for the terminator nothing is written.
    if (size <= 0) return;
    int32_t used = 0;
    CodePageText p(text ? text : "");
    while (p.ptr && *p.ptr) {
        const char* start = p.ptr;
        p.next();
        const int32_t n = int32_t(p.ptr - start);
        // Stops when the text no longer advances, which would otherwise loop forever, or when the
        // whole character does not fit. With `size` 64 and 62 bytes used, a two-byte character
        // would make 64 > 63, so the copy ends at 62 bytes and the terminator.
        if (n <= 0 || used + n > size - 1) break;
        std::memcpy(out + used, start, size_t(n));
        used += n;
    }
    out[used] = 0;
}

// A chain has no kind of its own here: its first restaurant stands for it. A chain without
// restaurants, or a row whose restaurant is gone, gives -1, which leaves the name list empty.
int32_t BuilRrIn::chosen_firm_kind() const {
    if (source_step == FROM_INDEPENDENT) return building_resturant_independent_panel.restaurant_type;
    if (source_step != FROM_FRANCHISE) return -1;
    const FranchiseRow* row = building_resturant_franchise_panel.selected_row();
    if (!row) return -1;
    if (row->row_is_franchise) {
        const Franchise* f = franchise_array.get(row->row_recno);
        const Firm* first = f && f->firm_count() > 0 ? firm_of(occupier_array.get(f->firm_ids[0])) : nullptr;
        return first ? first->firm_kind : -1;
    }
    const Firm* firm = firm_of(occupier_array.get(row->row_recno));
    return firm ? firm->firm_kind : -1;
}

// Does its work only while `list_dirty` is set, so whatever changes the firm kind has to set that
// flag before calling. A kind of -1 skips the loop and leaves no rows.
void BuilRrIn::build_name_list() {
    if (!list_dirty) return;
    for (NameRow& r : name_rows)
        r.button.deinit();
    name_rows.clear();
    const int32_t kind = chosen_firm_kind();
    for (int32_t n = 1; kind >= 0 && n <= firm_name_res.rec_count; ++n) {
        const FirmNameInfo* info = firm_name_res[n];
        if (!info || info->firm_kind != kind) continue;
        // Counted before the row is added, so the first row gets "rr-ntag1", the second
        // "rr-ntag2", and so on in turn.
        const bool odd = name_rows.size() % 2 != 0;
        name_rows.emplace_back();
        // Good only until the next emplace_back(), which may move the rows in memory.
        NameRow& row = name_rows.back();
        row.name_recno = uint16_t(n);
        // The position given here does not last: disp() moves each shown row to its place in the
        // list.
        row.button.init(52, 264, bitmap_set, odd ? "rr-ntag2" : "rr-ntag1", "rr-ntagD", "rr-ntagO", nullptr,
                        0, 0, 0, 1, 1, 0, 0, 0);
        row.button.set_help_text(info->name, nullptr);
    }
    name_count = int32_t(name_rows.size());
    name_scroll.set_range(1, std::max(1, name_count), 1);
    selected_name = name_count > 0 ? 1 : 0;
    list_dirty = 0;
}

// Rows count from 1 and the vector from 0, hence n - 1. The result is never null, so callers may
// compare or copy it directly.
const char* BuilRrIn::row_name(int32_t n) const {
    if (n < 1 || n > name_count) return "";
    const FirmNameInfo* info = firm_name_res[name_rows[size_t(n - 1)].name_recno];
    return info ? info->name : "";
}

// Keeps the three in step: the selected row, `name`, which the founding uses, and the text in the
// box. An n outside the list changes nothing.
void BuilRrIn::pick_row(int32_t n) {
    if (n < 1 || n > name_count) return;
    selected_name = int16_t(n);
    copy_name(name, sizeof name, row_name(n));
    set_name_text(name);
}

// Takes the first name that no restaurant of the shown city has. When all are taken, nothing is
// picked and `name` keeps the text it had.
void BuilRrIn::pick_default_name() {
    for (int32_t n = 1; n <= name_count; ++n)
        if (!name_used_in_city(row_name(n), 0)) {
            pick_row(n);
            return;
        }
}

// ---- confirm

void BuilRrIn::confirm_checks() {
    // The tests run from the name to the cash and stop at the first refusal, so one message shows
    // at a time.
    if (!name[0]) {
        show_box(message_box, t_basic.buildin_22());
        return;
    }
    // In a rebuild the closed restaurant is left out of the name check, so it may keep its own
    // name; otherwise 0 leaves out none.
    const bool rebuild =
        reopening && building_resturant_building_detail_panel.site_kind == BuilBdIn::SITE_BUILDING;
    if (name_used_in_city(name, rebuild ? reopen_firm : 0)) {
        show_box(message_box, t_basic.buildin_23());
        return;
    }
    const Group* g = rr_player_group();
    const float price = source_step == FROM_FRANCHISE ? building_resturant_franchise_panel.build_cost
                                                      : building_resturant_independent_panel.build_cost;
    // Cash equal to the price is enough. plan_founding() tests the same again before anything is
    // paid.
    if (!g || g->get_cash() < price) {
        show_box(message_box, t_basic.extup_9());
        return;
    }
    // A rebuild stops here until detect() reads the answer from `confirm_box`.
    if (reopening) {
        show_box(confirm_box, t_botbar.botbar_8());
        return;
    }
    confirm_sequence();
}

void BuilRrIn::confirm_sequence() {
    close();
    const int32_t result = found_restaurant();
    Firm* firm = firm_of(occupier_array.get(founded_firm));
    if (result && firm) {
        // The box takes up to 175 characters but a restaurant keeps 63 bytes, so a long name is
        // cut here, between characters. The group's display name follows the newest restaurant.
        copy_name(firm->name, FIRM_NAME_BOX_MAX + 1, name);
        if (Group* g = group_array.get(PLAYER_GROUP))
            copy_name(g->display_name, Group::DISPLAY_NAME_LEN + 1, name);
    }
    mini_map.refresh_overlay();
    // The selections may be dropped only now: found_restaurant() reads the franchise row and the
    // chosen site from these panels. They are dropped after a failed founding too.
    building_resturant_franchise_panel.reset_selection();
    building_resturant_building_detail_panel.clear_lot_selection();
}

// ---- drawing

int32_t BuilRrIn::first_shown_row() const {
    // Holds the scroll position within the list: with a last position of 5, a position of 8 still
    // shows rows from 5.
    return std::max(1, std::min(name_scroll.position, name_scroll.last_position()));
}

// A static callback without a `this`, so it takes the bitmaps from the global panel.
int32_t BuilRrIn::draw_name_scroll_bar(ScrollBar* bar, uint8_t layer) {
    return wizard_look::paint_scroll_bar(bar, building_resturant_rename_panel.bitmap_set, layer);
}

// Draws by layer bits: bit 1 the frame and the list's background, bit 4 the texts. The pop-up
// boxes come last so that they lie over the rest.
int32_t BuilRrIn::disp(uint8_t layer) {
    if (!visible) return 0;
    panel_texture.take(0, "BuilRrIn");
    if (layer & 1) {
        bitmap(x1, y1, "rr-ftop", bitmap_set);
        bitmap(8, 152, "rr-f1p", bitmap_set, -1, 159);
        bitmap(8, 160, "rr-fbot", bitmap_set);
        if (list_open) bitmap(24, 128, "rr-dropd", bitmap_set);
    }
    name_box.disp(1, 1, layer);
    close_button.disp(layer);
    // The open list covers the place of these two buttons, so they are neither drawn nor, in
    // detect(), tested while it is open.
    if (!list_open) {
        confirm_button.disp(layer);
        back_button.disp(layer);
    }
    // With one name or none there is nothing to step to, so the arrows are switched off and
    // hidden.
    const bool arrows = name_count > 1;
    for (Button* b : {&previous_button, &next_button}) {
        b->head.enabled = b->head.visible = arrows ? 1 : 0;
        if (arrows)
            b->disp(layer);
        else
            b->drawn = 0;
    }
    const int32_t first = first_shown_row(), last = std::min(name_count, first + LIST_ROWS - 1);
    for (int32_t i = 1; i <= name_count; ++i) {
        Button& b = name_rows[size_t(i - 1)].button;
        const bool shown = list_open && i >= first && i <= last;
        // detect() relies on this flag: a row scrolled out of view, or in a closed list, takes no
        // press.
        b.head.enabled = shown ? 1 : 0;
        if (!shown) {
            b.drawn = 0;
            continue;
        }
        // The first shown row lies at 136 + 16 = 152 and the eleventh at 136 + 176 = 312, ending
        // at 328, level with the scroll bar.
        const int32_t y = 136 + 16 * (i - first + 1);
        b.move(28, int16_t(y), 204, int16_t(y + 16), 0);
        b.disp(layer);
        if (layer & 4)
            font_verdana_10_bold.put_centre(30, int16_t(y), 202, int16_t(y + 16), row_name(i), RR_BLACK, 0, 1,
                                            2, 0, 1.0f, 1.0f);
    }
    if (layer & 4) {
        const Group* g = rr_player_group();
        std::string para = t_basic.buildin_15();
        para += " ";
        // Counts the restaurant about to be founded: a player with three is told of the fourth.
        para += misc.ordinal_text((g ? g->firm_count() : 0) + 1);
        para += " ";
        para += t_basic.common_1();
        // In black, as the label below: the glyphs take the colour as the other texts do.
        font_verdana_10_bold.put_paragraph(24, 56, 230, 92, para.c_str(), RR_BLACK, 0, 0, 1, 1, 2, 0, 1.0f,
                                           1.0f, 0, -1);
        font_verdana_10_bold.put(24, 112, t_basic.buildin_16(), RR_BLACK, -1, 0, 1, 2, 0, 1.0f, 1.0f);
        if (selected_name >= 1 && selected_name <= name_count)
            font_verdana_10_bold.put(50, 130, row_name(selected_name), RR_BLACK, 252, 0, 1, 2, 0, 1.0f, 1.0f);
    }
    if (list_open && name_count > LIST_ROWS) name_scroll.disp(layer);
    if (layer & 4) building_resturant_building_detail_panel.mark_selected_lot();
    if (message_box.state & PopUpWin::OPEN) message_box.disp(layer);
    if (confirm_box.state & PopUpWin::OPEN) confirm_box.disp(layer);
    drawn = 1;
    return 1;
}

// ---- input

int32_t BuilRrIn::detect(uint8_t already_handled) {
    if (!visible || already_handled) return 0;
    InputDevice& in = input_device;
    set_help_keys();
    // While a box is open it takes all input: detect() returns 1 whether or not the box was
    // answered, so nothing beneath it reacts.
    if (message_box.state & PopUpWin::OPEN) {
        if (message_box.detect()) message_box.state &= uint8_t(~PopUpWin::OPEN);
        return 1;
    }
    if (confirm_box.state & PopUpWin::OPEN) {
        // 1 is yes and -1 is no; any other result leaves the box open for the next pass.
        const int32_t answer = confirm_box.detect();
        if (answer == 1) {
            confirm_box.state &= uint8_t(~PopUpWin::OPEN);
            confirm_sequence();
        } else if (answer == -1) {
            confirm_box.state &= uint8_t(~PopUpWin::OPEN);
        }
        return 1;
    }
    // Tested before the list and the name box, so Escape ends the wizard even while the player is
    // typing or the list is open.
    if (wizard_look::pushed(close_button) || in.event_char == RR_KEY_ESCAPE) {
        close();
        building_resturant_building_detail_panel.clear_lot_selection();
        return 1;
    }
    const bool left_press = in.get_press_count(BUTTON_LEFT) != 0;
    const bool right_press = in.get_press_count(BUTTON_RIGHT) != 0;
    if (!list_open) {
        if (wizard_look::pushed(back_button)) {
            back();
            return 1;
        }
        if (wizard_look::pushed(confirm_button)) {
            confirm_checks();
            return 1;
        }
        if (name_box.focused) {
            const bool in_box = in.is_pressed_in_area(BOX_X1, BOX_Y1, BOX_X2, BOX_Y2, BUTTON_LEFT) != 0;
            // Only the focus is dropped, without a return, so the same press can still work the
            // name field or an arrow below.
            if (right_press || (left_press && !in_box)) {
                name_box.unfocus();
            } else if (name_box.detect(0)) {
                // Typing changes `name` but not `selected_name`, so the arrows go on from the row
                // picked last.
                copy_name(name, sizeof name, name_box.text);
                return 1;
            }
        } else if (in.is_pressed_in_area(BOX_X1, BOX_Y1, BOX_X2, BOX_Y2, BUTTON_LEFT)) {
            name_box.focus();
            return 1;
        }
    } else {
        if (name_count > LIST_ROWS && name_scroll.detect()) return 1;
        for (int32_t i = 1; i <= name_count; ++i) {
            Button& b = name_rows[size_t(i - 1)].button;
            if (!b.head.enabled || !b.detect()) continue;
            b.pressed = 0;
            // Brings the picked row to the top of the list, or as near as the last scroll position
            // allows.
            name_scroll.set_position(std::min(i, name_scroll.last_position()));
            pick_row(i);
            list_open = 0;
            return 1;
        }
    }
    // Comes before the test for presses outside the list: part of the field lies above the list's
    // area, and a press there must toggle the list just once.
    if (in.is_pressed_in_area(FIELD_X1, FIELD_Y1, FIELD_X2, FIELD_Y2, BUTTON_LEFT)) {
        list_open = list_open ? 0 : 1;
        return 1;
    }
    if (name_count > 1) {
        if (wizard_look::pushed(previous_button)) {
            // Wraps around: with five names, back from 1 goes to 5, and the next arrow goes from 5
            // to 1.
            pick_row(selected_name - 1 < 1 ? name_count : selected_name - 1);
            return 1;
        }
        if (wizard_look::pushed(next_button)) {
            pick_row(selected_name + 1 > name_count ? 1 : selected_name + 1);
            return 1;
        }
    }
    if (right_press) {
        list_open = 0;
        return 1;
    }
    if (list_open && left_press && !in.is_pressed_in_area(LIST_X1, LIST_Y1, LIST_X2, LIST_Y2, BUTTON_LEFT)) {
        list_open = 0;
        return 1;
    }
    // Presses and releases on the panel's own area count as handled even when they hit no control.
    const bool inside = in.get_press_count_in_area(x1, y1, x2, y2, BUTTON_LEFT) != 0 ||
                        in.is_released_in_area(x1, y1, x2, y2, BUTTON_LEFT) != 0;
    return inside ? 1 : 0;
}
