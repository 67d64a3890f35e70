// The contest mini-games over the offscreen device at 1024 x 768 with the sample bitmap sets and
// tuning, a clock of the test's own and a seeded draw: the frame's keys, help at start, clock,
// time bar, time-outs, finish, close and help panel; the rules of the four games; and what the
// screens draw through the interior view's passes.
#include "contest/CCMGame1.h"
#include "contest/CCMGame2.h"
#include "contest/CCMGame3.h"
#include "contest/CCMGame4.h"
#include "contest/CCMGame5.h"
#include "contest/CCNamRes.h"
#include "contest/CCcksIn.h"
#include "contest/CookCont.h"
#include "contest/CookContDesc.h"
#include "core/FileTestDir.h"
#include "core/Misc.h"
#include "game/CampaignRes.h"
#include "game/Game.h"
#include "game/Tutorial.h"
#include "game/TutorialPanel.h"
#include "interior/FloorArray.h"
#include "interior/Place.h"
#include "screens/ScreenFixture.h"
#include "screens/front/OpMenu.h"
#include "shell/GameOption.h"
#include "shell/ProgramEntry.h"
#include "shell/Sys.h"
#include "../shell/SysTestReset.h"
#include "tables/GamePlayRes.h"
#include "tables/GamePlayKey.h"
#include "ui/BmpRes.h"
#include "view/PlaceView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {
constexpr uint32_t MGT_HALL = 0x203040;
constexpr uint32_t MGT_FACE = 0xE8D8B0, MGT_BAR = 0x30B040, MGT_RED = 0xE02020;
constexpr int32_t MGT_W = 1024, MGT_H = 768;

uint32_t mgt_now = 0;
uint32_t mgt_clock() {
    return mgt_now;
}
std::vector<std::string> mgt_sounds;
void mgt_record_sound(const char* name) {
    mgt_sounds.push_back(name);
}

CCMGame* const MGT_GAMES[5] = {&cc_mini_game1_panel, &cc_mini_game2_panel, &cc_mini_game3_panel,
                               &cc_mini_game4_panel, &cc_mini_game5_panel};
BmpRes* const MGT_SETS[5] = {&cook_cont_minigame1_res, &cook_cont_minigame2_res, &cook_cont_minigame3_res,
                             &cook_cont_minigame4_res, &cook_cont_minigame5_res};

class MiniGame : public ScreenFixture {
protected:
    Place* place = nullptr;
    CookCont* c = nullptr;
    void (*old_sound)(const char*) = nullptr;

    void SetUp() override {
        ScreenFixture::SetUp();
        load_sample_tuning();
        for (int32_t g = 0; g < 5; ++g) {
            char name[16];
            std::snprintf(name, sizeof name, "CCMGAME%d", g + 1);
            MGT_SETS[g]->load(name);
            ASSERT_TRUE(MGT_SETS[g]->loaded) << name;
            ASSERT_EQ(MGT_GAMES[g]->create(-1, -1, 0, 0, 0, 1, 0), 1);
        }
        place = new Place;
        floor_array.add(place);
        place->set_contest_name("FLOW.TXT");
        c = place->cook_contest;
        c->desc = new CookContDesc; // as if read from the pack
        place_view.set_place(int16_t(c->place));
        mgt_now = 100000;
        Misc::time_source = mgt_clock;
        sys.frame_time_ms = 5000;
        sys.elapsed_ms = 33;
        old_sound = CCMGame::play_sound;
        CCMGame::play_sound = mgt_record_sound;
        mgt_sounds.clear();
        game_option.mini_game_help = 0;
        game_option.mini_game5_help = 0;
        cook_cont_cs_panel.mini_game_bonus = 0;
        cur_game.campaign_id = cur_game.scenario_id = 0;
        tutorial_state.tutorial_number = 0;
        misc.set_random_seed(7);
    }
    void TearDown() override {
        for (int32_t g = 0; g < 5; ++g) {
            MGT_GAMES[g]->visible = 0;
            MGT_GAMES[g]->destroy();
            MGT_SETS[g]->free();
        }
        CCMGame::play_sound = old_sound;
        Misc::time_source = nullptr;
        place_view.set_place(0);
        floor_array.free_all();
        game_play_res.free();
        cur_game.campaign_id = cur_game.scenario_id = 0;
        tutorial_state.tutorial_number = 0;
        game_option.mini_game_help = 0x0F;
        game_option.mini_game5_help = 1;
        scripted::move(0, 0); // the pointer over no later test's controls
        ScreenFixture::TearDown();
    }

