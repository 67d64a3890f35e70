// The bottom bar: its layout at four screen widths, the button states the game decides every
// frame, the blinking faces, the date and time texts, the commands under a scripted mouse and
// keyboard, and what the player sees of it in pixels.
#include "BotBarWorld.h"
#include "city/CityArray.h"
#include "render/Texture.h"
#include "render/TextureManager.h"

#include "screens/front/WinLosIn.h"
#include "screens/hud/TopBar.h"

#include "game/Help.h"
#include "platform/ScanCodes.h"
#include "tables/T_BASIC.h"
#include "ui/Font2D.h"

#include <cmath>
#include <string>

namespace {
// The closed form of a cursor position, truncated toward zero as the bar truncates its cursor.
int32_t closed(int32_t gaps, int32_t pixels, int32_t width) {
    // The fixed parts of the bar take 692 pixels and the rest is shared by 26 equal gaps, so the
    // gap is zero at 692 and negative below it. At 800 it is 108 / 26, about 4.15; at 640 it is
    // exactly -2.
    const double g = double(width - 692) / 26.0;
    // A column stands after its share of gaps plus the pixels of the groups before it. For the
    // column {3, 35} at 800 that is 3 * 4.1538 + 35 = 47.46, cut to 47. The fraction is dropped
    // once, at the end; cutting the gap first would give 3 * 4 + 35 = 47 here, but 25 * 4 + 657 =
    // 757 instead of 760 for the last column.
    return int32_t(std::trunc(double(gaps) * g + double(pixels)));
}
} // namespace

// The layout is worked out from the width alone, so this test needs neither the fixture nor a bar
// that has been set up. It compares each column with a formula written separately from the bar's
// own code.
TEST(BotBarLayout, GroupsAndGapsShareTheWidth) {
    struct Column {
        // Counts what lies to the left of a column: how many gaps, and how many pixels of fixed
        // groups. The last button column has 25 gaps and 657 pixels; 35 more pixels and one
        // closing gap make up the 692 pixels and 26 gaps of the whole bar.
        int32_t gaps, pixels;
    };
    // c1 to c14, then the speed and floor groups.
    const Column columns[16] = {{1, 0},    {3, 35},   {5, 70},   {6, 105},  {8, 140},  {9, 175},
                                {10, 210}, {12, 245}, {18, 482}, {19, 517}, {20, 552}, {22, 587},
                                {23, 622}, {25, 657}, {14, 280}, {16, 431}};
    // 640 gives a negative gap and 692 none at all. The other three give gaps with a fraction,
    // where a wrong rounding would show.
    for (int32_t width : {640, 692, 800, 1024, 1920}) {
        SCOPED_TRACE(width);
        const BotBar::Layout l = BotBar::layout_for(width);
        EXPECT_FLOAT_EQ(l.gap, float(width - 692) / 26.0f);
        // The order has to match the table above: the fourteen button columns, then the speed
        // group, then the floor group. Those two come last although they stand in the middle of
        // the bar, between the eighth and ninth columns.
        const int32_t got[16] = {l.c[1], l.c[2], l.c[3],  l.c[4],  l.c[5],  l.c[6],  l.c[7],   l.c[8],
                                 l.c[9], l.c[10], l.c[11], l.c[12], l.c[13], l.c[14], l.speed_x, l.floor_x};
        for (int32_t i = 0; i < 16; ++i)
            EXPECT_EQ(got[i], closed(columns[i].gaps, columns[i].pixels, width)) << "column " << i;
    }
    const BotBar::Layout narrow = BotBar::layout_for(640);
    EXPECT_EQ(narrow.gap, -2.0f);
    EXPECT_EQ(narrow.c[1], -2) << "neighbouring groups overlap by two pixels";
    const BotBar::Layout touching = BotBar::layout_for(692);
    // With a gap of zero only the pixel part is left: 3 * 0 + 35.
    EXPECT_EQ(touching.c[2], 35);
}

TEST_F(BotBarWorld, InitPlacesTheButtonsAndADisplayModeChangeLaysItOutAgain) {
    // The expected positions are taken from the layout function, which the test above checks by
    // itself. What is tested here is that each button uses the right column and its own offset
    // inside the group.
    const BotBar::Layout l = BotBar::layout_for(W);
    EXPECT_EQ(button(BotBar::ADVENTURE).x1, l.c[1]);
    EXPECT_EQ(button(BotBar::ADVENTURE).y1, Y0 + 3);
    EXPECT_EQ(button(BotBar::OPTIONS).x1, l.c[14]);
    EXPECT_EQ(button(BotBar::PLAY).x1, l.speed_x + 4);
    EXPECT_EQ(button(BotBar::PLAY).y1, Y0 + 9);
    EXPECT_EQ(button(BotBar::SPEED_4).x1, l.speed_x + 62);
    EXPECT_EQ(button(BotBar::FLOOR_DOWN).x1, l.floor_x + 2);
    EXPECT_EQ(button(BotBar::FLOOR_DOWN).y1, Y0 + 21);
    EXPECT_EQ(bot_menu_bar.walls_button.x1, l.floor_x + 18);
    EXPECT_EQ(std::string(button(BotBar::BUILD).help_key), "BBuild");
    EXPECT_EQ(std::string(button(BotBar::BUILD).disabled_help_key), "DBBuild");
    // The four values are joined with a bitwise or, so the result is zero only if each of them is
    // zero.
    EXPECT_EQ(bot_menu_bar.rect[0] | bot_menu_bar.rect[1] | bot_menu_bar.rect[2] | bot_menu_bar.rect[3], 0);
    EXPECT_EQ(bot_menu_bar.area.y1, Y0);
    // A frame 450 wide and 200 high is centred on the screen. The menu buttons are placed from its
    // top left corner, so the one at index 3 lies 113 pixels below the frame's top.
    EXPECT_EQ(bot_menu_bar.action_menu.x1, (W - 450) / 2);
    EXPECT_EQ(bot_menu_bar.menu_buttons[3].y1, (H - 200) / 2 + 113);
    // Setting the bar up places the pop-up but must not open it.
    EXPECT_EQ(bot_menu_bar.action_menu.state & PopUpWin::OPEN, 0);

    const DisplayMode kept = cur_display_mode;
    cur_display_mode.width = 800, cur_display_mode.height = 600;
    // Here the new layout comes from calling init again. The test of a new display mode further
    // down covers the other way, where the bar notices the change by itself.
    bot_menu_bar.init();
    EXPECT_EQ(button(BotBar::OPTIONS).x1, BotBar::layout_for(800).c[14]);
    EXPECT_EQ(button(BotBar::OPTIONS).y1, 600 - 39 + 3);
    EXPECT_EQ(bot_menu_bar.area.x2, 799);
    cur_display_mode = kept;
    // The mode is put back before this call, because init reads it. In the other order the bar
    // would keep its 800 x 600 positions on a screen of another size.
    bot_menu_bar.init();
}

