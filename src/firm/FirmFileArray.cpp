/*
 * Owns the layout entries as heap objects: init fills the list through add, where a new entry
 * reads its own header from the open file, and del frees them. Entries are addressed by position
 * counted from 1, one more than the vector index, and find turns a file name back into such a
 * number, with 0 for none.
 */
#include "firm/FirmFileArray.h"

#include "core/File.h"
#include "core/FileList.h"

#include <string>
#include <strings.h>

void FirmFileArray::init() {
    deinit();
    // Listed in name order, so that every machine finds the same layout for a name.
    FileList list;
    list.scan("FIRM\\*.FRM", 1);
    for (int32_t i = list.count; i >= 1; --i) {
        const std::string path = std::string("FIRM\\") + list.get_entry(i)->name;
        File file;
        if (!file.file_open(path.c_str(), 0)) continue;
        add(&file);
        file.file_close();
    }
}

void FirmFileArray::deinit() {
    for (int32_t n = size(); n >= 1; --n)
        del(n);
    files.clear();
}

int32_t FirmFileArray::add(File* file) {
    auto* entry = new FirmFile;
    // A refused entry is freed before it reaches the list, so it takes up no number.
    if (file && !entry->read_header(file)) {
        delete entry;
        return 0;
    }
    files.push_back(entry);
    entry->recno = int16_t(size());
    return size();
}

void FirmFileArray::del(int32_t n) {
    if (n < 1 || n > size()) return;
    delete files[size_t(n - 1)];
    files.erase(files.begin() + (n - 1));
}

namespace firm_file_names {
// The file name without folder (either separator) and without extension.
std::string layout_stem(const char* name) {
    std::string s(name ? name : "");
    const size_t slash = s.find_last_of("\\/");
    if (slash != std::string::npos) s.erase(0, slash + 1);
    // Only the last dot counts: "FIRM\A.B.FRM" becomes "A.B".
    const size_t dot = s.rfind('.');
    if (dot != std::string::npos) s.erase(dot);
    return s;
}
} // namespace firm_file_names

int32_t FirmFileArray::find(const char* name) const {
    using firm_file_names::layout_stem;
    const std::string wanted = layout_stem(name);
    for (int32_t n = size(); n >= 1; --n)
        if (!strcasecmp(layout_stem(files[size_t(n - 1)]->path).c_str(), wanted.c_str())) return n;
    return 0;
}
