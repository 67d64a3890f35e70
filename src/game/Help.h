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
    static constexpr int LITERAL_TITLE_LEN = 80;
    static constexpr int LITERAL_TEXT_LEN = 400;
    static constexpr uint32_t TITLE_DELAY = 200; // ms of rest before the title shows
    static constexpr uint32_t TEXT_DELAY = 800;  // and before the text joins it
    static constexpr int32_t WRAP_WIDTH = 390;
    static constexpr uint32_t TITLE_FILL = 0xCC666666;
    static constexpr uint32_t TEXT_FILL = 0xCCCCCCCC;

    uint8_t loaded = 0;
    int16_t entry_count = 0;
    int16_t first_keyed = 0;      // index of the first entry with a key (0 when none has one)
    int16_t end_keyed = 0;        // one past the last entry with a key
    HelpEntry* entries = nullptr; // MAX_ENTRY of them while loaded
    char* text_pool = nullptr;
    int32_t text_pool_size = 0;

    // The area registered in this frame, cleared after the last drawing pass.
    char literal_title[LITERAL_TITLE_LEN + 1] = {};
    char literal_text[LITERAL_TEXT_LEN + 1] = {};
    char key[KEY_LEN + 1] = {};
    int16_t area_centre_x = 0, area_centre_y = 0;
    int16_t area[6] = {};      // x1, y1, x2, y2, x3, y3; x3 = -1 for a rectangle
    int16_t prev_area[6] = {}; // the area at the last change
    int16_t mouse_x = 0, mouse_y = 0;
    uint32_t change_time = 0;
    int16_t state = 0; // 0 nothing due, 1 the title, 2 the title and the text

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

    // The tip of this frame, when the mouse lies over the rectangle (x3 = -1) or the triangle
    // (x1, y1), (x2, y2), (x3, y3): by help key (cut to KEY_LEN characters), or a literal
    // title and text (either may be null). The last registration of a frame wins.
    void set_help_area(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const char* key, int32_t x3 = -1,
                       int32_t y3 = -1);
    void set_help_text(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const char* title, const char* text,
                       int32_t x3 = -1, int32_t y3 = -1);

    // One interface drawing pass of a view (layer flags 1, 2, 4): decides whether a box is
    // due, fills the boxes in pass 2 and writes them in pass 4, after which the registration
    // ends.
    void disp(int32_t layer);
    // Whether a box is due now, by the game options' help level and the millisecond clock.
    bool update_state();
    // The entry of that key, or null.
    const HelpEntry* find_entry(const char* entry_key) const;

private:
    bool register_area(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3);
    void draw_boxes(int32_t layer);
    void load(const char* path);
    // Reads one entry at the reader's position into entries[entry_count], its text behind
    // `pool_used` bytes of the pool: 1 stored, 0 nothing but blank lines left, -1 cut short,
    // -2 damaged.
    int read_entry(FileTxt& f, int32_t& pool_used);
};

extern Help help;
