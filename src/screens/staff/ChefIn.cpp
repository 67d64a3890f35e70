// The staff screen's layout and life: its buttons, scroll bars, pop-ups and 3D preview are
// built at game load (and again after a change of display mode) and freed at unload.
#include "screens/staff/ChefIn.h"

#include "core/DynArray.h"
#include "core/ErrorReport.h"
#include "core/Misc.h"
#include "mesh/Actor.h"
#include "scene/ActorArray.h"
#include "scene/View3D.h"
#include "screens/staff/UnitPortrait.h"
#include "shell/DisplayMode.h"
#include "ui/BmpRes.h"
#include "ui/Font2D.h"
#include "ui/ScrollBarPainter.h"

#include <cstdio>
#include <new>

namespace {
// Where a button comes from and how it behaves; y of INT16_MIN stands for `list_top` - 5.
struct ButtonLayout {
    // A pointer to member, so the table can be constant and serve any instance. init_buttons() and
    // deinit() walk the same table, and a button added to it is both set up and freed.
    Button ChefInState::*button;
    int16_t x, y;
    const char *up, *down, *over, *disabled;
    // Passed on inverted: init_buttons() hands the button 0 for a toggle and 1 for a plain button.
    bool toggle;
    // Takes the pictures from the performance panel's bitmaps instead of the staff panel's.
    bool from_perfin;
    const char* help;
    // May be null, in which case no separate help key is set for the disabled state.
    const char* disabled_help;
};
// Lies far outside any screen position, so it cannot be mistaken for a real y. The scroll bar
// table uses the same marker, but there it stands for a different offset from `list_top`.
constexpr int16_t BELOW_LIST_TOP = INT16_MIN;

// clang-format off
constexpr ButtonLayout BUTTONS[] = {
    {&ChefInState::back_rest_button, 23, 79, "BACK_U", "BACK_D", "BACK_O", nullptr, false, false, "BackRest", nullptr},
    {&ChefInState::next_rest_button, 175, 79, "NEXT_U", "NEXT_D", "NEXT_O", nullptr, false, false, "NextRest", nullptr},
    {&ChefInState::back_chef_button, 23, 103, "BACK_U", "BACK_D", "BACK_O", nullptr, false, false, "BackChef", nullptr},
    {&ChefInState::next_chef_button, 175, 103, "NEXT_U", "NEXT_D", "NEXT_O", nullptr, false, false, "NextChef", nullptr},
    {&ChefInState::chef_tab_button, 133, 51, "CHEF_U", "CHEF_D", "CHEF_O", "CHEF_F", true, false, "ChefPane", "ChefPDis"},
    {&ChefInState::staff_tab_button, 161, 51, "STAFF_U", "STAFF_D", "STAFF_O", "STAFF_F", true, false, "WSPane", "WSPDis"},
    {&ChefInState::close_button, 190, 33, "CLOSEU", "CLOSED", "CLOSEO", nullptr, false, false, "CloseCh", nullptr},
    {&ChefInState::switch_button, 172, 202, "SWITCHU", "SWITCHD", "SWITCHO", "SWITCHDI", false, false, "Switch", "SwiDis"},
    {&ChefInState::hire_button, 172, 234, "HIRE_U", "HIRE_D", "HIRE_O", "HIRE_F", true, false, "HireBut", "HireDis"},
    {&ChefInState::hire_ok_button, 119, 211, "YAYU", "YAYD", "YAYO", nullptr, false, false, "okD", nullptr},
    {&ChefInState::hire_cancel_button, 143, 211, "NAYU", "NAYD", "NAYO", nullptr, false, false, "cancelD", nullptr},
    {&ChefInState::raise_button, 172, 258, "RAISE_U", "RAISE_D", "RAISE_O", "RAISE_F", true, false, "RaiseBut", nullptr},
    {&ChefInState::raise_ok_button, 119, 279, "YAYU", "YAYD", "YAYO", nullptr, false, false, "okD", nullptr},
    {&ChefInState::raise_cancel_button, 143, 279, "NAYU", "NAYD", "NAYO", nullptr, false, false, "cancelD", nullptr},
    {&ChefInState::salary_up_button, 96, 271, "UP_U", "UP_D", "UP_O", nullptr, false, false, "RaiseSal", nullptr},
    {&ChefInState::salary_down_button, 96, 287, "DOWN_U", "DOWN_D", "DOWN_O", nullptr, false, false, "LowerSal", nullptr},
    {&ChefInState::transfer_button, 172, 282, "TRAN_U", "TRAN_D", "TRAN_O", "TRAN_F", true, false, "TranBut", nullptr},
    {&ChefInState::transfer_ok_button, 119, 251, "YAYU", "YAYD", "YAYO", nullptr, false, false, "okD", nullptr},
    {&ChefInState::transfer_cancel_button, 143, 251, "NAYU", "NAYD", "NAYO", nullptr, false, false, "cancelD", nullptr},
    {&ChefInState::fire_button, 172, 306, "FIRE_U", "FIRE_D", "FIRE_O", "FIRE_F", true, false, "FireBut", nullptr},
    {&ChefInState::fire_ok_button, 119, 277, "YAYU", "YAYD", "YAYO", nullptr, false, false, "okD", nullptr},
    {&ChefInState::fire_cancel_button, 143, 277, "NAYU", "NAYD", "NAYO", nullptr, false, false, "cancelD", nullptr},
    {&ChefInState::o_app_button, 172, 330, "APP_U", "APP_D", "APP_O", "APP_DI", true, true, "OAppBut", nullptr},
    {&ChefInState::o_app_ok_button, 119, 277, "YAYU", "YAYD", "YAYO", nullptr, false, false, "okD", nullptr},
    {&ChefInState::o_app_cancel_button, 143, 277, "NAYU", "NAYD", "NAYO", nullptr, false, false, "cancelD", nullptr},
    {&ChefInState::t_app_button, 172, 330, "APP_U", "APP_D", "APP_O", "APP_DI", true, true, "TAppBut", nullptr},
    {&ChefInState::t_app_ok_button, 119, 277, "YAYU", "YAYD", "YAYO", nullptr, false, false, "okD", nullptr},
    {&ChefInState::t_app_cancel_button, 143, 277, "NAYU", "NAYD", "NAYO", nullptr, false, false, "cancelD", nullptr},
    {&ChefInState::mystery_button, 172, 354, "ITEM_U", "ITEM_D", "ITEM_O", "ITEM_DI", true, true, "MysBut", nullptr},
    {&ChefInState::mystery_ok_button, 119, 277, "YAYU", "YAYD", "YAYO", nullptr, false, false, "okD", nullptr},
    {&ChefInState::mystery_cancel_button, 143, 277, "NAYU", "NAYD", "NAYO", nullptr, false, false, "cancelD", nullptr},
    {&ChefInState::inventory_view_button, 24, 210, "buttonU", "buttonD", "buttonO", nullptr, false, false, "Invent", nullptr},
    {&ChefInState::skill_view_button, 24, 210, "buttonU", "buttonD", "buttonO", nullptr, false, false, "Skill", nullptr},
    {&ChefInState::status_view_button, 24, 210, "buttonU", "buttonD", "buttonO", nullptr, false, false, "Status", nullptr},
    {&ChefInState::all_skills_button, 126, BELOW_LIST_TOP, "allSkU", "allSkD", "allSkO", "allSkDi", false, false, "AllSkill", nullptr},
    {&ChefInState::menu_skills_button, 126, BELOW_LIST_TOP, "fmSkU", "fmSkD", "fmSkO", "fmSkDi", false, false, "MenuSkil", nullptr},
    {&ChefInState::assign_auto_radio, 24, 254, "RadioBG", "RadioOn", "RadioH", nullptr, true, false, "AssnAuto", nullptr},
    {&ChefInState::assign_first_radio, 24, 269, "RadioBG", "RadioOn", "RadioH", nullptr, true, false, "AssnFirs", nullptr},
    {&ChefInState::assign_second_radio, 24, 284, "RadioBG", "RadioOn", "RadioH", nullptr, true, false, "AssnSeco", nullptr},
};
// clang-format on

// The ok and cancel pairs of the commands that start disabled (hiring's stays enabled).
constexpr Button ChefInState::*DISABLED_PAIRS[] = {
    &ChefInState::fire_ok_button,     &ChefInState::fire_cancel_button,
    &ChefInState::raise_ok_button,    &ChefInState::raise_cancel_button,
    &ChefInState::transfer_ok_button, &ChefInState::transfer_cancel_button,
    &ChefInState::o_app_ok_button,    &ChefInState::o_app_cancel_button,
    &ChefInState::t_app_ok_button,    &ChefInState::t_app_cancel_button,
    &ChefInState::mystery_ok_button,  &ChefInState::mystery_cancel_button,
};

// The scroll bars: rectangle (a y of INT16_MIN is `list_top` + 24, of INT16_MAX `list_bottom`,
// of INT16_MAX - 1 `list_bottom` - 28) and, for the two with a wide drag, the wheel's area.
struct BarLayout {
    VScrollBar ChefInState::*bar;
    int16_t x1, y1, x2, y2;
    // Tested through its third number, the right edge, so a real area must have a right edge other
    // than 0.
    int16_t wheel[4]; // all 0: no wheel area
};
// Markers at the top of the 16-bit range, replaced in init() once the layout is known. On a 600
// line screen list_bottom is 539, so they become 539 and 511.
constexpr int16_t AT_LIST_BOTTOM = INT16_MAX, ABOVE_LIST_BOTTOM = INT16_MAX - 1;
constexpr BarLayout BARS[] = {
    {&ChefInState::skill_scroll, 155, BELOW_LIST_TOP, 164, AT_LIST_BOTTOM, {0, 0, 0, 0}},
    {&ChefInState::city_scroll, 155, 272, 164, AT_LIST_BOTTOM, {0, 0, 0, 0}},
    {&ChefInState::staff_list_scroll, 155, 112, 164, AT_LIST_BOTTOM, {0, 0, 0, 0}},
    {&ChefInState::inventory_scroll, 155, 256, 164, AT_LIST_BOTTOM, {0, 0, 0, 0}},
    {&ChefInState::queue_scroll, 156, 410, 164, ABOVE_LIST_BOTTOM, {0, 0, 0, 0}},
    {&ChefInState::applicant_scroll, 623, 79, 632, 321, {232, 80, 616, 320}},
    {&ChefInState::mystery_scroll, 577, 66, 586, 366, {232, 67, 586, 367}},
};

// Rows per page by screen height: up to 480, up to 600, above.
struct LayoutRow {
    // The panel's far corner, inclusive: 639 and 479 for a 640 x 480 screen.
    int32_t x2, y2;
    int16_t staff_list, skill, city_list, inventory, queue; // queue -1: left as it was
};
// set_layout() picks an entry by index, so the order from smallest to largest screen must be kept.
constexpr LayoutRow LAYOUTS[3] = {
    {639, 479, 19, 5, 9, 5, -1},
    {799, 599, 26, 11, 16, 8, 5},
    {1023, 767, 33, 22, 23, 14, 13},
};
} // namespace

