#pragma once
// The looks of people, global `model_res`: the model classes (M_CLASS), the model textures
// (M_TEX), the unique models (M_UNIQ), the body models (M_BODY, then TEXTURE\M_BODYx.DBF)
// and the head models (M_HEAD, then TEXTURE\M_HEADx.DBF), and one user body and user head
// for every head-and-body combination of the player's own file. Models and textures are
// loaded on first use and shared by every unit that shows them; the unit code releases a
// unit's models when the unit goes.
#include "scene/WorldObject.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class ActorDef;
class Texture;

struct ModelClass {
    static constexpr int NAME_LEN = 20;
    static constexpr int ROW_WIDTH = 63;

    int16_t recno;
    char name[NAME_LEN + 1];
    char gender; // 'M' male
    char class_letter_b;
    char class_letter_c;
    int16_t anim_set;      // `animation_res` set of the class's models
    int16_t user_anim_set; // used for user bodies instead, when not 0
};

struct ModelTexture {
    static constexpr int NAME_LEN = 20;
    static constexpr int CODE_LEN = 3;
    static constexpr int ROW_WIDTH = 51;
    enum : uint8_t { OTHER = 0, SKIN = 1, U_BODY = 2, L_BODY = 3, HEAD_N = 4, HEAD_H = 5, HEAD_U = 6 };

    int16_t recno;
    char name[NAME_LEN + 1];
    uint8_t texture_kind;
    char file_name[NAME_LEN + 1]; // upper case
    char code[CODE_LEN + 1];      // upper case
    Texture* texture;             // null until first use

    // The texture manager's texture of `file_name`, obtained on first use and kept.
    Texture* get_texture();
    // Gives the texture back.
    void release();
};

// The loaded model a unit model record shares among the units that show it, with the times
// of its load and last use.
struct UnitModelUse {
    ActorDef* model = nullptr;
    uint32_t load_time = 0;
    uint32_t last_use_time = 0;

    // Stamps the use.
    void touch();
    // Frees the model; the next use loads it again.
    void free_model();
};

// The owner of one preview's actor of a unit model: the kind word the views' actor handler acts
// on belongs to the preview alone, so that no preview changes the record that every figure of
// the model shares; the handler stamps the shared record's use through it.
struct UnitModelOwner : WorldObject {
    UnitModelUse* use = nullptr;
};

class UniqueModel : public WorldObject, public UnitModelUse {
public:
    static constexpr int NAME_LEN = 20;
    static constexpr int ROW_WIDTH = 114;

    int16_t recno = 0;
    int16_t model_class = 0;
    int16_t unit_type = 0;
    char model_name[NAME_LEN + 1] = {};
    int16_t idle_action = -1;
    uint8_t flag_y = 0;
    int16_t action_1 = -1, action_2 = -1;
    int32_t action_2_time = 0; // milliseconds
    int16_t action_3 = -1;

    // Stamps the use and returns the model, loading it first.
    ActorDef* get_model();
};

class UnitBody : public WorldObject, public UnitModelUse {
public:
    static constexpr int NAME_LEN = 20;
    static constexpr int FOLDER_LEN = 260;
    static constexpr int ROW_WIDTH = 117;
    enum : uint8_t { FROM_TABLE = 0, FROM_EXTRA = 1, FROM_USER = 2 };

    int16_t recno = 0;
    int16_t model_class = 0;
    int16_t unit_type = 0;
    char model_name[NAME_LEN + 1] = {};
    char folder[FOLDER_LEN + 1] = {};
    int16_t quality = 0; // 1 low, 2 medium, 3 high
    uint8_t has_textures = 0;
    char texture_1[NAME_LEN + 1] = {}, texture_2[NAME_LEN + 1] = {}, texture_3[NAME_LEN + 1] = {};
    uint8_t source = FROM_TABLE;

    ActorDef* get_model();
};

class UnitHead : public WorldObject, public UnitModelUse {
public:
    static constexpr int NAME_LEN = 20;
    static constexpr int FOLDER_LEN = 260;
    static constexpr int ROW_WIDTH = 89;

