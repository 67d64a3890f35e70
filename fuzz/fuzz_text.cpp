// Text resources (a group-numbered text file) and the translation table
// (RESOURCE\TRANSLAT.RES): loaded by name and every text looked up and formatted, in each
// code-page mode for byte texts (single byte, the runtime's, lead-byte ranges; the two-byte
// mode takes two-byte texts, which these files do not hold).
#include "FuzzSupport.h"
#include "core/CodePageText.h"
#include "core/Transl.h"
#include "core/TxtRes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_enter_game_folder();
    const FuzzInput in = fuzz_split(data, size);
    static constexpr int32_t MODES[] = {0, 1, 3};
    CodePageText::set_mode(MODES[(in.selector >> 1) % 3], "81-9F,E0-FC");
    if (in.selector % 2 == 0) {
        fuzz_write("RESOURCE\\FUZZ.TXT", in.data, in.size);
        TxtRes res;
        fuzz_guard([&] {
            res.load("RESOURCE\\FUZZ.TXT");
            for (int32_t id = 1; id <= 64; id++) {
                res.get_text_by_id(id, 12, "word", 3.5);
                res.get_raw_by_id(id);
            }
            res.get_text("A", 1, 7);
        });
        res.free();
    } else {
        fuzz_write("RESOURCE\\TRANSLAT.RES", in.data, in.size);
        Transl transl;
        fuzz_guard([&] {
            transl.load();
            transl.translate("New Game");
            transl.translate("");
            transl.translate("Options");
        });
        transl.free();
    }
    CodePageText::set_mode(0);
    return 0;
}
