/*
 * Runs the strip along the top of the screen: cash, last month's profit, seat use, the selected
 * restaurant and the city, with two drop-down lists, a satisfaction badge and a level-up notice.
 * init lays everything out for the current display width, and until it has run the drawing and
 * input methods return at once because `bitmaps` is null. disp first calls update_state, which
 * brings `current_city`, `selected_index` and the list entries in step with city_view and
 * city_array. Layer bit 1 draws pictures and also places and enables the list rows, bit 4 writes
 * texts, and the detect methods then react to the rows that drawing enabled. Input methods answer
 * 1 when they took the click and 0 when they did not.
 */
#include "screens/hud/TopBar.h"

#include "city/City.h"
#include "city/CityArray.h"
#include "city/CityRes.h"
#include "core/ErrorReport.h"
#include "core/Misc.h"
#include "firm/Firm.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "game/Game.h"
#include "game/Help.h"
#include "interior/Floor.h"
#include "screens/build/BeverIn.h"
#include "screens/build/CloseIn.h"
#include "screens/build/IDetaiIn.h"
#include "screens/build/InterIn.h"
#include "screens/front/GameOpti.h"
#include "screens/hud/BotBar.h"
#include "screens/hud/MiniMap.h"
#include "screens/hud/SuppList.h"
#include "screens/hud/UgExtIn.h"
#include "screens/menu/FdMenuIn.h"
#include "screens/menu/OfferFd.h"
#include "screens/menu/RecipeIn.h"
#include "screens/report/RepoRepo.h"
#include "screens/report/ReportIn.h"
#include "screens/staff/ChefAss.h"
#include "screens/staff/ChefIn.h"
#include "screens/staff/CustomIn.h"
#include "shell/DisplayMode.h"
#include "shell/InputDevice.h"
#include "shell/MouseCursor.h"
#include "shell/Sys.h"
#include "audio/SoundMan.h"
#include "scene/View3D.h"
#include "tables/GamePlayRes.h"
#include "tables/T_BASIC.h"
#include "ui/BmpRes.h"
#include "ui/Font2D.h"
#include "ui/ScrollBarPainter.h"
#include "ui/View2D.h"
#include "view/CityView.h"

#include <cstdlib>
#include <cstring>

namespace {
constexpr int32_t BUSY_CURSOR = 8;
// The widths of the five sections, left to right.
constexpr float SECTION_WIDTH[5] = {140.0f, 126.0f, 105.0f, 402.0f, 200.0f};

// One row per bar button: its place is an offset from the left edge of a section, so a change of
// layout moves it along. A null picture or help name means the button has none, and init skips it.
struct TopButtonLook {
    int32_t id;
    uint8_t hold; // 1 a release button, 0 a toggle
    int32_t section, dx, dy;
    const char *up, *down, *over, *disabled, *help, *disabled_help;
};
// The notice's OK button stands apart: its place comes from the screen's middle.
constexpr TopButtonLook TOP_LOOKS[TopBar::NOTICE_OK] = {
    {TopBar::CITY_PREV, 1, 4, 2, 3, "LEFT_U", "LEFT_D", "LEFT_O", nullptr, "LastCity", nullptr},
    {TopBar::CITY_NEXT, 1, 4, 138, 3, "RIGHT_U", "RIGHT_D", "RIGHT_O", nullptr, "NextCity", nullptr},
    {TopBar::FIRM_PREV, 1, 3, 18, 3, "LEFT_U", "LEFT_D", "LEFT_O", nullptr, "BackRest", nullptr},
    {TopBar::FIRM_NEXT, 1, 3, 336, 3, "RIGHT_U", "RIGHT_D", "RIGHT_O", nullptr, "NextRest", nullptr},
    {TopBar::EXIT, 1, 3, 357, 1, "EXTER_U", "EXTER_D", "EXTER_O", "EXTER_DI", "Leave", "LeaveDis"},
    {TopBar::MAP, 0, 4, 159, 1, "MAPU", "MAPD", "MAPO", "MAPDI", "BMap", nullptr},
};
// In the order Button::init takes them: up, down, over.
constexpr const char* NOTICE_OK_NAMES[3] = {"OKU", "okD", "OKH"};

// Every other bitmap the bar, its lists and its notice draw.
constexpr const char* TOP_OTHER_BITMAPS[] = {
    "TBLEFT",   "TBLEFT1",  "seatOccu", "TBCENTER", "TBRIGHT",  "SPACER",   "usa",      "french",
    "italian",  "german",   "coffee",   "dessert",  "STAR_W",   "STAR_H",   "b_dark",   "b_down",
    "b_over",   "c_dark",   "c_down",   "c_over",   "ft",       "fd",       "flc",      "frc",
    "fb",       "sbvtop",   "sbvcen",   "sbvbot",   "sbvtop_d", "sbvtop_o", "sbvtop_u", "sbvcen_d",
    "sbvcen_o", "sbvcen_u", "sbvbot_d", "sbvbot_o", "sbvbot_u", "top0",     "top1",     "top2",
    "top3",     "top4",     "top5",     "top6",     "top7",     "top8",     "bg0",      "bg1",
    "bg2",      "bg3",      "bg4",      "bg5",      "bg6",      "bg7",      "bg8",      "panel_10",
    "panel_11", "panel_12", "panel_13", "panel_14", "panel_15", "smilefac", "CUSTSAT"};

// x2 and y2 give the far edge for a piece that has to span a stretch, such as a spacer or a frame
// side; -1 means no such edge is given for that axis.
void draw_piece(int32_t x, int32_t y, const char* name, BmpRes* set, int32_t x2 = -1, int32_t y2 = -1) {
    view_2d.draw_bitmap(x, y, name, set, TopBar::WHITE, 0, 0, 0, -1, -1, -1, -1, 0, x2, y2, 0.0f);
}
void set_enabled(Button& b, bool on) {
    b.head.enabled = on ? 1 : 0;
}
// Modes 1 to 9 count as a restaurant view. toggle_firm_list and press_map depend on this range.
bool restaurant_shown() {
    return city_view.mode >= 1 && city_view.mode <= 9;
}
// A pending left-button press with one click inside the strip's rows from x1 to x2.
bool pressed_in(int32_t x1, int32_t x2) {
    return input_device.is_pressed_in_area(x1, 0, x2, TopBar::HEIGHT - 1, BUTTON_LEFT) != 0;
}
// Looks at the press count anywhere on the screen. The list detectors compare it with presses on
// their own rows to notice a click elsewhere.
bool press_pending() {
    return input_device.get_press_count(BUTTON_LEFT) > 0;
}
bool press_pending_in(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    return input_device.get_press_count_in_area(x1, y1, x2, y2, BUTTON_LEFT) > 0;
}
// Record numbers start at 1. Anything outside the array gives null, so callers can pass a stale or
// zero number and need only test the result.
City* city_at(int32_t recno) {
    return recno >= 1 && recno <= city_array.size() ? city_array.get_city(recno) : nullptr;
}
// `position` counts from 1 within the city's own list and is not the firm's record number. A
// missing city or a position past the end gives null.
Firm* firm_at(int32_t city, int32_t position) {
    City* c = city_at(city);
    return c && position >= 1 && position <= c->get_firm_count() ? c->get_firm(position) : nullptr;
}
int32_t firm_count_of(int32_t city) {
    City* c = city_at(city);
    return c ? c->get_firm_count() : 0;
}
// Null when the city or its resource entry is missing; the drawing code then leaves the name out.
const char* city_display_name(int32_t recno) {
    City* c = city_at(recno);
    const CityInfo* info = c ? city_res.get(c->city_res_id) : nullptr;
    return info ? info->display_name : nullptr;
}
// The customer panel shows the first page of the restaurant it moves to.
void reset_customer_panel() {
    // A closed panel is left untouched.
    if (!customer_panel.is_open) return;
    customer_panel.page = CustomIn::LIST_PAGE;
    customer_panel.list_button.head.enabled = 0;
    customer_panel.clear_preview();
}
// The view's camera kept inside the new city's limits.
void clamp_camera() {
    // Without a 3D view there is no camera to read or limit.
    if (!city_view.view) return;
    ViewCamera camera;
    city_view.view->get_camera(&camera);
    city_view.limit_camera(&camera);
    city_view.view->set_camera(&camera);
}
int32_t tuning_whole(const char* section, const char* key) {
    return std::atoi(tuning_value(section, key));
}
} // namespace

