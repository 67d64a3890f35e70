/*
 * Builds the lists of classes, textures, unique models, bodies and heads from the tables, and
 * loads a mesh only when a record's `get_model` first needs it. Classes and textures come first in
 * `init`, because later rows are matched against them by name; user combinations come last, behind
 * the table rows. `init` also looks things up in `animation_res`, `unit_res` and
 * `model_head_body_res`, so these must be filled before it runs. A record's number is its place in
 * its list counted from 1, so removing a single record would shift the numbers behind it.
 */
#include "item/ModelRes.h"

#include "core/Database.h"
#include "core/ErrorReport.h"
#include "core/Misc.h"
#include "item/MHBRes.h"
#include "mesh/ActorDef.h"
#include "mesh/Material.h"
#include "mesh/Model.h"
#include "mesh/ModelDir.h"
#include "mesh/Plane.h"
#include "render/Texture.h"
#include "render/TextureManager.h"
#include "shell/GameOption.h"
#include "shell/Sys.h"
#include "tables/AnimationRes.h"
#include "tables/TableRes.h"
#include "unit/UnitAction.h"
#include "unit/UnitRes.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

namespace {
// A field of a row, trailing blanks cut; `dest` holds width + 1 bytes.
void field(char* dest, const uint8_t* row, int32_t offset, int32_t width) {
    misc.copy_field(dest, row + offset, width);
}

void upper(char* text) {
    // The cast matters: a plain char above 127 may be negative, which toupper does not accept.
    for (; *text; ++text)
        *text = char(std::toupper(static_cast<unsigned char>(*text)));
}

bool is_yes(uint8_t c) {
    return c == 'Y' || c == 'y';
}

// A blank or unknown word gives 0, which is none of the three levels.
int16_t quality_of(const char* word) {
    return !strcasecmp(word, "LOW") ? 1 : !strcasecmp(word, "MEDIUM") ? 2 : !strcasecmp(word, "HIGH") ? 3 : 0;
}

int16_t action_of(const uint8_t* row, int32_t offset) {
    char name[21];
    field(name, row, offset, 20);
    // A blank name answers -1 without a lookup, the value the records start with for no action.
    return name[0] ? int16_t(unit_action_index_by_name(name)) : int16_t(-1);
}

// A shipped unit model must lie on disk or in the model directory: the data set is
// incomplete otherwise.
void require_model(const char* folder, const char* name, const char* ext) {
    const std::string path = std::string(folder) + name + ext;
    if (!misc.is_file_exist(path.c_str()) && !model_dir.find(path.c_str()))
        error_report.fatal("Cannot find Item : %s", name);
}

// Rows of a table, then of the player's extra file when it exists, each with its source.
template <class Use> void each_row_of(const char* table, const char* extra, int32_t width, Use use) {
    // Row numbers start at 1 in each source, so `use` also gets the table's name to make its
    // warnings point at the right one. When the main table cannot be opened, the extra file is not
    // read either.
    Database* db = open_table_rows(table, width);
    if (!db) return;
    for (int32_t r = 1; r <= db->rec_count(); ++r)
        use(static_cast<const uint8_t*>(db->read(r)), table, r, UnitBody::FROM_TABLE);
    db->close();
    if (!misc.is_file_exist(extra)) return;
    Database more(extra);
    // The row readers use fixed offsets, so a record narrower than `width` would be read past its
    // end.
    if (more.rec_size() < width) {
        error_report.show("Table %s: its records are too short; it is ignored.", extra);
        return;
    }
    for (int32_t r = 1; r <= more.rec_count(); ++r)
        use(static_cast<const uint8_t*>(more.read(r)), extra, r, UnitBody::FROM_EXTRA);
}

// Gives every named texture of the loaded mesh, in slot 0, the texture of that name
// followed by "x", where one exists.
void use_extra_textures(ActorDef* def) {
    Plane* mesh = def && def->model ? def->model->mesh : nullptr;
    for (int32_t m = 0; mesh && m < mesh->material_count; ++m) {
        // `slot` is a reference, so the change below reaches the material itself. The old texture
        // is given back only once the new one is in hand: SHIRT is swapped when SHIRTx exists and
        // stays as it is otherwise.
        Texture*& slot = mesh->materials[m].textures[0];
        if (!slot || !slot->name[0]) continue;
        const std::string name = std::string(slot->name) + "x";
        if (Texture* t = texture_manager.get(name.c_str())) {
            texture_manager.release(slot);
            slot = t;
        }
    }
}

// The user record of that model, class and unit type, appended when there is none yet.
template <class Rec>
int16_t user_record(std::vector<Rec>& list, const char* name, int16_t model_class, int16_t unit_type) {
    // Combinations that share a model share one record. The source is compared too, so a table
    // record of the same name is not taken for the player's model.
    for (const Rec& r : list)
        if (r.source == UnitBody::FROM_USER && r.model_class == model_class && r.unit_type == unit_type &&
            !strcasecmp(r.model_name, name))
            return r.recno;
    Rec& r = list.emplace_back();
    // The new record is already counted here, so the size is its number.
    r.recno = int16_t(list.size());
    r.model_class = model_class;
    r.unit_type = unit_type;
    r.quality = 1;
    std::snprintf(r.model_name, sizeof r.model_name, "%s", name);
    std::snprintf(r.folder, sizeof r.folder, "%s", ModelRes::USER_FOLDER);
    r.source = UnitBody::FROM_USER;
    return r.recno;
}

// The texture names of a body's three slots and a head's one.
const char* texture_slot(const UnitBody& b, int32_t k) {
    // The overloads let the shared loader ask a body or a head by slot number, counted from 0.
    return k == 0 ? b.texture_1 : k == 1 ? b.texture_2 : b.texture_3;
}
const char* texture_slot(const UnitHead& h, int32_t) {
    return h.texture;
}

// The body or head table and its extra rows: per row the model class (an unknown one skips
// the row), the textures the record names (`read_textures` fills them and answers how many
// slots it has; a texture not in the texture table skips the row), the unit type, model,
// folder, quality (`quality_width` characters) and source; the record is appended, its model
// file required.
template <class Rec, class ReadTextures>
void load_model_table(const ModelRes& res, std::vector<Rec>& list, const char* table_name, const char* extra,
                      int32_t quality_width, const char* extension, ReadTextures read_textures) {
    char text[21];
    each_row_of(table_name, extra, Rec::ROW_WIDTH,
                [&](const uint8_t* row, const char* table, int32_t r, uint8_t source) {
                    field(text, row, 0, 20);
                    const int32_t model_class = res.find_class(text);
                    // This leaves only the current row; the walk goes on with the next.
                    if (!model_class) return skip_table_row(table, r, "model class", text);
                    Rec rec;
                    rec.model_class = int16_t(model_class);
                    const int32_t slots = read_textures(rec, row);
                    // Blank names pass; a name missing from `textures` drops the row, so that list
                    // must be loaded before this runs.
                    for (int32_t k = 0; k < slots; ++k)
                        if (const char* name = texture_slot(rec, k); name[0] && !res.find_texture(name))
                            return skip_table_row(table, r, "model texture", name);
                    field(text, row, 20, 8);
                    // Unlike the class, the unit type is not checked: whatever `find_code` answers
                    // is stored.
                    rec.unit_type = int16_t(unit_res.find_code(text));
                    field(rec.model_name, row, 28, Rec::NAME_LEN);
                    // Extra rows use the same folder as table rows; their source is what later
                    // brings the texture swap.
                    std::snprintf(rec.folder, sizeof rec.folder, "%s", ModelRes::UNIT_FOLDER);
                    // `text` holds 20 characters, the most `quality_width` may be. The field
                    // starts at 48 and is 8 wide for bodies and 20 for heads, which puts their
                    // texture flags at 56 and 68.
                    field(text, row, 48, quality_width);
                    rec.quality = quality_of(text);
                    rec.source = source;
                    require_model(rec.folder, rec.model_name, extension);
                    // Counted before the append, hence the + 1. Skipped rows leave no gap: after
                    // two kept rows the next record is 3, whatever its row number.
                    rec.recno = int16_t(list.size() + 1);
                    list.push_back(rec);
                });
}

// Set 0 or a set that is not found loads the model with no animation name or table. The caller
// owns the result; the loaders below store it in the record, where `free_model` deletes it.
ActorDef* load_def(const char* folder, const char* name, int32_t anim_set) {
    ActorDef* def = new ActorDef;
    AnimationSet* set = anim_set ? animation_res.get_set(anim_set) : nullptr;
    AnimDef* anim = set ? animation_res(anim_set) : nullptr;
    def->load(folder, name, 1, set ? set->name : nullptr, anim, 0);
    return def;
}
} // namespace

