// The food-menu book's lines and pages: one line per dish, beverage and set-menu entry, grouped
// into sections that each begin a new page, three dishes or beverages or four set-menu lines
// to a page, and the set menus beginning on a left page.
#include "core/Mem.h"
#include "firm/Firm.h"
#include "food/FoodMenu.h"
#include "food/FoodMenuArray.h"
#include "food/Recipe.h"
#include "food/RecipeArray.h"
#include "food/RecipeRes.h"
#include "game/Game.h"
#include "screens/menu/FdMenuIn.h"
#include "screens/menu/FdMenuLine.h"
#include "tables/BeverageRes.h"
#include "ui/BmpRes.h"
#include "view/CityView.h"

#include <algorithm>
#include <new>

namespace {
// The section of a dish line: its recipe's cuisine type for the restaurant (0 when unknown).
int32_t dish_section(const FoodMenu& menu, int32_t dish, const Firm* firm) {
    const FoodMenuDish* d = menu.get_dish(dish);
    const Recipe* r = d ? recipe_array.get(d->recipe) : nullptr;
    const RecipeInfo* info = r ? recipe_res.get_recipe(r->recipe) : nullptr;
    const int32_t type = info ? info->get_type_for_firm(firm) : 0;
    return type >= 1 && type <= 15 ? type : 0;
}

// Beverage ids count from 1 up to rec_count, so the range test has to come before the table is
// indexed. Kinds 16 and 17 double as section numbers, directly after the dish sections 1 to 15; 0
// tells build_lines to make no line.
int32_t beverage_section(const FoodMenu& menu, int32_t n) {
    const FoodMenuBeverage* b = menu.get_beverage(n);
    if (!b || b->beverage < 1 || b->beverage > int32_t(beverage_res.rec_count)) return 0;
    const int32_t kind = beverage_res[b->beverage]->recipe_type;
    return kind == 16 || kind == 17 ? kind : 0;
}

// Set menus are not offered early in the first campaign, in the second, or outside the
// restaurant division.
bool set_menus_shown(const Firm* firm) {
    if (cur_game.campaign_id == 1 && cur_game.scenario_id >= 1 && cur_game.scenario_id <= 13) return false;
    if (cur_game.campaign_id == 2) return false;
    return firm && RecipeRes::get_class_division(firm->cuisine_class) == 1;
}

void init_line_button(Button& b, const char* up, const char* down, const char* over, const char* help) {
    if (!up) return; // a button the line does not carry: never created
    b.init(0, 0, &food_menu_res, up, down, over, nullptr, 1, 0, 0, 1, 1, 0, 0, 0);
    if (help) b.set_help_key(help);
}
} // namespace

// Lines are built in rooms that free_lines has kept, and new memory is taken only when none is
// spare. A spare room's first word holds the address of the next one, so it must be read before
// the constructor runs over it.
FdMenuLine* FdMenuIn::new_line(int32_t kind, int32_t index, Button::DrawCallback painter) {
    void* room = spare_line_rooms;
    if (room)
        spare_line_rooms = *static_cast<void**>(room);
    else
        room = mem.alloc(sizeof(FdMenuLine), __FILE__, __LINE__);
    FdMenuLine* line = new (room) FdMenuLine;
    line->kind = kind;
    line->index = index;
    line->item_button.init_custom(0, 0, 0, 0, painter, 0, 0, 0, 1, 1);
    line->bind_button();
    return line;
}

