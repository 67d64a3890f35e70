/*
 * Runs the build catalogue: the room kind decides the main tabs, the open main tab decides the sub
 * tabs, and the open sub tab decides which table entries fill the grid. Each level reads the
 * selection of the one above, so rebuilding has to go in that order. Selections are indexes from 1
 * with 0 for none, and a button's user_word_1 holds the group, type or table row it stands for.
 * Clicking a cell either puts the city view in a placing mode or writes a wall or floor covering
 * at once. The preview and the areas noted for the tutorial are brought up to date after such
 * changes.
 */
#include "screens/build/InterIn.h"

#include "firm/Firm.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "game/Game.h"
#include "game/Tutorial.h"
#include "interior/Floor.h"
#include "interior/Place.h"
#include "interior/Room.h"
#include "interior/RoomArray.h"
#include "item/FurniRes.h"
#include "item/Item.h"
#include "item/ItemArray.h"
#include "item/ItemRes.h"
#include "mesh/Actor.h"
#include "render/TextureManager.h"
#include "screens/TutorialGate.h"
#include "screens/front/GameOpti.h"
#include "screens/hud/AdventIn.h"
#include "screens/hud/MessagIn.h"
#include "screens/hud/MiniMap.h"
#include "screens/menu/FdMenuIn.h"
#include "screens/menu/RecipeIn.h"
#include "screens/report/ReportIn.h"
#include "screens/report/RestPane.h"
#include "screens/staff/ChefIn.h"
#include "screens/staff/CustomIn.h"
#include "shell/DisplayMode.h"
#include "shell/InputDevice.h"
#include "shell/Sys.h"
#include "tables/ItemSetRes.h"
#include "tables/RoomRes.h"
#include "tables/T_HELP3.h"
#include "tables/TextureRes.h"
#include "ui/BmpRes.h"
#include "ui/Font2D.h"
#include "view/CityView.h"

#include <algorithm>
#include <new>
#include <cstdio>
#include <cstring>

namespace {
constexpr int32_t CAT_KEY_ESCAPE = 27;
constexpr uint32_t CAT_CAPTION_WHITE = 0xFFFFFFFF;
// These are main tab values. The tabs of room kinds 1 to 4 also use 7 to 10, which appear as plain
// numbers in the tables below.
constexpr int32_t CAT_GROUP_SETS = 1, CAT_GROUP_DECOR = 2, CAT_GROUP_ROOM_WALLS = 3,
                  CAT_GROUP_FLOOR_WALLS = 4, CAT_GROUP_LIGHTS = 5, CAT_GROUP_OTHER = 6;
constexpr int32_t CAT_ITEM_CLASS_WALL_BOUND = 9;

// One tab to be made: value ends up in the button's user_word_1, and prefix is the stem to which
// new_tab adds the endings of the bitmap names.
struct CatTabDef {
    int32_t value;
    const char* prefix; // null: a tab without bitmaps
};

// The main tabs of a room kind, left to right; empty for kinds outside -2 and 1-4.
std::vector<CatTabDef> cat_main_tab_defs(int32_t room_kind) {
    // Kind -2 stands for the floor itself rather than a room on it; click_cell then writes
    // coverings to the floor.
    switch (room_kind) {
    case -2:
        return {{1, "m_fur_"}, {2, "m_dec_"}, {4, "m_raw_"}, {5, "m_lg_"}, {6, "m_oth_"}};
    case 1:
        return {{7, "m_eaa_"}, {3, "m_raw_"}};
    case 2:
        return {{8, "m_wc_"}, {3, "m_raw_"}};
    case 3:
        return {{9, "m_wc_"}, {3, "m_raw_"}};
    case 4:
        return {{10, "m_ctr_"}, {3, "m_raw_"}, {5, "m_lg_"}};
    default:
        return {};
    }
}

// Lists the sub tabs of a main tab. Their values are the types that build_grid asks the catalogue
// for, so a group needs at least one sub tab to show any entries, even if that tab has no bitmaps.
std::vector<CatTabDef> cat_sub_tab_defs(int32_t group, int32_t room_kind) {
    switch (group) {
    case 1:
        return {{1, "s_sts_"}, {2, "s_lts_"}};
    case 2:
        return {{3, "s_wm_"}, {4, "s_fp_"}, {5, "s_tm_"}};
    case 3:
        // Room kind 4 offers floor coverings but no wall coverings, so its first sub tab here is
        // type 7.
        if (room_kind == 4) return {{7, "s_flo_"}};
        return {{6, "s_wal_"}, {7, "s_flo_"}};
    case 4:
        return {{6, "s_wal_"}, {7, "s_flo_"}, {8, "s_roo_"}};
    case 5:
        if (room_kind == 4) return {{9, "s_lw_"}, {10, "s_lf_"}};
        return {{9, "s_lw_"}, {10, "s_lf_"}, {11, "s_lt_"}};
    case 6:
        if (cur_game.is_past_campaign2_scenario4()) return {{12, "s_rcp_"}, {13, "s_pf_"}};
        return {{12, nullptr}};
    case 7:
    case 8:
    case 9:
    case 10:
        // Groups 7 to 10 have a single type each, 7 higher than the group: group 7 gives type 14
        // and group 10 gives type 17.
        return {{group + 7, nullptr}};
    default:
        return {};
    }
}

// The help tip (INTHELP title and text numbers) of the first main tab of a room kind.
bool cat_first_tab_tip(int32_t group, int32_t& title, int32_t& text) {
    switch (group) {
    case 7:
        title = 1, text = 2;
        return true;
    case 8:
        title = 7, text = 8;
        return true;
    case 9:
        title = 13, text = 14;
        return true;
    case 10:
        title = 29, text = 30;
        return true;
    default:
        return false;
    }
}

// Rooms and the floor have separate groups for their coverings, 3 and 4. Treating them alike lets
// build_main_tabs keep the tab open across room kinds and lets click_cell share one path.
bool cat_walls_and_floors(int32_t group) {
    return group == CAT_GROUP_ROOM_WALLS || group == CAT_GROUP_FLOOR_WALLS;
}

bool cat_lesson_1_or_2() {
    return cur_game.tutorial_id == 1 || cur_game.tutorial_id == 2;
}

bool cat_tutorial_at(int32_t number, int32_t step) {
    return tutorial_state.tutorial_number == number && tutorial_state.step == step;
}

// A null button gives 0, the same value that stands for no group, type or row.
uint32_t cat_value_of(const Button* b) {
    return b ? b->user_word_1 : 0;
}

// The selected restaurant's floor shown in the view and its storey, 1 at the lowest.
int32_t cat_shown_storey() {
    // With no floor shown, or a storey of 0 or below, the lowest storey is assumed.
    const Floor* shown = city_view.get_place();
    return shown && shown->storey > 0 ? shown->storey : 1;
}
} // namespace

