/*
 * Turns the running game into one row of figures for each month. `watch` samples the player's
 * restaurants: the tasks and steps of a guest are folded into one Visit, while arrivals, cooked
 * dishes, messages and ratings go straight into the current row `now`. A visit is booked into
 * `now` when the guest is gone or its number is taken again. close_month adds accounts, staff and
 * goals, files the row and starts an empty one; `print` writes the filed rows. A state that comes
 * and goes between two calls of `watch` is not seen.
 */
#include "SeasonTally.h"

#include "firm/FinanceAccount.h"
#include "firm/Firm.h"
#include "firm/FirmArray.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "food/FoodOrder.h"
#include "game/EndCond.h"
#include "game/Game.h"
#include "game/GameTime.h"
#include "game/Message.h"
#include "game/MessageArray.h"
#include "people/UnitCustomer.h"
#include "screens/hud/BotBar.h"
#include "tables/EndCondRes.h"
#include "unit/Unit.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace season {

// The reason's value is the index here, so the names have to keep the order of the enumerators. If
// LEFT_REASONS grows without a new name, the last entry is null, and `print` builds strings from
// these.
const char* leave_reason_name(int32_t reason) {
    static const char* const NAMES[LEFT_REASONS] = {"menu",      "door",         "no reception", "table wait",
                                                     "no table",  "order wait",   "dish missing",
                                                     "dish wait", "closing",      "other"};
    return reason >= 0 && reason < LEFT_REASONS ? NAMES[reason] : "?";
}

int32_t MonthRow::unserved() const {
    int32_t n = 0;
    for (int32_t r = 0; r < LEFT_REASONS; ++r)
        n += left_unserved[r];
    return n;
}

namespace {
using C = UnitCustomer;

bool is_player_firm(const Firm& f) {
    return f.group_recno == BotBar::PLAYER_GROUP;
}

// Where a guest who left without a dish gave up, from the last step of its meal before it
// turned to leave.
LeaveReason reason_from(int32_t step, int32_t task, bool closing) {
    // Closing outranks the rest, then the door task: a guest last seen at STEP_WAIT_DISH counts as
    // "dish wait", but as "closing" if the restaurant was no longer accepting customers when the
    // guest turned to leave.
    if (closing) return LEFT_CLOSING;
    if (task == C::TASK_ENTER) return LEFT_DOOR;
    switch (step) {
    case C::STEP_MENU_CHECK:
        return LEFT_MENU;
    case C::STEP_FIND_DESK:
    case C::STEP_GO_TO_DESK:
        return LEFT_RECEPTION;
    case C::STEP_WAIT_AT_DESK:
        return LEFT_TABLE_WAIT;
    case C::STEP_GET_TABLE:
    case C::STEP_SIT_DOWN:
        return LEFT_NO_TABLE;
    case C::STEP_WAIT_ORDER:
        return LEFT_ORDER_WAIT;
    case C::STEP_ORDER:
        return LEFT_DISH_MISSING;
    case C::STEP_WAIT_DISH:
        return LEFT_DISH_WAIT;
    default:
        return LEFT_OTHER;
    }
}
} // namespace

// Books the visit into the month in which it ends, so a guest seated before the month's close and
// gone after it belongs to the new row.
void SeasonTally::end_visit(const Visit& v) {
    // The menu readers counted here are not part of came_in, so unserved() may exceed came_in less
    // served. Others who passed without coming in add nothing to the row.
    if (!v.came_in && !v.seated) {
        // A guest who read the menu at the door and walked on.
        if (v.left_from == C::STEP_MENU_CHECK) ++now.left_unserved[LEFT_MENU];
        return;
    }
    now.came_in += v.came_in || v.seated;
    now.seated += v.seated;
    now.served += v.served;
    now.paid += v.paid;
    if (v.served && v.waited >= 0) now.wait_minutes += v.waited;
    if (!v.served) ++now.left_unserved[reason_from(v.left_from, v.left_task, v.closing)];
    if (v.served && !v.paid) ++now.left_unpaid;
}

