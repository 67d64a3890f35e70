// The curves and the curve array, and what the event scripts build through the interior
// view's place services: cells, furnishings, characters, lights, curves, areas, sub-places,
// the script's name and the camera along a curve.
#include "core/File.h"
#include "interior/FloorArray.h"
#include "interior/Place.h"
#include "people/UnitPlayer.h"
#include "render/Light.h"
#include "render/VgaBuf.h"
#include "scene/Scene.h"
#include "scene/Sector.h"
#include "scene/View3D.h"
#include "scene/ViewCamera.h"
#include "shell/Sys.h"
#include "tables/PlaceNameRes.h"
#include "unit/Unit.h"
#include "unit/UnitArray.h"
#include "view/Curve.h"
#include "view/CurveArray.h"
#include "view/PlaceView.h"

#include "interior/TestPlaces.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace {
// P0 is the origin, so P3 - P0 equals P3 itself; the straight curve's tangent is compared with P3
// on that ground.
constexpr D3DVECTOR P0 = {0, 0, 0}, P1 = {10, 0, 0}, P2 = {20, 10, 0}, P3 = {30, 10, 5};

// Compares each component within 1e-4. A failure is reported at a line in here, so the text in
// what has to tell which check it was.
void expect_near(const D3DVECTOR& a, const D3DVECTOR& b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

// Each test gets a fresh 20 x 20 place that is registered in the floor array and shown by the
// view. The arrays and the view are globals shared with other tests, so whatever a test builds in
// them has to be gone after TearDown.
class PlaceServiceTest : public ::testing::Test {
protected:
    Place* place = nullptr;
    int16_t place_no = 0;
    int32_t saved_max_area = 0;
    void SetUp() override {
        // The limit is a static of Place and outlives the fixture; TearDown puts the old value
        // back.
        saved_max_area = Place::max_area;
        Place::max_area = 8;
        place = new Place;
        place_no = int16_t(floor_array.add(place));
        place->init(0, 20, 20, nullptr);
        // Name ids count from 1 while the records count from 0: name_id 2 belongs to rec_array[1],
        // "Intro".
        set_test_place_names({"Harbour Hall", "Intro"});
        place_view.set_place(place_no);
    }
    void TearDown() override {
        // The view lets go of the place before the floor array frees it.
        place_view.set_place(0);
        // Emptying the curve array also clears the curve lists of the places, so it has to run
        // while the places still exist.
        curve_array.deinit();
        floor_array.free_all();
        unit_array.free_all();
        place_name_res.deinit();
        Place::max_area = saved_max_area;
    }
};
} // namespace

TEST(Curve, PointsAndTangentsOfBothKinds) {
    BezierCurve bez;
    bez.init(P0, P1, P2, P3);
    expect_near(bez.get_point(0), P0, "start");
    expect_near(bez.get_point(1), P3, "end");
    // The tangent is the plain derivative, not a unit vector: 3 * (10 - 0) = 30 along x.
    expect_near(bez.get_tangent(0), {30, 0, 0}, "3 (P1 - P0)");
    // The midpoint of the cubic: (P0 + 3 P1 + 3 P2 + P3) / 8.
    expect_near(bez.get_point(0.5f), {(0 + 30 + 60 + 30) / 8.0f, (0 + 0 + 30 + 10) / 8.0f, 5 / 8.0f},
                "middle");

    StraightCurve line;
    line.init(P0, P3);
    for (float t : {-1.0f, 0.0f, 0.3f, 2.0f})
        expect_near(line.get_tangent(t), P3, "the same tangent for every t");
    // Twice the way from the origin to (30, 10, 5).
    expect_near(line.get_point(2.0f), {60, 20, 10}, "t is not clamped");
}

TEST(Curve, ReversingTwiceRestoresPointsAndFlags) {
    BezierCurve bez;
    bez.init(P0, P1, P2, P3);
    // One flag on an inner point shows that reversing carries the selection along with the points:
    // control_1 and control_2 trade places, flags included.
    bez.control_1.selected = 1;
    bez.reverse();
    expect_near(bez.start.at(), P3, "reversed start");
    EXPECT_EQ(bez.control_2.selected, 1);
    // start.at() reads the stored point, get_point works from the derived coefficients. Both are
    // checked, since a reversal that left the coefficients alone would pass the first check and
    // still draw the old curve.
    expect_near(bez.get_point(0), P3, "coefficients follow");
    bez.reverse();
    expect_near(bez.start.at(), P0, "start again");
    EXPECT_EQ(bez.control_1.selected, 1);
    EXPECT_EQ(bez.control_2.selected, 0);
    expect_near(bez.get_point(1), P3, "end again");
}