// Rebuilds the whole book for one menu: old lines are freed, new ones are sorted into sections,
// and paginate then gives them their pages. An id without a menu leaves an empty book with
// left_page and page_count at 0.
void FdMenuIn::build_lines(int16_t id) {
    free_lines();
    left_page = 0;
    page_count = 0;
    turn_kind = 0;
    menu_id = id;
    const FoodMenu* menu = food_menu_array.get(id);
    if (!menu) return;
    background_style = menu->background;
    title_style = menu->title_style;
    text_style = menu->text_style;
    take_textures(background_style);
    const Firm* firm = city_view.get_selected_firm();
    // The firm decides a dish's cuisine type and so its section; with no firm selected, the menu's
    // own firm stands in.
    if (!firm) firm = menu->get_firm();

    // The walk runs from the last dish to the first, so lines enter their section in reverse menu
    // order. Each line keeps its menu index n, which is how find_recipe_page gets back to the
    // dish.
    for (int32_t n = menu->get_dish_count(); n >= 1; --n) {
        const int32_t s = dish_section(*menu, n, firm);
        if (!s) continue; // a dish without a type here has no page
        FdMenuLine* line = new_line(FdMenuLine::DISH, n, &FdMenuIn::draw_dish_line);
        init_line_button(line->chef_button, "cs_U", "cs_D", "cs_H", "FdMuAsCh");
        init_line_button(line->spare_button, "ss_U", "ss_D", "ss_H", nullptr);
        line->spare_button.head.visible = 0;
        init_line_button(line->price_up_button, "discAddU", "discAddD", "discAddH", "FdMuRPrI");
        init_line_button(line->price_down_button, "discSubU", "discSubD", "discSubH", "FdMuRPrD");
        sections[s].lines.add(&line);
    }
    for (int32_t n = menu->get_beverage_count(); n >= 1; --n) {
        const int32_t s = beverage_section(*menu, n);
        if (!s) continue;
        FdMenuLine* line = new_line(FdMenuLine::BEVERAGE, n, &FdMenuIn::draw_beverage_line);
        init_line_button(line->price_up_button, "discAddU", "discAddD", "discAddH", "FdMuBPrI");
        init_line_button(line->price_down_button, "discSubU", "discSubD", "discSubH", "FdMuBPrD");
        sections[s].lines.add(&line);
    }
    const FoodMenuPage* pages[2] = {&menu->page1, &menu->page2};
    // Both the line kind and the section are reached by adding k, so the second set's constants
    // must directly follow the first's.
    for (int32_t k = 0; k < 2; ++k)
        for (int32_t i = 1; i <= pages[k]->get_entry_count(); ++i) {
            FdMenuLine* line = new_line(FdMenuLine::SET1 + k, i, &FdMenuIn::draw_set_line);
            init_line_button(line->chef_button, "cs_U", "cs_D", "cs_H", k == 0 ? "FdMuAsCh" : nullptr);
            line->chef_button.head.visible = 0;
            init_line_button(line->spare_button, "ss_U", "ss_D", "ss_H", nullptr);
            line->spare_button.head.visible = 0;
            sections[SET1_SECTION + k].lines.add(&line);
        }
    paginate(id);
}

void FdMenuIn::paginate(int16_t id) {
    const FoodMenu* menu = food_menu_array.get(id);
    const Firm* firm = menu ? menu->get_firm() : nullptr;
    const int32_t y0 = origin_y();
    // p is the next free page and last is the last page used by a dish or beverage section, which
    // sets the book's length when the set menus are hidden.
    int32_t p = 1, last = 0;
    for (int32_t s = 1; s <= 17; ++s) {
        FdMenuSection& sec = sections[s];
        if (sec.count() == 0) {
            sec.first_page = sec.last_page = -1;
            continue;
        }
        sec.first_page = p;
        for (int32_t k = 1; k <= sec.count(); ++k) {
            FdMenuLine* line = sec.line(k);
            line->page = p;
            const int32_t top = y0 + LINE_TOP + 61 * ((k - 1) % ITEM_LINES_PER_PAGE);
            Button& b = line->item_button;
            b.move(b.x1, int16_t(top), b.x2, int16_t(top + 55), 0);
            sec.last_page = p;
            if (k % ITEM_LINES_PER_PAGE == 0) ++p;
        }
        // Counted from last_page because p has already moved on when the last page is exactly
        // full. From page 1, three lines end on page 1 and the next section starts on 2; four
        // lines end on page 2 and the next starts on 3.
        p = sec.last_page + 1;
        last = sec.last_page;
    }
    if (!set_menus_shown(firm)) {
        for (int32_t s : {SET1_SECTION, SET2_SECTION}) {
            sections[s].first_page = sections[s].last_page = -1;
            for (int32_t k = 1; k <= sections[s].count(); ++k)
                sections[s].line(k)->page = -1; // never a shown page
        }
        // A book without any dish or beverage line still has one page.
        page_count = int16_t(last > 0 ? last : 1);
    } else {
        for (int32_t s : {SET1_SECTION, SET2_SECTION}) {
            FdMenuSection& sec = sections[s];
            // With nothing before it, the first set menu starts on page 3 instead of 1. Otherwise
            // an even page is raised to the next odd one: if p is 6, the set starts on 7, and with
            // five lines it runs on to 8, so the second set starts on 9.
            int32_t q = s == SET1_SECTION && p == 1 ? 3 : p;
            if (q % 2 == 0) ++q;
            // Set before the loop so that a set menu without entries still takes up a page, unlike
            // an empty dish section, which gets -1.
            sec.first_page = sec.last_page = q;
            for (int32_t k = 1; k <= sec.count(); ++k) {
                FdMenuLine* line = sec.line(k);
                line->page = q;
                const int32_t top = y0 + LINE_TOP + 41 * ((k - 1) % SET_LINES_PER_PAGE);
                Button& b = line->item_button;
                b.move(b.x1, int16_t(top), b.x2, int16_t(top + 35), 0);
                sec.last_page = q;
                if (k % SET_LINES_PER_PAGE == 0) ++q;
            }
            p = sec.last_page + 1;
        }
        page_count = int16_t(sections[SET2_SECTION].last_page);
    }
    if (page_count > 0) left_page = 1;
    if (page_count < left_page) left_page = int16_t(page_count % 2 == 0 ? page_count - 1 : page_count);
    if (!menu || menu->is_empty()) left_page = 0;
}

