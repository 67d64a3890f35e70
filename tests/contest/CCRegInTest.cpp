// The registration window on a place's contest: who it offers, how the two steps' buttons
// build the player's team, and where it places its buttons.
#include "ContestFlowFixture.h"
#include "../firm/FirmTestSupport.h"
#include "firm/Firm.h"
#include "firm/FirmArray.h"
#include "interior/OccupierArray.h"
#include "screens/hud/AdventIn.h"
#include "shell/DisplayMode.h"
#include "shell/InputDevice.h"
#include "shell/Sys.h"
#include "tables/StaffRes.h"
#include "tables/GamePlayRes.h"
#include "game/Tutorial.h"
#include "food/IngreRes.h"

namespace {
class Registration : public ContestFlow {
protected:
    Firm here, there;
    CCRegIn& w = cook_cont_reg_panel;

    void SetUp() override {
        ContestFlow::SetUp();
        game_play_res.load("RESOURCE\\GAMEPLAY.RES", false);
        enter_test_firm(here, 1);
        enter_test_firm(there, 2);
        here.group_recno = there.group_recno = 1;
        here.city_recno = 0; // the hall's city (it stands in no building here)
        there.city_recno = 2;
        staff_res.records.resize(10);
        sys.view_mode = VIEW_MODE_PLACE;
        cur_display_mode.width = 1024;
        cur_display_mode.height = 768;
    }
    void TearDown() override {
        w.close();
        adventure_panel.chosen_chef = 0;
        staff_res.records.clear();
        firm_array.firm_recnos.clear();
        occupier_array.slots.clear();
        input_device.event_kind = 0;
        input_device.event_is_mouse = 0;
        ContestFlow::TearDown();
    }
    // A chef of the firm with its own figure and a staff record of that name.
    UnitChef* chef(Firm& firm, const char* name, bool special = false, bool figure = true) {
        UnitChef* c = unit_array.get_unit(unit_array.add_unit(Unit::TYPE_CHEF))->as_chef();
        c->appearance.unique_model = figure ? 1 : 0;
        c->is_master = special;
        c->staff_id = int32_t(c->recno);
        std::snprintf(staff_res.records[size_t(c->staff_id - 1)].full_name, StaffInfo::NAME_SIZE, "%s", name);
        firm.add_unit_to_list(c->recno);
        return c;
    }
    std::vector<int16_t> listed() const { return w.candidates; }
    void click_button(const char* key) {
        const ScreenRect* r = w.buttons.find(key);
        ASSERT_NE(r, nullptr) << key;
        input_device.event_is_mouse = 1;
        input_device.event_kind = EVENT_LEFT_RELEASE;
        input_device.left_button.clicks = 1;
        input_device.left_button.press_time = input_device.left_button.release_time = 0;
        input_device.left_button.release_x = (r->x1 + r->x2) / 2;
        input_device.left_button.release_y = (r->y1 + r->y2) / 2;
        input_device.left_button.press_x = input_device.left_button.release_x;
        input_device.left_button.press_y = input_device.left_button.release_y;
        w.detect();
        input_device.event_kind = 0;
        input_device.event_is_mouse = 0;
    }
};
} // namespace

