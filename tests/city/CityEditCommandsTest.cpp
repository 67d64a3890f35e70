// The city editor's commands on a small city in a scratch folder, with scripted prompt, dialog
// and question answers: what each leaves in the city, the view's settings and the decor, and the
// bitmaps and files it refuses.
#include "CityFixture.h"
#include "city/City.h"
#include "city/CityArray.h"
#include "city/CityEditCommands.h"
#include "city/CityFileArray.h"
#include "city/Decor.h"
#include "city/DecorArray.h"
#include "city/DecorRes.h"
#include "city/EditMenu.h"
#include "city/EditorPrompt.h"
#include "tables/ShadowRes.h"
#include "ui/ScriptedInput.h"
#include "core/DynArray.h"
#include "render/Light.h"
#include "scene/Scene.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "support/CityViewReset.h"
#include "traffic/WalkerEmitter.h"
#include "traffic/WalkerEmitterArray.h"
#include "view/CityView.h"
#include "view/PlaceView.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {
using Answers = std::vector<std::optional<std::string>>;

// A bitmap file of `bits` bits a pixel whose pixel (x, y) in file order has first byte f(x, y).
std::vector<uint8_t> bitmap_bytes(int32_t w, int32_t h, int32_t bits, const std::function<uint8_t(int, int)>& f,
                                  int32_t cut = 0) {
    const int32_t bpp = bits / 8, row = (w * bpp + 3) / 4 * 4;
    std::vector<uint8_t> b(size_t(54 + row * h), 0);
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b[at + size_t(i)] = uint8_t(v >> (8 * i));
    };
    b[0] = 'B', b[1] = 'M';
    put32(2, uint32_t(b.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, uint32_t(w));
    put32(22, uint32_t(h));
    b[26] = 1;
    b[28] = uint8_t(bits);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            uint8_t* p = &b[size_t(54 + y * row + x * bpp)];
            p[0] = f(x, y);
            for (int32_t k = 1; k < bpp; ++k)
                p[k] = 0x77; // green, red (and alpha): never read
        }
    b.resize(b.size() - size_t(cut));
    return b;
}

class CityEdit : public CityTest {
protected:
    std::filesystem::path here = std::filesystem::current_path();
    City* city = nullptr;

    void SetUp() override {
        CityTest::SetUp();
        reset_city_view();
        std::filesystem::current_path(tmp.path(""));
        editor_prompt_reset();
        platform_file_dialog_reset_log();
        city_edit_state = CityEditState{};
        city = show_blank_city(2, 2);
    }
    void TearDown() override {
        editor_prompt_script({});
        platform_file_dialog_script({});
        platform_message_box_script({});
        decor_array.deinit();
        decor_info_array.deinit();
        city_file_array.deinit();
        reset_city_view();
        std::filesystem::current_path(here);
        CityTest::TearDown();
    }
    static City* show_blank_city(int32_t w, int32_t h) {
        const int32_t id = city_array.create_blank_city(w, h);
        city_view.set_city(int16_t(id));
        return city_array.get_city(id);
    }
    // Runs the command on an item of that value with the scripted answers.
    static void run(const char* command, int32_t value, const Answers& prompts = {},
                    const std::vector<std::string>& dialogs = {}, void* user = nullptr) {
        EditMenuItem::Callback f = find_city_edit_command(command);
        ASSERT_NE(f, nullptr) << command;
        EditMenuItem item("cmd", "", "", value, user, f, nullptr);
        editor_prompt_script(prompts);
        platform_file_dialog_script(dialogs);
        item.callback(&item);
    }
    void write_file(const char* name, const std::vector<uint8_t>& bytes) {
        std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    std::streamsize(bytes.size()));
    }
    std::vector<float> heights(const City* c) const {
        std::vector<float> out;
        for (int32_t y = 0; y <= c->height; ++y)
            for (int32_t x = 0; x <= c->width; ++x)
                out.push_back(float(c->get_corner(x, y)->height));
        return out;
    }
};
} // namespace

