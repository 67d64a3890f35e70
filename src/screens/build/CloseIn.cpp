/*
 * Runs the dialog from the mode byte and start_tick, where a start_tick of 0 means that no timed
 * closing is under way. open() chooses the mode, update() compares the frame time with start_tick
 * to raise the stamps and finally call close(), and disp() draws whatever those fields say. disp()
 * also works out the rectangle from the text width and leaves it in x1 to y2. update() and
 * detect() build their item boxes from it, so mouse tests follow the place last drawn. A sale
 * passes from detect() through the pop-up to sell(), and a rebuild goes to reopen_restaurant().
 */
#include "screens/build/CloseIn.h"

#include "audio/SoundMan.h"
#include "city/City.h"
#include "city/CityArray.h"
#include "city/CityRes.h"
#include "firm/Firm.h"
#include "firm/Franchise.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "game/MessageRes.h"
#include "interior/OccupierArray.h"
#include "screens/build/BuilBdIn.h"
#include "screens/build/BuilFcIn.h"
#include "screens/build/BuilIpIn.h"
#include "screens/build/BuilRrIn.h"
#include "shell/DisplayMode.h"
#include "shell/InputDevice.h"
#include "shell/Sys.h"
#include "tables/T_BOTBAR.h"
#include "ui/BmpRes.h"
#include "ui/Font2D.h"
#include "ui/View2D.h"
#include "view/CityView.h"

#include <cstdio>

namespace {
constexpr uint32_t CL_WHITE = 0xFFFFFFFF;
constexpr uint32_t CL_BLACK = 0xFF000000;
constexpr uint32_t CL_GREY = 0xFF808080;
constexpr int16_t CL_TEXT_STAGES = 4; // glyphs take the text colour: texture times colour
// Offsets below y1, indexed by Item. The step of 25 is larger than CL_ITEM_HEIGHT, so neighbouring
// boxes never touch: the first covers 18 to 38, the second starts at 43.
constexpr int32_t CL_ITEM_TOPS[4] = {18, 43, 68, 93};
constexpr int32_t CL_ITEM_LEFT = 150;
constexpr int32_t CL_ITEM_HEIGHT = 20;
constexpr int32_t CL_RIGHT_CORNER = 24;
constexpr int32_t CL_BOTTOM_CORNER = 31;
constexpr int32_t CL_SITE_KIND_REBUILD = 2;
// Indexed directly by firm_kind, so the order is fixed; picture_name() checks the range 0 to 15
// before it reads here.
constexpr const char* CL_SUFFIXES[16] = {"_STEA", "_HCRT", "_MUS",  "_SEA", "_ITAL", "_RGM", "_RRF", "_RAQ",
                                         "_RF1",  "_RCS",  "_RCS2", "_RCT", "_RDH",  "_RDM", "_RDF", "_RDC"};

void cl_draw(int32_t x, int32_t y, const char* name, BmpRes* set) {
    view_2d.draw_bitmap(x, y, name, set, CL_WHITE, 0, 0, 0, -1, -1, -1, -1, 0, -1, -1, 0.0f);
}

void cl_stretch(int32_t x, int32_t y, int32_t x2, int32_t y2, const char* name, BmpRes* set) {
    view_2d.draw_bitmap(x, y, name, set, CL_WHITE, 0, 0, 0, -1, -1, -1, -1, 0, x2, y2, 0.0f);
}

Font2D& cl_font() {
    return font_verdana_10_bold;
}

int32_t cl_text_width(const std::string& text) {
    return cl_font().text_width(text.c_str(), -1, 0, 0, 1.0f);
}

// The texts share one buffer: copied before the next is asked for.
std::string cl_copy(const char* text) {
    return text ? text : "";
}

std::string item_text(int32_t item) {
    switch (item) {
    case CloseIn::ITEM_CLOSE:
        return cl_copy(t_botbar.botbar_1());
    case CloseIn::ITEM_SELL:
        return cl_copy(t_botbar.botbar_2());
    case CloseIn::ITEM_REBUILD:
        return cl_copy(t_botbar.botbar_3());
    default:
        return cl_copy(t_botbar.botbar_4());
    }
}

// The item colours are kept in the order close, rebuild, sell, leave.
int32_t colour_slot(int32_t item) {
    // Only the two middle items trade places: sell (1) uses slot 2 and rebuild (2) uses slot 1.
    // Any access to item_colours by item number has to go through this mapping, or the highlight
    // lands on the wrong line.
    if (item == CloseIn::ITEM_SELL) return 2;
    if (item == CloseIn::ITEM_REBUILD) return 1;
    return item;
}

// All four edges count as inside, so a box of height 20 accepts 21 rows of pixels.
bool mouse_in(int32_t bx1, int32_t by1, int32_t bx2, int32_t by2) {
    return input_device.mouse_x >= bx1 && input_device.mouse_x <= bx2 && input_device.mouse_y >= by1 &&
           input_device.mouse_y <= by2;
}

const char* firm_name_of(const Firm* firm) {
    return firm ? firm->get_name() : "";
}
} // namespace