// The candidates: the preferred chef, then chefs with their own figures of the player's
// restaurants that are in the hall's city, special, or named by a player slot; never one with
// the hidden flag; sorted by staff name. A final lists special chefs only.
TEST_F(Registration, WhoIsOffered) {
    UnitChef* ann = chef(here, "Ann");
    UnitChef* cid = chef(there, "Cid", true);
    UnitChef* bo = chef(there, "Bo");       // another city
    UnitChef* dee = chef(here, "Dee");
    dee->flags |= Unit::FLAG_HIDDEN;
    UnitChef* eve = chef(there, "Eve");     // named by a player slot
    UnitChef* flat = chef(here, "Abe", false, false); // no figure of its own
    UnitChef* zed = chef(there, "Zed");
    d->player_slots[0].staff = int16_t(eve->staff_id);
    adventure_panel.chosen_chef = zed->recno;
    w.open(place->recno);
    ASSERT_EQ(w.visible, 1);
    EXPECT_EQ(w.step, 1);
    EXPECT_EQ(listed(), (std::vector<int16_t>{int16_t(ann->recno), int16_t(cid->recno), int16_t(eve->recno),
                                               int16_t(zed->recno)}));
    EXPECT_EQ(w.current, 1);
    (void)bo, (void)flat;
    // The registration check walks the same list.
    EXPECT_EQ(w.get_candidate_chef(2), cid->recno);
    EXPECT_EQ(w.get_candidate_chef(5), 0);

    // The final: special chefs only, the preferred one too.
    w.close();
    cur_game.campaign_id = 1;
    cook_cont_name_res.init();
    d->contest_name = int16_t(cook_cont_name_res.find("FINAL"));
    adventure_panel.chosen_chef = zed->recno;
    w.open(place->recno);
    EXPECT_EQ(listed(), std::vector<int16_t>{int16_t(cid->recno)});
    cook_cont_name_res.deinit();
    cur_game.campaign_id = 0;

    // Nobody to offer: nothing selected; a place without a contest opens nothing.
    w.close();
    adventure_panel.chosen_chef = 0;
    here.units.clear(0);
    there.units.clear(0);
    w.open(place->recno);
    EXPECT_EQ(w.current, -1);
    w.close();
    place->cook_contest->contest_name[0] = '\0';
    w.open(place->recno);
    EXPECT_EQ(w.visible, 0);
    w.open(999);
    EXPECT_EQ(w.visible, 0);
}

// Step 1: a refused Join shows the notice, whose OK empties the team and leaves; an accepted
// one adds the player-slot chefs (or the single qualifying candidate) and goes to step 2.
TEST_F(Registration, StepOneJoin) {
    player_group(0);
    d->max_team_size = 3;
    d->reg_fee = 100; // more than the company has
    UnitChef* ann = chef(here, "Ann");
    UnitChef* eve = chef(here, "Eve");
    d->player_slots[0].staff = int16_t(eve->staff_id);
    sys.view_mode = VIEW_MODE_CITY; // over the city: the way out closes the place's panels
    w.open(place->recno);
    ASSERT_NE(w.buttons.find("CCS1Join"), nullptr);
    click_button("CCS1Join");
    EXPECT_EQ(w.notice_shown, 1);
    EXPECT_EQ(w.step, 1);
    // While the notice is up only its OK counts: Forgo is swallowed; OK leaves.
    click_button("CCS1Forg");
    EXPECT_EQ(w.visible, 1);
    w.draw_notice(1); // places the OK
    w.buttons.set("OK", w.ok_x1, w.ok_y1, w.ok_x2, w.ok_y2);
    click_button("OK");
    EXPECT_EQ(w.visible, 0);
    EXPECT_EQ(c->team.count, 0);

    // Opened inside the hall (the script's way in), the accepted Join stays there.
    player.cash = 1000;
    sys.view_mode = VIEW_MODE_PLACE;
    w.open(place->recno);
    click_button("CCS1Join");
    EXPECT_EQ(w.step, 2);
    ASSERT_EQ(c->team.count, 1);
    EXPECT_EQ(*static_cast<int16_t*>(c->team.get(1)), eve->recno) << "the player-slot chef only";
    EXPECT_EQ(w.enter_shown, 1);
    EXPECT_EQ(w.forgo_shown, 0);
    (void)ann;

    // One candidate: it joins when it qualifies.
    w.close();
    c->team.clear(0);
    here.units.clear(0);
    here.add_unit_to_list(ann->recno);
    w.open(place->recno);
    click_button("CCS1Join");
    ASSERT_EQ(c->team.count, 1);
    EXPECT_EQ(*static_cast<int16_t*>(c->team.get(1)), ann->recno);
    EXPECT_EQ(w.drop_shown, 1);
    // Drop with a single candidate: back to step 1, the team empty.
    w.drop_selected();
    EXPECT_EQ(w.step, 1);
    EXPECT_EQ(c->team.count, 0);
}

