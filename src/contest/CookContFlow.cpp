// The contest's life after registration: its start, the cooking and scoring of each round and
// the preparation of the next one, and the checks and queries the contest screens and the
// contest chefs' task ask of it.
#include "audio/SoundMan.h"
#include "contest/CCMGame1.h"
#include "contest/CCMGame2.h"
#include "contest/CCMGame3.h"
#include "contest/CCMGame4.h"
#include "contest/CCMGame5.h"
#include "contest/CCRegIn.h"
#include "contest/CCcksIn.h"
#include "contest/CookCont.h"
#include "contest/CookContDesc.h"
#include "core/CallLog.h"
#include "core/Misc.h"
#include "firm/FinanceAccount.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "food/RecipeArray.h"
#include "food/RecipeRes.h"
#include "game/AwardArray.h"
#include "game/Game.h"
#include "interior/FloorArray.h"
#include "interior/Place.h"
#include "item/Item.h"
#include "people/UnitChef.h"
#include "people/UnitPlayer.h"
#include "screens/menu/RecipeIn.h"
#include "tables/AwardRes.h"
#include "unit/UnitArray.h"
#include "view/PlaceView.h"

namespace {
constexpr int32_t ACT_COOK = 95; // the chef that cooks the round
constexpr int32_t ACT_WAIT = 96; // the rest of its team
constexpr int8_t MUSIC_COOKING = 7;
constexpr int8_t MUSIC_SCORED = 8;
// Distance and factor handed to camera_follow_unit() when start_cooking() points the camera at the
// player's cook.
constexpr float FOLLOW_DISTANCE = 200.0f;
constexpr float FOLLOW_FACTOR = 0.376f;
constexpr int32_t VIEW_MODE_CONTEST = 2;

// Puts the mini-games' attempt counts back to zero. start_contest() clears panel 5's count too,
// while start_cooking() passes false and leaves it, so that count runs on from round to round.
void reset_attempts(bool with_last) {
    cc_mini_game1_panel.attempt_count = 0;
    cc_mini_game2_panel.attempt_count = 0;
    cc_mini_game3_panel.attempt_count = 0;
    cc_mini_game4_panel.attempt_count = 0;
    if (with_last) cc_mini_game5_panel.attempt_count = 0;
}

// Gives null for a number without a unit, for a unit that is no UnitPlayer and for one not marked
// as a contest unit, so one null check is enough before cont_team or cont_member is read.
UnitPlayer* contest_unit(int32_t unit_recno) {
    Unit* unit = unit_array.get_unit(unit_recno);
    UnitPlayer* player = unit ? unit->as_player() : nullptr;
    return player && player->is_contest_unit ? player : nullptr;
}

// The act is stored before the event goes out, so it is already in place when the unit handles the
// event.
void set_act(UnitPlayer* unit, int32_t act) {
    unit->cont_act = int16_t(act);
    unit->task_event(1);
}

// The cell of a contest unit: its player slot's or its competitor's, null for neither.
const ContestCell* unit_cell(const CookContDesc* d, int32_t unit_recno, int which) {
    // The two sides count differently. A cont_team below 0 marks the player's side, where
    // cont_member runs from 1 and picks slot cont_member - 1; a competitor's cont_member runs from
    // 0 and indexes its team directly.
    const UnitPlayer* u = d ? contest_unit(unit_recno) : nullptr;
    if (!u) return nullptr;
    if (u->cont_team < 0) {
        if (u->cont_member < 1 || u->cont_member > d->player_slot_count()) return nullptr;
        const ContestPlayerSlot& slot = d->player_slots[size_t(u->cont_member - 1)];
        return which == 0 ? &slot.cook : which == 1 ? &slot.finish1 : which == 2 ? &slot.finish2 : nullptr;
    }
    // A competitor has just a cooking cell here, so a request for a finish cell (which 1 or 2)
    // gives null.
    if (which != 0 || u->cont_team >= d->team_count()) return nullptr;
    const ContestTeam& team = d->teams[size_t(u->cont_team)];
    if (u->cont_member < 0 || u->cont_member >= int32_t(team.competitors.size())) return nullptr;
    return &team.competitors[size_t(u->cont_member)].cook;
}

// On a null cell the outputs keep what the caller put in them, so they count only when the answer
// is true.
bool give_cell(const ContestCell* cell, int32_t& x, int32_t& y, int32_t& facing) {
    if (!cell) return false;
    x = cell->x;
    y = cell->y;
    facing = int8_t(cell->facing);
    return true;
}

const char* const MASTER_AWARDS[] = {"Italian National Cooking Contest 11",
                                     "French National Cooking Contest 11",
                                     "American National Cooking Contest 11"};

bool has_won(int32_t award_id) {
    if (!award_id) return false;
    for (int32_t i = 1; i <= award_array.count; ++i)
        if (const AwardWon* won = award_array.get_award(i); won && won->award_id == award_id) return true;
    return false;
}
} // namespace

