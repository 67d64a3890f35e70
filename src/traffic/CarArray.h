#pragma once
// Every car of the game, global `car_array`, numbered from 1 (a freed number goes to the next
// car). Once per game tick it keeps the shown city's traffic near a target that follows the
// hour of the day and the camera's distance: it marks surplus cars, adds missing ones at hidden
// road pieces near the camera, steps every car, moves cars that are stuck or long unseen and
// deletes marked cars once they are out of sight. It also holds the cars' tuning.
#include "core/DynArrayB.h"

#include <cstdint>

class Car;
class City;
class File;
class RoadPiece;
struct PathNode;

class CarArray {
public:
    DynArrayB cars{int32_t(sizeof(Car*)), 50, 0, 0};

    float hourly_density[24] = {}; // the hour's key x 0.01
    uint32_t del_interval = 0;     // real ms between removal passes
    uint32_t last_del_time = 0;
    uint32_t add_interval = 0;  // real ms between single additions after the first fill
    uint32_t last_add_time = 0; // 0: none yet
    int32_t pending_adds = 0;
    // The cars' tuning.
    float min_c_dist = 0, min_r_wait = 0, max_c_wait = 0, max_c_wai_s = 0, max_width = 0, max_lenth = 0,
          start_spd = 0, max_spd = 0, max_accel = 0, max_decel = 0, max_cent_a = 0;

    CarArray() = default;
    CarArray(const CarArray&) = delete;
    CarArray& operator=(const CarArray&) = delete;
    ~CarArray() { clear(); }

    int32_t size() const { return cars.count; }
    // Car i, null for a freed slot and outside the array.
    Car* get(int32_t i) const;

    void load_tuning();
    void process();
    // The cars' target for the shown hour and camera distance.
    int32_t target_count(float minute_of_day, float camera_distance) const;
    int32_t add(float x, float y, float z, int32_t kind, RoadPiece* piece);
    void del(int32_t slot);
    void clear();
    void place_car(int32_t slot, RoadPiece* piece, PathNode* node);
    bool find_spawn(City* city, RoadPiece*& piece, PathNode*& node);
    int32_t spawn_car(City* city);
    void relocate_car(City* city, int32_t slot);

    // The saved section: slot count, per slot a byte (1 empty) and the car's record, then the
    // freed-slot queue. Reading fills an empty array; 0 on a damaged section, the array then
    // emptied again.
    int32_t write_save(File* file);
    int32_t read_save(File* file);
};

extern CarArray car_array;
