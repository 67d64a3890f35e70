#pragma once
// The scene editor's test interior: the sample item, item-set, unit-model and script tables of
// the built game folder, an empty 24 x 20 place shown by the interior view through a 3D view of
// its own, and scripted prompt, chooser, dialog and question answers.
#include "../item/SampleItemSet.h"
#include "tables/GamePlayRes.h"

#include "city/DecorArray.h"
#include "city/DecorRes.h"
#include "city/EditorPrompt.h"
#include "interior/FloorArray.h"
#include "interior/Place.h"
#include "item/ModelRes.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "render/VgaBuf.h"
#include "scene/View3D.h"
#include "scene/ViewCamera.h"
#include "script/ScriptRes.h"
#include "unit/UnitArray.h"
#include "unit/UnitRes.h"
#include "view/CurveArray.h"
#include "view/PlaceEditCommands.h"
#include "view/PlaceView.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

class PlaceEditFixture : public ::testing::Test {
protected:
    using Answers = std::vector<std::optional<std::string>>;
    std::filesystem::path here = std::filesystem::current_path();
    std::filesystem::path scratch;
    View3D view;
    VgaBuf target;
    Place* place = nullptr;
    int16_t place_no = 0;
    int32_t saved_max_area = 0;

    // The tables the editor reads, and the tuning table and model folders the item table reads,
    // released again. The game's tuning constants are not set: the tests after these find them
    // as they were.
    static void SetUpTestSuite() {
        std::filesystem::current_path(MV_GAME_DIR);
        find_sample_models();
        game_set.init();
        game_set.open_set(game_set.find_set("STD"));
        game_play_res.load("RESOURCE\\GAMEPLAY.RES", false);
        particle_emitter_res.init();
        firm_res.init_code();
        ingred_res.init();
        recipe_res.init();
        beverage_res.init();
        room_res.init();
        shadow_res.init();
        item_res.init();
        item_set_res.init();
        unit_res.init();
        model_res.init();
        script_res.init();
    }
    static void TearDownTestSuite() {
        script_res.deinit();
        model_res.deinit();
        unit_res.deinit();
        close_sample_items();
        game_play_res.free();
    }
    void SetUp() override {
        std::filesystem::current_path(MV_GAME_DIR);
        scratch = std::filesystem::temp_directory_path() /
                  ("mv-place-edit-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(scratch);
        saved_max_area = Place::max_area;
        Place::max_area = 4;
        place = new_place(24, 20);
        place_no = int16_t(place->recno);
        view.init();
        target.width = 640;
        target.height = 480;
        view.set_viewport(&target, &target, 0, 0, 639, 479);
        ViewCamera cam;
        cam.init();
        cam.target = {100, 80, 0};
        cam.heading = 0.5f;
        cam.tilt = 0.8f;
        cam.distance = 300;
        view.set_camera(&cam);
        place_view.view3d = &view;
        place_view.view = &view;
        place_view.set_place(place_no);
        view.set_scene(place->scene);
        editor_prompt_reset();
        platform_file_dialog_reset_log();
        platform_message_box_reset_log();
        city_edit_state = CityEditState{};
    }
    void TearDown() override {
        editor_prompt_reset();
        platform_file_dialog_script({});
        platform_message_box_script({});
        place_view.set_place(0);
        place_view.view3d = nullptr;
        place_view.view = nullptr;
        place_view.mode = place_view.prev_mode = 0;
        place_view.selected_light = -1;
        place_view.selected_unit = 0;
        place_view.camera_manager = CamMan{};
        curve_array.deinit();
        decor_array.deinit();
        floor_array.free_all();
        unit_array.free_all();
        Place::max_area = saved_max_area;
        std::filesystem::current_path(here);
        std::error_code ec;
        std::filesystem::remove_all(scratch, ec);
    }
    // A new place of that size in the floor array: open inside a shareable wall.
    static Place* new_place(int32_t w, int32_t h) {
        auto* p = new Place;
        floor_array.add(p);
        p->init(0, w, h, nullptr);
        p->clear();
        return p;
    }
    // Runs the command on an item of that value with the scripted answers.
    static void run(const char* command, int32_t value = 0, const Answers& prompts = {},
                    const std::vector<std::string>& dialogs = {}, const std::vector<std::optional<int32_t>>& choices = {}) {
        EditMenuItem::Callback f = find_place_edit_command(command);
        ASSERT_NE(f, nullptr) << command;
        EditMenuItem item("cmd", "", "", value, nullptr, f, nullptr);
        editor_prompt_script(prompts);
        platform_file_dialog_script(dialogs);
        editor_chooser_script(choices);
        item.callback(&item);
    }
    std::string in_scratch(const char* name) const { return (scratch / name).string(); }
};