// ---- layout and life ------------------------------------------------------------------------

TopBar::Layout TopBar::layout_for(int32_t width) {
    Layout l{};
    l.gap = float(width - SECTIONS_WIDTH) / 4.0f;
    // The running position stays a float and is cut to whole pixels per section, so the fractions
    // of the gap do not add up to an error. With a gap of 12.75 the sections start at 152, 291,
    // 409 and 824, from 152.75, 291.5, 409.25 and 824.
    float cursor = 0;
    l.section_x[0] = 0;
    for (int32_t s = 1; s < 5; ++s) {
        cursor += SECTION_WIDTH[s - 1];
        cursor += l.gap;
        l.section_x[s] = int16_t(cursor);
    }
    return l;
}

// Can be called again, for instance after a change of display size: deinit first drops what an
// earlier call set up. The display mode must already be current, since each position below derives
// from its width or height.
TopBar* TopBar::init() {
    deinit();
    const int32_t w = cur_display_mode.width, h = cur_display_mode.height;
    const Layout l = layout_for(w);
    gap = l.gap;
    // The drawing, the click areas and the lists read this copy, so they agree on where a section
    // starts.
    std::memcpy(section_x, l.section_x, sizeof section_x);
    // Edges are inclusive, hence the -1 on the right and bottom.
    rect[0] = 0, rect[1] = 0, rect[2] = int16_t(w - 1), rect[3] = HEIGHT - 1;
    bitmaps = &top_bar_res;
    // A data set without one of the bar's pictures cannot show the bar.
    if (bitmaps->loaded) {
        // Null names are let through, because some buttons have no disabled picture. A name that
        // is not in the set is a fatal error here and not a gap on the screen later.
        auto need = [&](const char* name) {
            if (name && !bitmaps->find(name))
                error_report.fatal("The bitmap set \"TOPBAR\" has no bitmap \"%s\".", name);
        };
        for (const TopButtonLook& look : TOP_LOOKS)
            for (const char* n : {look.up, look.down, look.over, look.disabled})
                need(n);
        for (const char* n : NOTICE_OK_NAMES)
            need(n);
        for (const char* n : TOP_OTHER_BITMAPS)
            need(n);
    }
    // Must follow the section_x copy, which the button places are built on.
    for (const TopButtonLook& look : TOP_LOOKS) {
        Button& b = bar_buttons[look.id];
        b.init(int16_t(section_x[look.section] + look.dx), int16_t(look.dy), bitmaps, look.up, look.down,
               look.over, look.disabled, look.hold, 0, 0, 1, 1, 0, 0, 0);
        b.set_help_key(look.help);
        if (look.disabled_help) b.set_disabled_help_key(look.disabled_help);
    }
    Button& ok = bar_buttons[NOTICE_OK];
    // The offsets 354 and 260 count from the notice's top left corner. disp_notice and
    // detect_notice work out the same corner with the same division, so the three have to change
    // together.
    ok.init(int16_t((w - NOTICE_WIDTH) / 2 + 354), int16_t((h - NOTICE_HEIGHT) / 2 + 260), bitmaps,
            NOTICE_OK_NAMES[0], NOTICE_OK_NAMES[1], NOTICE_OK_NAMES[2], nullptr, 1, 0, 0, 1, 0, 0, 0, 0);

    // The height of the firm list's window in rows. The scroll bar's length just below and the
    // clipping in disp_lists both follow from it.
    list_rows = 7;
    scroll_bar.init(int16_t(section_x[3] + 344), HEIGHT, int16_t(section_x[3] + 353),
                    int16_t(HEIGHT + ROW_HEIGHT * list_rows), 2, disp_scroll_bar, 0, 1, 1);
    // A range with nothing to scroll; disp_lists sets the real maximum once it has counted the
    // rows.
    scroll_bar.set_range(0, 1, 0);

    texture_hold.release_all();
    texture = texture_hold.take(0, "topbar");
    // A value from 0 to 5 replaces the star count in shown_stars; any other value leaves the
    // rating in charge.
    star_override = tuning_whole("FIRMRATI", "5STAR");
    // The first scenario of campaign 1 in which disp_satisfaction shows the badge and applies
    // level-ups.
    satisfaction_from_scenario = tuning_whole("UCUSTOM", "OFFESCID");

    current_city = 1;
    // Clearing the built flags makes the next update_state create the entries, which deinit has
    // removed.
    city_list_open = city_list_built = firm_list_open = firm_list_built = 0;
    notice_open = 0;
    shown = 1;
    area = {0, 0, w - 1, HEIGHT - 1};
    element_x[0] = section_x[0];
    element_x[1] = section_x[1];
    buttons.clear();
    return this;
}

// Works on a bar that was never set up as well, since init calls it first; the texture is released
// only if one was taken.
void TopBar::deinit() {
    if (texture) texture_hold.release_all();
    texture = nullptr;
    for (Button& b : bar_buttons)
        b.deinit();
    scroll_bar.deinit();
    for (Button& b : city_entries)
        b.deinit();
    city_entries.clear();
    for (FirmEntry& e : firm_entries)
        e.button.deinit();
    firm_entries.clear();
    buttons.clear();
    // Released, the bar neither draws nor takes input until the next init.
    bitmaps = nullptr;
}

// ---- the bookkeeping of every pass ----------------------------------------------------------

int32_t TopBar::count_player_firms() {
    // Walks each firm of each city, and update_state does so on every pass to notice that the
    // player has gained or lost a restaurant.
    int32_t n = 0;
    for (int32_t c = 1; c <= city_array.size(); ++c)
        for (int32_t p = 1; p <= firm_count_of(c); ++p)
            if (const Firm* f = firm_at(c, p); f && f->group_recno == PLAYER_GROUP) ++n;
    return n;
}