// ---- records

Texture* ModelTexture::get_texture() {
    // If the manager answers null, nothing is kept and the next call asks again.
    if (!texture) texture = texture_manager.get(file_name);
    return texture;
}

void ModelTexture::release() {
    if (texture) texture_manager.release(texture);
    // Null makes a second release do nothing and lets `get_texture` obtain the texture again.
    texture = nullptr;
}

void UnitModelUse::touch() {
    last_use_time = sys.frame_time_ms;
}

void UnitModelUse::free_model() {
    // The model is shared, so pointers handed out earlier by `get_model` are dead after this. A
    // record with no model loaded may be freed too, as deleting null does nothing.
    delete model;
    model = nullptr;
}

ActorDef* UniqueModel::get_model() {
    // The use is stamped even when the model is already loaded. Otherwise `model_res` fills
    // `model` in this very record; bodies and heads work the same way.
    touch();
    if (!model) model_res.load_unique(*this);
    return model;
}

ActorDef* UnitBody::get_model() {
    touch();
    if (!model) model_res.load_body(*this);
    return model;
}

ActorDef* UnitHead::get_model() {
    touch();
    if (!model) model_res.load_head(*this);
    return model;
}

bool UnitHead::has_face_morphs() {
    // Both answers are kept, so a file that appears later goes unnoticed. The plain model name is
    // used, not the "#2" or "#3" variant that `load_head` may choose.
    if (face_morphs_known == 0) {
        const std::string path = std::string(folder) + model_name + ".MDA";
        face_morphs_known = misc.is_file_exist(path.c_str()) ? 1 : -1;
    }
    return face_morphs_known > 0;
}

