#pragma once
// The ingredient suppliers (table SUPPLIER), sorted by code and found by halving, each with
// its offers from table SUPPINGR: which ingredient it sells, at what price and quality, under
// what name. The supplier "ZZSUPER" carries the quality-100 versions of ingredients.
#include "tables/TableRes.h"

#include <cstdint>

struct SupplierOffer {
    static constexpr int NAME_LEN = 24;

    int16_t offer_id; // position in its supplier's list, from 1
    int16_t supplier_id;
    int16_t ingredient_id; // in `ingred_res`
    float price;           // the row's factor times the ingredient's base price
    int16_t quality;
    char name[NAME_LEN + 1]; // the ingredient's name when the row leaves it blank
};

struct SupplierInfo {
    static constexpr int CODE_LEN = 8;
    static constexpr int NAME_LEN = 40;

    int16_t supplier_id; // position after sorting by code, from 1
    char code[CODE_LEN + 1];
    char name[NAME_LEN + 1];
    uint8_t unlisted; // left out of the reports' supplier lists
    SupplierOffer* offers;
    int16_t offer_count;

    void clear();
    void free_offers();
    // The offer number for the ingredient, the last match winning; 0 when it is not sold.
    int32_t find_ingredient(int32_t ingredient_id) const;
    // Offer n, null outside the list.
    SupplierOffer* get_offer(int32_t n) const {
        return n >= 1 && n <= offer_count ? offers + (n - 1) : nullptr;
    }
};

class SupplierRes : public TableRes<SupplierInfo> {
public:
    static constexpr const char* SUPER_CODE = "ZZSUPER";

    SupplierRes() = default;
    ~SupplierRes() { deinit(); }

    void init();
    void deinit();
    // The supplier of exactly that code (case counts); -1 when none.
    int32_t find(const char* code) const;
    // The supplier with that code among numbers lo..hi; -1 when none.
    int32_t search(const char* code, int32_t lo, int32_t hi) const;
    // Supplier n, for numbers a find or a stored reference gave.
    SupplierInfo* operator[](int32_t n) const { return get_unchecked(n); }
    // At quality exactly 100: the name under which "ZZSUPER" sells the ingredient at quality
    // 100; null otherwise.
    const char* find_super_offer(int32_t ingredient_id, float quality) const;

private:
    void load_suppliers();
    void load_offers();
};

extern SupplierRes supplier_res;
