// The staging of a contest in its hall, frame by frame over the step field, with the interior
// view's camera manager (its progress set here), contest units whose task state and action
// are set here, and a hall of the floor array.
#include "ContestFlowFixture.h"
#include "contest/CCMGame2.h"
#include "contest/CCScore.h"
#include "contest/CCWinLos.h"
#include "game/Tutorial.h"
#include "item/ItemRes.h"
#include "script/ScriptRes.h"
#include "shell/InputDevice.h"
#include "shell/Sys.h"

#include <cmath>

namespace {
uint32_t stage_test_now = 100000;

class ContestStage : public ContestFlow {
protected:
    CamMan& cam = place_view.camera_manager;

    void SetUp() override {
        ContestFlow::SetUp();
        place->init(0, 40, 40, nullptr);
        place_view.set_place(int16_t(c->place));
        Misc::time_source = [] { return stage_test_now; };
        sys.elapsed_ms = 100;
        cam.current.init();
        cam.progress = 1.0f;
        for (int t = 0; t < 2; ++t)
            for (int j = 0; j < 2; ++j) {
                ContestCompetitor& k = d->teams[size_t(t)].competitors[size_t(j)];
                k.entry = {int16_t(20 + t), int16_t(2 + j), 0};
                k.cook = {int16_t(24 + t), int16_t(6 + j), 2};
            }
        d->player_slots[0].entry = {3, 3, 0};
        d->player_slots[0].cook = {5, 8, 4};
        d->player_slots[1].entry = {3, 4, 0};
    }
    void TearDown() override {
        Misc::time_source = nullptr;
        input_device.event_kind = 0;
        input_device.event_is_mouse = 0;
        cook_cont_cs_panel.visible = 0;
        cook_cont_cs_panel.confirm_mode = 0;
        cook_cont_score_broad.visible = 0;
        cook_cont_win_lose_panel.visible = 0;
        cc_mini_game2_panel.visible = 0;
        tutorial_state.tutorial_number = 0;
        place_view.follow_unit = 0;
        place_view.set_place(0);
        ContestFlow::TearDown();
    }
    void frame(bool click = false) {
        if (click) {
            input_device.event_is_mouse = 1;
            input_device.event_kind = EVENT_LEFT_RELEASE;
            input_device.left_button.clicks = 1;
            input_device.left_button.press_time = input_device.left_button.release_time = 0;
        }
        c->process();
        input_device.event_kind = 0;
        input_device.event_is_mouse = 0;
    }
    std::vector<UnitPlayer*> units_of(int team) {
        std::vector<UnitPlayer*> out;
        for (int16_t n : place->units)
            if (UnitPlayer* u = unit_array.get_unit(n)->as_player(); u && u->is_contest_unit && u->cont_team == team)
                out.push_back(u);
        return out;
    }
    void all_at_rest() {
        for (int16_t n : place->units)
            unit_array.get_unit(n)->task.task_step = 93;
    }
};

void expect_pose(const ViewCamera& cam, float x, float y, float z, float heading, float tilt, float distance) {
    EXPECT_NEAR(cam.target.x, x, 0.01f);
    EXPECT_NEAR(cam.target.y, y, 0.01f);
    EXPECT_NEAR(cam.target.z, z, 0.01f);
    EXPECT_NEAR(cam.heading, heading, 0.001f);
    EXPECT_NEAR(cam.tilt, tilt, 0.001f);
    EXPECT_NEAR(cam.distance, distance, 0.01f);
}
} // namespace

// The arrival: set to A, moved to B (its heading in (-pi, pi]) over 1.5 s, then the orbit.
TEST_F(ContestStage, ArrivalAndOrbitUntilTheStart) {
    c->step = 1;
    frame();
    EXPECT_EQ(c->step, 2);
    expect_pose(cam.current, 1525.17f, 1517.19f, 159.15f, 1.6430f, 0.4819f, 1800.0f);
    frame();
    EXPECT_EQ(c->step, 3);
    EXPECT_EQ(cam.duration, 1500);
    expect_pose(cam.target, 1525.17f, 1517.19f, 80.15f, 4.7846f - 6.2831853f, 0.4819f, 500.0f);
    frame();
    EXPECT_EQ(c->step, 3) << "the camera is still moving";
    cam.progress = 1.0f;
    cam.current = cam.target;
    frame();
    EXPECT_EQ(c->step, 4);
    const float before = cam.current.heading;
    for (int i = 0; i < 3; ++i)
        frame();
    EXPECT_EQ(c->step, 4);
    EXPECT_NEAR(cam.current.heading, before + 3 * 100.0f / 5000, 1e-5f);
}