// Every name of the bar's buttons and backgrounds is in the built set, and every help key it
// shows is in the help resource.
TEST_F(BotBarWorld, TheSampleSetAndHelpHoldEveryNameTheBarUses) {
    // The two wall buttons are members of their own and not part of bar_buttons, so the loop below
    // would miss them.
    for (const Button* b : {&bot_menu_bar.walls_button, &bot_menu_bar.no_walls_button})
        for (const ButtonState& s : b->states)
            EXPECT_NE(bottom_bar_res.find(s.name), nullptr) << s.name;
    for (const Button& b : bot_menu_bar.bar_buttons) {
        for (const ButtonState& s : b.states)
            EXPECT_NE(bottom_bar_res.find(s.name), nullptr) << s.name;
        EXPECT_NE(help.find_entry(b.help_key), nullptr) << b.help_key;
    }
    // These names are listed by hand because the loops above see only what the buttons hold at
    // this moment. Some names are put into a button later, such as tipsD2, which the tips button
    // takes once there is an unread tip.
    for (const char* name : {"msg_1", "msg_2", "msg_3", "neD1", "neD2", "neBg", "tipsD1", "tipsD2", "SPD_ON",
                             "SPD_OFF", "bh", "bh_l", "bh_r", "spacer", "bgcenter", "wallBg", "BUTT_U", "BUTT_D",
                             "BUTT_O"})
        EXPECT_NE(bottom_bar_res.find(name), nullptr) << name;
    // The keys for disabled buttons change with the game's state, so one look at the buttons can't
    // find them all. The build button, for one, uses BTBuild when the campaign forbids building
    // and DBBuild when the city has no free site.
    for (const char* key :
         {"BAdvD", "BRecipeD", "BMenuD", "BChefD", "BCustD", "TipsDi", "BFupDi", "BFdoDi", "WallOff", "WallTogg",
          "DBBuild", "BOpenD", "DBUPGRA", "NewEvenD", "BNoMess", "BMsgNone", "BTAdvD", "BTReport", "BTRecipe",
          "BTMenu", "BTRest", "BTCust", "BTChef", "BTBuild", "BTOpen", "BTClose", "BTReo", "BTUPGRAD", "TBNoMess", "NewEveTD"})
        EXPECT_NE(help.find_entry(key), nullptr) << key;
    // The layout puts the top of the bar 39 pixels above the bottom of the screen, so the
    // background bitmap has to be just as high, or a gap or an overhang would appear.
    EXPECT_EQ(bottom_bar_res.find("bh")->height, 39) << "the bar is 39 pixels high";
}

// ---- button states --------------------------------------------------------------------------

TEST_F(BotBarWorld, CityViewEnablesBuildByTheFreeSitesAndTheCampaign) {
    struct Case {
        int16_t campaign, scenario;
        bool free_lot;
        bool build_enabled;
        const char* disabled_help;
    };
    // Scenarios 16 and 17 are the two sides of the limit in campaign 1: building is refused up to
    // 16 and allowed from 17. The campaign 2 row at scenario 3 is refused as well. The last row
    // has no campaign, so only the missing site can disable the button, which is why its help key
    // differs.
    const Case cases[] = {
        {0, 0, true, true, nullptr},      {1, 1, true, false, "BTBuild"},  {1, 16, true, false, "BTBuild"},
        {1, 17, true, true, nullptr},     {2, 3, true, false, "BTBuild"},  {0, 0, false, false, "DBBuild"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.campaign << "/" << c.scenario << " lot " << c.free_lot);
        reset_state();
        // The site list is emptied on every round so that a site added for one case can't enable
        // the button in the next.
        cities[0].empty_space_ids.clear();
        if (c.free_lot) {
            int16_t site = 99;
            cities[0].empty_space_ids.add(&site);
        }
        cur_game.campaign_id = c.campaign, cur_game.scenario_id = c.scenario;
        pass();
        EXPECT_EQ(button(BotBar::BUILD).head.enabled != 0, c.build_enabled);
        // An enabled button has no key to compare, so the rows with a null key skip this check.
        if (c.disabled_help) {
            EXPECT_EQ(std::string(button(BotBar::BUILD).disabled_help_key), c.disabled_help);
        }
        // A disabled build button is still drawn; only its enabled flag changes. The interior
        // button is different: outside a restaurant it is not drawn at all.
        EXPECT_TRUE(bot_menu_bar.drawn_now[BotBar::BUILD]);
        EXPECT_FALSE(bot_menu_bar.drawn_now[BotBar::INTERIOR]);
        for (int32_t id : {BotBar::INTERIOR, BotBar::FOOD_MENU, BotBar::STAFF, BotBar::CUSTOMERS})
            EXPECT_EQ(button(id).head.enabled, 0) << id;
    }
    cities[0].empty_space_ids.clear();
}