TEST(Curve, SelectionMovesOnlySelectedPointsAndUpdates) {
    BezierCurve bez;
    bez.init(P0, P1, P2, P3);
    EXPECT_FALSE(bez.has_selection());
    bez.end.selected = 1;
    // The argument is an offset, not a new position: the end goes from (30, 10, 5) to (30, 10,
    // 15). Reading it through get_point also proves that the coefficients were worked out again.
    bez.move_selected({0, 0, 10});
    expect_near(bez.get_point(1), {30, 10, 15}, "the end moved");
    expect_near(bez.get_point(0), P0, "the start stayed");
    // Only the end was selected, so inverting clears it and selects the others.
    bez.invert_selection();
    EXPECT_EQ(bez.end.selected, 0);
    EXPECT_EQ(bez.start.selected, 1);
    bez.select_all();
    bez.select_none();
    EXPECT_FALSE(bez.has_selection());
}

TEST(Curve, ScreenPicksAndFrameToggles) {
    View3D view;
    VgaBuf target;
    view.init();
    target.width = 640;
    target.height = 480;
    view.set_viewport(&target, &target, 0, 0, 639, 479);
    StraightCurve line;
    line.init({0, 0, 0}, {0, 0, 0}); // both points on the same pixel
    int32_t sx = 0, sy = 0;
    // The pixel is taken from the projection itself, and the picks and frames below are offsets
    // from it, so the test does not depend on where the view's initial camera puts the origin.
    ASSERT_TRUE(Curve::screen_of(line.start.at(), &view, &sx, &sy));
    // Starts at a value that no pick here returns, so both the 1 of a hit and the 0 of a miss must
    // have been written by pick_point.
    uint8_t number = 9;
    EXPECT_EQ(line.pick_point(sx + 2, sy - 2, &view, &number), &line.start) << "the start comes first";
    EXPECT_EQ(number, 1);
    EXPECT_EQ(line.pick_point(sx + 3, sy, &view, &number), nullptr) << "3 pixels away is outside";
    EXPECT_EQ(number, 0);
    // A frame toggles: a selected point inside it is deselected; its edge is outside.
    line.start.selected = 1;
    // Both points lie in the frame: the selected start is switched off and the unselected end is
    // switched on by the same call.
    line.select_in_rect(sx - 5, sy - 5, sx + 5, sy + 5, &view);
    EXPECT_EQ(line.start.selected, 0);
    EXPECT_EQ(line.end.selected, 1);
    // The left edge now runs through the points' own column. Had the edge counted as inside, the
    // end would have been toggled back to 0.
    line.select_in_rect(sx, sy - 5, sx + 5, sy + 5, &view);
    EXPECT_EQ(line.end.selected, 1);
}

TEST(Curve, SavedFormRoundTripsAndRefusesAWrongId) {
    const std::string path = ::testing::TempDir() + "curves.bin";
    // The array is global and the test relies on ids 1, 2 and 3, so it begins empty.
    curve_array.deinit();
    curve_array.add_straight(P0, P3, 0, 0);
    const int16_t gone = curve_array.add_bezier(P0, P1, P2, P3, 0, 0);
    curve_array.add_bezier(P3, P2, P1, P0, 0, 0);
    // Leaves a hole at id 2 between two live curves, the case in which a saved form that closed
    // the gaps would renumber the third curve.
    curve_array.del(gone);
    {
        File f;
        ASSERT_TRUE(f.file_create(path.c_str(), 0, 1));
        EXPECT_TRUE(curve_array.write(&f));
        f.file_close();
    }
    // Emptied so that everything found after the read comes from the file.
    curve_array.deinit();
    {
        File f;
        ASSERT_TRUE(f.file_open(path.c_str(), 0, 1));
        EXPECT_TRUE(curve_array.read(&f));
        f.file_close();
    }
    // The size counts slots, the freed one included: two live curves and one hole.
    ASSERT_EQ(curve_array.size(), 3);
    EXPECT_EQ(curve_array.get(2), nullptr);
    ASSERT_NE(curve_array.get(3), nullptr);
    // The third curve was added with its points in reverse order, so its end is P0; the deleted
    // Bezier would have ended at P3.
    expect_near(curve_array.get(3)->get_point(1), P0, "the Bezier read back");
    EXPECT_EQ(curve_array.add_straight(P0, P1, 0, 0), 2) << "the freed id comes back first";
    curve_array.deinit();
    std::remove(path.c_str());
}

