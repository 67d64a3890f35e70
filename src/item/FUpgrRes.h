#pragma once
// The exterior upgrade items, global `firm_upgrade_item_res` (table FUPGRADE, or its cached
// copy RESOURCE\UPITEM.BIN): signs, awnings, roof pieces and the like, each for one firm kind
// and one size of building, with a price, a value for the view rating and a model loaded on
// first use.
#include "scene/WorldObject.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class ActorDef;

// An upgrade item as UPITEM.BIN holds it: 130 bytes, the model and time stamps written as 0.
#pragma pack(push, 1)
struct UpgradeRecord {
    int16_t recno;
    char code[13];
    char model_name[21];
    char name[49];
    int16_t firm_kind;
    int16_t placement;
    uint8_t always_visible;
    int16_t required_level;
    float price;
    int16_t building_class_a;
    int16_t building_class_b;
    int16_t value;
    int16_t replaces;
    int16_t related[5];
    int32_t texture_effect;
    uint32_t model;
    uint32_t last_use_time;
    uint32_t touch_time;
};
#pragma pack(pop)
static_assert(sizeof(UpgradeRecord) == 130, "UPITEM.BIN records are 130 bytes");

class UpgradeItem : public WorldObject {
public:
    static constexpr const char* MODEL_FOLDER = "MODEL\\EXTERIOR\\BUILDING\\";
    enum : int16_t { PLACE_GROUND = 1, PLACE_FIRST = 2, PLACE_ROOF = 3 };

    int16_t recno = 0;
    char code[13] = {};
    char model_name[21] = {};
    char name[49] = {};
    int16_t firm_kind = -1; // from 0, -1 none
    int16_t placement = 0;
    uint8_t always_visible = 0;
    int16_t required_level = 0; // 0: installed on new buildings, not offered for sale
    float price = 0;
    int16_t building_class_a = 0; // the building kind's width digit it fits
    int16_t building_class_b = 0; // and its height digit
    int16_t value = 0;            // 0-100 of the dearest upgrade's price
    int16_t replaces = 0;         // the upgrade it takes the place of, 0 none
    int16_t related[5] = {};
    int32_t texture_effect = 0; // `texture_effect_res` number, 0 none
    ActorDef* model = nullptr;
    uint32_t last_use_time = 0; // ms, the last `get_model`
    uint32_t touch_time = 0;    // ms, the last `touch`
    uint8_t indoor = 0;         // shown only inside the opened storey

    // The record is plain data: copies share the model, which only the table releases.
    void init() override { model = nullptr; }
    void deinit() override;

    // The model, loaded on first use; null when its file exists nowhere.
    ActorDef* get_model();
    void touch();
    // What the upgrade costs a day to keep up.
    float get_maintenance() const;

    UpgradeRecord to_record() const;
    void from_record(const UpgradeRecord& r);
};

class FUpgrRes {
public:
    static constexpr const char* BIN_FILE = "RESOURCE\\UPITEM.BIN";
    static constexpr int32_t HEADER_SIZE = 19;
    // Written in the header's unused bytes: a copy of another layout is not read.
    static constexpr uint32_t BIN_VERSION = 0x55504931; // "1IPU"

    using Info = UpgradeItem;

    std::vector<UpgradeItem> upgrades;      // record n at n - 1
    std::vector<int32_t> kind_value_totals; // per firm kind, the values of its upgrades
    uint8_t loaded = 0;
    int32_t cursor = 0;

    FUpgrRes() = default;
    ~FUpgrRes() { deinit(); }
    FUpgrRes(const FUpgrRes&) = delete;
    FUpgrRes& operator=(const FUpgrRes&) = delete;

    // From the cached copy while it is current and sound, else from FUPGRADE (writing a copy
    // when GENBIN.SYS asks for one).
    void init();
    void deinit();
    int32_t upgrade_count() const { return int32_t(upgrades.size()); }
    // Record n, null outside the table.
    UpgradeItem* get(int32_t n) {
        return n >= 1 && n <= upgrade_count() ? &upgrades[size_t(n - 1)] : nullptr;
    }
    const UpgradeItem* get(int32_t n) const {
        return n >= 1 && n <= upgrade_count() ? &upgrades[size_t(n - 1)] : nullptr;
    }
    // The first record of that model, code or name, case ignored; 0 when none.
    int32_t find_by_model(const char* model_name) const;
    int32_t find_by_code(const char* code) const;
    int32_t find_by_name(const char* name) const;
    // The records a new building installs: required level 0, its kind's two class digits,
    // its firm kind, and on a building of one storey no record placed on the first storey.
    std::vector<int16_t> find_default_upgrades(int32_t class_a, int32_t class_b, int32_t firm_kind,
                                               int32_t storey_count) const;
    // Once a frame: models of upgrades no actor has drawn for a while are released.
    void process();

    // The cached copy: header, records, then the kind count and its totals.
    std::vector<uint8_t> write_bin() const;
    // False (the table untouched) when the bytes are not a whole copy of this version. A
    // copy made for another number of firm kinds stops the program: "FIRM UPGRADE BIN ERROR".
    bool read_bin(const uint8_t* data, int32_t size);

private:
    void load_table();
    // Values as shares of the dearest price, and their totals per firm kind.
    void normalise_values(float max_price);
};

extern FUpgrRes firm_upgrade_item_res;
