// The chef assignment window's life, chef and lot lists and input: which chefs it offers, which
// lots of the shown chef the recipe can use, and how a choice reaches the dish, the contest or
// the dish offer.
#include "screens/staff/ChefAss.h"

#include "contest/CCcksIn.h"
#include "contest/CookCont.h"
#include "firm/Firm.h"
#include "food/FoodMenu.h"
#include "food/FoodMenuDish.h"
#include "food/Ingredient.h"
#include "food/Recipe.h"
#include "food/RecipeArray.h"
#include "food/RecipeRes.h"
#include "item/InventoryArray.h"
#include "item/InventoryEntry.h"
#include "people/UnitChef.h"
#include "screens/TutorialGate.h"
#include "screens/menu/FdMenuIn.h"
#include "screens/menu/OfferFd.h"
#include "shell/DisplayMode.h"
#include "shell/InputDevice.h"
#include "shell/Sys.h"
#include "tables/UnitConstants.h"
#include "ui/BmpRes.h"
#include "unit/Unit.h"
#include "unit/UnitArray.h"
#include "view/CityView.h"

#include <algorithm>

namespace {
// ASCII code of Escape, used both as the hot key of the close button and as the typed character
// that detect() compares with.
constexpr int32_t CHEFASS_KEY_ESCAPE = 27;
constexpr int16_t LOT_KIND_INGREDIENT = 1;

// Only a positive result of Button::detect counts as a click; zero and negative results both read
// as no click.
bool chefass_fired(Button& b, int32_t hot_key = 0) {
    return b.detect(hot_key) > 0;
}

// The value is narrowed to 16 bits before the search because the lists hold 16-bit record numbers
// while callers pass wider ones.
bool chefass_holds(const std::vector<int16_t>& list, int32_t value) {
    return std::find(list.begin(), list.end(), int16_t(value)) != list.end();
}

// Whether the lot is an ingredient that both the catalogue recipe and the company's recipe use,
// with the company's batch of it switched on.
bool chefass_usable(const InventoryEntry& e, const Recipe* recipe, const RecipeInfo* base) {
    // A null recipe or catalogue entry makes every lot unusable, so the caller can pass on failed
    // lookups and simply gets an empty list.
    if (e.kind != LOT_KIND_INGREDIENT || !recipe || !base) return false;
    if (!base->find_ingredient(e.ingredient)) return false;
    // The batch lookup may find nothing, so the pointer is tested before its flag is read.
    const Ingredient* batch = recipe->get_batch(recipe->find_batch(e.ingredient));
    return batch && batch->flag;
}
} // namespace

// ---- life cycle

int32_t ChefAss::init() {
    // Centres the window on the screen. At 800 x 600 this gives px = 228 and py = 158, and the far
    // corner (571, 440) is inclusive, hence the - 1.
    const int32_t px = (cur_display_mode.width - WIDTH) / 2, py = (cur_display_mode.height - HEIGHT) / 2;
    x1 = int16_t(px), y1 = int16_t(py), x2 = int16_t(px + WIDTH - 1), y2 = int16_t(py + HEIGHT - 1);
    w = WIDTH, h = HEIGHT;
    bitmaps = &chef_assignment_res;
    // Takes offsets from the window's top left corner and adds px and py here, once. The controls
    // therefore keep the place worked out for the display mode in force at init.
    auto at = [&](Button& b, int32_t x, int32_t y, const char* up, const char* down, const char* over) {
        b.init(int16_t(px + x), int16_t(py + y), bitmaps, up, down, over, nullptr, 1, 0, 0, 1, 1, 0, 0, 0);
    };
    at(ok_button, 263, 246, "okU", "okD", "okH");
    at(cancel_button, 295, 246, "cancelU", "cancelD", "cancelH");
    at(close_button, 319, 0, "closeU", "closeD", "closeH");
    at(prev_button, 16, 45, "ArLeUn", "ArLeSe", "ArLeH");
    at(next_button, 152, 45, "ArRiUn", "ArRiSe", "ArRiH");
    at(reset_button, 296, 214, "resetU", "resetD", "resetH");
    close_button.set_help_key("CloseInt");
    prev_button.set_help_key("ChefAsPR");
    next_button.set_help_key("ChefAsNE");
    reset_button.set_help_key("ChefAsIR");
    assign_box.init_custom(int16_t(px + 144), int16_t(py + 231), int16_t(px + 160), int16_t(py + 247),
                           &ChefAss::draw_assign_box, 0, 0, 0, 1, 1);
    assign_box.set_help_key("ChefAsCR");
    // The bar runs from y 46 to y 206, exactly the five rows of 32 pixels that place_slots() lays
    // out beside it.
    slot_bar.init(int16_t(px + 315), int16_t(py + 46), int16_t(px + 325), int16_t(py + 206), PAGE_ROWS,
                  &ChefAss::draw_scroll_bar, 0, 1, 1);
    slot_bar.set_range(1, 1, 1);
    close_time = 0;
    current = -1;
    contest_mode = offer_mode = 0;
    texture.release_all();
    portrait.look.head_bone = unit_constants.chef_head_bone;
    portrait.look.start = PortraitStart::NOW;
    portrait.init(px + 18, py + 71, px + 72, py + 149, 35.0f, -2.0f);
    return 1;
}

