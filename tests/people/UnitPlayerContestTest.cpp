// The avatar's part in a cooking contest, moved by the contest's own flow: its positions and
// poses, the dish it cooks, the end of the round, and the share of the cooking time each
// cooking step gets.
#include <cmath>
#include "shell/Sys.h"
#include "contest/CCcksIn.h"
#include "../contest/ContestFlowFixture.h"
#include "food/RecipeRes.h"
#include "game/GameTime.h"
#include "platform/MessageBox.h"
#include "tables/GamePlayRes.h"
#include "tables/TuningValue.h"

#include <gtest/gtest.h>

namespace {
class AvatarContest : public ContestFlow {
protected:
    UnitPlayer* entered(int8_t team, int8_t member, int16_t chef = 0) {
        UnitPlayer* u = contest_unit(team, member, chef);
        u->floor_recno = c->place;
        u->set_task(UnitPlayer::TASK_COOK_CONT, 0);
        return u;
    }
    // The contest names the next step, as its flow does.
    static void act(UnitPlayer* u, int16_t step) {
        u->cont_act = step;
        u->task_event(1);
    }
};
} // namespace

TEST_F(AvatarContest, EachStepTakesItsPlaceAndPoseAndReturnsToWaiting) {
    UnitChef* chef = team_chef();
    UnitPlayer* u = entered(-1, 2, int16_t(chef->recno));
    EXPECT_EQ(u->task.task_step, UnitPlayer::STEP_CONT_WAIT);
    u->task_process();
    EXPECT_EQ(u->task.task_step, UnitPlayer::STEP_CONT_WAIT) << "waits for the contest";

    struct Case {
        int16_t step;
        int32_t order, x, y, param, dir8;
    } cases[] = {
        {UnitPlayer::STEP_CONT_WAVE, UnitOrder::WAVE, 6, 8, 0, 1},
        {UnitPlayer::STEP_CONT_SERVE, UnitOrder::MOVE, 6, 8, 1, 1},
        {UnitPlayer::STEP_CONT_WIN, UnitOrder::WIN, 7, 12, 0, 4},
        {UnitPlayer::STEP_CONT_LOSE, UnitOrder::LOSE, 8, 12, 1, 5},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.step);
        act(u, k.step);
        EXPECT_EQ(u->task.task_step, k.step);
        EXPECT_EQ(u->cont_act, 0) << "taken";
        u->order = UnitOrder();
        u->action = UnitAction(UnitAction::IDLE, 0, 0, 0); // the last pose has played
        u->task_process();
        EXPECT_EQ(u->order.order_id, k.order);
        EXPECT_EQ(u->order.x, k.x);
        EXPECT_EQ(u->order.y, k.y);
        EXPECT_EQ(u->order.param, k.param);
        EXPECT_EQ(int(u->order_facing.get_dir8()), k.dir8);
        u->task_event(1);
        EXPECT_EQ(u->task.task_step, UnitPlayer::STEP_CONT_WAIT);
    }
    // While a dish is presented the other losing pose.
    c->presented_unit = int16_t(u->recno);
    act(u, UnitPlayer::STEP_CONT_LOSE);
    u->order = UnitOrder();
    u->action = UnitAction(UnitAction::IDLE, 0, 0, 0);
    u->task_process();
    EXPECT_EQ(u->order.param, 2);
}

TEST_F(AvatarContest, AnUnknownNextStepIsReportedAndTheAvatarWaits) {
    UnitPlayer* u = entered(-1, 2);
    platform_message_box_reset_log();
    u->task_event(1);
    EXPECT_EQ(platform_message_box_last_text(), "Cooking Contest Unknown NextTaskState??");
    EXPECT_EQ(u->task.task_step, UnitPlayer::STEP_CONT_WAIT);
    EXPECT_EQ(u->task.task_id, UnitPlayer::TASK_COOK_CONT) << "the message is answered and the task goes on";
}

