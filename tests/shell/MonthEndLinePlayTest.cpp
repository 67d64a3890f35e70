// The month's end at the top speed with a line of the game script up, on the whole program over
// the sample data: the summary and the chapter's progress board hold the clock, and the script
// that would close the line runs only with the clock, so the boards take their clicks first and
// the line waits under them. Both orders: the contest's announcement left unread when the next
// month ends (the line before the summary), and the announcement said while the summary waits
// for a restaurant open past midnight (the summary before the line).
#include "HarbourContest.h"
#include "city/City.h"
#include "firm/Firm.h"
#include "screens/front/WinLosIn.h"
#include "screens/hud/BotBar.h"
#include "screens/hud/EndMonth.h"
#include "script/DialogSystem.h"
#include "view/CityView.h"

#include <cstring>
#include <string>

namespace {
class MonthEndLine : public HarbourContestRoad {
protected:
    void TearDown() override {
        HarbourContestRoad::TearDown();
        cur_game.campaign_id = cur_game.scenario_id = 0;
    }
    static Firm* bistro() {
        City* city = city_view.get_city();
        for (int32_t f = 1; city && f <= city->get_firm_count(); ++f)
            if (Firm* firm = city->get_firm(f); firm && !std::strcmp(firm->get_name(), "Corner Bistro")) return firm;
        return nullptr;
    }
    static bool announcement_up() {
        return dialog_system.get_dialog_count() == 1 &&
               std::string(dialog_system.get_dialog(1)->text.text).find("Harbour Cooking Contest") != std::string::npos;
    }
    // Baytown after the intro, its first lesson skipped, the clock at the top speed by the
    // bottom bar's button.
    void into_baytown_at_top_speed() {
        use_steady_clock();
        start_program();
        into_the_first_chapter();
        ASSERT_EQ(sys.view_mode, VIEW_MODE_CITY);
        past_the_first_lesson();
        if (HasFatalFailure()) return;
        click(bot_menu_bar.bar_buttons[BotBar::SPEED_4]);
        ASSERT_EQ(sys.game_speed, 12);
    }
    // The day's last moment: the calendar turns the month at the next tick.
    static void end_the_day() { game_time.minutes = float(GameTime::DAY_MINUTES); }
    // Frames until the summary shows (up to a game hour at the top speed), then its Proceed and
    // the board's OK clicked where they are drawn, a line of the script up all the while.
    void close_both_boards_by_click() {
        for (int32_t i = 0; i < 1000 && !end_of_month_report.showing(); ++i)
            step();
        ASSERT_TRUE(end_of_month_report.showing()) << "the month's summary";
        EXPECT_EQ(sys.running, 0) << "the summary holds the clock";
        ASSERT_TRUE(announcement_up()) << "the script's line is up under it";
        input_frame();
        click(end_of_month_report.proceed_button);
        ASSERT_FALSE(end_of_month_report.visible) << "Proceed closed the summary, the line up";
        for (int32_t i = 0; i < 20 && !(win_lose_screen.progress_popup.state & PopUpWin::OPEN); ++i)
            input_frame();
        ASSERT_TRUE(win_lose_screen.is_visible()) << "the chapter's progress board";
        ASSERT_TRUE(win_lose_screen.progress_popup.state & PopUpWin::OPEN);
        click(win_lose_screen.progress_popup.ok_button);
        EXPECT_FALSE(win_lose_screen.is_visible()) << "OK closed the board, the line up";
        input_frame();
        EXPECT_NE(sys.running, 0) << "the clock runs again";
        EXPECT_EQ(sys.game_speed, 12) << "at the top speed";
        // The line is read with a click, and the script, running again, closes it.
        ASSERT_TRUE(announcement_up());
        for (int32_t i = 0; i < 5 && dialog_system.get_dialog_count() > 0; ++i)
            click_at(dialog_system.x + dialog_system.width / 2, dialog_system.y + dialog_system.height / 2);
        EXPECT_EQ(dialog_system.get_dialog_count(), 0) << "read and gone";
    }
};
} // namespace

// The announcement comes after the first month's boards; left unread, it is still up when the
// second month ends.
TEST_F(MonthEndLine, ALineLeftUpWhenTheMonthEndsWaitsUnderTheBoards) {
    into_baytown_at_top_speed();
    if (HasFatalFailure()) return;
    const int32_t month = game_time.month;
    end_the_day();
    for (int32_t i = 0; i < 2000 && !announcement_up(); ++i)
        if (end_of_month_report.showing())
            click(end_of_month_report.proceed_button);
        else if (win_lose_screen.is_visible() && (win_lose_screen.progress_popup.state & PopUpWin::OPEN))
            click(win_lose_screen.progress_popup.ok_button);
        else
            step();
    ASSERT_TRUE(announcement_up()) << "the contest's announcement, after the first month's boards";
    ASSERT_EQ(game_time.month, month + 1);
    // A while of play with the line unread, then the month's end.
    for (int32_t i = 0; i < 50; ++i)
        step();
    ASSERT_TRUE(announcement_up());
    end_the_day();
    close_both_boards_by_click();
    EXPECT_EQ(game_time.month, month + 2);
    EXPECT_EQ(platform_message_box_last_text(), "");
}

// The bistro's hours run past midnight: when the month turns it still serves, so the summary
// waits for its close while the clock runs on, and the script's announcement comes meanwhile.
TEST_F(MonthEndLine, ALineSaidWhileTheSummaryWaitsStaysUnderIt) {
    into_baytown_at_top_speed();
    if (HasFatalFailure()) return;
    Firm* firm = bistro();
    ASSERT_NE(firm, nullptr);
    firm->closing_time = firm->next_closing_time = 60.0f; // 1 am
    for (int32_t i = 0; i < 2000 && firm->opening_state != 0; ++i)
        step();
    ASSERT_EQ(firm->opening_state, 0) << "the bistro opened for the day";
    end_the_day();
    for (int32_t i = 0; i < 200 && !end_of_month_report.visible; ++i)
        step();
    ASSERT_TRUE(end_of_month_report.visible) << "the summary, waiting for the bistro's close";
    ASSERT_FALSE(end_of_month_report.showing());
    for (int32_t i = 0; i < 400 && !announcement_up(); ++i)
        step();
    ASSERT_TRUE(announcement_up()) << "the script spoke while the summary waited";
    EXPECT_FALSE(end_of_month_report.showing()) << "the bistro still serves";
    close_both_boards_by_click();
    EXPECT_EQ(platform_message_box_last_text(), "");
}
