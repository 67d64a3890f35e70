// A company's saved record (block, lists, contracts and, for the player's company, its flag
// arrays), read from a file of the input's bytes and, when accepted, written again.
#include "FuzzSupport.h"
#include "core/File.h"
#include "firm/Group.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_enter_game_folder();
    const FuzzInput in = fuzz_split(data, size);
    fuzz_write("GROUP.SAV", in.data, in.size);
    fuzz_guard([&] {
        std::unique_ptr<Group> g;
        if (in.selector % 2)
            g = std::make_unique<GroupAI>();
        else
            g = std::make_unique<GroupPlayer>();
        File file;
        if (!file.file_open("GROUP.SAV", 0)) return;
        if (!g->read(&file)) return;
        file.file_close();
        File out;
        out.file_create("GROUP.OUT", 0);
        g->write(&out);
    });
    return 0;
}
