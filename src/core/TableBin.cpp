/*
 * Decides whether a table's cached copy can be used, and reads and writes such copies as plain
 * bytes. The markers and file times are checked first, then the copy is read whole and its content
 * is left for the table to judge. Writing goes through a temporary file that takes the final name
 * last.
 */
#include "core/TableBin.h"

#include "core/ErrorReport.h"
#include "core/File.h"
#include "core/Misc.h"
#include "platform/PathResolve.h"

#include <cstdio>
#include <string>
#include <unistd.h>

bool TableBin::is_bin_current(const char* bin_file) {
    if (!misc.is_file_exist(bin_file) || misc.is_file_exist(REGEN_MARKER)) return false;
    // 2: the data set is missing, so nothing can be newer than the copy.
    const int32_t order = misc.compare_file_time(bin_file, DATA_SET_FILE);
    return order >= 0;
}

bool TableBin::gen_bin_wanted() {
    return misc.is_file_exist(GEN_MARKER);
}

void TableBin::write_bin(const char* bin_file, const std::vector<uint8_t>& bytes) {
    const std::string temporary = std::string(bin_file) + ".TMP";
    File out;
    out.file_create(temporary.c_str(), 1, 0);
    if (!bytes.empty()) out.file_write(bytes.data(), uint32_t(bytes.size()));
    // Forces the bytes to disk before the rename, so the final name does not come to stand for
    // unwritten data. It needs the handle, hence its place before file_close.
    const bool synced = ::fsync(out.file_handle) == 0;
    out.file_close();
    const std::string from = resolve_game_path(temporary.c_str());
    if (!synced || std::rename(from.c_str(), resolve_game_path(bin_file).c_str()) != 0) {
        std::remove(from.c_str());
        error_report.fatal("Error creating file %s", bin_file);
    }
    resolve_game_path_flush();
}

bool TableBin::read_whole(const char* bin_file, std::vector<uint8_t>& bytes) {
    if (!misc.is_file_exist(bin_file)) return false;
    File in;
    if (!in.file_open(bin_file, 0, 0)) return false;
    const int32_t size = in.file_size();
    if (size < 0) return false;
    bytes.resize(size_t(size));
    // An empty file counts as read, so rejecting zero bytes is up to the caller's fill.
    return size == 0 || in.file_read(bytes.data(), uint32_t(size));
}
