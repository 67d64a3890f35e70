/*
 * Ties one graphics device to the 2D pixel code. Initialising takes a reference on the device and
 * passes its pixel format to PixelOps; shutting down drops that reference. Palette loading works
 * without the device and goes through a local copy, so a failed read leaves the stored colours
 * alone.
 */
#include "render/VgaDisplay.h"

#include "render/PaletteFile.h"

#include "core/ErrorReport.h"
#include "core/File.h"
#include "platform/gfx/GfxDevice.h"
#include "render/FormatTables.h"
#include "ui/PixelOps.h"

#include <cstdio>

namespace {
constexpr int32_t FALLBACK_FORMAT = 3; // r5g6b5
} // namespace

VgaDisplay::VgaDisplay() {}

VgaDisplay::~VgaDisplay() {
    deinit();
}

int32_t VgaDisplay::init(GfxDevice* dev) {
    if (dev) dev->add_ref();
    // The new reference is taken before the old one is dropped, so passing the device already held
    // cannot destroy it in between.
    if (device) device->release();
    device = dev;
    state = 3;
    GfxDisplayMode mode{};
    // The value -1 survives a null device or a failed mode query, so both end in the same fallback
    // as an unmapped format.
    format = -1;
    if (device && !gfx_failed(device->get_display_mode(0, &mode)))
        format = d3d_format_to_pixel_format(mode.format);
    if (format < 0) {
        error_report.show("Cannot determine the pixel format of this display mode.");
        format = FALLBACK_FORMAT;
    }
    PixelOps::set_format(format);
    PixelOps::build_brightness_tables(format);
    return 1;
}

void VgaDisplay::deinit() {
    palette_loaded = 0;
    if (device) device->release();
    device = nullptr;
    state = 0;
}

bool VgaDisplay::read_palette_file(const char* file_name, uint8_t colours[PALETTE_BYTES]) {
    uint8_t table[1024];
    if (load_palette_file(file_name, table) != 0) return false;
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c)
            colours[i * 3 + c] = table[i * 4 + c];
    return true;
}

int32_t VgaDisplay::load_palette(const char* file_name) {
    uint8_t bytes[PALETTE_BYTES];
    if (!read_palette_file(file_name, bytes)) return 0;
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c)
            palette[i][c] = bytes[i * 3 + c];
    palette_loaded = 1;
    palette_changed();
    return 1;
}