// Settings 1 to 8 and 11 take the answer, 9 does nothing; flags 1, 2, 4 and 5 flip, 3 does
// nothing; a prompt without an answer leaves the value.
TEST_F(CityEdit, SettingsAndFlags) {
    struct Case {
        const char* command;
        int32_t value;
        Answers answers;
        std::function<float()> read;
        float expected;
    };
    const Case cases[] = {
        {"edit_enter_view_setting", 1, {"12.5"}, [] { return city_view.raise_radius; }, 12.5f},
        {"edit_enter_view_setting", 2, {"13"}, [] { return city_view.flatten_radius; }, 13.0f},
        {"edit_enter_view_setting", 3, {"64"}, [] { return city_view.rect_grid_step; }, 64.0f},
        {"edit_enter_view_setting", 4, {"-50"}, [] { return city_view.rect_height; }, -50.0f},
        {"edit_enter_view_setting", 5, {"8"}, [] { return city_edit_state.place_decor_step; }, 8.0f},
        {"edit_enter_view_setting", 6, {"16"}, [] { return city_edit_state.city_decor_step; }, 16.0f},
        {"edit_enter_view_setting", 7, {"32"}, [] { return city_view.block_grid_step; }, 32.0f},
        {"edit_enter_view_setting", 8, {"120"}, [] { return city_view.storey_height; }, 120.0f},
        {"edit_enter_view_setting", 11, {"3.5"}, [] { return city_edit_state.setting_11; }, 3.5f},
        {"edit_enter_view_setting", 1, {std::nullopt}, [] { return city_view.raise_radius; }, 12.5f},
        {"edit_enter_view_byte", 1, {"300"}, [] { return float(city_edit_state.marker); }, 44.0f},
        {"edit_toggle_view_flag", 1, {}, [] { return float(city_edit_state.snap_x); }, 1.0f},
        {"edit_toggle_view_flag", 2, {}, [] { return float(city_edit_state.snap_y); }, 1.0f},
        {"edit_toggle_view_flag", 4, {}, [] { return float(city_edit_state.city_show); }, 0.0f},
        {"edit_toggle_view_flag", 5, {}, [] { return float(city_edit_state.place_show); }, 0.0f},
        {"edit_toggle_view_flag", 1, {}, [] { return float(city_edit_state.snap_x); }, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + std::to_string(c.value));
        run(c.command, c.value, c.answers);
        EXPECT_FLOAT_EQ(c.read(), c.expected);
    }
    const CityEditState before = city_edit_state;
    const float x_step = city_view.raise_radius;
    run("edit_enter_view_setting", 9, {"99"});
    run("edit_toggle_view_flag", 3);
    EXPECT_EQ(std::memcmp(&before, &city_edit_state, sizeof before), 0);
    EXPECT_FLOAT_EQ(city_view.raise_radius, x_step);
}

// A 3 x 3 24-bit bitmap sets the corner heights of a 2 x 2 city from its blue bytes; a new city
// from a 9 x 5 image is 8 x 4 and shown.
TEST_F(CityEdit, TerrainFromABitmap) {
    write_file("h.bmp", bitmap_bytes(3, 3, 24, [](int x, int y) { return uint8_t(x * 100 + y * 10); }));
    run("edit_load_terrain_from_bmp", 0, {"0", "255"}, {"h.bmp"});
    ASSERT_EQ(platform_file_dialog_requests().size(), 1u);
    EXPECT_EQ(platform_file_dialog_requests()[0].title, "(^_^) Load Terrain From Bmp (^_^)");
    EXPECT_EQ(heights(city), (std::vector<float>{0, 100, 200, 10, 110, 210, 20, 120, 220}));
    EXPECT_EQ(editor_prompt_titles(), (std::vector<std::string>{"Enter z for color 0", "Enter z for color 255"}));

    run("edit_load_terrain_from_bmp", 0, {"-10", "500"}, {"h.bmp"});
    EXPECT_FLOAT_EQ(city->get_corner(1, 0)->height, -10.0f + 510.0f * 100.0f / 255.0f);
    run("edit_load_terrain_from_bmp", 0, {"7", std::nullopt}, {"h.bmp"});
    EXPECT_FLOAT_EQ(city->get_corner(1, 0)->height, -10.0f + 510.0f * 100.0f / 255.0f) << "no second answer";

    write_file("wide.bmp", bitmap_bytes(9, 5, 8, [](int x, int) { return uint8_t(x); }));
    run("edit_load_terrain_from_bmp", 1, {"0", "255"}, {"wide.bmp"});
    City* made = city_view.get_city();
    ASSERT_NE(made, city);
    EXPECT_EQ(made->width, 8);
    EXPECT_EQ(made->height, 4);
    EXPECT_FLOAT_EQ(made->get_corner(8, 4)->height, 8.0f);
}

