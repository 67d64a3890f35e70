// The one-line text box and the input box with a scripted input device and a controlled
// clock, measured with a font of the sample set on the offscreen device.
#include "ScriptedInput.h"
#include "platform/ScanCodes.h"
#include "mesh/Plane.h"
#include "render/DeviceFixture.h"
#include "render/TextureManager.h"
#include "shell/Sys.h"
#include "ui/BmpRes.h"
#include "ui/Font2D.h"
#include "ui/InputBox.h"
#include "ui/PopUpWin.h"
#include "ui/TextBox.h"
#include "ui/View2D.h"

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

using namespace scripted;

namespace {
constexpr int32_t KEY_B = 0x30, KEY_X = 0x2D;
constexpr uint32_t BLACK = 0xFF000000;
Font2D& font = font_verdana_12_bold;

// Drives the caret blink and the buttons through test_clock. The input device keeps running on
// real time, so changing this value affects neither key repeat nor double clicks.
uint32_t now_ms = 1000;
uint32_t test_clock() {
    return now_ms;
}

// Long enough after a click for the next press to be a single one again.
void past_double_click() {
    // This has to be a real sleep, as the device does not read now_ms.
    std::this_thread::sleep_for(std::chrono::milliseconds(InputDevice::DOUBLE_CLICK_MS + 50));
}

// Returns the result of the call that sees the key go down. The second detect runs after the
// release, so the box has seen the key up before the next press, even of the same key.
int32_t press(TextBox& box, int32_t scan, uint16_t mods = 0) {
    key_down(scan, mods);
    const int32_t r = box.detect(1);
    key_up(scan);
    box.detect(1);
    return r;
}

class Entry : public DeviceFixture {
protected:
    TextBox box;

    void SetUp() override {
        DeviceFixture::SetUp();
        ASSERT_TRUE(font.loaded);
        reset();
        now_ms = 1000;
        // The clocks are static and shared by all boxes and buttons. TearDown puts Misc::get_time
        // back, or later tests in the same process would run on a clock that stands still.
        TextBox::clock = test_clock;
        Button::clock = test_clock;
        box.init(100, 100, 400, nullptr, 100, &font, BLACK, 1, 2, 0, 1, 0);
        box.head.scale = 0;
    }
    void TearDown() override {
        box.deinit();
        TextBox::clock = Misc::get_time;
        Button::clock = Misc::get_time;
        // The global may still point at this fixture's box, which is destroyed with the fixture.
        focused_text_box = nullptr;
        reset();
        view_2d.clear();
        DeviceFixture::TearDown();
    }
    void type(const char* s) {
        // Knows just a, b and c; any other character presses X.
        for (; *s; ++s)
            press(box, *s == 'a' ? KEY_A : *s == 'b' ? KEY_B : *s == 'c' ? KEY_C : KEY_X);
    }
    // Counts everything queued since the last view_2d.clear(), so tests clear the view before they
    // measure a single disp call.
    static int32_t drawn_vertices() { return view_2d.batch()->vertex_count; }
};
} // namespace

