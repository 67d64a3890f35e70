// Harbour Hall's contest played as a player plays it, on the whole program over the sample data,
// late on a day of campaign one at the top speed: the registration over the city, its lesson
// followed box by box, the fee charged at Enter; in the first round the mixed casserole the
// lesson asks for, Go, and a mini-game opened by its button and played with the mouse to its
// score while the chefs cook (the round's cooking leaves time for it, and its score board waits
// for it); in the second a recipe the round refuses, whose Go says why, then one it takes, whose
// Go starts the cooking at the first click; the result window clicked through. Back in the city
// the clock stands where the player left it (not hours earlier, though a midnight passed in the
// hall) and runs on, and the month's wages are the day's, booked once.
#include "ContestPlay.h"
#include "contest/CCcksIn.h"
#include "firm/Firm.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "game/GameTime.h"
#include "screens/hud/BotBar.h"
#include "screens/hud/EndMonth.h"
#include "screens/staff/Cust4Dlg.h"
#include "script/DialogSystem.h"

#include <string>

namespace {
class HarbourRoundPlay : public ContestPlay {
protected:
    void TearDown() override {
        ContestPlay::TearDown();
        cur_game.campaign_id = cur_game.scenario_id = 0;
    }
    // A frame of play over the city: a line of the script, or the guest's talk in the dialogue
    // box, is read with a click as the player reads it.
    void city_step() {
        if (customer_dialog_panel.is_visible()) {
            answer_dialogue_box([this](int32_t x, int32_t y) { click_at(x, y); });
            step();
        } else if (dialog_system.get_dialog_count() > 0) {
            click_at(dialog_system.x + dialog_system.width / 2, dialog_system.y + dialog_system.height / 2);
        } else {
            step();
        }
    }
    // The mini-game button during the cooking, then the game it opens played to its score:
    // the score board does not come up over it.
    int32_t play_a_mini_game(CookCont* c) {
        CCcksIn& screen = cook_cont_cs_panel;
        frames_until([&] { return screen.mini_game_button.head.visible != 0; }, 50);
        EXPECT_TRUE(screen.mini_game_button.head.visible) << "the mini-game button while the chefs cook";
        click(screen.mini_game_button);
        const int32_t points = play_open_mini_game();
        EXPECT_EQ(c->phase, CookCont::PHASE_COOKING) << "the chefs still cook when the game is over";
        EXPECT_FALSE(cook_cont_score_broad.visible) << "no score board over the game";
        return points;
    }
    // From Go to the score board, its Next clicked once it has slid in; the game milliseconds
    // the round's cooking took.
    uint32_t to_the_score_board(CookCont* c, uint32_t go) {
        uint32_t cooked = 0;
        for (int32_t i = 0; i < 20000 && !cook_cont_score_broad.visible; ++i) {
            if (!cooked && c->step >= 18) cooked = steady_ms - go;
            // The end-of-cooking notice, when a game was still open, by its OK.
            if (cook_cont_cs_panel.confirm_mode == CCcksIn::CONFIRM_END_NOTICE) click(cook_cont_cs_panel.ok_button);
            step();
        }
        EXPECT_TRUE(cook_cont_score_broad.visible) << "the round's score board, step " << c->step;
        for (int32_t i = 0; i < 60; ++i)
            step();
        click(cook_cont_score_broad.next_button);
        EXPECT_FALSE(cook_cont_score_broad.visible);
        return cooked;
    }
};
} // namespace