    // One frame through the interior view's passes over the hall's colour.
    void frame() {
        render(
            [&](uint8_t layer) {
                for (char pass : {'A', 'C'})
                    for (const PlaceViewDraw& pd : PlaceView::draw_pass(pass))
                        pd.disp(layer);
            },
            0xFF000000 | MGT_HALL);
    }
    Capture shot() { return capture(0, 0, MGT_W - 1, MGT_H - 1); }
    static int32_t input(CCMGame& g, int32_t kind, int32_t x, int32_t y) {
        scripted::mouse(kind, x, y);
        return g.detect_if_active(0);
    }
    // A press and a release at the middle of the button, each with a frame before it.
    int32_t click(CCMGame& g, const Button& b) {
        frame(); // the panels place their buttons as they draw them
        const int32_t x = (b.x1 + b.x2) / 2, y = (b.y1 + b.y2) / 2;
        const int32_t pressed = input(g, EVENT_LEFT_PRESS, x, y);
        frame();
        return input(g, EVENT_LEFT_RELEASE, x, y) | pressed;
    }
    static void set_tuning(const char* section, const char* key, const char* value) {
        GamePlayKey* k = game_play_res.get_section(section)->get_key(key);
        ASSERT_NE(k, nullptr) << section << " " << key;
        std::strcpy(k->value, value);
    }
};
} // namespace

// The tuning keys of an attempt take the attempts so far, at most 9: the time limits of games 1
// and 4 and the speeds of games 1 and 2 (with the seeded random factor of game 1).
TEST_F(MiniGame, TheKeySuffixFollowsTheAttempts) {
    struct Case {
        int32_t attempts, suffix;
        uint32_t limit1, limit4;
        float speed2, outer1, inner1;
    } cases[] = {
        {0, 0, 20000, 20000, 150.0f, 0.10f, 0.02f},
        {3, 3, 17000, 17000, 195.0f, 0.13f, 0.026f},
        {12, 9, 11000, 11000, 285.0f, 0.19f, 0.038f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.attempts);
        for (CCMGame* g : MGT_GAMES)
            g->attempt_count = k.attempts;
        EXPECT_EQ(cc_mini_game1_panel.key_suffix(), k.suffix);
        misc.set_random_seed(11);
        const double r = double(misc.random_range(0, 60) + 70) / 100.0;
        misc.set_random_seed(11);
        cc_mini_game1_panel.open();
        cc_mini_game2_panel.open();
        cc_mini_game4_panel.open();
        EXPECT_EQ(cc_mini_game1_panel.time_limit, k.limit1);
        EXPECT_EQ(cc_mini_game4_panel.time_limit, k.limit4);
        EXPECT_FLOAT_EQ(cc_mini_game2_panel.velocity, k.speed2);
        EXPECT_NEAR(cc_mini_game1_panel.speed_outer, k.outer1 * r, 1e-6);
        EXPECT_NEAR(cc_mini_game1_panel.speed_inner, k.inner1 * r, 1e-6);
    }
}

// Help at start: bits 0 to 3 of the option byte for games 1 to 4, the next byte for game 5; the
// defaults open every game on its help panel.
TEST_F(MiniGame, HelpAtStartFromTheOptionBits) {
    struct Case {
        uint8_t bits, game5;
        bool help[5];
    } cases[] = {
        {0x0F, 1, {true, true, true, true, true}},     {0x00, 0, {false, false, false, false, false}},
        {0x04, 0, {false, false, true, false, false}}, {0x0B, 0, {true, true, false, true, false}},
        {0xF0, 7, {false, false, false, false, true}},
    };
    {
        GameOption defaults;
        defaults.set_defaults();
        EXPECT_EQ(defaults.mini_game_help, 0x0F);
        EXPECT_EQ(defaults.mini_game5_help, 1);
    }
    for (const Case& k : cases) {
        game_option.mini_game_help = k.bits, game_option.mini_game5_help = k.game5;
        for (int32_t g = 0; g < 5; ++g) {
            SCOPED_TRACE(testing::Message() << "bits " << int(k.bits) << " game " << g + 1);
            MGT_GAMES[g]->open();
            EXPECT_EQ(MGT_GAMES[g]->state, k.help[g] ? CCMGame::HELP : CCMGame::PLAYING);
            EXPECT_EQ(MGT_GAMES[g]->ok_button.head.visible, k.help[g] ? 1 : 0);
            EXPECT_EQ(MGT_GAMES[g]->help_checkbox.pressed, 0) << "unchecked: the help shows at the start";
            MGT_GAMES[g]->visible = 0;
        }
    }
}

