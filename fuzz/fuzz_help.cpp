// The hover-help texts (RESOURCE\HELP.RES): loaded in each code-page mode for byte texts, and
// every entry's key, title and text read back inside the entry table and the text pool.
#include "FuzzSupport.h"
#include "core/CodePageText.h"
#include "game/Help.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_enter_game_folder();
    const FuzzInput in = fuzz_split(data, size);
    static constexpr int32_t MODES[] = {0, 1, 3};
    CodePageText::set_mode(MODES[in.selector % 3], "81-9F,E0-FC");
    fuzz_write("RESOURCE\\HELP.RES", in.data, in.size);
    Help help_texts;
    fuzz_guard([&] {
        help_texts.init("HELP.RES");
        if (help_texts.entry_count < 0 || help_texts.entry_count > Help::MAX_ENTRY) std::abort();
        if (help_texts.end_keyed > help_texts.entry_count) std::abort();
        for (int32_t i = 0; i < help_texts.entry_count; ++i) {
            const HelpEntry& e = help_texts.entries[i];
            if (std::strlen(e.key) > 8 || std::strlen(e.title) > 60) std::abort();
            if (!e.text || e.text < help_texts.text_pool ||
                e.text + e.text_length > help_texts.text_pool + help_texts.text_pool_size)
                std::abort();
            if (int32_t(std::strlen(e.text)) + 1 > e.text_length) std::abort();
        }
    });
    help_texts.deinit();
    fuzz_restore("RESOURCE\\HELP.RES");
    CodePageText::set_mode(0);
    return 0;
}
