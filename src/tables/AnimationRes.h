#pragma once
// The animation table, global `animation_res`: the named animation sets of table ANIMATE,
// each a file of its own and up to 25 member files, loaded on first demand into one
// animation definition per set and kept until the table is released.
#include <cstdint>

class Actor;
class AnimDef;

class AnimationSet {
public:
    static constexpr int MAX_MEMBERS = 25;
    static constexpr int NAME_LEN = 20;
    static constexpr int MEMBER_LEN = 19;
    enum Kind : int16_t { OTHER = 0, GENERAL = 1, ITEM = 2, UNIT = 3 };

    int16_t kind = OTHER;
    int16_t number = 0;
    int16_t member_count = 0;
    char name[NAME_LEN + 1] = {};
    char members[MAX_MEMBERS][MEMBER_LEN + 1] = {};
    AnimDef* anim_def = nullptr;  // the loaded files; null until first needed
    uint32_t* last_use = nullptr; // per file, 0 the set's own: the frame time of its last use

    // Stamps file `index` (0 the set's own) used now.
    void use_anim(int32_t index);
    // Loaded files stay loaded until the table goes.
    void release_anim(int32_t) {}
};

class AnimationRes {
public:
    static constexpr const char* FOLDER = "ANIM\\";
    static constexpr int32_t ROW_WIDTH = 50 + AnimationSet::MAX_MEMBERS * AnimationSet::NAME_LEN;

    int32_t set_count = 0;
    AnimationSet* sets = nullptr; // owned
    uint8_t loaded = 0;

    AnimationRes() = default;
    AnimationRes(const AnimationRes&) = delete;
    AnimationRes& operator=(const AnimationRes&) = delete;
    ~AnimationRes() { deinit(); }

    void init() { load(); }
    void load();
    void deinit();

    // The first set that is, or holds a member, of that name (any case); 0 when none.
    int32_t find_set(const char* name) const;
    // The set's animation definition holding the file of that name, loading it first when
    // `load` is set; null when none, the outputs then left as they were.
    AnimDef* find_anim(const char* name, int32_t* out_set, int32_t* out_index, bool load);
    // Set n with all its files loaded; a number outside the table is fatal.
    AnimDef* operator()(int32_t n);
    AnimationSet* get_set(int32_t n) const { return n >= 1 && n <= set_count ? &sets[n - 1] : nullptr; }

    // A tick's housekeeping: nothing, since loaded files stay loaded until the table goes or
    // the scene's actors are freed.
    void process() {}
    // Marks the animation of the actor's animation name used now.
    void touch_actor_anim(const Actor* actor);
    // Releases every loaded animation definition; the sets stay listed and load again on the
    // next demand (from the copies the loader keeps while their files are unchanged).
    void free_anim_defs();
    // The table loads no skins of its own (each skin belongs to its mesh and goes with it), so
    // there is nothing of the table's to release.
    void free_skins() {}

private:
    // The set's own file, once.
    void load_main(AnimationSet& set);
    void load_member(AnimationSet& set, int32_t member);
    // The loaded sub-set of that name from the last, as a file index; 0 none.
    static int32_t find_loaded_subset(const AnimationSet& set, const char* name);
};

// The name of the animation an object plays for an action, by the object's world type.
const char* get_action_anim_name(int32_t action, int32_t object_type, const Actor* actor);
// The first action whose name is that word (any case); -1 when none.
int32_t find_action_name(const char* word);

extern AnimationRes animation_res;
