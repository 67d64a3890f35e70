// The 2D view drawn on the device, offscreen, read back pixel by pixel: plain quads and
// frames, a bitmap and a nine-piece panel of the sample set, text of a font the sample-data
// builder renders, blending by source alpha, timed fades and slides, and buttons with their
// state bitmaps, captions and tips.
#include "TestFont.h"
#include "render/DeviceFixture.h"
#include "render/Texture.h"
#include "render/TextureDir.h"
#include "render/TextureManager.h"
#include "shell/DisplayMode.h"
#include "shell/InputDevice.h"
#include "ui/Button.h"
#include "ui/BmpRes.h"
#include "ui/Font2D.h"
#include "ui/View2D.h"
#include "ui/View2DBatch.h"
#include "core/CallLog.h"
#include "core/Misc.h"
#include "game/Help.h"

#include <algorithm>
#include <fstream>

namespace {
constexpr uint32_t WHITE = 0xFFFFFFFF;

class Draw2D : public DeviceFixture {
protected:
    void SetUp() override {
        DeviceFixture::SetUp();
        GfxViewport all = {0, 0, uint32_t(vga_buf_width()), uint32_t(vga_buf_height()), 0, 1};
        device()->set_viewport(&all);
        device()->clear(0, nullptr, GFX_CLEAR_TARGET, 0xFF000000, 1.0f, 0);
        view_2d.clear();
    }
    static int vga_buf_width() { return cur_display_mode.width; }
    static int vga_buf_height() { return cur_display_mode.height; }
    static uint32_t rgb(int x, int y) { return pixel(x, y) & 0xFFFFFF; }
    void flush() {
        ASSERT_EQ(view_2d.can_render(), 1);
        view_2d.render();
    }
};
} // namespace

TEST_F(Draw2D, AOnePixelQuadLightsOnePixelAndAFrameOnlyItsEdge) {
    view_2d.draw_quad(50, 50, 50, 50, WHITE, nullptr, 0, 0, 0, -1, -1, -1, -1, 0, 3, 0.0f);
    view_2d.draw_frame(60, 60, 69, 69, WHITE, 1, nullptr, 0, 0, 0, -1, -1, -1, -1, 0, 0.0f);
    flush();
    EXPECT_EQ(rgb(50, 50), 0xFFFFFFu);
    for (auto [x, y] : {std::pair{49, 50}, {51, 50}, {50, 49}, {50, 51}})
        EXPECT_EQ(rgb(x, y), 0u) << x << "," << y;
    for (auto [x, y] :
         {std::pair{60, 60}, {69, 60}, {60, 69}, {69, 69}, {65, 60}, {60, 65}, {69, 65}, {65, 69}})
        EXPECT_EQ(rgb(x, y), 0xFFFFFFu) << x << "," << y;
    for (auto [x, y] : {std::pair{61, 61}, {68, 68}, {65, 65}, {59, 60}, {70, 69}})
        EXPECT_EQ(rgb(x, y), 0u) << x << "," << y;
}

TEST_F(Draw2D, BlendModeThreeBlendsBySourceAlpha) {
    view_2d.draw_quad(10, 10, 19, 19, WHITE, nullptr, 0, 0, 0, -1, -1, -1, -1, 0, 3, 0.0f);
    view_2d.draw_quad(10, 10, 19, 19, 0x800000FF, nullptr, 0, 0, 0, -1, -1, -1, -1, 0, 3, 0.0f); // red, half
    flush();
    const uint32_t p = rgb(15, 15);
    EXPECT_EQ(p >> 16, 0xFFu);
    EXPECT_NEAR(int((p >> 8) & 0xFF), 127, 2);
    EXPECT_NEAR(int(p & 0xFF), 127, 2);
}

