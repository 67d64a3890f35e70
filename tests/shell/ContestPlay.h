#pragma once
// Harbour Hall's contest played as a player plays it, on the whole program: the registration
// opened by a double click on the hall's building, Join and Enter clicked where the window
// draws them, each round's recipe picked with the cooking screen's arrows or in its recipe
// book, Go, a mini-game opened by its button and played with the mouse to its score, the score
// board's button, and the result window clicked through until the player is back in the city.
#include "HarbourContest.h"
#include "city/City.h"
#include "city/CityArray.h"
#include "city/PlaceBuilding.h"
#include "contest/CCMGame1.h"
#include "contest/CCMGame2.h"
#include "contest/CCMGame3.h"
#include "contest/CCMGame4.h"
#include "contest/CCRegIn.h"
#include "contest/CCScore.h"
#include "contest/CCWinLos.h"
#include "contest/CCcksIn.h"
#include "contest/CookCont.h"
#include "contest/CookContDesc.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "food/Recipe.h"
#include "food/RecipeArray.h"
#include "food/RecipeRes.h"
#include "game/Tutorial.h"
#include "game/TutorialPanel.h"
#include "interior/Place.h"
#include "mesh/Actor.h"
#include "scene/View3D.h"
#include "screens/menu/RecipeIn.h"
#include "screens/front/OpMenu.h"
#include "screens/hud/EndMonth.h"
#include "screens/hud/MessagIn.h"
#include "screens/hud/TipsIn.h"
#include "screens/hud/TopBar.h"
#include "ui/PopUpWin.h"
#include "screens/staff/Cust4Dlg.h"
#include "script/DialogSystem.h"
#include "tables/PlaceNameRes.h"
#include "tables/TuningValue.h"
#include "view/BaseView.h"
#include "view/PlaceView.h"

#include <cmath>

class ContestPlay : public HarbourContestRoad {
protected:
    static PlaceBuilding* harbour_hall() {
        const int32_t name_no = place_name_res.find("Harbour Hall");
        for (int32_t c = city_array.size(); c >= 1; --c) {
            City* city = city_array.get_city(c);
            for (int32_t b = city ? city->get_place_building_count() : 0; b >= 1; --b) {
                PlaceBuilding* building = city->get_place_building(b);
                Place* place = building ? building->get_place() : nullptr;
                if (place && place->name_id == name_no) return building;
            }
        }
        return nullptr;
    }
    static CookCont* hall_contest() {
        PlaceBuilding* b = harbour_hall();
        Place* p = b ? b->get_place() : nullptr;
        return p ? p->cook_contest : nullptr;
    }
    void click_rect(const ::ScreenRect* r) {
        ASSERT_NE(r, nullptr);
        click_at((r->x1 + r->x2) / 2, (r->y1 + r->y2) / 2);
    }
    // The script's dialogue box, if it is up, read and answered to its close.
    void talk_out() {
        for (int32_t i = 0; i < 40 && customer_dialog_panel.is_visible(); ++i) {
            const auto read = input_device.queue_read;
            answer_dialogue_box([this](int32_t x, int32_t y) { click_at(x, y); });
            if (read == input_device.queue_read) input_frame();
        }
    }
    // Frames until the condition holds, at most `most`.
    template <class Cond> static bool frames_until(Cond cond, int32_t most) {
        for (int32_t i = 0; i < most && !cond(); ++i)
            step();
        return cond();
    }
    // The lesson's boxes read with Next (or Enter on a box that asks for nothing) until the
    // step that points at what the test clicks next, or the lesson's end.
    void read_lesson_boxes(int32_t lesson, int32_t until_step) {
        for (int32_t i = 0; i < 40 && tutorial_state.tutorial_number == lesson &&
                            tutorial_state.get_cur_step() < until_step;
             ++i) {
            if (tutorial_panel.next_button_shown())
                click(tutorial_panel.next_button);
            else
                key(0x1C);
        }
    }

