// The loan page: borrowing and repaying in steps of 5,000, committed with the OK buttons, the
// loan's figures and the loan balance over the current year.
#include "core/DateInfo.h"
#include "core/Misc.h"
#include "firm/Group.h"
#include "game/EconomyIndex.h"
#include "game/Game.h"
#include "game/GameTime.h"
#include "screens/report/RepoMana.h"
#include "screens/report/RepoManaKit.h"
#include "tables/T_BASIC.h"
#include "ui/Font2D.h"

#include <algorithm>
#include <cstdio>

using namespace repo_mana;

int32_t RepoMana::disp_loan_page() {
    const int32_t X = x0(), Y = y0();
    for (int32_t y : {Y + 104, Y + 144, Y + 184, Y + 224})
        draw(X + 80, y, "loanLo");
    draw(X + 80, Y + 272, "loanSh");
    draw(X + 80, Y + 312, "loanSh");
    // Drawn before disp_loan_graph, so that the curve lands on top of this panel; the curve's area
    // begins 5 pixels inside its corner.
    draw(X + 344, Y + 104, "graph");
    for (Button* b : {&borrow_plus, &borrow_minus, &borrow_ok, &repay_plus, &repay_minus, &repay_ok})
        b->disp(7);
    disp_loan_graph();
    return 1;
}

int32_t RepoMana::disp_loan_texts() {
    const int32_t X = x0(), Y = y0();
    font_verdana_12_bold.put(at(X + 72), at(Y + 74), t_basic.report_7(), BLACK, -1, 0, 1, 2, 0, 1.0f, 1.0f);
    put_captions(font_verdana_10_bold,
                 {{t_basic.report_8(), X + 88, Y + 110},
                  {t_basic.report_9(), X + 88, Y + 150},
                  {t_basic.report_10(), X + 88, Y + 190},
                  {t_basic.report_11(), X + 88, Y + 230},
                  {t_basic.report_12(), X + 88, Y + 278},
                  {t_basic.report_13(), X + 88, Y + 318},
                  {t_basic.report_14(), X + 416, Y + 86}},
                 BLACK);
    auto right = [](int32_t x, int32_t y, const char* text) {
        font_verdana_10_bold.put_right(at(x), at(y), text, BLACK, 0, 1, 2, 0, 1.0f, 1.0f);
    };
    const Group* g = player_group;
    if (g) {
        right(X + 320, Y + 110, misc.format_number(int32_t(g->get_loans()), 2));
        // A month's interest at the yearly rate: the daily booking's formula.
        right(X + 320, Y + 150, misc.format_float(g->get_daily_interest(), 2));
        right(X + 320, Y + 190, misc.format_number(int32_t(g->get_borrowing_capacity()), 2));
        // The group's own rate counts only inside a scenario and only when it is set; with either
        // of them 0 the economy's rate is shown.
        const float rate =
            cur_game.scenario_id != 0 && g->interest_rate != 0 ? g->interest_rate : economy_index.rate;
        char text[32];
        std::snprintf(text, sizeof text, "%.1f%%", double(rate));
        right(X + 320, Y + 230, text);
    }
    // The two pending amounts belong to the page and not to the group, so they are shown without a
    // player group too.
    right(X + 272, Y + 278, misc.format_number(int32_t(borrow_amount), 2));
    right(X + 272, Y + 318, misc.format_number(int32_t(repay_amount), 2));
    return 1;
}

// Returns 1 when one of the six buttons took the input. The plus and minus buttons change only the
// pending amounts; money moves when an OK button hands its amount to the group, which then starts
// again from 0.
int32_t RepoMana::detect_loan_page() {
    if (page != PAGE_LOAN) return 0;
    Group* g = player_group;
    if (borrow_ok.detect()) {
        if (g) g->borrow(borrow_amount);
        borrow_amount = 0;
    } else if (repay_ok.detect()) {
        if (g) g->repay(repay_amount);
        repay_amount = 0;
    } else if (borrow_plus.detect(0, 0, -1, 0, 0, 1)) {
        borrow_amount += LOAN_STEP;
        // Steps stop at what may still be borrowed, which need not be a multiple of 5,000: with a
        // capacity of 12,000 the presses give 5,000, 10,000 and then 12,000. Stepping down from
        // there gives 7,000, 2,000 and 0.
        if (g && !(g->get_borrowing_capacity() > borrow_amount)) borrow_amount = g->get_borrowing_capacity();
    } else if (borrow_minus.detect(0, 0, -1, 0, 0, 1)) {
        borrow_amount -= LOAN_STEP;
        if (borrow_amount <= 0) borrow_amount = 0;
    } else if (repay_plus.detect(0, 0, -1, 0, 0, 1)) {
        repay_amount += LOAN_STEP;
        // Nobody repays more than is owed: a loan of 7,500 is reached on the second press, when
        // 10,000 is cut to 7,500.
        if (g && !(g->get_loans() > repay_amount)) repay_amount = g->get_loans();
    } else if (repay_minus.detect(0, 0, -1, 0, 0, 1)) {
        repay_amount -= LOAN_STEP;
        if (repay_amount <= 0) repay_amount = 0;
    } else {
        return 0;
    }
    return 1;
}

// Index 119 is the current month. In a later year than the first the range starts in January: in
// March it is 117 to 119. In the first year it starts with the month the game began: begun in May
// and now August, it is 116 to 119.
void RepoMana::get_loan_graph_range(int32_t& first, int32_t& last) const {
    last = 119;
    if (game_time.year != game_time.start_year)
        first = 120 - game_time.month;
    else
        first = 119 - (game_time.month - date_info.day_to_part(game_time.start_day_no, 'M'));
}

void RepoMana::disp_loan_graph() {
    if (!player_group) return;
    int32_t first = 0, last = 0;
    get_loan_graph_range(first, last);
    first = std::clamp(first, 0, last);
    int32_t values[Group::HISTORY_MONTHS];
    // Both start at 0, so the scale takes in the zero line. They run over the whole history, so a
    // high loan of an earlier year still sets the height of this year's graph.
    int32_t maximum = 0, minimum = 0;
    for (int32_t i = 0; i < Group::HISTORY_MONTHS; ++i) {
        values[i] = int32_t(player_group->loan_history[i]);
        maximum = std::max(maximum, values[i]);
        minimum = std::min(minimum, values[i]);
    }
    // Equal limits mean that every value is 0, and a single month has no width; neither leaves a
    // span to scale a curve by. In January of a later year first and last are both 119.
    if (maximum == minimum || first == last) return;
    float series[Group::HISTORY_MONTHS];
    for (int32_t i = 0; i < Group::HISTORY_MONTHS; ++i)
        series[i] = float(values[i]);
    const int32_t X = x0(), Y = y0();
    ReportIn::draw_graph(X + 349, Y + 109, X + 589, Y + 237, series, first, last, maximum, minimum, WHITE);
}
