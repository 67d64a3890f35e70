// A game in the state play leaves it goes through the save panel and back through the title's
// load panel: a free game's restaurant with hired staff and a menu, opened and run for a game
// month at the fourth speed with guests inside. The save is written, the game ended as the
// player ends it, and the save loaded over the title's background game: the restaurant, its
// staff, furniture, cash, date and guests are back.
#include "../shell/WholeGame.h"
#include "SectionKit.h"

#include "city/City.h"
#include "city/CityArray.h"
#include "city/CityMap.h"
#include "core/KeptFiles.h"
#include "mesh/AnimDef.h"
#include "mesh/BoneTree.h"
#include "mesh/Plane.h"
#include "render/Light.h"
#include "scene/Scene.h"
#include "scene/Sector.h"

#include "firm/Firm.h"
#include "firm/FirmArray.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "food/FoodMenu.h"
#include "food/FoodOrderArray.h"
#include "food/Recipe.h"
#include "food/RecipeArray.h"
#include "game/CampaignVarArray.h"
#include "game/GameTime.h"
#include "game/Tutorial.h"
#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "item/ItemArray.h"
#include "people/UnitCustomer.h"
#include "save/GameFile.h"
#include "save/GameFileArray.h"
#include "screens/front/GameOpti.h"
#include "screens/front/MainMenu.h"
#include "screens/front/OpMenu.h"
#include "screens/front/SandBoxP.h"
#include "screens/front/SelCmp.h"
#include "screens/hud/BotBar.h"
#include "screens/hud/EndMonth.h"
#include "script/ScriptStaffBuiltins.h"
#include "shell/DisplayMode.h"
#include "shell/GameOption.h"
#include "shell/InputDevice.h"
#include "shell/InputHold.h"
#include "tables/BeverageRes.h"
#include "tables/StaffRes.h"
#include "tables/T_ERROR.h"
#include "script/DialogEntry.h"
#include "script/DialogSystem.h"
#include "unit/Unit.h"
#include "unit/UnitArray.h"
#include "view/CityView.h"
#include "screens/staff/Cust4Dlg.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {
// Frames stand still within themselves and move 20 ms from one to the next, behind the real
// clock, so a run is the same slice of game time however long its drawing takes.
uint32_t played_clock_ms = 1000;
struct SteadyClock {
    SteadyClock() {
        played_clock_ms = Misc::get_time() - 10000000;
        Misc::time_source = [] { return played_clock_ms; };
    }
    ~SteadyClock() { Misc::time_source = nullptr; }
};

// What the player sees of the game: compared before the save and after the load.
struct Seen {
    int32_t day_no = 0;
    float cash = 0;
    int32_t firms = 0, staff = 0, guests = 0, items = 0;
    std::string restaurant;
    std::vector<float> ambient_lights; // of the shown storey: they follow the restaurant's brightness
    bool operator==(const Seen&) const = default;
    friend std::ostream& operator<<(std::ostream& o, const Seen& s) {
        o << "day " << s.day_no << ", cash " << s.cash << ", " << s.firms << " firms, " << s.staff << " staff, "
          << s.guests << " guests, " << s.items << " items, '" << s.restaurant << "', ambient lights";
        for (float v : s.ambient_lights)
            o << ' ' << v;
        return o;
    }
};

class PlayedGame : public WholeGame {
protected:
    static constexpr uint32_t MONTH_FRAME_MS = 1000;
    static constexpr int32_t UNSEEN_TICKS = 9;
    SteadyClock clock;
    uint32_t input_time = 200000;

