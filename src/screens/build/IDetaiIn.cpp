/*
 * Runs the window for one placed item: it opens on an item number, takes input for one of three
 * modes, and on confirm writes ornaments or lamp settings over the chosen scope. open() stores the
 * mode and item number, then builds the lists and the preview from them; detect() handles the
 * parts common to the modes before passing on to the current mode's handler. The item is kept as a
 * number and looked up again at each use, so it may vanish while the window is up. An ornament
 * confirm goes in two stages, first a work list of cells and then the changes on the floors, so
 * the money check comes before the first change. Lamp changes are written straight from the slider
 * positions.
 */
#include "screens/build/IDetaiIn.h"

#include "firm/Firm.h"
#include "firm/FirmTuning.h"
#include "firm/Franchise.h"
#include "firm/Group.h"
#include "firm/GroupArray.h"
#include "interior/Floor.h"
#include "interior/FloorArray.h"
#include "item/Item.h"
#include "item/ItemArray.h"
#include "item/ItemLight.h"
#include "item/ItemRes.h"
#include "item/PlacedItemSet.h"
#include "render/Light.h"
#include "screens/TutorialGate.h"
#include "screens/build/InterIn.h"
#include "shell/DisplayMode.h"
#include "shell/InputDevice.h"
#include "shell/Sys.h"
#include "tables/T_BASIC.h"
#include "tables/T_IDETAIL.h"
#include "tables/UnitConstants.h"
#include "ui/BmpRes.h"
#include "ui/Font2D.h"
#include "view/CityView.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {
// Item types the ornament list offers. 68 is also SMALL_LAMP_TYPE, so such a lamp can be put on a
// table, while set_light() leaves it alone.
constexpr int32_t IDP_ORNAMENT_TYPES[] = {43, 68, 70};

bool idp_is_ornament_type(int32_t type) {
    return std::find(std::begin(IDP_ORNAMENT_TYPES), std::end(IDP_ORNAMENT_TYPES), type) !=
           std::end(IDP_ORNAMENT_TYPES);
}

// Records count from 1. Numbers outside the table, such as the 0 that chosen_ornament_record()
// gives for none, come back as null, so callers test the pointer and not the number.
ItemInfo* idp_info(int32_t record) {
    return record >= 1 && record <= item_res.item_count ? item_res.get_item(record) : nullptr;
}

// Recognises a placed ornament by its type letter, with tableware ruled out because it would
// otherwise pass the letter test too. This is a different test from the type list above, which
// only picks what to offer. The cast is there to call as_tableware() on a const item.
bool idp_is_ornament_item(const Item& item) {
    return item_res.get_type_letter(item.item_type) == 'O' && !const_cast<Item&>(item).as_tableware();
}

// The limit is cut to a whole number because the slider it bounds works in whole positions.
int32_t idp_max_radius() {
    return int32_t(unit_constants.light_max_radius);
}
int32_t idp_max_intensity() {
    return int32_t(unit_constants.light_max_intensity);
}

// A left press outside the box, or a right click anywhere: what closes an open list.
bool idp_press_outside(int32_t bx1, int32_t by1, int32_t bx2, int32_t by2) {
    const InputDevice& in = input_device;
    // The first test covers the whole coordinate range, so it means "pressed anywhere"; the second
    // takes the box out of it. A left press inside the box therefore leaves the list open for its
    // rows to handle.
    return (in.is_pressed_in_area(INT16_MIN, INT16_MIN, INT16_MAX, INT16_MAX, BUTTON_LEFT) &&
            !in.is_pressed_in_area(bx1, by1, bx2, by2, BUTTON_LEFT)) ||
           in.is_clicked(BUTTON_RIGHT);
}

// Items of every storey of the restaurant, each storey and its items from the last to the first.
template <class Visit> void idp_walk_firm(const Firm& firm, Visit visit) {
    // Floors and items are numbered from 1, and gaps in either are skipped. The visitor gets a
    // changeable item even though the restaurant is const, which set_light() relies on.
    for (int32_t f = firm.floors.count; f >= 1; --f)
        if (Floor* floor = firm.get_floor(f))
            for (int32_t n = int32_t(floor->items.size()); n >= 1; --n)
                if (Item* item = floor->get_item(n)) visit(*item);
}
} // namespace

