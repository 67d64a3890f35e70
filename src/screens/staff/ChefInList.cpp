// The staff screen's life around its drawing: opening (on the staff list page), closing, the
// per-tick update that follows the city view's selection and the staff of the restaurant, and
// the staff list page with its rows, gauges, names and group titles.
#include "screens/staff/ChefIn.h"

#include "city/City.h"
#include "city/CityArray.h"
#include "firm/Firm.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "game/Game.h"
#include "game/Help.h"
#include "game/Tutorial.h"
#include "people/UnitChef.h"
#include "screens/TutorialGate.h"
#include "shell/InputDevice.h"
#include "shell/Sys.h"
#include "tables/StaffRes.h"
#include "tables/T_CHEFIN.h"
#include "ui/BmpRes.h"
#include "ui/Font2D.h"
#include "ui/View2D.h"
#include "unit/Unit.h"
#include "unit/UnitArray.h"
#include "view/CityView.h"

#include <cmath>
#include <cstdio>
#include <string_view>

namespace {
constexpr uint32_t WHITE = 0xFFFFFFFF;
// Unit types of the staff list's groups (group k, 0-based, holds type k + 2).
constexpr int32_t FIRST_LISTED_TYPE = 2, LAST_LISTED_TYPE = ChefInState::TYPE_GROUPS + 1;
constexpr int32_t FIRST_STAFF_TYPE = 4, LAST_STAFF_TYPE = 11;
constexpr int32_t ROW_X = 24;
constexpr int32_t ESCAPE_CHAR = 27;
// The texture names by slot of the two holds.
constexpr const char* RELEASED_TEXTURES[5] = {"chef", "cface", "chefhlst", "INGRPREV", "RECIPREV"};
constexpr const char* KEPT_TEXTURES[2] = {"PERFIN", "ITEMPREV"};

// Gives the group only when it really is a player group. Callers can then treat null as "no
// player".
Group* player_group_now() {
    Group* g = group_array.get(1);
    return g && g->as_player_group() ? g : nullptr;
}

bool is_hidden(const Unit* u) {
    return (u->flags & Unit::FLAG_HIDDEN) != 0;
}

// Decides which figure a chef's row shows: popularity in a scenario, the cuisine skill outside
// one.
bool in_campaign_scenario() {
    return cur_game.scenario_id != 0;
}

// A member's group on the staff list, -1 when its type is not listed.
int32_t group_of(const Unit* u) {
    const int32_t t = u->unit_type;
    return t >= FIRST_LISTED_TYPE && t <= LAST_LISTED_TYPE ? t - FIRST_LISTED_TYPE : -1;
}

// A gauge of 10 rows at (x, row top + 3) showing v of 100 from the bottom.
void draw_gauge(int32_t x, int32_t row_top, float v) {
    // Values outside 0 to 100 are clamped first, so the cut below stays between 0 and 10.
    if (v < 0) v = 0;
    if (v > 100) v = 100;
    // The number of empty rows at the top. For v = 73 this is 2.7, rounded to 3, which leaves 7
    // filled rows. For v = 4 it is 9.6, rounded to 10, and nothing is drawn.
    const int32_t cut = int32_t(std::lround(10.0f * (1.0f - v / 100.0f)));
    if (cut >= 10) return;
    // The cut goes into both the screen position and the bitmap's top edge, so the filled part
    // stays at the bottom of the gauge.
    view_2d.draw_bitmap(x, row_top + 3 + cut, "SBAR_P", &chef_panel_res, WHITE, 0, 0, 0, -1, cut, -1, -1, 0,
                        -1, -1, 0.0f);
}

// What a member's row shows: its staff record's name, the record's skill as the gauge figure
// (the training the management screen averages) and its morale.
const StaffInfo* record_of(const Unit* u) {
    return staff_res.get_staff(u->staff_id);
}
// An empty string for a member without a record, so the result can go straight to the font.
const char* name_of(const Unit* u) {
    const StaffInfo* rec = record_of(u);
    return rec ? rec->full_name : "";
}
float gauge_of(const Unit* u) {
    const StaffInfo* rec = record_of(u);
    return rec ? float(rec->skill) : 0.0f;
}

// The group titles of the staff list by group: chefs, captains, servers, kitchen porters,
// receptionists.
const char* group_title(int32_t k) {
    // The case numbers are group indices, which are the unit type less 2: case 3 is type 5. Groups
    // without a title of their own give null and show only the divider bitmap.
    switch (k) {
    case 0:
        return t_chefin.chefin_64();
    case 3:
        return t_chefin.chefin_65();
    case 5:
        return t_chefin.chefin_66();
    case 7:
        return t_chefin.chefin_67();
    case 9:
        return t_chefin.chefin_68();
    default:
        return nullptr;
    }
}
} // namespace

