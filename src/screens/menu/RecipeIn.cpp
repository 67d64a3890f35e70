// The recipe book's life: its controls and views, opening with the filters of its callers,
// the shown recipe, closing, the per-tick update and the dish preview's scene.
#include "screens/menu/RecipeIn.h"

#include "core/ErrorReport.h"
#include "firm/Firm.h"
#include "food/Recipe.h"
#include "food/RecipeArray.h"
#include "food/RecipeRes.h"
#include "game/Tutorial.h"
#include "item/ItemPreview.h"
#include "mesh/Actor.h"
#include "mesh/ActorDef.h"
#include "mesh/Model.h"
#include "render/BoundBox.h"
#include "render/Light.h"
#include "render/TextureManager.h"
#include "render/VgaBuf.h"
#include "scene/ActorArray.h"
#include "scene/Color.h"
#include "scene/View3D.h"
#include "scene/ViewCamera.h"
#include "screens/TutorialGate.h"
#include "screens/hud/SuppList.h"
#include "shell/DisplayMode.h"
#include "shell/MouseCursor.h"
#include "shell/Sys.h"
#include "ui/BmpRes.h"
#include "ui/Font2D.h"
#include "ui/ScrollBarPainter.h"
#include "view/CityView.h"

#include <cmath>
#include <cstdio>
#include <utility>
#include <new>

namespace {
// Keeps the recipe book's window, lists and dish scene in step with the recipe shown. open()
// builds the category lists, empties and lights the scene, then selects a recipe through
// show_recipe() or select_first_row(), which both end in load_recipe_view(). `current_recipe` is a
// position in `recipe_array`, and the rows carry the same position in `user_word_1`, which is how
// the two are matched. update() turns the camera and, some time after close(), releases the
// textures. init() has to run before open(); close() frees the lists but keeps the buttons, the
// views and the scene for the next opening.
constexpr BoundBox PLATE_BOUNDS = {{-10.0f, -10.0f, -1000.0f}, {50000.0f, 50000.0f, 3000.0f}};
constexpr float PI = 3.1415927f;
// This is pi / 4, so 45 degrees in radians.
constexpr float QUARTER_TURN = 0.7853982f;
constexpr int32_t TUTORIAL_DISH = 6, TUTORIAL_DISH_STEP = 24;
constexpr const char* TUTORIAL_RECIPE = "STUFFEDP";

// One row of the button table. The member pointer lets init_buttons() and deinit() walk the same
// table; `x` and `y` count from the window's corner, and a null name or key means that the button
// has none.
struct ButtonLayout {
    Button RecipeIn::*button;
    const char* up;
    const char* down;
    const char* over;
    const char* disabled;
    const char* help;
    const char* disabled_help;
    int16_t x, y;
    uint8_t visible;
};

// Several buttons share a place, and `visible` decides which one starts out shown: both list tabs
// are at 232, 364, and the three contest buttons lie on the duplicate, add and open-menu buttons.
// Code that shows one of such a pair has to hide the other.
const ButtonLayout BUTTONS[] = {
    {&RecipeIn::duplicate_button, "DupliOF", "DupliON", "DupliH", nullptr, nullptr, nullptr, 124, 364, 1},
    {&RecipeIn::close_button, "closeUP", "closeDN", "closeHL", nullptr, "CloseInt", nullptr, 607, 0, 1},
    {&RecipeIn::add_to_menu_button, "TofoodOF", "TofoodON", "TofoodH", "TofoodDS", nullptr, "TofoodDS", 160, 364,
     1},
    {&RecipeIn::open_menu_button, "FoodMeUp", "FoodMeDn", "FoodMeHl", "FoodMeDs", nullptr, "FoodMeDS", 196, 364,
     1},
    {&RecipeIn::all_recipes_tab, "trecipUP", "trecipDN", "trecipHL", "trecipDS", nullptr, "trecipDS", 232, 364, 0},
    {&RecipeIn::menu_recipes_tab, "tfoodUP", "tfoodDN", "tfoodHL", "tfoodDS", nullptr, "trecipDS", 232, 364, 1},
    {&RecipeIn::prev_division_button, "left_u", "left_d", "left_o", nullptr, nullptr, nullptr, 78, 17, 1},
    {&RecipeIn::next_division_button, "right_u", "right_d", "right_o", nullptr, nullptr, nullptr, 252, 17, 1},
    {&RecipeIn::contest_button, "ccU", "ccD", "ccH", nullptr, nullptr, nullptr, 124, 364, 0},
    {&RecipeIn::contest_prev_button, "ccLeftUp", "ccLeftDn", "ccLeftHl", nullptr, nullptr, nullptr, 160, 364, 0},
    {&RecipeIn::contest_next_button, "ccRighUp", "ccRighDn", "ccRighHl", nullptr, nullptr, nullptr, 196, 364, 0},
    {&RecipeIn::prev_recipe_button, "ArLeUn", "ArLeSe", "ArLeH", nullptr, "PrevReci", nullptr, 11, 55, 1},
    {&RecipeIn::next_recipe_button, "ArRiUn", "ArRiSe", "ArRiH", nullptr, "NextReci", nullptr, 251, 55, 1},
};

// The four bitmaps of each category tab: prefix, then the up, down, over and disabled suffixes.
struct TabLayout {
    const char* prefix;
    const char* suffix[4];
};
// The order is fixed: entry i belongs to category i, which is recipe type i + 1 in set_division()
// and category_of().
const TabLayout TABS[RecipeIn::CATEGORIES] = {
    {"breakf", {"UP", "DN", "HL", "DI"}},  {"Appeti", {"OF", "ON", "H", "DI"}},  {"Soup", {"OF", "ON", "H", "DI"}},
    {"MainCo", {"OF", "ON", "H", "DI"}},   {"Desser", {"OF", "ON", "H", "DI"}},  {"HotCof", {"UP", "DN", "HL", "DI"}},
    {"IceCof", {"UP", "DN", "HL", "DI"}},  {"Tea", {"UP", "DN", "HL", "DI"}},    {"OthDk", {"UP", "DN", "HL", "DI"}},
    {"Food", {"UP", "DN", "HL", "DI"}},    {"Cake", {"UP", "DN", "HL", "DI"}},   {"Pastry", {"UP", "DN", "HL", "DI"}},
    {"Sorbet", {"UP", "DN", "HL", "DI"}},  {"PubGel", {"UP", "DN", "HL", "DI"}}, {"Bever", {"UP", "DN", "HL", "DI"}},
};

// Brings the angle into the range above -pi up to and including pi. For example 3.2 becomes 3.2 -
// 6.2832 = -3.0832.
float wrap_angle(float a) {
    while (a > PI)
        a -= 2.0f * PI;
    while (a <= -PI)
        a += 2.0f * PI;
    return a;
}
} // namespace