TEST_F(PlaceServiceTest, CurveIdsListsAndReuse) {
    // A plain Floor, not a Place: its number is valid for a curve, but it has no curve list to
    // enter.
    Floor* storey = new Floor;
    const int16_t storey_no = int16_t(floor_array.add(storey));
    EXPECT_EQ(curve_array.add_straight(P0, P1, 0, 0), 1) << "no list, still an id";
    EXPECT_EQ(curve_array.add_straight(P0, P1, 0, storey_no), 2);
    EXPECT_TRUE(place->curves.empty()) << "a storey that is no place keeps no list";
    const int16_t a = curve_array.add_bezier(P0, P1, P2, P3, 0, place_no);
    const int16_t b = curve_array.add_straight(P0, P1, 0, place_no);
    EXPECT_EQ(place->curves, (std::vector<int16_t>{a, b}));
    curve_array.del(1);
    // Ids 1 and then 3 are freed here. They are handed out again last in, first out: 3, then 1.
    curve_array.del(a);
    EXPECT_EQ(place->curves, (std::vector<int16_t>{b}));
    EXPECT_EQ(curve_array.get(b)->id, b) << "others keep their ids";
    EXPECT_EQ(curve_array.add_straight(P0, P1, 0, 0), a) << "the later-freed id first";
    EXPECT_EQ(curve_array.add_straight(P0, P1, 0, 0), 1);
    // Leaves a freed slot behind, so deinit is also run over an array with a hole in it.
    curve_array.del(2);
    curve_array.deinit();
    EXPECT_EQ(curve_array.size(), 0);
    EXPECT_TRUE(place->curves.empty());
}

TEST_F(PlaceServiceTest, CellsItemsAndSetsOnTheShownPlace) {
    // The four numbers are two opposite corner cells, both included, so equal corners set exactly
    // one cell.
    place_view.set_floor_cells(3, 4, 3, 4, 9);
    EXPECT_EQ(place->cell(3, 4).type, 9);
    EXPECT_EQ(place->cell(4, 4).type, 0) << "one cell only";
    // The floor's cells run from 0 to 19, so only columns and rows 18 and 19 are left of this
    // rectangle.
    place_view.set_floor_cells(18, 18, 40, 40, 2); // clipped to the floor
    EXPECT_EQ(place->cell(19, 19).type, 2);
    EXPECT_EQ(place_view.add_item(0, 0, 5, 5), 0) << "an unknown item is refused";
    EXPECT_EQ(place_view.add_item_set(0, 2, 5, 5), 0);
    place_view.del_item(12345); // no such item: nothing happens
    place_view.del_item_set(77);
    // The place stays in the floor array and is merely no longer shown, so its cells can still be
    // read below.
    place_view.set_place(0);
    place_view.set_floor_cells(1, 1, 1, 1, 9);
    EXPECT_EQ(place->cell(1, 1).type, 0) << "without a shown place nothing changes";
}

TEST_F(PlaceServiceTest, AreasGrowShrinkAndMeetTheUnitBlock) {
    // Area 1 covers columns 2 to 6 and rows 1 to 4 at first; the deletion below takes columns 5
    // and 6 from it.
    place_view.add_area_rect(1, 2, 1, 6, 4);
    place_view.del_area_rect(1, 5, 0, 9, 9); // overlaps partly: columns 2 to 4 stay
    // A unit at x = 47.9, y = 16 stands on cell (2, 1): its block is (2, 1) to (3, 2).
    const int16_t x = int16_t(47.9f / 16), y = int16_t(16.0f / 16);
    // x1, y1 is the low corner of a 2 x 2 block. One cell shared with the area is enough: the
    // block from (1, 0) to (2, 1) touches it only at (2, 1), while the one from (5, 1) to (6, 2)
    // lies wholly in the deleted columns.
    struct Case {
        uint8_t area;
        int16_t x1, y1;
        bool in;
    } cases[] = {
        {1, x, y, true},   // wholly inside
        {1, 4, 1, true},   // across the edge: column 4 is in, column 5 left the area
        {1, 1, 0, true},   // one corner cell inside
        {1, 5, 1, false},  // beside it
        {1, 0, 5, false},  // below it
        {2, x, y, false},  // an empty area
        {99, x, y, false}, // no such area
    };
    for (const Case& c : cases)
        EXPECT_EQ(place_view.unit_is_in_area(c.area, c.x1, c.y1, int16_t(c.x1 + 1), int16_t(c.y1 + 1)), c.in)
            << int(c.area) << " at " << c.x1 << "," << c.y1;
}

