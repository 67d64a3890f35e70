#include "city/CityFile.h"

#include "city/City.h"
#include "city/CityBoxArray.h"
#include "city/CityFileArray.h"
#include "city/CityFileDecor.h"
#include "core/ErrorReport.h"
#include "core/File.h"
#include "screens/front/LoadingProgress.h"
#include "shell/InputDevice.h"
#include "traffic/StreetLight.h"
#include "traffic/StreetLightArray.h"
#include "traffic/WalkerEmitterArray.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

using city_file::MapReader;

namespace {

// The section variants of the versions, named by the version that brought them in; 0: the
// section is absent.
struct VersionLayout {
    uint8_t land, road, decor, empty, water, street, box, building, firm, space, emitter, place, planes;
};

// Row v - 1: the sections of version v after the terrain.
constexpr VersionLayout VERSIONS[CityFile::VERSION] = {
    {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},             // 1
    {0, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},             // 2
    {0, 1, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},             // 3
    {0, 1, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},             // 4
    {0, 1, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},             // 5
    {0, 1, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},             // 6
    {0, 7, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},             // 7
    {0, 7, 6, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0},             // 8
    {9, 7, 6, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0},             // 9
    {10, 7, 6, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0},            // 10
    {10, 7, 6, 0, 11, 11, 0, 0, 0, 0, 0, 0, 0},          // 11
    {12, 7, 6, 0, 11, 11, 0, 0, 0, 0, 0, 0, 0},          // 12
    {12, 7, 6, 0, 11, 11, 13, 0, 0, 0, 0, 0, 0},         // 13
    {14, 7, 6, 0, 11, 11, 13, 0, 0, 0, 0, 0, 0},         // 14
    {14, 7, 6, 0, 11, 11, 13, 15, 15, 0, 0, 0, 0},       // 15
    {14, 16, 6, 0, 11, 11, 13, 16, 16, 16, 0, 0, 0},     // 16
    {14, 16, 6, 0, 11, 11, 13, 16, 17, 16, 0, 0, 0},     // 17
    {14, 16, 6, 0, 11, 11, 13, 16, 18, 16, 0, 0, 0},     // 18
    {14, 16, 6, 0, 11, 11, 13, 16, 18, 16, 0, 0, 0},     // 19
    {14, 16, 6, 0, 11, 11, 13, 20, 18, 16, 20, 0, 0},    // 20
    {14, 16, 6, 0, 11, 11, 13, 21, 18, 16, 20, 0, 0},    // 21
    {14, 16, 6, 0, 11, 11, 13, 22, 22, 22, 22, 0, 0},    // 22
    {14, 16, 6, 0, 11, 11, 13, 22, 22, 22, 22, 23, 0},   // 23
    {14, 16, 6, 0, 11, 11, 13, 22, 22, 22, 22, 24, 0},   // 24
    {25, 16, 6, 0, 11, 11, 13, 22, 22, 22, 22, 24, 0},   // 25
    {25, 16, 6, 0, 11, 11, 13, 22, 22, 22, 22, 26, 0},   // 26
    {25, 16, 6, 0, 11, 11, 13, 22, 27, 22, 22, 26, 0},   // 27
    {25, 16, 6, 0, 11, 11, 13, 22, 28, 22, 22, 26, 0},   // 28
    {25, 16, 6, 0, 11, 11, 13, 22, 29, 22, 22, 26, 0},   // 29
    {25, 16, 6, 0, 11, 11, 13, 22, 30, 22, 22, 30, 0},   // 30
    {25, 16, 31, 0, 11, 11, 13, 22, 30, 22, 22, 30, 0},  // 31
    {25, 16, 31, 0, 11, 11, 13, 22, 30, 22, 22, 30, 32}, // 32
    {25, 16, 31, 0, 11, 33, 13, 22, 30, 22, 22, 30, 32}, // 33
};

// The loading screen's steps of one section: one step every count / 10 records, then steps
// until more than ten were made. The counters are 16-bit.
class Progress {
public:
    Progress(int32_t count, const char* text) : every(count / 10), text(text) {}
    void record() {
        if (!every) return;
        if (++counter == every) {
            loading_progress.step(text);
            counter = 0;
            ++steps;
        }
    }
    // `count` records at once, with the steps they make.
    void records(int64_t count) {
        // A 16-bit counter never reaches a larger step size.
        if (!every || every > 0xFFFF) return;
        const int64_t total = counter + count;
        for (int64_t i = total / every; i > 0; --i) {
            loading_progress.step(text);
            ++steps;
        }
        counter = uint16_t(total % every);
    }
    void finish(const char* last_text) {
        while (steps <= 10) {
            loading_progress.step(last_text);
            ++steps;
        }
    }
    void finish() { finish(text); }

private:
    int32_t every;
    const char* text;
    uint16_t counter = 0;
    int16_t steps = 0;
};

#if defined(__SSE2__)
// The four heights of `v` into four corners of a row.
inline void store_four(uint8_t* to, __m128i v) {
    constexpr size_t CORNER = sizeof(CityCorner);
    _mm_storeu_si32(to, v);
    _mm_storeu_si32(to + CORNER, _mm_shuffle_epi32(v, 1));
    _mm_storeu_si32(to + 2 * CORNER, _mm_shuffle_epi32(v, 2));
    _mm_storeu_si32(to + 3 * CORNER, _mm_shuffle_epi32(v, 3));
}
#endif

// Corner (x, y) of the file is float number (w - x) * (h + 1) + (h - y): rows y, y - 1, ...
// follow each other in a column, and column x + 1 comes before column x.
const uint8_t* file_height(const uint8_t* heights, int32_t w, int32_t h, int32_t x, int32_t y) {
    return heights + (size_t(w - x) * size_t(h + 1) + size_t(h - y)) * 4;
}

// Rows y..0 of city_file::copy_heights. A strip of four rows goes along the whole width: four
// columns of four heights are read at once, turned into four rows of four, and each height
// stored at its corner; the strip's lines of the file and of the city stay in the first-level
// cache. The rows under the last strip go one by one.
void copy_heights_narrow(const uint8_t* heights, int32_t w, int32_t h, int32_t cw, int32_t y, uint8_t* dest,
                         size_t row) {
    constexpr size_t CORNER = sizeof(CityCorner);
    const size_t column = size_t(h + 1) * 4;
    for (; y >= 3; y -= 4) {
        const uint8_t* from = file_height(heights, w, h, 0, y);
        uint8_t* to = dest + size_t(y) * row;
        int32_t x = 0;
#if defined(__SSE2__)
        for (; x + 3 <= cw; x += 4, from -= 4 * column, to += 4 * CORNER) {
            __m128 a = _mm_loadu_ps(reinterpret_cast<const float*>(from));
            __m128 b = _mm_loadu_ps(reinterpret_cast<const float*>(from - column));
            __m128 c = _mm_loadu_ps(reinterpret_cast<const float*>(from - 2 * column));
            __m128 d = _mm_loadu_ps(reinterpret_cast<const float*>(from - 3 * column));
            _MM_TRANSPOSE4_PS(a, b, c, d); // a: row y, b: y - 1, c: y - 2, d: y - 3
            store_four(to, _mm_castps_si128(a));
            store_four(to - row, _mm_castps_si128(b));
            store_four(to - 2 * row, _mm_castps_si128(c));
            store_four(to - 3 * row, _mm_castps_si128(d));
        }
#endif
        for (; x <= cw; ++x, from -= column, to += CORNER)
            for (size_t j = 0; j < 4; ++j)
                std::memcpy(to - j * row, from + 4 * j, 4);
    }
    for (; y >= 0; --y) {
        const uint8_t* from = file_height(heights, w, h, 0, y);
        uint8_t* to = dest + size_t(y) * row;
        for (int32_t x = 0; x <= cw; ++x, from -= column, to += CORNER)
            std::memcpy(to, from, 4);
    }
}

#if defined(__x86_64__) || defined(__i386__)
#define MV_WIDE_HEIGHTS 1
#define MV_WIDE_TARGET __attribute__((target("avx2,avx512f,avx512bw,avx512vl,avx512vbmi")))

// Eight corners take 56 bytes: byte b is byte b % 7 of the height of corner b / 7 when
// b % 7 < 4, else one of its land bytes. `index`: for each byte of the 32 from `first`, the
// byte of eight packed heights it takes; `heights`: which of those 32 bytes are height bytes.
struct Spread {
    alignas(32) uint8_t index[32];
    uint32_t heights;
    constexpr explicit Spread(int first) : index{}, heights(0) {
        for (int i = 0; i < 32 && first + i < 56; ++i) {
            const int b = first + i;
            if (b % 7 >= 4) continue;
            index[i] = uint8_t(b / 7 * 4 + b % 7);
            heights |= 1u << i;
        }
    }
};
constexpr Spread SPREAD[2] = {Spread(0), Spread(32)};

MV_WIDE_TARGET inline __m256 load_eight(const uint8_t* from) {
    return _mm256_loadu_ps(reinterpret_cast<const float*>(from));
}

// The eight heights of `v` into the eight corners from `at`; their land bytes are not written.
MV_WIDE_TARGET inline void put_eight(uint8_t* at, __m256i v) {
    for (const Spread& s : SPREAD)
        _mm256_mask_storeu_epi8(
            at + (&s - SPREAD) * 32, s.heights,
            _mm256_maskz_permutexvar_epi8(s.heights,
                                          _mm256_load_si256(reinterpret_cast<const __m256i*>(s.index)), v));
}

// Row `at` takes the eight heights of the low halves of `left` and `right`, the row four
// below it those of their high halves.
MV_WIDE_TARGET inline void put_two_rows(uint8_t* at, size_t row, __m256 left, __m256 right) {
    put_eight(at, _mm256_castps_si256(_mm256_permute2f128_ps(left, right, 0x20)));
    put_eight(at - 4 * row, _mm256_castps_si256(_mm256_permute2f128_ps(left, right, 0x31)));
}

// Strips of eight rows, eight columns at a time: eight runs of eight heights down the columns
// are turned into eight rows of eight, and each row's eight heights are spread over their
// corners' 56 bytes and stored under a mask, so the land bytes between them are never
// written. Columns past the last whole eight, and rows under the last strip, go the narrow way.
MV_WIDE_TARGET void copy_heights_wide(const uint8_t* heights, int32_t w, int32_t h, int32_t cw, int32_t ch,
                                      uint8_t* dest, size_t row) {
    constexpr size_t CORNER = sizeof(CityCorner);
    const size_t column = size_t(h + 1) * 4;
    int32_t y = ch;
    for (; y >= 7; y -= 8) {
        const uint8_t* from = file_height(heights, w, h, 0, y);
        uint8_t* to = dest + size_t(y) * row;
        int32_t x = 0;
        for (; x + 7 <= cw; x += 8, from -= 8 * column, to += 8 * CORNER) {
            const __m256 c0 = load_eight(from), c1 = load_eight(from - column),
                         c2 = load_eight(from - 2 * column), c3 = load_eight(from - 3 * column),
                         c4 = load_eight(from - 4 * column), c5 = load_eight(from - 5 * column),
                         c6 = load_eight(from - 6 * column), c7 = load_eight(from - 7 * column);
            const __m256 p0 = _mm256_unpacklo_ps(c0, c1), p1 = _mm256_unpackhi_ps(c0, c1),
                         p2 = _mm256_unpacklo_ps(c2, c3), p3 = _mm256_unpackhi_ps(c2, c3),
                         p4 = _mm256_unpacklo_ps(c4, c5), p5 = _mm256_unpackhi_ps(c4, c5),
                         p6 = _mm256_unpacklo_ps(c6, c7), p7 = _mm256_unpackhi_ps(c6, c7);
            // Row y - j of columns x..x + 3 in the low half of q<j>, row y - 4 - j in its high
            // half; columns x + 4..x + 7 in q<j + 4>.
            const __m256 q0 = _mm256_shuffle_ps(p0, p2, _MM_SHUFFLE(1, 0, 1, 0)),
                         q1 = _mm256_shuffle_ps(p0, p2, _MM_SHUFFLE(3, 2, 3, 2)),
                         q2 = _mm256_shuffle_ps(p1, p3, _MM_SHUFFLE(1, 0, 1, 0)),
                         q3 = _mm256_shuffle_ps(p1, p3, _MM_SHUFFLE(3, 2, 3, 2)),
                         q4 = _mm256_shuffle_ps(p4, p6, _MM_SHUFFLE(1, 0, 1, 0)),
                         q5 = _mm256_shuffle_ps(p4, p6, _MM_SHUFFLE(3, 2, 3, 2)),
                         q6 = _mm256_shuffle_ps(p5, p7, _MM_SHUFFLE(1, 0, 1, 0)),
                         q7 = _mm256_shuffle_ps(p5, p7, _MM_SHUFFLE(3, 2, 3, 2));
            put_two_rows(to, row, q0, q4);
            put_two_rows(to - row, row, q1, q5);
            put_two_rows(to - 2 * row, row, q2, q6);
            put_two_rows(to - 3 * row, row, q3, q7);
        }
        for (; x <= cw; ++x, from -= column, to += CORNER)
            for (size_t j = 0; j < 8; ++j)
                std::memcpy(to - j * row, from + 4 * j, 4);
    }
    copy_heights_narrow(heights, w, h, cw, y, dest, row);
}

#endif

// Fixed-size records of skipped sections: i32 count, then records of `size` bytes.
bool skip_records(MapReader& in, int32_t size, const char* text) {
    int32_t count;
    if (!in.get(count) || !in.fits(count, size)) return false;
    Progress progress(count, text ? text : "");
    for (int32_t i = 0; i < count; ++i) {
        in.skip(size_t(size));
        if (text) progress.record();
    }
    if (text) progress.finish();
    return true;
}

struct Section {
    MapReader& in;
    const CityFileInfo& info;
    City* city;
    int32_t mask;

