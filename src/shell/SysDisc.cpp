// Files that may come from the game disc instead of the game folder.
#include "shell/Sys.h"

#include "core/Misc.h"

#include <cstdio>

int32_t Sys::resolve_cd_path(const char* local_name, const char* relative_name, char* out,
                             int32_t out_size) const {
    if (out_size <= 0) return 0;
    if (misc.is_file_exist(local_name)) {
        std::snprintf(out, size_t(out_size), "%s", relative_name);
        return 1;
    }
    if (!cd_drive) {
        out[0] = 0;
        return 0;
    }
    // "D:\" + the relative name, on the disc's drive.
    std::snprintf(out, size_t(out_size), "%c:\\%s", cd_drive, relative_name);
    return 1;
}
