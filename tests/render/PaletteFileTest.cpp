// The one palette-file reader: the header is skipped and each colour gets a zero fourth byte.
#include "render/PaletteFile.h"

#include "core/FileTestDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

TEST(PaletteFile, ColoursFollowTheHeader) {
    FileTestDir dir;
    std::vector<uint8_t> bytes(8, 99);
    for (int i = 0; i < 768; ++i)
        bytes.push_back(uint8_t(i + 10));
    bytes[8] = 10;
    bytes[9] = 20;
    bytes[10] = 30;
    bytes.push_back(7); // nothing after the colours is read
    dir.write("PAL.RES", bytes);
    uint8_t table[1024];
    std::memset(table, 0xAA, sizeof table);
    ASSERT_EQ(load_palette_file(dir.path("PAL.RES").c_str(), table), 0);
    EXPECT_EQ(std::vector<uint8_t>(table, table + 4), (std::vector<uint8_t>{10, 20, 30, 0}));
    EXPECT_EQ(table[255 * 4], uint8_t(765 + 10));
    EXPECT_EQ(table[255 * 4 + 3], 0);
}