    bool terrain() {
        const int32_t w = info.width, h = info.height;
        if (w < 0 || h < 0) return in.fail();
        const int64_t corners = int64_t(w + 1) * (h + 1);
        if (!in.fits(corners, 4)) return false;
        Progress progress(int32_t((w + 1) * h), "Load Terrain");
        if (!(mask & CityFile::SECTION_TERRAIN)) {
            in.skip(size_t(corners) * 4);
            progress.finish();
            return true;
        }
        const uint8_t* heights = in.here();
        in.skip(size_t(corners) * 4);
        // Only corners the city has take a height; a file of another size stays inside it.
        const int32_t cw = city->corners ? std::min<int32_t>(w, city->width) : -1;
        const int32_t ch = city->corners ? std::min<int32_t>(h, city->height) : -1;
        city_file::copy_heights(heights, w, h, cw, ch,
                                reinterpret_cast<uint8_t*>(city->corners) + offsetof(CityCorner, height),
                                (size_t(city->width) + 1) * sizeof(CityCorner));
        progress.records(corners);
        progress.finish();
        return true;
    }

    bool land(int variant) {
        // Nothing of the land textures reaches the city: the map paints them.
        const int64_t corners = int64_t(info.width + 1) * (info.height + 1);
        switch (variant) {
        case 9:
            return in.fits(int64_t(info.width) * info.height, 37) &&
                   in.skip(size_t(info.width) * info.height * 37);
        case 10:
            return in.fits(corners, 37) && in.skip(size_t(corners) * 37);
        case 12:
            return in.fits(corners, 41) && in.skip(size_t(corners) * 41);
        case 14:
            return in.fits(corners, 83) && in.skip(size_t(corners) * 83);
        default: {
            uint8_t entries;
            if (!in.get(entries) || !in.skip(size_t(entries) * 41)) return false;
            if (!in.fits(corners, 3) || !in.skip(size_t(corners) * 3)) return false;
            Progress(0, "Load Land Texture").finish();
            return true;
        }
        }
    }

