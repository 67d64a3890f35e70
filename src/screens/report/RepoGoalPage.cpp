// The goal report's goal page: the game's two goal lists with target, value and status of each
// goal, the count of goals met, the gauge of the time towards the deadline and the time played.
#include "core/DateInfo.h"
#include "core/Misc.h"
#include "firm/Firm.h"
#include "firm/FirmArray.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "game/EndCond.h"
#include "game/Game.h"
#include "game/GameTime.h"
#include "screens/report/RepoGoal.h"
#include "screens/report/ReportIn.h"
#include "tables/RestaurantNameRes.h"
#include "tables/T_BASIC.h"
#include "ui/Font2D.h"
#include "ui/View2D.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>

namespace {
constexpr uint32_t GOAL_BLACK = 0xFF000000;
constexpr uint32_t GOAL_WHITE = 0xFFFFFFFF;
constexpr uint32_t GOAL_CYAN = 0xFFFFFF00; // red 0, green 255, blue 255

// The kinds this page treats specially; goal_format_of lists the others by bare number.
enum GoalKindCode : int32_t {
    CODE_MONTHLY_REVENUE = 8,
    CODE_MONTHLY_PROFIT = 9,
    CODE_OPERATING_MARGIN = 14,
    CODE_STAR_CHEF_RANKING = 23,
    CODE_CELEBRITY_RATING = 24,
    CODE_COOKING_COMPETITION = 25,
    CODE_CUSTOM = 26,
};

// How a kind's target and value are written.
enum class GoalFormat { COUNT, PERCENT, DECIMAL, MONEY, NONE };

// Codes 25 and 26 have no case and would give NONE; disp_goal_row writes those two kinds itself
// before it gets to this call.
GoalFormat goal_format_of(int32_t code) {
    switch (code) {
    case 2:
    case 13:
    case 14:
    case 15:
    case 19:
        return GoalFormat::PERCENT;
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
        return GoalFormat::DECIMAL;
    case 8:
    case 9:
    case 18:
    case 20:
        return GoalFormat::MONEY;
    case 1:
    case 10:
    case 11:
    case 12:
    case 16:
    case 17:
    case 21:
    case 22:
    case 23:
    case 24:
        return GoalFormat::COUNT;
    }
    return GoalFormat::NONE;
}

// The casts cut toward zero, so a value of 99.9 is written as 99; only DECIMAL keeps a fraction.
std::string goal_format_value(GoalFormat format, float value) {
    switch (format) {
    case GoalFormat::COUNT:
        return misc.format_number(int32_t(value), 1);
    case GoalFormat::MONEY:
        return misc.format_number(int32_t(value), 2);
    case GoalFormat::PERCENT:
        return misc.format_number(int32_t(value), 3);
    case GoalFormat::DECIMAL:
        return misc.format_float(value, 1);
    case GoalFormat::NONE:
        break;
    }
    return "";
}

// These kinds get a second status line under the met or not met text. Operating margin is among
// them although its value is not projected.
bool two_status_lines(int32_t code) {
    return code == CODE_MONTHLY_REVENUE || code == CODE_MONTHLY_PROFIT || code == CODE_OPERATING_MARGIN;
}

// Returns null for a list or index out of range. The pointer refers into the game's own vector, so
// it must not be kept across a change of that list.
const EndCond* goal_at(int32_t list, int32_t index) {
    if (list < 0 || list >= 2 || index < 0 || index >= int32_t(cur_game.end_conds[list].size()))
        return nullptr;
    return &cur_game.end_conds[list][size_t(index)];
}

const char* restaurant_display_name(int32_t n) {
    // Name numbers start at 1, so 0 and numbers beyond the table give an empty name.
    if (n < 1 || n > int32_t(restaurant_name_res.rec_count)) return "";
    return restaurant_name_res[n]->display_name;
}

// The scenario's start day in a scenario, else the game's.
int32_t gauge_start_day() {
    return cur_game.scenario_id != 0 ? cur_game.start_day : game_time.start_day_no;
}

void put_goal_text(Font2D& font, int32_t x, int32_t y, const char* text, uint32_t colour,
                   int32_t max_x = -1) {
    font.put(int16_t(x), int16_t(y), text, colour, int16_t(max_x), 0, 1, 2, 0, 1.0f, 1.0f);
}

void put_goal_centre(Font2D& font, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const char* text,
                     uint32_t colour) {
    font.put_centre(int16_t(x1), int16_t(y1), int16_t(x2), int16_t(y2), text, colour, 0, 1, 2, 0, 1.0f, 1.0f);
}
} // namespace