// Bitmaps the command cannot use, and a city file outside the list, are refused with a message
// naming the file; the city stays as it was.
TEST_F(CityEdit, RefusedBitmapsAndFilesNameTheFile) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        int32_t value;
    };
    const Case cases[] = {
        {"small.bmp", bitmap_bytes(2, 2, 24, [](int, int) { return uint8_t(9); }), 0},
        {"deep.bmp", bitmap_bytes(3, 3, 16, [](int, int) { return uint8_t(9); }), 0},
        {"cut.bmp", bitmap_bytes(3, 3, 24, [](int, int) { return uint8_t(9); }, 5), 0},
        {"cut1.bmp", bitmap_bytes(4, 4, 32, [](int, int) { return uint8_t(9); }, 1), 1},
        {"text.bmp", {'h', 'e', 'l', 'l', 'o'}, 1},
    };
    const std::vector<float> before = heights(city);
    const int32_t cities = city_array.cities.count;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_file(c.name, c.bytes);
        platform_message_box_reset_log();
        run("edit_load_terrain_from_bmp", c.value, {"0", "255"}, {c.name});
        EXPECT_NE(platform_message_box_last_text().find(c.name), std::string::npos)
            << platform_message_box_last_text();
        EXPECT_EQ(city_view.get_city(), city);
        EXPECT_EQ(heights(city), before);
        EXPECT_EQ(city_array.cities.count, cities);
    }
    platform_message_box_reset_log();
    run("edit_load_city_file", -1, {}, {"CITY\\NOWHERE.MAP"}, const_cast<char*>("Load"));
    EXPECT_NE(platform_message_box_last_text().find("NOWHERE.MAP"), std::string::npos);
    EXPECT_EQ(city_view.get_city(), city);
}

// A city saved under a chosen name is listed and loads back into a new city with its heights.
TEST_F(CityEdit, SaveThenLoadACityFile) {
    city->get_corner(1, 1)->height = 42.0f;
    run("edit_save_city_file", 0, {}, {"CITY\\EDIT.MAP"});
    ASSERT_TRUE(std::filesystem::exists("CITY/EDIT.MAP"));
    ASSERT_NE(city_file_array.find("EDIT.MAP"), nullptr);
    EXPECT_TRUE(platform_file_dialog_requests().back().save);
    EXPECT_EQ(platform_file_dialog_requests().back().default_extension, "MAP");

    run("edit_load_city_file", -1, {}, {"CITY\\EDIT.MAP"}, const_cast<char*>("(^_^) Load CityFile (^_^)"));
    EXPECT_EQ(platform_file_dialog_requests().back().title, "(^_^) Load CityFile (^_^)");
    City* loaded = city_view.get_city();
    ASSERT_NE(loaded, city);
    EXPECT_EQ(loaded->width, 2);
    EXPECT_EQ(heights(loaded), heights(city));
    EXPECT_GE(loaded->city_res_id, 1) << "a blank city has a record";
}

// Delete-all asks first: No (or nobody answering) keeps everything, Yes deletes from the last.
// The texture override needs one model among the selected decor.
TEST_F(CityEdit, DecorDeletionAndTheTextureRefusal) {
    DecorInfo* tree = decor_info_array.add("TREE01", "");
    DecorInfo* bench = decor_info_array.add("BENCH01", "");
    for (DecorInfo* model : {tree, tree, bench})
        decor_array.add(city->city_id, 0, model);
    ASSERT_EQ(city->decor_ids.count, 3);
    city->get_decor(1)->selected = city->get_decor(3)->selected = 1;
    run("edit_set_decor_texture", 0, {}, {"TEXTURE\\NEW.TGA"});
    EXPECT_TRUE(platform_file_dialog_requests().empty()) << "refused before the dialog";
    EXPECT_EQ(editor_status_log().back(), "Not all selected decor use the same file, unable to change texture~!!");

    run("edit_clear_decor_shadow", 0);
    EXPECT_EQ(tree->shadow_id, 0);
    run("edit_enter_shadow_width", 0, {"60"});
    EXPECT_FLOAT_EQ(tree->shadow_width, 60.0f);
    EXPECT_FLOAT_EQ(bench->shadow_width, 60.0f);

    platform_message_box_script({MBA_NO});
    run("edit_delete_all_decor", 0);
    EXPECT_EQ(city->decor_ids.count, 3);
    run("edit_delete_all_decor", 0); // nobody answers: No
    EXPECT_EQ(city->decor_ids.count, 3);
    run("edit_delete_selected_decor", 0);
    EXPECT_EQ(city->decor_ids.count, 1);
    EXPECT_EQ(editor_status_log().back(), "2 decor(s) deleted.");
    platform_message_box_script({MBA_YES});
    run("edit_delete_all_decor", 0);
    EXPECT_EQ(city->decor_ids.count, 0);
}

