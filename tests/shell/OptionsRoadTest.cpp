// The options dialog on the whole program over the sample data, reached as a player reaches
// it: from the title menu's Options row, centred, where a slider's new effects volume is kept
// by OK in CONFIG.DAT; and in a game through Escape and the option menu's Options row, at
// (8, 32) with the game paused, where Cancel gives the game and the input back.
#include "PlayerInput.h"
#include "screens/front/GameOpEx.h"
#include "screens/front/GameOptionSound.h"
#include "screens/front/OpMenu.h"
#include "shell/GameOption.h"
#include "shell/ProgramEntry.h"

#include <cstddef>
#include <fstream>
#include <iterator>
#include <string>

namespace {
class OptionsRoad : public PlayerInput {
protected:
    static GameOptionSound& sound_page() {
        return static_cast<GameOptionSound&>(*game_option_ex.pages[GameOpEx::TAB_SOUND]);
    }
    // The dialog's frame as drawn: its body's colour inside it.
    static bool dialog_drawn() {
        const uint32_t body = screen_pixel(game_option_ex.x1 + 100, game_option_ex.y1 + 300) & 0xFFFFFF;
        return body == 0x8F86CC;
    }
};

TEST_F(OptionsRoad, TheTitleOpensItCentredAndOkKeepsTheSliderForTheNextStart) {
    start_program();
    main_menu.load_textures();
    main_menu.open();
    input_frame();
    if (main_menu.logo_stage) click_at(cur_display_mode.width / 2, 10);
    click(main_menu.buttons[MainMenu::ROW_OPTIONS]);
    ASSERT_TRUE(game_option_ex.is_visible());
    EXPECT_EQ(game_option_ex.mode, GameOpEx::CENTRED);
    EXPECT_EQ(game_option_ex.x1, (cur_display_mode.width - GameOpEx::WIDTH) / 2);
    input_frame();
    EXPECT_TRUE(dialog_drawn());

    click(game_option_ex.tab_buttons[GameOpEx::TAB_SOUND]);
    ASSERT_EQ(game_option_ex.current_page(), &sound_page());
    HScrollBar& effects = sound_page().sliders[GameOptionSound::EFFECTS];
    click_at(effects.x1 + 2, effects.y1 + 10);
    EXPECT_EQ(effects.position, 0);
    click(game_option_ex.command_buttons[GameOpEx::CMD_OK]);
    EXPECT_FALSE(game_option_ex.is_visible());
    EXPECT_EQ(game_option.effects_volume, 0);
    std::ifstream in(std::string(save_folder) + "CONFIG.DAT", std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    ASSERT_EQ(bytes.size(), size_t(GameOption::RECORD_SIZE));
    EXPECT_EQ(bytes[offsetof(GameOption, effects_volume)], 0);

    // The title's rows answer again.
    click(main_menu.buttons[MainMenu::ROW_OPTIONS]);
    EXPECT_TRUE(game_option_ex.is_visible()) << "the row opens it again";
    key(KEY_ESCAPE);
    EXPECT_FALSE(game_option_ex.is_visible());
}

TEST_F(OptionsRoad, InAGameTheOptionMenuOpensItPausedAndCancelGivesTheGameBack) {
    play_sandbox_from_title();
    click(bot_menu_bar.bar_buttons[BotBar::PLAY]);
    ASSERT_EQ(sys.running, 1);
    key(KEY_ESCAPE);
    ASSERT_TRUE(option_menu.is_visible());
    click_at(option_menu.x1 + 60, option_menu.row_top(0) + 16);
    ASSERT_TRUE(game_option_ex.is_visible());
    EXPECT_FALSE(option_menu.is_visible());
    EXPECT_EQ(game_option_ex.mode, GameOpEx::IN_GAME);
    EXPECT_EQ(game_option_ex.x1, 8);
    EXPECT_EQ(game_option_ex.y1, 32);
    EXPECT_EQ(sys.running, 0) << "paused while it is open";
    input_frame();
    EXPECT_TRUE(dialog_drawn());

    const int16_t music = game_option.music_volume;
    click(game_option_ex.tab_buttons[GameOpEx::TAB_SOUND]);
    HScrollBar& slider = sound_page().sliders[GameOptionSound::MUSIC];
    const int32_t before = slider.position;
    click_at(before > 5 ? slider.x1 + 2 : slider.x2 - 2, slider.y1 + 10);
    EXPECT_NE(slider.position, before);
    click(game_option_ex.command_buttons[GameOpEx::CMD_CANCEL]);
    EXPECT_FALSE(game_option_ex.is_visible());
    EXPECT_EQ(game_option.music_volume, music) << "Cancel stores nothing";
    EXPECT_EQ(sys.running, 1) << "the game runs again";
    key(KEY_ESCAPE);
    EXPECT_TRUE(option_menu.is_visible()) << "the input is the game's again";
    key(KEY_ESCAPE);
}
} // namespace
