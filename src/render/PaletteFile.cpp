#include "render/PaletteFile.h"

#include "core/File.h"

#include <cstdio>

int32_t load_palette_file(const char* file_name, uint8_t table[1024]) {
    uint8_t colours[PALETTE_FILE_COLOURS];
    File file;
    // The file layer counts a short read as a whole one, so a cut-off palette would give
    // whatever the buffer held: it is measured first and, like a failed read, gets the
    // file layer's retry question.
    for (;;) {
        if (!file.file_open(file_name, 1, 0)) return -1;
        if (uint32_t(file.file_size()) >= uint32_t(PALETTE_FILE_HEADER + PALETTE_FILE_COLOURS)) break;
        if (!file.retry_read(0)) return -1;
    }
    file.file_seek(PALETTE_FILE_HEADER, SEEK_SET);
    if (!file.file_read(colours, PALETTE_FILE_COLOURS)) return -1;
    file.file_close();
    for (int i = 0; i < 256; ++i) {
        table[i * 4] = colours[i * 3];
        table[i * 4 + 1] = colours[i * 3 + 1];
        table[i * 4 + 2] = colours[i * 3 + 2];
        table[i * 4 + 3] = 0;
    }
    return 0;
}
