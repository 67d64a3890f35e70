/*
 * Runs the message inbox of the selected restaurant, either as a list of one day's messages or as
 * a single message. open closes the panels in its way and resets the lists; each disp then
 * rebuilds what has gone stale, marks a message as read once it has been on screen long enough,
 * and draws. detect works with the lists, row positions and button visibility the last disp left,
 * so a draw has to come before input. To change views it flips list_view and clears lists_valid,
 * and the next draw does the rest.
 */
#include "screens/hud/MessagIn.h"

#include "core/DateInfo.h"
#include "firm/Firm.h"
#include "game/GameEventSys.h"
#include "game/GameTime.h"
#include "game/Help.h"
#include "game/Message.h"
#include "game/MessageArray.h"
#include "game/MessageRes.h"
#include "screens/TutorialGate.h"
#include "screens/build/IDetaiIn.h"
#include "screens/build/InterIn.h"
#include "screens/front/GameOpti.h"
#include "screens/front/OpMenu.h"
#include "screens/hud/AdventIn.h"
#include "screens/hud/MiniMap.h"
#include "screens/menu/FdMenuIn.h"
#include "screens/menu/RecipeIn.h"
#include "screens/report/ReportIn.h"
#include "screens/report/RestPane.h"
#include "screens/staff/ChefIn.h"
#include "screens/staff/CustomIn.h"
#include "shell/DisplayMode.h"
#include "shell/InputDevice.h"
#include "shell/Sys.h"
#include "tables/T_BASIC.h"
#include "ui/BmpRes.h"
#include "ui/Font2D.h"
#include "ui/ScrollBarPainter.h"
#include "ui/View2D.h"
#include "view/CityView.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {
constexpr uint32_t INBOX_WHITE = 0xFFFFFFFF;
constexpr uint32_t INBOX_BLACK = 0xFF000000;
constexpr int32_t MESSAGE_EVENT = 1; // the game-event kind of a message

void inbox_piece(int32_t x, int32_t y, const char* name, BmpRes* set, int32_t x2 = -1, int32_t y2 = -1) {
    view_2d.draw_bitmap(x, y, name, set, INBOX_WHITE, 0, 0, 0, -1, -1, -1, -1, 0, x2, y2, 0.0f);
}

// Whether a panel shows, through what it offers.
template <class P> bool shown(const P& p) {
    // The requires expressions are only checked by the compiler, never run, and the branches that
    // do not fit are dropped because this is a template. A panel offering neither member counts as
    // hidden and is therefore never closed, without any compile error, so take care when renaming
    // such members.
    if constexpr (requires { p.is_visible(); })
        return p.is_visible();
    else if constexpr (requires { p.visible; })
        return p.visible != 0;
    else
        return false;
}

// A panel's close, or its shown flag cleared for one without a close of its own.
template <class P> void close_panel(P& p) {
    // close is preferred because it may do more than clear the flag. The assignment inside the
    // requires expression is a test of the member and changes nothing.
    if constexpr (requires { p.close(); })
        p.close();
    else if constexpr (requires { p.visible = 0; })
        p.visible = 0;
}

// The further steps some panels take on closing, for those that have them.
template <class P> void close_popups_of(P& p) {
    if constexpr (requires { p.close_popups(); }) p.close_popups();
}
template <class P> void close_sub_windows_of(P& p) {
    if constexpr (requires { p.close_sub_windows(); }) p.close_sub_windows();
}
template <class P> void forget_edited_menu(P& p) {
    if constexpr (requires { p.food_menu_recno = 0; }) p.food_menu_recno = 0;
}
template <class P> void free_lists_of(P& p) {
    if constexpr (requires { p.free_lists(); }) p.free_lists();
}
template <class P> void after_close_of(P& p) {
    if constexpr (requires { p.after_close(); }) p.after_close();
}
template <class P> void reset_selection_of(P& p) {
    if constexpr (requires { p.reset_selection(); }) p.reset_selection();
}

