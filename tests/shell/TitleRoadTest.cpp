// The title menu on the whole program over the sample data, driven as a player drives it
// (clicks at the rows it draws, keys): after a saved game that does not load, then the
// credits and Escape, every row still answers; the letters on the rows' badges start their
// rows. And a game whose event script is missing from the script pack plays on: the player is
// told once, and the clock runs.
#include "WholeGame.h"
#include "city/CityRes.h"
#include "core/ErrorReport.h"
#include "game/GameTime.h"
#include "item/ModelRes.h"
#include "mesh/Actor.h"
#include "platform/MessageBox.h"
#include "save/GameFile.h"
#include "save/GameFileArray.h"
#include "screens/front/Credits.h"
#include "screens/front/GameOpEx.h"
#include "screens/front/GameOpti.h"
#include "screens/front/MainMenu.h"
#include "screens/front/SandBoxP.h"
#include "screens/front/SelCmp.h"
#include "shell/DisplayMode.h"
#include "shell/InputDevice.h"
#include "view/CityView.h"

#include <string>
#include <vector>

namespace {
constexpr int32_t SCAN_ESCAPE = 0x01;

class TitleRoad : public WholeGame {
protected:
    uint32_t input_time = 100000;

    // Input is read on drawn frames: step until one is.
    static void input_frame() {
        const auto drawn = sys.frame_count;
        for (int32_t i = 0; i < 50 && sys.frame_count == drawn; ++i)
            frame();
    }
    void click_at(int32_t x, int32_t y) {
        input_time += 2000;
        InputEvent e = {};
        e.time = input_time;
        e.x = x, e.y = y;
        input_device.mouse_x = x, input_device.mouse_y = y;
        e.kind = EVENT_LEFT_PRESS;
        input_device.push_event(e);
        input_frame();
        e.kind = EVENT_LEFT_RELEASE;
        e.time = input_time + 80;
        input_device.push_event(e);
        input_frame();
    }
    void click(const Button& b) { click_at((b.x1 + b.x2) / 2, (b.y1 + b.y2) / 2); }
    // A row of the title menu where it is drawn.
    void click_row(int32_t n) {
        click_at(MainMenu::column_x(cur_display_mode.width) + 120, MainMenu::row_top(cur_display_mode.height, n) + 19);
    }
    void key(int32_t scan) {
        input_time += 2000;
        input_device.push_key_down(scan, input_time);
        input_frame();
        input_device.push_key_up(scan, input_time + 50);
        input_frame();
    }
    // The title as the program opens on it, the logo at rest.
    void open_title() {
        start_program();
        main_menu.load_textures();
        main_menu.open();
        click_at(10, 10); // a click ends the logo's drop
        for (int32_t i = 0; i < 3; ++i)
            frame();
        ASSERT_EQ(main_menu.logo_stage, 0);
    }
    void TearDown() override {
        select_campaign_panel.close();
        sand_box_panel.close();
        if (credits_screen.is_visible()) credits_screen.close();
        game_option_menu.close();
        main_menu.close();
        game_file_array.free_all();
        game_file_array.clear_error();
        WholeGame::TearDown();
    }
};
} // namespace

TEST_F(TitleRoad, AfterAFailedLoadTheCreditsAndEscapeEveryRowAnswers) {
    open_title();
    // A saved game whose bytes are cut in half: listed, but it does not load.
    {
        GameFile good;
        std::strcpy(good.file_name, "SAVE\\GOOD.SAV");
        ASSERT_EQ(good.save("Cut short"), 1) << GameFile::error_text();
        std::vector<uint8_t> bytes = dir.read("save/SAVE/GOOD.SAV");
        bytes.resize(bytes.size() / 2);
        dir.write("save/SAVE/CUT.SAV", bytes);
        std::filesystem::remove(dir.path("save/SAVE/GOOD.SAV"));
        game_file_array.scan(".\\", 1);
    }
    platform_message_box_reset_log();

    // Load: the panel over the title, the save picked and loaded; it fails and says so.
    click_row(3);
    ASSERT_TRUE(game_option_menu.is_visible());
    ASSERT_EQ(game_option_menu.row_count(), 1);
    const int32_t x1 = game_option_menu.x1, y1 = game_option_menu.y1;
    click_at(x1 + 250, y1 + 50);
    ASSERT_EQ(game_option_menu.selection, 1);
    click(game_option_menu.ok_button);
    EXPECT_EQ(platform_message_box_shown_count(), 1) << platform_message_box_last_text();
    EXPECT_NE(platform_message_box_last_text().find("CUT.SAV"), std::string::npos) << platform_message_box_last_text();
    // Whatever the failure left on screen, the title comes back to the front.
    if (game_option_menu.is_visible()) key(SCAN_ESCAPE);
    ASSERT_FALSE(game_option_menu.is_visible());
    ASSERT_TRUE(main_menu.is_visible());
    if (main_menu.logo_stage != 0) click_at(10, 10);

    // Credits, then Escape: the title again.
    click_row(5);
    ASSERT_TRUE(credits_screen.is_visible());
    key(SCAN_ESCAPE);
    ASSERT_FALSE(credits_screen.is_visible());
    ASSERT_TRUE(main_menu.is_visible());
    click_at(10, 10); // the logo drops in again; a click sets it down

    // Every row answers: options, load, sandbox game, and new game.
    click_row(4);
    EXPECT_TRUE(game_option_ex.is_visible()) << "options";
    game_option_ex.close();
    input_frame();
    click_row(3);
    EXPECT_TRUE(game_option_menu.is_visible()) << "load";
    key(SCAN_ESCAPE);
    click_row(1);
    EXPECT_TRUE(select_campaign_panel.is_visible()) << "new game";
    EXPECT_FALSE(main_menu.is_visible());
}

