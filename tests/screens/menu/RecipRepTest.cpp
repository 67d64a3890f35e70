// The recipe research report over the sample CCWINLOS and RECIPREV sets: its cards one by one
// by click or after 30 seconds, the game paused under it in the city view, the front screens
// it does not open over, the line chosen by grade, its music, and the card fading in.
#include "../ScreenFixture.h"
#include "../../food/FoodRecords.h"
#include "audio/MusicTestSupport.h"
#include "audio/SoundMan.h"
#include "core/Misc.h"
#include "food/RecipeRes.h"
#include "screens/front/Credits.h"
#include "screens/front/MainMenu.h"
#include "screens/front/SandBoxP.h"
#include "screens/front/SelCmp.h"
#include "screens/menu/RecipRep.h"
#include "shell/DemoScreen.h"
#include "shell/InputDevice.h"
#include "shell/Sys.h"
#include "tables/T_RECIPE.h"
#include "ui/BmpRes.h"
#include "ui/Font2D.h"

#include <functional>

namespace {
class ResearchReport : public ScreenFixture {
protected:
    RecipRep& r = recipe_research_report;
    int16_t soup = 0, stew = 0, tart = 0;

    void SetUp() override {
        ScreenFixture::SetUp();
        for (BmpRes* set : {&cook_cont_winlose_res, &recipe_preview_res})
            set->free();
        cook_cont_winlose_res.load("CCWINLOS");
        recipe_preview_res.load("RECIPREV");
        // Recipes with pictures in the sample RECIPREV set.
        for (auto [code, name, grade] : {std::tuple{"TOMSOUP", "Tomato Soup", 1}, std::tuple{"BEEFSTEW", "Beef Stew", 4},
                                         std::tuple{"STUFFEDP", "Stuffed Peppers", 5}}) {
            RecipeInfo& info = food::add_recipe(code);
            std::snprintf(info.display_name, sizeof info.display_name, "%s", name);
            info.grade = int16_t(grade);
        }
        soup = 1, stew = 2, tart = 3;
        ASSERT_EQ(r.create(-1, -1, 0, 0, 0, 1, 0), 1);
        // The 2D view's fades read the clock that the frame clock follows in the game.
        Misc::time_source = [] { return sys.frame_time_ms; };
        sys.frame_time_ms = 10000;
        sys.view_mode = VIEW_MODE_FRONT;
        sys.game_speed = 0;
    }
    void TearDown() override {
        r.destroy();
        Misc::time_source = nullptr;
        recipe_res.recipes.clear();
        for (BmpRes* set : {&cook_cont_winlose_res, &recipe_preview_res})
            set->free();
        for (uint8_t* flag : {&main_menu.visible, &select_campaign_panel.visible, &sand_box_panel.visible,
                              &credits_screen.visible, &demo_screen.is_open})
            *flag = 0;
        sys.frame_time_ms = 0;
        sys.game_speed = 0;
        sys.view_mode = VIEW_MODE_FRONT;
        ScreenFixture::TearDown();
    }
    void queue(std::initializer_list<int16_t> recipes) {
        r.clear_entries();
        for (int16_t id : recipes)
            r.add_entry(id, recipe_res.get_recipe(id)->grade);
    }
    void draw() {
        render([&](uint8_t layer) { r.disp_if_visible(layer); });
    }
    // A left click anywhere, as the city view hands it on; a second after the last one.
    uint32_t input_time = 100000;
    int32_t click() {
        draw();
        input_time += 1000;
        scripted::mouse(EVENT_LEFT_PRESS, 10, 10, input_time);
        int32_t used = r.detect_if_active(0);
        scripted::mouse(EVENT_LEFT_RELEASE, 10, 10, input_time + 50);
        used |= r.detect_if_active(0);
        scripted::idle();
        return used;
    }
    int16_t shown_recipe() const { return r.visible ? r.entries[size_t(r.current - 1)].recipe : 0; }
};
} // namespace

TEST_F(ResearchReport, CardsFollowByClickOrAfterThirtySecondsWithTheirMusic) {
    const CueMusicScope cue_music;
    // The cue of the cards plays a piece of its own.
    write_music_piece(music_player.music_path("TALK.WAV"), 440);
    const std::string script = music_player.music_path("script1.spt");
    write_music_file(script, std::string(cue_music_script()) + "routine " +
                                 SoundMan::music_routine(RecipRep::MUSIC_CUE) + "\n play TALK.WAV\nend\n");
    ASSERT_TRUE(music_script->load(script));
    queue({soup, stew, tart});
    r.open();
    ASSERT_TRUE(r.is_visible());
    std::vector<int16_t> shown = {shown_recipe()};
    EXPECT_TRUE(music_plays("TALK.WAV"));
    for (int k = 0; k < 2; ++k) {
        music_script->run_routine("StopMusic");
        ASSERT_FALSE(music_plays("TALK.WAV"));
        EXPECT_EQ(click(), 1);
        shown.push_back(shown_recipe());
        EXPECT_TRUE(music_plays("TALK.WAV")) << "the cue again for card " << k + 2;
    }
    EXPECT_EQ(shown, (std::vector<int16_t>{soup, stew, tart}));
    EXPECT_EQ(click(), 1);
    EXPECT_FALSE(r.is_visible()) << "a click on the last card closes the report";
    EXPECT_EQ(r.entries.size(), 3u) << "the queue stays until the next research";

    // Without a click each card stays 30 seconds.
    r.open();
    sys.frame_time_ms = 40000;
    r.update();
    EXPECT_EQ(shown_recipe(), soup) << "exactly 30 s is not more";
    sys.frame_time_ms = 40001;
    r.update();
    EXPECT_EQ(shown_recipe(), stew);
    sys.frame_time_ms = 70002;
    r.update();
    sys.frame_time_ms = 100003;
    r.update();
    EXPECT_FALSE(r.is_visible());
}

