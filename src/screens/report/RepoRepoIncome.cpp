// The income page: the bitmap layer of row stripes and the text layer of the statement.
#include "firm/FinanceAccount.h"
#include "firm/Firm.h"
#include "firm/Franchise.h"
#include "firm/FranchiseArray.h"
#include "firm/Group.h"
#include "game/Game.h"
#include "screens/report/IncomeStatement.h"
#include "screens/report/RepoRepo.h"
#include "screens/report/ReportIn.h"
#include "core/Misc.h"
#include "tables/T_BASIC.h"
#include "ui/Font2D.h"
#include "ui/View2D.h"

#include <cmath>
#include <limits>

namespace {
// Builds an income statement for the whole company, one chain or one restaurant over a chosen
// period, and draws it as striped rows with a net line beneath. income_statement picks the source,
// lets the matching of_ function fill sales, cost of sales, expenses and the single lines, then
// derives gross and net itself. Drawing runs separately from that: income_rows decides which rows
// appear and how they are spaced, and income_row_figure and income_label turn a row's label number
// into its amount and its text. The selection comes from the shared report_panel, so statement and
// row list must be built from the same select_mode.
constexpr uint32_t INCOME_BLACK = 0xFF000000;
constexpr uint32_t INCOME_WHITE = 0xFFFFFFFF;
// A fixed divisor for every per-day figure here, whatever the length of the calendar month.
constexpr float DAYS = 30.0f;

template <class Account> void from_lines(IncomeStatement& s, const float* lines) {
    s.sales = lines[LINE_SALES];
    s.cost_of_sales = Account::cost_of_sales(lines);
    // The account's expense total is reduced by the cost of sales because gross has already lost
    // it; otherwise net would count it twice. With sales 1000, cost of sales 300 and an expense
    // total of 800, expenses become 500, gross 700 and net 200 before other income.
    s.expenses = Account::expense_total(lines) - s.cost_of_sales;
    for (int32_t k = LINE_WAGES; k <= LINE_OTHER_INCOME; ++k)
        s.line[k] = lines[k];
}

// This year less the current month for sales, cost of sales, operating expenses and lines 10
// to 12; lines 3 to 9 keep the current month.
template <class Account> void this_year_without_month(IncomeStatement& s, const Account& a) {
    s.sales = a.this_year[LINE_SALES] - a.this_month[LINE_SALES];
    s.cost_of_sales = a.get_this_year_cost_of_sales() - a.get_this_month_cost_of_sales();
    s.expenses = (a.get_this_year_expense_total() - a.get_this_month_expense_total()) - s.cost_of_sales;
    for (int32_t k = LINE_WAGES; k <= LINE_MAINTENANCE; ++k)
        s.line[k] = a.this_year[k];
    for (int32_t k = LINE_WRITE_OFF; k <= LINE_OTHER_INCOME; ++k)
        s.line[k] = a.this_year[k] - a.this_month[k];
}

template <class Account> void since_start(IncomeStatement& s, const Account& a, int32_t n) {
    // The first month has no completed month to sum.
    if (n <= 0) return;
    // The sums are asked for n months, the count of months elapsed that income_statement passes
    // down. With n at 0 the statement keeps the values it was created with, yet common_period
    // still reports the period as handled.
    s.sales = a.get_line_sum(LINE_SALES, n);
    s.cost_of_sales = a.get_cost_of_sales_sum(n);
    s.expenses = a.get_expense_sum(n) - s.cost_of_sales;
    for (int32_t k = LINE_WAGES; k <= LINE_OTHER_INCOME; ++k)
        s.line[k] = a.get_line_sum(k, n);
}

// The periods every source reads alike; false for the periods it reads its own way.
template <class Account> bool common_period(IncomeStatement& s, const Account& a, int32_t period, int32_t n) {
    switch (period) {
    case 1:
        from_lines<Account>(s, a.last_month);
        return true;
    case 3:
        from_lines<Account>(s, a.last_year);
        return true;
    case 4:
        since_start(s, a, n);
        return true;
    }
    // Period 2 and values outside 1 to 4 land here with the statement untouched, so the caller can
    // fill it from the beginning.
    return false;
}

// This month's lines 10 to 12 spread over a month's days.
template <class Account> void month_tail_per_day(IncomeStatement& s, const Account& a) {
    for (int32_t k = LINE_WRITE_OFF; k <= LINE_OTHER_INCOME; ++k)
        s.line[k] = a.this_month[k] / DAYS;
}

// The restaurant's running costs of the day, by expense line.
struct DailyCosts {
    // The zero starts matter: add accumulates, so one object can take a single restaurant or a
    // whole group of them.
    float wages = 0, training = 0, performers = 0, advertising = 0, maintenance = 0;
    void add(const Firm& f) {
        wages += f.get_unpaid_wages();
        training += f.get_daily_training_budget();
        performers += f.get_performer_pay();
        advertising += f.get_daily_advert_budget();
        maintenance += f.get_daily_maintenance();
    }
    void put(IncomeStatement& s) const {
        // The division comes once, after all restaurants are added. Wages of 300 and 600 give 900
        // / 30 = 30 on the line.
        s.line[LINE_WAGES] = wages / DAYS;
        s.line[LINE_TRAINING] = training / DAYS;
        s.line[LINE_ENTERTAINMENT] = performers / DAYS;
        s.line[LINE_ADVERTISING] = advertising / DAYS;
        s.line[LINE_MAINTENANCE] = maintenance / DAYS;
    }
};

IncomeStatement of_firm(const Firm& f, int32_t period, int32_t n) {
    IncomeStatement s;
    const FinanceAccount& a = f.account;
    if (common_period(s, a, period, n)) {
        // from_lines and since_start copy the research line along with the others, so it is
        // cleared after them. Only the company's view has a research row.
        s.line[LINE_RESEARCH] = 0;
    } else if (period == 2) {
        this_year_without_month(s, a);
        s.line[LINE_RESEARCH] = 0;
    } else {
        s.sales = a.this_month[LINE_SALES];
        s.cost_of_sales = a.get_this_month_cost_of_sales();
        // The cost of sales taken off here is the same value that gross loses, so the two cancel
        // in net, leaving sales less the estimate's thirtieth plus other income.
        s.expenses = f.get_running_cost_estimate() / DAYS - s.cost_of_sales;
        DailyCosts costs;
        costs.add(f);
        costs.put(s);
        month_tail_per_day(s, a);
    }
    return s;
}

IncomeStatement of_franchise(const Franchise& chain, int32_t period, int32_t n) {
    IncomeStatement s;
    const FinanceAccount& a = chain.account;
    // A chain has no running estimate or per-day split: period 2 reads the year's lines whole, and
    // the remaining periods read the current month's lines as booked.
    if (!common_period(s, a, period, n))
        from_lines<FinanceAccount>(s, period == 2 ? a.this_year : a.this_month);
    s.line[LINE_RESEARCH] = 0;
    return s;
}

IncomeStatement of_group(const Group& g, int32_t period, int32_t n) {
    IncomeStatement s;
    const GroupFinanceAccount& a = g.account;
    // Unlike the restaurant and the chain, the group keeps its research line in every period.
    if (common_period(s, a, period, n)) return s;
    if (period == 2) {
        this_year_without_month(s, a);
        return s;
    }
    s.sales = a.this_month[LINE_SALES];
    s.cost_of_sales = a.get_this_month_cost_of_sales();
    s.expenses = g.get_running_cost_estimate() / DAYS - s.cost_of_sales;
    DailyCosts costs;
    // Restaurants are numbered from 1, and a number without a restaurant is skipped.
    for (int32_t i = 1; i <= g.firm_count(); ++i)
        if (const Firm* f = g.get_firm(i)) costs.add(*f);
    costs.put(s);
    // Research is set from the group's own budget because DailyCosts gathers only what restaurants
    // spend.
    s.line[LINE_RESEARCH] = g.get_research_budget() / DAYS;
    month_tail_per_day(s, a);
    return s;
}
} // namespace

