// The campaign selection: the book's place for two screen heights, the campaign-2 warning, the
// intro of campaign 1 and its start on the first tick out of the interior view, the city
// camera kept while the book is shown, and Escape as the back button.
#include "FrontFixture.h"
#include "core/CallLog.h"
#include "game/Game.h"
#include "scene/View3D.h"
#include "screens/front/LoadingProgress.h"
#include "screens/front/MainMenu.h"
#include "screens/front/SelCmp.h"
#include "screens/hud/BotBar.h"
#include "screens/hud/TopBar.h"
#include "shell/GameOption.h"
#include "view/CityView.h"

#include <string>
#include <vector>

namespace {
// Drives the campaign selection panel with clicks, a key and update ticks, and reads the outcome
// from the globals it changes: cur_game, sys, the menu bars, main_menu and the city camera.
// Campaign 2 starts inside the click that confirms it, while campaign 1 only becomes pending and
// needs a later update once the view mode has changed. These globals outlive a test, so SetUp
// gives them known values and TearDown ends a game that was started and puts the view mode back.
class CampaignBook : public FrontFixture {
protected:
    View3D city;

    void SetUp() override {
        FrontFixture::SetUp();
        load_sample_tuning();
        // Marks for the camera test: opening sets the distance to 10, so finding 5 and 300 after
        // closing proves that the old camera came back.
        city.camera.target.x = 5;
        city.camera.distance = 300;
        city_view.view3d = &city;
        ASSERT_EQ(select_campaign_panel.create(0, 0, 1024, 768, 0, 1, 0), 1);
        main_menu.visible = 0;
        // A confirmed start of campaign 2 clears this option, so it is set again for each test.
        game_option.warn_campaign_2 = 1;
        cur_game.in_game = 0;
    }
    void TearDown() override {
        // Tests start the log but never stop it; doing it here also covers a test that a failed
        // ASSERT leaves early.
        call_log.stop();
        select_campaign_panel.destroy();
        select_campaign_panel.visible = 0;
        // city is a member of the fixture and dies with it, so the global must not keep pointing
        // at it.
        city_view.view3d = nullptr;
        main_menu.visible = 0;
        cur_game.deinit_game();
        sys.view_mode = 0;
        game_play_res.free();
        FrontFixture::TearDown();
    }
    // Handed to click as the step in which the panel reads its input.
    static int32_t ask() { return select_campaign_panel.detect(0); }
    // The chapter a start has put the game in: campaign, scenario and difficulty; none while
    // no game runs.
    static std::vector<std::string> starts() {
        // Built from the game's present state, not from a history: the list has one entry at most,
        // and setting in_game to 0 empties it.
        if (!cur_game.in_game) return {};
        return {"campaign " + std::to_string(cur_game.campaign_id) + ", scenario " +
                std::to_string(cur_game.scenario_id) + ", difficulty " + std::to_string(cur_game.difficulty)};
    }
};
} // namespace

TEST_F(CampaignBook, TheBookSitsLowerOnShorterScreens) {
    // The top is the screen height less 858: 1024 - 858 = 166 and 1200 - 858 = 342. At 768 that
    // would be -90, so 128 is added and the book starts at 38.
    EXPECT_EQ(SelCmp::book_top_for(1024), 166);
    EXPECT_EQ(SelCmp::book_top_for(1200), 342);
    EXPECT_EQ(SelCmp::book_top_for(768), 768 - 858 + 128);
    SelCmp& s = select_campaign_panel;
    EXPECT_EQ(s.book_left, 0);
    EXPECT_EQ(s.book_top, 38);
    EXPECT_EQ(s.book_right, 1023);
    // Right and bottom edges are inclusive: 1024 by 768 from 0, 0 ends at 1023, 767.
    EXPECT_EQ(std::vector<int>({s.x1, s.y1, s.x2, s.y2}), std::vector<int>({0, 0, 1023, 767}));
    EXPECT_EQ(std::vector<int>({s.campaign_1_button.x1, s.campaign_1_button.y1}),
              std::vector<int>({280, 258}));
    EXPECT_EQ(std::vector<int>({s.campaign_2_button.x1, s.campaign_2_button.y1}),
              std::vector<int>({546, 248}));
    EXPECT_EQ(std::vector<int>({s.back_button.x1, s.back_button.y1}), std::vector<int>({900, 631}));
    // The warning is centred across the screen: (1024 - 450) / 2 = 287.
    EXPECT_EQ(std::vector<int>({s.warning.x1, s.warning.y1, s.warning.width, s.warning.height}),
              std::vector<int>({287, 409, 450, 150}));
}

