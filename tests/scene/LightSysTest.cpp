// The time-of-day light: presets and schedules read from their files, changes between
// presets, the lights written from them, the sun, the moon and the night sky, and the end of
// the sun and moon with the scene in either order.
#include "support/TestPaths.h"
#include "game/GameTime.h"
#include "mesh/Actor.h"
#include "render/BoundSphere.h"
#include "render/VertexFormat.h"
#include "scene/Sector.h"
#include "mesh/Plane.h"
#include "platform/MessageBox.h"
#include "render/GameFolder.h"
#include "render/Light.h"
#include "render/VgaBuf.h"
#include "scene/Billboard.h"
#include "scene/LightSys.h"
#include "scene/Scene.h"
#include "scene/View3D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <unistd.h>

namespace {
// A preset of one light with one grey level and a sun angle.
struct MiniPreset {
    const char* name;
    int grey;
    float angle;
};

class LightSysTest : public ::testing::Test {
protected:
    GameFolder folder;
    LightSys ls;
    Scene scene;
    float kept_minutes = game_time.minutes;

    void SetUp() override {
        scene.init();
        platform_message_box_reset_log();
    }
    void TearDown() override {
        ls.clear(&scene);
        scene.deinit();
        game_time.minutes = kept_minutes;
    }

    // "MAP\common.*" and "MAP\special.*" of the presets, and the schedule of map "TEST".
    void write_set(std::initializer_list<MiniPreset> presets, const std::string& schedule) {
        std::string lgt = "Lights: 1\r\nPresets: " + std::to_string(presets.size()) + "\r\n";
        std::string sca;
        for (const MiniPreset& p : presets) {
            const std::string g = std::to_string(p.grey);
            lgt += "On: 1\r\nName: " + std::string(p.name) + "\r\nKind: 1\r\nB: " + g + "\r\nG: " + g +
                   "\r\nR: " + g + "\r\nA: 255\r\nHeading: 90\r\nTilt: 45\r\n";
            sca += "Name: " + std::string(p.name) +
                   "\r\nB1: 0.2\r\nB2: 0.01\r\nIn: 0.3\r\nG: 0.8\r\nEx: 2\r\n" +
                   "R: 1\r\nG: " + std::to_string(p.grey / 255.0) +
                   "\r\nB: 0.5\r\nX: 9\r\nY: 9\r\nZ: 9\r\nAngle: " + std::to_string(p.angle) + "\r\n";
        }
        folder.write_text("MAP/common.lgt", lgt);
        folder.write_text("MAP/common.sca", sca);
        folder.write_text("MAP/special.lgt", lgt);
        folder.write_text("MAP/special.sca", sca);
        folder.write_archive("MAP/TEST/TEST_TEST.res", {{"TEST.DAY", schedule}});
    }

    static std::string schedule(std::initializer_list<std::tuple<const char*, int, int>> entries) {
        std::string s = "Entries: " + std::to_string(entries.size()) +
                        "\r\nV1: 1\r\nV2: 50\r\nV3: 2\r\nV4: 25\r\nSky: none\r\nT2: a\r\nT3: b\r\n";
        for (const auto& [name, start, duration] : entries)
            s += std::string("Preset: ") + name + "\r\nStart: " + std::to_string(start) +
                 "\r\nDuration: " + std::to_string(duration) + "\r\n";
        return s;
    }

    float grey() const { return ls.current.lights[0].blue; }

