/*
 * Draws the bar along the bottom of the screen and turns clicks on it into commands. init places
 * the buttons from a table and a computed layout. Each drawing pass derives the buttons' enabled,
 * pressed and drawn states from the game and the open panels, so a panel need not report back when
 * it closes. detect asks the pop-ups first and then the commands in a fixed order. The new-event
 * button starts a journey that update finishes in stages while the camera moves. A changed display
 * mode rebuilds the bar before it is drawn or asked.
 */
#include "screens/hud/BotBar.h"

#include "audio/SoundMan.h"
#include "city/Building.h"
#include "city/City.h"
#include "city/CityArray.h"
#include "core/ErrorReport.h"
#include "firm/Firm.h"
#include "food/FoodMenu.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "game/Game.h"
#include "game/GameEventSys.h"
#include "game/GameTime.h"
#include "game/MessageRes.h"
#include "game/TipsArray.h"
#include "game/Tutorial.h"
#include "interior/Floor.h"
#include "interior/OccupierArray.h"
#include "interior/Room.h"
#include "interior/RoomArray.h"
#include "platform/math/MathLib.h"
#include "screens/TutorialGate.h"
#include "screens/build/BuilBdIn.h"
#include "screens/build/BuilFcIn.h"
#include "screens/build/BuilIpIn.h"
#include "screens/build/BuilRrIn.h"
#include "screens/build/CloseIn.h"
#include "screens/build/InterIn.h"
#include "screens/front/GameOpti.h"
#include "screens/front/OpMenu.h"
#include "screens/hud/AdventIn.h"
#include "screens/hud/MessagIn.h"
#include "screens/hud/MiniMap.h"
#include "screens/hud/TipsIn.h"
#include "screens/hud/UgExtIn.h"
#include "screens/menu/FdMenuIn.h"
#include "screens/menu/RecipeIn.h"
#include "screens/report/ReportIn.h"
#include "screens/report/RestPane.h"
#include "screens/staff/ChefIn.h"
#include "screens/staff/CustomIn.h"
#include "shell/DisplayMode.h"
#include "shell/InputDevice.h"
#include "shell/Sys.h"
#include "tables/BuildingRes.h"
#include "tables/T_BASIC.h"
#include "tables/T_BOTBAR.h"
#include "ui/BmpRes.h"
#include "ui/Font2D.h"
#include "ui/ScreenTextureHold.h"
#include "ui/View2D.h"
#include "unit/Unit.h"
#include "unit/UnitArray.h"
#include "view/CityView.h"

#include <cstdio>
#include <cstring>

namespace {
constexpr uint32_t WHITE = 0xFFFFFFFF;
constexpr int32_t ENTER_CHAR = 13;

// Where a button stands: a column c1 to c14, or an offset into the speed or floor group.
enum Column : int32_t { SPEED_GROUP = 100, FLOOR_GROUP = 101 };

// One row per button. For columns 1 to 14 the x comes from the layout and dx is ignored; for the
// two groups dx is the distance from the group's left edge. A null disabled_help leaves that key
// unset.
struct ButtonLook {
    int32_t id;
    uint8_t hold; // 1 a release button, 0 a toggle
    int32_t column, dx, dy;
    const char *up, *down, *over, *disabled, *help, *disabled_help;
};
// Rows are used by id, so their order is free. Some share a spot: BUILD with INTERIOR in column 9,
// OPEN, CLOSE and REOPEN in column 10, PLAY with STOP in the speed group. update_button_states has
// to mark just one of each set as drawn. SPEED_1 has the lit picture in all four states, so the
// first light stays on.
constexpr ButtonLook LOOKS[BotBar::BUTTON_COUNT] = {
    {BotBar::STAFF, 0, 6, 0, 3, "CHEF_U", "CHEF_D", "CHEF_O", "CHEF_DI", "BChef", "BChefD"},
    {BotBar::FOOD_MENU, 0, 4, 0, 3, "MENU_U", "MENU_D", "MENU_O", "MENU_DI", "BMenu", "BMenuD"},
    {BotBar::REST_PANE, 0, 5, 0, 3, "RANT_U", "RANT_D", "RANT_O", "RANT_DI", "BRest", nullptr},
    {BotBar::RECIPE_BOOK, 0, 3, 0, 3, "RECIPE_U", "RECIPE_D", "RECIPE_O", "RECIPEDi", "BRecipe", "BRecipeD"},
    {BotBar::OPTIONS, 0, 14, 0, 3, "OPTION_U", "OPTION_D", "OPTION_O", "OPTION_U", "BOption", nullptr},
    {BotBar::REPORTS, 0, 2, 0, 3, "REPORT_U", "REPORT_D", "REPORT_O", "REPOR_DI", "BReport", nullptr},
    {BotBar::CUSTOMERS, 0, 7, 0, 3, "CUST_U", "CUST_D", "CUST_O", "CUST_DI", "BCust", "BCustD"},
    {BotBar::BUILD, 0, 9, 0, 3, "BUILD_U", "BUILD_D", "BUILD_O", "BUILD_DI", "BBuild", "DBBuild"},
    {BotBar::ADVENTURE, 0, 1, 0, 3, "advU", "advD", "advO", "advDi", "BAdvent", "BAdvD"},
    {BotBar::MESSAGES, 0, 13, 0, 3, "MSG_U", "MSG_D", "MSG_O", "MSG_DI", "BMessage", "BNoMess"},
    {BotBar::PLAY, 1, SPEED_GROUP, 4, 9, "PLAY_U", "STOP_U", "STOP_O", "STOP_DI", "BPlay", nullptr},
    {BotBar::STOP, 1, SPEED_GROUP, 4, 9, "STOP_U", "PLAY_U", "PLAY_O", "PLAY_DI", "BStop", nullptr},
    {BotBar::SPEED_1, 0, SPEED_GROUP, 29, 11, "SPD_ON", "SPD_ON", "SPD_ON", "SPD_ON", "BSp1", nullptr},
    {BotBar::SPEED_2, 0, SPEED_GROUP, 40, 11, "SPD_OFF", "SPD_ON", "SPD_OFF", "SPD_OFF", "BSp2", nullptr},
    {BotBar::SPEED_3, 0, SPEED_GROUP, 51, 11, "SPD_OFF", "SPD_ON", "SPD_OFF", "SPD_OFF", "BSp3", nullptr},
    {BotBar::SPEED_4, 0, SPEED_GROUP, 62, 11, "SPD_OFF", "SPD_ON", "SPD_OFF", "SPD_OFF", "BSp4", nullptr},
    {BotBar::INTERIOR, 0, 9, 0, 3, "INTERU", "INTERD", "INTERO", "INTERDI", "BInter", nullptr},
    {BotBar::FLOOR_UP, 1, FLOOR_GROUP, 2, 4, "FLUPU", "FLUPD", "FLUPO", "FLUPDI", "BFup", "BFupDi"},
    {BotBar::FLOOR_DOWN, 1, FLOOR_GROUP, 2, 21, "FLDOU", "FLDOD", "FLDOO", "FLDODI", "BFdown", "BFdoDi"},
    {BotBar::UPGRADE, 0, 11, 0, 3, "UPG_U", "UPG_D", "UPG_O", "UPG_DI", "BUPGRAD", "DBUPGRA"},
    {BotBar::NEW_EVENT, 1, 12, 0, 3, "neU", "neD", "neO", "neDi", "NewEvent", "NewEvenD"},
    {BotBar::TIPS, 0, 8, 0, 3, "tipsU", "tipsD1", "tipsO", "tipsDi", "Tips", "TipsDi"},
    {BotBar::OPEN, 1, 10, 0, 3, "OPEN_U", "OPEN_D", "OPEN_O", "OPEN_DI", "BOpen", "BOpenD"},
    {BotBar::CLOSE, 0, 10, 0, 3, "CLOSEU", "CLOSED", "CLOSEO", "CLOSEDI", "BClose", nullptr},
    {BotBar::REOPEN, 1, 10, 0, 3, "REO_U", "REO_D", "REO_O", "REO_DI", "BReo", nullptr},
};
// The id 0 is not used for the two wall looks, since init hands each one directly to its own
// button. They share a spot, and the wall display decides which is drawn.
constexpr ButtonLook WALLS_LOOK = {0, 1, FLOOR_GROUP, 18, 5, "wallU", "wallD", "wallO", "wallDi", "WallOff", nullptr};
constexpr ButtonLook NO_WALLS_LOOK = {0,         1,         FLOOR_GROUP, 18,         5,
                                      "wallNoU", "wallNoD", "wallNoO",   "wallNoDi", "WallTogg",
                                      nullptr};

// Bitmaps the bar draws besides its buttons' own.
constexpr const char* OTHER_BITMAPS[] = {"msg_1",  "msg_2",  "msg_3",    "neD1",   "neD2", "neBg",
                                         "tipsD1", "tipsD2", "bh",       "bh_l",   "bh_r", "spacer",
                                         "bgcenter", "wallBg", "BUTT_U", "BUTT_D", "BUTT_O"};

// Modes 1 to 9 count as a restaurant floor. The city is tested elsewhere as a mode below 1, so a
// mode above 9 would be neither.
bool floor_mode() {
    return city_view.mode >= 1 && city_view.mode <= 9;
}
bool tutorial_runs() {
    return tutorial_state.tutorial_number != 0;
}
void enable(Button& b, bool on) {
    b.head.enabled = on ? 1 : 0;
}
void draw(int32_t x, int32_t y, const char* name, BmpRes* set, int32_t x2 = -1, int32_t y2 = -1) {
    view_2d.draw_bitmap(x, y, name, set, WHITE, 0, 0, 0, -1, -1, -1, -1, 0, x2, y2, 0.0f);
}
// The next frame number of a blinking face after `now`: steps of 100 ms, 1 2 3 2 1 ... for
// three faces, 1 2 1 2 for two.
void step_blink(BotBar::Blink& blink, int32_t faces, uint32_t now) {
    // The first call only starts the clock, so the first face is shown for its full time.
    if (!blink.seeded) {
        blink.seeded = 1;
        blink.last_step = now;
        return;
    }
    // At most one step is made per call, however long the gap, so a pause in drawing does not make
    // the faces jump.
    if (now - blink.last_step <= BotBar::BLINK_STEP_MS) return;
    blink.last_step = now;
    if (faces == 2) {
        blink.frame = blink.frame == 1 ? 2 : 1;
        return;
    }
    // With three faces, frame 3 going up would become 4, so the direction turns and the next frame
    // is 2; going down from 1 would give 0, so it turns again and 2 follows.
    if (blink.frame + blink.direction > faces || blink.frame + blink.direction < 1) blink.direction = -blink.direction;
    blink.frame += blink.direction;
}
int32_t storey_of_floor(const Floor* f) {
    return f ? f->storey : 0;
}
} // namespace