IncomeStatement income_statement(const Group* group, int32_t select_mode, int32_t select_franchise,
                                 int32_t select_firm, int32_t period, int32_t months_elapsed) {
    IncomeStatement s;
    if (group) {
        if (select_mode == ReportIn::SELECT_ALL) {
            s = of_group(*group, period, months_elapsed);
        } else if (select_mode == ReportIn::SELECT_FRANCHISE) {
            if (const Franchise* chain = franchise_array.get(select_franchise))
                s = of_franchise(*chain, period, months_elapsed);
        } else if (select_mode == ReportIn::SELECT_FIRM) {
            if (const Firm* firm = group->get_firm(select_firm)) s = of_firm(*firm, period, months_elapsed);
        }
    }
    // Derived here for every source, after filling, and gross must come before net. A missing
    // group, chain or restaurant skips the filling, so both are then worked out from the
    // statement's initial values.
    s.gross = s.sales - s.cost_of_sales;
    s.net = s.gross - s.expenses + s.line[LINE_OTHER_INCOME];
    return s;
}

// Writes the visible rows in display order and returns their count. The caller's array must hold
// 13 entries, one for each candidate.
int32_t income_rows(int32_t select_mode, IncomeRow* rows) {
    const bool all = select_mode == ReportIn::SELECT_ALL;
    struct Candidate {
        IncomeRow row;
        bool shown;
    };
    // Each row holds its label number, the text's offset within the stripe, the step down to the
    // next row, and the colour. The order of this list is the order on screen, not that of the
    // label numbers.
    const Candidate candidates[13] = {
        {{4, 2, 21, INCOME_BLACK}, true},
        {{5, 1, 21, INCOME_WHITE}, true},
        {{6, 2, 21, INCOME_BLACK}, true},
        {{7, 2, 21, INCOME_BLACK}, true},
        {{10, 1, 16, INCOME_WHITE}, true},
        {{11, 1, 16, INCOME_WHITE}, true},
        {{21, 1, 16, INCOME_WHITE}, cur_game.is_past_campaign2_scenario4()},
        {{12, 1, 16, INCOME_WHITE}, true},
        {{22, 1, 16, INCOME_WHITE}, all},
        {{13, 1, 16, INCOME_WHITE}, true},
        {{14, 1, 16, INCOME_WHITE}, true},
        {{18, 1, 16, INCOME_WHITE}, true},
        {{15, 1, 16, INCOME_WHITE}, cur_game.scenario_id != 0 && all},
    };
    int32_t count = 0;
    // Hidden rows are left out rather than blanked, so those below move up and leave no gap.
    for (const Candidate& c : candidates)
        if (c.shown) rows[count++] = c.row;
    return count;
}