// ---- the game's tables as the catalogue's source

int32_t InterIn::Catalogue::entry_count(int32_t type) {
    return furni_res.get_entry_count(type);
}

bool InterIn::Catalogue::is_of_type(int32_t type, int32_t n) {
    return furni_res.is_entry_of_kind(type, n);
}

bool InterIn::Catalogue::suits_cuisine(int32_t type, int32_t n, int32_t cuisine) {
    return furni_res.is_entry_for_cuisine(type, n, cuisine);
}

bool InterIn::Catalogue::is_available(int32_t type, int32_t n, int32_t kind, int32_t firm_kind,
                                      int32_t storey, int32_t storey_count) {
    return furni_res.is_entry_usable(type, n, kind, firm_kind, storey, storey_count, false);
}

bool InterIn::Catalogue::is_supplied(int32_t type, int32_t n, const Group* group) {
    return furni_res.is_entry_supplied(type, n, group);
}

std::string InterIn::Catalogue::entry_code(int32_t type, int32_t n) {
    // Sets take their code from the set table, because the text lookup returns their display name
    // instead. A number outside the table gives an empty code.
    if (type == FurniRes::SETS_1 || type == FurniRes::SETS_2)
        return n >= 1 && n <= item_set_res.rec_count ? item_set_res[n]->code : "";
    const char *name = "", *description = "";
    furni_res.get_entry_texts(type, n, name, description);
    return name;
}

std::string InterIn::Catalogue::entry_name(int32_t type, int32_t n) {
    const char *name = "", *description = "";
    furni_res.get_entry_texts(type, n, name, description);
    // Sets carry their display name as their name; the others their code.
    if (type == FurniRes::SETS_1 || type == FurniRes::SETS_2) return name;
    // An entry without a description is shown under its code rather than with an empty name.
    return description[0] ? description : name;
}

// Shares the lookup with the overload below, which changes no member, so casting const away here
// leaves the object as it was.
const InterIn::Catalogue& InterIn::source() const {
    return const_cast<InterIn*>(this)->source();
}

// Returns the catalogue set on this object, or else one backed by the game's tables. That fallback
// is static, so all panels without their own catalogue share it.
InterIn::Catalogue& InterIn::source() {
    static Catalogue tables;
    return catalogue ? *catalogue : tables;
}

// ---- life cycle

InterIn::~InterIn() {
    // The lists are freed again after deinit because they may hold buttons even when ready is 0;
    // on lists already cleared this does nothing.
    if (ready) deinit();
    free_list(main_tabs);
    free_list(sub_tabs);
    free_list(cells);
    free_spare_cell_rooms();
}

