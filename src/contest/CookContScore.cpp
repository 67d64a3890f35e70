// A contest's scores, ranking, prizes and end: the round's scores on the board, the prizes of
// the player's place, the next contest and the place's script, and the campaign's ending
// after a won final.
#include "audio/SoundMan.h"
#include "contest/CCNamRes.h"
#include "contest/CCcksIn.h"
#include "contest/CookCont.h"
#include "contest/CookContDesc.h"
#include "core/Misc.h"
#include "firm/FinanceAccount.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "food/Ingredient.h"
#include "food/IngredientArray.h"
#include "food/PopRank.h"
#include "food/Recipe.h"
#include "food/RecipeArray.h"
#include "food/RecipeRes.h"
#include "game/AwardArray.h"
#include "game/Game.h"
#include "game/TutorialPanel.h"
#include "interior/Place.h"
#include "people/UnitChef.h"
#include "screens/front/WinLosIn.h"
#include "shell/Sys.h"
#include "tables/SupplierRes.h"
#include "tables/T_CKCONT.h"
#include "tables/TuningValue.h"
#include "unit/UnitArray.h"
#include "view/CinematicsPanel.h"
#include "view/CityView.h"
#include "view/PlaceView.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {
// Row number of the player's entry on the score board; rival teams use their index from 0 up. The
// tie rule in compare_entries() relies on it being lower than every team index.
constexpr int32_t SCORE_PLAYER_ROW = -1;
// Highest dish rating in a final when no special offer is among the ingredients; bonuses are added
// after it.
constexpr int32_t FINAL_CAP = 92;

// The mini-game bonus's weight, read once per run.
float mini_game_effect() {
    static const float effect = tuning_real("MINIGAME", "EFFECT");
    return effect;
}

// Whether one contest ingredient is the special supplier's offer at its quality.
bool has_super_ingredient(const DynArray& list) {
    for (int32_t n = list.count; n >= 1; --n) {
        const Ingredient* ing = ingredient_array.get(*static_cast<const int16_t*>(list.get(n)));
        if (ing && supplier_res.find_super_offer(ing->ingredient_id, float(ing->get_quality()))) return true;
    }
    return false;
}

// Gives an empty string, not null, when there is no contest or no name entry, so the text can go
// straight into a message.
const char* contest_display_name(const CookContDesc* d) {
    const CookContNameInfo* info = d ? cook_cont_name_res.get(d->contest_name) : nullptr;
    return info ? info->name : "";
}

} // namespace

// The higher total goes first. On a tie the lower row wins, which favours the player at -1;
// player_after_ties reverses this. With 180 each for the player and team 0, the player leads
// normally, but team 0 leads in a final.
bool ScoreBoard::compare_entries(const ScoreBoardEntry& a, const ScoreBoardEntry& b, bool player_after_ties) {
    const int32_t ta = CookCont::team_total(a), tb = CookCont::team_total(b);
    if (ta != tb) return ta > tb;
    return player_after_ties ? a.row > b.row : a.row < b.row;
}

// After sorting, an entry's index is its place counted from 0, which apply_results() and
// apply_outcome() depend on.
void ScoreBoard::sort(bool player_after_ties) {
    if (!entries) return;
    std::stable_sort(entries, entries + count, [player_after_ties](const ScoreBoardEntry& a, const ScoreBoardEntry& b) {
        return compare_entries(a, b, player_after_ties);
    });
}

// A missing row gives count, one past the last entry, so callers must compare the answer with
// count before indexing.
int32_t ScoreBoard::find_row(int32_t row) const {
    for (int32_t i = 0; entries && i < count; ++i)
        if (entries[i].row == row) return i;
    return count;
}

int32_t CookCont::team_total(const ScoreBoardEntry& entry) {
    int32_t total = 0;
    for (int32_t r = 0; entry.scores && r < entry.score_count; ++r)
        total += entry.scores[r];
    return total;
}

