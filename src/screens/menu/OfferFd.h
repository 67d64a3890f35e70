#pragma once
// The dish-offer dialog, global `offer_favor_food_panel`: the player offers the customer that
// the customer panel shows its favourite dish, choosing the company's variant of the recipe
// (in the recipe book), the chef and the lots he sets aside (in the chef assignment window)
// and the price. The customer answers at once; an accepted dish becomes one of its orders and
// goes on the restaurant's menu with that chef. Three small live previews show the customer,
// the favourite dish on its plate and the chef.
#include "scene/Scene.h"
#include "screens/staff/UnitPortrait.h"
#include "ui/Button.h"
#include "ui/PopUpWin.h"
#include "ui/ScreenTextureHold.h"
#include "ui/Widget.h"

#include <cstdint>
#include <vector>

class Actor;
class ActorArray;
class BmpRes;
class UnitChef;
class UnitCustomer;
class View3D;

// One preview of the dialog: its scene, view and actors, and the figure it shows.
struct OfferPreview {
    Scene scene;
    View3D* view = nullptr;
    ActorArray* actors = nullptr;
    PortraitFigure figure; // the dish preview keeps the dish as body and the plate as head
};

class OfferFd : public Widget {
public:
    static constexpr int16_t WIDTH = 344, HEIGHT = 272;
    static constexpr uint32_t TEXTURE_DELAY = 10000;
    static constexpr float SMALL_STEP = 0.2f, LARGE_STEP = 1.0f;
    static constexpr int32_t MAX_BATCHES = 100;

    ScreenTextureHold panel_texture; // "OfferFd"
    BmpRes* panel_set = nullptr;
    Button ok_button, cancel_button, recipe_button, chef_button, raise_button, lower_button;
    PopUpWin result_popup;
    uint32_t close_time = 0;
    float offer_price = 0;
    int16_t offer_recipe = 0;   // known-recipe position, 0 none
    int16_t offer_chef = 0;     // unit, 0 none
    int16_t offer_customer = 0; // unit, 0 none
    OfferPreview customer_preview, dish_preview, chef_preview;
    // The lots of the chef's inventory (inventory records) set aside for the dish.
    std::vector<int16_t> offer_items;

    OfferFd() = default;
    ~OfferFd() override {
        if (created) destroy();
    }

    int32_t init() override;
    int32_t deinit() override;
    // The views' input chains reach the dialog through the widget's input slot.
    int32_t detect(uint8_t) override { return detect(); }
    int32_t disp(uint8_t layer) override;

    void open();
    void close();
    int32_t detect();
    void update();
    void disp_popups(uint8_t layer);
    void render_preview();
    void build_chef_model();
    void init_lights();
    void build_preview();
    void clear_preview();
    // The customer's answer to the offer shown in the pop-up; an accepted dish put on the menu.
    void make_offer();

    UnitCustomer* get_customer() const;
    UnitChef* get_chef() const;
    // OK can make an offer: a recipe, a chef and a customer.
    bool can_offer() const;
    // Another screen over it (recipe book, chef assignment, supplier) or the tutorial gate.
    static bool covered();

private:
    void build_customer_model();
    void build_dish_model();
    void place_price_buttons(int32_t text_width);
};

extern OfferFd offer_favor_food_panel;