// The contest's start of cooking sends the cook to step 95, which cooks the dish as a stacked
// task; a dish that cannot be cooked (no recipe entered) ends it, and the task finishes.
TEST_F(AvatarContest, CookingStacksTheDishAndAFailedDishEndsTheTask) {
    UnitChef* chef = team_chef();
    UnitPlayer* u = entered(-1, 2, int16_t(chef->recno));
    c->phase = CookCont::PHASE_ROUND;
    c->chef = 1;
    c->start_cooking();
    EXPECT_EQ(u->task.task_step, UnitPlayer::STEP_CONT_COOK);
    u->task_process();
    EXPECT_EQ(u->task.task_id, UnitPlayer::TASK_PREPARE_FOOD);
    EXPECT_EQ(u->task.task_step, UnitPlayer::STEP_PREP_SET_UP);
    EXPECT_EQ(u->task_stack_depth, 1);
    for (int i = 0; i < 4 && u->task.task_id == UnitPlayer::TASK_PREPARE_FOOD; ++i)
        u->task_process();
    EXPECT_EQ(u->task.task_id, UnitPlayer::TASK_COOK_CONT);
    EXPECT_EQ(u->task.task_step, UnitPlayer::STEP_CONT_DONE) << "failed outside a finished round";
    u->task_process();
    EXPECT_EQ(u->task.task_id, 0);
}

TEST_F(AvatarContest, ThePlayersCookFinishingEndsTheRoundAndStopsTheRivals) {
    UnitChef* chef = team_chef();
    UnitPlayer* mine = entered(-1, 2, int16_t(chef->recno));
    UnitPlayer* helper = entered(-1, 1, 0);
    UnitPlayer* rival = entered(0, 0);
    UnitPlayer* rival_done = entered(1, 0);
    c->chef = 1;
    for (UnitPlayer* u : {mine, helper, rival})
        u->task.task_step = UnitPlayer::STEP_CONT_COOK;
    rival_done->task.task_step = UnitPlayer::STEP_CONT_WAIT;
    for (UnitPlayer* u : {helper, rival, rival_done})
        u->order = UnitOrder(32, 0, 1, 1, 9);

    helper->task_event(1);
    EXPECT_EQ(c->round_over, 0) << "only the round's cook ends it";
    mine->task_event(1);
    EXPECT_EQ(c->round_over, 1);
    EXPECT_EQ(mine->task.task_step, UnitPlayer::STEP_CONT_WAIT);
    EXPECT_EQ(rival->order.param, 0);
    EXPECT_EQ(rival_done->order.param, 9) << "not at step 95";
    EXPECT_EQ(helper->order.param, 9) << "the player's own team";

    // A rival's failed dish after the round is over waits for the contest instead of ending.
    rival->task_event(0);
    EXPECT_EQ(rival->task.task_step, UnitPlayer::STEP_CONT_WAIT);
}

TEST_F(AvatarContest, EachCookingStepGetsItsShareOfTheContestTime) {
    const CookingStep steps[3] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 2}};
    const CookingStepList list{3, steps};
    game_play_res.load((std::string(MV_GAME_DIR) + "/RESOURCE/GAMEPLAY.RES").c_str(), false);
    const float speed = GameTime::pro_speed;
    GameTime::pro_speed = tuning_real("PROGAME", "PROSPEED");
    const float whole = tuning_real("COOKMETH", "MAXANIM") * GameTime::pro_speed / 1000.0f;
    ASSERT_GT(whole, 0.0f);
    EXPECT_FLOAT_EQ(UnitPlayer::contest_step_minutes(list, 2), whole / 2);
    EXPECT_FLOAT_EQ(UnitPlayer::contest_step_minutes(list, 0), whole / 4);
    EXPECT_EQ(UnitPlayer::contest_step_minutes(list, 3), 0.0f) << "no such step";
    GameTime::pro_speed = speed;
    game_play_res.free();
}