// ---- the game's floors

int32_t IDetaiIn::FloorOps::ornament_at(Floor& floor, int32_t x, int32_t y) {
    // Goes from the last item to the first, so if two ornaments cover the cell the later one is
    // reported. An ornament already marked REMOVING is passed over, which makes its cell count as
    // empty. The bounds are inclusive, and the result is the item number, not the `item_res`
    // record.
    for (int32_t n = int32_t(floor.items.size()); n >= 1; --n) {
        Item* item = floor.get_item(n);
        if (!item || !idp_is_ornament_item(*item) || (item->state_flags & Item::REMOVING)) continue;
        if (x >= item->x1 && x <= item->x2 && y >= item->y1 && y <= item->y2) return item->recno;
    }
    return 0;
}

bool IDetaiIn::FloorOps::can_remove(Floor& floor, Item& item) {
    return floor.can_remove_item(item);
}

void IDetaiIn::FloorOps::remove(Floor& floor, int32_t item_recno) {
    floor.remove_item_by_id(item_recno, true, false);
}

// The 0 after the record is the facing, and place() passes the same one. The two must agree, or
// the check would be about a different footprint from the one that is put down.
bool IDetaiIn::FloorOps::can_place(Floor& floor, int32_t n, int32_t x, int32_t y) {
    return floor.check_item_placement(n, 0, x, y);
}

int32_t IDetaiIn::FloorOps::place(Floor& floor, int32_t n, int32_t x, int32_t y) {
    return floor.add_item(n, 0, x, y, 1, 0);
}

// The player is group 1. Without that group the cash reads as 0, so an ornament order with a cost
// above zero is refused.
float IDetaiIn::FloorOps::cash() {
    const Group* player = group_array.get(1);
    return player ? player->get_cash() : 0.0f;
}

// The fallback is one static object shared by every panel. A replacement set in floor_ops is only
// borrowed: the panel does not delete it, so it must outlive its use here.
IDetaiIn::FloorOps& IDetaiIn::ops() {
    static FloorOps game_floors;
    return floor_ops ? *floor_ops : game_floors;
}

// ---- life cycle