// The help time counts as pause: the limit runs out that much later. OK on the help panel stores
// the inverse of the checkbox and writes CONFIG.DAT at once (bytes 30 and 31).
TEST_F(MiniGame, TheHelpPanelPausesTheClockAndSavesItsOption) {
    FileTestDir dir;
    char old_folder[sizeof save_folder];
    std::memcpy(old_folder, save_folder, sizeof save_folder);
    std::snprintf(save_folder, sizeof save_folder, "%s/", dir.dir.c_str());
    game_option.mini_game_help = 0x0F;
    game_option.mini_game5_help = 1;
    CCMGame1& g = cc_mini_game1_panel;
    g.open();
    ASSERT_EQ(g.state, CCMGame::HELP);
    const uint32_t opened = mgt_now;
    mgt_now += 4000; // reading the help
    frame();
    click(g, g.help_checkbox);
    EXPECT_EQ(g.help_checkbox.pressed, 1) << "a click on the checkbox toggles it";
    EXPECT_EQ(click(g, g.ok_button), 1);
    EXPECT_EQ(g.state, CCMGame::PLAYING);
    EXPECT_EQ(g.paused_total, 4000u);
    EXPECT_EQ(g.ok_button.head.visible, 0);
    EXPECT_EQ(game_option.mini_game_help, 0x0E) << "checked: no help at the start";
    std::ifstream f(dir.path("CONFIG.DAT"), std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(f), {}};
    ASSERT_EQ(bytes.size(), 216u);
    EXPECT_EQ(uint8_t(bytes[30]), 0x0E);
    EXPECT_EQ(uint8_t(bytes[31]), 1);
    mgt_now = opened + 4000 + g.time_limit;
    g.update();
    EXPECT_EQ(g.state, CCMGame::PLAYING) << "the help time does not count";
    mgt_now += 1;
    g.update();
    EXPECT_EQ(g.state, CCMGame::LOST);
    // Help again while playing, left with the checkbox clear: the option is set again.
    game_option.mini_game5_help = 0;
    CCMGame5& five = cc_mini_game5_panel;
    five.open();
    ASSERT_EQ(five.state, CCMGame::PLAYING);
    EXPECT_EQ(click(five, five.help_button), 1);
    EXPECT_EQ(five.state, CCMGame::HELP);
    EXPECT_EQ(five.help_checkbox.pressed, 1) << "checked: the option is clear";
    click(five, five.help_checkbox);
    click(five, five.ok_button);
    EXPECT_EQ(game_option.mini_game5_help, 1);
    std::memcpy(save_folder, old_folder, sizeof save_folder);
}

// The time bar and the seconds: 173 pixels full, the seconds counting down with a fade over each
// second, 0 after the limit; the bar of game 2 stops at 0. Drawn at the bar's place.
TEST_F(MiniGame, TheTimeBarAndTheSecondsShown) {
    struct Case {
        int32_t game;
        uint32_t elapsed;
        int16_t bar;
        int32_t seconds;
        uint32_t alpha;
    } cases[] = {
        {1, 0, 173, 21, 255},   {1, 10000, 86, 11, 255}, {1, 10500, 82, 10, 127},
        {1, 21000, -8, 0, 255}, {2, 15500, 0, 0, 255},   {3, 7500, 86, 8, 127},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "game " << k.game << " at " << k.elapsed);
        CCMGame& g = *MGT_GAMES[k.game - 1];
        g.open();
        mgt_now += k.elapsed;
        frame();
        EXPECT_EQ(g.elapsed, k.elapsed);
        EXPECT_EQ(g.bar_width, k.bar);
        EXPECT_EQ(g.seconds_shown(), k.seconds);
        EXPECT_EQ(g.seconds_alpha(), k.alpha);
        const Capture f = shot();
        const int32_t y = g.top() + g.look.bar_y + 11; // below the seconds display
        EXPECT_EQ(near(f.at(g.left() + 58, y), MGT_BAR, 10), k.bar > 5) << std::hex << f.at(g.left() + 58, y);
        if (k.bar > 10) EXPECT_TRUE(near(f.at(g.left() + 53 + k.bar - 12, y), MGT_BAR, 10));
        EXPECT_FALSE(near(f.at(g.left() + 53 + std::max<int32_t>(k.bar, 0) + 8, y), MGT_BAR, 10));
        g.visible = 0;
    }
}