TEST_F(Entry, KeysEditTheTextAndShiftSelects) {
    EXPECT_EQ(press(box, KEY_A), 0); // not focused yet
    box.focus();
    EXPECT_EQ(focused_text_box, &box);
    type("abc");
    EXPECT_STREQ(box.text, "abc");
    EXPECT_EQ(box.caret, 3);
    // Shift moves the caret and leaves the anchor, so the selection is the text between 2 and 3,
    // the "c". The x typed next replaces it, and caret and anchor meet again behind it.
    EXPECT_EQ(press(box, KEY_LEFT, KEY_MOD_LEFT_SHIFT), TextBox::KEY_LEFT);
    EXPECT_EQ(box.caret, 2);
    EXPECT_EQ(box.anchor, 3);
    EXPECT_EQ(press(box, KEY_X), 'x');
    EXPECT_STREQ(box.text, "abx");
    EXPECT_EQ(box.caret, 3);
    EXPECT_EQ(box.anchor, 3);

    press(box, KEY_HOME);
    EXPECT_EQ(box.caret, 0);
    press(box, KEY_DELETE);
    EXPECT_STREQ(box.text, "bx");
    press(box, KEY_END, KEY_MOD_RIGHT_SHIFT);
    EXPECT_EQ(box.caret, 2);
    EXPECT_EQ(box.anchor, 0);
    press(box, KEY_BACKSPACE); // takes the selection
    EXPECT_STREQ(box.text, "");
    type("ab");
    press(box, KEY_LEFT);
    press(box, KEY_BACKSPACE);
    EXPECT_STREQ(box.text, "b");
    EXPECT_EQ(box.caret, 0);
    EXPECT_EQ(press(box, KEY_BACKSPACE), TextBox::KEY_BACKSPACE); // at the start: taken, nothing changes
    EXPECT_STREQ(box.text, "b");

    key_down(KEY_ESCAPE);
    EXPECT_EQ(box.detect(0), 0); // Esc clears only when asked to
    key_up(KEY_ESCAPE);
    EXPECT_STREQ(box.text, "b");
    EXPECT_EQ(press(box, KEY_ESCAPE), 27);
    EXPECT_STREQ(box.text, "");

    // Enter gives up the focus and keeps the box from taking further keys, which is why the next
    // press returns 0.
    EXPECT_EQ(press(box, KEY_ENTER), 13);
    EXPECT_EQ(focused_text_box, nullptr);
    EXPECT_EQ(box.focused, 0);
    EXPECT_EQ(press(box, KEY_A), 0);
}

TEST_F(Entry, LengthAndWidthLimitsRefuseCharactersButTakeTheKey) {
    box.init(100, 100, 400, nullptr, 3, &font, BLACK, 1, 2, 0, 1, 0);
    box.focus();
    type("abc");
    // The key is still reported as taken when its character is refused, so a caller cannot tell
    // from the result whether the text changed.
    EXPECT_EQ(press(box, KEY_A), 'a');
    EXPECT_STREQ(box.text, "abc");
    box.set_text("abcdef"); // cut at the length
    EXPECT_STREQ(box.text, "abc");

    // Room for "aaa" and not one more pixel: the fourth character is refused.
    const int16_t w = font.text_width("aaa", -1, 0, 0, 1.0f);
    // The third argument is the right edge, so the room for text is x2 - x1, exactly w pixels
    // here.
    box.init(100, 100, int16_t(100 + w), nullptr, 100, &font, BLACK, 1, 2, 0, 1, 0);
    box.focus();
    type("aaa");
    EXPECT_STREQ(box.text, "aaa");
    EXPECT_EQ(press(box, KEY_A), 'a');
    EXPECT_STREQ(box.text, "aaa");
    EXPECT_EQ(box.caret, 3);
    EXPECT_EQ(box.anchor, 3);
    box.set_text("aaaaaa"); // a text from outside is cut to the width
    EXPECT_STREQ(box.text, "aaa");
}

TEST_F(Entry, AHeldKeyTypesOncePerRepeatStep) {
    box.focus();
    key_down(KEY_A);
    EXPECT_EQ(box.detect(1), 'a');
    idle();
    EXPECT_EQ(box.detect(1), 0);                                                  // still in the repeat delay
    // Moves the start of the hold back by the repeat delay and 50 ms more, which makes the first
    // repeat due without waiting. The device measures real time, so the calls up to the next shift
    // must run within that same step.
    input_device.repeat_time = Misc::get_time() - input_device.repeat_delay - 50; // the first step
    EXPECT_EQ(box.detect(1), 'a');
    EXPECT_EQ(box.detect(1), 0);                              // the same step again
    input_device.repeat_time -= input_device.repeat_rate * 2; // two steps on: one character each call
    EXPECT_EQ(box.detect(1), 'a');
    EXPECT_EQ(box.detect(1), 'a');
    EXPECT_EQ(box.detect(1), 0);
    key_up(KEY_A);
    // One character from the press, one from the first repeat step and two from the steps that
    // became due together make four.
    EXPECT_STREQ(box.text, "aaaa");
}

