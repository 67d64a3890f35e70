// A tiny test program that fails in each of the ways the test runner must not hide, one way a
// run, chosen by MV_RUNNER_PROOF (check-runner.sh runs it through the runner and checks the
// report):
//   pass         every test passes and the program ends as its main returns
//   order        a test fails, and another ends the program, only after an earlier test ran
//   exit         every test passes, then the program exits 3 after its main returned
//   report-text  every test passes, and one prints a sanitizer's report
//   report-file  every test passes, and a sanitizer report is written after the last test
//   outside      a suite's set-up fails, outside any of its tests
//   scratch      every test passes, and one leaves a folder in the temporary folder
#include "Sanitizer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

bool mode(const char* m) {
    const char* v = std::getenv("MV_RUNNER_PROOF");
    return v && std::strcmp(v, m) == 0;
}

bool marked = false;

// A sanitizer's report when the program is built with one: a read of freed memory that
// AddressSanitizer reports into its log file and goes on from (check-runner.sh lets it:
// UndefinedBehaviorSanitizer, built in with AddressSanitizer, writes its reports to the output
// whatever the log file, where the runner finds them as report text); written by hand where
// there is no sanitizer, where it would have written it (its log_path, else the output).
void report_after_the_last_test() {
#if defined(MV_PROOF_SANITIZED)
    int* gone = new int[4];
    delete[] gone;
    volatile int read = gone[1];
    (void)read;
#else
    std::string path;
    // The last log_path given counts, as the sanitizer reads its options.
    for (const char* at = std::getenv("ASAN_OPTIONS"); at && (at = std::strstr(at, "log_path=")); at += 9) {
        path = at + 9;
        path = path.substr(0, path.find(':')) + "." + std::to_string(getpid());
    }
    FILE* f = path.empty() ? stderr : std::fopen(path.c_str(), "w");
    if (!f) return;
    std::fprintf(f, "==%d==ERROR: AddressSanitizer: heap-use-after-free on address 0x602000000014\n"
                    "SUMMARY: AddressSanitizer: heap-use-after-free RunnerProof.cpp:41\n", int(getpid()));
    if (f != stderr) std::fclose(f);
#endif
}

void exit_three() { _exit(3); }

} // namespace

TEST(Proof, LeavesAMark) {
    marked = true;
    if (mode("exit")) std::atexit(exit_three);
    if (mode("report-file")) std::atexit(report_after_the_last_test);
}

TEST(Proof, FailsOnlyAfterTheMark) {
    if (mode("order")) {
        EXPECT_FALSE(marked) << "an earlier test left its mark";
    }
}

// Ends the program as a sanitizer's abort does (a real one in a sanitized build).
TEST(Proof, EndsOnlyAfterTheMark) {
    if (!mode("order") || !marked) return;
    if (UNDER_ADDRESS_SANITIZER) {
        int* gone = new int[4];
        delete[] gone;
        volatile int read = gone[1];
        (void)read;
    }
    std::abort();
}

TEST(Proof, Passes) {
    if (mode("scratch"))
        std::filesystem::create_directories(std::filesystem::temp_directory_path() / "mvfileLEFT" / "save");
    if (mode("report-text"))
        std::fprintf(stderr, "==4242==ERROR: AddressSanitizer: heap-use-after-free on address 0x602000000014\n"
                             "SUMMARY: AddressSanitizer: heap-use-after-free RunnerProof.cpp:70\n");
}

class ProofSuite : public testing::Test {
protected:
    static void SetUpTestSuite() {
        if (mode("outside")) {
            ADD_FAILURE() << "the suite's set-up failed";
        }
    }
};

TEST_F(ProofSuite, PassesItself) {}