TEST_F(Draw2D, BitmapsAndPanelsOfTheSampleSetLandWhereTheSetSays) {
    BmpRes set;
    set.load("DEMO");
    Texture* t = texture_manager.get("DEMO");
    ASSERT_NE(t, nullptr);
    texture_manager.flush_loads();
    ASSERT_NE(set.find("demonx_u"), nullptr); // names ignore case
    EXPECT_EQ(
        view_2d.draw_bitmap(100, 100, "demoNx_u", &set, WHITE, 0, 0, 0, -1, -1, -1, -1, 0, -1, -1, 0.0f), 1);
    EXPECT_EQ(view_2d.draw_panel(200, 200, 239, 229, "PANL", &set, WHITE, 0, 0, 0, 0.0f), 9);
    flush();
    // The button: a two-texel dark edge around the face, 64 x 32 from (100, 100).
    EXPECT_EQ(rgb(100, 100), 0x202020u);
    EXPECT_EQ(rgb(101, 131), 0x202020u);
    EXPECT_EQ(rgb(102, 102), 0x3C8C3Cu);
    EXPECT_EQ(rgb(161, 129), 0x3C8C3Cu);
    EXPECT_EQ(rgb(163, 131), 0x202020u);
    EXPECT_EQ(rgb(164, 131), 0u);
    EXPECT_EQ(rgb(163, 132), 0u);
    // The panel: 8 x 8 corners at their size, edges and centre stretched between them.
    EXPECT_EQ(rgb(200, 200), 0x303030u);
    EXPECT_EQ(rgb(207, 207), 0x303030u);
    EXPECT_EQ(rgb(239, 229), 0x303030u);
    EXPECT_EQ(rgb(232, 222), 0x303030u);
    EXPECT_EQ(rgb(220, 203), 0x606060u); // top edge
    EXPECT_EQ(rgb(203, 215), 0x606060u); // left edge
    EXPECT_EQ(rgb(220, 215), 0xC0C0C0u); // centre
    EXPECT_EQ(rgb(240, 229), 0u);
    texture_manager.release(t);
}

TEST_F(Draw2D, TextFromAGeneratedFontLandsTexelForTexel) {
    Font2D font;
    const ImageData img = make_test_font(dir, font);
    const FontGlyph* h = font.find_glyph('H');
    ASSERT_NE(h, nullptr);
    const int16_t w = font.text_width("HI", -1, 0, 0, 1.0f);
    EXPECT_EQ(w, font.find_glyph('H')->width + 1 + font.find_glyph('I')->width);
    EXPECT_EQ(font.put(20, 30, "HI", WHITE, -1, 0, 0, 0, 0, 1.0f, 1.0f),
              20 + w); // pen minus 1, spacing included
    flush();
    // Every pixel of the H is the sheet's coverage blended white over black.
    const uint8_t* texels = img.level_data(0, 0);
    for (int dy = 0; dy < h->height; ++dy)
        for (int dx = 0; dx < h->width; ++dx) {
            const uint8_t a = texels[(size_t(h->tex_y1 + dy) * img.width + size_t(h->tex_x1 + dx)) * 4 + 3];
            const int got = int(rgb(20 + dx, 30 + h->top_offset + dy) & 0xFF);
            ASSERT_NEAR(got, a, 2) << dx << "," << dy;
        }
    // The text ends where text_width says: the I's last column is lit, the next is not.
    const int right = 20 + w - 1;
    bool lit = false;
    for (int y = 30; y < 30 + font.height; ++y)
        lit |= rgb(right, y) != 0;
    EXPECT_TRUE(lit);
    for (int y = 25; y < 30 + font.height + 5; ++y)
        EXPECT_EQ(rgb(right + 1, y), 0u) << y;
    font.deinit();
}

// Text takes its colour only in the tinting state (stage index 2): dark text on a light page
// then darkens it by the glyphs' coverage; the everyday state shows the font's own white.
TEST_F(Draw2D, TintedDarkTextDarkensALightPageAndTheEverydayStateShowsTheFontsColour) {
    Font2D font;
    make_test_font(dir, font);
    const FontGlyph* h = font.find_glyph('H');
    ASSERT_NE(h, nullptr);
    view_2d.draw_quad(0, 0, 200, 100, 0xFFF0F0F0, nullptr, 0, 0, 0, -1, -1, -1, -1, 0, 3, 0.0f);
    font.put(20, 30, "HI", 0xFF202020, -1, 0, 2, 0, 0, 1.0f, 1.0f);
    font.put(100, 30, "HI", 0xFF202020, -1, 0, 0, 0, 0, 1.0f, 1.0f);
    flush();
    int darkest = 255, lightest = 0;
    for (int dy = 0; dy < h->height; ++dy)
        for (int dx = 0; dx < h->width; ++dx) {
            darkest = std::min(darkest, int(rgb(20 + dx, 30 + h->top_offset + dy) & 0xFF));
            lightest = std::max(lightest, int(rgb(100 + dx, 30 + h->top_offset + dy) & 0xFF));
        }
    EXPECT_LT(darkest, 0x40);
    EXPECT_GE(lightest, 0xFA);
    EXPECT_EQ(rgb(150, 80), 0xF0F0F0u); // the page beside the text is untouched
    font.deinit();
}

