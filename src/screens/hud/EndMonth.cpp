/*
 * Runs the month's closing statement, from the calendar's call to the last Proceed. prepare picks
 * the first page and show arms the panel; update then polls the restaurants and sets ready once
 * all have closed, and showing makes disp and detect wait for that. The restaurant itself is not
 * stored: restaurant_page only says that the city view's present selection is meant, so texts and
 * figures look it up at each draw. The month and year reported come from update, which therefore
 * has to run before the first draw.
 */
#include "screens/hud/EndMonth.h"

#include "audio/SoundMan.h"
#include "core/Misc.h"
#include "firm/Firm.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "game/Game.h"
#include "game/GameTime.h"
#include "game/Tutorial.h"
#include "screens/front/Credits.h"
#include "screens/front/MainMenu.h"
#include "screens/front/SandBoxP.h"
#include "screens/front/SelCmp.h"
#include "screens/menu/RecipRep.h"
#include "shell/DemoScreen.h"
#include "shell/DisplayMode.h"
#include "shell/InputDevice.h"
#include "shell/Sys.h"
#include "tables/T_BASIC.h"
#include "ui/BmpRes.h"
#include "ui/Font2D.h"
#include "ui/View2D.h"
#include "view/CityView.h"

#include <cstdio>

namespace {
constexpr uint32_t WHITE = 0xFFFFFFFF;
constexpr uint32_t BLACK = 0xFF000000;
constexpr uint32_t PROCEED_TEXT = screen_colour_from_argb(0xFF00FFFF); // the summary's colours are 0xAARRGGBB: cyan
constexpr int32_t CLOSED = 2; // a restaurant's operation state once it closed for the day

// Null when slot 1 is empty or its group is not a player's, so callers test the result: update
// then leaves ready as it was, and figures returns zeros.
Group* player_group() {
    Group* g = group_array.get(1);
    return g ? g->as_player_group() : nullptr;
}

void draw(int32_t x, int32_t y, const char* name, BmpRes* set) {
    view_2d.draw_bitmap(x, y, name, set, WHITE, 0, 0, 0, -1, -1, -1, -1, 0, -1, -1, 0.0f);
}

// The shown restaurant: the city view's selection on the restaurant page.
const Firm* page_firm(bool restaurant_page) {
    // Null can mean the company's page or a restaurant page whose selection has gone. figures
    // tells the two apart by testing restaurant_page as well.
    return restaurant_page ? city_view.get_selected_firm() : nullptr;
}

// The rows below line 4, which the gated lines join only when shown: statement line and
// label text.
struct FlexRow {
    // The line number serves twice: as the index into MonthFigures::lines and as the key
    // line_shown is asked with.
    int32_t line;
    const char* (*label)();
};
// Free functions, because their addresses can stand in a constexpr table while the text itself is
// still asked of t_basic at draw time.
const char* label_21() { return t_basic.endmonth_21(); }
const char* label_12() { return t_basic.endmonth_12(); }
const char* label_22() { return t_basic.endmonth_22(); }
const char* label_13() { return t_basic.endmonth_13(); }
const char* label_14() { return t_basic.endmonth_14(); }
const char* label_18() { return t_basic.endmonth_18(); }
constexpr FlexRow FLEX_ROWS[] = {{5, label_21},  {7, label_12},  {8, label_22},
                                 {9, label_13}, {10, label_14}, {11, label_18}};

} // namespace

// Integer division drops the odd pixel: at a width of 800, (800 - 599) / 2 gives 100.
int32_t EndMonth::origin_x() {
    return (cur_display_mode.width - WIDTH) / 2;
}

int32_t EndMonth::origin_y() {
    return (cur_display_mode.height - HEIGHT) / 2;
}

// Every fourth year is a leap year here: February has 29 days in 2004 and 28 in 2003. The result
// divides the daily averages, and it is never below 28.
int32_t EndMonth::days_of_month(int32_t month, int32_t year) {
    if (month == 2) return year % 4 == 0 ? 29 : 28;
    if (month == 4 || month == 6 || month == 9 || month == 11) return 30;
    return 31;
}

bool EndMonth::blocked() {
    return main_menu.is_visible() || select_campaign_panel.is_visible() || sand_box_panel.is_visible() ||
           credits_screen.is_visible() || demo_screen.is_open;
}

// Asked for both the label and the figure of a line, which must get the same answer or the two
// columns drift apart. Lines without a test of their own have a row on both pages.
bool EndMonth::line_shown(int32_t line, bool restaurant_page) {
    if (line == 5) return cur_game.is_past_campaign2_scenario4();
    if (line == 8) return !restaurant_page && cur_game.is_campaign2_after_scenario2();
    if (line == 12) return cur_game.scenario_id != 0;
    return true;
}

