// Mesh records: a static (.SMO) or an animated (.AM1) record read from memory as the model
// loader reads one, with its texture table and option tags, into a plane and its skin; whole
// or a slice at a time (a clock that moves 3 ms a reading makes every step a slice).
#include "FuzzSupport.h"
#include "core/FileMem.h"
#include "core/Misc.h"
#include "mesh/Plane.h"
#include "mesh/PlaneLoadState.h"
#include "mesh/SkinData.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_enter_game_folder();
    const FuzzInput in = fuzz_split(data, size);
    const int mode = in.selector % 5;
    fuzz_guard([&] {
        FileMem file;
        file.file_open_mem(in.data, int32_t(in.size), 0, 0);
        const bool is_static = mode == 0 || mode == 3;
        std::strncpy(file.file_name, is_static ? "MODEL\\FUZZ.SMO" : "MODEL\\FUZZ.AM1", FileMem::MAX_NAME);
        Plane plane;
        if (mode >= 3) {
            static uint32_t now = 0;
            Misc::time_source = [] { return now += 3; };
            SkinData skin;
            PlaneLoadState animated;
            StaticLoadState static_state;
            int32_t r = -1;
            for (int calls = 0; r == -1 && calls < 100000; ++calls) {
                if (calls) file.file_seek(is_static ? static_state.resume_offset : animated.resume_offset, 0);
                r = is_static ? plane.load_static_step(file, static_state, 0)
                              : plane.load_animated_step(file, &skin, animated, 0, 0);
            }
            Misc::time_source = nullptr;
        } else if (mode == 0) {
            plane.load_static(file, 0);
        } else {
            SkinData skin;
            plane.load_animated(file, &skin, mode == 2, 0);
        }
    });
    return 0;
}
