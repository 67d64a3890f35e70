// Plane cache records: one record read from memory into a fresh plane, as the city-map cache
// reads an entry; a refused record leaves the plane for the caller to destroy.
#include "FuzzSupport.h"
#include "core/FileMem.h"
#include "mesh/Plane.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_enter_game_folder();
    fuzz_guard([&] {
        FileMem file;
        file.file_open_mem(data, int32_t(size), 0, 0);
        std::strncpy(file.file_name, "CITY\\FUZZ.CCH", FileMem::MAX_NAME);
        Plane plane;
        plane.read_cache(file, 0);
    });
    return 0;
}
