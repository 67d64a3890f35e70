/*
 * Reads the MYSITEM table into a list, turning its letter codes into effect numbers and dropping
 * rows whose codes are unknown. Items are numbered from 1 among the kept rows.
 */
#include "item/MysItRes.h"

#include "core/ErrorReport.h"
#include "item/TableRows.h"

#include <cctype>
#include <cstring>
#include <strings.h>

namespace {
using MysItemRows = TableRows<MysteriousItem>;

// The 'N' that makes an item act on the whole staff is the table's own convention.
int32_t all_staff_of(uint8_t letter) {
    switch (letter) {
    case 'N':
    case 'n':
        return 1;
    case 'Y':
    case 'y':
        return 0;
    default:
        // -1 makes `read_row` refuse the row.
        return -1;
    }
}

int32_t target_kind_of(const uint8_t* field) {
    // The row's two characters have no terminator, so they are copied with one before comparing.
    char code[3] = {char(std::toupper(field[0])), char(std::toupper(field[1])), 0};
    if (!std::strcmp(code, "ST")) return MysteriousItem::TARGET_ANY;
    if (!std::strcmp(code, "CH")) return MysteriousItem::TARGET_CHEFS;
    if (!std::strcmp(code, "NC")) return MysteriousItem::TARGET_NOT_CHEFS;
    return -1;
}
} // namespace

float MysteriousItem::get_cuisine_bonus(int32_t c) const {
    switch (c) {
    case 1: return cuisine_1_bonus;
    case 2: return cuisine_2_bonus;
    case 3: return cuisine_3_bonus;
    case 4: return cuisine_4_bonus;
    case 5: return cuisine_5_bonus;
    case 6: return cuisine_6_bonus;
    default: return 0;
    }
}

bool MysItRes::read_row(const uint8_t* row, MysteriousItem& m) {
    std::memset(static_cast<void*>(&m), 0, sizeof m);
    MysItemRows::read_code(m.code, row, 0, 16);
    MysItemRows::read_name(m.name, row, 16, 128);
    MysItemRows::read_name(m.description, row, 144, 200);
    MysItemRows::read_name(m.note, row, 344, 64);
    m.price = MysItemRows::read_real(row, 408, 6);
    m.all_staff = all_staff_of(row[414]);
    m.target_kind = target_kind_of(row + 415);
    // The order follows the table's columns, where cuisines 2 and 3 come before 1; sorting it by
    // number would put bonuses in the wrong fields. Each amount is 3 wide: k = 4 reads at 429 into
    // `cuisine_1_bonus`, and the last ends at 441, where the picture starts.
    float* amounts[] = {&m.morale_bonus,    &m.skill_progress_bonus, &m.cuisine_2_bonus, &m.cuisine_3_bonus,
                        &m.cuisine_1_bonus, &m.cuisine_4_bonus,      &m.cuisine_5_bonus, &m.cuisine_6_bonus};
    for (int32_t k = 0; k < 8; ++k)
        *amounts[k] = float(MysItemRows::read_whole(row, 417 + 3 * k, 3));
    MysItemRows::read_code(m.picture, row, 441, 8);
    // The fields are filled even when the row is refused, so `init` can name the code in its
    // warning.
    return m.all_staff >= 0 && m.target_kind >= 0;
}

void MysItRes::init() {
    deinit();
    MysItemRows::each_row("MYSITEM", MysteriousItem::ROW_WIDTH, false, [this](const uint8_t* row, int32_t n) {
        MysteriousItem m;
        if (!read_row(row, m)) {
            error_report.show("Table MYSITEM, row %d: item \"%s\" has an unknown effect; the row is skipped.",
                              int(n), m.code);
            return;
        }
        m.recno = item_count() + 1;
        items.push_back(m);
    });
    loaded = 1;
}

void MysItRes::deinit() {
    items.clear();
    loaded = 0;
}

int32_t MysItRes::find(const char* code) const {
    // Before `init` and after `deinit` no code is found.
    if (!loaded) return 0;
    for (int32_t n = 1; n <= item_count(); ++n)
        if (!strcasecmp(items[size_t(n - 1)].code, code)) return n;
    return 0;
}
