/*
 * Reads a sprite description from text, holds its animations, frames and texture names, and turns
 * the frames for a given moment into textured quads. load parses the header and then the frames,
 * and finish sorts both and records where each animation's frames for each direction begin and
 * end. get_frame searches those runs by time, so it depends on finish having run after the last
 * change. Its first index and count are what build_quads takes to fill a plane. Textures are held
 * by name until the first load_textures call and let go by the last release_textures. The arrays
 * may move when they grow, so records refer to each other by index or id.
 */
#include "mesh/SpriteDef.h"

#include "core/ErrorReport.h"
#include "core/FileTxt.h"
#include "core/Mem.h"
#include "core/Misc.h"
#include "mesh/Plane.h"
#include "platform/math/MathLib.h"
#include "render/Texture.h"
#include "render/TextureManager.h"
#include "render/VertexFormat.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

constexpr char CR = 0x0D;
constexpr int ANIM_LINE_LEN = 128;

// The next token, comments ("#" to the line end) skipped; null at the end of the text.
const char* next_token(FileTxt& f) {
    for (;;) {
        const char* t = f.get_token(1);
        if (!t || t[0] != '#') return t;
        f.next_line();
    }
}

// The end of the text and a token that is no number both read as 0.
int32_t next_int(FileTxt& f) {
    const char* t = next_token(f);
    return t ? std::atoi(t) : 0;
}

bool is(const char* token, const char* keyword) {
    return strcasecmp(token, keyword) == 0;
}

// The rest of the current line, at most n characters kept; the reader stops at the line end.
void line_rest(FileTxt& f, char* out, int32_t n) {
    // Reads the raw text instead of tokens, so a "#" is not treated as a comment here. The buffer
    // needs n + 1 bytes; characters beyond n are passed over and dropped.
    char* p = f.read_pos;
    while (FileTxt::is_separator(*p))
        ++p;
    int32_t k = 0;
    while (*p != CR && *p != FileTxt::END_MARK) {
        if (k < n) out[k++] = *p;
        ++p;
    }
    out[k] = 0;
    f.read_pos = p;
}

// Longer names are cut to n characters, and the buffer must hold n + 1.
void copy_name(char* out, const char* in, size_t n) {
    const size_t len = std::min(std::strlen(in), n);
    std::memcpy(out, in, len);
    out[len] = 0;
}

// Frame order: animation, direction, key (time when both have one, else the linear frame
// when both have one, else equal and the sub-frame not compared either), sub-frame.
bool frame_before(const SpriteFrame& a, const SpriteFrame& b) {
    if (a.animation != b.animation) return a.animation < b.animation;
    if (a.direction != b.direction) return a.direction < b.direction;
    if (a.time != -1 && b.time != -1) {
        if (a.time != b.time) return a.time < b.time;
    } else if (a.linear_frame != -1 && b.linear_frame != -1) {
        if (a.linear_frame != b.linear_frame) return a.linear_frame < b.linear_frame;
    } else {
        // A time on one side and a linear frame on the other cannot be compared, so neither goes
        // first.
        return false;
    }
    return a.sub_frame < b.sub_frame;
}

// Counts are 16-bit: a full array takes no more records.
constexpr int32_t MAX_RECORDS = INT16_MAX;

// Grows by a fixed step only when full: count 8, capacity 8 and step 8 give 16, and the capacity
// stops at 32767. Callers refuse a full array beforehand, since at that limit no room would be
// added. New space is not cleared here.
template <class T> T* grow(T* array, int16_t count, int16_t* capacity, int16_t step) {
    if (count < *capacity) return array;
    const int32_t cap = std::min(*capacity + step, MAX_RECORDS);
    array = static_cast<T*>(mem_resize_keep(array, sizeof(T) * size_t(count), sizeof(T) * size_t(cap)));
    *capacity = int16_t(cap);
    return array;
}

// The stage-mode alpha bits of each frame alpha operation.
constexpr int32_t ALPHA_BITS[SpriteDef::ALPHA_OPS] = {0x20, 0x10, 0x00, 0x30, 0x40};

} // namespace

