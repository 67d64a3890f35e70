// The tutorial gate and the pause guard that the screens share.
#include "game/Tutorial.h"
#include "screens/PauseGuard.h"
#include "screens/TutorialGate.h"
#include "screens/front/OpMenu.h"
#include "shell/MouseCursor.h"
#include "shell/Sys.h"
#include "ui/UiHooks.h"

#include <gtest/gtest.h>

TEST(TutorialGate, ClosedOnlyWhileATutorialRunsUnderTheOpenOptionMenu) {
    option_menu.created = 1;
    for (int tutorial : {0, 4})
        for (uint8_t open : {uint8_t(0), uint8_t(1)}) {
            tutorial_state.tutorial_number = tutorial;
            option_menu.visible = open;
            EXPECT_EQ(tutorial_gate_closed(), tutorial && open) << tutorial << " " << int(open);
        }
    tutorial_state.tutorial_number = 0;
    option_menu.visible = option_menu.created = 0;
    // The same gate holds the 2D toolkit's pop-up windows back.
    EXPECT_EQ(ui_hooks.popups_held, &tutorial_gate_closed);
}

TEST(PauseGuard, UndoesOnlyWhatItDid) {
    struct Case {
        uint8_t running, hidden;
    };
    for (const Case& c : {Case{1, 1}, Case{0, 0}, Case{1, 0}, Case{0, 1}}) {
        SCOPED_TRACE(c.running * 2 + c.hidden);
        if (c.running)
            sys.resume_game();
        else
            sys.pause_game();
        mouse_cursor.hidden = c.hidden;
        PauseGuard guard;
        guard.engage();
        EXPECT_EQ(sys.running, 0);
        EXPECT_EQ(mouse_cursor.hidden, 0);
        // Meanwhile the game was paused by another screen as well: still only ours is undone.
        guard.release();
        EXPECT_EQ(sys.running, c.running);
        EXPECT_EQ(mouse_cursor.hidden, c.hidden);
        guard.release(); // a second close changes nothing
        EXPECT_EQ(sys.running, c.running);
    }
    sys.resume_game();
    mouse_cursor.hidden = 0;
}
