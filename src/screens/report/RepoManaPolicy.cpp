// The policy page: the opening, closing and last-order hours, table sharing and the name of the
// selected restaurants. The hours are whole hours on screen; a press of any hour button writes
// all three to every restaurant of the selection, for the restaurants to take at the start of
// next month.
#include "firm/Firm.h"
#include "firm/FirmTuning.h"
#include "firm/Franchise.h"
#include "firm/FranchiseArray.h"
#include "firm/Group.h"
#include "game/Game.h"
#include "screens/report/RepoMana.h"
#include "screens/report/RepoManaKit.h"
#include "shell/InputDevice.h"
#include "tables/T_BASIC.h"
#include "ui/Font2D.h"

#include <cstdio>

using namespace repo_mana;

namespace {
// The hour as the page shows it: "%02d:00", midnight at the end of the day as "00:00".
void put_hour(int32_t hour, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d:00", hour == 24 ? 0 : hour);
    font_verdana_12_bold.put_centre(at(x1), at(y1), at(x2), at(y2), text, BLACK, 0, 1, 2, 0, 1.0f, 1.0f);
}

// Sets the next_ fields in minutes after midnight, 22 o'clock as 1320, and leaves the hours in
// force alone. A null restaurant is skipped, so callers pass on a lookup's result unchecked.
void write_hours(Firm* f, int32_t open_hour, int32_t close_hour, int32_t last_order_hour) {
    if (!f) return;
    f->next_opening_time = float(open_hour * 60);
    f->next_closing_time = float(close_hour * 60);
    f->next_last_order_time = float(last_order_hour * 60);
}

// Unlike the hours, sharing changes at once. The flag is set before the environment rating is
// worked out again, so that the rating is not left over from the old setting.
void write_share(Firm* f, int32_t value) {
    if (!f) return;
    f->tables_shared = uint8_t(value);
    f->calc_environment_rating();
}

Franchise* selected_franchise() {
    return franchise_array.get(report_panel.select_franchise);
}
} // namespace

// The first restaurant stands for a whole selection, whose others may have different hours; the
// next hour button then brings them all to the hours on screen. Restaurants are numbered from 1. A
// player without restaurants gets null in each mode, even with a chain selected.
Firm* RepoMana::policy_reference_firm() const {
    if (!player_group || player_group->firm_count() < 1) return nullptr;
    switch (report_panel.select_mode) {
    case ReportIn::SELECT_ALL:
        return player_group->get_firm(1);
    case ReportIn::SELECT_FRANCHISE: {
        const Franchise* chain = selected_franchise();
        return chain ? chain->get_firm(1) : nullptr;
    }
    case ReportIn::SELECT_FIRM:
        return player_group->get_firm(report_panel.select_firm);
    }
    return nullptr;
}

// Writes hours only; the name box is left out, since one name cannot serve all the restaurants.
void RepoMana::apply_hours_all() {
    for (int32_t n = 1; player_group && n <= player_group->firm_count(); ++n)
        write_hours(player_group->get_firm(n), open_hour, close_hour, last_order_hour);
}

void RepoMana::apply_hours_franchise() {
    Franchise* chain = selected_franchise();
    if (!chain) return;
    for (int32_t n = 1; n <= chain->firm_count(); ++n)
        write_hours(chain->get_firm(n), open_hour, close_hour, last_order_hour);
    // The chain's name goes along with each change of hours, so the box must hold that name before
    // an hour button is pressed. load_policy_values fills it when the selection changes.
    franchise_array.set_name(report_panel.select_franchise, rename_box.text);
}

// Writes the hours and the box's text together: a press of an hour button stores the name again as
// well, and committing a new name stores the hours again.
void RepoMana::apply_hours_firm() {
    if (!player_group || player_group->firm_count() < 1) return;
    Firm* f = player_group->get_firm(report_panel.select_firm);
    if (!f) return;
    write_hours(f, open_hour, close_hour, last_order_hour);
    // The box holds at most a name's 64 characters; the copy is cut there all the same.
    std::snprintf(f->name, sizeof f->name, "%s", rename_box.text ? rename_box.text : "");
}

void RepoMana::set_share_all(int32_t value) {
    for (int32_t n = 1; player_group && n <= player_group->firm_count(); ++n)
        write_share(player_group->get_firm(n), value);
}

void RepoMana::set_share_franchise(int32_t value) {
    const Franchise* chain = selected_franchise();
    for (int32_t n = 1; chain && n <= chain->firm_count(); ++n)
        write_share(chain->get_firm(n), value);
}

void RepoMana::set_share_firm(int32_t value) {
    if (player_group) write_share(player_group->get_firm(report_panel.select_firm), value);
}