SpriteDef::SpriteDef(int16_t new_id, const char* new_name) {
    std::memset(static_cast<void*>(this), 0, sizeof *this);
    id = new_id;
    // Must follow the zero fill, which would wipe the name; a null name becomes an empty one.
    copy_name(name, new_name ? new_name : "", NAME_LEN);
    pixel_length = 1.0f;
}

// Returns null unless the text starts with the word "sprite". The definition is made with new and
// belongs to the caller, who gets it even if the text ends early.
SpriteDef* SpriteDef::load(FileTxt& file) {
    const char* t = next_token(file);
    if (!t || !is(t, "sprite")) return nullptr;
    const char* n = next_token(file);
    auto* def = new SpriteDef(0, n ? n : "");
    def->parse(file);
    return def;
}

// The name stays empty and the id 0, which is also the animation of frames that name none. It
// loops once a second, taking the duration in milliseconds, only through the two fields set here.
void SpriteDef::add_default_animation() {
    const int32_t i = add_animation();
    if (i < 0) return;
    SpriteAnimation& a = animations[i];
    a.duration = 1000;
    a.loop = 1;
}

void SpriteDef::parse_header(FileTxt& file, bool* ended) {
    *ended = true;
    // Leaves ended true: it is cleared only when the closing brace is found, so text that runs out
    // inside the header is noticed by parse.
    if (!next_token(file)) return; // the opening brace
    bool added = false;
    while (const char* t = next_token(file)) {
        if (is(t, "}")) {
            *ended = false;
            break;
        }
        if (is(t, "animated")) {
            // Any other word leaves the flag as it was.
            const char* v = next_token(file);
            if (v && (is(v, "yes") || is(v, "true"))) animated = 1;
            if (v && (is(v, "no") || is(v, "false"))) animated = 0;
        } else if (is(t, "sprite_dir")) {
            sprite_dir = uint8_t(next_int(file));
        } else if (is(t, "bitmap_dir")) {
            // The direction tables hold 16 entries.
            bitmap_dir = uint8_t(std::clamp(next_int(file), 0, int32_t(MAX_DIRECTIONS)));
        } else if (is(t, "pixel_length")) {
            const char* v = next_token(file);
            pixel_length = v ? float(std::strtod(v, nullptr)) : 0.0f;
        } else if (is(t, "animation")) {
            // Tests the flag as read so far, so an "animated" keyword affects only the animation
            // lines after it.
            if (!animated) add_default_animation();
            char line[ANIM_LINE_LEN + 1];
            line_rest(file, line, ANIM_LINE_LEN);
            const int32_t added_at = add_animation();
            if (added_at < 0) continue;
            SpriteAnimation& a = animations[added_at];
            char* save = nullptr;
            const char* piece = strtok_r(line, " ,\t", &save);
            if (piece) {
                copy_name(a.name, piece, ANIM_NAME_LEN);
                int16_t last_id = 0;
                // The new id is one above the highest in use, with the new record itself still
                // counting as 0. After a default animation and one named one, the next gets 2.
                for (int32_t i = 0; i < animation_count; ++i)
                    last_id = std::max(last_id, animations[i].id);
                a.id = int16_t(last_id + 1);
                // The words after the name may come in any order: "walk 800 loop" sets the
                // duration to 800 and turns looping on. Others are ignored.
                while ((piece = strtok_r(nullptr, " ,\t", &save))) {
                    if (piece[0] >= '0' && piece[0] <= '9') a.duration = std::atoi(piece);
                    if (is(piece, "loop")) a.loop = 1;
                }
            }
            added = true;
        }
    }
    // A header without animations still gets one, so that frames with animation 0 have something
    // to belong to.
    if (!added) add_default_animation();
}