// Records the closing time under whichever of the two names the panel has; a panel with neither is
// left alone.
template <class P> void stamp_close(P& p) {
    if constexpr (requires { p.close_time = 0u; })
        p.close_time = sys.frame_time_ms;
    else if constexpr (requires { p.close_tick = 0u; })
        p.close_tick = sys.frame_time_ms;
}

// Message numbers run from 1 to count, both included. Anything outside gives null, and callers
// also allow for an empty slot, so a stale number in a list is harmless to look up.
const Message* message_at(int32_t id) {
    return id >= 1 && id <= message_array.count ? message_array[id] : nullptr;
}

// An empty string, never null, so the drawing calls can take the result directly even for a
// missing message or a type without an entry.
const char* title_of(const Message* m) {
    const MessageInfo* info = m ? message_res[m->type] : nullptr;
    return info ? info->title : "";
}

// The game's "now" as a calendar day number.
int32_t today() {
    return game_time.day_no;
}
} // namespace

int32_t MessagIn::origin_x() {
    return cur_display_mode.width - WIDTH;
}

int32_t MessagIn::origin_y() {
    return cur_display_mode.height - 290;
}

// A rival's restaurant gives null just as no selection does. The list builders ask the city view
// again to tell them apart: a rival empties the lists, no selection leaves them alone.
Firm* MessagIn::shown_firm() {
    Firm* firm = city_view.get_selected_firm();
    return firm && !firm->is_ai_firm() ? firm : nullptr;
}

int32_t MessagIn::init() {
    const int32_t W = cur_display_mode.width, H = cur_display_mode.height;
    // Everything here is placed from the right and bottom edges. At 800 by 600 the window runs
    // from 440 to 799 across and from 310 to 561 down, which leaves the height of the bottom menu
    // bar free.
    x1 = int16_t(W - 360), y1 = int16_t(H - 290), x2 = int16_t(W - 1), y2 = int16_t(H - 39);
    w = WIDTH, h = HEIGHT;
    window_bottom = y2;
    bitmaps = &message_panel_res;
    texture.release_all();
    texture.close_time = 0;
    close_time = 0;
    auto at = [](int32_t v) { return int16_t(v); };
    struct Look {
        Button* button;
        int32_t x, y;
        const char *up, *down, *over, *disabled, *help;
    };
    // The list and message tabs share one place on purpose; disp makes just one of them visible,
    // the one leading to the other view.
    const Look looks[7] = {
        {&close_button, W - 25, H - 290, "closeU", "closeD", "closeO", nullptr, "CloseInt"},
        {&list_tab, W - 358, H - 277, "listo", "listd", "listh", "listn", "MessList"},
        {&message_tab, W - 358, H - 277, "detailo", "detaild", "detailh", "detailn", nullptr},
        {&next_message_button, W - 40, H - 272, "nextout", "nextdown", "nextover", nullptr, "MessNext"},
        {&prev_message_button, W - 220, H - 272, "prevout", "prevdown", "prevover", nullptr, "MessPrev"},
        {&next_day_button, W - 200, H - 252, "nextout", "nextdown", "nextover", nullptr, nullptr},
        {&prev_day_button, W - 240, H - 252, "prevout", "prevdown", "prevover", nullptr, nullptr},
    };
    for (const Look& l : looks) {
        l.button->init(at(l.x), at(l.y), bitmaps, l.up, l.down, l.over, l.disabled, 1, 0, 0, 1, 1, 0, 0, 0);
        if (l.help) l.button->set_help_key(l.help);
    }
    scroll_bar.init(at(W - 36), at(H - 187), at(W - 27), at(H - 67), PAGE_ROWS, &MessagIn::draw_scroll_bar, 0, 1,
                    1);
    scroll_bar.set_range(0, 0, 0);
    message_entries.clear();
    day_rows.clear();
    return 1;
}

