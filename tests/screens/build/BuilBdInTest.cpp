// The wizard's plot step: which sites it lists and where the rows and headings go, the price
// marks, the selection across city changes, clicks and double clicks, the refused confirms, the
// plot marker, and what the player sees in pixels.
#include "WizardWorld.h"
#include "mesh/Plane.h"
#include "render/Sys3D.h"
#include "scene/View3D.h"
#include "scene/ViewCamera.h"
#include "tables/T_BASIC.h"
#include "ui/Font2D.h"

#include "platform/StbImageWrite.h"
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#include "platform/StbImage.h"
#include "support/ReferencePicture.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {
class PlotStep : public WizardWorld {
protected:
    // The row whose occupier is `recno` in a list, -1 when absent.
    static int32_t row_of(const std::vector<LotRow>& rows, int32_t recno) {
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].occupier_recno == recno) return int32_t(i);
        return -1;
    }
    void open_and_draw() {
        start_wizard();
        draw_plot_step();
    }
};
} // namespace

TEST_F(PlotStep, ListsTheBuildingsForSaleAndEveryPlotInCityOrder) {
    EXPECT_EQ(bd.count_buildings_for_sale(), 2) << "not the restaurant, not sale state 1";
    open_and_draw();
    ASSERT_EQ(bd.building_rows.size(), 2u);
    EXPECT_EQ(bd.building_rows[0].occupier_recno, sale_1);
    EXPECT_EQ(bd.building_rows[1].occupier_recno, sale_2);
    ASSERT_EQ(bd.lot_rows.size(), 3u);
    EXPECT_EQ(bd.lot_rows[0].occupier_recno, lot_small);
    EXPECT_EQ(bd.lot_rows[2].occupier_recno, lot_big);
    EXPECT_EQ(bd.building_row_count, 2);
    EXPECT_EQ(bd.lot_row_count, 3);
    EXPECT_EQ(bd.list_city, city_a);
    // One heading line per list of more than one row.
    EXPECT_EQ(bd.list_scroll_bar.minimum, 1);
    EXPECT_EQ(bd.list_scroll_bar.maximum, 2 + 3 + 1 + 1);

    // A building put up for sale joins the list at the next draw; a cleared list rebuilds.
    occupier_array.get(not_for_sale)->as_building()->sale_mode = 3;
    draw_plot_step();
    ASSERT_EQ(bd.building_rows.size(), 3u);
    EXPECT_EQ(bd.building_rows[1].occupier_recno, not_for_sale) << "city order";
    EXPECT_EQ(bd.list_scroll_bar.maximum, 3 + 3 + 1 + 1);
}

TEST_F(PlotStep, RowsAndHeadingsFollowTheScrollPosition) {
    for (int32_t k = 0; k < 8; ++k) // eleven plots: 2 + 11 rows and two headings scroll to line 6
        add_lot(18 + k % 2 * 3, k / 2 * 4, 3, 3, 1, 10, 0);
    open_and_draw();
    ASSERT_EQ(bd.lot_rows.size(), 11u);
    EXPECT_EQ(bd.list_scroll_bar.maximum, 15);
    struct Case {
        int32_t top;
        int32_t building_y[2];
        bool building_shown[2];
        int32_t lot_y[3]; // plots 0, 1 and 10
        bool lot_shown[3];
        int32_t building_heading, lot_heading;
    };
    const Case cases[] = {
        {1, {264, 280}, {true, true}, {312, 328, 472}, {true, true, false}, 248, 296},
        {2, {248, 264}, {false, true}, {296, 312, 456}, {true, true, false}, 248, 280},
        {3, {232, 248}, {false, false}, {280, 296, 440}, {true, true, false}, 248, 264},
        {5, {200, 216}, {false, false}, {248, 264, 408}, {false, true, false}, -1, 248},
        {6, {184, 200}, {false, false}, {232, 248, 392}, {false, false, true}, -1, 248},
    };
    for (const Case& c : cases) {
        bd.list_scroll_bar.set_position(c.top);
        draw_plot_step();
        ASSERT_EQ(bd.scroll_top(), c.top);
        for (int32_t i = 0; i < 2; ++i) {
            const Button& b = bd.building_rows[size_t(i)].button;
            EXPECT_EQ(b.y1, c.building_y[i]) << "top " << c.top << " building " << i;
            EXPECT_EQ(b.head.visible != 0, c.building_shown[i]) << "top " << c.top << " building " << i;
        }
        const int32_t plots[3] = {0, 1, 10};
        for (int32_t k = 0; k < 3; ++k) {
            const Button& b = bd.lot_rows[size_t(plots[k])].button;
            EXPECT_EQ(b.y1, c.lot_y[k]) << "top " << c.top << " plot " << plots[k];
            EXPECT_EQ(b.head.visible != 0, c.lot_shown[k]) << "top " << c.top << " plot " << plots[k];
        }
        EXPECT_EQ(bd.building_heading_y(c.top), c.building_heading) << "top " << c.top;
        EXPECT_EQ(bd.lot_heading_y(c.top), c.lot_heading) << "top " << c.top;
    }
}