// ---- decisions

Firm* CloseIn::player_firm() {
    // The selection is read afresh on every call, so what the menu offers follows the city view
    // from frame to frame.
    Firm* firm = city_view.get_selected_firm();
    return firm && firm->group_recno == PLAYER_GROUP ? firm : nullptr;
}

bool CloseIn::may_sell() {
    const Firm* firm = player_firm();
    return firm && occupier_array.can_demolish_firm(firm->recno);
}

// Closing needs ownership alone, while selling and rebuilding also need the occupier array to
// allow demolition. A restaurant of the player's that can't be demolished therefore shows only
// close and leave.
bool CloseIn::item_offered(int32_t item) {
    if (item == ITEM_LEAVE) return true;
    if (item == ITEM_CLOSE) return player_firm() != nullptr;
    return may_sell();
}

// Centres the dialog on the screen. With a display of 800 by 600 and a text 100 wide, left is (800
// - 100 - 190) / 2 = 255, right 545, top 228 and bottom 372.
void CloseIn::layout(int32_t text_width, int32_t& left, int32_t& top, int32_t& right, int32_t& bottom) {
    left = (cur_display_mode.width - text_width - EXTRA_WIDTH) / 2;
    top = (cur_display_mode.height - HEIGHT) / 2;
    right = left + text_width + EXTRA_WIDTH;
    bottom = top + HEIGHT;
}

int32_t CloseIn::position_of(const Firm* firm) {
    const Group* group = group_array.get(PLAYER_GROUP);
    if (!group) return 1;
    for (size_t i = 0; i < group->firms.size(); ++i)
        if (firm && group->firms[i] == firm->recno) return int32_t(i) + 1;
    // Reached by a null firm as well as by one not in the list: with three firms listed, both give
    // 4.
    return group->firm_count() + 1;
}

// Eleventh to nineteenth take the fourth form in every hundred (111th, not 111st).
int32_t CloseIn::ordinal_code(int32_t n) {
    // The hundreds are dropped first: 112 leaves 12 and gives 4, while 121 leaves 21 and gives 1.
    if (n % 100 >= 10 && n % 100 <= 19) return 4;
    return n % 10;
}

// Kind 0 gives "_STEA", or "_STEA_O" with the ending. A kind outside the table gives an empty name
// or a bare "_O", which is why the open notice tests for empty before drawing.
std::string CloseIn::picture_name(int32_t firm_kind, bool with_o) {
    std::string name = firm_kind >= 0 && firm_kind <= 15 ? CL_SUFFIXES[firm_kind] : "";
    if (with_o) name += "_O";
    return name;
}

std::string CloseIn::width_text() const {
    const char* name = firm_name_of(city_view.get_selected_firm());
    if (mode == MODE_OPEN) return cl_copy(t_botbar.botbar_10(name));
    if (mode == MODE_REOPEN) return cl_copy(t_botbar.botbar_9(name));
    // The menu takes its width from the rebuild text even when that item isn't offered, so the
    // frame keeps the same size whichever restaurant is selected.
    return cl_copy(t_botbar.botbar_3());
}