int32_t MessagIn::deinit() {
    for (Button* b : {&close_button, &list_tab, &message_tab, &next_message_button, &prev_message_button,
                      &next_day_button, &prev_day_button})
        b->deinit();
    scroll_bar.deinit();
    // The row buttons are shut down one by one before the vector drops them.
    for (DayRow& r : day_rows)
        r.button.deinit();
    day_rows.clear();
    message_entries.clear();
    bitmaps = nullptr;
    texture.release_all();
    return 1;
}

// The panels the inbox takes the place of, in this order, each closed only while shown.
void MessagIn::close_other_panels() {
    if (shown(interior_panel)) close_panel(interior_panel);
    if (shown(option_menu)) close_panel(option_menu);
    if (shown(item_detail_panel)) close_panel(item_detail_panel);
    if (shown(chef_panel)) {
        // The panel is closed first and stamped after, and both only if it was showing, so a panel
        // closed earlier keeps its own closing time.
        close_panel(chef_panel);
        stamp_close(chef_panel);
    }
    // Tested through is_open and not through shown(). Its popups and sub-windows go before the
    // panel itself, and menu_id is reset so that no menu stays chosen.
    if (food_menu_interface.is_open) {
        food_menu_interface.close_popups();
        food_menu_interface.close_sub_windows();
        food_menu_interface.close();
        food_menu_interface.menu_id = 0;
        stamp_close(food_menu_interface);
    }
    if (shown(recipe_menu_interface)) {
        close_panel(recipe_menu_interface);
        free_lists_of(recipe_menu_interface);
        stamp_close(recipe_menu_interface);
    }
    if (shown(game_option_menu)) close_panel(game_option_menu);
    if (shown(customer_panel)) {
        close_panel(customer_panel);
        stamp_close(customer_panel);
    }
    if (shown(restaurant_panel)) {
        close_panel(restaurant_panel);
        after_close_of(restaurant_panel);
    }
    if (shown(adventure_panel)) {
        close_panel(adventure_panel);
        reset_selection_of(adventure_panel);
    }
    if (shown(mini_map)) {
        close_panel(mini_map);
        after_close_of(mini_map);
    }
    if (shown(report_panel)) report_panel.close();
}

void MessagIn::open() {
    // Zero counts and site numbers match no real list, so the first draw builds both lists afresh
    // even for the restaurant shown last time.
    message_count = row_count = 0;
    message_list_firm = day_rows_firm = 0;
    lists_valid = 0;
    close_other_panels();
    // Opening the inbox is enough to clear the restaurant's new-message flag; the messages
    // themselves stay unread until each has been viewed.
    if (Firm* firm = shown_firm()) firm->has_new_message = 0;
    list_view = 1;
    shown_day = today();
    visible = 1;
    drawn = 0;
}

void MessagIn::close() {
    visible = 0;
    drawn = 0;
}

void MessagIn::update() {
    // A close_time of 0 means that no release is pending. The unsigned difference holds across a
    // wrap of the millisecond counter.
    if (!visible && close_time && sys.frame_time_ms - close_time > TEXTURE_DELAY) {
        texture.release_all();
        close_time = 0;
    }
}

// Newest first, with ties settled by minute, then game_time, then the higher number. On one day,
// minute 600 comes before minute 540. step_message and the row stripes rely on this order.
bool MessagIn::compare_messages(const Message* a, const Message* b) {
    if (a->day != b->day) return a->day > b->day;
    if (a->minute != b->minute) return a->minute > b->minute;
    if (a->game_time != b->game_time) return uint32_t(a->game_time) > uint32_t(b->game_time);
    return a->number > b->number;
}

