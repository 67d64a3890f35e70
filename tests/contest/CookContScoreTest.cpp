// A contest's scoring, ranking, prizes, outcome and end, on a hand-made description (and the
// sample HARBOUR contest for its award).
#include "ContestFlowFixture.h"
#include "contest/CCcksIn.h"
#include "food/IngreRes.h"
#include "food/PopRank.h"
#include "firm/FinanceAccount.h"
#include "tables/GamePlayRes.h"
#include "tables/SupplierRes.h"
#include "tables/T_CKCONT.h"
#include "tables/TuningValue.h"
#include "shell/Sys.h"

#include <cmath>

namespace {
class ContestScore : public ContestFlow {
protected:
    Recipe* dish = nullptr;
    int16_t tomato = 0;

    void SetUp() override {
        ContestFlow::SetUp();
        game_play_res.load("RESOURCE\\GAMEPLAY.RES", false);
        ingred_res.init();
        recipe_res.init();
        supplier_res.init();
        cook_cont_name_res.init();
        award_res.init();
        t_ckcont.load_text();
        tomato = int16_t(ingred_res.find_code("TOMATO"));
        ASSERT_GT(tomato, 0);
        set_test_known_recipes({{int16_t(recipe_res.find_recipe("STUFFEDP")), {tomato}, "Stuffed Peppers"}});
        dish = recipe_array.get(1);
        ASSERT_NE(dish, nullptr);
        c->recipe = 1;
    }
    void TearDown() override {
        cook_cont_cs_panel.mini_game_bonus = 0;
        cur_game.campaign_id = 0;
        award_res.deinit();
        cook_cont_name_res.deinit();
        supplier_res.deinit();
        ingred_res.deinit();
        recipe_res.deinit();
        ContestFlow::TearDown();
    }
    // The recipe's base rating set so that the dish, without a chef, rates `target`.
    void rate_dish(int32_t target) {
        RecipeInfo* info = recipe_res.get_recipe(dish->recipe);
        const float quality = dish->get_ingredient_quality_in_place(nullptr);
        const float skill = float(dish->calc_food_rating(nullptr, 1, 1)) * 3 - quality - float(info->base_rating);
        info->base_rating = int16_t(std::ceil(float(3 * target) - quality - std::round(skill)));
        ASSERT_EQ(dish->calc_food_rating(nullptr, 1, 1), target);
    }
    void make_final(bool final_contest) {
        cur_game.campaign_id = final_contest ? 1 : 0;
        d->contest_name = int16_t(cook_cont_name_res.find("FINAL"));
        ASSERT_EQ(d->is_final_contest(), final_contest);
    }
    void contest_ingredient(int16_t ingredient, int32_t quality) {
        int16_t n = int16_t(ingredient_array.add(ingredient, quality, 1, 0, 0));
        c->ingredients.add(&n);
    }
};
} // namespace

// The player's dish: the food rating within 0..100, at most 92 in the final unless a contest
// ingredient is the special supplier's best, then the cheat bonus and the mini-game bonus x
// EFFECT, cut toward zero and kept within 0..100.
TEST_F(ContestScore, TheDishScoreCapsAndBonuses) {
    ASSERT_FLOAT_EQ(tuning_real("MINIGAME", "EFFECT"), 0.5f);
    struct Case {
        const char* what;
        bool final_contest;
        int32_t super_quality; // a TOMATO contest ingredient of that quality, 0 none
        int32_t rating;
        int16_t cheat, mini_games;
        int32_t score;
    };
    const Case cases[] = {
        {"plain", false, 0, 80, 0, 0, 80},
        {"no cap outside the final", false, 0, 98, 0, 0, 98},
        {"final without the special offer", true, 0, 98, 0, 0, 92},
        {"final with the special offer", true, 100, 98, 0, 0, 98},
        {"an ordinary tomato is no special offer", true, 99, 98, 0, 0, 92},
        {"the bonus comes after the cap", true, 0, 98, 0, 10, 97},
        {"bonuses cut toward zero", false, 0, 80, 10, 7, 93},
        {"a huge bonus never wraps", false, 0, 80, 0, 32767, 100},
        {"a negative bonus stops at 0", false, 0, 80, 0, -32768, 0},
        {"a rating above 100 is kept at 100", false, 0, 130, -5, 0, 95},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        make_final(k.final_contest);
        rate_dish(k.rating);
        c->ingredients.clear(1);
        if (k.super_quality) contest_ingredient(tomato, k.super_quality);
        c->cheat_bonus = k.cheat;
        EXPECT_EQ(c->dish_score(1, nullptr, k.mini_games), k.score);
        // The cooking screen's panel shows the same score before the dish is cooked.
        cook_cont_cs_panel.mini_game_bonus = k.mini_games;
        EXPECT_EQ(CCcksIn::own_ratings(*c, nullptr).food, k.score);
    }
}