// Also clears `drawn`, even when the visibility does not change.
void RecipeIn::show_button(Button& b, bool on) {
    b.head.visible = on ? 1 : 0;
    b.drawn = 0;
}

// ---- life

void RecipeIn::init_buttons() {
    for (const ButtonLayout& s : BUTTONS) {
        Button& b = this->*s.button;
        b.init(s.x, s.y, panel_set, s.up, s.down, s.over, s.disabled, 1, 0, 0, 1, s.visible, 0, 0, 0);
        // The table's offsets become screen positions only here, once the window's corner is
        // added.
        b.move(int16_t(x1 + s.x), int16_t(y1 + s.y), -1, -1, 0);
        if (s.help) b.set_help_key(s.help);
        if (s.disabled_help) b.set_disabled_help_key(s.disabled_help);
    }
    for (int32_t i = 0; i < CATEGORIES; ++i) {
        const TabLayout& t = TABS[i];
        // Room for 11 characters and the end mark; the longest names put together here, such as
        // "HotCofUP", have 8.
        char names[4][12];
        for (int32_t k = 0; k < 4; ++k)
            std::snprintf(names[k], sizeof names[k], "%s%s", t.prefix, t.suffix[k]);
        // A tab reacts to the press: every draw shows only the current category's tab down, so
        // a tab armed by a press would be up again before its release could fire it.
        Button& tab = category_slots[i].button;
        // The 15 tabs share five places 32 pixels apart: categories 2, 7 and 12 all land at x1 +
        // 94 + 64. set_division() hides the tabs of the other divisions.
        tab.init(int16_t(x1 + 94 + 32 * (i % 5)), int16_t(y1 + 10), panel_set, names[0], names[1], names[2],
                 names[3], 0, 0, 0, 1, 1, 0, 0, 0);
    }
}

