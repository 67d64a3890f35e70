/*
 * Finds the user's and the game's folders from environment variables, with the system's own
 * records as fallback, and creates or enters folders. A failed lookup gives an empty string.
 */
#include "platform/HostSystem.h"

#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
bool is_folder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
} // namespace

std::string host_user_data_folder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative or empty value is ignored and HOME is tried instead.
    if (xdg && *xdg == '/') return xdg;
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        const passwd* pw = ::getpwuid(::getuid());
        home = pw ? pw->pw_dir : nullptr;
    }
    if (!home || !*home) return std::string();
    return std::string(home) + "/.local/share";
}

bool host_make_folders(const std::string& path) {
    if (path.empty()) return false;
    // Each prefix that ends before a slash is made in turn: "/a/b" gives "/a", then "/a/b".
    // Starting at 1 skips the empty prefix before a leading slash.
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i < path.size() && path[i] != '/') continue;
        std::string part = path.substr(0, i);
        if (!is_folder(part)) ::mkdir(part.c_str(), 0755);
    }
    // Failures of mkdir are not checked one by one; only the final folder counts.
    return is_folder(path);
}

std::string host_game_folder() {
    const char* data = std::getenv("MORVANTA_DATA");
    if (data && *data) return data;
    char exe[4096];
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return std::string();
    // readlink writes no terminating zero, so the length bounds the string.
    std::string path(exe, size_t(n));
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash == 0 ? 1 : slash);
}

bool host_enter_game_folder() {
    const std::string folder = host_game_folder();
    return !folder.empty() && ::chdir(folder.c_str()) == 0;
}
