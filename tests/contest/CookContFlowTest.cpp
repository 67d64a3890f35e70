// A contest's life after registration (start, cooking, scoring, next round) and the checks
// and queries the contest screens and the contest chefs ask of it, on a hand-made description
// in a place of the floor array.
#include "ContestFlowFixture.h"

// Drives a contest through its phases and asks it the questions the screens and chefs need
// answered. start_contest opens round 1, start_cooking moves it to the cooking phase, finish_round
// stores the recipe and builds the score board, and next_round clears the choices and opens the
// round after. The tests share the fixture's contest c, its description d and the place that holds
// them, and set phase and round directly instead of playing through the earlier steps. The later
// tests cover who may register, what can be cooked, and where units and items stand.
TEST_F(ContestFlow, StartContestPaysTheFeeAndResetsTheRound) {
    Group* group = player_group(1000);
    d->reg_fee = 300;
    // Leftovers of an earlier contest, set so that the checks can tell a real reset from fields
    // that were 0 anyway.
    c->cheat_bonus = 40;
    c->round = 3;
    c->round_recipes[2] = 7;
    cc_mini_game1_panel.attempt_count = cc_mini_game5_panel.attempt_count = 2;
    c->start_contest();
    EXPECT_EQ(c->step, 5);
    EXPECT_EQ(place_view.mode, 2);
    EXPECT_EQ(c->phase, CookCont::PHASE_ROUND);
    EXPECT_EQ(c->round, 1);
    // 1000 less the fee of 300.
    EXPECT_FLOAT_EQ(group->get_cash(), 700);
    EXPECT_EQ(c->cheat_bonus, 0);
    EXPECT_EQ(c->round_recipes[2], 0);
    EXPECT_EQ(cc_mini_game1_panel.attempt_count + cc_mini_game5_panel.attempt_count, 0);

    d->reg_fee = 0;
    c->start_contest();
    EXPECT_FLOAT_EQ(group->get_cash(), 700); // no fee, no booking
}

TEST_F(ContestFlow, TheFinalDrawsAPickPerTeamFromTheLast) {
    cur_game.campaign_id = 1;
    cook_cont_name_res.init();
    d->contest_name = int16_t(cook_cont_name_res.find("FINAL"));
    ASSERT_TRUE(d->is_final_contest());
    for (ContestTeam& t : d->teams)
        t.competitors[0].round_admits = {{1, 11}, {1, 12}, {1, 13}};
    misc.set_random_seed(99);
    // A second generator with the same seed foretells the draws. This holds only as long as
    // start_contest takes no other random number from misc before them.
    Misc expected;
    expected.set_random_seed(99);
    // The order matters: the last team draws first, so its value has to be taken first from the
    // copy. The initialisers of one declaration run from left to right.
    const int32_t last = expected.random_range(0, 2), first = expected.random_range(0, 2);
    c->start_contest();
    EXPECT_EQ(d->teams[1].competitors[0].final_pick, last);
    EXPECT_EQ(d->teams[0].competitors[0].final_pick, first);

    // In a final every team cooks with its first competitor, and the pick names its recipe.
    UnitPlayer* rival = contest_unit(1, 0);
    EXPECT_EQ(c->rival_cook(1), 0);
    // The admits are 11, 12 and 13, so a pick of 0, 1 or 2 means recipe 11 plus the pick.
    EXPECT_EQ(c->get_contestant_recipe(rival->recno), 11 + last);
    cook_cont_name_res.deinit();
    cur_game.campaign_id = 0;
}