// Step 2: Join and Drop of the selected chef, the one-chef team's replacement rule, the
// arrows' wrap, Enter, and the input held while the preview turns.
TEST_F(Registration, StepTwoTeamChoice) {
    player_group(1000);
    UnitChef* ann = chef(here, "Ann");
    UnitChef* bo = chef(here, "Bo");
    UnitChef* eve = chef(here, "Eve");
    d->player_slots[0].staff = int16_t(eve->staff_id);
    d->max_team_size = 1;
    w.open(place->recno);
    w.join_registration();
    ASSERT_EQ(w.step, 2);
    ASSERT_EQ(c->team.count, 1); // Eve, the player-slot chef
    // A one-chef team keeps its player-slot chef.
    w.current = 1; // Ann
    w.join_selected();
    ASSERT_EQ(c->team.count, 1);
    EXPECT_EQ(*static_cast<int16_t*>(c->team.get(1)), eve->recno);
    // Without one, the new chef replaces the member.
    c->team.clear(0);
    int16_t b = int16_t(bo->recno);
    c->team.add(&b);
    w.join_selected();
    EXPECT_EQ(*static_cast<int16_t*>(c->team.get(1)), ann->recno);
    EXPECT_EQ(w.drop_shown, 1);
    // The player-slot chef cannot be dropped; Ann can.
    w.current = 3;
    c->team.add(&b);
    w.drop_selected();
    w.current = 1;
    w.drop_selected();
    EXPECT_FALSE(w.is_in_team(1));
    EXPECT_EQ(w.join_shown, 1);

    // The arrows wrap; the preview turns over 1.5 s, and meanwhile input is held.
    w.select_next(-1);
    EXPECT_EQ(w.current, 3);
    w.select_next(1);
    EXPECT_EQ(w.current, 1);
    EXPECT_EQ(w.preview_camera_man.duration, 1500);
    EXPECT_NEAR(w.preview_camera_man.target.heading, 6.2831853f / 3 + 3.14159265f - 6.2831853f, 1e-4f);
    c->step = 4;
    w.preview_camera_man.progress = 0.5f;
    w.preview_camera_man.start_time = sys.frame_time_ms;
    EXPECT_EQ(w.detect(), 1);
    // Zoom in and out.
    w.toggle_zoom();
    EXPECT_FLOAT_EQ(w.preview_camera_man.target.tilt, 0.1775f);
    EXPECT_FLOAT_EQ(w.preview_camera_man.target.distance, w.preview_camera.distance - 25);

    // Enter with a team starts the contest and closes the window.
    w.preview_camera_man.progress = 1.0f;
    int16_t a = int16_t(ann->recno);
    c->team.add(&a);
    w.enter_contest();
    EXPECT_EQ(c->step, 5);
    EXPECT_EQ(w.visible, 0);
}

// The help-key rectangles the contest tutorial points at are the buttons' places on a
// 1024 x 768 screen.
TEST_F(Registration, ButtonsWhereTheLayoutPutsThem) {
    chef(here, "Ann");
    chef(here, "Bo");
    w.open(place->recno);
    const int32_t x = (1024 - 632) / 2, y = (768 - 408) / 2;
    const ScreenRect* join = w.buttons.find("CCS1Join");
    ASSERT_NE(join, nullptr);
    EXPECT_EQ(join->x1, x + 488);
    EXPECT_EQ(join->y1, y + 360);
    EXPECT_NE(w.buttons.find("CCS1Forg"), nullptr);
    EXPECT_NE(w.buttons.find("CloseInt"), nullptr);
    player_group(1000);
    w.join_registration();
    const ScreenRect* join2 = w.buttons.find("CCS2JOIN");
    ASSERT_NE(join2, nullptr);
    EXPECT_EQ(join2->x1, x + 360) << "Join moves left in step 2";
    EXPECT_NE(w.buttons.find("CCS2ENT1"), nullptr);
    EXPECT_NE(w.buttons.find("ArrowLeft"), nullptr) << "two candidates: the arrows show";
    EXPECT_EQ(w.buttons.find("CCS1Forg"), nullptr);
}