int32_t IDetaiIn::init() {
    x1 = X1, y1 = Y1, x2 = X2, y2 = Y2;
    // Corners are inclusive, hence the + 1: 247 - 8 + 1 gives a width of 240, and 439 - 32 + 1 a
    // height of 408.
    w = int16_t(x2 - x1 + 1), h = int16_t(y2 - y1 + 1);
    scale = 0;
    // Must be set before the buttons are initialised below, since each of them is handed this
    // bitmap set.
    bitmap_set = &item_detail_panel_res;
    panel_texture.release_all();
    panel_texture.close_time = 0;
    close_time = 0;
    struct ButtonLook {
        Button* button;
        int16_t x, y;
        const char *up, *down, *over, *key;
    };
    // Position, the three looks and the help key of each button. The confirm button's key here is
    // only a starting value: detect() replaces it to suit the mode.
    const ButtonLook looks[] = {
        {&close_button, 225, 33, "closU", "closD", "closO", "CloseInt"},
        {&confirm_button, 113, 399, "yayU", "yayD", "yayO", "okD"},
        {&scope_prev_button, 25, 368, "ArLeUn", "ArLeSe", "ArLeH", "IDPAPPLY"},
        {&scope_next_button, 207, 368, "ArRiUn", "ArRiSe", "ArRiH", "IDNAPPLY"},
        {&ornament_prev_button, 68, 307, "ArLeUn", "ArLeSe", "ArLeH", "IDPAMENT"},
        {&ornament_next_button, 204, 307, "ArRiUn", "ArRiSe", "ArRiH", "IDNAMENT"},
    };
    for (const ButtonLook& s : looks) {
        s.button->init(s.x, s.y, bitmap_set, s.up, s.down, s.over, nullptr, 0, 0, 0, 1, 1, 0, 0, 0);
        s.button->set_help_key(s.key);
    }
    // The scope list has at most four entries and SCOPE_ROWS is four, so it fits without
    // scrolling. That is why this bar gets an empty rectangle and no draw function.
    scope_scroll.init(0, 0, 0, 0, SCOPE_ROWS, nullptr, 0, 1, 0);
    scope_scroll.set_range(1, 0, 1);
    // The range is a placeholder here; build_ornament_list() sets the real one when the panel
    // opens.
    ornament_scroll.init(209, 327, 218, 486, ORNAMENT_ROWS, &IDetaiIn::draw_scroll_bar, 0, 1, 1);
    ornament_scroll.set_range(1, 1, 1);
    preview.init(24, 72, 223, 223);
    intensity_slider.init_slider(81, 287, 162, 295, 16, &IDetaiIn::draw_slider, 0, 1, 1);
    intensity_slider.set_range(0, idp_max_intensity(), 50);
    radius_slider.init_slider(81, 327, 162, 335, 16, &IDetaiIn::draw_slider, 0, 1, 1);
    radius_slider.set_range(0, idp_max_radius(), 50);
    // Centres the 300 by 100 box on the screen: on an 800 by 600 display its corner is at 250,
    // 250.
    popup.init(int16_t((cur_display_mode.width - 300) / 2), int16_t((cur_display_mode.height - 100) / 2), 300,
               100, 0, &font_verdana_12_bold, 1, 200);
    popup.state = 0;
    // The table's texts share one buffer: each is copied before the next is asked for.
    auto keep = [this](int32_t i, const char* text) {
        // Each name holds 50 characters and the terminator; a longer text is cut, and a missing
        // one becomes empty.
        std::snprintf(scope_names[i], sizeof(scope_names[i]), "%s", text ? text : "");
    };
    // The order is what scope_name() indexes by: slots 0 to 3 serve the light and info modes, 4 to
    // 7 the table mode, each in scope order. The last slot of both groups is the same text.
    keep(0, t_idetail.idlight_1());
    keep(1, t_idetail.idlight_2());
    keep(2, t_idetail.idlight_3());
    keep(3, t_idetail.idcommon_1());
    keep(4, t_idetail.idtable_1());
    keep(5, t_idetail.idtable_2());
    keep(6, t_idetail.idtable_3());
    keep(7, t_idetail.idcommon_1());
    ornaments.clear();
    scopes.clear();
    ornament_count = 0;
    chosen_ornament = 0;
    scope_list_open = ornament_list_open = 0;
    visible = 0;
    return 1;
}

int32_t IDetaiIn::deinit() {
    preview.deinit();
    for (Button* b : {&close_button, &confirm_button, &scope_next_button, &scope_prev_button,
                      &ornament_next_button, &ornament_prev_button})
        b->deinit();
    scope_scroll.deinit();
    ornament_scroll.deinit();
    intensity_slider.deinit();
    radius_slider.deinit();
    popup.deinit();
    panel_texture.release_all();
    ornaments.clear();
    scopes.clear();
    ornament_count = 0;
    buttons.clear();
    return 1;
}

Item* IDetaiIn::get_item() const {
    return item_array.get(item_recno);
}

Firm* IDetaiIn::selected_firm() const {
    return city_view.get_selected_firm();
}

bool IDetaiIn::has_franchise() const {
    const Firm* firm = selected_firm();
    return firm && firm->get_franchise();
}

