// The options dialog on the whole program over the sample data, reached as a player reaches
// it: from the title menu's Options row, centred, where a slider's new effects volume is kept
// by OK in CONFIG.DAT; and in a game through Escape and the option menu's Options row, at
// (8, 32) with the game paused, where Cancel gives the game and the input back. Over the title
// the video page picks 1280 x 1024: Apply takes the window and the frame to it, the interface is
// made again for it and the dialog stands open again; a new multisampling keeps the context.
#include "PlayerInput.h"
#include "platform/PlatformWindow.h"
#include "screens/front/GameOpEx.h"
#include "screens/front/GameOptionSound.h"
#include "screens/front/GameOptionVideo.h"
#include "screens/front/OpMenu.h"
#include "shell/GameOption.h"
#include "shell/ProgramEntry.h"

#include <SDL.h>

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
    // The program started, its title menu's Options row clicked.
    void open_options_from_title() {
        start_program();
        main_menu.load_textures();
        main_menu.open();
        input_frame();
        if (main_menu.logo_stage) click_at(cur_display_mode.width / 2, 10);
        click(main_menu.buttons[MainMenu::ROW_OPTIONS]);
    }
    // The dialog's frame as drawn: its body's colour inside it.
    static bool dialog_drawn() {
        const uint32_t body = screen_pixel(game_option_ex.x1 + 100, game_option_ex.y1 + 300) & 0xFFFFFF;
        return body == 0x8F86CC;
    }
};

TEST_F(OptionsRoad, TheTitleOpensItCentredAndOkKeepsTheSliderForTheNextStart) {
    open_options_from_title();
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
TEST_F(OptionsRoad, TheVideoPageTakesTheScreenTo1280x1024AndTheInterfaceFollows) {
    open_options_from_title();
    ASSERT_TRUE(game_option_ex.is_visible());
    GameOptionVideo& video = *game_option_ex.video_page;
    ASSERT_EQ(game_option_ex.current_page(), &video) << "the first tab";
    input_frame();

    DropDownList& sizes = video.lists[GameOptionVideo::LIST_RESOLUTION];
    const int32_t entry = sizes.find_value(4);
    ASSERT_GE(entry, 0) << "1280 x 1024 is offered";
    click_at(sizes.box[0] + 30, sizes.box[1] + 10);
    ASSERT_EQ(sizes.open, 1);
    click_at(sizes.box[0] + 30, sizes.list_top() + entry * sizes.row_height + 5);
    ASSERT_EQ(sizes.selected, entry);
    const int32_t rebuilt_before = cur_game.interface_width;
    EXPECT_EQ(rebuilt_before, 1024);
    const int32_t rebuilds_before = cur_game.interface_rebuilds;
    click(game_option_ex.command_buttons[GameOpEx::CMD_APPLY]);
    EXPECT_EQ(cur_game.interface_rebuilds, rebuilds_before + 1)
        << "the display mode's switch and the page both ask; the interface is made again once";

    EXPECT_EQ(cur_display_mode.width, 1280);
    EXPECT_EQ(cur_display_mode.height, 1024);
    // The window takes the new shape; the window placement fits it into the desktop, which the
    // offscreen driver keeps smaller than 1280 x 1024.
    int w = 0, h = 0;
    SDL_GetWindowSize(sys.hwnd->sdl_window(), &w, &h);
    EXPECT_NEAR(double(w) / double(h), 1280.0 / 1024.0, 0.01) << w << " x " << h;
    EXPECT_EQ(sys3d.present_params.back_buffer_width, 1280u);
    EXPECT_EQ(sys3d.present_params.back_buffer_height, 1024u);
    EXPECT_EQ(cur_game.interface_width, 1280) << "the interface was made for the new size";
    EXPECT_EQ(option_menu.x1, 1280 - OpMenu::WIDTH - OpMenu::RIGHT_MARGIN);
    EXPECT_EQ(option_menu.y1, 1024 - 312);
    EXPECT_EQ(main_menu.buttons[MainMenu::ROW_NEW].x1, MainMenu::column_x(1280));
    EXPECT_EQ(main_menu.buttons[MainMenu::ROW_NEW].y1, MainMenu::row_top(1024, 1));
    EXPECT_TRUE(main_menu.is_visible());
    ASSERT_TRUE(game_option_ex.is_visible()) << "open again after the rebuild";
    EXPECT_EQ(game_option_ex.mode, GameOpEx::CENTRED);
    EXPECT_EQ(game_option_ex.x1, (1280 - GameOpEx::WIDTH) / 2);
    EXPECT_EQ(game_option_ex.y1, (1024 - GameOpEx::HEIGHT) / 2);
    // The first frames after the switch may come late, and a late frame is not drawn.
    for (int32_t i = 0; i < 5 && !dialog_drawn(); ++i)
        input_frame();
    EXPECT_TRUE(dialog_drawn()) << "drawn in its new place: " << std::hex
                                << (screen_pixel(game_option_ex.x1 + 100, game_option_ex.y1 + 300) & 0xFFFFFF);

    // Multisampling switched at once, in the same context.
    SDL_GLContext context = SDL_GL_GetCurrentContext();
    video.lists[GameOptionVideo::LIST_MULTISAMPLE].selected = 1;
    click(game_option_ex.command_buttons[GameOpEx::CMD_OK]);
    EXPECT_FALSE(game_option_ex.is_visible());
    EXPECT_EQ(SDL_GL_GetCurrentContext(), context);
    EXPECT_EQ(cur_display_mode.width, 1280);
    std::ifstream in(std::string(save_folder) + "VCONFIG.DAT", std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    ASSERT_EQ(bytes.size(), 29u);
    EXPECT_EQ(bytes[4] | bytes[5] << 8, 1280) << "kept for the next start";
    EXPECT_EQ(bytes[8] | bytes[9] << 8, 1024);
}
} // namespace