// The opening turn: the flag once past half a turn, the next step once back below it; a click
// in the frame that completes the turn advances twice.
TEST_F(ContestStage, TheOpeningTurn) {
    for (bool click : {false, true}) {
        SCOPED_TRACE(click);
        c->step = 5;
        c->half_turn = 0;
        frame();
        ASSERT_EQ(c->step, 6);
        EXPECT_FLOAT_EQ(c->turn_heading, -2.4761f);
        cam.current = cam.target;
        cam.progress = 1.0f;
        cam.current.heading = c->turn_heading + 3.0f; // d < pi
        frame();
        EXPECT_EQ(c->half_turn, 0);
        cam.current.heading = c->turn_heading + 3.2f - 6.2831853f; // d > pi, across the wrap
        frame();
        EXPECT_EQ(c->half_turn, 1);
        EXPECT_EQ(c->step, 6);
        cam.current.heading = c->turn_heading + 0.1f;
        frame(click);
        EXPECT_EQ(c->step, click ? 8 : 7);
    }
}

// The teams come in: the player's chefs (last first) at their entry cells with the camera on
// member 1, then each team's competitors; the walk, the skip to the cooking cells and the
// next shot.
TEST_F(ContestStage, BringingInTheTeamsAndTheSkip) {
    UnitChef* first = team_chef();
    UnitChef* second = team_chef();
    first->name = "First";
    c->step = 7;
    frame();
    EXPECT_EQ(c->step, 8);
    expect_pose(cam.current, 2429.26f, 1438.61f, 79.41f, -0.0001f, 0.0935f, 500.0f);
    frame();
    EXPECT_EQ(c->step, 9);
    std::vector<UnitPlayer*> own = units_of(-1);
    ASSERT_EQ(own.size(), 2u);
    EXPECT_EQ(own[0]->cont_member, 2); // made first
    EXPECT_EQ(own[0]->cont_chef, second->recno);
    EXPECT_EQ(own[1]->cont_chef, first->recno);
    EXPECT_STREQ(own[1]->get_display_name(), "First");
    EXPECT_EQ(int32_t(own[1]->x / 16), 3);
    EXPECT_EQ(int32_t(own[1]->y / 16), 3);
    EXPECT_EQ(c->presented_unit, own[1]->recno);
    EXPECT_EQ(place_view.follow_unit, own[1]->recno);

    // Under 2 s nothing; then every own unit walks (task 23, state 94).
    stage_test_now += 1999;
    frame();
    EXPECT_EQ(c->step, 9);
    stage_test_now += 1;
    frame();
    EXPECT_EQ(c->step, 10);
    for (UnitPlayer* u : own) {
        EXPECT_EQ(u->task.task_id, 23);
        EXPECT_EQ(u->task.task_step, 94);
    }
    // A click in step 11: the team at its cooking cells, task 23 state 0, and the teams' shot.
    cam.current.target = {own[1]->x + 100, own[1]->y, 0}; // the unit in sight: no turn
    cam.current.heading = 0;
    frame();
    EXPECT_EQ(c->step, 11);
    frame(true);
    EXPECT_EQ(c->step, 7);
    EXPECT_EQ(int32_t(own[1]->x / 16), 5);
    EXPECT_EQ(int32_t(own[1]->y / 16), 8);
    EXPECT_EQ(own[1]->dir.value, 4 * 32);
    EXPECT_EQ(own[1]->task.task_id, 23);
    EXPECT_EQ(own[1]->task.task_step, 93) << "at rest in its place";
    EXPECT_EQ(place_view.follow_unit, 0);

    // Team 0: its shot T1, its two competitors, presented the last; the skip from 9 leads to 7,
    // the last team's to 99.
    frame();
    expect_pose(cam.current, 1566.39f, 1961.22f, 100.33f, 1.5800f, 0.1800f, 82.84f);
    frame();
    const std::vector<UnitPlayer*> team0 = units_of(0);
    ASSERT_EQ(team0.size(), 2u);
    EXPECT_EQ(team0[1]->cont_member, 1);
    EXPECT_EQ(c->presented_unit, team0[1]->recno);
    frame(true);
    EXPECT_EQ(c->step, 7);
    EXPECT_EQ(int32_t(team0[0]->x / 16), 24);
    frame();
    expect_pose(cam.current, 1544.29f, 929.23f, 107.66f, -1.5711f, 0.1269f, 82.84f);
    frame();
    EXPECT_EQ(units_of(1).size(), 2u);
    frame(true);
    EXPECT_EQ(c->step, 99);
    frame();
    EXPECT_EQ(c->step, 14);
    expect_pose(cam.current, 1410.07f, 1436.85f, 123.15f, -3.1397f, 0.1912f, 880.26f);
    // The cooking screen opens once the camera rests.
    frame();
    EXPECT_EQ(cook_cont_cs_panel.visible, 1);
}

