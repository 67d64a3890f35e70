/*
 * Zeroes all 34 bytes; a fresh record is uninitialised until then.
 */
#include "core/GridCellInfo.h"

#include <cstring>

void GridCellInfo::clear() {
    std::memset(bytes, 0, sizeof(bytes));
}
