// The tutorial panel: dragging kept on screen, minimise and restore, the order in which it
// takes input, the voice of each step, and one panel drawn offscreen with its frame, text,
// next button and a pointer.
#include "../audio/AudioTestSupport.h"
#include "../screens/front/FrontFixture.h"
#include "game/Tutorial.h"
#include "game/TutorialPanel.h"
#include "game/TutorialSteps.h"
#include "screens/front/OpMenu.h"
#include "screens/menu/FdMenuIn.h"
#include "tables/T_BASIC.h"
#include "ui/Font2D.h"

#include <cstring>
#include <functional>
#include <string>

namespace {

// A running tutorial of `count` boxes without a file.
void run_boxes(int8_t tutorial, int count, const char* text = "Box text") {
    tutorial_state.clear();
    tutorial_state.tutorial_number = tutorial;
    // Twenty boxes are made whatever the count, so the loop below stays in range only for a count
    // up to 20. How many steps the tutorial has comes from box_count: run_boxes(13, 2) leaves
    // eighteen spare boxes that are no steps.
    tutorial_state.boxes.resize(20);
    tutorial_state.box_count = int8_t(count);
    for (int i = 0; i < count; ++i) {
        std::strcpy(tutorial_state.boxes[size_t(i)].text, text);
        tutorial_state.boxes[size_t(i)].width = 300;
        tutorial_state.boxes[size_t(i)].height = 200;
    }
}

// Gives each test an open panel at (100, 100) to (399, 299) on the first of two boxes, in the city
// view, with the option menu made but closed. The panel, the menu, the tutorial state and sys are
// globals shared by the tests, so TearDown has to put back whatever a test may have changed.
class Panel : public FrontFixture {
protected:
    void SetUp() override {
        FrontFixture::SetUp();
        tutorial_panel_res.load("TUTORIN");
        ASSERT_EQ(tutorial_panel.create(-1, -1, 0, 0, 0, 1, 0), 1);
        ASSERT_EQ(option_menu.create(1024 - 224, 768 - 312, 216, 256, 0, 1, 0), 1);
        run_boxes(13, 2); // a number without step checks: the gate lets everything through
        tutorial_panel.open();
        // Set after open(), so that the coordinates used by the tests hold wherever opening placed
        // the panel.
        tutorial_panel.set_rect(100, 100, 300, 200);
        sys.view_mode = VIEW_MODE_CITY;
    }
    void TearDown() override {
        // A test that stops at a failed assertion can leave the menu open, so it is closed here
        // before it is destroyed.
        if (option_menu.is_visible()) option_menu.close();
        option_menu.destroy();
        tutorial_panel.reset();
        // A test that ends with the panel minimised would otherwise hand that state to the next
        // one.
        tutorial_panel.minimized = 0;
        tutorial_panel.destroy();
        tutorial_panel_res.free();
        tutorial_state.clear();
        // The input order test sets this flag, and it would make the panel leave Escape to the
        // step in later tests.
        food_menu_interface.takes_escape = 0;
        sys.view_mode = 0;
        sys.running = 0;
        FrontFixture::TearDown();
    }
    // One frame: the panel drawn (its buttons take input only once drawn), then asked.
    static int32_t frame() {
        view_2d.clear();
        // Layer 7 is 1 + 2 + 4, the three layers that the drawing test passes one at a time.
        tutorial_panel.disp_if_visible(7);
        // The argument 0 says that no earlier screen took the input; with 1 the panel answers 0
        // and does nothing. An answer of 1 means the panel took it.
        return tutorial_panel.detect(0);
    }
    static void hold_at(int32_t x, int32_t y) {
        // Moves the mouse without a press or a release, so a drag begun by an earlier left_press
        // goes on.
        input_device.mouse_x = x, input_device.mouse_y = y;
        input_device.fetch_event();
    }
};

} // namespace

