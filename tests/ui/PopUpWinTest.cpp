// The pop-up message window over the sample bitmap set, on the offscreen device: its layout,
// the result codes of keys and clicks, the tutorial rule, the global pop-ups and a drawn frame.
#include "ScriptedInput.h"
#include "render/DeviceFixture.h"
#include "render/Texture.h"
#include "render/TextureManager.h"
#include "platform/ScanCodes.h"
#include "shell/DisplayMode.h"
#include "shell/InputDevice.h"
#include "ui/BmpRes.h"
#include "ui/Font2D.h"
#include "ui/PopUpWin.h"
#include "ui/UiHooks.h"
#include "ui/View2D.h"
#include "ui/View2DBatch.h"

#include <string>

using namespace scripted;

namespace {
// Drives pop-up windows with scripted keys and mouse events and checks what detect() returns,
// whether the window stays open, and which pixels it draws. Each test sets a window up with init,
// opens it through the fixture, feeds an event and calls detect() to have it handled. Opening
// includes one draw, without which the buttons take no input. The bitmap set, the button clock,
// the UI hooks, the 2D view and the display mode are shared by the whole program, so the fixture
// or the test puts back what it changed.
uint32_t now_ms = 1000;
// Stands in for the buttons' time source. It returns a constant, so no time passes for a button
// between two events, however slowly the test runs.
uint32_t test_clock() {
    return now_ms;
}

void key(bool down, int32_t scan) {
    if (down)
        key_down(scan);
    else
        key_up(scan);
}

class PopUp : public DeviceFixture {
protected:
    PopUpWin win;
    UiHooks game_hooks;

    void SetUp() override {
        DeviceFixture::SetUp();
        // The bitmaps must be loaded before a test calls init, because the buttons take their size
        // from them. Flushing completes the queued texture loads first.
        popup_win_res.load("POPUPWIN");
        texture_manager.flush_loads();
        reset();
        Button::clock = test_clock;
        game_hooks = ui_hooks;
    }
    void TearDown() override {
        // The windows go first, while the bitmap set and the device they draw with still exist.
        // Both deinit calls run after each test, including those that never set a window up or
        // have already released it.
        win.deinit();
        PopUpWin::deinit_globals();
        popup_win_res.free();
        Button::clock = Misc::get_time;
        ui_hooks = game_hooks;
        reset();
        view_2d.clear();
        DeviceFixture::TearDown();
    }
    // Opened as owners open it, drawn once so that its buttons take input.
    void open(PopUpWin& p) {
        p.set_text("Message");
        p.state |= PopUpWin::OPEN;
        // Clears a press left over from an earlier opening, so that a reused window does not start
        // with an armed button.
        p.ok_button.pressed = p.cancel_button.pressed = 0;
        // 7 is 1 + 2 + 4, the layer values the frame test passes one by one. The quads queued here
        // are thrown away on the next line, so that tests which inspect the view start with it
        // empty.
        p.disp(7);
        view_2d.clear();
    }
    static uint32_t rgb(int x, int y) { return pixel(x, y) & 0xFFFFFF; }
};
} // namespace

TEST_F(PopUp, ASmallRequestGrowsToTheLeastSizeWithTheButtonsAtTheirOffsets) {
    // The arguments are position, size, cancel button, font, OK button and text room. The
    // requested 100 x 50 is raised to 269 x 127. x2 and y2 are inclusive: 10 + 269 - 1 = 278. The
    // OK button then spans 203 to 230 and the cancel button starts at 233, so the two do not
    // overlap.
    win.init(10, 20, 100, 50, 1, nullptr, 1, 200);
    EXPECT_EQ(win.width, 269);
    EXPECT_EQ(win.height, 127);
    EXPECT_EQ(win.x2, 10 + 268);
    EXPECT_EQ(win.y2, 20 + 126);
    EXPECT_EQ(win.ok_button.x1, win.x2 - 75);
    EXPECT_EQ(win.ok_button.y1, win.y2 - 45);
    EXPECT_EQ(win.ok_button.x2, win.x2 - 75 + 27); // sized from its bitmap
    EXPECT_EQ(win.cancel_button.x1, win.x2 - 45);
    EXPECT_EQ(win.cancel_button.head.visible, 1);
    EXPECT_EQ(win.state & PopUpWin::OPEN, 0);
    ASSERT_NE(win.frame_texture, nullptr);
    // Set up again without a deinit, it holds one reference, not two (no parking of textures
    // let go, so that the count is the pop-up's alone).
    const int32_t parking = texture_manager.delayed_release;
    // The old value is put back below, since the texture manager is shared with the other tests.
    texture_manager.delayed_release = 0;
    win.init(10, 20, 100, 50, 1, nullptr, 1, 200);
    texture_manager.flush_loads();
    EXPECT_EQ(win.frame_texture->refcount, 1);
    texture_manager.delayed_release = parking;
    win.deinit();
    EXPECT_EQ(win.frame_texture, nullptr);
    EXPECT_EQ(win.text, nullptr);

    // Without a cancel button the OK button takes its place.
    win.init(10, 20, 400, 200, 0, nullptr, 1, 200);
    // A request above the least size is kept as it is.
    EXPECT_EQ(win.width, 400);
    EXPECT_EQ(win.ok_button.x1, win.x2 - 45);
    EXPECT_EQ(win.cancel_button.head.visible, 0);

    // A text longer than the room is cut at it.
    win.set_text(std::string(250, 'a').c_str());
    EXPECT_EQ(std::string(win.text), std::string(200, 'a'));
    win.set_text("short");
    EXPECT_STREQ(win.text, "short");
}