void SeasonTally::watch_firm(Firm& firm, std::map<int32_t, Visit>& seen) {
    const float minute = game_time.minutes;
    Kitchen& k = kitchens[firm.recno];
    // Today's arrivals restart with each day of play: the count before the drop is the day's.
    if (firm.arrivals_today < k.arrivals) now.arrived += k.arrivals;
    k.arrivals = firm.arrivals_today;
    int32_t chefs = 0;
    for (int32_t n = 1; n <= firm.get_unit_count(); ++n) {
        Unit* u = firm.get_unit(n);
        if (!u) continue;
        if (u->as_chef() && !(u->flags & Unit::FLAG_HIDDEN)) ++chefs;
        UnitCustomer* c = u->as_customer();
        if (!c) continue;
        auto it = visits.find(u->recno);
        Visit v = it == visits.end() ? Visit{} : it->second;
        const int32_t task = u->task.task_id, at = u->task.task_step;
        // A guest's number is taken again by a later guest: one coming in where a guest was
        // leaving starts a visit of its own.
        if (it != visits.end() && v.left_from && task == C::TASK_ENTER) {
            end_visit(v);
            v = Visit{};
        }
        v.firm = firm.recno;
        const bool leaving = task == C::TASK_LEAVE || (task == C::TASK_HAVE_MEAL && (at == C::STEP_LEAVE_TABLE ||
                                                                                     at == C::STEP_LEAVE));
        if (task == C::TASK_ENTER) v.came_in = true;
        // The range tests rely on the numeric order of the steps. Ranges rather than single steps
        // let a guest be noted as come in or seated even when the first step of that stage fell
        // between two samples.
        if (task == C::TASK_HAVE_MEAL) {
            if (at >= C::STEP_FIND_DESK && at <= C::STEP_PAY) v.came_in = true;
            if (at >= C::STEP_WAIT_ORDER && at <= C::STEP_LEAVE_TABLE && !v.seated) {
                v.seated = true;
                v.seated_at = minute;
            }
            if (at == C::STEP_EAT && !v.served) {
                v.served = true;
                // The wait runs from the first sample at the table to the first one eating: seated
                // at minute 720 and eating at 745 gives 25. A wait of -1 is left out by end_visit.
                v.waited = v.seated_at >= 0 ? game_time.get_elapsed_minutes(v.seated_at) : -1;
            }
            if (at == C::STEP_PAY) v.paid = true;
        }
        // Taken once, at the first sample that shows the guest leaving, from the task and step
        // noted before it. Later samples would show the leaving itself, and the restaurant may
        // have closed by then.
        if (leaving && !v.left_from) {
            v.left_task = v.last_task;
            v.left_from = v.last_step ? v.last_step : at;
            v.closing = !firm.is_accepting_customers();
        }
        if (task == C::TASK_HAVE_MEAL && !leaving) v.last_step = at;
        if (!leaving) v.last_task = task;
        seen[u->recno] = v;
    }
    if (firm.opening_state == 0 && firm.open_for_business == 1) {
        now.open_rating_sum += firm.firm_rating;
        ++now.open_rating_frames;
        now.complaint_peak = std::max(now.complaint_peak, firm.complaint_level);
        // Adds chefs times the minutes since the last open sample: 3 chefs over 2 minutes give 0.1
        // hours. Gaps of an hour or more are left out, and so is closed time, since closing resets
        // last_minute to -1.
        if (k.last_minute >= 0) {
            const float step = game_time.get_elapsed_minutes(k.last_minute);
            if (step > 0 && step < 60) now.chef_hours += float(chefs) * step / 60.0f;
        }
        k.last_minute = minute;
    } else {
        k.last_minute = -1;
    }
    // A message stays listed over many samples, so slot and day together tell a new one: slot 7
    // with day 12 counts once however often it is seen, and again when it holds a message of day
    // 15.
    for (int32_t n = 1; n <= firm.get_message_count(); ++n) {
        const int16_t slot = firm.get_message(n);
        const Message* m = message_array[slot];
        if (!m || !m->text) continue;
        auto [it, fresh] = seen_messages.emplace(slot, m->day);
        if (fresh || it->second != m->day) {
            it->second = m->day;
            ++now.messages[m->text];
        }
    }
    for (int32_t i = 1; i <= firm.food_orders.count; ++i) {
        const FoodOrder* o = firm.get_food_order(i);
        if (!o || o->is_beverage() || o->state < FoodOrder::STATE_READY || o->state > FoodOrder::STATE_SERVED)
            continue;
        int32_t bits = 0;
        static_assert(sizeof bits == sizeof o->ordered_at);
        std::memcpy(&bits, &o->ordered_at, sizeof bits);
        // Joins the order's id with the exact bits of its ordering time, so an id used again at
        // another time is a new dish. Without the uint32_t cast a negative `bits` would be
        // sign-extended over the id's half.
        const int64_t key = (int64_t(o->id) << 32) | uint32_t(bits);
        if (cooked.emplace(key, true).second) ++now.dishes;
    }
}

