// The curve array's saved form (its slot count, each slot's empty flag, kind and the curve's
// framed records, then the freed-slot queue), read from a file of the input's bytes and, when
// accepted, written again.
#include "FuzzSupport.h"
#include "core/File.h"
#include "view/CurveArray.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_enter_game_folder();
    fuzz_write("CURVES.SAV", data, size);
    fuzz_guard([&] {
        File file;
        if (!file.file_open("CURVES.SAV", 0, 1)) return;
        file.strict_end = 1;
        File out;
        if (curve_array.read(&file) && out.file_create("CURVES.OUT", 0, 1)) curve_array.write(&out);
    });
    curve_array.deinit();
    return 0;
}