// Relies on x1 and y1 from the last disp(). The outputs are left untouched when the item isn't
// offered, so callers must test the result before using them.
bool CloseIn::item_box(int32_t item, int32_t& bx1, int32_t& by1, int32_t& bx2, int32_t& by2) const {
    if (!item_offered(item)) return false;
    bx1 = x1 + CL_ITEM_LEFT;
    by1 = y1 + CL_ITEM_TOPS[item];
    bx2 = bx1 + cl_text_width(item_text(item));
    by2 = by1 + CL_ITEM_HEIGHT;
    return true;
}

uint32_t CloseIn::limit() const {
    if (mode == MODE_OPEN) return OPEN_LIMIT;
    if (mode == MODE_REOPEN) return REOPEN_LIMIT;
    return CLOSE_LIMIT;
}

// ---- life cycle

int32_t CloseIn::init() {
    arrow_y = 18;
    arrow_dx = 0;
    // These flags and the three times below belong together: zero means "not running" or "not
    // pending" for each of them, and update() tests them that way.
    close_stamp = open_stamp = reopen_stamp = closing = 0;
    blink_tick = start_tick = close_time = 0;
    bitmap_set = &close_panel_res;
    panel_texture.release_all();
    panel_texture.close_time = 0;
    for (uint32_t& c : item_colours)
        c = CL_BLACK;
    // The pop-up is centred once, here, from the display size of this moment; on 800 by 600 its
    // corner is at 300, 200.
    const int32_t pw = 200, ph = 200;
    sale_popup.init(int16_t((cur_display_mode.width - pw) / 2), int16_t((cur_display_mode.height - ph) / 2),
                    int16_t(pw), int16_t(ph), 1, &font_verdana_12_bold, 1, 200);
    sale_popup.state = 0;
    visible = 0;
    return 1;
}

int32_t CloseIn::deinit() {
    sale_popup.deinit();
    panel_texture.release_all();
    bitmap_set = nullptr;
    return 1;
}

void CloseIn::open(int32_t open_mode) {
    // The texture may still be held from a recent closing, because update() releases it only after
    // TEXTURE_DELAY; it is taken again only when slot 0 is empty.
    if (!panel_texture.get(0)) panel_texture.take(0, "CLOSEIN");
    city_view.close_all_panels(true, true, false);
    mode = uint8_t(open_mode);
    // Only the two notices start their clock on opening. The menu waits without a limit until
    // detect() starts the clock for the close item. A frame time of 0 is stored as 1, since 0
    // would read as a stopped clock.
    if (mode == MODE_OPEN || mode == MODE_REOPEN) start_tick = sys.frame_time_ms ? sys.frame_time_ms : 1;
    for (uint32_t& c : item_colours)
        c = CL_BLACK;
    visible = 1;
    drawn = 0;
}

// Ends each use of the dialog, by choice or by time limit, and clears the timer, the stamps and
// the pop-up's OPEN bit so that the next open() starts clean. The texture is only marked as
// closed; close_time lets update() release it later.
void CloseIn::close() {
    close_time = blink_tick = sys.frame_time_ms ? sys.frame_time_ms : 1;
    panel_texture.closed(sys.frame_time_ms);
    start_tick = 0;
    close_stamp = open_stamp = reopen_stamp = closing = 0;
    sale_popup.state &= uint8_t(~PopUpWin::OPEN);
    arrow_y = 18;
    visible = 0;
    drawn = 0;
}

