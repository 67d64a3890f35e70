// Campaign one's first chapter played as a newcomer plays it, on the whole program over the
// sample data: the title menu's New game, the campaign book, the intro's lines clicked through,
// the greeting, and the first tutorial followed box by box with the mouse moves, clicks and keys
// it asks for. Then the top speed for two game months: the Corner Bistro, staffed, stocked with a
// menu and opened by the chapter's script, seats its guests, serves them and is paid, and the
// month summaries show its takings, the clock running on after each. Northbay's chapter plays
// the same way, with the pantry's tile level between the tutorial and the months.
#include "ServeInput.h"
#include "city/Building.h"
#include "city/City.h"
#include "contest/TileGame.h"
#include "contest/TileGameIn.h"
#include "contest/TileWinLos.h"
#include "firm/Firm.h"
#include "food/FoodMenu.h"
#include "food/RecipeRes.h"
#include "food/RecipeArray.h"
#include "game/EndCond.h"
#include "game/Game.h"
#include "tables/EndCondRes.h"
#include "game/GameTime.h"
#include "game/Tutorial.h"
#include "game/TutorialBox.h"
#include "game/TutorialPanel.h"
#include "game/Help.h"
#include "shell/MouseCursor.h"
#include "interior/Occupier.h"
#include "mesh/Actor.h"
#include "platform/math/MathLib.h"
#include "people/UnitCustomer.h"
#include "shell/Sys.h"
#include "scene/View3D.h"
#include "scene/ViewCamera.h"
#include "screens/build/InterIn.h"
#include "screens/front/MainMenu.h"
#include "screens/front/OpMenu.h"
#include "screens/front/SelCmp.h"
#include "screens/front/WinLosIn.h"
#include "screens/hud/BotBar.h"
#include "screens/hud/EndMonth.h"
#include "screens/hud/TopBar.h"
#include "script/DialogSystem.h"
#include "shell/DisplayMode.h"
#include "shell/InputHold.h"
#include "render/VideoConfig.h"
#include "view/BaseView.h"
#include "view/CityView.h"
#include "view/ObjectType.h"
#include "scene/ActorArray.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <set>

namespace {
class CampaignOnePlay : public ServeInput {
protected:
    // The campaign played is forgotten with its game, so that a test after this one starts
    // where a newly started program does.
    void TearDown() override {
        ServeInput::TearDown();
        cur_game.campaign_id = cur_game.scenario_id = 0;
    }
    // Guests of the restaurant seen seated at a table, and seen paying. With MORVANTA_TRACE_VISIT
    // set, every task step of its guests and chefs is traced with the game's time.
    std::set<int32_t> seated, paid;
    // The wages of each month summary read, beside its takings.
    std::vector<float> wages;