    // One frame `ms` after the last: 20 ms as at the screen's rate, longer while the month runs
    // so that a month takes fewer frames (each still within the shell's longest frame).
    static void step(uint32_t ms = 20) {
        played_clock_ms += ms;
        prev_frame_end = Misc::get_time() - ms;
        sys.frame_step();
    }
    // A tick of the game's world with no drawing.
    static void tick_unseen(uint32_t ms) {
        played_clock_ms += ms;
        prev_frame_end = Misc::get_time() - ms;
        sys.update_frame_time(Misc::get_time());
        sys.process();
    }
    void mouse(EventKind kind, int32_t x, int32_t y) {
        InputEvent e = {};
        e.kind = kind, e.time = input_time, e.x = x, e.y = y;
        input_device.mouse_x = x, input_device.mouse_y = y;
        input_device.push_event(e);
        step();
    }
    void click_at(int32_t x, int32_t y) {
        input_time += 2000;
        mouse(EVENT_LEFT_PRESS, x, y);
        input_time += 60;
        mouse(EVENT_LEFT_RELEASE, x, y);
    }
    void click(const Button& b) { click_at((b.x1 + b.x2) / 2, (b.y1 + b.y2) / 2); }
    void key(uint8_t scan) {
        input_time += 500;
        input_device.push_key_down(scan, input_time);
        step();
    }
    // A row of the load and save panel, scrolled into sight as the panel draws it; a row out
    // of sight (the list keeps its scroll between openings, and several seeds' saves fill it)
    // is brought into sight first, as the player moves the list's bar.
    void click_row(int32_t i) {
        if (i < game_option_menu.first_visible() || i > game_option_menu.last_visible()) {
            game_option_menu.scroll_bar.set_position(i);
            step();
        }
        ASSERT_GE(i, game_option_menu.first_visible());
        ASSERT_LE(i, game_option_menu.last_visible());
        click(game_option_menu.entries[size_t(i - 1)].button);
    }
    // A visitor's line ends with a click on the box; an offer is answered by a click on its
    // last choice (no) once its choices show, and the visitor's script takes the box down on
    // its own next turn.
    void read_greetings() {
        const DialogEntry* answered = nullptr;
        for (int32_t i = 0; i < 30; ++i) {
            const DialogEntry* d = nullptr;
            for (int32_t k = 1; k <= dialog_system.get_dialog_count() && !d; ++k)
                if (const DialogEntry* e = dialog_system.get_dialog(k); e && e->visible) d = e;
            if (!d) return;
            const DialogEntry* choice = nullptr;
            for (int32_t c = 1; c <= d->choice_count(); ++c)
                if (d->get_choice(c)->visible) choice = d->get_choice(c);
            if (d == answered || (choice && !d->finished)) {
                step();
            } else if (!choice) {
                click_at(dialog_system.x + dialog_system.width / 2, dialog_system.y + dialog_system.height / 2);
            } else {
                int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
                dialog_system.choice_hover_rect(*choice, &x1, &y1, &x2, &y2);
                click_at((x1 + x2) / 2, (y1 + y2) / 2);
                answered = d;
            }
        }
    }

    // A free game of the first cuisine from the title, its greetings read.
    void start_free_game(int32_t seed) {
        start_program();
        misc.set_random_seed(seed);
        main_menu.close();
        sand_box_panel.open();
        sand_box_panel.cuisine = 1;
        sand_box_panel.set_player_name("Ana");
        sand_box_panel.set_company_name("Harbour Kitchens");
        sand_box_panel.go_to_page_2();
        sand_box_panel.start_game();
        step();
        read_greetings();
    }
    static Firm* player_restaurant() {
        for (int32_t n = 1; n <= firm_array.size(); ++n)
            if (Firm* f = firm_array.get_firm(n); f && f->group_recno == BotBar::PLAYER_GROUP) return f;
        return nullptr;
    }
    static Seen seen() {
        Seen s;
        s.day_no = game_time.day_no;
        if (const Group* g = group_array.get(1)) s.cash = g->cash;
        for (int32_t n = 1; n <= firm_array.size(); ++n)
            if (Firm* f = firm_array.get_firm(n)) {
                ++s.firms;
                if (f->group_recno != BotBar::PLAYER_GROUP) continue;
                if (s.restaurant.empty()) s.restaurant = f->get_name();
                for (int32_t u = 1; u <= f->get_unit_count(); ++u)
                    if (Unit* unit = f->get_unit(u)) unit->as_customer() ? ++s.guests : ++s.staff;
            }
        for (int32_t n = 1; n <= item_array.size(); ++n)
            s.items += item_array.get(n) != nullptr;
        if (const Floor* floor = city_view.get_open_floor(); floor && floor->light_set)
            for (int32_t i = 0; i < floor->light_set->light_count; ++i)
                if (const Light* light = floor->light_set->get_light(i); light && light->type == Light::AMBIENT)
                    s.ambient_lights.push_back(light->intensity);
        return s;
    }