// ready is set in the same update that opens the research report, so without the test for that
// report both would be drawn at once.
bool EndMonth::showing() const {
    return visible && !blocked() && !recipe_research_report.is_visible() && ready;
}

int32_t EndMonth::init() {
    bitmaps = &end_of_month_report_res;
    texture.release_all();
    texture.close_time = 0;
    group = nullptr;
    // The button keeps the place computed here, while the panel's corner is worked out again at
    // each draw. The two fit together only for the screen size init saw.
    const int32_t x0 = origin_x(), y0 = origin_y();
    proceed_button.init(int16_t(x0 + 358), int16_t(y0 + 356), bitmaps, "procU", "procD", "procO", nullptr, 0, 0,
                        0, 1, 1, 0, 0, 0);
    proceed_button.set_help_key("Proceed");
    visible = 0;
    return 1;
}

int32_t EndMonth::deinit() {
    bitmaps = nullptr;
    texture.release_all();
    proceed_button.deinit();
    return 1;
}

// The calendar's month change calls these two, in this order; nothing opens over a front
// screen, while the game is busy or during a tutorial.
void EndMonth::prepare() {
    // show repeats this test, so a refused opening neither takes the texture nor makes the panel
    // visible.
    if (blocked() || cur_game.busy || tutorial_state.tutorial_number) return;
    group = player_group();
    texture.take(0, "ENDMONTH");
    // With a single restaurant the summary starts on the company's page, and one Proceed closes
    // it. With two or more and a selection, the restaurant's page comes first.
    restaurant_page = city_view.get_selected_firm() && group && group->firm_count() >= 2 ? 1 : 0;
}

void EndMonth::show() {
    if (blocked() || cur_game.busy || tutorial_state.tutorial_number) return;
    // Visible but not ready: nothing is drawn until update finds the restaurants closed.
    ready = 0;
    just_ready = 0;
    idle_tick = sys.frame_time_ms;
    visible = 1;
    drawn = 0;
}

void EndMonth::update() {
    const uint32_t now = sys.frame_time_ms;
    group = player_group();
    texture.update(visible != 0, now, TEXTURE_DELAY, ScreenTextureHold::AFTER);
    if (visible) {
        // The idle clock rests while just_ready is set, because the player is then still reading
        // the research report.
        if (ready && !just_ready) {
            const bool key = input_device.event_kind == EVENT_KEY_PRESS && input_device.event_key != 0;
            if (input_device.mouse_x != idle_mouse_x || input_device.mouse_y != idle_mouse_y || key) {
                idle_tick = now;
                idle_mouse_x = int16_t(input_device.mouse_x);
                idle_mouse_y = int16_t(input_device.mouse_y);
            }
            // A tick of 0 means no clock is running. The unsigned difference stays right when the
            // millisecond counter wraps; a last touch at 69000 closes the summary at 119001, the
            // first value more than 50000 later.
            if (idle_tick && now - idle_tick > IDLE_CLOSE) {
                close();
                return;
            }
        }
        if (group) {
            // Starts true and skips empty slots, so a group without restaurants counts as closed.
            // The loop ends at the first restaurant that is still open.
            bool all_closed = true;
            for (int32_t p = 1; p <= group->firm_count() && all_closed; ++p)
                if (const Firm* f = group->get_firm(p)) all_closed = f->opening_state == CLOSED;
            // Only the step from not ready to ready opens the research report; without the second
            // test it would open again at each update.
            if (all_closed && !ready) {
                recipe_research_report.open();
                just_ready = 1;
            }
            ready = all_closed ? 1 : 0;
            // The day step stops while the summary is ready. In the city view the game is paused
            // through the shell, so that the close resumes it at the speed it had; clearing the
            // flag alone would make the pause of the first draw a no-op and the close restore
            // the speed of some earlier pause.
            if (ready && sys.running && sys.view_mode == VIEW_MODE_CITY) sys.pause_game();
            // Also covers the views other than the city, where pause_game is not called.
            if (ready) sys.running = 0;
        }
        // Reached in the same call if the research report had nothing to show. Restarting
        // idle_tick here keeps the time spent on that report out of the 50 seconds.
        if (just_ready && !recipe_research_report.is_visible()) {
            sound_man.play_music(MUSIC_FINANCIAL_REPORT);
            idle_tick = now;
            just_ready = 0;
        }
    }
    // The month just ended: in January 2003 this gives 12 and 2002.
    report_month = game_time.month == 1 ? 12 : game_time.month - 1;
    report_year = game_time.month == 1 ? game_time.year - 1 : game_time.year;
}