void SpriteDef::parse_frames(FileTxt& file) {
    bool full_reported = false;
    // Declared outside the loop on purpose: each frame starts with the values of the one before,
    // so a block only states what changes. The first starts opaque white.
    SpriteFrame f = {};
    f.colour[0] = f.colour[1] = f.colour[2] = f.colour[3] = 255;
    int32_t last_time = 0, last_linear = 0;
    while (const char* t = next_token(file)) {
        if (!is(t, "frame")) continue;
        if (!next_token(file)) break; // the opening brace
        bool key_set = false, sub_set = false, unknown_anim = false, bad_dir = false;
        // Kept in a wide integer until it has been checked, as narrowing to 8 bits first could
        // turn a bad value into a valid one.
        int32_t direction = f.direction;
        while (const char* k = next_token(file)) {
            if (is(k, "}")) break;
            if (is(k, "direction")) {
                direction = next_int(file);
            } else if (is(k, "animation")) {
                const char* n = next_token(file);
                const int32_t i = find_animation(n ? n : "");
                if (i < 0) {
                    error_report.show("sprite %s animation %s not found", name, n ? n : "");
                    // The rest of the block is still read, and f keeps its earlier animation for
                    // the frames that follow.
                    unknown_anim = true;
                } else {
                    // The id is stored, not the index, because finish sorts the animations and
                    // moves them.
                    f.animation = animations[i].id;
                }
            } else if (is(k, "anim_time")) {
                f.time = next_int(file);
                // A frame has one kind of key; -1 marks the other as unset, which frame_before and
                // finish both test for.
                f.linear_frame = -1;
                key_set = true;
            } else if (is(k, "linear_frame")) {
                f.linear_frame = int16_t(next_int(file));
                f.time = -1;
                key_set = true;
            } else if (is(k, "sub_frame")) {
                const char* v = next_token(file);
                // "next" gives one more than the previous frame's number; anything else is read as
                // the number itself.
                f.sub_frame = int8_t(v && is(v, "next") ? f.sub_frame + 1 : (v ? std::atoi(v) : 0));
                sub_set = true;
            } else if (is(k, "texture")) {
                const char* n = next_token(file);
                // A new name is added to the list. If the list is full the index is -1, for which
                // get_texture returns null.
                f.texture = int16_t(find_texture(n ? n : "", 1));
            } else if (is(k, "rect")) {
                for (int16_t& v : f.rect)
                    v = int16_t(next_int(file));
            } else if (is(k, "rect_xy")) {
                f.rect[0] = int16_t(next_int(file));
                f.rect[1] = int16_t(next_int(file));
            } else if (is(k, "rect_rxy") || is(k, "rect_rxywh")) {
                const bool size = is(k, "rect_rxywh");
                // Moves relative to the previous frame's rectangle: from 10,20 the values 5 0 give
                // 15,20. The size stays unless rect_rxywh supplies one.
                f.rect[0] = int16_t(f.rect[0] + next_int(file));
                f.rect[1] = int16_t(f.rect[1] + next_int(file));
                if (size) {
                    f.rect[2] = int16_t(next_int(file));
                    f.rect[3] = int16_t(next_int(file));
                }
            } else if (is(k, "rect_spacex") || is(k, "rect_nextx")) {
                // Steps past the previous rectangle plus a gap: x 0, width 32 and a gap of 2 give
                // x 34.
                f.rect[0] = int16_t(f.rect[0] + f.rect[2] + next_int(file));
            } else if (is(k, "rect_spacey") || is(k, "rect_nexty")) {
                f.rect[1] = int16_t(f.rect[1] + f.rect[3] + next_int(file));
            } else if (is(k, "offset") || is(k, "hotspot")) {
                // A hotspot is an offset seen from the other side, so 16 32 is stored as -16,-32.
                const int32_t sign = is(k, "hotspot") ? -1 : 1;
                f.offset[0] = int16_t(sign * next_int(file));
                f.offset[1] = int16_t(sign * next_int(file));
            } else if (is(k, "color_op")) {
                f.colour_op = uint8_t(next_int(file));
            } else if (is(k, "alpha_op")) {
                f.alpha_op = uint8_t(next_int(file));
            } else if (is(k, "alpha")) {
                f.colour[3] = uint8_t(next_int(file));
            } else if (is(k, "color")) {
                for (int i = 0; i < 3; ++i)
                    f.colour[i] = uint8_t(next_int(file));
            }
        }
        // A direction outside the 16-entry tables is refused like an unknown animation.
        if (direction < 0 || direction >= MAX_DIRECTIONS) {
            error_report.show("sprite %s frame direction %d out of range", name, direction);
            bad_dir = true;
        } else {
            f.direction = int8_t(direction);
        }
        // Without an explicit number, a frame that shares its key with the previous one becomes
        // its next sub-frame. In an animated sprite a missing key counts as sharing; in a still
        // one the key must be given and equal. A new key leaves the number unchanged.
        if (!sub_set) {
            const bool same_key = f.time == last_time && f.linear_frame == last_linear;
            if (animated ? (!key_set || same_key) : (key_set && same_key)) ++f.sub_frame;
        }
        // A refused frame is not stored, but its other values stay in f, so relative rectangles
        // after it still build on them.
        if (!unknown_anim && !bad_dir) {
            const int32_t at = add_frame();
            if (at >= 0)
                frames[at] = f;
            else if (frame_count == MAX_RECORDS && !full_reported) {
                // Reported once per sprite, not for each frame beyond the limit.
                error_report.show("sprite %s has more than %d frames", name, MAX_RECORDS);
                full_reported = true;
            }
        }
        last_time = f.time;
        last_linear = f.linear_frame;
    }
}