// `seen` is gathered over all the player's restaurants before missing guests are booked; doing
// that after each restaurant would end the visits of guests in the others.
void SeasonTally::watch() {
    std::map<int32_t, Visit> seen;
    for (int32_t n = 1; n <= firm_array.size(); ++n)
        if (Firm* f = firm_array.get_firm(n); f && is_player_firm(*f)) watch_firm(*f, seen);
    for (const auto& [recno, v] : visits)
        if (!seen.count(recno)) end_visit(v);
    visits = std::move(seen);
    // The orders of yesterday's slots are gone with the day: forget the oldest keys.
    if (cooked.size() > 4096) cooked.clear();
}

// Has to be called after the calendar has turned, since accounts and goals are read from last
// month's figures. Open visits and the messages already seen are kept, so they carry over into the
// next row without a second count.
void SeasonTally::close_month(int32_t year, int32_t month) {
    now.year = year, now.month = month;
    now.chapter = cur_game.scenario_id;
    // The day's arrivals are counted when the next day restarts them; the month ends there.
    for (auto& [recno, k] : kitchens) {
        now.arrived += k.arrivals;
        k.arrivals = 0;
    }
    if (const Group* g = group_array.get(BotBar::PLAYER_GROUP)) {
        for (int32_t l = 0; l < 13; ++l)
            now.lines[l] = g->account.last_month[l];
        now.cash = g->cash;
    }
    for (int32_t n = 1; n <= firm_array.size(); ++n) {
        Firm* f = firm_array.get_firm(n);
        if (!f || !is_player_firm(*f)) continue;
        ++now.restaurants;
        now.seats += f->count_items(3, 0);
        now.food_rating += f->food_rating, now.service_rating += f->service_rating;
        now.environment_rating += f->environment_rating, now.firm_rating += f->firm_rating;
        for (int32_t u = 1; u <= f->get_unit_count(); ++u)
            if (Unit* unit = f->get_unit(u); unit && !unit->as_customer()) {
                ++now.staff;
                now.chefs += unit->as_chef() != nullptr;
            }
    }
    // The ratings were summed above. With one restaurant the sum is already the average, and with
    // none there is nothing to divide by.
    if (now.restaurants > 1)
        for (float* r : {&now.food_rating, &now.service_rating, &now.environment_rating, &now.firm_rating})
            *r /= float(now.restaurants);
    // An average over samples, not over restaurants: a rating of 60 seen 100 times and one of 80
    // seen 300 times give 75.
    if (now.open_rating_frames > 0) now.open_rating = float(now.open_rating_sum / double(now.open_rating_frames));
    now.revenue = now.lines[LINE_SALES];
    now.profit = now.lines[LINE_SALES] + now.lines[LINE_OTHER_INCOME];
    for (int32_t l = 1; l <= 11; ++l)
        now.profit -= now.lines[l];
    now.goals.clear();
    for (const EndCond& c : cur_game.end_conds[0]) {
        GoalFigure g;
        // Kinds count from 1 and the name table from 0; a kind outside the table is shown as "?".
        const int32_t kind = c.get_kind();
        g.name = kind >= 1 && kind <= EndCondRes::KIND_COUNT ? EndCondRes::KIND_NAMES[kind - 1] : "?";
        g.value = c.evaluate(EndCond::LAST_MONTH);
        g.target = c.target;
        g.met = c.is_met(EndCond::LAST_MONTH);
        now.goals.push_back(g);
    }
    rows.push_back(now);
    now = MonthRow{};
}

