// The campaign road on the whole program over the sample data: the title menu's campaign book
// enters the place "Intro" of the title's own city, its scene runs and is drawn, and Escape
// after the input hold-off leaves for the city, where the first chapter starts without a clash
// of sites; the ending scene leaves for the city with the credits rolling.
#include "WholeGame.h"
#include "interior/Place.h"
#include "mesh/Actor.h"
#include "people/UnitPlayer.h"
#include "platform/gfx/GfxSurface.h"
#include "render/Light.h"
#include "render/Sys3D.h"
#include "scene/Scene.h"
#include "scene/View3D.h"
#include "screens/front/Credits.h"
#include "screens/front/MainMenu.h"
#include "screens/front/SelCmp.h"
#include "script/DialogSystem.h"
#include "shell/InputDevice.h"
#include "shell/InputHold.h"
#include "tables/AnimationRes.h"
#include "unit/Unit.h"
#include "unit/UnitArray.h"
#include "view/CamMan.h"
#include "view/Curve.h"
#include "view/PlaceView.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {
class CampaignRoad : public WholeGame {
protected:
    // Escape pressed, heard by the next frame's tick.
    static void escape() {
        input_device.push_key_down(0x01, Misc::get_time());
        frame();
    }
    // From the title menu's campaign book into the intro scene of campaign one.
    static void enter_intro() { enter_campaign_intro(); }
    // The intro's camera flies in along its curve before the host's first line.
    // The camera's flight along its curve takes its two seconds of the clock, however fast the
    // frames come.
    static void until_the_first_line() {
        const uint32_t start = Misc::get_time();
        while (dialog_system.get_dialog_count() == 0 && Misc::get_time() - start < 15000)
            frame();
    }
    // The story animations as the scene's figures keep them: loaded and in the game's kept list.
    static std::vector<std::pair<int32_t, int32_t>> keep_story_anims() {
        std::vector<std::pair<int32_t, int32_t>> kept;
        for (const char* name : {"INTRO", "ENDING", "ENDING2"}) {
            int32_t set = 0, index = 0;
            EXPECT_NE(animation_res.find_anim(name, &set, &index, true), nullptr) << name;
            cur_game.lock_actor_anims(1, set, index);
            kept.emplace_back(set, index);
        }
        return kept;
    }
    // The frame's pixel, as 0xRRGGBB.
    static uint32_t pixel(int32_t x, int32_t y) {
        GfxLockedRect lr{};
        GfxRect r = {x, y, x + 1, y + 1};
        uint32_t v = 0;
        if (sys3d.back_buffer->lock_rect(&lr, &r, GFX_LOCK_READONLY) == GFX_OK) {
            std::memcpy(&v, lr.bits, 4);
            sys3d.back_buffer->unlock_rect();
        }
        return v & 0xFFFFFF;
    }
    static int32_t luma(uint32_t c) {
        return int32_t(c >> 16 & 0xFF) + int32_t(c >> 8 & 0xFF) + int32_t(c & 0xFF);
    }
    // Where a world point of the shown place falls on the screen.
    static std::pair<int32_t, int32_t> at(float x, float y, float z) {
        int32_t sx = -1, sy = -1;
        float depth = 0;
        EXPECT_TRUE(place_view.view3d->project(D3DVECTOR{x, y, z}, &sx, &sy, &depth))
            << x << " " << y << " " << z;
        return {sx, sy};
    }
    static uint32_t pixel_at(float x, float y, float z) {
        const auto [sx, sy] = at(x, y, z);
        return pixel(sx, sy);
    }
};

// The fixture's frame and read-back for helpers outside it.
struct CampaignRoadFrames : WholeGame {
    static void frame() { WholeGame::frame(); }
    static std::vector<uint32_t> pixels(GfxRect r) { return screen_pixels(r); }
};

