// Bitmap-set caches (RESOURCE\BMP_<set>.BIN): loaded as the game loads a set whose cache is
// current, then read from an open file and compared against a further copy as the cache
// writer does.
#include "FuzzSupport.h"
#include "core/File.h"
#include "render/TextureManager.h"
#include "ui/BmpRes.h"

#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_enter_game_folder();
    const char* name = "RESOURCE\\BMP_FUZZ.BIN";
    fuzz_write(name, data, size);
    fuzz_guard([&] {
        BmpRes set;
        set.load("FUZZ");
        set.find("BUTTON");
    });
    fuzz_guard([&] {
        BmpRes set;
        File file;
        if (!file.file_open(name, 0)) return;
        if (set.read(file)) {
            // What drawing a bitmap does with an entry: its texture is looked up by name.
            if (const BmpEntry* e = set.find("BUTTON")) texture_manager.find(e->texture);
            for (int32_t n = 1; n <= set.count && n <= 64; n++)
                texture_manager.find(set.get(n)->texture);
            file.file_seek(0, SEEK_SET);
            set.equals_file(file);
        }
        file.file_close();
    });
    fuzz_restore(name);
    return 0;
}