// ---- the figures

float RepoGoal::gauge_fraction() {
    const int32_t start = gauge_start_day(), deadline = cur_game.deadline_day;
    // Keeps the divisor below positive. With start 100, deadline 300 and today 150 the share is 50
    // / 200 = 0.25; the clamp holds days before the start at 0 and days past the deadline at 1.
    if (deadline <= start) return 0.0f;
    const double f = double(game_time.day_no - start) / double(deadline - start);
    return float(std::clamp(f, 0.0, 1.0));
}

// The list number is one higher than elsewhere in this class: 1 and 2 stand for end_conds[0] and
// [1], which is why project_month passes list + 1.
float RepoGoal::get_daily_profit(int32_t list, int32_t index) const {
    const EndCond* goal = goal_at(list - 1, index);
    if (!goal) return 0;
    // The month so far spread over the days it covers; the running costs are a monthly estimate.
    const float days = float(std::max(1, game_time.day));
    float sales = 0, cost_of_sales = 0, other_income = 0, running = 0;
    if (goal->restaurant != 0) {
        const Firm* found = nullptr;
        // Searches from the highest number down and stops at the first match, so if several firms
        // share the name id, the highest numbered one supplies the figures. No match gives a
        // profit of 0.
        for (int32_t n = firm_array.size(); n >= 1 && !found; --n) {
            const Firm* firm = firm_array.get_firm(n);
            if (firm && firm->name_id == goal->restaurant) found = firm;
        }
        if (!found) return 0;
        sales = found->get_this_month_amount(0);
        cost_of_sales = found->account.get_this_month_cost_of_sales();
        other_income = found->get_this_month_amount(12);
        running = found->get_running_cost_estimate();
    } else {
        // A goal without a restaurant is measured on the player's whole group, using the same four
        // figures as for a single firm.
        Group* group = group_array.get(1);
        const GroupPlayer* player = group ? group->as_player_group() : nullptr;
        if (!player) return 0;
        sales = player->get_this_month_amount(0);
        cost_of_sales = player->account.get_this_month_cost_of_sales();
        other_income = player->get_this_month_amount(12);
        running = player->get_running_cost_estimate();
    }
    const float a = other_income / days, c = cost_of_sales / days;
    const float r = (sales - cost_of_sales) / days;
    // Cost of sales is taken off in r and given back through c, so the result equals sales / days
    // - running / 30 + other income / days. With sales 30000, cost 12000, other income 600 and
    // running 15000 on day 10: 1800 - (500 - 1200) + 60 = 2560. The running estimate is always
    // spread over 30 days, whatever the month's length.
    return r - (running / 30.0f - c) + a;
}

// Extends the daily average so far to the full month: revenue of 5000 by day 10 of a 30-day month
// is 500 a day and 15000 for the month. An unknown goal leaves all three figures at 0.
RepoGoal::Projection RepoGoal::project_month(int32_t list, int32_t index) const {
    Projection p;
    const EndCond* goal = goal_at(list, index);
    if (!goal) return p;
    p.days = date_info.days_in_month(game_time.month);
    if (goal->get_kind() == CODE_MONTHLY_PROFIT)
        p.daily = get_daily_profit(list + 1, index);
    else
        p.daily = goal->evaluate(EndCond::THIS_MONTH) / float(std::max(1, game_time.day));
    p.month = p.daily * float(p.days);
    return p;
}

bool RepoGoal::goal_shows_met(int32_t list, int32_t index) const {
    const EndCond* goal = goal_at(list, index);
    if (!goal) return false;
    const int32_t code = goal->get_kind();
    // Both monthly kinds are judged on the projected month, so their status agrees with the
    // projection printed in the same row and can change from day to day.
    if (code == CODE_MONTHLY_REVENUE || code == CODE_MONTHLY_PROFIT)
        return project_month(list, index).month >= goal->target;
    return goal->is_met(EndCond::THIS_MONTH);
}

