#pragma once
// The recipe book, global `recipe_menu_interface`: a 631 x 407 panel over the city or interior
// view in which the player browses the recipes the company knows, sorted into category tabs
// (the cuisine types of one division at a time), looks at one recipe at a time with its
// figures, its ingredients and its dish turning in a small 3D view, and sets the quality of
// the ingredients the restaurant provides itself. A hand-wired screen: the loader calls `init`
// and `deinit`, the views `disp`, `render_preview`, `disp_overlay` and `render_zoom`, the
// city view its input, the shell's tick `update` whether it is open or not.
#include "core/DynArray.h"
#include "scene/Scene.h"
#include "ui/Button.h"
#include "ui/HelpKeyRects.h"
#include "ui/PopUpWin.h"
#include "ui/ScreenTextureHold.h"
#include "ui/VScrollBar.h"

#include <cstdint>

class Actor;
class ActorArray;
class BmpRes;
class Firm;
class Ingredient;
class Recipe;
class RecipeInfo;
class ScrollBar;
class Texture;
class View3D;

// A category tab with the recipe rows of its list (owner-drawn buttons whose user word is the
// row's recipe position; the down state marks the shown recipe).
struct CategorySlot {
    Button button;
    DynArray rows{int32_t(sizeof(Button*)), 10, 0};

    int32_t count() const { return rows.count; }
    Button* row(int32_t n) const { return *static_cast<Button**>(rows.get(n)); }
};

// One ingredient slot of the shown recipe: the row itself (owner value: the ingredient
// position) and its quality, switch and supplier buttons, placed every frame.
struct IngredientRow {
    Button row_button;
    Button quality_up_button;
    Button quality_down_button;
    Button enable_button;
    Button disable_button;
    Button supplier_button;
    int16_t ingredient = 0; // position in `ingredient_array`
};

// The plain state of the book (reset as a whole by tests and before a screen-mode rebuild).
struct RecipeInState {
    static constexpr int32_t WIDTH = 631, HEIGHT = 407;
    static constexpr int32_t CATEGORIES = 15;
    static constexpr int32_t LIST_ROWS = 6;
    static constexpr uint32_t TEXTURE_HOLD_MS = 10000;
    static constexpr uint32_t ZOOM_BLOCK_MS = 500; // after the list closes, no zoom click
    static constexpr int32_t ZOOM_WIDTH = 300, ZOOM_HEIGHT = 340;

    int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    BmpRes* panel_set = nullptr;   // "RECIPGEN"
    BmpRes* preview_set = nullptr; // "RECIPREV", the recipe pictures
    int16_t division = 0;          // whose category tabs show; 0 until first set
    int16_t list_pos = 0;          // of the shown recipe in the current category's list
    int32_t current_category = -1; // 0-14, -1 none
    int32_t current_recipe = 0;    // recipe position, 0 none
    float shown_price = 0;
    int16_t category_recipe[CATEGORIES] = {};
    uint32_t close_time = 0; // frame clock of the last close; 0 textures released
    uint32_t list_close_time = 0;
    uint32_t last_update_time = 0; // the turning dish's clock
    uint8_t is_open = 0;
    uint8_t list_open = 0;
    uint8_t menu_mode = 0;       // 1: only the dishes of the selected restaurant's menu
    uint8_t set_menu_target = 0; // 1 or 2: a dish is chosen for that set menu of the food menu
    uint8_t view_only = 0, offer_mode = 0, browse_mode = 0;
    // Opened from the ingredient purchase, which keeps it open until the purchase closes.
    uint8_t opened_from_purchase = 0;

    // What the tutorial steps read, renewed at every draw: the panel, the state (2 while the
    // dish's zoom is open, else 1), its controls by help key ("PrevReci", "NextReci",
    // "ReciInPr" the dish preview, "RcList" the list area, "RcFirst" the open list's first
    // row, "RcAdd" the add button, "RcSelect" the list header) and the shown rows by recipe code.
    ScreenRect window = {0, 0, -1, -1};
    uint8_t state = 1;
    HelpKeyRects buttons;
    HelpKeyRects list_entries;
};

class RecipeIn : public RecipeInState {
public:
    Button duplicate_button, close_button, add_to_menu_button, open_menu_button;
    Button all_recipes_tab, menu_recipes_tab, prev_division_button, next_division_button;
    Button contest_button, contest_prev_button, contest_next_button;
    Button prev_recipe_button, next_recipe_button;
    VScrollBar list_scroll_bar;
    PopUpWin duplicate_popup, zoom_popup, message_popup;
    ScreenTextureHold textures; // 0 "RECIPGEN", 1 "RECIPREV"
    Texture* menu_texture = nullptr;

    Scene plate_scene;
    View3D* view3d = nullptr;
    View3D* zoom_view3d = nullptr;
    ActorArray* actors = nullptr;
    Actor* dish_actor = nullptr;
    Actor* plate_actor = nullptr;
    int32_t dish_slot = 0, plate_slot = 0;