// Unlike close(), which leaves the textures loaded for a while, this releases them at once, along
// with the controls and lists.
int32_t ChefAss::deinit() {
    portrait.deinit();
    texture.release_all();
    for (Button* b :
         {&ok_button, &cancel_button, &close_button, &prev_button, &next_button, &assign_box, &reset_button})
        b->deinit();
    slot_bar.deinit();
    free_slots();
    chefs.clear();
    pending_items.clear();
    current = -1;
    assigned_chef = 0;
    visible = drawn = 0;
    return 1;
}

// Order matters here: get_dish() depends on dish_no, build_chefs() finds the assigned chef from
// that dish, and build_slots() needs both the shown and the assigned chef to know which rows start
// down. The box and assigned_chef are cleared first because build_chefs() sets them only when the
// dish's chef is found.
void ChefAss::open(int32_t dish_number) {
    visible = 1;
    drawn = 0;
    contest_mode = offer_mode = 0;
    dish_no = dish_number;
    assigned_chef = 0;
    selected_entry = 0;
    assign_box.pressed = 0;
    portrait.set_up_light();
    build_chefs();
    build_slots(FROM_DISH);
    // Copied last, since build_chefs() may have ticked the box.
    assign_pressed = assign_box.pressed;
}

// The offer mode is set as the opposite of the contest flag, so exactly one of the two modes is on
// afterwards. The box hidden here stays hidden until close() makes it visible again.
void ChefAss::open_without_box(uint8_t contest) {
    visible = 1;
    drawn = 0;
    portrait.set_up_light();
    free_slots();
    chefs.clear();
    pending_items.clear();
    current = -1;
    selected_entry = 0;
    contest_mode = contest;
    offer_mode = contest ? 0 : 1;
    assign_box.head.visible = 0;
    assign_box.drawn = 0;
}

// The list holds just this one chef. A unit that is gone or is not a chef leaves the window open
// with no chef and no rows.
void ChefAss::open_for_contest(int32_t unit_recno) {
    open_without_box(1);
    Unit* u = unit_array.get_unit(unit_recno);
    if (!u || !u->as_chef()) return;
    chefs.push_back(int16_t(unit_recno));
    show_chef(1);
    build_contest_slots();
}

void ChefAss::open_for_offer(int32_t chef_recno) {
    open_without_box(0);
    // Walks the firm's units from last to first, so the chefs are offered in the reverse of the
    // firm's order; hidden units are left out.
    if (Firm* firm = city_view.get_selected_firm())
        for (int32_t i = firm->get_unit_count(); i >= 1; --i)
            if (Unit* u = firm->get_unit(i); u && u->as_chef() && !(u->flags & Unit::FLAG_HIDDEN))
                chefs.push_back(int16_t(u->recno));
    if (chefs.empty()) return;
    // Positions count from 1. With chefs {12, 7, 9} and chef_recno 9 the window starts at 3; with
    // 0, or a chef not in the list, it starts at 1.
    int32_t at = 1;
    for (size_t i = 0; chef_recno && i < chefs.size(); ++i)
        if (chefs[i] == chef_recno) at = int32_t(i + 1);
    show_chef(at);
    build_offer_slots();
}

// Drops the choice without storing it, so the ok branches in detect() must write their result
// before calling this.
void ChefAss::close() {
    // Zero means "no close pending" to update(), so a close at time 0 is recorded as 1.
    close_time = sys.frame_time_ms ? sys.frame_time_ms : 1;
    texture.closed(close_time);
    contest_mode = offer_mode = 0;
    assign_box.head.visible = 1;
    assign_box.pressed = 0;
    assign_pressed = 0;
    free_slots();
    chefs.clear();
    pending_items.clear();
    current = -1;
    assigned_chef = 0;
    portrait.clear();
    portrait.shown = 0;
    visible = drawn = 0;
}

