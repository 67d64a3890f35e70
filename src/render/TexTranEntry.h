#pragma once
// One texture-coordinate animation of a model: for each stage block a material, a texture
// stage and the TexStageAnim (owned) that moves that stage's coordinates.
#include <cstdint>

class TexStageAnim;

struct TexTranEntry {
    static constexpr int NAME_LEN = 32;
    static constexpr int SUB_NAME_LEN = 50;

    int32_t number; // 1-based position in the resource's entry list
    char model_name[NAME_LEN + 1];
    int16_t kind; // the model's kind; -1 before the first stage block
    char sub_name[SUB_NAME_LEN + 1];
    TexStageAnim** stages;
    int32_t* materials;
    int32_t* stage_numbers;
    int32_t count;
    int32_t capacity;

    void add_stage(int32_t material, int32_t stage, TexStageAnim* anim);
    // Frees the stage animations and the arrays.
    void clear();
};
