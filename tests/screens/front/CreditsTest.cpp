// The credits roll: stages in reverse script order, their phases and layout at 1024 x 768 on a
// controlled clock that wraps during the roll, the close by Escape, by the end of every stage
// and of an empty roll, each showing the title menu again; and a resting stage drawn over black.
#include "FrontFixture.h"
#include "core/ErrorReport.h"
#include "core/Misc.h"
#include "screens/front/Credits.h"
#include "screens/front/MainMenu.h"
#include "screens/hud/BotBar.h"
#include "screens/hud/TopBar.h"
#include "view/CityView.h"

namespace {
uint32_t credits_clock = 0;

class CreditsRoll : public FrontFixture {
protected:
    void SetUp() override {
        FrontFixture::SetUp();
        credits_screen_res[0].load("CREDITS0");
        credits_screen.bitmaps = &credits_screen_res[0];
        credits_screen.created = 1; // made at load in the game
        credits_screen.visible = 0;
        main_menu.visible = 0;
        Misc::time_source = [] { return credits_clock; };
        // The roll starts 2 s before the 32-bit clock wraps.
        credits_clock = 0xFFFFFFFFu - 2000;
    }
    void TearDown() override {
        if (credits_screen.visible) credits_screen.close();
        credits_screen.stage_infos.clear();
        credits_screen.created = 0;
        main_menu.visible = 0;
        Misc::time_source = nullptr;
        credits_screen_res[0].free();
        FrontFixture::TearDown();
    }
    static void tick_at(uint32_t t) {
        credits_clock = t;
        ++sys.frame_count;
        credits_screen.update();
    }
    static void escape() {
        input_device.flush();
        input_device.fetch_event();
        input_device.event_char = 27;
    }
    static void expect_title_menu_back() {
        EXPECT_FALSE(credits_screen.is_visible());
        EXPECT_TRUE(credits_screen.stages.empty());
        EXPECT_TRUE(main_menu.is_visible());
        EXPECT_EQ(top_menu_bar.shown, 1);
        EXPECT_EQ(bot_menu_bar.shown, 1);
    }
};

StageInfo framed_stage(uint32_t start_time) {
    StageInfo s;
    s.top_image = "frame";
    s.bot_image = "view1";
    s.scroller_text = "Thanks";
    s.scroller_text_height = 120;
    s.start_time = start_time;
    return s;
}
} // namespace

TEST_F(CreditsRoll, StagesRunInReverseScriptOrder) {
    credits_screen.stage_infos = {framed_stage(0), framed_stage(500), framed_stage(900)};
    credits_screen.open();
    EXPECT_EQ(top_menu_bar.shown, 0);
    EXPECT_EQ(bot_menu_bar.shown, 0);
    ASSERT_EQ(credits_screen.stages.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(credits_screen.stages[i].info, &credits_screen.stage_infos[2 - i]);
        EXPECT_EQ(credits_screen.stages[i].phase, 0);
        EXPECT_EQ(credits_screen.stages[i].start, credits_clock + credits_screen.stage_infos[2 - i].start_time);
    }
}

// Every phase's move and the layout within it; the clock wraps in phase 1.
TEST_F(CreditsRoll, PhasesAndLayoutOverAClockWrap) {
    credits_screen.stage_infos = {framed_stage(1000)};
    const uint32_t t0 = credits_clock;
    credits_screen.open();
    const CreditStage& s = credits_screen.stages[0];
    // Before its start the text counts as risen already: above the top edge.
    tick_at(t0 + 500);
    EXPECT_EQ(s.phase, 0);
    EXPECT_EQ(s.text_x, (1024 - 400) / 2);
    EXPECT_EQ(s.text_y, 768 - (120 + 768));
    tick_at(t0 + 1000);
    EXPECT_EQ(s.phase, 0) << "only a start earlier than now moves on";
    const uint32_t p1 = t0 + 1001;
    tick_at(p1);
    ASSERT_EQ(s.phase, 1);
    EXPECT_EQ(s.phase_start, p1);
    EXPECT_EQ(s.x, (1024 - 407) / 2);
    EXPECT_EQ(s.y, 767);
    EXPECT_EQ(s.veil_alpha, 255);
    EXPECT_EQ(s.text_y, 767); // a millisecond after its start

    const int32_t rest_y = (768 - 412) / 2;
    struct Step {
        uint32_t at; // after p1
        uint8_t phase;
        int16_t y;
        uint8_t veil, picture;
    };
    const Step steps[] = {
        {1500, 1, int16_t(767 + 0.5f * (rest_y - 767)), 255, 0}, // the wrap lies behind
        {3000, 1, int16_t(rest_y), 255, 0},
        {3001, 2, int16_t(rest_y), 255, 0},
        {3001 + 1250, 2, int16_t(rest_y), 127, 0},
        {3001 + 2501, 3, int16_t(rest_y), 0, 0},
        {5502 + 4001, 4, int16_t(rest_y), 0, 0},
        {9503 + 1250, 4, int16_t(rest_y), 0, 127},
        {9503 + 2501, 5, int16_t(rest_y), 0, 255},
        {12004 + 1500, 5, int16_t(rest_y - 0.5f * (rest_y + 412)), 0, 255},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.at);
        tick_at(p1 + st.at);
        EXPECT_EQ(s.phase, st.phase);
        EXPECT_EQ(s.y, st.y);
        EXPECT_EQ(s.veil_alpha, st.veil);
        EXPECT_EQ(s.picture_alpha, st.picture);
    }
    tick_at(p1 + 12004 + 3001);
    EXPECT_EQ(s.phase, 6);
}

