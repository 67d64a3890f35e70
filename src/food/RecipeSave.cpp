// A recipe's saved record and the recipe section.
#include "core/DynArray.h"
#include "core/File.h"
#include "food/FoodRecordIo.h"
#include "food/Recipe.h"
#include "food/RecipeArray.h"
#include "save/SaveIdTable.h"

#include <cstddef>
#include <cstring>
#include <vector>

namespace {
#pragma pack(push, 1)
// The recipe's fixed block; the note slots only say which notes exist.
struct RecipeBlock {
    // Filled and read whole by `Recipe::write_save` and `Recipe::read_save`, so its layout is the
    // file format: the packing lets `index` stand at the odd offset 61, right behind a 61-byte
    // name.
    char name[Recipe::NAME_LEN + 1];
    int16_t index;
    float price;
    char text[1];
    int16_t recipe;
    int16_t copy_number;
    int32_t origin;
    int16_t note_count;
    uint8_t flag;
    uint8_t spare;
    uint32_t note_slots[Recipe::MAX_NOTES];
    float popularity;
    uint8_t spare_2[4];
};
#pragma pack(pop)
// The offsets pin the layout: ten 4-byte note slots from 80 end at 120, and `popularity` with four
// spare bytes fills up to 128. A field resized or moved would make existing saves read wrongly.
static_assert(sizeof(RecipeBlock) == 128 && offsetof(RecipeBlock, index) == 61 &&
                  offsetof(RecipeBlock, note_count) == 76 && offsetof(RecipeBlock, note_slots) == 80,
              "a recipe is stored as its 128-byte block");

constexpr int32_t BATCH_GROW_STEP = 6;
} // namespace

// Writes the block, the batch list, then each note as a length and its bytes; `read_save` takes
// them in the same order. `note_count` must lie within 0 to `MAX_NOTES`, since it indexes the
// block's slots.
int32_t Recipe::write_save(File* file) const {
    // Zeroed so that spare bytes and unused note slots reach the file as zeros, not as stray
    // memory.
    RecipeBlock b{};
    std::memcpy(b.name, name, sizeof b.name);
    b.index = index, b.price = price, b.text[0] = text[0], b.recipe = recipe, b.copy_number = copy_number;
    b.origin = origin, b.note_count = note_count, b.flag = flag, b.popularity = popularity;
    for (int32_t n = 0; n < note_count; ++n)
        b.note_slots[n] = 1;
    if (!file->file_write(&b, sizeof b)) return 0;
    DynArray list(4, BATCH_GROW_STEP, 0);
    for (int32_t batch : batches)
        list.add(&batch);
    list.set_current(1); // as a list read back stands, so a loaded recipe saves the same bytes
    if (!list.write_file(file)) return 0;
    for (int32_t n = 0; n < note_count; ++n) {
        // The length counts the closing zero: "abc" is stored as 4 and four bytes, an empty note
        // as 1 and one byte.
        const int32_t length = int32_t(notes[n].size()) + 1;
        if (!save_io::put_raw32(file, length) || !file->file_write(notes[n].c_str(), uint32_t(length))) return 0;
    }
    return 1;
}

// Everything is read into locals and checked before the first member changes, so a failed read
// returns 0 and leaves the recipe as it was.
int32_t Recipe::read_save(File* file) {
    RecipeBlock b{};
    if (!file->file_read(&b, sizeof b) || b.note_count < 0 || b.note_count > MAX_NOTES) return 0;
    DynArray list(4, BATCH_GROW_STEP, 0);
    if (!list.read_file(file)) return 0;
    std::string read_notes[MAX_NOTES];
    for (int32_t n = 0; n < b.note_count; ++n) {
        int32_t length = 0;
        if (!save_io::get_raw32(file, length) || length < 1 || length > MAX_NOTE_BYTES) return 0;
        std::vector<char> text(size_t(length), 0);
        // The closing zero is required because the next line takes the buffer as a C string, which
        // would otherwise run past its end.
        if (!file->file_read(text.data(), uint32_t(length)) || text.back() != 0) return 0;
        read_notes[n] = text.data();
    }
    std::vector<int32_t> read_batches;
    for (int32_t i = 1; i <= list.count; ++i) {
        int32_t batch = 0;
        std::memcpy(&batch, list.get(i), 4);
        if (batch < 1) return 0;
        read_batches.push_back(batch);
    }
    std::memcpy(name, b.name, sizeof name);
    name[NAME_LEN] = 0;
    index = b.index, price = b.price, text[0] = b.text[0], recipe = b.recipe, copy_number = b.copy_number;
    origin = b.origin, note_count = b.note_count, flag = b.flag, popularity = b.popularity;
    for (int32_t n = 0; n < MAX_NOTES; ++n)
        notes[n] = read_notes[n];
    batches = std::move(read_batches);
    return 1;
}

int32_t RecipeArray::write(File* file) const {
    return write_array_slots(file, slots, true, [](File* f, const Recipe& r) { return r.write_save(f); });
}

// Reads into a staging array and moves it in only on success, so a damaged section leaves the
// present recipes alone. A record whose own index differs from its slot number is dropped and null
// handed back.
int32_t RecipeArray::read(File* file) {
    FoodSlots<Recipe> staged;
    const bool ok = read_array_slots(file, staged, true, "the known recipes", [](File* f, int32_t n) {
        auto r = std::make_unique<Recipe>();
        if (!r->read_save(f) || r->index != n) r.reset();
        return r;
    });
    if (!ok) return 0;
    slots = std::move(staged);
    return 1;
}