// Rates the dish, caps it where a final demands, then adds the cheat and mini-game bonuses. In a
// final without a special ingredient a rating of 95 drops to 92; bonuses worth 5.9 then make 97.9,
// cut to 97. No contest or no recipe scores 0.
int32_t CookCont::dish_score(int32_t recipe_pos, const Unit* chef_unit, int16_t mini_game_bonus) {
    const CookContDesc* d = get_desc();
    const Recipe* r = recipe_array.get(recipe_pos);
    if (!d || !r) return 0;
    const bool final_contest = d->is_final_contest();
    int32_t rating = std::clamp<int32_t>(r->calc_food_rating(chef_unit, 1, final_contest ? 0 : 1), 0, 100);
    if (final_contest && !has_super_ingredient(ingredients)) rating = std::min(rating, FINAL_CAP);
    // In floating point and clamped before the cut: a large bonus never wraps.
    const float sum = float(rating) + (float(cheat_bonus) + float(mini_game_bonus) * mini_game_effect());
    return int32_t(std::trunc(std::clamp(sum, 0.0f, 100.0f)));
}

// The player is scored before the rivals, because a rival's score may be lifted relative to the
// player's, and the sort comes last, when each score is in.
void CookCont::score_round() {
    CookContDesc* d = get_desc();
    if (!d) return;
    score_board.create(d);
    const int32_t r = round - 1;
    // Drops the score when the round has no column on the board or the entry has no score array.
    auto store = [r](ScoreBoardEntry& e, int32_t score) {
        if (r >= 0 && r < e.score_count && e.scores) e.scores[r] = score;
    };
    int32_t player_score = 0;
    const int32_t player_at = score_board.find_row(SCORE_PLAYER_ROW);
    if (player_at < score_board.count) {
        UnitChef* cook = get_team_chef(chef);
        player_score = dish_score(recipe, cook, cook_cont_cs_panel.mini_game_bonus);
        store(score_board.entries[player_at], player_score);
        // Called after the score is taken, so nothing it changes on the chef can affect this
        // round's score.
        if (cook && recipe_array.get(recipe)) cook->finish_dish(recipe, true);
    }
    for (int32_t i = 0; i < score_board.count; ++i) {
        ScoreBoardEntry& e = score_board.entries[i];
        if (e.row < 0 || e.row >= d->team_count()) continue;
        const ContestTeam& t = d->teams[size_t(e.row)];
        const int32_t c = rival_cook(e.row);
        if (c < 0 || c >= int32_t(t.competitors.size())) continue;
        const ContestCompetitor& comp = t.competitors[size_t(c)];
        const int32_t drawn = misc.random_range(comp.min_score, comp.max_score);
        // A rival with a margin does not stay behind the player: with the player at 80, a margin
        // of 5 and a draw of 70, it gets 80 plus a draw from 1 to 5. A draw of 80 or more stands,
        // as does any draw when the margin is 0.
        store(e, comp.margin > 0 && drawn < player_score ? player_score + misc.random_range(1, comp.margin) : drawn);
    }
    score_board.sort(d->is_final_contest());
}