// The order of steps matters. The item number is settled first, because table mode may swap a
// chair for its table, and the lists and the preview are then built from that final item.
// `visible` is raised before note_buttons(), which records no button rectangles for a hidden
// panel.
void IDetaiIn::open(int32_t open_mode, int32_t recno) {
    mode = uint8_t(open_mode);
    item_recno = recno;
    scope = 0;
    if (Item* item = get_item()) {
        if (mode == MODE_LIGHT) {
            if (const ItemLight* light = item->as_light()) {
                // Sliders hold whole numbers, so an intensity of 0.75 becomes position 75 and
                // set_light() divides it by 100 again. Values over the limit are brought down to
                // it.
                radius_slider.set_position(std::min(int32_t(light->radius), idp_max_radius()));
                intensity_slider.set_position(std::min(int32_t(light->intensity * 100.0f), idp_max_intensity()));
            }
        }
        if (mode == MODE_TABLE) {
            preview.set_viewport(24, 72, 223, 223);
            // A chair stands for the table of its set.
            const PlacedItemSet* set = item->as_dining_chair() ? placed_item_set_array.get(item->item_set) : nullptr;
            // The count is capped at MAX_ITEMS so that the loop stays within the set's array. With
            // no set the loop does not run, and if no member is a dining table the panel stays on
            // the chair.
            for (int32_t k = set ? std::min<int32_t>(set->item_count, PlacedItemSet::MAX_ITEMS) : 0; k >= 1; --k)
                if (Item* member = item_array.get(set->items[k - 1]); member && member->as_dining_table()) {
                    item_recno = member->recno;
                    break;
                }
        } else {
            preview.set_viewport(66, 100, 181, 215);
        }
    }
    build_ornament_list();
    build_scope_list();
    if (interior_panel.visible) interior_panel.close();
    // Clears only the OPEN bit and leaves the other state bits as they are.
    popup.state &= uint8_t(~PopUpWin::OPEN);
    scope_list_open = ornament_list_open = 0;
    build_preview();
    visible = 1;
    drawn = 0;
    note_buttons();
}

void IDetaiIn::close() {
    scope_list_open = ornament_list_open = 0;
    visible = 0;
    drawn = 0;
    free_preview();
    buttons.clear();
}

void IDetaiIn::update() {
    if (!visible && close_time && sys.frame_time_ms - close_time > TEXTURE_HOLD_MS) {
        panel_texture.release_all();
        close_time = 0;
    }
    if (preview.actor_count && !preview.slots.empty()) preview.turn(sys.elapsed_ms);
}

void IDetaiIn::render_preview() {
    if (!visible || tutorial_gate_closed()) return;
    preview.render();
}

// ---- ornaments and scopes

int32_t IDetaiIn::find_table_ornament(const Item& table) const {
    Floor* floor = floor_array.get_floor(table.floor);
    if (!floor) return 0;
    for (int32_t n = int32_t(floor->items.size()); n >= 1; --n) {
        const Item* o = floor->get_item(n);
        if (!o || !idp_is_ornament_item(*o)) continue;
        // Two ranges overlap exactly when the start of one lies within the other, tested both ways
        // round. With a table on x 10 to 12, an ornament starting at 11 meets it, and so does one
        // running from 9 to 10, because 10 lies within 9 to 10.
        const bool x_meets = (o->x1 >= table.x1 && o->x1 <= table.x2) || (table.x1 >= o->x1 && table.x1 <= o->x2);
        const bool y_meets = (o->y1 >= table.y1 && o->y1 <= table.y2) || (table.y1 >= o->y1 && table.y1 <= o->y2);
        // Gives the `item_res` record and not the item number, since build_ornament_list()
        // compares it with the records in its entries.
        if (x_meets && y_meets) return o->item_id;
    }
    return 0;
}

// Builds the choices for the current restaurant and preselects the one already on the table.
// open() calls it after the item is settled, because the preselection looks at that item.
void IDetaiIn::build_ornament_list() {
    ornaments.clear();
    auto add = [this](int32_t record) {
        auto e = std::make_unique<OrnamentEntry>();
        const int32_t n = int32_t(ornaments.size());
        e->item_res = int16_t(record);
        // The place given here is right only for an unscrolled list. detect_table() and
        // disp_ornament_list() move each visible button to its current row before using it.
        e->button.init(69, int16_t(325 + ORNAMENT_ROW_H * n), bitmap_set, "itemout", "itemdow", "itemove", nullptr,
                       0, 0, 0, 1, 1, 0, 152, 37);
        ornaments.push_back(std::move(e));
    };
    // The none entry has to come first: chosen_ornament 0 means "no ornament" throughout, and its
    // record of -1 is turned into 0 by chosen_ornament_record().
    add(-1);
    const Firm* firm = selected_firm();
    for (int32_t i = 1; i <= item_res.item_count; ++i) {
        const ItemInfo* info = item_res.get_item(i);
        if (!idp_is_ornament_type(info->item_type)) continue;
        // An ornament without themes fits any restaurant. With no restaurant selected the theme
        // test is skipped and themed ornaments are listed as well.
        if (!info->themes.empty() && firm && !info->has_theme(firm->firm_kind)) continue;
        // Ornament spots are single cells, so anything wider or taller than one cell at facing 0
        // is left out.
        if (info->get_width(0) > 1 || info->get_height(0) > 1) continue;
        add(i);
    }
    ornament_count = int32_t(ornaments.size());
    // Falls back to the none entry. It stays there when the table is bare or carries an ornament
    // that the filters above left out, and a confirm then means removal.
    chosen_ornament = 0;
    if (const Item* table = mode == MODE_TABLE ? get_item() : nullptr)
        if (const int32_t now = find_table_ornament(*table))
            for (int32_t k = 1; k < ornament_count; ++k)
                if (ornaments[size_t(k)]->item_res == now) chosen_ornament = k;
    ornament_scroll.set_range(1, std::max(ornament_count, 1), 1);
}

