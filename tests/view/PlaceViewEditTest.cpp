// The developer editor's tools over the interior view, driven by scripted mouse events over a
// 3D view that looks down on the shown place.
#include "interior/FloorArray.h"
#include "interior/Place.h"
#include "render/VgaBuf.h"
#include "scene/Scene.h"
#include "scene/View3D.h"
#include "scene/ViewCamera.h"
#include "shell/InputDevice.h"
#include "ui/ScriptedInput.h"
#include "EditDrag.h"
#include "unit/UnitArray.h"
#include "view/Curve.h"
#include "view/CurveArray.h"
#include "view/PlaceServiceArea.h"
#include "view/PlaceView.h"
#include "view/RectList.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
// Fixture for tests of the editor tools. Each test gets a place of 16 by 16 cells, shown by the
// global place_view through a camera aimed at its centre. A test queues mouse events and then
// calls the tool by hand, one call standing for one frame, so how events are split between calls
// is part of what is tested.
class PlaceViewEditTest : public ::testing::Test {
protected:
    View3D view;
    VgaBuf target;
    Place* place = nullptr;
    int16_t place_no = 0;
    // Place::max_area is static and outlasts the test, so SetUp keeps its old value here and
    // TearDown puts it back.
    int32_t saved_max_area = 0;

    void SetUp() override {
        saved_max_area = Place::max_area;
        // The area stepping test starts at area 8 and counts on it being the last one.
        Place::max_area = 8;
        place = new Place;
        place_no = int16_t(floor_array.add(place));
        place->init(0, 16, 16, nullptr);
        place->set_cell_type(0, 0, 15, 15, 1);
        view.init();
        target.width = 640;
        target.height = 480;
        view.set_viewport(&target, &target, 0, 0, 639, 479);
        view.set_scene(place->scene);
        ViewCamera cam;
        cam.init();
        // A cell is 16 units wide, so the place spans 0 to 256 and (128, 128) is its middle.
        cam.target = {128, 128, 0};
        cam.tilt = 1.2f;
        cam.distance = 500;
        view.set_camera(&cam);
        place_view.view3d = &view;
        place_view.view = &view;
        place_view.set_place(place_no);
        scripted::reset();
    }
    void TearDown() override {
        scripted::reset();
        input_device.left_held = input_device.right_held = 0;
        // The view lets go of the place before free_all releases it further down.
        place_view.set_place(0);
        place_view.view3d = nullptr;
        place_view.view = nullptr;
        place_view.mode = place_view.prev_mode = 0;
        curve_array.deinit();
        floor_array.free_all();
        unit_array.free_all();
        Place::max_area = saved_max_area;
    }
    // Where the centre of a cell shows on the screen.
    void screen_of_cell(int32_t x, int32_t y, int32_t* sx, int32_t* sy) {
        // Cell (6, 7) gives the ground point (104, 120, 0). The results come back through pointers
        // because ASSERT_TRUE can only be used in a function returning void.
        ASSERT_TRUE(Curve::screen_of({x * 16 + 8.0f, y * 16 + 8.0f, 0}, &view, sx, sy));
    }
};
} // namespace

TEST_F(PlaceViewEditTest, PaintingTakesTheTypeOfTheModifierGroup) {
    int32_t sx, sy;
    screen_of_cell(6, 7, &sx, &sy);
    int16_t cx, cy;
    // Picking must lead back to the cell that was projected; otherwise the checks below would read
    // a cell the brush never touched.
    ASSERT_TRUE(place_view.pick_cell(sx, sy, &cx, &cy));
    ASSERT_EQ(cx, 6);
    ASSERT_EQ(cy, 7);
    struct Case {
        uint16_t mods;
        // The order matters: the cell starts as type 1 and goes 4, 3, 2, 1, so each case differs
        // from what the last one left and a call that paints nothing fails.
        uint8_t type;
    } cases[] = {{0, 4}, {0x4, 3}, {0x10, 2}, {0x1, 1}};
    // The held state is set by hand, apart from the queued press and release events.
    input_device.left_held = 1;
    for (const Case& c : cases) {
        input_device.key_mods = c.mods;
        scripted::move(sx, sy);
        place_view.paint_cells();
        EXPECT_EQ(place->cell(6, 7).type, c.type) << c.mods;
    }
    input_device.key_mods = 0;
    input_device.right_held = 1; // both buttons: nothing
    // With no modifier the brush paints type 4, so a cell still at 1 shows that nothing was
    // painted.
    place->set_cell_type(6, 7, 6, 7, 1);
    place_view.paint_cells();
    EXPECT_EQ(place->cell(6, 7).type, 1);
}

