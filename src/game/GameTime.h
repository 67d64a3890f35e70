#pragma once
// The game clock and calendar, global `game_time`: the time of day runs at a tuned speed
// (four times faster before 06:00), and each day of play moves the calendar on to the next
// first of a month (or the next 1st or 15th, or one day, by the game options). The hour,
// day, month and year changes fan out to the rest of the game in a fixed order. The record
// is saved raw.
#include <cstdint>
#include <vector>

class File;

// What the night skip looks at of one of the player's restaurants.
struct RestaurantHours {
    float open_time; // minutes of the day
    float close_time;
    int32_t state; // 2 = closed for the day
};

// A meal window of the customers and restaurants, in minutes.
struct MealWindow {
    float begin, end, length;
};

#pragma pack(push, 1)
class GameTime {
public:
    static constexpr int32_t DAY_MINUTES = 1440;
    static constexpr int32_t MAX_DAY_OF_MONTH = 30; // the 31st shows as the 30th
    static constexpr int32_t CLOSED_FOR_THE_DAY = 2;
    enum Meal {
        BREAKFAST,
        BREAKFAST_2,
        LUNCH,
        LUNCH_2,
        AFTERNOON,
        AFTERNOON_2,
        DINNER,
        DINNER_2,
        MEAL_COUNT
    };

    // Tuning, read each time the calendar is set.
    static float pro_speed;     // game minutes per second of game time
    static float open_margin;   // minutes before the earliest opening that count as open
    static float close_margin;  // minutes after the latest closing that count as open
    static float earliest_open; // minutes; an earlier time of day belongs to the day before
    static MealWindow meal_windows[MEAL_COUNT];

    int32_t start_day_no;
    int32_t start_year;
    int32_t day_no;
    float minutes; // time of day, 0 to 1440
    int32_t day;   // 1 to 30
    int32_t month;
    int32_t year;
    int32_t day_count_30;
    int32_t month_count_30;
    int32_t year_count_30;
    int32_t year_count_10;
    int32_t month_count_6;
    int32_t month_count_12;
    int32_t set_real_time; // seconds since 1970 when the calendar was set
    int32_t field_56;
    int32_t week_day; // day number modulo 7
    int32_t years_passed;
    uint8_t calendar_set;

    GameTime();

    void set_date(int32_t set_year, int32_t set_month, int32_t set_day);
    // The per-tick clock.
    void process();
    // How many times faster than by day the clock runs at the time of day now: four times
    // between midnight and 06:00, else once.
    float clock_factor() const;
    // Minutes from a time of day to now, wrapping at midnight. Inline: every restaurant asks
    // it several times a tick.
    float get_elapsed_minutes(float from) const {
        float elapsed = minutes - from;
        if (elapsed < 0) elapsed += DAY_MINUTES;
        return elapsed;
    }
    // Calendar days the day of play now ending covers.
    int32_t count_step_days() const;
    // The same, as the day steps of the firms, chains and companies ask it while the new-day
    // step runs (the calendar moves on only after them).
    int32_t get_step_days() const { return count_step_days(); }
    void new_day();
    void next_calendar_day();
    void new_month();
    void new_year();
    void skip_night();

    // The time of day the night skip moves to, or -1 to leave it; `refresh_light` says
    // whether the lights must follow. Steps 2 to 6 of the night skip, from the player's
    // restaurants and the time of day alone.
    static float night_skip_time(const std::vector<RestaurantHours>& restaurants, float now,
                                 bool& refresh_light);
    // The calendar days from a day number with that shown day of the month to the next
    // calendar step (option 0: the next 1st, 1: the next 1st or 15th, else one day).
    static int32_t step_days(int32_t from_day_no, int32_t day_of_month, int32_t option);

    // The saved record, the whole 69 bytes; play time is counted up to the save or from the
    // load. 1 or 0.
    int32_t write_save(File* file);
    int32_t read_save(File* file);
};
#pragma pack(pop)
static_assert(sizeof(GameTime) == 69, "game time record layout");

extern GameTime game_time;
