// Mesh records: a static (.SMO) or an animated (.AM1) record read from memory as the model
// loader reads one, with its texture table and option tags, into a plane and its skin.
#include "FuzzSupport.h"
#include "core/FileMem.h"
#include "mesh/Plane.h"
#include "mesh/SkinData.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_enter_game_folder();
    const FuzzInput in = fuzz_split(data, size);
    const int mode = in.selector % 3;
    fuzz_guard([&] {
        FileMem file;
        file.file_open_mem(in.data, int32_t(in.size), 0, 0);
        std::strncpy(file.file_name, mode == 0 ? "MODEL\\FUZZ.SMO" : "MODEL\\FUZZ.AM1", FileMem::MAX_NAME);
        Plane plane;
        if (mode == 0) {
            plane.load_static(file, 0);
        } else {
            SkinData skin;
            plane.load_animated(file, &skin, mode == 2, 0);
        }
    });
    return 0;
}
