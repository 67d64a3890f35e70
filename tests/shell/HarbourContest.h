#pragma once
// Campaign one's Baytown as a player comes to it, and Harbour Hall's cooking contest set as play
// sets it: the chapter's game script announces the contest at noon of the chapter's first day
// of play, once the first lesson has ended, so the whole-program tests of the contest reach it
// through the morning's end, never by setting the contest themselves.
#include "PlayerInput.h"
#include "game/GameTime.h"
#include "game/Tutorial.h"
#include "screens/front/WinLosIn.h"
#include "screens/hud/BotBar.h"
#include "screens/hud/EndMonth.h"
#include "script/DialogSystem.h"
#include "shell/DisplayMode.h"
#include "shell/InputHold.h"

#include <string>
#include <time.h>

class HarbourContestRoad : public PlayerInput {
protected:
    // The harbour's scene played out, its fades on a clock run ahead a tenth of a second a
    // frame; the lead stays afterwards, so that the program's clock never runs back. A test on
    // the steady clock keeps it.
    static inline uint32_t clock_lead_ms = 0;
    static void play_out_harbour_scene() {
        if (Misc::time_source) {
            wait_out_harbour_scene([] { long_step(); });
            return;
        }
        clock_lead_ms = 0;
        Misc::time_source = [] {
            timespec ts;
            clock_gettime(CLOCK_MONOTONIC, &ts);
            return uint32_t(uint64_t(ts.tv_sec) * 1000u + uint64_t(ts.tv_nsec) / 1000000u) + clock_lead_ms;
        };
        wait_out_harbour_scene([] {
            clock_lead_ms += 100;
            frame();
        });
    }

    // Over the city after the intro: the greeting's lines, a click each, the harbour's scene
    // played out and the first lesson skipped from the options menu, which sets the clock going.
    void past_the_first_lesson() {
        for (int32_t i = 0; i < 10 && dialog_system.get_dialog_count() == 0; ++i)
            input_frame();
        for (int32_t i = 0; i < 12 && (dialog_system.get_dialog_count() > 0 || input_hold_frames > 0); ++i)
            if (dialog_system.get_dialog_count() > 0)
                click_at(cur_display_mode.width / 2, cur_display_mode.height / 2);
            else
                input_frame();
        play_out_harbour_scene();
        for (int32_t i = 0; i < 10 && tutorial_state.tutorial_number == 0; ++i)
            input_frame();
        if (tutorial_state.tutorial_number != 0) {
            const int16_t speed = sys.paused_speed;
            skip_lesson_from_options();
            input_frame();
            // As the lesson's Done does: the clock the lesson held runs again, at its speed.
            EXPECT_NE(sys.running, 0) << "the clock runs once the lesson is skipped";
            EXPECT_EQ(sys.game_speed, speed);
        }
        ASSERT_EQ(tutorial_state.tutorial_number, 0);
    }

    // Title menu, campaign one's book and the intro left with Escape; the first lesson past and
    // the contest announced.
    void into_the_announced_contest() {
        into_the_first_chapter();
        ASSERT_EQ(sys.view_mode, VIEW_MODE_CITY);
        past_the_first_lesson();
        if (HasFatalFailure()) return;
        announce_harbour_contest();
    }

    // The game script's line announcing the contest, which comes at noon of the chapter's first
    // day of play (the day ends with its month, at which the chapter may be won): the clock set
    // to the morning's last moment, then the line read with a click.
    void announce_harbour_contest() {
        ASSERT_EQ(sys.view_mode, VIEW_MODE_CITY);
        ASSERT_EQ(tutorial_state.tutorial_number, 0) << "the contest waits for the first lesson's end";
        if (sys.game_speed == 0) click(bot_menu_bar.bar_buttons[BotBar::PLAY]);
        ASSERT_NE(sys.game_speed, 0);
        const int32_t month = game_time.month;
        constexpr float NOON = 12 * 60;
        if (game_time.minutes < NOON) game_time.minutes = NOON - 0.01f;
        // The script's line comes after a second of the program's clock: at least 300 frames and
        // 15 s of it, so that a machine whose frames come quickly waits as long as a slow one.
        const uint32_t start = Misc::get_time();
        for (int32_t i = 0; (i < 300 || Misc::get_time() - start < 15000) && i < 100000 &&
                            dialog_system.get_dialog_count() == 0;
             ++i)
            input_frame();
        EXPECT_EQ(game_time.month, month) << "announced within the first month";
        ASSERT_EQ(dialog_system.get_dialog_count(), 1) << "the game script's announcement";
        EXPECT_NE(std::string(dialog_system.get_dialog(1)->text.text).find("Harbour Cooking Contest"),
                  std::string::npos);
        for (int32_t i = 0; i < 5 && dialog_system.get_dialog_count() > 0; ++i)
            click_at(dialog_system.x + dialog_system.width / 2, dialog_system.y + dialog_system.height / 2);
        ASSERT_EQ(dialog_system.get_dialog_count(), 0) << "read and gone";
    }
};