// deinit() may already have run by then, so it has to be able to run on an object that is already
// empty.
ChefIn::~ChefIn() {
    deinit();
}

void ChefIn::set_layout(int32_t screen_height) {
    // Both limits are inclusive: 480 takes the first entry, 600 the second and 768 the third.
    // Taller screens also get the third, so the panel stops growing at 1023 x 767.
    const LayoutRow& l = LAYOUTS[screen_height <= 480 ? 0 : screen_height <= 600 ? 1 : 2];
    panel_x1 = 0, panel_y1 = 0;
    panel_x2 = l.x2, panel_y2 = l.y2;
    staff_list_rows = l.staff_list, skill_rows = l.skill, city_list_rows = l.city_list;
    inventory_rows = l.inventory;
    // The smallest layout gives -1 here and so keeps the number of rows that was set before.
    if (l.queue >= 0) queue_rows = l.queue;
    // Both edges hang on the panel's bottom: with panel_y2 at 599 they become 536 and 539.
    list_bottom_panel = int16_t(panel_y2 - 63);
    list_bottom = int16_t(panel_y2 - 60);
    list_top = 0;
    // Copied from the panel's corners, so it has to come after they are set.
    window = {panel_x1, panel_y1, panel_x2, panel_y2};
}

void ChefIn::init_buttons() {
    for (const ButtonLayout& s : BUTTONS) {
        Button& b = this->*s.button;
        BmpRes* set = s.from_perfin ? &performance_panel_res : &chef_panel_res;
        const int16_t y = s.y == BELOW_LIST_TOP ? int16_t(list_top - 5) : s.y;
        b.init(s.x, y, set, s.up, s.down, s.over, s.disabled, s.toggle ? 0 : 1, 0, 0, 1, 1, 0, 0, 0);
        b.set_help_key(s.help);
        if (s.disabled_help) b.set_disabled_help_key(s.disabled_help);
    }
    // Runs after the loop above, so each button has been initialised before it is switched off.
    // Code that opens one of these commands has to enable its ok and cancel buttons.
    for (Button ChefInState::*pair : DISABLED_PAIRS)
        (this->*pair).head.enabled = 0;
}

