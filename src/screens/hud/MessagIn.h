#pragma once
// The message inbox, global `message_panel`: the messages the game posted about the restaurant
// selected in the city view, in the corner above the bottom bar. The list view shows one day's
// messages, three rows at a time, with arrows to the day before and after; the message view
// shows one message at a time, newest first, and marks it read once it has been shown.
#include "ui/Button.h"
#include "ui/ScreenTextureHold.h"
#include "ui/VScrollBar.h"
#include "ui/Widget.h"

#include <cstdint>
#include <vector>

class BmpRes;
class Firm;
class ScrollBar;
struct Message;

class MessagIn : public Widget {
public:
    static constexpr int32_t WIDTH = 360, HEIGHT = 252;
    static constexpr int32_t PAGE_ROWS = 3, ROW_HEIGHT = 40;
    static constexpr uint32_t READ_AFTER = 10;       // ms a message is current before it counts as read
    static constexpr uint32_t TEXTURE_DELAY = 10000; // ms the texture outlives an outside close

    struct MessageEntry {
        int16_t message = 0;
        uint32_t shown_since = 0; // frame time it became the current message; 0 not current
    };
    struct DayRow {
        int16_t message = 0;
        Button button;
    };

    int32_t list_view = 1; // 1 the list by day, 0 one message at a time
    ScreenTextureHold texture; // "MESSAGIN", slot 0
    BmpRes* bitmaps = nullptr;
    Button close_button, list_tab, message_tab, next_message_button, prev_message_button, next_day_button,
        prev_day_button;
    std::vector<MessageEntry> message_entries; // newest first
    std::vector<DayRow> day_rows;              // the shown day's, newest first
    VScrollBar scroll_bar;
    int16_t current_index = 0;
    int16_t message_count = 0, unread_count = 0, row_count = 0;
    int16_t message_list_firm = 0, day_rows_firm = 0; // the restaurant (site) each list was built for
    uint8_t lists_valid = 0;
    int32_t shown_day = 0;
    int32_t rows_day = 0; // the day the rows were built for
    uint32_t close_time = 0; // frame time of the last outside close; 0 none

    MessagIn() = default;
    ~MessagIn() override {
        if (created) destroy();
    }

    int32_t init() override;
    int32_t deinit() override;
    int32_t detect(uint8_t already_handled) override;
    int32_t disp(uint8_t layer) override;

    void open();
    void close();
    void update();
    // As the views' wheel test reads it: the inbox's window while shown.
    bool is_open() const { return is_visible(); }
    int32_t window_bottom = 0; // its lower edge

    void build_message_list();
    void build_day_rows();
    // Newest first: day, minute, posting tick, then number, all descending.
    static bool compare_messages(const Message* a, const Message* b);
    static const char* date_text(int32_t day_no);
    static const char* time_text(int32_t minute);
    static int32_t draw_scroll_bar(ScrollBar* bar, uint8_t layer);
    // The restaurant the inbox shows: the city view's selection when it is the player's.
    static Firm* shown_firm();

    static int32_t origin_x();
    static int32_t origin_y();

private:
    void update_tab_help();
    void step_message(int32_t step);
    void close_other_panels();
};

extern MessagIn message_panel;