// Returns the page the dish's line stands on, which may be the right page of a spread. The result
// is 0 when the recipe is not on the menu or its dish got no line.
int16_t FdMenuIn::find_recipe_page(int16_t recipe) const {
    const FoodMenu* menu = get_menu();
    if (!menu || !menu->find_dish(recipe)) return 0;
    const int32_t types = recipe_res.get_type_count();
    for (int32_t s = 1; s <= types && s < SECTION_COUNT; ++s)
        for (int32_t n = sections[s].count(); n >= 1; --n) {
            const FdMenuLine* line = sections[s].line(n);
            if (line->kind != FdMenuLine::DISH) continue;
            const FoodMenuDish* d = menu->get_dish(line->index);
            if (d && d->recipe == recipe) return int16_t(line->page);
        }
    return 0;
}

void FdMenuIn::clear_selection() {
    // Section 0 is skipped because build_lines never puts a line there.
    for (int32_t s = 1; s < SECTION_COUNT; ++s)
        for (int32_t n = sections[s].count(); n >= 1; --n)
            sections[s].line(n)->item_button.pressed = 0;
    delete_button.head.enabled = detail_button.head.enabled = 0;
}

void FdMenuIn::free_lines() {
    for (FdMenuSection& sec : sections) {
        sec.first_page = sec.last_page = 0;
        // Going from the back keeps the numbers of the lines still to be visited valid while
        // remove_at shortens the list.
        for (int32_t n = sec.count(); n >= 1; --n) {
            FdMenuLine* line = sec.line(n);
            // The focus is given up while the box still exists, before it is torn down with its
            // line.
            if (line->price_box.focused) line->price_box.unfocus();
            line->price_box.deinit();
            for (Button* b : {&line->item_button, &line->chef_button, &line->spare_button,
                              &line->price_up_button, &line->price_down_button})
                b->deinit();
            // The line was constructed in place, so its destructor is called by hand and the
            // memory stays allocated. Only after that may the first word be overwritten with the
            // link to the next spare room.
            line->~FdMenuLine();
            void* room = line;
            *static_cast<void**>(room) = spare_line_rooms;
            spare_line_rooms = room;
            sec.lines.remove_at(n);
        }
    }
}

// Returns only the spare rooms to the allocator; lines still in a section are untouched until
// free_lines has put them on the list. The link is read before the room holding it is deleted.
void FdMenuIn::release_spare_lines() {
    while (void* room = spare_line_rooms) {
        spare_line_rooms = *static_cast<void**>(room);
        mem.del(room, __FILE__, __LINE__);
    }
}

// A selected line counts only while its page is on show, so one left selected on another page is
// passed over. Null means no such line.
FdMenuLine* FdMenuIn::selected_line() const {
    for (int32_t s = 1; s < SECTION_COUNT; ++s)
        for (int32_t n = sections[s].count(); n >= 1; --n)
            if (FdMenuLine* line = sections[s].line(n); line->is_selected() && is_page_shown(line->page))
                return line;
    return nullptr;
}

void FdMenuIn::show_section(int32_t section) {
    if (section < 1 || section >= SECTION_COUNT) return;
    // An empty section has -1 here, or 0 before any pagination; both end as left_page 0. A section
    // starting on page 6 opens the spread at 5.
    int32_t page = sections[section].first_page;
    if (page % 2 == 0) --page; // spreads open on an odd page
    left_page = int16_t(std::max(0, page));
    turn_kind = 0;
}
