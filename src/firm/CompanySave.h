#pragma once
// The saved sections of the firm list (`firm_array`: the occupier ids in list form, in their
// order) and of the companies (`group_array`: per slot the company's type and record, then
// the freed-slot queue). A damaged section leaves the array as it was. Each answers 1 or 0.
#include <cstdint>

class File;

int32_t write_firm_array_save(File* file);
int32_t read_firm_array_save(File* file);
int32_t write_group_array_save(File* file);
int32_t read_group_array_save(File* file);
