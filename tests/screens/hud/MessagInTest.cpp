// The message inbox over the offscreen device with the sample MESSAGIN set: six messages over
// three days for the player's restaurant and one for a computer-run one; the order, the unread
// count of the shown day, reading, the message and day arrows, the time texts, the panels it
// closes, and the panel in pixels.
#include "../ScreenFixture.h"
#include "core/DateInfo.h"
#include "firm/Firm.h"
#include "firm/FirmTestSupport.h"
#include "firm/GroupArray.h"
#include "game/GameEventSys.h"
#include "game/GameTime.h"
#include "game/Message.h"
#include "game/MessageArray.h"
#include "screens/hud/MessagIn.h"
#include "screens/report/ReportIn.h"
#include "shell/Sys.h"
#include "tables/T_BASIC.h"
#include "ui/BmpRes.h"
#include "view/CityView.h"

#include <memory>
#include <string>
#include <vector>

namespace {
class Inbox : public ScreenFixture {
protected:
    MessagIn& m = message_panel;
    Firm mine, rival;
    int32_t day1 = 0, day2 = 0, day3 = 0;
    std::vector<int16_t> ids; // the player's six, in posting order

    void SetUp() override {
        ScreenFixture::SetUp();
        load_sample_tuning();
        message_panel_res.load("MESSAGIN");
        ASSERT_EQ(group_array.add(1, "Corner", "CB", Color{}), 1);
        ASSERT_EQ(group_array.add(3, "Rivals", "RV", Color{}), 2);
        mine.group_recno = 1;
        rival.group_recno = 2;
        enter_test_firm(mine);
        enter_test_firm(rival);
        message_array.clear();
        day1 = date_info.date_to_day(2003, 3, 1), day2 = day1 + 1, day3 = day1 + 3;
        // (day, minute) per message; two on day 2 at the same minute differ by their tick.
        const int32_t posts[6][2] = {{day1, 600}, {day2, 480}, {day2, 900}, {day2, 900}, {day3, 0}, {day3, 59}};
        for (int i = 0; i < 6; ++i) {
            game_time.day_no = posts[i][0];
            game_time.minutes = float(posts[i][1]);
            sys.game_time_ms = uint32_t(1000 * (i + 1));
            ids.push_back(message_array.add(1, "text", mine.recno));
        }
        message_array.add(1, "theirs", rival.recno);
        game_time.day_no = day3;
        city_view.selected_firm = &mine;
        sys.frame_time_ms = 1000;
        ASSERT_EQ(m.create(-1, -1, 0, 0, 0, 1, 0), 1);
    }
    void TearDown() override {
        m.close();
        m.destroy();
        message_array.clear();
        city_view.selected_firm = nullptr;
        group_array.free_all();
        forget_test_firms();
        game_time = GameTime();
        message_panel_res.free();
        game_play_res.free();
        sys.frame_time_ms = 0;
        sys.game_time_ms = 0;
        ScreenFixture::TearDown();
    }
    void frame() { render([&](uint8_t layer) { m.disp_if_visible(layer); }); }
    std::vector<int16_t> entry_ids() const {
        std::vector<int16_t> out;
        for (const auto& e : m.message_entries)
            out.push_back(e.message);
        return out;
    }
    void click(Button& b) {
        frame();
        const int32_t x = (b.x1 + b.x2) / 2, y = (b.y1 + b.y2) / 2;
        scripted::mouse(EVENT_LEFT_PRESS, x, y);
        m.detect(0);
        scripted::mouse(EVENT_LEFT_RELEASE, x, y);
        m.detect(0);
    }
};
} // namespace

// Newest first by day, minute, tick; the list view holds today's; the header counts the shown
// day's unread only.
TEST_F(Inbox, OrderRowsAndTheShownDaysUnreadCount) {
    message_array[ids[4]]->state = Message::STATE_READ;
    m.open();
    frame();
    EXPECT_EQ(entry_ids(), (std::vector<int16_t>{ids[5], ids[4], ids[3], ids[2], ids[1], ids[0]}));
    EXPECT_EQ(m.shown_day, day3);
    EXPECT_EQ(m.row_count, 2);
    EXPECT_EQ(m.unread_count, 1);
    EXPECT_EQ(m.day_rows[0].message, ids[5]);
    EXPECT_EQ(m.scroll_bar.position, 0);
    // Unread of the shown day in the message view too.
    m.list_view = 0;
    m.lists_valid = 0;
    frame();
    EXPECT_EQ(m.unread_count, 1);
}