// The round: the player's dish and each team's contestant; a margin lifts a competitor over
// the player, margin 0 keeps its draw; a team the description no longer holds scores nothing.
TEST_F(ContestScore, ScoringTheRound) {
    rate_dish(80);
    d->rounds.resize(2);
    d->teams[0].competitors[0].min_score = d->teams[0].competitors[0].max_score = 40;
    d->teams[0].competitors[0].margin = 5;
    d->teams[1].competitors[0].min_score = d->teams[1].competitors[0].max_score = 40;
    c->round = 2;
    c->score_round();
    ASSERT_EQ(c->score_board.count, 3);
    // Sorted: team 0 beat the player by 1 to 5, team 1 kept its 40.
    const ScoreBoardEntry* e = c->score_board.entries;
    EXPECT_EQ(e[0].row, 0);
    EXPECT_GE(e[0].scores[1], 81);
    EXPECT_LE(e[0].scores[1], 85);
    EXPECT_EQ(e[0].scores[0], 0);
    EXPECT_EQ(e[1].row, -1);
    EXPECT_EQ(e[1].scores[1], 80);
    EXPECT_EQ(e[2].row, 1);
    EXPECT_EQ(e[2].scores[1], 40);

    // Team 1 gone from the description: its row keeps what it had.
    d->teams.resize(1);
    c->round = 1;
    c->score_round();
    EXPECT_EQ(c->score_board.entries[c->score_board.find_row(1)].scores[0], 0);
}

TEST_F(ContestScore, TheBoardHasARowPerCompetitorAndSortsTies) {
    ScoreBoard board;
    board.create(d);
    ASSERT_EQ(board.count, 3);
    EXPECT_EQ(board.entries[0].row, -1);
    EXPECT_EQ(board.entries[1].row, 0);
    EXPECT_EQ(board.entries[2].row, 1);
    for (int i = 0; i < 3; ++i)
        board.entries[i].scores[0] = 50;
    board.entries[2].scores[1] = 1;
    board.sort(false);
    EXPECT_EQ(board.entries[0].row, 1); // the higher total
    EXPECT_EQ(board.entries[1].row, -1); // ties: the player before the team
    board.sort(true);
    EXPECT_EQ(board.entries[1].row, 0); // the campaign's final: after it
    EXPECT_EQ(board.entries[2].row, -1);
    EXPECT_EQ(board.find_row(5), 3);
}

// Awards and prizes by the player's place; the winner's recipes and chefs.
TEST_F(ContestScore, PrizesByPlace) {
    Group* group = player_group(0);
    player.known_ingredients.assign(size_t(tomato) + 1, 0);
    std::strcpy(d->award_name, "Cooking Competition");
    d->rounds.resize(2);
    d->places.resize(3);
    for (int p = 0; p < 3; ++p) {
        ContestPlacePrize& prize = d->places[size_t(p)];
        prize.cash = float(1000 * (3 - p));
        prize.reputation = int16_t(0xF6); // -10 as a signed byte
        prize.morale = 5;
        prize.popularity = {7};
        prize.skill_recipe = int16_t(recipe_res.get_count() + 1); // out of range: no skill
    }
    d->places[0].ingredients = {tomato};
    d->places[0].recipes = {dish->recipe, int16_t(recipe_res.find_recipe("RISOTTO"))};
    UnitChef* chef = team_chef();
    chef->popularity = 50;
    c->round_recipes[0] = 1;
    auto place_player = [&](int32_t p) {
        c->score_board.free();
        c->score_board.create(d);
        std::swap(c->score_board.entries[0].row, c->score_board.entries[p].row);
    };
    struct Case {
        int32_t place; // 0-based
        const char* award;
        float cash;
    };
    // Fourth of three places: neither award nor prize.
    d->teams.resize(3);
    for (const Case& k : {Case{3, nullptr, 0}, Case{2, "Cooking Competition3", 1000}, Case{0, "Cooking Competition1", 3000}}) {
        SCOPED_TRACE(k.place);
        award_array.clear();
        const float cash_before = group->get_cash();
        const int8_t popularity_before = chef->popularity;
        place_player(k.place);
        c->apply_results();
        EXPECT_EQ(award_array.count, k.award ? 1 : 0);
        if (k.award) {
            EXPECT_GT(award_array.find_by_code(k.award), 0);
        }
        EXPECT_FLOAT_EQ(group->get_cash() - cash_before, k.cash);
        EXPECT_EQ(chef->popularity, k.award ? popularity_before - 10 : popularity_before);
    }
    // The winner: the round's recipe ranked, more popular and noted; the chef noted; the prize
    // recipe not held yet added once, the one held not again; the ingredient learnt.
    EXPECT_GT(pop_rank.find_recipe(1), 0);
    EXPECT_FLOAT_EQ(dish->popularity, 7);
    EXPECT_EQ(dish->note_count, 1);
    EXPECT_NE(chef->get_award(1), nullptr);
    EXPECT_EQ(recipe_array.size(), 2);
    EXPECT_EQ(player.known_ingredients[size_t(tomato)], 1);
    pop_rank.deinit();
}

