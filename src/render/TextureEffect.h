#pragma once
// One texture effect: up to five layers (alternatives picked by layer id or number) of up to
// five texture stages each. Per-slot fields are arrays of 25 at layer x 5 + stage (both from 0).
#include <cstdint>

class TextureEffect {
public:
    static constexpr int MAX_LAYER = 5;
    static constexpr int MAX_STAGE = 5;
    static constexpr int SLOT_COUNT = MAX_LAYER * MAX_STAGE;
    static constexpr int NAME_LEN = 32;
    static constexpr int PARA_COUNT = 3;
    static constexpr int BUMP_COUNT = 6;

    // Wave kinds of the alpha change and the U and V shifts.
    enum WaveKind : int32_t {
        WAVE_LINEAR,
        WAVE_SIN,
        WAVE_COS,
        WAVE_TAN,
        WAVE_SIN2,
        WAVE_COS2,
        WAVE_PARABOLA
    };

    int16_t index; // 1-based record number
    char name[NAME_LEN + 1];
    int16_t layer_count;
    int16_t layer_id[MAX_LAYER];
    int16_t stage_count[MAX_LAYER];
    int16_t base_alpha[MAX_LAYER];
    float layer_value[MAX_LAYER];
    // Direct3D texture arguments and operations.
    int32_t alpha_arg1[SLOT_COUNT];
    int32_t alpha_arg2[SLOT_COUNT];
    int32_t alpha_arg0[SLOT_COUNT];
    int32_t alpha_op[SLOT_COUNT];
    int32_t color_arg1[SLOT_COUNT];
    int32_t color_arg2[SLOT_COUNT];
    int32_t color_arg0[SLOT_COUNT];
    int32_t color_op[SLOT_COUNT];
    int32_t result_arg[SLOT_COUNT];
    int32_t spare_keyword[SLOT_COUNT];
    // Frame animation of the stage's texture: frame_texture followed by the frame number.
    float frame_duration[SLOT_COUNT];   // milliseconds per frame
    float* frame_durations[SLOT_COUNT]; // one per frame, owned
    int32_t frame_count[SLOT_COUNT];    // 0 or 1: no animation
    char frame_texture[SLOT_COUNT][NAME_LEN + 1];
    int32_t alpha_change_kind[SLOT_COUNT];
    float alpha_change_para[SLOT_COUNT][PARA_COUNT]; // amplitude, frequency (cycles per second), unused
    int32_t u_shift_kind[SLOT_COUNT];
    float u_shift_rate[SLOT_COUNT]; // cycles per second of the Linear ramp
    float u_shift_para[SLOT_COUNT][PARA_COUNT];
    int32_t u_address[SLOT_COUNT]; // 1 wrap, 3 clamp
    int32_t v_shift_kind[SLOT_COUNT];
    float v_shift_rate[SLOT_COUNT];
    float v_shift_para[SLOT_COUNT][PARA_COUNT];
    int32_t v_address[SLOT_COUNT];
    int32_t bump_env[SLOT_COUNT];
    int32_t reflection[SLOT_COUNT];
    int32_t projected[SLOT_COUNT];
    float bump_value[SLOT_COUNT][BUMP_COUNT]; // matrix 00, 01, 10, 11, luminance scale, luminance offset
    float u_offset[SLOT_COUNT];
    float v_offset[SLOT_COUNT];
    float u_scale[SLOT_COUNT];
    float v_scale[SLOT_COUNT];

    static int slot(int layer, int stage) { return layer * MAX_STAGE + stage; }

    // A material drawn by an effect names it in its stage mode (0x1000000 to 0x1FFFFFF: the
    // effect in the low 16 bits, its layer above them) and carries this lighting-word flag.
    static constexpr uint32_t MATERIAL_FLAG = 0x100;
    static constexpr int32_t stage_mode(int32_t effect, int32_t layer) {
        return 0x1000000 | ((layer & 0xFF) << 16) | (effect & 0xFFFF);
    }
    static constexpr bool is_stage_mode(int32_t mode) { return (uint32_t(mode) >> 24) == 1; }
    static constexpr int32_t effect_of(int32_t mode) { return mode & 0xFFFF; }
    static constexpr int32_t layer_of(int32_t mode) { return (mode >> 16) & 0xFF; }

    // The waves at time t (milliseconds). Frequencies or rates of 0, or so high that a cycle
    // is shorter than a millisecond, give a still value of 0.
    float u_shift_value(int32_t time, int layer, int stage) const;
    float v_shift_value(int32_t time, int layer, int stage) const;
    // Truncated toward zero.
    int32_t alpha_change_value(int32_t time, int layer, int stage) const;

    // Position in [0, 1) of time t within a cycle of frequency f (for positive t and f).
    static float wave_phase(float f, int32_t t);
    // The wave of a kind: Linear ramps at `rate`; the others swing with amplitude `para[0]` at
    // frequency `para[1]`.
    static float wave_value(int32_t kind, float rate, const float* para, int32_t t);
};