void SpriteDef::parse(FileTxt& file) {
    bool ended = false;
    parse_header(file, &ended);
    // With the header cut short no runs are built, and get_frame finds nothing.
    if (ended) return;
    parse_frames(file);
    finish();
}

void SpriteDef::finish() {
    // Both sorts are needed by the walks below, which only move forward. Being stable, they keep
    // the text order of records that compare equal.
    std::stable_sort(animations, animations + animation_count,
                     [](const SpriteAnimation& a, const SpriteAnimation& b) { return a.id < b.id; });
    std::stable_sort(frames, frames + frame_count, frame_before);

    // Each animation's run per direction (merge walk over the sorted animations).
    int32_t a = 0;
    for (int32_t j = 0; j < frame_count; ++j) {
        const SpriteFrame& f = frames[j];
        while (a < animation_count && animations[a].id < f.animation)
            ++a;
        // Frames whose animation id does not exist belong to no run.
        if (a >= animation_count || animations[a].id != f.animation) continue;
        SpriteDirection& d = animations[a].dirs[f.direction];
        if (f.linear_frame >= 0) d.max_linear = std::max(d.max_linear, f.linear_frame);
        if (d.count == 0) {
            d.first = int16_t(j);
            d.count = 1;
        } else {
            // Frames of one animation and direction are adjacent after the sort, so the count
            // follows from the position: first 4 and j 6 give 3.
            d.count = int16_t(j - d.first + 1);
        }
        // The highest sub-frame number tells get_frame how many neighbours may share one time.
        d.max_sub = std::max(d.max_sub, f.sub_frame);
    }

    // Linear frames get their times from the animation's duration.
    a = 0;
    // A second pass, because the highest linear frame of a run is known only once the whole run
    // has been seen.
    for (int32_t j = 0; j < frame_count; ++j) {
        SpriteFrame& f = frames[j];
        while (a < animation_count && animations[a].id < f.animation)
            ++a;
        if (a >= animation_count || animations[a].id != f.animation) continue;
        // Frames that came with a time of their own keep it.
        if (f.linear_frame < 0 || f.time != -1) continue;
        const SpriteAnimation& an = animations[a];
        // Spreads the linear frames evenly over the duration: with 1000 and linear frames 0 to 3
        // the times are 0, 250, 500 and 750. Dividing by one more than the highest leaves the last
        // frame its share, and the order of the sort still holds.
        f.time = int32_t(mul_div_unsigned_round(uint32_t(std::max(an.duration, 0)), uint32_t(f.linear_frame),
                                                uint32_t(an.dirs[f.direction].max_linear + 1)));
    }

    // The box starts at the origin, so it always contains that point, even if the frames lie to
    // one side of it.
    left = top = right = bottom = 0;
    for (int32_t j = 0; j < frame_count; ++j) {
        const SpriteFrame& f = frames[j];
        left = std::min(left, f.offset[0]);
        right = std::max(right, int16_t(f.offset[0] + f.rect[2]));
        top = std::min(top, f.offset[1]);
        bottom = std::max(bottom, int16_t(f.offset[1] + f.rect[3]));
    }
}