TEST_F(PlotStep, ACityWithoutSitesShowsNoHeadingNoDetailAndKeepsTheScrollRange) {
    city_view.set_city(city_b);
    bd.list_scroll_bar.set_range(1, 10, 1);
    open_and_draw();
    EXPECT_TRUE(bd.building_rows.empty());
    EXPECT_TRUE(bd.lot_rows.empty());
    EXPECT_EQ(bd.building_heading_y(1), -1);
    EXPECT_EQ(bd.lot_heading_y(1), -1);
    EXPECT_EQ(bd.list_scroll_bar.maximum, 10);
    EXPECT_EQ(bd.selected_building(), nullptr);
    EXPECT_EQ(bd.selected_lot(), nullptr);
}

TEST_F(PlotStep, PriceLevelsAreFifthsOfTheFullPriceCappedAtFive) {
    struct Case {
        float price, full;
        int32_t level;
    };
    for (Case c : {Case{0, 20000, -1}, Case{0.9f, 20000, -1}, Case{3999, 20000, 0}, Case{4000, 20000, 1},
                   Case{19999, 20000, 4}, Case{20000, 20000, 5}, Case{90000, 20000, 5}, Case{10, 0, 5}})
        EXPECT_EQ(BuilBdIn::price_level(c.price, c.full), c.level) << c.price << " of " << c.full;
    EXPECT_FLOAT_EQ(BuilBdIn::max_land_cost(), 20000.0f);
    EXPECT_FLOAT_EQ(BuilBdIn::max_building_cost(), 40000.0f);
}

// Another city shown: the row numbers chosen in the old lists are dropped, so nothing of the
// old city can be confirmed and no index runs past the new lists.
TEST_F(PlotStep, ACityChangeClearsBothSelections) {
    open_and_draw();
    bd.site_kind = BuilBdIn::SITE_BUILDING;
    bd.selected_building_row = 1;
    bd.selected_lot_row = 2;
    ASSERT_NE(bd.selected_building(), nullptr);
    city_view.set_city(city_b);
    draw_plot_step();
    EXPECT_EQ(bd.list_city, city_b);
    EXPECT_EQ(bd.selected_building_row, -1);
    EXPECT_EQ(bd.selected_lot_row, -1);
    bd.confirm_site(1, BuilBdIn::SITE_BUILDING);
    EXPECT_TRUE(bd.is_visible()) << "nothing to confirm";
    EXPECT_FALSE(ip.is_visible());
}

