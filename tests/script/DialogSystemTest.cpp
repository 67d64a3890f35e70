// The conversation box on the offscreen device, with the sample fonts and the sample
// bitmap set "DLGSYS": the typewriter against frame times the test sets, the clicks that
// reveal and end a line, the space bar, choices (a hidden one among them), the box's growth,
// and one box drawn and read back pixel by pixel.
#include "DialogInput.h"
#include "core/CallLog.h"
#include "people/UnitPlayer.h"
#include "render/DeviceFixture.h"
#include "render/Texture.h"
#include "render/TextureManager.h"
#include "script/DialogEntry.h"
#include "script/DialogSystem.h"
#include "shell/DisplayMode.h"
#include "shell/InputDevice.h"
#include "shell/Sys.h"
#include "ui/BmpRes.h"
#include "ui/Font2D.h"
#include "ui/View2D.h"
#include "unit/Unit.h"
#include "unit/UnitArray.h"

#include <cstring>
#include <string>

namespace {
using namespace dialog_input;

class Conversation : public DeviceFixture {
protected:
    Unit speaker;

    void SetUp() override {
        DeviceFixture::SetUp();
        ASSERT_EQ(font_verdana_12.init("font_verdana_12", 14, 14, 34, 33, 255, 1, 1, 0, 0), 1);
        ASSERT_EQ(font_verdana_10_bold.init("font_verdana_10_bold", 12, 12, 39, 33, 255, 1, 1, 0, 0), 1);
        dialog_system_res.load("DLGSYS");
        DialogSystem::clock = test_clock;
        now_ms = 50000;
        sys.view_mode = VIEW_MODE_CITY;
        sys.frame_time_ms = 1000;
        sys.elapsed_ms = 100;
        dialog_system.init();
        speaker.recno = 1;
        speaker.name = "Ada";
        unit_array.units = {&speaker};
        no_event();
        input_device.repeat_key = input_device.repeat_char = 0;
    }
    void TearDown() override {
        dialog_system.deinit();
        dialog_system_res.free();
        unit_array.units.clear();
        font_verdana_12.deinit();
        font_verdana_10_bold.deinit();
        DialogSystem::clock = Misc::get_time;
        no_event();
        input_device.repeat_key = input_device.repeat_char = 0;
        DeviceFixture::TearDown();
    }
    // One frame: the input pass, the script's test, then the text pass.
    bool frame_finishes() {
        dialog_system.detect();
        const bool finished = dialog_system.is_finished();
        dialog_system.disp(DialogSystem::DRAW_TEXTS);
        view_2d.clear();
        no_event();
        return finished;
    }
    static uint32_t rgb(int x, int y) { return pixel(x, y) & 0xFFFFFF; }
};
} // namespace

// A scripted character speaks under its display name, whatever its unit name holds; any
// other unit under its own name.
TEST_F(Conversation, AScriptedCharacterSpeaksUnderItsDisplayName) {
    UnitPlayer figure;
    figure.recno = 2;
    figure.name = "Unit name";
    figure.set_display_name("Norah Quill");
    unit_array.units = {&speaker, &figure};
    ASSERT_EQ(dialog_system.add_dialog(2, "Welcome."), 1);
    ASSERT_EQ(dialog_system.add_dialog(1, "Thanks."), 2);
    EXPECT_STREQ(dialog_system.get_dialog(1)->speaker.text, "Norah Quill");
    EXPECT_STREQ(dialog_system.get_dialog(2)->speaker.text, "Ada");
    EXPECT_GT(dialog_system.get_dialog(1)->speaker_width(), dialog_system.get_dialog(2)->speaker_width())
        << "the tab is as wide as the name shown";
    unit_array.units = {&speaker}; // the figure goes before the box does
}

