#pragma once
// The staff screen, global `chef_panel`: the staff of the restaurant selected in the city view,
// one chef or staff member at a time (pages 0 and 2) or all of them in one list grouped by kind
// (page 3), with hiring, firing, salaries, transfers, apprentices and mysterious items as the
// commands of its lower half. A hand-wired screen: the loader calls `init` and `deinit`, the
// city view `disp`, `detect` and `render_preview`, the shell's tick `update` whether it is open
// or not. Its layout is fixed at 640 x 480 from the screen's top-left corner; only the panel
// rectangle and the lists' bottom edge follow the screen height.
#include "core/FixedStr.h"
#include "scene/Scene.h"
#include "screens/staff/UnitPortrait.h"
#include "ui/Button.h"
#include "ui/HelpKeyRects.h"
#include "ui/PopUpWin.h"
#include "ui/ScreenTextureHold.h"
#include "ui/VScrollBar.h"

#include <cstdint>
#include <functional>
#include <vector>

class Actor;
class ActorArray;
class BmpRes;
class DynArray;
class Firm;
class Group;
class ScrollBar;
class Unit;
class UnitChef;
class UnitStaff;
class View3D;
struct StaffInfo;
struct InventoryEntry;

// Everything of the screen that is plain state (copied as a whole when the screen is reset).
struct ChefInState {
    enum : int16_t { CHEFS_PAGE = 0, STAFF_PAGE = 2, STAFF_LIST_PAGE = 3 };
    enum : int16_t {
        NO_ACTION = 0,
        HIRE_ACTION = 1,
        FIRE_ACTION = 2,
        TRANSFER_ACTION = 3,
        SALARY_ACTION = 4,
        INVENTORY_ACTION = 5,
        STATUS_ACTION = 6,
        ATTACH_ACTION = 7,
        DETACH_ACTION = 8,
        MYSTERY_ACTION = 9,
    };
    static constexpr int32_t TYPE_GROUPS = 12;     // staff list groups: unit types 2 to 13
    static constexpr int32_t CUISINE_TYPES = 15;   // recipe-skill lists by cuisine type
    static constexpr int32_t APPLICANT_TYPES = 10; // applicant lists: unit types 2 to 11
    static constexpr int32_t LINE_HEIGHT = 16;     // every list line
    static constexpr int32_t LIST_TOP_Y = 112;     // the staff list's first line

    // A row of a list that carries a value: a button and, on the staff list, the member's unit
    // id and position in the restaurant's unit list.
    struct ListRow {
        Button button;
        int16_t unit_id = 0;
        int16_t position = 0;
        // Applicant rows: the staff record; skill rows: the recipe id and the skill.
        int16_t value = 0, value_2 = 0;
    };
    // One group of a grouped list: its rows, its header line (-1 while no earlier group has
    // rows) and its open byte.
    struct RowGroup {
        std::vector<ListRow> rows;
        int16_t first_line = -1;
        uint8_t open = 1;
        int16_t count() const { return int16_t(rows.size()); }
    };
    // A city of the transfer target list with one child button per restaurant of the player
    // there (the child's user word is the restaurant's position in the player's company).
    struct CityRow {
        Button header;
        std::vector<Button> children;
        int16_t first_line = 0;
        uint8_t expanded = 0;
    };

    uint32_t close_tick = 0; // frame-clock ms of the last close, stamped by the closer; 0 none
    uint8_t chef_choice_valid = 0;
    uint8_t staff_choice_valid = 0;
    int16_t selected_chef = 0; // unit id shown on the chefs page, 0 none
    int16_t selected_staff = 0;
    RowGroup type_lists[TYPE_GROUPS]; // group k holds the units of unit type k + 2 (0-based k)

    Button back_rest_button, next_rest_button, back_chef_button, next_chef_button;
    Button chef_tab_button, staff_tab_button, close_button, switch_button;
    Button hire_button, hire_ok_button, hire_cancel_button;
    Button raise_button, raise_ok_button, raise_cancel_button, salary_up_button, salary_down_button;
    Button transfer_button, transfer_ok_button, transfer_cancel_button;
    Button fire_button, fire_ok_button, fire_cancel_button;
    Button o_app_button, o_app_ok_button, o_app_cancel_button;
    Button t_app_button, t_app_ok_button, t_app_cancel_button;
    Button mystery_button, mystery_ok_button, mystery_cancel_button;
    Button inventory_view_button, skill_view_button, status_view_button;
    Button all_skills_button, menu_skills_button;
    Button assign_auto_radio, assign_first_radio, assign_second_radio;

