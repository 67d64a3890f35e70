/*
 * Holds one current code page number and a 256-entry table that is 1 for byte values that begin a
 * two-byte character. fill() rewrites both together, so they agree once it returns. It is reached
 * with an explicit number or through the locale's character set name, and the getters only hand
 * out the result.
 */
#include "platform/MbCodePage.h"

#include <langinfo.h>
#include <strings.h>

#include <cstring>

namespace {
// Both ends are inclusive. A first of 0 marks an unused slot, which fill() must skip or byte 0
// would be flagged as a lead.
struct LeadRange {
    uint8_t first, last;
};
struct DoubleByteCodePage {
    int32_t number;
    LeadRange ranges[3];
};
const DoubleByteCodePage double_byte_pages[] = {
    {932, {{0x81, 0x9F}, {0xE0, 0xFC}, {0, 0}}},        // Japanese
    {936, {{0x81, 0xFE}, {0, 0}, {0, 0}}},              // Simplified Chinese
    {949, {{0x81, 0xFE}, {0, 0}, {0, 0}}},              // Korean
    {950, {{0x81, 0xFE}, {0, 0}, {0, 0}}},              // Traditional Chinese
    {1361, {{0x84, 0xD3}, {0xD8, 0xDE}, {0xE0, 0xF9}}}, // Korean (Johab)
};

bool is_single_byte_page(int32_t n) {
    static const int32_t pages[] = {0,     437,   720,   737,   775,   850,   852,   855,   857,   858,
                                    860,   861,   862,   863,   864,   865,   866,   869,   874,   1250,
                                    1251,  1252,  1253,  1254,  1255,  1256,  1257,  1258,  20127, 28591,
                                    28592, 28593, 28594, 28595, 28596, 28597, 28598, 28599, 28603, 28605};
    for (int32_t p : pages)
        if (p == n) return true;
    return false;
}

int32_t current_page = 0;
uint8_t lead_table[256] = {};

// Clearing first drops the previous page's flags, and a number without ranges leaves the table all
// zero. Page 932 sets 31 + 29 = 60 entries.
void fill(int32_t number) {
    current_page = number;
    std::memset(lead_table, 0, sizeof lead_table);
    for (const DoubleByteCodePage& page : double_byte_pages) {
        if (page.number != number) continue;
        for (const LeadRange& r : page.ranges)
            for (int b = r.first; r.first && b <= r.last; ++b)
                lead_table[b] = 1;
    }
}
} // namespace

bool platform_mb_set_code_page(int32_t code_page) {
    for (const DoubleByteCodePage& page : double_byte_pages) {
        if (page.number == code_page) {
            fill(code_page);
            return true;
        }
    }
    // An unknown number is refused before fill(), so the previous page stays in force.
    if (!is_single_byte_page(code_page)) return false;
    fill(code_page);
    return true;
}

// nl_langinfo reports the locale set by setlocale(), so call that first; until then the "C" locale
// applies.
void platform_mb_set_from_locale() {
    static const struct {
        const char* codeset;
        int32_t page;
    } names[] = {
        {"SHIFT_JIS", 932}, {"SJIS", 932},   {"SHIFT-JIS", 932}, {"CP932", 932},   {"WINDOWS-31J", 932},
        {"GBK", 936},       {"GB2312", 936}, {"CP936", 936},     {"GB18030", 936}, {"EUC-CN", 936},
        {"EUC-KR", 949},    {"CP949", 949},  {"UHC", 949},       {"BIG5", 950},    {"BIG5-HKSCS", 950},
        {"CP950", 950},     {"JOHAB", 1361},
    };
    const char* codeset = nl_langinfo(CODESET);
    for (const auto& n : names) {
        if (codeset && strcasecmp(codeset, n.codeset) == 0) {
            fill(n.page);
            return;
        }
    }
    fill(0); // every other character set is handled a byte at a time
}

int32_t platform_mb_code_page() {
    return current_page;
}

// The pointer is to the live table, whose contents change in place when the page changes.
const uint8_t* platform_mb_lead_table() {
    return lead_table;
}