// The one way from input to the restaurants for hours and names; a selection mode other than these
// three writes nothing.
void RepoMana::apply_hours_by_mode() {
    switch (report_panel.select_mode) {
    case ReportIn::SELECT_ALL:
        apply_hours_all();
        break;
    case ReportIn::SELECT_FRANCHISE:
        apply_hours_franchise();
        break;
    case ReportIn::SELECT_FIRM:
        apply_hours_firm();
        break;
    }
}

void RepoMana::set_share_by_mode(int32_t value) {
    switch (report_panel.select_mode) {
    case ReportIn::SELECT_ALL:
        set_share_all(value);
        break;
    case ReportIn::SELECT_FRANCHISE:
        set_share_franchise(value);
        break;
    case ReportIn::SELECT_FIRM:
        set_share_firm(value);
        break;
    }
}

// Fills the edited values from the reference restaurant. It takes the next_ hours, not those in
// force, so a change made earlier this month is shown as the player left it.
void RepoMana::load_policy_values() {
    const ReportIn& r = report_panel;
    const Firm* f = policy_reference_firm();
    if (f) {
        // Cut to whole hours: 630 minutes is shown as 10.
        open_hour = int32_t(f->next_opening_time / 60);
        close_hour = int32_t(f->next_closing_time / 60);
        last_order_hour = int32_t(f->next_last_order_time / 60);
        const char* name = t_basic.report_1();
        if (r.select_mode == ReportIn::SELECT_FRANCHISE) {
            const Franchise* chain = selected_franchise();
            name = chain ? chain->name : "";
        } else if (r.select_mode == ReportIn::SELECT_FIRM) {
            name = f->get_name();
        }
        rename_box.set_text(name);
    } else {
        open_hour = close_hour = last_order_hour = 0;
        rename_box.set_text(t_basic.report_1());
    }
    // Remembering the selection keeps the next draw from loading again, which would overwrite a
    // name while it is being typed.
    shown_mode = r.select_mode;
    shown_firm = r.select_firm;
    shown_franchise = r.select_franchise;
}

int32_t RepoMana::disp_policy_page() {
    const int32_t X = x0(), Y = y0();
    const ReportIn& r = report_panel;
    draw(X + 88, Y + 104, "rename");
    for (int32_t y : {Y + 144, Y + 184, Y + 224})
        draw(X + 208, y, "hour");
    const Firm* selected = player_group ? player_group->get_firm(r.select_firm) : nullptr;
    // Only a single restaurant outside any chain can be renamed here; detect_policy_page tests the
    // same condition, so the button takes no press while it is not drawn.
    if (r.select_mode == ReportIn::SELECT_FIRM && selected && selected->franchise_recno == 0)
        rename_button.disp(7);
    for (Button* b : {&open_plus, &open_minus, &close_plus, &close_minus, &last_plus, &last_minus})
        b->disp(7);
    // Must run before disp_policy_texts in a draw: load_policy_values there brings the shown_
    // values up to date, after which this test finds no change and the sharing buttons would keep
    // the previous selection's state.
    const bool changed =
        r.select_mode != shown_mode || r.select_firm != shown_firm || r.select_franchise != shown_franchise;
    if (changed && player_group && player_group->firm_count() >= 1) {
        if (const Firm* f = policy_reference_firm()) {
            share_yes.pressed = f->tables_shared ? 1 : 0;
            share_no.pressed = f->tables_shared ? 0 : 1;
        }
    }
    share_yes.disp(7);
    share_no.disp(7);
    return 1;
}

int32_t RepoMana::disp_policy_texts() {
    const int32_t X = x0(), Y = y0();
    const ReportIn& r = report_panel;
    font_verdana_12_bold.put(at(X + 72), at(Y + 74), t_basic.report_3(), BLACK, -1, 0, 1, 2, 0, 1.0f, 1.0f);
    put_captions(font_verdana_10_bold,
                 {{t_basic.report_4(), X + 80, Y + 146},
                  {t_basic.report_5(), X + 80, Y + 186},
                  {t_basic.report_6(), X + 80, Y + 226},
                  {t_basic.report_174(), X + 80, Y + 270},
                  {t_basic.report_167(), X + 275, Y + 270},
                  {t_basic.report_175(), X + 325, Y + 270}},
                 BLACK); // on the frame's light face, where white cannot be read
    // A shown_mode of -1 means that nothing has been loaded yet, and forces a load whatever is
    // selected.
    if (r.select_mode != shown_mode || r.select_firm != shown_firm || r.select_franchise != shown_franchise ||
        shown_mode == -1)
        load_policy_values();
    rename_box.disp(1, 1, 4);
    put_hour(open_hour, X + 208, Y + 143, X + 264, Y + 158);
    put_hour(close_hour, X + 208, Y + 183, X + 264, Y + 198);
    put_hour(last_order_hour, X + 208, Y + 223, X + 264, Y + 238);
    return 1;
}

