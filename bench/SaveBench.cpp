// Speed of saved games: a game with 120 firms' worth of records (a body of about 5 MB in
// 200-byte chunks) saved and loaded, each under 300 ms; the load at most 2 x a plain
// buffered fread of the same chunks and the save at most 3 x the fwrite (both peers end
// with the same flush to the disk as the save); the list of 500 saves scanned under 100 ms.
// The whole game's body is read into an empty game, as a load does: the benchmarks of the
// sections that fill the world (SaveSectionsBench.cpp) are a program of their own.
#include "BenchFiles.h"
#include "BenchRatio.h"

#include "core/DynArrayB.h"
#include "core/File.h"
#include "save/GameFile.h"
#include "save/GameFileArray.h"
#include "save/SaveArray.h"
#include "save/SaveFileIo.h"
#include "shell/ProgramEntry.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {
// 120 firms x 200 fields x 200 bytes gives 4,800,000 bytes of field data in 24,000 chunks.
constexpr int FIRMS = 120, FIELDS = 200, FIELD_BYTES = 200, SAVES = 500;

// A firm's stand-in record: its id, then its fields.
struct FirmRecord {
    int32_t recno;
    uint8_t fields[FIELDS][FIELD_BYTES];
};

// The write and read functions must go through the same chunks in the same order: the id first,
// then the 200 fields. A change to one needs the same change in the other, and in write_chunks and
// read_chunks for the comparison to stay fair.
const SaveRecordForm FIRM_FORM = {
    [](File* f, const void* r) {
        const auto* firm = static_cast<const FirmRecord*>(r);
        if (!f->file_write(&firm->recno, 4)) return 0;
        for (const auto& field : firm->fields)
            if (!f->file_write(field, FIELD_BYTES)) return 0;
        return 1;
    },
    [](File* f) -> void* {
        // After one failed read, ok stays false and the remaining reads are skipped. The partly
        // filled record is deleted here and null returned; a complete one passes to the caller,
        // who must free it.
        auto* firm = new FirmRecord;
        bool ok = f->file_read(&firm->recno, 4);
        for (auto& field : firm->fields)
            ok = ok && f->file_read(field, FIELD_BYTES);
        if (ok) return firm;
        delete firm;
        return nullptr;
    },
    [](const void* r) { return static_cast<const FirmRecord*>(r)->recno; },
    [](void* r) { delete static_cast<FirmRecord*>(r); },
    false,
};

// For arrays whose records came from FIRM_FORM's read function. Never pass game().array: its
// pointers lead into a vector, and deleting them would corrupt the heap.
void free_firms(DynArrayB& firms) {
    for (int32_t i = 1; i <= firms.count; ++i) {
        FirmRecord* firm = nullptr;
        // A slot holds the pointer itself as raw bytes, so it is copied out before use. Slots
        // count from 1.
        std::memcpy(&firm, firms.get(i), sizeof firm);
        delete firm;
    }
    firms.clear(1);
}

// The vector owns the records and the array holds only pointers into it, so the vector must not
// grow or shrink once the constructor has run.
struct Game {
    std::vector<FirmRecord> firms = std::vector<FirmRecord>(FIRMS);
    DynArrayB array{sizeof(FirmRecord*), 10, 0, 0};
    std::string path;
    Game() {
        std::snprintf(save_folder, sizeof save_folder, "%s/", bench_folder().c_str());
        std::filesystem::create_directories(bench_folder() + "/SAVE");
        path = bench_folder() + "/SAVE/BIG.SAV";
        for (int i = 0; i < FIRMS; ++i) {
            firms[size_t(i)].recno = i + 1;
            // Each firm's fields are filled with its index, so firm 5 holds the byte 4 throughout.
            std::memset(firms[size_t(i)].fields, i, sizeof firms[size_t(i)].fields);
            FirmRecord* p = &firms[size_t(i)];
            // The element type is a pointer, so the address of the pointer is passed, not the
            // address of the record.
            array.add(&p);
        }
    }
};

Game& game() {
    static Game g;
    return g;
}

// The parts go out as header, body, firms and finish, stopping at the first failure. LoadGameFile
// reads them in the same order.
bool save_game(const std::string& path) {
    GameFile entry;
    File file;
    return save_io::open(file, path, true, "SAVE\\BIG.SAV") && entry.write_header(&file) &&
           GameFile::write_body(&file) && write_array_section(&file, game().array, FIRM_FORM) &&
           save_io::finish(file);
}

// The peer: the same chunks through the C library's buffered stream.
void write_chunks(std::FILE* out) {
    // Each chunk is a 2-byte size followed by its data. One firm takes 3 bytes for the flag, 6 for
    // the id and 200 x 202 for the fields, 40,409 in all; with the 6 bytes of the count the file
    // comes to 4,849,086.
    const uint16_t four = 4, one = 1, field = FIELD_BYTES;
    const int32_t count = FIRMS;
    std::fwrite(&four, 2, 1, out);
    std::fwrite(&count, 4, 1, out);
    for (const FirmRecord& firm : game().firms) {
        const uint8_t empty = 0;
        std::fwrite(&one, 2, 1, out);
        std::fwrite(&empty, 1, 1, out);
        std::fwrite(&four, 2, 1, out);
        std::fwrite(&firm.recno, 4, 1, out);
        for (const auto& f : firm.fields) {
            std::fwrite(&field, 2, 1, out);
            std::fwrite(f, FIELD_BYTES, 1, out);
        }
    }
}

