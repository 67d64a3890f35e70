// The registration window drawn on the offscreen device at 1024 x 768 over the sample data: its
// frame and buttons where the layout puts them, the notice, the chef preview inside its own
// viewport only, and the textures it holds.
#include "../item/SampleItemSet.h"
#include "../screens/ScreenFixture.h"
#include "contest/CCRegIn.h"
#include "contest/CookCont.h"
#include "contest/CookContDesc.h"
#include "core/GameSet.h"
#include "core/Misc.h"
#include "food/RecipeRes.h"
#include "game/Tutorial.h"
#include "interior/FloorArray.h"
#include "interior/Place.h"
#include "item/ModelRes.h"
#include "mesh/Actor.h"
#include "mesh/AnimDef.h"
#include "mesh/BoneNameRes.h"
#include "mesh/ModelDir.h"
#include "people/UnitChef.h"
#include "render/TextureDir.h"
#include "render/TextureManager.h"
#include "screens/front/OpMenu.h"
#include "shell/Sys.h"
#include "tables/AnimationRes.h"
#include "tables/GamePlayRes.h"
#include "tables/T_CKCONT.h"
#include "ui/BmpRes.h"
#include "unit/UnitArray.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace {
constexpr uint32_t HALL = 0x203040;
constexpr int32_t OX = (1024 - 632) / 2, OY = (768 - 408) / 2;

class RegistrationPixels : public ScreenFixture {
protected:
    CCRegIn& w = cook_cont_reg_panel;
    Place* place = nullptr;
    CookCont* c = nullptr;
    UnitChef chefs[3];
    std::filesystem::path old_cwd;

    void SetUp() override {
        old_cwd = std::filesystem::current_path();
        ScreenFixture::SetUp();
        std::filesystem::current_path(MV_GAME_DIR);
        bone_name_res.init(bone_name_builtin, BONE_NAME_BUILTIN_COUNT);
        game_set.init();
        game_set.open_set(game_set.find_set("STD"));
        open_item_model_dir();
        animation_res.init();
        model_res.init();
        load_sample_tuning();
        t_ckcont.load_text();
        cook_cont_step1_res.load("CCSTEP1");
        chef_face_small_res.load("CFACES");
        place = new Place;
        floor_array.add(place);
        place->set_contest_name("FLOW.TXT");
        c = place->cook_contest;
        c->desc = new CookContDesc; // as if read from the pack
        c->desc->max_team_size = 3;
        c->desc->rounds.resize(2);
        w.init();
        sys.game_time_ms = 0;
    }
    void TearDown() override {
        w.close();
        w.deinit();
        unit_array.units.clear();
        floor_array.free_all();
        cook_cont_step1_res.free();
        chef_face_small_res.free();
        game_play_res.free();
        model_res.deinit();
        animation_res.deinit();
        model_dir.deinit();
        game_set.deinit();
        ScreenFixture::TearDown();
        std::filesystem::current_path(old_cwd);
    }
    void draw_window() {
        render([&](uint8_t layer) { w.disp(layer); }, 0xFF000000 | HALL);
    }
    // Three chefs on Norah's figure as the candidates, the preview built for them.
    void three_candidates() {
        unit_array.units.clear();
        for (int32_t i = 0; i < 3; ++i) {
            chefs[i].recno = int16_t(i + 1);
            chefs[i].unit_type = Unit::TYPE_CHEF;
            chefs[i].appearance.unique_model = int16_t(model_res.find("NORAH", 0));
            unit_array.units.push_back(&chefs[i]);
            w.candidates.push_back(int16_t(i + 1));
        }
        w.current = 1;
        w.build_preview_actors();
    }
};
} // namespace