    // Over the city with the contest announced: the camera over the hall, a double click on
    // its building, the flight there; the registration opens with the contest's lesson, whose
    // boxes are followed as they ask: Next, Join, Next, and in the hall the team's Enter, each
    // clicked where the window draws it. The lesson stays for the first round.
    void register_and_enter() {
        PlaceBuilding* building = harbour_hall();
        ASSERT_NE(building, nullptr);
        Place* hall = building->get_place();
        ASSERT_TRUE(hall->is_contest_active());
        Actor* actor = BaseView::get_actor(building->actor_id);
        ASSERT_NE(actor, nullptr);
        D3DVECTOR centre{};
        float radius = 0;
        actor->get_bound_sphere(&centre, &radius, 1);
        // A guest's word with the chef that came up meanwhile is answered first, as a player
        // answers it: the box takes the clicks while it is up.
        talk_out();
        ViewCamera camera = *city_view.default_camera;
        camera.target = centre;
        camera.tilt = 0.6f;
        camera.distance = 900;
        city_view.view3d->set_camera(&camera);
        city_view.camera_manager.current = city_view.camera_manager.target = camera;
        city_view.camera_manager.progress = 1.0f;
        input_frame();
        int32_t sx = 0, sy = 0;
        float depth = 0;
        ASSERT_TRUE(city_view.view3d->project(centre, &sx, &sy, &depth));
        double_click_at(sx, sy);
        ASSERT_TRUE(frames_until(
            [this] {
                talk_out();
                return cook_cont_reg_panel.visible != 0;
            },
            600))
            << "the flight to the hall and its registration: dialogs " << dialog_system.get_dialog_count()
            << " talk " << customer_dialog_panel.is_visible() << " pending " << int(city_view.contest_pending)
            << " at " << sx << "," << sy << " mode " << int(city_view.mode) << " popup " << int(rt_popup_window.state)
            << " notice " << int(top_menu_bar.notice_open) << " tips " << int(tips_panel.visible) << " msg "
            << int(message_panel.visible) << " opt " << int(option_menu.is_visible()) << " flight " << int(city_view.flight_active)
            << " mousecam " << int(city_view.mouse_camera_enabled) << " eom " << int(end_of_month_report.visible);
        ASSERT_EQ(tutorial_state.tutorial_number, CONTEST_LESSON) << "the contest's lesson opens with it";
        input_frame();
        next_box(0);
        ASSERT_EQ(tutorial_state.get_cur_step(), 1) << "its box asks for Join";
        click_rect(cook_cont_reg_panel.buttons.find("CCS1Join"));
        ASSERT_EQ(cook_cont_reg_panel.step, 2) << "Join, the first click on it, took the team's page";
        frames_until([] { return tutorial_state.get_cur_step() >= 3; }, 20);
        next_box(3);
        ASSERT_EQ(tutorial_state.get_cur_step(), 4) << "its box asks for Enter";
        CookCont* c = hall->cook_contest;
        ASSERT_TRUE(frames_until(
            [c] {
                place_view.camera_manager.start_time -= 100000;
                return c->step == 4;
            },
            600));
        ASSERT_GE(c->team.count, 1);
        input_frame();
        cash_at_enter = group_array.get(1)->get_cash();
        click_rect(cook_cont_reg_panel.buttons.find(c->team.count > 1 ? "CCS2ENT2" : "CCS2ENT1"));
        ASSERT_GE(c->step, 5) << "Enter started the contest";
    }
    static constexpr int32_t CONTEST_LESSON = 5;
    // The company's cash as the player clicks Enter: the restaurants earn until then.
    float cash_at_enter = 0;
    // The lesson's Next on the box that only tells.
    void next_box(int32_t step) {
        ASSERT_EQ(tutorial_state.get_cur_step(), step);
        ASSERT_TRUE(tutorial_panel.next_button_shown()) << "box " << step << " shows Next";
        click(tutorial_panel.next_button);
    }
    // The first round as the lesson teaches it: the Recipe button, the mixed casserole in the
    // book and its contest button, Go (the lesson holds the clock meanwhile), Next, then Done.
    void follow_lesson_in_first_round(CookCont* c) {
        ASSERT_EQ(tutorial_state.tutorial_number, CONTEST_LESSON);
        frames_until([] { return tutorial_state.get_cur_step() >= 6; }, 50);
        ASSERT_EQ(tutorial_state.get_cur_step(), 6) << "its box asks for the recipe book";
        click(cook_cont_cs_panel.recipe_button);
        ASSERT_EQ(recipe_menu_interface.is_open, 1) << "the Recipe button opens the book";
        ASSERT_EQ(tutorial_state.get_cur_step(), 7) << "its box asks for the mixed casserole";
        // The casserole's row in the book's list, the list opened by its header first when the
        // book shows another recipe, or the book's contest button when it shows the casserole.
        RecipeIn& book = recipe_menu_interface;
        const int32_t casserole = recipe_res.find_recipe("MIXEDCAS");
        const auto shows_casserole = [&] {
            const Recipe* r = recipe_array.get(book.current_recipe);
            return r && r->recipe == casserole;
        };
        input_frame();
        if (!book.list_entries.find("MIXEDCAS") && !shows_casserole()) {
            click_rect(book.buttons.find("RcSelect"));
            input_frame();
        }
        if (const ::ScreenRect* entry = book.list_entries.find("MIXEDCAS")) click_rect(entry);
        ASSERT_TRUE(shows_casserole() || c->recipe) << "the book shows the mixed casserole";
        if (book.is_open) click(book.contest_button);
        ASSERT_NE(c->recipe, 0);
        ASSERT_EQ(recipe_array.get(c->recipe)->recipe, recipe_res.find_recipe("MIXEDCAS"));
        frames_until([] { return tutorial_state.get_cur_step() >= 8; }, 20);
        ASSERT_EQ(tutorial_state.get_cur_step(), 8) << "its box asks for Go";
        ASSERT_TRUE(c->can_cook());
        click(cook_cont_cs_panel.go_button);
        ASSERT_EQ(c->phase, CookCont::PHASE_COOKING) << "Go, clicked once, started the cooking";
        EXPECT_EQ(sys.running, 0) << "the lesson holds the clock while it talks";
        next_box(9);
        frames_until([] { return tutorial_state.finished != 0; }, 20);
        input_frame();
        ASSERT_TRUE(tutorial_panel.complete_button.head.visible) << "the lesson's last box";
        click(tutorial_panel.complete_button);
        EXPECT_EQ(tutorial_state.tutorial_number, 0);
        EXPECT_NE(sys.running, 0) << "Done lets the cooking go on";
    }