// The screen rectangle a person standing on the shown place's floor covers: from the feet to a
// little above the 80-unit head, 40 pixels to each side.
GfxRect intro_figure_box(const Unit& u) {
    int32_t fx = 0, fy = 0, hx = 0, hy = 0;
    float depth = 0;
    const float x = float(u.x + 16), y = float(u.y + 16);
    EXPECT_TRUE(place_view.view3d->project(D3DVECTOR{x, y, 0}, &fx, &fy, &depth));
    EXPECT_TRUE(place_view.view3d->project(D3DVECTOR{x, y, 90}, &hx, &hy, &depth));
    return {std::max(0, std::min(fx, hx) - 40), std::max(0, hy - 10), std::min(1023, std::max(fx, hx) + 40),
            std::min(767, fy + 10)};
}

// The pixels of the person's figure box that change when the figure is hidden; -1 when the
// person has no figure. `lightness`, when given, takes the mean of the figure's own pixels
// (the sum of the three channels over three).
int64_t intro_figure_pixels(const Unit& person, int64_t* lightness = nullptr) {
    Actor* figure = person.get_actor();
    if (!figure) return -1;
    const GfxRect box = intro_figure_box(person);
    CampaignRoadFrames::frame();
    const std::vector<uint32_t> shown = CampaignRoadFrames::pixels(box);
    figure->visible = 0;
    CampaignRoadFrames::frame();
    const std::vector<uint32_t> hidden = CampaignRoadFrames::pixels(box);
    figure->visible = 1;
    int64_t differ = 0, sum = 0;
    for (size_t i = 0; i < shown.size() && i < hidden.size(); ++i)
        if (shown[i] != hidden[i]) {
            ++differ;
            sum += int64_t((shown[i] >> 16 & 255) + (shown[i] >> 8 & 255) + (shown[i] & 255)) / 3;
        }
    if (lightness) *lightness = differ ? sum / differ : 0;
    return differ;
}
} // namespace

TEST_F(CampaignRoad, TheIntroPlaysAndEscapeLeadsIntoTheFirstChapter) {
    start_program();
    // The title menu, as the start-up logos leave it.
    main_menu.load_textures();
    main_menu.open();
    frame();
    ASSERT_TRUE(main_menu.is_visible());

    main_menu.close();
    select_campaign_panel.open();
    select_campaign_panel.choose(1);
    ASSERT_EQ(sys.view_mode, VIEW_MODE_PLACE);
    ASSERT_NE(place_view.get_place(), nullptr) << "the place Intro is in the title's world";
    EXPECT_TRUE(place_view.is_intro_scene());
    EXPECT_EQ(int(cur_game.campaign_id), 0) << "the chapter starts after the intro";

    // The scene runs while the input is held off: Escape is not heard yet.
    const uint32_t frames_before = uint32_t(sys.frame_count);
    escape();
    EXPECT_EQ(sys.view_mode, VIEW_MODE_PLACE);
    for (int32_t i = 0; i < 20 && input_hold_frames > 0; ++i)
        frame();
    EXPECT_GT(uint32_t(sys.frame_count), frames_before);
    EXPECT_EQ(sys.view_mode, VIEW_MODE_PLACE);

    // The scene's figures keep the story animations; the skip lets all three go (the two
    // ending ones are of the kind the skip releases).
    const auto kept = keep_story_anims();
    escape();
    EXPECT_EQ(sys.view_mode, VIEW_MODE_CITY);
    for (const auto& [set, index] : kept)
        EXPECT_FALSE(cur_game.is_anim_locked(set, index)) << "set " << set;
    frame();
    EXPECT_TRUE(cur_game.in_game);
    EXPECT_EQ(int(cur_game.campaign_id), 1);
    EXPECT_EQ(int(cur_game.scenario_id), 1);
    EXPECT_EQ(platform_message_box_last_text(), "") << "no error shown on the way";

    // The chapter's contest hall, shown and then entered: its script furnishes it once, the
    // loose table clear of the table set, and its three people (the host, the guest and the
    // market trader) stay three.
    ASSERT_GT(place_view.enter_place_by_name("Harbour Hall"), 0);
    sys.set_mode(VIEW_MODE_PLACE, 1);
    for (int32_t i = 0; i < 8; ++i)
        frame();
    Place* hall = place_view.get_place();
    ASSERT_NE(hall, nullptr);
    EXPECT_EQ(hall->width, 170) << "its floor map";
    EXPECT_EQ(hall->units.size(), 3u);
    EXPECT_EQ(hall->items.size(), 8u) << "the trader's and the host's chairs, the table set's table and four "
                                         "chairs, and the loose table";
    EXPECT_EQ(platform_message_box_last_text(), "");
}

