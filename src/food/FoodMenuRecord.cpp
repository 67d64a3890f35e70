// A food menu's saved record. Page entries point into the menu's own dish and beverage lists;
// their two pointer slots are stored as 1 (present) or 0 and re-linked by the entry's id on
// reading, so no address ever reaches the file.
#include "food/FoodMenu.h"
#include "food/FoodRecordIo.h"

namespace {
constexpr int32_t MAX_ENTRIES = 1000;
constexpr int32_t MAX_DISHES = 1000;

struct StagedEntry {
    int16_t id, kind;
    int32_t has_beverage, has_dish;
};

void write_page(const FoodMenuPage& page, RecordOut& out) {
    out.put(page.price_total);
    out.put(page.history_a);
    out.put(page.history_b);
    out.put(page.history_c);
    out.put(int32_t(page.entries.size()));
    for (const auto& e : page.entries) {
        out.put(e->id);
        out.put(e->kind);
        out.put(int32_t(e->beverage ? 1 : 0));
        out.put(int32_t(e->dish ? 1 : 0));
    }
}

bool read_page(RecordIn& in, FoodMenuPage& page, std::vector<StagedEntry>& staged) {
    page.price_total = in.get<float>();
    in.get_bytes(page.history_a, sizeof page.history_a);
    in.get_bytes(page.history_b, sizeof page.history_b);
    in.get_bytes(page.history_c, sizeof page.history_c);
    const int32_t count = in.get_count(12, MAX_ENTRIES);
    for (int32_t n = 0; n < count && in.ok; ++n) {
        StagedEntry e{in.get<int16_t>(), in.get<int16_t>(), in.get<int32_t>(), in.get<int32_t>()};
        // Exactly one link, of the kind the entry says.
        const bool beverage = FoodMenuPageEntry::is_beverage_kind(e.kind);
        if (e.has_beverage != (beverage ? 1 : 0) || e.has_dish != (beverage ? 0 : 1)) return false;
        staged.push_back(e);
    }
    return in.ok;
}

bool link_page(FoodMenu& menu, FoodMenuPage& page, const std::vector<StagedEntry>& staged) {
    for (const StagedEntry& s : staged) {
        auto e = std::make_unique<FoodMenuPageEntry>();
        e->id = s.id;
        e->kind = s.kind;
        if (s.has_dish) e->dish = menu.get_dish(menu.find_dish(s.id));
        if (s.has_beverage) e->beverage = menu.get_beverage(menu.find_beverage(s.id));
        if (!e->dish && !e->beverage) return false;
        page.entries.push_back(std::move(e));
    }
    return true;
}
} // namespace

void FoodMenu::write_fields(RecordOut& out) const {
    out.put(id);
    out.put(firm);
    out.put(discount);
    out.put(background);
    out.put(title_style);
    out.put(text_style);
    out.put(generation);
    write_page(page2, out);
    write_page(page1, out);
    out.put(int32_t(dishes.size()));
    for (const auto& d : dishes) {
        out.put(d->status);
        out.put(d->recipe);
        out.put(d->menu);
        out.put(d->price);
        out.put(d->text);
        out.put(d->chef);
        out.put(d->rank);
        out.put(d->score);
        out.put(d->history_a);
        out.put(d->history_b);
        out.put(d->history_c);
        out.put(d->generation);
        out.put(int32_t(d->batches.size()));
        for (int16_t b : d->batches)
            out.put(b);
    }
    out.put(int32_t(beverages.size()));
    for (const auto& b : beverages) {
        out.put(b->beverage);
        out.put(b->menu);
        out.put(b->price);
        out.put(b->history_a);
        out.put(b->history_b);
        out.put(b->generation);
    }
}

std::unique_ptr<FoodMenu> FoodMenu::read_fields(RecordIn& in) {
    auto m = std::make_unique<FoodMenu>();
    m->id = in.get<int16_t>();
    m->firm = in.get<int16_t>();
    m->discount = in.get<int16_t>();
    m->background = in.get<int16_t>();
    m->title_style = in.get<int16_t>();
    m->text_style = in.get<int16_t>();
    m->generation = in.get<uint16_t>();
    if (!in.ok || m->discount < 0 || m->discount > 100) return nullptr;
    std::vector<StagedEntry> staged2, staged1;
    if (!read_page(in, m->page2, staged2) || !read_page(in, m->page1, staged1)) return nullptr;
    const int32_t dish_count = in.get_count(sizeof(FoodMenuDish::history_a), MAX_DISHES);
    for (int32_t n = 0; n < dish_count && in.ok; ++n) {
        auto d = std::make_unique<FoodMenuDish>();
        d->status = in.get<uint8_t>();
        d->recipe = in.get<int16_t>();
        d->menu = in.get<int16_t>();
        d->price = in.get<float>();
        in.get_bytes(d->text, sizeof d->text);
        d->text[0] = 0;
        d->chef = in.get<int16_t>();
        d->rank = in.get<int16_t>();
        d->score = in.get<int32_t>();
        in.get_bytes(d->history_a, sizeof d->history_a);
        in.get_bytes(d->history_b, sizeof d->history_b);
        in.get_bytes(d->history_c, sizeof d->history_c);
        d->generation = in.get<uint16_t>();
        const int32_t batches = in.get_count(2, FoodMenuDish::MAX_BATCHES);
        for (int32_t b = 0; b < batches; ++b)
            d->batches.push_back(in.get<int16_t>());
        // A dish belongs to this menu and a recipe is on it once.
        if (d->menu != m->id || m->find_dish(d->recipe)) return nullptr;
        m->dishes.push_back(std::move(d));
    }
    const int32_t beverage_count = in.get_count(sizeof(FoodMenuBeverage::history_a), MAX_DISHES);
    for (int32_t n = 0; n < beverage_count && in.ok; ++n) {
        auto b = std::make_unique<FoodMenuBeverage>();
        b->beverage = in.get<int16_t>();
        b->menu = in.get<int16_t>();
        b->price = in.get<float>();
        in.get_bytes(b->history_a, sizeof b->history_a);
        in.get_bytes(b->history_b, sizeof b->history_b);
        b->generation = in.get<uint16_t>();
        if (b->menu != m->id || m->find_beverage(b->beverage)) return nullptr;
        m->beverages.push_back(std::move(b));
    }
    if (!in.ok || !link_page(*m, m->page2, staged2) || !link_page(*m, m->page1, staged1)) return nullptr;
    return m;
}
