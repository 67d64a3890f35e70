// Texture scripts: texture-effect and texture-control archives (RESOURCE\texteff.res,
// RESOURCE\textctrl.res) read at engine start, whole or as one script that is the archive's
// only member; texture-transform scripts as a loose .TTI file and as the RESOURCE\textran.res
// archive. The records are looked up as materials do.
#include "FuzzSupport.h"
#include "render/TextureControlRes.h"
#include "render/TextureEffectRes.h"
#include "render/TextureTransformRes.h"

#include <filesystem>
#include <vector>

namespace {
std::vector<uint8_t> bytes_of(const FuzzInput& in) {
    return std::vector<uint8_t>(in.data, in.data + in.size);
}

// A load that a fatal end cut short leaves its records unmarked as loaded: free them too.
void release() {
    if (texture_effect_res.records) texture_effect_res.loaded = 1;
    texture_effect_res.deinit();
    if (texture_control_res.records) texture_control_res.loaded = 1;
    texture_control_res.deinit();
    texture_transform_res.unload();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_enter_game_folder();
    const FuzzInput in = fuzz_split(data, size);
    const int mode = in.selector % 6;
    switch (mode) {
    case 0:
        fuzz_write(TextureEffectRes::ARCHIVE_NAME, in.data, in.size);
        break;
    case 1:
        fuzz_write(TextureEffectRes::ARCHIVE_NAME, fuzz_long_archive({{"FUZZ", bytes_of(in)}}));
        break;
    case 2:
        fuzz_write(TextureControlRes::ARCHIVE_NAME, in.data, in.size);
        break;
    case 3:
        fuzz_write(TextureControlRes::ARCHIVE_NAME, fuzz_long_archive({{"FUZZ", bytes_of(in)}}));
        break;
    case 4:
        fuzz_write("RESOURCE\\FUZZ.TTI", in.data, in.size);
        break;
    case 5:
        fuzz_write("RESOURCE\\textran.res", in.data, in.size);
        break;
    }
    fuzz_guard([&] {
        if (mode < 2) {
            texture_effect_res.init();
            texture_effect_res.find("FUZZ");
            texture_effect_res.find("Scroll");
        } else if (mode < 4) {
            texture_control_res.init();
            texture_control_res.find("FUZZ");
        } else {
            texture_transform_res.load();
            texture_transform_res.find_model("FOUNTAIN", 0);
            texture_transform_res.find_entry("FOUNTAIN", 0, "Water");
        }
    });
    release();
    fuzz_restore(TextureEffectRes::ARCHIVE_NAME);
    fuzz_restore(TextureControlRes::ARCHIVE_NAME);
    if (mode >= 4) {
        std::error_code ec;
        std::filesystem::remove("RESOURCE/FUZZ.TTI", ec);
        std::filesystem::remove("RESOURCE/textran.res", ec);
    }
    return 0;
}