// Returns 1 when the input was used. A focused name box comes first, then the rename button, the
// hour buttons and the sharing pair. Each hour branch first brings the three hours into line with
// one another, and the shared call at the end writes them.
int32_t RepoMana::detect_policy_page() {
    if (page != PAGE_POLICY) return 0;
    const ReportIn& r = report_panel;
    if (rename_box.focused) {
        const int32_t taken = rename_box.detect(0);
        if (taken) {
            // Enter commits the name; other keys the box takes only edit its text.
            if (taken == TextEntry::KEY_ENTER) apply_hours_by_mode();
            return 1;
        }
        // A right click commits the name just as Enter does; it does not cancel the edit.
        if (input_device.get_press_count(BUTTON_RIGHT)) {
            rename_box.unfocus();
            apply_hours_by_mode();
            return 1;
        }
        if (input_device.get_press_count(BUTTON_LEFT)) {
            const int32_t px = input_device.left_button.press_x, py = input_device.left_button.press_y;
            // A left click outside the box also commits. Returning here keeps the same pass from
            // testing the buttons under the pointer. The box counts as 16 pixels high from y1.
            if (px < rename_box.x1 || px > rename_box.x2 || py < rename_box.y1 || py > rename_box.y1 + 16) {
                rename_box.unfocus();
                apply_hours_by_mode();
                return 1;
            }
        }
    }
    const Firm* selected = player_group ? player_group->get_firm(r.select_firm) : nullptr;
    if (r.select_mode == ReportIn::SELECT_FIRM && selected && selected->franchise_recno == 0 &&
        rename_button.detect()) {
        rename_box.focus();
        rename_box.caret_to_end();
        return 1;
    }
    const int32_t latest_close = int32_t(firm_tuning.latest_close_minute / 60);
    if (open_plus.detect(0, 0, -1, 0, 0, 1)) {
        // Opening later pushes closing along to keep four hours between them: from 18 to 22, a
        // press gives 19 to 23 with last orders at 22. The limit of 20 leaves room for those four
        // hours before midnight. The latest closing time is applied after the push, so it wins
        // over the four hours.
        if (open_hour < 20) ++open_hour;
        if (close_hour < open_hour + 4) close_hour = open_hour + 4;
        if (float(close_hour) > firm_tuning.latest_close_minute / 60) close_hour = latest_close;
        last_order_hour = close_hour - 1;
    } else if (open_minus.detect(0, 0, -1, 0, 0, 1)) {
        // Opening earlier only widens the day, so closing and last orders can stay.
        if (float(open_hour) > firm_tuning.earliest_open_minute / 60) --open_hour;
    } else if (close_plus.detect(0, 0, -1, 0, 0, 1)) {
        if (float(close_hour) < firm_tuning.latest_close_minute / 60) ++close_hour;
        last_order_hour = close_hour - 1;
    } else if (close_minus.detect(0, 0, -1, 0, 0, 1)) {
        // Closing stops four hours after opening: with opening at 10 it goes no lower than 14.
        // Last orders return to one hour before closing at each press, even if the player had set
        // them earlier.
        if (close_hour > open_hour + 4) --close_hour;
        last_order_hour = close_hour - 1;
    } else if (last_plus.detect(0, 0, -1, 0, 0, 1)) {
        // Last orders stay at least an hour inside the day: open from 10 to 22, they range from 11
        // to 21.
        if (last_order_hour < close_hour - 1) ++last_order_hour;
    } else if (last_minus.detect(0, 0, -1, 0, 0, 1)) {
        if (last_order_hour > open_hour + 1) --last_order_hour;
    } else {
        // The two buttons work as a pair. The one already pressed is not tested, so a second click
        // cannot release it and leave neither chosen. Both branches return early, because the
        // hours have not changed and need no writing.
        if (!share_yes.pressed && share_yes.detect()) {
            share_no.pressed = 0;
            set_share_by_mode(1);
            return 1;
        }
        if (!share_no.pressed && share_no.detect()) {
            share_yes.pressed = 0;
            set_share_by_mode(0);
            return 1;
        }
        return 0;
    }
    // Reached after any hour button, also when a limit kept the hours as they were; the same
    // values are then simply written again.
    apply_hours_by_mode();
    return 1;
}
