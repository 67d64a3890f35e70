// The goal score of a game, its monthly history and the judging of the game's end.
#include "firm/Firm.h"
#include "firm/FirmArray.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "food/PopRank.h"
#include "food/RandCust.h"
#include "game/Game.h"
#include "game/GameTime.h"
#include "game/Tutorial.h"
#include "screens/front/Credits.h"
#include "screens/front/MainMenu.h"
#include "screens/front/SandBoxP.h"
#include "screens/front/SelCmp.h"
#include "screens/front/WinLosIn.h"
#include "shell/DemoScreen.h"
#include "tables/GamePlayRes.h"
#include "tables/StaffRes.h"
#include "tables/TuningValue.h"
#include "unit/Unit.h"

#include <cstring>

namespace {
constexpr int32_t GOAL_TOTAL = 0;
constexpr int32_t GOAL_RATING = 1;
constexpr int32_t GOAL_STAR_CHEFS = 2;
constexpr int32_t GOAL_REVENUE = 3;
constexpr int32_t GOAL_PROFIT = 4;
constexpr int32_t GOAL_POINTS = 5;
constexpr int32_t STAR_CHEF_BEST = 30; // ranking positions that count as star chefs
constexpr float RATING_SCALE = 20;
constexpr int32_t WIN_LOSE_END = 1; // the win/lose screen's mode at the end of a scenario
constexpr int32_t LOST = 255;

// The REPOGOAL keys of goal kinds 1 to 4: the operator and the factor.
constexpr const char* GOAL_SCALE_KEYS[4][2] = {
    {"FRATIMU_", "FRATIMUL"}, {"STARCHE_", "STARCHEF"}, {"MAXREVE_", "MAXREVEN"}, {"MAXPROF_", "MAXPROFI"}};

// Set while the goal points are counted, so that a "Game Score" goal with points, whose value
// holds the goal points, does not count them again without end.
bool counting_points = false;
} // namespace

void Game::load_goal_tuning() {
    for (int32_t k = 0; k < 4; ++k) {
        goal_scale_ops[k] = tuning_char(tuning_value("REPOGOAL", GOAL_SCALE_KEYS[k][0]));
        goal_scale_factors[k] = tuning_real("REPOGOAL", GOAL_SCALE_KEYS[k][1]);
    }
}

float Game::get_goal_value(int32_t goal_kind, bool scaled, int32_t period) {
    const Group* company = group_array.get(1);
    std::vector<const Firm*> firms;
    if (company)
        for (int16_t recno : company->firms)
            if (const Firm* firm = firm_of(occupier_array.get(recno))) firms.push_back(firm);
    float value = 0;
    switch (goal_kind) {
    case GOAL_TOTAL:
        for (int32_t k = GOAL_RATING; k <= GOAL_POINTS; ++k)
            value += get_goal_value(k, true, period);
        return value;
    case GOAL_RATING: {
        const int32_t month = period == 0 ? EndCond::THIS_MONTH : EndCond::LAST_MONTH;
        for (const Firm* firm : firms)
            value += float(firm->firm_rating_history[month]);
        value = firms.empty() ? 0 : value / float(firms.size()) / RATING_SCALE;
        break;
    }
    case GOAL_STAR_CHEFS:
        for (const Firm* firm : firms)
            for (int32_t n = 1; n <= firm->get_unit_count(); ++n) {
                const Unit* unit = firm->get_unit(n);
                if (!unit || unit->unit_type != Unit::TYPE_CHEF) continue;
                const StaffInfo* staff = staff_res.get_staff(unit->staff_id);
                const int32_t position = pop_rank.get_chef_position(unit->recno);
                if (staff && staff->head_model < 1 && position >= 1 && position <= STAR_CHEF_BEST) value += 1;
            }
        break;
    case GOAL_REVENUE:
        value = company ? company->get_last_month_amount(0) : 0;
        break;
    case GOAL_PROFIT:
        if (company) {
            value = company->get_last_month_amount(0);
            for (int32_t line = 1; line <= 11; ++line)
                value -= company->get_last_month_amount(line);
            value += company->get_last_month_amount(12);
        }
        break;
    case GOAL_POINTS:
        value = bonus_score;
        if (counting_points) return value;
        counting_points = true;
        for (const std::vector<EndCond>& list : end_conds)
            for (const EndCond& cond : list)
                if (cond.points != 0 && cond.is_met(EndCond::THIS_MONTH)) value += cond.points;
        counting_points = false;
        return value;
    default:
        return 0;
    }
    if (scaled) {
        const char op = goal_scale_ops[goal_kind - 1];
        const float factor = goal_scale_factors[goal_kind - 1];
        if (op == 'X' || op == 'x' || op == '*')
            value *= factor;
        else if (op == '/' && factor != 0)
            value /= factor;
    }
    return value;
}

void Game::record_goal_history() {
    std::memmove(goal_history, goal_history + 1, sizeof goal_history - sizeof goal_history[0]);
    goal_history[GOAL_HISTORY_MONTHS - 1] = get_goal_value(GOAL_TOTAL, true, 0);
    const bool front_shown = main_menu.is_visible() || select_campaign_panel.is_visible() ||
                             sand_box_panel.is_visible() || credits_screen.is_visible() ||
                             demo_screen.is_open;
    if (!front_shown && !tutorial_state.tutorial_number) check_end(0);
    if (scenario_id == 0) rand_cust.refresh_sandbox(false);
}

// A win hands over to the win/lose screen and leaves the result as it is; a loss marks the
// game lost, with the screen only inside a campaign scenario.
void Game::check_end(int32_t forcing) {
    if ((game_result == 0 && forcing == 0) || forcing > 0) {
        bool all_met = true;
        for (const EndCond& cond : end_conds[0])
            if (!cond.is_met(EndCond::THIS_MONTH)) {
                all_met = false;
                break;
            }
        if (all_met || forcing > 0) {
            if (scenario_id) win_lose_screen.open(1, WIN_LOSE_END);
            return;
        }
    }
    if ((game_result == 0 && game_time.day_no >= deadline_day && forcing == 0) || forcing == -1) {
        if (scenario_id) win_lose_screen.open(-1, WIN_LOSE_END);
        game_result = uint8_t(LOST);
    }
}
