#pragma once
// How a unit looks: its model class and either one whole (unique) model or a head on a body,
// each with its textures. All numbers are records of the unit-model tables of `model_res`
// (1-based, 0 none). Units and passers-by both carry this 19-byte record, and saved games
// store it raw.
#include <cstdint>

#pragma pack(push, 1)
struct UnitAppearance {
    uint8_t loaded = 0; // 1 while its models and textures are referenced
    int16_t model_class = 0;
    int16_t unique_model = 0; // when set, head and body are not used
    int16_t head = 0;
    int16_t head_texture = 0;
    int16_t body = 0;
    int16_t body_texture_2 = 0;
    int16_t body_texture_3 = 0;
    int16_t reserved = 0;
    int16_t body_texture_1 = 0;

    void clear() { *this = UnitAppearance{}; }

    // Pick a body (head) of the unit type for the record's model class when none is set yet,
    // leaving out the table records in `exclusion`. With a style column, a record of a style
    // class is first kept only as often as that style's chance in the column says; when that
    // leaves none, every matching record is a candidate. The record picked, 0 when none.
    int32_t pick_body(int32_t unit_type, const int16_t* exclusion, int32_t exclusion_count,
                      int32_t style_column, bool allow_special);
    int32_t pick_head(int32_t unit_type, const int16_t* exclusion, int32_t exclusion_count,
                      int32_t style_column, bool allow_special);
    // The textures the body (head) record names.
    void pick_body_textures();
    void pick_head_texture();
};
#pragma pack(pop)

static_assert(sizeof(UnitAppearance) == 19, "saved games and passers-by store the look as 19 bytes");