int32_t InterIn::init() {
    room_kind = 0;
    main_tab = sub_tab = entry = first_visible = 0;
    close_time = 0;
    built = 0;
    member_count = 0;
    bitmap_set = &interior_panel_res;
    // At least one row and one column are kept, because build_grid and layout_grid divide by the
    // column count.
    grid_rows = std::max(1, cur_display_mode.catalogue_rows);
    grid_columns = std::max(1, cur_display_mode.catalogue_columns);
    window = {x1, y1, x2, y2};

    BmpRes* set = bitmap_set;
    // The four tool buttons are placed from the right edge in steps of 28 pixels: 151, 123, 95 and
    // 67.
    move_item_button.init(int16_t(x2 - 151), int16_t(y1 + 9), set, "aitem_up", "aitem_dn", "aitem_hl",
                          nullptr, 1, 0, 0, 1, 1, 0, 0, 0);
    delete_item_button.init(int16_t(x2 - 123), int16_t(y1 + 9), set, "ditem_up", "ditem_dn", "ditem_hl",
                            nullptr, 1, 0, 0, 1, 1, 0, 0, 0);
    change_rooms_button.init(int16_t(x2 - 95), int16_t(y1 + 9), set, "aroom_up", "aroom_dn", "aroom_hl",
                             "aroom_ds", 1, 0, 0, 1, 1, 0, 0, 0);
    change_rooms_button.set_disabled_help_key("aroom_ds");
    delete_rooms_button.init(int16_t(x2 - 67), int16_t(y1 + 9), set, "droom_up", "droom_dn", "droom_hl",
                             "droom_ds", 1, 0, 0, 1, 1, 0, 0, 0);
    delete_rooms_button.set_disabled_help_key("droom_ds");
    close_button.init(int16_t(x2 - 23), int16_t(y1 + 1), set, "close_up", "close_dn", "close_hl", nullptr, 1,
                      0, 0, 1, 1, 0, 0, 0);
    close_button.set_help_key("CloseInt");

    free_list(main_tabs);
    free_list(sub_tabs);
    free_list(cells);
    // The range stays empty until build_grid knows how many rows of cells there are.
    scroll_bar.init(int16_t(x2 - 27), int16_t(y1 + 40), int16_t(x2 - 18), int16_t(y1 + 159), 2,
                    &InterIn::disp_scroll_bar, 0, 1, 1);
    scroll_bar.set_range(0, 0, 0);
    init_preview();
    ready = 1;
    note_tutorial_fields();
    return 1;
}

int32_t InterIn::deinit() {
    // Only a panel that init has set up has preview actors and a scene to tear down, hence the
    // check; ready is cleared further down.
    if (ready) {
        clear_preview();
        preview_scene.deinit();
    }
    scroll_bar.deinit();
    free_list(main_tabs);
    free_list(sub_tabs);
    free_list(cells);
    free_spare_cell_rooms();
    for (Button* b :
         {&move_item_button, &delete_item_button, &change_rooms_button, &delete_rooms_button, &close_button})
        b->deinit();
    panel_texture.release_all();
    deinit_preview();
    release_swatch();
    main_tab = sub_tab = entry = first_visible = 0;
    built = 0;
    ready = 0;
    bitmap_set = nullptr;
    visible = 0;
    drawn = 0;
    areas.clear();
    return 1;
}

// The list owns its buttons: each one is shut down and deleted, and the list is emptied so no dead
// pointers remain.
void InterIn::free_list(std::vector<Button*>& list) {
    for (Button* b : list) {
        b->deinit();
        delete b;
    }
    list.clear();
}

// Builds a cell in memory left by an earlier one when there is some, otherwise in fresh raw
// memory. The Button is constructed anew either way, so nothing of the former cell carries over.
Button* InterIn::new_cell() {
    void* room = nullptr;
    if (spare_cell_rooms.empty()) {
        room = ::operator new(sizeof(Button));
    } else {
        room = spare_cell_rooms.back();
        spare_cell_rooms.pop_back();
    }
    return new (room) Button;
}

// Destroys the cells but keeps their memory for new_cell. A pointer to an old cell must not be
// used after this, since the same address may soon hold a different entry.
void InterIn::take_back_cells() {
    for (Button* b : cells) {
        b->deinit();
        // The destructor has to run here, because new_cell constructs over this memory without
        // looking at what was in it.
        b->~Button();
        spare_cell_rooms.push_back(b);
    }
    cells.clear();
}

// The Buttons in these blocks are already destroyed, so only the raw memory is released, with the
// counterpart of the operator new in new_cell.
void InterIn::free_spare_cell_rooms() {
    for (void* room : spare_cell_rooms)
        ::operator delete(room);
    spare_cell_rooms.clear();
}

void InterIn::select_room(int32_t kind) {
    // While built is 0, open refreshes the preview itself; once it is set to 1 at the end, an open
    // that follows leaves out that work.
    built = 0;
    room_kind = int16_t(kind);
    // Passing true keeps the player on the same group and type where the new room kind has them
    // too.
    build_main_tabs(true);
    build_sub_tabs(true);
    build_grid();
    if (!visible) light_preview_scene();
    refresh_preview();
    built = 1;
}

void InterIn::close_other_panels() {
    // One time is taken for all panels, so those closed together carry the same closing time.
    const uint32_t now = sys.frame_time_ms;
    if (chef_panel.is_open) {
        chef_panel.close();
        chef_panel.close_tick = now;
    }
    if (food_menu_interface.is_open) {
        // Popups and sub windows are closed before the menu they belong to.
        food_menu_interface.close_popups();
        food_menu_interface.close_sub_windows();
        food_menu_interface.close();
        food_menu_interface.close_time = now;
    }
    if (recipe_menu_interface.is_open) {
        recipe_menu_interface.close();
        recipe_menu_interface.free_lists();
        recipe_menu_interface.close_time = now;
    }
    if (game_option_menu.visible) {
        game_option_menu.close();
        game_option_menu.close_time = now;
    }
    if (customer_panel.is_open) {
        customer_panel.close();
        customer_panel.close_tick = now;
    }
    if (restaurant_panel.visible) restaurant_panel.close();
    if (adventure_panel.visible) {
        adventure_panel.close();
        adventure_panel.reset_selection();
    }
    if (mini_map.visible) mini_map.close();
    if (report_panel.is_visible()) report_panel.close();
    if (message_panel.is_open()) {
        message_panel.close();
        message_panel.close_time = now;
    }
}