// The pages' lists: a class named by every round shows once (and counts one), two classes
// count two; an ingredient of two rounds is listed once; a round's requirement text.
TEST_F(Registration, ThePagesListsAndRoundTexts) {
    ingred_res.init();
    recipe_res.init();
    w.open(place->recno);
    const int16_t it = int16_t(recipe_res.find_class("IT")), fr = int16_t(recipe_res.find_class("FR"));
    const int16_t tomato = int16_t(ingred_res.find_code("TOMATO")), flour = int16_t(ingred_res.find_code("FLOUR"));
    d->rounds[0].recipe_class = it;
    d->rounds[0].ingredients = {tomato, flour};
    d->rounds[1].recipe_class = it;
    d->rounds[1].ingredients = {tomato, 999};
    d->rounds[2].recipe = int16_t(recipe_res.find_recipe("STUFFEDP"));
    int32_t distinct = 0;
    EXPECT_EQ(w.round_classes(", ", &distinct), recipe_res.get_class(it)->name);
    EXPECT_EQ(distinct, 1);
    d->rounds[1].recipe_class = fr;
    w.round_classes(", ", &distinct);
    EXPECT_EQ(distinct, 2);
    EXPECT_EQ(w.round_ingredients(",\n"), std::string(ingred_res.get_ingredient(flour)->name) + ",\n" +
                                              ingred_res.get_ingredient(tomato)->name);
    EXPECT_EQ(w.round_requirement(2), (RegText{0, {recipe_res.get_recipe(d->rounds[2].recipe)->name}}));
    EXPECT_EQ(w.round_requirement(0).number, 32);
    EXPECT_EQ(w.round_requirement(0).values[1], "") << "no type: text 33 follows";
    d->rounds[0].recipe_class = 0;
    EXPECT_EQ(w.round_requirement(0), (RegText{34, {}}));
    ingred_res.deinit();
    recipe_res.deinit();
}

// The status line of the selected chef, by the situation.
TEST_F(Registration, TheStatusLine) {
    UnitChef* ann = chef(here, "Ann");
    UnitChef* eve = chef(here, "Eve");
    d->player_slots[0].staff = int16_t(eve->staff_id);
    d->skill_reqs = {{50, 1, 1, 0}}; // a cuisine skill nobody has
    w.open(place->recno);
    ASSERT_EQ(w.candidate_count(), 2);
    w.current = 1; // Ann
    EXPECT_EQ(w.status_line(), (RegText{31, {"Ann"}})) << "lacks a skill";
    w.current = 2;
    EXPECT_EQ(w.status_line(), (RegText{45, {"Eve"}})) << "a player-slot chef";
    d->skill_reqs.clear();
    w.current = 1;
    EXPECT_EQ(w.status_line(), (RegText{23, {"Ann"}})) << "may join";
    int16_t a = int16_t(ann->recno);
    c->team.add(&a);
    EXPECT_EQ(w.status_line(), (RegText{26, {"Ann"}})) << "in the team";
    c->team.clear(0);
    d->max_team_size = 0;
    EXPECT_EQ(w.status_line(), (RegText{27, {}})) << "the team is full";
    d->max_team_size = 1;
    int16_t e = int16_t(eve->recno);
    c->team.add(&e);
    EXPECT_EQ(w.status_line(), (RegText{45, {"Eve"}})) << "the one-chef team holds its player-slot chef";
    // One candidate only.
    w.close();
    c->team.clear(0);
    here.units.clear(0);
    here.add_unit_to_list(ann->recno);
    w.open(place->recno);
    EXPECT_EQ(w.status_line(), (RegText{35, {"Ann"}}));
}