TEST_F(PlotStep, AClickChoosesAndFocusesADoubleClickConfirms) {
    open_and_draw();
    call_log.start();
    EXPECT_EQ(click(bd.building_rows[1].button, bd), 1);
    EXPECT_EQ(bd.site_kind, BuilBdIn::SITE_BUILDING);
    EXPECT_EQ(bd.selected_building_row, 1);
    // (The minimap redraws its overlay from the new choice itself: tests/screens/hud/MiniMapTest.cpp.)
    // The camera's move heads for a point of the building's cells.
    const Occupier* o = occupier_array.get(sale_2);
    const D3DVECTOR& goal = city_view.camera_manager.target.target;
    EXPECT_GE(goal.x, float(o->cell_x * 256));
    EXPECT_LE(goal.x, float((o->cell_x + o->cell_width) * 256));
    EXPECT_GE(goal.y, float(o->cell_y * 256));
    EXPECT_LE(goal.y, float((o->cell_y + o->cell_height) * 256));
    EXPECT_EQ(ip.site_width, 4) << "the independent step took the 4-wide site";
    draw_plot_step();
    EXPECT_EQ(bd.building_rows[1].button.pressed, 1);
    EXPECT_EQ(bd.building_rows[0].button.pressed, 0);

    // A plot click presses the plot row alone.
    click(bd.lot_rows[0].button, bd);
    draw_plot_step();
    EXPECT_EQ(bd.site_kind, BuilBdIn::SITE_LOT);
    EXPECT_EQ(bd.lot_rows[0].button.pressed, 1);
    EXPECT_EQ(bd.building_rows[1].button.pressed, 0);

    // The double click on a plot row hands it to the independent step.
    const Button& row = bd.lot_rows[2].button;
    const int32_t x = (row.x1 + row.x2) / 2, y = (row.y1 + row.y2) / 2;
    press(x, y), release(x, y);
    bd.detect(0);
    draw_plot_step();
    press(x, y);
    EXPECT_EQ(bd.detect(0), 1);
    release(x, y);
    EXPECT_FALSE(bd.is_visible());
    EXPECT_TRUE(ip.is_visible());
    EXPECT_EQ(bd.site_kind, BuilBdIn::SITE_LOT);
    EXPECT_EQ(bd.selected_lot_row, 2);
    EXPECT_EQ(bd.selected_lot()->recno, lot_big);
}

TEST_F(PlotStep, ConfirmRefusesAWrongKindARowOutOfTheListAndAVanishedOccupier) {
    open_and_draw();
    for (int32_t row : {-1, 2, 99})
        bd.confirm_site(row, BuilBdIn::SITE_BUILDING);
    bd.confirm_site(0, 3);
    bd.selected_lot_row = -1;
    bd.confirm_site(0, BuilBdIn::SITE_LOT);
    EXPECT_TRUE(bd.is_visible());
    EXPECT_FALSE(ip.is_visible());
    EXPECT_EQ(bd.site_kind, BuilBdIn::SITE_NONE);

    // The building of row 0 is gone: the row names nothing any more.
    Occupier* gone = occupier_array.get(sale_1);
    occupier_array.slots[size_t(sale_1 - 1)] = nullptr;
    bd.confirm_site(0, BuilBdIn::SITE_BUILDING);
    EXPECT_TRUE(bd.is_visible());
    occupier_array.slots[size_t(sale_1 - 1)] = gone;

    // A plot row whose occupier became a building is of the wrong kind.
    bd.lot_rows[0].occupier_recno = uint16_t(sale_1);
    bd.selected_lot_row = 0;
    bd.confirm_site(0, BuilBdIn::SITE_LOT);
    EXPECT_TRUE(bd.is_visible());
    EXPECT_EQ(bd.selected_lot(), nullptr);

    bd.confirm_site(0, BuilBdIn::SITE_BUILDING);
    EXPECT_FALSE(bd.is_visible());
    EXPECT_TRUE(ip.is_visible());
    EXPECT_EQ(bd.site_kind, BuilBdIn::SITE_BUILDING);
}