    static Firm* own_restaurant(const char* name) {
        City* city = city_view.get_city();
        for (int32_t f = 1; city && f <= city->get_firm_count(); ++f)
            if (Firm* firm = city->get_firm(f); firm && !std::strcmp(firm->get_name(), name)) return firm;
        return nullptr;
    }
    static std::string last_box() {
        return platform_message_box_shown_count() ? platform_message_box_last_text() : "";
    }
    // The title menu's New game and the campaign book's picture of the campaign.
    void open_campaign(int32_t campaign) {
        open_title();
        if (HasFatalFailure()) return;
        campaign_from_the_title(campaign);
    }
    // The program started on its title menu, at the smallest screen, without sound.
    void open_title() {
        // The smallest screen the game offers, so that the months of play draw quickly.
        video_config.width = 800;
        video_config.height = 600;
        sys.apply_video_config(0);
        start_program();
        // A fixed seed then plays the same months however fast the machine is.
        play_without_sound();
        main_menu.load_textures();
        main_menu.open();
        input_frame();
        ASSERT_TRUE(main_menu.is_visible());
    }
    // The shown title menu's New game and the book's picture of the campaign.
    void campaign_from_the_title(int32_t campaign) {
        if (main_menu.logo_stage) click_at(cur_display_mode.width / 2, 10);
        click(main_menu.buttons[MainMenu::ROW_NEW]);
        ASSERT_TRUE(select_campaign_panel.is_visible());
        for (int32_t i = 0; i < 5; ++i)
            input_frame();
        click(campaign == 1 ? select_campaign_panel.campaign_1_button : select_campaign_panel.campaign_2_button);
        if (select_campaign_panel.warning.state & PopUpWin::OPEN) click(select_campaign_panel.warning.ok_button);
    }
    // Every line a script says, clicked on as the player reads it, until none is up.
    void read_lines() {
        for (int32_t i = 0; i < 200 && (dialog_system.get_dialog_count() || input_hold_frames > 0); ++i) {
            if (input_hold_frames > 0 || !shown_dialog())
                input_frame();
            else
                click_at(dialog_system.x + dialog_system.width / 2, dialog_system.y + dialog_system.height / 2);
        }
    }
    // The lesson each campaign opens with: the tour of Baytown, the staff screen in Northbay.
    static int32_t opening_lesson() { return cur_game.campaign_id == 2 ? 12 : 1; }
    // The tutorial panel's Next; false when the panel shows no Next.
    void next() {
        ASSERT_TRUE(tutorial_panel.next_button_shown()) << "step " << int(tutorial_state.get_cur_step());
        const int32_t step = tutorial_state.get_cur_step();
        click(tutorial_panel.next_button);
        ASSERT_EQ(tutorial_state.get_cur_step(), step + 1) << "Next moves on";
    }
    void click_key(const HelpKeyRects& rects, const char* key) {
        const ::ScreenRect* r = rects.find(key);
        ASSERT_NE(r, nullptr) << key;
        click_at((r->x1 + r->x2) / 2, (r->y1 + r->y2) / 2);
    }
    // A double click on the restaurant's building, the camera first turned onto it: on its
    // walls, the city's own geometry, where a player clicks (not on one of its upgrade pieces,
    // the only actors a building has).
    void double_click_building(Firm* firm) {
        const float w = float(firm->get_width()) * Occupier::CELL_SIZE,
                    h = float(firm->get_height()) * Occupier::CELL_SIZE;
        D3DVECTOR centre{w / 2, h / 2, 80};
        point_transform(centre, firm->model_matrix);
        ViewCamera camera = *city_view.default_camera;
        camera.target = centre;
        camera.tilt = 0.6f;
        camera.distance = 900;
        city_view.view3d->set_camera(&camera);
        city_view.camera_manager.current = city_view.camera_manager.target = camera;
        city_view.camera_manager.progress = 1.0f;
        input_frame();
        int32_t sx = 0, sy = 0;
        float depth = 0;
        ASSERT_TRUE(city_view.view3d->project(centre, &sx, &sy, &depth));
        float point[3];
        Actor* hit = nullptr;
        ASSERT_NE(city_view.pick_actor(sx, sy, point, ~0u, ~0u, &hit), nullptr) << "something under the mouse";
        // The walls are the building's own pieces: a piece hit there is the restaurant's.
        EXPECT_TRUE(!hit || !hit->owner || hit->owner->type != OBJ_BUILDING ||
                    static_cast<Building*>(hit->owner) == static_cast<Building*>(firm))
            << "the restaurant's walls, not another building's";
        double_click_at(sx, sy);
    }
    // The mouse rests on a locked tab: after the help's delay a box of its title and text (the
    // lock's reason, from the help resource) is drawn under the pointer.
    void locked_tab_says_why(const Button& tab) {
        const HelpEntry* entry = help.find_entry("m_fur_d");
        ASSERT_NE(entry, nullptr) << "the locked furniture tab's help";
        EXPECT_NE(std::string(entry->text).find("Locked"), std::string::npos) << entry->text;
        const int32_t mx = (tab.x1 + tab.x2) / 2, my = (tab.y1 + tab.y2) / 2;
        const int32_t top = my + mouse_cursor.height;
        const uint8_t level = game_option.help_level;
        game_option.help_level = 2; // the options' default
        hover(mx, my);
        const ::PlayerInput::ScreenRect before = screen_rect(mx, top, mx + 150, top + 40);
        for (int32_t i = 0; i < 60; ++i)
            hover(mx, my); // more than the help's delays of the steady clock
        const ::PlayerInput::ScreenRect after = screen_rect(mx, top, mx + 150, top + 40);
        int32_t changed = 0;
        for (size_t k = 0; k < before.pixels.size() && k < after.pixels.size(); ++k)
            changed += pixel_gap(before.pixels[k], after.pixels[k]) > 24;
        EXPECT_GT(changed, 150 * 40 / 2) << "the help box under the pointer";
        EXPECT_GT(standing_out(after, 64), 40) << "with its text";
        game_option.help_level = level;
    }
    // The first tutorial followed box by box: Next where a box only tells, and what a box asks
    // for where it asks (Space, the top bar's arrows and Leave, a double click on the
    // restaurant, the catalogue's button, tab, an item and a kind), up to its last box.
    void follow_first_tutorial() {
        // Boxes 1 and 2: Next; box 3 asks for Space, which selects the player's restaurant.
        for (int32_t i = 0; i < 2 && tutorial_state.get_cur_step() < 2; ++i)
            next();
        key(KEY_SPACE);
        const Firm* selected = city_view.get_selected_firm();
        ASSERT_NE(selected, nullptr) << "Space selects a restaurant";
        EXPECT_EQ(selected->group_recno, BotBar::PLAYER_GROUP) << "of the player's";
        for (int32_t step = 2; step < 7; ++step)
            next();
        // Box 9 asks to enter a restaurant, by a double click or the top bar's arrows: Space went
        // in already, or the arrow does; box 10: Leave.
        click(tutorial_panel.next_button);
        if (tutorial_state.get_cur_step() == 8) click_key(top_menu_bar.buttons, "NextRest");
        for (int32_t i = 0; i < 20 && tutorial_state.get_cur_step() == 8; ++i)
            input_frame();
        ASSERT_EQ(tutorial_state.get_cur_step(), 9) << "a restaurant entered";
        click_key(top_menu_bar.buttons, "Leave");
        for (int32_t i = 0; i < 20 && tutorial_state.get_cur_step() == 9; ++i)
            input_frame();
        ASSERT_EQ(tutorial_state.get_cur_step(), 10) << "back in the street";
        // Box 11: a double click on the restaurant's building enters it again.
        double_click_building(restaurant);

        for (int32_t i = 0; i < 60 && tutorial_state.get_cur_step() == 10; ++i)
            input_frame();
        ASSERT_EQ(tutorial_state.get_cur_step(), 11) << "entered by the double click";
        next();
        // The catalogue: its button, its furniture tab, Next, an item of the tab, Next past the
        // wall, Next, the decoration kind, Next.
        click(bot_menu_bar.bar_buttons[BotBar::INTERIOR]);
        ASSERT_TRUE(interior_panel.visible);
        ASSERT_EQ(tutorial_state.get_cur_step(), 13);
        // The box names the tab it asks for, which the chapter leaves open; a tab it locks says
        // why when the mouse rests on it, and takes no click.
        ASSERT_NE(tutorial_state.get_cur_box(), nullptr);
        EXPECT_NE(std::string(tutorial_state.get_cur_box()->text).find("Dec"), std::string::npos);
        for (Button* b : interior_panel.main_tabs) {
            if (InterIn::kind_of(b) == 2) EXPECT_TRUE(b->head.enabled) << "the tab the box asks for";
            if (InterIn::kind_of(b) != 1) continue;
            EXPECT_FALSE(b->head.enabled) << "the furniture is locked in this chapter";
            locked_tab_says_why(*b);
            click(*b);
            EXPECT_EQ(tutorial_state.get_cur_step(), 13) << "a locked tab takes no click";
        }
        for (Button* b : interior_panel.main_tabs)
            if (InterIn::kind_of(b) == 2) click(*b);
        ASSERT_EQ(tutorial_state.get_cur_step(), 14) << "the furniture tab";
        next();
        ASSERT_FALSE(interior_panel.cells.empty());
        click(*interior_panel.cells[size_t(interior_panel.first_shown_cell())]);
        for (int32_t i = 0; i < 5 && tutorial_state.get_cur_step() == 15; ++i)
            input_frame();
        ASSERT_EQ(tutorial_state.get_cur_step(), 16) << "an item picked";
        next();
        next();
        for (Button* b : interior_panel.sub_tabs)
            if (InterIn::kind_of(b) == 4) click(*b);
        for (int32_t i = 0; i < 5 && tutorial_state.get_cur_step() == 18; ++i)
            input_frame();
        ASSERT_EQ(tutorial_state.get_cur_step(), 19) << "the decoration kind";
        next();
    }
    // The tutorial's Done, then speed 4 for two game months: guests are seated and pay, and
    // the month summaries book takings.
    // `after_tutorial` plays what the chapter's script brings once the clock runs.
    void finish_and_earn(const std::function<void()>& after_tutorial = nullptr) {
        // The last box: Done ends the tutorial and the clock runs.
        ASSERT_TRUE(tutorial_state.finished);
        click(tutorial_panel.complete_button);
        EXPECT_EQ(tutorial_state.tutorial_number, 0);
        EXPECT_NE(sys.running, 0) << "the clock runs once the tutorial is done";
        if (interior_panel.visible) click(interior_panel.close_button);
        if (after_tutorial) {
            after_tutorial();
            if (HasFatalFailure()) return;
        }

        // Speed 4 for two game months.
        click(bot_menu_bar.bar_buttons[BotBar::SPEED_4]);
        ASSERT_EQ(sys.game_speed, 12);
        std::vector<float> takings;
        play_months(restaurant, 2, takings);
        EXPECT_FALSE(seated.empty()) << "guests sit at the restaurant's tables";
        EXPECT_FALSE(paid.empty()) << "and pay";
        // The chapter is won at the end of the first month whose takings meet its revenue goal
        // (its won board ends the play there); two months are played when none does, and a
        // chapter without a revenue goal (Northbay asks for three restaurants) is not won by
        // one restaurant's two months.
        const float goal = revenue_goal();
        size_t months = takings.size();
        for (size_t k = 0; k < takings.size(); ++k)
            if (goal > 0 && takings[k] >= goal) {
                months = k + 1;
                break;
            }
        EXPECT_EQ(takings.size(), months) << "months played up to the first that meets the goal of " << goal;
        ASSERT_EQ(chapter_won(), goal > 0 && takings.back() >= goal) << "takings " << takings.back();
        if (!chapter_won()) EXPECT_EQ(takings.size(), 2u);
        // The guests of a month's last hours may pay after midnight, in the next month.
        EXPECT_GT(*std::max_element(takings.begin(), takings.end()), 0) << "a month summary books the company's takings";
    }
    template <class Cond> void frames_until(Cond cond, int32_t most = 400) {
        for (int32_t i = 0; i < most && !cond(); ++i)
            input_frame();
    }
    void click_tile(const TileCell& c) { click_at(c.base.x1 + 22, c.base.y1 + 22); }
    // Northbay's pantry visit: the campaign's script enters the Bay Pantry, whose script opens
    // the harbour's tile level with its tutorial. The tutorial's pointed pair is swapped and its
    // pages turned with Next; in the level the player swaps the pair the hint shows, and its
    // goals are then taken as met (the level's play is the tile game's own tests' matter); the
    // result window's Next brings the player back to the city.
    void play_pantry_tiles() {
        frames_until([] { return tile_game_panel.visible && tile_game.state == TileGame::READY; });
        ASSERT_EQ(sys.view_mode, VIEW_MODE_PLACE) << "the pantry's visit";
        ASSERT_TRUE(tile_game_panel.visible);
        TileTutorialBox& box = tile_game_panel.tutorial_box;
        frames_until([&] { return box.page == 1 && box.has_pointed_cells(); });
        ASSERT_TRUE(box.has_pointed_cells());
        click_tile(*tile_game.get_cell(box.pointed_row[0], box.pointed_column[0]));
        click_tile(*tile_game.get_cell(box.pointed_row[1], box.pointed_column[1]));
        frames_until([&] { return box.page >= 3; });
        for (int32_t i = 0; i < 4 && tile_game.tutorial; ++i) {
            click(box.next_button);
            frames_until([&] { return !tile_game.tutorial || box.page == 5 || box.page == 7; }, 20);
        }
        ASSERT_EQ(tile_game.tutorial, 0) << "the tutorial's pages read";
        frames_until([] { return tile_game.state == TileGame::READY; });
        ASSERT_NE(tile_game.get_hint_cell(0), nullptr);
        click_tile(*tile_game.get_hint_cell(0));
        click_tile(*tile_game.get_hint_cell(1));
        for (int32_t t = 1; t <= tile_game.type_count; ++t)
            if (tile_game.get_goal(t) > 0) tile_game.collected[size_t(t - 1)] = tile_game.get_goal(t);
        // The board settles its cascade before the goals are looked at: a long one takes a
        // thousand frames and more.
        frames_until([] { return tile_game_win_lose_panel.visible != 0; }, 4000);
        ASSERT_TRUE(tile_game_win_lose_panel.visible);
        frames_until([] { return tile_game.shown_score == tile_game.score; });
        click(tile_game_win_lose_panel.next_button);
        frames_until([] { return sys.view_mode == VIEW_MODE_CITY; }, 50);
        ASSERT_EQ(sys.view_mode, VIEW_MODE_CITY) << "back in Northbay";
    }
    // The month's end as the player meets it: the summary once the restaurant has closed for the
    // night (its takings noted), its Proceed, then the chapter's progress board and its OK.
    void read_month_end(std::vector<float>& takings, int16_t speed) {
        bool summary = false;
        for (int32_t k = 0; k < 4000; ++k) {
            if (shown_dialog()) {
                answer_dialogs();
            } else if (end_of_month_report.showing()) {
                // With two restaurants the summary shows the selected one's page first, then
                // the company's: the company's takings are what is noted.
                input_frame();
                if (!summary) takings.push_back(0), wages.push_back(0);
                const MonthFigures figures = end_of_month_report.figures();
                takings.back() = figures.revenue;
                wages.back() = figures.lines[LINE_WAGES];
                summary = true;
                EXPECT_EQ(sys.running, 0) << "the clock stands while the summary is read";
                click(end_of_month_report.proceed_button);
            } else if (win_lose_screen.is_visible() && (win_lose_screen.progress_popup.state & PopUpWin::OPEN) &&
                       summary) {
                input_frame();
                click(win_lose_screen.progress_popup.ok_button);
            } else if (summary && !end_of_month_report.visible && !win_lose_screen.is_visible()) {
                break;
            } else if (summary && !end_of_month_report.visible && chapter_won()) {
                break; // the chapter's goals were met at the month's end: its won board ends it
            } else {
                play_frame();
            }
        }
        ASSERT_TRUE(summary) << "the month summary";
        std::printf("month summary: revenue %.0f, wages %.0f\n", takings.back(), wages.back());
        guests.print("the days so far");
        if (chapter_won()) return; // the won board holds the clock: the chapter is over
        input_frame();
        EXPECT_NE(sys.running, 0) << "the clock runs again";
        EXPECT_EQ(sys.game_speed, speed) << "at the speed it had";
    }
    // Campaign one from the title menu: the intro's camera flight, its lines clicked on as they
    // come, then in Baytown the greeting, the harbour's scene and the first tutorial with the
    // clock held.
    void open_baytown(bool title_shown = false) {
        if (title_shown)
            campaign_from_the_title(1);
        else
            open_campaign(1);
        ASSERT_EQ(sys.view_mode, VIEW_MODE_PLACE) << "the intro";
        for (int32_t i = 0; i < 1500 && sys.view_mode != VIEW_MODE_CITY; ++i) {
            if (input_hold_frames > 0 || !shown_dialog())
                input_frame();
            else
                click_at(dialog_system.x + dialog_system.width / 2, dialog_system.y + dialog_system.height / 2);
        }
        ASSERT_EQ(sys.view_mode, VIEW_MODE_CITY);
        ASSERT_EQ(int(cur_game.campaign_id), 1);
        ASSERT_EQ(int(cur_game.scenario_id), 1);
        for (int32_t i = 0; i < 10 && !dialog_system.get_dialog_count(); ++i)
            input_frame();
        read_lines();
        wait_out_harbour_scene([] { input_frame(); });
        for (int32_t i = 0; i < 10 && !tutorial_state.tutorial_number; ++i)
            input_frame();
        ASSERT_EQ(tutorial_state.tutorial_number, 1);
        EXPECT_EQ(sys.running, 0);
        restaurant = own_restaurant("Corner Bistro");
        ASSERT_NE(restaurant, nullptr);
    }
    // The tutorial's panel hidden at its second box, and the game played on for `seconds` of
    // the clock at the speed the player had: the player stays in the city, the tutorial
    // current at that box, until the panel is shown again.
    void hide_tutorial_and_play_on(int32_t seconds) {
        next();
        const int16_t speed = sys.paused_speed;
        click(tutorial_panel.minimize_button);
        ASSERT_TRUE(tutorial_panel.minimized);
        ASSERT_NE(sys.running, 0) << "hiding the panel starts the clock";
        EXPECT_EQ(sys.game_speed, speed) << "at the speed the player had";
        for (int32_t i = 0; i < seconds * 10; ++i) {
            long_step();
            if (shown_dialog()) answer_dialogs();
        }
        EXPECT_EQ(sys.view_mode, VIEW_MODE_CITY) << "still in the city, not taken to a place";
        EXPECT_EQ(dialog_system.get_dialog_count(), 0) << "no chapter line said";
        EXPECT_EQ(tutorial_state.tutorial_number, opening_lesson()) << "the tutorial stays the current one";
        EXPECT_EQ(tutorial_state.get_cur_step(), 1);
        EXPECT_TRUE(tutorial_panel.minimized);
        click(tutorial_panel.maximize_button);
        EXPECT_FALSE(tutorial_panel.minimized);
        if (tutorial_state.get_cur_step() < tutorial_state.box_count - 1)
            EXPECT_TRUE(tutorial_panel.next_button_shown()) << "shown again at its box";
        EXPECT_EQ(last_box(), "");
    }
    // Frames of play at the speed the player set, a dialog that comes up answered, watching the
    // restaurant's guests; until the month has changed `months` times and its summaries were read.
    void play_months(Firm* firm, int32_t months, std::vector<float>& takings) {
        int32_t month = game_time.month;
        const int16_t speed = sys.game_speed;
        for (int32_t i = 0; i < 40000 && int32_t(takings.size()) < months; ++i) {
            play_frame();
            if (trace && i % 500 == 0)
                fprintf(stderr, "frame %d date %d/%d %.0f speed %d running %d guests %zu/%zu rev %.0f tut %d eom %d\n", i,
                        game_time.month, game_time.day, game_time.minutes, sys.game_speed, sys.running, seated.size(),
                        paid.size(), firm->get_this_month_amount(0), tutorial_state.tutorial_number,
                        end_of_month_report.visible);
            for (int32_t n = 1; n <= firm->get_unit_count(); ++n)
                if (Unit* u = firm->get_unit(n);
                    trace && u && (u->as_customer() || u->unit_type == Unit::TYPE_CHEF)) {
                    static std::map<int32_t, int32_t> last;
                    const int32_t st = u->task.task_id * 100 + u->task.task_step;
                    if (last[u->recno] != st) {
                        last[u->recno] = st;
                        fprintf(stderr, "  %d/%d %.0f %s %d task %d step %d\n", game_time.month, game_time.day,
                                game_time.minutes, u->as_customer() ? "guest" : "chef", u->recno, u->task.task_id,
                                u->task.task_step);
                    }
                }
            for (int32_t n = 1; n <= firm->get_unit_count(); ++n)
                if (Unit* u = firm->get_unit(n);
                    u && u->as_customer() && u->task.task_id == UnitCustomer::TASK_HAVE_MEAL) {
                    if (u->task.task_step >= UnitCustomer::STEP_WAIT_ORDER) seated.insert(u->recno);
                    if (u->task.task_step == UnitCustomer::STEP_PAY) paid.insert(u->recno);
                }
            if (game_time.month == month) continue;
            month = game_time.month;
            read_month_end(takings, speed);
            if (chapter_won()) break;
        }
    }
    // The chapter's goal of monthly revenue, 0 when it has none.
    static float revenue_goal() {
        for (const EndCond& cond : cur_game.end_conds[0])
            if (const int32_t kind = cond.get_kind();
                kind > 0 && !std::strcmp(EndCondRes::KIND_NAMES[kind - 1], "Monthly Revenue"))
                return cond.target;
        return 0;
    }
    static bool chapter_won() {
        return win_lose_screen.is_visible() && win_lose_screen.mode == WinLosIn::MODE_END && win_lose_screen.result == 1;
    }
};
} // namespace

