#pragma once
// A bitmap set: the named rectangles of interface textures that one screen draws from,
// authored as a table of "RESOURCE\INTERFAC.SET" and cached as "RESOURCE\BMP_<set>.BIN".
#include <cstdint>
#include <vector>

class File;

#pragma pack(push, 1)
struct BmpEntry {
    char name[9];                           // at most 8 characters
    char texture[33];                       // texture file name, at most 32 characters
    int16_t src_x1, src_y1, src_x2, src_y2; // inclusive; -1 for the texture's edges
    int16_t rotation;                       // quarter turns
    int16_t width, height;                  // nominal size in screen pixels
};
#pragma pack(pop)
static_assert(sizeof(BmpEntry) == 56, "bitmap entry layout");

class BmpRes {
public:
    static constexpr int HEADER_SIZE = 9;

    uint8_t loaded = 0;
    int32_t count = 0;
    BmpEntry* entries = nullptr; // owned
    // The set a global bitmap set is named for ("MAINMENU"); null for a set of a screen's own.
    const char* set_name = nullptr;

    BmpRes() = default;
    explicit BmpRes(const char* name) : set_name(name) {}
    BmpRes(const BmpRes&) = delete;
    BmpRes& operator=(const BmpRes&) = delete;
    ~BmpRes() { free(); }

    // From the cache when it is current, else from the set's table (rewriting the cache
    // while "GENBIN.SYS" is present).
    void load(const char* set_name);
    // The entries go; the count stays as it was.
    void free();
    // The first entry of that name, ignoring case; null when absent or the set holds nothing.
    BmpEntry* find(const char* name) const;
    bool is_bin_current(const char* set_name) const;
    void load_from_table(const char* set_name);
    void write(File& file) const;
    // Reads a cache from the open file; false when its length does not match its count.
    bool read(File& file);
    BmpEntry* get(int32_t n) const { return entries + (n - 1); }
    int32_t equals_file(File& file) const;

private:
    // The index `find` searches: entry numbers (0 an empty slot) placed by their names' hash,
    // case ignored, the first of equal names only. Made again by the first search after the
    // entries change (another block or count) or go.
    mutable std::vector<int32_t> name_slots;
    mutable uint32_t slot_mask = 0;
    mutable const BmpEntry* indexed_entries = nullptr;
    mutable int32_t indexed_count = 0;

    void index_names() const;
};

// "RESOURCE\BMP_<set>.BIN"
void bmp_res_cache_name(const char* set_name, char* out, int out_size);

// The sets of the loading screen and of the front-end screens, loaded with the interface.
extern BmpRes progress_res, main_menu_res, select_campaign_panel_res, option_menu_res;

// The sets of the other screens, loaded with the interface (see `Game::load_interface_bitmaps`).
extern BmpRes recipe_menu_res, recipe_preview_res, ingredient_preview_res, food_menu_res, game_option_res,
    beverage_panel_res, chef_assignment_res, supplier_panel_res, top_bar_res, bottom_bar_res, chef_panel_res,
    chef_hire_list_res, customer_panel_res, restaurant_panel_res, mini_map_res, adventure_panel_res,
    chef_face_res, chef_face_small_res, chef_portrait_res, end_of_month_report_res, report_panel_res,
    report_management_res, report_list_res, report_report_res, report_goal_res, interior_panel_res,
    win_lose_screen_res, beverage_preview_res, close_panel_res, tips_panel_res, buy_ingredients_panel_res,
    building_resturant_build_detail_res, building_resturant_franchise_res, building_resturant_independent_res,
    building_resturant_rename_rt_res, upgrade_exterior_panel_res, message_panel_res, item_detail_panel_res,
    performance_panel_res, game_option_ex_res, place_view_bmp_res, cook_cont_step1_res, cook_cont_cs_res,
    cook_cont_score_res, cook_cont_winlose_res, cook_cont_winlose_chef_res, cook_cont_minigame1_res,
    cook_cont_minigame2_res, cook_cont_minigame3_res, cook_cont_minigame4_res, cook_cont_minigame5_res,
    sand_box_panel_res, offer_favor_food_panel_res, customer_dialog_res, customer_select_chef_res,
    demo_screen_res, tile_game_res, mysterious_item_preview_res;
// The credits' pages: an array of one set, "CREDITS0".
extern BmpRes credits_screen_res[1];
