/*
 * Advances the time of day once a tick and, when midnight passes in the city view, moves the
 * calendar on by one or more days. The day step first lets firms, chains and groups settle the
 * whole step, then walks the calendar day by day, and month and year changes arise from that walk.
 * On other ticks the night skip may move the clock. The calendar has to be set first: that zeroes
 * the record and loads the tuning the other steps share.
 */
#include "game/GameTime.h"

#include "core/DateInfo.h"
#include "firm/FirmArray.h"
#include "firm/FranchiseArray.h"
#include "firm/GroupArray.h"
#include "food/FoodMenuArray.h"
#include "game/EconomyIndex.h"
#include "game/Game.h"
#include "game/MessageQueue.h"
#include "game/Tutorial.h"
#include "scene/LightSys.h"
#include "scene/View3D.h"
#include "screens/front/Credits.h"
#include "screens/front/MainMenu.h"
#include "screens/front/SandBoxP.h"
#include "screens/front/SelCmp.h"
#include "screens/front/WinLosIn.h"
#include "screens/hud/EndMonth.h"
#include "shell/DemoScreen.h"
#include "shell/GameOption.h"
#include "shell/Sys.h"
#include "tables/TuningValue.h"
#include "traffic/VisitorArray.h"
#include "view/CityView.h"

#include <algorithm>
#include <cstring>
#include <ctime>

float GameTime::pro_speed = 0;
float GameTime::open_margin = 0;
float GameTime::close_margin = 0;
float GameTime::earliest_open = 0;
MealWindow GameTime::meal_windows[GameTime::MEAL_COUNT] = {};

namespace {
constexpr float NIGHT_END = 360; // 06:00: the clock runs four times faster before
constexpr float NIGHT_FACTOR = 4;
constexpr int32_t STEP_TO_FIRST = 0;
constexpr int32_t STEP_TO_FIRST_OR_15TH = 1;
// From one 1st to the next is at most 31 days, and from the 15th of a 31-day month to the next 1st
// is 17, so the loop in step_days meets its stop day within these bounds.
constexpr int32_t MAX_DAYS_TO_FIRST = 32;
constexpr int32_t MAX_DAYS_TO_FIRST_OR_15TH = 17;
constexpr int32_t WIN_LOSE_MONTHLY = 2;

// The begin and end keys of each meal window, in the order of `GameTime::Meal`.
const char* const MEAL_KEYS[GameTime::MEAL_COUNT][2] = {
    {"BFBEGIN", "BFEND"}, {"PBFBEGIN", "PBFEND"}, {"LUBEGIN", "LUEND"}, {"PLUBEGIN", "PLUEND"},
    {"ATBEGIN", "ATEND"}, {"PATBEGIN", "PATEND"}, {"DIBEGIN", "DIEND"}, {"PDIBEGIN", "PDIEND"},
};

int32_t month_of(int32_t day_no) {
    return date_info.day_to_part(day_no, 'M');
}

bool front_screen_shown() {
    return main_menu.is_visible() || select_campaign_panel.is_visible() || sand_box_panel.is_visible() ||
           credits_screen.is_visible() || demo_screen.is_open;
}
} // namespace

// Clearing the raw bytes needs a class without virtual methods or members that own memory.
// calendar_set is 0 afterwards, which holds skip_night back until set_date has run.
GameTime::GameTime() {
    std::memset(static_cast<void*>(this), 0, sizeof *this);
}

// Resets the counters and the time of day along with the date, so a caller that wants its own
// start time must write minutes afterwards, as start_scenario does. day is capped but day_no is
// not: 31 January gives day 30 with the day number of the 31st.
void GameTime::set_date(int32_t set_year, int32_t set_month, int32_t set_day) {
    std::memset(static_cast<void*>(this), 0, sizeof *this);
    calendar_set = 1;
    day = std::min(set_day, MAX_DAY_OF_MONTH);
    month = set_month;
    year = set_year;
    start_day_no = day_no = date_info.date_to_day(set_year, set_month, set_day);
    start_year = set_year;
    week_day = day_no % 7;
    pro_speed = tuning_real("PROGAME", "PROSPEED");
    open_margin = tuning_real("PROGAME", "OPENMAR");
    close_margin = tuning_real("PROGAME", "CLOSEMAR");
    earliest_open = tuning_real("RESTATT", "EOPEN") * 60;
    for (int32_t i = 0; i < MEAL_COUNT; ++i) {
        MealWindow& w = meal_windows[i];
        w.begin = tuning_real("EATTIME", MEAL_KEYS[i][0]) * 60;
        w.end = tuning_real("EATTIME", MEAL_KEYS[i][1]) * 60;
        w.length = w.end - w.begin;
    }
    minutes = tuning_real("INITGAME", "INITTIME") * 60;
    set_real_time = static_cast<int32_t>(std::time(nullptr));
}

// A tick's speed is that of its first minute, even when it crosses 06:00.
float GameTime::clock_factor() const {
    return minutes >= 0 && minutes < NIGHT_END ? NIGHT_FACTOR : 1;
}

void GameTime::process() {
    if (sys.game_speed == 0) return;
    const int32_t old_hour = static_cast<int32_t>(minutes / 60);
    const float factor = clock_factor();
    const float game_ms = static_cast<float>(sys.elapsed_ms) * static_cast<float>(sys.game_speed);
    // With 50 ms elapsed at game speed 2 and a pro_speed of 1.5, the clock gains 0.15 minutes by
    // day and 0.6 before 06:00.
    minutes += game_ms * factor * pro_speed / 1000.0f;
    if (static_cast<int32_t>(minutes / 60) != old_hour) message_queue.set_raise_tick(1);
    // Exactly 1440 is not yet midnight: skip_night can park the clock there, and the next tick's
    // advance crosses it. Subtracting keeps the remainder, so 1441.5 becomes 1.5.
    if (minutes > DAY_MINUTES) {
        minutes -= DAY_MINUTES;
        // Only the city view ends days; elsewhere midnight just wraps.
        if (sys.view_mode == VIEW_MODE_CITY) new_day();
    } else if (sys.view_mode == VIEW_MODE_CITY) {
        skip_night();
    }
}

