// Compressed data: an LZW file expanded in place (a saved game as the game decompresses it),
// an LZW packed archive unpacked, a bare LZW stream, and run-length data from a file and from
// an in-memory file.
#include "FuzzSupport.h"
#include "core/File.h"
#include "core/FileMem.h"
#include "core/Lzw.h"
#include "core/LzwCoder.h"
#include "core/Rle.h"

#include <filesystem>
#include <vector>

namespace {
// Output limits as the game's callers give them: a buffer they sized beforehand.
constexpr int32_t OUT_SIZE = 1 << 16;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_enter_game_folder();
    const FuzzInput in = fuzz_split(data, size);
    const int mode = in.selector % 5;
    std::vector<uint8_t> out(OUT_SIZE);
    fuzz_guard([&] {
        switch (mode) {
        case 0: {
            fuzz_write("FUZZ.SAV.lzw", in.data, in.size);
            Lzw lzw;
            lzw.decompress_file("FUZZ.SAV.lzw");
            break;
        }
        case 1: {
            std::filesystem::create_directories("UNPACK");
            fuzz_write("UNPACK/FUZZ.PAK", in.data, in.size);
            std::filesystem::current_path("UNPACK");
            Lzw lzw;
            lzw.unpack_files("FUZZ.PAK");
            std::filesystem::current_path("..");
            break;
        }
        case 2: {
            LzwCoder coder;
            const int32_t n = coder.expand(in.data, int32_t(in.size));
            if (n >= 0 && n <= OUT_SIZE) coder.expand(in.data, int32_t(in.size), out.data(), n);
            break;
        }
        case 3: {
            fuzz_write("FUZZ.RLE", in.data, in.size);
            File f;
            f.file_open("FUZZ.RLE", 1, 0);
            Rle::read_file(f, out.data(), OUT_SIZE, 0xFF);
            break;
        }
        case 4: {
            FileMem f;
            f.file_open_mem(in.data, int32_t(in.size), 1, 0);
            Rle::read_mem_file(f, out.data(), OUT_SIZE, 0xFF);
            Rle::decode(in.data, int32_t(in.size), out.data(), OUT_SIZE, 0xFF);
            break;
        }
        }
    });
    if (mode == 1) {
        if (std::filesystem::current_path().filename() == "UNPACK") std::filesystem::current_path("..");
        std::error_code ec;
        std::filesystem::remove_all("UNPACK", ec);
    }
    return 0;
}