    // A view of the scene on a 640 x 480 target.
    void look_from(View3D& view) {
        target.width = 640;
        target.height = 480;
        view.init();
        view.set_viewport(&target, &target, 0, 0, 639, 479);
        view.set_scene(&scene);
    }
    // The eye at the origin over one sector 1,000 units wide around it.
    Sector* eye_at_origin(View3D& view) {
        look_from(view);
        ViewCamera cam = view.camera;
        cam.target = {0, 0, 0};
        cam.distance = 0;
        view.set_camera(&cam);
        BoundBox box;
        box.min = {-500, -500, -500};
        box.max = {500, 500, 500};
        Sector* sector = scene.add_sector();
        sector->reset(box);
        return sector;
    }
    // A large actor at (50, 0, 0) (large enough for the light test to look at) with a plane of
    // the collision kind and the given shape; removing it from its sector frees the plane.
    static void give_collision_shape(Actor& actor, int8_t kind, const float (&data)[6]) {
        Plane* shape = Plane::make_new();
        shape->owner_kind = 7;
        actor.plane = shape;
        actor.radius = 300;
        actor.set_position({50, 0, 0});
        actor.collision.kind = kind;
        std::copy(data, data + 6, actor.collision.data);
    }
    VgaBuf target;
};
} // namespace

TEST_F(LightSysTest, SampleFilesLoadAndTheDayPresetIsInForceInTheMorning) {
    const std::string here = folder.dir;
    ASSERT_EQ(chdir(MV_GAME_DIR), 0);
    game_time.minutes = 600; // 10:00, the day preset began at 07:00 over 90 minutes
    ls.load("BAYTOWN", &scene, nullptr);
    ASSERT_EQ(chdir(here.c_str()), 0);
    EXPECT_EQ(ls.preset_count, 4);
    EXPECT_EQ(ls.special_count, 1);
    EXPECT_EQ(ls.entry_count, 4);
    EXPECT_EQ(ls.find_preset("DAY"), 3);
    EXPECT_EQ(ls.find_preset("noon"), 0);
    EXPECT_EQ(ls.find_special_preset("Storm"), 1);
    EXPECT_EQ(ls.find_special_preset("noon"), -1);
    EXPECT_STREQ(ls.sky_name, "MODEL\\SKY\\SKY01.SMO");
    EXPECT_FLOAT_EQ(ls.day_value_2, 0.5f);
    EXPECT_EQ(ls.entry_index, 2);
    EXPECT_NEAR(ls.current.lights[1].blue, 230, 1e-3f); // the day's sun
    ASSERT_EQ(scene.get_light_count(), 2);
    EXPECT_EQ(scene.get_light(1)->colour[2], 150); // made from dawn, the preset before
    ls.update(&scene);
    EXPECT_EQ(scene.get_light(0)->type, uint32_t(Light::AMBIENT));
    EXPECT_EQ(scene.get_light(1)->type, uint32_t(Light::DIRECTIONAL));
    EXPECT_EQ(scene.get_light(1)->colour[2], 230); // red first: blue is the third byte
    EXPECT_NEAR(scene.get_light(1)->tilt, 60 * 3.14159265f / 180, 1e-5f);
}

TEST_F(LightSysTest, TheSunTurnsForwardAndAChangeArrivesOnTime) {
    write_set({{"late", 0, 350}, {"early", 240, 10}}, schedule({{"late", 0, 0}}));
    ls.load_presets();
    ls.copy_preset(1);
    ls.start_transition(2, 60);
    EXPECT_NEAR(ls.day_blend.delta.sun_angle, 20.0f / 60, 1e-6f); // forward by 20, not back by 340
    ls.advance_day_blend(20);
    EXPECT_NEAR(ls.current.sun_angle, 356.6667f, 1e-3f);
    EXPECT_NEAR(grey(), 80, 1e-3f);
    ls.advance_day_blend(20); // passing 360
    EXPECT_EQ(ls.current.sun_angle, 0.0f);
    EXPECT_NEAR(ls.current.scatter.sun_direction[2], -1.0f, 1e-6f); // overhead
    ls.advance_day_blend(100);                                      // only the 20 minutes left apply
    EXPECT_NEAR(grey(), 240, 1e-3f);
    EXPECT_NEAR(ls.current.scatter.sun_color[1], 240 / 255.0f, 1e-5f);
    EXPECT_EQ(ls.current.scatter.sun_intensity, 100.0f);
    EXPECT_EQ(ls.current.scatter.extinction_multiplier, 2.0f); // kept with the preset
    ls.advance_day_blend(10);                                  // over: the blend is cleared
    EXPECT_EQ(ls.day_blend.remaining, 0.0f);
    EXPECT_NEAR(grey(), 240, 1e-3f);

    // A change of no length never divides: nothing is approached.
    ls.copy_preset(1);
    ls.start_transition(2, 0);
    ls.advance_day_blend(5);
    EXPECT_EQ(grey(), 0.0f);
    EXPECT_FALSE(std::isnan(ls.current.sun_angle));
}