// The Credits row rolls the sample credits over the city view: three stages, the first with
// its figure on a stage of its own, its text rising; Escape brings back a title menu whose rows
// answer.
TEST_F(TitleRoad, TheCreditsRowRollsTheSampleCreditsAndEscapeReturns) {
    open_title();
    // The sample credits' figure.
    const UniqueModel* figure = model_res.get_unique(model_res.find("PERSON", 0));
    ASSERT_NE(figure, nullptr);
    const int32_t kept_type = figure->type;
    click_row(5);
    ASSERT_TRUE(credits_screen.is_visible());
    EXPECT_FALSE(main_menu.is_visible());
    ASSERT_EQ(credits_screen.stage_infos.size(), 3u);
    ASSERT_EQ(credits_screen.stages.size(), 3u);
    const CreditStage& first = credits_screen.stages[2]; // made last: the script's first
    EXPECT_EQ(first.info, &credits_screen.stage_infos[0]);
    EXPECT_NE(first.view, nullptr);
    EXPECT_NE(first.actor, nullptr) << "the sample figure on the first stage";
    // The figure's actor reports to the stage's own owner: the model record every figure of
    // that model shares keeps its own kind.
    const UniqueModel* look = model_res.get_unique(model_res.find(first.info->model_name.c_str(), 0));
    ASSERT_EQ(look, figure);
    ASSERT_NE(first.actor, nullptr);
    EXPECT_NE(first.actor->owner, static_cast<const WorldObject*>(look));
    EXPECT_EQ(look->type, kept_type);
    input_frame();
    const int16_t panel_y = first.y;
    // The roll goes by the clock: 20 frames, and more while it has not moved in 5 s of it.
    const uint32_t start = Misc::get_time();
    for (int32_t i = 0; i < 20 || (first.y == panel_y && Misc::get_time() - start < 5000); ++i)
        input_frame();
    EXPECT_LT(first.y, panel_y) << "the panel with the figure rises";
    EXPECT_EQ(first.phase, 1) << "the first panel slides in";
    key(SCAN_ESCAPE);
    ASSERT_FALSE(credits_screen.is_visible());
    EXPECT_TRUE(credits_screen.stages.empty());
    ASSERT_TRUE(main_menu.is_visible());
    click_at(10, 10);
    click_row(4);
    EXPECT_TRUE(game_option_ex.is_visible()) << "options";
    game_option_ex.close();
    input_frame();
    click_row(1);
    EXPECT_TRUE(select_campaign_panel.is_visible()) << "new game";
}

TEST_F(TitleRoad, TheBadgeLettersStartTheirRows) {
    open_title();
    // S: the sandbox set-up; its back leads to the title again.
    key(0x1F); // S
    EXPECT_TRUE(sand_box_panel.is_visible()) << "S starts the sandbox game";
    EXPECT_FALSE(main_menu.is_visible());
    sand_box_panel.close();
    main_menu.load_textures();
    main_menu.open();
    click_at(10, 10);
    // L: the load panel over the title; L on the panel's title row closes it again.
    key(0x26); // L
    EXPECT_TRUE(game_option_menu.is_visible()) << "L opens the load panel";
    key(SCAN_ESCAPE);
    EXPECT_FALSE(game_option_menu.is_visible());
    // C: the credits.
    key(0x2E); // C
    EXPECT_TRUE(credits_screen.is_visible()) << "C starts the credits";
    key(SCAN_ESCAPE);
    click_at(10, 10);
    // N: the campaign book.
    key(0x31); // N
    EXPECT_TRUE(select_campaign_panel.is_visible()) << "N opens the campaign book";
}

TEST_F(TitleRoad, AGameWhoseScriptIsMissingPlaysOnWithOneReport) {
    open_title();
    click_row(2);
    ASSERT_TRUE(sand_box_panel.is_visible());
    sand_box_panel.cuisine = 1;
    sand_box_panel.set_player_name("Ana");
    sand_box_panel.set_company_name("Harbour Kitchens");
    sand_box_panel.go_to_page_2();
    sand_box_panel.start_game();
    frame();
    ASSERT_TRUE(cur_game.in_game);
    platform_message_box_reset_log();
    // The game's script names a file the script pack does not hold.
    const char* missing = "NO_SUCH_SCRIPT_1.TXT";
    cur_game.set_script_file(missing);
    const float start_minutes = game_time.minutes;
    const int32_t start_day = game_time.day_no;
    // Ten seconds of play.
    for (int32_t i = 0; i < 500; ++i)
        frame();
    const std::string report = std::string("Script file not found - SSCRIPT.RES : ") + missing + " ";
    EXPECT_EQ(platform_message_box_shown_count(), 1) << platform_message_box_last_text();
    EXPECT_EQ(platform_message_box_last_text(), report);
    EXPECT_EQ(error_report.shown_texts[report], 1) << "the script was looked for again";
    EXPECT_TRUE(game_time.minutes != start_minutes || game_time.day_no != start_day) << "the clock runs";
}
