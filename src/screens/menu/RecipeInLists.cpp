// The recipe book's lists: one list of recipe rows per category, filled with the filters of
// the open operations or from the dishes of the selected restaurant's menu, sorted by name;
// and the shown recipe loaded into the page with its dish (and plate) in the 3D preview.
#include "screens/menu/RecipeIn.h"

#include "firm/Firm.h"
#include "food/FoodMenu.h"
#include "food/FoodMenuDish.h"
#include "food/Recipe.h"
#include "food/RecipeArray.h"
#include "food/RecipeRes.h"
#include "item/ItemPreview.h"
#include "item/ItemRes.h"
#include "mesh/Actor.h"
#include "mesh/ActorDef.h"
#include "mesh/Material.h"
#include "mesh/Plane.h"
#include "scene/ActorArray.h"
#include "view/BaseView.h"
#include "view/ObjectType.h"

#include <cstring>

namespace {
constexpr uint32_t WHITE = 0xFFFFFFFF;
constexpr const char* PLATE_TYPE = "Food Plate";
constexpr const char* PLATE_VARIANT = "plate01";

// Every material of the actor's mesh in the preview's look.
void set_look(Actor* actor, uint32_t diffuse, uint32_t specular, float power, int32_t blend_mode) {
    Plane* p = actor->plane;
    if (!p || !p->materials) return;
    for (int32_t i = 0; i < p->material_count; ++i) {
        Material& m = p->materials[i];
        m.diffuse = diffuse;
        m.specular = specular;
        m.power = power;
        // A negative mode keeps the material's own blending: the dish passes -1, the plate sets
        // 30.
        if (blend_mode >= 0) m.blend_mode = blend_mode;
    }
}
} // namespace

// The sorted elements are Button pointers, so each argument is a pointer to a pointer. Rows whose
// recipe no longer exists compare as empty names and come first; strcmp orders by bytes, so
// capitals precede small letters.
int32_t RecipeIn::compare_rows(const void* a, const void* b) {
    const Button* ra = *static_cast<Button* const*>(a);
    const Button* rb = *static_cast<Button* const*>(b);
    const Recipe* x = recipe_array.get(int32_t(ra->user_word_1));
    const Recipe* y = recipe_array.get(int32_t(rb->user_word_1));
    return std::strcmp(x ? x->name : "", y ? y->name : "");
}

namespace {
void add_row(CategorySlot& slot, int32_t recipe_pos) {
    auto* row = new Button;
    row->init_custom(0, 0, -1, -1, &RecipeIn::draw_list_row, 1, 0, 0, 1, 1);
    // The recipe's position in recipe_array is the row's only link to its recipe; sorting,
    // selection and get_list_recipe all read it from here.
    row->user_word_1 = uint32_t(recipe_pos);
    slot.rows.add(&row);
}
} // namespace

// A filter of 0 is not applied, and a recipe must pass all the others. The ingredient filter needs
// its minimum, count and id list together.
void RecipeIn::build_lists(int16_t cuisine_class, int16_t type, int16_t recipe_id, int16_t recipe_pos,
                           int16_t min_ingredients, int16_t ingredient_count, const int16_t* ingredient_ids) {
    const int32_t types = recipe_res.get_type_count() < CATEGORIES ? recipe_res.get_type_count() : CATEGORIES;
    // Clears every slot, including those beyond the number of types, so no rows from an earlier
    // filter stay behind.
    for (int32_t c = 0; c < CATEGORIES; ++c)
        free_rows(category_slots[c]);

    // A valid recipe_pos lists that one recipe and ignores the other filters. If the position no
    // longer holds a recipe, the general search below runs instead.
    if (const Recipe* r = recipe_pos ? recipe_array.get(recipe_pos) : nullptr) {
        const int32_t c = category_of(r);
        if (c >= 0) add_row(category_slots[c], recipe_pos);
        return;
    }
    for (int32_t n = 1; n <= recipe_array.size(); ++n) {
        const Recipe* r = recipe_array.get(n);
        const RecipeInfo* info = info_of(r);
        if (!info) continue;
        if (recipe_id && recipe_id != r->recipe) continue;
        int32_t category = info->get_type_for_firm(selected_firm());
        // Tested on the restaurant's own category, before the filters may replace it, so a recipe
        // without a category there is left out whatever type is asked for.
        if (category == 0 || category > types) continue;
        // An asked-for type also decides the slot: every match lands in that category, even if the
        // restaurant files the recipe elsewhere.
        if (type) {
            if (!info->find_type(type)) continue;
            category = type;
        }
        if (cuisine_class) {
            if (!info->find_class(cuisine_class)) continue;
            // The class picks the category only when no type was asked for; otherwise it just
            // filters.
            if (!type) category = info->get_type_in_class(cuisine_class);
            if (category == 0) continue;
        }
        if (min_ingredients && ingredient_count && ingredient_ids) {
            int32_t used = 0;
            for (int32_t k = 0; k < ingredient_count; ++k)
                if (r->find_batch(ingredient_ids[k])) ++used;
            // With a minimum of 2 and four ids given, a recipe using two of them stays and one
            // using a single id is skipped.
            if (used < min_ingredients) continue;
        }
        // Checked again because the type or class filter may have replaced the category since the
        // first test. Types count from 1 and slots from 0, hence the - 1 below.
        if (category < 1 || category > types) continue;
        add_row(category_slots[category - 1], n);
    }
    for (int32_t c = 0; c < types; ++c)
        category_slots[c].rows.sort(compare_rows);
}

