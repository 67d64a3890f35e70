/*
 * Builds the list of furniture suppliers from two tables and links them both ways with the
 * furniture entries they sell. Suppliers load first because every offer row finds its supplier by
 * code. Offers then resolve through the furniture tables, which must already be loaded.
 */
#include "item/FSuppRes.h"

#include "item/FurniRes.h"
#include "item/TableRows.h"

#include <algorithm>
#include <strings.h>

namespace {
constexpr int32_t FSUPPL_ROW = 40;
constexpr int32_t FSUPPITM_ROW = 48;

using SupplierRows = TableRows<FurniSupplier>;
} // namespace

void FurniSupplier::add_kind(int32_t kind) {
    // A kind offered many times is listed once, while each offer is still kept.
    if (std::find(kind_list.begin(), kind_list.end(), int16_t(kind)) == kind_list.end())
        kind_list.push_back(int16_t(kind));
}

void FurniSupplier::add_offer(int32_t kind, int32_t entry) {
    add_kind(kind);
    offer_list.push_back({int16_t(kind), int16_t(entry)});
}

void FSuppRes::init() {
    // Starting from empty lets a second init replace the records instead of doubling them.
    deinit();
    load_suppliers();
    load_offers();
    loaded = 1;
}

void FSuppRes::deinit() {
    records.clear();
    loaded = 0;
}

int32_t FSuppRes::find(const char* code) const {
    // Searching from the end makes the last of several equal codes win.
    for (int32_t n = size(); n >= 1; --n)
        if (!strcasecmp(records[size_t(n - 1)].code, code)) return n;
    return 0;
}

void FSuppRes::load_suppliers() {
    SupplierRows::each_row("FSUPPL", FSUPPL_ROW, false, [this](const uint8_t* row, int32_t n) {
        FurniSupplier& s = records.emplace_back();
        s.recno = int16_t(n);
        SupplierRows::read_code(s.code, row, 0, FurniSupplier::CODE_LEN);
        SupplierRows::read_name(s.name, row, 8, FurniSupplier::NAME_LEN);
    });
}

// SupplierRows from the last to the first: the suppliers' offers and the entries' supplier lists both
// come out in the reverse of the table's order.
void FSuppRes::load_offers() {
    SupplierRows::each_row("FSUPPITM", FSUPPITM_ROW, true, [this](const uint8_t* row, int32_t n) {
        // Each buffer has one byte more than its field for the terminator; the fields of 8, 8 and
        // 32 bytes fill the 48-byte row.
        char supplier_code[9], kind_code[9], entry_name[33];
        SupplierRows::read_code(supplier_code, row, 0, 8);
        SupplierRows::read_code(kind_code, row, 8, 8);
        SupplierRows::read_code(entry_name, row, 16, 32);
        const int32_t supplier = find(supplier_code);
        // A row with an unknown name is skipped before either side is changed, so the two links
        // below are made together or not at all.
        if (!supplier) return skip_table_row("FSUPPITM", n, "furniture supplier", supplier_code);
        const int32_t kind = furni_res.find_kind(kind_code);
        if (!kind) return skip_table_row("FSUPPITM", n, "furniture kind", kind_code);
        const int32_t entry = furni_res.find_entry(kind, entry_name);
        // Rooms are never tied to a supplier.
        if (!entry) return skip_table_row("FSUPPITM", n, "entry", entry_name);
        furni_res.add_supplier_to_entry(kind, entry, supplier);
        records[size_t(supplier - 1)].add_offer(kind, entry);
    });
}
