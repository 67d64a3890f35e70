#pragma once
// The item table, global `item_res`: one `ItemInfo` per furnishing, fitting, piece of tableware
// and dish that can stand in a restaurant, numbered 1..n (the ITEM rows in order, then three
// generated dish items per recipe). Built from the tables ITEMCLAS, ITEMTYPE, ITEM and ITEMTHM
// of the data set, or read back from RESOURCE\ITEM.BIN while that copy is current. Each item's
// model is loaded on first use and its layout grid (RESOURCE\ITEMLAYOUT.RES) on first query.
#include <cstddef>
#include <cstdint>
#include <vector>

class ActorDef;
class ResLx;

#pragma pack(push, 1)
struct ItemClass {
    int16_t id;
    char code[9];
    char name[33];
};

struct ItemType {
    static constexpr int32_t ROOM_SLOTS = 6;
    static constexpr int16_t ROOM_ANY = -1;
    static constexpr int16_t ROOM_FLOOR = -2;
    static constexpr int16_t ROOM_GROUND = -3;
    enum : uint8_t {
        HAS_USE_SPOTS = 1,
        TAKES_TOP_ITEMS = 4,
        PLAYER_OWNED = 8,
        MARKS_FLOOR = 16,
        IN_CATALOGUE = 64,
    };

    int16_t item_class; // 0 when the class code is unknown
    int16_t id;
    char code[33];
    char name[49];
    uint8_t type_letter; // 'W' wall, 'O' on another item, 'C'/'G' raised, else floor
    uint8_t flags;
    int16_t rooms[ROOM_SLOTS]; // -1 any, -2 floor, -3 ground, else a room kind (0 unknown)
    uint8_t placement_flag;    // stands with its back to a wall

    bool allows_room(int32_t room) const;
};

struct DishItemEntry {
    int32_t recipe;
    int32_t level;
    int32_t item;
};
#pragma pack(pop)
static_assert(sizeof(ItemClass) == 44, "item class record layout");
static_assert(sizeof(ItemType) == 101, "item type record layout");
static_assert(sizeof(DishItemEntry) == 12, "dish item entry layout");

struct ItemRect {
    int32_t x1, y1, x2, y2; // inclusive cells
};

class ItemInfo {
public:
    static constexpr const char* MODEL_FOLDER = "MODEL\\INTERIOR\\ITEM\\";
    static constexpr int32_t SPOTS = 4;
    static constexpr int16_t SPOT_CENTRED = 255;

    int16_t item_class = 0;
    int16_t item_type = 0;
    int16_t recno = 0;
    char name[21] = {}; // the code, also the model and layout file stem
    char description[65] = {};
    char anim_name[21] = {}; // animation set of an animated model, empty for a static one
    int16_t comfort = 0;
    int16_t decoration = 0;
    int16_t entertainment = 0;
    int16_t value4 = 0;
    float price = 0;
    int16_t width = 0;  // cells along x at direction 0
    int16_t height = 0; // cells along y at direction 0
    int16_t surface_height = 0;
    int16_t mount_height = 0;
    int16_t user_slot_count = 0;
    int16_t use_spot_count = 0;
    int16_t use_spot_x[SPOTS] = {};
    int16_t use_spot_y[SPOTS] = {};
    uint8_t mirror_y = 0;
    uint8_t mirror_x = 0;
    uint8_t use_spot_dir[SPOTS] = {}; // 0-7, N clockwise
    int8_t maintenance_percent = 0;
    int16_t shadow = 0;
    uint8_t shadow_kind = 0; // 1 "R", 4 "N" (none generated), 2 otherwise
    uint8_t shadow_margin_x = 0;
    uint8_t shadow_margin_y = 0;
    // A window's opening: the height of its bottom edge and its own height, world units.
    int16_t window_bottom = 0;
    int16_t window_height = 0;
    int32_t particle_script = 0; // member of RESOURCE\PSCRIPT.RES, 0 none
    float emitter_offset[3] = {};
    char particle_file[21] = {};
    std::vector<int16_t> themes;    // 0-based firm kinds; none: every theme
    std::vector<int16_t> suppliers; // furniture suppliers selling the item
    ActorDef* model = nullptr;      // owned for table items; a dish item borrows its recipe's
    uint32_t model_load_time = 0;
    uint32_t model_use_time = 0;
    uint8_t bounds_done = 0;
    float model_min_z = 0;
    float model_max_z = 0;
    std::vector<char> layout; // width x height cell codes, row after row; empty: no grid
    uint8_t layout_loaded = 0;

    ItemInfo() = default;
    ~ItemInfo() { deinit(); }
    ItemInfo(ItemInfo&& other) noexcept { *this = std::move(other); }
    ItemInfo& operator=(ItemInfo&& other) noexcept;
    ItemInfo(const ItemInfo&) = delete;
    ItemInfo& operator=(const ItemInfo&) = delete;

    // Releases the model, the lists and the grid.
    void deinit();

    int32_t get_width(int32_t dir) const { return dir == 0 || dir == 4 ? width : height; }
    int32_t get_height(int32_t dir) const { return dir == 0 || dir == 4 ? height : width; }
    int32_t theme_count() const { return int32_t(themes.size()); }
    int32_t supplier_count() const { return int32_t(suppliers.size()); }
    bool has_theme(int32_t theme) const;
    bool is_usable(int32_t room, int32_t theme) const;
    int32_t get_theme(int32_t i) const { return themes[size_t(i - 1)]; }
    void add_theme(int32_t theme) { themes.push_back(int16_t(theme)); }
    void add_supplier(int32_t supplier) { suppliers.push_back(int16_t(supplier)); }
    bool has_supplier(int32_t supplier) const;