// The area of line n counted from the top of the list. The scroll position is not taken into
// account, so n is a line on screen.
ScreenRect ChefIn::staff_list_line(int32_t n) {
    const int32_t top = LIST_TOP_Y + LINE_HEIGHT * n;
    return {ROW_X, top, ROW_X + 95, top + LINE_HEIGHT};
}

// Takes the textures, then builds the lists and puts the screen on the staff list page. The trash
// buttons come last, because they are made for the chef that choose_shown_members() has settled.
void ChefIn::load_textures() {
    player_group = player_group_now();
    for (int32_t i = 0; i < 5; ++i)
        textures.take(i, RELEASED_TEXTURES[i]);
    // These two are held apart from the five above: the delayed release in update() works on
    // textures only and leaves them alone.
    for (int32_t i = 0; i < 2; ++i)
        kept_textures.take(i, KEPT_TEXTURES[i]);
    refresh_skill_list();
    build_staff_list();
    page = STAFF_LIST_PAGE;
    // The same rule as for the switch button: the two views survive the change to the list, while
    // an open command does not.
    if (action != INVENTORY_ACTION && action != STATUS_ACTION) action = NO_ACTION;
    hire_button.pressed = 0;
    choose_shown_members();
    build_trash_buttons();
}

void ChefIn::release_command_buttons() {
    for (Button* b : {&hire_button, &fire_button, &raise_button, &transfer_button, &o_app_button,
                      &t_app_button, &mystery_button})
        b->pressed = 0;
}

// Prepares the state for a screen that becomes visible. The page and most actions are kept from
// the last time, so each combination that needs care is handled here.
void ChefIn::open() {
    is_open = 1;
    lists_ready = 0;
    reset_selections();
    reset_preview_scene();
    // The two chef views make no sense on the staff page and are dropped. On the chefs page an
    // open inventory gets new trash buttons instead.
    if (page == STAFF_PAGE && (action == INVENTORY_ACTION || action == STATUS_ACTION))
        action = NO_ACTION;
    else if (page == CHEFS_PAGE && action == INVENTORY_ACTION)
        build_trash_buttons();
    // At this tutorial step the screen has to open on the chefs page, so the work of a click on
    // the chef tab is done here, much as detect_pages() does it.
    if (tutorial_state.tutorial_number == 3 && tutorial_state.get_cur_step() == 7) {
        chef_tab_button.pressed = 1;
        staff_tab_button.pressed = 0;
        page = CHEFS_PAGE;
        release_command_buttons();
        chef_choice_valid = 0;
        refresh_skill_list();
        choose_shown_members();
        choose_applicants();
        build_preview();
        Firm* firm = city_view.get_selected_firm();
        // The action may still be the salary command from before, and its figure must then belong
        // to the chef chosen just now.
        if (action == SALARY_ACTION && firm && firm->get_unit_count() >= 1)
            if (Unit* chef = unit_array.get_unit(selected_chef); chef && chef->as_staff())
                salary_choice = chef->as_staff()->salary;
    }
    // Everything above was built for this restaurant. Without this, update() could take it for a
    // change of restaurant and build it all again.
    if (Firm* firm = city_view.get_selected_firm()) shown_firm = firm;
}

void ChefIn::close_popups() {
    // Clears only the open bit, and the other bits of the state stay. popup_open is reset at once
    // and does not wait for the next update().
    for (PopUpWin* p : {&popup_1, &popup_2, &popup_3, &popup_4})
        p->state &= uint8_t(~PopUpWin::OPEN);
    popup_open = 0;
}

// Ends what belongs to an open screen: preview actors, pop-ups, camera follow and the chosen
// transfer target. It does not start the texture release, which only close_by_player() does.
void ChefIn::close() {
    is_open = 0;
    remove_preview_actors();
    hire_button.pressed = 0;
    close_popups();
    city_view.stop_camera_follow(false);
    follow_unit = 0;
    transfer_firm = transfer_city = 0;
}

void ChefIn::close_by_player() {
    close();
    // A close_tick of 0 means that no release is pending, so a frame time of 0 is stored as 1.
    close_tick = sys.frame_time_ms ? sys.frame_time_ms : 1;
}

