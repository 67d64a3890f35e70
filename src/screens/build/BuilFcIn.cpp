/*
 * Lists the player's chains and unchained restaurants as scrolling rows, prices the site for the
 * chosen row's firm kind and hands over to the naming panel. open() only marks the rows stale; the
 * next disp() rebuilds them where needed, places them for the scroll position and then draws them,
 * so detect() tests buttons as the last draw laid them out. The choice is kept as an index into
 * the whole list, and the buttons' pressed state is set again from it on each draw. Costs and the
 * reopening flag come from the independent step's panel, so that panel's state has to be right
 * before this one opens.
 */
#include "screens/build/BuilFcIn.h"

#include "city/City.h"
#include "core/Misc.h"
#include "firm/Firm.h"
#include "firm/FranchiseArray.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "interior/Occupier.h"
#include "interior/OccupierArray.h"
#include "screens/build/BuilBdIn.h"
#include "screens/build/BuilIpIn.h"
#include "screens/build/BuilRrIn.h"
#include "screens/build/WizardLook.h"
#include "shell/InputDevice.h"
#include "shell/Sys.h"
#include "tables/T_BASIC.h"
#include "ui/BmpRes.h"
#include "ui/Font2D.h"
#include "ui/ScrollBarPainter.h"
#include "ui/View2D.h"
#include "view/CityView.h"

#include <algorithm>

namespace {
using wizard_look::bitmap;
using wizard_look::ButtonLook;
constexpr uint32_t FC_WHITE = wizard_look::WHITE;
constexpr uint32_t FC_BLACK = wizard_look::BLACK;
constexpr uint32_t FC_ORANGE = wizard_look::ORANGE;
constexpr int32_t FC_KEY_ESCAPE = wizard_look::KEY_ESCAPE;
// The cost block is three lines of text: the heading at 400 - 14 = 386, the price at 400 and the
// upkeep at 414. The figures are right-aligned to x 320.
constexpr int32_t FC_COST_X = 320, FC_COST_Y = 400, FC_COST_GAP = 14;

constexpr ButtonLook FC_FLOORS[2] = {
    {144, 344, "fc-1FU", "fc-1FD", "fc-1FO", "OneFloor"},
    {176, 344, "fc-2FU", "fc-2FD", "fc-2FO", "TwoFloor"},
};
// By size choice: 3x3, 3x2, 4x3.
constexpr ButtonLook FC_SIZES[3] = {
    {256, 349, "fc-3x3U", "fc-3x3D", "fc-3x3O", "MSize"},
    {224, 349, "fc-3x2U", "fc-3x2D", "fc-3x2O", "SSize"},
    {287, 349, "fc-4X3U", "fc-4X3D", "fc-4X3O", "LSize"},
};

// Gives null both when the slot is empty and when the group in it is not a player group, so
// callers need a single null test.
Group* player_group() {
    Group* g = group_array.get(BuilRrIn::PLAYER_GROUP);
    return g && g->as_player_group() ? g : nullptr;
}

// Stands for the whole chain when its owner, firm kind and icon are needed. Null for a missing
// chain and for one with no restaurants, so the index 0 is read only when the list has an entry.
Firm* first_firm(const Franchise* f) {
    return f && f->firm_count() > 0 ? firm_of(occupier_array.get(f->firm_ids[0])) : nullptr;
}

// The buttons must be released through deinit() before the vector drops them; clearing alone would
// skip that step.
void free_franchise_rows(std::vector<FranchiseRow>& rows) {
    for (FranchiseRow& r : rows)
        r.button.deinit();
    rows.clear();
}
} // namespace

// ---- life cycle