    // The game's own hiring (the staff panel's hiring is another engineer's work): one staff
    // member of each kind the restaurant lacks, from the staff records.
    static void hire_staff(Firm& f) {
        for (int32_t kind : {7, 9, 5}) {
            const int32_t staff_id = staff_res.find_unit_id(kind);
            const StaffInfo* info = staff_res.get_staff(staff_id);
            if (!info) continue;
            int16_t x = -1, y = -1, floor_recno = 0, room = 0;
            if (!f.get_unit_start_location(info->unit_id, x, y, floor_recno, room)) continue;
            Floor* floor = floor_array.get_floor(floor_recno);
            const UnitAppearance look = script_staff::staff_appearance(*info);
            if (floor) floor->add_unit(info->unit_id, x, y, look, staff_id, 0, 0);
        }
    }
    // The known recipes and the drinks on the menu, as the player puts them there.
    static void fill_menu(Firm& f) {
        FoodMenu* menu = f.get_food_menu();
        ASSERT_NE(menu, nullptr);
        for (int32_t n = 1; n <= recipe_array.size(); ++n)
            if (const Recipe* r = recipe_array.get(n)) menu->add_dish(n, r->price, 1, "", 0);
        for (int32_t b = 1; b <= beverage_res.rec_count; ++b)
            menu->add_beverage(b, beverage_res[b]->cost * 3);
    }
    // The clock at the bar's fourth speed until the month turns, and on until guests are in and
    // the month's summary is read.
    // The calendar's longest step (a day of play ends on the next 1st) is the game's fastest
    // month.
    void play_a_month(bool until_guests = true) {
        const int32_t month = game_time.month;
        const int32_t step_option = game_option.calendar_step;
        game_option.calendar_step = 0;
        bot_menu_bar.set_game_speed(4, 0);
        for (int32_t i = 0; i < 600 && (game_time.month == month || (until_guests && seen().guests == 0) ||
                                        end_of_month_report.is_visible());
             ++i) {
            // Nine ticks of the world unseen for each frame drawn: the world runs as it does
            // between drawn frames when the picture falls behind.
            for (int32_t k = 0; k < UNSEEN_TICKS; ++k)
                tick_unseen(MONTH_FRAME_MS);
            step(MONTH_FRAME_MS);
            read_greetings();
            answer_dialogue_box([this](int32_t x, int32_t y) { click_at(x, y); });
            // The month's summary waits for its Proceed: one click, given again only once the
            // game has taken the last (it takes one event a drawn frame).
            if (end_of_month_report.showing() && input_device.queue_read == input_device.queue_write)
                click(end_of_month_report.proceed_button);
            if (!sys.running) bot_menu_bar.set_game_speed(4, 0);
        }
        game_option.calendar_step = step_option;
        EXPECT_NE(game_time.month, month) << "a month went by";
        EXPECT_FALSE(end_of_month_report.is_visible()) << "the month's summary read";
        bot_menu_bar.set_game_speed(0, 1);
        step();
        // The game takes one input event a drawn frame, and the month's fast frames skip
        // drawing: the clicks given meanwhile wait in the queue. They are taken before the
        // save's own clicks, as the game takes them once it draws again.
        for (int32_t i = 0; i < 100 && input_device.queue_read != input_device.queue_write; ++i)
            step();
    }

