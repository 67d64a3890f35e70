// The credits script: the blocks and their defaults, the keywords and their argument forms,
// start times chained by delays, and damaged or missing scripts giving an empty roll with one
// message naming the file.
#include "support/TestPaths.h"
#include "core/ErrorReport.h"
#include "core/FileTxt.h"
#include "screens/front/StageInfo.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {
// Feeds credits scripts to StageInfo::parse from memory and to StageInfo::load from a file, and
// checks the stages that come out. parse fills a vector and returns a fault text, which is empty
// for a script it accepts; load reports its fault through error_report instead. Unknown words and
// odd blocks are tolerated, but a real fault yields no stages at all, even when earlier blocks
// were complete.
std::vector<StageInfo> stage_infos_of(const std::string& text, std::string* fault = nullptr) {
    FileTxt f;
    f.file_open_mem(text.data(), int32_t(text.size()));
    std::vector<StageInfo> out;
    // out is returned whatever the fault, so the tests for damaged scripts can see that it is
    // empty.
    const std::string why = StageInfo::parse(f, out);
    if (fault) *fault = why;
    return out;
}
} // namespace

TEST(StageInfoScript, Defaults) {
    // The keyword in lower case and the brace on its own line are both accepted; other tests use
    // mixed case and a single line.
    const auto s = stage_infos_of("stageinfo\r\n{\r\n}\r\n");
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].index, 1);
    EXPECT_EQ(s[0].scroller_text_width, 400);
    EXPECT_EQ(s[0].scroller_text_height, 600);
    EXPECT_EQ(s[0].scroller_text_offset, 0);
    EXPECT_EQ(s[0].action, 0);
    EXPECT_EQ(s[0].start_time, 0u);
    EXPECT_EQ(s[0].camera_z, 0.0f);
    EXPECT_TRUE(s[0].top_image.empty() && s[0].model_name.empty() && s[0].scroller_text.empty());
}

TEST(StageInfoScript, KeywordsAndTheirArguments) {
    const auto s = stage_infos_of("StageInfo {\r\n"
                                  " TOP_IMAGE frame\r\n bot_image view1\r\n model_name PERSON\r\n"
                                  " anim_code walk\r\n scroller_image logo\r\n"
                                  " image_text1 Made by\r\n image_text1 empty_line\r\n image_text1 the team\r\n"
                                  " image_text2 Thanks\r\n"
                                  " scroller_text Line one\r\n scroller_text <EMPTY_LINE>\r\n"
                                  " scroller_text empty_line\r\n"
                                  " image_offset 12\r\n scroller_image_offset 7\r\n scroller_text_width 300\r\n"
                                  " scroller_text_height 900\r\n scroller_text_offset 5\r\n camera_z 40\r\n"
                                  " action_name WALK1\r\n start_time 1500\r\n}\r\n");
    ASSERT_EQ(s.size(), 1u);
    const StageInfo& a = s[0];
    EXPECT_EQ(a.top_image, "frame");
    EXPECT_EQ(a.bot_image, "view1");
    EXPECT_EQ(a.model_name, "PERSON");
    EXPECT_EQ(a.anim_code, "walk");
    EXPECT_EQ(a.scroller_image, "logo");
    // A repeated text keyword adds a line, joined by a newline, and its argument runs to the end
    // of the line, spaces included. The marker adds an empty line, hence the two newlines in a
    // row.
    EXPECT_EQ(a.image_text1, "Made by\n\nthe team");
    EXPECT_EQ(a.image_text2, "Thanks");
    // Each text has its own marker: the other one is an ordinary line.
    EXPECT_EQ(a.scroller_text, "Line one\n\nempty_line");
    EXPECT_EQ(a.image_offset, 12);
    EXPECT_EQ(a.scroller_image_offset, 7);
    EXPECT_EQ(a.scroller_text_width, 300);
    EXPECT_EQ(a.scroller_text_height, 900);
    EXPECT_EQ(a.scroller_text_offset, 5);
    EXPECT_EQ(a.camera_z, 40.0f);
    // Action names are matched without regard to case: the script says WALK1.
    EXPECT_EQ(a.action, find_action_name("walk1"));
    // Without this, the comparison above would also hold if both lookups failed and gave 0.
    EXPECT_GT(a.action, 0);
    EXPECT_EQ(a.start_time, 1500u);
}

