/*
 * Gives the benchmarks repeatable input, a scratch folder to keep files in, child processes to run
 * and a way to flush the processor's caches. The generated text and bytes start from fixed seeds,
 * so a given size yields the same data on every run. The scratch folder and the flushing memory
 * are function-local statics, made on first use and kept for the rest of the program. A child
 * process hands its figure back through a file, which is parsed once it has exited with status 0.
 */
#include "BenchFiles.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {
struct Folder {
    std::string path;
    Folder() {
        // mkdtemp replaces the X's in place, so this must be a writable array and not a pointer to
        // a literal.
        char pattern[] = "/tmp/mvbenchXXXXXX";
        const char* made = mkdtemp(pattern);
        path = made ? made : "/tmp";
    }
    ~Folder() {
        std::error_code ec;
        // The fallback /tmp is shared with other programs and must never be removed. The
        // error_code overload keeps a failed removal from throwing out of the destructor.
        if (path != "/tmp") std::filesystem::remove_all(path, ec);
    }
};
} // namespace

const std::string& bench_folder() {
    static Folder folder;
    return folder.path;
}

void bench_write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size())) std::abort();
    std::fclose(f);
}

std::vector<uint8_t> bench_text(size_t size) {
    static const char* const words[] = {
        "the",      "kitchen",  "serves", "a",      "guest",      "and",   "chef",   "orders", "fresh",
        "bread",    "with",     "soup",   "of",     "tomato",     "menu",  "price",  "table",  "waiter",
        "opens",    "evening",  "city",   "street", "rating",     "award", "recipe", "salad",  "cheese",
        "wine",     "dessert",  "cook",   "for",    "in",         "to",    "busy",   "quiet",  "new",
        "supplier", "delivers", "onions", "garlic", "restaurant", "month"};
    std::vector<uint8_t> text;
    text.reserve(size);
    uint32_t seed = 2024;
    size_t line = 0;
    while (text.size() < size) {
        seed = seed * 1664525u + 1013904223u;
        // The low bits of a generator modulo 2^32 repeat after short periods, so the index comes
        // from bits 10 and up.
        const char* w = words[(seed >> 10) % (sizeof words / sizeof *words)];
        // The last word is cut short where needed, so that the text is exactly `size` bytes.
        for (const char* c = w; *c && text.size() < size; ++c)
            text.push_back(uint8_t(*c));
        line += std::char_traits<char>::length(w) + 1;
        const uint32_t r = (seed >> 24) % 16;
        if (text.size() >= size) break;
        if (line > 70) {
            text.push_back('\n');
            line = 0;
        } else {
            text.push_back(r == 0 ? ',' : r == 1 ? '.' : ' ');
            if (r < 2 && text.size() < size) text.push_back(' ');
        }
    }
    return text;
}

std::vector<uint8_t> bench_random_bytes(size_t size) {
    std::vector<uint8_t> bytes(size);
    uint64_t seed = 0x9E3779B97F4A7C15ull;
    for (uint8_t& b : bytes) {
        // A xorshift step maps zero to zero, so the seed must not be zero.
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        b = uint8_t(seed >> 32);
    }
    return bytes;
}

bool bench_run(const std::vector<std::string>& argv, const std::string& in, const std::string& out) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!in.empty()) posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
    if (!out.empty())
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    // The array must end in a null pointer. The other entries borrow the strings of `argv`, which
    // has to hold at least the program's name.
    args.push_back(nullptr);
    pid_t pid = 0;
    const int r = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (r != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

double bench_run_seconds(const std::vector<std::string>& argv, const std::string& out) {
    double seconds = 0;
    // `out` must name a file, as the figure is read back from it.
    FILE* f = bench_run(argv, "", out) ? std::fopen(out.c_str(), "r") : nullptr;
    const bool read = f && std::fscanf(f, "%lf", &seconds) == 1 && seconds > 0;
    if (f) std::fclose(f);
    return read ? seconds : 0;
}

namespace {
// The words that push everything else out of the caches: twice the last cache the system
// names, and never less than 64 MB (up to 1 GB). They are the benchmark's own memory, not the
// game's: a copy of the program that the game makes (the save check's) does not get them, so
// it costs what it costs in the game alone.
struct Scratch {
    uint64_t* words = nullptr;
    size_t count = 0;
    Scratch() {
        const long named = sysconf(_SC_LEVEL3_CACHE_SIZE);
        // A 96 MB cache gives 192 MB; a 16 MB one, or none reported, gives 64 MB.
        const size_t size = std::min<size_t>(std::max<size_t>(size_t(64) << 20, named > 0 ? 2 * size_t(named) : 0),
                                             size_t(1) << 30);
        void* at = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        // Without the mapping `count` stays 0 and the flush does nothing.
        if (at == MAP_FAILED) return;
        ::madvise(at, size, MADV_DONTFORK);
        words = static_cast<uint64_t*>(at);
        count = size / sizeof(uint64_t);
    }
};
} // namespace

void bench_empty_caches() {
    static Scratch scratch;
    // A read and a plain write of every word, in order: a bulk fill may go around the caches,
    // and so would leave them as they were.
    for (size_t i = 0; i < scratch.count; ++i)
        ++scratch.words[i];
    benchmark::ClobberMemory();
}