TEST_F(CampaignOnePlay, TheFirstChapterEarnsAsItsTutorialLeads) {
    misc.set_random_seed(1);
    use_steady_clock();
    open_baytown();
    if (HasFatalFailure()) return;

    // The box that shows the panel's hide button: hidden, the game runs at the speed it had
    // for more than the minute after which the chapter's script has a guest talk to the chef;
    // the chapter waits for the tutorial's end. Shown again, the tutorial goes on.
    hide_tutorial_and_play_on(70);
    if (HasFatalFailure()) return;

    // The chapter's script readied the bistro: its staff, a menu of several mains with a
    // starter and a dessert, and its doors open.
    for (int32_t type : {int32_t(Unit::TYPE_CHEF), 5, 7})
        EXPECT_GE(staff_of(type), 1) << "staff of kind " << type;
    const FoodMenu* menu = restaurant->get_food_menu();
    ASSERT_NE(menu, nullptr);
    EXPECT_GE(menu->get_dish_count(), 5);
    EXPECT_GE(menu->get_beverage_count(), 1);
    EXPECT_EQ(restaurant->open_for_business, 1);

    follow_first_tutorial();
    if (HasFatalFailure()) return;
    finish_and_earn();
    EXPECT_EQ(last_box(), "");
    // The bistro stands on its ground storey alone, where its tables are: over the two days
    // most guests who come in sit down at one (seven in ten in play, under half before the
    // tables stood there), and a good part of them are served and pay (about half).
    guests.print("two days");
    EXPECT_GE(guests.seated * 2, guests.came_in) << "most guests who come in find a table";
    EXPECT_GE(guests.paid * 5, guests.came_in) << "and a fifth of them at least pay";
}