// Used for the small preview and for the zoom. Both views look at the same `plate_scene`, so one
// dish placed there serves both.
void RecipeIn::init_view(View3D*& view, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    view = new (std::nothrow) View3D;
    if (!view) error_report.out_of_memory();
    view->init();
    view->set_clear(0, 1, Color{});
    view->set_viewport(&vga_buf, &vga_buf_back, left, top, right, bottom);
    view->set_ranges(8.0f, 16392.0f, 16392.0f);
    view->set_scene(&plate_scene);
    ViewCamera camera;
    camera.init();
    camera.tilt = QUARTER_TURN;
    camera.distance = 21.0f;
    view->set_camera(&camera);
}

void RecipeIn::init() {
    // A second init (a change of display mode) starts from nothing.
    deinit();
    // The right and bottom edges are inclusive, hence the - 1; `window` repeats the same four
    // values.
    x1 = int16_t((cur_display_mode.width - WIDTH) / 2);
    y1 = int16_t((cur_display_mode.height - HEIGHT) / 2);
    x2 = int16_t(x1 + WIDTH - 1);
    y2 = int16_t(y1 + HEIGHT - 1);
    window = {x1, y1, x2, y2};
    panel_set = &recipe_menu_res;
    preview_set = &recipe_preview_res;
    close_time = list_close_time = 0;
    init_buttons();

    list_scroll_bar.init(int16_t(x1 + 253), int16_t(y1 + 96), int16_t(x1 + 263), int16_t(y1 + 384), LIST_ROWS,
                         draw_scroll_bar, 0, 1, 1);
    list_scroll_bar.set_range(1, 1, 1);
    list_scroll_bar.wheel_enabled = 1;
    // The wheel scrolls the list from anywhere in the window, not only over the bar.
    list_scroll_bar.set_wheel_area(x1, y1, x2, y2);

    const int16_t px = int16_t((cur_display_mode.width - 311) / 2), py = int16_t((cur_display_mode.height - 150) / 2);
    duplicate_popup.init(px, py, 311, 150, 1, &font_verdana_12_bold, 1, 200);
    message_popup.init(px, py, 311, 150, 0, &font_verdana_12_bold, 1, 200);
    // zx and zy are kept because the zoom's 3D view further down is placed inside this pop-up.
    const int32_t zx = (cur_display_mode.width - ZOOM_WIDTH) / 2, zy = (cur_display_mode.height - ZOOM_HEIGHT) / 2;
    zoom_popup.init(int16_t(zx), int16_t(zy), ZOOM_WIDTH, ZOOM_HEIGHT, 0, &font_verdana_12_bold, 1, 200);

    // Must be 0 before the set_division(1) at the end, which would otherwise take division 1 as
    // already set and leave the tabs' visibility untouched.
    division = 0;
    list_pos = 0;
    // -1 stands for no category, since 0 is the first one.
    current_category = -1;
    current_recipe = 0;
    shown_price = 0;
    is_open = list_open = menu_mode = set_menu_target = view_only = offer_mode = browse_mode = 0;

    plate_scene.init();
    init_view(view3d, x1 + 15, y1 + 205, x1 + 265, y1 + 345);
    actors = new (std::nothrow) ActorArray;
    if (!actors) error_report.out_of_memory();
    dish_actor = plate_actor = nullptr;
    dish_slot = plate_slot = 0;
    // The arrays hold pointers only, so the rows need free_ingredient_rows() before an array is
    // deleted.
    base_rows = new DynArray(int32_t(sizeof(IngredientRow*)), 30, 0);
    extra_rows = new DynArray(int32_t(sizeof(IngredientRow*)), 30, 0);
    init_view(zoom_view3d, zx + 15, zy + 25, zx + 275, zy + 250);
    set_division(1);
}

