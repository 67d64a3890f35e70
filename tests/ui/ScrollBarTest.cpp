// Scroll bars and sliders: ranges, thumb placement, track presses, drags and the wheel, with a
// scripted input device in the 640 x 480 mode (layouts used as they are).
#include "ScriptedInput.h"
#include "shell/DisplayMode.h"
#include "ui/HScrollBar.h"
#include "ui/VScrollBar.h"

#include <gtest/gtest.h>

using namespace scripted;

namespace {
int32_t draws(ScrollBar*, uint8_t) {
    return 1;
}
int32_t draws_nothing(ScrollBar*, uint8_t) {
    return 0;
}

class Bars : public ::testing::Test {
protected:
    void SetUp() override {
        select_display_mode(0);
        reset();
        input_device.wheel_step = 120;
    }
    void TearDown() override { reset(); }
    static void wheel(int32_t delta, int32_t x, int32_t y) {
        input_device.last_delta_z = input_device.delta_z;
        input_device.delta_z = delta;
        move(x, y);
    }
};
} // namespace

TEST_F(Bars, ListPositionsStayWithinTheLastFullPage) {
    VScrollBar bar;
    bar.init(600, 100, 615, 299, 4, draws, 0, 1, 1);
    bar.set_range(1, 10, 1);
    EXPECT_EQ(bar.last_position(), 7);
    struct Case {
        int32_t asked, got;
    };
    for (const Case c : {Case{9, 7}, {0, 1}, {5, 5}, {7, 7}, {-100, 1}})
        EXPECT_EQ(bar.set_position(c.asked), c.got) << c.asked;
    bar.set_position(7);
    bar.set_max(6); // shrinking the range pulls the position in
    EXPECT_EQ(bar.position, 3);

    // A page larger than the list: every position is the first.
    bar.set_range(1, 3, 1);
    bar.page = 5;
    EXPECT_EQ(bar.set_position(2), 1);
    EXPECT_EQ(bar.last_position(), 1);
    // An empty list shows its thumb over the whole track.
    bar.page = 4;
    bar.set_range(1, -1, 1);
    EXPECT_TRUE(bar.is_empty());
    EXPECT_EQ(bar.thumb_top(), 100);
    EXPECT_EQ(bar.thumb_bottom(), 299);
    EXPECT_EQ(bar.position, 1);
}

TEST_F(Bars, ThumbsSitWhereThePositionSays) {
    HScrollBar slider;
    slider.init_slider(100, 50, 209, 60, 10, draws, 0, 1, 1); // 110 pixels
    slider.set_range(0, 100, 50);
    EXPECT_EQ(slider.thumb_left(), 150);
    EXPECT_EQ(slider.thumb_right(), 159);
    slider.set_position(100);
    EXPECT_EQ(slider.thumb_left(), 200);
    EXPECT_EQ(slider.thumb_right(), 209);
    EXPECT_EQ(slider.position_from_x(150), 50);
    EXPECT_EQ(slider.position_from_x(0), 0);
    EXPECT_EQ(slider.position_from_x(500), 100);

    // A list of 10 rows, 4 visible, on 200 pixels: the thumb is 4/10 of the track.
    VScrollBar list;
    list.init(600, 100, 615, 299, 4, draws, 0, 1, 1);
    list.set_range(1, 10, 1);
    EXPECT_EQ(list.thumb_top(), 100);
    EXPECT_EQ(list.thumb_bottom(), 179);
    list.set_position(7);
    EXPECT_EQ(list.thumb_top(), 220);
    EXPECT_EQ(list.thumb_bottom(), 299);
    EXPECT_EQ(list.position_from_y(160), 4); // 60 pixels of 200 are 3 rows
    EXPECT_EQ(list.position_from_y(170), 5); // rounded half up
}