// The notice lists only the reasons that apply; without candidates the skill reason has 0/0.
TEST_F(Registration, TheNoticeReasons) {
    cook_cont_name_res.init();
    ingred_res.init();
    recipe_res.init();
    award_res.init();
    player_group(50);
    d->contest_name = int16_t(cook_cont_name_res.find("HARBOUR"));
    const std::string name = cook_cont_name_res.get(d->contest_name)->name;
    d->reg_fee = 100;
    d->skill_reqs = {{30, 1, 1, 0}};
    d->grade = CookContDesc::GRADE_MASTER;
    const int16_t tomato = int16_t(ingred_res.find_code("TOMATO"));
    d->rounds[0].recipe = int16_t(recipe_res.find_recipe("STUFFEDP"));
    d->rounds[0].ingredients = {tomato};
    d->rounds[0].min_ingredients = 1;
    w.open(place->recno);
    const std::vector<RegText> all = w.notice_reasons();
    ASSERT_EQ(all.size(), 5u);
    EXPECT_EQ(all[0].number, 44);
    EXPECT_EQ(all[1], (RegText{37, {name}}));
    EXPECT_EQ(all[2], (RegText{38, {recipe_res.get_recipe(d->rounds[0].recipe)->name}}));
    EXPECT_EQ(all[3], (RegText{39, {ingred_res.get_ingredient(tomato)->name}}));
    EXPECT_EQ(all[4], (RegText{40, {name, "0", "0"}})) << "no candidate: the values are 0";
    // An ingredient the company knows is one it has for the contest: that reason goes.
    player.known_ingredients.assign(size_t(tomato) + 1, 0);
    player.known_ingredients[size_t(tomato)] = 1;
    const std::vector<RegText> known = w.notice_reasons();
    ASSERT_EQ(known.size(), 4u);
    EXPECT_EQ(known[2].number, 38);
    EXPECT_EQ(known[3].number, 40);
    player.known_ingredients.clear();

    // Everything met but the skill of the only candidate (last tested): its value is given.
    w.close();
    d->grade = CookContDesc::GRADE_LOCAL;
    player.cash = 1000;
    d->rounds[0] = ContestRound{};
    chef(here, "Ann");
    w.open(place->recno);
    const std::vector<RegText> one = w.notice_reasons();
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].number, 40);
    EXPECT_EQ(one[0].values[1], "30");
    award_res.deinit();
    ingred_res.deinit();
    recipe_res.deinit();
    cook_cont_name_res.deinit();
}

// The skill rows: a header per type the chef knows a recipe of, then those recipes.
TEST_F(Registration, TheSkillRows) {
    ingred_res.init();
    recipe_res.init();
    UnitChef* ann = chef(here, "Ann");
    const int32_t peppers = recipe_res.find_recipe("STUFFEDP"), soup = recipe_res.find_recipe("TOMSOUP");
    ann->add_recipe_skill(int16_t(peppers), 50);
    ann->add_recipe_skill(int16_t(soup), 20);
    w.build_skill_rows(ann->recno);
    const int16_t pt = int16_t(recipe_res.get_recipe(peppers)->get_main_type());
    const int16_t st = int16_t(recipe_res.get_recipe(soup)->get_main_type());
    ASSERT_NE(pt, st);
    std::vector<RegSkillRow> expected = {{0, std::min(pt, st)}, {1, int16_t(pt < st ? 1 : 2)},
                                         {0, std::max(pt, st)}, {1, int16_t(pt < st ? 2 : 1)}};
    EXPECT_EQ(w.skill_rows, expected);
    w.build_skill_rows(0);
    EXPECT_TRUE(w.skill_rows.empty());
    recipe_res.deinit();
    ingred_res.deinit();
}

// Escape in step 2 goes back to step 1 with the team kept, also while a tutorial runs (which
// would otherwise hold the player in the window); the textures are let go more than 10 s after
// the close.
TEST_F(Registration, EscapeInStepTwoAndTheTextureHold) {
    player_group(1000);
    UnitChef* ann = chef(here, "Ann");
    w.open(place->recno);
    for (int8_t tutorial : {int8_t(5), int8_t(0)}) {
        w.join_registration();
        ASSERT_EQ(w.step, 2);
        c->step = 4;
        tutorial_state.tutorial_number = tutorial;
        input_device.event_kind = EVENT_KEY_PRESS;
        input_device.event_key = 0x01;
        EXPECT_EQ(w.detect(), 1);
        EXPECT_EQ(w.step, 1) << "tutorial " << int(tutorial);
    }
    input_device.event_kind = 0;
    input_device.event_key = 0;
    EXPECT_EQ(c->team.count, 1) << "joined again, the one chef is in the team once";
    EXPECT_EQ(*static_cast<int16_t*>(c->team.get(1)), ann->recno);

    w.close();
    ASSERT_NE(w.close_time, 0u);
    w.close_time = Misc::get_time() - 10000;
    w.update();
    EXPECT_NE(w.close_time, 0u) << "not yet";
    w.close_time -= 1;
    w.update();
    EXPECT_EQ(w.close_time, 0u);
}

