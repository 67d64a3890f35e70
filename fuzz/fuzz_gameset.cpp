// Data sets: RESOURCE\STD.SET replaced by the input; the sets scanned, the set opened and
// every table in it opened and read, as the game does at start and on a set change.
#include "FuzzSupport.h"
#include "core/Database.h"
#include "core/GameSet.h"

#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_enter_game_folder();
    fuzz_write("RESOURCE\\STD.SET", data, size);
    fuzz_guard([&] {
        game_set.init();
        const int32_t n = game_set.find_set("STD");
        if (!n) return;
        game_set.open_set(n);
        std::vector<std::string> tables;
        for (int32_t i = 1; i <= game_set.archive.count && i <= 32; i++) {
            const auto* e = game_set.archive.get_entry(i);
            tables.emplace_back(e->name, strnlen(e->name, sizeof e->name));
        }
        for (const std::string& t : tables) {
            Database* db = game_set.open_db(t.c_str());
            for (int32_t r = 1; r <= db->rec_count() && r <= 16; r++)
                db->read(r);
        }
    });
    game_set.deinit();
    return 0;
}