// ---- the table

void ModelRes::init() {
    // Emptying first lets `init` run again without doubling the records or losing loaded models.
    deinit();
    load_classes();
    load_textures();
    load_uniques();
    load_bodies();
    load_heads();
    add_user_combinations();
    loaded = 1;
}

void ModelRes::deinit() {
    // Models and textures are given back by hand before the lists are cleared, because the records
    // have no destructor that does it. Records are copied as the lists grow, so they cannot simply
    // free what they point to.
    for (UniqueModel& u : uniques)
        u.free_model();
    for (UnitBody& b : bodies)
        b.free_model();
    for (UnitHead& h : heads)
        h.free_model();
    for (ModelTexture& t : textures)
        t.release();
    classes.clear();
    textures.clear();
    uniques.clear();
    bodies.clear();
    heads.clear();
    loaded = 0;
}

void ModelRes::load_classes() {
    Database* db = open_table_rows("M_CLASS", ModelClass::ROW_WIDTH);
    if (!db) return;
    char set[21];
    for (int32_t r = 1; r <= db->rec_count(); ++r) {
        const uint8_t* row = static_cast<const uint8_t*>(db->read(r));
        ModelClass c{};
        c.recno = int16_t(classes.size() + 1);
        field(c.name, row, 0, ModelClass::NAME_LEN);
        c.gender = char(row[20]);
        c.class_letter_b = char(row[21]);
        c.class_letter_c = char(row[22]);
        field(set, row, 23, 20);
        c.anim_set = int16_t(set[0] ? animation_res.find_set(set) : 0);
        field(set, row, 43, 20);
        // With 0 here, `load_body` gives user bodies the class's ordinary set.
        c.user_anim_set = int16_t(set[0] ? animation_res.find_set(set) : 0);
        classes.push_back(c);
    }
    db->close();
}

void ModelRes::load_textures() {
    Database* db = open_table_rows("M_TEX", ModelTexture::ROW_WIDTH);
    if (!db) return;
    // The order must follow the texture kind enum, which starts one higher: U_BODY at index 1
    // becomes 2. A word not in the list leaves 0, OTHER.
    static const char* const KINDS[] = {"SKIN", "U_BODY", "L_BODY", "HEAD_N", "HEAD_H", "HEAD_U"};
    char kind[9];
    for (int32_t r = 1; r <= db->rec_count(); ++r) {
        const uint8_t* row = static_cast<const uint8_t*>(db->read(r));
        ModelTexture t{};
        t.recno = int16_t(textures.size() + 1);
        field(t.name, row, 0, ModelTexture::NAME_LEN);
        field(kind, row, 20, 8);
        for (uint8_t k = 0; k < 6; ++k)
            if (!strcasecmp(kind, KINDS[k])) t.texture_kind = uint8_t(k + 1);
        field(t.file_name, row, 28, ModelTexture::NAME_LEN);
        upper(t.file_name);
        field(t.code, row, 48, ModelTexture::CODE_LEN);
        upper(t.code);
        textures.push_back(t);
    }
    db->close();
}

