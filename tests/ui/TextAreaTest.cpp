// The multi-line text area: wrapping, the line limit, editing and caret movement between
// lines, with a font of the sample set on the offscreen device and a scripted input device.
#include "ScriptedInput.h"
#include "platform/ScanCodes.h"
#include "render/DeviceFixture.h"
#include "ui/Font2D.h"
#include "ui/TextArea.h"
#include "ui/TextBox.h"
#include "ui/View2D.h"
#include "ui/View2DBatch.h"

#include <string>

using namespace scripted;

namespace {
constexpr uint32_t BLACK = 0xFF000000;
Font2D& font = font_verdana_12_bold;

class Area : public DeviceFixture {
protected:
    TextArea area;

    void SetUp() override {
        DeviceFixture::SetUp();
        ASSERT_TRUE(font.loaded);
        reset();
    }
    void TearDown() override {
        area.deinit();
        focused_text_area = nullptr;
        reset();
        view_2d.clear();
        DeviceFixture::TearDown();
    }
    static int16_t pitch() { return int16_t(font.height + 2); }
    static int16_t width(const char* s) { return font.text_width(s, -1, 0, 0, 1.0f); }
    // An area at (100, 100) with room for `fits` on a line and `lines` lines.
    void make(const char* fits, int32_t lines, const char* text = "", int16_t max_length = 200) {
        area.init(100, 100, int16_t(100 + width(fits)), int16_t(100 + lines * pitch() - 1), text, max_length,
                  &font, BLACK, 1, 2, 0, 0x11, 0);
        area.head.scale = 0;
    }
    int32_t press(int32_t scan, uint16_t mods = 0) {
        key_down(scan, mods);
        const int32_t r = area.detect(1);
        key_up(scan);
        area.detect(1);
        return r;
    }
};
} // namespace

TEST_F(Area, WrappingBreaksAfterABlankOrSplitsAWordThatCannotFit) {
    make("ab cd", 4, "ab cdefg");
    ASSERT_EQ(area.line_breaks, 1);
    EXPECT_EQ(area.line_starts[0], 3); // after the blank
    make("aaaaa", 4, "aaaaaaaa");
    ASSERT_EQ(area.line_breaks, 1);
    EXPECT_EQ(area.line_starts[0], 5); // the word is split after the last character that fits
    make("aaaaa", 4, "a\n\nb");
    ASSERT_EQ(area.line_breaks, 2);
    EXPECT_EQ(area.line_starts[0], 2);
    EXPECT_EQ(area.line_starts[1], 3);
    make("aaaaa", 4, "aaa");
    EXPECT_EQ(area.line_breaks, 0);
    EXPECT_EQ(area.line_starts, nullptr);
}

TEST_F(Area, ATextOfMoreLinesThanTheAreaKeepsItsFirstLines) {
    make("aaaaa", 3, "1\n2\n3\n4\n5");
    EXPECT_STREQ(area.text, "1\n2\n3");
    EXPECT_EQ(area.line_breaks, 2);
    EXPECT_EQ(area.max_lines, 3);
    // The line-break count is a signed byte: a longer text is cut at its 128th line.
    std::string many;
    for (int i = 0; i < 200; ++i)
        many += "a\n";
    make("aaaaa", 300, many.c_str(), 1000);
    EXPECT_EQ(area.line_breaks, TextArea::MAX_LINE_BREAKS);
    EXPECT_EQ(std::string(area.text), many.substr(0, 2 * 128 - 1));
}

