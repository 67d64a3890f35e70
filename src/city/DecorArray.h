#pragma once
// Every decor object, global `decor_array`, numbered from 1. Each decor also stands in the
// decor list of its city and of its place; adding and deleting keep those lists and the
// model's reference count.
#include "core/DynArrayB.h"

#include <cstdint>

class Decor;
class DecorInfo;

class DecorArray {
public:
    DynArrayB decors{int32_t(sizeof(Decor*)), 10, 0, 0};

    DecorArray() = default;
    ~DecorArray() { deinit(); }
    DecorArray(const DecorArray&) = delete;
    DecorArray& operator=(const DecorArray&) = delete;

    void init() {}
    // Deletes every decor; the city and place lists are left alone.
    void deinit();
    int32_t size() const { return decors.count; }
    // Decor n, null for a deleted one and outside the array.
    Decor* get(int32_t n) const;
    // A new decor of the model for the city and place (0: none); its number.
    int32_t add(int32_t city_id, int32_t place_id, DecorInfo* model);
    void del(int32_t n);
    // The saved section: an int32 slot count, per slot the empty flag and the decor's record,
    // then the freed-slot queue. Each decor read takes one reference on its model.
    int32_t write_save(class File* file);
    int32_t read_save(class File* file);
};

extern DecorArray decor_array;
