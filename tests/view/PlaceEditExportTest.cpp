// The scene editor's export: a small interior written as an event script byte for byte, the
// script compiled and run on a fresh place putting the scene back, the camera line, the same
// bytes under a German locale, and what the script language cannot add left out with the block
// still closed.
#include "PlaceEditFixture.h"
#include "support/GermanLocale.h"

#include "city/Decor.h"
#include "item/Item.h"
#include "item/PlacedItemSet.h"
#include "people/UnitPlayer.h"
#include "render/Light.h"
#include "scene/Scene.h"
#include "scene/Sector.h"
#include "script/ScriptStatementCompile.h"
#include "unit/UnitAppearance.h"
#include "view/Curve.h"

#include <clocale>
#include <fstream>
#include <sstream>

namespace {
std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every line of the text that starts with the prefix (after its tabs).
std::vector<std::string> lines_with(const std::string& text, const std::string& prefix) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.find(prefix) != std::string::npos) out.push_back(line);
    return out;
}

const char* const GOLDEN = "\"Script\"\r\n"
                           "{\r\n"
                           "\tinit\r\n"
                           "\t{\r\n"
                           "\t\tFUNC(\"add_set\", \"TABLE4WOOD\", \"N\", 2, 2)\r\n"
                           "\t\tFUNC(\"add_set\", \"BARSET\", \"E\", 16, 3)\r\n"
                           "\r\n"
                           "\t\tFUNC(\"add_item\", \"TABLE\", \"N\", 4, 12)\r\n"
                           "\t\tFUNC(\"add_item\", \"STOOL\", \"W\", 10, 14)\r\n"
                           "\t\tFUNC(\"add_item\", \"VASE01\", \"S\", 4, 12)\r\n"
                           "\r\n"
                           "\t\tFUNC(\"add_unit\", \"STORY\", \"PERSON\", \"\", 12, 9, 2, \"ADALANE.TXT\", \"Ada\")\r\n"
                           "\r\n"
                           "\t\tFUNC(\"add_light\", \"SPOT\", XYZ(-12.50, 40.00, 30.25), 1.57, 0.50, 120.00, "
                           "0.7500, XYZ(10, 20, 30))\r\n"
                           "\t\tFUNC(\"add_light\", \"POINT\", XYZ(100.00, 80.00, 40.00), 0.00, 0.00, 250.00, "
                           "1.0000, XYZ(255, 200, 100))\r\n"
                           "\r\n"
                           "\t\tFUNC(\"add_decor\", \"MODEL\\EXTERIOR\\DECOR\\\", \"TREE01\", XYZ(64.00, 48.00, "
                           "0.00), 1.50)\r\n"
                           "\r\n"
                           "\t\tFUNC(\"add_curve_bezier\", XYZ(0.00, 0.00, 1.00), XYZ(10.00, 0.00, 1.00), "
                           "XYZ(20.00, 10.00, 1.00), XYZ(30.00, 10.00, 1.00))\r\n"
                           "\t\tFUNC(\"add_curve_straight\", XYZ(16.00, 16.00, 0.00), XYZ(160.00, 96.00, 0.00))\r\n"
                           "\r\n"
                           "\t\tFUNC(\"add_area\", 1, 5, 6, 6, 7)\r\n"
                           "\r\n"
                           "\t}\r\n"
                           "}\r\n";

class PlaceEditExport : public PlaceEditFixture {
protected:
    Light* add_scene_light(uint32_t kind, D3DVECTOR at, float h, float v, float range, float brightness,
                           uint8_t r, uint8_t g, uint8_t b) {
        Light* light = place->scene->add_light();
        light->init(kind);
        light->position[0] = at.x, light->position[1] = at.y, light->position[2] = at.z;
        light->heading = h, light->tilt = v, light->range = range, light->intensity = brightness;
        light->colour[0] = r, light->colour[1] = g, light->colour[2] = b;
        return light;
    }
    // Two sets, three items (one on the table, of a type placed on other items), a scripted
    // figure and a customer, two lights, one decor, two curves and a 2 x 2 area stored as cells.
    void build_scene() {
        ASSERT_NE(place->add_item_set(item_set_res.find_set("TABLE4WOOD"), 0, 2, 2, 0, 1), 0);
        ASSERT_NE(place->add_item_set(item_set_res.find_set("BARSET"), 2, 16, 3, 0, 1), 0);
        ASSERT_NE(place->add_item(item_res.find_item("TABLE"), 0, 4, 12, 0, 1), 0);
        ASSERT_NE(place->add_item(item_res.find_item("VASE01"), 4, 4, 12, 0, 1), 0);
        ASSERT_NE(place->add_item(item_res.find_item("STOOL"), 6, 10, 14, 0, 1), 0);
        UnitAppearance whole;
        whole.clear();
        whole.model_class = int16_t(model_res.find_class("STORY"));
        whole.unique_model = int16_t(model_res.find("PERSON", whole.model_class));
        ASSERT_NE(place_view.add_unit_by_ids(whole, 12, 9, 2, "ADALANE.TXT", "Ada", Unit::TYPE_STORY), 0);
        UnitAppearance guest;
        guest.clear();
        ASSERT_NE(place->add_unit(1, 3, 3, guest, 0, 0, 0), 0) << "a customer: no player part";
        add_scene_light(Light::POINT, {100, 80, 40}, 0, 0, 250, 1.0f, 255, 200, 100);
        add_scene_light(Light::SPOT, {-12.5f, 40, 30.25f}, 1.5708f, 0.5f, 120, 0.75f, 10, 20, 30);
        DecorInfo* tree = decor_info_array.add("TREE01", "MODEL\\EXTERIOR\\DECOR\\");
        Decor* d = decor_array.get(decor_array.add(0, place_no, tree));
        d->set_position(64, 48, 0);
        d->set_h_dir(1.5f);
        curve_array.add_straight({16, 16, 0}, {160, 96, 0}, 0, place_no);
        curve_array.add_bezier({0, 0, 1}, {10, 0, 1}, {20, 10, 1}, {30, 10, 1}, 0, place_no);
        for (int16_t y : {6, 7})
            for (int16_t x : {5, 6})
                place->get_area(1)->push_back({x, y, x, y});
    }
};
} // namespace