TEST_F(LightSysTest, LoadingBeforeTheFirstStartStartsFromTheEntryBeforeTheLast) {
    write_set({{"a", 0, 0}, {"b", 100, 0}, {"c", 200, 0}},
              schedule({{"a", 300, 2480}, {"b", 600, 60}, {"c", 900, 60}}));
    game_time.minutes = 100;
    ls.load("TEST", &scene, nullptr);
    EXPECT_EQ(ls.entry_index, 1);
    // From b toward a over 2480 minutes, caught up by 100 - 300 + 1440 = 1240: halfway.
    EXPECT_NEAR(grey(), 50, 1e-3f);
    EXPECT_EQ(ls.last_time, 100.0f);
    EXPECT_EQ(scene.get_light_count(), 1);

    // A tick each game minute: at 600 the change toward b starts and arrives 60 minutes later.
    ls.start_transition(1, 1); // finish a first
    ls.advance_day_blend(1);
    for (int m = 101; m <= 660; ++m) {
        game_time.minutes = float(m);
        ls.update(&scene);
    }
    EXPECT_EQ(ls.entry_index, 2);
    EXPECT_NEAR(grey(), 100, 1e-2f);
    EXPECT_NEAR(scene.get_light(0)->colour[0], 100, 1);   // truncated
    EXPECT_FLOAT_EQ(scene.get_light(0)->intensity, 1.8f); // directional
}

TEST_F(LightSysTest, ApplyingTheScheduleNowSetsTheEntryInForceWithoutATransition) {
    write_set({{"a", 0, 0}, {"b", 100, 0}, {"c", 200, 0}},
              schedule({{"a", 300, 60}, {"b", 600, 60}, {"c", 900, 60}}));
    // {game minute, entry in force, its grey}: before the first start the last entry holds.
    const struct {
        float minutes;
        int16_t entry;
        float grey;
    } cases[] = {{700, 2, 100}, {300, 1, 0}, {1439, 3, 200}, {100, 3, 200}};
    for (const auto& c : cases) {
        game_time.minutes = 610; // mid-way into b's change, with a blend under way
        ls.load("TEST", &scene, nullptr);
        game_time.minutes = c.minutes;
        ls.apply_schedule_now();
        EXPECT_EQ(ls.entry_index, c.entry) << c.minutes;
        EXPECT_EQ(grey(), c.grey) << c.minutes;
        EXPECT_EQ(ls.day_blend.remaining, 0.0f) << c.minutes;
        EXPECT_NEAR(scene.get_light(0)->colour[0], c.grey, 1) << c.minutes; // written at once
        ls.clear(&scene);
        scene.clear_lights();
    }
}

TEST_F(LightSysTest, AnEmptyScheduleOrOneEntryBeforeItsStartHoldsTheFirstPreset) {
    for (const std::string& s : {schedule({}), schedule({{"b", 900, 60}})}) {
        write_set({{"a", 10, 0}, {"b", 100, 0}}, s);
        game_time.minutes = 100;
        ls.load("TEST", &scene, nullptr);
        EXPECT_EQ(grey(), 10.0f);
        EXPECT_EQ(ls.day_blend.remaining, 0.0f);
        game_time.minutes = 950;
        ls.update(&scene); // a single entry takes over once its start is reached
        EXPECT_EQ(ls.entry_index, ls.entry_count ? 1 : 0);
        ls.clear(&scene);
        scene.clear_lights();
    }
}

