/*
 * Forwards the engine's requests to the game's own objects: hover help goes to `help`, the time of
 * day comes from `game_time`, and date and clock words come from `t_basic`. Each function's
 * signature must match its entry in the hook tables that the header fills with these addresses.
 */
#include "game/EngineHooks.h"

#include "game/GameTime.h"
#include "game/Help.h"
#include "tables/T_BASIC.h"

void game_help_area(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const char* key, int32_t x3, int32_t y3) {
    help.set_help_area(x1, y1, x2, y2, key, x3, y3);
}

void game_help_text(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const char* title, const char* text,
                    int32_t x3, int32_t y3) {
    help.set_help_text(x1, y1, x2, y2, title, text, x3, y3);
}

float game_minute_of_day() {
    return game_time.minutes;
}

float game_minutes_since(float minute) {
    return game_time.get_elapsed_minutes(minute);
}

const char* game_date_text(int32_t day, int32_t month, int32_t year, int long_form) {
    return long_form ? t_basic.date_2(day, month, year) : t_basic.date_1(day, month, year);
}

const char* game_weekday_text(int32_t weekday, int form) {
    return t_basic.date_by_flag(weekday, form);
}

const char* game_am_pm_text(int pm) {
    return pm ? t_basic.ampm_2() : t_basic.ampm_1();
}