// ---- layout ---------------------------------------------------------------------------------

BotBar::Layout BotBar::layout_for(int32_t width) {
    // Walks cur from left to right, with one gap after each item and a second gap between groups.
    // A gap of 4 puts c[1] at 4, c[2] at 47, c[4] at 129, speed_x at 336, floor_x at 495 and c[14]
    // at 757. cur stays a float and is cut to whole pixels only when read, so rounding does not
    // add up along the bar.
    Layout l{};
    const float g = float(width - GROUPS_WIDTH) / float(GAP_COUNT);
    l.gap = g;
    float cur = 0;
    auto at = [&] { return int32_t(cur); };
    auto wide = [&] { cur += 35.0f + g; };
    cur += g;
    l.c[1] = at();
    wide(), cur += g, l.c[2] = at();
    wide(), cur += g, l.c[3] = at();
    wide(), l.c[4] = at();
    wide(), cur += g, l.c[5] = at();
    wide(), l.c[6] = at();
    wide(), l.c[7] = at();
    wide(), cur += g, l.c[8] = at();
    wide(), cur += g, l.speed_x = at();
    // The speed group is 151 wide and the floor group 51. draw_background repeats these widths, so
    // both places must change together.
    cur += 151.0f + g, cur += g, l.floor_x = at();
    cur += 51.0f + g, cur += g, l.c[9] = at();
    wide(), l.c[10] = at();
    wide(), l.c[11] = at();
    wide(), cur += g, l.c[12] = at();
    wide(), l.c[13] = at();
    wide(), cur += g, l.c[14] = at();
    return l;
}

BotBar* BotBar::init() {
    // Starting with deinit lets init run again on a live bar, as relayout_if_resized does.
    deinit();
    const int32_t w = cur_display_mode.width, h = cur_display_mode.height;
    const int32_t y0 = h - HEIGHT;
    const Layout l = layout_for(w);
    gap = l.gap;
    word_1 = 1, saved_speed_button = 1, byte_1 = 1;
    bitmaps = &bottom_bar_res;
    // A data set without one of the bar's pictures cannot show the bar.
    if (bitmaps->loaded) {
        auto need = [&](const char* name) {
            if (name && !bitmaps->find(name))
                error_report.fatal("The bitmap set \"BOTBAR\" has no bitmap \"%s\".", name);
        };
        for (const ButtonLook& look : LOOKS)
            for (const char* n : {look.up, look.down, look.over, look.disabled})
                need(n);
        for (const ButtonLook* look : {&WALLS_LOOK, &NO_WALLS_LOOK})
            for (const char* n : {look->up, look->down, look->over, look->disabled})
                need(n);
        for (const char* n : OTHER_BITMAPS)
            need(n);
    }
    auto place = [&](Button& b, const ButtonLook& look) {
        // With a gap of 4, SPEED_2 lands at 336 + 40 = 376. The group numbers 100 and 101 are
        // tested first, so they do not reach the index into c.
        const int32_t x = look.column == SPEED_GROUP   ? l.speed_x + look.dx
                          : look.column == FLOOR_GROUP ? l.floor_x + look.dx
                                                       : l.c[look.column];
        b.init(int16_t(x), int16_t(y0 + look.dy), bitmaps, look.up, look.down, look.over, look.disabled, look.hold,
               0, 0, 1, 1, 0, 0, 0);
        b.set_help_key(look.help);
        if (look.disabled_help) b.set_disabled_help_key(look.disabled_help);
    };
    for (const ButtonLook& look : LOOKS)
        place(bar_buttons[look.id], look);
    place(walls_button, WALLS_LOOK);
    place(no_walls_button, NO_WALLS_LOOK);

    texture_hold.release_all();
    texture = texture_hold.take(0, "botbar");

    // Both pop-ups are centred: at 800 by 600 the menu's corner is at (175, 200) and that of the
    // purchase question at (300, 200).
    const int16_t menu_x = int16_t((w - 450) / 2), menu_y = int16_t((h - 200) / 2);
    action_menu.init(menu_x, menu_y, 450, 200, 0, &font_verdana_12_bold, 0, 200);
    action_menu.set_text("");
    purchase_confirm.init(int16_t((w - 200) / 2), int16_t((h - 200) / 2), 200, 200, 1, &font_verdana_12_bold, 1,
                          200);
    // Both pop-ups have to start closed, because detect lets an open one hold back the commands.
    action_menu.state &= uint8_t(~PopUpWin::OPEN);
    purchase_confirm.state &= uint8_t(~PopUpWin::OPEN);
    // The rows are 30 apart; at 800 by 600 they start at y 223, 253, 283 and 313. The index i is
    // also the action number that run_action receives.
    for (int32_t i = 0; i < 4; ++i) {
        menu_buttons[i].init(int16_t(menu_x + 25), int16_t(menu_y + 23 + 30 * i), bitmaps, "BUTT_U", "BUTT_D",
                             "BUTT_O", nullptr, 1, 0, 0, 0, 1, 0, 0, 0);
    }
    event_unit_reached = fly_to_event_pending = follow_event_pending = 0;
    shown = 1;
    area = {0, y0, w - 1, h - 1};
    buttons.clear();
    laid_out_width = w, laid_out_height = h;
    return this;
}

void BotBar::relayout_if_resized() {
    // A recorded width of 0 means that the bar was not made yet or has been taken down, and then
    // it must not be built from here.
    if (!laid_out_width || (laid_out_width == cur_display_mode.width && laid_out_height == cur_display_mode.height))
        return;
    // A new display mode: the bar is made again at the new size, keeping what init does not
    // own (whether a front screen hides it, the speed to restore).
    const uint8_t was_shown = shown;
    const int32_t saved = saved_speed_button;
    init();
    shown = was_shown;
    saved_speed_button = saved;
}