    // A guest's dialogue box or a script's line that came up as the month turned is modal:
    // their lines come as the clock runs and are answered, until none has been up for a
    // while, before the options menu can open.
    void settle_boxes() {
        auto box_up = [] { return customer_dialog_panel.is_visible() || dialog_system.get_dialog_count() > 0; };
        for (int32_t i = 0, quiet = 0; i < 600 && quiet < 25; ++i) {
            quiet = box_up() ? 0 : quiet + 1;
            if (box_up() && !sys.running) bot_menu_bar.set_game_speed(1, 0);
            read_greetings();
            answer_dialogue_box([this](int32_t x, int32_t y) { click_at(x, y); });
            step();
            if (!box_up()) bot_menu_bar.set_game_speed(0, 1);
        }
        EXPECT_FALSE(box_up()) << "the lines answered";
        bot_menu_bar.set_game_speed(0, 1);
        for (int32_t i = 0; i < 100 && input_device.queue_read != input_device.queue_write; ++i)
            step();
    }

    // The options menu from the bar and a row of it by a click (a tutorial's box keeps the
    // menu's letter keys for itself).
    void click_option_row(OpMenu::Row which) {
        // While a tutorial's box is up its gate holds the bar's buttons back; Escape opens the
        // options menu as the box allows.
        if (tutorial_state.get_cur_box())
            key(0x01);
        else
            click(bot_menu_bar.bar_buttons[BotBar::OPTIONS]);
        EXPECT_TRUE(option_menu.is_open);
        OpMenu::Row shown[OpMenu::MAX_ROWS];
        const int32_t rows = option_menu.rows(shown);
        for (int32_t k = 0; k < rows; ++k)
            if (shown[k] == which) click_at(option_menu.x1 + 60, option_menu.row_top(k) + 16);
    }
    // The options menu from the bar, its save row, the new save's row, a name typed and
    // Enter: the file the panel wrote.
    std::string save_through_the_panel(const char* title) {
        std::set<std::string> had;
        for (int32_t n = 1; n <= game_file_array.size(); ++n)
            if (const GameFile* g = game_file_array.get(n)) had.insert(g->file_name);
        click_option_row(OpMenu::ROW_SAVE);
        EXPECT_TRUE(game_option_menu.is_visible()) << "the save panel";
        step();
        click_row(1); // the new save's row
        click(game_option_menu.ok_button);
        EXPECT_TRUE(game_option_menu.name_box_open());
        // The name as the name box hands it on (typing into the box is the text box's own
        // work, tested with it).
        game_option_menu.save_named(title);
        step();
        for (int32_t i = 0; i < 5; ++i)
            step();
        EXPECT_FALSE(game_option_menu.is_visible()) << game_file_array.error_text;
        for (int32_t n = 1; n <= game_file_array.size(); ++n)
            if (const GameFile* g = game_file_array.get(n);
                g && std::strcmp(g->title, title) == 0 && !had.count(g->file_name))
                return g->file_name;
        ADD_FAILURE() << "no new save titled " << title;
        return {};
    }
    // The title's load panel: the save's row and its OK.
    void load_from_the_title(const std::string& file_name) {
        ASSERT_TRUE(main_menu.is_visible());
        // The title takes input once its hold after the loading screen is over, and shows its
        // rows once the logo has dropped into place (a click before that only ends the drop).
        for (int32_t i = 0; i < 300 && (input_hold_frames > 0 || main_menu.logo_stage != 0); ++i)
            step();
        ASSERT_EQ(main_menu.logo_stage, 0) << "the title's logo at rest";
        click(main_menu.buttons[MainMenu::ROW_LOAD]);
        step();
        ASSERT_TRUE(game_option_menu.is_visible());
        click_save_and_ok(file_name);
        step();
    }
    // In the open load panel: the save's row and OK.
    void click_save_and_ok(const std::string& file_name) {
        int32_t row = 0;
        for (int32_t i = 1; i <= game_option_menu.row_count() && !row; ++i)
            if (const GameFile* g = game_option_menu.save_of_row(i); g && file_name == g->file_name) row = i;
        ASSERT_GT(row, 0);
        click_row(row);
        click(game_option_menu.ok_button);
    }
    // In the game: the options menu's load row, the save's row, OK, and yes to leaving the
    // game in progress.
    void load_from_the_game(const std::string& file_name) {
        click_option_row(OpMenu::ROW_LOAD);
        ASSERT_TRUE(game_option_menu.is_visible()) << "the load panel";
        step();
        click_save_and_ok(file_name);
        ASSERT_TRUE(game_option_menu.confirm_open()) << "leave the game in progress?";
        click(game_option_menu.confirm_window.ok_button);
        step();
    }
    std::vector<uint8_t> bytes_of(const std::string& file_name) {
        std::string path = file_name;
        for (char& c : path)
            if (c == '\\') c = '/';
        return dir.read("save/" + path);
    }
    // Every section of two saves byte for byte, and the header, but for the fields that hold the
    // real clock or the time played, which run on between the saves (offsets in the section's
    // bytes after its marker, chunk lengths counted):
    // - the header's save times, UTC and local: two 8-byte chunks after its first 2 + 4 bytes;
    // - section 1, the calendar: the time played in seconds and the real time it counts from,
    //   bytes 54 to 61 (record bytes 52 to 59 behind the chunk's length);
    // - section 2, the game speed: the frame loop's two tick anchors, times of the real
    //   millisecond clock that a load sets to the loaded game time (chunks of 2 + 4 bytes after
    //   three speeds of 2 + 2), bytes 14 to 17 and 20 to 23.
    static void expect_same_sections(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        const std::vector<size_t> sa = section_kit::bodies_after_markers(a), sb = section_kit::bodies_after_markers(b);
        ASSERT_EQ(sa.size(), sb.size());
        ASSERT_GE(sa.size(), size_t(GameFile::SECTION_COUNT) + 1);
        const size_t times_end = 6 + 2 * 10;
        EXPECT_TRUE(std::equal(a.begin() + times_end, a.begin() + std::ptrdiff_t(sa[0]), b.begin() + times_end,
                               b.begin() + std::ptrdiff_t(sb[0])))
            << "the header past the save times";
        for (size_t k = 0; k + 1 < sa.size(); ++k) {
            std::vector<uint8_t> x(a.begin() + std::ptrdiff_t(sa[k]), a.begin() + std::ptrdiff_t(sa[k + 1]));
            std::vector<uint8_t> y(b.begin() + std::ptrdiff_t(sb[k]), b.begin() + std::ptrdiff_t(sb[k + 1]));
            if (k == 0 && x.size() >= 2 + 60 && y.size() == x.size()) {
                std::fill(x.begin() + 54, x.begin() + 62, 0);
                std::fill(y.begin() + 54, y.begin() + 62, 0);
            }
            if (k == 1 && x.size() >= 24 && y.size() == x.size()) {
                std::fill(x.begin() + 14, x.begin() + 18, 0), std::fill(x.begin() + 20, x.begin() + 24, 0);
                std::fill(y.begin() + 14, y.begin() + 18, 0), std::fill(y.begin() + 20, y.begin() + 24, 0);
            }
            EXPECT_EQ(x.size(), y.size()) << "section " << k + 1;
            if (x != y) {
                size_t at = 0;
                while (at < x.size() && at < y.size() && x[at] == y[at]) ++at;
                ADD_FAILURE() << "section " << k + 1 << " differs at byte " << at << " of " << x.size();
            }
        }
    }

