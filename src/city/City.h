#pragma once
// A city of the game world. Only its car list stands here.
#include <cstdint>
#include <vector>

class Car;

class City {
public:
    std::vector<Car*> cars; // car i at i - 1

    int32_t get_car_count() const { return int32_t(cars.size()); }
    // Car i, from 1, or null.
    Car* get_car(int32_t i) const { return i >= 1 && i <= get_car_count() ? cars[i - 1] : nullptr; }
};
