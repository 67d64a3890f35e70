// Tutorial 4 (the kitchen, the storeys and a recipe) on the whole program over the sample
// data, in the second campaign's two-storey Bay Loft: its first step lets through only a
// double click that falls into a room of the storey shown, the room picked where the mouse
// is, and the storey sees that double click.
#include "PlayerInput.h"
#include "firm/Firm.h"
#include "firm/FirmArray.h"
#include "game/Tutorial.h"
#include "game/TutorialPanel.h"
#include "interior/Floor.h"
#include "interior/Room.h"
#include "screens/front/MainMenu.h"
#include "screens/front/OpMenu.h"
#include "screens/front/SelCmp.h"
#include "scene/View3D.h"
#include "view/CityView.h"
#include "mesh/Actor.h"

#include <cstring>
#include <filesystem>

namespace {

class Tutorial4Play : public PlayerInput {
protected:
    void TearDown() override {
        option_menu.quit_to_title(0);
        PlayerInput::TearDown();
        std::filesystem::remove(std::filesystem::path(MV_GAME_DIR) / "MAP" / "NORTHBAY" / "11.ctr");
        cur_game.campaign_id = cur_game.scenario_id = 0;
    }
    static Firm* loft() {
        for (int32_t n = 1; n <= firm_array.size(); ++n)
            if (Firm* f = firm_array.get_firm(n); f && !std::strcmp(f->get_name(), "Bay Loft")) return f;
        return nullptr;
    }
    static int32_t step_now() { return tutorial_state.get_cur_step(); }
    // Two presses and releases in quick succession at a cell of the storey shown, once the
    // camera has come to rest.
    void double_click_cell(const Floor* storey, int32_t cx, int32_t cy) {
        for (int32_t i = 0; i < 300 && city_view.camera_manager.progress < 1.0f; ++i)
            input_frame();
        int32_t sx = 0, sy = 0;
        ASSERT_TRUE(storey_cell_point(storey, cx, cy, sx, sy));
        double_click_at(sx, sy);
    }
};

} // namespace

TEST_F(Tutorial4Play, ItsFirstStepTakesADoubleClickIntoARoomOfTheStoreyShown) {
    use_steady_clock();
    start_program();
    main_menu.close();
    select_campaign_panel.open();
    select_campaign_panel.choose(2);
    input_frame();
    // The campaign's first tutorial is not this test's: it is passed as its boxes allow.
    while (tutorial_state.tutorial_number == 1 && step_now() < tutorial_state.box_count - 1)
        tutorial_state.next_step();
    input_frame();
    if (tutorial_state.tutorial_number == 1) click(tutorial_panel.complete_button);
    ASSERT_EQ(tutorial_state.tutorial_number, 0);
    Firm* f = loft();
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->get_floor_count(), 2);
    Floor* ground = f->get_floor(1);
    ASSERT_NE(ground, nullptr);
    const Room* kitchen = nullptr;
    for (int32_t n = 1; n <= ground->room_count(); ++n)
        if (const Room* r = ground->get_room(n); r && r->kind == 1) kitchen = r;
    ASSERT_NE(kitchen, nullptr);

    // Space enters the player's restaurants in turn, up to the loft, the view on its ground
    // storey (the tutorial picks the first campaign's bistro by name, which Northbay has not:
    // it keeps the loft).
    for (int32_t i = 0; i < 4 && city_view.get_selected_firm() != f; ++i)
        key(KEY_SPACE);
    ASSERT_EQ(city_view.get_selected_firm(), f);
    ASSERT_GE(city_view.mode, 1);
    ASSERT_LE(city_view.mode, 9);
    ASSERT_EQ(city_view.get_place(), ground) << "the ground storey shown";
    // The campaign's script runs the tutorial as `run_tutorial` does.
    run_recorded_tutorial(4);
    input_frame();
    ASSERT_EQ(tutorial_state.tutorial_number, 4);
    ASSERT_EQ(city_view.get_selected_firm(), f);
    EXPECT_FALSE(tutorial_panel.next_button_shown()) << "the step waits for the double click";

    // A single click into the kitchen is swallowed: nothing is selected.
    // The free cell of the kitchen that shows highest on the screen, clear of the bars below.
    for (int32_t i = 0; i < 300 && city_view.camera_manager.progress < 1.0f; ++i)
        input_frame();
    int32_t cx = -1, cy = -1, sx = 0, sy = 1 << 30;
    for (int32_t y = kitchen->y1; y <= kitchen->y2; ++y)
        for (int32_t x = kitchen->x1; x <= kitchen->x2; ++x) {
            int32_t px = 0, py = 0;
            if (ground->get_room_at(x, y) != kitchen->recno || ground->get_item_overlapping(x, y, nullptr) ||
                !storey_cell_point(ground, x, y, px, py) || py >= sy)
                continue;
            // Nothing stands in the line of sight: a double click on furniture or a person opens
            // its panel.
            float point[3];
            Actor* hit = nullptr;
            city_view.pick_actor(px, py, point, ~0u, ~0u, &hit);
            if (!hit) cx = x, cy = y, sx = px, sy = py;
        }
    ASSERT_GE(cx, 0) << "a free cell of the kitchen on the screen";
    hover(sx, sy);
    click_at(sx, sy);
    const CityView::Pick& noted = city_view.under_mouse;
    EXPECT_FALSE(noted.on_floor && noted.cell_x == cx && noted.cell_y == cy)
        << "a single click does not reach the storey";
    // A double click there reaches it: the view sees the cell under the mouse. (The step
    // itself waits for the spot of an item of record 1, which in the sample data is the door,
    // on the kitchen's wall line outside every room.)
    double_click_cell(ground, cx, cy);
    input_frame();
    EXPECT_TRUE(noted.on_floor) << "the double click reaches the storey";
    EXPECT_EQ(noted.cell_x, cx);
    EXPECT_EQ(noted.cell_y, cy);
    EXPECT_EQ(step_now(), 0);
    EXPECT_EQ(platform_message_box_last_text(), "") << "no error shown on the way";
}
