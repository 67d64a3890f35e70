// The contest cooking screen over the offscreen device at 1024 x 768 with the sample bitmap sets
// and recipes: opening on a round, the arrows, Go, the member buttons, the input rules of the
// phases, the confirmation box, the mini-game launch, the progress bar, the panels' stars,
// numbers, rows and rival block, and what it draws through the interior view's passes.
#include "contest/CCMGame1.h"
#include "contest/CCMGame2.h"
#include "contest/CCMGame3.h"
#include "contest/CCMGame4.h"
#include "contest/CCMGame5.h"
#include "contest/CCcksIn.h"
#include "screens/menu/RecipeIn.h"
#include "contest/CookCont.h"
#include "contest/CookContDesc.h"
#include "core/Misc.h"
#include "food/IngreRes.h"
#include "food/KnownRecipeSupport.h"
#include "food/Recipe.h"
#include "food/RecipeRes.h"
#include "game/Game.h"
#include "interior/FloorArray.h"
#include "interior/Place.h"
#include "item/ItemRes.h"
#include "item/ModelRes.h"
#include "mesh/Actor.h"
#include "mesh/ActorDef.h"
#include "mesh/Material.h"
#include "mesh/Model.h"
#include "mesh/ModelDir.h"
#include "mesh/Plane.h"
#include "scene/View3D.h"
#include "scene/ViewCamera.h"
#include "mesh/BoneNameRes.h"
#include "people/UnitChef.h"
#include "people/UnitPlayer.h"
#include "render/TextureManager.h"
#include "screens/ScreenFixture.h"
#include "../item/SampleItemSet.h"
#include "shell/Sys.h"
#include "ui/BmpRes.h"
#include "tables/TuningValue.h"
#include "unit/UnitArray.h"
#include "view/PlaceView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {
constexpr uint32_t CKT_HALL = 0x203040;
constexpr int32_t CKT_W = 1024, CKT_H = 768;

class CookingScreen : public ScreenFixture {
protected:
    CCcksIn& s = cook_cont_cs_panel;
    Place* place = nullptr;
    CookCont* c = nullptr;
    CookContDesc* d = nullptr;
    int32_t peppers = 0, soup = 0, pizza = 0, risotto = 0;
    int16_t tomato = 0;

    void SetUp() override {
        ScreenFixture::SetUp();
        load_sample_tuning();
        bone_name_res.init(bone_name_builtin, BONE_NAME_BUILTIN_COUNT);
        model_res.init();
        ingred_res.init();
        recipe_res.init();
        cook_cont_cs_res.load("CCCOOKS");
        chef_face_small_res.load("CFACES");
        chef_portrait_res.load("CHEFPORT");
        peppers = recipe_res.find_recipe("STUFFEDP"), soup = recipe_res.find_recipe("TOMSOUP");
        pizza = recipe_res.find_recipe("PIZZAMAR"), risotto = recipe_res.find_recipe("RISOTTO");
        tomato = int16_t(ingred_res.find_code("TOMATO"));
        ASSERT_TRUE(peppers && soup && pizza && risotto && tomato);
        place = new Place;
        floor_array.add(place);
        place->set_contest_name("FLOW.TXT");
        c = place->cook_contest;
        c->desc = d = new CookContDesc; // as if read from the pack
        d->max_team_size = 3;
        d->rounds.resize(2);
        d->teams.resize(1);
        d->teams[0].competitors.resize(1);
        d->teams[0].competitors[0].min_score = 60;
        d->teams[0].competitors[0].max_score = 80;
        d->teams[0].competitors[0].round_admits = {{1, int16_t(risotto)}};
        place_view.set_place(int16_t(c->place));
        ASSERT_EQ(CCcksIn::current_contest(), c);
        ASSERT_EQ(s.create(-1, -1, 0, 0, 0, 1, 0), 1);
        c->phase = CookCont::PHASE_ROUND;
        c->round = 1;
        cur_game.campaign_id = cur_game.scenario_id = 0;
        sys.frame_time_ms = 5000;
    }
    void TearDown() override {
        s.close();
        s.destroy();
        set_games({0, 0, 0, 0, 0}, 0);
        place_view.set_place(0);
        unit_array.free_all();
        floor_array.free_all();
        clear_test_known_recipes();
        chef_portrait_res.free();
        chef_face_small_res.free();
        cook_cont_cs_res.free();
        recipe_res.deinit();
        ingred_res.deinit();
        model_res.deinit();
        game_play_res.free();
        ScreenFixture::TearDown();
    }

