#pragma once
// The display as the 2D pixel code sees it: the pixel format of the display mode, which
// the pixel routines draw in, and the standard 256-colour palette.
#include <cstdint>

class GfxDevice;
class VgaBuf;

class VgaDisplay {
public:
    uint8_t state = 0; // 3 after init
    uint8_t palette_loaded = 0;
    GfxDevice* device = nullptr;  // held with a reference
    uint8_t palette[256][4] = {}; // red, green, blue; the fourth byte is not touched
    int32_t format = -1;          // engine pixel format of the display mode

    // Built in the order of the global objects (not before them, as a constant would be).
    VgaDisplay();
    VgaDisplay(const VgaDisplay&) = delete;
    VgaDisplay& operator=(const VgaDisplay&) = delete;
    ~VgaDisplay();

    // Learns the display's pixel format and hands it to the pixel routines; a format
    // without an engine number is reported and taken as r5g6b5.
    int32_t init(GfxDevice* device);
    void deinit();
    bool is_ready() const { return state > 2; }

    static constexpr int32_t PALETTE_HEADER = 8;
    static constexpr int32_t PALETTE_BYTES = 768;

    // The palette file: 8 bytes that are skipped, then 256 red, green, blue triples.
    // A missing file is fatal; a file too short to hold them asks the retry question of a
    // failed read and, without a retry, gives 0 and leaves the palette as it was.
    int32_t load_palette(const char* file_name);
    // The 768 colour bytes of a palette file, read as `load_palette` reads them; false
    // when they could not be read.
    static bool read_palette_file(const char* file_name, uint8_t colours[PALETTE_BYTES]);

    // Hooks for the surfaces and the palette; nothing needs them on this display.
    void attach_buffer(VgaBuf*) {}
    void palette_changed() {}
};

extern VgaDisplay vga_display;