void BotBar::deinit() {
    // Clearing the recorded size keeps relayout_if_resized from bringing the bar back after it has
    // been taken down.
    laid_out_width = laid_out_height = 0;
    if (texture) texture_hold.release_all();
    texture = nullptr;
    for (Button& b : bar_buttons)
        b.deinit();
    for (Button& b : menu_buttons)
        b.deinit();
    walls_button.deinit();
    no_walls_button.deinit();
    action_menu.deinit();
    purchase_confirm.deinit();
    action_menu.state = purchase_confirm.state = 0;
    buttons.clear();
}

// ---- drawing --------------------------------------------------------------------------------

void BotBar::disp(uint8_t layer) {
    // While hidden the bar stands still: states are not recomputed, faces do not step, and detect
    // refuses input too.
    if (!shown) return;
    relayout_if_resized();
    const int32_t h = cur_display_mode.height;
    if (layer & 1) {
        draw_background(cur_display_mode.width, h);
        // The states must be fresh before draw_button reads drawn_now. The blinking flag tested
        // further down is set in this call as well.
        update_button_states();
        for (int32_t id = 0; id < BUTTON_COUNT; ++id)
            draw_button(id);
        for (Button* b : {&walls_button, &no_walls_button}) {
            // Of the two wall buttons only the drawn one is noted under its help key; the other is
            // marked as not drawn.
            if ((b == &walls_button ? walls_drawn : no_walls_drawn)) {
                b->disp(1);
                note_button(*b);
            } else {
                b->drawn = 0;
            }
        }
        if (event_blink.was_blinking && cur_display_mode.width == 640 && h == 480) draw(596, 220, "neBg", bitmaps);
    }
    if (layer & 4) draw_date_time(h);
    action_menu.disp(layer);
    purchase_confirm.disp(layer);
    const bool menu_up = (action_menu.state & PopUpWin::OPEN) != 0;
    for (Button& b : menu_buttons) {
        // The menu's buttons follow the menu: while it is closed they are disabled as well as not
        // drawn.
        enable(b, menu_up);
        if (menu_up)
            b.disp(layer);
        else
            b.drawn = 0;
    }
}

void BotBar::draw_background(int32_t width, int32_t height) {
    // Repeats the steps of layout_for, so a change of grouping or widths there has to be made here
    // too, or the spacers would slide under the buttons.
    const int32_t y0 = height - HEIGHT;
    draw(0, y0, "bh", bitmaps, width - 1, height - 1);
    draw(0, y0, "bh_l", bitmaps);
    draw(width - 5, y0, "bh_r", bitmaps);
    const float g = gap;
    float cur = 0;
    // With a gap of 4 the first group ends at 43 and its spacer is drawn at 41, between button 1,
    // which starts at 4, and button 2, which starts at 47.
    auto spacer = [&] { draw(int32_t(cur) - 2, y0, "spacer", bitmaps); };
    auto groups = [&](int32_t n) {
        cur += g;
        for (int32_t i = 0; i < n; ++i)
            cur += 35.0f + g;
        spacer();
    };
    // These groups hold columns 1, 2, 3 to 4, 5 to 7, and 8; the speed group follows.
    groups(1), groups(1), groups(2), groups(3), groups(1);
    cur += g;
    draw(int32_t(cur), y0, "bgcenter", bitmaps);
    cur += 151.0f + g;
    spacer();
    cur += g;
    draw(int32_t(cur), y0 + 2, "wallBg", bitmaps);
    cur += 51.0f + g;
    spacer();
    // Columns 9 to 11 and 12 to 13. Column 14 is the last and gets no spacer after it.
    groups(3), groups(2);
}

void BotBar::draw_button(int32_t id) {
    Button& b = bar_buttons[id];
    if (!drawn_now[id]) {
        b.drawn = 0;
        return;
    }
    b.disp(1);
    note_button(b);
}

void BotBar::note_button(const Button& b) {
    buttons.set(b.help_key, b.x1, b.y1, b.x2, b.y2);
}

void BotBar::draw_date_time(int32_t height) {
    const int32_t y0 = height - HEIGHT;
    // The layout is worked out again just for the left edge of the speed group, from which the
    // date and time columns are measured.
    const int32_t x0 = layout_for(cur_display_mode.width).speed_x;
    char date[64], time[64];
    format_date(date, sizeof date, game_time.day, game_time.month, game_time.year, DATE_BOX_WIDTH);
    format_time(time, sizeof time, game_time.minutes);
    // Each line's top at its row, centred across the columns.
    static_assert(147 - 75 + 1 == DATE_BOX_WIDTH);
    const int32_t line = font_verdana_10.height - 1;
    font_verdana_10.put_centre(int16_t(x0 + 75), int16_t(y0 + 7), int16_t(x0 + 147), int16_t(y0 + 7 + line), date, WHITE,
                               0, 0, 0, 0, 1.0f, 1.0f);
    font_verdana_10.put_centre(int16_t(x0 + 75), int16_t(y0 + 19), int16_t(x0 + 147), int16_t(y0 + 19 + line), time,
                               WHITE, 0, 0, 0, 0, 1.0f, 1.0f);
}

// Writes the month, the day and a two-digit year: day 5 of 2003 ends in "5, `03". The first try
// uses the date_4 month text; if the line is wider than width pixels it is made again with date_3
// and not measured a second time. A width of 0 or less keeps the first form.
void BotBar::format_date(char* out, int32_t size, int32_t day, int32_t month, int32_t year, int32_t width) {
    char month_text[48];
    std::snprintf(month_text, sizeof month_text, "%s", t_basic.date_4(month));
    std::snprintf(out, size_t(size), "%s %d, `%02d", month_text, day, year - 2000);
    if (width <= 0 || font_verdana_10.text_width(out, -1, 0, 0, 1.0f) <= width) return;
    std::snprintf(month_text, sizeof month_text, "%s", t_basic.date_3(month));
    std::snprintf(out, size_t(size), "%s %d, `%02d", month_text, day, year - 2000);
}

// Turns minutes since midnight into a 12-hour clock and drops fractions. 30 gives 00:30, 750 gives
// 12:30 and 785 gives 01:05, the last two with the ampm_2 text. The half of the day is chosen
// before the hour is reduced, since 13 and 1 could not be told apart afterwards.
void BotBar::format_time(char* out, int32_t size, float day_minutes) {
    const int32_t minutes = int32_t(day_minutes);
    int32_t hour = minutes / 60;
    const bool afternoon = hour >= 12;
    if (hour == 24)
        hour = 0;
    else if (hour > 12)
        hour -= 12;
    std::snprintf(out, size_t(size), "%02d:%02d %s", hour, minutes % 60,
                  afternoon ? t_basic.ampm_2() : t_basic.ampm_1());
}

// ---- button states --------------------------------------------------------------------------

int32_t BotBar::count_buildable_sites() {
    // Adds the shown city's empty spaces to the buildings that the build panel counts as for sale.
    // Without a city the sum is 0, which keeps BUILD off.
    const City* city = city_view.get_city();
    if (!city) return 0;
    return city->empty_space_ids.count + building_resturant_building_detail_panel.count_buildings_for_sale();
}

