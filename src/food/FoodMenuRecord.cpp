// A food menu's saved record: the 12-byte header, the dish and beverage counts, each dish's
// 858-byte block with its inventory-entry list, each beverage's 728 bytes, then page 1 and
// page 2 with their entries. Page entries point into the menu's own dish and beverage lists;
// their two pointer slots are stored as 1 (present) or 0 and bound again by the entry's id
// and kind on reading, so no address ever reaches the file.
//
// The generations that tell a dish from a later dish of the same recipe are not stored: the
// orders, read after the menus, name their entries by menu and position, so the loaded menu
// numbers its dishes and beverages afresh and the orders take those numbers.
#include "core/DynArray.h"
#include "core/File.h"
#include "food/FoodMenu.h"

#include <cstring>

namespace {
constexpr int32_t MAX_ENTRIES = 1000;
constexpr int32_t MAX_LIST = 1000;
constexpr int32_t BATCH_GROW_STEP = 10;

#pragma pack(push, 1)
struct MenuHeader {
    int32_t recno;
    int16_t firm;
    int16_t discount;
    int16_t background;
    uint8_t title_style;
    uint8_t text_style;
};

struct DishBlock {
    uint8_t status;
    int16_t recipe;
    int16_t menu;
    float price;
    char text[1];
    int16_t chef;
    int16_t rank;
    int32_t score;
    int16_t history_a[FoodMenuDish::HISTORY_MONTHS];
    uint8_t history_b[FoodMenuDish::HISTORY_MONTHS];
    float history_c[FoodMenuDish::HISTORY_MONTHS];
};

struct BeverageBlock {
    int16_t beverage;
    int16_t menu;
    float price;
    int16_t history_a[FoodMenuBeverage::HISTORY_MONTHS];
    float history_b[FoodMenuBeverage::HISTORY_MONTHS];
};

struct PageBlock {
    float price_total;
    int16_t history_a[FoodMenuPage::HISTORY_MONTHS];
    uint8_t history_b[FoodMenuPage::HISTORY_MONTHS];
    float history_c[FoodMenuPage::HISTORY_MONTHS];
};

struct EntryRecord {
    int16_t id;
    int16_t kind;
    int32_t has_beverage;
    int32_t has_dish;
};
#pragma pack(pop)
static_assert(sizeof(MenuHeader) == 12 && sizeof(DishBlock) == 858 && sizeof(BeverageBlock) == 728 &&
              sizeof(PageBlock) == 844 && sizeof(EntryRecord) == 12);

bool write_count(File* file, size_t n) {
    const uint16_t n16 = uint16_t(n);
    return file->file_write(&n16, 2) != 0;
}

bool read_count(File* file, int32_t max, int32_t& n) {
    uint16_t n16 = 0;
    if (!file->file_read(&n16, 2)) return false;
    n = n16;
    return n <= max;
}
} // namespace

int32_t FoodMenuDish::write_save(File* file) const {
    DishBlock b{};
    b.status = status, b.recipe = recipe, b.menu = menu, b.price = price, b.text[0] = 0;
    b.chef = chef, b.rank = rank, b.score = score;
    std::memcpy(b.history_a, history_a, sizeof b.history_a);
    std::memcpy(b.history_b, history_b, sizeof b.history_b);
    std::memcpy(b.history_c, history_c, sizeof b.history_c);
    DynArray list(2, BATCH_GROW_STEP, 0);
    for (int16_t e : batches)
        list.add(&e);
    return file->file_write(&b, sizeof b) && list.write_file(file);
}

int32_t FoodMenuDish::read_save(File* file) {
    DishBlock b{};
    DynArray list(2, BATCH_GROW_STEP, 0);
    if (!file->file_read(&b, sizeof b) || !list.read_file(file) || list.count > MAX_BATCHES) return 0;
    status = b.status, recipe = b.recipe, menu = b.menu, price = b.price, text[0] = 0;
    chef = b.chef, rank = b.rank, score = b.score;
    std::memcpy(history_a, b.history_a, sizeof history_a);
    std::memcpy(history_b, b.history_b, sizeof history_b);
    std::memcpy(history_c, b.history_c, sizeof history_c);
    batches.clear();
    for (int32_t k = 1; k <= list.count; ++k) {
        int16_t e = 0;
        std::memcpy(&e, list.get(k), 2);
        batches.push_back(e);
    }
    return 1;
}

int32_t FoodMenuBeverage::write_save(File* file) const {
    BeverageBlock b{};
    b.beverage = beverage, b.menu = menu, b.price = price;
    std::memcpy(b.history_a, history_a, sizeof b.history_a);
    std::memcpy(b.history_b, history_b, sizeof b.history_b);
    return file->file_write(&b, sizeof b);
}

