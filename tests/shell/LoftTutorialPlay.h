#pragma once
// A tutorial played on the whole program in the second campaign's two-storey Bay Loft: the
// campaign book's second campaign, its first tutorial passed as its boxes allow (the tests are
// not about it), and Space until the loft is entered on its ground storey.
#include "CataloguePick.h"
#include "PlayerInput.h"
#include "firm/Firm.h"
#include "firm/FirmArray.h"
#include "food/RecipeArray.h"
#include "food/RecipeRes.h"
#include "game/CampaignVarArray.h"
#include "game/Tutorial.h"
#include "game/TutorialPanel.h"
#include "interior/Floor.h"
#include "platform/math/MathLib.h"
#include "scene/View3D.h"
#include "scene/ViewCamera.h"
#include "screens/front/OpMenu.h"
#include "screens/front/SelCmp.h"
#include "screens/menu/RecipeIn.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

class LoftTutorialPlay : public PlayerInput {
protected:
    // The lesson the campaign's script opens with: the staff screen and its mystery items.
    static constexpr int8_t OPENING_LESSON = 12;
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
    // The catalogue bar clicked as the player clicks it.
    CataloguePick catalogue() {
        return {[this](const Button& b) { click(b); }, [this](int32_t x, int32_t y) { click_at(x, y); }};
    }
    // The recipe book turned, course by course and recipe by recipe, to the recipe of that code.
    bool turn_book_to(const char* code) {
        const int32_t wanted = recipe_res.find_recipe(code);
        for (CategorySlot& course : recipe_menu_interface.category_slots) {
            if (course.count() < 1 || !course.button.drawn) continue;
            click(course.button);
            for (int32_t k = 0; k <= course.count(); ++k) {
                if (recipe_array.get_recipe_id(recipe_menu_interface.current_recipe) == wanted) return true;
                click(recipe_menu_interface.next_recipe_button);
            }
        }
        return false;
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
        // The campaign's visit to the pantry once the first tutorial is done is played by its
        // own test: here the player stays in the city.
        campaign_var_array.add_int("pantry", 1);
        while (tutorial_state.tutorial_number == OPENING_LESSON && step_now() < tutorial_state.box_count - 1)
            tutorial_state.next_step();
        input_frame();
        if (tutorial_state.tutorial_number == OPENING_LESSON) click(tutorial_panel.complete_button);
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
