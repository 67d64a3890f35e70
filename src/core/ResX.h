#pragma once
// Resource archive with short member names: a 16-bit count and 13-byte index entries.
// The data sets (.SET) are archives of this form.
#include "core/ResArchive.h"

#pragma pack(push, 1)
struct ResXEntry {
    using Count = int16_t;
    char name[9];   // at most 8 characters, zero-terminated
    int32_t offset; // absolute file offset of the member's first byte
};
#pragma pack(pop)
static_assert(sizeof(ResXEntry) == 13, "short-name archive entry layout");

class ResX : public ResArchive<ResXEntry> {};

extern template class ResArchive<ResXEntry>;