void InterIn::open() {
    close_other_panels();
    // select_room has already prepared the preview when built is set, so it is prepared here only
    // otherwise.
    if (!built) {
        light_preview_scene();
        refresh_preview();
    }
    visible = 1;
    drawn = 0;
    note_tutorial_fields();
}

void InterIn::close() {
    close_time = sys.frame_time_ms;
    // Zero means that no release is pending, so a panel closed at time 0 records 1; otherwise
    // update would not release its texture.
    if (!close_time) close_time = 1;
    // Going back to the plain interior mode ends any placing, moving or deleting begun from the
    // panel.
    city_view.set_mode(CV_MODE_INTERIOR);
    release_swatch();
    clear_preview();
    visible = 0;
    drawn = 0;
    note_tutorial_fields();
}

void InterIn::update() {
    Firm* firm = city_view.get_selected_firm();
    if (visible) {
        // A change of restaurant while the bar is open shows the new one's floor.
        if (firm && firm != city_view.cached_selected_firm) {
            // The mode is reset first, then the catalogue is rebuilt for the new restaurant's
            // floor, since cuisine, firm kind and storeys all affect which entries are listed.
            set_view_mode(CV_MODE_INTERIOR);
            select_room(-2);
            open();
        }
    } else if (close_time && sys.frame_time_ms - close_time > TEXTURE_HOLD_MS) {
        // The panel texture is held for TEXTURE_HOLD_MS after closing, so a quick reopening still
        // finds it. Setting close_time to 0 makes the release happen once per closing.
        panel_texture.release_all();
        close_time = 0;
    }
    // Scaling by the elapsed time keeps the turning speed the same at different frame rates. A
    // single model and the members of a set both count as something to turn.
    if (model_actor || member_actors[0]) turn_preview(float(sys.elapsed_ms) * TURN_PER_MS);
}

bool InterIn::tutorial_gate() const {
    return tutorial_gate_closed();
}

void InterIn::set_view_mode(int32_t mode) {
    city_view.set_mode(mode);
}

// ---- tabs and grid

Button* InterIn::new_tab(std::vector<Button*>& list, int16_t x, int16_t y, const char* prefix,
                         const char* disabled, uint32_t value) {
    Button* b = new Button;
    // A tab without a prefix skips init, but still joins the list with its value, so main_group
    // and sub_type can read it.
    if (prefix) {
        char up[16], dn[16], hl[16], ds[16];
        std::snprintf(up, sizeof(up), "%sup", prefix);
        std::snprintf(dn, sizeof(dn), "%sdn", prefix);
        std::snprintf(hl, sizeof(hl), "%shl", prefix);
        // The ending for the disabled bitmap comes from the caller: "m_fur_" with "d" gives
        // "m_fur_d", and "s_sts_" with "ds" gives "s_sts_ds".
        std::snprintf(ds, sizeof(ds), "%s%s", prefix, disabled);
        b->init(x, y, bitmap_set, up, dn, hl, ds, 0, 0, 0, 1, 1, 0, 0, 0);
    }
    b->user_word_1 = value;
    list.push_back(b);
    return b;
}

void InterIn::build_main_tabs(bool keep) {
    // The old group has to be read before the buttons are freed, because main_group takes it from
    // the selected one.
    const int32_t old_group = main_group();
    free_list(main_tabs);
    main_tab = 0;
    const std::vector<CatTabDef> defs = cat_main_tab_defs(room_kind);
    for (size_t i = 0; i < defs.size(); ++i) {
        Button* b = new_tab(main_tabs, int16_t(x1 + 128 + 40 * int32_t(i)), int16_t(y1 + 4), defs[i].prefix,
                            "d", uint32_t(defs[i].value));
        int32_t title = 0, text = 0;
        if (i == 0 && cat_first_tab_tip(defs[i].value, title, text))
            b->set_help_text(t_help3.get_text("INTHELP", title), t_help3.get_text("INTHELP", text));
    }
    // Looks for the former group among the new tabs. Groups 3 and 4 match each other, so going
    // from a room's coverings to the floor keeps the coverings open.
    if (keep && old_group) {
        for (size_t i = 0; i < main_tabs.size() && !main_tab; ++i) {
            const int32_t g = int32_t(cat_value_of(main_tabs[i]));
            if (g == old_group || (cat_walls_and_floors(g) && cat_walls_and_floors(old_group)))
                main_tab = int16_t(i + 1);
        }
    }
    if (!main_tab && !main_tabs.empty()) main_tab = 1;
    if (main_tab) main_tabs[size_t(main_tab - 1)]->pressed = 1;

    // The first lessons keep the player off the furniture and the walls and floors of the floor.
    const int32_t g = main_group();
    if (cur_game.campaign_id == 1 && cat_lesson_1_or_2() && room_kind == -2 &&
        (g == CAT_GROUP_SETS || g == CAT_GROUP_FLOOR_WALLS)) {
        // Steps 12 and 13 of the first tutorial lead to the lights; at other times the decor tab
        // is opened instead.
        const int32_t wanted =
            tutorial_state.tutorial_number == 1 && (tutorial_state.step == 12 || tutorial_state.step == 13)
                ? CAT_GROUP_LIGHTS
                : CAT_GROUP_DECOR;
        for (int32_t i = int32_t(main_tabs.size()); i >= 1; --i)
            if (int32_t(cat_value_of(main_tabs[size_t(i - 1)])) == wanted) {
                // main_tab is at least 1 here, because g could only match a group if a tab was
                // selected.
                main_tabs[size_t(main_tab - 1)]->pressed = 0;
                main_tab = int16_t(i);
                main_tabs[size_t(i - 1)]->pressed = 1;
                break;
            }
    }
}