int32_t BuilFcIn::init() {
    x1 = PANEL_X1, y1 = PANEL_Y1, x2 = PANEL_X2, y2 = PANEL_Y2;
    // The corners are inclusive, hence the + 1: the width is 350 - 8 + 1 = 343 and the height 454
    // - 32 + 1 = 423.
    w = int16_t(x2 - x1 + 1), h = int16_t(y2 - y1 + 1);
    scale = 0;
    bitmap_set = &building_resturant_franchise_res;
    BmpRes* set = bitmap_set;
    close_button.init(323, 34, set, "fc-closU", "fc-closD", "fc-closO", nullptr, 0, 0, 0, 1, 1, 0, 0, 0);
    confirm_button.init(280, 424, set, "fc-okU", "fc-okD", "fc-okH", nullptr, 0, 0, 0, 1, 1, 0, 0, 0);
    back_button.init(312, 424, set, "fc-cancU", "fc-cancD", "fc-cancH", nullptr, 0, 0, 0, 1, 1, 0, 0, 0);
    independent_button.init(248, 56, set, "fc_indpo", "fc_indpd", "fc_indph", nullptr, 0, 0, 0, 1, 1, 0, 0,
                            0);
    franchise_toggle.init(296, 56, set, "fc_fanco", "fc_fancd", "fc_fanch", nullptr, 0, 1, 0, 1, 1, 0, 0, 0);
    close_button.set_help_key("FcClose");
    confirm_button.set_help_key("FcConfir");
    back_button.set_help_key("FcCancel");
    independent_button.set_help_key("IpButton");
    franchise_toggle.set_help_key("FcButton");
    init_site_buttons(set, FC_FLOORS, FC_SIZES);
    // The bar spans exactly the visible rows: three rows of 80 from 104 end at 344.
    row_scroll_bar.init(323, 104, 332, 344, ROWS_SHOWN, &BuilFcIn::draw_scroll_bar, 0, 1, 1);
    row_scroll_bar.set_range(1, ROWS_SHOWN, 1);
    free_franchise_rows(franchise_rows);
    rows_allocated = rows_fresh = 0;
    // Rows are not built here. The cleared flags make the first refresh_rows() build them, when
    // the city and the player's firms can be looked up.
    selected_franchise_row = -1;
    franchise_row_count = 0;
    list_city = 0;
    close_time = 0;
    panel_texture.release_all();
    panel_texture.close_time = 0;
    return 1;
}

int32_t BuilFcIn::deinit() {
    for (Button* b : {&close_button, &confirm_button, &back_button, &independent_button, &franchise_toggle})
        b->deinit();
    deinit_site_buttons();
    free_franchise_rows(franchise_rows);
    rows_allocated = 0;
    row_scroll_bar.deinit();
    panel_texture.release_all();
    bitmap_set = nullptr;
    return 1;
}

void BuilFcIn::open() {
    // Unlike the independent step it does not judge `reopen_firm`: it goes with that step's.
    reopening = building_resturant_independent_panel.reopening;
    // Forces a rebuild at the next draw even if the number of rows is unchanged, since the
    // restaurants behind them may differ from the last time the panel was open.
    rows_fresh = 0;
    visible = 1;
    drawn = 0;
}

void BuilFcIn::close() {
    close_panel(*this);
}

void BuilFcIn::update() {
    if (update_panel(*this)) close();
}

// Drops the choice and scrolls back to the top. The bar is touched only once it has been created,
// so this may be called before init().
void BuilFcIn::reset_selection() {
    selected_franchise_row = -1;
    if (row_scroll_bar.created) row_scroll_bar.set_position(1);
}

// The naming panel is told which step it was reached from before it opens. The selection is not
// reset here, so selected_row() still gives the chosen row after this step has closed.
void BuilFcIn::confirm() {
    close();
    building_resturant_rename_panel.source_step = BuilRrIn::FROM_FRANCHISE;
    building_resturant_rename_panel.open();
}

// ---- costs: the independent step's, for this step's site, floors and the row's firm kind

float BuilFcIn::purchase_cost(int32_t kind) {
    BuilIpIn& ip = building_resturant_independent_panel;
    // floor_choice counts from 0 while the cost takes a number of floors, so choice 1 is priced as
    // two floors. The call also overwrites the independent panel's own build_cost.
    build_cost = ip.purchase_cost(floor_choice + 1, site_width, site_height, kind);
    return build_cost;
}

// ---- rows

std::vector<std::pair<uint16_t, uint8_t>> BuilFcIn::wanted_rows() const {
    // Each pair is a recno and a chain flag. The flag decides which array the recno belongs to: 1
    // means franchise_array, 0 means occupier_array.
    std::vector<std::pair<uint16_t, uint8_t>> rows;
    for (int32_t n = 1; n <= franchise_array.size(); ++n) {
        const Firm* first = first_firm(franchise_array.get(n));
        // A chain has its owner judged by its first restaurant, so a chain without restaurants is
        // left out.
        if (first && first->group_recno == BuilRrIn::PLAYER_GROUP) rows.emplace_back(uint16_t(n), 1);
    }
    const Group* g = player_group();
    // The test of g inside the loop condition means that without a player group the list simply
    // ends after the chains.
    for (int32_t n = 1; g && n <= g->firm_count(); ++n) {
        const Firm* f = g->get_firm(n);
        // Restaurants that belong to a chain are skipped because the chain's row already stands
        // for them.
        if (!f || f->group_recno != BuilRrIn::PLAYER_GROUP || f->franchise_recno) continue;
        // The restaurant being reopened cannot be the model for itself, so it gets no row.
        if (reopening && f->recno == reopen_firm) continue;
        rows.emplace_back(uint16_t(f->recno), 0);
    }
    return rows;
}