void SpriteDef::clear() {
    if (texture_users > 0) {
        // Pretends there is a single user left, so that one release lets the textures go however
        // many there were.
        texture_users = 1;
        release_textures();
    }
    mem_del(textures);
    mem_del(frames);
    mem_del(animations);
    texture_count = texture_capacity = frame_count = frame_capacity = animation_count = animation_capacity =
        0;
}

int32_t SpriteDef::add_animation() {
    if (animation_count >= MAX_RECORDS) return -1;
    animations = grow(animations, animation_count, &animation_capacity, 8);
    // The zero fill gives the record id 0, no name and empty runs, which parsing and finish rely
    // on.
    std::memset(static_cast<void*>(animations + animation_count), 0, sizeof(SpriteAnimation));
    return animation_count++;
}

int32_t SpriteDef::add_frame() {
    if (frame_count >= MAX_RECORDS) return -1;
    frames = grow(frames, frame_count, &frame_capacity, 64);
    std::memset(static_cast<void*>(frames + frame_count), 0, sizeof(SpriteFrame));
    return frame_count++;
}

// Returns the index of the name, ignoring case. A missing name gives -1 unless add is set and
// there is room.
int32_t SpriteDef::find_texture(const char* texture_name, int32_t add) {
    for (int32_t i = 0; i < texture_count; ++i)
        if (strcasecmp(textures[i].name, texture_name) == 0) return i;
    if (!add || texture_count >= MAX_RECORDS) return -1;
    textures = grow(textures, texture_count, &texture_capacity, 2);
    SpriteTexture& t = textures[texture_count];
    copy_name(t.name, texture_name, TEXTURE_NAME_LEN);
    // Only the name is known now; the texture is fetched when load_textures is next called with no
    // users.
    t.texture = nullptr;
    return texture_count++;
}

void SpriteDef::load_textures(int32_t background) {
    // Only the first user fetches the textures; later calls just raise the count, so each call
    // needs its own release_textures.
    if (++texture_users != 1) return;
    for (int32_t i = 0; i < texture_count; ++i)
        textures[i].texture = texture_manager.get(textures[i].name, 1, background != 0, false);
}

void SpriteDef::release_textures() {
    // A release without a matching load is ignored, which keeps the count from going negative.
    if (texture_users <= 0) return;
    if (texture_users-- != 1) return;
    for (int32_t i = 0; i < texture_count; ++i) {
        if (textures[i].texture) texture_manager.release(textures[i].texture);
        textures[i].texture = nullptr;
    }
}

Texture* SpriteDef::get_texture(int32_t index) const {
    return index >= 0 && index < texture_count ? textures[index].texture : nullptr;
}

int32_t SpriteDef::find_animation(const char* anim_name) const {
    for (int32_t i = 0; i < animation_count; ++i)
        if (strcasecmp(animations[i].name, anim_name) == 0) return i;
    return -1;
}

// An unknown name gives 0, the same as the id of the default animation. get_frame takes an index
// from find_animation, not this id.
int32_t SpriteDef::find_animation_id(const char* anim_name) const {
    const int32_t i = find_animation(anim_name);
    return i < 0 ? 0 : animations[i].id;
}

int32_t SpriteDef::get_animation_duration(const char* anim_name) const {
    const int32_t i = find_animation(anim_name);
    return i < 0 ? 0 : animations[i].duration;
}

