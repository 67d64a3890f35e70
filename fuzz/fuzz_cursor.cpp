// Pointer shapes and palettes: the shape file (RESOURCE\I_CURSOR.RES), the cursor table
// (RESOURCE\CURSOR.RES) or the palette (RESOURCE\PAL_STD.RES) replaced by the input, the
// others the sample ones; the pointer set up as at start, every shape selected and drawn,
// and the palette also read by the display as at start.
#include "FuzzSupport.h"
#include "render/VgaDisplay.h"
#include "shell/MouseCursor.h"

namespace {
const char* const FILES[] = {"RESOURCE\\I_CURSOR.RES", "RESOURCE\\CURSOR.RES", "RESOURCE\\PAL_STD.RES"};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_enter_game_folder();
    const FuzzInput in = fuzz_split(data, size);
    const int mode = in.selector % 3;
    fuzz_write(FILES[mode], in.data, in.size);
    fuzz_guard([&] {
        if (mode == 2) vga_display.load_palette(FILES[2]);
        mouse_cursor.init(1);
        for (int32_t n = 1; n <= mouse_cursor.cursor_count && n <= 32; n++) {
            mouse_cursor.select_shape(n);
            mouse_cursor.draw_at(100, 100);
        }
        mouse_cursor.select_shape(0);
    });
    // A set-up that a fatal end cut short is released as a whole one.
    mouse_cursor.initialised = 1;
    mouse_cursor.deinit();
    fuzz_restore(FILES[mode]);
    return 0;
}