TEST_F(PlaceEditExport, TheSceneScriptIsWrittenByteForByteAndPutsTheSceneBack) {
    build_scene();
    const std::string path = in_scratch("SCENE.TXT");
    run("edit_save_scene_script", 0, {}, {path});
    ASSERT_EQ(platform_file_dialog_requests().size(), 1u);
    const FileDialogRequest& r = platform_file_dialog_requests()[0];
    EXPECT_TRUE(r.save);
    EXPECT_EQ(r.title, "(^_^) Save Scene (^_^)");
    EXPECT_EQ(r.initial_folder, "SCRIPT\\RPG\\");
    EXPECT_EQ(r.default_extension, "TXT");
    const std::string text = read_text(path);
    EXPECT_EQ(text, GOLDEN);
    EXPECT_FALSE(std::filesystem::exists(path + ".new"));
    ASSERT_EQ(place->get_area(1)->size(), 1u) << "the place's own area list is normalised";
    EXPECT_NE(editor_status_log().back().find("no player part"), std::string::npos) << "the customer is logged";

    // The text compiles and, as the script of a fresh place, puts the scene back: exported again
    // it gives the same lines but the lights, which the script adds to the place's first sector,
    // and the curves, which the script adds in the order written and the export writes last first.
    Place* copy = new_place(24, 20);
    place_view.set_place(int16_t(copy->recno));
    ScriptStatementCompile root;
    root.set_parent(nullptr);
    ASSERT_TRUE(root.compile(text.c_str())) << root.message.text;
    root.run(Place::SCRIPT_OWNER_KIND, copy);
    std::string expected = GOLDEN;
    for (const std::string& light : lines_with(GOLDEN, "add_light"))
        expected.erase(expected.find(light), light.size() + 1);
    const std::string bezier = lines_with(GOLDEN, "add_curve_bezier").at(0) + "\n";
    const std::string straight = lines_with(GOLDEN, "add_curve_straight").at(0) + "\n";
    expected.replace(expected.find(bezier), bezier.size() + straight.size(), straight + bezier);
    EXPECT_EQ(place_scene_script(*copy, copy->scene), expected);
    Sector* first = copy->scene->get_sector(1);
    ASSERT_EQ(first->light_count, 2);
    for (int32_t i = 0; i < 2; ++i) {
        const Light& put = *first->lights[i];
        const Light& had = *place->scene->get_light(1 - i);
        EXPECT_EQ(put.type, had.type) << i;
        EXPECT_NEAR(put.position[0], had.position[0], 0.01f);
        EXPECT_NEAR(put.heading, had.heading, 0.01f);
        EXPECT_NEAR(put.range, had.range, 0.01f);
        EXPECT_NEAR(put.intensity, had.intensity, 0.0001f);
        EXPECT_EQ(put.colour[0], had.colour[0]);
        EXPECT_EQ(put.colour[2], had.colour[2]);
    }
    UnitPlayer* ada = unit_array.get_unit(copy->units.at(0))->as_player();
    ASSERT_NE(ada, nullptr);
    EXPECT_STREQ(ada->get_script_name(), "ADALANE.TXT");
    EXPECT_STREQ(ada->get_display_name(), "Ada");
}