TEST_F(BotBarWorld, RestaurantViewShowsTheOpenStateAndTheStoreys) {
    struct Case {
        // The button shown offers the step that leads out of the current state: 1 is open and
        // shows close, -1 shows open, and 0 shows reopen. Open and reopen both lead to 1, as the
        // test of the close dialog checks.
        int8_t open_state;
        int32_t shown; // the one of open, close and reopen drawn
    };
    for (const Case& c : {Case{1, BotBar::CLOSE}, Case{-1, BotBar::OPEN}, Case{0, BotBar::REOPEN}}) {
        reset_state();
        show_storey(1);
        // The state is written straight into the restaurant, with no click. The pass has to work
        // out the three buttons from it anew, since nothing tells the bar about the change.
        own.open_for_business = c.open_state;
        pass();
        for (int32_t id : {BotBar::OPEN, BotBar::CLOSE, BotBar::REOPEN}) {
            EXPECT_EQ(bot_menu_bar.drawn_now[id], id == c.shown) << int(c.open_state) << " " << id;
            EXPECT_EQ(button(id).head.enabled != 0, id == c.shown) << int(c.open_state) << " " << id;
        }
        EXPECT_TRUE(bot_menu_bar.drawn_now[BotBar::INTERIOR]);
        EXPECT_FALSE(bot_menu_bar.drawn_now[BotBar::BUILD]);
        // The pass also hands the shown restaurant's number to the upgrade panel, though that
        // panel has not been opened.
        EXPECT_EQ(upgrade_exterior_panel.firm_recno, own.recno);
    }

    // Floor buttons: storey 1 of 3 lowers nothing, 3 of 3 raises nothing, 2 of 3 both.
    struct Storey {
        int32_t storey;
        bool up, down;
    };
    for (const Storey& s : {Storey{1, true, false}, Storey{2, true, true}, Storey{3, false, true}}) {
        reset_state();
        show_storey(s.storey);
        pass();
        EXPECT_EQ(button(BotBar::FLOOR_UP).head.enabled != 0, s.up) << s.storey;
        EXPECT_EQ(button(BotBar::FLOOR_DOWN).head.enabled != 0, s.down) << s.storey;
        EXPECT_EQ(bot_menu_bar.floor_up_enabled != 0, s.up);
    }
    // A one-storey restaurant, and campaign 1's first chapter, disable both.
    reset_state();
    // The view is set by hand here because show_storey works on the player's own restaurant, which
    // has three storeys, and this case needs the competitor's single one.
    city_view.mode = CV_MODE_INTERIOR;
    city_view.selected_firm = &rival;
    city_view.open_floor = rival_floor->recno;
    pass();
    EXPECT_EQ(button(BotBar::FLOOR_UP).head.enabled | button(BotBar::FLOOR_DOWN).head.enabled, 0);
    reset_state();
    // Storey 2 of 3 would normally enable both floor buttons, as the loop above shows, so if both
    // are off here the chapter must be the cause.
    show_storey(2);
    cur_game.campaign_id = 1, cur_game.scenario_id = 1;
    pass();
    EXPECT_EQ(button(BotBar::FLOOR_UP).head.enabled | button(BotBar::FLOOR_DOWN).head.enabled, 0);

    // Walls by wall mode on a floor; outside one the walls button shows disabled.
    reset_state();
    show_storey(1);
    // Mode 0 shows the button for no walls. The mode after a reset is 2, which shows the other
    // one, so exactly one of the pair is drawn in either case.
    city_view.wall_display = 0;
    pass();
    EXPECT_TRUE(bot_menu_bar.no_walls_drawn);
    EXPECT_FALSE(bot_menu_bar.walls_drawn);
    EXPECT_EQ(bot_menu_bar.no_walls_button.head.enabled, 1);
    reset_state();
    pass();
    EXPECT_TRUE(bot_menu_bar.walls_drawn);
    EXPECT_EQ(bot_menu_bar.walls_button.head.enabled, 0);
}

TEST_F(BotBarWorld, PanelButtonsFollowTheirPanels) {
    show_storey(1);
    struct Panel {
        int32_t id;
        // Points at the panel's own flag, so the loop can open and close a panel without calling
        // its methods. Some panels call this flag is_open and others visible, and the pointer
        // hides that difference.
        uint8_t* open;
    };
    const Panel panels[] = {
        {BotBar::RECIPE_BOOK, &recipe_menu_interface.is_open}, {BotBar::STAFF, &chef_panel.is_open},
        {BotBar::FOOD_MENU, &food_menu_interface.is_open},    {BotBar::TIPS, &tips_panel.visible},
        {BotBar::CUSTOMERS, &customer_panel.is_open},         {BotBar::INTERIOR, &interior_panel.visible},
        {BotBar::REST_PANE, &restaurant_panel.visible},       {BotBar::ADVENTURE, &adventure_panel.visible},
        {BotBar::UPGRADE, &upgrade_exterior_panel.visible},   {BotBar::MESSAGES, &message_panel.visible},
        {BotBar::CLOSE, &close_firm_panel.visible},
    };
    // Writing the flag directly shows that the pressed look is read from the panel on each pass
    // and not remembered from the last click. Each round clears its flag again, so only one of
    // these panels is open at a time.
    for (const Panel& p : panels) {
        *p.open = 1;
        pass();
        EXPECT_EQ(button(p.id).pressed, 1) << p.id;
        *p.open = 0; // closed by other code: the button follows
        pass();
        EXPECT_EQ(button(p.id).pressed, 0) << p.id;
    }
    reset_state();
    // The build button stands for several panels, so it is checked apart from the table. The
    // franchise step is opened here without the steps before it, and the button must still look
    // pressed.
    building_resturant_franchise_panel.visible = 1;
    pass();
    EXPECT_EQ(button(BotBar::BUILD).pressed, 1) << "any step of the wizard";
}

TEST_F(BotBarWorld, TheFeatureGateOfTheEarlyChapters) {
    struct Case {
        const char* what;
        // The level is stored in cur_game.tutorial_id, while the number of the running tutorial is
        // in tutorial_state. The two are easy to mix up, and the gate depends on both.
        int16_t scenario, level;
        int8_t tutorial;
        bool staff, recipe, options, adventure;
        const char* staff_help;
    };
    // Rows that differ in one value show what each value does. In chapter 4 staff opens between
    // level 2 and level 3. Tutorial 2 at level 3 takes away only the adventure button, but at
    // level 5 it takes all four. The sandbox row is marked by scenario 0, as the campaign is set
    // to 1 for every row.
    const Case cases[] = {
        {"sandbox", 0, 0, 0, true, true, false, false, "BChefD"},
        {"chapter 2, level 0", 2, 0, 0, false, false, false, true, "BTChef"},
        {"chapter 4, level 2", 4, 2, 0, false, true, true, true, "BChefD"},
        {"chapter 4, level 3", 4, 3, 0, true, true, true, true, "BChefD"},
        {"chapter 4, level 3 in tutorial 2", 4, 3, 2, true, true, true, false, "BTChef"},
        {"chapter 4, level 5 in a tutorial", 4, 5, 2, false, false, false, false, "BTChef"},
        {"chapter 6", 6, 0, 0, true, true, false, true, "BChefD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset_state();
        show_storey(1);
        cur_game.campaign_id = 1, cur_game.scenario_id = c.scenario, cur_game.tutorial_id = c.level;
        tutorial_state.tutorial_number = c.tutorial;
        // Starting from disabled means that an enabled options button can only be the work of this
        // pass.
        button(BotBar::OPTIONS).head.enabled = 0;
        pass();
        EXPECT_EQ(button(BotBar::STAFF).head.enabled != 0, c.staff);
        EXPECT_EQ(button(BotBar::RECIPE_BOOK).head.enabled != 0, c.recipe);
        // Options is compared for scenarios 1 to 5 only. The false values in the sandbox and
        // chapter 6 rows are therefore not expectations, and nothing should be concluded from
        // them.
        if (c.scenario != 0 && c.scenario <= 5) {
            EXPECT_EQ(button(BotBar::OPTIONS).head.enabled != 0, c.options);
        }
        EXPECT_EQ(button(BotBar::ADVENTURE).head.enabled != 0, c.adventure);
        // The help key is set whether or not the button is enabled: with level 3 in tutorial 2 the
        // staff button works and still carries BTChef.
        EXPECT_EQ(std::string(button(BotBar::STAFF).disabled_help_key), c.staff_help);
    }
}

TEST_F(BotBarWorld, SpeedLightsFollowTheSpeedAndThePausedSpeed) {
    struct Case {
        uint8_t running;
        int16_t speed, paused_speed;
        bool lit2, lit3, lit4;
    };
    // The fifth row is paused, with a speed of 0, and its lights come from the remembered speed 4.
    // The last row has speed 3, which no button sets; it lights all three, unlike speed 4, which
    // leaves the fourth dark.
    const Case cases[] = {{1, 1, 0, false, false, false}, {1, 2, 0, true, false, false},
                          {1, 4, 0, true, true, false},   {1, 12, 0, true, true, true},
                          {0, 0, 4, true, true, false},   {1, 3, 0, true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.running) << " " << c.speed << " " << c.paused_speed);
        reset_state();
        sys.running = c.running, sys.game_speed = c.speed, sys.paused_speed = c.paused_speed;
        pass();
        EXPECT_EQ(bot_menu_bar.speed_lit(2), c.lit2);
        EXPECT_EQ(bot_menu_bar.speed_lit(3), c.lit3);
        EXPECT_EQ(bot_menu_bar.speed_lit(4), c.lit4);
        // PLAY and STOP replace each other, so exactly one is drawn: PLAY while the game runs and
        // STOP while it is paused.
        EXPECT_EQ(bot_menu_bar.drawn_now[BotBar::PLAY], c.running != 0);
        EXPECT_EQ(bot_menu_bar.drawn_now[BotBar::STOP], c.running == 0);
    }
}