TEST_F(CampaignRoad, TheIntroSpeaksWithItsPeopleOnAFloorLitByTheKeyLight) {
    start_program();
    enter_intro();
    ASSERT_EQ(sys.view_mode, VIEW_MODE_PLACE);
    until_the_first_line();
    Place* intro = place_view.get_place();
    ASSERT_NE(intro, nullptr);
    ASSERT_EQ(intro->units.size(), 3u) << "the host, the guide and the stroller";
    EXPECT_STREQ(UnitPlayer::speaker_name(*unit_array.get_unit(intro->units[0])), "Norah Quill");
    EXPECT_STREQ(UnitPlayer::speaker_name(*unit_array.get_unit(intro->units[1])), "Tom Marsh");
    EXPECT_EQ(dialog_system.get_dialog_count(), 1) << "the host's first line is up";

    // The script's camera looks from the floor's -x, -y corner: the top and the -y side face
    // the key light (from h 3/4 pi, v 1.0), the -x side is turned away from it.
    place_view.brightness_level = 5;
    for (int i = 0; i < 10; ++i)
        frame();
    // The top is read where none of the three walks: at (190, 130) a passer-by or the host's
    // shoulder covered the floor in some runs and not in others.
    constexpr float TOP_X = 30, TOP_Y = 110;
    const uint32_t top = pixel_at(TOP_X, TOP_Y, 0), lit_side = pixel_at(180, 0, -8),
                   dark_side = pixel_at(0, 150, -8);
    EXPECT_GT(luma(top), luma(lit_side)) << std::hex << top << " " << lit_side;
    EXPECT_GT(luma(lit_side), luma(dark_side)) << std::hex << lit_side << " " << dark_side;
    EXPECT_GT(luma(top), 60) << "the floor is drawn where the camera projects it";
    // A person stands where the camera projects her: not the bare floor there.
    const Unit* host = unit_array.get_unit(intro->units[0]);
    EXPECT_NE(pixel_at(host->x + 16, host->y + 16, 1), top);

    // Without the key light the floor goes dark: the light is what shows it.
    Scene* scene = place_view.get_scene();
    ASSERT_GE(scene->get_light_count(), 1);
    Light* key = scene->get_light(scene->get_light_count() - 1);
    const float brightness = key->intensity;
    key->intensity = 0;
    key->set_changed();
    frame();
    EXPECT_LT(luma(pixel_at(TOP_X, TOP_Y, 0)), luma(top));
    key->intensity = brightness;
    key->set_changed();

    // The brightness at its lowest setting veils the frame in black at 80 of 255.
    place_view.brightness_level = 0;
    frame();
    const uint32_t veiled = pixel_at(TOP_X, TOP_Y, 0);
    for (int32_t shift : {0, 8, 16}) {
        const int32_t was = int32_t(top >> shift & 0xFF), now = int32_t(veiled >> shift & 0xFF);
        EXPECT_NEAR(now, was * (255 - 80) / 255, 2) << "channel " << shift;
    }
    place_view.brightness_level = 5;
}