    // Save, end the game from the options menu, load from the title, save again.
    void round_trip(const char* title) {
        const Seen before = seen();
        const std::string file = save_through_the_panel(title);
        ASSERT_FALSE(file.empty());
        const std::vector<uint8_t> first = bytes_of(file);
        option_menu.quit_to_title(1);
        step();
        load_from_the_title(file);
        ASSERT_FALSE(main_menu.is_visible()) << game_file_array.error_text;
        ASSERT_EQ(cur_game.in_game, 1);
        EXPECT_EQ(seen(), before);
        // A second save of the loaded game equals the first in every section.
        const std::string again = save_through_the_panel(title);
        ASSERT_FALSE(again.empty());
        const std::vector<uint8_t> second = bytes_of(again);
        expect_same_sections(first, second);
        if (const char* keep = std::getenv("MORVANTA_PLAYED_KEEP")) {
            std::ofstream(std::string(keep) + "/first.sav", std::ios::binary)
                .write(reinterpret_cast<const char*>(first.data()), std::streamsize(first.size()));
            std::ofstream(std::string(keep) + "/again.sav", std::ios::binary)
                .write(reinterpret_cast<const char*>(second.data()), std::streamsize(second.size()));
        }
    }
};

// The seeds a test plays: `fallback`, or those MORVANTA_PLAYED_SEEDS lists ("1 2 3").
std::vector<int32_t> played_seeds(std::vector<int32_t> fallback) {
    const char* more = std::getenv("MORVANTA_PLAYED_SEEDS");
    if (!more) return fallback;
    std::vector<int32_t> seeds;
    for (char* end = nullptr;; more = end) {
        const long v = std::strtol(more, &end, 10);
        if (end == more) break;
        seeds.push_back(int32_t(v));
    }
    return seeds;
}

