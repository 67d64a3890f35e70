#pragma once
// The interior catalogue bar, global `interior_panel`: the strip across the bottom of the
// screen from which the player furnishes the selected restaurant. Four view tools (move and
// delete items, change and delete rooms) and a close button; main tabs by the kind of room
// selected (or the floor outside rooms), sub-tabs by catalogue group and a grid of the
// entries of the chosen furniture type. Picking an entry puts the city view into the
// placement mode of that entry, or applies a wall or floor texture at once. The left half
// shows the picked entry: a turning 3D preview or a texture swatch, its name, price, rating
// bars and the restaurant kinds it belongs to.
#include "scene/Scene.h"
#include "ui/Button.h"
#include "ui/HelpKeyRects.h"
#include "ui/ScreenTextureHold.h"
#include "ui/VScrollBar.h"
#include "ui/Widget.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class Actor;
class ActorArray;
class BmpRes;
class Group;
class Texture;
class View3D;

class InterIn : public Widget {
public:
    static constexpr int32_t HEIGHT = 183;
    static constexpr int32_t CELL_SIZE = 56, TALL_CELL_HEIGHT = 120, CELL_STEP = 64;
    static constexpr int32_t MAX_MEMBERS = 8;
    static constexpr uint32_t TEXTURE_HOLD_MS = 10000;
    static constexpr float TURN_PER_MS = 0.0003f;
    static constexpr float MAX_DRAG_TURN = 2.9670597f; // 170 degrees
    // Furniture types the clicks and the drawing tell apart.
    enum : int32_t { TYPE_WALLS = 6, TYPE_FLOORS = 7, TYPE_ROOMS = 8 };

    // Where the grid's entries come from and the four filters an entry passes, in the order
    // the grid asks them. The game's tables answer by default; tests give their own.
    class Catalogue {
    public:
        virtual ~Catalogue() = default;
        virtual int32_t entry_count(int32_t type);
        virtual bool is_of_type(int32_t type, int32_t n);
        virtual bool suits_cuisine(int32_t type, int32_t n, int32_t cuisine);
        virtual bool is_available(int32_t type, int32_t n, int32_t room_kind, int32_t firm_kind,
                                  int32_t storey, int32_t storey_count);
        virtual bool is_supplied(int32_t type, int32_t n, const Group* group);
        // The entry's code name (icons and thumbnails are named after it) and display name.
        virtual std::string entry_code(int32_t type, int32_t n);
        virtual std::string entry_name(int32_t type, int32_t n);
    };

    // The picked entry as the left half shows it.
    struct EntryInfo {
        std::string name;
        int32_t price = 0;
        int32_t rating_count = 0;
        int32_t rating_value[2] = {};
        int32_t rating_kind[2] = {}; // 1-3: which of the three ratings (texts 1, 4, 7)
        std::vector<int32_t> themes; // firm kinds in list order
        bool texture_entry = false;  // walls, floors and rooms show a thumbnail or a swatch
        std::string code;
    };

    // ---- state
    int16_t room_kind = 0;
    int16_t main_tab = 0, sub_tab = 0, entry = 0;
    int16_t first_visible = 0;
    uint32_t close_time = 0;
    uint8_t built = 0;
    ScreenTextureHold panel_texture; // slot 0: "InterIn"
    BmpRes* bitmap_set = nullptr;
    Button move_item_button, delete_item_button, change_rooms_button, delete_rooms_button, close_button;
    Scene preview_scene;
    View3D* preview_view = nullptr;
    ActorArray* preview_actors = nullptr;
    Actor* model_actor = nullptr;
    Actor* member_actors[MAX_MEMBERS] = {};
    int16_t member_count = 0;
    std::vector<Button*> main_tabs, sub_tabs, cells;
    VScrollBar scroll_bar;
    Texture* swatch_texture = nullptr;
    int32_t grid_rows = 2, grid_columns = 6; // of the display mode
    Catalogue* catalogue = nullptr;          // null: the game's tables
    uint8_t ready = 0;

    // The bar's rectangle and the help-key areas "CloseInt", "IRoomBld", "IRoomDel" of the tool
    // buttons, renewed from the bar's layout whenever it changes (the tutorial points at them).
    ScreenRect window = {0, 0, -1, -1};
    HelpKeyRects areas;

    InterIn() = default;
    ~InterIn() override;

