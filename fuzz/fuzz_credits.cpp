// The credits script (RESOURCE\CREDITS.RES): the file read into its stages as the roll does at
// start-up, every stage numbered in order and every text within its limit.
#include "FuzzSupport.h"
#include "screens/front/StageInfo.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_enter_game_folder();
    fuzz_write("RESOURCE\\CREDITS.RES", data, size);
    fuzz_guard([&] {
        const std::vector<StageInfo> infos = StageInfo::load("RESOURCE\\CREDITS.RES");
        if (infos.size() > size_t(StageInfo::MAX_STAGES)) std::abort();
        for (size_t i = 0; i < infos.size(); ++i) {
            const StageInfo& s = infos[i];
            if (s.index != int16_t(i + 1)) std::abort();
            for (const std::string* t : {&s.image_text1, &s.image_text2, &s.scroller_text})
                if (t->size() > size_t(StageInfo::MAX_TEXT)) std::abort();
            if (s.image_offset < 0 || s.scroller_text_width < 0 || s.scroller_text_height < 0) std::abort();
        }
    });
    fuzz_restore("RESOURCE\\CREDITS.RES");
    return 0;
}
