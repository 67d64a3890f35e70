// The customer panel's frame and its list page: the rows rebuilt from the selected restaurant's
// customers at every bitmap pass, each with its name and four gauges.
#include "screens/staff/CustomIn.h"

#include "firm/Firm.h"
#include "food/FoodOrder.h"
#include "game/GameTime.h"
#include "game/Help.h"
#include "people/UnitCustomer.h"
#include "tables/T_CUSTIN.h"
#include "ui/BmpRes.h"
#include "ui/Font2D.h"
#include "ui/View2D.h"
#include "view/CityView.h"

#include <algorithm>
#include <cstdio>

namespace {
constexpr uint32_t CUSTLIST_WHITE = 0xFFFFFFFF, CUSTLIST_BLACK = 0xFF000000;
constexpr int16_t CUSTLIST_TINT = 2; // the glyphs take the text's colour
// The same 120 minutes stand as plain numbers in get_wait_level and draw_waiting_icons, so the
// list gauge and the page icons agree while all three match.
constexpr int32_t WAIT_LIMIT = 120;  // minutes
} // namespace

// The layer is a bit mask and the first matching bit ends the call: 2 for the line, 1 for bitmaps,
// 4 for texts. The text pass relies on the rows and scroll range left by the bitmap pass.
void CustomIn::disp(uint8_t layer) {
    if (!is_open || blocked()) return;
    if (layer & 2) {
        if (page == CUSTOMER_PAGE && tab == PROFILE_TAB)
            view_2d.draw_line(24, 334, 192, 334, CUSTLIST_WHITE, CUSTLIST_WHITE);
        return;
    }
    if (layer & 1) {
        // Rebuilding comes before drawing because the list page reads the rows and the customer
        // page enables its step buttons by list_count.
        build_customer_list();
        view_2d.draw_bitmap(8, 32, "panelTp", panel_set, CUSTLIST_WHITE, 0, 0, 0, -1, -1, -1, -1, 0, -1, -1,
                            0.0f);
        // The middle piece is stretched from y 104 down to just above list_bottom, so the frame's
        // height follows that one value.
        view_2d.draw_bitmap(8, 104, "panelCt", panel_set, CUSTLIST_WHITE, 0, 0, 0, -1, -1, -1, -1, 0, 239,
                            list_bottom - 1, 0.0f);
        view_2d.draw_bitmap(8, list_bottom, "panelBt", panel_set, CUSTLIST_WHITE, 0, 0, 0, -1, -1, -1, -1, 0,
                            -1, -1, 0.0f);
        close_button.disp(7);
        list_button.disp(7);
        // Emptied before the page is drawn, since the page methods register their button areas
        // anew with buttons.set.
        buttons.clear();
        if (page == LIST_PAGE)
            disp_list_page();
        else
            disp_customer_page(1);
        complaints_seen = page == CUSTOMER_PAGE && tab == COMPLAINT_TAB ? 1 : 0;
        return;
    }
    if (layer & 4) {
        font_verdana10_bold_outline.put(24, 36, t_custin.custin_25(), CUSTLIST_WHITE, -1, 0, 0, 0, 0, 1.0f,
                                        1.0f);
        if (page == LIST_PAGE)
            disp_list_texts();
        else
            disp_customer_page(4);
    }
}

// The old rows are emptied first, so slots beyond a shorter new list keep no pointer to a customer
// who has gone.
void CustomIn::build_customer_list() {
    for (int32_t n = 1; n <= list_count; ++n) {
        customer_rows[n].customer = nullptr;
        customer_rows[n].customer_id = 0;
    }
    const Firm* firm = city_view.get_selected_firm();
    if (!firm) return;
    int32_t n = 1;
    // The row slots end at 499: a restaurant holding more lists its first 499 customers.
    for (int32_t k = 1; k <= firm->get_unit_count() && n <= MAX_ROWS; ++k) {
        Unit* u = firm->get_unit(k);
        // Empty slots and units that are not customers are skipped without advancing n, which
        // keeps the rows dense from 1.
        if (!u || u->unit_type != 1 || !u->as_customer()) continue;
        CustomerRow& row = customer_rows[n];
        row.customer = u->as_customer();
        row.customer_id = int16_t(u->recno);
        const char* up = n % 2 == 0 ? "LISTLIGH" : "LISTDARK";
        // The shade depends on the slot number alone, so a button already made for its slot is
        // kept, with its state, instead of being set up at each pass.
        if (!row.row_button.created || std::strcmp(row.row_button.states[0].name, up) != 0) {
            const uint8_t pressed = row.row_button.created ? row.row_button.pressed : 0;
            row.row_button.init(16, int16_t(72 + 16 * (n - 1)), panel_set, up, "LISTD", "LISTO", nullptr, 0,
                                pressed, 0, 1, 1, 0, 0, 0);
            row.row_button.set_help_key("VCust");
        }
        ++n;
    }
    list_count = int16_t(n - 1);
    // With 30 customers and 20 visible rows the upper value is 30 - 19 = 11, and the current
    // position is passed on so the list does not jump at a rebuild. A list that fits goes back to
    // 0.
    if (list_count > list_rows)
        list_scroll.set_range(0, list_count - (list_rows - 1), list_scroll.position);
    else
        list_scroll.set_range(0, 0, 0);
}

