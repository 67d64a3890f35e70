/*
 * Runs a tab of six lists: it creates the shared widgets, switches between lists, and passes input
 * and drawing on to the methods of the list named by `list_kind`. init() has to come first; open()
 * then fetches the player's group, takes the textures and builds the current list, and show()
 * makes the tab visible after moving off any list the game does not offer. While it is up,
 * update() refreshes the state, detect() handles presses, and disp() draws the list and its
 * buttons, with disp_overlays() for what lies on top. close() hides the tab but lets the textures
 * live on for a delay, and deinit() releases everything.
 */
#include "screens/report/RepoList.h"

#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "game/Game.h"
#include "screens/TutorialGate.h"
#include "screens/report/ReportIn.h"
#include "shell/InputDevice.h"
#include "shell/Sys.h"
#include "ui/BmpRes.h"
#include "ui/ScrollBarPainter.h"

namespace {
// The picture names and help key of one list button. `disabled` is null where the button has no
// such picture.
struct ListButtonLook {
    const char *up, *down, *over, *disabled, *help;
};
// Indexed by the LIST_ constants, so the order must match them. The help keys are also the names
// under which note_button_rects records the buttons.
constexpr ListButtonLook LIST_LOOKS[RepoList::LIST_COUNT] = {
    {"listU", "listD", "listO", nullptr, "ReReLst"},  {"suppU", "suppD", "suppO", nullptr, "ReSupLst"},
    {"starU", "starD", "starO", "starDi", "ReStar"},  {"popFdU", "popFdD", "popFdO", "popFdDi", "RePpFd"},
    {"perfU", "perfD", "perfO", nullptr, "RePfGLst"}, {"fSuppU", "fSuppD", "fSuppO", nullptr, "ReFSpLst"},
};
// The index is the texture slot that open() fills.
constexpr const char* LIST_TEXTURES[4] = {"REPOLIST", "CFACE", "RECIPREV", "PERFIN"};

// Looks up group record 1 afresh and returns null when there is none, so users of `player_group`
// have to expect null.
Group* list_tab_player_group() {
    Group* g = group_array.get(1);
    return g ? g->as_player_group() : nullptr;
}

// A vertical bar of the lists: page 2, range 0 to `max`, the wheel over its drag area.
void init_list_vbar(VScrollBar& bar, int32_t x, int32_t y, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                    int32_t ax1, int32_t ay1, int32_t ax2, int32_t ay2, int32_t max = 1) {
    // The coordinates passed in are offsets from the report's origin: the first four give the bar
    // itself, the last four the area in which the wheel works it.
    bar.init(int16_t(x + x1), int16_t(y + y1), int16_t(x + x2), int16_t(y + y2), 2,
             &RepoList::draw_vscroll_skin, 0, 1, 1);
    bar.set_range(0, max, 0);
    bar.wheel_enabled = 1;
    bar.set_wheel_area(int16_t(x + ax1), int16_t(y + ay1), int16_t(x + ax2), int16_t(y + ay2));
}

void init_list_button(Button& b, int32_t x, int32_t y, const char* up, const char* down, const char* over,
                      uint8_t hold) {
    b.init(int16_t(x), int16_t(y), &report_list_res, up, down, over, nullptr, hold, 0, 0, 1, 1, 0, 0, 0);
}
} // namespace

// The cast is unchecked, so this painter may only be given to horizontal bars; here that is
// column_bar.
int32_t RepoList::draw_hscroll_skin(ScrollBar* bar, uint8_t layer) {
    return paint_hscroll_skin(static_cast<HScrollBar*>(bar), &report_list_res, layer);
}