TEST_F(Bars, AThumbDragFollowsTheMouseAndEndsWithTheRelease) {
    HScrollBar slider;
    slider.init_slider(100, 50, 209, 60, 10, draws, 0, 1, 1);
    slider.set_range(0, 100, 50);
    slider.disp(1);

    mouse(EVENT_LEFT_PRESS, 155, 55); // on the thumb
    EXPECT_EQ(slider.detect(), 1);
    EXPECT_EQ(slider.position, 50);
    EXPECT_EQ(slider.dragging, 1);
    EXPECT_EQ(slider.detect(), 2); // held, not moved
    move(165, 300);                // anywhere on the screen
    EXPECT_EQ(slider.detect(), 1);
    EXPECT_EQ(slider.position, 60);
    EXPECT_EQ(slider.drag_old_position, 50);
    EXPECT_EQ(slider.detect(), 2);
    mouse(EVENT_LEFT_RELEASE, 175, 300); // the release still moves it
    EXPECT_EQ(slider.detect(), 1);
    EXPECT_EQ(slider.position, 70);
    EXPECT_EQ(slider.dragging, 0);
    move(100, 300);
    EXPECT_EQ(slider.detect(), 0);
}

TEST_F(Bars, APressOnTheTrackCentresTheThumbThere) {
    VScrollBar list;
    list.init(600, 100, 615, 299, 4, draws, 0, 1, 1);
    list.set_range(1, 10, 1);
    list.disp(1);
    mouse(EVENT_LEFT_PRESS, 605, 250);
    EXPECT_EQ(list.detect(), 1);
    const int32_t middle = (list.thumb_top() + list.thumb_bottom()) / 2;
    EXPECT_NEAR(middle, 250, 10);
    EXPECT_EQ(list.position, 7);
    EXPECT_EQ(list.dragging, 1);
    EXPECT_EQ(list.drag_thumb_start, list.thumb_top());
    mouse(EVENT_LEFT_RELEASE, 605, 250);
    EXPECT_EQ(list.detect(), 2);
}

TEST_F(Bars, TheWheelActsOverItsAreaOneStepPer120) {
    VScrollBar list;
    list.init(600, 100, 615, 299, 4, draws, 0, 1, 1);
    list.set_range(1, 10, 5);
    list.disp(1);
    wheel(120, 300, 200);
    EXPECT_EQ(list.detect(), 0); // the wheel is off
    list.wheel_enabled = 1;
    list.set_wheel_area(400, 100, 615, 299);
    wheel(120, 300, 200); // outside the area
    EXPECT_EQ(list.detect(), 0);
    wheel(120, 450, 200); // forward: a list scrolls up
    EXPECT_EQ(list.detect(), 1);
    EXPECT_EQ(list.position, 4);
    wheel(240, 450, 200);
    EXPECT_EQ(list.detect(), 1);
    EXPECT_EQ(list.position, 2);
    wheel(-120, 450, 200); // a reversal from one frame to the next is ignored
    EXPECT_EQ(list.detect(), 0);
    wheel(-120, 450, 200);
    EXPECT_EQ(list.detect(), 1);
    EXPECT_EQ(list.position, 3);

    HScrollBar slider; // forward moves a horizontal slider right
    slider.init_slider(100, 50, 209, 60, 10, draws, 0, 1, 1);
    slider.set_range(0, 100, 50);
    slider.wheel_enabled = 1;
    slider.disp(1);
    EXPECT_EQ(slider.wheel_x2, 639); // the whole screen by default
    wheel(120, 300, 300);
    wheel(120, 300, 300);
    EXPECT_EQ(slider.detect(), 1);
    EXPECT_EQ(slider.position, 51);
}

TEST_F(Bars, ABarWhoseCallbackNeverDrewTakesNoInput) {
    VScrollBar list;
    list.init(600, 100, 615, 299, 4, draws_nothing, 0, 1, 1);
    list.set_range(1, 10, 1);
    EXPECT_EQ(list.disp(1), 0);
    mouse(EVENT_LEFT_PRESS, 605, 250);
    EXPECT_EQ(list.detect(), 0);
    list.draw_callback = draws;
    EXPECT_EQ(list.disp(1), 1);
    EXPECT_EQ(list.detect(), 1);
    mouse(EVENT_LEFT_RELEASE, 605, 250);
    list.detect();
    list.head.visible = 0;
    EXPECT_EQ(list.disp(1), 0);
    EXPECT_EQ(list.drawn, 0);
    list.head.visible = 1;
    list.deinit();
    EXPECT_EQ(list.disp(1), 0);

    // Set up again after a mode change, the position stays; move keeps the size.
    list.init(600, 100, 615, 299, 4, draws, 0, 1, 1);
    EXPECT_EQ(list.position, 7);
    list.move(10, 20, -1, -1);
    EXPECT_EQ(list.x2, 25);
    EXPECT_EQ(list.y2, 219);
}