// Step 1: the frame's corner, the inner panel and the Join and Forgo buttons with their black
// captions are drawn where the layout places them; nothing outside the window changes.
TEST_F(RegistrationPixels, StepOneDrawsItsFrameAndButtonsWhereTheLayoutPutsThem) {
    w.open(place->recno);
    ASSERT_EQ(w.visible, 1);
    draw_window();
    const Capture f = capture(0, 0, 1023, 767);
    EXPECT_TRUE(near(f.at(OX + 5, OY + 5), 0x3E2616, 12)) << std::hex << f.at(OX + 5, OY + 5) << " frame corner";
    EXPECT_TRUE(near(f.at(OX + 300, OY + 200), 0xD8C8A4, 12) || near(f.at(OX + 300, OY + 200), 0xE8DCC0, 12))
        << std::hex << f.at(OX + 300, OY + 200) << " inside the page";
    EXPECT_EQ(f.at(OX - 2, OY + 100), HALL) << "outside the window";
    EXPECT_EQ(f.at(OX + 100, OY + CCRegIn::HEIGHT + 2), HALL) << "below the window";
    for (const char* key : {"CCS1Join", "CCS1Forg"}) {
        const ScreenRect* r = w.buttons.find(key);
        ASSERT_NE(r, nullptr) << key;
        // The box's left edge, and the confirm (green) or cancel (red) picture.
        EXPECT_TRUE(near(f.at(r->x1 + 3, r->y1 + 12), 0xA08868, 12)) << key;
        const uint32_t pic = f.at(r->x1 + 98 + 13, r->y1 + 6 + 13);
        EXPECT_TRUE(near(pic, std::string(key) == "CCS1Join" ? 0x3C8C3C : 0xA03030, 16)) << key << std::hex << " " << pic;
        // Its caption reads in black on the light box.
        int32_t dark = 0;
        for (int32_t y = r->y1 + 4; y <= r->y2 - 2; ++y)
            for (int32_t x = r->x1 + 4; x <= r->x1 + 92; ++x) {
                const uint32_t p = f.at(x, y);
                if (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 150) ++dark;
            }
        EXPECT_GT(dark, 15) << key << " caption in black";
    }
}

// The notice: a 400-wide panel centred on the screen with its OK button in the corner, which is
// what the OK click is checked against.
TEST_F(RegistrationPixels, TheNoticeIsCentredWithItsOkInTheCorner) {
    w.open(place->recno);
    w.notice_shown = w.ok_shown = 1;
    render([&](uint8_t layer) { w.draw_notice(layer); }, 0xFF000000 | HALL);
    const Capture f = capture(0, 0, 1023, 767);
    const int32_t x1 = (1024 - 400) / 2;
    EXPECT_NE(f.at(x1 + 200, 768 / 2 - 10), HALL) << "the panel";
    EXPECT_EQ(f.at(x1 - 3, 768 / 2), HALL) << "left of the panel";
    EXPECT_EQ(f.at(x1 + 404, 768 / 2), HALL) << "right of the panel";
    EXPECT_EQ(w.ok_x1, x1 + 400 - 45);
    EXPECT_TRUE(near(f.at(w.ok_x1 + 28, w.ok_y1 + 24), 0x3C6C9C, 16)) << std::hex << f.at(w.ok_x1 + 28, w.ok_y1 + 24);
}

