/*
 * A scan opens each set archive in turn to read its code and name into `sets`; afterwards one set
 * is opened by number and its tables are read by name. The scan and the open set share the single
 * `archive`, so a scan displaces whatever set was open and `open_set` must follow before
 * `open_db`. Set numbers start at 1, and 0 stands for a set that was not found. Failures go to
 * `error_report.fatal`.
 */
#include "core/GameSet.h"

#include "core/ErrorReport.h"
#include "core/FileList.h"
#include "core/FixedStr.h"
#include "core/Mem.h"
#include "core/Misc.h"

#include <cstring>

namespace {
const char* const SET_FOLDER = "RESOURCE\\";
const char* const HEADER_TABLE = "HEADER";
constexpr int32_t CODE_WIDTH = 8;
constexpr int32_t NAME_POS = 8;
constexpr int32_t NAME_WIDTH = 60;
} // namespace

void GameSet::init() {
    set_open = 0;
    scan_sets();
    is_init = 1;
}

// The `is_init` test lets the destructor run after an explicit `deinit` without releasing anything
// twice.
void GameSet::deinit() {
    if (!is_init) return;
    close_set();
    mem_del(sets);
    set_count = 0;
    is_init = 0;
}

void GameSet::scan_sets() {
    FileList list;
    FixedStr pattern(SET_FOLDER);
    pattern.append("*.SET");
    int32_t n = list.scan(pattern, 1);
    mem_del(sets);
    set_count = int16_t(n);
    // One entry is allocated even when no set is found, so the request is never for zero bytes.
    sets = static_cast<GameSetEntry*>(mem_alloc_zero((n > 0 ? n : 1) * sizeof(GameSetEntry)));

    for (int32_t i = 1; i <= n; ++i) {
        FixedStr path(SET_FOLDER);
        path.append(list.get_entry(i)->name);
        archive.init(path, false, false);
        // Member numbers start at 1; 0 means that the archive has no such table.
        int32_t member = archive.get_index(HEADER_TABLE);
        uint8_t* image = member ? archive.read(member) : nullptr;
        if (!image) {
            error_report.fatal("Error Loading %s in %s", HEADER_TABLE, path.text);
            return;
        }
        FixedStr source(HEADER_TABLE);
        source.append(" in ");
        source.append(path);
        Database header;
        header.open_mem(image, false, archive.get_data_size(member), source);
        const uint8_t* rec = header.read(1);
        // The record must reach byte 68: the code fills bytes 0 to 7 and the name bytes 8 to 67. A
        // shorter record would let the copies below read past its end.
        if (!rec || header.rec_size() < NAME_POS + NAME_WIDTH) {
            error_report.fatal("Damaged table %s.", source.text);
            return;
        }
        misc.copy_field(sets[i - 1].code, rec, CODE_WIDTH);
        misc.copy_field(sets[i - 1].name, rec + NAME_POS, NAME_WIDTH);
    }
}

// Returns the set's number, its index plus 1, or 0. The comparison is exact, including case. A
// miss leaves the code, cut to 8 characters, for the message in `open_set(0)`; a hit clears it so
// that an old miss is not reported later.
int32_t GameSet::find_set(const char* code) {
    for (int32_t i = 0; i < set_count; ++i)
        if (!std::strcmp(sets[i].code, code)) {
            missing_code[0] = 0;
            return i + 1;
        }
    std::strncpy(missing_code, code, sizeof missing_code - 1);
    missing_code[sizeof missing_code - 1] = 0;
    return 0;
}

void GameSet::open_set(int32_t n) {
    if (n < 1 || n > set_count) {
        // Usually find_set found nothing: name the set that was wanted.
        if (n == 0 && missing_code[0])
            error_report.fatal("Error Loading data set %s%s.SET", SET_FOLDER, missing_code);
        else
            error_report.fatal("Error Loading data set number %d", int(n));
        return;
    }
    open_set_no = int16_t(n);
    db.close(); // its records lie in the archive about to be closed
    FixedStr path(SET_FOLDER);
    path.append(sets[n - 1].code);
    path.append(".SET");
    archive.init(path, false, false);
    set_open = 1;
}

void GameSet::close_set() {
    db.close();
    archive.deinit();
    set_open = 0;
}

// Reads the table's member from the open archive and places `db` on its bytes, with "table in
// archive" as the source name. Each call reuses the same `db`, so a pointer from an earlier call
// then shows the new table. When the table is absent, `db` is returned without being opened on it.
Database* GameSet::open_db(const char* table) {
    int32_t member = archive.get_index(table);
    uint8_t* image = member ? archive.read(member) : nullptr;
    if (!image) {
        if (!std::strcmp(table, "RELEASE"))
            error_report.fatal("Open Beta Version Resource Incompatible !");
        else
            error_report.fatal("Error Loading %s", table);
        return &db;
    }
    FixedStr source(table);
    source.append(" in ");
    source.append(archive.file_name);
    db.open_mem(image, false, archive.get_data_size(member), source);
    return &db;
}
