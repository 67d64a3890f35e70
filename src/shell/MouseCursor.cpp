/*
 * Loads the pointer shapes and their palette, turns the chosen shape into a 32 x 32 colour image
 * and hands it to the system pointer. init must run first, because set_cursor ignores calls until
 * then. set_cursor changes the image and draw_at the position; both keep the same rectangle fields
 * up to date and ask is_visible before showing. draw_at also clamps the pointer to the selection
 * band and stretches the band while one is active.
 */
#include "shell/MouseCursor.h"

#include "core/Database.h"
#include "core/ErrorReport.h"
#include "core/Mem.h"
#include "core/Misc.h"
#include "platform/HardwareCursor.h"
#include "render/VgaDisplay.h"
#include "render/VgaPalette.h"
#include "shell/DisplayMode.h"
#include "shell/InputDevice.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace {
const char* const SHAPE_FILE = "RESOURCE\\I_CURSOR.RES";
const char* const TABLE_FILE = "RESOURCE\\CURSOR.RES";
const char* const PALETTE_FILE = "RESOURCE\\PAL_STD.RES";

// Positions in a record of the cursor table (behind the deletion byte).
constexpr int FIELD_HOT_X = 8;
constexpr int FIELD_HOT_Y = 11;
constexpr int FIELD_OFFSET = 14;
// The offset is the last field used: it starts at 14 and takes 4 bytes, so a record needs at least
// 18.
constexpr int RECORD_MIN_SIZE = 18;

// Copied with memcpy because a bitmap inside the archive need not be aligned for an int16_t.
int16_t bitmap_width(const uint8_t* b) {
    int16_t v;
    std::memcpy(&v, b, 2);
    return v;
}

int16_t bitmap_height(const uint8_t* b) {
    int16_t v;
    std::memcpy(&v, b + 2, 2);
    return v;
}

bool blank(const uint8_t* p, int n) {
    for (int i = 0; i < n; ++i)
        if (p[i] != ' ') return false;
    return true;
}
} // namespace

MouseCursor::~MouseCursor() {
    deinit();
}

// ---------------------------------------------------------------- life cycle

void MouseCursor::init(int32_t pages_in_chain) {
    page_count = uint8_t(pages_in_chain);
    archive.open(SHAPE_FILE, true, false);

    uint8_t colours[VgaDisplay::PALETTE_BYTES];
    if (!VgaDisplay::read_palette_file(PALETTE_FILE, colours)) {
        // No cursor can be drawn without its colours.
        error_report.fatal("Error reading file %s", PALETTE_FILE);
        return;
    }
    palette = new VgaPalette(colours, nullptr, nullptr, nullptr);
    palette->make_argb_table(true);

    load_cursor_table();

    surface = static_cast<uint32_t*>(mem_alloc_zero(IMAGE_SIZE * IMAGE_SIZE * 4));
    std::memset(pages, 0, sizeof pages);

    // Our system pointer takes colour images in a window and in full screen alike, so it
    // is shown; a second show is needed when someone had hidden it before.
    show_balance = 0;
    // The balance ends at 1, or at 2 when the first show still reports a negative result; deinit
    // undoes exactly that many.
    ++show_balance;
    if (hardware_cursor_show_system(true) < 0) {
        hardware_cursor_show_system(true);
        ++show_balance;
    }
    // Set last, so that set_cursor does nothing until the table, palette and surface exist.
    initialised = 1;
}

// The archive must already be open, as the entries keep pointers returned by its read_at instead
// of copies of the bitmaps.
void MouseCursor::load_cursor_table() {
    Database db(TABLE_FILE, true);
    if (db.rec_size() < RECORD_MIN_SIZE)
        error_report.fatal("%s: records of %d bytes are too short for a cursor (hot spot and offset)",
                           TABLE_FILE, db.rec_size());
    // cursor_count is 16 bits wide, so a longer table is cut at 32767 entries.
    cursor_count = int16_t(db.rec_count() > 0x7FFF ? 0x7FFF : db.rec_count());
    cursor_table =
        static_cast<CursorEntry*>(mem_alloc_zero(int32_t(sizeof(CursorEntry)) * (cursor_count + 1)));
    // Database records count from 1 and the array from 0: cursor 1 is in cursor_table[0].
    for (int32_t n = 1; n <= cursor_count; ++n) {
        const uint8_t* rec = db.read(n);
        CursorEntry& e = cursor_table[n - 1];
        e.hot_x = int16_t(misc.field_atoi(rec + FIELD_HOT_X, 3));
        e.hot_y = int16_t(misc.field_atoi(rec + FIELD_HOT_Y, 3));
        // A record whose offset is blank has no shape.
        if (blank(rec + FIELD_OFFSET, 4)) continue;
        int32_t offset;
        std::memcpy(&offset, rec + FIELD_OFFSET, 4);
        const uint8_t* b = archive.read_at(offset);
        // The piece's size stands in the four bytes before it; the bitmap must fit in it.
        int32_t size;
        std::memcpy(&size, b - 4, 4);
        const int16_t w = size >= 4 ? bitmap_width(b) : -1, h = size >= 4 ? bitmap_height(b) : -1;
        // The four header bytes count too: a 32 x 32 shape needs a piece of at least 4 + 1024 =
        // 1028 bytes. A piece under 4 bytes has no room for a header and gives -1 for both sides.
        if (w < 0 || h < 0 || 4 + int64_t(w) * h > size)
            error_report.fatal("%s: the shape of cursor %d (offset %d) is damaged", SHAPE_FILE, n, offset);
        e.bitmap = b;
    }
    db.close();
}