// Colours hold red in the low byte, for text as for quads: pure red text reads red on the
// screen and pure blue text blue; a colour written 0xAARRGGBB comes out the same once brought
// into that order.
TEST_F(Draw2D, TextInPureRedAndPureBlueReadsBackInThoseColours) {
    Font2D font;
    make_test_font(dir, font);
    const FontGlyph* h = font.find_glyph('H');
    ASSERT_NE(h, nullptr);
    const uint32_t RED = 0xFF0000FF, BLUE = 0xFFFF0000;
    font.put(20, 30, "H", RED, -1, 0, 2, 0, 0, 1.0f, 1.0f);
    font.put(60, 30, "H", BLUE, -1, 0, 2, 0, 0, 1.0f, 1.0f);
    font.put(100, 30, "H", screen_colour_from_argb(0xFFFF0000), -1, 0, 2, 0, 0, 1.0f, 1.0f);
    view_2d.draw_quad(140, 30, 149, 39, BLUE, nullptr, 0, 0, 0, -1, -1, -1, -1, 0, 3, 0.0f);
    flush();
    // The brightest pixel of each letter, as 0xRRGGBB.
    auto brightest = [&](int x) {
        uint32_t best = 0;
        for (int dy = 0; dy < h->height; ++dy)
            for (int dx = 0; dx < h->width; ++dx) {
                const uint32_t p = rgb(x + dx, 30 + h->top_offset + dy);
                if ((p >> 16) + (p & 0xFF) > (best >> 16) + (best & 0xFF)) best = p;
            }
        return best;
    };
    // Only the one channel lights, up to the glyph's fullest coverage in this font (0xF5).
    EXPECT_EQ(brightest(20), 0xF50000u) << "red text";
    EXPECT_EQ(brightest(60), 0x0000F5u) << "blue text";
    EXPECT_EQ(brightest(100), 0xF50000u) << "0xFFFF0000 written as alpha, red, green, blue";
    EXPECT_EQ(rgb(145, 35), 0x0000FFu) << "a quad in the same blue";
    EXPECT_EQ(screen_colour_from_argb(0xFF00CCFF), 0xFFFFCC00u);
    font.deinit();
}

TEST_F(Draw2D, FontsMeasureCutAndLayOutText) {
    Font2D font;
    make_test_font(dir, font);
    const FontGlyph* a = font.find_glyph('A');
    ASSERT_NE(a, nullptr);
    ASSERT_NE(font.find_glyph(' '), nullptr); // an empty cell: a 1 x 1 box at its bottom right
    EXPECT_EQ(font.find_glyph(' ')->width, 1);
    EXPECT_EQ(font.find_glyph(' ')->tex_x1, 1 + 13);
    EXPECT_EQ(font.text_width("", -1, 0, 0, 1.0f), 0);
    EXPECT_EQ(font.text_width("A", -1, 0, 0, 1.0f), a->width);
    EXPECT_EQ(font.text_width("a", -1, 0, 1, 1.0f), a->width);       // mode 1 upper-cases
    EXPECT_EQ(font.text_width("A\n", -1, 0, 0, 1.0f), a->width + 1); // a closed line keeps its spacing
    EXPECT_EQ(Font2D::last_line_count, 1);
    EXPECT_EQ(font.text_width("AA", -1, 0, 0, 2.0f), 2 * misc.round(2.0 * a->width) + 2);
    EXPECT_EQ(font.height_scaled(1.5f), misc.round(1.5 * font.height));

    // A text one pixel wider than the room is cut with "..." and offered whole as a tip.
    const char* text = "AAAAAAAAAA";
    const int16_t w = font.text_width(text, -1, 0, 0, 1.0f);
    input_device.mouse_x = input_device.mouse_y = 12; // over the text, so the tip registers
    help.literal_title[0] = 0;
    const int16_t end = font.put(10, 10, text, WHITE, int16_t(10 + w - 2), 0, 0, 0, 0, 1.0f, 1.0f);
    EXPECT_LT(end, 10 + w - 1);
    EXPECT_STREQ(help.literal_title, "AAAAAAAAAA");
    EXPECT_STREQ(help.literal_text, "");
    EXPECT_EQ(help.area[0], 10);
    EXPECT_EQ(help.area[1], 10);
    EXPECT_EQ(help.area[4], -1);
    view_2d.clear();
    help.literal_title[0] = 0;
    font.put(10, 10, text, WHITE, -1, 0, 0, 0, 0, 1.0f, 1.0f); // to the screen's edge: no cut
    EXPECT_STREQ(help.literal_title, "");
    input_device.mouse_x = input_device.mouse_y = 0;
    EXPECT_EQ(batch_quads(view_2d).size(), 10u);

    // Paragraphs: a box two words wide wraps, the first line scrolls, the glyph limit
    // draws nothing but still lays out.
    view_2d.clear();
    const int16_t room = int16_t(2 * (font.text_width("AA", -1, 0, 0, 1.0f) + font.digit_width) - 1);
    EXPECT_EQ(
        font.put_paragraph(0, 0, room, 200, "AA AA AA AA AA", WHITE, 2, 1, 1, 0, 0, 0, 1.0f, 1.0f, 0, -1), 1);
    EXPECT_EQ(Font2D::paragraph_lines, 3);
    EXPECT_EQ(batch_quads(view_2d).size(), 10u);
    view_2d.clear();
    font.put_paragraph(0, 0, room, 200, "AA AA AA AA AA", WHITE, 2, 1, 1, 0, 0, 0, 1.0f, 1.0f, 0, 0);
    EXPECT_TRUE(batch_quads(view_2d).empty());
    EXPECT_EQ(Font2D::paragraph_lines, 3);
    font.put_paragraph(0, 0, room, 200, "AA AA AA AA AA", WHITE, 2, 3, 1, 0, 0, 0, 1.0f, 1.0f, 0, -1);
    const std::vector<BatchQuad> third = batch_quads(view_2d);
    ASSERT_EQ(third.size(), 2u); // only the third line, drawn at the top
    EXPECT_EQ(third[0].y1, a->top_offset);

    // Markup: "_AA_" draws its letters in the highlight colour.
    view_2d.clear();
    font.put_paragraph(0, 0, 300, 200, "_AA_ A", 0xFFFFFFFF, 2, 1, 1, 0, 0, 0, 1.0f, 1.0f, 1, -1);
    const std::vector<BatchQuad> marked = batch_quads(view_2d);
    ASSERT_EQ(marked.size(), 3u);
    EXPECT_EQ(marked[0].colour, Font2D::HIGHLIGHT);
    EXPECT_EQ(marked[2].colour, 0xFFFFFFFFu);

    // Counting lines of a box lower than one line stops with none.
    int16_t total = -1, first = -1;
    font.count_lines(0, 0, 100, int16_t(font.height - 2), "AA AA", 2, &total, &first, 1.0f, 1.0f);
    EXPECT_EQ(total, 0);
    font.count_lines(0, 0, room, int16_t(2 * font.height + 2 - 1), "AA AA AA AA AA", 2, &total, &first, 1.0f,
                     1.0f);
    EXPECT_EQ(total, 3);
    EXPECT_EQ(first, 2);
    view_2d.clear();
    font.deinit();
}