    // n team chefs on the sample chefs' figures, each knowing the four recipes.
    std::vector<UnitChef*> team(int32_t n) {
        std::vector<UnitChef*> out;
        const char* looks[] = {"NORAH", "CHEF-003", "CHEF-004"};
        for (int32_t i = 0; i < n; ++i) {
            UnitChef* chef = unit_array.get_unit(unit_array.add_unit(Unit::TYPE_CHEF))->as_chef();
            chef->appearance.unique_model = int16_t(model_res.find(looks[i], 0));
            for (int32_t id : {peppers, soup, pizza, risotto})
                chef->add_recipe_skill(int16_t(id), 40.0f + 10.0f * float(i));
            int16_t recno = int16_t(chef->recno);
            c->team.add(&recno);
            out.push_back(chef);
        }
        return out;
    }
    // A known recipe of that catalogue number with a tomato batch.
    TestKnownRecipe k(int32_t id) const { return {int16_t(id), {tomato}, recipe_res.get_recipe(id)->name}; }
    // The contest's recipe position of that catalogue recipe.
    static int16_t pos_of(int32_t id) {
        for (int32_t k = 1; k <= recipe_array.size(); ++k)
            if (recipe_array.get(k)->recipe == id) return int16_t(k);
        return 0;
    }
    void frame() {
        render(
            [&](uint8_t layer) {
                for (const PlaceViewDraw& pd : PlaceView::draw_pass('A'))
                    pd.disp(layer);
                for (const PlaceViewDraw& pd : PlaceView::draw_pass('D'))
                    pd.disp(layer);
            },
            0xFF000000 | CKT_HALL);
    }
    int32_t press(int32_t x, int32_t y, int32_t kind = EVENT_LEFT_PRESS) {
        scripted::mouse(kind, x, y);
        return s.detect(0);
    }
    // A press and a release there; 1 when either was taken.
    int32_t click(int32_t x, int32_t y) {
        const int32_t pressed = press(x, y);
        return press(x, y, EVENT_LEFT_RELEASE) | pressed;
    }
    int32_t click(const Button& b) { return click((b.x1 + b.x2) / 2, (b.y1 + b.y2) / 2); }
    // The mini-games' attempt counters and which one is shown (0 none).
    static void set_games(std::vector<int32_t> attempts, int32_t shown) {
        cc_mini_game1_panel.attempt_count = attempts[0], cc_mini_game1_panel.visible = shown == 1;
        cc_mini_game2_panel.attempt_count = attempts[1], cc_mini_game2_panel.visible = shown == 2;
        cc_mini_game3_panel.attempt_count = attempts[2], cc_mini_game3_panel.visible = shown == 3;
        cc_mini_game4_panel.attempt_count = attempts[3], cc_mini_game4_panel.visible = shown == 4;
        cc_mini_game5_panel.attempt_count = attempts[4], cc_mini_game5_panel.visible = shown == 5;
    }
    static int32_t shown_game() {
        const uint8_t v[] = {cc_mini_game1_panel.visible, cc_mini_game2_panel.visible,
                             cc_mini_game3_panel.visible, cc_mini_game4_panel.visible,
                             cc_mini_game5_panel.visible};
        for (int32_t i = 0; i < 5; ++i)
            if (v[i]) return i + 1;
        return 0;
    }
};
} // namespace