// The shown day of the month counts up, capped at 30, and restarts at 1 with a new month.
int32_t GameTime::step_days(int32_t from_day_no, int32_t day_of_month, int32_t option) {
    if (option != STEP_TO_FIRST && option != STEP_TO_FIRST_OR_15TH) return 1;
    const int32_t most = option == STEP_TO_FIRST ? MAX_DAYS_TO_FIRST : MAX_DAYS_TO_FIRST_OR_15TH;
    int32_t n = 0, d = day_of_month, day_number = from_day_no;
    while (n < most) {
        // Moving before testing makes a step that starts on a stop day go on to the next one.
        // Under option 0, 20 April takes ten days to reach the 30th and an eleventh to reach 1
        // May, so n is 11.
        ++n;
        ++day_number;
        d = month_of(day_number) != month_of(day_number - 1) ? 1 : std::min(d + 1, MAX_DAY_OF_MONTH);
        if (d == 1 || (option == STEP_TO_FIRST_OR_15TH && d == 15)) break;
    }
    return n;
}

int32_t GameTime::count_step_days() const {
    return step_days(day_no, day, game_option.calendar_step);
}

void GameTime::new_day() {
    // Taken once, before anything moves: the count depends on day and day_no, which the loop below
    // changes. A step ends on the first 1st it meets, so new_month runs at most once in it.
    const int32_t days = get_step_days();
    firm_array.new_day(days);
    franchise_array.new_day(days);
    group_array.new_day(days);
    for (int32_t i = 0; i < days; ++i)
        next_calendar_day();
    message_queue.set_expire_tick(1);
}

void GameTime::next_calendar_day() {
    day = std::min(day + 1, MAX_DAY_OF_MONTH);
    ++day_no;
    week_day = day_no % 7;
    day_count_30 = (day_count_30 + 1) % 30;
    light_sys.new_day();
    // The month goes first, so on 1 January the month handlers run with month at 1 and year still
    // at its old value.
    if (month_of(day_no) != month) new_month();
    if (date_info.day_to_part(day_no, 'Y') != year) new_year();
}

void GameTime::new_month() {
    day = 1;
    month = month_of(day_no);
    month_count_30 = (month_count_30 + 1) % 30;
    month_count_6 = (month_count_6 + 1) % 6;
    month_count_12 = (month_count_12 + 1) % 12;
    cur_game.record_goal_history();
    firm_array.new_month();
    franchise_array.new_month();
    group_array.new_month();
    economy_index.process_month();
    food_menu_array.new_month();
    visitor_array.clear_targets();
    if (cur_game.game_result == 0 && !tutorial_state.tutorial_number) {
        end_of_month_report.prepare();
        end_of_month_report.show();
        if (cur_game.scenario_id != 0) win_lose_screen.open(0, WIN_LOSE_MONTHLY);
    }
    message_queue.set_raise_tick(2);
    message_queue.set_expire_tick(2);
}

void GameTime::new_year() {
    month = 1;
    year = date_info.day_to_part(day_no, 'Y');
    // Counts turns of the year, not full years: a game begun in November has 1 in January.
    ++years_passed;
    year_count_30 = (year_count_30 + 1) % 30;
    year_count_10 = (year_count_10 + 1) % 10;
    firm_array.new_year();
    franchise_array.new_year();
    group_array.new_year();
}

// A time of day before the earliest opening belongs to the day before, so the span from
// opening to closing never breaks at midnight.
float GameTime::night_skip_time(const std::vector<RestaurantHours>& restaurants, float now,
                                bool& refresh_light) {
    refresh_light = false;
    if (restaurants.empty()) return -1;
    float open = 0, close = 0;
    bool first = true;
    for (const RestaurantHours& r : restaurants) {
        if (r.state != CLOSED_FOR_THE_DAY) return -1;
        open = first ? r.open_time : std::min(open, r.open_time);
        close = first ? r.close_time : std::max(close, r.close_time);
        first = false;
    }
    // Take opening 600, closing 1320, margins of 30 and 60 and earliest_open 360: the span is 570
    // to 1380. At 800 the result is -1, at 1400 it is 1440, and at 120, which counts as 1560, it
    // is 570 with the lights to follow.
    open = std::max(open - open_margin, earliest_open);
    close += close_margin;
    if (now < earliest_open) now += DAY_MINUTES;
    if (close < earliest_open) close += DAY_MINUTES;
    const float day_end = earliest_open > DAY_MINUTES ? 2 * DAY_MINUTES : DAY_MINUTES;
    if (open <= now && now <= close) return -1;
    if (now > close && now < day_end) return DAY_MINUTES; // the next tick starts a new day
    refresh_light = true;
    return open;
}

void GameTime::skip_night() {
    if (!calendar_set || front_screen_shown()) return;
    std::vector<RestaurantHours> restaurants;
    firm_array.get_player_restaurant_hours(restaurants);
    bool refresh_light = false;
    const float to = night_skip_time(restaurants, minutes, refresh_light);
    if (to < 0) return;
    minutes = to;
    if (refresh_light) {
        Scene* scene = city_view.view3d ? city_view.view3d->scene : nullptr;
        for (int32_t i = 0; i < 2; ++i) {
            // Reset inside the loop so that both passes start from -1, which is no time of day.
            light_sys.last_time = -1.0f;
            light_sys.update(scene);
        }
    }
}
