// A campaign chapter's end on the whole program over the sample data: the first chapter of
// campaign one is won, its result board is drawn over the city with both bars hidden, and its
// next button (clicked as a player clicks it) writes the scenario autosave and starts the second
// chapter, without the greeting or the first lesson again; the second chapter's month end shows
// the progress pop-up once the month summary is gone; the second chapter lost, the board's quit
// button leads to the title menu. Each campaign won leads through its closing scene and the
// credits back to the title menu.
#include "PlayerInput.h"
#include "game/EndCond.h"
#include "game/CampaignVarArray.h"
#include "game/Game.h"
#include "game/GameTime.h"
#include "save/GameFileArray.h"
#include "screens/front/MainMenu.h"
#include "screens/front/OpMenu.h"
#include "screens/front/WinLosIn.h"
#include "screens/hud/BotBar.h"
#include "screens/hud/EndMonth.h"
#include "screens/hud/TopBar.h"
#include "screens/menu/RecipRep.h"
#include "game/Tutorial.h"
#include "script/DialogEntry.h"
#include "script/DialogSystem.h"
#include "screens/front/Credits.h"
#include "shell/DisplayMode.h"
#include "shell/GameOption.h"

#include <filesystem>

namespace {
class ChapterEndPlay : public PlayerInput {
protected:
    // The chapter's scripted talk, which takes the input before any screen, read as far as a
    // click turns its pages, then ended: the script's own story is not what this run is about.
    void read_dialogs() {
        for (int32_t i = 0; i < 10 && dialog_system.get_dialog_count() >= 1; ++i)
            click_at(cur_display_mode.width / 2, cur_display_mode.height / 2);
        dialog_system.del_all_dialog();
        input_frame();
    }
    static bool near_colour(uint32_t a, uint32_t b) { return pixel_gap(a, b) < 24; }
    // The middle of the won banner, in the sample's banner colour.
    static bool banner_drawn(const char* name, uint32_t colour) {
        const WinLosIn& s = win_lose_screen;
        const int32_t w = std::string(name) == "congrats" ? 389 : 353;
        return near_colour(screen_pixel((s.x1 + s.x2 - w) / 2 + 10, (s.y1 + s.y2 - 296) / 2 + 228 + 24),
                           colour);
    }
};
} // namespace

