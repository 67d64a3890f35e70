// A campaign chapter's end on the whole program over the sample data: the first chapter of
// campaign one is won, its result board is drawn over the city with both bars hidden, and its
// next button (clicked as a player clicks it) writes the scenario autosave and starts the second
// chapter, without the greeting or the first lesson again; the second chapter's month end shows the progress pop-up once the month summary is
// gone; the second chapter lost, the board's quit button leads to the title menu.
#include "PlayerInput.h"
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
#include "shell/DisplayMode.h"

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
    click(win_lose_screen.next_button);
    EXPECT_FALSE(win_lose_screen.is_visible());
    EXPECT_EQ(int(cur_game.scenario_id), 2) << "the next chapter started";
    EXPECT_NE(game_file_array.find("SAVE\\MVAUTO.SAV"), nullptr) << "the scenario autosave was written";
    input_frame();
    EXPECT_EQ(bot_menu_bar.shown, 1);
    // The next chapter goes on where the player stands: neither the greeting nor the first
    // lesson comes again.
    for (int32_t i = 0; i < 60; ++i) {
        input_frame();
        ASSERT_EQ(tutorial_state.tutorial_number, 0) << "the first lesson again, frame " << i;
        for (int32_t d = 1; d <= dialog_system.get_dialog_count(); ++d)
            ASSERT_EQ(std::string(dialog_system.get_dialog(d)->text.text).find("Welcome to Baytown"), std::string::npos)
                << "the greeting again";
    }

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
