#include "city/CityFile.h"

#include "city/CityFileArray.h"
#include "core/CallLog.h"
#include "core/File.h"

#include <cstring>

void CityFile::read_header(File* file, CityFileInfo& info) {
    // Kind and version, then for kind 1 the grid size; a file too short for them lists as
    // kind 0 of size 0 x 0.
    int16_t words[4] = {};
    const int32_t left = file->file_size() - file->file_pos();
    if (left < 4 || !file->file_read(words, 4)) return;
    info.kind = words[0];
    info.version = words[1];
    if (info.kind != 1) return;
    if (left < 8 || !file->file_read(words + 2, 4)) {
        info.kind = info.version = 0;
        return;
    }
    info.width = words[2];
    info.height = words[3];
}

void CityFile::read(const CityFileInfo& info, City*, int32_t mask) {
    call_log.add("CityFile::read(%s, %d)", info.path, mask);
}
