// Resource archives: long-name and short-name archives (whole in memory or member by
// member, with the shared buffer), and offset-addressed resource files; every member read.
#include "FuzzSupport.h"
#include "core/ResDb.h"
#include "core/ResLx.h"
#include "core/ResX.h"

#include <vector>

namespace {
// Members count from 1, and the cap of 64 keeps a damaged count from stretching the run.
template <class Archive> void walk(Archive& archive, const char* name, bool whole, bool shared) {
    archive.init(name, whole, shared);
    for (int32_t i = 1; i <= archive.count && i <= 64; i++) {
        const int32_t size = archive.get_data_size(i);
        const uint8_t* p = archive.read(i);
        // Volatile keeps the compiler from dropping the loop, so each byte of the reported size
        // really is read.
        volatile uint8_t sink = 0;
        if (p)
            for (int32_t k = 0; k < size; k++)
                sink = sink + p[k];
        int32_t seek_size = 0;
        archive.seek(i, seek_size);
        std::vector<uint8_t> lent(64);
        if (auto* e = archive.get_entry(i)) {
            // One byte longer than the name field and zeroed, so a name that fills the field still
            // ends in a zero.
            char member[sizeof e->name + 1] = {};
            for (size_t k = 0; k < sizeof e->name; k++)
                member[k] = e->name[k];
            archive.read_into(member, lent.data(), uint32_t(lent.size()), 0);
        }
    }
    archive.deinit();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_enter_game_folder();
    const FuzzInput in = fuzz_split(data, size);
    const char* name = "RESOURCE\\FUZZ.RES";
    fuzz_write(name, in.data, in.size);
    // Modes 0 to 2 take ResLx, 3 to 5 ResX, 6 and 7 ResDb: selector 13 gives 5, a ResX with the
    // shared flag set.
    const int mode = in.selector % 8;
    fuzz_guard([&] {
        if (mode < 3) {
            ResLx archive;
            walk(archive, name, mode == 0, mode == 2);
        } else if (mode < 6) {
            ResX archive;
            walk(archive, name, mode == 3, mode == 5);
        } else {
            // Pieces at offsets: walk the chain of sizes from the start.
            ResDb res;
            res.open(name, mode == 6, false);
            int32_t offset = 0;
            for (int k = 0; k < 16 && offset >= 0 && offset < int32_t(in.size); k++) {
                const uint8_t* p = res.read_at(offset);
                if (!p) break;
                int32_t piece = 0;
                // The size is rebuilt low byte first from the input itself; bytes past its end
                // count as zero. Bytes 16, 0, 0, 0 at offset 0 give 16, so the next piece is at
                // 20.
                for (int b = 0; b < 4 && offset + b < int32_t(in.size); b++)
                    piece |= int32_t(in.data[offset + b]) << (8 * b);
                // A negative size would turn the walk backwards.
                if (piece < 0) break;
                offset += 4 + piece;
            }
            res.close();
        }
    });
    return 0;
}