// Makes one button per city record, so entry i - 1 belongs to city i even when that city is
// missing. The places given here are provisional: disp_lists moves the rows together when it draws
// them.
void TopBar::rebuild_city_list() {
    for (Button& b : city_entries)
        b.deinit();
    city_entries.clear();
    city_entry_count = int16_t(city_array.size());
    city_entries.resize(size_t(city_entry_count));
    for (int32_t i = 1; i <= city_entry_count; ++i)
        city_entries[size_t(i - 1)].init(int16_t(section_x[4] + 16), int16_t(HEIGHT + ROW_HEIGHT * (i - 1)),
                                         bitmaps, "c_dark", "c_down", "c_over", nullptr, 1, 0, 0, 1, 1, 0, 0,
                                         0);
    const City* shown_city = city_view.get_city();
    // One past the last city stands for no match: with three cities it is 4, which no entry
    // equals, so no row is left out as the current one. The next update_state sets the value
    // afresh.
    current_city = int16_t(city_entry_count + 1);
    for (int32_t i = 1; shown_city && i <= city_entry_count; ++i)
        if (city_array.get_city(i) == shown_city) {
            current_city = int16_t(i);
            break;
        }
    city_list_built = 1;
}

// Collects the player's restaurants from all cities, ordered by city and then by position in the
// city. The selected one gets an entry too, and disp_lists leaves it out when drawing.
void TopBar::rebuild_firm_list() {
    for (FirmEntry& e : firm_entries)
        e.button.deinit();
    firm_entries.clear();
    firm_entry_count = int16_t(count_player_firms());
    // Room for the counted number up front keeps emplace_back from moving buttons that are already
    // initialised.
    firm_entries.reserve(size_t(firm_entry_count));
    for (int32_t c = 1; c <= city_array.size(); ++c)
        for (int32_t p = 1; p <= firm_count_of(c); ++p) {
            const Firm* f = firm_at(c, p);
            if (!f || f->group_recno != PLAYER_GROUP) continue;
            FirmEntry& e = firm_entries.emplace_back();
            const int32_t i = int32_t(firm_entries.size());
            e.button.init(int16_t(section_x[3] + 32), int16_t(HEIGHT + ROW_HEIGHT * (i - 1)), bitmaps,
                          "b_dark", "b_down", "b_over", nullptr, 1, 0, 0, 1, 1, 0, 0, 0);
            // City and position are kept instead of a pointer. Each use looks the firm up again
            // through firm_at and gets null if the place no longer exists.
            e.entry_city = int16_t(c);
            e.entry_firm = int16_t(p);
        }
    // update_state looks the position up again right after the rebuild, if a firm is selected.
    selected_index = 0;
    firm_list_built = 1;
}

// Brings the bar's own state in line with the game before anything is drawn. The steps depend on
// their order: the flags are cleared before the rebuilds, and the search for `selected_index`
// comes after rebuild_firm_list, which resets it.
void TopBar::update_state() {
    // The firm entries hold city numbers, so a change in the number of cities makes both lists
    // stale.
    if (city_array.size() != city_entry_count) city_list_built = firm_list_built = 0;
    const City* shown_city = city_view.get_city();
    // When the view has no city object its own index serves instead.
    current_city = shown_city ? shown_city->city_id : city_view.city_index;
    if (!city_list_built) rebuild_city_list();
    // Only the number of firms is compared here. switch_city and toggle_firm_list clear
    // `firm_list_built` themselves to force a rebuild.
    if (count_player_firms() != firm_entry_count) firm_list_built = 0;
    if (!firm_list_built) rebuild_firm_list();
    if (const Firm* firm = city_view.get_selected_firm()) {
        // The firm's own city wins over the shown one, with the shown one as a fallback when the
        // firm's city number does not resolve.
        const int32_t c = city_at(firm->city_recno) ? firm->city_recno : current_city;
        // Turns the firm into its position within the city, which is where step_firm starts. It is
        // not the row in the drop-down list, which runs through all cities.
        for (int32_t p = 1; p <= firm_count_of(c); ++p)
            if (firm_at(c, p) == firm) {
                selected_index = int16_t(p);
                break;
            }
    }
    // With no restaurant in view the position is 0, so a step forward begins with the first firm
    // of the current city.
    if (city_view.mode < 1) selected_index = 0;
}

// ---- drawing --------------------------------------------------------------------------------

const char* TopBar::cuisine_icon(int32_t cuisine) {
    // Index 0 is a filler because cuisines count from 1. Other values give null, and callers then
    // draw no icon.
    static constexpr const char* ICONS[7] = {nullptr,  "usa",    "french", "italian",
                                             "german", "coffee", "dessert"};
    return cuisine >= 1 && cuisine <= 6 ? ICONS[cuisine] : nullptr;
}

float TopBar::shown_stars(const Firm* firm, bool& half) {
    float stars = Game::get_star_rating(float(firm->firm_rating), half);
    // Static, so the setting is read from the global bar and not through `this`.
    if (top_menu_bar.star_override >= 0 && top_menu_bar.star_override <= 5)
        stars = float(top_menu_bar.star_override);
    return stars;
}

int32_t TopBar::last_month_profit() {
    Group* group = group_array.get(PLAYER_GROUP);
    if (!group || !group->as_player_group()) return 0;
    float expenses = 0;
    for (int32_t line = 1; line <= 11; ++line)
        expenses += group->get_last_month_amount(line);
    return int32_t(group->get_last_month_amount(0) - expenses + group->get_last_month_amount(12));
}

