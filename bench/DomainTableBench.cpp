// Speed of the domain tables: loading the room, firm-kind, building, name, set, texture,
// uniform, tableware, supplier, beverage and food-menu background tables from a data set of
// 10,000 rows a table, in the game's load order, under 200 ms; a supplier or beverage found by
// halving among 10,000, under 1 microsecond.
#include "BenchRatio.h"
#include "BenchFiles.h"

#include "core/GameSet.h"

#include "../tests/tables/DomainLoadOrder.h"
#include "../tools/mvdata/Archive.h"
#include "../tools/mvdata/Table.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {
// The row count of each table that tables() fills. It is tied to two other choices: code() pads to
// five digits, so codes keep their numeric order only while numbers stay below 100,000, and the
// multiplier 7919 in tables() must share no factor with it, or the shuffled numbers would repeat.
constexpr int ROWS = 10000;

// Code n of a kind: a letter and five digits, so that codes sort as their numbers do.
std::string code(char kind, int n) {
    // A letter, five digits and the terminator take seven of the eight bytes. Number 37 of kind V
    // gives V00037.
    char text[8];
    std::snprintf(text, sizeof text, "%c%05d", kind, n);
    return text;
}

// The floor and wall texture tables share this layout of twelve columns, so a column added here
// needs a value in the row text of both t[15] and t[17] below.
std::string texture_columns() {
    return "NAME:C:32,DISPLAY:C:32,UNUSED:C:64,TILEW:N:2,TILEH:N:2,ROOM1:C:8,ROOM2:C:8,ROOM3:C:8,ROOM4:C:8,"
           "ROOM5:C:8,ROOM6:C:8,REFLECT:N:3\n";
}