void MessagIn::build_message_list() {
    const Firm* firm = shown_firm();
    if (!city_view.get_selected_firm()) return; // no selection: the lists stay as they were
    // Site 0 stands for a rival's restaurant, for which the count is taken as 0 and the list
    // emptied.
    const int32_t site = firm ? firm->recno : 0;
    int32_t unread = 0;
    const int32_t count = firm ? message_array.count_messages(site, unread, 0) : 0;
    unread_count = int16_t(unread);
    if (count == 0) {
        message_count = 0;
        message_entries.clear();
        message_list_firm = int16_t(site);
        return;
    }
    // Marks the open message as read. This has to come before the early return below, since an
    // unchanged list returns there on most draws and the timer would never be looked at.
    if (!list_view && current_index >= 0 && current_index < int32_t(message_entries.size())) {
        MessageEntry& e = message_entries[size_t(current_index)];
        if (e.shown_since && sys.frame_time_ms - e.shown_since > READ_AFTER) {
            if (Message* m = message_array[e.message]) {
                m->state = Message::STATE_READ;
                // The read message's pending game event goes too, so that it is not announced any
                // more.
                if (game_event_sys.find_event(e.message, MESSAGE_EVENT))
                    game_event_sys.del_event(e.message, MESSAGE_EVENT);
            }
            // Zero stops the timer, so the marking is done once per viewing.
            e.shown_since = 0;
        }
    }
    // A changed count or restaurant, or a cleared lists_valid, forces a rebuild; otherwise the
    // entries and their running timer are kept.
    if (lists_valid && message_list_firm == site && message_count == count) return;
    message_list_firm = int16_t(site);
    lists_valid = 1;
    message_count = int16_t(count);
    // count is at least 1 here, so the clamp has a valid range. An index of 5 in a list that
    // shrank to 3 becomes 2, the oldest message.
    if (!list_view) current_index = int16_t(std::clamp<int32_t>(current_index, 0, count - 1));
    std::vector<const Message*> found;
    for (int32_t n = message_array.count; n >= 1; --n) {
        const Message* m = message_array[n];
        if (m && m->site == site && m->state != Message::STATE_REMOVE) found.push_back(m);
    }
    std::stable_sort(found.begin(), found.end(), &MessagIn::compare_messages);
    // New entries start with no timer running. That is how returning to the list view stops the
    // clock of the message that was open.
    message_entries.assign(found.size(), MessageEntry{});
    for (size_t i = 0; i < found.size(); ++i)
        message_entries[i].message = found[i]->number;
    // The size of the list really built replaces the count, and the index is tested against it
    // before use, so an empty or shorter result is never read past its end.
    message_count = int16_t(found.size());
    if (!list_view && current_index < message_count) message_entries[size_t(current_index)].shown_since = sys.frame_time_ms;
}

void MessagIn::build_day_rows() {
    const Firm* firm = shown_firm();
    if (!city_view.get_selected_firm()) return;
    const int32_t site = firm ? firm->recno : 0;
    // With no day set, the list starts at the first day that has messages. If the day is still 0,
    // the count below is skipped, because build_message_list passes 0 to count over all days.
    if (shown_day == 0) shown_day = message_array.first_day();
    int32_t unread = 0;
    const int32_t count = firm && shown_day ? message_array.count_messages(site, unread, shown_day) : 0;
    // disp calls this after build_message_list, so the unread figure in the heading is the one for
    // the shown day.
    unread_count = int16_t(unread);
    if (count == 0) {
        for (DayRow& r : day_rows)
            r.button.deinit();
        day_rows.clear();
        row_count = 0;
        day_rows_firm = int16_t(site);
        rows_day = shown_day;
        scroll_bar.set_range(0, 0, 0);
        return;
    }
    // The rows and the scroll position survive as long as restaurant, day and count stay the same;
    // a rebuild puts the scroll bar back to the top.
    if (lists_valid && day_rows_firm == site && row_count == count && rows_day == shown_day) return;
    day_rows_firm = int16_t(site);
    rows_day = shown_day;
    std::vector<const Message*> found;
    for (int32_t n = message_array.count; n >= 1; --n) {
        const Message* m = message_array[n];
        if (m && m->site == site && m->day == shown_day && m->state != Message::STATE_REMOVE) found.push_back(m);
    }
    std::stable_sort(found.begin(), found.end(), &MessagIn::compare_messages);
    for (DayRow& r : day_rows)
        r.button.deinit();
    // A new vector is filled with default rows and moved in, so no row is copied together with its
    // button.
    day_rows = std::vector<DayRow>(found.size());
    row_count = int16_t(found.size());
    const int32_t W = cur_display_mode.width, H = cur_display_mode.height;
    for (size_t i = 0; i < found.size(); ++i) {
        day_rows[i].message = found[i]->number;
        // Stripes are counted from the oldest row, so a message arriving on top does not flip the
        // colours below. With three rows the remainders are 1, 0, 1; a fourth on top gets 0 and
        // the others keep theirs.
        const char* up = (row_count - int32_t(i)) % 2 == 0 ? "listlig" : "listdar";
        day_rows[i].button.init(int16_t(W - 315), int16_t(H - 187), bitmaps, up, "listdow", "listove", nullptr, 1,
                                0, 0, 1, 1, 0, 276, 40);
    }
    // The range ends at the last row and not at the last full page, which is why disp and detect
    // limit the position again.
    scroll_bar.set_range(0, std::max<int32_t>(0, row_count - 1), 0);
}