// Can run at any time, even before the first init(), because what it frees is tested for null and
// the pointers are set back to null afterwards.
void RecipeIn::deinit() {
    clear_preview();
    // `actors` doubles as the sign that init() has set up the scene, so it must still be set here
    // and is deleted only further down.
    if (actors) plate_scene.deinit();
    if (menu_texture) {
        texture_manager.release(menu_texture);
        menu_texture = nullptr;
    }
    for (const ButtonLayout& s : BUTTONS)
        (this->*s.button).deinit();
    for (CategorySlot& slot : category_slots) {
        slot.button.deinit();
        free_rows(slot);
    }
    list_scroll_bar.deinit();
    duplicate_popup.deinit();
    zoom_popup.deinit();
    message_popup.deinit();
    for (DynArray** list : {&base_rows, &extra_rows})
        if (*list) {
            free_ingredient_rows(*list);
            delete *list;
            *list = nullptr;
        }
    textures.release_all();
    if (actors) {
        actors->clear();
        delete actors;
        actors = nullptr;
    }
    for (View3D** view : {&view3d, &zoom_view3d})
        if (*view) {
            (*view)->deinit();
            delete *view;
            *view = nullptr;
        }
}

// Frees first, then puts the RecipeInState part back to its defaults; the other way round, a
// pointer held there would be overwritten before its object was freed.
void RecipeIn::reset() {
    deinit();
    static_cast<RecipeInState&>(*this) = RecipeInState{};
}

// ---- opening

void RecipeIn::open(int16_t cuisine_class, int16_t type, int16_t recipe_id, int16_t recipe_pos,
                    int16_t min_ingredients, int16_t ingredient_count, const int16_t* ingredient_ids) {
    textures.take(0, "RECIPGEN");
    textures.take(1, "RECIPREV");
    // In menu mode the filters passed to open() have no part in building the lists; they still
    // steer the division and the arrows below.
    if (menu_mode == 1)
        build_menu_lists();
    else
        build_lists(cuisine_class, type, recipe_id, recipe_pos, min_ingredients, ingredient_count, ingredient_ids);
    // Has to come before a recipe is selected, because it takes the old dish out and resets the
    // scene.
    init_lights();

    // At this tutorial step the book opens on a given recipe. The search runs from the end of
    // `recipe_array`, so the last of several variants is taken; if the recipe is unknown, `id` is
    // 0 and the loop does not start.
    if (tutorial_state.tutorial_number == TUTORIAL_DISH && tutorial_state.get_cur_step() == TUTORIAL_DISH_STEP) {
        const int32_t id = recipe_res.find_recipe(TUTORIAL_RECIPE);
        for (int32_t n = recipe_array.size(); n >= 1 && id; --n)
            if (recipe_array.get(n) && recipe_array.get(n)->recipe == id) {
                current_recipe = n;
                break;
            }
    }

    // Keeps the recipe shown before if the new lists still contain it in its category; a filter
    // may have left it out.
    bool shown = false;
    if (const Recipe* r = get_recipe()) {
        const int32_t c = category_of(r);
        if (c >= 0)
            for (int32_t k = 1; k <= category_slots[c].count(); ++k)
                if (int32_t(category_slots[c].row(k)->user_word_1) == current_recipe) {
                    show_recipe(current_recipe);
                    shown = true;
                    break;
                }
    }
    // Otherwise the first row of the lowest category that has one is chosen: with 0 and 1 empty
    // and 2 filled, `found` is 2. If all of them are empty, nothing is selected.
    if (!shown) {
        const int32_t types = recipe_res.get_type_count();
        int32_t found = -1;
        if (types > 0 && category_slots[0].count() > 0) {
            found = 0;
        } else if (types > 0) {
            int32_t start = 1 >= types ? 0 : 1;
            for (int32_t c = start; c < types && found < 0; ++c)
                if (category_slots[c].count() > 0) found = c;
            for (int32_t c = 0; c < types && found < 0; ++c)
                if (category_slots[c].count() > 0) found = c;
        }
        if (found >= 0) select_first_row(found);
    }

    // The most precise filter sets the division: position, then recipe id, type and cuisine class.
    // A position that no longer leads to a recipe falls through to the next filter, and a division
    // of 0 is ignored by set_division(). Without a filter the last division stays, unless it is
    // above the present count.
    if (const Recipe* r = recipe_pos ? recipe_array.get(recipe_pos) : nullptr) {
        const RecipeInfo* info = info_of(r);
        set_division(int16_t(info ? RecipeRes::get_class_division(info->get_first_class()) : 0));
    } else if (const RecipeInfo* info = recipe_id ? recipe_res.get_recipe(recipe_id) : nullptr) {
        set_division(int16_t(RecipeRes::get_class_division(info->get_first_class())));
    } else if (type) {
        set_division(int16_t(RecipeRes::get_type_division(type)));
    } else if (cuisine_class) {
        set_division(int16_t(RecipeRes::get_class_division(cuisine_class)));
    } else if (division > recipe_res.get_division_count()) {
        set_division(1);
    }
    // Paging through divisions makes sense only for an unfiltered book with at least two of them.
    const bool arrows = !cuisine_class && !type && !recipe_id && !recipe_pos && recipe_res.get_division_count() >= 2;
    show_button(prev_division_button, arrows);
    show_button(next_division_button, arrows);
    prev_division_button.pressed = next_division_button.pressed = 0;
}

