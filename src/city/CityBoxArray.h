#pragma once
// The city boxes, global `city_box_array`: axis-aligned world boxes that a city's map file
// brings along and the city view can draw and mark. Each city lists the ids of its boxes.
#include "core/DynArrayB.h"
#include "render/BoundBox.h"

#include <cstdint>

#pragma pack(push, 1)
struct CityBox {
    BoundBox box;
    uint8_t marked; // selection mark of the city view
    int16_t city_id;
    int16_t box_id; // its own position in `city_box_array`
};
#pragma pack(pop)
static_assert(sizeof(CityBox) == 29, "city box layout");

class CityBoxArray {
public:
    DynArrayB boxes{int32_t(sizeof(CityBox*)), 10, 0, 0};

    CityBoxArray() = default;
    CityBoxArray(const CityBoxArray&) = delete;
    CityBoxArray& operator=(const CityBoxArray&) = delete;
    ~CityBoxArray() { deinit(); }

    void init() {}
    void deinit();
    // A new box listed by the city; its id, 0 when no such city exists.
    int32_t add(int32_t city_id, const BoundBox& box);
    // Takes the box out of its city's list and frees it; an id naming no box changes nothing.
    void del(int32_t box_id);
    // The saved section: a 16-bit slot count, per slot the empty flag and the box as one
    // 29-byte chunk, then the freed-slot queue.
    int32_t write_save(class File* file);
    int32_t read_save(class File* file);

    int32_t size() const { return boxes.count; }
    // Box i, or null for an empty slot or an id outside the array.
    CityBox* get(int32_t i) const {
        void* p = boxes.get(i);
        return p ? *static_cast<CityBox**>(p) : nullptr;
    }
};

extern CityBoxArray city_box_array;