void IDetaiIn::build_scope_list() {
    scopes.clear();
    // Scope 3 covers the chain, so its row exists only for a restaurant that belongs to one.
    scope_count = has_franchise() ? 4 : 3;
    for (int32_t i = 0; i < scope_count; ++i) {
        auto e = std::make_unique<ScopeEntry>();
        e->scope = int16_t(i);
        e->button.init(25, int16_t(385 + SCOPE_ROW_H * i), bitmap_set, "listout", "listhl", "listhl", nullptr, 0,
                       0, 0, 1, 1, 0, 200, 16);
        scopes.push_back(std::move(e));
    }
}

const char* IDetaiIn::scope_name(int32_t s) const {
    if (s < 0 || s > 3) return "";
    // In table mode the second group of names is used: scope 2 reads slot 6 there and slot 2 in
    // the other modes.
    return scope_names[(mode == MODE_TABLE ? 4 : 0) + s];
}

int32_t IDetaiIn::chosen_ornament_record() const {
    if (chosen_ornament < 1 || chosen_ornament >= ornament_count) return 0;
    return std::max<int32_t>(ornaments[size_t(chosen_ornament)]->item_res, 0);
}

void IDetaiIn::next_scope(int32_t step) {
    scope_list_open = 0;
    const bool chain = has_franchise();
    // Steps round the scopes and leaves out 3 when there is no chain. Forward from 2 without a
    // chain, 3 becomes 4 and then 0; back from 0, -1 becomes 3 and then 2. With a chain, 3 goes
    // forward to 0 and 0 goes back to 3.
    int32_t s = scope + step;
    if (step > 0) {
        if (s == 3 && !chain) s = 4;
        if (s > 3) s = 0;
    } else {
        if (s < 0) s = 3;
        if (s == 3 && !chain) s = 2;
    }
    scope = int8_t(s);
}

void IDetaiIn::next_ornament(int32_t step) {
    if (ornament_count < 1) return;
    // Adding the count keeps the left side of % from going negative on a step back: with five
    // entries, 0 - 1 + 5 is 4, the last entry.
    chosen_ornament = (chosen_ornament + step + ornament_count) % ornament_count;
    note_buttons();
}

// Leaves its result in the spot members, which each call overwrites. The second pair is only
// written when `spots` is 2; otherwise it still holds whatever an earlier table left there, so
// callers must go by the count.
bool IDetaiIn::calc_ornament_spots(const Item& table, int32_t& spots) {
    spots = 0;
    const PlacedItemSet* set = placed_item_set_array.get(table.item_set);
    if (!set) return false;
    spot1_x = int16_t(table.x1 + 1), spot1_y = int16_t(table.y1 + 1);
    spots = 1;
    if (set->item_count > 3) {
        spots = 2;
        // Both spots lie one cell in from a corner. A table on x 10 to 15, y 20 to 22 in another
        // direction gets (11, 21) and (14, 21). In direction 2 or 6, one on x 10 to 12, y 20 to 25
        // gets (11, 21) and (11, 24), so the pair follows the long side.
        if (table.direction == 2 || table.direction == 6)
            spot2_x = int16_t(table.x2 - 1), spot2_y = int16_t(table.y2 - 1);
        else
            spot2_x = int16_t(table.x2 - 1), spot2_y = int16_t(table.y1 + 1);
    }
    return true;
}

