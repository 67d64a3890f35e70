/*
 * Lists the animation sets from their table and loads their files only when one is asked for. load
 * fills the list without loading animation files; find_anim can then fetch just a set's own file
 * and the wanted member, or the whole set when the set itself is named, and operator() adds
 * whichever members are not loaded yet. A set keeps one definition with its members as subsets,
 * and its use times are stored under the same file index.
 */
#include "tables/AnimationRes.h"

#include "core/Database.h"
#include "core/ErrorReport.h"
#include "core/GameSet.h"
#include "core/Mem.h"
#include "core/Misc.h"
#include "item/MHBRes.h"
#include "mesh/Actor.h"
#include "mesh/AnimDef.h"
#include "platform/PathResolve.h"
#include "shell/Sys.h"

#include <cstring>
#include <new>
#include <strings.h>

// Before the set's first load there is no array, and the stamp is dropped. The array has
// member_count + 1 entries, which is why index may equal member_count.
void AnimationSet::use_anim(int32_t index) {
    if (last_use && index >= 0 && index <= member_count) last_use[index] = sys.frame_time_ms;
}

void AnimationRes::load() {
    deinit();
    Database* db = game_set.open_db("ANIMATE");
    if (db->rec_size() < ROW_WIDTH) {
        error_report.fatal("Damaged table %s in %s.", "ANIMATE", game_set.archive.file_name);
        return;
    }
    const int32_t rows = db->rec_count();
    const bool user_data = MHBRes::file_exists();
    // Sized for all rows, though skipped ones leave the tail unused. A set's number is its
    // position among the kept sets, not its row.
    sets = new AnimationSet[size_t(rows > 0 ? rows : 1)];
    set_count = 0;
    char field[AnimationSet::NAME_LEN + 1];
    for (int32_t r = 1; r <= rows; ++r) {
        const uint8_t* row = db->read(r);
        if (!row) continue;
        // Rows of the player's own head-and-body data exist only with that data.
        if ((row[28] == 'Y' || row[28] == 'y') && !user_data) continue;
        AnimationSet& set = sets[set_count++];
        set.number = int16_t(set_count);
        misc.copy_field(field, row, 8);
        set.kind = !strcasecmp(field, "GENERAL") ? AnimationSet::GENERAL
                   : !strcasecmp(field, "ITEM")  ? AnimationSet::ITEM
                   : !strcasecmp(field, "UNIT")  ? AnimationSet::UNIT
                                                 : AnimationSet::OTHER;
        misc.copy_field(set.name, row + 8, AnimationSet::NAME_LEN);
        for (int32_t i = 1; i <= AnimationSet::MAX_MEMBERS; ++i) {
            misc.copy_field(field, row + 50 + AnimationSet::NAME_LEN * (i - 1), AnimationSet::NAME_LEN);
            // Blank columns are skipped and the rest closed up: names in columns 1 and 3 become
            // members 1 and 2.
            if (!field[0]) continue;
            field[AnimationSet::MEMBER_LEN] = 0; // cut to fit its field
            std::memcpy(set.members[set.member_count], field, AnimationSet::MEMBER_LEN + 1);
            ++set.member_count;
        }
    }
    db->close();
    loaded = 1;
}

// Must run before `sets` is deleted, as a set has no destructor to release its definition.
// Clearing the pointers lets load_main start afresh later.
void AnimationRes::free_anim_defs() {
    for (int32_t i = 0; i < set_count; ++i) {
        if (sets[i].anim_def) sets[i].anim_def->deinit();
        delete sets[i].anim_def;
        sets[i].anim_def = nullptr;
        delete[] sets[i].last_use;
        sets[i].last_use = nullptr;
    }
}

void AnimationRes::deinit() {
    free_anim_defs();
    delete[] sets;
    sets = nullptr;
    set_count = 0;
    loaded = 0;
}

