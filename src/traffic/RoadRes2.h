#pragma once
// The road lane models, loaded once from the long-name archive "RESOURCE\ROADLANE.RES"
// (one text member per model, numbered from 1 in archive order).
#include "traffic/RoadModel.h"

#include <cstdint>
#include <string>
#include <vector>

class File;

class RoadRes2 {
public:
    static constexpr const char* FILE_NAME = "RESOURCE\\ROADLANE.RES";

    int32_t loaded = 0;
    std::vector<RoadModel> models;
    int32_t model_count = 0;
    std::vector<int32_t> sorted_numbers; // by name; empty until sort_names
    std::vector<std::string> member_names;

    RoadRes2() = default;
    RoadRes2(const RoadRes2&) = delete;
    RoadRes2& operator=(const RoadRes2&) = delete;
    ~RoadRes2() { deinit(); }

    void init();
    void deinit();
    void load();
    // Parses one member into a model; a damaged member is reported and left empty.
    void load_member(RoadModel& model, int32_t number, const char* member_name, const uint8_t* bytes,
                     int32_t size);

    RoadModel* get(int32_t number) {
        return number >= 1 && number <= model_count ? &models[size_t(number - 1)] : nullptr;
    }
    int32_t find(const char* name) const;
    RoadModel* get_by_name(const char* name) { return get(find(name)); }
    void sort_names();

    void export_text(const char* folder);
    static void write_model_text(const RoadModel& model, File* file);
};

extern RoadRes2 road_res_2;