// Expects a category that has rows. The scroll range is set from its row count before row 1 is
// read, and exactly one tab is left down.
void RecipeIn::select_first_row(int32_t category) {
    for (int32_t i = 0; i < CATEGORIES; ++i)
        category_slots[i].button.pressed = i == category ? 1 : 0;
    current_category = category;
    list_scroll_bar.set_range(1, category_slots[category].count(), 1);
    list_pos = 1;
    current_recipe = get_list_recipe(1);
    mark_rows(category, current_recipe);
    load_recipe_view();
}

void RecipeIn::open_for_current_firm() {
    const Firm* firm = selected_firm();
    // Without a selected firm the class is 0, which opens the book unfiltered.
    open(int16_t(firm ? firm->cuisine_class : 0), 0, 0, 0, 0, 0, nullptr);
}

void RecipeIn::show_recipe(int32_t recipe_pos) {
    // An unknown position leaves the present selection as it is.
    if (!recipe_array.get(recipe_pos)) return;
    current_recipe = recipe_pos;
    for (int32_t c = 0; c < recipe_res.get_type_count() && c < CATEGORIES; ++c) {
        CategorySlot& slot = category_slots[c];
        for (int32_t k = 1; k <= slot.count(); ++k) {
            Button* row = slot.row(k);
            // Rows of all categories are set, so a row marked earlier in another category comes up
            // again. If the recipe were listed twice, the later row would give `list_pos` and
            // `current_category`.
            row->pressed = int32_t(row->user_word_1) == recipe_pos ? 1 : 0;
            if (row->pressed) {
                list_pos = int16_t(k);
                current_category = c;
            }
        }
    }
    for (int32_t i = 0; i < CATEGORIES; ++i)
        category_slots[i].button.pressed = i == current_category ? 1 : 0;
    load_recipe_view();
}

// Forgets the selection but frees nothing; free_lists() does that and in turn keeps
// `current_recipe`.
void RecipeIn::reset_view() {
    list_pos = 0;
    current_category = -1;
    current_recipe = 0;
    shown_price = 0;
    list_open = set_menu_target = menu_mode = 0;
}

void RecipeIn::free_lists() {
    current_category = -1;
    list_pos = 0;
    // The menu mode ends with its lists, so a caller that wants it again has to set it after this
    // call and before open().
    set_menu_target = menu_mode = 0;
    mouse_cursor.set_cursor(1);
    for (int32_t c = 0; c < CATEGORIES; ++c) {
        category_recipe[c] = 0;
        category_slots[c].button.pressed = 0;
        free_rows(category_slots[c]);
    }
    free_ingredient_rows(base_rows);
    free_ingredient_rows(extra_rows);
    if (menu_texture) {
        texture_manager.release(menu_texture);
        menu_texture = nullptr;
    }
    clear_preview();
}

void RecipeIn::free_rows(CategorySlot& slot) {
    // Row numbers start at 1. Going from the last to the first keeps the numbers of the remaining
    // rows valid while rows are removed.
    for (int32_t k = slot.count(); k >= 1; --k) {
        Button* row = slot.row(k);
        row->deinit();
        delete row;
        slot.rows.remove_at(k);
    }
    slot.rows.clear(1);
}

// ---- closing and the division