void InterIn::build_sub_tabs(bool keep) {
    const int32_t old_type = sub_type();
    free_list(sub_tabs);
    sub_tab = 0;
    const int32_t group = main_group();
    // With no main tab the sub tabs stay empty and sub_tab stays 0, which makes build_grid produce
    // an empty grid.
    if (group < 1 || group > 10) return;
    const std::vector<CatTabDef> defs = cat_sub_tab_defs(group, room_kind);
    for (size_t i = 0; i < defs.size(); ++i)
        new_tab(sub_tabs, int16_t(x1 + 352 + 32 * int32_t(i)), int16_t(y1 + 12), defs[i].prefix, "ds",
                uint32_t(defs[i].value));
    if (keep && old_type)
        for (size_t i = 0; i < sub_tabs.size() && !sub_tab; ++i)
            if (int32_t(cat_value_of(sub_tabs[i])) == old_type) sub_tab = int16_t(i + 1);
    if (!sub_tab && !sub_tabs.empty()) sub_tab = 1;
    if (sub_tab) sub_tabs[size_t(sub_tab - 1)]->pressed = 1;

    // At this tutorial step the first kind of sets gives way to the second, even if the first was
    // the one kept from before.
    if (cat_tutorial_at(4, 5) && sub_type() == 1) {
        for (int32_t i = int32_t(sub_tabs.size()); i >= 1; --i)
            if (cat_value_of(sub_tabs[size_t(i - 1)]) == 2) {
                sub_tabs[size_t(sub_tab - 1)]->pressed = 0;
                sub_tab = int16_t(i);
                sub_tabs[size_t(i - 1)]->pressed = 1;
                break;
            }
    }
}

int32_t InterIn::main_group() const {
    return main_tab >= 1 && main_tab <= int32_t(main_tabs.size())
               ? int32_t(cat_value_of(main_tabs[size_t(main_tab - 1)]))
               : 0;
}

int32_t InterIn::sub_type() const {
    return sub_tab >= 1 && sub_tab <= int32_t(sub_tabs.size())
               ? int32_t(cat_value_of(sub_tabs[size_t(sub_tab - 1)]))
               : 0;
}

// Returns the table row of the selected cell, not its place in the grid. The two differ because
// build_grid leaves out entries and lists rows from the highest down.
int32_t InterIn::chosen_row() const {
    return entry >= 1 && entry <= int32_t(cells.size()) ? int32_t(cat_value_of(cells[size_t(entry - 1)])) : 0;
}

// The cell count caps the result, so a last page that is only partly filled ends at its last cell.
int32_t InterIn::end_shown_cell() const {
    return std::min(int32_t(cells.size()), first_shown_cell() + page_rows() * grid_columns);
}

// Wall coverings use taller cells, so they get one row fewer, though one row remains even if the
// grid has just one.
int32_t InterIn::page_rows() const {
    return sub_type() == TYPE_WALLS ? std::max(1, grid_rows - 1) : grid_rows;
}

int32_t InterIn::cell_height() const {
    return sub_type() == TYPE_WALLS ? TALL_CELL_HEIGHT : CELL_SIZE;
}

