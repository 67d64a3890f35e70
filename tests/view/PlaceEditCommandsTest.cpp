// The scene editor's commands on a small interior with scripted prompt, chooser, dialog and
// question answers: what each leaves in the place, the interior view's editor settings, the
// scene's lights, the units' scripts and labels, the curves and the camera.
#include "PlaceEditFixture.h"

#include "core/File.h"
#include "item/Item.h"
#include "people/UnitPlayer.h"
#include "render/Light.h"
#include "scene/Scene.h"
#include "unit/UnitAppearance.h"
#include "view/CamMan.h"
#include "view/Curve.h"

#include <cstring>
#include <fstream>
#include <sstream>

namespace {
class PlaceEditCommands : public PlaceEditFixture {
protected:
    // The names a chooser offered the last time it was asked under that title.
    static std::vector<std::string> offered(const char* title) {
        const auto& log = editor_chooser_log();
        for (auto it = log.rbegin(); it != log.rend(); ++it)
            if (it->first == title) return it->second;
        return {};
    }
    int32_t add_figure(const char* name, const char* script) {
        UnitAppearance whole;
        whole.clear();
        whole.model_class = int16_t(model_res.find_class("STORY"));
        whole.unique_model = int16_t(model_res.find("PERSON", whole.model_class));
        return place_view.add_unit_by_ids(whole, 4, 4, 0, script, name, Unit::TYPE_STORY);
    }
};
} // namespace

// Unscripted, a chooser takes the first entry of its list; a scripted entry is taken as it
// stands; the unique-model list follows view modes 6 and 7 and the head and body lists the
// classes of modes 8 to 11.
TEST_F(PlaceEditCommands, ChoosersTakeTheScriptedEntryElseTheFirst) {
    place_view.item_number = 7;
    run("edit_choose_item");
    EXPECT_EQ(place_view.item_number, 1);
    EXPECT_EQ(offered("Choose an Item").size(), size_t(item_res.item_count));
    run("edit_choose_item", 0, {}, {}, {4});
    EXPECT_EQ(place_view.item_number, 5);
    EXPECT_EQ(offered("Choose an Item")[4], item_res.get_item(5)->name);
    run("edit_choose_item", 0, {}, {}, {std::nullopt}); // a cancel keeps the choice
    EXPECT_EQ(place_view.item_number, 5);
    run("edit_choose_item_set", 0, {}, {}, {1});
    EXPECT_EQ(place_view.item_set_number, 2);
    EXPECT_EQ(offered("Choose an Item Set")[1], item_set_res[2]->code);

    for (int32_t mode : {6, 7}) {
        place_view.mode = mode;
        run("edit_choose_unique_model");
        const std::vector<std::string> names = offered("Choose a Unique Model");
        ASSERT_FALSE(names.empty()) << mode;
        for (const std::string& name : names) {
            const UniqueModel* m = model_res.get_unique(model_res.find(name.c_str(), 0));
            EXPECT_EQ(m->unit_type == 2, mode == 7) << name << " in mode " << mode;
        }
        EXPECT_STREQ(model_res.get_unique(place_view.look_whole)->model_name, names[0].c_str());
        EXPECT_EQ(editor_status_log().back(), "Selected unique model: " + names[0]);
    }
    struct Filter {
        int32_t mode;
        int16_t model_class; // 0 any
    } filters[] = {{8, 2}, {9, 5}, {10, 7}, {11, 10}, {3, 0}};
    for (const Filter& f : filters) {
        place_view.mode = f.mode;
        place_view.look_head = place_view.look_body = 0;
        run("edit_choose_head_body");
        const std::vector<std::string> heads = offered("Choose a Head Model"), bodies = offered("Choose a Body Model");
        int32_t expected_heads = 0;
        for (int32_t n = 1; n <= model_res.head_count(); ++n)
            expected_heads += !f.model_class || model_res.get_head(n)->model_class == f.model_class;
        EXPECT_EQ(int32_t(heads.size()), expected_heads) << f.mode;
        if (place_view.look_head) {
            EXPECT_STREQ(model_res.get_head(place_view.look_head)->model_name, heads[0].c_str());
            if (f.model_class) EXPECT_EQ(model_res.get_head(place_view.look_head)->model_class, f.model_class);
        }
        if (place_view.look_body && f.model_class) EXPECT_EQ(model_res.get_body(place_view.look_body)->model_class, f.model_class);
        EXPECT_EQ(place_view.look_body != 0, !bodies.empty()) << f.mode;
    }
    place_view.mode = 0;
}