TEST_F(ContestFlow, StartCookingGivesTheActsOnlyInThePreparedRound) {
    UnitChef* first = team_chef();
    UnitChef* second = team_chef();
    // The chefs are crossed over on purpose: the second chef stands in slot 1. With c->chef at 2,
    // the unit that cooks is found by its chef and not by its slot.
    UnitPlayer* cooking = contest_unit(-1, 1, int16_t(second->recno));
    UnitPlayer* waiting = contest_unit(-1, 2, int16_t(first->recno));
    // Admitted to round 2, this competitor cooks there and the first one of the team waits.
    d->teams[0].competitors[1].round_admits = {{2, 5}};
    UnitPlayer* rival = contest_unit(0, 1);
    UnitPlayer* idle = contest_unit(0, 0);
    UnitPlayer* other_team_cook = contest_unit(1, 0);
    c->round = 2;
    c->chef = 2;
    c->round_over = 1;
    c->cheat_bonus = 20;

    // In any phase but the prepared round the call must leave acts and flags alone, so the stale
    // round_over of 1 survives.
    c->phase = CookCont::PHASE_SET;
    c->start_cooking();
    EXPECT_EQ(cooking->cont_act, 0);
    EXPECT_EQ(c->round_over, 1);

    c->phase = CookCont::PHASE_ROUND;
    c->start_cooking();
    EXPECT_EQ(c->round_over, 0);
    // 95 is the act of a unit that cooks and 96 that of one that waits.
    EXPECT_EQ(cooking->cont_act, 95);
    EXPECT_EQ(waiting->cont_act, 96);
    EXPECT_EQ(rival->cont_act, 95);
    EXPECT_EQ(idle->cont_act, 96);
    EXPECT_EQ(other_team_cook->cont_act, 95); // nobody admitted: the first cooks
    EXPECT_EQ(c->cheat_bonus, 0);
    EXPECT_EQ(c->phase, CookCont::PHASE_COOKING);
}

TEST_F(ContestFlow, FinishRoundStoresTheRecipeOfTheRound) {
    c->round = 3;
    c->recipe = 6;
    c->phase = CookCont::PHASE_COOKING;
    recipe_menu_interface.is_open = 1;
    cook_cont_cs_panel.visible = 1;
    c->finish_round();
    // Rounds count from 1 and the array from 0, so round 3 is stored at index 2.
    EXPECT_EQ(c->round_recipes[2], 6);
    EXPECT_EQ(c->round_recipes[1], 0);
    EXPECT_EQ(c->phase, CookCont::PHASE_SCORED);
    EXPECT_EQ(c->step, 20);
    // Both were opened above; the end of the round closes them.
    EXPECT_FALSE(recipe_menu_interface.is_open);
    EXPECT_EQ(cook_cont_cs_panel.visible, 0);
    ASSERT_NE(c->score_board.entries, nullptr);
    // One row for the player and one for each of the two teams.
    EXPECT_EQ(c->score_board.count, 3);
}

TEST_F(ContestFlow, NextRoundClearsTheChoicesAndTheDishes) {
    c->round = 2;
    c->recipe = 4;
    c->chef = 1;
    c->cheat_bonus = 10;
    int16_t ingredient = 3;
    c->ingredients.add(&ingredient);
    d->player_dish_item = 40;
    d->teams[0].dish_item = 41;
    d->teams[1].dish_item = 42;
    // The new round number is both returned and stored.
    EXPECT_EQ(c->next_round(), 3);
    EXPECT_EQ(c->round, 3);
    EXPECT_EQ(c->phase, CookCont::PHASE_ROUND);
    EXPECT_EQ(c->step, 13);
    EXPECT_EQ(c->recipe, 0);
    EXPECT_EQ(c->chef, 0);
    EXPECT_EQ(c->cheat_bonus, 0);
    EXPECT_EQ(c->ingredients.count, 0);
    // All three dish items are cleared; a sum is enough, as item numbers are not negative.
    EXPECT_EQ(d->player_dish_item + d->teams[0].dish_item + d->teams[1].dish_item, 0);
}

// The cooking starts on the contest's "go" music and the scoring of a round changes to the score
// board's, as the output plays them.
TEST_F(ContestFlow, CookingAndScoringCueTheirMusic) {
    const CueMusicScope cue_music;
    ASSERT_NE(music_script, nullptr);
    contest_unit(-1, 1);
    c->round = 1;
    c->chef = 1;

    c->phase = CookCont::PHASE_ROUND;
    c->start_cooking();
    EXPECT_TRUE(music_plays("COOK.WAV"));
    EXPECT_FALSE(music_plays("SCORE.WAV"));

    c->recipe = 2;
    c->finish_round();
    EXPECT_TRUE(music_plays("SCORE.WAV"));
    // The cooking music has to stop when the score board's begins, not play on beneath it.
    EXPECT_FALSE(music_plays("COOK.WAV"));
}

