// The city editor's modes and tools on the whole program: nothing in play opens the editor, so
// the test gives the city view's menu its view-mode entries and a save and a load, and shows
// it over a started free game. Clicks on the entries (each through the frame loop) select the
// decor, box and emitter modes and the editor's own mode, gestures in the 3D view leave a
// decor, a city box, a walker emitter, curves and a street light in the city, and the city
// saved through the menu and loaded back into a new city keeps its boxes and emitters (the
// reader takes decor and street lights from the city's map, not from the file).
#include "ScreenPixel.h"
#include "WholeGame.h"
#include "city/Decor.h"
#include "mesh/Plane.h"
#include "city/City.h"
#include "city/CityArray.h"
#include "city/CityBoxArray.h"
#include "city/CityEditCommands.h"
#include "city/DecorRes.h"
#include "city/EditMenu.h"
#include "city/EditorPrompt.h"
#include "core/Misc.h"
#include "game/Game.h"
#include "mesh/Actor.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "scene/View3D.h"
#include "screens/front/LoadingProgress.h"
#include "screens/front/MainMenu.h"
#include "screens/front/SandBoxP.h"
#include "shell/InputDevice.h"
#include "shell/Sys.h"
#include "traffic/Road.h"
#include "traffic/StreetLightRes.h"
#include "view/BaseView.h"
#include "view/CityView.h"

#include <filesystem>

namespace {
class CityEditorToolsRoad : public WholeGame {
protected:
    void TearDown() override {
        city_view.set_mode(CV_MODE_CITY);
        city_view.free_editor_tools();
        city_edit_menu.clear();
        city_edit_menu.visible = 0;
        editor_prompt_reset();
        platform_file_dialog_script({});
        WholeGame::TearDown();
    }
    void event(int32_t kind, int32_t x, int32_t y, uint32_t gap = 80) {
        input_time += gap;
        InputEvent e = {};
        e.kind = kind;
        e.time = input_time;
        e.x = x, e.y = y;
        input_device.mouse_x = x, input_device.mouse_y = y;
        input_device.push_event(e);
        frame();
    }
    void double_click_at(int32_t x, int32_t y) {
        input_time += 2000;
        for (int32_t k = 0; k < 2; ++k) {
            event(EVENT_LEFT_PRESS, x, y);
            event(EVENT_LEFT_RELEASE, x, y);
        }
    }
    static void move_to(int32_t x, int32_t y) {
        input_device.mouse_x = x, input_device.mouse_y = y;
        frame();
    }
    // The sandbox set-up's Play: the free game's city view.
    static void start_free_game() {
        start_program();
        main_menu.close();
        sand_box_panel.open();
        sand_box_panel.cuisine = 1;
        sand_box_panel.set_company_name("Harbour Kitchens");
        sand_box_panel.go_to_page_2();
        sand_box_panel.start_game();
        frame();
    }
    // Where a world point shows; false off the screen.
    static bool screen(float x, float y, float z, int32_t& sx, int32_t& sy) {
        float depth = 0;
        return city_view.view3d->project({x, y, z}, &sx, &sy, &depth) && sx > 100 && sx < 900 && sy > 150 &&
               sy < 600;
    }
    // The road piece nearest the camera's target, brought to the middle of the screen (the start
    // view frames only a few pieces, and none at all on a smaller screen), and where it shows.
    static const RoadPiece* centre_on_road(int32_t& sx, int32_t& sy) {
        City* city = city_view.get_city();
        ViewCamera camera;
        city_view.view3d->get_camera(&camera);
        const RoadPiece* nearest = nullptr;
        float best = 0;
        for (int32_t i = city ? city->get_road_count() : 0; i >= 1; --i) {
            const RoadPiece* piece = city->get_road(i);
            if (!piece || !BaseView::get_actor(piece->actor_id)) continue;
            const float dx = piece->x - camera.target.x, dy = piece->y - camera.target.y;
            if (!nearest || dx * dx + dy * dy < best) nearest = piece, best = dx * dx + dy * dy;
        }
        if (!nearest) return nullptr;
        city_view.move_camera_to(nearest->x, nearest->y, true);
        for (int32_t i = 0; i < 3; ++i)
            frame();
        return screen(nearest->x, nearest->y, nearest->z, sx, sy) ? nearest : nullptr;
    }
};
} // namespace

