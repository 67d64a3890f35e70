// The engine side of the system object: its start and end in order, the gamma ramp while
// the window is away, a lost device found by the frame's check, display-mode changes with
// the views on the new surfaces, and screenshots with and without the interface.
#include "SysWindowFixture.h"
#include "contest/CCMGame1.h"
#include "core/CallLog.h"
#include "mesh/ModelDir.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/gfx/GfxSurface.h"
#include "render/HdrEffect.h"
#include "render/Sys3D.h"
#include "render/VgaBuf.h"
#include "render/VideoConfig.h"
#include "render/ViewGlow.h"
#include "scene/Scene.h"
#include "scene/LightSys.h"
#include "scene/View3D.h"
#include "scene/WaterArray.h"
#include "scene/particle/ParticleEmitterManager.h"
#include "shell/DisplayMode.h"
#include "ui/View2D.h"
#include "view/CityView.h"
#include "view/PlaceView.h"
#include "../../tools/mvdata/Archive.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {
class SysEngine : public SysWindowFixture {
protected:
    float saved_gamma[3] = {};

    void SetUp() override {
        saved_gamma[0] = sys3d.brightness;
        saved_gamma[1] = sys3d.contrast;
        saved_gamma[2] = sys3d.gamma;
        SysWindowFixture::SetUp();
    }
    void TearDown() override {
        call_log.stop();
        city_view.view3d = nullptr;
        city_view.draws_deferred = 0;
        place_view.view3d = nullptr;
        SysWindowFixture::TearDown();
        sys3d.brightness = saved_gamma[0];
        sys3d.contrast = saved_gamma[1];
        sys3d.gamma = saved_gamma[2];
    }

    static void expect_viewport(const View3D& v, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        EXPECT_EQ(v.target_surface, &vga_buf);
        EXPECT_EQ(v.depth_surface, &vga_buf_back);
        EXPECT_EQ(v.x1, x1);
        EXPECT_EQ(v.y1, y1);
        EXPECT_EQ(v.x2, x2);
        EXPECT_EQ(v.y2, y2);
    }
    static void expect_mode_viewport(const View3D& v) {
        expect_viewport(v, cur_display_mode.view_x1, cur_display_mode.view_y1, cur_display_mode.view_x2,
                        cur_display_mode.view_y2);
    }
    static GfxGammaRamp device_ramp() {
        GfxGammaRamp r{};
        sys3d.device->get_gamma_ramp(0, &r);
        return r;
    }
    static std::vector<std::string> lines(std::initializer_list<const char*> list) {
        return std::vector<std::string>(list.begin(), list.end());
    }
};
} // namespace

TEST_F(SysEngine, EngineStartsAndEndsItsPartsInOrder) {
    // After the start: the engine's view shows its scene on the screen's surfaces, the 2D
    // view covers the screen, the models' folders are known and the water has its slots.
    EXPECT_EQ(main_view.scene, &main_scene);
    expect_mode_viewport(main_view);
    EXPECT_FLOAT_EQ(main_view.near_plane, 1.0f);
    ASSERT_NE(view_2d.scene, nullptr);
    expect_viewport(view_2d, 0, 0, cur_display_mode.width - 1, cur_display_mode.height - 1);
    EXPECT_EQ(model_dir.initialised, 1);
    ASSERT_EQ(model_dir.groups.size(), 1u);
    ASSERT_GE(model_dir.groups[0].folders.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(model_dir.groups[0].folders[i].path, lines({"item", "unit", "anim", "model"})[i]);
        EXPECT_EQ(model_dir.groups[0].folders[i].recursive, 1);
    }
    EXPECT_EQ(water_array.size(), 0);
    EXPECT_EQ(water_array.reflections[0], nullptr);
    EXPECT_FLOAT_EQ(model_load_cap, 500.0f);
    EXPECT_EQ(hdr_effect.state, sys3d.hdr_supported ? 1 : 0);

    // A running effect and a recycled one do not outlive the engine.
    particle_emitter_manager.create(main_scene.get_sector(1), nullptr, {}, {}, 1, 0, 0, 0, nullptr);
    particle_emitter_manager.recycled[particle_emitter_manager.recycled_count++] = 1;
    call_log.start();
    sys.deinit();
    EXPECT_TRUE(call_log.lines().empty());
    EXPECT_EQ(particle_emitter_manager.count(), 0);
    EXPECT_EQ(particle_emitter_manager.recycled_count, 0);
    EXPECT_EQ(main_scene.billboard_queue, nullptr); // the scene is taken down
    EXPECT_EQ(water_array.size(), 0);
    EXPECT_EQ(model_dir.initialised, 0);
    EXPECT_EQ(view_2d.scene, nullptr);
    EXPECT_EQ(main_view.camera_node, nullptr);
    EXPECT_EQ(hdr_effect.state, 0);

    // The next start scans the model folders again and finds an archive put there meanwhile.
    std::filesystem::create_directories(dir.path("MODEL/BOXES"));
    const std::vector<uint8_t> archive = mvdata::archive_image({{"BOX.SMO", {1, 2, 3}}}, true, "BOXES.RES");
    std::ofstream(dir.path("MODEL/BOXES/BOXES.RES"), std::ios::binary)
        .write(reinterpret_cast<const char*>(archive.data()), std::streamsize(archive.size()));
    particle_emitter_manager.recycled_count = 5;
    call_log.start();
    ASSERT_EQ(sys.init(nullptr), 1);
    EXPECT_TRUE(call_log.lines().empty());
    EXPECT_EQ(particle_emitter_manager.recycled_count, 0);
    EXPECT_NE(main_scene.billboard_queue, nullptr); // both scenes start empty
    EXPECT_NE(view_2d.scene->billboard_queue, nullptr);
    EXPECT_NE(main_view.camera_node, nullptr);
    const ModelEntry* box = model_dir.find("model\\boxes\\box.smo");
    ASSERT_NE(box, nullptr);
    EXPECT_NE(model_dir.get_archive(box->folder[0]), nullptr);
}

