// The goal report's score page: the five parts of the score with their formulas, the total, the
// score graph over a period and the period list.
#include "core/Misc.h"
#include "game/Game.h"
#include "game/Help.h"
#include "screens/report/PeriodSums.h"
#include "screens/report/RepoGoal.h"
#include "screens/report/ReportIn.h"
#include "shell/InputDevice.h"
#include "tables/GamePlayRes.h"
#include "tables/GamePlaySection.h"
#include "tables/T_BASIC.h"
#include "ui/Font2D.h"
#include "ui/View2D.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
constexpr uint32_t SCORE_BLACK = 0xFF000000;
constexpr uint32_t SCORE_WHITE = 0xFFFFFFFF;

// The label of score row i (0 to 4), texts "REPORT" 86 to 90.
const char* score_row_label(int32_t i) {
    switch (i) {
    case 0:
        return t_basic.report_86();
    case 1:
        return t_basic.report_87();
    case 2:
        return t_basic.report_88();
    case 3:
        return t_basic.report_89();
    }
    return t_basic.report_90();
}

// The value text of a REPOGOAL key; the tuning's loading already refused a section without
// it, so an empty text only shows on a resource changed since.
std::string score_key_text(const char* key_name) {
    // Either lookup may come back null; a missing section skips the key lookup, and both cases end
    // in an empty string, so callers never handle a null key.
    const GamePlaySection* section = game_play_res.get_section("REPOGOAL");
    const GamePlayKey* key = section ? section->get_key(key_name) : nullptr;
    return key ? key->value : "";
}

// Takes the first character of the key's text. An empty text gives a space, because a zero
// character from %c would end the formula string early.
char score_operator(const char* key_name) {
    const std::string text = score_key_text(key_name);
    return text.empty() ? ' ' : text[0];
}

// strtol reads the leading whole number and stops at the first other character: "250" gives 250,
// "2.5" gives 2, and an empty text gives 0.
int32_t score_key_integer(const char* key_name) {
    return int32_t(std::strtol(score_key_text(key_name).c_str(), nullptr, 10));
}

// Formulas start at x and grow to the right, so each caller picks its own x offset to fit the row.
void put_score_formula(int32_t x, int32_t y, const char* text) {
    font_verdana_10_bold.put(int16_t(x), int16_t(y), text, SCORE_BLACK, -1, 0, 1, 2, 0, 1.0f, 1.0f);
}

// Values end at `right` whatever their length, which keeps the figures of all rows and the total
// in one column.
void put_score_value(int32_t right, int32_t y, const char* text, Font2D& font) {
    font.put_right(int16_t(right), int16_t(y), text, SCORE_BLACK, 0, 1, 2, 0, 1.0f, 1.0f);
}
} // namespace

// ---- drawing

void RepoGoal::disp_score_bitmaps() {
    const int32_t x = ReportIn::origin_x(), y = ReportIn::origin_y();
    auto bitmap = [&](int32_t bx, int32_t by, const char* name) {
        view_2d.draw_bitmap(bx, by, name, bitmap_set, SCORE_WHITE, 0, 0, 0, -1, -1, -1, -1, 0, -1, -1, 0.0f);
    };
    bitmap(x + 80, y + 224, "restName");
    // The help area lies inside the period field, clear of the parts at its left and right ends.
    help.set_help_area(x + 100, y + 224, x + 244, y + 240, "TimeBar");
    // Five row backgrounds 24 px apart, at y + 104, 128, 152, 176 and 200. The labels and values
    // use the same step from y + 107, so a change of spacing has to be made in all three places.
    for (int32_t i = 0; i < 5; ++i)
        bitmap(x + 80, y + 104 + 24 * i, "scoreLst");
    bitmap(x + 80, y + 248, "scoreGra");
    bitmap(x + 392, y + 344, "scoreTo");
    back_button.disp(7);
    next_button.disp(7);
    // Comes after the "scoreGra" bitmap, which is the background the curve is drawn on.
    disp_score_graph();
}

void RepoGoal::disp_score_texts() {
    const int32_t x = ReportIn::origin_x(), y = ReportIn::origin_y();
    font_verdana_12_bold.put(int16_t(x + 72), int16_t(y + 74), t_basic.report_85(), SCORE_BLACK, -1, 0, 1, 2,
                             0, 1.0f, 1.0f);
    for (int32_t i = 0; i < 5; ++i)
        font_verdana_10_bold.put(int16_t(x + 88), int16_t(y + 107 + 24 * i), score_row_label(i), SCORE_BLACK,
                                 -1, 0, 1, 2, 0, 1.0f, 1.0f);
    font_verdana_12_bold.put(int16_t(x + 392), int16_t(y + 326), t_basic.report_91(), SCORE_BLACK, -1, 0, 1,
                             2, 0, 1.0f, 1.0f);
    // The label is centred between the edges of the period field, and its text follows `period`,
    // so a step or a choice shows at the next draw.
    font_verdana_10_bold.put_centre(int16_t(x + 80), int16_t(y + 224), int16_t(x + 264), int16_t(y + 240),
                                    report_period_label(period), SCORE_BLACK, 0, 1, 2, 0, 1.0f, 1.0f);
    disp_score_values();
}

