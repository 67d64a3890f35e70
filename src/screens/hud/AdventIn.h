#pragma once
// The adventure panel, global `adventure_panel`: the places the story has opened, the face of
// the person who lives at the selected one, and a button that flies the city camera there and
// enters it with one of the group's story chefs; a place with a running cooking contest opens
// the contest registration instead, once the camera has settled.
#include "ui/Button.h"
#include "ui/HelpKeyRects.h"
#include "ui/VScrollBar.h"

#include <cstdint>
#include <vector>

class Texture;
class Unit;

class AdventIn {
public:
    static constexpr uint32_t TEXTURE_DELAY = 9999; // ms after a close the textures outlive
    static constexpr int32_t ROWS_SHOWN = 6;
    static constexpr int32_t ROW_TOP = 84, ROW_BOTTOM = 164, ROW_STEP = 16;

    struct PlaceEntry {
        int16_t id = 0; // the place building's recno
        Button row;
        int16_t row_index = 0;
        int16_t place_building = 0; // its index in its city
        int16_t city = 0;           // `city_array` recno
    };
    struct ChefEntry {
        Button face;
        int16_t index = 0;
        int32_t unit_recno = 0;
        int16_t unit_position = 0; // in its restaurant's unit list
        int16_t firm_position = 0; // in the group's restaurant list
    };

    Button close_button, detail_close_button, chef_action_button, fly_button;
    VScrollBar place_bar, chef_bar, recipe_bar;
    uint8_t visible = 0;
    uint8_t chef_detail = 0; // the expanded chef mode; nothing turns it on in play
    uint8_t places_built = 0, chefs_built = 0;
    Texture* textures[2] = {}; // "ADVENT", "CFACE"
    uint32_t close_time = 0;   // frame time of the last close, 0 never
    int16_t selected_city = 0, selected_place_building = 0;
    std::vector<PlaceEntry> places;
    std::vector<ChefEntry> chefs;
    int16_t selected_chef = 0;
    int32_t chosen_chef = 0; // unit recno of the chef chosen for a contest, 0 = none
    ScreenRect area = {8, 32, 470, 190};

    void init();
    void deinit();
    void open();
    void show() { visible = 1; }
    void close();
    void reset_selection();
    bool is_open() const { return visible != 0; }
    int32_t disp(uint8_t layer);
    int32_t detect(uint8_t already_handled);
    int32_t detect_if_active(uint8_t already_handled) { return detect(already_handled); }
    void update();

    void build_places();
    void build_chefs();
    // The selected chef's entry, its index clamped to the list; null when the list is empty.
    ChefEntry* selected_chef_entry();
    // The chef's unit while it still works where its entry was built; null otherwise.
    Unit* chef_unit(const ChefEntry& entry) const;
    // The face bitmap drawn at the top: the selected place's person, else the selected chef.
    const char* face_name();
    void go_to_place();
    static int32_t total_place_buildings();
    static int32_t player_chef_count();

private:
    void release_textures();
};

// The unit the player visits a place with.
extern int16_t adventure_unit_id;
extern AdventIn adventure_panel;
