#pragma once
// The new-restaurant wizard's independent-restaurant step, global
// `building_resturant_independent_panel`: on the chosen site (or the restaurant being rebuilt)
// the player picks the cuisine, the restaurant type among the firm kinds serving it, one or two
// floors and the building size, and sees what the choice costs to buy and to keep. The naming
// step reads the choice from the fields below.
#include "screens/build/WizardSite.h"
#include "ui/Button.h"
#include "ui/ScreenTextureHold.h"
#include "ui/Widget.h"

#include <cstdint>
#include <memory>
#include <vector>

class BmpRes;
class Occupier;

class BuilIpIn : public Widget, public WizardSite {
public:
    static constexpr int16_t PANEL_X1 = 8, PANEL_Y1 = 32, PANEL_X2 = 392, PANEL_Y2 = 342;
    static constexpr float INVALID_SITE_COST = 1000000.0f;
    static constexpr int32_t CARDS_SHOWN = 3;

    BmpRes* bitmap_set = nullptr;
    Button close_button, confirm_button, back_button;
    Button independent_toggle, franchise_toggle;
    Button page_back_button, page_next_button;
    Button cuisine_buttons[6];
    // The restaurant-type cards; each button's `user_word_1` is its firm kind (from 0).
    std::vector<std::unique_ptr<Button>> type_cards;
    int16_t first_card = 1;
    uint8_t cards_width = 0, cards_height = 0; // the footprint the cards were offered for
    uint8_t cuisine = 2;
    uint8_t restaurant_type = 0;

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
    float purchase_cost(int32_t floors, int32_t width, int32_t height, int32_t kind);
    int32_t maintenance_cost(int32_t floors, int32_t width, int32_t height, int32_t kind);
    void rebuild_type_cards();
    // The cards again after the footprint changed, the chosen kind kept while it is offered.
    void refresh_type_cards();
    // Whether a building of the firm kind stands on the chosen footprint: a kind without one
    // cannot be founded there, so it is not offered.
    bool kind_fits_footprint(int32_t firm_kind) const;
    void update_card_pages();
    void confirm();

    // The site the costs are for: the plot step's chosen plot or building, or the restaurant
    // being rebuilt; null when it is gone.
    Occupier* site() const;
    void choose_cuisine(uint8_t cuisine_class);
    void choose_card(int32_t n);
    void page_cards(int32_t step);
    int32_t card_count() const { return int32_t(type_cards.size()); }
    // The card's x while shown (cards are 88 wide, 100 apart).
    int32_t card_x(int32_t n) const { return 53 + 100 * (n - first_card); }

private:
    static int32_t draw_card(Button* button, uint8_t layer);
};

extern BuilIpIn building_resturant_independent_panel;