TEST_F(Entry, TheCaretShowsInTheSecond200MsOfEvery400) {
    box.focus();
    box.set_text("ab");
    text_box_blink_start = now_ms = 1000;
    std::string seen;
    for (; now_ms <= 1800; now_ms += 50) {
        view_2d.clear();
        box.disp(1, 1, 2);
        // Layer 2 leaves the text out, so any vertices at all mean that the caret is showing.
        seen += drawn_vertices() ? '#' : '.';
    }
    // 17 samples, 50 ms apart. Dark at 0 to 150 ms, lit at 200 to 400, dark at 450 to 550 and lit
    // at 600 to 800: the samples at exactly 400 and 800 ms still count as lit, which gives runs of
    // five.
    EXPECT_EQ(seen, "....#####...#####");
    // Input restarts the blink so that the caret shows at once; the clock may wrap.
    now_ms = 0xFFFFFFF0u;
    // 10 ms into the blink lies in the dark part, so the caret can show below only because the key
    // press restarted the blink.
    text_box_blink_start = now_ms - 10;
    press(box, KEY_LEFT);
    view_2d.clear();
    box.disp(1, 1, 2);
    EXPECT_GT(drawn_vertices(), 0);
    // 0xFFFFFFF0 + 100 wraps to 84, less than the blink's start. The elapsed time must come from
    // an unsigned subtraction to remain small and keep the caret lit.
    now_ms += 100; // past zero
    view_2d.clear();
    box.disp(1, 1, 2);
    EXPECT_GT(drawn_vertices(), 0);
}

TEST_F(Entry, LayerOneDrawsNothingAndLayerSevenEverything) {
    box.focus();
    box.set_text("abc");
    box.caret = 3, box.anchor = 1;
    // 250 ms into the blink is in the lit part, so layer 7 (1 + 2 + 4) has a caret to draw.
    now_ms = text_box_blink_start + 250;
    view_2d.clear();
    box.disp(1, 1, 1);
    EXPECT_EQ(drawn_vertices(), 0);
    box.disp(1, 1, 4);
    const int32_t text_only = drawn_vertices();
    EXPECT_GT(text_only, 0);
    view_2d.clear();
    box.disp(1, 1, 7);
    EXPECT_GT(drawn_vertices(), text_only); // and the caret and the selection's underline
    box.head.visible = 0;
    view_2d.clear();
    box.disp(1, 1, 7);
    EXPECT_EQ(drawn_vertices(), 0);
}

TEST_F(Entry, ClicksFocusPlaceTheCaretDragAndDoubleClickSelectsAll) {
    box.set_text("abcabc");
    const int32_t y = 105;
    mouse(EVENT_LEFT_PRESS, 50, y); // outside
    EXPECT_EQ(box.detect(1), 0);
    mouse(EVENT_LEFT_RELEASE, 50, y);
    const int32_t x3 = box.caret_x(3);
    EXPECT_EQ(x3, 100 + font.text_width("abc", -1, 0, 0, 1.0f));
    mouse(EVENT_LEFT_PRESS, x3 + 1, y);
    EXPECT_EQ(box.detect(1), 1);
    EXPECT_EQ(focused_text_box, &box);
    EXPECT_EQ(box.caret, 3);
    // The click that brings the focus places the caret but starts no drag. A press on the box once
    // it is focused does, as the next step shows.
    EXPECT_EQ(box.dragging, 0);
    mouse(EVENT_LEFT_RELEASE, x3 + 1, y);
    box.detect(1);

    // Without the wait this press would count as the second of a double click and select the whole
    // text.
    past_double_click();
    mouse(EVENT_LEFT_PRESS, box.caret_x(1), y);
    EXPECT_EQ(box.detect(1), 1);
    EXPECT_EQ(box.dragging, 1);
    EXPECT_EQ(box.caret, 1);
    move(box.caret_x(5) + 1, y + 40); // the drag follows the mouse anywhere
    EXPECT_EQ(box.detect(1), 1);
    EXPECT_EQ(box.caret, 5);
    EXPECT_EQ(box.anchor, 1);
    // The release moves the caret one last time, from 5 to 4, before the drag ends. The anchor
    // stays where the drag began.
    mouse(EVENT_LEFT_RELEASE, box.caret_x(4), y);
    EXPECT_EQ(box.detect(1), 1);
    EXPECT_EQ(box.dragging, 0);
    EXPECT_EQ(box.caret, 4);

    past_double_click();
    mouse(EVENT_LEFT_PRESS, 110, y);
    box.detect(1);
    mouse(EVENT_LEFT_RELEASE, 110, y);
    box.detect(1);
    mouse(EVENT_LEFT_PRESS, 110, y); // the second press of a double click
    EXPECT_EQ(box.detect(1), 1);
    EXPECT_EQ(box.caret, 6);
    EXPECT_EQ(box.anchor, 0);
}