// Opening: one member button per chef, member 1 leftmost and pressed, chef 1 cooking; the round's
// recipes of the player by the round's rule, sorted by main type then name.
TEST_F(CookingScreen, OpeningBuildsTheMembersAndTheRoundsRecipes) {
    team(3);
    set_test_known_recipes({k(risotto), k(soup), k(pizza), k(peppers)});
    const RecipeInfo* soup_info = recipe_res.get_recipe(soup);
    const int16_t soup_type = int16_t(soup_info->get_main_type());
    const int16_t pizza_class = int16_t(recipe_res.get_recipe(pizza)->get_first_class());
    struct Case {
        const char* what;
        int16_t recipe_class, type, recipe;
    };
    const Case cases[] = {{"a fixed recipe", 0, soup_type, int16_t(peppers)},
                          {"a type", 0, soup_type, 0},
                          {"a class", pizza_class, 0, 0},
                          {"anything in play", 0, 0, 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        d->rounds[0].recipe_class = k.recipe_class, d->rounds[0].type = k.type,
        d->rounds[0].recipe = k.recipe;
        c->chef = 3;
        s.open();
        ASSERT_EQ(s.member_buttons.size(), 3u);
        for (int32_t m = 1; m <= 3; ++m) {
            const Button& b = *s.member_buttons[size_t(m - 1)];
            EXPECT_EQ(b.x1, CKT_W - 40 - 40 * (3 - m)) << m;
            EXPECT_EQ(b.pressed, m == 1) << m;
        }
        EXPECT_EQ(c->chef, 1);
        EXPECT_EQ(s.recipe_pos, 0);
        std::vector<int32_t> ids;
        for (int16_t pos : s.round_recipes)
            ids.push_back(recipe_array.get(pos)->recipe);
        for (int32_t id : {peppers, soup, pizza, risotto}) {
            const RecipeInfo* e = recipe_res.get_recipe(id);
            bool fits = k.recipe ? id == k.recipe
                                 : (!k.type || e->find_type(k.type)) &&
                                       (!k.recipe_class || e->find_class(k.recipe_class));
            EXPECT_EQ(std::count(ids.begin(), ids.end(), id), fits ? 1 : 0) << e->name;
        }
        if (k.recipe) {
            EXPECT_EQ(ids, std::vector<int32_t>{peppers});
        }
        for (size_t i = 1; i < ids.size(); ++i) {
            const RecipeInfo *a = recipe_res.get_recipe(ids[i - 1]), *b = recipe_res.get_recipe(ids[i]);
            EXPECT_TRUE(a->get_main_type() < b->get_main_type() ||
                        (a->get_main_type() == b->get_main_type() && std::strcmp(a->name, b->name) < 0))
                << a->name << " before " << b->name;
        }
        s.close();
    }
}

// The arrows wrap (left from nothing chosen to the last, right from the last to the first), set
// the contest's recipe, show its dish and empty the chosen ingredients; below two round
// recipes they are hidden and choose nothing.
TEST_F(CookingScreen, TheArrowsWrapAndHideBelowTwoRecipes) {
    team(1);
    set_test_known_recipes({k(peppers), k(soup), k(pizza)});
    s.open();
    ASSERT_EQ(s.round_recipes.size(), 3u);
    frame();
    const int16_t n = int16_t(tomato);
    c->ingredients.add(&n);
    EXPECT_EQ(click(s.left_arrow), 1);
    EXPECT_EQ(s.recipe_pos, 3);
    EXPECT_EQ(c->recipe, s.round_recipes[2]);
    EXPECT_EQ(c->ingredients.count, 0);
    EXPECT_EQ(s.shown_dish, recipe_array.get(c->recipe)->recipe);
    frame(); // a chosen recipe moves the side controls down
    EXPECT_EQ(click(s.right_arrow), 1);
    EXPECT_EQ(s.recipe_pos, 1);
    EXPECT_EQ(c->recipe, s.round_recipes[0]);
    EXPECT_EQ(click(s.left_arrow), 1);
    EXPECT_EQ(s.recipe_pos, 3);
    s.close();
    d->rounds[0].recipe = int16_t(peppers);
    c->recipe = 0;
    s.open();
    frame();
    EXPECT_EQ(s.left_arrow.head.visible, 0);
    EXPECT_EQ(s.right_arrow.head.visible, 0);
    click(s.left_arrow);
    EXPECT_EQ(c->recipe, 0);
}

// A round of one recipe has no arrows: the Recipe button opens the recipe book on the contest's
// entry (its own menu buttons hidden, the contest button and arrows shown) and closes it again.
TEST_F(CookingScreen, TheRecipeButtonOpensTheBookWhoseContestButtonChoosesTheDish) {
    team(1);
    set_test_known_recipes({k(peppers)});
    d->rounds[0].recipe = int16_t(peppers);
    s.open();
    frame();
    ASSERT_EQ(s.right_arrow.head.visible, 0);
    EXPECT_EQ(click(s.recipe_button), 1);
    RecipeIn& book = recipe_menu_interface;
    ASSERT_EQ(book.is_open, 1);
    EXPECT_EQ(book.contest_button.head.visible, 1);
    EXPECT_EQ(book.contest_next_button.head.visible, 1);
    EXPECT_EQ(book.duplicate_button.head.visible, 0);
    EXPECT_EQ(book.add_to_menu_button.head.visible, 0);
    ASSERT_NE(book.get_recipe(), nullptr);
    EXPECT_EQ(book.get_recipe()->recipe, peppers) << "the round's recipe is the one shown";
    // Pressed again, the button closes the book.
    frame();
    EXPECT_EQ(click(s.recipe_button), 1);
    EXPECT_EQ(book.is_open, 0);
    // While cooking, the button shows the chosen dish in the book, without the arrows.
    c->recipe = 1;
    c->phase = CookCont::PHASE_COOKING;
    s.update();
    frame();
    click(s.recipe_button);
    EXPECT_EQ(book.is_open, 1);
    EXPECT_EQ(book.contest_next_button.head.visible, 0);
    book.close();
    book.free_lists();
}

// Go starts the cooking only when the contest accepts the recipe; the click is taken either way.
TEST_F(CookingScreen, GoStartsCookingOnlyWhenTheRecipeIsAccepted) {
    team(1);
    set_test_known_recipes({k(peppers)});
    d->rounds[0].ingredients = {int16_t(ingred_res.find_code("CHEESE"))};
    d->rounds[0].min_ingredients = 1;
    s.open();
    c->recipe = 1;
    s.update();
    frame();
    ASSERT_EQ(s.go_button.head.visible, 1);
    s.cook_time = 500;
    EXPECT_EQ(click(s.go_button), 1);
    EXPECT_EQ(c->phase, CookCont::PHASE_ROUND) << "the peppers use no cheese";
    EXPECT_EQ(c->step, 0);
    d->rounds[0].ingredients = {tomato};
    EXPECT_EQ(click(s.go_button), 1);
    EXPECT_EQ(c->phase, CookCont::PHASE_COOKING);
    EXPECT_EQ(c->step, 1);
    EXPECT_EQ(s.cook_time, 0.0f);
}

// A member button makes its member the cooking chef, alone pressed, empties the ingredients and
// shows that chef's recipe skills.
TEST_F(CookingScreen, AMemberButtonChoosesTheCookingChef) {
    std::vector<UnitChef*> chefs = team(2);
    set_test_known_recipes({k(peppers)});
    chefs[1]->add_recipe_skill(int16_t(recipe_res.find_recipe("BEEFSTEW")), 10);
    s.open();
    const size_t rows_one = s.skill_rows.size();
    frame();
    const int16_t n = tomato;
    c->ingredients.add(&n);
    EXPECT_EQ(click(*s.member_buttons[1]), 1);
    EXPECT_EQ(c->chef, 2);
    EXPECT_EQ(s.member_buttons[0]->pressed, 0);
    EXPECT_EQ(s.member_buttons[1]->pressed, 1);
    EXPECT_EQ(c->ingredients.count, 0);
    EXPECT_GT(s.skill_rows.size(), rows_one) << "the second chef knows one recipe more";
}

// The input rules: nothing while a mini-game is shown; the confirmation box takes every input;
// in the cooking phases Quit and the mini-game button act and still pass the click on.
TEST_F(CookingScreen, InputRulesOfThePhases) {
    team(1);
    set_test_known_recipes({k(peppers)});
    s.open();
    c->recipe = 1;
    s.update();
    frame();
    set_games({0, 0, 0, 0, 0}, 2);
    EXPECT_EQ(click(s.go_button), 0);
    EXPECT_EQ(c->phase, CookCont::PHASE_ROUND);
    set_games({0, 0, 0, 0, 0}, 0);

    s.set_confirm_mode(CCcksIn::CONFIRM_QUIT);
    frame();
    EXPECT_EQ(click(s.go_button), 1);
    EXPECT_EQ(c->phase, CookCont::PHASE_ROUND) << "swallowed by the box";
    EXPECT_EQ(click(5, 5), 1);
    s.set_confirm_mode(CCcksIn::CONFIRM_NONE);

    c->phase = CookCont::PHASE_COOKING;
    frame();
    ASSERT_EQ(s.mini_game_button.head.visible, 1);
    misc.set_random_seed(7);
    EXPECT_EQ(click(s.mini_game_button), 0) << "the interior view sees the click too";
    EXPECT_NE(shown_game(), 0);
    set_games({1, 1, 1, 1, 0}, 0);
    frame();
    EXPECT_EQ(click(s.quit_button), 0);
    EXPECT_EQ(s.confirm_mode, CCcksIn::CONFIRM_QUIT);
}

// Quit asks (the game paused); Cancel goes on; OK withdraws and closes; the end notice's single
// OK finishes the round.
TEST_F(CookingScreen, QuitOkCancelAndTheEndNotice) {
    team(1);
    set_test_known_recipes({k(peppers)});
    s.open();
    sys.game_speed = 3;
    frame();
    EXPECT_EQ(click(s.quit_button), 1);
    EXPECT_EQ(s.confirm_mode, CCcksIn::CONFIRM_QUIT);
    EXPECT_EQ(sys.game_speed, 0);
    EXPECT_EQ(s.ok_button.x1, (CKT_W - 320) / 2 + 245);
    EXPECT_EQ(s.ok_button.y1, (CKT_H - 150) / 2 + 105);
    frame();
    s.disp_confirm(1);
    EXPECT_EQ(click(s.cancel_button), 1);
    EXPECT_EQ(s.confirm_mode, CCcksIn::CONFIRM_NONE);
    EXPECT_EQ(sys.game_speed, 3);
    EXPECT_EQ(s.visible, 1);

    frame();
    click(s.quit_button);
    render([&](uint8_t l) { s.disp_confirm(l); });
    EXPECT_EQ(click(s.ok_button), 1);
    EXPECT_EQ(s.visible, 0);
    EXPECT_NE(sys.game_speed, 0) << "resumed";
    EXPECT_TRUE(c->phase == CookCont::PHASE_ENDED || !c->is_active()) << "withdrawn";

    // The end notice: one OK at its own place, no Cancel; OK scores the round.
    place_view.set_place(int16_t(c->place));
    place->set_contest_name("FLOW.TXT");
    c->desc = d = new CookContDesc;
    d->rounds.resize(1);
    c->phase = CookCont::PHASE_COOKING;
    c->round = 1;
    s.open();
    s.set_confirm_mode(CCcksIn::CONFIRM_END_NOTICE);
    EXPECT_EQ(s.cancel_button.head.visible, 0);
    EXPECT_EQ(s.ok_button.x1, (CKT_W - 320) / 2 + 275);
    EXPECT_EQ(s.ok_button.y1, (CKT_H - 230) / 2 + 185);
    render([&](uint8_t l) { s.disp_confirm(l); });
    EXPECT_EQ(click(s.ok_button), 1);
    EXPECT_EQ(c->phase, CookCont::PHASE_SCORED);
    EXPECT_EQ(s.visible, 0);
}

// The mini-game launch with a seeded draw: the pool by campaign and scenario, a draw equal to
// the last game drawn again only while another pool game has fewer than two attempts, the
// fifth game never, and the button hidden once every pool game was played twice.
TEST_F(CookingScreen, TheMiniGameLaunch) {
    team(1);
    s.open();
    struct Case {
        const char* what;
        int16_t campaign, scenario;
        std::vector<int32_t> attempts;
        int16_t last;
        std::vector<int32_t> pool; // the games a first draw comes from
        int32_t redrawn;           // what a first draw equal to the last game becomes
    };
    const Case cases[] = {
        {"pool of three", 0, 0, {0, 0, 0, 0, 0}, 0, {1, 2, 3}, 0},
        {"campaign 1 before scenario 16", 1, 15, {0, 0, 0, 0, 0}, 0, {1, 2, 3}, 0},
        {"campaign 1 from scenario 16", 1, 16, {0, 0, 0, 0, 0}, 0, {1, 2, 3, 4}, 0},
        {"campaign 2", 2, 1, {0, 0, 0, 0, 0}, 0, {1, 2, 3, 4}, 0},
        {"the last again while another has a try left", 0, 0, {0, 2, 0, 0, 0}, 1, {1, 2, 3}, 3},
        {"the last again when the others are played", 0, 0, {0, 2, 2, 0, 0}, 1, {1, 2, 3}, 1},
    };
    for (const Case& k : cases)
        for (int32_t seed = 1; seed <= 30; ++seed) {
            SCOPED_TRACE(std::string(k.what) + ", seed " + std::to_string(seed));
            cur_game.campaign_id = k.campaign, cur_game.scenario_id = k.scenario;
            set_games(k.attempts, 0);
            s.last_mini_game = k.last;
            misc.set_random_seed(seed);
            const int32_t first = misc.random_range(1, CCcksIn::mini_game_pool());
            ASSERT_NE(std::find(k.pool.begin(), k.pool.end(), first), k.pool.end());
            misc.set_random_seed(seed);
            s.launch_mini_game();
            const int32_t expected = first == k.last && k.redrawn ? k.redrawn : first;
            EXPECT_EQ(shown_game(), expected) << "first draw " << first;
            EXPECT_EQ(s.last_mini_game, expected);
        }
    cur_game.campaign_id = 0;
    set_games({2, 2, 0, 0, 0}, 0);
    EXPECT_FALSE(CCcksIn::mini_games_exhausted());
    set_games({2, 2, 2, 0, 0}, 0);
    EXPECT_TRUE(CCcksIn::mini_games_exhausted()) << "the fourth game is outside the pool of three";
    c->phase = CookCont::PHASE_COOKING;
    frame();
    EXPECT_EQ(s.mini_game_button.head.visible, 0);
}

// The progress bar: cook time over the contestants and MAXANIM, at most 95 % until the round is
// scored or every participant waits.
TEST_F(CookingScreen, TheProgressBarsWidth) {
    team(1);
    s.open();
    c->phase = CookCont::PHASE_COOKING;
    const float T = float(d->team_count() + 1) * float(tuning_whole("COOKMETH", "MAXANIM")); // the round's cooking
    struct Case {
        const char* what;
        float cook_time;
        int32_t phase;
        int16_t state;
        int32_t width;
    };
    const Case cases[] = {{"start", 0, 3, 0, 0},
                          {"half way", T / 2, 3, 0, 99},
                          {"beyond", T * 2, 3, 0, 189},
                          {"scored", 0, 4, 0, 199},
                          {"every participant at rest", 0, 3, 93, 199},
                          {"every participant waiting", 0, 3, 96, 199},
                          {"one still walking", 0, 3, 94, 0}};
    UnitPlayer* u = unit_array.get_unit(unit_array.add_unit(Unit::TYPE_PLAYER))->as_player();
    u->is_contest_unit = 1;
    place->units.push_back(int16_t(u->recno));
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        s.cook_time = k.cook_time;
        c->phase = k.phase;
        u->task.task_step = k.state;
        EXPECT_EQ(s.progress_width(), k.width);
    }
    // Drawn: the fill's green ends where the width says.
    c->phase = CookCont::PHASE_COOKING;
    u->task.task_step = 0;
    s.cook_time = T / 2;
    frame();
    const Capture f = capture(0, CKT_H - 40, CKT_W - 1, CKT_H - 20);
    const int32_t x = (CKT_W - 216) / 2 + 8, y = CKT_H - 32 + 3;
    EXPECT_TRUE(near(f.at(x + 2, y), 0x40C040, 12)) << std::hex << f.at(x + 2, y);
    EXPECT_TRUE(near(f.at(x + 98, y), 0x40C040, 12)) << std::hex << f.at(x + 98, y);
    EXPECT_FALSE(near(f.at(x + 101, y), 0x40C040, 12)) << std::hex << f.at(x + 101, y);
}