// Looks the place up from its stored number on each call. Callers must expect null, when no floor
// has that number or the floor is no Place.
Place* CookCont::get_place() const {
    Floor* floor = floor_array.get_floor(place);
    return floor ? floor->as_place() : nullptr;
}

// n counts from 1. The team list holds the chefs' unit numbers as int16_t, not pointers, so each
// call looks the unit up again and gives null when no chef stands behind the number.
UnitChef* CookCont::get_team_chef(int32_t n) const {
    if (n < 1 || n > team.count) return nullptr;
    Unit* unit = unit_array.get_unit(*static_cast<const int16_t*>(team.get(n)));
    return unit ? unit->as_chef() : nullptr;
}

// Charges the fee and opens round 1. Step 5 hands the staging to process(), which turns the camera
// round the hall and then brings in the teams; PHASE_ROUND is what start_cooking() demands before
// it runs.
void CookCont::start_contest() {
    step = 5;
    place_view.set_mode(VIEW_MODE_CONTEST);
    phase = PHASE_ROUND;
    round = 1;
    CookContDesc* d = get_desc();
    if (d && d->reg_fee != 0.0f)
        // Minus the fee on line 12; the account books positive amounts, so as an expense.
        if (Group* group = group_array.get(1)) group->add_expense(LINE_OTHER_INCOME, d->reg_fee);
    reset_attempts(true);
    cheat_bonus = 0;
    // Emptied so that apply_results() rewards recipes cooked in this contest and not ones left
    // from an earlier one.
    for (int16_t& r : round_recipes)
        r = 0;
    // In a final the first competitor of each team gets its recipe by a draw made once, here.
    // get_contestant_recipe() then reads final_pick instead of matching the round number.
    if (d && d->is_final_contest())
        for (int32_t t = d->team_count() - 1; t >= 0; --t) {
            ContestTeam& t_ = d->teams[size_t(t)];
            if (t_.competitors.empty()) continue;
            ContestCompetitor& first = t_.competitors[0];
            first.final_pick = int8_t(misc.random_range(0, int32_t(first.round_admits.size()) - 1));
        }
}

// Sends the units of both sides to cook or to wait. It runs only in PHASE_ROUND and leaves
// PHASE_COOKING behind, so a second call in the same round does nothing.
void CookCont::start_cooking() {
    if (phase != PHASE_ROUND) return;
    round_over = 0;
    const UnitChef* cook = get_team_chef(chef);
    Place* p = get_place();
    // With no place the count is 0, which keeps both loops below from using the null p.
    const int32_t unit_count = p ? int32_t(p->units.size()) : 0;
    for (int32_t i = unit_count; i >= 1; --i) {
        UnitPlayer* u = contest_unit(p->units[size_t(i - 1)]);
        if (!u || u->cont_team >= 0) continue;
        // The units in the hall are copies made by bring_in_next_team(). cont_chef holds the
        // number of the chef a copy was made from, so that is compared with the chosen chef, not
        // the copy's own number.
        if (cook && u->cont_chef == cook->recno) {
            set_act(u, ACT_COOK);
            place_view.camera_follow_unit(u->recno, FOLLOW_DISTANCE, FOLLOW_FACTOR);
        } else {
            set_act(u, ACT_WAIT);
        }
    }
    const CookContDesc* d = get_desc();
    // Without a description t starts at -1 and the loop is skipped. Each rival team's cook is
    // asked for once, then matched against its members by cont_member.
    for (int32_t t = d ? d->team_count() - 1 : -1; t >= 0; --t) {
        const int32_t rival = rival_cook(t);
        for (int32_t i = unit_count; i >= 1; --i) {
            UnitPlayer* u = contest_unit(p->units[size_t(i - 1)]);
            if (u && u->cont_team == t) set_act(u, u->cont_member == rival ? ACT_COOK : ACT_WAIT);
        }
    }
    reset_attempts(false);
    cheat_bonus = 0;
    phase = PHASE_COOKING;
    sound_man.play_music(MUSIC_COOKING);
}