void MouseCursor::deinit() {
    // Lets the destructor run after an explicit deinit without releasing anything twice.
    if (!initialised) return;
    hardware_cursor_show(false);
    while (show_balance != 0) {
        if (show_balance < 0) {
            hardware_cursor_show_system(true);
            ++show_balance;
        } else {
            hardware_cursor_show_system(false);
            --show_balance;
        }
    }
    hardware_cursor_release();
    mem_del(surface);
    mem_del(cursor_table);
    delete palette;
    palette = nullptr;
    for (CursorPage& p : pages)
        for (uint8_t*& b : p.buffers)
            mem_del(b);
    archive.close();
    initialised = 0;
    // draw_at tests the bitmap, not the initialised flag, so clearing it here stops later moves
    // from showing a pointer.
    bitmap = nullptr;
    current_shape = 0;
}

// ---------------------------------------------------------------- shapes

bool MouseCursor::shape_exists(int32_t n) const {
    if (n == -1) return custom_bitmap != nullptr;
    return n >= 1 && n <= cursor_count && cursor_table[n - 1].bitmap;
}

void MouseCursor::set_cursor(int32_t n) {
    if (!initialised) return;
    // A shape that does not exist is ignored: the pointer keeps the one it has.
    if (!shape_exists(n)) return;

    // The screen point under the hot spot must be taken before hot_x and hot_y change. With left
    // 100 and hot_x 5 it is 105; a new hot_x of 16 then puts left at 89, and a width of 32 puts
    // right at 120.
    const int32_t hx = cursor_left + hot_x, hy = cursor_top + hot_y;
    if (n == -1) {
        bitmap = custom_bitmap;
        hot_x = custom_hot_x;
        hot_y = custom_hot_y;
    } else {
        const CursorEntry& e = cursor_table[n - 1];
        bitmap = e.bitmap;
        hot_x = e.hot_x;
        hot_y = e.hot_y;
    }
    width = bitmap_width(bitmap);
    height = bitmap_height(bitmap);
    current_shape = int16_t(n);

    cursor_left = hx - hot_x;
    cursor_top = hy - hot_y;
    cursor_right = cursor_left + width - 1;
    cursor_bottom = cursor_top + height - 1;

    compose_image();
    hardware_cursor_set_image(surface, hot_x, hot_y);
    if (is_visible()) show();
}

// Draws the bitmap at the top left of the image; what lies beyond 32 x 32 is cut off.
void MouseCursor::compose_image() {
    // Zero has an alpha of 0, so pixels that are not drawn stay transparent.
    std::memset(surface, 0, IMAGE_SIZE * IMAGE_SIZE * 4);
    const int32_t w = width < IMAGE_SIZE ? width : IMAGE_SIZE;
    const int32_t h = height < IMAGE_SIZE ? height : IMAGE_SIZE;
    const uint8_t* pixels = bitmap + 4;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            // Source rows are width apart and image rows 32 apart. In a bitmap 40 wide, the second
            // row starts at index 40 but is written from index 32, and its last 8 pixels are
            // dropped.
            const uint8_t index = pixels[y * width + x];
            if (index != TRANSPARENT_INDEX) surface[y * IMAGE_SIZE + x] = palette->table32[index];
        }
}

// Choosing the current shape again costs nothing. After 0, draw_at returns at once until another
// shape is set.
void MouseCursor::select_shape(int32_t n) {
    if (n == 0) {
        current_shape = 0;
        bitmap = nullptr;
        return;
    }
    if (current_shape != n) set_cursor(n);
}

