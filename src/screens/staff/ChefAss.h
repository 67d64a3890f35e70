#pragma once
// The chef assignment window, global `chef_assignment_panel`: one dish of the food menu gets
// one of the restaurant's chefs and the lots of that chef's inventory set aside for it. It
// shows one chef at a time (portrait, popularity, morale, skill at the dish, years, salary,
// skill), steps through the chefs, ticks a box to assign the shown one and ticks the lots the
// dish's recipe can use. With the box hidden the same window picks the lots a contest chef
// brings (contest mode) and the chef and lots of a dish offered to a customer (offer mode).
#include "screens/staff/UnitPortrait.h"
#include "ui/Button.h"
#include "ui/HelpKeyRects.h"
#include "ui/ScreenTextureHold.h"
#include "ui/VScrollBar.h"
#include "ui/Widget.h"

#include <cstdint>
#include <memory>
#include <vector>

class BmpRes;
class FoodMenuDish;
class Recipe;
class RecipeInfo;
class ScrollBar;
class UnitChef;
struct InventoryEntry;

class ChefAss : public Widget {
public:
    static constexpr int16_t WIDTH = 344, HEIGHT = 283;
    static constexpr int32_t PAGE_ROWS = 5;
    static constexpr uint32_t TEXTURE_DELAY = 10000; // ms after the close
    enum SlotMode : uint8_t { FROM_DISH = 1, FROM_PENDING = 2 };

    ScreenTextureHold texture; // "ChefAss"
    BmpRes* bitmaps = nullptr;
    Button ok_button, cancel_button, close_button, prev_button, next_button, assign_box, reset_button;
    VScrollBar slot_bar;
    UnitPortrait portrait;
    uint32_t close_time = 0;
    int32_t dish_no = 0;       // the dish's position in the book's menu
    int32_t current = -1;      // position in `chefs` of the shown chef, -1 none
    int16_t assigned_chef = 0; // unit of the chef ticked for the dish, 0 none
    uint8_t contest_mode = 0, offer_mode = 0;
    std::vector<int16_t> chefs;                 // units on offer
    std::vector<std::unique_ptr<Button>> slots; // toggles; `user_word_1` the lot's inventory record
    std::vector<int16_t> pending_items;         // lots chosen for `assigned_chef`, not stored yet

    // What the tutorial steps read: the box held down, the last lot ticked (inventory record,
    // 0 none) and the controls by help key ("ChAssign" the box, "ChAsList" the lot rows),
    // filled from the layout at every draw.
    uint8_t assign_pressed = 0;
    int32_t selected_entry = 0;
    HelpKeyRects buttons;

    ChefAss() = default;
    ~ChefAss() override {
        if (created) destroy();
    }

    int32_t init() override;
    int32_t deinit() override;
    int32_t detect(uint8_t already_handled) override;
    int32_t disp(uint8_t layer) override;

    void open(int32_t dish_number);
    void open_for_contest(int32_t unit_recno);
    void open_for_offer(int32_t chef_recno);
    void close();
    void update();
    void render_preview();

    void build_chefs();
    void build_slots(SlotMode mode);
    void build_offer_slots();
    void build_contest_slots();
    void apply_assignment();
    void switch_chef();

    // The shown chef, null when none (or gone).
    UnitChef* shown_chef() const;
    int16_t shown_chef_recno() const;
    // The dish being assigned on the book's menu, null when gone.
    FoodMenuDish* get_dish() const;
    // The known recipe (position) whose skill and lots the window shows in its mode, 0 none.
    int32_t shown_recipe() const;
    // The slots that are down, from the last to the first (inventory records).
    std::vector<int16_t> down_slots() const;
    int32_t slot_count() const { return int32_t(slots.size()); }
    Button* slot(int32_t n) const {
        return n >= 1 && n <= slot_count() ? slots[size_t(n - 1)].get() : nullptr;
    }

    static int32_t draw_item_slot(Button* slot, uint8_t layer);
    static int32_t draw_assign_box(Button* box, uint8_t layer);
    // The list bar's skin over "CHEFASS": the recipe book's pieces, always a three-piece thumb;
    // draws in layer bit 1 only.
    static int32_t draw_scroll_bar(ScrollBar* bar, uint8_t layer);

private:
    // Shown with lists emptied and the box hidden, in the contest mode or the offer mode.
    void open_without_box(uint8_t contest);
    // One toggle per usable lot of the chef for the recipe; `down` says which start down.
    void fill_slots(UnitChef* chef, int32_t recipe_pos, const std::vector<int16_t>& down);
    void free_slots();
    void show_chef(int32_t position);
    void step_chef(int32_t delta);
    void all_slots_up();
    // The page's slots placed on their rows; the first clicked (with the other lots of its
    // ingredient put up) gives 1.
    int32_t detect_slots();
    void place_slots();
    void disp_texts(UnitChef* chef);
    void remember_areas();
};

extern ChefAss chef_assignment_panel;