// Lists what the selected restaurant has on its menu. The old rows go first, so without a
// restaurant or menu the lists end up empty.
void RecipeIn::build_menu_lists() {
    const int32_t types = recipe_res.get_type_count() < CATEGORIES ? recipe_res.get_type_count() : CATEGORIES;
    for (int32_t c = 0; c < CATEGORIES; ++c)
        free_rows(category_slots[c]);
    const Firm* firm = selected_firm();
    const FoodMenu* menu = firm ? firm->get_food_menu() : nullptr;
    if (!menu) return;
    for (int32_t n = 1; n <= menu->get_dish_count(); ++n) {
        const FoodMenuDish* dish = menu->get_dish(n);
        const Recipe* r = dish ? recipe_array.get(dish->recipe) : nullptr;
        // category_of already counts from 0, unlike get_type_for_firm in build_lists, so it
        // indexes the slots directly.
        const int32_t c = category_of(r);
        // The row stores the dish's recipe, not its place in the menu, so both kinds of list are
        // read the same way.
        if (c >= 0 && c < types) add_row(category_slots[c], dish->recipe);
    }
    for (int32_t c = 0; c < types; ++c)
        category_slots[c].rows.sort(compare_rows);
}

// Rows count from 1. A position outside the list, or no current category, gives 0, which stands
// for no recipe.
int16_t RecipeIn::get_list_recipe(int32_t n) const {
    const CategorySlot* slot = current_slot();
    if (!slot || n < 1 || n > slot->count()) return 0;
    return int16_t(slot->row(n)->user_word_1);
}

void RecipeIn::load_recipe_view() {
    Recipe* r = get_recipe();
    if (!r) return;
    // The recipe's own price is the fallback; in the menu tab the price set for the dish on the
    // restaurant's menu replaces it.
    shown_price = r->price;
    if (menu_mode == 1)
        if (const Firm* firm = selected_firm())
            if (const FoodMenu* menu = firm->get_food_menu())
                if (const FoodMenuDish* dish = menu->get_dish(menu->find_dish(current_recipe)))
                    shown_price = dish->price;
    build_ingredient_rows();
    // The old dish and plate go before any of the early returns below, so a recipe without a model
    // does not show its predecessor's.
    remove_preview_actors();

    RecipeInfo* info = info_of(r);
    if (!info || !actors) return;
    // A recipe whose dish model cannot be had shows its page without a dish.
    ActorDef* model = info->get_dish_model(0);
    if (!model || !model->model) return;
    dish_slot = actors->add(model);
    dish_actor = actors->get_actor(dish_slot);
    if (!dish_actor) {
        // Reset so that slot and actor agree that there is no dish.
        dish_slot = 0;
        return;
    }
    dish_actor->set_event_callback(BaseView::on_actor_event);
    // Type and owner go with the event callback set above, so that a handler can tell from the
    // actor's owner what was hit.
    info->type = OBJ_RECIPE_PREVIEW;
    dish_actor->owner = info;
    set_look(dish_actor, WHITE, 0, 0.0f, -1);
    dish_actor->set_position_xyz(0.0f, 0.0f, 0.0f); // places its transform at the scene's origin
    plate_scene.add_actor(dish_actor);
    dish_actor->visible = 1;

    // From here on a failure only leaves out the plate; the dish is already in its scene.
    if (!info->on_plate) return;
    const int32_t plate_type = item_res.find_item_type(PLATE_TYPE);
    // Item numbers of 0 mean not found, so the variant is looked up only for a known type.
    const int32_t plate_item = plate_type ? item_res.find_item_variant(plate_type, PLATE_VARIANT, nullptr, nullptr) : 0;
    if (!plate_item) return;
    ItemInfo* plate_info = item_res.get_item(plate_item);
    ActorDef* plate_model = plate_info->get_model();
    if (!plate_model) return;
    plate_slot = actors->add(plate_model);
    plate_actor = actors->get_actor(plate_slot);
    if (!plate_actor) {
        plate_slot = 0;
        return;
    }
    plate_actor->set_event_callback(BaseView::on_actor_event);
    if (ItemPreview* preview = item_preview_array.set_preview(this, plate_info)) {
        preview->type = OBJ_PREVIEW_ITEM;
        plate_actor->owner = preview;
    }
    // The white specular colour with a power of 25 gives the plate a shine, while the dish gets
    // none.
    set_look(plate_actor, WHITE, WHITE, 25.0f, 30);
    plate_actor->set_position_xyz(0.0f, 0.0f, 0.0f);
    plate_scene.add_actor(plate_actor);
    plate_actor->visible = 1;
}