    // The frames until the cooking screen opens for the round, each walk skipped by a click
    // over the hall.
    void to_the_cooking_screen(CookCont* c) {
        uint32_t last = 0;
        for (int32_t i = 0; i < 6000 && !(cook_cont_cs_panel.visible && c->step == 14); ++i) {
            place_view.camera_manager.start_time -= 100000;
            const bool skippable = c->step == 6 || (c->step >= 9 && c->step <= 12);
            if (skippable && steady_ms - last > 800) {
                click_at(cur_display_mode.width - 20, 20);
                last = steady_ms;
            } else {
                step();
            }
        }
        ASSERT_TRUE(cook_cont_cs_panel.visible) << "the cooking screen, step " << c->step;
    }

    // The round's recipe chosen as a player chooses it: the arrows while the round admits
    // more than one, else the recipe book's contest button; the first one the company holds
    // the ingredients for.
    void pick_cookable_recipe(CookCont* c) {
        CCcksIn& screen = cook_cont_cs_panel;
        if (screen.round_recipes.size() > 1) {
            for (size_t i = 0; i < screen.round_recipes.size() + 1 && !(c->recipe && c->can_cook()); ++i)
                click(screen.right_arrow);
        } else {
            click(screen.recipe_button);
            ASSERT_EQ(recipe_menu_interface.is_open, 1) << "the Recipe button opens the recipe book";
            click(recipe_menu_interface.contest_button);
        }
        ASSERT_NE(c->recipe, 0);
        ASSERT_TRUE(c->can_cook()) << "a recipe of the round the company holds the ingredients for";
    }

