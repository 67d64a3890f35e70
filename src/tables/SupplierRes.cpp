/*
 * Loads the suppliers and their offers into memory and answers lookups by supplier code or
 * ingredient. Suppliers are sorted and numbered before any offer is read, because each offer finds
 * its supplier by binary search and keeps that number. Each supplier owns its own growable offer
 * array.
 */
#include "tables/SupplierRes.h"

#include "food/IngreRes.h"

#include <algorithm>

namespace {
constexpr int32_t SUPPLIER_ROW = 129;
constexpr int32_t UNLISTED_AT = 128;
constexpr int32_t OFFER_ROW = 56;
} // namespace

// Zeroes the pointer to the offers without freeing them, so a record that owns offers needs
// `free_offers` first.
void SupplierInfo::clear() {
    std::memset(static_cast<void*>(this), 0, sizeof *this);
}

void SupplierInfo::free_offers() {
    mem_del(offers);
    offer_count = 0;
}

// Searches from the end, so among duplicates the offer loaded last wins, which is the one earliest
// in the table.
int32_t SupplierInfo::find_ingredient(int32_t ingredient_id) const {
    for (int32_t n = offer_count; n >= 1; --n)
        if (offers[n - 1].ingredient_id == ingredient_id) return n;
    return 0;
}

void SupplierRes::init() {
    deinit();
    load_suppliers();
    load_offers();
    loaded = 1;
}

// The offers go first, while the records holding their pointers still exist.
void SupplierRes::deinit() {
    for (int32_t i = 0; i < rec_count; ++i)
        rec_array[i].free_offers();
    TableRes::deinit();
}

void SupplierRes::load_suppliers() {
    load_rows("SUPPLIER", SUPPLIER_ROW, [](SupplierInfo& rec, const uint8_t* row, int32_t) {
        rec.clear();
        read_code(rec.code, row, 0, SupplierInfo::CODE_LEN);
        read_name(rec.name, row, 8, SupplierInfo::NAME_LEN);
        rec.unlisted = row[UNLISTED_AT] == 'T';
    });
    // Must use the same `strcmp` order as `search`. Numbers are given only afterwards, since
    // sorting moves the records.
    std::sort(rec_array, rec_array + rec_count,
              [](const SupplierInfo& a, const SupplierInfo& b) { return std::strcmp(a.code, b.code) < 0; });
    for (int32_t i = 0; i < rec_count; ++i)
        rec_array[i].supplier_id = int16_t(i + 1);
}

// Rows from the last to the first, each appended: a supplier's offers stand in the reverse
// of their row order.
void SupplierRes::load_offers() {
    each_row("SUPPINGR", OFFER_ROW, true, [this](const uint8_t* row, int32_t n) {
        char supplier_code[SupplierInfo::CODE_LEN + 1], ingredient_code[9];
        read_code(supplier_code, row, 0, SupplierInfo::CODE_LEN);
        read_code(ingredient_code, row, 8, 8);
        const int32_t s = find(supplier_code);
        if (s < 1) {
            skip_table_row("SUPPINGR", n, "supplier", supplier_code);
            return;
        }
        const int32_t g = ingred_res.find_code(ingredient_code);
        const IngredientInfo* ingredient = g >= 1 ? ingred_res.get_ingredient(g) : nullptr;
        SupplierInfo& supplier = rec_array[s - 1];
        // Growing may move the array, so the reference to the new offer is taken only after the
        // resize.
        supplier.offers = static_cast<SupplierOffer*>(
            mem_resize(supplier.offers, size_t(supplier.offer_count + 1) * sizeof(SupplierOffer)));
        SupplierOffer& offer = supplier.offers[supplier.offer_count++];
        std::memset(static_cast<void*>(&offer), 0, sizeof offer);
        offer.ingredient_id = int16_t(g);
        // A factor of 1.5 on a base price of 20 gives 30. An unknown ingredient leaves the price
        // at 0, but the offer is still added.
        offer.price = read_real(row, 16, 9) * (ingredient ? ingredient->purchase_price : 0.0f);
        offer.quality = int16_t(read_whole(row, 25, 7));
        offer.supplier_id = int16_t(s);
        read_name(offer.name, row, 32, SupplierOffer::NAME_LEN);
        if (!offer.name[0] && ingredient)
            misc.copy_field(
                offer.name, ingredient->name,
                int32_t(std::min(std::strlen(ingredient->name), size_t(SupplierOffer::NAME_LEN))));
    });
    // With rows A, B, C of one supplier, C becomes offer 1 and A offer 3.
    for (int32_t i = 0; i < rec_count; ++i)
        for (int32_t k = 0; k < rec_array[i].offer_count; ++k)
            rec_array[i].offers[k].offer_id = int16_t(k + 1);
}

int32_t SupplierRes::find(const char* code) const {
    return search(code, 1, rec_count);
}

// Bounds are 1-based and inclusive. With five suppliers the first probe is 3, and a greater code
// continues in 4 to 5. An empty table starts with 1 to 0 and gives -1 at once.
int32_t SupplierRes::search(const char* code, int32_t lo, int32_t hi) const {
    if (lo > hi) return -1;
    const int32_t mid = (lo + hi) / 2;
    const int c = std::strcmp(code, rec_array[mid - 1].code);
    if (c == 0) return mid;
    return c > 0 ? search(code, mid + 1, hi) : search(code, lo, mid - 1);
}

// The returned name points into the offer array, so it is valid only until the suppliers are
// unloaded or reloaded.
const char* SupplierRes::find_super_offer(int32_t ingredient_id, float quality) const {
    if (quality != 100.0f) return nullptr;
    const int32_t s = find(SUPER_CODE);
    if (s < 1) return nullptr;
    const SupplierInfo& super = rec_array[s - 1];
    for (int32_t n = super.offer_count; n >= 1; --n) {
        const SupplierOffer& offer = super.offers[n - 1];
        if (offer.ingredient_id == ingredient_id && offer.quality == 100) return offer.name;
    }
    return nullptr;
}