// Every table of ROWS rows, each link naming a record that exists.
std::vector<mvdata::Member> tables() {
    // Each pair is a table name and its CSV text, which starts with the column line and grows by
    // rows below. The rows are added by position, t[0] for COUNTRY up to t[23] for FDMNBTHM, so
    // inserting or moving an entry means renumbering the lines that fill them.
    std::vector<std::pair<std::string, std::string>> t = {
        {"COUNTRY", "CODE:C:8,NAME:C:20\n"},
        {"FIRM", "CODE:C:8,NAME:C:32,UNUSED:C:64,CLASS1:C:2,CLASS2:C:2,CLASS3:C:2,CLASS4:C:2,LOBBYDOOR:C:20,"
                 "WINDOW:C:20,FLOORWALL:C:32,FLOOR:C:32,RWALL1:C:32,RFLOOR1:C:32,RWALL23:C:32,RFLOOR23:C:32,"
                 "RFLOOR4:C:32,PRICEF:N:6:2,CITY:C:24\n"},
        {"FIRMUACT", "FIRM:C:8,V1:N:5,V2:N:5,V3:N:5,V4:N:5,V5:N:5,A1:N:2,B1:N:2,C1:N:5,A2:N:2,B2:N:2,C2:N:5,"
                     "A3:N:2,B3:N:2,C3:N:5\n"},
        {"BUILDING", "FIRM:C:8,NAME:C:32,DIGIT:C:1,FLOORW:N:3,FLOORH:N:3,WIDTH:C:1,HEIGHT:C:1\n"},
        {"BEVERAGE", "CODE:C:8,NAME:C:20,UNUSED:C:40,TYPE:C:8,COST:N:5:2,MARKUP:N:5:2,FLAG:C:1,INGR1:C:8,"
                     "INGR2:C:8,INGR3:C:8,SERVE:C:16,COOK:C:8,COOKAMT:N:3,EAT:C:8,EATVAL:N:3\n"},
        {"ROOM", "CODE:C:8,NAME:C:25,UNUSED:C:50,PRICE:N:5,VALUE2:N:5,VALUE3:N:5,VALUE4:N:2\n"},
        {"FIRMNAME", "FIRM:C:8,CODE:C:8,NAME:C:48\n"},
        {"SETCLASS", "CODE:C:32,NAME:C:32\n"},
        {"SETTYPE", "CLASS:C:32,CODE:C:32,NAME:C:32,UNUSED:C:64,PLACE:C:1,ROOM1:C:8,ROOM2:C:8,ROOM3:C:8,"
                    "ROOM4:C:8,ROOM5:C:8,ROOM6:C:8\n"},
        {"SET", ""},
        {"SETTHM", "SET:C:31,FIRM:C:8\n"},
        {"UNIFORM", "NAME:C:20,UNIT:C:8\n"},
        {"UNIFTCLS", "NAME:C:20,CLASS:C:2\n"},
        {"UNIFTMDL", "NAME:C:20,MODEL:C:20\n"},
        {"ADVTUNIT", "KEY1:C:32,KEY2:C:32,FIRST:C:15,LAST:C:15\n"},
        {"FLOOR_T", texture_columns()},
        {"FLOORTHM", "NAME:C:32,FIRM:C:8\n"},
        {"WALL_T", texture_columns()},
        {"WALLTHM", "NAME:C:32,FIRM:C:8\n"},
        {"SUPPLIER", "CODE:C:8,NAME:C:40,UNUSED:C:80,UNLISTED:C:1\n"},
        {"SUPPINGR", "SUPPLIER:C:8,INGR:C:8,FACTOR:N:9:2,QUALITY:N:7,NAME:C:24\n"},
        {"TABLWARE", "TYPE:C:32,ITEM:C:20,CLASS:C:2,X:N:2,Y:N:2,DIR:C:1,PERM:C:1,OVERLAP:C:1,CTYPE:C:32,"
                     "CITEM:C:20\n"},
        {"FDMNBG", "NAME:C:8,BLUE:N:3,GREEN:N:3,RED:N:3\n"},
        {"FDMNBTHM", "NAME:C:8,FIRM:C:8\n"},
    };
    // SET is left empty in the list because its column line is built here: seven leading columns,
    // then five for each of eight items, 47 in all. The reference stays valid as t is not resized.
    std::string& set = t[9].second;
    set = "CLASS:C:32,TYPE:C:32,CODE:C:31,NAME:C:32,UNUSED:C:64,WIDTH:N:2,HEIGHT:N:2";
    for (int k = 1; k <= 8; ++k) {
        const std::string i = "I" + std::to_string(k);
        set += "," + i + "NAME:C:20," + i + "X:N:2," + i + "Y:N:2," + i + "Z:N:2," + i + "DIR:C:1";
    }
    set += "\n";

    // 7919 and 10,000 have no common factor, so o takes each value from 0 to 9,999 once: r = 0
    // gives 9999 * 7919 = 79,182,081, hence o = 2081, and r = 9,999 gives 0. A table keyed by o
    // therefore holds the same codes as one keyed by r, in scattered order.
    for (int r = 0; r < ROWS; ++r) {
        // Rows name records spread over the whole table, from the far end first.
        const int o = (ROWS - 1 - r) * 7919 % ROWS;
        // Rooms are drawn from the first hundred records only, so 100 rows share each one. With o
        // = 2081 the links are F02081, T02081 and R00081.
        const std::string firm = code('F', o), tex = code('T', o), room = code('R', o % 100);
        t[0].second += code('C', r) + ",Country\n";
        // The blanks after the name are the unused column and the four classes; the seven wall and
        // floor columns all name the same texture.
        t[1].second += code('F', r) + ",Firm kind,,,,,,DOOR,WINDOW," + tex + "," + tex + "," + tex + "," +
                       tex + "," + tex + "," + tex + "," + tex + ",1.00,\n";
        t[2].second += firm + ",1,2,3,4,5,1,2,3,4,5,6,7,8,9\n";
        t[3].second += firm + ",BUILDING" + std::to_string(r) + ",1,24,24,1,1\n";
        t[4].second += code('B', o) + ",Drink,,DRINK,0.50,3.00,Y,ING,,,CUP,pour,5,d_mug,3\n";
        t[5].second += code('R', r) + ",Room,,100,0,0,0\n";
        t[6].second += firm + "," + code('N', r) + ",Restaurant\n";
        t[7].second += code('K', r) + ",Class\n";
        t[8].second += code('K', o) + "," + code('Y', r) + ",Type,,M," + room + ",ANY,FLOOR,GROUND,,\n";
        // Three items are filled, a table and two chairs. The 25 commas stand for the five columns
        // of each of the remaining five items, bringing the row to 47 fields.
        t[9].second += code('K', o) + "," + code('Y', o) + "," + code('S', r) +
                       ",Set,,3,3,TABLE,1,1,0,N,CHAIR,1,0,0,S,CHAIR,1,2,0,N" + std::string(25, ',') + "\n";
        t[10].second += code('S', o) + "," + firm + "\n";
        t[11].second += code('U', r) + ",SERVER\n";
        t[12].second += code('U', o) + ",AA\n";
        t[13].second += code('U', o) + ",BODY\n";
        t[14].second += code('P', r) + ",HOST,First,Last\n";
        t[15].second += code('T', r) + ",Floor,,2,2," + room + ",ANY,,,,,0\n";
        t[16].second += tex + "," + firm + "\n";
        t[17].second += code('T', r) + ",Wall,,2,2," + room + ",,,,,,0\n";
        t[18].second += tex + "," + firm + "\n";
        t[19].second += code('V', o) + ",Supplier,,\n";
        t[20].second += code('V', o) + ",ING,1.50,60,\n";
        // Nothing here depends on r, so this table holds 10,000 identical records.
        t[21].second += "PLATE,,AA,0,-1,N,Y,N,TRAY,\n";
        t[22].second += code('M', r) + ",10,20,30\n";
        t[23].second += code('M', o) + "," + firm + "\n";
    }
    std::vector<mvdata::Member> members;
    for (const auto& [name, csv] : t)
        members.push_back({name, mvdata::table_image(mvdata::parse_table(csv, name))});
    // The header stays at one row, whose code STD is the one open_bench_set() looks up.
    members.push_back(
        {"HEADER", mvdata::table_image(mvdata::parse_table("CODE:C:8,NAME:C:60\nSTD,Bench\n", "HEADER"))});
    return members;
}