TEST_F(PlaceViewEditTest, AreasStepByRightClickAndStayDisjointAfterADrag) {
    // From the last area, 8, the first right click wraps to 0 and the second goes on to 1, which
    // is then the current area for the drag below.
    place_view.current_area = 8;
    for (int16_t expected : {0, 1}) {
        scripted::reset(); // two single clicks, not a double one
        scripted::mouse(EVENT_RIGHT_PRESS, 300, 200);
        place_view.edit_areas();
        scripted::mouse(EVENT_RIGHT_RELEASE, 300, 200);
        place_view.edit_areas();
        EXPECT_EQ(place_view.current_area, expected);
    }
    scripted::reset();
    // Area 2 fills the whole place, so whatever the drag gives to area 1 has to be taken from it.
    place_view.add_area_rect(2, 0, 0, 15, 15);
    int32_t x1, y1, x2, y2;
    // The drag runs from cell (5, 5) to (2, 9), leftwards in x, so its corners must be put in
    // order to give x 2 to 5 and y 5 to 9.
    screen_of_cell(5, 5, &x1, &y1);
    screen_of_cell(2, 9, &x2, &y2);
    scripted::mouse(EVENT_LEFT_PRESS, x1, y1);
    place_view.edit_areas();
    EXPECT_TRUE(place_view.area_dragging);
    input_device.left_held = 1;
    scripted::move(x2, y2);
    place_view.edit_areas();
    input_device.left_held = 0;
    scripted::mouse(EVENT_LEFT_RELEASE, x2, y2);
    place_view.edit_areas();
    EXPECT_FALSE(place_view.area_dragging);
    // The drag's rectangle, exactly: in area 1, out of area 2.
    const auto covered = [&](uint8_t n, const CellRect& r) {
        return RectList::covers(r, place_area::to_list(*place->get_area(n)));
    };
    EXPECT_TRUE(covered(1, CellRect{2, 5, 5, 9}));
    // One row higher, y = 4, is outside the drag, so the larger rectangle must not be covered.
    EXPECT_FALSE(covered(1, CellRect{2, 4, 5, 9}));
    EXPECT_FALSE(place_view.unit_is_in_area(2, 3, 6, 3, 6)) << "taken out of the other area";
    // Column 6 lies just right of the drag and must remain in area 2.
    EXPECT_TRUE(covered(2, CellRect{6, 5, 6, 9}));
}

TEST_F(PlaceViewEditTest, ItemToolWithoutAnItemDoesNothingAndTheShotTargetMovesOff) {
    place_view.item_number = 0;
    int32_t sx, sy;
    screen_of_cell(4, 4, &sx, &sy);
    // Press, release, press makes a double press, so only the missing item keeps the tool from
    // placing something.
    scripted::mouse(EVENT_LEFT_PRESS, sx, sy);
    scripted::mouse(EVENT_LEFT_RELEASE, sx, sy);
    scripted::mouse(EVENT_LEFT_PRESS, sx, sy);
    place_view.place_item();
    EXPECT_TRUE(place->items.empty());

    // Eye and target coincide, which leaves the shot without a direction. The preview then moves
    // the target 200 units along x and y, from (10, 20) to (210, 220), and keeps its height.
    place_view.shot_eye = place_view.shot_target = {10, 20, 30};
    const ViewCamera before = view.camera;
    place_view.preview_camera_shot();
    // The inset puts the view's camera and viewport back.
    EXPECT_FLOAT_EQ(view.camera.heading, before.heading);
    EXPECT_FLOAT_EQ(view.camera.distance, before.distance);
    EXPECT_EQ(view.x2, 639);
    EXPECT_EQ(view.y2, 479);
    EXPECT_FLOAT_EQ(place_view.shot_target.x, 210);
    EXPECT_FLOAT_EQ(place_view.shot_target.y, 220);
    EXPECT_FLOAT_EQ(place_view.shot_target.z, 30);
}

TEST_F(PlaceViewEditTest, CurveToolAddsACurveEveryTwoClicksChained) {
    place_view.curve_kind = 0;
    place_view.curve_point_count = 0;
    int32_t points[3][2];
    screen_of_cell(2, 2, &points[0][0], &points[0][1]);
    screen_of_cell(8, 2, &points[1][0], &points[1][1]);
    screen_of_cell(8, 8, &points[2][0], &points[2][1]);
    // The first click only stores a point. The second makes a curve and keeps its end as the
    // stored point, from which the third makes another: three clicks, two curves, one point left
    // over.
    for (auto& p : points) {
        scripted::mouse(EVENT_LEFT_PRESS, p[0], p[1]);
        scripted::mouse(EVENT_LEFT_RELEASE, p[0], p[1]);
        place_view.add_curve_tool();
    }
    ASSERT_EQ(place->curves.size(), 2u);
    EXPECT_EQ(place_view.curve_point_count, 1);
    const Curve* second = place->get_curve(2);
    // Picked on the plane 1 unit up: near the cell centres seen at the ground.
    EXPECT_NEAR(second->start.p.x, 8 * 16 + 8, 1.5f) << "the last point starts the next curve";
    EXPECT_NEAR(second->end.p.y, 8 * 16 + 8, 1.5f);
    EXPECT_FLOAT_EQ(second->start.p.z, 1.0f);

    // Edit mode: a press on a point selects it and a drag moves it over the ground.
    place_view.mode = PV_MODE_EDIT_CURVES;
    place_view.curve_drag_axis = 1;
    scripted::reset();
    // The curve is edited in place through the same pointer, so the old coordinates are copied
    // before the drag.
    const float start_x = second->start.p.x, end_x = second->end.p.x;
    int32_t sx, sy;
    ASSERT_TRUE(Curve::screen_of(second->end.at(), &view, &sx, &sy));
    scripted::mouse(EVENT_LEFT_PRESS, sx, sy);
    place_view.edit_curves();
    EXPECT_EQ(second->end.selected, 1);
    input_device.left_held = 1;
    int32_t tx, ty;
    screen_of_cell(12, 8, &tx, &ty);
    scripted::move(tx, ty);
    place_view.edit_curves();
    input_device.left_held = 0;
    // Cell 8 to cell 12 is 4 cells, 64 units. The distance moved is compared, since the point
    // stands 1 unit up while the mouse target was projected from the ground.
    EXPECT_NEAR(second->end.p.x - end_x, 4 * 16, 2.0f);
    EXPECT_FLOAT_EQ(second->start.p.x, start_x) << "an unselected point stays";
}

