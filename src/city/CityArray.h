#pragma once
// Every live city, global `city_array`, numbered from 1; a city's `city_id` is its position.
// Cities are made from a city file, from a table record or blank.
#include "core/DynArrayB.h"

#include <cstdint>

class City;
struct CityFileInfo;

class CityArray {
public:
    DynArrayB cities{int32_t(sizeof(City*)), 10, 0, 0};

    CityArray() = default;
    CityArray(const CityArray&) = delete;
    CityArray& operator=(const CityArray&) = delete;
    ~CityArray();

    void init() {}
    void process() {}
    void deinit();

    int32_t size() const { return cities.count; }
    // City i, or null for an empty slot or an id outside the array.
    City* get_city(int32_t i) const {
        void* p = cities.get(i);
        return p ? *static_cast<City**>(p) : nullptr;
    }

    // A city for the bare file name of a city file (a scenario's map); its id.
    int32_t create_city(const char* file_name);
    // The city of that record from its city file; 0 when no file bears the record's name.
    int32_t create_city_by_res(int32_t city_res_id);
    int32_t create_blank_city(int32_t width, int32_t height);
    int32_t add_city(int32_t width, int32_t height, int32_t city_res_id, const CityFileInfo* file_info);
    void del_city(int32_t city_id);
    // The last city whose record bears exactly that name; 0 when none.
    int32_t find_by_res_name(const char* name) const;
    // The saved section: a 16-bit slot count, per slot the empty flag and the city's record,
    // then the freed-slot queue. A city is listed before it reads its record, so its roads
    // find it. Reading goes into an empty array; any damage leaves it empty.
    int32_t write_save(class File* file);
    int32_t read_save(class File* file);
};

extern CityArray city_array;