void ChefAss::update() {
    // The unsigned difference stays right when the millisecond clock wraps. A window closed at
    // 5000 loses its textures at the first update after 15000; if it is open again by then they
    // are kept, and the next close starts a new wait.
    if (!visible && close_time && uint32_t(sys.frame_time_ms - close_time) > TEXTURE_DELAY) {
        texture.release_all();
        close_time = 0;
    }
}

void ChefAss::render_preview() {
    // Worked out afresh on each call, so the portrait disappears as soon as the tutorial gate
    // closes or the chef is gone, even while the window stays open.
    portrait.shown = visible && !tutorial_gate_closed() && shown_chef() ? 1 : 0;
    portrait.render();
}

// ---- what it shows

UnitChef* ChefAss::shown_chef() const {
    // `current` counts from 1, and -1 fails this test as well as a position past the end, so
    // callers need only handle null.
    if (current < 1 || current > int32_t(chefs.size())) return nullptr;
    Unit* u = unit_array.get_unit(chefs[size_t(current - 1)]);
    return u ? u->as_chef() : nullptr;
}

int16_t ChefAss::shown_chef_recno() const {
    const UnitChef* c = shown_chef();
    return c ? int16_t(c->recno) : 0;
}

// Looked up on every call instead of being kept as a pointer, so each caller has to test for null.
FoodMenuDish* ChefAss::get_dish() const {
    FoodMenu* menu = food_menu_interface.get_menu();
    return menu ? menu->get_dish(dish_no) : nullptr;
}

int32_t ChefAss::shown_recipe() const {
    if (contest_mode) {
        const CookCont* contest = CCcksIn::current_contest();
        return contest ? contest->recipe : 0;
    }
    if (offer_mode) return offer_favor_food_panel.offer_recipe;
    const FoodMenuDish* dish = get_dish();
    return dish ? dish->recipe : 0;
}

// Collected from the last row to the first. The ok branch for a dish walks the result backwards to
// restore row order, while the contest and offer lists store it as it comes.
std::vector<int16_t> ChefAss::down_slots() const {
    std::vector<int16_t> down;
    for (int32_t n = slot_count(); n >= 1; --n)
        if (slot(n)->pressed) down.push_back(int16_t(slot(n)->user_word_1));
    return down;
}

// ---- lists

void ChefAss::build_chefs() {
    Firm* firm = city_view.get_selected_firm();
    if (!firm) return;
    chefs.clear();
    pending_items.clear();
    free_slots();
    // -1 also serves as the "not found" mark for the search below.
    current = -1;
    assigned_chef = 0;
    for (int32_t i = firm->get_unit_count(); i >= 1; --i)
        if (Unit* u = firm->get_unit(i); u && u->as_chef() && !(u->flags & Unit::FLAG_HIDDEN))
            chefs.push_back(int16_t(u->recno));
    // Only a chef still in the list is taken over as assigned. If the dish names one who is not
    // offered, assigned_chef stays 0, the box stays up and the first chef is shown.
    if (const FoodMenuDish* dish = get_dish(); dish && dish->chef) {
        for (size_t i = 0; i < chefs.size(); ++i)
            if (chefs[i] == dish->chef) current = int32_t(i + 1);
        if (current != -1) {
            assigned_chef = dish->chef;
            show_chef(current);
            assign_box.pressed = 1;
        }
    }
    if (!chefs.empty() && current == -1) show_chef(1);
}

// Changes the position and the portrait only; the caller must rebuild the lot rows for the new
// chef afterwards.
void ChefAss::show_chef(int32_t position) {
    current = position;
    portrait.show_unit(shown_chef_recno());
}

// Destroys the buttons, so a pointer taken from slot() must not be used after this.
void ChefAss::free_slots() {
    for (auto& b : slots)
        b->deinit();
    slots.clear();
}

void ChefAss::fill_slots(UnitChef* chef, int32_t recipe_pos, const std::vector<int16_t>& down) {
    free_slots();
    // Two recipes are needed: the company's own at recipe_pos, which holds the batches, and the
    // catalogue entry it refers to, which lists the ingredients.
    const Recipe* recipe = recipe_array.get(recipe_pos);
    const RecipeInfo* base = recipe ? recipe_res.get_recipe(recipe->recipe) : nullptr;
    for (int32_t n = 1; chef && n <= chef->inventory_count(); ++n) {
        const InventoryEntry* e = chef->get_inventory_item(n);
        if (!e || !chefass_usable(*e, recipe, base)) continue;
        auto b = std::make_unique<Button>();
        // The empty rectangle is a placeholder; place_slots() gives the row its real position
        // according to the scroll bar.
        b->init_custom(0, 0, 0, 0, &ChefAss::draw_item_slot, 0, chefass_holds(down, e->recno) ? 1 : 0, 0, 1,
                       1);
        // Skipped lots get no row, so a row number is not an inventory position. This record
        // number is the only link from the row back to its lot.
        b->user_word_1 = uint32_t(e->recno);
        slots.push_back(std::move(b));
    }
    slot_bar.set_range(1, std::max(1, slot_count()), 1);
}

