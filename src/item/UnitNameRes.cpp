/*
 * Loads the rows of table NAME into a vector and draws people's names from it. The searches walk
 * that vector, so before init they find nothing and name_of gives an empty word. Rows are numbered
 * from 1, which leaves 0 free to mean no row. random_customer_name picks two row numbers and
 * full_name turns them into text.
 */
#include "item/UnitNameRes.h"

#include "core/Database.h"
#include "core/Misc.h"
#include "tables/CountryRes.h"
#include "tables/TableRes.h"

#include <cstdio>
#include <cstring>

UnitName::UnitName(const char* word) {
    // strncpy writes no terminator when the word fills the field; the extra last byte of each
    // array, already zero, supplies it.
    std::strncpy(key, word, KEY_LEN);
    std::strncpy(name, word, NAME_LEN);
}

void UnitNameRes::init() {
    deinit();
    Database* db = open_table_rows("NAME", UnitName::ROW_WIDTH);
    if (!db) return;
    const int32_t count = db->rec_count();
    names.resize(size_t(count > 0 ? count : 0));
    char code[8];
    for (int32_t i = 1; i <= count; ++i) {
        const uint8_t* row = static_cast<const uint8_t*>(db->read(i));
        UnitName& n = names[size_t(i - 1)];
        n.recno = int16_t(i);
        // The fields lie end to end: key at 0 to 14, name at 15 to 29, gendered mark at 30,
        // country code at 31 to 37, then single bytes at 38, 39 and 40, which makes the 41 of
        // ROW_WIDTH.
        misc.copy_field(n.key, row, UnitName::KEY_LEN);
        misc.copy_field(n.name, row + 15, UnitName::NAME_LEN);
        convert_dos_chars(n.name, UnitName::NAME_LEN);
        n.gendered = row[30] == 'Y' || row[30] == 'y' ? row[30] : 0;
        misc.copy_field(code, row + 31, 7);
        n.country = int16_t(country_res.find(code));
        n.gender = row[38] == 'M' ? UnitName::MALE : row[38] == 'F' ? UnitName::FEMALE : UnitName::ANY;
        n.name_kind = char(row[39]);
        n.reserved = row[40] == 'Y' || row[40] == 'y' || row[40] == 'R' || row[40] == 'r';
    }
    db->close();
    loaded = 1;
}

void UnitNameRes::deinit() {
    names.clear();
    loaded = 0;
}

const char* UnitNameRes::name_of(int32_t n) const {
    const UnitName* rec = get(n);
    return rec ? rec->name : "";
}

int16_t UnitNameRes::find(const char* key) const {
    for (size_t i = 0; i < names.size(); ++i)
        if (!std::strcmp(names[i].key, key)) return int16_t(i + 1);
    return 0;
}

int32_t UnitNameRes::random_name(int32_t country, uint8_t gender, bool gendered, bool staff_only) const {
    auto fits = [&](const UnitName& n) {
        return !n.reserved && n.country == country && (n.gendered != 0) == gendered &&
               (!gendered || n.gender == gender) && (!staff_only || n.is_staff());
    };
    int32_t count = 0;
    for (const UnitName& n : names)
        count += fits(n);
    if (!count) return 0;
    int32_t pick = misc.random(count);
    // With three fitting rows and a pick of 1, the first fitting row only lowers pick to 0 and the
    // second is returned. Both passes must use the same test.
    for (size_t i = 0; i < names.size(); ++i)
        if (fits(names[i]) && pick-- == 0) return int32_t(i + 1);
    return 0;
}

std::string UnitNameRes::random_customer_name(int32_t country, uint8_t gender) const {
    const int32_t first = random_name(country, 0, false, false);
    const int32_t last = random_name(country, gender, true, false);
    return first && last ? full_name(first, last) : std::string();
}

std::string UnitNameRes::full_name(int32_t first, int32_t last) const {
    char text[UnitName::NAME_LEN * 2 + 2];
    std::snprintf(text, sizeof text, "%s %s", name_of(first), name_of(last));
    return text;
}
