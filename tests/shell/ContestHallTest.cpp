// The contest on the whole program over the sample data: campaign one's Harbour Hall, reached
// from the title menu through the intro into Baytown, stages its contest once it starts: the
// camera turns over the hall, the teams come in (clicks skip their walks), the cooking screen
// opens, the dishes appear at their cells and the round's shot shows the player's kitchen.
// A won final of the first campaign ends it: a new game, the ending scene in "Intro".
#include "SdlClick.h"
#include "WholeGame.h"
#include "contest/CCcksIn.h"
#include "contest/CookCont.h"
#include "contest/CookContDesc.h"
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
#include "screens/front/MainMenu.h"
#include "screens/front/SelCmp.h"
#include "shell/InputHold.h"
#include "unit/UnitArray.h"
#include "shell/GameOption.h"
#include "view/PlaceView.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
class ContestHall : public WholeGame {
protected:
    // The camera manager's running move, finished at the next frame.
    static inline uint32_t last_click = 0;
    static void end_camera_move() { place_view.camera_manager.start_time -= 100000; }
    static int16_t step(const CookCont* c) { return c->step; }
    // Frames, a running camera move finished in each, until the step is reached.
    static bool frames_until(CookCont* c, int16_t wanted, int32_t most, bool click = false) {
        for (int32_t i = 0; i < most && c->step != wanted; ++i) {
            end_camera_move();
            // Single clicks, apart by more than a double click's time, over no one.
            const bool skippable = c->step == 6 || (c->step >= 9 && c->step <= 12);
            if (click && skippable && Misc::get_time() - last_click > 700) {
                push_sdl_click(1000, 20);
                last_click = Misc::get_time();
            }
            frame();
            SDL_Delay(5);
        }
        return c->step == wanted;
    }
    // How many pixels of a screen box change when the actor is hidden.
    static int64_t pixels_of(Actor* actor, GfxRect box) {
        frame();
        const std::vector<uint32_t> shown = screen_pixels(box);
        actor->visible = 0;
        frame();
        const std::vector<uint32_t> hidden = screen_pixels(box);
        actor->visible = 1;
        int64_t differ = 0;
        for (size_t i = 0; i < shown.size() && i < hidden.size(); ++i)
            differ += shown[i] != hidden[i];
        return differ;
    }
    static GfxRect box_at(float x, float y, float z, int32_t half) {
        int32_t sx = 0, sy = 0;
        float depth = 0;
        EXPECT_TRUE(place_view.view3d->project(D3DVECTOR{x, y, z}, &sx, &sy, &depth));
        return {std::clamp(sx - half, 0, 1023), std::clamp(sy - half, 0, 767), std::clamp(sx + half, 1, 1024),
                std::clamp(sy + half, 1, 768)};
    }
    // The hall, shown, with its contest and a chef of the player's in its team.
    static CookCont* enter_hall() {
        EXPECT_GT(place_view.enter_place_by_name("Harbour Hall"), 0);
        sys.set_mode(VIEW_MODE_PLACE, 1);
        for (int32_t i = 0; i < 4; ++i)
            frame();
        Place* hall = place_view.get_place();
        if (!hall || !hall->is_contest_active()) return nullptr;
        CookCont* c = hall->cook_contest;
        for (int32_t n = 1; n <= unit_array.size() && c->team.count == 0; ++n)
            if (Unit* u = unit_array.get_unit(n); u && u->as_chef() && u->floor_recno != hall->recno) {
                int16_t id = int16_t(n);
                c->team.add(&id);
            }
        return c->team.count ? c : nullptr;
    }
};
} // namespace