TEST(FontInit, AMissingTextureEndsTheProgram) {
    Font2D font;
    EXPECT_EXIT(font.init("NO_SUCH_FONT", 12, 12, 16, 33, 255, 1, 0, 0, 0), ::testing::ExitedWithCode(254),
                "Warning! Cannot initialize font \"NO_SUCH_FONT\"!");
    EXPECT_EXIT(font.init("A_FONT_NAME_LONGER_THAN_THIRTY_SIX_CHARACTERS", 12, 12, 16, 33, 255, 1, 0, 0, 0),
                ::testing::ExitedWithCode(254), "Cannot initialize font");
}

TEST_F(Draw2D, TimedBitmapsFollowTheClockAndAFutureStartWraps) {
    BmpRes set;
    set.load("DEMO");
    Texture* t = texture_manager.get("DEMO");
    texture_manager.flush_loads();
    const auto alpha_of_last = [] { return int(batch_quads(view_2d).back().colour >> 24); };
    const auto fade = [&](bool in, uint32_t start, uint8_t panel = 0) {
        const int32_t n =
            in ? view_2d.draw_bitmap_fade_in(start, 1000, 10, 10, panel ? "PANL" : "BTN_U", &set, WHITE, 0, 0,
                                             0, -1, -1, -1, -1, 0, 59, 49, panel, 0.0f)
               : view_2d.draw_bitmap_fade_out(start, 1000, 10, 10, panel ? "PANL" : "BTN_U", &set, WHITE, 0,
                                              0, 0, -1, -1, -1, -1, 0, 59, 49, panel, 0.0f);
        return n;
    };
    const uint32_t now = Misc::get_time();
    // Half way: about half alpha (the clock may move on a little).
    ASSERT_EQ(fade(true, now - 500), 1);
    EXPECT_NEAR(alpha_of_last(), 127, 8);
    ASSERT_EQ(fade(false, now - 500), 1);
    EXPECT_NEAR(alpha_of_last(), 128, 8);
    // Over, and a start in the future (elapsed wraps): the end state.
    fade(true, now - 5000);
    EXPECT_EQ(alpha_of_last(), 255);
    fade(false, now - 5000);
    EXPECT_EQ(alpha_of_last(), 0);
    fade(true, now + 100000);
    EXPECT_EQ(alpha_of_last(), 255);
    fade(false, now + 100000);
    EXPECT_EQ(alpha_of_last(), 0);
    // With the panel flag the fade draws the nine pieces over the rectangle.
    const size_t before = batch_quads(view_2d).size();
    EXPECT_EQ(fade(true, now - 5000, 1), 9);
    EXPECT_EQ(batch_quads(view_2d).size(), before + 9);
    // A slide half way lies half way; once over, at its target.
    view_2d.clear();
    ASSERT_EQ(view_2d.draw_bitmap_slide(now - 500, 1000, 0, 0, 200, 100, "BTN_U", &set, WHITE, 0, 0, 0, -1,
                                        -1, -1, -1, 0, -1, -1, 0.0f),
              1);
    EXPECT_NEAR(batch_quads(view_2d).back().x1, 100, 4);
    EXPECT_NEAR(batch_quads(view_2d).back().y1, 50, 2);
    view_2d.draw_bitmap_slide(now - 5000, 1000, 0, 0, 200, 100, "BTN_U", &set, WHITE, 0, 0, 0, -1, -1, -1, -1,
                              0, -1, -1, 0.0f);
    EXPECT_EQ(batch_quads(view_2d).back().x1, 200);
    view_2d.clear();
    texture_manager.release(t);
}