void ChefIn::refresh() {
    refresh_skill_list();
    build_staff_list();
}

void ChefIn::refresh_skill_list() {
    build_skill_list();
}

// Has work to do while the screen is closed too: the texture release, the removal of preview
// actors and the checks of the transfer list. What follows the is_open test near the end is for an
// open screen only.
void ChefIn::update() {
    player_group = player_group_now();
    const uint32_t now = sys.frame_time_ms;
    // The textures stay for TEXTURE_DELAY after the player has closed the screen, so opening it
    // again within that time finds them still held.
    if (!is_open && close_tick && now - close_tick >= TEXTURE_DELAY) {
        for (int32_t i = 0; i < 5; ++i)
            textures.release(i);
        close_tick = 0;
    }
    if (is_open) {
        selected_firm = city_view.get_selected_firm();
        if (selected_firm) {
            // The first restaurant seen is taken over without a rebuild. Only a later change of
            // selection goes through the block below.
            if (!shown_firm) shown_firm = selected_firm;
            // shown_firm is the restaurant the screen was last built for. It is set at the end of
            // this block, so the rebuild runs once for each change.
            if (shown_firm != selected_firm) {
                // Cleared before choose_shown_members(), since the members chosen so far belong to
                // the other restaurant.
                chef_choice_valid = staff_choice_valid = 0;
                refresh_skill_list();
                choose_shown_members();
                build_staff_list();
                chef_applicant_wanted = staff_applicant_wanted = 1;
                choose_applicants();
                build_applicant_rows();
                build_preview();
                // The transfer target was chosen for a member of the previous restaurant, so it
                // does not carry over.
                transfer_firm = transfer_city = 0;
                if (action == SALARY_ACTION) {
                    Unit* shown = unit_array.get_unit(page == STAFF_PAGE ? selected_staff : selected_chef);
                    if (UnitStaff* staff = shown ? shown->as_staff() : nullptr) salary_choice = staff->salary;
                }
                shown_firm = selected_firm;
            }
            // Tracked apart from shown_firm, because shown_firm can be set without passing through
            // the block above, by open() for instance. The transfer lists are only marked as out
            // of date here.
            if (selected_firm != transfer_list_firm) {
                transfer_list_firm = selected_firm;
                lists_ready = 0;
            }
        }
    } else {
        remove_preview_actors();
    }

    // The transfer target list still matches the player's restaurants and the cities.
    int32_t owned = 0, listed = 0;
    // Row group c stands for city c + 1. The restaurants of group 1 in these cities are counted
    // and compared with the rows listed under them: 4 owned against 3 listed marks the lists as
    // out of date.
    for (size_t c = 0; c < city_rows.size(); ++c) {
        const City* city = city_array.get_city(int32_t(c + 1));
        if (!city) continue;
        for (int32_t i = 1; i <= city->get_firm_count(); ++i)
            if (const Firm* f = city->get_firm(i); f && f->group_recno == 1) ++owned;
        listed += int32_t(city_rows[c].children.size());
    }
    if (owned != listed) lists_ready = 0;
    if (cur_game.scenario_id != transfer_list_scenario) {
        transfer_list_scenario = cur_game.scenario_id;
        lists_ready = 0;
    }
    // A changed number of cities is caught separately, because the loop above only reaches the
    // cities that already have a row.
    if (int32_t(city_rows.size()) != city_array.size()) lists_ready = 0;

    if (!is_open) return;
    // The list is compared with what it would hold, so members it leaves out never make it
    // rebuild (and lose its scroll position) on every tick.
    if (selected_firm && staff_list_row_count() != count_listed_members()) build_staff_list();

    // The flag is set when step_applicant() finds nobody. As long as it is set, the records are
    // searched again on each tick, so an applicant who becomes free appears by himself. The loop
    // runs to the end, so the last fitting record is kept.
    if (page == CHEFS_PAGE && no_chef_applicant) {
        const GroupPlayer* g = player_group ? player_group->as_player_group() : nullptr;
        for (int32_t r = 1; r <= staff_res.get_count(); ++r) {
            const StaffInfo* rec = staff_res.get_staff(r);
            if (g && g->knows_staff(r) && rec->unit_id == Unit::TYPE_CHEF &&
                !is_applicant_taken(r, CHEFS_PAGE)) {
                chef_applicant = int16_t(r);
                no_chef_applicant = 0;
            }
        }
    } else if (page == STAFF_PAGE && no_staff_applicant) {
        const GroupPlayer* g = player_group ? player_group->as_player_group() : nullptr;
        for (int32_t r = 1; r <= staff_res.get_count(); ++r) {
            const StaffInfo* rec = staff_res.get_staff(r);
            if (g && g->knows_staff(r) && rec->unit_id >= FIRST_STAFF_TYPE &&
                rec->unit_id <= LAST_STAFF_TYPE && !is_applicant_taken(r, STAFF_PAGE)) {
                staff_applicant = int16_t(r);
                no_staff_applicant = 0;
            }
        }
    }
    // Derived anew from the four states, because detect() closes a pop-up without touching
    // popup_open.
    popup_open = (popup_1.state | popup_2.state | popup_3.state | popup_4.state) & PopUpWin::OPEN ? 1 : 0;
}

