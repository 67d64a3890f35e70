// The saved sections of the hired performance groups (selector even) and of the special
// customers (odd), read from a framed file of the input's bytes as a saved game holds them
// and, when accepted, written again.
#include "FuzzSupport.h"
#include "core/File.h"
#include "food/RandCust.h"
#include "item/PerformGroupArray.h"
#include "save/SaveFileIo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_enter_game_folder();
    const FuzzInput in = fuzz_split(data, size);
    fuzz_write("PERF.SAV", in.data, in.size);
    fuzz_guard([&] {
        File file;
        if (!save_io::open(file, "PERF.SAV", false, "PERF.SAV")) return;
        const bool customers = in.selector % 2;
        const int32_t ok = customers ? rand_cust.read_save(&file) : perform_group_array.read_save(&file);
        file.file_close();
        if (ok) {
            File out;
            if (save_io::open(out, "PERF.OUT", true, "PERF.OUT")) {
                if (customers)
                    rand_cust.write_save(&out);
                else
                    perform_group_array.write_save(&out);
                save_io::finish(out);
            }
        }
        rand_cust.deinit();
        perform_group_array.clear();
    });
    return 0;
}