// Returns a static buffer that the next call overwrites, so use the text at once. The year is
// printed less 2000: 2003 becomes 03.
const char* MessagIn::date_text(int32_t day_no) {
    static char text[96];
    char month[48];
    std::snprintf(month, sizeof month, "%s", t_basic.date_4(date_info.day_to_part(day_no, 'M')));
    std::snprintf(text, sizeof text, "%s %d, `%02d", month, date_info.day_to_part(day_no, 'D'),
                  date_info.day_to_part(day_no, 'Y') - 2000);
    return text;
}

// Turns minutes since midnight into a 12-hour time: 750 gives 12:30 and 780 gives 01:00, both with
// the afternoon text. The hour after midnight prints as 00. The buffer is static and separate from
// that of date_text.
const char* MessagIn::time_text(int32_t minute) {
    static char text[48];
    int32_t hour = minute / 60;
    const bool afternoon = hour >= 12;
    if (hour > 12) hour -= 12;
    std::snprintf(text, sizeof text, "%02d:%02d%s", hour, minute % 60, afternoon ? t_basic.ampm_2() : t_basic.ampm_1());
    return text;
}

// The panels' skin with a thumb of three pieces at any length, drawn in the first pass.
int32_t MessagIn::draw_scroll_bar(ScrollBar* bar, uint8_t layer) {
    // A copy of the shared skin is changed, so other panels' scroll bars keep their look. The cast
    // is unchecked and holds only while this painter is installed on a VScrollBar.
    VScrollSkin skin = PANEL_VSCROLL_SKIN;
    skin.short_thumb = false;
    skin.bit_1_only = true;
    return paint_vscroll_skin(static_cast<const VScrollBar*>(bar), message_panel.bitmaps, skin, layer);
}

// Both tabs get the same key because they share one place; it names the view a click leads to.
void MessagIn::update_tab_help() {
    const char* key = list_view ? "MessMess" : "MessList";
    list_tab.set_help_key(key);
    message_tab.set_help_key(key);
}