// The panel keeps the distance between the mouse and its corner from the press on: pressed at
// (150, 150) with the corner at (100, 100), that is 50 each way, so a mouse at (170, 140) puts the
// corner at (120, 90).
TEST_F(Panel, DraggingMovesThePanelAndKeepsItOnScreen) {
    left_press(150, 150);
    EXPECT_EQ(frame(), 1);
    EXPECT_EQ(tutorial_panel.dragging, 1);
    hold_at(170, 140);
    frame();
    EXPECT_EQ(tutorial_panel.x1, 120);
    EXPECT_EQ(tutorial_panel.y1, 90);
    // Far outside the screen the position is limited, not the size: the largest x1 is 1024 - 300 =
    // 724, which makes x2 = 724 + 300 - 1 = 1023. The far corner on the other side gives (0, 0)
    // with the width still 300.
    hold_at(5000, 5000);
    frame();
    EXPECT_EQ(tutorial_panel.x1, 1024 - 300);
    EXPECT_EQ(tutorial_panel.y1, 768 - 200);
    EXPECT_EQ(tutorial_panel.x2, 1023);
    EXPECT_EQ(tutorial_panel.y2, 767);
    hold_at(-9000, -9000);
    frame();
    EXPECT_EQ(tutorial_panel.x1, 0);
    EXPECT_EQ(tutorial_panel.y1, 0);
    EXPECT_EQ(tutorial_panel.w, 300);
    left_release(-9000, -9000);
    // The release takes effect only when the panel is next asked for input, so a frame has to run
    // before dragging is read.
    frame();
    EXPECT_EQ(tutorial_panel.dragging, 0);
    hold_at(400, 400);
    frame();
    EXPECT_EQ(tutorial_panel.x1, 0) << "no move after the release";
}

// Corners are inclusive: a rectangle at 321 with width 250 ends at 321 + 250 - 1 = 570, and one at
// 123 with height 180 ends at 302.
TEST_F(Panel, MinimiseAndRestoreGiveBackTheRectangleAndTheRightButtons) {
    tutorial_panel.set_rect(321, 123, 250, 180);
    tutorial_panel.minimize();
    EXPECT_EQ(tutorial_panel.minimized, 1);
    int32_t left, top, right, bottom;
    tutorial_panel.minimized_rect(left, top, right, bottom);
    // The strip is placed from the width of its caption, measured in the same font here. Its left
    // and right edges are 120 pixels apart whatever that width is: a caption of 60 would give 884
    // to 1004.
    const int16_t cw = font_verdana_10_bold.text_width(t_basic.tutor_1(), -1, 0, 0, 1.0f);
    EXPECT_EQ(tutorial_panel.x1, 1024 - cw - 80);
    EXPECT_EQ(tutorial_panel.x2, 1024 - cw + 40);
    EXPECT_EQ(tutorial_panel.y1, 32);
    EXPECT_EQ(left, tutorial_panel.x1);
    EXPECT_FALSE(tutorial_panel.next_button.head.visible);
    EXPECT_FALSE(tutorial_panel.minimize_button.head.visible);
    EXPECT_TRUE(tutorial_panel.maximize_button.head.visible);
    EXPECT_FALSE(tutorial_panel.next_button_shown());
    // A second call must not store the strip as the rectangle to give back, or restore() would
    // leave the panel at the strip's place.
    tutorial_panel.minimize(); // twice changes nothing
    tutorial_panel.update();   // nor does a tick placing it again
    tutorial_panel.restore();
    EXPECT_EQ(tutorial_panel.x1, 321);
    EXPECT_EQ(tutorial_panel.y1, 123);
    EXPECT_EQ(tutorial_panel.x2, 570);
    EXPECT_EQ(tutorial_panel.y2, 302);
    EXPECT_EQ(tutorial_panel.w, 250);
    EXPECT_EQ(tutorial_panel.h, 180);
    EXPECT_TRUE(tutorial_panel.next_button_shown());
    EXPECT_FALSE(tutorial_panel.complete_button.head.visible);
    EXPECT_FALSE(tutorial_panel.maximize_button.head.visible);
    // On the last step the complete button stands in for the next button, also after a round trip.
    tutorial_state.next_step();
    // With two boxes one next_step() reaches the last box, and reaching it already sets finished.
    // The tutorial itself goes on until Complete is pressed.
    ASSERT_EQ(tutorial_state.finished, 1);
    tutorial_panel.minimize();
    tutorial_panel.restore();
    EXPECT_TRUE(tutorial_panel.complete_button.head.visible);
    EXPECT_FALSE(tutorial_panel.next_button.head.visible);
    tutorial_panel.show_next_button(true);
    EXPECT_FALSE(tutorial_panel.next_button.head.visible) << "the step checks cannot bring it back";
    // The buttons sit on the panel's bottom edge, the next and complete buttons at the right.
    EXPECT_EQ(tutorial_panel.minimize_button.x1, tutorial_panel.x1 + 15);
    EXPECT_EQ(tutorial_panel.complete_button.x2, tutorial_panel.x2 - 25);
    EXPECT_EQ(tutorial_panel.complete_button.y1, tutorial_panel.y2 - 32);
}

