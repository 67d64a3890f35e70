#pragma once
// The saved section of `unit_array`: per slot the unit's type and record, then the slots
// waiting for reuse in the order they are taken again. A damaged section leaves the units as
// they were. Each answers 1 or 0.
#include <cstdint>

class File;

int32_t write_unit_array_save(File* file);
int32_t read_unit_array_save(File* file);
