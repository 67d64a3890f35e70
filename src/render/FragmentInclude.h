#pragma once
// Hands the fragment linker the members of the fragment archive that is being loaded, for
// the libraries that include one another by member name.
#include "platform/FragmentLinker.h"

#include <cstdint>

class ResLx;

class FragmentInclude : public FragmentSource {
public:
    ResLx* archive = nullptr; // the archive being loaded, null outside a load

    // 1 when there is no archive or no such member, else 0 with the member's bytes.
    int32_t Open(int32_t include_type, const char* name, const void* parent, const void** data,
                 uint32_t* size);
    int32_t Close(const void*) { return 0; }

    bool open(const char* name, const char** data, int32_t* size) override;
};