TEST_F(ChapterEndPlay, AWonChapterLeadsOnALostOneBackToTheTitle) {
    start_program();
    use_steady_clock();
    main_menu.load_textures();
    main_menu.open();
    input_frame();
    main_menu.close();
    main_menu.start_campaign(1);
    ASSERT_EQ(int(cur_game.scenario_id), 1);
    for (int32_t i = 0; i < 5; ++i)
        input_frame();

    read_dialogs();
    wait_out_harbour_scene([] { long_step(); });
    // The lesson skipped from the options menu, as the player skips it.
    if (tutorial_state.tutorial_number != 0) {
        skip_lesson_from_options();
        for (int32_t i = 0; i < 5; ++i)
            input_frame();
    }
    ASSERT_EQ(tutorial_state.tutorial_number, 0);

    // Won: the board over the city, both bars gone, the game paused.
    cur_game.check_end(1);
    ASSERT_TRUE(win_lose_screen.is_visible());
    input_frame();
    input_frame();
    EXPECT_EQ(bot_menu_bar.shown, 0);
    EXPECT_EQ(top_menu_bar.shown, 0);
    EXPECT_EQ(sys.running, 0);
    EXPECT_TRUE(banner_drawn("congrats", 0x30A040));
    EXPECT_EQ(win_lose_screen.next_button.head.visible, 1);
    cur_game.difficulty = 1;
    const float carried = cur_game.get_goal_value(5, true, 0);
    click(win_lose_screen.next_button);
    EXPECT_FALSE(win_lose_screen.is_visible());
    EXPECT_EQ(int(cur_game.scenario_id), 2) << "the next chapter started";
    EXPECT_EQ(int(cur_game.difficulty), 0);
    EXPECT_FLOAT_EQ(cur_game.bonus_score, carried) << "the score carried on";
    EXPECT_NE(game_file_array.find("SAVE\\MVAUTO.SAV"), nullptr) << "the scenario autosave was written";
    input_frame();
    EXPECT_EQ(bot_menu_bar.shown, 1);
    // The next chapter goes on where the player stands: neither the greeting nor the first
    // lesson comes again (the chapter's own lesson, the food menu's, may).
    for (int32_t i = 0; i < 60; ++i) {
        input_frame();
        ASSERT_NE(tutorial_state.tutorial_number, 1) << "the first lesson again, frame " << i;
        for (int32_t d = 1; d <= dialog_system.get_dialog_count(); ++d)
            ASSERT_EQ(std::string(dialog_system.get_dialog(d)->text.text).find("Welcome to Baytown"), std::string::npos)
                << "the greeting again";
    }
    // The chapter's own lesson skipped, as the first one was: the month's board waits for it.
    if (tutorial_state.tutorial_number != 0) {
        skip_lesson_from_options();
        for (int32_t i = 0; i < 5; ++i)
            input_frame();
    }
    ASSERT_EQ(tutorial_state.tutorial_number, 0);

    // The month's end: the summary first, the progress pop-up once it is gone.
    game_time.new_month();
    ASSERT_TRUE(win_lose_screen.is_visible());
    EXPECT_EQ(win_lose_screen.mode, WinLosIn::MODE_PROGRESS);
    end_of_month_report.close();
    recipe_research_report.visible = 0;
    input_frame();
    EXPECT_TRUE(win_lose_screen.drawn) << "drawn once the reports are gone";
    read_dialogs();
    click(win_lose_screen.progress_popup.ok_button);
    EXPECT_FALSE(win_lose_screen.is_visible());

    read_dialogs();
    // Lost: the restart is offered (the autosave is there), quit leads to the title menu.
    cur_game.check_end(-1);
    ASSERT_TRUE(win_lose_screen.is_visible());
    input_frame();
    input_frame();
    EXPECT_TRUE(banner_drawn("failed", 0xB03030));
    EXPECT_EQ(win_lose_screen.restart_button.head.visible, 1);
    click(win_lose_screen.quit_button);
    EXPECT_FALSE(win_lose_screen.is_visible());
    input_frame();
    EXPECT_TRUE(main_menu.is_visible());
}