void EndMonth::close() {
    texture.closed(sys.frame_time_ms);
    // In a scenario the clock is left as it stands; otherwise the city view resumes through the
    // shell, which undoes the pause made by update or disp.
    if (cur_game.scenario_id == 0) {
        if (sys.view_mode == VIEW_MODE_CITY) sys.resume_game();
        sys.running = 1;
    }
    ready = 0;
    visible = 0;
    drawn = 0;
}

int32_t EndMonth::detect(uint8_t) {
    if (!showing()) return 0;
    if (!proceed_button.detect()) return 0;
    // The first Proceed only turns from the restaurant to the company, the second closes. The idle
    // timeout calls close directly and skips the company's page.
    if (restaurant_page)
        restaurant_page = 0;
    else
        close();
    return 1;
}

MonthFigures EndMonth::figures() const {
    MonthFigures m;
    const Firm* firm = page_firm(restaurant_page);
    // A lost selection gives a page of zeros instead of the company's figures under a restaurant's
    // page.
    if (!firm && restaurant_page) return m;
    const Group* g = firm ? nullptr : group;
    if (!firm && !g) return m;
    for (int32_t line = 0; line < 13; ++line)
        m.lines[line] = firm ? firm->get_last_month_amount(line) : g->get_last_month_amount(line);
    if (firm) m.lines[8] = 0;
    const float sales = firm ? firm->account.get_last_month_cost_of_sales() : g->account.get_last_month_cost_of_sales();
    const float expenses =
        firm ? firm->account.get_last_month_expense_total() : g->account.get_last_month_expense_total();
    m.revenue = m.lines[0];
    m.cost_of_sales = sales;
    m.gross_profit = m.lines[0] - sales;
    m.other_expenses = expenses - sales;
    m.net_profit = m.gross_profit - m.other_expenses + m.lines[12];
    return m;
}

// Draws n bars of one kind, each a label strip and two figure boxes. Kind 1 is 26 pixels apart and
// kind 2 is 18, so draw_bars(1, 2, y0 + 100) puts bars at 100 and 126.
void EndMonth::draw_bars(int32_t kind, int32_t n, int32_t y) const {
    const int32_t x0 = origin_x();
    const char* label = kind == 1 ? "dpBlLo" : "liBlLo";
    const char* figure = kind == 1 ? "dpBlSh" : "liBlSh";
    const int32_t step = kind == 1 ? 26 : 18;
    for (int32_t i = 1; i <= n; ++i) {
        const int32_t row = y + step * (i - 1);
        draw(x0 + 16, row, label, bitmaps);
        draw(x0 + 238, row, figure, bitmaps);
        draw(x0 + 408, row, figure, bitmaps);
    }
}

void EndMonth::disp_texts() const {
    const int32_t x0 = origin_x(), y0 = origin_y();
    auto at = [](int32_t v) { return int16_t(v); };
    char month[96];
    std::snprintf(month, sizeof month, "%s %d", t_basic.date_8(report_month), report_year);
    const Firm* firm = page_firm(restaurant_page);
    const char* name = firm ? firm->get_name() : nullptr;
    // The texts share one buffer: each is copied before the next is asked for.
    char title[160];
    std::snprintf(title, sizeof title, "%s", t_basic.endmonth_1(month));
    char heading[320];
    // The company's page has no firm and takes the general text, as does a restaurant with an
    // empty name.
    std::snprintf(heading, sizeof heading, "%s %s", title, name && *name ? name : t_basic.endmonth_20());
    font_verdana12_bold_outline.put_centre(at(x0), at(y0 + 20), at(x0 + WIDTH), at(y0 + 35), heading, WHITE, 0, 0, 0,
                                           0, 1.0f, 1.0f);
    font_verdana_10_bold.put(at(x0 + 304), at(y0 + 44), t_basic.endmonth_2(), WHITE, -1, 0, 0, 0, 0, 1.0f, 1.0f);
    font_verdana_10_bold.put(at(x0 + 470), at(y0 + 44), t_basic.endmonth_3(), WHITE, -1, 0, 0, 0, 0, 1.0f, 1.0f);

    auto big = [&](int32_t y, const char* text) {
        font_verdana_12_bold.put(at(x0 + 24), at(y), text, WHITE, -1, 0, 0, 0, 0, 1.0f, 1.0f);
    };
    auto small = [&](int32_t y, const char* text) {
        // Tinted through the second texture stage: with the first alone the glyphs keep their
        // own white, which cannot be read on the light rows.
        font_verdana_10_bold.put(at(x0 + 25), at(y), text, BLACK, -1, 0, 1, 2, 0, 1.0f, 1.0f);
    };
    big(y0 + 59, t_basic.endmonth_4());
    small(y0 + 85, t_basic.endmonth_5());
    big(y0 + 103, t_basic.endmonth_6());
    big(y0 + 129, t_basic.endmonth_7());
    small(y0 + 155, t_basic.endmonth_10());
    small(y0 + 173, t_basic.endmonth_11());
    // y advances only for rows that show, so a hidden line leaves no gap: the next label takes its
    // bar. disp_figures starts at 187 and must use the same 18-pixel step.
    int32_t y = y0 + 191;
    for (const FlexRow& r : FLEX_ROWS) {
        if (!line_shown(r.line, restaurant_page)) continue;
        small(y, r.label());
        y += 18;
    }
    if (line_shown(12, restaurant_page)) big(y0 + 299, t_basic.endmonth_15());
    font_verdana12_bold_outline.put(at(x0 + 24), at(y0 + 324), t_basic.endmonth_16(), WHITE, -1, 0, 0, 0, 0, 1.0f,
                                    1.0f);
    font_verdana12_bold_outline.put(at(x0 + 264), at(y0 + 364), t_basic.endmonth_19(), PROCEED_TEXT, -1, 0, 0, 0,
                                    0, 1.0f, 1.0f);
}