// The rows run in order on one panel and each starts from the state the row before left: the
// second closes the menu the first opened, and the maximise row needs the minimise row. Moving or
// removing a row changes what the later ones test.
TEST_F(Panel, InputIsTakenInItsOrderAndTheStepGateDecidesLast) {
    struct Case {
        const char* name;
        std::function<void()> input;
        std::function<int32_t()> expected; // the answer
        std::function<bool()> effect;
    };
    Button& min = tutorial_panel.minimize_button;
    // Reads the button's corners when the press is made, because the buttons move with the panel
    // when it is minimised and restored.
    const auto centre_press = [](Button& b) { left_press((b.x1 + b.x2) / 2, (b.y1 + b.y2) / 2); };
    // The gate is asked directly instead of writing down its answer, so these rows check only that
    // detect() hands on what the step decides.
    const auto gate = [] { return TutorialSteps::gate(); };
    const auto one = [] { return 1; };
    const auto zero = [] { return 0; };
    const Case cases[] = {
        {"Escape opens the option menu in the city view, whatever the step allows", [] { key(27); }, one,
         [] { return option_menu.is_visible(); }},
        {"and closes it again", [] { key(27); }, one, [] { return !option_menu.is_visible(); }},
        {"Escape outside the city view is the step's", [] { sys.view_mode = 4, key(27); }, gate,
         [] { return !option_menu.is_visible(); }},
        {"Escape the food menu takes itself is the step's",
         [] { sys.view_mode = VIEW_MODE_CITY, food_menu_interface.takes_escape = 1, key(27); }, gate,
         [] { return !option_menu.is_visible(); }},
        {"the minimise button", [&] { food_menu_interface.takes_escape = 0, centre_press(min); }, one,
         [] { return tutorial_panel.minimized == 1; }},
        {"no drag while minimised: a press on the strip is the step's",
         [] { left_press(tutorial_panel.x1 + 2, tutorial_panel.y1 + 2); }, gate,
         [] { return tutorial_panel.dragging == 0; }},
        {"the maximise button", [&] { centre_press(tutorial_panel.maximize_button); }, one,
         [] { return tutorial_panel.minimized == 0; }},
        {"a press inside the panel starts a drag", [] { left_press(250, 150); }, one,
         [] { return tutorial_panel.dragging == 1; }},
        {"a press over the open option menu is the menu's",
         [] {
             // Ends the drag the row before started, so that the press on the menu is judged on
             // its own.
             left_release(250, 150);
             option_menu.open();
             left_press(option_menu.x1 + 5, option_menu.y1 + 5);
         },
         zero, [] { return option_menu.is_visible(); }},
        {"anything else is the step's",
         [] {
             // Closed first, or the menu could still claim the press and the step would not be
             // asked.
             option_menu.close();
             left_press(700, 50);
         },
         gate, [] { return true; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view_2d.clear();
        tutorial_panel.disp_if_visible(7);
        c.input();
        // Asked after the input and before detect(), so the gate sees the same state in both
        // calls; detect() may itself change it, for example by opening the menu.
        const int32_t expected = c.expected();
        EXPECT_EQ(tutorial_panel.detect(0), expected);
        EXPECT_TRUE(c.effect());
        idle(600, 600);
    }
    // Input an earlier screen took, or a frame without a box, is left alone.
    key(27);
    // The Escape pressed above would open the menu if it were looked at. The check after the next
    // call covers both refusals: input already taken, and a tutorial with no boxes.
    EXPECT_EQ(tutorial_panel.detect(1), 0);
    tutorial_state.box_count = 0;
    EXPECT_EQ(tutorial_panel.detect(0), 0);
    EXPECT_FALSE(option_menu.is_visible());
}

TEST_F(Panel, CompleteOrEnterOnTheLastStepEndsTheTutorial) {
    tutorial_state.next_step();
    // This and save_allowed start at 0, so that finding 1 at the end shows that ending the
    // tutorial set them.
    sys.running = 0;
    option_menu.visible = 1; // shown over the panel without minimising it
    option_menu.save_allowed = 0;
    view_2d.clear();
    tutorial_panel.disp_if_visible(7);
    // Buttons take input only once drawn, so without this frame Enter would have no complete
    // button to act on.
    ASSERT_TRUE(tutorial_panel.complete_button.drawn);
    key(13);
    EXPECT_EQ(tutorial_panel.detect(0), 1);
    // Number 0 stands for no tutorial running, while finished keeps its 1 after the end.
    EXPECT_EQ(tutorial_state.tutorial_number, 0);
    EXPECT_EQ(tutorial_state.finished, 1);
    EXPECT_EQ(tutorial_panel.visible, 0);
    EXPECT_FALSE(option_menu.is_visible());
    EXPECT_EQ(option_menu.save_allowed, 1);
    EXPECT_EQ(sys.running, 1) << "game time runs again";
}

TEST_F(Panel, EnterOrTheNextButtonIsNextOnlyWhileItShows) {
    tutorial_panel.disp_if_visible(7);
    key(13);
    EXPECT_NE(tutorial_panel.detect_next(), 0);
    tutorial_panel.show_next_button(false);
    EXPECT_FALSE(tutorial_panel.next_button_shown());
    EXPECT_EQ(tutorial_panel.detect_next(), 0);
    tutorial_panel.show_next_button(true);
    // Drops whatever is left of the Enter, so that the click alone can give the answer below.
    input_device.flush();
    const Button& next = tutorial_panel.next_button;
    left_press((next.x1 + next.x2) / 2, (next.y1 + next.y2) / 2);
    EXPECT_NE(tutorial_panel.detect_next(), 0);
}

TEST_F(Panel, OnePanelDrawnWithFrameTextNextButtonAndAPointer) {
    run_boxes(13, 2, "WWWWWWWW WWWWWWWW");
    tutorial_panel.set_rect(100, 100, 300, 200);
    // Puts the mouse off the panel, so the next button is drawn in its normal state and not as
    // hovered.
    idle(900, 700);
    GfxViewport all = {0, 0, 1024, 768, 0, 1};
    device()->set_viewport(&all);
    // Opaque black, so a pixel nothing was drawn on reads as 0 and the checks outside the frame
    // and beyond the pointers mean something.
    device()->clear(0, nullptr, GFX_CLEAR_TARGET, 0xFF000000, 1.0f, 0);
    view_2d.clear();
    for (uint8_t layer : {uint8_t(1), uint8_t(2), uint8_t(4)})
        tutorial_panel.disp_if_visible(layer);
    // The pointers move with the phase, so it is fixed here; the pixel positions checked at the
    // end hold for phase 1.
    tutorial_panel.pointer_phase = 1;
    tutorial_panel.point_at(600, 300, 700, 350);
    // One rectangle counts once, although four pointers are drawn around it.
    ASSERT_EQ(tutorial_panel.pointed_count, 1);
    ASSERT_EQ(view_2d.can_render(), 1);
    view_2d.render();

    const uint32_t border = 0x2E4A2E, paper = 0xF5ECD0, pointer = 0xE02020;
    EXPECT_EQ(rgb(101, 101), border) << "top-left corner";
    // The panel's last pixel is (399, 299), from 100 + 300 - 1 and 100 + 200 - 1. The frame is
    // sampled one pixel inside its edges.
    EXPECT_EQ(rgb(398, 298), border) << "bottom-right corner";
    EXPECT_EQ(rgb(250, 101), border) << "top edge";
    EXPECT_EQ(rgb(101, 200), border) << "left edge";
    EXPECT_EQ(rgb(250, 240), paper) << "inside, below the text";
    EXPECT_EQ(rgb(99, 99), 0u) << "nothing outside";
    // The text in black inside its rectangle.
    int dark = 0;
    // The text starts 16 pixels in from the panel's corner. Only the red and blue parts are
    // compared, and the border colour with its 0x2E in both would count as dark too, so the
    // scanned area has to stay clear of the frame.
    for (int y = 116; y < 116 + font_verdana_12.height; ++y)
        for (int x = 116; x < 376; ++x)
            dark += (rgb(x, y) & 0xFF) < 0x40 && (rgb(x, y) >> 16) < 0x40;
    EXPECT_GT(dark, 20);
    // The next button's bitmap right of its caption, in its normal state.
    const Button& next = tutorial_panel.next_button;
    ASSERT_TRUE(next.drawn);
    // The bitmap starts 5 pixels after the caption's end, so its place depends on the caption's
    // width in this font. It is sampled 1 and 14 pixels in from its corner.
    const int tw = font_verdana_10_bold.text_width(t_basic.tutor_3(), -1, 0, 0, 1.0f);
    EXPECT_EQ(rgb(next.x1 + tw + 5 + 1, next.y1 + 1), border);
    EXPECT_EQ(rgb(next.x1 + tw + 5 + 14, next.y1 + 14), border);
    // Its white caption to the left.
    int white = 0;
    // Stops where the bitmap starts and counts only pure white, so softened glyph edges do not add
    // to the number.
    for (int y = next.y1; y <= next.y2; ++y)
        for (int x = next.x1; x < next.x1 + tw + 5; ++x)
            white += rgb(x, y) == 0xFFFFFF;
    EXPECT_GT(white, 5);
    // The four pointers at the corners of the rectangle, from outside.
    EXPECT_EQ(rgb(600 - 24 + 2, 300 - 24 + 2), pointer);
    EXPECT_EQ(rgb(700 + 21, 300 - 24 + 2), pointer);
    EXPECT_EQ(rgb(600 - 24 + 2, 350 + 21), pointer);
    EXPECT_EQ(rgb(700 + 21, 350 + 21), pointer);
    EXPECT_EQ(rgb(600 - 26, 300 - 26), 0u);
}

TEST_F(Panel, PointersPulseWithThePhaseAndStayOffTheEdges) {
    // A last change at time 0 lies far enough back for the first update() to step the phase. The
    // second comes within 50 ms of it and must leave it alone.
    tutorial_panel.phase_time = 0;
    tutorial_panel.pointer_phase = 10;
    tutorial_panel.update();
    EXPECT_EQ(tutorial_panel.pointer_phase, 1) << "after 10 comes 1";
    tutorial_panel.update();
    EXPECT_EQ(tutorial_panel.pointer_phase, 1) << "not again within 50 ms";
    // Arrows whose places fall outside the screen less 34 pixels right and bottom are left out.
    view_2d.clear();
    tutorial_panel.pointer_phase = 5;
    // The limits are 1024 - 34 = 990 and 768 - 34 = 734. The right pointers would stand beyond
    // 1000 and the lower ones beyond 740, while the left and upper ones, 24 pixels out as at phase
    // 1, would start at -14. So none of the four has a place.
    tutorial_panel.point_at(10, 10, 1000, 740);
    GfxViewport all = {0, 0, 1024, 768, 0, 1};
    device()->set_viewport(&all);
    device()->clear(0, nullptr, GFX_CLEAR_TARGET, 0xFF000000, 1.0f, 0);
    view_2d.render();
    // Every fourth pixel each way is enough: a solid shape of 4 by 4 pixels or more always covers
    // one of them.
    for (int y = 0; y < 768; y += 4)
        for (int x = 0; x < 1024; x += 4)
            ASSERT_EQ(rgb(x, y), 0u) << x << "," << y;
    // While the option menu is open nothing is pointed at.
    option_menu.open();
    // Cleared by hand, since the calls above may have counted, so that 0 afterwards shows the last
    // call added nothing.
    tutorial_panel.pointed_count = 0;
    tutorial_panel.point_at(300, 300, 400, 400);
    EXPECT_EQ(tutorial_panel.pointed_count, 0);
}

// ---- the voice, on the loopback device ----

namespace {
// Runs the panel's drawing for its voice only: the panel is not created, visible is set by hand
// and disp() is called directly. The clips come from an archive written to the test's own
// directory.
class PanelVoice : public AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        load_sounds("", {});
        std::vector<mvdata::Member> clips;
        // One clip for each step, numbered from 1 where steps count from 0: step 0 speaks TUT1-01
        // and step 1 speaks TUT1-02.
        for (const char* name : {"TUT1-01", "TUT1-02"})
            clips.push_back({name, wave("format 16 22050\ntone 440 40 0.5\n")});
        dir.write("RESOURCE/Wav_tut1.res", mvdata::archive_image(clips, true, "Wav_tut1.res"));
        tutorial_panel.visible = 1;
    }
    void TearDown() override {
        tutorial_state.clear();
        tutorial_panel.reset();
        AudioTest::TearDown();
    }
};
} // namespace