int32_t MessagIn::disp(uint8_t layer) {
    if (!visible || tutorial_gate_closed()) return 0;
    // Taken on the first draw after opening, or again if update has released it in the meantime.
    if (!texture.get(0)) texture.take(0, "MESSAGIN");
    build_message_list();
    build_day_rows();
    const int32_t W = cur_display_mode.width, H = cur_display_mode.height;
    if (layer & 1) {
        view_2d.draw_panel(W - 360, H - 290, W - 1, H - 195, "mpanelt", bitmaps, INBOX_WHITE, 0, 0, 0, 0.0f);
        inbox_piece(W - 360, H - 194, "mpanel1", bitmaps, -1, H - 63);
        view_2d.draw_panel(W - 360, H - 62, W - 1, H - 38, "mpanelb", bitmaps, INBOX_WHITE, 0, 0, 0, 0.0f);
    }
    close_button.disp(layer);
    if (layer & 4) {
        font_verdana10_bold_outline.put(int16_t(W - 314), int16_t(H - 286), t_basic.message_3(), INBOX_WHITE, -1, 0,
                                        0, 0, 0, 1.0f, 1.0f);
        const std::string unread = std::to_string(unread_count) + " " + t_basic.message_2();
        font_verdana_10.put_centre(int16_t(W - 195), int16_t(H - 278), int16_t(W - 50), int16_t(H - 246),
                                   unread.c_str(), INBOX_BLACK, 0, 0, 0, 0, 1.0f, 1.0f);
    }
    if (!list_view) {
        // A single message has nothing to step to, so both arrows are hidden.
        const bool arrows = message_count > 1;
        next_message_button.head.visible = prev_message_button.head.visible = arrows;
        next_message_button.disp(layer);
        prev_message_button.disp(layer);
        const Message* m = message_count > 0 && current_index < int32_t(message_entries.size())
                               ? message_at(message_entries[size_t(current_index)].message)
                               : nullptr;
        if (m && (layer & 4)) {
            font_verdana_12_bold.put_in_box(int16_t(W - 305), int16_t(H - 232), int16_t(W - 22), int16_t(H - 201),
                                            title_of(m), INBOX_BLACK, 0, 0, 0, 0, 0, 1.0f, 1.0f, 1);
            font_verdana_10_bold.put(int16_t(W - 305), int16_t(H - 260), date_text(m->day), INBOX_BLACK, -1, 0, 0, 0,
                                     0, 1.0f, 1.0f);
            font_verdana_10_bold.put(int16_t(W - 305), int16_t(H - 247), time_text(m->minute), INBOX_BLACK, -1, 0, 0,
                                     0, 0, 1.0f, 1.0f);
            // A message may have no text; its title, date and time are still shown.
            if (m->text)
                font_verdana_10_bold.put_paragraph(int16_t(W - 285), int16_t(H - 195), int16_t(W - 55),
                                                   int16_t(H - 65), m->text, INBOX_WHITE, 0, 0, 1, 0, 0, 0, 1.0f,
                                                   1.0f, 0, -1);
        }
        if (m && (layer & 1))
            inbox_piece(W - 317, H - 222, m->state == Message::STATE_UNREAD ? "light_r" : "light_g", bitmaps);
        message_tab.head.visible = 0;
        list_tab.head.visible = 1;
    } else {
        message_tab.head.visible = 1;
        list_tab.head.visible = 0;
        // On today's list there is no later day to go to, and on the first day with messages no
        // earlier one.
        next_day_button.head.visible = shown_day < today();
        prev_day_button.head.visible = shown_day > message_array.first_day();
        next_day_button.disp(layer);
        prev_day_button.disp(layer);
        // position may go up to the last row, so it is held to the last full page here. detect
        // computes first in the same way; if the two differed, a click would open another message
        // than the one under the mouse.
        const int32_t first = std::min(scroll_bar.position, scroll_bar.last_position());
        const int32_t glyph = font_verdana_10_bold.height;
        for (int32_t k = 0; k < PAGE_ROWS; ++k) {
            const int32_t i = first + k;
            if (i < 0 || i >= row_count) break;
            DayRow& row = day_rows[size_t(i)];
            const Message* m = message_at(row.message);
            // A row whose message has gone leaves its slot blank; the rows below do not move up.
            if (!m) continue;
            const int32_t y = H - 187 + ROW_HEIGHT * k;
            // Buttons belong to messages, not to screen slots, so each visible one is moved to its
            // slot on every draw. detect needs them there.
            row.button.move(int16_t(W - 315), int16_t(y), -1, -1, 0);
            row.button.set_help_key("ReadMess");
            row.button.disp(layer);
            if (layer & 4) {
                font_verdana_10_bold.put_paragraph(int16_t(W - 310), int16_t(y), int16_t(W - 55), int16_t(y + glyph),
                                                   time_text(m->minute), INBOX_BLACK, 0, 0, 1, 0, 0, 0, 1.0f, 1.0f,
                                                   0, -1);
                font_verdana_10_bold.put_paragraph(int16_t(W - 310), int16_t(y + glyph + 1), int16_t(W - 55),
                                                   row.button.y2, title_of(m), INBOX_BLACK, 0, 0, 1, 0, 0, 0, 1.0f,
                                                   1.0f, 0, -1);
            }
            if (layer & 1)
                inbox_piece(W - 55, y + 9, m->state == Message::STATE_UNREAD ? "light_r" : "light_g", bitmaps);
        }
        if ((layer & 4) && shown_day)
            font_verdana_10_bold.put(int16_t(W - 305), int16_t(H - 260), date_text(shown_day), INBOX_BLACK, -1, 0, 0,
                                     0, 0, 1.0f, 1.0f);
        scroll_bar.disp(layer);
    }
    list_tab.disp(layer);
    message_tab.disp(layer);
    return 1;
}