// Time-outs, strictly after the limit: lost for games 1, 3 and 4, timed out for game 2 while its
// timer runs, never for game 5.
TEST_F(MiniGame, TimeOutsPerGame) {
    const int8_t after[5] = {CCMGame::LOST, CCMGame::TIMED_OUT, CCMGame::LOST, CCMGame::LOST,
                             CCMGame::PLAYING};
    for (int32_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i + 1);
        CCMGame& g = *MGT_GAMES[i];
        g.open();
        mgt_sounds.clear();
        mgt_now += g.time_limit;
        g.update();
        EXPECT_EQ(g.state, CCMGame::PLAYING);
        mgt_now += 1;
        g.update();
        EXPECT_EQ(g.state, after[i]);
        EXPECT_EQ(mgt_sounds, i == 4 ? std::vector<std::string>{} : std::vector<std::string>{"SWS20"});
        EXPECT_EQ(g.ok_button.head.visible, i == 4 ? 0 : 1);
        g.visible = 0;
    }
    // Game 2 after a braking press: the limit no longer applies.
    CCMGame2& two = cc_mini_game2_panel;
    two.open();
    click(two, two.hit_button);
    EXPECT_EQ(two.timer_running, 0);
    EXPECT_FLOAT_EQ(two.accel, -100.0f);
    two.velocity = 1000, two.accel = 0; // still moving when the limit passes
    mgt_now += two.time_limit + 1;
    two.update();
    EXPECT_EQ(two.state, CCMGame::PLAYING);
    EXPECT_TRUE(two.position >= 32 && two.position <= 247) << two.position;
}

// Finishing: won points are added to the cooking screen's bonus, halved in a final (7 gives 3),
// the bonus stops at 32767; no points is a loss.
TEST_F(MiniGame, FinishAddsTheWonPointsToTheBonus) {
    cook_cont_name_res.init();
    struct Case {
        int32_t p;
        bool final;
        int16_t bonus_before, bonus_after, points;
        int8_t state;
        const char* sound;
    } cases[] = {
        {7, false, 0, 7, 7, CCMGame::WON, "SWS27"},    {7, true, 0, 3, 3, CCMGame::WON, "SWS27"},
        {66, true, 10, 43, 33, CCMGame::WON, "SWS27"}, {0, false, 5, 5, 0, CCMGame::LOST, "SWS20"},
        {-4, true, 5, 5, 0, CCMGame::LOST, "SWS20"},   {10, false, 32760, 32767, 10, CCMGame::WON, "SWS27"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.p << (k.final ? " final" : ""));
        cur_game.campaign_id = k.final ? 1 : 0;
        c->desc->contest_name = int16_t(k.final ? cook_cont_name_res.find("FINAL") : 0);
        cook_cont_cs_panel.mini_game_bonus = k.bonus_before;
        CCMGame1& g = cc_mini_game1_panel;
        g.open();
        mgt_sounds.clear();
        g.finish(k.p);
        EXPECT_EQ(cook_cont_cs_panel.mini_game_bonus, k.bonus_after);
        EXPECT_EQ(g.points, k.points);
        EXPECT_EQ(g.state, k.state);
        EXPECT_EQ(mgt_sounds, std::vector<std::string>{k.sound});
        EXPECT_EQ(g.ok_button.head.visible, 1);
    }
    cook_cont_name_res.deinit();
}

// Closing counts an attempt also for a screen that is not open; during a tutorial it flags the
// tutorial panel and gives it back its place. OK on a result panel closes the screen.
TEST_F(MiniGame, CloseCountsTheAttemptAndRestoresTheTutorialPanel) {
    CCMGame3& g = cc_mini_game3_panel;
    ASSERT_EQ(g.visible, 0);
    g.close();
    EXPECT_EQ(g.attempt_count, 1);
    EXPECT_EQ(g.texture.close_time, sys.frame_time_ms);
    g.open();
    g.lose();
    mgt_sounds.clear();
    EXPECT_EQ(click(g, g.ok_button), 1);
    EXPECT_EQ(g.visible, 0);
    EXPECT_EQ(g.attempt_count, 2);
    tutorial_state.tutorial_number = 5;
    tutorial_panel.mini_game_closed = 0;
    tutorial_panel.minimized = 1;
    tutorial_panel.saved_x1 = 10, tutorial_panel.saved_y1 = 20, tutorial_panel.saved_x2 = 210,
    tutorial_panel.saved_y2 = 220;
    g.close();
    EXPECT_EQ(g.attempt_count, 3);
    EXPECT_EQ(tutorial_panel.mini_game_closed, 1);
    EXPECT_EQ(tutorial_panel.minimized, 0);
    EXPECT_EQ(tutorial_panel.x1, 10);
    tutorial_panel.mini_game_closed = 0;
    // While the tutorial's option menu is up, the game neither draws nor takes input.
    g.open();
    frame();
    option_menu.created = option_menu.visible = 1;
    EXPECT_EQ(g.disp(1), 0);
    scripted::mouse(EVENT_LEFT_PRESS, g.exit_button.x1 + 5, g.exit_button.y1 + 5);
    EXPECT_EQ(g.detect(0), 0);
    option_menu.created = option_menu.visible = 0;
    g.close();
    // The texture stays held ten seconds after the close, then the next update lets it go.
    g.open();
    frame();
    ASSERT_NE(g.texture.get(0), nullptr);
    g.close();
    sys.frame_time_ms += CCMGame::TEXTURE_HOLD_MS;
    g.update();
    EXPECT_NE(g.texture.get(0), nullptr);
    sys.frame_time_ms += 1;
    g.update();
    EXPECT_EQ(g.texture.get(0), nullptr);
}

