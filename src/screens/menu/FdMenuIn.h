#pragma once
// The food-menu book, global `food_menu_interface`: an open book over the city view in which
// the player edits the food menu of the restaurant selected there. Its cover shows the
// restaurant's name and the menu's discount; its pages list the dishes by cuisine type, the
// beverages by kind and the two set menus, each line with its price. A hand-wired screen: the
// loader calls init and deinit, the city view detect, disp and render_turn, the tick update.
#include "core/DynArray.h"
#include "scene/Scene.h"
#include "ui/Button.h"
#include "ui/HelpKeyRects.h"
#include "ui/PopUpWin.h"
#include "scene/WorldObject.h"

#include <cstdint>
#include <vector>

class ActorArray;
class ActorDef;
class Actor;
class BmpRes;
class FdMenuLine;
class Firm;
class Font2D;
class FoodMenu;
class RenderTargetTexture;
class Texture;
class View3D;
struct Color;

// The lines of one section and the pages it occupies (-1 both when it has none).
struct FdMenuSection {
    int32_t first_page = 0;
    int32_t last_page = 0;
    DynArray lines{sizeof(FdMenuLine*), 10, 0};

    int32_t count() const { return lines.count; }
    FdMenuLine* line(int32_t n) const { return *static_cast<FdMenuLine**>(lines.get(n)); }
};

class FdMenuIn {
public:
    static constexpr int32_t WIDTH = 570, HEIGHT = 420;
    static constexpr int32_t SECTION_COUNT =
        20; // 0 stays empty; 1-15 cuisine types, 16-17 beverages, 18-19 set menus
    static constexpr int32_t BEVERAGE_SECTION = 16; // the cold drinks; 17 the hot ones
    static constexpr int32_t SET1_SECTION = 18, SET2_SECTION = 19;
    static constexpr int32_t LINE_TOP = 95;           // below y0
    static constexpr int32_t ITEM_LINES_PER_PAGE = 3; // dishes and beverages
    static constexpr int32_t SET_LINES_PER_PAGE = 4;
    static constexpr uint32_t TEXTURE_HOLD_MS = 10000;
    static constexpr float SMALL_STEP = 0.2f, LARGE_STEP = 1.0f;
    static constexpr int32_t DISCOUNT_STEP = 5, DISCOUNT_MAX = 80;

    int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;                     // the control strip under the book
    int16_t book_x1 = 0, book_y1 = 0, book_x2 = 0, book_y2 = 0; // the book, renewed every tick

    Button title_button, title_prev_button, title_next_button;
    Button text_button, text_prev_button, text_next_button;
    Button background_button, background_prev_button, background_next_button;
    Button detail_button, beverage_button, add_button, delete_button;
    Button prev_page_button, next_page_button;
    Button discount_button, discount_up_button, discount_down_button;
    Button set1_price_up_button, set1_price_down_button, set2_price_up_button, set2_price_down_button;
    Button close_button;

    PopUpWin confirm_popup;
    Texture* book_texture = nullptr; // "FOODMENU" while held
    BmpRes* bitmap_set = nullptr;
    int16_t background_style = 0; // a `food_menu_bg_res` record
    int16_t title_style = 1;      // 1-4
    int16_t text_style = 1;       // 1-3
    int16_t menu_id = 0;          // the shown menu in `food_menu_array`, 0 none
    int16_t page_count = 0;
    int16_t left_page = 0; // odd, or 0 for the cover
    uint32_t close_time = 0;
    uint8_t is_open = 0;

    Scene book_scene;
    View3D* book_view = nullptr;
    ActorArray* turn_actors = nullptr;
    Actor* turn_actor = nullptr;
    ActorDef* turn_model = nullptr;
    int32_t turn_kind = 0; // 0 none, 1 back two pages, 2 forward two, 3 back to the cover, 4 open from it
    uint32_t turn_start = 0;
    WorldObject turn_owner;          // the page actor's owner, of kind -1 (the real clock)
    std::vector<uint8_t> turn_marks; // per vertex of the page mesh: its back face mapped
    RenderTargetTexture* front_texture = nullptr;
    RenderTargetTexture* canvas_texture = nullptr;
    RenderTargetTexture* scaled_page_texture = nullptr; // the revealed page at its own size

