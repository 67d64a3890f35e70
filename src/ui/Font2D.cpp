#include "ui/Font2D.h"

#include <cstring>

int32_t Font2D::init(const char* texture, int32_t cell_w, int32_t cell_h, int32_t per_row, int32_t first,
                     int32_t last, int32_t gap_px, int32_t spacing_px, int32_t reduction, int32_t) {
    std::strncpy(texture_name, texture, sizeof texture_name - 1);
    cell_width = cell_w;
    cell_height = cell_h;
    cells_per_row = per_row;
    first_char = first;
    last_char = last;
    gap = gap_px;
    spacing = spacing_px;
    width_reduction = reduction;
    initialised = 1;
    return 1;
}

void Font2D::deinit() {
    *this = Font2D();
}