void EndMonth::disp_figures() const {
    const int32_t x0 = origin_x(), y0 = origin_y();
    const MonthFigures m = figures();
    const int32_t days = days_of_month(report_month, report_year);
    auto row = [&](float value, int32_t top, int32_t bottom, uint32_t colour, Font2D& font) {
        // The cast cuts towards zero: 1000 over 30 days shows 33, and -1000 shows -33.
        const int32_t per_day = int32_t(value / float(days));
        // Black figures are tinted as the labels are.
        const int16_t stage_a = colour == BLACK ? 1 : 0, stage_b = colour == BLACK ? 2 : 0;
        font.put_centre(int16_t(x0 + 238), int16_t(top), int16_t(x0 + 406), int16_t(bottom),
                        misc.format_number(per_day, 2), colour, 0, stage_a, stage_b, 0, 1.0f, 1.0f);
        font.put_centre(int16_t(x0 + 408), int16_t(top), int16_t(x0 + 576), int16_t(bottom),
                        misc.format_number(int32_t(value), 2), colour, 0, stage_a, stage_b, 0, 1.0f, 1.0f);
    };
    row(m.revenue, y0 + 55, y0 + 77, WHITE, font_verdana_12_bold);
    row(m.cost_of_sales, y0 + 81, y0 + 96, BLACK, font_verdana_12_bold);
    row(m.gross_profit, y0 + 99, y0 + 121, WHITE, font_verdana_12_bold);
    row(m.other_expenses, y0 + 125, y0 + 147, WHITE, font_verdana_12_bold);
    row(m.lines[3], y0 + 151, y0 + 166, BLACK, font_verdana_12_bold);
    row(m.lines[4], y0 + 169, y0 + 184, BLACK, font_verdana_12_bold);
    int32_t top = y0 + 187;
    for (const FlexRow& r : FLEX_ROWS) {
        if (!line_shown(r.line, restaurant_page)) continue;
        row(m.lines[r.line], top, top + 15, BLACK, font_verdana_12_bold);
        top += 18;
    }
    if (line_shown(12, restaurant_page)) row(m.lines[12], y0 + 295, y0 + 317, WHITE, font_verdana_12_bold);
    row(m.net_profit, y0 + 321, y0 + 343, WHITE, font_verdana12_bold_outline);
}

int32_t EndMonth::disp(uint8_t layer) {
    if (!showing()) return 0;
    // Catches a game speed set again while the summary is up, so time cannot run behind it.
    if (sys.game_speed != 0 && sys.view_mode == VIEW_MODE_CITY) sys.pause_game();
    city_view.close_all_panels(true, true, false);
    const int32_t x0 = origin_x(), y0 = origin_y();
    if ((layer & 1) && !(layer & 2)) {
        view_2d.draw_panel(x0, y0, x0 + WIDTH, y0 + HEIGHT, "panel", bitmaps, WHITE, 0, 0, 0, 0.0f);
        draw_bars(1, 1, y0 + 56);
        draw_bars(2, 1, y0 + 82);
        draw_bars(1, 2, y0 + 100);
        // All eight light bars are drawn whatever line_shown says; when lines are hidden, the
        // lowest bars stay empty.
        draw_bars(2, 8, y0 + 152);
        draw_bars(1, 2, y0 + 296);
        draw(x0 + 232, y0 + 354, "procFr", bitmaps);
    } else if ((layer & 4) && !(layer & 3)) {
        disp_texts();
        disp_figures();
    }
    proceed_button.disp(layer);
    return 1;
}