TEST_F(LightSysTest, SunMoonAndNightSky) {
    write_set({{"a", 0, 0}}, schedule({{"a", 0, 0}}));
    View3D view;
    look_from(view);
    ViewCamera cam = view.camera;
    cam.target = {10, 20, 30};
    cam.distance = 0;
    view.set_camera(&cam);
    Plane* night = Plane::make_new();
    scene.set_sky_overlay(night);

    ls.current.scatter.sun_direction[0] = 0; // the sun straight down: the moon overhead
    ls.current.scatter.sun_direction[2] = -2;
    struct Case {
        float angle;
        uint32_t alpha;
    } cases[] = {{45, 0x12}, {95, 127}, {200, 255}, {275, 127}, {300, 0}, {100, 255}, {280, 0}};
    night->color = 0x12FFFFFF;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        ls.current.sun_angle = c.angle;
        ls.update_sky(&view);
        EXPECT_EQ(night->color >> 24, c.alpha);
        EXPECT_EQ(night->color & 0xFFFFFF, 0xFFFFFFu);
    }
    ASSERT_NE(ls.moon, nullptr);
    ASSERT_NE(ls.sun, nullptr);
    EXPECT_EQ(scene.billboard_count, 2); // made once
    EXPECT_EQ(scene.billboards[0], ls.moon);
    EXPECT_EQ(ls.moon->kind, uint32_t(Billboard::KIND_SKY));
    EXPECT_EQ(ls.moon->width, 200.0f);
    EXPECT_EQ(ls.sun->height, 400.0f);
    EXPECT_EQ(ls.sun->get_plane()->materials[0].blend_mode, 0x1B);
    EXPECT_EQ(ls.sun->get_plane()->materials[0].stage_mode, 0x10012);
    EXPECT_NEAR(ls.moon->position.z, 30 - 1500, 1e-2f);
    EXPECT_NEAR(ls.sun->position.z, 30 + 1500, 1e-2f);
    EXPECT_NEAR(ls.sun->position.x, 10, 1e-3f);

    // Torn down with the scene: each is removed and deleted once.
    ls.clear(&scene);
    EXPECT_EQ(scene.billboard_count, 0);
    EXPECT_EQ(ls.moon, nullptr);
    EXPECT_EQ(platform_message_box_shown_count(), 0);

    // The scene first: it deletes them; the light system then only forgets them and says so.
    ls.update_sky(&view);
    scene.clear_billboards();
    ls.clear(nullptr);
    EXPECT_EQ(ls.sun, nullptr);
    // Both billboards give the same report: it is shown once, the second only logged.
    EXPECT_EQ(platform_message_box_shown_count(), 1);
    EXPECT_NE(platform_message_box_last_text().find("LightSys remove billboard without scene"),
              std::string::npos);

    // Cleared against another scene: the one that holds them keeps them and deletes them
    // itself (deleting them here would free them twice).
    ls.update_sky(&view);
    ASSERT_EQ(scene.billboard_count, 2);
    Scene other;
    ls.clear(&other);
    EXPECT_EQ(ls.sun, nullptr);
    EXPECT_EQ(scene.billboard_count, 2);
    scene.clear_billboards();
    view.deinit();
}