// ---- the scroll ranges and input

void RepoGoal::update_goal_scroll() {
    for (int32_t l = 0; l < LIST_COUNT; ++l) {
        const int32_t count = int32_t(cur_game.end_conds[l].size());
        // The number of possible first rows: 5 goals in 2 rows give 4, for starts 0 to 3. Lists
        // that fit give 0.
        list_bars[l].set_max(count > list_rows[l] ? count - list_rows[l] + 1 : 0);
    }
}

int32_t RepoGoal::detect_goal_page() {
    if (page != PAGE_GOAL) return 0;
    // If the first bar takes the input, the second is not asked.
    if (list_bars[0].detect()) return 1;
    return list_bars[1].detect() != 0;
}

// ---- drawing

void RepoGoal::disp_goal_bitmaps() {
    const int32_t x = ReportIn::origin_x(), y = ReportIn::origin_y();
    // Draws a whole bitmap of the tab's set at a given place; only the gauge below needs its own
    // source and target rectangle.
    auto bitmap = [&](int32_t bx, int32_t by, const char* name) {
        view_2d.draw_bitmap(bx, by, name, bitmap_set, GOAL_WHITE, 0, 0, 0, -1, -1, -1, -1, 0, -1, -1, 0.0f);
    };
    list_bars[0].disp(7);
    list_bars[1].disp(7);
    bitmap(x + 80, y + 120, "goalHead");
    bitmap(x + 108, y + 322, "guageBk");
    // Cut at the elapsed share, unstretched; a deadline not after the start leaves no time to show.
    if (cur_game.deadline_day > gauge_start_day()) {
        // The same column count sets the source width and the right edge, which keeps the scale at
        // 1. A share of 0.25 gives 463 * 0.25 = 115.75, cut to 115 columns.
        const int32_t columns = gauge_columns(gauge_fraction());
        view_2d.draw_bitmap(x + 109, y + 324, "guage", bitmap_set, GOAL_WHITE, 0, 0, 1, 0, 0, columns, 8, 0,
                            x + 109 + columns, y + 332, 0.0f);
    }
    bitmap(x + 104, y + 340, "infoBar");
    for (int32_t l = 0; l < LIST_COUNT; ++l) {
        if (l == 1) bitmap(x + 80, y + 224, "goalHead");
        const int32_t top = l == 0 ? 136 : 240;
        const int32_t first = list_bars[l].position, rows = list_rows[l];
        // Rows past the goals, up to the rows shown, are drawn empty.
        const int32_t count = std::max(int32_t(cur_game.end_conds[l].size()), int32_t(rows));
        for (int32_t i = 0; i < count; ++i) {
            if (i - first < 0 || i - first >= rows) continue;
            // The shade follows the goal's index, not its place on screen, so a goal keeps its
            // shade while the list scrolls.
            bitmap(x + 80, y + top + 32 * (i - first), i % 2 == 0 ? "goalDa" : "goalLi");
        }
    }
}

