/*
 * Gives the engine's 2D drawing code direct pixel access to a device surface. A surface comes in
 * through `create`, `attach` or `replace`; `lock` then supplies the address and pitch that the
 * pixel, fill and image routines work from, and `unlock` ends their validity. The push and pop
 * pairs save the lock state so that nested callers can change it and put it back. Colour
 * conversion, fills and image drawing go through PixelOps, whose pixel format is shared state and
 * has to match the surface before it is used.
 */
#include "render/VgaBuf.h"

#include "core/ErrorReport.h"
#include "core/File.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/gfx/GfxSurface.h"
#include "render/FormatTables.h"
#include "render/VgaDisplay.h"
#include "shell/InputDevice.h"
#include "ui/PixelOps.h"

#include <cstring>
#include <vector>

VgaBuf::VgaBuf() {}

VgaBuf::~VgaBuf() {
    unlock();
    release();
}

int32_t VgaBuf::create(int32_t w, int32_t h, int32_t, int32_t pixel_format) {
    if (pixel_format == -1) pixel_format = vga_display.format;
    // The old surface goes before the new one is made, so a failed creation leaves no surface at
    // all.
    release();
    GfxSurface* s = nullptr;
    if (!vga_display.device ||
        gfx_failed(vga_display.device->create_offscreen_plain_surface(
            uint32_t(w), uint32_t(h), pixel_format_to_d3d_format(pixel_format), GFX_POOL_SCRATCH, &s)))
        return 0;
    take(s, 1);
    return 1;
}

void VgaBuf::attach(GfxSurface* s) {
    // The new reference is taken before the old one is dropped: if `s` is the surface already
    // held, releasing first could destroy it.
    if (s) s->add_ref();
    release();
    take(s, 0);
}

// Adds no reference: it takes over the one the caller holds, either fresh from `create` or added
// by `attach`.
void VgaBuf::take(GfxSurface* s, int32_t own) {
    surface = s;
    owned = own;
    locked = 0;
    lock_stack = 0;
    depth = 0;
    protect_cursor = 0;
    read_description();
}

// Unlike `attach`, this leaves `lock_stack`, `depth` and `owned` alone, so a pop that is still due
// after the swap finds its saved state.
void VgaBuf::replace(GfxSurface* s) {
    const int32_t was_locked = locked;
    // Clears `locked` as well as unlocking; with the flag still set, the `lock` below would return
    // at once and `bits` would keep pointing into the old surface.
    unlock();
    if (s) s->add_ref();
    release();
    surface = s;
    if (was_locked)
        lock();
    else
        read_description();
}

void VgaBuf::release() {
    if (!surface) return;
    if (locked) surface->unlock_rect();
    surface->release();
    surface = nullptr;
}

void VgaBuf::read_description() {
    GfxSurfaceDesc desc{};
    // With no surface, or when the query fails, the previous size and format stay in place.
    if (!surface || gfx_failed(surface->get_desc(&desc))) return;
    width = int32_t(desc.width);
    height = int32_t(desc.height);
    format = d3d_format_to_pixel_format(desc.format);
    bytes_per_pixel = format_bytes_per_pixel(desc.format);
}

void VgaBuf::lock() {
    if (locked) return;
    GfxLockedRect r{};
    // A missing surface is turned into an error code so that it takes the same fatal path as a
    // failed lock.
    const GfxResult result =
        surface ? surface->lock_rect(&r, nullptr, GFX_LOCK_NOSYSLOCK) : GFX_ERR_INVALID_CALL;
    if (gfx_failed(result)) {
        error_report.fatal("Cannot lock surface %x", unsigned(result));
        return;
    }
    // A new lock puts the drawing origin back to the top left corner, so an origin moved earlier
    // does not survive an unlock and relock.
    bits = base_bits = static_cast<uint8_t*>(r.bits);
    pitch = base_pitch = r.pitch;
    locked = 1;
    read_description();
}

