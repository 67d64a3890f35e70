/*
 * Construction copies exactly 24 bytes, so `src` must supply that many.
 */
#include "core/GridCell.h"

#include <cstring>

GridCell::GridCell(const char* name, const void* src) {
    (void)name;
    std::memcpy(source, src, SOURCE_SIZE);
}
