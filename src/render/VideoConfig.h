#pragma once
// The video mode kept between runs in "VCONFIG.DAT": adapter, screen size, refresh rate,
// anti-aliasing and the window flag. The file is the 29 bytes of the record, little-endian,
// with no header: a file of any other size is ignored and the defaults stand in.
#include <cstdint>

class File;

class VideoConfig {
public:
    static constexpr int RECORD_SIZE = 29;

    int32_t adapter = 0; // the device layer falls back to 0 when there is no such adapter
    int32_t width = 0;
    int32_t height = 0;
    int32_t bits_per_pixel = 0;   // written by the defaults and kept; nothing else reads it
    int32_t refresh = 0;          // Hz; 0 means any rate
    int32_t multisample_type = 0; // 0 none, 1 the non-maskable multisample type
    int32_t antialias_level = 0;  // multisample quality level 0-4
    uint8_t windowed = 0;

    void set_defaults();

    // `file_name` in the per-user game folder (`save_folder`).
    int load(const char* file_name);
    int save(const char* file_name);
    // Saves under "VCONFIG.DAT".
    int save_default();

    // Load answers 0, leaving the record as it was, when the file is missing or is not
    // exactly 29 bytes long; a file that exists but cannot be opened is fatal.
    int load_path(const char* path);
    // Creates or overwrites the file; failing to create it is fatal.
    int save_path(const char* path);

    // Stores the multisample type and, unless level is -1, the level (at most the device's
    // count of quality levels; 0 without a type); then `apply_antialias`.
    void set_antialias(int32_t type, int apply, int32_t level);
    // With apply set, asks the device for the stored level: 0 off, 1-4 the non-maskable type
    // at that quality. A quality the device lacks leaves the multisampling as it was.
    void apply_antialias(int apply);

    // With keep_mode set only the two anti-aliasing fields are taken from the file.
    int read_from(File& file, int keep_mode);
    int write_to(File& file) const;

    void to_bytes(uint8_t out[RECORD_SIZE]) const;
    void from_bytes(const uint8_t in[RECORD_SIZE]);
};

extern VideoConfig video_config;