void VgaBuf::unlock() {
    if (!locked) return;
    if (surface) surface->unlock_rect();
    locked = 0;
}

void VgaBuf::push_state() {
    // The newest state enters at bit 0 and older ones move up. Saving locked and then unlocked on
    // an empty stack gives 1, then binary 10; the pops return 0, then 1. Sixteen states fit, and a
    // seventeenth pushes the oldest out.
    lock_stack = uint16_t(lock_stack << 1 | (locked ? 1 : 0));
    ++depth;
}

// On an empty stack this returns 0, the unlocked state, and `depth` stays at 0.
int VgaBuf::pop_state() {
    const int was = lock_stack & 1;
    lock_stack = uint16_t(lock_stack >> 1);
    if (depth) --depth;
    return was;
}

void VgaBuf::push_unlock() {
    push_state();
    unlock();
}

void VgaBuf::pop_lock() {
    // Pairs with `push_unlock`: locks again only if the surface was locked at the push.
    if (pop_state()) lock();
}

void VgaBuf::push_lock() {
    push_state();
    lock();
}

void VgaBuf::pop_unlock() {
    // Pairs with `push_lock`: a surface the caller had already locked stays locked.
    if (!pop_state()) unlock();
}

void VgaBuf::reset_origin() {
    bits = base_bits;
    pitch = base_pitch;
}

uint32_t VgaBuf::rgb_to_pixel(int32_t red, int32_t green, int32_t blue) const {
    // Red goes in the low byte, so (1, 2, 3) is packed from 0x030201. Channels wrap rather than
    // clamp: 256 becomes 0.
    return PixelOps::pack_rgb(uint32_t(red & 0xFF) | uint32_t(green & 0xFF) << 8 |
                              uint32_t(blue & 0xFF) << 16);
}

uint32_t VgaBuf::rgb_to_pixel(const uint8_t* rgb) const {
    return rgb_to_pixel(rgb[0], rgb[1], rgb[2]);
}

void VgaBuf::pixel_to_rgb(uint32_t pixel, uint8_t* rgb) const {
    const uint32_t c = PixelOps::unpack_rgb(pixel);
    rgb[0] = uint8_t(c);
    rgb[1] = uint8_t(c >> 8);
    rgb[2] = uint8_t(c >> 16);
}

void VgaBuf::rgb_table_16(const uint8_t* rgb, int32_t count, uint16_t* table) {
    for (int32_t i = 0; i < count; ++i, rgb += 3)
        table[i] =
            uint16_t(PixelOps::pack_rgb(uint32_t(rgb[0]) | uint32_t(rgb[1]) << 8 | uint32_t(rgb[2]) << 16));
}

void VgaBuf::rgb_table_32(const uint8_t* rgb, int32_t count, uint32_t* table) {
    for (int32_t i = 0; i < count; ++i, rgb += 3)
        table[i] = PixelOps::pack_rgb(uint32_t(rgb[0]) | uint32_t(rgb[1]) << 8 | uint32_t(rgb[2]) << 16);
}

void VgaBuf::rgb_table_8(const uint8_t*, int32_t, uint8_t*) {}

void VgaBuf::put_pixel(int32_t x, int32_t y, uint32_t value) {
    // The surface must be locked and the point inside it, as nothing is checked here. With a pitch
    // of 64 and 2 bytes per pixel, (3, 2) lies at byte 2 * 64 + 3 * 2 = 134.
    uint8_t* p = bits + y * pitch + x * bytes_per_pixel;
    switch (bytes_per_pixel) {
    case 2: {
        const uint16_t v = uint16_t(value);
        std::memcpy(p, &v, 2);
        break;
    }
    case 3:
        p[0] = uint8_t(value);
        p[1] = uint8_t(value >> 8);
        p[2] = uint8_t(value >> 16);
        break;
    case 4:
        std::memcpy(p, &value, 4);
        break;
    default:
        if (bytes_per_pixel > 0) std::memcpy(p, &value, size_t(bytes_per_pixel > 4 ? 4 : bytes_per_pixel));
        break;
    }
}