// Called with a mask of layers. The state is refreshed on each call, whichever layers are asked
// for, so the texts match the pictures even when they come in separate calls.
void TopBar::disp(uint8_t layer) {
    if (!shown || !bitmaps) return;
    update_state();
    if (layer & 1) {
        Firm* const firm = city_view.get_selected_firm();
        const int16_t* L = section_x;
        help.set_help_area(L[0] + 47, 0, L[0] + 137, HEIGHT - 1, "Revenue");
        help.set_help_area(L[1] + 33, 0, L[1] + 123, HEIGHT - 1, "Profit");
        help.set_help_area(L[2] + 33, 0, L[2] + 102, HEIGHT - 1, "SeatOccu");
        // With a single city its step buttons are not drawn, so their help is not offered either.
        if (city_entry_count > 1)
            help.set_help_area(bar_buttons[CITY_PREV].x1, 0, bar_buttons[CITY_NEXT].x2, HEIGHT - 1,
                               "CitySel");
        draw_background();
        if (firm) {
            if (const char* icon = cuisine_icon(firm->cuisine_class)) draw_piece(L[3] + 35, 1, icon, bitmaps);
            bool half = false;
            const float stars = shown_stars(firm, half);
            disp_stars(stars, half, L[3] + 293, 5);
        }
        // The registry is emptied here and draw_button fills it again, so it holds just the
        // buttons drawn in this pass.
        buttons.clear();
        const City* shown_city = city_view.get_city();
        // The firm arrows depend on the shown city having any firm at all, not on one being the
        // player's; step_firm does the filtering.
        firm_steps_drawn = shown_city && shown_city->get_firm_count() > 0;
        set_enabled(bar_buttons[FIRM_PREV], firm_steps_drawn);
        set_enabled(bar_buttons[FIRM_NEXT], firm_steps_drawn);
        // Without a selected restaurant the exit button stays on the bar but is drawn disabled,
        // with its own picture and help text.
        set_enabled(bar_buttons[EXIT], firm != nullptr);
        // The map can be opened and closed from elsewhere, so the toggle takes its state from the
        // map on each pass.
        bar_buttons[MAP].pressed = mini_map.visible ? 1 : 0;
        // Relies on the ids from CITY_PREV to MAP being consecutive; the notice's OK button lies
        // outside the range and is drawn by disp_notice. Enabled states must be settled before
        // this loop, as they decide which picture is drawn.
        for (int32_t id = CITY_PREV; id <= MAP; ++id) {
            const bool drawn_now = id == FIRM_PREV || id == FIRM_NEXT   ? firm_steps_drawn
                                   : id == CITY_PREV || id == CITY_NEXT ? city_entry_count > 1
                                                                        : true;
            if (drawn_now)
                draw_button(id);
            else
                bar_buttons[id].drawn = 0;
        }
    }
    if (layer & 4) draw_texts();
    // Besides drawing, this raises the selected restaurant's level when it has earned one, see
    // apply_level_ups.
    disp_satisfaction(layer);
}

void TopBar::draw_background() {
    static constexpr const char* PIECES[5] = {"TBLEFT", "TBLEFT1", "seatOccu", "TBCENTER", "TBRIGHT"};
    for (int32_t s = 0; s < 5; ++s)
        draw_piece(section_x[s], 0, PIECES[s], bitmaps);
    // Spacers fill each gap; where the gaps are negative the sections overlap and none is drawn.
    float cursor = 0;
    for (int32_t s = 0; s < 4; ++s) {
        cursor += SECTION_WIDTH[s];
        const int32_t x = int32_t(cursor);
        cursor += gap;
        // The spacer ends one pixel before the next section. With a gap of 12.75 the first runs
        // from 140 to 151; with a gap of -10 it would run from 140 to 129 and is skipped.
        const int32_t x2 = section_x[s + 1] - 1;
        if (x2 >= x) draw_piece(x, 0, "SPACER", bitmaps, x2, -1);
    }
}

void TopBar::draw_button(int32_t id) {
    Button& b = bar_buttons[id];
    // All the button's layers are drawn at once, within the bar's picture layer.
    b.disp(1 | 2 | 4);
    // Files the button's rectangle under its help key; a button without a key is not filed.
    if (b.help_key[0]) buttons.set(b.help_key, b.x1, b.y1, b.x2, b.y2);
}

void TopBar::draw_texts() {
    Font2D& font = font_verdana_10_bold;
    const int16_t y1 = 5, y2 = int16_t(5 + font.height);
    const int16_t* L = section_x;
    // White texts take the glyphs' own colour; a coloured one is the glyphs tinted.
    auto centre = [&](int32_t x1, int32_t x2, const char* text, uint32_t colour) {
        const int16_t stage_a = colour == WHITE ? 0 : 1, stage_b = colour == WHITE ? 0 : 2;
        font.put_centre(int16_t(x1), y1, int16_t(x2), y2, text, colour, 0, stage_a, stage_b, 0, 1.0f, 1.0f);
    };
    // The cash is left blank when the player's group does not exist.
    if (Group* group = group_array.get(PLAYER_GROUP); group && group->as_player_group())
        centre(L[0] + 52, L[0] + 131, misc.format_number(int32_t(group->get_cash()), 1), WHITE);
    const int32_t profit = last_month_profit();
    // A profit of exactly 0 is still white; only a loss takes the other colour.
    centre(L[1] + 38, L[1] + 117, misc.format_number(profit, 1), profit >= 0 ? WHITE : LOSS_COLOUR);
    if (Firm* firm = city_view.get_selected_firm()) {
        // The seat use is a share, shown as a whole percentage with the fraction dropped: 0.756
        // becomes 75.
        centre(L[2] + 38, L[2] + 97, misc.format_number(int32_t(firm->calc_seat_use() * 100.0f), 3), WHITE);
        if (const char* name = firm->get_name(); name && name[0]) centre(L[3] + 65, L[3] + 286, name, WHITE);
    }
    if (const char* name = city_display_name(current_city)) centre(L[4] + 17, L[4] + 134, name, WHITE);
}

// Stars stand 6 pixels apart and the half star takes the next place. Three and a half stars from x
// = 100 are drawn at 100, 106 and 112, with the half at 118.
void TopBar::disp_stars(float stars, bool half, int32_t x, int32_t y) {
    const int32_t whole = int32_t(stars);
    for (int32_t k = 0; k < whole; ++k)
        draw_piece(x + 6 * k, y, "STAR_W", bitmaps);
    if (half) draw_piece(x + 6 * whole, y, "STAR_H", bitmaps);
}

// x, y and width describe the rows themselves. The sides lie outside them, starting at x - 4 and x
// + width, so the frame does not cover the entries' left and right ends.
void TopBar::disp_list_frame(int32_t x, int32_t y, int32_t width, int32_t rows) {
    const int32_t bottom = y + ROW_HEIGHT * rows;
    draw_piece(x - 4, y, "ft", bitmaps);
    draw_piece(x + width, y, "ft", bitmaps);
    draw_piece(x - 4, y + 4, "fd", bitmaps, -1, bottom - 5);
    draw_piece(x + width, y + 4, "fd", bitmaps, -1, bottom - 5);
    draw_piece(x - 4, bottom - 5, "flc", bitmaps);
    draw_piece(x + width - 4, bottom - 5, "frc", bitmaps);
    draw_piece(x + 4, bottom - 1, "fb", bitmaps, x + width - 3, -1);
}

int32_t TopBar::disp_scroll_bar(ScrollBar* bar, uint8_t layer) {
    // A plain callback without an object, so the pictures come from the global bar. The cast holds
    // because init hands this function to the vertical scroll bar.
    paint_vscroll_skin(static_cast<const VScrollBar*>(bar), top_menu_bar.bitmaps, PANEL_VSCROLL_SKIN, layer);
    return 1;
}