    VScrollBar skill_scroll, city_scroll, staff_list_scroll, inventory_scroll, queue_scroll, applicant_scroll,
        mystery_scroll;
    int16_t staff_list_rows = 0, skill_rows = 0, city_list_rows = 0, inventory_rows = 0, queue_rows = 0;

    RowGroup recipe_rows[CUISINE_TYPES]; // by cuisine type 1..15
    std::vector<CityRow> city_rows;      // by city, 1-based in the game
    RowGroup applicant_lists[APPLICANT_TYPES];
    std::vector<Button> mystery_rows;
    int32_t mystery_row_count = 0;
    int32_t mystery_choice = 0; // position in the player's mysterious items, 0 none

    uint8_t is_open = 0;
    uint8_t lists_ready = 0; // 0: the next draw rebuilds the transfer target list
    int16_t page = CHEFS_PAGE;
    int16_t action = NO_ACTION;
    int16_t chef_applicant = 0, staff_applicant = 0; // staff-table records highlighted while hiring
    int16_t chef_row = 0, staff_row = 0;             // the shown unit's position in the unit list
    int16_t city_line_count = 0;
    int32_t salary_choice = -1;
    int16_t player_firm_index = 0;
    int16_t transfer_city = 0, transfer_firm = 0;
    uint8_t chef_applicant_wanted = 0, staff_applicant_wanted = 0;
    uint8_t no_chef_applicant = 0, no_staff_applicant = 0;
    uint8_t follow_unit = 0;

    Group* player_group = nullptr;
    Firm* shown_firm = nullptr;
    Firm* selected_firm = nullptr; // the city view's selection at the last update
    // The restaurant and scenario the transfer list was last compared for.
    Firm* transfer_list_firm = nullptr;
    int16_t transfer_list_scenario = 0;

    FixedStr chef_picture;
    uint8_t skill_list_mode = 1; // 1 every skill, 2 only the food menu's dishes

    int32_t panel_x1 = 0, panel_x2 = 0, panel_y1 = 0, panel_y2 = 0;
    int16_t list_bottom_panel = 0, list_top = 0, list_bottom = 0;
    uint8_t debug_info = 0;

    // The salary buttons' repeat: each report moves the salary by step x 10; the counts of
    // reports run on across presses. The drawing pass puts a step back to 1 while its button
    // is up.
    int32_t salary_up_step = 1, salary_down_step = 1;
    int32_t salary_up_count = 0, salary_down_count = 0;
    int16_t applicant_line_count = 0; // lines of the applicant list (headers and open rows)
    int16_t recipe_line_count = 0;    // lines of the recipe-skill list

    // What the tutorial steps read: the panel, the open pop-up's rectangle and whether one of
    // the four is open, the controls by help key (or bitmap name for the command buttons) and
    // the staff list's rows by the unit id they show, as the last draw placed them.
    ScreenRect window = {0, 0, -1, -1};
    ScreenRect popup = {0, 0, -1, -1};
    uint8_t popup_open = 0;
    HelpKeyRects buttons;
    HelpKeyRects list_rows;
};

class ChefIn : public ChefInState {
public:
    // The seven texture references: the first five are released some time after a close.
    enum : int32_t { TEXTURE_CHEF, TEXTURE_CFACE, TEXTURE_CHEFHLST, TEXTURE_INGRPREV, TEXTURE_RECIPREV };
    enum : int32_t { TEXTURE_PERFIN, TEXTURE_ITEMPREV };
    static constexpr uint32_t TEXTURE_DELAY = 10000; // ms after a close

    ScreenTextureHold textures;      // "chef", "cface", "chefhlst", "INGRPREV", "RECIPREV"
    ScreenTextureHold kept_textures; // "PERFIN", "ITEMPREV": until deinit
    PopUpWin popup_1, popup_2, popup_3, popup_4;

    // The 3D figure of the shown person (portrait rectangle 26,130 - 78,206).
    Scene preview_scene;
    View3D* preview_view = nullptr;
    ActorArray* preview_actors = nullptr;
    // Its actors, their slots in `preview_actors` and the owners the actors report to.
    PortraitFigure preview_figure;
    DynArray* trash_buttons = nullptr; // pointers to one Button per inventory entry

    ChefIn() = default;
    ChefIn(const ChefIn&) = delete;
    ChefIn& operator=(const ChefIn&) = delete;
    ~ChefIn();

    // ---- life
    void init();
    void deinit();
    // Frees everything and puts every field back as constructed (a fresh game's screen).
    void reset();
    // The layout of a screen of that height: panel rectangle, rows per page, list bottom.
    void set_layout(int32_t screen_height);

