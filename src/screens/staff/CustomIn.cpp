// The customer panel's life: its buttons, bars and layout by screen height, opening on the list
// or on one customer, closing, the per-tick housekeeping that replaces a customer who left, and
// the live figure of the shown customer.
#include "screens/staff/CustomIn.h"

#include "audio/SoundMan.h"
#include "firm/Firm.h"
#include "game/Tutorial.h"
#include "people/UnitCustomer.h"
#include "screens/TutorialGate.h"
#include "screens/menu/OfferFd.h"
#include "shell/DisplayMode.h"
#include "shell/Sys.h"
#include "tables/UnitConstants.h"
#include "ui/BmpRes.h"
#include "unit/UnitArray.h"
#include "view/CityView.h"

#include <algorithm>

namespace {
constexpr int32_t CUSTOMIN_KEY_ESCAPE = 27;

void customin_button(Button& b, int32_t x, int32_t y, const char* up, const char* down, const char* over,
                     const char* off, uint8_t hold, const char* key) {
    b.init(int16_t(x), int16_t(y), &customer_panel_res, up, down, over, off, hold, 0, 0, 1, 1, 0, 0, 0);
    b.set_help_key(key);
}

// Counts as the same firm unless both firms are known and differ. A null unit therefore passes
// too, so callers test for a missing unit themselves.
bool customin_same_firm(const Unit* u) {
    const Firm* mine = u ? u->get_firm() : nullptr;
    const Firm* selected = city_view.get_selected_firm();
    return !mine || !selected || mine == selected;
}
} // namespace

// ---- life

void CustomIn::init() {
    // Clearing first lets the panel be initialised again without keeping old buttons, bars or
    // textures.
    deinit();
    panel_set = &customer_panel_res;
    recipe_set = &recipe_preview_res;
    beverage_set = &beverage_preview_res;
    customin_button(last_customer_button, 23, 79, "BACK_U", "BACK_D", "BACK_O", nullptr, 1, "LastCust");
    customin_button(next_customer_button, 175, 79, "NEXT_U", "NEXT_D", "NEXT_O", nullptr, 1, "NextCust");
    customin_button(profile_tab_button, 115, 51, "PROFU", "PROFD", "PROFO", nullptr, 0, "Profile");
    customin_button(order_tab_button, 143, 51, "ORDERU", "ORDERD", "ORDERO", nullptr, 0, "Order");
    customin_button(complaint_tab_button, 171, 51, "COMPU", "COMPD", "COMPO", nullptr, 0, "Complain");
    customin_button(close_button, 212, 33, "CLOSEU", "CLOSED", "CLOSEO", nullptr, 1, "CloseCu");
    customin_button(list_button, 200, 48, "GOLISTU", "GOLISTD", "GOLISTO", "GOLISTDI", 1, "SwitList");
    list_button.set_disabled_help_key("SwitLisD");
    // The panel starts on the list page, where there is no list to go back to; `open_on_customer`
    // enables the button.
    list_button.head.enabled = 0;
    customin_button(offer_button, 158, 142, "offer_up", "offer_dn", "offer_hl", "offer_ds", 0, "OfferFd");
    textures.release_all();
    is_open = 0;
    page = LIST_PAGE;
    tab = PROFILE_TAB;
    // The pressed button has to agree with `tab`, set just above.
    profile_tab_button.pressed = 1;
    list_count = 0;
    list_position = 0;
    follow_unit = 0;
    // Three fixed layouts; a screen taller than 600, even 1080, gets the 1024 by 768 one. There
    // `list_bottom` is 767 - 79 = 688, `scroll_bottom` 687 and the window's last value 728.
    const int32_t height = cur_display_mode.height;
    panel_x1 = panel_y1 = 0;
    if (height <= 480) {
        panel_x2 = 639, panel_y2 = 479, list_rows = 21, complaint_rows = 3;
    } else if (height <= 600) {
        panel_x2 = 799, panel_y2 = 599, list_rows = 28, complaint_rows = 5;
    } else {
        panel_x2 = 1023, panel_y2 = 767, list_rows = 38, complaint_rows = 7;
    }
    list_bottom = int16_t(panel_y2 - 79);
    scroll_bottom = int16_t(panel_y2 - 80);
    list_scroll.init(203, 79, 212, scroll_bottom, 2, &CustomIn::draw_scroll_bar, 0, 1, 1);
    list_scroll.set_range(0, 1, 0);
    list_scroll.wheel_enabled = 1;
    list_scroll.set_wheel_area(16, 72, 212, scroll_bottom);
    // The order and complaint bars can share one rectangle because `tab` selects one page at a
    // time. Unlike the list's bar, they start with the wheel off.
    for (VScrollBar* bar : {&order_scroll, &complaint_scroll}) {
        bar->init(203, 200, 212, scroll_bottom, 2, &CustomIn::draw_scroll_bar, 0, 1, 1);
        bar->set_range(0, 1, 0);
        bar->wheel_enabled = 0;
    }
    preview.look.head_bone = unit_constants.head_bone;
    preview.look.start = PortraitStart::RANDOM;
    preview.look.white_diffuse = true;
    preview.look.customer = true;
    preview.init(26, 106, 94, 158, 25.0f, 0.0f);
    window = {8, 32, 239, list_bottom + 40};
}

// Runs from `init` as well as from the destructor, so it must cope with a panel that was never set
// up.
void CustomIn::deinit() {
    clear_preview();
    textures.release_all();
    for (Button* b : {&last_customer_button, &next_customer_button, &profile_tab_button, &order_tab_button,
                      &complaint_tab_button, &close_button, &list_button, &offer_button})
        b->deinit();
    for (VScrollBar* bar : {&list_scroll, &order_scroll, &complaint_scroll})
        bar->deinit();
    // Slots whose row button was never created are passed over.
    for (CustomerRow& r : customer_rows)
        if (r.row_button.created) r.row_button.deinit();
    preview.deinit();
    is_open = 0;
}