// The picture layer decides which entries have a row, moves them there and enables them; the text
// layer and the detect methods then go by those enabled flags. An entry without a row is disabled
// so that it cannot be clicked at its old place.
void TopBar::disp_lists(uint8_t layer) {
    if (!shown || !bitmaps) return;
    const int16_t* L = section_x;
    const bool cities_up = city_list_built && city_list_open;
    const bool firms_up = firm_list_built && firm_list_open;
    if (layer & 1) {
        if (cities_up) {
            int32_t row = 0;
            for (int32_t i = 1; i <= int32_t(city_entries.size()); ++i) {
                Button& b = city_entries[size_t(i - 1)];
                // The current city and missing cities take no row. `row` advances only for those
                // drawn: with three cities and the second one current, city 1 is in row 0 and city
                // 3 in row 1.
                if (i == current_city || !city_at(i)) {
                    set_enabled(b, false);
                    b.drawn = 0;
                    continue;
                }
                b.move(int16_t(L[4] + 16), int16_t(HEIGHT + ROW_HEIGHT * row), -1, -1, 0);
                set_enabled(b, true);
                b.disp(1 | 2 | 4);
                ++row;
            }
            disp_list_frame(L[4] + 16, HEIGHT, CITY_LIST_WIDTH, row);
        }
        if (firms_up) {
            const Firm* selected = city_view.get_selected_firm();
            int32_t row = 0;
            for (FirmEntry& e : firm_entries) {
                Button& b = e.button;
                const Firm* f = firm_at(e.entry_city, e.entry_firm);
                // The selected restaurant is named in the bar itself, so its entry is left out, as
                // is one whose firm is gone.
                if (!f || f == selected) {
                    set_enabled(b, false);
                    b.drawn = 0;
                    continue;
                }
                // `row` counts all listable firms, scrolled out or not. At scroll position 2 row 2
                // lands directly under the bar and rows 0 and 1 come out above it.
                const int32_t y = HEIGHT + ROW_HEIGHT * (row - scroll_bar.position);
                b.move(int16_t(L[3] + 32), int16_t(y), -1, -1, 0);
                // Rows outside the window are disabled but still counted below, since the scroll
                // range needs the full number.
                if (y < HEIGHT || y > HEIGHT + ROW_HEIGHT * (list_rows - 1)) {
                    set_enabled(b, false);
                    b.drawn = 0;
                } else {
                    set_enabled(b, true);
                    b.disp(1 | 2 | 4);
                    if (const char* icon = cuisine_icon(f->cuisine_class))
                        draw_piece(L[3] + 35, y, icon, bitmaps);
                    bool half = false;
                    const float stars = shown_stars(f, half);
                    disp_stars(stars, half, L[3] + 293, y + 3);
                }
                ++row;
            }
            listed_rows = row;
            if (row > list_rows) {
                scroll_bar.head.enabled = 1;
                // The number of rows that can stand at the top of the window: ten firms in a
                // window of seven rows give 10 - 6 = 4, rows 0 to 3.
                scroll_bar.set_max(row - (list_rows - 1));
                scroll_bar.disp(1);
                disp_list_frame(L[3] + 32, HEIGHT, FIRM_LIST_WIDTH, list_rows);
            } else {
                // When everything fits, the bar is switched off and the frame shrinks to the rows
                // there are.
                scroll_bar.head.enabled = 0;
                scroll_bar.drawn = 0;
                disp_list_frame(L[3] + 32, HEIGHT, FIRM_LIST_WIDTH, row);
            }
        }
    }
    if (layer & 4) {
        Font2D& font = font_verdana_10_bold;
        auto row_text = [&](int32_t x1, int32_t x2, int32_t row, const char* text) {
            font.put_centre(int16_t(x1), int16_t(HEIGHT + ROW_HEIGHT * row), int16_t(x2),
                            int16_t(HEIGHT + ROW_HEIGHT * (row + 1)), text, WHITE, 0, 0, 0, 0, 1.0f, 1.0f);
        };
        if (cities_up) {
            // Rows are counted again over the enabled entries, in the same order as in the picture
            // layer, so each name lands on its button.
            int32_t row = 0;
            for (int32_t i = 1; i <= int32_t(city_entries.size()); ++i) {
                if (!city_entries[size_t(i - 1)].head.enabled) continue;
                if (const char* name = city_display_name(i)) row_text(L[4] + 17, L[4] + 134, row, name);
                ++row;
            }
        }
        if (firms_up) {
            // No scroll offset is needed here: entries scrolled out are disabled and skipped, so
            // the first enabled one is the top row of the window.
            int32_t row = 0;
            for (FirmEntry& e : firm_entries) {
                if (!e.button.head.enabled) continue;
                const Firm* f = firm_at(e.entry_city, e.entry_firm);
                if (!f || !f->get_name()[0]) continue;
                row_text(L[3] + 65, L[3] + 286, row, f->get_name());
                ++row;
            }
        }
    }
}

// ---- input ----------------------------------------------------------------------------------

namespace {
// A name box runs between its two step buttons, over a disabled one's place.
ScreenRect box_between(const Button& prev, const Button& next) {
    // The box grows over a disabled button, so a click on that place opens the list instead of
    // being lost.
    return {prev.head.enabled ? prev.x2 + 1 : prev.x1, 0, next.head.enabled ? next.x1 - 1 : next.x2,
            TopBar::HEIGHT - 1};
}
} // namespace

ScreenRect TopBar::firm_name_box() const {
    return box_between(bar_buttons[FIRM_PREV], bar_buttons[FIRM_NEXT]);
}

ScreenRect TopBar::city_name_box() const {
    return box_between(bar_buttons[CITY_PREV], bar_buttons[CITY_NEXT]);
}

void TopBar::toggle_firm_list() {
    if (!firm_list_open) {
        // A shown restaurant has no row of its own, so it takes a second one to make a list;
        // outside a restaurant one is enough.
        if (firm_entry_count > (restaurant_shown() ? 1 : 0)) {
            firm_list_open = 1;
            // Forces a rebuild before the list is next drawn, and it starts again from the top.
            firm_list_built = 0;
            scroll_bar.set_position(0);
        }
    } else {
        firm_list_open = 0;
    }
    // The two lists are never open together: each toggle closes the other, whether or not its own
    // list opened.
    city_list_open = 0;
}

void TopBar::toggle_city_list() {
    if (!city_list_open) {
        // The current city is left out of the list, so there has to be another one.
        if (city_entry_count > 1) city_list_open = 1;
    } else {
        city_list_open = 0;
    }
    firm_list_open = 0;
}