int32_t RepoList::init() {
    const int32_t x = ReportIn::origin_x(), y = ReportIn::origin_y();
    bitmap_set = &report_list_res;
    face_set = &chef_face_res;
    recipe_set = &recipe_preview_res;
    // Whatever an earlier use still held is dropped, and the close time is cleared with it, so no
    // old delay carries over.
    textures.release_all();
    textures.close_time = 0;
    list_kind = LIST_RESTAURANTS;
    // Marks the supplier rows as not counted, which also keeps update() from comparing against an
    // old count.
    supplier_rows_counted = 0;
    visible = 0;
    player_group = nullptr;
    group_filter = 1;
    city_filter = 0;
    column_count = COLUMN_COUNT;
    sort_forward = 1;
    city_drop_open = customise_open = 0;
    for (int32_t k = 0; k < LIST_COUNT; ++k) {
        const ListButtonLook& look = LIST_LOOKS[k];
        // The position 0, 0 is only a start: disp() places the buttons at every draw and keeps the
        // width and height they get here.
        list_buttons[k].init(0, 0, bitmap_set, look.up, look.down, look.over, look.disabled, 0, 0, 0, 1, 1, 0,
                             0, 0);
        list_buttons[k].set_help_key(look.help);
    }
    const char* sort_looks[4][2] = {
        {"sort1U", "sort1D"}, {"sort2U", "sort2D"}, {"sort2U", "sort2D"}, {"sort3U", "sort3D"}};
    // The four slots are 128 px wide and start at x + 80, 208, 336 and 464, so together they span
    // the 512 px of the column bar below.
    for (int32_t k = 0; k < 4; ++k)
        init_list_button(sort_buttons[k], x + 80 + 128 * k, y + 128, sort_looks[k][0], sort_looks[k][1],
                         sort_looks[k][0], 1);
    sort_buttons[0].set_help_text(get_column_name(0, 1), nullptr);
    init_list_button(customise_button, x + 568, y + 88, "switchU", "switchD", "switchO", 0);
    customise_button.set_help_key("ReCusLst");
    init_list_button(chooser_close_button, x + 517, y + 75, "closeU", "closeD", "closeO", 1);
    init_list_button(city_prev_button, x + 380, y + 104, "back_u", "back_d", "back_o", 1);
    init_list_button(city_next_button, x + 548, y + 104, "next_u", "next_d", "next_o", 1);
    city_prev_button.set_help_key("LCity");
    city_next_button.set_help_key("NCity");
    // Counted from 1, because the index is the column id. The y given here is provisional;
    // disp_chooser moves each box to its line. There is no picture for the up state, only the
    // check mark for the pressed one.
    for (int32_t j = 1; j <= COLUMN_COUNT; ++j)
        column_buttons[j].init(int16_t(x + 495), int16_t(y), bitmap_set, nullptr, "check", nullptr, nullptr,
                               0, 1, 0, 1, 1, 0, 0, 0);
    // The performer and furniture strips have arrows at the same places. They belong to different
    // lists, and only one list is shown at a time.
    init_list_button(performer_strip_left, x + 78, y + 311, "l_arrU", "l_arrD", "l_arrO", 1);
    init_list_button(performer_strip_right, x + 576, y + 311, "r_arrU", "r_arrD", "r_arrO", 1);
    init_list_button(furni_strip_left, x + 78, y + 311, "l_arrU", "l_arrD", "l_arrO", 1);
    init_list_button(furni_strip_right, x + 576, y + 311, "r_arrU", "r_arrD", "r_arrO", 1);
    init_list_vbar(row_bar, x, y, 595, 128, 604, 360, 80, 128, 592, 360);
    column_bar.init(int16_t(x + 80), int16_t(y + 363), int16_t(x + 592), int16_t(y + 372), 2,
                    &RepoList::draw_hscroll_skin, 0, 1, 1);
    column_bar.set_range(0, 1, 0);
    // The chooser has 27 lines and shows 17, which leaves 10 to scroll; the range's end of 11 is
    // one more than that.
    init_list_vbar(chooser_bar, x, y, 515, 112, 524, 384, 192, 96, 512, 368, 11);
    init_list_vbar(performer_bar, x, y, 595, 128, 604, 256, 80, 112, 592, 256);
    init_list_vbar(supplier_bar, x, y, 595, 128, 604, 368, 80, 112, 592, 368);
    init_list_vbar(left_bar, x, y, 315, 104, 324, 368, 80, 104, 310, 368);
    init_list_vbar(right_bar, x, y, 595, 104, 604, 368, 336, 104, 592, 368);
    init_list_vbar(furni_supplier_bar, x, y, 595, 128, 604, 256, 80, 112, 592, 256);
    restaurant_rows.clear();
    city_choices.clear();
    // Needs the column boxes and column_bar to be set up already. It replaces the column_count set
    // above with the number of boxes that are pressed.
    update_columns();
    return 1;
}

int32_t RepoList::deinit() {
    // These pointers only borrow the shared resources, so they are cleared and nothing is freed.
    bitmap_set = face_set = recipe_set = nullptr;
    textures.release_all();
    for (Button& b : list_buttons)
        b.deinit();
    for (Button* b : {&customise_button, &chooser_close_button, &city_prev_button, &city_next_button,
                      &performer_strip_left, &performer_strip_right, &furni_strip_left, &furni_strip_right})
        b->deinit();
    for (Button& b : sort_buttons)
        b.deinit();
    // Starts at 1 like the loop in init(); element 0 is never initialised.
    for (int32_t j = 1; j <= COLUMN_COUNT; ++j)
        column_buttons[j].deinit();
    for (VScrollBar* bar :
         {&row_bar, &chooser_bar, &supplier_bar, &left_bar, &right_bar, &performer_bar, &furni_supplier_bar})
        bar->deinit();
    column_bar.deinit();
    // Each choice holds its button by value, so the buttons are shut down before clear() destroys
    // them.
    for (CityChoice& c : city_choices)
        c.button.deinit();
    city_choices.clear();
    restaurant_rows.clear();
    star_chef_rows.clear();
    popular_food_rows.clear();
    performer_rows.clear();
    furni_supplier_rows.clear();
    performer_items.clear();
    // Without this the tutorial steps could still read places of buttons and rows that are gone.
    buttons.clear();
    rows.clear();
    return 1;
}

