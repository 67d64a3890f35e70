#pragma once
// The result board of a campaign chapter, global `win_lose_screen`. Mode 1 ends the chapter:
// the chapter number, the score, both goal lists and a way on (the next chapter after a win;
// a restart, possibly with eased goals, or the title menu after a loss). Mode 2 is the
// monthly progress pop-up: the same goal board with a gauge of the chapter time used and the
// months left. While shown it pauses the game and takes the city view's input; it neither
// draws nor takes input while the recipe research or the month summary is up, so the monthly
// board waits for them.
#include "ui/Button.h"
#include "ui/PopUpWin.h"
#include "ui/ScreenTextureHold.h"
#include "ui/VScrollBar.h"
#include "ui/Widget.h"

#include <cstdint>
#include <string>

class BmpRes;
struct EndCond;

class WinLosIn : public Widget {
public:
    static constexpr int16_t MODE_END = 1, MODE_PROGRESS = 2;
    static constexpr int32_t BOARD_W = 536, BOARD_H = 296;
    static constexpr int32_t GAUGE_W = 463;
    static constexpr uint32_t TEXTURE_DELAY = 10000;
    static constexpr int8_t MUSIC_FINANCIAL_REPORT_STOP = 27, MUSIC_WIN = 20, MUSIC_WIN_FADE = 21,
                            MUSIC_LOSE = 22, MUSIC_LOSE_FADE = 23;

    int16_t result = 0; // 1 won, -1 lost, 0 the monthly progress
    int16_t mode = 0;
    int16_t chapter = 0;
    char digit_names[10][5] = {};
    std::string target_texts[3];
    uint32_t close_time = 0;
    uint8_t music_started = 1;
    ScreenTextureHold texture; // "WINLOSIN", slot 0
    BmpRes* bitmaps = nullptr;
    Button retry_button, easier_button, quit_button, restart_button, next_button;
    VScrollBar scroll_bars[2];
    PopUpWin progress_popup, restart_popup;
    int16_t board_shift = 0;
    int16_t rows_per_page[2] = {2, 2};

    WinLosIn() = default;
    ~WinLosIn() override {
        if (created) destroy();
    }

    int32_t init() override;
    int32_t deinit() override;
    int32_t detect(uint8_t pass) override;
    int32_t disp(uint8_t layers) override;

    void open(int32_t won_or_lost, int32_t open_mode);
    void close();
    void update();
    // The restart choice pop-up over every other screen (the city view's later pass).
    void disp_confirm(uint8_t layers);
    void disp_late(uint8_t layers) { disp_confirm(layers); }

    // The chapter again, as it was or with eased goals. A missing or unreadable autosave
    // leaves the game running and the board open (with the list's error text); 1 when the
    // chapter restarted.
    int32_t retry_scenario();
    int32_t retry_scenario_easier();
    // Whether easing would change a goal of the winning list.
    bool can_ease_goals() const;
    void quit_to_main_menu();
    // A campaign won (its final contest, or its last chapter): one more completed campaign, a
    // fresh game behind the title menu, and the campaign's closing scene in the place "Intro",
    // which leads to the credits and back to the title.
    static void end_campaign(bool first_campaign);
    // Whether the restart button is offered after a loss: the autosave exists or the chapter
    // is the first.
    bool restart_offered() const;

    // ---- the board's arithmetic, shared by drawing and tests
    int32_t board_x() const { return (x1 + x2 - BOARD_W) / 2; }
    int32_t board_y() const { return (y1 + y2 - BOARD_H) / 2 - board_shift; }
    // A number above 9 gives its tens and units, else 0 and the number.
    static void split_two_digits(int32_t n, int32_t& tens, int32_t& units);
    // The share of the chapter time used, 0..1; a chapter of no days counts as fully used.
    static float gauge_fraction(int32_t today, int32_t start_day, int32_t deadline_day);
    // Calendar months from today's month to the deadline's month.
    static int32_t months_left(int32_t today, int32_t deadline_day);
    // The months-left line of the progress pop-up.
    static std::string months_left_text(int32_t months);
    // A goal's target or current value as its kind code shows it; `is_target` picks the
    // column (kind 25 shows texts).
    std::string format_goal_value(int32_t kind, float value, bool is_target) const;
    // Whether the kind shows the restaurant's name line above the description.
    static bool kind_has_name_line(int32_t kind, int16_t restaurant);
    void set_scroll_ranges();
    // Where the scroll bars lie, by list; their painter.
    void place_scroll_bars();
    static int32_t draw_scroll_bar(ScrollBar* bar, uint8_t layer);

private:
    int32_t retry(bool easier);
    bool reports_up() const;
    void disp_goal_board(uint8_t layers);
    void disp_goal_texts();
    void disp_result_texts();
    void disp_buttons(uint8_t layers);
    void take_screen();
};

extern WinLosIn win_lose_screen;
