#include "tables/ShadowRes.h"

#include <cmath>

namespace {
constexpr int32_t ROW_WIDTH = 65;
} // namespace

void ShadowInfo::get_uv(int32_t width, int32_t height, float uv[4]) const {
    uv[0] = width ? float(left) / float(width) : 0.0f;
    uv[1] = height ? float(top) / float(height) : 0.0f;
    uv[2] = width ? float(right) / float(width) : 1.0f;
    uv[3] = height ? float(bottom) / float(height) : 1.0f;
}

uint8_t ShadowRes::shape_of(const char* code) {
    const size_t len = std::strlen(code);
    const char last = len ? code[len - 1] : 0;
    if (last == 'c' || last == 'C') return ShadowInfo::CIRCULAR;
    if (last == 'r' || last == 'R') return ShadowInfo::RECTANGULAR;
    return ShadowInfo::OTHER;
}

void ShadowRes::init() {
    deinit();
    load_rows("SHADOW", ROW_WIDTH, [](ShadowInfo& rec, const uint8_t* row, int32_t n) {
        rec.number = int16_t(n);
        read_code(rec.code, row, 0, ShadowInfo::CODE_LEN);
        read_code(rec.name, row, 8, ShadowInfo::NAME_LEN);
        rec.left = int16_t(read_whole(row, 40, 4));
        rec.top = int16_t(read_whole(row, 44, 4));
        rec.right = int16_t(read_whole(row, 48, 4));
        rec.bottom = int16_t(read_whole(row, 52, 4));
        rec.across = int16_t(read_whole(row, 57, 4));
        rec.along = int16_t(read_whole(row, 61, 4));
        rec.shape = shape_of(rec.code);
    });
    loaded = 1;
}

int32_t ShadowRes::find(const char* code) const {
    return find_first_nocase(code, &ShadowInfo::code);
}

// Backwards, and only a strictly nearer proportion replaces the candidate.
int32_t ShadowRes::find_best_fit(float first, float second, int32_t shape) const {
    const float wanted = first / second;
    float best = 9999.0f;
    int32_t answer = 0;
    for (int32_t n = rec_count; n >= 1; --n) {
        const ShadowInfo& s = rec_array[n - 1];
        if (s.shape != shape) continue;
        const float f = float(s.across) / float(s.along);
        if (f == wanted) return n;
        if (std::fabs(f - wanted) < best) {
            best = std::fabs(f - wanted);
            answer = n;
        }
    }
    return answer;
}