TEST_F(Conversation, TheTypewriterRevealsFortyCharactersASecondAndTwoClicksEndTheLine) {
    const std::string text(30, 'a'); // 30 characters: 0.75 s of typing
    ASSERT_EQ(dialog_system.add_dialog(1, text.c_str()), 1);
    DialogEntry* d = dialog_system.get_dialog(1);
    ASSERT_NE(d, nullptr);
    EXPECT_STREQ(d->speaker.text, "Ada");
    EXPECT_FALSE(frame_finishes());
    EXPECT_FLOAT_EQ(d->shown, 4.0f); // 100 ms at 40 a second
    sys.elapsed_ms = 250;
    EXPECT_FALSE(frame_finishes());
    EXPECT_FLOAT_EQ(d->shown, 14.0f);
    EXPECT_EQ(d->finished, 0);

    // The first click reveals the rest; only a second click, after it was drawn whole, ends it.
    press_at(300, 300);
    EXPECT_FALSE(frame_finishes());
    EXPECT_EQ(d->finished, 1);
    EXPECT_FALSE(frame_finishes()); // no click: still waiting
    press_at(5, 5);
    EXPECT_TRUE(frame_finishes());

    // The script that waits may not run in the frame of the click: the ending click is kept
    // for it, and a click that only revealed the line is not.
    dialog_system.add_dialog(1, text.c_str());
    press_at(300, 300); // reveals
    dialog_system.detect();
    dialog_system.disp(DialogSystem::DRAW_TEXTS);
    no_event();
    EXPECT_FALSE(frame_finishes());
    press_at(5, 5); // ends it, in a frame the script skips
    dialog_system.detect();
    no_event();
    dialog_system.detect();
    EXPECT_TRUE(dialog_system.is_finished());
    dialog_system.add_dialog(1, "the next line"); // a new line waits for its own click
    EXPECT_FALSE(dialog_system.is_finished());

    // Typed out in full without a click, the line still waits for one.
    dialog_system.del_all_dialog();
    dialog_system.add_dialog(1, "short");
    sys.elapsed_ms = 1000;
    EXPECT_FALSE(frame_finishes());
    EXPECT_EQ(dialog_system.get_dialog(1)->finished, 1);
    press_at(5, 5);
    EXPECT_TRUE(frame_finishes());
}

TEST_F(Conversation, TheSpaceBarCountsOnceWhileHeld) {
    dialog_system.add_dialog(1, "Words to read");
    input_device.repeat_key = 57;
    input_device.repeat_char = ' ';
    input_device.repeat_time = Misc::get_time();
    EXPECT_EQ(dialog_system.detect(), 1);
    EXPECT_EQ(dialog_system.clicked, 1);
    EXPECT_EQ(dialog_system.detect(), 0); // still held within the repeat delay
    EXPECT_EQ(dialog_system.clicked, 0);
    input_device.repeat_time = Misc::get_time() - 2000; // auto-repeating
    EXPECT_EQ(dialog_system.detect(), 0);
    input_device.repeat_key = input_device.repeat_char = 0; // let go
    EXPECT_EQ(dialog_system.detect(), 0);
    input_device.repeat_key = 57;
    input_device.repeat_char = ' ';
    input_device.repeat_time = Misc::get_time();
    EXPECT_EQ(dialog_system.detect(), 1);
}

TEST_F(Conversation, AHiddenChoiceTakesNoRoomKeepsItsNumberAndCannotBeChosen) {
    const int32_t d = dialog_system.add_dialog(1, "Which one?");
    EXPECT_EQ(dialog_system.add_choice(d, "First", 1), 1);
    EXPECT_EQ(dialog_system.add_choice(d, "Second", 0), 2);
    EXPECT_EQ(dialog_system.add_choice(d, "Third", 1), 3);
    EXPECT_EQ(dialog_system.add_choice(9, "Nowhere", 1), 0);
    DialogEntry* q = dialog_system.get_dialog(d);
    const DialogEntry* first = q->get_choice(1);
    const DialogEntry* third = q->get_choice(3);
    EXPECT_EQ(third->y, first->y + first->height + 4);
    EXPECT_EQ(first->y, q->y + q->height + 4);
    // The question shows whole at once; the choices are drawn in the first frame.
    EXPECT_FLOAT_EQ(q->shown, float(std::strlen("Which one?")));
    dialog_system.detect();
    EXPECT_FALSE(dialog_system.is_choice_made(d)); // no click yet
    dialog_system.disp(DialogSystem::DRAW_TEXTS);
    view_2d.clear();

    int32_t x1, y1, x2, y2;
    dialog_system.choice_hover_rect(*third, &x1, &y1, &x2, &y2);
    press_at(x1, y2); // 20 pixels left of the text and 3 below it still count
    dialog_system.detect();
    EXPECT_TRUE(dialog_system.is_choice_made(d));
    EXPECT_EQ(dialog_system.get_choice(d), 3);

    // A press on no choice is no choice.
    q->chosen = 0;
    no_event();
    press_at(dialog_system.x + 200, dialog_system.y - 50);
    dialog_system.detect();
    EXPECT_FALSE(dialog_system.is_choice_made(d));
    EXPECT_EQ(dialog_system.get_choice(d), 0);
}

TEST_F(Conversation, ALongTextWidensTheBoxThenRaisesItsTop) {
    dialog_system.add_dialog(1, "Short.");
    EXPECT_EQ(dialog_system.width, 400);
    EXPECT_EQ(dialog_system.height, 150);
    const int16_t bottom = int16_t(dialog_system.y + dialog_system.height);
    EXPECT_EQ(dialog_system.y, cur_display_mode.height - 200); // over the city view's bar

    std::string text;
    for (int i = 0; i < 36; ++i)
        text += "many words ";
    dialog_system.del_all_dialog();
    const int32_t q = dialog_system.add_dialog(1, text.c_str());
    for (int i = 0; i < 8; ++i)
        dialog_system.add_choice(q, "one more way to answer", 1);
    EXPECT_GE(dialog_system.width, cur_display_mode.width - 100);
    EXPECT_LT(dialog_system.width, cur_display_mode.width - 100 + 20);
    EXPECT_GT(dialog_system.height, 150);
    EXPECT_EQ(dialog_system.y + dialog_system.height, bottom);
    const DialogEntry* d = dialog_system.get_dialog(1);
    EXPECT_GT(d->height, 0);
    EXPECT_EQ(d->width, dialog_system.width - 44);
}