void ChefAss::build_slots(SlotMode mode) {
    UnitChef* chef = shown_chef();
    const FoodMenuDish* dish = get_dish();
    if (!chef || !dish) {
        free_slots();
        slot_bar.set_range(1, 1, 1);
        return;
    }
    std::vector<int16_t> down;
    // Only the assigned chef's rows can start down; any other chef is shown with all rows up. On
    // opening the marks come from the dish, and after stepping through the chefs from the pending
    // list.
    if (chef->recno == assigned_chef) down = mode == FROM_DISH ? dish->batches : pending_items;
    fill_slots(chef, dish->recipe, down);
}

// The marks are matched by inventory record, so after a step to another chef only rows whose
// record is in offer_items start down.
void ChefAss::build_offer_slots() {
    fill_slots(shown_chef(), offer_favor_food_panel.offer_recipe, offer_favor_food_panel.offer_items);
}

void ChefAss::build_contest_slots() {
    std::vector<int16_t> down;
    const CookCont* contest = CCcksIn::current_contest();
    for (int32_t n = 1; contest && n <= contest->ingredients.count; ++n)
        down.push_back(*static_cast<const int16_t*>(contest->ingredients.get(n)));
    fill_slots(shown_chef(), contest ? contest->recipe : 0, down);
}

// Three cases. With the box down the shown chef replaces whoever was assigned. With it up on the
// assigned chef, the assignment and its lots are dropped. With it up on anyone else nothing
// changes, so browsing past chef 7 leaves chef 12 assigned.
void ChefAss::apply_assignment() {
    const int16_t shown = shown_chef_recno();
    if (!get_dish() || !shown) return;
    if (assign_box.pressed) {
        assigned_chef = shown;
        pending_items = down_slots();
    } else if (shown == assigned_chef) {
        assigned_chef = 0;
        all_slots_up();
        pending_items.clear();
    }
}

void ChefAss::switch_chef() {
    // The first test keeps a missing chef (0) from matching an assigned chef of 0 and ticking the
    // box.
    assign_box.pressed = shown_chef_recno() && shown_chef_recno() == assigned_chef ? 1 : 0;
    portrait.show_unit(shown_chef_recno());
    build_slots(FROM_PENDING);
}

// Wraps at both ends: with three chefs, 3 + 1 gives 1 and 1 - 1 gives 3. Portrait and rows are
// left to the caller.
void ChefAss::step_chef(int32_t delta) {
    const int32_t n = int32_t(chefs.size());
    if (n == 0) return;
    int32_t next = current + delta;
    if (next < 1) next = n;
    if (next > n) next = 1;
    current = next;
}

void ChefAss::all_slots_up() {
    for (auto& b : slots)
        b->pressed = 0;
}

// ---- input

void ChefAss::place_slots() {
    // With the bar at 3, rows 3 to 7 get k = 0 to 4 and start at y 46, 78, 110, 142 and 174 below
    // the window's top; the others are marked as not drawn.
    const int32_t first = std::max(1, slot_bar.position);
    for (int32_t n = 1; n <= slot_count(); ++n) {
        Button* b = slot(n);
        const int32_t k = n - first;
        if (k < 0 || k >= PAGE_ROWS) {
            b->drawn = 0;
            continue;
        }
        b->move(int16_t(x1 + 184), int16_t(y1 + 46 + 32 * k), int16_t(x1 + 312), int16_t(y1 + 78 + 32 * k),
                0);
    }
}

int32_t ChefAss::detect_slots() {
    // Rows are placed before they are tested, so the click areas match the bar's present position.
    place_slots();
    const int32_t first = std::max(1, slot_bar.position);
    for (int32_t n = first; n <= std::min(slot_count(), first + PAGE_ROWS - 1); ++n) {
        Button* b = slot(n);
        if (!b->detect()) continue;
        const InventoryEntry* own = inventory_array.get(int32_t(b->user_word_1));
        // The lot no longer exists, but the click still fell on the window and is used up.
        if (!own) return 1;
        // One lot per ingredient.
        for (int32_t m = 1; m <= slot_count(); ++m) {
            if (m == n) continue;
            const InventoryEntry* e = inventory_array.get(int32_t(slot(m)->user_word_1));
            if (e && e->kind == own->kind && e->ingredient == own->ingredient) slot(m)->pressed = 0;
        }
        // Only ticking a row updates this; unticking leaves the last ticked lot in place.
        if (b->pressed) selected_entry = own->recno;
        return 1;
    }
    return 0;
}