// The case numbers are the label numbers used by income_rows and income_label; a new row needs an
// entry in all three. An unknown label yields 0.
float income_row_figure(const IncomeStatement& s, int32_t label) {
    switch (label) {
    case 4:
        return s.sales;
    case 5:
        return s.cost_of_sales;
    case 6:
        return s.gross;
    case 7:
        return s.expenses;
    case 10:
        return s.line[LINE_WAGES];
    case 11:
        return s.line[LINE_TRAINING];
    case 21:
        return s.line[LINE_ENTERTAINMENT];
    case 12:
        return s.line[LINE_ADVERTISING];
    case 22:
        return s.line[LINE_RESEARCH];
    case 13:
        return s.line[LINE_MAINTENANCE];
    case 14:
        return s.line[LINE_WRITE_OFF];
    case 18:
        return s.line[LINE_INTEREST_AND_LICENCES];
    case 15:
        return s.line[LINE_OTHER_INCOME];
    case 16:
        return s.net;
    }
    return 0;
}

const char* income_money_text(float amount) {
    // Whole dollars toward zero; an amount past the integer range shows the range's end.
    int32_t dollars = 0;
    // Infinities and NaN keep the 0 set above, since converting them to an integer is undefined.
    if (std::isfinite(amount)) {
        const double t = std::trunc(double(amount));
        // Compared as doubles, which hold both integer limits exactly where a float would round
        // the upper one. The low end stops one above the minimum, so the result can still be
        // negated. For example, -1234.9 becomes -1234.
        dollars = t >= double(std::numeric_limits<int32_t>::max())   ? std::numeric_limits<int32_t>::max()
                  : t <= double(std::numeric_limits<int32_t>::min()) ? std::numeric_limits<int32_t>::min() + 1
                                                                     : int32_t(t);
    }
    return misc.format_number(dollars, 2);
}

