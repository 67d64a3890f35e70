// The staff screen's chef inventory: one slot per ingredient or item the shown chef carries,
// with its name, quantity and quality bar, and a trash button that throws the entry away.
#include "screens/staff/ChefIn.h"

#include "core/DynArray.h"
#include "core/Mem.h"
#include "food/IngreRes.h"
#include "game/Help.h"
#include "item/InventoryEntry.h"
#include "item/ItemRes.h"
#include "people/UnitChef.h"
#include "tables/SupplierRes.h"
#include "tables/T_CHEFIN.h"
#include "ui/BmpRes.h"
#include "ui/Font2D.h"
#include "ui/View2D.h"
#include "unit/UnitArray.h"

#include <cstdio>
#include <new>

namespace {
constexpr uint32_t INVENTORY_WHITE = 0xFFFFFFFF, INVENTORY_BLACK = 0xFF000000;
constexpr int32_t SLOT_X = 24, SLOT_TOP = 256, SLOT_HEIGHT = 32;
constexpr int16_t KIND_ITEM = 0, KIND_INGREDIENT = 1;

// Null when the id leads to no unit or to one that is not a chef, so callers need a single test.
UnitChef* shown_chef(int32_t unit_id) {
    Unit* u = unit_array.get_unit(unit_id);
    return u ? u->as_chef() : nullptr;
}

// The array holds Button pointers, so get() yields the address of a pointer and one more step
// leads to the button. Callers count n from 1.
Button* trash_button_at(DynArray* list, int32_t n) {
    void* slot = list ? list->get(n) : nullptr;
    return slot ? *static_cast<Button**>(slot) : nullptr;
}

// The shade follows the entry's own number, not its place on screen, so the stripes move with the
// entries when the list scrolls.
void draw_slot(int32_t i, int32_t y) {
    view_2d.draw_bitmap(SLOT_X, y, i % 2 == 0 ? "inslotDa" : "inslotLi", &chef_panel_res, INVENTORY_WHITE, 0, 0, 0,
                        -1, -1, -1, -1, 0, -1, -1, 0.0f);
    help.set_help_area(24, y, 152, y + 16, "InvName");
    help.set_help_area(24, y + 16, 104, y + 32, "InvQuan");
    help.set_help_area(104, y + 16, 152, y + 32, "InvQual");
}
} // namespace

// Null means there is no name to draw: an item without a record, another kind, or an ingredient
// number out of range.
const char* ChefIn::inventory_entry_name(const InventoryEntry& e) {
    if (e.kind == KIND_ITEM) {
        const ItemInfo* item = item_res.find_record(e.stock_id);
        // The description is preferred, and the name stands in when it is empty.
        return item ? (item->description[0] ? item->description : item->name) : nullptr;
    }
    if (e.kind != KIND_INGREDIENT || e.ingredient < 1 || e.ingredient > ingred_res.get_count()) return nullptr;
    // A supplier's offer for this ingredient and grade takes precedence over the plain ingredient
    // name.
    if (const char* offer = supplier_res.find_super_offer(e.ingredient, float(e.grade))) return offer;
    return ingred_res.get_ingredient(e.ingredient)->name;
}

// Leaves an empty string when there is nothing to show, which draw_inventory_texts() tests before
// it prints.
void ChefIn::format_inventory_quantity(const InventoryEntry& e, char* out, size_t size) {
    if (size) out[0] = 0;
    // Items show no quantity: the conversion applies to ingredients.
    if (e.kind != KIND_INGREDIENT || e.ingredient < 1 || e.ingredient > ingred_res.get_count()) return;
    float value = 0;
    int32_t unit = 0;
    ingred_res.get_display_quantity(e.quantity, e.ingredient, value, unit);
    const IngredientUnit* u = unit >= 1 && unit <= ingred_res.get_unit_count() ? ingred_res.get_unit(unit) : nullptr;
    // The fraction is dropped: 2.7 prints as 2. An unknown unit leaves only the number and a
    // space.
    std::snprintf(out, size, "%d %s", int(value), u ? u->name : "");
}

void ChefIn::free_trash_buttons() {
    if (!trash_buttons) return;
    // Goes from the last entry to the first, so removing one never shifts those still to be
    // visited.
    for (int32_t n = trash_buttons->count; n >= 1; --n) {
        if (Button* b = trash_button_at(trash_buttons, n)) {
            b->deinit();
            // The buttons are constructed in memory from mem_alloc_zero(), so the destructor is
            // called by hand and the memory goes back through mem_del(), not delete.
            b->~Button();
            mem_del(b);
        }
        trash_buttons->remove_at(n);
    }
    trash_buttons->clear(1);
}