void InterIn::build_grid() {
    // The type and all filters may have changed, so the cells are made again from scratch and the
    // former selection is dropped.
    take_back_cells();
    entry = 0;
    const int32_t type = sub_type();
    Catalogue& src = source();
    if (type) {
        const Firm* firm = city_view.get_selected_firm();
        // Without a selected restaurant the filters fall back to cuisine 0, firm kind 0 and a
        // single storey.
        const int32_t cuisine = firm ? firm->cuisine_class : 0;
        const int32_t firm_kind = firm ? firm->firm_kind : 0;
        const int32_t storeys = firm ? firm->get_floor_count() : 1;
        const Group* group = group_array.get(1);
        const int32_t storey = cat_shown_storey();
        const bool texture_type = type == TYPE_WALLS || type == TYPE_FLOORS;
        // Counting down puts the highest table rows first. An entry has to pass all four checks to
        // get a cell.
        for (int32_t n = src.entry_count(type); n >= 1; --n) {
            if (!src.is_of_type(type, n) || !src.suits_cuisine(type, n, cuisine) ||
                !src.is_available(type, n, room_kind, firm_kind, storey, storeys) ||
                !src.is_supplied(type, n, group))
                continue;
            Button* b = new_cell();
            // Cells start at the corner 0, 0; layout_grid moves those on the current page into
            // place.
            b->init_custom(0, 0, CELL_SIZE - 1, int16_t(cell_height() - 1), &InterIn::disp_item_cell, 0, 0, 0,
                           1, 1);
            b->user_word_1 = uint32_t(n);
            // The code is marked by kind: "#" goes before wall and floor coverings, "_" before
            // other entries.
            const std::string caption = std::string(texture_type ? "#" : "_") + src.entry_code(type, n);
            b->set_text(caption.c_str(), &font_verdana_10_bold, CAT_CAPTION_WHITE, 0, 0, 0, 0, 0);
            b->set_help_text(src.entry_name(type, n).c_str(), t_help3.get_text("INTHELP", 19));
            cells.push_back(b);
        }
    }
    if (!cells.empty()) {
        entry = 1;
        cells[0]->pressed = 1;
    }
    // This is 1 when there are cells and 0 for an empty grid, which layout_grid and detect take as
    // nothing to show.
    first_visible = entry;
    layout_grid();
    const int32_t count = int32_t(cells.size());
    scroll_bar.page = page_rows();
    // The upper end is the index of the last row: 10 cells in 4 columns make 3 rows, so (10 + 3) /
    // 4 - 1 = 2. An empty grid gets -1.
    scroll_bar.set_range(0, count ? (count + grid_columns - 1) / grid_columns - 1 : -1, 0);
    release_swatch();
    note_tutorial_fields();
}

void InterIn::layout_grid() {
    const int32_t count = int32_t(cells.size());
    const int32_t h = cell_height(), page = page_rows() * grid_columns;
    if (first_visible >= 1) {
        const int32_t last = std::min(first_visible + page - 1, count);
        for (int32_t i = first_visible; i <= last; ++i) {
            // k counts from the first cell on the page. With 4 columns and first_visible 5, cell
            // 10 has k 5 and lands in column 1 of row 1, both counted from 0.
            const int32_t k = i - first_visible;
            const int32_t cx = grid_x() + CELL_STEP * (k % grid_columns);
            const int32_t cy = grid_y() + (h + 8) * (k / grid_columns);
            Button* b = cells[size_t(i - 1)];
            b->move(int16_t(cx), int16_t(cy), int16_t(cx + CELL_SIZE - 1), int16_t(cy + h - 1), 0);
            // The hit area moves along with the picture. Cells off the page are not touched and
            // keep their old rectangles, so they must not be tested for clicks.
            b->set_hit_rect(int16_t(cx), int16_t(cy), int16_t(cx + CELL_SIZE - 1), int16_t(cy + h - 1), 0);
        }
    }
    const int32_t rows_shown = page_rows();
    // The final 8 is the gap after the last column or row, which does not belong to the area: 3
    // rows of height h cover 3h + 16 pixels.
    scroll_bar.set_wheel_area(int16_t(grid_x()), int16_t(grid_y()),
                              int16_t(grid_x() + grid_columns * (CELL_SIZE + 8) - 8),
                              int16_t(grid_y() + rows_shown * (h + 8) - 8));
    note_tutorial_fields();
}

// ---- clicks

std::array<InterIn::Tool, 4> InterIn::tools() {
    // Pairs each tool button with the view mode it starts; detect tries them in this order.
    return {{{&move_item_button, CV_MODE_ITEM_MOVE},
             {&delete_item_button, CV_MODE_ITEM_DELETE},
             {&change_rooms_button, CV_MODE_ROOM_ADJUST},
             {&delete_rooms_button, CV_MODE_ROOM_DELETE}}};
}

void InterIn::click_tool(int32_t mode) {
    set_view_mode(mode);
}

void InterIn::click_main_tab(int32_t i) {
    if (i < 1 || i > int32_t(main_tabs.size())) return;
    // Clicking the open tab again skips the rebuild and keeps the chosen cell, but still refreshes
    // the preview and resets the view mode.
    if (i != main_tab) {
        if (main_tab) main_tabs[size_t(main_tab - 1)]->pressed = 0;
        main_tab = int16_t(i);
        // Passing false opens the first sub tab of the new group instead of looking for the former
        // type.
        build_sub_tabs(false);
        build_grid();
    }
    main_tabs[size_t(i - 1)]->pressed = 1;
    refresh_preview();
    set_view_mode(CV_MODE_INTERIOR);
    note_tutorial_fields();
}