void RepoGoal::disp_score_values() {
    const int32_t x = ReportIn::origin_x(), y = ReportIn::origin_y();
    // `raw` fetches the figure that goes into a formula, `scored` the points it earns. The kinds
    // do not follow the rows: from top to bottom the rows use kinds 1, 3, 4, 5 and 2, and kind 0
    // is the total.
    auto raw = [](int32_t kind) { return cur_game.get_goal_value(kind, false, 0); };
    auto scored = [](int32_t kind) { return cur_game.get_goal_value(kind, true, 0); };
    // One buffer serves every formula in turn, so each text must be drawn before the next snprintf
    // overwrites it. Anything beyond 191 characters is cut.
    char text[192];
    const int32_t right = x + 592;

    // Rating: the factor's text as it stands.
    const std::string rating = misc.format_float(raw(1), 1);
    std::snprintf(text, sizeof text, "(%s %c %s)", rating.c_str(), score_operator("FRATIMU_"),
                  score_key_text("FRATIMUL").c_str());
    put_score_formula(x + 276, y + 107, text);
    put_score_value(right, y + 107, misc.format_float(scored(1), 1), font_verdana_10_bold);

    // Revenue and profit: the factors as money.
    struct MoneyRow {
        int32_t kind, formula_x, row_y;
        const char *op_key, *factor_key;
    };
    // The two rows differ only in kind, keys and position. Their y offsets continue the 24 px
    // step: 107 + 24 = 131 and 107 + 48 = 155.
    for (const MoneyRow& r :
         {MoneyRow{3, 206, 131, "MAXREVE_", "MAXREVEN"}, MoneyRow{4, 194, 155, "MAXPROF_", "MAXPROFI"}}) {
        // Amount and factor each get their own std::string, so neither depends on storage that the
        // next call to misc might reuse before snprintf reads them.
        const std::string amount = misc.format_float(raw(r.kind), 2);
        const std::string factor = misc.format_number(score_key_integer(r.factor_key), 2);
        std::snprintf(text, sizeof text, "(%s %c %s)", amount.c_str(), score_operator(r.op_key),
                      factor.c_str());
        put_score_formula(x + r.formula_x, y + r.row_y, text);
        // The cast drops the fraction before formatting, so 1234.9 points are shown as 1234.
        put_score_value(right, y + r.row_y, misc.format_number(int32_t(scored(r.kind)), 1),
                        font_verdana_10_bold);
    }

    // Goals: no formula.
    put_score_value(right, y + 179, misc.format_number(int32_t(scored(5)), 1), font_verdana_10_bold);

    // Star chefs: the whole count times the integer factor, whatever the operator; the total
    // below follows the operator.
    const int32_t chefs = int32_t(raw(2));
    std::snprintf(text, sizeof text, "(%d %c %s)", chefs, score_operator("STARCHE_"),
                  score_key_text("STARCHEF").c_str());
    put_score_formula(x + 228, y + 203, text);
    // With 3 chefs and a factor of 500 this shows 1500.
    put_score_value(right, y + 203, misc.format_number(chefs * score_key_integer("STARCHEF"), 1),
                    font_verdana_10_bold);

    // Read from the game as kind 0 and not added up from the rows above, so rounding in the rows
    // has no effect on it.
    put_score_value(right, y + 348, misc.format_number(int32_t(scored(0)), 1), font_verdana_12_bold);
}

// Scales the goal history and draws the part that the chosen period covers. Each month is cut to a
// whole number first, so the curve and its limits come from the same values.
void RepoGoal::disp_score_graph() {
    float values[Game::GOAL_HISTORY_MONTHS];
    // Both limits start at 0, so zero always lies within the scale: months of 20 and 50 give 0 to
    // 50, and months of -10 and 30 give -10 to 30.
    int32_t maximum = 0, minimum = 0;
    for (int32_t i = 0; i < Game::GOAL_HISTORY_MONTHS; ++i) {
        const int32_t v = int32_t(cur_game.goal_history[i]);
        values[i] = float(v);
        maximum = std::max(maximum, v);
        minimum = std::min(minimum, v);
    }
    // Since both started at 0, they are equal only when every month is 0 after the cut. The scale
    // would then have no height, so no curve is drawn.
    if (maximum == minimum) return;
    int32_t first = 0, last = 0;
    get_period_range(&first, &last);
    // A range of a single month has no second point to draw a line to.
    if (first == last) return;
    const int32_t x = ReportIn::origin_x(), y = ReportIn::origin_y();
    // The plot keeps 5 px clear of the left and top edges of the "scoreGra" bitmap.
    ReportIn::draw_graph(x + 85, y + 253, x + 253, y + 357, values, first, last, maximum, minimum,
                         SCORE_WHITE);
}