void CloseIn::update() {
    const uint32_t now = sys.frame_time_ms;
    if (!visible) {
        // Unsigned subtraction keeps the interval right when the millisecond counter wraps.
        // Opening the dialog again within the 10 seconds skips this branch, because visible is
        // then set, and so keeps the texture.
        if (close_time && now - close_time > TEXTURE_DELAY) {
            panel_texture.release_all();
            panel_texture.close_time = 0;
            close_time = 0;
        }
        return;
    }
    // Computed once for all modes. A notice opened at 5000 gets its stamp in the first update
    // after 6000, and the open notice closes from 7501 on.
    const bool stamp_due = start_tick && now - start_tick > STAMP_DELAY;
    if (mode == MODE_OPEN && stamp_due) open_stamp = 1;
    if (mode == MODE_REOPEN && stamp_due) reopen_stamp = 1;
    if (mode == MODE_CLOSE) {
        if (closing) {
            // Once closing has begun, detect() takes no more choices; grey on every line shows
            // this.
            for (uint32_t& c : item_colours)
                c = CL_GREY;
        } else {
            for (int32_t item = ITEM_CLOSE; item <= ITEM_LEAVE; ++item) {
                int32_t bx1 = 0, by1 = 0, bx2 = 0, by2 = 0;
                const bool offered = item_box(item, bx1, by1, bx2, by2);
                if (!offered) {
                    // A hidden item's place still stops the rest of the update.
                    bx1 = x1 + CL_ITEM_LEFT;
                    by1 = y1 + CL_ITEM_TOPS[item];
                    bx2 = bx1 + cl_text_width(item_text(item));
                    by2 = by1 + CL_ITEM_HEIGHT;
                    if (mouse_in(bx1, by1, bx2, by2)) return;
                    continue;
                }
                if (mouse_in(bx1, by1, bx2, by2)) {
                    item_colours[colour_slot(item)] = CL_WHITE;
                    // The arrow stays at the last item pointed at, because nothing moves it back
                    // when the mouse leaves.
                    arrow_y = int16_t(CL_ITEM_TOPS[item]);
                } else {
                    item_colours[colour_slot(item)] = CL_BLACK;
                }
            }
        }
        // The arrow jumps between offsets 0 and 5 every 400 ms; the step is timed from the last
        // jump, not from the opening.
        if (now - blink_tick >= BOB_PERIOD) {
            arrow_dx = arrow_dx ? 0 : 5;
            blink_tick = now;
        }
        if (stamp_due) close_stamp = 1;
    }
    // Must stay last, since close() resets start_tick and the stamps that the lines above have
    // just worked with. While start_tick is 0 the menu never times out.
    if (start_tick && now - start_tick >= limit()) close();
}

// ---- drawing

void CloseIn::draw_frame(int32_t left, int32_t top, int32_t right, int32_t bottom) const {
    // Fill first, then edges, then corners, so that later pieces lie over earlier ones. Edges stop
    // one pixel before the corners: with left 255 and right 545 the top edge runs from 279 to 520
    // and the right corner starts at 521.
    BmpRes* set = bitmap_set;
    cl_stretch(left + 16, top + 16, right - 25, bottom - 32, "1PX", set);
    cl_stretch(left + CL_RIGHT_CORNER, top, right - CL_RIGHT_CORNER - 1, top + 15, "T", set);
    cl_stretch(left + CL_RIGHT_CORNER, bottom - CL_BOTTOM_CORNER, right - CL_RIGHT_CORNER - 1, bottom, "B",
               set);
    cl_stretch(left, top + 32, left + 15, bottom - CL_BOTTOM_CORNER - 1, "L", set);
    cl_stretch(right - CL_RIGHT_CORNER, top + 32, right, bottom - CL_BOTTOM_CORNER - 1, "R", set);
    cl_draw(left, top, "TL", set);
    cl_draw(right - CL_RIGHT_CORNER, top, "TR", set);
    cl_draw(left, bottom - CL_BOTTOM_CORNER, "BL", set);
    cl_draw(right - CL_RIGHT_CORNER, bottom - CL_BOTTOM_CORNER, "BR", set);
}

