// Option files: CONFIG.DAT, OPTION.DAT and VCONFIG.DAT read from the saved-game folder, and
// the values read handed to the setters that the start-up hands them to. Every input starts
// from the defaults; the device answers with one of a few capability records.
#include "FuzzSupport.h"
#include "platform/gfx/GfxCapabilities.h"
#include "render/VideoConfig.h"
#include "shell/GameOption.h"
#include "shell/ScreenOption.h"

#include <filesystem>

namespace {
// Gives the capability record for n: 1 is a modest device, 2 a strong one, and any other value
// keeps the defaults of GfxCapabilities. The two filled records report video memory through
// different fields, in KiB: 64 * 1024 is 64 MiB and 4 * 1024 * 1024 is 4 GiB.
GfxCapabilities device_profile(int n) {
    GfxCapabilities caps;
    if (n == 1) {
        caps.max_anisotropy = 2;
        caps.max_simultaneous_textures = 2;
        caps.pixel_shader = 11;
        caps.vertex_shader = 11;
        caps.adapter = "Plain Adapter";
        caps.memory.ati_free_kib = 64 * 1024;
        caps.memory.system_mib = 1024;
    } else if (n == 2) {
        caps.max_anisotropy = 16;
        caps.max_simultaneous_textures = 8;
        caps.multisample_levels = 8;
        caps.pixel_shader = 30;
        caps.vertex_shader = 30;
        caps.hdr = 1;
        caps.adapter = "Quick Adapter 9";
        caps.memory.nvx_dedicated_kib = 4 * 1024 * 1024;
        caps.memory.system_mib = 16384;
    }
    return caps;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_enter_game_folder();
    const FuzzInput in = fuzz_split(data, size);
    // The remainder by 3 picks the file and the quotient picks the device, so nine selectors in a
    // row cover every pairing. Selector 7 gives mode 1, OPTION.DAT, and 7 / 3 % 3 = 2, the strong
    // device.
    const int mode = in.selector % 3;
    static const char* const NAMES[] = {"CONFIG.DAT", "OPTION.DAT", "VCONFIG.DAT"};
    fuzz_write(NAMES[mode], in.data, in.size);
    device_capabilities = device_profile((in.selector / 3) % 3);
    fuzz_guard([&] {
        switch (mode) {
        case 0:
        case 1: {
            if (mode == 1) {
                // OPTION.DAT is read over a sound CONFIG.DAT.
                game_option.save();
                screen_option.load();
            }
            game_option.load();
            GameOption& o = game_option;
            o.detect_video_card();
            // All three stored levels go through the same setter, so a strange value in any of
            // these fields reaches it.
            o.set_shadow_detail(o.shadow_detail);
            o.set_shadow_detail(o.shadow_detail_city);
            o.set_shadow_detail(o.shadow_detail_firm);
            o.set_texture_filter(o.texture_filter, o.anisotropy, 0);
            o.set_hdr_enabled(o.hdr_enabled);
            o.set_hdr_mode(o.hdr_mode);
            float brightness = 0, contrast = 0, gamma = 0;
            o.gamma_settings(brightness, contrast, gamma);
            GameOption::hdr_exposure_for(brightness);
            break;
        }
        case 2:
            // The antialias values are handed on only when the load accepts the file.
            if (video_config.load("VCONFIG.DAT"))
                video_config.set_antialias(video_config.multisample_type, 0, video_config.antialias_level);
            break;
        }
    });
    // Mode 1 also saves a CONFIG.DAT, hence the second removal. The error_code overload keeps a
    // file that is already gone from throwing.
    std::error_code ec;
    std::filesystem::remove(NAMES[mode], ec);
    std::filesystem::remove(NAMES[0], ec);
    // These objects are global and outlive the call; without the resets, a result would depend on
    // the inputs run before it.
    device_capabilities = GfxCapabilities{};
    game_option.set_defaults();
    screen_option.set_defaults();
    video_config.set_defaults();
    return 0;
}
