// The customers' opinions as the saved game holds them, read from a framed file of the input's
// bytes and, when accepted, written again and read back to the same entries.
#include "FuzzSupport.h"
#include "core/File.h"
#include "food/OpinionArray.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_enter_game_folder();
    fuzz_write("OPINION.SAV", data, size);
    fuzz_guard([&] {
        File file;
        if (!file.file_open("OPINION.SAV", 0, 1)) return;
        const bool read = opinion_array.read_save(&file);
        file.file_close();
        if (!read) return;
        const int32_t slots = opinion_array.slot_count();
        std::string texts;
        for (int32_t n = 1; n <= slots; ++n)
            if (const Opinion* o = opinion_array.get(n)) texts += std::to_string(o->id) + o->own_text + "|";
        File out;
        out.file_create("OPINION.OUT", 0, 1);
        opinion_array.write_save(&out);
        out.file_close();
        File in;
        if (!in.file_open("OPINION.OUT", 0, 1) || !opinion_array.read_save(&in)) std::abort();
        in.file_close();
        std::string again;
        for (int32_t n = 1; n <= opinion_array.slot_count(); ++n)
            if (const Opinion* o = opinion_array.get(n)) again += std::to_string(o->id) + o->own_text + "|";
        if (opinion_array.slot_count() != slots || again != texts) std::abort();
        opinion_array.deinit();
    });
    return 0;
}