    // The mini-game that the cooking screen's button opened, played with the mouse: its help
    // page closed with OK, then the game's own moves, until its result panel; the result's
    // points, 0 for a lost attempt.
    int32_t play_open_mini_game() {
        CCMGame* games[] = {&cc_mini_game1_panel, &cc_mini_game2_panel, &cc_mini_game3_panel, &cc_mini_game4_panel};
        CCMGame* g = nullptr;
        for (CCMGame* each : games)
            if (each->visible) g = each;
        if (!g) {
            ADD_FAILURE() << "no mini-game open";
            return -1;
        }
        input_frame();
        if (g->state == CCMGame::HELP) click(g->ok_button);
        EXPECT_EQ(g->state, CCMGame::PLAYING) << "the help page closed by its OK";
        if (g == &cc_mini_game1_panel) {
            // The point crosses the target's middle: the hit button as it passes nearest.
            CCMGame1& m = cc_mini_game1_panel;
            hover((m.hit_button.x1 + m.hit_button.x2) / 2, (m.hit_button.y1 + m.hit_button.y2) / 2);
            for (int32_t i = 0; i < 3000 && m.state == CCMGame::PLAYING && m.distance() > 6; ++i)
                step();
            click(m.hit_button);
        } else if (g == &cc_mini_game2_panel) {
            // The hit button brakes the marker, which comes to rest v² / 2|a| further on, its
            // bounces at the track's ends included: pressed on the frame whose rest, after the
            // frames the press takes to arrive, is nearest the middle. The game runs on the
            // game's own clock, so the frames, not the machine's pace, decide.
            CCMGame2& m = cc_mini_game2_panel;
            hover((m.hit_button.x1 + m.hit_button.x2) / 2, (m.hit_button.y1 + m.hit_button.y2) / 2);
            const float a = float(tuning_real("PRECISIO", ("ACCEL" + std::to_string(m.key_suffix())).c_str()));
            const float frame_s = 0.02f; // the steady clock's frame
            constexpr int32_t PRESS_FRAMES = 2;
            const auto rest = [&] {
                const float span = CCMGame2::TRACK_RIGHT - CCMGame2::TRACK_LEFT;
                float u = m.position - CCMGame2::TRACK_LEFT;
                if (m.direction != 0) u = 2 * span - u;
                u = std::fmod(u + m.velocity * frame_s * PRESS_FRAMES + m.velocity * m.velocity / (-2 * a), 2 * span);
                return CCMGame2::TRACK_LEFT + (u <= span ? u : 2 * span - u);
            };
            EXPECT_LT(a, 0) << "the button brakes";
            bool pressed = false;
            for (int32_t i = 0; i < 3000 && m.state == CCMGame::PLAYING && !pressed; ++i) {
                if (std::abs(rest() - CCMGame2::TRACK_CENTRE) <= m.velocity * frame_s) {
                    click(m.hit_button);
                    pressed = true;
                } else {
                    step();
                }
            }
            EXPECT_TRUE(pressed) << "a moment to press came before the time ran out";
            for (int32_t i = 0; i < 3000 && m.state == CCMGame::PLAYING; ++i)
                step();
            EXPECT_NEAR(m.position, CCMGame2::TRACK_CENTRE, 24) << "where the marker came to rest";
        } else if (g == &cc_mini_game3_panel) {
            for (uint32_t n = 1; n <= 6; ++n)
                for (const Button& tile : cc_mini_game3_panel.tiles)
                    if (tile.user_word_1 == n) {
                        click(tile);
                        break;
                    }
        } else {
            CCMGame4& m = cc_mini_game4_panel;
            for (int16_t wanted : m.sequence)
                for (const Button& b : m.buttons)
                    if (int16_t(b.user_word_1) == wanted && !b.pressed) {
                        click(b);
                        break;
                    }
        }
        for (int32_t i = 0; i < 20 && g->state == CCMGame::PLAYING; ++i)
            input_frame();
        EXPECT_TRUE(g->state == CCMGame::WON || g->state == CCMGame::LOST) << int(g->state);
        const int32_t points = g->state == CCMGame::WON ? g->points : 0;
        // The result panel's OK where it is drawn.
        input_frame();
        click(g->ok_button);
        EXPECT_FALSE(g->visible) << "OK closed the game";
        return points;
    }
};