// Adds the table's spots that need a change to the end of `list`; it does not clear the list, as
// build_work_list() calls it once per table. A table without a floor or a placed set adds nothing.
void IDetaiIn::collect_ornament_spots(Item& table, int32_t chosen, std::vector<OrnamentSpot>& list) {
    int32_t spots = 0;
    Floor* floor = floor_array.get_floor(table.floor);
    if (!floor || !calc_ornament_spots(table, spots)) return;
    const int16_t xs[2] = {spot1_x, spot2_x}, ys[2] = {spot1_y, spot2_y};
    for (int32_t s = 0; s < spots; ++s) {
        const int32_t there = ops().ornament_at(*floor, xs[s], ys[s]);
        const Item* o = item_array.get(there);
        // Spots that already match the wish are left out: the chosen ornament is there, or none is
        // wanted and the cell is empty. This keeps them out of the cost as well.
        if (chosen && o && o->item_id == chosen) continue;
        if (!chosen && !o) continue;
        list.push_back({table.floor, xs[s], ys[s], int16_t(o ? there : 0)});
    }
}

// An empty list with a true result means there is nothing to change, while false means the scope
// could not be walked. apply_ornaments() treats the two differently.
bool IDetaiIn::build_work_list(int32_t chosen, std::vector<OrnamentSpot>& list) {
    Item* table = get_item();
    if (!table) return false;
    if (scope == 0) {
        collect_ornament_spots(*table, chosen, list);
        return true;
    }
    const Floor* floor = floor_array.get_floor(table->floor);
    // The restaurant comes from the table's own floor, not from the current selection in the city
    // view.
    const Firm* firm = floor ? floor->get_firm() : nullptr;
    if (!firm) return false;
    auto visit = [&](Item& item) {
        if (item.item_class != TABLE_CLASS) return;
        // Only scope 1 asks for the same record. Scopes 2 and 3 take tables of any kind, in the
        // one restaurant or in each restaurant of the chain.
        if (scope == 1 && item.item_id != table->item_id) return;
        collect_ornament_spots(item, chosen, list);
    };
    if (scope == 1 || scope == 2) {
        idp_walk_firm(*firm, visit);
        return true;
    }
    const Franchise* chain = firm->get_franchise();
    if (!chain) return false;
    for (int32_t n = chain->firm_count(); n >= 1; --n)
        if (const Firm* member = chain->get_firm(n)) idp_walk_firm(*member, visit);
    return true;
}

float IDetaiIn::work_cost(const std::vector<OrnamentSpot>& list, int32_t chosen) {
    const float price = item_res.get_price(chosen);
    // Three spots at a price of 50 cost 150. If one holds an old ornament priced 40 and write_off
    // is 0.25, 0.75 * 40 = 30 comes back and 120 remains. The result is negative when the old
    // ornaments return more than the new ones cost.
    float cost = float(list.size()) * price;
    for (const OrnamentSpot& s : list)
        if (const Item* old = item_array.get(s.ornament))
            cost -= (1.0f - firm_tuning.write_off) * item_res.get_price(old->item_id);
    return cost;
}

bool IDetaiIn::apply_ornaments() {
    const int32_t chosen = chosen_ornament_record();
    std::vector<OrnamentSpot> list;
    list.reserve(10);
    if (!build_work_list(chosen, list)) return false;
    // Nothing to change counts as success, so the panel closes, but ornament_applies does not go
    // up.
    if (list.empty()) return true;
    // The whole order is weighed before the first change, so a refusal here leaves the floors
    // untouched. Cash equal to the cost is enough. Pure removal skips the test.
    if (chosen && ops().cash() - work_cost(list, chosen) < 0) {
        popup.set_text(t_basic.extup_9());
        popup.open();
        return false;
    }
    // Each step is booked by the floor as it happens: a spot the floor refuses costs nothing.
    for (auto s = list.rbegin(); s != list.rend(); ++s) {
        Floor* floor = floor_array.get_floor(s->floor);
        if (!floor) continue;
        // The old ornament is looked up again by number, and its removal comes before can_place()
        // is asked about the same cell. If the floor will not let it go, the placement is still
        // put to the floor, which decides.
        if (Item* old = item_array.get(s->ornament); old && ops().can_remove(*floor, *old))
            ops().remove(*floor, old->recno);
        if (chosen && ops().can_place(*floor, chosen, s->x, s->y)) ops().place(*floor, chosen, s->x, s->y);
    }
    ++ornament_applies;
    return true;
}