// Read only after more than 10 ms as the current message, its game event going with it; the
// arrows wrap, and a single message has none.
TEST_F(Inbox, ReadingAndTheMessageArrows) {
    m.open();
    m.list_view = 0;
    m.current_index = 0;
    game_event_sys.add_event(ids[5], 1);
    frame();
    ASSERT_EQ(m.message_entries[0].shown_since, 1000u);
    sys.frame_time_ms = 1010;
    frame();
    EXPECT_EQ(message_array[ids[5]]->state, Message::STATE_UNREAD);
    sys.frame_time_ms = 1011;
    frame();
    EXPECT_EQ(message_array[ids[5]]->state, Message::STATE_READ);
    EXPECT_EQ(game_event_sys.find_event(ids[5], 1), 0);

    click(m.next_message_button); // newer: from the newest wraps to the oldest
    EXPECT_EQ(m.current_index, 5);
    click(m.prev_message_button);
    EXPECT_EQ(m.current_index, 0);
    EXPECT_EQ(m.next_message_button.head.visible, 1);

    for (size_t i = 0; i + 1 < ids.size(); ++i)
        message_array.del(ids[i]);
    m.lists_valid = 0;
    frame();
    EXPECT_EQ(m.message_count, 1);
    EXPECT_EQ(m.next_message_button.head.visible, 0);
    EXPECT_EQ(m.prev_message_button.head.visible, 0);
}

// The day arrows step by a month, clamped to a common year's month length; next is hidden on
// today, previous on the earliest message day.
TEST_F(Inbox, TheDayArrows) {
    EXPECT_EQ(date_info.add_months(date_info.date_to_day(2003, 3, 31), -1), date_info.date_to_day(2003, 2, 28));
    EXPECT_EQ(date_info.add_months(date_info.date_to_day(2004, 3, 31), -1), date_info.date_to_day(2004, 2, 28));
    EXPECT_EQ(date_info.add_months(date_info.date_to_day(2003, 1, 31), 1), date_info.date_to_day(2003, 2, 28));
    m.open();
    frame();
    EXPECT_EQ(m.next_day_button.head.visible, 0) << "today";
    EXPECT_EQ(m.prev_day_button.head.visible, 1);
    m.shown_day = day1;
    frame();
    EXPECT_EQ(m.prev_day_button.head.visible, 0) << "the earliest day";
    EXPECT_EQ(m.next_day_button.head.visible, 1);
    m.shown_day = day1 + 2; // no message that day
    frame();
    EXPECT_EQ(m.row_count, 0);
    EXPECT_EQ(m.scroll_bar.maximum, 0);
}

TEST_F(Inbox, TimeTexts) {
    const std::string am = t_basic.ampm_1(), pm = t_basic.ampm_2();
    EXPECT_EQ(std::string(MessagIn::time_text(0)), "00:00" + am);
    EXPECT_EQ(std::string(MessagIn::time_text(59)), "00:59" + am);
    EXPECT_EQ(std::string(MessagIn::time_text(720)), "12:00" + pm);
    EXPECT_EQ(std::string(MessagIn::time_text(780)), "01:00" + pm);
    const std::string march = t_basic.date_4(3);
    EXPECT_EQ(std::string(MessagIn::date_text(day1)), march + " 1, `03");
}

// A computer-run restaurant, or one without messages, lists nothing.
TEST_F(Inbox, ARestaurantWithoutMessagesListsNothing) {
    city_view.selected_firm = &rival;
    m.open();
    frame();
    EXPECT_EQ(m.message_count, 0);
    EXPECT_EQ(m.row_count, 0);
    EXPECT_EQ(m.unread_count, 0);
    m.list_view = 0;
    frame();
    EXPECT_EQ(m.next_message_button.head.visible, 0);
}

// Opening closes the report centre, clears the new-message flag and shows today's list; from
// the new-event button the remembered index is shown, clamped.
TEST_F(Inbox, OpeningClosesPanelsAndKeepsTheIndex) {
    report_panel.created = report_panel.visible = 1;
    mine.has_new_message = 1;
    m.current_index = 40;
    m.open();
    EXPECT_EQ(report_panel.visible, 0);
    report_panel.created = 0;
    EXPECT_EQ(mine.has_new_message, 0);
    EXPECT_EQ(m.list_view, 1);
    EXPECT_EQ(m.visible, 1);
    m.list_view = 0; // as the new-event button does
    frame();
    EXPECT_EQ(m.current_index, 5);
}

// The panel at its corner with three rows and the lamps' colours.
TEST_F(Inbox, ThePanelInPixels) {
    game_time.day_no = day2;
    message_array[ids[1]]->state = Message::STATE_READ;
    m.open();
    frame();
    const int32_t W = 1024, H = 768;
    const Capture c = capture(W - 360, H - 290, W - 1, H - 39);
    EXPECT_TRUE(near(c.at(W - 200, H - 240), 0x3A4A6A)) << std::hex << c.at(W - 200, H - 240);
    EXPECT_EQ(m.row_count, 3);
    // Rows newest first: ids[3], ids[2] (same minute, later tick first), ids[1] (read).
    for (int k = 0; k < 3; ++k) {
        const uint32_t lamp = c.at(W - 50, H - 187 + 40 * k + 14);
        EXPECT_TRUE(near(lamp, k == 2 ? 0x20C020 : 0xE02020)) << k << " " << std::hex << lamp;
    }
}
