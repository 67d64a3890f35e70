// The contest on the whole program over the sample data: campaign one's Harbour Hall, reached
// from the title menu through the intro into Baytown and holding its contest once noon of the
// first day has come and the game script has announced it, stages the contest once it starts: the
// camera turns over the hall, the teams come in (clicks skip their walks), the cooking screen
// opens, the player picks the recipe in the recipe book or with the screen's arrows and presses
// Go, the chefs cook by their own tasks while the progress bar fills, the dishes appear at their
// cells, the score board follows each round and the result window, once the player's chefs have
// reacted to the result, ends the contest and leads back to the city.
// A final won by play ends the first campaign: a new game, the ending scene in "Intro", the
// credits.
#include "SdlClick.h"
#include "HarbourContest.h"
#include "contest/CCScore.h"
#include "contest/CCWinLos.h"
#include "contest/CCcksIn.h"
#include "contest/CookCont.h"
#include "contest/CookContDesc.h"
#include "food/IngreRes.h"
#include "food/Recipe.h"
#include "food/RecipeArray.h"
#include "food/RecipeRes.h"
#include "interior/Place.h"
#include "item/Item.h"
#include "item/ItemArray.h"
#include "item/ItemRes.h"
#include "mesh/Actor.h"
#include "people/UnitChef.h"
#include "people/UnitPlayer.h"
#include "scene/View3D.h"
#include "screens/front/Credits.h"
#include "screens/front/MainMenu.h"
#include "screens/front/SelCmp.h"
#include "shell/InputHold.h"
#include "screens/menu/RecipeIn.h"
#include "firm/Firm.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "screens/hud/BotBar.h"
#include "unit/UnitArray.h"
#include "shell/GameOption.h"
#include "view/PlaceView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {
// On the steady clock and without sound sources: the contest's walks, waits and cooking go by
// the clock, so that a frame is the same 20 ms of play however slowly the machine draws it.
class ContestHall : public HarbourContestRoad {
protected:
    void SetUp() override {
        HarbourContestRoad::SetUp();
        use_steady_clock();
    }
    static void start_program() {
        HarbourContestRoad::start_program();
        play_without_sound();
    }
    static void frame() { PlayerInput::step(); }
    // The camera manager's running move, finished at the next frame.
    static inline uint32_t last_click = 0;
    static void end_camera_move() { place_view.camera_manager.start_time -= 100000; }
    static int16_t step(const CookCont* c) { return c->step; }
    // Frames, a running camera move finished in each, until the step is reached.
    // Up to `most` frames, and as long as that many frames of 20 ms would last: the contest's
    // walks and waits go by the clock, however quickly the frames come.
    static bool within(int32_t i, int32_t most, uint32_t start) {
        return (i < most || Misc::get_time() - start < uint32_t(most) * 20) && i < most * 50;
    }
    static bool frames_until(CookCont* c, int16_t wanted, int32_t most, bool click = false) {
        const uint32_t start = Misc::get_time();
        for (int32_t i = 0; within(i, most, start) && c->step != wanted; ++i) {
            end_camera_move();
            // Single clicks, apart by more than a double click's time, over no one.
            const bool skippable = c->step == 6 || (c->step >= 9 && c->step <= 12);
            if (click && skippable && Misc::get_time() - last_click > 700) {
                push_sdl_click(1000, 20);
                last_click = Misc::get_time();
            }
            frame();
        }
        return c->step == wanted;
    }
    // How many pixels of a screen box change when the actor is hidden; `columns`, when given,
    // takes how many columns of the box hold such pixels, and `lightness` their mean (the sum
    // of the three channels over three).
    static int64_t pixels_of(Actor* actor, GfxRect box, int32_t* columns = nullptr, int64_t* lightness = nullptr) {
        frame();
        const std::vector<uint32_t> shown = screen_pixels(box);
        actor->visible = 0;
        frame();
        const std::vector<uint32_t> hidden = screen_pixels(box);
        actor->visible = 1;
        const size_t width = size_t(box.right - box.left);
        std::vector<bool> column(width, false);
        int64_t differ = 0, sum = 0;
        for (size_t i = 0; i < shown.size() && i < hidden.size(); ++i)
            if (shown[i] != hidden[i]) {
                ++differ;
                column[i % width] = true;
                sum += int64_t((shown[i] >> 16 & 255) + (shown[i] >> 8 & 255) + (shown[i] & 255)) / 3;
            }
        if (columns) *columns = int32_t(std::count(column.begin(), column.end(), true));
        if (lightness) *lightness = differ ? sum / differ : 0;
        return differ;
    }
    static GfxRect box_at(float x, float y, float z, int32_t half) {
        int32_t sx = 0, sy = 0;
        float depth = 0;
        EXPECT_TRUE(place_view.view3d->project(D3DVECTOR{x, y, z}, &sx, &sy, &depth));
        return {std::clamp(sx - half, 0, 1023), std::clamp(sy - half, 0, 767), std::clamp(sx + half, 1, 1024),
                std::clamp(sy + half, 1, 768)};
    }
    // Frames until a screen shows.
    static bool frames_until_shown(const uint8_t& shown, int32_t most = 600) {
        const uint32_t start = Misc::get_time();
        for (int32_t i = 0; within(i, most, start) && !shown; ++i)
            frame();
        return shown != 0;
    }
    // A press and a release over a button's middle, each the input event of a drawn frame (a
    // loaded game skips the drawing, and the input, of a late frame).
    static void click_on(const Button& b) {
        // Apart from the last click by more than a double click's time.
        while (Misc::get_time() - last_click <= 700)
            frame();
        last_click = Misc::get_time();
        for (int32_t kind : {EVENT_LEFT_PRESS, EVENT_LEFT_RELEASE}) {
            InputEvent e = {};
            e.kind = kind;
            e.time = Misc::get_time();
            e.x = (b.x1 + b.x2) / 2, e.y = (b.y1 + b.y2) / 2;
            input_device.push_event(e);
            for (int32_t i = 0; i < 20 && input_device.queue_read != input_device.queue_write; ++i)
                frame();
        }
        frame();
    }
    // The hall, shown, with its contest and the player's chef in its team.
    static CookCont* enter_hall() {
        EXPECT_GT(place_view.enter_place_by_name("Harbour Hall"), 0);
        sys.set_mode(VIEW_MODE_PLACE, 1);
        for (int32_t i = 0; i < 4; ++i)
            frame();
        Place* hall = place_view.get_place();
        if (!hall || !hall->is_contest_active()) return nullptr;
        CookCont* c = hall->cook_contest;
        join_first_qualified_chef(c);
        return c->team.count ? c : nullptr;
    }
    // The first of the company's chefs the contest admits, in its team.
    static void join_first_qualified_chef(CookCont* c) {
        for (int32_t n = 1; n <= unit_array.size() && c->team.count == 0; ++n) {
            Unit* u = unit_array.get_unit(n);
            const Firm* firm = u && u->as_chef() ? u->get_firm() : nullptr;
            if (firm && firm->group_recno == 1 && c->check_chef(n) == 1) {
                int16_t id = int16_t(n);
                c->team.add(&id);
            }
        }
    }
    // One round through the screens: the first recipe of the round the company holds the
    // ingredients for, picked and cooked by Go; the chefs cook on the fastest clock; the score
    // board after the round, closed by its button once it has slid in.
    static void play_round(CookCont* c, int8_t round) {
        SCOPED_TRACE(int(round));
        CCcksIn& screen = cook_cont_cs_panel;
        CCScore& board = cook_cont_score_broad;
        ASSERT_TRUE(frames_until(c, 14, 2000, true)) << step(c);
        ASSERT_TRUE(frames_until_shown(screen.visible)) << "the cooking screen, step " << step(c);
        ASSERT_EQ(c->round, round);
        const int16_t cookable = cookable_recipe(screen, c);
        ASSERT_NE(cookable, 0) << "a recipe of the round the company holds the ingredients for";
        pick_recipe(screen, c, cookable);
        ASSERT_EQ(c->recipe, cookable);
        ASSERT_TRUE(c->can_cook());
        click_on(screen.go_button);
        ASSERT_EQ(c->phase, CookCont::PHASE_COOKING);
        ASSERT_TRUE(frames_until_shown(board.visible, 3000)) << "the score board after the round, step " << step(c);
        EXPECT_EQ(screen.visible, 0);
        EXPECT_EQ(c->score_board.count, c->get_desc()->team_count() + 1);
        const uint32_t opened = Misc::get_time();
        while (Misc::get_time() - opened < 1100)
            frame();
        click_on(board.next_button);
        EXPECT_EQ(board.visible, 0);
    }
    // The contest started and each of its rounds played, the player's clock at its fastest:
    // the chefs cook in game minutes.
    static void play_every_round(CookCont* c) {
        c->start_contest();
        bot_menu_bar.set_game_speed(4, 0);
        for (int8_t round = 1; round <= c->get_desc()->round_count(); ++round) {
            play_round(c, round);
            if (::testing::Test::HasFatalFailure()) return;
        }
    }
    // The result window's pages, a click each, until the view leaves the hall.
    static void click_through_the_result(const Place* hall) {
        for (int32_t i = 0; i < 12 && place_view.get_place() == hall && sys.view_mode == VIEW_MODE_PLACE; ++i) {
            for (int32_t k = 0; k < 15; ++k) // a while on the page
                frame();
            click_on(cook_cont_cs_panel.quit_button); // any click goes on
            for (int32_t k = 0; k < 3; ++k)
                frame();
        }
    }
    // The round's recipe picked as the player picks it: with the screen's arrows when the round
    // admits more than one, else in the recipe book, opened by the screen's Recipe button,
    // whose contest button chooses the recipe it shows.
    static void pick_recipe(CCcksIn& screen, CookCont* c, int16_t wanted) {
        if (screen.round_recipes.size() > 1) {
            for (size_t i = 0; i < screen.round_recipes.size() && c->recipe != wanted; ++i)
                click_on(screen.right_arrow);
            return;
        }
        click_on(screen.recipe_button);
        RecipeIn& book = recipe_menu_interface;
        ASSERT_EQ(book.is_open, 1) << "the Recipe button opens the recipe book";
        const Recipe* shown = book.get_recipe();
        ASSERT_NE(shown, nullptr);
        ASSERT_EQ(recipe_array.find_recipe(shown->recipe), wanted) << "the round's one recipe is shown";
        click_on(book.contest_button);
        EXPECT_EQ(book.is_open, 0);
    }
    // The first of the round's recipes the company holds the round's ingredients for.
    static int16_t cookable_recipe(CCcksIn& screen, CookCont* c) {
        const int16_t kept = c->recipe;
        int16_t found = 0;
        for (int16_t k : screen.round_recipes) {
            c->recipe = k;
            if (c->can_cook()) {
                found = k;
                break;
            }
        }
        c->recipe = kept;
        return found;
    }
};
} // namespace

