/*
 * Walks the modes the source lists for one adapter, format by format, and stops at the first that
 * matches the configuration. Two fallbacks are collected on the way, so a single pass is enough.
 * Only a fallback rewrites the configured size and refresh; an exact match leaves them as they
 * are.
 */
#include "render/AdapterModeSource.h"

#include "render/VideoConfig.h"

// X8R8G8B8, A8R8G8B8, X1R5G5B5, A1R5G5B5, R5G6B5.
const uint32_t display_formats[DISPLAY_FORMAT_COUNT] = {22, 21, 24, 25, 23};

namespace {
constexpr uint32_t MAX_ADAPTERS = 16;
}

int search_adapter_mode(AdapterModeSource& source, VideoConfig& config, AdapterModeChoice& out) {
    uint32_t adapters = source.adapter_count();
    if (adapters == 0) return 0;
    if (adapters > MAX_ADAPTERS) adapters = MAX_ADAPTERS;
    // The unsigned cast turns a negative adapter into a huge number, so it becomes 0 as well.
    if (uint32_t(config.adapter) >= adapters) config.adapter = 0;
    const uint32_t adapter = uint32_t(config.adapter);
    const uint32_t want_w = uint32_t(config.width), want_h = uint32_t(config.height);
    const uint32_t want_rate = uint32_t(config.refresh);

    bool have_1024 = false, have_small = false;
    AdapterModeChoice best_1024{}, smallest{};
    for (uint32_t format : display_formats) {
        const uint32_t count = source.mode_count(adapter, format);
        for (uint32_t j = 0; j < count; ++j) {
            AdapterMode m{};
            if (!source.get_mode(adapter, format, j, m)) continue;
            if (!source.is_candidate(adapter, m, config.windowed != 0)) continue;
            const AdapterModeChoice here{adapter, j, format, m};
            if (m.width == want_w && m.height == want_h &&
                (m.refresh_rate == want_rate || m.refresh_rate == 0 || want_rate == 0)) {
                out = here;
                return 1;
            }
            // The strict comparison keeps the earlier format when refresh rates tie.
            if (m.width == 1024 && m.height == 768 &&
                (!have_1024 || m.refresh_rate < best_1024.mode.refresh_rate)) {
                best_1024 = here;
                have_1024 = true;
            }
            const AdapterMode& s = smallest.mode;
            // Both sides have to shrink: 640 x 480 replaces 800 x 600, but 640 x 800 does not, so
            // the listing order can matter.
            if (!have_small || (m.width < s.width && m.height < s.height) ||
                (m.width == s.width && m.height == s.height && m.refresh_rate < s.refresh_rate)) {
                smallest = here;
                have_small = true;
            }
        }
    }
    if (!have_1024 && !have_small) return 0;
    out = have_1024 ? best_1024 : smallest;
    config.width = int32_t(out.mode.width);
    config.height = int32_t(out.mode.height);
    config.refresh = int32_t(out.mode.refresh_rate);
    return 1;
}
