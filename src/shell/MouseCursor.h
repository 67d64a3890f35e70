#pragma once
// The game's mouse pointer, `mouse_cursor`. Pointer shapes are small palette bitmaps in
// "RESOURCE\I_CURSOR.RES", found through the table "RESOURCE\CURSOR.RES" that also gives
// each shape's hot spot. The chosen shape is drawn into a 32 x 32 colour image that the
// system shows as its pointer. Changing the shape keeps the hot spot on the same screen
// point; a hidden flag, an exclusion rectangle and a clamped selection band are honoured.
//
// Shapes: 1 the normal pointer, 8 the wait pointer, 2-7 the tools of the views and screens;
// -1 a custom shape given by the caller.
#include "core/ResDb.h"

#include <cstdint>

class VgaPalette;

enum : int32_t { POINTER_CURSOR = 1, WAIT_CURSOR = 8 };

struct CursorEntry {
    int16_t hot_x, hot_y;
    const uint8_t* bitmap; // int16 width, int16 height, then width x height colour indexes; 255 transparent
};

// One back-buffer page of a software pointer; the system draws the pointer, so these stay empty.
struct CursorPage {
    int16_t id;
    uint8_t* buffers[5];
};

class MouseCursor {
public:
    static constexpr int IMAGE_SIZE = 32;
    static constexpr uint8_t TRANSPARENT_INDEX = 255;

    uint8_t initialised = 0;
    uint8_t page_count = 0;
    uint8_t hidden = 0;
    uint8_t exclusion_active = 0;
    int16_t current_shape = 0; // -1 custom, 0 none, 1 ... `cursor_count`
    int32_t exclusion_x1 = 0, exclusion_y1 = 0, exclusion_x2 = 0, exclusion_y2 = 0;
    int32_t cursor_left = 0, cursor_top = 0, cursor_right = 0,
            cursor_bottom = 0; // the image on screen (inclusive)
    int32_t hot_x = 0, hot_y = 0;
    int32_t width = 0, height = 0;
    uint8_t busy = 0;
    const uint8_t* bitmap = nullptr;
    uint32_t* surface = nullptr; // the 32 x 32 image handed to the system, 0xAARRGGBB
    const uint8_t* custom_bitmap = nullptr;
    int32_t custom_hot_x = 0, custom_hot_y = 0;
    uint8_t band_active = 0, band_started = 0;
    int32_t band_x1 = 0, band_y1 = 0, band_x2 = 0, band_y2 = 0;
    int32_t band_anchor_x = 0, band_anchor_y = 0;
    int32_t band_clip_x1 = 0, band_clip_y1 = 0, band_clip_x2 = 0, band_clip_y2 = 0;
    CursorPage pages[4] = {};
    int16_t cursor_count = 0;
    CursorEntry* cursor_table = nullptr;
    ResDb archive;
    VgaPalette* palette = nullptr;
    int32_t show_balance = 0; // net shows of the system pointer made by this object

    MouseCursor() = default;
    MouseCursor(const MouseCursor&) = delete;
    MouseCursor& operator=(const MouseCursor&) = delete;
    ~MouseCursor();

    void init(int32_t page_count);
    void deinit();
    void load_cursor_table();

    void set_cursor(int32_t n);
    void select_shape(int32_t n);
    void set_custom_shape(const uint8_t* bitmap, int32_t hot_x, int32_t hot_y);
    void draw_at(int32_t x, int32_t y);
    void show();
    void hide();

    void set_band_mode(uint8_t flag);
    void set_band_clip(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    void rotate_pages();

    // Accepted and ignored: the system draws the pointer, so nothing is excluded or drawn.
    void set_exclusion(int32_t, int32_t, int32_t, int32_t) {}
    void clear_exclusion() {}
    void draw_frame(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {}

private:
    bool is_visible() const;
    bool shape_exists(int32_t n) const;
    void compose_image();
};

extern MouseCursor mouse_cursor;
