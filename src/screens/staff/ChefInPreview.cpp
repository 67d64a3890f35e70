// The staff screen's 3D figure of the person on its chefs or staff page: the shown member, or
// the highlighted applicant while hiring. Built with the unit portraits' helpers.
#include "screens/staff/ChefIn.h"

#include "game/Tutorial.h"
#include "scene/ActorArray.h"
#include "scene/View3D.h"
#include "screens/front/OpMenu.h"
#include "screens/staff/UnitPortrait.h"
#include "tables/StaffRes.h"
#include "tables/UnitConstants.h"
#include "unit/Unit.h"
#include "unit/UnitArray.h"
#include "view/CityView.h"

// Takes the figure out of the actor array before the scene is reset. Without an actor array
// nothing is done, so the scene is not reset either.
void ChefIn::remove_preview_actors() {
    if (!preview_actors) return;
    remove_portrait_figure(preview_scene, *preview_actors, preview_figure);
    preview_scene.reset(nullptr);
}

// The lights are set after the removal, because that resets the scene.
void ChefIn::reset_preview_scene() {
    remove_preview_actors();
    light_portrait_scene(preview_scene);
}

// Replaces the figure with one for the page's current person; the list page has none.
void ChefIn::build_preview() {
    if (page == STAFF_LIST_PAGE || !preview_actors) return;
    city_view.stop_camera_follow(false);
    follow_unit = 0;
    // The old figure goes before the early returns below, so a missing person leaves an empty
    // scene and not the previous one.
    remove_portrait_figure(preview_scene, *preview_actors, preview_figure);

    PortraitModels models;
    // An applicant's models come from the staff table's record, a member's from the unit itself.
    if (action == HIRE_ACTION) {
        const bool chefs = page == CHEFS_PAGE;
        if (chefs ? no_chef_applicant : no_staff_applicant) return;
        const StaffInfo* rec = staff_res.get_staff(chefs ? chef_applicant : staff_applicant);
        if (!rec) return;
        models = portrait_models_of_record(*rec);
    } else if (page == CHEFS_PAGE) {
        const Unit* chef = unit_array.get_unit(selected_chef);
        // The selected id must still belong to a chef; the staff branch only asks that the unit
        // exists.
        if (!chef || chef->unit_type != Unit::TYPE_CHEF) return;
        models = portrait_models_of_unit(selected_chef);
    } else {
        if (!unit_array.get_unit(selected_staff)) return;
        models = portrait_models_of_unit(selected_staff);
    }
    PortraitLook look;
    look.head_bone = page == CHEFS_PAGE ? unit_constants.chef_head_bone : unit_constants.head_bone;
    look.start = PortraitStart::RANDOM;
    look.white_diffuse = true;
    // Built in place: its actors point at the figure's owners.
    build_portrait_figure(preview_scene, *preview_actors, preview_figure, models, look);
}

void ChefIn::render_preview() {
    if (!is_open || page == STAFF_LIST_PAGE || !preview_view) return;
    // During a tutorial the figure is not rendered while the option menu is visible.
    if (tutorial_state.tutorial_number != 0 && option_menu.visible) return;
    if (preview_view->can_render()) preview_view->render(1);
}
