// The camera manager as numeric tables: pose conversions, the timing of a move, the heading's
// short way round, the long-frame cap, and the fading of decor standing in the line of sight.
#include "city/City.h"
#include "city/Decor.h"
#include "city/DecorArray.h"
#include "mesh/Actor.h"
#include "mesh/Plane.h"
#include "render/VgaBuf.h"
#include "scene/ActorArray.h"
#include "scene/Scene.h"
#include "scene/Sector.h"
#include "scene/View3D.h"
#include "shell/GameOption.h"
#include "shell/Sys.h"
#include "unit/Unit.h"
#include "unit/UnitArray.h"
#include "view/BaseView.h"
#include "view/CamMan.h"
#include "view/CityView.h"
#include "view/ObjectType.h"
#include "view/PickWall.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {
constexpr float PI = std::numbers::pi_v<float>;
constexpr float DEG = PI / 180.0f;

ViewCamera orbit(float x, float y, float z, float h, float v, float d) {
    ViewCamera c;
    // Sets the words that the parameters do not cover, such as the field of view and the
    // projection. Tests that compare whole cameras byte by byte depend on them being equal.
    c.init();
    c.target = {x, y, z};
    c.heading = h;
    c.tilt = v;
    c.distance = d;
    return c;
}

class CamManTest : public ::testing::Test {
protected:
    CamMan man;
    void SetUp() override {
        // With the switch on a default move lasts 2500 ms; with it off a move ends in its first
        // step and the timing tests would have nothing to measure.
        game_option.camera_transition_switch = 1;
        sys.frame_time_ms = 10000;
        sys.elapsed_ms = 16;
        sys.view_mode = 0;
        man.init();
    }
    void TearDown() override {
        game_option.camera_transition_switch = 0;
        sys.frame_time_ms = sys.elapsed_ms = 0;
    }
    // One frame `ms` long.
    int32_t frame(uint32_t ms) {
        // Both clock values move together, as in a real frame. The manager returns 1 for each
        // frame that moves the camera, the last one included, and 0 when idle.
        sys.frame_time_ms += ms;
        sys.elapsed_ms = ms;
        return man.process();
    }
};
} // namespace

TEST_F(CamManTest, PoseRoundTripAndZeroDistance) {
    // The three cameras cover a negative heading, one close to pi, a nearly flat tilt and
    // distances from 30 to 1000.
    const ViewCamera cams[] = {orbit(10, -20, 5, 0.7f, 0.4f, 250), orbit(0, 0, 0, -2.5f, 1.2f, 30),
                               orbit(-3, 8, 100, 3.0f, 0.05f, 1000)};
    for (const ViewCamera& c : cams) {
        CameraPose pose;
        pose.set_from_orbit(c);
        ViewCamera back;
        pose.get_orbit(&back);
        EXPECT_NEAR(back.heading, c.heading, 1e-4f);
        EXPECT_NEAR(back.tilt, c.tilt, 1e-4f);
        // The distance is worked out again from eye and target, so it gets a looser tolerance; the
        // target passes through unchanged and is compared exactly.
        EXPECT_NEAR(back.distance, c.distance, 1e-2f);
        EXPECT_EQ(back.target.x, c.target.x);
        EXPECT_EQ(back.fov_factor, c.fov_factor);
    }
    CameraPose pose;
    // With eye and target at one point the view direction would be lost. Heading 0 looks along +x,
    // so the eye ends up at x = -1.
    pose.set_from_orbit(orbit(0, 0, 0, 0, 0, 0));
    EXPECT_FLOAT_EQ(pose.eye.x, -1.0f) << "distance 0 puts the eye at distance 1";
    EXPECT_FLOAT_EQ(pose.eye.z, 0.0f);
}