// The contest dish's steps run in turn over the contest's time: a timed step waits its share
// of it, a hall without the step's appliance lets the step pass as done, and the dish done by
// the player's cook ends the round.
TEST_F(AvatarContest, TheDishsStepsShareTheContestTimeAndFinishTheRound) {
    game_play_res.load((std::string(MV_GAME_DIR) + "/RESOURCE/GAMEPLAY.RES").c_str(), false);
    const float speed = GameTime::pro_speed;
    GameTime::pro_speed = 1.0f;
    const float whole = tuning_real("COOKMETH", "MAXANIM") / 1000.0f;
    RecipeInfo& dish = recipe_res.recipes.emplace_back();
    dish.step_count = 3;
    dish.steps[0] = {32, 50, 1}; // timed: a quarter of the time
    dish.steps[1] = {25, 51, 1};
    dish.steps[2] = {34, 52, 2}; // timed: half of it
    set_test_known_recipes({{int16_t(recipe_res.get_count())}});
    c->recipe = 1;
    UnitChef* chef = team_chef();
    c->chef = 1;
    const float clock = game_time.minutes;
    // The dish cooked from a time of day on which the clock runs `factor` times faster: its
    // timed steps wait their share of the round's time, so that many times the clock's minutes
    // (before 06:00 the clock runs four times faster, and a round after midnight would be over
    // in a quarter of its time).
    const auto cook_from = [&](float time_of_day, float factor) {
        SCOPED_TRACE(time_of_day);
        c->round_over = 0;
        UnitPlayer* u = entered(-1, 2, int16_t(chef->recno));
        act(u, UnitPlayer::STEP_CONT_COOK);
        u->task_process();
        ASSERT_EQ(u->task.task_id, UnitPlayer::TASK_PREPARE_FOOD);
        game_time.minutes = time_of_day;

        // Frames until the dish waits on a timed step (or is done); the step index it is at.
        auto run = [&] {
            for (int i = 0; i < 20 && u->task.task_id == UnitPlayer::TASK_PREPARE_FOOD; ++i) {
                const int32_t was = u->task.task_step;
                u->task_process();
                if (was == UnitPlayer::STEP_PREP_WAIT && u->task.task_step == UnitPlayer::STEP_PREP_WAIT) break;
            }
            return int32_t(u->task.task_state);
        };
        // Each of its steps adds the frame's game time to the cooking screen's: 40 ms at speed 2.
        const uint32_t elapsed = sys.elapsed_ms;
        const int16_t game_speed = sys.game_speed;
        sys.elapsed_ms = 40, sys.game_speed = 2;
        cook_cont_cs_panel.cook_time = 0;
        EXPECT_EQ(run(), 0);
        EXPECT_GT(cook_cont_cs_panel.cook_time, 0.0f);
        EXPECT_EQ(std::fmod(cook_cont_cs_panel.cook_time, 80.0f), 0.0f);
        sys.elapsed_ms = elapsed, sys.game_speed = game_speed;
        game_time.minutes += factor * whole / 4 - 0.5f;
        EXPECT_EQ(run(), 0) << "a quarter of the time not yet over";
        EXPECT_EQ(u->task.task_step, UnitPlayer::STEP_PREP_WAIT);
        game_time.minutes += 1.0f;
        EXPECT_EQ(run(), 2) << "the second step passed without its appliance";
        game_time.minutes += factor * whole / 2 - 0.5f;
        EXPECT_EQ(run(), 2);
        game_time.minutes += 1.0f;
        run();
        EXPECT_EQ(u->task.task_id, UnitPlayer::TASK_COOK_CONT);
        EXPECT_EQ(u->task.task_step, UnitPlayer::STEP_CONT_WAIT) << "the dish is done";
        EXPECT_EQ(c->round_over, 1);
    };
    cook_from(600, 1);
    cook_from(60, 4);

    recipe_res.recipes.pop_back();
    game_time.minutes = clock;
    GameTime::pro_speed = speed;
    game_play_res.free();
}

