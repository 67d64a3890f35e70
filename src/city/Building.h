#pragma once
// A building on a city site: its kind (size from `building_res`), storeys, street, sale mode,
// view rating and land value, and its installed exterior upgrades. It prices its land, its
// construction and its upkeep. Restaurants are buildings too.
#include "core/DynArray.h"
#include "interior/Occupier.h"

#include <cstdint>

class Actor;
class View3D;

// The night glow of lit objects at a time of day (minutes, 0 to 1440): 0 from 06:00 to 18:00,
// rising to 255 at midnight and falling back by 06:00.
uint8_t night_glow_level(float minutes);
// Switches an actor's glow and tint materials for that level (off at 0).
void apply_night_glow(Actor* actor, uint8_t level);
// Whether a texture or model name marks a lit material. No name does.
bool is_special_model_name(const char* name);
// The lit materials of a mesh: kind 1 with a named texture that marks it lit.
int32_t count_lit_materials(const class Plane* plane);

class Building : public ModelOccupier {
public:
    static constexpr int32_t OWN_SIZE = 32; // its own block on file

    // The saved block, in its order.
    int16_t kind = 0; // `building_res` record
    int16_t road_name_id = 0;
    int16_t top_storey = 0;
    int16_t building_name_id = 0;
    int16_t sale_mode = 0; // 1 not available, 2 for lease, 3 for sale
    int16_t view_rating = 0;
    int32_t* upgrade_actor_ids = nullptr;    // one per upgrade id; 0 none
    int16_t* storey_light_offsets = nullptr; // `storey_count` delays in minutes
    int16_t storey_count = 0;
    uint8_t ai_marker = 0; // 255 on a computer-run restaurant
    uint8_t reserved = 0;
    float site_value = 0;
    float land_value_factor = 0;
    DynArray upgrade_ids{2, 30, 0}; // installed upgrade items (int16 ids of the upgrade array)

    Building() = default;
    ~Building() override;
    Building(const Building&) = delete;
    Building& operator=(const Building&) = delete;

    int16_t get_width() const override;
    int16_t get_height() const override;
    Building* as_building() override { return this; }

    using ModelOccupier::init;
    void init(int32_t city, float px, float py, float pz, float heading, int32_t kind, int32_t top_storey,
              int32_t view);
    void deinit() override;

    // ---- money
    int8_t get_land_cost_rating() const;
    int8_t get_average_land_cost_rating() const;
    float get_land_cost() const;
    float get_land_price() const;
    float get_build_cost(int32_t storeys, int32_t width, int32_t height, int32_t firm_kind) const;
    float get_maintenance_cost(int32_t storeys, int32_t width, int32_t height, int32_t firm_kind);
    float get_rent() const;
    // The item slot of a storey's slot (from 1) for the kind.
    int32_t get_storey_item_slot(int32_t storey, int32_t slot);

    // ---- upgrade items
    void add_default_upgrades();
    // Installed item n (from 1): the upgrade array's record, null when its id names none.
    struct FirmUpgrade* get_upgrade_item(int32_t n) const;
    int16_t get_upgrade_id(int32_t n) const;
    void add_upgrade_id(int32_t id);
    void remove_upgrade_at(int32_t n);
    void remove_replaced_upgrade(int32_t item_type);
    void resize_upgrade_actor_ids();
    void delete_upgrade_actors();

    // ---- placement and drawing
    void get_raised_matrix(D3DMATRIX& out, float dz) const;
    void get_raised_bounds(D3DVECTOR out[2], const D3DVECTOR box[2], float dz);
    void update_lights() override;
    uint8_t can_draw_in_view(const View3D* view, int32_t pass) override;
    void on_pre_render() {}
    void on_upgrade_actor_draw(Actor*) {}

    // The occupier's record, the block, the upgrade ids and the storey light offsets. A short
    // or inconsistent record answers 0 and leaves the building as it was.
    int32_t write(File* file) override;
    int32_t read(File* file) override;

private:
    void free_owned();
};
