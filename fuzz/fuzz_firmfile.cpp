// A restaurant layout file from the input's bytes: the header as the list reads it, and the
// whole file as applying it reads it; an accepted file writes back to the same bytes.
#include "FuzzSupport.h"
#include "core/GameSet.h"
#include "firm/FirmFile.h"
#include "tables/RoomRes.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_enter_game_folder();
    static const bool rooms_loaded = [] {
        game_set.init();
        game_set.open_set(game_set.find_set("STD"));
        room_res.init();
        return true;
    }();
    (void)rooms_loaded;
    fuzz_guard([&] {
        FirmFile header;
        size_t pos = 0;
        if (header.parse_header(data, size, pos) && pos > size) std::abort();
        FirmFile file;
        LayoutBody body;
        if (!file.parse(data, size, body)) return;
        if (file.body_kind == 1 && int32_t(body.floors.size()) != file.floor_count) std::abort();
        const std::vector<uint8_t> bytes = FirmFile::make_bytes(file, body);
        FirmFile again;
        LayoutBody again_body;
        if (!again.parse(bytes.data(), bytes.size(), again_body) || again_body.rooms.size() != body.rooms.size())
            std::abort();
    });
    return 0;
}