// Works everything out anew in each drawing pass, and the order matters. Plain rules switch
// buttons on, apply_feature_gate then takes away what the chapter withholds, and the blinking and
// floor rules come last, so they decide their own buttons whatever the gate did.
void BotBar::update_button_states() {
    for (bool& d : drawn_now)
        d = false;
    walls_drawn = no_walls_drawn = false;
    Button* const b = bar_buttons;
    Firm* const firm = city_view.get_selected_firm();
    const bool in_city = city_view.mode < 1;

    // 1. The pause control shows the state time is in.
    enable(b[PLAY], sys.running);
    enable(b[STOP], !sys.running);

    // 2. and 4. Panel buttons show down while their panels are open.
    b[RECIPE_BOOK].pressed = recipe_menu_interface.is_open;
    // Because pressed is taken from the panels, a panel closed by other means also releases its
    // button, and the next click toggles from the true state.
    b[STAFF].pressed = chef_panel.is_open != 0;
    b[FOOD_MENU].pressed = food_menu_interface.is_open != 0;
    b[TIPS].pressed = tips_panel.visible != 0;
    b[OPTIONS].pressed = option_menu.is_visible();
    b[CUSTOMERS].pressed = customer_panel.is_open != 0;
    b[CLOSE].pressed = close_firm_panel.visible != 0;
    b[INTERIOR].pressed = interior_panel.visible != 0;

    // 3. Walls.
    if (floor_mode()) {
        // The button drawn stands for the present state: at wall_display 2 the walls button shows,
        // and a click on it sets 0, which brings up the other one.
        enable(walls_button, city_view.wall_display == 2);
        enable(no_walls_button, city_view.wall_display == 0);
        walls_drawn = city_view.wall_display == 2;
        no_walls_drawn = city_view.wall_display == 0;
    } else {
        enable(walls_button, false);
        enable(no_walls_button, false);
        // Off the floors the walls button is still drawn, disabled, so that the spot is not left
        // empty.
        walls_drawn = true;
    }

    b[REST_PANE].pressed = restaurant_panel.visible != 0;
    b[ADVENTURE].pressed = adventure_panel.visible != 0;
    b[REPORTS].pressed = report_panel.is_visible();
    b[BUILD].pressed = building_resturant_building_detail_panel.visible ||
                       building_resturant_independent_panel.visible || building_resturant_franchise_panel.visible ||
                       building_resturant_rename_panel.visible;
    b[UPGRADE].pressed = upgrade_exterior_panel.visible != 0;
    b[MESSAGES].pressed = message_panel.is_visible();

    // 5. City or restaurant.
    if (in_city) {
        for (int32_t id : {INTERIOR, FOOD_MENU, STAFF, CUSTOMERS, OPEN, CLOSE, REOPEN})
            enable(b[id], false);
        apply_feature_gate();
        if (count_buildable_sites() > 0) {
            enable(b[BUILD], true);
            // A free site alone is not enough: chapters 1 to 16 of campaign 1 and the whole of
            // campaign 2 keep BUILD off, with a help text that differs from the one for a city
            // without sites.
            const int32_t c = cur_game.campaign_id, s = cur_game.scenario_id;
            if ((c == 1 && s >= 1 && s <= 16) || c == 2) {
                enable(b[BUILD], false);
                b[BUILD].set_disabled_help_key("BTBuild");
            }
        } else {
            enable(b[BUILD], false);
            b[BUILD].set_disabled_help_key("DBBuild");
        }
        // In the city column 9 belongs to BUILD; the other branch gives the same spot to INTERIOR.
        drawn_now[BUILD] = drawn_now[UPGRADE] = true;
    } else {
        enable(b[INTERIOR], true);
        enable(b[BUILD], false);
        if (firm) {
            // Keeps the upgrade panel pointed at the restaurant in view, pass by pass, before its
            // button can be clicked.
            upgrade_exterior_panel.firm_recno = int16_t(firm->recno);
            enable(b[UPGRADE], true);
        }
        for (int32_t id : {FOOD_MENU, STAFF, CUSTOMERS})
            enable(b[id], true);
        apply_feature_gate();
        drawn_now[UPGRADE] = drawn_now[INTERIOR] = true;
    }

    // 6. and 7.
    enable(b[ADVENTURE], cur_game.scenario_id != 0);
    // Run again after the city and floor rules so that it has the last word on them: a BUILD
    // switched on above goes off again in a chapter that withholds it. It may also switch off
    // ADVENTURE, set just before, while a tutorial runs.
    apply_feature_gate();
    drawn_now[sys.running ? PLAY : STOP] = true;
    for (int32_t id : {REST_PANE, RECIPE_BOOK, ADVENTURE, FOOD_MENU, CUSTOMERS, STAFF})
        drawn_now[id] = true;

    // 8. Open, close, reopen.
    if (!firm) {
        // With no restaurant selected column 10 still needs a button, and OPEN fills it.
        drawn_now[OPEN] = true;
    } else {
        apply_open_state(firm, true);
    }

    // 9.
    drawn_now[OPTIONS] = drawn_now[REPORTS] = true;

    // 10. The speed lights follow the speed in force, or the one the pause remembers.
    b[SPEED_2].set_help_key("BSp2");
    b[SPEED_3].set_help_key("BSp3");
    b[SPEED_4].set_help_key("BSp4");
    // While paused, the remembered speed is shown, so the lights keep their meaning. Multiplier 1
    // lights none of SPEED_2 to SPEED_4, 2 lights one, 4 lights two and any other value lights
    // three.
    const int32_t speed = sys.running ? sys.game_speed : sys.paused_speed;
    int32_t lit = 3;
    switch (speed) {
    case 1:
        lit = 0;
        break;
    case 2:
        lit = 1;
        break;
    case 4:
        lit = 2;
        break;
    default:
        lit = 3;
    }
    // Relies on SPEED_2, SPEED_3 and SPEED_4 having consecutive ids.
    for (int32_t i = 0; i < 3; ++i)
        b[SPEED_2 + i].pressed = i < lit ? 1 : 0;
    for (int32_t id = SPEED_1; id <= SPEED_4; ++id)
        drawn_now[id] = true;

    // 11.
    setup_blinking_buttons();
    drawn_now[MESSAGES] = drawn_now[NEW_EVENT] = drawn_now[TIPS] = true;

    // 12. Floor buttons by the storeys of the restaurant.
    if (firm) {
        enable(b[FLOOR_UP], true);
        enable(b[FLOOR_DOWN], true);
        const int32_t count = firm->get_floor_count();
        if (count > 1) {
            const Floor* shown_floor = city_view.get_open_floor();
            // Storeys count down from top_storey: a top of 2 with three floors gives 0 to 2. On
            // storey 0 FLOOR_DOWN goes off, on 2 FLOOR_UP does, and on 1 both stay on. If no floor
            // is shown, both stay on as well.
            const int32_t top = firm->top_storey, lowest = top - count + 1;
            for (int32_t s = lowest; s <= top; ++s) {
                if (!shown_floor || firm->get_floor(s) != shown_floor) continue;
                if (s == lowest) enable(b[FLOOR_DOWN], false);
                if (s == top) enable(b[FLOOR_UP], false);
                break;
            }
        } else {
            enable(b[FLOOR_UP], false);
            enable(b[FLOOR_DOWN], false);
        }
    } else {
        enable(b[FLOOR_UP], false);
        enable(b[FLOOR_DOWN], false);
    }
    // Has to stand after the storey rule, which would otherwise switch the floor buttons on in the
    // first chapter.
    if (cur_game.campaign_id == 1 && cur_game.scenario_id == 1) {
        enable(b[FLOOR_UP], false);
        enable(b[FLOOR_DOWN], false);
    }
    drawn_now[FLOOR_UP] = drawn_now[FLOOR_DOWN] = true;
}

// Chooses one of three buttons from open_for_business: 1 offers CLOSE, -1 offers OPEN and 0 offers
// REOPEN. Any other value changes nothing and returns -1. With draw_it false only the enabled
// states are set, which is how the gate uses it.
int32_t BotBar::apply_open_state(const Firm* firm, bool draw_it) {
    Button* const b = bar_buttons;
    int32_t shown_id = -1;
    switch (firm->open_for_business) {
    case 1:
        enable(b[CLOSE], true), enable(b[OPEN], false), enable(b[REOPEN], false);
        shown_id = CLOSE;
        break;
    case -1:
        enable(b[OPEN], true), enable(b[CLOSE], false), enable(b[REOPEN], false);
        shown_id = OPEN;
        break;
    case 0:
        enable(b[REOPEN], true), enable(b[OPEN], false), enable(b[CLOSE], false);
        shown_id = REOPEN;
        break;
    default:
        return -1;
    }
    if (draw_it) {
        // The gate may call this method back, but with draw_it false, and that call does not reach
        // this line, so the two cannot go round in circles. It runs after the enabling above in
        // order to be able to withdraw it.
        apply_feature_gate();
        drawn_now[shown_id] = true;
    }
    return shown_id;
}