// The campaign speed factor (s + N) / N, and 1 without a campaign or with one of no scenarios.
TEST_F(MiniGame, TheCampaignSpeedFactor) {
    ScenaRes& campaign = campaign_res.campaigns[0];
    const int32_t old_count = campaign.scenario_count;
    const int16_t old_campaigns = campaign_res.count;
    campaign_res.count = 1;
    struct Case {
        int16_t campaign, scenario;
        int32_t count;
        double factor;
    } cases[] = {{0, 5, 20, 1.0}, {1, 0, 0, 1.0}, {1, 5, 20, 1.25}, {1, 20, 20, 2.0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.campaign << "/" << k.scenario << "/" << k.count);
        cur_game.campaign_id = k.campaign, cur_game.scenario_id = k.scenario;
        campaign.scenario_count = k.count;
        EXPECT_DOUBLE_EQ(CCMGame::campaign_speed_factor(), k.factor);
        cc_mini_game2_panel.open();
        EXPECT_FLOAT_EQ(cc_mini_game2_panel.velocity, float(150.0 * k.factor));
        EXPECT_TRUE(std::isfinite(cc_mini_game2_panel.velocity));
    }
    campaign.scenario_count = old_count;
    campaign_res.count = old_campaigns;
}

// Game 1: the score by the distance at the press, the figure's bounds and the speed bands.
TEST_F(MiniGame, ConcentrationScoresByTheDistance) {
    set_tuning("CONCENT", "CONSTA", "30");
    set_tuning("CONCENT", "CONSTB", "100");
    CCMGame1& g = cc_mini_game1_panel;
    struct Case {
        double d;
        int8_t state;
        int16_t points;
    } cases[] = {{0, CCMGame::WON, 100},
                 {15, CCMGame::WON, 50},
                 {29.9, CCMGame::LOST, 0},
                 {30, CCMGame::LOST, 0},
                 {10, CCMGame::WON, 66}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.d);
        cook_cont_cs_panel.mini_game_bonus = 0;
        g.open();
        g.judge(k.d);
        EXPECT_EQ(g.state, k.state);
        EXPECT_EQ(g.points, k.points);
        EXPECT_EQ(cook_cont_cs_panel.mini_game_bonus, k.points);
    }
    // The motion: 0.1 per frame far out, 0.02 near the centre; the figure stays within 94.
    g.open();
    g.speed_outer = 0.1, g.speed_middle = 0.05, g.speed_inner = 0.02;
    sys.elapsed_ms = 100; // three frames of 1/30 s
    g.update();
    EXPECT_NEAR(g.angle_a, 3 * 0.02, 1e-9) << "the point starts at the centre";
    EXPECT_NEAR(g.angle_b, -0.015, 1e-12);
    g.angle_a = 3.14159265 / 2; // the end of the long axis
    g.angle_b = 0;
    g.update();
    EXPECT_NEAR(g.distance(), 94.0, 1e-6);
    EXPECT_NEAR(g.angle_a, 3.14159265 / 2 + 0.3, 1e-9);
    double farthest = 0;
    for (int32_t i = 0; i < 2000; ++i) {
        g.update();
        farthest = std::max(farthest, g.distance());
        if (g.state != CCMGame::PLAYING) break;
    }
    EXPECT_LE(farthest, 94.0 + 1e-9);
    // A real press of the hit button judges the point where it stands.
    g.open();
    frame();
    g.point_x = 3, g.point_y = 4;
    cook_cont_cs_panel.mini_game_bonus = 0;
    EXPECT_EQ(click(g, g.hit_button), 1);
    EXPECT_EQ(g.points, 83); // 100 - 5 * 100 / 30
}

