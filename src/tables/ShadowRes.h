#pragma once
// The cheap ground shadows under items and cars (table SHADOW): each cuts a region out of
// the shared picture "FakeShadow" and has a proportion (across to along) and a shape given
// by the last character of its code.
#include "tables/TableRes.h"

#include <cstdint>

struct ShadowInfo {
    enum Shape : uint8_t { RECTANGULAR = 1, CIRCULAR = 2, OTHER = 3 };
    static constexpr int CODE_LEN = 8;
    static constexpr int NAME_LEN = 32;

    int16_t number; // row number, from 1
    char code[CODE_LEN + 1];
    char name[NAME_LEN + 1];
    int16_t left, top, right, bottom; // pixels of the picture
    int16_t across, along;
    uint8_t shape;

    // Texture coordinates of the region: u left, v top, u right, v bottom; a picture side of
    // 0 gives the whole side.
    void get_uv(int32_t width, int32_t height, float uv[4]) const;
};

class Scene;
struct D3DVECTOR;

class ShadowRes : public TableRes<ShadowInfo> {
public:
    static constexpr const char* PICTURE = "FakeShadow";

    // Loads, releasing first when loaded.
    void init();
    // Number of the first shadow of that code, case ignored; 0 when none.
    int32_t find(const char* code) const;
    // The shadow of the shape whose proportion is nearest first ÷ second (an equal one at
    // once; among equally near ones the higher number); 0 when none has the shape.
    int32_t find_best_fit(float first, float second, int32_t shape) const;
    ShadowInfo* operator[](int32_t n) const { return get_checked(n, "ShadowRes::operator[]"); }
    // Lays the shadow as a quad between the two corners (at corner a's height) into the
    // scene's shadow plane, made on first use; a colour fainter than the tuned least alpha
    // lays nothing.
    void add_fake_shadow(Scene* scene, float distance, int32_t shadow_id, D3DVECTOR a, D3DVECTOR b,
                         uint32_t color, int32_t stage_mode);
    // The shape a code's last character gives.
    static uint8_t shape_of(const char* code);
};

extern ShadowRes shadow_res;
