// The player's head-and-body file: what is read, what is refused, and how the combinations
// become user bodies and heads of the model table.
#include "HeadBodyBytes.h"
#include "core/CallLog.h"
#include "core/FileTestDir.h"
#include "item/MHBRes.h"
#include "item/ModelRes.h"
#include "platform/MessageBox.h"
#include "platform/PathResolve.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {
// Each test runs with its own temporary folder as the current directory, since the file is found
// by a relative path. The resolved paths are flushed after both changes of directory, so that a
// result from one folder does not serve in another.
class HeadBody : public ::testing::Test {
protected:
    FileTestDir tmp;
    std::filesystem::path here = std::filesystem::current_path();
    void SetUp() override {
        std::filesystem::current_path(tmp.dir);
        resolve_game_path_flush();
        platform_message_box_reset_log();
    }
    void TearDown() override {
        model_head_body_res.deinit();
        std::filesystem::current_path(here);
        resolve_game_path_flush();
    }
    void write(const std::vector<uint8_t>& bytes) { tmp.write("USERDATA/HEADBODY/HEADBODY.RES", bytes); }
};

// The two rows carry opposite campaign flags, 1 and 0 against 0 and 1, so a reader that swapped
// the two bytes would be noticed.
const HeadBodyRow NED{"MYBODY", "MYHEAD", "CHEF", "Ned", 'M', 1, 0};
const HeadBodyRow EDNA{"MYBODY", "HERHEAD", "CHEF", "Edna", 'F', 0, 1};
} // namespace

TEST_F(HeadBody, RecordsAreReadWithTheirNamesAndFlags) {
    HeadBodyRow long_name = NED;
    long_name.body = "ABCDEFGHIJKLMNOPQRST"; // exactly 20 characters, no terminator
    write(head_body_file({long_name, EDNA}));
    model_head_body_res.init();
    EXPECT_TRUE(model_head_body_res.loaded);
    ASSERT_EQ(model_head_body_res.combo_count, 2);
    const HeadBodyCombo* a = model_head_body_res.get(1);
    EXPECT_EQ(a->recno, 1);
    // The byte after this name in the record is the M of MYHEAD. The reader has to end the name
    // itself after 20 characters, or the two names would run together.
    EXPECT_STREQ(a->body_name, "ABCDEFGHIJKLMNOPQRST");
    EXPECT_STREQ(a->head_name, "MYHEAD");
    EXPECT_EQ(a->gender, 'M');
    EXPECT_STREQ(a->display_name, "Ned");
    EXPECT_EQ(a->use_in_campaign, 1);
    EXPECT_EQ(a->use_outside_campaign, 0);
    EXPECT_EQ(a->unit_type, 0) << "a code the unit table does not know";
    EXPECT_EQ(model_head_body_res.get(2)->recno, 2);
    EXPECT_EQ(model_head_body_res.get(3), nullptr);
    EXPECT_EQ(platform_message_box_shown_count(), 0);
    model_head_body_res.deinit();
    EXPECT_EQ(model_head_body_res.combo_count, 0);
    EXPECT_FALSE(model_head_body_res.loaded);
}

// A file with a foreign magic or version, or too short for a header, is passed over silently. Once
// the header is accepted, damage is reported in a message box and the sound records are kept.
TEST_F(HeadBody, DamagedOrForeignFilesLeaveTheListAsTheyShould) {
    HeadBodyRow slash = EDNA, dots = EDNA, colon = EDNA, control = EDNA;
    slash.body = "..\\..\\X";
    dots.head = "..";
    colon.head = "C:HEAD";
    control.body = "BO\x01DY";
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        int16_t count;
        int warnings;
    };
    std::vector<uint8_t> short_file = head_body_file({NED, EDNA});
    // Two records make 8 + 2 * 82 = 172 bytes. At 171 the second record is incomplete, so only the
    // first is kept and one warning is shown.
    short_file.resize(short_file.size() - 1);
    const Case cases[] = {
        {"wrong magic", head_body_file({NED}, 0x5242484E), 0, 0},
        {"version 2", head_body_file({NED}, 0x5242484D, 2), 0, 0},
        {"negative count", head_body_file({NED}, 0x5242484D, 1, -3), 0, 1},
        {"shorter than its count", short_file, 1, 1},
        {"only a header", head_body_file({}, 0x5242484D, 1, 4), 0, 1},
        {"shorter than a header", {'M', 'H', 'B'}, 0, 0},
        {"separators and dots", head_body_file({slash, NED, dots, colon, control}), 1, 4},
    };
    for (const Case& c : cases) {
        // The log is cleared for each case so that its warnings are counted alone. The list is not
        // released between cases, so init must also replace what the previous case loaded: "only a
        // header" expects 0 straight after a case that kept 1.
        platform_message_box_reset_log();
        write(c.bytes);
        model_head_body_res.init();
        EXPECT_EQ(model_head_body_res.combo_count, c.count) << c.what;
        EXPECT_EQ(platform_message_box_shown_count(), c.warnings) << c.what;
        if (c.warnings) {
            EXPECT_NE(platform_message_box_last_text().find("HEADBODY.RES"), std::string::npos) << c.what;
        }
    }
    // The kept combination of the mixed file is NED, renumbered from 1.
    EXPECT_STREQ(model_head_body_res.get(1)->head_name, "MYHEAD");
    // Kept combinations are numbered without gaps, so NED, second in the file, becomes 1. The
    // warning instead gives the position in the file: the row with the control character is record
    // 5.
    EXPECT_EQ(model_head_body_res.get(1)->recno, 1);
    EXPECT_NE(platform_message_box_last_text().find("record 5"), std::string::npos);
}

// A missing file and a directory of the same name both give an empty list, and the table still
// counts as loaded.
TEST_F(HeadBody, OnlyARegularFileCounts) {
    EXPECT_FALSE(MHBRes::file_exists());
    model_head_body_res.init();
    EXPECT_EQ(model_head_body_res.combo_count, 0);
    std::filesystem::create_directories(tmp.dir + "/USERDATA/HEADBODY/HEADBODY.RES");
    // The name was already looked up while it did not exist, so the flush makes the next check
    // look at the disk again.
    resolve_game_path_flush();
    EXPECT_FALSE(MHBRes::file_exists());
    model_head_body_res.init();
    EXPECT_EQ(model_head_body_res.combo_count, 0);
    EXPECT_TRUE(model_head_body_res.loaded);
    std::filesystem::remove(tmp.dir + "/USERDATA/HEADBODY/HEADBODY.RES");
    write(head_body_file({NED}));
    resolve_game_path_flush();
    EXPECT_TRUE(MHBRes::file_exists());
}

// Single dots, spaces and marks such as # are allowed inside a stem. Two dots in a row are refused
// even in the middle, as in "A..B", and so are an empty name, either slash, a colon and control
// characters including 0x7F.
TEST(HeadBodyNames, PlainStems) {
    for (const char* ok : {"BODY", "my body", "A.B", "X-1#2"})
        EXPECT_TRUE(MHBRes::is_plain_stem(ok)) << ok;
    for (const char* bad : {"", "A/B", "A\\B", "..", "A..B", "C:B", "A\tB", "A\x7f"})
        EXPECT_FALSE(MHBRes::is_plain_stem(bad)) << bad;
}
