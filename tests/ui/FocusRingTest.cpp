// The keyboard focus ring: Tab, Shift+Tab and the controller's two buttons move the focus
// among controls by tab order.
#include "ScriptedInput.h"
#include "platform/ScanCodes.h"
#include "shell/Controller.h"
#include "ui/FocusRing.h"
#include "ui/Widget2D.h"

#include <gtest/gtest.h>

using namespace scripted;

namespace {
class Ring : public ::testing::Test {
protected:
    FocusRing ring;
    Widget2D a, b, c;
    Controller pad;

    void SetUp() override {
        reset();
        a.tab_order = 3, b.tab_order = 1, c.tab_order = 2;
        // Logical buttons 8 and 9 on the pad's first two buttons.
        pad.control_map[CONTROL_FIRST_BUTTON + FocusRing::CONTROL_PREVIOUS] = -1;
        pad.control_map[CONTROL_FIRST_BUTTON + FocusRing::CONTROL_NEXT] = -2;
        input_device.controller_state[0].controller = &pad;
    }
    void TearDown() override {
        hold(0, 0);
        input_device.controller_state[0].controller = nullptr;
        reset();
    }
    static void hold(uint8_t previous, uint8_t next) {
        input_device.controller_state[0].button_value[0] = previous;
        input_device.controller_state[0].button_value[1] = next;
    }
    Widget2D* tab(uint16_t mods = 0) {
        key_down(KEY_TAB, mods);
        Widget2D* w = ring.step();
        key_up(KEY_TAB);
        return w;
    }
};
} // namespace

TEST_F(Ring, TabGoesByTabOrderAndShiftTabBack) {
    EXPECT_EQ(ring.add(&a), 1);
    EXPECT_EQ(tab(), nullptr); // one control never moves
    EXPECT_EQ(ring.add(&b), 1);
    EXPECT_EQ(ring.add(&c), 1);
    EXPECT_EQ(ring.add(&b), 0); // held once
    EXPECT_EQ(ring.count, 3);
    EXPECT_EQ(tab(), &b); // no focus yet: the lowest tab order
    EXPECT_EQ(tab(), &c);
    EXPECT_EQ(tab(), &a);
    EXPECT_EQ(tab(), &b); // round
    EXPECT_EQ(tab(KEY_MOD_RIGHT_SHIFT), &a);
    EXPECT_EQ(ring.focus, &a);
    idle();
    EXPECT_EQ(ring.step(), nullptr); // no key: nothing moves
    ring.focus = nullptr;
    EXPECT_EQ(tab(KEY_MOD_LEFT_SHIFT), &a); // no focus, backwards: the highest
}

TEST_F(Ring, HoldingAControllerButtonMovesTheFocusOnce) {
    ring.add(&a);
    ring.add(&b);
    ring.add(&c);
    hold(0, 1);
    EXPECT_EQ(ring.step(), &b);
    EXPECT_EQ(ring.step(), nullptr);
    EXPECT_EQ(ring.step(), nullptr);
    hold(0, 0);
    EXPECT_EQ(ring.step(), nullptr);
    hold(0, 1);
    EXPECT_EQ(ring.step(), &c);
    hold(1, 0);
    EXPECT_EQ(ring.step(), &b);
}

TEST_F(Ring, RemovingTheFocusedControlStartsAgainFromTheEnds) {
    ring.add(&a);
    ring.add(&b);
    ring.add(&c);
    EXPECT_EQ(tab(), &b);
    EXPECT_EQ(ring.remove(&b), 1);
    EXPECT_EQ(ring.remove(&b), 0);
    EXPECT_EQ(ring.focus, &b); // still pointing at it
    EXPECT_EQ(tab(), &c);      // from the first again
    ring.clear();
    EXPECT_EQ(ring.count, 0);
    EXPECT_EQ(ring.items, nullptr);
    for (int i = 0; i < 12; ++i) // past the first growth step
        ring.add(i % 2 ? &a : &b);
    EXPECT_EQ(ring.count, 2);
}
