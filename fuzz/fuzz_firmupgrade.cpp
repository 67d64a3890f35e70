// The installed upgrades' saved section read from a framed file of the input's bytes and,
// when accepted, written again byte for byte.
#include "FuzzSupport.h"
#include "core/File.h"
#include "item/FirmUpgradeArray.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_enter_game_folder();
    fuzz_write("UPGRADE.SAV", data, size);
    fuzz_guard([&] {
        FirmUpgradeArray array;
        File file;
        if (!file.file_open("UPGRADE.SAV", 0, 1)) return;
        const bool read = array.read_file(&file);
        file.file_close();
        if (!read) return;
        File out;
        out.file_create("UPGRADE.OUT", 0, 1);
        array.write_file(&out);
        out.file_close();
        FirmUpgradeArray again;
        File in;
        if (!in.file_open("UPGRADE.OUT", 0, 1) || !again.read_file(&in) || again.size() != array.size())
            std::abort();
        for (int32_t n = 1; n <= array.size(); ++n)
            if (!array.get(n) != !again.get(n) ||
                (array.get(n) && array.get(n)->upgrade_id != again.get(n)->upgrade_id))
                std::abort();
        // No building is listed here: the array lets go of its records without touching any.
        for (int32_t n = array.size(); n >= 1; --n)
            array.free_slot(n);
    });
    return 0;
}