// Game 2: the bounce, the rest judged by the truncated distance, the braking, and a press with
// no braking that leaves the time limit on.
TEST_F(MiniGame, PrecisionMovesBouncesAndJudges) {
    CCMGame2& g = cc_mini_game2_panel;
    g.open();
    g.position = 240, g.velocity = 200, g.direction = 0, g.accel = 0;
    EXPECT_FALSE(g.move(0.1f));
    EXPECT_NEAR(g.position, 234.0f, 1e-4);
    EXPECT_EQ(g.direction, 1);
    g.position = 35, g.velocity = 100, g.direction = 1;
    g.move(0.1f);
    EXPECT_NEAR(g.position, 39.0f, 1e-4) << "32 + (32 - 25)";
    EXPECT_EQ(g.direction, 0);
    struct Case {
        float at;
        int16_t points;
    } cases[] = {{140.9f, 20}, {139.2f, 20}, {141.5f, 19}, {100.0f, 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.at);
        g.open();
        g.judge(k.at);
        EXPECT_EQ(g.points, k.points);
        EXPECT_EQ(g.state, k.points ? CCMGame::WON : CCMGame::LOST);
    }
    // Braking from 150 at -100: about 1.5 s and 112.5 pixels, bounces included.
    g.open();
    g.velocity = 150, g.accel = -100, g.timer_running = 0;
    float travelled = 0, last = g.position;
    int32_t steps = 0;
    while (g.state == CCMGame::PLAYING && steps < 100) {
        mgt_now += 50;
        g.update();
        travelled += std::fabs(g.position - last) < 50 ? std::fabs(g.position - last) : 0;
        last = g.position;
        ++steps;
    }
    EXPECT_EQ(steps, 30);
    EXPECT_NEAR(travelled, 112.5f, 2.0f);
    EXPECT_NE(g.state, CCMGame::PLAYING);
    // No braking: the marker never rests and the attempt times out lost.
    set_tuning("PRECISIO", "ACCEL0", "0");
    g.attempt_count = 0;
    g.open();
    const uint32_t opened = mgt_now;
    click(g, g.hit_button);
    EXPECT_EQ(g.timer_running, 1);
    while (g.state == CCMGame::PLAYING && mgt_now < opened + 2 * g.time_limit) {
        mgt_now += 100;
        g.update();
    }
    EXPECT_EQ(g.state, CCMGame::TIMED_OUT);
    frame();
    EXPECT_EQ(g.seconds_shown(), 0);
}

// Game 3: a permutation of 1 to 6; presses in order mark the tiles, a wrong one clears them.
TEST_F(MiniGame, OrganizationWantsTheNumbersInOrder) {
    CCMGame3& g = cc_mini_game3_panel;
    for (int32_t seed = 1; seed <= 20; ++seed) {
        misc.set_random_seed(seed);
        g.open();
        std::vector<uint32_t> numbers;
        for (const Button& b : g.tiles)
            numbers.push_back(b.user_word_1);
        std::sort(numbers.begin(), numbers.end());
        EXPECT_EQ(numbers, (std::vector<uint32_t>{1, 2, 3, 4, 5, 6})) << seed;
        EXPECT_TRUE(g.tile_mode == 1 || g.tile_mode == 2);
    }
    const uint32_t layout[6] = {3, 1, 5, 2, 6, 4};
    for (int32_t t = 0; t < 6; ++t)
        g.tiles[t].user_word_1 = layout[t];
    frame();
    mgt_sounds.clear();
    for (int32_t t : {1, 3, 0}) // 1, 2, 3
        click(g, g.tiles[t]);
    EXPECT_EQ(g.next_number, 4);
    EXPECT_EQ(g.tiles[0].pressed + g.tiles[1].pressed + g.tiles[3].pressed, 3);
    click(g, g.tiles[1]); // already done: nothing
    EXPECT_EQ(g.next_number, 4);
    click(g, g.tiles[2]); // 5 instead of 4
    EXPECT_EQ(g.next_number, 1);
    for (const Button& b : g.tiles)
        EXPECT_EQ(b.pressed, 0);
    EXPECT_EQ(mgt_sounds, (std::vector<std::string>{"SWS07A", "SWS07A", "SWS07A", "SWS07B"}));
}