// Button n belongs to inventory entry n. Drawing and input rely on this pairing, so the set is
// rebuilt after an entry is removed.
void ChefIn::build_trash_buttons() {
    UnitChef* chef = shown_chef(selected_chef);
    if (!chef || !trash_buttons) return;
    free_trash_buttons();
    const int32_t c = chef->inventory_count();
    for (int32_t n = 1; n <= c; ++n) {
        Button* b = new (mem_alloc_zero(sizeof(Button))) Button;
        b->init(29, 0, &chef_panel_res, "trashU", "trashD", "trashO", nullptr, 1, 0, 0, 1, 1, 0, 0, 0);
        b->set_help_key("TrashInv");
        trash_buttons->add(&b);
    }
    // With 12 entries and 8 rows the upper bound passed is 5. When all entries fit it is 0.
    if (c > inventory_rows)
        inventory_scroll.set_range(0, c - inventory_rows + 1, 0);
    else
        inventory_scroll.set_range(0, 0, 0);
}

void ChefIn::draw_inventory() {
    inventory_scroll.disp(7);
    UnitChef* chef = shown_chef(selected_chef);
    if (!chef) return;
    const int32_t p = inventory_scroll.position;
    const int32_t count = trash_buttons ? trash_buttons->count : 0;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t y = SLOT_TOP + SLOT_HEIGHT * (i - p);
        Button* trash = trash_button_at(trash_buttons, i + 1);
        if (!trash) continue;
        // Buttons outside the window are moved too, keeping their size, before the test below
        // decides whether they show.
        trash->move(29, int16_t(y + 17), int16_t(29 + trash->x2 - trash->x1), int16_t(y + 17 + trash->y2 - trash->y1),
                    0);
        // With a scroll position of 3 and 8 rows, the indices 3 to 10 pass. The others are
        // disabled, so a hidden button cannot take a click.
        const bool shown = i + 1 - p >= 1 && i + 1 - p <= inventory_rows;
        if (!shown) {
            trash->head.enabled = 0;
            trash->drawn = 0;
            continue;
        }
        draw_slot(i, y);
        if (const InventoryEntry* e = chef->get_inventory_item(i + 1)) {
            // The bar is 40 pixels at grade 100 or more. Grade 75 gives 30, drawn up to column 29.
            const float f = e->grade > 100 ? 1.0f : float(e->grade) / 100.0f;
            const int32_t width = int32_t(40.0f * f);
            if (width > 0)
                view_2d.draw_bitmap(108, y + 20, "insbar", &chef_panel_res, INVENTORY_WHITE, 0, 0, 0, -1, -1, width - 1,
                                    7, 0, -1, -1, 0.0f);
        }
        trash->head.enabled = 1;
        trash->disp(7);
    }
    // Fills the rows below the last entry with empty slots: with 3 entries and 8 rows, the indices
    // 3 to 7.
    for (int32_t i = count; i < inventory_rows; ++i)
        draw_slot(i, SLOT_TOP + SLOT_HEIGHT * (i - p));
}

void ChefIn::draw_inventory_texts() {
    font_verdana_10_bold.put(24, 238, t_chefin.chefin_57(), INVENTORY_BLACK, -1, 0, 0, 0, 0, 1.0f, 1.0f);
    UnitChef* chef = shown_chef(selected_chef);
    if (!chef) return;
    const int32_t p = inventory_scroll.position;
    for (int32_t i = 0; i < chef->inventory_count(); ++i) {
        // The same window as in draw_inventory(). If the two differed, texts would stand beside
        // slots that are not drawn.
        if (i + 1 - p < 1 || i + 1 - p > inventory_rows) continue;
        const InventoryEntry* e = chef->get_inventory_item(i + 1);
        if (!e) continue;
        const int32_t y = SLOT_TOP + SLOT_HEIGHT * (i - p);
        if (const char* name = inventory_entry_name(*e))
            font_verdana_10_bold.put(34, int16_t(y + 2), name, INVENTORY_WHITE, 144, 0, 0, 0, 0, 1.0f, 1.0f);
        char text[48];
        format_inventory_quantity(*e, text, sizeof text);
        if (!text[0]) continue;
        font_verdana_10_bold.put_centre(34, int16_t(y + 18), 92, int16_t(y + 30), text, INVENTORY_WHITE, 0, 0, 0, 0,
                                        1.0f, 1.0f);
    }
}

bool ChefIn::detect_inventory() {
    if (inventory_scroll.detect()) return true;
    UnitChef* chef = shown_chef(selected_chef);
    if (!chef || !trash_buttons) return false;
    for (int32_t n = 1; n <= trash_buttons->count; ++n) {
        Button* trash = trash_button_at(trash_buttons, n);
        if (!trash || !trash->detect()) continue;
        // The rebuild that follows frees the button just asked and replaces the list being walked,
        // so the loop has to end here.
        chef->remove_inventory_item(n);
        build_trash_buttons();
        return true;
    }
    return false;
}