TEST_F(CamManTest, InitAndResetTiming) {
    EXPECT_EQ(man.progress, 1.0f);
    EXPECT_EQ(man.process(), 0) << "idle after init";
    // An empty list still has one node without an actor, which marks its end.
    ASSERT_NE(man.fade_list, nullptr);
    EXPECT_EQ(man.fade_list->actor, nullptr);
    EXPECT_EQ(man.fade_count, 0);
    // Values other than the defaults, so that the reset has something to undo.
    man.timing = 1;
    man.path = 2;
    man.no_fade = 1;
    man.reset_timing();
    EXPECT_EQ(man.timing, 2);
    EXPECT_EQ(man.duration, 2500);
    EXPECT_EQ(man.accel_share, 0.0f);
    EXPECT_FLOAT_EQ(man.brake_share, 0.28f);
    EXPECT_EQ(man.path, 1);
    EXPECT_EQ(man.no_fade, 0);
    game_option.camera_transition_switch = 0;
    man.reset_timing();
    EXPECT_EQ(man.duration, 0);
    // Without animation every move without an override ends in its first step.
    const ViewCamera a = orbit(0, 0, 0, 0, 0.5f, 100), b = orbit(50, 0, 0, 1, 0.5f, 300);
    man.set_state(&a, &b);
    EXPECT_EQ(man.progress, 0.0f);
    EXPECT_EQ(frame(16), 1);
    EXPECT_EQ(man.progress, 1.0f);
    // The finished camera is the target record itself, byte for byte, not an interpolated value
    // close to it.
    EXPECT_EQ(std::memcmp(&man.current, &b, sizeof b), 0);
}

TEST_F(CamManTest, EasedProfile) {
    // Steady speed for 72 % of the time, then even braking to a stop, which covers half as much
    // per unit of time. The whole way is thus 0.72 + 0.14 = 0.86 steady shares: progress at 36 %
    // is 0.36 / 0.86 = 0.419, at 72 % 0.837 and at 86 % about 0.959.
    struct Case {
        float share, expected;
    } cases[] = {{0.0f, 0.0f}, {0.36f, 0.36f / 0.86f}, {0.72f, 0.72f / 0.86f}, {0.86f, 0.0f}, {1.0f, 1.0f}};
    // Braking: 1 - v (T - t)^2 / 2 / b / T with v = 2 / 1.72 / T.
    cases[3].expected = 1.0f - (2.0f / 1.72f) * 0.14f * 0.14f * 0.5f / 0.28f;
    for (const Case& c : cases)
        EXPECT_NEAR(CamMan::eased_progress(c.share * 2500.0f, 2500.0f, 0.0f, 0.28f), c.expected, 1e-5f)
            << c.share;
    // Linear up to 72 %, with the slope carried on into the braking share.
    const float slope = CamMan::eased_progress(100, 2500, 0, 0.28f) / 100.0f;
    // 1800 ms is 72 % of 2500, the last moment of steady speed.
    EXPECT_NEAR(CamMan::eased_progress(1800, 2500, 0, 0.28f), slope * 1800, 1e-5f);
    // One millisecond before the end the curve is only about 3e-7 short of 1, which a float can
    // still tell apart.
    EXPECT_LT(CamMan::eased_progress(2499, 2500, 0, 0.28f), 1.0f);

    // The manager follows the profile, ending exactly on the target.
    const ViewCamera a = orbit(0, 0, 0, 0, 0.5f, 100), b = orbit(1000, 0, 0, 0, 0.5f, 100);
    man.set_state(&a, &b);
    EXPECT_EQ(frame(100), 1);
    // The steady speed would cover the way in 0.86 * 2500 = 2150 ms, so the first 100 ms bring the
    // camera to about 46.5.
    EXPECT_NEAR(man.current.target.x, 1000.0f * 100.0f / 2150.0f, 0.05f);
    // 25 frames of 100 ms make up the move. The limit of 30 more lets a move that never ends fail
    // the checks below instead of hanging the test.
    for (int i = 0; i < 30 && man.progress < 1.0f; ++i)
        frame(100);
    EXPECT_EQ(man.progress, 1.0f);
    EXPECT_EQ(man.current.target.x, 1000.0f);
    EXPECT_EQ(frame(100), 0);
}

