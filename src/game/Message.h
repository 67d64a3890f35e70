#pragma once
// One posted message of a firm, held by `message_array` at its number for as long as it lives.
// Its text is its own heap copy.
#include <cstdint>
#include <cstring>

class File;

struct Message {
    static constexpr int32_t STATE_UNREAD = 0;
    static constexpr int32_t STATE_READ = 1;
    static constexpr int32_t STATE_REMOVE = 2; // dropped at the next expiry pass

    int16_t number;     // its own position in `message_array`
    int32_t state;      // STATE_*
    int16_t type;       // in `message_res`
    int16_t site;       // the site of its firm
    int32_t game_time;  // accumulated game ms when posted
    int32_t day;        // calendar day number when posted
    int32_t minute;     // minute of the day when posted
    char* text;         // null when posted without one
    int16_t mark;       // nonzero shows an extra icon in the inbox
    int16_t unit;       // the person it is about, 0 none
    uint32_t text_hash; // of its text, so that duplicate searches seldom read the texts

    // The saved record: 30 bytes, then, when there is a text, its length with its zero (a
    // 4-byte chunk) and the text. Reading fills a zeroed message and takes
    // a text of 1..MAX_TEXT bytes that ends in its zero; the text is a `mem` block the reader
    // frees. 1 or 0.
    static constexpr int32_t MAX_TEXT = 4096;
    int32_t write(File* file) const;
    int32_t read(File* file);

    // Eight bytes a step: a duplicate search hashes every text it looks for.
    static uint32_t hash_text(const char* text) {
        if (!text) text = "";
        const size_t length = std::strlen(text);
        uint64_t h = 0x9E3779B97F4A7C15ull ^ length;
        size_t i = 0;
        for (; i + 8 <= length; i += 8) {
            uint64_t word;
            std::memcpy(&word, text + i, 8);
            h = mix(h ^ word);
        }
        uint64_t rest = 0;
        std::memcpy(&rest, text + i, length - i);
        h = mix(h ^ rest);
        return uint32_t(h ^ (h >> 32));
    }

private:
    static uint64_t mix(uint64_t h) {
        h *= 0xFF51AFD7ED558CCDull;
        return h ^ (h >> 32);
    }
};

// The 30 bytes a saved game holds of a message; its text follows when `has_text` is 1. The
// text's address is never stored, only whether there is one.
#pragma pack(push, 1)
struct MessageRecord {
    int16_t number;
    int32_t state;
    int16_t type;
    int16_t site;
    int32_t game_time;
    int32_t day;
    int32_t minute;
    uint32_t has_text; // 1 with a text, 0 without
    int16_t mark;
    int16_t unit;
};
#pragma pack(pop)
static_assert(sizeof(MessageRecord) == 30, "a stored message is 30 bytes");
