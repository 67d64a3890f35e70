#pragma once
// The city file reader's parts shared by its sections: a bounded cursor over the file's bytes
// and the decor section with its model resolution.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

class City;
class DecorInfo;

namespace city_file {

// Reads little-endian fields from the bytes of a file; a read past the end takes nothing and
// marks the input damaged.
class MapReader {
public:
    MapReader(const uint8_t* data, size_t size) : data(data), size(size) {}

    bool take(void* out, size_t n) {
        if (n > size - pos) return fail();
        if (n) std::memcpy(out, data + pos, n);
        pos += n;
        return true;
    }
    template <class T> bool get(T& value) { return take(&value, sizeof value); }
    bool skip(size_t n) {
        if (n > size - pos) return fail();
        pos += n;
        return true;
    }
    // A fixed-length text field: the text up to its NUL, or the whole field without one.
    bool get_text(char* out, size_t field) {
        if (field > size - pos) return fail();
        size_t n = 0;
        while (n < field && data[pos + n])
            ++n;
        std::memcpy(out, data + pos, n);
        out[n] = 0;
        pos += field;
        return true;
    }
    // True when `count` records of at least `size` bytes each can still follow.
    bool fits(int64_t count, int64_t record) {
        if (count > 0 && count * record > int64_t(size - pos)) return fail();
        return true;
    }
    bool fail() {
        damaged = true;
        return false;
    }
    size_t position() const { return pos; }
    // The bytes at the cursor; `fits` or `take` tells how many there are.
    const uint8_t* here() const { return data + pos; }

private:
    const uint8_t* data;
    size_t size;
    size_t pos = 0;
    bool damaged = false;
};

// The file's heights run down its columns, from the last column and the last row, and the
// city's along its rows. Copies corners 0..cw by 0..ch of a file of w x h cells into the
// heights of a row-major grid of `row` bytes a row and CityCorner records (`dest`: the first
// corner's height); the other bytes of the grid stay as they are. `wide`: with the processor's
// widest registers when it has them (the copy is the same either way).
void copy_heights(const uint8_t* heights, int32_t w, int32_t h, int32_t cw, int32_t ch, uint8_t* dest,
                  size_t row, bool wide = true);
// True when the wide copy can run here.
bool wide_heights_available();

// The emitter kind of a file's letter: c 1, f 2, s 3, t 5, anything else 4; and back.
uint8_t emitter_kind(char letter);
char emitter_letter(uint8_t kind);

// A folder named by a file, as a game path: relative, below the game folder, with
// backslashes; any other folder is the empty one.
std::string safe_folder(const char* folder);

struct DecorLayout;

struct Substitution {
    std::string missing_folder, missing_name, chosen_folder, chosen_name;
};

// One decor section: the models it names are looked up, loaded or asked for once each.
class DecorSection {
public:
    DecorSection(MapReader& in, City* city, int32_t mask) : in(in), city(city), mask(mask) {}
    // Reads the section of that variant (2 to 6, 31); false when the input ended short.
    bool read(int variant);
    // The model of the record's folder and name, null when none could be had (the record is
    // then skipped). `by_name`: the oldest records know no folder.
    DecorInfo* resolve(const char* folder, const char* name, bool by_name, int variant);

private:
    MapReader& in;
    City* city;
    int32_t mask;
    std::vector<Substitution> substitutions;
    // The folder and name of the last record, and the model found for it (null: none).
    std::string last_folder, last_name;
    DecorInfo* last_model = nullptr;

    bool read_record(const DecorLayout* layout, int variant);
    // The record after its folder and name: shadow, placement and texture overrides.
    bool read_placement(const DecorLayout* layout, DecorInfo* model);
    DecorInfo* ask(const char* folder, const char* name, int variant);
};

} // namespace city_file
