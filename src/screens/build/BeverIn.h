#pragma once
// The beverage window, global `beverage_panel`: opened from the food-menu book, it lists every
// cold drink (type 16) and hot drink (type 17) with its cost and price and a tick box. In mode 0
// the ticked beverages become the menu's beverage list (within each type's limit, and those
// that need an alcohol licence only with one); in modes 1 and 2 the one ticked beverage
// replaces the beverage of set menu 1 or 2. A licence is offered before a choice that needs it.
#include "ui/Button.h"
#include "ui/HelpKeyRects.h"
#include "ui/PopUpWin.h"
#include "ui/ScreenTextureHold.h"
#include "ui/Widget.h"

#include <cstdint>
#include <memory>
#include <vector>

class BmpRes;
class FoodMenu;

class BeverIn : public Widget {
public:
    static constexpr int32_t WIDTH = 263, HEIGHT = 260;
    static constexpr int32_t COLD = 16, HOT = 17; // the two beverage types
    static constexpr uint32_t TEXTURE_DELAY = 10000;

    ScreenTextureHold panel_texture; // "BeverIn", slot 0
    BmpRes* bitmap_set = nullptr;
    Button confirm_button, cancel_button, close_button;
    // One row per beverage of its type, sorted by name; the row's user word is the beverage's
    // record number and its pressed state is its tick.
    std::vector<std::unique_ptr<Button>> cold_rows, hot_rows;
    PopUpWin licence_box; // yes and no
    PopUpWin message_box; // OK
    // 0 the menu's beverage list, 1 set menu 1, 2 set menu 2; the book sets it before opening.
    int8_t mode = 0;
    uint32_t close_time = 0;
    float licence_price = 0; // read once at init

    // What the tutorials read: the window as last drawn.
    ScreenRect window = {0, 0, -1, -1};
    bool is_open() const { return visible != 0; }

    BeverIn() = default;
    ~BeverIn() override {
        if (created) destroy();
    }

    int32_t init() override;
    int32_t deinit() override;
    int32_t detect(uint8_t already_handled) override;
    int32_t disp(uint8_t layer) override;
    // The two pop-ups, drawn over every screen.
    void disp_popups(uint8_t layer);

    void open();
    void close();
    void update();
    // The confirm button: the limit check, the licence offer, else the ticks applied.
    void confirm();
    // The ticks to the menu; nothing without a restaurant selected in the city view.
    void apply();
    void set_help_areas();

    static int32_t draw_row(Button* row, uint8_t layer);
    // Byte-wise, case-sensitive by beverage name.
    static bool compare_rows(const Button* a, const Button* b);

    // ---- what the window decides, shared by input, drawing and tests
    int32_t origin_x() const;
    int32_t origin_y() const;
    // The food menu the book shows, null when none.
    static FoodMenu* book_menu();
    static int32_t beverage_of(const Button& row) { return int32_t(row.user_word_1); }
    static bool is_ticked(const Button& row) { return row.pressed != 0; }
    // The type's limit: the most entries of it that a menu may hold.
    static int32_t type_limit(int32_t type);
    // Every row of both lists, the cold drinks first.
    std::vector<Button*> all_rows() const;

private:
    void build_rows();
    void free_rows();
    void untick_all_but(const Button* kept);
    int32_t disp_rows(std::vector<std::unique_ptr<Button>>& rows, int32_t y, uint8_t layer);
};

extern BeverIn beverage_panel;