// Group 28 switches types 28 to 37 together, judged by type 28; boundary planes are added once
// each and the current index is clamped after a delete; the emitter value -3 is stored as 0 and
// the stored number reaches the selected emitters even without an answer.
TEST_F(CityEdit, VisibilityPlanesAndEmitters) {
    city_view.type_visible[28] = 0;
    city_view.type_visible[30] = 1;
    run("edit_toggle_object_visibility", 28);
    for (int t = 28; t <= 37; ++t)
        EXPECT_EQ(city_view.type_visible[t], 1) << t;
    EXPECT_EQ(city_view.type_visible[38], 1) << "outside the group: as it started";
    EXPECT_EQ(editor_status_log().back(), "cmd shown");

    PlaneEq a{1, 0, 0, 5}, b{0, 1, 0, 7};
    DynArray& planes = city->mouse_limit_planes;
    while (planes.count) // the city's own limits gone: only the editor's planes
        planes.remove_at(planes.count);
    for (const PlaneEq* p : {&a, &b, &a})
        planes.add_unique(p);
    ASSERT_EQ(planes.count, 2);
    city_edit_state.current_plane = 2;
    run("edit_delete_clip_plane", 0);
    EXPECT_EQ(planes.count, 1);
    EXPECT_EQ(city_edit_state.current_plane, 1) << "clamped to the list";
    run("edit_delete_clip_plane", 0);
    EXPECT_EQ(planes.count, 0);
    EXPECT_EQ(city_edit_state.current_plane, 0);

    const int32_t first = walker_emitter_array.add(city->city_id, 10, 10);
    const int32_t second = walker_emitter_array.add(city->city_id, 20, 20);
    WalkerEmitter* picked = city->get_walker_emitter(1);
    WalkerEmitter* other = city->get_walker_emitter(2);
    ASSERT_NE(picked, nullptr);
    ASSERT_NE(other, nullptr);
    picked->selected = 1;
    other->capacity_weight = 9;
    run("edit_enter_emitter_value", 0, {"-3"});
    EXPECT_EQ(int(city_edit_state.emitter_number), 0);
    EXPECT_EQ(int(picked->capacity_weight), 0);
    city_edit_state.emitter_number = 12;
    run("edit_enter_emitter_value", 0, {std::nullopt});
    EXPECT_EQ(int(picked->capacity_weight), 12) << "written without an answer";
    EXPECT_EQ(int(other->capacity_weight), 9) << "not selected";
    run("edit_set_emitter_kind", WalkerEmitter::TOURIST);
    EXPECT_EQ(picked->kind, WalkerEmitter::TOURIST);
    EXPECT_EQ(int(city_edit_state.emitter_kind), int(WalkerEmitter::TOURIST));
    for (int32_t id : {second, first})
        walker_emitter_array.del(id);
}

// With nothing scripted (a run), every prompting command ends at its prompt and every dialog
// command ends unchanged.
TEST_F(CityEdit, WithoutAnswersNothingChanges) {
    const std::vector<float> before = heights(city);
    const float x_step = city_view.raise_radius;
    const int32_t cities = city_array.cities.count;
    for (const char* command : {"edit_enter_view_setting", "edit_enter_view_byte", "edit_new_city",
                                "edit_load_terrain_from_bmp", "edit_load_city_file", "edit_save_city_file",
                                "edit_enter_shadow_width", "edit_enter_city_light_value"})
        run(command, 1);
    EXPECT_EQ(heights(city), before);
    EXPECT_FLOAT_EQ(city_view.raise_radius, x_step);
    EXPECT_EQ(city_array.cities.count, cities);
    EXPECT_EQ(city_view.get_city(), city);
    EXPECT_FALSE(std::filesystem::exists("CITY/EDIT.MAP"));
    run("edit_new_city", 0, {"5", "3"});
    ASSERT_NE(city_view.get_city(), city);
    EXPECT_EQ(city_view.get_city()->width, 5);
    EXPECT_EQ(city_view.get_city()->height, 3);
}