int32_t ChefIn::staff_list_row_count() const {
    int32_t n = 0;
    for (const RowGroup& g : type_lists)
        n += g.count();
    return n;
}

// Has to apply the same tests as build_staff_list(). If one let a member through that the other
// leaves out, the counts would never match and update() would rebuild the list on every tick.
int32_t ChefIn::count_listed_members() const {
    const Firm* firm = selected_firm ? selected_firm : city_view.get_selected_firm();
    if (!firm) return 0;
    int32_t n = 0;
    for (int32_t i = 1; i <= firm->get_unit_count(); ++i) {
        const Unit* u = firm->get_unit(i);
        if (u && !u->is_customer() && !is_hidden(u) && group_of(u) >= 0) ++n;
    }
    return n;
}

// Works in passes: count the members of each group, size the groups and set up their buttons, then
// fill in the members. Without a selected restaurant the old rows stay.
void ChefIn::build_staff_list() {
    Firm* firm = city_view.get_selected_firm();
    if (!firm) return;
    for (RowGroup& g : type_lists) {
        // The buttons are shut down before clear() destroys the rows that hold them.
        for (ListRow& r : g.rows)
            r.button.deinit();
        g.rows.clear();
    }
    int32_t counts[TYPE_GROUPS] = {};
    for (int32_t i = 1; i <= firm->get_unit_count(); ++i) {
        Unit* u = firm->get_unit(i);
        if (u && !u->is_customer() && !is_hidden(u) && group_of(u) >= 0) ++counts[group_of(u)];
    }
    int32_t line = 0;
    for (int32_t k = 0; k < TYPE_GROUPS; ++k) {
        RowGroup& g = type_lists[k];
        // The rows get their final number before any button is set up, so the group does not grow
        // under buttons already initialised.
        g.rows.resize(size_t(counts[k]));
        g.open = 1;
        if (k == 0)
            g.first_line = int16_t(counts[k] ? 0 : -1);
        else
            g.first_line =
                int16_t(type_lists[k - 1].first_line + type_lists[k - 1].count() + (counts[k] ? 1 : 0));
        for (int32_t l = 0; l < counts[k]; ++l)
            g.rows[size_t(l)].button.init(ROW_X, 0, &chef_panel_res, l % 2 == 0 ? "list_da" : "list_li",
                                          "list_d", "list_o", nullptr, 0, 0, 0, 1, 1, 0, 0, 0);
    }
    // Each row takes its unit id and its position from the same member, in the restaurant's
    // order, and no group takes more members than it has rows.
    int32_t filled[TYPE_GROUPS] = {};
    for (int32_t i = 1; i <= firm->get_unit_count(); ++i) {
        Unit* u = firm->get_unit(i);
        if (!u || u->is_customer() || is_hidden(u)) continue;
        const int32_t k = group_of(u);
        if (k < 0 || filled[k] >= type_lists[k].count()) continue;
        ListRow& row = type_lists[k].rows[size_t(filled[k]++)];
        row.unit_id = int16_t(u->recno);
        // The position in the restaurant, not in the list. A click copies it to chef_row or
        // staff_row, where step_member() continues from it.
        row.position = int16_t(i);
    }
    int32_t lines = 0;
    for (const RowGroup& g : type_lists)
        if (g.count()) lines += g.count() + 1;
    // Each filled group adds a title line, so groups of 2 and 3 make 7 lines. With 5 rows on
    // screen the bound is 3. The variable line is used again here for this bound.
    line = lines > staff_list_rows ? lines - staff_list_rows + 1 : 0;
    staff_list_scroll.set_range(0, line, 0);
}