TEST_F(Draw2D, ButtonsDrawTheirStateTheirCaptionAndRegisterTheirTip) {
    BmpRes set;
    set.load("DEMO");
    Texture* t = texture_manager.get("DEMO");
    texture_manager.flush_loads();
    Font2D font;
    make_test_font(dir, font);
    input_device.mouse_x = input_device.mouse_y = 0;
    Button b;
    ASSERT_EQ(b.init(100, 100, &set, "BTN_U", "BTN_D", "BTN_O", "BTN_X", 0, 0, 0, 1, 1, 0, 0, 0), 1);
    b.set_text("OK", &font, WHITE, 0, 0, 0, 4, 2);
    b.set_help_key("HELPOK");
    b.set_disabled_help_text("Closed", "Not now");

    // Up: the up bitmap, then the caption centred in the button; the tip area is the button.
    help.key[0] = help.literal_title[0] = 0;
    ASSERT_EQ(b.disp(7), 1);
    EXPECT_STREQ(help.key, "") << "the mouse is elsewhere";
    std::vector<BatchQuad> q = batch_quads(view_2d);
    ASSERT_EQ(q.size(), 3u) << "the bitmap and two glyphs";
    EXPECT_EQ(q[0].src_x1, 0);
    EXPECT_EQ(q[0].src_y1, 64);
    const int32_t w = font.text_width("OK", -1, 0, 0, 1.0f);
    EXPECT_NEAR(q[1].x1, 100 + (64 - w) / 2, 1);
    EXPECT_GT(q[1].y1, 100);
    EXPECT_LT(q[2].y2, 131);
    const int32_t up_x = q[1].x1, up_y = q[1].y1;

    // Pressed: the down bitmap; the shift (4, 2) moves the box's top-left corner only, so the
    // centred caption moves by half of it.
    view_2d.clear();
    b.pressed = 1;
    b.disp(7);
    q = batch_quads(view_2d);
    ASSERT_EQ(q.size(), 3u);
    EXPECT_EQ(q[0].src_x1, 64);
    EXPECT_EQ(q[1].x1, up_x + 2);
    EXPECT_EQ(q[1].y1, up_y + 1);
    b.pressed = 0;

    // The mouse over it: the mouse-over bitmap; disabled: the disabled one and its own tip.
    view_2d.clear();
    input_device.mouse_x = 110, input_device.mouse_y = 110;
    b.disp(1);
    EXPECT_EQ(batch_quads(view_2d)[0].src_x1, 128);
    EXPECT_STREQ(help.key, "HELPOK");
    EXPECT_EQ(help.area[0], 100);
    EXPECT_EQ(help.area[1], 100);
    EXPECT_EQ(help.area[2], 163);
    EXPECT_EQ(help.area[3], 131);
    view_2d.clear();
    b.head.enabled = 0;
    b.disp(1);
    EXPECT_EQ(batch_quads(view_2d)[0].src_x1, 192);
    EXPECT_STREQ(help.key, "");
    EXPECT_STREQ(help.literal_title, "Closed");
    EXPECT_STREQ(help.literal_text, "Not now");
    help.literal_title[0] = 0;
    view_2d.clear();
    input_device.mouse_x = input_device.mouse_y = 0;
    font.deinit();
    texture_manager.release(t);
}
