// The opinion rule file: the text source and its messages, the compiled layout, the damaged
// copies the reader refuses, and the OPINION command's exit codes.
#include "food/OpinRes.h"
#include "shell/ProgramEntry.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {
namespace fs = std::filesystem;

// One opinion of the source; `extra` goes after its levels.
std::string opin_block(int id, const char* serious = "5", const char* extra = "") {
    return "[ID]" + std::to_string(id) + "\r\n[CLASS]FOOD_QUALITY\r\n[TYPE]FOOD_MENU\r\n[STR]Opinion " +
           std::to_string(id) + "\r\n[COND]FIRM_RATING < 30\r\n[SERIOUS]" + serious + "\r\n" + extra;
}

struct Compiled {
    int32_t result;
    std::vector<uint8_t> bytes;
    std::string messages; // what the boxes printed, in order
};

// A new OpinRes for each call keeps rules of one case out of the next. The capture covers only
// compile_text and ends when its text is fetched. "rules.txt" is just the name shown in messages;
// the source comes from the string.
Compiled opin_compile(const std::string& source) {
    Compiled c;
    OpinRes res;
    testing::internal::CaptureStderr();
    c.result = res.compile_text(source, "rules.txt", c.bytes);
    c.messages = testing::internal::GetCapturedStderr();
    return c;
}

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Ids must run from 1 upwards without gaps or repeats. {1, 2, 4} lacks 3, and {2, 3} is refused
// for lacking 1 although its ids follow each other. Id 0 is reported as illegal, not as a gap.
TEST(OpinRes, IdChecks) {
    const struct {
        std::vector<int> ids;
        const char* message;
    } cases[] = {
        {{1, 2, 4}, "Error: Opinion id missing (id=3)."},
        {{1, 2, 2}, "Error: Opinion id duplicated (id=2)."},
        {{0, 1}, "Error: Illegal opinion id (id=0)."},
        {{2, 3}, "Error: Opinion id missing (id=1)."},
    };
    for (const auto& c : cases) {
        std::string src;
        for (int id : c.ids)
            src += opin_block(id);
        const Compiled out = opin_compile(src);
        EXPECT_EQ(out.result, 1);
        EXPECT_TRUE(has(out.messages, c.message)) << out.messages;
        // The vector went in empty, so this shows that a refused source adds no bytes to it.
        EXPECT_TRUE(out.bytes.empty());
    }
}

// Rows whose message holds "Line n" fail while that line is parsed; rows ending in "(id=1)" fail a
// check on the whole opinion. Tags and names must match exactly: a blank before the class name or
// a lower-case tag is enough for a refusal.
TEST(OpinRes, RecordChecksAndParserMessages) {
    const struct {
        std::string source;
        const char* message;
    } cases[] = {
        {"[ID]1\r\n[CLASS] FOOD_QUALITY\r\n",
         "Error: Invalid opinion class.\r\nLine 2\r\n[CLASS] FOOD_QUALITY"},
        {"[ID]1\r\n[TYPE]PRICES\r\n", "Error: Invalid opinion type.\r\nLine 2\r\n[TYPE]PRICES"},
        {"[CLASS]PRICE\r\n", "Error: Opinion id not found.\r\nLine 1"},
        {"[ID]1\r\n[SERIOUS]3\r\n", "Error: Opinion string not found.\r\nLine 2"},
        {"[ID]1\r\n[STR]x\r\n[COND]FIRM_RATING >\r\n",
         "Error paring expression.\r\nLine 3\r\n[COND]FIRM_RATING >"},
        {"[ID]1\r\n[str]x\r\n", "Error: Unknown format.\r\nLine 2\r\n[str]x"},
        {"[ID]1\r\n[STR]" + std::string(151, 'a') + "\r\n", "Error: Opinion name too long.\r\nLine 2\r\n"},
        {"// only a comment\r\n\r\n", "Error: No input read from \"rules.txt\"."},
        {"[ID]1\r\n[TYPE]PRICE\r\n[STR]a\r\n[COND]1\r\n[SERIOUS]1\r\n", "Error: Illegal class id (id=1)."},
        {"[ID]1\r\n[CLASS]PRICE\r\n[STR]a\r\n[COND]1\r\n[SERIOUS]1\r\n", "Error: Illegal type id (id=1)."},
        {"[ID]1\r\n[CLASS]PRICE\r\n[TYPE]PRICE\r\n", "Error: No sub-opinion for opinion (id=1)."},
        {opin_block(1, "11"), "Error: Seriousness not between 1 and 10 (id=1)."},
        {"[ID]1\r\n[CLASS]PRICE\r\n[TYPE]PRICE\r\n[STR]\r\n[COND]1\r\n[SERIOUS]1\r\n",
         "Error: Empty opinion string (id=1)."},
        {"[ID]1\r\n[CLASS]PRICE\r\n[TYPE]PRICE\r\n[STR]a\r\n[SERIOUS]1\r\n",
         "Error: No condition for opinion (id=1)."},
        // A last line without its line end is not read: the level keeps seriousness 0.
        {"[ID]1\r\n[CLASS]PRICE\r\n[TYPE]PRICE\r\n[STR]a\r\n[COND]1\r\n[SERIOUS]1",
         "Error: Seriousness not between 1 and 10 (id=1)."},
    };
    for (const auto& c : cases) {
        const Compiled out = opin_compile(c.source);
        EXPECT_EQ(out.result, 1) << c.source;
        EXPECT_TRUE(has(out.messages, c.message)) << c.source << "\n" << out.messages;
    }
    // A parser failure names the file after its own message.
    const Compiled out = opin_compile("[ID]1\r\n[TYPE]X\r\n");
    // The lower position must belong to the parser's message. If that message were absent, find
    // would return npos, the largest value, and the comparison would fail too.
    EXPECT_LT(out.messages.find("Invalid opinion type"),
              out.messages.find("Error reading file \"rules.txt\"."));
}