// Scoring comes first, while the recipe, chef and ingredients still belong to this round and
// before the cooking panel, whose mini-game bonus is read, is closed.
void CookCont::finish_round() {
    score_round();
    phase = PHASE_SCORED;
    // Rounds count from 1, the array from 0. The recipe is kept here because next_round() clears
    // it and apply_results() needs it at the contest's end.
    if (round >= 1 && round <= ROUND_RECIPES) round_recipes[round - 1] = recipe;
    recipe_menu_interface.close();
    recipe_menu_interface.free_lists();
    cook_cont_cs_panel.close();
    // Step 20 makes process() move the camera to the round's shot and then open the score board.
    step = 20;
    sound_man.play_music(MUSIC_SCORED);
}

// Clears the round's choices and returns the new round number, which is not compared here with
// round_count(). Step 13 leads back to the kitchen shot and the cooking screen without presenting
// the teams again.
int32_t CookCont::next_round() {
    CookContDesc* d = get_desc();
    Place* p = get_place();
    // The number is zeroed even without a place: place_dishes() puts a dish down only where none
    // is recorded, so a leftover number would keep the next round's dish from appearing.
    auto remove_dish = [p](int16_t& item) {
        if (item && p) p->remove_item_by_id(item, false, true);
        item = 0;
    };
    if (d) {
        remove_dish(d->player_dish_item);
        for (int32_t t = d->team_count() - 1; t >= 0; --t)
            remove_dish(d->teams[size_t(t)].dish_item);
    }
    recipe = 0;
    chef = 0;
    ingredients.clear(1);
    cheat_bonus = 0;
    step = 13;
    ++round;
    phase = PHASE_ROUND;
    return round;
}

// All the listed awards must have been won. An award id of 0 counts as not won in has_won().
bool CookCont::has_national_firsts() {
    for (const char* code : MASTER_AWARDS)
        if (!has_won(award_res.find(code))) return false;
    return true;
}

bool CookCont::can_register() {
    const CookContDesc* d = get_desc();
    if (!d) return false;
    if (d->grade == CookContDesc::GRADE_MASTER && !has_national_firsts()) return false;
    Group* group = group_array.get(1);
    // Outside a tutorial the group must hold at least the fee; with a tutorial_id set, cash is not
    // looked at.
    if (cur_game.tutorial_id == 0 && (!group || group->get_cash() < d->reg_fee)) return false;
    for (int32_t r = d->round_count() - 1; r >= 0; --r) {
        const ContestRound& rd = d->rounds[size_t(r)];
        // A round without a valid recipe number is passed over whole, its ingredient minimum
        // included.
        if (rd.recipe < 1 || rd.recipe > recipe_res.get_count()) continue;
        if (!recipe_array.find_recipe(rd.recipe)) return false;
        // Each known ingredient adds 1. With four listed, two known and a minimum of 3, owned ends
        // at 2 and registration is refused; without a group it stays 0.
        int32_t owned = 0;
        for (int16_t ingredient : rd.ingredients)
            owned += group && group->knows_ingredient(ingredient);
        if (owned < rd.min_ingredients) return false;
    }
    const bool final_contest = d->is_final_contest();
    // One candidate is enough. check_chef() answers 2 for a chef short of a skill, and that still
    // passes here; only 0 counts against the candidate. In a final, chefs who are not special are
    // skipped.
    for (int32_t n = cook_cont_reg_panel.candidate_count(); n >= 1; --n) {
        const int32_t unit_recno = cook_cont_reg_panel.get_candidate_chef(n);
        Unit* unit = unit_array.get_unit(unit_recno);
        const UnitChef* candidate = unit ? unit->as_chef() : nullptr;
        if (final_contest && (!candidate || !candidate->is_special_chef())) continue;
        if (check_chef(unit_recno) != 0) return true;
    }
    return false;
}