void RepoGoal::disp_goal_texts() {
    const int32_t x = ReportIn::origin_x(), y = ReportIn::origin_y();
    put_goal_text(font_verdana_12_bold, x + 72, y + 74, t_basic.report_92(), GOAL_BLACK);
    for (int32_t l = 0; l < LIST_COUNT; ++l) {
        const auto& goals = cur_game.end_conds[l];
        const int32_t count = int32_t(goals.size());
        int32_t met = 0;
        // Counts by each goal's own test, not by the projection that goal_shows_met applies to the
        // two monthly kinds.
        for (const EndCond& goal : goals)
            met += goal.is_met(EndCond::THIS_MONTH) ? 1 : 0;
        // More than one goal selects the plural text. The line is drawn before the next look-up
        // because T_BASIC texts share storage that a later look-up overwrites.
        const char* line = l == 0
                               ? (count > 1 ? t_basic.report_171(met, count) : t_basic.report_93(met, count))
                               : (count > 1 ? t_basic.report_172(met, count) : t_basic.report_94(met, count));
        // On the frame's light face a white line cannot be read: the count lines are black.
        put_goal_text(font_verdana_10_bold, x + (l == 0 ? 224 : 228), y + (l == 0 ? 102 : 206), line,
                      GOAL_BLACK);
        const int32_t head = l == 0 ? 120 : 224;
        put_goal_text(font_verdana_10_bold, x + 88, y + head + 2, t_basic.report_95(), GOAL_BLACK);
        put_goal_centre(font_verdana_10_bold, x + 288, y + head, x + 390, y + head + 16, t_basic.report_96(),
                        GOAL_BLACK);
        put_goal_centre(font_verdana_10_bold, x + 390, y + head, x + 519, y + head + 16, t_basic.report_97(),
                        GOAL_BLACK);
        put_goal_centre(font_verdana_10_bold, x + 519, y + head, x + 592, y + head + 16, t_basic.report_98(),
                        GOAL_BLACK);
    }

    // The bottom lines.
    const bool scenario = cur_game.scenario_id != 0;
    put_goal_text(font_verdana_10, x + 112, y + 355, scenario ? t_basic.report_141() : t_basic.report_102(),
                  GOAL_BLACK);
    font_verdana_10.put_right(int16_t(x + 568), int16_t(y + 355),
                              scenario ? t_basic.report_142() : t_basic.report_103(), GOAL_BLACK, 0, 1, 2, 0,
                              1.0f, 1.0f);
    const int32_t start = gauge_start_day();
    // Held as a string of its own, so it stays intact while report_100 builds the sentence around
    // it.
    const std::string span = t_basic.date_span(start, game_time.day_no, 1, 0);
    put_goal_centre(font_verdana_10, x + 104, y + 343, x + 576, y + 353, t_basic.report_100(span.c_str()),
                    GOAL_BLACK);
    int32_t start_year = date_info.day_to_part(start, 'Y');
    // Outside a scenario the year comes from the stored start year instead of the day number; day
    // and month are still taken from the day number.
    if (!scenario) start_year = game_time.start_year;
    put_goal_text(
        font_verdana_10, x + 112, y + 344,
        t_basic.date_1(date_info.day_to_part(start, 'D'), date_info.day_to_part(start, 'M'), start_year),
        GOAL_BLACK);
    // Seconds since set_real_time plus the seconds in field_56. A total of 7500 gives 125 minutes,
    // split into 2 hours and 125 - 120 = 5 minutes; leftover seconds are dropped.
    const double played =
        double(std::time(nullptr)) + double(game_time.field_56) - double(game_time.set_real_time);
    const double minutes = played / 60.0;
    const int32_t hours = int32_t(minutes) / 60;
    const int32_t whole_minutes = int32_t(minutes) - hours * 60;
    const std::string played_text = t_basic.time_span_text(hours, whole_minutes, 0, 1, 0, 1);
    put_goal_centre(font_verdana_10, x + 104, y + 355, x + 576, y + 365,
                    t_basic.report_101(played_text.c_str()), GOAL_BLACK);
    const int32_t deadline = cur_game.deadline_day;
    font_verdana_10.put_right(int16_t(x + 568), int16_t(y + 344),
                              t_basic.date_1(date_info.day_to_part(deadline, 'D'),
                                             date_info.day_to_part(deadline, 'M'),
                                             date_info.day_to_part(deadline, 'Y')),
                              GOAL_BLACK, 0, 1, 2, 0, 1.0f, 1.0f);

    for (int32_t l = 0; l < LIST_COUNT; ++l) {
        const int32_t top = l == 0 ? 136 : 240;
        const int32_t first = list_bars[l].position;
        // Uses the same scroll window and 32-pixel step as disp_goal_bitmaps, so texts land on
        // their row backgrounds; the two must be changed together. Rows without a goal get no
        // text.
        for (int32_t i = 0; i < int32_t(cur_game.end_conds[l].size()); ++i)
            if (i - first >= 0 && i - first < list_rows[l]) disp_goal_row(l, i, y + top + 32 * (i - first));
    }
}