TEST_F(PlayedGame, AFreeGamesRestaurantAfterAMonthLoadsBackWhole) {
    for (int32_t seed : played_seeds({11})) {
        SCOPED_TRACE(seed);
        start_free_game(seed);
        Firm* f = player_restaurant();
        ASSERT_NE(f, nullptr);
        hire_staff(*f);
        fill_menu(*f);
        f->open_for_business = 1;
        play_a_month();
        EXPECT_GT(seen().guests, 0) << "guests inside at the save";
        round_trip(("free" + std::to_string(seed)).c_str());
        cur_game.deinit_game();
    }
}

// A fault only the load itself meets, injected past the check into a section's reader (an early,
// a middle and the last section): the load fails with its one message, and the game in
// progress, set aside as the load began, is back as it was (with the staff hired after the
// save) and plays on; the save is left as it was and the set-aside copy is gone. The save then
// loads whole.
TEST_F(PlayedGame, AFaultPastTheCheckBringsBackTheGameInProgressWithItsMessage) {
    start_free_game(11);
    Firm* f = player_restaurant();
    ASSERT_NE(f, nullptr);
    const Seen at_the_save = seen();
    const std::string file = save_through_the_panel("before the staff");
    ASSERT_FALSE(file.empty());
    const std::vector<uint8_t> saved = bytes_of(file);
    hire_staff(*f);
    step();
    const Seen in_progress = seen();
    ASSERT_GT(in_progress.staff, at_the_save.staff);
    // The fault meets the load once: the set-aside game reads back past it.
    static int32_t faulty = 0;
    GameFile::section_fault = [](int32_t section) {
        if (section != faulty) return false;
        faulty = 0;
        return true;
    };
    for (int32_t section : {7, 22, GameFile::SECTION_COUNT}) {
        SCOPED_TRACE(section);
        faulty = section;
        platform_message_box_reset_log();
        load_from_the_game(file);
        EXPECT_EQ(faulty, 0) << "the load met the fault";
        EXPECT_EQ(platform_message_box_shown_count(), 1) << "one message";
        EXPECT_EQ(platform_message_box_last_text().rfind(t_error.id_9(), 0), 0u)
            << platform_message_box_last_text();
        EXPECT_NE(platform_message_box_last_text().find(file), std::string::npos) << "naming the file";
        EXPECT_FALSE(game_option_menu.is_visible());
        EXPECT_FALSE(main_menu.is_visible());
        EXPECT_EQ(sys.view_mode, VIEW_MODE_CITY);
        EXPECT_EQ(cur_game.in_game, 1);
        EXPECT_EQ(seen(), in_progress) << "the game in progress, not the save";
        EXPECT_EQ(bytes_of(file), saved);
        EXPECT_FALSE(std::filesystem::exists(dir.path("save/SAVE/RECOVERY.KEEP")))
            << "the set-aside copy is gone";
        // It plays on: an hour of the clock at the bar's fourth speed.
        const float minute = game_time.minutes;
        bot_menu_bar.set_game_speed(4, 0);
        for (int32_t i = 0; i < 10; ++i)
            tick_unseen(MONTH_FRAME_MS);
        bot_menu_bar.set_game_speed(0, 1);
        step();
        EXPECT_NE(game_time.minutes, minute) << "the clock runs";
    }
    GameFile::section_fault = nullptr;
    platform_message_box_reset_log();
    load_from_the_game(file);
    EXPECT_EQ(platform_message_box_shown_count(), 0) << platform_message_box_last_text();
    EXPECT_EQ(seen(), at_the_save) << "the save's restaurant, before its staff";
    cur_game.deinit_game();
}