TEST_F(Entry, CaretPositionsFollowTheAlignment) {
    box.set_text("ab");
    const int32_t w1 = font.text_width("a", -1, 0, 0, 1.0f), w2 = font.text_width("ab", -1, 0, 0, 1.0f);
    box.alignment = 2;
    // The box is 300 pixels wide (400 - 100). Centred text starts after half of the room left
    // over, right-aligned text after all of it, and the caret adds the width of the characters
    // before it.
    EXPECT_EQ(box.caret_x(1), 100 + w1 + (300 - w2) / 2);
    box.alignment = 3;
    EXPECT_EQ(box.caret_x(1), 400 + w1 - w2);
    box.alignment = 4;
    // An alignment outside 1 to 3 has no caret position and gives -1.
    EXPECT_EQ(box.caret_x(1), -1);
    // Placed in a rectangle: middle and bottom.
    box.init_aligned(10, 20, 200, 59, "x", 10, &font, BLACK, 1, 2, 0, 0x21, 0);
    EXPECT_EQ(box.y1, 20 + (40 - font.line_height) / 2);
    EXPECT_EQ(box.alignment, 1);
    box.init_aligned(10, 20, 200, 59, "x", 10, &font, BLACK, 1, 2, 0, 0x33, 0);
    EXPECT_EQ(box.y1, 59 - font.line_height + 1);
    EXPECT_EQ(box.bottom(), 59);
    EXPECT_STREQ(box.text, "x");
}

TEST_F(Entry, FocusingASecondBoxLeavesTheFirstTakingKeys) {
    TextBox other;
    other.init(100, 200, 400, nullptr, 100, &font, BLACK, 1, 2, 0, 1, 0);
    box.focus();
    // Focusing moves the global pointer but does not clear the first box's own `focused` flag. Its
    // detect goes by that flag, and reading the key does not use it up, so both boxes take the
    // same press.
    other.focus();
    EXPECT_EQ(focused_text_box, &other);
    EXPECT_EQ(box.focused, 1);
    key_down(KEY_A);
    EXPECT_EQ(box.detect(1), 'a');
    EXPECT_EQ(other.detect(1), 'a');
    key_up(KEY_A);
    box.unfocus();
    EXPECT_EQ(focused_text_box, nullptr); // whichever box held it
    other.deinit();
}

// ---- the input box ------------------------------------------------------------------------------

namespace {
class InputBoxes : public Entry {
protected:
    InputBox input;

    void SetUp() override {
        // The device must exist before the pop-up resources load, and the flush finishes their
        // textures before a test draws. TearDown goes the other way: the input box first, then the
        // resources, then the device.
        Entry::SetUp();
        popup_win_res.load("POPUPWIN");
        texture_manager.flush_loads();
    }
    void TearDown() override {
        input.deinit();
        popup_win_res.free();
        Entry::TearDown();
    }
    void open() {
        input.open();
        input.disp(7); // its buttons take input once drawn
        view_2d.clear();
    }
};
} // namespace

