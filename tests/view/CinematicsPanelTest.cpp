// The cinematic overlay drawn on the offscreen device and read back: the letterbox bars for
// each screen size, the black cover of the background fades over a fake millisecond clock, the
// caption as a picture or a centred paragraph on its own fade, and the dialog line in the
// bottom bar.
#include "core/Misc.h"
#include "render/Texture2D.h"
#include "render/VgaBuf.h"
#include "render/TextureManager.h"
#include "screens/ScreenFixture.h"
#include "shell/DisplayMode.h"
#include "ui/Font2D.h"
#include "view/CinematicsPanel.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {
uint32_t cinema_test_now = 0;

class Cinematics : public ScreenFixture {
protected:
    CinematicsPanel& p = cinematics_panel;
    std::vector<Texture*> made;

    void SetUp() override {
        ScreenFixture::SetUp();
        cinema_test_now = 500000;
        Misc::time_source = [] { return cinema_test_now; };
        ASSERT_EQ(p.create(0, 0, 1024, 768, 0, 1, 0), 1);
        p.caption.clear();
        p.black_bars = 0;
    }
    void TearDown() override {
        p.destroy();
        p.caption.clear();
        p.black_bars = 0;
        p.text_texture_name.clear();
        for (Texture* t : made)
            texture_manager.release(t);
        Misc::time_source = nullptr;
        ScreenFixture::TearDown();
    }
    void draw(uint32_t background = 0xFFFFFFFF) {
        render([&](uint8_t layer) { p.disp(layer); }, background);
    }
    // A named w x h texture of one colour (0xAARRGGBB).
    Texture* picture(const char* name, uint32_t colour, int32_t w, int32_t h) {
        auto* t = static_cast<Texture2D*>(texture_manager.new_texture_2d());
        t->create(w, h, 1, 11, GFX_POOL_MANAGED);
        GfxLockedRect lr{};
        EXPECT_EQ(t->base_texture->lock_rect(0, &lr, nullptr, 0), GFX_OK);
        const std::vector<uint32_t> row(size_t(w), colour);
        for (int32_t y = 0; y < h; ++y)
            std::memcpy(static_cast<uint8_t*>(lr.bits) + y * lr.pitch, row.data(), 4 * size_t(w));
        t->base_texture->unlock_rect(0);
        t->set_name(name);
        made.push_back(t);
        return t;
    }
    // The bounds (x1, y1, x2, y2) of the pixels near white in a rectangle; x1 > x2 when none.
    static std::vector<int32_t> white_bounds(const Capture& c) {
        std::vector<int32_t> b = {c.x1 + c.width, c.y1 + c.height, c.x1 - 1, c.y1 - 1};
        for (int32_t y = c.y1; y < c.y1 + c.height; ++y)
            for (int32_t x = c.x1; x < c.x1 + c.width; ++x)
                if (near(c.at(x, y), 0xFFFFFF, 60))
                    b = {std::min(b[0], x), std::min(b[1], y), std::max(b[2], x), std::max(b[3], y)};
        return b;
    }
};
} // namespace

