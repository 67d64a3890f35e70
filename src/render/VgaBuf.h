#pragma once
// A device surface that the engine's 2D pixel code can draw into: the back buffer, the
// depth-stencil surface, or a small surface of its own (the mouse cursor's). Locks nest
// through a stack of saved lock states, so a routine can make sure of the state it needs
// and put back what its caller had.
#include <cstdint>

class GfxSurface;

// What a palettized image does with its indexes (see `VgaBuf::draw_image`).
enum VgaImageKind : int32_t {
    VGA_IMAGE_OPAQUE = 0,      // every index through the table
    VGA_IMAGE_TRANSPARENT = 1, // index 255 left out
    VGA_IMAGE_CODED = 2,       // run-length sprite: 0-238 plain, 239-255 effect and run codes
};

class VgaBuf {
public:
    GfxSurface* surface = nullptr;
    int32_t owned = 0; // 1 when `create` made the surface
    int32_t locked = 0;
    uint8_t* bits = nullptr; // the current drawing origin
    int32_t pitch = 0;
    uint8_t* base_bits = nullptr; // what the last lock returned
    int32_t base_pitch = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t format = -1; // engine pixel format
    int32_t bytes_per_pixel = 0;
    uint8_t protect_cursor = 0;
    uint8_t depth = 0;       // saved lock states
    uint16_t lock_stack = 0; // newest in bit 0

    // Built in the order of the global objects (not before them, as a constant would be).
    VgaBuf();
    VgaBuf(const VgaBuf&) = delete;
    VgaBuf& operator=(const VgaBuf&) = delete;
    ~VgaBuf();

    // A surface of its own in memory; pixel format -1 is the display's. 0 when the surface
    // cannot be made.
    int32_t create(int32_t width, int32_t height, int32_t unused, int32_t pixel_format);
    void attach(GfxSurface* s);
    // The surface after a device reset; the lock state is carried over.
    void replace(GfxSurface* s);
    // Lets the surface go; the lock state stays for a following `replace`.
    void release();
    void read_description();

    void lock();
    void unlock();
    void push_unlock();
    void pop_lock();
    void push_lock();
    void pop_unlock();
    void reset_origin();

    int32_t get_width() const { return width; }
    int32_t get_height() const { return height; }
    int32_t get_size() const { return width * height * bytes_per_pixel; }

    uint32_t rgb_to_pixel(int32_t red, int32_t green, int32_t blue) const;
    uint32_t rgb_to_pixel(const uint8_t* rgb) const;
    void pixel_to_rgb(uint32_t pixel, uint8_t* rgb) const;
    static void rgb_table_16(const uint8_t* rgb, int32_t count, uint16_t* table);
    static void rgb_table_32(const uint8_t* rgb, int32_t count, uint32_t* table);
    static void rgb_table_8(const uint8_t* rgb, int32_t count, uint8_t* table);

    void put_pixel(int32_t x, int32_t y, uint32_t value);
    uint32_t get_pixel(int32_t x, int32_t y) const;
    uint32_t read_pixel(const uint8_t* p) const;

    void fill_rect(int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t value);

    // Draws a palettized image (16-bit width, 16-bit height, one index byte per pixel) at
    // (x, y) through a ready table or one built from the 768-byte RGB palette. Mirrored
    // images are drawn right to left. The part form draws only the image's pixels from
    // (left, top) to (right, bottom), inclusive, where they lie in the whole image.
    void draw_image(int32_t x, int32_t y, const uint8_t* image, const uint8_t* palette, int32_t unused,
                    const uint16_t* table16, const uint32_t* table32,
                    VgaImageKind kind = VGA_IMAGE_TRANSPARENT, bool mirrored = false);
    void draw_image_part(int32_t x, int32_t y, const uint8_t* image, int32_t left, int32_t top, int32_t right,
                         int32_t bottom, const uint8_t* palette, int32_t unused, const uint16_t* table16,
                         const uint32_t* table32, VgaImageKind kind = VGA_IMAGE_TRANSPARENT,
                         bool mirrored = false);

    // A 24-bit BMP of the surface through the device's gamma ramp.
    int32_t save_bmp(const char* file_name);

private:
    // A fresh, unlocked surface with an empty lock stack.
    void take(GfxSurface* s, int32_t own);
    void draw_any(int32_t x, int32_t y, const uint8_t* image, const int32_t* part, const uint8_t* palette,
                  const uint16_t* table16, const uint32_t* table32, VgaImageKind kind, bool mirrored);
    void push_state();
    int pop_state();
};

// The back buffer and the depth-stencil surface as 2D surfaces.
extern VgaBuf vga_buf;
extern VgaBuf vga_buf_back;
