// The frame display: where a video shows, and its end through the fader.
#include "SysTestReset.h"
#include "core/FileTestDir.h"
#include "audio/Video.h"
#include "core/CallLog.h"
#include "shell/DisplayMode.h"
#include "ui/View2D.h"
#include "ui/View2DBatch.h"
#include "view/CinematicsPanel.h"
#include "screens/hud/ScreenFader.h"
#include "shell/InputDevice.h"
#include "shell/KeyChar.h"
#include "platform/ScanCodes.h"

#include <gtest/gtest.h>

TEST(FrameDisplay, VideosFitTheScreenCentred) {
    struct Case {
        int32_t sw, sh, vw, vh;
        VideoRect r;
    } cases[] = {
        {1024, 768, 640, 480, {0, 0, 1024, 768}},   // same shape
        {1024, 768, 640, 360, {0, 96, 1024, 576}},  // wide: bands above and below
        {800, 600, 480, 480, {100, 0, 600, 600}},   // square: bands left and right
        {1280, 1024, 320, 240, {0, 32, 1280, 960}}, // 4:3 on 5:4
        {640, 480, 1920, 1080, {0, 60, 640, 360}},  // larger than the screen
        {1024, 768, 0, 0, {0, 0, 0, 0}},            // no picture
    };
    for (const Case& c : cases) {
        const VideoRect r = fit_video(c.sw, c.sh, c.vw, c.vh);
        EXPECT_EQ(r.x, c.r.x) << c.vw << "x" << c.vh;
        EXPECT_EQ(r.y, c.r.y) << c.vw << "x" << c.vh;
        EXPECT_EQ(r.width, c.r.width) << c.vw << "x" << c.vh;
        EXPECT_EQ(r.height, c.r.height) << c.vw << "x" << c.vh;
    }
}

namespace {
class VideoEnd : public ::testing::Test {
protected:
    void SetUp() override {
        reset_sys_clocks();
        screen_fader = ScreenFader();
        video_player.close();
        video_player.width = video_player.height = 0;
        video_start = video_fade_start = 0;
        video_fade_started = video_fade_done = video_skip_requested = 0;
        input_device.flush();
        sys.view_mode = VIEW_MODE_CITY;
        sys.game_time_ms = 5000;
        video_player.stream_open = 1;
        view_2d.init();
    }
    void TearDown() override {
        video_player.close();
        video_player.width = video_player.height = 0;
        screen_fader = ScreenFader();
        video_start = 0;
        video_skip_requested = 0;
        reset_sys_clocks();
    }
    static void press_escape() {
        input_device.push_key_down(KEY_ESCAPE, 1);
        sys.process_hotkeys();
    }
};
} // namespace

// Esc starts a fade to black over one second; at black the video closes and the picture
// fades in over one second.
TEST_F(VideoEnd, EscapeFadesOutClosesAndFadesIn) {
    sys.disp_ordered();
    EXPECT_EQ(video_start, 5000u);
    sys.game_time_ms = 6000;
    press_escape();
    EXPECT_EQ(video_skip_requested, 1);

    sys.disp_ordered();
    EXPECT_EQ(video_fade_started, 1);
    EXPECT_EQ(video_fade_start, 1000);
    EXPECT_TRUE(screen_fader.is_fading_out());
    EXPECT_EQ(screen_fader.fade_out_seconds, 1u);

    sys.game_time_ms = 6500;
    sys.disp_ordered();
    EXPECT_TRUE(video_player.is_open());
    EXPECT_EQ(screen_fader.alpha, 127);

    sys.game_time_ms = 7000;
    sys.disp_ordered();
    EXPECT_FALSE(video_player.is_open());
    EXPECT_EQ(video_start, 0u);
    EXPECT_EQ(video_skip_requested, 0);
    EXPECT_TRUE(screen_fader.is_fading_in());
    EXPECT_EQ(screen_fader.fade_in_seconds, 1u);

    sys.game_time_ms = 8000;
    sys.disp_ordered();
    EXPECT_FALSE(screen_fader.is_fading_in());
    EXPECT_EQ(screen_fader.alpha, 0);
}

