// A place's saved record read from a file of the input's bytes and, when accepted, written
// again and read back the same.
#include "FuzzSupport.h"
#include "core/File.h"
#include "interior/Place.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_enter_game_folder();
    Place::max_area = 8;
    fuzz_write("PLACE.SAV", data, size);
    fuzz_guard([&] {
        Place place;
        File file;
        if (!file.file_open("PLACE.SAV", 0) || !place.read(&file)) return;
        file.file_close();
        File out;
        out.file_create("PLACE.OUT", 0);
        place.write(&out);
        out.file_close();
        Place again;
        File in;
        if (!in.file_open("PLACE.OUT", 0) || !again.read(&in) || again.cells.size() != place.cells.size() ||
            again.areas.size() != place.areas.size() || again.sub_places != place.sub_places ||
            std::strcmp(again.script_name, place.script_name))
            std::abort();
    });
    return 0;
}