TEST_F(PopUp, TheGlobalPopUpsAreCentredAndSetUpAgainAfterAModeChange) {
    PopUpWin::reinit_globals(); // not set up by the game yet: stays so
    EXPECT_EQ(rt_popup_window.text, nullptr);
    const int32_t old_mode = current_display_mode;
    select_display_mode(0);
    PopUpWin::init_globals();
    for (PopUpWin* p : {&rt_popup_window, &rt_popup_window_2}) {
        EXPECT_EQ(p->width, 311);
        EXPECT_EQ(p->height, 150);
        // The halves round down: (640 - 311) / 2 = 164.
        EXPECT_EQ(p->x1, (640 - 311) / 2);
        EXPECT_EQ(p->y1, (480 - 150) / 2);
        EXPECT_EQ(p->text_length, 200);
        EXPECT_EQ(p->font, &font_verdana_12_bold);
        EXPECT_EQ(p->cancel_button.head.visible, 0);
        EXPECT_EQ(p->ok_button.x1, p->x2 - 45);
    }
    // Opened by hand to show that setting the globals up again also closes them.
    rt_popup_window.state |= PopUpWin::OPEN;
    select_display_mode(2);
    PopUpWin::reinit_globals();
    EXPECT_EQ(rt_popup_window.x1, (cur_display_mode.width - 311) / 2);
    EXPECT_EQ(rt_popup_window_2.y1, (cur_display_mode.height - 150) / 2);
    EXPECT_EQ(rt_popup_window.state & PopUpWin::OPEN, 0);
    select_display_mode(old_mode);
}

TEST_F(PopUp, EnterAndEscGiveTheirPressAndReleaseCodes) {
    struct Case {
        uint8_t ok, cancel;
        int32_t scan;
        int32_t on_press, on_release;
        bool closes;
    };
    // The press code, 3 for Enter or 4 for Esc, comes even when the matching button is absent. The
    // release code and the closing depend on that button: without OK, releasing Enter gives 0 and
    // the window stays open.
    const Case cases[] = {
        {1, 1, KEY_ENTER, 3, 1, true},
        {0, 1, KEY_ENTER, 3, 0, false},
        {1, 1, KEY_ESCAPE, 4, -1, true},
        {1, 0, KEY_ESCAPE, 4, 0, false},
    };
    for (const Case& c : cases) {
        win.init(100, 100, 300, 150, c.cancel, nullptr, c.ok, 200);
        open(win);
        key(true, c.scan);
        EXPECT_EQ(win.detect(), c.on_press) << c.scan;
        EXPECT_EQ(win.state & PopUpWin::OPEN, PopUpWin::OPEN);
        // A key that stays down must not report its press a second time.
        idle(); // held
        EXPECT_EQ(win.detect(), 0);
        key(false, c.scan);
        EXPECT_EQ(win.detect(), c.on_release) << c.scan;
        EXPECT_EQ((win.state & PopUpWin::OPEN) == 0, c.closes) << c.scan;
        win.deinit();
    }
}

