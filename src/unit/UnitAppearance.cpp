/*
 * Fills the body, head and texture fields of a unit's look. The body and head pickers choose a
 * record only while their field is still 0, then choose textures if that record has them, so a
 * second call keeps the model but draws its random textures again. Model and texture choices
 * gather their candidates in the same shared list, one after the other.
 */
#include "unit/UnitAppearance.h"

#include "item/ModelRes.h"
#include "unit/AppearancePick.h"
#include "unit/UnitArray.h"

#include <strings.h>

namespace {
constexpr int32_t CLASS_WITHOUT_HEAD = 13;

// One of the texture records of that name at random; 0 when none carries it.
int32_t random_texture(const char* name) {
    // The model pick uses this list too, but has returned before textures are drawn. A caller must
    // not expect its own entries to survive this call.
    std::vector<int16_t>& candidates = unit_array.short_list_1;
    candidates.clear();
    for (int32_t n = model_res.texture_count(); n >= 1; --n)
        if (!strcasecmp(model_res.textures[size_t(n - 1)].name, name)) candidates.push_back(int16_t(n));
    if (candidates.empty()) return 0;
    const int32_t picked = candidates[size_t(misc.random(int32_t(candidates.size())))];
    candidates.clear();
    return picked;
}
} // namespace

int32_t UnitAppearance::pick_body(int32_t unit_type, const int16_t* exclusion, int32_t exclusion_count,
                                  int32_t style_column, bool allow_special) {
    if (!unit_type || !model_class) return 0;
    if (!body) {
        body = int16_t(appearance_pick::pick(model_res.bodies, unit_type, model_class, exclusion,
                                             exclusion_count, style_column, allow_special,
                                             unit_array.short_list_1));
        if (!body) return 0;
    }
    const UnitBody* rec = model_res.get_body(body);
    if (rec && rec->has_textures) pick_body_textures();
    return body;
}

int32_t UnitAppearance::pick_head(int32_t unit_type, const int16_t* exclusion, int32_t exclusion_count,
                                  int32_t style_column, bool allow_special) {
    // Class 13 answers 0 even when a head number is already set, and leaves that number alone.
    if (!unit_type || !model_class || model_class == CLASS_WITHOUT_HEAD) return 0;
    if (!head) {
        head =
            int16_t(appearance_pick::pick(model_res.heads, unit_type, model_class, exclusion, exclusion_count,
                                          style_column, allow_special, unit_array.short_list_1));
        if (!head) return 0;
    }
    const UnitHead* rec = model_res.get_head(head);
    if (rec && rec->has_texture) pick_head_texture();
    return head;
}

void UnitAppearance::pick_body_textures() {
    const UnitBody* rec = model_res.get_body(body);
    if (!rec) return;
    // The first texture is the last record of its name in table order.
    for (int32_t n = model_res.texture_count(); n >= 1; --n)
        if (!strcasecmp(model_res.textures[size_t(n - 1)].name, rec->texture_1)) {
            // Set only on a match: when no record has the name, the field keeps its earlier value.
            body_texture_1 = int16_t(n);
            break;
        }
    // An empty name leaves the field as it was, while a name that no record carries sets it to 0.
    if (rec->texture_2[0]) body_texture_2 = int16_t(random_texture(rec->texture_2));
    if (rec->texture_3[0]) body_texture_3 = int16_t(random_texture(rec->texture_3));
}

void UnitAppearance::pick_head_texture() {
    const UnitHead* rec = model_res.get_head(head);
    if (rec) head_texture = int16_t(random_texture(rec->texture));
}