TEST_F(CampaignBook, OpeningLooksDownAndClosingGivesTheCameraBack) {
    // Both bars start shown, so the zeros below must come from open.
    top_menu_bar.shown = bot_menu_bar.shown = 1;
    select_campaign_panel.open();
    EXPECT_TRUE(select_campaign_panel.is_visible());
    EXPECT_EQ(top_menu_bar.shown, 0);
    EXPECT_EQ(bot_menu_bar.shown, 0);
    EXPECT_FLOAT_EQ(city.camera.target.z, -1000.0f);
    EXPECT_FLOAT_EQ(city.camera.tilt, 1.5707964f);
    EXPECT_FLOAT_EQ(city.camera.distance, 10.0f);
    // The book's texture is held only while the panel is open; close empties the slot again.
    EXPECT_NE(select_campaign_panel.texture.get(0), nullptr);
    select_campaign_panel.close();
    EXPECT_FALSE(select_campaign_panel.is_visible());
    EXPECT_EQ(top_menu_bar.shown, 1);
    EXPECT_FLOAT_EQ(city.camera.target.x, 5.0f);
    EXPECT_FLOAT_EQ(city.camera.distance, 300.0f);
    EXPECT_EQ(select_campaign_panel.texture.get(0), nullptr);
}

TEST_F(CampaignBook, CampaignTwoWarnsOnceConfirmed) {
    SelCmp& s = select_campaign_panel;
    s.open();
    call_log.start();
    click(s.campaign_2_button, ask);
    EXPECT_TRUE(s.warning.state & PopUpWin::OPEN);
    EXPECT_TRUE(starts().empty());
    // While the warning is shown the book's buttons do nothing.
    click(s.campaign_1_button, ask);
    EXPECT_TRUE(s.is_visible());
    EXPECT_TRUE(starts().empty());
    // Cancel hides it; nothing starts.
    click(s.warning.cancel_button, ask);
    EXPECT_FALSE(s.warning.state & PopUpWin::OPEN);
    EXPECT_TRUE(starts().empty());
    // Cancelling leaves the option set, which is why the next click on campaign 2 warns again.
    EXPECT_EQ(game_option.warn_campaign_2, 1);
    // OK starts campaign 2 behind the loading screen and clears the option.
    click(s.campaign_2_button, ask);
    ASSERT_TRUE(s.warning.state & PopUpWin::OPEN);
    click(s.warning.ok_button, ask);
    EXPECT_EQ(starts(), std::vector<std::string>{"campaign 2, scenario 1, difficulty 0"});
    EXPECT_EQ(game_option.warn_campaign_2, 0);
    EXPECT_FALSE(s.is_visible());
    // The start is complete when click returns: neither the loading screen nor the busy flag is
    // left on.
    EXPECT_EQ(loading_progress.kind, 0);
    EXPECT_EQ(cur_game.busy, 0);
    // The next visit starts it without the warning.
    cur_game.in_game = 0;
    s.open();
    click(s.campaign_2_button, ask);
    EXPECT_FALSE(s.warning.state & PopUpWin::OPEN);
    EXPECT_EQ(starts(), std::vector<std::string>{"campaign 2, scenario 1, difficulty 0"});
}

TEST_F(CampaignBook, CampaignOneStartsOnTheFirstTickOutOfTheIntro) {
    SelCmp& s = select_campaign_panel;
    s.open();
    call_log.start();
    click(s.campaign_1_button, ask);
    EXPECT_EQ(sys.view_mode, VIEW_MODE_PLACE);
    // The click only records the campaign and switches to the interior view; update does the
    // start.
    EXPECT_EQ(s.pending_campaign, 1);
    EXPECT_FALSE(s.is_visible());
    s.update();
    s.update();
    EXPECT_TRUE(starts().empty()); // still inside
    sys.view_mode = VIEW_MODE_CITY;
    s.update();
    EXPECT_EQ(starts(), std::vector<std::string>{"campaign 1, scenario 1, difficulty 0"});
    // Cleared along with the start, so later ticks have nothing left to start.
    EXPECT_EQ(s.pending_campaign, 0);
    s.update();
    EXPECT_EQ(starts().size(), 1u);
}

TEST_F(CampaignBook, EscapeLeavesForTheTitleMenuLikeBack) {
    for (bool by_key : {true, false}) {
        SCOPED_TRACE(by_key);
        SelCmp& s = select_campaign_panel;
        s.open();
        // The first pass leaves the title menu visible, which would let the second pass succeed
        // without the button doing anything.
        main_menu.visible = 0;
        s.back_button.disp(7);
        if (by_key) {
            key(27);
            // Code 27 is Escape; detect answers 1 when it has used the key.
            EXPECT_EQ(ask(), 1);
        } else {
            click(s.back_button, ask);
        }
        EXPECT_FALSE(s.is_visible());
        EXPECT_TRUE(main_menu.is_visible());
        EXPECT_EQ(main_menu.logo_stage, 1); // the drop starts again
        EXPECT_FLOAT_EQ(city.camera.distance, 300.0f);
    }
}