// Numbers are plain decimals (no thousands commas, no parentheses for a minus) and the bytes do
// not follow the user's locale.
TEST_F(PlaceEditExport, NumbersArePlainAndTheLocaleChangesNoByte) {
    build_scene();
    const std::string c_text = place_scene_script(*place, place->scene);
    Item* stool = nullptr;
    for (int32_t n = 1; n <= int32_t(place->items.size()); ++n)
        if (Item* it = place->get_item(n); it && it->item_id == item_res.find_item("STOOL") && !it->item_set) stool = it;
    ASSERT_NE(stool, nullptr);
    stool->x1 = -1234, stool->y1 = 1000;
    EXPECT_NE(place_scene_script(*place, place->scene).find("\"STOOL\", \"W\", -1234, 1000)\r\n"), std::string::npos);
    stool->x1 = 10, stool->y1 = 14;
    // A German locale writes a decimal comma.
    ASSERT_TRUE(set_german_locale()) << "localedef could not build de_DE (package locales)";
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.2f", 1.5);
    EXPECT_STREQ(probe, "1,50") << "the locale writes a decimal comma";
    const std::string german_text = place_scene_script(*place, place->scene);
    ViewCamera cam;
    view.get_camera(&cam);
    const std::string german_line = place_camera_script_line(cam);
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(german_text, c_text);
    EXPECT_EQ(german_line, place_camera_script_line(cam));
}

// The export of an empty interior is the frame and seven empty lines; a unit, light or curve the
// script language cannot add is left out, and the block is closed all the same.
TEST_F(PlaceEditExport, AnEmptyInteriorAndUnsupportedKinds) {
    EXPECT_EQ(place_scene_script(*place, place->scene),
              "\"Script\"\r\n{\r\n\tinit\r\n\t{\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\t}\r\n}\r\n");
    Light* odd = place->scene->add_light();
    odd->init(Light::POINT);
    odd->type = 7;
    curve_array.add_straight({0, 0, 0}, {1, 1, 0}, 0, place_no);
    curve_array.get(1)->kind = 9;
    const std::string text = place_scene_script(*place, place->scene);
    EXPECT_EQ(text.find("add_light"), std::string::npos);
    EXPECT_EQ(text.find("add_curve"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 7), "\t}\r\n}\r\n");
    const std::vector<std::string>& log = editor_status_log();
    ASSERT_GE(log.size(), 2u);
    EXPECT_NE(log[log.size() - 2].find("light 0 of type 7"), std::string::npos);
    EXPECT_NE(log.back().find("curve 1 of kind 9"), std::string::npos);
    curve_array.get(1)->kind = Curve::STRAIGHT;
}

// The camera line of the live camera with its target moved to the entered distance; of the shot
// markers with value 1; nothing without an answer or with a cancelled dialog.
TEST_F(PlaceEditExport, TheCameraLine) {
    const std::string path = in_scratch("CAM.TXT");
    run("edit_save_camera_script", 0); // no answer: ends at the prompt
    EXPECT_TRUE(platform_file_dialog_requests().empty());
    EXPECT_EQ(editor_prompt_titles().back(), "Enter camera distance.");
    run("edit_save_camera_script", 0, {"150"}, {""});
    EXPECT_FALSE(std::filesystem::exists(path));

    ViewCamera before;
    view.get_camera(&before);
    CameraPose pose;
    pose.set_from_orbit(before);
    run("edit_save_camera_script", 0, {"150"}, {path});
    ViewCamera after;
    view.get_camera(&after);
    EXPECT_FLOAT_EQ(after.distance, 150);
    CameraPose moved;
    moved.set_from_orbit(after);
    EXPECT_NEAR(moved.eye.x, pose.eye.x, 0.05f) << "the eye stays";
    EXPECT_NEAR(moved.eye.z, pose.eye.z, 0.05f);
    EXPECT_EQ(read_text(path), place_camera_script_line(after));
    EXPECT_EQ(platform_file_dialog_requests().back().title, "(^_^) Save CameraSetting to Script (^_^)");

    ViewCamera line_cam = after;
    line_cam.target = {1.5f, -2.25f, 1000};
    line_cam.heading = 3.14159f, line_cam.tilt = 0.5f, line_cam.distance = 80;
    EXPECT_EQ(place_camera_script_line(line_cam),
              "CAMERA(\"cam_goto\", \"PLACE_VIEW\", XYZ(1.50, -2.25, 1000.00), 3.14, 0.50, 80.00, 2000, 0.0, 0.2)\r\n");

    // The script folder is made where it is missing.
    std::filesystem::current_path(scratch);
    run("edit_save_camera_script", 0, {"150"}, {in_scratch("CAM2.TXT")});
    EXPECT_TRUE(std::filesystem::is_directory(scratch / "SCRIPT" / "RPG"));
    EXPECT_TRUE(std::filesystem::exists(in_scratch("CAM2.TXT")));

    place_view.shot_eye = {0, -100, 100};
    place_view.shot_target = {0, 0, 0};
    run("edit_save_camera_script", 1, {"0"}, {path});
    const std::string shot = read_text(path);
    EXPECT_EQ(shot.rfind("CAMERA(\"cam_goto\", \"PLACE_VIEW\", XYZ(0.00, 0.00, 0.00), ", 0), 0u) << shot;
    EXPECT_NE(shot.find(", 141.42, 2000, 0.0, 0.2)\r\n"), std::string::npos) << shot;
}
