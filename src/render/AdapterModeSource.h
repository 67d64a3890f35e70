#pragma once
// The display-mode search that turns the video configuration into a mode the adapter
// offers. The modes come from a source: the device's adapter list in the game, a table in
// the tests.
#include <cstdint>

class VideoConfig;

struct AdapterMode {
    uint32_t width;
    uint32_t height;
    uint32_t refresh_rate; // 0: the adapter does not tell
    uint32_t format;
};

class AdapterModeSource {
public:
    virtual ~AdapterModeSource() = default;
    virtual uint32_t adapter_count() = 0;
    virtual uint32_t mode_count(uint32_t adapter, uint32_t format) = 0;
    // False when the mode cannot be read; the search skips it.
    virtual bool get_mode(uint32_t adapter, uint32_t format, uint32_t index, AdapterMode& out) = 0;
    // Whether the game may run in the mode: a size of the display-mode table and a format
    // the device can draw in.
    virtual bool is_candidate(uint32_t adapter, const AdapterMode& mode, bool windowed) = 0;
};

// The display formats tried for full-screen modes, in order.
constexpr int DISPLAY_FORMAT_COUNT = 5;
extern const uint32_t display_formats[DISPLAY_FORMAT_COUNT];

struct AdapterModeChoice {
    uint32_t adapter;
    uint32_t mode_index;
    uint32_t format;
    AdapterMode mode;
};

// Finds the configured mode (same size, same refresh or either refresh 0); failing that
// the 1024 x 768 mode of the lowest refresh, failing that the smallest mode, and then
// writes the chosen size and refresh into the configuration. An adapter the machine does
// not have becomes adapter 0. Returns 1 with the choice filled, 0 when no mode fits.
int search_adapter_mode(AdapterModeSource& source, VideoConfig& config, AdapterModeChoice& out);

// The device's adapter modes (with the display-mode table's sizes while the configuration asks
// for a window), as the mode search reads them.
AdapterModeSource& device_mode_source();