TEST_F(ContestFlow, TeamChefsAndThePlace) {
    EXPECT_EQ(c->get_place(), place);
    UnitChef* chef = team_chef();
    EXPECT_EQ(c->get_team_chef(1), chef);
    // Team chefs are numbered from 1, so 0 and a number past the team both give null.
    EXPECT_EQ(c->get_team_chef(0), nullptr);
    EXPECT_EQ(c->get_team_chef(2), nullptr);
}

// The answers are 1 for a chef who qualifies, 0 when the team is full and 2 when a required skill
// is missing or too low.
TEST_F(ContestFlow, CheckChefAnswers) {
    // Recipe 3 must exist for the second requirement. The maximum makes sure that a longer table
    // is never cut.
    recipe_res.recipes.resize(std::max<size_t>(recipe_res.recipes.size(), 3));
    // Level, class, type, recipe: the first asks 20 in class 1 and type 2, the second asks 30 in
    // recipe 3. Reaching a level exactly is enough, while 29 fails.
    d->skill_reqs = {{20, 1, 2, 0}, {30, 0, 0, 3}};
    struct Case {
        const char* name;
        int team_size;
        float cuisine;
        std::vector<UnitChef::RecipeSkill> recipes;
        int32_t answer;
    } cases[] = {
        {"qualifies", 0, 25, {{3, 30}}, 1},     {"team full", 2, 25, {{3, 30}}, 0},
        {"recipe skill missing", 0, 25, {}, 2}, {"recipe skill low", 0, 25, {{3, 29}}, 2},
        {"cuisine low", 1, 10, {{3, 30}}, 2},
    };
    for (const Case& k : cases) {
        c->team.clear(1);
        for (int i = 0; i < k.team_size; ++i)
            team_chef();
        UnitChef* chef = unit_array.get_unit(unit_array.add_unit(Unit::TYPE_CHEF))->as_chef();
        // Class 1 and type 2 are stored at [0][1], as the skill table counts from 0.
        chef->cuisine_skill[0][1] = k.cuisine;
        chef->recipe_skills = k.recipes;
        EXPECT_EQ(c->check_chef(chef->recno), k.answer) << k.name;
    }
}

// Each step meets one more rule, so the next expectation fails for the following reason alone. The
// order of the steps is therefore part of the test.
TEST_F(ContestFlow, CanRegisterStopsAtTheFirstFailingRule) {
    recipe_res.recipes.resize(std::max<size_t>(recipe_res.recipes.size(), 3));
    d->reg_fee = 500;
    d->rounds[0].recipe = 3;
    // Owning one of ingredients 7 and 8 will do, as the minimum is 1.
    d->rounds[0].ingredients = {7, 8};
    d->rounds[0].min_ingredients = 1;
    Group* group = player_group(400);
    EXPECT_FALSE(c->can_register()) << "cash below the fee";
    cur_game.tutorial_id = 5;
    EXPECT_FALSE(c->can_register()) << "in a tutorial the fee is not asked: the recipe is";
    set_test_known_recipes({{3, {}}});
    EXPECT_FALSE(c->can_register()) << "no ingredient of the round owned";
    // Indexed by ingredient number, so the ninth entry stands for ingredient 8.
    player.known_ingredients = {0, 0, 0, 0, 0, 0, 0, 0, 1}; // the company knows ingredient 8
    EXPECT_FALSE(c->can_register()) << "no candidate";
    UnitChef* chef = candidate();
    EXPECT_TRUE(c->can_register());
    c->team.clear(1);
    team_chef();
    team_chef();
    EXPECT_FALSE(c->can_register()) << "team full";
    c->team.clear(1);
    (void)chef;

    // A round without a recipe asks for no ingredient.
    d->rounds[0].recipe = 0;
    player.known_ingredients.clear();
    EXPECT_TRUE(c->can_register());
    // The tutorial number is global and would waive the fee in later tests.
    cur_game.tutorial_id = 0;
}

TEST_F(ContestFlow, CanCookAgainstTheRoundsMinimum) {
    d->rounds[1].ingredients = {4, 5, 6};
    d->rounds[1].min_ingredients = 2;
    // c->recipe picks from this list, counting from 1, and is not the recipe number 9 or 10. The
    // first has one of the round's ingredients, 4; the second has two, 4 and 6, which meets the
    // minimum of 2. With 0 no recipe is chosen.
    set_test_known_recipes({{9, {4}}, {10, {4, 6}}});
    c->round = 2;
    c->recipe = 0;
    EXPECT_FALSE(c->can_cook());
    c->recipe = 1;
    EXPECT_FALSE(c->can_cook());
    c->recipe = 2;
    EXPECT_TRUE(c->can_cook());
}

