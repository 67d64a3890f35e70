/*
 * Fills the display mode record with zeros, with defaults or with the raw bytes of its file.
 */
#include "shell/ScreenOption.h"

#include "shell/OptionFile.h"

#include <cstring>

ScreenOption::ScreenOption() {
    std::memset(this, 0, sizeof *this);
}

void ScreenOption::set_defaults() {
    width = 640;
    height = 480;
    bits = 16;
    refresh = 0;
    field_16 = 1;
    field_17 = 2;
}

int32_t ScreenOption::load(const char* name) {
    return read_option_file(option_file_path(name, "OPTION.DAT"), this, RECORD_SIZE) ? 1 : 0;
}
