// The chapter's result board and the monthly progress pop-up: the goal board's formats and
// colours, its scroll range, the chapter digits, the months left and the gauge; the first
// draw's music and pause; the next chapter, the retry and the easier retry over the save
// list; the board drawn at 1024 x 768 against its reference picture.
#include "support/TestPaths.h"
#include "FrontFixture.h"
#include "../../audio/MusicTestSupport.h"
#include "core/DateInfo.h"
#include "core/Misc.h"
#include "game/EndCond.h"
#include "game/Game.h"
#include "game/GameTime.h"
#include "save/GameFile.h"
#include "save/GameFileArray.h"
#include "screens/front/MainMenu.h"
#include "screens/front/OpMenu.h"
#include "screens/front/WinLosIn.h"
#include "shell/GameOption.h"
#include "screens/hud/BotBar.h"
#include "screens/hud/TopBar.h"
#include "shell/ProgramEntry.h"
#include "tables/EndCondRes.h"
#include "tables/RestaurantNameRes.h"
#include "tables/T_BASIC.h"
#include "tables/T_WINLOS.h"
#include "view/CityView.h"
#include "platform/StbImageWrite.h"
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#include "platform/StbImage.h"
#include "support/ReferencePicture.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {
namespace wlfs = std::filesystem;

class WinLoseBoard : public FrontFixture {
protected:
    void SetUp() override {
        save_folder[0] = 0;
        FrontFixture::SetUp();
        load_sample_tuning();
        win_lose_screen_res.load("WINLOSIN");
        end_cond_res.init();
        restaurant_name_res.init();
        const DisplayMode& d = cur_display_mode;
        ASSERT_EQ(win_lose_screen.create(int16_t(d.result_x1), int16_t(d.result_y1), int16_t(d.result_w),
                                         int16_t(d.result_h), 0, 1, 0),
                  1);
        wlfs::create_directories(dir.dir + "/SAVE");
        autosave_file_name[0] = 0;
        game_file_array.init();
        game_file_array.clear_error();
        cur_game.free_end_conds();
        cur_game.scenario_id = 2;
        cur_game.difficulty = 0;
        cur_game.in_game = 1;
        cur_game.start_day = date_info.date_to_day(2002, 1, 1);
        cur_game.deadline_day = date_info.date_to_day(2002, 7, 1);
        game_time.day_no = date_info.date_to_day(2002, 4, 1);
        sys.view_mode = VIEW_MODE_CITY;
        sys.running = 1;
        sys.game_speed = 2;
        sys.frame_time_ms = 5000;
    }
    void TearDown() override {
        win_lose_screen.visible = 0;
        win_lose_screen.destroy();
        cur_game.free_end_conds();
        cur_game.scenario_id = cur_game.difficulty = 0;
        cur_game.in_game = 0;
        game_file_array.free_all();
        game_file_array.clear_error();
        std::memset(game_file_array.folder, 0, sizeof game_file_array.folder);
        autosave_file_name[0] = 0;
        top_menu_bar.shown = bot_menu_bar.shown = 1;
        end_cond_res.deinit();
        restaurant_name_res.deinit();
        win_lose_screen_res.free();
        FrontFixture::TearDown();
    }
    static void goal(const char* kind_name, int32_t list, float target) {
        const int32_t id = end_cond_res.find(kind_name);
        ASSERT_NE(id, 0) << kind_name;
        cur_game.add_end_cond(id, list, target, 0, 1, 0);
    }
    // The board drawn by the city view's passes for one frame.
    static void draw_board() {
        view_2d.clear();
        for (uint8_t layer : {1, 2, 4})
            win_lose_screen.disp_if_visible(layer);
        win_lose_screen.disp_confirm(1);
        win_lose_screen.disp_confirm(2);
        win_lose_screen.disp_confirm(4);
        view_2d.render();
    }
    // The yellow pixels of the state column of the goal row whose top is `top`.
    static int32_t yellow_state_pixels(int32_t top) {
        const int32_t bx = win_lose_screen.board_x();
        int32_t n = 0;
        for (int32_t y = top; y < top + 32; ++y)
            for (int32_t x = bx + 447; x < bx + 520; ++x) {
                const uint32_t p = rgb(x, y);
                n += (p >> 16) > 200 && ((p >> 8) & 0xFF) > 200 && (p & 0xFF) < 80;
            }
        return n;
    }
    std::vector<uint8_t> read_file(const std::string& name) const {
        std::ifstream in(dir.dir + "/" + name, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }
    // The running game saved as the scenario autosave, listed.
    void save_autosave() {
        GameFile entry;
        std::strcpy(entry.file_name, "SAVE\\MVAUTO.SAV");
        ASSERT_EQ(entry.write_file("autosave"), 1) << GameFile::error_text();
        game_file_array.scan(".\\", 1);
        ASSERT_NE(game_file_array.find("SAVE\\MVAUTO.SAV"), nullptr);
    }
};

// Percentages, two decimals, money, plain numbers and the two kinds shown as texts, each in
// both columns; an unknown kind code is a plain number.
TEST_F(WinLoseBoard, GoalValuesAreFormattedByTheirKindCode) {
    struct Case {
        int32_t kind;
        float value;
        bool target;
        std::string shown;
    };
    const std::string number = misc.format_number(12345, 1);
    const Case cases[] = {
        {2, 45.7f, true, misc.format_number(45, 3)},
        {15, 80.0f, false, misc.format_number(80, 3)},
        {3, 3.456f, true, misc.format_float(3.456, 1)},
        {8, 20000.9f, false, misc.format_number(20000, 2)},
        {20, -5.0f, true, misc.format_number(-5, 2)},
        {23, 12345.6f, true, number},
        {17, 12345.0f, false, number},
        {99, 12345.0f, true, number},
        {25, 2.0f, true, t_basic.report_144()},
        {25, 1.0f, false, t_basic.report_146()},
        {25, 0.0f, false, t_basic.report_147()},
        {26, 7.0f, true, t_basic.report_157()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(win_lose_screen.format_goal_value(c.kind, c.value, c.target), c.shown)
            << c.kind << " " << c.value;
    // The name line: never for 23, 24, 25; for 26 only with a restaurant.
    EXPECT_TRUE(WinLosIn::kind_has_name_line(2, 0));
    EXPECT_FALSE(WinLosIn::kind_has_name_line(24, 3));
    EXPECT_FALSE(WinLosIn::kind_has_name_line(26, 0));
    EXPECT_TRUE(WinLosIn::kind_has_name_line(26, 3));
}

TEST_F(WinLoseBoard, DigitsMonthsLeftAndTheGauge) {
    int32_t tens = -1, units = -1;
    for (auto [n, t, u] : {std::tuple{7, 0, 7}, {12, 1, 2}, {10, 1, 0}, {0, 0, 0}}) {
        WinLosIn::split_two_digits(n, tens, units);
        EXPECT_EQ(tens, t) << n;
        EXPECT_EQ(units, u) << n;
    }
    const auto day = [](int y, int m, int d) { return date_info.date_to_day(y, m, d); };
    EXPECT_EQ(WinLosIn::months_left(day(2002, 3, 1), day(2002, 6, 1)), 3);
    EXPECT_EQ(WinLosIn::months_left(day(2002, 11, 1), day(2003, 2, 1)), 3) << "over the year's end";
    EXPECT_EQ(WinLosIn::months_left_text(1), t_winlos.winlosin_6());
    EXPECT_EQ(WinLosIn::months_left_text(2), t_winlos.winlosin_7());
    EXPECT_EQ(WinLosIn::months_left_text(3), t_winlos.winlosin_8());
    EXPECT_EQ(WinLosIn::months_left_text(5), t_winlos.winlosin_9(5));

    // The share of the chapter used: at the start, half-way, at and past the deadline, and a
    // chapter whose deadline is its start day.
    const int32_t start = day(2002, 1, 1), end = day(2002, 1, 31);
    for (auto [today, from, to, f] : {std::tuple{start, start, end, 0.0f},
                                      {start + 15, start, end, 0.5f},
                                      {end, start, end, 1.0f},
                                      {end + 40, start, end, 1.0f},
                                      {start - 3, start, end, 0.0f},
                                      {start, start, start, 1.0f}})
        EXPECT_FLOAT_EQ(WinLosIn::gauge_fraction(today, from, to), f) << today - from;
}

// Five goals scroll over positions 0 to 3; a list of fewer than two has nothing to scroll.
TEST_F(WinLoseBoard, ScrollRangeFollowsTheListLength) {
    for (int32_t i = 0; i < 5; ++i)
        goal("Number of Restaurants", 0, float(i + 1));
    goal("Number of Customers", 1, 10);
    win_lose_screen.open(-1, WinLosIn::MODE_END);
    EXPECT_EQ(win_lose_screen.scroll_bars[0].minimum, 0);
    EXPECT_EQ(win_lose_screen.scroll_bars[0].maximum, 4);
    EXPECT_EQ(win_lose_screen.scroll_bars[0].set_position(9), 3);
    EXPECT_EQ(win_lose_screen.scroll_bars[1].maximum, 1);
    EXPECT_EQ(win_lose_screen.scroll_bars[1].set_position(1), 0);
}

// The first draw cues the music, pauses the game, hides both bars; a second request while
// shown changes nothing; the close brings the bars and the game back.
TEST_F(WinLoseBoard, FirstDrawCuesPausesAndHidesTheBarsUntilTheClose) {
    CueMusicScope music;
    win_lose_screen.open(1, WinLosIn::MODE_END);
    win_lose_screen.open(0, WinLosIn::MODE_PROGRESS);
    EXPECT_EQ(win_lose_screen.mode, WinLosIn::MODE_END) << "the first request of the month wins";
    EXPECT_FALSE(music_plays("WIN.WAV"));
    draw_board();
    EXPECT_TRUE(music_plays("WIN.WAV"));
    EXPECT_EQ(sys.running, 0);
    EXPECT_EQ(sys.game_speed, 0);
    EXPECT_EQ(top_menu_bar.shown, 0);
    EXPECT_EQ(bot_menu_bar.shown, 0);
    win_lose_screen.close();
    EXPECT_EQ(sys.running, 1);
    EXPECT_EQ(sys.game_speed, 2);
    EXPECT_EQ(top_menu_bar.shown, 1);
    EXPECT_EQ(bot_menu_bar.shown, 1);
    EXPECT_FALSE(win_lose_screen.is_visible());

    // The monthly board keeps the bars and offers no button.
    win_lose_screen.open(0, WinLosIn::MODE_PROGRESS);
    EXPECT_EQ(win_lose_screen.board_shift, 15);
    draw_board();
    EXPECT_EQ(bot_menu_bar.shown, 1);
    for (Button* b :
         {&win_lose_screen.quit_button, &win_lose_screen.next_button, &win_lose_screen.restart_button})
        EXPECT_EQ(b->head.visible, 0);
    win_lose_screen.close();
}

// On the month's progress board a met goal's state is drawn in yellow, an open one in white.
TEST_F(WinLoseBoard, MetGoalsShowInYellow) {
    goal("Number of Restaurants", 0, 0); // no restaurants: 0 >= 0 is met
    goal("Number of Restaurants", 0, 5);
    win_lose_screen.open(0, WinLosIn::MODE_PROGRESS);
    draw_board();
    const int32_t by = win_lose_screen.board_y();
    EXPECT_GT(yellow_state_pixels(by + 56), 5) << "the met goal";
    EXPECT_EQ(yellow_state_pixels(by + 88), 0) << "the open goal";
}

// Next after a win: the autosave is written, the level reset, the score carried and the
// chapter counted on; after the campaign's last chapter a completion is counted.
TEST_F(WinLoseBoard, NextAfterTheLastChapterWritesTheAutosaveAndEndsTheCampaign) {
    cur_game.campaign_id = 9; // no such campaign: the chapter number passes its end
    cur_game.difficulty = 2;
    cur_game.bonus_score = 40;
    const int16_t completed = game_option.completed_campaigns;
    win_lose_screen.open(1, WinLosIn::MODE_END);
    draw_board();
    EXPECT_EQ(int(win_lose_screen.next_button.head.visible), 1);
    click(win_lose_screen.next_button, [] { win_lose_screen.detect_if_active(0); });
    EXPECT_TRUE(wlfs::exists(dir.dir + "/SAVE/MVAUTO.SAV"));
    EXPECT_EQ(game_option.completed_campaigns, completed + 1) << "counted once";
    // The campaign over: a fresh game behind the title menu, no chapter running (its closing
    // scene's place is the sample's, which this fixture has not loaded).
    EXPECT_EQ(int(cur_game.scenario_id), 0);
    EXPECT_EQ(int(cur_game.campaign_id), 0);
    EXPECT_FALSE(win_lose_screen.is_visible());
    cur_game.deinit_game();
    game_option.completed_campaigns = completed;
}

// The retry and the easier retry from chapter 2 over the save list: a missing or damaged
// autosave keeps the game running and the file as it was; a sound one is loaded and moves on
// to the chapter after the one it holds.
TEST_F(WinLoseBoard, RetryChecksTheAutosaveBeforeEndingTheGame) {
    goal("Number of Customers", 0, 100);
    EXPECT_TRUE(win_lose_screen.can_ease_goals());
    struct Case {
        const char* what;
        int save; // 0 none, 1 damaged, 2 sound
        bool easier;
        int32_t restarted;
    };
    const Case cases[] = {
        {"missing", 0, false, 0},        {"missing, easier", 0, true, 0}, {"damaged", 1, false, 0},
        {"damaged, easier", 1, true, 0}, {"sound", 2, false, 1},          {"sound, easier", 2, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        wlfs::remove(dir.dir + "/SAVE/MVAUTO.SAV");
        cur_game.in_game = 1;
        cur_game.scenario_id = 1;
        if (c.save == 2) save_autosave();
        if (c.save == 1) {
            std::ofstream(dir.dir + "/SAVE/MVAUTO.SAV", std::ios::binary) << "not a saved game at all";
            game_file_array.scan(".\\", 1);
        }
        if (c.save == 0) game_file_array.scan(".\\", 1);
        const std::vector<uint8_t> before = read_file("SAVE/MVAUTO.SAV");
        cur_game.scenario_id = 2;
        cur_game.difficulty = 1;
        win_lose_screen.open(-1, WinLosIn::MODE_END);
        const int32_t done =
            c.easier ? win_lose_screen.retry_scenario_easier() : win_lose_screen.retry_scenario();
        EXPECT_EQ(done, c.restarted);
        EXPECT_EQ(cur_game.in_game, 1);
        if (!c.restarted) {
            EXPECT_EQ(int(cur_game.scenario_id), 2) << "the game in progress stays";
            EXPECT_TRUE(win_lose_screen.is_visible()) << "and so does the board";
            EXPECT_STRNE(GameFile::error_text(), "");
        } else {
            EXPECT_EQ(int(cur_game.scenario_id), 2) << "the autosave of chapter 1 plays chapter 2";
            EXPECT_EQ(int(cur_game.difficulty), c.easier ? 2 : 1);
        }
        EXPECT_EQ(read_file("SAVE/MVAUTO.SAV"), before) << "the file is never changed";
        win_lose_screen.close();
        game_file_array.clear_error();
    }
}

// Chapter 1 starts the campaign anew: the retry at level 0 whatever the level, the easier one a
// level higher; no autosave is asked for.
TEST_F(WinLoseBoard, RetryOfTheFirstChapterStartsTheCampaignAgain) {
    for (auto [easier, level, expected] : {std::tuple{false, 2, 0}, {true, 2, 3}, {true, 0, 1}}) {
        cur_game.campaign_id = 2;
        cur_game.scenario_id = 1;
        cur_game.difficulty = int16_t(level);
        game_file_array.clear_error();
        win_lose_screen.open(-1, WinLosIn::MODE_END);
        EXPECT_EQ(easier ? win_lose_screen.retry_scenario_easier() : win_lose_screen.retry_scenario(), 1);
        EXPECT_EQ(int(cur_game.scenario_id), 1);
        EXPECT_EQ(int(cur_game.difficulty), expected) << easier << " " << level;
        EXPECT_EQ(cur_game.in_game, 1);
        EXPECT_STREQ(GameFile::error_text(), "");
        win_lose_screen.close();
        cur_game.deinit_game();
    }
    cur_game.campaign_id = 0;
}

// Ten seconds after the close the texture goes; not before.
TEST_F(WinLoseBoard, TheTextureIsReleasedTenSecondsAfterTheClose) {
    win_lose_screen.open(0, WinLosIn::MODE_PROGRESS);
    EXPECT_NE(win_lose_screen.texture.get(0), nullptr);
    sys.frame_time_ms = 50000;
    win_lose_screen.close();
    sys.frame_time_ms = 60000;
    win_lose_screen.update();
    EXPECT_NE(win_lose_screen.texture.get(0), nullptr);
    sys.frame_time_ms = 60001;
    win_lose_screen.update();
    EXPECT_EQ(win_lose_screen.texture.get(0), nullptr);
    EXPECT_EQ(win_lose_screen.close_time, 0u);
}

// The option menu's restart row after a loss reaches the real retry: with no autosave the game
// stays and the error text is the save list's.
TEST_F(WinLoseBoard, TheOptionMenuRetryRowsReachTheRetry) {
    ASSERT_EQ(option_menu.create(1024 - 224, 768 - 312, 216, 256, 0, 1, 0), 1);
    goal("Number of Customers", 0, 100);
    win_lose_screen.open(-1, WinLosIn::MODE_END);
    option_menu.visible = 1;
    option_menu.lost_box.open();
    option_menu.drawn = 1;
    click(option_menu.easier_button, [] { option_menu.detect(0); });
    EXPECT_EQ(int(cur_game.scenario_id), 2);
    EXPECT_EQ(cur_game.in_game, 1);
    EXPECT_STRNE(GameFile::error_text(), "");
    option_menu.visible = 0;
    option_menu.destroy();
}

// The won board at 1024 x 768 as the game opens it: the chapter's check finds every goal of the
// winning list met (a score above its target, no complaint against a bound of five) and opens
// the board, whose state column shows each of them met, in yellow, and the open bonus goal in
// white. The reference picture made from the sample data was approved by comparing it with what
// the won board shows: the chapter's digits 0 and 7 at the top left and the total score at the
// bottom left; "Goals met: 2 of 2" over the two goals, each with its target, its current value
// and "Yes"; "Secondary goal met: 0 of 1" over the open bonus goal; the congratulations banner
// and "Every goal of the chapter is met."; the start and deadline dates, the time since the
// start and the time played; "Well done!" with the next chapter's button.
TEST_F(WinLoseBoard, TheWonBoardMatchesItsReferencePicture) {
    cur_game.bonus_score = 2500;
    goal("Game Score", 0, 2000);
    goal("Number of Complaints", 0, 5);
    goal("Average Satisfaction", 1, 60);
    cur_game.scenario_id = 7;
    game_time.field_56 = 3723;
    game_time.set_real_time = int32_t(std::time(nullptr));
    cur_game.check_end(0);
    ASSERT_TRUE(win_lose_screen.is_visible()) << "every winning goal met opens the board";
    ASSERT_EQ(win_lose_screen.result, 1);
    for (const EndCond& g : cur_game.end_conds[0]) {
        EXPECT_TRUE(g.is_met(EndCond::THIS_MONTH)) << "the chapter's check";
        EXPECT_TRUE(g.is_met(EndCond::LAST_MONTH)) << "the month the board shows";
    }
    ASSERT_EQ(cur_game.end_conds[1].size(), 1u);
    EXPECT_FALSE(cur_game.end_conds[1][0].is_met(EndCond::LAST_MONTH));
    draw_board();
    const int32_t by = win_lose_screen.board_y();
    EXPECT_GT(yellow_state_pixels(by + 56), 5) << "the first goal met";
    EXPECT_GT(yellow_state_pixels(by + 88), 5) << "the second goal met";
    EXPECT_EQ(yellow_state_pixels(by + 160), 0) << "the bonus goal open";
    expect_matches_reference("won-board-1024x768.png", 1024, 768, [](int x, int y) { return pixel(x, y); });
}

} // namespace
