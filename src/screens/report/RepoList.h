#pragma once
// The lists tab of the report centre, global `report_list_panel`: six lists behind a row of list
// buttons (the player's restaurants, suppliers, star chefs, popular food, performers and
// furniture suppliers), one shown at a time. The restaurant list pages its chosen columns
// across four slots, sorts by a slot's column and filters by city; the column chooser over it
// picks the columns. Every figure is read from the game at draw time.
#include "ui/Button.h"
#include "ui/HScrollBar.h"
#include "ui/HelpKeyRects.h"
#include "ui/ScreenTextureHold.h"
#include "ui/VScrollBar.h"
#include "ui/Widget.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class BmpRes;
class Firm;
class Group;
class ScrollBar;

class RepoList : public Widget {
public:
    enum : int16_t {
        LIST_RESTAURANTS = 0,
        LIST_SUPPLIERS = 1,
        LIST_STAR_CHEFS = 2,
        LIST_POPULAR_FOOD = 3,
        LIST_PERFORMERS = 4,
        LIST_FURNITURE_SUPPLIERS = 5,
    };
    static constexpr int32_t LIST_COUNT = 6;
    static constexpr int32_t COLUMN_COUNT = 26;      // the optional columns, ids 1 to 26
    static constexpr int32_t VISIBLE_LINES = 13;     // rows of the restaurant table
    static constexpr int32_t CHOOSER_LINES = 27;     // the chooser's lines, 16 the heading
    static constexpr uint32_t TEXTURE_DELAY = 10000; // ms the textures outlive a close

    // A restaurant of the list by its place, with the restaurant's record number kept beside it
    // so that a list whose places shifted is noticed.
    struct RestaurantRow {
        int16_t city = 0, position = 0;
        int16_t firm_recno = 0;
    };
    // One entry of the city drop-down: city 0 is all cities; row -1 when hidden.
    struct CityChoice {
        Button button;
        int16_t city = 0;
        int16_t row = 0;
        uint8_t shown = 0;
    };

    int16_t list_kind = LIST_RESTAURANTS;
    Button list_buttons[LIST_COUNT];
    ScreenTextureHold textures; // "REPOLIST", "CFACE", "RECIPREV", "PERFIN"
    BmpRes *bitmap_set = nullptr, *face_set = nullptr, *recipe_set = nullptr;
    Group* player_group = nullptr;

    // ---- the restaurant list and its column chooser
    int16_t column_ids[COLUMN_COUNT + 1] = {};
    int16_t column_count = COLUMN_COUNT;
    Button column_buttons[COLUMN_COUNT + 1]; // 1 to 26
    Button customise_button, chooser_close_button;
    Button sort_buttons[4];
    Button city_prev_button, city_next_button;
    VScrollBar row_bar;
    HScrollBar column_bar;
    VScrollBar chooser_bar;
    int16_t group_filter = 1, city_filter = 0;
    int16_t sort_column = 0;
    uint8_t sort_forward = 1;
    uint8_t city_drop_open = 0;
    uint8_t customise_open = 0;
    std::vector<RestaurantRow> restaurant_rows;
    std::vector<CityChoice> city_choices;

    // ---- the other lists' widgets
    uint8_t supplier_rows_counted = 0;
    int32_t supplier_row_count = 0;
    VScrollBar supplier_bar, left_bar, right_bar, performer_bar, furni_supplier_bar;
    Button performer_strip_left, performer_strip_right, furni_strip_left, furni_strip_right;
    std::vector<std::unique_ptr<Button>> star_chef_rows, popular_food_rows;
    int16_t selected_star_chef = 0, selected_popular_food = 0;
    // Row buttons keep their group's or supplier's record number in `user_word_1`.
    std::vector<std::unique_ptr<Button>> performer_rows, furni_supplier_rows;
    int16_t selected_performer = 0, performer_first_item = 0;
    std::vector<int16_t> performer_items; // item records suited to the selected group, highest first
    int16_t selected_furni_supplier = 0, furni_first_item = 0;