// Northbay's chapter: the tutorial followed as in Baytown (its panel hidden a while), then, once
// it is done and the clock runs, the campaign's script takes the player to the Bay Pantry for
// the harbour's tile level (its tutorial pages and the level played), back to the city, and two
// months of play.
TEST_F(CampaignOnePlay, NorthbaysFirstChapterEarnsAsItsTutorialLeads) {
    misc.set_random_seed(1);
    use_steady_clock();
    open_campaign(2);
    ASSERT_EQ(sys.view_mode, VIEW_MODE_CITY);
    ASSERT_EQ(int(cur_game.campaign_id), 2);
    for (int32_t i = 0; i < 10 && !tutorial_state.tutorial_number; ++i)
        input_frame();
    ASSERT_EQ(tutorial_state.tutorial_number, 12) << "the campaign's own first lesson";
    EXPECT_EQ(sys.running, 0) << "the tutorial holds the clock";
    ASSERT_NE(tutorial_state.get_cur_box(), nullptr);
    const std::string text = tutorial_state.get_cur_box()->text;
    EXPECT_NE(text.find("Northbay"), std::string::npos) << text;
    EXPECT_NE(text.find("Bay Loft"), std::string::npos) << text;
    restaurant = own_restaurant("Bay Loft");
    ASSERT_NE(restaurant, nullptr);
    const FoodMenu* menu = restaurant->get_food_menu();
    ASSERT_NE(menu, nullptr);
    EXPECT_GE(menu->get_dish_count(), 4);
    EXPECT_GE(menu->get_beverage_count(), 1);
    EXPECT_EQ(restaurant->open_for_business, 1);

    // Its second box's panel hidden, the game played on a while: the chapter's visit to the Bay
    // Pantry waits for the lesson's end; shown again at its last box, Done ends it.
    hide_tutorial_and_play_on(5);
    if (HasFatalFailure()) return;
    ASSERT_EQ(tutorial_state.get_cur_step(), tutorial_state.box_count - 1) << "the last box";
    finish_and_earn([this] { play_pantry_tiles(); });
    EXPECT_EQ(last_box(), "");
    // The loft seats its guests at the ground storey's tables first, served straight from the
    // kitchen's counter: over the two days most guests who sit down are served and pay (two in
    // three to three in four in play; an eighth when every table stood upstairs and each dish
    // waited for the porter between his long turns at the washing).
    guests.print("two days");
    EXPECT_GE(guests.seated * 2, guests.came_in) << "most guests who come in find a table";
    EXPECT_GE(guests.served * 2, guests.seated) << "most guests who sit down are served";
    EXPECT_GE(guests.paid * 2, guests.seated) << "and pay";
}