// The sizes are read to move past them but not checked: lengths come from the constants. Every
// firm overwrites the same record, so the peer allocates nothing per firm, unlike the load it is
// compared with.
void read_chunks(std::FILE* in, FirmRecord& into) {
    uint16_t size = 0;
    int32_t count = 0;
    std::fread(&size, 2, 1, in);
    std::fread(&count, 4, 1, in);
    for (int i = 0; i < count; ++i) {
        uint8_t empty = 0;
        std::fread(&size, 2, 1, in);
        std::fread(&empty, 1, 1, in);
        std::fread(&size, 2, 1, in);
        std::fread(&into.recno, 4, 1, in);
        for (auto& f : into.fields) {
            std::fread(&size, 2, 1, in);
            std::fread(f, FIELD_BYTES, 1, in);
        }
    }
}
} // namespace

static void SaveGameFile(benchmark::State& state) {
    // Calling game() here builds the records before the clock starts.
    const std::string path = game().path;
    for (auto _ : state)
        if (!save_game(path)) state.SkipWithError("the save failed");
}
BENCHMARK(SaveGameFile)->Unit(benchmark::kMillisecond);

static void SaveGameFwrite(benchmark::State& state) {
    // A file of its own, so the peer never overwrites the save that LoadGameFile reads.
    const std::string path = game().path + ".PEER";
    for (auto _ : state) {
        std::FILE* out = std::fopen(path.c_str(), "wb");
        write_chunks(out);
        // fflush hands the C library's buffer to the system and fdatasync then waits for the disk.
        // In the other order, bytes still in the buffer would miss the sync.
        std::fflush(out);
        fdatasync(fileno(out));
        std::fclose(out);
    }
}
BENCHMARK(SaveGameFwrite)->Unit(benchmark::kMillisecond);

static void LoadGameFile(benchmark::State& state) {
    const std::string path = game().path;
    // Writes its own save first, so this benchmark also works when run alone.
    save_game(path);
    DynArrayB loaded(sizeof(FirmRecord*), 10, 0, 0);
    for (auto _ : state) {
        GameFile entry;
        File file;
        const bool ok = save_io::open(file, path, false, "SAVE\\BIG.SAV") && entry.read_header(&file) &&
                        GameFile::read_body(&file) && read_array_section(&file, loaded, FIRM_FORM);
        if (!ok) {
            // Nothing may time a benchmark that reported its error (the library aborts).
            state.SkipWithError("the load failed");
            break;
        }
        // Freeing is not part of a load, so it is untimed. It also empties the array, so records
        // do not pile up from run to run.
        state.PauseTiming();
        free_firms(loaded);
        state.ResumeTiming();
    }
    // Matters after the break above, when some firms may have been read before the failure; after
    // a good run the array is already empty.
    free_firms(loaded);
}
BENCHMARK(LoadGameFile)->Unit(benchmark::kMillisecond);

static void LoadGameFread(benchmark::State& state) {
    const std::string path = game().path + ".PEER";
    // Writes its own input, without a sync because this part is not timed.
    if (std::FILE* out = std::fopen(path.c_str(), "wb")) {
        write_chunks(out);
        std::fclose(out);
    }
    FirmRecord* into = new FirmRecord;
    for (auto _ : state) {
        std::FILE* in = std::fopen(path.c_str(), "rb");
        read_chunks(in, *into);
        std::fclose(in);
        benchmark::DoNotOptimize(into);
    }
    delete into;
}
BENCHMARK(LoadGameFread)->Unit(benchmark::kMillisecond);

static void ScanSaves(benchmark::State& state) {
    // Called only for what its constructor does: it sets save_folder and creates the SAVE folder.
    game();
    std::vector<uint8_t> small;
    {
        GameFile entry;
        File file;
        // One save without the firms section, kept outside SAVE so that it is not listed. Its
        // bytes are then copied into MV0000.SAV to MV0499.SAV.
        const std::string one = bench_folder() + "/ONE.SAV";
        if (!save_io::open(file, one, true, "ONE") || !entry.write_header(&file) ||
            !GameFile::write_body(&file) || !save_io::finish(file))
            state.SkipWithError("the save failed");
        save_io::read_whole(one, small);
    }
    for (int i = 0; i < SAVES; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "/SAVE/MV%04d.SAV", i);
        bench_write_file(bench_folder() + name, small);
    }
    std::strcpy(game_file_array.folder, "SAVE\\");
    for (auto _ : state) {
        game_file_array.scan(".\\", 1);
        // Tests for fewer rather than for an exact count, because BIG.SAV from the other
        // benchmarks may lie in the same folder.
        if (game_file_array.size() < SAVES) state.SkipWithError("saves missing from the list");
    }
    game_file_array.free_all();
}
BENCHMARK(ScanSaves)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    bench_budget_row("save of a game of 120 firms (5 MB)", "SaveGameFile", 0.3);
    bench_budget_row("load of a game of 120 firms (5 MB)", "LoadGameFile", 0.3);
    // The first benchmark's time is divided by the second's: if the fwrite takes 40 ms, the save
    // may take up to 120 ms.
    bench_ratio_row("save / buffered fwrite of the same chunks", "SaveGameFile", "SaveGameFwrite", 3.0);
    bench_ratio_row("load / buffered fread of the same chunks", "LoadGameFile", "LoadGameFread", 2.0);
    bench_budget_row("list of 500 saved games", "ScanSaves", 0.1);
    return bench_ratio_main(argc, argv);
}
