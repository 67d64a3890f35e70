// The city editor's menu on the whole program: nothing in play opens it, so the test gives the
// city view's menu a small tree of commands and shows it over a started free game. Clicks (each
// through the frame loop) open the terrain column and make a new city from a bitmap the
// scripted dialog picks, save the city with a city box under a scripted name and load it back
// into a new city with the same heights and box; a change of screen size keeps the menu.
#include "SysWindowFixture.h"
#include "city/City.h"
#include "city/CityBoxArray.h"
#include "city/CityEditCommands.h"
#include "city/EditMenu.h"
#include "city/EditorPrompt.h"
#include "core/Misc.h"
#include "game/Game.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "screens/front/LoadingProgress.h"
#include "screens/front/MainMenu.h"
#include "screens/front/SandBoxP.h"
#include "shell/DisplayMode.h"
#include "shell/InputDevice.h"
#include "shell/Sys.h"
#include "view/CityView.h"

#include <filesystem>
#include <fstream>
#include <vector>

namespace {
class CityEditorRoad : public SysWindowFixture {
protected:
    uint32_t input_time = 100000;

    void prepare_folder() override {
        namespace fs = std::filesystem;
        for (const char* sub : {"CITY", "FIRM", "FLX", "SCRIPT", "MUSIC", "TUTORIAL", "ITEM"})
            if (fs::exists(fs::path(MV_GAME_DIR) / sub))
                fs::copy(fs::path(MV_GAME_DIR) / sub, fs::path(dir.dir) / sub,
                         fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
    void TearDown() override {
        city_edit_menu.clear();
        city_edit_menu.visible = 0;
        editor_prompt_reset();
        platform_file_dialog_script({});
        cur_game.deinit_game();
        SysWindowFixture::TearDown();
    }
    static void frame() {
        prev_frame_end = Misc::get_time() - 20;
        sys.frame_step();
    }
    void click_at(int32_t x, int32_t y) {
        input_time += 2000;
        for (int32_t kind : {EVENT_LEFT_PRESS, EVENT_LEFT_RELEASE}) {
            InputEvent e = {};
            e.kind = kind;
            e.time = kind == EVENT_LEFT_PRESS ? input_time : input_time + 80;
            e.x = x, e.y = y;
            input_device.mouse_x = x, input_device.mouse_y = y;
            input_device.push_event(e);
            frame();
        }
    }
    static void start_free_game() {
        cur_game.init();
        cur_game.load_resources();
        cur_game.new_game();
        sys.set_mode(VIEW_MODE_CITY, 1);
        loading_progress.end();
        sys.begin_loop(0);
        sys.active = 1;
        main_menu.close();
        sand_box_panel.open();
        sand_box_panel.cuisine = 1;
        sand_box_panel.set_player_name("Ana");
        sand_box_panel.set_company_name("Harbour Kitchens");
        sand_box_panel.go_to_page_2();
        sand_box_panel.start_game();
        frame();
    }
    // A 24-bit bitmap whose blue byte at (x, y) is 40 x + 10 y (modulo 256).
    static void write_land(const char* name, int32_t w, int32_t h) {
        const int32_t row = (w * 3 + 3) / 4 * 4;
        std::vector<uint8_t> b(size_t(54 + row * h), 0);
        auto put32 = [&](size_t at, uint32_t v) {
            for (int i = 0; i < 4; ++i)
                b[at + size_t(i)] = uint8_t(v >> (8 * i));
        };
        b[0] = 'B', b[1] = 'M';
        put32(10, 54);
        put32(14, 40);
        put32(18, uint32_t(w));
        put32(22, uint32_t(h));
        b[26] = 1;
        b[28] = 24;
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                b[size_t(54 + y * row + x * 3)] = uint8_t((40 * x + 10 * y) & 0xFF);
        std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    }
    static std::vector<float> heights(const City* c) {
        std::vector<float> out;
        for (int32_t y = 0; y <= c->height; ++y)
            for (int32_t x = 0; x <= c->width; ++x)
                out.push_back(float(c->get_corner(x, y)->height)); // a copy: the corner is packed
        return out;
    }
};
} // namespace

TEST_F(CityEditorRoad, AMenuMakesACityFromABitmapSavesItAndLoadsItBack) {
    start_free_game();
    ASSERT_EQ(sys.view_mode, VIEW_MODE_CITY);
    platform_message_box_reset_log();
    static char load_title[] = "(^_^) Load CityFile (^_^)";
    auto* from_bitmap = new EditMenuItem("New from bmp", "", "", 1, nullptr,
                                         find_city_edit_command("edit_load_terrain_from_bmp"), nullptr);
    auto* terrain = new EditMenuItem("Terrain", "", "", 0, nullptr, nullptr, from_bitmap, nullptr);
    auto* save = new EditMenuItem("Save", "", "", 0, nullptr, find_city_edit_command("edit_save_city_file"), nullptr);
    auto* load =
        new EditMenuItem("Load", "", "", -1, load_title, find_city_edit_command("edit_load_city_file"), nullptr);
    city_edit_menu.set_root(new EditMenuItem("", "", "", 0, nullptr, nullptr, terrain, save, load, nullptr));
    city_edit_menu.visible = 1;
    frame();
    ASSERT_EQ(terrain->drawn, 1) << "the first column is drawn by the city view";

    // The sample's first city record carries Baytown's map, whose size a new city takes: the
    // bitmap covers its corner grid.
    write_land("LAND.BMP", 40, 40);
    platform_file_dialog_script({"LAND.BMP"});
    editor_prompt_script({"0", "255"});
    click_at(60, 43); // Terrain: its column opens
    EXPECT_EQ(terrain->expanded, 1);
    frame();
    ASSERT_EQ(from_bitmap->drawn, 1);
    click_at(20 + 85 + 40, 43);
    City* made = city_view.get_city();
    ASSERT_NE(made, nullptr);
    ASSERT_NE(made->city_id, 1) << "a new city";
    EXPECT_FLOAT_EQ(made->get_corner(4, 3)->height, 190.0f);
    EXPECT_FLOAT_EQ(made->get_corner(1, 2)->height, 60.0f);
    city_box_array.add(made->city_id, BoundBox{{256, 256, 0}, {512, 512, 300}});
    ASSERT_EQ(made->city_box_ids.count, 1);

    platform_file_dialog_script({"CITY\\EDITED.MAP"});
    click_at(60, 30 + 27 + 13); // Save
    ASSERT_TRUE(std::filesystem::exists("CITY/EDITED.MAP"));

    platform_file_dialog_script({"CITY\\EDITED.MAP"});
    click_at(60, 30 + 54 + 13); // Load, into a new city
    City* loaded = city_view.get_city();
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(loaded, made);
    EXPECT_EQ(heights(loaded), heights(made));
    EXPECT_EQ(loaded->city_box_ids.count, 1) << "the box came back";
    EXPECT_EQ(platform_message_box_last_text(), "") << "no refusal on the way";

    // A change of screen size makes the screens again and keeps the menu.
    ASSERT_EQ(sys.set_display_mode(1, 1, 0), 1);
    EXPECT_EQ(city_edit_menu.root != nullptr, true);
    EXPECT_EQ(city_edit_menu.root->children.size(), 3u);
    ASSERT_EQ(sys.set_display_mode(1, 2, 0), 1);
}
