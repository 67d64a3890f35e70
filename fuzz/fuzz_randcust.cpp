// The special customers' text parser over arbitrary bytes: sections, keys and values of any
// shape, lines without ends, zero bytes inside.
#include "FuzzSupport.h"
#include "food/RandCust.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_guard([&] {
        const std::string text(reinterpret_cast<const char*>(data), size);
        rand_cust.parse_text(text.data(), int32_t(text.size()), "Fuzz.txt");
        rand_cust.current_picks.clear();
        for (int32_t n = 1; n <= rand_cust.events.size(); ++n)
            rand_cust.current_picks.push_back(int16_t(n));
        while (rand_cust.take_event()) {
        }
        rand_cust.deinit();
    });
    return 0;
}
