// Runs a harness's entry once over each file given, or over every file of each folder given,
// without the fuzzing engine: the committed corpus and the damaged-file reproducers stay
// refused in every ordinary test run. All harnesses are linked into the one program (a change
// to the game library relinks one program, not one per harness); the first argument names the
// harness. "N:path" puts the byte N before the file's bytes (the reader selector of harnesses
// that take several readers). An input that takes more than a few
// seconds of processor time or, outside AddressSanitizer, a gigabyte of address space fails the
// run.
#include "city/CityArray.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/time.h>

#if defined(__SANITIZE_ADDRESS__)
#define MV_REPLAY_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MV_REPLAY_ASAN 1
#endif
#endif

#include "FuzzReplayTable.h"

namespace fs = std::filesystem;

namespace {
// Generous for a sanitizer build; a sound reader takes milliseconds. Counted in processor time
// (SIGPROF ends the run): on a loaded machine a slow input waits for the processor without
// hanging, and only a loop that keeps it busy is a hang.
constexpr time_t SECONDS_PER_INPUT = 10;

void limit_processor_time(time_t seconds) {
    itimerval limit{};
    limit.it_value.tv_sec = seconds;
    setitimer(ITIMER_PROF, &limit, nullptr);
}
constexpr rlim_t ADDRESS_SPACE = rlim_t(1) << 30;

ReplayEntryFn harness_entry = nullptr;

int run_file(const fs::path& path, int prefix) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return 1;
    }
    std::vector<uint8_t> bytes;
    if (prefix >= 0) bytes.push_back(uint8_t(prefix));
    bytes.insert(bytes.end(), std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    std::printf("%s\n", path.c_str());
    std::fflush(stdout);
    limit_processor_time(SECONDS_PER_INPUT);
    harness_entry(bytes.data(), bytes.size());
    limit_processor_time(0);
    return 0;
}
} // namespace

int main(int argc, char** argv) {
#ifndef MV_REPLAY_ASAN
    const rlimit limit{ADDRESS_SPACE, ADDRESS_SPACE};
    setrlimit(RLIMIT_AS, &limit);
#endif
    for (size_t i = 0; argc > 1 && i < mv_replay_entry_count; ++i)
        if (std::strcmp(argv[1], mv_replay_entries[i].name) == 0) harness_entry = mv_replay_entries[i].run;
    if (!harness_entry) {
        std::fprintf(stderr, "usage: %s HARNESS [N:]PATH...\nharnesses:", argv[0]);
        for (size_t i = 0; i < mv_replay_entry_count; ++i) std::fprintf(stderr, " %s", mv_replay_entries[i].name);
        std::fprintf(stderr, "\n");
        return 2;
    }
    int failures = 0, runs = 0;
    for (int i = 2; i < argc; i++) {
        std::string arg = argv[i];
        int prefix = -1;
        const size_t colon = arg.find(':');
        if (colon != std::string::npos && colon > 0 && colon <= 3 &&
            arg.find_first_not_of("0123456789") == colon) {
            prefix = std::atoi(arg.substr(0, colon).c_str()) & 0xFF;
            arg = arg.substr(colon + 1);
        }
        // The harness makes a scratch folder the current one: name the inputs absolutely.
        const fs::path path = fs::absolute(arg);
        std::error_code ec;
        if (fs::is_directory(path, ec)) {
            std::vector<fs::path> files;
            for (const auto& e : fs::recursive_directory_iterator(path))
                if (e.is_regular_file() && e.path().filename().string()[0] != '.') files.push_back(e.path());
            std::sort(files.begin(), files.end());
            for (const auto& f : files) {
                failures += run_file(f, prefix);
                runs++;
            }
        } else {
            failures += run_file(path, prefix);
            runs++;
        }
    }
    std::printf("%d inputs replayed\n", runs);
    // The towns the harnesses built go before the exit: a city's teardown reaches the arrays
    // it shares (its waters among them), which the exit destroys before the city list.
    city_array.deinit();
    return failures ? 1 : 0;
}