TEST_F(PopUp, ClicksOnTheBodyAreSwallowedAndAReleaseOnAButtonFiresIt) {
    win.init(100, 100, 300, 150, 1, nullptr, 1, 200);
    EXPECT_EQ(win.detect(), 0); // closed
    open(win);
    mouse(EVENT_LEFT_PRESS, 150, 120);
    EXPECT_EQ(win.detect(), 2);
    mouse(EVENT_LEFT_RELEASE, 150, 120);
    EXPECT_EQ(win.detect(), 2);
    mouse(EVENT_LEFT_PRESS, 50, 50); // outside
    EXPECT_EQ(win.detect(), 0);
    mouse(EVENT_LEFT_RELEASE, 50, 50);

    const int32_t cx = win.cancel_button.x1 + 5, cy = win.cancel_button.y1 + 5;
    mouse(EVENT_LEFT_PRESS, cx, cy);
    EXPECT_EQ(win.detect(), 2); // arms the button
    EXPECT_EQ(win.cancel_button.pressed, 1);
    mouse(EVENT_LEFT_RELEASE, cx, cy);
    EXPECT_EQ(win.detect(), -1);
    EXPECT_EQ(win.state & PopUpWin::OPEN, 0);

    // The cancel click closed the window, so it has to be opened again before the OK button can be
    // tried.
    open(win);
    const int32_t ox = win.ok_button.x1 + 5, oy = win.ok_button.y1 + 5;
    mouse(EVENT_LEFT_PRESS, ox, oy);
    EXPECT_EQ(win.detect(), 2);
    mouse(EVENT_LEFT_RELEASE, ox, oy);
    EXPECT_EQ(win.detect(), 1);
    EXPECT_EQ(win.state & PopUpWin::OPEN, 0);
}

// While the game's gate holds the pop-ups back (a tutorial under the open option menu), only
// the option menu's own pop-ups draw and take input.
TEST_F(PopUp, WhileTheGateHoldsPopUpsOnlyTheOptionMenusOwnWork) {
    win.init(100, 100, 300, 150, 1, &font_verdana_12_bold, 1, 200);
    open(win);
    // Static, so that the lambda can read it without a capture. TearDown puts the original hook
    // back.
    static bool held;
    ui_hooks.popups_held = [] { return held; };
    struct Case {
        bool held;
        uint8_t menu_popup;
        bool active;
    };
    const Case cases[] = {{false, 0, true}, {false, 1, true}, {true, 0, false}, {true, 1, true}};
    for (const Case& c : cases) {
        held = c.held;
        win.option_menu_popup = c.menu_popup;
        mouse(EVENT_LEFT_PRESS, 150, 120);
        EXPECT_EQ(win.detect(), c.active ? 2 : 0) << c.held << int(c.menu_popup);
        // Released outside the window and without a detect() call, so that the next round starts
        // with the mouse button up.
        mouse(EVENT_LEFT_RELEASE, 50, 50);
        view_2d.clear();
        win.disp(1);
        win.disp(4);
        EXPECT_EQ(batch_quads(view_2d).empty(), !c.active);
        view_2d.clear();
    }
}

TEST_F(PopUp, TheSampleSetHoldsEveryBitmapThePopUpLooksUp) {
    const char* names[] = {"top0",     "top1", "top2",     "top3",     "top4",     "top5",     "top6",
                           "top7",     "top8", "panel_10", "panel_11", "panel_12", "panel_13", "panel_14",
                           "panel_15", "OKU",  "okD",      "OKH",      "cancelU",  "cancelD",  "cancelH"};
    for (const char* n : names) {
        const BmpEntry* e = popup_win_res.find(n);
        ASSERT_NE(e, nullptr) << n;
        EXPECT_STREQ(e->texture, "POPUPWIN") << n;
    }
    // This lookup takes a reference of its own, which the release below gives back.
    Texture* t = texture_manager.get("POPUPWIN");
    EXPECT_NE(t, nullptr);
    texture_manager.release(t);
    EXPECT_TRUE(font_verdana_12_bold.loaded);
}

