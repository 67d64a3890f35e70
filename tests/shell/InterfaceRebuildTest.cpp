// A change of screen size on the whole program over the sample data: every interface object
// laid out for the screen is made again for the new size, in the loading order; the title menu
// keeps whether it was shown, an open options dialog is laid out again, and a mode change that
// keeps the size makes nothing again.
#include "SysWindowFixture.h"
#include "game/Game.h"
#include "screens/build/InterIn.h"
#include "screens/front/GameOpEx.h"
#include "screens/front/LoadingProgress.h"
#include "screens/front/MainMenu.h"
#include "screens/front/OpMenu.h"
#include "screens/front/SandBoxP.h"
#include "screens/hud/BotBar.h"
#include "screens/hud/TipsIn.h"
#include "shell/DemoScreen.h"
#include "shell/DisplayMode.h"
#include "shell/Sys.h"
#include "ui/PopUpWin.h"

namespace {
class InterfaceRebuild : public SysWindowFixture {
protected:
    // What the screens' layouts read off the current screen size.
    static void expect_laid_out_for(int32_t w, int32_t h) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        ASSERT_EQ(cur_display_mode.width, w);
        ASSERT_EQ(cur_display_mode.height, h);
        EXPECT_EQ(bot_menu_bar.area.y1, h - 39);
        EXPECT_EQ(bot_menu_bar.area.x2, w - 1);
        EXPECT_EQ(bot_menu_bar.bar_buttons[BotBar::OPTIONS].x1, BotBar::layout_for(w).c[14]);
        EXPECT_EQ(option_menu.x1, w - OpMenu::WIDTH - OpMenu::RIGHT_MARGIN) << "the frame whole inside the screen";
        EXPECT_EQ(option_menu.y1, h - 312);
        EXPECT_EQ(interior_panel.x1, cur_display_mode.interior_x1);
        EXPECT_EQ(interior_panel.y1, cur_display_mode.interior_y1);
        EXPECT_EQ(sand_box_panel.x2, w - 1);
        EXPECT_EQ(sand_box_panel.y2, h - 1);
        EXPECT_EQ(demo_screen.next_button.y1, h - 51);
        EXPECT_EQ(rt_popup_window.x1, (w - PopUpWin::GLOBAL_WIDTH) / 2);
        EXPECT_EQ(rt_popup_window_2.y1, (h - PopUpWin::GLOBAL_HEIGHT) / 2);
        EXPECT_EQ(cur_game.interface_width, w);
    }
};
} // namespace

TEST_F(InterfaceRebuild, ANewScreenSizeMakesTheScreensAgainForIt) {
    cur_game.init();
    cur_game.load_resources();
    loading_progress.end();
    expect_laid_out_for(1024, 768);

    // In a game: the title menu hidden, the options dialog open over the city.
    main_menu.close();
    game_option_ex.open(2);
    ASSERT_EQ(sys.set_display_mode(1, 1, 0), 1);
    expect_laid_out_for(800, 600);
    EXPECT_FALSE(main_menu.is_visible()) << "made again, the title menu stays hidden over the game";
    EXPECT_TRUE(game_option_ex.is_visible()) << "the open options dialog is opened again";
    EXPECT_EQ(game_option_ex.mode, 2);
    EXPECT_TRUE(bot_menu_bar.shown);
    game_option_ex.close();

    // At the title menu: made again, it shows itself as at load.
    main_menu.load_textures();
    main_menu.open();
    ASSERT_EQ(sys.set_display_mode(1, 2, 0), 1);
    expect_laid_out_for(1024, 768);
    EXPECT_TRUE(main_menu.is_visible());

    // A forced change to the same size (the window-mode key) keeps the screens as they are.
    tips_panel.open();
    ASSERT_EQ(sys.set_display_mode(1, 2, 1), 1);
    EXPECT_TRUE(tips_panel.is_visible());
    tips_panel.close();
    EXPECT_EQ(platform_message_box_last_text(), "");
}