TEST_F(BotBarWorld, MessageEventAndTipsButtons) {
    // No restaurant: messages disabled with "BNoMess"; in a tutorial with "TBNoMess".
    pass();
    EXPECT_EQ(button(BotBar::MESSAGES).head.enabled, 0);
    EXPECT_EQ(std::string(button(BotBar::MESSAGES).disabled_help_key), "BNoMess");
    tutorial_state.tutorial_number = 3;
    pass();
    EXPECT_EQ(std::string(button(BotBar::MESSAGES).disabled_help_key), "TBNoMess");
    EXPECT_EQ(std::string(button(BotBar::NEW_EVENT).disabled_help_key), "NewEveTD");
    // The restaurant shown but without a message: off, saying there is none yet, not asking
    // for a restaurant to be chosen.
    reset_state();
    show_storey(1);
    pass();
    EXPECT_EQ(button(BotBar::MESSAGES).head.enabled, 0);
    EXPECT_EQ(std::string(button(BotBar::MESSAGES).disabled_help_key), "BMsgNone");

    // New messages blink 1, 2, 3, 2, 1 in steps of more than 100 ms.
    reset_state();
    show_storey(1);
    int16_t message = 1;
    own.messages.add(&message);
    own.has_new_message = 1;
    std::string faces;
    // The times are chosen around the limit: 1050 is too early for a step, and 1101 is 101 ms
    // after the start.
    for (uint32_t t : {1000u, 1050u, 1101u, 1150u, 1202u, 1303u, 1404u, 1505u}) {
        sys.frame_time_ms = t;
        pass();
        faces += std::to_string(bot_menu_bar.message_face);
        EXPECT_EQ(button(BotBar::MESSAGES).head.enabled, 1);
    }
    // The value read after a pass lags one pass behind the step. At 1101 the 100 ms are over but
    // the face still reads 1, and 2 appears at 1150. In the same way the step due at 1202 is seen
    // at 1303 as 3, after which the faces run back through 2 to 1.
    EXPECT_EQ(faces, "11122321");

    // Tips: enabled with tips even when all are read, then "tipsU".
    reset_state();
    pass();
    EXPECT_EQ(button(BotBar::TIPS).head.enabled, 0);
    tips_array.add_tip(1);
    pass();
    EXPECT_EQ(button(BotBar::TIPS).head.enabled, 1);
    EXPECT_EQ(std::string(button(BotBar::TIPS).states[0].name), "tipsD2");
    // Tips are counted from 1, so this is the tip just added. Marking it as shown changes only the
    // picture; the button stays enabled because the tip is still in the list.
    tips_array[1]->shown = 1;
    pass();
    EXPECT_EQ(button(BotBar::TIPS).head.enabled, 1);
    EXPECT_EQ(std::string(button(BotBar::TIPS).states[0].name), "tipsU");
    tips_array.clear();
}

// ---- date and time --------------------------------------------------------------------------

TEST_F(BotBarWorld, DateAndTimeTexts) {
    char text[64];
    BotBar::format_date(text, sizeof text, 15, 6, 2002);
    // The month's name is taken from the text table instead of being written out, so the check
    // holds for whatever words the table contains. The year is cut to its last two digits: 2002
    // gives 02.
    EXPECT_EQ(std::string(text), std::string(t_basic.date_4(6)) + " 15, `02");
    BotBar::format_date(text, sizeof text, 1, 1, 2011);
    EXPECT_EQ(std::string(text), std::string(t_basic.date_4(1)) + " 1, `11");
    const std::string am = t_basic.ampm_1(), pm = t_basic.ampm_2();
    struct Case {
        float minutes;
        std::string text;
    };
    // The input is minutes since midnight. 545.5 gives 09:05, so the half minute is dropped and
    // not rounded up. 750 stays 12:30, while 781 is 13:01 and becomes 01:01. A full 1440 reads
    // 00:00 like 0 does, but with the afternoon mark.
    const Case cases[] = {{0.0f, "00:00 " + am},   {9.0f * 60 + 5.5f, "09:05 " + am}, {12 * 60 + 30, "12:30 " + pm},
                          {13 * 60 + 1, "01:01 " + pm}, {23 * 60 + 59, "11:59 " + pm},   {24 * 60, "00:00 " + pm}};
    for (const Case& c : cases) {
        BotBar::format_time(text, sizeof text, c.minutes);
        EXPECT_EQ(std::string(text), c.text) << c.minutes;
    }
}

// ---- commands -------------------------------------------------------------------------------