TEST_F(Cinematics, TheBarsFollowTheScreenSize) {
    const DisplayMode saved = cur_display_mode;
    struct Case {
        int32_t w, h, bar;
    } cases[] = {{640, 480, 60}, {800, 600, 75}, {1024, 768, 96}, {1280, 720, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        cur_display_mode.width = c.w, cur_display_mode.height = c.h;
        // The 2D view maps the screen onto the target's corner (clipped to the target).
        view_2d.set_viewport(&vga_buf, &vga_buf_back, 0, 0, std::min(c.w, 1024) - 1, std::min(c.h, 768) - 1);
        p.init();
        p.black_bars = 1;
        draw(0xFF3070D0);
        cur_display_mode = saved;
        view_2d.set_viewport(&vga_buf, &vga_buf_back, 0, 0, saved.width - 1, saved.height - 1);
        // Read inside the 1024 x 768 target the device draws into.
        const int32_t x = std::min(c.w, 1024) - 10;
        const int32_t last = std::min(c.h, 768) - 1;
        if (c.bar > 0) {
            for (int32_t y : {0, c.bar - 1, c.h - c.bar, c.h - 1})
                EXPECT_TRUE(near(pixel(x, y) & 0xFFFFFF, 0x000000)) << "row " << y;
            for (int32_t y : {c.bar, c.h - c.bar - 1})
                EXPECT_TRUE(near(pixel(x, y) & 0xFFFFFF, 0x3070D0)) << "row " << y;
        } else {
            for (int32_t y : {0, 1, last - 1, last})
                EXPECT_TRUE(near(pixel(x, y) & 0xFFFFFF, 0x3070D0)) << "no bar on a wide screen, row " << y;
        }
    }
    p.init();
}

TEST_F(Cinematics, TheBackgroundFadesCoverTheScreenInBlackOverTheirDuration) {
    // The cover's alpha read back over white: a grey of 255 - alpha.
    struct Case {
        int8_t mode;
        int32_t duration, delay;
        uint32_t first_draw, at;
        int32_t grey;
    } cases[] = {
        {CinematicsPanel::FADE_IN, 1000, 0, 0, 0, 0},        // from black: opaque at its start
        {CinematicsPanel::FADE_IN, 1000, 0, 0, 500, 128},    // half way
        {CinematicsPanel::FADE_IN, 1000, 0, 0, 1000, 255},   // done: nothing drawn
        {CinematicsPanel::FADE_OUT, 1000, 0, 0, 0, 255},     // to black: nothing at its start
        {CinematicsPanel::FADE_OUT, 1000, 0, 0, 500, 128},   //
        {CinematicsPanel::FADE_OUT, 1000, 0, 0, 1000, 0},    // done: stays black
        {CinematicsPanel::FADE_IN, 1000, 300, 0, 250, 0},    // still waiting: black
        {CinematicsPanel::FADE_IN, 1000, 300, 0, 800, 128},  // the delay counts from the first draw
        {CinematicsPanel::FADE_IN, 1000, 300, 700, 1500, 128}, // ... however late it comes
        {CinematicsPanel::FADE_OUT, 1000, 300, 0, 250, 255}, //
        {CinematicsPanel::FADE_IN, 0, 0, 0, 0, 255},         // no duration: over at once
        {CinematicsPanel::FADE_OUT, 0, 0, 0, 0, 0},          //
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.duration) + "/" + std::to_string(c.delay) +
                     " at " + std::to_string(c.at));
        p.background_fade.set(c.mode, c.duration, c.delay);
        const uint32_t base = 500000;
        cinema_test_now = base + c.first_draw;
        draw();
        EXPECT_EQ(p.background_fade.start, base + c.first_draw + uint32_t(c.delay));
        cinema_test_now = base + c.at;
        draw();
        EXPECT_NEAR(int32_t(pixel(500, 400) & 0xFF), c.grey, 3);
    }
}

TEST_F(Cinematics, TheFadePollsHoldAcrossTheClocksWrap) {
    struct Case {
        uint32_t start, now;
        int32_t duration;
        bool done;
    } cases[] = {
        {0xFFFFFF00u, 0x00000100u, 500, true},  // 512 ms after a start just before the wrap
        {0xFFFFFF00u, 0x00000100u, 1000, false},
        {0x00000100u, 0xFFFFFF00u, 10, false},  // before a start just after the wrap
        {0, 123456, 10, false},                 // not drawn yet
    };
    for (const Case& c : cases) {
        p.background_fade.set(CinematicsPanel::FADE_OUT, c.duration, 0);
        p.background_fade.start = c.start;
        p.text_fade = p.background_fade;
        EXPECT_EQ(p.is_background_fade_done(c.now), c.done) << std::hex << c.start << " " << c.now;
        EXPECT_EQ(p.is_text_fade_done(c.now), c.done);
    }
    p.background_fade.set(0, 1000, 0);
    EXPECT_TRUE(p.is_background_fade_done(0)) << "no fade: nothing to wait for";
}

