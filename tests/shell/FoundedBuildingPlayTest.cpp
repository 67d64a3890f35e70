// A restaurant founded in the building for sale stands in the city as its own building, on the
// whole program over the sample data: a sandbox game from the title menu and a one-storey
// pizzeria founded in Market Street's two-storey building through the wizard, as a player founds
// it. Seen from one camera before and after, the ground storey's wall stands where it stood and
// the old building's upper storey is gone (behind its old roof the city shows); the building is the walls of its pieces (the facade
// models the building-mesh builder made); the upgrade screen lists the pieces it may buy and
// shows the building.
#include "WizardFound.h"
#include "city/Building.h"
#include "item/FirmUpgradeArray.h"
#include "item/FUpgrRes.h"
#include "platform/math/MathLib.h"
#include "render/Math3D.h"
#include "scene/ViewCamera.h"
#include "screens/hud/UgExtIn.h"

#include <set>
#include <string>

namespace {
class FoundedBuildingPlay : public WizardFound {
protected:
    struct Spot {
        int32_t x = 0, y = 0;
        bool seen = false;
    };
    // A point of the building's frame (about its middle, z up) in the world.
    static D3DVECTOR world_point(Building& b, D3DVECTOR p) {
        D3DMATRIX m;
        matrix_rotation_z(m, b.h_dir);
        D3DVECTOR centre{};
        b.get_position(&centre);
        matrix_set_position(m, centre);
        point_transform(p, m);
        return p;
    }
    // Where such a point is on the screen, and how far from the camera.
    static Spot on_screen(Building& b, const D3DVECTOR& p, float* depth = nullptr) {
        Spot s;
        float d = 0;
        s.seen = city_view.view3d->project(world_point(b, p), &s.x, &s.y, &d);
        if (depth) *depth = d;
        return s;
    }
    static float depth_of(Building& b, const D3DVECTOR& p) {
        float d = 0;
        on_screen(b, p, &d);
        return d;
    }
};
} // namespace