    bool road(int variant) {
        int16_t count;
        if (!in.get(count)) return false;
        const size_t fixed = variant == 16 ? 17 : 8;
        if (!in.fits(count, int32_t(fixed))) return false;
        Progress progress(count, "Load Road");
        for (int32_t i = 0; i < count; ++i) {
            if (!in.skip(fixed)) return false;
            if (variant != 1) {
                uint16_t flag;
                if (!in.get(flag) || (flag && !in.skip(16))) return false;
            }
            if (variant == 16) progress.record();
        }
        if (variant == 16) progress.finish();
        return true;
    }

    bool water() {
        int32_t count;
        if (!in.get(count) || !in.fits(count, 32)) return false;
        Progress progress(count, "Load Water");
        for (int32_t i = 0; i < count; ++i) {
            uint8_t record[32];
            if (mask & CityFile::SECTION_WATER)
                in.take(record, sizeof record);
            else
                in.skip(sizeof record);
            progress.record();
        }
        progress.finish();
        return true;
    }

    bool street_lights(int variant) {
        if (variant == 33) return skip_records(in, 49, "Load Street Light");
        int32_t count;
        if (!in.get(count) || !in.fits(count, 12)) return false;
        Progress progress(count, "Load Street Light");
        for (int32_t i = 0; i < count; ++i) {
            float position[3];
            in.take(position, sizeof position);
            if (mask & CityFile::SECTION_STREET_LIGHT)
                if (StreetLight* light =
                        street_light_array.get(street_light_array.add(int16_t(city->city_id))))
                    light->init(position, 0, 1);
            progress.record();
        }
        progress.finish();
        return true;
    }