    // ---- open, close, tick
    void load_textures();
    void open();
    void close();
    void update();
    // Tutorial 3 asks for it once the staff are placed: the lists read the staff again.
    void refresh();

    // ---- drawing and input
    void disp(uint8_t layer);
    int32_t detect(uint8_t already_handled = 0);

    // The hire button: a press that does not find hiring open renews the job market first, so
    // each opening of hiring offers fresh candidates.
    bool press_hire();

    // ---- the staff list page
    void build_staff_list();
    void draw_staff_list();
    void draw_staff_list_texts();
    bool detect_staff_list();
    void refresh_skill_list();
    // The number of rows the staff list holds, and the number it would hold for the selected
    // restaurant now (the units that are not customers and not hidden, of a listed type).
    int32_t staff_list_row_count() const;
    int32_t count_listed_members() const;
    // The screen rectangle of a staff list row placed at line n (0 the first visible line).
    static ScreenRect staff_list_line(int32_t n);

    // ---- selections (the shown members, the highlighted applicants)
    void reset_selections();
    void choose_shown_members();
    void choose_applicants();
    bool is_applicant_taken(int32_t record, int32_t on_page) const;
    // The main-character chef: the chef of lowest unit id with the main-character flag.
    static UnitChef* find_main_chef();

    // ---- drawing: the side panel, the controls and their enabled states, the panels by page
    // and action, the texts
    // What one draw works out before it looks at the layer.
    struct DrawFacts {
        Firm* firm = nullptr;          // the restaurant selected in the city view
        UnitChef* main_chef = nullptr; // the main-character chef
        UnitChef* chef = nullptr;      // the shown chef, when it exists and is a chef
        UnitStaff* member = nullptr;   // the shown staff member, when it exists and is staff
        UnitStaff* shown = nullptr;    // the page's shown one (chef or member), null on page 3
        int32_t chef_count = 0, staff_count = 0;
        int32_t chef_applicants = 0, free_chef_applicants = 0;
        int32_t staff_applicants = 0, free_staff_applicants = 0;
    };
    DrawFacts work_out_facts();
    // Chooses the shown members and the highlighted applicants whose choice lapsed.
    void choose_for_draw(Firm* firm);
    void draw_controls(const DrawFacts& f, uint8_t layer);
    void draw_radios(const DrawFacts& f, uint8_t layer);
    void draw_panels(const DrawFacts& f, uint8_t layer);
    void draw_texts(const DrawFacts& f);
    // The staff gauge at 24,220 showing v of 100.
    void draw_gauge_bar(float v);
    static float staff_gauge_value(const UnitStaff* member);
    // The skill table by division, class and type from y 249, of an applicant's record or a
    // chef (rows only with one of them); the y below its closing line.
    int32_t draw_skill_table(const StaffInfo* applicant, UnitChef* chef);
    // Moves the two skill-list buttons and the skill scroll bar under a table ending at y.
    void move_skill_controls(int32_t y);
    void build_transfer_list();
    void draw_transfer_list(uint8_t layer);
    void draw_transfer_texts();
    // Walks the lines of the transfer list as drawn: each city header and each listed
    // restaurant with its line on the page (negative or past the page when outside it).
    void walk_transfer_list(const std::function<void(CityRow&, int32_t line, int32_t city)>& header,
                            const std::function<void(Button&, int32_t line, int32_t i)>& child);
    void draw_panel_frame(int16_t stretch);
    void draw_status();
    void draw_status_texts();
    void update_queue_range();
    // The dish orders of the selected restaurant waiting for a chef (no beverages).
    int32_t count_waiting_orders() const;
    // The clocks of the cooking-time scale for a recipe of that many minutes (0 to 5).
    static int32_t clock_count(int32_t total_minutes);
    bool detect_status();

    // ---- input
    // Closes the open command before a command button or the inventory view opens another.
    void close_open_command();
    // The steps of `detect` after the pop-ups: views, pages, stepping and the camera follow.
    bool detect_views();
    bool detect_pages();
    bool detect_stepping();
    // -1 when the portrait was not double-clicked, else what `detect` answers.
    int32_t detect_camera_follow();
    // One step through the restaurant's members (or through the applicants while hiring).
    void step_member(int32_t direction);
    void step_applicant(int32_t direction);
    void step_restaurant(int32_t direction);

    // ---- the applicant list
    void build_applicant_rows();
    void draw_applicants();
    void draw_applicant_texts();
    bool detect_applicants();
    float get_shown_cuisine_skill(int32_t id);

