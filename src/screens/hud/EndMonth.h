#pragma once
// The end-of-month summary, global `end_of_month_report`: last month's income, costs and
// profit of the player's company, or of the restaurant selected in the city view, as a month
// total and as an average per day. It waits until every restaurant of the player has closed,
// then stops game time, lets the recipe research report speak first, plays its music cue and
// stays until Proceed, or until nobody touched the mouse or keyboard for 50 seconds.
#include "ui/Button.h"
#include "ui/ScreenTextureHold.h"
#include "ui/Widget.h"

#include <cstdint>

class BmpRes;
class Group;

// One month's figures as the summary shows them, truncated as drawn.
struct MonthFigures {
    float revenue = 0, cost_of_sales = 0, gross_profit = 0, other_expenses = 0;
    float lines[13] = {}; // the statement lines, line 8 zero on a restaurant's page
    float net_profit = 0;
};

class EndMonth : public Widget {
public:
    static constexpr int32_t WIDTH = 599, HEIGHT = 425;
    static constexpr uint32_t IDLE_CLOSE = 50000;    // ms without mouse movement or key
    static constexpr uint32_t TEXTURE_DELAY = 10000; // ms the texture outlives a close
    static constexpr int8_t MUSIC_FINANCIAL_REPORT = 26;

    Button proceed_button;
    ScreenTextureHold texture; // "ENDMONTH", slot 0
    BmpRes* bitmaps = nullptr;
    Group* group = nullptr;
    int32_t report_month = 0;
    int32_t report_year = 0;
    uint8_t ready = 0;
    uint8_t restaurant_page = 0;
    uint8_t just_ready = 0;
    int16_t idle_mouse_x = 0, idle_mouse_y = 0;
    uint32_t idle_tick = 0;

    EndMonth() = default;
    ~EndMonth() override {
        if (created) destroy();
    }

    int32_t init() override;
    int32_t deinit() override;
    int32_t detect(uint8_t already_handled) override;
    int32_t disp(uint8_t layer) override;

    void prepare();
    void show();
    void update();
    void close();

    // The panel's corner on the screen of the moment.
    static int32_t origin_x();
    static int32_t origin_y();
    // Days of a month, with the leap rule of the calendar.
    static int32_t days_of_month(int32_t month, int32_t year);
    // Whether a blocking front screen is up (the summary then neither opens nor draws).
    static bool blocked();
    // Whether a statement line has its row: line 5 and, on the company's page, line 8 from
    // points of the second campaign on, line 12 only in a scenario.
    static bool line_shown(int32_t line, bool restaurant_page);
    // The figures of the page shown.
    MonthFigures figures() const;
    // Whether the summary draws and takes input now.
    bool showing() const;

private:
    void draw_bars(int32_t kind, int32_t n, int32_t y) const;
    void disp_texts() const;
    void disp_figures() const;
};

extern EndMonth end_of_month_report;