TEST_F(PopUp, AnOpenPopUpDrawsItsFrameButtonsAndCentredMessage) {
    GfxViewport all = {0, 0, uint32_t(cur_display_mode.width), uint32_t(cur_display_mode.height), 0, 1};
    device()->set_viewport(&all);
    // Undrawn pixels read as 0 after this clear, which is how the checks just past x2 and y2 show
    // that nothing spills over the edge.
    device()->clear(0, nullptr, GFX_CLEAR_TARGET, 0xFF000000, 1.0f, 0);
    view_2d.clear();
    win.init(40, 30, 300, 160, 1, &font_verdana_12_bold, 1, 200);
    open(win);
    win.set_text("Hi");
    for (uint8_t layer : {1, 2, 4})
        win.disp(layer);
    ASSERT_EQ(view_2d.can_render(), 1);
    view_2d.render();

    // The inclusive corners of a 300 x 160 window at (40, 30): 40 + 299 = 339 and 30 + 159 = 189.
    const int32_t x1 = 40, y1 = 30, x2 = 339, y2 = 189;
    // The nine-piece top over (x1, y1) - (x2, y2 - 50), 16-pixel corners.
    EXPECT_EQ(rgb(x1, y1), 0x203060u);
    EXPECT_EQ(rgb(x1 + 15, y1 + 15), 0x203060u);
    EXPECT_EQ(rgb(x1 + 100, y1 + 5), 0x4060A0u);
    EXPECT_EQ(rgb(x2, y1), 0x203062u);
    EXPECT_EQ(rgb(x1 + 5, y1 + 50), 0x4062A0u);
    EXPECT_EQ(rgb(x1 + 100, y1 + 50), 0xE8E8F0u);
    EXPECT_EQ(rgb(x2 - 5, y1 + 50), 0x4064A0u);
    EXPECT_EQ(rgb(x1 + 5, y2 - 50), 0x4066A0u);
    EXPECT_EQ(rgb(x1 + 100, y2 - 50), 0xE0E0F0u);
    EXPECT_EQ(rgb(x2, y2 - 50), 0x4068A0u);
    // The strip: 25 rows above 25 rows, 16 pixels on the left, 24 on the right.
    EXPECT_EQ(rgb(x1, y2 - 49), 0x406AA0u);
    // The strip covers rows 140 to 189. Row y2 - 25 = 164 is the last of its upper 25, so this
    // pins the seam between the two halves.
    EXPECT_EQ(rgb(x1 + 15, y2 - 25), 0x406AA0u);
    EXPECT_EQ(rgb(x1 + 16, y2 - 49), 0xD0D4E0u);
    EXPECT_EQ(rgb(x2 - 24, y2 - 48), 0xD0D4E0u);
    EXPECT_EQ(rgb(x2 - 15, y2 - 49), 0x406CA0u);
    EXPECT_EQ(rgb(x2, y2 - 25), 0x406CA0u);
    EXPECT_EQ(rgb(x1, y2), 0x203064u);
    EXPECT_EQ(rgb(x1 + 100, y2), 0x406EA0u);
    EXPECT_EQ(rgb(x2 - 23, y2 - 10), 0x406EA0u);
    EXPECT_EQ(rgb(x2, y2), 0x203066u);
    EXPECT_EQ(rgb(x2 + 1, y2), 0u);
    EXPECT_EQ(rgb(x1, y2 + 1), 0u);
    // The buttons: a dark edge round their faces (the mouse is away from them).
    EXPECT_EQ(rgb(x2 - 75, y2 - 45), 0x202020u);
    EXPECT_EQ(rgb(x2 - 75 + 3, y2 - 45 + 3), 0x30A030u);
    EXPECT_EQ(rgb(x2 - 45 + 3, y2 - 45 + 3), 0xA03030u);
    // The message: black text, centred both ways in (x1 + 20, y1 + 20) - (x2 - 20, y2 - 60).
    int32_t left = 10000, right = -1, top = 10000, bottom = -1;
    // Finds the bounding box of the black pixels. The scan stays within the top panel, where the
    // background is coloured, so 0 can only be text here. With no text, right keeps its start
    // value of -1 and the assertion below stops the test.
    for (int y = y1 + 20; y <= y2 - 60; ++y)
        for (int x = x1 + 20; x <= x2 - 20; ++x)
            if (rgb(x, y) == 0) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    ASSERT_GE(right, 0) << "no text drawn";
    const int32_t w = font_verdana_12_bold.text_width("Hi", -1, 0, 0, 1.0f);
    EXPECT_NEAR((left + right) / 2, (x1 + 20 + x2 - 20) / 2, 2);
    EXPECT_NEAR(right - left + 1, w, 2);
    // The vertical tolerance is half the font height, because the letters need not fill the line
    // that is being centred.
    EXPECT_NEAR((top + bottom) / 2, (y1 + 20 + y2 - 60) / 2, font_verdana_12_bold.height / 2);
}