TEST(OpinRes, LineLengthLimit) {
    // The line end is not counted: the slash and 1022 letters make 1023 characters, the longest
    // line accepted. One letter more is refused.
    const std::string ok = "/" + std::string(1022, 'x') + "\r\n";       // 1023 characters
    const std::string too_long = "/" + std::string(1023, 'x') + "\r\n"; // 1024
    EXPECT_EQ(opin_compile(ok + opin_block(1)).result, 0);
    // Here the long line comes last, after the six lines of the block, so the expected line number
    // is 7.
    const Compiled out = opin_compile(opin_block(1) + too_long);
    EXPECT_EQ(out.result, 1);
    EXPECT_TRUE(has(out.messages, "Error: Line too long.\r\n/xxx")) << out.messages;
    EXPECT_TRUE(has(out.messages, "Error reading line 7.")) << out.messages;
}

TEST(OpinRes, LayoutSortingContinuationAndSecondCondition) {
    const std::string src =
        "// rules\r\n" + opin_block(2) +
        "[ID]1\r\n[CLASS]PRICE\r\n[TYPE]PRICE\r\n"
        "[STR]Far   too   dear\r\n[COND]CUR_FOOD_PRICE > \\ the rest is dropped\r\n   20\r\n[SERIOUS]5\r\n"
        "[STR]Dear\r\n[COND]1\r\n[COND]CUR_FOOD_PRICE > 10\r\n[SERIOUS]2\r\n"
        "[STR]Robbery\r\n[COND]CUR_FOOD_PRICE > 40\r\n[SERIOUS]8\r\n";
    const Compiled out = opin_compile(src);
    // The result is 0 although a message was printed: a second condition for one level is reported
    // but does not fail the compile.
    ASSERT_EQ(out.result, 0) << out.messages;
    EXPECT_TRUE(has(out.messages, "Error: Condition already exist for opinion \"Dear\"\r\nLine 16\r\n"
                                  "[COND]CUR_FOOD_PRICE > 10"))
        << out.messages;

    OpinRes res;
    ASSERT_TRUE(res.read_bytes(out.bytes.data(), out.bytes.size()));
    ASSERT_EQ(res.opinion_count(), 2);
    const OpinionInfo* price = res.get(1);
    EXPECT_EQ(price->id, 1);
    // Classes and types are numbered separately: PRICE is 4 as a class and 13 as a type.
    EXPECT_EQ(price->class_id, 4);
    EXPECT_EQ(price->type_id, 13);
    ASSERT_EQ(price->level_count(), 3);
    // The source gives the levels as 5, 2, 8; they are stored by rising seriousness, so "Dear"
    // moves to the front.
    EXPECT_EQ(price->levels[0].seriousness, 2);
    EXPECT_EQ(price->levels[1].seriousness, 5);
    EXPECT_EQ(price->levels[2].seriousness, 8);
    EXPECT_STREQ(price->levels[1].text, "Far too dear");
    EXPECT_STREQ(price->levels[0].text, "Dear");
    // The second condition replaced the first; the continued line was joined.
    ASSERT_EQ(price->levels[0].element_count(), 3);
    // A comparison is stored operand, operand, operator, so element 1 is the number it compares
    // with.
    EXPECT_FLOAT_EQ(price->levels[0].condition[1].value, 10.0f);
    ASSERT_EQ(price->levels[1].element_count(), 3);
    EXPECT_FLOAT_EQ(price->levels[1].condition[1].value, 20.0f);
    EXPECT_EQ(res.get(2)->class_id, 1);
    EXPECT_EQ(res.get(3), nullptr);

    // Byte layout: the count, a 9-byte record with its pointer bytes zero, 157-byte levels.
    EXPECT_EQ(out.bytes[0], 2);
    // Offsets: the count takes bytes 0 and 1, the id starts at 2, class is at 4, type at 5, the
    // pointer bytes at 6 to 9 and the level count at 10. The source listed opinion 2 first, so id
    // 1 here shows the records are sorted.
    EXPECT_EQ(out.bytes[2], 1); // id 1 first
    EXPECT_EQ(out.bytes[4], 4);
    EXPECT_EQ(out.bytes[5], 13);
    EXPECT_EQ(std::memcmp(&out.bytes[6], "\0\0\0\0", 4), 0);
    EXPECT_EQ(out.bytes[10], 3);
    EXPECT_EQ(out.bytes[11], 2);
    EXPECT_STREQ(reinterpret_cast<const char*>(&out.bytes[12]), "Dear");
    // The first level starts at byte 11 and its last byte, 167, holds the number of condition
    // elements that follow.
    EXPECT_EQ(out.bytes[11 + 156], 3);
    // Written again from what was read: the same bytes.
    EXPECT_EQ(res.write_bytes(), out.bytes);
}

