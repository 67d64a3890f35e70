#pragma once
// The catalogue of map objects a city scene can place, global `map_item_res`: one record per
// object (decor, restaurant site, building for sale or lease, empty site, place building, road
// tile, street light), read from the property archives "*_pro.res" under "ITEM\OBJECT\" and,
// for the kinds that have them, a property text in a per-kind archive of RESOURCE\. Record
// numbers follow the folder walk, so they are the same on every machine (saved games keep them).
#include <cstdint>

class FileTxt;
class ResLx;
struct MapItemFirm;
struct MapItemBuilding;
struct MapItemEmptySpace;
struct MapItemPlaceBuilding;
struct MapItemRoad;
struct MapItemStreetLight;

enum MapItemKind : int32_t {
    MAP_ITEM_NONE = 0,
    MAP_ITEM_TERRAIN_OBJECT = 1,
    MAP_ITEM_FIRM = 2,
    MAP_ITEM_BUILDING = 3,
    MAP_ITEM_EMPTY_SPACE = 4,
    MAP_ITEM_PLACE_BUILDING = 5,
    MAP_ITEM_ROAD = 6,
    MAP_ITEM_STREET_LIGHT = 7,
    MAP_ITEM_KIND_COUNT = 8,
};

// Scenario modes of firm records and build types of place-building records.
enum : uint8_t { MAP_ITEM_SCENARIO = 0, MAP_ITEM_SANDBOX = 1, MAP_ITEM_SCENARIO_SANDBOX = 2 };

struct MapItemKindInfo {
    char name[33];
    char archive[33]; // per-kind archive in RESOURCE\, empty = none
};
extern const MapItemKindInfo MAP_ITEM_KINDS[MAP_ITEM_KIND_COUNT];

struct MapItemRecord {
    static constexpr int32_t PATH_LEN = 64;
    static constexpr int32_t EMITTER_NAME_LEN = 20;

    int32_t kind = 0;
    int32_t recno = 0;
    char model_path[PATH_LEN + 1] = {}; // relative to "ITEM\", upper case
    char model_name[PATH_LEN + 1] = {}; // file name without folder and extension
    uint8_t not_smo = 0;                // the model file is no static model (".SMO")
    float emitter_box[4] = {};
    int32_t emitter_value = 0;
    char emitter_name[EMITTER_NAME_LEN + 1] = {};
    uint8_t enlarge_scene_sector = 0;
    int32_t shadow_casting_level = 0;
    int32_t shadow_receiving_level = 0;
    int32_t lod_flags = 0;
    uint8_t has_props = 0; // its kind's property text was read (kinds with a per-kind archive)

    MapItemRecord() = default;
    virtual ~MapItemRecord() = default;

    // The kind's property text (firm, building, empty space, place building).
    virtual void read_props(FileTxt&) {}
    // The kind's model by the object's file name (road, street light).
    virtual void read_name(const char*) {}
    virtual MapItemFirm* as_firm() { return nullptr; }
    virtual MapItemBuilding* as_building() { return nullptr; }
    virtual MapItemEmptySpace* as_empty_space() { return nullptr; }
    virtual MapItemPlaceBuilding* as_place_building() { return nullptr; }
    virtual MapItemRoad* as_road() { return nullptr; }
    virtual MapItemStreetLight* as_street_light() { return nullptr; }

    // The two readers of a map object's property text: its six fixed lines, then its keys.
    void read_common(FileTxt& f);
    void read_extra(FileTxt& f);
    // The common fields, `kind` to `lod_flags`.
    void copy_common(const MapItemRecord& from);
    // The model's file name: the part of `model_path` after its last backslash.
    const char* file_name() const;
};

struct MapItemFirm : MapItemRecord {
    static constexpr int32_t SCRIPT_LEN = 16;

    uint8_t group = 0; // 1 the player's, 2 computer-run, 0 none
    uint8_t building_kind = 0;
    uint8_t firm_kind = 0;
    uint8_t cuisine_class = 0;
    uint8_t restaurant_name = 0; // `restaurant_name_res` number, 0 none
    uint8_t road_name = 0;       // `road_name_res` number, 0 none
    uint8_t scenario_mode = 0;
    int16_t storey = 0;
    int16_t view_rating = 0;
    uint8_t price_level = 0; // HIGH 0, MEDIUM 1, LOW 2
    char layout_name[261] = {};
    char ai_script[SCRIPT_LEN + 1] = {};

    void read_props(FileTxt& f) override;
    MapItemFirm* as_firm() override { return this; }
};

struct MapItemBuilding : MapItemRecord {
    uint8_t building_kind = 0;
    uint8_t building_name = 0; // never in the file
    uint8_t road_name = 0;
    uint8_t sale_mode = 0; // 1 not available, 2 for lease, 3 for sale
    int16_t top_storey = 0;
    int16_t view_rating = 0;
    float site_value = 0;

    void read_props(FileTxt& f) override;
    MapItemBuilding* as_building() override { return this; }
};

struct MapItemEmptySpace : MapItemRecord {
    uint8_t road_name = 0;
    int16_t first_number = 0; // the three numbers go in this order to the empty site
    int16_t second_number = 0;
    uint8_t sale_mode = 0;
    int16_t third_number = 0;

    void read_props(FileTxt& f) override;
    MapItemEmptySpace* as_empty_space() override { return this; }
};

struct MapItemPlaceBuilding : MapItemRecord {
    uint8_t place_code = 0;      // `place_res` kind
    uint8_t place_name_code = 0; // `place_name_res` number, 0 none
    uint8_t build_type = 0;
    char script_file_name[261] = {};

    void read_props(FileTxt& f) override;
    MapItemPlaceBuilding* as_place_building() override { return this; }
};

struct MapItemRoad : MapItemRecord {
    int32_t road_model = 0; // `road_res_2` number

    void read_name(const char* name) override;
    MapItemRoad* as_road() override { return this; }
};

struct MapItemStreetLight : MapItemRecord {
    int32_t street_light_kind = 0; // `street_light_res` number

    void read_name(const char* name) override;
    MapItemStreetLight* as_street_light() override { return this; }
};

class MapItemRes {
public:
    MapItemRecord** records = nullptr;
    int32_t count = 0;
    int32_t capacity = 0;
    uint8_t loaded = 0;

    MapItemRes() = default;
    MapItemRes(const MapItemRes&) = delete;
    MapItemRes& operator=(const MapItemRes&) = delete;
    ~MapItemRes() { deinit(); }

    void init();
    void deinit();
    // Every "*_pro.res" of the folder, then its sub-folders, both in case-blind name order.
    void load_object_files(const char* folder);
    // A zero-filled record of the kind's class; kinds outside 1 to 7 give a plain record.
    static MapItemRecord* create_record(int32_t kind);
    // The kind whose name that is (case ignored, rows 7 down to 1); 0 when none.
    static int32_t find_kind(const char* name);
    // The last record of that model path (case ignored); 0 when none.
    int32_t find(const char* model_path) const;
    MapItemRecord* get(int32_t n) const { return n >= 1 && n <= count ? records[n - 1] : nullptr; }

private:
    ResLx* archives[MAP_ITEM_KIND_COUNT] = {}; // per-kind archives, open during `init` only
    void load_archive(const char* path);
};

extern MapItemRes map_item_res;
