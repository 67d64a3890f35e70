#pragma once
// The name words of people, global `unit_name_res` (table NAME): each row one word with its
// country, a gendered mark and gender, a kind ('S' for staff names) and a reserved mark.
// Story characters are found by key; customers and new staff draw words at random, never a
// reserved row. A full name is two words joined by one blank.
#include <cstdint>
#include <string>
#include <vector>

struct UnitName {
    static constexpr int KEY_LEN = 15;
    static constexpr int NAME_LEN = 15;
    static constexpr int ROW_WIDTH = 41;
    enum : uint8_t { ANY = 0, MALE = 1, FEMALE = 2 };

    int16_t recno = 0;
    int16_t country = 0; // `country_res` record, 0 when not known
    char key[KEY_LEN + 1] = {};
    char name[NAME_LEN + 1] = {}; // shown
    uint8_t gendered = 0;         // 'Y' or 'y' as read, else 0
    uint8_t gender = ANY;
    char name_kind = 0; // 'S' or 's' staff
    uint8_t reserved = 0;

    UnitName() = default;
    // A word that is its own key, of no country.
    UnitName(const char* word);

    bool is_staff() const { return name_kind == 'S' || name_kind == 's'; }
};
static_assert(sizeof(UnitName) == 40);

class UnitNameRes {
public:
    std::vector<UnitName> names; // row n at n - 1
    uint8_t loaded = 0;

    void init();
    void deinit();

    int32_t name_count() const { return int32_t(names.size()); }
    // Row n, 1..name_count; null outside.
    const UnitName* get(int32_t n) const {
        return n >= 1 && n <= name_count() ? &names[size_t(n - 1)] : nullptr;
    }
    // The shown word of row n; "" outside.
    const char* name_of(int32_t n) const;
    // The first row whose key is the text exactly (case counts); 0 when none.
    int16_t find(const char* key) const;

    // A random row that is not reserved, of the country, and either gendered of `gender`
    // (`gendered` set) or not gendered; with `staff_only` only rows of kind 'S'. 0 when no row
    // qualifies.
    int32_t random_name(int32_t country, uint8_t gender, bool gendered, bool staff_only) const;
    // A customer's full name: a word for anyone, then a word of the gender; "" when either
    // list is empty.
    std::string random_customer_name(int32_t country, uint8_t gender) const;
    // Two words joined by one blank.
    std::string full_name(int32_t first, int32_t last) const;
};

extern UnitNameRes unit_name_res;
