// A place's saved contest record: its head, score board, team and contest ingredients read
// from a file of the input's bytes and, when accepted, written again.
#include "FuzzSupport.h"
#include "contest/CookCont.h"
#include "core/File.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_enter_game_folder();
    fuzz_write("CONTEST.SAV", data, size);
    fuzz_guard([&] {
        auto contest = std::make_unique<CookCont>();
        File file;
        if (!file.file_open("CONTEST.SAV", 0)) return;
        file.strict_end = 1;
        if (!contest->read(&file)) return;
        file.file_close();
        File out;
        out.file_create("CONTEST.OUT", 0);
        contest->write(&out);
    });
    return 0;
}