TEST_F(CreditsRoll, TheScrollerRisesFromTheBottomToAboveTheTop) {
    StageInfo tall;
    tall.scroller_text = "A long text";
    tall.scroller_text_height = 2000; // taller than the screen
    tall.scroller_image = "heart";
    credits_screen.stage_infos = {tall};
    const uint32_t t0 = credits_clock;
    credits_screen.open();
    const CreditStage& s = credits_screen.stages[0];
    tick_at(t0 + 7500);
    EXPECT_EQ(s.text_y, int16_t(768 - 0.5f * (2000 + 768)));
    EXPECT_EQ(s.scroll_image_x, (1024 - 96) / 2);
    EXPECT_EQ(s.scroll_image_y, int16_t(768 - 0.5f * (96 + 768)));
    tick_at(t0 + 15000);
    EXPECT_EQ(s.text_y, 768 - (2000 + 768)) << "its bottom edge has passed the top";
    // Without a frame the panel never moves.
    tick_at(t0 + 16000);
    EXPECT_EQ(s.x, 0);
    EXPECT_EQ(s.y, 0);
}

TEST_F(CreditsRoll, EscapeInTheWaitClosesAtOnceAfterTheOpeningFrame) {
    credits_screen.stage_infos = {framed_stage(60000), framed_stage(90000)};
    credits_screen.open();
    escape();
    EXPECT_EQ(credits_screen.detect(0), 0) << "the opening frame's input is not the roll's";
    ++sys.frame_count;
    escape();
    EXPECT_EQ(credits_screen.detect(0), 1);
    expect_title_menu_back();
}

TEST_F(CreditsRoll, TheRollClosesWhenEveryStageIsDoneOrWhenItHasNone) {
    credits_screen.stage_infos = {};
    credits_screen.open();
    ASSERT_TRUE(credits_screen.is_visible());
    tick_at(credits_clock + 1);
    expect_title_menu_back();

    main_menu.visible = 0;
    credits_screen.stage_infos = {framed_stage(0), framed_stage(2000)};
    const uint32_t t0 = credits_clock;
    credits_screen.open();
    // Each tick moves a stage one phase on at most.
    uint32_t t = t0;
    for (int i = 0; i < 40 && credits_screen.is_visible(); ++i)
        tick_at(t += 3001);
    expect_title_menu_back();
    EXPECT_GT(t - t0, 2000u + 15000u);
}

// A resting stage over black: its caption where the layout puts it, the view picture in the
// panel's view area and black around the panel.
TEST_F(CreditsRoll, AStageAtRestShowsItsTextOverBlack) {
    StageInfo s = framed_stage(0);
    s.image_text1 = "MORVANTA";
    s.scroller_text.clear();
    credits_screen.stage_infos = {s};
    const uint32_t t0 = credits_clock;
    credits_screen.open();
    for (uint32_t at : {1u, 3002u, 5503u, 7000u})
        tick_at(t0 + at);
    const CreditStage& st = credits_screen.stages[0];
    ASSERT_EQ(st.phase, 3);
    sys.view_mode = VIEW_MODE_CITY;
    city_view.render_ordered();
    sys.view_mode = 0;
    const int32_t x = st.x, y = st.y;
    EXPECT_EQ(rgb(5, 400), 0x000000u);
    EXPECT_EQ(rgb(x - 20, y + 200), 0x000000u);
    EXPECT_EQ(rgb(x + 200, y + 150), 0x2A4A6Au) << "the view picture inside the frame";
    // The caption: light texels inside its box, and the frame's colour around the text.
    int light = 0;
    for (int yy = y + 1; yy <= y + 28; ++yy)
        for (int xx = x + 16; xx <= x + 390; ++xx)
            if ((rgb(xx, yy) & 0xFF) > 0xC0 && ((rgb(xx, yy) >> 16) & 0xFF) > 0xC0) ++light;
    EXPECT_GT(light, 20);
    EXPECT_EQ(rgb(x + 1, y + 1) != 0x000000u, true) << "the frame's corner";
}

// The sample script and its set: three stages (the second without a frame, chained by delays)
// and every bitmap the roll or the script names.
TEST_F(CreditsRoll, TheSampleScriptFindsEveryBitmapItNames) {
    error_report.shown_texts.clear();
    const std::vector<StageInfo> infos = StageInfo::load(Credits::SCRIPT);
    EXPECT_TRUE(error_report.shown_texts.empty());
    ASSERT_EQ(infos.size(), 3u);
    EXPECT_EQ(infos[0].start_time, 0u);
    EXPECT_EQ(infos[1].start_time, 4000u);
    EXPECT_EQ(infos[2].start_time, 8000u);
    EXPECT_TRUE(infos[1].top_image.empty());
    EXPECT_EQ(infos[0].model_name, "PERSON");
    std::vector<std::string> names = {"FaderTop", "FaderBot"};
    for (const StageInfo& s : infos) {
        for (const std::string* n : {&s.bot_image, &s.scroller_image})
            if (!n->empty()) names.push_back(*n);
        for (int i = 0; i < 9 && !s.top_image.empty(); ++i)
            if (i != 4) names.push_back(s.top_image + std::to_string(i)); // the middle is the view's
    }
    for (const std::string& n : names)
        EXPECT_NE(credits_screen_res[0].find(n.c_str()), nullptr) << n;
}