// Step 12: the player's team then 7 (or 13 without teams); the last team lifts the camera.
TEST_F(ContestStage, AfterTheWalk) {
    team_chef();
    struct Case {
        int teams;
        int presented_team;
        int16_t next;
    };
    for (const Case k : {Case{2, -1, 7}, Case{0, -1, 13}, Case{2, 0, 7}, Case{2, 1, 13}}) {
        SCOPED_TRACE(testing::Message() << k.teams << " teams, presented " << k.presented_team);
        d->teams.resize(size_t(k.teams));
        UnitPlayer* u = contest_unit(int8_t(k.presented_team), 0);
        c->presented_unit = int16_t(u->recno);
        c->step = 12;
        c->mark_time = int32_t(stage_test_now);
        cam.current.init();
        cam.progress = 0.5f;
        frame();
        EXPECT_EQ(c->step, 12);
        if (k.presented_team == -1) {
            EXPECT_FLOAT_EQ(cam.progress, 1.0f);
            EXPECT_FLOAT_EQ(cam.current.tilt, 0.4f);
        }
        stage_test_now += 2000;
        const ViewCamera before = cam.current;
        frame();
        EXPECT_EQ(c->step, k.next);
        if (k.presented_team == 1) {
            EXPECT_FLOAT_EQ(cam.target.target.z, before.target.z + 10.0f);
            EXPECT_NEAR(cam.target.tilt, before.tilt + 3.14159265f / 6, 1e-5f);
        }
    }
}

// The turn check: a unit behind the camera turns it round over 1 s.
TEST_F(ContestStage, TheTurnCheckMirrorsTheTarget) {
    UnitPlayer* u = contest_unit(0, 0);
    c->presented_unit = int16_t(u->recno);
    cam.current.init();
    cam.current.target = {100, 0, 0};
    cam.current.heading = 0;
    cam.current.tilt = 0;
    cam.current.distance = 100; // the eye at (0, 0, 0) looking along +x
    for (float ux : {50.0f, -50.0f}) {
        c->step = 10;
        u->x = ux;
        u->y = 0;
        frame();
        if (ux > 0) {
            EXPECT_EQ(c->step, 10);
        } else {
            EXPECT_EQ(c->step, 11);
            EXPECT_EQ(cam.duration, 1000);
            CameraPose pose;
            pose.set_from_orbit(cam.target);
            EXPECT_NEAR(pose.target.x, -100.0f, 0.01f);
        }
    }
}