TEST_F(ContestFlow, PositionsOfPlayerAndTeamUnits) {
    d->teams[1].competitors[1].cook = {14, 3, 6};
    UnitPlayer* mine = contest_unit(-1, 2);
    UnitPlayer* theirs = contest_unit(1, 1);
    int32_t x = 0, y = 0, f = 0;
    ASSERT_TRUE(c->get_cooking_pos(mine->recno, x, y, f));
    EXPECT_EQ(std::vector<int32_t>({x, y, f}), std::vector<int32_t>({6, 8, 1}));
    ASSERT_TRUE(c->get_cooking_pos2(theirs->recno, x, y, f));
    EXPECT_EQ(std::vector<int32_t>({x, y, f}), std::vector<int32_t>({14, 3, 6}));
    ASSERT_TRUE(c->get_finish_pos1(mine->recno, x, y, f));
    EXPECT_EQ(std::vector<int32_t>({x, y, f}), std::vector<int32_t>({7, 12, 4}));
    ASSERT_TRUE(c->get_finish_pos2(mine->recno, x, y, f));
    EXPECT_EQ(std::vector<int32_t>({x, y, f}), std::vector<int32_t>({8, 12, 5}));
    // Finishing positions are kept per player slot, so a rival team's unit has none and the call
    // returns false.
    EXPECT_FALSE(c->get_finish_pos1(theirs->recno, x, y, f));
    EXPECT_FALSE(c->get_cooking_pos(contest_unit(-1, 3)->recno, x, y, f)); // no such slot
}

TEST_F(ContestFlow, AreaItemsOnTheEdgeAndBeyond) {
    UnitPlayer* mine = contest_unit(-1, 1);
    UnitPlayer* theirs = contest_unit(0, 0);
    // An item is found only through the place's list, so it must be added there as well as to the
    // global item array.
    auto place_item = [&](int16_t type, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
        int32_t n = item_array.add_item(Item{});
        Item* item = item_array.get(n);
        item->recno = n;
        item->item_type = type;
        item->x1 = x1, item->y1 = y1, item->x2 = x2, item->y2 = y2;
        place->placed_items.add(&n);
        return n;
    };
    // This item reaches the limits of the player's area and still counts as inside. The one of
    // type 4 on the same cells shows that the type is compared too.
    const int32_t edge = place_item(3, 5, 7, 8, 9);
    place_item(4, 5, 7, 8, 9);
    EXPECT_EQ(c->find_area_item(mine->recno, 3), edge);
    EXPECT_EQ(c->find_area_item(theirs->recno, 3), 0);
    const int32_t beyond = place_item(5, 2, 2, 6, 4); // one cell past the team's x2
    (void)beyond;
    EXPECT_EQ(c->find_area_item(theirs->recno, 5), 0);
    // Ends at x 5 instead of 6 and so fits. The search has to pass over the earlier item of the
    // same type that sticks out.
    const int32_t inside = place_item(5, 2, 2, 5, 4);
    EXPECT_EQ(c->find_area_item(theirs->recno, 5), inside);
}

TEST_F(ContestFlow, AMasterContestNeedsAllThreeNationalFirsts) {
    award_res.init();
    d->grade = CookContDesc::GRADE_MASTER;
    player_group(0);
    candidate();
    const char* codes[] = {"Italian National Cooking Contest 11", "French National Cooking Contest 11",
                           "American National Cooking Contest 11"};
    // Checked beforehand, because a code unknown to the award table would make the refusal below
    // pass for the wrong reason.
    for (const char* code : codes)
        ASSERT_NE(award_res.find(code), 0) << code;
    award_array.add_award_by_code(codes[0]);
    award_array.add_award_by_code(codes[1]);
    // Two of the three awards are not enough; the third is the only thing that changes before the
    // next call.
    EXPECT_FALSE(c->can_register());
    award_array.add_award_by_code(codes[2]);
    EXPECT_TRUE(c->can_register());
    award_res.deinit();
}