void ChefIn::draw_staff_list() {
    if (!city_view.get_selected_firm()) return;
    const int32_t s = staff_list_scroll.position;
    const bool scenario = in_campaign_scenario();
    list_rows.clear();
    for (int32_t k = 0; k < TYPE_GROUPS; ++k) {
        RowGroup& g = type_lists[k];
        for (int32_t l = 0; l < g.count(); ++l) {
            ListRow& row = g.rows[size_t(l)];
            // The row's line on screen. The 1 makes room for the title, which occupies first_line
            // itself.
            const int32_t n = g.first_line + l + 1 - s;
            const int32_t top = LIST_TOP_Y + LINE_HEIGHT * n;
            row.button.move(row.button.x1, int16_t(top), row.button.x2, int16_t(top + LINE_HEIGHT), 0);
            // Rows outside the window have been moved already and are now disabled, so they take
            // no clicks where they are not seen.
            if (top < LIST_TOP_Y || top > staff_list_rows * LINE_HEIGHT + 96) {
                row.button.head.enabled = 0;
                row.button.drawn = 0;
                continue;
            }
            row.button.head.enabled = 1;
            row.button.disp(1);
            char key[12];
            // The row's area is stored under the unit id as text, so it can be found by member
            // whatever the scroll position is.
            std::snprintf(key, sizeof key, "%d", int(row.unit_id));
            list_rows.set(key, row.button.x1, row.button.y1, row.button.x2, row.button.y2);
            Unit* u = unit_array.get_unit(row.unit_id);
            UnitStaff* staff = u ? u->as_staff() : nullptr;
            // A row whose unit has gone since the last rebuild keeps its background but gets no
            // gauges.
            if (!staff) continue;
            const int32_t x = row.button.x1;
            if (u->as_chef()) {
                const float v = scenario ? float(staff->popularity) : get_shown_cuisine_skill(row.unit_id);
                draw_gauge(x + 100, top, v);
            } else if (u->unit_type >= FIRST_STAFF_TYPE && u->unit_type <= LAST_STAFF_TYPE) {
                draw_gauge(x + 100, top, gauge_of(u));
            } else {
                // A listed type that is neither chef nor staff skips the morale gauge as well.
                continue;
            }
            draw_gauge(x + 116, top, staff->morale);
        }
        const int32_t d = g.first_line - s;
        // The title line has its own window test, since a title can be scrolled out while rows of
        // its group still show.
        if (g.count() && d >= 0 && d < staff_list_rows) {
            const int32_t y = LIST_TOP_Y + LINE_HEIGHT * d;
            view_2d.draw_bitmap(ROW_X, y, "div", &chef_panel_res, WHITE, 0, 0, 0, -1, -1, -1, -1, 0, -1, -1,
                                0.0f);
            // These areas lie over the two gauge columns, which start at 124 and 140. The first
            // key changes with the figure that the chefs' gauge shows.
            help.set_help_area(120, y, 136, y + LINE_HEIGHT, k == 0 && scenario ? "Repu" : "Skills");
            help.set_help_area(136, y, 152, y + LINE_HEIGHT, "Morale");
        }
    }
}

void ChefIn::draw_staff_list_texts() {
    if (!city_view.get_selected_firm()) return;
    const int32_t s = staff_list_scroll.position;
    for (int32_t k = 0; k < TYPE_GROUPS; ++k) {
        const RowGroup& g = type_lists[k];
        for (int32_t l = 0; l < g.count(); ++l) {
            const int32_t n = g.first_line + l + 1 - s;
            // The same lines as in draw_staff_list() are meant, here counted in lines instead of
            // pixels. The two tests have to be changed together.
            if (n < 0 || n >= staff_list_rows) continue;
            Unit* u = unit_array.get_unit(g.rows[size_t(l)].unit_id);
            if (!u ||
                !(u->as_chef() || (u->unit_type >= FIRST_STAFF_TYPE && u->unit_type <= LAST_STAFF_TYPE)))
                continue;
            font_verdana_10.put(int16_t(ROW_X + 6), int16_t(130 + LINE_HEIGHT * (n - 1)), name_of(u), WHITE,
                                int16_t(ROW_X + 6 + 117), 0, 0, 0, 0, 1.0f, 1.0f);
        }
        const int32_t d = g.first_line - s;
        const char* title = group_title(k);
        if (g.count() && title && d >= 0 && d < staff_list_rows)
            font_verdana_10_bold.put_centre(int16_t(ROW_X), int16_t(110 + LINE_HEIGHT * d), 121,
                                            int16_t(126 + LINE_HEIGHT * d), title, WHITE, 0, 0, 0, 0, 1.0f,
                                            1.0f);
    }
}