// The value f is the missing part of the bar, so callers pass one minus the share. For 0.75, c is
// 7 and the bar starts 7 pixels lower; the clamp keeps odd values within 0 to 10.
void CustomIn::draw_gauge(int32_t x, int32_t y, const char* name, float f) {
    const int32_t c = std::clamp(int32_t(f * 10.0f), 0, 10);
    view_2d.draw_bitmap(x, y + 3 + c, name, panel_set, CUSTLIST_WHITE, 0, 0, 0, -1, c, -1, -1, 0, -1, -1,
                        0.0f);
}

// The gauge grows with the wait: 30 minutes give 0.75 and 90 give 0.25. From 120 minutes on the
// other bitmap takes over, and an order at the table gives 0.0 whatever its minutes.
CustomIn::RowGauge CustomIn::waiting_gauge(int32_t order_state, float minutes) {
    if (order_state == FoodOrder::STATE_AT_TABLE) return {"SBAR_P", 0.0f};
    if (minutes < float(WAIT_LIMIT)) return {"SBAR_P", 1.0f - minutes / float(WAIT_LIMIT)};
    return {"SBAR_M", 1.0f};
}

// Prices above 40 count as 40: a bill of 10 gives 0.75, a bill of 40 or more gives 0.
float CustomIn::bill_gauge(float price) {
    return 1.0f - std::min(price, 40.0f) / 40.0f;
}

// Five opinions already fill the gauge; two give 0.6.
float CustomIn::complaint_gauge(int32_t opinions) {
    return 1.0f - float(std::min(opinions, 5)) / 5.0f;
}

void CustomIn::disp_list_page() {
    help.set_help_area(134, 52, 149, 70, "SatIcon");
    help.set_help_area(149, 52, 165, 70, "TimeIcon");
    help.set_help_area(165, 52, 181, 70, "BillIcon");
    help.set_help_area(179, 52, 196, 70, "ComIcon");
    view_2d.draw_panel(131, 48, 180, list_bottom + 9, "LINES", panel_set, CUSTLIST_WHITE, 0, 0, 0, 0.0f);
    view_2d.draw_bitmap(134, 52, "ICONS", panel_set, CUSTLIST_WHITE, 0, 0, 0, -1, -1, -1, -1, 0, -1, -1,
                        0.0f);
    list_scroll.disp(7);
    const int32_t first = list_scroll.position;
    for (int32_t i = 1; i <= list_count; ++i) {
        CustomerRow& row = customer_rows[i];
        Button& b = row.row_button;
        // Hidden rows are placed too: scrolled to 3, row 4 lands at y 72 and row 3 at 56, above
        // the visible range.
        const int32_t y1 = 72 + 16 * (i - 1 - first);
        b.move(b.x1, int16_t(y1), b.x2, int16_t(y1 + 16), 0);
        const bool shown = y1 >= 72 && y1 <= 72 + 16 * (list_rows - 1);
        // detect polls the buttons of all rows, so those scrolled out of view have to be disabled
        // or they could answer presses outside the list.
        b.head.enabled = shown ? 1 : 0;
        if (!shown) {
            b.drawn = 0;
            continue;
        }
        b.disp(7);
        UnitCustomer* c = row.customer;
        // A row may hold no customer: without a selected firm, build_customer_list empties the
        // rows but leaves list_count as it was.
        if (!c) continue;
        const int32_t x1 = b.x1;
        draw_gauge(x1 + 120, y1, "SBAR_P", 1.0f - c->get_satisfaction() / 100.0f);
        // A customer without a current order gets no waiting gauge at all, rather than an empty
        // one.
        if (const FoodOrder* o = c->get_food_order()) {
            const RowGauge g = waiting_gauge(o->state, game_time.get_elapsed_minutes(o->ordered_at));
            draw_gauge(x1 + 136, y1, g.name, g.f);
        }
        draw_gauge(x1 + 152, y1, "SBAR_P", bill_gauge(c->get_food_order_price()));
        draw_gauge(x1 + 168, y1, "SBAR_P", complaint_gauge(c->get_opinion_count()));
    }
    // The registered area is the first visible row's place, whatever customer is scrolled there.
    if (list_count >= 1) buttons.set("VCust", 16, 72, 196, 88);
}

void CustomIn::disp_list_texts() {
    const int32_t first = list_scroll.position;
    for (int32_t i = 1; i <= list_count; ++i) {
        const CustomerRow& row = customer_rows[i];
        // Repeats the row position of disp_list_page; both have to change together or names drift
        // off their bars.
        const int32_t y1 = 72 + 16 * (i - 1 - first);
        if (!row.customer || y1 < 72 || y1 > 72 + 16 * (list_rows - 1)) continue;
        const std::string name = row.customer->get_full_name();
        font_verdana_10_bold.put(25, int16_t(y1 + 3), name.c_str(), CUSTLIST_BLACK, 25 + 120, 0,
                                 CUSTLIST_TINT, 0, 0, 1.0f, 1.0f);
    }
    char count[16];
    std::snprintf(count, sizeof count, "%d", int(list_count));
    font_verdana_10_bold.put(137, int16_t(list_bottom + 10), count, CUSTLIST_WHITE, -1, 0, 0, 0, 0, 1.0f,
                             1.0f);
    font_verdana_10_bold.put(34, int16_t(list_bottom + 10), t_custin.custin_24(), CUSTLIST_WHITE, -1, 0, 0, 0,
                             0, 1.0f, 1.0f);
}