// Limits the buttons to what the tutorial level has unlocked. The normal help keys are put back
// first, because tutorial keys set in an earlier pass would otherwise stay in the buttons after
// the tutorial has ended.
void BotBar::apply_feature_gate() {
    Button* const b = bar_buttons;
    enable(b[REST_PANE], true);
    enable(b[RECIPE_BOOK], true);
    enable(b[REPORTS], true);
    b[STAFF].set_disabled_help_key("BChefD");
    b[FOOD_MENU].set_disabled_help_key("BMenuD");
    b[CUSTOMERS].set_disabled_help_key("BCustD");
    b[MESSAGES].set_disabled_help_key("BNoMess");
    b[ADVENTURE].set_disabled_help_key("BAdvD");
    b[OPEN].set_disabled_help_key("BOpenD");
    b[UPGRADE].set_disabled_help_key("DBUPGRA");
    const int32_t campaign = cur_game.campaign_id, scenario = cur_game.scenario_id;
    // Scenario 0, campaign 2 and the chapters of campaign 1 after the fifth have no limits; what
    // the caller has enabled then stands.
    if (scenario == 0 || campaign == 2 || (campaign == 1 && scenario > 5)) return;

    // The listed buttons all go off first, and the levels below switch them back on bit by bit.
    // UPGRADE is not in the list and is dealt with near the end.
    for (int32_t id : {STAFF, FOOD_MENU, REST_PANE, RECIPE_BOOK, REPORTS, CUSTOMERS, BUILD, ADVENTURE, MESSAGES,
                       INTERIOR, FLOOR_UP, FLOOR_DOWN, OPEN, CLOSE, REOPEN})
        enable(b[id], false);
    const bool tutorial = tutorial_runs();
    // In chapters 1 and 2, and during any tutorial, a disabled button explains itself with a key
    // from this second set.
    if (scenario < 3 || tutorial) {
        struct KeyOf {
            int32_t id;
            const char* key;
        };
        static constexpr KeyOf KEYS[] = {{ADVENTURE, "BTAdvD"}, {REPORTS, "BTReport"}, {RECIPE_BOOK, "BTRecipe"},
                                         {FOOD_MENU, "BTMenu"}, {REST_PANE, "BTRest"},  {CUSTOMERS, "BTCust"},
                                         {STAFF, "BTChef"},     {BUILD, "BTBuild"},     {OPEN, "BTOpen"},
                                         {CLOSE, "BTClose"},    {REOPEN, "BTReo"},      {UPGRADE, "BTUPGRAD"}};
        for (const KeyOf& k : KEYS)
            b[k.id].set_disabled_help_key(k.key);
    }
    // level decides what is unlocked, while running is the tutorial under way, 0 when there is
    // none. At level 5 a running tutorial leaves the buttons off as they were set above.
    const int32_t level = cur_game.tutorial_id;
    const int32_t running = tutorial_state.tutorial_number;
    if (level == 5 && tutorial) return;
    // The levels add up, so level 3 also has what 1 and 2 give. INTERIOR, FOOD_MENU, CUSTOMERS and
    // STAFF need a restaurant floor in view besides.
    if (level >= 1) {
        enable(b[OPTIONS], true);
        // The exception holds INTERIOR back in tutorial 1 at level 1 until step 12 is reached.
        if (floor_mode() && !(running == 1 && level == 1 && tutorial_state.step < 12)) enable(b[INTERIOR], true);
    }
    if (level >= 2) {
        enable(b[RECIPE_BOOK], true);
        if (floor_mode()) enable(b[FOOD_MENU], true);
    }
    if (level >= 3) {
        enable(b[REST_PANE], true);
        enable(b[REPORTS], true);
        if (floor_mode()) {
            enable(b[CUSTOMERS], true);
            enable(b[STAFF], true);
        }
    }
    // Opening and closing is offered in tutorial 3 from step 8, throughout tutorial 6, and outside
    // tutorials from level 3. Passing false keeps apply_open_state from calling the gate again.
    if ((running == 3 && tutorial_state.step >= 8) || (!tutorial && level >= 3) || running == 6) {
        if (const Firm* firm = city_view.get_selected_firm()) apply_open_state(firm, false);
    }
    // UPGRADE is only ever taken away here, below level 4 or in a tutorial; otherwise the setting
    // made by the caller remains.
    if (level < 4 || tutorial) enable(b[UPGRADE], false);
    enable(b[ADVENTURE], !tutorial);
}

// Decides the pictures and enabled states of MESSAGES, NEW_EVENT and TIPS. was_blinking holds the
// result of the previous pass, so the sound plays when blinking begins and not on each frame.
void BotBar::setup_blinking_buttons() {
    Button* const b = bar_buttons;
    const uint32_t now = sys.frame_time_ms;
    const Firm* firm = city_view.get_selected_firm();
    const bool tutorial = tutorial_runs();

    // Messages.
    const bool blinking = firm && firm->has_new_message && firm->get_message_count() > 0;
    // was_blinking follows the selected restaurant. Leaving one that has a new message and coming
    // back therefore counts as a new start and plays the sound again.
    if (blinking) {
        if (!message_blink.was_blinking) sound_man.play_music(MUSIC_MESSAGE);
        message_face = message_blink.frame;
        char face[9];
        std::snprintf(face, sizeof face, "msg_%d", message_face);
        b[MESSAGES].set_state_bitmap(0, face, 0, 0, 0, 0);
        step_blink(message_blink, 3, now);
    } else {
        message_face = 0;
        b[MESSAGES].set_state_bitmap(0, "MSG_U", 0, 0, 0, 0);
    }
    message_blink.was_blinking = blinking;
    // Old messages can still be read, so the button depends on their number and not on whether one
    // is new.
    enable(b[MESSAGES], firm && firm->get_message_count() > 0);
    // Off, the button says why: no restaurant chosen, or the chosen one has no message yet.
    b[MESSAGES].set_disabled_help_key(firm ? "BMsgNone" : "BNoMess");
    // Comes last, so that a tutorial overrides both the state and the help key set just above.
    if (tutorial) {
        enable(b[MESSAGES], false);
        b[MESSAGES].set_disabled_help_key("TBNoMess");
    }

    // New event.
    const int32_t events = game_event_sys.size();
    if (events > 0) {
        // Unlike the message sound, this one is left out in a tutorial. was_blinking is set all
        // the same, so the end of the tutorial does not bring a late sound for events already
        // waiting.
        if (!event_blink.was_blinking && !tutorial) sound_man.play_music(MUSIC_MESSAGE);
        event_face = event_blink.frame;
        char face[9];
        std::snprintf(face, sizeof face, "neD%d", event_face);
        b[NEW_EVENT].set_state_bitmap(0, face, 0, 0, 0, 0);
        step_blink(event_blink, 2, now);
    } else {
        event_face = 0;
        b[NEW_EVENT].set_state_bitmap(0, "neU", 0, 0, 0, 0);
    }
    event_blink.was_blinking = events > 0;
    enable(b[NEW_EVENT], events > 0);
    if (tutorial) {
        enable(b[NEW_EVENT], false);
        b[NEW_EVENT].set_disabled_help_key("NewEveTD");
    }

    // Tips.
    bool unread = false;
    int32_t tips = 0;
    // A slot may be empty, so the tips found are counted instead of trusting count. One that has
    // not been shown is enough to change the picture.
    for (int32_t i = 1; i <= tips_array.count; ++i)
        if (const Tip* t = tips_array[i]) {
            ++tips;
            if (!t->shown) unread = true;
        }
    b[TIPS].set_state_bitmap(0, unread ? "tipsD2" : "tipsU", 0, 0, 0, 0);
    enable(b[TIPS], tips > 0 && !tutorial);
}

// ---- speed ----------------------------------------------------------------------------------

bool BotBar::get_speed_entry(int32_t button, SpeedEntry* entry) {
    // Buttons are numbered from 1 and the table from 0. entry may be null when only the range is
    // to be checked.
    if (button < 1 || button > 4) return false;
    if (entry) *entry = speed_table[button - 1];
    return true;
}

