#pragma once
// Every texture control of the game, read at engine start from the archive
// "RESOURCE\textctrl.res" (one short text a member) and kept until engine end. Record n is
// records[n - 1]; materials hold control numbers.
#include "render/TextureControl.h"

#include <cstdint>

class FileTxt;

class TextureControlRes {
public:
    static constexpr const char* ARCHIVE_NAME = "RESOURCE\\textctrl.res";

    TextureControl* records;
    int16_t count;
    uint8_t loaded;

    TextureControlRes();
    ~TextureControlRes();

    void init();
    void deinit();
    void load();
    // 1-based number of the control with this name (any letter case), 0 when absent.
    int find(const char* name) const;
    // Record n (1-based), null outside 1 to count.
    TextureControl* get(int n) const { return n >= 1 && n <= count ? records + (n - 1) : nullptr; }

    // Reads "label name label period label offset" into a record.
    static void parse(TextureControl& rec, FileTxt& txt);
};

extern TextureControlRes texture_control_res;
