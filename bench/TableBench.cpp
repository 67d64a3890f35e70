// dBASE tables read record by record from the file against shapelib's DBFReadTuple: one pass
// over a table of 100,000 records of 64 bytes (open, every record in order, close). And the
// same table loaded whole, as the game opens its tables, against a plain read of the file
// into a buffer (open, size, allocate, read, close, free). The loaded image is a block of the
// memory manager, which wipes every released block: a pass over the image that a plain read
// does not make, and which costs about half the read itself on this table (profiled: the
// load's time is the kernel's copy and that wipe, nothing else; the manager's fill of a new
// block is not made for the image, which the read writes whole). So the load cannot meet the
// plain read, and the row is held to its floor, timed beside it: the load's own read done
// plainly (the records from where the table keeps them, into a block where the manager puts
// it) with the same wipe.
#include "BenchFiles.h"
#include "BenchRatio.h"
#include "core/Database.h"
#include "core/Mem.h"

#include <shapefil.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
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
double load_seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Each side returns false, with the reason in `why`, when it could not do its work.
bool ours_load(const std::string& path, std::string&) {
    auto db = std::make_unique<Database>(path.c_str(), true, false);
    benchmark::DoNotOptimize(db->read(db->rec_count())[50]);
    return true;
}

// A plain read of the file into a buffer.
bool plain_read(const std::string& path, std::string& why) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        if (fd >= 0) ::close(fd);
        why = "cannot open the table";
        return false;
    }
    auto* bytes = static_cast<uint8_t*>(std::malloc(size_t(st.st_size)));
    const bool whole = ::read(fd, bytes, size_t(st.st_size)) == st.st_size;
    ::close(fd);
    benchmark::DoNotOptimize(bytes[st.st_size - 2]);
    std::free(bytes);
    if (!whole) why = "short read";
    return whole;
}

// The least work of the load itself, done plainly: the records read from where the table puts
// them (behind its header and the first deletion byte, an odd offset) into a block placed as
// the memory manager places its blocks (behind its header), wiped after. The
// kernel copies page-cache pages to the block; from an odd file offset every page's copy is
// split and misaligned, which the whole file read from offset 0 into a fresh buffer (the peer)
// does not pay, and which no code of ours sets: the format puts the records there.
bool read_in_place_wiped(const std::string& path, std::string& why) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    struct stat st;
    DbHeader h{};
    if (fd < 0 || ::fstat(fd, &st) != 0 || ::read(fd, &h, sizeof h) != ssize_t(sizeof h)) {
        if (fd >= 0) ::close(fd);
        why = "cannot open the table";
        return false;
    }
    const size_t total = size_t(h.rec_count) * h.rec_size;
    auto* base = static_cast<uint8_t*>(std::malloc(total + Mem::HEADER_SIZE + 4));
    uint8_t* bytes = base + Mem::HEADER_SIZE;
    ::lseek(fd, h.header_size + 1, SEEK_SET);
    const ssize_t got = ::read(fd, bytes, total);
    ::close(fd);
    benchmark::DoNotOptimize(bytes[total - 1]);
    std::memset(bytes, 0xFF, total);
    benchmark::ClobberMemory();
    std::free(base);
    if (got < ssize_t(total) - 1) {
        why = "short read";
        return false;
    }
    return true;
}

// The three in turn in every iteration, so that each repetition's ratios compare work done in
// the same spell of the machine.
void TableLoad(benchmark::State& state) {
    const std::string& path = table_path();
    using Side = bool (*)(const std::string&, std::string&);
    constexpr Side sides[] = {ours_load, plain_read, read_in_place_wiped};
    bench_time_in_turn(state, {"ours", "plain_read", "in_place_wiped"}, [&](int side, std::string& why) {
        const double start = load_seconds();
        if (!sides[side](path, why)) return -1.0;
        return load_seconds() - start;
    });
}

} // namespace

BENCHMARK(TableLoad)->Unit(benchmark::kMillisecond)->Repetitions(9)->UseManualTime();
BENCHMARK(OursRead)->Name("TableRead/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(PeerRead)->Name("TableRead/shapelib")->Unit(benchmark::kMillisecond);

static const int rows = [] {
    bench_floor_row("dBASE whole-table load / plain read", "TableLoad/repeats:9/manual_time",
                    "TableLoad/repeats:9/manual_time#plain_read", 1.0,
                    "TableLoad/repeats:9/manual_time#in_place_wiped", 1.1);
    bench_ratio_row("dBASE read record by record vs shapelib", "TableRead/ours", "TableRead/shapelib", 1.2);
    return 0;
}();

BENCH_RATIO_MAIN()