    // What the tutorial steps read: the list buttons by help key ("ReReLst" ... "ReFSpLst") where
    // the last draw placed them, the rows of the list shown by the name they show, and the name
    // of the row pressed last (empty for none).
    HelpKeyRects buttons;
    HelpKeyRects rows;
    char pressed_row[HelpKeyRects::KEY_LEN + 1] = {};

    RepoList() = default;
    ~RepoList() override {
        if (created) destroy();
    }

    int32_t init() override;
    int32_t deinit() override;
    int32_t detect(uint8_t already_handled) override;
    int32_t disp(uint8_t layer) override;

    void open();
    void show();
    void close();
    void update();
    // The city view's second pass over every panel: the column chooser and the city drop-down.
    void disp_overlays(uint8_t layer);
    void disp_late(uint8_t layer) { disp_overlays(layer); }

    // A furniture supplier's kinds from its last to its first, joined with ", " and cut at 400
    // characters; empty for a supplier that does not exist.
    static std::string furni_supplier_kinds(int32_t supplier_recno);

    static int32_t draw_vscroll_skin(ScrollBar* bar, uint8_t layer);
    static int32_t draw_hscroll_skin(ScrollBar* bar, uint8_t layer);

    // ---- the lists' four operations, called through the frame's table
    void run_setup(int32_t kind);
    void build_restaurant_list();
    void disp_restaurant_rows();
    void disp_restaurant_texts();
    int32_t detect_restaurant_rows();
    void build_supplier_rows();
    // The supplier list's rows: the offers of the known suppliers the list shows.
    int32_t count_supplier_rows() const;
    void disp_supplier_rows();
    void disp_supplier_texts();
    int32_t detect_supplier_rows();
    void build_star_chef_rows();
    void disp_star_chef_rows();
    void disp_star_chef_texts();
    int32_t detect_star_chef_rows();
    void build_popular_food_rows();
    void disp_popular_food_rows();
    void disp_popular_food_texts();
    int32_t detect_popular_food_rows();
    void build_performer_rows();
    void select_performer(int32_t group_type);
    void disp_performer_rows();
    void disp_performer_texts();
    int32_t detect_performer_rows();
    void build_furni_supplier_rows();
    void disp_furni_supplier_rows();
    void disp_furni_supplier_texts();
    int32_t detect_furni_supplier_rows();

    // ---- the restaurant list
    void rebuild_restaurant_rows(bool force);
    bool is_row_shown(int32_t row) const;
    // The row's restaurant: its place, a place past its city's list read as the first.
    Firm* resolve_row(int32_t row) const;
    int32_t shown_row_count() const;
    void disp_restaurant_row(int32_t top, int32_t row);
    void disp_restaurant_cell(int32_t x, int32_t y, int32_t column, int32_t row);
    void draw_icon_row(int32_t x, int32_t y, float value, bool half, int32_t kind);
    // Quality (0 to 100 a star per 20) as stars from x, 13 px apart, 7 px beyond five stars;
    // no star starts once x passed `stop_x`.
    static void draw_quality_stars(int32_t x, int32_t y, float quality, int32_t stop_x);
    static const char* get_column_name(int32_t column, int32_t form);
    void sort_rows(int32_t column);
    int32_t find_city_choice() const;
    void build_city_choices();
    void disp_city_choices();
    void disp_city_choice_texts();
    int32_t detect_city_choices();
    void page_city(bool forward);
    // The column a slot (0 to 3) shows at the column bar's position; 0 for none past slot 0.
    int32_t slot_column(int32_t slot) const;

    // ---- the column chooser
    void disp_chooser();
    void disp_chooser_texts();
    int32_t detect_chooser();
    void update_columns();

private:
    // The six picture cells of the performer and furniture-supplier strips from the first item:
    // `picture_of(t)` names item t's picture and display name, false past the list.
    template <class PictureOf> void disp_item_strip(int32_t first, int32_t count, PictureOf picture_of);
    void note_button_rects();
    void set_city_filter(int32_t city);
};

extern RepoList report_list_panel;