namespace {
const char* income_label(int32_t n) {
    switch (n) {
    case 4:
        return t_basic.endmonth_4();
    case 5:
        return t_basic.endmonth_5();
    case 6:
        return t_basic.endmonth_6();
    case 7:
        return t_basic.endmonth_7();
    case 10:
        return t_basic.endmonth_10();
    case 11:
        return t_basic.endmonth_11();
    case 12:
        return t_basic.endmonth_12();
    case 13:
        return t_basic.endmonth_13();
    case 14:
        return t_basic.endmonth_14();
    case 15:
        return t_basic.endmonth_15();
    case 16:
        return t_basic.endmonth_16();
    case 18:
        return t_basic.endmonth_18();
    case 21:
        return t_basic.endmonth_21();
    case 22:
        return t_basic.endmonth_22();
    }
    return "";
}

// Labels always; figures only with a statement to show.
void draw_income_rows(const IncomeStatement* s) {
    const int32_t x0 = ReportIn::origin_x(), y0 = ReportIn::origin_y();
    IncomeRow rows[13];
    const int32_t count = income_rows(report_panel.select_mode, rows);
    // The cursor follows the stripes of draw_income: four steps of 21 lead from y0 + 112 to y0 +
    // 196, then steps of 16 match the smaller stripes. Changing a step or a stripe position means
    // changing the other too.
    int32_t cursor = y0 + 112;
    for (int32_t i = 0; i < count; ++i) {
        const IncomeRow& r = rows[i];
        const int16_t y = int16_t(cursor + r.offset);
        font_verdana_10_bold.put(int16_t(x0 + 136), y, income_label(r.label), r.colour, -1, 0, 1, 2, 0, 1.0f,
                                 1.0f);
        if (s)
            font_verdana_10_bold.put_right(int16_t(x0 + 552), y,
                                           income_money_text(income_row_figure(*s, r.label)), r.colour, 0, 1,
                                           2, 0, 1.0f, 1.0f);
        cursor += r.step;
    }
    // Net stands at a fixed height on its own stripe, so it does not move when optional rows are
    // hidden.
    font_verdana_12_bold.put(int16_t(x0 + 136), int16_t(y0 + 349), income_label(16), INCOME_BLACK, -1, 0, 1,
                             2, 0, 1.0f, 1.0f);
    if (s)
        font_verdana_12_bold.put_right(int16_t(x0 + 552), int16_t(y0 + 349), income_money_text(s->net),
                                       INCOME_BLACK, 0, 1, 2, 0, 1.0f, 1.0f);
}
} // namespace

void RepoRepo::draw_income() {
    const int32_t x0 = ReportIn::origin_x(), y0 = ReportIn::origin_y();
    auto stripe = [&](int32_t top, int32_t bottom, const char* base) {
        view_2d.draw_panel(x0 + 128, top, x0 + 560, bottom, base, bitmap_set, INCOME_WHITE, 0, 0, 0, 0.0f);
    };
    stripe(y0 + 112, y0 + 127, "inStSlt");
    stripe(y0 + 133, y0 + 149, "inStDa");
    stripe(y0 + 154, y0 + 169, "inStSlt");
    stripe(y0 + 175, y0 + 190, "inStSlt");
    // All nine small stripes are drawn whatever the selection, enough for the nine detail rows
    // when every optional one is shown; with fewer rows the lowest stay empty.
    for (int32_t k = 0; k <= 8; ++k)
        stripe(y0 + 196 + 16 * k, y0 + 211 + 16 * k, k % 2 == 0 ? "inStDa" : "inStLi");
    stripe(y0 + 345, y0 + 368, "inStPro");
}

void RepoRepo::draw_income_texts() {
    const int32_t x0 = ReportIn::origin_x(), y0 = ReportIn::origin_y();
    font_verdana_12_bold.put(int16_t(x0 + 72), int16_t(y0 + 74), t_basic.report_43(), INCOME_BLACK, -1, 0, 1,
                             2, 0, 1.0f, 1.0f);
    // Without a player group the labels are still written, and the null statement suppresses the
    // amounts.
    if (player_group)
        draw_income_figures();
    else
        draw_income_rows(nullptr);
}

void RepoRepo::draw_income_figures() {
    // The statement is rebuilt at each call, so a changed selection or period shows at the next
    // drawing without any cached figures to refresh.
    const IncomeStatement s =
        income_statement(player_group, report_panel.select_mode, report_panel.select_franchise,
                         report_panel.select_firm, period, months_elapsed);
    draw_income_rows(&s);
}
