// The saved sections of the cities, the decor and the city boxes. The city's record is the
// same image as its record in memory form, cut into one chunk per part; its road network
// follows in the road file form, read straight from the saved game.
#include "city/City.h"
#include "city/CityArray.h"
#include "city/CityBoxArray.h"
#include "city/Decor.h"
#include "city/DecorArray.h"
#include "city/DecorRes.h"
#include "core/File.h"
#include "core/FileMem.h"
#include "core/Mem.h"
#include "save/SaveArray.h"
#include "save/SectionRules.h"
#include "traffic/RoadArray.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {
constexpr int32_t SAVED_CITY_LISTS = 15;
constexpr int32_t SAVED_LIST_HEADER = 32;

int32_t saved_int32(const uint8_t* p) {
    int32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// The city's record as read, chunk by chunk. Its bytes are not zeroed first: each chunk's
// read writes all of them (a chunk the file holds fewer bytes for is zero-filled by the
// framing), and a zeroing pass over the grids and the visitors' list cost as much again.
struct SavedImage {
    std::unique_ptr<uint8_t[]> bytes;
    size_t size = 0, capacity = 0;

    uint8_t* data() { return bytes.get(); }
    uint8_t* end() { return bytes.get() + size; }
    uint8_t* grow(size_t n) {
        if (capacity - size < n) {
            const size_t want = std::max(size + n, capacity * 2);
            std::unique_ptr<uint8_t[]> more(new uint8_t[want]);
            if (size) std::memcpy(more.get(), bytes.get(), size);
            bytes = std::move(more);
            capacity = want;
        }
        uint8_t* at = end();
        size += n;
        return at;
    }
};

// Reads one chunk of n bytes onto the end of the image; fails when the file cannot hold it.
bool take_saved_chunk(File* file, SavedImage& image, int64_t n) {
    if (n < 0 || !save_io::holds(file, n)) return false;
    uint8_t* at = image.grow(size_t(n));
    return n == 0 || file->file_read(at, uint32_t(n));
}
} // namespace

int32_t City::write_save(File* file) const {
    std::vector<uint8_t> image;
    write_record(image);
    // The image's parts, each one chunk: the block, the layers present, the lists (a header
    // and, when it holds any, the elements) and the statistics (the count, then each entry).
    const uint8_t* p = image.data();
    auto put = [&](size_t n) {
        const bool ok = file->file_write(p, uint32_t(n)) != 0;
        p += n;
        return ok;
    };
    const size_t cell_bytes = size_t(width) * size_t(height) * 2;
    if (!put(sizeof(CityBlock)) || (cells && !put(cell_bytes)) || (road_cells && !put(cell_bytes)) ||
        (corners && !put(size_t(width + 1) * size_t(height + 1) * sizeof(CityCorner))))
        return 0;
    for (int32_t i = 0; i < SAVED_CITY_LISTS; ++i) {
        const size_t elements = size_t(saved_int32(p + 12)) * size_t(saved_int32(p + 16));
        if (!put(SAVED_LIST_HEADER) || (elements && !put(elements))) return 0;
    }
    int16_t stats;
    std::memcpy(&stats, p, 2);
    if (!put(2)) return 0;
    for (int32_t i = 0; i < stats; ++i)
        if (!put(sizeof(FoodStat))) return 0;
    return road_array && road_array->write(file) ? 1 : 0;
}

int32_t City::read_save(File* file) {
    SavedImage image;
    if (!take_saved_chunk(file, image, sizeof(CityBlock))) return save_io::refuse(file, "a city cut short");
    CityBlock b;
    std::memcpy(&b, image.data(), sizeof b);
    // Sizes come from the block: a negative or oversized grid fails before anything is taken.
    if (b.width < 0 || b.height < 0 || b.cells > 1 || b.road_cells > 1 || b.corners > 1)
        return save_io::refuse(file, "a city's grid");
    const int64_t cell_bytes = int64_t(b.width) * b.height * 2;
    if ((b.cells && !take_saved_chunk(file, image, cell_bytes)) ||
        (b.road_cells && !take_saved_chunk(file, image, cell_bytes)) ||
        (b.corners &&
         !take_saved_chunk(file, image, int64_t(b.width + 1) * (b.height + 1) * int64_t(sizeof(CityCorner)))))
        return save_io::refuse(file, "a city's grid cut short");
    for (int32_t i = 0; i < SAVED_CITY_LISTS; ++i) {
        if (!take_saved_chunk(file, image, SAVED_LIST_HEADER)) return save_io::refuse(file, "a city's list cut short");
        const uint8_t* h = image.end() - SAVED_LIST_HEADER;
        const int32_t count = saved_int32(h + 12), elem = saved_int32(h + 16);
        if (count < 0 || elem < 1) return save_io::refuse(file, "a city's list");
        if (count > 0 && !take_saved_chunk(file, image, int64_t(count) * elem))
            return save_io::refuse(file, "a city's list cut short");
    }
    if (!take_saved_chunk(file, image, 2)) return save_io::refuse(file, "a city's statistics cut short");
    int16_t stats;
    std::memcpy(&stats, image.end() - 2, 2);
    if (stats < 0) return save_io::refuse(file, "a city's statistics");
    for (int32_t i = 0; i < stats; ++i)
        if (!take_saved_chunk(file, image, sizeof(FoodStat))) return save_io::refuse(file, "a city's statistics cut short");
    size_t used = 0;
    if (!read_record(image.data(), image.size, used) || used != image.size)
        return save_io::refuse(file, "a city's record");

    // The road network makes the city's traffic lights again and lists them; their saved
    // records update those lights later.
    traffic_light_ids.clear(0);
    // The roads read straight from the file, which is left just past what they used. A copy
    // of the rest of the file to read them from cost a pass over every later section, and
    // sent the file back to read those again from the system.
    FileMem direct;
    direct.file_open_direct(file);
    const int loaded = road_array->load(&direct, file->file_name);
    direct.file_close();
    return loaded ? 1 : save_io::refuse(file, "a city's road network");
}