// A restaurant shown inside as it opens, saved and loaded: its storey's lights come back as
// bright as the open restaurant had them.
TEST_F(PlayedGame, ARestaurantShownAsItOpensLoadsBackAsBright) {
    start_free_game(11);
    Firm* f = player_restaurant();
    ASSERT_NE(f, nullptr);
    hire_staff(*f);
    fill_menu(*f);
    f->open_for_business = 1;
    // Shown as the restaurant list shows it.
    city_view.select_occupier(f->recno, 1);
    city_view.focus_on_occupier(f->recno, false, false);
    bot_menu_bar.set_game_speed(4, 0);
    for (int32_t i = 0; i < 600 && f->opening_state != 0; ++i)
        step(MONTH_FRAME_MS);
    // The lights follow on the restaurant's next turn.
    for (int32_t i = 0; i < 5; ++i)
        step(MONTH_FRAME_MS);
    bot_menu_bar.set_game_speed(0, 1);
    step();
    ASSERT_EQ(f->opening_state, 0) << "the restaurant opened";
    const Seen open = seen();
    ASSERT_FALSE(open.ambient_lights.empty()) << "the restaurant's storey shown";
    for (float v : open.ambient_lights)
        EXPECT_FLOAT_EQ(v, f->ambient_open);
    // With the storey shown, the items, the staff and the street lights have actors in the view
    // (the saves hold them cleared, as a load leaves them), and the emitters' visitor lists have
    // grown by their steps.
    round_trip("shown");
    cur_game.deinit_game();
}

// What a loaded game built from the game's data files: each city's map (nodes, their texture
// grids, sectors with their terrain planes and lights) and each person's animation set.
std::string built_from_data_files() {
    std::string out;
    auto put = [&out](const void* p, size_t n) { out.append(static_cast<const char*>(p), n); };
    auto put_keys = [&](const auto* tracks, int32_t n) {
        for (int32_t i = 0; tracks && i < n; ++i)
            put(tracks[i].keys, sizeof(*tracks[i].keys) * size_t(tracks[i].key_count));
    };
    for (int32_t c = 1; c <= city_array.size(); ++c) {
        const City* city = city_array.get_city(c);
        const CityMap* map = city ? city->city_map : nullptr;
        out +=
            "city " + std::to_string(c) + (map ? " map " + std::to_string(map->node_count) : " flat") + "\n";
        for (int32_t n = 1; map && n <= map->node_count; ++n) {
            const CityMapNode* node = map->get_node(n);
            put(&node->grid_width, 2), put(&node->grid_height, 2), put(&node->texture_repeat, 4);
            for (int32_t t = 0; t < node->texture_count; ++t)
                out += node->texture_names[t];
            for (int32_t r = 0; node->ground_texture_grid && r <= node->grid_width; ++r)
                put(node->ground_texture_grid[r], sizeof(int16_t) * size_t(node->grid_height + 1));
            for (int32_t k = 1; k <= node->sector_count; ++k) {
                const Sector* s = node->get_sector(k);
                out += node->get_sector_name(k);
                put(&s->bounds, sizeof s->bounds), put(&s->geometry_sphere, sizeof s->geometry_sphere);
                put(&s->light_count, 4);
                if (const Plane* p = s->geometry) {
                    int32_t stride = 0;
                    put(p->get_vertices(&stride), size_t(stride) * size_t(p->vertex_count));
                    put(p->faces, sizeof(*p->faces) * size_t(p->face_count));
                    put(&p->material_count, 4);
                }
            }
        }
    }
    for (int32_t u = 1; u <= unit_array.size(); ++u) {
        const Unit* unit = unit_array.get(u);
        const AnimDef* set = unit ? unit->anim_set : nullptr;
        out += "unit " + std::to_string(u) + (set ? std::string(" ") + set->name : "") + "\n";
        for (int32_t k = 0; set && k <= set->subset_count; ++k) {
            const AnimDef* d = k ? set->get_subset(k) : set;
            put(d->animations, sizeof(AnimRecord) * size_t(d->animation_count));
            put_keys(d->tracks, d->track_count);
            put_keys(d->colour_tracks, d->material_track_count);
            put_keys(d->alpha_tracks, d->material_track_count);
            if (d->bone_tree)
                put(d->bone_tree->block, sizeof(BoneNode) * size_t(d->bone_tree->bone_count + 1));
        }
    }
    return out;
}

