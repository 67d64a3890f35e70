#pragma once
// The furniture suppliers, global `furni_supplier_res` (tables FSUPPL and FSUPPITM), numbered
// from 1: each with the furniture kinds it sells and its offers, and each offered entry told
// which suppliers sell it.
#include <cstddef>
#include <cstdint>
#include <vector>

struct FurniOffer {
    int16_t kind;
    int16_t entry; // in that kind's own table
};

struct FurniSupplier {
    static constexpr int CODE_LEN = 8;
    static constexpr int NAME_LEN = 32;

    int16_t recno = 0;
    char code[CODE_LEN + 1] = {};
    char name[NAME_LEN + 1] = {};
    std::vector<int16_t> kind_list; // each kind once, in order of first offer
    std::vector<FurniOffer> offer_list;

    void add_kind(int32_t kind);
    // The i-th kind (1-based); callers stay within the list.
    int32_t get_kind(int32_t i) const { return kind_list[size_t(i - 1)]; }
    void add_offer(int32_t kind, int32_t entry);
    // The i-th offer (1-based), null outside the list.
    const FurniOffer* get_offer(int32_t i) const {
        return i >= 1 && i <= int32_t(offer_list.size()) ? &offer_list[size_t(i - 1)] : nullptr;
    }
};

class FSuppRes {
public:
    std::vector<FurniSupplier> records; // record n at n - 1
    uint8_t loaded = 0;

    // Reads FSUPPL, then FSUPPITM from its last row to its first; furniture kinds, items, item
    // sets and textures must be loaded first.
    void init();
    void deinit();
    int32_t size() const { return int32_t(records.size()); }
    // Record n, null outside the table.
    const FurniSupplier* get(int32_t n) const {
        return n >= 1 && n <= size() ? &records[size_t(n - 1)] : nullptr;
    }
    // The last supplier of that code, case ignored; 0 when none.
    int32_t find(const char* code) const;

private:
    void load_suppliers();
    void load_offers();
};

extern FSuppRes furni_supplier_res;
