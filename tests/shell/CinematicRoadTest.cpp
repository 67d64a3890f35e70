// Campaign one's opening on the whole program over the sample data: once the greeting is read
// in Baytown's city view, the game script plays the harbour's cinematic scene: the letterbox
// bars with the screen black, the fade from black, the caption and the spoken line; then the
// overlay closes, the cursor is back and the first tutorial starts. The options menu opened with
// Escape during the scene draws every row over the scene's bars.
#include "PlayerInput.h"
#include "screens/front/OpMenu.h"
#include "game/Tutorial.h"
#include "script/DialogSystem.h"
#include "shell/MouseCursor.h"
#include "view/CinematicsPanel.h"

namespace {
class CinematicRoad : public PlayerInput {
protected:
    template <class Cond> static void steps_until(Cond cond, int32_t most) {
        for (int32_t i = 0; i < most && !cond(); ++i)
            long_step();
    }
    // How many pixels of a rectangle are near the colour (0xRRGGBB), every second one.
    static int32_t count_near(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour, int32_t gap) {
        const ScreenRect r = screen_rect(x1, y1, x2, y2);
        int32_t n = 0;
        for (size_t i = 0; i < r.pixels.size(); i += 2)
            n += pixel_gap(r.pixels[i], colour) <= gap;
        return n;
    }
};
} // namespace

TEST_F(CinematicRoad, TheGreetingIsFollowedByTheHarbourSceneAndPlayGoesOn) {
    start_program();
    use_steady_clock();
    into_the_first_chapter();
    ASSERT_EQ(sys.view_mode, VIEW_MODE_CITY);
    steps_until([] { return dialog_system.get_dialog_count() >= 1; }, 100);
    ASSERT_GE(dialog_system.get_dialog_count(), 1) << "the greeting";
    EXPECT_FALSE(cinematics_panel.visible) << "the scene waits for the greeting";
    // The greeting read: a click turns each page.
    for (int32_t i = 0; i < 20 && dialog_system.get_dialog_count() >= 1; ++i)
        click_at(cur_display_mode.width / 2, cur_display_mode.height / 2);
    steps_until([] { return cinematics_panel.visible != 0; }, 100);
    ASSERT_TRUE(cinematics_panel.visible);
    EXPECT_EQ(mouse_cursor.hidden, 1);
    const int32_t w = cur_display_mode.width, h = cur_display_mode.height, bar = (h - w * 9 / 16) / 2;

    // Before the fade from black has run: the screen black, the bars along it.
    input_frame();
    EXPECT_EQ(cinematics_panel.black_bars, 1);
    EXPECT_GT(count_near(0, 0, w - 1, h - 1, 0x000000, 4), w * h / 2 * 9 / 10) << "black all over";

    // Once the fade is over: the city between the bars, the bars black, the caption's white
    // text in the middle and the spoken line in the bottom bar.
    steps_until([] { return cinematics_panel.background_fade.start &&
                            cinematics_panel.is_background_fade_done(Misc::get_time()); }, 400);
    // The caption is read once its fade-in is over: a frame drawn just after the fade began
    // shows it barely (how many frames a step draws follows the machine's load).
    steps_until([] { return !cinematics_panel.paragraph.empty() && cinematics_panel.text_fade.start &&
                            cinematics_panel.text_fade.is_done(Misc::get_time()); }, 100);
    input_frame();
    ASSERT_TRUE(cinematics_panel.visible);
    EXPECT_GT(count_near(0, 0, w - 1, bar - 1, 0x000000, 4), w * bar / 2 * 9 / 10) << "the top bar";
    EXPECT_LT(count_near(0, bar + 40, w - 1, h / 2 - 60, 0x000000, 4), w * 20) << "the city shows";
    EXPECT_GT(count_near(w / 2 - 200, h / 2 - 80, w / 2 + 200, h / 2 + 80, 0xFFFFFF, 40), 40) << "the caption";
    EXPECT_GT(count_near(0, h - bar, w - 1, h - 1, 0xFFFFFF, 40), 20) << "the spoken line";
    EXPECT_FALSE(cinematics_panel.caption.empty());

    // The scene's end: the overlay closed, the cursor back, the lesson on.
    steps_until([] { return !cinematics_panel.visible; }, 400);
    EXPECT_FALSE(cinematics_panel.visible);
    EXPECT_EQ(mouse_cursor.hidden, 0);
    steps_until([] { return tutorial_state.tutorial_number != 0; }, 50);
    EXPECT_EQ(tutorial_state.tutorial_number, 1);
    input_frame();
    EXPECT_LT(count_near(0, bar / 2, w - 1, bar / 2, 0x000000, 4), w / 4) << "no bar any more";
}

TEST_F(CinematicRoad, TheOptionsMenuOpenedDuringTheSceneShowsEveryRowOverItsBars) {
    start_program();
    use_steady_clock();
    into_the_first_chapter();
    ASSERT_EQ(sys.view_mode, VIEW_MODE_CITY);
    steps_until([] { return dialog_system.get_dialog_count() >= 1; }, 100);
    for (int32_t i = 0; i < 20 && dialog_system.get_dialog_count() >= 1; ++i)
        click_at(cur_display_mode.width / 2, cur_display_mode.height / 2);
    steps_until([] { return cinematics_panel.visible && cinematics_panel.background_fade.start &&
                            cinematics_panel.is_background_fade_done(Misc::get_time()); }, 400);
    ASSERT_TRUE(cinematics_panel.visible);
    ASSERT_EQ(cinematics_panel.black_bars, 1);

    key(0x01);
    input_frame();
    ASSERT_TRUE(option_menu.is_visible());
    ASSERT_TRUE(cinematics_panel.visible) << "the scene goes on under the menu";
    const int32_t h = cur_display_mode.height, w = cur_display_mode.width, bar = (h - w * 9 / 16) / 2;
    // Every row of the chapter's menu, the last ones inside the bottom bar: its face, not the
    // bar's black, behind each row's text.
    const int32_t a = option_menu.y1 + option_menu.row_offset;
    ASSERT_GT(a + 16 + 35 * 6, h - bar) << "the last row lies over the bar";
    for (int32_t row = 0; row < 7; ++row) {
        const int32_t top = a + 16 + 35 * row;
        const int32_t x = option_menu.x1 + 120;
        EXPECT_LT(count_near(x, top + 2, x + 60, top + 29, 0x000000, 40), 61 * 28 / 2 / 2)
            << "row " << row << " at y " << top << " is drawn over the bar";
    }
    key(0x01);
    input_frame();
    EXPECT_FALSE(option_menu.is_visible());
}
