#pragma once
// A bitmap set: the named rectangles of interface textures that one screen draws from,
// authored as a table of "RESOURCE\INTERFAC.SET" and cached as "RESOURCE\BMP_<set>.BIN".
#include <cstdint>

class File;

#pragma pack(push, 1)
struct BmpEntry {
    char name[9];                           // at most 8 characters
    char texture[33];                       // texture file name, at most 32 characters
    int16_t src_x1, src_y1, src_x2, src_y2; // inclusive; -1 for the texture's edges
    int16_t rotation;                       // quarter turns
    int16_t width, height;                  // nominal size in screen pixels
};
#pragma pack(pop)
static_assert(sizeof(BmpEntry) == 56, "bitmap entry layout");

class BmpRes {
public:
    static constexpr int HEADER_SIZE = 9;

    uint8_t loaded = 0;
    int32_t count = 0;
    BmpEntry* entries = nullptr; // owned
    // The set a global bitmap set is named for ("MAINMENU"); null for a set of a screen's own.
    const char* set_name = nullptr;

    BmpRes() = default;
    explicit BmpRes(const char* name) : set_name(name) {}
    BmpRes(const BmpRes&) = delete;
    BmpRes& operator=(const BmpRes&) = delete;
    ~BmpRes() { free(); }

    // From the cache when it is current, else from the set's table (rewriting the cache
    // while "GENBIN.SYS" is present).
    void load(const char* set_name);
    // The entries go; the count stays as it was.
    void free();
    // The first entry of that name, ignoring case; null when absent or the set holds nothing.
    BmpEntry* find(const char* name) const;
    bool is_bin_current(const char* set_name) const;
    void load_from_table(const char* set_name);
    void write(File& file) const;
    // Reads a cache from the open file; false when its length does not match its count.
    bool read(File& file);
    BmpEntry* get(int32_t n) const { return entries + (n - 1); }
    int32_t equals_file(File& file) const;
};

// "RESOURCE\BMP_<set>.BIN"
void bmp_res_cache_name(const char* set_name, char* out, int out_size);

// The sets of the loading screen and of the front-end screens, loaded with the interface.
extern BmpRes progress_res, main_menu_res, select_campaign_panel_res, option_menu_res;