// Hands out what the player's final place earns. The board must already be sorted, since the place
// p, counted from 0, is the index of the player's row.
void CookCont::apply_results() {
    const CookContDesc* d = get_desc();
    if (!d) return;
    const int32_t p = score_board.find_row(SCORE_PLAYER_ROW);
    // The award code is the contest's award name with the place counted from 1, so first place
    // appends "1". This comes before the check on place_count(), so a place without a prize can
    // still bring an award.
    if (p <= 2) award_array.add_award_by_code((std::string(d->award_name) + std::to_string(p + 1)).c_str());
    if (p >= d->place_count()) return;
    const ContestPlacePrize& prize = d->places[size_t(p)];
    const char* shown_name = contest_display_name(d);
    if (p == 0) {
        for (int32_t r = 0; r < d->round_count() && r < ROUND_RECIPES; ++r) {
            const int32_t pos = round_recipes[r];
            Recipe* rec = recipe_array.get(pos);
            if (!rec) continue;
            if (!pop_rank.find_recipe(pos)) pop_rank.add_recipe(pos);
            // A single popularity value applies to every round's recipe; otherwise values pair up
            // with rounds. With values 5 and 3 and three rounds, the third recipe gains no
            // popularity but still gets its note.
            if (prize.popularity.size() == 1)
                rec->add_popularity(prize.popularity[0]);
            else if (size_t(r) < prize.popularity.size())
                rec->add_popularity(prize.popularity[size_t(r)]);
            rec->add_note(t_ckcont.cookcont_1(shown_name));
        }
    }
    Group* group = group_array.get(1);
    if (group && prize.cash > 0) group->add_income(LINE_OTHER_INCOME, prize.cash);
    for (int16_t ingredient : prize.ingredients)
        if (group) group->learn_ingredient(ingredient);
    // A prize recipe the player already has is not added a second time.
    for (int16_t recipe_id : prize.recipes)
        if (!recipe_array.find_recipe(recipe_id)) recipe_array.add_recipe(recipe_id, true, 0);
    for (int32_t k = team.count; k >= 1; --k) {
        UnitChef* c = get_team_chef(k);
        if (!c) continue;
        if (p == 0) c->add_award(t_ckcont.cookcont_2(shown_name));
        // The low byte of the reputation is read as a signed number, so a stored 250 arrives as -6
        // and a prize can also take reputation away.
        c->apply_contest_prize(int8_t(uint8_t(prize.reputation & 0xFF)), float(prize.morale));
        // A valid recipe number takes precedence over the cuisine reward. Numbers count from 1, so
        // 0 in these fields means no skill reward of that kind.
        if (prize.skill_recipe >= 1 && prize.skill_recipe <= recipe_res.get_count())
            c->raise_recipe_skill(prize.skill_recipe, float(prize.skill_amount));
        else if (prize.skill_type >= 1 && prize.skill_type <= recipe_res.get_type_count() &&
                 prize.skill_class >= 1 && prize.skill_class <= recipe_res.get_class_count())
            c->add_cuisine_skill(prize.skill_class, prize.skill_type, float(prize.skill_amount));
    }
}

// Winning needs both a completed contest and the top row; a contest broken off counts as lost even
// when the player leads.
void CookCont::apply_outcome(bool completed) {
    const CookContDesc* d = get_desc();
    if (!d) return;
    const bool won = completed && score_board.count > 0 && score_board.entries[0].row == SCORE_PLAYER_ROW;
    // Copies: the description goes with the contest below.
    const std::string next = won ? d->win_next : d->lose_next;
    const std::string script = won ? d->win_script : d->lose_script;
    if (Place* p = get_place()) {
        // Without a script from the contest the place's own is started again. Its name is copied
        // first, so set_script() is not handed a pointer into the field it may be replacing.
        const std::string restart = script.empty() ? std::string(p->script_name) : script;
        p->set_script(restart.c_str());
    }
    if (!next.empty()) {
        set_contest(next.c_str());
        return;
    }
    // Kept aside because deinit() comes before init(), which needs the place number to tie the
    // emptied contest to the same place.
    const int16_t kept_place = place;
    deinit();
    init(kept_place);
    // The place's contest mark: without a name the place holds no contest.
    contest_name[0] = '\0';
}

// The order matters: dishes and units leave while the contest and its place still exist, the
// result is read off the board, and only then does apply_outcome() replace the description.
void CookCont::end_contest(bool completed) {
    CookContDesc* d = get_desc();
    Place* p = get_place();
    if (d) {
        auto remove_dish = [p](int16_t& item) {
            if (item && p) p->remove_item_by_id(item, false, true);
            item = 0;
        };
        remove_dish(d->player_dish_item);
        for (int32_t t = d->team_count() - 1; t >= 0; --t)
            remove_dish(d->teams[size_t(t)].dish_item);
    }
    const bool heads = score_board.count > 0 && score_board.entries[0].row == SCORE_PLAYER_ROW;
    // Settled before apply_outcome(), after which d may no longer be used.
    const bool final1 = completed && d && d->is_final_contest() && heads;
    const bool final2 = completed && d && d->is_campaign2_final() && heads;
    phase = PHASE_ENDED;
    // Goes from the last unit down and checks the size again, since cancelling a task or removing
    // a unit may shorten the list. The task is cancelled before its unit is taken out.
    for (size_t n = p ? p->units.size() : 0; n >= 1; --n) {
        if (n > p->units.size()) continue;
        if (Unit* u = unit_array.get_unit(p->units[n - 1])) u->cancel_task(false);
        p->remove_unit(int32_t(n));
    }
    place_view.exit_to_city();
    apply_outcome(completed);
    // The game is made anew below, this contest's place with it: nothing of it is touched.
    if (final1 || final2) WinLosIn::end_campaign(final1);
}
