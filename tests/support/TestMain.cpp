// The main of every test program. Under CTest each program runs once for all its tests, and
// each test's outcome is written to the folder MV_TEST_RESULTS names, so that CTest still
// reports every test by name (see tests/support/ctest-program.sh).
#include "core/ErrorReport.h"
#include "core/MemEntry.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// A test's name as a file name: parameterised names hold '/'.
std::string file_name(const std::string& test) {
    std::string out = test;
    for (char& c : out)
        if (c == '/') c = '~';
    return out;
}

void write_file(const std::string& path, const std::string& text, const char* mode = "wb") {
    if (FILE* f = std::fopen(path.c_str(), mode)) {
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
}

class ResultFiles : public testing::EmptyTestEventListener {
public:
    explicit ResultFiles(std::string dir) : dir_(std::move(dir)) {}

private:
    std::string dir_;
    std::string failures_;
    std::string outside_; // failures outside any test (a suite's or an environment's set-up)
    bool in_test_ = false;

    static std::string full_name(const testing::TestInfo& info) {
        return std::string(info.test_suite_name()) + "." + info.name();
    }

    void OnTestStart(const testing::TestInfo& info) override {
        failures_.clear();
        in_test_ = true;
        // Left behind only when the program ends inside the test.
        write_file(dir_ + "/running", full_name(info) + "\n");
    }

    void OnTestPartResult(const testing::TestPartResult& r) override {
        if (!r.failed()) return;
        std::string& into = in_test_ ? failures_ : outside_;
        into += r.file_name() ? r.file_name() : "unknown file";
        into += ":" + std::to_string(r.line_number()) + ": Failure\n" + r.message() + "\n";
    }

    void OnTestEnd(const testing::TestInfo& info) override {
        const std::string name = full_name(info);
        const testing::TestResult* result = info.result();
        const char* kind = result->Failed() ? ".fail" : result->Skipped() ? ".skip" : ".pass";
        write_file(dir_ + "/" + file_name(name) + kind,
                   failures_ + name + " (" + std::to_string(result->elapsed_time()) + " ms)\n");
        write_file(dir_ + "/done", name + "\n", "ab");
        std::remove((dir_ + "/running").c_str());
        in_test_ = false;
    }

    void OnTestProgramEnd(const testing::UnitTest&) override {
        if (!outside_.empty()) write_file(dir_ + "/outside", outside_);
    }
};

// Each test meets the game's reports as a fresh start does: a cause an earlier test reported
// is shown again.
class FreshReports : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { error_report.shown_texts.clear(); }
};

} // namespace

// Every test program links its own part of the game: none of the globals it links may take
// memory while they are constructed, before the entry.
TEST(GlobalConstruction, TakesNoMemoryBeforeTheEntry) {
    EXPECT_EQ(mem_blocks_taken_before_entry(), 0u) << "blocks a global constructor took through mem";
}

int main(int argc, char** argv) {
    mem_note_entry();
    testing::InitGoogleTest(&argc, argv);
    mv_test_note_entry(!GTEST_FLAG_GET(internal_run_death_test).empty());
    testing::UnitTest::GetInstance()->listeners().Append(new FreshReports);
    const char* dir = std::getenv("MV_TEST_RESULTS");
    // A death test's child runs the same main; only the parent reports.
    const bool reports = dir && *dir && GTEST_FLAG_GET(internal_run_death_test).empty();
    if (reports) testing::UnitTest::GetInstance()->listeners().Append(new ResultFiles(dir));
    const int status = RUN_ALL_TESTS();
    // What main returns: the runner tells an exit that something after main changed from it.
    if (reports) write_file(std::string(dir) + "/finished", std::to_string(status) + "\n");
    return status;
}
