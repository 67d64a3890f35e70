#pragma once
// The supplier dialog, global `supplier_panel`: the recipe book opens it for one ingredient of
// the recipe it shows. It lists every supplier the player's company knows that offers the
// ingredient (name, product, quality stars, price and the share of that supplier's contracts),
// preselects the current one, and on OK makes the chosen supplier the ingredient's by replacing
// the company's supplier contract.
#include "ui/Button.h"
#include "ui/HelpKeyRects.h"
#include "ui/ScreenTextureHold.h"
#include "ui/VScrollBar.h"
#include "ui/Widget.h"

#include <cstdint>
#include <memory>
#include <vector>

class BmpRes;
class Group;
class Ingredient;
class ScrollBar;

class SuppList : public Widget {
public:
    static constexpr int32_t WIDTH = 599, HEIGHT = 335;
    static constexpr int32_t PAGE_ROWS = 15, ROW_HEIGHT = 16;
    static constexpr uint32_t TEXTURE_DELAY = 10000; // ms the texture outlives a close
    static constexpr int32_t GAUGE_WIDTH = 79;

    ScreenTextureHold texture; // "Supplist", slot 0, taken when first drawn
    BmpRes* bitmaps = nullptr;
    Button reset_button, ok_button, cancel_button, close_button;
    VScrollBar scroll_bar;
    // One toggle button per listed supplier; `user_word_1` is the supplier's position in the
    // company's known-supplier list, `pressed` the row's selection.
    std::vector<std::unique_ptr<Button>> rows;
    int32_t view = 0;
    int16_t recipe = 0;
    int16_t ingredient = 0;       // `ingredient_array` number
    int16_t current_position = 0; // the current supplier's position when its row was found; 0 none
    ScreenRect window = {0, 0, -1, -1}; // as the tutorial steps read it

    SuppList() = default;
    ~SuppList() override {
        if (created) destroy();
    }

    int32_t init() override;
    int32_t deinit() override;
    int32_t detect(uint8_t already_handled) override;
    int32_t disp(uint8_t layer) override;

    void open(int32_t list_view, int32_t recipe_id, int32_t ingredient_recno);
    void close();
    void update();

    void build_rows();
    void free_rows();
    static Group* player_group();
    // The rows' order: by supplier name, byte by byte.
    static bool compare_rows(const std::unique_ptr<Button>& a, const std::unique_ptr<Button>& b);
    // The gauge's source width for the company's contract of that supplier position and
    // ingredient: its weight's share of all that supplier's contracts, times 79; 0 without one.
    static int32_t gauge_width(const Group* group, int32_t position, int32_t ingredient_id);
    static int32_t draw_row(Button* row, uint8_t layer);
    static int32_t draw_scroll_bar(ScrollBar* bar, uint8_t layer);

    static int32_t origin_x();
    static int32_t origin_y();

    // The reset and OK buttons' effects (OK then closes the dialog).
    void reset();
    void confirm();
    Ingredient* get_ingredient() const;

private:
    void drop_contract(Group* group, int32_t position, int32_t ingredient_id);
};

extern SuppList supplier_panel;