// voice_played is what keeps a step from speaking on each frame: disp() sets it when it handles
// the voice, and next_step() clears it for the next box.
TEST_F(PanelVoice, EachStepSpeaksOnceAndATutorialWithoutVoicesIsSilent) {
    run_boxes(1, 2);
    tutorial_panel.voice_played = 0;
    tutorial_panel.disp(1);
    EXPECT_EQ(tutorial_panel.voice_played, 1);
    ASSERT_NE(sound_man.voice_buffer, nullptr);
    EXPECT_TRUE(sound_man.is_voice_playing());
    loopback.peak(LoopbackDevice::RATE / 5); // the clip plays out
    // The finished voice is reaped first, so that a voice found playing after the next draws could
    // only be a new start.
    sound_man.reap_voice();
    EXPECT_FALSE(sound_man.is_voice_playing());
    // Three layers make up one frame, and the last 1 begins another, which must not start the clip
    // again.
    for (uint8_t layer : {uint8_t(1), uint8_t(2), uint8_t(4), uint8_t(1)})
        tutorial_panel.disp(layer);
    EXPECT_FALSE(sound_man.is_voice_playing()) << "not again on later frames";
    tutorial_state.next_step();
    EXPECT_EQ(tutorial_panel.voice_played, 0);
    tutorial_panel.disp(1);
    EXPECT_TRUE(sound_man.is_voice_playing()) << "the second step's clip";

    // Tutorial 2 has no voice file: its step is shown without one.
    run_boxes(2, 1);
    // The second step's clip was just started, so the empty voice buffer below also shows that it
    // was let go. The flag still becomes 1, as the step counts as handled even with nothing to
    // play.
    tutorial_panel.voice_played = 0;
    tutorial_panel.disp(1);
    EXPECT_EQ(tutorial_panel.voice_played, 1);
    EXPECT_EQ(sound_man.voice_buffer, nullptr);
    EXPECT_FALSE(sound_man.is_voice_playing());
}
