#pragma once
// A tutorial played on the whole program in the second campaign's two-storey Bay Loft: the
// campaign book's second campaign, its first tutorial passed as its boxes allow (the tests are
// not about it), and Space until the loft is entered on its ground storey.
#include "PlayerInput.h"
#include "firm/Firm.h"
#include "firm/FirmArray.h"
#include "game/Tutorial.h"
#include "game/TutorialPanel.h"
#include "interior/Floor.h"
#include "platform/math/MathLib.h"
#include "scene/View3D.h"
#include "scene/ViewCamera.h"
#include "screens/front/OpMenu.h"
#include "screens/front/SelCmp.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

class LoftTutorialPlay : public PlayerInput {
protected:
    void TearDown() override {
        option_menu.quit_to_title(0);
        PlayerInput::TearDown();
        // The road cache this run wrote would stand in for the roads of later tests.
        std::filesystem::remove(std::filesystem::path(MV_GAME_DIR) / "MAP" / "NORTHBAY" / "11.ctr");
        cur_game.campaign_id = cur_game.scenario_id = 0;
    }
    static Firm* loft() {
        for (int32_t n = 1; n <= firm_array.size(); ++n)
            if (Firm* f = firm_array.get_firm(n); f && !std::strcmp(f->get_name(), "Bay Loft")) return f;
        return nullptr;
    }
    // The camera looking straight down on a storey, the whole of it between the bars.
    static void look_down_on(const Floor* storey) {
        ViewCamera camera;
        city_view.view3d->get_camera(&camera);
        D3DVECTOR middle{storey->width * 8.0f, storey->height * 8.0f, 0};
        point_transform(camera.target, middle, storey->matrix);
        camera.heading = -1.5707963f, camera.tilt = 1.45f, camera.distance = 1000;
        camera.pan(0, 120);
        city_view.view3d->set_camera(&camera);
        input_frame();
    }
    static int32_t step_now() { return tutorial_state.get_cur_step(); }
    // Frames until the tutorial has moved past the step.
    static void await_past(int32_t step) {
        for (int32_t i = 0; i < 30 && step_now() == step; ++i)
            input_frame();
    }
    // The panel's Next.
    void next() {
        ASSERT_TRUE(tutorial_panel.next_button_shown()) << "step " << step_now();
        const int32_t step = step_now();
        click(tutorial_panel.next_button);
        ASSERT_EQ(step_now(), step + 1) << "Next moves on";
    }
    // The campaign started and the loft entered (the tutorials pick a restaurant of the first
    // campaign by name, which Northbay has not: they keep the loft); then the tutorial run as
    // the campaign's script runs it (`run_tutorial`), the camera at rest.
    void into_the_loft_with_tutorial(int8_t tutorial) {
        use_steady_clock();
        start_program();
        main_menu.close();
        select_campaign_panel.open();
        select_campaign_panel.choose(2);
        input_frame();
        while (tutorial_state.tutorial_number == 1 && step_now() < tutorial_state.box_count - 1)
            tutorial_state.next_step();
        input_frame();
        if (tutorial_state.tutorial_number == 1) click(tutorial_panel.complete_button);
        ASSERT_EQ(tutorial_state.tutorial_number, 0);
        Firm* f = loft();
        ASSERT_NE(f, nullptr);
        for (int32_t i = 0; i < 4 && city_view.get_selected_firm() != f; ++i)
            key(KEY_SPACE);
        ASSERT_EQ(city_view.get_selected_firm(), f);
        ASSERT_GE(city_view.mode, 1);
        ASSERT_LE(city_view.mode, 9);
        ASSERT_EQ(city_view.get_place(), f->get_floor(1)) << "the ground storey shown";
        run_recorded_tutorial(tutorial);
        input_frame();
        ASSERT_EQ(tutorial_state.tutorial_number, tutorial);
        ASSERT_EQ(city_view.get_selected_firm(), f);
        for (int32_t i = 0; i < 300 && city_view.camera_manager.progress < 1.0f; ++i)
            input_frame();
    }
};
