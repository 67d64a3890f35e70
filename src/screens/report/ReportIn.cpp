/*
 * Runs the report window: a frame with four tabs, each backed by its own panel, and a chooser that
 * picks the whole company, one chain or one restaurant. The choice is kept in select_mode with
 * select_franchise or select_firm, which other report pages read to know whose figures to show.
 * init places the buttons and resets the state, open finds the player's group and builds the
 * chooser's rows, and open_tab shows the current panel. After that, detect turns input into tab
 * and selection changes, update closes the panels left behind and repairs selections that have
 * gone stale, and disp draws by layer. The graph drawing at the end is shared by the overloads for
 * different value types.
 */
#include "screens/report/ReportIn.h"

#include "city/CityArray.h"
#include "firm/Firm.h"
#include "firm/FirmArray.h"
#include "firm/Franchise.h"
#include "firm/FranchiseArray.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "game/Game.h"
#include "screens/TutorialGate.h"
#include "screens/report/RepoGoal.h"
#include "screens/report/RepoList.h"
#include "screens/report/RepoMana.h"
#include "screens/report/RepoRepo.h"
#include "shell/DisplayMode.h"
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
constexpr uint32_t WHITE = 0xFFFFFFFF;
constexpr uint32_t BLACK = 0xFF000000;
constexpr int32_t KEY_ESCAPE = 27;
// A caller passing exactly this maximum and its negative as minimum gets a clamped curve with a
// zero line; see graph.
constexpr int32_t GRAPH_RANGE = 15000;

// y is the offset from the window's top. disabled_help may be null, and init then sets no help key
// for the disabled state.
struct TabLook {
    int16_t y;
    const char *up, *down, *over, *disabled, *help, *disabled_help;
};
// The index is the tab number: detect stores it in current_tab, and tab_buttons is addressed with
// the TAB_ constants. The order here must therefore follow those constants.
constexpr TabLook TABS[4] = {
    {40, "manageU", "manageD", "manageO", "manageDi", "RepoMana", "RepoManD"},
    {104, "listU", "listD", "listO", "listDi", "RepoList", "RepoLisD"},
    {168, "reportsU", "reportsD", "reportsO", "reportDi", "RepoRepo", nullptr},
    {232, "goalU", "goalD", "goalO", "goalDi", "RepoGoal", nullptr},
};

void draw(int32_t x, int32_t y, const char* name, BmpRes* set) {
    view_2d.draw_bitmap(x, y, name, set, WHITE, 0, 0, 0, -1, -1, -1, -1, 0, -1, -1, 0.0f);
}

// Whether the game's campaign and scenario let the player use the manage and list tabs.
bool management_tabs_enabled() {
    return cur_game.scenario_id == 0 || (cur_game.campaign_id == 1 && cur_game.scenario_id >= 4) ||
           cur_game.campaign_id == 2;
}

// Whether an opening on the manage or list tab falls back to the goal tab.
bool campaign_locks_tabs() {
    // Not the opposite of management_tabs_enabled: with scenario 0 or in campaign 2 both hold, so
    // the two tabs are enabled while an opening still lands on the goal tab. In campaign 1,
    // scenario 2, they are disabled as well.
    return cur_game.scenario_id == 0 || (cur_game.campaign_id == 1 && cur_game.scenario_id < 4) ||
           cur_game.campaign_id == 2;
}

// The player's group is looked up in slot 1. The result is null if the slot is empty or
// as_player_group gives nothing.
Group* find_player_group() {
    Group* g = group_array.get(1);
    return g ? g->as_player_group() : nullptr;
}

// update calls this for each tab that is not current, so a panel's close gets run again on panels
// that are already closed.
void close_panel(int32_t tab) {
    switch (tab) {
    case ReportIn::TAB_MANAGE:
        report_management_panel.close();
        break;
    case ReportIn::TAB_LIST:
        report_list_panel.close();
        break;
    case ReportIn::TAB_REPORT:
        report_report_panel.close();
        break;
    case ReportIn::TAB_GOAL:
        report_goal_panel.close();
        break;
    }
}

