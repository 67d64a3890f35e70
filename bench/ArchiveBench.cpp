// Archive member lookup by name against a hash map of the same names: an archive of 2,000
// members with texture-like names, looked up in a fixed shuffled order (one in eight absent),
// 4,096 lookups a pass.
#include "BenchFiles.h"
#include "BenchRatio.h"
#include "core/ResLx.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {
constexpr int32_t MEMBERS = 2000;
constexpr size_t QUERIES = 4096; // a power of two

std::vector<std::string> member_names() {
    static const char* const kinds[] = {"WALL", "FLOOR", "TABLE", "CHAIR", "COUNTER", "SIGN", "CAR", "TREE"};
    std::vector<std::string> names;
    for (int32_t i = 0; i < MEMBERS; ++i) {
        char name[34];
        std::snprintf(name, sizeof name, "%s_%s%04d.TGA", kinds[i % 8], i % 3 ? "D" : "BUMP_",
                      i * 7919 % 10000);
        names.push_back(name);
    }
    return names;
}

std::vector<std::string> query_names() {
    const auto names = member_names();
    std::vector<std::string> queries;
    uint32_t seed = 99;
    for (size_t i = 0; i < QUERIES; ++i) {
        seed = seed * 1664525u + 1013904223u;
        std::string q = names[(seed >> 8) % MEMBERS];
        if (i % 8 == 7) q[0] = 'X'; // absent
        queries.push_back(q);
    }
    return queries;
}

// The archive file: count, N + 1 entries, members of 16 bytes each.
std::string archive_path() {
    static std::string path;
    if (path.empty()) {
        path = bench_folder() + "/NAMES.RES";
        const auto names = member_names();
        std::vector<uint8_t> file(4 + 38 * (MEMBERS + 1) + 16 * MEMBERS, 0);
        const int32_t count = MEMBERS;
        std::memcpy(file.data(), &count, 4);
        for (int32_t i = 0; i <= MEMBERS; ++i) {
            uint8_t* e = file.data() + 4 + 38 * i;
            if (i < MEMBERS) std::memcpy(e, names[i].c_str(), names[i].size());
            const int32_t offset = 4 + 38 * (MEMBERS + 1) + 16 * i;
            std::memcpy(e + 34, &offset, 4);
        }
        bench_write_file(path, file);
    }
    return path;
}

double lookup_seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Every query once through the archive, then once through the map, in turn in each iteration
// (the order rotates), so that each repetition's ratio compares passes made in the same spell
// of the machine.
void ArchiveLookup(benchmark::State& state) {
    auto archive = std::make_unique<ResLx>();
    archive->init(archive_path().c_str(), true, false);
    const auto names = member_names();
    std::unordered_map<std::string_view, int32_t> map;
    for (int32_t i = 0; i < MEMBERS; ++i)
        map.emplace(names[i], i + 1);
    const auto queries = query_names();
    bench_time_in_turn(state, {"ours", "unordered_map"}, [&](int side, std::string&) {
        int32_t sum = 0;
        const double start = lookup_seconds();
        if (side == 0) {
            for (const std::string& q : queries)
                sum += archive->get_index(q.c_str());
        } else {
            for (const std::string& q : queries) {
                const auto found = map.find(std::string_view(q.c_str()));
                sum += found == map.end() ? 0 : found->second;
            }
        }
        benchmark::DoNotOptimize(sum);
        return lookup_seconds() - start;
    });
}
} // namespace

BENCHMARK(ArchiveLookup)->Unit(benchmark::kMicrosecond)->Repetitions(9)->UseManualTime();

static const int rows = [] {
    bench_ratio_row("4,096 archive lookups by name vs a hash map", "ArchiveLookup/repeats:9/manual_time",
                    "ArchiveLookup/repeats:9/manual_time#unordered_map", 1.5);
    return 0;
}();

BENCH_RATIO_MAIN()