void CustomIn::load_textures() {
    textures.take(0, "CUSTOM");
    textures.take(1, "RECIPREV");
    textures.take(2, "BEVEPREV");
}

void CustomIn::release_textures() {
    textures.release_all();
}

void CustomIn::open_list() {
    city_view.close_all_panels(true, true, false);
    load_textures();
    // Set after the other panels are closed, so the panel ends up open whatever that call shuts.
    is_open = 1;
    page = LIST_PAGE;
    list_button.head.enabled = 0;
}

void CustomIn::open_on_customer(int32_t unit_id) {
    shown_customer = int16_t(unit_id);
    // A customer missing from the rows is still shown; `list_position` then keeps its old value.
    if (const int32_t row = find_row(unit_id)) list_position = int16_t(row);
    city_view.close_all_panels(true, true, false);
    page = CUSTOMER_PAGE;
    list_button.head.enabled = 1;
    load_textures();
    update_complaint_range();
    // The light and the figure come after `close_all_panels`, because closing this panel clears
    // its preview.
    set_up_preview_light();
    show_customer();
    is_open = 1;
    sound_man.try_play_sound("I_PANEL", 0, 0, 0);
}

// The textures stay held here; `update` lets them go. `page` and `shown_customer` survive the
// close.
void CustomIn::close() {
    is_open = 0;
    city_view.stop_camera_follow(false);
    clear_preview();
    // The flag is renewed only by drawing, which stops now, so the tutorial would otherwise keep
    // reading a stale value.
    complaints_seen = 0;
}

void CustomIn::update() {
    // A `close_tick` of 0 means that no release is pending. The unsigned difference survives a
    // wrap of the clock.
    if (!is_open && close_tick && uint32_t(sys.frame_time_ms - close_tick) > TEXTURE_HOLD_MS) {
        release_textures();
        close_tick = 0;
    }
    if (is_open && page == CUSTOMER_PAGE) {
        // The first row at or after `from` whose unit still exists and passes the firm test, or 0.
        // Starting no lower than 1 keeps the unused slot 0 out.
        auto first_listed_from = [&](int32_t from) {
            for (int32_t n = std::max(1, from); n <= list_count; ++n) {
                const Unit* u = unit_array.get_unit(customer_rows[n].customer_id);
                if (u && customin_same_firm(u)) return n;
            }
            return 0;
        };
        // Row 0 stands for nobody: it clears the shown customer and the position, and no figure is
        // built.
        auto take_row = [&](int32_t n) {
            shown_customer = n ? customer_rows[n].customer_id : 0;
            list_position = int16_t(n);
            if (n) show_customer();
        };
        const Unit* shown = unit_array.get_unit(shown_customer);
        // When the customer is gone the search goes on below the old row and then wraps to the
        // top: from position 3 of 5 it tries 4 and 5, then 1 onwards. The camera and the old
        // figure are dropped first, and the light is set up again before the next figure.
        if (!shown) {
            city_view.stop_camera_follow(false);
            clear_preview();
            set_up_preview_light();
            int32_t n = first_listed_from(list_position + 1);
            if (!n) n = first_listed_from(1);
            take_row(n);
        } else if (!customin_same_firm(shown)) {
            // The position is no guide once the restaurant's firm has changed, so the search
            // starts at the top.
            take_row(first_listed_from(1));
        }
        // A figure without a body is requested again on each tick until it has one.
        if (!preview.figure.body) show_customer();
    }
    // Applies on the list page too, as long as the shown unit exists.
    if (is_open && unit_array.get_unit(shown_customer)) update_complaint_range();
}

// ---- the figure

void CustomIn::set_up_preview_light() {
    preview.set_up_light();
}

void CustomIn::show_customer() {
    Unit* u = unit_array.get_unit(shown_customer);
    // A unit that is gone or is no customer leaves the preview as it was.
    if (!u || !u->as_customer()) return;
    preview.look.head_bone = unit_constants.head_bone;
    preview.show_unit(shown_customer);
}

void CustomIn::clear_preview() {
    preview.clear();
}

void CustomIn::render_preview() {
    // Decided anew before each render, so the figure vanishes while the offer dialog or the
    // tutorial gate blocks the panel.
    preview.shown = is_open && page == CUSTOMER_PAGE && !blocked() ? 1 : 0;
    preview.render();
}

bool CustomIn::blocked() {
    return offer_favor_food_panel.visible || tutorial_gate_closed();
}

// ---- the rows

UnitCustomer* CustomIn::get_shown_customer() const {
    // Null both when the unit is gone and when it is not a customer, so callers have to check.
    Unit* u = unit_array.get_unit(shown_customer);
    return u ? u->as_customer() : nullptr;
}

int32_t CustomIn::find_row(int32_t unit_id) const {
    for (int32_t n = 1; n <= list_count; ++n)
        if (customer_rows[n].customer_id == unit_id) return n;
    return 0;
}

void CustomIn::scroll_to_customer() {
    // Rows count from 1 and the scroll position from 0. With 21 rows showing from position 0, row
    // 22 moves it to 1, which puts that row last; with position 10, row 5 moves it to 4, which
    // puts that row first. A row already in view, or a customer not listed, moves nothing.
    const int32_t row = find_row(shown_customer);
    if (!row) return;
    const int32_t first = list_scroll.position;
    if (row - 1 < first)
        list_scroll.set_position(row - 1);
    else if (row - 1 > first + list_rows - 1)
        list_scroll.set_position(row - list_rows);
}