    bool city_boxes() {
        int32_t count;
        if (!in.get(count) || !in.fits(count, 24)) return false;
        Progress progress(count, "Load City Box");
        for (int32_t i = 0; i < count; ++i) {
            if (mask & CityFile::SECTION_CITY_BOX) {
                float v[6];
                in.take(v, sizeof v);
                const BoundBox box{{v[0], v[1], v[2]}, {v[3], v[4], v[5]}};
                city_box_array.add(city->city_id, box);
            } else {
                in.skip(24);
            }
            progress.record();
        }
        progress.finish();
        return true;
    }

    bool buildings(int variant) {
        static constexpr int32_t SIZES[] = {15, 50, 16, 61, 20, 57, 21, 55, 22, 57};
        return skip_records(in, size_of(SIZES, variant), variant == 22 ? "Load Dummy Building" : nullptr);
    }
    bool firms(int variant) {
        static constexpr int32_t SIZES[] = {15,  44, 16,  53, 17,  107, 18,  368, 22,
                                            370, 27, 338, 28, 341, 29,  358, 30,  359};
        return skip_records(in, size_of(SIZES, variant), variant == 30 ? "Load Dummy Firm" : nullptr);
    }
    bool empty_spaces(int variant) {
        return skip_records(in, variant == 16 ? 8 : 10, variant == 22 ? "Load Empty Space" : nullptr);
    }
    template <size_t N> static int32_t size_of(const int32_t (&pairs)[N], int variant) {
        for (size_t i = 0; i < N; i += 2)
            if (pairs[i] == variant) return pairs[i + 1];
        return 0;
    }