// The desktop gets a plain ramp while the game is away and the game's ramp on its return.
TEST_F(SysEngine, FocusLostGivesTheGammaRampBackAndRegainedAppliesItAgain) {
    sys3d.set_brightness(0.25f);
    sys3d.set_gamma(1.5f);
    sys3d.apply_gamma_ramp();
    const GfxGammaRamp game = device_ramp();
    ASSERT_NE(game.red[128], 128 * 257);

    sys.on_deactivate();
    EXPECT_EQ(sys.suspended, 1);
    GfxGammaRamp away = device_ramp();
    for (int i : {0, 1, 128, 255})
        EXPECT_EQ(away.green[i], i * 257);

    sys.on_activate();
    EXPECT_EQ(sys.suspended, 0);
    GfxGammaRamp back = device_ramp();
    EXPECT_EQ(std::vector<uint16_t>(back.red, back.red + 256),
              std::vector<uint16_t>(game.red, game.red + 256));
    EXPECT_EQ(back.blue[200], game.blue[200]);
}

// A device lost while the game runs is found by the check at the end of a presented frame and
// restored at once; the 2D surfaces wrap the new buffers.
TEST_F(SysEngine, TheFrameCheckRestoresALostDevice) {
    sys3d.create_shared_depth_surface(1024, 1024);
    sys3d.device->simulate_device_loss();
    ASSERT_EQ(sys3d.check_device(), 1);

    sys.present_frame();
    EXPECT_EQ(sys3d.check_device(), 0);
    EXPECT_EQ(vga_buf.surface, sys3d.back_buffer);
    EXPECT_EQ(vga_buf_back.surface, sys3d.depth_surface);
    ASSERT_NE(sys3d.extra_depth.surface, nullptr);
    EXPECT_EQ(sys3d.extra_depth.width, 1024);
    EXPECT_EQ(sys3d.extra_depth.height, 1024);

    sys.present_frame(); // a usable device is left alone
    EXPECT_EQ(vga_buf.surface, sys3d.back_buffer);
}

