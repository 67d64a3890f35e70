#pragma once
// The customer panel, global `customer_panel`: a tall panel on the left of the city view that
// lists the customers of the restaurant selected in the city view, each with four small gauges
// (satisfaction, waiting, bill, complaints), and shows one of them with a live 3D figure on
// three tabs: profile, order and complaints. From there the player steps through the customers,
// follows one with the camera, opens the recipe book on an ordered dish and offers the
// customer its favourite dish. A hand-wired screen: its owners call its operations by name.
#include "screens/staff/UnitPortrait.h"
#include "ui/Button.h"
#include "ui/HelpKeyRects.h"
#include "ui/ScreenTextureHold.h"
#include "ui/VScrollBar.h"

#include <cstdint>

class BmpRes;
class ScrollBar;
class UnitCustomer;

// One list row: the customer and its row button.
struct CustomerRow {
    UnitCustomer* customer = nullptr;
    int16_t customer_id = 0;
    Button row_button;
};

class CustomIn {
public:
    static constexpr int32_t ROW_SLOTS = 500; // rows 1 to 499; slot 0 is never used
    static constexpr int32_t MAX_ROWS = ROW_SLOTS - 1;
    static constexpr uint32_t TEXTURE_HOLD_MS = 9999; // released once more than this has passed
    enum Page : int16_t { LIST_PAGE = 1, CUSTOMER_PAGE = 2 };
    enum Tab : int16_t { PROFILE_TAB = 1, ORDER_TAB = 2, COMPLAINT_TAB = 3 };

    uint32_t close_tick = 0;
    int16_t shown_customer = 0;
    int16_t list_position = 0;
    int16_t list_count = 0;
    CustomerRow customer_rows[ROW_SLOTS];
    Button last_customer_button, next_customer_button, profile_tab_button, order_tab_button,
        complaint_tab_button, close_button, list_button, offer_button;
    VScrollBar list_scroll, order_scroll, complaint_scroll;
    ScreenTextureHold textures; // 0 "CUSTOM", 1 "RECIPREV", 2 "BEVEPREV"
    BmpRes* panel_set = nullptr;
    BmpRes* recipe_set = nullptr;
    BmpRes* beverage_set = nullptr;
    uint8_t is_open = 0;
    int16_t page = LIST_PAGE;
    int16_t tab = PROFILE_TAB;
    uint8_t follow_unit = 0;
    int32_t panel_x1 = 0, panel_x2 = 639, panel_y1 = 0, panel_y2 = 479;
    int16_t list_bottom = 400, scroll_bottom = 399, list_rows = 21, complaint_rows = 3;
    UnitPortrait preview;

    // What the tutorial steps read, renewed at every draw: the panel rectangle, whether the
    // complaints tab shows, and the buttons by help key ("Profile", "Complain", ...).
    ScreenRect window = {0, 0, -1, -1};
    uint8_t complaints_seen = 0;
    HelpKeyRects buttons;

    CustomIn() = default;
    CustomIn(const CustomIn&) = delete;
    CustomIn& operator=(const CustomIn&) = delete;
    ~CustomIn() { deinit(); }

    // ---- life (CustomIn.cpp)
    void init();
    void deinit();
    void load_textures();
    void release_textures();
    void open_list();
    void open_on_customer(int32_t unit_id);
    void close();
    void update();
    void set_up_preview_light();
    void show_customer();
    void clear_preview();
    void render_preview();
    // The list's scroll position moves so that the shown customer's row is visible.
    void scroll_to_customer();
    // The panel neither draws nor takes input (the dish-offer dialog over it, the tutorial gate).
    static bool blocked();
    UnitCustomer* get_shown_customer() const;
    // The position (1-based) of that unit among the rows, 0 none.
    int32_t find_row(int32_t unit_id) const;
    bool is_visible() const { return is_open != 0; }

    // ---- frame and list (CustomInList.cpp)
    void disp(uint8_t layer);
    void build_customer_list();
    void disp_list_page();
    void disp_list_texts();
    // A row's gauges: the bitmap and the share f of it left out from the top (0 full, 1 empty).
    struct RowGauge {
        const char* name;
        float f;
    };
    // The waiting gauge of a food order in that state, placed that many minutes ago.
    static RowGauge waiting_gauge(int32_t order_state, float minutes);
    static float bill_gauge(float price);
    static float complaint_gauge(int32_t opinions);
    // The gauge rule: the bitmap with its top f x 10 rows left out.
    void draw_gauge(int32_t x, int32_t y, const char* name, float f);

    // ---- customer page (CustomInPage.cpp)
    int32_t get_offer_status() const;
    float get_bill() const;
    static float get_wait_level(float minutes);
    void draw_icon_row(int32_t x, int32_t y, int32_t spacing, float value, bool half, int32_t kind);
    void draw_waiting_icons(int32_t x, int32_t y, float ordered_at);
    void draw_course(int32_t x, int32_t y, int32_t recipe_pos);
    // The budget level 1..100: the budget as a share of the largest of the customer's city.
    static int32_t budget_level(const UnitCustomer& c);
    // The budget icons of a level: one from 1, two from 21, ... five from 81.
    static int32_t budget_icons(int32_t level);
    // The expected food level, a special customer's by its story character when it is 0.
    static int32_t expected_food_level(UnitCustomer& c);
    static int32_t meal_text_number(float arrival_time);
    bool offer_button_shown() const;
    bool pending_offer(const UnitCustomer& c) const;
    void disp_customer_page(uint8_t layer);
    void disp_profile_bitmaps();
    void disp_profile_texts();
    void disp_order_page();
    void disp_order_texts();
    void update_complaint_range();
    void disp_complaint_page();
    void disp_complaint_texts();
    // The complaints header in its 32-byte buffer: a longer wording is cut, never written past.
    static constexpr int32_t HEADER_SIZE = 32;
    static void compose_header(char (&out)[HEADER_SIZE], const char* text);
    int32_t order_rows() const;

    // ---- input (CustomInInput.cpp)
    int32_t detect();
    int32_t detect_order_page();
    int32_t detect_complaint_page();
    void pick_row(int32_t position);
    void select_tab(int16_t new_tab);
    void open_recipe_book_on(int32_t recipe_pos);

    // The skin of its three list bars over "CUSTOM", the staff screen's: drawn in every pass.
    static int32_t draw_scroll_bar(ScrollBar* bar, uint8_t layer);
};

extern CustomIn customer_panel;