    bool walker_emitters(int variant) {
        int16_t count;
        const int32_t size = variant == 20 ? 12 : 13;
        if (!in.get(count) || !in.fits(count, size)) return false;
        Progress progress(count, "Load Water Emitter");
        for (int32_t i = 0; i < count; ++i) {
            float x = 0, y = 0;
            int32_t weight = 0;
            char letter = 'r';
            in.get(x);
            in.get(y);
            in.get(weight);
            if (variant != 20) in.get(letter);
            if (mask & CityFile::SECTION_WALKER_EMITTER)
                if (WalkerEmitter* emitter =
                        walker_emitter_array.get(walker_emitter_array.add(city->city_id, x, y))) {
                    emitter->capacity_weight = weight;
                    emitter->kind = city_file::emitter_kind(letter);
                }
            if (variant != 20) progress.record();
        }
        if (variant != 20) progress.finish();
        return true;
    }

    bool place_buildings(int variant) {
        int16_t count;
        if (!in.get(count) || !in.fits(count, variant == 30 ? 40 : 39)) return false;
        Progress progress(count, "Load Place Building");
        for (int32_t i = 0; i < count; ++i) {
            uint8_t has_place;
            if (!in.skip(variant == 30 ? 39 : 38) || !in.get(has_place)) return false;
            if (has_place) {
                if (!in.skip(261)) return false;
                if (variant >= 24 && !skip_flagged(variant >= 26 ? 33 : 261)) return false;
                if (variant >= 26 && !skip_flagged(261)) return false;
            }
            if (variant == 30) progress.record();
        }
        if (variant == 30) progress.finish("Load Place Bulding");
        return true;
    }
    bool skip_flagged(size_t size) {
        uint8_t flag;
        return in.get(flag) && (!flag || in.skip(size));
    }