// Each person of the intro is seen by what the frame loses when that person's figure is
// hidden: the host Norah, the scene's speaker, and the guide Tom, who stands turned away from
// the key light. A figure seen from behind is drawn too (the sample figures have two sides),
// and neither is dark.
TEST_F(CampaignRoad, TheIntrosHostAndGuideBothShowOnTheFrame) {
    start_program();
    enter_intro();
    ASSERT_EQ(sys.view_mode, VIEW_MODE_PLACE);
    until_the_first_line();
    Place* intro = place_view.get_place();
    ASSERT_NE(intro, nullptr);
    ASSERT_EQ(intro->units.size(), 3u);
    const char* names[] = {"Norah Quill", "Tom Marsh"};
    for (size_t n = 0; n < 2; ++n) {
        const Unit* person = unit_array.get_unit(intro->units[n]);
        ASSERT_NE(person, nullptr);
        SCOPED_TRACE(names[n]);
        EXPECT_STREQ(UnitPlayer::speaker_name(*person), names[n]);
        ASSERT_NE(person->get_actor(), nullptr) << "the view made the person's actor";
        // A figure some 100 pixels tall and 30 wide at this distance, lit by the room's light
        // all round as well as by the key light that grazes the side it shows: its skin and
        // cloth show, not a dark shape.
        int64_t lightness = 0;
        EXPECT_GT(intro_figure_pixels(*person, &lightness), 2000) << "pixels of the figure";
        EXPECT_GT(lightness, 70) << "the figure's mean lightness";
    }
}

static uint32_t stepped_clock_ms = 0;
constexpr uint32_t STEP_MS = 20;
// The game's clock held by the test and moved on by it alone.
struct SteppedClock {
    SteppedClock() {
        stepped_clock_ms = Misc::get_time();
        Misc::time_source = [] { return stepped_clock_ms; };
    }
    ~SteppedClock() { Misc::time_source = nullptr; }
};

// Before its first line the intro's camera flies along the scene's curve: half-way the eye is on
// the curve, it looks along the curve's tangent, and the two people stand where that puts them.
TEST_F(CampaignRoad, TheIntroCameraFliesAlongItsCurveBeforeTheFirstLine) {
    start_program();
    enter_intro();
    ASSERT_EQ(sys.view_mode, VIEW_MODE_PLACE);
    frame();
    Place* intro = place_view.get_place();
    ASSERT_NE(intro, nullptr);
    ASSERT_EQ(intro->curves.size(), 1u);
    const Curve* curve = intro->get_curve(1);
    ASSERT_NE(curve, nullptr);
    CamMan& man = place_view.cam_man ? *place_view.cam_man : place_view.camera_manager;
    // The flight goes by the clock: a stepped one, 20 ms a frame, so that the camera is half-way
    // however fast the frames come (400 quick frames were not half of its two seconds).
    const SteppedClock clock;
    for (int32_t i = 0; i < 400 && man.progress < 0.45f; ++i) {
        stepped_clock_ms += STEP_MS;
        frame();
    }
    EXPECT_EQ(dialog_system.get_dialog_count(), 0) << "no line while the camera flies";
    const float p = man.progress;
    ASSERT_GE(p, 0.45f);
    ASSERT_LT(p, 0.6f);
    // Held there: the manager ends, the camera stays where this progress put it.
    man.progress = 1.0f;
    frame();
    CameraPose pose;
    pose.set_from_orbit(place_view.view3d->camera);
    const D3DVECTOR eye = curve->get_point(p), ahead = curve->get_tangent(p);
    EXPECT_NEAR(pose.eye.x, eye.x, 1.0f);
    EXPECT_NEAR(pose.eye.y, eye.y, 1.0f);
    EXPECT_NEAR(pose.eye.z, eye.z, 1.0f);
    const D3DVECTOR look = {pose.target.x - pose.eye.x, pose.target.y - pose.eye.y,
                            pose.target.z - pose.eye.z};
    const float cosine = (look.x * ahead.x + look.y * ahead.y + look.z * ahead.z) /
                         std::sqrt((look.x * look.x + look.y * look.y + look.z * look.z) *
                                   (ahead.x * ahead.x + ahead.y * ahead.y + ahead.z * ahead.z));
    EXPECT_GT(cosine, 0.999f) << "looking along the curve";
    for (size_t n = 0; n < 2; ++n) {
        const Unit* person = unit_array.get_unit(intro->units[n]);
        ASSERT_NE(person, nullptr);
        SCOPED_TRACE(UnitPlayer::speaker_name(*person));
        EXPECT_GT(intro_figure_pixels(*person), 150)
            << "the figure, smaller from afar, where the pose projects it";
    }
}