void SeasonTally::print(FILE* out, const std::string& title, bool messages) const {
    std::fprintf(out, "%s\n", title.c_str());
    std::fprintf(out, "%-8s %5s %7s %6s %6s %6s %5s %8s %7s %6s %9s %9s %9s %9s %9s %9s %10s %s\n", "month",
                 "seats", "arrived", "seated", "served", "paid", "left", "dish/chh", "wait m", "dishes", "revenue",
                 "food", "drinks", "wages", "other", "profit", "cash", "goals");
    for (const MonthRow& r : rows) {
        float other = 0;
        for (int32_t l = 4; l <= 11; ++l)
            other += r.lines[l];
        // Other income is netted off here so that revenue less food, drinks, wages and other comes
        // to the profit. Costs of 500 with 200 of income print as 300, and the figure can be
        // negative.
        other -= r.lines[LINE_OTHER_INCOME];
        std::string goals;
        for (const GoalFigure& g : r.goals) {
            char buf[160];
            std::snprintf(buf, sizeof buf, "%s%s %.4g/%.4g%s", goals.empty() ? "" : "; ", g.name.c_str(), g.value,
                          g.target, g.met ? " met" : "");
            goals += buf;
        }
        std::fprintf(out,
                     "%04d-%02d  %5d %7d %6d %6d %6d %5d %8.2f %7.1f %6d %9.0f %9.0f %9.0f %9.0f %9.0f %9.0f %10.0f %s\n",
                     r.year, r.month, r.seats, r.arrived, r.seated, r.served, r.paid, r.unserved(), r.dishes_per_chef_hour(),
                     r.average_wait(), r.dishes, r.revenue, r.lines[LINE_FOOD_COST], r.lines[LINE_BEVERAGE_COST],
                     r.lines[LINE_WAGES], other, r.profit, r.cash, goals.c_str());
        std::string why;
        for (int32_t k = 0; k < LEFT_REASONS; ++k)
            if (r.left_unserved[k]) why += std::string(why.empty() ? "" : ", ") + leave_reason_name(k) + " " +
                                           std::to_string(r.left_unserved[k]);
        // These guests were served, so they are not among the reasons above nor in the "left"
        // column.
        if (r.left_unpaid) why += std::string(why.empty() ? "" : ", ") + "left unpaid " + std::to_string(r.left_unpaid);
        std::string lines;
        static const char* const LINE_NAMES[13] = {"sales", "food", "drinks", "wages", "training", "entertainment",
                                                    "unused", "advertising", "research", "maintenance", "write-off",
                                                    "interest", "other income"};
        for (int32_t l = 4; l <= 12; ++l)
            if (r.lines[l] != 0) {
                char buf[64];
                std::snprintf(buf, sizeof buf, "%s%s %.0f", lines.empty() ? "" : ", ", LINE_NAMES[l], r.lines[l]);
                lines += buf;
            }
        std::fprintf(out,
                     "         %d restaurant(s), %d staff (%d chefs); ratings food %.0f, service %.0f, environment %.0f, "
                     "overall %.0f (open %.0f, complaints up to %.0f); left unserved: %s%s%s\n",
                     r.restaurants, r.staff, r.chefs, r.food_rating, r.service_rating, r.environment_rating,
                     r.firm_rating, r.open_rating, r.complaint_peak, why.empty() ? "none" : why.c_str(), lines.empty() ? "" : "; other lines: ",
                     lines.c_str());
        if (messages)
            for (const auto& [text, n] : r.messages)
                std::fprintf(out, "         message x%d: %s\n", n, text.c_str());
    }
}

} // namespace season