TEST_F(Cinematics, ACaptionIsAPictureOrACentredParagraphNeverBoth) {
    picture("CINEMA_CAPTION", 0xFFE02020, 64, 32);
    p.set_paragraph_text("Harbour Hall\\nSpring, the first year", 400);
    draw(0xFF000000);
    // The paragraph's text box centred on the screen.
    const std::vector<int32_t> b = white_bounds(capture(0, 0, 1023, 767));
    ASSERT_LT(b[0], b[2]) << "the paragraph drew nothing";
    EXPECT_GE(b[0], (1024 - 400) / 2);
    EXPECT_LE(b[2], (1024 + 400) / 2);
    EXPECT_NEAR((b[0] + b[2]) / 2, 512, 8);
    const int32_t block = 2 * (font_cc_large.line_height + 2);
    EXPECT_GE(b[1], (768 - block) / 2);
    EXPECT_LE(b[3], (768 + block) / 2);
    EXPECT_GT(b[3] - b[1], font_cc_large.line_height) << "two lines";

    // The picture replaces it, at ((W - w) / 2 + 1, (H - h) / 2 - 29).
    p.set_text_texture("CINEMA_CAPTION");
    ASSERT_NE(p.text_texture, nullptr);
    EXPECT_TRUE(p.paragraph.empty());
    draw(0xFF000000);
    const int32_t x = (1024 - 64) / 2 + 1, y = (768 - 32) / 2 - 29;
    const Capture c = capture(x - 2, y - 2, x + 65, y + 33);
    EXPECT_TRUE(near(c.at(x, y), 0xE02020, 12)) << std::hex << c.at(x, y);
    EXPECT_TRUE(near(c.at(x + 63, y + 31), 0xE02020, 12));
    EXPECT_TRUE(near(c.at(x - 1, y), 0x000000) && near(c.at(x + 64, y + 32), 0x000000));
    const std::vector<int32_t> none = white_bounds(capture(0, 0, 1023, 767));
    EXPECT_GT(none[0], none[2]) << "no paragraph beside the picture";

    // A 33-character name is ignored: the picture stays.
    Texture* before = p.text_texture;
    p.set_text_texture(std::string(33, 'A').c_str());
    EXPECT_EQ(p.text_texture, before);
    EXPECT_EQ(p.text_texture_name, "CINEMA_CAPTION");
}

TEST_F(Cinematics, ACaptionFadesAndOnceFadedOutALaterOneIsNeverShown) {
    p.set_paragraph_text("Harbour Hall", 400);
    struct Step {
        int8_t mode;
        uint32_t at;
        bool seen;
    } steps[] = {{CinematicsPanel::CAPTION_FADE_IN, 0, false},
                 {CinematicsPanel::CAPTION_FADE_IN, 1000, true},
                 {CinematicsPanel::CAPTION_FADE_OUT, 0, true}};
    for (const Step& s : steps) {
        p.text_fade.set(s.mode, 1000, 0);
        cinema_test_now = 600000;
        draw(0xFF000000);
        cinema_test_now = 600000 + s.at;
        draw(0xFF000000);
        const std::vector<int32_t> b = white_bounds(capture(0, 0, 1023, 767));
        EXPECT_EQ(b[0] <= b[2], s.seen) << int(s.mode) << " at " << s.at;
    }
    // Half way out the caption is still there; at the end it is gone for good.
    cinema_test_now = 600500;
    draw(0xFF000000);
    EXPECT_FALSE(p.paragraph.empty());
    cinema_test_now = 601000;
    draw(0xFF000000);
    EXPECT_TRUE(p.paragraph.empty()) << "a finished fade-out lets the caption go";
    p.set_paragraph_text("Too late", 300);
    cinema_test_now = 603000;
    draw(0xFF000000);
    EXPECT_TRUE(p.paragraph.empty());
    const std::vector<int32_t> b = white_bounds(capture(0, 0, 1023, 767));
    EXPECT_GT(b[0], b[2]) << "a caption set after the fade-out is never shown";
}

TEST_F(Cinematics, TheDialogLineIsWhiteInTheBottomBarWithOrWithoutTheBars) {
    p.set_caption("The harbour wakes early.");
    for (uint8_t bars : {1, 0}) {
        p.black_bars = bars;
        draw(0xFF000000);
        const std::vector<int32_t> all = white_bounds(capture(0, 0, 1023, 767));
        ASSERT_LE(all[0], all[2]) << "the line drew nothing";
        EXPECT_GE(all[1], p.bottom_bar[1]);
        EXPECT_LE(all[3], p.bottom_bar[3]);
        EXPECT_NEAR((all[0] + all[2]) / 2, 512, 8);
    }
    EXPECT_EQ(p.detect(0), 0) << "the overlay never takes input";
}