int32_t BotBar::speed_index(int32_t multiplier) {
    // The reverse look-up: a multiplier gives its button number, or 0 when no button has it.
    for (int32_t i = 0; i < 4; ++i)
        if (speed_table[i].multiplier == multiplier) return i + 1;
    return 0;
}

// Buttons 1 to 4 are speeds and 0 is the pause control. With pause_only set, 0 pauses a running
// game but does not resume a paused one. While an options screen is open the call has no effect.
void BotBar::set_game_speed(int32_t button, int32_t pause_only) {
    if (game_option_menu.is_visible() || option_menu.is_visible()) return;
    // The lights until the next drawing pass recomputes them from the speed in force.
    const int32_t lit_up_to = button >= 1 && button <= 4 ? button : button == 0 ? 1 : 0;
    // Button 3 lights the first three and button 0 only the first; a number outside 0 to 4 leaves
    // the lights alone.
    if (lit_up_to)
        for (int32_t n = 1; n <= 4; ++n)
            bar_buttons[SPEED_1 + n - 1].pressed = n <= lit_up_to ? 1 : 0;
    SpeedEntry entry{};
    if (button == 0) {
        if (sys.running)
            sys.pause_game();
        else if (!pause_only)
            sys.resume_game();
    } else if (get_speed_entry(button, &entry)) {
        sys.set_game_speed(entry.multiplier, entry.remember);
    }
    // Any resulting speed other than 1 silences the sounds now playing, whether it came from a
    // speed button or the pause control.
    if (sys.game_speed != 1) sound_man.stop_all(true, false);
}

// ---- input ----------------------------------------------------------------------------------

namespace {
void close_panels(bool restaurant_list, bool mini_map_too) {
    city_view.close_all_panels(restaurant_list, mini_map_too, false);
}
void hide(PopUpWin& w) {
    w.state &= uint8_t(~PopUpWin::OPEN);
}
void show(PopUpWin& w) {
    w.state |= PopUpWin::OPEN;
}
// The view goes to the restaurant's city, frames it and stops following a unit. Setting the
// city also when it is the shown one leaves the restaurant unselected, so that the panels a
// command opens next (the wizard's steps close while a restaurant is selected) stay open.
void go_to_firm(const Firm* firm) {
    city_view.set_city(firm->city_recno);
    city_view.focus_on_occupier(firm->recno, false, false);
    city_view.stop_camera_follow();
}
// Does nothing when the inbox is already closed, so close_time is not moved on by later calls.
void close_message_inbox() {
    if (!message_panel.is_visible()) return;
    message_panel.close();
    message_panel.close_time = sys.frame_time_ms;
}
} // namespace

// Returns 1 when the bar used the input. An open pop-up comes before the commands, and the open,
// close and wall buttons are asked only while a restaurant is selected.
int32_t BotBar::detect() {
    if (!shown) return 0;
    relayout_if_resized();
    const int32_t w = cur_display_mode.width, h = cur_display_mode.height;
    const int32_t y0 = h - HEIGHT;
    const InputDevice& in = input_device;
    // A left press or release on the bar counts as used even where there is no button, so that it
    // is not reported as free for the city behind.
    const bool in_strip = in.get_press_count_in_area(0, y0, w - 1, h - 1, BUTTON_LEFT) ||
                          in.is_released_in_area(0, y0, w - 1, h - 1, BUTTON_LEFT);

    // The purchase question is modal: whatever the input was, nothing further down gets to see it.
    if (purchase_confirm.state & PopUpWin::OPEN) {
        purchase_detect();
        return 1;
    }

    Button* const b = bar_buttons;
    if (Firm* firm = city_view.get_selected_firm()) {
        // Opening or closing a restaurant ends an unfinished journey to an event. Without this,
        // update would still swing the camera to the event's unit later.
        const auto clear_event_bytes = [this] { event_unit_reached = fly_to_event_pending = follow_event_pending = 0; };
        if (b[OPEN].detect()) {
            // Set before the panel opens, so that the panel already finds the restaurant open.
            firm->open_for_business = 1;
            close_panels(true, true);
            clear_event_bytes();
            close_firm_panel.open(CloseIn::MODE_OPEN);
            close_message_inbox();
            sound_man.play_music(MUSIC_GRAND_OPENING);
            return 1;
        }
        if (b[REOPEN].detect()) {
            firm->open_for_business = 1;
            close_panels(true, true);
            clear_event_bytes();
            close_firm_panel.open(CloseIn::MODE_REOPEN);
            sound_man.play_music(MUSIC_REOPEN);
            return 1;
        }
        if (b[CLOSE].detect()) {
            close_panels(true, true);
            clear_event_bytes();
            close_message_inbox();
            // CLOSE leaves open_for_business alone and only brings up its panel. A click while
            // that panel is open toggles the button up, so the panels just close.
            if (b[CLOSE].pressed) close_firm_panel.open(CloseIn::MODE_CLOSE);
            return 1;
        }
        // There is no return after a wall click: it runs on through the tests below and is taken
        // at the end as a click on the bar.
        if (walls_button.detect()) {
            city_view.wall_display = 0;
            city_view.refresh(1);
            city_view.release_building_actors();
        } else if (no_walls_button.detect()) {
            city_view.wall_display = 2;
            city_view.refresh(1);
            city_view.release_building_actors();
        }
    }

    // While the menu is open the commands are out of reach. Clicks off the bar that hit no menu
    // button return 0 and stay free for others.
    if (action_menu.state & PopUpWin::OPEN) {
        if (city_view.get_selected_firm())
            for (int32_t i = 0; i < 4; ++i)
                if (menu_buttons[i].detect()) {
                    run_action(i);
                    return 1;
                }
        return in_strip ? 1 : 0;
    }

    // Commands are asked in this order, and the first to answer ends the search. The -1 marks
    // where Enter is swallowed: after MESSAGES, which has Enter as its shortcut on a floor, and
    // before the rest, so that they do not see it.
    static constexpr int32_t ORDER[] = {ADVENTURE, REPORTS,  REST_PANE, MESSAGES, -1,       NEW_EVENT, SPEED_1,
                                        SPEED_2,   SPEED_3,  SPEED_4,   PLAY,     STOP,     RECIPE_BOOK, FOOD_MENU,
                                        STAFF,     TIPS,     OPTIONS,   CUSTOMERS, BUILD,   INTERIOR,  FLOOR_UP,
                                        FLOOR_DOWN, UPGRADE};
    for (int32_t id : ORDER) {
        if (id == -1) {
            if (in.event_char == ENTER_CHAR) return 1;
            continue;
        }
        if (run_command(id)) return 1;
    }
    // Double clicks on the bar are held back for both mouse buttons, while in_strip looks at the
    // left one only.
    if (in.is_double_pressed_in_area(0, y0, w - 1, h - 1, BUTTON_LEFT) ||
        in.is_double_pressed_in_area(0, y0, w - 1, h - 1, BUTTON_RIGHT))
        return 1;
    return in_strip ? 1 : 0;
}

