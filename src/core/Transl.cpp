/*
 * Loads records of the form source|translation~ and looks texts up by their source. The file's
 * bytes are copied once and cut into strings in place, and the pairs point into that copy, so both
 * are released together. Sorting the pairs and indexing them by first byte lets translate scan
 * just one group, and a text without a match comes back unchanged.
 */
#include "core/Transl.h"

#include "core/File.h"
#include "core/Mem.h"
#include "core/Misc.h"

#include <algorithm>
#include <cstring>

namespace {
const char* const TRANSL_FILE = "RESOURCE\\TRANSLAT.RES";
const char EMPTY[] = "";
} // namespace

void Transl::load() {
    if (!misc.is_file_exist(TRANSL_FILE)) return;
    File f;
    f.file_open(TRANSL_FILE, 1, 0);
    int32_t size = f.file_size();
    char* bytes = static_cast<char*>(mem_alloc(size > 0 ? size : 1));
    if (size > 0) f.file_read(bytes, size);
    f.file_close();
    load_text(bytes, size);
    // load_text works on its own copy, so this block can go at once.
    mem_del(bytes);
}

void Transl::load_text(const char* bytes, int32_t size) {
    free();
    // A terminator behind the bytes keeps every text inside the block, whatever the file holds.
    file_text = static_cast<char*>(mem_alloc(size + 1));
    std::memcpy(file_text, bytes, size);
    file_text[size] = 0;
    char* end = file_text + size;

    // The number of bars sets the number of slots, which the loop below must not exceed.
    pair_count = int32_t(std::count(file_text, end, '|'));
    pairs = static_cast<TranslPair*>(mem_alloc((pair_count > 0 ? pair_count : 1) * sizeof(TranslPair)));
    // Pairs that a malformed file never fills stay empty texts.
    for (int32_t i = 0; i < pair_count; ++i)
        pairs[i] = {EMPTY, EMPTY};

    if (pair_count > 0) {
        int32_t j = 1;
        pairs[0].source = file_text;
        for (char* p = file_text; p < end; ++p) {
            if (*p == '|') {
                *p = 0;
                pairs[j - 1].translation = p + 1;
            } else if (*p == '~') {
                *p = 0;
                // With "Yes|Ja~", a line break and "No|Nein~" there are two slots: the first '~'
                // moves j to 2, the second makes it 3 and ends the loop before a slot past the end
                // is touched.
                if (++j > pair_count) break;
                // The rest of the line is ignored; the next record starts on the next line.
                ++p;
                while (p < end && *p != '\r' && *p != 0x1A)
                    ++p;
                if (p < end && *p == '\r') ++p;
                if (p < end && *p == '\n') ++p;
                pairs[j - 1].source = p;
                --p; // the loop steps onto the record's first byte
            }
        }
    }

    // strcmp orders by unsigned bytes, which matches the unsigned first bytes used for the index.
    std::sort(pairs, pairs + pair_count,
              [](const TranslPair& a, const TranslPair& b) { return std::strcmp(a.source, b.source) < 0; });
    std::memset(first_index, 0, sizeof first_index);
    int greatest = 0;
    for (int32_t i = 1; i <= pair_count; ++i) {
        int b = static_cast<unsigned char>(pairs[i - 1].source[0]);
        if (b > greatest) {
            // Positions count from 1 so that 0 can mean no entry. Sources Apple, Arm, Boat give 1
            // for 'A' and 3 for 'B'. Empty sources are never indexed, as their first byte 0 is not
            // above greatest.
            first_index[b] = i;
            greatest = b;
        }
    }
    loaded = 1;
}

const char* Transl::translate(const char* text) const {
    if (!loaded || !text) return text;
    unsigned char first = static_cast<unsigned char>(text[0]);
    int32_t i = first_index[first];
    if (!i) return text;
    for (; i <= pair_count; ++i) {
        const char* src = pairs[i - 1].source;
        // The result belongs to this table and is valid only until free or the next load_text.
        if (!std::strcmp(src, text)) return pairs[i - 1].translation;
        if (static_cast<unsigned char>(src[0]) != first) break;
    }
    return text;
}

void Transl::free() {
    mem_del(file_text);
    mem_del(pairs);
    pair_count = 0;
    loaded = 0;
}