// The preview: with the candidates' figures the pixels inside its viewport change and nothing
// outside does; with none the depth-only clear leaves the hall's colour.
TEST_F(RegistrationPixels, ThePreviewDrawsInsideItsViewportOnly) {
    w.open(place->recno);
    w.step = 2;
    c->step = 4;
    const int32_t x1 = OX + CCRegIn::VIEW_X1, y1 = OY + CCRegIn::VIEW_Y1;
    const int32_t x2 = OX + CCRegIn::VIEW_X2, y2 = OY + CCRegIn::VIEW_Y2;
    for (bool figures : {false, true}) {
        if (figures) three_candidates();
        render([](uint8_t) {}, 0xFF000000 | HALL);
        const int32_t m = 12;
        const Capture before = capture(x1 - m, y1 - m, x2 + m, y2 + m);
        w.render_preview();
        const Capture after = capture(x1 - m, y1 - m, x2 + m, y2 + m);
        int32_t inside = 0, outside = 0;
        for (int32_t y = y1 - m; y <= y2 + m; ++y)
            for (int32_t x = x1 - m; x <= x2 + m; ++x) {
                if (after.at(x, y) == before.at(x, y)) continue;
                (x >= x1 && x <= x2 && y >= y1 && y <= y2 ? inside : outside)++;
            }
        EXPECT_EQ(outside, 0) << figures;
        if (figures)
            EXPECT_GT(inside, 200) << "the chefs' pixels";
        else
            EXPECT_EQ(inside, 0) << "an empty preview keeps the hall";
    }
    // Every candidate stands on the circle of radius 60, turned a quarter from its angle.
    ASSERT_EQ(w.preview_figures.size(), 3u);
    for (int32_t k = 1; k <= 3; ++k) {
        Actor* a = w.preview_figures[size_t(k - 1)].body;
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->owner->type, 23);
    }
    // The camera looks at candidate `current`: heading 2 pi current / n + pi, into (-pi, pi];
    // that chef stands nearest to it, in the middle of the preview.
    EXPECT_NEAR(w.preview_camera.heading, 6.2831853f / 3 + 3.14159265f - 6.2831853f, 1e-4f);
    for (int16_t current : {int16_t(1), int16_t(2)}) {
        w.current = current;
        w.build_preview_actors();
        float depth[3] = {};
        int32_t sx[3] = {}, sy = 0;
        for (int32_t k = 0; k < 3; ++k) {
            const float a = 6.2831853f * float(k + 1) / 3;
            ASSERT_TRUE(w.preview_view->project(D3DVECTOR{60 * std::cos(a), 60 * std::sin(a), 50}, &sx[k], &sy,
                                                &depth[k]));
        }
        const int32_t c = current - 1;
        for (int32_t k = 0; k < 3; ++k)
            if (k != c) EXPECT_LT(depth[c], depth[k]) << "chef " << current << " nearest, not " << k + 1;
        // (`project` answers pixels of the view's own viewport.)
        EXPECT_NEAR(sx[c], (CCRegIn::VIEW_X2 - CCRegIn::VIEW_X1) / 2, 40) << current;
    }
    // Not before the presentation reaches step 4.
    c->step = 3;
    render([](uint8_t) {}, 0xFF000000 | HALL);
    const Capture held = capture(x1, y1, x2, y2);
    w.render_preview();
    EXPECT_EQ(capture(x1, y1, x2, y2).rgb, held.rgb);
}

// The textures are taken on the first draw, kept for 10 s after the close and let go after; a
// tutorial running over the option menu stops the window from drawing or taking them.
TEST_F(RegistrationPixels, TheTexturesAreHeldTenSecondsAfterTheClose) {
    w.open(place->recno);
    tutorial_state.tutorial_number = 5;
    option_menu.created = option_menu.visible = 1;
    draw_window();
    EXPECT_EQ(w.textures.textures[0], nullptr) << "nothing taken under the option menu";
    EXPECT_EQ(capture(OX + 5, OY + 5, OX + 5, OY + 5).at(OX + 5, OY + 5), HALL);
    tutorial_state.tutorial_number = 0;
    option_menu.created = option_menu.visible = 0;
    draw_window();
    ASSERT_NE(w.textures.textures[0], nullptr);
    ASSERT_NE(w.textures.textures[1], nullptr);
    w.close();
    w.close_time = Misc::get_time() - 10000;
    w.update();
    EXPECT_NE(w.textures.textures[0], nullptr) << "not yet";
    w.close_time -= 1;
    w.update();
    EXPECT_EQ(w.textures.textures[0], nullptr);
    EXPECT_EQ(w.textures.textures[1], nullptr);
}