int32_t AnimationRes::find_set(const char* name) const {
    for (int32_t i = 0; i < set_count; ++i) {
        if (!strcasecmp(sets[i].name, name)) return i + 1;
        for (int32_t m = 0; m < sets[i].member_count; ++m)
            if (!strcasecmp(sets[i].members[m], name)) return i + 1;
    }
    return 0;
}

void AnimationRes::load_main(AnimationSet& set) {
    if (set.anim_def) return;
    set.anim_def = new AnimDef;
    set.anim_def->set_number = set.number;
    set.anim_def->owner_value = set.kind;
    // The trailing parentheses zero the array, and the extra entry is for the set's own file.
    if (!set.last_use) set.last_use = new uint32_t[size_t(set.member_count + 1)]();
    set.anim_def->load(FOLDER, set.name);
}

void AnimationRes::load_member(AnimationSet& set, int32_t member) {
    load_main(set);
    set.anim_def->add_subset(FOLDER, set.members[member - 1]);
}

// Needs a set whose definition exists. The result is a position among the loaded subsets, which
// need not be the member's position in the table row, as members can be loaded singly.
int32_t AnimationRes::find_loaded_subset(const AnimationSet& set, const char* name) {
    for (int32_t k = set.anim_def->subset_count; k >= 1; --k)
        if (const AnimDef* sub = set.anim_def->get_subset(k); sub && !strcasecmp(sub->name, name)) return k;
    return 0;
}

AnimDef* AnimationRes::find_anim(const char* name, int32_t* out_set, int32_t* out_index, bool load) {
    for (int32_t i = 0; i < set_count; ++i) {
        AnimationSet& set = sets[i];
        int32_t index = -1;
        if (set.anim_def) {
            if (!strcasecmp(set.anim_def->name, name))
                index = 0;
            else if (int32_t k = find_loaded_subset(set, name))
                index = k;
        } else if (load && !strcasecmp(set.name, name)) {
            (*this)(set.number);
            index = 0;
        }
        if (index < 0 && load) {
            bool loaded_one = false;
            // Reached when the set is not loaded, or is loaded without a file of this name. The
            // subset search afterwards confirms the load; if it finds nothing, the next set is
            // tried.
            for (int32_t m = 1; m <= set.member_count; ++m)
                if (!strcasecmp(set.members[m - 1], name)) {
                    load_member(set, m);
                    loaded_one = true;
                }
            if (loaded_one)
                if (int32_t k = find_loaded_subset(set, name)) index = k;
        }
        if (index >= 0) {
            if (out_set) *out_set = set.number;
            if (out_index) *out_index = index;
            return set.anim_def;
        }
    }
    return nullptr;
}

AnimDef* AnimationRes::operator()(int32_t n) {
    if (n < 1 || n > set_count) {
        error_report.fatal("AnimationRes::operator()");
        return nullptr;
    }
    AnimationSet& set = sets[n - 1];
    // The set and its members lie in one folder: a status of it answers for the files missing.
    const PathLookupBatch batch;
    if (!set.anim_def) {
        load_main(set);
        for (int32_t m = 1; m <= set.member_count; ++m)
            set.anim_def->add_subset(FOLDER, set.members[m - 1]);
    } else if (set.anim_def->subset_count < set.member_count) {
        // Some members may have been loaded singly by find_anim, so only those without a subset
        // are added.
        for (int32_t m = set.member_count; m >= 1; --m)
            if (!find_loaded_subset(set, set.members[m - 1]))
                set.anim_def->add_subset(FOLDER, set.members[m - 1]);
    }
    return set.anim_def;
}

void AnimationRes::touch_actor_anim(const Actor* actor) {
    if (!actor || !actor->has_anim_set) return;
    int32_t set = 0, index = 0;
    // Passing false keeps a mere time stamp from loading files; an animation that is not loaded
    // stays unmarked.
    if (find_anim(actor->anim.name, &set, &index, false)) sets[set - 1].use_anim(index);
}