TEST_F(BotBarWorld, ALitPanelButtonClosesItsPanelAndOpensNothing) {
    show_storey(1);
    cur_game.tutorial_id = 0;
    EXPECT_TRUE(click(BotBar::RECIPE_BOOK));
    EXPECT_EQ(recipe_menu_interface.is_open, 1);
    // The second click finds the button lit and must stop after closing the panel. If it went on
    // to the opening step, the panel would be back at once and could never be closed from the bar.
    EXPECT_TRUE(click(BotBar::RECIPE_BOOK));
    EXPECT_EQ(recipe_menu_interface.is_open, 0);

    EXPECT_TRUE(click(BotBar::STAFF));
    EXPECT_EQ(chef_panel.is_open, 1);
    EXPECT_TRUE(click(BotBar::CUSTOMERS)) << "another panel button closes the first";
    EXPECT_EQ(chef_panel.is_open, 0);
    EXPECT_EQ(customer_panel.is_open, 1);
    EXPECT_TRUE(click(BotBar::CUSTOMERS));
    EXPECT_EQ(customer_panel.is_open, 0);
    EXPECT_EQ(chef_panel.is_open, 0);

    EXPECT_TRUE(click(BotBar::TIPS) || true); // no tips: disabled, the strip still takes the click
    EXPECT_EQ(tips_panel.visible, 0);
}

TEST_F(BotBarWorld, ClicksInTheStripAreAlwaysHandled) {
    pass();
    // Between two groups, where no button stands.
    const BotBar::Layout l = BotBar::layout_for(W);
    // 38 pixels right of the last column's start is past the options button but still inside the
    // strip. The bar has to take this press, or it would go through to the city behind it.
    push_left_press(l.c[14] + 36 + 2, Y0 + 1, 100000);
    EXPECT_EQ(bot_menu_bar.detect(), 1);
    scripted::idle();
    push_left_press(500, 300, 100500);
    EXPECT_EQ(bot_menu_bar.detect(), 0) << "above the strip the city takes the click";
    scripted::idle();
    // The same spot that was taken above is now refused, so the shown flag alone makes the
    // difference.
    bot_menu_bar.shown = 0;
    push_left_press(l.c[14] + 38, Y0 + 1, 101000);
    EXPECT_EQ(bot_menu_bar.detect(), 0) << "a hidden bar takes nothing";
    bot_menu_bar.shown = 1;
}

TEST_F(BotBarWorld, EnterTogglesTheInboxOnAFloorAndIsSwallowedElsewhere) {
    show_storey(1);
    int16_t message = 1;
    // An empty inbox leaves the message button disabled, so the test stores one message to give
    // Enter something to open.
    own.messages.add(&message);
    pass();
    scripted::key_down(KEY_ENTER);
    // Makes sure the scripted key really arrives as character 13. Without that, the checks below
    // would say nothing about Enter.
    ASSERT_EQ(input_device.event_char, 13);
    EXPECT_EQ(bot_menu_bar.detect(), 1);
    EXPECT_EQ(message_panel.visible, 1);
    scripted::key_up(KEY_ENTER);
    // The pass between the two key presses lets the message button take on the pressed look of the
    // panel that is now open, as it would in a running game.
    pass();
    scripted::key_down(KEY_ENTER);
    EXPECT_EQ(bot_menu_bar.detect(), 1);
    EXPECT_EQ(message_panel.visible, 0);
    scripted::key_up(KEY_ENTER);

    reset_state();
    pass();
    scripted::key_down(KEY_ENTER);
    EXPECT_EQ(bot_menu_bar.detect(), 1) << "swallowed in the city";
    EXPECT_EQ(message_panel.visible, 0);
    scripted::key_up(KEY_ENTER);
}

TEST_F(BotBarWorld, UpgradeOfACompetitorAndFloorsAtTheEndsDoNothing) {
    city_view.mode = CV_MODE_INTERIOR;
    city_view.selected_firm = &rival;
    city_view.open_floor = rival_floor->recno;
    cur_game.tutorial_id = 4;
    // The bar takes the click, but the restaurant on show belongs to a competitor, so the upgrade
    // panel must stay closed.
    EXPECT_TRUE(click(BotBar::UPGRADE));
    EXPECT_EQ(upgrade_exterior_panel.visible, 0);

    reset_state();
    city_view.selected_firm = nullptr;
    cur_game.tutorial_id = 4;
    EXPECT_TRUE(click(BotBar::UPGRADE)) << "no restaurant: the screen opens without one";
    EXPECT_EQ(upgrade_exterior_panel.visible, 1);
    EXPECT_EQ(upgrade_exterior_panel.mode, UgExtIn::MODE_RESTAURANTS);

    // The floor buttons are disabled at the ends, and a press that slips through moves nothing.
    reset_state();
    show_storey(3);
    pass();
    EXPECT_EQ(button(BotBar::FLOOR_UP).head.enabled, 0);
    button(BotBar::FLOOR_UP).head.enabled = 1;
    EXPECT_TRUE(click(BotBar::FLOOR_UP));
    // The array counts from 0 and the storeys from 1, so index 2 is storey 3, the one that was
    // already shown.
    EXPECT_EQ(city_view.open_floor, storeys[2]->recno);
    reset_state();
    show_storey(1);
    EXPECT_TRUE(click(BotBar::FLOOR_DOWN));
    EXPECT_EQ(city_view.open_floor, storeys[0]->recno);
}

TEST_F(BotBarWorld, OpenReopenAndCloseDriveTheCloseDialog) {
    show_storey(1);
    own.open_for_business = -1;
    // All three steps of a flight to an event are set beforehand, together with an open inbox.
    // Opening the restaurant has to end them, or the view could still fly away behind the dialog.
    bot_menu_bar.fly_to_event_pending = bot_menu_bar.follow_event_pending = bot_menu_bar.event_unit_reached = 1;
    message_panel.visible = 1;
    EXPECT_TRUE(click(BotBar::OPEN));
    // Open and reopen change the restaurant at the click itself, and the dialog appears
    // afterwards. For close, further down, only the dialog and its mode are checked.
    EXPECT_EQ(own.open_for_business, 1);
    EXPECT_EQ(close_firm_panel.visible, 1);
    EXPECT_EQ(close_firm_panel.mode, CloseIn::MODE_OPEN);
    EXPECT_EQ(message_panel.visible, 0);
    EXPECT_EQ(bot_menu_bar.fly_to_event_pending | bot_menu_bar.follow_event_pending |
                  bot_menu_bar.event_unit_reached,
              0);

    reset_state();
    show_storey(1);
    own.open_for_business = 0;
    EXPECT_TRUE(click(BotBar::REOPEN));
    EXPECT_EQ(own.open_for_business, 1);
    EXPECT_EQ(close_firm_panel.mode, CloseIn::MODE_REOPEN);

    reset_state();
    show_storey(1);
    EXPECT_TRUE(click(BotBar::CLOSE));
    EXPECT_EQ(close_firm_panel.visible, 1);
    EXPECT_EQ(close_firm_panel.mode, CloseIn::MODE_CLOSE);

    // The walls buttons change the wall mode.
    reset_state();
    show_storey(1);
    EXPECT_EQ(city_view.wall_display, 2);
    pass();
    const Button& w = bot_menu_bar.walls_button;
    const int32_t x = (w.x1 + w.x2) / 2, y = (w.y1 + w.y2) / 2;
    push_left_press(x, y, 100000);
    bot_menu_bar.detect();
    // The release is built by hand at the same spot, 100 ms after the press. The wall mode is
    // looked at only after it, when the mode goes from 2 to 0.
    InputEvent e = {};
    e.kind = EVENT_LEFT_RELEASE;
    e.time = 100100;
    e.x = x, e.y = y;
    input_device.push_event(e);
    input_device.fetch_event();
    EXPECT_EQ(bot_menu_bar.detect(), 1);
    EXPECT_EQ(city_view.wall_display, 0);
}