// ---- the period range

void RepoGoal::get_period_range(int32_t* first, int32_t* last) const {
    // The result depends only on the chosen period and the months elapsed, so it is worked out
    // anew at each draw and nothing has to be kept in step.
    graph_period_range(period, current_period_calendar(months_elapsed), 119, first, last);
}

// ---- input

void RepoGoal::step_period(bool forward) {
    // Forward runs 2, 3, 4 and back to 2; backward runs 2, 4, 3 and back to 2. Any other value
    // ends up at 2 going forward and at 3 going backward, so the result is always a period of this
    // page.
    if (forward)
        period = int16_t(period == 2 ? 3 : period == 3 ? 4 : 2);
    else
        period = int16_t(period == 2 ? 4 : period == 3 ? 2 : 3);
    // The list leaves out the current period, so its rows have to be laid out again after every
    // change.
    build_period_list();
}

// Returns 1 as soon as something has used the input. The order matters: the arrows come first,
// then opening the list, then closing it, and the entries get whatever is left.
int32_t RepoGoal::detect_score_page() {
    if (page != PAGE_SCORE) return 0;
    if (back_button.detect(0, 0, -1, 0, 0, 1)) {
        step_period(false);
        return 1;
    }
    if (next_button.detect(0, 0, -1, 0, 0, 1)) {
        step_period(true);
        return 1;
    }
    const int32_t x = ReportIn::origin_x(), y = ReportIn::origin_y();
    // The label's field without its border rows and columns.
    if (!report_panel.drop_open && !period_list_open &&
        input_device.get_press_count_in_area(x + 100, y + 225, x + 244, y + 239, BUTTON_LEFT) != 0) {
        // Returning at once keeps the same press from reaching the test below, which would close
        // the list again because the label lies above the list's area.
        period_list_open = 1;
        return 1;
    }
    // Only a press outside the list closes it. One inside falls through to detect_period_list. The
    // area is 64 px high, room for four rows of 16 px.
    if (period_list_open && input_device.get_press_count(BUTTON_LEFT) != 0 &&
        !input_device.get_press_count_in_area(x + 80, y + 240, x + 264, y + 304, BUTTON_LEFT)) {
        period_list_open = 0;
        return 1;
    }
    return detect_period_list();
}

// ---- the period list

void RepoGoal::build_period_list() {
    // Only buttons that exist are shut down, so the first build works too, and init below never
    // runs on a live button.
    for (int32_t p = 2; p < PERIOD_COUNT; ++p)
        if (period_entries[p].button.created) period_entries[p].button.deinit();
    for (PeriodEntry& e : period_entries) {
        e.row = 0;
        e.shown = 0;
    }
    const int32_t x = ReportIn::origin_x(), y = ReportIn::origin_y();
    bool first_entry = true;
    for (int32_t p = 2; p < PERIOD_COUNT; ++p) {
        PeriodEntry& e = period_entries[p];
        // The current period takes the row of the entry before it, so the next one closes the gap.
        // With period 3, entry 2 gets row 0, entry 3 repeats 0 and is skipped, and entry 4 gets
        // row 1. With period 2, first_entry stays true past the skipped entry, so entry 3 starts
        // at row 0.
        if (first_entry)
            e.row = 0;
        else
            e.row = int16_t(p == period ? period_entries[p - 1].row : period_entries[p - 1].row + 1);
        if (p == period) continue; // the current period is never listed
        e.button.init(int16_t(x + 94), int16_t(y + 240 + 16 * e.row), bitmap_set, "periodU", "periodD",
                      "periodO", nullptr, 1, 0, 0, 1, 1, 0, 0, 0);
        e.shown = 1;
        first_entry = false;
    }
}

void RepoGoal::disp_period_buttons() {
    if (period_list_open) disp_period_entry_buttons(period_entries, 2, PERIOD_COUNT - 1);
}

void RepoGoal::disp_period_labels() {
    if (period_list_open) disp_period_entry_labels(period_entries, 2, PERIOD_COUNT - 1);
}

int32_t RepoGoal::detect_period_list() {
    if (!period_list_open) return 0;
    // A negative result means no entry was chosen; 0 is not used as the sign because the result is
    // itself an index.
    const int32_t chosen = detect_period_entry(period_entries, 2, PERIOD_COUNT - 1);
    if (chosen < 0) return 0;
    period = int16_t(chosen);
    period_list_open = 0;
    // Must follow the change of `period`: the new one leaves the list and the old one returns to
    // it.
    build_period_list();
    return 1;
}