void ModelRes::load_uniques() {
    Database* db = open_table_rows("M_UNIQ", UniqueModel::ROW_WIDTH);
    if (!db) return;
    char text[21];
    for (int32_t r = 1; r <= db->rec_count(); ++r) {
        const uint8_t* row = static_cast<const uint8_t*>(db->read(r));
        field(text, row, 0, 20);
        const int32_t model_class = find_class(text);
        if (!model_class) {
            skip_table_row("M_UNIQ", r, "model class", text);
            continue;
        }
        // Appended only after the class check, so a skipped row leaves no empty record. The
        // reference holds until the next append.
        UniqueModel& u = uniques.emplace_back();
        u.recno = int16_t(uniques.size());
        u.model_class = int16_t(model_class);
        field(text, row, 20, 8);
        u.unit_type = int16_t(unit_res.find_code(text));
        field(u.model_name, row, 28, UniqueModel::NAME_LEN);
        const int32_t story = get_story_model_number(u.model_name);
        u.idle_action = idle_action_of(char(row[48]), story);
        u.flag_y = is_yes(row[49]);
        u.action_1 = action_of(row, 50);
        u.action_2 = action_of(row, 70);
        // The field is multiplied into milliseconds: 12 becomes 12000.
        u.action_2_time = misc.field_atoi(row + 90, 4) * 1000;
        u.action_3 = action_of(row, 94);
        // A known first action replaces the letter's idle action: letter 'A' gives 6, then
        // `action_1` takes over. Story models 1 and 10 keep the letter's action, and an unknown
        // letter stays at -1 whatever `action_1` is.
        if (u.idle_action >= 0 && u.action_1 >= 0 && story != 1 && story != 10) u.idle_action = u.action_1;
        require_model(UNIT_FOLDER, u.model_name, ".AM1");
    }
    db->close();
}

void ModelRes::load_bodies() {
    // A body names up to three textures, a head one.
    load_model_table(*this, bodies, "M_BODY", EXTRA_BODIES, 8, ".AM1", [](UnitBody& b, const uint8_t* row) {
        b.has_textures = is_yes(row[56]);
        char* const slots[] = {b.texture_1, b.texture_2, b.texture_3};
        // The names start at 57, 77 and 97, the last ending at 117, the row width.
        for (int k = 0; k < 3; ++k)
            if (b.has_textures) field(slots[k], row, 57 + 20 * k, 20);
        // Answering 0 makes the loader skip the texture check.
        return b.has_textures ? 3 : 0;
    });
}

void ModelRes::load_heads() {
    load_model_table(*this, heads, "M_HEAD", EXTRA_HEADS, 20, ".SMO", [](UnitHead& h, const uint8_t* row) {
        h.has_texture = is_yes(row[68]);
        if (h.has_texture) field(h.texture, row, 69, 20);
        return h.has_texture ? 1 : 0;
    });
}

void ModelRes::add_user_combinations() {
    const int32_t count = model_head_body_res.combo_count;
    // A combination adds at most one body and one head, so this room is enough for the whole loop.
    bodies.reserve(bodies.size() + size_t(count));
    heads.reserve(heads.size() + size_t(count));
    for (int32_t i = 1; i <= count; ++i) {
        HeadBodyCombo* combo = model_head_body_res.get(i);
        const int16_t c = user_class_of(combo->unit_type, combo->gender);
        // No class fits this unit type, so no records are made and the combination's two indexes
        // are left untouched.
        if (!c) continue;
        combo->body_index = user_record(bodies, combo->body_name, c, combo->unit_type);
        combo->head_index = user_record(heads, combo->head_name, c, combo->unit_type);
    }
    // Shared or skipped combinations leave spare room. Shrinking may move the records, so pointers
    // into the lists must not be held across this; the combinations keep numbers instead.
    bodies.shrink_to_fit();
    heads.shrink_to_fit();
}

// ---- finds

int32_t ModelRes::find_class(const char* name) const {
    for (size_t i = 0; i < classes.size(); ++i)
        if (!strcasecmp(classes[i].name, name)) return int32_t(i + 1);
    return 0;
}

// The first match wins. User records stand behind the table rows, so a table record hides a user
// record of the same name and class.
template <class Rec>
static int32_t find_model_of(const std::vector<Rec>& list, const char* name, int32_t model_class) {
    for (size_t i = 0; i < list.size(); ++i)
        if (!strcasecmp(list[i].model_name, name) && (!model_class || list[i].model_class == model_class))
            return int32_t(i + 1);
    return 0;
}

int32_t ModelRes::find(const char* name, int32_t model_class) const {
    return find_model_of(uniques, name, model_class);
}
int32_t ModelRes::find_body(const char* name, int32_t model_class) const {
    return find_model_of(bodies, name, model_class);
}
int32_t ModelRes::find_head(const char* name, int32_t model_class) const {
    return find_model_of(heads, name, model_class);
}