// Campaign one opens with its tour of Baytown; given up for the title menu, campaign two then
// opens with its own first lesson, whose first box greets the player in Northbay: not the first
// campaign's text, which it showed before.
TEST_F(CampaignOnePlay, EachCampaignOpensWithItsOwnLesson) {
    use_steady_clock();
    open_baytown();
    if (HasFatalFailure()) return;
    ASSERT_NE(tutorial_state.get_cur_box(), nullptr);
    const std::string baytown = tutorial_state.get_cur_box()->text;

    option_menu.quit_to_title(0);
    input_frame();
    ASSERT_TRUE(main_menu.is_visible());
    ASSERT_EQ(tutorial_state.tutorial_number, 0) << "the lesson ends with the game";
    for (int32_t i = 0; i < 30 && (i < 5 || input_hold_frames > 0); ++i)
        input_frame();
    choose_campaign_on_title(2);
    if (HasFatalFailure()) return;
    for (int32_t i = 0; i < 10 && !tutorial_state.tutorial_number; ++i)
        input_frame();
    ASSERT_EQ(tutorial_state.tutorial_number, 12) << "the second campaign's own lesson";
    ASSERT_NE(tutorial_state.get_cur_box(), nullptr);
    const std::string northbay = tutorial_state.get_cur_box()->text;
    EXPECT_NE(northbay, baytown);
    EXPECT_NE(northbay.find("Northbay"), std::string::npos) << northbay;
    EXPECT_EQ(baytown.find("Northbay"), std::string::npos) << baytown;
    option_menu.quit_to_title(0);
}