// The dishes, once per team and the player, then act 96 and step 18 once everybody rests;
// step 18 waits for a tutorial and closes open mini-games.
TEST_F(ContestStage, DishesThenTheEndOfCooking) {
    ItemInfo& plate = item_res.items.emplace_back();
    plate.recno = 1;
    plate.width = plate.height = 1;
    plate.layout_loaded = plate.bounds_done = 1;
    item_res.item_count = 1;
    item_res.layout_values = {1, 0, 0, 1, 0, 0, 1, 0, 0};
    set_test_known_recipes({{2, {}, "Dish"}});
    UnitChef* cook = team_chef();
    c->chef = 1;
    c->recipe = 1;
    d->player_dish_x = 10;
    d->player_dish_y = 10;
    d->teams[0].dish_x = 12;
    d->teams[1].dish_x = 14;
    d->teams[0].competitors[0].round_admits = {{1, 3}};
    d->teams[1].competitors[0].round_admits = {{1, 3}};
    UnitPlayer* own = contest_unit(-1, 1, int16_t(cook->recno));
    contest_unit(0, 0);
    contest_unit(0, 1);
    UnitPlayer* walking = contest_unit(1, 0);
    all_at_rest();
    walking->task.task_step = 94;
    c->step = 17;
    frame();
    EXPECT_EQ(c->step, 17);
    EXPECT_NE(d->player_dish_item, 0);
    EXPECT_NE(d->teams[0].dish_item, 0);
    EXPECT_EQ(d->teams[1].dish_item, 0);
    const size_t items = place->placed_items.count;
    walking->task.task_step = 93;
    frame();
    EXPECT_EQ(c->step, 18);
    EXPECT_EQ(place->placed_items.count, items + 1) << "one dish more, none twice";
    EXPECT_EQ(own->cont_act, 96);

    tutorial_state.tutorial_number = 3;
    frame();
    EXPECT_EQ(c->step, 18);
    tutorial_state.tutorial_number = 0;
    cc_mini_game2_panel.visible = 1;
    frame();
    EXPECT_EQ(c->step, 19);
    EXPECT_EQ(cc_mini_game2_panel.visible, 0);
    EXPECT_EQ(cook_cont_cs_panel.confirm_mode, 2);
    frame();
    EXPECT_EQ(c->step, 19);
    c->step = 18;
    frame();
    EXPECT_EQ(c->step, 20);
    EXPECT_EQ(c->phase, CookCont::PHASE_SCORED);
    item_res.items.clear();
    item_res.layout_values.clear();
    item_res.item_count = 0;
}

