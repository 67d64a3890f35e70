// The avatar's shown name: at most 32 characters, kept in its saved block, and a block whose
// name has no end refused.
#include "core/File.h"
#include "people/UnitPlayer.h"
#include "platform/MessageBox.h"

#include "../core/FileTestDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
class AvatarName : public ::testing::Test {
protected:
    FileTestDir tmp;
    std::vector<uint8_t> saved(UnitPlayer& p) {
        File out;
        out.file_create(tmp.path("P.SAV").c_str(), 0);
        EXPECT_EQ(p.write_role(&out), 1);
        out.file_close();
        return tmp.read("P.SAV");
    }
    bool read_back(UnitPlayer& p, const std::vector<uint8_t>& bytes) {
        tmp.write("IN.SAV", bytes);
        File in;
        in.file_open(tmp.path("IN.SAV").c_str(), 0);
        const bool ok = p.read_role(&in) != 0;
        in.file_close();
        return ok;
    }
};
} // namespace

TEST_F(AvatarName, ThirtyTwoCharactersAreKeptAndSavedAndThirtyThreeIgnored) {
    UnitPlayer p;
    const std::string kept(32, 'k');
    p.set_display_name(kept.c_str());
    EXPECT_EQ(p.get_display_name(), kept);
    p.set_display_name(std::string(33, 'x').c_str());
    EXPECT_EQ(p.get_display_name(), kept) << "too long for its field: ignored";
    const std::vector<uint8_t> bytes = saved(p);
    ASSERT_EQ(bytes.size(), 312u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[269])), kept);
    UnitPlayer back;
    ASSERT_TRUE(read_back(back, bytes));
    EXPECT_EQ(back.get_display_name(), kept);
}

TEST_F(AvatarName, ABlockWhoseNameHasNoEndIsRefused) {
    UnitPlayer p;
    p.set_display_name("Tom");
    std::vector<uint8_t> bytes = saved(p);
    for (size_t i = 269; i < 302; ++i)
        bytes[i] = 'x';
    UnitPlayer back;
    back.set_display_name("Kept");
    platform_message_box_reset_log();
    EXPECT_FALSE(read_back(back, bytes));
    EXPECT_EQ(back.get_display_name(), std::string("Kept")) << "left as it was";
    EXPECT_NE(platform_message_box_last_text().find("IN.SAV"), std::string::npos) << "the message names the file";
}
