#pragma once
// The sandbox set-up, global `sand_box_panel`: two pages on a panel along the left edge (the
// player's name, cuisine and chef; then the company name, colour, capital, cities and
// restaurant type) with a small 3D stage to the right of it that shows the chosen chef or
// restaurant. Play ends the game in progress and builds a free game from the choices.
#include "item/ModelRes.h"
#include "scene/Color.h"
#include "scene/ViewCamera.h"
#include "ui/Button.h"
#include "ui/HelpKeyRects.h"
#include "ui/ScreenTextureHold.h"
#include "ui/TextBox.h"
#include "ui/VScrollBar.h"
#include "ui/Widget.h"

#include <cstdint>
#include <vector>

class Actor;
class ActorArray;
class ActorDef;
class BmpRes;
class Scene;
class View3D;
class WorldObject;

class SandBoxP : public Widget {
public:
    // The main menu button of page 1: (6, screen height - 70).
    static constexpr ScreenRect MAIN_MENU_BUTTON = {6, -70, 45, -31};
    static constexpr int32_t PLAYER_NAME_LEN = 24;
    static constexpr int32_t COMPANY_NAME_LEN = 63;
    static constexpr int32_t CUISINE_COUNT = 6;
    static constexpr int32_t COLOUR_COUNT = 5;
    static constexpr int32_t DEFAULT_MONEY = 500000;
    static constexpr int32_t MONEY_STEP = 10000;
    static constexpr int32_t NAME_ROWS = 10; // rows of the dropped-down preset list
    // The preview stage's left and top edge; it reaches the right edge and 31 above the bottom.
    static constexpr int32_t PREVIEW_LEFT = 250, PREVIEW_TOP = 61, PREVIEW_BOTTOM_GAP = 31;
    enum Colour : uint8_t { BLUE, BROWN, RED, GREEN, YELLOW };

    BmpRes* bitmaps = nullptr;
    ScreenTextureHold textures; // slot 0 "SandBoxP", slot 1 "gradient"
    uint32_t close_time = 0;
    uint8_t page = 1;
    int32_t input_frame = -1; // the frame whose input the page last answered

    // Page 1: cuisine buttons by class (class c at c - 1), chef arrows, name box, main menu, next.
    Button cuisine_buttons[CUISINE_COUNT];
    Button prev_chef_button, next_chef_button, main_menu_button, next_button;
    TextBox player_name_box;
    // Page 2.
    TextBox company_name_box;
    Button prev_name_button, next_name_button;
    Button colour_buttons[COLOUR_COUNT];
    Button money_minus_button, money_plus_button, back_button, play_button;
    VScrollBar name_scroll;

    // The choices the game creation reads.
    char player_name[PLAYER_NAME_LEN + 1] = {};
    char company_name[COMPANY_NAME_LEN + 1] = {};
    uint8_t cuisine = 2;
    uint8_t restaurant_type = 1;
    int16_t chef_index = 0;
    int32_t money = DEFAULT_MONEY;
    int16_t name_index = 0;
    uint8_t name_list_open = 0;

    // The list rows: each button's tag is its record (preset name, city, firm kind).
    std::vector<Button*> name_list, city_list, type_list;
    std::vector<int16_t> chef_models; // unique-model ids of `model_res`
    ViewCamera saved_camera{};
    uint8_t camera_saved = 0;
    int32_t held_anim_sets[2] = {};    // the sets of "SandBox" and "SandBox2" while shown, 0 none
    int32_t held_anim_indices[2] = {}; // their files within those sets

    // The preview stage.
    Scene* preview_scene = nullptr;
    View3D* preview_view = nullptr;
    ActorArray* preview_actors = nullptr;
    Actor* preview_chef = nullptr;
    UnitModelOwner chef_owner; // the chef's actor's owner, standing for its shared look record

    SandBoxP() = default;
    ~SandBoxP() override;

    int32_t init() override;
    int32_t deinit() override;
    int32_t detect(uint8_t already_handled) override;
    int32_t disp(uint8_t layer) override;
    // The overlay groups over the preview: the choice arrow and the type panel, then the
    // dropped-down preset list over everything.
    void disp_popups(uint8_t layer) {
        disp_choice_arrow(layer);
        disp_type_panel(layer);
    }
    void disp_late(uint8_t layer) { disp_name_list(layer); }
    void disp_choice_arrow(uint8_t layer);
    void disp_type_panel(uint8_t layer);
    void disp_name_list(uint8_t layer);

    // Shown: the visible flag alone, created or not (the shell asks before the screens exist).
    bool is_visible() const { return visible != 0; }
    void open();
    void close();
    void update();

    // Lists.
    void build_city_list();
    void build_chef_list();
    void build_type_list();
    void build_name_list();
    void select_default_city();
    void free_list(std::vector<Button*>& list);
    // Page changes and the input steps the pages share.
    void enable_page_controls();
    void go_to_page_2();
    void go_to_page_1();
    void step_chef(int32_t delta);
    void step_money(int32_t delta);
    void step_name(int32_t delta);
    void choose_name(int32_t index);
    void set_player_name(const char* text);
    void set_company_name(const char* text);
    // The bounds of the capital, read once from [SANDBOX] MINMONEY and MAXMONEY.
    static int32_t min_money();
    static int32_t max_money();
    // The city to select for a cuisine class; the city table's record name.
    static const char* default_city_name(int32_t cuisine_class);
    // Whether a text holds a character that is not white space.
    static bool has_text(const char* s);
    // Copies a text into a field of that size (terminator included), cut on a character
    // boundary of the code page.
    static void copy_cut(char* dest, int32_t size, const char* src);
    int32_t selected_colour() const;
    bool is_city_selected(int32_t city_res_id) const;

    // The game creation.
    void start_game();
    int32_t create_sandbox_world();
    void add_player_chef(int32_t occupier_recno);
    void add_start_recipes();
    // The suppliers, furniture suppliers and performance groups the player's company knows at
    // the start, and the mysterious items it holds, from the tuning section SANDBOX (keys
    // SUPPLIER, FSUPPL, PERFGRP and MYSITEM: codes separated by commas). A missing key gives
    // none of that kind; a code no table holds is passed over.
    static void add_start_holdings();
    static Color company_colour(int32_t colour);
    static Color ai_colour(int32_t colour);
    // The start city: the type's home city when selected, else the selected row nearest the end.
    int32_t start_city() const;

    // The preview stage.
    void init_preview();
    void deinit_preview();
    void setup_preview_lights();
    void build_preview();
    void set_preview_camera();
    void apply_preview_camera(float tx, float ty, float tz, float heading, float tilt, float distance);
    void rotate_preview();
    void render_preview();
    void clear_preview();
    void remove_preview_actor(Actor* actor);
    Actor* add_stage_actor(ActorDef* model, WorldObject* owner, int32_t owner_type);
    void show_stage_actor(Actor* actor, float x, float y, float z);
    // The angles after a drag of (dx, dy) pixels from where the button went down.
    static void drag_angles(float& heading, float& tilt, int32_t dx, int32_t dy);
};

extern SandBoxP sand_box_panel;
