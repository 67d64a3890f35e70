#include "game/Help.h"

#include "core/ErrorReport.h"
#include "core/FileTxt.h"
#include "core/Mem.h"
#include "core/Misc.h"

#include <cstdio>
#include <cstring>

namespace {
constexpr char CR = 0x0D;
constexpr char LF = 0x0A;
constexpr int32_t MAX_TEXT_BYTES = 32767; // a text's length with its zero is a 16-bit count

enum EntryResult { ENTRY_STORED = 1, ENTRY_NONE = 0, ENTRY_CUT_SHORT = -1, ENTRY_DAMAGED = -2 };

bool is_line_end(char c) {
    return c == CR || c == FileTxt::END_MARK;
}

// Keys are names: only a token that begins with an ASCII letter is one.
bool is_letter(char c) {
    const char lower = char(c | 0x20);
    return lower >= 'a' && lower <= 'z';
}

// Nothing but line ends and separators from `p` to the end of the text.
bool only_blanks_left(const char* p) {
    for (; *p != FileTxt::END_MARK; ++p)
        if (*p != CR && *p != LF && !FileTxt::is_separator(*p)) return false;
    return true;
}
} // namespace

void Help::init(const char* file_name) {
    if (loaded) return;
    entries = static_cast<HelpEntry*>(mem_alloc_zero(sizeof(HelpEntry) * MAX_ENTRY));
    char path[300];
    std::snprintf(path, sizeof path, "RESOURCE\\%s", file_name);
    load(path);
    loaded = 1;
}

void Help::deinit() {
    mem_del(entries);
    mem_del(text_pool);
    text_pool_size = 0;
    entry_count = 0;
    first_keyed = end_keyed = 0;
    loaded = 0;
}

void Help::load(const char* path) {
    FileTxt f;
    f.file_open(path);
    // Every text is made of the file's own bytes less its "~", so the file's length (and the
    // reader's slack) holds all of them with their zeros.
    const int32_t needed = f.text_size + 2;
    if (text_pool_size < needed) {
        mem_del(text_pool);
        text_pool = static_cast<char*>(mem_alloc(size_t(needed)));
        text_pool_size = needed;
    }
    entry_count = 0;
    first_keyed = -1;
    end_keyed = 0;
    int32_t pool_used = 0;
    int result = ENTRY_NONE;
    while (*f.read_pos != FileTxt::END_MARK) {
        if (entry_count == MAX_ENTRY) {
            if (!only_blanks_left(f.read_pos)) result = MAX_ENTRY + 1;
            break;
        }
        result = read_entry(f, pool_used);
        if (result != ENTRY_STORED) break;
        ++entry_count;
    }
    if (first_keyed < 0) first_keyed = 0;

    // A damaged file still gives the help that was read before the damage.
    if (result == ENTRY_CUT_SHORT)
        error_report.show("%s: entry %d is cut short; the %d entries before it are kept.", path,
                          entry_count + 1, entry_count);
    else if (result == ENTRY_DAMAGED)
        error_report.show("%s: entry %d is damaged (its title line holds \"~\" or its text is too long); "
                          "the %d entries before it are kept.",
                          path, entry_count + 1, entry_count);
    else if (result == MAX_ENTRY + 1)
        error_report.show("%s holds more than %d entries; the first %d are kept.", path, MAX_ENTRY,
                          MAX_ENTRY);
}

int Help::read_entry(FileTxt& f, int32_t& pool_used) {
    HelpEntry& e = entries[entry_count];
    std::memset(&e, 0, sizeof e);

    // The key line: its first token, from this line only (an entry without a key does not
    // borrow the title's first word).
    const char* p = f.read_pos;
    while (FileTxt::is_separator(*p))
        ++p;
    const bool has_token = !is_line_end(*p);
    if (is_letter(*p)) {
        int k = 0;
        while (k < KEY_LEN && !is_line_end(p[k]) && !FileTxt::is_separator(p[k])) {
            e.key[k] = p[k];
            ++k;
        }
    }
    if (!f.next_line()) return has_token ? ENTRY_CUT_SHORT : ENTRY_NONE;

    // The title line. A "~" on it means the entry has no text line of its own: reading on
    // would take the next entry as this one's text.
    char* line = f.read_pos;
    int k = 0;
    for (; !is_line_end(line[k]); ++k) {
        if (line[k] == '~') return ENTRY_DAMAGED;
        if (k < TITLE_LEN) e.title[k] = line[k];
    }
    e.title[TITLE_LEN] = 0;
    misc.squeeze_blanks(e.title, -1);
    f.read_pos = line + k;
    const bool text_follows = f.next_line() != nullptr;

    // The text, up to "~".
    char* into = text_pool + pool_used;
    int32_t room = text_pool_size - pool_used;
    if (room > MAX_TEXT_BYTES + 1) room = MAX_TEXT_BYTES + 1;
    const char* from = f.read_pos;
    if (text_follows)
        f.read_line_mb(into, room);
    else
        *into = 0;
    const bool ended = f.read_pos > from && f.read_pos[-1] == '~';
    if (!ended) {
        // Blank lines after the last entry are no entry.
        if (*f.read_pos == FileTxt::END_MARK)
            return (e.key[0] || e.title[0] || *into || has_token) ? ENTRY_CUT_SHORT : ENTRY_NONE;
        return ENTRY_DAMAGED; // a text longer than a 16-bit count
    }
    misc.squeeze_blanks(into, -1);
    const int32_t length = int32_t(std::strlen(into)) + 1;
    e.text = into;
    e.text_length = int16_t(length);
    pool_used += length;
    f.next_line();

    if (e.key[0]) {
        if (first_keyed < 0) first_keyed = entry_count;
        end_keyed = int16_t(entry_count + 1);
    }
    return ENTRY_STORED;
}