TEST_F(InputBoxes, EnterGivesMinusOneThenMinusTwoAndTheTextStays) {
    input.init(100, 100, 300, 150, 60, &font, 1);
    EXPECT_EQ(input.width, 300);
    EXPECT_EQ(input.entry.x1, 120);
    EXPECT_EQ(input.entry.y1, 170);
    EXPECT_EQ(input.entry.head.visible, 0);
    EXPECT_EQ(input.detect(), 0); // closed
    open();
    EXPECT_EQ(focused_text_box, &input.entry);
    key_down(KEY_A);
    EXPECT_EQ(input.detect(), 'a');
    key_up(KEY_A);
    input.detect();
    key_down(KEY_ENTER);
    // Pressing Enter already returns CANCELLED while the box stays open; the confirmation comes
    // with the release. A caller has to look at the OPEN bit to know whether the box has closed.
    EXPECT_EQ(input.detect(), InputBox::CANCELLED);
    idle(); // held past the repeat delay: Enter never reaches the entry
    // Puts the press 700 ms into the past so that a repeat is due. Had it reached the entry, the
    // entry would have returned 13 and dropped the focus, which the next two checks rule out.
    input_device.repeat_time = Misc::get_time() - 700;
    EXPECT_EQ(input.detect(), 0);
    EXPECT_EQ(focused_text_box, &input.entry);
    // The close stores this frame time in last_close_time, from which the idle time of the texture
    // is counted.
    sys.frame_time_ms = 5000;
    key_up(KEY_ENTER);
    EXPECT_EQ(input.detect(), InputBox::CONFIRMED);
    EXPECT_EQ(input.state & InputBox::OPEN, 0);
    EXPECT_STREQ(input.entry.text, "a");
    EXPECT_EQ(input.entry.head.visible, 0);
    EXPECT_EQ(focused_text_box, nullptr);
    EXPECT_EQ(input.last_close_time, 5000u);
    view_2d.clear();
    input.disp(7);
    EXPECT_EQ(drawn_vertices(), 0);

    // The frame texture goes 10 s after the close, and only then.
    sys.frame_time_ms = 15000;
    input.release_idle_texture();
    EXPECT_NE(input.frame_texture, nullptr);
    sys.frame_time_ms = 15001;
    input.release_idle_texture();
    EXPECT_EQ(input.frame_texture, nullptr);
    EXPECT_EQ(input.last_close_time, 0u);
    // `sys` is global, so the frame time is put back for the tests that follow.
    sys.frame_time_ms = 0;
}

TEST_F(InputBoxes, EscWithoutACancelButtonLeavesTheBoxOpenAndTheTextAlone) {
    input.init(100, 100, 300, 150, 60, &font, 0);
    EXPECT_EQ(input.ok_button.x1, input.x2 - 75); // the OK button keeps its place
    open();
    input.set_text("ab");
    key_down(KEY_ESCAPE);
    // Esc returns -1 on the press whether or not there is a cancel button, so the result alone
    // does not mean that the box has closed.
    EXPECT_EQ(input.detect(), -1);
    idle();
    // A repeated Esc that reached the entry would clear its text, as it does in a plain text box.
    // The "ab" checked below shows that the box holds it back.
    input_device.repeat_time = Misc::get_time() - 700;
    EXPECT_EQ(input.detect(), 0);
    key_up(KEY_ESCAPE);
    EXPECT_EQ(input.detect(), 0);
    EXPECT_EQ(input.state & InputBox::OPEN, InputBox::OPEN);
    EXPECT_STREQ(input.entry.text, "ab");

    // With a cancel button Esc's release cancels.
    input.deinit();
    input.init(100, 100, 300, 150, 60, &font, 1);
    open();
    key_down(KEY_ESCAPE);
    EXPECT_EQ(input.detect(), -1);
    key_up(KEY_ESCAPE);
    EXPECT_EQ(input.detect(), -1);
    EXPECT_EQ(input.state & InputBox::OPEN, 0);
}

TEST_F(InputBoxes, APromptWiderThanTheBoxLosesItsEnd) {
    input.init(100, 100, 280, 150, 200, &font, 1);
    const std::string wide(80, 'a');
    input.set_prompt(wide.c_str());
    const int32_t n = int32_t(std::strlen(input.prompt));
    EXPECT_LT(n, 80);
    EXPECT_LT(font.text_width(input.prompt, -1, 0, 0, 1.0f), input.x2 - input.x1 + 1);
    // The prompt is a single repeated letter, so n + 1 of them are exactly the next longer prefix.
    // That it no longer fits proves that the cut kept as much as possible, not merely something
    // short enough.
    const std::string one_more(size_t(n + 1), 'a');
    EXPECT_GE(font.text_width(one_more.c_str(), -1, 0, 0, 1.0f), input.x2 - input.x1 + 1);
}
