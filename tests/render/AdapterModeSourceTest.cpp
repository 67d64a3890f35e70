/*
 * Runs search_adapter_mode on a list of modes held in memory. TableSource filters that list by
 * format, so a mode index counts within one format and not within the whole list. The tests cover
 * an exact match, fallbacks that write the chosen mode back into the configuration, and searches
 * that find nothing and return 0.
 */
#include "render/AdapterModeSource.h"
#include "render/VideoConfig.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
// One adapter (or several) offering a fixed list of modes.
class TableSource : public AdapterModeSource {
public:
    uint32_t adapters = 1;
    // Each entry is width, height, refresh rate, format. Order matters, because the tests check
    // indexes.
    std::vector<AdapterMode> modes;

    uint32_t adapter_count() override { return adapters; }
    uint32_t mode_count(uint32_t, uint32_t format) override { return uint32_t(of(format).size()); }
    // There is no range check: index must be below mode_count for the same format. The adapter is
    // ignored, so all adapters offer the same list.
    bool get_mode(uint32_t, uint32_t format, uint32_t index, AdapterMode& out) override {
        out = of(format)[index];
        return true;
    }
    // Only the size decides. 1152 x 864 is left out of the rows, which the fallback test relies
    // on.
    bool is_candidate(uint32_t, const AdapterMode& m, bool) override {
        static const uint32_t rows[6][2] = {{640, 480},  {800, 600},   {1024, 768},
                                            {1280, 960}, {1280, 1024}, {1600, 1200}};
        for (const auto& r : rows)
            if (m.width == r[0] && m.height == r[1]) return true;
        return false;
    }

private:
    std::vector<AdapterMode> of(uint32_t format) const {
        std::vector<AdapterMode> v;
        for (const AdapterMode& m : modes)
            if (m.format == format) v.push_back(m);
        return v;
    }
};

VideoConfig wanting(int w, int h, int rate, int adapter = 0) {
    VideoConfig c;
    c.set_defaults();
    c.width = w;
    c.height = h;
    c.refresh = rate;
    c.adapter = adapter;
    return c;
}
} // namespace

TEST(AdapterModeSearch, ExactSizeAndRate) {
    TableSource src;
    // Format 22 alone lists 800 x 600 at 60, 800 x 600 at 75 and 1024 x 768, so the wanted mode
    // has index 1 there.
    src.modes = {{800, 600, 75, 21}, {800, 600, 60, 22}, {800, 600, 75, 22}, {1024, 768, 60, 22}};
    AdapterModeChoice c{};
    VideoConfig cfg = wanting(800, 600, 75);
    ASSERT_EQ(search_adapter_mode(src, cfg, c), 1);
    EXPECT_EQ(c.format, 22u); // X8R8G8B8 is tried before A8R8G8B8
    EXPECT_EQ(c.mode_index, 1u);
    EXPECT_EQ(c.mode.refresh_rate, 75u);

    cfg = wanting(800, 600, 0); // any rate: the first 800 x 600 in list order
    ASSERT_EQ(search_adapter_mode(src, cfg, c), 1);
    EXPECT_EQ(c.mode_index, 0u);
    EXPECT_EQ(c.mode.refresh_rate, 60u);
    EXPECT_EQ(cfg.refresh, 0); // an exact match leaves the configuration as it was
}

TEST(AdapterModeSearch, FallbacksRewriteTheConfiguration) {
    TableSource src;
    src.modes = {{1024, 768, 85, 22}, {1152, 864, 60, 22}, {1024, 768, 70, 22}, {640, 480, 60, 23}};
    AdapterModeChoice c{};
    VideoConfig cfg = wanting(1152, 864, 60); // not a table size
    // The wanted mode is in the list but is no candidate, so the search falls back to 1024 x 768
    // and takes index 2 at 70 Hz over index 0 at 85 Hz.
    ASSERT_EQ(search_adapter_mode(src, cfg, c), 1);
    EXPECT_EQ(c.mode_index, 2u);
    EXPECT_EQ(cfg.width, 1024);
    EXPECT_EQ(cfg.height, 768);
    EXPECT_EQ(cfg.refresh, 70);

    // No 1024 x 768 at all: the smallest table mode, the lowest rate among equal sizes.
    src.modes = {{800, 600, 60, 22}, {640, 480, 75, 22}, {640, 480, 60, 21}, {1280, 1024, 60, 22}};
    cfg = wanting(1600, 1200, 60);
    ASSERT_EQ(search_adapter_mode(src, cfg, c), 1);
    // The 60 Hz mode of format 21 beats the 75 Hz one of format 22, so here the lower rate counts
    // for more than the order in which formats are tried.
    EXPECT_EQ(c.format, 21u);
    EXPECT_EQ(cfg.width, 640);
    EXPECT_EQ(cfg.height, 480);
    EXPECT_EQ(cfg.refresh, 60);

    src.modes = {{1152, 864, 60, 22}};
    cfg = wanting(800, 600, 60);
    // The only mode is no candidate, so nothing is found and the wanted width stays.
    EXPECT_EQ(search_adapter_mode(src, cfg, c), 0);
    EXPECT_EQ(cfg.width, 800);
}

TEST(AdapterModeSearch, MissingAdapterBecomesTheFirst) {
    TableSource src;
    src.modes = {{1024, 768, 60, 22}};
    AdapterModeChoice c{};
    VideoConfig cfg = wanting(1024, 768, 60, 3);
    ASSERT_EQ(search_adapter_mode(src, cfg, c), 1);
    EXPECT_EQ(c.adapter, 0u);
    EXPECT_EQ(cfg.adapter, 0);
    src.adapters = 0;
    EXPECT_EQ(search_adapter_mode(src, cfg, c), 0);
}