// Works through the bar from left to right and stops at the first part that takes the click. The
// order matters: the name boxes come before their open lists, so a click on the name closes the
// list instead of counting as a press outside it.
int32_t TopBar::detect() {
    if (!shown || !bitmaps) return 0;
    const int16_t* L = section_x;

    // The profit opens last month's income statement.
    if (pressed_in(L[1] + 33, L[1] + 123)) {
        // In tutorials 1 and 2 the report stays shut and the click is reported as not taken.
        if (cur_game.tutorial_id == 1 || cur_game.tutorial_id == 2) return 0;
        open_report();
        return 1;
    }
    const ScreenRect firm_box = firm_name_box();
    if (pressed_in(firm_box.x1, firm_box.x2)) {
        toggle_firm_list();
        return 1;
    }
    // While the list is open the firm arrows and the exit button are not tested. A result of -1
    // lets the same click go on to the city part.
    if (firm_list_built && firm_list_open) {
        const int32_t handled = detect_firm_list();
        if (handled >= 0) return handled;
    } else {
        if (bar_buttons[FIRM_PREV].detect(0, 0, -1, 0, 0, 1)) {
            select_prev_firm();
            return 1;
        }
        if (bar_buttons[FIRM_NEXT].detect(0, 0, -1, 0, 0, 1)) {
            select_next_firm();
            return 1;
        }
        if (bar_buttons[EXIT].detect()) {
            leave_restaurant();
            return 1;
        }
    }
    const ScreenRect city_box = city_name_box();
    if (pressed_in(city_box.x1, city_box.x2)) {
        toggle_city_list();
        return 1;
    }
    if (city_list_built && city_list_open) {
        const int32_t handled = detect_city_list();
        if (handled >= 0) return handled;
    } else {
        // With one city the step buttons are not shown, yet a click on their place is the bar's.
        if (city_entry_count <= 1) {
            for (int32_t id : {CITY_PREV, CITY_NEXT}) {
                const Button& b = bar_buttons[id];
                if (input_device.is_pressed_in_area(b.x1, b.y1, b.x2, b.y2, BUTTON_LEFT)) return 1;
            }
        } else {
            if (bar_buttons[CITY_PREV].detect()) {
                // The panels are closed before the new city is worked out and shown.
                city_view.close_all_panels(true, true, false);
                switch_city(prev_city(current_city, city_array.size()));
                return 1;
            }
            if (bar_buttons[CITY_NEXT].detect()) {
                city_view.close_all_panels(true, true, false);
                switch_city(next_city(current_city, city_array.size()));
                return 1;
            }
        }
        if (bar_buttons[MAP].detect()) {
            press_map();
            return 1;
        }
    }
    const int32_t w = cur_display_mode.width;
    // A double click anywhere on the strip counts as taken even if no button was hit.
    return input_device.is_double_pressed_in_area(0, 0, w - 1, HEIGHT - 1, BUTTON_LEFT) ? 1 : 0;
}

// 1 or 0 when the list decided the input; -1 when the input goes on to the city part.
int32_t TopBar::detect_firm_list() {
    // Remembers whether the pending press lies on one of the list's own parts, which decides at
    // the end whether the list closes.
    bool hit = false;
    for (FirmEntry& e : firm_entries) {
        Button& b = e.button;
        if (!b.head.enabled) continue;
        if (b.detect()) {
            // While one of the blocking panels is up the choice is refused: the list stays open
            // and the click counts as not taken.
            if (!can_switch_firm()) return 0;
            // The firm may have gone since the list was built. The list then closes without any
            // switch.
            Firm* firm = firm_at(e.entry_city, e.entry_firm);
            firm_list_open = 0;
            b.pressed = 0;
            if (!firm) return 1;
            // The view must have the new restaurant selected before the steps below, as the recipe
            // menu reopens for the current firm and the customer panel starts over for it.
            city_view.select_occupier(firm->recno, 1);
            city_view.stop_camera_follow(false);
            city_view.focus_on_occupier(firm->recno, false, false);
            mini_map.relayout();
            if (recipe_menu_interface.is_open) recipe_menu_interface.open_for_current_firm();
            reset_customer_panel();
            return 1;
        }
        if (press_pending_in(b.x1, b.y1, b.x2, b.y2)) hit = true;
    }
    if (scroll_bar.head.enabled) {
        // Tested after the rows, and only while it is enabled, that is when there are more firms
        // than the window holds.
        if (scroll_bar.detect()) return 1;
        if (press_pending_in(scroll_bar.x1, scroll_bar.y1, scroll_bar.x2, scroll_bar.y2)) hit = true;
    }
    // A press elsewhere closes the list but is not used up: the -1 lets that press still reach the
    // city controls.
    if (press_pending() && !hit) firm_list_open = 0;
    return -1;
}

// Works like detect_firm_list without a scroll bar: a choice switches the city, and a press
// outside the rows closes the list and goes on to the rest of detect.
int32_t TopBar::detect_city_list() {
    bool hit = false;
    for (int32_t i = 1; i <= int32_t(city_entries.size()); ++i) {
        Button& b = city_entries[size_t(i - 1)];
        if (!b.head.enabled) continue;
        if (b.detect()) {
            if (!can_switch_firm()) return 0;
            b.pressed = 0;
            // The entry's number is its place in the array, so the city is checked again before
            // the switch.
            if (!city_at(i)) {
                city_list_open = 0;
                return 1;
            }
            switch_city(i);
            city_list_open = 0;
            return 1;
        }
        if (press_pending_in(b.x1, b.y1, b.x2, b.y2)) hit = true;
    }
    if (press_pending() && !hit) city_list_open = 0;
    return -1;
}

// The shared way to another city, for the arrows and the list alike. A number without a city
// changes nothing, not even the open panels.
void TopBar::switch_city(int32_t city) {
    if (!city_at(city)) return;
    city_view.close_all_panels(true, false, false);
    mouse_cursor.set_cursor(BUSY_CURSOR);
    city_view.set_city(int16_t(city));
    city_view.stop_camera_follow(false);
    // Has to follow set_city, because the limits are those of the city now shown.
    clamp_camera();
    current_city = int16_t(city);
    // Makes update_state rebuild the firm entries on the next pass.
    firm_list_built = 0;
    mini_map.relayout();
}

// The nearest existing city below `from`, wrapping from the first to the last. With four cities, 4
// gives 3 and 1 gives 4; if city 3 is missing, 4 gives 2. With a single city the answer is `from`
// itself.
int32_t TopBar::prev_city(int32_t from, int32_t count) {
    auto present = [](int32_t c) { return city_at(c) != nullptr; };
    if (from > 2) {
        for (int32_t c = from - 1; c >= 2; --c)
            if (present(c)) return c;
        return present(1) ? 1 : from;
    }
    if (from == 2 && present(1)) return 1;
    for (int32_t c = count; c >= 2; --c)
        if (present(c)) return c;
    return from;
}

// The mirror of prev_city, going up and wrapping to the lowest existing city. With four cities, 1
// gives 2, 3 gives 4 and 4 gives 1; if city 2 is missing, 1 gives 3.
int32_t TopBar::next_city(int32_t from, int32_t count) {
    auto present = [](int32_t c) { return city_at(c) != nullptr; };
    if (from < count - 1) {
        for (int32_t c = from + 1; c <= count - 1; ++c)
            if (present(c)) return c;
        if (present(count)) return count;
    } else if (from == count - 1 && present(count)) {
        return count;
    }
    for (int32_t c = 1; c <= count - 1; ++c)
        if (present(c)) return c;
    return from;
}