// The story campaign's first registration starts the contest tutorial, whose steps let the
// window's ways out through: Forgo over the city and the close button inside the hall leave,
// end the tutorial (its steps would wait for a window that is gone) and record the tutorial
// of before, so that the next registration teaches the contest again.
TEST_F(Registration, LeavingDuringTheContestTutorialEndsIt) {
    player_group(1000);
    chef(here, "Ann");
    cur_game.campaign_id = 1;
    cur_game.tutorial_id = 1;
    struct Way {
        int32_t view_mode;
        const char* button;
    };
    for (const Way& way : {Way{VIEW_MODE_CITY, "CCS1Forg"}, Way{VIEW_MODE_PLACE, "CloseInt"}}) {
        SCOPED_TRACE(way.button);
        sys.view_mode = way.view_mode;
        w.open(place->recno);
        ASSERT_EQ(tutorial_state.tutorial_number, 5) << "the contest tutorial started";
        EXPECT_EQ(int(cur_game.tutorial_id), 5);
        click_button(way.button);
        EXPECT_EQ(w.visible, 0);
        EXPECT_EQ(c->team.count, 0);
        EXPECT_EQ(tutorial_state.tutorial_number, 0) << "the tutorial ended with the window";
        EXPECT_EQ(tutorial_state.get_cur_box(), nullptr);
        EXPECT_EQ(int(cur_game.tutorial_id), 1);
    }
    // Joined and gone on to the contest, the tutorial stays.
    sys.view_mode = VIEW_MODE_PLACE;
    w.open(place->recno);
    w.join_registration();
    c->step = 4;
    w.enter_contest();
    EXPECT_EQ(tutorial_state.tutorial_number, 5);
    EXPECT_EQ(int(cur_game.tutorial_id), 5);
    // Once recorded, a later registration starts no tutorial, and leaving it ends nothing.
    tutorial_state.tutorial_number = 2;
    c->team.clear(0);
    w.open(place->recno);
    click_button("CloseInt");
    EXPECT_EQ(tutorial_state.tutorial_number, 2);
    tutorial_state.reset();
    cur_game.campaign_id = 0;
    cur_game.tutorial_id = 0;
}

// A chef who stops being offered while the window is up (dismissed, hidden, moved) leaves the
// list and the team at the next rebuild; with nobody left nothing is selected and the preview
// holds no figure.
TEST_F(Registration, AChefNoLongerOfferedLeavesListAndTeam) {
    UnitChef* ann = chef(here, "Ann");
    UnitChef* bo = chef(here, "Bo");
    w.open(place->recno);
    ASSERT_EQ(w.candidate_count(), 2);
    for (UnitChef* u : {ann, bo}) {
        int16_t n = int16_t(u->recno);
        c->team.add(&n);
    }
    bo->flags |= Unit::FLAG_HIDDEN;
    w.build_candidate_list();
    EXPECT_EQ(listed(), std::vector<int16_t>{int16_t(ann->recno)});
    ASSERT_EQ(c->team.count, 1);
    EXPECT_EQ(*static_cast<int16_t*>(c->team.get(1)), ann->recno);
    here.units.clear(0); // Ann dismissed
    w.build_candidate_list();
    EXPECT_TRUE(listed().empty());
    EXPECT_EQ(w.current, -1);
    EXPECT_EQ(c->team.count, 0);
    EXPECT_TRUE(w.preview_figures.empty());
}
