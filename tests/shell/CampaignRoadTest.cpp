// The campaign road on the whole program over the sample data: the title menu's campaign book
// enters the place "Intro" of the title's own city, its scene runs, and Escape after the
// input hold-off leaves for the city, where the first chapter starts without a clash of sites.
#include "WholeGame.h"
#include "interior/Place.h"
#include "screens/front/MainMenu.h"
#include "screens/front/SelCmp.h"
#include "shell/InputDevice.h"
#include "shell/InputHold.h"
#include "view/PlaceView.h"

namespace {
class CampaignRoad : public WholeGame {
protected:
    // Escape pressed, heard by the next frame's tick.
    static void escape() {
        input_device.push_key_down(0x01, Misc::get_time());
        frame();
    }
};
} // namespace

TEST_F(CampaignRoad, TheIntroPlaysAndEscapeLeadsIntoTheFirstChapter) {
    start_program();
    // The title menu, as the start-up logos leave it.
    main_menu.load_textures();
    main_menu.open();
    frame();
    ASSERT_TRUE(main_menu.is_visible());

    main_menu.close();
    select_campaign_panel.open();
    select_campaign_panel.choose(1);
    ASSERT_EQ(sys.view_mode, VIEW_MODE_PLACE);
    ASSERT_NE(place_view.get_place(), nullptr) << "the place Intro is in the title's world";
    EXPECT_TRUE(place_view.is_intro_scene());
    EXPECT_EQ(cur_game.campaign_id, 0) << "the chapter starts after the intro";

    // The scene runs while the input is held off: Escape is not heard yet.
    const uint32_t frames_before = uint32_t(sys.frame_count);
    escape();
    EXPECT_EQ(sys.view_mode, VIEW_MODE_PLACE);
    for (int32_t i = 0; i < 20 && input_hold_frames > 0; ++i)
        frame();
    EXPECT_GT(uint32_t(sys.frame_count), frames_before);
    EXPECT_EQ(sys.view_mode, VIEW_MODE_PLACE);

    escape();
    EXPECT_EQ(sys.view_mode, VIEW_MODE_CITY);
    frame();
    EXPECT_TRUE(cur_game.in_game);
    EXPECT_EQ(cur_game.campaign_id, 1);
    EXPECT_EQ(cur_game.scenario_id, 1);
    EXPECT_EQ(platform_message_box_last_text(), "") << "no error shown on the way";
}
