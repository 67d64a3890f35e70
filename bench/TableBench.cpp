// dBASE tables read record by record from the file against shapelib's DBFReadTuple: one pass
// over a table of 100,000 records of 64 bytes (open, every record in order, close).
#include "BenchFiles.h"
#include "BenchRatio.h"
#include "core/Database.h"

#include <shapefil.h>

#include <cstring>
#include <memory>

namespace {
constexpr int32_t RECORDS = 100000;

// A table with a character, a number and a logical field.
const std::string& table_path() {
    static std::string path;
    if (!path.empty()) return path;
    path = bench_folder() + "/ITEMS.DBF";
    struct Field {
        const char* name;
        char type;
        uint8_t width, decimals;
    };
    const Field fields[] = {{"NAME", 'C', 50, 0}, {"PRICE", 'N', 12, 2}, {"OK", 'L', 1, 0}};
    const uint16_t rec_size = 1 + 50 + 12 + 1;
    const uint16_t header_size = uint16_t(32 + 32 * 3 + 1);
    std::vector<uint8_t> file(header_size + size_t(RECORDS) * rec_size + 1, 0);
    DbHeader h{};
    h.version = 3;
    h.date[0] = 124;
    h.date[1] = 1;
    h.date[2] = 1;
    h.rec_count = RECORDS;
    h.header_size = header_size;
    h.rec_size = rec_size;
    std::memcpy(file.data(), &h, sizeof h);
    int32_t position = 1;
    for (int i = 0; i < 3; ++i) {
        DbFieldDesc d{};
        std::strcpy(d.name, fields[i].name);
        d.type = fields[i].type;
        d.position = position;
        d.width_lo = fields[i].width;
        d.width_hi = fields[i].decimals;
        std::memcpy(file.data() + 32 + 32 * i, &d, sizeof d);
        position += fields[i].width;
    }
    file[32 + 32 * 3] = Database::DESC_END;
    for (int32_t r = 0; r < RECORDS; ++r) {
        char rec[rec_size + 1];
        std::snprintf(rec, sizeof rec, " %-50.50s%12.2f%c", ("dish number " + std::to_string(r)).c_str(),
                      r * 0.25, r % 2 ? 'T' : 'F');
        std::memcpy(file.data() + header_size + size_t(r) * rec_size, rec, rec_size);
    }
    file.back() = Database::FILE_END;
    bench_write_file(path, file);
    return path;
}

void OursRead(benchmark::State& state) {
    const std::string& path = table_path();
    for (auto _ : state) {
        auto db = std::make_unique<Database>(path.c_str(), false, false);
        uint32_t sum = 0;
        for (int32_t n = 1; n <= db->rec_count(); ++n)
            sum += db->read(n)[50];
        benchmark::DoNotOptimize(sum);
    }
}

void PeerRead(benchmark::State& state) {
    const std::string& path = table_path();
    for (auto _ : state) {
        DBFHandle db = DBFOpen(path.c_str(), "rb");
        if (!db) {
            state.SkipWithError("DBFOpen failed");
            break;
        }
        uint32_t sum = 0;
        const int count = DBFGetRecordCount(db);
        for (int i = 0; i < count; ++i)
            sum += uint8_t(DBFReadTuple(db, i)[51]); // the tuple has the deletion byte
        benchmark::DoNotOptimize(sum);
        DBFClose(db);
    }
}
} // namespace

BENCHMARK(OursRead)->Name("TableRead/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(PeerRead)->Name("TableRead/shapelib")->Unit(benchmark::kMillisecond);

static const int rows = [] {
    bench_ratio_row("dBASE read record by record vs shapelib", "TableRead/ours", "TableRead/shapelib", 1.2);
    return 0;
}();

BENCH_RATIO_MAIN()