TEST_F(PlaceServiceTest, LightsByHandle) {
    // Lights added through the view are counted in the place's first sector, whatever light count
    // it starts with, so the checks compare against that count.
    Sector* first = place->scene->get_sector(1);
    ASSERT_NE(first, nullptr);
    const int32_t before = first->light_count;
    EXPECT_EQ(place_view.add_light(0), 0) << "a kind outside the table is refused";
    const int32_t h = place_view.add_light(Light::SPOT);
    ASSERT_NE(h, 0);
    EXPECT_EQ(first->light_count, before + 1);
    ASSERT_NE(place_view.get_light(h), nullptr);
    EXPECT_EQ(place_view.get_light(h)->type, Light::SPOT);
    place_view.del_light(h);
    EXPECT_EQ(first->light_count, before);
    // A handle whose light is gone resolves to null, so a script may keep an old handle and ask
    // again.
    EXPECT_EQ(place_view.get_light(h), nullptr);
    place_view.del_light(h); // twice: nothing

    // The place emptied for its script to build it anew (a visit's end, a reload) drops the
    // lights its script added: the next run's lights do not shine over the last ones.
    const int32_t again = place_view.add_light(Light::AMBIENT);
    ASSERT_NE(again, 0);
    ASSERT_EQ(first->light_count, before + 1);
    place_view.clear_place();
    // The sector itself survives the clearing; only its light count falls back, and first stays
    // usable.
    EXPECT_EQ(first->light_count, before);
    EXPECT_EQ(place_view.get_light(again), nullptr);
    EXPECT_NE(place_view.add_light(Light::AMBIENT), 0);
    EXPECT_EQ(first->light_count, before + 1);
}

// The visiting chef's avatar stands for the chef it copies ("get_staff_recno" reads the link);
// an avatar copied from a figure that is no staff member stands for nobody.
TEST_F(PlaceServiceTest, TheVisitingChefsAvatarStandsForTheChef) {
    UnitAppearance look;
    look.clear();
    look.unique_model = 4;
    Unit* chef = unit_array.get_unit(place->add_unit(Unit::TYPE_CHEF, 3, 3, look, 0, 0, 0));
    ASSERT_NE(chef, nullptr);
    // The avatar's link depends on its source being a staff unit, so this is made sure of before
    // the copy.
    ASSERT_NE(chef->as_staff(), nullptr);
    const int32_t avatar = place_view.place_player_unit(chef->recno, 5, 5, 0, "Mara");
    ASSERT_NE(avatar, 0);
    EXPECT_EQ(unit_array.get_unit(avatar)->as_player()->staff_link, chef->recno);
    const int32_t story = place_view.add_unit_by_ids(look, 2, 2, 2, "", "Ada", 13);
    // A place holds one player unit, so this copy replaces the chef's avatar; the id in avatar is
    // not to be used from here on.
    const int32_t copy = place_view.place_player_unit(story, 6, 6, 0, "Ada");
    ASSERT_NE(copy, 0);
    EXPECT_EQ(unit_array.get_unit(copy)->as_player()->staff_link, 0);
}