// ---- the lists' table

void RepoList::run_setup(int32_t kind) {
    switch (kind) {
    case LIST_RESTAURANTS:
        build_restaurant_list();
        break;
    case LIST_SUPPLIERS:
        build_supplier_rows();
        break;
    case LIST_STAR_CHEFS:
        build_star_chef_rows();
        break;
    case LIST_POPULAR_FOOD:
        build_popular_food_rows();
        break;
    case LIST_PERFORMERS:
        build_performer_rows();
        break;
    case LIST_FURNITURE_SUPPLIERS:
        build_furni_supplier_rows();
        break;
    }
}

// ---- opening, showing, closing and the tick

void RepoList::open() {
    player_group = list_tab_player_group();
    for (int32_t slot = 0; slot < 4; ++slot)
        textures.take(slot, LIST_TEXTURES[slot]);
    // Comes last so that the group and the textures are in place before any rows are built.
    run_setup(list_kind);
}

// Decides which list buttons exist in the current game and moves `list_kind` off a list that is
// not offered. The three checks must stay in this order, since each may hand over to the next:
// with neither a scenario nor the later lists available, star chefs falls to performers, then to
// furniture suppliers, then to restaurants.
void RepoList::show() {
    const bool scenario = cur_game.scenario_id != 0;
    list_buttons[LIST_STAR_CHEFS].head.visible = list_buttons[LIST_POPULAR_FOOD].head.visible =
        scenario ? 1 : 0;
    if (!scenario && (list_kind == LIST_STAR_CHEFS || list_kind == LIST_POPULAR_FOOD))
        list_kind = LIST_PERFORMERS;
    const bool performers = cur_game.is_past_campaign2_scenario4();
    list_buttons[LIST_PERFORMERS].head.visible = performers ? 1 : 0;
    if (!performers && list_kind == LIST_PERFORMERS) list_kind = LIST_FURNITURE_SUPPLIERS;
    const bool furniture = cur_game.is_not_campaign1();
    list_buttons[LIST_FURNITURE_SUPPLIERS].head.visible = furniture ? 1 : 0;
    if (!furniture && list_kind == LIST_FURNITURE_SUPPLIERS) list_kind = LIST_RESTAURANTS;
    for (int32_t k = LIST_STAR_CHEFS; k <= LIST_FURNITURE_SUPPLIERS; ++k)
        list_buttons[k].drawn = 0;
    // Passing true forces the rebuild, where update() passes false.
    rebuild_restaurant_rows(true);
    visible = 1;
    drawn = 0;
}

void RepoList::close() {
    // The delay starts only when the tab was really visible, so closing it a second time does not
    // start the delay again.
    if (visible) textures.closed(sys.frame_time_ms);
    customise_button.pressed = 0;
    customise_open = 0;
    visible = 0;
    drawn = 0;
}

void RepoList::update() {
    // Fetched anew each time, so a pointer from open() is not used after the group has gone.
    player_group = list_tab_player_group();
    // Has to run while the tab is hidden as well, or the delay after a close would never run out.
    textures.update(visible != 0, sys.frame_time_ms, TEXTURE_DELAY, ScreenTextureHold::AFTER);
    // The known suppliers' offers changed: the next build counts the rows again.
    if (supplier_rows_counted && count_supplier_rows() != supplier_row_count) supplier_rows_counted = 0;
    rebuild_restaurant_rows(false);
    // Sets every button from `list_kind`, so exactly the current list's button looks pressed
    // whatever the last click did to it.
    for (int32_t k = 0; k < LIST_COUNT; ++k)
        list_buttons[k].pressed = k == list_kind ? 1 : 0;
    // The column chooser belongs to the restaurant list, so leaving that list closes it and
    // releases its button.
    if (list_kind != LIST_RESTAURANTS) {
        customise_open = 0;
        customise_button.pressed = 0;
    }
}

// ---- input

