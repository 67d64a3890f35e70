/*
 * Keeps one heap record per city map found on disk, holding its path and header values. A scan
 * frees the old records first, so pointers obtained earlier from get or find dangle afterwards.
 * Each map is open only while its header is read.
 */
#include "city/CityFileArray.h"

#include "city/CityFile.h"
#include "core/File.h"
#include "core/FileList.h"
#include "core/Mem.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

void CityFileArray::deinit() {
    // Counts down so that a removal cannot shift entries still to be visited.
    for (int32_t i = files.count; i >= 1; --i)
        del(i);
    files.clear(1);
}

void CityFileArray::scan() {
    deinit();
    FileList list;
    list.scan("CITY\\*.MAP", 0);
    for (int32_t i = list.count; i >= 1; --i) {
        char path[File::MAX_NAME + 8]; // a name too long for a path stops in the file layer
        std::snprintf(path, sizeof path, "CITY\\%s", list.get_entry(i)->name);
        File file;
        file.file_open(path, 1, 0);
        add(&file);
        file.file_close();
    }
}

int32_t CityFileArray::add(File* file) {
    CityFileInfo* info = static_cast<CityFileInfo*>(mem_alloc_zero(sizeof(CityFileInfo)));
    if (file) {
        std::snprintf(info->path, sizeof info->path, "%s", file->file_name);
        CityFile::read_header(file, *info);
    }
    // The slot stores the pointer itself, hence the address of the local.
    files.add(&info);
    info->recno = int16_t(files.current);
    return info->recno;
}

void CityFileArray::del(int32_t i) {
    CityFileInfo* info = get(i);
    if (!info) return;
    mem_del(info);
    files.remove_at(i);
}

CityFileInfo* CityFileArray::find(const char* file_name) const {
    for (int32_t i = files.count; i >= 1; --i) {
        CityFileInfo* info = get(i);
        // "CITY\A.MAP" is compared as "A.MAP"; a blank record's empty path is compared whole.
        const char* slash = std::strrchr(info->path, '\\');
        if (!strcasecmp(slash ? slash + 1 : info->path, file_name)) return info;
    }
    return nullptr;
}