// Frees the old buttons and makes one row for each wanted entry. The new buttons start unpressed
// and at their unscrolled places, so layout_rows() has to run before they are drawn.
void BuilFcIn::rebuild_rows() {
    free_franchise_rows(franchise_rows);
    const auto wanted = wanted_rows();
    franchise_rows.resize(wanted.size());
    for (size_t n = 0; n < wanted.size(); ++n) {
        FranchiseRow& row = franchise_rows[n];
        row.button.init(int16_t(ROW_LEFT), int16_t(ROW_TOP + ROW_PITCH * int32_t(n)), bitmap_set,
                        n % 2 ? "fc-slot2" : "fc-slot1", "fc-slotd", "fc-sloto", nullptr, 0, 0, 0, 1, 1, 0, 0,
                        0);
        row.row_recno = wanted[n].first;
        row.row_is_franchise = wanted[n].second;
    }
    franchise_row_count = int16_t(wanted.size());
    // A shorter list can leave the selection past its end. With three rows left, an old index of 3
    // becomes -1, while 2 is kept.
    if (selected_franchise_row >= franchise_row_count) selected_franchise_row = -1;
    rows_allocated = 1;
    rows_fresh = 1;
}

void BuilFcIn::refresh_rows() {
    City* city = city_view.get_city();
    // 0 stands for no city, so going from a city to none also counts as a change and rebuilds the
    // rows.
    const int16_t city_id = city ? city->city_id : 0;
    if (!rows_fresh || !rows_allocated || city_id != list_city) {
        list_city = city_id;
        rebuild_rows();
    }
    // Catches restaurants or chains gained or lost while the panel stays open. Only the number of
    // rows is compared here, not which ones they are.
    if (int32_t(wanted_rows().size()) != franchise_row_count) rebuild_rows();
    // The current position is passed back in so that refreshing on each draw does not scroll the
    // list. An empty list leaves the range as it was.
    if (franchise_row_count > 0) row_scroll_bar.set_range(1, franchise_row_count, row_scroll_bar.position);
}

// Chains show averages per restaurant, lone restaurants their own figures. A recno that no longer
// resolves gives the defaults: an empty name, a count of 1 and firm kind -1.
FranchiseRowFigures BuilFcIn::row_figures(const FranchiseRow& row) {
    FranchiseRowFigures fig;
    if (row.row_is_franchise) {
        const Franchise* f = franchise_array.get(row.row_recno);
        if (!f) return fig;
        fig.name = f->name;
        if (const Firm* first = first_firm(f)) fig.firm_kind = first->firm_kind;
        const int32_t c = f->firm_count();
        // Guards the divisions below. The name has already been filled in, so an empty chain would
        // still show it.
        if (c <= 0) return fig;
        fig.count = c;
        const float income = f->get_monthly_income(0);
        // Averages are cut to whole numbers toward zero. With an income of 1000, expenses of 700
        // and 3 restaurants, this gives 333 income and (1000 - 700) / 3 = 100 profit.
        fig.income = float(int32_t(income / float(c)));
        fig.profit = float(int32_t((income - f->account.get_monthly_expense(0)) / float(c)));
        return fig;
    }
    const Firm* firm = firm_of(occupier_array.get(row.row_recno));
    if (!firm) return fig;
    fig.name = firm->get_name();
    fig.firm_kind = firm->firm_kind;
    fig.income = firm->get_monthly_income(0);
    fig.profit = fig.income - firm->get_monthly_expense(0);
    return fig;
}

const FranchiseRow* BuilFcIn::selected_row() const {
    if (selected_franchise_row < 0 || selected_franchise_row >= int32_t(franchise_rows.size()))
        return nullptr;
    return &franchise_rows[size_t(selected_franchise_row)];
}