int32_t ChefAss::detect(uint8_t already_handled) {
    if (!visible || already_handled || tutorial_gate_closed()) return 0;
    // Leaves without storing the ticks. What the reset button already removed from the dish or
    // contest stays removed.
    if (chefass_fired(cancel_button) || chefass_fired(close_button, CHEFASS_KEY_ESCAPE)) {
        close();
        return 1;
    }
    int32_t result = input_device.event_char == CHEFASS_KEY_ESCAPE ? 1 : (slot_bar.detect() ? 1 : 0);

    if (contest_mode) {
        CookCont* contest = CCcksIn::current_contest();
        if (chefass_fired(ok_button)) {
            if (contest) {
                // The contest's list is replaced as a whole, so with no row down it ends up empty.
                contest->ingredients.clear();
                for (int16_t lot : down_slots())
                    contest->ingredients.add(&lot);
            }
            close();
            return 1;
        }
        if (chefass_fired(reset_button)) {
            if (contest) contest->ingredients.clear();
            all_slots_up();
            return 1;
        }
        return detect_slots() || result;
    }

    if (offer_mode) {
        for (Button* arrow : {&prev_button, &next_button})
            if (chefass_fired(*arrow)) {
                if (shown_chef()) {
                    step_chef(arrow == &prev_button ? -1 : 1);
                    portrait.show_unit(shown_chef_recno());
                    // Rows are rebuilt from the lots stored in the offer panel, so ticks not yet
                    // confirmed with ok do not survive a step.
                    build_offer_slots();
                }
                return 1;
            }
        if (chefass_fired(reset_button)) {
            all_slots_up();
            return 1;
        }
        if (chefass_fired(ok_button)) {
            if (const int16_t chef = shown_chef_recno()) {
                offer_favor_food_panel.offer_chef = chef;
                offer_favor_food_panel.build_chef_model();
                // Must be read before close(), which frees the rows.
                offer_favor_food_panel.offer_items = down_slots();
            }
            close();
            return 1;
        }
        return detect_slots() || result;
    }

    for (Button* arrow : {&prev_button, &next_button})
        if (chefass_fired(*arrow)) {
            if (shown_chef()) {
                // The old chef's box and rows have to be saved before the step, because
                // switch_chef() frees those rows and refills them from the pending list.
                apply_assignment();
                step_chef(arrow == &prev_button ? -1 : 1);
                switch_chef();
            }
            assign_pressed = assign_box.pressed;
            return 1;
        }
    if (assign_box.detect()) {
        apply_assignment();
        assign_pressed = assign_box.pressed;
        return 1;
    }
    if (chefass_fired(reset_button)) {
        // Taken off the dish at once, not at ok.
        FoodMenuDish* dish = get_dish();
        // Goes by the rows on show, so lots of the dish that have no row here stay on it.
        // `batches` counts from 0 but remove_batch() from 1, hence n - 1 beside n.
        for (auto& b : slots) {
            b->pressed = 0;
            for (int32_t n = dish ? dish->get_batch_count() : 0; n >= 1; --n)
                if (dish->batches[size_t(n - 1)] == int16_t(b->user_word_1)) {
                    dish->remove_batch(n);
                    break;
                }
        }
        return 1;
    }
    if (chefass_fired(ok_button)) {
        // Picks up rows ticked since the last arrow or box click, which have not reached
        // pending_items yet.
        apply_assignment();
        // A chef who left while the window showed takes nothing with him onto the dish.
        if (Unit* u = unit_array.get_unit(assigned_chef); !u || !u->as_chef()) {
            assigned_chef = 0;
            pending_items.clear();
        }
        if (FoodMenuDish* dish = get_dish()) {
            dish->chef = assigned_chef;
            dish->batches.clear();
            // Rows 4, 8 and 15 were collected as {15, 8, 4}; reading backwards adds them as 4, 8,
            // 15.
            for (auto it = pending_items.rbegin(); it != pending_items.rend(); ++it)
                dish->add_batch(*it);
        }
        close();
        return 1;
    }
    if (result) return result;
    // Lots can be ticked only while the box is down; otherwise the rows are just kept in step with
    // the scroll bar.
    if (!assign_box.pressed) {
        place_slots();
        return 0;
    }
    return detect_slots();
}