    bool planes() {
        const bool take = mask & CityFile::SECTION_MOUSE_LIMIT;
        if (take)
            for (int32_t i = city->mouse_limit_planes.count; i >= 1; --i)
                city->mouse_limit_planes.remove_at(i);
        int16_t count;
        if (!in.get(count) || !in.fits(count, 16)) return false;
        for (int32_t i = 0; i < count; ++i) {
            PlaneEq plane;
            in.get(plane.a);
            in.get(plane.b);
            in.get(plane.c);
            in.get(plane.d);
            if (take) city->mouse_limit_planes.add(&plane);
        }
        return true;
    }
};

bool read_sections(const VersionLayout& v, Section& s) {
    city_file::DecorSection decor(s.in, s.city, s.mask);
    return s.terrain() && (!v.land || s.land(v.land)) && s.road(v.road) &&
           (!v.decor || decor.read(v.decor)) && (!v.water || s.water()) &&
           (!v.street || s.street_lights(v.street)) && (!v.box || s.city_boxes()) &&
           (!v.building || s.buildings(v.building)) && (!v.firm || s.firms(v.firm)) &&
           (!v.space || s.empty_spaces(v.space)) && (!v.emitter || s.walker_emitters(v.emitter)) &&
           (!v.place || s.place_buildings(v.place)) && (!v.planes || s.planes());
}

// The sections of `version` from `size` bytes; answers how many were used. A damaged file
// stops at the damage with one message naming it.
size_t read_sections_of(int version, const CityFileInfo& info, const uint8_t* bytes, size_t size, City* city,
                        int32_t mask) {
    MapReader in(bytes, size);
    Section section{in, info, city, mask};
    if (!read_sections(VERSIONS[version - 1], section)) error_report.show("Damaged city file %s.", info.path);
    return in.position();
}

void read_version(int version, const CityFileInfo& info, File* file, City* city, int32_t mask) {
    // The rest of the file is read at once; every count is checked against what is left of it.
    const int32_t start = file->file_pos();
    const int32_t left = file->file_size() - start;
    // Left uninitialised: the read fills it, or nothing of it is used.
    size_t size = size_t(left > 0 ? left : 0);
    const std::unique_ptr<uint8_t[]> bytes(new uint8_t[size]);
    int64_t got = 0;
    if (size && (!file->raw_read(bytes.get(), int64_t(size), &got) || got != int64_t(size))) size = 0;
    const size_t used = read_sections_of(version, info, bytes.get(), size, city, mask);
    // The file stands after the last byte used (already so when every byte was read and used).
    if (used != size || size != size_t(left > 0 ? left : 0)) file->file_seek(start + int32_t(used), 0);
}

// The header's fields from the first `got` bytes of a file: kind and version, then for kind 1
// the grid size. Answers the bytes the header takes; 0 when the file is too short for kind
// and version (the record is left as it was), and a kind 1 file too short for its size lists
// as kind 0.
int32_t take_header(const int16_t (&words)[4], int64_t got, CityFileInfo& info) {
    if (got < 4) return 0;
    info.kind = words[0];
    info.version = words[1];
    if (info.kind != 1) return 4;
    if (got < 8) {
        info.kind = info.version = 0;
        return 4;
    }
    info.width = words[2];
    info.height = words[3];
    return 8;
}

} // namespace

bool city_file::wide_heights_available() {
#if defined(MV_WIDE_HEIGHTS)
    static const bool available = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("avx512f") &&
                                  __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl") &&
                                  __builtin_cpu_supports("avx512vbmi");
    return available;
#else
    return false;
#endif
}

void city_file::copy_heights(const uint8_t* heights, int32_t w, int32_t h, int32_t cw, int32_t ch,
                             uint8_t* dest, size_t row, bool wide) {
#if defined(MV_WIDE_HEIGHTS)
    if (wide && wide_heights_available()) return copy_heights_wide(heights, w, h, cw, ch, dest, row);
#endif
    copy_heights_narrow(heights, w, h, cw, ch, dest, row);
}

void CityFile::read_header(File* file, CityFileInfo& info) {
    // The four words are asked for at once: the count read tells how many the file had, and
    // the file is left after the words the header takes.
    int16_t words[4] = {};
    int64_t got = 0;
    const int32_t used = file->raw_read(words, sizeof words, &got) ? take_header(words, got, info) : 0;
    if (got > used) file->file_seek(used - int32_t(got), 1);
}