// Draws values first to last as a line across the box and returns the y at which zero lies. With y
// from 100 to 200 and limits of 15000 and -15000, zero is at 150 and a value of 7500 at 125.
template <class Value>
int32_t graph(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const Value* values, int32_t first,
              int32_t last, int32_t maximum, int32_t minimum, uint32_t colour) {
    const int64_t range = int64_t(maximum) - minimum;
    // A flat range or fewer than two points would divide by zero below, so nothing is drawn and
    // the box's top is returned.
    if (range == 0 || last <= first) return y1;
    const int32_t zero = int32_t(y1 + int64_t(y2 - y1) * maximum / range);
    // Other limits are not clamped, so their callers must choose a range that holds the values if
    // the line is to stay inside the box.
    const bool clamped = maximum == GRAPH_RANGE && minimum == -GRAPH_RANGE;
    int64_t lowest = 0;
    int32_t px = 0, py = 0;
    for (int32_t i = first; i <= last; ++i) {
        // Multiplies before dividing so the points spread evenly and the last one falls exactly on
        // x2.
        const int32_t x = x1 + (x2 - x1) * (i - first) / (last - first);
        // Float values lose their fraction here, before scaling, so 0.9 is plotted as 0.
        int64_t v = int64_t(values[i]);
        if (clamped) {
            lowest = std::min(lowest, v);
            v = std::clamp<int64_t>(v, -GRAPH_RANGE, GRAPH_RANGE);
        }
        // Screen y grows downwards, so the height is taken off y2. The 64-bit product keeps large
        // values from overflowing.
        const int32_t y = int32_t(y2 - int64_t(y2 - y1) * (v - minimum) / range);
        if (i > first) view_2d.draw_line(px, py, x, y, colour, colour);
        px = x, py = y;
    }
    // lowest is only updated for clamped graphs, so the zero line appears just there and only once
    // a value is negative. It is trimmed to the box when zero lies on an edge.
    if (lowest < 0 && zero >= y1 && zero <= y2)
        view_2d.draw_quad(x1, std::max(y1, zero - 1), x2, std::min(y2, zero + 1), WHITE, nullptr, 0, 0, 0, -1,
                          -1, -1, -1, 0, 3, 0.0f);
    return zero;
}
} // namespace

// Centres the window in the current display mode. It is worked out on each call, whereas the
// buttons keep the places init gave them.
int32_t ReportIn::origin_x() {
    return (cur_display_mode.width - WIDTH) / 2;
}

int32_t ReportIn::origin_y() {
    return (cur_display_mode.height - HEIGHT) / 2;
}

// Puts the window back to its starting state and lays out its controls. Both row flags are
// cleared, so the next open builds the chooser's rows.
int32_t ReportIn::init() {
    const int32_t x0 = origin_x(), y0 = origin_y();
    x1 = int16_t(x0), y1 = int16_t(y0);
    // The far corner is inclusive, hence the 1 taken off.
    x2 = int16_t(x0 + WIDTH - 1), y2 = int16_t(y0 + HEIGHT - 1);
    w = WIDTH, h = HEIGHT;
    window = {x1, y1, x2, y2};
    texture.release_all();
    texture.close_time = 0;
    bitmap_set = &report_panel_res;
    city_sections.clear();
    city_section_count = 0;
    franchise_rows.clear();
    franchise_row_count = 0;
    franchise_open = 0;
    franchise_row = 0;
    current_tab = TAB_MANAGE;
    select_mode = SELECT_ALL;
    allow_all = 1;
    select_firm = 1;
    select_city = 0;
    select_franchise = 0;
    drop_open = 0;
    city_rows_built = franchise_rows_built = 0;
    player_group = nullptr;
    row_count = 1;
    visible_rows = 18;

    BmpRes* set = bitmap_set;
    auto at = [](int32_t v) { return int16_t(v); };
    all_button.init(at(x0 + 432), at(y0 + 64), set, "allRTU", "allRTD", "allRTO", nullptr, 0, 0, 0, 1, 1, 0,
                    0, 0);
    close_button.init(at(x0 + 605), at(y0 + 3), set, "closeU", "closeD", "closeO", nullptr, 1, 0, 0, 1, 1, 0,
                      0, 0);
    back_button.init(at(x0 + 424), at(y0 + 40), set, "back_u", "back_d", "back_o", nullptr, 1, 0, 0, 1, 1, 0,
                     0, 0);
    next_button.init(at(x0 + 592), at(y0 + 40), set, "next_u", "next_d", "next_o", nullptr, 1, 0, 0, 1, 1, 0,
                     0, 0);
    back_button.set_help_key("BackRest");
    next_button.set_help_key("NextRest");
    for (int32_t k = 0; k < 4; ++k) {
        const TabLook& t = TABS[k];
        tab_buttons[k].init(at(x0 + 24), at(y0 + t.y), set, t.up, t.down, t.over, t.disabled, 0, 0, 0, 1, 1,
                            0, 0, 0);
        tab_buttons[k].set_help_key(t.help);
        if (t.disabled_help) tab_buttons[k].set_disabled_help_key(t.disabled_help);
    }
    drop_bar.init(at(x0 + 595), at(y0 + 64), at(x0 + 604), at(y0 + 352), 2, &ReportIn::draw_vscroll_skin, 0,
                  1, 1);
    drop_bar.set_range(0, 1, 0);
    drop_bar.wheel_enabled = 1;
    // The wheel works over the name field and the whole drop box, not just over the narrow bar.
    drop_bar.set_wheel_area(at(x0 + 424), at(y0 + 40), at(x0 + 608), at(y0 + 360));
    // Must follow the tab buttons' init, because it copies their corners and skips buttons not yet
    // created.
    note_tab_rects();
    return 1;
}

