/*
 * Loads a text file whole and cuts it into records of three tokens, then swaps a script's line for
 * the text stored under it. Entries are pointers into buffer, so buffer must stay unchanged while
 * entries are in use, and deinit drops both together. load empties the old content before it looks
 * for the new file, so a failed load leaves no texts.
 */
#include "script/DialogTextRes.h"

#include "core/CodePageText.h"
#include "core/ErrorReport.h"
#include "core/File.h"
#include "core/FixedStr.h"
#include "core/Misc.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <strings.h>

namespace {
bool is_separator(char c) {
    return c == '\r' || c == '\n' || c == '~' || c == '\0';
}
} // namespace

int DialogTextRes::load(const char* file_name) {
    deinit();
    if (!file_name || !misc.is_file_exist(file_name)) return 0;
    load_file(file_name);
    loaded = 1;
    return 1;
}

void DialogTextRes::deinit() {
    entries.clear();
    buffer.clear();
    size = 0;
    loaded = 0;
}

// Steps by whole characters, because in some double-byte code pages the second byte can equal '~'
// and must not end the token.
int32_t DialogTextRes::token_length(const char* p) const {
    const char* end = buffer.data() + size;
    CodePageText at(p);
    while (at.ptr < end && !is_separator(*at.ptr)) {
        at.next();
        // A lead byte at the very end must not step past the buffer.
        if (at.ptr > end) at.ptr = const_cast<char*>(end);
    }
    return int32_t(at.ptr - p);
}

const char* DialogTextRes::skip_separators(const char* p) const {
    const char* end = buffer.data() + size;
    while (p < end && is_separator(*p))
        ++p;
    return p;
}

void DialogTextRes::load_file(const char* file_name) {
    File file;
    if (!file.file_open(file_name)) return;
    size = std::max(file.file_size(), 0);
    // The extra byte keeps the buffer non-empty and zero-terminated even for an empty file.
    buffer.assign(size_t(size) + 1, '\0');
    if (size > 0 && !file.file_read(buffer.data(), uint32_t(size))) size = 0;
    file.file_close();

    // Reads the next non-empty token; false at the end of the buffer.
    const char* p = buffer.data();
    auto take = [&](const char*& start, int32_t& length) {
        // Runs of separators count as one, so a field cannot be empty. "12", a line end,
        // "HELLO~Hi" gives the ids "12", the code "HELLO" and the text "Hi".
        p = skip_separators(p);
        if (p >= buffer.data() + size) return false;
        start = p;
        length = token_length(p);
        p += length;
        return true;
    };
    // Reports an overlong token but does not reject it; localize cuts the text when it is used.
    // The quoted part is limited to the room left in the message.
    auto check = [&](const char* what, const char* start, int32_t length) {
        if (length <= MAX_STR_LEN) return;
        FixedStr message("DialogTextRes:: Dialog ");
        message.append(what);
        message.append(" - String Length longer then MAX_STR_LEN ");
        message.append_number(MAX_STR_LEN);
        message.append("\n");
        const size_t room = size_t(FixedStr::CAPACITY) - std::strlen(message.text);
        std::string part(start, size_t(std::min<int32_t>(length, int32_t(room))));
        message.append(part.c_str());
        error_report.show("%s", message.text);
    };
    for (;;) {
        // The ids are read just to keep the three-token rhythm and are not stored.
        const char* ids = nullptr;
        int32_t ids_length = 0;
        if (!take(ids, ids_length)) break;
        Entry entry;
        int32_t code_length = 0, text_length = 0;
        // A file ending inside a record keeps no half record.
        if (!take(entry.code, code_length)) break;
        check("Code", entry.code, code_length);
        if (!take(entry.text, text_length)) break;
        check("Text", entry.text, text_length);
        // Capped to fit the 16-bit field: a token of 40000 bytes is stored as 32767, not as a
        // negative length.
        entry.code_length = int16_t(std::min<int32_t>(code_length, INT16_MAX));
        entry.text_length = int16_t(std::min<int32_t>(text_length, INT16_MAX));
        entries.push_back(entry);
    }
}

int32_t DialogTextRes::find_code(const char* text) const {
    if (!text) return 0;
    const size_t length = std::strlen(text);
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        // The lengths must match first, or "HELLO" would also match the start of "HELLO THERE". Of
        // duplicate codes the first one wins.
        if (size_t(e.code_length) == length && !strncasecmp(e.code, text, length)) return int32_t(i + 1);
    }
    return 0;
}

void DialogTextRes::localize(char* text) const {
    if (!loaded) return;
    const Entry* e = get_entry(find_code(text));
    if (!e) return;
    // At most 400 bytes are copied, so the zero lands at text[400] at the latest.
    const size_t n = size_t(std::min<int32_t>(e->text_length, MAX_STR_LEN));
    std::memcpy(text, e->text, n);
    text[n] = '\0';
}
