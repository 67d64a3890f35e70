// Help boxes drawn offscreen at the cursor and read back: below the cursor with room, above
// it near the bottom edge with the text box on top, pulled left at the right edge.
#include "../ui/TestFont.h"
#include "core/Misc.h"
#include "game/Help.h"
#include "render/DeviceFixture.h"
#include "shell/DisplayMode.h"
#include "shell/GameOption.h"
#include "shell/InputDevice.h"
#include "shell/MouseCursor.h"
#include "ui/Font2D.h"
#include "ui/View2D.h"

namespace {
// The clock in milliseconds. It is a global because the lambda that SetUp installs as time source
// captures nothing and could not reach a member.
uint32_t fake_now = 0;

// Fixture that draws the help boxes and reads their pixels. SetUp makes two test fonts, a help
// file with the one key BPlay, and a clock the test moves. rest() then plays two frames and
// renders the second, and the tests probe single pixels just inside and outside the expected box
// edges.
class HelpBoxes : public DeviceFixture {
protected:
    Help h;

    void SetUp() override {
        DeviceFixture::SetUp();
        make_test_font(dir, font_verdana_12_bold);
        make_test_font(dir, font_verdana_10);
        dir.write_text("RESOURCE/HELP.RES", "BPlay\r\nPlay\r\nRuns the clock.~\r\n");
        h.init("HELP.RES");
        Misc::time_source = [] { return fake_now; };
        fake_now = 5000;
        // Level 2 allows the title and the text; at level 1 the text would not come.
        game_option.help_level = 2;
    }
    void TearDown() override {
        Misc::time_source = nullptr;
        input_device.mouse_x = input_device.mouse_y = 0;
        h.deinit();
        font_verdana_10.deinit();
        font_verdana_12_bold.deinit();
        DeviceFixture::TearDown();
    }
    // Two frames with the mouse resting over a button at (x, y): the second, `ms` later, is drawn.
    void rest(int x, int y, uint32_t ms, const char* key = "BPlay") {
        input_device.mouse_x = x, input_device.mouse_y = y;
        // The first frame registers the button and starts the timing; the second comes `ms` later
        // and decides what is shown.
        for (uint32_t step : {0u, ms}) {
            fake_now += step;
            // Drops what the frame before queued, so that one frame's boxes are rendered.
            view_2d.clear();
            GfxViewport all = {0, 0, uint32_t(cur_display_mode.width), uint32_t(cur_display_mode.height),
                               0, 1};
            device()->set_viewport(&all);
            device()->clear(0, nullptr, GFX_CLEAR_TARGET, 0xFF000000, 1.0f, 0);
            // The area reaches 5 pixels to each side of the mouse, so the mouse is inside it at
            // any position.
            h.set_help_area(x - 5, y - 5, x + 5, y + 5, key);
            for (int layer : {1, 2, 4})
                h.disp(layer);
        }
        ASSERT_EQ(view_2d.can_render(), 1);
        view_2d.render();
    }
    // One colour byte is enough, because the boxes and letters are greys over black.
    static int grey(int x, int y) { return int(pixel(x, y) & 0xFF); }
    // One line of text: the font height plus 4, and 5 more for the box.
    int title_height() const { return 1 * (font_verdana_12_bold.height + 4) + 5; }
    int text_height() const { return 1 * (font_verdana_10.height + 4) + 5; }
    // Both boxes share the width of the wider line, plus 10.
    int box_width() const {
        return std::max(font_verdana_12_bold.text_width("Play", -1, 390, 0, 1.0f),
                        font_verdana_10.text_width("Runs the clock.", -1, 390, 0, 1.0f)) +
               10;
    }
};
// 102 * 204 / 255 gives 81, and the text box below 204 * 204 / 255 gives 163. The checks allow 2
// either way for rounding in the blend.
constexpr int TITLE_GREY = 0x66 * 0xCC / 255; // over black
constexpr int TEXT_GREY = 0xCC * 0xCC / 255;
} // namespace