void InterIn::click_sub_tab(int32_t i) {
    if (i < 1 || i > int32_t(sub_tabs.size())) return;
    if (i != sub_tab) {
        if (sub_tab) sub_tabs[size_t(sub_tab - 1)]->pressed = 0;
        sub_tab = int16_t(i);
        build_grid();
    }
    sub_tabs[size_t(i - 1)]->pressed = 1;
    refresh_preview();
    // Ends a placing mode left from an earlier cell, so the view does not go on placing an entry
    // from the tab just left.
    set_view_mode(CV_MODE_INTERIOR);
    note_tutorial_fields();
}

void InterIn::delete_set_ghosts() {
    // The loop takes the pointers by reference so that the view's own slots are set to null; a
    // copy would leave them pointing at deleted actors.
    for (Actor*& ghost : city_view.set_ghosts)
        if (ghost) {
            city_view.delete_actor(ghost);
            ghost = nullptr;
        }
}

void InterIn::delete_item_ghost() {
    if (city_view.place_ghost) {
        city_view.delete_actor(city_view.place_ghost);
        city_view.place_ghost = nullptr;
    }
}

void InterIn::click_cell(int32_t i) {
    if (i < 1 || i > int32_t(cells.size())) return;
    const int32_t row = int32_t(cat_value_of(cells[size_t(i - 1)]));
    const int32_t group = main_group(), type = sub_type();
    if (group == CAT_GROUP_SETS) {
        // Ghosts of the set chosen before go first, as they show its members and not those of the
        // new set.
        delete_set_ghosts();
        city_view.place_item_set = int16_t(row);
        set_view_mode(CV_MODE_SET_PLACE);
    } else if (cat_walls_and_floors(group) && type == TYPE_ROOMS) {
        city_view.room_kind_shown = int16_t(row);
        set_view_mode(CV_MODE_ROOM_BUILD);
    } else if (cat_walls_and_floors(group) && (type == TYPE_WALLS || type == TYPE_FLOORS)) {
        Floor* floor = city_view.get_open_floor();
        // Kind -2 means the covering is for the open floor; other kinds need the selected room.
        Room* room = room_kind == -2 ? nullptr : room_array.get(city_view.selected_room);
        int16_t* target = nullptr;
        if (type == TYPE_WALLS)
            target = room ? &room->wall_texture : floor ? &floor->wall_texture : nullptr;
        else
            target = room ? &room->floor_texture : floor ? &floor->floor_texture : nullptr;
        // A room kind without a room must not fall through to the floor chosen above, so nothing
        // is written.
        if (room_kind != -2 && !room) target = nullptr;
        // Choosing the covering already in place changes nothing, which avoids a needless refresh
        // and the remaking of actors.
        if (target && *target != row) {
            *target = int16_t(row);
            // A floor written while the view refreshes its cells live is redrawn already.
            if (type == TYPE_WALLS || !city_view.live_cell_refresh()) city_view.refresh(1);
            // Wall-bound items take the new wall covering when their actors are made again.
            if (type == TYPE_WALLS && floor)
                for (const ItemRef& ref : floor->items) {
                    Item* item = item_array.get(ref.recno);
                    // References to missing items, items of other classes and items without an
                    // actor are passed over.
                    if (!item || item->item_class != CAT_ITEM_CLASS_WALL_BOUND || !item->actor_id) continue;
                    city_view.delete_actor(city_view.get_actor(item->actor_id));
                    // The number is cleared together with the actor, so the item counts as having
                    // none and does not refer to a deleted one.
                    item->actor_id = 0;
                }
        }
        release_swatch();
    } else {
        delete_item_ghost();
        city_view.place_item_type = int16_t(row);
        set_view_mode(CV_MODE_ITEM_PLACE);
    }
    // The old cell is released before the new one is pressed, so clicking the selected cell again
    // leaves it pressed.
    if (entry >= 1 && entry <= int32_t(cells.size())) cells[size_t(entry - 1)]->pressed = 0;
    entry = int16_t(i);
    cells[size_t(i - 1)]->pressed = 1;
    refresh_preview();
    note_tutorial_fields();
}

// ---- the campaign's locks