// Kinds 0, 2 and 3 share one icon. Other values, including the -1 of a row without a firm, give
// null, and draw_row() then draws no icon.
const char* BuilFcIn::kind_icon(int32_t firm_kind) {
    switch (firm_kind) {
    case 1:
        return "fc-frech";
    case 4:
        return "fc-itali";
    case 0:
    case 2:
    case 3:
        return "fc-ameri";
    default:
        return nullptr;
    }
}

int32_t BuilFcIn::scroll_top() const {
    return row_scroll_bar.created ? std::max(1, row_scroll_bar.position) : 1;
}

// n counts from 0 over the whole list, not over the visible slots. A value out of range leaves the
// earlier choice standing.
void BuilFcIn::select_row(int32_t n) {
    if (n < 0 || n >= int32_t(franchise_rows.size())) return;
    selected_franchise_row = int16_t(n);
    for (int32_t k = 0; k < int32_t(franchise_rows.size()); ++k)
        franchise_rows[size_t(k)].button.pressed = k == n ? 1 : 0;
}

void BuilFcIn::layout_rows(int32_t top) {
    for (int32_t n = 0; n < int32_t(franchise_rows.size()); ++n) {
        Button& b = franchise_rows[size_t(n)].button;
        // Rows count from 0 but the scroll position from 1. With top 2, row 1 lands at 104 + 80 *
        // (1 - 2 + 1) = 104, row 3 at 264 and row 4 at 344, which is past the last slot and so
        // disabled.
        const int32_t y = row_y(n, top);
        b.move(int16_t(ROW_LEFT), int16_t(y), -1, -1, 0);
        // This flag is what hides a scrolled-out row: draw_row() and detect() both skip rows that
        // are not enabled.
        b.head.enabled = y >= ROW_TOP && y <= ROW_LAST_TOP ? 1 : 0;
        b.pressed = n == selected_franchise_row ? 1 : 0;
    }
}

void BuilFcIn::draw_row(uint8_t layer, FranchiseRow& row) {
    Button& b = row.button;
    if (!b.head.enabled) {
        b.drawn = 0;
        return;
    }
    b.disp(layer);
    const FranchiseRowFigures fig = row_figures(row);
    if (layer & 1) {
        if (const char* icon = kind_icon(fig.firm_kind)) bitmap(b.x1 + 264, b.y1 + 10, icon, bitmap_set);
    } else if (layer & 4) {
        font_verdana_10_bold.put_centre(int16_t(b.x1 + 24), int16_t(b.y1 + 8), int16_t(b.x1 + 240),
                                        int16_t(b.y1 + 23), fig.name, FC_BLACK, 0, 1, 2, 0, 1.0f, 1.0f);
        const char* labels[3] = {t_basic.buildin_10(), t_basic.buildin_11(), t_basic.buildin_12()};
        const int32_t values[3] = {fig.count, int32_t(fig.income), int32_t(fig.profit)};
        for (int32_t k = 0; k < 3; ++k) {
            const int16_t y = int16_t(b.y1 + 30 + 16 * k);
            font_verdana_10.put(int16_t(b.x1 + 8), y, labels[k], FC_BLACK, -1, 0, 1, 2, 0, 1.0f, 1.0f);
            font_verdana_10.put_right(int16_t(b.x2 - 8), y, misc.format_number(values[k], k == 0 ? 1 : 2),
                                      FC_BLACK, 0, 1, 2, 0, 1.0f, 1.0f);
        }
    }
}

// As a static callback it has no panel of its own, so it takes the bitmaps from the global one.
int32_t BuilFcIn::draw_scroll_bar(ScrollBar* bar, uint8_t layer) {
    return wizard_look::paint_scroll_bar(bar, building_resturant_franchise_panel.bitmap_set, layer);
}

