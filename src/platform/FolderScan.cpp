/*
 * Lists a folder in a fixed order, reading it in full before sorting.
 */
#include "platform/FolderScan.h"

#include "platform/PathResolve.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>

std::vector<FolderEntry> scan_folder_entries(const char* folder) {
    std::vector<FolderEntry> out;
    // A null or empty name means the current folder.
    const std::string path = resolve_game_path(folder && *folder ? folder : ".");
    DIR* dir = opendir(path.empty() ? "." : path.c_str());
    if (!dir) return out;
    while (dirent* e = readdir(dir)) {
        if (e->d_name[0] == '.' && (e->d_name[1] == 0 || (e->d_name[1] == '.' && e->d_name[2] == 0)))
            continue;
        struct stat st;
        // With flags of 0 links are followed: a link to a folder counts as a folder, and one that
        // leads nowhere is skipped.
        if (fstatat(dirfd(dir), e->d_name, &st, 0) != 0) continue;
        if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) continue;
        out.push_back({e->d_name, S_ISDIR(st.st_mode)});
    }
    closedir(dir);
    std::sort(out.begin(), out.end(), [](const FolderEntry& a, const FolderEntry& b) {
        const int c = strcasecmp(a.name.c_str(), b.name.c_str());
        // Names that differ only in case fall back to byte order, "A" before "a", so that the
        // order never depends on the file system.
        return c ? c < 0 : a.name < b.name;
    });
    return out;
}