int32_t CityArray::write_save(File* file) {
    const int32_t n = size();
    if (n > 0x7FFF || !save_io::write_slot_count(file, true, n)) return 0;
    for (int32_t i = 1; i <= n; ++i) {
        City* city = get_city(i);
        const uint8_t empty = city ? 0 : 1;
        if (!file->file_write(&empty, 1)) return 0;
        if (city && !city->write_save(file)) return 0;
    }
    return cities.write_queue(file);
}

int32_t CityArray::read_save(File* file) {
    if (size()) return save_io::refuse(file, "cities loaded twice");
    auto fail = [&](const char* what) {
        deinit();
        return what ? save_io::refuse(file, what) : 0;
    };
    int32_t n = 0;
    if (!save_io::read_slot_count(file, true, n)) return fail("the city count");
    for (int32_t i = 1; i <= n; ++i) {
        uint8_t empty = 0;
        if (!file->file_read(&empty, 1) || empty > 1) return fail("a city's slot flag");
        if (empty) {
            cities.add_blank(1);
            continue;
        }
        City* city = new City;
        cities.add(&city);
        if (cities.count != i) return fail("a city in a used slot");
        city->city_id = int16_t(i);
        if (!city->read_save(file)) return fail(nullptr);
        if (city->city_id != i) return fail("a city numbered for another slot");
    }
    if (!cities.read_queue(file)) return fail("the cities' freed slots");
    return 1;
}

// ---- decor

namespace {
void drop_decor(void* record) {
    Decor* d = static_cast<Decor*>(record);
    decor_info_array.release(d->model);
    d->deinit();
    delete d;
}

const SaveRecordForm DECOR_FORM{
    [](File* file, const void* record) { return const_cast<Decor*>(static_cast<const Decor*>(record))->write(file); },
    [](File* file) -> void* {
        Decor* d = new Decor;
        if (!d->read(file)) {
            d->deinit();
            delete d;
            save_io::refuse(file, "a decor cut short or of no model");
            return nullptr;
        }
        decor_info_array.add_ref(d->model);
        return d;
    },
    [](const void* record) { return static_cast<const Decor*>(record)->decor_id; },
    drop_decor,
    false,
};

void* box_of(File* file) {
    CityBox b;
    if (!save_io::holds(file, sizeof b) || !file->file_read(&b, sizeof b)) return nullptr;
    auto* box = static_cast<CityBox*>(mem_alloc(sizeof(CityBox)));
    *box = b;
    return box;
}

const SaveRecordForm BOX_FORM{
    [](File* file, const void* record) { return file->file_write(record, sizeof(CityBox)); },
    box_of,
    [](const void* record) { return int32_t(static_cast<const CityBox*>(record)->box_id); },
    [](void* record) { mem_del(record); },
    true,
};
} // namespace

int32_t DecorArray::write_save(File* file) {
    return write_array_section(file, decors, DECOR_FORM);
}

int32_t DecorArray::read_save(File* file) {
    if (size()) return save_io::refuse(file, "decor loaded twice");
    if (read_array_section(file, decors, DECOR_FORM)) return 1;
    deinit();
    return save_io::refuse(file, "the decor section");
}

int32_t CityBoxArray::write_save(File* file) {
    return write_array_section(file, boxes, BOX_FORM);
}

int32_t CityBoxArray::read_save(File* file) {
    if (size()) return save_io::refuse(file, "city boxes loaded twice");
    if (read_array_section(file, boxes, BOX_FORM)) return 1;
    for (int32_t i = 1; i <= boxes.count; ++i) {
        CityBox* box = get(i);
        mem_del(box);
    }
    boxes.clear(1);
    return save_io::refuse(file, "the city boxes");
}
