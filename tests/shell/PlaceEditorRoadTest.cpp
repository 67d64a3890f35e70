// The scene editor's menu on the whole program: nothing in play opens it, so the test gives the
// interior view's menu a small tree of commands and shows it over Harbour Hall, entered in
// campaign one through the script built-in the sample scenario step uses. Clicks (each through
// the frame loop) choose an item (the scripted chooser entry), switch the view to placing it and
// place it with a double click on the floor; the scene is exported under a scripted name into
// SCRIPT\RPG\ and the written script compiles.
#include "WholeGame.h"
#include "city/EditMenu.h"
#include "city/EditorPrompt.h"
#include "interior/Place.h"
#include "item/Item.h"
#include "item/ItemRes.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "script/DialogSystem.h"
#include "script/ScriptStatementCompile.h"
#include "shell/DisplayMode.h"
#include "shell/InputDevice.h"
#include "shell/InputHold.h"
#include "view/Curve.h"
#include "scene/View3D.h"
#include "scene/ViewCamera.h"
#include "view/PlaceEditCommands.h"
#include "view/PlaceView.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {
class PlaceEditorRoad : public WholeGame {
protected:
    void TearDown() override {
        place_edit_menu.clear();
        place_edit_menu.visible = 0;
        editor_prompt_reset();
        platform_file_dialog_script({});
        WholeGame::TearDown();
    }
    // A press and release pair twice, close in time and place: a double click.
    void double_click_at(int32_t x, int32_t y) {
        input_time += 2000;
        input_device.mouse_x = x, input_device.mouse_y = y;
        frame();
        for (uint32_t at : {0u, 120u})
            for (EventKind kind : {EVENT_LEFT_PRESS, EVENT_LEFT_RELEASE}) {
                InputEvent e = {};
                e.kind = kind, e.time = input_time + at + (kind == EVENT_LEFT_RELEASE ? 40 : 0), e.x = x, e.y = y;
                input_device.push_event(e);
                frame();
            }
    }
    static bool run_step(const char* text) {
        ScriptStatementCompile root;
        root.set_parent(nullptr);
        if (!root.compile(text)) return false;
        root.run(0, nullptr);
        return true;
    }
    // A screen point, clear of the menu, over an open cell whose 2 x 2 block is free and open.
    static bool free_floor_point(const Place& hall, int32_t* sx, int32_t* sy) {
        for (int32_t y = 2; y + 2 < hall.height; y += 3)
            for (int32_t x = 2; x + 2 < hall.width; x += 3) {
                bool open = true;
                for (int32_t dy = 0; dy < 2; ++dy)
                    for (int32_t dx = 0; dx < 2; ++dx)
                        open = open && hall.cell(x + dx, y + dy).type == 1 &&
                               !hall.get_item_overlapping(x + dx, y + dy, nullptr);
                if (!open || !Curve::screen_of({x * 16 + 8.0f, y * 16 + 8.0f, 0}, place_view.view3d, sx, sy)) continue;
                if (*sx < 300 || *sx > cur_display_mode.width - 100 || *sy < 150 || *sy > cur_display_mode.height - 200)
                    continue;
                int16_t cx = 0, cy = 0;
                if (place_view.pick_cell(*sx, *sy, &cx, &cy) && cx == x && cy == y) return true;
            }
        return false;
    }
    // The share of pixels of the rectangle that differ between two readings.
    static double changed_share(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
        size_t n = 0;
        for (size_t i = 0; i < a.size() && i < b.size(); ++i)
            n += a[i] != b[i] ? 1 : 0;
        return a.empty() ? 0.0 : double(n) / double(a.size());
    }
};
} // namespace

TEST_F(PlaceEditorRoad, AMenuOverTheHallPlacesAChosenItemAndExportsACompilingScene) {
    start_program();
    into_the_first_chapter();
    ASSERT_EQ(sys.view_mode, VIEW_MODE_CITY);
    ASSERT_TRUE(run_step("\"Step\" { FUNC(\"set_view_mode\", \"PLACE_VIEW\", \"Harbour Hall\") }"));
    for (int32_t i = 0; i < 8; ++i)
        frame();
    ASSERT_EQ(sys.view_mode, VIEW_MODE_PLACE);
    Place* hall = place_view.get_place();
    ASSERT_NE(hall, nullptr);
    const size_t items_before = hall->items.size();

    auto* choose = new EditMenuItem("Item", "", "", 0, nullptr, find_place_edit_command("edit_choose_item"), nullptr);
    auto* place_mode =
        new EditMenuItem("Place", "", "", PV_MODE_PLACE_ITEM, nullptr, find_place_edit_command("edit_set_place_view_mode"), nullptr);
    auto* save = new EditMenuItem("Save", "", "", 0, nullptr, find_place_edit_command("edit_save_scene_script"), nullptr);
    place_edit_menu.set_root(new EditMenuItem("", "", "", 0, nullptr, nullptr, choose, place_mode, save, nullptr));
    const GfxRect first = {20, 30, 20 + EditMenuItem::WIDTH, 30 + 3 * EditMenuItem::HEIGHT};
    frame();
    const std::vector<uint32_t> without = screen_pixels(first);
    place_edit_menu.visible = 1;
    frame();
    ASSERT_EQ(choose->drawn, 1) << "the first column is drawn by the interior view";
    EXPECT_GT(changed_share(without, screen_pixels(first)), 0.5) << "the menu's column shows over the hall";

    // The chooser answers with the lamp's entry; the mode then places it where the floor is
    // double-clicked.
    // A floor lamp: an item the placing mode puts on the ground.
    const int32_t lamp = item_res.find_item("FLOORLAMP01");
    ASSERT_GT(lamp, 0);
    editor_chooser_script({lamp - 1});
    click_at(60, 30 + 13);
    EXPECT_EQ(place_view.item_number, lamp);
    click_at(60, 30 + 27 + 13);
    EXPECT_EQ(place_view.mode, PV_MODE_PLACE_ITEM);
    int32_t sx = 0, sy = 0;
    // The editor looks down on the floor (as the mouse camera would turn it).
    ViewCamera look;
    place_view.view3d->get_camera(&look);
    look.target = {hall->width * 8.0f, hall->height * 8.0f, 0};
    look.tilt = 1.1f;
    look.distance = 900;
    place_view.view3d->set_camera(&look);
    frame();
    ASSERT_TRUE(free_floor_point(*hall, &sx, &sy)) << "an open stretch of floor on the screen";
    // The hall's greeting would take the clicks: it goes first.
    dialog_system.del_all_dialog();
    double_click_at(sx, sy);
    ASSERT_EQ(hall->items.size(), items_before + 1) << "the chosen item was placed";
    EXPECT_EQ(hall->get_item(int32_t(hall->items.size()))->item_id, lamp);

    std::error_code ec;
    std::filesystem::remove_all("SCRIPT/RPG/EDITED.TXT", ec);
    platform_file_dialog_script({"SCRIPT\\RPG\\EDITED.TXT"});
    click_at(60, 30 + 54 + 13);
    std::ifstream in("SCRIPT/RPG/EDITED.TXT", std::ios::binary);
    ASSERT_TRUE(in.good()) << "the scene was written into SCRIPT\\RPG\\";
    std::stringstream text;
    text << in.rdbuf();
    ScriptStatementCompile root;
    root.set_parent(nullptr);
    EXPECT_TRUE(root.compile(text.str().c_str())) << root.error_text();
    EXPECT_NE(text.str().find("FUNC(\"add_item\", \"FLOORLAMP01\""), std::string::npos);
    EXPECT_EQ(platform_message_box_last_text(), "") << "no refusal on the way";
}