    FdMenuSection sections[SECTION_COUNT];
    // Rooms of freed lines, chained through their first word: the lines are built anew on
    // every opening and after each deletion, and taking these rooms again keeps a long menu
    // from going back to the heap each time. Released by `release_spare_lines`.
    void* spare_line_rooms = nullptr;

    // What the tutorials read: the book's rectangle, its controls by help key as last drawn
    // ("FdTitle" the title area, "FdDishes" the lines of the shown spread), and whether the
    // book takes the Esc key itself this tick.
    ScreenRect window = {0, 0, -1, -1};
    HelpKeyRects buttons;
    uint8_t takes_escape = 0;

    // A failed render is reported once per opening; a lost device is waited out silently.
    uint8_t render_error_shown = 0;

    FdMenuIn() = default;
    FdMenuIn(const FdMenuIn&) = delete;
    FdMenuIn& operator=(const FdMenuIn&) = delete;
    ~FdMenuIn() { deinit(); }

    // ---- life and the owners' entries
    void init();
    void deinit();
    void set_menu(int16_t id) { menu_id = id; }
    void open();
    void close_popups();
    void close_sub_windows();
    void close();
    void update();
    void disp(uint8_t layer, uint8_t frame_flag = 1);
    // The confirmation over the book, drawn in the city view's pop-up pass.
    void disp_popups(uint8_t layer);
    int32_t detect();
    void render_turn();

    // ---- lines and pages
    void build_lines(int16_t id);
    void paginate(int16_t id);
    // Opens the book at the section's first page (the left page of its spread), at once; the
    // cover when the section has no page.
    void show_section(int32_t section);
    int16_t find_recipe_page(int16_t recipe) const;
    void clear_selection();
    void free_lines();
    void release_spare_lines();

    // ---- drawing
    void draw_book(uint8_t layer, uint8_t frame_flag);
    void draw_pages(uint8_t layer);
    void draw_page(int32_t page, uint8_t layer);
    void draw_page_lines(int32_t page, uint8_t layer);
    static int32_t draw_dish_line(Button* button, uint8_t layer);
    static int32_t draw_beverage_line(Button* button, uint8_t layer);
    static int32_t draw_set_line(Button* button, uint8_t layer);

    // ---- input
    int32_t detect_book();

    // ---- helpers shared by the parts of the book
    static Font2D* title_font(int32_t style);
    static Font2D* text_font(int32_t style);
    static uint32_t text_colour(int32_t background);
    static BmpRes* background_set(int32_t background);
    void take_textures(int32_t background);
    void release_textures();
    void remove_turn_actor();

    // ---- the 3D page turns (with the game option on)
    void set_turn(int32_t kind) { turn_kind = kind; }
    // The page model flips over the book: its face turning away copied from the screen, the
    // face coming into view drawn off-screen. Without its model or animations the turn is
    // given up and the pages change at once.
    void start_page_turn();
    // The animation a kind plays (the action number of the page model's animation set).
    static int16_t turn_animation(int32_t kind);
    // The length in ms of the kind's animation, 0 without a page model.
    float turn_length(int32_t kind) const;
    bool turn_finished() const;
    void capture_turning_page();
    void render_revealed_page();
    // The turn over (or given up): the page actor gone, the pages at the kind's destination.
    void finish_turn();
    // The left page a kind leads to.
    int16_t turn_destination(int32_t kind) const;
    void set_scene_bounds();
    FoodMenu* get_menu() const;
    Firm* get_menu_firm() const;
    // The line selected on the shown spread, null when none.
    FdMenuLine* selected_line() const;
    bool is_page_shown(int32_t page) const {
        return left_page > 0 && (page == left_page || page == left_page + 1);
    }
    int32_t origin_x() const;
    int32_t origin_y() const;
    int32_t centre_x() const;

private:
    FdMenuLine* new_line(int32_t kind, int32_t index, Button::DrawCallback painter);
    void view_detail(FdMenuLine* line);
    void delete_selected();
    void step_price(FdMenuLine* line, float step);
    void handle_price_box(FdMenuLine* line, bool price_acted, bool& key_taken);
    void set_line_price(FdMenuLine* line, float price);
    float line_price(const FdMenuLine* line) const;
    void pick_background(int32_t direction);
    void open_picker(Button& toggle, Button& prev, Button& next);
    bool escape_would_act() const;
    void note_buttons();
};

extern FdMenuIn food_menu_interface;
