// The upgrade cache (RESOURCE\UPITEM.BIN): bytes read as a copy of the upgrade table over the
// sample firm kinds. A copy that is taken is walked as the game reads it, and what it writes
// back must read again the same.
#include "FuzzSupport.h"
#include "core/GameSet.h"
#include "item/FUpgrRes.h"
#include "tables/FirmRes.h"

#include <cstdlib>

namespace {
void load_firm_kinds_once() {
    static bool done = false;
    if (done) return;
    done = true;
    fuzz_guard([] {
        game_set.init();
        game_set.open_set(game_set.find_set("STD"));
        firm_res.init_code();
    });
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_enter_game_folder();
    load_firm_kinds_once();
    fuzz_guard([&] {
        FUpgrRes res;
        if (!res.read_bin(data, int32_t(size))) return;
        volatile int32_t sink = 0;
        for (int32_t n = 1; n <= res.upgrade_count(); ++n) {
            const UpgradeItem& u = *res.get(n);
            if (u.replaces) sink = sink + res.get(u.replaces)->recno;
            for (const int16_t r : u.related)
                if (r) sink = sink + res.get(r)->recno;
            sink = sink + res.find_by_code(u.code) + res.find_by_model(u.model_name);
        }
        const std::vector<uint8_t> again = res.write_bin();
        FUpgrRes back;
        if (!back.read_bin(again.data(), int32_t(again.size())) || back.write_bin() != again) std::abort();
    });
    return 0;
}
