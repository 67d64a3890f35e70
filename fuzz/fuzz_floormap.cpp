// A place's floor map from the input's bytes: a map that is accepted covers its grid exactly,
// within the sizes the path finder holds, and writes back to bytes that read the same.
#include "FuzzSupport.h"
#include "interior/Place.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_enter_game_folder();
    fuzz_guard([&] {
        Place place;
        if (!place.read_floor_map_bytes(data, size, "FUZZ.MAP")) return;
        if (place.width < 1 || place.width > Place::MAX_MAP_WIDTH || place.height < 1 ||
            place.height > Place::MAX_MAP_HEIGHT || place.cells.size() != size_t(place.width) * size_t(place.height))
            std::abort();
        const std::vector<uint8_t> bytes = place.floor_map_bytes();
        Place again;
        if (!again.read_floor_map_bytes(bytes.data(), bytes.size(), "FUZZ.OUT")) std::abort();
        for (size_t i = 0; i < place.cells.size(); ++i)
            if (again.cells[i].type != place.cells[i].type || place.cells[i].type > UNIT_ON_STAGE) std::abort();
    });
    return 0;
}