// Step 2 over the hall: the arrows and Enter where the layout puts them, the team slots (the
// member's face, empty slots boxed), and, once zoomed in with the camera at rest, the cuisine
// matrix; while the camera still moves the matrix waits.
TEST_F(RegistrationPixels, StepTwoDrawsTheTeamSlotsArrowsAndSkillTables) {
    recipe_res.init();
    w.open(place->recno);
    three_candidates();
    int16_t first = 1;
    c->team.add(&first);
    w.step = 2;
    c->step = 4;
    w.join_shown = w.enter_shown = 1;
    w.layout_buttons();
    const auto frame = [&] {
        render(
            [&](uint8_t layer) {
                w.disp(layer);
                w.draw_skill_tables(layer);
            },
            0xFF000000 | HALL);
        return capture(0, 0, 1023, 767);
    };
    Capture f = frame();
    for (const char* key : {"ArrowLeft", "ArrowRight"}) {
        const ScreenRect* r = w.buttons.find(key);
        ASSERT_NE(r, nullptr) << key;
        EXPECT_TRUE(near(f.at(r->x1 + 20, r->y1 + 20), 0x3A6A9A, 16)) << key << std::hex << " " << f.at(r->x1 + 20, r->y1 + 20);
    }
    const ScreenRect* enter = w.buttons.find("CCS2ENT1");
    ASSERT_NE(enter, nullptr);
    EXPECT_EQ(enter->x1, OX + 488);
    EXPECT_TRUE(near(f.at(enter->x1 + 98 + 13, enter->y1 + 6 + 13), 0x3C8C3C, 16));
    // Slot 0 shows Norah's face, slots 1 and 2 the empty box.
    EXPECT_TRUE(near(f.at(OX + 232 + 30, OY + 304 + 4), 0xD09070, 16)) << std::hex << f.at(OX + 262, OY + 308);
    for (int32_t i : {1, 2})
        EXPECT_TRUE(near(f.at(OX + 232 + 40 * i + 30, OY + 304 + 30), 0x8A8A8A, 16)) << i;
    // Not zoomed: no matrix over the preview.
    const uint32_t bare = f.at(OX + 150, OY + 105);
    EXPECT_FALSE(near(bare, 0x3A3A3A, 8)) << std::hex << bare;
    w.zoomed = 1;
    w.preview_camera_man.progress = 0.5f;
    f = frame();
    EXPECT_EQ(f.at(OX + 150, OY + 105), bare) << "the camera still moves";
    w.preview_camera_man.progress = 1.0f;
    f = frame();
    EXPECT_TRUE(near(f.at(OX + 150, OY + 105), 0x3A3A3A, 12)) << std::hex << f.at(OX + 150, OY + 105);
    recipe_res.deinit();
}

// The candidates stand in the idle their own unique-model record names (the sample chefs' idle
// letter names the plain idle), not in the class idle of a whole-body model.
TEST_F(RegistrationPixels, TheCandidatesPlayTheIdleTheirRecordNames) {
    const int32_t chef_3 = model_res.find("CHEF-003", 0);
    ASSERT_GT(chef_3, 0);
    const UniqueModel* record = model_res.get_unique(chef_3);
    ASSERT_GE(record->idle_action, 0);
    three_candidates();
    for (UnitChef& chef : chefs)
        chef.appearance.unique_model = int16_t(chef_3);
    w.build_preview_actors();
    for (const PortraitFigure& f : w.preview_figures) {
        ASSERT_NE(f.body, nullptr);
        ASSERT_NE(f.body->anim_set, nullptr);
        ASSERT_GT(f.body->anim_index, 0) << "an idle found in the set";
        const char* playing = f.body->anim_set->get_animation(f.body->anim_index, int16_t(f.body->anim_subset)).name;
        EXPECT_STREQ(playing, get_action_anim_name(record->idle_action, -1, f.body));
        EXPECT_STRNE(playing, get_action_anim_name(3, -1, f.body)) << "not the class idle";
    }
}