TEST_F(SysEngine, DisplayModeChangePutsTheViewsOnTheNewScreen) {
    View3D city, place;
    city.init();
    place.init();
    city_view.view3d = &city;
    place_view.view3d = &place;
    glow_rebuild_request = 0;

    call_log.start();
    ASSERT_EQ(sys.set_display_mode(1, 1, 0), 1);
    ASSERT_EQ(cur_display_mode.width, 800);
    // The 2D view is taken down before the change and made again after it, over 800 x 600.
    ASSERT_NE(view_2d.scene, nullptr);
    EXPECT_NE(view_2d.scene->billboard_queue, nullptr);
    EXPECT_EQ(glow_rebuild_request, 1);
    expect_viewport(view_2d, 0, 0, 799, 599);
    expect_mode_viewport(city);
    expect_mode_viewport(place);
    EXPECT_EQ(vga_buf.surface, sys3d.back_buffer);
    EXPECT_EQ(vga_buf.width, 800);

    // A row the table lacks changes nothing, but the screen's parts are set up again.
    call_log.start();
    EXPECT_EQ(sys.set_display_mode(1, 9, 1), 0);
    EXPECT_EQ(cur_display_mode.width, 800);
    EXPECT_NE(view_2d.scene, nullptr);
    EXPECT_EQ(vga_buf.surface, sys3d.back_buffer);
}

TEST_F(SysEngine, VideoConfigurationSwitchesOnlyToTableSizes) {
    video_config.width = 1152;
    video_config.height = 864;
    sys.apply_video_config(1);
    EXPECT_EQ(cur_display_mode.width, 1024);

    video_config.width = 800;
    video_config.height = 600;
    video_config.windowed = 1;
    sys.apply_video_config(0);
    EXPECT_EQ(cur_display_mode.width, 800);
    EXPECT_EQ(sys3d.back_buffer->description().height, 600u);
}

// Without the marker file the 3D picture is drawn again before it is saved, so the
// screenshot holds no interface; with it the frame is saved as it stands.
TEST_F(SysEngine, ScreenshotRedrawsThe3DPictureUnlessTheInterfaceIsWanted) {
    View3D view;
    view.init();
    view.set_scene(&main_scene);
    view.set_viewport(&vga_buf, &vga_buf_back, 0, 0, 1023, 767);
    ASSERT_EQ(view.can_render(), 1);
    city_view.view3d = &view;

    // The interior's frame asks the screens over it to draw: a created, hidden mini-game there
    // clears its drawn flag.
    CCMGame1& game = cc_mini_game1_panel;
    struct Case {
        uint8_t mode;
        bool with_interface;
        uint8_t deferred;
        std::vector<std::string> calls;
        bool redraws; // the city's 3D picture is cleared and drawn again
    };
    const Case cases[] = {
        {VIEW_MODE_CITY, false, 0, {}, true},
        {VIEW_MODE_CITY, false, 1, {}, true},
        {VIEW_MODE_PLACE, false, 0, {}, false},
        {VIEW_MODE_FRONT, false, 0, {}, false},
        {VIEW_MODE_CITY, true, 0, {}, false},
        {VIEW_MODE_PLACE, true, 0, {}, false},
    };
    int shots = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(shots);
        sys.view_mode = c.mode;
        city_view.draws_deferred = c.deferred;
        if (c.with_interface)
            dir.write_text("capture_interface.sys", "");
        else
            std::filesystem::remove(dir.path("capture_interface.sys"));
        call_log.start();
        const uint32_t clears = sys3d.device->counters().clears;
        view.previous_camera.distance = 0;
        game.created = game.drawn = 1;
        game.visible = 0;
        sys.capture_screen();
        EXPECT_EQ(call_log.lines(), c.calls);
        EXPECT_EQ(game.drawn == 0, c.mode == VIEW_MODE_PLACE && !c.with_interface) << "the interior's frame";
        // The light system placed the sun and the moon in the scene before the redraw.
        EXPECT_EQ(light_sys.sun != nullptr, c.mode == VIEW_MODE_CITY && !c.deferred && !c.with_interface);
        light_sys.clear(&main_scene);
        EXPECT_EQ(view.previous_camera.distance == view.camera.distance, c.redraws);
        EXPECT_EQ(sys3d.device->counters().clears > clears, c.redraws);
        char name[40];
        std::snprintf(name, sizeof name, "Screenshot/MV%02d.BMP", shots++);
        EXPECT_EQ(dir.read(name).size(), 54u + 1024u * 768u * 3u);
    }
    game.created = game.drawn = 0;
}

TEST_F(SysEngine, ScreenshotOfALostDeviceDoesNothing) {
    sys.view_mode = VIEW_MODE_PLACE;
    sys3d.device->simulate_device_loss();
    call_log.start();
    sys.capture_screen();
    EXPECT_TRUE(call_log.lines().empty());
    EXPECT_FALSE(std::filesystem::exists(dir.path("Screenshot")));
    EXPECT_EQ(platform_message_box_shown_count(), 0);
}