    // ---- the chef inventory and the recipe-skill list
    void build_trash_buttons();
    void draw_inventory();
    void draw_inventory_texts();
    bool detect_inventory();
    void build_skill_list();
    void draw_skill_list();
    void draw_skill_list_texts();
    bool detect_skill_list();

    // ---- the commands: each handler runs after its button reported and answers whether the
    // input was used (a false answer lets `detect` go on to its last step)
    bool press_fire();
    bool press_raise();
    bool press_transfer();
    bool press_o_app();
    bool press_t_app();
    bool press_mystery();
    bool confirm_hire();
    bool cancel_hire();
    bool confirm_fire();
    bool confirm_raise();
    bool confirm_transfer();
    bool confirm_attach();
    bool confirm_detach();
    bool confirm_mystery();
    // The cancel buttons of fire, salary, transfer, attach, detach and mystery: closes the
    // command when `action` is its code.
    bool cancel_command(int16_t code);
    bool step_salary_up();
    bool step_salary_down();
    // The kitchen assignment radios: 0 automatic, 1 first, 2 second.
    bool assign_kitchen(int32_t value);
    // The transfer target list's headers and children (after `transfer_ok_button`).
    bool detect_transfer_list();
    void release_target_buttons(int32_t city, int32_t child);

    // ---- the mysterious-item window
    void build_mystery_rows();
    void draw_mystery_window();
    void draw_mystery_texts();
    bool detect_mystery();
    void update_mystery_usable();
    // Nine "PERFIN" pieces "MI_1" to "MI_9" round a rectangle: corners of 8 x 8, the sides and
    // the middle stretched; nothing for a rectangle under 16 pixels wide or high.
    void draw_nine_frame(int32_t x, int32_t y, int32_t w, int32_t h);
    // A row's pieces, by state: greyed when disabled, else chosen, hovered or plain.
    static int32_t draw_mystery_row(Button* button, uint8_t layer);

    // ---- the 3D staff preview
    void build_preview();
    void remove_preview_actors();
    void reset_preview_scene();
    void render_preview();

    // The draw callback of the seven scroll bars.
    static int32_t draw_scroll_bar(ScrollBar* bar, uint8_t layer);

private:
    void init_buttons();
    void close_popups();
    void release_command_buttons();
    void free_lists();
    void place_help_keys();
    // The closer of the screen from its own close button or Esc.
    void close_by_player();

public:
    // ---- the staff commands, the applicant list, the recipe-skill list and the chef inventory
    // (ChefInCommands.cpp, ChefInApplicants.cpp, ChefInRecipeSkills.cpp, ChefInInventory.cpp)
    static constexpr int32_t SALARY_CAP = 10000;
    static constexpr int32_t SALARY_STEP_CAP = 1000;

    // The expand and collapse buttons of each applicant group and each cuisine type of the
    // skill list.
    Button applicant_expand[APPLICANT_TYPES], applicant_collapse[APPLICANT_TYPES];
    Button recipe_expand[CUISINE_TYPES], recipe_collapse[CUISINE_TYPES];

    // A command button was pressed: opens its command (the action code), or closes it when it
    // is the open one.
    bool press_command(int16_t code);
    // The salary's floor: half the salary stated in the member's staff record.
    static int32_t salary_floor(const Unit* member);
    void set_city_scroll_range();
    // Whether the staff-table record is an applicant the player may hire for the restaurant,
    // with the chefs-page test for a chef and the staff-page test for anyone else.
    bool is_available_applicant(int32_t record, const Firm* firm) const;
    // The next available applicant after `record` (wrapping) of the chefs page (a chef) or the
    // staff page (types 4 to 11); 0 when there is none.
    int32_t next_applicant(int32_t record, int32_t on_page) const;
    void free_applicant_rows();
    void free_skill_rows();
    // The grouped lists' shared steps over n groups: free the rows and the expand and collapse
    // buttons; set every group's header line and open them all (the list's line count); open
    // or close group k, moving the later groups' header lines (the new line count).
    static void free_groups(RowGroup* groups, Button* expand, Button* collapse, int32_t n);
    static int16_t open_all_groups(RowGroup* groups, int32_t n);
    static int16_t toggle_group(RowGroup* groups, int32_t n, int32_t k, int16_t line_count);
    void free_trash_buttons();
    // What an inventory slot shows: the entry's name (an ingredient at quality 100 that the
    // special supplier offers by the offer's name), null for none; and its quantity ("%d %s",
    // grams as kilograms and millilitres as litres from 999.99 up), empty for an item.
    static const char* inventory_entry_name(const InventoryEntry& entry);
    static void format_inventory_quantity(const InventoryEntry& entry, char* out, size_t size);
};

extern ChefIn chef_panel;