int32_t RepoList::detect(uint8_t) {
    if (!visible || tutorial_gate_closed()) return 0;
    const int32_t x = ReportIn::origin_x(), y = ReportIn::origin_y();
    // The area is the city field between the two arrow buttons. An open chooser or another open
    // drop-down blocks it.
    if (list_kind == LIST_RESTAURANTS && !customise_open && !city_drop_open && !report_panel.drop_open &&
        input_device.get_press_count_in_area(x + 400, y + 105, x + 544, y + 119, BUTTON_LEFT) != 0) {
        city_drop_open = 1;
        report_panel.drop_open = 0;
        return 1;
    }
    if (list_kind == LIST_RESTAURANTS && city_drop_open && input_device.get_press_count(BUTTON_LEFT) != 0) {
        int32_t entries = int32_t(city_choices.size());
        // Entries are 16 px high, so five of them reach from y + 120 to y + 200. A press outside
        // closes the drop-down and is used up; one inside goes on to the checks below.
        if (!input_device.get_press_count_in_area(x + 380, y + 120, x + 564, y + 120 + 16 * entries,
                                                  BUTTON_LEFT)) {
            city_drop_open = 0;
            return 1;
        }
    }
    for (int32_t k = 0; k < LIST_COUNT; ++k) {
        if (!list_buttons[k].detect()) continue;
        // The build runs while `list_kind` still names the old list, so a builder must not rely on
        // it to learn which list it is building.
        run_setup(k);
        list_kind = int16_t(k);
        return 1;
    }
    // All six are asked whatever list is shown, so each has to ignore input itself while its list
    // is hidden. The first to use the input stops the rest.
    if (detect_restaurant_rows() || detect_supplier_rows() || detect_star_chef_rows() ||
        detect_popular_food_rows() || detect_performer_rows() || detect_furni_supplier_rows())
        return 1;
    return 0;
}

// ---- drawing

int32_t RepoList::disp(uint8_t layer) {
    if (!visible || tutorial_gate_closed()) return 0;
    // Bit 1 draws the list's bitmaps and bit 4 its texts, while bit 2 suppresses both. When bits 1
    // and 4 come together, only the bitmaps are drawn, so the texts need a call of their own.
    if (!(layer & 2)) {
        const bool bitmaps = (layer & 1) != 0;
        if (bitmaps || (layer & 4)) {
            switch (list_kind) {
            case LIST_RESTAURANTS:
                bitmaps ? disp_restaurant_rows() : disp_restaurant_texts();
                break;
            case LIST_SUPPLIERS:
                bitmaps ? disp_supplier_rows() : disp_supplier_texts();
                break;
            case LIST_STAR_CHEFS:
                bitmaps ? disp_star_chef_rows() : disp_star_chef_texts();
                break;
            case LIST_POPULAR_FOOD:
                bitmaps ? disp_popular_food_rows() : disp_popular_food_texts();
                break;
            case LIST_PERFORMERS:
                bitmaps ? disp_performer_rows() : disp_performer_texts();
                break;
            case LIST_FURNITURE_SUPPLIERS:
                bitmaps ? disp_furni_supplier_rows() : disp_furni_supplier_texts();
                break;
            }
        }
    }
    // The visible list buttons side by side, hidden ones taking no place.
    int32_t bx = ReportIn::origin_x() + 184;
    const int32_t by = ReportIn::origin_y() + 24;
    for (Button& b : list_buttons) {
        if (!b.head.visible) continue;
        // Moves the button without changing its size. With buttons 2 and 3 hidden, the others
        // stand at offsets 184, 224, 264 and 304.
        b.move(int16_t(bx), int16_t(by), int16_t(bx + (b.x2 - b.x1)), int16_t(by + (b.y2 - b.y1)), 0);
        b.disp(layer);
        bx += 40;
    }
    // Follows the moves above, so the places recorded are the ones just drawn.
    note_button_rects();
    return 1;
}

void RepoList::note_button_rects() {
    // Emptied first, so that a button hidden since the last draw does not keep its old place.
    buttons.clear();
    for (int32_t k = 0; k < LIST_COUNT; ++k) {
        const Button& b = list_buttons[k];
        if (b.created && b.head.visible) buttons.set(LIST_LOOKS[k].help, b.x1, b.y1, b.x2, b.y2);
    }
}

void RepoList::disp_overlays(uint8_t layer) {
    if (!visible || tutorial_gate_closed()) return;
    if (layer & 1) {
        // Called without a test because the chooser checks `customise_open` itself; the city
        // drop-down has to be tested here. Unlike in disp(), bits 1 and 4 may come together and
        // both are served.
        disp_chooser();
        if (city_drop_open) disp_city_choices();
    }
    if (layer & 4) {
        disp_chooser_texts();
        if (city_drop_open) disp_city_choice_texts();
    }
}