void RepoGoal::disp_goal_row(int32_t list, int32_t index, int32_t top) {
    // The result is used without a null check, so list and index must name an existing goal, as
    // the loop in disp_goal_texts ensures.
    const EndCond& goal = *goal_at(list, index);
    const int32_t x = ReportIn::origin_x();
    const int32_t code = goal.get_kind();
    Font2D& font = font_verdana_10_bold;
    bool place_line = true;
    const float value = goal.evaluate(EndCond::THIS_MONTH);

    // Target and current value.
    std::string target, current;
    if (code == CODE_COOKING_COMPETITION) {
        const int32_t place = int32_t(goal.target);
        // The target is a place from 1 to 3, stored at index 0 to 2; other numbers leave the
        // target blank. The current value is only told apart as zero or not zero.
        if (place >= 1 && place <= 3) target = contest_texts[place - 1];
        current = value != 0 ? t_basic.report_146() : t_basic.report_147();
        place_line = false;
    } else if (code == CODE_CUSTOM) {
        target = current = t_basic.report_157();
        // Both columns carry the same fixed text for a custom goal, and the place line appears
        // only if the goal is tied to a restaurant.
        place_line = goal.restaurant != 0;
    } else {
        const GoalFormat format = goal_format_of(code);
        target = goal_format_value(format, goal.target);
        current = goal_format_value(format, value);
        if (code == CODE_STAR_CHEF_RANKING || code == CODE_CELEBRITY_RATING) place_line = false;
    }
    put_goal_centre(font, x + 288, top, x + 390, top + 32, target.c_str(), GOAL_WHITE);
    if (code == CODE_MONTHLY_REVENUE || code == CODE_MONTHLY_PROFIT) {
        // These kinds show the projection in place of the current value. Each figure is cut to a
        // whole number separately, so 333.5 a day over 30 days reads 333 X 30 and = 10005.
        const Projection p = project_month(list, index);
        char text[96];
        const std::string daily = misc.format_number(int32_t(p.daily), 2);
        std::snprintf(text, sizeof text, "%s X %d", daily.c_str(), p.days);
        put_goal_text(font, x + 400, top + 2, text, GOAL_WHITE, x + 509);
        const std::string month = misc.format_number(int32_t(p.month), 2);
        std::snprintf(text, sizeof text, "= %s", month.c_str());
        put_goal_text(font, x + 400, top + 16, text, GOAL_WHITE, x + 509);
    } else {
        put_goal_centre(font, x + 390, top, x + 519, top + 32, current.c_str(), GOAL_WHITE);
    }

    // Place line and description.
    const char* description = goal.format_value(EndCond::THIS_MONTH);
    // Copied at once, so the text look-ups that follow cannot alter it; null becomes an empty
    // text.
    const std::string described = description ? description : "";
    if (place_line) {
        std::string place;
        // A restaurant number of 0 means the goal is not tied to one restaurant, and a general
        // text takes the place of the name.
        if (goal.restaurant != 0)
            place = std::string(restaurant_display_name(goal.restaurant)) + ":";
        else
            place = t_basic.report_158();
        put_goal_text(font, x + 88, top + 2, place.c_str(), GOAL_WHITE);
        put_goal_text(font, x + 88, top + 16, described.c_str(), GOAL_WHITE, x + 280);
    } else {
        // Without a place line, the description sits between the two line positions, at 10 instead
        // of 2 and 16.
        put_goal_text(font, x + 88, top + 10, described.c_str(), GOAL_WHITE, x + 280);
    }

    // Status.
    const bool met = goal_shows_met(list, index);
    const uint32_t colour = met ? GOAL_CYAN : GOAL_WHITE;
    const char* status = met ? t_basic.report_167() : t_basic.report_168();
    if (two_status_lines(code)) {
        // The status text is drawn before report_170 is looked up, as that look-up may overwrite
        // the shared text.
        put_goal_centre(font, x + 519, top + 2, x + 592, top + 12, status, colour);
        put_goal_centre(font, x + 519, top + 16, x + 592, top + 26, t_basic.report_170(int16_t(met ? 2 : 1)),
                        colour);
    } else {
        put_goal_centre(font, x + 519, top, x + 592, top + 32, status, colour);
    }
}