// The panel commands share one shape: detect toggles the button, the open panels are closed, and
// the command's own panel opens if the button is now down. Since the drawing pass sets pressed
// from the panel's visibility, a click on the button of an open panel toggles it up and only
// closes. False means that the button was not used and the next one may be asked.
bool BotBar::run_command(int32_t id) {
    Button& button = bar_buttons[id];
    Firm* const firm = city_view.get_selected_firm();
    const bool on_floor = floor_mode();
    switch (id) {
    case ADVENTURE:
        if (!button.detect()) return false;
        close_panels(true, false);
        hide(action_menu);
        if (button.pressed) {
            // From a floor the view first returns to the restaurant's city. open only fills the
            // lists; show is what makes the panel visible, so both calls are needed.
            if (on_floor && firm) go_to_firm(firm);
            adventure_panel.open();
            adventure_panel.show();
        }
        return true;
    case REPORTS:
        if (!button.detect()) return false;
        close_panels(true, true);
        hide(action_menu);
        if (button.pressed) {
            report_panel.open();
            report_panel.open_tab();
        }
        return true;
    case REST_PANE:
        if (!button.detect()) return false;
        close_panels(true, false);
        hide(action_menu);
        if (button.pressed) {
            // In the city the list; on a restaurant floor that restaurant's detail page.
            if (!on_floor) {
                restaurant_panel.page = RestPane::PAGE_LIST;
            } else {
                restaurant_panel.page = RestPane::PAGE_DETAIL;
                City* city = city_view.get_city();
                restaurant_panel.shown_city = city ? city->city_id : 0;
                // shown_firm is the restaurant's 1-based position in the city's list, not its
                // recno, and stays 0 when the restaurant is not found there.
                restaurant_panel.shown_firm = 0;
                for (int32_t i = 1; city && i <= city->get_firm_count(); ++i)
                    if (city->get_firm(i) == firm) restaurant_panel.shown_firm = int16_t(i);
            }
            restaurant_panel.load_textures();
            restaurant_panel.open();
        }
        return true;
    case MESSAGES: {
        // Off the floors the button is not asked at all, so Enter goes on to the -1 slot in
        // detect.
        if (!on_floor || !button.detect(ENTER_CHAR)) return false;
        // Remembered from before close_panels, so that a click with the inbox open does not open
        // it again.
        const bool was_visible = message_panel.is_visible();
        close_panels(true, true);
        hide(action_menu);
        if (!was_visible) message_panel.open();
        return true;
    }
    case NEW_EVENT:
        if (!button.detect()) return false;
        detect_event_button();
        return true;
    case SPEED_1:
    case SPEED_2:
    case SPEED_3:
    case SPEED_4:
        if (!button.detect()) return false;
        // Relies on consecutive ids: SPEED_3 gives button 3.
        set_game_speed(id - SPEED_1 + 1, 0);
        return true;
    case PLAY:
    case STOP:
        if (!button.detect()) return false;
        // Both faces of the pause control pass 0, and set_game_speed chooses between pausing and
        // resuming from the game's own state.
        set_game_speed(0, 0);
        return true;
    case RECIPE_BOOK:
        if (!button.detect()) return false;
        close_panels(true, true);
        hide(action_menu);
        if (button.pressed) {
            recipe_menu_interface.open_for_current_firm();
            recipe_menu_interface.is_open = 1;
        }
        return true;
    case FOOD_MENU:
        if (!button.detect()) return false;
        close_panels(true, true);
        hide(action_menu);
        // Without a selected restaurant, or with one that has no food menu, the click only closes
        // the other panels.
        if (button.pressed && firm && firm->get_food_menu()) {
            food_menu_interface.set_menu(firm->get_food_menu()->id);
            food_menu_interface.is_open = 1;
            food_menu_interface.open();
        }
        return true;
    case STAFF:
        if (!button.detect()) return false;
        close_panels(true, true);
        hide(action_menu);
        if (button.pressed) {
            chef_panel.load_textures();
            chef_panel.open();
        }
        return true;
    case TIPS:
        if (!button.detect()) return false;
        close_panels(true, true);
        if (button.pressed) tips_panel.open();
        return true;
    case OPTIONS:
        if (!button.detect()) return false;
        hide(action_menu);
        if (button.pressed) {
            // In a tutorial the other panels stay open beside the options. The second click must
            // close the options by name, because this command does not call close_panels on that
            // path.
            if (!tutorial_runs()) close_panels(true, true);
            option_menu.load_textures();
            option_menu.open();
        } else {
            option_menu.close();
        }
        return true;
    case CUSTOMERS:
        if (!button.detect()) return false;
        close_panels(true, true);
        hide(action_menu);
        if (button.pressed) customer_panel.open_list();
        return true;
    case BUILD:
        // The floor test comes first, so BUILD cannot take a click meant for INTERIOR, which holds
        // the same spot there.
        if (on_floor || !button.detect()) return false;
        close_panels(true, true);
        if (button.pressed) {
            building_resturant_building_detail_panel.clear_lot_selection();
            building_resturant_building_detail_panel.clear_lists();
            building_resturant_building_detail_panel.open();
            // A new restaurant: no step starts from an existing one.
            building_resturant_independent_panel.reopen_firm = 0;
            building_resturant_franchise_panel.reopen_firm = 0;
            building_resturant_rename_panel.reopen_firm = 0;
            // The mini map was included in close_panels above, so it is laid out, given its modes
            // and opened again for choosing a site.
            mini_map.relayout();
            mini_map.show_mode = 0;
            mini_map.overlay_mode = 2;
            mini_map.refresh_overlay();
            mini_map.open();
        }
        mini_map.refresh_overlay();
        return true;
    case INTERIOR:
        if (!button.detect()) return false;
        close_panels(true, true);
        hide(action_menu);
        if (button.pressed && firm) {
            // The value -2 is handed over when no room is selected; otherwise the panel opens on
            // the selected room's kind.
            int32_t kind = -2;
            if (const Room* room = room_array.get(city_view.selected_room)) kind = room->kind;
            interior_panel.select_room(kind);
            interior_panel.open();
        }
        return true;
    case FLOOR_UP:
    case FLOOR_DOWN: {
        if (!button.detect()) return false;
        const Floor* shown_floor = city_view.get_open_floor();
        // The click is used up even when there is no floor or restaurant to move within.
        if (!shown_floor || !firm) return true;
        const int32_t storey = storey_of_floor(shown_floor);
        if (id == FLOOR_UP && storey < firm->floors.count) move_camera_to_storey(firm->recno, storey + 1);
        if (id == FLOOR_DOWN && storey > 1) move_camera_to_storey(firm->recno, storey - 1);
        return true;
    }
    case UPGRADE:
        if (!button.detect()) return false;
        close_panels(true, true);
        hide(action_menu);
        if (button.pressed) {
            // A restaurant of the player's group gets the upgrades page, no restaurant gets the
            // list, and one of another group gets no panel. firm was read before go_to_firm, which
            // leaves it unselected, so the recno must come from this pointer.
            if (firm && firm->group_recno == PLAYER_GROUP) {
                go_to_firm(firm);
                upgrade_exterior_panel.firm_recno = int16_t(firm->recno);
                upgrade_exterior_panel.mode = UgExtIn::MODE_UPGRADES;
                upgrade_exterior_panel.open();
            } else if (!firm) {
                upgrade_exterior_panel.mode = UgExtIn::MODE_RESTAURANTS;
                upgrade_exterior_panel.open();
            }
        }
        return true;
    default:
        return false;
    }
}

// Shows the storey first, then reads the camera and moves it from there to the same view brought
// within limits. update watches the progress of this movement. With no view the storey still
// changes, but the camera is left alone.
void BotBar::move_camera_to_storey(int32_t occupier, int32_t storey) {
    city_view.select_occupier(occupier, storey);
    if (!city_view.view) return;
    ViewCamera current, target;
    city_view.view->get_camera(&current);
    target = current;
    city_view.limit_camera(&target);
    city_view.camera_manager.set_state(&current, &target);
}

// ---- building-action menu -------------------------------------------------------------------

void BotBar::run_action(int32_t n) {
    Firm* firm = city_view.get_selected_firm();
    // The menu closes whichever button was pressed. The fourth has no case below and so is simply
    // a way out.
    hide(action_menu);
    if (!firm) return;
    switch (n) {
    case 0:
        firm->open_for_business = 0;
        break;
    case 1:
        open_franchise_for_building();
        break;
    case 2: {
        // Cut to a whole number here and again in purchase_detect, so the sum charged is worked
        // out the same way as the sum shown.
        const int32_t price = int32_t(firm->get_land_price());
        purchase_confirm.set_text(t_botbar.botbar_7(price));
        show(purchase_confirm);
        break;
    }
    default:
        break;
    }
}

void BotBar::purchase_detect() {
    // 1 is a yes and -1 a no; any other answer changes nothing, and the question is asked again on
    // the next input.
    const int32_t answer = purchase_confirm.detect();
    if (answer == 1) {
        Firm* firm = city_view.get_selected_firm();
        Group* group = group_array.get(PLAYER_GROUP);
        if (!firm || !group) return;
        const float price = float(int32_t(firm->get_land_price()));
        group->transfer_asset(3, 0, price);
        // Setting the shown city again leaves the restaurant unselected, so the lines below keep
        // to the pointer fetched before the payment.
        city_view.set_city(city_view.city_index);
        city_view.stop_camera_follow();
        const BuildingKind* building = building_res[firm->kind];
        message_res.add_all_message(2, group->name, firm->get_name(), building ? building->name : "");
        city_view.focus_on_occupier(firm->recno, false, false);
    } else if (answer == -1) {
        show(action_menu);
        // Back at the menu the old presses are wiped, so that neither the menu nor the next
        // question starts with a button down.
        for (Button& b : menu_buttons)
            b.pressed = 0;
        purchase_confirm.ok_button.pressed = purchase_confirm.cancel_button.pressed = 0;
    }
}