// Stars: whole stars in slots 11 pixels apart, a half star as the star's left 8 pixels, the
// number after the slots drawn; the numbers in the ratings' form.
TEST_F(CookingScreen, StarsAndRatingNumbers) {
    team(1);
    s.open();
    frame(); // the screen's textures taken
    struct Case {
        float value;
        int32_t whole;
        bool half;
        int32_t number_x;
    };
    const Case cases[] = {{0, 0, false, 59}, {35, 1, true, 81}, {70, 3, true, 103}, {100, 5, false, 114}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.value);
        bool half = false;
        const float stars = Game::get_star_rating(k.value, half);
        int32_t number_x = 0;
        render([&](uint8_t layer) { number_x = s.draw_stars(layer, 300, stars, half); },
               0xFF000000 | CKT_HALL);
        EXPECT_EQ(number_x, k.number_x);
        const Capture f = capture(40, 300, 120, 316);
        for (int32_t slot = 0; slot < 5; ++slot) {
            const int32_t x = 48 + 11 * slot;
            const bool full = slot < k.whole, halved = k.half && slot == k.whole;
            // The stars overlap: 16 pixels wide, 11 apart. Past the star before, the left part is
            // the slot's own star or half; the right part only a whole star's.
            EXPECT_EQ(near(f.at(x + 6, 308), 0xF0D020, 12), full || halved) << "slot " << slot;
            EXPECT_EQ(near(f.at(x + 9, 308), 0xF0D020, 12), full) << "slot " << slot;
        }
    }
    EXPECT_STREQ(CCcksIn::rating_text(85), "(85%)");
    EXPECT_STREQ(CCcksIn::rating_text(0), "0%");
}