// A second game of the campaign, begun from the title menu after the first, starts as the
// first did: its city cues its music at once (not only when the interval since the first
// game's cue has run out), its guests' complaint look is drawn anew, and after the greeting,
// the harbour's scene and the lesson's hidden panel it holds the same staff and cash at the
// same time of day. (The title's own background city runs its traffic for as many frames as
// the title was shown, so the two games' random numbers are not compared.)
TEST_F(CampaignOnePlay, ASecondGameFromTheTitleStartsClean) {
    use_steady_clock();
    struct Seen {
        int32_t day = 0, units = 0;
        float minutes = 0, cash = 0;
        bool operator==(const Seen&) const = default;
    };
    std::vector<Seen> games;
    open_title();
    if (HasFatalFailure()) return;
    for (int32_t game = 0; game < 2; ++game) {
        SCOPED_TRACE(game + 1);
        misc.set_random_seed(5);
        const uint32_t begun = Misc::get_time();
        open_baytown(true);
        if (HasFatalFailure()) return;
        EXPECT_GE(city_music_cue_time, begun) << "the city's music cued in this game";
        EXPECT_EQ(UnitCustomer::complaint_item, 0) << "no complaint look drawn before a guest complains";
        hide_tutorial_and_play_on(20);
        if (HasFatalFailure()) return;
        games.push_back({game_time.day_no, restaurant->get_unit_count(), game_time.minutes, company_cash()});
        // A complaint look the first game drew.
        if (game == 0 && !UnitCustomer::complaint_item) UnitCustomer::complaint_item = 1;
        to_the_title();
        if (HasFatalFailure()) return;
    }
    EXPECT_EQ(games[1], games[0]) << "the same staff and cash at the same time of day";
}