void TopBar::open_report() {
    // Read before the panels are closed, so the report is about the restaurant the player was
    // looking at.
    Firm* const firm = city_view.get_selected_firm();
    city_view.close_all_panels(true, true, false);
    report_panel.current_tab = ReportIn::TAB_REPORT;
    if (firm) {
        Group* group = group_array.get(PLAYER_GROUP);
        // The report panel wants the position in the group's own list, from 1, not the record
        // number, so the firm is searched for there.
        for (int32_t n = 1; group && n <= group->firm_count(); ++n)
            if (group->get_firm(n) == firm) {
                report_panel.select_mode = ReportIn::SELECT_FIRM;
                report_panel.select_firm = int16_t(n);
                break;
            }
    } else {
        report_panel.select_mode = ReportIn::SELECT_ALL;
    }
    report_panel.open();
    report_panel.open_tab();
    // Page and period are set before the panel is opened and shown, so it comes up on the right
    // statement.
    report_report_panel.page = 3;   // the income statement
    report_report_panel.period = 1; // of last month
    report_report_panel.open();
    report_report_panel.show();
}

void TopBar::leave_restaurant() {
    // Kept from before the panels close, since the steps after it still need to know which
    // restaurant was left.
    Firm* const firm = city_view.get_selected_firm();
    city_view.close_all_panels(false, true, false);
    if (firm) {
        city_view.set_city(firm->city_recno);
        city_view.focus_on_occupier(firm->recno, false, false);
        city_view.stop_camera_follow(false);
    }
    // An open recipe menu is reopened with empty arguments, so it is no longer tied to the
    // restaurant just left.
    if (recipe_menu_interface.is_open) recipe_menu_interface.open(0, 0, 0, 0, 0, 0, nullptr);
}

void TopBar::press_map() {
    // One time for all panels closed by this click, taken from the current frame.
    const uint32_t now = sys.frame_time_ms;
    if (chef_panel.is_open) {
        chef_panel.close();
        chef_panel.close_tick = now;
    }
    if (food_menu_interface.is_open) {
        // Pop-ups and sub-windows go first, while the menu that owns them is still open.
        food_menu_interface.close_popups();
        food_menu_interface.close_sub_windows();
        food_menu_interface.close();
        food_menu_interface.menu_id = 0;
        food_menu_interface.close_time = now;
    }
    if (recipe_menu_interface.is_open) {
        recipe_menu_interface.close();
        recipe_menu_interface.free_lists();
        recipe_menu_interface.close_time = now;
    }
    if (game_option_menu.is_visible()) game_option_menu.close();
    if (customer_panel.is_open) {
        customer_panel.close();
        customer_panel.close_tick = now;
    }
    if (interior_panel.visible) interior_panel.close();
    if (report_panel.is_visible()) report_panel.close();
    if (!mini_map.visible) {
        // From inside a restaurant the view first goes back to the city, with the camera on the
        // building, and only then does the map open.
        if (restaurant_shown()) {
            Firm* const firm = city_view.get_selected_firm();
            city_view.close_all_panels(false, true, false);
            if (firm) {
                city_view.set_city(firm->city_recno);
                city_view.focus_on_occupier(firm->recno, false, false);
                city_view.stop_camera_follow(false);
            }
        }
        mini_map.relayout();
        mini_map.open();
    } else {
        mini_map.close();
        mini_map.after_close();
    }
    // Done whether the map was opened or closed.
    if (upgrade_exterior_panel.visible) upgrade_exterior_panel.close();
    bot_menu_bar.close_build_wizard();
}

// ---- the lists' choices and the stepping ----------------------------------------------------

bool TopBar::can_switch_firm() const {
    // Any one of these five panels blocks a change of restaurant. The firm arrows and the choices
    // in both lists ask here first.
    return !(chef_assignment_panel.visible || beverage_panel.visible || supplier_panel.visible ||
             close_firm_panel.visible || offer_favor_food_panel.visible);
}

bool TopBar::select_prev_firm() {
    return step_firm(false);
}

bool TopBar::select_next_firm() {
    return step_firm(true);
}

// Looks for the next restaurant not run by the computer, first from the current position to the
// end of the cities in the chosen direction, then once more from the far end. That second walk
// covers every firm, so with a single candidate it comes back to the same one.
bool TopBar::step_firm(bool forward) {
    if (!can_switch_firm()) return false;
    const int32_t count = city_array.size();
    // Accepting a firm also records its city and position in the members, and the loops stop on
    // the result.
    auto take = [&](int32_t c, int32_t p) {
        const Firm* f = firm_at(c, p);
        if (!f || f->is_ai_firm()) return false;
        current_city = int16_t(c);
        selected_index = int16_t(p);
        return true;
    };
    bool found = false;
    if (!forward) {
        int32_t from = selected_index;
        for (int32_t c = current_city; c >= 1 && !found; --c) {
            // The smaller of the two keeps the start within the city's list, even if
            // `selected_index` is from a longer one.
            for (int32_t p = std::min(from - 1, firm_count_of(c)); p >= 1 && !found; --p)
                found = take(c, p);
            // One past the last position of the city before, so that `from - 1` is its last firm.
            // Stepping back from position 1 when the previous city has three firms sets 4 and
            // tries position 3 next.
            if (!found && c - 1 > 0) from = firm_count_of(c - 1) + 1;
        }
        for (int32_t c = count; c >= 1 && !found; --c)
            for (int32_t p = firm_count_of(c); p >= 1 && !found; --p)
                found = take(c, p);
    } else {
        int32_t from = selected_index;
        // The current city may be 0 after a search that found nothing, so the walk starts at city
        // 1 at the lowest.
        for (int32_t c = std::max<int32_t>(current_city, 1); c <= count && !found; ++c) {
            for (int32_t p = from + 1; p <= firm_count_of(c) && !found; ++p)
                found = take(c, p);
            // Later cities are searched from their first firm.
            from = 0;
        }
        for (int32_t c = 1; c <= count && !found; ++c)
            for (int32_t p = 1; p <= firm_count_of(c) && !found; ++p)
                found = take(c, p);
    }
    // With nothing to step to, both members go to 0 and the view is left as it was. update_state
    // sets the city again on the next pass.
    if (!found || !current_city || !selected_index) {
        current_city = selected_index = 0;
        return false;
    }
    Firm* firm = firm_at(current_city, selected_index);
    if (!firm) return false;
    // Selection is skipped when the search came back to the firm already selected, but the camera
    // still turns to it. The occupier and storey come from floor 1, or from the firm itself with
    // storey 1 when it has no such floor.
    if (city_view.get_selected_firm() != firm) {
        const Floor* floor = firm->get_floor(1);
        city_view.select_occupier(floor ? floor->occupier_recno : firm->recno, floor ? floor->storey : 1);
    }
    city_view.stop_camera_follow(false);
    city_view.focus_on_occupier(firm->recno, false, false);
    if (recipe_menu_interface.is_open) recipe_menu_interface.open_for_current_firm();
    item_detail_panel.close();
    reset_customer_panel();
    return true;
}

// ---- the customer satisfaction --------------------------------------------------------------