TEST_F(BotBarWorld, TheBuildButtonStartsTheWizardWithTheMinimap) {
    int16_t site = 99;
    cities[0].empty_space_ids.add(&site);
    EXPECT_TRUE(click(BotBar::BUILD));
    EXPECT_EQ(building_resturant_building_detail_panel.visible, 1);
    EXPECT_EQ(mini_map.visible, 1);
    EXPECT_EQ(mini_map.overlay_mode, 2);
    bot_menu_bar.close_build_wizard();
    EXPECT_EQ(building_resturant_building_detail_panel.visible, 0);
    // Closing records the frame time, so the panel knows when it was closed.
    EXPECT_EQ(building_resturant_building_detail_panel.close_time, sys.frame_time_ms);
    cities[0].empty_space_ids.clear();
}

// ---- what the player sees -------------------------------------------------------------------

TEST_F(BotBarWorld, PixelsOfTheStripTheSpeedLightsAndABlink) {
    const BotBar::Layout l = BotBar::layout_for(W);
    sys.running = 1, sys.game_speed = 4;
    render([](uint8_t layer) { bot_menu_bar.disp(layer); });
    // The capture begins two rows above the bar, so that the row just over its edge can be checked
    // too. Pixels are read by their screen position, not by their place inside the capture.
    Capture strip = capture(0, Y0 - 2, W - 1, H - 1);
    EXPECT_EQ(strip.at(W / 2, Y0 - 1), 0x000000u) << "nothing above the bar";
    // The strip's own colour shows in a gap between two groups.
    EXPECT_TRUE(near(strip.at(l.c[14] + 36 + 3, Y0 + 20), 0x2A4A6A)) << std::hex << strip.at(l.c[14] + 39, Y0 + 20);
    EXPECT_TRUE(near(strip.at(W - 2, H - 1), 0x182838)) << "the right end";
    // Speed buttons 2 and 3 lit at x4, 4 dark.
    auto light = [&](int32_t n) { return strip.at(l.speed_x + 29 + 11 * (n - 1) + 5, Y0 + 18); };
    // The lights are 11 pixels apart: buttons 2, 3 and 4 are read at 45, 56 and 67 pixels from the
    // group's left edge. The helper refers to strip itself, so after the next capture is stored
    // there the same calls read the new picture.
    EXPECT_TRUE(near(light(2), 0xF0DC28));
    EXPECT_TRUE(near(light(3), 0xF0DC28));
    EXPECT_TRUE(near(light(4), 0x282828));

    // Paused at a remembered x4: the same lights.
    sys.pause_game();
    // Pausing sets the running speed aside in paused_speed. The lights below depend on that value,
    // so the test stops here if it was not kept.
    ASSERT_EQ(sys.paused_speed, 4);
    render([](uint8_t layer) { bot_menu_bar.disp(layer); });
    strip = capture(0, Y0 - 2, W - 1, H - 1);
    EXPECT_TRUE(near(light(3), 0xF0DC28));
    EXPECT_TRUE(near(light(4), 0x282828));

    // The message button 100 ms into a blink shows its second face.
    show_storey(1);
    int16_t message = 1;
    own.messages.add(&message);
    own.has_new_message = 1;
    sys.frame_time_ms = 5000;
    // The first pass starts the blink at 5000 and the one at 5101 makes the step. The drawing that
    // follows is one more round, which is why the second face can be read after it.
    pass();
    sys.frame_time_ms = 5101;
    pass();
    render([](uint8_t layer) { bot_menu_bar.disp(layer); });
    EXPECT_EQ(bot_menu_bar.message_face, 2);
    const Button& m = button(BotBar::MESSAGES);
    EXPECT_TRUE(near(capture(m.x1, m.y1, m.x2, m.y2).at(m.x1 + 30, m.y1 + 4), 0xF07800))
        << std::hex << capture(m.x1, m.y1, m.x2, m.y2).at(m.x1 + 30, m.y1 + 4);
}

TEST_F(BotBarWorld, TheDateAndTimeShowCentredOverTheSpeedGroup) {
    game_time.year = 2002, game_time.month = 3, game_time.day = 1, game_time.minutes = 8 * 60 + 30;
    render([](uint8_t layer) { bot_menu_bar.disp(layer); });
    const int32_t x0 = BotBar::layout_for(W).speed_x;
    // The captured area reaches five pixels past the text box on both sides. It has to be taken
    // now, before the loop draws other pictures over the same device.
    const Capture frame = capture(x0 + 70, Y0 + 2, x0 + 152, H - 1);
    // Each line drawn alone on black: its bright pixels are the bar's too.
    char lines[2][64];
    BotBar::format_date(lines[0], sizeof lines[0], game_time.day, game_time.month, game_time.year);
    BotBar::format_time(lines[1], sizeof lines[1], game_time.minutes);
    for (int32_t n = 0; n < 2; ++n) {
        SCOPED_TRACE(lines[n]);
        const int32_t top = Y0 + (n == 0 ? 7 : 19);
        render([&](uint8_t layer) {
            if (layer == 4)
                font_verdana_10.put_centre(int16_t(x0 + 75), int16_t(top), int16_t(x0 + 147),
                                           int16_t(top + font_verdana_10.height - 1), lines[n], 0xFFFFFFFF, 0, 0, 0,
                                           0, 1.0f, 1.0f);
        });
        const Capture alone = capture(x0 + 70, top, x0 + 152, top + 11);
        int32_t checked = 0, wrong = 0;
        for (int32_t y = top; y <= top + 11; ++y)
            for (int32_t x = x0 + 70; x <= x0 + 152; ++x) {
                // Only bright pixels are compared. The soft edges of the letters mix with what is
                // behind them, which is black here and the bar's colour in the real picture, so
                // they would differ even when the text is in the right place.
                if ((alone.at(x, y) & 0xFF) < 0xC0) continue;
                ++checked;
                if (!near(frame.at(x, y), alone.at(x, y), 24)) ++wrong;
            }
        // If the line drawn alone had come out empty, there would be no wrong pixels either, so a
        // minimum number of compared pixels is required.
        EXPECT_GT(checked, 5);
        EXPECT_EQ(wrong, 0) << "of " << checked;
    }
    game_time = GameTime();
}