// The city's shadow picker: a click on the overview picture inside a shadow's scaled frame gives
// that shadow to the models of the selected decor; a click beside the picture gives nothing.
TEST_F(CityEdit, TheShadowPickerGivesTheClickedShadow) {
    DecorInfo* tree = decor_info_array.add("TREE01", "");
    decor_array.add(city->city_id, 0, tree);
    city->get_decor(1)->selected = 1;
    ShadowInfo shadows[2] = {};
    shadows[0].number = 1, shadows[0].left = 0, shadows[0].top = 0, shadows[0].right = 9, shadows[0].bottom = 9;
    shadows[1].number = 2, shadows[1].left = 20, shadows[1].top = 0, shadows[1].right = 29, shadows[1].bottom = 9;
    shadow_res.rec_array = shadows;
    shadow_res.rec_count = 2;
    EditOverview picture{64, 32};
    city_edit_menu.overview = &picture;
    city_edit_menu.overview_scale = 2.0f;
    struct Case {
        int32_t x, y;
        int16_t shadow;
    };
    for (const Case& c : {Case{40 + 45, 40 + 5, 2}, Case{40 + 5, 40 + 5, 1}, Case{40 + 200, 40 + 5, 1}}) {
        SCOPED_TRACE(c.x);
        scripted::mouse(EVENT_LEFT_PRESS, c.x, c.y, uint32_t(100000 + c.x * 1000));
        edit_pick_shadow_city();
        EXPECT_EQ(tree->shadow_id, c.shadow);
    }
    scripted::reset();
    city_edit_menu.overview = nullptr;
    shadow_res.rec_array = nullptr;
    shadow_res.rec_count = 0;
}

// The model choice takes the chosen file's model as the city's placement model and keeps its
// folder for the next dialog; choosing it again changes nothing.
TEST_F(CityEdit, TheModelChoiceSetsThePlacementModel) {
    DecorInfo* tree = decor_info_array.add("TREE01", "MODEL\\EXTERIOR\\DECOR\\");
    run("edit_choose_decor_model", 0, {}, {"MODEL\\EXTERIOR\\DECOR\\TREE01.SMO"});
    ASSERT_EQ(platform_file_dialog_requests().size(), 1u);
    EXPECT_EQ(platform_file_dialog_requests()[0].initial_folder, "MODEL\\EXTERIOR\\DECOR\\");
    EXPECT_EQ(platform_file_dialog_requests()[0].filters.size(), 2u);
    EXPECT_EQ(city_edit_state.city_placement_model, tree);
    EXPECT_EQ(place_view.decor_model, nullptr);
    run("edit_choose_decor_model", 0, {}, {"MODEL\\EXTERIOR\\DECOR\\TREE01.SMO"});
    EXPECT_EQ(city_edit_state.city_placement_model, tree);
    run("edit_choose_decor_model", 0, {}, {""}); // cancelled
    EXPECT_EQ(city_edit_state.city_placement_model, tree);
    decor_info_array.release(tree);
    city_edit_state.city_placement_model = nullptr;
}

// The selected city light's fields take the answers (each marks the light changed), its colour
// the chosen one; with no light selected nothing is asked.
TEST_F(CityEdit, CityLightValuesAndColour) {
    Scene* scene = city_view.get_scene();
    ASSERT_NE(scene, nullptr);
    Light* light = scene->add_light();
    ASSERT_NE(light, nullptr);
    run("edit_enter_city_light_value", 6, {"300"});
    EXPECT_TRUE(editor_prompt_titles().empty()) << "no light selected";
    city_edit_state.selected_light = scene->get_light_count() - 1;
    light->changed = 0;
    run("edit_enter_city_light_value", 6, {"300"});
    EXPECT_FLOAT_EQ(light->range, 300.0f);
    EXPECT_EQ(light->changed, 1);
    run("edit_enter_city_light_value", 7, {"0.5"});
    EXPECT_FLOAT_EQ(light->intensity, 0.5f);
    run("edit_enter_city_light_value", 1, {"-20"});
    EXPECT_FLOAT_EQ(light->position[0], -20.0f);
    EXPECT_EQ(editor_prompt_titles().back(), "Enter pos_x");
    editor_colour_script({0xFF102030u});
    run("edit_choose_city_light_colour", 0);
    EXPECT_EQ(light->colour[0], 0x10);
    EXPECT_EQ(light->colour[1], 0x20);
    EXPECT_EQ(light->colour[2], 0x30);
    city_edit_state.selected_light = -1;
}