TEST_F(ContestHall, TheContestIsStagedInTheHall) {
    start_program();
    into_the_announced_contest();
    if (HasFatalFailure()) return;
    ASSERT_EQ(sys.view_mode, VIEW_MODE_CITY);
    CookCont* c = enter_hall();
    ASSERT_NE(c, nullptr) << "Harbour Hall holds the chapter's contest and the player has a qualified chef";
    Place* hall = place_view.get_place();
    const CookContDesc* d = c->get_desc();
    ASSERT_EQ(d->team_count(), 2) << c->contest_name;
    const int32_t recipe_id = recipe_res.find_recipe("MIXEDCAS");
    ASSERT_GT(recipe_id, 0);
    ASSERT_GT(item_res.get_layout_value(recipe_id, -1), 0) << "the round's recipe has a dish to set";

    c->start_contest();
    EXPECT_EQ(place_view.mode, PV_MODE_CONTEST);
    // The opening turn, then the teams: each walk skipped by a click.
    ASSERT_TRUE(frames_until(c, 7, 800, true)) << step(c);
    ASSERT_TRUE(frames_until(c, 14, 1200, true)) << step(c);
    std::vector<UnitPlayer*> units;
    for (int16_t n : hall->units)
        if (UnitPlayer* u = unit_array.get_unit(n)->as_player(); u && u->is_contest_unit) units.push_back(u);
    EXPECT_EQ(units.size(), size_t(c->team.count) + 3) << "the player's chef and the two teams' three";
    ASSERT_TRUE(frames_until_shown(cook_cont_cs_panel.visible)) << "the cooking screen opens";
    CCcksIn& screen = cook_cont_cs_panel;

    // The round asks for an Italian main course: the player picks the mixed casserole and
    // presses Go, clicking where the screens draw their buttons.
    const int16_t casserole = int16_t(recipe_array.find_recipe(recipe_id));
    ASSERT_GT(casserole, 0);
    ASSERT_NE(std::find(screen.round_recipes.begin(), screen.round_recipes.end(), casserole),
              screen.round_recipes.end());
    pick_recipe(screen, c, casserole);
    ASSERT_EQ(c->recipe, casserole);
    ASSERT_TRUE(c->can_cook()) << "the company holds the round's ingredients";
    click_on(screen.go_button);
    ASSERT_EQ(c->phase, CookCont::PHASE_COOKING) << "Go started the cooking";
    EXPECT_EQ(screen.visible, 1);

    // The chefs cook by their own tasks; the player's clock runs at its fastest. The progress
    // bar measures the cooking against the round's whole cooking time: drawn in its green as far
    // as it has come and no further, while the chefs, who finish before that time is out, cook;
    // full once every one of them is done.
    bot_menu_bar.set_game_speed(4, 0);
    const int32_t bar_x = (1024 - 216) / 2 + 8, bar_y = 768 - 32 + 3;
    const auto green = [&](int32_t x) {
        const std::vector<uint32_t> px = screen_pixels({x, bar_y, x + 1, bar_y + 1});
        return !px.empty() && std::abs(int32_t((px[0] >> 8) & 0xFF) - 0xC0) < 16;
    };
    bool bar_seen = false;
    int32_t drawn_width = 0; // the fill the frame about to be drawn shows
    float most = 0;
    // A slow frame runs several of the world's steps, so the contest may be past 18 when seen.
    for (int32_t i = 0; i < 3000 && c->step < 18; ++i) {
        frame();
        if (!bar_seen && drawn_width > 20) {
            EXPECT_TRUE(green(bar_x + drawn_width / 2)) << "the bar's green inside its fill of " << drawn_width;
            EXPECT_FALSE(green(bar_x + drawn_width + 6)) << "and not past it";
            bar_seen = true;
        }
        most = std::max(most, screen.visible ? screen.progress() : 0.0f);
        const bool cooking = screen.visible && screen.progress() < 1.0f;
        if (cooking) {
            EXPECT_LE(screen.progress(), 0.95f) << "short of full while a chef still cooks";
        }
        drawn_width = cooking ? screen.progress_width() : 0;
    }
    ASSERT_GE(c->step, 18) << "every chef is done and the dishes are set";
    EXPECT_TRUE(bar_seen) << most;
    EXPECT_FLOAT_EQ(screen.progress(), 1.0f) << "full once the chefs are done";
    ASSERT_NE(d->player_dish_item, 0);
    for (int t = 0; t < 2; ++t)
        EXPECT_NE(d->teams[size_t(t)].dish_item, 0) << "team " << t;

    // The round is over: the camera takes the round's shot over the arena. The player pauses the
    // game as it arrives, before the score board comes up: the hall stands still.
    ASSERT_TRUE(frames_until(c, 21, 20)) << step(c);
    sys.pause_game();
    for (int i = 0; i < 4; ++i) {
        end_camera_move();
        frame();
    }
    ASSERT_EQ(cook_cont_score_broad.visible, 0);
    // The shot shows the player's kitchen at the centre...
    int32_t sx = 0, sy = 0;
    float depth = 0;
    const float kx = (d->player_area[0] + d->player_area[2] + 1) * 8.0f;
    const float ky = (d->player_area[1] + d->player_area[3] + 1) * 8.0f;
    ASSERT_TRUE(place_view.view3d->project(D3DVECTOR{kx, ky, 0}, &sx, &sy, &depth));
    EXPECT_NEAR(sx, 512, 120);
    EXPECT_NEAR(sy, 384, 120);
    // ...and the contest units and the set dishes drawn where it projects their cells: each
    // figure as wide as a person stands, whichever way it is turned (the sample figures are
    // slabs, 24 units wide and 12 deep: some 10 pixels at the least at this distance), and lit.
    for (UnitPlayer* u : units) {
        SCOPED_TRACE(u->get_display_name());
        ASSERT_NE(u->get_actor(), nullptr);
        int32_t columns = 0;
        int64_t lightness = 0;
        EXPECT_GT(pixels_of(u->get_actor(), box_at(u->x + 16, u->y + 16, 40, 30), &columns, &lightness), 40);
        EXPECT_GE(columns, 10) << "the figure's width in pixels";
        EXPECT_GT(lightness, 70) << "the figure's mean lightness";
    }
    // The hall's floor around the kitchens shows in its stone grey, not as a dark slab.
    const std::vector<uint32_t> floor = screen_pixels({200, 450, 800, 740});
    ASSERT_FALSE(floor.empty());
    int64_t floor_sum = 0;
    for (uint32_t p : floor)
        floor_sum += int64_t((p >> 16 & 255) + (p >> 8 & 255) + (p & 255)) / 3;
    EXPECT_GT(floor_sum / int64_t(floor.size()), 90) << "the floor's mean lightness";
    std::vector<int16_t> dishes = {d->player_dish_item};
    for (int t = 0; t < 2; ++t)
        dishes.push_back(d->teams[size_t(t)].dish_item);
    for (int16_t n : dishes) {
        Item* dish = item_array.get(n);
        ASSERT_NE(dish, nullptr);
        Actor* dish_actor = BaseView::get_actor(dish->actor_id);
        ASSERT_NE(dish_actor, nullptr);
        EXPECT_GT(pixels_of(dish_actor, box_at(dish->x1 * 16.0f + 8, dish->y1 * 16.0f + 8, 4, 12)), 4) << n;
    }
    sys.resume_game();
    EXPECT_EQ(platform_message_box_last_text(), "");
}

