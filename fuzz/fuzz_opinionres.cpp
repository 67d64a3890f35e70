// The compiled opinion rules (RESOURCE\OPINION.RES): bytes read as the game reads them. A copy
// that is taken is walked through every level and element, and what it writes back must read
// again to the same bytes.
#include "FuzzSupport.h"
#include "food/OpinRes.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    OpinRes res;
    if (!res.read_bytes(data, size)) return 0;
    volatile int32_t sink = 0;
    for (int32_t id = 1; id <= res.opinion_count(); ++id) {
        const OpinionInfo* info = res.get(id);
        for (const OpinionLevel& level : info->levels) {
            sink = sink + level.seriousness + int32_t(level.text[0]);
            for (const ConditionElement& e : level.condition)
                sink = sink + e.number() + e.get_precedence();
        }
    }
    const std::vector<uint8_t> again = res.write_bytes();
    OpinRes back;
    if (!back.read_bytes(again.data(), again.size())) std::abort();
    if (back.write_bytes() != again) std::abort();
    return 0;
}