// The skill rows: a header per recipe type that has a recipe meeting the round, then those
// recipes in the chef's order; the scroll bar shows only above ten rows.
TEST_F(CookingScreen, TheSkillRowsAndTheirScrollBar) {
    std::vector<UnitChef*> chefs = team(1);
    UnitChef* chef = chefs[0];
    const int32_t peppers_type = recipe_res.get_recipe(peppers)->get_main_type();
    const int32_t soup_type = recipe_res.get_recipe(soup)->get_main_type();
    ASSERT_NE(peppers_type, soup_type);
    d->rounds[0].type = int16_t(soup_type);
    s.build_skill_rows(chef);
    std::vector<CCcksIn::SkillRow> expected = {{0, int16_t(soup_type)},
                                               {1, int16_t(chef->find_recipe_skill(soup))}};
    for (int32_t id : {peppers, pizza, risotto})
        if (recipe_res.get_recipe(id)->get_main_type() == soup_type)
            expected.push_back({1, int16_t(chef->find_recipe_skill(id))});
    EXPECT_EQ(s.skill_rows, expected) << "no header for a type without a fitting recipe";
    EXPECT_EQ(s.get_skill_row(0), nullptr);
    EXPECT_EQ(s.get_skill_row(int32_t(expected.size()) + 1), nullptr);
    d->rounds[0].type = 0;
    d->rounds[0].recipe = int16_t(peppers);
    s.build_skill_rows(chef);
    EXPECT_EQ(s.skill_rows, (std::vector<CCcksIn::SkillRow>{{0, int16_t(peppers_type)},
                                                            {1, int16_t(chef->find_recipe_skill(peppers))}}));

    // More than ten rows: the bar shows; ten or fewer: hidden.
    d->rounds[0].recipe = 0;
    for (int32_t id = 1; id <= recipe_res.get_count(); ++id)
        if (!chef->find_recipe_skill(id)) chef->add_recipe_skill(int16_t(id), 30);
    s.open();
    frame();
    ASSERT_GT(s.skill_rows.size(), 10u);
    EXPECT_EQ(s.scroll_bar.head.visible, 1);
    EXPECT_EQ(s.scroll_bar.y1, s.list_top + 14);
    s.skill_rows.resize(10);
    frame();
    EXPECT_EQ(s.scroll_bar.head.visible, 0);
}