int32_t ReportIn::deinit() {
    bitmap_set = nullptr;
    texture.release_all();
    for (Button* b : {&all_button, &close_button, &back_button, &next_button})
        b->deinit();
    for (Button& b : tab_buttons)
        b.deinit();
    drop_bar.deinit();
    free_drop_box();
    franchise_expand_button.deinit();
    franchise_collapse_button.deinit();
    buttons.clear();
    return 1;
}

// Prepares data and textures but does not show the window; open_tab sets visible.
void ReportIn::open() {
    player_group = find_player_group();
    texture.take(0, "REPORT");
    if (!franchise_rows_built) build_franchise_rows();
    if (!city_rows_built) build_city_rows();
    // A restaurant selected in the city view becomes the report's selection. It is searched for by
    // its place in the group, counted from 1, since select_firm holds that number and not a
    // pointer.
    if (city_view.mode >= 1 && city_view.mode <= 9 && player_group) {
        const Firm* selected = city_view.get_selected_firm();
        for (int32_t p = 1; selected && p <= player_group->firm_count(); ++p)
            if (player_group->get_firm(p) == selected) {
                select_firm = int16_t(p);
                select_mode = SELECT_FIRM;
                break;
            }
    }
}

void ReportIn::open_panel(int32_t tab) {
    switch (tab) {
    case TAB_MANAGE:
        report_management_panel.load_textures();
        report_management_panel.open();
        break;
    case TAB_LIST:
        report_list_panel.open();
        report_list_panel.show();
        break;
    case TAB_REPORT:
        report_report_panel.open();
        report_report_panel.show();
        break;
    case TAB_GOAL:
        report_goal_panel.open();
        report_goal_panel.show();
        break;
    }
}

void ReportIn::open_tab() {
    // Only the opening is redirected; a later click on a tab in detect does not pass through this
    // test.
    if ((current_tab == TAB_MANAGE || current_tab == TAB_LIST) && campaign_locks_tabs())
        current_tab = TAB_GOAL;
    open_panel(current_tab);
    visible = 1;
    drawn = 0;
}

void ReportIn::close() {
    // Must come before visible is cleared: the closing time is noted only for a window that was
    // showing, so a repeated close does not move it.
    if (visible) texture.closed(sys.frame_time_ms);
    drop_open = 0;
    for (int32_t tab = TAB_MANAGE; tab <= TAB_GOAL; ++tab)
        close_panel(tab);
    visible = 0;
    drawn = 0;
}

void ReportIn::set_allow_all(uint8_t flag) {
    if (allow_all == flag) return;
    allow_all = flag;
    franchise_rows_built = city_rows_built = 0;
    // open can change select_firm and select_mode to match the city view, so the numbers are saved
    // first and put back for the mode that results.
    const int16_t firm = select_firm, city = select_city, franchise = select_franchise;
    open();
    // If the whole company may no longer be chosen, the selection moves to a restaurant. With no
    // restaurants it stays on the company, which is_selection_valid then rejects.
    if (select_mode == SELECT_ALL && !allow_all && group_firm_count() >= 1) select_mode = SELECT_FIRM;
    if (select_mode == SELECT_FIRM) {
        select_firm = firm;
        select_city = city;
    } else if (select_mode == SELECT_FRANCHISE) {
        select_franchise = franchise;
    }
}

// Gives 0 without a player group, so code that has seen a count of at least 1 may use player_group
// without a null test.
int32_t ReportIn::group_firm_count() const {
    return player_group ? player_group->firm_count() : 0;
}