TEST_F(ResearchReport, TheGameIsPausedUnderACardOnlyInTheCityViewAndStaysPaused) {
    struct Case {
        uint8_t mode;
        int16_t speed;
        int16_t speed_after;
    };
    for (const Case c : {Case{VIEW_MODE_CITY, 3, 0}, Case{VIEW_MODE_PLACE, 3, 3}, Case{VIEW_MODE_CITY, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << " speed " << c.speed);
        queue({soup});
        sys.view_mode = c.mode;
        sys.game_speed = c.speed;
        r.open();
        r.update();
        EXPECT_EQ(sys.game_speed, c.speed_after);
        click();
        ASSERT_FALSE(r.is_visible());
        r.update();
        EXPECT_EQ(sys.game_speed, c.speed_after) << "the report does not resume the game";
    }
}

TEST_F(ResearchReport, NoCardOverAFrontScreenOrWithNothingToTell) {
    const std::pair<const char*, uint8_t*> screens[] = {
        {"main menu", &main_menu.visible},          {"campaign selection", &select_campaign_panel.visible},
        {"sandbox set-up", &sand_box_panel.visible}, {"credits", &credits_screen.visible},
        {"demo screen", &demo_screen.is_open}};
    queue({soup, stew});
    for (auto [what, flag] : screens) {
        *flag = 1;
        r.open();
        EXPECT_FALSE(r.is_visible()) << what;
        EXPECT_EQ(r.entries.size(), 2u) << what;
        *flag = 0;
    }
    r.clear_entries();
    r.open();
    EXPECT_FALSE(r.is_visible()) << "an empty queue";

    // A completed recipe that has gone from the catalogue since is passed over.
    queue({soup, stew});
    r.add_entry(99, 2);
    r.entries.insert(r.entries.begin(), RecipRep::ReportEntry{77, 1});
    r.open();
    EXPECT_EQ(shown_recipe(), soup);
    click();
    click();
    EXPECT_FALSE(r.is_visible());
}

TEST_F(ResearchReport, TheGradeChoosesTheLineAndTheCardFadesIn) {
    queue({soup, stew, tart});
    r.open();
    // Each card once its bitmaps have faded in.
    const auto text_area = [&] {
        sys.frame_time_ms = r.shown_time + 1000;
        draw();
        return capture(r.x1 + 130, r.y1 + 15, r.x2 - 10, r.y1 + 80).rgb;
    };
    // Grades 1 and 4 share the first line, grade 5 has its own.
    const auto soup_text = text_area();
    r.next();
    EXPECT_EQ(text_area(), soup_text);
    r.next();
    EXPECT_NE(text_area(), soup_text);
    EXPECT_NE(std::string(t_recipe.recrshrp_2()), std::string(t_recipe.recrshrp_1()));
    const std::string grade5 = t_recipe.recrshrp_2();
    // The line drawn is text 2: the same words on the card's face give the same pixels.
    draw();
    const auto card = capture(r.x1 + 130, r.y1 + 15, r.x2 - 10, r.y1 + 80).rgb;
    render([&](uint8_t layer) {
        if (layer & 1) r.disp(1);
        if (layer & 4)
            font_verdana_12.put_paragraph(int16_t(r.x1 + 130), int16_t(r.y1 + 15), int16_t(r.x2 - 10),
                                          int16_t(r.y1 + 80), grade5.c_str(), 0xFF000000, 0, 0, 1, 2, 0, 0, 1.0f,
                                          1.0f, 0, -1);
    });
    EXPECT_EQ(capture(r.x1 + 130, r.y1 + 15, r.x2 - 10, r.y1 + 80).rgb, card);

    // Half-way through its second: the face at half strength over the black screen, the title
    // half-way along its slide from the screen's left edge.
    const BmpEntry* title = cook_cont_winlose_res.find("TI-RECIP");
    ASSERT_NE(title, nullptr);
    sys.frame_time_ms = r.shown_time + 500;
    draw();
    const uint32_t face = capture(r.x1 + 60, r.y1 + 100, r.x1 + 60, r.y1 + 100).at(r.x1 + 60, r.y1 + 100);
    const auto near = [](uint32_t a, uint32_t b) {
        for (int s = 0; s < 24; s += 8)
            if (std::abs(int((a >> s) & 255) - int((b >> s) & 255)) > 3) return false;
        return true;
    };
    EXPECT_TRUE(near(face, 0x746E60)) << std::hex << face << ": half of the cream E8DCC0";
    const int32_t title_x = (r.x1 + 10) / 2, title_y = r.y1 - 10;
    const auto strip = capture(0, title_y, cur_display_mode.width - 1, title_y);
    int32_t left = -1;
    for (int32_t x = 0; x < cur_display_mode.width && left < 0; ++x)
        if (strip.at(x, title_y) != 0) left = x;
    EXPECT_NEAR(left, title_x, 2);
    sys.frame_time_ms = r.shown_time + 1000;
    draw();
    EXPECT_EQ(capture(r.x1 + 60, r.y1 + 100, r.x1 + 60, r.y1 + 100).at(r.x1 + 60, r.y1 + 100), 0xE8DCC0u);
}
