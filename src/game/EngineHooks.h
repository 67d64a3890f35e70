#pragma once
// What the game hands the engine folders with the program's globals: the hover help and the
// tutorial's gate for the 2D toolkit, the day's time for the sky and the light, the date and
// clock words for the calendar. The engine asks through these hooks, never the game's objects,
// so it builds and tests without them.
#include "core/DateTexts.h"
#include "scene/DayTime.h"
#include "screens/TutorialGate.h"
#include "ui/UiHooks.h"

#include <cstdint>

void game_help_area(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const char* key, int32_t x3, int32_t y3);
void game_help_text(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const char* title, const char* text,
                    int32_t x3, int32_t y3);
float game_minute_of_day();
float game_minutes_since(float minute);
const char* game_date_text(int32_t day, int32_t month, int32_t year, int long_form);
const char* game_weekday_text(int32_t weekday, int form);
const char* game_am_pm_text(int pm);

// The pop-up windows are held back by the same gate as the screens.
constexpr UiHooks game_ui_hooks() {
    return {&game_help_area, &game_help_text, &tutorial_gate_closed};
}
constexpr DayTime game_day_time() {
    return {&game_minute_of_day, &game_minutes_since};
}
constexpr DateTexts game_date_texts() {
    return {&game_date_text, &game_weekday_text, &game_am_pm_text};
}