bool ReportIn::franchise_at(int32_t n) {
    return franchise_array.get(n) != nullptr;
}

// Steps round a ring: company, chains, restaurants, company again. With 2 chains and 3 restaurants
// that makes six stops. It does not check that the stop exists; step_selection does.
void ReportIn::select_next() {
    switch (select_mode) {
    case SELECT_ALL:
        select_franchise = 1;
        select_mode = SELECT_FRANCHISE;
        break;
    case SELECT_FRANCHISE:
        if (select_franchise < franchise_array.size()) {
            ++select_franchise;
        } else {
            select_firm = 1;
            select_mode = SELECT_FIRM;
        }
        break;
    case SELECT_FIRM:
        if (select_firm < group_firm_count())
            ++select_firm;
        else
            select_mode = SELECT_ALL;
        break;
    }
}

// The same ring backwards. With no chains or no restaurants the number becomes 0, which
// is_selection_valid turns down so that the stepping goes on.
void ReportIn::select_prev() {
    switch (select_mode) {
    case SELECT_ALL:
        select_firm = int16_t(group_firm_count());
        select_mode = SELECT_FIRM;
        break;
    case SELECT_FRANCHISE:
        if (select_franchise < 2)
            select_mode = SELECT_ALL;
        else
            --select_franchise;
        break;
    case SELECT_FIRM:
        if (select_firm < 2) {
            select_franchise = int16_t(franchise_array.size());
            select_mode = SELECT_FRANCHISE;
        } else {
            --select_firm;
        }
        break;
    }
}

bool ReportIn::is_selection_valid() const {
    switch (select_mode) {
    case SELECT_ALL:
        return allow_all != 0;
    case SELECT_FRANCHISE:
        return franchise_array.size() > 0 && franchise_at(select_franchise);
    case SELECT_FIRM:
        return group_firm_count() >= 1;
    }
    return false;
}

// One step, then more while the selection names nothing, three steps at most.
void ReportIn::step_selection(bool forward) {
    // Three steps get past the worst case. If the company is not allowed and there are no chains,
    // going on from the last restaurant passes the company and chain 1 before reaching restaurant
    // 1.
    for (int32_t step = 0; step < 3; ++step) {
        if (forward)
            select_next();
        else
            select_prev();
        if (is_selection_valid()) break;
    }
    // The sales rows depend on the selection, so they are rebuilt after a step.
    report_report_panel.build_sales_rows();
}

// Called on each disp that gets past its first test, so the buttons follow the campaign and
// scenario now being played.
void ReportIn::update_tab_buttons() {
    const uint8_t enabled = management_tabs_enabled() ? 1 : 0;
    tab_buttons[TAB_MANAGE].head.enabled = enabled;
    tab_buttons[TAB_LIST].head.enabled = enabled;
    tab_buttons[TAB_REPORT].head.enabled = 1;
    tab_buttons[TAB_GOAL].head.enabled = 1;
}

// True on the manage tab's pages other than 0 and 2. The chooser is then neither drawn nor allowed
// to act.
bool ReportIn::management_gate() const {
    return current_tab == TAB_MANAGE && report_management_panel.page != 0 &&
           report_management_panel.page != 2;
}

// Records where the tabs are, under their help names. The list is emptied first so that no old
// positions remain.
void ReportIn::note_tab_rects() {
    buttons.clear();
    for (int32_t k = 0; k < 4; ++k) {
        const Button& b = tab_buttons[k];
        if (b.created) buttons.set(TABS[k].help, b.x1, b.y1, b.x2, b.y2);
    }
}