void RecipeIn::close() {
    if (Recipe* r = get_recipe()) r->flag = 1;
    for (PopUpWin* p : {&duplicate_popup, &zoom_popup, &message_popup})
        p->state &= uint8_t(~PopUpWin::OPEN);
    list_open = 0;
    is_open = 0;
    state = 1;
    set_menu_target = view_only = offer_mode = browse_mode = 0;
    if (supplier_panel.visible) supplier_panel.close();
    // Puts the ordinary buttons back and hides the contest ones that share their places, so the
    // next opening starts from the normal set. The division arrows stay hidden until open()
    // decides on them.
    for (Button* b : {&duplicate_button, &add_to_menu_button, &open_menu_button})
        show_button(*b, true);
    for (Button* b : {&contest_button, &contest_prev_button, &contest_next_button, &prev_division_button,
                      &next_division_button})
        show_button(*b, false);
    free_lists();
    // 0 means that no release is pending, so a frame time of 0 is stored as 1. update() counts
    // TEXTURE_HOLD_MS from here.
    close_time = sys.frame_time_ms ? sys.frame_time_ms : 1;
    list_close_time = 0;
}

void RecipeIn::set_division(int16_t d) {
    // 0 means no division and changes nothing.
    if (d == 0 || d == division) return;
    division = d;
    for (int32_t i = 0; i < recipe_res.get_type_count() && i < CATEGORIES; ++i)
        show_button(category_slots[i].button, RecipeRes::get_type_division(i + 1) == d);
}

// ---- the tick

void RecipeIn::update() {
    const uint32_t now = sys.frame_time_ms;
    // Counts as 0 on the first tick and when the clock has gone back, so the camera does not jump.
    const uint32_t elapsed = last_update_time && now >= last_update_time ? now - last_update_time : 0;
    last_update_time = now;
    if (!is_open) {
        if (close_time != 0 && now - close_time >= TEXTURE_HOLD_MS) {
            textures.release_all();
            close_time = 0;
        }
        return;
    }
    // The two list tabs share one place, so showing one always goes with hiding the other. In a
    // contest, an offer or the view-only and browse modes they are left alone.
    if (!in_contest_round() && !view_only && !offer_mode && !browse_mode) {
        if (menu_mode == 1) {
            show_button(all_recipes_tab, true);
            show_button(menu_recipes_tab, false);
            all_recipes_tab.pressed = menu_recipes_tab.pressed = 0;
            // A menu list needs a firm. When the selected one is gone, the lists are freed and the
            // whole book is opened instead; `menu_mode` must be 0 by then, or open() would build
            // the menu lists again.
            if (!selected_firm()) {
                free_lists();
                current_recipe = 0;
                menu_mode = 0;
                open(0, 0, 0, 0, 0, 0, nullptr);
            }
        } else {
            show_button(all_recipes_tab, false);
            show_button(menu_recipes_tab, true);
            all_recipes_tab.pressed = menu_recipes_tab.pressed = 0;
            menu_recipes_tab.head.enabled = selected_firm() ? 1 : 0;
        }
    }
    // 2 while the zoom is open, 1 otherwise.
    state = zoom_popup.state & PopUpWin::OPEN ? 2 : 1;
    if (dish_actor) {
        turn_camera(view3d, float(elapsed));
        if (zoom_popup.state & PopUpWin::OPEN) turn_camera(zoom_view3d, float(elapsed));
    }
}

void RecipeIn::turn_camera(View3D* view, float elapsed_ms) {
    if (!view) return;
    ViewCamera camera;
    view->get_camera(&camera);
    // One radian in 7000 ms: a tick of 70 ms adds 0.01, and a full turn takes about 44 seconds.
    // Wrapping keeps the angle small however long the book stays open.
    camera.heading = wrap_angle(camera.heading + elapsed_ms / 7000.0f);
    // Aims at the middle height of the dish's model, so high and flat dishes both turn in the
    // centre of the view.
    if (dish_actor && dish_actor->def && dish_actor->def->model)
        camera.target.z = dish_actor->def->model->bound_centre.z;
    view->set_camera(&camera);
}

// ---- the dish preview