// Games 3 and 4 complete with CONSTA + seconds left x CONSTB; the time-out wins a tie; a score of
// 0 or less sounds the win and then the loss.
TEST_F(MiniGame, OrganizationAndIngredientsScoreByTheTimeLeft) {
    set_tuning("ORGANIZA", "CONSTA", "50");
    set_tuning("ORGANIZA", "CONSTB", "10");
    struct Case {
        int32_t game;
        uint32_t left;
        const char* consta;
        int8_t state;
        int16_t points;
        std::vector<std::string> sounds;
    } cases[] = {
        {3, 12500, "50", CCMGame::WON, 175, {"SWS27"}},
        {4, 12500, "50", CCMGame::WON, 175, {"SWS27"}},
        {3, 0, "50", CCMGame::WON, 50, {"SWS27"}},
        {4, 1000, "-20", CCMGame::LOST, 0, {"SWS27", "SWS20"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "game " << k.game << " left " << k.left);
        set_tuning("ORGANIZA", "CONSTA", k.consta);
        CCMGame& g = *MGT_GAMES[k.game - 1];
        g.open();
        mgt_now += g.time_limit - k.left;
        if (k.game == 3)
            cc_mini_game3_panel.next_number = 7;
        else
            cc_mini_game4_panel.next_index = 6;
        mgt_sounds.clear();
        g.update();
        EXPECT_EQ(g.state, k.state);
        EXPECT_EQ(g.points, k.points);
        EXPECT_EQ(mgt_sounds, k.sounds);
    }
    // Complete, but the limit passed in the same tick: lost.
    cc_mini_game3_panel.open();
    cc_mini_game3_panel.next_number = 7;
    mgt_now += cc_mini_game3_panel.time_limit + 1;
    mgt_sounds.clear();
    cc_mini_game3_panel.update();
    EXPECT_EQ(cc_mini_game3_panel.state, CCMGame::LOST);
    EXPECT_EQ(mgt_sounds, std::vector<std::string>{"SWS20"});
}

// Game 4: six numbers from 1 to 14 and a row that is a permutation of them; a number shown twice
// is accepted on either button; a wrong press clears the row.
TEST_F(MiniGame, IngredientsAcceptEitherButtonOfADuplicate) {
    CCMGame4& g = cc_mini_game4_panel;
    for (int32_t seed = 1; seed <= 20; ++seed) {
        misc.set_random_seed(seed);
        g.open();
        std::vector<int32_t> shown, row(std::begin(g.sequence), std::end(g.sequence));
        for (const Button& b : g.buttons) {
            shown.push_back(int32_t(b.user_word_1));
            EXPECT_TRUE(b.user_word_1 >= 1 && b.user_word_1 <= 14);
        }
        std::sort(shown.begin(), shown.end());
        std::sort(row.begin(), row.end());
        EXPECT_EQ(row, shown) << seed;
    }
    const uint32_t numbers[6] = {7, 2, 7, 9, 4, 11};
    const int16_t row[6] = {7, 9, 7, 2, 11, 4};
    for (int32_t k = 0; k < 6; ++k)
        g.buttons[k].user_word_1 = numbers[k], g.sequence[k] = row[k];
    frame();
    click(g, g.buttons[2]); // the second 7 answers the first 7 of the row
    click(g, g.buttons[3]); // 9
    EXPECT_EQ(g.next_index, 2);
    click(g, g.buttons[0]); // the other 7 answers the next 7
    EXPECT_EQ(g.next_index, 3);
    click(g, g.buttons[5]); // 11 instead of 2
    EXPECT_EQ(g.next_index, 0);
    for (const Button& b : g.buttons)
        EXPECT_EQ(b.pressed, 0);
    for (int32_t k : {0, 3, 2, 1, 5, 4})
        click(g, g.buttons[k]);
    EXPECT_EQ(g.next_index, 6);
    g.update();
    EXPECT_EQ(g.state, CCMGame::WON);
}

// Each screen through the interior view's passes: the panel centred with its background and time
// bar, the game's pieces, the tutorial's window on the panel; after the finish the result panel
// over everything; Exit closes the screen.
TEST_F(MiniGame, EachScreenDrawnThroughTheInteriorViewsPasses) {
    const int16_t heights[5] = {370, 370, 370, 390, 390};
    for (int32_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i + 1);
        CCMGame& g = *MGT_GAMES[i];
        g.open();
        mgt_now += 1000;
        frame();
        const Capture f = shot();
        const int32_t x1 = (MGT_W - 288) / 2, y1 = (MGT_H - heights[i]) / 2;
        EXPECT_EQ(g.window.x1, x1);
        EXPECT_EQ(g.window.y1, y1);
        EXPECT_EQ(g.window.x2, x1 + 287);
        EXPECT_EQ(g.window.y2, y1 + heights[i] - 1);
        EXPECT_TRUE(near(f.at(x1 + 20, y1 + 200), MGT_FACE, 8)) << std::hex << f.at(x1 + 20, y1 + 200);
        EXPECT_TRUE(near(f.at(x1 + 20, y1 + heights[i] - 60), MGT_FACE, 8)) << "the stretched middle";
        EXPECT_EQ(f.at(x1 - 2, y1 + 100), MGT_HALL) << "beside the panel";
        EXPECT_TRUE(near(f.at(x1 + 60, y1 + g.look.bar_y + 11), MGT_BAR, 10)) << "the time bar";
        EXPECT_TRUE(near(f.at(g.help_button.x1 + 18, g.help_button.y1 + 4), 0x3070C0, 12)) << "Help";
        EXPECT_TRUE(near(f.at(g.exit_button.x1 + 4, g.exit_button.y1 + 4), 0xC04030, 12)) << "Exit";
        switch (i) {
        case 0: // the point at the target's centre
            EXPECT_TRUE(near(f.at(x1 + 140, y1 + 157), MGT_RED, 12)) << std::hex << f.at(x1 + 140, y1 + 157);
            break;
        case 1: // the marker at the left end of the track
            EXPECT_TRUE(near(f.at(x1 + 31, y1 + 125), MGT_RED, 12)) << std::hex << f.at(x1 + 31, y1 + 125);
            break;
        case 2: {
            const uint32_t tile = cc_mini_game3_panel.tile_mode == 2 ? 0x7040B0 : 0x3070D0;
            EXPECT_TRUE(near(f.at(x1 + 35, y1 + 105), tile, 12)) << std::hex << f.at(x1 + 35, y1 + 105);
            break;
        }
        case 3:
            EXPECT_TRUE(near(f.at(x1 + 27, y1 + 174), 0xC8A878, 12)) << "the ingredient button's frame";
            EXPECT_TRUE(near(f.at(x1 + 60 + 10, y1 + 75 + 3), 0xE8D8B8, 12)) << "the row's frame";
            break;
        default:
            break;
        }
        // The result panel over everything, centred, 300 wide.
        if (i < 4) {
            g.finish(5);
            frame();
            const Capture r = shot();
            const int32_t px1 = (MGT_W - 300) / 2, py1 = (MGT_H - g.look.result_height) / 2;
            EXPECT_TRUE(near(r.at(px1 + 30 + 6, py1 + 35 + 6), 0xE0B020, 12))
                << "IC_Win " << std::hex << r.at(px1 + 36, py1 + 41);
            EXPECT_TRUE(near(r.at(px1 + 2, py1 + 2), 0x4A3A2A, 12)) << "the panel's frame";
            const uint32_t ok = r.at(g.ok_button.x1 + 25, g.ok_button.y1 + 25);
            EXPECT_TRUE(near(ok, 0x30A040, 12) || near(ok, 0x50D060, 12)) << "OK " << std::hex << ok;
            EXPECT_EQ(g.ok_button.x1, px1 + 300 - 45);
            EXPECT_EQ(click(g, g.ok_button), 1);
            EXPECT_EQ(g.visible, 0);
        } else {
            EXPECT_EQ(click(g, g.exit_button), 1);
            EXPECT_EQ(g.visible, 0);
        }
    }
}