// Returns 1 when the input was used. Tabs and the close button are tried first and work on each
// tab; the chooser follows only on the manage and report tabs.
int32_t ReportIn::detect(uint8_t) {
    if (!visible || tutorial_gate_closed()) return 0;
    const int32_t x0 = origin_x(), y0 = origin_y();
    // A press or release anywhere in the window counts as taken at the end, even when no control
    // answered to it.
    const bool inside =
        input_device.get_press_count_in_area(x0, y0, x0 + WIDTH, y0 + HEIGHT, BUTTON_LEFT) != 0 ||
        input_device.is_released_in_area(x0, y0, x0 + WIDTH, y0 + HEIGHT, BUTTON_LEFT) != 0;

    // Only the new panel is opened here; the old one is closed by the next update, which shuts
    // every panel but the current one.
    for (int32_t k = 0; k < 4; ++k)
        if (tab_buttons[k].detect()) {
            current_tab = int16_t(k);
            drop_open = 0;
            open_panel(k);
            return 1;
        }
    if (close_button.detect(KEY_ESCAPE) || input_device.event_char == KEY_ESCAPE) {
        close();
        return 1;
    }
    if (current_tab == TAB_MANAGE || current_tab == TAB_REPORT) {
        if (drop_open && all_button.detect()) {
            if (management_gate()) return 0;
            // Keeps the mark this click set on the button while clear_row_marks removes the
            // others. A single click only marks; the double click below makes the choice and
            // closes the box.
            const uint8_t marked = all_button.pressed;
            clear_row_marks();
            all_button.pressed = marked;
            if (all_button.detect_double_click(0)) {
                select_mode = SELECT_ALL;
                drop_open = 0;
                all_button.pressed = 0;
                report_report_panel.build_sales_rows();
            }
            return 1;
        }
        if (back_button.detect(0, 0, -1, 0, 0, 1)) {
            if (management_gate()) return 0;
            step_selection(false);
            return 1;
        }
        if (next_button.detect(0, 0, -1, 0, 0, 1)) {
            if (management_gate()) return 0;
            step_selection(true);
            return 1;
        }
        // The name field opens the drop box on a press strictly inside it.
        if (!drop_open &&
            input_device.get_press_count_in_area(x0 + 444, y0 + 41, x0 + 588, y0 + 55, BUTTON_LEFT) != 0) {
            if (management_gate()) return 0;
            drop_open = 1;
            // The other drop lists are shut so that two of them are not open at once.
            report_report_panel.period_list_open = 0;
            report_list_panel.city_drop_open = 0;
            report_list_panel.customise_open = 0;
            return 1;
        }
        // The area begins at 56, just below the name field. A press on the field, between 41 and
        // 55, therefore opens the box when it is closed and closes it when it is open.
        if (drop_open && input_device.get_press_count(BUTTON_LEFT) != 0 &&
            !input_device.get_press_count_in_area(x0 + 424, y0 + 56, x0 + 608, y0 + 360, BUTTON_LEFT)) {
            if (management_gate()) return 0;
            drop_open = 0;
            return 1;
        }
        if (detect_franchise_rows() || detect_city_rows()) return 1;
    }
    return inside ? 1 : 0;
}

// One branch runs per call, with bit 2 tested first: bit 1 draws the frame and marks, bit 4 the
// texts. Both redraw the close and tab buttons.
int32_t ReportIn::disp(uint8_t layer) {
    if (!visible || tutorial_gate_closed()) return 0;
    update_tab_buttons();
    const int32_t x0 = origin_x(), y0 = origin_y();
    window = {x0, y0, x0 + WIDTH - 1, y0 + HEIGHT - 1};
    const bool chooser_tab = current_tab == TAB_MANAGE || current_tab == TAB_REPORT;
    auto frame_buttons = [&] {
        close_button.disp(layer);
        for (Button& b : tab_buttons)
            b.disp(layer);
        note_tab_rects();
    };
    if (layer & 2) {
        // The middle layer draws only the chooser's step buttons.
    } else if (layer & 1) {
        draw(x0, y0, "panel", bitmap_set);
        if (chooser_tab) {
            if (management_gate()) {
                frame_buttons();
                return 1;
            }
            draw(x0 + 424, y0 + 40, "restName", bitmap_set);
            if (select_mode == SELECT_FRANCHISE) {
                draw(x0 + 444, y0 + 41, "franmark", bitmap_set);
            } else if (select_mode == SELECT_FIRM && group_firm_count() >= 1) {
                // Restaurants may have gone since the number was chosen, so it is cut to the
                // present count before the look-up.
                select_firm = int16_t(std::min<int32_t>(select_firm, group_firm_count()));
                const Firm* firm = player_group->get_firm(select_firm);
                if (const char* mark = firm ? cuisine_mark(firm->cuisine_class) : nullptr)
                    draw(x0 + 444, y0 + 38, mark, bitmap_set);
            }
        }
        frame_buttons();
    } else if (layer & 4) {
        font_verdana10_bold_outline.put(int16_t(x0 + 13), int16_t(y0 + 4), t_basic.report_169(), WHITE, -1, 0,
                                        0, 0, 0, 1.0f, 1.0f);
        if (chooser_tab) {
            if (management_gate()) {
                frame_buttons();
                return 1;
            }
            const char* text = nullptr;
            // The name is centred between this edge and 584. The edge moves right for a chain or a
            // restaurant to leave room for the mark in front of the name.
            int32_t left = x0 + 448;
            if (select_mode == SELECT_ALL) {
                text = t_basic.report_1();
            } else if (select_mode == SELECT_FRANCHISE) {
                if (const Franchise* f = franchise_array.get(select_franchise))
                    text = f->name, left = x0 + 473;
            } else if (select_mode == SELECT_FIRM && group_firm_count() >= 1) {
                if (const Firm* firm = player_group->get_firm(select_firm))
                    text = firm->get_name(), left = x0 + 468;
            }
            if (text)
                font_verdana_10_bold.put_centre(int16_t(left), int16_t(y0 + 42), int16_t(x0 + 584),
                                                int16_t(y0 + 54), text, BLACK, 0, 1, 2, 0, 1.0f, 1.0f);
        }
        frame_buttons();
    }
    if (!chooser_tab) return 1;
    // With bits 1 and 4 the gate has already returned above; this keeps the step buttons hidden on
    // the middle layer too.
    if (management_gate()) return 0;
    back_button.disp(layer);
    next_button.disp(layer);
    return 1;
}

