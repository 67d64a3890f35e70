// The goal tab on the whole program over the sample data: from the title menu's campaign book
// into campaign one's first chapter, F1 opens the report centre on the goal page with the
// chapter's goals, each named, their status colours and the deadline gauge at its first
// column; the score
// tab shows the five parts; a second F1 closes it. Every input goes through the frame loop.
#include "PlayerInput.h"
#include "game/EndCond.h"
#include "platform/ScanCodes.h"
#include "screens/front/MainMenu.h"
#include "screens/front/SelCmp.h"
#include "screens/report/RepoGoal.h"
#include "screens/report/ReportIn.h"
#include "shell/InputDevice.h"
#include "shell/InputHold.h"
#include "view/CityView.h"
#include "ui/Font2D.h"
#include "game/Tutorial.h"
#include "screens/front/OpMenu.h"
#include "screens/hud/BotBar.h"
#include "script/DialogSystem.h"

#include <string>

namespace {
constexpr uint32_t ROAD_GAUGE_BACK = 0x202020, ROAD_CYAN = 0x00FFFF, ROAD_WHITE = 0xFFFFFF,
                   ROAD_SCORE_ROW = 0xC8D4E8;

class GoalTabRoad : public PlayerInput {
protected:
    // The pixels of a rectangle (inclusive) near a colour.
    static int32_t count_near(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour) {
        int32_t n = 0;
        for (uint32_t v : screen_pixels({x1, y1, x2 + 1, y2 + 1})) {
            bool close = true;
            for (int shift : {0, 8, 16})
                close = close && std::abs(int32_t(v >> shift & 0xFF) - int32_t(colour >> shift & 0xFF)) <= 8;
            n += close ? 1 : 0;
        }
        return n;
    }
    // Into campaign one's first chapter through the intro, as the player's Escape skips it.
    static void enter_first_chapter() {
        main_menu.load_textures();
        main_menu.open();
        frame();
        main_menu.close();
        select_campaign_panel.open();
        select_campaign_panel.choose(1);
        for (int32_t i = 0; i < 40 && input_hold_frames > 0; ++i)
            frame();
        input_device.push_key_down(0x01, Misc::get_time());
        frame();
        frame();
    }
};
} // namespace

TEST_F(GoalTabRoad, F1ShowsTheChaptersGoalsAndTheGaugeAndClosesAgain) {
    start_program();
    enter_first_chapter();
    ASSERT_EQ(sys.view_mode, VIEW_MODE_CITY);
    ASSERT_EQ(int(cur_game.campaign_id), 1);
    ASSERT_EQ(int(cur_game.scenario_id), 1);
    ASSERT_FALSE(cur_game.end_conds[0].empty());
    ASSERT_FALSE(cur_game.end_conds[1].empty());
    RepoGoal& g = report_goal_panel;
    // The greeting read (a click turns its page), a first lesson skipped from the options menu.
    for (int32_t i = 0; i < 20 && dialog_system.get_dialog_count() >= 1; ++i)
        click_at(cur_display_mode.width / 2, cur_display_mode.height / 2);
    ASSERT_EQ(dialog_system.get_dialog_count(), 0);
    wait_out_harbour_scene([] { long_step(); });
    if (tutorial_state.tutorial_number) {
        const Button& options = bot_menu_bar.bar_buttons[BotBar::OPTIONS];
        click(options);
        OpMenu::Row shown[OpMenu::MAX_ROWS];
        const int32_t n = option_menu.rows(shown);
        for (int32_t k = 0; k < n; ++k)
            if (shown[k] == OpMenu::ROW_SAVE) click_at(option_menu.x1 + 60, option_menu.row_top(k) + 16);
        click(option_menu.skip_window.ok_button);
        ASSERT_EQ(tutorial_state.tutorial_number, 0);
    }

    key(KEY_F1);
    ASSERT_TRUE(report_panel.visible);
    EXPECT_EQ(report_panel.current_tab, ReportIn::TAB_GOAL);
    ASSERT_TRUE(g.is_visible());
    EXPECT_EQ(g.page, RepoGoal::PAGE_GOAL);
    frame();
    const int32_t x = ReportIn::origin_x(), y = ReportIn::origin_y();

    // The gauge from its first column to the elapsed share, the back after it.
    const int32_t columns = RepoGoal::gauge_columns(RepoGoal::gauge_fraction());
    EXPECT_EQ(count_near(x + 109, y + 328, x + 109, y + 328, ROAD_GAUGE_BACK), 0) << "the first column";
    EXPECT_EQ(count_near(x + 110 + columns, y + 328, x + 110 + columns, y + 328, ROAD_GAUGE_BACK), 1);

    // Each goal shown: its status in cyan when met, white when not, and not in the other colour.
    for (int32_t l = 0; l < 2; ++l)
        for (int32_t i = 0; i < int32_t(cur_game.end_conds[l].size()) && i < 2; ++i) {
            SCOPED_TRACE(std::to_string(l) + " " + std::to_string(i));
            const int32_t top = y + (l == 0 ? 136 : 240) + 32 * i;
            const bool met = g.goal_shows_met(l, i);
            EXPECT_GT(count_near(x + 519, top, x + 592, top + 31, met ? ROAD_CYAN : ROAD_WHITE), 3);
            EXPECT_EQ(count_near(x + 519, top, x + 592, top + 31, met ? ROAD_WHITE : ROAD_CYAN), 0);
            // The description names the goal beside its figure: white letters run on past
            // where a figure alone would end.
            const EndCond& goal = cur_game.end_conds[l][size_t(i)];
            const std::string described = goal.format_value(EndCond::THIS_MONTH);
            const int32_t line = top + (goal.get_kind() == 25 ? 10 : 16);
            const int32_t figure_w = font_verdana_10_bold.text_width("$00,000", -1, 0, 0, 1.0f);
            EXPECT_GT(count_near(x + 88 + figure_w + 4, line, x + 280, line + 12, ROAD_WHITE), 10) << described;
        }

    // The score tab: the five rows of the score page.
    click(g.score_tab);
    EXPECT_EQ(g.page, RepoGoal::PAGE_SCORE);
    frame();
    for (int32_t row = 0; row < 5; ++row)
        EXPECT_GT(count_near(x + 84, y + 104 + 24 * row + 1, x + 86, y + 104 + 24 * row + 2, ROAD_SCORE_ROW),
                  0)
            << row;

    // F1 again: the goal page shows, then a second F1 closes the report centre.
    key(KEY_F1);
    EXPECT_TRUE(report_panel.visible) << "F1 from the score page turns to the goal page";
    EXPECT_EQ(g.page, RepoGoal::PAGE_GOAL);
    key(KEY_F1);
    EXPECT_FALSE(report_panel.visible);
    EXPECT_FALSE(g.is_visible());
    EXPECT_EQ(platform_message_box_last_text(), "") << "no error shown on the way";
}