// Start times, integers, unknown words and blocks that are not introduced by "StageInfo".
TEST(StageInfoScript, StartTimesAndOddBlocks) {
    // starts and offsets run in parallel, one entry for each expected stage, so their length is
    // also the expected stage count.
    struct Case {
        const char* name;
        const char* text;
        std::vector<uint32_t> starts;
        std::vector<int16_t> offsets;
    };
    // Keywords take effect in the order written, and a delay counts from the previous stage's
    // start. In the second case 9000 is replaced by 500 + 100 = 600; in the third the later
    // start_time 50 replaces that 600. A first stage has no predecessor, so its delay adds to its
    // own start: 200 + 300 = 500. The "More" block changes stage 2, whose delay still counts from
    // stage 1: 100 + 50 = 150.
    const Case cases[] = {
        {"delays chain from the previous start", "StageInfo { delay_time 3000 }\r\nStageInfo { delay_time 3000 }\r\n",
         {3000, 6000}, {0, 0}},
        {"a later delay overrides the start", "StageInfo { start_time 500 }\r\nStageInfo { start_time 9000 delay_time 100 }",
         {500, 600}, {0, 0}},
        {"a start after the delay stands", "StageInfo { start_time 500 }\r\nStageInfo { delay_time 100 start_time 50 }",
         {500, 50}, {0, 0}},
        {"the first stage's delay adds to its start", "StageInfo { start_time 200 delay_time 300 }", {500}, {0}},
        {"integers from leading digits", "StageInfo { image_offset 12abc start_time x7 }", {0}, {12}},
        {"a minus sign is no digit", "StageInfo { image_offset -5 }", {0}, {0}},
        {"huge numbers are held", "StageInfo { image_offset 99999999999 }", {0}, {32767}},
        {"an unknown word is skipped alone", "StageInfo { colour image_offset 4 }", {0}, {4}},
        {"an unknown word's argument is read as a keyword", "StageInfo { colour 9 image_offset 4 }", {0}, {4}},
        {"a block before the first stage is skipped", "Intro { image_offset 9 start_time 7 }\r\nStageInfo { }",
         {0}, {0}},
        {"another word fills the previous stage",
         "StageInfo { start_time 100 }\r\nStageInfo { start_time 200 }\r\nMore { image_offset 3 delay_time 50 }",
         {100, 150}, {0, 3}},
        {"an action nobody knows leaves the idle", "StageInfo { action_name NoSuchMove }", {0}, {0}},
        {"no blocks", "   \r\n", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string fault;
        const auto s = stage_infos_of(c.text, &fault);
        // None of these oddities counts as a fault, not even a script without blocks.
        EXPECT_EQ(fault, "");
        // Must stop the test here, since the loop indexes starts and offsets by the stage number.
        ASSERT_EQ(s.size(), c.starts.size());
        for (size_t i = 0; i < s.size(); ++i) {
            // The index counts stages from 1, not blocks: a skipped or continuing block uses up no
            // number.
            EXPECT_EQ(s[i].index, int16_t(i + 1));
            EXPECT_EQ(s[i].start_time, c.starts[i]);
            EXPECT_EQ(s[i].image_offset, c.offsets[i]);
            EXPECT_EQ(s[i].action, 0);
        }
    }
}

TEST(StageInfoScript, LongLinesAreCut) {
    const std::string line(1000, 'x');
    // A line is cut by the reader's 255-character buffer, a text at its own limit.
    const auto s = stage_infos_of("StageInfo {\r\n scroller_text " + line + "\r\n image_text1 " + line + "\r\n" +
                                  " scroller_text " + line + "\r\n top_image " + line + "\r\n}");
    ASSERT_EQ(s.size(), 1u);
    // The limit of this text is 400 characters, newline included: 255 from the first line, 1
    // newline and 144 of the second line make 400.
    EXPECT_EQ(s[0].scroller_text, std::string(255, 'x') + "\n" + std::string(144, 'x'));
    EXPECT_EQ(s[0].image_text1, std::string(255, 'x'));
    EXPECT_LT(s[0].top_image.size(), 256u);
}

TEST(StageInfoScript, DamagedScriptsGiveNoStagesAndSayWhy) {
    std::string fault;
    // The first stage is complete, yet it is dropped together with the unclosed second one.
    EXPECT_TRUE(stage_infos_of("StageInfo { start_time 1 }\r\nStageInfo { top_image x", &fault).empty());
    EXPECT_EQ(fault, "stage 2 has no closing \"}\"");
    // A closed block before the first stage is skipped quietly, but an unclosed one is a fault.
    // The helper overwrites fault on each call, so an earlier message cannot satisfy the check.
    EXPECT_TRUE(stage_infos_of("Intro {", &fault).empty());
    EXPECT_NE(fault, "");
    std::string many;
    // The <= writes one block more than the limit, and then the whole script is refused, not just
    // the last stage.
    for (int i = 0; i <= StageInfo::MAX_STAGES; ++i)
        many += "StageInfo { }\r\n";
    EXPECT_TRUE(stage_infos_of(many, &fault).empty());
    EXPECT_NE(fault, "");
}

TEST(StageInfoScript, ABadFileIsNamedOnce) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("mv_stage_info_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "CREDITS.RES").string();
    struct Case {
        const char* name;
        std::string bytes; // empty: no file at all
    };
    // The last case is 2 << 20 = 2097152 spaces. Blanks alone parse without a fault, so its
    // message can only come from the length.
    const Case cases[] = {
        {"missing", ""},
        {"damaged", "StageInfo { top_image"},
        {"too long", std::string(2 << 20, ' ')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(path);
        // The temporary stream closes at the end of this statement, so the bytes are in the file
        // before load opens it.
        if (!c.bytes.empty()) std::ofstream(path, std::ios::binary) << c.bytes;
        // Emptied for each case, so that the count of 1 below belongs to this load alone.
        error_report.shown_texts.clear();
        EXPECT_TRUE(StageInfo::load(path.c_str()).empty());
        ASSERT_EQ(error_report.shown_texts.size(), 1u);
        EXPECT_NE(error_report.shown_texts.begin()->first.find(path), std::string::npos);
    }
    // The same path with a sound script loads, which shows that the failures above came from the
    // contents and not from the place.
    std::ofstream(path, std::ios::binary) << "StageInfo { }\r\n";
    EXPECT_EQ(StageInfo::load(path.c_str()).size(), 1u);
    std::filesystem::remove_all(dir);
}