int32_t FoodMenuBeverage::read_save(File* file) {
    BeverageBlock b{};
    if (!file->file_read(&b, sizeof b)) return 0;
    beverage = b.beverage, menu = b.menu, price = b.price;
    std::memcpy(history_a, b.history_a, sizeof history_a);
    std::memcpy(history_b, b.history_b, sizeof history_b);
    return 1;
}

int32_t FoodMenuPage::write_save(File* file) const {
    PageBlock b{};
    b.price_total = price_total;
    std::memcpy(b.history_a, history_a, sizeof b.history_a);
    std::memcpy(b.history_b, history_b, sizeof b.history_b);
    std::memcpy(b.history_c, history_c, sizeof b.history_c);
    if (!file->file_write(&b, sizeof b) || !write_count(file, entries.size())) return 0;
    for (const auto& e : entries) {
        const EntryRecord r{e->id, e->kind, e->beverage ? 1 : 0, e->dish ? 1 : 0};
        if (!file->file_write(&r, sizeof r)) return 0;
    }
    return 1;
}

// The entries come back unbound; the menu binds them once its lists are read.
int32_t FoodMenuPage::read_save(File* file) {
    PageBlock b{};
    int32_t n = 0;
    if (!file->file_read(&b, sizeof b) || !read_count(file, MAX_ENTRIES, n)) return 0;
    price_total = b.price_total;
    std::memcpy(history_a, b.history_a, sizeof history_a);
    std::memcpy(history_b, b.history_b, sizeof history_b);
    std::memcpy(history_c, b.history_c, sizeof history_c);
    entries.clear();
    for (int32_t k = 0; k < n; ++k) {
        EntryRecord r{};
        if (!file->file_read(&r, sizeof r)) return 0;
        // Pointer slots say only "present or not".
        if (uint32_t(r.has_beverage) > 1 || uint32_t(r.has_dish) > 1) return 0;
        auto e = std::make_unique<FoodMenuPageEntry>();
        e->id = r.id;
        e->kind = r.kind;
        entries.push_back(std::move(e));
    }
    return 1;
}

void FoodMenu::bind_page(FoodMenuPage& page) {
    for (size_t i = page.entries.size(); i >= 1; --i) {
        FoodMenuPageEntry& e = *page.entries[i - 1];
        if (e.is_beverage()) {
            e.dish = nullptr;
            e.beverage = get_beverage(find_beverage(e.id));
        } else {
            e.beverage = nullptr;
            e.dish = get_dish(find_dish(e.id));
        }
    }
}

int32_t FoodMenu::write_save(File* file) const {
    const MenuHeader h{id, firm, discount, background, uint8_t(title_style), uint8_t(text_style)};
    if (!file->file_write(&h, sizeof h) || !write_count(file, dishes.size()) || !write_count(file, beverages.size()))
        return 0;
    for (const auto& d : dishes)
        if (!d->write_save(file)) return 0;
    for (const auto& b : beverages)
        if (!b->write_save(file)) return 0;
    return page1.write_save(file) && page2.write_save(file);
}

int32_t FoodMenu::read_save(File* file) {
    MenuHeader h{};
    int32_t dish_count = 0, beverage_count = 0;
    if (!file->file_read(&h, sizeof h) || !read_count(file, MAX_LIST, dish_count) ||
        !read_count(file, MAX_LIST, beverage_count))
        return 0;
    if (h.recno < 1 || h.recno > INT16_MAX || h.discount < 0 || h.discount > 100) return 0;
    id = int16_t(h.recno), firm = h.firm, discount = h.discount, background = h.background;
    title_style = h.title_style, text_style = h.text_style;
    deinit();
    generation = 0;
    for (int32_t n = 0; n < dish_count; ++n) {
        auto d = std::make_unique<FoodMenuDish>();
        // A dish belongs to this menu and a recipe is on it once.
        if (!d->read_save(file) || d->menu != id || find_dish(d->recipe)) return 0;
        d->generation = next_generation();
        dishes.push_back(std::move(d));
    }
    for (int32_t n = 0; n < beverage_count; ++n) {
        auto b = std::make_unique<FoodMenuBeverage>();
        if (!b->read_save(file) || b->menu != id || find_beverage(b->beverage)) return 0;
        b->generation = next_generation();
        beverages.push_back(std::move(b));
    }
    if (!page1.read_save(file) || !page2.read_save(file)) return 0;
    bind_page(page1);
    bind_page(page2);
    return 1;
}