// The first campaign's final, played: the hall holds it as a won harbour contest leaves it; the
// company's chef, a year of cooking later the master of every dish the company knows, cooks its
// three rounds through the cooking screen, the board after each round, then the result window's
// pages. A final the player does not head is held again, as a player meets it again, and
// entered again; once the player heads the board the campaign is counted complete, a new game
// is made, the ending scene plays in "Intro" and hands over to the city, where the credits roll.
TEST_F(ContestHall, AWonFinalEndsTheCampaign) {
    start_program();
    into_the_announced_contest();
    if (HasFatalFailure()) return;
    ASSERT_GT(place_view.enter_place_by_name("Harbour Hall"), 0);
    Place* hall = place_view.get_place();
    ASSERT_NE(hall, nullptr);
    ASSERT_TRUE(hall->is_contest_active());
    ASSERT_EQ(hall->cook_contest->set_contest("FINAL.TXT"), 1);
    ASSERT_TRUE(hall->cook_contest->get_desc()->is_final_contest());
    place_view.exit_to_city();
    frame();
    // The company's year: the bell pepper the final's stuffed peppers ask for learnt (its
    // recipes take it up), every dish it knows cooked from the best ingredients its suppliers
    // sell, each of them, and cooked to mastery by its chef.
    Group* company = group_array.get(1);
    ASSERT_NE(company, nullptr);
    const int32_t pepper = ingred_res.find_code("PEPPER");
    ASSERT_GT(pepper, 0);
    company->learn_ingredient(pepper);
    UnitChef* master = nullptr;
    for (int32_t n = 1; n <= unit_array.size() && !master; ++n)
        if (Unit* u = unit_array.get_unit(n); u && u->as_chef() && u->get_firm() && u->get_firm()->group_recno == 1)
            master = u->as_chef();
    ASSERT_NE(master, nullptr);
    for (int32_t k = 1; k <= recipe_array.size(); ++k) {
        Recipe* r = recipe_array.get(k);
        const RecipeInfo* info = r ? recipe_res.get_recipe(r->recipe) : nullptr;
        if (!info) continue;
        for (int32_t i = 1; i <= info->ingredient_count(); ++i) {
            const RecipeIngredient* e = info->get_ingredient(i);
            company->learn_ingredient(e->ingredient);
            r->set_ingredient(e->ingredient, 100, e->amount, 1, 0);
        }
        master->raise_recipe_skill(r->recipe, 100);
    }
    const int32_t completed = game_option.completed_campaigns;
    bool won = false;
    std::string boards;
    for (int32_t attempt = 1; attempt <= 4 && !won; ++attempt) {
        SCOPED_TRACE(attempt);
        CookCont* c = enter_hall();
        ASSERT_NE(c, nullptr) << "the hall holds the final and admits the company's chef";
        ASSERT_TRUE(c->get_desc()->is_final_contest());
        ASSERT_EQ(c->get_desc()->round_count(), 3);
        play_every_round(c);
        if (HasFatalFailure()) return;
        CCWinLos& result = cook_cont_win_lose_panel;
        ASSERT_TRUE(frames_until_shown(result.visible, 3000)) << "the result window, step " << step(c);
        // The board's order, as the player read it after the last round.
        ASSERT_GT(c->score_board.count, 0);
        won = c->score_board.entries[0].row == -1;
        boards += "\nattempt " + std::to_string(attempt) + ", rows (-1 the player) and totals:";
        for (int32_t i = 0; i < c->score_board.count; ++i)
            boards += " " + std::to_string(c->score_board.entries[i].row) + ":" +
                      std::to_string(CookCont::team_total(c->score_board.entries[i]));
        click_through_the_result(hall);
        if (won) break;
        EXPECT_EQ(sys.view_mode, VIEW_MODE_CITY) << "a lost final leads back to the city";
        EXPECT_EQ(int(game_option.completed_campaigns), int(completed));
        ASSERT_STREQ(hall->cook_contest->contest_name, "FINAL.TXT") << "the final is held again";
    }
    ASSERT_TRUE(won) << "the company's master heads the final's board" << boards;
    EXPECT_EQ(int(game_option.completed_campaigns), int(completed + 1));
    EXPECT_EQ(int(cur_game.campaign_id), 0);
    EXPECT_EQ(int(cur_game.scenario_id), 0);
    EXPECT_TRUE(cur_game.in_game) << "a new game was made";
    ASSERT_NE(place_view.get_place(), nullptr);
    EXPECT_STREQ(place_view.get_place()->script_name, "Ending.txt");
    EXPECT_TRUE(place_view.is_ending_scene());
    // The ending scene hands over to the city at once, where the credits roll in the title
    // menu's place.
    EXPECT_EQ(sys.view_mode, VIEW_MODE_CITY);
    EXPECT_TRUE(credits_screen.is_visible());
    EXPECT_FALSE(main_menu.is_visible());
    EXPECT_EQ(int(cur_game.busy), 0) << "the wait cursor ended";
    EXPECT_EQ(platform_message_box_last_text(), "");
    game_option.completed_campaigns = completed;
}

