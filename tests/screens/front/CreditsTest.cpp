// The credits roll: stages in reverse script order, their phases and layout at 1024 x 768 on a
// controlled clock that wraps during the roll, the close by Escape, by the end of every stage
// and of an empty roll, each showing the title menu again; and a resting stage drawn over black.
#include "FrontFixture.h"
#include "../../item/SampleItemSet.h"
#include "core/GameSet.h"
#include "item/ModelRes.h"
#include "tables/AnimationRes.h"
#include "core/ErrorReport.h"
#include "core/Misc.h"
#include "screens/front/Credits.h"
#include "screens/front/MainMenu.h"
#include "screens/hud/BotBar.h"
#include "screens/hud/TopBar.h"
#include "mesh/Actor.h"
#include "scene/View3D.h"
#include "ui/Font2D.h"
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
    // Runs a roll of one stage until its panel rests and draws that frame.
    static const CreditStage& show_at_rest(const StageInfo& s) {
        credits_screen.stage_infos = {s};
        const uint32_t t0 = credits_clock;
        credits_screen.open();
        for (uint32_t at : {1u, 3002u, 5503u, 7000u})
            tick_at(t0 + at);
        sys.view_mode = VIEW_MODE_CITY;
        city_view.render_ordered();
        sys.view_mode = 0;
        return credits_screen.stages[0];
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
    const CreditStage& st = show_at_rest(s);
    ASSERT_EQ(st.phase, 3);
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
    EXPECT_EQ(infos[1].start_time, 12000u);
    EXPECT_EQ(infos[2].start_time, 24000u);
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

// The sample roll as a player sees it, on a small and a large screen: at no moment do two
// stages' texts, pictures or panels lie over each other, nor a scroller over its own panel or
// picture; and every caption fits its box without being wrapped or cut.
TEST_F(CreditsRoll, TheSampleRollShowsOneCaptionSetAtATime) {
    const std::vector<StageInfo> infos = StageInfo::load(Credits::SCRIPT);
    ASSERT_EQ(infos.size(), 3u);
    struct Shown {
        size_t stage;
        const char* what;
        int32_t x1, y1, x2, y2;
    };
    for (const auto& [w, h] : {std::pair{1024, 768}, std::pair{1280, 1024}, std::pair{640, 480}}) {
        std::vector<CreditStage> stages(infos.size());
        for (size_t i = 0; i < infos.size(); ++i) {
            stages[i].info = &infos[i];
            stages[i].start = stages[i].phase_start = infos[i].start_time;
        }
        bool all_done = false;
        for (uint32_t now = 1; !all_done && now < 120000; now += 20) {
            std::vector<Shown> shown;
            all_done = true;
            for (size_t i = 0; i < stages.size(); ++i) {
                CreditStage& st = stages[i];
                st.advance(now);
                st.layout(now, w, h, &credits_screen_res[0]);
                all_done = all_done && st.phase == 6;
                if (st.shows_panel() && !infos[i].top_image.empty())
                    shown.push_back({i, "panel", st.x, st.y, st.x + CreditStage::PANEL_W, st.y + CreditStage::PANEL_H});
                if (!infos[i].scroller_text.empty())
                    shown.push_back({i, "scroller text", st.text_x, st.text_y,
                                     st.text_x + infos[i].scroller_text_width,
                                     st.text_y + infos[i].scroller_text_height});
                if (const BmpEntry* e = credits_screen_res[0].find(infos[i].scroller_image.c_str()))
                    shown.push_back({i, "scroller picture", st.scroll_image_x, st.scroll_image_y,
                                     st.scroll_image_x + e->width, st.scroll_image_y + e->height});
            }
            std::erase_if(shown, [&](const Shown& s) { return s.x2 <= 0 || s.y2 <= 0 || s.x1 >= w || s.y1 >= h; });
            for (size_t a = 0; a < shown.size(); ++a)
                for (size_t b = a + 1; b < shown.size(); ++b) {
                    const Shown &p = shown[a], &q = shown[b];
                    const bool overlap = p.x1 < q.x2 && q.x1 < p.x2 && p.y1 < q.y2 && q.y1 < p.y2;
                    EXPECT_FALSE(overlap) << w << "x" << h << " at " << now << " ms: stage " << p.stage + 1 << "'s "
                                          << p.what << " over stage " << q.stage + 1 << "'s " << q.what;
                    if (overlap) return;
                }
        }
        EXPECT_TRUE(all_done) << w << "x" << h;
    }
    // Every line of every caption fits its box's width, and the lines its box's height.
    const auto fits = [](const std::string& text, int32_t box_w, int32_t box_h, const char* what) {
        int32_t lines = 0;
        size_t from = 0;
        for (;;) {
            const size_t to = text.find('\n', from);
            const std::string line = text.substr(from, to == std::string::npos ? std::string::npos : to - from);
            EXPECT_LT(font_cc_large.text_width(line.c_str(), -1, 0, 0, 1.0f), box_w) << what << ": \"" << line << "\"";
            ++lines;
            if (to == std::string::npos) break;
            from = to + 1;
        }
        EXPECT_LE((lines - 1) * font_cc_large.height + font_cc_large.height, box_h) << what << ": " << text;
    };
    for (const StageInfo& s : infos) {
        if (!s.image_text1.empty()) fits(s.image_text1, CreditStage::PANEL_W - 1, 28 - 1, "top caption");
        if (!s.image_text2.empty()) fits(s.image_text2, CreditStage::PANEL_W - 1, 401 - 324, "bottom caption");
        if (!s.scroller_text.empty()) fits(s.scroller_text, s.scroller_text_width, s.scroller_text_height, "scroller");
    }
}

// The sample figure's stage shows the whole figure: its head, feet and sides project inside the stage's view, and the figure fills a fair part of the view's height.
TEST_F(CreditsRoll, TheSampleFigureStandsWholeInItsView) {
    const std::vector<StageInfo> infos = StageInfo::load(Credits::SCRIPT);
    ASSERT_FALSE(infos.empty());
    ASSERT_EQ(infos[0].model_name, "PERSON");
    game_set.init();
    game_set.open_set(game_set.find_set("STD"));
    open_item_model_dir();
    animation_res.init();
    model_res.init();
    CreditStage st;
    st.create(&infos[0], credits_clock);
    struct Release {
        CreditStage& st;
        ~Release() {
            st.destroy();
            model_res.deinit();
            animation_res.deinit();
            model_dir.deinit();
            game_set.deinit();
        }
    } release{st};
    ASSERT_NE(st.actor, nullptr) << "the sample figure is found";
    D3DVECTOR c;
    float r = 0;
    st.actor->get_bound_sphere(&c, &r, 1);
    EXPECT_GT(r, 30.0f) << "the sphere holds the figure";
    int32_t top = st.view->height, bottom = -1;
    for (const D3DVECTOR& p : {D3DVECTOR{c.x, c.y, c.z + r}, D3DVECTOR{c.x, c.y, c.z - r}, D3DVECTOR{c.x, c.y + r * 0.5f, c.z},
                               D3DVECTOR{c.x, c.y - r * 0.5f, c.z}}) {
        int32_t px = 0, py = 0;
        EXPECT_TRUE(st.view->project(p, &px, &py, nullptr)) << p.z << " up projects to " << px << ", " << py;
        top = std::min(top, py), bottom = std::max(bottom, py);
    }
    EXPECT_GT(bottom - top, st.view->height / 2) << "the figure is not lost in the distance";
}

// A caption of several lines keeps the last word of every line: the first line's light texels
// span the whole measured line, not the line without its last word.
TEST_F(CreditsRoll, ACaptionLineEndedByABreakKeepsItsLastWord) {
    StageInfo s = framed_stage(0);
    s.bot_image.clear();
    s.scroller_text.clear();
    s.image_text2 = "Made by the Morvanta team\n\nThank you";
    const CreditStage& st = show_at_rest(s);
    ASSERT_EQ(st.phase, 3);
    const int32_t x = st.x, y = st.y;
    int32_t left = x + CreditStage::PANEL_W, right = x;
    for (int yy = y + 324; yy <= y + 401; ++yy)
        for (int xx = x + 16; xx <= x + 390; ++xx)
            if ((rgb(xx, yy) & 0xFF) > 0xC0 && ((rgb(xx, yy) >> 16) & 0xFF) > 0xC0)
                left = std::min(left, xx), right = std::max(right, xx);
    const int32_t whole = font_cc_large.text_width("Made by the Morvanta team", -1, 0, 0, 1.0f);
    const int32_t cut = font_cc_large.text_width("Made by the Morvanta", -1, 0, 0, 1.0f);
    ASSERT_GT(whole - cut, 30);
    EXPECT_GT(right - left, cut + 20) << "the line's last word is drawn";
    EXPECT_LE(right - left, whole + 2);
}
