#pragma once
// The tips window, global `tips_panel`: the tips the game has handed to the player, one at a
// time, grouped by category, with a category box and its drop-down list of the other
// categories, arrows through the categories and through the tips of the shown one, a lamp that
// tells whether the shown tip was read, and a position line. A tip counts as read once it has
// been shown for more than a second.
#include "ui/Button.h"
#include "ui/ScreenTextureHold.h"
#include "ui/Widget.h"

#include <cstdint>
#include <vector>

class BmpRes;

class TipsIn : public Widget {
public:
    static constexpr int32_t WIDTH = 312, HEIGHT = 200;
    static constexpr int32_t SLOTS = 9; // tip categories 1 to 9; later ones have no slot
    static constexpr uint32_t READ_AFTER = 1000;     // ms a tip is shown before it counts as read
    static constexpr uint32_t TEXTURE_DELAY = 10000; // ms the texture outlives a close

    struct CategorySlot {
        int16_t position = 0;      // of the shown tip in `tips`, from 1; 0 none
        Button entry;              // its entry of the drop-down list
        std::vector<int16_t> tips; // `tips_array` positions, in that order
    };

    ScreenTextureHold texture; // "TipsIn", slot 0, taken when first drawn
    BmpRes* bitmaps = nullptr;
    Button ok_button, next_tip_button, prev_tip_button, next_category_button, prev_category_button;
    int16_t category = -1; // shown category, -1 none
    uint8_t list_open = 0;
    uint8_t categories_built = 0;
    int16_t list_entries = 0; // categories with tips, less the shown one
    uint32_t shown_since = 0; // frame time the shown tip was shown; 0 once read
    CategorySlot slots[SLOTS];

    TipsIn() = default;
    ~TipsIn() override {
        if (created) destroy();
    }

    int32_t init() override;
    int32_t deinit() override;
    int32_t detect(uint8_t already_handled) override;
    int32_t disp(uint8_t layer) override;

    void open();
    void close();
    void update();
    // The drop-down list, drawn by the city view after every other panel.
    void disp_category_list(uint8_t layer);
    void disp_late(uint8_t layer) { disp_category_list(layer); }

    void clear_categories();
    void build_categories();
    // The `tips_array` position of the shown tip; 0 none.
    int32_t shown_tip() const;
    void next_category();
    void prev_category();
    void next_tip();
    void prev_tip();

    static int32_t origin_x();
    static int32_t origin_y();

private:
    CategorySlot* shown_slot();
    const CategorySlot* shown_slot() const;
    int32_t detect_category_list();
    void draw_category_labels();
    void draw_category_buttons(uint8_t layer);
};

extern TipsIn tips_panel;