void TopBar::apply_level_ups(Firm* firm) {
    // Leaves at once unless a level is due. As the loop below runs until none is, further calls in
    // the same frame change nothing.
    if (!firm->can_level_up()) return;
    notice_open = 1;
    Button& ok = bar_buttons[NOTICE_OK];
    ok.head.visible = 1;
    ok.drawn = 0;
    // Several levels can be due together. They are all applied here under a single notice, and the
    // figures after the loop belong to the final level.
    do {
        firm->level_up();
    } while (firm->can_level_up());
    notice_attraction = int16_t(firm->get_restaurant_attraction());
    // Scales a full day's demand to the opening hours: a demand of 240 with 12 hours open gives
    // 120 customers.
    notice_customers = float(firm->get_daily_demand()) * firm->get_open_hours() / 24.0f;
    sound_man.play_music(MUSIC_SATISFACTION);
    ++level_up_notices;
}

void TopBar::disp_satisfaction(uint8_t layer) {
    if (!shown || !bitmaps) return;
    // Returning here also holds back the level-ups, as they are applied further down.
    if (cur_game.campaign_id == 1 && cur_game.scenario_id < satisfaction_from_scenario) return;
    Firm* const firm = city_view.get_selected_firm();
    if (!firm) return;
    apply_level_ups(firm);
    const int32_t w = cur_display_mode.width;
    if (layer & 1) draw_piece(w - 120, 65, "CUSTSAT", bitmaps);
    // Asked after the level-ups, so a restaurant that has just reached the top is shown as such.
    const bool top = firm->is_top_level();
    if (layer & 4) {
        const int16_t x1 = int16_t(w - 78), x2 = int16_t(w - 20);
        if (top) {
            font_verdana12_bold_outline.put_centre(x1, 65, x2, 92, t_basic.topbar_5(), WHITE, 0, 0, 0, 0,
                                                   1.0f, 1.0f);
        } else {
            int32_t points = firm->reputation_points, needed = firm->get_level_threshold();
            // While the notice is up, the badge shows the level just completed as full: if that
            // level needed 100 points, both numbers are 100. The points towards the next level
            // appear once the notice is closed.
            if (notice_open) points = needed = firm->get_threshold_of_level(firm->reputation_level - 1);
            font_verdana12_bold_outline.put_centre(x1, 65, x2, 92, t_basic.topbar_1(points, needed), WHITE, 0,
                                                   0, 0, 0, 1.0f, 1.0f);
        }
    }
    help.set_help_area(w - 120, 65, w - 16, 97, top ? "MaxCSat" : "CustSat");
}

void TopBar::disp_notice(uint8_t layer) {
    if (!shown || !bitmaps || !notice_open) return;
    // The notice is about the selected restaurant, so it closes by itself, OK button included,
    // when there is none.
    if (!city_view.get_selected_firm()) {
        notice_open = 0;
        bar_buttons[NOTICE_OK].head.visible = 0;
        bar_buttons[NOTICE_OK].drawn = 0;
        return;
    }
    // The same corner as in init and detect_notice.
    const int32_t x0 = (cur_display_mode.width - NOTICE_WIDTH) / 2,
                  y0 = (cur_display_mode.height - NOTICE_HEIGHT) / 2;
    if (layer & 1) {
        // The frame is stacked from three bands: rows 0 to 255, a stretch from 256 to 281 and the
        // bottom edge from 282. Each one starts a pixel after the last ends, so a change of height
        // has to move all of them.
        view_2d.draw_panel(x0, y0, x0 + 400, y0 + 255, "top", bitmaps, WHITE, 0, 0, 0, 0.0f);
        draw_piece(x0, y0 + 256, "panel_10", bitmaps, -1, y0 + 281);
        draw_piece(x0 + 16, y0 + 256, "panel_11", bitmaps, x0 + 376, y0 + 281);
        draw_piece(x0 + 377, y0 + 256, "panel_12", bitmaps, -1, y0 + 281);
        draw_piece(x0, y0 + 282, "panel_13", bitmaps);
        draw_piece(x0 + 16, y0 + 282, "panel_14", bitmaps, x0 + 376, -1);
        draw_piece(x0 + 377, y0 + 282, "panel_15", bitmaps);
        view_2d.draw_panel(x0 + 20, y0 + 30, x0 + 140, y0 + 150, "bg", bitmaps, WHITE, 0, 0, 0, 0.0f);
        view_2d.draw_panel(x0 + 230, y0 + 86, x0 + 295, y0 + 111, "bg", bitmaps, WHITE, 0, 0, 0, 0.0f);
        draw_piece(x0 + 15, y0 + 30, "smilefac", bitmaps);
    }
    if (layer & 4) {
        auto box = [&](Font2D& font, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const char* text,
                       uint32_t colour) {
            const int16_t stage_a = colour == WHITE ? 0 : 1, stage_b = colour == WHITE ? 0 : 2;
            font.put_in_box(int16_t(x1), int16_t(y1), int16_t(x2), int16_t(y2), text, colour, 0, 0, stage_a,
                            stage_b, 0, 1.0f, 1.0f, 1);
        };
        box(font_verdana_12_bold, x0 + 145, y0 + 40, x0 + 380, y0 + 60, t_basic.topbar_2(), BLACK);
        box(font_verdana_12, x0 + 145, y0 + 61, x0 + 380, y0 + 81, t_basic.topbar_6(), BLACK);
        box(font_verdana12_bold_outline, x0 + 230, y0 + 86, x0 + 295, y0 + 111, misc.format_number(100, 3),
            WHITE);
        box(font_verdana_12, x0 + 145, y0 + 116, x0 + 380, y0 + 136, t_basic.topbar_7(), BLACK);
        box(font_verdana_12, x0 + 15, y0 + 151, x0 + 380, y0 + 201, t_basic.topbar_3(notice_attraction),
            BLACK);
        box(font_verdana_12, x0 + 15, y0 + 202, x0 + 380, y0 + 252,
            t_basic.topbar_4(int32_t(notice_customers)), BLACK);
    }
    // Drawn last, on top of the panel, in whichever layers were asked for.
    bar_buttons[NOTICE_OK].disp(layer);
}

int32_t TopBar::detect_notice() {
    if (!shown || !bitmaps || !notice_open) return 0;
    Button& ok = bar_buttons[NOTICE_OK];
    // Hiding the button together with clearing `notice_open` undoes what apply_level_ups set up.
    if (ok.detect()) {
        notice_open = 0;
        ok.head.visible = 0;
        ok.drawn = 0;
        return 1;
    }
    const int32_t x0 = (cur_display_mode.width - NOTICE_WIDTH) / 2,
                  y0 = (cur_display_mode.height - NOTICE_HEIGHT) / 2;
    const int32_t x1 = x0 + NOTICE_WIDTH, y1 = y0 + NOTICE_HEIGHT;
    // A press or release anywhere on the notice counts as taken, even beside the OK button. Clicks
    // outside it are reported as not taken, so the notice does not block the rest of the screen.
    if (press_pending_in(x0, y0, x1, y1) || input_device.is_released_in_area(x0, y0, x1, y1, BUTTON_LEFT))
        return 1;
    return 0;
}
