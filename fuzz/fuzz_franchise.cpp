// The saved section of the restaurant chains, read from a framed file of the input's bytes as
// the saved game holds it, checked against the (empty) restaurant list and, when accepted,
// written again.
#include "FuzzSupport.h"
#include "core/File.h"
#include "firm/FranchiseArray.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_enter_game_folder();
    const FuzzInput in = fuzz_split(data, size);
    fuzz_write("CHAIN.SAV", in.data, in.size);
    fuzz_guard([&] {
        File file;
        if (!file.file_open("CHAIN.SAV", 0, 1)) return;
        const bool ok = franchise_array.read_save(&file) != 0;
        file.file_close();
        if (ok) {
            franchise_array.check_members("CHAIN.SAV");
            File out;
            out.file_create("CHAIN.OUT", 0, 1);
            franchise_array.write_save(&out);
        }
        franchise_array.clear();
    });
    return 0;
}