// The rival's panel: its ratings block only in the cooking phase and only for the member of its
// team that cooks the round.
TEST_F(CookingScreen, TheRivalsRatingsOnlyWhileItCooks) {
    team(1);
    s.open();
    d->teams[0].competitors.resize(2);
    d->teams[0].competitors[1] = d->teams[0].competitors[0];
    d->teams[0].competitors[1].round_admits = {{2, int16_t(peppers)}};
    UnitPlayer* rival = unit_array.get_unit(unit_array.add_unit(Unit::TYPE_PLAYER))->as_player();
    rival->is_contest_unit = 1;
    rival->cont_team = 0;
    place->units.push_back(int16_t(rival->recno));
    picked_contestant = int16_t(rival->recno);
    struct Case {
        int32_t phase;
        int8_t member;
        bool block;
    };
    for (const Case& k : {Case{2, 0, false}, Case{3, 0, true}, Case{3, 1, false}, Case{4, 0, false}}) {
        SCOPED_TRACE(std::to_string(k.phase) + " member " + std::to_string(k.member));
        c->phase = k.phase;
        rival->cont_member = k.member;
        frame();
        const Capture f = capture(0, 0, 300, 300);
        EXPECT_EQ(near(f.at(140, 270), 0xC8B490, 10), k.block) << std::hex << f.at(140, 270);
        EXPECT_EQ(s.recipe_button.head.visible, 0);
    }
}

// The whole screen through the interior view's passes: the requirement strip, the member
// buttons with their chefs' faces and the progress bar in their sample colours; after Quit the
// confirmation box over everything. The help-key rectangles the tutorial reads are where the
// buttons are drawn.
TEST_F(CookingScreen, DrawnThroughTheInteriorViewsPasses) {
    team(2);
    set_test_known_recipes({k(peppers), k(soup)});
    s.open();
    c->recipe = 1;
    s.update();
    frame();
    Capture f = capture(0, 0, CKT_W - 1, CKT_H - 1);
    EXPECT_TRUE(near(f.at(80, 8), 0x14385A, 10)) << std::hex << f.at(80, 8) << " the round box";
    for (size_t m = 0; m < 2; ++m) {
        const Button& b = *s.member_buttons[m];
        EXPECT_TRUE(near(f.at(b.x1 + 20, b.y1 + 18), m == 0 ? 0xD09070 : 0xB07050, 12))
            << std::hex << f.at(b.x1 + 20, b.y1 + 18) << " member " << m + 1;
    }
    const ScreenRect* go = s.buttons.find("CCGo");
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->x1, s.go_button.x1);
    EXPECT_EQ(go->y2, s.go_button.y2);
    EXPECT_TRUE(near(f.at(go->x1 + 66 + 5, go->y1 + 5), 0x3C9C3C, 12))
        << std::hex << f.at(go->x1 + 71, go->y1 + 5);
    const ScreenRect* recipe = s.buttons.find("CCRecipe");
    ASSERT_NE(recipe, nullptr);
    EXPECT_EQ(recipe->y1, 284) << "a chosen recipe puts the side controls lower";
    EXPECT_EQ(s.buttons.find("CCMiniG"), nullptr) << "no mini-games while choosing";

    c->phase = CookCont::PHASE_COOKING;
    s.cook_time = 1e9f;
    frame();
    f = capture(0, 0, CKT_W - 1, CKT_H - 1);
    EXPECT_TRUE(near(f.at((CKT_W - 216) / 2 + 20, CKT_H - 30), 0x40C040, 12)) << "the progress fill";
    EXPECT_EQ(s.buttons.find("CCGo"), nullptr);
    ASSERT_NE(s.buttons.find("CCMiniG"), nullptr);

    s.set_confirm_mode(CCcksIn::CONFIRM_QUIT);
    frame();
    f = capture(0, 0, CKT_W - 1, CKT_H - 1);
    const int32_t x1 = (CKT_W - 320) / 2, y1 = (CKT_H - 150) / 2;
    EXPECT_TRUE(near(f.at(x1 + 17, y1 + 18), 0xE8DCC0, 10))
        << std::hex << f.at(x1 + 17, y1 + 18) << " the box";
    EXPECT_TRUE(near(f.at(x1 + 2, y1 + 2), 0x6A4A2A, 10)) << "its frame";
    EXPECT_EQ(f.at(x1 - 3, y1 + 40), CKT_HALL) << "beside the box";
}

