#pragma once
// Resource archive with long member names: a 32-bit count and 38-byte index entries.
#include "core/ResArchive.h"

#pragma pack(push, 1)
struct ResLxEntry {
    using Count = int32_t;
    char name[34];  // at most 33 characters, zero-terminated
    int32_t offset; // absolute file offset of the member's first byte
};
#pragma pack(pop)
static_assert(sizeof(ResLxEntry) == 38, "long-name archive entry layout");

class ResLx : public ResArchive<ResLxEntry> {};

extern template class ResArchive<ResLxEntry>;