TEST_F(CamManTest, LongFrameAdvancesByTwoHundredMs) {
    // 2500 units in 2500 ms with the linear timing set below: the x reached is the number of
    // milliseconds counted.
    const ViewCamera a = orbit(0, 0, 0, 0, 0.5f, 100), b = orbit(2500, 0, 0, 0, 0.5f, 100);
    man.set_state(&a, &b);
    man.timing = 1;
    frame(1200);
    EXPECT_NEAR(man.current.target.x, 200.0f, 1e-3f);
    // The 1000 ms cut off the long frame are not made up later: the next 100 ms add just 100.
    frame(100);
    EXPECT_NEAR(man.current.target.x, 300.0f, 1e-3f);
}

TEST_F(CamManTest, HeadingTakesTheShortWay) {
    struct Case {
        float from, to, half;
    } cases[] = {{170, -170, 180}, {-170, 170, -180}, {10, 50, 30}, {-90, 80, -5}};
    // From 170 to -170 the plain difference is -340 degrees, the short way +20, so halfway is 180.
    // From -90 to 80 it is 170, still under half a turn, and the heading goes straight through -5.
    for (const Case& c : cases) {
        ViewCamera out = orbit(0, 0, 0, 0, 0, 1);
        CamMan::interpolate(&out, orbit(0, 0, 0, c.from * DEG, 0, 1), orbit(0, 0, 0, c.to * DEG, 0, 1), 0.5f);
        const float got = out.heading / DEG;
        // Compared modulo a full turn, since 180 and -180 are the same heading. The range checks
        // below then pin the result to -pi up to, but not including, pi.
        EXPECT_NEAR(std::remainder(got - c.half, 360.0f), 0.0f, 1e-3f) << c.from << " -> " << c.to;
        EXPECT_GE(out.heading, -PI);
        EXPECT_LT(out.heading, PI);
    }
    ViewCamera out = orbit(0, 0, 0, 0, 0, 1);
    CamMan::interpolate(&out, orbit(0, 0, 0, 170 * DEG, 0, 1), orbit(0, 0, 0, -170 * DEG, 0, 1), 0.25f);
    EXPECT_NEAR(out.heading / DEG, 175.0f, 1e-3f);
}

TEST_F(CamManTest, AByteEqualTargetIsIdleAndTheProjectionStays) {
    ViewCamera a = orbit(1, 2, 3, 0.5f, 0.4f, 100);
    a.projection = 1;
    ViewCamera b = orbit(1, 2, 3, 0.5f, 0.4f, 100);
    // The two records differ only in the projection word. That is enough for them not to count as
    // equal, so the move runs its whole time although nothing visibly moves.
    man.set_state(&a, &b);
    EXPECT_EQ(frame(16), 1);
    EXPECT_LT(man.progress, 1.0f);
    for (int i = 0; i < 30; ++i)
        frame(100);
    EXPECT_EQ(man.current.projection, 1) << "the projection flag is not interpolated";
    EXPECT_EQ(man.progress, 1.0f) << "the move ends with its time though the records differ in it";
    a.projection = 0;
    // Start and target are now the same bytes, so the move is over in its first frame.
    man.set_state(&a, &a);
    EXPECT_EQ(frame(16), 1);
    EXPECT_EQ(man.progress, 1.0f);
}

namespace {
// A city view showing a scene whose decor walls stand on the line of sight through the
// screen centre (the eye looks along +x at the origin).
class FadeTest : public CamManTest {
protected:
    View3D view3d;
    VgaBuf target;
    Scene scene;
    City city;
    Decor* decors[2] = {};
    Sector* sector = nullptr;
    Actor* actors[2] = {};