// Textures are taken at the first draw, kept for ten seconds after the close and released on the
// tick after that, also when the clock wraps in between.
TEST_F(CookingScreen, TexturesHeldTenSecondsAfterTheClose) {
    team(1);
    for (uint32_t closed_at : {5000u, 0xFFFFF000u}) {
        SCOPED_TRACE(closed_at);
        s.open();
        EXPECT_EQ(s.textures.get(CCcksIn::TEXTURE_COOK), nullptr);
        frame();
        EXPECT_NE(s.textures.get(CCcksIn::TEXTURE_COOK), nullptr);
        EXPECT_NE(s.textures.get(CCcksIn::TEXTURE_PORTRAITS), nullptr);
        sys.frame_time_ms = closed_at;
        s.close();
        sys.frame_time_ms = closed_at + CCcksIn::TEXTURE_HOLD_MS;
        s.update();
        EXPECT_NE(s.textures.get(CCcksIn::TEXTURE_COOK), nullptr);
        sys.frame_time_ms = closed_at + CCcksIn::TEXTURE_HOLD_MS + 1;
        s.update();
        EXPECT_EQ(s.textures.get(CCcksIn::TEXTURE_COOK), nullptr);
        EXPECT_EQ(s.close_time, 0u);
    }
}

namespace {
// The cooking screen with the sample models and items: dishes and the plate can be shown.
class DishPreview : public CookingScreen {
protected:
    std::filesystem::path before = std::filesystem::current_path();
    void SetUp() override {
        CookingScreen::SetUp();
        std::filesystem::current_path(MV_GAME_DIR);
        open_item_model_dir();
        item_res.init();
    }
    void TearDown() override {
        s.clear_preview();
        item_res.deinit();
        model_dir.deinit();
        std::filesystem::current_path(before);
        CookingScreen::TearDown();
    }
    static const Material& material_of(const Actor* a) { return a->plane->materials[0]; }
};
} // namespace

// A dish on its plate: the dish's materials white and matt, the plate's white and shiny in stage
// mode 30, the recipe entry its owner as a recipe preview; 0 or an id out of range removes both.
TEST_F(DishPreview, ShowingADishOnItsPlateAndClearingIt) {
    ASSERT_TRUE(recipe_res.get_recipe(peppers)->on_plate);
    s.setup_preview_lights();
    s.show_dish(peppers);
    ASSERT_NE(s.dish_actor, nullptr);
    ASSERT_NE(s.plate_actor, nullptr) << "the sample item type \"Food Plate\" with its plate01";
    EXPECT_EQ(s.dish_actor->owner, recipe_res.get_recipe(peppers));
    EXPECT_EQ(s.dish_actor->owner->type, 45);
    EXPECT_EQ(material_of(s.dish_actor).diffuse, 0xFFFFFFFFu);
    EXPECT_EQ(material_of(s.dish_actor).specular, 0u);
    EXPECT_EQ(material_of(s.dish_actor).power, 0.0f);
    EXPECT_EQ(material_of(s.plate_actor).specular, 0xFFFFFFFFu);
    EXPECT_EQ(material_of(s.plate_actor).power, 25.0f);
    EXPECT_EQ(material_of(s.plate_actor).stage_mode, 30);
    EXPECT_EQ(s.plate_actor->owner, nullptr);
    for (int32_t id : {0, recipe_res.get_count() + 1, -3}) {
        s.show_dish(peppers);
        s.show_dish(id);
        EXPECT_EQ(s.dish_actor, nullptr) << id;
        EXPECT_EQ(s.plate_actor, nullptr) << id;
    }
}

// The camera circles the dish: one radian every seven seconds of frames, looking at the centre
// of the dish's bounding sphere; without a dish it stands still.
TEST_F(DishPreview, TheCameraTurnsOnlyWhileADishShows) {
    s.show_dish(soup);
    ASSERT_NE(s.dish_actor, nullptr);
    ViewCamera before_turn, after_turn;
    s.preview_view->get_camera(&before_turn);
    EXPECT_FLOAT_EQ(before_turn.tilt, 0.7853982f);
    EXPECT_FLOAT_EQ(before_turn.distance, 18.0f);
    sys.elapsed_ms = 35;
    for (int32_t i = 0; i < 200; ++i)
        s.update();
    s.preview_view->get_camera(&after_turn);
    EXPECT_NEAR(after_turn.heading - before_turn.heading, 1.0f, 1e-4f);
    EXPECT_FLOAT_EQ(after_turn.target.z, s.dish_actor->def->model->bound_centre.z);
    s.show_dish(0);
    s.update();
    ViewCamera stopped;
    s.preview_view->get_camera(&stopped);
    EXPECT_EQ(stopped.heading, after_turn.heading);
}