    int16_t recno = 0;
    int16_t model_class = 0;
    int16_t unit_type = 0;
    char model_name[NAME_LEN + 1] = {};
    char folder[FOLDER_LEN + 1] = {};
    int16_t quality = 0;
    uint8_t has_texture = 0;
    char texture[NAME_LEN + 1] = {};
    uint8_t source = UnitBody::FROM_TABLE;

    ActorDef* get_model();
    // Whether the head carries a face that moves: morph targets beside its model (NAME.MDA),
    // looked for once.
    bool has_face_morphs();

private:
    int8_t face_morphs_known = 0; // 0 not looked for, 1 there, -1 not there
};

class ModelRes {
public:
    static constexpr const char* UNIT_FOLDER = "MODEL\\INTERIOR\\UNIT\\";
    static constexpr const char* USER_FOLDER = "USERDATA\\HEADBODY\\";
    static constexpr const char* EXTRA_BODIES = "TEXTURE\\M_BODYx.DBF";
    static constexpr const char* EXTRA_HEADS = "TEXTURE\\M_HEADx.DBF";

    std::vector<ModelClass> classes;
    std::vector<ModelTexture> textures;
    std::vector<UniqueModel> uniques;
    std::vector<UnitBody> bodies;
    std::vector<UnitHead> heads;
    uint8_t loaded = 0;

    ModelRes() = default;
    ~ModelRes() = default; // the release order frees the models while the devices stand
    ModelRes(const ModelRes&) = delete;
    ModelRes& operator=(const ModelRes&) = delete;

    void init();
    void deinit();
    // Models come and go with the units that show them; nothing is released on a timer.
    void process() {}

    int32_t class_count() const { return int32_t(classes.size()); }
    int32_t texture_count() const { return int32_t(textures.size()); }
    int32_t unique_count() const { return int32_t(uniques.size()); }
    int32_t body_count() const { return int32_t(bodies.size()); }
    int32_t head_count() const { return int32_t(heads.size()); }

    // 1-based numbers by name, case ignored; a class of 0 means any class; 0 when none.
    int32_t find_class(const char* name) const;
    int32_t find(const char* name, int32_t model_class) const;
    int32_t find_body(const char* name, int32_t model_class) const;
    int32_t find_head(const char* name, int32_t model_class) const;
    int32_t find_texture(const char* file_name) const;

    // Records by number, null outside.
    ModelClass* get_class(int32_t n) {
        return n >= 1 && n <= class_count() ? &classes[size_t(n - 1)] : nullptr;
    }
    ModelTexture* get_texture(int32_t n) {
        return n >= 1 && n <= texture_count() ? &textures[size_t(n - 1)] : nullptr;
    }
    UniqueModel* get_unique(int32_t n) {
        return n >= 1 && n <= unique_count() ? &uniques[size_t(n - 1)] : nullptr;
    }
    UnitBody* get_body(int32_t n) { return n >= 1 && n <= body_count() ? &bodies[size_t(n - 1)] : nullptr; }
    UnitHead* get_head(int32_t n) { return n >= 1 && n <= head_count() ? &heads[size_t(n - 1)] : nullptr; }
    // The model class of body n.
    int32_t get_body_class(int32_t n) const { return bodies[size_t(n - 1)].model_class; }

    // The idle action of a unique model's letter, and of the story model when the letter
    // is 'P'.
    static int16_t idle_action_of(char letter, int32_t story_model);
    // The model class of a user combination: unit type 1 the second class, 2-3 the first,
    // 4-13 the fifth, each the male one or the female one five classes on; 0 for any other.
    static int16_t user_class_of(int32_t unit_type, uint8_t gender);
    // The name to load from folder for a model-detail level 0-2: "#3" and "#2" variants
    // that lie on disk are preferred, each level falling back to the one below.
    static void detail_name(char* out, const char* folder, const char* name, const char* ext, int32_t detail);
    // The model-detail level in force, 0-2.
    static int32_t model_detail();

    // Loads the model of a record (called by their `get_model`).
    void load_unique(UniqueModel& rec);
    void load_body(UnitBody& rec);
    void load_head(UnitHead& rec);

private:
    void load_classes();
    void load_textures();
    void load_uniques();
    void load_bodies();
    void load_heads();
    void add_user_combinations();
};

extern ModelRes model_res;