    void SetUp() override {
        CamManTest::SetUp();
        base_view_init();
        view3d.init();
        // Only the size of the buffer matters here; nothing is drawn into it.
        target.width = 640;
        target.height = 480;
        view3d.set_viewport(&target, &target, 0, 0, 639, 479);
        view3d.set_scene(&scene);
        city_view.view3d = &view3d;
        city_view.view = &view3d;
        city_view.shown_city = &city;
        // The city view shows the city's own scene: a flat one here.
        city.terrain_probed = 1;
        city.new_terrain = 0;
        city.flat_scene = &scene;
        sys.view_mode = VIEW_MODE_CITY;
        sector = scene.add_sector();
        // Wide enough to hold the walls both on the line of sight and after a test has moved them
        // 200 aside.
        sector->box = {{-500, -500, -500}, {500, 500, 500}};
        for (int i = 0; i < 2; ++i) {
            decors[i] = decor_array.get(decor_array.add(0, 0, nullptr));
            decors[i]->type = OBJ_DECOR;
            decors[i]->actor_id = base_view_actors->add(nullptr);
            Actor* a = actors[i] = BaseView::get_actor(decors[i]->actor_id);
            a->plane = pick_wall(20.0f * float(i + 1));
            // The bounding sphere sits on the line of sight at 20 or 40 in front of the origin.
            // Tests later move only this centre, not the wall's mesh, to take the actor out of the
            // way.
            a->centre = {20.0f * float(i + 1), 0, 0};
            a->radius = 8;
            // No frame is rendered that could mark the actors visible, so it is done by hand.
            a->visible_now = 1;
            a->owner = decors[i];
            // All three alpha values start at full, so a fade and the return to 255 can be told
            // apart.
            a->set_alpha(255, 0);
            a->set_alpha(255, 1);
            a->set_alpha(255, 2);
            sector->add_actor(a);
        }
    }
    void TearDown() override {
        // The meshes belong to the test, so they are taken off the actors and freed before
        // base_view_deinit ends the actors. The manager goes before that too, as its fade list
        // points at them.
        for (Actor* a : actors) {
            sector->remove_actor(a);
            Plane::free_plane(a->plane);
            a->plane = nullptr;
        }
        decor_array.deinit();
        man.deinit();
        base_view_deinit();
        city_view.view3d = nullptr;
        city_view.view = nullptr;
        city_view.shown_city = nullptr;
        city.flat_scene = nullptr;
        sys.view_mode = 0;
        CamManTest::TearDown();
    }
};
} // namespace

TEST_F(FadeTest, OccludersFadeWhileInTheWayAndReturn) {
    man.fade_occluders(man.current);
    EXPECT_EQ(man.fade_count, 2);
    EXPECT_EQ(actors[0]->alpha_a, CamMan::FADED_ALPHA);
    EXPECT_EQ(actors[1]->alpha_a, CamMan::FADED_ALPHA);
    // The same occluders a second time: an actor already in the list must not be added again, or
    // the count would be 4.
    man.fade_occluders(man.current);
    EXPECT_EQ(man.fade_count, 2) << "an actor still in the way keeps its node";

    // The second wall steps aside: it returns to full alpha in the next pass.
    actors[1]->centre = {40, 200, 0};
    man.fade_occluders(man.current);
    EXPECT_EQ(man.fade_count, 1);
    EXPECT_EQ(actors[0]->alpha_a, CamMan::FADED_ALPHA);
    EXPECT_EQ(actors[1]->alpha_a, 255);
    ASSERT_NE(man.fade_list->next, nullptr);
    EXPECT_EQ(man.fade_list->next->actor, nullptr) << "the list keeps its empty last node";

    // Outside the city nothing fades and nothing is restored.
    sys.view_mode = VIEW_MODE_PLACE;
    // The first wall steps aside while the place is shown. Its node stays in the list, so the
    // first pass back in the city restores it.
    actors[0]->centre = {20, 200, 0};
    man.fade_occluders(man.current);
    EXPECT_EQ(man.fade_count, 1);
    sys.view_mode = VIEW_MODE_CITY;
    man.fade_occluders(man.current);
    EXPECT_EQ(man.fade_count, 0);
    EXPECT_EQ(actors[0]->alpha_a, 255);
}

namespace {
class ViewMoves : public CamManTest {
protected:
    View3D view3d;
    BaseView view{"TestView"};
    void SetUp() override {
        CamManTest::SetUp();
        view3d.init();
        view.view = &view3d;
        // The view drives the fixture's manager, so a test can read the timing of a move the view
        // started.
        view.cam_man = &man;
    }
    // Reads the camera of the 3D view, not the manager's current one, so the checks cover what the
    // view passes on.
    ViewCamera shown() const {
        ViewCamera c;
        view3d.get_camera(&c);
        return c;
    }
};
} // namespace