TEST_F(HarbourRoundPlay, TheContestIsPlayedFromTheCityAndTheClockGoesOnWhereItStood) {
    use_steady_clock();
    start_program();
    // A fixed seed then plays the same day however fast the machine is.
    play_without_sound();
    into_the_announced_contest();
    if (HasFatalFailure()) return;
    Group* company = group_array.get(1);
    ASSERT_NE(company, nullptr);

    // The top speed until late in the evening, before the restaurants close (after that the
    // city's clock skips to the day's end), the bistro's day's wages booked meanwhile.
    click(bot_menu_bar.bar_buttons[BotBar::SPEED_4]);
    ASSERT_EQ(sys.game_speed, 12);
    const int32_t month = game_time.month, day = game_time.day;
    constexpr float LATE = 21 * 60 + 15;
    for (int32_t i = 0; i < 20000 && game_time.minutes < LATE; ++i)
        city_step();
    ASSERT_EQ(game_time.month, month);
    ASSERT_EQ(game_time.day, day);
    ASSERT_GE(game_time.minutes, LATE);
    ASSERT_LT(game_time.minutes, LATE + 30);
    // The day's wages so far, owed to the staff until the day is settled.
    float wages = company->get_this_month_amount(LINE_WAGES);
    for (int32_t f = 1; f <= company->firm_count(); ++f)
        if (const Firm* firm = company->get_firm(f)) wages += firm->get_unpaid_wages();
    EXPECT_GT(wages, 0) << "the day's wages";

    // The registration, the lesson's boxes, Enter: the fee is paid.
    const float minutes = game_time.minutes;
    register_and_enter();
    if (HasFatalFailure()) return;
    CookCont* c = hall_contest();
    const CookContDesc* d = c->get_desc();
    ASSERT_NE(d, nullptr);
    // The description goes with the contest at its end: the fee is read while it stands.
    const float fee = d->reg_fee;
    EXPECT_FLOAT_EQ(d->reg_fee, 500.0f);
    const float cash = cash_at_enter;
    EXPECT_FLOAT_EQ(company->get_cash(), cash - d->reg_fee) << "the fee paid at Enter";
    EXPECT_EQ(sys.game_speed, 1) << "the hall plays at the first speed";

    // Round 1 as the lesson teaches it, then a mini-game while the chefs cook.
    to_the_cooking_screen(c);
    if (HasFatalFailure()) return;
    follow_lesson_in_first_round(c);
    if (HasFatalFailure()) return;
    const uint32_t go = steady_ms;
    const int32_t points = play_a_mini_game(c);
    EXPECT_GE(points, 0);
    EXPECT_EQ(cook_cont_cs_panel.mini_game_bonus, points) << "the game's points go to the dish";
    const uint32_t cooked = to_the_score_board(c, go);
    // Long enough for a game or two and the reading of its help.
    EXPECT_GE(cooked, 30000u) << "the round's cooking, in ms of the hall's clock";

    // Round 2: a recipe the round refuses first, then one it takes.
    to_the_cooking_screen(c);
    if (HasFatalFailure()) return;
    ASSERT_EQ(c->round, 2);
    CCcksIn& screen = cook_cont_cs_panel;
    ASSERT_GE(screen.round_recipes.size(), 2u) << "the arrows choose";
    for (size_t i = 0; i <= screen.round_recipes.size() && (!c->recipe || c->can_cook()); ++i)
        click(screen.right_arrow);
    ASSERT_FALSE(c->can_cook()) << "a recipe of the round without its flour";
    click(screen.go_button);
    EXPECT_EQ(c->phase, CookCont::PHASE_ROUND) << "Go refuses it";
    const std::string why = CCcksIn::refusal_text(*c);
    EXPECT_NE(why.find("Flour"), std::string::npos) << why;
    const RecipeInfo* refused = recipe_res.get_recipe(recipe_array.get(c->recipe)->recipe);
    EXPECT_NE(why.find(refused->name), std::string::npos) << why << ": the recipe as the screen names it";
    input_frame();
    const int32_t H = cur_display_mode.height, W = cur_display_mode.width;
    EXPECT_GT(standing_out(screen_rect(W / 2 - 200, H - 88, W / 2 + 200, H - 72), 64), 100) << "the reason, drawn";
    for (size_t i = 0; i <= screen.round_recipes.size() && !c->can_cook(); ++i)
        click(screen.right_arrow);
    ASSERT_TRUE(c->can_cook());
    click(screen.go_button);
    ASSERT_EQ(c->phase, CookCont::PHASE_COOKING) << "Go, the first click after the change, starts the cooking";
    to_the_score_board(c, steady_ms);

    // The result window, a click a page, until the player is back in the city.
    CCWinLos& result = cook_cont_win_lose_panel;
    ASSERT_TRUE(frames_until([&] { return result.visible != 0; }, 6000)) << "the result window";
    for (int32_t i = 0; i < 30 && sys.view_mode == VIEW_MODE_PLACE; ++i) {
        for (int32_t k = 0; k < 20 && sys.view_mode == VIEW_MODE_PLACE; ++k)
            step();
        if (sys.view_mode == VIEW_MODE_PLACE) click_at(W / 2, H / 2);
    }
    ASSERT_EQ(sys.view_mode, VIEW_MODE_CITY);
    EXPECT_EQ(game_time.month, month);
    EXPECT_EQ(game_time.day, day);
    EXPECT_GE(game_time.minutes, minutes) << "the clock never runs back";
    EXPECT_LT(game_time.minutes, minutes + 10) << "and stood while the player was in the hall";
    EXPECT_NE(sys.game_speed, 0) << "the clock runs on (at the first speed, which the hall's entry set)";
    const float prize = company->get_cash() - (cash - fee);
    EXPECT_TRUE(prize == 0 || prize == 500 || prize == 1000 || prize == 2000) << prize;

    // The month's end, at the top speed again: its wages are the day's, none booked twice.
    click(bot_menu_bar.bar_buttons[BotBar::SPEED_4]);
    for (int32_t i = 0; i < 20000 && !end_of_month_report.showing(); ++i)
        city_step();
    ASSERT_TRUE(end_of_month_report.showing());
    // The hours from the contest to midnight add theirs; a day booked twice would double them.
    EXPECT_LE(end_of_month_report.figures().lines[LINE_WAGES], wages * 1.5f) << "the wages of one day";
    EXPECT_EQ(platform_message_box_last_text(), "");
}