int32_t CloseIn::disp(uint8_t layer) {
    // While the pop-up asks about the sale it is drawn in place of the menu, in every layer.
    if (mode == MODE_CLOSE && (sale_popup.state & PopUpWin::OPEN)) {
        sale_popup.disp(layer);
        return 1;
    }
    // The frame and pictures belong to the pass with bit 1 but not bit 2, the texts to the pass
    // with bit 4 and neither of the others. The first has to run before the second, because it
    // sets the rectangle that the texts use.
    if ((layer & 1) && !(layer & 2)) {
        int32_t left = 0, top = 0, right = 0, bottom = 0;
        layout(cl_text_width(width_text()), left, top, right, bottom);
        x1 = int16_t(left);
        y1 = int16_t(top);
        x2 = int16_t(right);
        y2 = int16_t(bottom);
        draw_frame(left, top, right, bottom);
        const Firm* firm = city_view.get_selected_firm();
        const int32_t kind = firm ? firm->firm_kind : 0;
        const uint32_t now = sys.frame_time_ms;
        const bool old = start_tick && now - start_tick > STAMP_DELAY;
        if (mode == MODE_CLOSE) {
            if (!closing) cl_draw(left + 122 + arrow_dx, top + arrow_y, "arrow", bitmap_set);
            cl_draw(left + 16, top + 16, picture_name(kind, true).c_str(), bitmap_set);
            // The overlay works in opposite directions: here it appears once STAMP_DELAY has
            // passed, in the reopen notice it covers the picture only until then. The stamp is
            // drawn last to lie on top.
            if (old) cl_draw(left + 16, top + 16, "overlay", bitmap_set);
            if (close_stamp) cl_draw(left + 16, top + 16, "close", bitmap_set);
        } else if (mode == MODE_OPEN) {
            const std::string picture = picture_name(kind, false);
            if (!picture.empty()) cl_draw(left + 16, top + 16, picture.c_str(), bitmap_set);
            if (open_stamp) cl_draw(left + 16, top + 16, "open", bitmap_set);
        } else {
            cl_draw(left + 16, top + 16, picture_name(kind, true).c_str(), bitmap_set);
            if (start_tick && !old) cl_draw(left + 16, top + 16, "overlay", bitmap_set);
            if (reopen_stamp) cl_draw(left + 16, top + 16, "reopen", bitmap_set);
        }
    }
    if ((layer & 4) && !(layer & 3)) disp_texts();
    return 1;
}

void CloseIn::disp_texts() const {
    Font2D& font = cl_font();
    const Firm* firm = city_view.get_selected_firm();
    // The box is exactly as wide as the text, so centring leaves the text starting at bx and only
    // its height is really centred. The same width in item_box() makes the clickable area match
    // the words.
    auto boxed = [&](int32_t top, const std::string& text, uint32_t colour) {
        const int32_t bx = x1 + CL_ITEM_LEFT;
        font.put_centre(int16_t(bx), int16_t(top), int16_t(bx + cl_text_width(text)),
                        int16_t(top + CL_ITEM_HEIGHT), text.c_str(), colour, 0, CL_TEXT_STAGES,
                        CL_TEXT_STAGES, 0, 1.0f, 1.0f);
    };
    if (mode == MODE_CLOSE) {
        for (int32_t item = ITEM_CLOSE; item <= ITEM_LEAVE; ++item)
            if (item_offered(item))
                boxed(y1 + CL_ITEM_TOPS[item], item_text(item), item_colours[colour_slot(item)]);
    } else if (mode == MODE_OPEN) {
        boxed(y1 + 43, cl_copy(t_botbar.botbar_10(firm_name_of(firm))), CL_BLACK);
        const int32_t n = position_of(firm);
        boxed(y1 + 68, cl_copy(t_botbar.botbar_11(int16_t(n), int16_t(ordinal_code(n)))), CL_BLACK);
    } else {
        const std::string text = cl_copy(t_botbar.botbar_9(firm_name_of(firm)));
        const int32_t bx = x1 + CL_ITEM_LEFT;
        // A single line, centred over the full height of the dialog and raised by 2 pixels.
        font.put_centre(int16_t(bx), int16_t(y1 - 2), int16_t(bx + cl_text_width(text)), int16_t(y2 - 2),
                        text.c_str(), CL_BLACK, 0, CL_TEXT_STAGES, CL_TEXT_STAGES, 0, 1.0f, 1.0f);
    }
}

// ---- input