// Beside the two, a passer-by strolls under her own script: she walks about the floor, sits a
// while on its chair and stands to talk while the host's first line waits for its click; Escape
// still leaves.
TEST_F(CampaignRoad, TheIntrosStrollerWalksAndSitsWhileTheTwoTalk) {
    start_program();
    enter_intro();
    ASSERT_EQ(sys.view_mode, VIEW_MODE_PLACE);
    frame();
    Place* intro = place_view.get_place();
    ASSERT_NE(intro, nullptr);
    ASSERT_EQ(intro->units.size(), 3u);
    Unit* stroller = unit_array.get_unit(intro->units[2]);
    ASSERT_NE(stroller, nullptr);
    UnitPlayer* avatar = stroller->as_player();
    ASSERT_NE(avatar, nullptr);
    EXPECT_EQ(stroller->unit_type, Unit::TYPE_PLAYER);
    EXPECT_STREQ(avatar->get_display_name(), "Mina Rowe");
    EXPECT_NE(avatar->get_script(), nullptr) << "STROLL.TXT compiled";
    EXPECT_NE(avatar->get_dialogue(), nullptr) << "SCRIPT\\EXTRACTED\\STROLL_extracted.res";

    // Her tasks in turn, from the scene's first frames on.
    std::vector<int32_t> tasks;
    bool sat = false, moved = false, talked = false;
    const float start_x = stroller->x, start_y = stroller->y;
    const uint32_t start = Misc::get_time();
    while (Misc::get_time() - start < 12000 && !(sat && talked && tasks.size() >= 2)) {
        frame();
        if (stroller->task.task_id && (tasks.empty() || tasks.back() != stroller->task.task_id))
            tasks.push_back(stroller->task.task_id);
        sat = sat || stroller->is_seated();
        moved = moved || stroller->x != start_x || stroller->y != start_y;
        talked = talked || (sat && stroller->order.order_id == UnitOrder::STAND_TALK);
    }
    ASSERT_GE(tasks.size(), 2u);
    EXPECT_EQ(tasks[0], UnitPlayer::TASK_WALK_AROUND);
    EXPECT_EQ(tasks[1], UnitPlayer::TASK_SIT_AWHILE);
    EXPECT_TRUE(moved) << "she walks about";
    EXPECT_TRUE(sat) << "she sits on the chair";
    EXPECT_TRUE(talked) << "and, up again, talks";
    // The two hold their conversation meanwhile: the host's first line waits for its click.
    until_the_first_line();
    EXPECT_EQ(dialog_system.get_dialog_count(), 1);
    EXPECT_EQ(platform_message_box_last_text(), "");

    for (int32_t i = 0; i < 30 && input_hold_frames > 0; ++i)
        frame();
    escape();
    EXPECT_EQ(sys.view_mode, VIEW_MODE_CITY);
}

TEST_F(CampaignRoad, TheEndingSceneLeavesForTheCityWithTheCreditsRolling) {
    start_program();
    enter_intro();
    ASSERT_EQ(sys.view_mode, VIEW_MODE_PLACE);
    Place* intro = place_view.get_place();
    ASSERT_NE(intro, nullptr);
    // The last chapter shows the same place with the ending's script, as the campaign packs it.
    std::snprintf(intro->script_name, sizeof intro->script_name, "%s", "Ending.txt");
    intro->free_script();
    ASSERT_TRUE(place_view.is_ending_scene());
    for (int32_t i = 0; i < 10 && sys.view_mode == VIEW_MODE_PLACE; ++i)
        frame();
    EXPECT_EQ(sys.view_mode, VIEW_MODE_CITY) << "the ending's script leaves the place";
    EXPECT_TRUE(credits_screen.is_visible());
    EXPECT_FALSE(main_menu.is_visible());
    EXPECT_EQ(platform_message_box_last_text(), "");
    credits_screen.close();
}