// A load after games ended in the session builds from what the session kept of the data
// files: it builds the same as a load that reads them all, and saves the same bytes.
TEST_F(PlayedGame, ALoadFromKeptDataFilesBuildsWhatAFirstLoadBuilds) {
    start_free_game(11);
    Firm* f = player_restaurant();
    ASSERT_NE(f, nullptr);
    hire_staff(*f);
    for (int32_t i = 0; i < 50; ++i)
        step();
    GameFile file;
    std::snprintf(file.file_name, sizeof file.file_name, "%s", "KEPT.SAV");
    ASSERT_TRUE(file.write_file("kept"));
    // The game ended as a load ends it: the front screen first, then the game's release.
    auto end_game = [] {
        sys.set_mode(VIEW_MODE_FRONT, 0);
        cur_game.in_game = 1;
        cur_game.deinit_game();
    };
    auto load = [&end_game](bool forget, const char* again) {
        end_game();
        if (forget) forget_kept_files();
        GameFile entry;
        std::snprintf(entry.file_name, sizeof entry.file_name, "%s", "KEPT.SAV");
        EXPECT_TRUE(entry.read_file()) << game_file_array.error_text;
        const std::string built = built_from_data_files();
        std::snprintf(entry.file_name, sizeof entry.file_name, "%s", again);
        EXPECT_TRUE(entry.write_file("kept"));
        return built;
    };
    const std::string first = load(true, "FIRST.SAV");
    const std::string kept = load(false, "AGAIN.SAV");
    EXPECT_GT(first.find("map 1"), 0u) << "a city with its map";
    EXPECT_NE(first.find("unit"), std::string::npos) << "people with sets";
    EXPECT_TRUE(first == kept) << "built alike up to byte "
                               << std::mismatch(first.begin(), first.end(), kept.begin(), kept.end()).first -
                                      first.begin();
    expect_same_sections(bytes_of("FIRST.SAV"), bytes_of("AGAIN.SAV"));
    end_game();
}

// The first chapter of each campaign after its first month, saved and loaded as the free game.
TEST_F(PlayedGame, EachCampaignAfterItsFirstMonthLoadsBackWhole) {
    for (int32_t campaign : {1, 2})
        for (int32_t seed : played_seeds({campaign == 1 ? 3 : 7})) {
            SCOPED_TRACE(testing::Message() << "campaign " << campaign << " seed " << seed);
            start_program();
            misc.set_random_seed(seed);
            main_menu.close();
            ASSERT_TRUE(main_menu.start_campaign(campaign));
            // Northbay's script takes the player into the Bay Pantry's tile game once the
            // first lesson has begun, and the city's clock waits there until the level is
            // played (the pantry's own whole-program test plays it): the visit counts as made.
            if (campaign == 2) campaign_var_array.add_int("pantry", 1);
            step();
            read_greetings();
            wait_out_harbour_scene([this] { step(); });
            play_a_month(false);
            // A guest's dialogue box that came up as the month turned keeps Escape for itself
            // until its lines are answered.
            settle_boxes();
            EXPECT_EQ(sys.view_mode, VIEW_MODE_CITY);
            // The first chapters' scripts hold the save row back for their opening; the row
            // is allowed as a script allows it.
            option_menu.allow_save();
            // The staff market comes back as it was saved: the city view the load opens does
            // not draw it again.
            round_trip(("campaign" + std::to_string(campaign) + "-" + std::to_string(seed)).c_str());
            cur_game.deinit_game();
        }
}

} // namespace