    CategorySlot category_slots[CATEGORIES];
    DynArray* base_rows = nullptr;
    DynArray* extra_rows = nullptr;

    RecipeIn() = default;
    RecipeIn(const RecipeIn&) = delete;
    RecipeIn& operator=(const RecipeIn&) = delete;
    ~RecipeIn() { deinit(); }

    // ---- life, opening and the tick
    void init();
    void deinit();
    // Everything released and the plain state back to a fresh book.
    void reset();
    void open(int16_t cuisine_class, int16_t type, int16_t recipe_id, int16_t recipe_pos, int16_t min_ingredients,
              int16_t ingredient_count, const int16_t* ingredient_ids);
    void open_for_current_firm();
    // Browsing over the ingredient window, which keeps the book open until it closes.
    void open_browse();
    // The event script's entry: the company's recipes of that recipe id.
    void open_recipe(int32_t recipe_id);
    // The dish-offer dialog's entry: the company's variants of the customer's favourite recipe.
    void open_for_offer(int16_t recipe_id) {
        open_recipe(recipe_id);
        offer_mode = 1;
    }
    void show_recipe(int32_t recipe_pos);
    void reset_view();
    void free_lists();
    void update();
    void close();
    void set_division(int16_t d);

    // ---- lists and the shown recipe
    void build_lists(int16_t cuisine_class, int16_t type, int16_t recipe_id, int16_t recipe_pos,
                     int16_t min_ingredients, int16_t ingredient_count, const int16_t* ingredient_ids);
    void build_menu_lists();
    int16_t get_list_recipe(int32_t n) const;
    void load_recipe_view();
    static int32_t compare_rows(const void* a, const void* b);

    // ---- the dish preview
    void init_lights();
    void clear_preview();
    // The dish and plate taken out of the scene and the actor array; the lights stay.
    void remove_preview_actors();
    void render_preview();
    void render_zoom();

    // ---- drawing
    void disp(uint8_t layer);
    void disp_recipe_page(uint8_t layer);
    void disp_ingredient_rows(uint8_t layer);
    void disp_overlay(uint8_t layer);
    void disp_late(uint8_t layer) { disp_overlay(layer); }
    void disp_list(uint8_t layer);
    // Draws the marks leftwards from (right - 24, bottom - 24); gives their left edge and top.
    void disp_cuisine_marks(int32_t right, int32_t bottom, int32_t recipe_pos, int32_t& left, int32_t& top);
    void set_help_areas();
    bool can_change_ingredient(int32_t position) const;
    void set_appliance_help(int32_t x, int32_t y, int32_t item_type);
    // A drag of (dx, dy) pixels turns the view's camera about the dish: heading by dx,
    // tilt by dy within 20 to 90 degrees; `reversed` turns the heading the other way.
    static void turn_camera(View3D* view, int32_t dx, int32_t dy, bool reversed);
    bool is_ingredient_supplied(int32_t position) const;
    static int32_t draw_list_row(Button* row, uint8_t layer);
    static int32_t draw_scroll_bar(ScrollBar* bar, uint8_t layer);

    // ---- ingredient rows
    void build_ingredient_rows();
    void free_ingredient_rows(DynArray* list);
    static int32_t draw_ingredient_row(Button* row, uint8_t layer);
    bool detect_ingredient_rows();

    // ---- input
    bool detect_list();
    int32_t detect();
    int32_t detect_if_active(uint8_t already_handled) { return is_open && !already_handled ? detect() : 0; }
    void refresh_recipe();
    // The shown recipe onto the selected restaurant's menu, or onto its set menu when the book
    // was opened for one; a message tells what became of it.
    void add_to_menu();
    bool is_visible() const { return is_open != 0; }

    // ---- helpers shared by the parts of the book
    Recipe* get_recipe() const;
    static RecipeInfo* info_of(const Recipe* recipe);
    // The category (0-based) of a recipe for the selected restaurant, -1 when none in play.
    static int32_t category_of(const Recipe* recipe);
    static Firm* selected_firm();
    CategorySlot* current_slot();
    const CategorySlot* current_slot() const;
    bool any_popup_open() const;
    bool in_contest_round() const;
    // The interior view shows a contest whose round runs (state 3 or 4).
    static bool contest_round_running();
    void select_first_row(int32_t category);
    // Each row of the category down exactly when it shows that recipe.
    void mark_rows(int32_t category, int32_t recipe_pos);
    void free_rows(CategorySlot& slot);
    void remember_areas();

private:
    void init_buttons();
    void init_view(View3D*& view, int32_t left, int32_t top, int32_t right, int32_t bottom);
    void turn_camera(View3D* view, float elapsed_ms);
};

extern RecipeIn recipe_menu_interface;
