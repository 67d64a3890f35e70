#pragma once
// What the wizard's independent and franchise steps share: the site the restaurant goes on, the
// size buttons it allows, the floor buttons and the footprint handed on to the naming step, and
// the closing of the step's panel.
#include "ui/Button.h"
#include "ui/ScreenTextureHold.h"

#include <cstdint>

class BmpRes;
class Occupier;
class Widget;
namespace wizard_look {
struct ButtonLook;
}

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

class WizardSite {
public:
    enum SizeChoice : uint8_t { SIZE_3X3 = 0, SIZE_3X2 = 1, SIZE_4X3 = 2 };

    uint8_t reopening = 0;
    uint16_t reopen_firm = 0; // occupier of the restaurant being rebuilt, 0 a new one
    Button floor_buttons[2];
    Button size_buttons[3]; // by size choice
    uint8_t size_choice = SIZE_3X3;
    uint8_t floor_choice = 1;
    float build_cost = 0;
    uint8_t site_width = 0, site_height = 0; // the footprint handed on, in city cells
    static constexpr uint32_t TEXTURE_DELAY = 10000;
    ScreenTextureHold panel_texture; // released TEXTURE_DELAY ms after the panel closed
    uint32_t close_time = 0;

    void set_site_from_building();
    void set_site_from_lot();
    void set_site_from_firm();
    // Enables the size buttons the site (`site_width` x `site_height`) allows and presses the
    // largest; the footprint becomes the pressed button's.
    void limit_sizes();
    void choose_size(uint8_t choice);
    void choose_floors(uint8_t choice);

    // The sizes a site of that many cells (width, height less its front row) allows.
    static SiteSizes sizes_for(int32_t width, int32_t height);
    // The footprint of a size choice.
    static void footprint(uint8_t choice, uint8_t& width, uint8_t& height);

protected:
    // Sets the floor and size buttons up in the step's looks, the default choices pressed.
    void init_site_buttons(BmpRes* set, const wizard_look::ButtonLook (&floors)[2],
                           const wizard_look::ButtonLook (&sizes)[3]);
    void deinit_site_buttons();
    void disp_site_buttons(uint8_t layer);
    // 1 when a floor or size button took the click.
    int32_t detect_site_buttons();
    // Hides the step's panel, its texture kept a while.
    void close_panel(Widget& panel);
    // Releases a closed panel's texture once its time is up; true when the step must close: a
    // restaurant selected in the city closes it, unless the step works on that very
    // restaurant's building (opened from its action menu).
    bool update_panel(const Widget& panel);

private:
    void apply_sizes(const SiteSizes& s);
    // The sizes the site allows (its front row left out), or the old limits without a site.
    void take_site(Occupier* o);
};
