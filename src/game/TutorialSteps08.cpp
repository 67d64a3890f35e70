// The step checks of tutorial 8: furnishing a restaurant from the interior catalogue.
#include "firm/Firm.h"
#include "game/TutorialPanel.h"
#include "game/TutorialStepKit.h"
#include "game/TutorialStepSet.h"
#include "item/ItemRes.h"
#include "screens/build/InterIn.h"
#include "screens/hud/BotBar.h"
#include "screens/hud/TopBar.h"
#include "screens/menu/RecipeIn.h"

namespace {

using Kit = TutorialStepKit;

// What steps 2 to 4 have the player buy.
constexpr int32_t STEP2_ITEM_KIND = 4, STEP2_TAB = 4, STEP2_SUB_TAB = 8;
// Type 12 is also in the list for step 4, so what was bought in step 3 already counts there.
constexpr int32_t STEP3_ITEM_TYPE = 12, STEP34_TAB = 10, STEP34_SUB_TAB = 17;
constexpr int32_t STEP4_ITEM_TYPES[5] = {12, 149, 151, 155, 180};

// Takes a record number, unlike item_type_name below, which takes a type number; an unknown record
// gives an empty string.
const char* item_name(int32_t kind) {
    const ItemInfo* info = item_res.find_record(kind);
    return info ? info->name : "";
}

const char* item_type_name(int32_t type) {
    // Types are numbered from 1 up to and including type_count, so the range is checked before the
    // lookup.
    return type >= 1 && type <= item_res.type_count ? item_res.get_item_type(type)->code : "";
}

// The firm must not be null; step_bought checks it before calling. Class 0 leaves the count to the
// type alone.
bool holds_type(const Firm* firm, int32_t item_type) {
    return firm->count_items(0, item_type) > 0;
}

// Whether the selected restaurant holds what the step has the player buy.
bool step_bought(int32_t step) {
    const Firm* firm = Kit::selected_firm();
    // This comes before the switch, so with no restaurant selected even the steps with nothing to
    // buy count as not done and their next button stays hidden.
    if (!firm) return false;
    switch (step) {
    case 2: {
        const ItemInfo* kind = item_res.find_record(STEP2_ITEM_KIND);
        // Counts by the record's class and type, so another record sharing both satisfies the step
        // too.
        return kind && firm->count_items(kind->item_class, kind->item_type) > 0;
    }
    case 3:
        return holds_type(firm, STEP3_ITEM_TYPE);
    case 4:
        // One of each type is needed; several of the same type do not make up for a missing one.
        for (int32_t type : STEP4_ITEM_TYPES)
            if (!holds_type(firm, type)) return false;
        return true;
    default:
        return true;
    }
}

// During the buying steps 2 to 4 all input passes except over the visible top bar. On other steps
// only the always-usable areas pass.
int32_t gate() {
    if (Kit::always_usable()) return 0;
    if (!Kit::box()) return 1;
    const int32_t step = Kit::step();
    if (step < 2 || step > 4) return 1;
    return top_menu_bar.shown && Kit::mouse_in(&top_menu_bar.area) ? 1 : 0;
}

void draw_before(uint8_t) {
    Kit::show_next_when(step_bought(Kit::step()));
}

void draw_after(uint8_t layer_flags) {
    if (!Kit::pointing(layer_flags)) return;
    const int32_t step = Kit::step();
    if (step == 1) {
        if (!recipe_menu_interface.is_open)
            Kit::point(bot_menu_bar.buttons.find("BRecipe"));
        else
            Kit::point(recipe_menu_interface.buttons.find("NextReci"));
        return;
    }
    // The firm needs its own test, because step_bought also answers false when none is selected
    // and the pointers would otherwise be drawn.
    if (step < 2 || step > 4 || step_bought(step) || !Kit::selected_firm()) return;
    if (!interior_panel.visible) {
        Kit::point(bot_menu_bar.buttons.find("BInter"));
        return;
    }
    switch (step) {
    case 2:
        tutorial_panel.point_at_catalogue_item(STEP2_TAB, STEP2_SUB_TAB, item_name(STEP2_ITEM_KIND), nullptr);
        break;
    case 3:
        tutorial_panel.point_at_catalogue_item(STEP34_TAB, STEP34_SUB_TAB, item_type_name(STEP3_ITEM_TYPE),
                                               nullptr);
        break;
    default:
        // Step 4 asks for several types at once, so the pointer goes to their shared sub-tab and
        // not to one item.
        tutorial_panel.point_at_catalogue_tab(STEP34_TAB, STEP34_SUB_TAB);
        break;
    }
}

bool step_done(int32_t step) {
    // Buying does not advance the box by itself; Next must be pressed while the items are still
    // there.
    return step_bought(step) && Kit::next_pressed();
}

} // namespace

const TutorialStepSet tutorial_step_set_8 = {gate, draw_before, draw_after, Kit::process<step_done>, nullptr};
