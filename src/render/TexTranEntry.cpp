/*
 * Keeps three parallel arrays in step, so that one index gives the animation, material and stage
 * number of the same stage block.
 */
#include "render/TexTranEntry.h"

#include "render/TexStageAnim.h"
#include "render/TexTranGrow.h"

void TexTranEntry::add_stage(int32_t material, int32_t stage, TexStageAnim* anim) {
    if (count == capacity) {
        // The shared capacity rises only after all three calls, because each needs the old value
        // to find its new elements.
        tex_tran_grow(stages, capacity);
        tex_tran_grow(materials, capacity);
        tex_tran_grow(stage_numbers, capacity);
        capacity += TEX_TRAN_GROW_STEP;
    }
    stages[count] = anim;
    materials[count] = material;
    stage_numbers[count] = stage;
    count++;
}

void TexTranEntry::clear() {
    for (int32_t i = 0; i < count; i++)
        delete stages[i];
    mem_del(stages);
    mem_del(materials);
    mem_del(stage_numbers);
    count = capacity = 0;
}