// Returns the index of the first frame to show at time t and puts the number of frames sharing
// that moment in count. With nothing to show it returns -1 and count is 0. An animation index out
// of range leaves mirrored unset.
int32_t SpriteDef::get_frame(int32_t animation, int32_t direction, uint32_t t, int32_t* mirrored,
                             int32_t* count) const {
    *count = 0;
    if (animation < 0 || animation >= animation_count) return -1;
    *mirrored = 0;
    int32_t d = direction;
    if (d >= bitmap_dir) {
        *mirrored = 1;
        // Directions beyond the drawn ones reuse them flipped, counting back and skipping the
        // last. With bitmap_dir 5, directions 5, 6, 7 and 8 become 3, 2, 1 and 0, and 9 becomes -1
        // and is refused.
        d = 2 * bitmap_dir - d - 2;
    }
    if (d < 0 || d >= bitmap_dir) return -1;
    const SpriteAnimation& an = animations[animation];
    // A looping animation wraps, so 2300 in a duration of 1000 becomes 300. Others stop at their
    // duration and hold the last frames.
    if (an.loop && an.duration > 0)
        t %= uint32_t(an.duration);
    else
        t = std::min(t, uint32_t(std::max(an.duration, 0)));

    const SpriteDirection& run = an.dirs[d];
    const int32_t f = run.first, n = run.count;
    if (n < 1) return -1;
    const int32_t last = f + n - 1, s = run.max_sub;
    // Signed 64-bit holds both the unsigned time and the frames' signed times, so comparisons and
    // products below neither wrap nor change sign.
    const int64_t tt = t;
    auto time = [&](int32_t i) { return int64_t(frames[i].time); };
    int32_t r, m;
    if (time(f) < tt) {
        if (tt >= time(last)) {
            r = m = last;
        } else {
            // From here on the time of lo is at most tt and the time of hi is greater; each step
            // that narrows the range has to keep this true.
            int32_t lo = f, hi = last;
            if (last - f >= 2) {
                // Guesses the position as if the frames were evenly spaced: ten steps over 1000
                // and a time of 420 give the fourth frame after the first. The divisor is held at
                // 1 or more.
                const int32_t g = f + int32_t(int64_t(last - f) * (tt - time(f)) /
                                              std::max<int64_t>(time(last) - time(f), 1));
                if (tt < time(g)) {
                    hi = g;
                    // Tries a narrow window beside the guess, widened for sub-frames that share a
                    // time. It is taken only if it still encloses tt; otherwise the full side
                    // remains.
                    const int32_t lo2 = g - 2 * s - 4;
                    if (lo2 > f && time(lo2) < tt) lo = lo2;
                } else {
                    lo = g;
                    const int32_t hi2 = g + 4 + 2 * s;
                    if (hi2 < last && tt < time(hi2)) hi = hi2;
                }
            }
            // Ordinary halving finishes the search, leaving lo as the last frame whose time is not
            // after tt.
            while (hi - lo > 1) {
                const int32_t mid = (lo + hi) / 2;
                if (tt < time(mid))
                    hi = mid;
                else
                    lo = mid;
            }
            r = m = lo;
        }
    } else {
        // At or before the first frame's time the first frame is shown. The end of its group is
        // guessed from the highest sub-frame and dropped if the time differs.
        r = f;
        m = std::min(f + s, last);
        if (time(m) != time(f)) m = f;
    }
    const int32_t sub = frames[r].sub_frame;
    if (sub > 0) {
        // The search may land on a later sub-frame, so r goes back to the start of its group. With
        // frames 6, 7 and 8 at one time, numbered 0 to 2, landing on 8 jumps straight to 6. If the
        // numbering has gaps, the loop walks back instead.
        if (r - sub >= f && time(r - sub) == time(r) && frames[r - sub].sub_frame == 0)
            r -= sub;
        else
            while (r - 1 >= f && time(r - 1) == time(r))
                --r;
    }
    // Takes in the remaining frames of the same time, so that count covers the whole group.
    while (m + 1 <= last && time(m + 1) == time(r))
        ++m;
    *count = m - r + 1;
    return r;
}

int32_t SpriteDef::get_frame_by_name(const char* anim_name, int32_t direction, uint32_t time,
                                     int32_t* mirrored, int32_t* count) const {
    const int32_t a = find_animation(anim_name);
    if (a < 0) {
        *count = 0;
        return -1;
    }
    return get_frame(a, direction, time, mirrored, count);
}