TEST_F(PlaceServiceTest, UnitsPlayerUnitAndSubPlaces) {
    UnitAppearance ada;
    ada.clear();
    ada.unique_model = 4;
    const int32_t story = place_view.add_unit_by_ids(ada, 2, 2, 2, "", "Ada", 13);
    ASSERT_NE(story, 0);
    Unit* unit = unit_array.get_unit(story);
    ASSERT_NE(unit->as_player(), nullptr);
    EXPECT_STREQ(unit->as_player()->get_display_name(), "Ada");
    EXPECT_EQ(unit->as_player()->player_view, 1);
    EXPECT_EQ(unit->dir.get(), 64);
    EXPECT_EQ(int16_t(unit->appearance.unique_model), 4);
    // The player's unit copies the look and replaces an earlier one.
    const int32_t first = place_view.place_player_unit(story, 5, 5, 0, "Mara");
    ASSERT_NE(first, 0);
    EXPECT_EQ(int16_t(unit_array.get_unit(first)->appearance.unique_model), 4);
    EXPECT_EQ(unit_array.get_unit(first)->as_player()->look_source_id, story);
    const int32_t second = place_view.place_player_unit(story, 6, 6, 0, "Mara");
    EXPECT_EQ(place->player_unit_id, second);
    // The story character and the second player unit; three would mean that the first had been
    // left standing.
    EXPECT_EQ(place->units.size(), 2u) << "the earlier one is gone";
    // Unit positions are in sixteenths of a cell, so dividing by 16 gives the column.
    EXPECT_EQ(int32_t(unit_array.get_unit(second)->x) / 16, 6);

    const int32_t sub_no = place_view.create_sub_place();
    ASSERT_NE(sub_no, 0);
    Place* sub = floor_array.get_floor(sub_no)->as_place();
    EXPECT_EQ(sub->width, 50);
    sub->name_id = 2;
    place_name_res.rec_array[1].entry_x = 7;
    place_name_res.rec_array[1].entry_y = 8;
    // Set by hand to a recognisable number, to see that the avatar made in the sub-place takes it
    // over from the parent's player unit.
    unit_array.get_unit(second)->as_player()->staff_link = 3;
    // The first visit makes a player unit in the sub-place with the name and staff link of the
    // parent's, at the entry cell (7, 8) of the place's name record.
    const int32_t avatar = place_view.goto_sub_place(sub_no);
    EXPECT_EQ(place_view.get_place(), sub);
    ASSERT_NE(avatar, 0);
    EXPECT_STREQ(unit_array.get_unit(avatar)->as_player()->get_display_name(), "Mara");
    EXPECT_EQ(unit_array.get_unit(avatar)->as_player()->staff_link, 3) << "it stands for the same staff member";
    EXPECT_EQ(int32_t(unit_array.get_unit(avatar)->x) / 16, 7);
    // -1 stands for the parent place. Its player unit was left there during the visit, so the same
    // id comes back.
    EXPECT_EQ(place_view.goto_sub_place(-1), second) << "back to the parent's own unit";
    const size_t units = sub->units.size();
    EXPECT_EQ(place_view.goto_sub_place(sub_no), avatar) << "a place keeps its player unit";
    EXPECT_EQ(sub->units.size(), units) << "and none is made";
    EXPECT_EQ(place_view.goto_sub_place(999), 0);

    // The story character stands in the outer place, so that one is shown again before the
    // deletion.
    place_view.set_place(place_no);
    place_view.del_unit(story);
    EXPECT_EQ(unit_array.get_unit(story), nullptr);
}

TEST_F(PlaceServiceTest, ThePlaceScriptIsReplacedAndReloadedAtTheNextStep) {
    const int32_t sub_no = place_view.create_sub_place();
    // A place number names a place that need not be shown; 0 below means the shown one.
    EXPECT_TRUE(place_view.set_place_script("HALL2.TXT", sub_no));
    EXPECT_STREQ(floor_array.get_floor(sub_no)->as_place()->script_name, "HALL2.TXT");
    EXPECT_TRUE(place_view.set_place_script("INTRO.TXT", 0));
    EXPECT_TRUE(place_view.set_place_script("X.TXT", 0));
    EXPECT_STREQ(place->script_name, "X.TXT") << "each name replaces the last";
    EXPECT_EQ(place->script_reload, 1) << "the compiled script goes at the next step";
    // One character over the limit; the last check of this test passes 260.
    const std::string long_name(261, 'A');
    EXPECT_FALSE(place_view.set_place_script(long_name.c_str(), 0));
    EXPECT_FALSE(place_view.set_place_script("", 0));
    EXPECT_FALSE(place_view.set_place_script("Y.TXT", 999)) << "no such place";
    EXPECT_STREQ(place->script_name, "X.TXT") << "a refused name leaves the script";
    EXPECT_TRUE(place_view.set_place_script(std::string(260, 'B').c_str(), 0)) << "260 characters fit";
}