void CityFile::read(const CityFileInfo& info, City* city, int32_t mask) {
    File file;
    file.file_open(info.path, 1, 0);
    CityFileInfo header = info;
    mask &= ~SECTION_DECOR;
    // The whole file at once, header and body, read where the system holds its pages when it
    // can be mapped (no copy of them first); should the file not give all the bytes its size
    // promised, header and body are read again from its start as they stand.
    const int32_t size = file.is_open() ? file.file_size() : 0;
    if (size > 0) {
        std::unique_ptr<uint8_t[]> copy;
        int64_t got = 0;
        const uint8_t* bytes = file.set_mapped() ? file.view_mapped_rest(&got) : nullptr;
        if (!bytes) {
            copy.reset(new uint8_t[size_t(size)]);
            if (!file.raw_read(copy.get(), size, &got)) got = 0;
            bytes = copy.get();
        }
        if (got == size) {
            int16_t words[4] = {};
            std::memcpy(words, bytes, size_t(std::min(size, int32_t(sizeof words))));
            const int32_t used = take_header(words, std::min(size, int32_t(sizeof words)), header);
            if (header.version >= 1 && header.version <= VERSION)
                read_sections_of(header.version, header, bytes + used, size_t(size - used), city, mask);
            input_device.show_cursor(); // as after every body read
            file.file_close();
            return;
        }
        file.file_seek(0, 0);
    }
    read_header(&file, header);
    read_body(header, &file, city, mask);
    file.file_close();
}

#define MV_CITY_FILE_VERSION(n)                                                                              \
    void CityFile::read_v##n(const CityFileInfo& info, File* file, City* city, int32_t mask) {               \
        read_version(n, info, file, city, mask);                                                             \
    }
MV_CITY_FILE_VERSION(1)
MV_CITY_FILE_VERSION(2)
MV_CITY_FILE_VERSION(3)
MV_CITY_FILE_VERSION(4)
MV_CITY_FILE_VERSION(5)
MV_CITY_FILE_VERSION(6)
MV_CITY_FILE_VERSION(7)
MV_CITY_FILE_VERSION(8)
MV_CITY_FILE_VERSION(9)
MV_CITY_FILE_VERSION(10)
MV_CITY_FILE_VERSION(11)
MV_CITY_FILE_VERSION(12)
MV_CITY_FILE_VERSION(13)
MV_CITY_FILE_VERSION(14)
MV_CITY_FILE_VERSION(15)
MV_CITY_FILE_VERSION(16)
MV_CITY_FILE_VERSION(17)
MV_CITY_FILE_VERSION(18)
MV_CITY_FILE_VERSION(19)
MV_CITY_FILE_VERSION(20)
MV_CITY_FILE_VERSION(21)
MV_CITY_FILE_VERSION(22)
MV_CITY_FILE_VERSION(23)
MV_CITY_FILE_VERSION(24)
MV_CITY_FILE_VERSION(25)
MV_CITY_FILE_VERSION(26)
MV_CITY_FILE_VERSION(27)
MV_CITY_FILE_VERSION(28)
MV_CITY_FILE_VERSION(29)
MV_CITY_FILE_VERSION(30)
MV_CITY_FILE_VERSION(31)
MV_CITY_FILE_VERSION(32)
MV_CITY_FILE_VERSION(33)
#undef MV_CITY_FILE_VERSION

void CityFile::read_body(const CityFileInfo& info, File* file, City* city, int32_t mask) {
    using Reader = void (*)(const CityFileInfo&, File*, City*, int32_t);
    static constexpr Reader READERS[VERSION] = {
        read_v1,  read_v2,  read_v3,  read_v4,  read_v5,  read_v6,  read_v7,  read_v8,  read_v9,
        read_v10, read_v11, read_v12, read_v13, read_v14, read_v15, read_v16, read_v17, read_v18,
        read_v19, read_v20, read_v21, read_v22, read_v23, read_v24, read_v25, read_v26, read_v27,
        read_v28, read_v29, read_v30, read_v31, read_v32, read_v33};
    if (info.version >= 1 && info.version <= VERSION) READERS[info.version - 1](info, file, city, mask);
    // A decor dialog may have shown the system's cursor instead.
    input_device.show_cursor();
}