TEST_F(CityEditorToolsRoad, EachModeLeavesItsObjectAndTheCityKeepsThemThroughASave) {
    start_free_game();
    ASSERT_EQ(sys.view_mode, VIEW_MODE_CITY);
    platform_message_box_reset_log();
    static char load_title[] = "(^_^) Load CityFile (^_^)";
    const auto command = [](const char* name) { return find_city_edit_command(name); };
    const auto mode_item = [&](const char* caption, int32_t mode) {
        return new EditMenuItem(caption, "", "", mode, nullptr, command("edit_set_city_view_mode"), nullptr);
    };
    // One column: the modes, then save and load, 27 pixels apart from y = 30.
    auto* decor = mode_item("Decor", CV_MODE_DECOR_PLACE);
    auto* boxes = mode_item("Boxes", CV_MODE_BOX_CREATE);
    auto* emitters = mode_item("Emitters", 21);
    auto* editor = mode_item("Editor", CV_MODE_EDITOR);
    auto* save = new EditMenuItem("Save", "", "", 0, nullptr, command("edit_save_city_file"), nullptr);
    auto* load = new EditMenuItem("Load", "", "", -1, load_title, command("edit_load_city_file"), nullptr);
    auto* decor_delete = mode_item("Delete", CV_MODE_DECOR_DELETE);
    city_edit_menu.set_root(new EditMenuItem("", "", "", 0, nullptr, nullptr, decor, boxes, emitters, editor,
                                             save, load, decor_delete, nullptr));
    city_edit_menu.visible = 1;
    const auto item_y = [](int32_t row) { return 30 + 27 * row + 13; };
    // Let the start's camera settle before the view's points are read.
    for (int i = 0; i < 120; ++i)
        frame();
    City* city = city_view.get_city();
    ASSERT_NE(city, nullptr);
    const int32_t decor_before = city->decor_ids.count, emitters_before = city->get_walker_emitter_count();
    const int32_t lights_before = city->street_light_ids.count;

    // The walker emitter mode: a double click on a road piece adds an emitter there.
    click_at(60, item_y(2));
    ASSERT_EQ(city_view.mode, 21);
    int32_t rx = 0, ry = 0;
    const RoadPiece* road = centre_on_road(rx, ry);
    ASSERT_NE(road, nullptr) << "a road piece on the screen";
    // What the camera shows the frame counts as seen.
    const Actor* road_actor = BaseView::get_actor(road->actor_id);
    ASSERT_NE(road_actor, nullptr);
    EXPECT_TRUE(road_actor->visible_now) << "the road piece at " << rx << "," << ry << " drawn as seen";
    move_to(rx, ry);
    double_click_at(rx, ry);
    ASSERT_EQ(city->get_walker_emitter_count(), emitters_before + 1);

    // The decor mode: the chosen model's preview follows the mouse; a double click places it.
    DecorInfo* bench = decor_info_array.find("BENCH01", nullptr);
    if (!bench) bench = decor_info_array.get_or_load("BENCH01", "", 1);
    ASSERT_NE(bench, nullptr);
    decor_info_array.add_ref(bench);
    city_edit_state.city_placement_model = bench;
    click_at(60, item_y(0));
    ASSERT_EQ(city_view.mode, CV_MODE_DECOR_PLACE);
    const int32_t px = rx + 40, py = ry + 30;
    move_to(px, py);
    move_to(px, py);
    ASSERT_NE(city_view.decor_ghost, nullptr) << "the placement preview";
    double_click_at(px, py);
    ASSERT_EQ(city->decor_ids.count, decor_before + 1);

    // The decor deleting mode tints the bench under the mouse blue, as drawn.
    Decor* placed = city->get_decor(city->decor_ids.count);
    click_at(60, item_y(6));
    ASSERT_EQ(city_view.mode, CV_MODE_DECOR_DELETE);
    int32_t bx = 0, by = 0;
    ASSERT_TRUE(screen(placed->x, placed->y, placed->z, bx, by));
    // The bench is small on the screen: the mouse looks round its foot for it.
    Actor* tinted = nullptr;
    for (int32_t k = 0; k < 49 && !tinted; ++k) {
        const int32_t x = bx + (k % 7 - 3) * 2, y = by - (k / 7) * 2;
        move_to(x, y);
        move_to(x, y);
        if (city_view.decor_hover_actor &&
            city_view.decor_hover_actor == BaseView::get_actor(placed->actor_id)) {
            tinted = city_view.decor_hover_actor;
            bx = x, by = y;
        }
    }
    ASSERT_NE(tinted, nullptr) << "the bench under the mouse";
    // The mouse finds the bench's foot; its seat, tinted, shows just above.
    bool blue = false;
    for (int32_t y = by; y >= by - 20 && !blue; --y)
        for (int32_t x = bx - 15; x <= bx + 15 && !blue; ++x) {
            const uint32_t c = read_screen_pixel(x, y);
            blue = int(c & 0xFF) > 150 && int(c >> 16 & 0xFF) < 110 && int(c >> 8 & 0xFF) < 110;
        }
    EXPECT_TRUE(blue) << "the tinted bench drawn blue near " << bx << "," << by;

    // The box mode: drag a rectangle, lift it, click.
    click_at(60, item_y(1));
    ASSERT_EQ(city_view.mode, CV_MODE_BOX_CREATE);
    const int32_t boxes_before = city->city_box_ids.count;
    input_time += 2000;
    event(EVENT_LEFT_PRESS, rx - 60, ry - 40);
    move_to(rx + 60, ry + 40);
    event(EVENT_LEFT_RELEASE, rx + 60, ry + 40);
    move_to(rx + 60, ry - 80);
    EXPECT_GT(city_view.box_height, 0) << "the mouse moved up";
    event(EVENT_LEFT_PRESS, rx + 60, ry - 80, 2000);
    event(EVENT_LEFT_RELEASE, rx + 60, ry - 80);
    ASSERT_EQ(city->city_box_ids.count, boxes_before + 1);

    // The editor's own mode with the curve tool: three clicks lay two chained curves; with the
    // street-light tool a double click stands a lamp.
    click_at(60, item_y(3));
    ASSERT_EQ(city_view.mode, CV_MODE_EDITOR);
    city_view.editor_tool = CityView::TOOL_CURVE_CREATE;
    const int32_t curves_before = city->curve_ids.count;
    for (int32_t k = 0; k < 3; ++k)
        click_at(rx - 80 + 60 * k, ry + 60);
    EXPECT_EQ(city->curve_ids.count, curves_before + 2);
    ASSERT_GE(street_light_res.rec_count, 1) << "the sample's street-light kinds";
    city_view.editor_tool = CityView::TOOL_STREET_LIGHT_PLACE;
    city_view.street_light_model = 1;
    move_to(rx - 50, ry + 20);
    move_to(rx - 50, ry + 20);
    double_click_at(rx - 50, ry + 20);
    ASSERT_EQ(city->street_light_ids.count, lights_before + 1);
    city_view.editor_tool = CityView::TOOL_NONE;

    // Saved through the menu and loaded into a new city: everything placed is there.
    platform_file_dialog_script({"CITY\\TOOLS.MAP"});
    click_at(60, item_y(4));
    ASSERT_TRUE(std::filesystem::exists("CITY/TOOLS.MAP"));
    platform_file_dialog_script({"CITY\\TOOLS.MAP"});
    click_at(60, item_y(5));
    City* loaded = city_view.get_city();
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(loaded, city) << "a new city";
    EXPECT_EQ(loaded->city_box_ids.count, city->city_box_ids.count);
    EXPECT_EQ(loaded->get_walker_emitter_count(), city->get_walker_emitter_count());
    // A city file's decor and street lights are written but read past: a loaded city has those
    // of its map.
    EXPECT_EQ(loaded->decor_ids.count, decor_before);
    EXPECT_EQ(loaded->street_light_ids.count, lights_before);
    EXPECT_EQ(platform_message_box_last_text(), "") << "no refusal on the way";
}
