#pragma once
// A grid-cell record of the city-map scene loader: 24 bytes taken over from the source
// record, the cell's column and row, and a link to what stands on the cell.
#include <cstdint>

class GridCell {
public:
    static constexpr int SOURCE_SIZE = 24;

    uint8_t source[SOURCE_SIZE];
    int16_t column = 0;
    int16_t row = 0;
    void* link = nullptr;

    // The name is not kept.
    GridCell(const char* name, const void* src);
    ~GridCell() {}

    void set_link(void* p) { link = p; }
};
