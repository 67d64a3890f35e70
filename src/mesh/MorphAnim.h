#pragma once
// A morph animation: one weight curve per target of a morph, read from an ".MA" file and
// evaluated into the morph's weights. A file whose tracks name targets the morph lacks, name
// one twice, or hold keys out of time order ends the program with the same text as a missing one.
#include <cstdint>

class FileMem;
class MorphData;

class MorphAnim {
public:
    static constexpr int STACK_WEIGHTS = 256;

    struct Key {
        float time; // milliseconds
        float weight;
    };
    struct Track {
        int32_t key_count;
        Key* keys;
    };

    int32_t loaded = 0;
    int32_t track_count = 0; // the morph's target count
    Track* tracks = nullptr; // indexed like the morph's targets
    float length = 0;        // milliseconds

    MorphAnim() = default;
    ~MorphAnim() { clear(); }
    MorphAnim(const MorphAnim&) = delete;
    MorphAnim& operator=(const MorphAnim&) = delete;

    static MorphAnim* make_new();
    static void free_anim(MorphAnim*& anim);

    // Reads folder + file + ".MA" for the morph's targets.
    void load(const char* folder, const char* file, const MorphData& morph);
    // Reads an ".MA" image into this unloaded animation (not marked loaded); false when the
    // content is damaged, with the animation left empty.
    bool read(FileMem& file, const MorphData& morph);
    void copy_from(const MorphAnim& source, const MorphData& morph);
    // Sets the morph's weights from the curves at t milliseconds.
    void evaluate(MorphData& morph, float t, int32_t loop) const;
    void clear();
};