// The help panel: its frame, the checkbox and the help text drawn in black.
TEST_F(MiniGame, TheHelpPanelShowsTheTextAndTheCheckbox) {
    game_option.mini_game_help = 0x0F;
    CCMGame4& g = cc_mini_game4_panel;
    g.open();
    frame();
    const Capture f = shot();
    const int32_t px1 = (MGT_W - 300) / 2, py1 = (MGT_H - 315) / 2, py2 = py1 + 315;
    EXPECT_TRUE(near(f.at(px1 + 150, py2 - 80), 0xF0E6D0, 8)) << std::hex << f.at(px1 + 150, py2 - 80);
    EXPECT_EQ(g.help_checkbox.x1, px1 + 15);
    EXPECT_EQ(g.help_checkbox.y1, py2 - 35);
    EXPECT_EQ(g.help_checkbox.x2, g.ok_button.x1 - 5);
    EXPECT_TRUE(near(f.at(g.help_checkbox.x1 + 4, g.help_checkbox.y1 + 4), 0xFFFFFF, 8));
    int32_t dark = 0;
    for (int32_t y = py1 + 25; y < py1 + 60; ++y)
        for (int32_t x = px1 + 15; x < px1 + 280; ++x)
            dark += near(f.at(x, y), 0x000000, 40) ? 1 : 0;
    EXPECT_GT(dark, 40) << "the help text's first lines";
}

// A game whose bitmap set is not loaded stops with a message naming the set.
TEST_F(MiniGame, AMissingBitmapSetIsFatalNamingIt) {
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_EXIT(
        {
            cook_cont_minigame2_res.free();
            cc_mini_game2_panel.open();
            frame();
        },
        ::testing::ExitedWithCode(254), "CCMGAME2");
}
