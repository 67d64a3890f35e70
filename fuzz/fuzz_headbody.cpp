// The player's head-and-body file: the bytes read as the file, every kept combination's
// names and flags then read back.
#include "FuzzSupport.h"
#include "item/MHBRes.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_guard([&] {
        MHBRes res;
        res.read(data, size, "HEADBODY.RES");
        size_t total = 0;
        for (int32_t i = 1; i <= res.combo_count; ++i) {
            const HeadBodyCombo* c = res.get(i);
            total += std::strlen(c->body_name) + std::strlen(c->head_name) + std::strlen(c->display_name) +
                     c->use_in_campaign + c->use_outside_campaign;
        }
        if (total == size_t(-1)) std::abort();
    });
    return 0;
}