// Resize keeps the cells that fit; a new floor empties the place first; clearing asks, and No
// (or nobody) changes nothing; the border becomes a shareable wall, the inside open, also on a
// 1 x 1 grid; the floor map is written where the dialog says.
TEST_F(PlaceEditCommands, FloorResizeNewClearAndSave) {
    place->set_cell_type(3, 3, 3, 3, 9);
    run("edit_resize_floor", 0, {"30", "0"}); // a size not above 0: nothing
    EXPECT_EQ(place->width, 24);
    run("edit_resize_floor", 0, {"30", "22"});
    EXPECT_EQ(place->width, 30);
    EXPECT_EQ(place->height, 22);
    EXPECT_EQ(place->cell(3, 3).type, 9) << "kept";
    EXPECT_EQ(editor_status_log().back(), "Floor resized to (30 x 22).");
    EXPECT_EQ(editor_prompt_titles().front(), "Enter new floor width.");

    ASSERT_NE(place->add_item(item_res.find_item("TABLE"), 0, 6, 6, 0, 1), 0);
    run("edit_new_floor", 0, {"12", "10"});
    EXPECT_EQ(place->width, 12);
    EXPECT_EQ(place->height, 10);
    EXPECT_TRUE(place->items.empty()) << "the place was emptied";
    EXPECT_EQ(editor_status_log().back(), "New floor created (12 x 10).");

    place->set_cell_type(0, 0, 11, 9, 9);
    platform_message_box_script({MBA_NO});
    run("edit_clear_floor");
    run("edit_clear_floor"); // nobody answers: No
    EXPECT_EQ(place->cell(0, 0).type, 9);
    EXPECT_EQ(place->cell(5, 5).type, 9);
    platform_message_box_script({MBA_YES});
    run("edit_clear_floor");
    for (auto [x, y, type] : {std::tuple{0, 0, 4}, {11, 5, 4}, {5, 9, 4}, {5, 0, 4}, {1, 1, 1}, {10, 8, 1}})
        EXPECT_EQ(place->cell(x, y).type, type) << x << "," << y;
    place->resize(1, 1);
    place->set_cell_type(0, 0, 0, 0, 9);
    platform_message_box_script({MBA_YES});
    run("edit_clear_floor");
    EXPECT_EQ(place->cell(0, 0).type, 4);

    const std::string path = in_scratch("HALL.FLM");
    run("edit_save_floor_map", 0, {}, {path});
    EXPECT_EQ(platform_file_dialog_requests().back().default_extension, "FLM");
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::vector<uint8_t> expected = place->floor_map_bytes();
    EXPECT_EQ(bytes, std::string(expected.begin(), expected.end()));
}

// The shared light commands on a scene of three lights: the kind the light mode adds, the seven
// values and the colour of the selected light, the selected light deleted, all deleted on Yes.
TEST_F(PlaceEditCommands, LightCommandsOnASceneOfThreeLights) {
    Scene* scene = place->scene;
    for (uint32_t kind : {Light::POINT, Light::SPOT, Light::DIRECTIONAL})
        scene->add_light()->init(kind);
    run("edit_set_light_kind", 3);
    EXPECT_EQ(place_view.light_kind, 3);

    run("edit_enter_place_light_value", 6, {"42"}); // nothing selected: not even asked
    EXPECT_TRUE(editor_prompt_titles().empty());
    place_view.selected_light = 1;
    struct Value {
        int32_t value;
        const char* title;
        float Light::*field;
    } values[] = {{4, "Enter h_dir", &Light::heading},   {5, "Enter v_dir", &Light::tilt},
                  {6, "Enter radius", &Light::range},    {7, "Enter brightness", &Light::intensity}};
    for (const Value& v : values) {
        run("edit_enter_place_light_value", v.value, {"42.5"});
        EXPECT_EQ(editor_prompt_titles().back(), v.title);
        EXPECT_FLOAT_EQ(scene->get_light(1)->*v.field, 42.5f) << v.title;
        EXPECT_NE(scene->get_light(0)->*v.field, 42.5f);
    }
    for (int32_t axis = 0; axis < 3; ++axis) {
        run("edit_enter_place_light_value", axis + 1, {"-7"});
        EXPECT_FLOAT_EQ(scene->get_light(1)->position[axis], -7.0f);
    }
    run("edit_enter_place_light_value", 8, {"1"});
    EXPECT_EQ(editor_prompt_titles().back(), "Enter pos_z") << "8 asks nothing";
    editor_colour_script({0xff102030u});
    run("edit_choose_place_light_colour");
    EXPECT_EQ(scene->get_light(1)->colour[0], 0x10);
    EXPECT_EQ(scene->get_light(1)->colour[2], 0x30);

    Light* kept = scene->get_light(2);
    run("edit_delete_light");
    EXPECT_EQ(scene->get_light_count(), 2);
    EXPECT_EQ(scene->get_light(1), kept);
    EXPECT_EQ(place_view.selected_light, -1);
    run("edit_delete_all_lights"); // nobody answers: No
    EXPECT_EQ(scene->get_light_count(), 2);
    platform_message_box_script({MBA_YES});
    run("edit_delete_all_lights");
    EXPECT_EQ(scene->get_light_count(), 0);
    EXPECT_NE(platform_message_box_last_text().find("delete all the lights"), std::string::npos);
}

