// Occupier records of the saved game: a restaurant's record (building, block, nine lists,
// script name), a vacant site's and a road tile's, each read from a file of the input's bytes
// and, when accepted, written again.
#include "FuzzSupport.h"
#include "core/File.h"
#include "firm/Firm.h"
#include "interior/EmptySpace.h"
#include "interior/RoadOccupier.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_enter_game_folder();
    const FuzzInput in = fuzz_split(data, size);
    fuzz_write("OCCUPIER.SAV", in.data, in.size);
    fuzz_guard([&] {
        std::unique_ptr<Occupier> o;
        switch (in.selector % 3) {
        case 0:
            o = std::make_unique<Firm>();
            break;
        case 1:
            o = std::make_unique<EmptySpace>();
            break;
        default:
            o = std::make_unique<RoadOccupier>();
            break;
        }
        File file;
        if (!file.file_open("OCCUPIER.SAV", 0)) return;
        if (!o->read(&file)) return;
        file.file_close();
        File out;
        out.file_create("OCCUPIER.OUT", 0);
        o->write(&out);
    });
    return 0;
}