// Writes the data set once per process, since the library may call a benchmark function several
// times, but reopens it on each call. It also leaves the process in the bench folder, which later
// relative paths start from.
bool open_bench_set() {
    static bool written = false;
    const std::string folder = bench_folder() + "/domain";
    if (!written) {
        std::filesystem::create_directories(folder + "/RESOURCE");
        bench_write_file(folder + "/RESOURCE/STD.SET", mvdata::archive_image(tables(), false, "STD"));
        written = true;
    }
    if (::chdir(folder.c_str()) != 0) return false;
    // Closing and starting the set list afresh after the folder change drops what an earlier call
    // left open.
    game_set.deinit();
    game_set.init();
    game_set.open_set(game_set.find_set("STD"));
    return game_set.set_open;
}

} // namespace

static void DomainTablesLoad10000RowsEach(benchmark::State& state) {
    if (!open_bench_set()) {
        state.SkipWithError("cannot write the bench data set");
        return;
    }
    for (auto _ : state) {
        load_domain_tables();
        // The check and the freeing are kept out of the measured time, and freeing each round lets
        // the next one load from empty tables. Without the check, a load that brought in too few
        // suppliers would pass as a fast one.
        state.PauseTiming();
        if (supplier_res.rec_count != ROWS || firm_res.get_firm_info(0)->actions == nullptr)
            state.SkipWithError("the data set did not load");
        free_domain_tables();
        state.ResumeTiming();
    }
}
BENCHMARK(DomainTablesLoad10000RowsEach)->Unit(benchmark::kMillisecond);

static void SupplierAndBeverageFindByHalving(benchmark::State& state) {
    if (!open_bench_set()) {
        state.SkipWithError("cannot write the bench data set");
        return;
    }
    // Both tables are loaded before the timed loop, so it measures lookups alone.
    supplier_res.init();
    beverage_res.init();
    std::vector<std::string> codes;
    // Every 37th number gives 271 suppliers and 271 beverages, stored in pairs with the supplier
    // at the even index.
    for (int n = 0; n < ROWS; n += 37)
        codes.push_back(code('V', n)), codes.push_back(code('B', n));
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(supplier_res.find(codes[i].c_str()));
        benchmark::DoNotOptimize(beverage_res.find(codes[i + 1].c_str()));
        // The list has 542 entries, an even number, so i stays even through the wrap and i + 1 is
        // always a beverage within range.
        i = (i + 2) % codes.size();
    }
    // One iteration makes two lookups, so its time covers both, while the item rate counts them
    // singly.
    state.SetItemsProcessed(int64_t(state.iterations()) * 2);
    supplier_res.deinit();
    beverage_res.deinit();
}
BENCHMARK(SupplierAndBeverageFindByHalving);

// The budgets above, each a row of the summary.
static const int budget_rows = [] {
    // Limits are in seconds, 0.2 being 200 ms, and the second argument must match the registered
    // benchmark's name.
    bench_budget_row("the domain tables, 10,000 rows each", "DomainTablesLoad10000RowsEach", 0.2);
    bench_budget_row("a supplier or beverage among 10,000", "SupplierAndBeverageFindByHalving", 1e-06);
    return 0;
}();