TEST_F(FoundedBuildingPlay, APizzeriaInTheBuildingForSaleStandsAsItsOwnBuilding) {
    misc.set_random_seed(1);
    use_steady_clock();
    play_sandbox_from_title();
    City* city = city_view.get_city();
    ASSERT_NE(city, nullptr);
    Building* sale = nullptr;
    for (int32_t n = 1; n <= city->building_ids.count && !sale; ++n)
        if (Building* b = city->get_building(n); b && !b->as_firm() && b->sale_mode == 3) sale = b;
    ASSERT_NE(sale, nullptr) << "Baytown has a building for sale";
    ASSERT_EQ(sale->top_storey, 2);
    const int32_t sale_recno = sale->recno;
    EXPECT_GE(sale->upgrade_ids.count, 3) << "its ground storey, first storey and roof";

    // The plot step frames the building; the camera is kept for both looks.
    ASSERT_TRUE(open_plot_step());
    click(bd.building_rows[0].button);
    for (int32_t i = 0; i < 60; ++i)
        step();
    input_frame();
    ViewCamera camera;
    city_view.view3d->get_camera(&camera);
    camera.distance = 2200, camera.tilt = 0.35f;
    city_view.view3d->set_camera(&camera);
    input_frame();

    // The side facing the camera: of the four side walls' middles, the one whose point a step
    // outwards comes nearer. Its middle at 80 (the ground storey) and 240 (the first storey).
    const float x1 = -368, y1 = -368, x2 = 240, y2 = 112, mx = (x1 + x2) / 2, my = (y1 + y2) / 2;
    const D3DVECTOR sides[4][2] = {{{x2, my, 80}, {1, 0, 0}},
                                   {{x1, my, 80}, {-1, 0, 0}},
                                   {{mx, y2, 80}, {0, 1, 0}},
                                   {{mx, y1, 80}, {0, -1, 0}}};
    int32_t facing = 0;
    float best = 1e9f;
    for (int32_t k = 0; k < 4; ++k) {
        const D3DVECTOR out{sides[k][0].x + sides[k][1].x * 40, sides[k][0].y + sides[k][1].y * 40, 80};
        const float gain = depth_of(*sale, out) - depth_of(*sale, sides[k][0]);
        if (gain < best) best = gain, facing = k;
    }
    // And the old roof by the far wall: once the building is a storey lower, what lies behind
    // it shows there.
    const D3DVECTOR low = sides[facing][0], far = sides[facing ^ 1][0],
                    high{far.x - sides[facing ^ 1][1].x * 24, far.y - sides[facing ^ 1][1].y * 24, 322},
                    ground{low.x + sides[facing][1].x * 300, low.y + sides[facing][1].y * 300, 0};
    const Spot at_low = on_screen(*sale, low), at_high = on_screen(*sale, high), at_ground = on_screen(*sale, ground);
    ASSERT_TRUE(at_low.seen && at_high.seen && at_ground.seen);
    const uint32_t low_before = screen_pixel(at_low.x, at_low.y), high_before = screen_pixel(at_high.x, at_high.y),
                   grass = screen_pixel(at_ground.x, at_ground.y);
    EXPECT_GT(pixel_gap(low_before, grass), 40) << "the old building's ground storey";
    EXPECT_GT(pixel_gap(high_before, grass), 40) << "the old building's roof over its first storey";
    click(bd.close_button);

    // A one-storey pizzeria founded there.
    const int32_t pizzeria = firm_res.find_code("PIZZERIA");
    ASSERT_GE(pizzeria, 0);
    ASSERT_TRUE(open_plot_step());
    const std::vector<int32_t> before = own_firms();
    found(pizzeria, 1);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(last_box(), "") << "founded without an error";
    EXPECT_EQ(occupier_array.get(sale_recno) ? occupier_array.get(sale_recno)->as_building() != nullptr &&
                                                    !occupier_array.get(sale_recno)->as_firm()
                                              : false,
              false)
        << "the building for sale is gone";
    Firm* made = nullptr;
    for (int32_t recno : own_firms())
        if (std::find(before.begin(), before.end(), recno) == before.end()) made = firm_of(occupier_array.get(recno));
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(made->firm_kind, pizzeria);
    // Its pieces are the facade models of its size and kind: the ground storey and the roof.
    std::set<std::string> pieces;
    for (int32_t n = 1; n <= made->upgrade_ids.count; ++n)
        if (const FirmUpgrade* u = made->get_upgrade_item(n))
            if (const UpgradeItem* item = firm_upgrade_item_res.get(u->upgrade_id)) pieces.insert(item->model_name);
    EXPECT_EQ(pieces, (std::set<std::string>{"B33GF", "B33RF"}));

    for (int32_t i = 0; i < 3; ++i)
        input_frame();
    city_view.view3d->set_camera(&camera);
    input_frame();
    const uint32_t low_after = screen_pixel(at_low.x, at_low.y), high_after = screen_pixel(at_high.x, at_high.y);
    EXPECT_GT(pixel_gap(low_after, grass), 40) << "the pizzeria's ground storey stands";
    EXPECT_LE(pixel_gap(low_after, low_before), 24) << "where the old one stood, in the same facade";
    EXPECT_GT(pixel_gap(high_after, high_before), 40) << "the old building's upper storey is gone";

    // The upgrade screen of the pizzeria: the pieces it may buy, and its building in the preview.
    for (int32_t i = 0; i < 8 && city_view.get_selected_firm() != made; ++i)
        key(KEY_SPACE);
    ASSERT_EQ(city_view.get_selected_firm(), made);
    input_frame();
    click(bot_menu_bar.bar_buttons[BotBar::UPGRADE]);
    UgExtIn& ui = upgrade_exterior_panel;
    ASSERT_EQ(ui.visible, 1);
    input_frame();
    std::set<std::string> offered;
    for (const UgExtIn::UpgradeRow& row : ui.upgrade_rows)
        if (const UpgradeItem* item = firm_upgrade_item_res.get(row.upgrade_id)) offered.insert(item->name);
    EXPECT_EQ(offered, (std::set<std::string>{"Shop sign", "Awning", "Roof garden"}));
    EXPECT_EQ(ui.piece_count, 2) << "the preview builds the ground storey and the roof";
    EXPECT_GT(standing_out(screen_rect(263, 82, 432, 251), 60), 400) << "the building in the preview";
    EXPECT_EQ(platform_message_box_last_text(), "") << "no error shown on the way";
}
