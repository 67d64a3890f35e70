/*
 * Loads the list of head and body model pairs from a binary file into one zeroed array. init reads
 * the whole file into memory and hands it to `read`, which checks the header, limits the count to
 * the records present and copies those whose names are plain. A missing or rejected file leaves
 * the list empty but still marked as loaded.
 */
#include "item/MHBRes.h"

#include "core/ErrorReport.h"
#include "core/File.h"
#include "core/Mem.h"
#include "platform/PathResolve.h"
#include "unit/UnitRes.h"

#include <cstring>
#include <sys/stat.h>
#include <string>
#include <vector>

namespace {
uint32_t le32(const uint8_t* p) {
    // Built byte by byte, so neither the machine's byte order nor the alignment of `p` matters.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t le16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}

// A zero-padded field that need not be terminated.
void copy_text(char* dest, const uint8_t* src, int width) {
    int n = 0;
    while (n < width && src[n])
        ++n;
    // `dest` needs width + 1 bytes: a full field is followed by its terminator.
    std::memcpy(dest, src, size_t(n));
    dest[n] = 0;
}
} // namespace

void MHBRes::init() {
    deinit();
    if (file_exists()) {
        File file;
        if (file.file_open(FILE_NAME, 0)) {
            const int32_t size = file.file_size();
            std::vector<uint8_t> bytes(size_t(size > 0 ? size : 0));
            // An empty file is passed on too; the size test in `read` stops it before the data is
            // touched.
            if (bytes.empty() || file.file_read(bytes.data(), uint32_t(bytes.size())))
                read(bytes.data(), bytes.size(), FILE_NAME);
            file.file_close();
        }
    }
    loaded = 1;
}

void MHBRes::deinit() {
    mem_del(combos);
    combo_count = 0;
    loaded = 0;
}

bool MHBRes::file_exists() {
    struct stat st;
    const std::string path = resolve_game_path(FILE_NAME);
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool MHBRes::is_plain_stem(const char* name) {
    // An empty name fails, and so does one with two dots anywhere, such as "a..b". Without
    // separators or a colon, what passes cannot lead into another directory.
    if (!name[0] || std::strstr(name, "..")) return false;
    for (const char* p = name; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':') return false;
    }
    return true;
}

void MHBRes::read(const uint8_t* data, size_t size, const char* file_name) {
    // The old list goes before the header is checked, so a rejected file leaves none of it behind.
    mem_del(combos);
    combo_count = 0;
    // The size is tested first, because the other two tests read from the header.
    if (size < size_t(HEADER_SIZE) || le32(data) != MAGIC || le16(data + 4) != VERSION) return;
    const int16_t count = int16_t(le16(data + 6));
    if (count < 0) {
        error_report.show("%s: the record count %d is negative; no combination is used.", file_name, count);
        return;
    }
    // Only whole records count: 5 announced with room for three and a half gives 3.
    const size_t whole = (size - size_t(HEADER_SIZE)) / size_t(RECORD_SIZE);
    int32_t n = count;
    if (whole < size_t(count)) {
        error_report.show("%s: %d combinations announced, %d present; the rest are ignored.", file_name,
                          count, int32_t(whole));
        n = int32_t(whole);
    }
    combos = static_cast<HeadBodyCombo*>(mem_alloc_zero(size_t(n > 0 ? n : 1) * sizeof(HeadBodyCombo)));
    char code[9];
    for (int32_t i = 0; i < n; ++i) {
        const uint8_t* rec = data + HEADER_SIZE + size_t(i) * RECORD_SIZE;
        // The slot follows the records kept, not `i`, so a skipped record's slot is used again. If
        // record 2 of 3 is skipped, the others get numbers 1 and 2.
        HeadBodyCombo& c = combos[combo_count];
        // Clears the names a skipped record may have left in this slot.
        std::memset(static_cast<void*>(&c), 0, sizeof c);
        copy_text(c.body_name, rec, HeadBodyCombo::NAME_LEN);
        copy_text(c.head_name, rec + 20, HeadBodyCombo::NAME_LEN);
        if (!is_plain_stem(c.body_name) || !is_plain_stem(c.head_name)) {
            error_report.show(
                "%s, record %d: the model names are not plain file names; the combination is skipped.",
                file_name, i + 1);
            continue;
        }
        copy_text(code, rec + 40, 8);
        // Trailing spaces are cut so that the padded code can be looked up: "AB" and six spaces
        // becomes "AB".
        for (int k = int(std::strlen(code)) - 1; k >= 0 && code[k] == ' '; --k)
            code[k] = 0;
        c.unit_type = uint8_t(unit_res.find_code(code));
        c.gender = rec[48];
        copy_text(c.display_name, rec + 49, HeadBodyCombo::DISPLAY_LEN);
        c.use_in_campaign = rec[80];
        c.use_outside_campaign = rec[81];
        c.recno = int16_t(++combo_count);
    }
}