TEST_F(HelpBoxes, BelowTheCursorTheTitleAndThenTheTextUnderIt) {
    rest(100, 100, 900);
    // The last column of the box, hence the - 1. The probes use the column before it, beside the
    // letters.
    const int top = 100 + mouse_cursor.height, right = 100 + box_width() - 1;
    EXPECT_NEAR(grey(right - 1, top + 1), TITLE_GREY, 2);
    EXPECT_NEAR(grey(right - 1, top + title_height() - 1), TITLE_GREY, 2);
    EXPECT_NEAR(grey(right - 1, top + title_height()), TEXT_GREY, 2);
    EXPECT_NEAR(grey(right - 1, top + title_height() + text_height() - 1), TEXT_GREY, 2);
    EXPECT_EQ(grey(right - 1, top + title_height() + text_height()), 0);
    EXPECT_EQ(grey(right + 1, top + 1), 0);
    EXPECT_EQ(grey(99, top + 1), 0);
    // The title is written in white inside its box.
    int white = 0;
    // The title box is about 81, so a pixel above 160 belongs to a letter.
    for (int y = top; y < top + title_height(); ++y)
        for (int x = 100; x < right; ++x)
            white += grey(x, y) > 0xA0;
    EXPECT_GT(white, 10);
    // And the text in black inside its own.
    int black = 0;
    // The text box is about 163, so a pixel below 64 belongs to a letter.
    for (int y = top + title_height(); y < top + title_height() + text_height(); ++y)
        for (int x = 100; x < right; ++x)
            black += grey(x, y) < 0x40;
    EXPECT_GT(black, 10);
}

TEST_F(HelpBoxes, NearTheBottomBothBoxesOpenUpwardWithTheTextOnTop) {
    // Ten rows are too few for the boxes below the cursor. They end at row y - 1 instead, the
    // title nearest the cursor and the text above it.
    const int y = cur_display_mode.height - 10;
    rest(100, y, 900);
    const int right = 100 + box_width() - 1;
    EXPECT_NEAR(grey(right - 1, y - 1), TITLE_GREY, 2);
    EXPECT_NEAR(grey(right - 1, y - title_height()), TITLE_GREY, 2);
    EXPECT_NEAR(grey(right - 1, y - title_height() - 1), TEXT_GREY, 2);
    EXPECT_NEAR(grey(right - 1, y - title_height() - text_height()), TEXT_GREY, 2);
    EXPECT_EQ(grey(right - 1, y - title_height() - text_height() - 1), 0);
    EXPECT_EQ(grey(right - 1, y + 1), 0) << "nothing under the cursor";
}

TEST_F(HelpBoxes, AtTheRightEdgeTheBoxEndsAtTheLastColumnAndATitleAloneFirst) {
    const int w = cur_display_mode.width;
    // 300 ms is past the title's 200 and short of the text's 800, so the title stands alone.
    rest(w - 8, 100, 300);
    const int top = 100 + mouse_cursor.height;
    // Without the text the box is as wide as the title needs, so box_width() does not apply here.
    const int title_w = font_verdana_12_bold.text_width("Play", -1, 390, 0, 1.0f) + 10;
    EXPECT_NEAR(grey(w - 1, top + 1), TITLE_GREY, 2);
    EXPECT_NEAR(grey(w - title_w, top + 1), TITLE_GREY, 2);
    EXPECT_EQ(grey(w - title_w - 1, top + 1), 0);
    EXPECT_EQ(grey(w - 1, top + title_height() + 1), 0) << "no text before 0.8 s";
}

TEST_F(HelpBoxes, AKeyNoEntryHoldsShowsNothingAndTheLastPassEndsTheRegistration) {
    rest(100, 100, 900, "NOPE");
    // The state follows the time alone; that the key has no entry shows only when drawing.
    EXPECT_EQ(h.state, 2) << "due, but there is nothing to show";
    EXPECT_EQ(grey(105, 100 + mouse_cursor.height + 1), 0);
    EXPECT_STREQ(h.key, "");
    EXPECT_STREQ(h.literal_title, "");
}