TEST(OpinRes, DamagedCopiesAreRefused) {
    const Compiled out = opin_compile(opin_block(1) + opin_block(2));
    ASSERT_EQ(out.result, 0);
    const std::vector<uint8_t>& good = out.bytes;
    OpinRes res;
    // Every shorter length is tried, from 0 to one byte less than the whole, so a cut inside any
    // field must be noticed.
    for (size_t cut = 0; cut < good.size(); ++cut)
        EXPECT_FALSE(res.read_bytes(good.data(), cut)) << cut;
    EXPECT_EQ(res.opinion_count(), 0);

    // Changes one byte in a fresh copy, so each refusal has a single cause, and checks the reason
    // text to be sure that the intended check refused it.
    auto refused = [&](size_t at, uint8_t value, const char* why_part) {
        std::vector<uint8_t> bad = good;
        bad[at] = value;
        std::string why;
        EXPECT_FALSE(res.read_bytes(bad.data(), bad.size(), &why)) << at;
        EXPECT_TRUE(has(why, why_part)) << why;
    };
    // Each opinion has one level here, so the first level starts at 2 + 9 = 11 and its condition
    // elements at 11 + 157 = 168.
    const size_t level = 2 + 9, elements = level + 157;
    // Two opinions take 2 + 2 * (9 + 157 + 15) = 364 bytes, while 200 records of 9 bytes alone
    // would need 1800.
    refused(0, 200, "opinion count");                     // count past the bytes
    refused(1, 0x80, "negative");                         // count below zero
    refused(10, 9, "level count");                        // levels past the bytes
    refused(level + 156, 60, "element count");            // elements past the bytes
    // The first byte of an element keeps its number above the lowest bit, which is set for these
    // operands: 101 becomes 203. Elements are 5 bytes long, so the operator, the third one, is at
    // offset 10.
    refused(elements, uint8_t((101 << 1) | 1), "14-100"); // variable 101
    refused(elements, uint8_t((13 << 1) | 1), "14-100");  // operand 13
    refused(elements + 10, uint8_t(14 << 1), "operator"); // operator 14
    refused(2, 7, "ids");                                 // record 1 with id 7
    // The same object accepts the undamaged bytes after all the refusals, so a failed read leaves
    // nothing behind that blocks a later one.
    EXPECT_TRUE(res.read_bytes(good.data(), good.size()));
    EXPECT_EQ(res.opinion_count(), 2);
}

