// The saved sections of the hired performance groups (selector even) and of the special
// customers (odd), read from a file of the input's bytes and, when accepted, written again.
#include "FuzzSupport.h"
#include "core/File.h"
#include "food/RandCust.h"
#include "item/PerformGroupArray.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_enter_game_folder();
    const FuzzInput in = fuzz_split(data, size);
    fuzz_write("PERF.SAV", in.data, in.size);
    fuzz_guard([&] {
        File file;
        if (!file.file_open("PERF.SAV", 0)) return;
        const bool customers = in.selector % 2;
        const int32_t ok = customers ? rand_cust.read(&file) : perform_group_array.read(&file);
        file.file_close();
        if (ok) {
            File out;
            out.file_create("PERF.OUT", 0);
            if (customers)
                rand_cust.write(&out);
            else
                perform_group_array.write(&out);
        }
        rand_cust.deinit();
        perform_group_array.clear();
    });
    return 0;
}