int32_t BuilFcIn::disp(uint8_t layer) {
    if (!visible) return 0;
    panel_texture.take(0, "BuilFcIn");
    if (layer & 1) {
        bitmap(x1, y1, "fc-ftop", bitmap_set);
        bitmap(x1, ROW_TOP, "fc-f1p", bitmap_set, x2, ROW_LAST_TOP + ROW_PITCH - 1);
        bitmap(x1, ROW_LAST_TOP + ROW_PITCH, "fc-fbot", bitmap_set);
    }
    // The order matters: refreshing may replace the buttons, so they are laid out afterwards and
    // drawn last.
    refresh_rows();
    layout_rows(scroll_top());
    for (FranchiseRow& row : franchise_rows)
        draw_row(layer, row);
    for (Button* b : {&close_button, &confirm_button, &back_button, &independent_button, &franchise_toggle})
        b->disp(layer);
    disp_site_buttons(layer);
    if (layer & 4) {
        font_verdana_10.put(32, 78, t_basic.buildin_9(), FC_BLACK, 240, 0, 1, 2, 0, 1.0f, 1.0f);
        font_verdana_10_bold.put(32, FC_COST_Y - FC_COST_GAP, t_basic.buildin_7(), FC_WHITE, -1, 0, 1, 2, 0,
                                 1.0f, 1.0f);
        font_verdana_10.put(32, FC_COST_Y, t_basic.buildin_8(), FC_WHITE, -1, 0, 1, 2, 0, 1.0f, 1.0f);
        font_verdana_10.put(32, FC_COST_Y + FC_COST_GAP, t_basic.buildin_26(), FC_WHITE, -1, 0, 1, 2, 0, 1.0f,
                            1.0f);
        if (const FranchiseRow* row = selected_row()) {
            const FranchiseRowFigures fig = row_figures(*row);
            // With no row chosen, or one without a firm, franchise_kind keeps its last value, so
            // the costs stay those of the kind shown before.
            if (fig.firm_kind >= 0) franchise_kind = uint8_t(fig.firm_kind);
        }
        const float cost = purchase_cost(franchise_kind);
        const int32_t upkeep = building_resturant_independent_panel.maintenance_cost(
            floor_choice + 1, site_width, site_height, franchise_kind);
        font_verdana_10_bold.put_right(FC_COST_X, FC_COST_Y, misc.format_float(cost, 2), FC_ORANGE, 0, 1, 2,
                                       0, 1.0f, 1.0f);
        font_verdana_10_bold.put_right(FC_COST_X, FC_COST_Y + FC_COST_GAP, misc.format_number(upkeep, 2),
                                       FC_ORANGE, 0, 1, 2, 0, 1.0f, 1.0f);
    }
    if (franchise_row_count > ROWS_SHOWN) row_scroll_bar.disp(layer);
    if (layer & 4) building_resturant_building_detail_panel.mark_selected_lot();
    drawn = 1;
    return 1;
}

int32_t BuilFcIn::detect(uint8_t already_handled) {
    if (!visible || already_handled) return 0;
    BuilBdIn& bd = building_resturant_building_detail_panel;
    // Worked out before the buttons are tested and returned at the end, so a left click on a bare
    // part of the panel still counts as handled.
    const bool inside = input_device.get_press_count_in_area(x1, y1, x2, y2, BUTTON_LEFT) != 0 ||
                        input_device.is_released_in_area(x1, y1, x2, y2, BUTTON_LEFT) != 0;
    if (wizard_look::pushed(close_button) || input_device.event_char == FC_KEY_ESCAPE) {
        close();
        bd.clear_lot_selection();
        reset_selection();
        return 1;
    }
    if (wizard_look::pushed(back_button)) {
        close();
        // When reopening, going back only closes the panel. Otherwise the building panel opens
        // again and the row choice is dropped.
        if (!reopening) {
            bd.open();
            reset_selection();
        }
        return 1;
    }
    if (wizard_look::pushed(confirm_button)) {
        // Without a valid row the click is swallowed and the panel stays open.
        if (selected_franchise_row >= 0 && selected_franchise_row < franchise_row_count) confirm();
        return 1;
    }
    if (wizard_look::pushed(independent_button)) {
        close();
        building_resturant_independent_panel.open();
        return 1;
    }
    if (detect_site_buttons()) return 1;
    if (franchise_row_count > ROWS_SHOWN && row_scroll_bar.detect()) return 1;
    for (int32_t n = 0; n < int32_t(franchise_rows.size()); ++n) {
        Button& b = franchise_rows[size_t(n)].button;
        if (!b.head.enabled) continue;
        // Tested before the plain click, which would return first and leave a double click as a
        // mere selection. Here it chooses the row and confirms in one go.
        if (b.detect_double_click(0)) {
            select_row(n);
            confirm();
            return 1;
        }
        if (b.detect()) {
            select_row(n);
            return 1;
        }
    }
    return inside ? 1 : 0;
}