// Writes the slider values to one item. Anything that is not a light is ignored, so callers may
// pass every item of a walk, and so is the small table lamp.
void IDetaiIn::set_light(Item& item) {
    ItemLight* lamp = item.as_light();
    if (!lamp || item.item_type == SMALL_LAMP_TYPE) return;
    lamp->radius = float(radius_slider.position);
    lamp->intensity = float(intensity_slider.position) / 100.0f;
    // The item's own fields are enough when it has no holder. With one, the values are also copied
    // to its sector and floor lights, either of which may be absent, so that the rendered light
    // agrees with the item.
    if (ItemLightHolder* holder = lamp->light) {
        holder->range = lamp->radius;
        for (Light* l : {holder->sector_light, holder->floor_light}) {
            if (!l) continue;
            // saved_range is kept equal to range, so the two do not hold different radii after a
            // change.
            l->range = l->saved_range = lamp->radius;
            l->intensity = lamp->intensity;
            l->set_changed();
        }
    }
    city_view.lights_changed();
}

void IDetaiIn::apply_lights() {
    Item* item = get_item();
    if (!item) return;
    Firm* firm = selected_firm();
    if (scope == 0) {
        set_light(*item);
    } else if (scope == 1 || scope == 2) {
        if (firm)
            idp_walk_firm(*firm, [&](Item& other) {
                if (scope == 2 || other.item_id == item->item_id) set_light(other);
            });
    } else if (const Franchise* chain = firm ? firm->get_franchise() : nullptr) {
        for (int32_t n = chain->firm_count(); n >= 1; --n)
            if (const Firm* member = chain->get_firm(n))
                idp_walk_firm(*member, [&](Item& other) {
                    const ItemInfo* info = idp_info(other.item_id);
                    if (info && info->item_class == LIGHT_CLASS) set_light(other);
                });
    }
    close();
}

// ---- input

bool IDetaiIn::detect_scope_box() {
    // The same box opens and closes the list. Opening it shuts the ornament list, so that the two
    // are not open together.
    if (!input_device.is_pressed_in_area(43, 368, 207, 386, BUTTON_LEFT)) return false;
    if (!scope_list_open) ornament_list_open = 0;
    scope_list_open = uint8_t(!scope_list_open);
    return true;
}

// Only the close button and a picked scope row end the call early. Whatever else is handled first,
// a preview drag included, still lets the mode's own handler run, and the result is 1 if either
// took the input.
int32_t IDetaiIn::detect(uint8_t arg) {
    if (tutorial_gate_closed() || (arg & 0xFF)) return 0;
    // Set again on each call because it depends on the mode and, in table mode, on whether
    // confirming would place an ornament or remove one.
    confirm_button.set_help_key(mode == MODE_LIGHT   ? "IDLIGHT"
                                : mode == MODE_TABLE ? (chosen_ornament ? "IDConfir" : "IDDelete")
                                                     : "IDClose");
    int32_t handled = 0;
    if (preview.drag()) {
        handled = 1;
    } else if (close_button.detect()) {
        close();
        return 1;
    } else if ((popup.state & PopUpWin::OPEN) && popup.detect()) {
        popup.state &= uint8_t(~PopUpWin::OPEN);
        handled = 1;
    } else if (scope_list_open) {
        if (idp_press_outside(25, 370, 224, 449)) {
            scope_list_open = 0;
            handled = 1;
        } else {
            // Scroll positions count from 1 and rows from 0; the max() keeps a position of 0 from
            // giving a negative index.
            const int32_t first = std::max(scope_scroll.position, 1) - 1;
            for (int32_t r = 0; r < SCOPE_ROWS && first + r < scope_count; ++r)
                if (scopes[size_t(first + r)]->button.detect()) {
                    scope = int8_t(scopes[size_t(first + r)]->scope);
                    scope_list_open = 0;
                    // Returns at once because the list is now marked closed and its rows lie over
                    // the confirm button: going on could let the same click confirm as well.
                    return 1;
                }
            if (scope_scroll.detect()) handled = 1;
        }
    }
    int32_t result = handled;
    if (mode == MODE_TABLE)
        result = detect_table() || handled;
    else if (mode == MODE_LIGHT)
        result = detect_light() || handled;
    else
        result = detect_info() || handled;
    // The mode's handler may have closed the panel, and close() has then already cleared the
    // rectangles.
    if (visible) note_buttons();
    return result;
}

