#pragma once
// The new-restaurant wizard's independent-restaurant step, global
// `building_resturant_independent_panel`: on the chosen site (or the restaurant being rebuilt)
// the player picks the cuisine, the restaurant type among the firm kinds serving it, one or two
// floors and the building size, and sees what the choice costs to buy and to keep. The naming
// step reads the choice from the fields below.
#include "ui/Button.h"
#include "ui/ScreenTextureHold.h"
#include "ui/Widget.h"

#include <cstdint>
#include <memory>
#include <vector>

class BmpRes;
class Occupier;

// The footprint a site allows: which size buttons are enabled and which one is pressed.
struct SiteSizes {
    uint8_t enabled[3]; // by size choice: 0 = 3x3, 1 = 3x2, 2 = 4x3
    uint8_t choice;
};

// The site a step sizes itself from: the restaurant `reopen_firm` when reopening (or for the
// firm's own site), else the plot step's chosen building or plot; null when it is gone or of
// another kind.
Occupier* wizard_building_site(uint8_t reopening, uint16_t reopen_firm);
Occupier* wizard_lot_site();
Occupier* wizard_firm_site(uint16_t reopen_firm);

class BuilIpIn : public Widget {
public:
    enum SizeChoice : uint8_t { SIZE_3X3 = 0, SIZE_3X2 = 1, SIZE_4X3 = 2 };
    static constexpr int16_t PANEL_X1 = 8, PANEL_Y1 = 32, PANEL_X2 = 392, PANEL_Y2 = 342;
    static constexpr float INVALID_SITE_COST = 1000000.0f;
    static constexpr uint32_t TEXTURE_DELAY = 10000;
    static constexpr int32_t CARDS_SHOWN = 3;

    uint8_t reopening = 0;
    uint16_t reopen_firm = 0;        // occupier of the restaurant being rebuilt, 0 a new one
    ScreenTextureHold panel_texture; // "BuilIpIn"
    BmpRes* bitmap_set = nullptr;
    Button close_button, confirm_button, back_button;
    Button independent_toggle, franchise_toggle;
    Button page_back_button, page_next_button;
    Button cuisine_buttons[6];
    Button floor_buttons[2];
    Button size_buttons[3];
    // The restaurant-type cards; each button's `user_word_1` is its firm kind (from 0).
    std::vector<std::unique_ptr<Button>> type_cards;
    int16_t first_card = 1;
    uint8_t size_choice = SIZE_3X3;
    uint8_t cuisine = 2;
    uint8_t floor_choice = 1;
    uint8_t restaurant_type = 0;
    float build_cost = 0;
    uint8_t site_width = 0, site_height = 0; // the footprint handed on, in city cells
    uint32_t close_time = 0;

    BuilIpIn() = default;
    ~BuilIpIn() override {
        if (created) destroy();
    }

    int32_t init() override;
    int32_t deinit() override;
    int32_t detect(uint8_t already_handled) override;
    int32_t disp(uint8_t layer) override;

    void open();
    void close();
    void update();
    void set_site_from_building();
    void set_site_from_lot();
    void set_site_from_firm();
    // Enables the size buttons the site (`site_width` x `site_height`) allows and presses the
    // largest; the footprint becomes the pressed button's.
    void limit_sizes();
    float purchase_cost(int32_t floors, int32_t width, int32_t height, int32_t kind);
    int32_t maintenance_cost(int32_t floors, int32_t width, int32_t height, int32_t kind);
    void rebuild_type_cards();
    void update_card_pages();
    void confirm();

    // The site the costs are for: the plot step's chosen plot or building, or the restaurant
    // being rebuilt; null when it is gone.
    Occupier* site() const;
    // The sizes a site of that many cells (width, height less its front row) allows.
    static SiteSizes sizes_for(int32_t width, int32_t height);
    // The footprint of a size choice.
    static void footprint(uint8_t choice, uint8_t& width, uint8_t& height);
    void choose_size(uint8_t choice);
    void choose_floors(uint8_t choice);
    void choose_cuisine(uint8_t cuisine_class);
    void choose_card(int32_t n);
    void page_cards(int32_t step);
    int32_t card_count() const { return int32_t(type_cards.size()); }
    // The card's x while shown (cards are 88 wide, 100 apart).
    int32_t card_x(int32_t n) const { return 53 + 100 * (n - first_card); }

private:
    void apply_sizes(const SiteSizes& s);
    // The sizes the site allows (its front row left out), or the old limits without a site.
    void take_site(Occupier* o);
    static int32_t draw_card(Button* button, uint8_t layer);
};

extern BuilIpIn building_resturant_independent_panel;
