#pragma once
// The hover-help texts, global `help`, read once at start-up from a text file of the folder
// RESOURCE ("HELP.RES"). Each entry of the file is a key line (its first token, when it
// begins with a letter, is the eight-character key), a title line and a text up to "~":
//
//     BTN_OK
//     OK
//     Closes the window and keeps
//     what you chose.~
//
// In a text a line end is one blank and a vertical tab (byte 11) a line break; runs of blanks
// become one. Screens register the area under the mouse by key or with a literal title and text.
#include "core/CallLog.h"

#include <cstdint>

class FileTxt;

struct HelpEntry {
    char key[9]; // empty: the entry has no key
    char title[61];
    char* text;          // into the text pool
    int16_t text_length; // with the terminating zero
};

class Help {
public:
    static constexpr int16_t MAX_ENTRY = 600;
    static constexpr int KEY_LEN = 8;
    static constexpr int TITLE_LEN = 60;

    uint8_t loaded = 0;
    int16_t entry_count = 0;
    int16_t first_keyed = 0;      // index of the first entry with a key (0 when none has one)
    int16_t end_keyed = 0;        // one past the last entry with a key
    HelpEntry* entries = nullptr; // MAX_ENTRY of them while loaded
    char* text_pool = nullptr;
    int32_t text_pool_size = 0;

    Help() = default;
    ~Help() { deinit(); }
    Help(const Help&) = delete;
    Help& operator=(const Help&) = delete;

    // Loads RESOURCE\ + `file_name` when not loaded yet. A missing file stops the program
    // through the file layer. A file cut short inside an entry, an entry whose title line
    // holds its end "~", or more than MAX_ENTRY entries: the entries before it stay, the rest
    // is not read and the file is reported once by name.
    void init(const char* file_name);
    void deinit();

    // The tip of this frame over a rectangle of the screen: by help key, or a literal title
    // and text (either may be null).
    void set_help_area(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const char* key) {
        call_log.add("Help::set_help_area(%d, %d, %d, %d, %s)", x1, y1, x2, y2, key ? key : "");
    }
    void set_help_text(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const char* title, const char* text,
                       int32_t x = -1, int32_t y = -1) {
        call_log.add("Help::set_help_text(%d, %d, %d, %d, %s, %s, %d, %d)", x1, y1, x2, y2,
                     title ? title : "", text ? text : "", x, y);
    }

private:
    void load(const char* path);
    // Reads one entry at the reader's position into entries[entry_count], its text behind
    // `pool_used` bytes of the pool: 1 stored, 0 nothing but blank lines left, -1 cut short,
    // -2 damaged.
    int read_entry(FileTxt& f, int32_t& pool_used);
};

extern Help help;
