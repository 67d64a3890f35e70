#pragma once
// The shape every game data table object shares (the `_res` objects): one zeroed block of
// fixed-size records taken through `Mem`, filled once from a table of the open data set
// (RESOURCE\STD.SET) with columns at fixed offsets and widths, then searched by name or
// code and read by number. Every row counts and is numbered, deleted ones too.
//
// A table's own class derives from this, names its find and get operations as its data
// says, and calls the variants below: the four finds and the three gets.
#include "core/Database.h"
#include "core/ErrorReport.h"
#include "core/GameSet.h"
#include "core/Mem.h"
#include "core/Misc.h"

#include <cstdint>
#include <cstring>
#include <strings.h>

// Opens a table of the data set whose rows the columns read `row_width` bytes of; a missing
// table or one of shorter records stops the program, naming it (null if that returns).
inline Database* open_table_rows(const char* table_name, int32_t row_width) {
    Database* db = game_set.open_db(table_name);
    if (db->rec_size() >= row_width) return db;
    error_report.fatal("Damaged table %s in %s.", table_name, game_set.archive.file_name);
    db->close();
    return nullptr;
}

// A row that links to a record no table holds is left out, with a warning that names it.
inline void skip_table_row(const char* table_name, int32_t row, const char* what, const char* name) {
    error_report.show("Table %s, row %d: no %s \"%s\"; the row is skipped.", table_name, row, what, name);
}

// A direction letter of a table: "N" 0, "E" 2, "S" 4, "W" 6; any other letter 0.
inline uint8_t direction_of_letter(uint8_t letter) {
    return letter == 'E' ? 2 : letter == 'S' ? 4 : letter == 'W' ? 6 : 0;
}

template <class Record, class Count = int16_t> class TableRes {
public:
    Count rec_count = 0;
    Record* rec_array = nullptr;
    uint8_t loaded = 0;

    TableRes() = default;
    ~TableRes() { deinit(); }
    TableRes(const TableRes&) = delete;
    TableRes& operator=(const TableRes&) = delete;

    // Releases the records; harmless when nothing is loaded.
    void deinit() {
        mem_del(rec_array);
        rec_count = 0;
        loaded = 0;
    }

protected:
    // Fills the records from the data set's table: `fill(record, row, number)` for every
    // row, the record zeroed first. `row_width` is the bytes of the row that the columns
    // read; a table whose records are shorter stops the program, naming the table, rather
    // than reading past a record. A missing table stops the program in `GameSet::open_db`.
    template <class Fill> void load_rows(const char* table_name, int32_t row_width, Fill fill) {
        deinit();
        Database* db = open_table_rows(table_name, row_width);
        if (!db) return;
        const int32_t count = db->rec_count();
        rec_count = Count(count);
        rec_array = static_cast<Record*>(mem_alloc_zero((count > 0 ? size_t(count) : 1) * sizeof(Record)));
        for (int32_t i = 1; i <= count; ++i) {
            Record& rec = rec_array[i - 1];
            std::memset(static_cast<void*>(&rec), 0, sizeof rec);
            fill(rec, db->read(i), i);
        }
        db->close();
    }

    // Hands every row of a further table to `use(row, number)`, from the first row or, with
    // `backward`, from the last.
    template <class Use>
    static void each_row(const char* table_name, int32_t row_width, bool backward, Use use) {
        Database* db = open_table_rows(table_name, row_width);
        if (!db) return;
        const int32_t count = db->rec_count();
        for (int32_t k = 1; k <= count; ++k) {
            const int32_t n = backward ? count + 1 - k : k;
            use(static_cast<const uint8_t*>(db->read(n)), n);
        }
        db->close();
    }

    // Column readers over a row (the bytes behind its deletion mark). A code or name keeps
    // at most its column's width, with trailing blanks cut; `dest` holds width + 1 bytes.
    static void read_code(char* dest, const uint8_t* row, int32_t offset, int32_t width) {
        misc.copy_field(dest, row + offset, width);
    }
    // A name the player sees, converted from the DOS code page.
    static void read_name(char* dest, const uint8_t* row, int32_t offset, int32_t width) {
        misc.copy_field(dest, row + offset, width);
        convert_dos_chars(dest, width);
    }
    static int32_t read_whole(const uint8_t* row, int32_t offset, int32_t width) {
        return misc.field_atoi(row + offset, width);
    }
    static float read_real(const uint8_t* row, int32_t offset, int32_t width) {
        return misc.field_atof(row + offset, width);
    }
    static int8_t read_digit(const uint8_t* row, int32_t offset) { return int8_t(row[offset] - '0'); }

    // Finds: `field` is the record's name or code. 1-based with 0 when none, unless said.
    // Forward, case counts: the first match.
    template <size_t N> int32_t find_first(const char* text, char (Record::*field)[N]) const {
        for (int32_t i = 0; i < rec_count; ++i)
            if (!std::strcmp(rec_array[i].*field, text)) return i + 1;
        return 0;
    }
    // Forward, case ignored: the first match.
    template <size_t N> int32_t find_first_nocase(const char* text, char (Record::*field)[N]) const {
        for (int32_t i = 0; i < rec_count; ++i)
            if (!strcasecmp(rec_array[i].*field, text)) return i + 1;
        return 0;
    }
    // Backward, case ignored: the last record of that name wins.
    template <size_t N> int32_t find_last_nocase(const char* text, char (Record::*field)[N]) const {
        for (int32_t i = rec_count; i >= 1; --i)
            if (!strcasecmp(rec_array[i - 1].*field, text)) return i;
        return 0;
    }
    // Forward, case ignored, counting from 0: -1 when none.
    template <size_t N> int32_t find_index_nocase(const char* text, char (Record::*field)[N]) const {
        return find_first_nocase(text, field) - 1;
    }
    // Forward over a test of the whole record (two names that must both match): the first.
    template <class Test> int32_t find_first_where(Test test) const {
        for (int32_t i = 0; i < rec_count; ++i)
            if (test(rec_array[i])) return i + 1;
        return 0;
    }

    // Gets. Checked: a number outside 1..count stops the program with the operation's name.
    Record* get_checked(int32_t n, const char* operation) const {
        if (n < 1 || n > int32_t(rec_count)) {
            error_report.fatal("%s", operation);
            return nullptr;
        }
        return rec_array + (n - 1);
    }
    // Unchecked, for numbers a find or a stored reference gave: 1-based, and 0-based.
    Record* get_unchecked(int32_t n) const { return rec_array + (n - 1); }
    Record* get_from_0(int32_t n) const { return rec_array + n; }
};