void BotBar::open_franchise_for_building() {
    Firm* firm = city_view.get_selected_firm();
    if (!firm) return;
    // Becomes 1 only if another restaurant of the player's group stands in the same city; the
    // selected one itself does not count.
    other_firms_in_city = 0;
    if (const City* city = city_view.get_city())
        for (int32_t i = 1; i <= city->get_firm_count(); ++i)
            if (const Firm* f = city->get_firm(i); f && f != firm && f->group_recno == PLAYER_GROUP)
                other_firms_in_city = 1;
    // Read before go_to_firm drops the selection. All three wizard steps get this recno, which
    // ties them to the existing restaurant; the BUILD command sets the same fields to 0 for a new
    // one.
    const uint16_t site = uint16_t(firm->recno);
    building_resturant_franchise_panel.reopen_firm = site;
    building_resturant_rename_panel.reopen_firm = site;
    close_panels(false, true);
    go_to_firm(firm);
    // Both steps size themselves from the restaurant's own building.
    BuilIpIn& independent = building_resturant_independent_panel;
    BuilFcIn& franchise = building_resturant_franchise_panel;
    independent.reopen_firm = site;
    independent.open();
    independent.reopening = franchise.reopening = 1;
    building_resturant_rename_panel.reopening = 1;
    independent.set_site_from_building();
    franchise.set_site_from_building();
    franchise.rows_fresh = 0;
    franchise.reset_selection();
}

void BotBar::close_build_wizard() {
    struct Step {
        uint8_t* visible;
        uint32_t* close_time;
    };
    // The order is the order of search: the first visible step is hidden and the loop ends, so one
    // call closes one step at most. The lot selection is cleared even when no step was visible.
    const Step steps[] = {
        {&building_resturant_rename_panel.visible, &building_resturant_rename_panel.close_time},
        {&building_resturant_building_detail_panel.visible, &building_resturant_building_detail_panel.close_time},
        {&building_resturant_independent_panel.visible, &building_resturant_independent_panel.close_time},
        {&building_resturant_franchise_panel.visible, &building_resturant_franchise_panel.close_time},
    };
    for (const Step& s : steps)
        if (*s.visible) {
            *s.visible = 0;
            *s.close_time = sys.frame_time_ms;
            break;
        }
    building_resturant_building_detail_panel.clear_lot_selection();
}

// ---- event navigation -----------------------------------------------------------------------

GameEvent* BotBar::find_event() const {
    // Chooses the event closest to what the player sees: one whose unit is on the shown floor of
    // the selected restaurant, then the first at that restaurant, then the first in the shown
    // city, then event 1. With events in another city, in this city and at this restaurant, in
    // that order, the third is chosen. Each call chooses anew, so the answer can change as the
    // view moves.
    const int32_t count = game_event_sys.size();
    if (count == 0) return nullptr;
    const Firm* firm = city_view.get_selected_firm();
    const Floor* shown_floor = city_view.get_open_floor();
    const City* city = city_view.get_city();
    GameEvent* of_firm = nullptr;
    GameEvent* of_city = nullptr;
    for (int32_t i = 1; i <= count; ++i) {
        GameEvent* e = game_event_sys.get_event(i);
        if (!e) continue;
        const int32_t site = e->get_site();
        if (firm && site == firm->recno) {
            const Unit* u = e->unit ? unit_array.get_unit(e->unit) : nullptr;
            // Only this match ends the loop early, since nothing ranks above it. The weaker ones
            // are remembered at their first hit, so the earliest event wins within a rank.
            if (u && shown_floor && u->floor_recno == shown_floor->recno) return e;
            if (!of_firm) of_firm = e;
        }
        if (!of_city && city && e->get_city() == city->city_id) of_city = e;
    }
    if (of_firm) return of_firm;
    if (of_city) return of_city;
    return game_event_sys.get_event(1);
}

// Brings the view to the chosen event in steps: city, restaurant, then inbox or storey. An event
// with a message ends at the inbox. For the others the aiming at the unit is left to update,
// because the camera may still be moving.
void BotBar::detect_event_button() {
    close_panels(true, true);
    GameEvent* e = find_event();
    if (!e) return;
    const int32_t city = e->get_city();
    // City 0 means that the event names no city, and the view stays where it is.
    if (city && city != city_view.city_index) {
        city_view.set_city(int16_t(city));
        city_view.stop_camera_follow();
    }
    Firm* firm = nullptr;
    if (Occupier* o = occupier_array.get(e->get_site())) firm = o->as_firm();
    if (firm) {
        // Skipped when that restaurant's floor is already in view, as selecting it again would
        // throw the player back to storey 1.
        if (!floor_mode() || city_view.get_selected_firm() != firm) {
            city_view.select_occupier(firm->recno, 1);
            city_view.focus_on_occupier(firm->recno, false, false);
        }
    }
    if (e->message) {
        if (!message_panel.is_visible()) {
            message_panel.open();
            message_panel.list_view = 0;
        }
        return;
    }
    const Unit* u = unit_array.get_unit(e->unit);
    if (!u || !firm) return;
    const Floor* shown_floor = city_view.get_open_floor();
    // The unit knows only its floor's recno, so the storeys are searched from the lowest to the
    // top for the floor that carries it. If none matches, the camera is not moved to another
    // storey.
    if (!shown_floor || u->floor_recno != shown_floor->recno) {
        const int32_t count = firm->get_floor_count();
        const int32_t lowest = firm->top_storey - count + 1;
        for (int32_t s = lowest; s <= firm->top_storey; ++s) {
            const Floor* f = firm->get_floor(s);
            if (f && f->recno == u->floor_recno) {
                move_camera_to_storey(firm->recno, s);
                break;
            }
        }
    }
    fly_to_event_pending = 1;
}

// Finishes the journey begun by detect_event_button. The first stage waits until the camera rests
// on a floor and aims it at the unit; the second waits until the unit has an actor. settled is
// worked out once at the start, so both stages can pass in the same call.
void BotBar::update() {
    const bool settled = city_view.camera_manager.progress >= 1.0f && floor_mode();
    if (fly_to_event_pending && settled) {
        // Cleared before the look-ups, so that an event or unit that has gone meanwhile ends the
        // journey instead of being tried again on each call.
        fly_to_event_pending = 0;
        if (game_event_sys.size() == 0) return;
        const GameEvent* e = find_event();
        const Unit* u = e && e->unit ? unit_array.get_unit(e->unit) : nullptr;
        const Floor* shown_floor = city_view.get_open_floor();
        if (u && shown_floor && city_view.view) {
            // The unit's position is relative to its floor, so the floor's matrix has to carry it
            // over before it can serve as the camera's target. Only the target is replaced; the
            // rest of the camera stays as it was.
            D3DVECTOR at = {u->x, u->y, u->z};
            point_transform(at, shown_floor->matrix);
            ViewCamera camera;
            city_view.view->get_camera(&camera);
            camera.target = at;
            city_view.view->set_camera(&camera);
            follow_event_pending = 1;
        }
    }
    if (follow_event_pending && settled) {
        // With no events left there is no unit to wait for. The mark has to go, or a later event
        // with no link to this journey would satisfy it.
        if (game_event_sys.size() == 0) {
            follow_event_pending = 0;
            return;
        }
        const GameEvent* e = find_event();
        const Unit* u = e && e->unit ? unit_array.get_unit(e->unit) : nullptr;
        // Until the actor exists the mark stays and the test is repeated on later calls. At game
        // speed 0 the wait ends as well, but event_unit_reached is set to 0.
        if (u && u->actor_recno != 0) {
            follow_event_pending = 0;
            event_unit_reached = sys.game_speed != 0 ? 1 : 0;
        }
    }
}