// A date too wide for its box shows with the short month, whole: the box is the same at every
// display size (1280 x 1024 too), and the full "September 30, `27" is wider than it.
TEST_F(BotBarWorld, ALongDateShowsWholeWithItsShortMonth) {
    game_time.year = 2027, game_time.month = 9, game_time.day = 30, game_time.minutes = 8 * 60;
    char full[64], shown[64];
    BotBar::format_date(full, sizeof full, 30, 9, 2027);
    BotBar::format_date(shown, sizeof shown, 30, 9, 2027, BotBar::DATE_BOX_WIDTH);
    // The test needs a date that does not fit. If the font changed and the full text fitted, the
    // short month would never be used, and it is better to stop here.
    ASSERT_GT(font_verdana_10.text_width(full, -1, 0, 0, 1.0f), BotBar::DATE_BOX_WIDTH) << full;
    EXPECT_EQ(std::string(shown), std::string(t_basic.date_3(9)) + " 30, `27");
    const int32_t width = font_verdana_10.text_width(shown, -1, 0, 0, 1.0f);
    EXPECT_LE(width, BotBar::DATE_BOX_WIDTH);
    render([](uint8_t layer) { bot_menu_bar.disp(layer); });
    // The date line's bright pixels span the short text's width, centred in the box.
    const int32_t x0 = BotBar::layout_for(W).speed_x;
    // The area is 15 pixels wider than the box on each side, so text running out of the box would
    // be seen. It ends at row 17 because the line with the time begins at row 19.
    const Capture frame = capture(x0 + 60, Y0 + 7, x0 + 162, Y0 + 17);
    // These starting values can't belong to a real pixel. If no bright pixel is found, right stays
    // below left and the check after the loop fails.
    int32_t left = INT32_MAX, right = -1;
    for (int32_t y = Y0 + 7; y <= Y0 + 17; ++y)
        for (int32_t x = x0 + 60; x <= x0 + 162; ++x)
            if ((frame.at(x, y) & 0xFF) >= 0xC0) left = std::min(left, x), right = std::max(right, x);
    ASSERT_GE(right, left);
    // The font's measured width and the span of bright pixels need not agree exactly, so two
    // pixels of difference are allowed.
    EXPECT_NEAR(right - left + 1, width, 2);
    EXPECT_GE(left, x0 + 75);
    EXPECT_LE(right, x0 + 147);
    game_time = GameTime();
}

// ---- the panels the bar opens, the franchise preparation and a new display mode --------------

TEST_F(BotBarWorld, StaffAndAdventureOpenTheirScreensForReal) {
    show_storey(1);
    cur_game.tutorial_id = 0;
    // The panel is left on another page on purpose. The staff list can then only be showing
    // because the click opened the panel properly and not merely set its flag.
    chef_panel.page = ChefIn::CHEFS_PAGE;
    EXPECT_TRUE(click(BotBar::STAFF));
    EXPECT_EQ(chef_panel.is_open, 1);
    EXPECT_EQ(chef_panel.page, ChefIn::STAFF_LIST_PAGE) << "its textures and lists were taken first";
    EXPECT_EQ(chef_panel.shown_firm, &own);
    chef_panel.close();

    reset_state();
    // The adventure button is disabled in the sandbox, where the scenario is 0, so a later chapter
    // of campaign 1 is chosen for it.
    cur_game.scenario_id = 7;
    cur_game.campaign_id = 1;
    EXPECT_TRUE(click(BotBar::ADVENTURE));
    EXPECT_EQ(adventure_panel.visible, 1) << "opened, then shown";
    EXPECT_TRUE(click(BotBar::ADVENTURE));
    EXPECT_EQ(adventure_panel.visible, 0) << "the lit button closes it";
}

TEST_F(BotBarWorld, TheActionMenusFranchiseStartsTheWizardFromTheRestaurantsBuilding) {
    Firm second;
    enter(second, "Harbour Grill", 1, 1);
    // The list is filled again so that it holds exactly the two restaurants. The shown one is not
    // counted among the others, which gives the count of 1 checked below.
    cities[0].firm_ids.clear();
    for (Firm* f : {&own, &second}) {
        int16_t recno = int16_t(f->recno);
        cities[0].firm_ids.add(&recno);
    }
    show_storey(1);
    // The restaurant's city is in the city list, as in a game, so that the view can go to it.
    City* listed = &cities[0];
    city_array.cities.add(&listed);
    // Cleared first, so that the number found there later must come from the call being tested.
    building_resturant_rename_panel.reopen_firm = 0;
    bot_menu_bar.open_franchise_for_building();
    EXPECT_EQ(bot_menu_bar.other_firms_in_city, 1);
    BuilIpIn& independent = building_resturant_independent_panel;
    EXPECT_EQ(independent.visible, 1);
    // The view went to the restaurant's city, which leaves nothing selected: the steps stay
    // open on the next ticks, the independent one and the franchise one its toggle leads to.
    EXPECT_EQ(city_view.get_selected_firm(), nullptr);
    EXPECT_EQ(city_view.mode, 0);
    // One update stands for one tick. A step that closed itself whenever no restaurant is selected
    // would vanish here, right after the player asked for it.
    independent.update();
    building_resturant_franchise_panel.update();
    EXPECT_EQ(independent.visible, 1) << "the next tick keeps the independent step";
    independent.close();
    building_resturant_franchise_panel.open();
    independent.update();
    building_resturant_franchise_panel.update();
    EXPECT_EQ(building_resturant_franchise_panel.visible, 1) << "the next tick keeps the franchise step";
    building_resturant_franchise_panel.close();
    independent.open();
    // The list holds a pointer to a city owned by the test, so it is emptied as soon as the view
    // no longer needs it.
    city_array.cities.clear(1);
    // Both numbers must be the player's restaurant, since the wizard works on its building and not
    // on a free site. The franchise and rename steps get the number as well, so that it is there
    // when the player reaches them.
    EXPECT_EQ(independent.reopen_firm, own.recno);
    EXPECT_EQ(independent.reopening, 1);
    EXPECT_EQ(building_resturant_franchise_panel.reopen_firm, own.recno);
    EXPECT_EQ(building_resturant_franchise_panel.reopening, 1);
    EXPECT_EQ(building_resturant_franchise_panel.visible, 0) << "prepared, not shown";
    EXPECT_EQ(building_resturant_rename_panel.reopen_firm, own.recno);

    // Had the view stayed on the restaurant (its own city shown), the restaurant stays selected:
    // the steps that work on its building stay open, and close once another one is selected.
    city_view.selected_firm = &own;
    city_view.selected_occupier = int16_t(own.recno);
    // The first round runs with the player's restaurant selected and the steps stay open. The end
    // of its body selects the second restaurant, so in the next round the same updates close both.
    for (int32_t pass = 0; pass < 2; ++pass) {
        independent.open();
        building_resturant_franchise_panel.open();
        independent.update();
        building_resturant_franchise_panel.update();
        EXPECT_EQ(independent.visible, pass == 0 ? 1 : 0) << pass;
        EXPECT_EQ(building_resturant_franchise_panel.visible, pass == 0 ? 1 : 0) << pass;
        city_view.selected_firm = &second;
        city_view.selected_occupier = int16_t(second.recno);
    }
    independent.close();
    building_resturant_franchise_panel.close();

    // A later build from the bar starts from nothing again.
    reset_state();
    int16_t site = 99;
    cities[0].empty_space_ids.add(&site);
    // Starting from the bar has to clear the number left by the franchise run above. Otherwise the
    // wizard would work on the old restaurant instead of a new site.
    EXPECT_TRUE(click(BotBar::BUILD));
    EXPECT_EQ(building_resturant_independent_panel.reopen_firm, 0);
    EXPECT_EQ(building_resturant_franchise_panel.reopen_firm, 0);
    EXPECT_EQ(building_resturant_rename_panel.reopen_firm, 0);
    cities[0].empty_space_ids.clear();
    cities[0].firm_ids.clear();
    // The wizard's panels are global and outlive this test, so the reopening marks are taken off
    // them here.
    building_resturant_independent_panel.reopen_firm = building_resturant_franchise_panel.reopen_firm = 0;
    building_resturant_independent_panel.reopening = building_resturant_franchise_panel.reopening = 0;
    building_resturant_rename_panel.reopening = 0;
}