    int32_t init() override;
    int32_t deinit() override;
    int32_t detect(uint8_t flag) override;
    int32_t disp(uint8_t layer) override;

    void update();
    void select_room(int32_t kind);
    void open();
    // The step of opening that closes the panels the bar does not share the screen with.
    void close_other_panels();
    void close();

    // ---- the catalogue
    void build_main_tabs(bool keep);
    void build_sub_tabs(bool keep);
    void build_grid();
    void layout_grid();
    // What a click on main tab i, sub-tab i or grid cell i (1-based) does.
    void click_main_tab(int32_t i);
    void click_sub_tab(int32_t i);
    void click_cell(int32_t i);
    // The tool buttons' modes: 4 move, 3 delete items, 9 change rooms, 8 delete rooms.
    void click_tool(int32_t mode);
    // The four tools with the view mode each selects.
    struct Tool {
        Button* button;
        int32_t mode;
    };
    std::array<Tool, 4> tools();
    void apply_campaign_locks();
    // The catalogue group of the chosen main tab, the furniture type of the chosen sub-tab and
    // the source row of the chosen cell; 0 when none.
    int32_t main_group() const;
    int32_t sub_type() const;
    int32_t chosen_row() const;
    // A tab's or cell's kind (a main tab's group, a sub-tab's furniture type, a cell's source
    // row) and its rectangle on the screen (empty while the button is not created).
    static int32_t kind_of(const Button* b) { return b ? int32_t(b->user_word_1) : 0; }
    static ScreenRect rect_of(const Button* b) {
        return b && b->created ? ScreenRect{b->x1, b->y1, b->x2, b->y2} : ScreenRect{0, 0, -1, -1};
    }
    // The grid cells the page shows, as positions in `cells` from 0: [first, end).
    int32_t first_shown_cell() const { return first_visible > 0 ? first_visible - 1 : 0; }
    int32_t end_shown_cell() const;
    // The page: cells shown at once, and the cell size of the chosen type.
    int32_t page_rows() const;
    int32_t cell_height() const;
    // The grid's top-left corner on the screen.
    int32_t grid_x() const { return x1 + 352; }
    int32_t grid_y() const { return y1 + 40; }

    // ---- the picked entry
    EntryInfo get_entry_info() const;
    void disp_entry_info(uint8_t layer);
    // Builds the swatch of a texture once (the mask "_alpha_T" coloured by the tiled
    // texture) and draws it at the rectangle's corner; without a mask the texture stretched.
    void disp_texture_swatch(int32_t ax1, int32_t ay1, int32_t ax2, int32_t ay2, const char* texture_name);
    // Copies the tiled colours of `colour` into `mask`, keeping the mask's alpha; false when
    // either cannot be locked for it.
    static bool colour_mask(Texture* mask, Texture* colour);
    void release_swatch();

    // ---- the preview
    void init_preview();
    void deinit_preview();
    void light_preview_scene();
    void clear_preview();
    void refresh_preview();
    void render_preview();
    void remove_preview_actors();
    // Turns the preview by an angle (the camera's heading decreases by it).
    void turn_preview(float angle);
    // The camera framing the picked model from the start distance: nearer by 5 until the
    // figure of size s spans 0.7 of the preview, or the distance reaches 20.
    void frame_preview(float start_distance, float size);
    float preview_span(float size);

    // ---- drawing callbacks
    static int32_t disp_item_cell(Button* button, uint8_t layer);
    static int32_t disp_scroll_bar(ScrollBar* bar, uint8_t layer);

private:
    const Catalogue& source() const;
    Catalogue& source();
    void free_list(std::vector<Button*>& list);
    // The grid's cells are rebuilt by the thousand whenever the page changes: the rooms of the
    // last ones are kept for the next build (a fresh heap block each, with its pages, was
    // most of a build's time) and freed with the panel.
    std::vector<void*> spare_cell_rooms;
    Button* new_cell();
    void take_back_cells();
    void free_spare_cell_rooms();
    Button* new_tab(std::vector<Button*>& list, int16_t x, int16_t y, const char* prefix,
                    const char* disabled, uint32_t value);
    void note_tutorial_fields();
    bool tutorial_gate() const;
    void set_view_mode(int32_t mode);
    void delete_set_ghosts();
    void delete_item_ghost();
    Actor* add_preview_actor(int32_t item, Actor** slot, bool look_up_anim);
};

extern InterIn interior_panel;
