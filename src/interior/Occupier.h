#pragma once
// What stands on the cells of a city map and can be bought, built on or entered: a place
// building, a building for sale or lease, a restaurant, a vacant site, and (in their own
// array) the tiles of road pieces. Callers find the concrete object through the casts, never
// through the type code alone.
#include "platform/math/MathTypes.h"
#include "scene/WorldObject.h"

#include <cstdint>

class ModelOccupier;
class PlaceBuilding;
class Building;
class Firm;
class EmptySpace;

// The occupier type codes.
enum : uint8_t {
    OCCUPIER_PLACE_BUILDING = 1,
    OCCUPIER_BUILDING = 2,
    OCCUPIER_FIRM = 3,
    OCCUPIER_ROAD = 4,
    OCCUPIER_EMPTY_SPACE = 5,
};

class Occupier : public WorldObject {
public:
    static constexpr int32_t CELL_SIZE = 256;  // world units of a city cell
    static constexpr int32_t RECORD_SIZE = 13; // its own fields on file, after the world object

    int16_t recno = 0; // its position in its occupier array
    uint8_t occupier_type = 0;
    int16_t city_recno = 0;
    int16_t cell_x = 0, cell_y = 0; // the lowest cell of its rectangle
    int16_t cell_width = 0, cell_height = 0;

    virtual ~Occupier() = default;
    void deinit() override {}

    virtual int16_t get_width() const = 0; // cells
    virtual int16_t get_height() const = 0;
    virtual ModelOccupier* as_model_occupier() { return nullptr; }
    virtual PlaceBuilding* as_place_building() { return nullptr; }
    virtual Building* as_building() { return nullptr; }
    virtual Firm* as_firm() { return nullptr; }
    virtual EmptySpace* as_empty_space() { return nullptr; }

    void set_cell_rect(int32_t city, int32_t x, int32_t y, int32_t width, int32_t height);
    // The average land value of its cells from the city's land-value bitmap; 1 when the city
    // has none.
    float calc_land_value() const;

protected:
    // The world-object record and the occupier's own fields; 1 on success.
    int32_t write_occupier(File* file);
    int32_t read_occupier(File* file);
};

// An occupier drawn with a model, placed by a matrix whose origin is its footprint's lower
// corner.
class ModelOccupier : public Occupier {
public:
    D3DMATRIX model_matrix = {};

    ModelOccupier* as_model_occupier() override { return this; }

    // Puts it at a position (world units) and heading (radians) and sets its cell rectangle.
    void place(int32_t city, float px, float py, float pz, float heading);
    // The axis-aligned box around the given box turned by its heading and moved to its
    // position.
    void get_transformed_bounds(const D3DVECTOR& box_min, const D3DVECTOR& box_max, D3DVECTOR& out_min,
                                D3DVECTOR& out_max);

protected:
    // The occupier's record and the matrix; 1 on success.
    int32_t write_model(File* file);
    int32_t read_model(File* file);
};

// True when the file still holds n bytes from its position (and a framed chunk's size word).
bool file_holds_record(File* file, int64_t n);

// The occupier's firm, or null (also for null).
inline Firm* firm_of(Occupier* occupier) {
    return occupier ? occupier->as_firm() : nullptr;
}