TEST_F(Area, TheLastAllowedLineRefusesEnterAndAnEditNeedingAnotherLineIsUndone) {
    make("aaaaa", 2);
    area.focus();
    EXPECT_EQ(focused_text_area, &area);
    EXPECT_EQ(press(KEY_A), 'a');
    EXPECT_EQ(press(KEY_ENTER), 10);
    EXPECT_STREQ(area.text, "a\n");
    EXPECT_EQ(area.line_breaks, 1);
    EXPECT_EQ(press(KEY_ENTER), 0); // on the second of two lines
    EXPECT_STREQ(area.text, "a\n");
    for (int i = 0; i < 5; ++i)
        press(KEY_A);
    EXPECT_STREQ(area.text, "a\naaaaa");
    EXPECT_EQ(press(KEY_A), 'a'); // a sixth would wrap into a third line: undone, still handled
    EXPECT_STREQ(area.text, "a\naaaaa");
    EXPECT_EQ(area.caret, 7);
    EXPECT_EQ(area.line_breaks, 1);
    press(KEY_BACKSPACE);
    EXPECT_STREQ(area.text, "a\naaaa");
    area.unfocus();
    EXPECT_EQ(focused_text_area, nullptr);
}

TEST_F(Area, HomeEndUpAndDownMoveAlongAndBetweenLines) {
    make("ab cd", 4, "ab cdefg");
    area.focus();
    area.caret = area.anchor = 1;
    EXPECT_EQ(press(KEY_END), TextBox::KEY_END);
    EXPECT_EQ(area.caret, 2);      // before the blank that ends the wrapped line
    EXPECT_EQ(press(KEY_DOWN), 0); // moved, but not reported as handled
    EXPECT_EQ(area.line_y(area.caret), 100 + pitch());
    EXPECT_EQ(press(KEY_END), TextBox::KEY_END);
    EXPECT_EQ(area.caret, 8); // the very end on the last line
    EXPECT_EQ(press(KEY_HOME, KEY_MOD_LEFT_SHIFT), TextBox::KEY_HOME);
    EXPECT_EQ(area.caret, 3);
    EXPECT_EQ(area.anchor, 8);
    EXPECT_EQ(press(KEY_UP), 0);
    EXPECT_EQ(area.caret, 0);
    EXPECT_EQ(area.anchor, 0);
    EXPECT_EQ(area.char_x(4), 100 + width("c"));
    area.alignment = 0x23; // right-aligned, in the middle
    EXPECT_EQ(area.char_x(3), area.x2 - width("cdefg"));
    EXPECT_EQ(area.line_y(0), 100 + ((area.y2 - 100) - 2 * pitch()) / 2);
    area.alignment = 0x31;
    EXPECT_EQ(area.line_y(8), area.y2 - pitch());
}

TEST_F(Area, ClicksPlaceTheCaretOnTheLineUnderThePointer) {
    make("ab cd", 4, "ab cdefg");
    mouse(EVENT_LEFT_PRESS, 100 + width("cd") + 1, 100 + pitch() + 2);
    EXPECT_EQ(area.detect(1), 1);
    EXPECT_EQ(focused_text_area, &area);
    EXPECT_EQ(area.caret, 5);
    mouse(EVENT_LEFT_RELEASE, 100 + width("cd") + 1, 100 + pitch() + 2);
    area.detect(1);
    area.select_all();
    EXPECT_EQ(area.caret, 8);
    EXPECT_EQ(area.anchor, 0);
}

TEST_F(Area, LinesAreDrawnOneUnderTheOtherWithoutTheirLineFeeds) {
    make("aaaaa", 4, "ab\ncd");
    view_2d.clear();
    area.disp(1, 1, 1);
    EXPECT_TRUE(batch_quads(view_2d).empty());
    area.disp(1, 1, 4);
    const std::vector<BatchQuad> quads = batch_quads(view_2d);
    ASSERT_EQ(quads.size(), 4u);
    // 'a' and 'c' start their lines, one pitch apart.
    const int32_t top_a = quads[0].y1 - font.find_glyph('a')->top_offset;
    const int32_t top_c = quads[2].y1 - font.find_glyph('c')->top_offset;
    EXPECT_EQ(top_a, 100);
    EXPECT_EQ(top_c, 100 + pitch());
    EXPECT_EQ(quads[2].x1 - 100, quads[0].x1 - 100); // each line from the left edge
}