void RecipeIn::init_lights() {
    // The old actors are taken out before the scene is reset with new bounds, and the lights are
    // added only after that reset.
    clear_preview();
    plate_scene.reset(&PLATE_BOUNDS);
    if (Light* sun = plate_scene.add_light()) {
        sun->init(Light::DIRECTIONAL);
        sun->heading = sun->tilt = QUARTER_TURN;
        sun->intensity = 1.0f;
        sun->colour[0] = sun->colour[1] = sun->colour[2] = sun->colour[3] = 255;
        sun->set_changed();
    }
    if (Light* ambient = plate_scene.add_light()) {
        ambient->init(Light::AMBIENT);
        ambient->intensity = 1.0f;
        ambient->colour[0] = ambient->colour[1] = ambient->colour[2] = ambient->colour[3] = 255;
        ambient->set_changed();
    }
}

void RecipeIn::remove_preview_actors() {
    // Each actor goes together with its slot: out of the scene first, then out of the array. Both
    // are set to null, so a second call does nothing.
    for (auto [actor, slot] : {std::pair{&dish_actor, &dish_slot}, std::pair{&plate_actor, &plate_slot}}) {
        if (*actor) {
            plate_scene.remove_actor(*actor);
            if (actors) actors->remove(*slot);
            // The entry in `item_preview_array` belongs to the plate and goes with it; removing
            // the dish leaves it alone.
            if (actor == &plate_actor) item_preview_array.set_preview(this, nullptr);
        }
        *actor = nullptr;
        *slot = 0;
    }
}

void RecipeIn::clear_preview() {
    remove_preview_actors();
    // Without `actors` the scene is not set up, as deinit() relies on when it runs before the
    // first init().
    if (actors) plate_scene.reset(nullptr);
}

void RecipeIn::render_preview() {
    if (!is_open || supplier_panel.visible || tutorial_gate_closed() || !view3d) return;
    if (view3d->can_render()) view3d->render(1);
}

void RecipeIn::render_zoom() {
    if (!is_open || !(zoom_popup.state & PopUpWin::OPEN) || tutorial_gate_closed() || !zoom_view3d) return;
    if (zoom_view3d->can_render()) zoom_view3d->render(1);
}

// ---- helpers

Recipe* RecipeIn::get_recipe() const { return recipe_array.get(current_recipe); }

RecipeInfo* RecipeIn::info_of(const Recipe* recipe) { return recipe ? recipe_res.get_recipe(recipe->recipe) : nullptr; }

Firm* RecipeIn::selected_firm() { return city_view.get_selected_firm(); }

int32_t RecipeIn::category_of(const Recipe* recipe) {
    const RecipeInfo* info = info_of(recipe);
    if (!info) return -1;
    // The type depends on the selected firm, so the same recipe can fall into another category
    // after a change of firm.
    const int32_t type = info->get_type_for_firm(selected_firm());
    // Types count from 1 and categories from 0: type 3 is category 2. A type outside the known
    // types or beyond the tabs gives -1.
    return type >= 1 && type <= recipe_res.get_type_count() && type <= CATEGORIES ? type - 1 : -1;
}

CategorySlot* RecipeIn::current_slot() {
    return current_category >= 0 && current_category < CATEGORIES ? &category_slots[current_category] : nullptr;
}

const CategorySlot* RecipeIn::current_slot() const {
    return current_category >= 0 && current_category < CATEGORIES ? &category_slots[current_category] : nullptr;
}

bool RecipeIn::any_popup_open() const {
    // The three states are joined first, so one test of the open bit covers all pop-ups.
    return ((duplicate_popup.state | zoom_popup.state | message_popup.state) & PopUpWin::OPEN) != 0;
}

// Marks rows in one category only and leaves `list_pos` alone, whereas show_recipe() goes through
// the categories and moves the selection.
void RecipeIn::mark_rows(int32_t category, int32_t recipe_pos) {
    if (category < 0 || category >= CATEGORIES) return;
    CategorySlot& slot = category_slots[category];
    for (int32_t k = 1; k <= slot.count(); ++k)
        slot.row(k)->pressed = int32_t(slot.row(k)->user_word_1) == recipe_pos ? 1 : 0;
}

// Handed to the scroll bar as a plain function, so it reaches the bitmaps through the global book
// instead of `this`. The cast holds because it is given only to `list_scroll_bar`, a vertical bar.
int32_t RecipeIn::draw_scroll_bar(ScrollBar* bar, uint8_t layer) {
    return paint_vscroll_skin(static_cast<VScrollBar*>(bar), recipe_menu_interface.panel_set, RECIPE_VSCROLL_SKIN,
                              layer);
}

