#include "FuzzSupport.h"

#include "core/ErrorReport.h"
#include "platform/MessageBox.h"
#include "platform/PathResolve.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {
struct FuzzRefusal {};

std::string sample_root;
std::string scratch;

// Set from the start of a fatal report to the end of its box.
bool fatal_pending = false;
void mark_fatal() {
    fatal_pending = true;
}

// After the box of a fatal report: a damaged file may end the game with its message, never by
// running out of memory, which is a fault like a crash.
void refuse() {
    if (!fatal_pending) return; // a box that returns to its caller
    fatal_pending = false;
    if (platform_message_box_last_text() == "Insufficient Memory, execution interrupt.") {
        std::fprintf(stderr, "out of memory reported through the error report\n");
        std::abort();
    }
    throw FuzzRefusal{};
}

std::string local_path(const char* name) {
    std::string path = name;
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

void remove_scratch() {
    if (scratch.empty()) return;
    std::error_code ec;
    fs::remove_all(scratch, ec);
}
} // namespace

void fuzz_enter_game_folder() {
    if (!scratch.empty()) return;
    // The sample game folder the build made; MORVANTA_DATA points elsewhere when wanted.
    const char* data = std::getenv("MORVANTA_DATA");
    sample_root = data && *data ? data : MV_GAME_DIR;
    std::string templ = (fs::temp_directory_path() / "mvfuzzXXXXXX").string();
    if (!mkdtemp(templ.data())) {
        std::perror("mkdtemp");
        std::abort();
    }
    scratch = templ;
    std::error_code ec;
    fs::copy(sample_root, scratch, fs::copy_options::recursive, ec);
    fs::remove(scratch + "/morvanta", ec);
    if (chdir(scratch.c_str()) != 0) std::abort();
    setenv("MORVANTA_DATA", scratch.c_str(), 1);
    std::atexit(remove_scratch);
    // Boxes print to stderr and take their safe answer; nothing waits for a person.
    setenv("MORVANTA_NO_DIALOGS", "1", 1);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
}

void fuzz_write(const char* name, const uint8_t* data, size_t size) {
    const fs::path path = local_path(name);
    std::error_code ec;
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (size) out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    resolve_game_path_flush();
}

void fuzz_write(const char* name, const std::vector<uint8_t>& bytes) {
    fuzz_write(name, bytes.data(), bytes.size());
}

std::vector<uint8_t> fuzz_sample(const char* name) {
    std::ifstream in(sample_root + "/" + local_path(name), std::ios::binary);
    if (!in) return {};
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void fuzz_restore(const char* name) {
    std::error_code ec;
    if (fs::exists(sample_root + "/" + local_path(name), ec)) {
        fuzz_write(name, fuzz_sample(name));
    } else {
        fs::remove(local_path(name), ec);
        resolve_game_path_flush();
    }
}

bool fuzz_guard(const std::function<void()>& body) {
    error_report.hook_start = mark_fatal;
    error_report.hook_after_box = refuse;
    bool done = true;
    try {
        body();
    } catch (const FuzzRefusal&) {
        done = false;
    }
    error_report.hook_start = nullptr;
    error_report.hook_after_box = nullptr;
    fatal_pending = false;
    // A fatal report never clears the flag: the program would have ended.
    error_box_active = 0;
    return done;
}

namespace {
// An archive of either form: a count of `count_bytes`, then N + 1 entries of a name field of
// `name_bytes` and an offset, then the members.
std::vector<uint8_t> archive_of(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& members,
                                int count_bytes, size_t name_bytes) {
    std::vector<uint8_t> out;
    auto put = [&out](int32_t v, int bytes) {
        for (int i = 0; i < bytes; i++)
            out.push_back(static_cast<uint8_t>(uint32_t(v) >> (8 * i)));
    };
    const int32_t n = static_cast<int32_t>(members.size());
    put(n, count_bytes);
    int32_t offset = count_bytes + (n + 1) * int32_t(name_bytes + 4);
    for (int32_t i = 0; i <= n; i++) {
        std::vector<char> entry(name_bytes, 0);
        if (i < n) std::strncpy(entry.data(), members[size_t(i)].first.c_str(), name_bytes - 1);
        out.insert(out.end(), entry.begin(), entry.end());
        put(offset, 4);
        if (i < n) offset += static_cast<int32_t>(members[size_t(i)].second.size());
    }
    for (const auto& m : members)
        out.insert(out.end(), m.second.begin(), m.second.end());
    return out;
}
} // namespace

std::vector<uint8_t>
fuzz_long_archive(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& members) {
    return archive_of(members, 4, 34);
}

std::vector<uint8_t>
fuzz_short_archive(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& members) {
    return archive_of(members, 2, 9);
}

FuzzInput fuzz_split(const uint8_t* data, size_t size) {
    FuzzInput in;
    if (size == 0) return in;
    in.selector = data[0];
    in.data = data + 1;
    in.size = size - 1;
    return in;
}