// A point dragged in the plane x = its x (axis 2) or y = its y (axis 3) keeps that coordinate;
// with snap kind 2 a dropped tangent handle lands on the point of another curve it shows over,
// and a dropped end point stays where it was dropped.
TEST_F(PlaceViewEditTest, DragAxesKeepTheirPlaneAndSnappingJoinsAnotherCurve) {
    const float a1[3] = {32, 32, 0}, a2[3] = {96, 32, 0}, b1[3] = {160, 160, 0}, b2[3] = {224, 160, 0};
    const Curve* a = curve_array.get(place_view.add_curve_straight(a1, a2));
    const Curve* b = curve_array.get(place_view.add_curve_straight(b1, b2));
    ASSERT_TRUE(a && b);
    // Drags between two world points by projecting both to the screen and running the curve editor
    // through the mouse steps. With all marks cleared first, just the grabbed point moves.
    auto drag = [&](const D3DVECTOR& from, const D3DVECTOR& to) {
        int32_t fx, fy, tx, ty;
        ASSERT_TRUE(Curve::screen_of(from, &view, &fx, &fy));
        ASSERT_TRUE(Curve::screen_of(to, &view, &tx, &ty));
        // A press on a selected point would clear its mark instead of dragging it.
        for (size_t n = 1; n <= place->curves.size(); ++n)
            place->get_curve(int32_t(n))->select_none();
        edit_drag(fx, fy, tx, ty, [] { place_view.edit_curves(); });
    };
    place_view.curve_drag_axis = 2;
    // The target is off the plane x = 224, so x must hold exactly while the movement shows in y
    // and z.
    drag(b->end.at(), {200, 200, 0});
    EXPECT_FLOAT_EQ(b->end.p.x, 224) << "in the plane x = 224";
    EXPECT_GT(std::fabs(b->end.p.y - 160) + std::fabs(b->end.p.z), 10.0f) << "moved within it";
    place_view.curve_drag_axis = 3;
    // The previous drag may have changed y, so the current value is read instead of assuming 160.
    const float y_before = b->end.p.y;
    drag(b->end.at(), {150, 120, 0});
    EXPECT_FLOAT_EQ(b->end.p.y, y_before) << "in the plane y = its y";

    place_view.curve_drag_axis = 1;
    place_view.curve_snap_kind = 2;
    const float c[4][3] = {{160, 64, 0}, {176, 96, 0}, {208, 96, 0}, {224, 64, 0}};
    BezierCurve* bez = curve_array.get(place_view.add_curve_bezier(c))->as_bezier();
    ASSERT_NE(bez, nullptr);
    struct Case {
        const char* what;
        CurvePoint* point;
        bool snaps;
    } cases[] = {{"a control point", &bez->control_1, true}, {"an end point", &bez->start, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // The drop is at (97, 33), one unit off the other curve's end at (96, 32): near enough to
        // snap, yet far enough for the exact comparison to tell a snap from a plain drop.
        const D3DVECTOR dropped = {a->end.p.x + 1, a->end.p.y + 1, 0};
        drag(k.point->at(), dropped);
        if (k.snaps) {
            EXPECT_FLOAT_EQ(k.point->p.x, a->end.p.x) << "onto the other curve's end";
            EXPECT_FLOAT_EQ(k.point->p.y, a->end.p.y);
            EXPECT_FLOAT_EQ(k.point->p.z, a->end.p.z);
        } else {
            // A tolerance of 1.5 around 97 would also accept 96, so this check is what rules out a
            // snap.
            EXPECT_NE(float(k.point->p.x), float(a->end.p.x)) << "where it was dropped";
            EXPECT_NEAR(k.point->p.x, dropped.x, 1.5f);
            EXPECT_NEAR(k.point->p.y, dropped.y, 1.5f);
        }
    }
    // place_view is shared by the tests and TearDown leaves this setting alone, so snapping is
    // switched off here.
    place_view.curve_snap_kind = 0;
}