// Quit on the cooking screen asks first, the game paused; OK withdraws the team: the contest
// ends and the player is back in the city.
TEST_F(ContestHall, QuitAsksAndWithdraws) {
    start_program();
    into_the_announced_contest();
    if (HasFatalFailure()) return;
    CookCont* c = enter_hall();
    ASSERT_NE(c, nullptr);
    c->start_contest();
    ASSERT_TRUE(frames_until(c, 14, 2000, true)) << step(c);
    frame();
    CCcksIn& screen = cook_cont_cs_panel;
    ASSERT_EQ(screen.visible, 1);
    click_on(screen.quit_button);
    ASSERT_EQ(screen.confirm_mode, CCcksIn::CONFIRM_QUIT);
    EXPECT_EQ(sys.game_speed, 0) << "paused while it asks";
    click_on(screen.ok_button);
    EXPECT_EQ(screen.visible, 0);
    EXPECT_EQ(screen.confirm_mode, CCcksIn::CONFIRM_NONE);
    for (int i = 0; i < 4; ++i)
        frame();
    EXPECT_EQ(sys.view_mode, VIEW_MODE_CITY);
    EXPECT_EQ(platform_message_box_last_text(), "");
}

// Both rounds of the hall's contest through the screens, by clicks where they draw their
// buttons: the recipe and Go on the cooking screen, the chefs cooking by their own tasks, the
// score board after each round with its button, then the result window, which opens once the
// player's chefs have reacted to the result, page by page until the contest ends and the
// player is back in the city.
TEST_F(ContestHall, BothRoundsToTheResultWindow) {
    start_program();
    into_the_announced_contest();
    if (HasFatalFailure()) return;
    CookCont* c = enter_hall();
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->get_desc()->round_count(), 2);
    // The second round asks for an Italian dish with flour: the company's pizza.
    play_every_round(c);
    if (HasFatalFailure()) return;
    EXPECT_GE(c->step, CCScore::FINAL_STEP) << "the contest's end is staged";
    // The player's chefs walk to their places and react to the result; then the result window.
    CCWinLos& result = cook_cont_win_lose_panel;
    ASSERT_TRUE(frames_until_shown(result.visible, 3000)) << "the result window, step " << step(c);
    EXPECT_EQ(c->step, 25);
    EXPECT_TRUE(result.page == 0 || result.page == CCWinLos::PAGE_FAILED) << result.page;
    // Its pages, a click each, until the contest has ended.
    click_through_the_result(place_view.get_place());
    EXPECT_EQ(sys.view_mode, VIEW_MODE_CITY);
    EXPECT_EQ(result.visible, 0);
    EXPECT_EQ(c->phase, CookCont::PHASE_SET) << "the contest is over; the hall waits for its next one";
    EXPECT_EQ(platform_message_box_last_text(), "");
}
