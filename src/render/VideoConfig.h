#pragma once
// The video mode kept between runs ("VCONFIG.DAT" in the saved-game folder): adapter, screen
// size, refresh rate, multisampling and the window flag. The file is the 29 bytes of the
// record, little-endian, with no header.
#include <cstdint>

class File;

class VideoConfig {
public:
    static constexpr int RECORD_SIZE = 29;

    int32_t adapter = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t bits_per_pixel = 0;
    int32_t refresh = 0;          // Hz; 0 means any rate
    int32_t multisample_type = 0; // 0 none, 1 the non-maskable multisample type
    int32_t antialias_level = 0;  // multisample quality; negative counts as 0
    uint8_t windowed = 0;

    // 1024 x 768, 32 bits, 60 Hz, full screen, no multisampling.
    void set_defaults();

    // `file_name` in the saved-game folder. Load answers 0, the record unchanged, when the
    // file is missing, unreadable or not exactly 29 bytes long; save answers 0 when the file
    // cannot be written.
    int load(const char* file_name);
    int save(const char* file_name);
    int save_default() { return save("VCONFIG.DAT"); }

    // The 29 bytes on an open file. With keep_mode set only the two multisampling fields
    // are taken from the file. Both answer the file layer's success.
    int read_from(File& file, int keep_mode);
    int write_to(File& file);

    // Stores the multisample type and, unless level is -1, the level (at most the device's
    // count of quality levels; 0 without a type); then `apply_antialias`.
    void set_antialias(int32_t type, int apply, int32_t level);
    // With apply set, asks the device for the stored level: 0 off, 1-4 the non-maskable type
    // at that quality. A quality the device lacks leaves the multisampling as it was.
    void apply_antialias(int apply);

private:
    void to_bytes(uint8_t* bytes);
    void from_bytes(const uint8_t* bytes);
};

extern VideoConfig video_config;
