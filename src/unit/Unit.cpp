/*
 * Works out who a unit is and how it looks, and turns it towards others. Story characters are
 * recognised by comparing names with a fixed table, and the result for a unit is kept in
 * character_id. Appearance comes from the visitor record or from picked parts, and a uniform then
 * replaces the body. Facing and head turning share one target check and one bearing formula.
 */
#include "unit/Unit.h"

#include "item/ModelRes.h"
#include "tables/UniformRes.h"
#include "traffic/Visitor.h"
#include "traffic/VisitorArray.h"

#include "unit/UnitAction.h"
#include "unit/UnitArray.h"

#include <cmath>
#include <cstring>
#include <strings.h>

namespace {
constexpr int32_t STORY_NAME_MATCH = 9; // matched anywhere inside a model's name

// The table must stay in id order without gaps, because lookups use id - 1 as the index.
struct StoryCharacter {
    int16_t id;
    char code[Unit::STORY_CHARACTER_CODE_LEN + 1];
};

// Ids 2, 9, 10, 11 and 12 are the story's own; the others are the campaign's characters.
const StoryCharacter STORY_CHARACTERS[Unit::STORY_CHARACTER_COUNT] = {
    {1, "HELPER"}, {2, "UNCLE"}, {3, "RIVAL"},   {4, "CRITIC"}, {5, "MAYOR"}, {6, "GRANNY"},    {7, "BANKER"},
    {8, "TWIN"},   {9, "NORAH"}, {10, "CORVIN"}, {11, "SON"},   {12, "BOSS"}, {13, "STRANGER"},
};

// Whether `code` occurs anywhere in `text`, case ignored.
bool contains_nocase(const char* text, const char* code) {
    const size_t n = std::strlen(code);
    // An empty text gives false, since the loop body never runs.
    for (const char* p = text; *p; ++p)
        if (!strncasecmp(p, code, n)) return true;
    return false;
}
} // namespace

const char* story_character_code(int32_t id) {
    return id >= 1 && id <= Unit::STORY_CHARACTER_COUNT ? STORY_CHARACTERS[id - 1].code : nullptr;
}

int32_t story_character_id_by_name(const char* name) {
    const char* code9 = STORY_CHARACTERS[STORY_NAME_MATCH - 1].code;
    // Here this code has to begin the name: "norah_2" gives 9 but "old_norah" gives 0, while
    // get_character_id accepts both. The other codes must match in full. The name must not be
    // null.
    if (!strncasecmp(name, code9, std::strlen(code9))) return STORY_NAME_MATCH;
    for (const StoryCharacter& c : STORY_CHARACTERS)
        if (!strcasecmp(name, c.code)) return c.id;
    return 0;
}

int32_t get_story_model_number(const char* model_name) {
    return model_name ? story_character_id_by_name(model_name) : 0;
}

int16_t Unit::get_character_id() {
    // A negative value means not worked out yet. Zero is stored before the search, so a unit
    // without a match is not searched again; a later change of model shows only once the field is
    // negative again.
    if (character_id >= 0) return character_id;
    character_id = 0;
    const UniqueModel* model = uses_unique_model() ? model_res.get_unique(appearance.unique_model) : nullptr;
    if (!model) return character_id;
    for (const StoryCharacter& c : STORY_CHARACTERS)
        if (!strcasecmp(model->model_name, c.code) ||
            (c.id == STORY_NAME_MATCH && contains_nocase(model->model_name, c.code))) {
            character_id = c.id;
            break;
        }
    return character_id;
}

int32_t Unit::gender_of_kind(int32_t model_class) {
    // Classes 1 to 11 are settled here without a record; for others, any letter but 'M' counts as
    // female.
    if ((model_class >= 1 && model_class <= 5) || model_class == 11) return MALE;
    if (model_class >= 6 && model_class <= 10) return FEMALE;
    const ModelClass* rec = model_res.get_class(model_class);
    if (!rec) return MALE; // no class, no record to say otherwise
    return rec->gender == 'M' ? MALE : FEMALE;
}

void Unit::pick_appearance() {
    if (unit_type == TYPE_CUSTOMER) {
        const Visitor* visitor = visitor_array.get(visitor_id);
        // A visitor with a unique model or a body already has its look, which is taken over whole,
        // so the defaults and picks below are passed over.
        if (visitor && (visitor->appearance.unique_model || visitor->appearance.body)) {
            appearance = visitor->appearance;
            return;
        }
    }
    if (!appearance.model_class) appearance.model_class = 2;
    if (appearance.unique_model) return;
    appearance.pick_head(unit_type, nullptr, 0, 0, true);
    appearance.pick_body(unit_type, nullptr, 0, 0, true);
}

void Unit::put_on_uniform(int32_t uniform) {
    if (!uniform || !appearance.body) return;
    const UnitBody* body = model_res.get_body(appearance.body);
    const UniformInfo* info =
        uniform >= 1 && uniform <= uniform_res.rec_count ? uniform_res.get(uniform) : nullptr;
    if (!body || !info) return;
    // The gender comes from the class of the body now worn, so the replacement fits that body. A
    // result of 0 keeps the old body.
    const int32_t model = info->get_model_by_sex(gender_of_kind(body->model_class));
    if (model) appearance.body = int16_t(model);
}

namespace {
constexpr float PI_F = 3.14159265358979f;
constexpr float HEAD_TURN_LIMIT = 45.0f; // degrees

// The other unit when facing it means anything: not this one, on the same floor, elsewhere.
const Unit* facing_target(const Unit& self, int32_t other) {
    const Unit* u = unit_array.get_unit(other);
    if (!u || u == &self || u->floor_recno != self.floor_recno) return nullptr;
    // Two units on the same spot have no direction between them.
    if (u->x == self.x && u->y == self.y) return nullptr;
    return u;
}

float bearing(const Unit& from, const Unit& to) {
    // Zero points towards smaller y and the angle grows towards larger x: a target 3 to the right
    // on the same y gives atan2(3, 0), a quarter turn.
    return std::atan2(to.x - from.x, from.y - to.y);
}
} // namespace

void Unit::turn_around() {
    const int32_t d = dir.get_dir8();
    // Only even directions are reversed, 2 to 6 and 6 to 2, with the mask wrapping past 7; odd
    // ones stay.
    if (d % 2 == 0) dir.set_dir8((d + 4) & 7);
}

void Unit::face_unit(int32_t other) {
    if (const Unit* u = facing_target(*this, other)) dir.set_radian(bearing(*this, *u));
}

bool Unit::turn_head_to_unit(int32_t other) {
    const Unit* u = facing_target(*this, other);
    if (!u) return false;
    float a = bearing(*this, *u) - dir.get_radian();
    // Brings the difference into half a turn either way, so the head takes the shorter side:
    // bearing -170 degrees with the body at 170 gives -340, which becomes 20.
    while (a > PI_F)
        a -= 2 * PI_F;
    while (a < -PI_F)
        a += 2 * PI_F;
    float degrees = a * 180.0f / PI_F;
    // The head goes no further than the limit, so a target 90 degrees to the side gives 45; the
    // body's direction is left alone.
    degrees = degrees > HEAD_TURN_LIMIT    ? HEAD_TURN_LIMIT
              : degrees < -HEAD_TURN_LIMIT ? -HEAD_TURN_LIMIT
                                           : degrees;
    set_head_target_x(degrees * PI_F / 180.0f);
    return true;
}
