/*
 * Keeps running money books: a flow is added to the month, the year and the current history slot
 * of its line, an asset change to its category and, for counted categories, the total. Amounts
 * flagged count_today also collect in day figures, which apply_days multiplies for further days,
 * so clear_today must come after it. new_month and new_year set the finished figures aside and
 * start again from zero.
 */
#include "firm/FinanceAccount.h"

#include <cstring>

template <int A, int T>
bool FinanceAccountT<A, T>::book_flow(float* history, int32_t line, float amount, bool count_today) {
    // Written as a negated test so that NaN is refused along with zero and negative amounts.
    if (!(amount > 0)) return false;
    history[NOW] += amount;
    add_income_no_history(line, amount, count_today);
    // Comes last, since the margin reads both the history and the month figures just changed.
    update_margin();
    return true;
}

template <int A, int T> bool FinanceAccountT<A, T>::add_income(int32_t line, float amount, bool count_today) {
    return book_flow(income_history, line, amount, count_today);
}

template <int A, int T>
bool FinanceAccountT<A, T>::add_expense(int32_t line, float amount, bool count_today) {
    return book_flow(expense_history, line, amount, count_today);
}

template <int A, int T>
bool FinanceAccountT<A, T>::add_income_no_history(int32_t line, float amount, bool count_today) {
    if (amount == 0) return false;
    this_month[line] += amount;
    this_year[line] += amount;
    line_history[line][NOW] += amount;
    if (count_today) today[line] += amount;
    return true;
}

template <int A, int T>
bool FinanceAccountT<A, T>::transfer_asset(int32_t to, int32_t from, float amount, bool count_today) {
    if (amount == 0) return false;
    assets[from] -= amount;
    // The total changes only when money crosses the boundary of the counted categories; between
    // two counted ones this subtraction and the addition below cancel.
    if (from < TOTAL_CATEGORIES) total_assets_history[NOW] -= amount;
    assets[to] += amount;
    if (to < TOTAL_CATEGORIES) total_assets_history[NOW] += amount;
    if (count_today) {
        // Day figures are kept only for categories below T: in the 7, 6 form, category 6 changes
        // its asset but no day figure.
        if (from < T) today_assets[from] -= amount;
        if (to < T) today_assets[to] += amount;
    }
    return true;
}

template <int A, int T>
bool FinanceAccountT<A, T>::add_asset(int32_t category, float amount, bool count_today) {
    if (amount == 0) return false;
    assets[category] += amount;
    if (category < TOTAL_CATEGORIES) total_assets_history[NOW] += amount;
    if (count_today && category < T) today_assets[category] += amount;
    return true;
}

template <int A, int T> void FinanceAccountT<A, T>::update_margin() {
    const float income = income_history[NOW];
    // Write-offs and interest are added back: income 200, expenses 150, write-offs 10 and interest
    // 20 give 80 / 200 = 0.4. Without income the margin is 0, which avoids dividing by zero.
    operating_margin_history[NOW] = income != 0
                                        ? (income - expense_history[NOW] + this_month[LINE_WRITE_OFF] +
                                           this_month[LINE_INTEREST_AND_LICENCES]) /
                                              income
                                        : 0;
}

template <int A, int T> void FinanceAccountT<A, T>::apply_days(int32_t days) {
    // Today is already booked once, so only the other days are added: 30 today over 5 days adds
    // 120. The calls below pass false to keep the day figures unchanged.
    const float k = float(days - 1);
    for (int32_t line = 0; line < LINE_COUNT; ++line) {
        const float amount = today[line] * k;
        if (line == LINE_SALES)
            add_income(line, amount, false);
        else if (line == LINE_OTHER_INCOME)
            add_income_no_history(line, amount, false);
        else
            add_expense(line, amount, false);
    }
    for (int32_t c = 0; c < TOTAL_CATEGORIES && c < T; ++c)
        add_asset(c, today_assets[c] * k, false);
}

template <int A, int T> void FinanceAccountT<A, T>::clear_today() {
    std::memset(today, 0, sizeof today);
    std::memset(today_assets, 0, sizeof today_assets);
}

template <int A, int T> void FinanceAccountT<A, T>::new_month() {
    std::memcpy(last_month, this_month, sizeof last_month);
    std::memset(this_month, 0, sizeof this_month);
    shift_history(income_history, false);
    shift_history(expense_history, false);
    for (auto& history : line_history)
        shift_history(history, false);
    shift_history(operating_margin_history, false);
    shift_history(total_assets_history, true);
}

template <int A, int T> void FinanceAccountT<A, T>::carry_flows() {
    // The slot before NOW overwrites the current one; the asset total is not carried.
    constexpr int LAST = NOW - 1;
    income_history[NOW] = income_history[LAST];
    expense_history[NOW] = expense_history[LAST];
    operating_margin_history[NOW] = operating_margin_history[LAST];
    for (auto& line : line_history)
        line[NOW] = line[LAST];
}

template <int A, int T> void FinanceAccountT<A, T>::new_year() {
    std::memcpy(last_year, this_year, sizeof last_year);
    std::memset(this_year, 0, sizeof this_year);
}

template <int A, int T> float FinanceAccountT<A, T>::expense_total(const float* lines) {
    float sum = 0;
    // Relies on the expense lines being numbered consecutively between these two, both included.
    for (int32_t line = LINE_FOOD_COST; line <= LINE_INTEREST_AND_LICENCES; ++line)
        sum += lines[line];
    return sum;
}

template <int A, int T> float FinanceAccountT<A, T>::get_line_sum(int32_t line, int32_t n) const {
    float sum = 0;
    // Takes the n slots before NOW and leaves the current one out; n must not exceed NOW, or the
    // index turns negative.
    for (int32_t i = NOW - n; i < NOW; ++i)
        sum += line_history[line][i];
    return sum;
}

template <int A, int T> float FinanceAccountT<A, T>::get_expense_sum(int32_t n) const {
    float sum = 0;
    for (int32_t line = LINE_FOOD_COST; line <= LINE_INTEREST_AND_LICENCES; ++line)
        sum += get_line_sum(line, n);
    return sum;
}

template <int A, int T> float FinanceAccountT<A, T>::get_total_assets() const {
    float sum = 0;
    for (int32_t c = 0; c < TOTAL_CATEGORIES; ++c)
        sum += assets[c];
    return sum;
}

template class FinanceAccountT<5, 5>;
template class FinanceAccountT<7, 6>;