uint32_t VgaBuf::read_pixel(const uint8_t* p) const {
    switch (bytes_per_pixel) {
    case 2:
        return uint32_t(p[0] | p[1] << 8);
    case 3:
        return uint32_t(p[0] | p[1] << 8 | p[2] << 16);
    case 4: {
        uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
    }
    default:
        return 0;
    }
}

uint32_t VgaBuf::get_pixel(int32_t x, int32_t y) const {
    return read_pixel(bits + y * pitch + x * bytes_per_pixel);
}

void VgaBuf::fill_rect(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t value) {
    if (protect_cursor) input_device.set_cursor_exclusion(left, top, right, bottom);
    if (format != vga_display.format) PixelOps::set_format(format);
    if (bytes_per_pixel >= 2 && bytes_per_pixel <= 4)
        PixelOps::fill_rect(bits, pitch, left, top, right, bottom, value);
    // The display's format is put back whether or not it was changed above.
    PixelOps::set_format(vga_display.format);
    if (protect_cursor) input_device.clear_cursor_exclusion();
}

void VgaBuf::draw_any(int32_t x, int32_t y, const uint8_t* image, const int32_t* part, const uint8_t* palette,
                      const uint16_t* table16, const uint32_t* table32, VgaImageKind kind, bool mirrored) {
    if (PixelOps::get_format() != format) PixelOps::set_format(format);
    const void* table = nullptr;
    uint16_t temp16[256];
    uint32_t temp32[256];
    if (bytes_per_pixel == 2) {
        // The palette is read only when no table for this depth is passed in, so it is not needed
        // otherwise. The table built here lives on the stack and lasts for this call.
        if (!table16) {
            rgb_table_16(palette, 256, temp16);
            table16 = temp16;
        }
        table = table16;
    } else if (bytes_per_pixel == 3 || bytes_per_pixel == 4) {
        // Three-byte surfaces share the 32-bit table with four-byte ones.
        if (!table32) {
            rgb_table_32(palette, 256, temp32);
            table32 = temp32;
        }
        table = table32;
    } else {
        return;
    }
    const int b = bytes_per_pixel;
    if (part) {
        const int32_t l = part[0], t = part[1], r = part[2], bo = part[3];
        switch (kind) {
        case VGA_IMAGE_OPAQUE:
            (mirrored ? PixelOps::put_indexed_part_mirrored
                      : PixelOps::put_indexed_part)(b, bits, pitch, x, y, image, l, t, r, bo, table);
            break;
        case VGA_IMAGE_TRANSPARENT:
            (mirrored ? PixelOps::put_indexed_keyed_part_mirrored
                      : PixelOps::put_indexed_keyed_part)(b, bits, pitch, x, y, image, l, t, r, bo, table);
            break;
        case VGA_IMAGE_CODED:
            (mirrored ? PixelOps::put_sprite_part_mirrored
                      : PixelOps::put_sprite_part)(b, bits, pitch, x, y, image, l, t, r, bo, table);
            break;
        }
        return;
    }
    switch (kind) {
    case VGA_IMAGE_OPAQUE:
        (mirrored ? PixelOps::put_indexed_mirrored : PixelOps::put_indexed)(b, bits, pitch, x, y, image,
                                                                            table);
        break;
    case VGA_IMAGE_TRANSPARENT:
        (mirrored ? PixelOps::put_indexed_keyed_mirrored : PixelOps::put_indexed_keyed)(b, bits, pitch, x, y,
                                                                                        image, table);
        break;
    case VGA_IMAGE_CODED:
        (mirrored ? PixelOps::put_sprite_mirrored : PixelOps::put_sprite)(b, bits, pitch, x, y, image, table);
        break;
    }
}