// Each campaign played to its end: its last chapter's winning goals set within reach (playing
// every chapter whole is the economy's tests' work), the month ended by the calendar, the
// summary proceeded, the won board's next button clicked as a player clicks it; the campaign's
// closing scene, the credits over the city, and Escape back to the title menu, from which the
// next campaign is begun.
TEST_F(ChapterEndPlay, EachCampaignWonLeadsThroughItsEndingAndTheCreditsBackToTheTitle) {
    start_program();
    use_steady_clock();
    struct Case {
        int16_t campaign;
        int16_t chapters;
    };
    for (const Case c : {Case{1, 2}, Case{2, 1}}) {
        SCOPED_TRACE(c.campaign);
        main_menu.load_textures();
        main_menu.open();
        input_frame();
        main_menu.close();
        main_menu.start_campaign(c.campaign);
        ASSERT_EQ(int(cur_game.scenario_id), 1);
        for (int32_t i = 0; i < 5; ++i)
            input_frame();
        read_dialogs();
        wait_out_harbour_scene([] { long_step(); });
        // The second campaign's pantry, whose tile game follows its lesson, is played on its own road.
        if (c.campaign == 2) campaign_var_array.add_int("pantry", 1);
        for (int32_t i = 0; i < 10 && tutorial_state.tutorial_number == 0; ++i)
            input_frame();
        if (tutorial_state.tutorial_number != 0) {
            skip_lesson_from_options();
            for (int32_t i = 0; i < 5; ++i)
                input_frame();
        }
        ASSERT_EQ(tutorial_state.tutorial_number, 0);
        // The chapters before the last, won through their board.
        while (cur_game.scenario_id < c.chapters) {
            const int16_t chapter = cur_game.scenario_id;
            cur_game.check_end(1);
            ASSERT_TRUE(win_lose_screen.is_visible());
            input_frame();
            click(win_lose_screen.next_button);
            ASSERT_EQ(cur_game.scenario_id, chapter + 1);
            for (int32_t i = 0; i < 5; ++i)
                input_frame();
            read_dialogs();
            for (int32_t i = 0; i < 10 && tutorial_state.tutorial_number == 0; ++i)
                input_frame();
            if (tutorial_state.tutorial_number != 0) {
                skip_lesson_from_options();
                for (int32_t i = 0; i < 5; ++i)
                    input_frame();
            }
            ASSERT_EQ(tutorial_state.tutorial_number, 0) << "the chapter's lesson skipped";
        }
        ASSERT_EQ(sys.view_mode, VIEW_MODE_CITY);
        // The last chapter's winning goals within reach: a count or a rating of at least a
        // little below nothing, complaints at most a great deal; the star chef's ranking asks
        // for the chef whom the third restaurant's offer brings, months on: that goal goes.
        for (size_t g = cur_game.end_conds[0].size(); g >= 1; --g)
            if (const EndCond goal = cur_game.end_conds[0][g - 1]; goal.get_kind() == 23)
                cur_game.del_end_cond(goal.cond_id, 0);
        for (EndCond& goal : cur_game.end_conds[0]) {
            const int32_t kind = goal.get_kind();
            goal.target = kind == 21 ? 1e9f : -1.0f;
            ASSERT_TRUE(goal.is_met(EndCond::THIS_MONTH)) << "goal of kind " << kind;
        }
        const int16_t completed = game_option.completed_campaigns;

        // The month ended as the calendar ends it: a day of play ends with its month.
        if (sys.game_speed == 0) click(bot_menu_bar.bar_buttons[BotBar::PLAY]);
        const int32_t month = game_time.month;
        game_time.minutes = float(GameTime::DAY_MINUTES);
        for (int32_t i = 0; i < 10 && game_time.month == month; ++i)
            input_frame();
        ASSERT_NE(game_time.month, month);
        // The summary proceeded, the research report's cards clicked through: then the board.
        for (int32_t i = 0; i < 200; ++i)
            if (end_of_month_report.showing())
                click(end_of_month_report.proceed_button);
            else if (recipe_research_report.is_visible())
                click_at((recipe_research_report.x1 + recipe_research_report.x2) / 2,
                         (recipe_research_report.y1 + recipe_research_report.y2) / 2);
            else if (win_lose_screen.is_visible() && win_lose_screen.drawn)
                break;
            else
                input_frame();
        ASSERT_TRUE(win_lose_screen.is_visible()) << "the won board after the summary";
        EXPECT_EQ(win_lose_screen.result, 1);
        EXPECT_EQ(win_lose_screen.mode, WinLosIn::MODE_END);
        input_frame();
        EXPECT_TRUE(banner_drawn("congrats", 0x30A040));
        click(win_lose_screen.next_button);
        EXPECT_FALSE(win_lose_screen.is_visible());
        EXPECT_EQ(game_option.completed_campaigns, completed + 1) << "one more campaign completed";
        EXPECT_EQ(int(cur_game.scenario_id), 0);

        // The closing scene in the place "Intro", then the credits over the city.
        EXPECT_EQ(sys.view_mode == VIEW_MODE_PLACE || credits_screen.is_visible(), true) << "the closing scene";
        const uint32_t start = Misc::get_time();
        for (int32_t i = 0; (i < 300 || Misc::get_time() - start < 15000) && i < 100000 && !credits_screen.is_visible();
             ++i)
            input_frame();
        ASSERT_TRUE(credits_screen.is_visible()) << "the credits roll";
        EXPECT_EQ(sys.view_mode, VIEW_MODE_CITY);
        EXPECT_FALSE(main_menu.is_visible());
        for (int32_t i = 0; i < 5; ++i)
            input_frame();
        EXPECT_FALSE(win_lose_screen.is_visible()) << "the board does not come back";
        key(0x01);
        for (int32_t i = 0; i < 5 && credits_screen.is_visible(); ++i)
            input_frame();
        EXPECT_FALSE(credits_screen.is_visible());
        ASSERT_TRUE(main_menu.is_visible()) << "the title menu again";
        EXPECT_EQ(game_option.completed_campaigns, completed + 1) << "counted once";
    }
    EXPECT_EQ(platform_message_box_last_text(), "");
}