int32_t IDetaiIn::detect_table() {
    // The open ornament list lies over the confirm button, so the button is ignored until the list
    // is shut. When the apply is refused the panel stays open.
    if (!ornament_list_open && confirm_button.detect()) {
        if (!apply_ornaments()) return 0;
        close();
        return 1;
    }
    if (ornament_next_button.detect()) {
        next_ornament(1);
        return 1;
    }
    if (ornament_prev_button.detect()) {
        next_ornament(-1);
        return 1;
    }
    if (input_device.is_pressed_in_area(86, 307, 204, 325, BUTTON_LEFT)) {
        if (!ornament_list_open) scope_list_open = 0;
        ornament_list_open = uint8_t(!ornament_list_open);
        return 1;
    }
    if (!ornament_list_open && detect_scope_box()) return 1;
    if (detect_scope_arrows()) return 1;
    if (ornament_list_open) {
        // The box takes in the name field above the rows. A press there is handled by the toggle
        // further up and must not count as outside.
        if (idp_press_outside(66, 307, 225, 494)) {
            ornament_list_open = 0;
            return 1;
        }
        if (ornament_count > ORNAMENT_ROWS && ornament_scroll.detect()) return 1;
        const int32_t first = std::max(ornament_scroll.position, 1) - 1;
        for (int32_t r = 0; r < ORNAMENT_ROWS && first + r < ornament_count; ++r) {
            Button& b = ornaments[size_t(first + r)]->button;
            // Entries change rows as the list scrolls, so each is moved before it is tested. At
            // scroll position 2, `first` is 1: entry 1 sits in the top row at y 325 and entry 3 in
            // the bottom one at y 431.
            b.move(69, int16_t(325 + ORNAMENT_ROW_H * r), 220, int16_t(325 + ORNAMENT_ROW_H * r + 52), 0);
            if (b.detect()) {
                chosen_ornament = first + r;
                ornament_list_open = 0;
                note_buttons();
                return 1;
            }
        }
    }
    return 0;
}

bool IDetaiIn::detect_scope_arrows() {
    if (scope_next_button.detect()) {
        next_scope(1);
        return true;
    }
    if (scope_prev_button.detect()) {
        next_scope(-1);
        return true;
    }
    return false;
}

int32_t IDetaiIn::detect_light() {
    // Moving a slider changes only its position; the lamps stay as they are until the confirm
    // button calls apply_lights().
    if (intensity_slider.detect() || radius_slider.detect()) return 1;
    if (!scope_list_open && confirm_button.detect()) {
        apply_lights();
        return 1;
    }
    return detect_scope_arrows() || detect_scope_box() ? 1 : 0;
}

int32_t IDetaiIn::detect_info() {
    if (confirm_button.detect()) {
        close();
        return 1;
    }
    return 0;
}

// What the tutorial steps point at, as the panel shows it now.
void IDetaiIn::note_buttons() {
    buttons.clear();
    const Item* item = get_item();
    const int32_t chosen = chosen_ornament_record();
    const ItemInfo* chosen_info = idp_info(chosen);
    // Set before the visibility test, so it is brought up to date even for a hidden panel, while
    // the rectangles are not.
    shown_item_type = mode == MODE_TABLE ? (chosen_info ? chosen_info->item_type : 0) : (item ? item->item_type : 0);
    if (!visible) return;
    auto put = [this](const Button& b, const char* key) {
        if (b.created) buttons.set(key, b.x1, b.y1, b.x2, b.y2);
    };
    put(confirm_button, "okD");
    if (mode == MODE_TABLE) {
        put(ornament_next_button, "IDNAMENT");
        put(ornament_prev_button, "IDPAMENT");
    }
    if (mode != MODE_INFO) {
        put(scope_next_button, "IDNAPPLY");
        put(scope_prev_button, "IDPAPPLY");
    }
}