TEST_F(ViewMoves, GotoSetsAtOnceOrStartsAMove) {
    const float t[3] = {10, 20, 30};
    // A duration of 0 sets the camera without a move; the shares passed with it have nothing to
    // act on.
    view.camera_goto(t, 0.5f, 0.25f, 300, 0, 0.1f, 0.2f);
    EXPECT_FALSE(view.is_camera_moving());
    EXPECT_EQ(shown().target.y, 20.0f);
    EXPECT_EQ(shown().distance, 300.0f);
    EXPECT_EQ(shown().fov_factor, 1.0f) << "the other words are kept";

    const float t2[3] = {110, 20, 30};
    view.camera_goto(t2, 0.5f, 0.25f, 300, 1000, 0.1f, 0.2f);
    EXPECT_TRUE(view.is_camera_moving());
    EXPECT_EQ(man.duration, 1000);
    EXPECT_FLOAT_EQ(man.accel_share, 0.1f);
    EXPECT_FLOAT_EQ(man.brake_share, 0.2f);
    // The move starts from the camera shown at the moment, here the one set by the first call.
    EXPECT_EQ(man.start.target.x, 10.0f);
    // Twenty frames of 100 ms are twice the move's length, so it has to be over.
    for (int i = 0; i < 20; ++i) {
        sys.frame_time_ms += 100;
        view.step_camera();
    }
    EXPECT_FALSE(view.is_camera_moving());
    EXPECT_EQ(shown().target.x, 110.0f);
}

TEST_F(ViewMoves, GotoEyeConvertsThePair) {
    // The eye is 100 behind the target along x and 100 above it, which makes a tilt of 45 degrees
    // and a distance of about 141.4. From the -x side it looks along +x, so the heading is 0.
    const float t[3] = {0, 0, 0}, eye[3] = {-100, 0, 100};
    view.camera_goto_eye(t, eye, 0, 0, 0);
    EXPECT_NEAR(shown().heading, 0.0f, 1e-5f);
    EXPECT_NEAR(shown().tilt, PI / 4, 1e-5f);
    EXPECT_NEAR(shown().distance, 100.0f * std::sqrt(2.0f), 1e-3f);
}

TEST_F(ViewMoves, FlyToUnitFacesItFromItsFront) {
    base_view_init();
    Unit unit;
    unit.recno = 1;
    // A full turn is 256 steps.
    unit.dir = 128; // half a turn
    unit_array.units = {&unit};
    unit.actor_aux = base_view_actors->add(nullptr);
    Actor* accessory = BaseView::get_actor(unit.actor_aux);
    // The camera aims at the centre of this actor, not at the unit's own point. The height offset
    // of 10 in the call raises the target from z 7 to 17.
    accessory->centre = {5, 6, 7};
    accessory->radius = 1;
    view.camera_fly_to_unit(1, 0.5f, 0.8f, 300, 0, 0, 0, 10, 0);
    EXPECT_NEAR(shown().target.x, 5.0f, 1e-4f);
    EXPECT_NEAR(shown().target.z, 17.0f, 1e-4f);
    // pi + 0.5 + pi / 2 wraps to 0.5 - pi / 2.
    EXPECT_NEAR(shown().heading, 0.5f - PI / 2, 1e-4f);
    EXPECT_FLOAT_EQ(shown().tilt, 0.8f);
    EXPECT_EQ(shown().distance, 300.0f);
    // The same pose with a duration starts a move, although the camera is already there.
    view.camera_fly_to_unit(1, 0.5f, 0.8f, 300, 2000, 0, 0, 10, 0);
    EXPECT_TRUE(view.is_camera_moving());
    // The unit is a local object, so the global list must drop its pointer before the test ends.
    unit_array.units.clear();
    base_view_deinit();
}