int32_t ModelRes::find_texture(const char* file_name) const {
    // Matched against `file_name`, not `name`, so body and head rows must give the file name.
    for (size_t i = 0; i < textures.size(); ++i)
        if (!strcasecmp(textures[i].file_name, file_name)) return int32_t(i + 1);
    return 0;
}

// ---- rules

int16_t ModelRes::idle_action_of(char letter, int32_t story_model) {
    // Entry 0 only fills the place, so the story number is the index unshifted: 1 gives 9 and 13
    // gives 311.
    static const int16_t STORY_IDLE[] = {0, 9, 254, 260, 264, 271, 275, 279, 283, 288, 297, 302, 306, 311};
    switch (letter) {
    case 'A':
        return 6;
    case 'B':
        return 7;
    case 'F':
        return 8;
    case 'P':
        // A story number outside 1 to 13 gives action 0, while an unknown letter gives -1.
        return story_model >= 1 && story_model <= 13 ? STORY_IDLE[story_model] : 0;
    default:
        return -1;
    }
}

int16_t ModelRes::user_class_of(int32_t unit_type, uint8_t gender) {
    const int16_t male = unit_type == 1                      ? 2
                         : unit_type == 2 || unit_type == 3  ? 1
                         : unit_type >= 4 && unit_type <= 13 ? 5
                                                             : 0;
    // The results are row positions in M_CLASS, so that table's order must stay. Unit type 4 gives
    // 5 for 'M' and 10 otherwise; 0 stays 0 for either gender.
    return male && gender != 'M' ? int16_t(male + 5) : male;
}

void ModelRes::detail_name(char* out, const char* folder, const char* name, const char* ext, int32_t detail) {
    char cut[UnitBody::NAME_LEN + 1];
    // The higher variant is tried first. Level 2 tries "#3", then "#2"; level 1 tries only "#2";
    // level 0 tries neither.
    for (const char* suffix : {"#3", "#2"}) {
        const int32_t level = suffix[1] - '1'; // "#3" at 2, "#2" at 1
        if (detail < level) continue;
        // `cut` holds 20 characters, so the suffix fits whole after names of up to 18.
        std::snprintf(cut, sizeof cut, "%s%s", name, suffix);
        if (misc.is_file_exist((std::string(folder) + cut + ext).c_str())) {
            // This copies all 21 bytes, so `out` must be that large whatever the name's length.
            std::memcpy(out, cut, sizeof cut);
            return;
        }
    }
    // The plain name is handed back without a look at the disk.
    std::snprintf(out, UnitBody::NAME_LEN + 1, "%s", name);
}

int32_t ModelRes::model_detail() {
    const int32_t d = game_option.field_17;
    // Values outside the range are clamped: -1 gives 0 and 5 gives 2.
    return d < 0 ? 0 : d > 2 ? 2 : d;
}

// ---- loading

void ModelRes::load_unique(UniqueModel& rec) {
    // An unknown class loads the model without animations. Unique models have no detail variants.
    const ModelClass* c = get_class(rec.model_class);
    rec.model = load_def(UNIT_FOLDER, rec.model_name, c ? c->anim_set : 0);
    rec.load_time = sys.frame_time_ms;
}

void ModelRes::load_body(UnitBody& rec) {
    const ModelClass* c = get_class(rec.model_class);
    // A user body whose class has a user set loads under its exact name, with no detail variant.
    // Without such a set it takes the ordinary path below, still from its own folder.
    if (rec.source == UnitBody::FROM_USER && c && c->user_anim_set) {
        rec.model = load_def(rec.folder, rec.model_name, c->user_anim_set);
    } else {
        const int32_t set = c ? c->anim_set : 0;
        char name[UnitBody::NAME_LEN + 1];
        // The variant is looked for with the extension that fits: .AM1 when the class has an
        // animation set, .SMO when it has none.
        detail_name(name, rec.folder, rec.model_name, set ? ".AM1" : ".SMO", model_detail());
        rec.model = load_def(rec.folder, name, set);
    }
    // The swap works on the mesh's materials, so it must follow the load.
    if (rec.source == UnitBody::FROM_EXTRA) use_extra_textures(rec.model);
    rec.load_time = sys.frame_time_ms;
}

void ModelRes::load_head(UnitHead& rec) {
    char name[UnitHead::NAME_LEN + 1];
    detail_name(name, rec.folder, rec.model_name, ".SMO", model_detail());
    // Heads are loaded without an animation set.
    rec.model = load_def(rec.folder, name, 0);
    if (rec.source == UnitBody::FROM_EXTRA) use_extra_textures(rec.model);
    rec.load_time = sys.frame_time_ms;
}