// Step 20: the round's pose from a clamped start; rounds beyond 5 keep the camera.
TEST_F(ContestStage, TheRoundShot) {
    struct Case {
        int8_t round;
        float heading, tilt, distance; // the current camera
        float start_heading, start_tilt, start_distance;
        float target_x;
    };
    const Case cases[] = {
        {1, 0.5f, 0.1f, 100.0f, 1.51f, 0.2f, 200.0f, 1752.10f},
        {2, -0.5f, 0.9f, 900.0f, -1.51f, 0.65f, 750.0f, 2495.71f},
        {4, 2.0f, 0.3f, 300.0f, 2.0f, 0.3f, 300.0f, 1780.12f},
        {5, 0.0f, 0.3f, 300.0f, 0.0f, 0.3f, 300.0f, 1752.10f},
        {6, 0.0f, 0.3f, 300.0f, 0.0f, 0.3f, 300.0f, 7.0f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(int(k.round));
        c->round = k.round;
        cam.current.init();
        cam.current.target.x = 7.0f;
        cam.current.heading = k.heading;
        cam.current.tilt = k.tilt;
        cam.current.distance = k.distance;
        c->step = 20;
        frame();
        EXPECT_EQ(c->step, 21);
        EXPECT_FLOAT_EQ(cam.start.heading, k.start_heading);
        EXPECT_FLOAT_EQ(cam.start.tilt, k.start_tilt);
        EXPECT_FLOAT_EQ(cam.start.distance, k.start_distance);
        EXPECT_NEAR(cam.target.target.x, k.target_x, 0.01f);
    }
    cam.progress = 1.0f;
    frame();
    EXPECT_EQ(cook_cont_score_broad.visible, 1);
}

// The end: G, the player's chefs rejoice or mourn by the board's head, the result window once
// they all play one of the reaction actions.
TEST_F(ContestStage, TheReactionAndTheResultWindow) {
    for (bool won : {true, false}) {
        SCOPED_TRACE(won);
        UnitPlayer* a = contest_unit(-1, 1);
        UnitPlayer* b = contest_unit(-1, 2);
        UnitPlayer* rival = contest_unit(0, 0);
        c->score_board.free();
        c->score_board.create(d);
        if (!won) std::swap(c->score_board.entries[0].row, c->score_board.entries[1].row);
        c->step = 22;
        frame();
        expect_pose(cam.current, 1526.47f, 1555.10f, 89.0f, 2.7009f, 0.0075f, 466.41f);
        frame();
        EXPECT_EQ(c->step, 24);
        EXPECT_EQ(a->cont_act, won ? 97 : 98);
        EXPECT_EQ(b->cont_act, won ? 97 : 98);
        EXPECT_EQ(rival->cont_act, 0);
        a->action.action_id = 235;
        b->action.action_id = 11;
        frame();
        EXPECT_EQ(c->step, 24);
        EXPECT_EQ(cook_cont_win_lose_panel.visible, 0);
        b->action.action_id = 505;
        frame();
        EXPECT_EQ(c->step, 25);
        EXPECT_EQ(cook_cont_win_lose_panel.visible, 1);
        cook_cont_win_lose_panel.visible = 0;
        place->units.clear();
    }
}

// Steps no one acts on change nothing; a presented unit that is gone is skipped.
TEST_F(ContestStage, IdleStepsAndGoneUnits) {
    for (int16_t s : {0, 19, 25, 30}) {
        c->step = s;
        const ViewCamera before = cam.current;
        frame(true);
        EXPECT_EQ(c->step, s);
        EXPECT_EQ(std::memcmp(&before, &cam.current, sizeof before), 0);
    }
    c->presented_unit = 999;
    c->step = 10;
    frame();
    c->step = 11;
    frame();
    EXPECT_EQ(c->step, 12) << "nobody of the team is left to wait for";
}

// The sample hall holds the arena the fixed shots look at: every cell of HARBOUR.TXT and
// FINAL.TXT is an open cell of Harbour Hall's floor map; each team comes in where its
// close-up looks (team 0 under T1's target, team 1 under T2's), the player's chefs under the
// first team shot's, and the player's kitchen holds the target of the first round's shot.
TEST_F(ContestStage, TheSampleHallFitsTheShots) {
    place_view.load_floor_map("SCRIPT\\RPG\\HALL.MAP", 0);
    const Place& hall = *place;
    cook_cont_name_res.init();
    cook_cont_comp_name_res.init();
    script_res.init();
    auto near = [](const ContestCell& c, float x, float y, float reach) {
        return std::hypot(float(c.x * 16 + 8) - x, float(c.y * 16 + 8) - y) <= reach;
    };
    for (const char* name : {"HARBOUR.TXT", "FINAL.TXT"}) {
        SCOPED_TRACE(name);
        CookContDesc desc;
        desc.load(name);
        ASSERT_EQ(desc.team_count(), 2);
        std::vector<ContestCell> cells;
        for (const ContestPlayerSlot& s : desc.player_slots) {
            cells.insert(cells.end(), {s.entry, s.cook, s.finish1, s.finish2});
            EXPECT_TRUE(near(s.entry, 2429.26f, 1438.61f, 120));
        }
        cells.push_back({desc.player_dish_x, desc.player_dish_y, 0});
        for (int t = 0; t < 2; ++t) {
            const ContestTeam& team = desc.teams[size_t(t)];
            cells.push_back({team.dish_x, team.dish_y, 0});
            for (const ContestCompetitor& k : team.competitors) {
                cells.insert(cells.end(), {k.entry, k.cook});
                EXPECT_TRUE(t == 0 ? near(k.entry, 1566.39f, 1961.22f, 32) : near(k.entry, 1544.29f, 929.23f, 32));
            }
        }
        for (const ContestCell& c : cells) {
            ASSERT_TRUE(c.x > 0 && c.x < hall.width && c.y > 0 && c.y < hall.height) << c.x << " " << c.y;
            EXPECT_EQ(hall.cell(c.x, c.y).type, OPEN) << c.x << " " << c.y;
        }
        EXPECT_LE(desc.player_area[0] * 16, 1752);
        EXPECT_GE(desc.player_area[2] * 16 + 16, 1752);
        EXPECT_LE(desc.player_area[1] * 16, 1418);
        EXPECT_GE(desc.player_area[3] * 16 + 16, 1418);
    }
    script_res.deinit();
    cook_cont_comp_name_res.deinit();
    cook_cont_name_res.deinit();
}
