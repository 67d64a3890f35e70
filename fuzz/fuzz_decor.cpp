// Saved decor and building records: a decor (its block, the model's folder and name, which
// choose the files searched, its overrides and light delays) or a building (its occupier
// record, block, upgrade ids and storey light delays), read from a file of the input's bytes
// and, when accepted, written again.
#include "FuzzSupport.h"
#include "city/Building.h"
#include "city/Decor.h"
#include "city/DecorRes.h"
#include "core/File.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_enter_game_folder();
    const FuzzInput in = fuzz_split(data, size);
    fuzz_write("RECORD.SAV", in.data, in.size);
    fuzz_guard([&] {
        File file;
        if (!file.file_open("RECORD.SAV", 0)) return;
        File out;
        if (in.selector % 2 == 0) {
            Decor decor;
            if (decor.read(&file) && out.file_create("RECORD.OUT", 0)) decor.write(&out);
            decor.model = nullptr;
        } else {
            Building building;
            if (building.read(&file) && out.file_create("RECORD.OUT", 0)) building.write(&out);
            building.upgrade_ids.clear(); // ids of no installed item
        }
    });
    decor_info_array.deinit();
    return 0;
}