void ReportIn::update() {
    player_group = find_player_group();
    texture.update(visible != 0, sys.frame_time_ms, TEXTURE_DELAY, ScreenTextureHold::AFTER);
    for (int32_t k = 0; k < 4; ++k) {
        tab_buttons[k].pressed = k == current_tab ? 1 : 0;
        // This is what ends the previous tab's panel after a switch in detect.
        if (k != current_tab) close_panel(k);
    }
    // The drop box's rows still match the chains and restaurants they list.
    int32_t chains = 0;
    // Counts the player's own chains, to compare with the number the rows were built for. Without
    // built rows the loop does not run and nothing is stale.
    for (int32_t n = 1; franchise_rows_built && n <= franchise_array.size(); ++n)
        if (is_player_franchise(n)) ++chains;
    bool stale = franchise_rows_built && chains != franchise_row_count;
    // City sections are numbered from 1 like the cities, so entry 0 is skipped, and the size test
    // guards against a count larger than the list.
    for (int32_t k = 1; !stale && city_rows_built && k <= city_section_count && k < int32_t(city_sections.size()); ++k)
        if (city_sections[size_t(k)].row_total != count_player_firms(city_array.get_city(k))) stale = true;
    if (stale) {
        free_drop_box();
        franchise_rows_built = city_rows_built = 0;
    }
    if (city_section_count != city_array.size()) city_rows_built = 0;
    // The selection still names something.
    if (select_mode == SELECT_FRANCHISE && !franchise_at(select_franchise)) {
        select_mode = SELECT_FIRM;
        build_franchise_rows();
        build_city_rows();
    } else if (select_mode == SELECT_FIRM) {
        const int32_t count = group_firm_count();
        if (select_firm > count) {
            // With no restaurants left this stores 0. Once the first one opens, the branch below
            // turns it back into 1.
            select_firm = int16_t(count);
            build_franchise_rows();
            build_city_rows();
        } else if (select_firm == 0 && count >= 1) {
            select_firm = 1;
        }
    }
}

// The three overloads exist because the histories come in different number types; all pass
// straight to graph and return the y of the zero line.
int32_t ReportIn::draw_graph(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const float* values,
                             int32_t first, int32_t last, int32_t maximum, int32_t minimum, uint32_t colour) {
    return graph(x1, y1, x2, y2, values, first, last, maximum, minimum, colour);
}

int32_t ReportIn::draw_graph(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const int16_t* values,
                             int32_t first, int32_t last, int32_t maximum, int32_t minimum, uint32_t colour) {
    return graph(x1, y1, x2, y2, values, first, last, maximum, minimum, colour);
}

int32_t ReportIn::draw_graph(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const int8_t* values,
                             int32_t first, int32_t last, int32_t maximum, int32_t minimum, uint32_t colour) {
    return graph(x1, y1, x2, y2, values, first, last, maximum, minimum, colour);
}

// Given to drop_bar in init as its painter. The cast relies on the bar being a vertical one, so it
// must not be handed to any other kind.
int32_t ReportIn::draw_vscroll_skin(ScrollBar* bar, uint8_t) {
    return paint_vscroll_skin(static_cast<VScrollBar*>(bar), &report_panel_res, true);
}