int32_t CloseIn::detect(uint8_t already_handled) {
    if (already_handled || mode != MODE_CLOSE) return 0;
    // An open pop-up takes the input even without an answer yet, so a click can't reach the menu
    // beneath it.
    if (sale_popup.state & PopUpWin::OPEN) {
        const int32_t answer = sale_popup.detect();
        if (answer == 1) {
            sell();
        } else if (answer == -1) {
            open(MODE_CLOSE);
        }
        return 1;
    }
    Firm* firm = city_view.get_selected_firm();
    if (!firm || closing) return 0;
    for (int32_t item = ITEM_CLOSE; item <= ITEM_LEAVE; ++item) {
        int32_t bx1 = 0, by1 = 0, bx2 = 0, by2 = 0;
        if (!item_box(item, bx1, by1, bx2, by2)) continue;
        if (!input_device.get_press_count_in_area(bx1, by1, bx2, by2, BUTTON_LEFT)) continue;
        switch (item) {
        case ITEM_CLOSE:
            // The restaurant stops trading at once; the animation that follows only shows it.
            // Setting start_tick here is what lets update() stamp and later close the dialog.
            firm->open_for_business = 0;
            start_tick = sys.frame_time_ms ? sys.frame_time_ms : 1;
            closing = 1;
            sound_man.play_music(MUSIC_CLOSE);
            break;
        case ITEM_SELL:
            // Price and record number are kept for the answer, which comes in a later frame. The
            // player is paid the price kept here, and sell() looks the firm up again by number
            // instead of relying on a stored pointer.
            sale_price = firm->get_land_price();
            sale_firm = firm->recno;
            sale_popup.set_text(t_botbar.botbar_7(int32_t(sale_price)));
            sale_popup.open();
            break;
        case ITEM_REBUILD:
            close();
            reopen_restaurant();
            break;
        default:
            close();
            break;
        }
        return 1;
    }
    return 0;
}

// The construction cost is booked together with the price paid, once, on OK: a cancelled
// sale costs nothing.
void CloseIn::sell() {
    Firm* firm = firm_of(occupier_array.get(sale_firm));
    // The state may have changed while the question stood, so existence, ownership and permission
    // are tested again before any money moves.
    if (!firm || firm->group_recno != PLAYER_GROUP || !occupier_array.can_demolish_firm(firm->recno)) {
        close();
        return;
    }
    Group* group = group_array.get(PLAYER_GROUP);
    const float cost = firm->get_build_cost(firm->floors.count, firm->get_width(), firm->get_height() - 1, 0);
    if (group) group->add_expense(SALE_LINE, cost);
    if (Franchise* franchise = firm->get_franchise()) franchise->add_expense(SALE_LINE, cost);
    if (group) group->transfer_asset(0, 3, sale_price);

    city_view.set_city(city_view.city_index);
    city_view.stop_camera_follow();
    const City* city = city_array.get_city(firm->city_recno);
    const CityInfo* info = city ? city_res.get(city->city_res_id) : nullptr;
    // The name is copied and the message sent before demolition, because firm must not be used
    // once demolish_firm() has run.
    const std::string firm_name = firm->get_name();
    message_res.add_all_message(2, group ? group->name : "", firm_name.c_str(),
                                info ? info->display_name : "");
    const int32_t plot = occupier_array.demolish_firm(firm->recno);
    if (plot && occupier_array.get(plot)) city_view.focus_on_occupier(plot, false, false);
    close();
}

// Hands the selected restaurant to the building panels. Other player restaurants in the same city
// are counted first; if there is at least one, both toggles are enabled, otherwise they stay as
// they are.
void CloseIn::reopen_restaurant() {
    Firm* firm = city_view.get_selected_firm();
    if (!firm) return;
    int32_t others = 0;
    if (const Group* group = group_array.get(PLAYER_GROUP))
        for (int32_t n = 1; n <= group->firm_count(); ++n)
            if (const Firm* f = group->get_firm(n); f && f != firm && f->city_recno == firm->city_recno)
                ++others;
    BuilIpIn& independent = building_resturant_independent_panel;
    if (others != 0)
        independent.independent_toggle.head.enabled = independent.franchise_toggle.head.enabled = 1;
    const uint16_t recno = uint16_t(firm->recno);
    independent.reopen_firm = recno;
    building_resturant_franchise_panel.reopen_firm = recno;
    building_resturant_rename_panel.reopen_firm = recno;
    // Panels are closed before the wizard opens, so that this call can't close it again. The
    // reopening flags and the site kind are set after open(), and the site is filled in last, from
    // the firm number stored above.
    city_view.close_all_panels(false, true, false);
    city_view.set_city(firm->city_recno);
    city_view.focus_on_occupier(recno, false, false);
    city_view.stop_camera_follow();
    independent.open();
    independent.reopening = 1;
    building_resturant_franchise_panel.reopening = 1;
    building_resturant_building_detail_panel.site_kind = CL_SITE_KIND_REBUILD;
    independent.set_site_from_firm();
    building_resturant_franchise_panel.set_site_from_firm();
}
