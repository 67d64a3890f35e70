#pragma once
// A building interior that is not a restaurant: a floor of its own, in `floor_array` with the
// storeys, with its 3D scene, its event script and dialogue texts, numbered areas that scripts
// test, its decor and curves, a cooking-contest object and the places made from it.
#include "core/DynArray.h"
#include "interior/Floor.h"

#include <cstdint>
#include <string>
#include <vector>

class CookCont;
class DialogTextRes;
class File;
class PlaceBuilding;
class Scene;
class ScriptStatementCompile;

// One rectangle of cells of an area, corners included.
struct PlaceAreaRect {
    int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
using PlaceArea = std::vector<PlaceAreaRect>;

class Place : public Floor {
public:
    static constexpr int32_t SCRIPT_NAME_MAX = 260;
    // Floor-map grids the path finder can hold.
    static constexpr int32_t MAX_MAP_WIDTH = 256, MAX_MAP_HEIGHT = 200;
    static constexpr int32_t SCRIPT_OWNER_KIND = 3;
    // The number of areas of every place, read while the game loads.
    static int32_t max_area;
    static void read_class_settings();

    Place();
    ~Place() override;
    Place(const Place&) = delete;
    Place& operator=(const Place&) = delete;
    Place* as_place() const override { return const_cast<Place*>(this); }

    Scene* scene = nullptr;
    char script_name[SCRIPT_NAME_MAX + 1] = {};
    ScriptStatementCompile* script_runner = nullptr;
    DialogTextRes* dialogue_texts = nullptr;
    std::vector<PlaceArea> areas; // area n at n - 1
    CookCont* cook_contest;       // the place's contest, made with it; inactive without a contest name
    int16_t name_id = 0;          // in `place_name_res`, 0 none
    int16_t place_building_recno = 0;
    int16_t parent_floor_recno = 0; // the place that made this one, 0 none
    int16_t entry_unit_recno = 0;   // the visitor the interior view put at the entry, 0 none
    uint8_t reserved_b = 0;
    uint8_t script_reload = 0; // the script is compiled again at the next step
    std::vector<int16_t> curves;
    DynArray decor_ids{4, 20, 0}; // its decor objects (`decor_array` numbers)
    std::vector<int16_t> sub_places;

    int32_t player_unit_id = 0; // the place's current unit, which the scripts address as -1
    Floor* floor = this;        // the floor shown: the place's own
    uint8_t access = 0;         // open to the player

    // A new place's grid (null cells: all default), its areas, contest object and scene.
    void init(int32_t building_recno, int32_t w, int32_t h, const uint8_t* cell_bytes);
    void create_scene();
    void deinit() override;
    // Empties the place for reuse: furnishings, units, curves, areas, decor and the scene's
    // lights go, the grid becomes open inside a shareable wall, and the script reloads.
    void clear();

    // ---- the script
    // Ignored for a missing name or one longer than 260 characters.
    void set_script(const char* name);
    void load_script();
    void free_script();
    // One step per tick of the shown place.
    void process_script();
    // The dialogue file of a script name: "SCRIPT\EXTRACTED\" + the bare name + "_extracted.res".
    // False for a name that climbs folders (".."), names a drive (':'), or has no bare name.
    static bool dialogue_file_name(const char* script, std::string& out);

    bool is_contest_active() const;
    // The place's cooking contest takes that contest description.
    void set_contest_name(const char* name);
    // Opens the place to the player.
    void set_active() { access = 1; }

    PlaceArea* get_area(int32_t n);
    class Curve* get_curve(int32_t n) const;
    class Decor* get_decor(int32_t n) const;
    PlaceBuilding* get_place_building() const;

    // ---- sub-places
    Place* add_sub_place(int32_t w, int32_t h);
    void del_sub_place(int32_t n);
    Place* get_sub_place(int32_t n) const;
    Place* get_parent_place() const;

    // The height of the walking surface under a unit: an arena's floor while a contest runs,
    // else 0.
    virtual float get_unit_walk_z(float x, float y) const;

    // ---- floor-map files ("FlrM", the size, then runs of cell letters in column order)
    void write_floor_map(File* file) const;
    std::vector<uint8_t> floor_map_bytes() const;
    // The place takes the file's grid. A file that is not a floor map stops the program; one
    // whose size or runs do not fit is refused with the same message and changes nothing.
    bool read_floor_map(File* file);
    // The same from bytes; `file_name` names them in the message. False, changing nothing,
    // for anything that is not a whole floor map (the magic included).
    bool read_floor_map_bytes(const uint8_t* data, size_t size, const char* file_name);
    static uint8_t floor_map_letter(uint8_t type);
    static uint8_t floor_map_type(uint8_t letter);
    // A new grid of that size keeping the old cells' types where they overlap; new cells are
    // open, with a shareable wall on the border.
    void resize(int32_t w, int32_t h);

    // ---- the saved record: the floor's, then the place's own
    int32_t write(File* file) override;
    int32_t read(File* file) override;
};