// The flight along a curve ends with its time: a script waiting for the camera goes on.
TEST_F(PlaceServiceTest, TheFlightAlongACurveEndsWithItsDuration) {
    const float a[3] = {0, 0, 100}, b[3] = {100, 0, 100};
    const std::string number = std::to_string(place_view.add_curve_straight(a, b));
    place_view.cam_follow_curve(number.c_str(), 1000, 0.2f, 0.3f, "normal", "1");
    // A reference, not a copy: process() has to advance the very manager that cam_follow_curve set
    // up.
    CamMan& man = place_view.cam_man ? *place_view.cam_man : place_view.camera_manager;
    // The clock is global. The checks up to the restoring lines are EXPECTs, which do not leave
    // the function, so the old times are put back even when one fails.
    const uint32_t saved_time = sys.frame_time_ms, saved_elapsed = sys.elapsed_ms;
    // Moves the frame time and the elapsed time together, as one frame of that length would.
    auto step = [&](uint32_t ms) {
        sys.frame_time_ms += ms;
        sys.elapsed_ms = ms;
        man.process();
    };
    step(100);
    EXPECT_GT(man.progress, 0.0f);
    EXPECT_LT(man.progress, 1.0f) << "flying";
    for (int i = 0; i < 5; ++i)
        step(100);
    // 600 of the 1000 ms have passed.
    EXPECT_GT(man.progress, 0.5f);
    EXPECT_LT(man.progress, 1.0f);
    for (int i = 0; i < 5; ++i)
        step(100);
    // The steps add up to 1100 ms, 100 more than the flight lasts, and the progress still stops at
    // exactly 1.
    EXPECT_EQ(man.progress, 1.0f) << "landed after its 1000 ms";
    CameraPose pose;
    pose.set_from_orbit(man.current);
    EXPECT_NEAR(pose.eye.x, 100.0f, 0.05f) << "at the curve's end";
    sys.frame_time_ms = saved_time;
    sys.elapsed_ms = saved_elapsed;
}

TEST_F(PlaceServiceTest, CameraFollowsTheCurveByAimMode) {
    const float a[3] = {0, 0, 100}, b[3] = {100, 0, 100};
    const int32_t id = place_view.add_curve_straight(a, b);
    ASSERT_NE(id, 0);
    EXPECT_EQ(place->curves.size(), 1u);
    CamMan man;
    man.target.init();
    const std::string number = std::to_string(id);
    // The curve runs from x = 0 to x = 100. At 0.25 the eye is at 25, or at 75 when flown from the
    // far end. The target lies 100 units from it, ahead in the direction of flight for sign "1"
    // and behind for "0": 25 + 100 = 125, 25 - 100 = -75, 75 - 100 = -25.
    struct Case {
        const char* mode;
        const char* sign;
        float eye_x, target_x; // along the curve at progress 0.25
    } cases[] = {
        {"normal", "1", 25, 125},
        {"normal", "0", 25, -75},
        {"REVERSE", "1", 75, -25},
        {"nonsense", "1", 75, -25}, // the last mode stays
    };
    // The order of the rows matters: an unknown mode keeps the one set before it, so the last row
    // expects the figures of "REVERSE" only because it follows that row.
    for (const Case& c : cases) {
        place_view.cam_follow_curve(number.c_str(), 1000, 0.2f, 0.3f, c.mode, c.sign);
        CamMan& used = *(place_view.cam_man ? place_view.cam_man : &place_view.camera_manager);
        EXPECT_EQ(used.timing, CamMan::TIMING_EASED);
        EXPECT_EQ(used.duration, 1000);
        EXPECT_EQ(used.path_fn, &PlaceView::curve_camera_pose);
        ViewCamera out;
        out.init();
        int32_t data[2] = {used.path_data[0], used.path_data[1]};
        // Calls the path function directly with the stored path data, so the progress is 0.25
        // exactly and neither the clock nor the easing has a part in the result.
        PlaceView::curve_camera_pose(&out, &man, &man.target, 0.25f, data);
        CameraPose pose;
        pose.set_from_orbit(out);
        EXPECT_NEAR(pose.eye.x, c.eye_x, 0.05f) << c.mode << " " << c.sign;
        EXPECT_NEAR(pose.target.x, c.target_x, 0.05f) << c.mode << " " << c.sign;
    }
    place_view.del_curve(id);
    EXPECT_TRUE(place->curves.empty());
}