// Opens the clicked member on its own page. Rows whose unit no longer exists are not asked.
bool ChefIn::detect_staff_list() {
    if (!city_view.get_selected_firm()) return false;
    for (RowGroup& g : type_lists)
        for (ListRow& row : g.rows) {
            Unit* u = unit_array.get_unit(row.unit_id);
            if (!u || !row.button.detect()) continue;
            release_command_buttons();
            if (u->unit_type == Unit::TYPE_CHEF) {
                // The id and the position are taken from the same row, so the arrows step on from
                // the member that was clicked.
                selected_chef = row.unit_id;
                chef_row = row.position;
                page = CHEFS_PAGE;
                // A chef can be opened straight into the inventory or status view if one was
                // chosen. The staff branch below always resets the action, since these views are
                // for chefs.
                if (action != INVENTORY_ACTION && action != STATUS_ACTION) action = NO_ACTION;
                refresh_skill_list();
                staff_tab_button.pressed = 0;
                chef_tab_button.pressed = 1;
                build_preview();
                build_trash_buttons();
            } else {
                selected_staff = row.unit_id;
                staff_row = row.position;
                page = STAFF_PAGE;
                action = NO_ACTION;
                chef_tab_button.pressed = 0;
                staff_tab_button.pressed = 1;
                refresh_skill_list();
                build_preview();
            }
            return true;
        }
    return false;
}

// True only for a hired record of the page's kind. An unknown record, or one of the other kind,
// also gives false, so callers have to test the kind themselves.
bool ChefIn::is_applicant_taken(int32_t record, int32_t on_page) const {
    const StaffInfo* rec = staff_res.get_staff(record);
    if (!rec || !rec->hired_unit) return false;
    if (on_page == CHEFS_PAGE) return rec->unit_id == Unit::TYPE_CHEF;
    if (on_page == STAFF_PAGE) return rec->unit_id >= FIRST_STAFF_TYPE && rec->unit_id <= LAST_STAFF_TYPE;
    return false;
}

// ---- drawing and input of the frame and the staff list page

void ChefIn::place_help_keys() {
    // Cleared first, so a button that is no longer shown leaves no area behind from the last call.
    buttons.clear();
    const struct {
        const Button* b;
        const char* bitmap; // also found by its up bitmap
    } shown[] = {
        {&back_chef_button, nullptr}, {&next_chef_button, nullptr},   {&chef_tab_button, nullptr},
        {&staff_tab_button, nullptr}, {&close_button, nullptr},       {&switch_button, nullptr},
        {&hire_button, "HIRE_U"},     {&fire_button, "FIRE_U"},       {&raise_button, "RAISE_U"},
        {&transfer_button, "TRAN_U"}, {&o_app_button, nullptr},       {&t_app_button, nullptr},
        {&mystery_button, nullptr},   {&hire_ok_button, nullptr},     {&fire_ok_button, nullptr},
        {&raise_ok_button, nullptr},  {&transfer_ok_button, nullptr}, {&o_app_ok_button, nullptr},
        {&t_app_ok_button, nullptr},  {&mystery_ok_button, nullptr},   {&hire_cancel_button, "NAYU"},
    };
    for (const auto& s : shown) {
        if (!s.b->drawn || !s.b->head.visible) continue;
        // Compares the text, not the pointers. A button with this key counts only while it is
        // enabled, so a disabled OK button registers no area.
        if (std::string_view(s.b->help_key) == "okD" && !s.b->head.enabled) continue;
        buttons.set(s.b->help_key, s.b->x1, s.b->y1, s.b->x2, s.b->y2);
        if (s.bitmap) buttons.set(s.bitmap, s.b->x1, s.b->y1, s.b->x2, s.b->y2);
    }
    // The applicant list as a whole, while hiring shows it (the tutorial points at it).
    if (action == HIRE_ACTION && (page == CHEFS_PAGE || page == STAFF_PAGE) && !(popup_1.state & PopUpWin::OPEN))
        buttons.set("ApplList", 232, 80, 616, 320);
    // The right and bottom edges lie before the left and top ones, which marks the area as empty.
    // If several pop-ups are open, the last one in the order is kept.
    popup = {0, 0, -1, -1};
    for (const PopUpWin* p : {&popup_1, &popup_2, &popup_3, &popup_4})
        if (p->state & PopUpWin::OPEN) popup = {p->x1, p->y1, p->x2, p->y2};
}
