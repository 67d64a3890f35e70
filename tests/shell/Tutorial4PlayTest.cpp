// Tutorial 4 (the kitchen, the storeys and a recipe) on the whole program over the sample
// data, in the second campaign's two-storey Bay Loft: its first step lets through only a
// double click that falls into a room of the storey shown, the room picked where the mouse
// is, and the storey sees that double click.
#include "LoftTutorialPlay.h"
#include "interior/Floor.h"
#include "interior/Room.h"
#include "mesh/Actor.h"
#include "view/CityView.h"

namespace {

class Tutorial4Play : public LoftTutorialPlay {
protected:
    // Two presses and releases in quick succession at a cell of the storey shown.
    void double_click_cell(const Floor* storey, int32_t cx, int32_t cy) {
        int32_t sx = 0, sy = 0;
        ASSERT_TRUE(storey_cell_point(storey, cx, cy, sx, sy));
        double_click_at(sx, sy);
    }
};

} // namespace

TEST_F(Tutorial4Play, ItsFirstStepTakesADoubleClickIntoARoomOfTheStoreyShown) {
    into_the_loft_with_tutorial(4);
    if (HasFatalFailure()) return;
    Floor* ground = loft()->get_floor(1);
    const Room* kitchen = nullptr;
    for (int32_t n = 1; n <= ground->room_count(); ++n)
        if (const Room* r = ground->get_room(n); r && r->kind == 1) kitchen = r;
    ASSERT_NE(kitchen, nullptr);
    EXPECT_FALSE(tutorial_panel.next_button_shown()) << "the step waits for the double click";

    // The free cell of the kitchen that shows highest on the screen, clear of the bars below.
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
    // A single click there is swallowed: the storey does not see it.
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