TEST_F(VideoEnd, EscapeDuringAFadeChangesNothing) {
    sys.disp_ordered();
    screen_fader.start_fade_in();
    press_escape();
    EXPECT_EQ(video_skip_requested, 0);
    screen_fader.start_fade_out();
    press_escape();
    EXPECT_EQ(video_skip_requested, 0);
}

// A video frame is black over the whole screen with the picture on it; in a restaurant the
// dialogue boxes and the cinematic overlay follow, and the queued 2D drawing is submitted.
TEST_F(VideoEnd, VideoFrameInARestaurantDrawsTheOverlayAndSubmitsThe2D) {
    const DisplayMode saved = cur_display_mode;
    cur_display_mode.width = 800;
    cur_display_mode.height = 600;
    video_player.width = 640;
    video_player.height = 480;
    view_2d.clear();
    sys.draw_video_frame(fit_video(800, 600, 640, 480));
    const std::vector<BatchQuad> quads = batch_quads(view_2d);
    ASSERT_EQ(quads.size(), 1u); // no picture yet: only the black
    EXPECT_EQ(quads[0].x2, 799);
    EXPECT_EQ(quads[0].y2, 599);
    EXPECT_EQ(quads[0].colour, 0xFF000000u);

    sys.view_mode = VIEW_MODE_PLACE;
    cinematics_panel.created = 1;
    cinematics_panel.visible = 1;
    // A fade starts at the overlay's first draw of its second layer.
    cinematics_panel.background_fade.set(CinematicsPanel::FADE_OUT, 1000, 0);
    sys.disp_ordered();
    cinematics_panel.created = 0;
    cinematics_panel.visible = 0;
    EXPECT_NE(cinematics_panel.background_fade.start, 0u) << "the overlay was drawn";
    cinematics_panel.background_fade = {};
    EXPECT_TRUE(batch_quads(view_2d).empty()); // the 2D view cannot draw without its surfaces
    cur_display_mode = saved;
}

// Without a video each view (with its screens) and the test scene submit the 2D drawing
// themselves.
TEST_F(VideoEnd, WithoutAVideoEveryViewAndTheTestSceneSubmitThe2D) {
    video_player.stream_open = 0;
    const uint8_t saved_mode = sys.view_mode;
    for (uint8_t mode : {uint8_t(VIEW_MODE_PLACE), uint8_t(VIEW_MODE_CITY), uint8_t(VIEW_MODE_TEST)}) {
        SCOPED_TRACE(int(mode));
        view_2d.clear();
        view_2d.draw_quad(0, 0, 9, 9, 0xFFFFFFFF, nullptr, 0, 0, 0, -1, -1, -1, -1, 0, 3, 0.0f);
        sys.view_mode = mode;
        sys.disp_ordered();
        EXPECT_TRUE(batch_quads(view_2d).empty());
    }
    sys.view_mode = saved_mode;
    view_2d.clear();
}

TEST(GameDisc, FilesComeFromTheGameFolderOrTheDisc) {
    FileTestDir dir;
    dir.write_text("A.RES", "x");
    char out[64] = "x";
    EXPECT_EQ(sys.resolve_cd_path(dir.path("A.RES").c_str(), "RESOURCE\\A.RES", out, sizeof out), 1);
    EXPECT_STREQ(out, "RESOURCE\\A.RES");
    EXPECT_EQ(sys.resolve_cd_path("NO_SUCH.FILE", "RESOURCE\\A.RES", out, sizeof out), 0);
    EXPECT_STREQ(out, "");
    sys.cd_drive = 'F';
    EXPECT_EQ(sys.resolve_cd_path("NO_SUCH.FILE", "RESOURCE\\A.RES", out, sizeof out), 1);
    EXPECT_STREQ(out, "F:\\RESOURCE\\A.RES");
    sys.cd_drive = 0;
}
