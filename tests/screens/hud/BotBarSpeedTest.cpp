// The bottom bar's speed control: the pause control, the four speeds with their remembered
// speed and present skipping, the lit buttons, and the panels that refuse a change.
#include "screens/front/GameOpti.h"
#include "screens/front/OpMenu.h"
#include "screens/hud/BotBar.h"
#include "shell/Sys.h"

#include <gtest/gtest.h>

namespace {
class BotBarSpeed : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset() {
        sys.running = 0;
        sys.game_speed = sys.paused_speed = sys.prev_speed = 0;
        sys.skip_anchor = sys.saved_anchor = 0;
        sys.game_time_ms = 5000;
        bot_menu_bar = BotBar();
        option_menu.created = option_menu.visible = 0;
        game_option_menu.visible = 0;
    }
    static void run_at(int16_t speed) {
        sys.running = 1;
        sys.game_speed = speed;
    }
};
} // namespace

TEST_F(BotBarSpeed, ThePauseControlPausesAndOnlyWithoutPauseOnlyResumes) {
    struct Case {
        bool running_before;
        int32_t pause_only;
        bool running_after;
    };
    const Case cases[] = {{true, 1, false}, {true, 0, false}, {false, 1, false}, {false, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.running_before << " " << c.pause_only);
        reset();
        run_at(4);
        if (!c.running_before) sys.pause_game();
        bot_menu_bar.set_game_speed(0, c.pause_only);
        EXPECT_EQ(sys.running != 0, c.running_after);
        EXPECT_EQ(sys.game_speed, c.running_after ? 4 : 0);
        EXPECT_EQ(bot_menu_bar.speed_lit[1], 1);
        EXPECT_EQ(bot_menu_bar.speed_lit[2], 0);
    }
}

TEST_F(BotBarSpeed, EachSpeedButtonSetsItsMultiplierAndTheFastOnesSkipPresents) {
    struct Case {
        int32_t button;
        int16_t multiplier;
        bool skipping;
    };
    const Case cases[] = {{1, 1, false}, {2, 2, true}, {3, 4, true}, {4, 12, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        reset();
        run_at(1);
        sys.pause_game(); // a speed button starts a paused game
        bot_menu_bar.set_game_speed(c.button, 0);
        EXPECT_EQ(sys.running, 1);
        EXPECT_EQ(sys.game_speed, c.multiplier);
        EXPECT_EQ(sys.skip_anchor != 0, c.skipping);
        if (c.skipping) {
            EXPECT_EQ(sys.prev_speed, 1) << "the speed to come back to";
        }
        for (int32_t n = 1; n <= 4; ++n)
            EXPECT_EQ(bot_menu_bar.speed_lit[n], n <= c.button ? 1 : 0) << n;
    }
    // Any other button changes no speed.
    reset();
    run_at(2);
    bot_menu_bar.set_game_speed(5, 0);
    EXPECT_EQ(sys.game_speed, 2);
    EXPECT_EQ(sys.running, 1);
}

TEST_F(BotBarSpeed, OpenMenusRefuseTheChange) {
    for (int which = 0; which < 2; ++which) {
        reset();
        run_at(1);
        if (which == 0) {
            option_menu.created = option_menu.visible = 1;
        } else {
            game_option_menu.visible = 1;
        }
        bot_menu_bar.set_game_speed(4, 0);
        bot_menu_bar.set_game_speed(0, 0);
        EXPECT_EQ(sys.game_speed, 1) << which;
        EXPECT_EQ(sys.running, 1) << which;
        EXPECT_EQ(bot_menu_bar.speed_lit[4], 0) << which;
    }
}