// Answers 0 when there is no contest or the team is full, 1 when the chef meets every requirement,
// and 2 when the unit is no chef or falls short of one.
int32_t CookCont::check_chef(int32_t unit_recno) {
    const CookContDesc* d = get_desc();
    if (!d || team.count >= d->max_team_size) return 0;
    Unit* unit = unit_array.get_unit(unit_recno);
    UnitChef* chef_unit = unit ? unit->as_chef() : nullptr;
    if (!chef_unit) return 2;
    int32_t answer = 1;
    for (const ContestSkillReq& req : d->skill_reqs) {
        // A valid recipe number makes this a demand on the skill in that recipe; otherwise
        // req.level applies to the cuisine skill of the given class and type.
        if (req.recipe >= 1 && req.recipe <= recipe_res.get_count()) {
            const UnitChef::RecipeSkill* skill = chef_unit->get_recipe_skill(chef_unit->find_recipe_skill(req.recipe));
            if (!skill || skill->skill < req.level) return 2;
        } else if (chef_unit->get_cuisine_skill(req.skill_class, req.type) < req.level) {
            answer = 2; // the other requirements are still looked at
        }
    }
    return answer;
}

// The chosen recipe must contain enough of the ingredients listed for the current round: with a
// minimum of 2, a recipe holding two of the four listed passes and one holding a single one does
// not.
bool CookCont::can_cook() {
    const CookContDesc* d = get_desc();
    if (!d || !recipe_array.get(recipe)) return false;
    if (round < 1 || round > d->round_count()) return false;
    const ContestRound& rd = d->rounds[size_t(round - 1)];
    int32_t count = 0;
    for (size_t i = rd.ingredients.size(); i-- > 0;)
        count += recipe_array.has_ingredient(recipe, rd.ingredients[i]);
    return count >= rd.min_ingredients;
}

// Gives 0 for the player's own units and wherever no recipe applies. In a final the pick drawn at
// the start holds for every round; otherwise the first admit for the current round is taken.
int32_t CookCont::get_contestant_recipe(int32_t unit_recno) {
    const CookContDesc* d = get_desc();
    const UnitPlayer* u = d ? contest_unit(unit_recno) : nullptr;
    if (!u || u->cont_team < 0 || u->cont_team >= d->team_count()) return 0;
    const ContestTeam& t = d->teams[size_t(u->cont_team)];
    if (u->cont_member < 0 || u->cont_member >= int32_t(t.competitors.size())) return 0;
    const ContestCompetitor& c = t.competitors[size_t(u->cont_member)];
    if (d->is_final_contest())
        return c.final_pick >= 0 && c.final_pick < int32_t(c.round_admits.size())
                   ? c.round_admits[size_t(c.final_pick)].recipe
                   : 0;
    for (const ContestRoundAdmit& admit : c.round_admits)
        if (admit.round == round) return admit.recipe;
    return 0;
}

bool CookCont::get_cooking_pos(int32_t unit_recno, int32_t& x, int32_t& y, int32_t& facing) {
    return give_cell(unit_cell(get_desc(), unit_recno, 0), x, y, facing);
}

bool CookCont::get_cooking_pos2(int32_t unit_recno, int32_t& x, int32_t& y, int32_t& facing) {
    return get_cooking_pos(unit_recno, x, y, facing);
}

// False for a rival's unit, because unit_cell() gives finish cells to the player's slots alone.
bool CookCont::get_finish_pos1(int32_t unit_recno, int32_t& x, int32_t& y, int32_t& facing) {
    return give_cell(unit_cell(get_desc(), unit_recno, 1), x, y, facing);
}

bool CookCont::get_finish_pos2(int32_t unit_recno, int32_t& x, int32_t& y, int32_t& facing) {
    return give_cell(unit_cell(get_desc(), unit_recno, 2), x, y, facing);
}

// An item counts only if it lies wholly inside the unit's own area, edges included: in an area
// from 10 to 20, an item spanning 12 to 20 counts and one spanning 12 to 21 does not. The search
// runs from the last placed item down, so the latest match is returned, or 0.
int32_t CookCont::find_area_item(int32_t unit_recno, int32_t item_type) {
    const CookContDesc* d = get_desc();
    const UnitPlayer* u = d ? contest_unit(unit_recno) : nullptr;
    const Place* p = get_place();
    if (!u || !p) return 0;
    const int16_t* area = d->player_area;
    if (u->cont_team >= 0) {
        if (u->cont_team >= d->team_count()) return 0;
        area = d->teams[size_t(u->cont_team)].area;
    }
    for (int32_t i = p->placed_items.count; i >= 1; --i) {
        const Item* item = p->get_placed_item(i);
        if (item && item->x1 >= area[0] && item->y1 >= area[1] && item->x2 <= area[2] &&
            item->y2 <= area[3] && item->item_type == item_type)
            return item->recno;
    }
    return 0;
}
