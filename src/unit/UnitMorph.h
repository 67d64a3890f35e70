#pragma once
// Morph scripts: timed keys of morph-target weights that animate a unit's face. A key is one
// line of a script ("1.5s,MOUTH_A[50]|EXSMILE"); a unit holds the keys of its scripts as morph
// instances (the saved game keeps them raw), times them each frame and hands the current key's
// weights to its actor's morph targets. The developer tool "INTRO" merges two scripts.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#pragma pack(push, 1)
// One entry of a key: a target (kind 1) or an expression (kind 2, a name beginning "EX").
struct MorphEntry {
    static constexpr int32_t NAME_SIZE = 21; // 20 characters and the terminator
    int16_t kind;
    char name[NAME_SIZE];
    float weight; // percent
};

struct MorphKey {
    static constexpr int32_t MAX_ENTRIES = 25;
    static constexpr int32_t MAX_LINE = 1000;
    static constexpr int32_t MAX_ENTRY_TEXT = 27;
    float time; // seconds
    MorphEntry entries[MAX_ENTRIES];
    int16_t entry_count;

    // The kind of its first entry, 0 without entries.
    int16_t kind() const { return entry_count > 0 ? entries[0].kind : int16_t(0); }
    // Reads one line of a script; false (the key left empty) for a line that forms no key:
    // empty, a comment ("/"), no "s," marker, no entries, an empty name or a weight of 0.
    // Entries past the 25th are dropped; names are cut to 20 characters.
    bool parse_line(const char* line);
    // The line as a script holds it, ending in CR LF.
    std::string write_line() const;
    // Adds the weight to the entry of that name (at most 100), or appends a new entry; false
    // when the key is full.
    bool add_entry(const char* name, float weight);
    const MorphEntry* find_entry(const char* name) const;
};

// One key of a unit's running scripts, as the unit holds it and the saved game keeps it.
struct MorphInstance {
    static constexpr int32_t SCRIPT_NAME_SIZE = 21;
    char script[SCRIPT_NAME_SIZE];
    MorphKey key;
    int32_t gap;    // ms from the previous key's time to this key's
    int32_t offset; // the key's time in ms
    int32_t start;  // game ms when started, 0 not running
};
#pragma pack(pop)
static_assert(sizeof(MorphEntry) == 27 && sizeof(MorphKey) == 681 && offsetof(MorphKey, entry_count) == 679,
              "the morph key is stored as 681 bytes");
static_assert(sizeof(MorphInstance) == 714 && offsetof(MorphInstance, key) == 21 &&
                  offsetof(MorphInstance, gap) == 702,
              "the morph instance is stored as 714 bytes");

class UnitMorph {
public:
    // The keys of a script's text in file order, the lines that form no key skipped; reading
    // ends at the text's end whatever the lines hold.
    static std::vector<MorphKey> read_keys(const char* text, size_t size);
    // A key into a list kept in time order: merged into the key of the same time, or inserted.
    static void merge_key(std::vector<MorphKey>& list, const MorphKey& key);
    // The two files' keys merged, each key also given the other file's weights interpolated at
    // its time.
    static std::vector<MorphKey> merge(const std::vector<MorphKey>& a, const std::vector<MorphKey>& b);
    // The "INTRO" tool: merges the two morph scripts named in `args` into "INTRO.TXT" in the
    // current folder; 0 done, 1 an error (shown in a message box).
    static int32_t merge_files(int32_t count, char** args);
};
