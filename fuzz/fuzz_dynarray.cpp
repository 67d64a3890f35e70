// Saved dynamic arrays: the first byte picks the array kind, its element size and whether
// the file is framed; the rest is the array file. The array read is then used as the game
// uses one: looked at, added to (the grow step), removed from.
#include "FuzzSupport.h"
#include "core/DynArray.h"
#include "core/DynArrayB.h"
#include "core/File.h"
#include "core/Mem.h"

#include <cstring>

namespace {
struct Variant {
    int32_t elem_size;
    bool framed;
    int kind; // 0 DynArray, 1 DynArrayB, 2 DynArrayB of pointed records
};
// Variant 4 is a DynArray of 24-byte elements without framing (the layout of the reproducers).
constexpr Variant VARIANTS[] = {
    {4, true, 0},   {4, false, 0}, {8, true, 1},   {8, false, 1},
    {24, false, 0}, {24, true, 0}, {24, false, 2}, {24, false, 1},
};

DynArrayB* pointed = nullptr;
void* make_record() {
    void* p = mem_alloc_zero(24);
    uint32_t slot = 0;
    pointed->add(&slot);
    return p;
}

void use(DynArray& array) {
    uint8_t element[24] = {1, 2, 3};
    volatile uint8_t sink = 0;
    for (int32_t i = 1; i <= array.count && i <= 64; i++)
        sink = sink + *static_cast<uint8_t*>(array.get(i));
    for (int k = 0; k < 3; k++)
        array.add(element);
    if (array.count > 0) array.remove_at(1);
    array.insert_at(1, element);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_enter_game_folder();
    const FuzzInput in = fuzz_split(data, size);
    const Variant v = VARIANTS[in.selector % std::size(VARIANTS)];
    fuzz_write("FUZZ.ARR", in.data, in.size);
    fuzz_guard([&] {
        File f;
        f.file_open("FUZZ.ARR", 1, v.framed ? 1 : 0);
        if (v.kind == 0) {
            DynArray array(v.elem_size, 10, 10);
            if (array.read_file(&f)) use(array);
        } else if (v.kind == 1) {
            DynArrayB array(v.elem_size, 10, 0, 10);
            if (array.read_file(&f)) use(array);
        } else {
            // An array of record pointers (4-byte slots), each record read after its marker.
            DynArrayB array(4, 10, 0, 10);
            pointed = &array;
            std::vector<void*> made;
            array.read_ptr_file(&f, v.elem_size, make_record);
            pointed = nullptr;
        }
    });
    return 0;
}
