#include "script/DialogTextRes.h"

#include "core/Misc.h"

void DialogTextRes::load(const char* file_name) {
    loaded = file_name && misc.is_file_exist(file_name) ? 1 : 0;
}

void DialogTextRes::deinit() {
    loaded = 0;
}