// The place's script from the event pack; a unit's script from the dialog (the file name without
// its folder), taken away by a cancel; its label; a unit without a player part is left alone.
TEST_F(PlaceEditCommands, PlaceAndUnitScriptsAndTheLabel) {
    run("edit_choose_place_script");
    ASSERT_GT(script_res.get_script_count(), 0);
    EXPECT_STREQ(place->script_name, script_res.get_script_name(1)->name);
    run("edit_choose_place_script", 0, {}, {}, {1});
    EXPECT_STREQ(place->script_name, script_res.get_script_name(2)->name);

    place_view.selected_unit = add_figure("Ada", "");
    UnitPlayer* ada = unit_array.get_unit(place_view.selected_unit)->as_player();
    ASSERT_NE(ada, nullptr);
    run("edit_assign_unit_script", 0, {}, {"/somewhere/SCRIPT/RPG/ADALANE.TXT"});
    EXPECT_STREQ(ada->get_script_name(), "ADALANE.TXT");
    EXPECT_NE(ada->get_script(), nullptr);
    EXPECT_EQ(platform_file_dialog_requests().back().title, "(^_^) Assign Script To Unit (^_^)");
    run("edit_assign_unit_script", 0, {}, {""});
    EXPECT_EQ(ada->get_script(), nullptr) << "a cancel removes the script";
    EXPECT_STREQ(ada->get_script_name(), "");

    run("edit_enter_unit_label", 0, {"Ada Lane"});
    EXPECT_STREQ(ada->get_display_name(), "Ada Lane");
    run("edit_enter_unit_label"); // no answer
    EXPECT_STREQ(ada->get_display_name(), "Ada Lane");

    UnitAppearance guest;
    guest.clear();
    place_view.selected_unit = place->add_unit(1, 8, 8, guest, 0, 0, 0);
    ASSERT_EQ(unit_array.get_unit(place_view.selected_unit)->as_player(), nullptr);
    const size_t asked = platform_file_dialog_requests().size();
    run("edit_assign_unit_script", 0, {}, {"ADALANE.TXT"});
    run("edit_enter_unit_label", 0, {"Nobody"});
    EXPECT_EQ(platform_file_dialog_requests().size(), asked) << "no dialog for a unit without a player part";
    EXPECT_NE(unit_array.get_unit(place_view.selected_unit)->name, "Nobody");
}