// The outcome: the win or lose texts give the next contest and the place's script; without a
// next contest the place holds none.
TEST_F(ContestScore, OutcomeByResult) {
    std::strcpy(d->win_next, "FINAL.TXT");
    std::strcpy(d->win_script, "WON.TXT");
    std::strcpy(d->lose_script, "LOST.TXT");
    std::strcpy(place->script_name, "HALL.TXT");
    const CookContDesc kept = *d;
    struct Case {
        const char* what;
        bool completed, player_first;
        const char* contest;
        const char* script;
    };
    const Case cases[] = {
        {"won", true, true, "FINAL.TXT", "WON.TXT"},
        {"lost", true, false, "", "LOST.TXT"},
        {"quit while leading", false, true, "", "LOST.TXT"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        place->set_contest_name("FLOW.TXT");
        c->desc = d = new CookContDesc(kept);
        c->score_board.create(d);
        if (!k.player_first) std::swap(c->score_board.entries[0].row, c->score_board.entries[1].row);
        c->apply_outcome(k.completed);
        EXPECT_STREQ(c->contest_name, k.contest);
        EXPECT_EQ(place->is_contest_active(), k.contest[0] != 0);
        EXPECT_STREQ(place->script_name, k.script);
        EXPECT_EQ(c->score_board.count, 0);
    }
    // An empty script starts the place's own again.
    place->set_contest_name("FLOW.TXT");
    c->desc = d = new CookContDesc;
    std::strcpy(place->script_name, "HALL.TXT");
    place->script_reload = 0;
    c->apply_outcome(false);
    EXPECT_STREQ(place->script_name, "HALL.TXT");
    EXPECT_EQ(place->script_reload, 1);
}

// The end of a contest: the dishes go, every unit of the hall goes (contest units and others),
// the view leaves for the city and the outcome applies (here the lose texts: quit).
TEST_F(ContestScore, EndingEmptiesTheHallAndAppliesTheOutcome) {
    std::strcpy(d->lose_next, "AGAIN.TXT");
    std::strcpy(d->lose_script, "LOST.TXT");
    d->player_dish_item = 40;
    d->teams[1].dish_item = 41;
    contest_unit(-1, 1);
    contest_unit(0, 0);
    place->units.push_back(int16_t(unit_array.add_unit(Unit::TYPE_STORY))); // the hall's host
    c->score_board.create(d);
    place_view.mode = PV_MODE_CONTEST;
    sys.view_mode = VIEW_MODE_PLACE;
    c->end_contest(false);
    EXPECT_TRUE(place->units.empty());
    EXPECT_EQ(unit_array.get_live_count(), 0);
    EXPECT_EQ(sys.view_mode, VIEW_MODE_CITY);
    EXPECT_EQ(place_view.mode, PV_MODE_PLAIN);
    EXPECT_STREQ(c->contest_name, "AGAIN.TXT");
    EXPECT_STREQ(place->script_name, "LOST.TXT");
    EXPECT_EQ(c->phase, CookCont::PHASE_SET) << "the next contest starts afresh";
}