// Moves through the list with wrap-around; message_count is added so the sum is not negative
// before the remainder. With three messages, stepping -1 from 0 gives (0 - 1 + 3) % 3 = 2, and +1
// from 2 gives 0. The timer of the message left behind is cleared, so one skipped quickly stays
// unread.
void MessagIn::step_message(int32_t step) {
    if (message_count <= 0 || current_index >= int32_t(message_entries.size())) return;
    message_entries[size_t(current_index)].shown_since = 0;
    current_index = int16_t((current_index + step + message_count) % message_count);
    message_entries[size_t(current_index)].shown_since = sys.frame_time_ms;
}

int32_t MessagIn::detect(uint8_t already_handled) {
    if (!visible || tutorial_gate_closed() || already_handled) return 0;
    update_tab_help();
    if (close_button.detect()) {
        close();
        return 1;
    }
    if (list_tab.detect()) {
        list_view = 1;
        // Going back to the list shows today's messages, not those of the day whose message was
        // open.
        shown_day = today();
        lists_valid = 0;
        return 1;
    }
    if (message_tab.detect()) {
        list_view = 0;
        lists_valid = 0;
        return 1;
    }
    if (message_count > 0 && next_message_button.detect()) {
        // The list is newest first, so the next message is the newer one, at the lower index.
        step_message(-1);
        return 1;
    }
    if (message_count > 0 && prev_message_button.detect()) {
        step_message(+1);
        return 1;
    }
    // What follows belongs to the list view alone, whose rows and scroll bar are not drawn beside
    // a single message.
    if (!list_view) return 0;
    if (scroll_bar.detect()) return 1;
    const int32_t first = std::min(scroll_bar.position, scroll_bar.last_position());
    for (int32_t k = 0; k < PAGE_ROWS; ++k) {
        const int32_t i = first + k;
        if (i < 0 || i >= row_count) break;
        if (!day_rows[size_t(i)].button.detect()) continue;
        list_view = 0;
        // The row gives a message number, which is looked up in the full list because that list
        // covers all days and has its own indices.
        for (size_t e = 0; e < message_entries.size(); ++e)
            if (message_entries[e].message == day_rows[size_t(i)].message) current_index = int16_t(e);
        // The rebuild this causes on the next draw also starts the read timer of the message just
        // opened.
        lists_valid = 0;
        return 1;
    }
    if (next_day_button.detect()) {
        shown_day = date_info.add_months(shown_day, 1);
        lists_valid = 0;
        return 1;
    }
    if (prev_day_button.detect()) {
        shown_day = date_info.add_months(shown_day, -1);
        lists_valid = 0;
        return 1;
    }
    return 0;
}