TEST_F(LightSysTest, DamagedFilesStopNamingTheFile) {
    const auto load = [this] {
        ls.load("TEST", &scene, nullptr);
        std::exit(0);
    };
    struct Case {
        const char* file;
        std::string text;
        const char* message;
    } cases[] = {
        {"MAP/common.lgt", "Lights: many\r\n",
         "MAP.common.lgt, line 1: a whole number was expected, not \"many\""},
        {"MAP/common.lgt", "Lights: 10\r\nPresets: 1\r\n", "MAP.common.lgt, line 1: at most 9 lights"},
        {"MAP/common.lgt", "Lights: 1\r\nPresets: 1\r\nOn: 1\r\nName: a\r\n",
         "MAP.common.lgt, line 5: a value"},
        {"MAP/common.sca", "Name: a\r\nB1: 0.2\r\nB2: x\r\n", "MAP.common.sca, line 3: a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        write_set({{"a", 0, 0}}, schedule({{"a", 0, 0}}));
        folder.write_text(c.file, c.text);
        EXPECT_EXIT(load(), ::testing::ExitedWithCode(254), c.message);
    }
    write_set({{"a", 0, 0}}, schedule({{"a", 0, 0}, {"zz", 60, 0}}));
    EXPECT_EXIT(load(), ::testing::ExitedWithCode(254),
                "TEST.DAY, line 1[0-9]: the name of a preset.*not \"zz\"");
}

TEST_F(LightSysTest, PointVisibleUnlessGeometryOrALargeActorStandsBetween) {
    View3D view;
    Sector* sector = eye_at_origin(view);
    const D3DVECTOR point = {100, 0, 0};
    EXPECT_EQ(ls.is_point_visible(&view, point), 1);

    // A wall at x = 50, either way round.
    Plane* wall = Plane::make_new();
    wall->create(4, 2, 1, 1);
    auto* v = static_cast<VertexLit*>(wall->own_vertices());
    const float corners[4][2] = {{-100, -100}, {100, -100}, {-100, 100}, {100, 100}};
    for (int i = 0; i < 4; ++i)
        v[i] = {50, corners[i][0], corners[i][1], 1, 0, 0, 0xFFFFFFFF, 0, 0};
    wall->set_face(0, 0, 0, 1, 2);
    wall->set_face(1, 0, 2, 1, 3);
    sector->set_plane(wall, BoundSphere{{50, 0, 0}, 150});
    EXPECT_EQ(ls.is_point_visible(&view, point), 0);
    EXPECT_EQ(ls.is_point_visible(&view, {-100, 0, 0}), 1);
    sector->set_plane(nullptr, BoundSphere{});

    // A large actor whose collision box stands in the way; moved aside it does not.
    Actor actor;
    const float extent[6] = {-10, -10, -10, 10, 10, 10};
    give_collision_shape(actor, CollisionShape::BOX, extent);
    sector->add_actor(&actor);
    EXPECT_EQ(ls.is_point_visible(&view, point), 0);
    actor.set_position({50, 100, 0});
    EXPECT_EQ(ls.is_point_visible(&view, point), 1);
    actor.state = 1; // not in its normal state: never hides
    actor.set_position({50, 0, 0});
    EXPECT_EQ(ls.is_point_visible(&view, point), 1);
    sector->remove_actor(&actor); // the actor frees its plane
    view.deinit();
}

TEST_F(LightSysTest, ActorsOfEveryShapeBlockTheLightBetween) {
    View3D view;
    Sector* sector = eye_at_origin(view);
    const D3DVECTOR point = {100, 0, 0};

    // One actor at a time between the eye and the point, then moved aside: a sphere, a box, a
    // cylinder, a cylinder of radius 0 and a shape of unknown kind.
    struct Case {
        const char* what;
        int8_t kind;
        float data[6];
        bool blocks;
    } cases[] = {
        {"sphere", CollisionShape::SPHERE, {0, 0, 0, 10}, true},
        {"box", CollisionShape::BOX, {-10, -10, -10, 10, 10, 10}, true},
        {"cylinder", CollisionShape::CYLINDER, {0, 0, 0, 10, 20}, true},
        {"cylinder above the segment", CollisionShape::CYLINDER, {0, 0, 15, 10, 20}, false},
        {"cylinder of radius 0", CollisionShape::CYLINDER, {0, 0, 0, 0, 20}, false},
        {"unknown kind", 4, {0, 0, 0, 10, 20}, false},
    };
    for (const Case& c : cases) {
        Actor actor;
        give_collision_shape(actor, c.kind, c.data);
        sector->add_actor(&actor);
        EXPECT_EQ(ls.is_point_visible(&view, point), c.blocks ? 0 : 1) << c.what;
        actor.set_position({50, 100, 0});
        EXPECT_EQ(ls.is_point_visible(&view, point), 1) << c.what << " moved aside";
        sector->remove_actor(&actor); // the actor frees its plane
    }
    view.deinit();
}