    ActorDef* get_model();
    void mark_model_used();
    void release_model();
    void calc_model_bounds(float& min_z, float& max_z);

    // Layout grid queries; directions are 0, 2, 4, 6.
    void load_layout();
    bool get_layout_cell(int32_t dir, int32_t dx, int32_t dy);
    int32_t get_contact_code(int32_t dir, int32_t dx, int32_t dy, int32_t top_dir);
    bool hit_test(int32_t dir, const ItemRect& placed, const ItemRect& test);
    bool overlaps(int32_t dir, const ItemRect& placed, ItemInfo& other, int32_t other_dir,
                  const ItemRect& other_rect);
    bool is_inside(int32_t dir, const ItemRect& placed, const ItemRect& test);
    int32_t check_overlap(int32_t dir, const ItemRect& placed, ItemInfo& host, int32_t host_dir,
                          const ItemRect& host_rect);
    // Fills the grid from the text of a layout member (its last byte not part of it).
    void parse_layout(const char* text, int32_t size);

    // The cache image of one record with its lists and grid; read returns the bytes used,
    // -1 when the bytes do not hold a whole record.
    void write_bin(std::vector<uint8_t>& bytes) const;
    int32_t read_bin(const uint8_t* data, int32_t size);

private:
    bool grid_at(int32_t dir, int32_t dx, int32_t dy, int32_t& gx, int32_t& gy) const;
};

class ItemRes {
public:
    static constexpr const char* BIN_FILE = "RESOURCE\\ITEM.BIN";
    static constexpr const char* LAYOUT_FILE = "RESOURCE\\ITEMLAYOUT.RES";
    static constexpr const char* PSCRIPT_FILE = "RESOURCE\\PSCRIPT.RES";
    static constexpr int16_t DISH_CLASS = 8;
    static constexpr int16_t DISH_TYPE = 65;
    static constexpr int32_t THEME_SLOTS = 16;
    static constexpr int32_t PROCESS_BATCH = 50;
    static constexpr int32_t RANDOM_CANDIDATES = 10;

    int32_t item_count = 0;
    int32_t type_count = 0;
    int32_t class_count = 0;
    std::vector<ItemInfo> items;
    std::vector<ItemType> types;
    std::vector<ItemClass> classes;
    ResLx* layout_archive = nullptr; // owned while loaded
    std::vector<DishItemEntry> dish_items;
    int32_t dish_count = 0;
    int16_t unthemed_decor_count = 0;
    int16_t theme_decor_count[THEME_SLOTS] = {};
    uint8_t loaded = 0;
    int32_t process_cursor = 0;

    ItemRes() = default;
    ~ItemRes() { deinit(); }
    ItemRes(const ItemRes&) = delete;
    ItemRes& operator=(const ItemRes&) = delete;

    void init();
    void deinit();

    int32_t find_item(const char* name) const;
    int32_t find_item_type(const char* code) const;
    int32_t find_class(const char* code) const;
    ItemInfo* get_item(int32_t recno) { return &items[size_t(recno - 1)]; }
    const ItemInfo* get_item(int32_t recno) const { return &items[size_t(recno - 1)]; }
    const ItemType* get_item_type(int32_t id) const { return &types[size_t(id - 1)]; }
    const ItemClass* get_class(int32_t id) const { return &classes[size_t(id - 1)]; }
    // For numbers that come from outside the table (placed items, scripts): null when absent.
    const ItemInfo* find_record(int32_t recno) const {
        return recno >= 1 && recno <= item_count ? &items[size_t(recno - 1)] : nullptr;
    }

    int32_t pick_random_item(int32_t type, const char* contains, const char* excludes) const;
    int32_t find_item_variant(int32_t type, const char* name, const char* new_suffix,
                              const char* old_suffix) const;
    int32_t find_level_variant(int32_t recno, int32_t level) const;
    int32_t get_dish_item(int32_t recipe, int32_t level) const;
    bool is_dish_item(int32_t recno) const { return find_dish_entry(recno) != nullptr; }
    int32_t get_dish_recipe(int32_t recno) const;
    const DishItemEntry* find_dish_entry(int32_t recno) const;

    // The price of an item, 0 for a number outside the table.
    float get_price(int32_t recno) const;
    // The placement letter of a type, 0 for a number outside the table.
    char get_type_letter(int32_t type) const;
    // The stages of a dish or drink, three item records a row (rows from 1): the row naming
    // an item (0 none), the record in column 1-3 of a row (-1 reads as 1; 0 outside), and
    // the type-4 item of a stage (1-3, 255 as 1) named after an item of type 4 or 5.
    std::vector<int32_t> layout_values;
    // The rows from the dish table: row r is recipe r's dish items of levels 1 to 3, so that a
    // dish set at a table goes through its levels as it is eaten and a recipe's row gives its
    // dish. Filled at `init` from whichever source (tables or cache) built the dish table.
    void fill_layout_values();
    int32_t get_layout_row(int32_t recno) const;
    int32_t get_layout_value(int32_t row, int32_t column) const;
    int32_t find_stage_item(int32_t recno, int32_t stage) const;

    // Walks the cursor round the items, at most 50 a tick, in the city view only.
    void process();

    // Cache file.
    bool is_bin_current() const;
    std::vector<uint8_t> write_bin();
    bool read_bin(const uint8_t* data, int32_t size);

    // The build steps after the tables are read, open for the tests.
    void add_dish_items();
    void count_decor();
    void open_layout_archive();

private:
    void load_classes();
    void load_types();
    void load_items();
    void load_themes();
    void sync_counts();
};

extern ItemRes item_res;
