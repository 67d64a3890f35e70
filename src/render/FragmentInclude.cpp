/*
 * Finds a member of the archive by name and hands out its bytes and size, with one method turning
 * the other's result code into true or false.
 */
#include "render/FragmentInclude.h"

#include "core/ResLx.h"

int32_t FragmentInclude::Open(int32_t, const char* name, const void*, const void** data, uint32_t* size) {
    if (!archive || !name) return 1;
    const int32_t n = archive->get_index(name);
    // Index 0 means that the archive has no such member.
    if (!n) return 1;
    *data = archive->read(n);
    *size = uint32_t(archive->get_data_size(n));
    return 0;
}

bool FragmentInclude::open(const char* name, const char** data, int32_t* size) {
    const void* bytes = nullptr;
    uint32_t n = 0;
    if (Open(0, name, nullptr, &bytes, &n) != 0) return false;
    *data = static_cast<const char*>(bytes);
    *size = int32_t(n);
    return true;
}