void VgaBuf::draw_image(int32_t x, int32_t y, const uint8_t* image, const uint8_t* palette, int32_t,
                        const uint16_t* table16, const uint32_t* table32, VgaImageKind kind, bool mirrored) {
    // The cursor keeps off the image while it is drawn (mirrored images draw unguarded).
    const bool guard = protect_cursor && !mirrored;
    if (guard) {
        uint16_t w = 0, h = 0;
        std::memcpy(&w, image, 2);
        std::memcpy(&h, image + 2, 2);
        // The exclusion corners are inclusive: an image 16 wide at x = 10 covers 10 to 25.
        input_device.set_cursor_exclusion(x, y, x + w - 1, y + h - 1);
    }
    draw_any(x, y, image, nullptr, palette, table16, table32, kind, mirrored);
    if (guard) input_device.clear_cursor_exclusion();
}

void VgaBuf::draw_image_part(int32_t x, int32_t y, const uint8_t* image, int32_t left, int32_t top,
                             int32_t right, int32_t bottom, const uint8_t* palette, int32_t,
                             const uint16_t* table16, const uint32_t* table32, VgaImageKind kind,
                             bool mirrored) {
    // The bounds are in the order in which `draw_any` unpacks them.
    const int32_t part[4] = {left, top, right, bottom};
    draw_any(x, y, image, part, palette, table16, table32, kind, mirrored);
}

int32_t VgaBuf::save_bmp(const char* file_name) {
    push_lock();
    // Must come before the pixel loop, because `pixel_to_rgb` decodes by the format set in
    // PixelOps.
    PixelOps::set_format(format);
    // Without a device the ramp is an identity: 200 * 257 = 51400, whose high byte is 200 again.
    GfxGammaRamp ramp{};
    if (vga_display.device)
        vga_display.device->get_gamma_ramp(0, &ramp);
    else
        for (int i = 0; i < 256; ++i)
            ramp.red[i] = ramp.green[i] = ramp.blue[i] = uint16_t(i * 257);

    // BMP rows are padded to a multiple of four bytes: 5 pixels take 15 bytes, rounded up to 16.
    const uint32_t row_bytes = (uint32_t(width) * 3 + 3) & ~3u;
    const uint32_t image_size = row_bytes * uint32_t(height);
    File file;
    file.file_create(file_name, 1, 0);
    uint8_t header[54] = {};
    auto put16 = [&](int at, uint32_t v) {
        header[at] = uint8_t(v);
        header[at + 1] = uint8_t(v >> 8);
    };
    auto put32 = [&](int at, uint32_t v) {
        put16(at, v);
        put16(at + 2, v >> 16);
    };
    put16(0, 19778); // "BM"
    // The pixels follow directly after the 54 header bytes, which are a 14-byte file header and a
    // 40-byte info header.
    put32(2, 54 + image_size);
    put32(10, 54);
    put32(14, 40);
    put32(18, uint32_t(width));
    put32(22, uint32_t(height));
    put16(26, 1);
    put16(28, 24);
    put32(34, image_size);
    file.file_write(header, sizeof header);

    std::vector<uint8_t> row(row_bytes, 0);
    // A positive height in the header means that rows are stored from the bottom up, so the last
    // row is written first.
    for (int32_t y = height - 1; y >= 0; --y) {
        for (int32_t x = 0; x < width; ++x) {
            uint8_t rgb[3];
            pixel_to_rgb(get_pixel(x, y), rgb);
            // BMP pixels are stored blue, green, red. The ramp entries are 16-bit, and their high
            // byte is kept.
            row[x * 3 + 0] = uint8_t(ramp.blue[rgb[2]] >> 8);
            row[x * 3 + 1] = uint8_t(ramp.green[rgb[1]] >> 8);
            row[x * 3 + 2] = uint8_t(ramp.red[rgb[0]] >> 8);
        }
        file.file_write(row.data(), row_bytes);
    }
    file.file_close();
    pop_unlock();
    return 1;
}