// The command runs in a child process, as the program entry runs it; its exit code is the result.
int opin_run_command(std::vector<std::string> words, std::string* err) {
    // The name is built before the fork, so parent and child use the same path.
    const fs::path log = fs::temp_directory_path() / ("opin_cmd_" + std::to_string(getpid()) + ".txt");
    const pid_t pid = fork();
    if (pid == 0) {
        // Only the child's stderr is redirected; the parent goes on printing to its own.
        std::freopen(log.c_str(), "w", stderr);
        std::vector<char*> argv;
        for (std::string& w : words)
            argv.push_back(w.data());
        argv.push_back(nullptr);
        int code = 0;
        // A true return would mean the program should carry on instead of exiting with the
        // command's code. 99 keeps that apart from the 0 and 1 the tests expect.
        if (run_developer_tool(int(words.size()), argv.data(), &code)) code = 99;
        // _exit does not flush stdio buffers, so the messages must be flushed first. It also skips
        // the exit handlers that the child inherited from the test program.
        std::fflush(stderr);
        _exit(code);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    std::ifstream in(log, std::ios::binary);
    *err = std::string(std::istreambuf_iterator<char>(in), {});
    fs::remove(log);
    // A child ended by a signal has no exit code; -1 cannot equal an expected one.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(OpinRes, OpinionCommandExitCodes) {
    const fs::path dir = fs::temp_directory_path() / ("opin_tool_" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string in = (dir / "rules.txt").string(), out = (dir / "rules.res").string();
    // The temporary stream closes at the end of the statement, so the child finds the whole text
    // on disk.
    std::ofstream(in, std::ios::binary) << opin_block(1);
    std::string err;

    // The command word is given in lower case here and in capitals below; both must be recognised.
    EXPECT_EQ(opin_run_command({"morvanta", "opinion", in, out}, &err), 0) << err;
    ASSERT_TRUE(fs::exists(out));
    std::ifstream res_in(out, std::ios::binary);
    const std::vector<uint8_t> first((std::istreambuf_iterator<char>(res_in)), {});
    OpinRes res;
    EXPECT_TRUE(res.read_bytes(first.data(), first.size()));

    EXPECT_EQ(opin_run_command({"morvanta", "OPINION", in}, &err), 1);
    EXPECT_TRUE(has(err, "Error: Illegal number of arguments.\r\nSyntax: morvanta OPINION <inFileName> "
                         "<outFileName>\r\n\r\ne.g. morvanta OPINION opinion.txt opinion.res"))
        << err;

    const std::string missing = (dir / "none.txt").string();
    EXPECT_EQ(opin_run_command({"morvanta", "OPINION", missing, out}, &err), 1);
    EXPECT_TRUE(has(err, "Error: Input file \"" + missing + "\" does not exist.")) << err;

    // Opinion 2 alone is refused for the missing id 1. A new output name is needed, because the
    // first run already created `out`.
    std::ofstream(in, std::ios::binary) << opin_block(2);
    const std::string other = (dir / "other.res").string();
    EXPECT_EQ(opin_run_command({"morvanta", "OPINION", in, other}, &err), 1);
    EXPECT_FALSE(fs::exists(other)); // nothing written on failure
    fs::remove_all(dir);
}

TEST(OpinRes, SampleRulesLoadAndCompileToTheSameBytes) {
    const fs::path sample = fs::path(MV_GAME_DIR) / "RESOURCE" / "OPINION.RES";
    std::ifstream bin(sample, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(bin)), {});
    std::ifstream txt(fs::path(MV_GAME_DIR) / "RESOURCE" / "OPINION.TXT", std::ios::binary);
    const std::string source((std::istreambuf_iterator<char>(txt)), {});
    const Compiled again = opin_compile(source);
    ASSERT_EQ(again.result, 0) << again.messages;
    EXPECT_EQ(again.bytes, bytes);

    const fs::path here = fs::current_path();
    // init takes no path, so the game directory is made current for the call and then put back for
    // later tests.
    fs::current_path(MV_GAME_DIR);
    opinion_res.init();
    fs::current_path(here);
    EXPECT_EQ(opinion_res.opinion_count(), 53);
    for (int id = 1; id <= 53; ++id) {
        const OpinionInfo* info = opinion_res.get(id);
        // ASSERT leaves the test on a null pointer, before the lines below would use it.
        ASSERT_NE(info, nullptr);
        EXPECT_GE(info->level_count(), 1);
        EXPECT_LE(info->level_count(), 2);
    }
    opinion_res.deinit();
    EXPECT_EQ(opinion_res.opinion_count(), 0);
}

} // namespace