void InterIn::apply_campaign_locks() {
    // Furniture sets and floor coverings are unlocked first, so a lock set on an earlier pass does
    // not outlast its scenario; the last block may lock them again.
    for (Button* b : main_tabs) {
        const uint32_t g = cat_value_of(b);
        if (g == CAT_GROUP_SETS || g == CAT_GROUP_FLOOR_WALLS) b->head.enabled = 1;
    }
    const int32_t campaign = cur_game.campaign_id, scenario = cur_game.scenario_id;
    const bool early = campaign == 1 && scenario >= 1 && scenario <= 4;
    for (int32_t i = int32_t(sub_tabs.size()); i >= 1; --i) {
        Button* b = sub_tabs[size_t(i - 1)];
        if (cat_value_of(b) != TYPE_ROOMS) continue;
        if (early) b->set_disabled_help_key("s_roo_ds");
        // Building rooms is closed in scenarios 1 to 4 of campaign 1 and open otherwise. The two
        // buttons for changing and deleting rooms follow the same rule.
        b->head.enabled = early ? 0 : 1;
        break;
    }
    change_rooms_button.head.enabled = delete_rooms_button.head.enabled = early ? 0 : 1;

    // Applies to scenarios 1 and 2 of campaign 1 and to campaigns other than 1 and 2, provided a
    // scenario is set. Within these, the tabs are locked only during lessons 1 and 2.
    if (scenario != 0 &&
        ((campaign == 1 && (scenario == 1 || scenario == 2)) || (campaign != 1 && campaign != 2))) {
        const bool lesson = cat_lesson_1_or_2();
        for (Button* b : main_tabs) {
            const uint32_t g = cat_value_of(b);
            if (g == CAT_GROUP_SETS || g == CAT_GROUP_FLOOR_WALLS || g == CAT_GROUP_OTHER) {
                b->set_disabled_help_key(g == CAT_GROUP_SETS          ? "m_fur_d"
                                         : g == CAT_GROUP_FLOOR_WALLS ? "m_raw_d"
                                                                      : "m_oth_d");
                b->head.enabled = lesson ? 0 : 1;
            } else if (g == CAT_GROUP_LIGHTS) {
                // Step 13 of the first tutorial needs the lights, and build_main_tabs opens that
                // tab then, so it is exempt from the lesson lock.
                if (cat_tutorial_at(1, 13)) {
                    b->head.enabled = 1;
                } else {
                    b->set_disabled_help_key("m_lg_d");
                    b->head.enabled = lesson ? 0 : 1;
                }
            }
        }
    }
}

// ---- input

int32_t InterIn::detect(uint8_t flag) {
    // Returns 1 when the panel has taken the input and 0 when it is left for others. The first
    // control that responds ends the search, so one call carries out one action at most.
    if (tutorial_gate() || flag) return 0;
    InputDevice& in = input_device;
    // Noted before the controls are asked and used at the very end: a press inside the panel that
    // hits no control still counts as taken.
    const bool press_inside = in.get_press_count_in_area(x1, y1, x2, y2, BUTTON_LEFT) != 0;

    for (const Tool& t : tools()) {
        if (t.button->detect() == 1) {
            click_tool(t.mode);
            return 1;
        }
    }
    if (close_button.detect() == 1 || in.event_char == CAT_KEY_ESCAPE) {
        // The key event is wiped so the same Escape does not also act on whatever reads the input
        // next.
        in.event_char = 0;
        in.event_key = 0;
        close();
        return 1;
    }
    for (int32_t i = int32_t(main_tabs.size()); i >= 1; --i) {
        Button* b = main_tabs[size_t(i - 1)];
        if (b->detect()) {
            click_main_tab(i);
            return 1;
        }
    }
    for (int32_t i = int32_t(sub_tabs.size()); i >= 1; --i) {
        Button* b = sub_tabs[size_t(i - 1)];
        if (b->detect()) {
            click_sub_tab(i);
            return 1;
        }
    }
    if (first_visible >= 1) {
        // Only the cells on the current page are tested, as the others still have rectangles from
        // where they were last laid out.
        const int32_t last =
            std::min<int32_t>(first_visible + page_rows() * grid_columns - 1, int32_t(cells.size()));
        for (int32_t i = first_visible; i <= last; ++i)
            if (cells[size_t(i - 1)]->detect()) {
                click_cell(i);
                return 1;
            }
    }
    if (!cells.empty() && scroll_bar.detect()) {
        // The scroll bar counts rows from 0 and cells count from 1: position 3 with 4 columns
        // makes cell 13 the first one shown.
        first_visible = int16_t(scroll_bar.position * grid_columns + 1);
        layout_grid();
        return 1;
    }
    // Dragging over the preview turns it.
    const int32_t px1 = x1 + 19, py1 = y1 + 43, px2 = x1 + 106, py2 = y1 + 130;
    if (in.is_button_down(BUTTON_LEFT) && in.event_is_mouse && in.mouse_x > px1 && in.mouse_x < px2 &&
        in.mouse_y > py1 && in.mouse_y < py2) {
        // With an empty grid there is nothing to turn, but the drag is still taken.
        if (entry) {
            // A drag of 40 pixels gives a turn of 0.1; the clamp keeps a sudden jump of the mouse
            // from spinning the model.
            const float turn = float(in.delta_x) / 400.0f;
            turn_preview(std::clamp(turn, -MAX_DRAG_TURN, MAX_DRAG_TURN));
        }
        return 1;
    }
    return press_inside ? 1 : 0;
}

// ---- what the tutorial steps read

void InterIn::note_tutorial_fields() {
    window = {x1, y1, x2, y2};
    // The areas are rebuilt from nothing, so a button that has not been created leaves no outdated
    // rectangle behind.
    areas.clear();
    if (close_button.created)
        areas.set("CloseInt", close_button.x1, close_button.y1, close_button.x2, close_button.y2);
    if (change_rooms_button.created)
        areas.set("IRoomBld", change_rooms_button.x1, change_rooms_button.y1, change_rooms_button.x2,
                  change_rooms_button.y2);
    if (delete_rooms_button.created)
        areas.set("IRoomDel", delete_rooms_button.x1, delete_rooms_button.y1, delete_rooms_button.x2,
                  delete_rooms_button.y2);
}