TEST_F(Conversation, DeletingTheOnlyDialogKeepsItsSlotUntilAllGo) {
    dialog_system.add_dialog(1, "One");
    dialog_system.del_dialog(1);
    EXPECT_EQ(dialog_system.get_dialog_count(), 1);
    EXPECT_EQ(dialog_system.get_dialog(1), nullptr);
    dialog_system.disp(7); // nothing to draw, no crash
    dialog_system.del_all_dialog();
    EXPECT_EQ(dialog_system.get_dialog_count(), 0);
}

TEST_F(Conversation, TheFrameTextureGoesTenSecondsAfterTheLastDialog) {
    dialog_system.add_dialog(1, "Hello");
    dialog_system.disp(7);
    view_2d.clear();
    ASSERT_NE(dialog_system.frame_texture, nullptr);
    dialog_system.del_all_dialog();
    sys.frame_time_ms += 10000;
    dialog_system.disp(7);
    EXPECT_NE(dialog_system.frame_texture, nullptr);
    sys.frame_time_ms += 1;
    dialog_system.disp(7);
    EXPECT_EQ(dialog_system.frame_texture, nullptr);
    EXPECT_EQ(dialog_system.last_shown_time, 0u);
}

TEST_F(Conversation, OneBoxIsDrawnWithFrameNameTextAndContinueMark) {
    Texture* t = texture_manager.get("DLGSYS");
    ASSERT_NE(t, nullptr);
    texture_manager.flush_loads();
    GfxViewport all = {0, 0, uint32_t(cur_display_mode.width), uint32_t(cur_display_mode.height), 0, 1};
    device()->set_viewport(&all);
    device()->clear(0, nullptr, GFX_CLEAR_TARGET, 0xFF000000, 1.0f, 0);
    view_2d.clear();

    dialog_system.add_dialog(1, "Hello there");
    sys.elapsed_ms = 1000;
    dialog_system.disp(7); // typed out whole in this frame's text pass
    view_2d.clear();
    input_device.mouse_x = input_device.mouse_y = 0;
    now_ms += 1000; // the mark steps on once more
    dialog_system.disp(7);
    ASSERT_EQ(view_2d.can_render(), 1);
    view_2d.render();

    const int X = dialog_system.x, Y = dialog_system.y, W = dialog_system.width, H = dialog_system.height;
    const int N = dialog_system.get_dialog(1)->speaker_width();
    EXPECT_GT(N, 0);
    EXPECT_EQ(rgb(X + 2, Y + 2), 0x6E4628u);         // top left corner
    EXPECT_EQ(rgb(X + W - 2, Y + H - 2), 0x6E4628u); // bottom right corner
    EXPECT_EQ(rgb(X + N + 40, Y + 28), 0xB4783Cu);   // the speaker's tab, widened by the name
    EXPECT_EQ(rgb(X + W - 40, Y + 20), 0x6E4628u);   // the top edge after the tab
    EXPECT_EQ(rgb(X + 12, Y + 40), 0xF0E6C8u);       // paper inside the frame's edge, before the text
    EXPECT_EQ(dialog_system.mark_frame, 3);
    EXPECT_EQ(rgb(X + W - 61 + 5, Y + H - 36 + 5), 0x707070u); // the continue mark's third frame
    // The paper, with the text in black on it.
    EXPECT_EQ(rgb(X + W - 80, Y + H - 40), 0xF0E6C8u);
    int dark = 0;
    for (int y = Y + 32; y < Y + 32 + font_verdana_12.height; ++y)
        for (int x = X + 16; x < X + 15 + 60; ++x)
            dark += rgb(x, y) < 0x303030u && (rgb(x, y) & 0xFF) < 0x30;
    EXPECT_GT(dark, 10);
    // The name in cyan over the tab.
    bool cyan = false;
    for (int y = Y + 6; y < Y + 6 + font_verdana_10_bold.height; ++y)
        for (int x = X + 15; x < X + 15 + N; ++x) {
            const uint32_t p = rgb(x, y);
            cyan |= (p >> 16) < 0x60 && ((p >> 8) & 0xFF) > 0xC0 && (p & 0xFF) > 0xC0;
        }
    EXPECT_TRUE(cyan);
    texture_manager.release(t);
}
