#pragma once
// A small table object of the common shape over a data set written by the project's own
// dBASE and archive writers, in a scratch game folder that is the current folder: what each
// table issue's object does with its own columns.
#include "core/FileTestDir.h"
#include "core/GameSet.h"
#include "tables/TableRes.h"

#include "../../tools/mvdata/Archive.h"
#include "../../tools/mvdata/Table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

// Columns: CODE C 8, NAME C 20 (shown, so converted from the DOS code page), AMOUNT N 6,
// RATE N 6.2, GRADE C 1 (a digit).
struct FruitRecord {
    int16_t number;
    char code[9];
    char name[21];
    int32_t amount;
    float rate;
    int8_t grade;
};

class FruitRes : public TableRes<FruitRecord> {
public:
    static constexpr int32_t ROW_WIDTH = 8 + 20 + 6 + 6 + 1;

    void init() {
        deinit();
        load();
        loaded = 1;
    }
    void load() { load_from("FRUIT"); }
    void load_from(const char* table) {
        load_rows(table, ROW_WIDTH, [](FruitRecord& r, const uint8_t* row, int32_t i) {
            read_code(r.code, row, 0, 8);
            read_name(r.name, row, 8, 20);
            r.amount = read_whole(row, 28, 6);
            r.rate = read_real(row, 34, 6);
            r.grade = read_digit(row, 40);
            r.number = int16_t(i);
        });
    }

    using TableRes::find_first;
    using TableRes::find_first_nocase;
    using TableRes::find_index_nocase;
    using TableRes::find_last_nocase;
    using TableRes::get_from_0;
    using TableRes::get_unchecked;
    FruitRecord* operator()(int32_t n) const { return get_checked(n, "FruitRes::operator()"); }
};

inline const char* const FRUIT_COLUMNS = "CODE:C:8,NAME:C:20,AMOUNT:N:6,RATE:N:6:2,GRADE:C:1\n";

inline std::vector<uint8_t> table_of(const std::string& csv) {
    return mvdata::table_image(mvdata::parse_table(csv, "test.csv"));
}

// Marks row n of a table image deleted.
inline void mark_deleted(std::vector<uint8_t>& image, int32_t n) {
    DbHeader h;
    std::memcpy(&h, image.data(), sizeof h);
    image[size_t(h.header_size) + size_t(n - 1) * h.rec_size] = '*';
}

// Runs inside a scratch game folder holding RESOURCE\STD.SET with the given tables.
class TableFolder : public ::testing::Test {
protected:
    FileTestDir tmp;
    std::filesystem::path here = std::filesystem::current_path();

    void SetUp() override { std::filesystem::current_path(tmp.dir); }
    void TearDown() override {
        game_set.deinit();
        std::filesystem::current_path(here);
    }
    void write_set(std::vector<mvdata::Member> tables) {
        tables.push_back({"HEADER", table_of("CODE:C:8,NAME:C:60\nSTD,Test tables\n")});
        tmp.write("RESOURCE/STD.SET", mvdata::archive_image(tables, false, "STD"));
    }
    void open_set() {
        game_set.deinit();
        game_set.init();
        game_set.open_set(game_set.find_set("STD"));
    }
};