// The dish is drawn over the hall inside the preview's viewport only; the hall's colour stays
// where the dish does not cover it.
TEST_F(DishPreview, ThePreviewDrawsInsideItsViewportOnly) {
    team(1);
    s.open();
    const int32_t m = 12;
    for (int32_t id : {0, peppers}) {
        s.show_dish(id);
        render([](uint8_t) {}, 0xFF000000 | CKT_HALL);
        const Capture before_preview = capture(0, 0, 200, 220);
        s.render_preview();
        const Capture after = capture(0, 0, 200, 220);
        int32_t inside = 0, outside = 0;
        for (int32_t y = 0; y <= 155 + m; ++y)
            for (int32_t x = 0; x <= 150 + m; ++x) {
                if (after.at(x, y) == before_preview.at(x, y)) continue;
                (x >= 10 && x <= 150 && y >= 65 && y <= 155 ? inside : outside)++;
            }
        EXPECT_EQ(outside, 0) << id;
        if (id) {
            EXPECT_GT(inside, 200) << "the dish's pixels";
            EXPECT_EQ(after.at(11, 66), CKT_HALL) << "the corner keeps the hall";
        } else {
            EXPECT_EQ(inside, 0);
        }
    }
}

// Picking: nothing hit resets the view (the hall pose, the chosen dish, the selected member's
// skills); a rival shows its round's dish; an own member shows the chosen dish in phase 2 (and
// becomes the cooking chef), in phase 3 only as the cooking chef, in phase 4 none; a unit that
// is no contestant picks nothing.
TEST_F(DishPreview, PickingContestantsInTheHall) {
    std::vector<UnitChef*> chefs = team(2);
    set_test_known_recipes({k(peppers)});
    s.open();
    c->recipe = 1;
    auto unit = [&](int8_t team_no, int8_t member, int16_t chef) {
        UnitPlayer* u = unit_array.get_unit(unit_array.add_unit(Unit::TYPE_PLAYER))->as_player();
        u->is_contest_unit = 1;
        u->cont_team = team_no, u->cont_member = member, u->cont_chef = chef;
        place->units.push_back(int16_t(u->recno));
        return u;
    };
    UnitPlayer* rival = unit(0, 0, 0);
    UnitPlayer* own2 = unit(-1, 2, chefs[1]->recno);
    Unit* bystander = unit_array.get_unit(unit_array.add_unit(Unit::TYPE_PLAYER));
    struct Case {
        const char* what;
        int32_t phase;
        Unit* hit;
        int16_t picked;
        int32_t dish;
        int16_t chef_after;
    };
    const Case cases[] = {
        {"a miss", 2, nullptr, 0, peppers, 1},
        {"a rival", 2, rival, rival->recno, risotto, 1},
        {"an own member while choosing", 2, own2, own2->recno, peppers, 2},
        {"an own member cooking, not the cook", 3, own2, own2->recno, 0, 1},
        {"the cook while cooking", 3, nullptr, 0, peppers, 1}, // picked below as own member 1
        {"an own member once scored", 4, own2, own2->recno, 0, 1},
        {"no contestant", 2, bystander, 0, 0, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        c->phase = k.phase;
        c->chef = 1;
        picked_contestant = 0;
        s.show_dish(0);
        place_view.camera_manager.target = {};
        Unit* hit = k.hit;
        if (std::string(k.what) == "the cook while cooking") hit = unit(-1, 1, chefs[0]->recno);
        s.pick_unit(hit);
        EXPECT_EQ(picked_contestant, std::string(k.what) == "the cook while cooking" ? hit->recno : k.picked);
        EXPECT_EQ(s.shown_dish, k.dish);
        EXPECT_EQ(c->chef, k.chef_after);
        if (!k.hit && std::string(k.what) == "a miss") {
            EXPECT_FLOAT_EQ(place_view.camera_manager.target.target.x, 1410.07f);
            EXPECT_FLOAT_EQ(place_view.camera_manager.target.heading, -3.13965f);
            EXPECT_FLOAT_EQ(place_view.camera_manager.target.distance, 880.26f);
        }
    }
}

// No pick over the panels, the shown skill rows or the controls, nor while the box is up.
TEST_F(CookingScreen, TheFreeHallTest) {
    team(2);
    set_test_known_recipes({k(peppers)});
    s.open();
    frame();
    struct Case {
        const char* what;
        int32_t x, y;
        bool free;
    };
    const Case cases[] = {
        {"open hall", 500, 400, true},
        {"the right panel", CKT_W - 100, 100, false},
        {"the left panel", 100, 150, false},
        {"below the left panel without a recipe", 100, 230, true},
        {"a member button", s.member_buttons[0]->x1 + 2, s.member_buttons[0]->y1 + 2, false},
        {"Quit", CKT_W - 20, CKT_H - 10, false},
        {"a skill row", CKT_W - 100, s.list_top + 20, s.skill_rows.empty()}};
    for (const Case& k : cases) {
        scripted::move(k.x, k.y);
        EXPECT_EQ(s.is_mouse_on_scene(), k.free) << k.what;
    }
    scripted::move(500, 400);
    s.set_confirm_mode(CCcksIn::CONFIRM_QUIT);
    EXPECT_FALSE(s.is_mouse_on_scene()) << "the box is up";
}