// Only the pointer is kept, so the caller must keep the bitmap alive as long as shape -1 can be
// chosen. Its size is not checked here: it must hold 4 + width x height bytes.
void MouseCursor::set_custom_shape(const uint8_t* b, int32_t x, int32_t y) {
    custom_bitmap = b;
    custom_hot_x = x;
    custom_hot_y = y;
    if (current_shape == -1) set_cursor(-1);
}

// ---------------------------------------------------------------- placing and showing

bool MouseCursor::is_visible() const {
    if (hidden) return false;
    if (!exclusion_active) return true;
    // Two ranges overlap when one starts inside the other. A pointer from 10 to 41 meets an
    // exclusion from 30 to 50 because 30 lies in 10..41. Edges are inclusive, and the pointer is
    // hidden only when both axes overlap.
    const bool across = (cursor_left <= exclusion_x1 && exclusion_x1 <= cursor_right) ||
                        (exclusion_x1 <= cursor_left && cursor_left <= exclusion_x2);
    const bool down = (cursor_top <= exclusion_y1 && exclusion_y1 <= cursor_bottom) ||
                      (exclusion_y1 <= cursor_top && cursor_top <= exclusion_y2);
    return !(across && down);
}

void MouseCursor::draw_at(int32_t x, int32_t y) {
    // The busy flag drops a call that arrives while another is still placing the pointer.
    if (busy || !bitmap) return;
    busy = 1;
    if (band_active) {
        // The clamped position also moves the pointer itself, not just the band. The limits start
        // at 0, so set_band_clip has to come before the band is used, with x1 <= x2 and y1 <= y2.
        if (x < band_clip_x1) x = band_clip_x1;
        if (x > band_clip_x2) x = band_clip_x2;
        if (y < band_clip_y1) y = band_clip_y1;
        if (y > band_clip_y2) y = band_clip_y2;
        if (!band_started) {
            band_started = 1;
            band_anchor_x = band_x1 = band_x2 = x;
            band_anchor_y = band_y1 = band_y2 = y;
        } else {
            // The anchor stays and the corners are sorted: with the anchor at 100, moving to 60
            // gives 60..100 and moving to 130 gives 100..130.
            band_x1 = std::min(band_anchor_x, x);
            band_x2 = std::max(band_anchor_x, x);
            band_y1 = std::min(band_anchor_y, y);
            band_y2 = std::max(band_anchor_y, y);
        }
    }
    cursor_left = x - hot_x;
    cursor_top = y - hot_y;
    cursor_right = cursor_left + width - 1;
    cursor_bottom = cursor_top + height - 1;
    if (is_visible())
        show();
    else
        hide();
    busy = 0;
}

void MouseCursor::show() {
    // In a window the system places the pointer; in full screen the game moves it.
    if (!input_device.is_windowed()) {
        int w = 0, h = 0;
        SDL_Window* window = input_device.window;
        if (window) SDL_GetWindowSize(window, &w, &h);
        const int32_t x = cursor_left + hot_x, y = cursor_top + hot_y;
        const int32_t mode_w = cur_display_mode.width, mode_h = cur_display_mode.height;
        // Scales from the game's mode to the window's size: x 100 in a mode 640 wide becomes 200
        // in a window 1280 wide. When either size is unknown, the position is passed on unscaled.
        hardware_cursor_set_position(window, mode_w > 0 && w > 0 ? int32_t(int64_t(x) * w / mode_w) : x,
                                     mode_h > 0 && h > 0 ? int32_t(int64_t(y) * h / mode_h) : y);
    }
    hardware_cursor_show(true);
}

void MouseCursor::hide() {
    hardware_cursor_show(false);
}

// ---------------------------------------------------------------- band and pages

void MouseCursor::set_band_mode(uint8_t flag) {
    if (flag == band_active) return;
    band_active = flag;
    // The next draw_at sets a new anchor. Setting the same flag again returns earlier and keeps
    // the running band.
    band_started = 0;
}

void MouseCursor::set_band_clip(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    band_clip_x1 = x1;
    band_clip_y1 = y1;
    band_clip_x2 = x2;
    band_clip_y2 = y2;
}

// Pages 0, 1, 2, 3 become 1, 2, 3, 0. The buffer pointers move with their pages, so each still has
// one owner when deinit frees them.
void MouseCursor::rotate_pages() {
    const CursorPage first = pages[0];
    for (int i = 0; i < 3; ++i)
        pages[i] = pages[i + 1];
    pages[3] = first;
}