// Replaces the plane's contents with one quad per usable frame, in frame order. The frames'
// textures need load_textures first, and frames whose texture is not ready are left out for this
// call.
void SpriteDef::build_quads(Plane* plane, int32_t first, int32_t count, const D3DMATRIX& matrix,
                            int32_t mirrored, float scale, const uint8_t* tints, int32_t tint_count) {
    const float s = scale * pixel_length;
    D3DMATRIX m = matrix;
    for (int c = 0; c < 3; ++c) {
        // Scaling the first three rows sizes the sprite before the matrix places it, and the
        // translation row stays as given. A negative first row mirrors it about its own origin.
        m.m[0][c] *= mirrored ? -s : s;
        m.m[1][c] *= s;
        m.m[2][c] *= s;
    }
    plane->reset();
    for (int32_t i = first; i < first + count; ++i) {
        // Indices outside the frame array are skipped, so a range that runs past either end draws
        // only its valid part.
        if (i < 0 || i >= frame_count) continue;
        const SpriteFrame& f = frames[i];
        // The number within the requested range, which tints refer to; skipped frames do not shift
        // it.
        const int32_t k = i - first;
        Texture* tex = get_texture(f.texture);
        if (tex && !tex->is_ready()) continue;
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
        if (tex && tex->width > 0 && tex->height > 0) {
            const float w = float(tex->width), h = float(tex->height);
            // Texture coordinates are fractions of the texture size: x 64 and width 32 in a
            // texture 128 wide give 0.5 to 0.75. Without a usable size they stay 0.
            u0 = f.rect[0] / w;
            v0 = f.rect[1] / h;
            u1 = (f.rect[0] + f.rect[2]) / w;
            v1 = (f.rect[1] + f.rect[3]) / h;
        }

        Material mat;
        mat.init();
        mat.pass_kind = 2;
        mat.blend_mode = 49;
        // An alpha operation outside the table counts as the first.
        mat.stage_mode = 0x10000 | ALPHA_BITS[f.alpha_op < ALPHA_OPS ? f.alpha_op : 0];
        mat.filter_mode = 2;
        mat.lighting_word = 0x1002;
        mat.set_texture(0, tex);
        // Compares only with the last material added, so neighbouring frames that look alike share
        // one and their drawing order is kept.
        int32_t mi = plane->material_count - 1;
        if (mi < 0 || !plane->materials[mi].equals(mat)) {
            mi = plane->add_materials(1);
            plane->materials[mi].copy_from(mat);
        }
        mat.clear();

        uint8_t rgb[3] = {f.colour[0], f.colour[1], f.colour[2]};
        // Each tint is four bytes, the frame number in the range and then red, green and blue.
        // 1,255,0,0 turns the second frame red; a later entry for the same frame wins, and alpha
        // still comes from the frame.
        for (int32_t e = 0; tints && e < tint_count; ++e)
            if (tints[4 * e] == k) std::memcpy(rgb, tints + 4 * e + 1, 3);
        const uint32_t colour =
            uint32_t(f.colour[3]) << 24 | uint32_t(rgb[0]) << 16 | uint32_t(rgb[1]) << 8 | uint32_t(rgb[2]);

        const int32_t vb = plane->add_vertices(4, Plane::VERTEX_SPARE);
        // The vertex pointer is fetched after the addition, since adding vertices may move the
        // array.
        VertexLit* v = static_cast<VertexLit*>(plane->get_vertices(nullptr)) + vb;
        const float x = f.offset[0], y = f.offset[1], w = f.rect[2], h = f.rect[3];
        const float corners[4][4] = {
            {x, y, u0, v0}, {x, y + h, u0, v1}, {x + w, y, u1, v0}, {x + w, y + h, u1, v1}};
        for (int c = 0; c < 4; ++c) {
            D3DVECTOR p = {corners[c][0], corners[c][1], 0};
            point_transform(p, m);
            // The corners are transformed but the normal is a fixed 0,0,1, whatever the matrix.
            v[c] = {p.x, p.y, p.z, 0, 0, 1, colour, corners[c][2], corners[c][3]};
        }
        const int32_t fb = plane->add_faces(2, Plane::FACE_SPARE);
        // The two triangles share the edge between corners 1 and 2 and run round in the same
        // direction.
        plane->set_face(fb, mi, vb, vb + 1, vb + 2);
        plane->set_face(fb + 1, mi, vb + 2, vb + 1, vb + 3);
    }
    // The corners already went through the matrix, so the plane must not be transformed again when
    // drawn.
    plane->world_space = 1;
    plane->set_changed(Plane::CHANGED_ALL);
    plane->group_faces_by_material(0);
}