// The contestant's appliance of the step's type comes from the contest's area: the method
// order works on it for the step's share of the time, the next step of the same type keeps it,
// and the dish's end gives it back. A rival still cooking when the round is over stops.
TEST_F(AvatarContest, TheAreasApplianceTakesTheMethodOrderAndARivalStopsAtTheRoundsEnd) {
    game_play_res.load((std::string(MV_GAME_DIR) + "/RESOURCE/GAMEPLAY.RES").c_str(), false);
    const float speed = GameTime::pro_speed;
    GameTime::pro_speed = 1.0f;
    const float whole = tuning_real("COOKMETH", "MAXANIM") / 1000.0f;
    RecipeInfo& dish = recipe_res.recipes.emplace_back();
    dish.step_count = 2;
    dish.steps[0] = {26, 50, 2};
    dish.steps[1] = {28, 50, 1};
    set_test_known_recipes({{int16_t(recipe_res.get_count())}});
    c->recipe = 1;
    int32_t stove = item_array.add_item(Item{});
    Item* item = item_array.get(stove);
    item->recno = stove;
    item->item_type = 50;
    item->x1 = 6, item->y1 = 8, item->x2 = 7, item->y2 = 9; // inside the player's area
    place->placed_items.add(&stove);
    UnitChef* chef = team_chef();
    c->chef = 1;
    const float clock = game_time.minutes;
    game_time.minutes = 600; // by day, the clock at its own pace
    UnitPlayer* u = entered(-1, 2, int16_t(chef->recno));
    act(u, UnitPlayer::STEP_CONT_COOK);
    u->task_process();
    u->task_process();
    game_time.minutes = clock;
    EXPECT_EQ(u->use_item_3, stove);
    const UnitOrder& first = u->order.order_id ? u->order : u->pending_order;
    EXPECT_EQ(first.order_id, 26);
    EXPECT_EQ(first.target, stove);
    EXPECT_EQ(std::vector<int32_t>({first.x, first.y}), std::vector<int32_t>({6, 8}));
    EXPECT_EQ(first.param, int32_t(whole * 2 / 3)) << "two thirds of the contest time";
    // The order ends well.
    u->order = u->pending_order = UnitOrder();
    u->action = UnitAction(UnitAction::IDLE, 0, 0, 0);
    u->task_event(1);
    u->task_process(); // a method without a wait
    u->task_process(); // nor a follow-up: the next step
    EXPECT_EQ(u->task.task_state, 1);
    u->task_process();
    EXPECT_EQ(u->use_item_3, stove) << "kept for a step of its type";
    EXPECT_EQ(u->order.order_id, 28);
    u->end_task();
    EXPECT_EQ(u->use_item_3, 0) << "given back";

    // A rival cooking at the end of the round gives up its dish and waits for the contest.
    d->teams[0].competitors[0].round_admits = {{0, int16_t(recipe_res.get_count())}};
    UnitPlayer* rival = entered(0, 0);
    act(rival, UnitPlayer::STEP_CONT_COOK);
    rival->task_process();
    ASSERT_EQ(rival->task.task_id, UnitPlayer::TASK_PREPARE_FOOD);
    c->round_over = 1;
    for (int i = 0; i < 3 && rival->task.task_id == UnitPlayer::TASK_PREPARE_FOOD; ++i)
        rival->task_process();
    EXPECT_EQ(rival->task.task_id, UnitPlayer::TASK_COOK_CONT);
    EXPECT_EQ(rival->task.task_step, UnitPlayer::STEP_CONT_WAIT);

    recipe_res.recipes.pop_back();
    GameTime::pro_speed = speed;
    game_play_res.free();
}

TEST_F(AvatarContest, ItsContestAndTheChefItStandsFor) {
    UnitChef* chef = team_chef();
    UnitPlayer* u = entered(-1, 1, int16_t(chef->recno));
    EXPECT_EQ(u->get_contest(), c);
    EXPECT_EQ(u->get_contest_chef(), chef);
    UnitPlayer* other = entered(-1, 2);
    u->cont_chef = int16_t(other->recno);
    EXPECT_EQ(u->get_contest_chef(), nullptr) << "not a chef";
    u->cont_chef = 999;
    EXPECT_EQ(u->get_contest_chef(), nullptr) << "no such unit";
    u->floor_recno = 0;
    EXPECT_EQ(u->get_contest(), nullptr) << "off the place's floor";
}