TEST_F(ContestHall, TheContestIsStagedInTheHall) {
    start_program();
    into_the_first_chapter();
    ASSERT_EQ(sys.view_mode, VIEW_MODE_CITY);
    CookCont* c = enter_hall();
    ASSERT_NE(c, nullptr) << "Harbour Hall holds the chapter's contest and the player has a chef";
    Place* hall = place_view.get_place();
    const CookContDesc* d = c->get_desc();
    ASSERT_EQ(d->team_count(), 2) << c->contest_name;
    // The dish of the round's recipe: the sample's item layout rows are not read yet, so the
    // test gives the recipe's row its loose table.
    const int32_t recipe_id = recipe_res.find_recipe("STUFFEDP");
    ASSERT_GT(recipe_id, 0);
    item_res.layout_values.assign(size_t(recipe_res.get_count()) * 3, 0);
    item_res.layout_values[size_t(recipe_id - 1) * 3] = item_res.find_item("TABLE");
    ASSERT_GT(item_res.get_layout_value(recipe_id, -1), 0);

    c->start_contest();
    EXPECT_EQ(place_view.mode, PV_MODE_CONTEST);
    // The opening turn, then the teams: each walk skipped by a click.
    ASSERT_TRUE(frames_until(c, 7, 800, true)) << step(c);
    ASSERT_TRUE(frames_until(c, 14, 1200, true)) << step(c);
    std::vector<UnitPlayer*> units;
    for (int16_t n : hall->units)
        if (UnitPlayer* u = unit_array.get_unit(n)->as_player(); u && u->is_contest_unit) units.push_back(u);
    EXPECT_EQ(units.size(), size_t(c->team.count) + 3) << "the player's chef and the two teams' three";
    frame();
    EXPECT_EQ(cook_cont_cs_panel.visible, 1) << "the cooking screen opens";

    // The player starts cooking STUFFEDP; the chefs are back at rest (their task's report).
    c->chef = 1;
    c->recipe = recipe_array.find_recipe(recipe_id);
    ASSERT_GT(c->recipe, 0);
    cook_cont_cs_panel.close();
    ++c->step;
    c->start_cooking();
    for (UnitPlayer* u : units)
        u->task.task_step = 93;
    ASSERT_TRUE(frames_until(c, 18, 20)) << step(c);
    ASSERT_NE(d->player_dish_item, 0);
    for (int t = 0; t < 2; ++t)
        EXPECT_NE(d->teams[size_t(t)].dish_item, 0) << "team " << t;

    // At step 18 the units and the dishes are drawn where the camera projects their cells.
    for (int i = 0; i < 3; ++i)
        frame();
    for (UnitPlayer* u : units) {
        SCOPED_TRACE(u->name);
        ASSERT_NE(u->get_actor(), nullptr);
        EXPECT_GT(pixels_of(u->get_actor(), box_at(u->x + 16, u->y + 16, 40, 30)), 40);
    }
    Item* dish = item_array.get(d->player_dish_item);
    ASSERT_NE(dish, nullptr);
    Actor* dish_actor = BaseView::get_actor(dish->actor_id);
    ASSERT_NE(dish_actor, nullptr);
    EXPECT_GT(pixels_of(dish_actor, box_at(d->player_dish_x * 16.0f + 16, d->player_dish_y * 16.0f + 16, 10, 30)),
              40);

    // The round is over: the first round's shot shows the player's kitchen at the centre.
    c->finish_round();
    frames_until(c, 21, 4);
    for (int i = 0; i < 4; ++i) {
        end_camera_move();
        frame();
    }
    int32_t sx = 0, sy = 0;
    float depth = 0;
    const float kx = (d->player_area[0] + d->player_area[2] + 1) * 8.0f;
    const float ky = (d->player_area[1] + d->player_area[3] + 1) * 8.0f;
    ASSERT_TRUE(place_view.view3d->project(D3DVECTOR{kx, ky, 0}, &sx, &sy, &depth));
    EXPECT_NEAR(sx, 512, 120);
    EXPECT_NEAR(sy, 384, 120);
    item_res.layout_values.clear();
    EXPECT_EQ(platform_message_box_last_text(), "");
}

// The first campaign's final, won: the campaign is counted complete, a new game stands behind
// the title menu, and the ending scene plays in "Intro" in the interior view.
TEST_F(ContestHall, AWonFinalEndsTheCampaign) {
    start_program();
    into_the_first_chapter();
    CookCont* c = enter_hall();
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->set_contest("FINAL.TXT"), 1);
    ASSERT_TRUE(c->get_desc()->is_final_contest());
    c->score_board.create(c->get_desc()); // the player heads the board
    const int32_t completed = game_option.completed_campaigns;
    c->end_contest(true);
    EXPECT_EQ(game_option.completed_campaigns, completed + 1);
    EXPECT_EQ(int(cur_game.campaign_id), 0);
    EXPECT_EQ(int(cur_game.scenario_id), 0);
    EXPECT_TRUE(cur_game.in_game) << "a new game was made";
    EXPECT_EQ(sys.view_mode, VIEW_MODE_PLACE);
    ASSERT_NE(place_view.get_place(), nullptr);
    EXPECT_STREQ(place_view.get_place()->script_name, "Ending.txt");
    EXPECT_TRUE(place_view.is_ending_scene());
    EXPECT_EQ(cur_game.busy, 0) << "the wait cursor ended";
    EXPECT_EQ(platform_message_box_last_text(), "");
    game_option.completed_campaigns = completed;
}