// Joining moves the joints that are exactly equal onto the line between their control points; a
// joint off by a little, or selected on neither side, stays. The settings of the curve modes.
TEST_F(PlaceEditCommands, JoinCurvesAndTheCurveModes) {
    const int16_t a = curve_array.add_bezier({0, 0, 0}, {10, 0, 0}, {20, 10, 0}, {30, 10, 0}, 0, place_no);
    const int16_t b = curve_array.add_bezier({30, 10, 0}, {40, 20, 0}, {50, 0, 0}, {60, 0, 0}, 0, place_no);
    const int16_t c = curve_array.add_bezier({60.001f, 0, 0}, {70, 0, 0}, {80, 0, 0}, {90, 0, 0}, 0, place_no);
    auto* ba = curve_array.get(a)->as_bezier();
    auto* bb = curve_array.get(b)->as_bezier();
    auto* bc = curve_array.get(c)->as_bezier();
    run("edit_join_curves"); // nothing selected
    EXPECT_EQ(bb->start.at().x, 30.0f);
    bb->start.selected = 1;
    bc->start.selected = 1;
    run("edit_join_curves");
    // The joint of a and b on the line from b's first control point (40, 20) to a's second (20, 10):
    // the point of that line nearest to (30, 10) is (28, 14).
    EXPECT_NEAR(bb->start.at().x, 28.0f, 1e-4f);
    EXPECT_NEAR(bb->start.at().y, 14.0f, 1e-4f);
    EXPECT_EQ(ba->end.at().x, bb->start.at().x);
    EXPECT_EQ(ba->end.at().y, bb->start.at().y);
    EXPECT_NEAR(ba->get_point(1).x, 28.0f, 1e-4f) << "the curves were updated";
    EXPECT_EQ(bc->start.at().x, 60.001f) << "nearly equal is not joined";
    EXPECT_EQ(bb->end.at().x, 60.0f);

    run("edit_select_curve_points");
    EXPECT_TRUE(ba->has_selection() && ba->end.selected && ba->control_2.selected);
    run("edit_invert_curve_points");
    EXPECT_FALSE(bc->has_selection());
    bc->end.selected = 1;
    run("edit_delete_marked_curves");
    EXPECT_EQ(place->curves, (std::vector<int16_t>{a, b}));
    run("edit_reverse_curves");
    EXPECT_NEAR(ba->start.at().x, 28.0f, 1e-4f);

    place_view.curve_point_count = 3;
    run("edit_set_curve_mode", 1);
    EXPECT_EQ(place_view.curve_kind, 1);
    EXPECT_EQ(place_view.mode, PV_MODE_ADD_CURVE);
    run("edit_reset_curve_state");
    EXPECT_EQ(place_view.curve_point_count, 0);
    place_view.curve_snap_kind = 2, place_view.curve_drag_axis = 3;
    run("edit_start_curve_link");
    EXPECT_EQ(place_view.mode, PV_MODE_EDIT_CURVES);
    EXPECT_EQ(place_view.curve_drag_axis, 1);
    EXPECT_EQ(place_view.curve_snap_kind, 0);
    run("edit_set_curve_link_a", 2);
    run("edit_set_curve_link_b", 3);
    EXPECT_EQ(place_view.curve_snap_kind, 2);
    EXPECT_EQ(place_view.curve_drag_axis, 3);

    run("edit_delete_all_curves"); // nobody answers: No
    EXPECT_EQ(place->curves.size(), 2u);
    platform_message_box_script({MBA_YES});
    place_view.curve_point_count = 2;
    run("edit_delete_all_curves");
    EXPECT_TRUE(place->curves.empty());
    EXPECT_EQ(place_view.curve_point_count, 0);
}

// The camera turns to look back over its eye: the new target is the old one mirrored through the
// eye, reached through the camera manager in a second.
TEST_F(PlaceEditCommands, TheCameraTurnsAround) {
    ViewCamera cam;
    view.get_camera(&cam);
    CameraPose before;
    before.set_from_orbit(cam);
    run("edit_camera_turn_around");
    const CamMan& man = place_view.camera_manager;
    EXPECT_EQ(man.duration, 1000);
    CameraPose after;
    after.set_from_orbit(man.target);
    EXPECT_NEAR(after.target.x, 2 * before.eye.x - before.target.x, 0.05f);
    EXPECT_NEAR(after.target.y, 2 * before.eye.y - before.target.y, 0.05f);
    EXPECT_NEAR(after.target.z, 2 * before.eye.z - before.target.z, 0.05f);
    EXPECT_NEAR(after.eye.x, before.eye.x, 0.05f) << "the eye stays";
    EXPECT_NEAR(man.start.target.x, cam.target.x, 1e-4f);
}

// In a run nobody answers: every prompting command ends at its prompt, every dialog command
// ends unchanged, and the choosers take their first entry.
TEST_F(PlaceEditCommands, WithoutAnswersNothingChanges) {
    place_view.selected_unit = add_figure("Ada", "ADALANE.TXT");
    place->scene->add_light()->init(Light::POINT);
    place_view.selected_light = 0;
    const std::string before = place_scene_script(*place, place->scene);
    for (const char* command : {"edit_resize_floor", "edit_new_floor", "edit_enter_unit_label", "edit_save_floor_map",
                                "edit_save_scene_script", "edit_save_camera_script", "edit_enter_place_light_value",
                                "edit_choose_place_light_colour", "edit_delete_all_lights", "edit_clear_floor",
                                "edit_replace_decor_model", "edit_merge_decor_to_smo"})
        run(command, 1);
    EXPECT_EQ(place_scene_script(*place, place->scene), before);
    EXPECT_EQ(place->width, 24);
    EXPECT_TRUE(std::filesystem::is_empty(scratch));
}