TEST_F(PlotStep, TheMarkerPulsesGreenOverTheWholePlotOnTheOverlay) {
    EXPECT_EQ(BuilBdIn::marker_green(0), 202);
    EXPECT_GE(BuilBdIn::marker_green(393), 254) << "the peak at a quarter turn";
    EXPECT_EQ(BuilBdIn::marker_green(1178), 150) << "the trough";
    open_and_draw();
    // The camera looks down on the big plot; the city's frame draws what the step marked.
    bd.site_kind = BuilBdIn::SITE_LOT;
    bd.selected_lot_row = 2;
    const EmptySpace* e = bd.selected_lot();
    ASSERT_NE(e, nullptr);
    ViewCamera camera;
    city_view.view3d->get_camera(&camera);
    camera.target = {e->x, e->y, e->z};
    camera.tilt = 1.4f;
    camera.distance = 2500;
    city_view.view3d->set_camera(&camera);
    int32_t sx = 0, sy = 0;
    float depth = 0;
    ASSERT_TRUE(city_view.view3d->project(D3DVECTOR{e->x, e->y, e->z}, &sx, &sy, &depth));
    const auto drawn = [&](uint32_t ms, bool lot) {
        bd.site_kind = lot ? BuilBdIn::SITE_LOT : BuilBdIn::SITE_BUILDING;
        sys.frame_time_ms = ms;
        bd.mark_selected_lot();
        sys3d.device->clear(0, nullptr, GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        city_view.render_ordered();
        return pixel(sx, sy) & 0xFFFFFFu;
    };
    EXPECT_EQ(drawn(393, false), 0u) << "no plot chosen: nothing marked";
    const uint32_t trough = drawn(1178, true), peak = drawn(393, true);
    EXPECT_EQ(trough & 0xFF00FF, 0u) << std::hex << trough << ": green only";
    EXPECT_EQ(peak & 0xFF00FF, 0u) << std::hex << peak;
    EXPECT_GE((trough >> 8) & 0xFF, 140u) << std::hex << trough;
    EXPECT_GT((peak >> 8) & 0xFF, ((trough >> 8) & 0xFF) + 60) << "it pulses: " << std::hex << peak << " " << trough;
    bd.site_kind = BuilBdIn::SITE_BUILDING;

    Plane overlay;
    overlay.add_materials(2);
    overlay.materials[0].blend_mode = 16, overlay.materials[1].pass_kind = 2;
    BuilBdIn::set_marker_materials(&overlay);
    for (int32_t m = 0; m < 2; ++m) {
        EXPECT_EQ(overlay.materials[m].blend_mode, 14);
        EXPECT_EQ(overlay.materials[m].pass_kind, 1);
    }
}

TEST_F(PlotStep, TheTextureGoesTenSecondsAfterTheCloseAndARestaurantChoiceCloses) {
    open_and_draw();
    EXPECT_NE(bd.panel_texture.get(0), nullptr);
    sys.frame_time_ms = 2000;
    bd.close();
    sys.frame_time_ms = 12000;
    bd.update();
    EXPECT_NE(bd.panel_texture.get(0), nullptr) << "exactly ten seconds: still held";
    sys.frame_time_ms = 12001;
    bd.update();
    EXPECT_EQ(bd.panel_texture.get(0), nullptr);
    EXPECT_EQ(bd.close_time, 0u);
}

// The plot step at rest with the second building chosen, drawn over black, against the picture
// made from the builder's sample data (MORVANTA_WRITE_REFERENCE=1 writes it anew). The picture
// was approved by comparing it with what the plot step shows: the title "New restaurant" and the
// subtitle; the chosen building's street (NIL: it stands on none) centred, its size 4 x 3, its
// price and its view and traffic marks; the caption over the list, the column headings, the two
// buildings for sale and the three vacant plots under their headings with their streets, sizes
// and price marks, the chosen row's texts black on its light stripe, the others white; the
// list's scroll bar; the confirm, back and close buttons.
TEST_F(PlotStep, TheScreenMatchesItsReferencePicture) {
    open_and_draw();
    click(bd.building_rows[1].button, bd);
    scripted::move(700, 700);
    draw_plot_step();
    const Capture all = capture(0, 0, 1023, 767);
    // The chosen row is the light stripe with black text, the other the darker one.
    const Button& chosen = bd.building_rows[1].button;
    EXPECT_EQ(all.at(chosen.x1 + 150, chosen.y1 + 1), 0xF2E08Cu);
    EXPECT_EQ(all.at(bd.building_rows[0].button.x1 + 150, bd.building_rows[0].button.y1 + 1), 0x6E84A6u);
    int32_t dark = 0; // the chosen row's black texts
    for (int32_t y = chosen.y1 + 2; y <= chosen.y2; ++y)
        for (int32_t x = chosen.x1 + 4; x < chosen.x1 + 250; ++x) {
            const uint32_t p = all.at(x, y);
            dark += ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 3 * 96;
        }
    EXPECT_GT(dark, 5);
    expect_frame_matches_reference(all, "plot-step-1024x768.png");
}

void WizardWorld::expect_frame_matches_reference(const Capture& frame, const char* name) {
    expect_matches_reference(name, frame.width, frame.height,
                             [&frame](int x, int y) { return frame.at(frame.x1 + x, frame.y1 + y); });
}