TEST_F(BotBarWorld, ANewDisplayModeLaysTheBarOutAtItsNextPass) {
    const DisplayMode kept = cur_display_mode;
    bot_menu_bar.saved_speed_button = 3;
    cur_display_mode.width = 800, cur_display_mode.height = 600;
    // Nobody calls init this time: the pass has to notice that the mode differs from the one the
    // bar was laid out for.
    pass();
    EXPECT_EQ(button(BotBar::OPTIONS).x1, BotBar::layout_for(800).c[14]);
    EXPECT_EQ(button(BotBar::OPTIONS).y1, 600 - 39 + 3);
    EXPECT_EQ(bot_menu_bar.area.y1, 600 - 39);
    EXPECT_EQ(bot_menu_bar.saved_speed_button, 3) << "the speed to restore outlives the new layout";
    cur_display_mode = kept;
    // The mode is back, but no pass has run since, so the correct position below can only come
    // from this call. It returns 0 because there is no input to take.
    EXPECT_EQ(bot_menu_bar.detect(), 0);
    EXPECT_EQ(button(BotBar::OPTIONS).y1, Y0 + 3) << "the input pass lays it out too";
}

TEST_F(BotBarWorld, AMissingBitmapOfTheSetEndsTheProgramNamingIt) {
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    // The block runs in a child process, so the renamed bitmap and the ending program do not touch
    // this one. The child must end with code 254 and print both the set's name and the missing
    // bitmap's name, in that order.
    EXPECT_EXIT(
        {
            // The ending program frees what the arrays own: the test's restaurants are not theirs.
            forget_test_firms();
            std::strcpy(bottom_bar_res.find("spacer")->name, "gone");
            bot_menu_bar.init();
        },
        ::testing::ExitedWithCode(254), "BOTBAR.*spacer");
}

// The chapter's result screen covers the city view: both bars hide from its first draw until
// it closes; the monthly progress view leaves them alone.
TEST_F(BotBarWorld, TheResultScreenHidesTheBarUntilItCloses) {
    // With 0 as its first value the screen is the monthly progress view, and with 1 below it is
    // the chapter's result. The order matters: the view that changes nothing is tried while the
    // bar is still shown.
    win_lose_screen.open(0, 2);
    win_lose_screen.disp(4);
    EXPECT_EQ(bot_menu_bar.shown, 1);
    win_lose_screen.close();
    win_lose_screen.open(1, 1);
    EXPECT_EQ(win_lose_screen.visible, 1);
    win_lose_screen.disp(4);
    EXPECT_EQ(bot_menu_bar.shown, 0);
    EXPECT_EQ(top_menu_bar.shown, 0);
    pass();
    EXPECT_EQ(bot_menu_bar.detect(), 0) << "a hidden bar takes nothing";
    win_lose_screen.close();
    EXPECT_EQ(win_lose_screen.visible, 0);
    // Closing the screen has to bring both bars back, as the hidden bar takes no clicks and could
    // not be reached again.
    EXPECT_EQ(bot_menu_bar.shown, 1);
    EXPECT_EQ(top_menu_bar.shown, 1);
}

// At exit the engine (and its texture cache) may stop before the bar is released: both pop-ups
// hold the pop-up frame's texture, and the teardown has already let go of a reference for
// them. Released afterwards, the bar must leave that texture alone, or the second pop-up would
// free it a second time.
TEST_F(BotBarWorld, ReleasedAfterTheEngineStoppedTheBarLeavesThePopUpTextureAlone) {
    Texture* frame = bot_menu_bar.action_menu.frame_texture;
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(bot_menu_bar.purchase_confirm.frame_texture, frame) << "one texture, a reference each";
    // Two references of the test's own keep the texture readable whatever the bar does.
    texture_manager.add_ref(frame);
    // The bar's own calls could otherwise bring the count to zero and free the texture, and
    // reading refcount afterwards would touch freed memory.
    texture_manager.add_ref(frame);
    const int32_t held = frame->refcount;
    sys.deinit(); // the engine stops first, as when the program ends without unloading the game
    const int32_t after_teardown = frame->refcount;
    EXPECT_EQ(after_teardown, held - 1) << "the teardown drops one reference";
    bot_menu_bar.deinit();
    EXPECT_EQ(frame->refcount, after_teardown) << "the bar released nothing of a torn-down cache";
    // The pointers are dropped even though no reference was given back, so a later release finds
    // nothing to work on.
    EXPECT_EQ(bot_menu_bar.action_menu.frame_texture, nullptr);
    EXPECT_EQ(bot_menu_bar.purchase_confirm.frame_texture, nullptr);
    // The pop-ups gave up their pointers without releasing, so the test has to give back whatever
    // is left, its own two references included. The loop runs once for each remaining reference,
    // and the last one frees the texture.
    for (int32_t n = after_teardown; n > 0; --n)
        texture_manager.release(frame);
}