void ChefIn::init() {
    // A second init (a change of display mode) starts from nothing.
    deinit();
    init_buttons();
    // Centres the pop-ups by their common size. The first one is then placed 25 pixels higher than
    // the other three.
    const int16_t popup_x = int16_t((cur_display_mode.width - PopUpWin::GLOBAL_WIDTH) / 2);
    const int16_t popup_y = int16_t((cur_display_mode.height - PopUpWin::GLOBAL_HEIGHT) / 2);
    PopUpWin* popups[4] = {&popup_1, &popup_2, &popup_3, &popup_4};
    for (int32_t i = 0; i < 4; ++i)
        popups[i]->init(popup_x, int16_t(i == 0 ? popup_y - 25 : popup_y), PopUpWin::GLOBAL_WIDTH,
                        PopUpWin::GLOBAL_HEIGHT, 0, &font_verdana_10, 1, PopUpWin::GLOBAL_TEXT_LENGTH);

    is_open = 0;
    // The page and the two tab buttons describe the same state and must be set to agree.
    page = CHEFS_PAGE;
    chef_tab_button.pressed = 1;
    staff_tab_button.pressed = 0;
    action = NO_ACTION;
    chef_applicant = staff_applicant = 1;
    chef_row = staff_row = 1;
    chef_choice_valid = staff_choice_valid = 0;
    chef_applicant_wanted = staff_applicant_wanted = 1;
    no_chef_applicant = no_staff_applicant = 0;
    lists_ready = 0;
    city_line_count = 0;
    player_firm_index = transfer_city = transfer_firm = 0;
    close_tick = 0;
    debug_info = 0;
    skill_list_mode = 1;
    follow_unit = 0;
    shown_firm = selected_firm = nullptr;

    int32_t digit = misc.random(8);
    // A result of 0 is turned into 1, so no picture name ends in 0.
    if (digit == 0) digit = 1;
    // Room for "CHEFP", one digit and the closing zero, which take 7 of the 8 bytes; snprintf
    // would cut off anything longer.
    char picture[8];
    std::snprintf(picture, sizeof picture, "CHEFP%d", int(digit));
    chef_picture = picture;

    free_lists(); // the mysterious-item choice stays

    // Has to run before the scroll bars are set up, because their markers are resolved from
    // list_top and list_bottom.
    set_layout(cur_display_mode.height);
    for (const BarLayout& s : BARS) {
        VScrollBar& bar = this->*s.bar;
        const int16_t y1 = s.y1 == BELOW_LIST_TOP ? int16_t(list_top + 24) : s.y1;
        const int16_t y2 = s.y2 == AT_LIST_BOTTOM      ? list_bottom
                           : s.y2 == ABOVE_LIST_BOTTOM ? int16_t(list_bottom - 28)
                                                       : s.y2;
        // Every bar shares one static paint function, so they all get the same skin. Their ranges
        // start empty until a list is filled.
        bar.init(s.x1, y1, s.x2, y2, 1, draw_scroll_bar, 0, 1, 1);
        bar.set_range(0, 0, 0);
        if (s.wheel[2]) {
            bar.wheel_enabled = 1;
            bar.set_wheel_area(s.wheel[0], s.wheel[1], s.wheel[2], s.wheel[3]);
        }
    }

    preview_scene.init();
    // The nothrow form gives null instead of throwing, so one test below covers both allocations.
    // The actor array is not tried at all if the view could not be made.
    preview_view = new (std::nothrow) View3D;
    preview_actors = preview_view ? new (std::nothrow) ActorArray : nullptr;
    if (!preview_view || !preview_actors) error_report.out_of_memory();
    init_portrait_view(*preview_view, preview_scene, 26, 130, 78, 206, 35.0f, 0.0f);
    preview_actors->clear();
    preview_figure = PortraitFigure{};
    transfer_list_firm = nullptr;
    transfer_list_scenario = 0;

    // The array stores pointers to buttons, not buttons. Deleting it does not free them, which is
    // why deinit() calls free_trash_buttons() first.
    trash_buttons = new DynArray(int32_t(sizeof(Button*)), 30, 0);
}

// Each button is shut down before its list is cleared. Rows own their buttons, so pointers into
// these lists are no longer valid afterwards.
void ChefIn::free_lists() {
    for (RowGroup& g : type_lists) {
        for (ListRow& r : g.rows)
            r.button.deinit();
        g.rows.clear();
        g.first_line = -1;
    }
    // The two arrays have different lengths, so the loop limit is chosen by comparing which one is
    // being walked.
    for (RowGroup* lists : {applicant_lists, recipe_rows})
        for (int32_t i = 0; i < (lists == applicant_lists ? APPLICANT_TYPES : CUISINE_TYPES); ++i) {
            for (ListRow& r : lists[i].rows)
                r.button.deinit();
            lists[i].rows.clear();
        }
    for (CityRow& c : city_rows) {
        for (Button& child : c.children)
            child.deinit();
        c.header.deinit();
    }
    city_rows.clear();
    for (Button& b : mystery_rows)
        b.deinit();
    mystery_rows.clear();
    // Kept beside the list, so it has to be reset together with it.
    mystery_row_count = 0;
}

void ChefIn::deinit() {
    // The actors are taken out first, while the scene, the view and the actor array still exist;
    // the last two are freed further down.
    remove_preview_actors();
    preview_scene.deinit();
    textures.release_all();
    kept_textures.release_all();
    // Walks the same tables as the setup, so buttons and bars from the tables need no separate
    // cleanup.
    for (const ButtonLayout& s : BUTTONS)
        (this->*s.button).deinit();
    for (const BarLayout& s : BARS)
        (this->*s.bar).deinit();
    for (PopUpWin* p : {&popup_1, &popup_2, &popup_3, &popup_4})
        p->deinit();
    free_lists();
    free_portrait_view(preview_view, preview_actors);
    free_applicant_rows();
    free_skill_rows();
    // The test and the reset to null let this run before the first init and several times in a row
    // without freeing the array twice.
    if (trash_buttons) {
        free_trash_buttons();
        delete trash_buttons;
        trash_buttons = nullptr;
    }
}

void ChefIn::reset() {
    // Everything held must be released first, because the assignment overwrites the state and
    // would lose track of it. Only the ChefInState part goes back to its defaults; members
    // declared in ChefIn itself are changed only by deinit().
    deinit();
    static_cast<ChefInState&>(*this) = ChefInState{};
}

int32_t ChefIn::draw_scroll_bar(ScrollBar* bar, uint8_t layer) {
    // The cast holds because init() hands this function only to the bars in BARS, which are all
    // VScrollBar members.
    return paint_vscroll_skin(static_cast<VScrollBar*>(bar), &chef_panel_res, PANEL_VSCROLL_SKIN, layer);
}
